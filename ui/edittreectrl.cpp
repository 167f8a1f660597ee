/*
 * Puts a Win32-style tree interface, with item handles, state bits and masks, on top of
 * QTreeWidget, together with two small tab helpers. Text is the item's own, while image, data,
 * style and most state bits lie in item roles; selection and expansion are read from and written
 * to the view. The delegate turns the stored style and state into paint options, and the same
 * options serve to measure text for hit tests. Keys leave the tree as command ids through one
 * handler. Removal signals of the model clear held handles before their items are gone, so
 * subclasses that hold more handles must extend the two Forget methods.
 */
#include "ui/edittreectrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

#include "platform/modal.h"
#include "platform/qt/qtconvert.h"

namespace {

// States that the tree keeps in its items' own role; selection and expansion
// are the view's.
constexpr UINT VIEW_STATES = TVIS_SELECTED | TVIS_EXPANDED;

// Returns 0 for a key with no mapping, which keyPressEvent takes as "leave it to the view".
UINT VirtualKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    default: return 0;
    }
}

}  // namespace

// Lays the set fields of the LOGFONT over the base font: an empty face name, a height of 0 or a
// weight of 0 keeps the base's value. Italic, underline and strikeout have no "unset" value, so
// they replace the base's even when 0.
QFont FontFromLogFont(const LOGFONT& font, const QFont& base)
{
    QFont f(base);
    if (font.lfFaceName[0]) {
        // The name may fill the whole array without a terminator, so the scan is bounded by
        // LF_FACESIZE.
        size_t n = 0;
        while (n < LF_FACESIZE && font.lfFaceName[n])
            ++n;
        f.setFamily(platform::qt::ToQString(CString(std::u16string(font.lfFaceName, n))));
    }
    // The sign is dropped, so -13 and 13 both give 13 pixels.
    if (font.lfHeight != 0)
        f.setPixelSize(std::abs(font.lfHeight));
    // QFont takes weights from 1 to 1000 only; a larger value is cut to 1000.
    if (font.lfWeight > 0)
        f.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(font.lfWeight), 1, 1000)));
    f.setItalic(font.lfItalic != 0);
    f.setUnderline(font.lfUnderline != 0);
    f.setStrikeOut(font.lfStrikeOut != 0);
    return f;
}

// ---- CEditTreeCtrl

CEditTreeCtrl::CEditTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // The view's own mouse selection never runs (subclasses take the mouse);
    // several items can still be selected by the program.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new CEditTreeItemDelegate(this));

    QAbstractItemModel* m = model();
    // The signal comes while the rows are still in the model, so their items can still be looked
    // up and compared with the held handles.
    connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parentIndex, int first, int last) {
                for (int row = first; row <= last; ++row)
                    ForgetSubtree(itemFromIndex(model()->index(row, 0, parentIndex)));
            });
    // Clearing the tree resets the model instead of removing rows, so it needs this second path.
    connect(m, &QAbstractItemModel::modelAboutToBeReset, this, [this] { ForgetAllItems(); });
}

CEditTreeCtrl::~CEditTreeCtrl()
{
    // The items go with the base; nothing may be told of them any more.
    disconnect(model(), nullptr, this, nullptr);
}

// Without a handler the command is dropped silently.
void CEditTreeCtrl::SendCommand(UINT id)
{
    if (m_commandHandler) {
        // The handler may replace itself; the call runs on a copy.
        CommandHandler handler = m_commandHandler;
        handler(id);
    }
}

// A null item or one without a stored style gives a default Color_Font, so the getters built on
// this need no null check of their own.
Color_Font CEditTreeCtrl::StyleOf(const QTreeWidgetItem* item) const
{
    const QVariant v = item ? item->data(0, TreeItemRole::Style) : QVariant();
    return v.isValid() ? v.value<Color_Font>() : Color_Font{};
}

UINT CEditTreeCtrl::StoredState(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, TreeItemRole::State).toUInt() : 0;
}

// Reads the whole style, changes the color and writes it back, which keeps a font set earlier.
// From then on HasItemStyle is true for the item and the delegate paints it as styled.
void CEditTreeCtrl::SetItemColor(HTREEITEM item, COLORREF color)
{
    if (!item)
        return;
    Color_Font style = StyleOf(Item(item));
    style.color = color;
    Item(item)->setData(0, TreeItemRole::Style, QVariant::fromValue(style));
}

void CEditTreeCtrl::SetItemFont(HTREEITEM item, const LOGFONT& font)
{
    if (!item)
        return;
    Color_Font style = StyleOf(Item(item));
    style.font = font;
    Item(item)->setData(0, TreeItemRole::Style, QVariant::fromValue(style));
}

// Bold is a state bit, not part of the style, so it does not make HasItemStyle true.
void CEditTreeCtrl::SetItemBold(HTREEITEM item, BOOL bold) { SetItemState(item, bold ? TVIS_BOLD : 0, TVIS_BOLD); }

COLORREF CEditTreeCtrl::GetItemColor(HTREEITEM item) const { return StyleOf(Item(item)).color; }

// On FALSE the caller's LOGFONT is left untouched. A null pointer just asks whether the item has a
// font of its own.
BOOL CEditTreeCtrl::GetItemFont(HTREEITEM item, LOGFONT* font) const
{
    const Color_Font style = StyleOf(Item(item));
    if (!style.HasFont())
        return FALSE;
    if (font)
        *font = style.font;
    return TRUE;
}

BOOL CEditTreeCtrl::GetItemBold(HTREEITEM item) const { return GetItemState(item, TVIS_BOLD) ? TRUE : FALSE; }

bool CEditTreeCtrl::HasItemStyle(HTREEITEM item) const
{
    return item && Item(item)->data(0, TreeItemRole::Style).isValid();
}

// A null parent makes a root item; either way the item is appended after its siblings. The image
// index is kept as plain data in its own role.
HTREEITEM CEditTreeCtrl::InsertItem(const CString& text, int image, HTREEITEM parent)
{
    auto* item = parent ? new QTreeWidgetItem(Item(parent)) : new QTreeWidgetItem(this);
    item->setText(0, platform::qt::ToQString(text));
    item->setData(0, TreeItemRole::Image, image);
    return item;
}

// The item's destructor takes it out of the tree along with its children, which fires the row
// removal signal and so forgets their handles. A null handle is harmless here.
void CEditTreeCtrl::DeleteItem(HTREEITEM item) { delete Item(item); }

void CEditTreeCtrl::DeleteAllItems() { clear(); }

CString CEditTreeCtrl::GetItemText(HTREEITEM item) const
{
    return item ? platform::qt::FromQString(Item(item)->text(0)) : CString();
}

int CEditTreeCtrl::GetItemImage(HTREEITEM item) const
{
    return item ? Item(item)->data(0, TreeItemRole::Image).toInt() : -1;
}

// The number travels through the variant as a void pointer, so the getter must read the same type
// that SetItemData wrote. An item whose data was never set gives 0, as a null item does.
uintptr_t CEditTreeCtrl::GetItemData(HTREEITEM item) const
{
    return item ? reinterpret_cast<uintptr_t>(Item(item)->data(0, TreeItemRole::Data).value<void*>()) : 0;
}

void CEditTreeCtrl::SetItemData(HTREEITEM item, uintptr_t value)
{
    if (item)
        Item(item)->setData(0, TreeItemRole::Data, QVariant::fromValue(reinterpret_cast<void*>(value)));
}

UINT CEditTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    if (!item)
        return 0;
    const QTreeWidgetItem* i = Item(item);
    // Selection and expansion bits are stripped from the stored value, so the view stays their one
    // source.
    UINT state = StoredState(i) & ~VIEW_STATES;
    // The view is asked only for what the mask wants (it looks the item up).
    if ((mask & TVIS_SELECTED) && i->isSelected())
        state |= TVIS_SELECTED;
    if ((mask & TVIS_EXPANDED) && i->isExpanded())
        state |= TVIS_EXPANDED;
    return state & mask;
}

// Changes just the bits named in the mask. Selection and expansion go to the view, the rest to the
// state role.
void CEditTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    if (!item)
        return;
    QTreeWidgetItem* i = Item(item);
    if (mask & TVIS_SELECTED)
        i->setSelected((state & TVIS_SELECTED) != 0);
    if (mask & TVIS_EXPANDED)
        i->setExpanded((state & TVIS_EXPANDED) != 0);
    const UINT own = mask & ~VIEW_STATES;
    if (own) {
        const UINT before = StoredState(i);
        // Bits outside the mask survive: a stored 0x2010 with mask 0xF000 and state 0x3000 becomes
        // 0x3010. If nothing changes, the write is skipped, and with it the model's change signal
        // and repaint.
        const UINT after = (before & ~own) | (state & own);
        if (after != before)
            i->setData(0, TreeItemRole::State, after);
    }
}

HTREEITEM CEditTreeCtrl::GetParentItem(HTREEITEM item) const { return item ? Item(item)->parent() : nullptr; }

// A null item stands for the invisible root, so the call then gives the first top-level item.
HTREEITEM CEditTreeCtrl::GetChildItem(HTREEITEM item) const
{
    if (!item)
        return topLevelItemCount() ? topLevelItem(0) : nullptr;
    return Item(item)->childCount() ? Item(item)->child(0) : nullptr;
}

HTREEITEM CEditTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    if (!item)
        return nullptr;
    QTreeWidgetItem* i = Item(item);
    // Past the last sibling, child() and topLevelItem() return null for the index out of range,
    // which ends a caller's loop.
    if (QTreeWidgetItem* p = i->parent())
        return p->child(p->indexOfChild(i) + 1);
    return topLevelItem(indexOfTopLevelItem(i) + 1);
}

HTREEITEM CEditTreeCtrl::GetFirstVisibleItem() const { return itemAt(QPoint(0, 0)); }

// The next row as displayed, so children of collapsed items are skipped; it may lie below the
// visible area.
HTREEITEM CEditTreeCtrl::GetNextVisibleItem(HTREEITEM item) const { return item ? itemBelow(Item(item)) : nullptr; }

bool CEditTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    if (!item)
        return false;
    const QTreeWidgetItem* i = Item(item);
    // An item set to show the expand sign counts as having children even while it holds none.
    return i->childCount() > 0 || i->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void CEditTreeCtrl::Expand(HTREEITEM item, bool expand)
{
    if (item)
        Item(item)->setExpanded(expand);
}

// Gives an empty rectangle for an item hidden under a collapsed parent. With textOnly it is the
// part of the row that the text really takes, measured with the font the delegate would paint.
QRect CEditTreeCtrl::GetItemRect(HTREEITEM item, bool textOnly) const
{
    if (!item)
        return {};
    const QRect row = visualItemRect(Item(item));
    if (!textOnly || row.isEmpty())
        return row;
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = row;
    const QModelIndex index = indexFromItem(Item(item));
    // The cast is unchecked: the tree's delegate must remain the CEditTreeItemDelegate set in the
    // constructor, or a subclass of it.
    static_cast<CEditTreeItemDelegate*>(itemDelegate())->initStyleOption(&opt, index);
    QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // The style's text area may run on to the row's end, so it is cut to the text plus a margin on
    // each side. With a margin of 3, a text of 80 pixels gets at most 86.
    text.setWidth(std::min(text.width(), QFontMetrics(opt.font).horizontalAdvance(opt.text) + 2 * margin));
    return text;
}

// Computed from depth and size hint, not from the laid-out row, so it also works for items under a
// collapsed parent. With decorated roots and an indentation of 20, a grandchild of a root has
// level 3 and starts at 60.
int CEditTreeCtrl::ItemRowWidth(HTREEITEM item) const
{
    if (!item || Item(item)->treeWidget() != this)
        return 0;
    int level = rootIsDecorated() ? 1 : 0;
    for (const QTreeWidgetItem* p = Item(item)->parent(); p; p = p->parent())
        ++level;
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    const QModelIndex index = indexFromItem(Item(item));
    return level * indentation() + itemDelegateForIndex(index)->sizeHint(opt, index).width();
}

QFont CEditTreeCtrl::ItemTextFont(HTREEITEM item) const
{
    QFont f = font();
    if (!item)
        return f;
    const Color_Font style = StyleOf(Item(item));
    if (style.HasFont())
        f = FontFromLogFont(style.font, f);
    // Applied last, so the bold state overrides the weight of the item's own font, as it does in
    // the delegate.
    if (GetItemBold(item))
        f.setWeight(static_cast<QFont::Weight>(FW_BOLD));
    return f;
}

// Outside the viewport the result is null and the flags tell the direction; at a corner two of
// them are combined, such as above and to the left.
HTREEITEM CEditTreeCtrl::HitTest(const QPoint& point, UINT* flags) const
{
    UINT f = 0;
    QTreeWidgetItem* item = nullptr;
    const QRect area = viewport()->rect();
    if (!area.contains(point)) {
        if (point.y() < area.top())
            f |= TVHT_ABOVE;
        else if (point.y() > area.bottom())
            f |= TVHT_BELOW;
        if (point.x() < area.left())
            f |= TVHT_TOLEFT;
        else if (point.x() > area.right())
            f |= TVHT_TORIGHT;
    } else if (!(item = itemAt(point))) {
        f = TVHT_NOWHERE;
    } else {
        const QRect row = visualItemRect(item);
        if (point.x() < row.left()) {
            // The last step of the indentation holds the expand button.
            const bool decorated = rootIsDecorated() || item->parent();
            // With a row starting at 60 and an indentation of 20, x from 40 to 59 is the button
            // and anything less is indent. The button is reported whether or not the item has
            // children, so callers that care must ask ItemHasChildren.
            f = decorated && point.x() >= row.left() - indentation() ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
        } else {
            const QRect text = GetItemRect(item, true);
            if (point.x() < text.left())
                f = TVHT_ONITEMICON;
            else if (point.x() <= text.right())
                f = TVHT_ONITEMLABEL;
            else
                f = TVHT_ONITEMRIGHT;
        }
    }
    if (flags)
        *flags = f;
    return item;
}

// Moves the current item and deselects the previous one only; other items selected through
// SetItemState stay selected. Null leaves the tree without a current item.
void CEditTreeCtrl::SelectItem(HTREEITEM item)
{
    QTreeWidgetItem* old = currentItem();
    if (old && old != item)
        old->setSelected(false);
    // NoUpdate keeps the view from changing the selection itself; the selected flags are set by
    // hand around this call.
    setCurrentItem(Item(item), 0, QItemSelectionModel::NoUpdate);
    if (item)
        Item(item)->setSelected(true);
}

// This is the current item, whose selected flag may have been cleared since through SetItemState.
HTREEITEM CEditTreeCtrl::GetSelectedItem() const { return currentItem(); }

// Keeps at most one item highlighted by clearing the old one before marking the new. Null just
// removes the highlight.
void CEditTreeCtrl::SelectDropTarget(HTREEITEM item)
{
    if (m_hDropHilight == item)
        return;
    if (m_hDropHilight)
        SetItemState(m_hDropHilight, 0, TVIS_DROPHILITED);
    m_hDropHilight = item;
    if (item)
        SetItemState(item, TVIS_DROPHILITED, TVIS_DROPHILITED);
}

void CEditTreeCtrl::SetInsertMark(HTREEITEM item, bool after)
{
    if (m_hInsertMark == item && m_bInsertMarkAfter == after)
        return;
    m_hInsertMark = item;
    m_bInsertMarkAfter = after;
    // The mark is no item state, so no item change would trigger the repaint that draws or erases
    // the line.
    viewport()->update();
}

// Returns true when the key is used up. Arrows are taken only while m_bArrowCommands is set and
// otherwise move through the view as usual; Delete and Insert are taken in either case, even with
// no handler to receive them.
bool CEditTreeCtrl::PreTranslateKeyDown(UINT vkey)
{
    if (m_bArrowCommands) {
        switch (vkey) {
        case VK_LEFT: SendCommand(ID_TREE_LEFT); return true;
        case VK_UP: SendCommand(ID_TREE_UP); return true;
        case VK_DOWN: SendCommand(ID_TREE_DOWN); return true;
        case VK_RIGHT: SendCommand(ID_TREE_RIGHT); return true;
        default: break;
        }
    }
    if (vkey == VK_DELETE) {
        SendCommand(ID_TREE_DELETE);
        return true;
    }
    if (vkey == VK_INSERT) {
        SendCommand(ID_TREE_INSERT);
        return true;
    }
    return false;
}

void CEditTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (const UINT vk = VirtualKeyOf(event->key()); vk && PreTranslateKeyDown(vk)) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CEditTreeCtrl::paintEvent(QPaintEvent* event)
{
    // The rows are painted first, so that the insert mark lies on top of them.
    QTreeWidget::paintEvent(event);
    if (!m_hInsertMark)
        return;
    const QRect row = visualItemRect(Item(m_hInsertMark));
    if (row.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 2));
    const int y = m_bInsertMarkAfter ? row.bottom() : row.top();
    painter.drawLine(row.left(), y, row.right(), y);
}

// Removing a branch is signalled for its top item only, so the descendants have to be walked here
// for their handles to be forgotten too.
void CEditTreeCtrl::ForgetSubtree(QTreeWidgetItem* item)
{
    if (!item)
        return;
    for (int i = 0; i < item->childCount(); ++i)
        ForgetSubtree(item->child(i));
    ForgetItem(item);
}

void CEditTreeCtrl::ForgetItem(QTreeWidgetItem* item)
{
    if (m_hDropHilight == item)
        m_hDropHilight = nullptr;
    if (m_hInsertMark == item) {
        m_hInsertMark = nullptr;
        viewport()->update();
    }
}

void CEditTreeCtrl::ForgetAllItems()
{
    m_hDropHilight = nullptr;
    m_hInsertMark = nullptr;
}

// ---- CEditTreeItemDelegate

CEditTreeItemDelegate::CEditTreeItemDelegate(CEditTreeCtrl* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

// Builds the look of an item for painting and for GetItemRect's measuring. The order matters: the
// style may replace the font, bold is then put on the result, and the metrics are taken last.
void CEditTreeItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    QTreeWidgetItem* item = m_tree->itemFromIndex(index);
    if (!item)
        return;
    const UINT state = m_tree->GetItemState(item, TVIS_SELECTED | TVIS_DROPHILITED | TVIS_BOLD);
    const bool bold = (state & TVIS_BOLD) != 0;
    // A drop target is painted like a selected item without being selected.
    if (state & TVIS_DROPHILITED)
        option->state |= QStyle::State_Selected;
    const bool highlighted = (state & (TVIS_SELECTED | TVIS_DROPHILITED)) != 0;
    // The item's own style gives way only to a highlight in a focused tree. In a tree without
    // focus, a selected styled item keeps its color and font and shows no highlight, while an
    // unstyled one still does.
    if (m_tree->HasItemStyle(item) && (!highlighted || !m_tree->hasFocus())) {
        const Color_Font style = m_tree->StyleOf(item);
        option->font = style.HasFont() ? FontFromLogFont(style.font, m_tree->font()) : m_tree->font();
        const QColor text = style.color == TREE_NO_COLOR
                                ? m_tree->palette().color(QPalette::Text)
                                : QColor(GetRValue(style.color), GetGValue(style.color), GetBValue(style.color));
        option->palette.setColor(QPalette::Active, QPalette::Text, text);
        option->palette.setColor(QPalette::Inactive, QPalette::Text, text);
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = m_tree->palette().brush(QPalette::Base);
    }
    if (bold)
        option->font.setWeight(static_cast<QFont::Weight>(FW_BOLD));
    // The base call filled the metrics for the earlier font; left stale, they would not match the
    // font now set.
    option->fontMetrics = QFontMetrics(option->font);
}

// ---- CTabCtrlEx

CTabCtrlEx::CTabCtrlEx(QWidget* parent) : QTabWidget(parent) {}

// True means the command was handled; other ids are left to the caller.
bool CTabCtrlEx::OnCommand(UINT id)
{
    if (id != ID_TAB_REMOVE)
        return false;
    OnRemoveTab();
    return true;
}

// Refuses to remove the last tab and tells the user. With no tabs at all, currentIndex() is -1 and
// nothing happens.
void CTabCtrlEx::OnRemoveTab()
{
    if (count() == 1) {
        AfxMessageBox(IDS_CANNOT_REMOVE_LAST_TAB);
        return;
    }
    const int index = currentIndex();
    if (index < 0)
        return;
    // The page is fetched before the removal, since afterwards the index stands for another tab or
    // none. removeTab() does not delete the page, hence the explicit delete.
    QWidget* view = widget(index);
    removeTab(index);
    delete view;
}

// ---- CTabClientWnd

CTabClientWnd::CTabClientWnd(QWidget* parent) : QWidget(parent) {}

// Must run once the widget has its parent: the pointer is taken here and does not follow a later
// change of parent.
void CTabClientWnd::Initialize()
{
    setFont(QApplication::font());
    m_pParentWnd = parentWidget();
}

// Moves the top edge down and takes the same amount off the height, so the bottom edge stays in
// place. A rectangle lower than the room gets height 0 instead of a negative one.
QRect CTabClientWnd::AdjustPlacement(const QRect& rect, UINT tabStyle)
{
    if (tabStyle & TAB_STYLE_NO_TOP_ROOM)
        return rect;
    return QRect(rect.x(), rect.y() + TAB_TOP_ROOM, rect.width(), std::max(0, rect.height() - TAB_TOP_ROOM));
}

// The style is read at each call, so a change to m_nTabStyle shows only after the next move.
void CTabClientWnd::MoveWindow(const QRect& rect) { setGeometry(AdjustPlacement(rect, m_nTabStyle)); }
