// The page refreshes of the generated GUI: the input/output lists, the
// device-selection page and the settings page of the 4K switchers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device/guifields.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/deviceselectlist.h"
#include "tests/support/guirefreshsupport.h"

using Writes = std::vector<std::string>;

// ---- lists ----

TEST(GuiIoLists, ColoursByLinkStateAndLinkMode)
{
    RefreshFixture f(44);
    f.project.AddList(u"", u"Outputs_List");
    f.project.AddList(u"", u"Inputs_List");
    IODeviceInfo& o1 = f.AddOutput(u"A");  // linked, found, answering
    o1.Index = 0;
    o1.Link = GUI_ROW_FOUND;
    IODeviceInfo& o2 = f.AddOutput(u"B");  // linked but silent
    o2.Index = 1;
    o2.Link = GUI_ROW_FOUND | GUI_ROW_SILENT;
    f.AddOutput(u"C");  // unlinked
    // The count is above the three rows that exist and the input count below is under its two
    // rows. Together they show that the smaller of count and table ends the loop: three output
    // rows and one input row are written.
    f.device.NumOutputs = 5;  // more than the table holds
    IODeviceInfo& i1 = f.AddInput(u"In");
    i1.Index = 4;
    i1.Link = GUI_ROW_FOUND;
    f.AddInput(u"Extra");
    f.device.NumInputs = 1;  // the second row is left alone

    CControllerGui(f.device).ColorIoLists();
    // Only a row that is found and not silent gets the first colour. The silent B and the unlinked
    // C share the other one. Index 0 already counts as linked.
    const Writes off = {
        "Outputs_List/NameOutput_1|color|2020F0FF", "Outputs_List/NumberOutput_1|color|2020F0FF",
        "Outputs_List/NameOutput_2|color|C0102CFF", "Outputs_List/NumberOutput_2|color|C0102CFF",
        "Outputs_List/NameOutput_3|color|C0102CFF", "Outputs_List/NumberOutput_3|color|C0102CFF",
        "Inputs_List/NameInput_1|color|2020F0FF",   "Inputs_List/NumberInput_1|color|2020F0FF",
    };
    // Take hands over the writes recorded so far and empties the record, so the next comparison
    // sees only the next refresh.
    EXPECT_EQ(f.project.Take(), off);

    // The value is written through to the device, so the new CControllerGui below reads it.
    GuiFields(f.device).Linked = 1;
    CControllerGui(f.device).ColorIoLists();
    Writes on = off;
    // Link mode changes only the colour of the answering rows. Each line holds the colour at most
    // once and both codes have eight characters, so one replace per line is enough.
    for (std::string& w : on)
        if (w.find("2020F0FF") != std::string::npos)
            w.replace(w.find("2020F0FF"), 8, "333333FF");
    EXPECT_EQ(f.project.Take(), on);
}

TEST(GuiIoLists, NamesAndAddressesOnTheStandardTemplatesOnly)
{
    RefreshFixture f(43);
    f.project.AddList(u"Switcher_Page", u"Inputs_List");
    f.project.AddList(u"Switcher_Page", u"Outputs_List");
    f.AddInput(u"Cam").IP = u"10.0.0.5";
    f.AddInput(u"").IP = u"";
    f.AddInput(u"");
    f.device.Inputs[2]->IP = u"192.168.001.010";
    f.AddOutput(u"").IP = u"10.0.0.9";
    CControllerGui(f.device).FillIoLists();
    // An empty name is replaced by the kind and the row number counted from 1. An empty address is
    // still written, as an empty value, so that an older text does not stay on show.
    const Writes expected = {
        "Inputs_List/NameInput_1|value|Cam",      "Inputs_List/AddressInput_1|value|010.000.000.005",
        "Inputs_List/NameInput_2|value|Input 2",  "Inputs_List/AddressInput_2|value|",
        "Inputs_List/NameInput_3|value|Input 3",  "Inputs_List/AddressInput_3|value|192.168.001.010",
        "Outputs_List/NameOutput_1|value|Output 1", "Outputs_List/AddressOutput_1|value|010.000.000.009",
    };
    EXPECT_EQ(f.project.Take(), expected);

    for (int spec : {1, 2}) {
        f.device.SpecControl = spec;
        CControllerGui(f.device).FillIoLists();
        EXPECT_TRUE(f.project.Take().empty());
    }
    // Back to 0, which did write above, so that the device type alone is what stops the refresh
    // now.
    f.device.SpecControl = 0;
    f.device.DeviceType = 45;
    CControllerGui(f.device).FillIoLists();
    EXPECT_TRUE(f.project.Take().empty());
}

// ---- device-selection page ----

namespace {

// The select list holds plain pointers, so the fixture must keep the devices alive for as long as
// the list is used.
struct SelectFixture : RefreshFixture {
    std::vector<std::unique_ptr<CSDevice>> devices;

    SelectFixture() : RefreshFixture(2) {}
    // Device i gets the number i + 1 in its model name and address: slot 0 is ZV-M1 at 10.0.0.1.
    // The count is not checked here and must not exceed the list's 24 slots. Each device has its
    // own allocation, so the pointers stay valid when the vector grows.
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i) {
            devices.push_back(std::make_unique<CSDevice>());
            CSDevice& d = *devices.back();
            d.ModelName = u"ZV-M" + CString::Formatted(u"%d", i + 1);
            d.MainIPAddress = CString::Formatted(u"10.0.0.%d", i + 1);
            frame.selectList.Devices[i] = &d;
        }
        frame.selectList.DeviceSelectCount = count;
    }
};

}  // namespace

TEST(GuiSelectPage, SevenDevicesOnTwoPages)
{
    SelectFixture f;
    f.Fill(7);
    // A device name is added in quotes after the model name, but one equal to the model name is
    // left out, as the next line tests.
    f.devices[0]->DeviceName = u"Hall";
    f.devices[1]->DeviceName = u"ZV-M2";  // its own model name
    // The index counts from 0 over the whole list, so 1 is the second device: button 2 is down and
    // its text is repeated as the selected device.
    f.frame.selectList.DeviceSelectIndex = 1;
    CControllerGui(f.device).RefreshDeviceSelectPage(&f.project);
    const Writes page0 = {
        "|EUM_Select_Device1|text|ZV-M1 \"Hall\" (010.000.000.001)",
        "|EUM_Select_Device1|value|up",
        "|EUM_Select_Device2|text|ZV-M2 (010.000.000.002)",
        "|EUM_Select_Device2|value|down",
        "|EUM_Select_Device3|text|ZV-M3 (010.000.000.003)",
        "|EUM_Select_Device3|value|up",
        "|EUM_Select_Device4|text|ZV-M4 (010.000.000.004)",
        "|EUM_Select_Device4|value|up",
        "|EUM_Select_Device5|text|ZV-M5 (010.000.000.005)",
        "|EUM_Select_Device5|value|up",
        "|EUM_Select_Device6|text|ZV-M6 (010.000.000.006)",
        "|EUM_Select_Device6|value|up",
        "|Selected_Device_Text|value|ZV-M2 (010.000.000.002)",
        "|Settings_Status_OnOff|value|up",
        "|Main_Settings_Button|value|up",
        "|Select_Settings_Group|visible|0",
        "|Device_Select_Page1|value|down",
        "|Device_Select_Page2|value|up",
        "|Device_Select_Page3|value|up",
        "|Device_Select_Page4|value|up",
        "|Device_Select_Page4|visible|0",
        "|Device_Select_Page3|visible|0",
        "|Device_Select_Page2|visible|1",
    };
    EXPECT_EQ(f.project.Take(), page0);

    // With six buttons per page, page 1 starts at slot 6, the seventh device. The other five
    // buttons get a single space. The selected ZV-M2 is on the other page, so no button is down,
    // but its text still shows.
    f.frame.selectList.DeviceSelectPage = 1;
    f.frame.selectList.SettingsPageOpen = 1;
    f.frame.statusReadOn = true;
    CControllerGui(f.device).RefreshDeviceSelectPage(&f.project);
    const Writes page1 = {
        "|EUM_Select_Device1|text|ZV-M7 (010.000.000.007)",
        "|EUM_Select_Device1|value|up",
        "|EUM_Select_Device2|text| ",
        "|EUM_Select_Device2|value|up",
        "|EUM_Select_Device3|text| ",
        "|EUM_Select_Device3|value|up",
        "|EUM_Select_Device4|text| ",
        "|EUM_Select_Device4|value|up",
        "|EUM_Select_Device5|text| ",
        "|EUM_Select_Device5|value|up",
        "|EUM_Select_Device6|text| ",
        "|EUM_Select_Device6|value|up",
        "|Selected_Device_Text|value|ZV-M2 (010.000.000.002)",
        "|Settings_Status_OnOff|value|down",
        "|Main_Settings_Button|value|over",
        "|Select_Settings_Group|visible|1",
        "|Device_Select_Page1|value|up",
        "|Device_Select_Page2|value|down",
        "|Device_Select_Page3|value|up",
        "|Device_Select_Page4|value|up",
        "|Device_Select_Page4|visible|0",
        "|Device_Select_Page3|visible|0",
        "|Device_Select_Page2|visible|1",
    };
    EXPECT_EQ(f.project.Take(), page1);
}

TEST(GuiSelectPage, PageButtonsByCountAndAnEmptyList)
{
    // p4, p3 and p2 are the visible values in the order in which the refresh writes them. Page
    // button n shows once the count is above 6 * (n - 1): 18 devices show button 3, and the 19th
    // brings button 4.
    struct Case {
        int count;
        const char* p4;
        const char* p3;
        const char* p2;
    } cases[] = {{0, "0", "0", "0"}, {6, "0", "0", "0"}, {12, "0", "0", "1"},
                 {18, "0", "1", "1"}, {19, "1", "1", "1"}, {24, "1", "1", "1"}};
    for (const Case& c : cases) {
        SelectFixture f;
        f.Fill(c.count);
        CControllerGui(f.device).RefreshDeviceSelectPage(&f.project);
        const Writes got = f.project.Take();
        const Writes tail = {std::string("|Device_Select_Page4|visible|") + c.p4,
                             std::string("|Device_Select_Page3|visible|") + c.p3,
                             std::string("|Device_Select_Page2|visible|") + c.p2};
        // Stops the test here if there are fewer than three writes, since the iterator arithmetic
        // below would otherwise start before the beginning.
        ASSERT_GE(got.size(), 3u);
        EXPECT_EQ(Writes(got.end() - 3, got.end()), tail) << c.count;
        // The fixture leaves the index at its start value, which selects the first device whenever
        // there is one.
        const bool wroteSelected =
            std::find(got.begin(), got.end(), "|Selected_Device_Text|value|ZV-M1 (010.000.000.001)") != got.end();
        EXPECT_EQ(wroteSelected, c.count > 0) << c.count;
        if (c.count == 0) {
            // Two writes for each of six device buttons, three for the settings controls, four
            // page button values and three visibilities make 22.
            EXPECT_EQ(got.size(), 12u + 3u + 4u + 3u);  // no selected-device text
        }
    }

    // A slot index past the list's 24 slots is not read.
    SelectFixture f;
    f.Fill(24);
    // Count, index and page all point past the 24 slots: page 4 starts at slot 4 * 6 = 24, the
    // first one that does not exist. Both the buttons and the selected text must fall back to a
    // space.
    f.frame.selectList.DeviceSelectCount = 30;
    f.frame.selectList.DeviceSelectIndex = 27;
    f.frame.selectList.DeviceSelectPage = 4;
    CControllerGui(f.device).RefreshDeviceSelectPage(&f.project);
    const Writes got = f.project.Take();
    EXPECT_EQ(got[0], "|EUM_Select_Device1|text| ");
    EXPECT_NE(std::find(got.begin(), got.end(), "|Selected_Device_Text|value| "), got.end());

    f.device.Owner = nullptr;
    CControllerGui(f.device).RefreshDeviceSelectPage(&f.project);
    EXPECT_TRUE(f.project.Take().empty());
}

// ---- settings page ----

// A rebuilt list with other entries starts on its first page with the first
// entry selected (a shorter list must not leave an empty page on show); the
// same entries keep the page and the selection the user chose.
TEST(GuiSelectPage, ARebuiltListStartsAgainOnItsFirstPage)
{
    // There are 21 units for lists of 20, so that all + 1 gives a list of the same length with
    // other entries.
    const auto units = std::make_unique<CSDevice[]>(21);  // on the heap: a device is large
    CSDevice* all[21];
    for (int i = 0; i < 21; ++i)
        all[i] = &units[i];
    struct Case {
        const char* what;
        CSDevice* const* entries;
        int count;
        int page, index;  // expected
    };
    const Case cases[] = {
        {"the same 20", all, 20, 3, 19},
        {"fewer: 4", all, 4, 0, 0},
        {"other units, same count", all + 1, 20, 0, 0},
        {"none", nullptr, 0, 0, 0},
        {"more than the slots", all, 30, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts from 20 entries with the last one selected on page 3, which covers slots 18 to
        // 23. After a refill with 4 entries that page would be empty, hence the expected return to
        // 0.
        CDeviceSelectList list;
        RefillDeviceSelectList(list, all, 20);
        list.DeviceSelectPage = 3;
        list.DeviceSelectIndex = 19;
        // Room for the largest count in the table. The modulo keeps the reads inside the 20 source
        // entries, so the case with 30 repeats the first ten.
        CSDevice* entries[30] = {};
        for (int i = 0; i < c.count && i < 30; ++i)
            entries[i] = c.entries ? c.entries[i % 20] : nullptr;
        RefillDeviceSelectList(list, c.entries ? entries : nullptr, c.count);
        EXPECT_EQ(list.DeviceSelectPage, c.page) << c.what;
        EXPECT_EQ(list.DeviceSelectIndex, c.index) << c.what;
        EXPECT_EQ(list.DeviceSelectCount, std::min(c.count, CDeviceSelectList::SLOT_COUNT)) << c.what;
        // Slots behind the new count must be null, or a shorter list would keep pointers to
        // devices of the longer one. After 4 entries that means slots 4 to 23.
        for (int i = list.DeviceSelectCount; i < CDeviceSelectList::SLOT_COUNT; ++i)
            EXPECT_EQ(list.Devices[i], nullptr) << c.what << ", slot " << i;
    }
}

TEST(GuiSettingsPage, RowBySettingsTarget)
{
    RefreshFixture f(43);
    IODeviceInfo& o1 = f.AddOutput(u"O1");
    o1.Enable = 1;
    o1.LipSync = 5;
    o1.Volume = 30;
    o1.Mute = 1;
    IODeviceInfo& o2 = f.AddOutput(u"O2");
    o2.Enable = 2;  // not 1: disabled
    o2.Mute = 2;    // not 1: not muted
    f.AddInput(u"I1");
    IODeviceInfo& i2 = f.AddInput(u"I2");
    // The values differ from slider to slider, so two sliders that were mixed up would show in the
    // comparison.
    i2.Balance = 11;
    i2.Bass = 3;
    i2.Middle = 4;
    i2.Treble = 7;
    i2.Volume = 60;
    i2.Enable = 1;

    // Builds the full list of writes for one row. The off button is always the opposite of the on
    // button, and shown applies to the three power controls alike; an input hides them but their
    // values are still written.
    auto page = [](const char* on, const char* shown, const char* title, int lip, int bal, int bass, int mid,
                   int treble, int vol, const char* mute) {
        auto n = [](int v) { return std::to_string(v); };
        return Writes{
            std::string("Settings_Page|OutputOn_Button|visible|") + shown,
            std::string("Settings_Page|OutputOff_Button|visible|") + shown,
            std::string("Settings_Page|Power_Title|visible|") + shown,
            std::string("Settings_Page|OutputOn_Button|value|") + on,
            std::string("Settings_Page|OutputOff_Button|value|") + (std::string(on) == "down" ? "up" : "down"),
            std::string("Settings_Page|Power_Title|value|") + title,
            "Settings_Page|LipSync_Slider|value|" + n(lip),
            "Settings_Page|Balance_Slider|value|" + n(bal),
            "Settings_Page|Bass_Slider|value|" + n(bass),
            "Settings_Page|Middle_Slider|value|" + n(mid),
            "Settings_Page|Treble_Slider|value|" + n(treble),
            "Settings_Page|Volume_Slider|value|" + n(vol),
            std::string("Settings_Page|VolumeMute_Button|value|") + mute,
        };
    };
    GuiFields fields(f.device);
    // Targets 1 and up are output numbers and 1024 + n is input n, so 1026 is I2. Target 0 gives
    // the same page as output 1. A negative target, input 0 and numbers past the rows write
    // nothing.
    struct Case {
        int target;
        Writes expected;
    } cases[] = {
        {-1, {}},
        {0, page("down", "1", "Output Enable", 5, 20, 0, 0, 0, 30, "down")},
        {1, page("down", "1", "Output Enable", 5, 20, 0, 0, 0, 30, "down")},
        {2, page("up", "1", "Output Disable", 0, 20, 0, 0, 0, 0, "up")},
        {1026, page("down", "0", "Output Enable", 0, 11, 3, 4, 7, 60, "up")},
        {3, {}},     // no output 3
        {1027, {}},  // no input 3
        {1024, {}},  // input 0
    };
    for (const Case& c : cases) {
        fields.SettingsTarget = c.target;
        CControllerGui(f.device).RefreshAudioSettingsPage();
        EXPECT_EQ(f.project.Take(), c.expected) << c.target;
    }

    // Monitoring: the selected output's volume on the switcher page.
    f.device.SpecControl = 1;
    fields.SelectedOutput = 1;
    CControllerGui(f.device).RefreshAudioSettingsPage();
    EXPECT_EQ(f.project.Take(), (Writes{"Switcher_Page|Volume_Slider|value|30"}));
    // The selected output counts from 1, so with two outputs both 0 and 3 are outside and the
    // slider is left alone.
    for (int selected : {0, 3}) {
        fields.SelectedOutput = selected;
        CControllerGui(f.device).RefreshAudioSettingsPage();
        EXPECT_TRUE(f.project.Take().empty());
    }
    // Courtroom, other types, no project: nothing.
    f.device.SpecControl = 2;
    // Target 1 filled the whole page earlier, so the silence in the next two calls comes from
    // SpecControl 2 and then from the device type alone. The single Take at the end covers both.
    fields.SettingsTarget = 1;
    CControllerGui(f.device).RefreshAudioSettingsPage();
    f.device.SpecControl = 0;
    f.device.DeviceType = 45;
    CControllerGui(f.device).RefreshAudioSettingsPage();
    EXPECT_TRUE(f.project.Take().empty());
}
