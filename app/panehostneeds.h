// What the pane views' roles ask of the window: the frame's commands, the
// session, the properties pane, the themes, the device context and window,
// the designer, the layouts, the tree and I/O link commands, the system
// files and commands, the controller GUI road, the canvas, the project and
// the edit focus.
#pragma once

#include "platform/types.h"

class CChildView;
class CDesignerCommands;
class CDeviceSessionRoles;
class CDeviceWindowOwner;
class CFrameControllerGui;
class CFrameLayouts;
class CFrameMiscCommands;
class CFrameSystemCommands;
class CFrameThemes;
class CPropertiesView;
class CScanSession;
class CSelectionHost;
class CSystemFiles;
class ControlSystemProject;
struct CCmdUI;

class CPaneHostNeeds {
public:
    virtual bool OnCmdMsg(UINT id) = 0;
    virtual void OnUpdateCmdUI(CCmdUI& cmd) = 0;
    virtual void UpdateAllCommandUI() = 0;
    virtual CScanSession& Session() = 0;
    // The controller's GUI refreshed.
    virtual CSelectionHost& SelectionHost() = 0;
    virtual CPropertiesView& PropertiesView() = 0;
    virtual CFrameThemes& Themes() = 0;
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    virtual CDeviceWindowOwner& DeviceWindow() = 0;
    virtual CDesignerCommands& DesignerCommands() = 0;
    virtual CFrameLayouts& Layouts() = 0;
    virtual CFrameMiscCommands& Commands() = 0;
    virtual CSystemFiles& SystemFiles() = 0;
    virtual CFrameSystemCommands& SystemCommands() = 0;
    virtual CFrameControllerGui& ControllerGui() = 0;
    virtual CChildView& Canvas() = 0;
    // The control-system project (null while none is open).
    virtual ControlSystemProject* Project() = 0;
    // A text box of the program's edit class takes or leaves the focus.
    virtual void SetEditFocus(bool on) = 0;

protected:
    ~CPaneHostNeeds() = default;
};
