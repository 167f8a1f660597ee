// The press dispatcher of the generated GUIs: the frame, the settings and
// device-select keys, the routing and presets keys and the matrix sections.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/programfolders.h"
#include "device/guifields.h"
#include "device/switcherpresets.h"
#include "gui/generated/controllerguiinput.h"
#include "tests/support/guirefreshsupport.h"

using Lines = std::vector<std::string>;

namespace {

// A frame whose queued actions wait until the test runs them.
class DispatchFrame : public RefreshFrame {
public:
    bool IsDirectSwitchMode() const override { return direct; }
    void OnNetworkScan() override { calls.push_back("scan"); }
    void OnReadStatus() override { calls.push_back("read-status"); }
    void SelectController(CSDevice* device, int) override { calls.push_back("controller " + Name(device)); }
    void OpenDeviceGui(CSDevice* device, int) override { calls.push_back("open " + Name(device)); }
    // Actions are kept and not run, so a test can tell what happens during a press from what is
    // put off until after it.
    void PostGuiAction(std::function<void()> action) override { queued.push_back(std::move(action)); }
    // Hands out the scripted names in order. An empty list plays the cancelled prompt: the answer
    // is false and name stays untouched.
    bool AskPresetName(CString& name) override
    {
        if (presetNames.empty())
            return false;
        name = presetNames.front();
        presetNames.erase(presetNames.begin());
        return true;
    }
    void RunQueued()
    {
        // The queue is moved out before the loop, so an action that posts another one does not
        // disturb the iteration; the new one waits for the next RunQueued.
        auto actions = std::move(queued);
        queued.clear();
        for (auto& a : actions)
            a();
    }
    static std::string Name(CSDevice* d) { return d ? d->DeviceName.ToUtf8() : "null"; }

    bool direct = false;
    Lines calls;
    std::vector<std::function<void()>> queued;
    std::vector<CString> presetNames;
};

// A device on the frame's recording link, with waits among the frame's events.
struct DispatchFixture {
    // Members are destroyed in reverse order, so the frame and the project outlive the device that
    // points to them.
    DispatchFrame frame;
    RecordingGuiProject project;
    CSDevice device;
    ScriptedDeviceUi ui;

    explicit DispatchFixture(int type, int inputs = 0, int outputs = 0)
    {
        device.DeviceType = type;
        device.Owner = &frame;
        device.Project = &project;
        device.MainIPAddress = u"10.0.0.2";
        // These are just counts. The input and output entries that the controller matrix needs
        // come from AddIo.
        device.NumInputs = inputs;
        device.NumOutputs = outputs;
        // The link counts as connected, so commands are recorded as sent. The test for unsent
        // commands turns this off.
        frame.tcpConnected = true;
        // Waits go into the same log as the sends, which is what makes their order visible.
        ui.log = &frame.events;
    }
    // The project belongs to the fixture, so the device lets go of it before it is destroyed.
    ~DispatchFixture() { device.Project = nullptr; }

    // Each press gets a new input object. Whatever must last from one press to the next, such as
    // the picked output, therefore has to live in the device or the frame.
    void Press(const char16_t* name) { CControllerGuiInput(device).OnGuiPress(name, &project); }
    // The sends and waits, in order.
    Lines Sends()
    {
        Lines out;
        for (const std::string& e : frame.events)
            if (e.rfind("send ", 0) == 0 || e.rfind("wait ", 0) == 0 || e == "repaint")
                out.push_back(e);
        // Reading empties the log, including events that were filtered out, so each call answers
        // for the presses since the last one.
        frame.events.clear();
        return out;
    }
    // The writes whose element starts with one of the prefixes.
    Lines Writes(std::initializer_list<const char*> prefixes)
    {
        Lines out;
        for (const std::string& w : project.writes) {
            // An entry looks like "|SelectOutput_1|visible|1", with the element name after the
            // first bar. Without a bar, find gives npos, and npos + 1 wraps to 0, so the whole
            // text is compared.
            const std::string element = w.substr(w.find('|') + 1);
            for (const char* p : prefixes)
                if (element.rfind(p, 0) == 0) {
                    out.push_back(w);
                    // Stops at the first match, so a write that fits two prefixes is listed once.
                    break;
                }
        }
        project.writes.clear();
        return out;
    }
    void AddIo(int inputs, int outputs)
    {
        for (int i = 1; i <= inputs; ++i) {
            device.Inputs.push_back(std::make_unique<IODeviceInfo>());
            // Inputs carry the numbers 101, 102 and so on. The offset shows that an output stores
            // the number its input carries and not the input's position.
            device.Inputs.back()->Input = 100 + i;
        }
        for (int i = 1; i <= outputs; ++i) {
            device.Outputs.push_back(std::make_unique<IODeviceInfo>());
            device.Outputs.back()->Input = 0;
        }
        // The counts are kept in step with the entries just added.
        device.NumInputs = inputs;
        device.NumOutputs = outputs;
    }
    std::vector<int> OutputSources() const
    {
        std::vector<int> out;
        for (const auto& o : device.Outputs)
            out.push_back(o->Input - 100);
        // Takes the offset off again: 102 reads as input 2, and an output that was never routed
        // reads as 0 - 100 = -100.
        return out;
    }
};

}  // namespace

// ---- frame ----

TEST(GuiDispatch, FrameMatchesExactNamesAndEndsOnBadIndexes)
{
    struct Case {
        int type;
        unsigned version;
        const char16_t* name;
        Lines sends;
    } cases[] = {
        {34, 0, u"ButtonInput_2", {"send SPOASI02\r\n"}},
        {34, 0, u"ButtonInput_2abc", {"send SPOASI02\r\n"}},
        {34, 0, u"ButtonInput_0", {}},
        {34, 0, u"ButtonInput_", {}},
        {34, 0, u"ButtonInput_x", {}},
        {34, 0, u"ButtonInput_5", {}},
        {34, 0, u"buttonInput_2", {}},
        {34, 0, u"AllOutputs_button", {}},
        {32, 19999, u"ButtonInput_1", {"send SPOASI01\r\n"}},  // still the I/O matrix
        {32, 20000, u"ButtonInput_1", {}},                     // the presentation GUI
        {32, 0xFFFFFFFFu, u"ButtonInput_1", {}},               // unsigned: far above 20000
        {14, 0, u"ButtonInput_1", {}},
        {48, 0, u"ButtonInput_1", {}},
    };
    for (const Case& c : cases) {
        DispatchFixture f(c.type);
        // 0xFFFFFFFF ends up as -1 in the signed field. A signed comparison with 20000 would take
        // it for an old version and send a command; the table expects none.
        f.device.MainVersionNumber = static_cast<int>(c.version);
        // Four inputs put "ButtonInput_5" just outside the range, and two outputs give the two
        // values of -100 expected below.
        f.AddIo(4, 2);
        // 0 picks all outputs together, which is why a valid key sends a single SPOASI command.
        // The value for no pick is -1.
        GuiFields(f.device).SelectedOutput = 0;
        f.Press(c.name);
        EXPECT_EQ(f.Sends(), c.sends) << c.type << " " << CString(c.name).ToUtf8();
        // A row without sends must also leave the routing and the refresh count alone, so a key
        // that changes state silently fails here.
        if (c.sends.empty()) {
            EXPECT_EQ(f.OutputSources(), (std::vector<int>{-100, -100})) << CString(c.name).ToUtf8();
            EXPECT_EQ(f.device.GuiPressRefreshes, 0);
        }
    }
}

TEST(GuiDispatch, NoProjectOrUnknownNameChangesNothing)
{
    DispatchFixture f(2, 4, 4);
    // The key is a real one for this model, so the missing project is what keeps SelectedOutput at
    // -1.
    CControllerGuiInput(f.device).OnGuiPress(u"AllOutputs_Button", nullptr);
    EXPECT_EQ(GuiFields(f.device).SelectedOutput, -1);
    f.Press(u"NoSuchElement");
    EXPECT_TRUE(f.project.writes.empty());
    EXPECT_TRUE(f.Sends().empty());
    EXPECT_EQ(f.device.GuiPressRefreshes, 0);
    // The press is still recorded for the GUI document's log.
    EXPECT_EQ(GuiEventLines(f.device), (Lines{"press AllOutputs_Button", "press NoSuchElement"}));
}

// ---- settings and device-select keys ----

TEST(GuiDispatch, SettingsKeysWorkOnTheFrameList)
{
    DispatchFixture f(2, 2, 2);
    CSDevice slots[24];
    for (int i = 0; i < 24; ++i) {
        slots[i].DeviceName = CString::Formatted(u"dev%d", i);
        // The last entry gets type 43, which leads to SelectController; the others lead to
        // OpenDeviceGui.
        slots[i].DeviceType = i == 23 ? 43 : 17;
        f.frame.selectList.Devices[i] = &slots[i];
    }
    f.frame.selectList.DeviceSelectCount = 24;
    CDeviceSelectList& list = f.frame.selectList;

    f.Press(u"Main_Settings_Button");
    EXPECT_EQ(list.SettingsPageOpen, 1);
    f.Press(u"Main_Settings_Button");
    EXPECT_EQ(list.SettingsPageOpen, 0);
    EXPECT_EQ(f.device.GuiPressRefreshes, 2);

    // Page keys count from 1 and the stored page from 0. With six devices on a page, key 6 on page
    // 4 means entry 3 * 6 + 5 = 23.
    f.Press(u"Device_Select_Page4");
    EXPECT_EQ(list.DeviceSelectPage, 3);
    f.Press(u"EUM_Select_Device6");  // entry 23: a switcher system
    f.Press(u"Device_Select_Page1");
    f.Press(u"EUM_Select_Device2");  // entry 1
    EXPECT_TRUE(f.frame.calls.empty());  // nothing runs inside the press
    // The page was changed after the first device key, and dev23 is still the one selected, so the
    // device is settled at the press and not when the action runs.
    f.frame.RunQueued();
    EXPECT_EQ(f.frame.calls, (Lines{"controller dev23", "open dev1"}));
    EXPECT_EQ(list.DeviceSelectIndex, 1);

    // With a count of 20, entry 23 lies past the end although its slot still holds a device, so
    // nothing is queued.
    list.DeviceSelectCount = 20;
    list.DeviceSelectPage = 3;
    f.Press(u"EUM_Select_Device6");
    f.frame.RunQueued();
    EXPECT_EQ(f.frame.calls.size(), 2u);

    f.frame.calls.clear();
    f.Press(u"Settings_Scan");
    EXPECT_TRUE(f.frame.calls.empty());
    f.frame.RunQueued();
    // No RunQueued follows this key: reading the status happens inside the press, while the scan
    // had to wait.
    f.Press(u"Settings_Status_OnOff");
    EXPECT_EQ(f.frame.calls, (Lines{"scan", "read-status"}));

    // Consumed here: the plain matrix never sees it.
    const int refreshes = f.device.GuiPressRefreshes;
    f.Press(u"Block_Settings_Button");
    EXPECT_EQ(f.device.GuiPressRefreshes, refreshes);
}

TEST(GuiDispatch, ScanThatFreesThePressedDeviceRunsAfterThePress)
{
    DispatchFrame frame;
    RecordingGuiProject project;
    // The device is on the heap so that the queued action can free it.
    auto device = std::make_unique<CSDevice>();
    device->DeviceType = 2;
    device->Owner = &frame;
    device->Project = &project;
    CControllerGuiInput(*device).OnGuiPress(u"Settings_Scan", &project);
    device->Project = nullptr;
    // The scan rebuilds the project: the pressed device goes.
    for (auto& a : frame.queued)
        a = [&device, &frame] {
            // This replaces the queued action, so the device goes while the queue runs and not
            // while OnGuiPress is still working on it.
            device.reset();
            frame.calls.push_back("scan");
        };
    frame.RunQueued();
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(frame.calls, (Lines{"scan"}));
}

TEST(GuiDispatch, WithoutAnOwnerTheSettingsKeysPassToTheSection)
{
    RecordingGuiProject project;
    CSDevice device;
    device.DeviceType = 2;
    device.NumInputs = device.NumOutputs = 2;
    device.Project = &project;
    // No Owner is set, so there is no frame list to work on. The press must pass without harm, and
    // the next key must still reach the matrix section.
    CControllerGuiInput(device).OnGuiPress(u"Main_Settings_Button", &project);
    CControllerGuiInput(device).OnGuiPress(u"AllOutputs_Button", &project);
    EXPECT_EQ(GuiFields(device).SelectedOutput, 0);
    device.Project = nullptr;
}

// ---- controller I/O matrix ----

TEST(GuiDispatch, ControllerMatrixTable)
{
    struct Case {
        int type;
        bool direct;
        int selected;
        // The keys are pressed in this order on one device, and the expected sends cover the whole
        // sequence.
        std::vector<const char16_t*> presses;
        Lines sends;
        // Sources after the last press. From 1, 2, 3 with four inputs, a left shift gives 2, 3, 4
        // and a right shift gives 4, 1, 2, because input 1 wraps round to 4.
        std::vector<int> sources;
    } cases[] = {
        {34, false, 0, {u"ButtonInput_2"}, {"send SPOASI02\r\n"}, {2, 2, 2}},
        {34, true, 0, {u"ButtonInput_2"}, {"send SPO01SI02\r\n", "send SPO02SI02\r\n", "send SPO03SI02\r\n"}, {2, 2, 2}},
        {34, false, 2, {u"ButtonInput_4"}, {"send SPO02SI04\r\n"}, {-100, 4, -100}},
        {45, false, 0, {u"ButtonInput_2"}, {}, {2, 2, 2}},  // decoder switches, never SPOASI
        {32, false, 0, {u"PassThru_Button"}, {"send SPOAPT\r\n"}, {1, 2, 3}},
        {34, true, 0, {u"PassThru_Button"}, {"send SPO01SI01\r\n", "send SPO02SI02\r\n", "send SPO03SI03\r\n"}, {1, 2, 3}},
        {34, false, 0, {u"PassThru_Button", u"LShift_Button"},
         {"send SPOAPT\r\n", "send SPO01SI02\r\n", "send SPO02SI03\r\n", "send SPO03SI04\r\n"}, {2, 3, 4}},
        {34, false, 0, {u"PassThru_Button", u"RShift_Button"},
         {"send SPOAPT\r\n", "send SPO01SI04\r\n", "send SPO02SI01\r\n", "send SPO03SI02\r\n"}, {4, 1, 2}},
        {34, false, 0, {u"RShift_Button"}, {}, {-100, -100, -100}},  // no input carries the source
        {34, false, -1, {u"ButtonInput_2"}, {}, {-100, -100, -100}},
        {34, false, 0, {u"ButtonOutput_4"}, {}, {-100, -100, -100}},
    };
    for (const Case& c : cases) {
        DispatchFixture f(c.type);
        f.AddIo(4, 3);
        // 15000 stays below 20000, so the type 32 row is still handled as the I/O matrix.
        f.device.MainVersionNumber = 15000;
        // In direct mode a change to all outputs goes out as one command per output, not as the
        // single SPOASI or SPOAPT.
        f.frame.direct = c.direct;
        GuiFields(f.device).SelectedOutput = c.selected;
        for (const char16_t* name : c.presses)
            f.Press(name);
        EXPECT_EQ(f.Sends(), c.sends) << c.type << " " << CString(c.presses.back()).ToUtf8();
        EXPECT_EQ(f.OutputSources(), c.sources) << CString(c.presses.back()).ToUtf8();
    }
}

TEST(GuiDispatch, ControllerMatrixWritesAndClosingStep)
{
    DispatchFixture f(34);
    f.AddIo(3, 2);
    // All outputs light up, but no input does, since neither output has a source yet.
    f.Press(u"AllOutputs_Button");
    EXPECT_EQ(f.Writes({"Select"}), (Lines{"|SelectOutput_1|visible|1", "|SelectOutput_2|visible|1",
                                           "|SelectInput_1|visible|0", "|SelectInput_2|visible|0",
                                           "|SelectInput_3|visible|0"}));
    f.Press(u"ButtonInput_3");
    EXPECT_EQ(f.Writes({"Select", "Switch"}),
              (Lines{"|SwitchOutput_1|value|3", "|SwitchOutput_2|value|3", "|SelectInput_1|visible|0",
                     "|SelectInput_2|visible|0", "|SelectInput_3|visible|1"}));
    // Picking an output sends no route; the input highlight now shows the source output 2 already
    // has, which is input 3.
    f.Press(u"ButtonOutput_2");
    EXPECT_EQ(f.Writes({"Select"}), (Lines{"|SelectOutput_1|visible|0", "|SelectOutput_2|visible|1",
                                           "|SelectInput_1|visible|0", "|SelectInput_2|visible|0",
                                           "|SelectInput_3|visible|1"}));
    EXPECT_EQ(f.device.GuiPressRefreshes, 0);
    // With SpecControl at 4 a press ends in a refresh. The three presses before it added none.
    f.device.SpecControl = 4;
    f.Press(u"PassThru_Button");
    EXPECT_EQ(f.device.GuiPressRefreshes, 1);
}

// ---- plain matrix switchers ----

TEST(GuiDispatch, PlainMatrixTable)
{
    struct Case {
        int inputs, outputs, selected;
        // Routes before the press, one per output. With two inputs and five outputs the
        // pass-through starts over at input 1: 1, 2, 1, 2, 1.
        std::vector<int> routes;
        const char16_t* name;
        Lines sends;
        // Routes after the press. With output 1 picked, a shift moves that output alone and wraps
        // at the ends: right from 1 to 8, left from 8 to 1.
        std::vector<int> after;
        bool repaint;
    } cases[] = {
        {4, 1, 1, {0}, u"PassThru_Button", {"send SPO01SI01\r\n", "repaint"}, {1}, true},
        {2, 5, 0, {0, 0, 0, 0, 0}, u"PassThru_Button",
         {"send SPO01SI01\r\n", "send SPO02SI02\r\n", "send SPO03SI01\r\n", "send SPO04SI02\r\n", "send SPO05SI01\r\n", "repaint"},
         {1, 2, 1, 2, 1}, true},
        {8, 2, 1, {1, 0}, u"RShift_Button", {"send SPO01SI08\r\n", "repaint"}, {8, 0}, true},
        {8, 2, 1, {8, 0}, u"LShift_Button", {"send SPO01SI01\r\n", "repaint"}, {1, 0}, true},
        {4, 2, 0, {1, 1}, u"ButtonInput_3", {"send SPO01SI03\r\n", "send SPO02SI03\r\n"}, {3, 3}, false},
        {4, 2, -1, {1, 1}, u"ButtonInput_2", {}, {1, 1}, false},
        {4, 2, 1, {1, 1}, u"ButtonOutput_3", {}, {1, 1}, false},
        {4, 2, 1, {1, 1}, u"NewNamePreset_Button", {}, {1, 1}, false},
    };
    for (const Case& c : cases) {
        DispatchFixture f(6, c.inputs, c.outputs);
        // GuiFields works on the device's own fields, so values set here are seen by the press and
        // the results can be read back through the same object.
        GuiFields fields(f.device);
        fields.SelectedOutput = c.selected;
        for (size_t i = 0; i < c.routes.size(); ++i)
            fields.Out_Input[i] = c.routes[i];
        f.Press(c.name);
        EXPECT_EQ(f.Sends(), c.sends) << CString(c.name).ToUtf8();
        EXPECT_EQ(std::vector<int>(fields.Out_Input, fields.Out_Input + c.after.size()), c.after)
            << CString(c.name).ToUtf8();
        // The pick must survive the press, also for "ButtonOutput_3" on a model with two outputs.
        EXPECT_EQ(fields.SelectedOutput, c.selected);
    }
}

TEST(GuiDispatch, PlainMatrixTabsAndPresetPick)
{
    DispatchFixture f(2, 4, 2);
    f.Press(u"Switcher_Button");
    EXPECT_EQ(f.Writes({"Switcher_Button", "Presets_Button"}),
              (Lines{"|Switcher_Button|value|down", "|Presets_Button|value|up"}));
    EXPECT_EQ(f.Sends(), Lines{});  // no output picked: no highlight, no repaint
    // Once an output is picked, the same key has a highlight to draw and asks for a repaint.
    GuiFields(f.device).SelectedOutput = 1;
    f.Press(u"Switcher_Button");
    EXPECT_EQ(f.Sends(), Lines{"repaint"});
    f.Press(u"Button_SelectPreset7");
    EXPECT_EQ(GuiFields(f.device).SelectedPreset, 0);
}

// ---- presets in a data folder ----

class GuiDispatchPresets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders are shared by the whole process, so the old setting is kept and put back in
        // TearDown.
        saved = ProgramFolders().ProgramFolder;
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/zv-guipresets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // Paths are built by plain joining, so the folder needs its closing slash.
        SetProgramFolders(CString::FromUtf8(folder + "/"));
        mkdir(ProgramFolders().PresetsFolder.ToUtf8().c_str(), 0700);
    }
    void TearDown() override
    {
        // The order matters: a directory can be removed only when it is empty, so the file goes
        // first and the outer folder last. A file that the test has already deleted does no harm,
        // as the result is ignored.
        std::remove((ProgramFolders().PresetsFolder + file).ToUtf8().c_str());
        std::remove(ProgramFolders().PresetsFolder.ToUtf8().c_str());
        std::remove(folder.c_str());
        SetProgramFolders(saved);
    }
    bool FileExists() const
    {
        struct stat st;
        return stat((ProgramFolders().PresetsFolder + file).ToUtf8().c_str(), &st) == 0;
    }
    CString saved;
    std::string folder;
    // This is the MAC address that the test below gives its device, without colons and in
    // capitals.
    CString file = u"Presets_0011223344AB.prs";
};

TEST_F(GuiDispatchPresets, SaveRenameApplyDeleteThroughThePresetsKeys)
{
    DispatchFixture f(2, 4, 2);
    f.device.MainMAC = u"00:11:22:33:44:ab";
    GuiFields fields(f.device);
    // Routes unlike each other and unlike the later value 1, so the applied preset can be
    // recognised by its commands.
    fields.Out_Input[0] = 3;
    fields.Out_Input[1] = 4;
    f.Press(u"Presets_Button");
    EXPECT_EQ(f.Writes({"Switcher_Button", "Presets_Button"}),
              (Lines{"|Switcher_Button|value|up", "|Presets_Button|value|down"}));
    // A single name is scripted: the new-name key asks for it and the save key stores the preset
    // without asking again.
    f.frame.presetNames = {u"Lecture"};
    f.Press(u"NewNamePreset_Button");
    f.Press(u"SavePreset_Button");
    ASSERT_EQ(f.device.Presets.size(), 1u);
    EXPECT_EQ(f.device.Presets[0]->Name, CString(u"Lecture"));
    // The path field holds the bare file name; the folder is joined to it when the file is looked
    // up.
    EXPECT_EQ(f.device.SwitcherPresets().PresetsFilePath, file);
    EXPECT_TRUE(FileExists());

    f.frame.presetNames = {u"Seminar"};
    f.Press(u"Button_SelectPreset1");
    f.Press(u"RenamePreset_Button");
    EXPECT_EQ(f.device.Presets[0]->Name, CString(u"Seminar"));

    // Read again from the file; apply sends output by output.
    f.device.Presets.clear();
    f.Press(u"Presets_Button");
    ASSERT_EQ(f.device.Presets.size(), 1u);
    EXPECT_EQ(f.device.Presets[0]->Name, CString(u"Seminar"));
    // The current routing is overwritten, so the 3 and 4 sent below must come from the preset that
    // was read back.
    fields.Out_Input[0] = fields.Out_Input[1] = 1;
    // Called to empty the log of earlier repaints and sends.
    f.Sends();
    f.Press(u"Button_SelectPreset1");
    f.Press(u"ApplyPreset_Button");
    EXPECT_EQ(f.Sends(), (Lines{"send SPO01SI03\r\n", "send SPO02SI04\r\n"}));

    // The preset picked before the apply is still the picked one, so no second select key is
    // needed.
    f.Press(u"DeletePreset_Button");
    EXPECT_TRUE(f.device.Presets.empty());
}

TEST(GuiDispatch, AppliedPresetSendsOnlyInputsTheModelHas)
{
    DispatchFixture f(2, 4, 3);
    GuiFields fields(f.device);
    // With four inputs, 2 can be sent, 9 is too high and 0 means no input, so output 1 is the one
    // that gets a command.
    fields.Out_Input[0] = 2;
    fields.Out_Input[1] = 9;
    fields.Out_Input[2] = 0;
    fields.SelectedOutput = 1;
    f.Press(u"ApplyPreset_Button");  // no preset picked: the stored routing goes
    EXPECT_EQ(f.Sends(), (Lines{"send SPO01SI02\r\n", "repaint"}));
}

// ---- audio/video matrix switchers ----

TEST(GuiDispatch, AvMatrixTable)
{
    struct Case {
        // Mode 1 switches video with SB and mode 2 audio with SA; modes 0 and 3 switch both layers
        // with SI. The type 12 shift row moves all four outputs although output 1 is picked.
        int type, mode, selected;
        const char16_t* name;
        Lines sends;
        // Routes per layer after the press. Each output starts at input 1 in both layers, so a 1
        // in the untouched layer shows that it was left alone.
        std::vector<int> video, audio;
        int refreshes;
    } cases[] = {
        {13, 1, 3, u"ButtonInput_2", {"send SPO03SB02\r\n"}, {1, 1, 2, 1}, {1, 1, 1, 1}, 0},
        {13, 2, 3, u"ButtonInput_2", {"send SPO03SA02\r\n"}, {1, 1, 1, 1}, {1, 1, 2, 1}, 0},
        {13, 3, 0, u"ButtonInput_2", {"send SPOASI02\r\n"}, {2, 2, 2, 2}, {2, 2, 2, 2}, 0},
        {12, 0, 0, u"PassThru_Button",
         {"send SPO01SI01\r\n", "send SPO02SI02\r\n", "send SPO03SI03\r\n", "send SPO04SI04\r\n"},
         {1, 2, 3, 4}, {1, 2, 3, 4}, 1},
        {12, 2, 1, u"LShift_Button",
         {"send SPO01SA02\r\n", "send SPO02SA02\r\n", "send SPO03SA02\r\n", "send SPO04SA02\r\n"},
         {1, 1, 1, 1}, {2, 2, 2, 2}, 1},
        {12, 0, 1, u"VideoSwitcher_Button", {}, {1, 1, 1, 1}, {1, 1, 1, 1}, 1},
        {12, 0, -1, u"VideoSwitcher_Button", {}, {1, 1, 1, 1}, {1, 1, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        DispatchFixture f(c.type, 4, 4);
        GuiFields fields(f.device);
        fields.SwitchMode = c.mode;
        fields.SelectedOutput = c.selected;
        f.Press(c.name);
        EXPECT_EQ(f.Sends(), c.sends) << CString(c.name).ToUtf8();
        EXPECT_EQ(std::vector<int>(fields.Out_Input, fields.Out_Input + 4), c.video) << CString(c.name).ToUtf8();
        EXPECT_EQ(std::vector<int>(fields.Out_A_Input, fields.Out_A_Input + 4), c.audio) << CString(c.name).ToUtf8();
        EXPECT_EQ(f.device.GuiPressRefreshes, c.refreshes) << CString(c.name).ToUtf8();
    }
}

TEST(GuiDispatch, AvMatrixMuteKeys)
{
    {
        DispatchFixture f(12, 4, 4);  // a 4x4 model: all eight entries still change
        GuiFields fields(f.device);
        fields.SwitchMode = 2;
        fields.SelectedOutput = 0;
        f.Press(u"AudioMuteOn_Button");
        // The commands for one key travel as a single send with several lines. Type 12 gets two
        // lines here, while type 13 below gets three, with HA as the extra one.
        EXPECT_EQ(f.Sends(), (Lines{"send SPO A AA D\r\nSPO A DA D\r\n"}));
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(fields.In_Balanced[k], 0);
            // Get counts outputs from 1 while In_Balanced is indexed from 0, hence k + 1.
            EXPECT_EQ(fields.Out_PCM.Get(k + 1), 0);
        }
    }
    {
        DispatchFixture f(13, 8, 8);
        GuiFields fields(f.device);
        fields.SelectedOutput = 3;
        f.Press(u"AudioMuteOff_Button");
        // A single output is written with two digits where all outputs are written as A. The
        // closing E belongs to mute off and D to mute on.
        EXPECT_EQ(f.Sends(), (Lines{"send SPO 03 HA E\r\nSPO 03 AA E\r\nSPO 03 DA E\r\n"}));
        EXPECT_EQ(fields.Out_Enable.Get(3), 1);
    }
    {
        DispatchFixture f(13, 8, 8);
        GuiFields fields(f.device);
        // The two keys treat a missing pick differently: mute off does nothing, while mute on
        // moves the pick from -1 to 0 and sends for all outputs.
        f.Press(u"AudioMuteOff_Button");  // nothing picked yet: nothing sent
        EXPECT_EQ(f.Sends(), Lines{});
        f.Press(u"AudioMuteOn_Button");  // takes all outputs
        EXPECT_EQ(fields.SelectedOutput, 0);
        EXPECT_EQ(f.Sends(), (Lines{"send SPO A HA D\r\nSPO A AA D\r\nSPO A DA D\r\n"}));
    }
}

TEST(GuiDispatch, AvMatrixAppliedPresetSendsEachLayerInRange)
{
    DispatchFixture f(13, 4, 2);
    GuiFields fields(f.device);
    // Each layer is checked by itself against the four inputs. Output 1 has video 2 and audio 0,
    // so just SB goes out; output 2 has video 5 and audio 3, so just SA does.
    fields.Out_Input[0] = 2;
    fields.Out_A_Input[0] = 0;
    fields.Out_Input[1] = 5;
    fields.Out_A_Input[1] = 3;
    f.Press(u"ApplyPreset_Button");
    EXPECT_EQ(f.Sends(), (Lines{"send SPO01SB02\r\n", "send SPO02SA03\r\n"}));
    f.Press(u"Presets_Button");
    // Opening the presets sets the mode to 3, and cancelling takes it back to 0.
    EXPECT_EQ(fields.SwitchMode, 3);
    f.Press(u"CancelPreset_Button");
    EXPECT_EQ(fields.SwitchMode, 0);
}

TEST(GuiDispatch, UnsentCommandKeepsTheFieldAndIsLogged)
{
    DispatchFixture f(13, 4, 4);
    // Both settings are needed: the link is down, and the attempt to connect fails as well, so the
    // command cannot go out.
    f.frame.tcpConnected = false;
    f.frame.connectResult = false;
    GuiFields fields(f.device);
    fields.SelectedOutput = 2;
    f.Press(u"ButtonInput_3");
    // The route is stored even though the command was lost, so the field shows what was asked for
    // and not what the device confirmed. Output 2 is at index 1.
    EXPECT_EQ(fields.Out_Input[1], 3);
    bool logged = false;
    // Searches the raw events because Sends() keeps just the sends, waits and repaints and would
    // drop this log line.
    for (const std::string& e : f.frame.events)
        logged = logged || e.find("GUI command not sent: SPO02SI03\r\n") != std::string::npos;
    EXPECT_TRUE(logged);
}
