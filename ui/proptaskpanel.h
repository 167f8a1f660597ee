// The settings panels' task panel. Its control items are children of the task
// panel, not of the panel dialog, so their notifications arrive here; each one
// is handed to the panel that owns this task panel: the table in
// proptaskpanel.cpp names, for a control id and notification, the role and
// the method of it to call, and the panel's own role pointers say whether it
// takes that role. Control ids the table does not list go to the panel's
// settings rows. Enter and Esc pressed in any item are swallowed, so that they
// never close or apply anything.
//
// A panel (the roles are in ui/taskpanelroles.h):
//   class CTaskNX470RXProperties : public CDialog, public CIdentityEditsOwner, ... {
//       void OnNameChanged() override; ...   // every method of each role it takes
//   };
//   m_wndTaskPanel.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, rect, this, 0);
//   m_wndTaskPanel.Bind(TaskPanelRolesOf(*this));   // right after Create
// then fills the groups (platform/qt/xtptaskpanel.h) with control ids: the
// notifications follow.
#pragma once

#include <functional>
#include <vector>

#include "platform/qt/xtptaskpanel.h"
#include "ui/taskpanelroles.h"

// The settings panel classes: what a panel is, and the owner slots of its sub-dialogs.
enum class TaskPanelOwner : int {
    RQ3000 = 1,
    LT650,
    LT650J,
    NX2800RX,
    NX2800TX,
    VirtualRX,
    VirtualTX,
    NX470TX,
    NX470RX,
    NX370TX,
    NX370RX,
    ORB8x8,
    JB8,
    JB8_2,
    ZVCam,
    Vex8x8D,
    FZ8x8G,
    FZ8x8G_2,
    PY2_8G,
    Presentation,
    PresentationUSB,
    QMBSTx,
    Mosaic,
    QDR4x4,
    HV4x4ProK,
    ActionIR,
};
constexpr int TASK_PANEL_OWNER_SLOTS = 26;

// One row of the forwarding table: a notification of a control and the
// method of a role it calls on a panel that takes the role.
struct TaskPanelForward {
    int id;
    UINT code;
    std::function<bool(const TaskPanelRoles&)> takes;  // the panel takes the row's role
    std::function<void(const TaskPanelRoles&)> call;   // calls the method (the role is taken)
};

// The whole table, in message-map order.
const std::vector<TaskPanelForward>& TaskPanelForwards();

class CPropTaskPanel : public platform::qt::CXTPTaskPanel {
public:
    explicit CPropTaskPanel(QWidget* parent = nullptr);
    ~CPropTaskPanel() override;

    // Lets go of the owning panel's roles, then places the task panel.
    BOOL Create(DWORD style, const QRect& rect, QWidget* parent, UINT id) override;
    // The owning panel hands over its roles right after Create.
    void Bind(const TaskPanelRoles& roles) { m_roles = roles; }
    const TaskPanelRoles& GetRoles() const { return m_roles; }

    // Hands the notification to the first row of the table for it whose role
    // the panel takes; an id the table does not list to the panel's settings
    // rows.
    void OnControlNotify(int id, UINT code) override;
    // True when that notification reaches a role of the panel (a table row
    // whose role it takes, or one of its settings rows); nothing is called.
    bool Reaches(int id, UINT code) const;
    // Enter and Esc are swallowed; Tab moves between control items, and on
    // out of the panel to the window's next control past the last one (Shift+Tab
    // to the one before the panel from the first).
    bool PreTranslateKeyDown(UINT vkey, bool shift) override;

private:
    TaskPanelRoles m_roles;
};
