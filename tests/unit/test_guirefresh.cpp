// The state refresh of the generated GUI: the choice of section, and per
// family section the exact ordered writes for a device state, with the
// fields the refresh writes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/guifields.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/guirefresh_internal.h"
#include "tests/support/guirefreshsupport.h"

using Writes = std::vector<std::string>;

// ---- entry and dispatch ----

TEST(GuiRefresh, SectionByTypeVariantAndDeviceId)
{
    using guirefresh::Section;
    // One row per decision. For types 43 and 44 the variant in spec picks the section: 43 with 2
    // gives Courtroom, 44 with 1 gives Monitoring, and 0, 3 and 4 give the standard one. Type 32
    // is split by id at 20000, compared unsigned, so the most negative int counts as 2^31 and
    // lands on the high side. The other rows leave spec and id at 0.
    struct Case {
        int type;
        int spec;
        int id;
        Section expected;
    } cases[] = {
        {43, 2, 0, Section::Courtroom},      {44, 1, 0, Section::Monitoring},
        {43, 0, 0, Section::Standard4k},     {44, 3, 0, Section::Standard4k},
        {44, 4, 0, Section::Standard4k},     {47, 0, 0, Section::None},
        {32, 0, 19999, Section::ControllerRows}, {32, 0, 20000, Section::PresentationBox},
        {32, 0, -2147483647 - 1, Section::PresentationBox},  // 2^31 unsigned
        {34, 0, 0, Section::ControllerRows}, {45, 0, 0, Section::ControllerRows},
        {4, 0, 0, Section::VideoWall},       {3, 0, 0, Section::Multiviewer},
        {30, 0, 0, Section::VideoWall4k},    {29, 0, 0, Section::MultiviewerAudio},
        {33, 0, 0, Section::Matrix},         {12, 0, 0, Section::MatrixAudio},
        {31, 0, 0, Section::Keypad},         {11, 0, 0, Section::DspMatrix8x8},
        {46, 0, 0, Section::WallPlateTx},    {17, 0, 0, Section::PresentationSwitcher},
        {27, 0, 0, Section::PresentationSwitcher}, {15, 0, 0, Section::DistributionAmp},
        {6, 0, 0, Section::SmallSwitcher},   {9, 0, 0, Section::DspMatrix},
        {0, 0, 0, Section::None},            {14, 0, 0, Section::None},
        {38, 0, 0, Section::None},           {48, 0, 0, Section::None},
        {49, 0, 0, Section::None},
    };
    // Each row gets a fresh device, so no field set for one row can influence the choice made for
    // the next.
    for (const Case& c : cases) {
        CSDevice d;
        d.DeviceType = c.type;
        d.SpecControl = c.spec;
        // The id column goes into MainVersionNumber because the refresh reads the device ID from
        // that word; the field dictionary test below checks that both names share one address.
        d.MainVersionNumber = c.id;
        EXPECT_EQ(guirefresh::PickSection(d), c.expected) << "type " << c.type << " spec " << c.spec;
    }
}

TEST(GuiRefresh, NoProjectOrNoFrameOrNoSectionWritesNothing)
{
    // Type 43 with an output would normally produce rows, so an empty list here can only come from
    // the cleared Owner, not from a device with nothing to show.
    RefreshFixture f(43);
    f.AddOutput(u"Out");
    f.device.Owner = nullptr;
    CControllerGui(f.device).RefreshGui();
    EXPECT_TRUE(f.project.writes.empty());

    // Type 47 maps to Section::None. The project and frame are in place this time, so the missing
    // section alone stops the writes.
    RefreshFixture g(47);
    CControllerGui(g.device).RefreshGui();
    EXPECT_TRUE(g.project.writes.empty());

    // There is nothing to assert for a device without a project. The check is that RefreshGui
    // returns instead of reaching through a null pointer.
    CSDevice bare;
    bare.DeviceType = 43;
    CControllerGui(bare).RefreshGui();  // no project: nothing to write into
}

// ---- the field dictionary ----

TEST(GuiFields, BothNamesReachOneWordAndPortTablesCheckTheirRange)
{
    // GuiFields is a view over the device: a write through one name must be visible through the
    // other name and in the raw device member. Other tests rely on this when they set fields
    // through short-lived GuiFields objects and then refresh the device.
    CSDevice d;
    GuiFields f(d);
    f.SettingsTarget = 1026;
    EXPECT_EQ(f.SelectedAudioPort, 1026);
    f.SwitchMode = 2;
    EXPECT_EQ(f.SwitcherMode, 2);
    EXPECT_EQ(&f.DeviceId, &d.MainVersionNumber);
    // These starting values matter to the refresh tests, which set only the fields they need. The
    // -1 in SelectedOutput means that no output was chosen, which differs from 0, used further
    // down for all outputs.
    EXPECT_EQ(f.CamSelected, 1);     // after construction
    EXPECT_EQ(f.AudioMode, 1);
    EXPECT_EQ(f.NoMultiviewer, 1);
    EXPECT_EQ(f.SelectedOutput, -1);

    // Output n of the refresh is entry n - 1 of the dispatcher's table.
    EXPECT_TRUE(f.OutputInputs.Set(3, 7));
    // The tables count from 1 while the raw arrays count from 0, so Set(3, 7) must land in element
    // 2. Reading it through both the view and the device shows that there is no second copy.
    EXPECT_EQ(f.Out_Input[2], 7);
    EXPECT_EQ(d.Sw_Input[2], 7);
    EXPECT_TRUE(f.OutputInputs.Set(8, 5));
    // Entry 8 is the last one. Set reports a rejected index by returning false, Get returns the
    // caller's fallback, here -4, and At returns a null pointer, so callers can tell a missing
    // entry from a stored 0.
    EXPECT_FALSE(f.OutputInputs.Set(9, 5));
    EXPECT_EQ(f.OutputInputs.Get(9, -4), -4);
    EXPECT_FALSE(f.OutputAudio.Set(0, 1));  // no entry 0
    EXPECT_EQ(f.OutputAudio.At(-1), nullptr);

    // Entry 0 where the table has one.
    f.OutputModes.Set(0, 6);
    // Entry 0 of OutputModes is not an array element but the separate SelectedMode word, so
    // writing it changes the mode of the whole device.
    EXPECT_EQ(d.SelectedMode, 6);
    f.Out_Volume.Set(0, 0);
    // Entry 0 of Out_Volume is likewise another field, NoMultiviewer, while entry 1 is the first
    // real volume. An index that is off by one would silently change the multiviewer setting
    // instead of a volume.
    EXPECT_EQ(f.NoMultiviewer, 0);
    f.Out_Volume.Set(1, 40);
    EXPECT_EQ(d.Sw_Volume[0], 40);

    // The two meanings of "Out_Mute".
    f.Out_Mute.Set(1, 1);
    // Out_Mute and OutputAudioMute are separate storage. Setting the first must leave the second
    // at 0, otherwise muting in one family would show up as a mute in another.
    EXPECT_EQ(f.Out_DspMute[0], 1);
    EXPECT_EQ(f.OutputAudioMute.Get(1), 0);
    f.OutputVideoMute.Set(2, 1);
    EXPECT_EQ(f.Out_MuteAV[1], 1);

    // The button table holds entries 1 to 16. The rejected write to 17 comes first, and the
    // accepted one to 16 must land in element 15.
    EXPECT_FALSE(f.Btn_Name.Set(17, u"x"));
    EXPECT_TRUE(f.Btn_Name.Set(16, u"Last"));
    EXPECT_EQ(d.Btn_Name[15], CString(u"Last"));

    f.CX_Cam_Control = 3;
    EXPECT_EQ(d.LT_Cam_Control, 3);
    f.CameraLaptop4 = 1;
    EXPECT_EQ(d.GuiFlags[7], 1);
}

// ---- 4K AV-over-IP systems: standard and TV templates ----

namespace {

// Shared starting state for the standard 4K tests: two outputs and two inputs, with routing stored
// as IDs rather than row numbers. Output 1 takes video from ID 101, which is input 1, and audio
// from ID 102, which is input 2. No device has a control driver and no output is selected, so each
// test adds just the part it examines.
struct Standard4kFixture : RefreshFixture {
    Standard4kFixture() : RefreshFixture(43)
    {
        IODeviceInfo& o1 = AddOutput(u"Lobby");
        // The refresh turns this ID into a row number by searching the inputs' SysID, so 101
        // appears as "1" in the SwitchOutput_1 text.
        o1.Input = 101;
        o1.AudInput = 102;
        o1.LinkStatus = 1;
        IODeviceInfo& o2 = AddOutput(u"Bar");
        o2.Input = 999;  // routed to no input
        // Local_In shows up as LocalboxOutput_2 in the rows. AutoVSwitch has no row of its own and
        // matters for LocalSW_Group once output 2 is the selected one. Leaving LinkStatus unset
        // makes the link-off marker of this row visible.
        o2.Local_In = 1;
        o2.AutoVSwitch = 1;
        IODeviceInfo& i1 = AddInput(u"Cable");
        i1.SysID = 101;
        i1.LinkStatus = 1;
        IODeviceInfo& i2 = AddInput(u"Disc");
        i2.SysID = 102;
    }
};

// Output rows shared by several tests, in the order they are written. Each entry reads page,
// control, property and value separated by bars, and the page is empty for a control addressed
// without one. The live feeds button is up because no preview runs, so a test that starts the
// preview can't use this list whole.
const Writes kRows = {
    "|LiveFeeds_Button|value|up",
    "Switcher_Page|SwitchOutput_1|value|1",
    "Switcher_Page|NameOutput_1|value|Lobby",
    "Switcher_Page|LinkOffOutput_1|visible|0",
    "Switcher_Page|LocalboxOutput_1|visible|0",
    "Switcher_Page|SwitchOutput_2|value|",
    "Switcher_Page|NameOutput_2|value|Bar",
    "Switcher_Page|LinkOffOutput_2|visible|1",
    "Switcher_Page|LocalboxOutput_2|visible|1",
};

// Joins the parts in order into one list. The tests compare whole vectors, so a missing, extra or
// misplaced write fails just like a wrong value.
Writes Join(std::initializer_list<Writes> parts)
{
    Writes all;
    for (const Writes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace

TEST(GuiRefresh4kStandard, StandardTemplateWithoutControls)
{
    // With SelectedOutput still at -1 and no source chosen, the expected list has no SelectOutput
    // or SelectInput entries at all: indicators are left alone, not hidden.
    Standard4kFixture f;
    CControllerGui(f.device).RefreshGui();
    const Writes expected = Join({{"Switcher_Page|TV_Control_Group|visible|0",
                                   "Switcher_Page|SRC_Control_Group|visible|0"},
                                  kRows,
                                  {"Switcher_Page|LocalSW_Group|visible|0",
                                   "Switcher_Page|NameInput_1|value|Cable",
                                   "Switcher_Page|LinkOffInput_1|visible|0",
                                   "Switcher_Page|NameInput_2|value|Disc",
                                   "Switcher_Page|LinkOffInput_2|visible|1"}});
    EXPECT_EQ(f.project.Take(), expected);
    // The stored variant was already 0 and stays 0, so the frame must not be asked to reload a
    // template or to set up display control.
    EXPECT_EQ(f.device.SpecControl, 0);
    EXPECT_EQ(f.device.SrcControl, 0);
    EXPECT_EQ(f.frame.displayControlCalls, 0);
    EXPECT_TRUE(f.frame.reloads.empty());

    // The same state again: the same writes.
    CControllerGui(f.device).RefreshGui();
    // The refresh keeps no memory of what it wrote before, so it repeats the full list. The match
    // also shows that Take empties the record, otherwise the first run's writes would still be in
    // front.
    EXPECT_EQ(f.project.Take(), expected);
}

TEST(GuiRefresh4kStandard, LeftoverVariantGoesBackToStandardOnce)
{
    // The device claims variant 3 with source control, yet none of its outputs or inputs has a
    // driver. The refresh has to notice the mismatch, correct both stored fields and swap the
    // template.
    Standard4kFixture f;
    f.device.SpecControl = 3;
    f.device.SrcControl = 1;
    // Each temporary view writes straight into the device, so both settings are still there after
    // the views are gone.
    GuiFields(f.device).SelectedOutput = 2;
    GuiFields(f.device).CurrentSource = 1;
    f.frame.previewRunning = 1;
    CControllerGui(f.device).RefreshGui();
    Writes got = f.project.Take();
    // These come first because the stored variant disagrees with the devices: correcting it
    // redraws the indicators, outputs before inputs. SelectInput_1 is shown here because
    // CurrentSource is 1. The list ends where the rows begin, with the live feeds button down
    // because the preview runs.
    const Writes head = {"Switcher_Page|SelectOutput_1|visible|0", "Switcher_Page|SelectOutput_2|visible|1",
                         "Switcher_Page|SelectInput_1|visible|1", "Switcher_Page|SelectInput_2|visible|0",
                         "Switcher_Page|TV_Control_Group|visible|0", "Switcher_Page|SRC_Control_Group|visible|0",
                         "|LiveFeeds_Button|value|down"};
    // Stops the test when the list is too short, since the range built on the next line would
    // otherwise run past the end of got.
    ASSERT_GE(got.size(), head.size());
    EXPECT_EQ(Writes(got.begin(), got.begin() + static_cast<long>(head.size())), head);
    // Output 2 has automatic switching and is selected; it shows no input.
    EXPECT_NE(std::find(got.begin(), got.end(), "Switcher_Page|LocalSW_Group|visible|1"), got.end());
    // Input 1 was shown by the indicators at the head and is hidden again later, because the
    // selected output 2 is routed to ID 999, which matches no input. The later write decides what
    // the user sees, so swapping these two steps would leave a wrong marker.
    EXPECT_NE(std::find(got.begin(), got.end(), "Switcher_Page|SelectInput_1|visible|0"), got.end());
    EXPECT_EQ(f.device.SpecControl, 0);
    EXPECT_EQ(f.device.SrcControl, 0);
    EXPECT_EQ(f.frame.displayControlCalls, 1);
    // One reload for one change of variant. Checking the size also rules out a second reload
    // caused by clearing SpecControl and SrcControl separately.
    ASSERT_EQ(f.frame.reloads.size(), 1u);  // the TV template goes
}

TEST(GuiRefresh4kStandard, DisplayDriversShowTheirControls)
{
    // The display lists show what a driver changes: 6 hides the volume group, 13 shows it without
    // the mute key, and 1 shows it with the mute key. The mute key is set before its group, and
    // for driver 6 it is not touched at all.
    struct Case {
        int driver;
        Writes display;
    } cases[] = {
        {6, {"Switcher_Page|Display_Name|value|IP PJ Link", "Switcher_Page|TV_Control_Group|visible|1",
             "Switcher_Page|Display_Volume_Group|visible|0"}},
        {13, {"Switcher_Page|Display_Name|value|RS LG", "Switcher_Page|TV_Control_Group|visible|1",
              "Switcher_Page|Display_VolumeMute|visible|0", "Switcher_Page|Display_Volume_Group|visible|1"}},
        {1, {"Switcher_Page|Display_Name|value|IR LG", "Switcher_Page|TV_Control_Group|visible|1",
             "Switcher_Page|Display_VolumeMute|visible|1", "Switcher_Page|Display_Volume_Group|visible|1"}},
        // Outside the table: no display control rather than a read past it.
        {21, {"Switcher_Page|TV_Control_Group|visible|0"}},
    };
    for (const Case& c : cases) {
        Standard4kFixture f;
        // The driver sits on output 1, which is also the selected output, so the refresh takes the
        // display name and the visible controls from it.
        f.device.Outputs[0]->CtrlDisp = c.driver;
        GuiFields(f.device).SelectedOutput = 1;
        CControllerGui(f.device).RefreshGui();
        // The order is fixed: the indicators from the variant change, the display controls, the
        // source group, the output rows, then the input markers and names. Input 1 is marked
        // because the selected output 1 is routed to ID 101.
        const Writes expected =
            Join({{"Switcher_Page|SelectOutput_1|visible|1", "Switcher_Page|SelectOutput_2|visible|0"},
                  c.display,
                  {"Switcher_Page|SRC_Control_Group|visible|0"},
                  kRows,
                  {"Switcher_Page|LocalSW_Group|visible|0", "Switcher_Page|SelectInput_1|visible|1",
                   "Switcher_Page|SelectInput_2|visible|0", "Switcher_Page|NameInput_1|value|Cable",
                   "Switcher_Page|LinkOffInput_1|visible|0", "Switcher_Page|NameInput_2|value|Disc",
                   "Switcher_Page|LinkOffInput_2|visible|1"}});
        EXPECT_EQ(f.project.Take(), expected) << "driver " << c.driver;
        // Any of these drivers moves the variant from 0 to 4, even 21, which has no table entry.
        // The template choice therefore depends on a driver being set, while the table only
        // decides which controls appear.
        EXPECT_EQ(f.device.SpecControl, 4);
        EXPECT_EQ(f.frame.displayControlCalls, 1);
        EXPECT_EQ(f.frame.reloads.size(), 1u);

        // Next refresh: the variant agrees, no indicators from the checks.
        CControllerGui(f.device).RefreshGui();
        // Because SpecControl already holds 4, the first write is now the display part instead of
        // SelectOutput_1. That shows the indicators at the front belong to a change of variant and
        // not to every refresh.
        EXPECT_EQ(f.project.Take().front(), c.display.front());
        // The counters must stand still. A refresh that reloaded the template each time would redo
        // the whole page on every status update.
        EXPECT_EQ(f.frame.displayControlCalls, 1);
        EXPECT_EQ(f.frame.reloads.size(), 1u);
    }
}

TEST(GuiRefresh4kStandard, AllDisplaysWhenNoOutputIsSelected)
{
    Standard4kFixture f;
    // Only output 2 has a driver and no single output is selected, yet the display controls still
    // appear, under the common name for all displays.
    f.device.Outputs[1]->CtrlDisp = 2;
    // Setting the variant to the matching value beforehand suppresses the indicator writes, so the
    // list starts directly with the display name.
    f.device.SpecControl = 4;
    GuiFields(f.device).SelectedOutput = 0;
    CControllerGui(f.device).RefreshGui();
    const Writes got = f.project.Take();
    const Writes head = {"Switcher_Page|Display_Name|value|All displays", "Switcher_Page|TV_Control_Group|visible|1",
                         "Switcher_Page|Display_Volume_Group|visible|1"};
    EXPECT_EQ(Writes(got.begin(), got.begin() + 3), head);
}

TEST(GuiRefresh4kStandard, SourceDriversAndTheSwappedKeyPage)
{
    // swap is the stored key page before the refresh and swapAfter the one stored afterwards.
    // Driver 7 starts with 1 but ends with 0, so a source without a second page is put back on the
    // first one; driver 10 keeps 1 and gets list value 2, with its Last and Enter labels. The
    // order of text and visible writes differs between drivers and is checked as well.
    struct Case {
        int driver;
        int swap;
        Writes keyPage;
        Writes source;
        int swapAfter;
    } cases[] = {
        {7, 1, {"Switcher_Page|SRC_Control_List|value|1", "Switcher_Page|Source_Swap|value|up"},
         {"Switcher_Page|Source_Name|value|IR AppleTV", "Switcher_Page|src_Control_icn_Play-Pause|visible|1",
          "Switcher_Page|Source_PageUp|text| ", "Switcher_Page|Source_PageDown|visible|0",
          "Switcher_Page|src_Control_icn_Menu|visible|0", "Switcher_Page|src_Control_icn_Home|visible|0",
          "Switcher_Page|Source_Menu|text|Menu", "Switcher_Page|src_Control_icn_Return|visible|0",
          "Switcher_Page|Source_Exit|visible|0", "Switcher_Page|Source_Exit|text| ",
          "Switcher_Page|SRC_Control_Group|visible|1"},
         0},
        {8, 0, {"Switcher_Page|SRC_Control_List|value|1", "Switcher_Page|Source_Swap|value|up"},
         {"Switcher_Page|Source_Name|value|IR Roku", "Switcher_Page|src_Control_icn_Play-Pause|visible|1",
          "Switcher_Page|Source_PageUp|text| ", "Switcher_Page|Source_PageDown|visible|0",
          "Switcher_Page|src_Control_icn_Menu|visible|0", "Switcher_Page|src_Control_icn_Home|visible|0",
          "Switcher_Page|Source_Menu|text|Home", "Switcher_Page|src_Control_icn_Return|visible|1",
          "Switcher_Page|Source_Exit|visible|1", "Switcher_Page|Source_Exit|text| ",
          "Switcher_Page|SRC_Control_Group|visible|1"},
         0},
        {10, 1,
         {"Switcher_Page|SRC_Control_List|value|2", "Switcher_Page|Source_Swap|value|down",
          "Switcher_Page|Source_NumD|text|Last", "Switcher_Page|Source_NumX|text|Enter"},
         {"Switcher_Page|Source_Name|value|IR Cisco DTA", "Switcher_Page|src_Control_icn_Play-Pause|visible|0",
          "Switcher_Page|Source_PageUp|text|Pg/Ch +", "Switcher_Page|Source_PageDown|text|Pg/Ch -",
          "Switcher_Page|Source_PageDown|visible|1", "Switcher_Page|src_Control_icn_Menu|visible|0",
          "Switcher_Page|src_Control_icn_Home|visible|0", "Switcher_Page|Source_Menu|text|Guide",
          "Switcher_Page|src_Control_icn_Return|visible|0", "Switcher_Page|Source_Exit|text|Exit",
          "Switcher_Page|Source_Exit|visible|1", "Switcher_Page|SRC_Control_Group|visible|1"},
         1},
    };
    for (const Case& c : cases) {
        Standard4kFixture f;
        // Only input 1 has a driver; the outputs have none. This is enough to bring up the variant
        // that also carries the display controls.
        f.device.Inputs[0]->CtrlDisp = c.driver;
        // The view is kept in a variable because SourceSwap is read back through it after the
        // refresh.
        GuiFields fields(f.device);
        fields.CurrentSource = 1;
        fields.SourceSwap = c.swap;
        CControllerGui(f.device).RefreshGui();
        // The list leaves out the display name and the volume group, which are removed from got
        // further down. Here the input indicators precede the output ones, and both outputs are
        // hidden because none is selected.
        const Writes expected =
            Join({c.keyPage,
                  {"Switcher_Page|SelectInput_1|visible|1", "Switcher_Page|SelectInput_2|visible|0",
                   "Switcher_Page|SelectOutput_1|visible|0", "Switcher_Page|SelectOutput_2|visible|0",
                   "Switcher_Page|TV_Control_Group|visible|1"},
                  c.source,
                  kRows,
                  {"Switcher_Page|LocalSW_Group|visible|0", "Switcher_Page|NameInput_1|value|Cable",
                   "Switcher_Page|LinkOffInput_1|visible|0", "Switcher_Page|NameInput_2|value|Disc",
                   "Switcher_Page|LinkOffInput_2|visible|1"}});
        // With no output selected the TV group shows "All displays" first.
        Writes got = f.project.Take();
        const auto tv = std::find(got.begin(), got.end(), "Switcher_Page|TV_Control_Group|visible|1");
        // Stops here when the TV group was never shown, because the next line reads the element in
        // front of the match.
        ASSERT_NE(tv, got.end());
        EXPECT_EQ(*(tv - 1), "Switcher_Page|Display_Name|value|All displays");
        got.erase(tv - 1);
        // The search starts again because the erase above invalidated tv and the other iterators
        // behind it.
        got.erase(std::find(got.begin(), got.end(), "Switcher_Page|Display_Volume_Group|visible|1"));
        EXPECT_EQ(got, expected) << "driver " << c.driver;
        EXPECT_EQ(f.device.SrcControl, 1);
        // Source control also stores variant 4, so a device with only a controllable source still
        // ends up on the template with controls.
        EXPECT_EQ(f.device.SpecControl, 4);
        EXPECT_EQ(fields.SourceSwap, c.swapAfter);
    }
}

TEST(GuiRefresh4kStandard, RoutedInputFollowsTheLayerShown)
{
    Standard4kFixture f;
    GuiFields fields(f.device);
    fields.SwitcherMode = 2;  // audio: output 1 takes input 2
    // This change also removes ID 102 from the inputs, so the audio route of output 1 no longer
    // leads anywhere.
    f.device.Inputs[1]->SysID = 101;  // two inputs with one ID: the first wins on video
    CControllerGui(f.device).RefreshGui();
    Writes got = f.project.Take();
    // In mode 2 the row follows AudInput, which is 102. Both inputs now carry 101, so nothing
    // matches and the text is empty.
    EXPECT_NE(std::find(got.begin(), got.end(), "Switcher_Page|SwitchOutput_1|value|"), got.end());
    fields.SwitcherMode = 1;
    CControllerGui(f.device).RefreshGui();
    got = f.project.Take();
    // In mode 1 the row follows Input, which is 101. Both inputs match and the search stops at the
    // first, giving "1" and not "2".
    EXPECT_NE(std::find(got.begin(), got.end(), "Switcher_Page|SwitchOutput_1|value|1"), got.end());
}

TEST(GuiRefresh4kStandard, RowsBeyondTheTablesAreNotRead)
{
    // The counts claim more devices than the tables hold and one slot is empty, so the loops have
    // to check the table size and the pointer as well as the count.
    Standard4kFixture f;
    f.device.NumOutputs = 5;
    f.device.NumInputs = 4;
    f.device.Outputs[1].reset();  // an empty slot
    // The selected output 4 is within the count of 5 but past the two slots, and the current
    // source 3 is within the count of 4 but past the two inputs. Looking up either one must end in
    // hidden controls, not in an access.
    GuiFields(f.device).SelectedOutput = 4;
    GuiFields(f.device).CurrentSource = 3;
    f.device.Inputs[0]->CtrlDisp = 3;  // sources present, the selected one missing
    CControllerGui(f.device).RefreshGui();
    const Writes got = f.project.Take();
    // Row 2 fails on its empty slot and row 5 on the table size. The closing bar in the search
    // text keeps a longer number such as 20 from matching.
    for (const std::string& w : got) {
        EXPECT_EQ(w.find("NameOutput_2|"), std::string::npos) << w;
        EXPECT_EQ(w.find("SwitchOutput_5|"), std::string::npos) << w;
    }
    EXPECT_NE(std::find(got.begin(), got.end(), "Switcher_Page|SRC_Control_Group|visible|0"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "Switcher_Page|TV_Control_Group|visible|0"), got.end());
}

// ---- matrix switchers and keypads ----

TEST(GuiRefreshMatrix, PlainMatricesNameRowsOnlyOnTypes2And1)
{
    // Both types run through the same steps and differ in one respect: type 33 writes the routing
    // and the input markers but no names.
    for (int type : {2, 33}) {
        RefreshFixture f(type);
        f.AddOutput(u"Proj");
        f.AddOutput(u"TV");
        f.AddInput(u"PC");
        f.AddInput(u"Cam");
        f.AddInput(u"Disc");
        GuiFields fields(f.device);
        // In this family the route is already an input number, so it is written as it stands, with
        // no search by ID. Output 2 holds 0 and shows "0", not an empty text.
        fields.OutputInputs.Set(1, 3);
        fields.OutputInputs.Set(2, 0);
        fields.SelectedOutput = 1;
        CControllerGui(f.device).RefreshGui();
        // The order is routing and name per output, then the markers for all inputs, then all
        // input names. Only input 3 is marked, because the selected output 1 is routed to it.
        Writes expected = {"|SwitchOutput_1|value|3", "|NameOutput_1|value|Proj", "|SwitchOutput_2|value|0",
                           "|NameOutput_2|value|TV",  "|SelectInput_1|visible|0", "|SelectInput_2|visible|0",
                           "|SelectInput_3|visible|1", "|NameInput_1|value|PC",   "|NameInput_2|value|Cam",
                           "|NameInput_3|value|Disc"};
        if (type == 33)
            expected = {"|SwitchOutput_1|value|3", "|SwitchOutput_2|value|0", "|SelectInput_1|visible|0",
                        "|SelectInput_2|visible|0", "|SelectInput_3|visible|1"};
        EXPECT_EQ(f.project.Take(), expected) << type;

        // With 0 selected there is no single input to mark, and the refresh skips the markers
        // instead of hiding them. The loop below checks that none of them is written.
        fields.SelectedOutput = 0;  // all: the indicators keep their state
        CControllerGui(f.device).RefreshGui();
        for (const std::string& w : f.project.Take())
            EXPECT_EQ(w.find("SelectInput_"), std::string::npos) << w;
    }
}

TEST(GuiRefreshMatrix, MoreOutputsThanThePortTablesHold)
{
    RefreshFixture f(8);
    // Ten outputs exist, but the routing table ends at 8, and the selected output 9 has no entry
    // in it either.
    for (int i = 0; i < 10; ++i)
        f.AddOutput(u"");
    GuiFields(f.device).SelectedOutput = 9;
    CControllerGui(f.device).RefreshGui();
    const Writes got = f.project.Take();
    EXPECT_EQ(got.size(), 8u);  // outputs 9 and 10 and their indicators are left alone
    // The value 1 is the routing entry's starting value, since the test sets none. Together with
    // the size of 8 this shows one routing write per output and no names for type 8.
    EXPECT_EQ(got.back(), "|SwitchOutput_8|value|1");
}

TEST(GuiRefreshMatrix, AudioMatrixRowsButtonsAndMuteState)
{
    // enable, balanced and pcm are the settings of output 1, tail is everything written after the
    // output rows, and pcmAfter is Out_PCM as the refresh leaves it. pcm starts at 1 in each row,
    // so a 0 afterwards proves that the refresh stored the muted state. In the first row spec is
    // 0: the audio group is hidden and pcm stays as it was.
    struct Case {
        int mode;
        int spec;
        int enable, balanced, pcm;
        Writes tail;
        int pcmAfter;
    } cases[] = {
        {2, 0, 1, 0, 1,
         {"|Switcher_Button|value|up", "|VideoSwitcher_Button|value|up", "|AudioSwitcher_Button|value|up",
          "|Presets_Button|value|up", "|AudioSwitcher_Button|value|down", "|NameInput_1|value|A",
          "|NameInput_2|value|B", "|SelectInput_1|visible|0", "|SelectInput_2|visible|1",
          "|Audio_OnOff_Group|visible|0"},
         1},
        {0, 1, 0, 0, 1,
         {"|Switcher_Button|value|up", "|VideoSwitcher_Button|value|up", "|AudioSwitcher_Button|value|up",
          "|Presets_Button|value|up", "|Switcher_Button|value|down", "|NameInput_1|value|A", "|NameInput_2|value|B",
          "|SelectInput_1|visible|1", "|SelectInput_2|visible|0", "|Audio_OnOff_Group|visible|1",
          "|Audio_OnOff_Text|value|HDMI & External Audio", "|AudioMuteOn_Button|value|down",
          "|AudioMuteOff_Button|value|up"},
         0},
        {0, 1, 0, 1, 1,
         {"|Switcher_Button|value|up", "|VideoSwitcher_Button|value|up", "|AudioSwitcher_Button|value|up",
          "|Presets_Button|value|up", "|Switcher_Button|value|down", "|NameInput_1|value|A", "|NameInput_2|value|B",
          "|SelectInput_1|visible|1", "|SelectInput_2|visible|0", "|Audio_OnOff_Group|visible|1",
          "|Audio_OnOff_Text|value|HDMI & External Audio", "|AudioMuteOff_Button|value|down",
          "|AudioMuteOn_Button|value|up"},
         1},
        {1, 1, 1, 0, 1,
         {"|Switcher_Button|value|up", "|VideoSwitcher_Button|value|up", "|AudioSwitcher_Button|value|up",
          "|Presets_Button|value|up", "|VideoSwitcher_Button|value|down", "|NameInput_1|value|A",
          "|NameInput_2|value|B", "|SelectInput_1|visible|1", "|SelectInput_2|visible|0",
          "|Audio_OnOff_Group|visible|1", "|Audio_OnOff_Text|value|HDMI Audio", "|AudioMuteOff_Button|value|down",
          "|AudioMuteOn_Button|value|up"},
         1},
        {2, 1, 1, 0, 1,
         {"|Switcher_Button|value|up", "|VideoSwitcher_Button|value|up", "|AudioSwitcher_Button|value|up",
          "|Presets_Button|value|up", "|AudioSwitcher_Button|value|down", "|NameInput_1|value|A",
          "|NameInput_2|value|B", "|SelectInput_1|visible|0", "|SelectInput_2|visible|1",
          "|Audio_OnOff_Group|visible|1", "|Audio_OnOff_Text|value|External Audio",
          "|AudioMuteOn_Button|value|down", "|AudioMuteOff_Button|value|up"},
         0},
    };
    for (const Case& c : cases) {
        RefreshFixture f(13);
        f.device.SpecControl = c.spec;
        f.AddOutput(u"X");
        f.AddOutput(u"Y");
        f.AddInput(u"A");
        f.AddInput(u"B");
        GuiFields fields(f.device);
        fields.SwitcherMode = c.mode;
        // Here 0 marks both outputs. The audio state is still read from entry 1, the only one the
        // test fills: with mode 0, changing balanced from 0 to 1 turns muted into not muted.
        fields.SelectedOutput = 0;
        // Video goes to input 1 and audio to input 2 on both outputs, so the number in the rows
        // tells which table the refresh used.
        fields.OutputInputs.Set(1, 1);
        fields.OutputInputs.Set(2, 1);
        fields.OutputAudio.Set(1, 2);
        fields.OutputAudio.Set(2, 2);
        fields.Out_Enable.Set(1, c.enable);
        fields.Out_Balanced.Set(1, c.balanced);
        fields.Out_PCM.Set(1, c.pcm);
        CControllerGui(f.device).RefreshGui();
        // Mode 2 shows the audio routes, so the rows read 2; modes 0 and 1 show the video routes
        // and read 1. The input marker in each tail follows the same choice.
        const int r = c.mode == 2 ? 2 : 1;
        // In the tail, the four mode buttons are first all raised and then one is lowered. The
        // lowered button is therefore written twice, and the second write is the one that counts.
        const Writes expected = Join({{"|SwitchOutput_1|value|" + std::to_string(r), "|NameOutput_1|value|X",
                                       "|SwitchOutput_2|value|" + std::to_string(r), "|NameOutput_2|value|Y",
                                       "|SelectOutput_1|visible|1", "|SelectOutput_2|visible|1"},
                                      c.tail});
        EXPECT_EQ(f.project.Take(), expected) << c.mode << "/" << c.spec;
        // Out_PCM is written back by the refresh. With mode 2, enable 1 and balanced 0 the output
        // counts as muted and the field drops to 0; with mode 1 and the same settings it stays 1.
        EXPECT_EQ(fields.Out_PCM.Get(1), c.pcmAfter);
    }
}

TEST(GuiRefreshMatrix, KeypadAndWallPlateTransmitter)
{
    RefreshFixture f(31);
    GuiFields fields(f.device);
    for (int n = 1; n <= 8; ++n)
        fields.Btn_Name.Set(n, CString::Formatted(u"K%d", n));
    fields.Btn_LED.Set(1, 1);
    fields.Btn_LED.Set(3, 2);  // only 1 lights
    CControllerGui(f.device).RefreshGui();
    const Writes got = f.project.Take();
    // Eight keys with two writes each. Key n has its LED at index 2n - 2 and its label at 2n - 1,
    // so key 3 starts at index 4 and the label of key 8 is at 15.
    ASSERT_EQ(got.size(), 16u);
    EXPECT_EQ(got[0], "|LEDButton_1|visible|1");
    EXPECT_EQ(got[1], "|KeyButton_1|text|K1");
    EXPECT_EQ(got[4], "|LEDButton_3|visible|0");
    EXPECT_EQ(got[15], "|KeyButton_8|text|K8");

    RefreshFixture t(46);
    // One fixture serves all three values, starting with 1, so each step also shows that the
    // buttons change with the field. Anything but 1, including 0, counts as USB-C.
    for (int input : {1, 0, 2}) {
        GuiFields(t.device).OutputInputs.Set(1, input);
        CControllerGui(t.device).RefreshGui();
        EXPECT_EQ(t.project.Take(), input == 1 ? (Writes{"|Input_HDMI|value|down", "|Input_USB_C|value|up"})
                                               : (Writes{"|Input_HDMI|value|up", "|Input_USB_C|value|down"}));
    }
}

// ---- presentation switchers ----

TEST(GuiRefreshPresentation, Type27WithCameraAndAudioTabs)
{
    RefreshFixture f(27);
    f.AddOutput(u"Screen");
    f.AddInput(u"Laptop");
    f.AddInput(u"Desk");
    f.AddInput(u"Phone");
    f.AddInput(u"Wall");
    GuiFields fields(f.device);
    fields.CamPrivacy = 1;
    fields.CamNumber = 3;
    // This is a bit field: bit 1 stands for camera control and bit 2 for the audio tab. With both
    // set, all three tabs are available, so the stored tab 0 is valid and must survive.
    fields.CamAmpControl = 3;
    fields.CamSelected = 2;
    fields.SelectedTab = 0;
    fields.PresetsPopupOpen = 1;
    fields.MicControl = 1;
    fields.AutoSense = 2;
    // The value is a position in this model's input list, HDMI 1, HDMI 2, USB-C, Display, so 3
    // lowers the USB-C button. The same order assigns the four input names.
    fields.OutputInputs.Set(1, 3);
    fields.AudioMode = 2;
    fields.MasterMute = 1;
    // The volume table is shared here: entry 1 feeds the master slider and entry 2 the microphone
    // slider, not the volume of a second output.
    fields.Out_Volume.Set(1, 45);
    fields.Out_Volume.Set(2, 12);
    fields.DisplayPower.Set(1, 1);
    fields.DisplayAvMute.Set(2, 1);
    CControllerGui(f.device).RefreshGui();
    // Tab 0 appears as list value 1, because the list counts from 1. CamNumber 3 shows the first
    // three of seven camera buttons. Of the three popups only the presets one is open, and each
    // popup group is written together with its button so the two can't disagree. An unset display
    // power is drawn as off, with PowerOff down.
    const Writes expected = {
        "Switcher_Page|Cam_Privacy|value|down",
        "Switcher_Page|Cam_Privacy|visible|0",
        "Switcher_Page|Display2_Group|visible|0",
        "Switcher_Page|Display1_Group|visible|1",
        "Switcher_Page|CamSelect_1|visible|1",
        "Switcher_Page|CamSelect_2|visible|1",
        "Switcher_Page|CamSelect_3|visible|1",
        "Switcher_Page|CamSelect_4|visible|0",
        "Switcher_Page|CamSelect_5|visible|0",
        "Switcher_Page|CamSelect_6|visible|0",
        "Switcher_Page|CamSelect_7|visible|0",
        "Switcher_Page|CameraTab_Button2|text|Camera 2",
        "Switcher_Page|CameraTab_Button3|text|Camera 2",
        "Switcher_Page|TabButtons0_Group|visible|0",
        "Switcher_Page|TabButtons1_Group|visible|0",
        "Switcher_Page|TabButtons2_Group|visible|0",
        "Switcher_Page|TabButtons3_Group|visible|1",
        "Switcher_Page|TabButtons4_Group|visible|0",
        "Switcher_Page|PresentationTab_List|value|1",
        "Switcher_Page|AudioTab_Button3|value|down",
        "Switcher_Page|DisplaysTab_Button3|value|up",
        "Switcher_Page|CameraTab_Button3|value|up",
        "|ipad_navbtn_presets|visible|1",
        "|ipad_navBtn_DefaultPosition|visible|1",
        "|ipad_navBtn_CamSelect|visible|1",
        "Switcher_Page|Preset_Popup_Group|visible|1",
        "|Presets_Button|value|down",
        "Switcher_Page|CamSelect_Popup_Group|visible|0",
        "|CamSelect_Button|value|up",
        "Switcher_Page|CamDefault_Popup_Group|visible|0",
        "|Default_Button|value|up",
        "Switcher_Page|MicVolume_Group|visible|1",
        "Switcher_Page|Input_Auto_Sense|visible|1",
        "Switcher_Page|Input_HDMI_1|value|up",
        "Switcher_Page|Input_HDMI_2|value|up",
        "Switcher_Page|Input_USB_C|value|down",
        "Switcher_Page|Input_Display|value|up",
        "Switcher_Page|Inputs_Wallplate|visible|0",
        "Switcher_Page|Inputs_Additional|visible|1",
        "Switcher_Page|Input_HDMI_3|visible|0",
        "Switcher_Page|Input_Name_HDMI_3|visible|0",
        "Switcher_Page|Input_HDMI_4|visible|0",
        "Switcher_Page|Input_Name_HDMI_4|visible|0",
        "Switcher_Page|Input_HDBT_1|visible|0",
        "Switcher_Page|Input_Name_HDBT_1|visible|0",
        "Switcher_Page|Input_HDBT_2|visible|0",
        "Switcher_Page|Input_Name_HDBT_2|visible|0",
        "Switcher_Page|Input_HDBT_3|visible|0",
        "Switcher_Page|Input_Name_HDBT_3|visible|0",
        "Switcher_Page|Input_VGA|visible|0",
        "Switcher_Page|Input_Name_VGA|visible|0",
        "Switcher_Page|Input_Name_HDMI_1|value|Laptop",
        "Switcher_Page|Input_Name_HDMI_2|value|Desk",
        "Switcher_Page|Input_Name_USB_C|value|Phone",
        "Switcher_Page|Input_Name_Display|value|Wall",
        "Switcher_Page|Balanced|value|up",
        "Switcher_Page|Audio_LR|value|down",
        "Switcher_Page|Master_Mute|value|down",
        "Switcher_Page|MasterVolume_Slider|value|45",
        "Switcher_Page|MicVolume_Slider|value|12",
        "Switcher_Page|Display1_Text|value|Screen",
        "Switcher_Page|Display1_PowerOn|value|down",
        "Switcher_Page|Display1_PowerOff|value|up",
        "Switcher_Page|Display1_VolumeMute|value|up",
        "Switcher_Page|Display1_AVMute|value|up",
        "Switcher_Page|Display2_PowerOn|value|up",
        "Switcher_Page|Display2_PowerOff|value|down",
        "Switcher_Page|Display2_VolumeMute|value|up",
        "Switcher_Page|Display2_AVMute|value|down",
    };
    EXPECT_EQ(f.project.Take(), expected);
    EXPECT_EQ(fields.SelectedTab, 0);
}

TEST(GuiRefreshPresentation, TabNormalisationAndModelVariants)
{
    // Tab 0 needs bit 2 of tabs and tab 2 needs bit 1; without it the selection falls back to tab
    // 1, which is always there. With tabs 1, tab 0 becomes 1 but tab 2 stays, so list reads "2"
    // and "3". The button group depends on the model too: for tabs 2, type 18 shows group 1 and
    // type 22 shows group 4.
    struct Case {
        int type, spec, tabs, tab, tabAfter;
        const char* list;
        const char* shownGroup;  // the one group shown, or null
    } cases[] = {
        {18, 0, 2, 2, 1, "2", "TabButtons1_Group"}, {22, 0, 2, 2, 1, "2", "TabButtons4_Group"},
        {18, 0, 0, 0, 1, "2", "TabButtons0_Group"}, {23, 0, 0, 2, 1, "2", nullptr},
        {18, 0, 1, 0, 1, "2", "TabButtons2_Group"}, {18, 0, 1, 2, 2, "3", "TabButtons2_Group"},
    };
    for (const Case& c : cases) {
        RefreshFixture f(c.type);
        f.device.SpecControl = c.spec;
        GuiFields fields(f.device);
        fields.CamAmpControl = c.tabs;
        fields.SelectedTab = c.tab;
        CControllerGui(f.device).RefreshGui();
        const Writes got = f.project.Take();
        // The corrected tab must be stored, not just drawn, because the next refresh starts from
        // this field.
        EXPECT_EQ(fields.SelectedTab, c.tabAfter);
        EXPECT_NE(std::find(got.begin(), got.end(), std::string("Switcher_Page|PresentationTab_List|value|") + c.list),
                  got.end());
        // Counts the groups made visible, so that two overlapping groups fail even when the right
        // one is among them.
        int shown = 0;
        for (const std::string& w : got)
            if (w.find("TabButtons") != std::string::npos && w.back() == '1') {
                ++shown;
                // For a row without a group, any visible one is an error. The test below is still
                // needed, since this check doesn't stop the run and a null name can't be passed to
                // find.
                EXPECT_NE(c.shownGroup, nullptr);
                if (c.shownGroup) {
                    EXPECT_NE(w.find(c.shownGroup), std::string::npos) << w;
                }
            }
        EXPECT_EQ(shown, c.shownGroup ? 1 : 0);
        // Without camera control the popups are left alone, their buttons up.
        if (!(c.tabs & 1)) {
            for (const std::string& w : got)
                EXPECT_EQ(w.find("Popup_Group"), std::string::npos) << w;
        }
    }

    // Type 23 in its variant: both display groups hidden, both audio buttons up.
    RefreshFixture v(23);
    // AudioMode is still at its starting value 1, which on the plain model lowers the Balanced
    // button. That both audio buttons are up here is therefore the effect of the variant.
    v.device.SpecControl = 1;
    v.AddOutput(u"D");
    CControllerGui(v.device).RefreshGui();
    // This part looks for single writes and doesn't compare the order, so unrelated changes to the
    // page leave it valid.
    const Writes got = v.project.Take();
    for (const char* w : {"Switcher_Page|Display1_Group|visible|0", "Switcher_Page|Balanced|value|up",
                          "Switcher_Page|Audio_LR|value|up", "Switcher_Page|DisplayEmpty_Text|value|D"})
        EXPECT_NE(std::find(got.begin(), got.end(), w), got.end()) << w;

    // Type 21: its display and USB-C buttons end hidden, no names written.
    RefreshFixture t(21);
    for (int i = 0; i < 5; ++i)
        t.AddInput(u"In");
    CControllerGui(t.device).RefreshGui();
    const Writes t21 = t.project.Take();
    for (const char* w : {"Switcher_Page|Input_Display|visible|0", "Switcher_Page|Input_USB_C|visible|0",
                          "Switcher_Page|Inputs_Additional|visible|0"})
        EXPECT_NE(std::find(t21.begin(), t21.end(), w), t21.end()) << w;
    // All five inputs carry the name In, so a single search text finds a name written to any of
    // the input controls.
    for (const std::string& w : t21)
        EXPECT_EQ(w.find("|value|In"), std::string::npos) << w;
}

// ---- matrix controller rows and video-wall processor ----

TEST(GuiRefreshController, RowsIndicatorAndNames)
{
    RefreshFixture f(45);
    // This family matches the outputs' Input against the inputs' own Input field, not against
    // SysID as the 4K systems do. ID 12 belongs to inputs 2 and 3, and ID 99 only to input 4.
    f.AddOutput(u"O1").Input = 12;
    f.AddOutput(u"O2").Input = 99;
    f.AddInput(u"A").Input = 11;
    f.AddInput(u"B").Input = 12;
    f.AddInput(u"C").Input = 12;  // the same ID: the lower number wins
    f.AddInput(u"D").Input = 99;
    f.device.NumInputs = 3;  // input 4 is neither matched nor named
    f.device.NumOutputs = 3;  // output 3 is not in the table
    GuiFields(f.device).SelectedOutput = 1;
    CControllerGui(f.device).RefreshGui();
    // Output 2 stays empty although input 4 has its ID, because the search ends at NumInputs,
    // which is 3. The marker is set by the number found and not by comparing IDs, so input 3 stays
    // hidden despite sharing ID 12 with input 2.
    EXPECT_EQ(f.project.Take(),
              (Writes{"|SwitchOutput_1|value|2", "|SwitchOutput_2|value|", "Common_Page|SelectInput_1|visible|0",
                      "Common_Page|SelectInput_2|visible|1", "Common_Page|SelectInput_3|visible|0",
                      "Common_Page|NameInput_1|value|A", "Common_Page|NameInput_2|value|B",
                      "Common_Page|NameInput_3|value|C"}));
    GuiFields(f.device).SelectedOutput = 3;  // selected but missing: no input shown
    // Type 32 with an ID below 20000 leads to the same section as type 45, so the second refresh
    // covers that path as well.
    f.device.MainVersionNumber = 0;
    f.device.DeviceType = 32;
    CControllerGui(f.device).RefreshGui();
    const Writes got = f.project.Take();
    // Indexes 0 and 1 are the two output rows, so the input markers start at 2. Input 2 was marked
    // before and has to be hidden explicitly.
    EXPECT_EQ(got[2], "Common_Page|SelectInput_1|visible|0");
    EXPECT_EQ(got[3], "Common_Page|SelectInput_2|visible|0");
}

TEST(GuiRefreshController, VideoWallLayoutsAndDisplays)
{
    // All eight layout buttons in the raised state and in writing order. The tests change the one
    // entry they expect to be down.
    const Writes upLayouts = {"Switcher_Page|VW_2x2_Button|value|up",    "Switcher_Page|VW_4x1Rot_Button|value|up",
                              "Switcher_Page|VW_4x1_Button|value|up",    "Switcher_Page|VW_3x1_Button|value|up",
                              "Switcher_Page|VW_1x4_Button|value|up",    "Switcher_Page|VW_1x3_Button|value|up",
                              "Switcher_Page|VW_1x2Mir_Button|value|up", "Switcher_Page|VW_2x1Mir_Button|value|up"};
    RefreshFixture f(4);
    GuiFields fields(f.device);
    fields.SelectedMode = 3;
    // While a layout is active the source comes from entry 1 of the audio table. The refresh finds
    // 2 there, lowers the second source button and stores 2 in CurrentSource.
    fields.OutputAudio.Set(1, 2);
    // Marks source 2 as the second kind, so the VGA button is down and the HDMI one up.
    fields.TypeSource.Set(2, 1);
    CControllerGui(f.device).RefreshGui();
    Writes layouts = upLayouts;
    // Mode 3 lowers the last button of the list. It is written once, directly as down, unlike the
    // mode buttons of the audio matrix, which are raised first.
    layouts[7] = "Switcher_Page|VW_2x1Mir_Button|value|down";
    EXPECT_EQ(f.project.Take(),
              Join({layouts,
                    {"Switcher_Page|VW_Switch_Button|value|up", "Switcher_Page|VW_Display_List|value|3",
                     "Switcher_Page|Muti_HDMI_Button|value|up", "Switcher_Page|Muti_VGA_Button|value|down",
                     "Switcher_Page|FlipUpDownOff|value|down", "Switcher_Page|FlipUpDownOn|value|up",
                     "Switcher_Page|Muti_Source1_Button|value|up", "Switcher_Page|Muti_Source2_Button|value|down",
                     "Switcher_Page|Muti_Source3_Button|value|up", "Switcher_Page|Muti_Source4_Button|value|up"}}));
    EXPECT_EQ(fields.CurrentSource, 2);

    fields.SelectedMode = 0;
    fields.SelectedOutput = 0;
    // With mode 0 the source is read from the routing table at the selected output. Unlike the
    // audio table, this one has an entry 0, used for all displays.
    fields.OutputInputs.Set(0, 5);  // all displays: source 5, out of the kind table
    CControllerGui(f.device).RefreshGui();
    // Source 5 has no entry in the kind table, so neither the HDMI and VGA buttons nor the flip
    // buttons are written, and none of the four source buttons is down. All four display buttons
    // are down because 0 selects them all.
    EXPECT_EQ(f.project.Take(),
              Join({upLayouts,
                    {"Switcher_Page|VW_Switch_Button|value|down", "Switcher_Page|VW_Display_List|value|9",
                     "Switcher_Page|VW_Display1_Button|value|down", "Switcher_Page|VW_Display2_Button|value|down",
                     "Switcher_Page|VW_Display3_Button|value|down", "Switcher_Page|VW_Display4_Button|value|down",
                     "Switcher_Page|Muti_Source1_Button|value|up", "Switcher_Page|Muti_Source2_Button|value|up",
                     "Switcher_Page|Muti_Source3_Button|value|up", "Switcher_Page|Muti_Source4_Button|value|up"}}));
    // The source is stored even though no button stands for it, so the field holds the real
    // routing value.
    EXPECT_EQ(fields.CurrentSource, 5);

    fields.SelectedOutput = 12;  // past the table: no source
    CControllerGui(f.device).RefreshGui();
    EXPECT_EQ(fields.CurrentSource, 0);
}

// ---- distribution amplifiers, small switchers, DSP matrices ----

TEST(GuiRefreshSmall, DistributionAmplifier)
{
    RefreshFixture f(16);
    f.AddInput(u"A");
    f.AddInput(u"B");
    f.AddOutput(u"X");
    f.AddOutput(u"Y");
    GuiFields fields(f.device);
    // Only output 1 gets a route; output 2 keeps the starting value 1, as its row shows.
    fields.OutputInputs.Set(1, 2);
    fields.Out_Enable.Set(1, 1);
    // Only a positive value reads as On in these rows, so -1 is shown as Off.
    fields.Out_Enable.Set(2, -1);
    // In this family 0 marks no output, but the input of output 1 is still marked, which is input
    // 2 here.
    fields.SelectedOutput = 0;
    CControllerGui(f.device).RefreshGui();
    EXPECT_EQ(f.project.Take(),
              (Writes{"Switcher_Page|SelectInput_1|visible|0", "Switcher_Page|NameInput_1|value|A",
                      "Switcher_Page|SelectInput_2|visible|1", "Switcher_Page|NameInput_2|value|B",
                      "Switcher_Page|SelectOutput_1|visible|0", "Switcher_Page|SwitchOutput_1|value|2",
                      "Switcher_Page|NameOutput_1|value|X", "Switcher_Page|TypeOutput_1|value|On",
                      "Switcher_Page|SelectOutput_2|visible|0", "Switcher_Page|SwitchOutput_2|value|1",
                      "Switcher_Page|NameOutput_2|value|Y", "Switcher_Page|TypeOutput_2|value|Off"}));
    fields.SelectedOutput = 3;  // above NumOutputs: nothing marked, rows still written
    CControllerGui(f.device).RefreshGui();
    const Writes got = f.project.Take();
    EXPECT_EQ(got[2], "Switcher_Page|SelectInput_2|visible|0");
    // Two writes for each of the two inputs and four for each of the two outputs make 12. The bad
    // selection costs no rows.
    EXPECT_EQ(got.size(), 12u);
}

TEST(GuiRefreshSmall, SmallSwitcherMarksOutputOnesInputAndSetsTheTitle)
{
    RefreshFixture f(6);
    f.device.ModelName = u"ZV-VEX4x1";
    f.AddInput(u"A");
    f.AddInput(u"B");
    f.AddOutput(u"X");
    GuiFields fields(f.device);
    fields.OutputInputs.Set(1, 2);
    fields.SelectedOutput = 1;
    CControllerGui(f.device).RefreshGui();
    const Writes got = f.project.Take();
    // Two inputs and one output with two writes each, plus the title. The size is checked first
    // because the lines below index up to 6.
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(Writes(got.begin(), got.begin() + 6),
              (Writes{"|SelectInput_1|visible|0", "|NameInput_1|value|A", "|SelectInput_2|visible|1",
                      "|NameInput_2|value|B", "|SwitchOutput_1|value|2", "|NameOutput_1|value|X"}));
    // A search limited to position 0 tests for a prefix. The title has to start with the model
    // name, and whatever follows it is left open.
    EXPECT_EQ(got[6].rfind("|Title_Text|value|ZV-VEX4x1", 0), 0u) << got[6];
}

TEST(GuiRefreshSmall, DspMatrixShownOutput)
{
    RefreshFixture f(10);
    f.AddInput(u"A");
    f.AddOutput(u"X");
    f.AddOutput(u"Y");
    GuiFields fields(f.device);
    // Output 1 keeps its default route. The settings below are made for output 2 alone, so the
    // sliders can only show them when the refresh reads the entry of the selected output.
    fields.OutputInputs.Set(2, 1);
    fields.Out_Volume.Set(2, 33);
    fields.Out_Balance.Set(2, -4);
    fields.OutputVideoMute.Set(2, 1);
    fields.Out_Enable.Set(2, 1);
    fields.SelectedOutput = 2;
    CControllerGui(f.device).RefreshGui();
    // Title first, then the inputs, the output rows and last the settings of output 2. Volume and
    // volume mute appear on two pages and have to be written to both, or the pages would show
    // different states. Settings the test leaves alone are written as 0.
    EXPECT_EQ(f.project.Take(),
              (Writes{"Settings_Page|VideoWallSettings_Text|value|Output 2 Settings",
                      "Switcher_Page|SelectInput_1|visible|1",
                      "Switcher_Page|NameInput_1|value|A",
                      "Switcher_Page|SwitchOutput_1|value|1",
                      "Switcher_Page|NameOutput_1|value|X",
                      "Switcher_Page|SwitchOutput_2|value|1",
                      "Switcher_Page|NameOutput_2|value|Y",
                      "Settings_Page|Volume_Slider|value|33",
                      "Switcher_Page|Volume_Slider|value|33",
                      "Settings_Page|Balance_Slider|value|-4",
                      "Settings_Page|Bass_Slider|value|0",
                      "Settings_Page|Middle_Slider|value|0",
                      "Settings_Page|Treble_Slider|value|0",
                      "Settings_Page|LipSync_Slider|value|0",
                      "Settings_Page|VMute_Button|value|down",
                      "Settings_Page|VolumeMute_Button|value|up",
                      "Switcher_Page|VolumeMute_Button|value|up",
                      "Settings_Page|OutputOn_Button|value|down",
                      "Settings_Page|OutputOff_Button|value|up",
                      "Settings_Page|Power_Title|value|Output Enable"}));

    // With no outputs there are no rows and no settings to show, yet 0 is still a valid selection
    // and gets the title for all outputs.
    f.device.NumOutputs = 0;
    fields.SelectedOutput = 0;
    CControllerGui(f.device).RefreshGui();
    EXPECT_EQ(f.project.Take(), (Writes{"Settings_Page|VideoWallSettings_Text|value|All Outputs Settings",
                                        "Switcher_Page|SelectInput_1|visible|1",
                                        "Switcher_Page|NameInput_1|value|A"}));
    fields.SelectedOutput = 5;  // out of range: no title, nothing marked
    CControllerGui(f.device).RefreshGui();
    EXPECT_EQ(f.project.Take(), (Writes{"Switcher_Page|SelectInput_1|visible|0", "Switcher_Page|NameInput_1|value|A"}));
}

// ---- 8x8 DSP matrix ----

TEST(GuiRefreshDsp8x8, RoutingPagesAndTheShownOutput)
{
    RefreshFixture f(11);
    IODeviceInfo& in1 = f.AddInput(u"Mic");
    // On this family IP and MAC carry the further name texts: IP goes to NameInput and MAC to
    // NamePCMInput on the 16x8 page. Input 2 leaves them empty, and an empty text is written so
    // that no old name stays behind.
    in1.IP = u"Mic L";
    in1.MAC = u"Mic D";
    f.AddInput(u"Line");
    f.AddOutput(u"Hall");
    GuiFields fields(f.device);
    fields.SelectedOutput = 1;
    // The two routing tables point to different inputs, 1 here and 2 in the next line, so the
    // results show which table each control follows.
    fields.OutputAudio.Set(1, 1);
    fields.OutputInputs.Set(1, 2);
    fields.TypeSource.Set(1, 2);
    fields.OutputModes.Set(1, 1);
    // The value selects one of three buttons per input: 3 lowers LR for input 1 and 1 lowers PCM
    // for input 2. The other two buttons of each input are written as up.
    fields.In_Association.Set(1, 3);
    fields.In_Association.Set(2, 1);
    fields.Out_Volume.Set(1, 20);
    fields.Out_Balance.Set(1, -5);
    // A negative mono value is drawn as off, and the enable value 2 in the next line as on, so
    // neither field is compared with exactly 1.
    fields.Out_Mono.Set(1, -1);
    fields.Out_Enable.Set(1, 2);
    CControllerGui(f.device).RefreshGui();
    EXPECT_EQ(f.project.Take(),
              (Writes{"Settings_Page|VideoWallSettings_Text|value|Output 1 Settings",
                      "Switcher8x8_Page|SelectInput_1|visible|1",
                      "Switcher16x8_Page|SelectInput_1|visible|1",
                      "Switcher16x8_Page|SelectPCMInput_1|visible|1",
                      "Switcher8x8_Page|ButtonIT_LR_1|value|down",
                      "Switcher8x8_Page|ButtonIT_PCM_1|value|up",
                      "Switcher8x8_Page|ButtonIT_BOTH_1|value|up",
                      "Switcher8x8_Page|NameInput_1|value|Mic",
                      "Switcher16x8_Page|NameInput_1|value|Mic L",
                      "Switcher16x8_Page|NamePCMInput_1|value|Mic D",
                      "Switcher8x8_Page|SelectInput_2|visible|0",
                      "Switcher16x8_Page|SelectInput_2|visible|0",
                      "Switcher16x8_Page|SelectPCMInput_2|visible|0",
                      "Switcher8x8_Page|ButtonIT_LR_2|value|up",
                      "Switcher8x8_Page|ButtonIT_PCM_2|value|down",
                      "Switcher8x8_Page|ButtonIT_BOTH_2|value|up",
                      "Switcher8x8_Page|NameInput_2|value|Line",
                      "Switcher16x8_Page|NameInput_2|value|",
                      "Switcher16x8_Page|NamePCMInput_2|value|",
                      "Switcher8x8_Page|TypeOutput_1|value|Separate Analog and PCM",
                      "Switcher16x8_Page|TypeOutput_1|value|Separate Analog and PCM",
                      "Switcher8x8_Page|SwitchOutput_1|value|1",
                      "Switcher16x8_Page|SwitchOutput_1|value|1 A",
                      "Switcher8x8_Page|NameOutput_1|value|Hall",
                      "Switcher16x8_Page|NameOutput_1|value|Hall",
                      "Settings_Page|Volume_Slider|value|20",
                      "Switcher8x8_Page|Volume_Slider|value|20",
                      "Switcher16x8_Page|Volume_Slider|value|20",
                      "Settings_Page|Balance_Slider|value|-5",
                      "Settings_Page|Bass_Slider|value|0",
                      "Settings_Page|Middle_Slider|value|0",
                      "Settings_Page|Treble_Slider|value|0",
                      "Settings_Page|LipSync_Slider|value|0",
                      "Settings_Page|Mono_Button|value|up",
                      "Settings_Page|VolumeMute_Button|value|up",
                      "Switcher8x8_Page|VolumeMute_Button|value|up",
                      "Switcher16x8_Page|VolumeMute_Button|value|up",
                      "Settings_Page|OutputOn_Button|value|down",
                      "Settings_Page|OutputOff_Button|value|up",
                      "Settings_Page|Power_Title|value|Output Enable"}));

    // PCM routing: the PCM indicator alone, "%d P".
    fields.TypeSource.Set(1, 1);
    // The output row now follows the other table: it changes from "1 A" to "2 P", and to a plain 2
    // on the 8x8 page. The input marker stays on input 1.
    fields.OutputModes.Set(1, 0);
    CControllerGui(f.device).RefreshGui();
    const Writes got = f.project.Take();
    EXPECT_EQ(got[2], "Switcher16x8_Page|SelectInput_1|visible|0");
    EXPECT_EQ(got[3], "Switcher16x8_Page|SelectPCMInput_1|visible|1");
    EXPECT_NE(std::find(got.begin(), got.end(), "Switcher16x8_Page|SwitchOutput_1|value|2 P"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "Switcher8x8_Page|SwitchOutput_1|value|2"), got.end());

    // An output out of range: no title, no settings, nothing marked.
    fields.SelectedOutput = 9;
    // Only the output-specific parts disappear. The list starts with the first input marker
    // instead of the title and ends with the last output row instead of the sliders.
    CControllerGui(f.device).RefreshGui();
    const Writes none = f.project.Take();
    EXPECT_EQ(none.front(), "Switcher8x8_Page|SelectInput_1|visible|0");
    EXPECT_EQ(none.back(), "Switcher16x8_Page|NameOutput_1|value|Hall");
}

// ---- presentation control box ----

TEST(GuiRefreshPresentationBox, RoomOfAOneDisplaySwitcher)
{
    RefreshFixture f(32);
    // This is the first ID that sends type 32 to the presentation box; one lower and the device
    // would be drawn as controller rows.
    f.device.MainVersionNumber = 20000;
    f.device.DeviceName = u"Room 2";
    f.device.MainIPAddress = u"192.168.1.20";
    // The model set below has one display, so the refresh has to reduce this count to 1 and store
    // it.
    f.device.NumOutputs = 2;
    for (int i = 0; i < 4; ++i)
        f.AddInput(u"In");
    GuiFields fields(f.device);
    // The box draws the page of the switcher it controls, so the model comes from this field while
    // DeviceType stays 32.
    fields.CX_Dev_Type = 23;
    fields.CX_Cam_Control = 0;
    fields.CamNumber = 0;
    fields.CamAmpControl = 3;  // stored: the camera bit goes
    // Tab 2 belongs to the camera. CX_Cam_Control is 0, which takes the camera bit out of the
    // stored 3 and leaves 2, and only then is the tab checked and moved to 1. Checking the tab
    // first would leave a camera tab selected without a camera.
    fields.SelectedTab = 2;
    fields.OutputInputs.Set(1, 4);
    CControllerGui(f.device).RefreshGui();
    // The box uses fixed labels: the inputs are all named In, but the page shows HDMI 1 to HDMI 4,
    // and the display without a name is called Display 1. In the title each part of the network
    // address is padded to three digits.
    const Writes expected = {
        "Switcher_Page|Cam_Privacy|value|up",
        "Switcher_Page|Cam_Privacy|visible|0",
        "|Title_Text|value|Jack & Deliver \"Room 2\" (192.168.001.020)",
        "Switcher_Page|Display2_Group|visible|0",
        "Switcher_Page|Display1_Group|visible|1",
        "Switcher_Page|CamSelect_1|visible|0",
        "Switcher_Page|CamSelect_2|visible|0",
        "Switcher_Page|CamSelect_3|visible|0",
        "Switcher_Page|CamSelect_4|visible|0",
        "Switcher_Page|CamSelect_5|visible|0",
        "Switcher_Page|CamSelect_6|visible|0",
        "Switcher_Page|CamSelect_7|visible|0",
        "Switcher_Page|TabButtons0_Group|visible|0",
        "Switcher_Page|TabButtons1_Group|visible|0",
        "Switcher_Page|TabButtons2_Group|visible|0",
        "Switcher_Page|TabButtons3_Group|visible|0",
        "Switcher_Page|TabButtons4_Group|visible|1",
        "Switcher_Page|PresentationTab_List|value|2",
        "Switcher_Page|AudioTab_Button1|value|up",
        "Switcher_Page|DisplaysTab_Button1|value|down",
        "|ipad_navbtn_presets|visible|0",
        "|ipad_navBtn_DefaultPosition|visible|0",
        "|ipad_navBtn_CamSelect|visible|0",
        "|Presets_Button|value|up",
        "|CamSelect_Button|value|up",
        "|Default_Button|value|up",
        "Switcher_Page|MicVolume_Group|visible|0",
        "Switcher_Page|Input_Auto_Sense|visible|0",
        "Switcher_Page|Input_HDMI_1|value|up",
        "Switcher_Page|Input_HDMI_2|value|up",
        "Switcher_Page|Input_HDMI_3|value|up",
        "Switcher_Page|Input_HDMI_4|value|down",
        "Switcher_Page|Input_HDMI_1|visible|1",
        "Switcher_Page|Input_HDMI_2|visible|1",
        "Switcher_Page|Input_HDMI_3|visible|1",
        "Switcher_Page|Input_HDMI_4|visible|1",
        "Switcher_Page|Input_Name_HDMI_1|visible|1",
        "Switcher_Page|Input_Name_HDMI_2|visible|1",
        "Switcher_Page|Input_Name_HDMI_3|visible|1",
        "Switcher_Page|Input_Name_HDMI_4|visible|1",
        "Switcher_Page|Input_HDBT_1|visible|0",
        "Switcher_Page|Input_HDBT_2|visible|0",
        "Switcher_Page|Input_HDBT_3|visible|0",
        "Switcher_Page|Input_Display|visible|0",
        "Switcher_Page|Input_VGA|visible|0",
        "Switcher_Page|Input_USB_C|visible|0",
        "Switcher_Page|Input_Name_HDBT_1|visible|0",
        "Switcher_Page|Input_Name_HDBT_2|visible|0",
        "Switcher_Page|Input_Name_HDBT_3|visible|0",
        "Switcher_Page|Input_Name_Display|visible|0",
        "Switcher_Page|Input_Name_VGA|visible|0",
        "Switcher_Page|Input_Name_USB_C|visible|0",
        "Switcher_Page|Input_Name_HDMI_1|value|HDMI 1",
        "Switcher_Page|Input_Name_HDMI_2|value|HDMI 2",
        "Switcher_Page|Input_Name_HDMI_3|value|HDMI 3",
        "Switcher_Page|Input_Name_HDMI_4|value|HDMI 4",
        "Switcher_Page|Balanced|value|down",
        "Switcher_Page|Audio_LR|value|up",
        "Switcher_Page|Master_Mute|value|up",
        "Switcher_Page|MasterVolume_Slider|value|0",
        "Switcher_Page|MicVolume_Slider|value|0",
        "Switcher_Page|Display1_Text|value|Display 1",
        "Switcher_Page|DisplayEmpty_Text|value|Display 1",
        "Switcher_Page|Display1_PowerOn|value|up",
        "Switcher_Page|Display1_PowerOff|value|down",
        "Switcher_Page|Display1_VolumeMute|value|up",
        "Switcher_Page|Display1_AVMute|value|up",
        "Switcher_Page|Display2_PowerOn|value|up",
        "Switcher_Page|Display2_PowerOff|value|down",
        "Switcher_Page|Display2_VolumeMute|value|up",
        "Switcher_Page|Display2_AVMute|value|up",
    };
    EXPECT_EQ(f.project.Take(), expected);
    // These three fields are corrected in the device as well, so code that reads them after the
    // refresh agrees with what the page shows.
    EXPECT_EQ(f.device.NumOutputs, 1);
    EXPECT_EQ(fields.CamAmpControl, 2);
    EXPECT_EQ(fields.SelectedTab, 1);

    // A model outside the family: privacy and title only, nothing stored.
    fields.CX_Dev_Type = 28;
    // Set back to 2 so that the check at the end can tell an untouched count from the 1 stored by
    // the first refresh.
    f.device.NumOutputs = 2;
    CControllerGui(f.device).RefreshGui();
    // Two privacy writes and the title. The model is tested after these, so the page still gets
    // its heading when the rest can't be drawn.
    EXPECT_EQ(f.project.Take().size(), 3u);
    EXPECT_EQ(f.device.NumOutputs, 2);
}
