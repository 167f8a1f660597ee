/*
 * Turns clicks on a check list into edits that the list's owner approves. A click is checked
 * against the role's entry in a small table, then toggles a connection mark, asks for row
 * information or opens an editor over the cell. The editor hands its text back through
 * CommitCellText, which writes it to the current cell once the owner accepts it. That cell must
 * not move while an editor is open, so a press first takes the focus, which makes the editor
 * commit.
 */
#include "dialogs/checkeditlistctrl.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <array>
#include <utility>

#include "common/strutil.h"
#include "platform/qt/qtconvert.h"

namespace {

// What each owner role lets a click do; bit n of `clickable` is column n.
struct EditRoleInfo {
    CheckListRole role;
    unsigned clickable;
    bool editor;       // the configuration editor: refuses everything while its procedure runs
    bool connection;   // column 1 toggles the connection, column 6 shows row information
    bool keepChecked;  // every row stays ticked
};

// Bit mask of the listed columns: Cols({3, 4, 5}) gives 8 + 16 + 32 = 56. Each column must lie in
// 0 to 31, or the shift is undefined.
constexpr unsigned Cols(std::initializer_list<int> columns)
{
    unsigned bits = 0;
    for (int c : columns)
        bits |= 1u << c;
    return bits;
}

constexpr std::array<EditRoleInfo, 6> EditRoles = {{
    {CheckListRole::ToolInputs, Cols({3, 4, 5}), false, false, false},
    {CheckListRole::ToolOutputs, Cols({3, 4, 5}), false, false, false},
    {CheckListRole::ToolVideoWalls, Cols({2, 3, 4}), false, false, true},
    {CheckListRole::EditorInputs, Cols({1, 3, 4, 5, 6}), true, true, false},
    {CheckListRole::EditorOutputs, Cols({1, 3, 4, 5, 6}), true, true, false},
    {CheckListRole::EditorVideoWalls, Cols({2, 3, 4}), true, false, false},
}};

const EditRoleInfo* FindRole(CheckListRole role)
{
    for (const EditRoleInfo& r : EditRoles)
        if (r.role == role)
            return &r;
    return nullptr;
}

constexpr int kStatusColumn = 6;

}  // namespace

// ---- CCheckEditListCtrl ---------------------------------------------------------

CCheckEditListCtrl::CCheckEditListCtrl(int id, QWidget* parent) : CCheckListCtrl(id, parent)
{
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (std::exchange(m_bSkipClick, false))
            return;
        OnClick(row, column);
    });
    HeadCtrl()->OnColumn1Clicked = [this] { ToggleAllConnections(); };
    // Scrolling by the bars takes the focus, which commits an open editor.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(bar, &QAbstractSlider::actionTriggered, this, [this](int) { setFocus(Qt::OtherFocusReason); });
        connect(bar, &QAbstractSlider::sliderPressed, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
}

// The editors are children of the viewport, which outlives this destructor's body, so a focus loss
// while the base classes are torn down could still reach the list. Detaching them first rules out
// such a late commit.
CCheckEditListCtrl::~CCheckEditListCtrl()
{
    for (QObject* child : viewport()->children())
        if (auto* edit = dynamic_cast<CInPlaceEditor*>(child))
            edit->Detach();
}

bool CCheckEditListCtrl::SetOwner(CheckListRole role, CCheckEditListOwner* owner)
{
    if (!FindRole(role))
        return false;
    m_role = role;
    m_pOwner = owner;
    return true;
}

// The range test comes before the shift, which is undefined outside 0 to 31. For ToolInputs (mask
// 56) column 4 passes, as 56 & 16 is 16, and column 2 fails, as 56 & 4 is 0.
bool CCheckEditListCtrl::IsClickable(int column) const
{
    const EditRoleInfo* info = FindRole(m_role);
    return m_pOwner && info && column >= 0 && column < 32 && (info->clickable & (1u << column));
}

bool CCheckEditListCtrl::IsEditorRole() const
{
    const EditRoleInfo* info = FindRole(m_role);
    return m_pOwner && info && info->editor;
}

bool CCheckEditListCtrl::HasConnectionColumn() const
{
    const EditRoleInfo* info = FindRole(m_role);
    return m_pOwner && info && info->connection;
}

bool CCheckEditListCtrl::ProcedureRunning() const
{
    return IsEditorRole() && m_pOwner->IsProcedureRunning();
}

bool CCheckEditListCtrl::GetCellColors(int row, int column, COLORREF& text, COLORREF& back)
{
    if (!m_pOwner)
        return false;
    text = m_pOwner->GetListCellTextColor(GetDlgCtrlID(), row, column);
    back = m_pOwner->GetListCellBackColor(GetDlgCtrlID(), row, column);
    return true;
}

void CCheckEditListCtrl::OnDblClk(int row, int column)
{
    OnClick(row, column);
}

void CCheckEditListCtrl::OnClick(int row, int column)
{
    if (column <= 0)
        return;  // the check box column is the list's own
    // Recorded even when the click is then refused. CommitCellText writes to this cell, so it must
    // be set before an editor opens.
    m_nCurRow = row;
    m_nCurCol = column;
    if (row < 0 || row >= GetItemCount() || !IsClickable(column) || ProcedureRunning())
        return;
    const QModelIndex index = model()->index(row, column);
    QRect cell = visualRect(index);
    cell.setWidth(columnWidth(column));
    const CString text = GetItemText(row, column);

    if (HasConnectionColumn() && column == 1) {
        // Only the first two characters count, as the marks add spaces and an arrow. A cell
        // showing the IP mark changes to the USB mark, and the owner is told 1.
        const bool wasIp = CompareExact(text.Left(2), u"IP");
        SetItemText(row, column, wasIp ? kConnectionMarkUsb : kConnectionMarkIp);
        m_pOwner->SetListConnectionMark(GetDlgCtrlID(), row, wasIp ? 1 : 0);
        return;
    }
    if (HasConnectionColumn() && column == kStatusColumn) {
        m_pOwner->ShowListRowInfo(GetDlgCtrlID(), row);
        return;
    }
    // The editor lives on its own: it deletes itself when it closes.
    auto* edit = new CMyEditBoxDlg(text, this);
    edit->Create(cell, viewport(), 1);
}

bool CCheckEditListCtrl::CommitCellText(const CString& text)
{
    // An Enter commit arrives with the focus still in the editor; the focus loss caused here finds
    // the editor already marked as committed and only queues its close.
    setFocus(Qt::OtherFocusReason);
    if (m_nCurRow < 0 || m_nCurRow >= GetItemCount())
        return false;
    if (ProcedureRunning())
        return false;
    // The owner judges the text first, so a refused edit leaves the cell as it was.
    if (m_nCurCol > 0 && m_pOwner && !m_pOwner->OnListCellEdited(GetDlgCtrlID(), m_nCurRow, m_nCurCol, text))
        return false;
    SetItemText(m_nCurRow, m_nCurCol, text);
    return true;
}

void CCheckEditListCtrl::ToggleAllConnections()
{
    if (!HasConnectionColumn())
        return;
    // Row 0 decides for the whole list, mixed or not: if it shows IP, the owner gets row -1 with
    // 1. The cells are not rewritten here.
    const bool ip = CompareExact(GetItemText(0, 1).Left(2), u"IP");
    m_pOwner->SetListConnectionMark(GetDlgCtrlID(), -1, ip ? 1 : 0);
}

void CCheckEditListCtrl::OnCheckChanged(int row)
{
    if (!m_pOwner)
        return;
    const int id = GetDlgCtrlID();
    if (ProcedureRunning()) {
        // Refused: the box goes back to what the owner holds.
        const bool stored = m_pOwner->IsListItemChecked(id, row);
        if (stored != GetItemChecked(row))
            SetCheckQuietly(row, stored);
        return;
    }
    const EditRoleInfo* info = FindRole(m_role);
    // For ToolVideoWalls an untick is undone in every row before the owner hears of it, so the
    // state read below is the restored one.
    if (info && info->keepChecked)
        for (int r = 0; r < GetItemCount(); ++r)
            if (!GetItemChecked(r))
                SetCheckQuietly(r, true);
    ShowHeaderState();
    m_pOwner->OnListItemChecked(id, row, GetItemChecked(row) ? 1 : 0);
}

// Clears a mark left by a double click whose release produced no cell click; it would otherwise
// swallow the click that starts here.
void CCheckEditListCtrl::mousePressEvent(QMouseEvent* event)
{
    // The list takes the focus before it handles the press, so that an open
    // editor commits to its own cell before the click moves the current cell.
    m_bSkipClick = false;
    setFocus(Qt::MouseFocusReason);
    CCheckListCtrl::mousePressEvent(event);
}

void CCheckEditListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt emits a cell click on the release after a double click; without this mark a connection
    // cell would toggle once more.
    m_bSkipClick = true;
    CCheckListCtrl::mouseDoubleClickEvent(event);
}

void CCheckEditListCtrl::wheelEvent(QWheelEvent* event)
{
    CCheckListCtrl::wheelEvent(event);
    // Scrolling moves the cells from under an open editor, so the editor is made to commit and
    // close.
    setFocus(Qt::OtherFocusReason);
}

// ---- CMyEditBoxDlg --------------------------------------------------------------

CInPlaceEditor::CInPlaceEditor(const CString& initial, CCheckEditListCtrl* owner)
    : m_strInitial(initial), m_pOwner(owner)
{
}

// The flag keeps Enter and focus loss from committing; the null owner sends Escape's focus to the
// parent widget instead of the list.
void CInPlaceEditor::Detach()
{
    m_bCancelled = 1;
    m_pOwner = nullptr;
}

// The geometry follows the parent because the rectangle is in the parent's coordinates. The editor
// stays hidden until Create has filled it and calls show; WA_DeleteOnClose turns the later close
// into deletion.
void CInPlaceEditor::Place(QWidget* self, const QRect& rect, QWidget* parent, int id)
{
    self->setAttribute(Qt::WA_DeleteOnClose);
    self->setParent(parent);
    self->setObjectName(QString::number(id));
    self->setFont(parent->font());
    self->setGeometry(rect);
}

bool CInPlaceEditor::TakeShortcut(QEvent* e)
{
    // Enter, Delete, Escape and Ctrl+key belong to the editor, never to a
    // dialog's default button or a window's shortcuts.
    if (e->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(e);
    const int k = key->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Delete ||
        (key->modifiers() & Qt::ControlModifier)) {
        // Accepting the override makes Qt send the key on as an ordinary key press, which then
        // reaches HandleKey.
        e->accept();
        return true;
    }
    return false;
}

bool CInPlaceEditor::HandleKey(QWidget* self, QKeyEvent* e, const QString& text)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        e->accept();
        if (m_bCommitted || m_bCancelled)
            return true;
        Commit(text);  // takes the focus from the editor
        PostClose(self);
        return true;
    case Qt::Key_Escape:
        e->accept();
        // Set before the focus moves, or the resulting focus loss would commit the text.
        m_bCancelled = 1;
        if (QWidget* list = m_pOwner ? static_cast<QWidget*>(m_pOwner.data()) : self->parentWidget())
            list->setFocus(Qt::OtherFocusReason);
        PostClose(self);
        return true;
    default:
        return false;
    }
}

void CInPlaceEditor::HandleFocusOut(QWidget* self, QFocusEvent* e, const QString& text)
{
    // The editor's own context menu or drop-down list borrows the focus and
    // gives it back.
    if (e->reason() == Qt::PopupFocusReason)
        return;
    if (!m_bCommitted && !m_bCancelled)
        Commit(text);
    PostClose(self);
}

// The result of CommitCellText is not used: a refused text is dropped and the editor closes all
// the same.
void CInPlaceEditor::Commit(const QString& text)
{
    // Marked first: the commit moves the focus and may show the owner's
    // message, and neither may commit the text a second time.
    m_bCommitted = 1;
    if (m_pOwner)
        m_pOwner->CommitCellText(platform::qt::FromQString(text));
}

void CInPlaceEditor::PostClose(QWidget* self)
{
    // Closed from the event loop, never inside the handler that ends it.
    QMetaObject::invokeMethod(self, [self] { self->close(); }, Qt::QueuedConnection);
}

// ---- CMyEditBoxDlg ----

CMyEditBoxDlg::CMyEditBoxDlg(const CString& initial, CCheckEditListCtrl* owner) : CInPlaceEditor(initial, owner)
{
}

BOOL CMyEditBoxDlg::Create(const QRect& rect, QWidget* parent, int id)
{
    Place(this, rect, parent, id);
    setFrame(true);
    setText(platform::qt::ToQString(m_strInitial));
    setSelection(0, static_cast<int>(text().size()));
    show();
    setFocus(Qt::OtherFocusReason);
    return TRUE;
}

bool CMyEditBoxDlg::event(QEvent* e)
{
    return TakeShortcut(e) || QLineEdit::event(e);
}

void CMyEditBoxDlg::keyPressEvent(QKeyEvent* e)
{
    if (!HandleKey(this, e, text()))
        QLineEdit::keyPressEvent(e);
}

void CMyEditBoxDlg::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    HandleFocusOut(this, e, text());
}

// ---- CInPlaceCombo ----

CInPlaceCombo::CInPlaceCombo(const CString& initial, CCheckEditListCtrl* owner) : CInPlaceEditor(initial, owner)
{
}

BOOL CInPlaceCombo::Create(const QRect& rect, QWidget* parent, int id)
{
    Place(this, rect, parent, id);
    addItem(QStringLiteral("IP"));
    addItem(QStringLiteral("USB"));
    // findText gives -1 unless the initial text is exactly "IP" or "USB"; the first item, "IP", is
    // then chosen.
    const int initial = findText(platform::qt::ToQString(m_strInitial));
    setCurrentIndex(initial >= 0 ? initial : 0);
    show();
    setFocus(Qt::OtherFocusReason);
    return TRUE;
}

bool CInPlaceCombo::event(QEvent* e)
{
    return TakeShortcut(e) || QComboBox::event(e);
}

void CInPlaceCombo::keyPressEvent(QKeyEvent* e)
{
    if (!HandleKey(this, e, currentText()))
        QComboBox::keyPressEvent(e);
}

void CInPlaceCombo::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    HandleFocusOut(this, e, currentText());
}
