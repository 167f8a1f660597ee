// What the docking-pane views ask of the window that holds them, split by
// role. Every role is pure virtual: its implementer implements all of it, and
// a view without the role it needs does nothing (it holds a null pointer).
// The frame hands every view one CPaneServices; each view keeps the roles and
// objects it takes from it.
#pragma once

#include <QIcon>
#include <QString>

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"
#include "ui/commandids.h"

struct CCmdUI;
class CDeviceSessionRoles;
class CDeviceTreeSink;
class CScanSession;
class CSProjectView;
class CPropertiesView;
class CSDevice;
class ControlSystemProject;
struct VideoWallInfo;

// The frame's command routing and command looks, as the panes' toolbars use them.
class CPaneCommandHost {
public:
    // The frame's handler of command `id`: true when one took it.
    virtual bool RunCommand(UINT id) = 0;
    // The frame's update rule of the command `cmd` names.
    virtual void UpdateCommand(CCmdUI& cmd) = 0;
    // Every command's state anew (after a command ran).
    virtual void UpdateAllCommands() = 0;
    // How the command's button looks, and its picture (a placeholder with
    // the caption's letter where the command names none).
    virtual CommandLook LookOf(UINT id) const = 0;
    virtual QIcon CommandIcon(UINT id, const QString& caption) const = 0;

protected:
    ~CPaneCommandHost() = default;
};

// The status log behind the Status pane.
class CStatusLogHost {
public:
    // Writes the log to its file; false when that failed.
    virtual bool SaveLog() = 0;
    virtual void ClearLog() = 0;
    // A line as it is.
    virtual void AppendLog(const CString& text) = 0;

protected:
    ~CStatusLogHost() = default;
};

// The Properties pane's host: its toolbar buttons, the panels' theme, and the
// device context the panels hand a scan record.
class CPropertiesHost {
public:
    // Pane button `index` (0..3 of the Properties toolbar) gets `state`
    // (bit 0 enabled, bit 1 check mark).
    virtual void SetPropertiesButtonState(int index, int state) = 0;
    virtual int GetTaskPanelTheme() const = 0;
    virtual CDeviceSessionRoles* DeviceOwner() = 0;

protected:
    ~CPropertiesHost() = default;
};

// The edit state the designer's lists set (3 devices, 4 zones, 14 pages,
// 15 elements); with `showProperties` the Properties pane is shown.
class CEditStateHost {
public:
    virtual void SetEditState(int state, bool showProperties) = 0;

protected:
    ~CEditStateHost() = default;
};

// The IP Receivers and IP Transmitters panes' host: their trees' rows and
// the showing of a pane whose view was held back.
class COverIpHost {
public:
    // Fills the Receivers (`receivers`) or Transmitters tree; the root item.
    virtual HTREEITEM FillUnitTree(bool receivers, CDeviceTreeSink& tree) = 0;

protected:
    ~COverIpHost() = default;
};

// The view modes of the Devices tree (0 tree, 1 icons); the Auto
// Configurator's buttons switch them too.
class CTreeModeHost {
public:
    virtual void ShowNetworkTree() = 0;
    virtual void ShowDeviceIcons() = 0;
    virtual int TreeMode() const = 0;

protected:
    ~CTreeModeHost() = default;
};

// The scan and connection commands of the Devices pane's toolbar.
class CScanCommandHost {
public:
    virtual void NetworkScan() = 0;
    virtual void AddToScan() = 0;
    virtual void ConnectByIp() = 0;
    virtual void UsbDevice() = 0;
    virtual void QuickSetup() = 0;
    virtual void SystemFirmware() = 0;
    virtual void ApplyVideoWallLayouts() = 0;

protected:
    ~CScanCommandHost() = default;
};

// The Devices tree's rows, the device selection and the devices' GUIs.
class CDeviceTreeHost {
public:
    // Fills the Devices tree; the root item.
    virtual HTREEITEM FillDevicesTree(CDeviceTreeSink& tree) = 0;
    virtual void SelectDevice(CSDevice* device, int force) = 0;
    // The shown GUI follows the device's state.
    virtual void RefreshGui(CSDevice* device) = 0;
    virtual void OpenDeviceGui(CSDevice* device, int flag) = 0;

protected:
    ~CDeviceTreeHost() = default;
};

// The Auto Configurator's host: the control-system project, the canvas's
// tool and the frame's edit focus.
class CLibraryPaneHost {
public:
    // Null while no project is open.
    virtual ControlSystemProject* Project() = 0;
    // A canvas tool is in use (the tree buttons then do nothing).
    virtual bool IsCanvasToolActive() const = 0;
    virtual void SetEditFocus(bool on) = 0;

protected:
    ~CLibraryPaneHost() = default;
};

// The IP System pane's host: the systems of the switchers folder, the
// open system's tree, files and video walls, the I/O-link mode.
class CIpSystemHost {
public:
    // The systems found in the switchers folder (by their listed names).
    virtual const std::vector<CString>& SystemNames() const = 0;
    virtual bool LoadSwitchFiles() = 0;
    virtual bool LoadSwitchFile(const CString& displayName) = 0;
    virtual CString ListedSystemFile(const CString& displayName) const = 0;
    // False when the user cancelled the save question.
    virtual bool ConfirmSaveProject() = 0;
    virtual HTREEITEM BuildIpSystemTree(CDeviceTreeSink* tree, int showAddresses) = 0;
    virtual bool IsIoLinkModeOn() const = 0;
    virtual void LinkIoAssignments() = 0;
    virtual bool SaveSystem() = 0;
    virtual void SaveSystemAs() = 0;
    virtual void NewSystem() = 0;
    // A new video wall of the open system (the caller's), or null.
    virtual VideoWallInfo* AddVideoWall(int firstOutput, BOOL family1) = 0;

protected:
    ~CIpSystemHost() = default;
};

// What the frame hands every pane view. A null entry is a role or an object
// the holder does not have (a view made outside a frame).
struct CPaneServices {
    // Roles.
    CPaneCommandHost* commands = nullptr;
    CStatusLogHost* log = nullptr;
    CPropertiesHost* properties = nullptr;
    CEditStateHost* editState = nullptr;
    COverIpHost* overIp = nullptr;
    // Window-free objects: the scan session (the records, the selection).
    CScanSession* session = nullptr;
    // The Devices pane, for the lists that hand drags to its tree and the
    // IP System pane's refresh.
    CSProjectView* devicesView = nullptr;
    // More roles.
    CTreeModeHost* treeModes = nullptr;
    CScanCommandHost* scanCommands = nullptr;
    CDeviceTreeHost* deviceTree = nullptr;
    CLibraryPaneHost* library = nullptr;
    CIpSystemHost* ipSystem = nullptr;
    // The Properties pane, whose show count tells the trees a click showed a panel.
    CPropertiesView* propertiesView = nullptr;
};
