#include "ui/taskpaneldlg.h"

#include <QComboBox>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>

#include <algorithm>
#include <utility>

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

void CTaskPanelDlg::OnOK() {}

void CTaskPanelDlg::OnCancel() {}

bool CTaskPanelDlg::PreTranslateKeyDown(UINT vkey)
{
    return vkey == VK_RETURN || vkey == VK_ESCAPE;
}

// ---- owned sub-dialogs -----------------------------------------------------------

COwnedTaskPanelDlg::COwnedTaskPanelDlg(std::vector<TaskPanelOwner> order, std::vector<TaskPanelDlgForward> forwards,
                                       QWidget* parent)
    : CTaskPanelDlg(parent), m_order(std::move(order)), m_owners(m_order.size(), nullptr), m_forwards(std::move(forwards))
{
    // One message-map entry per (control, notification); WM_HSCROLL comes through OnHScroll.
    for (const TaskPanelDlgForward& row : m_forwards) {
        if (row.code == WM_HSCROLL)
            continue;
        const int id = row.id;
        const UINT code = row.code;
        AddNotifyHandler(id, code, [this, id, code] { ForwardEvent(id, code); });
    }
}

BOOL COwnedTaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    m_nIndex = 0;
    m_nPort = 0;
    std::fill(m_owners.begin(), m_owners.end(), nullptr);
    return CDialog::Create(nIDTemplate, pParentWnd);
}

bool COwnedTaskPanelDlg::SetOwner(TaskPanelOwner panel, CPropTaskPanelOwner* owner)
{
    auto it = std::find(m_order.begin(), m_order.end(), panel);
    if (it == m_order.end())
        return false;
    m_owners[static_cast<size_t>(it - m_order.begin())] = owner;
    return true;
}

CPropTaskPanelOwner* COwnedTaskPanelDlg::GetOwner(TaskPanelOwner panel) const
{
    auto it = std::find(m_order.begin(), m_order.end(), panel);
    return it == m_order.end() ? nullptr : m_owners[static_cast<size_t>(it - m_order.begin())];
}

void COwnedTaskPanelDlg::Forward(const TaskPanelDlgForward& row)
{
    // The first owner set among the receivers that takes the method's role.
    for (size_t i = 0; i < m_order.size(); ++i) {
        CPropTaskPanelOwner* owner = m_owners[i];
        if (!owner || !(row.receivers & (1u << static_cast<int>(m_order[i]))))
            continue;
        const bool called = row.call       ? row.call(*owner, m_nIndex)
                            : row.callPort ? row.callPort(*owner, m_nIndex, m_nPort)
                                           : row.callPlain(*owner);
        if (called)
            return;
    }
}

void COwnedTaskPanelDlg::ForwardEvent(int id, UINT code)
{
    for (const TaskPanelDlgForward& row : m_forwards)
        if (row.id == id && row.code == code)
            Forward(row);
}

void SelectListItemByText(QComboBox* combo, const CString& text)
{
    if (!combo)
        return;
    const QString wanted = platform::qt::ToQString(text);
    const int count = combo->count();
    for (int k = 1; k <= count; ++k) {
        const int i = k % count;
        if (combo->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}
