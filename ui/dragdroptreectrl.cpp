/*
 * Keeps a tree's multi-selection, turns mouse input into command ids for the owner and carries the
 * selected items in a drag, within the tree or over to a partner tree. A press goes through Click,
 * which selects at once or leaves the decision to the release. A move past the drag distance calls
 * BeginDrag, DragOver then renews drop target and zone, and OnLButtonUp sends the drop before
 * EndDrag clears the target. UpdateDropMark bends the zone to what is allowed and shows it.
 * m_selection and the TVIS_SELECTED highlight are kept side by side and differ while a drag runs.
 */
#include "ui/dragdroptreectrl.h"

#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The drag image hangs this far below and right of the cursor.
const QPoint DRAG_IMAGE_OFFSET(5, 5);

// On a release, buttons() no longer holds the button that went up, so a left release arrives
// without MK_LBUTTON.
UINT MouseFlags(const QMouseEvent* event)
{
    UINT flags = 0;
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// Takes out the first match only and does nothing when the item is not there.
void EraseFirst(std::vector<HTREEITEM>& items, HTREEITEM item)
{
    auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end())
        items.erase(it);
}

bool Contains(const std::vector<HTREEITEM>& items, HTREEITEM item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

CDragDropTreeCtrl::CDragDropTreeCtrl(QWidget* parent) : CEditTreeCtrl(parent) {}

CDragDropTreeCtrl::~CDragDropTreeCtrl() = default;

// A tree is never its own partner: DragOver would otherwise take each move inside the tree as one
// over the partner and send no ID_TREE_DRAG_OVER.
void CDragDropTreeCtrl::SetDropPartner(CDragDropTreeCtrl* partner, QWidget* partnerArea)
{
    m_pPartner = partner != this ? partner : nullptr;
    m_pPartnerArea = partnerArea;
}

// Null unless this tree is of one of the two kinds that share drags and its partner is on screen.
// A hidden partner is therefore neither hit tested nor sent a drop.
CDragDropTreeCtrl* CDragDropTreeCtrl::VisiblePartner() const
{
    if (m_nPaneKind != TREE_PANE_DEVICES && m_nPaneKind != TREE_PANE_IP_SYSTEM)
        return nullptr;
    CDragDropTreeCtrl* partner = m_pPartner.data();
    return partner && partner->isVisible() ? partner : nullptr;
}

QWidget* CDragDropTreeCtrl::GetDragImageWindow() const { return m_pDragImage.get(); }

// ---- selection

void CDragDropTreeCtrl::Select(HTREEITEM item, bool selected)
{
    SetItemState(item, selected ? TVIS_SELECTED : 0, TVIS_SELECTED);
}

// The item also becomes focus and anchor; the focus item is the one a dragged multi-selection
// shrinks to in OnLButtonUp. A null item is ignored.
void CDragDropTreeCtrl::AddToSelection(HTREEITEM item)
{
    if (!item)
        return;
    m_hFocusItem = m_hAnchorItem = item;
    Select(item, true);
    m_selection.push_back(item);
}

void CDragDropTreeCtrl::ClearSelection()
{
    UnselectAll();
    m_selection.clear();
}

// Takes the highlight away but keeps m_selection, which BeginDrag relies on: the items stay
// selected for the drop.
void CDragDropTreeCtrl::UnselectAll()
{
    for (HTREEITEM item : m_selection)
        Select(item, false);
}

BOOL CDragDropTreeCtrl::IsSelected(HTREEITEM item) const { return Contains(m_selection, item) ? TRUE : FALSE; }

// Starts at the parent, so the item's own selection does not count.
BOOL CDragDropTreeCtrl::IsAncestorSelected(HTREEITEM item) const
{
    for (HTREEITEM p = GetParentItem(item); p; p = GetParentItem(p))
        if (IsSelected(p))
            return TRUE;
    return FALSE;
}

BOOL CDragDropTreeCtrl::WasPreviouslySelected(HTREEITEM item) const
{
    return Contains(m_prevSelection, item) ? TRUE : FALSE;
}

void CDragDropTreeCtrl::DeselectItem(HTREEITEM item)
{
    if (!IsSelected(item))
        return;
    Select(item, false);
    RemoveFromSelection(item);
}

// Leaves the highlight as it is; DeselectItem removes both.
void CDragDropTreeCtrl::RemoveFromSelection(HTREEITEM item) { EraseFirst(m_selection, item); }

void CDragDropTreeCtrl::SnapshotSelection() { m_prevSelection = m_selection; }

// True for an empty selection. Top-level items all have a null parent and so count as siblings.
bool CDragDropTreeCtrl::IsSameParentAsSelection(HTREEITEM item) const
{
    const HTREEITEM parent = GetParentItem(item);
    return std::all_of(m_selection.begin(), m_selection.end(),
                       [&](HTREEITEM selected) { return GetParentItem(selected) == parent; });
}

// A multi-selection stays among siblings: an item with another parent is ignored. The choice goes
// by the highlight, not by m_selection, and neither focus nor anchor moves.
void CDragDropTreeCtrl::ToggleSelection(HTREEITEM item)
{
    if (!m_selection.empty() && !IsSameParentAsSelection(item))
        return;
    if (GetItemState(item, TVIS_SELECTED)) {
        Select(item, false);
        RemoveFromSelection(item);
    } else {
        Select(item, true);
        m_selection.push_back(item);
    }
}

void CDragDropTreeCtrl::ExtendSelection(HTREEITEM item)
{
    if (!m_selection.empty() && !IsSameParentAsSelection(item))
        return;
    Select(item, true);
    // SelectRange takes both ends by value, so the front item survives the clearing of the vector
    // it was read from.
    SelectRange(m_selection.empty() ? item : m_selection.front(), item);
}

// With one end at y 60 and the other at y 20 the ends are swapped, so the walk goes downwards
// whichever item came first. GetNextVisibleItem steps through the rows in between, so the ends
// being siblings does not limit the range to siblings. The upper end becomes the front, from which
// the next ExtendSelection starts.
void CDragDropTreeCtrl::SelectRange(HTREEITEM from, HTREEITEM to)
{
    HTREEITEM start = from;
    HTREEITEM end = to;
    if (GetItemRect(to, false).top() < GetItemRect(from, false).top())
        std::swap(start, end);
    ClearSelection();
    for (HTREEITEM item = start; item; item = GetNextVisibleItem(item)) {
        Select(item, true);
        m_selection.push_back(item);
        if (item == end)
            break;
    }
}

void CDragDropTreeCtrl::PruneSelection()
{
    // Runs from the back, so an erase shifts only entries that were already looked at.
    for (size_t i = m_selection.size(); i-- > 0;) {
        if (GetItemData(m_selection[i]) == 0) {
            Select(m_selection[i], false);
            m_selection.erase(m_selection.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// One item has to pass both tests: it carries data and is not locked.
bool CDragDropTreeCtrl::HasDraggableSelection() const
{
    return std::any_of(m_selection.begin(), m_selection.end(), [&](HTREEITEM item) {
        return GetItemData(item) != 0 && !GetItemState(item, TREE_STATE_LOCKED);
    });
}

void CDragDropTreeCtrl::RemoveLockedFromSelection()
{
    for (size_t i = m_selection.size(); i-- > 0;) {
        if (GetItemState(m_selection[i], TREE_STATE_LOCKED)) {
            Select(m_selection[i], false);
            m_selection.erase(m_selection.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Takes the handle out of both lists and five single members, since a handle kept past its item's
// deletion would dangle. A further member that holds an item needs the same treatment here and in
// ForgetAllItems.
void CDragDropTreeCtrl::ForgetItem(QTreeWidgetItem* item)
{
    CEditTreeCtrl::ForgetItem(item);
    const HTREEITEM h = item;
    std::erase(m_selection, h);
    std::erase(m_prevSelection, h);
    for (HTREEITEM* held : {&m_hClickedItem, &m_hAnchorItem, &m_hFocusItem, &m_hExpandButtonItem, &m_hDropTarget})
        if (*held == h)
            *held = nullptr;
}

void CDragDropTreeCtrl::ForgetAllItems()
{
    CEditTreeCtrl::ForgetAllItems();
    m_selection.clear();
    m_prevSelection.clear();
    m_hClickedItem = m_hAnchorItem = m_hFocusItem = m_hExpandButtonItem = m_hDropTarget = nullptr;
}

// ---- clicks

bool CDragDropTreeCtrl::Click(QTreeWidgetItem* item, UINT flags, bool expandClick)
{
    if (!item->parent() && !m_bRootSelect) {
        m_hAnchorItem = item;
        return false;
    }
    bool held = (flags & MK_CONTROL) != 0;
    if (held && m_bMultiSelect && !expandClick) {
        ToggleSelection(item);
        return true;
    }
    if (m_selection.empty()) {
        AddToSelection(item);
        return held;
    }
    held = (flags & MK_SHIFT) != 0;
    if (held && m_bMultiSelect && !expandClick) {
        ExtendSelection(item);
        return true;
    }
    // If the press turns out to be a plain click on a multi-selection, OnLButtonUp selects this
    // item.
    m_hClickedItem = item;
    if (m_selection.size() == 1) {
        ClearSelection();
        AddToSelection(item);
        return held;
    }
    // One of several selected items: the release decides (it may start a drag of them all).
    return true;
}

void CDragDropTreeCtrl::OnLButtonDown(UINT flags, const QPoint& point)
{
    setFocus(Qt::MouseFocusReason);
    UINT hit = 0;
    QTreeWidgetItem* item = Item(HitTest(point, &hit));
    if (!item)
        return;
    // A childless item shows no expand button: a click there is a click on the item.
    const bool expandClick = (hit & TVHT_ONITEMBUTTON) && ItemHasChildren(item);
    if (expandClick)
        m_hExpandButtonItem = item;

    const bool held = Click(item, flags, expandClick);
    // The command's handler may delete the item. The persistent index turns invalid in that case,
    // so the code below asks it and no longer touches the old pointer.
    const QPersistentModelIndex alive(indexFromItem(item));
    if (!held)
        SendCommand(ID_TREE_CLICK);
    if (expandClick && alive.isValid()) {
        QTreeWidgetItem* expanded = itemFromIndex(alive);
        expanded->setExpanded(!expanded->isExpanded());
        OnClick();
    }
}

// Runs after an expand button has opened or closed its item, so the selection that Click made for
// the same press does not stay.
void CDragDropTreeCtrl::OnClick() { ClearSelection(); }

// A plain release shrinks a multi-selection to one item: the focus item after a drag, else the
// clicked item, for which the click held back at the press is now sent. With Ctrl or Shift the
// selection stays and no drop command goes out, though a running drag still ends.
void CDragDropTreeCtrl::OnLButtonUp(UINT flags, const QPoint& point)
{
    bool finishClick = false;
    if (!(flags & (MK_CONTROL | MK_SHIFT))) {
        // Taken before the selection shrinks, so WasPreviouslySelected still knows all the dragged
        // items while the drop is handled.
        SnapshotSelection();
        if (m_selection.size() > 1) {
            ClearSelection();
            if (m_bDragging && m_hFocusItem) {
                Select(m_hFocusItem, true);
                m_selection.push_back(m_hFocusItem);
            }
            finishClick = true;
        }
        // The drop commands go out while the drag is still on, because EndDrag clears the drop
        // target. A devices tree sends one through its visible partner and then its own, wherever
        // the cursor is.
        if (m_bDragging) {
            if (m_nPaneKind == TREE_PANE_DEVICES)
                if (CDragDropTreeCtrl* partner = VisiblePartner())
                    partner->SendCommand(ID_TREE_DROP);
            if (m_nPaneKind == TREE_PANE_CHECKED_DROP) {
                // Without a drop check, or when it refuses the screen position, the drag ends with
                // no drop command.
                if (m_dropCheck && m_dropCheck(viewport()->mapToGlobal(point)))
                    SendCommand(ID_TREE_DROP);
            } else {
                SendCommand(ID_TREE_DROP);
            }
        }
    }
    if (m_bDragging)
        EndDrag(point);
    else if (finishClick && m_hClickedItem) {
        AddToSelection(m_hClickedItem);
        SendCommand(ID_TREE_CLICK);
    }
    m_bDragPending = false;
    m_hDropTarget = nullptr;
}

// During a drag the right button ends it like a release, with this tree's target cleared first so
// that its drop command finds none. Otherwise a selection is needed: the press is handled as a
// left one, items without data are dropped, and the command is sent only if something is left.
void CDragDropTreeCtrl::OnRButtonDown(UINT flags, const QPoint& point)
{
    if (m_bDragging) {
        m_hDropTarget = nullptr;
        OnLButtonUp(flags, point);
        return;
    }
    if (m_selection.empty())
        return;
    OnLButtonDown(flags, point);
    PruneSelection();
    if (!m_selection.empty())
        SendCommand(ID_TREE_RIGHT_CLICK);
}

void CDragDropTreeCtrl::OnLButtonDblClk(UINT flags, const QPoint& point)
{
    (void)flags;
    setFocus(Qt::MouseFocusReason);
    QTreeWidgetItem* item = Item(HitTest(point));
    if (!item)
        return;
    // The press before the double click has normally selected this item already; clearing keeps it
    // from being entered twice.
    if (m_selection.size() == 1)
        ClearSelection();
    m_hClickedItem = item;
    AddToSelection(item);
    if (m_bDoubleClickCommand)
        SendCommand(ID_TREE_DOUBLE_CLICK);
}

// ---- drag and drop

void CDragDropTreeCtrl::OnMouseMove(UINT flags, const QPoint& point)
{
    if (m_bDragging) {
        DragOver(flags, point);
        return;
    }
    if (m_bDragPending && (flags & MK_LBUTTON) &&
        (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // One attempt per press: a selection that cannot be dragged stays as it is.
        m_bDragPending = false;
        if (!m_bNoDrag)
            BeginDrag(point);
    }
}

// Also used by the list control for its drag image. The window has no parent, so the returned
// pointer is its only owner, and it comes back hidden: callers move it into place before showing
// it.
std::unique_ptr<QLabel> MakeDragImageWindow(const QPixmap& image)
{
    // A see-through window: the image's white (masked) pixels show what is below.
    auto window = std::make_unique<QLabel>(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                                        Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                                                        Qt::BypassWindowManagerHint);
    // The window hangs right beside the cursor, so it must neither take the focus from the tree
    // nor catch the mouse events that steer the drag.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setPixmap(image);
    window->resize(image.size());
    return window;
}

void CDragDropTreeCtrl::BeginDrag(const QPoint& point)
{
    PruneSelection();
    // Asked before the locked items are removed, so a selection made up of locked items alone
    // keeps its entries and highlight. With one locked and one free item, the free one is dragged
    // and the locked one leaves the selection.
    if (!HasDraggableSelection())
        return;
    RemoveLockedFromSelection();
    if (m_selection.empty())
        return;
    m_bDragging = 1;
    const QPixmap image = CreateDragImage();
    // Without an image the drag runs all the same, just with nothing hanging at the cursor.
    if (!image.isNull()) {
        m_pDragImage = MakeDragImageWindow(image);
        QTreeWidgetItem* under = itemAt(point);
        const QPoint at = under ? GetItemRect(under, true).topLeft() : point;
        m_pDragImage->move(viewport()->mapToGlobal(at) + DRAG_IMAGE_OFFSET);
        m_pDragImage->show();
    }
    // A copy again, so that listeners may add or remove listeners while they are called.
    for (CDragListener* listener : std::vector<CDragListener*>(m_dragListeners))
        listener->OnBeginDrag();
    UnselectAll();
}

// The visible partner is hit tested on each move, even with the cursor elsewhere, so its target is
// kept current. Over the partner's area, or the partner itself if no area was given, this tree
// drops its own target and sends no command; otherwise it works out target and zone and sends
// ID_TREE_DRAG_OVER.
void CDragDropTreeCtrl::DragOver(UINT flags, const QPoint& point)
{
    const QPoint screen = viewport()->mapToGlobal(point);
    if (m_pDragImage)
        m_pDragImage->move(screen + DRAG_IMAGE_OFFSET);
    for (CDragListener* listener : std::vector<CDragListener*>(m_dragListeners))
        listener->OnDragMove(point);

    if (CDragDropTreeCtrl* partner = VisiblePartner()) {
        partner->HitTestForDrop(flags, screen);
        QWidget* area = m_pPartnerArea ? m_pPartnerArea.data() : partner;
        if (area->isVisible() && area->rect().contains(area->mapFromGlobal(screen))) {
            m_hDropTarget = nullptr;
            return;
        }
    }
    m_hDropTarget = HitTest(point);
    if (m_hDropTarget)
        m_nDropZone = ZoneAt(m_hDropTarget, point.y());
    SendCommand(ID_TREE_DRAG_OVER);
}

// The dragging flag goes down first, so listeners see the drag as finished in OnDrop. Disallowing
// the mark clears the target and both kinds of marking, here and in the partner, whether or not
// the partner is visible.
void CDragDropTreeCtrl::EndDrag(const QPoint& point)
{
    m_bDragging = 0;
    m_bDragPending = false;
    if (m_pDragImage) {
        m_pDragImage->hide();
        m_pDragImage.reset();
    }
    UpdateDropMark(FALSE, DROP_ALLOW_BEFORE | DROP_ALLOW_AFTER);
    // The partner's target and marks belonged to this drag.
    if ((m_nPaneKind == TREE_PANE_DEVICES || m_nPaneKind == TREE_PANE_IP_SYSTEM) && m_pPartner)
        m_pPartner->UpdateDropMark(FALSE, DROP_ALLOW_BEFORE | DROP_ALLOW_AFTER);
    const HTREEITEM under = HitTest(point);
    for (CDragListener* listener : std::vector<CDragListener*>(m_dragListeners))
        listener->OnDrop(point, under);
}

// Splits the row into quarters with integer division. A row 18 high from y 100 gives top for 100
// to 103, upper up to 108, lower up to 112 and bottom from 113. A y outside the row falls to the
// nearer end.
WORD CDragDropTreeCtrl::ZoneAt(HTREEITEM item, int y) const
{
    const QRect r = GetItemRect(item, false);
    const int h = r.height();
    if (y < r.top() + h / 4)
        return DROP_ZONE_TOP;
    if (y < r.top() + h / 2)
        return DROP_ZONE_UPPER;
    if (y < r.top() + 3 * h / 4)
        return DROP_ZONE_LOWER;
    return DROP_ZONE_BOTTOM;
}

// Called on the tree under a foreign drag, hence the screen coordinates. The command is sent even
// when no item is hit, so the owner learns that the target is gone; the zone then keeps its old
// value.
void CDragDropTreeCtrl::HitTestForDrop(UINT flags, const QPoint& screenPoint)
{
    (void)flags;
    const QPoint client = viewport()->mapFromGlobal(screenPoint);
    m_hDropTarget = HitTest(client);
    if (m_hDropTarget)
        m_nDropZone = ZoneAt(m_hDropTarget, client.y());
    SendCommand(ID_TREE_DRAG_OVER_OTHER);
}

// Moves the zone to the nearest use the mask permits, or to 0 if there is none. With only
// DROP_ALLOW_AFTER, top first becomes upper and then bottom; with only DROP_ALLOW_ONTO, bottom
// becomes upper. The order of the tests matters, since a zone changed by one is checked again by
// the next.
void CDragDropTreeCtrl::UpdateDropMark(BOOL allowed, UINT zonesMask)
{
    if (!allowed)
        m_hDropTarget = nullptr;
    WORD zone = m_nDropZone;
    if (zone == DROP_ZONE_TOP && !(zonesMask & DROP_ALLOW_BEFORE))
        zone = DROP_ZONE_UPPER;
    if (zone == DROP_ZONE_UPPER && !(zonesMask & DROP_ALLOW_ONTO))
        zone = (zonesMask & DROP_ALLOW_BEFORE) ? DROP_ZONE_TOP : (zonesMask & DROP_ALLOW_AFTER) ? DROP_ZONE_BOTTOM : 0;
    if (zone == DROP_ZONE_LOWER && !(zonesMask & DROP_ALLOW_ONTO))
        zone = (zonesMask & DROP_ALLOW_AFTER) ? DROP_ZONE_BOTTOM : (zonesMask & DROP_ALLOW_BEFORE) ? DROP_ZONE_TOP : 0;
    if (zone == DROP_ZONE_BOTTOM && !(zonesMask & DROP_ALLOW_AFTER))
        zone = (zonesMask & DROP_ALLOW_ONTO) ? DROP_ZONE_UPPER : (zonesMask & DROP_ALLOW_BEFORE) ? DROP_ZONE_TOP : 0;
    // Stored back, so that a later drop works with the zone that was shown and not with the raw
    // quarter under the cursor.
    m_nDropZone = zone;

    // Top and bottom show an insert line before or after the target. In the middle zones the line
    // is removed and the highlighted target alone marks the drop.
    if (zone == DROP_ZONE_TOP)
        SetInsertMark(m_hDropTarget, false);
    else if (zone == DROP_ZONE_BOTTOM)
        SetInsertMark(m_hDropTarget, true);
    else
        SetInsertMark(nullptr, false);
    SelectDropTarget(m_hDropTarget);
}

QPixmap CDragDropTreeCtrl::CreateDragImage()
{
    if (m_selection.empty())
        return {};
    const QFontMetrics fm(font());
    // An icon size that was never set is invalid, with a width of -1, so the style's small icon
    // size stands in for it.
    const int iconWidth =
        iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const int flagsText = Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop;
    int width = 0;
    for (HTREEITEM item : m_selection)
        width = std::max(width, fm.boundingRect(QRect(), flagsText, Item(item)->text(0)).width() + iconWidth);
    const int lineHeight = fm.boundingRect(QRect(), flagsText, Item(m_selection.front())->text(0)).height();
    const int n = static_cast<int>(m_selection.size());
    QPixmap image(width + 2, (lineHeight + 2) * n);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    QPainter painter;
    if (!painter.begin(&image))
        return {};
    painter.setFont(font());
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* item = Item(m_selection[static_cast<size_t>(i)]);
        const int y = 1 + i * (lineHeight + 2);
        // The items hang on a tree line.
        painter.drawLine(1, y, 1, y + (i == n - 1 ? 8 : 18));
        painter.drawLine(1, y + 8, 6, y + 8);
        const QIcon icon = item->icon(0);
        if (!icon.isNull())
            icon.paint(&painter, QRect(4, y, 16, 16));
        const QRect box(4 + iconWidth, y, std::max(0, width - 4 - iconWidth), std::max(0, lineHeight - 1));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box, flagsText, item->text(0));
    }
    // The painter has to be finished first: Qt leaves the effect of setMask undefined while the
    // pixmap is being painted on.
    painter.end();
    image.setMask(image.createMaskFromColor(Qt::white));
    return image;
}

// Null is ignored. A listener added twice is called twice, and one RemoveDragListener takes out
// both entries.
void CDragDropTreeCtrl::AddDragListener(CDragListener* listener)
{
    if (listener)
        m_dragListeners.push_back(listener);
}

// The calling loops walk a copy, so a removal made during a call takes effect from the next round.
void CDragDropTreeCtrl::RemoveDragListener(CDragListener* listener) { std::erase(m_dragListeners, listener); }

// ---- Qt events

void CDragDropTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_bDragPending = true;
        m_pressPoint = point;
        OnLButtonDown(MouseFlags(event), point);
    } else if (event->button() == Qt::RightButton) {
        OnRButtonDown(MouseFlags(event), point);
    }
    event->accept();
}

void CDragDropTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(MouseFlags(event), event->position().toPoint());
    event->accept();
}

// Qt sends the second press of a double click here instead of as a press, so it arms no drag.
void CDragDropTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(MouseFlags(event), event->position().toPoint());
    event->accept();
}

void CDragDropTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(MouseFlags(event), event->position().toPoint());
    // Hover effects only: the view's own drag selection never runs.
    if (!m_bDragging && event->buttons() == Qt::NoButton)
        CEditTreeCtrl::mouseMoveEvent(event);
    event->accept();
}

// No ID_TREE_DROP is sent, but the listeners still get OnDrop, with the point (-1, -1), so they
// can finish what OnBeginDrag started.
void CDragDropTreeCtrl::hideEvent(QHideEvent* event)
{
    // A tree that goes out of sight ends its drag without a drop.
    if (m_bDragging)
        EndDrag(QPoint(-1, -1));
    CEditTreeCtrl::hideEvent(event);
}
