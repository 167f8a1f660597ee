// A tree control whose items can each have a text colour and a font of their
// own, and whose Insert and Delete keys become commands for its owner.
//
// Item handles (HTREEITEM) are the tree's QTreeWidgetItem pointers. An item's
// image index, its data, its state bits and its style record are kept in the
// item itself (roles below), so they move with the item and go with it when
// it is deleted: a later item never inherits a deleted item's style.
//
// The owner gets the commands synchronously, by id, through the handler it
// sets (SetCommandHandler); it handles each one before the control goes on.
//
// The same unit holds two small tab-window classes (CTabCtrlEx, CTabClientWnd)
// that keep their own behaviour; no window of the program creates them yet.
#pragma once

#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>

#include "platform/cstring.h"
#include "platform/logfont.h"
#include "platform/treeitem.h"
#include "platform/types.h"

// Where items keep what the trees and their sinks give them.
namespace TreeItemRole {
constexpr int Image = Qt::UserRole;       // int: image index
constexpr int Data = Qt::UserRole + 1;    // void*: the object the item stands for (0: a group node)
constexpr int State = Qt::UserRole + 8;   // UINT: TVIS_ bits other than selected and expanded
constexpr int Style = Qt::UserRole + 9;   // Color_Font: the item's own colour and font
}  // namespace TreeItemRole

// Colour that means "no colour of its own".
constexpr COLORREF TREE_NO_COLOR = 0xFFFFFFFF;

// The style record of one item.
struct Color_Font {
    COLORREF color = TREE_NO_COLOR;
    LOGFONT font;  // absent while font.lfFaceName[0] == 0

    bool HasFont() const { return font.lfFaceName[0] != 0; }
    bool operator==(const Color_Font&) const = default;
};
Q_DECLARE_METATYPE(Color_Font)

// Commands the trees send to their owner.
constexpr UINT ID_TREE_INSERT = 1000;
constexpr UINT ID_TREE_DELETE = 1002;
constexpr UINT ID_TREE_LEFT = 1003;
constexpr UINT ID_TREE_UP = 1004;
constexpr UINT ID_TREE_DOWN = 1005;
constexpr UINT ID_TREE_RIGHT = 1006;

class CEditTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    using CommandHandler = std::function<void(UINT id)>;

    explicit CEditTreeCtrl(QWidget* parent = nullptr);
    ~CEditTreeCtrl() override;

    // The owner's handler of the commands; an empty handler drops them.
    void SetCommandHandler(CommandHandler handler) { m_commandHandler = std::move(handler); }

    // With the flag the four arrow keys send 1003..1006 instead of moving the caret.
    int m_bArrowCommands = 0;

    // Item styles.
    void SetItemColor(HTREEITEM item, COLORREF color);
    void SetItemFont(HTREEITEM item, const LOGFONT& font);
    void SetItemBold(HTREEITEM item, BOOL bold);
    // TREE_NO_COLOR when the item has no style record.
    COLORREF GetItemColor(HTREEITEM item) const;
    // TRUE and the font when the item's record has one.
    BOOL GetItemFont(HTREEITEM item, LOGFONT* font) const;
    BOOL GetItemBold(HTREEITEM item) const;
    // True when the item has a style record.
    bool HasItemStyle(HTREEITEM item) const;

    // The tree-control operations the trees' users need. A null parent is the top level.
    HTREEITEM InsertItem(const CString& text, int image = 0, HTREEITEM parent = nullptr);
    void DeleteItem(HTREEITEM item);
    void DeleteAllItems();
    CString GetItemText(HTREEITEM item) const;
    int GetItemImage(HTREEITEM item) const;
    uintptr_t GetItemData(HTREEITEM item) const;
    void SetItemData(HTREEITEM item, uintptr_t value);
    // The TVIS_ bits of the item under `mask` (selected and expanded included).
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    void SetItemState(HTREEITEM item, UINT state, UINT mask);
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
    bool ItemHasChildren(HTREEITEM item) const;
    void Expand(HTREEITEM item, bool expand);
    // The whole row of the item, or only its text, in viewport coordinates; empty when not shown.
    QRect GetItemRect(HTREEITEM item, bool textOnly) const;
    // The width the item's row needs in the first column as the view lays it
    // out (indentation, picture, text and margins), and the font of its text;
    // 0 for an item not in this tree.
    int ItemRowWidth(HTREEITEM item) const;
    QFont ItemTextFont(HTREEITEM item) const;
    // The item at a viewport point (null when none) and the TVHT_ flags of the point.
    HTREEITEM HitTest(const QPoint& point, UINT* flags = nullptr) const;
    // Makes the item the caret item: the previous caret item loses TVIS_SELECTED, this one gets it.
    void SelectItem(HTREEITEM item);
    HTREEITEM GetSelectedItem() const;
    // Shows the item (null: none) drop-highlighted.
    void SelectDropTarget(HTREEITEM item);
    HTREEITEM GetDropHilightItem() const { return m_hDropHilight; }
    // The insertion line before or after the item (null: none).
    void SetInsertMark(HTREEITEM item, bool after);
    HTREEITEM GetInsertMarkItem() const { return m_hInsertMark; }
    bool IsInsertMarkAfter() const { return m_bInsertMarkAfter; }

    static QTreeWidgetItem* Item(HTREEITEM item) { return static_cast<QTreeWidgetItem*>(item); }

protected:
    // Sends a command to the owner.
    void SendCommand(UINT id);
    // Turns a key into a command; true when it did (the key then goes no further).
    virtual bool PreTranslateKeyDown(UINT vkey);
    // Called before an item (and so its children) leaves the tree, and before the
    // tree is emptied at once: a control forgets what it holds of them.
    virtual void ForgetItem(QTreeWidgetItem* item);
    virtual void ForgetAllItems();

    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The item whose removal is under way (and its children) are forgotten.
    void ForgetSubtree(QTreeWidgetItem* item);

private:
    friend class CEditTreeItemDelegate;
    Color_Font StyleOf(const QTreeWidgetItem* item) const;
    UINT StoredState(const QTreeWidgetItem* item) const;

    CommandHandler m_commandHandler;
    HTREEITEM m_hDropHilight = nullptr;
    HTREEITEM m_hInsertMark = nullptr;
    bool m_bInsertMarkAfter = false;
};

// Draws styled items with their own colour and font, except while they are
// selected or drop-highlighted in the focused tree, where the system's
// highlight stays; bold items are drawn bold, drop targets highlighted.
class CEditTreeItemDelegate : public QStyledItemDelegate {
public:
    explicit CEditTreeItemDelegate(CEditTreeCtrl* tree);
    // The look of an item, for painting and for its size.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    CEditTreeCtrl* m_tree;
};

// The toolkit font of a LOGFONT, over a base font for what it leaves open.
QFont FontFromLogFont(const LOGFONT& font, const QFont& base);

// Tabbed view whose command 106 removes the current tab with its view; the
// last tab stays ("Cannot remove last tab.").
constexpr UINT ID_TAB_REMOVE = 106;
constexpr UINT IDS_CANNOT_REMOVE_LAST_TAB = 181;

class CTabCtrlEx : public QTabWidget {
    Q_OBJECT
public:
    explicit CTabCtrlEx(QWidget* parent = nullptr);
    // True when the command was this control's.
    bool OnCommand(UINT id);
    void OnRemoveTab();
};

// A tab window that keeps room for a row of tabs above itself: while the tab
// style does not have TAB_STYLE_NO_TOP_ROOM, every placement of the window is
// moved down and shortened by TAB_TOP_ROOM pixels.
constexpr UINT TAB_STYLE_NO_TOP_ROOM = 0x8;
constexpr int TAB_TOP_ROOM = 22;

class CTabClientWnd : public QWidget {
    Q_OBJECT
public:
    explicit CTabClientWnd(QWidget* parent = nullptr);
    // Takes the toolkit's default font and remembers the parent window.
    void Initialize();
    QWidget* GetParentWnd() const { return m_pParentWnd; }
    void SetTabStyle(UINT style) { m_nTabStyle = style; }
    // Places the window at `rect`, less the room kept at the top.
    void MoveWindow(const QRect& rect);
    // What a placement at `rect` becomes under the tab style.
    static QRect AdjustPlacement(const QRect& rect, UINT tabStyle);

private:
    QWidget* m_pParentWnd = nullptr;
    UINT m_nTabStyle = 0;
};
