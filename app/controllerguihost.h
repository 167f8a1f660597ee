// What the controller GUI road asks of the window: the interface buttons
// and the device filter (the objects it works on are handed to it when the
// frame makes it).
#pragma once

#include "platform/types.h"

class QAction;

class CControllerGuiHost {
public:
    virtual QAction* FindAction(UINT id) const = 0;
    virtual void CheckCommand(UINT id, bool checked) = 0;

protected:
    ~CControllerGuiHost() = default;
};
