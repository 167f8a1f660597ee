// The configuration tool's .asc file: a saved plan read back, the files it
// refuses (the plan stays as it was), import and save through the file
// dialogs, and names that must not leave the switchers folder.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "common/filenames.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/deviceconfigfile.h"
#include "device/switcherrecords.h"
#include "device/switchertables.h"
#include "dialogs/dialogconfigwizard.h"
#include "platform/files.h"
#include "platform/qt/cfiledialog.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"

namespace {

// Plans are built on the dialog object through its unit counts, written as .asc files, read back
// and compared with what was planned. Tool() makes the plans, while Unit() and WriteFile() make
// device files of any content, so a read can be tested apart from the tool's own save. File
// dialogs and message boxes are answered by a ScriptedPrompts object whose answers are queued
// before the call that opens them. The program folders point into a temporary folder, so a path
// under Switchers() or directly under dir tells where a save landed.
struct ConfigWizardFile : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    // The folders are redirected before the main frame is created, so whatever the frame looks up
    // already lies in the temporary folder. The switchers folder is made here because the tests
    // save into it.
    void SetUp() override
    {
        folders.emplace(dir.Path());
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        ASSERT_TRUE(platform::CreateFolders(ProgramFolders().SwitchersFolder));
    }
    // The frame goes first, while the redirected folders are still in force; the other way round
    // its shutdown would run against the real ones.
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    // The tests append file names to this path directly, so they count on it ending with a
    // separator.
    CString Switchers() const { return ProgramFolders().SwitchersFolder; }
    // A tool with `inputs` and `outputs` planned from the default starts.
    std::unique_ptr<CDialogConfigWizard> Tool(int inputs = 2, int outputs = 2)
    {
        auto t = std::make_unique<CDialogConfigWizard>();
        t->m_roles = frame->ConfigTool().WizardRoles();
        // With both counts at zero the calls below are growths from nothing, so the rows get fresh
        // names, IDs and addresses whatever counts the dialog was constructed with.
        t->m_nInputs = t->m_nOutputs = 0;
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(t->ApplyUnitCount(WIZARD_OUTPUTS, outputs));
        EXPECT_TRUE(t->ApplyUnitCount(WIZARD_INPUTS, inputs));
        return t;
    }
    // A unit of a file: type, name, ID and both addresses.
    static std::unique_ptr<CSDevice> Unit(int type, int id, const CString& main, const CString& video)
    {
        // Current and new values are set alike, so a test's outcome does not depend on which of
        // the two the writer or the reader takes.
        auto d = std::make_unique<CSDevice>();
        d->DeviceType = type;
        d->SystemID = d->NewSystemID = id;
        d->MainIPAddress = d->NewMainIPAddress = main;
        d->VideoIPAddress = d->NewVideoIPAddress = video;
        d->DeviceName = d->NewDeviceName = CString::Formatted(u"Unit %d", id);
        return d;
    }
    void WriteFile(const CString& path, const std::vector<std::unique_ptr<CSDevice>>& devices)
    {
        // The writer gets plain pointers and the caller's vector keeps ownership; they need to
        // live no longer than the write call.
        std::vector<const CSDevice*> list;
        for (const auto& d : devices)
            list.push_back(d.get());
        ASSERT_TRUE(WriteDeviceConfigFile(path, list, true));
    }
    // Picks `path` in the next file dialog.
    static void Pick(zvtest::ScriptedPrompts& prompts, const CString& path)
    {
        // This only queues the steps, so it must come before the call that opens the dialog. The
        // path is captured by value because the lambda runs after Pick has returned.
        prompts.DriveDialog(IDD_FILEDIALOG, [path](platform::ModalDialog& d) {
            EXPECT_TRUE(d.TypeItemText(IDC_FILEDIALOG_NAME, path));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
    }
};

// Values that differ from the defaults are planned, so a field lost in the file shows up as a
// default after the read.
TEST_F(ConfigWizardFile, ASavedPlanReadsBackAsItWasPlanned)
{
    auto t = Tool(3, 2);
    // The family decides the device types: with 2 the switcher is written as type 44, and the rows
    // come back as encoder 39 and decoder 40.
    t->m_nFamily = 2;
    t->m_strSwitchName = u"Lobby";
    t->m_arrInputs[1]->DeviceName = t->m_arrInputs[1]->NewDeviceName = u"Camera";
    t->m_arrOutputs[1]->SwitchMAC = u"3a:c4:17:01:02:03";
    ASSERT_TRUE(t->ApplyVideoWallCount(1));
    t->m_arrVideoWalls[0]->Name = u"Front";
    t->m_arrInputs[2].reset();  // a row without a record leaves no gap
    // Saving also builds the switcher record in m_pSwitcher, which the next checks look into:
    // output 2 carries its row's MAC and shows input 2.
    ASSERT_TRUE(t->WriteConfigFile(u"lobby.asc"));
    ASSERT_NE(t->m_pSwitcher, nullptr);
    EXPECT_EQ(t->m_pSwitcher->DeviceType, 44);
    EXPECT_EQ(t->m_pSwitcher->Outputs.at(1)->MAC, u"3a:c4:17:01:02:03");
    EXPECT_EQ(t->m_pSwitcher->Outputs.at(1)->Input, 2);

    // A second tool reads the file, so nothing left over from the first one can satisfy the
    // checks.
    auto back = std::make_unique<CDialogConfigWizard>();
    back->m_roles = frame->ConfigTool().WizardRoles();
    ASSERT_TRUE(back->ReadConfigFile(Switchers() + u"lobby.asc", u"lobby.asc"));
    EXPECT_EQ(back->m_nFamily, 2);
    EXPECT_EQ(back->m_strSwitchName, u"Lobby");
    ASSERT_NE(back->m_pSwitcher, nullptr);
    // Three inputs were planned and the third row was emptied, so two come back.
    EXPECT_EQ(back->m_nInputs, 2);
    EXPECT_EQ(back->m_nOutputs, 2);
    EXPECT_EQ(back->m_nVideoWalls, 1);
    EXPECT_EQ(back->m_arrVideoWalls[0]->Name, u"Front");
    EXPECT_EQ(back->m_arrVideoWalls[0]->MainHor, 2);
    EXPECT_EQ(back->m_arrInputs[1]->DeviceName, u"Camera");
    EXPECT_EQ(back->m_arrInputs[1]->NewDeviceName, u"Camera");
    EXPECT_EQ(back->m_arrInputs[0]->DeviceType, 39);  // the family's encoder
    EXPECT_EQ(back->m_arrOutputs[1]->DeviceType, 40);
    EXPECT_TRUE(IsSameMac(back->m_arrOutputs[1]->SwitchMAC, u"3a:c4:17:01:02:03"));
    // Two addresses a row from .151 on: output 1 has .151 and .152, output 2 has .153 and .154, in
    // the three-digit form.
    EXPECT_EQ(back->m_arrOutputs[1]->MainIPAddress, u"192.168.001.153");
    EXPECT_EQ(back->m_arrOutputs[1]->NewVideoIPAddress, u"192.168.001.154");
    EXPECT_EQ(back->m_arrOutputs[1]->SystemID, 2);
    EXPECT_EQ(back->m_nChecked[WIZARD_INPUTS][1], 1);
    // The starting values come back equal to the first row's ID and main address. They are
    // compared by value, since the text may be in short or three-digit form.
    EXPECT_EQ(back->m_nStartOutputId, 1);
    EXPECT_TRUE(IsSameIp(back->m_strStartOutputIp, u"192.168.1.151"));
    EXPECT_TRUE(IsSameIp(back->m_strStartInputIp, u"192.168.1.51"));
}

// The inputs stand in the file with IDs 5, 9 and 2. The first one is kept and the others count on
// from it, giving 5, 6 and 7, while the single output keeps its 4.
TEST_F(ConfigWizardFile, UnitsAreNumberedOnFromTheFirstAndAFileWithoutSwitcherIsTaken)
{
    std::vector<std::unique_ptr<CSDevice>> devices;
    devices.push_back(Unit(37, 5, u"192.168.1.21", u"192.168.1.22"));
    devices.push_back(Unit(38, 4, u"192.168.1.31", u"192.168.1.32"));
    // Type 41 is taken as an input beside type 37, so the units of one table need not share a
    // type.
    devices.push_back(Unit(41, 9, u"192.168.1.23", u"192.168.1.24"));
    // It repeats both addresses of the unit before it and the read still succeeds: a skipped unit
    // takes no part in the duplicate check.
    devices.push_back(Unit(31, 1, u"192.168.1.23", u"192.168.1.24"));  // another kind: skipped
    devices.push_back(Unit(37, 2, u"192.168.1.25", u"192.168.1.26"));
    WriteFile(dir.File(u"units.asc"), devices);
    auto t = Tool();
    ASSERT_TRUE(t->ReadConfigFile(dir.File(u"units.asc"), u"units.asc"));
    // The absence of a switcher record is no reason to refuse the file; the pointer just stays
    // null, and code that uses it must allow for that.
    EXPECT_EQ(t->m_pSwitcher, nullptr);
    ASSERT_EQ(t->m_nInputs, 3);
    EXPECT_EQ(t->m_nOutputs, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t->m_arrInputs[static_cast<size_t>(i)]->SystemID, 5 + i);
        EXPECT_EQ(t->m_arrInputs[static_cast<size_t>(i)]->NewSystemID, 5 + i);
    }
    EXPECT_EQ(t->m_nStartInputId, 5);
    EXPECT_EQ(t->m_nStartOutputId, 4);
    EXPECT_EQ(t->m_arrInputs[3], nullptr);  // the old plan's rows are gone
    EXPECT_EQ(t->m_nFamily, 1);
}

// A refusal must be all or nothing: the checks compare the objects' identity as well as their
// values, so rebuilding an equal plan would fail too.
TEST_F(ConfigWizardFile, ARefusedFileLeavesThePlanAsItWas)
{
    const CString name = u"bad.asc";
    // The list is taken by value, so the units stay alive until the document text is complete and
    // are freed on return.
    const auto units = [](std::vector<std::unique_ptr<CSDevice>> list) {
        std::vector<const CSDevice*> raw;
        for (const auto& d : list)
            raw.push_back(d.get());
        return WriteDeviceConfigDocument(raw, true);
    };
    // Unit 1's video address and unit 2's main address are both .51, one in short and one in
    // three-digit form. The clash is found only if addresses are compared by value and not as
    // text.
    std::vector<std::unique_ptr<CSDevice>> duplicate;
    duplicate.push_back(Unit(37, 1, u"192.168.1.21", u"192.168.1.51"));
    duplicate.push_back(Unit(37, 2, u"192.168.001.051", u"192.168.1.52"));
    std::vector<std::unique_ptr<CSDevice>> prohibited;
    prohibited.push_back(Unit(38, 1, u"192.168.1.31", u"192.168.001.150"));
    std::vector<std::unique_ptr<CSDevice>> outOfRange;
    outOfRange.push_back(Unit(40, 1, u"192.168.1.256", u"192.168.1.32"));
    std::vector<std::unique_ptr<CSDevice>> tooMany;
    for (int i = 0; i < 257; ++i)
        tooMany.push_back(Unit(37, 1, CString::Formatted(u"10.0.%d.%d", i / 100, 2 * (i % 100)),
                               CString::Formatted(u"10.0.%d.%d", i / 100, 2 * (i % 100) + 1)));
    std::vector<std::unique_ptr<CSDevice>> manyWalls;
    // This file holds a switcher alone, with no inputs and no outputs, so the limit is reached by
    // its walls.
    manyWalls.push_back(Unit(43, 1, u"0.0.0.0", u"0.0.0.0"));
    CSwitcherTables(*manyWalls[0]).InitSwitcher(u"S", 0, 0, 1);
    for (int w = 0; w < 257; ++w)
        manyWalls[0]->VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    // The expected log text is logLine, or message where logLine is empty. With logged false that
    // text must be absent from the log, so a box that also writes to the log fails the case.
    const struct {
        const char* fault;
        std::optional<std::string> text;  // none: no file at all
        CString message;                  // empty: no message box
        bool logged;
        CString logLine;
    } cases[] = {
        {"missing file", std::nullopt, u"Can not Open Configuration File \"bad.asc\".", true, {}},
        {"not JSON", std::string("{\"Devices\": [ {"), CString(), true,
         u"Unknown format of Configuration file \"bad.asc\"."},
        {"no Devices", std::string("{\"Units\": []}"), u"Configuration file \"bad.asc\" does not have Devices.", true,
         {}},
        {"duplicate address", units(std::move(duplicate)),
         u"IP Address 192.168.001.051 Duplication. It used by Input 1. Configuration file \"bad.asc\" can't be used.",
         false, {}},
        {"prohibited address", units(std::move(prohibited)),
         u"IP Addresses 192.168.1.50, 192.168.1.100, 192.168.1.150, 192.168.1.200 are prohibited. Please Enter other "
         u"IP Address.",
         false, {}},
        {"address above 255", units(std::move(outOfRange)),
         u"IP Address 192.168.001.256 is not a valid IP Address. Configuration file \"bad.asc\" can't be used.", false,
         {}},
        {"257 inputs", units(std::move(tooMany)),
         u"Configuration file \"bad.asc\" holds more than 256 Inputs, Outputs or Video Walls.", false, {}},
        {"257 walls", units(std::move(manyWalls)),
         u"Configuration file \"bad.asc\" holds more than 256 Inputs, Outputs or Video Walls.", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const CString path = dir.File(name);
        // The cases share one file name, so the file of the case before is removed; a case without
        // text then really finds none.
        platform::DeleteFile(path);
        if (c.text) {
            ASSERT_TRUE(platform::WriteWholeFile(path, *c.text));
        }
        auto t = Tool(2, 2);
        t->m_strSwitchName = u"Kept";
        // The save gives the tool a switcher record, so there is one that a refused read could
        // wrongly replace.
        ASSERT_TRUE(t->WriteConfigFile(u"kept.asc"));
        const CSDevice* switcher = t->m_pSwitcher.get();
        const CSDevice* firstInput = t->m_arrInputs[0].get();
        // The frame is shared by the cases, so its log is emptied to keep an earlier case's line
        // from being found.
        frame->Session().m_log.m_strLog.Empty();
        {
            zvtest::ScriptedPrompts prompts;
            // An answer is queued only where a box is expected; the count below then proves that
            // the other case stays silent.
            if (!c.message.IsEmpty())
                prompts.Answer(IDOK);
            EXPECT_FALSE(t->ReadConfigFile(path, name));
            ASSERT_EQ(prompts.Prompts().size(), c.message.IsEmpty() ? 0u : 1u);
            if (!c.message.IsEmpty()) {
                EXPECT_EQ(prompts.Prompts()[0].text, c.message);
            }
        }
        const CString logged = c.logLine.IsEmpty() ? c.message : c.logLine;
        EXPECT_EQ(frame->Session().m_log.m_strLog.Find(logged) != -1, c.logged);
        EXPECT_EQ(t->m_pSwitcher.get(), switcher);
        EXPECT_EQ(t->m_arrInputs[0].get(), firstInput);
        EXPECT_EQ(t->m_nInputs, 2);
        EXPECT_EQ(t->m_nOutputs, 2);
        EXPECT_EQ(t->m_strSwitchName, u"Kept");
        EXPECT_EQ(firstInput->MainIPAddress, u"192.168.001.051");
    }
}

// The three imports run on one tool in turn: a wrong extension, a broken file and a good one. The
// plan and the file name may change only with the last.
TEST_F(ConfigWizardFile, ImportTakesOnlyAnAscFileAndNamesItOnceTaken)
{
    std::vector<std::unique_ptr<CSDevice>> devices;
    devices.push_back(Unit(37, 4, u"192.168.1.21", u"192.168.1.22"));
    // Both files hold the same valid content, so "plan.Asc" is refused for its extension alone,
    // which is matched with regard to case.
    for (const char16_t* file : {u"plan.Asc", u"plan.asc"})
        WriteFile(dir.File(file), devices);
    ASSERT_TRUE(platform::WriteWholeFile(dir.File(u"broken.asc"), "{"));
    auto t = Tool(3, 2);
    t->m_strExistingFile = u"old.asc";
    {
        zvtest::ScriptedPrompts prompts;
        Pick(prompts, dir.File(u"plan.Asc"));
        // Answers are used in the order they were queued: first the file dialog, then the box
        // about the wrong file. Both count as prompts, so the box is at index 1.
        prompts.Answer(IDOK);
        t->OnImportSystem();
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_EQ(prompts.Prompts()[1].text,
                  u"Wrong file selected! Please select Advanced Switcher Configuration file.");
    }
    {
        // No box answer is queued here, because a file that is not JSON is reported in the log and
        // not in a box.
        zvtest::ScriptedPrompts prompts;
        Pick(prompts, dir.File(u"broken.asc"));
        t->OnImportSystem();
    }
    EXPECT_EQ(t->m_strExistingFile, u"old.asc");  // the refused file is not named
    EXPECT_EQ(t->m_nInputs, 3);
    {
        zvtest::ScriptedPrompts prompts;
        Pick(prompts, dir.File(u"plan.asc"));
        t->OnImportSystem();
    }
    EXPECT_EQ(t->m_strExistingFile, u"plan.asc");
    EXPECT_EQ(t->m_nInputs, 1);
    EXPECT_EQ(t->m_nStartInputId, 4);
    // Saved under the same name it lands in the switchers folder; the import stays.
    const std::string imported = [&] {
        // The imported file's bytes are kept before the save, for the comparison at the end of the
        // test.
        std::string text;
        EXPECT_TRUE(platform::ReadWholeFile(dir.File(u"plan.asc"), text));
        return text;
    }();
    // The plan now differs from the imported file, so a save that wrote back to the import's
    // folder would show in the comparison.
    t->m_arrInputs[0]->DeviceName = u"Changed";
    {
        zvtest::ScriptedPrompts prompts;
        // No file of that name is in the switchers folder yet, so no question about replacing it
        // has to be answered.
        Pick(prompts, Switchers() + u"plan.asc");
        t->OnSaveChanges();
    }
    EXPECT_TRUE(platform::FileExists(Switchers() + u"plan.asc"));
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(dir.File(u"plan.asc"), text));
    EXPECT_EQ(text, imported);
}

// The order inside the save matters: the file must get the real MACs before the rows in memory are
// given placeholders. Swapped, the real ones would be lost from both.
TEST_F(ConfigWizardFile, SaveUnderANewNameWritesTheMacsThenGivesPlaceholders)
{
    auto t = Tool(2, 1);
    t->m_arrInputs[0]->SwitchMAC = u"00:11:22:33:44:55";
    {
        zvtest::ScriptedPrompts prompts;
        Pick(prompts, Switchers() + u"copy.asc");
        t->OnSaveChanges();
    }
    EXPECT_EQ(t->m_strExistingFile, u"copy.asc");
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(Switchers() + u"copy.asc", text));
    EXPECT_NE(text.find("00:11:22:33:44:55"), std::string::npos);
    // The name is new to the tool, so input 1 falls back to its placeholder, which ends in its row
    // number 01.
    EXPECT_EQ(t->m_arrInputs[0]->SwitchMAC, u"3a:c4:17:FF:FF:01");

    // The same name again: the MACs stay and the file holds them.
    t->m_arrInputs[0]->SwitchMAC = u"00:11:22:33:44:66";
    {
        zvtest::ScriptedPrompts prompts;
        Pick(prompts, Switchers() + u"copy.asc");
        prompts.Answer(IDYES);  // replace the file
        t->OnSaveChanges();
    }
    // The name equals the tool's existing file, so this save leaves the MACs in memory as they
    // are.
    EXPECT_EQ(t->m_arrInputs[0]->SwitchMAC, u"00:11:22:33:44:66");
    ASSERT_TRUE(platform::ReadWholeFile(Switchers() + u"copy.asc", text));
    EXPECT_NE(text.find("00:11:22:33:44:66"), std::string::npos);

    // Chosen in another folder, the save would replace the switchers folder's
    // file of that name: it asks first, and No keeps the file.
    t->m_arrInputs[0]->SwitchMAC = u"00:11:22:33:44:77";
    {
        zvtest::ScriptedPrompts prompts;
        // Only the name of the chosen path counts, not its folder, so the question is about the
        // copy in the switchers folder.
        Pick(prompts, dir.File(u"copy.asc"));
        prompts.Answer(IDNO);
        t->OnSaveChanges();
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_EQ(prompts.Prompts()[1].text, u"copy.asc already exists.\nDo you want to replace it?");
    }
    ASSERT_TRUE(platform::ReadWholeFile(Switchers() + u"copy.asc", text));
    EXPECT_EQ(text.find("00:11:22:33:44:77"), std::string::npos);
    // Nothing may appear in the chosen folder either.
    EXPECT_FALSE(platform::FileExists(dir.File(u"copy.asc")));
}

// The switcher's name is free text and may hold separators; what keeps a save inside the folder is
// the handling of the file name.
TEST_F(ConfigWizardFile, ASwitcherNameWithPathCharactersStaysInTheSwitchersFolder)
{
    auto source = Tool(1, 1);
    source->m_strSwitchName = u"../../escape";
    ASSERT_TRUE(source->WriteConfigFile(u"named.asc"));
    auto t = std::make_unique<CDialogConfigWizard>();
    t->m_roles = frame->ConfigTool().WizardRoles();
    ASSERT_TRUE(t->ReadConfigFile(Switchers() + u"named.asc", u"named.asc"));
    // The name itself goes through the file unchanged; only the file name made for the plan is
    // adapted.
    EXPECT_EQ(t->m_strSwitchName, u"../../escape");
    const CString file = t->PlanFileName();
    EXPECT_TRUE(IsSafeFileName(file)) << file.ToUtf8();
    EXPECT_EQ(file.Right(4), u".asc");
    ASSERT_TRUE(t->WriteConfigFile(file));
    EXPECT_TRUE(platform::FileExists(Switchers() + file));
    // WriteConfigFile adapts the name it is given as well, so a caller that passes a path still
    // gets a file in the switchers folder, under the adapted name, and the save counts as
    // successful.
    ASSERT_TRUE(t->WriteConfigFile(u"../outside.asc"));
    EXPECT_FALSE(platform::FileExists(dir.Path() + u"outside.asc"));
    EXPECT_TRUE(platform::FileExists(Switchers() + SanitizeFileName(u"../outside.asc")));
    // A plan that already has a file keeps that name, whatever the switcher is called.
    t->m_strExistingFile = u"kept.asc";
    EXPECT_EQ(t->PlanFileName(), u"kept.asc");
}

}  // namespace
