// Sub-dialogs placed in the groups of a settings panel's task panel: a row of
// buttons, a firmware file bar, a block of serial settings, a level slider.
//
// CTaskPanelDlg makes a sub-dialog look like part of the group that holds it
// (the group's client colour under the task panel's current theme behind the
// whole dialog, its labels, check boxes and buttons), keeps Enter and Esc from
// ending it or pressing a button, leaves Tab to the task panel, and remembers
// the group item that hosts it.
//
// COwnedTaskPanelDlg adds what every shared sub-dialog has: an index and a port
// that the panel gives it, one owner slot per panel class that can host it
// (in the class's dispatch order) holding the sub-dialog roles that panel
// handed over (ui/taskpanelroles.h), and for each control and notification the
// role it calls; a panel without the role is passed over.
//
// How a panel places one, in its OnInitDialog (the sub-dialog is a member of
// the panel, constructed with a null parent):
//
//   m_wndFile.Create(CFileTaskPanelDlg::IDD, &m_wndTaskPanel);  // clears index, port and owner slots
//   m_wndFile.m_nIndex = 1;                                     // after Create
//   m_wndFile.SetOwner(TaskPanelOwner::NX470RX, this);  // the sub-dialog roles of the calling class
//   m_wndFile.AddToGroup(group);  // control item, margins 0, SetGroupItem
//
// A sub-dialog's controls notify the sub-dialog (its own message map), never
// the task panel. Nothing can close it: OnOK and OnCancel do nothing. The
// panel deletes its sub-dialog members itself; a task panel that goes first
// lets go of them, so the order of the members does not matter.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <QBrush>

#include "platform/qt/cdialog.h"
#include "platform/qt/xtptaskpanel.h"
#include "ui/proptaskpanel.h"

class QComboBox;

// Selects the list's item as a selection by text does: the first item after
// item 0 that starts with the text (any case), item 0 last; no match keeps
// the selection.
void SelectListItemByText(QComboBox* combo, const CString& text);

class CTaskPanelDlg : public platform::qt::CDialog {
public:
    // Template id 0: the subclass names its template in Create.
    explicit CTaskPanelDlg(QWidget* parent = nullptr);
    ~CTaskPanelDlg() override;

    // The control item that holds this sub-dialog in its group; returns the sub-dialog.
    CTaskPanelDlg* SetGroupItem(platform::qt::CXTPTaskPanelGroupItem* item);
    platform::qt::CXTPTaskPanelGroupItem* GetGroupItem() const { return m_pGroupItem; }

    // Adds the created window to `group` as a control item with margins 0 on
    // every side, so that it fills the item, and takes the item as its group
    // item. Returns the item (null without a window or a group); placed once,
    // a second call returns the first item.
    platform::qt::CXTPTaskPanelGroupItem* AddToGroup(platform::qt::CXTPTaskPanelGroup* group);

    // Brings the background brush up to the client colour of the hosting group
    // under the task panel's current theme; nothing without a group item. The
    // brush is made anew only when that colour changed.
    void UpdateBackgroundBrush();
    // The colour of the brush, and whether there is one yet.
    bool HasBackgroundBrush() const { return m_bBrushMade; }
    COLORREF GetBackgroundColor() const { return m_crBackground; }
    // How many times a brush was made (one per colour change).
    int GetBrushCount() const { return m_nBrushCount; }

    // Enter and Esc never end the sub-dialog.
    void OnOK() override;
    void OnCancel() override;
    // Enter and Esc are swallowed here (they would press a button or cancel);
    // Tab goes on to the hosting task panel.
    bool PreTranslateKeyDown(UINT vkey) override;

protected:
    // ---- list rows of the switcher and matrix sub-dialogs ----
    // The closed lists firstId..lastId, one row (rowDlu dialog units) apart,
    // made no taller than a row, so that none covers the next.
    void FitListsToRows(int firstId, int lastId, int rowDlu);

    // WM_ERASEBKGND: the client area in the group's colour.
    void paintEvent(QPaintEvent* event) override;
    // WM_SIZE: repaint the whole window.
    void resizeEvent(QResizeEvent* event) override;

private:
    QBrush m_brBackground;
    bool m_bBrushMade = false;
    COLORREF m_crBackground = 0;
    int m_nBrushCount = 0;
    platform::qt::CXTPTaskPanelGroupItem* m_pGroupItem = nullptr;
};

class COwnedTaskPanelDlg : public CTaskPanelDlg {
public:
    // Clears the index, the port and every owner slot, then creates the window.
    BOOL Create(UINT nIDTemplate, QWidget* pParentWnd) override;

    // The hosting panel sets itself right after Create: its slot keeps the
    // sub-dialog roles of the owner's class (SubDialogRolesOf). False (and
    // nothing set) when panels of that class cannot host this sub-dialog.
    template <class Owner>
    bool SetOwner(TaskPanelOwner panel, Owner* owner)
    {
        return SetOwnerRoles(panel, owner ? SubDialogRolesOf(*owner) : SubDialogRoles{});
    }
    bool SetOwner(TaskPanelOwner panel, std::nullptr_t) { return SetOwnerRoles(panel, {}); }
    bool SetOwnerRoles(TaskPanelOwner panel, const SubDialogRoles& roles);
    // The roles in that slot; none for an empty slot or a class that cannot host it.
    const SubDialogRoles& GetOwnerRoles(TaskPanelOwner panel) const;
    // The panel classes that can host it, in dispatch order.
    const std::vector<TaskPanelOwner>& GetOwnerOrder() const { return m_order; }

    // True when what control `id` reports (`code`; WM_HSCROLL for a
    // trackbar) calls a role that an owner set takes, or keeps a value that
    // a button of the sub-dialog hands to it; nothing is called.
    bool Reaches(int id, UINT code) const;

    // Empties list `id`, fills it with `items` and selects item `select` (-1: none).
    void FillList(int id, const std::vector<CString>& items, int select = 0)
    {
        ItemResetContent(id);
        for (const CString& item : items)
            ItemAddString(id, item);
        ItemSetCurSel(id, select);
    }
    // True when `text` may go into a unit's command as it stands; otherwise
    // tells the user that the `what` would cut the command short, and false.
    static bool CheckCommandText(const CString& text, const CString& what);
    // The selected item of list `id` when it is below `count`, else -1.
    int SelectedBelow(int id, int count) const
    {
        const int item = ItemGetCurSel(id);
        return item >= 0 && item < count ? item : -1;
    }

    int m_nIndex = 0;  // which of the panel's instances this is: first argument of every owner call
    int m_nPort = 0;   // the device's port (RS-232 and level sub-dialogs): second argument

protected:
    COwnedTaskPanelDlg(std::vector<TaskPanelOwner> order, QWidget* parent);

    // ---- what each control calls ----
    // Control `id`'s notification `code` runs `handler`, which calls role
    // `Role` of the owners set (of the one in slot `only` alone, when given).
    template <class Role>
    void On(int id, UINT code, std::function<void()> handler, TaskPanelOwner only = {})
    {
        Reach<Role>(id, code, only);
        AddNotifyHandler(id, code, std::move(handler));
    }
    // One more role that the handler of (id, code) calls, or that a button
    // hands the value the control keeps.
    template <class Role>
    void Reach(int id, UINT code, TaskPanelOwner only = {})
    {
        m_reaches.push_back({id, code, only, [](const SubDialogRoles& roles) { return roles.Get<Role>() != nullptr; }});
    }
    // Calls `method` of the first owner set that takes its role, with the
    // index, with the index and the port, or without argument.
    template <class Role>
    void Forward(int id, UINT code, void (Role::*method)(int))
    {
        On<Role>(id, code, [this, method] {
            if (Role* owner = FirstOwner<Role>())
                (owner->*method)(m_nIndex);
        });
    }
    template <class Role>
    void Forward(int id, UINT code, void (Role::*method)(int, int))
    {
        On<Role>(id, code, [this, method] {
            if (Role* owner = FirstOwner<Role>())
                (owner->*method)(m_nIndex, m_nPort);
        });
    }
    template <class Role>
    void Forward(int id, UINT code, void (Role::*method)())
    {
        On<Role>(id, code, [this, method] {
            if (Role* owner = FirstOwner<Role>())
                (owner->*method)();
        });
    }
    // List `id`: a choice below `count` goes as item + `offset` to `call` of
    // every owner set, or of the `only` one when given.
    template <class Role>
    void ForwardSelection(int id, int count, void (Role::*call)(int), int offset = 0, TaskPanelOwner only = {})
    {
        On<Role>(id, CBN_SELENDOK, [this, id, count, call, offset, only] {
            const int item = SelectedBelow(id, count);
            if (item >= 0)
                CallOwners(call, item + offset, only);
        }, only);
    }
    // Check box `id`: a click goes with the new check state to `call`, as above.
    template <class Role>
    void ForwardCheck(int id, void (Role::*call)(int), TaskPanelOwner only = {})
    {
        On<Role>(id, BN_CLICKED, [this, id, call, only] { CallOwners(call, int(IsDlgButtonChecked(id)), only); }, only);
    }

    // ---- the owners ----
    // The role of the first owner set that takes it; null when none does.
    template <class Role>
    Role* FirstOwner() const
    {
        for (const SubDialogRoles& roles : m_owners)
            if (Role* owner = roles.Get<Role>())
                return owner;
        return nullptr;
    }
    // The role of the owner in slot `panel`; null when it does not take it.
    template <class Role>
    Role* OwnerIn(TaskPanelOwner panel) const
    {
        return GetOwnerRoles(panel).Get<Role>();
    }
    // Calls `fn` with each owner set that takes the role `fn` takes (its one
    // parameter, a role reference), in dispatch order (the model sub-dialogs
    // tell every hosting panel, not only the first).
    template <class Fn>
    void ForEachOwner(Fn fn) const
    {
        using Role = typename RoleOfCall<decltype(&Fn::operator())>::type;
        for (const SubDialogRoles& roles : m_owners)
            if (Role* owner = roles.Get<Role>())
                fn(*owner);
    }
    template <class Role>
    void CallOwners(void (Role::*call)(int), int value, TaskPanelOwner only = {}) const
    {
        if (only != TaskPanelOwner{}) {
            if (Role* owner = OwnerIn<Role>(only))
                (owner->*call)(value);
            return;
        }
        ForEachOwner([&](Role& owner) { (owner.*call)(value); });
    }

private:
    template <class Call>
    struct RoleOfCall;
    template <class Fn, class Role>
    struct RoleOfCall<void (Fn::*)(Role&) const> {
        using type = Role;
    };
    // A control's notification and the role its handler calls.
    struct RoleReach {
        int id;
        UINT code;
        TaskPanelOwner only;  // the one slot whose owner it calls; none: every slot
        bool (*takes)(const SubDialogRoles& roles);
    };

    std::vector<TaskPanelOwner> m_order;
    std::vector<SubDialogRoles> m_owners;  // one per m_order entry
    std::vector<RoleReach> m_reaches;
};
