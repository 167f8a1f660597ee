// "NX5700/NX470/NX370 Switcher Configuration Tool" (dialog 1725): the tool
// in which an installer plans a new AV-over-IP switcher (inputs, outputs,
// video walls with their IDs, addresses and placeholder MACs), keeps the plan
// in an advanced switcher configuration file (.asc) and has it applied to the
// real units one at a time over USB.
//
// Every planned unit is a whole CSDevice owned by the tool: the lists show
// its as-read values, its working copy (New...) is what the file carries and
// what is written to the unit; the tool always sets both to the same value.
//
// The code is split by concern: the dialog, its lists and marks
// (dialogconfigwizard.cpp), the planning rules (configwizard_plan.cpp), the
// file import and save (configwizard_file.cpp) and the procedure with the
// device callbacks (configwizard_procedure.cpp).
#pragma once

#include <array>
#include <memory>

#include "comm/configchecktargets.h"
#include "device/configplansource.h"
#include "dialogs/configprocedure.h"
#include "dialogs/plannedunit.h"
#include "dialogs/postedstepqueue.h"
#include "dialogs/configtoolhosts.h"
#include "platform/qt/cdialog.h"
#include "platform/types.h"

class CSDevice;
class CCheckEditListCtrl;
class CPictureCtrl;
class QResizeEvent;
struct VideoWallInfo;
struct StepPromptRequest;

constexpr UINT IDD_CONFIG_WIZARD = 1725;
constexpr int IDC_CW_CANCEL = 1618;  // "Cancel": closes the tool while no procedure runs

// Rows of each of the tool's tables.
constexpr int WIZARD_TABLE_SIZE = 256;

// Row states of the input and output tables; walls use 0 (in order) and 3.
constexpr int WIZARD_ROW_NONE = CONFIG_ROW_NONE;
constexpr int WIZARD_ROW_IN_WORK = CONFIG_ROW_IN_WORK;
constexpr int WIZARD_ROW_DONE = CONFIG_ROW_DONE;
constexpr int WIZARD_ROW_FAILED = CONFIG_ROW_FAILED;

// The three tables of the check marks and row states.
enum WizardTable { WIZARD_INPUTS = 0, WIZARD_OUTPUTS = 1, WIZARD_WALLS = 2 };

// What the unit in work of the procedure is to receive.
using WizardPlannedUnit = PlannedUnitValues;

class CDialogConfigWizard : public platform::qt::CDialog, public CConfigToolTarget, public CConfigPlanSource {
public:
    explicit CDialogConfigWizard(QWidget* parent = nullptr);
    ~CDialogConfigWizard() override;

    // ---- planning fields (boxes of the dialog) ----
    CString m_strSwitchName;                            // edit 2978
    int m_nFamily = 1;                                  // 1 ZV-NX470/NX370, 2 ZV-NX5700 (combo 2979 selection + 1)
    int m_nInputs = 2;                                  // edit 2965
    int m_nOutputs = 2;                                 // edit 2966
    int m_nVideoWalls = 0;                              // edit 2967
    int m_nStartInputId = 1;                            // edit 2970 (read-only)
    int m_nStartOutputId = 1;                           // edit 2972 (read-only)
    CString m_strStartInputIp = u"192.168.1.51";        // edit 2969
    CString m_strStartOutputIp = u"192.168.1.151";      // edit 2971
    CString m_strStartInputVideoIp = u"192.168.1.52";   // hidden edit 2973
    CString m_strStartOutputVideoIp = u"192.168.1.152"; // hidden edit 2974

    // ---- the plan ----
    std::unique_ptr<CSDevice> m_pSwitcher;  // the switcher read from or written to the file
    std::array<std::unique_ptr<CSDevice>, WIZARD_TABLE_SIZE> m_arrInputs;
    std::array<std::unique_ptr<CSDevice>, WIZARD_TABLE_SIZE> m_arrOutputs;
    std::array<std::unique_ptr<VideoWallInfo>, WIZARD_TABLE_SIZE> m_arrVideoWalls;
    int m_nChecked[3][WIZARD_TABLE_SIZE] = {};    // above 0: the row takes part in the procedure
    int m_nRowState[3][WIZARD_TABLE_SIZE] = {};   // WIZARD_ROW_*
    CString m_strRowResult[2][WIZARD_TABLE_SIZE]; // inputs, outputs: the status text at the row's end

    // ---- status and progress ----
    CString m_strSecondLine;  // line 1620 (left blank)
    CString m_strStatus;      // status line 1614
    int m_nProgress = 0;      // bar 1612, 0..100

    CConfigWizardRoles m_roles;  // set by the creator; without them the tool plans nothing

    // ---- files ----
    CString m_strQuestionnaireFile;  // hidden edit 2926
    CString m_strExistingFile;       // edit 2936 "Work with Existing File:" (the frame's last configuration file)

    // ---- procedure state ----
    int m_nProcedureMode = 0;        // 0 sequential ("Build via USB"), 1 one-to-one ("Build and Verify")
    int m_nAlwaysAskFirmware = 0;    // check box 3071
    int m_nUpdateAllEncoders = 0;    // "Apply for All" answers of the firmware prompts
    int m_nUpdateAllDecoders = 0;
    int m_nUnitResult = 0;           // 1 the running unit ended well, 0 it failed
    int m_nCurrentInput = 0;         // current encoder row (>= count: none)
    int m_nCurrentOutput = 0;        // current decoder row
    int m_nLastInput = -1;           // row most recently started, -1 none in this run
    int m_nLastOutput = -1;
    int m_nCurrentKind = 0;          // 1 the running unit is an encoder, 2 a decoder
    WizardPlannedUnit m_planned;     // planned values of the running unit

    // ---- controls (created in OnInitDialog) ----
    CCheckEditListCtrl* m_pLists[3] = {};  // 1490 inputs, 1491 outputs, 1492 walls
    CPictureCtrl* m_pPictures[3] = {};     // 1332 check mark, 1333 exclamation, 1334 hourglass
    bool m_bRefreshing = false;            // set while RefreshLists rebuilds the lists

    // Each file of the tool declares its own operations in its block below.

    // ---- dialog, lists, marks and progress ----
    // Creates the dialog modeless from template 1725 (the frame always runs it modally).
    using platform::qt::CDialog::Create;
    virtual BOOL Create(QWidget* parent);
    BOOL OnInitDialog() override;
    // Creates the three lists; -1 when one cannot be made.
    int OnCreate();
    // The planning fields to the boxes (FALSE) or back (TRUE); control
    // notifications are dropped while it runs. FALSE when a number box holds
    // no number (after the "Enter an integer." prompt).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void DoDataExchange(bool saveAndValidate, bool& ok);
    // Each list under its label, as wide as the label.
    void LayoutControls();
    void OnSelectFamily();
    void OnLoadFromFile() {}
    void OnSaveToFile() {}
    // Rebuilds the three lists from the tables (address marks first).
    void RefreshLists();
    // Need flags 0x10 / 0x20 of every planned unit: prohibited, taken or
    // (video) outside the main address's subnet.
    void MarkAddressErrors();
    // The lists' callbacks.
    void SetInputChecked(int row, int checked);
    void SetOutputChecked(int row, int checked);
    void SetVideoWallChecked(int row, int checked);
    COLORREF GetInputTextColor(int row, int column) const;
    COLORREF GetOutputTextColor(int row, int column) const;
    COLORREF GetVideoWallTextColor(int row, int column) const;
    COLORREF GetInputCellColor(int row, int column) const;
    COLORREF GetOutputCellColor(int row, int column) const;
    COLORREF GetVideoWallCellColor(int row, int column) const;
    bool OnInputCellEdited(int row, int column, const CString& text);
    bool OnOutputCellEdited(int row, int column, const CString& text);
    bool OnVideoWallCellEdited(int row, int column, const CString& text);
    void ShowInputRowInfo(int row);
    void ShowOutputRowInfo(int row);
    void ShowVideoWallRowInfo(int row);
    // Keeps `text` and shows "Device IP Address : " + it in line 1620 (empty: an empty line).
    void ShowDeviceIpLine(const CString& text);
    // Shows result picture 1332, 1333 or 1334 and hides the others (0: all hidden).
    void ShowResultPictures(int id);
    // Keeps the value and moves the bar 1612 to it when the bar exists.
    void SetProgress(int value);
    // The end of a run (message 1616): the result picture and the idle buttons.
    LRESULT OnStepFinished(WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class ListOwner;
    std::unique_ptr<ListOwner> m_pListOwner;
    bool m_bExchanging = false;  // set while UpdateData runs: notifications are dropped
    // Adds `handler` to the message map; it does not run during a value exchange.
    void MapNotify(int id, UINT code, void (CDialogConfigWizard::*handler)());
    void PrefillTables();
    void RefreshUnitList(WizardTable table);
    void StoreCheck(WizardTable table, int row, int checked);
    COLORREF UnitCellColor(WizardTable table, int row, int column) const;
    bool EditUnitCell(WizardTable table, int row, int column, const CString& text);
    void AfterCellEdit(WizardTable table, int row, int column, const CString& stored, const CString& typed);
    void ShowRowInfo(WizardTable table, int row);

public:
    // ---- planning rules ----
    // The boxes' handlers: each reads the boxes and, when its own field
    // changed, applies its rule below to the new value.
    void OnChangeName();
    void OnChangeInputCount();
    void OnChangeOutputCount();
    void OnChangeVideoWallCount();
    void OnChangeStartInputId();
    void OnChangeStartOutputId();
    void OnStartInputIpDone();
    void OnStartOutputIpDone();
    void OnInputVideoIpDone();
    void OnOutputVideoIpDone();
    // The rules on the fields, without the boxes. A rule that refuses shows
    // its message, keeps the field as it was, writes the fields back into the
    // boxes and returns false; one that takes the value updates the plan,
    // empties both file paths (not the name rule) and rebuilds the lists.
    void ApplySwitcherName(const CString& name);
    bool ApplyUnitCount(WizardTable table, int count);  // WIZARD_INPUTS or WIZARD_OUTPUTS
    bool ApplyVideoWallCount(int count);
    void ApplyStartId(WizardTable table, int id);
    bool ApplyStartIp(WizardTable table, const CString& ip);
    bool ApplyStartVideoIp(WizardTable table, const CString& ip);
    // Row `row` of the input or output table planned afresh: created when
    // missing, the owner, ID and system ID `id`, both copies of the two
    // addresses (as given) and of the name "Input %d" / "Output %d", check
    // mark 1, row state 0. The switch MAC is left as it is.
    CSDevice& PlanUnitRow(WizardTable table, int row, int id, const CString& mainIp, const CString& videoIp);
    // "3a:c4:17:FF:FF:%02X" (inputs) or "3a:c4:17:FF:FE:%02X" (outputs) of
    // the row's number (row + 1; the 256th row wraps to 00).
    static CString PlaceholderSwitchMac(WizardTable table, int row);
    // A.B.C.(D + offset) of the start A.B.C.D as "%03d.%03d.%03d.%03d"
    // (numbers that cannot be read count 0); no bound and no skip.
    static CString PlanIpAddress(const CString& start, int offset);
    // Every existing row below its table's count takes its placeholder MAC.
    void SetPlaceholderMacs();
    // Wall row `w` planned afresh two decoders wide and one high at first
    // decoder `nextDecoder`, which moves past it; row state 3 when the wall
    // needs decoders beyond the output count; check mark 1.
    void PlanWallRow(int w, int& nextDecoder);

    // ---- configuration file import and save ----
    // "Import System" (2964): an .asc file chosen anywhere replaces the plan;
    // the existing-file path takes its name once the file was taken.
    void OnImportSystem();
    // "Save Changes" (2963): the plan under a name chosen in the switchers
    // folder; a new name gives the rows their placeholder MACs afterwards.
    void OnSaveChanges();
    // Replaces the plan with the file at `path` (`name` in the messages; the
    // path's last part when empty): true when taken. A file that cannot be opened, is no JSON, has no
    // "Devices", holds more rows than the tables or a unit whose address is
    // invalid, prohibited or taken, is reported and leaves the plan as it
    // was. Without an owner only the lists are rebuilt.
    bool ReadConfigFile(const CString& path, const CString& name = CString());
    // Writes the plan as `fileName` (made one safe file name) into the
    // switchers folder, after replacing the switcher record with one made
    // from the plan; false, with a message, when it cannot be written.
    bool WriteConfigFile(const CString& fileName);
    // The name Start saves the plan under: the existing-file path, or the
    // switcher name made a safe file name with ".asc".
    CString PlanFileName() const;

    // ---- procedure and device callbacks ----
    // Button 1617 "Start": saves the plan and applies it to the ticked rows
    // one unit at a time over USB, all encoders and then all decoders
    // (sequential mode) or an encoder and a decoder in turn (one-to-one mode).
    // Every move of the run after Start (a unit's end, the next unit's start,
    // the summary) runs from a message posted to the dialog, so however many
    // units are skipped or fail the next one never starts inside the caller
    // of the last.
    void OnStart();
    void OnCancelButton();     // 1618: closes the tool (cancel result)
    void OnCancelRemaining();  // 1622: the rows not yet started are unticked
    void OnExitAndRescan();    // 1613
    void OnOneToOneClicked();  // 1080: the box's state into the procedure mode
    void OnAlwaysAskFirmwareClicked();  // 3071
    // Escape and the close box leave the tool with the cancel result, before
    // a run and after it; while a run goes on they ask first, and a Yes ends
    // the run (the unit in work fails as terminated by the user, the plan
    // file is written again) before the tool closes. Enter never closes it.
    bool PreTranslateKeyDown(UINT vkey) override;
    void OnCancel() override;
    // True from Start until the run's summary.
    bool IsProcedureRunning() const { return m_nRunning > 0; }

    // What the unit's device steps call (CConfigToolTarget). For the tool the
    // running flag is the unit result flag (an unanswered check sets it to 0).
    void SetRunningFlag(int running) override;
    void SetStatusText(const CString& text) override;
    void UpdateProgress(int step) override;
    // The unit in work ends as failed with "Terminated by user".
    void OnProcedureTerminated(const CString& reason) override;
    // The ticked rows after the unit in work are unticked.
    void ClearPendingUnits() override;
    // The unit in work has ended: it is recorded and the next one started
    // (from a posted message; a second call before that runs counts once, a
    // call outside a run is ignored).
    void RunProcedureStep() override;
    int GetFamily() const override { return m_nFamily; }
    int GetInputCount() const override { return RowCount(WIZARD_INPUTS); }
    int GetOutputCount() const override { return RowCount(WIZARD_OUTPUTS); }
    // The current encoder or decoder when it is a row of its table, else -1.
    int GetProcedureInputRow() const override { return IsUnitRow(WIZARD_INPUTS, m_nCurrentInput) ? m_nCurrentInput : -1; }
    int GetProcedureOutputRow() const override
    {
        return IsUnitRow(WIZARD_OUTPUTS, m_nCurrentOutput) ? m_nCurrentOutput : -1;
    }
    void SetUnitResult(int result) override;
    int GetAlwaysAskFirmware() const override { return m_nAlwaysAskFirmware; }
    int GetProcedureMode() const override { return m_nProcedureMode; }
    // The 1-based position (encoders first, decoders after the input count)
    // of a unit started earlier in this run whose reported MAC is `mac`;
    // placeholder MACs never match; 0 when none.
    int FindUnitWithMac(const CString& mac) override { return FindEarlierUnit(mac); }
    int FindEarlierUnit(const CString& mac) const;
    // The planned values of the unit in work into `unit`'s record (both
    // copies), with its gateways, port modes, switch MAC and, for a decoder,
    // its video wall; nothing for none.
    void ApplyPlannedSettings(CSDevice* unit) const override;
    // The "Apply for All" answers of the firmware prompts, per kind.
    int GetUpdateAllFirmware(bool decoders) const override
    {
        return decoders ? m_nUpdateAllDecoders : m_nUpdateAllEncoders;
    }
    void SetUpdateAllFirmware(bool decoders, int answer) override
    {
        (decoders ? m_nUpdateAllDecoders : m_nUpdateAllEncoders) = answer;
    }
    int GetLastInputRow() const override { return m_nLastInput; }
    int GetLastOutputRow() const override { return m_nLastOutput; }
    int GetCurrentEncoder() const override { return m_nCurrentInput; }
    int GetCurrentDecoder() const override { return m_nCurrentOutput; }
    // The as-read main IP of decoder row `row` (from 0); empty for none.
    CString GetDecoderRowAddress(int row) const override;
    // A configuration time-out: the tool holds no unit record to drop; its
    // rows in work stay.
    void ForgetCurrentUnit() override {}
    // Runs a step prompt (the frame's); tests answer it.
    virtual int AskStep(const StepPromptRequest& request);
    // The "IP Address Error" box of a Start refused for marked addresses.
    virtual void ShowAddressErrorBox();

    int m_nRunning = 0;  // above 0 from Start to the summary

private:
    int RowCount(WizardTable table) const;
    bool IsUnitRow(WizardTable table, int row) const;
    // The first ticked row of the table from `from` on; the row count when none.
    int NextCheckedRow(WizardTable table, int from) const;
    void StartUnit(WizardTable table);
    void ConnectUnit(CSDevice& unit, WizardTable table);
    void EndUnitByAnswer(int answer);
    void FinishUnit();
    void RecordEndedUnit(WizardTable table, int row);
    void ChooseNextUnit(WizardTable ended);
    void MarkChosen(WizardTable table, int row);
    void FinishProcedure();
    // The run ends here, without a next unit or a summary.
    void StopProcedure();
    void ShowRunningLook();
    void LogProcedure(const CString& text);
    std::unique_ptr<CPostedStepQueue> m_pSteps;
    bool m_bUnitEndQueued = false;  // the end of the unit in work waits in the queue
    bool m_bRunningLook = false;    // the buttons show a run

};
