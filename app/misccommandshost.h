// What the frame's other commands ask of the window: the check marks, the
// settings file and the dialogs' parent (the objects they work on are handed
// to them when the frame makes them).
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class QWidget;

class CMiscCommandsHost {
public:
    virtual void CheckCommand(UINT id, bool checked) = 0;
    virtual CString SettingsFile() const = 0;
    // The window: the dialogs' parent.
    virtual QWidget& Window() = 0;

protected:
    ~CMiscCommandsHost() = default;
};
