// The pane views' roles as the frame fills them (ui/paneservices.h): every
// operation is one call on what the window hands it. Implemented in
// app/framepanehost.cpp.
#pragma once

#include "app/panehostneeds.h"
#include "ui/paneservices.h"

// Declarations are enough here because the parts are held by reference; the .cpp includes the full
// headers.
class CChildView;
class CDesignerCommands;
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

// The frame's objects this part works on (the frame's members, which
// outlive the part's use of them).
struct CFramePaneHostParts {
    // Gives access to the log, the scan tables, both kinds of connection and the selection. Since
    // these members are references, each must be bound when the struct is made, and a braced list
    // must follow this order.
    CScanSession& session;
    // Used for refreshing a device's GUI; the selecting itself goes through session.m_selection.
    CSelectionHost& selection;
    CPropertiesView& properties;
    CFrameThemes& themes;
    CDeviceWindowOwner& deviceWindow;
    CDesignerCommands& designer;
    CFrameLayouts& layouts;
    CFrameMiscCommands& commands;
    // Lists, loads and saves the systems and builds their tree, while systemCommands below handles
    // the new system, the save under another name and added video walls.
    CSystemFiles& systemFiles;
    CFrameSystemCommands& systemCommands;
    CFrameControllerGui& controllerGui;
    // Asked just whether one of its tools is active.
    CChildView& canvas;
};

// One object fills all these roles, so a view can be given the single base it needs and sees no
// other operations. Where two roles declare the same method, the one override here serves both.
class CFramePaneHost final : public CPaneCommandHost,
                             public CStatusLogHost,
                             public CPropertiesHost,
                             public CEditStateHost,
                             public COverIpHost,
                             public CTreeModeHost,
                             public CScanCommandHost,
                             public CDeviceTreeHost,
                             public CLibraryPaneHost,
                             public CIpSystemHost {
public:
    // Copies the struct of references, not the objects: `parts` may be a temporary, but the
    // objects and `needs` must outlive this host.
    CFramePaneHost(CPaneHostNeeds& needs, const CFramePaneHostParts& parts) : m_needs(needs), m(parts) {}

    bool RunCommand(UINT id) override;
    void UpdateCommand(CCmdUI& cmd) override;
    void UpdateAllCommands() override;
    CommandLook LookOf(UINT id) const override;
    QIcon CommandIcon(UINT id, const QString& caption) const override;

    bool SaveLog() override;
    void ClearLog() override;
    void AppendLog(const CString& text) override;

    void SetPropertiesButtonState(int index, int state) override;
    int GetTaskPanelTheme() const override;
    CDeviceSessionRoles* DeviceOwner() override;

    void SetEditState(int state, bool showProperties) override;

    HTREEITEM FillUnitTree(bool receivers, CDeviceTreeSink& tree) override;

    void ShowNetworkTree() override;
    void ShowDeviceIcons() override;
    int TreeMode() const override;

    void NetworkScan() override;
    void AddToScan() override;
    void ConnectByIp() override;
    void UsbDevice() override;
    void QuickSetup() override;
    void SystemFirmware() override;
    void ApplyVideoWallLayouts() override;

    HTREEITEM FillDevicesTree(CDeviceTreeSink& tree) override;
    void SelectDevice(CSDevice* device, int force) override;
    void RefreshGui(CSDevice* device) override;
    void OpenDeviceGui(CSDevice* device, int flag) override;

    ControlSystemProject* Project() override;
    bool IsCanvasToolActive() const override;
    void SetEditFocus(bool on) override;

    // The reference stays valid only as long as the system files object does.
    const std::vector<CString>& SystemNames() const override;
    bool LoadSwitchFiles() override;
    bool LoadSwitchFile(const CString& displayName) override;
    CString ListedSystemFile(const CString& displayName) const override;
    bool ConfirmSaveProject() override;
    HTREEITEM BuildIpSystemTree(CDeviceTreeSink* tree, int showAddresses) override;
    bool IsIoLinkModeOn() const override;
    void LinkIoAssignments() override;
    bool SaveSystem() override;
    void SaveSystemAs() override;
    void NewSystem() override;
    VideoWallInfo* AddVideoWall(int firstOutput, BOOL family1) override;

private:
    // Serves what belongs to the window and to none of the parts: command routing, the device
    // owner, the project and the edit focus.
    CPaneHostNeeds& m_needs;
    // Its reference members cannot be bound again, so a host stays tied to the same objects for
    // its whole life.
    CFramePaneHostParts m;
};
