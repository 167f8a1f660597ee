// The care templates of the 4K switcher systems (types 43 and 44): the unit
// relay and camera keys, the courtroom routing, levels and alarm rows, the
// monitoring keys, and the TV template's source and display keys, each on
// the frame's recording link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/mc_consolewords.h"
#include "common/programfolders.h"
#include "device/guifields.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/generated/pjlink.h"
#include "platform/files.h"
#include "tests/support/tempfolder.h"
#include "tests/support/guicontract.h"
#include "tests/support/guirefreshsupport.h"

using Lines = std::vector<std::string>;

namespace {

// A frame with the care templates' switches and multiviewers, and a projector
// that greets on connect and answers a sent command.
class CareFrame : public RefreshFrame {
public:
    int GetLiveFeedsOn() const override { return liveFeeds; }
    void SetLiveFeedsOn(int on) override
    {
        liveFeeds = on;
        events.push_back("live-feeds " + std::to_string(on));
    }
    void SyncSelectedController() override
    {
        previewRunning = 1;
        events.push_back("sync");
    }
    void StopPreviewCaptures() override
    {
        previewRunning = 0;
        events.push_back("stop-captures");
    }
    // Leaves no event, unlike the two switches above, so it never shows up in an expected event
    // list.
    void SetDetailedViewOn(int on) override { detailed = on; }
    // Counts from 1 and gives null for a number outside the list, so a test without multiviewers
    // gets null for every tile.
    CSDevice* FindNthMultiviewer(int n) const override
    {
        return n >= 1 && n <= static_cast<int>(multiviewers.size()) ? multiviewers[n - 1] : nullptr;
    }
    // The greeting is queued for reading only when the connect succeeds and the port is 4352, the
    // one PJLink uses. Relay connects to port 23 therefore find nothing to read.
    bool ConnectTcp(const CString& address, const CString& port) override
    {
        const bool ok = RefreshFrame::ConnectTcp(address, port);
        if (ok && port == CString(u"4352"))
            tcpRx.insert(tcpRx.end(), greeting.begin(), greeting.end());
        return ok;
    }
    // Answers power commands only, and only when the base frame took the bytes. The answer lies in
    // the receive queue as soon as the send returns.
    int SendTcp(const BYTE* data, int count) override
    {
        const int sent = RefreshFrame::SendTcp(data, count);
        if (sent && std::string(data, data + count).rfind("%1POWR", 0) == 0)
            tcpRx.insert(tcpRx.end(), answer.begin(), answer.end());
        return sent;
    }

    int liveFeeds = 0;
    int detailed = 0;
    std::vector<CSDevice*> multiviewers;
    // By default the projector asks for no password and accepts the command; the PJLink test
    // replaces both texts.
    std::string greeting = "PJLINK 0\r";
    std::string answer = "%1POWR=OK\r";
};

// The program folder pointed at a test's own folder, and back afterwards.
struct ScopedFolders {
    // The old folders are copied in the initialiser, before the body sets the new ones. Done the
    // other way round, the destructor would put back the test's folder.
    explicit ScopedFolders(const CString& folder) : saved(ProgramFolders()) { SetProgramFolders(folder); }
    ~ScopedFolders() { ProgramFolders() = saved; }
    // A copy would restore the folders a second time when it is destroyed, perhaps under a test
    // that is still running.
    ScopedFolders(const ScopedFolders&) = delete;
    ScopedFolders& operator=(const ScopedFolders&) = delete;
    ProgramFolderTexts saved;
};

// A switcher with filled tables and a program folder of its own. The folder member must stay in
// front of the folders member: it supplies the path, and it has to outlive the object that puts
// the old program folders back.
struct CareFixture {
    CareFrame frame;
    RecordingGuiProject project;
    CSDevice device;
    ScriptedDeviceUi ui;
    zvtest::TempFolder folder;
    ScopedFolders folders{folder.Path()};

    CareFixture(int type, int spec, int inputs, int outputs)
    {
        device.DeviceType = type;
        device.SpecControl = spec;
        device.Owner = &frame;
        // No GUI project of its own: the state refresh writes nothing here,
        // the keys' own writes go to the reporting project.
        ui.log = &frame.events;
        FillSwitcherTables(device, inputs, outputs);
        // After the two loops input n has the address 10.1.0.n and output n 10.2.0.n, so the
        // connect event in a test tells which table the unit was taken from.
        for (auto& row : device.Inputs)
            row->IP.Replace(u"10.0.1.", u"10.1.0.");
        for (auto& row : device.Outputs)
            row->IP.Replace(u"10.0.2.", u"10.2.0.");
    }
    void Press(const char16_t* name) { CControllerGuiInput(device).OnGuiPress(name, &project); }
    // Hands over the events and also throws away the recorded packets. A test that wants both must
    // call Sent() first; after Events() it is empty until the next press.
    Lines Events()
    {
        Lines out;
        out.swap(frame.events);
        frame.packets.clear();
        return out;
    }
    // The bytes sent, one entry a send.
    Lines Sent() const { return frame.PacketTexts(); }
    // Positions count from 1 as in the key names. There is no range check, so n must lie within
    // the rows the fixture filled.
    IODeviceInfo& In(int n) { return *device.Inputs[n - 1]; }
    IODeviceInfo& Out(int n) { return *device.Outputs[n - 1]; }
    // The view is returned by value but writes into the device, so an assignment such as
    // F().SelectedOutput = 2 lasts.
    GuiFields F() { return GuiFields(device); }
};

// A relayed camera key goes out as three sends: this text, the command in its envelope, and the
// second text. These are the defaults, used when the settings name no others.
const std::string kWake = "\rSEQNFFFFFFFFFFFF\r";
const std::string kSleep = "\rDVROUDSCUCMARDTA\r";

// One relayed text: connect, send, 50 ms, close.
Lines TextRelay(const std::string& address, const std::string& text)
{
    // The byte count covers the whole text with its returns: a route of two commands of 14
    // characters is one send of 28 bytes.
    return {"connect " + address + ":23", "tcp " + std::to_string(text.size()) + " bytes", "wait 50", "disconnect"};
}

}  // namespace

// ---- relay and camera keys ----

TEST(CareCameraKeys, RelayedInTheUnitsSerialEnvelopeByUnitType)
{
    // With spec 2 the unit is that of the selected output, with spec 1 that of the selected input.
    // Unit types 41 and 42 are addressed as N02, type 37 and a unit that was not found as N03. The
    // camera number stays 1. Privacy puts its two commands into one envelope, with no wait between
    // them.
    struct Case {
        int type;
        int spec;
        int selected;
        int unitType;
        const char16_t* name;
        Lines sent;
    } cases[] = {
        {43, 2, 1, 41, u"Cam_PowerOn", {kWake, "/#RSS96N02*_ZV1CAMON_\r#/", kSleep}},
        {44, 2, 1, 37, u"Cam_PowerOn", {kWake, "/#RSS96N03*_ZV1CAMON_\r#/", kSleep}},
        {43, 1, 2, 42, u"Cam_Up_Arrow", {kWake, "/#RSS96N02*_ZV1CAMTU03_\r#/", kSleep}},
        {44, 1, 2, 0, u"Cam_ZoomIn", {kWake, "/#RSS96N03*_ZV1CAMZI3_\r#/", kSleep}},  // unit not found
        {43, 2, 1, 41, u"Cam_Privacy", {kWake, "/#RSS96N02*_ZV1CAMSP0_\r_ZV1CAMPV_\r#/", kSleep}},
        {43, 2, 0, 41, u"Cam_PowerOn", {}},  // no position chosen
        {43, 2, 5, 41, u"Cam_PowerOn", {}},  // past the outputs held
        {43, 2, 1, 41, u"CamSelect_2", {}},  // no camera-select keys here
    };
    for (const Case& c : cases) {
        CareFixture f(c.type, c.spec, 4, 4);
        CSDevice unit;
        unit.DeviceType = c.unitType;
        unit.MainIPAddress = c.spec == 2 ? u"10.2.0.1" : u"10.1.0.2";
        // Type 0 stands for a unit the frame does not know: it is left out of the list, but the
        // command still goes to its address.
        if (c.unitType)
            f.frame.ipUnits.push_back(&unit);
        f.F().SelectedOutput = c.selected;
        f.Press(c.name);
        EXPECT_EQ(f.Sent(), c.sent) << CString(c.name).ToUtf8() << " " << c.type << "/" << c.spec;
        // The packets were compared first because Events() clears them.
        if (!c.sent.empty()) {
            const std::string target = c.spec == 2 ? "10.2.0.1" : "10.1.0.2";
            EXPECT_EQ(f.Events().front(), "connect " + target + ":23");
        }
    }
}

TEST(CareCameraKeys, FlipAlsoGoesOutOfTheSwitcherAndTheLinkGoesBack)
{
    CareFixture f(43, 2, 4, 4);
    CSDevice owner;
    owner.Owner = &f.frame;
    owner.MainIPAddress = u"10.0.0.9";
    // Another device holds the frame's link before the press, so the relay must borrow the link
    // and then connect back to 10.0.0.9.
    f.frame.linkOwner = &owner;
    f.frame.tcpConnected = true;
    f.device.ConnectionWork = 1;
    f.F().SelectedOutput = 2;
    f.Press(u"Cam_PicFlipOff");
    const Lines events = f.Events();
    ASSERT_GE(events.size(), 3u);
    // The flip goes first over the switcher's own open link and then to the unit of output 2; the
    // relay would otherwise have replaced that link.
    EXPECT_EQ(events[0], "send _ZV1CAMDN_\r");
    EXPECT_EQ(events[1], "connect 10.2.0.2:23");
    EXPECT_EQ(events.back(), "connect 10.0.0.9:23");  // the previous owner has its link again

    // The popup keys close only each other, with no camera-control test.
    GuiFields fields = f.F();
    // Set by hand, to show that the Default and Presets keys close each other but leave this popup
    // open.
    fields.CamSelectPopupOpen = 1;
    f.Press(u"Default_Button");
    EXPECT_EQ(fields.DefaultPopupOpen, 1);
    f.Press(u"Presets_Button");
    EXPECT_EQ(fields.CameraPresetMode, 1);
    EXPECT_EQ(fields.DefaultPopupOpen, 0);
    EXPECT_EQ(fields.CamSelectPopupOpen, 1);
    // Two popup keys, two refreshes; the flip key asked for none.
    EXPECT_EQ(f.device.GuiPressRefreshes, 2);
}

TEST(CareRelay, WakeAndSleepTextsComeFromTheSettings)
{
    CareFixture f(43, 2, 4, 4);
    const CString ini = f.folder.File(u"ZVMS_Pro.ini");
    // The doubled backslash puts a backslash and an r into the file, and the reader turns the pair
    // into a carriage return. A file that does not exist gives the default text.
    ASSERT_TRUE(platform::WriteWholeFile(ini, "[Console]\nunit_wake_text=\\rWAKE\\r\nunit_sleep_text=ZZ\\r\n"));
    EXPECT_EQ(ReadUnitRelayWords(ini).WakeText, CString(u"\rWAKE\r"));
    EXPECT_EQ(ReadUnitRelayWords(ini).SleepText, CString(u"ZZ\r"));
    EXPECT_EQ(ReadUnitRelayWords(f.folder.File(u"none.ini")).WakeText, CString(u"\rSEQNFFFFFFFFFFFF\r"));
}

// ---- courtroom ----

TEST(CourtroomRouting, RouteKeysSendOneTextPerTv)
{
    // In each text SA sets the audio and SB the video of one TV. A TV never gets the sound of its
    // own position: where the source equals the output number, SA is 0, as for output 2 showing
    // source 2. With laptop 1 on, source 1 becomes 5 for the video, while its audio stays 1.
    struct Case {
        const char16_t* name;
        int kind;
        int laptop1;
        int storedAudio3;
        Lines texts;  // to outputs 1, 2, 3
    } cases[] = {
        {u"CT_Judge_Lawyer", 0, 0, 0,
         {"SPO0001SA0003\rSPO0001SB0003\r", "SPO0002SA0000\rSPO0002SB0002\r", "SPO0003SA0001\rSPO0003SB0001\r"}},
        {u"CT_Judge_Lawyer", 0, 1, 0,
         {"SPO0001SA0003\rSPO0001SB0003\r", "SPO0002SA0000\rSPO0002SB0002\r", "SPO0003SA0001\rSPO0003SB0005\r"}},
        // Video only: the stored audio stays; outputs 1 and 3 would hear themselves.
        {u"CT_Judge_All", 1, 0, 3,
         {"SPO0001SA0000\rSPO0001SB0003\r", "SPO0002SA0001\rSPO0002SB0003\r", "SPO0003SA0000\rSPO0003SB0003\r"}},
        // Source 4 never becomes a laptop.
        {u"CT_Operator_All", 0, 1, 0,
         {"SPO0001SA0004\rSPO0001SB0004\r", "SPO0002SA0004\rSPO0002SB0004\r", "SPO0003SA0004\rSPO0003SB0004\r"}},
        // Audio only: the stored video (1) stays.
        {u"CT_Judge_Operator", 2, 0, 0,
         {"SPO0001SA0000\rSPO0001SB0001\r", "SPO0002SA0000\rSPO0002SB0001\r", "SPO0003SA0004\rSPO0003SB0001\r"}},
    };
    for (const Case& c : cases) {
        CareFixture f(44, 2, 8, 4);
        for (int n = 1; n <= 3; ++n) {
            f.Out(n).Input = 1;
            f.Out(n).AudInput = 1;
        }
        // Comes after the loop, which has set it to 1. With 3 stored, output 3 would hear itself
        // in the video-only case, so its audio goes out as 0.
        f.Out(3).AudInput = c.storedAudio3;
        f.F().SwitchLayer = c.kind;
        f.F().CameraLaptop1 = c.laptop1;
        // A route must end the own-view mode, so it is switched on here and expected to be 0 after
        // the press.
        f.F().CameraLaptop4 = 1;
        f.Press(c.name);
        const std::string label = CString(c.name).ToUtf8() + " kind " + std::to_string(c.kind);
        EXPECT_EQ(f.Sent(), c.texts) << label;
        Lines expected;
        // Each TV has its own unit, so the expected list is a full connect, send, wait and close
        // for outputs 1, 2 and 3 in turn.
        for (int n = 1; n <= 3; ++n)
            for (const std::string& e : TextRelay("10.2.0." + std::to_string(n), c.texts[n - 1]))
                expected.push_back(e);
        expected.push_back("disconnect");  // the lease gives the link back (to nobody)
        EXPECT_EQ(f.Events(), expected) << label;
        EXPECT_EQ(f.F().CameraLaptop4, 0) << label;
        EXPECT_EQ(f.device.GuiPressRefreshes, 1) << label;
    }
}

TEST(CourtroomRouting, PositionLaptopAndOwnViewKeys)
{
    CareFixture f(43, 2, 8, 4);
    for (int n = 1; n <= 3; ++n) {
        f.Out(n).Input = n;
        f.Out(n).AudInput = 4;
    }
    GuiFields fields = f.F();
    fields.CameraLaptop2 = 1;
    f.Press(u"ButtonInput_2");
    EXPECT_EQ(fields.SelectedOutput, 2);
    // A position key shows that position on output 4. Laptop 2 is on, so the video source is 2 + 4
    // = 6, while the audio stays 2.
    EXPECT_EQ(f.Sent(), Lines{"SPO0004SA0002\rSPO0004SB0006\r"});
    EXPECT_EQ(f.Events().front(), "connect 10.2.0.4:23");

    f.Press(u"CameraLaptop4_Button");  // every TV shows its own position
    // The own view is one send with three commands. Going back takes three sends, one per TV,
    // built from the stored routes: output 2 gets audio 4 and, through laptop 2, video 6.
    EXPECT_EQ(f.Sent(), Lines{"SPO0001SI0001\rSPO0002SI0002\rSPO0003SI0003\r"});
    EXPECT_EQ(fields.ControlDataChanged, 1);
    // Drops the packets too, so that the next Sent() shows the following press alone.
    f.Events();
    f.Press(u"CameraLaptop4_Button");  // the stored routes again
    EXPECT_EQ(f.Sent().size(), 3u);
    EXPECT_EQ(f.Sent()[1], "SPO0002SA0004\rSPO0002SB0006\r");
    f.Events();

    f.Out(2).Input = 0;  // laptop keys wait for all three TVs to show a source
    f.Press(u"CameraLaptop2_Button");
    EXPECT_TRUE(f.Events().empty());
    // The refused key leaves the laptop switched on as it was.
    EXPECT_EQ(fields.CameraLaptop2, 1);

    f.Press(u"AllMute_Button");
    EXPECT_EQ(f.device.AllMuteState, 1);
    f.Press(u"VideoSw_Button");
    EXPECT_EQ(fields.SwitchLayer, 1);
    // Neither of the last two keys sends or logs anything; they change the device's state for
    // later presses.
    EXPECT_TRUE(f.Events().empty());
}

TEST(CourtroomRouting, WithoutFrameOrTvRowsNothingIsStoredOrSent)
{
    CareFixture f(43, 2, 8, 2);
    f.Press(u"CT_Judge_All");
    // The chosen route is remembered even when it can't be sent. With two outputs the key stops
    // there and leaves one log entry.
    EXPECT_EQ(f.F().CourtroomRoute, 3);
    EXPECT_TRUE(f.Sent().empty());
    const Lines events = f.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("fewer than three outputs"), std::string::npos);

    CareFixture g(43, 2, 8, 4);
    g.device.Owner = nullptr;
    g.Press(u"CT_Judge_All");
    EXPECT_EQ(g.F().CourtroomRoute, 3);
    // 102 is the value from the filled table. Without a frame the route leaves the rows as they
    // were.
    EXPECT_EQ(g.Out(1).Input, 102);  // not stored
    EXPECT_TRUE(g.Events().empty());
}

TEST(CourtroomLevels, LevelAndMuteKeys)
{
    // SPE texts set a microphone and SPD texts a TV. The Operator's microphone is reached through
    // the unit of output 3, as the Judge's is. A level already at 99 or 0 sends nothing. The
    // Defendant's TV mute key sends AE while the microphone row's Mute is 0 and AD when it is 1,
    // unless the TV carries position 2 itself.
    struct Case {
        const char16_t* name;
        int micLevel, micMute, tvLevel, tvAudio;
        std::string text;  // empty: nothing sent
        std::string unit;
        int tvMuteAfter;
    } cases[] = {
        {u"Plaintiff_MicPlus_Button", 98, 0, 0, 1, "SPE0001AV99\r", "10.2.0.1", 0},
        {u"Plaintiff_MicPlus_Button", 99, 0, 0, 1, "", "", 0},
        {u"Operator_MicMinus_Button", 10, 0, 0, 1, "SPE0004AV09\r", "10.2.0.3", 0},
        {u"Judge_MicMinus_Button", 0, 0, 0, 1, "", "", 0},
        {u"Judge_MicMute_Button", 5, 0, 0, 1, "SPE0003AE\r", "10.2.0.3", 0},
        {u"Defendant_TVPlus_Button", 0, 0, 41, 1, "SPD0002AV42\r", "10.2.0.2", 0},
        {u"Defendant_TVMute_Button", 0, 0, 0, 1, "SPD0002AE\r", "10.2.0.2", 1},
        {u"Defendant_TVMute_Button", 0, 1, 0, 1, "SPD0002AD\r", "10.2.0.2", 0},
        // The TV carries the position's own microphone: it is muted, and stored so.
        {u"Defendant_TVMute_Button", 0, 1, 0, 2, "SPD0002AE\r", "10.2.0.2", 1},
        {u"Operator_TVMute_Button", 0, 0, 0, 1, "", "", 0},  // no such key
    };
    for (const Case& c : cases) {
        CareFixture f(43, 2, 8, 4);
        const std::string label = CString(c.name).ToUtf8();
        // The first letter of the key gives the position: P is 1, D is 2, J is 3 and the rest, the
        // Operator, is 4.
        const int p = label[0] == 'P' ? 1 : label[0] == 'D' ? 2 : label[0] == 'J' ? 3 : 4;
        f.In(p).Volume = c.micLevel;
        f.In(p).Mute = c.micMute;
        // Positions 1 to 3 have a TV; output 4 belongs to no position, so its row is left alone.
        if (p <= 3) {
            f.Out(p).Volume = c.tvLevel;
            f.Out(p).AudInput = c.tvAudio;
        }
        f.Press(c.name);
        if (c.text.empty()) {
            EXPECT_TRUE(f.Events().empty()) << label;
            continue;
        }
        EXPECT_EQ(f.Sent(), Lines{c.text}) << label;
        // Sent() came first, since this call empties the packets as well.
        EXPECT_EQ(f.Events().front(), "connect " + c.unit + ":23") << label;
        if (p <= 3) {
            EXPECT_EQ(f.Out(p).Mute, c.tvMuteAfter) << label;
        }
        EXPECT_EQ(f.device.GuiPressRefreshes, 1) << label;
    }
}

TEST(CourtroomLevels, AlarmRows)
{
    CareFixture f(44, 2, 8, 4);
    f.In(2).MmsMode = 1;
    f.In(2).Trigger = 1;
    f.Press(u"AlarmButton_2");
    EXPECT_EQ(f.In(2).MmsMode, 0);
    EXPECT_EQ(f.In(2).Trigger, 0);  // the refresh after the press shows it cleared
    // Two elements are written: the alarm mark is hidden and the pressed button comes up again.
    EXPECT_EQ(f.project.Take(), (Lines{"Switcher_Page|AlarmInput_2|visible|0", "Switcher_Page|AlarmButton_2|value|up"}));
    EXPECT_EQ(f.Sent(), Lines{"SPCMMSRST\r"});
    EXPECT_EQ(f.Events().front(), "connect 10.1.0.2:23");

    // While the live feeds run the reset waits for the next capture.
    f.device.MonitoringEnabled = 1;
    f.frame.liveFeeds = 1;
    f.In(3).MmsMode = 1;
    f.Press(u"AlarmButton_3");
    EXPECT_EQ(f.In(3).MmsResetRequest, 1);
    EXPECT_EQ(f.In(3).MmsMode, 1);
    EXPECT_TRUE(f.Events().empty());
    f.Press(u"AlarmButton_4");  // rows 1..3 only
    EXPECT_TRUE(f.project.Take().empty());
}

TEST(CourtroomRouting, LiveFeedsKey)
{
    CareFixture f(43, 2, 4, 4);
    f.Press(u"LiveFeeds_Button");
    // Order matters in both directions: the controller is synchronised before the feeds are marked
    // as on, and the captures stop before they are marked as off.
    EXPECT_EQ(f.Events(), (Lines{"sync", "live-feeds 1"}));
    EXPECT_EQ(f.device.LiveFeedsFlag, 1);
    f.Press(u"LiveFeeds_Button");
    EXPECT_EQ(f.Events(), (Lines{"stop-captures", "live-feeds 0"}));
    EXPECT_EQ(f.device.LiveFeedsFlag, 0);
}

// ---- monitoring ----

TEST(MonitoringKeys, RowKeysTilesAndTheControlRecord)
{
    CareFixture f(43, 1, 8, 8);
    CSDevice mv[6];
    for (CSDevice& m : mv) {
        m.MainIPAddress = u"10.3.0.1";
        f.frame.multiviewers.push_back(&m);
    }
    // Gives the six multiviewers different addresses in place of the common one, so the connect
    // event tells which of them was meant.
    for (int k = 0; k < 6; ++k)
        mv[k].MainIPAddress = CString::Formatted(u"10.3.0.%d", k + 1);

    f.Press(u"ButtonInputC_4");
    // The row key stores the row as the selection, but the route itself goes to output 1, through
    // that output's unit.
    EXPECT_EQ(f.F().SelectedOutput, 4);
    EXPECT_EQ(f.Out(1).Input, 4);
    EXPECT_EQ(f.Sent(), Lines{"SPO01SI04\r"});
    EXPECT_EQ(f.Events().front(), "connect 10.2.0.1:23");
    std::string record;
    ASSERT_TRUE(platform::ReadWholeFile(f.folder.File(u"Control.data"), record));
    // Checked before single bytes are read. The tests in this group look at four places of the
    // 32-byte record: 12 for the microphone, 16 for the display status, 20 for a reset request and
    // 24 for the selected row.
    ASSERT_EQ(record.size(), 32u);
    EXPECT_EQ(record[16], 1);  // display status
    EXPECT_EQ(record[24], 4);  // the selected row

    f.Press(u"Muti_Display7");  // i = 6: multiviewer 2 input 3, multiviewer 6 input 2
    EXPECT_EQ(f.Sent(), (Lines{"\r\nSPO02SI03\r\nSPO02SA03\r\n", "\r\nSPO02SI02\r\nSPO02SA02\r\n"}));
    const Lines events = f.Events();
    EXPECT_EQ(events[0], "connect 10.3.0.2:23");
    // The display mode is stored in the multiviewers that were addressed, not in the switcher.
    EXPECT_EQ(GuiFields(mv[1]).ModeDisplay2, 11);
    EXPECT_EQ(GuiFields(mv[5]).ModeDisplay2, 11);

    f.Press(u"Muti_DisplayA3");
    EXPECT_EQ(f.Sent(), Lines{"\r\nSPO02SI03\r\nSPO02SA03\r\n"});
    // Without this the tile's packet would still be there when the microphone key is checked for
    // sending nothing.
    f.Events();

    f.Press(u"Microphone_Button");
    EXPECT_EQ(f.device.MicrophoneState, 1);
    ASSERT_TRUE(platform::ReadWholeFile(f.folder.File(u"Control.data"), record));
    EXPECT_EQ(record[12], 1);
    EXPECT_TRUE(f.Sent().empty());
}

TEST(MonitoringKeys, VolumeKeysGoToTheSwitcherWhenOnline)
{
    CareFixture f(44, 1, 4, 4);
    // The keys send when the link is up and ConnectionWork is 1; clearing the second alone is
    // enough to take the switcher offline further down.
    f.frame.tcpConnected = true;
    f.device.ConnectionWork = 1;
    f.F().SelectedOutput = 2;
    f.Out(2).Volume = 98;
    f.Press(u"VolumePlus_Button");
    f.Press(u"VolumePlus_Button");
    f.Press(u"VolumeMute_Button");
    // Three presses, two sends: the first raises 98 to 99, the second is at the limit and stays
    // silent, the third mutes.
    EXPECT_EQ(f.Events(), (Lines{"send SPD0002AV99\r\n", "send SPD0002AE\r\n"}));
    f.device.ConnectionWork = 0;
    f.Press(u"VolumeMinus_Button");
    const Lines offline = f.Events();
    ASSERT_EQ(offline.size(), 1u);
    EXPECT_NE(offline[0].find("not sent (switcher offline): SPD0002AV98"), std::string::npos) << offline[0];
    // The level is stored although nothing was sent: from 99 the key went down to 98, and the log
    // names the text that was held back.
    EXPECT_EQ(f.Out(2).Volume, 98);
    f.F().SelectedOutput = 5;  // past the outputs
    f.Press(u"VolumeMute_Button");
    EXPECT_TRUE(f.Events().empty());
}

TEST(MonitoringKeys, AlarmKeyByTypeAndLayout)
{
    // Four inputs use the elements named Alarm_DisplayA, eight those without the A. While the
    // feeds run, type 43 puts the reset off and just lifts the button, whereas type 44 sends it at
    // once.
    struct Case {
        int type;
        int inputs;
        int liveFeeds;
        Lines writes;
        bool sent;
    } cases[] = {
        {43, 4, 0,
         {"Switcher_Page|Alarm_DisplayA3|visible|0", "Switcher_Page|AlarmInputB_3|visible|0",
          "Switcher_Page|AlarmInputC_3|visible|0", "Switcher_Page|AlarmInputD_3|visible|0",
          "Switcher_Page|AlarmInputE_3|visible|0", "|Alarm_Button|value|up"},
         true},
        {44, 8, 1,
         {"Switcher_Page|Alarm_Display3|visible|0", "Switcher_Page|AlarmInputB_3|visible|0",
          "Switcher_Page|AlarmInputC_3|visible|0", "Switcher_Page|AlarmInputD_3|visible|0",
          "Switcher_Page|AlarmInputE_3|visible|0", "|Alarm_Button|value|up"},
         true},
        {43, 8, 1, {"|Alarm_Button|value|up"}, false},  // deferred while the feeds run
    };
    for (const Case& c : cases) {
        CareFixture f(c.type, 1, c.inputs, 4);
        f.device.MonitoringEnabled = 1;
        f.frame.liveFeeds = c.liveFeeds;
        f.F().SelectedOutput = 3;
        f.In(3).MmsMode = 1;
        f.In(3).Trigger = 1;
        f.Press(u"Alarm_Button");
        EXPECT_EQ(f.project.Take(), c.writes) << c.type;
        EXPECT_EQ(f.Sent(), c.sent ? Lines{"SPCMMSRST\r"} : Lines{}) << c.type;
        EXPECT_EQ(f.In(3).MmsMode, c.sent ? 0 : 1);
        EXPECT_EQ(f.In(3).Trigger, c.sent ? 0 : 1);
        // The request and the cleared alarm exclude each other: a reset that was sent leaves no
        // request, and a postponed one leaves mode and trigger at 1.
        EXPECT_EQ(f.In(3).MmsResetRequest, c.sent ? 0 : 1);
        // Type 44 refreshes after this key, type 43 does not, whether or not the reset went out.
        EXPECT_EQ(f.device.GuiPressRefreshes, c.type == 44 ? 1 : 0);
    }
}

TEST(MonitoringKeys, ResetRequestConfirmationOf44)
{
    CareFixture f(44, 1, 4, 4);
    f.F().SelectedOutput = 2;
    f.Press(u"PatientInfo_Button");
    EXPECT_EQ(f.project.Take(), Lines{"Switcher_Page|MakeSure_Group|visible|1"});
    f.Press(u"MakeSure_Yes");
    f.Press(u"MakeSure_Yes");  // pending: only the confirmation closes
    // Indexed by the row number itself, not by the row minus one.
    EXPECT_EQ(f.F().ResetRequested[2], 1);
    int logs = 0;
    for (const std::string& e : f.Events())
        logs += e.find("Send Reset Command of Output 2") != std::string::npos;
    // Two confirmations, one command: the pending request keeps the second press from logging
    // another.
    EXPECT_EQ(logs, 1);
    std::string record;
    ASSERT_TRUE(platform::ReadWholeFile(f.folder.File(u"Control.data"), record));
    EXPECT_EQ(record[20], 1);
    f.Press(u"Muti_DisplayA1");  // a tile clears the old and the new row's request
    EXPECT_EQ(f.F().ResetRequested[2], 0);
    // The row is past the table, so the press must not touch a request; it still closes the
    // confirmation.
    f.F().SelectedOutput = 300;  // no row 300 in the table of requests
    f.Press(u"MakeSure_Yes");
    EXPECT_EQ(f.project.Take().back(), "Switcher_Page|MakeSure_Group|visible|0");
}

// ---- TV template: source remote and display keys ----

TEST(TvTemplateKeys, SourceRemoteKeys)
{
    CareFixture f(43, 4, 4, 4);
    f.In(2).CtrlDisp = 1;  // DirecTV: its page-up code is carried
    f.F().SelectedInput = 2;
    f.Press(u"Source_PageUp");
    const Lines sent = f.Sent();
    // Three sends because of the wake and sleep texts around the code; the code itself is the
    // middle one.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].rfind("/#IRN01*[38028]5966-1172", 0), 0u) << sent[1];
    EXPECT_EQ(sent[1].substr(sent[1].size() - 3), " #/");
    EXPECT_EQ(f.Events().front(), "connect 10.1.0.2:23");

    // Two ways of sending nothing: a key this kind of source does not have is silent, while a key
    // it has but whose code is missing leaves one log entry.
    f.In(2).CtrlDisp = 7;  // AppleTV: no digit keys; its menu code is not carried
    f.Press(u"Source_Num5");
    EXPECT_TRUE(f.Events().empty());
    f.Press(u"Source_Menu");
    const Lines missing = f.Events();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].rfind("log ", 0), 0u);

    f.Press(u"Source_Swap");
    EXPECT_EQ(f.device.SourceSwap, 1);
    // With no input selected the key does nothing, so the swap stays on instead of toggling back.
    f.F().SelectedInput = 0;
    f.Press(u"Source_Swap");
    EXPECT_EQ(f.device.SourceSwap, 1);
    f.F().SelectedInput = 9;  // past the inputs held
    f.Press(u"Source_PageUp");
    EXPECT_TRUE(f.Sent().empty());
}

TEST(TvTemplateKeys, AllDisplaysByKind)
{
    CareFixture f(44, 4, 4, 5);
    const int kinds[5] = {1, 6, 14, 20, 5};
    // The kind decides the way out: output 1 takes an infrared code, output 3 a serial text and
    // output 4 a plain command. The first two need three sends each, the last one, so 3 + 3 + 1 =
    // 7.
    for (int n = 1; n <= 5; ++n)
        f.Out(n).CtrlDisp = kinds[n - 1];
    // The projector has a usable address, so a missing connect shows that the key for all displays
    // passes it over, not that it had nowhere to go.
    f.Out(2).DispIP = u"10.9.0.1";
    f.F().SelectedOutput = 0;
    f.Press(u"Display_PowerOn");
    const Lines sent = f.Sent();
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[1].rfind("/#IRN01*[38028]9019-4522", 0), 0u);
    // The length is given because the command holds zero bytes, at which a plain string would end:
    // 11 characters in front, 7 bytes and 2 characters behind make 20.
    EXPECT_EQ(sent[4], std::string("/#RSS96N02*\x08\x22\x00\x00\x00\x02\xD4#/", 20));
    EXPECT_EQ(sent[6], "SPO 0004 TV ON\r\n");
    const Lines events = f.Events();
    int connects = 0;
    for (const std::string& e : events)
        connects += e.rfind("connect", 0) == 0;
    EXPECT_EQ(connects, 3);  // no projector, no Epson in this mode
}

TEST(TvTemplateKeys, OneDisplay)
{
    // The counts tell the route: 3 for a command between the wake and sleep texts, 1 for a plain
    // command. Zero sends with a log entry means a known key without a code; zero without one
    // means the kind has no such key.
    struct Case {
        int kind;
        const char16_t* name;
        size_t sends;  // 0: nothing; logged says whether the log tells a missing code
        bool logged;
    } cases[] = {
        {5, u"Display_VolumePlus", 0, false},
        {5, u"Display_PowerOff", 0, true},   // the Epson code is not carried
        {10, u"Display_PowerOn", 0, true},   // both halves or nothing
        {13, u"Display_VolumeMute", 0, false},
        {13, u"Display_PowerOn", 3, false},
        {3, u"Display_PowerOn", 3, false},
        {20, u"Display_VolumeMute", 1, false},
    };
    for (const Case& c : cases) {
        CareFixture f(43, 4, 4, 4);
        f.Out(3).CtrlDisp = c.kind;
        f.F().SelectedOutput = 3;
        f.Press(c.name);
        const std::string label = std::to_string(c.kind) + " " + CString(c.name).ToUtf8();
        EXPECT_EQ(f.Sent().size(), c.sends) << label;
        if (c.kind == 13 && c.sends) {
            EXPECT_EQ(f.Sent()[1], "/#RSS96N02*ka 1 1\r#/") << label;
        }
        if (c.kind == 20) {
            EXPECT_EQ(f.Sent()[0], "SPO 0003 AM T\r\n") << label;
        }
        // Read after the packets, because Events() drops them.
        bool logged = false;
        for (const std::string& e : f.Events())
            logged |= e.rfind("log ", 0) == 0;
        EXPECT_EQ(logged, c.logged) << label;
    }
}

TEST(TvTemplateKeys, ProjectorByPjLink)
{
    // The greeting decides whether the command goes out: a password request or an unknown greeting
    // stops it, an open greeting or plain silence does not. The answer then decides what the log
    // says. A key the projector does not have opens no connection at all.
    struct Case {
        std::string greeting;
        std::string answer;
        const char16_t* name;
        bool sent;
        std::string logPart;
    } cases[] = {
        {"PJLINK 0\r", "%1POWR=OK\r", u"Display_PowerOff", true, "\"%1POWR 0\" done"},
        {"PJLINK 0\r", "%1POWR=ERR3\r", u"Display_PowerOn", true, "failed: \"%1POWR=ERR3\""},
        {"PJLINK 1 498e4a67\r", "", u"Display_PowerOn", false, "asks for a password"},
        {"PJLINK ERRA\r", "", u"Display_PowerOn", false, "is no PJLink greeting"},
        {"", "", u"Display_PowerOn", true, "no answer"},  // silence: sent after the greeting wait
        {"PJLINK 0\r", "%1POWR=OK\r", u"Display_VolumeMute", false, ""},
    };
    for (const Case& c : cases) {
        CareFixture f(43, 4, 4, 4);
        f.Out(3).CtrlDisp = 6;
        // The zeros in front are removed before the connect, so the event below reads 10.9.0.3.
        f.Out(3).DispIP = u"010.009.000.003";
        f.frame.greeting = c.greeting;
        f.frame.answer = c.answer;
        f.F().SelectedOutput = 3;
        f.Press(c.name);
        const std::string label = c.greeting + "/" + c.answer;
        EXPECT_EQ(f.Sent().size(), c.sent ? 1u : 0u) << label;
        const Lines events = f.Events();
        if (c.logPart.empty()) {
            EXPECT_TRUE(events.empty()) << label;
            continue;
        }
        EXPECT_EQ(events.front(), "connect 10.9.0.3:4352") << label;
        bool found = false;
        int waits = 0;
        for (const std::string& e : events) {
            found |= e.find(c.logPart) != std::string::npos;
            waits += e.rfind("wait", 0) == 0;
        }
        EXPECT_TRUE(found) << label;
        // A greeting ends the wait at once; silence runs the 100 polls.
        EXPECT_EQ(waits > 100, c.greeting.empty()) << label;
    }
    CareFixture f(43, 4, 4, 4);
    f.Out(1).CtrlDisp = 6;
    // An address of zeros means that no projector is set, so there is not even a connect attempt.
    f.Out(1).DispIP = u"000.000.000.000";
    f.F().SelectedOutput = 1;
    f.Press(u"Display_PowerOn");
    EXPECT_TRUE(f.Events().empty());
}

TEST(PjLinkLines, GreetingAndAnswerForms)
{
    // The greeting must match as a whole: "PJLINK 1 " without the random part and "PJLINK 00" are
    // not accepted on the strength of their beginning.
    EXPECT_EQ(ParsePjLinkGreeting("PJLINK 0"), PjLinkGreeting::Open);
    EXPECT_EQ(ParsePjLinkGreeting("PJLINK 1 0123abcd"), PjLinkGreeting::Password);
    EXPECT_EQ(ParsePjLinkGreeting("PJLINK 1 "), PjLinkGreeting::Unknown);
    EXPECT_EQ(ParsePjLinkGreeting("PJLINK ERRA"), PjLinkGreeting::Error);
    EXPECT_EQ(ParsePjLinkGreeting("PJLINK 00"), PjLinkGreeting::Unknown);
    // An answer counts when it names the command that was sent, so INPT says nothing about POWR,
    // and OK must be the entire result, so OKAY is unknown. A refused password comes back as an
    // ERRA line and is an error.
    EXPECT_EQ(ParsePjLinkAnswer("%1POWR=OK", "%1POWR 1\r"), PjLinkAnswer::Ok);
    EXPECT_EQ(ParsePjLinkAnswer("%1POWR=ERR2", "%1POWR 1\r"), PjLinkAnswer::Error);
    EXPECT_EQ(ParsePjLinkAnswer("PJLINK ERRA", "%1POWR 1\r"), PjLinkAnswer::Error);
    EXPECT_EQ(ParsePjLinkAnswer("%1INPT=OK", "%1POWR 1\r"), PjLinkAnswer::Unknown);
    EXPECT_EQ(ParsePjLinkAnswer("%1POWR=OKAY", "%1POWR 1\r"), PjLinkAnswer::Unknown);
}

// ---- the template contract: the elements the care keys write ----

namespace {

// Gives six rows, three per type: monitoring at 4x4 and 8x8, the courthouse at 4x4.
std::vector<GuiContractRow> CareRows()
{
    std::vector<GuiContractRow> rows;
    for (int type : {43, 44}) {
        for (int spec : {1, 2}) {
            for (int count : {4, 8}) {
                if (spec == 2 && count == 8)
                    continue;
                rows.push_back({"type " + std::to_string(type) + (spec == 1 ? " monitoring " : " courthouse ") +
                                    std::to_string(count) + "x" + std::to_string(count),
                                [type, spec, count](CSDevice& d) {
                                    // Type, spec and count are captured by value, because the row
                                    // is used after the loops have ended.
                                    d.DeviceType = type;
                                    d.SpecControl = spec;
                                    FillSwitcherTables(d, count, count);
                                }});
            }
        }
    }
    return rows;
}

void PressCareKeys(CSDevice& d, CDeviceProject& project)
{
    ScriptedDeviceUi ui;
    zvtest::TempFolder folder;
    // The monitoring keys write Control.data, which has to land in a folder of the test's own.
    ScopedFolders folders(folder.Path());
    // The state refresh after a press is its own section's business.
    CDeviceProject* own = GuiProjectOf(d);
    // Detached for the presses and put back at the end, since the caller owns the project and goes
    // on using the device.
    d.Project = nullptr;
    const char16_t* courtroom[] = {u"AlarmButton_1", u"ButtonInput_2", u"CT_Judge_All", u"Plaintiff_MicPlus_Button"};
    // PatientInfo_Button stands before MakeSure_Yes because it opens the confirmation that the
    // other key answers and closes.
    const char16_t* monitoring[] = {u"ButtonInputB_2", u"Muti_DisplayA1", u"Alarm_Button", u"PatientInfo_Button",
                                    u"MakeSure_Yes"};
    if (d.SpecControl == 2)
        for (const char16_t* name : courtroom)
            CControllerGuiInput(d).OnGuiPress(name, &project);
    else
        for (const char16_t* name : monitoring)
            CControllerGuiInput(d).OnGuiPress(name, &project);
    d.Project = own;
}

// A global object, so the section is registered while the program starts, before the first test
// runs.
GuiContractRegistration careSection{{"dispatch_care", CareRows, PressCareKeys}};

}  // namespace

TEST(CourtroomRouting, AnUnreachableTvIsLoggedAndTheOthersStillGetTheirRoute)
{
    CareFixture f(43, 2, 8, 4);
    f.Out(2).IP = u"0.0.0.0";
    f.Press(u"CT_Lawyer_All");
    // Output 2 has no usable address, so its text is missing from the middle and output 3 still
    // follows. Output 1 shows source 1, its own position, and therefore gets audio 0.
    EXPECT_EQ(f.Sent(), (Lines{"SPO0001SA0000\rSPO0001SB0001\r", "SPO0003SA0001\rSPO0003SB0001\r"}));
    int refused = 0;
    for (const std::string& e : f.Events())
        refused += e.find("Unit link refused") != std::string::npos;
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(f.Out(2).Input, 1);  // the route is stored all the same
}
