// The task-panel kit: a vertical list of collapsible groups in a scroll area.
// Each group has a caption bar (click to collapse or expand) and a client
// area of rows: text items (a caption) and control items (a child window:
// an edit, a combo box, a button or a whole sub-dialog).
//
// How a panel fills the control:
//
//   m_wndTaskPanel.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, this, 0);
//   m_wndTaskPanel.SetTheme(theme);
//   m_wndTaskPanel.SetTabItems(TRUE);              // Tab goes from control item to control item
//   CXTPTaskPanelGroup* g = m_wndTaskPanel.AddGroup(0);
//   g->SetCaption(u"Network Settings");
//   g->SetIconIndex(194);
//   g->AddTextItem(u"IP Address:");
//   auto* edit = new CColorEdit(&m_wndTaskPanel);  // children of the task panel
//   edit->resize(0, 24);                           // the row keeps the height, the group gives the width
//   CXTPTaskPanelGroupItem* ipRow = g->AddControlItem(edit, 1522);
//   g->SetExpanded(TRUE);                          // or SetExpandable(FALSE) for the first group
//
// A control item added with an id reports its control's notifications to the
// task panel's OnControlNotify(id, code), as WM_COMMAND reaches a parent:
// BN_CLICKED when a button is clicked, EN_CHANGE whenever an edit's text
// changes (typed or set by the program), EN_KILLFOCUS when an edit loses the
// focus, CBN_SELENDOK when the user picks an entry of a combo box.
//
// Rows that come and go (by the device's mode) are removed with
// RemoveItem(row) and added again with AddItem(row): a removed row leaves the
// group and is hidden, keeping its control; an added row goes to the end of
// its group. The group owns its items for the life of the task panel.
//
// Every key pressed in a control item first reaches PreTranslateKeyDown, where
// the task panel moves the focus on Tab (Shift+Tab backwards) through the
// control items of the expanded groups when its tab-items option is on. Past
// the last item (before the first) the key goes on to the window's next
// (previous) control, as from any other control.
#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QScrollArea>

#include <map>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/qt/wheelguard.h"
#include "platform/types.h"

class QLabel;
class QVBoxLayout;

namespace platform::qt {

class CXTPTaskPanel;
class CXTPTaskPanelGroup;

// The control id of a child window (0 when it has none).
void SetDlgCtrlID(QWidget* control, int id);
int GetDlgCtrlID(const QWidget* control);

// Colours of one kind of group (normal or special) under a theme.
struct TaskPanelGroupColors {
    COLORREF captionBack;
    COLORREF captionText;
    COLORREF clientBack;
    COLORREF clientText;
};

// Colours of a theme: the panel's own background and the two kinds of groups.
struct TaskPanelThemeColors {
    COLORREF panelBack;
    TaskPanelGroupColors normal;
    TaskPanelGroupColors special;
};

// The colours of a theme number (0..13; any other number gives those of 0).
const TaskPanelThemeColors& TaskPanelTheme(int theme);

class CXTPTaskPanelGroupItem {
public:
    enum class Kind { Text, Control };

    Kind GetType() const { return m_kind; }
    CXTPTaskPanelGroup* GetParentGroup() const { return m_group; }
    // The control of a control item (null for a text item).
    QWidget* GetControlHandle() const { return m_kind == Kind::Control ? m_control.data() : nullptr; }
    // A control that its owner deletes (a sub-dialog that is a member of its
    // panel): the task panel lets go of it instead of deleting it.
    void SetControlOwnedElsewhere();
    // Text items: the caption and its font.
    CString GetCaption() const;
    void SetCaption(const CString& caption);
    void SetItemFont(const QFont& font);
    // Space around the row's content; a sub-dialog row has 0 on every side.
    void SetMargins(int left, int top, int right, int bottom);
    QMargins GetMargins() const;
    // True while the row is in its group (not removed).
    bool IsInGroup() const;
    // The client background colour of the item's group under the current theme.
    COLORREF GetClientBackColor() const;
    // The row's widget: the caption label or the frame that holds the control.
    QWidget* GetRowWidget() const { return m_row; }

private:
    friend class CXTPTaskPanelGroup;
    friend class CXTPTaskPanel;
    CXTPTaskPanelGroupItem() = default;

    Kind m_kind = Kind::Text;
    CXTPTaskPanelGroup* m_group = nullptr;
    QWidget* m_row = nullptr;      // what the group's layout holds
    QLabel* m_label = nullptr;     // text items
    bool m_bOwnedElsewhere = false;
    QPointer<QWidget> m_control;   // control items; a sub-dialog may go before its task panel
};

// The caption bar of a group.
class CXTPTaskPanelGroupCaption : public QAbstractButton {
public:
    explicit CXTPTaskPanelGroupCaption(CXTPTaskPanelGroup* group);
    QSize sizeHint() const override;
    // Where the bar, the group's icon (empty without one) and the caption text are drawn.
    QRect BarRect() const;
    QRect IconRect() const;
    QRect TextRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CXTPTaskPanelGroup* m_group;
};

class CXTPTaskPanelGroup : public QWidget {
public:
    UINT GetID() const { return m_nID; }
    CXTPTaskPanel* GetTaskPanel() const { return m_panel; }

    void SetCaption(const CString& caption);
    CString GetCaption() const { return m_strCaption; }
    // The image of the task panel (SetImage) shown at the left of the caption; -1 for none.
    void SetIconIndex(int index);
    int GetIconIndex() const { return m_nIconIndex; }

    // A group that cannot be collapsed stays expanded and its caption ignores clicks.
    void SetExpandable(BOOL expandable);
    BOOL IsExpandable() const { return m_bExpandable; }
    void SetExpanded(BOOL expanded);
    BOOL IsExpanded() const { return m_bExpanded; }
    // Special groups take the theme's special colours.
    void SetSpecialGroup(BOOL special);
    BOOL IsSpecialGroup() const { return m_bSpecial; }
    const TaskPanelGroupColors& GetColors() const;
    COLORREF GetClientBackColor() const { return GetColors().clientBack; }

    // Rows, appended at the end of the group.
    CXTPTaskPanelGroupItem* AddTextItem(const CString& caption);
    // The control becomes a child of the group; with an id its notifications reach the task panel.
    CXTPTaskPanelGroupItem* AddControlItem(QWidget* control, int id = 0);
    // Takes a row out of the group (it is kept, hidden); nothing when it is not in the group.
    void RemoveItem(CXTPTaskPanelGroupItem* item);
    // Puts a removed row of this group back, at the end; nothing when it is in the group already.
    void AddItem(CXTPTaskPanelGroupItem* item);
    // The rows now in the group, in order.
    int GetItemCount() const { return static_cast<int>(m_order.size()); }
    CXTPTaskPanelGroupItem* GetAt(int index) const;
    bool HasItem(const CXTPTaskPanelGroupItem* item) const;

    CXTPTaskPanelGroupCaption* GetCaptionBar() const { return m_caption; }
    QWidget* GetClientArea() const { return m_client; }

private:
    friend class CXTPTaskPanel;
    friend class CXTPTaskPanelGroupCaption;
    CXTPTaskPanelGroup(CXTPTaskPanel* panel, UINT id, QWidget* parent);
    void OnCaptionClicked();
    void ApplyColors();
    CXTPTaskPanelGroupItem* NewItem();
    void RebuildRows();

    CXTPTaskPanel* m_panel;
    UINT m_nID;
    CString m_strCaption;
    int m_nIconIndex = -1;
    BOOL m_bExpandable = TRUE;
    BOOL m_bExpanded = TRUE;
    BOOL m_bSpecial = FALSE;
    CXTPTaskPanelGroupCaption* m_caption;
    QWidget* m_client;
    QVBoxLayout* m_clientLayout;
    std::vector<std::unique_ptr<CXTPTaskPanelGroupItem>> m_items;  // every row ever added
    std::vector<CXTPTaskPanelGroupItem*> m_order;                   // the rows now in the group
};

class CXTPTaskPanel : public QScrollArea {
public:
    explicit CXTPTaskPanel(QWidget* parent = nullptr);
    ~CXTPTaskPanel() override;

    // Places the task panel in `parent` at `rect` (shown with WS_VISIBLE); FALSE without a parent.
    virtual BOOL Create(DWORD style, const QRect& rect, QWidget* parent, UINT id);
    UINT GetDlgCtrlID() const { return m_nID; }

    CXTPTaskPanelGroup* AddGroup(UINT id, int image = -1);
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    CXTPTaskPanelGroup* GetAt(int index) const;

    // Theme number (0..13); recolours every group.
    void SetTheme(int theme);
    int GetCurrentTheme() const { return m_nTheme; }
    const TaskPanelThemeColors& GetThemeColors() const { return TaskPanelTheme(m_nTheme); }
    // With the option on, Tab moves the focus from control item to control item.
    void SetTabItems(BOOL tabItems) { m_bTabItems = tabItems; }
    BOOL IsTabItems() const { return m_bTabItems; }

    // Group icons: pictures by image id, drawn at the group icon size (32 x 32
    // unless set) at the left of the caption of every group whose icon index
    // is that id. An icon taller than the caption bar stands out above it.
    void SetImage(int id, const QIcon& icon);
    QIcon GetImage(int id) const;
    void SetGroupIconSize(const QSize& size);
    QSize GetGroupIconSize() const { return m_groupIconSize; }

    // The control of a control item with that id (null when none).
    QWidget* GetDlgItem(int id) const;
    // The control items that Tab visits now, in order: rows in their groups,
    // groups expanded, controls shown and enabled (a sub-dialog's own controls in its order).
    std::vector<QWidget*> TabItems() const;

    // A control item sent a notification (WM_COMMAND); the base drops it.
    virtual void OnControlNotify(int id, UINT code);
    // A key pressed in the task panel or one of its items, before the control
    // sees it; true swallows it. The base moves the focus on Tab.
    virtual bool PreTranslateKeyDown(UINT vkey, bool shift);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class CXTPTaskPanelGroup;
    void Watch(QWidget* widget);
    void HookNotifications(QWidget* control, int id);
    bool MoveTabFocus(bool backwards);
    void ApplyColors();
    void RelayoutCaptions();

    // Cleared when the task panel goes: its controls, deleted after it, notify nobody.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    UINT m_nID = 0;
    int m_nTheme = 0;
    BOOL m_bTabItems = FALSE;
    QWidget* m_inner;
    QVBoxLayout* m_innerLayout;
    std::vector<CXTPTaskPanelGroup*> m_groups;  // children of m_inner
    std::map<int, QIcon> m_images;
    QSize m_groupIconSize{32, 32};
    // The value controls of every control item, as it is added, take the
    // wheel only while a click or Tab gave them the focus; otherwise it
    // scrolls the task panel.
    CWheelGuard* m_wheelGuard;  // a child of the task panel
};

// COLORREF at the Qt edge.
QColor ColorFromColorref(COLORREF color);
COLORREF ColorrefFromColor(const QColor& color);

}  // namespace platform::qt
