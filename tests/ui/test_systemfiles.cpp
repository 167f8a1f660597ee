// The frame's system files: the list of systems in the switchers folder,
// opening a listed one (and nothing else) as the current system, the open
// command, and saving.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "device/deviceconfigfile.h"
#include "device/switchertables.h"
#include "device/switchfile.h"
#include "dialogs/dialogshowerrors.h"
#include "dialogs/newsystemdialogs.h"
#include "platform/files.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedprompts.h"

namespace {

// A switcher of `type` with free entries (which clash with each other) or,
// with `distinct`, entries of their own addresses.
std::unique_ptr<CSDevice> MakeSystem(int type, const CString& name, int inputs, int outputs, bool distinct)
{
    auto s = std::make_unique<CSDevice>();
    s->DeviceType = type;
    s->NewDeviceName = name;
    s->NumInputs = inputs;
    s->NumOutputs = outputs;
    for (int i = 0; i < inputs + outputs; ++i) {
        auto row = std::make_unique<IODeviceInfo>();
        const bool input = i < inputs;
        row->Name.Format(input ? u"Input %d" : u"Output %d", input ? i + 1 : i - inputs + 1);
        row->IP = distinct ? CString::Formatted(u"10.0.0.%d", i + 1) : CString(u"0.0.0.0");
        row->MAC = distinct ? CString::Formatted(u"00:00:00:00:00:%02X", i + 1) : CString(u"00:00:00:00:00:00");
        row->Input = row->SysID = distinct ? i + 1 : 1;
        (input ? s->Inputs : s->Outputs).push_back(std::move(row));
    }
    return s;
}

struct SystemFiles : ::testing::Test {
    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    CString Program() const { return CString::FromUtf8(dir.path().toStdString() + "/"); }
    CString Switchers() const { return Program() + u"Switchers/"; }
    std::string PathOf(const CString& name) const { return (Switchers() + name).ToUtf8(); }

    void SetUp() override
    {
        folders.emplace(Program());
        std::filesystem::create_directories((Switchers() + u"old").ToUtf8());
        Write(MakeSystem(43, u"Hall", 2, 1, false), Switchers(), u"Hall.zsw");
        Write(MakeSystem(45, u"Lobby", 2, 2, true), Switchers(), u"Lobby.swt");
        Write(MakeSystem(45, u"Test", 1, 1, true), Switchers(), u"Test.SWT");
        Write(MakeSystem(45, u"Other", 1, 1, true), Switchers(), u"Other.Swt");
        Write(MakeSystem(44, u"Wide", 1, 1, true), Switchers(), u"Wide.ZSW");
        std::ofstream(PathOf(u"notes.txt")) << "not a system";
        std::ofstream(PathOf(u"Broken.zsw")) << R"({"switcher": {"name": "Broken", "inputs": [)";
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    static void Write(std::unique_ptr<CSDevice> s, const CString& folder, const CString& name)
    {
        ASSERT_TRUE(WriteSwitchFileTo(*s, folder, name));
    }
    std::vector<CSDevice*>& Switchers_() const { return frame->Session().m_scan.m_arrSwitchers; }
    CSDevice* System() const { return frame->Session().m_scan.GetSwitcher(3); }
};

}  // namespace

TEST_F(SystemFiles, TheListFollowsTheSwitchersFolder)
{
    // Read when the frame starts: listed by file name, the extensions exactly
    // in lower or upper case.
    EXPECT_EQ(frame->SystemFiles().m_arrSystems,
              (std::vector<CString>{u"(4K) Broken", u"(4K) Hall", u"Lobby", u"Test", u"(4K) Wide"}));
    EXPECT_EQ(frame->SystemFiles().m_arrFolderFiles, std::vector<CString>{u"old"});
    EXPECT_EQ(frame->SystemFiles().m_arrSwitchFiles, (std::vector<CString>{u"Broken.zsw", u"Hall.zsw", u"Lobby.swt", u"notes.txt",
                                                             u"Other.Swt", u"Test.SWT", u"Wide.ZSW"}));

    std::filesystem::remove(PathOf(u"Lobby.swt"));
    EXPECT_TRUE(frame->SystemFiles().LoadSwitchFiles());
    EXPECT_EQ(frame->SystemFiles().m_arrSystems, (std::vector<CString>{u"(4K) Broken", u"(4K) Hall", u"Test", u"(4K) Wide"}));

    // A folder that is gone (or cannot be read) keeps the last list.
    std::filesystem::remove_all(Switchers().ToUtf8());
    EXPECT_FALSE(frame->SystemFiles().LoadSwitchFiles());
    EXPECT_EQ(frame->SystemFiles().m_arrSystems.size(), 4u);
    EXPECT_FALSE(frame->SystemFiles().ListFolderFiles(Switchers()));
    EXPECT_EQ(frame->SystemFiles().m_arrSwitchFiles.size(), 6u);
}

TEST_F(SystemFiles, AListedSystemBecomesTheCurrentOne)
{
    ASSERT_EQ(Switchers_().size(), 3u);
    ASSERT_TRUE(frame->SystemFiles().LoadSwitchFile(u"(4K) Hall"));
    ASSERT_EQ(Switchers_().size(), 4u);
    EXPECT_EQ(System()->DeviceType, 43);
    EXPECT_EQ(System()->NewDeviceName, CString(u"Hall"));
    EXPECT_EQ(System()->SwitchFilePath, CString(u"Hall.zsw"));
    EXPECT_EQ(System()->Owner, frame->DeviceOwner());

    // "type" 2 makes the 4K system an NX5700 one; a listed "Test.SWT" opens as
    // it is stored.
    ASSERT_TRUE(frame->SystemFiles().LoadSwitchFile(u"(4K) Wide"));
    EXPECT_EQ(System()->DeviceType, 44);
    ASSERT_TRUE(frame->SystemFiles().LoadSwitchFile(u"Test"));
    ASSERT_EQ(Switchers_().size(), 4u);
    EXPECT_EQ(System()->DeviceType, 45);
    EXPECT_EQ(System()->ModelName, CString(u"RU-Rivaduro"));
    EXPECT_EQ(System()->SwitchFilePath, CString(u"Test.SWT"));
    // Names match the listed files without regard to case, within the kind.
    ASSERT_TRUE(frame->SystemFiles().LoadSwitchFile(u"tEST"));
    EXPECT_EQ(System()->SwitchFilePath, CString(u"Test.SWT"));
    ASSERT_TRUE(frame->SystemFiles().LoadSwitchFile(u"(4K) wide"));
    EXPECT_EQ(System()->SwitchFilePath, CString(u"Wide.ZSW"));
    EXPECT_FALSE(frame->SystemFiles().LoadSwitchFile(u"wide"));  // no ".swt" of that name
    ASSERT_TRUE(frame->SystemFiles().LoadSwitchFile(u"Test"));

    // The prefix in other letter case is not a 4K system, and not listed:
    // nothing is opened and the current system stays.
    EXPECT_FALSE(frame->SystemFiles().LoadSwitchFile(u"(4k) Hall"));
    ASSERT_EQ(Switchers_().size(), 4u);
    EXPECT_EQ(System()->SwitchFilePath, CString(u"Test.SWT"));
    ASSERT_TRUE(frame->SystemFiles().LoadSwitchFile(u"Lobby"));
    EXPECT_FALSE(frame->SystemFiles().LoadSwitchFile(CString()));
    EXPECT_EQ(Switchers_().size(), 3u);
}

TEST_F(SystemFiles, OnlyListedPlainNamesInTheFolderAreOpened)
{
    // Good files where a name with ".." or "/" would lead.
    Write(MakeSystem(45, u"Evil", 1, 1, true), Program(), u"Evil.swt");
    Write(MakeSystem(45, u"Inner", 1, 1, true), Switchers() + u"old/", u"Inner.swt");
    // Names a damaged listing or a caller might hand over, in both lists.
    for (const char16_t* name : {u"../Evil", u"old/Inner", u"..", u"(4K) ../Hall"}) {
        frame->SystemFiles().m_arrSystems.push_back(name);
        CString file = CString(name) + u".swt";
        if (file.Left(5) == u"(4K) ")
            file = file.Mid(5, file.GetLength() - 9) + u".zsw";
        frame->SystemFiles().m_arrSwitchFiles.push_back(file);
    }
    for (const char16_t* name : {u"../Evil", u"old/Inner", u"..", u"(4K) ../Hall", u"Nowhere", u"Other", u"notes"}) {
        SCOPED_TRACE(CString(name).ToUtf8());
        ASSERT_TRUE(frame->SystemFiles().LoadSwitchFile(u"Lobby"));
        EXPECT_FALSE(frame->SystemFiles().LoadSwitchFile(name));
        ASSERT_EQ(Switchers_().size(), 4u);
        EXPECT_EQ(System()->NewDeviceName, CString(u"Lobby"));
    }
}

TEST_F(SystemFiles, AFileThatCannotBeReadLeavesTheCurrentSystem)
{
    ASSERT_TRUE(frame->SystemFiles().LoadSwitchFile(u"Lobby"));
    CSDevice* lobby = System();
    lobby->Inputs[0]->Name = u"edited";  // unsaved work of the user's
    lobby->Modified = 1;

    // Damaged: said so; a file gone since the listing: silent. Either way the
    // system in memory is the one it was, edits and all.
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    EXPECT_FALSE(frame->SystemFiles().LoadSwitchFile(u"(4K) Broken"));
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, CString(u"Unknown format of 'Broken.zsw'"));
    std::filesystem::remove(PathOf(u"Hall.zsw"));
    EXPECT_FALSE(frame->SystemFiles().LoadSwitchFile(u"(4K) Hall"));
    ASSERT_EQ(Switchers_().size(), 4u);
    EXPECT_EQ(System(), lobby);
    EXPECT_EQ(lobby->Inputs[0]->Name, CString(u"edited"));
    EXPECT_EQ(lobby->Modified, 1);

    // Through command 552: the pane keeps the name of the system still open,
    // and no duplicate check runs on it again.
    lobby->Modified = 0;  // no question about saving it first
    frame->IpSystemView().m_strSystemName = u"Lobby";
    frame->Session().m_netScan.SetDuplicateErrorText(u"kept");
    prompts.DriveDialog(IDD_OPEN_SWITCHER, [](platform::ModalDialog& d) {
        EXPECT_TRUE(d.ChooseItem(IDC_OPEN_SYSTEMS, 0));  // "(4K) Broken"
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    prompts.Answer(IDOK);
    EXPECT_EQ(frame->SystemCommands().OnOpenSystemFile(), CString());
    EXPECT_EQ(prompts.PendingAnswers(), 0u);
    EXPECT_EQ(System(), lobby);
    EXPECT_EQ(frame->IpSystemView().m_strSystemName, CString(u"Lobby"));
    EXPECT_EQ(frame->Session().m_netScan.GetDuplicateErrorText(), CString(u"kept"));

    // Through the IP System pane's list: the list goes back to the open system.
    CControllerView& pane = frame->IpSystemView();
    pane.FillCombo(&frame->SystemFiles().m_arrSystems, -1);
    pane.SelectComboText(u"(4K) Broken");
    prompts.Answer(IDOK);
    EXPECT_TRUE(pane.OnToolbarCommand(ID_IPS_SELECT_SYSTEM));
    EXPECT_EQ(prompts.PendingAnswers(), 0u);
    EXPECT_EQ(System(), lobby);
    EXPECT_EQ(pane.m_strSystemName, CString(u"Lobby"));
    int index = -1;
    EXPECT_EQ(pane.GetComboText(index), CString(u"Lobby"));

    // Only an empty name closes the user systems.
    EXPECT_FALSE(frame->SystemFiles().LoadSwitchFile(CString()));
    EXPECT_EQ(Switchers_().size(), 3u);
}

TEST_F(SystemFiles, OpenCommandAsksOpensAndReportsDuplicates)
{
    zvtest::ScriptedPrompts prompts;
    // Both kinds shown: "(4K) Broken", "(4K) Hall", "(4K) Wide", "Lobby", "Test".
    prompts.DriveDialog(IDD_OPEN_SWITCHER, [](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemCheck(IDC_OPEN_SHOW_4K), BST_CHECKED);
        EXPECT_EQ(d.GetItemCheck(IDC_OPEN_SHOW_OTHER), BST_CHECKED);
        EXPECT_TRUE(d.ChooseItem(IDC_OPEN_SYSTEMS, 1));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    // Hall's free entries clash.
    prompts.DriveDialog(IDD_SHOW_ERRORS, [&](platform::ModalDialog& d) {
        int count = 0;
        EXPECT_EQ(d.GetItemText(IDC_ERRORS_TEXT), CSwitcherTables(*System()).CheckIoDuplicates(count));
        EXPECT_GT(count, 0);
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    ASSERT_TRUE(frame->OnCmdMsg(ID_OPEN_SYSTEM_FILE));
    EXPECT_EQ(prompts.PendingAnswers(), 0u);
    EXPECT_EQ(frame->IpSystemView().m_strSystemName, CString(u"(4K) Hall"));
    ASSERT_NE(System(), nullptr);
    EXPECT_EQ(System()->NewDeviceName, CString(u"Hall"));
    EXPECT_EQ(frame->Session().m_scan.m_pSelectedController, System());
    EXPECT_TRUE(frame->Session().m_netScan.GetDuplicateErrorText().Left(3) == u"1. ");

    // Only the other kind shown, and a system without clashes: no error list,
    // and the report is emptied. The filter is kept for the next time.
    prompts.DriveDialog(IDD_OPEN_SWITCHER, [](platform::ModalDialog& d) {
        EXPECT_TRUE(d.ClickItem(IDC_OPEN_SHOW_4K));
        EXPECT_TRUE(d.ChooseItem(IDC_OPEN_SYSTEMS, 0));  // "Lobby"
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(frame->SystemCommands().OnOpenSystemFile(), CString());
    EXPECT_EQ(System()->NewDeviceName, CString(u"Lobby"));
    EXPECT_TRUE(frame->Session().m_netScan.GetDuplicateErrorText().IsEmpty());
    EXPECT_EQ(frame->SystemCommands().m_nSysFileKind, 2);

    prompts.DriveDialog(IDD_OPEN_SWITCHER, [](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemCheck(IDC_OPEN_SHOW_4K), BST_UNCHECKED);
        EXPECT_TRUE(d.ClickItem(IDCANCEL));
    });
    EXPECT_EQ(frame->SystemCommands().OnOpenSystemFile(), CString());
    EXPECT_EQ(System()->NewDeviceName, CString(u"Lobby"));  // Cancel changes nothing
    EXPECT_EQ(frame->IpSystemView().m_strSystemName, CString(u"Lobby"));
}

TEST_F(SystemFiles, SavingWritesTheSwitchFileAndTheAdvancedFile)
{
    EXPECT_FALSE(frame->SystemFiles().SaveSystemAsc(CString()));  // no current system
    frame->UpdateAllCommandUI();
    EXPECT_FALSE(frame->FindAction(ID_SAVE_SYSTEM)->isEnabled());
    ASSERT_TRUE(frame->SystemFiles().LoadSwitchFile(u"(4K) Hall"));
    frame->UpdateAllCommandUI();
    EXPECT_TRUE(frame->FindAction(ID_SAVE_SYSTEM)->isEnabled());
    std::filesystem::remove(PathOf(u"Hall.zsw"));

    // Unlinked entries: the switch file is written, the advanced file refused.
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    EXPECT_TRUE(frame->SystemFiles().SaveSystemAsc(CString()));
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text,
              CString(u"Advanced Switcher Configurations file can't be created. Output 1 not found or not linked."));
    EXPECT_TRUE(std::filesystem::exists(PathOf(u"Hall.zsw")));
    EXPECT_FALSE(std::filesystem::exists(PathOf(u"Hall.asc")));

    // Linked to found units: both files, the units after the switcher.
    CScanContext& scan = frame->Session().m_scan;
    for (int i = 0; i < 3; ++i) {
        auto* unit = new CSDevice();
        unit->DeviceType = i < 2 ? 37 : 38;
        unit->DeviceName = CString::Formatted(u"unit %d", i + 1);
        (i < 2 ? scan.m_arrEncoders : scan.m_arrDecoders).push_back(unit);
    }
    System()->Inputs[0]->Index = 0;
    System()->Inputs[1]->Index = 1;
    System()->Outputs[0]->Index = 0;
    System()->Modified = 1;
    ASSERT_TRUE(frame->OnCmdMsg(ID_SAVE_SYSTEM));
    EXPECT_EQ(System()->Modified, 0);
    std::vector<std::unique_ptr<CSDevice>> read;
    ASSERT_TRUE(ReadDeviceConfigFile(Switchers() + u"Hall.asc", read).ok());
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[1]->DeviceName, CString(u"unit 1"));
    EXPECT_EQ(read[3]->DeviceName, CString(u"unit 3"));

    // Under a new name the system takes the name; a name that leaves the
    // folder is refused before anything changes.
    ASSERT_TRUE(frame->SystemFiles().SaveSystemAsc(u"Annex.zsw"));
    EXPECT_EQ(System()->NewDeviceName, CString(u"Annex"));
    EXPECT_EQ(System()->SwitchFilePath, CString(u"Annex.zsw"));
    EXPECT_TRUE(std::filesystem::exists(PathOf(u"Annex.zsw")));
    EXPECT_TRUE(std::filesystem::exists(PathOf(u"Annex.asc")));
    prompts.Answer(IDOK);
    EXPECT_FALSE(frame->SystemFiles().SaveSystemAsc(u"../Escape.zsw"));
    EXPECT_EQ(System()->NewDeviceName, CString(u"Annex"));
    EXPECT_FALSE(std::filesystem::exists((Program() + u"Escape.zsw").ToUtf8()));
    EXPECT_TRUE(frame->SystemFiles().LoadSwitchFiles());
    EXPECT_EQ(frame->SystemFiles().m_arrSystems[0], CString(u"(4K) Annex"));
}

TEST_F(SystemFiles, SequenceNumbersRunFromOneTo99)
{
    for (int n = 1; n <= 99; ++n)
        ASSERT_EQ(frame->SystemFiles().TakeSequenceNumber(), n);
    EXPECT_EQ(frame->SystemFiles().TakeSequenceNumber(), 1);
    EXPECT_EQ(frame->SystemFiles().m_nSeqCurrent, 1);
    frame->SystemFiles().ClearSequenceNumber();
    EXPECT_EQ(frame->SystemFiles().m_nSeqCurrent, 0);
    EXPECT_EQ(frame->SystemFiles().TakeSequenceNumber(), 2);
}
