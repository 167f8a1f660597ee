// The switch area of the 4K switcher systems (43, 44): tabs and routing
// kinds, routing and bulk routing keys, the video-wall, presets and settings
// pages, and the section ending that updates the decoder unit records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/palettecolors.h"
#include "device/guifields.h"
#include "gui/generated/controllerguiinput.h"
#include "device/switcherrecords.h"
#include "platform/uiwait.h"
#include "tests/support/guicontract.h"
#include "tests/support/guirefreshsupport.h"

using Lines = std::vector<std::string>;

namespace {

// Writes frame callbacks into the same events list that holds the "send ..." entries, so a test
// can compare the order of cursors, captures, pauses and commands in one list.
class AreaFrame : public RefreshFrame {
public:
    // False lets "all outputs" go out as one command such as SPOASI0012; true makes the same key
    // send one short command per output.
    bool IsDirectSwitchMode() const override { return direct; }
    void BeginWaitCursor() override { events.push_back("wait-cursor"); }
    void EndWaitCursor() override { events.push_back("arrow-cursor"); }
    void StopPreviewCaptures() override { events.push_back("stop-captures"); }
    void SyncSelectedController() override { events.push_back("start-captures"); }
    bool direct = false;
};

// The pauses of the bulk loops go through the UI wait: each is logged with
// its text among the frame's events.
class LoggingWaiter : public platform::UiWaiter {
public:
    // Keeps a reference to the caller's list, not a copy, so that list has to outlive the waiter.
    explicit LoggingWaiter(std::vector<std::string>& log) : m_log(log) {}
    platform::WaitResult Wait(const platform::WaitRequest& r) override
    {
        // The percentage is an optional callable, so it is tested before the call. A full entry
        // reads "pause 800 Switching outputs: 4 of 10 40%".
        m_log.push_back("pause " + std::to_string(r.ms) + " " + r.text.ToUtf8() +
                        (r.percent ? " " + std::to_string(r.percent()) + "%" : std::string()));
        // Reports the time as elapsed at once, so the bulk loops run to their end without the test
        // really waiting.
        return platform::WaitResult::Elapsed;
    }

private:
    std::vector<std::string>& m_log;
};

// Inputs n: id and system ID 10 + n, at 10.0.1.n; outputs n: system ID n, at
// 10.0.2.n, fed by nothing. The switcher is online over the frame's link.
// The press reports from `project`; the device's own GUI project (where the
// state refresh writes) is `own`.
struct Area {
    // The member order matters: frame must exist before waiter binds to frame.events, device
    // before f, and waiter before useWaiter. Destruction runs in reverse, so useWaiter goes before
    // the waiter and the list it relies on.
    AreaFrame frame;
    RecordingGuiProject project;
    RecordingGuiProject own;
    CSDevice device;
    // Reads and sets the GUI state held with the device. Every Press builds a new
    // CControllerGuiInput, so picks and modes survive between presses only through this state.
    GuiFields f{device};
    LoggingWaiter waiter{frame.events};
    platform::ScopedUiWaiter useWaiter{waiter};

    // Inputs get ids that differ from their positions, so a mix-up shows at once: input 3 appears
    // as 3 in the GUI writes and wall windows but as 13 in routes and commands. Outputs have equal
    // position and system ID.
    Area(int type, int inputs, int outputs)
    {
        device.DeviceType = type;
        device.Owner = &frame;
        device.Project = &own;
        device.MainIPAddress = u"10.0.0.2";
        // The switcher counts as online only with this set; the offline test clears it and then
        // expects no sends at all.
        device.ConnectionWork = 1;
        frame.tcpConnected = true;
        for (int n = 1; n <= inputs; ++n) {
            device.Inputs.push_back(std::make_unique<IODeviceInfo>());
            IODeviceInfo& in = *device.Inputs.back();
            in.Name = CString::Formatted(u"Cam%d", n);
            in.IP = CString::Formatted(u"10.0.1.%d", n);
            in.Input = in.SysID = 10 + n;
        }
        for (int n = 1; n <= outputs; ++n) {
            device.Outputs.push_back(std::make_unique<IODeviceInfo>());
            IODeviceInfo& out = *device.Outputs.back();
            out.Name = CString::Formatted(u"Screen%d", n);
            out.IP = CString::Formatted(u"10.0.2.%d", n);
            out.SysID = n;
        }
        // The counts are kept apart from the rows, so a test can announce more outputs than there
        // are rows and check that the missing row is refused.
        device.NumInputs = inputs;
        device.NumOutputs = outputs;
    }
    // This body runs before the members are destroyed, so the device's destructor no longer finds
    // the address of own, which is a member here and not the device's to manage.
    ~Area() { device.Project = nullptr; }

    // Takes the 1-based number used in the key names. Nothing checks the range: 0 would turn into
    // a huge index, so n must lie between 1 and the rows held.
    IODeviceInfo& Out(int n) { return *device.Outputs[static_cast<size_t>(n - 1)]; }
    IODeviceInfo& In(int n) { return *device.Inputs[static_cast<size_t>(n - 1)]; }
    // The wall covers the outputs from first to first + columns * rows - 1, so (5, 2, 2) means
    // outputs 5 to 8. Each wall has its own heap object, so the returned reference stays valid
    // when more walls are added.
    VideoWallInfo& AddWall(int first, int columns, int rows, const char16_t* name = u"Wall")
    {
        device.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
        VideoWallInfo& w = *device.VideoWalls.back();
        w.Name = name;
        w.MainFirst = first;
        w.MainHor = columns;
        w.MainVer = rows;
        return w;
    }
    void Press(const char16_t* name) { CControllerGuiInput(device).OnGuiPress(name, &project); }
    void Press(const CString& name) { CControllerGuiInput(device).OnGuiPress(name, &project); }

    // The commands, pauses and cursors in order (terminators left out).
    Lines Trace()
    {
        // Copies the matching events, then clears the whole list, so each call shows only what
        // happened since the previous one, and events that match no filter are dropped as well.
        Lines out;
        for (std::string e : frame.events) {
            if (e.rfind("send ", 0) != 0 && e.rfind("pause ", 0) != 0 && e.find("cursor") == std::string::npos &&
                e.find("captures") == std::string::npos)
                continue;
            if (e.size() >= 2 && e.compare(e.size() - 2, 2, "\r\n") == 0)
                e.resize(e.size() - 2);
            out.push_back(e);
        }
        frame.events.clear();
        return out;
    }
    // Built on Trace, so it also uses up the pauses, cursors and captures. For one press call
    // either this or Trace, since the second call would find nothing.
    Lines Sends()
    {
        Lines out;
        for (const std::string& e : Trace())
            if (e.rfind("send ", 0) == 0)
                out.push_back(e.substr(5));
        return out;
    }
    // The writes whose element starts with one of the prefixes; all are taken.
    Lines Writes(std::initializer_list<const char*> prefixes) { return Filter(project, prefixes); }
    Lines OwnWrites(std::initializer_list<const char*> prefixes) { return Filter(own, prefixes); }
    // Take empties the recorder, so writes that match no prefix are lost; ask for all the elements
    // of interest in one call.
    static Lines Filter(RecordingGuiProject& from, std::initializer_list<const char*> prefixes)
    {
        Lines out;
        for (const std::string& w : from.Take()) {
            // Cuts off the page name before the first bar: "Switcher_Page|SwitchOutput_5|value|3"
            // is compared as "SwitchOutput_5|value|3". Elements outside a page start with the bar
            // and lose only that.
            const std::string element = w.substr(w.find('|') + 1);
            for (const char* p : prefixes)
                if (element.rfind(p, 0) == 0) {
                    out.push_back(w);
                    // One match is enough; without the break a write that fits two prefixes would
                    // be listed twice.
                    break;
                }
        }
        return out;
    }
    // Takes a pointer to member, so the same helper lists any int field of the outputs in order:
    // the three routes, but also Mute and Enable.
    std::vector<int> Routes(int IODeviceInfo::*field)
    {
        std::vector<int> out;
        for (const auto& o : device.Outputs)
            out.push_back((*o).*field);
        return out;
    }
};

std::string Name(const char16_t* name) { return CString(name).ToUtf8(); }

}  // namespace

// ---- tabs, routing kinds, live feeds ----

TEST(GuiSwitchArea, TabsWriteEveryTabAndTheRoutingKindsSetTheLayer)
{
    // Type 44 has four routing tabs, and SwitchMode holds the choice: 0 for Switcher_Button, 1 for
    // V_, 2 for A_ and 3 for U_. A tab press rewrites every tab, one down and the rest up.
    Area a(44, 2, 2);
    a.Press(u"A_Switcher_Button");
    EXPECT_EQ(a.f.SwitchMode, 2);
    EXPECT_EQ(a.Writes({"Switcher_Button", "V_Switcher", "A_Switcher", "U_Switcher", "VideoWall_Button",
                        "Settings_Button", "Presets_Button"}),
              (Lines{"|Switcher_Button|value|up", "|V_Switcher_Button|value|up", "|A_Switcher_Button|value|down",
                     "|U_Switcher_Button|value|up", "|VideoWall_Button|value|up", "|Settings_Button|value|up",
                     "|Presets_Button|value|up"}));
    const std::pair<const char16_t*, int> tabs[] = {{u"V_Switcher_Button", 1}, {u"U_Switcher_Button", 3},
                                                    {u"Switcher_Button", 0}};
    for (auto [key, mode] : tabs) {
        // 9 is none of the modes, so the check proves that the press wrote the mode, also for
        // Switcher_Button, whose result is 0.
        a.f.SwitchMode = 9;
        a.Press(key);
        EXPECT_EQ(a.f.SwitchMode, mode) << Name(key);
    }
    a.f.SwitchMode = 2;
    a.f.SelectedPreset = 1;
    a.Press(u"CancelPreset_Button");
    EXPECT_EQ(a.f.SwitchMode, 0);
    EXPECT_EQ(a.f.SelectedPreset, 0);

    // Type 43 knows one routing tab and keeps its layer; nothing is redrawn.
    Area b(43, 2, 2);
    // Starts from a mode that type 43 has no tab for, so any write to it would show. The V_ key
    // produces no writes at all, and Switcher_Button redraws the tabs but leaves the 2 in place.
    b.f.SwitchMode = 2;
    b.Press(u"V_Switcher_Button");
    EXPECT_TRUE(b.project.Take().empty());
    b.Press(u"Switcher_Button");
    EXPECT_EQ(b.f.SwitchMode, 2);
    EXPECT_EQ(b.device.GuiPressRefreshes, 0);
    EXPECT_EQ(b.Writes({"Switcher_Button", "V_Switcher", "VideoWall_Button", "Settings_Button", "Presets_Button"}),
              (Lines{"|Switcher_Button|value|down", "|VideoWall_Button|value|up", "|Settings_Button|value|up",
                     "|Presets_Button|value|up"}));
}

TEST(GuiSwitchArea, LayerTabsHighlightTheInputOfTheirOwnRoute)
{
    Area a(44, 4, 3);
    // Each layer of output 2 gets a different answer: video 11 is input 1, audio 13 is input 3,
    // and USB stays 0, which matches none of the ids 11 to 14.
    a.Out(2).Input = 11;
    a.Out(2).AudInput = 13;
    a.Press(u"ButtonOutput_2");
    // Drops the writes of the output pick, so the next check sees only those of the tab.
    a.project.Take();
    a.Press(u"A_Switcher_Button");
    EXPECT_EQ(a.f.SelectedInput, 3);
    EXPECT_EQ(a.Writes({"SelectInput_"}),
              (Lines{"Switcher_Page|SelectInput_1|visible|0", "Switcher_Page|SelectInput_2|visible|0",
                     "Switcher_Page|SelectInput_3|visible|1", "Switcher_Page|SelectInput_4|visible|0"}));
    a.Press(u"V_Switcher_Button");
    EXPECT_EQ(a.f.SelectedInput, 1);
    // No input has the USB route: the pick is none and the keys are not rewritten.
    a.Press(u"U_Switcher_Button");
    // The pick falls to 0 while the key lights stay as they were. Four writes are one pass over
    // the four inputs; a second pass for the USB tab would make eight.
    EXPECT_EQ(a.f.SelectedInput, 0);
    EXPECT_EQ(a.Writes({"SelectInput_"}).size(), 4u);  // only the V_ press wrote them
}

TEST(GuiSwitchArea, LiveFeedsToggleThePreviewCaptures)
{
    Area a(44, 1, 1);
    a.Press(u"LiveFeeds_Button");
    // The recording frame only logs the start, so the running state is set by hand; the second
    // press reads it and stops the captures instead of starting them again.
    a.frame.previewRunning = 1;
    a.Press(u"LiveFeeds_Button");
    EXPECT_EQ(a.Trace(), (Lines{"start-captures", "stop-captures"}));
    EXPECT_EQ(a.Writes({"LiveFeeds"}), (Lines{"|LiveFeeds_Button|value|down", "|LiveFeeds_Button|value|up"}));
    EXPECT_EQ(a.device.GuiPressRefreshes, 0);

    Area b(43, 1, 1);
    b.Press(u"LiveFeeds_Button");
    EXPECT_EQ(b.device.GuiPressRefreshes, 1);  // the refresh shows the button
    // Without an owner frame the key does nothing: the refresh count stays at 1 and the trace
    // holds only the start from the first press.
    b.device.Owner = nullptr;
    b.Press(u"LiveFeeds_Button");
    EXPECT_EQ(b.device.GuiPressRefreshes, 1);
    EXPECT_EQ(b.Trace(), (Lines{"start-captures"}));
}

// ---- routing keys ----

TEST(GuiSwitchArea, RoutingByLayerSendsItsFormAndChangesOnlyItsFields)
{
    struct Case {
        int type;
        int mode;
        std::string one;
        std::string all;
        std::vector<int> video, audio, usb;
    } cases[] = {
        {43, 0, "SPO0002SI0013", "SPOASI0013", {13, 13}, {0, 0}, {0, 0}},
        {43, 2, "SPO0002SI0013", "SPOASI0013", {13, 13}, {0, 0}, {0, 0}},  // 43 has no layers
        {44, 0, "SPO0002SI0013", "SPOASI0013", {13, 13}, {13, 13}, {13, 13}},
        {44, 1, "SPO0002SB0013", "SPOASB0013", {13, 13}, {0, 0}, {0, 0}},
        {44, 2, "SPO0002SA0013", "SPOASA0013", {0, 0}, {13, 13}, {0, 0}},
        {44, 3, "SPO0002SU0013", "SPOASU0013", {0, 0}, {0, 0}, {13, 13}},
    };
    for (const Case& c : cases) {
        Area a(c.type, 3, 2);
        a.f.SwitchMode = c.mode;
        a.Press(u"ButtonOutput_2");
        a.Press(u"ButtonInput_3");
        a.Press(u"AllOutputs_Button");
        a.Press(u"ButtonInput_3");
        EXPECT_EQ(a.Sends(), (Lines{c.one, c.all})) << c.type << "/" << c.mode;
        // Read after the second route, so both outputs hold 13 on the layers that were switched.
        // The layers that were not switched must still hold their initial 0.
        EXPECT_EQ(a.Routes(&IODeviceInfo::Input), c.video) << c.type << "/" << c.mode;
        EXPECT_EQ(a.Routes(&IODeviceInfo::AudInput), c.audio) << c.type << "/" << c.mode;
        EXPECT_EQ(a.Routes(&IODeviceInfo::USBInput), c.usb) << c.type << "/" << c.mode;
        // The settings target follows the input except on the video and USB layers.
        const bool moves = c.type == 43 || c.mode == 0 || c.mode == 2;
        // Settings targets number the outputs from 1, use 0 for all outputs and 1024 + n for input
        // n, so input 3 gives 1027. Where the target does not move, the 0 set by AllOutputs_Button
        // remains.
        EXPECT_EQ(a.f.SelectedAudioPort, moves ? 1027 : 0) << c.type << "/" << c.mode;
    }
}

TEST(GuiSwitchArea, PicksWriteTheSettingsLabelAndBadNumbersEndThePress)
{
    Area a(43, 3, 4);
    // Makes ButtonOutput_5 pass a check against the count while no row 5 exists, so the press has
    // to be refused by the rows.
    a.device.NumOutputs = 5;  // one more than the rows held
    a.Press(u"ButtonOutput_2");
    a.Press(u"ButtonInput_3");
    a.Press(u"AllOutputs_Button");
    // These labels arrive in the device's own project, not in the one passed to the press, which
    // is why OwnWrites is used here.
    EXPECT_EQ(a.OwnWrites({"Settings_Selection"}),
              (Lines{"|Settings_Selection|value|Output 2:Screen2", "|Settings_Selection|value|Input 3:Cam3",
                     "|Settings_Selection|value|All Outputs"}));
    a.Sends();
    a.project.Take();
    // The valid picks above have already raised the counter, so the bad presses are compared with
    // this snapshot rather than with 0.
    const int refreshes = a.device.GuiPressRefreshes;
    for (const char16_t* bad : {u"ButtonOutput_0", u"ButtonOutput_5", u"ButtonOutput_", u"ButtonInput_4",
                                u"ButtonInput_0", u"VWButtonInput_4"}) {
        a.Press(bad);
        EXPECT_TRUE(a.project.Take().empty()) << Name(bad);
    }
    EXPECT_TRUE(a.Sends().empty());
    EXPECT_EQ(a.f.SelectedOutput, 0);
    EXPECT_EQ(a.device.GuiPressRefreshes, refreshes);
}

TEST(GuiSwitchArea, RouteSpreadsOverTheWallItsOutputHeadsAfterTheLocalInputReset)
{
    Area a(43, 4, 8);
    VideoWallInfo& wall = a.AddWall(5, 2, 2);
    // The returned reference moves this 1x1 wall onto output 6, inside the first wall. Routing
    // output 5 must follow the wall that starts at 5 and not be led astray by this one.
    a.AddWall(4, 1, 1).MainFirst = 6;  // output 5 is not its first output
    a.Out(5).Local_In = 1;
    a.Press(u"ButtonOutput_5");
    a.project.Take();
    a.Press(u"ButtonInput_3");
    // The switch back from local input goes out before the routes. The 2x2 wall starting at 5 then
    // takes outputs 5, 6, 7 and 8, each with its own command, although only output 5 was picked.
    EXPECT_EQ(a.Sends(), (Lines{"SPD0005VS1", "SPO0005SI0013", "SPO0006SI0013", "SPO0007SI0013", "SPO0008SI0013"}));
    EXPECT_EQ(a.Out(5).Local_In, 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(wall.Windows[k].Source, 3);
    const Lines routes = a.Writes({"SwitchOutput_"});
    EXPECT_EQ(routes, (Lines{"Switcher_Page|SwitchOutput_5|value|3", "Switcher_Page|SwitchOutput_6|value|3",
                             "Switcher_Page|SwitchOutput_7|value|3", "Switcher_Page|SwitchOutput_8|value|3"}));

    // A wall reaching past the rows held switches the outputs there are.
    Area b(43, 2, 3);
    // This wall would cover outputs 2 to 5, but only three rows exist, so the spread stops after
    // output 3.
    b.AddWall(2, 2, 2);
    b.Press(u"ButtonOutput_2");
    b.Press(u"ButtonInput_1");
    EXPECT_EQ(b.Sends(), (Lines{"SPO0002SI0011", "SPO0003SI0011"}));
}

TEST(GuiSwitchArea, LocalInputKeys)
{
    Area a(44, 1, 2);
    // With no output picked the key must send nothing; the final list shows this by holding only
    // the two later commands, VS2 for local and VS1 for IP.
    a.Press(u"LocalSW_Button");  // nothing picked
    a.Press(u"ButtonOutput_2");
    a.Press(u"LocalSW_Button");
    EXPECT_EQ(a.Out(2).Local_In, 1);
    a.Press(u"IPSW_Button");
    EXPECT_EQ(a.Out(2).Local_In, 0);
    EXPECT_EQ(a.Sends(), (Lines{"SPD0002VS2", "SPD0002VS1"}));
}

TEST(GuiSwitchArea, AllOutputsOneCommandOrOneByOneWithPausesThatKeepTheWindowAlive)
{
    Area a(43, 2, 10);
    VideoWallInfo& wall = a.AddWall(1, 2, 1);
    a.Press(u"AllOutputs_Button");
    a.Press(u"ButtonInput_2");
    // In this path the single command leaves before the wait cursor appears. The wall window gets
    // the input's position 2, not its id 12.
    EXPECT_EQ(a.Trace(), (Lines{"send SPOASI0012", "wait-cursor", "arrow-cursor"}));
    EXPECT_EQ(wall.Windows[1].Source, 2);
    EXPECT_EQ(a.Writes({"SwitchOutput_"}).size(), 10u);

    a.frame.direct = true;
    a.Press(u"ButtonInput_1");
    Lines expected = {"wait-cursor"};
    // One by one, the commands use the short two-digit form. A pause follows outputs 4 and 8 but
    // not 10, and with ten outputs the percentage is j * 10, so 40% and 80%.
    for (int j = 1; j <= 10; ++j) {
        expected.push_back(CString::Formatted(u"send SPO%02dSI11", j).ToUtf8());
        if (j % 4 == 0)
            expected.push_back("pause 800 Switching outputs: " + std::to_string(j) + " of 10 " +
                               std::to_string(j * 10) + "%");
    }
    expected.push_back("arrow-cursor");
    EXPECT_EQ(a.Trace(), expected);
    EXPECT_EQ(a.Routes(&IODeviceInfo::Input), std::vector<int>(10, 11));
}

TEST(GuiSwitchArea, BulkFormPrintsSystemIdsOfThreeDigitsInFull)
{
    Area a(44, 1, 1);
    a.frame.direct = true;
    // Changes only the system IDs; input 1 keeps its id 11. The command is built from the system
    // IDs, and two digits are a minimum width: 123 is printed whole and 7 becomes 07.
    a.Out(1).SysID = 123;
    a.In(1).SysID = 7;
    a.f.SwitchMode = 3;
    a.Press(u"AllOutputs_Button");
    a.Press(u"ButtonInput_1");
    EXPECT_EQ(a.Sends(), (Lines{"SPO123SU07"}));
}

TEST(GuiSwitchArea, OfflineSwitcherKeepsTheRouteAndLogsItAsNotSent)
{
    Area a(43, 2, 1);
    // Takes the switcher offline after set-up. The press still stores route 12 in the output row,
    // while the command ends up in the log instead of on the link.
    a.device.ConnectionWork = 0;
    a.Press(u"ButtonOutput_1");
    a.Press(u"ButtonInput_2");
    EXPECT_TRUE(a.Sends().empty());
    EXPECT_EQ(a.Out(1).Input, 12);
    // An assertion that stops the test, because back() on an empty list would be undefined.
    ASSERT_FALSE(a.frame.logLines.empty());
    // One whole line: the next entry starts on a line of its own.
    EXPECT_EQ(a.frame.logLines.back(), u"[ts] GUI command not sent: SPO0001SI0012\r\n");
}

// ---- section ending ----

TEST(GuiSwitchArea, SectionEndingUpdatesDecoderRecordsByAddressAndHighlights)
{
    Area a(44, 3, 3);
    CSDevice first, third, link;
    first.MainIPAddress = u"10.0.2.1";
    third.MainIPAddress = u"10.0.2.3";
    // Units are matched to outputs by comparing addresses, so first belongs to output 1 and third
    // to output 3. The missing unit for output 2 must not upset the pass.
    a.frame.ipUnits = {&first, &third};  // output 2 has no unit
    a.frame.linkOwner = &link;
    a.Out(1).Local_In = 1;
    a.Press(u"ButtonOutput_1");
    a.Press(u"ButtonInput_2");
    EXPECT_EQ(first.OwnIo.Input, 12);
    EXPECT_EQ(first.OwnIo.AudInput, 12);
    EXPECT_EQ(first.OwnIo.USBInput, 12);
    EXPECT_EQ(first.OwnIo.Local_In, 0);
    // Exactly one refresh for the two presses, and it goes to the linked device.
    EXPECT_EQ(a.frame.refreshed, (std::vector<CSDevice*>{&link}));
    EXPECT_EQ(a.f.SelectedInput, 2);

    // Without a linked device the device on show is refreshed; type 43
    // leaves the decoder's audio and USB routes alone.
    Area b(43, 3, 1);
    CSDevice unit, shown;
    unit.MainIPAddress = u"10.0.2.1";
    // 5 is no input's id, so a type 43 route that touched the audio field would be noticed.
    unit.OwnIo.AudInput = 5;
    b.frame.ipUnits = {&unit};
    b.frame.selected = &shown;
    b.Press(u"AllOutputs_Button");
    b.Press(u"ButtonInput_3");
    EXPECT_EQ(unit.OwnIo.Input, 13);
    EXPECT_EQ(unit.OwnIo.AudInput, 5);
    EXPECT_EQ(b.frame.refreshed, (std::vector<CSDevice*>{&shown}));
    EXPECT_GE(b.device.GuiPressRefreshes, 1);
}

TEST(GuiSwitchArea, HighlightFollowsOutputOneAndSkipsWhenNoInputMatches)
{
    Area a(43, 3, 2);
    // With all outputs picked there is no single route to show, so the highlight is read from
    // output 1: id 12 is input 2.
    a.Out(1).Input = 12;
    a.Press(u"AllOutputs_Button");
    EXPECT_EQ(a.f.SelectedInput, 2);
    a.Out(2).Input = 99;
    a.Press(u"ButtonOutput_2");
    EXPECT_EQ(a.f.SelectedInput, 0);
    const Lines writes = a.Writes({"SelectInput_"});
    // AllOutputs clears the three keys and the ending lights input 2; the
    // unmatched pick writes none.
    EXPECT_EQ(writes.size(), 6u);
    EXPECT_EQ(writes.back(), "Switcher_Page|SelectInput_3|visible|0");
}

// ---- bulk routing ----

TEST(GuiSwitchArea, PassThruRoutesByPositionWithOnePauseAfterTheFourthOutput)
{
    Area a(43, 4, 6);
    a.Press(u"PassThru_Button");
    // Output n takes input n and starts over after the last one, so with four inputs output 5 gets
    // input 1 again (11). The percentage is truncated: 4 of 6 gives 66. This key uses the
    // two-digit form even though direct switching is off.
    EXPECT_EQ(a.Trace(), (Lines{"wait-cursor", "send SPO01SI11", "send SPO02SI12", "send SPO03SI13", "send SPO04SI14",
                                "pause 800 Switching outputs: 4 of 6 66%", "send SPO05SI11", "send SPO06SI12",
                                "arrow-cursor"}));
    EXPECT_EQ(a.Routes(&IODeviceInfo::Input), (std::vector<int>{11, 12, 13, 14, 11, 12}));

    // Windows: one source per wall from its first output and position.
    Area b(43, 8, 8);
    VideoWallInfo& w1 = b.AddWall(1, 2, 2);
    VideoWallInfo& w2 = b.AddWall(5, 2, 2);
    b.Press(u"PassThru_Button");
    // The wall's position, counted from 1, is added to its first output: 1 + 1 = 2 for the first
    // wall and 5 + 2 = 7 for the second. Window 4 of the first wall has the same source as the
    // rest of it.
    EXPECT_EQ(w1.Windows[3].Source, 2);
    EXPECT_EQ(w2.Windows[0].Source, 7);
}

TEST(GuiSwitchArea, ShiftsWrapAndLeaveUnroutedOutputsAlone)
{
    Area a(43, 4, 4);
    VideoWallInfo& wall = a.AddWall(1, 2, 1);
    wall.Windows[0].Source = 4;
    wall.Windows[1].Source = 1;
    // A left shift moves each output to the next input by position and wraps at the end: 14 is
    // input 4 and goes to 11, then 11 to 12 and 12 to 13. Wall windows shift the same way on
    // positions, 4 to 1 and 1 to 2.
    a.Out(1).Input = 14;
    a.Out(2).Input = 11;
    a.Out(3).Input = 12;
    a.Out(4).Input = 77;  // no such input: no command and no pause after it
    a.Press(u"LShift_Button");
    EXPECT_EQ(a.Trace(),
              (Lines{"wait-cursor", "send SPO01SI11", "send SPO02SI12", "send SPO03SI13", "arrow-cursor"}));
    EXPECT_EQ(wall.Windows[0].Source, 1);
    EXPECT_EQ(wall.Windows[1].Source, 2);
    // The right shift undoes the left one exactly, including the wrap, and the unknown route 77
    // survives both.
    a.Press(u"RShift_Button");
    EXPECT_EQ(a.Routes(&IODeviceInfo::Input), (std::vector<int>{14, 11, 12, 77}));
    EXPECT_EQ(wall.Windows[0].Source, 4);
    EXPECT_EQ(wall.Windows[1].Source, 1);

    // With no inputs there is nothing to shift to, and the key ends before it even shows the wait
    // cursor.
    Area none(43, 0, 2);
    none.Press(u"LShift_Button");
    EXPECT_TRUE(none.Trace().empty());
}

TEST(GuiSwitchArea, AudioAndUsbShiftsStartFromTheirOwnLayer)
{
    Area a(44, 3, 1);
    VideoWallInfo& wall = a.AddWall(1, 1, 1);
    wall.Windows[0].Source = 1;
    // Three different starting points show which layer the shift reads: audio goes from 12 to 13
    // and USB wraps from 13 to 11, whereas a start from video 11 would have given 12 both times.
    a.Out(1).Input = 11;
    a.Out(1).AudInput = 12;
    a.Out(1).USBInput = 13;
    a.f.SwitchMode = 2;
    a.Press(u"LShift_Button");
    a.f.SwitchMode = 3;
    a.Press(u"LShift_Button");
    EXPECT_EQ(a.Sends(), (Lines{"SPO01SA13", "SPO01SU11"}));
    EXPECT_EQ(a.Out(1).Input, 11);
    EXPECT_EQ(a.Out(1).AudInput, 13);
    EXPECT_EQ(a.Out(1).USBInput, 11);
    EXPECT_EQ(wall.Windows[0].Source, 1);  // the audio and USB layers leave the walls
}

// ---- video-wall page ----

TEST(GuiSwitchArea, VideoWallPageOpensTheWallOfThePickedOutputAndRefusesMosaics)
{
    Area a(43, 2, 6);
    a.AddWall(1, 1, 2, u"Left");
    a.AddWall(3, 2, 2, u"Lobby");
    a.Out(3).VW_Rotate = 1;
    a.f.SelectedVideoWallInput = 2;
    a.Press(u"ButtonOutput_3");
    a.project.Take();
    a.Press(u"VideoWall_Button");
    // SelectedVideoWall counts from 0 in the order the walls were added, so 1 is the second wall,
    // which starts at output 3. Opening it also loads the rotation of that output and clears the
    // input picked before, which is why key 2 is rewritten with the 00 ending.
    EXPECT_EQ(a.f.SelectedVideoWall, 1);
    EXPECT_EQ(a.f.VideoWallRotation, 1);
    EXPECT_EQ(a.f.SelectedVideoWallInput, 0);
    EXPECT_EQ(a.Writes({"VWRotation", "VWSelect", "VideoWallSettings", "VideoWall_Button"}),
              (Lines{"VideoWall_Page|VWRotationNumber|value|180 degree", "VideoWall_Page|VWSelectInput_2|fill_color|3C953400",
                     "VideoWall_Page|VideoWallSettings_Text|value|Video Wall: Lobby", "|VideoWall_Button|value|down"}));

    // Output 2 heads no wall: the wall shown last opens again.
    a.Press(u"ButtonOutput_2");
    a.Press(u"VideoWall_Button");
    EXPECT_EQ(a.f.SelectedVideoWall, 1);

    // A mosaic head changes nothing.
    const int heads[][3] = {{2, 0, 0}, {1, 101, 0}, {1, 1, 1}};
    for (auto [isVW, id, mosaic] : heads) {
        a.Out(1).isVW = isVW;
        a.Out(1).VW_ID = id;
        a.Out(1).MosaicType = mosaic;
        a.Press(u"ButtonOutput_1");
        a.project.Take();
        a.Press(u"VideoWall_Button");
        EXPECT_TRUE(a.project.Take().empty()) << isVW << " " << id << " " << mosaic;
        EXPECT_EQ(a.f.SelectedVideoWall, 1);
    }

    Area none(43, 1, 1);
    none.Press(u"VideoWall_Button");
    EXPECT_TRUE(none.project.Take().empty());
}

TEST(GuiSwitchArea, PaletteHighlightAndFallbackColourPastTheTable)
{
    // 66 inputs make key 65 a valid pick, while its colour already lies past the palette; key 64
    // still has a colour of its own.
    Area a(44, 66, 1);
    a.Press(u"VWButtonInput_1");
    a.Press(u"VWButtonInput_2");
    a.Press(u"VWButtonInput_65");
    a.Press(u"VWButtonInput_64");
    // Each new pick first rewrites the old key with the ending 00 and then the new one with FF.
    // The first press has no old key, so four presses give seven writes.
    EXPECT_EQ(a.Writes({"VWSelectInput_"}),
              (Lines{"VideoWall_Page|VWSelectInput_1|fill_color|268BB7FF",
                     "VideoWall_Page|VWSelectInput_1|fill_color|268BB700",
                     "VideoWall_Page|VWSelectInput_2|fill_color|3C9534FF",
                     "VideoWall_Page|VWSelectInput_2|fill_color|3C953400",
                     "VideoWall_Page|VWSelectInput_65|fill_color|" + CString(PALETTE_FALLBACK_COLOR).ToUtf8(),
                     "VideoWall_Page|VWSelectInput_65|fill_color|808080" + std::string("00"),
                     "VideoWall_Page|VWSelectInput_64|fill_color|0A5727FF"}));
    EXPECT_EQ(a.f.SelectedVideoWallInput, 64);
}

TEST(GuiSwitchArea, RotateTurnsEveryOutputOfTheWall)
{
    Area a(43, 1, 6);
    a.AddWall(3, 2, 2);
    a.Press(u"ButtonOutput_3");
    // Opens the wall first, since the rotate key works on the wall selected there and continues
    // from the rotation loaded with it, 0 in this case.
    a.Press(u"VideoWall_Button");
    a.Sends();
    a.project.Take();
    // The rotation runs in a circle: 0 to 1 (180 degree), 1 to 2 (270 degree) and 2 back to 0.
    // Each press sends one command for each of the outputs 3 to 6.
    for (int code : {1, 2, 0}) {
        a.Press(u"VWRotate");
        Lines expected;
        for (int m = 3; m <= 6; ++m)
            expected.push_back(CString::Formatted(u"SPO%02dSRR%d", m, code).ToUtf8());
        EXPECT_EQ(a.Sends(), expected);
        EXPECT_EQ(a.Out(6).VW_Rotate, code);
    }
    EXPECT_EQ(a.Writes({"VWRotation"}),
              (Lines{"VideoWall_Page|VWRotationNumber|value|180 degree", "VideoWall_Page|VWRotationNumber|value|270 degree",
                     "VideoWall_Page|VWRotationNumber|value|0 degree"}));
    // The key name must match in full; a longer name that merely starts with it is ignored.
    a.Press(u"VWRotateX");
    EXPECT_TRUE(a.Sends().empty());

    // A wall past the last row turns the rows there are; no wall, nothing.
    Area b(43, 1, 4);
    b.AddWall(3, 2, 2);
    b.f.SelectedVideoWall = 0;
    b.Press(u"VWRotate");
    EXPECT_EQ(b.Sends(), (Lines{"SPO03SRR1", "SPO04SRR1"}));
    b.device.VideoWalls.clear();
    b.Press(u"VWRotate");
    EXPECT_TRUE(b.Sends().empty());
    // The press without a wall must not advance the rotation either, so it still holds the 1 of
    // the press before.
    EXPECT_EQ(b.f.VideoWallRotation, 1);
}

// ---- presets page ----

TEST(GuiSwitchArea, PresetRecallResendsOutputByOutput)
{
    for (int type : {43, 44}) {
        Area a(type, 3, 3);
        CSDevice unit;
        unit.MainIPAddress = u"10.0.2.2";
        a.frame.ipUnits = {&unit};
        auto preset = std::make_unique<Switcher_Preset>();
        // The number differs from the position on purpose of the check: Button_SelectPreset1 picks
        // the first preset held, whatever its Number says.
        preset->Number = 3;
        // Slot k belongs to output k + 1 and holds an input id. An id that no input has is skipped
        // for that layer alone, so output 2 of type 44 still gets its video and USB commands.
        preset->Outputs[0] = 12, preset->Outputs[1] = 13, preset->Outputs[2] = 55;  // 55: no such input
        preset->AudOuts[0] = 11, preset->AudOuts[1] = 55, preset->AudOuts[2] = 13;
        preset->UsbOuts[0] = 13, preset->UsbOuts[1] = 12, preset->UsbOuts[2] = 55;
        a.device.Presets.push_back(std::move(preset));
        a.Press(u"Button_SelectPreset1");
        EXPECT_EQ(a.f.SelectedPreset, 1);
        a.project.Take();
        a.Press(u"ApplyPreset_Button");
        const Lines sends = a.Sends();
        if (type == 43) {
            EXPECT_EQ(sends, (Lines{"SPO0001SI0012", "SPO0002SI0013"}));
        } else {
            EXPECT_EQ(sends, (Lines{"SPO0001SB0012", "SPO0001SA0011", "SPO0001SU0013", "SPO0002SB0013",
                                        "SPO0002SU0012", "SPO0003SA0013"}));
        }
        // The output labels follow the video routes by position, 12 as 2 and 13 as 3. Output 3 had
        // no usable video entry, so its label is not written even where its audio was switched.
        EXPECT_EQ(a.Writes({"SwitchOutput_"}),
                  (Lines{"Switcher_Page|SwitchOutput_1|value|2", "Switcher_Page|SwitchOutput_2|value|3"}));
        // The decoders follow the recall.
        EXPECT_EQ(unit.OwnIo.Input, 13) << type;
    }
}

TEST(GuiSwitchArea, PresetsTabAndPicks)
{
    Area a(43, 1, 1);
    a.device.Presets.push_back(std::make_unique<Switcher_Preset>());
    a.f.SelectedPreset = 1;
    a.Press(u"Presets_Button");
    EXPECT_EQ(a.f.SelectedPreset, 0);
    EXPECT_EQ(a.Writes({"Presets_Button"}), (Lines{"|Presets_Button|value|down"}));
    for (const char16_t* name : {u"Button_SelectPreset0", u"Button_SelectPreset2", u"Button_SelectPreset"}) {
        // Set again on every round, so each bad name (zero, past the one preset held, no number)
        // has to clear the pick by itself.
        a.f.SelectedPreset = 1;
        a.Press(name);
        EXPECT_EQ(a.f.SelectedPreset, 0) << Name(name);
    }
    // Recall without a pick sends the routing held.
    a.Out(1).Input = 11;
    a.Press(u"ApplyPreset_Button");
    EXPECT_EQ(a.Sends(), (Lines{"SPO0001SI0011"}));
}

// ---- settings page ----

TEST(GuiSwitchArea, SettingsTabShowsTheTargetAndNeedsOne)
{
    Area a(43, 2, 2);
    // -1 means that no target was ever picked; the page then stays closed and nothing is written.
    // 0 is a real target, all outputs.
    a.f.SelectedAudioPort = -1;
    a.Press(u"Settings_Button");
    EXPECT_TRUE(a.project.Take().empty());
    const std::pair<int, const char*> targets[] = {{0, "All Outputs"}, {2, "Output 2:Screen2"}, {1025, "Input 1:Cam1"}};
    for (auto [port, label] : targets) {
        a.f.SelectedAudioPort = port;
        a.Press(u"Settings_Button");
        const Lines w = a.Writes({"VideoWallSettings_Text", "Settings_Button"});
        EXPECT_EQ(w, (Lines{"Settings_Page|VideoWallSettings_Text|value|" + std::string(label),
                            "|Settings_Button|value|down"}));
    }
}

TEST(GuiSwitchArea, AudioKeysByTarget)
{
    // Each row names a target, a key, the one command expected and the first GUI write. Inputs are
    // addressed here by position, so target 1026 becomes 0002 and not the system ID 12. Rows that
    // start at a limit repeat it: balance stays at 40, treble at 24, lip sync and middle at 0.
    struct Case {
        int port;
        const char16_t* key;
        std::string send;
        std::string write;
    } cases[] = {
        {1026, u"VolumePlus_Button", "SPD0002AV11", "Settings_Page|Volume_Slider|value|11"},
        {3, u"LipSyncMinus_Button", "SPE0003AD00", "Settings_Page|LipSync_Slider|value|0"},
        {3, u"BalancePlus_Button", "SPE0003AB40", "Settings_Page|Balance_Slider|value|40"},
        {0, u"BassPlus_Button", "SPEAAL01", "Settings_Page|Bass_Slider|value|1"},
        {0, u"MiddleMinus_Button", "SPEAAM00", "Settings_Page|Middle_Slider|value|0"},
        {1, u"TreblePlus_Button", "SPE0001AH24", "Settings_Page|Treble_Slider|value|24"},
        {0, u"VolumeMute_Button", "SPEAAE", "Settings_Page|VolumeMute_Button|value|down"},
        {1026, u"VolumeMute_Button", "SPD0002AE", "Settings_Page|VolumeMute_Button|value|down"},
        {3, u"VolumeMute_Button", "SPE0003AD", "Settings_Page|VolumeMute_Button|value|up"},
        {1028, u"OutputOn_Button", "SPO0004ON", "Settings_Page|OutputOn_Button|value|down"},
        {0, u"OutputOff_Button", "SPOAOFF", "Settings_Page|OutputOn_Button|value|up"},
    };
    for (const Case& c : cases) {
        Area a(44, 4, 3);
        // Starting values that the rows rely on: volume 10 steps to 11, and output 3 starts muted,
        // so its mute key releases it and the button goes up.
        a.In(2).Volume = 10;
        a.Out(3).Balance = 40;
        a.Out(3).Mute = 1;
        a.Out(1).Treble = 24;
        a.Out(2).Mute = 1;  // all outputs follow output 1's toggled flag
        a.f.SelectedAudioPort = c.port;
        a.Press(c.key);
        EXPECT_EQ(a.Sends(), (Lines{c.send})) << Name(c.key);
        Lines w = a.Writes({"Volume_", "VolumeMute_", "LipSync_", "Balance_", "Bass_", "Middle_", "Treble_"});
        // The on and off keys write nothing under the first prefixes; their button state comes
        // through the device's own project, so that recorder is read instead.
        if (w.empty())
            w = a.OwnWrites({"OutputOn_"});
        ASSERT_FALSE(w.empty()) << Name(c.key);
        EXPECT_EQ(w.front(), c.write) << Name(c.key);
        EXPECT_EQ(a.device.GuiPressRefreshes, 0) << Name(c.key);
        if (c.port == 0 && CompareExact(c.key, u"VolumeMute_Button")) {
            // Output 1 goes from 0 to 1 and the others take its value. Toggling each output on its
            // own would have left output 2 at 0.
            EXPECT_EQ(a.Routes(&IODeviceInfo::Mute), (std::vector<int>{1, 1, 1}));
        }
        if (c.port == 0 && CompareExact(c.key, u"OutputOff_Button")) {
            EXPECT_EQ(a.Routes(&IODeviceInfo::Enable), (std::vector<int>{0, 0, 0}));
        }
    }
}

TEST(GuiSwitchArea, AudioKeysIgnoreNoTargetAndRowsNotHeld)
{
    // No target, output 5 of 2, and input 6 of 2 (1024 + 6): none of them has a row, so neither
    // commands nor writes may appear.
    for (int port : {-1, 5, 1030}) {
        Area a(43, 2, 2);
        a.f.SelectedAudioPort = port;
        for (const char16_t* key : {u"VolumePlus_Button", u"VolumeMute_Button", u"OutputOn_Button"})
            a.Press(key);
        EXPECT_TRUE(a.Sends().empty()) << port;
        EXPECT_TRUE(a.project.Take().empty()) << port;
        EXPECT_TRUE(a.OwnWrites({"Output", "Power"}).empty()) << port;
    }
    // Target 0 is valid, but with no outputs there is no row to take the value from, so nothing is
    // sent.
    Area empty(43, 1, 0);
    empty.f.SelectedAudioPort = 0;
    empty.Press(u"VolumePlus_Button");
    EXPECT_TRUE(empty.Sends().empty());
}

// ---- the template contract: a handful of presses per variant ----

namespace {

std::vector<GuiContractRow> SwitchAreaRows()
{
    std::vector<GuiContractRow> rows;
    for (int type : {43, 44})
        for (int spec : {0, 4})
            rows.push_back({"type " + std::to_string(type) + " spec " + std::to_string(spec) + ", 4x4 with a wall",
                            [type, spec](CSDevice& d) {
                                // type and spec are captured by value because this set-up runs
                                // after the loops have ended.
                                d.DeviceType = type;
                                d.SpecControl = spec;
                                d.MainIPAddress = u"192.168.1.20";
                                FillSwitcherTables(d, 4, 4);
                                auto wall = std::make_unique<VideoWallInfo>();
                                wall->MainFirst = 1;
                                wall->MainHor = 2;
                                wall->MainVer = 1;
                                d.VideoWalls.push_back(std::move(wall));
                                d.Presets.push_back(std::make_unique<Switcher_Preset>());
                                d.Presets.back()->Name = u"Evening";
                            }});
    return rows;
}

// Every tab and page once: routing, the wall, the settings of output 1 and
// of all outputs, and the presets page with its one preset chosen and
// recalled.
void RunSwitchArea(CSDevice& d, CDeviceProject& project)
{
    const int spec = d.SpecControl;
    for (const char16_t* name :
         {u"V_Switcher_Button", u"Switcher_Button", u"ButtonOutput_1", u"ButtonInput_2", u"Settings_Button",
          u"VolumePlus_Button", u"AllOutputs_Button", u"VideoWall_Button", u"VWButtonInput_1", u"VWRotate",
          u"Settings_Button", u"VolumeMute_Button", u"OutputOff_Button", u"Presets_Button",
          u"Button_SelectPreset1", u"ApplyPreset_Button", u"CancelPreset_Button"}) {
        CControllerGuiInput(d).OnGuiPress(name, &project);
        d.SpecControl = spec;  // the refresh may pick the variant again
    }
}

// A namespace-scope object, so its constructor registers the rows and the runner before any test
// starts, without a call from here.
GuiContractRegistration switchAreaSection{{"dispatch switch area", SwitchAreaRows, RunSwitchArea}};

}  // namespace
