/*
 * Runs a list's selection and dragging by hand on top of QListWidget. Qt's mouse events are turned
 * into calls of the On... handlers and accepted without reaching the base class, so m_selection is
 * the real selection and Qt's selected flag only the highlight. A press selects at once or, with
 * several items selected, leaves the choice to the release. A move past the drag distance calls
 * BeginDrag, further moves inform the listeners and the Devices tree or the owner, and the release
 * sends the drop before EndDrag. The selection holds row numbers, so it fits only while the rows
 * keep their places.
 */
#include "ui/dragdroplistctrl.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "gui/arrange.h"
#include "ui/paneservices.h"
#include "ui/sprojectview.h"

namespace {

constexpr int ROLE_DATA = Qt::UserRole;
constexpr int ROLE_STATE = Qt::UserRole + 1;
// The drag image hangs this far below and right of the cursor (hot spot -5, -5).
const QPoint DRAG_HOT_SPOT(5, 5);

// Only the keys matter to the list's handlers.
UINT KeyFlags(const QMouseEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    return ((mods & Qt::ShiftModifier) ? MK_SHIFT : 0u) | ((mods & Qt::ControlModifier) ? MK_CONTROL : 0u);
}

bool Contains(const std::vector<int>& items, int item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

CDragDropListCtrl::CDragDropListCtrl(QWidget* parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setIconSize(QSize(32, 32));
    setResizeMode(QListView::Adjust);  // arranged anew as the list resizes
    // Icon mode comes with free movement and Qt's own drag and drop; both are switched off so that
    // they do not compete with BeginDrag.
    setMovement(QListView::Static);
    // In single-selection mode setSelected would clear the highlight of the other items.
    setSelectionMode(QAbstractItemView::MultiSelection);  // the list's own handlers select
    setDragEnabled(false);
}

CDragDropListCtrl::~CDragDropListCtrl() = default;

// The new item is appended and belongs to the list, which leaves the row numbers in m_selection
// valid. Of the object only the address is kept, as an integer; the list never deletes it.
int CDragDropListCtrl::InsertItem(const QString& text, void* object, UINT state, const QIcon& icon)
{
    auto* item = new QListWidgetItem(icon, text, this);
    item->setData(ROLE_DATA, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    item->setData(ROLE_STATE, state);
    return row(item);
}

// Null both for a row that does not exist and for an item inserted without an object.
void* CDragDropListCtrl::GetItemData(int item) const
{
    const QListWidgetItem* it = this->item(item);
    return it ? reinterpret_cast<void*>(it->data(ROLE_DATA).value<quintptr>()) : nullptr;
}

UINT CDragDropListCtrl::GetItemState(int item) const
{
    const QListWidgetItem* it = this->item(item);
    return it ? it->data(ROLE_STATE).toUInt() : 0;
}

void CDragDropListCtrl::SetItemState(int item, UINT state)
{
    if (QListWidgetItem* it = this->item(item))
        it->setData(ROLE_STATE, state);
}

int CDragDropListCtrl::HitTest(const QPoint& point) const
{
    const QListWidgetItem* it = itemAt(point);
    return it ? row(it) : -1;
}

void CDragDropListCtrl::Notify(UINT id)
{
    if (m_commandHandler) {
        CommandHandler handler = m_commandHandler;  // the handler may replace itself
        handler(id);
    }
}

// Changes the highlight alone; callers update m_selection themselves. A row that does not exist is
// skipped.
void CDragDropListCtrl::SetLooksSelected(int item, bool on)
{
    if (QListWidgetItem* it = this->item(item))
        it->setSelected(on);
}

// The anchor set here is the item a dragged multi-selection shrinks to in OnLButtonUp.
void CDragDropListCtrl::SelectItem(int item)
{
    m_nAnchorItem = item;
    SetLooksSelected(item, true);
    m_selection.push_back(item);
}

void CDragDropListCtrl::AddToSelection(int item) { SelectItem(item); }

void CDragDropListCtrl::ClearSelection()
{
    UnselectAll();
    m_selection.clear();
}

void CDragDropListCtrl::UnselectAll()
{
    for (int item : m_selection)
        SetLooksSelected(item, false);
}

// A release without Ctrl or Shift overwrites this snapshot too, so WasPreviouslySelected then
// tells what was selected before that release.
void CDragDropListCtrl::SnapshotSelection() { m_prevSelection = m_selection; }

void CDragDropListCtrl::PruneSelection()
{
    // The predicate also switches off the highlight, because UnselectAll goes by m_selection and
    // could no longer reach the row once it is erased.
    std::erase_if(m_selection, [this](int item) {
        if (GetItemData(item))
            return false;
        SetLooksSelected(item, false);
        return true;
    });
}

void CDragDropListCtrl::RemoveLockedFromSelection()
{
    std::erase_if(m_selection, [this](int item) {
        if (!(GetItemState(item) & TREE_STATE_LOCKED))
            return false;
        SetLooksSelected(item, false);
        return true;
    });
}

// Leaves the highlight as it is, unlike DeselectItem.
void CDragDropListCtrl::RemoveFromSelection(int item) { std::erase(m_selection, item); }

void CDragDropListCtrl::DeselectItem(int item)
{
    if (Contains(m_selection, item)) {
        std::erase(m_selection, item);
        SetLooksSelected(item, false);
    }
}

BOOL CDragDropListCtrl::IsSelectable(int) const { return TRUE; }

// The first item is taken without asking IsSelectable. The anchor does not move.
void CDragDropListCtrl::ToggleSelection(int item)
{
    if (!m_selection.empty() && !IsSelectable(item))
        return;
    const bool was = Contains(m_selection, item);
    SetLooksSelected(item, !was);
    if (was)
        std::erase(m_selection, item);
    else
        m_selection.push_back(item);
}

// The range runs from the item selected first. With {5, 7} selected, extending to 2 selects rows 2
// to 5, and 2 becomes the new front.
void CDragDropListCtrl::ExtendSelection(int item)
{
    if (m_selection.empty() || IsSelectable(item))
        SelectRange(m_selection.empty() ? item : m_selection.front(), item);
}

// Both rows must exist, or the selection stays as it was. Rows are added in ascending order,
// whichever end was given first.
void CDragDropListCtrl::SelectRange(int itemA, int itemB)
{
    const QListWidgetItem* a = item(itemA);
    const QListWidgetItem* b = item(itemB);
    if (!a || !b)
        return;
    const bool aHigher = visualItemRect(a).top() <= visualItemRect(b).top();
    const int start = aHigher ? itemA : itemB;
    const int end = aHigher ? itemB : itemA;
    ClearSelection();
    for (int i = std::min(start, end); i <= std::max(start, end); ++i) {
        SetLooksSelected(i, true);
        m_selection.push_back(i);
    }
}

BOOL CDragDropListCtrl::IsSelected(int item) const { return item != 0 && Contains(m_selection, item); }

BOOL CDragDropListCtrl::WasPreviouslySelected(int item) const { return Contains(m_prevSelection, item); }

// With several items selected the press only notes its item: it may begin a drag of them all, so
// neither the click nor an edit state goes out yet. Otherwise the old selection is replaced, the
// click is sent and the designer's edit state is set by list kind. A press beside the items
// changes only the focus.
void CDragDropListCtrl::OnLButtonDown(UINT, const QPoint& point)
{
    setFocus();
    const int item = HitTest(point);
    if (item < 0)
        return;
    if (m_selection.size() > 1) {
        m_nPendingItem = item;  // the whole selection may be dragged
        return;
    }
    if (m_selection.size() == 1) {
        m_nPendingItem = item;
        ClearSelection();
    }
    SelectItem(item);
    Notify(ID_TREE_CLICK);
    if (CDesignerHost* host = m_pServices ? m_pServices->designer : nullptr) {
        switch (m_nListKind) {
        case LIST_KIND_DEVICES: host->SetEditState(3, false); break;
        case LIST_KIND_ZONES: host->SetEditState(4, false); break;
        case LIST_KIND_PAGES: host->SetEditState(14, true); break;
        case LIST_KIND_ELEMENTS: host->SetEditState(15, m_bShowProperties != 0); break;
        default: break;
        }
    }
}

// With rows 4, 2 and 7 selected, a press and release on 2 leaves 2 alone selected and sends a
// click. After a drag the anchor is kept instead and the drop is sent. With Ctrl or Shift held the
// selection stays whole and no drop is sent, yet a running drag still ends and the listeners hear
// of it.
void CDragDropListCtrl::OnLButtonUp(UINT flags, const QPoint&)
{
    if (m_selection.empty())
        return;
    const bool plain = !(flags & (MK_CONTROL | MK_SHIFT));
    bool resolve = false;
    if (plain) {
        m_prevSelection = m_selection;
        if (m_selection.size() > 1) {
            ClearSelection();
            if (m_bDragging)
                SelectItem(m_nAnchorItem);
            resolve = true;
        }
        // Sent before EndDrag, so that the handler still finds IsDragging true and the drag image
        // in place.
        if (m_bDragging && m_pDragImage)
            Notify(ID_TREE_DROP);
    }
    if (m_bDragging) {
        EndDrag();
        // The loop walks a copy, since a listener may add another one and so move the vector's
        // storage.
        for (CDragListener* listener : std::vector<CDragListener*>(m_dragListeners))
            listener->OnDrop(mapFromGlobal(QCursor::pos()), nullptr);
    } else if (resolve && m_nPendingItem >= 0) {
        SelectItem(m_nPendingItem);
        Notify(ID_TREE_CLICK);
    }
}

void CDragDropListCtrl::EndDrag()
{
    m_bDragging = 0;
    // BeginDrag grabs the mouse only for a visible list, so the grab may not be this widget's to
    // release.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    m_pDragWindow.reset();
    m_pDragImage.reset();
}

// With a drag distance of 10, a move by (6, 4) from the press point starts the drag and one by (5,
// 4) does not. BeginDrag gets the press point, so the image starts at the item that was pressed
// and not where the cursor has got to.
void CDragDropListCtrl::OnMouseMove(UINT flags, const QPoint& point)
{
    if (!m_bDragging) {
        if (m_bPressed && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance())
            BeginDrag(m_pressPoint);
        return;
    }
    const QPoint screen = viewport()->mapToGlobal(point);
    if (m_pDragWindow)
        m_pDragWindow->move(screen + DRAG_HOT_SPOT);
    for (CDragListener* listener : std::vector<CDragListener*>(m_dragListeners))
        listener->OnDragMove(point);
    bool taken = false;
    // Page lists are not offered to the Devices pane; their moves go to the owner.
    if (m_pServices && m_pServices->devicesView && m_nListKind != LIST_KIND_PAGES)
        OfferToDevicesPane(flags, screen, taken);
    if (!taken)
        Notify(ID_TREE_DRAG_OVER);
}

// The tree is hit tested on every call, even with the cursor outside the pane, so its drop target
// is renewed and none lingers from an earlier move. The move counts as taken only over the visible
// pane, and then this list's owner gets no drag-over command.
void CDragDropListCtrl::OfferToDevicesPane(UINT flags, const QPoint& screen, bool& taken)
{
    CSProjectView& devices = *m_pServices->devicesView;
    CDragDropTreeCtrl* tree = devices.Tree();
    if (!tree)
        return;
    tree->HitTestForDrop(flags, screen);
    const QWidget* pane = devices.GetWindow();
    taken = pane && pane->isVisible() && pane->rect().contains(pane->mapFromGlobal(screen));
}

// Locked items leave the selection first, and if nothing remains no drag begins. The closing
// UnselectAll removes only the highlight: m_selection must survive, as OnLButtonUp returns at once
// on an empty one and the drag would not end.
void CDragDropListCtrl::BeginDrag(const QPoint& point)
{
    RemoveLockedFromSelection();
    if (m_selection.empty())
        return;
    m_bDragging = 1;
    const int under = HitTest(point);
    m_pDragImage = CreateDragImage();
    if (m_pDragImage) {
        m_pDragWindow = MakeDragImageWindow(*m_pDragImage);
        const QListWidgetItem* it = item(under);
        const QPoint at = it ? visualItemRect(it).topLeft() : point;
        const QPoint hotSpot = m_nListKind == LIST_KIND_ELEMENTS ? QPoint() : DRAG_HOT_SPOT;
        // Element lists start the image 5 pixels from the item's corner, the others 10; from the
        // next move on it sits 5 from the cursor.
        m_pDragWindow->move(viewport()->mapToGlobal(at) + DRAG_HOT_SPOT + hotSpot);
        m_pDragWindow->show();
    }
    // The grab keeps moves and the release coming while the cursor is over other windows. Qt can
    // grab only for a visible widget.
    if (isVisible())
        grabMouse();
    for (CDragListener* listener : std::vector<CDragListener*>(m_dragListeners))
        listener->OnBeginDrag();
    UnselectAll();
}

// Draws one row per selected item, in selection order. With text 16 pixels high the rows start at
// y 1, 19, 37, and each 18-pixel tree line reaches the next row; the last one stops at its elbow,
// 8 pixels down.
std::unique_ptr<QPixmap> CDragDropListCtrl::CreateDragImage() const
{
    if (m_selection.empty())
        return nullptr;
    const QFontMetrics fm(font());
    const int iconWidth = iconSize().width();
    int width = 0;
    for (int i : m_selection)
        width = std::max(width, fm.horizontalAdvance(item(i) ? item(i)->text() : QString()) + iconWidth);
    const int textHeight = fm.height();
    const bool big = m_nListKind == LIST_KIND_DEVICES || m_nListKind == LIST_KIND_ZONES;
    const int height = big ? 32 : (textHeight + 2) * static_cast<int>(m_selection.size());
    auto image = std::make_unique<QPixmap>(width + 2, height);
    image->fill(Qt::white);
    QPainter p(image.get());
    p.setFont(font());
    p.setPen(Qt::black);
    const int iconSide = big ? 32 : 16;
    QRect text(1, 1, width, textHeight);
    for (size_t n = 0; n < m_selection.size(); ++n) {
        const QListWidgetItem* it = item(m_selection[n]);
        const QPoint corner = text.topLeft();
        const bool last = n + 1 == m_selection.size();
        p.drawLine(corner, corner + QPoint(0, last ? 8 : 18));
        p.drawLine(corner + QPoint(0, 8), corner + QPoint(5, 8));
        if (it)
            it->icon().paint(&p, QRect(corner + QPoint(3, 0), QSize(iconSide, iconSide)));
        // setLeft keeps the right edge, so the box narrows by 3 + iconWidth here and gets its
        // width back below.
        text.setLeft(text.left() + 3 + iconWidth);
        p.drawRect(text.adjusted(0, 0, -1, -1));
        if (it)
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, it->text());
        text.setLeft(text.left() - 3 - iconWidth);
        text.translate(0, textHeight + 2);
    }
    return image;
}

// Outside a drag this needs a selection. The press is first handled as a left one, so a single
// selection moves to the item under the cursor; then items without an object are dropped, and the
// command goes out only if something is left.
void CDragDropListCtrl::OnRButtonDown(UINT flags, const QPoint& point)
{
    if (m_bDragging) {
        OnLButtonUp(flags, viewport()->mapFromGlobal(QPoint(-1, -1)));  // ends the drag as a drop
        return;
    }
    if (m_selection.empty())
        return;
    OnLButtonDown(flags, point);
    PruneSelection();
    if (!m_selection.empty())
        Notify(ID_TREE_RIGHT_CLICK);
}

// Qt delivers a press and a release before the double click, so the item is normally selected
// already; clearing first keeps it from being entered twice.
void CDragDropListCtrl::OnLButtonDblClk(UINT, const QPoint& point)
{
    setFocus();
    const int item = HitTest(point);
    if (item < 0)
        return;
    if (m_selection.size() == 1)
        ClearSelection();
    SelectItem(item);
    Notify(ID_TREE_DOUBLE_CLICK);
}

// Reads the cursor position itself, so the image and the listeners can be brought up to date when
// no mouse move arrives.
void CDragDropListCtrl::OnTimer()
{
    const QPoint screen = QCursor::pos();
    if (m_pDragWindow)
        m_pDragWindow->move(screen + DRAG_HOT_SPOT);
    for (CDragListener* listener : std::vector<CDragListener*>(m_dragListeners))
        listener->OnDragMove(viewport()->mapFromGlobal(screen));
}

void CDragDropListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_bPressed = true;
        m_pressPoint = point;
        OnLButtonDown(KeyFlags(event), point);
    } else if (event->button() == Qt::RightButton) {
        OnRButtonDown(KeyFlags(event), point);
    }
    event->accept();  // the list view's own selection never runs
}

void CDragDropListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bPressed = false;
        OnLButtonUp(KeyFlags(event), event->position().toPoint());
    }
    event->accept();
}

void CDragDropListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(KeyFlags(event), event->position().toPoint());
    event->accept();
}

// The second press of a double click comes here and not to mousePressEvent, so m_bPressed stays
// false and no drag can start from it.
void CDragDropListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(KeyFlags(event), event->position().toPoint());
    event->accept();
}
