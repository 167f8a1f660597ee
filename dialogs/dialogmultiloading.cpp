/*
 * Serves as the window of the firmware load run held in m_run: button clicks, ticks and
 * WM_STEP_DONE go into the run, and the run drives the controls through the CFirmwareLoadView
 * methods. The lists exist from the constructor on, but the run is initialised in OnInitDialog, so
 * the roles must be set before the dialog is shown. List events arrive with a control id, which
 * ListIndex turns into the list index the run works with. EndDialog and the destructor both detach
 * the run.
 */
#include "dialogs/dialogmultiloading.h"

#include <QApplication>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

#include "dialogs/scanprogressdlg.h"
#include "platform/messages.h"
#include "platform/qt/cfiledialog.h"
#include "platform/qt/qtconvert.h"

namespace {

struct ListColumn {
    const char16_t* heading;
    int width;
};
// The order fixes the column numbers: cell c of AddRow and column c of SetRowText land under
// Columns[c].
const ListColumn Columns[LOAD_LIST_COLUMNS] = {
    {u"", 30}, {u"ID", 38}, {u"Device IP", 120}, {u"Device Name", 148}, {u"Main FW", 72}, {u"Type", 52},
};

constexpr int LIST_BAR_GAP = 6;  // pixels

}  // namespace

CDialogMultiLoading::CDialogMultiLoading(QWidget* parent) : CDialog(IDD_MULTI_LOADING, parent), m_run(*this)
{
    // Made before the template's controls, so that those lie above the lists.
    const int ids[2] = {IDC_ENCODER_LIST, IDC_DECODER_LIST};
    for (int i = 0; i < 2; ++i) {
        m_lists[i] = new CCheckListCtrl(ids[i], this);
        m_lists[i]->SetOwner(this);
        for (int c = 0; c < LOAD_LIST_COLUMNS; ++c)
            m_lists[i]->InsertColumn(c, Columns[c].heading, Columns[c].width);
        m_lists[i]->SetupHeader();
    }
    AddNotifyHandler(IDC_MULTI_START, BN_CLICKED, [this] { m_run.OnStartLoad(); });
    AddNotifyHandler(IDC_MULTI_CANCEL_REMAINING, BN_CLICKED, [this] { m_run.OnCancelRemaining(); });
    AddNotifyHandler(IDC_MULTI_CANCEL, BN_CLICKED, [this] { OnCancel(); });
    AddNotifyHandler(IDC_MULTI_EXIT_RESCAN, BN_CLICKED, [this] { OnOK(); });
    for (int s = 0; s < MODEL_SLOT_COUNT; ++s) {
        // The slot number s is captured by value, so each button keeps its own after the loop has
        // moved on.
        AddNotifyHandler(ModelSlotTable[s].chooseId, BN_CLICKED, [this, s] { m_run.OnChooseSlotFile(s); });
        AddNotifyHandler(ModelSlotTable[s].downloadId, BN_CLICKED, [this, s] { m_run.OnDownloadSlotDescriptor(s); });
    }
    AddMessageHandler(platform::WM_STEP_DONE, [this](WPARAM, LPARAM) { m_run.OnLoadingFinished(); });
}

CDialogMultiLoading::~CDialogMultiLoading()
{
    // Covers a dialog destroyed without EndDialog. As a member, m_run is still alive while this
    // body runs.
    m_run.Detach();
}

BOOL CDialogMultiLoading::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadResultPictures(*this);
    LayoutLists();
    m_run.InitDialog();
    return TRUE;
}

void CDialogMultiLoading::OnOK()
{
    if (!m_run.IsRunning())
        CDialog::OnOK();
}

void CDialogMultiLoading::OnCancel()
{
    if (!m_run.IsRunning())
        CDialog::OnCancel();
}

// Returning true uses the key up, even when OnOK or OnCancel ignored it because a unit is loading.
bool CDialogMultiLoading::PreTranslateKeyDown(UINT vkey)
{
    if (vkey == VK_RETURN) {
        if (qobject_cast<QPushButton*>(focusWidget()))
            return false;  // a focused button takes Enter itself
        OnOK();
        return true;
    }
    if (vkey == VK_ESCAPE) {
        OnCancel();
        return true;
    }
    return false;
}

void CDialogMultiLoading::EndDialog(int result)
{
    // Also covers code that ends the dialog directly, past the IsRunning checks of OnOK and
    // OnCancel.
    m_run.Detach();
    CDialog::EndDialog(result);
}

void CDialogMultiLoading::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    LayoutLists();
}

void CDialogMultiLoading::LayoutLists()
{
    // A resize event can arrive before SetOwner; the lists are left as they are until there is a
    // scan role.
    if (!GetOwner().pScan)
        return;
    const int labels[2] = {IDC_ENCODER_LIST_LABEL, IDC_DECODER_LIST_LABEL};
    for (int i = 0; i < 2; ++i) {
        const QWidget* label = GetDlgItem(labels[i]);
        if (!label)
            continue;
        const QRect r = label->geometry();
        const int top = r.top() + static_cast<int>(1.5 * r.height());
        // For a label with its top at 100, 400 wide and 20 high, the list starts at 130 and wants
        // a height of 336; a progress bar at 420 cuts that to 420 - 6 - 130 = 284.
        int height = static_cast<int>(0.84 * r.width());
        // The list would reach into the progress bar below it.
        if (const QWidget* bar = GetDlgItem(IDC_MULTI_BAR))
            height = std::min(height, bar->geometry().top() - LIST_BAR_GAP - top);
        // A bar above the list's top would make the height negative; it becomes 0 instead.
        m_lists[i]->setGeometry(r.left(), top, r.width(), std::max(height, 0));
        m_lists[i]->Invalidate();
    }
}

int CDialogMultiLoading::VisiblePicture() const
{
    return VisibleResultPicture(*this);
}

void CDialogMultiLoading::EnableItem(int id, bool enable)
{
    EnableDlgItem(id, enable);
}

void CDialogMultiLoading::ShowItem(int id, bool show)
{
    ShowDlgItem(id, show);
}

void CDialogMultiLoading::SetItemText(int id, const CString& text)
{
    SetDlgItemText(id, text);
}

void CDialogMultiLoading::SetItemToolTip(int id, const CString& text)
{
    if (QWidget* item = GetDlgItem(id))
        item->setToolTip(platform::qt::ToQString(text));
}

void CDialogMultiLoading::SetBarPos(int percent)
{
    if (GetDlgItem(IDC_MULTI_BAR))
        ItemSetPos(IDC_MULTI_BAR, std::clamp(percent, 0, 100));
}

void CDialogMultiLoading::DeleteAllRows(int list)
{
    GetList(list)->DeleteAllItems();
}

void CDialogMultiLoading::AddRow(int list, const std::vector<CString>& cells)
{
    CCheckListCtrl* l = GetList(list);
    // The row is appended at the end with its first cell, and the other cells follow by column. An
    // empty vector still adds a row, with an empty first cell.
    const int row = l->InsertItem(l->GetItemCount(), cells.empty() ? CString() : cells[0]);
    for (size_t c = 1; c < cells.size(); ++c)
        l->SetItemText(row, static_cast<int>(c), cells[c]);
}

void CDialogMultiLoading::SetRowText(int list, int row, int column, const CString& text)
{
    GetList(list)->SetItemText(row, column, text);
}

void CDialogMultiLoading::SetRowChecked(int list, int row, bool ticked)
{
    GetList(list)->SetItemChecked(row, ticked);
}

void CDialogMultiLoading::EnsureRowVisible(int list, int row, bool select)
{
    GetList(list)->EnsureVisible(row);
    if (select)
        GetList(list)->SetSelectionMark(row);
}

void CDialogMultiLoading::RedrawList(int list)
{
    GetList(list)->Invalidate();
}

CString CDialogMultiLoading::ChooseFirmwareFile(const CString& title)
{
    platform::qt::CFileDialog dlg(TRUE, u".zvf", CString(), OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                                  u"Vantrel Firmware files (*.zvf)|*.zvf||", this);
    dlg.SetTitle(title);
    // An empty path tells the run that the user chose no file.
    return dlg.DoModal() == IDOK ? dlg.GetPathName() : CString();
}

void CDialogMultiLoading::BeginWaitCursor()
{
    // Qt keeps override cursors on a stack, so each BeginWaitCursor needs its own EndWaitCursor;
    // otherwise the wait cursor stays on for the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CDialogMultiLoading::EndWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

void CDialogMultiLoading::OnListItemChecked(int listId, int row, int ticked)
{
    // ListIndex takes any id other than IDC_DECODER_LIST for the encoder list.
    m_run.SetChecked(ListIndex(listId), row, ticked);
}

COLORREF CDialogMultiLoading::GetListRowTextColor(int listId, int row)
{
    return m_run.GetRowTextColor(ListIndex(listId), row);
}

COLORREF CDialogMultiLoading::GetListRowBackColor(int listId, int row)
{
    return m_run.GetRowBackColor(ListIndex(listId), row);
}

void CDialogMultiLoading::OnListRowDoubleClicked(int listId, int row)
{
    m_run.LogResult(ListIndex(listId), row);
}
