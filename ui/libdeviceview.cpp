/*
 * Builds the tab control and its pool of device lists, answers the toolbar's view commands, and
 * runs the in-place rename of a list item. The lists are created once and reused: a refresh only
 * takes their tabs away and empties them, while m_nTabCategories translates a tab index into the
 * number of a list. A rename starts from a list command, opens a CMyEditBox over the item's label
 * and comes back through CommitRename. The edit always finishes by losing the focus, so its key
 * handlers only set a flag and move the focus, and focusOutEvent does the closing.
 */
#include "ui/libdeviceview.h"

#include <QKeyEvent>
#include <QTabWidget>

#include "ui/cmdui.h"
#include "ui/commandids.h"
#include "device/csdevice.h"
#include "platform/qt/qtconvert.h"
#include "ui/dragdroplistctrl.h"
#include "ui/panetoolbars.h"

using platform::qt::FromQString;
using platform::qt::ToQString;

// ---- the rename edit ----

CMyEditBox::CMyEditBox(const CString& initialText, CLibDeviceView* pane, int item)
    : m_strInitial(initialText), m_nItem(item), m_pPane(pane)
{
}

CMyEditBox::~CMyEditBox() = default;

BOOL CMyEditBox::Create(const QRect& rect, QWidget* parent)
{
    if (!parent)
        return FALSE;
    // Qt hides a widget when it gets a new parent, so show() has to follow, and setFocus() comes
    // after that.
    setParent(parent);
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("zvId", 1);
    setGeometry(rect);
    setFont(parent->font());
    setText(ToQString(m_strInitial));
    show();
    setFocus();
    // The host is told that an edit has the focus; focusOutEvent takes this back with false.
    if (m_pPane && m_pPane->LibraryHost())
        m_pPane->LibraryHost()->SetEditFocus(true);
    return TRUE;
}

bool CMyEditBox::event(QEvent* e)
{
    // Enter, Delete, Esc and every Ctrl key are the edit's own: no shortcut
    // of the frame sees them.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        const int k = key->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Delete || k == Qt::Key_Escape ||
            (key->modifiers() & Qt::ControlModifier)) {
            // Accepting the override makes Qt deliver the key as an ordinary key press, which then
            // reaches keyPressEvent.
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void CMyEditBox::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_pPane) {
            // Set before the commit, because CommitRename moves the focus to the tab control and
            // so runs focusOutEvent during the call; without the flag that would commit a second
            // time.
            m_bDone = 1;
            m_pPane->CommitRename(m_nItem, FromQString(text()));
        }
        return;
    case Qt::Key_Escape:
        // Giving the focus back to the parent is what closes the edit; the flag keeps
        // focusOutEvent from calling the pane.
        m_bCancelled = 1;
        if (parentWidget())
            parentWidget()->setFocus();
        return;
    default:
        QLineEdit::keyPressEvent(e);
    }
}

void CMyEditBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (!m_bDone && !m_bCancelled && m_pPane) {
        m_pPane->CommitRename(-1, FromQString(text()));  // the pane only takes the focus
        m_bDone = 1;
    }
    if (m_pPane && m_pPane->LibraryHost())
        m_pPane->LibraryHost()->SetEditFocus(false);
    // Queued, so that the close, which also deletes the edit, runs after the focus change and any
    // key handler that caused it have returned.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// ---- the pane ----

CLibDeviceView::CLibDeviceView()
{
    m_nToolBarID = PaneToolbars::IDR_LIB_DEVICES;
    // -1 marks a tab index without a category; GetSelectedCategory passes it on as "nothing
    // selected".
    std::fill(std::begin(m_nTabCategories), std::end(m_nTabCategories), -1);
}

CLibDeviceView::~CLibDeviceView() = default;

QTabWidget* CLibDeviceView::TabControl() const { return m_wndTabControl.data(); }

CDragDropListCtrl* CLibDeviceView::List(int number) const
{
    return number >= 0 && number < LIST_COUNT ? m_lists[static_cast<size_t>(number)].data() : nullptr;
}

CMyEditBox* CLibDeviceView::RenameEdit() const { return m_pRenameEdit.data(); }

void CLibDeviceView::SetServices(const CPaneServices* services)
{
    // Compared before the base class receives the new pointer. Setting the same services again
    // updates the base class but keeps the tabs and lists as they are.
    const bool changed = services != m_pServices;
    CPaneView::SetServices(services);  // the toolbar's states and check marks
    if (!changed)
        return;
    for (const QPointer<CDragDropListCtrl>& list : m_lists)
        if (list)
            list->m_pServices = services;
    Refresh();
}

QWidget* CLibDeviceView::OnCreateView(QWidget* parent)
{
    auto* tabs = new QTabWidget(parent);
    tabs->setProperty("zvId", IDC_TAB_CONTROL);
    tabs->setDocumentMode(true);
    m_wndTabControl = tabs;
    for (int n = 0; n < LIST_COUNT; ++n) {
        auto* list = new CDragDropListCtrl(tabs);
        list->setProperty("zvId", IDC_DEVICE_LIST);
        // All the lists share one control id, so the number in the object name is what tells them
        // apart.
        list->setObjectName(QStringLiteral("DeviceList%1").arg(n));
        list->hide();  // shown by a tab that holds it
        list->m_bNotifyGrandparent = 1;
        list->m_nListKind = LIST_KIND_DEVICES;
        list->m_nCategory = n;
        list->m_pServices = m_pServices;
        list->SetCommandHandler([this](UINT id) { OnListCommand(id); });
        m_lists[static_cast<size_t>(n)] = list;
    }
    Refresh();
    return tabs;
}

int CLibDeviceView::GetSelectedCategory() const
{
    const int index = m_wndTabControl ? m_wndTabControl->currentIndex() : -1;
    return index >= 0 && index < LIST_COUNT ? m_nTabCategories[index] : -1;
}

void CLibDeviceView::Refresh()
{
    if (m_wndTabControl)
        while (m_wndTabControl->count() > 0)
            m_wndTabControl->removeTab(0);  // the page (its list) stays
    for (const QPointer<CDragDropListCtrl>& list : m_lists)
        if (list) {
            list->ClearSelection();
            list->clear();
            list->hide();
        }
    if (LibraryHost() && LibraryHost()->Project())
        UpdateToolbarStates();
}

void CLibDeviceView::UpdateToolbarStates()
{
    if (GetToolBar() && LibraryHost())
        UpdateToolbar();
}

bool CLibDeviceView::OnUpdateCmdUI(CCmdUI& cmd)
{
    if (cmd.m_nID < ID_LIB_CONTROL_TREE || cmd.m_nID > ID_LIB_NO_SEPARATION || !LibraryHost())
        return false;
    cmd.Enable(true);
    // Without a project the buttons are enabled, but their check marks are left untouched.
    if (!LibraryHost()->Project())
        return true;
    const int position = static_cast<int>(cmd.m_nID - ID_LIB_CONTROL_TREE);
    switch (cmd.m_nID) {
    case ID_LIB_CONTROL_TREE:
        cmd.SetCheck(true);
        break;
    case ID_LIB_ZONE_TREE:
        cmd.SetCheck(false);
        break;
    case ID_LIB_UNASSIGNED_ONLY:
        cmd.SetCheck(m_bShowUnassigned == 0);
        break;
    default:
        // Must give the same number that OnViewCommand stores for the command. Position 4, for
        // example, gives 1 and is checked while m_nSeparationMode is 1.
        cmd.SetCheck(position - 3 == m_nSeparationMode);
        break;
    }
    return true;
}

bool CLibDeviceView::OnCmdMsg(UINT id)
{
    if (id >= ID_LIB_CONTROL_TREE && id <= ID_LIB_NO_SEPARATION)
        return OnViewCommand(id);
    return false;
}

bool CLibDeviceView::OnViewCommand(UINT id)
{
    // LibraryHost() is null unless miscCommands and canvasTool are both set, so the calls below
    // need no checks of their own. While a canvas tool is active the command is taken but has no
    // effect.
    if (!LibraryHost() || m_pServices->canvasTool->IsToolActive())
        return true;
    switch (id) {
    case ID_LIB_CONTROL_TREE:
        m_pServices->miscCommands->OnShowNetworkTree();
        break;
    case ID_LIB_ZONE_TREE:
        m_pServices->miscCommands->OnShowDeviceIcons();
        break;
    case ID_LIB_UNASSIGNED_ONLY:
        m_bShowUnassigned = m_bShowUnassigned ? 0 : 1;
        Refresh();
        break;
    default:
        m_nSeparationMode = static_cast<int>(id - ID_LIB_ALL_CATEGORIES);
        Refresh();
        break;
    }
    return true;
}

void CLibDeviceView::OnListCommand(UINT id)
{
    if (id == ID_TREE_RIGHT_CLICK || id == ID_TREE_DOUBLE_CLICK)
        OnRenameItem();
}

void CLibDeviceView::OnRenameItem()
{
    const int category = GetSelectedCategory();
    CDragDropListCtrl* list = List(category);
    if (!list || list->GetSelection().empty())
        return;
    // With several items selected, only the first one in the selection is renamed.
    const int item = list->GetSelection().front();
    QListWidgetItem* it = list->item(item);
    if (!it)
        return;
    QRect rect = list->visualItemRect(it);
    // Only the top edge moves, so the edit gets shorter: an item from 10 to 69 gives an edit from
    // 44 to 69.
    rect.setTop(rect.top() + 34);  // below the icon, over the label
    if (m_pRenameEdit)
        m_pRenameEdit->close();
    auto* edit = new CMyEditBox(FromQString(it->text()), this, item);
    // visualItemRect gives viewport coordinates, so the viewport has to be the parent.
    edit->Create(rect, list->viewport());
    edit->selectAll();
    m_pRenameEdit = edit;
}

bool CLibDeviceView::CommitRename(int item, const CString& text)
{
    // Comes before the checks, so the focus moves even for item -1, which focusOutEvent passes for
    // just this purpose.
    if (m_wndTabControl)
        m_wndTabControl->setFocus();
    const int category = GetSelectedCategory();
    if (category < 0 || item < 0 || !LibraryHost() || !LibraryHost()->Project())
        return false;
    CDragDropListCtrl* list = List(category);
    // The item data of these lists has to be a CSDevice pointer or null, as the cast cannot check
    // it.
    auto* device = list ? static_cast<CSDevice*>(list->GetItemData(item)) : nullptr;
    if (!device)
        return false;
    return text != device->DeviceName;
}
