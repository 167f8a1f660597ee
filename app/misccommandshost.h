// What the frame's other commands ask of the window: the check marks, the
// devices and IP system panes, the session, the switchers' lists and links,
// the settings file and the dialogs' parent.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class QWidget;

class CMiscCommandsHost {
public:
    virtual void CheckCommand(UINT id, bool checked) = 0;
    // The switchers' I/O lists and links.
    virtual CString SettingsFile() const = 0;
    // The window: the dialogs' parent.
    virtual QWidget& Window() = 0;

protected:
    ~CMiscCommandsHost() = default;
};
