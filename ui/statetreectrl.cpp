/*
 * Implements a drag-and-drop tree whose items can carry a check box, with the box's value kept in
 * a few bits of the item's state word. The delegate turns that value into a style option, which
 * serves both for painting and for working out where the box lies, so hit tests match the picture.
 * Mouse presses and the Space key lead to ToggleItemState, which hands the wanted value to the
 * lock handler and leaves the stored one as it is. Pointer moves use the same hit test to choose
 * the cursor.
 */
#include "ui/statetreectrl.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

Qt::CheckState CheckStateOf(int value)
{
    // 1 is an empty box, 2 a ticked one and 3 a partial one. 0 would also give an empty box, but
    // the delegate returns before asking for it.
    return value == 2 ? Qt::Checked : value == 3 ? Qt::PartiallyChecked : Qt::Unchecked;
}

// Draws the check box of the items whose check state is 1 to 3. The box is
// only a picture of the state: the tree toggles it itself, so the item view's
// own check handling never runs.
class CStateTreeItemDelegate : public CEditTreeItemDelegate {
public:
    explicit CStateTreeItemDelegate(CStateTreeCtrl* tree) : CEditTreeItemDelegate(tree), m_tree(tree) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        CEditTreeItemDelegate::initStyleOption(option, index);
        const int value = m_tree->GetItemCheckState(m_tree->itemFromIndex(index));
        if (value == 0) {
            // The flag is cleared, not just left unset, so that a box the base class may have
            // asked for does not show on an item with state 0.
            option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
            return;
        }
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = CheckStateOf(value);
    }
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override
    {
        return false;
    }

private:
    CStateTreeCtrl* m_tree;
};

}  // namespace

void SetTreeItemCheckState(CEditTreeCtrl& tree, HTREEITEM item, int value)
{
    // The mask confines the write to the check bits, so the item's other state bits keep their
    // values.
    tree.SetItemState(item, static_cast<UINT>(value) << TREE_CHECK_STATE_SHIFT, TREE_CHECK_STATE_MASK);
    if (item)
        tree.viewport()->update(tree.visualItemRect(CEditTreeCtrl::Item(item)));
}

CStateTreeCtrl::CStateTreeCtrl(QWidget* parent)
    : CDragDropTreeCtrl(parent), m_checkCursor(Qt::PointingHandCursor)
{
    setItemDelegate(new CStateTreeItemDelegate(this));
    // Without tracking, Qt sends move events only while a button is held, and the cursor would not
    // change on hovering over a box.
    setMouseTracking(true);
}

CStateTreeCtrl::~CStateTreeCtrl() = default;

int CStateTreeCtrl::GetItemCheckState(HTREEITEM item) const
{
    if (!item)
        return 0;
    return static_cast<int>(GetItemState(item, TREE_CHECK_STATE_MASK) >> TREE_CHECK_STATE_SHIFT);
}

HTREEITEM CStateTreeCtrl::InsertItemWithState(const CString& text, int image, int selectedImage, int state,
                                              HTREEITEM parent, HTREEITEM after)
{
    (void)selectedImage;
    HTREEITEM item = InsertItem(text, image, parent);
    if (!item)
        return nullptr;
    if (after) {
        QTreeWidgetItem* i = Item(item);
        QTreeWidgetItem* p = i->parent();
        // The place is looked up among the new item's own siblings. If `after` is not one of them
        // this gives -1, and the item stays where InsertItem put it.
        const int at = p ? p->indexOfChild(Item(after)) : indexOfTopLevelItem(Item(after));
        if (at >= 0) {
            if (p) {
                p->takeChild(p->indexOfChild(i));
                p->insertChild(at + 1, i);
            } else {
                takeTopLevelItem(indexOfTopLevelItem(i));
                insertTopLevelItem(at + 1, i);
            }
        }
    }
    SetTreeItemCheckState(*this, item, state);
    return item;
}

QRect CStateTreeCtrl::GetStateIconRect(HTREEITEM item) const
{
    if (!item || GetItemCheckState(item) == 0)
        return {};
    const QRect row = visualItemRect(Item(item));
    if (row.isEmpty())
        return {};
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = row;
    // The delegate must fill the option first: the style reserves room for a box only when
    // HasCheckIndicator is set.
    static_cast<CEditTreeItemDelegate*>(itemDelegate())->initStyleOption(&opt, indexFromItem(Item(item)));
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
}

HTREEITEM CStateTreeCtrl::HitTestState(const QPoint& point, UINT* flags) const
{
    UINT f = 0;
    HTREEITEM item = HitTest(point, &f);
    // On the box this flag replaces whatever HitTest reported.
    if (item && GetStateIconRect(item).contains(point))
        f = TVHT_ONITEMSTATEICON;
    if (flags)
        *flags = f;
    return item;
}

bool CStateTreeCtrl::ToggleItemState(HTREEITEM item, UINT hitFlags)
{
    if (!(hitFlags & TVHT_ONITEMSTATEICON) || !item)
        return false;
    // States 1 and 2 alternate: from 1 the handler is asked to lock (true), from 2 the count
    // reaches 3, wraps to 1 and asks for false. A partial 3 also wraps to 1.
    int next = GetItemCheckState(item) + 1;
    if (next > 2)
        next = 1;
    // Image 1 marks an item whose lock cannot change.
    if (GetItemImage(item) == 1)
        return true;
    if (GetItemData(item) && m_lockHandler) {
        const bool shiftUp = !(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
        m_lockHandler(item, next == 2, shiftUp);
    }
    // True means the click was used up, even when no handler ran, so callers don't go on to select
    // the item.
    return true;
}

void CStateTreeCtrl::OnLButtonDown(UINT flags, const QPoint& point)
{
    UINT hit = 0;
    HTREEITEM item = HitTestState(point, &hit);
    if (item && ToggleItemState(item, hit))
        return;
    CDragDropTreeCtrl::OnLButtonDown(flags, point);
}

void CStateTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // A click on a check box is the box's alone: it neither selects nor starts a drag.
    if (event->button() == Qt::LeftButton) {
        UINT hit = 0;
        HTREEITEM item = HitTestState(event->position().toPoint(), &hit);
        if (item && ToggleItemState(item, hit)) {
            event->accept();
            return;
        }
    }
    CDragDropTreeCtrl::mousePressEvent(event);
}

void CStateTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Space toggles. No point is hit here, so the box flag is passed by hand, and the
    // base class still gets the key.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        if (HTREEITEM item = GetSelectedItem())
            ToggleItemState(item, TVHT_ONITEMSTATEICON);
    }
    CDragDropTreeCtrl::keyPressEvent(event);
}

bool CStateTreeCtrl::CursorAt(const QPoint& point, QCursor* cursor) const
{
    UINT hit = 0;
    HTREEITEM item = HitTestState(point, &hit);
    if (!item || !(hit & TVHT_ONITEMSTATEICON))
        return false;
    // On a false return the caller's cursor is left untouched.
    if (cursor)
        *cursor = m_checkCursor;
    return true;
}

void CStateTreeCtrl::UpdateCursor(const QPoint& point)
{
    QCursor cursor;
    if (CursorAt(point, &cursor))
        viewport()->setCursor(cursor);
    else
        viewport()->unsetCursor();
}

void CStateTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    CDragDropTreeCtrl::mouseMoveEvent(event);
    // During a drag the cursor is left alone.
    if (!IsDragging())
        UpdateCursor(event->position().toPoint());
}
