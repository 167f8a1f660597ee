// The frame's one selection: the selected device, the controller whose GUI the
// canvas shows, the device opened for GUI work, the selected row of the
// encoder or decoder table and the unlinked system entry on show. Every
// change goes through here so that the properties pane, the canvas, the
// special-UI ribbon buttons, the device links and the poll and preview timers
// follow it. Also the small look-ups over the same data and the links of the
// IP systems to the found units.
//
// Part of the scan session (scan/scansession.h). UI thread only.
#pragma once

#include "platform/cstring.h"
#include "platform/timers.h"
#include "platform/types.h"
#include "device/scannedunits.h"
#include "scan/scansessionroles.h"
#include "scan/previewcaptures.h"
#include "scan/scanpartcalls.h"
#include "device/neighbours/devicesessionroles.h"

class CSDevice;
class CUnit;
class CScanContext;
class CAvoipCommandQueue;
class CWaitCountdown;
struct IODeviceInfo;
struct VideoWallInfo;

// Property-panel kinds beside those of scan/scanhost.h.
constexpr int PANEL_INPUT_ENTRY = 16;   // an input of an IP system not linked to a scanned unit
constexpr int PANEL_OUTPUT_ENTRY = 17;  // the same for an output

// Ribbon buttons that show the selected controller's special-control mode.
constexpr UINT ID_UI_MEDICAL_BUTTON = 531;
constexpr UINT ID_UI_COURTROOM_BUTTON = 532;
constexpr UINT ID_UI_DEFAULT_BUTTON = 535;

constexpr UINT PREVIEW_CAPTURE_PERIOD_MS = 100;
constexpr UINT IP_UNIT_POLL_PERIOD_MS = 1000;       // timer key 27

// Every value a freshly selected unit owes (bits of scan/scancontext.h);
// the encoder's bit-rate read (bit 9) is not asked for on selection.
constexpr int RX_SELECT_PENDING_MASK = 8191;
constexpr int TX_SELECT_PENDING_MASK = 7679;
// A unit whose failure counter passed this was given up; selecting it again
// refreshes the views that showed it lost.
constexpr int SELECT_LOST_COUNT = 20;

// What the selection asks of the main frame: the panes, the ribbon, the
// canvas and the controller GUI, and the device links it opens and closes.
// Shared names and signatures with CScanHost / CSharedLinkHost are deliberate:
// one frame-side host implements all of them at once.
class CSelectionHost {
public:
    virtual ~CSelectionHost() = default;

    // ---- panes ----------------------------------------------------------------
    virtual void RefreshDevicesTree(int flag) = 0;                // CSProjectView::RefreshTree
    virtual void RefreshUnitRow(const ScannedUnitRef& unit) = 0;  // as CScanHost's

    // ---- canvas -----------------------------------------------------------------
    // CChildView::LoadDeviceTemplate; null clears the canvas.
    virtual void LoadDeviceTemplate(CSDevice* device) = 0;
    virtual void InvalidateCanvas() = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // ---- frame operations -----------------------------------------------------------
    // Re-apply the medical / courtroom UI; both reselect the controller.
    virtual void OnSpecializedUiMms() = 0;
    virtual void OnSpecializedUiCcs() = 0;
    // ---- switchers and generated GUI --------------------------------------------------
    virtual void RefreshGui(CSDevice* device) = 0;                // CControllerGui::RefreshGui
    virtual void ColorIoLists(CSDevice* switcher) = 0;            // CControllerGui::ColorIoLists
    virtual void RefreshSwitcherLinks(CSDevice* switcher) = 0;    // CSwitcherLinks::RefreshSwitcherLinks
    virtual void RefreshAudioSettingsPage(CSDevice* device) = 0;  // CControllerGui::RefreshAudioSettingsPage
};

// What the selection asks of the devices it selects: no window work.
class CSelectionUnits {
public:
    virtual ~CSelectionUnits() = default;
    // CDeviceLink::CloseConnection and CDeviceLink::Connect (0, status read).
    virtual void CloseDeviceLink(CSDevice& device) = 0;
    virtual void ConnectDevice(CSDevice& device, int statusRead) = 0;
    // The load-progress slider on the controller GUI of the device's family.
    virtual void ShowLoadProgress(int value, CSDevice* device) = 0;
};

class CDeviceSelection final : public CSelectionCalls, public CDeviceSelectionOwner, public CUnitLookupOwner {
public:
    // The status polling, the preview captures and the scan file follow the
    // selection through their own parts.
    CDeviceSelection(CScanContext& context, CSelectionHost& host, const CScanSessionRoles& roles, CSelectionUnits& units, CAvoipCommandQueue& queue,
                     platform::TimerHost& timers, CWaitCountdown& waits, CPreviewCaptures& previews,
                     CScanFileCalls& scanFile);
    CDeviceSelection(const CDeviceSelection&) = delete;
    CDeviceSelection& operator=(const CDeviceSelection&) = delete;

    // ---- selection ------------------------------------------------------------------
    // Makes the device (or none) the selected device and opens its link.
    void SelectDevice(CSDevice* device, int force) override;
    // Makes the device (or none) the controller shown on the canvas.
    void SelectController(CSDevice* device, int force) override;
    // The next SelectController of this device leaves its GUI unbuilt: a
    // selection of the same device is known to follow and builds it (a scan
    // file's read selects the scanned switcher when it builds it and again
    // when it restores the saved selection). Null forgets it.
    void DeferTemplateLoad(CSDevice* device) { m_pTemplateDeferred = device; }
    // While held, a selection leaves the Devices tree as it is: a scan file's
    // read selects up to twice and the tree is rebuilt once at its end.
    void HoldTreeRefresh(bool hold) { m_bTreeHeld = hold; }
    // The lighter form used while a unit of a switcher is being selected.
    void SelectDeviceForGui(CSDevice* device);
    // A row of the decoder table (panel 30) / of the encoder table (panel 29);
    // a row selected anew, or forced, has its unit's values read again.
    void SelectScanRecord(ScannedRxRecord* record, int forcePanel, int forceRead) override;
    void SelectScanRecordAlt(ScannedTxRecord* record, int forcePanel, int forceRead) override;
    // An input (panel 16) / output (panel 17) entry of an IP system that is
    // not linked to a scanned unit.
    void ShowObjectPanel16(IODeviceInfo* entry, int force) override;
    void ShowObjectPanel17(IODeviceInfo* entry, int force) override;
    // No selection at all and no panel.
    void ClearSelectionState();
    void ShowDevicePanel(CSDevice* device) override;
    // Binds a wall of the switcher (one column wide) to its panel.
    void ShowControllerPanel(CSDevice* switcher, VideoWallInfo* wall);
    // Starts timer key 23; returns 0.
    int StartPreviewCaptures();
    // A device's start of the live feeds: the preview captures started.
    void SyncSelectedController() override { StartPreviewCaptures(); }
    // Position 0..3 of the properties pane's toolbar; others are ignored.
    int SetPropertiesButtonState(int position, int state);

    // ---- look-ups -------------------------------------------------------------------
    // The first encoder, else the first decoder, at that address.
    CSDevice* FindIpUnitByIp(const CString& ip) const override;
    // The n-th project device of type code 3, counting from 1 (n <= 1: the first).
    CSDevice* FindNthMultiviewer(int n) const override;
    // The first control box (type code 32) in its presentation-system mode.
    CSDevice* FindPresentationModeBox() const override;
    // True when another used row of either table has exactly this name.
    bool IsDeviceNameUsed(const ScannedUnitCommon* record, const CString& name) const;

    // ---- IP systems -----------------------------------------------------------------
    // Links an AV-over-IP unit to its entry in switcher 1 or 2.
    void UpdateIpSystemForDevice(CSDevice* device);
    // The device's links, then its row of the Devices tree; with no device the
    // whole tree is built again.
    void RefreshDeviceTree(CSDevice* device) override;
    void RefreshIpSystemLinks() override;
    // A unit's name changed: the IP systems' links refreshed.
    void RefreshIpSystemSwitcher() override { RefreshIpSystemLinks(); }
    void UpdateSelectedDeviceGui() override;
    void InvalidateCanvas();

private:
    struct RecordTable;
    template <class Record>
    void SelectRecord(Record* record, int forcePanel, int forceRead, const RecordTable& table);

    void CloseLink(CSDevice* device);
    void ReleaseGuiDevice();
    void ReleaseSelectedDevice();
    void ClearCommon();
    void ShowEntryPanel(IODeviceInfo* entry, int force, int kind);
    bool Reclaim(CSDevice* device);
    void ApplyControllerMode(CSDevice* controller, bool selectUnit);
    void CheckModeButtons(bool medical, bool courtroom, bool standard);
    // The session's device that is the unit, null when the unit is none of
    // them (deleted since it was picked). Compares addresses only.
    CSDevice* LiveDevice(const CUnit* unit) const;

    CScanContext& m_ctx;
    CSelectionHost& m_host;
    CScanSessionRoles m_roles;
    CSelectionUnits& m_units;
    CAvoipCommandQueue& m_queue;
    platform::TimerHost& m_timers;
    CWaitCountdown& m_waits;
    CPreviewCaptures& m_previews;
    CScanFileCalls& m_scanFile;
    CSDevice* m_pTemplateDeferred = nullptr;  // DeferTemplateLoad
    bool m_bTreeHeld = false;                 // HoldTreeRefresh
};
