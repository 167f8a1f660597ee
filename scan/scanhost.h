// The window work the scan and command-traffic logic asks of the main frame:
// the panes that show units, the property panel, the canvas
// and the scan dialogs (the frame's objects that do the rest are the roles of
// scan/scansessionroles.h). Sibling scan parts are
// called directly, never through here. The frame implements it; tests
// implement it to record what happened. Everything here runs on the UI thread.
#pragma once

#include <vector>

#include "device/scannedunits.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CSDevice;
class CDeviceSessionRoles;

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

// What the scan's replies and files ask of the switchers: no window work.
class CScanUnits {
public:
    virtual ~CScanUnits() = default;
    // The switchers built from the found units (BuildSwitchersFromScan), the
    // one that came out selected as the controller.
    virtual void BuildSwitchersFromScan() = 0;
    // CSwitcherLinks::SyncIoFromScan on the switcher.
    virtual void SyncInputsFromScan(CSDevice* switcher) = 0;
};

class CScanHost {
public:
    virtual ~CScanHost() = default;

    // ---- panes and panels ---------------------------------------------------------
    virtual void RefreshDevicesTree(int flag) = 0;  // CSProjectView::RefreshTree
    // One unit's record changed or is new: the panes that list it bring its
    // row up to date and leave the other rows as they are.
    virtual void RefreshUnitRow(const ScannedUnitRef& unit) = 0;

    // ---- canvas and generated controller GUI --------------------------------------
    virtual void OpenDeviceGui(CSDevice* device, int flag) = 0;
    // CChildView::LoadDeviceTemplate; null clears the canvas (and stops the previews).
    virtual void LoadDeviceTemplate(CSDevice* device) = 0;
    virtual void RefreshDeviceSelectPage(CSDevice* device) = 0;
    virtual void RefreshGui(CSDevice* device) = 0;

    // ---- network scan -------------------------------------------------------------
    // Asks to save the open project with unsaved changes; false when the user
    // cancelled. (The open IP system's question is CSingleConnection's.)
    virtual bool ConfirmSaveProject() = 0;
    // Appends the address text of every local IPv4 adapter; false when they
    // cannot be listed.
    virtual bool ListLocalAdapters(std::vector<CString>& adapters) = 0;
    // Runs CDialogNetSelect modally; its result (IDOK when a network was chosen).
    virtual INT_PTR RunNetworkSelectDialog(CNetSelectChoice& choice) = 0;
    // Runs CDialogNetScan modally with the frame as owner and this network
    // text. Around the run the host makes the dialog the scan's open dialog
    // (CNetworkScan::SetScanDialog) and clears it again, whatever the result.
    virtual INT_PTR RunNetworkScanDialog(const CString& networkText) = 0;
};
