// The video/audio, video-wall and switch-configuration passes of the
// AV-over-IP decoder panels (and the clearing on the encoder panels): each
// step's command and range, changed-only, the bootloader gate, the video-wall
// record byte for byte, the output-type resets, the clearing with its prompt,
// and the same passes against a simulated unit's console over a pty.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "dialogs/confirmprompts.h"
#include "platform/messages.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptypair.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/waitfor.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/tasknx370rxproperties.h"
#include "ui/panels/tasknx370txproperties.h"
#include "ui/panels/tasknx470rxproperties.h"
#include "ui/panels/tasknx470txproperties.h"

namespace {

using Events = std::vector<std::string>;
using Bytes = std::vector<BYTE>;
using VAS = CNX470VASTaskPanelDlg;
using WALL = CNX470VWallTaskPanelDlg;

// IDs of the panels' own buttons, as opposed to the controls inside the sub-dialogs. Click hands
// them to the task panel's notification handler.
constexpr int IDC_APPLY_VIDEO_AUDIO = 1599;
constexpr int IDC_APPLY_VIDEO_WALL = 1600;
constexpr int IDC_CLEAR_SWITCH = 1566;

// Records the GUI refresh and the canvas repaint beside the sends.
class VideoFrame : public RecordingFrame {
public:
    // Logged in the same list as the sends, so a test can check that a refresh comes after the
    // command it belongs to. The override does nothing else.
    void UpdateSelectedDeviceGui() override { events.push_back("gui"); }
    void InvalidateCanvas() override { events.push_back("canvas"); }
};

// A decoder (or encoder) with system ID 7 on its panel, linked by TCP.
class AvoipVideo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame owns the device for the test, so that the commands end up in the frame's event
        // list.
        d.SetOwner(&frame);
        // The New and the current fields get the same value, so name, address and port hold no
        // pending change.
        d.NewDeviceName = d.DeviceName = u"Lobby";
        // The zero-padded form matters: the switcher test gives its output row this same text to
        // stand for this decoder.
        d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.060";
        d.NewMainIPPort = d.MainIPPort = u"0023";
        d.MainVersion = u"1.3.2";
        // The number form of 1.3.2, two digits for each of the last two parts: 1 * 10000 + 3 * 100
        // + 2. A test lowers it to 10300 to get a panel without the video mute box.
        d.MainVersionNumber = 10302;
        IODeviceInfo& own = d.OwnIo;
        // Shows in the commands as 07 or 0007, depending on the width the command uses.
        own.SysID = 7;
        own.Input = 3;
        // These start within the ranges the pass clamps to, so an untouched edit equals the stored
        // value and sends nothing.
        own.Volume = 20;
        own.Balance = 20;
        own.Bass = 12;
        own.Middle = 12;
        own.Treble = 12;
        own.LipSync = 0;
        // With the link up, a send needs no new connection. Tests of a missing route clear both
        // this and connectResult.
        frame.tcpConnected = true;
    }

    // Type and variant are stored before the panel sees the device, because they decide which
    // controls it shows. SetDevice fills the controls from d, so a test that wants other starting
    // values must set them before calling this, or call SetDevice again. A failed Create returns
    // from here alone; the test goes on.
    template <class Panel>
    void Show(Panel& panel, int type, int spec = 0)
    {
        d.DeviceType = type;
        d.SpecControl = spec;
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
        panel.SetDevice(&d);
        // Drops whatever creating and filling the panel logged, so that Seen starts with the
        // test's own action. The frame's packets are not cleared here.
        frame.events.clear();
    }

    // The texts sent, the byte records (as "record"), GUI refreshes and repaints, in order.
    Events Seen() const
    {
        // Works on a copy and drops events of other kinds, so a test lists just what it cares
        // about. The bytes of a "record" are found in frame.packets.
        Events out;
        for (const std::string& e : frame.events) {
            // rfind from position 0 is a test for the prefix; the five characters of "send " are
            // then cut off, leaving the command with its line end.
            if (e.rfind("send ", 0) == 0)
                out.push_back(e.substr(5));
            else if (e.rfind("tcp ", 0) == 0)
                out.push_back("record");
            else if (e == "gui" || e == "canvas")
                out.push_back(e);
        }
        return out;
    }
    void Click(CPropPanel& panel, int id)
    {
        // Goes straight to the notification handler, not through the button widget, so the
        // button's visibility or enabled state plays no part.
        panel.GetTaskPanel().OnControlNotify(id, BN_CLICKED);
    }

    ScriptedDeviceUi ui;
    VideoFrame frame;
    zvtest::RecordingPanelHost host;
    // Declared last and so destroyed first, while the frame it points to still exists.
    CSDevice d;
};

// ---- video and audio ----------------------------------------------------------------------

TEST_F(AvoipVideo, Nx470PassSendsEachChangedStepInOrderAroundTheAlwaysSentInputAndMute)
{
    // A case changes one control and names the field it must end up in, so a step that sent the
    // right text but stored nothing would fail too.
    struct Case {
        const char* what;
        void (*edit)(platform::qt::CDialog& va);
        Events expected;
        // A pointer to member, so that one loop can check whichever field the case is about.
        int IODeviceInfo::*field;
        int stored;
        // For cases where the typed text is clamped or replaced: the edit must show the value
        // sent, not the one typed.
        int editId;          // checked when not 0
        const char16_t* shown;
    };
    using D = platform::qt::CDialog;
    // The input and the mute go out in every case, and their places frame the order: output, local
    // switch, source, mono, audio mute and debugging come before the input, the levels and the
    // delay between input and mute, the resolution last. Some commands take a two-digit ID
    // (SPO07), others four digits (SPO0007). List values are not uniform either: entry 1 is sent
    // as VS2 for the video source but as ASW1 for the local switch. Typed 150 goes out as AV99, -5
    // as AB00, and a text without a number counts as 0.
    const Case cases[] = {
        {"output on", [](D& va) { va.CheckDlgButton(VAS::IDC_OUTPUT_ON, BST_CHECKED); },
         {"SPO07ON\r\n", "gui", "SPO0007SI0003\r\n", "SPO0007VMD\r\n"}, &IODeviceInfo::Enable, 1, 0, nullptr},
        {"local switch", [](D& va) { va.ItemSetCurSel(VAS::IDC_LOCAL_SWITCH, 1); },
         {"SPO07ASW1\r\n", "SPO0007SI0003\r\n", "SPO0007VMD\r\n"}, &IODeviceInfo::AutoVSwitch, 1, 0, nullptr},
        {"video source", [](D& va) { va.ItemSetCurSel(VAS::IDC_VIDEO_SOURCE, 1); },
         {"SPD0007VS2\r\n", "SPO0007SI0003\r\n", "SPO0007VMD\r\n"}, &IODeviceInfo::Local_In, 1, 0, nullptr},
        {"audio mono", [](D& va) { va.CheckDlgButton(VAS::IDC_AUDIO_MONO, BST_CHECKED); },
         {"SPD07AF1\r\n", "gui", "SPO0007SI0003\r\n", "SPO0007VMD\r\n"}, &IODeviceInfo::Mono, 1, 0, nullptr},
        {"audio mute", [](D& va) { va.CheckDlgButton(VAS::IDC_AUDIO_MUTE, BST_CHECKED); },
         {"SPD07AE\r\n", "gui", "SPO0007SI0003\r\n", "SPO0007VMD\r\n"}, &IODeviceInfo::Mute, 1, 0, nullptr},
        {"debugging", [](D& va) { va.ItemSetCurSel(VAS::IDC_AUDIO_SOURCE, 1); },
         {"SPO0007DBG ON\r\n", "SPO0007SI0003\r\n", "SPO0007VMD\r\n"}, &IODeviceInfo::Debug, 1, 0, nullptr},
        {"switch input", [](D& va) { va.SetDlgItemText(VAS::IDC_SWITCH_INPUT_ID, u"0"); },
         {"SPO0007SI0001\r\n", "SPO0007VMD\r\n"}, &IODeviceInfo::Input, 1, VAS::IDC_SWITCH_INPUT_ID, u"1"},
        {"volume above 99", [](D& va) { va.SetDlgItemText(VAS::IDC_VOLUME, u"150"); },
         {"SPO0007SI0003\r\n", "SPD0007AV99\r\n", "gui", "SPO0007VMD\r\n"}, &IODeviceInfo::Volume, 99,
         VAS::IDC_VOLUME, u"99"},
        {"balance below 0", [](D& va) { va.SetDlgItemText(VAS::IDC_BALANCE, u"-5"); },
         {"SPO0007SI0003\r\n", "SPD0007AB00\r\n", "gui", "SPO0007VMD\r\n"}, &IODeviceInfo::Balance, 0,
         VAS::IDC_BALANCE, u"0"},
        {"bass without a number", [](D& va) { va.SetDlgItemText(VAS::IDC_BASS, u"x"); },
         {"SPO0007SI0003\r\n", "SPD0007AL00\r\n", "gui", "SPO0007VMD\r\n"}, &IODeviceInfo::Bass, 0, VAS::IDC_BASS,
         u"0"},
        {"middle above 24", [](D& va) { va.SetDlgItemText(VAS::IDC_MIDDLE, u"30"); },
         {"SPO0007SI0003\r\n", "SPD0007AM24\r\n", "gui", "SPO0007VMD\r\n"}, &IODeviceInfo::Middle, 24,
         VAS::IDC_MIDDLE, u"24"},
        {"treble", [](D& va) { va.SetDlgItemText(VAS::IDC_TREBLE, u"3"); },
         {"SPO0007SI0003\r\n", "SPD0007AH03\r\n", "gui", "SPO0007VMD\r\n"}, &IODeviceInfo::Treble, 3, 0, nullptr},
        {"delay", [](D& va) { va.SetDlgItemText(VAS::IDC_DELAY, u"5"); },
         {"SPO0007SI0003\r\n", "SPD0007AD05\r\n", "gui", "SPO0007VMD\r\n"}, &IODeviceInfo::LipSync, 5, 0, nullptr},
        {"resolution", [](D& va) { va.ItemSetCurSel(VAS::IDC_OUT_RESOLUTION, 1); },
         {"SPO0007SI0003\r\n", "SPO0007VMD\r\n", "SPO0007VFC1\r\n"}, &IODeviceInfo::VW_Resolution, 1, 0, nullptr},
    };
    CTaskNX470RXProperties panel;
    Show(panel, AVOIP_NX470_RX_TYPE);
    // Taken after Show, as the starting state that each round goes back to.
    const IODeviceInfo before = d.OwnIo;
    for (const Case& c : cases) {
        // The panel and the device are shared by the rounds. Without this copy and the SetDevice
        // after it, the last case's change would still stand in both.
        d.OwnIo.CopyFrom(before, true);
        panel.SetDevice(&d);
        frame.events.clear();
        c.edit(panel.GetVideoAudioDlg());
        // Runs the whole pass and not one step, so the expected list also proves that the
        // untouched controls stayed silent.
        Click(panel, IDC_APPLY_VIDEO_AUDIO);
        EXPECT_EQ(Seen(), c.expected) << c.what;
        EXPECT_EQ(d.OwnIo.*c.field, c.stored) << c.what;
        if (c.editId) {
            EXPECT_EQ(panel.GetVideoAudioDlg().GetDlgItemText(c.editId), CString(c.shown)) << c.what;
        }

        // Stored: the next pass finds nothing changed.
        frame.events.clear();
        Click(panel, IDC_APPLY_VIDEO_AUDIO);
        // The input is sent again even when unchanged, so the case that changed it to 1 repeats
        // SI0001, and the others repeat the starting 3.
        const Events again = {c.field == &IODeviceInfo::Input ? "SPO0007SI0001\r\n" : "SPO0007SI0003\r\n",
                              "SPO0007VMD\r\n"};
        EXPECT_EQ(Seen(), again)
            << c.what << " again";
    }
}

TEST_F(AvoipVideo, Nx370PassIsShortAndWidensTheTwoDigitId)
{
    CTaskNX370RXProperties panel;
    Show(panel, AVOIP_NX370_RX_TYPE);
    Click(panel, IDC_APPLY_VIDEO_AUDIO);
    EXPECT_EQ(Seen(), (Events{"SPO0007VMD\r\n"})) << "nothing changed: only the video mute";

    // Three digits do not fit the two-digit form: the command below becomes SPO123ON, while the
    // four-digit commands still pad to 0123.
    d.OwnIo.SysID = 123;
    // Loaded into the mute box by SetDevice below, which turns the last command from VMD into VME.
    d.Sw_OutMute[0] = 1;
    d.OwnIo.HPD = 1;
    // Needed because the device was changed directly; the panel would otherwise compare with the
    // values it was filled from before.
    panel.SetDevice(&d);
    frame.events.clear();
    platform::qt::CDialog& va = panel.GetVideoAudioDlg();
    va.CheckDlgButton(VAS::IDC_OUTPUT_ON, BST_CHECKED);
    // Unchecked by hand against the unit's value of 1. The pass sends nothing for it, and the box
    // ends up checked again.
    va.CheckDlgButton(VAS::IDC_HPD, BST_UNCHECKED);
    va.SetDlgItemText(VAS::IDC_SWITCH_INPUT_ID, u"12");
    Click(panel, IDC_APPLY_VIDEO_AUDIO);
    EXPECT_EQ(Seen(), (Events{"SPO123ON\r\n", "gui", "SPO0123SI0012\r\n", "SPO0123VME\r\n"}));
    EXPECT_EQ(va.IsDlgButtonChecked(VAS::IDC_HPD), static_cast<UINT>(BST_CHECKED)) << "HPD is shown only";
    EXPECT_EQ(d.OwnIo.Input, 12);
}

TEST_F(AvoipVideo, Nx5700SendsItsThreeInputsInOneText)
{
    // Set before Show; the ID appears as 0012 in each of the three commands.
    d.OwnIo.SysID = 12;
    CTaskNX470RXProperties panel;
    Show(panel, AVOIP_NX470_RX2_TYPE);
    platform::qt::CDialog& va = panel.GetVideoAudioDlg();
    // Equal to the input already stored, and still sent: the three commands go out together and
    // not one by one as changed.
    va.SetDlgItemText(VAS::IDC_SWITCH_VIDEO_ID, u"3");
    va.SetDlgItemText(VAS::IDC_SWITCH_AUDIO_ID, u"4");
    // Below the lowest input, so it is raised to 1 in the edit, in the command and in the device.
    va.SetDlgItemText(VAS::IDC_SWITCH_USB_ID, u"0");
    panel.ApplySwitchInput();
    EXPECT_EQ(va.GetDlgItemText(VAS::IDC_SWITCH_USB_ID), CString(u"1"));
    // One event holding three commands, each with its own line end. Three separate sends would
    // give three events and fail.
    EXPECT_EQ(Seen(), (Events{"SPO0012SB0003\r\nSPO0012SA0004\r\nSPO0012SU0001\r\n"}));
    EXPECT_EQ(d.OwnIo.AudInput, 4);
    EXPECT_EQ(d.OwnIo.USBInput, 1);
}

TEST_F(AvoipVideo, Nx5700InputsThatFindNoRouteAreToldAndStayMarked)
{
    d.OwnIo.SysID = 12;
    // Set before Show, so that 2 is the value the panel compares the edit with. Typing 4 then
    // marks the control.
    d.OwnIo.AudInput = 2;
    CTaskNX470RXProperties panel;
    Show(panel, AVOIP_NX470_RX2_TYPE);
    platform::qt::CDialog& va = panel.GetVideoAudioDlg();
    QWidget* audio = va.GetDlgItem(VAS::IDC_SWITCH_AUDIO_ID);
    va.SetDlgItemText(VAS::IDC_SWITCH_AUDIO_ID, u"4");
    EXPECT_TRUE(panel.IsControlMarked(audio));
    // Both are cleared: no link is up, and a try to connect fails as well. With connectResult left
    // true the send could still find its way.
    frame.tcpConnected = frame.connectResult = false;
    panel.ApplySwitchInput();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], SETTING_NOT_SENT_MESSAGE);
    // The device keeps what the unit is known to have. Storing 4 here would make the edit look
    // unchanged, and the mark would be gone although the unit never got the value.
    EXPECT_EQ(d.OwnIo.AudInput, 2);
    EXPECT_TRUE(panel.IsControlMarked(audio));

    frame.tcpConnected = frame.connectResult = true;
    // Nothing is typed again: the 4 still standing in the edit is what goes out now.
    panel.ApplySwitchInput();
    EXPECT_EQ(d.OwnIo.AudInput, 4);
    EXPECT_FALSE(panel.IsControlMarked(audio));
}

TEST_F(AvoipVideo, BootloaderGateRefillsWhileUngatedStepsStillSend)
{
    CTaskNX370RXProperties nx370;
    Show(nx370, AVOIP_NX370_RX_TYPE);
    d.Controller = new DeviceController(&d, d.DeviceType);
    // A value other than 0, so that the check for 0 after the pass shows that the pass reset it.
    d.Controller->CurrentOp = 33;
    nx370.GetVideoAudioDlg().CheckDlgButton(VAS::IDC_OUTPUT_ON, BST_CHECKED);
    nx370.GetVideoAudioDlg().SetDlgItemText(VAS::IDC_SWITCH_INPUT_ID, u"9");
    // Switched after the edits are made, so the pass meets changes that are waiting while the unit
    // is in its bootloader.
    d.LinkState = 1;
    Click(nx370, IDC_APPLY_VIDEO_AUDIO);
    // Output and input are held back and the edit returns to the stored 3, while the video mute
    // passes the gate.
    EXPECT_EQ(Seen(), (Events{"SPO0007VMD\r\n"}));
    EXPECT_EQ(d.OwnIo.Enable, 0);
    EXPECT_EQ(d.OwnIo.Input, 3);
    EXPECT_EQ(nx370.GetVideoAudioDlg().GetDlgItemText(VAS::IDC_SWITCH_INPUT_ID), CString(u"3")) << "refilled";
    EXPECT_EQ(d.Controller->CurrentOp, 0);

    // NX470: mono is ungated and goes out; the switch input and the volume wait.
    CSDevice& unit = d;
    // Out of the bootloader while the second panel is created and edited; the state is switched
    // back just before the pass.
    unit.LinkState = 2;
    CTaskNX470RXProperties nx470;
    Show(nx470, AVOIP_NX470_RX_TYPE);
    nx470.GetVideoAudioDlg().CheckDlgButton(VAS::IDC_AUDIO_MONO, BST_CHECKED);
    nx470.GetVideoAudioDlg().SetDlgItemText(VAS::IDC_VOLUME, u"50");
    unit.LinkState = 1;
    nx470.OnApplyVideoAudio();
    // The input command, otherwise part of each NX470 pass, is missing here as well, and the
    // volume stays at 20.
    EXPECT_EQ(Seen(), (Events{"SPD07AF1\r\n", "gui", "SPO0007VMD\r\n"}));
    EXPECT_EQ(unit.OwnIo.Volume, 20);
}

TEST_F(AvoipVideo, HiddenControlsSendTheUnitsOwnStateNotALeftOverOne)
{
    // Firmware before 1.3.1: the video mute box is hidden.
    d.MainVersionNumber = 10300;
    d.Sw_OutMute[0] = 0;
    CTaskNX470RXProperties panel;
    Show(panel, AVOIP_NX470_RX_TYPE, 0);
    platform::qt::CDialog& va = panel.GetVideoAudioDlg();
    // isHidden looks at the widget's own flag and not at its ancestors, so it holds even if the
    // window itself is not on screen.
    ASSERT_TRUE(va.GetDlgItem(VAS::IDC_VIDEO_MUTE)->isHidden());
    // A state that a hidden box may carry over from another unit. The command must still follow
    // Sw_OutMute, so VMD is expected.
    va.CheckDlgButton(VAS::IDC_VIDEO_MUTE, BST_CHECKED);
    Click(panel, IDC_APPLY_VIDEO_AUDIO);
    EXPECT_EQ(Seen(), (Events{"SPO0007SI0003\r\n", "SPO0007VMD\r\n"}));

    // A "-II" unit hides the local switch and the video source.
    d.MainVersionNumber = 10302;
    d.SpecControl = 1;
    // Applies the new version and variant to the same panel, which hides the two lists that are
    // then given leftover choices.
    panel.SetDevice(&d);
    frame.events.clear();
    va.ItemSetCurSel(VAS::IDC_LOCAL_SWITCH, 1);
    va.ItemSetCurSel(VAS::IDC_VIDEO_SOURCE, 1);
    Click(panel, IDC_APPLY_VIDEO_AUDIO);
    // Both lists stand at entry 1, but neither VS2 nor ASW1 goes out and both fields stay 0.
    EXPECT_EQ(Seen(), (Events{"SPO0007SI0003\r\n", "SPO0007VMD\r\n"}));
    EXPECT_EQ(d.OwnIo.AutoVSwitch, 0);
    EXPECT_EQ(d.OwnIo.Local_In, 0);
}

TEST_F(AvoipVideo, LocalSwitchMirrorsIntoTheSelectedSwitcherAndNeedsAMainFrame)
{
    CSDevice sw;
    sw.DeviceType = 43;
    sw.SetOwner(&frame);
    auto row = std::make_unique<IODeviceInfo>();
    // The address is the one thing set in this row, and it equals the decoder's main address,
    // which is how the two belong together.
    row->IP = u"192.168.001.060";
    sw.Outputs.push_back(std::move(row));
    // Kept equal to the length of the list, as the count is stored apart from it.
    sw.NumOutputs = 1;
    frame.selected = &sw;
    CTaskNX470RXProperties panel;
    Show(panel, AVOIP_NX470_RX_TYPE);
    panel.GetVideoAudioDlg().ItemSetCurSel(VAS::IDC_VIDEO_SOURCE, 1);
    panel.ApplyVideoSource();
    // The repaint follows the send, and the switcher's row must hold the new source as well, since
    // the canvas shows the selected device.
    EXPECT_EQ(Seen(), (Events{"SPD0007VS2\r\n", "canvas"}));
    EXPECT_EQ(sw.Outputs[0]->Local_In, 1);

    // The link is still up; just the main frame is missing. The step then neither sends nor
    // stores, so the device does not claim a setting that the unit did not get.
    host.hasFrame = false;
    frame.events.clear();
    panel.GetVideoAudioDlg().ItemSetCurSel(VAS::IDC_LOCAL_SWITCH, 1);
    panel.ApplyLocalSwitch();
    EXPECT_TRUE(Seen().empty());
    EXPECT_EQ(d.OwnIo.AutoVSwitch, 0) << "without a main frame nothing is stored";
    // sw is local to this test and is gone before the frame, which must not keep a pointer to it.
    frame.selected = nullptr;
}

TEST_F(AvoipVideo, AChoiceThatFindsNoRouteIsToldStaysMarkedAndGoesOutOnTheNextPass)
{
    CTaskNX470RXProperties panel;
    Show(panel, AVOIP_NX470_RX_TYPE);
    platform::qt::CDialog& va = panel.GetVideoAudioDlg();
    QWidget* localSwitch = va.GetDlgItem(VAS::IDC_LOCAL_SWITCH);
    // Cleared after Show, so the panel was filled as for a reachable unit and the choice itself
    // meets the missing route.
    frame.tcpConnected = false;
    frame.connectResult = false;  // and no connection to be had
    va.ItemSetCurSel(VAS::IDC_LOCAL_SWITCH, 1);
    Click(panel, IDC_APPLY_VIDEO_AUDIO);
    // Checks for at least one message and looks at the first, because the later steps of the pass
    // find no route either.
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0], SETTING_NOT_SENT_MESSAGE);
    EXPECT_EQ(d.OwnIo.AutoVSwitch, 0) << "not stored as the unit's";
    EXPECT_TRUE(panel.IsControlMarked(localSwitch));

    frame.tcpConnected = frame.connectResult = true;
    frame.events.clear();
    ui.messages.clear();
    Click(panel, IDC_APPLY_VIDEO_AUDIO);
    // The list was not touched again: the choice left standing differs from the stored 0, so the
    // changed-only check sends it now.
    EXPECT_EQ(Seen(), (Events{"SPO07ASW1\r\n", "SPO0007SI0003\r\n", "SPO0007VMD\r\n"}));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(d.OwnIo.AutoVSwitch, 1);
    EXPECT_FALSE(panel.IsControlMarked(localSwitch));
}

// ---- video wall ------------------------------------------------------------------------------

TEST_F(AvoipVideo, AWallEditIsMarkedWhileItDiffersUntilTheWallIsApplied)
{
    // The wall fields get values within their ranges, so that filling the panel leaves no
    // difference of its own and the mark below comes from the typing alone.
    d.OwnIo.isVW = CAvoipPanel::OUTPUT_VIDEO_WALL;
    d.OwnIo.VW_ID = 1;
    d.OwnIo.VW_MainHor = d.OwnIo.VW_MainVer = 2;
    d.OwnIo.VW_MainPos = 1;
    d.OwnIo.VW_SubHor = d.OwnIo.VW_SubVer = d.OwnIo.VW_SubPos = 1;
    d.OwnIo.VW_BezelWidth = d.OwnIo.VW_BezelHeight = d.OwnIo.VW_ScreenWidth = d.OwnIo.VW_ScreenHeight = 1;
    CTaskNX470RXProperties panel;
    Show(panel, AVOIP_NX470_RX_TYPE);
    CNX470VWallTaskPanelDlg& wall = panel.GetVideoWallDlg();
    QWidget* columns = wall.GetDlgItem(WALL::IDC_HORIZ);
    EXPECT_FALSE(panel.IsControlMarked(columns));
    wall.SetDlgItemText(WALL::IDC_HORIZ, u"3");
    EXPECT_TRUE(panel.IsControlMarked(columns));
    // The mark follows the comparison with the stored value, not the fact of an edit, so typing
    // the 2 again removes it.
    wall.SetDlgItemText(WALL::IDC_HORIZ, u"2");
    EXPECT_FALSE(panel.IsControlMarked(columns)) << "the unit's value again";
    wall.SetDlgItemText(WALL::IDC_HORIZ, u"3");
    Click(panel, IDC_APPLY_VIDEO_WALL);
    // The pass stores the new number, after which the edit equals the device again and loses its
    // mark.
    EXPECT_EQ(d.OwnIo.VW_MainHor, 3);
    EXPECT_FALSE(panel.IsControlMarked(columns));
}


TEST_F(AvoipVideo, WallRecordCarriesTheFieldsLowByteFirstWithItsCheckSum)
{
    IODeviceInfo own;
    own.SysID = 7;
    own.VW_ID = 2;
    own.VW_MainHor = own.VW_MainVer = 2;
    own.VW_MainPos = 3;
    own.VW_BezelWidth = 10;
    own.VW_BezelHeight = 20;
    // 1920 is 0x0780 and goes into bytes 16 and 17 as 0x80, 7. In the same way 1080 is 0x0438,
    // giving 0x38, 4 in the next two bytes.
    own.VW_ScreenWidth = 1920;
    own.VW_ScreenHeight = 1080;
    // Larger than a byte on purpose: 300 is 0x012C, so bytes 20 and 21 hold 0x2C, 1, and a swapped
    // order would show.
    own.VW_MoveLeft = 300;
    own.VW_ScaleWidth = own.VW_ScaleHeight = 0;
    own.VW_Rotate = 1;
    BYTE record[CAvoipPanel::VIDEO_WALL_RECORD_SIZE];
    // Must succeed here; the build can refuse, as for a wall of more columns or rows than a byte
    // holds.
    ASSERT_TRUE(CAvoipPanel::BuildVideoWallRecord(own, record));
    // Bytes 3..32 sum to 7+2+2+2+3+1+1+1+10+20+0x80+7+0x38+4+0x2C+1+1 = 290: 0x10000 - 290 = 0xFEDE.
    const Bytes expected = {'S', 'V', 'W', 7,    0, 2, 2, 2,    3, 1, 1, 1,    10, 0, 20, 0,    0x80, 7,
                            0x38, 4,     0x2C, 1, 0, 0, 0,    0, 0, 0, 0,    0, 0, 0,    1,    0xDE, 0xFE, 0x0D};
    // The rotation stands in byte 32, the check sum in 33 and 34 with its low byte first, and the
    // closing carriage return in 35, which makes 36 bytes.
    EXPECT_EQ(Bytes(record, record + 36), expected);

    // The first argument lands in byte 3. The rest is a 1 x 1 wall with ID 0 and no rotation.
    // Bytes 3 to 32 sum to 13, and 0x10000 - 13 = 0xFFF3, sent as 0xF3, 0xFF.
    CAvoipPanel::BuildFullscreenRecord(1, 0, 0, record);
    const Bytes fullscreen = {'S', 'V', 'W', 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0,
                              1,   0,   0,   0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0xF3, 0xFF, 0x0D};
    EXPECT_EQ(Bytes(record, record + 36), fullscreen);
}

TEST_F(AvoipVideo, WallOfMoreThan255ColumnsOrRowsIsRefusedAndNothingGoesOut)
{
    d.OwnIo.isVW = 1;
    CTaskNX470RXProperties panel;
    Show(panel, AVOIP_NX470_RX_TYPE);
    struct Case {
        int id;
        const char16_t* typed;
        const char* named;
    };
    // 300 is clamped to 256, and 256 itself is accepted by the edit, but the record has a single
    // byte for the count. So both cases reach the refusal with 256.
    for (const Case& c : {Case{WALL::IDC_HORIZ, u"300", "columns is 256"}, Case{WALL::IDC_VERT, u"256", "rows is 256"}}) {
        // Back to 1 x 1 with a refill, so that the refused 256 of the first case does not also
        // spoil the second.
        d.OwnIo.VW_MainHor = d.OwnIo.VW_MainVer = 1;
        panel.SetDevice(&d);
        frame.events.clear();
        ui.messages.clear();
        panel.GetVideoWallDlg().SetDlgItemText(c.id, c.typed);
        Click(panel, IDC_APPLY_VIDEO_WALL);
        EXPECT_TRUE(Seen().empty()) << c.named;
        ASSERT_EQ(ui.messages.size(), 1u) << c.named;
        EXPECT_NE(ui.messages[0].ToUtf8().find(c.named), std::string::npos) << ui.messages[0].ToUtf8();
        EXPECT_EQ(panel.GetVideoWallDlg().GetDlgItemText(c.id), CString(u"256")) << "the clamped value is kept";
    }
    // 255 still fits its byte.
    panel.GetVideoWallDlg().SetDlgItemText(WALL::IDC_HORIZ, u"255");
    // The last case left 256 in the rows, which would refuse this pass too.
    panel.GetVideoWallDlg().SetDlgItemText(WALL::IDC_VERT, u"1");
    frame.events.clear();
    Click(panel, IDC_APPLY_VIDEO_WALL);
    EXPECT_EQ(Seen(), (Events{"record"}));
    // The packets are not cleared anywhere in this test, so a count of 1 also proves that the two
    // refused passes sent no bytes.
    ASSERT_EQ(frame.packets.size(), 1u);
    // Byte 6 holds the columns; 255 is the highest value that arrives unchanged.
    EXPECT_EQ(frame.packets[0][6], 255);
}

TEST_F(AvoipVideo, WallStepsClampAndTakeTheirLimitsFromWhatThePassStored)
{
    struct Case {
        const char* what;
        bool nx370;
        // Typed in this order before a single pass, so a later field is checked against the
        // earlier ones of that same pass.
        std::vector<std::pair<int, const char16_t*>> typed;
        int IODeviceInfo::*field;
        int stored;
        // Has a default, so that just the one case about stored sub rows needs to name it.
        int subRows = 1;  // VW_SubVer stored before the pass
    };
    // The wall starts at 1 x 1, so position 4 of a 2 x 2 wall passes only because columns and rows
    // are stored before the position is checked. Position 9 on 2 x 2 is cut to 2 * 2 = 4. The
    // NX370 has a tighter rule: position 7 and sub columns 3 beside 2 sub rows fall back to 1,
    // while position 4 and sub columns 3 beside 1 sub row are kept. The NX470 takes position 7 on
    // a 3 x 3 wall.
    const Case cases[] = {
        {"3 x 3, position 7 (NX470)", false, {{WALL::IDC_HORIZ, u"3"}, {WALL::IDC_VERT, u"3"}, {WALL::IDC_POS, u"7"}},
         &IODeviceInfo::VW_MainPos, 7},
        {"3 x 3, position 7 (NX370)", true, {{WALL::IDC_HORIZ, u"3"}, {WALL::IDC_VERT, u"3"}, {WALL::IDC_POS, u"7"}},
         &IODeviceInfo::VW_MainPos, 1},
        {"2 x 2 with position 4 in one pass", true,
         {{WALL::IDC_HORIZ, u"2"}, {WALL::IDC_VERT, u"2"}, {WALL::IDC_POS, u"4"}}, &IODeviceInfo::VW_MainPos, 4},
        {"position past the wall", false, {{WALL::IDC_HORIZ, u"2"}, {WALL::IDC_VERT, u"2"}, {WALL::IDC_POS, u"9"}},
         &IODeviceInfo::VW_MainPos, 4},
        {"sub columns 3 with sub rows stored as 2 (NX370)", true,
         {{WALL::IDC_HORIZ, u"4"}, {WALL::IDC_VERT, u"4"}, {WALL::IDC_SUB_HORIZ, u"3"}}, &IODeviceInfo::VW_SubHor, 1,
         2},
        {"sub columns 3 with sub rows stored as 1 (NX370)", true,
         {{WALL::IDC_HORIZ, u"4"}, {WALL::IDC_VERT, u"4"}, {WALL::IDC_SUB_HORIZ, u"3"}}, &IODeviceInfo::VW_SubHor, 3},
        {"sub columns past the wall (NX470)", false, {{WALL::IDC_HORIZ, u"2"}, {WALL::IDC_SUB_HORIZ, u"5"}},
         &IODeviceInfo::VW_SubHor, 2},
        {"wall ID above 99", false, {{WALL::IDC_ID, u"120"}}, &IODeviceInfo::VW_ID, 99},
        {"scale 0 kept", false, {{WALL::IDC_SCALE_H, u"0"}}, &IODeviceInfo::VW_ScaleWidth, 0},
        {"bezel 0 raised", false, {{WALL::IDC_BEZEL_H, u"0"}}, &IODeviceInfo::VW_BezelWidth, 1},
        {"shift right above 480", false, {{WALL::IDC_MOVE_RIGHT, u"999"}}, &IODeviceInfo::VW_MoveRight, 480},
        {"shift down above 270", false, {{WALL::IDC_MOVE_DOWN, u"300"}}, &IODeviceInfo::VW_MoveDown, 270},
    };
    for (const Case& c : cases) {
        CSDevice& unit = d;
        // Back to the default values. The ID and the output type are wiped too and must be set
        // again after it.
        unit.OwnIo.CopyFrom(IODeviceInfo(), true);
        unit.OwnIo.SysID = 7;
        unit.OwnIo.isVW = 1;
        unit.OwnIo.VW_SubVer = c.subRows;
        std::unique_ptr<CAvoipPanel> panel;
        // Borrowed from the panel and fetched while its concrete type is known. It stays valid
        // when the unique_ptr is moved, since the panel itself does not move.
        platform::qt::CDialog* wall = nullptr;
        if (c.nx370) {
            auto p = std::make_unique<CTaskNX370RXProperties>();
            Show(*p, AVOIP_NX370_RX_TYPE);
            wall = &p->GetVideoWallDlg();
            panel = std::move(p);
        } else {
            auto p = std::make_unique<CTaskNX470RXProperties>();
            Show(*p, AVOIP_NX470_RX_TYPE);
            wall = &p->GetVideoWallDlg();
            panel = std::move(p);
        }
        for (const auto& [id, text] : c.typed)
            wall->SetDlgItemText(id, text);
        // The pass sends one record for the whole wall, however many fields were typed, so a
        // single "record" is expected below.
        Click(*panel, IDC_APPLY_VIDEO_WALL);
        EXPECT_EQ(unit.OwnIo.*c.field, c.stored) << c.what;
        EXPECT_EQ(Seen(), (Events{"record"})) << c.what;
    }
}

TEST_F(AvoipVideo, Nx370PositionRuleLeavesTheEditAsTypedUntilTheRefill)
{
    d.OwnIo.isVW = 1;
    d.OwnIo.VW_MainHor = d.OwnIo.VW_MainVer = 3;
    CTaskNX370RXProperties panel;
    Show(panel, AVOIP_NX370_RX_TYPE);
    panel.GetVideoWallDlg().SetDlgItemText(WALL::IDC_POS, u"7");
    // Runs the position step by itself, to see the state that a whole pass would hide: the device
    // already holds 1 while the edit still shows 7.
    panel.ApplyWallPosition();
    EXPECT_EQ(d.OwnIo.VW_MainPos, 1);
    EXPECT_EQ(panel.GetVideoWallDlg().GetDlgItemText(WALL::IDC_POS), CString(u"7"));
    // The whole pass ends with a refill, which brings the stored 1 into the edit.
    panel.SendVideoWallSettings();
    EXPECT_EQ(panel.GetVideoWallDlg().GetDlgItemText(WALL::IDC_POS), CString(u"1"));
}

TEST_F(AvoipVideo, FullscreenSendsBothRecordsAndTheTextExceptOnTheSecondVariant)
{
    struct Case {
        bool nx370;
        int spec;
        Events expected;
        // The expected wall ID byte of each record, which also gives the number of records.
        std::vector<int> idBytes;
    };
    // The first record carries ID 1 and the second ID 0. On the NX470 with variant 1 the ID 0
    // record goes out alone and without the text, while the same variant number changes nothing on
    // the NX370.
    const Case cases[] = {
        {false, 0, {"record", "record", "SPO0007VWD\r\n"}, {1, 0}},
        {false, 1, {"record"}, {0}},
        {true, 1, {"record", "record", "SPO0007VWD\r\n"}, {1, 0}},
    };
    for (const Case& c : cases) {
        d.OwnIo.isVW = 1;
        // Not 0, so that byte 32 shows whether the stored rotation or a fixed value was sent.
        d.OwnIo.VW_Rotate = 2;
        // Show clears the events but not the packets, and the count below must cover this case
        // alone.
        frame.packets.clear();
        std::unique_ptr<CAvoipPanel> panel;
        if (c.nx370) {
            auto p = std::make_unique<CTaskNX370RXProperties>();
            Show(*p, AVOIP_NX370_RX_TYPE, c.spec);
            p->GetVideoWallDlg().ItemSetCurSel(WALL::IDC_OUTPUT_TYPE, 0);
            panel = std::move(p);
        } else {
            auto p = std::make_unique<CTaskNX470RXProperties>();
            Show(*p, AVOIP_NX470_RX_TYPE, c.spec);
            p->GetVideoWallDlg().ItemSetCurSel(WALL::IDC_OUTPUT_TYPE, 0);
            panel = std::move(p);
        }
        Click(*panel, IDC_APPLY_VIDEO_WALL);
        EXPECT_EQ(Seen(), c.expected) << c.nx370 << "/" << c.spec;
        ASSERT_EQ(frame.packets.size(), c.idBytes.size());
        for (size_t i = 0; i < c.idBytes.size(); ++i) {
            // Byte 5 is the wall ID, which tells the two records apart.
            EXPECT_EQ(frame.packets[i][5], c.idBytes[i]);
            EXPECT_EQ(frame.packets[i][32], 2) << "the stored rotation";
        }
        EXPECT_EQ(d.OwnIo.isVW, 0);
    }
}

TEST_F(AvoipVideo, Nx470WallOutputTypeChangeWaitsForTheBootloaderToEnd)
{
    d.OwnIo.isVW = 1;
    CTaskNX470RXProperties panel;
    Show(panel, AVOIP_NX470_RX_TYPE);
    panel.GetVideoWallDlg().ItemSetCurSel(WALL::IDC_OUTPUT_TYPE, 0);
    // Set after the choice, so the pass finds a changed output type waiting and must leave it: no
    // record, and the stored type stays 1.
    d.LinkState = 1;
    panel.SendVideoWallSettings();
    EXPECT_TRUE(Seen().empty());
    EXPECT_EQ(d.OwnIo.isVW, 1);
}

TEST_F(AvoipVideo, OutputTypeResetsTheGeometry)
{
    struct Case {
        const char* what;
        // 0 is fullscreen, 1 the wall and 2 the mosaic, the same numbers as isVW holds.
        int oldType, newType;
        bool nx470;
        void (*before)(IODeviceInfo&);
        void (*check)(const IODeviceInfo&);
    };
    // The rotation is translated and not copied between wall and mosaic: wall 1 becomes mosaic 3
    // and back again, while mosaic 5 has no counterpart and becomes 0. The starting size differs
    // too: a mosaic begins with edges at 9999 on a canvas of 10000, a wall with a screen size of 1
    // and shifts of 0. When the type stays the same, the geometry is kept and just the mosaic type
    // is put right. With nx470 false, mosaic type and rotation are left alone.
    const Case cases[] = {
        {"wall 180 to mosaic", 1, 2, true, [](IODeviceInfo& o) { o.VW_Rotate = 1; o.VW_MoveLeft = 5; },
         [](const IODeviceInfo& o) {
             EXPECT_EQ(o.VW_Rotate, 3);
             EXPECT_EQ(o.VW_MoveRight, 9999);
             EXPECT_EQ(o.VW_MoveDown, 9999);
             EXPECT_EQ(o.VW_MoveLeft, 0);
             EXPECT_EQ(o.VW_ScreenWidth, 10000);
             EXPECT_EQ(o.MosaicType, 1);
             EXPECT_EQ(o.VW_ID, 1);
         }},
        {"mosaic 180 back to wall", 2, 1, true, [](IODeviceInfo& o) { o.VW_Rotate = 3; o.MosaicType = 4; },
         [](const IODeviceInfo& o) {
             EXPECT_EQ(o.VW_Rotate, 1);
             EXPECT_EQ(o.MosaicType, 0);
         }},
        {"mosaic 90 to wall", 2, 1, true, [](IODeviceInfo& o) { o.VW_Rotate = 5; },
         [](const IODeviceInfo& o) { EXPECT_EQ(o.VW_Rotate, 0); }},
        {"fullscreen to wall", 0, 1, true,
         [](IODeviceInfo& o) { o.VW_ID = 0; o.VW_MainHor = 3; o.VW_MoveUp = 7; o.VW_ScreenHeight = 50; },
         [](const IODeviceInfo& o) {
             EXPECT_EQ(o.VW_ID, 1);
             EXPECT_EQ(o.VW_MainHor, 1);
             EXPECT_EQ(o.VW_MoveUp, 0);
             EXPECT_EQ(o.VW_ScreenHeight, 1);
         }},
        {"wall to fullscreen", 1, 0, true,
         [](IODeviceInfo& o) { o.VW_Rotate = 2; o.VW_SubHor = 2; o.VW_SubPos = 3; o.MosaicType = 2; },
         [](const IODeviceInfo& o) {
             EXPECT_EQ(o.VW_Rotate, 0);
             EXPECT_EQ(o.VW_SubHor, 1);
             EXPECT_EQ(o.VW_SubPos, 1);
             EXPECT_EQ(o.MosaicType, 0);
         }},
        {"wall kept: only the mosaic type", 1, 1, true,
         [](IODeviceInfo& o) { o.MosaicType = 3; o.VW_MainHor = 3; o.VW_Rotate = 2; },
         [](const IODeviceInfo& o) {
             EXPECT_EQ(o.MosaicType, 0);
             EXPECT_EQ(o.VW_MainHor, 3);
             EXPECT_EQ(o.VW_Rotate, 2);
         }},
        {"mosaic kept: a missing layout becomes 1", 2, 2, true, [](IODeviceInfo& o) { o.VW_MoveRight = 400; },
         [](const IODeviceInfo& o) {
             EXPECT_EQ(o.MosaicType, 1);
             EXPECT_EQ(o.VW_MoveRight, 400);
         }},
        {"NX370: no mosaic type, no rotation change", 0, 1, false,
         [](IODeviceInfo& o) { o.MosaicType = 3; o.VW_Rotate = 5; },
         [](const IODeviceInfo& o) {
             EXPECT_EQ(o.MosaicType, 3);
             EXPECT_EQ(o.VW_Rotate, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object for each case, so a check sees the defaults plus the case's own changes.
        IODeviceInfo own;
        c.before(own);
        // Works on the structure alone, without panel or link, so the rules can be checked apart
        // from any sending.
        CAvoipPanel::ResetForOutputType(own, c.oldType, c.newType, c.nx470);
        c.check(own);
    }
}

TEST_F(AvoipVideo, ChoosingAnOutputTypeStoresResetsAndRefillsWithoutSending)
{
    d.OwnIo.isVW = 0;
    d.OwnIo.VW_MainHor = 1;
    CTaskNX370RXProperties panel;
    Show(panel, AVOIP_NX370_RX_TYPE);
    platform::qt::CDialog& wall = panel.GetVideoWallDlg();
    // Typed but not applied. The choice of a new type refills the panel, so this 4 is lost and the
    // stored 1 is shown.
    wall.SetDlgItemText(WALL::IDC_HORIZ, u"4");
    wall.ItemSetCurSel(WALL::IDC_OUTPUT_TYPE, 1);
    // Selecting an entry in code does not notify the panel by itself; this is the event a user's
    // choice would raise.
    wall.SendNotify(WALL::IDC_OUTPUT_TYPE, CBN_SELENDOK);
    EXPECT_EQ(d.OwnIo.isVW, 1);
    EXPECT_EQ(d.OwnIo.VW_ID, 1);
    EXPECT_EQ(wall.GetDlgItemText(WALL::IDC_HORIZ), CString(u"1")) << "refilled";
    EXPECT_TRUE(Seen().empty());

    // NX470 from its bootloader: the type stays.
    CTaskNX470RXProperties nx470;
    // The device now holds type 1 from the first half of the test, which is the value the choice
    // of 0 must not replace.
    Show(nx470, AVOIP_NX470_RX_TYPE);
    nx470.GetVideoWallDlg().ItemSetCurSel(WALL::IDC_OUTPUT_TYPE, 0);
    d.LinkState = 1;
    nx470.OnOutputTypeSelected();
    EXPECT_EQ(d.OwnIo.isVW, 1);
}

TEST_F(AvoipVideo, RotationStoresTheWallIndexWithTheGate)
{
    d.OwnIo.isVW = 1;
    CTaskNX470RXProperties panel;
    Show(panel, AVOIP_NX470_RX_TYPE);
    panel.GetVideoWallDlg().ItemSetCurSel(WALL::IDC_ROTATION, 2);
    // Stores the choice at once but sends nothing; the rotation goes out with the wall record when
    // the wall is applied.
    panel.OnRotationSelected();
    EXPECT_EQ(d.OwnIo.VW_Rotate, 2);
    panel.GetVideoWallDlg().ItemSetCurSel(WALL::IDC_ROTATION, 1);
    d.LinkState = 1;
    panel.OnRotationSelected();
    // The 1 chosen in the bootloader is dropped and the earlier 2 stays.
    EXPECT_EQ(d.OwnIo.VW_Rotate, 2);
    EXPECT_TRUE(Seen().empty());
}

// ---- a wall step that finds no route ------------------------------------------------------

// Each step done with no route to the unit: nothing after the first send is
// tried, the user is told once, the device keeps the unit's values and the
// panel shows them again; done again once the unit is reached, the step sends
// its bytes and stores its values.
TEST_F(AvoipVideo, AWallStepThatFindsNoRouteIsToldPutBackAndGoesOutWhenDoneAgain)
{
    using MOSAIC = CNX470VWMosaicTaskPanelDlg;
    using Step = std::function<void(CAvoipPanel&, WALL&, MOSAIC*)>;
    using Shown = std::function<std::string(WALL&, MOSAIC*)>;
    // unit is the value the device must still hold after the refused try, chosen the one it must
    // hold once the step has gone through.
    struct Stored {
        int IODeviceInfo::*field;
        int unit, chosen;
    };
    // The state of a unit that already shows a mosaic, so that the step under test is the one
    // change and nothing else is clamped along the way.
    const auto mosaicUnit = [](IODeviceInfo& o) {
        o.MosaicType = 1;
        o.VW_MainVer = o.VW_MainPos = 1;
        o.VW_ScreenWidth = o.VW_ScreenHeight = 10000;
        o.VW_MoveRight = o.VW_MoveDown = 9999;
    };
    const auto columns = [this](CAvoipPanel& p, WALL& wall, MOSAIC*) {
        wall.SetDlgItemText(WALL::IDC_HORIZ, u"2");
        Click(p, IDC_APPLY_VIDEO_WALL);
    };
    // Builds a step for one output type. The returned lambda holds its own copy of the number,
    // since it runs long after this call has returned.
    const auto chooseType = [this](int type) {
        return [this, type](CAvoipPanel& p, WALL& wall, MOSAIC*) {
            wall.ItemSetCurSel(WALL::IDC_OUTPUT_TYPE, type);
            // This stores the type and resets the geometry before Apply sends anything, so a
            // refused send has more to undo than the type alone.
            wall.SendNotify(WALL::IDC_OUTPUT_TYPE, CBN_SELENDOK);
            Click(p, IDC_APPLY_VIDEO_WALL);
        };
    };
    const Shown wallText = [](WALL& wall, MOSAIC*) { return wall.GetDlgItemText(WALL::IDC_HORIZ).ToUtf8(); };
    const Shown wallType = [](WALL& wall, MOSAIC*) {
        // The wall's sub-dialog stands in the group while the output is not a mosaic.
        return wall.GetGroupItem() ? std::to_string(wall.ItemGetCurSel(WALL::IDC_OUTPUT_TYPE)) : "mosaic placed";
    };
    // Used for the mosaic cases alone; for an NX370 panel the pointer is null.
    const Shown mosaicRight = [](WALL&, MOSAIC* m) { return m->GetDlgItemText(MOSAIC::IDC_RIGHT).ToUtf8(); };
    // The complete sequence for a reachable unit. With no route just its first record is tried,
    // which shows that the pass stops at the first failure.
    const Events fullscreen = {"record", "record", "SPO0007VWD\r\n"};
    // The window comes first, then the total, position, layout and canvas. Both texts are expected
    // even when a single number changed.
    const Events mosaicWhole = {"SPO0007MVW101,0,0,9999,9999,0\r\n", "SPO0007MVT1,1,1,10000,10000\r\n"};

    struct Case {
        const char* what;
        int type;
        int isVW;
        // Left empty where the defaults will do; the loop tests it before the call.
        std::function<void(IODeviceInfo&)> prepare;
        Step step;
        std::vector<Stored> stored;
        // Empty for the mosaic cases: a text that finds no route leaves no event in the frame,
        // whereas a byte record is logged when it is tried.
        Events tried;  // with no route: the first send, nothing after it
        Events sent;   // once the unit is reached
        Shown shown;   // the control the step changed, after the refused try
        std::string shownUnit;
    };
    const Case cases[] = {
        {"NX370 wall columns", AVOIP_NX370_RX_TYPE, 1, nullptr, columns, {{&IODeviceInfo::VW_MainHor, 1, 2}},
         {"record"}, {"record"}, wallText, "1"},
        {"NX470 wall columns", AVOIP_NX470_RX_TYPE, 1, nullptr, columns, {{&IODeviceInfo::VW_MainHor, 1, 2}},
         {"record"}, {"record"}, wallText, "1"},
        {"NX370 Fullscreen chosen", AVOIP_NX370_RX_TYPE, 1, [](IODeviceInfo& o) { o.VW_MainHor = 2; },
         chooseType(0), {{&IODeviceInfo::isVW, 1, 0}, {&IODeviceInfo::VW_MainHor, 2, 1}}, {"record"}, fullscreen,
         wallType, "1"},
        {"NX470 Fullscreen chosen", AVOIP_NX470_RX_TYPE, 1, [](IODeviceInfo& o) { o.VW_SubHor = 2; }, chooseType(0),
         {{&IODeviceInfo::isVW, 1, 0}, {&IODeviceInfo::VW_SubHor, 2, 1}}, {"record"}, fullscreen, wallType, "1"},
        {"NX5700 Mosaic chosen", AVOIP_NX470_RX2_TYPE, 1, nullptr, chooseType(2),
         {{&IODeviceInfo::isVW, 1, 2}, {&IODeviceInfo::VW_ScreenWidth, 1, 10000}}, {}, mosaicWhole, wallType, "1"},
        {"NX5700 mosaic applied", AVOIP_NX470_RX2_TYPE, 2,
         [&](IODeviceInfo& o) {
             mosaicUnit(o);
             // Left equal to right gives Apply something to correct: the right edge must lie above
             // the left, so 7000 becomes 7001. Without a route the correction must be taken back
             // to 7000.
             o.VW_MoveLeft = o.VW_MoveRight = 7000;
         },
         [this](CAvoipPanel& p, WALL&, MOSAIC*) { Click(p, IDC_APPLY_VIDEO_WALL); },
         {{&IODeviceInfo::VW_MoveRight, 7000, 7001}}, {},
         {"SPO0007MVW101,7000,0,7001,9999,0\r\n", "SPO0007MVT1,1,1,10000,10000\r\n"}, mosaicRight, "7000"},
        {"NX5700 mosaic arrow", AVOIP_NX470_RX2_TYPE, 2, mosaicUnit,
         [](CAvoipPanel&, WALL&, MOSAIC* m) { ASSERT_TRUE(m->ClickItem(MOSAIC::IDC_RIGHT_MINUS)); },
         {{&IODeviceInfo::VW_MoveRight, 9999, 9989}}, {},
         {"SPO0007MVW101,0,0,9989,9999,0\r\n", "SPO0007MVT1,1,1,10000,10000\r\n"}, mosaicRight, "9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wipes what the last case stored, after which ID, type and wall ID are set again, before
        // the case's own preparation.
        d.OwnIo.CopyFrom(IODeviceInfo(), true);
        d.OwnIo.SysID = 7;
        d.OwnIo.isVW = c.isVW;
        d.OwnIo.VW_ID = 1;
        if (c.prepare)
            c.prepare(d.OwnIo);
        // The link is up while the panel is created and filled, so that nothing but the step meets
        // the missing route.
        frame.tcpConnected = true;
        frame.connectResult = true;
        std::unique_ptr<CAvoipPanel> panel;
        WALL* wall = nullptr;
        MOSAIC* mosaic = nullptr;
        if (c.type == AVOIP_NX370_RX_TYPE) {
            auto p = std::make_unique<CTaskNX370RXProperties>();
            Show(*p, c.type);
            wall = &p->GetVideoWallDlg();
            panel = std::move(p);
        } else {
            auto p = std::make_unique<CTaskNX470RXProperties>();
            Show(*p, c.type);
            wall = &p->GetVideoWallDlg();
            mosaic = &p->GetMosaicDlg();
            panel = std::move(p);
        }

        // Both must be false, or the send would open a connection and go through.
        frame.tcpConnected = false;
        frame.connectResult = false;
        ui.messages.clear();
        c.step(*panel, *wall, mosaic);
        EXPECT_EQ(Seen(), c.tried);
        // Exactly one message: a pass that carried on after the failure would tell the user again
        // for a later send.
        EXPECT_EQ(ui.messages, (std::vector<CString>{SETTING_NOT_SENT_MESSAGE}));
        for (const Stored& s : c.stored)
            EXPECT_EQ(d.OwnIo.*s.field, s.unit);
        EXPECT_EQ(c.shown(*wall, mosaic), c.shownUnit) << "the panel shows the unit's value again";

        frame.tcpConnected = true;
        frame.connectResult = true;
        frame.events.clear();
        ui.messages.clear();
        // The same action is done from the start, as the first try was undone. The arrow case
        // shows this by its numbers: 9999 - 10 = 9989, where a first step left in place would give
        // 9979.
        c.step(*panel, *wall, mosaic);
        EXPECT_EQ(Seen(), c.sent);
        EXPECT_TRUE(ui.messages.empty());
        for (const Stored& s : c.stored)
            EXPECT_EQ(d.OwnIo.*s.field, s.chosen);
        frame.events.clear();
    }
}

// ---- clearing the switch configuration -----------------------------------------------------------

TEST_F(AvoipVideo, ClearSwitchConfigurationAsksThenEmptiesAndErasesUnlessInTheBootloader)
{
    struct Case {
        const char* what;
        // Also the index into types below, so the two must keep the same order.
        int panelKind;  // 0 NX370 decoder, 1 NX470 decoder, 2 NX370 encoder, 3 NX470 encoder
        INT_PTR answer;
        int linkState;
        Events expected;
        // Whether the lists in the device are gone. In the bootloader case they are, although
        // nothing was sent.
        bool emptied;
    };
    const Case cases[] = {
        {"cancelled", 1, IDCANCEL, 2, {}, false},
        {"NX470 decoder", 1, IDOK, 2, {"SPCSWERASE\r\n"}, true},
        {"NX370 decoder", 0, IDOK, 2, {"SPCSWERASE\r\n"}, true},
        {"NX370 encoder", 2, IDOK, 2, {"SPCSWERASE\r\n"}, true},
        {"NX470 encoder", 3, IDOK, 2, {"SPCSWERASE\r\n"}, true},
        {"bootloader", 0, IDOK, 1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.LinkState = 2;
        // The counts are stored apart from the lists, so both are set to match; the clearing must
        // bring all four to nothing.
        d.NumInputs = 1;
        d.NumOutputs = 1;
        d.Inputs.clear();
        d.Outputs.clear();
        d.Inputs.push_back(std::make_unique<IODeviceInfo>());
        d.Outputs.push_back(std::make_unique<IODeviceInfo>());
        // Gives the configuration text something that belongs to the old state, so that a refill
        // changes it.
        d.Inputs[0]->Name = u"Camera";
        std::unique_ptr<CAvoipPanel> panel;
        const int types[] = {AVOIP_NX370_RX_TYPE, AVOIP_NX470_RX_TYPE, AVOIP_NX370_TX_TYPE, AVOIP_NX470_TX_TYPE};
        switch (c.panelKind) {
        case 0: panel = std::make_unique<CTaskNX370RXProperties>(); break;
        case 1: panel = std::make_unique<CTaskNX470RXProperties>(); break;
        case 2: panel = std::make_unique<CTaskNX370TXProperties>(); break;
        default: panel = std::make_unique<CTaskNX470TXProperties>(); break;
        }
        Show(*panel, types[c.panelKind]);
        ASSERT_NE(panel->GetSwitchConfigEdit(), nullptr);
        // Read after Show has filled the edit, as the text to compare with once the clearing is
        // done.
        const QString shownBefore = panel->GetSwitchConfigEdit()->toPlainText();
        d.Controller = new DeviceController(&d, d.DeviceType);
        // Tells the outcomes apart: confirming resets it to 0, in the bootloader too, and
        // cancelling leaves the 33.
        d.Controller->CurrentOp = 33;
        // Set after Show, so the panel was filled from a unit in its normal state.
        d.LinkState = c.linkState;
        zvtest::ScriptedPrompts prompts;
        // Queued first, because the question is asked and answered within the Click below.
        prompts.AnswerDialog(IDD_IS_CLEAR_SW, c.answer);
        Click(*panel, IDC_CLEAR_SWITCH);
        EXPECT_EQ(Seen(), c.expected);
        EXPECT_EQ(d.Inputs.empty() && d.Outputs.empty() && d.NumInputs == 0 && d.NumOutputs == 0, c.emptied);
        EXPECT_EQ(d.Controller->CurrentOp, c.emptied ? 0 : 33);
        // The edit is refilled just when the erase command went out. In the bootloader case the
        // lists are emptied while the text on screen stays.
        const bool refilled = !c.expected.empty();
        EXPECT_EQ(panel->GetSwitchConfigEdit()->toPlainText() != shownBefore, refilled);
        // The device lives on through the loop and gets a new controller in the next round, so
        // this one is freed here and its pointer cleared.
        delete d.Controller;
        d.Controller = nullptr;
    }
}

// ---- on a simulated unit's console -----------------------------------------------------------------

// The decoder's serial link is one end of a pty pair, the unit's console the other.
class AvoipVideoOnConsole : public AvoipVideo {
protected:
    void SetUp() override
    {
        // Comes first, because it fills the device with values that are partly replaced below.
        AvoipVideo::SetUp();
        ASSERT_TRUE(pty.Ok());
        sim = std::make_unique<zvsim::McConsoleSim>(AVOIP_NX470_RX2_TYPE, "ZV-NX5700");
        // Whatever the simulated console answers is returned to the pty, so the link sees a unit
        // that replies.
        pty.Serve([this](std::string_view bytes) { return sim->Feed(bytes); });
        // Set before the port is opened, so that the thread has a target for its notifications
        // from the start.
        CCommThread::SetNotifyWindow(&window);
        d.SerialThread = new CCommThread;
        d.ComPortPath = CString::FromUtf8(pty.SlavePath());  // a reopen finds the pty again
        ASSERT_TRUE(d.SerialThread->OpenPort(d.ComPortPath, 115200, 1));
        // Together with the open port this takes the commands over the serial link, although the
        // base class has marked TCP as connected.
        d.ConnectionKind = 0;
        d.OwnIo.SysID = 12;
        d.OwnIo.isVW = 1;
        // Last, because the panel is filled from the ID and the output type set just above.
        Show(panel, AVOIP_NX470_RX2_TYPE);
    }
    void TearDown() override
    {
        // Serving ends before the members are destroyed: the handler uses sim, which is gone
        // before the pty is.
        pty.StopServing();
        // The target is shared by the class and not held per thread, so it must not go on pointing
        // at this test's window.
        CCommThread::SetNotifyWindow(nullptr);
    }
    // Returns a copy made under the pty's lock, since the console may be taking in bytes while the
    // test reads its log.
    std::vector<std::string> Received()
    {
        std::lock_guard<std::mutex> lock(pty.Lock());
        return sim->Log();
    }
    // The bytes arrive some time after the click, so a test waits for the expected count before it
    // compares. Reading the log at once could find it half filled.
    bool ReceivedCount(size_t n)
    {
        return zvtest::WaitFor([&] { return Received().size() >= n; });
    }

    // Declared before sim and panel, so it is destroyed after them.
    zvtest::PtyPair pty;
    std::unique_ptr<zvsim::McConsoleSim> sim;
    platform::CollectingTarget window;
    CTaskNX470RXProperties panel;
};

TEST_F(AvoipVideoOnConsole, VideoAudioAndWallReachTheUnitAsTheyStand)
{
    platform::qt::CDialog& va = panel.GetVideoAudioDlg();
    va.SetDlgItemText(VAS::IDC_SWITCH_VIDEO_ID, u"3");
    va.SetDlgItemText(VAS::IDC_SWITCH_AUDIO_ID, u"4");
    va.SetDlgItemText(VAS::IDC_SWITCH_USB_ID, u"0");
    va.SetDlgItemText(VAS::IDC_VOLUME, u"150");
    va.CheckDlgButton(VAS::IDC_AUDIO_MUTE, BST_CHECKED);
    Click(panel, IDC_APPLY_VIDEO_AUDIO);
    // The log holds commands without their line ends. The three inputs left the panel as one text
    // and arrive as three commands, and the typed 150 arrives as 99.
    const std::vector<std::string> audio = {"SPD12AE", "SPO0012SB0003", "SPO0012SA0004", "SPO0012SU0001",
                                            "SPD0012AV99", "SPO0012VMD"};
    ASSERT_TRUE(ReceivedCount(audio.size()));
    EXPECT_EQ(Received(), audio);

    platform::qt::CDialog& wall = panel.GetVideoWallDlg();
    wall.SetDlgItemText(WALL::IDC_ID, u"2");
    wall.SetDlgItemText(WALL::IDC_HORIZ, u"2");
    wall.SetDlgItemText(WALL::IDC_VERT, u"2");
    wall.SetDlgItemText(WALL::IDC_POS, u"3");
    wall.ItemSetCurSel(WALL::IDC_ROTATION, 1);
    Click(panel, IDC_APPLY_VIDEO_WALL);
    // One entry more than before: the whole wall is a single record, although five of its controls
    // were changed.
    ASSERT_TRUE(ReceivedCount(audio.size() + 1));
    // The record as the console took it, up to its closing carriage return.
    const std::string record = Received().back();
    // Bytes 3 to 32 sum to 31: the ID 12, then 2 + 2 + 2 + 3 for wall ID, columns, rows and
    // position, nine values of 1, and the rotation 1. 0x10000 - 31 = 0xFFE1, sent as 0xE1, 0xFF.
    const Bytes expected = {'S', 'V', 'W', 12, 0, 2, 2, 2, 3, 1, 1, 1, 1, 0, 1, 0, 1, 0,
                            1,   0,   0,   0,  0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0xE1, 0xFF};
    EXPECT_EQ(Bytes(record.begin(), record.end()), expected);
}

}  // namespace
