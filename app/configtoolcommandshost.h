// What the configuration tool's commands ask of the window: the command
// check marks and the dialogs' parent (the objects they work on are handed
// to them when the frame makes them).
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
