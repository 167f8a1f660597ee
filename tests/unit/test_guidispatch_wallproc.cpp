// The press dispatcher's video-wall processors (4, 30), multiviewers (3, 29)
// and wall plates (28/31, 46): commands, field changes and element writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "device/guifields.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/controllerguiinput.h"
#include "tests/support/guicontract.h"
#include "tests/support/guirefreshsupport.h"

using Lines = std::vector<std::string>;

namespace {

// A recording project that also records page changes.
class PageProject : public RecordingGuiProject {
public:
    // The third argument has no part in the record, so an entry reads "Main_Page/Settings_Page":
    // main page, slash, control page.
    void GoToPage(const CString& mainPage, const CString& controlPage, const CString&) override
    {
        pages.push_back(mainPage.ToUtf8() + "/" + controlPage.ToUtf8());
    }
    Lines pages;
};

// Holds one device of a given type together with the frame, project and scripted UI it talks to.
// Commands and waits land in frame.events and element writes in the project, so a test reads them
// apart through Sends() and Writes(). State carries over from press to press in the device, so
// tests that need a fresh device build a new fixture.
struct WallFixture {
    RefreshFrame frame;
    PageProject project;
    CSDevice device;
    ScriptedDeviceUi ui;
    // A view on the device's fields: tests set state through it before a press and read what the
    // press stored afterwards. It is bound to device, so it has to be declared after it.
    GuiFields f{device};

    explicit WallFixture(int type)
    {
        device.DeviceType = type;
        device.Owner = &frame;
        device.Project = &project;
        device.MainIPAddress = u"10.0.0.2";
        frame.tcpConnected = true;
        // The scripted UI logs into the same list as the frame. This keeps waits in their true
        // place between the sends, which the wall plate test relies on.
        ui.log = &frame.events;
    }
    // The project is a member of this fixture and not the device's own, so the device lets go of
    // it before the members are destroyed.
    ~WallFixture() { device.Project = nullptr; }

    // A new dispatcher is built for every press, so anything that must survive to the next press
    // has to live in the device.
    void Press(const char16_t* name) { CControllerGuiInput(device).OnGuiPress(name, &project); }
    // Sent texts (without "send ") and waits, in order; taken.
    Lines Sends()
    {
        // Events of other kinds are left out of the result, and the clear below drops them too. A
        // second call without a press in between returns an empty list.
        Lines out;
        for (const std::string& e : frame.events)
            if (e.rfind("send ", 0) == 0)
                out.push_back(e.substr(5));
            else if (e.rfind("wait ", 0) == 0 || e == "repaint")
                out.push_back(e);
        frame.events.clear();
        return out;
    }
    // Hands over everything written since the last call. Tests also call it just to discard the
    // writes of a preparing press.
    Lines Writes() { return project.Take(); }
    // The writes of elements whose name starts with `prefix`; all taken.
    Lines Writes(const std::string& prefix)
    {
        // Elements that do not match are lost as well, so a test cannot ask for two prefixes after
        // one press.
        Lines out;
        for (const std::string& w : project.Take()) {
            // A write reads sub-page|element|property|value, so the element starts after the first
            // bar. This works for the main page too, where the sub-page is empty and the bar comes
            // first.
            const std::string element = w.substr(w.find('|') + 1);
            if (element.rfind(prefix, 0) == 0)
                out.push_back(w);
        }
        return out;
    }
    // Counts over the whole life of the fixture. Unlike the sends and writes it is not reset by
    // reading, so a test with several presses has to expect the running total.
    int Panels() const { return static_cast<int>(frame.refreshed.size()); }
};

// The expected record of a value written on the switcher sub-page, for example
// "Switcher_Page|VW_2x2_Button|value|down".
std::string Sw(const std::string& element, const std::string& value)
{
    return "Switcher_Page|" + element + "|value|" + value;
}
// The same record for an element outside any sub-page: the first part is empty and the leading bar
// stays.
std::string Main(const std::string& element, const std::string& value) { return "|" + element + "|value|" + value; }

// Key states of a numbered family, "down" for the key numbered `down`.
Lines Keys(const std::string& subPage, const char* format, int count, int down)
{
    // Keys count from 1, so a `down` of 0 gives a family with every key up. The tests use that for
    // "none chosen".
    Lines out;
    char name[64];
    for (int k = 1; k <= count; ++k) {
        std::snprintf(name, sizeof name, format, k);
        out.push_back(subPage + "|" + name + "|value|" + (k == down ? "down" : "up"));
    }
    return out;
}
// Takes the left side by value and appends to that copy, so expected lists can be chained in the
// order of the writes without changing their parts.
Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The last value written per element (sub-page|element|property).
std::map<std::string, std::string> LastValues(const Lines& writes)
{
    // A later write of the same element replaces the earlier one, so after several presses the map
    // holds what the screen shows at the end.
    std::map<std::string, std::string> out;
    for (const std::string& w : writes) {
        // Cuts at the last bar: "Switcher_Page|VW_Display2_Button|text|Source 4" gives the key
        // "Switcher_Page|VW_Display2_Button|text" and the value "Source 4". The property stays in
        // the key, so a caption and a key state of one element do not mix. Values must hold no bar
        // themselves.
        const size_t cut = w.rfind('|');
        out[w.substr(0, cut)] = w.substr(cut + 1);
    }
    return out;
}

// Every element that both the press and the state refresh write shows the
// same; the number of elements both wrote.
int ExpectRefreshAgrees(WallFixture& x, const Lines& pressWrites, const std::string& label)
{
    // The presses' writes must have been taken from the project before this call, or they would be
    // read back below as if the refresh had made them.
    CControllerGui(x.device).RefreshGui();
    const auto pressed = LastValues(pressWrites);
    const auto refreshed = LastValues(x.Writes());
    int shared = 0;
    for (const auto& [element, value] : refreshed) {
        // Elements that the refresh alone writes are skipped, as the presses said nothing about
        // them. Nothing is compared if the two sets do not meet, which is why the number of shared
        // elements is returned for the caller to check.
        auto it = pressed.find(element);
        if (it == pressed.end())
            continue;
        ++shared;
        EXPECT_EQ(it->second, value) << label << ": " << element;
    }
    return shared;
}

}  // namespace

// ---- type 4: layouts ----

TEST(GuiDispatchVideoWall, LayoutKeysStoreOneNumberingAndSendTheOther)
{
    // The order in which a layout press writes the nine keys; the expected list below is built
    // from it, so the order matters here.
    const char* names[] = {"VW_2x2_Button", "VW_4x1Rot_Button", "VW_4x1_Button",    "VW_3x1_Button",   "VW_1x4_Button",
                           "VW_1x3_Button", "VW_1x2Mir_Button", "VW_2x1Mir_Button", "VW_Switch_Button"};
    // Each layout has up to three numbers: the stored mode, the entry shown in the display list
    // and the number in the command. VW_4x1_Button stores 6, shows 6 and sends SPOOM4. The switch
    // key stores 0, shows 9 and sends SPOOM0. Every stored value differs from that of the row
    // before, so a press that stores nothing is noticed.
    const struct {
        const char16_t* name;
        int stored;
        const char* list;
        const char* command;
    } rows[] = {
        {u"VW_2x2_Button", 1, "1", "\r\nSPOOM1\r\n"},    {u"VW_4x1Rot_Button", 8, "8", "\r\nSPOOM2\r\n"},
        {u"VW_4x1_Button", 6, "6", "\r\nSPOOM4\r\n"},    {u"VW_3x1_Button", 4, "4", "\r\nSPOOM5\r\n"},
        {u"VW_1x4_Button", 7, "7", "\r\nSPOOM3\r\n"},    {u"VW_1x3_Button", 5, "5", "\r\nSPOOM6\r\n"},
        {u"VW_1x2Mir_Button", 2, "2", "\r\nSPOOM7\r\n"}, {u"VW_2x1Mir_Button", 3, "3", "\r\nSPOOM8\r\n"},
        {u"VW_Switch_Button", 0, "9", "\r\nSPOOM0\r\n"},
    };
    WallFixture x(4);
    // Starts from a mode other than the first row's 1, so that the first press has something to
    // change.
    x.f.SelectedMode = 3;
    for (const auto& r : rows) {
        const std::string label = CString(r.name).ToUtf8();
        x.Press(r.name);
        EXPECT_EQ(x.f.SelectedMode, r.stored) << label;
        EXPECT_EQ(x.Sends(), Lines{r.command}) << label;
        Lines expected;
        // The pressed key alone is down. With the list entry that follows, these are the ten
        // writes that the next test steps over.
        for (const char* n : names)
            expected.push_back(Sw(n, label == n ? "down" : "up"));
        expected.push_back(Sw("VW_Display_List", r.list));
        if (r.stored == 0)  // the switch key shows the display keys too (none chosen yet)
            expected = expected + Keys("Switcher_Page", "VW_Display%d_Button", 4, 0);
        // The prefix leaves out the source, format and flip writes of the same press, which the
        // next test covers.
        EXPECT_EQ(x.Writes("VW_"), expected) << label;
        // Pressed again while active: the same steps, the command again.
        x.Press(r.name);
        EXPECT_EQ(x.Sends(), Lines{r.command}) << label;
        // Drops the writes of the second press so that the next row sees its own.
        x.Writes();
    }
    EXPECT_EQ(x.f.SelectedOutput, -1);  // layouts leave the display choice alone
}

TEST(GuiDispatchVideoWall, LayoutAndSwitchKeysShowTheSourceTheyLeaveOn)
{
    {
        // A new device: wall source 1 on HDMI, flip off.
        WallFixture x(4);
        x.Press(u"VW_2x2_Button");
        const Lines all = x.Writes();
        // The first ten writes are the nine layout keys and the display list. What follows shows
        // the source the press leaves selected, in the order format, flip, source keys.
        const Lines tail(all.begin() + 10, all.end());
        EXPECT_EQ(tail, (Lines{Sw("Muti_HDMI_Button", "down"), Sw("Muti_VGA_Button", "up"),
                               Sw("FlipUpDownOff", "down"), Sw("FlipUpDownOn", "up")} +
                         Keys("Switcher_Page", "Muti_Source%d_Button", 4, 1)));
        EXPECT_EQ(x.f.SelectedInput, 1);
    }
    {
        // No display chosen yet: display and source keys up, format and flip untouched.
        WallFixture x(4);
        x.Press(u"VW_Switch_Button");
        const Lines all = x.Writes();
        EXPECT_EQ(Lines(all.begin() + 10, all.end()), Keys("Switcher_Page", "VW_Display%d_Button", 4, 0) +
                                                          Keys("Switcher_Page", "Muti_Source%d_Button", 4, 0));
        // With no display chosen there is no source to take over, so the selected input becomes 0
        // and the four source keys stay up.
        EXPECT_EQ(x.f.SelectedInput, 0);
        EXPECT_EQ(x.Sends(), Lines{"\r\nSPOOM0\r\n"});
    }
    {
        // After the all-outputs key: every display key down.
        WallFixture x(4);
        x.Press(u"Muti_AllOutputs_Button");
        x.Writes();
        x.Press(u"VW_Switch_Button");
        // The prefix matches the list element as well as the four keys, so the list entry 9 of the
        // switch layout comes first.
        EXPECT_EQ(x.Writes("VW_Display"), (Lines{Sw("VW_Display_List", "9"), Sw("VW_Display1_Button", "down"),
                                                 Sw("VW_Display2_Button", "down"), Sw("VW_Display3_Button", "down"),
                                                 Sw("VW_Display4_Button", "down")}));
    }
    {
        // Display 3 on source 2, source 2 on VGA and flipped.
        WallFixture x(4);
        // Numbers are 1-based and arrays 0-based: display 3 has its source in Out_Input[2]. That
        // source is 2, so its format and flip are found at index 1, as those two arrays go by
        // source and not by display.
        x.f.SelectedOutput = 3;
        x.f.Out_Input[2] = 2;
        x.f.Out_A_InType[1] = 1;
        x.f.OutFlip[1] = 1;
        x.Press(u"VW_Switch_Button");
        const Lines all = x.Writes();
        EXPECT_EQ(Lines(all.begin() + 10, all.end()),
                  (Keys("Switcher_Page", "VW_Display%d_Button", 4, 3) +
                   Lines{Sw("Muti_HDMI_Button", "up"), Sw("Muti_VGA_Button", "down"), Sw("FlipUpDownOff", "up"),
                         Sw("FlipUpDownOn", "down")} +
                   Keys("Switcher_Page", "Muti_Source%d_Button", 4, 2)));
        EXPECT_EQ(x.f.SelectedInput, 2);
    }
}

TEST(GuiDispatchVideoWall, TabKeysChangePagesOnly)
{
    WallFixture x(4);
    x.Press(u"Settings_Button");
    x.Press(u"Switcher_Button");
    // Both tab keys are written on each press, in the same order, the pressed one being down.
    EXPECT_EQ(x.Writes(), (Lines{Main("Switcher_Button", "up"), Main("Settings_Button", "down"),
                                 Main("Switcher_Button", "down"), Main("Settings_Button", "up")}));
    EXPECT_EQ(x.project.pages, (Lines{"Main_Page/Settings_Page", "Main_Page/Switcher_Page"}));
    EXPECT_TRUE(x.Sends().empty());
    // Another type's names do nothing here.
    for (const char16_t* name : {u"Muti_Quad_4K_Button", u"Source1_Button", u"VW_Display5_Button", u"vw_2x2_Button"})
        x.Press(name);
    // Names must match exactly: the list holds keys of other types, a display number past the
    // four, and a layout name in the wrong letter case.
    EXPECT_TRUE(x.Writes().empty());
    EXPECT_TRUE(x.Sends().empty());
    // This type writes its elements itself during the press and does not ask for the refresh that
    // types 30 and 29 end with.
    EXPECT_EQ(x.device.GuiPressRefreshes, 0);
}

// ---- type 4: displays, sources, format and flip ----

TEST(GuiDispatchVideoWall, SourceKeysRouteByLayoutAndDisplay)
{
    WallFixture x(4);
    // No display chosen yet: selected, shown, not routed.
    x.Press(u"Muti_Source3_Button");
    // The selection is shown although nothing is routed: source key 3 goes down and the format
    // keys follow that source's stored format, HDMI on a new device.
    EXPECT_EQ(x.Writes(), (Keys("Switcher_Page", "Muti_Source%d_Button", 4, 3) +
                           Lines{Sw("Muti_HDMI_Button", "down"), Sw("Muti_VGA_Button", "up")}));
    EXPECT_EQ(x.f.SelectedInput, 3);
    EXPECT_TRUE(x.Sends().empty());

    // One display.
    x.Press(u"VW_Display2_Button");
    EXPECT_EQ(x.Writes("VW_"), Keys("Switcher_Page", "VW_Display%d_Button", 4, 2));
    x.Press(u"Muti_Source4_Button");
    EXPECT_EQ(x.f.Out_Input[1], 4);
    // Routing puts the source's name on the display's key as a caption. No key state of the VW_
    // family is written by this press.
    EXPECT_EQ(x.Writes("VW_"), (Lines{"Switcher_Page|VW_Display2_Button|text|Source 4"}));
    // The command names the display and then the source, both with two digits: display 2, source
    // 4.
    EXPECT_EQ(x.Sends(), Lines{"\r\nSPO02SI04\r\n"});

    // All outputs.
    x.Press(u"Muti_AllOutputs_Button");
    x.Writes();
    x.Press(u"Muti_Source1_Button");
    EXPECT_EQ(x.Writes("VW_"), (Lines{"Switcher_Page|VW_Display1_Button|text|Source 1",
                                      "Switcher_Page|VW_Display2_Button|text|Source 1",
                                      "Switcher_Page|VW_Display3_Button|text|Source 1",
                                      "Switcher_Page|VW_Display4_Button|text|Source 1"}));
    // With all outputs chosen one command with A in place of the display number serves the four
    // displays, while captions and stored inputs are still set one by one.
    EXPECT_EQ(x.Sends(), Lines{"\r\nSPOASI01\r\n"});
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(x.f.Out_Input[k], 1);

    // A wall: the source goes to the wall whatever display is chosen; the
    // all-outputs key does nothing.
    x.Press(u"VW_2x2_Button");
    // A display can be chosen while a wall is active. It changes the selection, but not where the
    // next source key sends its source.
    x.Press(u"VW_Display3_Button");
    EXPECT_EQ(x.f.SelectedOutput, 3);
    x.Sends();
    x.Writes();
    x.Press(u"Muti_Source2_Button");
    EXPECT_EQ(x.Sends(), Lines{"\r\nSPOVWSI02\r\n"});
    EXPECT_TRUE(x.Writes("VW_").empty());
    for (int k = 0; k < 4; ++k) {
        // The wall's source is kept in all four entries of Out_A_Input. The displays' own inputs
        // in Out_Input stay at 1, so they are still there when the wall is left.
        EXPECT_EQ(x.f.Out_A_Input[k], 2);
        EXPECT_EQ(x.f.Out_Input[k], 1);
    }
    x.Press(u"Muti_AllOutputs_Button");
    EXPECT_TRUE(x.Writes().empty());
    EXPECT_EQ(x.f.SelectedOutput, 3);
    // A display key still shows that display's own input.
    x.Press(u"VW_Display1_Button");
    // The wall runs source 2 at this point, yet display 1 brings back its own source 1.
    EXPECT_EQ(x.f.SelectedInput, 1);
}

TEST(GuiDispatchVideoWall, AllOutputsWithMixedSourcesSelectsNone)
{
    WallFixture x(4);
    // One display that differs is enough: there is no common source to show, so no source key goes
    // down.
    const int sources[] = {1, 1, 2, 1};
    for (int k = 0; k < 4; ++k)
        x.f.Out_Input[k] = sources[k];
    x.Press(u"Muti_AllOutputs_Button");
    // With no source selected both format keys go up, as neither format applies, and the flip keys
    // are not written.
    EXPECT_EQ(x.Writes(), (Lines{Sw("VW_Display1_Button", "down"), Sw("VW_Display2_Button", "down"),
                                 Sw("VW_Display3_Button", "down"), Sw("VW_Display4_Button", "down"),
                                 Sw("Muti_HDMI_Button", "up"), Sw("Muti_VGA_Button", "up")} +
                           Keys("Switcher_Page", "Muti_Source%d_Button", 4, 0)));
    // Here 0 stands for all outputs, while a new device has -1 for no display chosen. The two must
    // not be confused: source keys route on 0 and do not on -1.
    EXPECT_EQ(x.f.SelectedOutput, 0);
    EXPECT_EQ(x.f.SelectedInput, 0);
    EXPECT_TRUE(x.Sends().empty());
    // With no source selected the format key stays as it is.
    x.Press(u"Muti_VGA_Button");
    EXPECT_TRUE(x.Writes().empty());
    EXPECT_TRUE(x.Sends().empty());
}

TEST(GuiDispatchVideoWall, FormatAndFlipActOnTheSelectedSourceOnly)
{
    WallFixture x(4);
    // Nothing selected: the keys change nothing, their own states included.
    for (const char16_t* name : {u"Muti_VGA_Button", u"Muti_HDMI_Button", u"FlipUpDownOn", u"FlipUpDownOff"}) {
        // A new device has no selected source. The press must not even move its own key, since the
        // screen would then show a setting that no source has.
        x.Press(name);
        EXPECT_TRUE(x.Writes().empty()) << CString(name).ToUtf8();
        EXPECT_TRUE(x.Sends().empty()) << CString(name).ToUtf8();
    }
    // Format and flip need a selected source but no display, so the field is set directly here.
    x.f.SelectedInput = 3;
    x.Press(u"FlipUpDownOn");
    EXPECT_EQ(x.Writes(), (Lines{Sw("FlipUpDownOff", "up"), Sw("FlipUpDownOn", "down")}));
    // Flip goes out with the source's number, 3, and is stored at index 2. DUE turns it on and DUD
    // off.
    EXPECT_EQ(x.Sends(), Lines{"\r\nSPO03DUE\r\n"});
    EXPECT_EQ(x.f.OutFlip[2], 1);
    x.Press(u"Muti_VGA_Button");
    EXPECT_EQ(x.Writes(), (Lines{Sw("Muti_HDMI_Button", "up"), Sw("Muti_VGA_Button", "down")}));
    // The format number in the command is one above the stored value: VGA is stored as 1 and sent
    // as VS2, HDMI is stored as 0 and sent as VS1.
    EXPECT_EQ(x.Sends(), Lines{"\r\nSPI03VS2\r\n"});
    EXPECT_EQ(x.f.Out_A_InType[2], 1);
    x.Press(u"FlipUpDownOff");
    x.Press(u"Muti_HDMI_Button");
    EXPECT_EQ(x.Sends(), (Lines{"\r\nSPO03DUD\r\n", "\r\nSPI03VS1\r\n"}));
    EXPECT_EQ(x.f.OutFlip[2], 0);
    EXPECT_EQ(x.f.Out_A_InType[2], 0);
    x.Writes();

    // A display key shows the new display's format, leaving the flip keys.
    x.f.OutFlip[1] = 1;
    // Source 2 is flipped and on VGA, and display 1 shows it. A flip write would therefore be
    // noticed in the exact list below.
    x.f.Out_A_InType[1] = 1;
    x.f.Out_Input[0] = 2;
    x.Press(u"VW_Display1_Button");
    EXPECT_EQ(x.Writes(), (Keys("Switcher_Page", "VW_Display%d_Button", 4, 1) +
                           Lines{Sw("Muti_HDMI_Button", "up"), Sw("Muti_VGA_Button", "down")} +
                           Keys("Switcher_Page", "Muti_Source%d_Button", 4, 2)));
}

TEST(GuiDispatchVideoWall, PressThenRefreshShowsTheSame)
{
    // One device goes through all the runs, so each starts from the state the one before left. The
    // third run's source goes to the wall that the second run set up.
    WallFixture x(4);
    const std::vector<std::vector<const char16_t*>> runs = {
        {u"VW_Display3_Button", u"Muti_Source2_Button", u"Muti_VGA_Button", u"FlipUpDownOn"},
        {u"VW_1x4_Button"},
        {u"Muti_Source4_Button", u"Muti_HDMI_Button"},
        {u"VW_Switch_Button"},
        {u"Muti_AllOutputs_Button", u"Muti_Source1_Button"},
    };
    for (const auto& run : runs) {
        std::string label;
        for (const char16_t* name : run) {
            x.Press(name);
            label += CString(name).ToUtf8() + " ";
        }
        // The writes of the whole run are compared through their last values, since earlier
        // presses of a run may have shown something else.
        const Lines writes = x.Writes();
        // At least six shared elements are asked for, so the run cannot pass merely because the
        // press and the refresh wrote different elements.
        EXPECT_GT(ExpectRefreshAgrees(x, writes, label), 5) << label;
    }
}

// ---- type 3: the 4x2 multiviewer ----

namespace {

// The feedback pass's writes of a fresh device's state with display d and
// the given picture modes, all sources 1 and HDMI, no multiview layout.
Lines QuadFeedback(int d, int mode1, int mode2)
{
    // The keys follow the picture mode of the chosen display: 9 is quad 4K, 10 quad 2K and 11 full
    // screen. Any other value, such as the 0 of a fresh device, leaves the three keys up.
    const int m = d == 1 ? mode1 : mode2;
    Lines out = {Main("Muti_Quad_4K_Button", m == 9 ? "down" : "up"), Main("Muti_Quad_2K_Button", m == 10 ? "down" : "up"),
                 Main("Muti_Fullscreen_2K_Button", m == 11 ? "down" : "up")};
    for (const char* k : {"Muti_1x3Down_Button", "Muti_1x3Up_Button", "Muti_1x3Right_Button", "Muti_1x3Left_Button",
                          "Muti_Custom1_Button", "Muti_Custom2_Button", "Muti_Custom3_Button", "Muti_Custom4_Button"})
        out.push_back(Main(k, "up"));
    // Full screen shows the source keys and list entry 1; the other modes show the audio source
    // keys and entry 2. The two key families are not written in the same pass.
    out.push_back(Main("Multi_Source_List", m == 11 ? "1" : "2"));
    out = out + Keys("", m == 11 ? "Muti_Source%d_Button" : "Muti_ASource%d_Button", 4, 1);
    // The chosen display gets twice its mode and the other display one less. For d = 1 with modes
    // 11 and 10 the lists show 22 and 19; for d = 2 with modes 0 and 10 they show -1 and 20.
    out.push_back(Main("Muti_Display1_List", std::to_string(2 * mode1 - d + 1)));
    out.push_back(Main("Muti_Display2_List", std::to_string(2 * mode2 + d - 2)));
    for (int k = 1; k <= 2; ++k) {
        const std::string n = std::to_string(k);
        // The source captions are written just for a display in full screen, while the audio
        // caption is written for both displays in any mode.
        if ((k == 1 ? mode1 : mode2) == 11) {
            out.push_back(Main("SourceDisplay" + n + "_Text", "1"));
            out.push_back(Main("SourceDisplay" + n + "S_Text", "1"));
        }
        out.push_back(Main("AudioDisplay" + n + "_Text", "1"));
    }
    // The format keys come last. The pass can stop before them when there is no source to show,
    // which the test of selections outside the tables relies on.
    out.push_back(Main("Muti_HDMI_Button", "down"));
    out.push_back(Main("Muti_VGA_Button", "up"));
    return out;
}

}  // namespace

TEST(GuiDispatchMultiviewer4x2, EveryPressEndsWithTheFeedbackPass)
{
    WallFixture x(3);
    x.f.SelectedOutput = 2;
    x.Press(u"Muti_Quad_2K_Button");
    // The quad modes are sent as sources beyond the four real ones: SI05 for 4K and SI06 for 2K,
    // stored as modes 9 and 10.
    EXPECT_EQ(x.Sends(), Lines{"\r\nSPO02SI06\r\n"});
    EXPECT_EQ(x.f.Out_D_InType[1], 10);
    EXPECT_EQ(x.Writes(), QuadFeedback(2, 0, 10));
    // A name of no key still rewrites every state from the fields.
    x.Press(u"Some_Caption");
    EXPECT_TRUE(x.Sends().empty());
    // The list is the same as before because the pass reads the fields and not the key name.
    EXPECT_EQ(x.Writes(), QuadFeedback(2, 0, 10));
    x.Press(u"Muti_Display1S_Button");
    EXPECT_EQ(x.f.SelectedOutput, 1);
    // Choosing the other display sends nothing but changes the picture: display 1 still has mode
    // 0, so its three mode keys go up.
    EXPECT_EQ(x.Writes(), QuadFeedback(1, 0, 10));
    x.Press(u"Muti_Fullscreen_2K_Button");
    // Full screen sends the number of the source the display already holds, here 1, in place of a
    // mode number.
    EXPECT_EQ(x.Sends(), Lines{"\r\nSPO01SI01\r\n"});
    EXPECT_EQ(x.Writes(), QuadFeedback(1, 11, 10));
    EXPECT_EQ(x.device.GuiPressRefreshes, 0);
}

TEST(GuiDispatchMultiviewer4x2, KeysTable)
{
    // One press on a fresh device whose display 1 is chosen. A null state or check means there is
    // nothing to prepare or to look at.
    struct Case {
        const char* label;
        std::function<void(GuiFields&)> state;
        const char16_t* name;
        Lines sends;
        std::function<void(GuiFields&)> check;
        Lines writes;  // writes that must be among the press's
    };
    // Layout commands carry a number one above the stored mode: custom 2 stores 6 and sends
    // SPMVSM7. A stored layout also takes the place of the displays' picture modes in the two
    // lists, so with display 1 chosen they show 12 and 11.
    const std::vector<Case> cases = {
        {"quad 4K on display 1", [](GuiFields& f) { f.SelectedMode = 3; }, u"Muti_Quad_4K_Button",
         {"\r\nSPO01SI05\r\n"},
         [](GuiFields& f) {
             // A quad key leaves the multiview layout, so the layout keys go up again along with
             // the stored mode.
             EXPECT_EQ(f.SelectedMode, 0);
             EXPECT_EQ(f.Out_D_InType[0], 9);
         },
         {Main("Muti_Quad_4K_Button", "down"), Main("Muti_1x3Right_Button", "up")}},
        {"full screen on source 3", [](GuiFields& f) { f.Out_Input[0] = 3; }, u"Muti_Fullscreen_2K_Button",
         {"\r\nSPO01SI03\r\n"}, [](GuiFields& f) { EXPECT_EQ(f.SelectedInput, 3); },
         {Main("Multi_Source_List", "1"), Main("Muti_Source3_Button", "down"), Main("SourceDisplay1_Text", "3"),
          Main("SourceDisplay1S_Text", "3"), Main("AudioDisplay1_Text", "3")}},
        {"custom 2", nullptr, u"Muti_Custom2_Button", {"\r\nSPMVSM7\r\n"},
         [](GuiFields& f) { EXPECT_EQ(f.SelectedMode, 6); },
         {Main("Muti_Custom2_Button", "down"), Main("Muti_Display1_List", "12"), Main("Muti_Display2_List", "11")}},
        {"1x3 down", nullptr, u"Muti_1x3Down_Button", {"\r\nSPMVSM2\r\n"},
         [](GuiFields& f) { EXPECT_EQ(f.SelectedMode, 1); }, {}},
        {"1x3 left", nullptr, u"Muti_1x3Left_Button", {"\r\nSPMVSM5\r\n"},
         [](GuiFields& f) { EXPECT_EQ(f.SelectedMode, 4); }, {}},
        {"custom 4", nullptr, u"Muti_Custom4_Button", {"\r\nSPMVSM9\r\n"},
         [](GuiFields& f) { EXPECT_EQ(f.SelectedMode, 8); }, {}},
        {"swap in a layout", [](GuiFields& f) { f.SelectedMode = 2; f.Out_D_InType[0] = 11; f.Out_Input[0] = 4; },
         u"Muti_Swap_Button", {"\r\nSPM VIS\r\n"}, [](GuiFields& f) { EXPECT_EQ(f.Out_Input[0], 4); }, {}},
        {"swap of the full-screen display only",
         [](GuiFields& f) {
             // Display 1 is in full screen and display 2 in quad 4K, with no layout active. Just
             // the full-screen display has its stored source changed by the swap.
             f.Out_D_InType[0] = 11;
             f.Out_Input[0] = 4;
             f.Out_D_InType[1] = 9;
             f.Out_Input[1] = 2;
         },
         u"Muti_Swap_Button", {"\r\nSPM VIS\r\n"},
         [](GuiFields& f) {
             // The source goes from 4 back to 1. In the case before, with layout 2 active, the
             // same key sends the same command and the source stays 4.
             EXPECT_EQ(f.Out_Input[0], 1);
             EXPECT_EQ(f.Out_Input[1], 2);
         },
         {}},
        {"audio source sets both displays", [](GuiFields& f) { f.SelectedOutput = 2; }, u"Muti_ASource3_Button",
         {"\r\nSPO02SA03\r\n"},
         [](GuiFields& f) {
             // The command names display 2 alone, but the audio source is stored for both displays
             // and both captions follow.
             EXPECT_EQ(f.Out_A_Input[0], 3);
             EXPECT_EQ(f.Out_A_Input[1], 3);
         },
         {Main("Muti_ASource3_Button", "down"), Main("AudioDisplay1_Text", "3")}},
        {"video source", [](GuiFields& f) { f.SelectedOutput = 2; }, u"Muti_Source2_Button", {"\r\nSPO02SI02\r\n"},
         [](GuiFields& f) { EXPECT_EQ(f.Out_Input[1], 2); }, {}},
        {"VGA of the full-screen source",
         [](GuiFields& f) {
             // In full screen the format keys act on the display's video source, here 2, and the
             // type is stored at index 1. Outside full screen they act on its audio source, as the
             // HDMI case with source 4 shows.
             f.Out_D_InType[0] = 11;
             f.Out_Input[0] = 2;
         },
         u"Muti_VGA_Button", {"\r\nSPI02VS2\r\n"}, [](GuiFields& f) { EXPECT_EQ(f.Out_A_InType[1], 1); },
         {Main("Muti_HDMI_Button", "up"), Main("Muti_VGA_Button", "down")}},
        {"HDMI of the audio source", [](GuiFields& f) { f.Out_A_Input[0] = 4; f.Out_A_InType[3] = 1; },
         u"Muti_HDMI_Button", {"\r\nSPI04VS1\r\n"}, [](GuiFields& f) { EXPECT_EQ(f.Out_A_InType[3], 0); },
         {Main("Muti_HDMI_Button", "down"), Main("Muti_VGA_Button", "up")}},
    };
    for (const Case& c : cases) {
        WallFixture x(3);
        // Set before the case's own state so that a case can choose display 2.
        x.f.SelectedOutput = 1;
        if (c.state)
            c.state(x.f);
        x.Press(c.name);
        EXPECT_EQ(x.Sends(), c.sends) << c.label;
        if (c.check)
            c.check(x.f);
        const Lines writes = x.Writes();
        // The feedback pass rewrites many elements on each press, so a case names just the writes
        // it is about and looks for them in the list.
        for (const std::string& w : c.writes)
            EXPECT_NE(std::find(writes.begin(), writes.end(), w), writes.end()) << c.label << ": " << w;
    }
}

TEST(GuiDispatchMultiviewer4x2, PressThenRefreshShowsTheSame)
{
    WallFixture x(3);
    x.f.SelectedOutput = 1;
    const std::vector<std::vector<const char16_t*>> runs = {
        {u"Muti_Fullscreen_2K_Button", u"Muti_Source3_Button", u"Muti_VGA_Button"},
        {u"Muti_Display2_Button", u"Muti_Quad_4K_Button", u"Muti_ASource2_Button"},
        {u"Muti_Custom3_Button", u"Muti_HDMI_Button"},
        {u"Muti_Display1S_Button", u"Muti_Swap_Button"},
    };
    for (const auto& run : runs) {
        std::string label;
        for (const char16_t* name : run) {
            x.Press(name);
            label += CString(name).ToUtf8() + " ";
        }
        // The writes are taken while the arguments are built, which is before the refresh inside
        // the function adds its own.
        ExpectRefreshAgrees(x, x.Writes(), label);
    }
}

TEST(GuiDispatchMultiviewer4x2, SelectionsOutsideTheTablesEndThePress)
{
    // No display 0 or 3: the display's keys and the feedback pass stop.
    for (int display : {0, -1, 3}) {
        // 0 and -1 have a meaning for type 4 but not here, where a display must be 1 or 2. The
        // value 3 checks the upper end.
        WallFixture x(3);
        x.f.SelectedOutput = display;
        for (const char16_t* name : {u"Muti_Quad_4K_Button", u"Muti_Fullscreen_2K_Button", u"Muti_Source1_Button",
                                     u"Muti_ASource2_Button", u"Muti_VGA_Button", u"Nothing"}) {
            x.Press(name);
            EXPECT_TRUE(x.Sends().empty()) << display << " " << CString(name).ToUtf8();
        }
        // The feedback pass picks the keys by the chosen display, so without a valid one even an
        // unknown name writes nothing.
        EXPECT_TRUE(x.Writes().empty()) << display;
        EXPECT_EQ(x.f.Out_D_InType[0], 0);
        // Layout keys need no display; a display key mends the choice.
        x.Press(u"Muti_Custom1_Button");
        // The layout command holds no display number and is sent as usual, but the feedback pass
        // after it still stops and leaves the screen as it was.
        EXPECT_EQ(x.Sends(), Lines{"\r\nSPMVSM6\r\n"});
        EXPECT_TRUE(x.Writes().empty());
        x.Press(u"Muti_Display2_Button");
        // The press stores a valid display before the feedback pass runs, so the screen is written
        // again within the same press.
        EXPECT_FALSE(x.Writes().empty());
    }
    // An audio source of 0 (from a stored configuration): the input-type keys
    // have no source to act on.
    WallFixture x(3);
    x.f.SelectedOutput = 1;
    // Display 1 is not in full screen, so the format key looks at the audio source, and 0 is no
    // source number.
    x.f.Out_A_Input[0] = 0;
    x.Press(u"Muti_VGA_Button");
    EXPECT_TRUE(x.Sends().empty());
    EXPECT_EQ(x.f.SelectedInput, 0);
    const Lines writes = x.Writes();
    // The pass gets as far as the captions and stops before the format keys, whose state depends
    // on the source that is missing.
    EXPECT_EQ(writes.back(), Main("AudioDisplay2_Text", "1"));
    EXPECT_EQ(std::count(writes.begin(), writes.end(), Main("Muti_VGA_Button", "down")), 0);
}

// ---- types 30 and 29: one collected command, refresh, property panel ----

namespace {

// One press on a fresh device of type 30 or 29. The effects of a press are collected and carried
// out at its end, so a case states the whole text sent and whether a refresh follows.
struct CollectedCase {
    const char* label;
    std::function<void(GuiFields&)> state;
    const char16_t* name;
    // Several device commands may sit in this one text: a mute of three paths holds three lines,
    // yet it is logged as a single send.
    const char* sent;  // the one command, empty for none
    bool refreshed;
    std::function<void(GuiFields&)> check;
};

void RunCollected(int type, const std::vector<CollectedCase>& cases)
{
    for (const CollectedCase& c : cases) {
        WallFixture x(type);
        // Set first, so that a case's state may choose another output or one that is out of range.
        x.f.SelectedOutput = 1;
        if (c.state)
            c.state(x.f);
        x.Press(c.name);
        // The order is part of the check: the collected text goes out before the repaint.
        Lines expected;
        if (*c.sent)
            expected.push_back(c.sent);
        if (c.refreshed)
            expected.push_back("repaint");
        EXPECT_EQ(x.Sends(), expected) << c.label;
        EXPECT_EQ(x.device.GuiPressRefreshes, c.refreshed ? 1 : 0) << c.label;
        // The property panel follows the command and not the refresh. A tab key refreshes without
        // touching the panel; the swap key of type 29 sends and updates the panel without a
        // refresh.
        EXPECT_EQ(x.Panels(), *c.sent ? 1 : 0) << c.label;
        if (c.check)
            c.check(x.f);
    }
}

}  // namespace

TEST(GuiDispatchVideoWallProK, KeysByTabAndWall)
{
    // Puts the device into a 2x2 wall. Used as the starting state of the cases in which the wall
    // decides where a key acts.
    auto wall = [](GuiFields& f) {
        f.VW_Enable = 1;
        f.VW_Mode = 1;
    };
    // The page tab picks the part a key acts on: tab 0 sends SI for video and audio, tab 1 SB for
    // video alone, tab 2 SA for audio alone. An active wall redirects tabs 0 and 1, but not tab 2.
    // An output of 0 is set to 1 even by an unknown name, and that change alone asks for a
    // refresh.
    RunCollected(30, {
        {"unknown name mends output 0", [](GuiFields& f) { f.SelectedOutput = 0; }, u"Caption", "", true,
         [](GuiFields& f) { EXPECT_EQ(f.SelectedOutput, 1); }},
        {"unknown name, output fine", nullptr, u"Caption", "", false, nullptr},
        {"1x4 selects output 1", [](GuiFields& f) { f.SelectedOutput = 3; }, u"VW_1x4_Button", "SPO OM 2\r\n", true,
         [](GuiFields& f) {
             // Entering a wall moves the selection to output 1, which is where the wall takes its
             // source from. Leaving it with the switch key keeps the selection.
             EXPECT_EQ(f.SelectedOutput, 1);
             EXPECT_EQ(f.VW_Mode, 2);
             EXPECT_EQ(f.VW_Enable, 1);
         }},
        {"1x2 mirrored", nullptr, u"VW_1x2Mir_Button", "SPO OM 5\r\n", true,
         [](GuiFields& f) { EXPECT_EQ(f.VW_Mode, 5); }},
        {"switch keeps the output", [](GuiFields& f) { f.SelectedOutput = 3; f.VW_Enable = 1; f.VW_Mode = 4; },
         u"VW_Switch_Button", "SPO OM 0\r\n", true,
         [](GuiFields& f) {
             EXPECT_EQ(f.SelectedOutput, 3);
             EXPECT_EQ(f.VW_Mode, 0);
             EXPECT_EQ(f.VW_Enable, 0);
         }},
        {"display 3", nullptr, u"Display3_Button", "", true, [](GuiFields& f) { EXPECT_EQ(f.SelectedOutput, 3); }},
        {"wall source on tab 0 feeds output 1",
         [&](GuiFields& f) {
             // Output 3 is chosen while the wall is active, to show that the command goes to
             // output 1 all the same.
             wall(f);
             f.SelectedOutput = 3;
         },
         u"Source2_VW_Button", "SPO 01 SI 02\r\n", true,
         [](GuiFields& f) {
             // The source is stored for the chosen output and for output 1, in both the video and
             // the audio array.
             EXPECT_EQ(f.Out_Input[2], 2);
             EXPECT_EQ(f.Out_A_Input[2], 2);
             EXPECT_EQ(f.Out_Input[0], 2);
             EXPECT_EQ(f.Out_A_Input[0], 2);
         }},
        {"video only on tab 1", [](GuiFields& f) { f.PageTab = 1; f.SelectedOutput = 3; }, u"Source4_Button",
         "SPO 03 SB 04\r\n", true,
         [](GuiFields& f) {
             // Video moves to source 4 while the audio source stays at 1, as SB carries the
             // picture alone.
             EXPECT_EQ(f.Out_Input[2], 4);
             EXPECT_EQ(f.Out_A_Input[2], 1);
         }},
        {"wall video on tab 1", [&](GuiFields& f) { wall(f); f.PageTab = 1; f.SelectedOutput = 2; },
         u"Source3_Button", "SPO 01 SB 03\r\n", true, [](GuiFields& f) { EXPECT_EQ(f.Out_Input[0], 3); }},
        {"audio only on tab 2", [](GuiFields& f) { f.PageTab = 2; f.SelectedOutput = 2; }, u"Source1_Button",
         "SPO 02 SA 01\r\n", true,
         [](GuiFields& f) {
             EXPECT_EQ(f.Out_Input[1], 1);
             EXPECT_EQ(f.Out_A_Input[1], 1);
         }},
        {"mute all three paths of output 4", [](GuiFields& f) { f.SelectedOutput = 4; }, u"AudioMuteOn_Button",
         "SPO 04 HA D\r\nSPO 04 AA D\r\nSPO 04 DA D\r\n", true,
         [](GuiFields& f) {
             // The first two arrays are read at index 3 for output 4, while Out_PCM takes the
             // output number itself. The three fields belong to the three commands of this one
             // press.
             EXPECT_EQ(f.Out_MuteAV[3], 1);
             EXPECT_EQ(f.In_Balanced[3], 0);
             EXPECT_EQ(f.Out_PCM.Get(4), 0);
         }},
        {"wall mute on tab 1", [&](GuiFields& f) { wall(f); f.PageTab = 1; }, u"AudioMuteOn_VW_Button",
         "SPO A HA D\r\n", true,
         [](GuiFields& f) {
             // On the video tab the wall mutes one path, with A for all outputs in place of a
             // number, and stores it for each of the four.
             for (int k = 0; k < 4; ++k)
                 EXPECT_EQ(f.Out_MuteAV[k], 1);
         }},
        {"wall unmute on tab 0", [&](GuiFields& f) { wall(f); for (int k = 0; k < 4; ++k) f.Out_MuteAV[k] = 1; },
         u"AudioMuteOff_Button", "SPO A HA E\r\nSPO A AA E\r\nSPO A DA E\r\n", true,
         [](GuiFields& f) {
             // The loop runs over output numbers because Out_PCM counts from 1; the mute array
             // needs one less.
             for (int k = 1; k <= 4; ++k) {
                 EXPECT_EQ(f.Out_MuteAV[k - 1], 0);
                 EXPECT_EQ(f.Out_PCM.Get(k), 1);
             }
         }},
        {"external audio unmute ignores the wall", [&](GuiFields& f) { wall(f); f.PageTab = 2; f.SelectedOutput = 2; },
         u"AudioMuteOff_VW_Button", "SPO 02 AA E\r\nSPO 02 DA E\r\n", true,
         [](GuiFields& f) { EXPECT_EQ(f.Out_PCM.Get(2), 1); }},
        {"multiview audio tab", nullptr, u"MVAudio_Tab_Button", "", true, [](GuiFields& f) { EXPECT_EQ(f.PageTab, 1); }},
    });
}

TEST(GuiDispatchMultiviewer4x4Pro, KeysTable)
{
    // Marks the chosen output as showing the multiview. It reads SelectedOutput, so a case has to
    // choose its output before calling it.
    auto multiview = [](GuiFields& f) { f.Out_Mono.Set(f.SelectedOutput, 1); };
    // Here the stored layout equals the command number, unlike type 3: custom 4 stores 9 and sends
    // SPMVSM9. Firmware 1.18.00 to 1.19.99, held as 11800 to 11999, stores up for down and left
    // for right, while the command stays the same. The values 11799 and 12000 check both ends of
    // that range.
    RunCollected(29, {
        {"full view does nothing", nullptr, u"Muti_Full_Button", "", false, nullptr},
        {"presets end the tests, mending the output", [](GuiFields& f) { f.SelectedOutput = 7; },
         u"MV_Presets2_Button", "", true, nullptr},
        {"quad", nullptr, u"Muti_Quad_Button", "SPMVSM1\r\n", true, [](GuiFields& f) { EXPECT_EQ(f.SelectedMode, 1); }},
        {"down, usual firmware", [](GuiFields& f) { f.MainVersionNumber = 12000; }, u"Muti_1x3Down_Button",
         "SPMVSM2\r\n", true, [](GuiFields& f) { EXPECT_EQ(f.SelectedMode, 2); }},
        {"down, below the range", [](GuiFields& f) { f.MainVersionNumber = 11799; }, u"Muti_1x3Down_Button",
         "SPMVSM2\r\n", true, [](GuiFields& f) { EXPECT_EQ(f.SelectedMode, 2); }},
        {"down, 1.18.50 stores up", [](GuiFields& f) { f.MainVersionNumber = 11850; }, u"Muti_1x3Down_Button",
         "SPMVSM2\r\n", true, [](GuiFields& f) { EXPECT_EQ(f.SelectedMode, 3); }},
        {"up, 1.18.00", [](GuiFields& f) { f.MainVersionNumber = 11800; }, u"Muti_1x3Up_Button", "SPMVSM3\r\n", true,
         [](GuiFields& f) { EXPECT_EQ(f.SelectedMode, 2); }},
        {"right, 1.19.99", [](GuiFields& f) { f.MainVersionNumber = 11999; }, u"Muti_1x3Right_Button",
         "SPMVSM4\r\n", true, [](GuiFields& f) { EXPECT_EQ(f.SelectedMode, 5); }},
        {"left, 1.19.99", [](GuiFields& f) { f.MainVersionNumber = 11999; }, u"Muti_1x3Left_Button", "SPMVSM5\r\n",
         true, [](GuiFields& f) { EXPECT_EQ(f.SelectedMode, 4); }},
        {"custom 4", nullptr, u"Muti_Custom4_Button", "SPMVSM9\r\n", true,
         [](GuiFields& f) { EXPECT_EQ(f.SelectedMode, 9); }},
        {"external zone 3", nullptr, u"ExtZone3_Button", "", true, [](GuiFields& f) { EXPECT_EQ(f.SelectedOutput, 3); }},
        {"video display 2", nullptr, u"VDisplay2_Button", "", true, [](GuiFields& f) { EXPECT_EQ(f.SelectedOutput, 2); }},
        {"source leaves the multiview", [&](GuiFields& f) { f.SelectedOutput = 3; multiview(f); }, u"Source4_Button",
         "SPO 03 SI 04\r\n", true,
         [](GuiFields& f) {
             // A single source replaces the multiview, so the output's mark is cleared along with
             // storing the source for video and audio.
             EXPECT_EQ(f.Out_Mono.Get(3), 0);
             EXPECT_EQ(f.Out_Input[2], 4);
             EXPECT_EQ(f.Out_A_Input[2], 4);
         }},
        {"multiview on output 2", [](GuiFields& f) { f.SelectedOutput = 2; }, u"SourceMV_Button", "SPO 02 SI 05\r\n",
         true,
         [](GuiFields& f) {
             // The multiview is sent as source 5 but is not stored as a source. Just the mark is
             // set, and the inputs keep the last real source.
             EXPECT_EQ(f.Out_Mono.Get(2), 1);
             EXPECT_EQ(f.Out_Input[1], 1);
             EXPECT_EQ(f.Out_A_Input[1], 1);
         }},
        {"video source", nullptr, u"VSource3_Button", "SPO 01 SB 03\r\n", true,
         [](GuiFields& f) { EXPECT_EQ(f.Out_A_Input[0], 1); }},
        {"video multiview", nullptr, u"VSourceMV_Button", "SPO 01 SB 05\r\n", true,
         [](GuiFields& f) { EXPECT_EQ(f.Out_Mono.Get(1), 1); }},
        {"audio source", nullptr, u"ASource2_Button", "SPO 01 SA 02\r\n", true,
         [](GuiFields& f) { EXPECT_EQ(f.Out_Input[0], 1); }},
        {"mute of the multiview audio", multiview, u"AudioMuteOn_Button", "SPMAD\r\n", true,
         [](GuiFields& f) {
             // In the multiview the mute goes to the shared multiview audio. The output's own mute
             // stays 0, so a later single source is not shown as muted.
             EXPECT_EQ(f.MVAudioOutput, 0);
             EXPECT_EQ(f.Out_MuteAV[0], 0);
         }},
        {"mute of a single source", nullptr, u"AudioMuteOn_Button", "SPO 01 HA D\r\nSPO 01 AA D\r\nSPO 01 DA D\r\n",
         true, [](GuiFields& f) { EXPECT_EQ(f.Out_MuteAV[0], 1); }},
        {"unmute 2 of the multiview", [&](GuiFields& f) { multiview(f); f.MVAudioOutput = 0; }, u"AudioMuteOff2_Button",
         "SPMAE\r\n", true, [](GuiFields& f) { EXPECT_EQ(f.MVAudioOutput, 1); }},
        {"unmute 2 of a source", [](GuiFields& f) { f.Out_MuteAV[0] = 1; }, u"AudioMuteOff2_Button",
         "SPO 01 HA E\r\n", true, [](GuiFields& f) { EXPECT_EQ(f.Out_MuteAV[0], 0); }},
        {"unmute 3 even in the multiview", multiview, u"AudioMuteOff3_Button", "SPO 01 AA E\r\nSPO 01 DA E\r\n", true,
         [](GuiFields& f) { EXPECT_EQ(f.Out_PCM.Get(1), 1); }},
        {"swap", nullptr, u"Input_Swap2_Button", "SPM VIS\r\n", false, nullptr},
        {"external audio tab", nullptr, u"ExternalAudio_Tab_Button", "", true,
         [](GuiFields& f) { EXPECT_EQ(f.PageTab, 2); }},
    });
}

TEST(GuiDispatchMultiviewer4x4Pro, AudioPopUpOpensAndCloses)
{
    // The section's own writes come before the refresh of its ending.
    auto first = [](const Lines& writes, size_t n) { return Lines(writes.begin(), writes.begin() + std::min(n, writes.size())); };
    WallFixture x(29);
    x.f.SelectedOutput = 1;
    // A source other than the first, so that the key shown down must come from the field.
    x.f.MVAudioInput = 3;
    x.Press(u"MV_Audio_Button");
    // The keys are set before the group is made visible, so the pop-up opens with the current
    // source marked.
    EXPECT_EQ(first(x.Writes(), 5), (Keys("", "MVASource%d_Button", 4, 3) + Lines{"|PopUpAudio_Group|visible|1"}));
    EXPECT_EQ(x.Sends(), Lines{"repaint"});
    x.Press(u"MVASource2_Button");
    // Choosing a source closes the pop-up at once, and the refresh then writes the new state.
    EXPECT_EQ(first(x.Writes(), 1), Lines{"|PopUpAudio_Group|visible|0"});
    EXPECT_EQ(x.Sends(), (Lines{"SPMAS02\r\n", "repaint"}));
    EXPECT_EQ(x.f.MVAudioInput, 2);
    // Opening the pop-up sent no command, so the source key's is the one panel update so far.
    EXPECT_EQ(x.Panels(), 1);
    x.Press(u"CancelPreset_Button");
    EXPECT_EQ(x.Writes(), Lines{"|PopUpAudio_Group|visible|0"});
    EXPECT_TRUE(x.Sends().empty());
    // Still the two refreshes from opening and choosing: cancel hides the group and ends there.
    EXPECT_EQ(x.device.GuiPressRefreshes, 2);
}

// ---- wall plates ----

TEST(GuiDispatchWallPlate, KeypadKeysReportThePressThenPause)
{
    // Both keypad types share one set of keys, so the same presses must give the same result on
    // each.
    for (int type : {28, 31}) {
        WallFixture x(type);
        x.Press(u"KeyButton_8");
        x.Press(u"KeyButton_1");
        // The key's number goes into the text, and the pause comes after each report, so two quick
        // presses stay apart on the line.
        EXPECT_EQ(x.Sends(), (Lines{"KWP8P\r", "wait 10", "KWP1P\r", "wait 10"})) << type;
        for (const char16_t* name : {u"KeyButton_9", u"KeyButton_0", u"KeyButton_08", u"KeyButton_", u"KeyButton_3x"})
            x.Press(name);
        // Exactly one digit from 1 to 8 is accepted. The list tries both neighbours of that range,
        // a leading zero, a missing digit and a trailing letter.
        EXPECT_TRUE(x.Sends().empty()) << type;
        EXPECT_TRUE(x.Writes().empty()) << type;
    }
}

TEST(GuiDispatchWallPlate, TransmitterInputKeys)
{
    WallFixture x(46);
    // The second round presses the key that is already active: it must send and write again, not
    // be skipped as unchanged.
    for (int round = 0; round < 2; ++round) {
        x.Press(u"Input_USB_C");
        EXPECT_EQ(x.Sends(), Lines{"SPO01SI02\r"});
        EXPECT_EQ(x.Writes(), (Lines{Main("Input_HDMI", "up"), Main("Input_USB_C", "down")}));
    }
    EXPECT_EQ(x.f.Out_Input[0], 2);
    x.Press(u"Input_HDMI");
    EXPECT_EQ(x.Sends(), Lines{"SPO01SI01\r"});
    const Lines writes = x.Writes();
    EXPECT_EQ(writes, (Lines{Main("Input_HDMI", "down"), Main("Input_USB_C", "up")}));
    // Three presses so far, one panel update for each.
    EXPECT_EQ(x.Panels(), 3);
    EXPECT_EQ(x.device.GuiPressRefreshes, 0);
    // More than one shared element means that both input keys were compared with the refresh.
    EXPECT_GT(ExpectRefreshAgrees(x, writes, "transmitter"), 1);
    x.Press(u"Input_HDMI_2");
    x.Press(u"KeyButton_1");
    // One name just begins like a valid key and the other belongs to the keypad types, so both
    // must be ignored here.
    EXPECT_TRUE(x.Sends().empty());
    EXPECT_TRUE(x.Writes().empty());
}

// ---- the templates hold what the sections write ----

namespace {

// The keys to press, in order, on one device of this type.
struct ContractPresses {
    int type;
    std::vector<const char16_t*> names;
};

const std::vector<ContractPresses>& WallProcPresses()
{
    // The order within a list matters, since each press builds on the state before it. For type 4
    // the first source goes to a wall and, after the switch key and display 2, the next goes to a
    // single display, so both routes get to write. Each type should appear once, as the runner
    // plays every entry that matches.
    static const std::vector<ContractPresses> presses = {
        {4, {u"VW_2x2_Button", u"Muti_Source2_Button", u"VW_Switch_Button", u"VW_Display2_Button",
             u"Muti_Source3_Button", u"Muti_VGA_Button", u"FlipUpDownOn", u"Muti_AllOutputs_Button", u"Settings_Button",
             u"Switcher_Button"}},
        {3, {u"Muti_Fullscreen_2K_Button", u"Muti_Quad_4K_Button", u"Muti_Custom1_Button", u"Muti_HDMI_Button"}},
        {30, {u"VW_2x2_Button", u"Source1_Button", u"AudioMuteOn_Button"}},
        {29, {u"MV_Audio_Button", u"MVASource1_Button", u"Muti_Quad_Button"}},
        {28, {u"KeyButton_1"}},
        {31, {u"KeyButton_2"}},
        {46, {u"Input_HDMI", u"Input_USB_C"}},
    };
    return presses;
}

std::vector<GuiContractRow> WallProcRows()
{
    std::vector<GuiContractRow> rows;
    for (const ContractPresses& p : WallProcPresses())
        rows.push_back({"type " + std::to_string(p.type), [type = p.type](CSDevice& d) {
                            d.DeviceType = type;
                            d.ModelName = u"ZV-Model";
                            d.MainIPAddress = u"192.168.1.20";
                            // The temporary view writes through to the device, so the choice
                            // outlasts it. Type 3 needs it: without a valid display its presses
                            // would write nothing to check.
                            GuiFields(d).SelectedOutput = 1;
                        }});
    return rows;
}

void RunWallProcPresses(CSDevice& d, CDeviceProject& project)
{
    ScriptedDeviceUi ui;  // the sends' connect pauses pass at once
    // The runner is handed just a device, so it finds the presses by the type that the row's setup
    // stored in it. A type without an entry gets no presses.
    for (const ContractPresses& p : WallProcPresses())
        if (p.type == d.DeviceType)
            for (const char16_t* name : p.names)
                CControllerGuiInput(d).OnGuiPress(name, &project);
}

// Built during static initialisation, which puts the section's rows and presses on record without
// a call from any test here.
GuiContractRegistration wallProcSection{{"dispatch_wallproc", WallProcRows, RunWallProcPresses}};

}  // namespace
