// The scan state the session owns for the whole run: the scanned-unit tables,
// the device lists made by scans and the scan file, and the few scan values
// that several parts read. UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "common/devicemodels.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/scannedunits.h"
#include "platform/cstring.h"

class CSDevice;
class CUnit;
class CDeviceSessionRoles;
struct IODeviceInfo;

// Scan kinds.
constexpr int SCAN_NONE = 0;
constexpr int SCAN_NETWORK = 1;
constexpr int SCAN_ADD = 2;
constexpr int SCAN_SINGLE_SERIAL = 3;
constexpr int SCAN_SINGLE_IP = 4;

// Read-mask bits of the selected unit (m_nTxPendingMask, m_nRxPendingMask).
constexpr int READ_DEVICE_NAME = 0x1000;
constexpr int READ_IP = 0x0004;
constexpr int READ_MAC = 0x0001;
constexpr int READ_DHCP = 0x0008;
constexpr int READ_FIRMWARE = 0x0010;
constexpr int READ_LAN = 0x0020;
constexpr int READ_VIDEO_LOCK = 0x0040;
constexpr int READ_HDCP = 0x0080;
constexpr int READ_UART = 0x0100;
constexpr int READ_FAMILY_1 = 0x0200;  // encoder: bit rate of group 0; decoder: screen mode
constexpr int READ_FAMILY_2 = 0x0400;  // encoder: video output mode; decoder: TX device IP
constexpr int READ_FAMILY_3 = 0x0800;  // encoder: down-scale mode; decoder: info display mode
constexpr int READ_GROUP_ID = 0x0002;

// Entries of the selectable device list (the device-selection page of the
// generated controller GUI).
constexpr int SELECTABLE_DEVICE_COUNT = 24;

// Scan-read flags of a record (rd_flag).
constexpr int RD_MAC_OWED = 1;
constexpr int RD_GROUP_OWED = 2;

// It answers the devices' questions about the scan's records and the
// session's devices itself.
class CHeldScan;

class CScanContext final : public CScanRecordsOwner, public CSessionDevicesOwner {
public:
    CScanContext();
    ~CScanContext();
    CScanContext(const CScanContext&) = delete;
    CScanContext& operator=(const CScanContext&) = delete;

    // ---- scanned-unit tables ------------------------------------------------
    ScannedTxTable m_txRecords;  // MAX_SCANNED_TX records, made at their first use
    ScannedRxTable m_rxRecords;  // MAX_SCANNED_RX records
    int m_nTxCount = 0;
    int m_nRxCount = 0;

    // Selection of a table row (held by the selection code) and the reads the
    // selected unit still owes.
    int m_nSelectedTxRecord = -1;
    int m_nSelectedRxRecord = -1;
    int m_nTxPendingMask = 0;
    int m_nRxPendingMask = 0;
    int m_nTxChangedMask = 0;
    int m_nRxChangedMask = 0;

    // ---- scan values ----------------------------------------------------------
    int m_nScanType = SCAN_NONE;
    int m_bScanTerminated = 0;
    int m_nCmdQueuePeriodMs = 300;
    CString m_strScannedNetwork;          // "last_ip": the chosen adapter's address
    std::vector<CString> m_localAdapters;  // address texts, in list order

    // ---- device lists (the lists own their devices) ---------------------------
    std::vector<CSDevice*> m_arrSwitchers;   // 0: type 45, 1: type 43, 2: type 44, then IP systems
    std::vector<CSDevice*> m_arrEncoders;    // type codes 37, 39, 41
    std::vector<CSDevice*> m_arrDecoders;    // type codes 38, 40, 42
    std::vector<CSDevice*> m_arrProducts;    // project devices: every other code
    std::vector<CSDevice*> m_arrDiscovered;  // made from discovery replies
    CSDevice* m_pSwitcherRef4k = nullptr;    // not owned: in m_arrEncoders
    CSDevice* m_pSwitcherRef5700 = nullptr;
    // ---- switch data reported by units ----
    // The first unit whose switch data was adopted (not owned; null until one was).
    CSDevice* m_pSwitchFileSource = nullptr;

    CSDevice* GetSwitcher(int position) const;

    // ---- the records and the devices, as the devices ask for them -----------------
    int GetScannedTxCount() const override;
    int GetScannedRxCount() const override;
    ScannedTxRecord* GetScannedTxRecord(int index) override;
    ScannedRxRecord* GetScannedRxRecord(int index) override;
    ScannedTxTable* GetScannedTxTable(int& count) override;
    ScannedRxTable* GetScannedRxTable(int& count) override;
    int GetSelectedTxRecord() const override { return m_nSelectedTxRecord; }
    int GetSelectedRxRecord() const override { return m_nSelectedRxRecord; }
    void SetSelectedRecordReadMasks(bool encoder, int awaited, int received) override;
    int GetPreviewCapturesRunning() const override { return m_nPreviewCaptureFlag; }
    CString GetLocalAdapterAddress() const override;
    std::vector<CUnit*> GetEncoderUnits() const override;
    std::vector<CUnit*> GetDecoderUnits() const override;
    CSDevice* GetIpSystemSwitcher() const override;
    CUnit* GetSelectedDevice() const override;
    void SetCurrentDevice(CSDevice* device) override { m_pSelectedDevice = device; }
    CSDevice* GetCurrentGuiDevice() const override { return m_pGuiDevice; }
    CSDevice* GetSwitchFileSourceUnit() const override { return m_pSwitchFileSource; }
    void SetSwitchFileSourceUnit(CSDevice* unit) override { m_pSwitchFileSource = unit; }

    // Group items of the Devices tree, cleared and set by each of its fills:
    // the current switcher's inputs and outputs groups and the groups of the
    // other found devices.
    HTREEITEM m_hCurrentInputsItem = nullptr;
    HTREEITEM m_hCurrentOutputsItem = nullptr;
    HTREEITEM m_hControllersItem = nullptr;
    HTREEITEM m_hSwitchersItem = nullptr;
    HTREEITEM m_hProcessorsItem = nullptr;

    // ---- selection --------------------------------------------------------------
    // The single-connection device of an IP, USB or RS-232 connection: owned,
    // in no device list. The others point into the lists and are not owned.
    CSDevice* m_pConnectedDevice = nullptr;
    CSDevice* m_pSelectedDevice = nullptr;
    CSDevice* m_pGuiDevice = nullptr;
    CSDevice* m_pSelectedController = nullptr;
    IODeviceInfo* m_pSelectedObject = nullptr;  // an unlinked input or output entry of a system
    // 1 while the preview captures run (timer key 23): set when they start,
    // cleared by their stop.
    int m_nPreviewCaptureFlag = 0;
    // Forgets every selection reference to the device (selected, GUI and
    // controller pointers, switchers' selected units, the switcher reference
    // units, the selectable list). Code that deletes a single listed device
    // calls it first; the owned m_pConnectedDevice stays the caller's.
    void ForgetDevice(const CSDevice* device);

    // ---- selectable device list -------------------------------------------------
    CSDevice* m_pSelectableDevices[SELECTABLE_DEVICE_COUNT] = {};
    int m_nSelectableCount = 0;
    int m_nSelectablePos[2] = {0, 0};  // the page's two positions in the list
    // Count and positions 0, every entry null.
    void ClearSelectableDevices();
    // Appends the device; false (nothing written) once all 24 entries are used.
    bool AddSelectableDevice(CSDevice* device);

    // Deletes every device of the list, last first, and empties it.
    static void DeleteDevices(std::vector<CSDevice*>& list);
    // Deletes the switchers and creates the three fixed ones (45, 43, 44) with
    // the owner, their model names and the scan-linked flag.
    void RecreateSwitchers(CDeviceSessionRoles* owner, int scanLinked);
    // The data part of clearing for a scan-file load: switchers recreated,
    // tables emptied (tree items forgotten), discovered units, encoders,
    // decoders and project devices deleted, references and selected rows cleared,
    // the selected controller and object forgotten, the selectable list emptied.
    void ResetScanState(CDeviceSessionRoles* owner);
    // Counts to 0 and every used record's tree item forgotten.
    void EmptyTables();

    // The scan a single connection set aside (scan/scanrelease.h); null when none.
    std::unique_ptr<CHeldScan> m_pHeldScan;
    // Lets the held scan go, its devices disposed of as DisposeDevice does.
    void DropHeldScan();

    // The list that holds the device, or null.
    std::vector<CSDevice*>* ListOf(const CSDevice* device);
    // The listed device that is the unit (null when none is); compares
    // addresses only, so the unit may be one deleted since.
    CSDevice* FindListed(const CUnit* unit) const;
    // True when the pointer names a device the session still holds: the
    // connected, GUI or selected device or one of its lists. A pointer kept
    // across a wait or a posted message is checked here before it is used.
    bool HoldsDevice(const CSDevice* device) const;

    // Deletes a device the session has let go (no list or pointer of it names
    // the device any more): at once at the top of the event loop; inside a
    // wait, where the procedure that waits may still work on it, once the
    // waits have ended and the stack has unwound (message 6325 to the main
    // window runs DeleteRetiredDevices).
    void DisposeDevice(CSDevice* device);
    // The same, but never during the call, also at the top of the loop: for a
    // device whose own link tick is the caller.
    void RetireDevice(CSDevice* device);
    void DeleteRetiredDevices();
    // Let go and not deleted yet.
    std::vector<CSDevice*> m_retiredDevices;
};

// The ribbon's connection buttons show the last way units were found: 492
// "Network Scan" for kind 1, 493 "Add to Scan" for 2, 494 for 4 (IP address),
// 495 for 3 (USB or RS-232).
bool IsScanCommandChecked(unsigned commandId, int scanKind);
