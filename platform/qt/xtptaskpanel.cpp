/*
 * Builds a scrolling panel of collapsible groups, each a painted caption bar above a client area
 * that holds rows of text or controls. A group's m_items owns its items, while m_order lists those
 * now in the layout, so a removed item stays alive and can be put back. Colours start from the
 * panel's theme and pass through the groups to their client palettes and captions. The panel
 * filters the events of the controls it is given: Tab, Enter and Esc go to PreTranslateKeyDown,
 * and the controls' signals come out as Windows notification codes through OnControlNotify.
 */
#include "platform/qt/xtptaskpanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygon>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "platform/dialogtemplate.h"
#include "platform/qt/qtconvert.h"

namespace platform::qt {

namespace {

// The dynamic property that carries a control's dialog id, written by SetDlgCtrlID and read by
// GetDlgCtrlID.
constexpr const char* kCtrlIdProperty = "zvCtrlId";
// Height of the painted bar; the caption widget is taller when its icon is.
constexpr int kCaptionHeight = 25;
constexpr int kGroupSpacing = 12;
constexpr int kPanelMargin = 8;
// Left, top, right, bottom; text rows and control rows both start with these.
const QMargins kDefaultItemMargins(8, 2, 8, 2);

// Normal groups: caption background, caption text, client background, client
// text; special groups likewise. One row per theme number.
const TaskPanelThemeColors kThemes[] = {
    // 0 classic
    {RGB(212, 208, 200), {RGB(212, 208, 200), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)},
     {RGB(10, 36, 106), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0)}},
    // 1 blue office
    {RGB(123, 162, 231), {RGB(196, 215, 247), RGB(33, 93, 198), RGB(214, 223, 247), RGB(0, 0, 0)},
     {RGB(33, 93, 198), RGB(255, 255, 255), RGB(239, 243, 255), RGB(0, 0, 0)}},
    // 2 native explorer
    {RGB(122, 150, 223), {RGB(225, 230, 248), RGB(33, 93, 198), RGB(214, 223, 247), RGB(0, 0, 0)},
     {RGB(0, 72, 241), RGB(255, 255, 255), RGB(239, 243, 255), RGB(0, 0, 0)}},
    // 3 classic plain
    {RGB(212, 208, 200), {RGB(212, 208, 200), RGB(0, 0, 0), RGB(212, 208, 200), RGB(0, 0, 0)},
     {RGB(128, 128, 128), RGB(255, 255, 255), RGB(212, 208, 200), RGB(0, 0, 0)}},
    // 4 office plain
    {RGB(249, 248, 247), {RGB(219, 216, 209), RGB(0, 0, 0), RGB(249, 248, 247), RGB(0, 0, 0)},
     {RGB(182, 189, 210), RGB(0, 0, 0), RGB(249, 248, 247), RGB(0, 0, 0)}},
    // 5 blue office plain
    {RGB(221, 236, 254), {RGB(158, 190, 245), RGB(0, 45, 150), RGB(221, 236, 254), RGB(0, 0, 0)},
     {RGB(89, 135, 214), RGB(255, 255, 255), RGB(221, 236, 254), RGB(0, 0, 0)}},
    // 6 plain explorer
    {RGB(240, 240, 240), {RGB(229, 229, 229), RGB(0, 0, 0), RGB(246, 246, 246), RGB(0, 0, 0)},
     {RGB(51, 94, 168), RGB(255, 255, 255), RGB(246, 246, 246), RGB(0, 0, 0)}},
    // 7 toolbox
    {RGB(236, 233, 216), {RGB(200, 197, 180), RGB(0, 0, 0), RGB(236, 233, 216), RGB(0, 0, 0)},
     {RGB(200, 197, 180), RGB(0, 0, 0), RGB(236, 233, 216), RGB(0, 0, 0)}},
    // 8 light toolbox
    {RGB(245, 244, 238), {RGB(222, 220, 208), RGB(0, 0, 0), RGB(245, 244, 238), RGB(0, 0, 0)},
     {RGB(222, 220, 208), RGB(0, 0, 0), RGB(245, 244, 238), RGB(0, 0, 0)}},
    // 9 list view
    {RGB(255, 255, 255), {RGB(235, 235, 235), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)},
     {RGB(235, 235, 235), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)}},
    // 10 list view, office
    {RGB(255, 255, 255), {RGB(219, 216, 209), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)},
     {RGB(219, 216, 209), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)}},
    // 11 list view, blue office
    {RGB(255, 255, 255), {RGB(196, 215, 247), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)},
     {RGB(196, 215, 247), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)}},
    // 12 shortcut bar
    {RGB(216, 231, 252), {RGB(129, 169, 226), RGB(0, 0, 0), RGB(216, 231, 252), RGB(0, 0, 0)},
     {RGB(129, 169, 226), RGB(0, 0, 0), RGB(216, 231, 252), RGB(0, 0, 0)}},
    // 13 ribbon blue
    {RGB(191, 219, 255), {RGB(213, 228, 242), RGB(21, 66, 139), RGB(227, 239, 255), RGB(0, 0, 0)},
     {RGB(21, 66, 139), RGB(255, 255, 255), RGB(227, 239, 255), RGB(0, 0, 0)}},
};

// Changes two roles of the widget's present palette and leaves its other colours as they were.
void SetBackground(QWidget* w, COLORREF back, COLORREF text)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ColorFromColorref(back));
    p.setColor(QPalette::WindowText, ColorFromColorref(text));
    w->setPalette(p);
    // Without this a child widget lets its parent's background show through, and the Window colour
    // has no effect.
    w->setAutoFillBackground(true);
}

}  // namespace

// The channels are moved one by one because the byte orders differ: a COLORREF has red in its
// lowest byte, a QRgb has blue there.
QColor ColorFromColorref(COLORREF color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

// The alpha of `color` is dropped, as a COLORREF has no place for it.
COLORREF ColorrefFromColor(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }

void SetDlgCtrlID(QWidget* control, int id)
{
    if (control)
        control->setProperty(kCtrlIdProperty, id);
}

// 0 means no id: a null control and a control that was never given one both answer 0.
int GetDlgCtrlID(const QWidget* control)
{
    if (!control)
        return 0;
    const QVariant v = control->property(kCtrlIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

const TaskPanelThemeColors& TaskPanelTheme(int theme)
{
    constexpr int count = static_cast<int>(sizeof(kThemes) / sizeof(kThemes[0]));
    // The table has 14 rows, so 0 to 13 are taken as they are, and -1 or 14 falls back to row 0.
    return kThemes[theme >= 0 && theme < count ? theme : 0];
}

// ---- items -----------------------------------------------------------------------

CString CXTPTaskPanelGroupItem::GetCaption() const { return m_label ? FromQString(m_label->text()) : CString(); }

void CXTPTaskPanelGroupItem::SetCaption(const CString& caption)
{
    if (m_label)
        m_label->setText(ToQString(caption));
}

void CXTPTaskPanelGroupItem::SetItemFont(const QFont& font)
{
    if (m_label)
        m_label->setFont(font);
}

// The two kinds of row keep their margins in different places. A control's row is a wrapper widget
// with a layout, whose margins count; a text row is the label itself, without a layout, and takes
// them as its own contents margins.
void CXTPTaskPanelGroupItem::SetMargins(int left, int top, int right, int bottom)
{
    if (QLayout* l = m_row->layout())
        l->setContentsMargins(left, top, right, bottom);
    else
        m_row->setContentsMargins(left, top, right, bottom);
}

QMargins CXTPTaskPanelGroupItem::GetMargins() const
{
    // The same choice as in SetMargins, so that the margins set there are the ones read back.
    if (QLayout* l = m_row->layout())
        return l->contentsMargins();
    return m_row->contentsMargins();
}

// Makes the panel's destructor detach the control from its row, which would otherwise delete it as
// a Qt child.
void CXTPTaskPanelGroupItem::SetControlOwnedElsewhere() { m_bOwnedElsewhere = true; }

// m_group stays set after RemoveItem, so it alone does not tell whether the item is in the group
// now; the group's m_order does.
bool CXTPTaskPanelGroupItem::IsInGroup() const { return m_group && m_group->HasItem(this); }

COLORREF CXTPTaskPanelGroupItem::GetClientBackColor() const { return m_group->GetClientBackColor(); }

// ---- caption bar -----------------------------------------------------------------

CXTPTaskPanelGroupCaption::CXTPTaskPanelGroupCaption(CXTPTaskPanelGroup* group) : QAbstractButton(group), m_group(group)
{
    // A click on the caption must not pull the focus out of the control that has it.
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    // With a fixed vertical policy the layout takes the height straight from sizeHint(), so
    // whatever changes the icon or its size must call updateGeometry().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

namespace {

// The group's icon, when its task panel has a picture for the group's icon index.
QIcon GroupIcon(const CXTPTaskPanelGroup* group)
{
    // A negative index means no icon, and GetImage answers an unknown index with a null icon, so
    // callers need just the one isNull() test.
    return group->GetIconIndex() < 0 ? QIcon() : group->GetTaskPanel()->GetImage(group->GetIconIndex());
}

}  // namespace

QSize CXTPTaskPanelGroupCaption::sizeHint() const
{
    // A caption with an icon taller than the bar grows upwards to hold it.
    const int iconHeight = GroupIcon(m_group).isNull() ? 0 : m_group->GetTaskPanel()->GetGroupIconSize().height();
    // An icon 32 high gives a caption of 32, one 16 high leaves it at 25. The width is a mere
    // hint, since the caption expands sideways.
    return {100, std::max(kCaptionHeight, iconHeight)};
}

QRect CXTPTaskPanelGroupCaption::BarRect() const
{
    // The bar sits at the bottom of the caption: in a caption 32 high it starts at y = 7, and the
    // icon rises above it.
    return {0, height() - kCaptionHeight, width(), kCaptionHeight};
}

QRect CXTPTaskPanelGroupCaption::IconRect() const
{
    // TextRect takes this null rectangle as the sign that there is no icon to make room for.
    if (GroupIcon(m_group).isNull())
        return {};
    const QSize size = m_group->GetTaskPanel()->GetGroupIconSize();
    // Bottom on the bar's bottom; an icon smaller than the bar is centred on it.
    const int top = size.height() >= kCaptionHeight ? height() - size.height()
                                                     : BarRect().top() + (kCaptionHeight - size.height()) / 2;
    // With a bar of 25, an icon 16 high in a caption 25 high gets top = 0 + 9 / 2 = 4, and one 32
    // high in a caption 32 high gets top = 0.
    return {4, top, size.width(), size.height()};
}

QRect CXTPTaskPanelGroupCaption::TextRect() const
{
    const QRect icon = IconRect();
    // QRect::right() is the last column inside the rectangle, hence the + 1 before the gap of 4.
    // An icon 16 wide at x = 4 has right() = 19, so the text starts at 24.
    const int left = icon.isNull() ? 8 : icon.right() + 1 + 4;
    // The 24 pixels keep the text clear of the chevron, which paintEvent draws from width() - 18
    // to width() - 10.
    const int right = m_group->IsExpandable() ? width() - 24 : width() - 6;
    const QRect bar = BarRect();
    // In a very narrow caption the right edge can fall left of the left one; the width is then 0,
    // not negative.
    return {left, bar.top(), std::max(0, right - left), bar.height()};
}

void CXTPTaskPanelGroupCaption::paintEvent(QPaintEvent*)
{
    const TaskPanelGroupColors& c = m_group->GetColors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(ColorFromColorref(c.captionBack));
    const QRect bar = BarRect();
    // The rectangle reaches 4 pixels below the widget, more than the corner radius of 3, so the
    // lower corners are cut off and the bar is rounded at the top alone.
    p.drawRoundedRect(QRectF(bar).adjusted(0, 0, 0, 4), 3, 3);
    const QColor text = ColorFromColorref(c.captionText);
    const QIcon icon = GroupIcon(m_group);
    // Painted after the bar, because the icon overlaps it.
    if (!icon.isNull())
        icon.paint(&p, IconRect());
    if (m_group->IsExpandable()) {
        // A chevron: up while the group is expanded, down while it is collapsed.
        const int cx = width() - 14, cy = bar.center().y();
        // y grows downwards, so the arrow whose tip is at cy - 2 points up.
        QPolygon arrow;
        if (m_group->IsExpanded())
            arrow << QPoint(cx - 4, cy + 2) << QPoint(cx, cy - 2) << QPoint(cx + 4, cy + 2);
        else
            arrow << QPoint(cx - 4, cy - 2) << QPoint(cx, cy + 2) << QPoint(cx + 4, cy - 2);
        p.setPen(QPen(text, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(arrow);
    }
    // The bar was drawn with Qt::NoPen, and a group that is not expandable has set no pen since;
    // without one the text would not appear.
    p.setPen(text);
    p.setFont(font());
    const QRect textRect = TextRect();
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(ToQString(m_group->GetCaption()), Qt::ElideRight, textRect.width()));
}

// ---- groups ----------------------------------------------------------------------

CXTPTaskPanelGroup::CXTPTaskPanelGroup(CXTPTaskPanel* panel, UINT id, QWidget* parent)
    : QWidget(parent), m_panel(panel), m_nID(id)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_caption = new CXTPTaskPanelGroupCaption(this);
    m_client = new QWidget(this);
    m_clientLayout = new QVBoxLayout(m_client);
    m_clientLayout->setContentsMargins(0, 4, 0, 6);
    m_clientLayout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_client);
    connect(m_caption, &QAbstractButton::clicked, this, [this] { OnCaptionClicked(); });
    // Comes last because it works on both m_caption and m_client.
    ApplyColors();
}

void CXTPTaskPanelGroup::SetCaption(const CString& caption)
{
    m_strCaption = caption;
    m_caption->update();
}

void CXTPTaskPanelGroup::SetIconIndex(int index)
{
    m_nIconIndex = index;
    // The new icon can change the caption's height, and a repaint alone would keep the old one.
    m_caption->updateGeometry();
    m_caption->update();
}

void CXTPTaskPanelGroup::SetExpandable(BOOL expandable)
{
    m_bExpandable = expandable ? TRUE : FALSE;
    // m_bExpandable is already FALSE here, and SetExpanded relies on that. The group is opened
    // because a click on its caption no longer could.
    if (!m_bExpandable)
        SetExpanded(TRUE);
    m_caption->setCursor(m_bExpandable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_caption->update();
}

void CXTPTaskPanelGroup::SetExpanded(BOOL expanded)
{
    // A group that is not expandable is never collapsed: SetExpanded(FALSE) stores TRUE for it.
    m_bExpanded = (expanded || !m_bExpandable) ? TRUE : FALSE;
    // A collapsing group takes the focus out of its rows first, so that no hidden control keeps it.
    if (!m_bExpanded && m_client->isAncestorOf(QApplication::focusWidget()))
        m_panel->setFocus(Qt::OtherFocusReason);
    m_client->setVisible(m_bExpanded);
    m_caption->update();
}

void CXTPTaskPanelGroup::OnCaptionClicked()
{
    // The caption is a button and reports clicks for groups that are not expandable too.
    if (m_bExpandable)
        SetExpanded(!m_bExpanded);
}

void CXTPTaskPanelGroup::SetSpecialGroup(BOOL special)
{
    m_bSpecial = special ? TRUE : FALSE;
    ApplyColors();
}

// Gives a reference to the theme's colours, looked up anew on each call, so a paint after a change
// of theme or of the special flag uses the right set.
const TaskPanelGroupColors& CXTPTaskPanelGroup::GetColors() const
{
    const TaskPanelThemeColors& t = m_panel->GetThemeColors();
    return m_bSpecial ? t.special : t.normal;
}

// The client area holds a copy of its colours in its palette, so this must run after each change
// of theme or special flag. The caption asks GetColors() while painting and needs just a repaint.
void CXTPTaskPanelGroup::ApplyColors()
{
    const TaskPanelGroupColors& c = GetColors();
    SetBackground(m_client, c.clientBack, c.clientText);
    m_caption->update();
    m_client->update();
}

// The items are held by pointer, so the addresses handed out stay valid while m_items grows. The
// new item is in no row and not in m_order yet; the caller fills it in and appends it.
CXTPTaskPanelGroupItem* CXTPTaskPanelGroup::NewItem()
{
    m_items.push_back(std::unique_ptr<CXTPTaskPanelGroupItem>(new CXTPTaskPanelGroupItem));
    CXTPTaskPanelGroupItem* item = m_items.back().get();
    item->m_group = this;
    return item;
}

CXTPTaskPanelGroupItem* CXTPTaskPanelGroup::AddTextItem(const CString& caption)
{
    CXTPTaskPanelGroupItem* item = NewItem();
    item->m_kind = CXTPTaskPanelGroupItem::Kind::Text;
    item->m_label = new QLabel(ToQString(caption), m_client);
    // Otherwise a caption that looks like markup would be shown as rich text.
    item->m_label->setTextFormat(Qt::PlainText);
    item->m_label->setWordWrap(true);
    item->m_label->setContentsMargins(kDefaultItemMargins);
    // The label serves as its own row, with no wrapper around it.
    item->m_row = item->m_label;
    m_order.push_back(item);
    m_clientLayout->addWidget(item->m_row);
    item->m_row->show();
    return item;
}

// Wraps the control in a row of its own and makes that row its parent, so the control is deleted
// with the row unless SetControlOwnedElsewhere was called. A null control adds nothing and gives
// null.
CXTPTaskPanelGroupItem* CXTPTaskPanelGroup::AddControlItem(QWidget* control, int id)
{
    if (!control)
        return nullptr;
    CXTPTaskPanelGroupItem* item = NewItem();
    item->m_kind = CXTPTaskPanelGroupItem::Kind::Control;
    item->m_control = control;
    // The row keeps the height the control was given; the group gives it the width.
    const int height = control->testAttribute(Qt::WA_Resized) && control->height() > 0 ? control->height()
                                                                                       : control->sizeHint().height();
    // The height was read before the control enters the row, whose layout resizes it. A control
    // resized to a height of 120 keeps 120; one never resized takes the height of its sizeHint().
    auto* row = new QWidget(m_client);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(kDefaultItemMargins);
    rowLayout->setSpacing(0);
    control->setParent(row);
    control->setFixedHeight(height);
    control->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rowLayout->addWidget(control);
    // setParent() hid the control, so it has to be shown again.
    control->show();
    item->m_row = row;
    // With id 0 the control keeps whatever id it already carries, and no notifications are hooked
    // up.
    if (id != 0)
        SetDlgCtrlID(control, id);
    m_panel->Watch(control);
    if (id != 0)
        m_panel->HookNotifications(control, id);
    m_order.push_back(item);
    m_clientLayout->addWidget(row);
    row->show();
    return item;
}

// Takes the item out of m_order and the layout but destroys nothing: the hidden row waits for
// AddItem. An item that is not in the group now, or null, is ignored.
void CXTPTaskPanelGroup::RemoveItem(CXTPTaskPanelGroupItem* item)
{
    auto it = std::find(m_order.begin(), m_order.end(), item);
    if (it == m_order.end())
        return;
    // As in SetExpanded, the focus moves to the panel before the row that holds it is hidden.
    if (item->m_row->isAncestorOf(QApplication::focusWidget()))
        m_panel->setFocus(Qt::OtherFocusReason);
    m_order.erase(it);
    m_clientLayout->removeWidget(item->m_row);
    item->m_row->hide();
}

// Puts back an item that this group made and RemoveItem took out; others are ignored. It goes to
// the end, not to its old place: A, B, C without B, and with B added again, becomes A, C, B.
void CXTPTaskPanelGroup::AddItem(CXTPTaskPanelGroupItem* item)
{
    if (!item || item->m_group != this || HasItem(item))
        return;
    m_order.push_back(item);
    m_clientLayout->addWidget(item->m_row);
    item->m_row->show();
}

// Counts the rows now in the group: once B is removed from A, B, C, index 1 gives C. Outside the
// range the answer is null.
CXTPTaskPanelGroupItem* CXTPTaskPanelGroup::GetAt(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_order[static_cast<size_t>(index)] : nullptr;
}

bool CXTPTaskPanelGroup::HasItem(const CXTPTaskPanelGroupItem* item) const
{
    return std::find(m_order.begin(), m_order.end(), item) != m_order.end();
}

// ---- task panel ------------------------------------------------------------------

CXTPTaskPanel::CXTPTaskPanel(QWidget* parent) : QScrollArea(parent), m_wheelGuard(new CWheelGuard(this))
{
    setFrameShape(QFrame::NoFrame);
    // The inner widget follows the width of the viewport, which lets the panel do without a
    // horizontal scroll bar.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel must be able to hold the focus itself, because collapsing groups and removed rows
    // hand it over.
    setFocusPolicy(Qt::StrongFocus);
    m_inner = new QWidget;
    m_innerLayout = new QVBoxLayout(m_inner);
    m_innerLayout->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
    m_innerLayout->setSpacing(kGroupSpacing);
    // This stretch has to stay the last entry of the layout, since AddGroup inserts in front of
    // the last entry.
    m_innerLayout->addStretch(1);
    // QScrollArea wants the widget's layout in place before this call, and it owns the widget from
    // here on.
    setWidget(m_inner);
    ApplyColors();
}

// m_alive is cleared first because the steps below can take the focus from an edit, whose filter
// would then call OnControlNotify in the middle of the destruction.
CXTPTaskPanel::~CXTPTaskPanel()
{
    *m_alive = false;
    // Controls that their owners delete leave before the groups delete their children.
    for (CXTPTaskPanelGroup* g : m_groups)
        for (const auto& item : g->m_items)
            if (item->m_bOwnedElsewhere && item->m_control) {
                item->m_control->hide();
                // Out of its row, the control is no longer deleted with the row and is left to its
                // owner, hidden.
                item->m_control->setParent(nullptr);
            }
}

// Fails without a parent and then changes nothing.
BOOL CXTPTaskPanel::Create(DWORD style, const QRect& rect, QWidget* parent, UINT id)
{
    if (!parent)
        return FALSE;
    // Comes before the geometry and the visibility: `rect` is in the parent's coordinates, and
    // setParent() hides the widget.
    setParent(parent);
    m_nID = id;
    setGeometry(rect);
    // Without WS_TABSTOP the panel leaves the Tab chain but still takes the focus on a click.
    setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

CXTPTaskPanelGroup* CXTPTaskPanel::AddGroup(UINT id, int image)
{
    // m_inner owns the group as a Qt child; m_groups just points to it.
    auto* group = new CXTPTaskPanelGroup(this, id, m_inner);
    group->SetIconIndex(image);
    m_groups.push_back(group);
    // Before the stretch that keeps the groups at the top.
    m_innerLayout->insertWidget(m_innerLayout->count() - 1, group);
    group->show();
    return group;
}

CXTPTaskPanelGroup* CXTPTaskPanel::GetAt(int index) const
{
    return index >= 0 && index < GetGroupCount() ? m_groups[static_cast<size_t>(index)] : nullptr;
}

void CXTPTaskPanel::SetTheme(int theme)
{
    m_nTheme = theme;
    ApplyColors();
}

void CXTPTaskPanel::ApplyColors()
{
    const TaskPanelThemeColors& t = GetThemeColors();
    // The viewport and the inner widget share one background, so no other colour shows where one
    // of them ends.
    SetBackground(viewport(), t.panelBack, t.normal.clientText);
    SetBackground(m_inner, t.panelBack, t.normal.clientText);
    for (CXTPTaskPanelGroup* g : m_groups)
        g->ApplyColors();
}

// A null icon removes the picture, and the captions that used it shrink back to the height of the
// bar.
void CXTPTaskPanel::SetImage(int id, const QIcon& icon)
{
    if (icon.isNull())
        m_images.erase(id);
    else
        m_images[id] = icon;
    // Groups keep an index and not the icon, so a picture may arrive after the groups that use it;
    // their captions are measured again here.
    RelayoutCaptions();
}

QIcon CXTPTaskPanel::GetImage(int id) const
{
    auto it = m_images.find(id);
    return it == m_images.end() ? QIcon() : it->second;
}

// With a height of 48, captions that have an icon become 48 high; the others stay at 25.
void CXTPTaskPanel::SetGroupIconSize(const QSize& size)
{
    m_groupIconSize = size;
    RelayoutCaptions();
}

void CXTPTaskPanel::RelayoutCaptions()
{
    for (CXTPTaskPanelGroup* g : m_groups) {
        g->m_caption->updateGeometry();
        g->m_caption->update();
    }
}

// Searches m_items and not m_order, so it also finds the control of a removed item or of a
// collapsed group. If two controls share an id, the first one added to the earliest group is
// returned.
QWidget* CXTPTaskPanel::GetDlgItem(int id) const
{
    if (id == 0)
        return nullptr;
    for (CXTPTaskPanelGroup* g : m_groups)
        for (const auto& item : g->m_items)
            if (item->m_control && platform::qt::GetDlgCtrlID(item->m_control) == id)
                return item->m_control;
    return nullptr;
}

// Lists the Tab stops in the order shown, built anew for each key so that it follows groups and
// rows as they come and go.
std::vector<QWidget*> CXTPTaskPanel::TabItems() const
{
    // A widget with a focus proxy does not hold the focus itself, so it is no stop. isHidden()
    // tells about the widget's own state and not its parents', so the parents are checked
    // separately below.
    auto takesTab = [](const QWidget* w) {
        return w->isEnabled() && !w->isHidden() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
    };
    std::vector<QWidget*> out;
    for (CXTPTaskPanelGroup* g : m_groups) {
        if (g->isHidden() || !g->IsExpanded())
            continue;
        // Goes through m_order, which leaves removed rows out.
        for (CXTPTaskPanelGroupItem* item : g->m_order) {
            QWidget* c = item->m_control;
            if (!c || c->isHidden() || !c->isEnabled())
                continue;
            // A control that takes Tab itself is a single stop; its inner widgets are not listed.
            if (takesTab(c)) {
                out.push_back(c);
                continue;
            }
            // A sub-dialog: its own controls, in its focus order.
            QWidget* w = c->nextInFocusChain();
            // The focus chain is a ring through the whole window, so the walk starts at `c`, keeps
            // just the widgets inside it and ends when it is back at `c`.
            while (w && w != c) {
                if (c->isAncestorOf(w) && takesTab(w) && w->isVisibleTo(c))
                    out.push_back(w);
                w = w->nextInFocusChain();
            }
        }
    }
    return out;
}

// True means the focus was moved and the key is used up; false leaves the key to Qt. With stops A,
// B, C, Tab on B has i = 1 and goes to index 2, while Tab on C finds i + 1 == 3 and returns false.
bool CXTPTaskPanel::MoveTabFocus(bool backwards)
{
    const std::vector<QWidget*> items = TabItems();
    if (items.empty())
        return false;
    QWidget* focus = QApplication::focusWidget();
    // The item holding the focus (a control may hand it to an inner widget).
    auto at = std::find_if(items.begin(), items.end(),
                           [focus](QWidget* w) { return focus && (w == focus || w->isAncestorOf(focus)); });
    // Tab past the last item, and Shift+Tab before the first, leave the panel
    // as they leave any control: the window's other controls stay in reach.
    size_t next = 0;
    if (at == items.end()) {
        // Before the first item comes the panel itself, so Shift+Tab goes out of it.
        if (backwards)
            return false;
        next = 0;  // from the panel itself into its first item
    } else {
        const size_t i = static_cast<size_t>(at - items.begin());
        if (backwards ? i == 0 : i + 1 == items.size())
            return false;
        next = backwards ? i - 1 : i + 1;
    }
    QWidget* target = items[next];
    // The reason counts: CWheelGuard leaves the wheel to a control whose focus came by Tab,
    // Shift+Tab or a click.
    target->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    // With the whole text selected, typing replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->selectAll();
    // The target may lie outside the part of the panel scrolled into view.
    ensureWidgetVisible(target);
    return true;
}

// Does nothing here; a derived panel overrides it to receive what HookNotifications sends.
void CXTPTaskPanel::OnControlNotify(int, UINT) {}

// True means the key is swallowed. One press of Enter or Esc can be asked about twice, at
// ShortcutOverride and again at KeyPress, so an override must give the same answer both times.
bool CXTPTaskPanel::PreTranslateKeyDown(UINT vkey, bool shift)
{
    if (vkey == VK_TAB && m_bTabItems)
        return MoveTabFocus(shift);
    return false;
}

namespace {

// The virtual key of a key press that the task panel looks at (0 for the others).
UINT VirtualKeyOf(const QKeyEvent* e)
{
    // Qt reports Shift+Tab as a key of its own, Key_Backtab. It maps to VK_TAB like Tab, and the
    // callers work out the shift state from the key and the modifiers.
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    default:
        return 0;
    }
}

}  // namespace

bool CXTPTaskPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const UINT vkey = VirtualKeyOf(key);
        if (vkey != 0) {
            const bool shift = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            if (event->type() == QEvent::ShortcutOverride) {
                // A key that the panel swallows must come as a key press, not as some window's shortcut.
                // Only Enter and Esc are asked here: the answer for Tab moves the focus.
                if (vkey != VK_TAB && PreTranslateKeyDown(vkey, shift))
                    event->accept();
                // The answer lies in the accepted flag, not in the return value: once accepted,
                // the key comes back as a KeyPress and is handled below.
                return false;
            }
            // Returning true keeps the key from the control that has the focus.
            if (PreTranslateKeyDown(vkey, shift))
                return true;
        }
    }
    // QScrollArea filters its inner widget as well, to adjust the scroll bars when that is
    // resized, so the base class must see the remaining events.
    return QScrollArea::eventFilter(watched, event);
}

// Asks the same question about keys that reach the panel itself, such as Enter pressed while it
// holds the focus.
void CXTPTaskPanel::keyPressEvent(QKeyEvent* event)
{
    const UINT vkey = VirtualKeyOf(event);
    if (vkey != 0 && PreTranslateKeyDown(vkey, event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier))) {
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

// A key press goes to the focused widget, which may be deep inside `widget`, so the filter is set
// on its descendants too. Children created later are not covered: a sub-dialog should be complete
// before it is added.
void CXTPTaskPanel::Watch(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
    m_wheelGuard->Guard(widget);
}

// Translates by control type: a line edit reports EN_CHANGE and EN_KILLFOCUS, a combo box
// CBN_SELENDOK, a button BN_CLICKED. Other types report nothing.
void CXTPTaskPanel::HookNotifications(QWidget* control, int id)
{
    // The calls go through the panel's virtual OnControlNotify, so they stop once it is being destroyed.
    const std::shared_ptr<bool> alive = m_alive;
    // Holds its own share of the flag, because the filter below belongs to the edit, and an edit
    // owned elsewhere can outlive the panel. `this` is used only after the flag says that the
    // panel still lives.
    auto notify = [this, alive, id](UINT code) {
        if (*alive)
            OnControlNotify(id, code);
    };
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // textChanged also fires when the program sets the text, not just when the user types.
        connect(edit, &QLineEdit::textChanged, this, [notify] { notify(EN_CHANGE); });
        // The focus leaving the edit: a filter object of the edit's own, so it goes when the edit goes.
        struct KillFocus : QObject {
            KillFocus(std::function<void(UINT)> n, QObject* parent) : QObject(parent), notifyCode(std::move(n)) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                // A popup, such as the edit's context menu, takes the focus for a moment and is
                // not counted as leaving. Another window becoming active is.
                if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
                    notifyCode(EN_KILLFOCUS);
                // The edit still has to handle the event itself.
                return false;
            }
            std::function<void(UINT)> notifyCode;
        };
        edit->installEventFilter(new KillFocus(notify, edit));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // activated comes from a choice by the user, even of the entry already current, and not
        // from setCurrentIndex().
        connect(combo, &QComboBox::activated, this, [notify] { notify(CBN_SELENDOK); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        connect(button, &QAbstractButton::clicked, this, [notify] { notify(BN_CLICKED); });
    }
}

}  // namespace platform::qt
