// The control box panel from firmware 2.0.0 on: its groups and rows, how it
// shows a device (sending nothing), and the room settings' commands. The
// device's serial link is one end of a pty pair; a simulated control box
// console on the other end records every line exactly as it arrived, so each
// expectation is what the box received through the device's command route.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/commthread.h"
#include "platform/messages.h"
#include "platform/qt/cfiledialog.h"
#include "platform/qt/qtconvert.h"
#include "tests/sim/lt650jconsole.h"
#include "tests/support/avoippanelrows.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptypair.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/waitfor.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/tasklt650jproperties.h"

namespace {

using P = CTaskLT650JProperties;
using platform::qt::FromQString;
using Lines = std::vector<std::string>;

// Kept with its line ending because the box records lines as they arrived, so the comparisons in
// Sent() and BoxRejected() need the full text. The box refuses this line, and BoxRejected() takes
// that into account.
constexpr const char* SyncLine = "SYNC\r\n";

// Each test adjusts the device d first and then hands it to the panel with SetDevice(); SetUp()
// leaves the panel without a device. The simulated box is fed from the pty's serving callback, so
// the helpers here read it under pty.Lock().
class LT650JPanel : public ::testing::Test {
protected:
    // The pty is served before the port opens, so a line sent at any point after that finds the
    // box listening. The panel is created last, once its device, host and prompts are ready.
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        pty.Serve([this](std::string_view bytes) { return box.Feed(bytes); });
        CCommThread::SetNotifyWindow(&window);
        d.DeviceType = 32;
        d.MainVersionNumber = 20000;
        d.ModelName = u"ZV-LT650";
        // The edited (New...) fields start equal to the stored ones, here and below, so a freshly
        // shown device has no pending change and the Update button stays off until a test makes a
        // difference.
        d.NewDeviceName = d.DeviceName = u"Room 4";
        d.MainVersion = u"2.0.3";
        d.ReleaseDate = u"2026-03-02";
        d.BootVersion = u"1.0.2";
        d.NewMainMAC = d.MainMAC = u"3A:C4:17:00:20:01";
        d.NewMainIPAddress = d.MainIPAddress = u"192.168.1.70";
        d.NewMainIPMask = d.MainIPMask = u"255.255.255.0";
        d.NewMainIPGateway = d.MainIPGateway = u"192.168.1.1";
        d.NewMainIPPort = d.MainIPPort = u"23";
        d.LT_Dev_IPAddress = u"192.168.001.020";
        d.LT_PJLink_IPAddress = u"192.168.001.030";
        d.LT_Text = u"192.168.001.040";
        // Type 18 is entry 6 of the switch model list, a model with two outputs, so the rows for
        // the second display are visible by default.
        d.LT_Dev_Type = 18;
        d.LT_Dev_Delay = 10;
        // Index 0 belongs to the Auto Off Time row and index 1 to the Display 2 Off Timer row. The
        // number tests fall back to these stored values.
        d.LT_Display_Delay[0] = 30;
        d.LT_Display_Delay[1] = 60;
        // On from the start, because switching the virtual press off locks the keypad address and
        // the input button lists.
        d.JB8_OnOff = 1;
        d.SetOwner(&frame);
        d.SerialThread = new CCommThread;
        d.ComPortPath = CString::FromUtf8(pty.SlavePath());  // a reopen finds the pty again
        ASSERT_TRUE(d.SerialThread->OpenPort(d.ComPortPath, 115200, 1));
        AttachController(d);
        ui.confirmAnswer = 0;  // the reboot confirmation is declined
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
    }
    // Serving stops first because the callback feeds box, and box is destroyed before pty. The
    // notify target is a member too, so the static pointer to it is cleared before it goes away.
    void TearDown() override
    {
        pty.StopServing();
        CCommThread::SetNotifyWindow(nullptr);
    }

    // The lines the box received since the last call: a marker line sent
    // behind them through the same route proves that nothing more is coming.
    Lines Sent()
    {
        d.Link().SendCommand(CString::FromUtf8(SyncLine));
        // Both conditions are needed: without the size check, the marker left by the previous call
        // would still be the last line and the wait would end before the new lines arrived.
        const auto synced = [this] {
            std::lock_guard<std::mutex> lock(pty.Lock());
            return box.Lines().size() > m_seen && box.Lines().back() == SyncLine;
        };
        // An expectation rather than an assertion, so a timeout marks the test failed and the
        // lines that did arrive are still returned for the comparison.
        EXPECT_TRUE(zvtest::WaitFor(synced));
        // Taken again because the wait's lambda releases the lock at the end of each check. The
        // copy and the new m_seen must come from the same state of the list.
        std::lock_guard<std::mutex> lock(pty.Lock());
        const Lines& all = box.Lines();
        Lines out(all.begin() + static_cast<long>(m_seen), all.end());
        m_seen = all.size();
        // After a timeout the last line may be a real command, so it is removed only when it is
        // the marker.
        if (!out.empty() && out.back() == SyncLine)
            out.pop_back();
        return out;
    }
    // Returns the value the box last stored for a command word. The word is the full prefix up to
    // the value, with its separator: "SPMINEV3," gives "5" after SPMINEV3,5. The inner Sent()
    // waits for outstanding lines and also consumes them, so a later Sent() no longer reports
    // them. It must run before the lock is taken, because it locks the same non-recursive mutex.
    std::string BoxSetting(const std::string& word)
    {
        Sent();
        std::lock_guard<std::mutex> lock(pty.Lock());
        const auto it = box.Settings().find(word);
        return it == box.Settings().end() ? std::string("<none>") : it->second;
    }
    // The lines the box refused, the test's own markers left out.
    int BoxRejected()
    {
        // This does not wait for outstanding lines, so call it after Sent() or BoxSetting(). It
        // subtracts one refusal for each marker in the whole record, not just the new ones, since
        // the box's counter also runs from the start.
        std::lock_guard<std::mutex> lock(pty.Lock());
        const Lines& all = box.Lines();
        return box.Rejected() - static_cast<int>(std::count(all.begin(), all.end(), std::string(SyncLine)));
    }

    QComboBox* List(int id) { return panel.GetList(id); }
    CColorEdit* Edit(int id) { return panel.GetRoomEdit(id); }
    std::string Text(int id) { return Edit(id)->text().toStdString(); }
    // The background colour is the panel's mark for an edited but uncommitted value. The cast
    // relies on the edit passed in being a CColorEdit.
    bool Changed(QLineEdit* edit) { return static_cast<CColorEdit*>(edit)->GetBkColor() == CColorEdit::CHANGED_BACK; }
    // The user picks an entry from the dropped list.
    void Choose(int id, int index)
    {
        // Setting the index from code does not emit activated(), which Qt reserves for a user's
        // choice, so the signal is emitted by hand. Both calls work on a disabled list too, which
        // the bootloader test uses.
        List(id)->setCurrentIndex(index);
        emit List(id)->activated(index);
    }
    // setText() raises the text change notification as typing does, but leaves the focus alone, so
    // nothing is committed until Leave() or Enter.
    void Type(int id, const char* text) { Edit(id)->setText(QString::fromUtf8(text)); }
    // The focus leaves the edit: the task panel's own notification.
    void Leave(int id) { panel.GetTaskPanel().OnControlNotify(id, EN_KILLFOCUS); }

    // Declaration order matters: members are destroyed in reverse, so the panel goes first, while
    // the device, host and frame it works with still exist.
    zvtest::PtyPair pty;
    zvsim::Lt650jConsoleSim box;
    platform::CollectingTarget window;
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    P panel;

private:
    // How many of the box's lines Sent() has already handed out, its own markers included.
    size_t m_seen = 0;
};

// No device is shown here, so the initial entries checked below are the panel's own defaults and
// not values from d.
TEST_F(LT650JPanel, BuildsItsFiveGroupsWithTheirRowsInOrder)
{
    CPropTaskPanel& tp = panel.GetTaskPanel();
    std::vector<std::string> captions;
    for (int g = 0; g < tp.GetGroupCount(); ++g)
        captions.push_back(tp.GetAt(g)->GetCaption().ToUtf8());
    EXPECT_EQ(captions, (std::vector<std::string>{"ZV-LT650 J&D Information", "Firmware Update", "Network Settings",
                                                  "IR Event Triggering", "ZV Jack and Deliver Settings"}));
    EXPECT_FALSE(tp.GetAt(0)->IsExpandable());
    EXPECT_FALSE(tp.GetAt(1)->IsExpanded());
    for (int g : {2, 3, 4})
        EXPECT_TRUE(tp.GetAt(g)->IsExpanded()) << captions[g];

    // The last group's rows: captions as text, controls by id.
    std::vector<std::string> rows;
    platform::qt::CXTPTaskPanelGroup* room = tp.GetAt(4);
    for (int k = 0; k < room->GetItemCount(); ++k) {
        // A row without a control is a caption or note and is listed by its text; a row with one
        // is listed by its control id. A heading such as "GM/UGM CEC Btn Functions:" is therefore
        // followed directly by the next caption.
        QWidget* control = room->GetAt(k)->GetControlHandle();
        rows.push_back(control ? std::to_string(platform::qt::GetDlgCtrlID(control))
                               : room->GetAt(k)->GetCaption().ToUtf8());
    }
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "NOTE: Functions use specific ports. Each port may only have one function.",
                        "Presentation Switch Model:", "1445", "Presentation Switch IP Address:", "1430",
                        "GM/UGM CEC Btn Functions:", "Occupancy Sensor (LT650 Port2):", "1447",
                        "Get Status Interval (seconds)(range: 3-600):", "1431", "Display(s) Auto On/Off:", "1443",
                        "Display(s)/JB8 Auto Off Time (seconds)(range: 1-999):", "1434",
                        "Auto Switch Mgmt by LT650:", "1442", "Display 1 Brand (LT650 Port1):", "1432",
                        "Relay Screen Up/Down (LT650 Port 2 and 3):", "1444", "Display 2 Brand (LT650 Port2):",
                        "1433", "Display 2 Off Timer (s):", "1435", "Repurpose PS CEC Btns:", "1439",
                        "PS Keypad Control Device:", "1436", "PS Keypad LT650 I/O Port:", "1440", "Camera Control:",
                        "1441", "Camera Control Type:", "1450", "ZV-AMP350 Control:", "1456", "PJLink IP Address:",
                        "1438", "ZV-JB8 Virtual Button Press from PS Status:",
                        "Note: Auto-Switching must be enabled in PS", "1449", "ZV-JB8 IP Address:", "1448",
                        "When PS selects Input 1 with active signal:", "1510",
                        "When PS selects Input 2 with active signal:", "1511",
                        "When PS selects Input 3 with active signal:", "1512",
                        "When PS selects Input 4 with active signal:", "1513",
                        "When PS selects Input 5 with active signal:", "1514", "When PS detects NO active signal:",
                        "1517"}));

    // The count together with the last entry's text catches a missing or added entry without
    // spelling out each list.
    struct ListCase {
        int id;
        int count;
        std::string last;
        int initial;
    };
    // The input lists have consecutive ids, so IDC_INPUT1_BUTTON + 3 is the list of input 4. It
    // starts at index 3, which is Button 4, while the no-signal list starts at index 7, Button 8.
    for (const ListCase& c : std::vector<ListCase>{
             {P::IDC_IR_TRIGGERING, 2, "Enabled", 0},
             {P::IDC_SWITCH_MODEL, 9, "ZV-GM22UTx", 0},
             {P::IDC_OCCUPANCY_SENSOR, 4, "Display On/Off and Status Update", 0},
             {P::IDC_DISPLAY_AUTO_POWER, 2, "Enabled", 1},
             {P::IDC_DISPLAY1_BRAND, 6, "PJLink Projector", 0},
             {P::IDC_REPURPOSE_CEC, 2, "Enable", 0},
             {P::IDC_KEYPAD_DEVICE, 7, "PJLink Projector", 0},
             {P::IDC_KEYPAD_PORT, 2, "Port 2", 0},
             {P::IDC_CAMERA_CONTROL, 8, "RS232 Port 3 Direct 7 Cameras", 0},
             {P::IDC_CAMERA_CONTROL_TYPE, 3, "VISCA protocol", 0},
             {P::IDC_AMP_CONTROL, 2, "RS232 Port 2 Direct", 0},
             {P::IDC_VIRTUAL_PRESS, 2, "On", 1},
             {P::IDC_INPUT1_BUTTON + 3, 8, "Button 8", 3},
             {P::IDC_NO_SIGNAL_BUTTON, 8, "Button 8", 7},
         }) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(List(c.id), nullptr);
        EXPECT_EQ(List(c.id)->count(), c.count);
        EXPECT_EQ(List(c.id)->itemText(c.count - 1).toStdString(), c.last);
        EXPECT_EQ(List(c.id)->currentIndex(), c.initial);
    }
    EXPECT_EQ(zvtest::ComboEntries(List(P::IDC_CAMERA_CONTROL))[1], "RS232 Port 3 Direct 1 Camera");
    EXPECT_EQ(zvtest::ComboEntries(List(P::IDC_KEYPAD_DEVICE))[0], "Same as Display 1");
    EXPECT_FALSE(panel.GetDhcpCheck()->isEnabled());
    EXPECT_FALSE(panel.GetFileDlg().GetDlgItem(CFileTaskPanelDlg::IDC_WEB)->isHidden());
}

TEST_F(LT650JPanel, ShowingADeviceFillsEveryRowAndSendsNothing)
{
    d.LT_Dev_Delay = 0;  // below the least interval, as a configuration file may hold it
    // The keypad device value is not the list index throughout: type 7 is the last entry, index 6,
    // while type 2 is index 2.
    d.LT_HB_Type = 7;
    d.LT_Cam_Control = 3;
    d.LT_AutoOnOff = 0;
    d.LT_Display_Type[1] = 4;
    // The array is indexed by input number, with 0 for "no active signal", and holds button
    // numbers counted from 1. Button 6 on input 3 thus shows as index 5, and button 2 for no
    // signal as index 1.
    d.JB8Button_Input[3] = 6;
    d.JB8Button_Input[0] = 2;
    // Stored and edited value are equal, so the DHCP box shows a tick while the Update button
    // stays off.
    d.NewNdValue = d.NdValue = 1;
    panel.SetDevice(&d);

    EXPECT_EQ(FromQString(panel.GetFieldEdit(1520)->text()), u"Room 4");
    EXPECT_EQ(d.NewMainIPAddress, u"192.168.001.070");
    EXPECT_EQ(d.NewMainIPPort, u"0023");
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    EXPECT_EQ(host.State(PANE_BUTTON_READ), PANE_BUTTON_ENABLED);
    EXPECT_TRUE(panel.GetDhcpCheck()->isChecked());
    EXPECT_FALSE(panel.GetDhcpCheck()->isEnabled());

    EXPECT_EQ(Text(P::IDC_SWITCH_IP), "192.168.001.020");
    EXPECT_EQ(Text(P::IDC_PJLINK_IP), "192.168.001.030");
    EXPECT_EQ(Text(P::IDC_KEYPAD_IP), "192.168.001.040");
    EXPECT_EQ(Text(P::IDC_STATUS_INTERVAL), "0");
    EXPECT_EQ(Text(P::IDC_AUTO_OFF_TIME), "30");
    EXPECT_EQ(Text(P::IDC_DISPLAY2_OFF_TIME), "60");
    EXPECT_EQ(zvtest::ComboText(List(P::IDC_SWITCH_MODEL)), "ZV-GM42");
    EXPECT_EQ(zvtest::ComboText(List(P::IDC_KEYPAD_DEVICE)), "PJLink Projector");
    EXPECT_EQ(List(P::IDC_CAMERA_CONTROL)->currentIndex(), 3);
    EXPECT_EQ(List(P::IDC_DISPLAY_AUTO_POWER)->currentIndex(), 0);
    EXPECT_EQ(List(P::IDC_DISPLAY2_BRAND)->currentIndex(), 4);
    EXPECT_EQ(List(P::IDC_INPUT1_BUTTON + 2)->currentIndex(), 5);
    EXPECT_EQ(List(P::IDC_NO_SIGNAL_BUTTON)->currentIndex(), 1);
    // Filling the edits runs through the same text changes as typing, so this checks that values
    // loaded from the device are not marked as edits.
    for (int id : {P::IDC_SWITCH_IP, P::IDC_STATUS_INTERVAL, P::IDC_AUTO_OFF_TIME, P::IDC_KEYPAD_IP})
        EXPECT_FALSE(Changed(Edit(id))) << id;

    // Showing the device, twice, sent nothing: not even the raise of the interval.
    panel.SetDevice(&d);
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_EQ(d.LT_Dev_Delay, 0);
    EXPECT_EQ(ui.confirmations, 0);

    // The whole panel, for a look by eye (kept when $ZV_SCREENSHOT_DIR is set).
    host.Window()->resize(320, 2200);
    panel.resize(host.Window()->size());
    panel.RecalcLayout();
    zvtest::KeepScreenshot(host.Window(), u"lt650j_panel");
}

TEST_F(LT650JPanel, UpdateWritesTheStagedDhcpSwitchTheModifiedCheckCounts)
{
    d.NdValue = 0;
    d.NewNdValue = 1;  // staged by another view: the box here only shows it
    panel.SetDevice(&d);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    panel.OnUpdateChanged();
    // The exact list also fixes the order: the DHCP setting is saved first and the network
    // settings are applied after it.
    EXPECT_EQ(PendingEntries(*d.Controller), (std::vector<int>{MC_OP_SAVE_ND, MC_OP_APP_NET}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LT650JPanel, TheSecondDisplayRowsFollowTheSwitchModel)
{
    struct Case {
        int type;
        bool second;
    };
    // The order switches between hidden and shown in both directions, so a row that is only ever
    // hidden or only ever shown fails. Types 17 to 21 have the second display here; type 0, no
    // known type, hides it.
    for (const Case& c : std::vector<Case>{{22, false}, {18, true}, {27, false}, {17, true}, {21, true}, {0, false}}) {
        SCOPED_TRACE(c.type);
        d.LT_Dev_Type = c.type;
        panel.SetDevice(&d);
        // isHidden() reports whether the row itself was hidden, so the check does not depend on
        // the window being on screen.
        EXPECT_EQ(List(P::IDC_DISPLAY2_BRAND)->isHidden(), !c.second);
        EXPECT_EQ(List(P::IDC_DISPLAY2_BRAND)->isEnabled(), c.second);
        EXPECT_EQ(Edit(P::IDC_DISPLAY2_OFF_TIME)->isHidden(), !c.second);
        if (!c.second) {
            EXPECT_EQ(List(P::IDC_DISPLAY2_BRAND)->currentText().toStdString(), "");
        }
    }
}

TEST_F(LT650JPanel, EveryListSendsItsCommandOnceAndTheStoredEntryNothing)
{
    panel.SetDevice(&d);
    struct Case {
        int id;
        int entry;
        std::string line;
        // A function instead of a member pointer, because some values are array elements, such as
        // LT_Display_Type[1], which a member pointer cannot name. The lambdas capture nothing and
        // so convert to it.
        int (*stored)(const CSDevice&);
        int value;
    };
    // The cases share one device and build on each other: a command goes out only when the entry
    // differs from the stored value. SPDHBEXE0 is sent because the case before it stored 1, and
    // SPMINPUT0 comes before SPMINPUT1 because SetUp() stored 1. For the button lists the value
    // sent is the index plus one: entry 7 of input 1 gives SPMINEV1,8.
    const std::vector<Case> cases = {
        {P::IDC_AUTO_SWITCH, 1, "SPDAUTOSW1\r\n", [](const CSDevice& x) { return x.LT_AutoSwitch; }, 1},
        {P::IDC_DISPLAY_AUTO_POWER, 1, "SPDAUTOPR1\r\n", [](const CSDevice& x) { return x.LT_AutoOnOff; }, 1},
        {P::IDC_RELAY_SCREEN, 1, "SPDAUTOSC1\r\n", [](const CSDevice& x) { return x.LT_AutoUpDow; }, 1},
        {P::IDC_DISPLAY1_BRAND, 4, "SPD1TYPE004\r\n", [](const CSDevice& x) { return x.LT_Display_Type[0]; }, 4},
        {P::IDC_DISPLAY2_BRAND, 5, "SPD2TYPE005\r\n", [](const CSDevice& x) { return x.LT_Display_Type[1]; }, 5},
        {P::IDC_REPURPOSE_CEC, 1, "SPDHBEXE1\r\n", [](const CSDevice& x) { return x.LT_HB_Execute; }, 1},
        {P::IDC_REPURPOSE_CEC, 0, "SPDHBEXE0\r\n", [](const CSDevice& x) { return x.LT_HB_Execute; }, 0},
        {P::IDC_KEYPAD_DEVICE, 6, "SPDHBTYPE7\r\n", [](const CSDevice& x) { return x.LT_HB_Type; }, 7},
        {P::IDC_KEYPAD_DEVICE, 2, "SPDHBTYPE2\r\n", [](const CSDevice& x) { return x.LT_HB_Type; }, 2},
        {P::IDC_KEYPAD_PORT, 0, "SPDHBPORT0\r\n", [](const CSDevice& x) { return x.LT_HB_Port; }, 0},
        {P::IDC_KEYPAD_PORT, 1, "SPDHBPORT1\r\n", [](const CSDevice& x) { return x.LT_HB_Port; }, 1},
        {P::IDC_CAMERA_CONTROL, 7, "SPDCAMDIR7\r\n", [](const CSDevice& x) { return x.LT_Cam_Control; }, 7},
        {P::IDC_CAMERA_CONTROL_TYPE, 2, "SPDCTRLTP2\r\n", [](const CSDevice& x) { return x.LT_Control_Type; }, 2},
        {P::IDC_AMP_CONTROL, 1, "SPDAMPDIR1\r\n", [](const CSDevice& x) { return x.LT_Amp_Control; }, 1},
        {P::IDC_INPUT1_BUTTON, 7, "SPMINEV1,8\r\n", [](const CSDevice& x) { return x.JB8Button_Input[1]; }, 8},
        {P::IDC_INPUT1_BUTTON + 2, 4, "SPMINEV3,5\r\n", [](const CSDevice& x) { return x.JB8Button_Input[3]; }, 5},
        {P::IDC_INPUT1_BUTTON + 4, 0, "SPMINEV5,1\r\n", [](const CSDevice& x) { return x.JB8Button_Input[5]; }, 1},
        {P::IDC_NO_SIGNAL_BUTTON, 0, "SPMINEV0,1\r\n", [](const CSDevice& x) { return x.JB8Button_Input[0]; }, 1},
        // Every occupancy mode is sent as chosen.
        {P::IDC_OCCUPANCY_SENSOR, 2, "SPDSENSOR2\r\n", [](const CSDevice& x) { return x.LT_SensorTarget; }, 2},
        {P::IDC_OCCUPANCY_SENSOR, 3, "SPDSENSOR3\r\n", [](const CSDevice& x) { return x.LT_SensorTarget; }, 3},
        {P::IDC_OCCUPANCY_SENSOR, 1, "SPDSENSOR1\r\n", [](const CSDevice& x) { return x.LT_SensorTarget; }, 1},
        {P::IDC_OCCUPANCY_SENSOR, 0, "SPDSENSOR0\r\n", [](const CSDevice& x) { return x.LT_SensorTarget; }, 0},
        {P::IDC_VIRTUAL_PRESS, 0, "SPMINPUT0\r\n", [](const CSDevice& x) { return x.JB8_OnOff; }, 0},
        {P::IDC_VIRTUAL_PRESS, 1, "SPMINPUT1\r\n", [](const CSDevice& x) { return x.JB8_OnOff; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Choose(c.id, c.entry);
        EXPECT_EQ(Sent(), Lines{c.line});
        EXPECT_EQ(c.stored(d), c.value);
        // The same entry again: nothing.
        Choose(c.id, c.entry);
        EXPECT_EQ(Sent(), Lines{});
    }
    // The loop ended with Sent(), so the box has handled each command by now and its refusal count
    // is final.
    EXPECT_EQ(BoxRejected(), 0);
    EXPECT_EQ(BoxSetting("SPMINEV3,"), "5");
    // None of it asks to reboot or counts for the Update button.
    EXPECT_EQ(ui.confirmations, 0);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
}

TEST_F(LT650JPanel, OccupancyDisplayModeClearsTheRelayScreenAndTheOthersKeepIt)
{
    panel.SetDevice(&d);
    for (int mode : {2, 3, 0}) {
        // Set directly in the device, so each mode meets an active relay screen whatever the
        // previous choice did to it.
        d.LT_AutoUpDow = 1;
        Choose(P::IDC_OCCUPANCY_SENSOR, mode);
        EXPECT_EQ(d.LT_AutoUpDow, 1) << mode;
    }
    Choose(P::IDC_OCCUPANCY_SENSOR, 1);
    EXPECT_EQ(d.LT_AutoUpDow, 0);
    EXPECT_EQ(List(P::IDC_RELAY_SCREEN)->currentIndex(), 0);
    // Four choices, four lines: clearing the relay screen in mode 1 changes the stored value and
    // the list, but sends no SPDAUTOSC0 of its own.
    EXPECT_EQ(Sent(), (Lines{"SPDSENSOR2\r\n", "SPDSENSOR3\r\n", "SPDSENSOR0\r\n", "SPDSENSOR1\r\n"}));
}

TEST_F(LT650JPanel, IrTriggeringTakesOverTheAutomaticSettingsAndLocksTheirLists)
{
    // Nonzero values throughout, so the reset to 0 below can be seen for each of them.
    d.LT_AutoSwitch = d.LT_AutoOnOff = d.LT_AutoUpDow = 1;
    d.LT_Cam_Control = 2;
    d.LT_SensorTarget = 3;
    d.LT_SensorValue = 1;
    d.LT_Amp_Control = 1;
    panel.SetDevice(&d);
    const std::vector<int> locked = {P::IDC_CAMERA_CONTROL, P::IDC_AMP_CONTROL,     P::IDC_AUTO_SWITCH,
                                     P::IDC_DISPLAY_AUTO_POWER, P::IDC_RELAY_SCREEN, P::IDC_OCCUPANCY_SENSOR};
    Choose(P::IDC_IR_TRIGGERING, 1);
    // The one IR command is all that goes out; the settings it clears are changed in the device
    // object without commands of their own.
    EXPECT_EQ(Sent(), Lines{"SPC IRL 1\r\n"});
    for (int v : {d.LT_AutoSwitch, d.LT_AutoOnOff, d.LT_AutoUpDow, d.LT_Cam_Control, d.LT_SensorTarget,
                  d.LT_SensorValue})
        EXPECT_EQ(v, 0);
    // The amplifier list is locked with the others, but its stored value survives.
    EXPECT_EQ(d.LT_Amp_Control, 1);
    for (int id : locked)
        EXPECT_FALSE(List(id)->isEnabled()) << id;

    Choose(P::IDC_IR_TRIGGERING, 0);
    // Switching off sends the word OFF, not 0. It unlocks the lists but does not bring the old
    // settings back: automatic switching, 1 before, stays at 0.
    EXPECT_EQ(Sent(), Lines{"SPC IRL OFF\r\n"});
    for (int id : locked)
        EXPECT_TRUE(List(id)->isEnabled()) << id;
    EXPECT_EQ(List(P::IDC_AUTO_SWITCH)->currentIndex(), 0);
    EXPECT_EQ(BoxSetting("SPC IRL "), "OFF");
}

TEST_F(LT650JPanel, TheVirtualPressLocksTheKeypadRowsAndTypedListTextSendsNothing)
{
    panel.SetDevice(&d);
    Choose(P::IDC_VIRTUAL_PRESS, 0);
    EXPECT_EQ(Sent(), Lines{"SPMINPUT0\r\n"});
    EXPECT_FALSE(Edit(P::IDC_KEYPAD_IP)->isEnabled());
    // 1510 to 1514 are the lists for inputs 1 to 5, and 1517 is the one for no active signal.
    for (int id : {1510, 1511, 1512, 1513, 1514, 1517})
        EXPECT_FALSE(List(id)->isEnabled()) << id;

    // Text typed into a list's edit field matches no entry: nothing is chosen.
    QComboBox* brand = List(P::IDC_DISPLAY1_BRAND);
    // This replaces the visible text only; the current index stays on the old entry, so the signal
    // below carries that index although the text matches no entry.
    brand->setEditText(QStringLiteral("Panasonic"));
    emit brand->activated(brand->currentIndex());
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_EQ(d.LT_Display_Type[0], 0);
}

TEST_F(LT650JPanel, EachSwitchModelStoresItsTypeAndOutputsAndAlwaysSends)
{
    panel.SetDevice(&d);
    // The number sent is the list entry, while the device stores a separate type: entry 6 sends
    // SPDSWTYPE6 and stores type 18. Entry 0 counts two outputs, yet the second display's rows
    // stay hidden for it, because they follow the type and not the number of outputs.
    struct Case {
        int entry;
        int type;
        int outputs;
        std::string line;
    };
    const std::vector<Case> cases = {{0, 0, 2, "SPDSWTYPE0\r\n"},  {1, 27, 1, "SPDSWTYPE1\r\n"},
                                     {2, 26, 1, "SPDSWTYPE2\r\n"}, {3, 23, 1, "SPDSWTYPE3\r\n"},
                                     {4, 22, 1, "SPDSWTYPE4\r\n"}, {5, 20, 2, "SPDSWTYPE5\r\n"},
                                     {6, 18, 2, "SPDSWTYPE6\r\n"}, {7, 19, 2, "SPDSWTYPE7\r\n"},
                                     {8, 17, 2, "SPDSWTYPE8\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The counters run on through the whole test, so each case compares against its own
        // starting point.
        const int asked = ui.confirmations;
        const int repaints = frame.repaints;
        Choose(P::IDC_SWITCH_MODEL, c.entry);
        EXPECT_EQ(Sent(), Lines{c.line});
        EXPECT_EQ(d.LT_Dev_Type, c.type);
        EXPECT_EQ(d.NumOutputs, c.outputs);
        EXPECT_EQ(d.LT_Dev_TypeName.ToUtf8(), List(P::IDC_SWITCH_MODEL)->itemText(c.entry).toStdString());
        // Each choice asks once about a reboot. SetUp() has the answer declined, which is why the
        // model command is the single line the box receives.
        EXPECT_EQ(ui.confirmations, asked + 1);
        EXPECT_GT(frame.repaints, repaints);
        EXPECT_EQ(List(P::IDC_DISPLAY2_BRAND)->isHidden(), c.type < 17 || c.type > 21);
    }
    // The stored model again is sent again.
    Choose(P::IDC_SWITCH_MODEL, 8);
    EXPECT_EQ(Sent(), Lines{"SPDSWTYPE8\r\n"});
    EXPECT_EQ(BoxSetting("SPDSWTYPE"), "8");
}

TEST_F(LT650JPanel, NumberEditsSendOnceWhenLeftNeverWhileTyping)
{
    panel.SetDevice(&d);
    // Typing 4 then 45 over the stored 30: marked, nothing sent.
    Type(P::IDC_AUTO_OFF_TIME, "4");
    Type(P::IDC_AUTO_OFF_TIME, "45");
    EXPECT_TRUE(Changed(Edit(P::IDC_AUTO_OFF_TIME)));
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_EQ(d.LT_Display_Delay[0], 30);
    Leave(P::IDC_AUTO_OFF_TIME);
    // The value goes out padded to three digits, while the device and the edit keep the plain
    // number 45.
    EXPECT_EQ(Sent(), Lines{"SPD1DELAYOFF045\r\n"});
    EXPECT_EQ(d.LT_Display_Delay[0], 45);
    EXPECT_EQ(ui.confirmations, 1);
    EXPECT_FALSE(Changed(Edit(P::IDC_AUTO_OFF_TIME)));
    // Leaving it again, or emptying it, sends nothing; the empty edit shows 45 again.
    Leave(P::IDC_AUTO_OFF_TIME);
    Type(P::IDC_AUTO_OFF_TIME, "");
    Leave(P::IDC_AUTO_OFF_TIME);
    EXPECT_EQ(Text(P::IDC_AUTO_OFF_TIME), "45");
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_EQ(ui.confirmations, 1);

    struct Case {
        int id;
        const char* typed;
        Lines sent;
        std::string shown;
    };
    // These run in order on the same device. The interval stays 10 until "3", the least value
    // accepted, is sent; "0600" is read as the number 600. The last case compares numbers, not
    // text: 007 equals the stored 7, so nothing is sent and the edit returns to "7".
    const std::vector<Case> cases = {
        {P::IDC_STATUS_INTERVAL, "2", {}, "10"},  // below the least interval: the stored one comes back
        {P::IDC_STATUS_INTERVAL, "", {}, "10"},
        {P::IDC_STATUS_INTERVAL, "3", {"SPDTIME003\r\n"}, "3"},
        {P::IDC_STATUS_INTERVAL, "0600", {"SPDTIME600\r\n"}, "600"},
        {P::IDC_AUTO_OFF_TIME, "0", {"SPD1DELAYOFF000\r\n"}, "0"},
        {P::IDC_DISPLAY2_OFF_TIME, "7", {"SPD2DELAYOFF007\r\n"}, "7"},
        {P::IDC_DISPLAY2_OFF_TIME, "007", {}, "7"},  // the same value: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
        const int asked = ui.confirmations;
        Type(c.id, c.typed);
        Leave(c.id);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Text(c.id), c.shown);
        // The reboot question comes with a sent command and not with a rejected or unchanged
        // value, so the number of lines is also the number of new questions.
        EXPECT_EQ(ui.confirmations, asked + static_cast<int>(c.sent.size()));
        EXPECT_FALSE(Changed(Edit(c.id)));
    }
    EXPECT_EQ(BoxSetting("SPDTIME"), "600");
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
}

TEST_F(LT650JPanel, EnterCommitsAnEditAsLeavingItDoes)
{
    panel.SetDevice(&d);
    Type(P::IDC_STATUS_INTERVAL, "20");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the edit and handled before the call returns, so no focus or event loop is
    // needed and the event may live on the stack.
    QCoreApplication::sendEvent(Edit(P::IDC_STATUS_INTERVAL), &enter);
    EXPECT_EQ(Sent(), Lines{"SPDTIME020\r\n"});
    EXPECT_EQ(d.LT_Dev_Delay, 20);
    // The focus leaving afterwards finds nothing new.
    Leave(P::IDC_STATUS_INTERVAL);
    EXPECT_EQ(Sent(), Lines{});
}

TEST_F(LT650JPanel, AStoredIntervalBelowTheLeastIsRaisedOnlyWhenTheUserCommitsOne)
{
    d.LT_Dev_Delay = 0;
    panel.SetDevice(&d);
    Leave(P::IDC_STATUS_INTERVAL);  // passing through without typing
    EXPECT_EQ(Sent(), Lines{});
    // With a valid stored interval, a too small entry brings the stored one back. Here the stored
    // 0 is itself below the least, so there is nothing valid to return to, and the typed 1 is
    // raised to 3 and sent.
    Type(P::IDC_STATUS_INTERVAL, "1");
    Leave(P::IDC_STATUS_INTERVAL);
    EXPECT_EQ(Sent(), Lines{"SPDTIME003\r\n"});
    EXPECT_EQ(d.LT_Dev_Delay, 3);
    EXPECT_EQ(Text(P::IDC_STATUS_INTERVAL), "3");
    EXPECT_EQ(ui.confirmations, 1);
}

TEST_F(LT650JPanel, AddressEditsSendTheThreeDigitFormWhenLeft)
{
    panel.SetDevice(&d);
    struct Case {
        int id;
        std::string prefix;
        // The member pointer lets one loop check three different fields. The keypad device's
        // address is the one held in LT_Text.
        CString CSDevice::*stored;
    };
    for (const Case& c : std::vector<Case>{{P::IDC_SWITCH_IP, "SPDETIPA", &CSDevice::LT_Dev_IPAddress},
                                           {P::IDC_PJLINK_IP, "SPJETIPA", &CSDevice::LT_PJLink_IPAddress},
                                           {P::IDC_KEYPAD_IP, "SPMETIPA", &CSDevice::LT_Text}}) {
        SCOPED_TRACE(c.prefix);
        const int asked = ui.confirmations;
        const CString before = d.*c.stored;
        Type(c.id, "192.168.1.100");
        EXPECT_TRUE(Changed(Edit(c.id)));
        EXPECT_EQ(d.*c.stored, before);
        EXPECT_EQ(Sent(), Lines{});
        Leave(c.id);
        EXPECT_EQ(Sent(), Lines{c.prefix + "192.168.001.100\r\n"});
        EXPECT_EQ(d.*c.stored, u"192.168.001.100");
        EXPECT_EQ(ui.confirmations, asked + 1);
        EXPECT_FALSE(Changed(Edit(c.id)));
        // Unchanged, leaving again sends nothing.
        Leave(c.id);
        // The zero address while one is stored brings the stored one back at once.
        Type(c.id, "0");
        EXPECT_EQ(Text(c.id), "192.168.001.100");
        // An empty or over-long text brings it back when left.
        for (const char* bad : {"", "192.168.001.1000"}) {
            Type(c.id, bad);
            Leave(c.id);
            EXPECT_EQ(Text(c.id), "192.168.001.100") << bad;
        }
        EXPECT_EQ(Sent(), Lines{});
        EXPECT_EQ(ui.confirmations, asked + 1);
    }
    EXPECT_EQ(BoxSetting("SPMETIPA"), "192.168.001.100");
    EXPECT_EQ(BoxRejected(), 0);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
}

TEST_F(LT650JPanel, InTheBootloaderListsSnapBackAndOnlyTheKeypadAddressSends)
{
    d.LinkState = 1;
    d.NewMainIPAddress = u"10.0.0.9";
    d.VideoMAC = u"3A:C4:17:00:20:02";
    panel.SetDevice(&d);
    EXPECT_EQ(FromQString(panel.GetFieldEdit(1520)->text()), u"Room 4 (Bootloader)");
    EXPECT_EQ(panel.GetFieldEdit(1520)->GetBkColor(), CColorEdit::CHANGED_BACK);
    EXPECT_TRUE(panel.GetFieldEdit(1522)->isReadOnly());
    EXPECT_EQ(d.NewMainIPAddress, d.MainIPAddress);
    EXPECT_EQ(d.NewVideoMAC, d.VideoMAC);
    // The keypad address is left out of this list because it still accepts input, as the end of
    // the test shows.
    for (int id : {P::IDC_SWITCH_IP, P::IDC_STATUS_INTERVAL, P::IDC_PJLINK_IP, P::IDC_AUTO_OFF_TIME})
        EXPECT_TRUE(Edit(id)->isReadOnly()) << id;
    EXPECT_FALSE(List(P::IDC_DISPLAY1_BRAND)->isEnabled());

    for (int id : {P::IDC_DISPLAY1_BRAND, P::IDC_VIRTUAL_PRESS, P::IDC_SWITCH_MODEL, P::IDC_INPUT1_BUTTON}) {
        const int stored = List(id)->currentIndex();
        // Picks an entry other than the current one, so a list that ignores the choice without
        // restoring itself is caught. Being disabled does not block the emitted signal, so the
        // panel's handler has to put the stored entry back.
        Choose(id, stored == 1 ? 0 : 1);
        EXPECT_EQ(List(id)->currentIndex(), stored) << id;
    }
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_EQ(d.LT_Dev_Type, 18);

    Type(P::IDC_KEYPAD_IP, "10.1.2.3");
    Leave(P::IDC_KEYPAD_IP);
    EXPECT_EQ(Sent(), Lines{"SPMETIPA010.001.002.003\r\n"});
}

TEST_F(LT650JPanel, NameAndNetworkEditsMarkTheUpdateButtonAndWaitForIt)
{
    panel.SetDevice(&d);
    // 1525 is the port. Typing the stored value again takes the change back, even though the
    // device now holds it as 0023 in its edited copy.
    panel.GetFieldEdit(1525)->setText(QStringLiteral("24"));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    panel.GetFieldEdit(1525)->setText(QStringLiteral("23"));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    // The text has 17 characters and the device keeps the first 16, so the final "s" is cut off.
    panel.GetFieldEdit(1520)->setText(QStringLiteral("A name of 17 chrs"));
    EXPECT_EQ(d.NewDeviceName, u"A name of 17 chr");
    panel.GetFieldEdit(1520)->setText(QStringLiteral("Room 5"));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    // Only the pane's Update sends them.
    EXPECT_EQ(Sent(), Lines{});
    // Without a device nothing reacts.
    panel.SetDevice(nullptr);
    Choose(P::IDC_AMP_CONTROL, 1);
    Type(P::IDC_SWITCH_IP, "10.0.0.1");
    Leave(P::IDC_SWITCH_IP);
    EXPECT_EQ(Sent(), Lines{});
    EXPECT_EQ(d.LT_Amp_Control, 0);
}

// The DHCP switch has no editable control here, but a differing edited
// value (a configuration file's) is a change that Update writes, as its row says.
TEST_F(LT650JPanel, ADifferingDhcpSwitchCountsAsAChangeOfItsRow)
{
    d.NdValue = 0;
    d.NewNdValue = 1;
    panel.SetDevice(&d);
    EXPECT_TRUE(panel.GetDhcpCheck()->isChecked());
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    EXPECT_TRUE(panel.IsRowChanged(P::IDC_DHCP));
    // The row check and the list of rows to write must agree with the button: DHCP is the single
    // difference, so it is the single row listed.
    EXPECT_EQ(panel.RowsToWrite(false), (std::vector<std::pair<int, int>>{{P::IDC_DHCP, 0}}));
    // With the edited value back at the stored one, showing the device again clears both the tick
    // and the Update button.
    d.NewNdValue = 0;
    panel.SetDevice(&d);
    EXPECT_FALSE(panel.GetDhcpCheck()->isChecked());
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
}

TEST_F(LT650JPanel, TheFirmwareFileDialogAsksForTheControlBoxFirmware)
{
    panel.SetDevice(&d);
    zvtest::ScriptedPrompts prompts;
    // The answer is set up before the dialog opens, because a modal dialog holds the call until it
    // is closed. Cancelling ends it without choosing a file.
    prompts.DriveDialog(IDD_FILEDIALOG, [](platform::ModalDialog& dlg) { dlg.ClickItem(IDCANCEL); });
    panel.OnBrowseFirmware(0);
    // An assertion, because the next line reads the first prompt and must not run on an empty
    // list.
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].caption, u"Select ZV-LT650 Firmware");
    EXPECT_EQ(Sent(), Lines{});
}

}  // namespace
