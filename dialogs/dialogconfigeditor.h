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
#include <memory>

#include "platform/qt/cdialog.h"
#include "platform/types.h"

class CMainFrame;
class CSDevice;
class CCheckEditListCtrl;
class CPictureCtrl;
class CCheckEditListOwner;
class QResizeEvent;
struct VideoWallInfo;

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
constexpr int EDITOR_ROW_NONE = 0;
constexpr int EDITOR_ROW_IN_WORK = 1;
constexpr int EDITOR_ROW_DONE = 2;
constexpr int EDITOR_ROW_FAILED = 3;

// The three tables of the selection marks, row states and row results.
enum EditorTable { EDITOR_INPUTS = 0, EDITOR_OUTPUTS = 1, EDITOR_WALLS = 2 };

class CDialogConfigEditor : public platform::qt::CDialog {
public:
    explicit CDialogConfigEditor(QWidget* parent = nullptr);
    ~CDialogConfigEditor() override;

    CMainFrame* m_pFrame = nullptr;  // every operation does nothing without it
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
    // ---- tables, lists and files (dialogs/dialogconfigeditor.cpp) ----
    BOOL OnInitDialog() override;
    // Members to the controls and back (the dialog's data exchange).
    void FillControls();
    bool ReadControls();
    // Places each list under its label.
    void LayoutControls();
    // The bar's position for step `step` (0..8) of the unit in work.
    void UpdateProgress(int step);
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
    // Hooks of the other unit commands (their handlers of the buttons).
    void RegisterUnitCommandHandlers();
    void RegisterProcedureHandlers();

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
};
