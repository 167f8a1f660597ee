// Presets: the presets file's name, round trip and refusals of damaged
// files, a failed save that keeps the old file, and the preset operations
// with the presets page they refresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/deviceconfigfile.h"
#include "gui/deviceproject.h"
#include "device/switcherpresets.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/devicetestsupport.h"

namespace {

// The rename test compares the whole prompt text with this, so capitals and spacing must match
// what the presets code shows.
constexpr const char16_t* NAME_USED = u"The Name already Used. Please enter another Name.";

// A frame whose preset-name dialog answers from the test.
class PresetFrame : public RecordingFrame {
public:
    // Records the proposed name before anything else, so asked also shows what a cancelled dialog
    // was offered. On cancel the name stays untouched and false is returned; otherwise answer
    // replaces it.
    bool AskPresetName(CString& name) override
    {
        asked.push_back(name);
        if (!answerOk)
            return false;
        name = answer;
        return true;
    }
    std::vector<CString> asked;
    bool answerOk = true;
    CString answer;
};

// A controller GUI project that keeps the last value of every property and
// holds the page's template group and the groups made from it.
class PageProject : public CDeviceProject {
public:
    // The two checks make the running test fail if a property is written to another page. The key
    // is "element.property", as in "Preset3_Group.visible", and a later write replaces the earlier
    // one, so tests see the final state of a refresh.
    bool SetElementProperty(int, const CString& page, const CString& subPage, const CString&, const CString& element,
                            const CString& property, const CString& value) override
    {
        EXPECT_EQ(page, CString(u"Main_Page"));
        EXPECT_EQ(subPage, CString(u"Presets_Page"));
        props[(element + u"." + property).ToUtf8()] = value;
        return true;
    }
    bool HasElement(const CString&, const CString&, const CString& element) const override
    {
        // The template group is always reported as present though it is not in groups, so the
        // group counts in the tests do not include it.
        return element == CString(u"PresetRef_Group") || groups.count(element.ToUtf8()) > 0;
    }
    bool DeleteElement(const CString&, const CString&, const CString& element) override
    {
        return groups.erase(element.ToUtf8()) > 0;
    }
    bool AppendTemplateCopy(const CString&, const CString&, const CString&, const CString& copyName, const CString&,
                            const CString& childNewName) override
    {
        // Keeps the child's new name under the group's name, so a test can check that each group
        // got the right button. A second copy of the same name replaces the first and leaves the
        // count unchanged.
        groups[copyName.ToUtf8()] = childNewName;
        return true;
    }
    CString Prop(const char* key) const
    {
        // "<unset>" tells a property that was never written from one that was set to an empty
        // text.
        auto it = props.find(key);
        return it == props.end() ? CString(u"<unset>") : it->second;
    }
    std::map<std::string, CString> props;
    std::map<std::string, CString> groups;  // group name -> its select button
};

// The program folder (and its presets folder) is a fresh temporary folder.
struct PresetsTest : ::testing::Test {
    zvtest::TempFolder temp;
    // Copied while the fixture is constructed, before SetUp redirects the folders. TearDown puts
    // the copy back, because the folder settings are shared by the whole test program.
    ProgramFolderTexts savedFolders = ProgramFolders();
    PresetFrame frame;

    void SetUp() override { SetProgramFolders(temp.Path()); }
    void TearDown() override { ProgramFolders() = savedFolders; }

    // The name is appended without a separator, so PresetsFolder has to end in one.
    std::string PathOf(const std::string& name) const { return ProgramFolders().PresetsFolder.ToUtf8() + name; }
    void Put(const std::string& name, const std::string& text) const
    {
        // The presets folder need not exist yet: SetUp only sets the paths, and a test that has
        // saved nothing finds no folder.
        std::filesystem::create_directories(ProgramFolders().PresetsFolder.ToUtf8());
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    std::string Get(const std::string& name) const
    {
        // A file that cannot be opened gives an empty string. Binary mode keeps the bytes as
        // stored, which the comparison of the file before and after a failed save relies on.
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A switcher of the type code with `outputs` outputs; output 1 has the MAC.
    std::unique_ptr<CSDevice> MakeSwitcher(int typeCode, int outputs, const CString& mac = u"00:1a:2b:3c:4d:5e")
    {
        auto d = std::make_unique<CSDevice>();
        d->DeviceType = typeCode;
        d->SetOwner(&frame);
        for (int i = 0; i < outputs; ++i) {
            auto row = std::make_unique<IODeviceInfo>();
            // The other outputs get a different MAC, so a file name built from the wrong output
            // would show.
            row->MAC = i == 0 ? mac : CString(u"00:00:00:00:00:09");
            // Video, audio and USB routes lie in separate ranges: output 1 has 1, 10 and 20,
            // output 2 has 2, 11 and 21. A preset that mixes up the lists or the outputs therefore
            // fails its check.
            row->Input = i + 1;
            row->AudInput = 10 + i;
            row->USBInput = 20 + i;
            d->Outputs.push_back(std::move(row));
        }
        d->NumOutputs = outputs;
        return d;
    }
};

std::string TooManyPresets()
{
    std::string text = "{\"presets\": [";
    // The loop includes the limit itself, so the text holds one preset more than
    // PRESETS_FILE_MAX_PRESETS.
    for (int k = 0; k <= PRESETS_FILE_MAX_PRESETS; ++k)
        text += k ? ",{}" : "{}";
    return text + "]}";
}

// Derives three distinct route lists from one: {3, 1} gives video 3, 1, audio 103, 101 and USB -3,
// -1, with Number 2. The list texts are left alone, since writing the file is what fills them.
std::unique_ptr<Switcher_Preset> Preset(const CString& name, std::initializer_list<int> video)
{
    auto p = std::make_unique<Switcher_Preset>();
    p->Name = name;
    int i = 0;
    for (int v : video) {
        p->Outputs[i] = v;
        p->AudOuts[i] = v + 100;
        p->UsbOuts[i] = -v;
        ++i;
    }
    p->Number = i;
    return p;
}

// ---- file name ------------------------------------------------------------------------------

TEST(PresetsFileName, IsTwelveUpperCaseHexDigitsOfTheMac)
{
    // Each part between colons gives one byte. In "a:b:c:d:e:f/.." the single digits are padded to
    // 0A to 0F and the "/.." after f is dropped. An empty MAC gives an empty name instead of
    // twelve zeros, which callers take as having no file.
    const struct {
        const char16_t* mac;
        const char16_t* name;
    } cases[] = {
        {u"00:1a:2b:3c:4d:5e", u"Presets_001A2B3C4D5E.prs"},
        {u"00:1a:2b", u"Presets_001A2B000000.prs"},        // missing numbers give 00
        {u"../../etc/passwd", u"Presets_000000000000.prs"},  // nothing of the text but hex digits
        {u"a:b:c:d:e:f/..", u"Presets_0A0B0C0D0E0F.prs"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetsFileNameForMac(c.mac), CString(c.name)) << CString(c.mac).ToUtf8();
}

TEST_F(PresetsTest, NameComesFromOutputOneOfA4kSwitcherAndFromMainMacOfOthers)
{
    // Both MACs are set and differ, so the resulting name shows which one was used: output 1's for
    // type code 43, MainMAC for 45.
    auto fourK = MakeSwitcher(43, 2);
    fourK->MainMAC = u"11:11:11:11:11:11";
    ASSERT_TRUE(fourK->SwitcherPresets().MakePresetsFileName());
    EXPECT_EQ(fourK->SwitcherPresets().PresetsFilePath, CString(u"Presets_001A2B3C4D5E.prs"));

    auto other = MakeSwitcher(45, 2);
    other->MainMAC = u"11:22:33:44:55:66";
    ASSERT_TRUE(other->SwitcherPresets().MakePresetsFileName());
    EXPECT_EQ(other->SwitcherPresets().PresetsFilePath, CString(u"Presets_112233445566.prs"));

    // No output 1, or an empty MAC: no name, so neither read nor write.
    auto empty = MakeSwitcher(44, 0);
    EXPECT_FALSE(empty->SwitcherPresets().WritePresetsFile());
    EXPECT_FALSE(empty->SwitcherPresets().ReadPresetsFile());
    auto noMac = MakeSwitcher(44, 1, u"");
    EXPECT_FALSE(noMac->SwitcherPresets().WritePresetsFile());
    // The refused writes must stop before they create the presets folder.
    EXPECT_FALSE(std::filesystem::exists(ProgramFolders().PresetsFolder.ToUtf8()));
}

// ---- round trip -----------------------------------------------------------------------------

TEST_F(PresetsTest, AFilledPresetSetIsWrittenAndReadBack)
{
    auto d = MakeSwitcher(44, 4);
    d->Presets.push_back(Preset(u"Morning", {3, 1, 2, 4}));
    // The accented letter and the quotation marks check that names survive the encoding and
    // escaping of the file.
    d->Presets.push_back(Preset(u"Caf\u00e9 \"late\"", {-1, 0, 2147483647, 7}));
    d->Presets.push_back(Preset(u"One", {9}));
    ASSERT_TRUE(d->SwitcherPresets().WritePresetsFile());
    ASSERT_TRUE(std::filesystem::exists(PathOf("Presets_001A2B3C4D5E.prs")));
    EXPECT_EQ(d->Presets[0]->OutputsText, CString(u"3,1,2,4,"));  // the list texts follow the routes
    EXPECT_EQ(d->Presets[0]->AudOutsText, CString(u"103,101,102,104,"));

    auto back = MakeSwitcher(44, 4);
    // A successful read must replace this with the first free name. None of the three presets is
    // called "New Preset1", so that is the one expected below.
    back->SwitcherPresets().NewPresetName = u"stale";
    ASSERT_TRUE(back->SwitcherPresets().ReadPresetsFile());
    ASSERT_EQ(back->Presets.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const Switcher_Preset& a = *d->Presets[k];
        const Switcher_Preset& b = *back->Presets[k];
        EXPECT_EQ(b.Name, a.Name);
        // Stops the test on a mismatch, so the loop below never compares routes that only one of
        // the presets has.
        ASSERT_EQ(b.Number, a.Number);
        for (int i = 0; i < a.Number; ++i) {
            EXPECT_EQ(b.Outputs[i], a.Outputs[i]);
            EXPECT_EQ(b.AudOuts[i], a.AudOuts[i]);
            EXPECT_EQ(b.UsbOuts[i], a.UsbOuts[i]);
        }
    }
    EXPECT_EQ(back->SwitcherPresets().NewPresetName, CString(u"New Preset1"));

    // A device without presets writes an empty object.
    back->Presets.clear();
    // Both devices have the same MAC on output 1, so this overwrites the file written by d. The
    // result has no "presets" member at all, not an empty list.
    ASSERT_TRUE(back->SwitcherPresets().WritePresetsFile());
    Json::Value root;
    ASSERT_TRUE(ParseConfigDocument(Get("Presets_001A2B3C4D5E.prs"), root).ok());
    EXPECT_TRUE(root.isObject());
    EXPECT_EQ(root.size(), 0u);
}

TEST(PresetsFileText, RouteListsAndCountsAreReadAsStored)
{
    // The number decides how many routes count, not the list: missing ones are 0 and surplus ones
    // are dropped. An empty field keeps its place, so "5,,7" gives 5, 0, 7. A field is read up to
    // its first unfit character, so " -4x" gives -4 and "z" gives 0.
    const struct {
        const char* text;
        size_t presets;
        int count;
        int routes[3];
    } cases[] = {
        {R"({"presets": [{"name": "a", "number": 3, "outputs": "5,,7"}]})", 1, 3, {5, 0, 7}},
        {R"({"presets": [{"name": "a", "number": 3, "outputs": "5"}]})", 1, 3, {5, 0, 0}},
        {R"({"presets": [{"name": "a", "number": 3, "outputs": "5,6,7,8,"}]})", 1, 3, {5, 6, 7}},
        {R"({"presets": [{"name": "a", "number": 3, "outputs": " -4x,+2,z"}]})", 1, 3, {-4, 2, 0}},
        {R"({"presets": [{"name": "a", "number": 3}]})", 1, 3, {0, 0, 0}},  // no list: routes stay 0
        {R"({"presets": [{"name": "a", "number": 0, "outputs": "1,"}]})", 0, 0, {}},
        {R"({"presets": [{"name": "a", "number": -2, "outputs": "1,"}]})", 0, 0, {}},
        {R"({"presets": [{"name": "a", "number": 3.0, "outputs": "1,"}]})", 0, 0, {}},  // not an integer
        {R"({"presets": [{"name": "a", "number": "3", "outputs": "1,"}]})", 0, 0, {}},
        {R"({"presets": [5, null, {"number": 1, "outputs": "8"}]})", 1, 1, {8}},  // non-objects are dropped
    };
    for (const auto& c : cases) {
        PresetTable table;
        // A preset whose number is zero, negative or not an integer is left out, but the file as a
        // whole still counts as Ok.
        ASSERT_EQ(ParsePresetsFileText(c.text, table), PresetsFileStatus::Ok) << c.text;
        ASSERT_EQ(table.size(), c.presets) << c.text;
        // The table is empty in these cases, so there is no table[0] to look at.
        if (c.presets == 0)
            continue;
        EXPECT_EQ(table[0]->Number, c.count) << c.text;
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(table[0]->Outputs[i], c.routes[i]) << c.text << " route " << i;
    }
    PresetTable big;
    // Numbers above 1024 are cut to 1024, also 99999999999, which does not fit in 32 bits and must
    // not wrap round. The last valid route index is then 1023. Neither preset has a name, which
    // does not stop it from being read.
    ASSERT_EQ(ParsePresetsFileText(R"({"presets": [{"number": 1500, "outputs": "1,2"}, {"number": 99999999999}]})", big),
              PresetsFileStatus::Ok);
    ASSERT_EQ(big.size(), 2u);
    EXPECT_EQ(big[0]->Number, 1024);
    EXPECT_EQ(big[1]->Number, 1024);
    EXPECT_EQ(big[0]->Outputs[1], 2);
    EXPECT_EQ(big[0]->Outputs[1023], 0);
}

TEST(PresetsFileText, NewPresetNameIsTheFirstFreeOne)
{
    PresetTable table;
    EXPECT_EQ(FirstFreePresetName(table), CString(u"New Preset1"));
    // Numbers 1 and 3 are taken. "new preset2" differs in case and does not count, so the gap at 2
    // is found.
    table.push_back(Preset(u"New Preset1", {1}));
    table.push_back(Preset(u"New Preset3", {1}));
    table.push_back(Preset(u"new preset2", {1}));  // names compare exactly
    EXPECT_EQ(FirstFreePresetName(table), CString(u"New Preset2"));
    table.clear();
    // The search ends at 128. With all 128 names taken it returns the last one tried, so the
    // result is not free in that case.
    for (int k = 1; k <= 128; ++k)
        table.push_back(Preset(CString::Formatted(u"New Preset%d", k), {1}));
    EXPECT_EQ(FirstFreePresetName(table), CString(u"New Preset128"));
}

// ---- damaged and missing files ----------------------------------------------------------

TEST_F(PresetsTest, DamagedOrEmptyFilesLeaveTheTableAsItWas)
{
    // Two kinds of refusal: broken or wrongly shaped content brings up a message, while a missing
    // or null "presets" member is refused silently. Both return false.
    const struct {
        const char* what;
        std::string text;
        bool message;  // "Unknown format of '...'"
    } cases[] = {
        {"not JSON", "presets: yes", true},
        {"cut short", R"({"presets": [{"name": "a", "number": 2, "outputs": "1,2,"})", true},
        {"root is an array", R"([{"presets": []}])", true},
        {"presets is not an array", R"({"presets": {"name": "a"}})", true},
        {"too many presets", TooManyPresets(), true},
        {"no presets member", R"({"other": []})", false},
        {"presets is null", R"({"presets": null})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = MakeSwitcher(43, 2);
        // The preset and the pending name are set beforehand, so the checks can tell a refused
        // read from one that cleared or half filled the device.
        d->Presets.push_back(Preset(u"Kept", {2, 1}));
        d->SwitcherPresets().NewPresetName = u"Pending";
        Put("Presets_001A2B3C4D5E.prs", c.text);
        zvtest::ScriptedPrompts prompts;
        if (c.message)
            prompts.Answer(IDOK);
        EXPECT_FALSE(d->SwitcherPresets().ReadPresetsFile());
        ASSERT_EQ(d->Presets.size(), 1u);
        EXPECT_EQ(d->Presets[0]->Name, CString(u"Kept"));
        EXPECT_EQ(d->SwitcherPresets().NewPresetName, CString(u"Pending"));
        // Checked for the silent cases too, where any prompt would be a failure.
        ASSERT_EQ(prompts.Prompts().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(prompts.Prompts()[0].text, CString(u"Unknown format of 'Presets_001A2B3C4D5E.prs'"));
            EXPECT_EQ(prompts.Prompts()[0].caption, CString(u"Error"));
        }
    }
}

TEST_F(PresetsTest, MissingFileOrFrameReadsNothingSilently)
{
    zvtest::ScriptedPrompts prompts;
    auto d = MakeSwitcher(43, 2);
    d->Presets.push_back(Preset(u"Kept", {2, 1}));
    // No file has been written yet at this point; the Put below comes later on purpose.
    EXPECT_FALSE(d->SwitcherPresets().ReadPresetsFile());
    auto orphan = MakeSwitcher(43, 2);
    // This device has a valid file to read, so only the missing owner can make the read return
    // false.
    orphan->SetOwner(nullptr);
    Put("Presets_001A2B3C4D5E.prs", R"({"presets": []})");
    EXPECT_FALSE(orphan->SwitcherPresets().ReadPresetsFile());
    EXPECT_EQ(d->Presets.size(), 1u);
    EXPECT_TRUE(prompts.Prompts().empty());

    // An empty list empties the table.
    ASSERT_TRUE(d->SwitcherPresets().ReadPresetsFile());
    EXPECT_TRUE(d->Presets.empty());
    EXPECT_EQ(d->SwitcherPresets().NewPresetName, CString(u"New Preset1"));
}

TEST_F(PresetsTest, AFailedSaveKeepsTheOldFile)
{
    auto d = MakeSwitcher(44, 2);
    d->Presets.push_back(Preset(u"First", {1, 2}));
    ASSERT_TRUE(d->SwitcherPresets().WritePresetsFile());
    const std::string old = Get("Presets_001A2B3C4D5E.prs");
    // Forty more presets make the new text far longer than the old one plus the 16 bytes the limit
    // allows.
    for (int k = 0; k < 40; ++k)
        d->Presets.push_back(Preset(CString::Formatted(u"More %d", k), {1, 2}));

    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    bool written = true;
    {
        // A file-size limit below the new text makes the write fail part way.
        zvtest::ScopedFileSizeLimit limit(old.size() + 16);
        ASSERT_TRUE(limit.IsSet());
        written = d->SwitcherPresets().WritePresetsFile();
    }

    EXPECT_FALSE(written);
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    // Only the first 18 characters, up to the opening quotation mark, are compared; the rest of
    // the message is left open.
    EXPECT_EQ(prompts.Prompts()[0].text.Left(18), CString(u"The presets file '"));
    EXPECT_EQ(Get("Presets_001A2B3C4D5E.prs"), old);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(ProgramFolders().PresetsFolder.ToUtf8()))
        ++files;
    EXPECT_EQ(files, 1u);  // no temporary left behind
}

// ---- operations -------------------------------------------------------------------------------

TEST_F(PresetsTest, NewPresetTakesTheRoutingByFamilyAndApplyPutsItBack)
{
    // Type code 44 stores all three routes from the output rows. 43 stores video only and leaves
    // audio and USB at 0. 45 ignores the rows and takes Sw_Input and Sw_Audio, so its video is 5,
    // 6 and not 1, 2.
    const struct {
        int type;
        int video[2], audio[2], usb[2];
    } cases[] = {
        {44, {1, 2}, {10, 11}, {20, 21}},
        {43, {1, 2}, {0, 0}, {0, 0}},
        {45, {5, 6}, {7, 8}, {0, 0}},  // the device's own sources
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto d = MakeSwitcher(c.type, 2);
        d->MainMAC = u"00:1A:2B:3C:4D:5E";  // the file name of type code 45
        d->Sw_Input[0] = 5, d->Sw_Input[1] = 6;
        d->Sw_Audio[0] = 7, d->Sw_Audio[1] = 8;
        // One call adds the preset, makes it current and writes the file. CurrentPreset counts
        // from 1, so the preset at index 0 is number 1.
        d->SwitcherPresets().NewPreset();
        ASSERT_EQ(d->Presets.size(), 1u);
        EXPECT_EQ(d->CurrentPreset, 1);
        const Switcher_Preset& p = *d->Presets[0];
        EXPECT_EQ(p.Name, CString(u"New Preset1"));
        ASSERT_EQ(p.Number, 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(p.Outputs[i], c.video[i]);
            EXPECT_EQ(p.AudOuts[i], c.audio[i]);
            EXPECT_EQ(p.UsbOuts[i], c.usb[i]);
        }
        EXPECT_TRUE(std::filesystem::exists(PathOf("Presets_001A2B3C4D5E.prs")));

        // Spoils the route in both places where a family may keep it, so the values seen
        // afterwards must come from the preset.
        d->Outputs[0]->Input = d->Sw_Input[0] = 99;
        d->SwitcherPresets().ApplyPreset();
        EXPECT_EQ(d->Outputs[0]->Input, c.video[0]);
        // For type code 45 applying fills both the device's own sources and the output rows:
        // AudInput of output 2 goes from 11 to the stored 8.
        if (c.type == 45) {
            EXPECT_EQ(d->Sw_Input[0], 5);
            EXPECT_EQ(d->Outputs[1]->AudInput, 8);
        }
        // Removed so that the existence check of the next case can only pass through that case's
        // own save.
        std::filesystem::remove(PathOf("Presets_001A2B3C4D5E.prs"));
    }
}

TEST_F(PresetsTest, ApplyDoesNothingForAShortPresetOrNoCurrentOne)
{
    auto d = MakeSwitcher(43, 3);
    d->Presets.push_back(Preset(u"Short", {7, 7}));
    d->CurrentPreset = 1;
    // The preset covers two of three outputs and is refused as a whole: output 1 keeps its 1
    // instead of taking the 7.
    d->SwitcherPresets().ApplyPreset();
    EXPECT_EQ(d->Outputs[0]->Input, 1);
    d->Presets.push_back(Preset(u"Full", {7, 7, 7}));
    d->CurrentPreset = 3;  // past the table
    d->SwitcherPresets().ApplyPreset();
    EXPECT_EQ(d->Outputs[0]->Input, 1);
    // Number 2 is the full preset, so the third output changes from 3 to 7.
    d->SwitcherPresets().SelectPreset(2);
    d->SwitcherPresets().ApplyPreset();
    EXPECT_EQ(d->Outputs[2]->Input, 7);
    // A number past the table selects nothing, and 0 stands for no current preset.
    d->SwitcherPresets().SelectPreset(9);
    EXPECT_EQ(d->CurrentPreset, 0);
}

TEST_F(PresetsTest, RenameRefusesNamesInUseAndDeleteClearsTheCurrentPreset)
{
    auto d = MakeSwitcher(44, 1);
    d->Presets.push_back(Preset(u"A", {1}));
    d->Presets.push_back(Preset(u"B", {1}));
    d->SwitcherPresets().NewPresetName = u"New Preset1";
    d->CurrentPreset = 2;
    // Three kinds of name in use: the preset's own current name, another preset's name and the
    // pending name for the next new preset.
    for (const char16_t* refused : {u"B", u"A", u"New Preset1"}) {
        // A new script for each name, so the count of one prompt below applies to this attempt
        // alone.
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        frame.answer = refused;
        d->SwitcherPresets().RenamePreset();
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, CString(NAME_USED));
        EXPECT_EQ(d->Presets[1]->Name, CString(u"B"));
    }
    EXPECT_EQ(frame.asked.back(), CString(u"B"));  // the dialog shows the current name
    // A refused rename must not save either, and nothing earlier in this test writes the file.
    EXPECT_FALSE(std::filesystem::exists(PathOf("Presets_001A2B3C4D5E.prs")));

    frame.answer = u"Evening";
    d->SwitcherPresets().RenamePreset();
    EXPECT_EQ(d->Presets[1]->Name, CString(u"Evening"));
    EXPECT_NE(Get("Presets_001A2B3C4D5E.prs").find("Evening"), std::string::npos);

    // The pending name may not take a preset's; the file is not written for it.
    {
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        frame.answer = u"A";
        d->SwitcherPresets().EditNewPresetName();
        // After the refused edit no preset is current and the pending name is unchanged.
        EXPECT_EQ(d->CurrentPreset, 0);
        EXPECT_EQ(d->SwitcherPresets().NewPresetName, CString(u"New Preset1"));
    }
    frame.answer = u"Night";
    d->SwitcherPresets().EditNewPresetName();
    EXPECT_EQ(d->SwitcherPresets().NewPresetName, CString(u"Night"));

    // Deleting "A" moves "Evening" to the first place. The current number is cleared, as keeping 1
    // would silently select that neighbour.
    d->CurrentPreset = 1;
    d->SwitcherPresets().DeletePreset();
    ASSERT_EQ(d->Presets.size(), 1u);
    EXPECT_EQ(d->Presets[0]->Name, CString(u"Evening"));
    EXPECT_EQ(d->CurrentPreset, 0);
    // The quotation marks are part of the search, so it looks for a complete name and not for any
    // capital A in the file.
    EXPECT_EQ(Get("Presets_001A2B3C4D5E.prs").find("\"A\""), std::string::npos);
    d->SwitcherPresets().DeletePreset();  // none current: nothing
    EXPECT_EQ(d->Presets.size(), 1u);

    // A cancelled dialog changes nothing.
    frame.answerOk = false;
    // frame.answer still holds "Night", so a rename that ignored the cancelled dialog would show
    // up here.
    d->CurrentPreset = 1;
    d->SwitcherPresets().RenamePreset();
    EXPECT_EQ(d->Presets[0]->Name, CString(u"Evening"));
}

TEST_F(PresetsTest, PageShowsThePresetsAndTheSliderBeyondEleven)
{
    // Eleven and twelve lie on either side of the point where the slider appears.
    for (int count : {11, 12}) {
        SCOPED_TRACE(count);
        auto d = MakeSwitcher(43, 1);
        auto* page = new PageProject;
        d->Project = page;
        // A leftover group far above the presets in use. It checks how far the clean-up goes when
        // the page is rebuilt.
        page->groups["Preset40_Group"] = u"stale";
        for (int k = 1; k <= count; ++k)
            d->Presets.push_back(Preset(CString::Formatted(u"P%d", k), {1}));
        d->CurrentPreset = 2;
        d->SwitcherPresets().RefreshPresetsPage(true);
        // With 11 presets there are 11 new groups plus Preset40_Group, which makes 12.
        EXPECT_EQ(page->groups.size(), static_cast<size_t>(count + 1));  // the stale group is not reached
        EXPECT_EQ(page->groups["Preset3_Group"], CString(u"Button_SelectPreset3"));
        EXPECT_EQ(page->Prop("Preset3_Group.visible"), CString(u"1"));
        // The template itself is hidden; only the copies made from it are shown.
        EXPECT_EQ(page->Prop("PresetRef_Group.visible"), CString(u"0"));
        EXPECT_EQ(page->Prop("Button_SelectPreset3.text"), CString(u"P3"));
        // Preset 2 is current, so its button is down while the others are up, and the detail group
        // is visible.
        EXPECT_EQ(page->Prop("Button_SelectPreset2.value"), CString(u"down"));
        EXPECT_EQ(page->Prop("Button_SelectPreset1.value"), CString(u"up"));
        EXPECT_EQ(page->Prop("PresetDetail_Group.visible"), CString(u"1"));
        EXPECT_EQ(page->Prop("NewNamePreset_Button.text"), CString(u"New Preset1"));
        EXPECT_EQ(page->Prop("Presets_List.visible"), CString(u"1"));
        EXPECT_EQ(page->Prop("Presets_Slider.visible"), CString(count > 11 ? u"1" : u"0"));

        // Rebuilt with fewer presets: the old groups go first.
        d->Presets.resize(1);
        d->SwitcherPresets().SelectPreset(5);
        d->SwitcherPresets().RefreshPresetsPage(true);
        // The two are the group of the remaining preset and Preset40_Group. The other groups from
        // the first refresh must be gone.
        EXPECT_EQ(page->groups.size(), 2u);
        EXPECT_EQ(page->Prop("PresetDetail_Group.visible"), CString(u"0"));
    }
}

}  // namespace
