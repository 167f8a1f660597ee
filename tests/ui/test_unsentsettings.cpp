// Settings that a panel cannot get to the unit: a setting sent at once that
// found no route is told to the user and left unstored, so that giving it
// again sends it; a row of the generic panel whose value no write of the
// unit carries is read-only and does not count as a change.
#include <gtest/gtest.h>

#include <QComboBox>

#include <functional>
#include <string>
#include <vector>

#include "device/switchertables.h"
#include "dialogs/dialogioname.h"
#include "platform/messages.h"
#include "platform/qt/qtconvert.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/tasklt650jproperties.h"
#include "ui/panels/taskpy2_8gproperties.h"
#include "ui/taskbaseproperties.h"

namespace {

using zvtest::RecordingPanelHost;

// A control box on the frame's TCP link, which a test lets connect or not.
class UnsentRoomSettings : public ::testing::Test {
public:
    using P = CTaskLT650JProperties;
    // The New* fields and the plain ones start out equal, so the device carries no pending change
    // before a test acts.
    void SetUp() override
    {
        d.DeviceType = 32;
        d.MainVersionNumber = 20000;
        d.ModelName = u"ZV-LT650";
        d.NewDeviceName = d.DeviceName = u"Room 4";
        d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.070";
        d.NewMainIPMask = d.MainIPMask = u"255.255.255.000";
        d.NewMainIPGateway = d.MainIPGateway = u"192.168.001.001";
        d.NewMainIPPort = d.MainIPPort = u"0023";
        d.LT_Dev_IPAddress = u"192.168.001.020";
        // The starting value of the number case; its "before" string has to match it.
        d.LT_Display_Delay[0] = 30;
        d.SetOwner(&frame);
        ui.confirmAnswer = 0;  // the reboot confirmation is declined
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
        panel.SetDevice(&d);
    }
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
    // emitted by hand after the index has changed.
    void Choose(int id, int index)
    {
        panel.GetList(id)->setCurrentIndex(index);
        emit panel.GetList(id)->activated(index);
    }
    // Setting the text alone is not leaving the field, so the kill-focus notice is handed to the
    // panel directly, with no need for real keyboard focus in the test.
    void TypeAndLeave(int id, const char* text)
    {
        panel.GetRoomEdit(id)->setText(QString::fromUtf8(text));
        panel.GetTaskPanel().OnControlNotify(id, EN_KILLFOCUS);
    }

    ScriptedDeviceUi ui;
    RecordingFrame frame;
    RecordingPanelHost host;
    // The device and the panel are declared after the frame and the host they point to, so they
    // are destroyed first. Keep this order when adding members.
    CSDevice d;
    P panel;
};

TEST_F(UnsentRoomSettings, AreToldLeftUnstoredAndSentWhenGivenAgain)
{
    // One row for each kind of control. The value is compared as text, so that a number and an
    // address can share the same checks.
    struct Case {
        const char* what;
        std::function<void(UnsentRoomSettings&)> give;
        std::function<std::string(const CSDevice&)> stored;
        std::string before, after;
        CString command;
        bool asksReboot;
    };
    // Stored and sent forms may differ: 45 is stored as 45 but goes out as 045. Each row uses a
    // field of its own, because all rows run on the same device and what one stores stays there
    // for the next.
    const std::vector<Case> cases = {
        {"list entry", [](UnsentRoomSettings& t) { t.Choose(P::IDC_AUTO_SWITCH, 1); },
         [](const CSDevice& x) { return std::to_string(x.LT_AutoSwitch); }, "0", "1", u"SPDAUTOSW1\r\n", false},
        {"address", [](UnsentRoomSettings& t) { t.TypeAndLeave(P::IDC_SWITCH_IP, "192.168.1.100"); },
         [](const CSDevice& x) { return x.LT_Dev_IPAddress.ToUtf8(); }, "192.168.001.020", "192.168.001.100",
         u"SPDETIPA192.168.001.100\r\n", true},
        {"number", [](UnsentRoomSettings& t) { t.TypeAndLeave(P::IDC_AUTO_OFF_TIME, "45"); },
         [](const CSDevice& x) { return std::to_string(x.LT_Display_Delay[0]); }, "30", "45",
         u"SPD1DELAYOFF045\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before ended with a frame that could connect, so both flags are put back;
        // otherwise this case would not start without a route.
        frame.connectResult = false;
        frame.tcpConnected = false;
        ui.messages.clear();
        frame.sentTexts.clear();
        // The confirmation count runs on through all cases and is not cleared like the messages,
        // so only the difference from here counts.
        const int asked = ui.confirmations;

        c.give(*this);
        // Fatal on purpose: back() on an empty vector below would be undefined.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages.back(), CString(SETTING_NOT_SENT_MESSAGE));
        EXPECT_EQ(c.stored(d), c.before);
        EXPECT_EQ(ui.confirmations, asked);  // no reboot asked for what did not go out

        // The link is there now: the same setting again goes out and is stored.
        frame.connectResult = true;
        // Nothing is reset between the two tries. Had the first one stored its value, this one
        // could pass for no change and never go out.
        c.give(*this);
        ASSERT_FALSE(frame.sentTexts.empty());
        EXPECT_EQ(frame.sentTexts.back(), c.command);
        // The value is stored even though the fixture declines the reboot question; declining does
        // not undo the setting.
        EXPECT_EQ(c.stored(d), c.after);
        // The messages were not cleared after the first try, so a count still at one means that
        // the second try raised none.
        EXPECT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.confirmations, asked + (c.asksReboot ? 1 : 0));
    }
}

// Looks at the control as well as the device: a list left on entry 1 would show a setting that was
// never stored.
TEST_F(UnsentRoomSettings, AnUnsentListEntryShowsTheStoredOneAgain)
{
    frame.connectResult = false;
    Choose(P::IDC_AUTO_SWITCH, 1);
    EXPECT_EQ(panel.GetList(P::IDC_AUTO_SWITCH)->currentIndex(), 0);
    EXPECT_EQ(d.LT_AutoSwitch, 0);
}

TEST(UnsentIoName, IsToldLeftUnstoredAndSentWhenGivenAgain)
{
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    RecordingPanelHost host;
    CSDevice d;
    d.DeviceType = 16;
    d.NumInputs = 2;
    d.NumOutputs = 8;
    CSwitcherTables(d).InitSwitcher(u"Amp", 2, 8, 1);
    d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.050";
    d.NewMainIPPort = d.MainIPPort = u"0023";
    d.SetOwner(&frame);
    CTaskPY2_8GProperties panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    panel.SetDevice(&d);
    // A copy, not a reference, so it still holds the old name if the rename changes the input's
    // own.
    const CString before = d.Inputs[1]->Name;
    zvtest::ScriptedPrompts prompts;
    // The dialog runs inside OnChangeIoName, so its script has to be in place before the call, and
    // each call sets up a new one.
    auto rename = [&] {
        prompts.DriveDialog(IDD_IO_NAME2, [](platform::ModalDialog& dlg) {
            // The row is chosen before the text is typed, so that the name goes to that row. Row 1
            // is Inputs[1], the second input.
            dlg.ChooseItem(IDC_IONAME_LIST, 1);
            dlg.TypeItemText(IDC_IONAME_NAME, u"Stage");
            dlg.ClickItem(IDOK);
        });
        panel.OnChangeIoName();
    };
    frame.connectResult = false;
    rename();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.back(), CString(SETTING_NOT_SENT_MESSAGE));
    EXPECT_EQ(d.Inputs[1]->Name, before);

    frame.connectResult = true;
    rename();
    ASSERT_FALSE(frame.sentTexts.empty());
    // The index counts from 0 and the command from 1, so Inputs[1] goes out as 02.
    EXPECT_EQ(frame.sentTexts.back(), u"SPI02WNStage\r\n");
    EXPECT_EQ(d.Inputs[1]->Name, u"Stage");
    EXPECT_EQ(ui.messages.size(), 1u);
}

// The generic panel's rows by what the unit's write sends.
TEST(GenericPanelRows, ARowNoWriteSendsIsReadOnlyAndNotAChange)
{
    struct Case {
        const char* family;
        int type;
        bool written;  // the pane's writes reach the panel
        int id;
        // Names the working field that is made to differ from its stored twin; it has to belong to
        // the row given by id.
        CString CSDevice::*working;
        bool editable;
    };
    // Whether a row can be edited depends on the row as well as the type: type 29 has a read-only
    // port but an editable address. For type 47 both rows are read-only although the pane's writes
    // reach the panel.
    const Case cases[] = {
        {"control processor port", 34, true, PanelFields::Port.id, &CSDevice::NewMainIPPort, true},
        {"matrix port", 12, true, PanelFields::Port.id, &CSDevice::NewMainIPPort, true},
        {"keypad matrix port", 11, true, PanelFields::Port.id, &CSDevice::NewMainIPPort, false},
        {"keypad port", 28, true, PanelFields::Port.id, &CSDevice::NewMainIPPort, false},
        {"wall plate port", 29, true, PanelFields::Port.id, &CSDevice::NewMainIPPort, false},
        {"presentation port", 17, true, PanelFields::Port.id, &CSDevice::NewMainIPPort, false},
        {"wall plate address", 29, true, PanelFields::Ip.id, &CSDevice::NewMainIPAddress, true},
        {"camera name", 47, true, PanelFields::Name.id, &CSDevice::NewDeviceName, false},
        {"camera address", 47, true, PanelFields::Ip.id, &CSDevice::NewMainIPAddress, false},
        {"read-only family name", 43, false, PanelFields::Name.id, &CSDevice::NewDeviceName, false},
        {"read-only family mask", 46, false, PanelFields::Mask.id, &CSDevice::NewMainIPMask, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        RecordingFrame frame;
        RecordingPanelHost host;
        CTaskBaseProperties panel(TaskPanelOwner::ZVCam, MacCompare::Text, c.written);
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
        CSDevice d;
        d.DeviceType = c.type;
        d.SetOwner(&frame);
        d.NewDeviceName = d.DeviceName = u"Unit";
        d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.010";
        d.NewMainIPMask = d.MainIPMask = u"255.255.255.000";
        d.NewMainIPGateway = d.MainIPGateway = u"192.168.001.001";
        d.NewMainIPPort = d.MainIPPort = u"0023";
        // A working value that differs, as a configuration file can leave it.
        d.*c.working = c.id == PanelFields::Name.id ? CString(u"Other") : CString(c.id == PanelFields::Port.id ? u"0024" : u"010.000.000.009");
        // The differing value is already in the device here, so the panel meets it on loading and
        // not through an edit.
        panel.SetDevice(&d);
        CColorEdit* edit = panel.GetFieldEdit(c.id);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->isReadOnly(), !c.editable);
        // The working value differs in each case, so a read-only row has to be left out of the
        // comparison, or the panel would report a change it cannot send.
        EXPECT_EQ(panel.CheckModified(), c.editable);
        EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), c.editable ? PANE_BUTTON_ENABLED : 0);
    }
}

}  // namespace
