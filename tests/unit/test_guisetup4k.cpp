// The 4K switcher systems' template set-ups on the shipped templates: the
// courthouse set-up, the second pass's sliders, the enterprise lines (walls
// and mosaics in the output lines, the video-wall page's colours, the NX5700
// differences), and every template and variant over a table of counts with
// no write or look-up that meets nothing.
#include <gtest/gtest.h>

#include <string>

#include "common/palettecolors.h"
#include "gui/generated/guisetup4k_steps.h"
#include "tests/support/guisetup4ktestsupport.h"

using namespace zv4k;

namespace {

// A switcher system under test, with the device record, the template it is set up on and the title
// that results. A test builds it from counts, adjusts the device (walls, names, IDs), calls Run
// and then reads the template back with Get. Changes to the device after Run show only after
// another Run.
struct Switcher {
    CSDevice device;
    // Filled through the reference given to LoadTemplate. It is declared before the project, so it
    // is destroyed after it and outlives anything in the project that still refers to it.
    std::vector<std::string> misses;
    std::unique_ptr<RecordingProject> project;
    CString title;

    // The counts and the row tables are separate: the rows start out matching NumInputs and
    // NumOutputs, and tests later add or drop rows to make the two disagree.
    Switcher(int type, int spec, int inputs, int outputs)
    {
        device.DeviceType = type;
        device.SpecControl = spec;
        device.NumInputs = inputs;
        device.NumOutputs = outputs;
        AddRows(device.Inputs, inputs, "In ", 1);
        AddRows(device.Outputs, outputs, "Out ", 1);
        device.MainIPAddress = u"192.168.1.20";
        device.DeviceName = u"Atrium";
    }
    // Loads a fresh template each time, so a second Run on the same device sees none of the
    // elements or writes of the first. The device keeps its state between runs, and misses is not
    // cleared here. The set-up comes before the second pass, and both work on the same project.
    void Run()
    {
        project = LoadTemplate(TemplateOf(device.DeviceType, device.SpecControl), misses);
        title = Setup4kSwitcherSystem(device, *project);
        Setup4kSwitcherSecondPass(device, *project);
    }
    // Reads a property as text after the set-up has changed the template. An element that does not
    // exist gives "<missing>", so comparing the "name" property with that text serves as an
    // existence test.
    std::string Get(const char* subPage, const std::string& element, const char* property)
    {
        return Property(*project, subPage, element, property);
    }
};

}  // namespace

// With SpecControl 2 both type codes give the same title wording, unlike the enterprise titles,
// which differ by type. The 0x3 case shows that input 1 is selected even when there are no inputs.
TEST(Switcher4kCourthouse, TitleSelectedInputAndLiveFeedsForBothTypeCodes)
{
    struct Case {
        int type, inputs, outputs;
        const char* title;
    } cases[] = {
        {43, 8, 4, "ZV Courthouse System 8x4   v.1.3.05"},
        {44, 8, 4, "ZV Courthouse System 8x4   v.1.3.05"},
        {43, 0, 3, "ZV Courthouse System 0x3   v.1.3.05"},
        {44, 16, 16, "ZV Courthouse System 16x16   v.1.3.05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Switcher s(c.type, 2, c.inputs, c.outputs);
        s.Run();
        EXPECT_EQ(s.title.ToUtf8(), c.title);
        EXPECT_EQ(s.device.GuiSelectedInput, 1);
        // The one write; the second pass writes nothing.
        ASSERT_EQ(s.project->writes.size(), 1u);
        // WritesTo gives an element's writes as "property=value" in the order they were made. The
        // Get below checks that the write also reached the element itself, not just the record.
        EXPECT_EQ(s.project->WritesTo("LiveFeeds_Button"), std::vector<std::string>{"value=up"});
        EXPECT_EQ(s.project->writes[0].subPage, "");
        EXPECT_EQ(s.Get("", "LiveFeeds_Button", "value"), "up");
        EXPECT_TRUE(s.misses.empty()) << ::testing::PrintToString(s.misses);
    }
}

// Runs the second pass alone on a freshly loaded template, so the recorded writes are its own. An
// expected {} means that the slider is not touched at all, which differs from hidden, where
// visible=0 is written.
TEST(Switcher4kSecondPass, SliderRangesByVariantCountsAndWalls)
{
    using W = std::vector<std::string>;
    const W hidden{"visible=0"};
    // A slider with n steps gets max and value both set to n, then visible=1 if it is the one to
    // show. The vectors are compared whole, so the order of the writes matters too.
    auto range = [](int n, bool visible) {
        W w{"max=" + std::to_string(n), "value=" + std::to_string(n)};
        if (visible)
            w.push_back("visible=1");
        return w;
    };
    // Monitoring: Inputs_Slider counts rows of two beyond two, Inputs2_Slider rows of four beyond
    // four. N 64 gives 32 - 2 = 30 and 16 - 4 = 12. On type 43 DetailedView picks which one gets
    // visible=1; type 44 shows both. Enterprise: inputs go two to a line beyond six lines, so N 13
    // gives 7 - 6 = 1, while the wall page has one per line, 13 - 6 = 7.
    struct Case {
        const char* what;
        int type, spec, inputs, outputs;
        // A wall takes one slot however many outputs it covers. With M 20 and a 2x2 wall, 20 - 4 +
        // 1 = 17 slots fill nine lines, which gives the same range of 2 as M 18 without walls. M
        // 16 fills eight lines: hidden for SpecControl 0, but a range of 3 for SpecControl 4.
        int wall;  // displays across and down of one wall at output 1; 0 none
        int detailed;
        W inputs1, inputs2, outputsSlider, wallInputs;
    } cases[] = {
        {"monitoring N 4", 43, 1, 4, 2, 0, 1, hidden, hidden, {}, {}},
        {"monitoring N 5 detailed", 43, 1, 5, 2, 0, 1, range(1, true), hidden, {}, {}},
        {"monitoring N 5 not detailed", 43, 1, 5, 2, 0, 0, range(1, false), hidden, {}, {}},
        // Four groups of four and one started: a fifth row, one step.
        {"monitoring N 19", 43, 1, 19, 2, 0, 0, range(8, false), range(1, true), {}, {}},
        {"monitoring N 20 not detailed", 43, 1, 20, 2, 0, 0, range(8, false), range(1, true), {}, {}},
        {"monitoring N 20 detailed", 43, 1, 20, 2, 0, 1, range(8, true), range(1, false), {}, {}},
        {"monitoring NX5700 shows both", 44, 1, 20, 2, 0, 1, range(8, true), range(1, true), {}, {}},
        {"monitoring N 64", 44, 1, 64, 2, 0, 0, range(30, true), range(12, true), {}, {}},
        {"enterprise N 6", 43, 0, 6, 4, 0, 0, hidden, {}, hidden, hidden},
        {"enterprise N 7", 43, 0, 7, 4, 0, 0, hidden, {}, hidden, range(1, true)},
        {"enterprise N 13", 44, 0, 13, 4, 0, 0, range(1, true), {}, hidden, range(7, true)},
        {"enterprise M 20 with a 2x2 wall", 43, 0, 2, 20, 2, 0, hidden, {}, range(2, true), hidden},
        {"enterprise M 16 without walls", 43, 0, 2, 16, 0, 0, hidden, {}, hidden, hidden},
        {"television M 16 without walls", 43, 4, 2, 16, 0, 0, hidden, {}, range(3, true), hidden},
        {"television NX5700", 44, 4, 2, 16, 0, 0, hidden, {}, range(3, true), hidden},
        {"enterprise M 18", 44, 0, 2, 18, 0, 0, hidden, {}, range(2, true), hidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Switcher s(c.type, c.spec, c.inputs, c.outputs);
        if (c.wall)
            s.device.VideoWalls.push_back(Wall("Lobby", 1, c.wall, c.wall));
        s.project = LoadTemplate(TemplateOf(c.type, c.spec), s.misses);
        // Must be set before the second pass, which reads it to choose between the two monitoring
        // sliders.
        s.device.DetailedView = c.detailed;
        Setup4kSwitcherSecondPass(s.device, *s.project);
        EXPECT_EQ(s.project->WritesTo("Inputs_Slider"), c.inputs1);
        EXPECT_EQ(s.project->WritesTo("Inputs2_Slider"), c.inputs2);
        EXPECT_EQ(s.project->WritesTo("Outputs_Slider"), c.outputsSlider);
        EXPECT_EQ(s.project->WritesTo("VW_Inputs_Slider"), c.wallInputs);
        // The wall inputs slider is on the video-wall page and the others are on the switcher
        // page; a write sent to the wrong page fails here even if its value is right.
        for (const Write& w : s.project->writes)
            EXPECT_EQ(w.subPage, w.element == "VW_Inputs_Slider" ? "VideoWall_Page" : "Switcher_Page") << w.element;
        // A hidden slider has a single entry and no max to compare. For the rest, substr(4) drops
        // "max=" and the numbers are compared as doubles, so the text format of the stored
        // property does not matter.
        if (c.inputs1.size() > 1) {
            EXPECT_EQ(std::stod(s.Get("Switcher_Page", "Inputs_Slider", "max")), std::stod(c.inputs1[0].substr(4)));
        }
        EXPECT_TRUE(s.misses.empty()) << ::testing::PrintToString(s.misses);
    }
    // The courthouse template has no slider: nothing is written.
    Switcher court(44, 2, 40, 40);
    // With 40 inputs and 40 outputs the sliders of the other templates would have a range, so the
    // empty record comes from the variant and not from small counts.
    court.project = LoadTemplate(TemplateOf(44, 2), court.misses);
    Setup4kSwitcherSecondPass(court.device, *court.project);
    EXPECT_TRUE(court.project->writes.empty());
}

// Outputs 1 and 2, the wall over 3-6, then 7 and 8 make five slots, so three lines of two with the
// last half filled. Elements are named by output number, not by slot: the wall uses its first
// output, 3, and the next slot is 7.
TEST(Switcher4kEnterprise, EightOutputsWithAWallAtOutputThreeFillThreeLines)
{
    Switcher s(43, 0, 3, 8);
    s.device.VideoWalls.push_back(Wall("Stage", 3, 2, 2));
    s.device.Outputs[1]->Input = 4;  // output 2 receives the ID of no input ...
    // The fourth row lies beyond NumInputs, which stays 3. Output 2 must still show "4", so the ID
    // is looked up in the rows and not limited by the count.
    s.device.Inputs.push_back(std::make_unique<IODeviceInfo>());
    s.device.Inputs[3]->Input = 4;  // ... but of the fourth input row
    s.device.Outputs[2]->Input = 2;
    s.device.Outputs[6]->Input = 0;  // ID 0 matches no row
    // Row 3 now has ID 0, the same as output 7, yet SwitchOutput_7 must stay empty: 0 means no
    // input even when a row carries it.
    s.device.Inputs[2]->Input = 0;
    s.device.Outputs[7]->Input = 99;
    s.Run();
    EXPECT_EQ(s.title.ToUtf8(), "Devezavuzi 4K AV 3x8 \"Atrium\" (192.168.001.020)");
    EXPECT_TRUE(s.misses.empty()) << ::testing::PrintToString(s.misses);
    const char* sp = "Switcher_Page";
    EXPECT_EQ(RowsOfListHolding(*s.project, sp, "ButtonOutput_1"), 3);
    // Line 1: outputs 1 and 2.
    EXPECT_EQ(s.Get(sp, "NameOutput_1", "value"), "Out 1");
    EXPECT_EQ(s.Get(sp, "NumberOutput_2", "value"), "2");
    EXPECT_EQ(s.Get(sp, "AddressOutput_2", "value"), "010.000.000.002");
    EXPECT_EQ(s.Get(sp, "SwitchOutput_1", "value"), "1");
    EXPECT_EQ(s.Get(sp, "SwitchOutput_2", "value"), "4");
    // Line 2: the wall in one slot, then output 7.
    EXPECT_EQ(s.Get(sp, "NumberOutput_3", "value"), "3-6");
    EXPECT_EQ(s.Get(sp, "NameOutput_3", "value"), "Stage");
    EXPECT_EQ(s.Get(sp, "AddressOutput_3", "value"), "            Video Wall");
    EXPECT_EQ(s.Get(sp, "SwitchOutput_3", "value"), "2");
    for (const char* name : {"ButtonOutput_3", "ButtonPreviewOutput_3", "ImagePreviewOutput_3", "SelectOutput_3",
                             "GroupPreviewOutput_3", "LinkOffOutput_3", "LocalboxOutput_3", "NumberOutput_7"})
        EXPECT_NE(s.Get(sp, name, "name"), "<missing>") << name;
    // The outputs inside the wall have no slot of their own, so no elements carry their numbers.
    for (int absent : {4, 5, 6})
        EXPECT_EQ(s.Get(sp, "NameOutput_" + std::to_string(absent), "value"), "<missing>");
    EXPECT_EQ(s.Get(sp, "NumberOutput_7", "value"), "7");
    EXPECT_EQ(s.Get(sp, "SwitchOutput_7", "value"), "");
    // Line 3: output 8 alone; its ID matches no input.
    EXPECT_EQ(s.Get(sp, "NameOutput_8", "value"), "Out 8");
    EXPECT_EQ(s.Get(sp, "SwitchOutput_8", "value"), "");
    // Looks the button up directly to reach its parent line, whose unused second half has to be
    // hidden.
    CElement* last = s.project->FindElement(u"ButtonOutput_8", u"Main_Page", u"Switcher_Page", CString());
    ASSERT_NE(last, nullptr);
    CElement* line = last->m_pParent;
    ASSERT_EQ(line->m_strName, u"LineOfOutputs");
    // The -1 stands for a missing group, so the check fails both when the group is visible and
    // when it has been removed from the line.
    EXPECT_EQ(line->ChildByName(u"OutputEven_Group") ? line->ChildByName(u"OutputEven_Group")->m_fRunVisible : -1, 0.0);
    // Inputs: two lines, the second without its second slot; three video-wall lines.
    EXPECT_EQ(RowsOfListHolding(*s.project, sp, "ButtonInput_1"), 2);
    EXPECT_EQ(s.Get(sp, "NameInput_3", "value"), "In 3");
    EXPECT_EQ(s.Get(sp, "NumberInput_3", "value"), "3");
    EXPECT_EQ(s.Get(sp, "AddressInput_3", "value"), "010.000.000.003");
    // The video-wall page lists one input per line, so three inputs take three lines here but two
    // on the switcher page.
    EXPECT_EQ(RowsOfListHolding(*s.project, "VideoWall_Page", "VWButtonInput_1"), 3);
    EXPECT_EQ(s.Get("VideoWall_Page", "VWNameInput_3", "value"), "In 3");
    // The palette colours of the video-wall page.
    EXPECT_EQ(s.Get("VideoWall_Page", "VWSelectInput_1", "stroke_color"), "268BB7FF");
    // Stroke and fill share the six colour digits and differ in the last two, FF for the stroke
    // and 00 for the fill.
    EXPECT_EQ(s.Get("VideoWall_Page", "VWSelectInput_1", "fill_color"), "268BB700");
    EXPECT_EQ(s.Get("VideoWall_Page", "VWSelectInput_2", "stroke_color"), "3C9534FF");
    // The palette is indexed from zero, so input 3 takes entry 2.
    EXPECT_EQ(s.Get("VideoWall_Page", "VWSelectInput_3", "stroke_color"), CString(PaletteColors[2]).ToUtf8());
}

// The number of a wall runs from its first output to first + across * down - 1: 3 + 2 * 1 - 1
// gives "3-4", and a 1x1 wall at 5 still shows a range, "5-5". The label depends on isVW, the ID
// and the mosaic type held in the row of the wall's first output.
TEST(Switcher4kEnterprise, WallLabelsMosaicsAndTheNx5700Differences)
{
    struct Case {
        const char* what;
        int type;
        int first, across, down;
        // With isVW 2 the label is a mosaic, and type 44 takes 100 off the ID, so 103 shows as 3
        // where type 43 shows 103. With isVW 1 it is a mosaic if MosaicType is set or the ID is
        // above 100, as with 150; ID 4 with neither is a plain video wall.
        int isVW, id, mosaic;
        const char* number;
        const char* label;
    } cases[] = {
        {"a 1x1 wall", 43, 5, 1, 1, 1, 4, 0, "5-5", "            Video Wall"},
        {"mosaic 103 on the NX470", 43, 3, 2, 1, 2, 103, 0, "3-4", "            Mosaic 103"},
        {"mosaic 103 on the NX5700", 44, 3, 2, 1, 2, 103, 0, "3-4", "            Mosaic 3"},
        {"wall with a mosaic type", 44, 3, 2, 1, 1, 7, 1, "3-4", "            Mosaic 7"},
        {"wall ID above 100", 43, 3, 2, 1, 1, 150, 0, "3-4", "            Mosaic 150"},
        {"wall of ID 4 without mosaic", 44, 3, 2, 1, 1, 4, 0, "3-4", "            Video Wall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Switcher s(c.type, 0, 2, 8);
        s.device.VideoWalls.push_back(Wall("Wall", c.first, c.across, c.down));
        IODeviceInfo& first = *s.device.Outputs[c.first - 1];
        first.isVW = c.isVW;
        first.VW_ID = c.id;
        first.MosaicType = c.mosaic;
        s.Run();
        EXPECT_EQ(s.Get("Switcher_Page", "NumberOutput_" + std::to_string(c.first), "value"), c.number);
        EXPECT_EQ(s.Get("Switcher_Page", "AddressOutput_" + std::to_string(c.first), "value"), c.label);
        EXPECT_TRUE(s.misses.empty()) << ::testing::PrintToString(s.misses);
    }
    // The NX5700 title, with the host device's address.
    Switcher nx(44, 4, 1, 1);
    CSDevice host;
    host.MainIPAddress = u"10.1.2.3";
    nx.device.HostDevice = &host;
    nx.Run();
    EXPECT_EQ(nx.title.ToUtf8(), "Devezavuzi NX5700 AV 1x1 \"Atrium\" (010.001.002.003)");
    EXPECT_TRUE(nx.misses.empty()) << ::testing::PrintToString(nx.misses);
}

TEST(Switcher4kEnterprise, EmptyNamesNoInputsAndAWallBeyondTheOutputTable)
{
    Switcher s(43, 0, 0, 4);
    // NumOutputs stays 4, so the set-up has to place outputs for which the table holds no row. The
    // wall at 3 then takes its name from the wall record, gets the plain label and shows no
    // switched input.
    s.device.Outputs.resize(2);  // outputs 3 and 4 have no row
    s.device.VideoWalls.push_back(Wall("Far", 3, 2, 1));
    s.Run();
    EXPECT_TRUE(s.misses.empty()) << ::testing::PrintToString(s.misses);
    // With no inputs the groups are hidden, but their template lines stay in place, as the two
    // name checks below confirm.
    EXPECT_EQ(s.project->WritesTo("Inputs_Group"), std::vector<std::string>{"visible=0"});
    EXPECT_EQ(s.project->WritesTo("VW_Inputs_Group"), std::vector<std::string>{"visible=0"});
    EXPECT_NE(s.Get("Switcher_Page", "Inputs_Line", "name"), "<missing>");
    EXPECT_NE(s.Get("VideoWall_Page", "VW_Inputs_Line", "name"), "<missing>");
    EXPECT_EQ(s.Get("Switcher_Page", "AddressOutput_3", "value"), "            Video Wall");
    EXPECT_EQ(s.Get("Switcher_Page", "NameOutput_3", "value"), "Far");
    EXPECT_EQ(s.Get("Switcher_Page", "SwitchOutput_3", "value"), "");

    Switcher unnamed(43, 0, 3, 1);
    for (auto& row : unnamed.device.Inputs)
        row->Name.Empty();
    // The output's own name is emptied as well, so once the wall's name is gone too, the numbered
    // default "Output 1" is what remains to be shown.
    unnamed.device.Outputs[0]->Name.Empty();
    unnamed.device.VideoWalls.push_back(Wall("W", 1, 1, 1));
    unnamed.Run();
    EXPECT_EQ(unnamed.Get("Switcher_Page", "NameInput_3", "value"), "Input 3");
    EXPECT_EQ(unnamed.Get("VideoWall_Page", "VWNameInput_3", "value"), "Input 3");
    // A wall's empty name shows as its output.
    unnamed.device.VideoWalls[0]->Name.Empty();
    // Loads the template again, so the name read next cannot be left over from the first run, when
    // the wall was still called "W".
    unnamed.Run();
    EXPECT_EQ(unnamed.Get("Switcher_Page", "NameOutput_1", "value"), "Output 1");
}

// Walls are added out of order on purpose. Taken by first output, Early covers 2-5, so Overlap at
// 4 starts inside it and is dropped; Late covers 9-10; Empty has zero displays across and is
// dropped, which leaves output 11 as an ordinary slot.
TEST(Switcher4kEnterprise, WallsAreTakenByFirstOutputAndOverlappingOnesAreLeftOutWithALogLine)
{
    Switcher s(43, 0, 2, 12);
    SwitcherFrame frame;
    // The log lines about walls left out go to the owner, so it has to be set before Run.
    s.device.Owner = &frame;
    s.device.VideoWalls.push_back(Wall("Late", 9, 2, 1));
    s.device.VideoWalls.push_back(Wall("Early", 2, 2, 2));   // outputs 2-5
    s.device.VideoWalls.push_back(Wall("Overlap", 4, 2, 1));  // within Early
    s.device.VideoWalls.push_back(Wall("Empty", 11, 0, 1));
    s.Run();
    EXPECT_TRUE(s.misses.empty()) << ::testing::PrintToString(s.misses);
    EXPECT_EQ(s.Get("Switcher_Page", "NumberOutput_2", "value"), "2-5");
    EXPECT_EQ(s.Get("Switcher_Page", "NumberOutput_9", "value"), "9-10");
    EXPECT_EQ(s.Get("Switcher_Page", "NumberOutput_11", "value"), "11");
    EXPECT_EQ(s.Get("Switcher_Page", "NumberOutput_6", "value"), "6");
    // 1, wall 2-5, 6, 7, 8, wall 9-10, 11, 12: eight slots on four lines.
    EXPECT_EQ(RowsOfListHolding(*s.project, "Switcher_Page", "ButtonOutput_1"), 4);
    // Two dropped walls give exactly two lines although Run makes both passes, so a wall is not
    // reported again by the second one. The lines follow the order of first outputs, 4 before 11.
    ASSERT_EQ(frame.logLines.size(), 2u);
    EXPECT_NE(frame.logLines[0].Find(u"\"Overlap\""), -1) << frame.logLines[0].ToUtf8();
    EXPECT_NE(frame.logLines[1].Find(u"\"Empty\""), -1) << frame.logLines[1].ToUtf8();
    // The second pass counts the walls that are shown: M 12, W 3 + 1.
    EXPECT_EQ(s.project->WritesTo("Outputs_Slider"), std::vector<std::string>{"visible=0"});
}

namespace {

// A pair of DeviceType and SpecControl, the two values from which TemplateOf picks the template.
struct Variant {
    int type, spec;
};

class Switcher4kContract : public ::testing::TestWithParam<Variant> {};

}  // namespace

// The walls cover outputs 2-3 and 5-13 and are added whatever the count, so with small n they
// reach past the last output or start beyond it. Neither covers output 1, which therefore always
// has a slot of its own.
TEST_P(Switcher4kContract, EveryCountMeetsOnlyElementsTheTemplateHolds)
{
    const Variant v = GetParam();
    // The counts fit the walls: 2 and 5 are first outputs of a wall, 16 and 64 lie past both, so
    // output n names a slot with or without walls. A count such as 3, inside wall A, would break
    // the LocalboxOutput check below.
    for (int n : {0, 1, 2, 5, 16, 64})
        for (bool walls : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "type " << v.type << " spec " << v.spec << " N=M=" << n
                                              << (walls ? " walls" : ""));
            Switcher s(v.type, v.spec, n, n);
            if (walls) {
                s.device.VideoWalls.push_back(Wall("A", 2, 2, 1));
                s.device.VideoWalls.push_back(Wall("B", 5, 3, 3));
            }
            s.Run();
            EXPECT_TRUE(s.misses.empty()) << ::testing::PrintToString(s.misses);
            // SpecControl 1 and 2 are checked for misses only, not for these element names, and
            // with n 0 there is no input or output to look for.
            if (v.spec == 1 || v.spec == 2 || n == 0)
                continue;
            // Every input is named on the switcher page, every output or
            // wall once; the video-wall page lists the inputs with walls.
            for (int i = 1; i <= n; ++i) {
                const std::string k = std::to_string(i);
                for (const std::string& name : {"ButtonInput_" + k, "NameInput_" + k, "LinkOffInput_" + k,
                                                "GroupPreviewInput_" + k, "SelectInput_" + k})
                    EXPECT_NE(s.Get("Switcher_Page", name, "name"), "<missing>") << name;
                if (walls) {
                    EXPECT_NE(s.Get("VideoWall_Page", "VWSelectInput_" + k, "name"), "<missing>") << k;
                }
            }
            EXPECT_NE(s.Get("Switcher_Page", "SwitchOutput_1", "name"), "<missing>");
            EXPECT_NE(s.Get("Switcher_Page", "LocalboxOutput_" + std::to_string(n), "name"), "<missing>");
            // Checked a second time because the look-ups above came after the first check.
            EXPECT_TRUE(s.misses.empty()) << ::testing::PrintToString(s.misses);
        }
}

// SpecControl 3 is run with type 43 alone; the other four values are run with both types.
INSTANTIATE_TEST_SUITE_P(Variants, Switcher4kContract,
                         ::testing::Values(Variant{43, 0}, Variant{44, 0}, Variant{43, 4}, Variant{44, 4},
                                           Variant{43, 1}, Variant{44, 1}, Variant{43, 2}, Variant{44, 2},
                                           Variant{43, 3}),
                         [](const ::testing::TestParamInfo<Variant>& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them to be unique, hence the form Type43Spec0.
                             return "Type" + std::to_string(param.param.type) + "Spec" +
                                    std::to_string(param.param.spec);
                         });

TEST(Switcher4kTemplates, EachOpensWithItsCommentAndIsAVersionSixProject)
{
    for (const char* file : {"NX470_Switcher.zcp", "NX470_Switcher_TV.zcp", "NX5700_Switcher.zcp",
                             "NX5700_Switcher_Courtroom.zcp", "NX5700_Switcher_Nurse.zcp", "NX5700_Switcher_TV.zcp"}) {
        SCOPED_TRACE(file);
        const std::string text = ReadResFile(file);
        // rfind from position 0 can match only at the very start, so the file must open with this
        // comment and nothing may come before it, not even a blank line.
        EXPECT_EQ(text.rfind("// Default controller GUI template \"" + std::string(file) + "\"", 0), 0u);
        EXPECT_NE(text.find("authored for this project"), std::string::npos);
        std::vector<std::string> misses;
        auto project = LoadTemplate(file, misses);
        EXPECT_EQ(project->m_nVersion, 6);
        EXPECT_NE(Property(*project, "", "Title_Text", "name"), "<missing>");
        EXPECT_TRUE(misses.empty());
    }
}
