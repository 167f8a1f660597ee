// The settings panels' task panel: groups that collapse and expand, rows that
// leave and come back, Tab over the control items, the group colours of the
// theme, Enter and Esc kept from the dialog, and every notification of a
// control handed to the role of the owning panel that the forwarding table
// names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/dialogtemplate.h"
#include "tests/support/mouseevents.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "ui/coloredit.h"
#include "ui/proptaskpanel.h"

using platform::qt::CXTPTaskPanel;
using platform::qt::CXTPTaskPanelGroup;
using platform::qt::CXTPTaskPanelGroupItem;

namespace {

// An owner that records every call it gets, with its argument.
struct Recorder : CIdentityEditsOwner,
                  CVideoNetworkEditsOwner,
                  CIdentityApplyOwner,
                  CDhcpOwner,
                  CPjLinkEditOwner,
                  CAvoipUnitOwner,
                  CVideoAudioApplyOwner,
                  CAvoipVideoAudioOwner,
                  CControlPortEditsOwner,
                  CMainControlOwner,
                  CControlPortCommitsOwner,
                  CControlBoxPortModesOwner,
                  CAvoipPortModesOwner,
                  CSwitcherUnitEditsOwner,
                  CSystemAddressOwner,
                  CButtonsModeOwner,
                  CGroupIdOwner,
                  CIoNameButtonOwner,
                  CRoomSettingsOwner {
    // Each override appends one string: the bare method name, or the name with its argument in
    // brackets. The brackets keep overloads apart, so OnControlModeSelected and
    // OnControlModeSelected(0) are different entries.
    std::vector<std::string> calls;
#define REC0(name) \
    void name() override { calls.push_back(#name); }
#define REC1(name) \
    void name(int a) override { calls.push_back(std::string(#name) + "(" + std::to_string(a) + ")"); }
    REC0(OnDhcpClicked) REC0(OnStaticVideoIpClicked) REC0(OnApplyNameAndId) REC0(OnSetFactoryDefault)
    REC0(OnRebootDevice) REC0(OnApplyMainIp) REC0(OnApplyVideoIp) REC0(OnApplyVideoAudio) REC0(OnApplyVideoWall)
    REC0(OnRebootVideo) REC1(OnApplyControlPort) REC0(OnChangeIoName) REC0(OnClearSwitchConfiguration)
    REC0(OnNameChanged) REC0(OnNameKillFocus) REC0(OnMacChanged) REC0(OnMacKillFocus) REC0(OnVideoMacChanged)
    REC0(OnVideoMacKillFocus) REC0(OnIpChanged) REC0(OnIpKillFocus) REC0(OnPjLinkIpChanged)
    REC0(OnPjLinkIpKillFocus) REC0(OnMaskChanged) REC0(OnMaskKillFocus) REC0(OnGatewayChanged)
    REC0(OnGatewayKillFocus) REC0(OnVideoIpChanged) REC0(OnVideoIpKillFocus) REC0(OnVideoMaskChanged)
    REC0(OnVideoMaskKillFocus) REC0(OnVideoGatewayChanged) REC0(OnVideoGatewayKillFocus) REC0(OnPortChanged)
    REC0(OnNumberOfInputsChanged) REC0(OnNumberOfOutputsChanged) REC0(OnUnitExpansionChanged)
    REC0(OnSystemAddressChanged) REC0(OnSystemIdChanged) REC0(OnGroupIdChanged) REC0(OnMainControlPortChanged)
    REC0(OnMainControlPortKillFocus) REC1(OnControlTcpPortChanged) REC1(OnControlTcpPortKillFocus)
    REC1(OnControlTxdGroupChanged) REC1(OnControlRxdGroupChanged) REC0(OnMainControlModeSelected)
    REC0(OnPortConfigurationSelected) REC1(OnPortConfigurationSelected) REC0(OnControlModeSelected)
    REC1(OnControlModeSelected) REC0(OnControlModeSelected1541) REC0(OnControlModeSelected1542)
    REC1(OnIrModeSelected) REC0(OnButtonsModeSelected) REC0(OnDisplayControlSelected) REC0(OnSwitchIpChanged)
    REC0(OnSwitchIpKillFocus) REC0(OnKeypadIpChanged) REC0(OnKeypadIpKillFocus) REC0(OnStatusIntervalChanged)
    REC0(OnAutoOffTimeChanged) REC0(OnDisplay2OffTimeChanged) REC0(OnDisplay1BrandSelected)
    REC0(OnDisplay2BrandSelected) REC0(OnRepurposeCecSelected) REC0(OnKeypadDeviceSelected)
    REC0(OnKeypadPortSelected) REC0(OnCameraControlSelected) REC0(OnCameraControlTypeSelected)
    REC0(OnAmpControlSelected) REC0(OnAutoSwitchSelected) REC0(OnDisplayAutoPowerSelected)
    REC0(OnVirtualPressSelected) REC0(OnInput1ButtonSelected) REC0(OnInput2ButtonSelected)
    REC0(OnInput3ButtonSelected) REC0(OnInput4ButtonSelected) REC0(OnInput5ButtonSelected)
    REC0(OnNoSignalButtonSelected) REC0(OnRelayScreenSelected) REC0(OnIrTriggeringSelected)
    REC0(OnSwitchModelSelected) REC0(OnOccupancySensorSelected) REC0(OnStatusIntervalKillFocus)
    REC0(OnAutoOffTimeKillFocus) REC0(OnDisplay2OffTimeKillFocus)
    // Of the video/audio role, which the table does not call.
    REC0(ApplyVideoAudioSettings)
#undef REC0
#undef REC1
};

constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;

// The roles of an AV-over-IP unit's panel: every one of the recorder's but
// the control box's port modes, whose ids it shares.
TaskPanelRoles AvoipUnitRoles(Recorder& owner)
{
    // Starts from the full set and takes two roles out, since roomSettings is cleared along with
    // the port modes. With controlBoxPortModes null, a port-mode id such as 1540 falls through to
    // the method that takes the port, here OnControlModeSelected(0).
    TaskPanelRoles roles = TaskPanelRolesOf(owner);
    roles.controlBoxPortModes = nullptr;
    roles.roomSettings = nullptr;
    return roles;
}

// What one notification calls on a task panel bound to `roles` of `owner`
// ("" when it reaches none of them).
std::string Forwarded(Recorder& owner, const TaskPanelRoles& roles, int id, UINT code)
{
    // The parent is declared before the panel so that it is destroyed after it. A Qt parent
    // deletes the children it still has, and this panel lives on the stack.
    QWidget parent;
    CPropTaskPanel panel;
    EXPECT_TRUE(panel.Create(kStyle, QRect(0, 0, 260, 300), &parent, 0));
    // Binding has to follow Create, which drops the roles a panel held before it.
    panel.Bind(roles);
    // The recorder is shared by a whole run of calls, so what the previous notification left must
    // go before this one is judged.
    owner.calls.clear();
    // Reaches is asked first and the notification sent afterwards. The two answers must agree:
    // true goes with a recorded call, false with an empty list.
    const bool reaches = panel.Reaches(id, code);
    panel.OnControlNotify(id, code);
    // At most one call is allowed, so returning the first entry below loses nothing, even where
    // two table rows share the same id and code.
    EXPECT_LE(owner.calls.size(), 1u);
    EXPECT_EQ(reaches, !owner.calls.empty()) << "Reaches says what the notification does";
    return owner.calls.empty() ? std::string() : owner.calls.front();
}

// Sends the key events straight to the widget, bypassing the window system. The key code is 0
// because the edit inserts the event's text, not its code. One press and release per character
// means one text change per character.
void TypeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

}  // namespace

// ---- the forwarding table ---------------------------------------------------------

TEST(TaskPanelForwarding, EachNotificationCallsTheMethodOfTheFirstRoleThePanelTakes)
{
    Recorder owner;
    const TaskPanelRoles all = TaskPanelRolesOf(owner);
    const TaskPanelRoles avoip = AvoipUnitRoles(owner);
    // All pointers but groupId stay null, which stands for a panel class that takes a single role.
    TaskPanelRoles groupIdOnly;
    groupIdOnly.groupId = &owner;
    struct Case {
        const TaskPanelRoles* roles;
        int id;
        UINT code;
        const char* call;  // "" = reaches no role
    } cases[] = {
        // The port buttons pass 1..3, the port edits 0..2.
        {&all, 1596, BN_CLICKED, "OnApplyControlPort(1)"},
        {&all, 1597, BN_CLICKED, "OnApplyControlPort(2)"},
        {&all, 1598, BN_CLICKED, "OnApplyControlPort(3)"},
        {&all, 1535, EN_CHANGE, "OnControlTcpPortChanged(0)"},
        {&all, 1536, EN_CHANGE, "OnControlTcpPortChanged(1)"},
        {&all, 1537, EN_CHANGE, "OnControlTcpPortChanged(2)"},
        {&all, 1536, EN_KILLFOCUS, "OnControlTcpPortKillFocus(1)"},
        {&all, 1537, EN_KILLFOCUS, ""},
        // The port-mode combos: the control box's role comes first; a panel
        // without it (an AV-over-IP unit's) gets its own method with the port.
        {&all, 1540, CBN_SELENDOK, "OnControlModeSelected"},
        {&avoip, 1540, CBN_SELENDOK, "OnControlModeSelected(0)"},
        {&all, 1541, CBN_SELENDOK, "OnControlModeSelected1541"},
        {&avoip, 1542, CBN_SELENDOK, "OnControlModeSelected(2)"},
        {&all, 1539, CBN_SELENDOK, "OnPortConfigurationSelected"},
        {&avoip, 1554, CBN_SELENDOK, "OnPortConfigurationSelected(2)"},
        {&all, 1519, EN_CHANGE, "OnSystemIdChanged"},
        {&all, 1563, EN_CHANGE, "OnMainControlPortChanged"},
        {&all, 1563, EN_KILLFOCUS, "OnMainControlPortKillFocus"},
        // The PJLink edit of the decoders and that of the control box in presentation mode.
        {&all, 1498, EN_KILLFOCUS, "OnPjLinkIpKillFocus"},
        {&all, 1438, EN_CHANGE, "OnPjLinkIpChanged"},
        {&all, 1514, CBN_SELENDOK, "OnInput5ButtonSelected"},
        {&avoip, 1447, CBN_SELENDOK, ""},
        // A panel with one role gets that role's notifications alone.
        {&groupIdOnly, 1547, EN_CHANGE, "OnGroupIdChanged"},
        {&groupIdOnly, 1520, EN_CHANGE, ""},
        {&groupIdOnly, 1521, BN_CLICKED, ""},
        // A notification code a control id does not list.
        {&all, 1521, EN_CHANGE, ""},
    };
    for (const Case& c : cases) {
        // Forwarded fails with the same messages for every row, so the trace has to tell which id
        // and code were being tried.
        SCOPED_TRACE("id " + std::to_string(c.id) + ", code " + std::to_string(c.code));
        EXPECT_EQ(Forwarded(owner, *c.roles, c.id, c.code), c.call);
    }
}

TEST(TaskPanelForwarding, EveryRowReachesAPanelWithItsRoleAndNoneWithout)
{
    // 104 rows for 101 notifications: the control box and the AV-over-IP units
    // share the three port-mode ids with different roles.
    const auto& table = TaskPanelForwards();
    // A set of id and code pairs: an id listed for both EN_CHANGE and EN_KILLFOCUS counts twice,
    // while two rows with the same pair but different roles count once. That is where 104 - 3 =
    // 101 comes from.
    std::set<std::pair<int, UINT>> notifications;
    for (const TaskPanelForward& row : table)
        notifications.emplace(row.id, row.code);
    // Both totals are fixed numbers, so a row added to or taken from the table has to be matched
    // here. A new row for a pair already listed raises the first total but not the second.
    EXPECT_EQ(table.size(), 104u);
    EXPECT_EQ(notifications.size(), 101u);
    Recorder owner;
    const TaskPanelRoles all = TaskPanelRolesOf(owner);
    for (const TaskPanelForward& row : table) {
        SCOPED_TRACE(row.id);
        // Each row is tried against both extremes: a full set of roles must be taken, an empty one
        // refused. The loop asks only whether some call was made; which method it is gets checked
        // by the case list in the test before.
        EXPECT_TRUE(row.takes(all));
        EXPECT_FALSE(row.takes(TaskPanelRoles{}));
        EXPECT_FALSE(Forwarded(owner, all, row.id, row.code).empty());
        EXPECT_EQ(Forwarded(owner, TaskPanelRoles{}, row.id, row.code), "");
    }
}

TEST(TaskPanelForwarding, NothingIsForwardedUntilBoundAndCreateLetsGoOfTheRoles)
{
    QWidget parent;
    CPropTaskPanel panel;
    Recorder owner;
    // Bound before Create on purpose. Create resets the roles, so this binding is gone by the time
    // the panel has a window, and a hosting panel has to bind again after creating.
    panel.Bind(TaskPanelRolesOf(owner));
    ASSERT_TRUE(panel.Create(kStyle, QRect(0, 0, 260, 300), &parent, 0));
    EXPECT_EQ(panel.GetRoles().identityEdits, nullptr);
    EXPECT_FALSE(panel.Reaches(1520, EN_CHANGE));
    panel.OnControlNotify(1520, EN_CHANGE);
    panel.OnControlNotify(1596, BN_CLICKED);
    EXPECT_TRUE(owner.calls.empty());
    // A task panel cannot be created without a parent: Create reports false for a null one.
    EXPECT_FALSE(CPropTaskPanel().Create(kStyle, QRect(0, 0, 260, 300), nullptr, 0));
}

TEST(TaskPanelForwarding, IdsTheTableDoesNotListGoToTheSettingsRows)
{
    // Takes the settings-row role and no other, so every other pointer in its roles is null. It
    // knows a single row, 4321, and says so the same way in both methods.
    struct Rows : CPanelRowsOwner {
        std::vector<std::pair<int, UINT>> calls;
        bool OnRowNotify(int id, UINT code, int index) override
        {
            // A notification that comes through OnControlNotify is passed to the rows with -1 as
            // its index.
            EXPECT_EQ(index, -1);
            calls.emplace_back(id, code);
            return id == 4321;
        }
        bool HasRow(int id) const override { return id == 4321; }
    } rows;
    QWidget parent;
    CPropTaskPanel panel;
    ASSERT_TRUE(panel.Create(kStyle, QRect(0, 0, 260, 300), &parent, 0));
    panel.Bind(TaskPanelRolesOf(rows));
    EXPECT_TRUE(panel.Reaches(4321, EN_KILLFOCUS));
    EXPECT_FALSE(panel.Reaches(4322, EN_CHANGE));
    // A listed id whose role the panel lacks reaches no row either.
    EXPECT_FALSE(panel.Reaches(1521, BN_CLICKED));
    // Reaches was asked three times above, yet the list must end with a single entry. So Reaches
    // has to answer without calling OnRowNotify, and the id and code of the real notification must
    // arrive unchanged.
    panel.OnControlNotify(4321, EN_KILLFOCUS);
    panel.OnControlNotify(1521, BN_CLICKED);
    EXPECT_EQ(rows.calls, (std::vector<std::pair<int, UINT>>{{4321, EN_KILLFOCUS}}));
}

// ---- a panel with real controls ---------------------------------------------------

namespace {

// A panel dialog with a default button, as the dialog machinery would close on Enter or Esc.
struct PanelFixture : ::testing::Test {
    // Declared before the panel, so it is destroyed after it. In the other order the dialog would
    // delete the panel as one of its children although it is a member here.
    QDialog dialog;
    QPushButton* okButton = nullptr;
    CPropTaskPanel panel;
    Recorder owner;
    CXTPTaskPanelGroup* info = nullptr;
    CXTPTaskPanelGroup* network = nullptr;
    CXTPTaskPanelGroup* ports = nullptr;
    CColorEdit* name = nullptr;
    CColorEdit* ip = nullptr;
    CColorEdit* mask = nullptr;
    CColorEdit* portTcp = nullptr;
    QPushButton* apply = nullptr;
    QComboBox* mode = nullptr;
    CXTPTaskPanelGroupItem* maskCaption = nullptr;
    CXTPTaskPanelGroupItem* maskRow = nullptr;

    // The new edit is a child of the panel. It asks for no width because the group stretches it,
    // while its height of 24 is kept by the row, which the screenshot test relies on.
    CColorEdit* Edit()
    {
        auto* e = new CColorEdit(&panel);
        e->resize(0, 24);
        e->SetTextColor(CColorEdit::PLAIN_TEXT);
        e->SetBkColor(CColorEdit::PLAIN_BACK);
        return e;
    }

    // Each test calls this first. It returns void because the ASSERT macros need that, and a
    // failed one leaves only this function, not the test that called it. It must run once per
    // fixture, as a second call would add the groups again.
    void Build(int width)
    {
        okButton = new QPushButton(QStringLiteral("OK"), &dialog);
        // As the default button it would be clicked by an Enter that gets through to the dialog,
        // which would then accept and hide. It is one pixel in size but still takes focus, so Tab
        // can land on it after the panel's last control.
        okButton->setDefault(true);
        okButton->setGeometry(0, 0, 1, 1);
        QObject::connect(okButton, &QPushButton::clicked, &dialog, &QDialog::accept);
        ASSERT_TRUE(panel.Create(kStyle, QRect(0, 0, width, 520), &dialog, 0));
        // Follows Create, which would drop the roles. The AV-over-IP set is used, so the port-mode
        // combo with id 1540 reports OnControlModeSelected(0) and not the control box's method.
        panel.Bind(AvoipUnitRoles(owner));
        panel.SetTheme(6);
        panel.SetTabItems(TRUE);

        info = panel.AddGroup(0);
        info->SetCaption(u"ZV-NX470RX Information");
        info->SetIconIndex(194);
        info->AddTextItem(u"Device Name (English chars only):");
        name = Edit();
        name->setMaxLength(16);
        info->AddControlItem(name, 1520);
        // A group that cannot be expanded or collapsed stays open, so its edit is visible without
        // a call to SetExpanded.
        info->SetExpandable(FALSE);

        network = panel.AddGroup(0);
        network->SetCaption(u"Main Network Settings");
        network->AddTextItem(u"IP Address:");
        ip = Edit();
        network->AddControlItem(ip, 1522);
        maskCaption = network->AddTextItem(u"IP Mask:");
        mask = Edit();
        maskRow = network->AddControlItem(mask, 1523);
        // A blank caption is still an item. With it the group holds six: address caption and edit
        // at 0 and 1, mask caption and edit at 2 and 3, this one at 4 and the button at 5.
        network->AddTextItem(u" ");
        apply = new QPushButton(QStringLiteral("Apply Main IP"), &panel);
        apply->resize(0, 24);
        network->AddControlItem(apply, 1570);
        network->SetExpanded(TRUE);

        ports = panel.AddGroup(0);
        ports->SetCaption(u"I/O Port1 Configuration");
        ports->AddTextItem(u"Port Mode:");
        mode = new QComboBox(&panel);
        mode->addItems({QStringLiteral("RS232"), QStringLiteral("IR Out"), QStringLiteral("Trigger In")});
        ports->AddControlItem(mode, 1540);
        ports->AddTextItem(u"TCP Port:");
        portTcp = Edit();
        ports->AddControlItem(portTcp, 1535);
        // Left collapsed so that the tests can see its controls skipped by Tab, and then joining
        // once they expand it.
        ports->SetExpanded(FALSE);

        dialog.resize(width, 520);
        dialog.show();
        dialog.activateWindow();
        // Keyboard focus is only given inside an active window, so the tests must not go on until
        // the window system has activated the dialog.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return dialog.isActiveWindow() && name->isVisible(); }));
    }

    void Focus(QWidget* w)
    {
        // Focus may arrive later than the call, so events are pumped until the widget has it.
        // Moving it can record a kill-focus call of the control that had it, which is why tests
        // clear the recorder afterwards when they want an empty list.
        w->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return w->hasFocus(); }));
    }

    // Tab (or Shift+Tab) pressed where the focus is.
    QWidget* Tab(bool back = false)
    {
        // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set. The
        // widget returned is the one focused after the key was handled.
        zvtest::Key(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
        return QApplication::focusWidget();
    }

    int Count(const std::string& call) const
    {
        return static_cast<int>(std::count(owner.calls.begin(), owner.calls.end(), call));
    }
};

}  // namespace

TEST_F(PanelFixture, ControlsNotifyTheOwnerAsTheUserUsesThem)
{
    Build(260);
    Focus(name);
    TypeText(name, QStringLiteral("Hall"));
    EXPECT_EQ(Count("OnNameChanged"), 4) << "one call per keystroke";
    EXPECT_EQ(Count("OnNameKillFocus"), 0);
    Focus(ip);
    EXPECT_EQ(Count("OnNameKillFocus"), 1);

    // A text the program sets notifies as typing does; a combo set by the program does not.
    owner.calls.clear();
    ip->setText(QStringLiteral("192.168.1.5"));
    EXPECT_EQ(owner.calls, std::vector<std::string>{"OnIpChanged"});
    owner.calls.clear();
    // Only a choice made by the user counts as CBN_SELENDOK, so code that fills or selects in a
    // combo cannot set off the owner's handler.
    mode->setCurrentIndex(2);
    EXPECT_TRUE(owner.calls.empty());

    // A click made by the program does not move the focus, so the address edit keeps it. The
    // kill-focus call expected further down depends on that.
    apply->click();
    EXPECT_EQ(owner.calls, std::vector<std::string>{"OnApplyMainIp"});

    // A combo in a collapsed group is hidden and cannot take the focus, so the group is opened
    // first.
    ports->SetExpanded(TRUE);
    owner.calls.clear();
    // Puts the selection on the first item so that the Down key has a next one: from 0 it goes to
    // 1. Setting it must record nothing, which leaves the address edit's lost focus as the single
    // call.
    mode->setCurrentIndex(0);
    Focus(mode);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"OnIpKillFocus"});
    owner.calls.clear();
    zvtest::Key(mode, Qt::Key_Down);
    EXPECT_EQ(mode->currentIndex(), 1);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"OnControlModeSelected(0)"});
}

TEST_F(PanelFixture, EnterAndEscNeitherCloseNorApply)
{
    Build(260);
    for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(apply), static_cast<QWidget*>(&panel)}) {
        Focus(w);
        // Cleared after the focus has moved, because leaving the name edit records
        // OnNameKillFocus, which has nothing to do with the keys.
        owner.calls.clear();
        for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            zvtest::Key(w, key);
        // The two checks cover different keys. An accepted dialog has result 1, but a rejected one
        // has 0, the same as one still open, so an Esc that got through would show only in the
        // dialog being hidden.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_TRUE(owner.calls.empty()) << "Enter on a button must not click it";
    }
}

TEST_F(PanelFixture, TabVisitsTheControlItemsOfExpandedGroupsInOrder)
{
    Build(260);
    Focus(name);
    EXPECT_EQ(Tab(), ip);
    EXPECT_EQ(Tab(), mask);
    EXPECT_EQ(Tab(), apply);
    EXPECT_EQ(Tab(), okButton) << "the collapsed group is skipped; past the last item the dialog's next control";
    // Going back from the dialog's button enters the panel at its last reachable control, not at
    // its first.
    EXPECT_EQ(Tab(true), apply);

    // A removed row is skipped; an expanded group joins the chain.
    network->RemoveItem(maskRow);
    // The order is now address, button, mode, TCP port: the mask has left with its row, and the
    // two controls of this group follow once it is open.
    ports->SetExpanded(TRUE);
    Focus(ip);
    EXPECT_EQ(Tab(), apply);
    EXPECT_EQ(Tab(), mode);
    EXPECT_EQ(Tab(), portTcp);

    // Tab does nothing special with the option off.
    panel.SetTabItems(FALSE);
    // False means that the panel did not take the key, so Tab is left to the usual handling.
    EXPECT_FALSE(panel.PreTranslateKeyDown(VK_TAB, false));
}

TEST_F(PanelFixture, GroupsCollapseAndExpandByTheirCaption)
{
    Build(260);
    auto clickCaption = [](CXTPTaskPanelGroup* g) {
        zvtest::Click(g->GetCaptionBar(), g->GetCaptionBar()->rect().center());
    };
    EXPECT_TRUE(network->GetClientArea()->isVisible());
    clickCaption(network);
    EXPECT_FALSE(network->IsExpanded());
    EXPECT_FALSE(ip->isVisible());
    clickCaption(network);
    EXPECT_TRUE(ip->isVisible());

    // The first group cannot be collapsed.
    clickCaption(info);
    EXPECT_TRUE(info->IsExpanded());
    // The group refuses to collapse from code as well as from a click on its caption.
    info->SetExpanded(FALSE);
    EXPECT_TRUE(name->isVisible());

    // Collapsing the group that holds the focus leaves no hidden control with it.
    Focus(mask);
    clickCaption(network);
    EXPECT_FALSE(mask->hasFocus());
    // The focus has to stay with the panel or something inside it. If it went to the dialog's
    // button, the next key would act outside the panel.
    EXPECT_TRUE(panel.isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == &panel);
}

TEST_F(PanelFixture, RowsLeaveTheirGroupAndComeBackAtItsEnd)
{
    Build(260);
    ASSERT_EQ(network->GetItemCount(), 6);
    network->RemoveItem(maskCaption);
    network->RemoveItem(maskRow);
    network->RemoveItem(maskRow);  // twice: nothing more
    EXPECT_EQ(network->GetItemCount(), 4);
    // Removing a row detaches it and does not delete it: the item and its edit remain usable,
    // which the text set below shows.
    EXPECT_FALSE(maskRow->IsInGroup());
    EXPECT_FALSE(mask->isVisible());

    mask->setText(QStringLiteral("255.255.255.0"));
    network->AddItem(maskCaption);
    network->AddItem(maskRow);
    network->AddItem(maskRow);  // in the group already
    ports->AddItem(maskRow);    // not a row of that group
    ASSERT_EQ(network->GetItemCount(), 6);
    // The rows return in the order they were added, behind the four that stayed. The caption moves
    // from 2 to 4 and the edit from 3 to 5, so a caption must be added before its control to stand
    // above it.
    EXPECT_EQ(network->GetAt(4), maskCaption);
    EXPECT_EQ(network->GetAt(5), maskRow);
    // Two captions and two controls, as built: a group does not accept a row that belongs to
    // another one.
    EXPECT_EQ(ports->GetItemCount(), 4);
    EXPECT_TRUE(mask->isVisible());
    EXPECT_EQ(mask->text(), QStringLiteral("255.255.255.0"));
    // The rows are laid out again only when events run, hence the wait. The button's parent is its
    // row, so two row positions are compared.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return maskRow->GetRowWidget()->y() > apply->parentWidget()->y(); }));

    // The control keeps its id and its notifications.
    EXPECT_EQ(panel.GetDlgItem(1523), mask);
    owner.calls.clear();
    // The text must differ from the one set while the row was out, since an edit signals a change
    // only when its text really changes.
    mask->setText(QStringLiteral("255.255.0.0"));
    EXPECT_EQ(owner.calls, std::vector<std::string>{"OnMaskChanged"});
}

TEST_F(PanelFixture, GroupClientsShowTheThemeColour)
{
    Build(260);
    auto clientPixel = [](CXTPTaskPanelGroup* g) {
        QWidget* client = g->GetClientArea();
        // Reads what was really painted, near the lower left corner, so that a colour reported by
        // the getters but not drawn would be noticed.
        return platform::qt::ColorrefFromColor(client->grab().toImage().pixelColor(2, client->height() - 2));
    };
    for (int theme : {6, 1, 13}) {
        SCOPED_TRACE(theme);
        panel.SetTheme(theme);
        const COLORREF expected = platform::qt::TaskPanelTheme(theme).normal.clientBack;
        EXPECT_EQ(network->GetClientBackColor(), expected);
        EXPECT_EQ(maskRow->GetClientBackColor(), expected);
        EXPECT_EQ(clientPixel(network), expected);
    }
    // Theme 13 is still set from the last pass of the loop. Marking the group as special switches
    // its rows from the normal to the special colours of that theme.
    network->SetSpecialGroup(TRUE);
    EXPECT_EQ(maskRow->GetClientBackColor(), platform::qt::TaskPanelTheme(13).special.clientBack);
    // A theme number that does not exist gives the colours of theme 0.
    EXPECT_EQ(platform::qt::TaskPanelTheme(99).normal.clientBack, platform::qt::TaskPanelTheme(0).normal.clientBack);
}

// At the panels' width and at a wider pane: every row fits the group, controls
// take the group's width, and captions stay inside their bar.
TEST_F(PanelFixture, ScreenshotAtTwoWidths)
{
    for (int width : {260, 420}) {
        SCOPED_TRACE(width);
        if (width == 260) {
            // Built in the first pass only; the second widens the same panel, which also shows
            // that rows already laid out follow a resize.
            Build(width);
        } else {
            panel.resize(width, 520);
            dialog.resize(width, 520);
        }
        ports->SetExpanded(TRUE);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return panel.viewport()->width() > 0 && portTcp->isVisible(); }));
        // A visible control is no proof that the new width has reached the groups, so this waits
        // until the group is within 16 pixels of the viewport's width.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return network->width() + 16 >= panel.viewport()->width(); }));
        const QImage shot = panel.grab().toImage();
        // Holds at a scale of 1: a grab is in device pixels, so on a display scaled by 2 the image
        // would be 520 wide for a panel of 260. The pixel read further down uses the same
        // coordinates.
        EXPECT_EQ(shot.width(), width);
        for (QWidget* c : std::vector<QWidget*>{name, ip, mask, apply, mode, portTcp}) {
            const QRect r(c->mapTo(&panel, QPoint(0, 0)), c->size());
            EXPECT_GE(r.left(), 0);
            EXPECT_LE(r.right(), panel.viewport()->width());
            // The allowance is for the margins on both sides: in a viewport 260 wide the control
            // must be at least 220.
            EXPECT_GE(c->width(), panel.viewport()->width() - 40) << "the group gives the control its width";
            // The combo is left out because it was never resized to 24, as the edits and the
            // button were.
            if (c != mode) {
                EXPECT_EQ(c->height(), 24) << "the row keeps the control's height";
            }
        }
        // Groups in order, one below the other.
        EXPECT_LT(info->geometry().bottom(), network->geometry().top());
        EXPECT_LT(network->geometry().bottom(), ports->geometry().top());
        // The caption bar shows its caption colour at its left end.
        const QPoint capLeft = network->GetCaptionBar()->mapTo(&panel, QPoint(3, 12));
        EXPECT_EQ(platform::qt::ColorrefFromColor(shot.pixelColor(capLeft)),
                  platform::qt::TaskPanelTheme(6).normal.captionBack);
        const CString file = CString::FromUtf8(ZV_BINARY_DIR "/artifacts/taskpanel-" + std::to_string(width) + ".png");
        // Writing an image does not create its folder, so the folder is made first. The width in
        // the file name keeps the second pass from replacing the first picture.
        QDir().mkpath(QStringLiteral(ZV_BINARY_DIR "/artifacts"));
        EXPECT_TRUE(zvtest::GrabWidgetToPng(&panel, file));
        zvtest::KeepScreenshot(&panel, CString::FromUtf8("taskpanel-" + std::to_string(width)));
    }
}

// A sub-dialog in a row: Tab goes through its own controls, Enter and Esc in
// them are kept from the dialog, and its row has no margins.
TEST_F(PanelFixture, SubDialogRowJoinsTheTabChain)
{
    Build(260);
    auto* sub = new QWidget(&panel);
    auto* layout = new QVBoxLayout(sub);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* first = new QLineEdit(sub);
    auto* second = new QLineEdit(sub);
    layout->addWidget(first);
    layout->addWidget(second);
    sub->resize(0, 56);
    // Added without an id, unlike the edits. The row goes to the end of the network group, behind
    // the button.
    CXTPTaskPanelGroupItem* row = network->AddControlItem(sub);
    row->SetMargins(0, 0, 0, 0);
    EXPECT_EQ(row->GetMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(row->GetControlHandle(), sub);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return second->isVisible(); }));

    Focus(apply);
    EXPECT_EQ(Tab(), first);
    EXPECT_EQ(Tab(), second);
    // After its second edit the sub-dialog has no more controls and the ports group is collapsed,
    // so the next stop lies outside the panel.
    EXPECT_EQ(Tab(), okButton);
    Focus(second);
    zvtest::Key(second, Qt::Key_Return);
    zvtest::Key(second, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
}
