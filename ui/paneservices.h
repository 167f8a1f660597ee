// What the docking-pane views ask of the objects that do the work, split by
// role. Every role is pure virtual and implemented by the object that does
// the work; a view without the role it needs does nothing (it holds a null
// pointer). The frame hands every view one CPaneServices; each view keeps the
// roles and objects it takes from it.
#pragma once

#include <QIcon>
#include <QString>

#include "platform/cstring.h"
#include "platform/types.h"
#include "scan/scansessionroles.h"
#include "ui/commandids.h"

struct CCmdUI;
class CDesignerHost;
class CDevicePromptsOwner;
class CDeviceSessionRoles;
class CLogLines;
class CScanSession;
class CSelectionHost;
class CSystemFiles;
class CSProjectView;
class CPropertiesView;
class CSDevice;
class ControlSystemProject;
struct VideoWallInfo;

// The frame's command routing and command looks, as the panes' toolbars use
// them (the frame implements it: its command table).
class CPaneCommandHost {
public:
    // The frame's handler of command `id`: true when one took it.
    virtual bool OnCmdMsg(UINT id) = 0;
    // The frame's update rule of the command `cmd` names.
    virtual void OnUpdateCmdUI(CCmdUI& cmd) = 0;
    // Every command's state anew (after a command ran).
    virtual void UpdateAllCommandUI() = 0;
    // How the command's button looks, and its picture (a placeholder with
    // the caption's letter where the command names none).
    virtual CommandLook LookOf(UINT id) const = 0;
    virtual QIcon CommandIcon(UINT id, const QString& caption) const = 0;

protected:
    ~CPaneCommandHost() = default;
};

// The task panels' theme (the frame's themes implement it).
class CTaskPanelThemeHost {
public:
    virtual int GetTaskPanelTheme() const = 0;

protected:
    ~CTaskPanelThemeHost() = default;
};

// The device context the property panels hand a scan record (the frame
// implements it: its device owner).
class CPaneDeviceOwner {
public:
    virtual CDeviceSessionRoles* DeviceOwner() = 0;

protected:
    ~CPaneDeviceOwner() = default;
};

// The Properties pane's host, as the panels reach it: its toolbar buttons,
// the panels' theme, and the device context the panels hand a scan record.
// All set or all null (no host).
struct CPropertiesHost {
    CPropertyButtonsHost* buttons = nullptr;
    CTaskPanelThemeHost* theme = nullptr;
    CPaneDeviceOwner* deviceOwner = nullptr;
};

// The frame's commands the panes' toolbars run besides the command table's:
// the view modes of the Devices tree (0 tree, 1 icons; the Auto
// Configurator's buttons switch them too), Quick Setup and the I/O-link mode
// (the frame's misc commands implement it).
class CPaneMiscCommands {
public:
    virtual void OnShowNetworkTree() = 0;
    virtual void OnShowDeviceIcons() = 0;
    virtual int TreeMode() const = 0;
    virtual void OnQuickSetup() = 0;
    virtual bool IsIoLinkModeOn() const = 0;
    virtual void OnLinkIoAssignments() = 0;

protected:
    ~CPaneMiscCommands() = default;
};

// The devices' controller GUIs on the canvas (the frame's controller GUI
// implements it).
class CDeviceGuiHost {
public:
    virtual void OpenDeviceGui(CSDevice* device, int flag) = 0;

protected:
    ~CDeviceGuiHost() = default;
};

// The canvas's tool (the canvas implements it).
class CCanvasToolHost {
public:
    // A canvas tool is in use (the Auto Configurator's tree buttons then do nothing).
    virtual bool IsToolActive() const = 0;

protected:
    ~CCanvasToolHost() = default;
};

// The frame's control-system project and edit focus (the frame implements it).
class CLibraryPaneHost {
public:
    // Null while no project is open.
    virtual ControlSystemProject* Project() = 0;
    virtual void SetEditFocus(bool on) = 0;

protected:
    ~CLibraryPaneHost() = default;
};

// The IP System pane's system dialogs and video walls (the frame's system
// commands implement it).
class CIpSystemCommands {
public:
    virtual void SaveIpMatrixConfigAs() = 0;
    // The new system's dialog, then the pane shows the system it made.
    virtual void NewSystem() = 0;
    // A new video wall of the open system (the caller's), or null.
    virtual VideoWallInfo* OnAddVideoWall(int firstOutput, BOOL family1) = 0;

protected:
    ~CIpSystemCommands() = default;
};

// What the frame hands every pane view: role pointers to the objects that
// implement them, and the window-free objects the views work on. A null entry
// is a role or an object the holder does not have (a view made outside a
// frame).
struct CPaneServices {
    CPaneCommandHost* commands = nullptr;
    // The session's status log.
    CLogLines* log = nullptr;
    CTaskPanelThemeHost* panelTheme = nullptr;
    // The designer's edit state (3 devices, 4 zones, 14 pages, 15 elements),
    // which the designer's lists set.
    CDesignerHost* designer = nullptr;
    CPaneDeviceOwner* deviceOwner = nullptr;
    // Window-free objects: the scan session (the records, the selection,
    // the scan and the single connections).
    CScanSession* session = nullptr;
    // The Devices pane, for the lists that hand drags to its tree and the
    // IP System pane's refresh.
    CSProjectView* devicesView = nullptr;
    CPaneMiscCommands* miscCommands = nullptr;
    // The multi-device firmware dialog (command 547).
    CDevicePromptsOwner* prompts = nullptr;
    // The shown GUI follows a device's state.
    CSelectionHost* selectionHost = nullptr;
    CDeviceGuiHost* deviceGui = nullptr;
    CCanvasToolHost* canvasTool = nullptr;
    CLibraryPaneHost* library = nullptr;
    // The systems of the switchers folder and the open system's files and trees.
    CSystemFiles* systemFiles = nullptr;
    CIpSystemCommands* systemCommands = nullptr;
    // The Properties pane, whose show count tells the trees a click showed a panel.
    CPropertiesView* propertiesView = nullptr;
};
