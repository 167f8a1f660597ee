// What an element asks of its list body: the layout after a row changed,
// the row shown, and the drag and glide of the pointer. The list body
// implements it; the element holds it beside the body.
#pragma once

class CListNode {
public:
    virtual void Layout() = 0;
    // True when it scrolled to the value's row, which places every row.
    virtual bool ScrollToValue() = 0;
    // The row `value` (1-based) becomes the current first row, raising the
    // value change when it was another.
    virtual void ShowRow(int value) = 0;

    // ---- pointer ----
    // Index of the list's layout in ListLayoutNames (0-based, -1 none).
    virtual int LayoutRow() const = 0;
    virtual void PreviewDrag(int x, int y) = 0;
    // True when the rows keep gliding after the drag.
    virtual bool PreviewEndDrag(int x, int y) = 0;
    // One glide step; true while the rows keep moving.
    virtual bool OnTimer() = 0;
    // True when the refresh mark (set by the list's property setter) was set; clears it.
    virtual bool TakeRefreshMark() = 0;
    // The wheel: the first row moves by `rows` shown rows (positive: towards
    // the end), no further than the row from which the rest fills the list.
    // True when it moved.
    virtual bool ScrollRows(int rows) = 0;

protected:
    ~CListNode() = default;
};
