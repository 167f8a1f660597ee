// "4K Switch Configuration File Editor" (dialog 1737): the plan of one
// AV-over-IP switch (an NX470/NX370 or an NX5700 switch) in three tables
// (inputs, outputs, video walls), compared with what the units hold, read
// from and written to its advanced switcher configuration file (.asc), and
// applied to the real units one by one.
//
// Each input and output row is a whole CSDevice owned by the editor: the
// planned values are the New... members (NewDeviceName, NewMainIPAddress,
// ...), the as-read copies the plain members. Change marks of a row are in
// its CSDevice's ConfigChangeMarks (EDITOR_MARK_* bits).
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "comm/configchecktargets.h"
#include "device/configplansource.h"
#include "dialogs/configprocedure.h"
#include "dialogs/plannedunit.h"
#include "dialogs/postedstepqueue.h"
#include "dialogs/configtoolhosts.h"
#include "platform/qt/cdialog.h"
#include "platform/types.h"

class CDeviceSessionRoles;
class CSDevice;
class CCheckEditListCtrl;
class CPictureCtrl;
class CCheckEditListOwner;
class QResizeEvent;
struct VideoWallInfo;
struct StepPromptRequest;

constexpr UINT IDD_CONFIG_EDITOR = 1737;

// Rows of each table.
constexpr int EDITOR_TABLE_SIZE = 256;

// Change marks of a row unit.
constexpr unsigned EDITOR_MARK_NOT_FOUND = 0x1;      // no unit at the row's as-read main IP: set over USB
constexpr unsigned EDITOR_MARK_TABLE_DIFFERS = 0x2;  // the unit's own switch table differs from the plan
constexpr unsigned EDITOR_MARK_SETTINGS = 0x4;       // one of the four below, or the wall membership
constexpr unsigned EDITOR_MARK_MAIN_IP = 0x10;
constexpr unsigned EDITOR_MARK_VIDEO_IP = 0x20;
constexpr unsigned EDITOR_MARK_SYSTEM_ID = 0x40;
constexpr unsigned EDITOR_MARK_NAME = 0x80;
constexpr unsigned EDITOR_MARK_CONFIGURED = 0x100;   // configured by the procedure since the dialog opened

// Row states of the input and output tables; walls use 0 (fits) and 3.
constexpr int EDITOR_ROW_NONE = CONFIG_ROW_NONE;
constexpr int EDITOR_ROW_IN_WORK = CONFIG_ROW_IN_WORK;
constexpr int EDITOR_ROW_DONE = CONFIG_ROW_DONE;
constexpr int EDITOR_ROW_FAILED = CONFIG_ROW_FAILED;

// The three tables of the selection marks, row states and row results.
enum EditorTable { EDITOR_INPUTS = 0, EDITOR_OUTPUTS = 1, EDITOR_WALLS = 2 };

// ---- unit add and replace, identity checks ----
// The address two above `ip` in its last number (modulo 256), as
// "%03d.%03d.%03d.%03d"; numbers that cannot be read count as 0.
CString NextIpByTwo(const CString& ip);
// GatewayOfIp and IsPlaceholderMac: dialogs/plannedunit.h.
// Before an erase or an ID clear over the network: the unit the scan found
// at the row's as-read address when it is the row's unit (the same real MAC,
// and the same type code when both are known). Otherwise nullptr, with
// `refusal` telling why: nobody found there (`found` is false), or another
// unit, named beside the row's in the text.
struct EditorUnitIdentity {
    CSDevice* unit = nullptr;
    bool found = false;
    CString refusal;
};
EditorUnitIdentity IdentifyUnitAtRow(const std::vector<CUnit*>& scanned, const CSDevice& row);
// Name, type, model, MACs and addresses of `to`, both copies, from
// `from`'s as-read values.
void CopyEditorUnitIdentity(CSDevice& to, const CSDevice& from);

// What the "Add or Replace Enc/Dec in Switch File" dialog (1746) is given and
// what it answers.
struct EditorUnitChoice {
    int deviceId = 1;
    int kind = 0;  // 0 add input, 1 replace input, 2 add output, 3 replace output
    int family = 1;
    std::vector<CSDevice*> foundUnits;  // the units offered, not owned
    // Suggested on the way in, typed on the way out.
    CString name, mac, mainIp, mainMask, mainGateway, videoIp, videoMask, videoGateway;
    // The answer: 1 "Replace with Same Prop.", 2 a connected unit, 3 a virtual unit.
    int choice = 0;
    int modelChoice = 0;            // family 1: 0 the NX370 model, 1 the NX470 model
    CSDevice* foundUnit = nullptr;  // one of foundUnits; none: a new unit over USB
};

// What the unit in work of the configuration procedure is to receive.
using EditorPlannedUnit = PlannedUnitValues;

class CDialogConfigEditor : public platform::qt::CDialog, public CConfigEditorTarget, public CConfigPlanSource {
public:
    explicit CDialogConfigEditor(QWidget* parent = nullptr);
    ~CDialogConfigEditor() override;

    CConfigEditorRoles m_roles;  // every operation does nothing without them
    CString m_strSwitchName;         // edit 2978
    CString m_strSwitchType;         // edit 2980: "ZV-NX5700" for family 2, else "ZV-NX470/NX370"
    int m_nFamily = 1;               // 1 NX470/NX370 switch (the 4K kind), 2 NX5700 switch
    int m_nInputs = 2;               // N_in, edit 2965
    int m_nOutputs = 2;              // N_out, edit 2966
    int m_nVideoWalls = 0;           // N_vw, edit 2967
    int m_nInputId = 1;              // edit 2970
    int m_nOutputId = 1;             // edit 2972
    int m_nSwapInputId = 2;          // edit 2971 "with Input ID:"
    int m_nSwapOutputId = 2;         // edit 2973 "with Output ID:"
    CString m_strInputIpBase = u"192.168.1.51";
    CString m_strOutputIpBase = u"192.168.1.151";
    int m_nChanged = 0;              // shown as a "*" after the file name
    int m_nRunning = 0;              // above 0 while the procedure or a USB add/remove runs
    bool m_bRefreshing = false;      // set while RefreshLists rebuilds the lists

    std::unique_ptr<CSDevice> m_pSwitcher;  // the switch as read from or written to the file
    std::array<std::unique_ptr<CSDevice>, EDITOR_TABLE_SIZE> m_arrInputs;
    std::array<std::unique_ptr<CSDevice>, EDITOR_TABLE_SIZE> m_arrOutputs;
    std::array<std::unique_ptr<VideoWallInfo>, EDITOR_TABLE_SIZE> m_arrVideoWalls;
    int m_nSelected[3][EDITOR_TABLE_SIZE] = {};   // 1: the row takes part in the procedure
    int m_nRowState[3][EDITOR_TABLE_SIZE] = {};   // EDITOR_ROW_*; walls: 0 fits, 3 past the outputs or overlapping
    CString m_strRowResult[3][EDITOR_TABLE_SIZE];  // the unit's last result text

    CString m_strUnitResult;         // status line 1614
    int m_nProgress = 0;             // progress bar 1612
    CString m_strDeviceLine;         // line 1620
    int m_nLastUnitResult = 0;       // 1 when the unit in work was configured
    CString m_strFileName;           // edit 2936: the .asc file name without folder; a trailing "*" marks unsaved edits
    int m_nOneToOne = 0;             // check box 1080
    int m_nAskFirmware = 0;          // check box 3071
    int m_nLoadConfigOnly = 0;       // check box 3072
    int m_nCurrentInput = 0;         // the row the procedure or a USB operation works on
    int m_nCurrentOutput = 0;

    CPictureCtrl* m_pPicOk = nullptr;    // 1332
    CPictureCtrl* m_pPicFail = nullptr;  // 1333
    CPictureCtrl* m_pPicBusy = nullptr;  // 1334
    CCheckEditListCtrl* m_pInputList = nullptr;      // 1490
    CCheckEditListCtrl* m_pOutputList = nullptr;     // 1491
    CCheckEditListCtrl* m_pVideoWallList = nullptr;  // 1492

    // Reads the file at `path` into the tables: true when the whole file was
    // taken over; the family follows its switch (type code 43 gives 1, 44
    // gives 2). A refused file (cannot be opened, not JSON, no devices, a
    // prohibited or duplicated address, more than the tables hold) shows its
    // message and leaves the plan as it was. `quiet` leaves the lists and the
    // controls alone.
    bool ReadConfigFile(const CString& path, bool quiet = true);

    // Services the tables give the unit commands and the procedure.
    void RefreshLists();
    void UpdateChangeMarks();
    void ClearConfiguredMarks();
    void SetProgress(int percent);
    void SetStatusText(const CString& text);
    void OnProcedureTerminated(const CString& reason);
    void ClearPendingUnits();
    // True while the configuration procedure runs.
    bool IsProcedureRunning() const;
    // ---- tables, lists and files ----
    BOOL OnInitDialog() override;
    // Members to the controls and back (the dialog's data exchange).
    void FillControls();
    bool ReadControls();
    // Places each list under its label.
    void LayoutControls();
    // The bar's position for step `step` (0..8) of the unit in work.
    void UpdateProgress(int step) override;
    // End of a procedure: result picture, buttons, focus on "Exit and Re-Scan".
    void OnStepFinished(int, int);
    void OnChangeInputId();
    void OnChangeOutputId();
    void OnChangeSwapInputId();
    void OnChangeSwapOutputId();
    void OnChangeVideoWallCount();
    // The lists' callbacks.
    void SetInputChecked(int row, int checked);
    void SetOutputChecked(int row, int checked);
    void SetVideoWallChecked(int row, int checked);
    bool IsInputChecked(int row) const;
    bool IsOutputChecked(int row) const;
    bool IsVideoWallChecked(int row) const;
    void SetInputConnectionMark(int row, int linkKind);
    void SetOutputConnectionMark(int row, int linkKind);
    bool OnInputCellEdited(int row, int column, const CString& text);
    bool OnOutputCellEdited(int row, int column, const CString& text);
    bool OnVideoWallCellEdited(int row, int column, const CString& text);
    COLORREF GetInputTextColor(int row, int column) const;
    COLORREF GetOutputTextColor(int row, int column) const;
    COLORREF GetVideoWallTextColor(int row, int column) const;
    COLORREF GetInputCellColor(int row, int column) const;
    COLORREF GetOutputCellColor(int row, int column) const;
    COLORREF GetVideoWallCellColor(int row, int column) const;
    void ShowInputRowInfo(int row);
    void ShowOutputRowInfo(int row);
    void ShowVideoWallRowInfo(int row);
    void ShowDeviceAddress(const CString& text);
    void ShowResultPicture();
    // Writes the plan as `fileName` (a trailing "*" dropped) into the
    // switchers folder; false, with a message, when it cannot be written.
    bool WriteConfigFile(const CString& fileName);
    void OnLoadFile();
    void OnSaveFile();
    void OnSaveFileAs();
    // The "Status" word of a row's change marks.
    static CString StatusWord(unsigned marks);
    // Column "C" of a row unit (link kind, not-found mark).
    static CString ConnectionText(const CSDevice& unit);
    // The "*" behind the file name follows the changed flag.
    void UpdateFileNameMarker();
    int m_nTerminatedSide = 0;  // one-to-one: 1 the input, 2 the output of the pair failed

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class ListOwner;
    void StoreCheck(EditorTable table, int row, int checked);
    bool EditUnitCell(bool output, int row, int column, const CString& text);
    void OnChangeIdPair(int& edited, int& partner, int limit);
    bool EditAddressCell(bool output, int row, int column, const CString& text);
    bool EditNameCell(CSDevice& unit, const CString& text);
    void AfterCellEdit(CCheckEditListCtrl* list, int row, int column, const CString& stored, const CString& typed);
    COLORREF RowCellColor(EditorTable table, int row, int column) const;
    void RefreshUnitList(CCheckEditListCtrl* list, EditorTable table, int count);
    void SetConnectionMark(EditorTable table, int row, int linkKind);
    void ShowRowInfo(EditorTable table, int row);
    void PlaceList(int labelId, CCheckEditListCtrl* list, double heightFactor);
    void RecomputeWallStates();
    void ResetWall(int w, int& runningNumber);
    std::unique_ptr<CCheckEditListOwner> m_pListOwner;
    bool m_bFilling = false;  // set while FillControls writes the edits

public:

    // ---- unit add and replace, identity checks ----
    // Buttons "Add" (1619, 1621) and "Replace" (1625, 1626) of the input and
    // output groups. They do nothing without a frame or while a procedure or a
    // unit's USB session runs.
    void OnAddInput();
    void OnAddOutput();
    void OnReplaceInput();
    void OnReplaceOutput();
    // The second half of Replace: the chosen unit goes into the row.
    void ConnectNewInputUnit();
    void ConnectNewOutputUnit();
    // The end of a USB add session (found 0: the user gave it up).
    void OnUnitConnectedForAdd(int typeCode, int found) override;
    // 1 when `ip` is prohibited or used by a row (its message was shown), else 0.
    int CheckIpAddress(const CString& ip);
    // 0 when the unit reporting `mac` on USB is the one expected, else the
    // 1-based row (inputs, then outputs) that owns the MAC, or 1 when another
    // real MAC was expected.
    int FindUnitWithMac(const CString& mac) override;
    // 0, or the row (inputs, then outputs, from 1) before the current unit of
    // the procedure whose as-read MAC is `mac`; placeholder MACs are skipped.
    int FindDuplicateMac(const CString& mac) const;
    // Copies the planned settings into the connected unit; nothing for none.
    void ApplyPlannedSettings(CSDevice* unit) const override;
    // The commands of the unit operations are ignored (no frame, or running).
    bool IsUnitCommandRefused() const;
    // The four ID edits (2970..2973) into their members, where the controls exist.
    void ReadIdEdits();
    // Runs dialog 1746 with `choice`; true on OK, with the answer in `choice`;
    // on Cancel `choice` is left as it was.
    virtual bool AskUnitChoice(EditorUnitChoice& choice);
    // The frame the unit operations work with: the owning frame.
    virtual CDeviceSessionRoles* UnitFrame() const;
    // A new record for a unit's USB session; none when it cannot be made.
    virtual std::unique_ptr<CSDevice> NewSessionRecord();

    // The BN_CLICKED handlers of 1619, 1621, 1625 and 1626.
    void RegisterUnitCommandHandlers();

    // The pending operation, kept from a command to the end of its USB session.
    int m_nPendingOperation = 0;  // 1 remove, 2 replace, 3 add
    int m_nPendingSide = -1;      // EDITOR_INPUTS or EDITOR_OUTPUTS while an add or replace waits on USB
    int m_nReplaceChoice = 0;     // EditorUnitChoice::choice
    int m_nModelChoice = 0;
    CSDevice* m_pFoundUnit = nullptr;   // the found unit chosen, not owned
    CSDevice* m_pTargetUnit = nullptr;  // the record that goes into the row
    std::unique_ptr<CSDevice> m_pNewUnit;       // Add's target until it takes its row
    std::unique_ptr<CSDevice> m_pAddSession;    // the unit of a USB add session
    std::unique_ptr<CSDevice> m_pRemoveSession; // the unit of a USB remove session
    int m_nPromptInputRow = -1;   // the row the session prompts name
    int m_nPromptOutputRow = -1;
    CString m_strExpectedMac;     // the MAC the session must find; empty for an add
    CString m_strNewInputAddress; // the main IP checked for duplicates
    CString m_strNewOutputAddress;
    EditorUnitChoice m_typed;     // the settings typed in dialog 1746
    int m_nLastStartedInput = -1; // the rows the procedure started last
    int m_nLastStartedOutput = -1;
    EditorPlannedUnit m_planned;

    // ---- configuration procedure, remove and swap ----
    // Button 1617 "Save file and Update Switch": saves the plan, then applies
    // it to every selected input row and then every selected output row, one
    // unit at a time. Each step of the run (a unit's start, its end, the end
    // of the run) is queued and runs from a message posted to the dialog, so
    // a prompt's answer or a unit session's end never nests the next unit.
    void OnStart();
    // The current unit is over (its session, a prompt's Skip or Cancel).
    void RunProcedureStep() override;
    // A conflicting unit's system ID was cleared over USB: the unit in work
    // goes on with its own prompt and session.
    int PromptReconnectUnit(int typeCode) override;
    void OnExitAndRescan();
    void OnCancelButton();
    void OnCancelRemaining();
    void OnOneToOne();
    void OnAlwaysAskFirmwareUpdate();
    void OnLoadSystemConfigOnly();
    bool PreTranslateKeyDown(UINT vkey) override;
    // Remove and Swap of "Edit Inputs (ENC)" and "Edit Outputs (DEC)".
    void OnRemoveInput();
    void OnRemoveOutput();
    void OnSwapInputs();
    void OnSwapOutputs();
    // End of a USB removal session (found false: the user gave up).
    void OnUnitRemoved(int typeCode, int result) override;

    // CConfigEditorTarget, as the unit sessions read the procedure.
    void SetRunningFlag(int running) override { m_nRunning = running; }
    int GetFamily() const override { return m_nFamily; }
    // A row being appended over USB counts already, so the prompts name it.
    int GetInputCount() const override
    {
        return m_nInputs + (m_nPendingSide == EDITOR_INPUTS && m_nPromptInputRow == m_nInputs ? 1 : 0);
    }
    int GetOutputCount() const override
    {
        return m_nOutputs + (m_nPendingSide == EDITOR_OUTPUTS && m_nPromptOutputRow == m_nOutputs ? 1 : 0);
    }
    int GetProcedureInputRow() const override { return m_nPromptInputRow; }
    int GetProcedureOutputRow() const override { return m_nPromptOutputRow; }
    void SetUnitResult(int result) override { m_nLastUnitResult = result; }
    int GetCurrentInputRow() const override { return m_nPromptInputRow; }
    int GetCurrentOutputRow() const override { return m_nPromptOutputRow; }
    // The editor writes one unit at a time and runs no one-to-one switching
    // test: it is sequential, with no last or current rows of such a run
    // and no decoder address to ask.
    int GetProcedureMode() const override { return 0; }
    int GetLastInputRow() const override { return -1; }
    int GetLastOutputRow() const override { return -1; }
    int GetCurrentEncoder() const override { return -1; }
    int GetCurrentDecoder() const override { return -1; }
    CString GetDecoderRowAddress(int) const override { return {}; }

    int m_nCurrentUnitKind = 0;     // 1 an encoder in work, 2 a decoder
    int m_nApplyForAllEnc = 0;      // the firmware prompt's answers for all units of a kind
    int m_nApplyForAllDec = 0;
    // BN_CLICKED handlers of the buttons and check boxes above.
    void RegisterProcedureHandlers();
    // Stands in for the prompts of the procedure (the frame's step prompt).
    virtual int AskStep(const StepPromptRequest& request);


private:
    // The rows of a table, bounded by its 256 slots.
    int RowCount(bool output) const;
    void QueueProcedureStep(std::function<void()> step);
    void StartUnit(bool output, bool fromStart);
    void ContinueUnit(bool output);
    void FinishUnit(bool output);
    void FinishProcedure();
    // Ends the unit in work as failed after a prompt's Skip or Cancel.
    void EndUnitByAnswer(int answer);
    void LogProcedure(const CString& text);
    void RemoveRow(bool output);
    void SwapRows(bool output);
    void RemoveTableRow(bool output, int row);
    // A session record made from a row unit's as-read identity (both copies).
    std::unique_ptr<CSDevice> MakeSessionUnit(const CSDevice& from) const;
    std::unique_ptr<CPostedStepQueue> m_procedureSteps;  // made at the first step

public:
    // ---- device steps' links ----
    // What a unit's configuration steps read and write of the editor through
    // its configuration editor link.
    // The earlier-unit MAC search of the identity check is FindDuplicateMac.
    int FindEarlierUnitWithMac(const CString& mac) const override;
    // Check box 3071 " Always ask for a Firmware Update".
    int GetAlwaysAskFirmware() const override;
    // The firmware prompt's "Apply for All" answer for the encoders or decoders.
    int GetUpdateAllFirmware(bool decoders) const override;
    void SetUpdateAllFirmware(bool decoders, int answer) override;
    // A configuration time-out: no unit is in work any more.
    void ForgetCurrentUnit() override;
};
