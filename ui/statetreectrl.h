// The tree of the IP Receivers and IP Transmitters panes and of the GUI
// element lists: a drag-and-drop tree whose items may show a check box, the
// item's check state in bits 14 and 15 of its state (1 cleared, 2 checked,
// 3 partly checked, 0 no box). A click on a shown box, or the space key on
// the selected item, toggles between 1 and 2 through the tree's lock handler,
// which locks or unlocks the GUI element the item stands for; items without
// such a handler (the scanned units of the IP-device panes) keep their box as
// it is.
#pragma once

#include <QCursor>

#include <functional>

#include "ui/dragdroptreectrl.h"

constexpr UINT TREE_CHECK_STATE_MASK = 0xC000;
constexpr int TREE_CHECK_STATE_SHIFT = 14;

// Sets the item's check state (0 to 3) under the check-state mask.
void SetTreeItemCheckState(CEditTreeCtrl& tree, HTREEITEM item, int value);

class CStateTreeCtrl : public CDragDropTreeCtrl {
    Q_OBJECT
public:
    // Told to lock (or unlock) the object of an item: `shiftUp` is true
    // while the Shift key is not held. The handler sets the item's new check
    // state itself when the lock changes.
    using LockHandler = std::function<void(HTREEITEM item, bool locked, bool shiftUp)>;

    explicit CStateTreeCtrl(QWidget* parent = nullptr);
    ~CStateTreeCtrl() override;

    void SetLockHandler(LockHandler handler) { m_lockHandler = std::move(handler); }

    // The item's check state; 0 for no item.
    int GetItemCheckState(HTREEITEM item) const;
    // Inserts a last child of `parent` (null: the top level) after `after`
    // (null: at the end) with the given check state; the selected image is
    // the image (the tree shows one picture per item).
    HTREEITEM InsertItemWithState(const CString& text, int image, int selectedImage, int state, HTREEITEM parent,
                                  HTREEITEM after = nullptr);
    // A click with the hit-test flags on the item: true when the click was
    // the check box's (only with TVHT_ONITEMSTATEICON and an item).
    bool ToggleItemState(HTREEITEM item, UINT hitFlags);
    // The item at a viewport point and the TVHT_ flags of the point, with
    // TVHT_ONITEMSTATEICON over a shown check box.
    HTREEITEM HitTestState(const QPoint& point, UINT* flags = nullptr) const;
    // The cursor over a point: the check cursor over a shown box, else none
    // of its own (false).
    bool CursorAt(const QPoint& point, QCursor* cursor) const;

    // Where the item's check box is drawn (viewport coordinates); empty
    // when the item shows none or is not in view.
    QRect GetStateIconRect(HTREEITEM item) const;

    void OnLButtonDown(UINT flags, const QPoint& point) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void UpdateCursor(const QPoint& point);

    LockHandler m_lockHandler;
    QCursor m_checkCursor;
};
