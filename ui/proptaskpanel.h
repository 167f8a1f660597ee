// The settings panels' task panel. Its control items are children of the task
// panel, not of the panel dialog, so their notifications arrive here; each one
// is handed to the panel that owns this task panel by calling the method of
// the same name on it (the table in proptaskpanel.cpp says which panel
// classes receive which control id and notification, and with what argument).
// Enter and Esc pressed in any item are swallowed, so that they never close
// or apply anything.
//
// A panel (the roles are in ui/taskpanelroles.h):
//   class CTaskNX470RXProperties : public CDialog, public CPropTaskPanelOwner,
//                                  public CIdentityEditsOwner, ... {
//       void OnNameChanged() override; ...   // every method of each role it takes
//   };
//   m_wndTaskPanel.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, rect, this, 0);
//   m_wndTaskPanel.SetOwner(TaskPanelOwner::NX470RX, this);   // right after Create
// then fills the groups (platform/qt/xtptaskpanel.h) with control ids: the
// notifications follow; a notification whose role the owner does not take is
// dropped.
#pragma once

#include <array>
#include <vector>

#include "platform/qt/xtptaskpanel.h"
#include "ui/taskpanelroles.h"

// The panel classes that can own a task panel, in slot order.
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
// method it calls, on the first of the receiving slots that is set with an
// owner that has the method's role.
struct TaskPanelForward {
    int id;
    UINT code;
    TaskPanelOwnerCall<> call;          // a role's method without argument, or
    TaskPanelOwnerCall<int> callArg;    // one with `arg`
    int arg;
    uint32_t receivers;  // bit n: slot n (TaskPanelOwner)
};

// The whole table, in message-map order.
const std::vector<TaskPanelForward>& TaskPanelForwards();

class CPropTaskPanel : public platform::qt::CXTPTaskPanel {
public:
    explicit CPropTaskPanel(QWidget* parent = nullptr);
    ~CPropTaskPanel() override;

    // Clears every owner slot, then places the task panel.
    BOOL Create(DWORD style, const QRect& rect, QWidget* parent, UINT id) override;
    // The owning panel sets its own slot right after Create; null clears it.
    void SetOwner(TaskPanelOwner slot, CPropTaskPanelOwner* owner);
    CPropTaskPanelOwner* GetOwner(TaskPanelOwner slot) const;

    // Forwards the notification by the table; dropped when no receiving slot is
    // set with an owner that takes the method's role.
    void OnControlNotify(int id, UINT code) override;
    // Enter and Esc are swallowed; Tab moves between control items.
    bool PreTranslateKeyDown(UINT vkey, bool shift) override;

private:
    std::array<CPropTaskPanelOwner*, TASK_PANEL_OWNER_SLOTS + 1> m_owners{};  // [0] unused
};
