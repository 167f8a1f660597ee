// CCheckListCtrl: a report-view list with a check box in column 0 of every
// row and one in column 0's header (CCheckHeadCtrl) that ticks or clears
// every row. Its owner hears of every check change, colours each row and
// hears of double clicks; while it has no owner the list calls nothing.
#pragma once

#include <QHeaderView>
#include <QTableWidget>

#include <functional>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CCheckListOwner {
public:
    virtual ~CCheckListOwner() = default;
    // After a row's check box changed: row -2 with 1 when every row is now
    // ticked, row -2 with 0 when none is, otherwise the row and its tick.
    virtual void OnListItemChecked(int listId, int row, int ticked) = 0;
    // Colours of a row as it is drawn (COLORREF).
    virtual COLORREF GetListRowTextColor(int listId, int row) = 0;
    virtual COLORREF GetListRowBackColor(int listId, int row) = 0;
    virtual void OnListRowDoubleClicked(int listId, int row) = 0;
};

class CCheckHeadCtrl : public QHeaderView {
public:
    explicit CCheckHeadCtrl(QWidget* parent);
    void SetCheckBoxShown(bool shown);
    void SetChecked(bool checked);
    bool IsChecked() const { return m_checked; }
    // Where column 0's box is drawn (header coordinates).
    QRect CheckBoxRect() const;
    std::function<void()> OnCheckClicked;
    // A click on column 1's header (the edit list's connection column).
    std::function<void()> OnColumn1Clicked;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QRect CheckBoxRectIn(const QRect& section) const;
    bool m_shown = false;
    bool m_checked = false;
};

class CCheckListCtrl : public QTableWidget {
public:
    CCheckListCtrl(int id, QWidget* parent);

    int GetDlgCtrlID() const { return m_id; }
    void SetOwner(CCheckListOwner* owner) { m_owner = owner; }
    CCheckListOwner* GetOwner() const { return m_owner; }

    // Appends a left-aligned column `width` pixels wide.
    int InsertColumn(int column, const CString& heading, int width);
    // Shows the header's check box over column 0, once. Until it has run the
    // list reports no check change and leaves the header box alone.
    BOOL SetupHeader();
    bool IsHeaderReady() const { return m_bHeaderReady; }
    CCheckHeadCtrl* HeadCtrl() const { return m_head; }

    // A new row at `row` (clear check box) with `text` in column 0; its index.
    int InsertItem(int row, const CString& text);
    void SetItemText(int row, int column, const CString& text);
    CString GetItemText(int row, int column) const;
    int GetItemCount() const { return rowCount(); }
    void DeleteAllItems();
    // Sets the row's check box; the change is reported to the owner as a click's is.
    void SetItemChecked(int row, bool ticked);
    bool GetItemChecked(int row) const;
    void EnsureVisible(int row);
    // The list's current row, without selecting it.
    void SetSelectionMark(int row);
    int GetSelectionMark() const;
    // Repaints every row (the owner's colours are asked again).
    void Invalidate();
    // The header box's click: ticks every row, or clears them when the box
    // shows all ticked; each row's change is reported as its own click.
    void ToggleAllItems();

    // A cell's colours as it is drawn (COLORREF); false leaves the style's own.
    virtual bool GetCellColors(int row, int column, COLORREF& text, COLORREF& back);

protected:
    // A row's check box changed (header ready, the change not made by the list itself).
    virtual void OnCheckChanged(int row);
    // A double click on a cell.
    virtual void OnDblClk(int row, int column);
    // Sets a row's box without reporting it.
    void SetCheckQuietly(int row, bool ticked);
    bool AllChecked() const;
    void ShowHeaderState();

private:
    void OnItemChanged(QTableWidgetItem* item);
    void ReportChange(int row);

    int m_id;
    bool m_bHeaderReady = false;
    CCheckListOwner* m_owner = nullptr;
    CCheckHeadCtrl* m_head;
    std::vector<bool> m_checked;  // as last reported
    size_t m_nTicked = 0;         // how many of m_checked are true
    void StoreCheck(int row, bool ticked);
    int m_quiet = 0;              // > 0 while the list itself changes items
};
