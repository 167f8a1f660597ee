// "Multi-Device Firmware Loading" (dialog 1712), the modal dialog of command
// 547: the scanned encoders and decoders in two check lists, one firmware
// file per model group, and the load of the ticked units one after another.
//
// The dialog is the window of a CFirmwareLoadRun (scan/firmwareloadrun.h),
// which holds the logic and is the target the units report into; each unit's
// device object runs its own load (CDeviceFirmwareLoad::StartFirmwareLoading). The frame
// constructs the dialog, gives it the session's roles and runs it; IDOK ("Exit
// and Re-Scan", Enter) asks the frame for a new network scan.
//
// While a unit is loading the dialog cannot be closed by the keyboard or the
// window frame (the load would lose its target); "Cancel Remaining" shortens
// the run instead.
#pragma once

#include "dialogs/checklistctrl.h"
#include "platform/qt/cdialog.h"
#include "scan/firmwareloadrun.h"

constexpr UINT IDD_MULTI_LOADING = 1712;
constexpr int IDC_ENCODER_LIST = 1490;
constexpr int IDC_DECODER_LIST = 1491;
constexpr int IDC_ENCODER_LIST_LABEL = 2912;
constexpr int IDC_DECODER_LIST_LABEL = 2913;

class CDialogMultiLoading : public platform::qt::CDialog, private CFirmwareLoadView, private CCheckListOwner {
public:
    explicit CDialogMultiLoading(QWidget* parent = nullptr);
    ~CDialogMultiLoading() override;

    // The session's roles; set before the dialog is shown.
    void SetOwner(const CMultiLoadingRoles& roles) { m_run.m_roles = roles; }
    const CMultiLoadingRoles& GetOwner() const { return m_run.m_roles; }
    // The logic, and the target the units report into.
    CFirmwareLoadRun& Run() { return m_run; }
    // The encoder list (LOAD_LIST_ENCODERS) or the decoder list.
    CCheckListCtrl* GetList(int list) const { return m_lists[list == LOAD_LIST_DECODERS ? 1 : 0]; }
    // Which result picture shows (1332, 1333 or 1334), 0 when none does.
    int VisiblePicture() const;

    BOOL OnInitDialog() override;
    // "Exit and Re-Scan" (1613), Enter; "Cancel" (1618), Esc: ignored while a unit loads.
    void OnOK() override;
    void OnCancel() override;
    // Ending the dialog during a run detaches the unit being loaded.
    void EndDialog(int result) override;

protected:
    // The template has no default button: Enter is IDOK (unless a button has
    // the focus), Esc IDCANCEL.
    bool PreTranslateKeyDown(UINT vkey) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places each list under its label.
    void LayoutLists();
    static int ListIndex(int listId) { return listId == IDC_DECODER_LIST ? LOAD_LIST_DECODERS : LOAD_LIST_ENCODERS; }

    // CFirmwareLoadView
    void EnableItem(int id, bool enable) override;
    void ShowItem(int id, bool show) override;
    void SetItemText(int id, const CString& text) override;
    void SetItemToolTip(int id, const CString& text) override;
    void SetBarPos(int percent) override;
    void DeleteAllRows(int list) override;
    void AddRow(int list, const std::vector<CString>& cells) override;
    void SetRowText(int list, int row, int column, const CString& text) override;
    void SetRowChecked(int list, int row, bool ticked) override;
    void EnsureRowVisible(int list, int row, bool select) override;
    void RedrawList(int list) override;
    CString ChooseFirmwareFile(const CString& title) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    // CCheckListOwner
    void OnListItemChecked(int listId, int row, int ticked) override;
    COLORREF GetListRowTextColor(int listId, int row) override;
    COLORREF GetListRowBackColor(int listId, int row) override;
    void OnListRowDoubleClicked(int listId, int row) override;

    CFirmwareLoadRun m_run;
    CCheckListCtrl* m_lists[2];
};
