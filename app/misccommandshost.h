// What the frame's other commands ask of the window: the check marks, the
// devices and IP system panes, the session, the switchers' lists and links,
// the settings file and the dialogs' parent.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CControllerView;
class CScanSession;
class CSelectionHost;
class CSProjectView;
class QWidget;

class CMiscCommandsHost {
public:
    virtual void CheckCommand(UINT id, bool checked) = 0;
    virtual CSProjectView& DevicesView() = 0;
    virtual CControllerView& IpSystemView() = 0;
    virtual CScanSession& Session() = 0;
    // The switchers' I/O lists and links.
    virtual CSelectionHost& SelectionHost() = 0;
    virtual CString SettingsFile() const = 0;
    // The window: the dialogs' parent.
    virtual QWidget& Window() = 0;

protected:
    ~CMiscCommandsHost() = default;
};
