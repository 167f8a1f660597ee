// The tree of the Devices, IP System and IP-device panes: a styled tree with a
// selection of several sibling items of its own (Ctrl toggles, Shift extends),
// drag and drop of the selected items with a drag image, drop marks with four
// zones per item, and the hand-over of a drag to a partner tree, so that a
// drag from the Devices tree can be dropped into the IP System tree.
//
// The tree knows no devices: it reads only an item's data (non-zero for items
// that stand for an object), its image index and its state (bit 0x2000 of the
// state image locks it against dragging). It reports clicks, drags and drops
// to its owner by command id (ID_TREE_CLICK ...); the owner decides what they
// mean and reads the tree's state (GetClickedItem, GetDropTarget, ...) while
// handling them.
//
// Item handles held by the tree (selection, clicked, anchor, focus, expand
// button, drop target) are forgotten when their item leaves the tree, so a
// pane that deletes items never leaves the tree with dangling handles.
#pragma once

#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "ui/edittreectrl.h"

class QLabel;

constexpr UINT ID_TREE_CLICK = 1009;
constexpr UINT ID_TREE_DRAG_OVER = 1010;
constexpr UINT ID_TREE_DROP = 1011;
constexpr UINT ID_TREE_DRAG_OVER_OTHER = 1013;
constexpr UINT ID_TREE_RIGHT_CLICK = 1014;
constexpr UINT ID_TREE_DOUBLE_CLICK = 1015;

// Zones of the item under a drag, by quarters of its height.
constexpr WORD DROP_ZONE_TOP = 1;
constexpr WORD DROP_ZONE_UPPER = 2;
constexpr WORD DROP_ZONE_LOWER = 3;
constexpr WORD DROP_ZONE_BOTTOM = 4;
// Zones a drop may use (UpdateDropMark's mask).
constexpr UINT DROP_ALLOW_BEFORE = 1;
constexpr UINT DROP_ALLOW_ONTO = 2;
constexpr UINT DROP_ALLOW_AFTER = 4;

// Which pane owns the tree.
constexpr int TREE_PANE_DEVICES = 1;
constexpr int TREE_PANE_IP_SYSTEM = 2;
constexpr int TREE_PANE_OVER_IP = 3;
constexpr int TREE_PANE_CHECKED_DROP = 5;  // drops only where the drop check accepts the point

// State-image bit that locks an item against dragging (state images 2, 3, 6, 7, ...).
constexpr UINT TREE_STATE_LOCKED = 0x2000;

// The window that shows a drag image under the cursor (not shown yet).
std::unique_ptr<QLabel> MakeDragImageWindow(const QPixmap& image);

// Told of the drags of a tree. Points are viewport coordinates.
class CDragListener {
public:
    virtual ~CDragListener() = default;
    virtual void OnDragMove(const QPoint& point) = 0;
    virtual void OnDrop(const QPoint& point, HTREEITEM item) = 0;
    virtual void OnBeginDrag() = 0;
};

class CDragDropTreeCtrl : public CEditTreeCtrl {
    Q_OBJECT
public:
    explicit CDragDropTreeCtrl(QWidget* parent = nullptr);
    ~CDragDropTreeCtrl() override;

    // Set by the owning pane.
    int m_nPaneKind = 0;            // TREE_PANE_...
    int m_bRootSelect = 0;          // a click on a root item selects it
    int m_bNoDrag = 0;              // no drags start here
    int m_bMultiSelect = 1;         // Ctrl and Shift clicks extend the selection
    int m_bDoubleClickCommand = 0;  // a double click sends ID_TREE_DOUBLE_CLICK

    // The other tree of the hand-over (the IP System tree for the Devices tree
    // and the other way round) and the area of its pane (null: the partner
    // itself). While a drag of a Devices or IP System tree is over that area,
    // the partner is hit-tested (it sends ID_TREE_DRAG_OVER_OTHER to its
    // owner), and a Devices-tree drop goes to the partner's owner too. Only a
    // visible partner takes part.
    void SetDropPartner(CDragDropTreeCtrl* partner, QWidget* partnerArea = nullptr);
    CDragDropTreeCtrl* GetDropPartner() const { return m_pPartner.data(); }
    // The check of a TREE_PANE_CHECKED_DROP tree (screen point of the release).
    void SetDropCheck(std::function<bool(const QPoint& screenPoint)> check) { m_dropCheck = std::move(check); }

    // The item of the last click that selected an item (or of a root item).
    HTREEITEM GetClickedItem() const { return m_hAnchorItem; }
    HTREEITEM GetDropTarget() const { return m_hDropTarget; }
    WORD GetDropZone() const { return m_nDropZone; }
    BOOL IsDropBefore() const { return m_nDropZone == DROP_ZONE_TOP; }
    BOOL IsDropAfter() const { return m_nDropZone == DROP_ZONE_BOTTOM; }
    HTREEITEM GetExpandButtonItem() const { return m_hExpandButtonItem; }
    void ResetExpandButtonItem() { m_hExpandButtonItem = nullptr; }
    std::vector<HTREEITEM> GetSelectedItems() const { return m_selection; }
    void AddToSelection(HTREEITEM item);
    void ClearSelection();
    BOOL IsSelected(HTREEITEM item) const;
    BOOL IsAncestorSelected(HTREEITEM item) const;
    BOOL WasPreviouslySelected(HTREEITEM item) const;
    void DeselectItem(HTREEITEM item);

    // Called while another tree or a list drags over (screen point): the drop
    // target and zone become those under the point, then the owner gets
    // ID_TREE_DRAG_OVER_OTHER.
    void HitTestForDrop(UINT flags, const QPoint& screenPoint);
    // Shows (or, not allowed, removes) the drop marks, the zone fitted to `zonesMask`.
    void UpdateDropMark(BOOL allowed, UINT zonesMask);

    // The listener must stay alive while added.
    void AddDragListener(CDragListener* listener);
    void RemoveDragListener(CDragListener* listener);

    bool IsDragging() const { return m_bDragging != 0; }
    // The window that shows the running drag's image; null without one.
    QWidget* GetDragImageWindow() const;

    // The mouse handlers (flags: MK_ bits; points in viewport coordinates),
    // callable directly by a subclass that takes some clicks itself.
    virtual void OnLButtonDown(UINT flags, const QPoint& point);
    virtual void OnLButtonUp(UINT flags, const QPoint& point);
    virtual void OnRButtonDown(UINT flags, const QPoint& point);
    virtual void OnLButtonDblClk(UINT flags, const QPoint& point);
    virtual void OnMouseMove(UINT flags, const QPoint& point);

protected:
    // The picture of the selected items hanging on a tree line; a null pixmap
    // when it cannot be made (the drag then runs without a picture).
    virtual QPixmap CreateDragImage();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void ForgetItem(QTreeWidgetItem* item) override;
    void ForgetAllItems() override;

private:
    // The selection steps of a left click; true when the click command is held back.
    bool Click(QTreeWidgetItem* item, UINT flags, bool expandClick);
    void OnClick();
    void ToggleSelection(HTREEITEM item);
    void ExtendSelection(HTREEITEM item);
    void SelectRange(HTREEITEM from, HTREEITEM to);
    bool IsSameParentAsSelection(HTREEITEM item) const;
    void RemoveFromSelection(HTREEITEM item);
    void UnselectAll();
    void SnapshotSelection();
    void PruneSelection();
    bool HasDraggableSelection() const;
    void RemoveLockedFromSelection();
    void BeginDrag(const QPoint& point);
    void DragOver(UINT flags, const QPoint& point);
    // Ends the running drag: no image, no marks, the listeners told.
    void EndDrag(const QPoint& point);
    WORD ZoneAt(HTREEITEM item, int y) const;
    CDragDropTreeCtrl* VisiblePartner() const;
    void Select(HTREEITEM item, bool selected);

    std::vector<CDragListener*> m_dragListeners;
    int m_bDragging = 0;
    std::unique_ptr<QLabel> m_pDragImage;
    std::vector<HTREEITEM> m_selection;
    HTREEITEM m_hClickedItem = nullptr;
    HTREEITEM m_hAnchorItem = nullptr;
    std::vector<HTREEITEM> m_prevSelection;
    HTREEITEM m_hFocusItem = nullptr;
    HTREEITEM m_hExpandButtonItem = nullptr;
    WORD m_nDropZone = DROP_ZONE_BOTTOM;
    HTREEITEM m_hDropTarget = nullptr;

    QPointer<CDragDropTreeCtrl> m_pPartner;
    QPointer<QWidget> m_pPartnerArea;
    std::function<bool(const QPoint&)> m_dropCheck;

    // A left press in this tree that may still become a drag.
    bool m_bDragPending = false;
    QPoint m_pressPoint;
};
