// The logic of the multi-device firmware loading dialog (CDialogMultiLoading):
// the rows of the encoder and decoder lists with their ticks, states and
// result texts, the ten model-group firmware slots, the order of a run (the
// ticked encoders in list order, then the ticked decoders), the per-unit
// results and the summary.
//
// The run talks to the window only through CFirmwareLoadView (controls by
// id, the two lists, the file-open dialog) and to the units only through the
// session's CFirmwareUnitLoader, so the whole sequence runs without a window.
// It is itself the target the units report into. UI thread only.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"
#include "device/firmwareloading.h"

class CDeviceSelectionOwner;
class CFirmwareTableOwner;
class CLogLines;
class CScanContext;
class CSDevice;

// Controls of template 1712 that the run addresses.
constexpr int IDC_MULTI_BAR = 1612;
constexpr int IDC_MULTI_EXIT_RESCAN = 1613;
constexpr int IDC_MULTI_STATUS = 1614;
constexpr int IDC_MULTI_START = 1617;
constexpr int IDC_MULTI_CANCEL = 1618;
constexpr int IDC_MULTI_DEVICE_IP = 1620;
constexpr int IDC_MULTI_CANCEL_REMAINING = 1622;
constexpr int IDC_MULTI_PICTURE_SUCCESS = 1332;
constexpr int IDC_MULTI_PICTURE_FAILURE = 1333;
constexpr int IDC_MULTI_PICTURE_BUSY = 1334;

constexpr int MODEL_SLOT_COUNT = 10;
constexpr int LOAD_LIST_ENCODERS = 0;
constexpr int LOAD_LIST_DECODERS = 1;
constexpr int LOAD_LIST_COLUMNS = 6;  // " ", "ID", "Device IP", "Device Name", "Main FW", "Type"
constexpr int LOAD_COLUMN_MAIN_FW = 4;

enum UnitLoadState : int { UNIT_IDLE = 0, UNIT_LOADING = 1, UNIT_LOADED = 2, UNIT_FAILED = 3 };

// Row background colours by state (COLORREF, red in the low byte).
constexpr COLORREF LOAD_COLOR_LOADING = 0xFF5C5C;  // light blue
constexpr COLORREF LOAD_COLOR_LOADED = 0x5CFF5C;   // light green
constexpr COLORREF LOAD_COLOR_FAILED = 0x5C5CFF;   // light red
constexpr COLORREF LOAD_COLOR_IDLE = 0xFFFFFF;

// One model group: which units it takes and its controls and texts.
struct ModelSlotInfo {
    int typeCode;
    int variant;  // 1: "-II" units only; 0: all others; -1: any
    int list;     // LOAD_LIST_...
    const char16_t* label;
    int labelId, editId, versionId, chooseId, downloadId;  // "..." and "W" buttons
    const char16_t* missingFileMessage;
    const char16_t* chooseTitle;
    const char16_t* prefixes[3];  // accepted beginnings of a chosen file's name; null ends the list
    const char16_t* wrongFileMessage;
    int fileVariant;      // the variant the slot's firmware is kept under
    const char16_t* downloadAddress;  // shown after "W"
};

extern const ModelSlotInfo ModelSlotTable[MODEL_SLOT_COUNT];

// The slot of a unit of `list` with that type code and variant; -1 for none.
int ModelSlotOf(int list, int typeCode, int variant);
// The "Type" cell of a unit ("470", "470-II", "Pro", "Pro-II", "370", or empty).
CString UnitTypeText(int list, int typeCode, int variant);
// True when a chosen file's name (without folder) fits the slot: one of its
// prefixes, exactly, and ".zvf" or ".ZVF" at the end.
bool IsSlotFileName(int slot, const CString& fileName);
// The end-of-run status line.
CString LoadSummaryText(int total, int failed);
// The status log's line of one unit's result (the row's result text).
CString LoadResultLogLine(const CSDevice& unit, const CString& result);

struct UnitLoadRow {
    int Tick = 0;  // > 0: ticked
    int State = UNIT_IDLE;
    CString Result;
};

struct ModelFirmwareSlot {
    CString File;     // the chosen file's path, or the download address shown
    CString Version;  // "v." + the firmware version
    CString Release;  // the release text of the firmware's header
};

// What the user is shown of a slot's firmware before a load: the file, the
// version and the release, one to a line; empty while the slot has no file.
CString SlotFirmwareSummary(const ModelFirmwareSlot& slot);

// The window side of the run (the dialog).
class CFirmwareLoadView {
public:
    virtual ~CFirmwareLoadView() = default;
    // Template controls; missing ids are ignored.
    virtual void EnableItem(int id, bool enable) = 0;
    virtual void ShowItem(int id, bool show) = 0;
    virtual void SetItemText(int id, const CString& text) = 0;
    // The text shown while the pointer rests on the control.
    virtual void SetItemToolTip(int id, const CString& text) = 0;
    virtual void SetBarPos(int percent) = 0;
    // The encoder and decoder lists.
    virtual void DeleteAllRows(int list) = 0;
    virtual void AddRow(int list, const std::vector<CString>& cells) = 0;
    virtual void SetRowText(int list, int row, int column, const CString& text) = 0;
    // Sets the row's check box; the list then reports the change back
    // through CFirmwareLoadRun::SetChecked, as a user's click does.
    virtual void SetRowChecked(int list, int row, bool ticked) = 0;
    virtual void EnsureRowVisible(int list, int row, bool select) = 0;
    virtual void RedrawList(int list) = 0;
    // The file-open dialog of a "..." button: the chosen path, empty when cancelled.
    virtual CString ChooseFirmwareFile(const CString& title) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
};

// What the run asks of the scan session, by the parts that do the work: all
// set (the frame runs the dialog) or all null (most operations do nothing).
// Not owned; the session outlives the dialog.
struct CMultiLoadingRoles {
    // The scan's encoder and decoder lists, in list order (read, never changed).
    const CScanContext* pScan = nullptr;
    // The firmware table: the slots' records, loaded from a file or downloaded.
    CFirmwareTableOwner* pFirmware = nullptr;
    // The selection, cleared while the units load.
    CDeviceSelectionOwner* pSelection = nullptr;
    // The status log, which keeps every unit's result.
    CLogLines* pLog = nullptr;
    // The units' own loads.
    CFirmwareUnitLoader* pLoader = nullptr;
};

class CFirmwareLoadRun : public CMultiLoadingTarget {
public:
    explicit CFirmwareLoadRun(CFirmwareLoadView& view);
    CFirmwareLoadRun(const CFirmwareLoadRun&) = delete;
    CFirmwareLoadRun& operator=(const CFirmwareLoadRun&) = delete;

    CMultiLoadingRoles m_roles;  // set by the creator; most operations do nothing without them
    CString m_strStatus;
    CString m_strDeviceIp;
    int m_nProgress = 0;
    int m_nUnitResult = UNIT_RESULT_FAILED;
    bool m_bUpdating = false;  // while the run itself changes check states
    std::vector<UnitLoadRow> m_rows[2];  // per list, one per unit of the scan's list
    ModelFirmwareSlot m_slots[MODEL_SLOT_COUNT];
    int m_nCurrent[2] = {0, 0};  // row being loaded per list; -1 none

    // CMultiLoadingTarget
    void SetProgress(int percent) override;
    void SetStatusText(const CString& text) override;
    void SetUnitResult(int result) override { m_nUnitResult = result; }
    int GetUnitResult() const override { return m_nUnitResult; }
    void SetDeviceIp(const CString& address) override;
    void ShowResultImage() override;
    void OnUnitLoadingFinished() override;

    // The dialog opened: pictures hidden, buttons, bar and texts; with the
    // roles the slots from the firmware table and one ticked row per unit.
    void InitDialog();
    // A row's (or, for a negative row, every row's) check box changed.
    void SetChecked(int list, int row, int tick);
    COLORREF GetRowTextColor(int list, int row) const;
    COLORREF GetRowBackColor(int list, int row) const;
    // Double click: the row's result into the status lines.
    void LogResult(int list, int row);
    // "Start Load", "Cancel Remaining", "..." and "W" of a slot.
    void OnStartLoad();
    void OnCancelRemaining();
    void OnChooseSlotFile(int slot);
    void OnDownloadSlotDescriptor(int slot);
    // The end of a run (WM_STEP_DONE): result picture and buttons.
    void OnLoadingFinished();

    // From the first unit's start until the last unit has finished.
    bool IsRunning() const { return m_bRunning; }
    // The dialog goes away during a run: the unit being loaded stops and
    // forgets this target, its row fails, nothing further starts.
    void Detach();

    int UnitCount(int list) const;
    CSDevice* Unit(int list, int row) const;
    // The slots whose groups have a ticked unit in `list` (bit per slot).
    unsigned SlotsInUse(int list) const;

private:
    const std::vector<CSDevice*>* Units(int list) const;
    bool IsValidRow(int list, int row) const;
    int NextTicked(int list, int after) const;
    void EnableSlotControls(int list, unsigned inUse);
    void ShowSlotTexts();
    // The slot shows `file` and the version and release of the record.
    void TakeSlotRecord(int slot, const FirmwareRecord& record, const CString& file);
    void FillList(int list);
    void SetPictures(int visibleId);
    void BeginUnit(int list, int row);
    void RecordUnitResult(int list, int row);

    CFirmwareLoadView& m_view;
    bool m_bRunning = false;
};
