// What the controller GUI road asks of the window: the canvas, the session's
// records, the devices pane, the device window's properties, the interface
// buttons and the device filter.
#pragma once

#include "platform/types.h"

class QAction;

class CControllerGuiHost {
public:
    // The specialized controller interface `id` (the medical or courtroom button).
    virtual void OnSpecialControllerUi(UINT id) = 0;
    virtual QAction* FindAction(UINT id) const = 0;
    virtual void CheckCommand(UINT id, bool checked) = 0;
    // The devices pane lists every kind of device again, its filter buttons with it.
    virtual void ShowAllDeviceKinds() = 0;

protected:
    ~CControllerGuiHost() = default;
};
