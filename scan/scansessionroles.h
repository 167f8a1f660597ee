// What the scan session's parts ask of the frame's objects besides the
// session host's window work, split by the object that does it: the frame's
// own state and ribbon, the Properties pane's object and buttons, the IP System tree,
// the AV-over-IP system commands, the device filter commands, the layouts,
// the switch files, the command port's sockets and the service settings' log
// switches. Each role is implemented
// by that object; the session's parts hold one value of references to them.
#pragma once

#include "comm/cmdportsockets.h"
#include "platform/types.h"
#include "shell/devicelogswitches.h"

class CDeviceSessionRoles;

// The frame's own state and ribbon.
class CScanFrameOwner {
public:
    // The device context that devices made by the scan take.
    virtual CDeviceSessionRoles* DeviceOwner() = 0;
    // The [Project] "mms_preview" setting.
    virtual int MmsPreviewSetting() const = 0;
    // Every command's state anew.
    virtual void UpdateAllCommandUI() = 0;
    // Selects a ribbon tab when the ribbon exists.
    virtual void SelectRibbonTab(UINT tabId) = 0;
    virtual bool HasRibbonButton(UINT commandId) const = 0;
    // Checks a ribbon button when the ribbon has it.
    virtual void CheckCommand(UINT commandId, bool checked) = 0;

protected:
    ~CScanFrameOwner() = default;
};

// The Properties pane's object on show (the frame's device window implements it).
class CObjectPropertiesOwner {
public:
    // The pane shows the object's panel (kinds in scanhost.h; PANEL_NONE:
    // none) and keeps it as the one on show.
    virtual void ShowObjectProperties(int kind, void* object) = 0;

protected:
    ~CObjectPropertiesOwner() = default;
};

// The Properties pane's toolbar buttons (the pane implements it).
class CPropertyButtonsHost {
public:
    // Pane button `index` (0..3 of the Properties toolbar) gets `state`
    // (bit 0 enabled, bit 1 check mark).
    virtual void SetPropertyButtonState(int index, int state) = 0;

protected:
    ~CPropertyButtonsHost() = default;
};

// The IP System pane's tree (the pane implements it).
class CIpSystemTreeView {
public:
    // The tree built again; with `keepPlace` its first visible and selected items are kept.
    virtual void RefreshTree(int keepPlace) = 0;

protected:
    ~CIpSystemTreeView() = default;
};

// The AV-over-IP system commands (the frame's system commands implement it).
class CSystemConfigCommands {
public:
    // The IP System pane's named system opened again from its file.
    virtual void ReopenSystem() = 0;
    // One step of the system configuration download.
    virtual void DownloadSystemConfig() = 0;
    // The system-configuration loading dialog is open / its download has a loading unit.
    virtual bool IsSystemConfigLoadingOpen() const = 0;
    virtual bool HasSystemConfigLoadingUnit() const = 0;

protected:
    ~CSystemConfigCommands() = default;
};

// The Devices pane's filter and the I/O-link mode (the frame's misc commands implement it).
class CDeviceFilterCommands {
public:
    // m_nDeviceFilter (bits 1, 2, 4; 255 shows every kind).
    virtual void SetDeviceFilter(int filter) = 0;
    // The filter buttons' check marks after m_nDeviceFilter.
    virtual void UpdateDeviceFilterButtons() = 0;
    virtual void ResetIoLinkMode() = 0;

protected:
    ~CDeviceFilterCommands() = default;
};

// The docking layouts (the frame's layouts implement it).
class CProjectLayouts {
public:
    // The docking layout switch to layout n (nothing in control modes 1, 2 and 4).
    virtual void OnProjectLayout(int n) = 0;

protected:
    ~CProjectLayouts() = default;
};

// The switch files of the Switchers folder (CSystemFiles implements it).
class CSwitchFileLists {
public:
    // The three fixed switchers were deleted and made again (new objects).
    virtual void SyncSwitcherGlobals() = 0;
    // The switch files read again; false when the folder could not be read.
    virtual bool LoadSwitchFiles() = 0;

protected:
    ~CSwitchFileLists() = default;
};

// The roles the session's parts use. Not owned; the frame's objects outlive
// the session's use of them.
struct CScanSessionRoles {
    CScanFrameOwner& frame;
    CObjectPropertiesOwner& properties;
    CPropertyButtonsHost& propertyButtons;
    CIpSystemTreeView& ipSystemTree;
    CSystemConfigCommands& systemCommands;
    CDeviceFilterCommands& filterCommands;
    CProjectLayouts& layouts;
    CSwitchFileLists& switchFiles;
    // The AV-over-IP command port's sockets.
    CCmdPortSockets& cmdPort;
    // The service settings' log switches: the devices' and the scan traffic's.
    CDeviceLogSwitches& logSwitches;
    CGuiEventLogHost& guiEventLog;
};
