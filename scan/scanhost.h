// What the scan and command-traffic logic asks of the main frame: the status
// log, the panes, the property panel, the selection and the neighbouring
// subsystems. The frame implements it and forwards; tests implement it to
// record what happened. Everything here runs on the UI thread.
//
// Operations of neighbours that are not built yet have empty defaults.
#pragma once

#include <vector>

#include "device/scannedunits.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CSDevice;
class CDeviceOwnerFrame;

// Property-panel kinds of CPropertiesView::ShowObjectProperties.
constexpr int PANEL_NONE = 0;
constexpr int PANEL_DEVICE = 3;
constexpr int PANEL_TX_RECORD = 29;
constexpr int PANEL_RX_RECORD = 30;

// What the network choice dialog (CDialogNetSelect) gets and gives back.
struct CNetSelectChoice {
    std::vector<CString> networks;  // in: the adapters' address texts, in list order
    CString selectedNetwork;        // in: the preselection; out: "%03d.%03d.%03d.%03d"
    CString additionalNetwork;      // in and out: empty or "%03d.%03d.%03d.%03d"
    int additional = 0;             // out: above 0 when "Additional Network" is ticked
};

class CScanHost {
public:
    virtual ~CScanHost() = default;

    // ---- status log -----------------------------------------------------------
    // The time as "%H:%M:%S" padded with blanks to 12 characters.
    virtual CString MakeLogTimestamp() = 0;
    virtual void AppendLog(const CString& text) = 0;
    void LogTimed(const CString& text) { AppendLog(MakeLogTimestamp() + text); }
    // m_bGuiEventLog: traffic lines reach the log only while it is above 0.
    virtual int GetGuiEventLog() const { return 0; }
    virtual bool IsServiceMode() const { return false; }

    // The frame that devices made by the scan take as their owner.
    virtual CDeviceOwnerFrame* GetOwnerFrame() { return nullptr; }

    // ---- panes and panels -----------------------------------------------------
    virtual void ShowObjectProperties(int kind, void* object) { (void)kind, (void)object; }
    virtual void RefreshDeviceViews() {}
    virtual void RefreshDevicesTree(int flag) { (void)flag; }  // CSProjectView::RefreshTree
    // One unit's record changed or is new: the panes that list it bring its
    // row up to date and leave the other rows as they are.
    virtual void RefreshUnitRow(const ScannedUnitRef& unit) = 0;
    virtual void RefreshIpSystemLinks() {}
    virtual void OnUpdateScanCommands() {}
    virtual void UpdateDeviceFilterButtons() {}

    // ---- waits ------------------------------------------------------------------
    virtual bool IsWaitDialogOpen() const { return false; }
    virtual void RunWaitCountdown(int kind, int seconds) { (void)kind, (void)seconds; }

    // ---- AV-over-IP system side -------------------------------------------------
    virtual void BuildSwitchersFromScan() {}
    virtual void SyncInputsFromScan(CSDevice* switcher) { (void)switcher; }
    virtual void DownloadSystemConfig() {}

    // ---- selection and scan state ---------------------------------------------
    virtual CSDevice* GetSelectedController() const { return nullptr; }
    virtual CSDevice* GetGuiDevice() const { return nullptr; }
    virtual CSDevice* GetConnectedDevice() const { return nullptr; }
    virtual void SelectController(CSDevice* device, int flag) { (void)device, (void)flag; }
    virtual void OpenDeviceGui(CSDevice* device, int flag) { (void)device, (void)flag; }
    // Closes the links, empties the device lists and tables and recreates the
    // three switchers (CScanContext::ResetScanState does the data part).
    virtual void ResetForScanFile() = 0;
    virtual void BuildSelectableDeviceList() {}
    virtual void SaveScanFile(const CString& name) { (void)name; }

    // ---- generated controller GUI -----------------------------------------------
    virtual void RefreshDeviceSelectPage(CSDevice* device) { (void)device; }
    virtual void RefreshGui(CSDevice* device) { (void)device; }

    // ---- network scan -------------------------------------------------------------
    // Asks to save an open IP system or project with unsaved changes; false
    // when the user cancelled.
    virtual bool ConfirmSaveProject() { return true; }
    // Appends the address text of every local IPv4 adapter; false when they
    // cannot be listed.
    virtual bool ListLocalAdapters(std::vector<CString>& adapters)
    {
        (void)adapters;
        return false;
    }
    // CAvoipCmdPort::CloseSockets.
    virtual void CloseAvoipCmdSockets() {}
    // Runs CDialogNetSelect modally; its result (IDOK when a network was chosen).
    virtual INT_PTR RunNetworkSelectDialog(CNetSelectChoice& choice)
    {
        (void)choice;
        return IDCANCEL;
    }
    // Runs CDialogNetScan modally with the frame as owner and this network
    // text. Around the run the host makes the dialog the scan's open dialog
    // (CNetworkScan::SetScanDialog) and clears it again, whatever the result.
    virtual INT_PTR RunNetworkScanDialog(const CString& networkText)
    {
        (void)networkText;
        return IDCANCEL;
    }
    // Selects a ribbon tab when the ribbon exists.
    virtual void SelectRibbonTab(UINT tabId) { (void)tabId; }
    virtual void CheckRibbonButton(UINT commandId, bool checked) { (void)commandId, (void)checked; }
    // CChildView::LoadDeviceTemplate; null clears the canvas (and stops the previews).
    virtual void LoadDeviceTemplate(CSDevice* device) { (void)device; }
    // The docking layout switch to layout n (nothing in control modes 1, 2 and 4).
    virtual void OnUserLayout(int layout) { (void)layout; }
    virtual void ResetIoLinkMode() {}
    virtual void LoadSwitchFiles() {}
    // CControllerView::ReloadSystemList.
    virtual void ReloadSystemList() {}
    // The three fixed switchers were deleted and made again (new objects).
    virtual void OnSwitchersRecreated() {}
    // The frame TCP link's data handler (message 6300).
    virtual LRESULT OnTcpClientData(WPARAM wParam, LPARAM lParam)
    {
        (void)wParam, (void)lParam;
        return 0;
    }
};
