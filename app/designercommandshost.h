// What the designer's commands ask of the window: the device context, the
// frame's commands and their states, the edit focus and the print preview
// (the objects they work on are handed to them when the frame makes them).
#pragma once

#include "platform/types.h"

class CDeviceSessionRoles;
class QWidget;
struct CCmdUI;

class CDesignerCommandsHost {
public:
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    // The window: the dialogs' and menus' parent.
    virtual QWidget& Window() = 0;
    virtual bool OnCmdMsg(UINT id) = 0;
    virtual void OnUpdateCmdUI(CCmdUI& cmd) = 0;
    // A text box of the program's edit class has the focus.
    virtual bool HasEditFocus() const = 0;
    virtual bool IsInPrintPreview() const = 0;

protected:
    ~CDesignerCommandsHost() = default;
};
