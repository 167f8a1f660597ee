// CCheckEditListCtrl: the check list with cells that a click edits in place
// (CMyEditBoxDlg), a connection column that a click toggles between "IP" and
// "USB", and a status column that asks the owner for row information.
//
// The list keeps no data: the owner of its role validates and stores every
// edited cell, gives every cell's colours and hears of check changes. The
// configuration editor's roles also refuse every click, edit and check change
// while the owner's procedure runs.
//
//   list = new CCheckEditListCtrl(1490, this);
//   list->SetOwner(CheckListRole::EditorInputs, this);   // right after creating it
//   ... InsertColumn ...
//   list->SetupHeader();
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include "dialogs/checklistctrl.h"

// Which table of which dialog a list shows; the slot order of the owners.
enum class CheckListRole {
    None = 0,
    MultiLoadEncoders = 1,
    MultiLoadDecoders = 2,
    ToolInputs = 3,
    ToolOutputs = 4,
    ToolVideoWalls = 5,
    EditorInputs = 6,
    EditorOutputs = 7,
    EditorVideoWalls = 8,
};

// Connection marks of the editor's input and output lists (column 1).
inline constexpr char16_t kConnectionMarkUsb[] = u"USB \u21C5";
inline constexpr char16_t kConnectionMarkIp[] = u"IP    \u21C5";

class CCheckEditListOwner {
public:
    virtual ~CCheckEditListOwner() = default;
    // A row's check box changed: the row and its tick.
    virtual void OnListItemChecked(int listId, int row, int ticked) = 0;
    // The owner's stored tick of a row (asked while its procedure runs).
    virtual bool IsListItemChecked(int listId, int row) = 0;
    // Validates and stores an edited cell; false refuses it (the owner says why).
    virtual bool OnListCellEdited(int listId, int row, int column, const CString& text) = 0;
    virtual COLORREF GetListCellTextColor(int listId, int row, int column) = 0;
    virtual COLORREF GetListCellBackColor(int listId, int row, int column) = 0;
    // Column 1 was toggled: 1 for USB, 0 for IP; row -1 asks for every row.
    virtual void SetListConnectionMark(int listId, int row, int usb) = 0;
    virtual void ShowListRowInfo(int listId, int row) = 0;
    // True while the configuration editor runs a procedure on the units.
    virtual bool IsProcedureRunning() = 0;
};

class CCheckEditListCtrl : public CCheckListCtrl {
public:
    CCheckEditListCtrl(int id, QWidget* parent);
    ~CCheckEditListCtrl() override;

    // Only the configuration tool's and editor's roles (3 to 8) can own an
    // edit list; false and nothing set for any other.
    bool SetOwner(CheckListRole role, CCheckEditListOwner* owner);
    CheckListRole GetRole() const { return m_role; }
    CCheckEditListOwner* GetEditOwner() const { return m_pOwner; }

    // The in-place editor's text for the current cell: true when it was stored.
    bool CommitCellText(const CString& text);
    // The header's column 1: asks the owner to set every row to USB when row 0
    // shows IP, else to IP.
    void ToggleAllConnections();
    // A click (or double click) on a cell.
    void OnClick(int row, int column);

    int GetCurrentRow() const { return m_nCurRow; }
    int GetCurrentColumn() const { return m_nCurCol; }

    bool GetCellColors(int row, int column, COLORREF& text, COLORREF& back) override;

protected:
    void OnCheckChanged(int row) override;
    void OnDblClk(int row, int column) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool IsClickable(int column) const;
    bool IsEditorRole() const;
    bool HasConnectionColumn() const;
    bool ProcedureRunning() const;

    CheckListRole m_role = CheckListRole::None;
    CCheckEditListOwner* m_pOwner = nullptr;
    int m_nCurRow = 0;
    int m_nCurCol = 0;
    // The view reports the release after a double click as one more click;
    // the double click already was one.
    bool m_bSkipClick = false;
};

// What every in-place editor of the list shares: it commits its text to the
// list on Enter or when it loses the focus, and closes without a word on
// Escape; in every case it then closes and deletes itself. A focus loss that
// comes while the commit runs (the owner's message box) commits nothing more.
class CInPlaceEditor {
public:
    virtual ~CInPlaceEditor() = default;

    // The list is going away: the editor commits nothing more.
    void Detach();
    bool IsCommitted() const { return m_bCommitted != 0; }
    bool IsCancelled() const { return m_bCancelled != 0; }

protected:
    CInPlaceEditor(const CString& initial, CCheckEditListCtrl* owner);

    // Gives `self` the editor's frame and place over `rect`, then shows it.
    void Place(QWidget* self, const QRect& rect, QWidget* parent, int id);
    // Enter, Delete, Escape and Ctrl+key belong to the editor: true when `e`
    // was taken.
    static bool TakeShortcut(QEvent* e);
    // Enter and Escape: true when `e` was handled; `text` is the editor's text.
    bool HandleKey(QWidget* self, QKeyEvent* e, const QString& text);
    void HandleFocusOut(QWidget* self, QFocusEvent* e, const QString& text);

    BYTE m_bCommitted = 0;
    BYTE m_bCancelled = 0;
    CString m_strInitial;
    QPointer<CCheckEditListCtrl> m_pOwner;

private:
    void Commit(const QString& text);
    static void PostClose(QWidget* self);
};

// The edit that a click opens over a cell.
class CMyEditBoxDlg : public QLineEdit, public CInPlaceEditor {
public:
    CMyEditBoxDlg(const CString& initial, CCheckEditListCtrl* owner);

    // Places the edit over `rect` of the list's cells, selects its whole text
    // and gives it the focus.
    BOOL Create(const QRect& rect, QWidget* parent, int id);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// A combo box that edits a cell in place as CMyEditBoxDlg does, offering "IP"
// and "USB"; the chosen item is the text it commits.
class CInPlaceCombo : public QComboBox, public CInPlaceEditor {
public:
    CInPlaceCombo(const CString& initial, CCheckEditListCtrl* owner);

    // Places the combo over `rect`, adds its items, selects the initial text
    // when it is one of them and gives it the focus.
    BOOL Create(const QRect& rect, QWidget* parent, int id);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};
