// What the configuration tool's commands ask of the window: the session,
// the layouts, the command check marks, the canvas's timers, the system
// files, the dialogs' parent and the hosts the dialogs are handed.
#pragma once

#include "platform/types.h"

class QWidget;

class CConfigToolCommandsHost {
public:
    virtual void CheckCommand(UINT id, bool checked) = 0;
    // The window: the dialogs' parent.
    virtual QWidget& Window() = 0;

protected:
    ~CConfigToolCommandsHost() = default;
};
