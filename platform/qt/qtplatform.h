// The program's platform sides, installed for the life of this object (create
// it right after QApplication): the Qt modal hook (real message boxes and
// dialogs) and the Qt UI-thread waiter. Message targets and timer hosts belong
// to windows: each window owns a QtMessageTarget and a QtTimerHost.
#pragma once

#include "platform/qt/qtmodalhook.h"
#include "platform/qt/qtuiwaiter.h"

namespace platform::qt {

class QtPlatform {
public:
    QtPlatform();
    ~QtPlatform();
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

private:
    QtModalHook m_hook;
    QtUiWaiter m_waiter;
    ModalHook* m_previousHook;
    UiWaiter* m_previousWaiter;
};

}  // namespace platform::qt
