// The device categories pane's lists: an icon-view list with a selection of
// its own (kept in the order the items were selected), dragging of the
// selected items with a drag image it draws itself, the hand-over of a drag
// to the Devices pane's tree, and notifications to its owner by command id
// (ID_TREE_CLICK ... as the trees send them).
//
// An item's data is a pointer to its object (a CSDevice in a device list);
// items whose state bits hold TREE_STATE_LOCKED are never dragged.
#pragma once

#include <QListWidget>
#include <QPixmap>

#include <functional>
#include <memory>
#include <vector>

#include "platform/types.h"
#include "ui/dragdroptreectrl.h"

struct CPaneServices;
class QLabel;

// List kinds.
constexpr int LIST_KIND_DEVICES = 1;
constexpr int LIST_KIND_ZONES = 2;
constexpr int LIST_KIND_PAGES = 3;
constexpr int LIST_KIND_ELEMENTS = 4;

class CDragDropListCtrl : public QListWidget {
public:
    explicit CDragDropListCtrl(QWidget* parent = nullptr);
    ~CDragDropListCtrl() override;

    // The owner's command handler: it gets the notification ids. With the
    // notify-grandparent flag the owner is the parent's parent (the pane
    // installs the handler either way).
    using CommandHandler = std::function<void(UINT id)>;
    void SetCommandHandler(CommandHandler handler) { m_commandHandler = std::move(handler); }

    int m_bNotifyGrandparent = 0;
    int m_nListKind = 0;
    int m_nCategory = -1;  // the category number the owner gave it
    // The holder's edit state and Devices pane (null: none).
    const CPaneServices* m_pServices = nullptr;
    int m_bShowProperties = 1;

    // Items: text, item data (the object), state bits.
    int InsertItem(const QString& text, void* object, UINT state = 0, const QIcon& icon = QIcon());
    void* GetItemData(int item) const;
    UINT GetItemState(int item) const;
    void SetItemState(int item, UINT state);
    int HitTest(const QPoint& point) const;

    // The selection, in the order the items were selected.
    const std::vector<int>& GetSelection() const { return m_selection; }
    void AddToSelection(int item);
    void ClearSelection();
    void UnselectAll();  // the items stay in the selection but no longer look selected
    void SnapshotSelection();
    void PruneSelection();              // drops items without item data
    void RemoveLockedFromSelection();   // drops items locked against dragging
    void RemoveFromSelection(int item);
    void DeselectItem(int item);
    BOOL IsSelectable(int item) const;
    void ToggleSelection(int item);
    void ExtendSelection(int item);
    void SelectRange(int itemA, int itemB);
    BOOL IsSelected(int item) const;
    BOOL WasPreviouslySelected(int item) const;
    int GetAnchorItem() const { return m_nAnchorItem; }

    // The listener must stay alive while added.
    void AddDragListener(CDragListener* listener) { m_dragListeners.push_back(listener); }

    bool IsDragging() const { return m_bDragging != 0; }
    // The drag image of the running drag; null without a drag.
    const QPixmap* GetDragImage() const { return m_pDragImage.get(); }
    // The picture of the selected items; null for an empty selection.
    std::unique_ptr<QPixmap> CreateDragImage() const;
    void BeginDrag(const QPoint& point);

    // The mouse handlers (flags: MK_ bits; points in viewport coordinates).
    void OnLButtonDown(UINT flags, const QPoint& point);
    void OnLButtonUp(UINT flags, const QPoint& point);
    void OnMouseMove(UINT flags, const QPoint& point);
    void OnRButtonDown(UINT flags, const QPoint& point);
    void OnLButtonDblClk(UINT flags, const QPoint& point);
    void OnTimer();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Notify(UINT id);
    void SetLooksSelected(int item, bool on);
    void SelectItem(int item);  // anchor, looks selected, appended
    void EndDrag();
    void OfferToDevicesPane(UINT flags, const QPoint& point, bool& taken);

    CommandHandler m_commandHandler;
    std::vector<CDragListener*> m_dragListeners;
    int m_bDragging = 0;
    std::unique_ptr<QPixmap> m_pDragImage;
    std::unique_ptr<QLabel> m_pDragWindow;
    std::vector<int> m_selection;
    std::vector<int> m_prevSelection;
    int m_nPendingItem = -1;
    int m_nAnchorItem = -1;
    bool m_bResolveClick = false;  // a click on a multi-selection waits for the button up
    QPoint m_pressPoint;
    bool m_bPressed = false;
};
