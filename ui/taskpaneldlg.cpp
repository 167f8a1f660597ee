/*
 * Places a dialog as a control item in a task panel group and keeps track of the owners its events
 * may go to. Create comes first, then AddToGroup, after which painting takes the background colour
 * from the group item. COwnedTaskPanelDlg holds a fixed list of owner kinds and a parallel list of
 * their roles; Create empties the roles, SetOwnerRoles fills them, and Reaches tells whether a
 * control's event would find a taker among them.
 */
#include "ui/taskpaneldlg.h"

#include <QComboBox>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>

#include <algorithm>
#include <utility>

#include "comm/mc_texthelpers.h"
#include "dialogs/confirmprompts.h"
#include "platform/modal.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::CXTPTaskPanelGroupItem;

CTaskPanelDlg::CTaskPanelDlg(QWidget* parent) : CDialog(0, parent)
{
    // The dialog paints its own background; its labels and buttons stay transparent over it.
    setAutoFillBackground(false);
}

CTaskPanelDlg::~CTaskPanelDlg() = default;

CTaskPanelDlg* CTaskPanelDlg::SetGroupItem(CXTPTaskPanelGroupItem* item)
{
    m_pGroupItem = item;
    return this;
}

CXTPTaskPanelGroupItem* CTaskPanelDlg::AddToGroup(CXTPTaskPanelGroup* group)
{
    if (!group || Template().cx == 0)  // no window: Create failed or never ran
        return nullptr;
    if (m_pGroupItem)  // placed once, for the life of the panel
        return m_pGroupItem;
    CXTPTaskPanelGroupItem* item = group->AddControlItem(this);
    if (!item)
        return nullptr;
    item->SetMargins(0, 0, 0, 0);
    // The panel holds the sub-dialog as a member and deletes it.
    item->SetControlOwnedElsewhere();
    // The item gives the width; the controls keep their places from the left.
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    SetGroupItem(item);
    return item;
}

void CTaskPanelDlg::UpdateBackgroundBrush()
{
    if (!m_pGroupItem)
        return;
    const COLORREF color = m_pGroupItem->GetClientBackColor();
    // This runs on each paint, and setPalette can itself bring on a repaint, so an unchanged
    // colour must end here. The flag covers the first call, when the colour may happen to equal
    // the initial m_crBackground.
    if (m_bBrushMade && color == m_crBackground)
        return;
    m_brBackground = QBrush(platform::qt::ColorFromColorref(color));
    m_crBackground = color;
    m_bBrushMade = true;
    ++m_nBrushCount;
    // Labels, check boxes and buttons draw over the Window colour of their dialog.
    QPalette p = palette();
    p.setColor(QPalette::Window, platform::qt::ColorFromColorref(color));
    setPalette(p);
}

void CTaskPanelDlg::paintEvent(QPaintEvent* event)
{
    UpdateBackgroundBrush();
    // Before it has a group item the sub-dialog paints nothing of its own.
    if (!m_bBrushMade)
        return;
    QPainter painter(this);
    painter.fillRect(event->rect(), m_brBackground);
}

void CTaskPanelDlg::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    update();
}

// Empty, as is OnCancel, so that the base class's handling does not run and the sub-dialog stays
// in its panel.
void CTaskPanelDlg::OnOK() {}

void CTaskPanelDlg::OnCancel() {}

bool CTaskPanelDlg::PreTranslateKeyDown(UINT vkey)
{
    return vkey == VK_RETURN || vkey == VK_ESCAPE;
}

// ---- owned sub-dialogs -----------------------------------------------------------

COwnedTaskPanelDlg::COwnedTaskPanelDlg(std::vector<TaskPanelOwner> order, QWidget* parent)
    : CTaskPanelDlg(parent), m_order(std::move(order)), m_owners(m_order.size())
{
}

BOOL COwnedTaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    m_nIndex = 0;
    m_nPort = 0;
    // Roles set before this call are lost, so owners have to be set after Create.
    std::fill(m_owners.begin(), m_owners.end(), SubDialogRoles{});
    return CDialog::Create(nIDTemplate, pParentWnd);
}

bool COwnedTaskPanelDlg::SetOwnerRoles(TaskPanelOwner panel, const SubDialogRoles& roles)
{
    auto it = std::find(m_order.begin(), m_order.end(), panel);
    if (it == m_order.end())
        return false;
    // A role set sits at the same index as its kind in m_order: with the order RQ3000, LT650,
    // NX470TX, NX370TX, ORB8x8, the roles of ORB8x8 go to slot 4.
    m_owners[static_cast<size_t>(it - m_order.begin())] = roles;
    return true;
}

const SubDialogRoles& COwnedTaskPanelDlg::GetOwnerRoles(TaskPanelOwner panel) const
{
    // A shared empty set stands in for a kind that is not in the order, so callers get a valid
    // reference and treat it like an owner with no roles.
    static const SubDialogRoles none;
    auto it = std::find(m_order.begin(), m_order.end(), panel);
    return it == m_order.end() ? none : m_owners[static_cast<size_t>(it - m_order.begin())];
}

bool COwnedTaskPanelDlg::Reaches(int id, UINT code) const
{
    for (const RoleReach& r : m_reaches) {
        if (r.id != id || r.code != code)
            continue;
        // A default `only` means that any owner will do; otherwise just the named one is asked. A
        // refusal moves on to the next entry, since several may share an id and code.
        if (r.only != TaskPanelOwner{}) {
            if (r.takes(GetOwnerRoles(r.only)))
                return true;
            continue;
        }
        for (const SubDialogRoles& roles : m_owners)
            if (r.takes(roles))
                return true;
    }
    return false;
}

void SelectListItemByText(QComboBox* combo, const CString& text)
{
    if (!combo)
        return;
    const QString wanted = platform::qt::ToQString(text);
    const int count = combo->count();
    // Starts at row 1 and wraps, so row 0 is tried last: three rows are tested as 1, 2, 0. A
    // prefix is enough to match, so empty text takes the first row tested. An empty list skips the
    // loop, and with no match the selection stays.
    for (int k = 1; k <= count; ++k) {
        const int i = k % count;
        if (combo->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

bool COwnedTaskPanelDlg::CheckCommandText(const CString& text, const CString& what)
{
    // On false the user has already been told, so the caller only has to drop the command.
    if (IsConsoleSafeText(text))
        return true;
    AfxMessageBox(ConsoleUnsafeTextMessage(what), MB_OK | MB_ICONWARNING);
    return false;
}

// ---- list rows -------------------------------------------------------------------

void CTaskPanelDlg::FitListsToRows(int firstId, int lastId, int rowDlu)
{
    // One pixel less than the row distance leaves a gap between lists: rows 20 pixels apart allow
    // a height of 19. Lists that are already lower keep their height, and ids without a control
    // are skipped.
    const int rowHeight = platform::DluToPixelsY(rowDlu) - 1;
    for (int id = firstId; id <= lastId; ++id)
        if (QWidget* list = GetDlgItem(id))
            list->resize(list->width(), std::min(list->height(), rowHeight));
}
