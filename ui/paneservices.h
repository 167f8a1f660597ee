// What the docking-pane views ask of the window that holds them, split by
// role. Every role is pure virtual: its implementer implements all of it, and
// a view without the role it needs does nothing (it holds a null pointer).
// The frame hands every view one CPaneServices; each view keeps the roles and
// objects it takes from it.
#pragma once

#include <QIcon>
#include <QString>

#include "platform/types.h"
#include "ui/commandids.h"

struct CCmdUI;
class CDeviceOwnerFrame;
class CDeviceTreeSink;
class CScanSession;
class CSProjectView;
class CMainFrame;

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
    virtual CDeviceOwnerFrame* DeviceOwner() = 0;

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
    // The pane `paneId` gets its view now.
    virtual void ShowPaneView(int paneId) = 0;

protected:
    ~COverIpHost() = default;
};

// What the frame hands every pane view. A null entry is a role or an object
// the holder does not have (a view made outside a frame).
struct CPaneServices {
    CPaneCommandHost* commands = nullptr;
    CStatusLogHost* log = nullptr;
    CPropertiesHost* properties = nullptr;
    CEditStateHost* editState = nullptr;
    COverIpHost* overIp = nullptr;
    // Window-free objects: the scan session (the records, the selection).
    CScanSession* session = nullptr;
    // The Devices pane, for the lists that hand drags to its tree.
    CSProjectView* devicesView = nullptr;
    // The frame itself, for the views that still call it directly (the
    // Devices, IP System and Auto Configurator panes) until they take roles.
    CMainFrame* frame = nullptr;
};
