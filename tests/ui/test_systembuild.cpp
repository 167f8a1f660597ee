// The frame's system building commands: a system built from the scanned
// units in ascending ID order (549), collected from the family's standing
// switcher (550) or made empty (551), the System Editor's switcher, the
// counts the dialogs are offered, the new video wall, and the commands run
// from the command table with the layout first and the check marks after.
#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "device/switchertables.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/newsystemdialogs.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedprompts.h"

namespace {

// Caption of the message shown when a typed system name is refused.
const CString kNewSystemFailed = u"Create New System is Failed.";

// Runs a real frame on a temporary program folder. The frame starts with three standing switchers,
// so a system made by a command lands in the fourth place, which System() reads. Tests add scanned
// units or records, script the dialogs in advance, run a command and then look at the scan lists
// and the Switchers folder.
struct SystemBuild : ::testing::Test {
    QTemporaryDir dir;
    // Optional, so that the folder override starts in SetUp, once the path is known, and ends in
    // TearDown at a chosen point.
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    CString Program() const { return CString::FromUtf8(dir.path().toStdString() + "/"); }
    bool InSwitchers(const char* name) const
    {
        return std::filesystem::exists(dir.path().toStdString() + "/Switchers/" + name);
    }

    // The folders are redirected and Switchers is created before the frame exists, so whatever the
    // frame reads or writes on start-up happens in the temporary directory. A failed OnCreate is a
    // fatal failure, and gtest then skips the test body.
    void SetUp() override
    {
        folders.emplace(Program());
        std::filesystem::create_directories(dir.path().toStdString() + "/Switchers");
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    // The frame goes first, while the redirected folders are still in force; the temporary
    // directory itself is removed later, with the fixture.
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    CScanContext& Scan() const { return frame->Session().m_scan; }
    // Indices 0 to 2 are the standing switchers, so index 3 is the user's system.
    CSDevice* System() const { return Scan().GetSwitcher(3); }

    // A found unit the frame owns: name "U<n>", address 10.0.0.<n>.
    CSDevice* Unit(int type, int systemId, int n)
    {
        auto* d = new CSDevice();
        d->SetOwner(frame->DeviceOwner());
        d->DeviceType = type;
        d->DeviceName = d->NewDeviceName = CString::Formatted(u"U%d", n);
        d->MainIPAddress = CString::Formatted(u"10.0.0.%d", n);
        // The number is written in hexadecimal, so unit 11 ends in 0B. Different numbers up to 255
        // give different MACs, and a clash arises just where a test copies one.
        d->MainMAC = CString::Formatted(u"3a:c4:17:00:00:%02X", n);
        d->SystemID = systemId;
        (IsEncoderType(type) ? Scan().m_arrEncoders : Scan().m_arrDecoders).push_back(d);
        return d;
    }
    // Deletes the units themselves, so pointers returned earlier by Unit() must not be used
    // afterwards. The lists start again at index 0, which the picks of the next case rely on.
    void ClearUnits()
    {
        CScanContext::DeleteDevices(Scan().m_arrEncoders);
        CScanContext::DeleteDevices(Scan().m_arrDecoders);
    }
    // A template because the transmitter and receiver records are filled through the same four
    // fields.
    template <class Record>
    static void SetRecord(Record& r, const char16_t* name, const char16_t* ip, int id)
    {
        r.Name = name;
        r.IpAddr = ip;
        r.MacAddr = CString(u"3a:c4:17:01:00:") + CString(ip).Right(2);
        r.Id = id;
    }
    void AddTx(const char16_t* name, const char16_t* ip, int id)
    {
        // The post-increment fills the next free slot and raises the count in one step; the count
        // is what makes the record part of the scan.
        SetRecord(Scan().m_txRecords[static_cast<size_t>(Scan().m_nTxCount++)], name, ip, id);
    }
    void AddRx(const char16_t* name, const char16_t* ip, int id)
    {
        SetRecord(Scan().m_rxRecords[static_cast<size_t>(Scan().m_nRxCount++)], name, ip, id);
    }

    // A system dialog confirmed with a name, after choosing the family when one is given.
    static zvtest::ScriptedPrompts::Script Confirm(const CString& name, int family = -1)
    {
        // Name and family are captured by value, because the script runs later, when the command
        // opens the dialog, and the arguments are gone by then. OK comes last, as it ends the
        // dialog.
        return [name, family](platform::ModalDialog& d) {
            if (family >= 0) {
                EXPECT_TRUE(d.ChooseItem(IDC_SYS_FAMILY, family));
            }
            EXPECT_TRUE(d.TypeItemText(IDC_SYS_NAME, name));
            EXPECT_TRUE(d.ClickItem(IDOK));
        };
    }
    // Makes a manual system "Old" the current one.
    void MakeOldSystem()
    {
        // A recorder of its own keeps this dialog out of the prompts a test counts. One test calls
        // this helper while its own recorder is alive and goes on using that one afterwards.
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_NEW_SWITCHER, Confirm(u"Old", 0));
        ASSERT_EQ(frame->SystemCommands().OnNewSystemFile(), CString(u"Old"));
        ASSERT_NE(System(), nullptr);
    }
};

// One expected table entry: the position of the unit in the scanned list and the ID that the entry
// must carry.
struct Pick {
    int index;  // the candidate taken, -1 for a free entry
    int id;
};

// Compares a switcher's input or output table with the expected picks, entry by entry. A linked
// entry must carry the unit's name, address and MAC as well as its ID, so a right ID with data
// from another unit is caught too.
void ExpectPicks(const std::vector<std::unique_ptr<IODeviceInfo>>& table, const std::vector<Pick>& picks,
                 const std::vector<CSDevice*>& units)
{
    // Fatal, because the loop indexes the table by the number of picks.
    ASSERT_EQ(table.size(), picks.size());
    for (size_t i = 0; i < picks.size(); ++i) {
        SCOPED_TRACE(i);
        const IODeviceInfo& e = *table[i];
        EXPECT_EQ(e.Index, picks[i].index);
        // A free entry has no unit to compare with: Index -1 would be no valid position in the
        // list, so the loop moves on here.
        if (picks[i].index < 0) {
            EXPECT_EQ(e.Link, 0);
            EXPECT_EQ(e.IP, CString(u"0.0.0.0"));
            continue;
        }
        const CSDevice& u = *units[static_cast<size_t>(picks[i].index)];
        EXPECT_EQ(e.Link & 1, 1);  // linked (showing the system may add state bits)
        EXPECT_EQ(e.Input, picks[i].id);
        EXPECT_EQ(e.SysID, picks[i].id);
        EXPECT_EQ(e.Name, u.DeviceName);
        EXPECT_EQ(e.IP, u.MainIPAddress);
        EXPECT_EQ(e.MAC, u.MainMAC);
    }
}

}  // namespace

// Each case scans encoders with the given IDs, builds a 4K switcher and compares its tables. The
// picks name list positions, not IDs: with IDs 7, 3, 3, 12 the first input is position 1 (ID 3),
// then position 0 (ID 7), then position 3 (ID 12).
TEST_F(SystemBuild, UnitsAreTakenInAscendingIdOrderBelow1025)
{
    struct Case {
        std::vector<int> encoderIds;
        int inputs;
        std::vector<Pick> picks;
    };
    const Case cases[] = {
        // The second unit with ID 3 is never taken; the fourth input stays free.
        {{7, 3, 3, 12}, 4, {{1, 3}, {0, 7}, {3, 12}, {-1, 0}}},
        // More inputs than encoders of the family.
        {{5, 6}, 3, {{0, 5}, {1, 6}, {-1, 0}}},
        // 1025 and above, and no ID at all, are never taken; 0 and 1024 are.
        {{1025, -1, 1024, 0, 4000}, 3, {{3, 0}, {2, 1024}, {-1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoderIds.size());
        // Must come first: units left from the previous case would shift the positions and add IDs
        // of their own.
        ClearUnits();
        for (size_t k = 0; k < c.encoderIds.size(); ++k)
            Unit(DEVTYPE_NX470ENC, c.encoderIds[k], static_cast<int>(k) + 1);
        // Its ID 1 is lower than each encoder ID of the first two cases, so it would become the
        // first input there if the line were not checked.
        Unit(DEVTYPE_NX5700ENC, 1, 40);  // another line: not taken by a 4K switcher
        Unit(DEVTYPE_NX370DEC, 9, 50);
        // The result belongs to the caller; it is handed back rather than put into the frame's
        // list. Two outputs are asked for with one decoder scanned, so the second output stays
        // free.
        std::unique_ptr<CSDevice> sw = frame->SystemFiles().BuildSwitcherFromUnits(43, c.inputs, 2, u"Editor");
        ASSERT_NE(sw, nullptr);
        EXPECT_EQ(sw->DeviceType, 43);
        EXPECT_EQ(sw->FamilyValue, 1);
        EXPECT_EQ(sw->ModelName, CString(DeviceModelName(43)));
        EXPECT_EQ(Scan().m_arrSwitchers.size(), 3u);  // not listed
        ExpectPicks(sw->Inputs, c.picks, Scan().m_arrEncoders);
        ExpectPicks(sw->Outputs, {{0, 9}, {-1, 0}}, Scan().m_arrDecoders);
        EXPECT_EQ(sw->Outputs[0]->dtype, 1);  // a ZV-NX370DEC whose status was never read
        // The first input's unit is the switcher's address and master unit.
        CSDevice* first = Scan().m_arrEncoders[static_cast<size_t>(c.picks[0].index)];
        EXPECT_EQ(sw->MainIPAddress, first->MainIPAddress);
        EXPECT_EQ(sw->MasterUnit, first);
        // The .asc file is written although an output is free; collecting from a standing switcher
        // refuses it in that state.
        EXPECT_TRUE(InSwitchers("Editor.asc"));
    }
    // Without decoders nothing is made.
    CScanContext::DeleteDevices(Scan().m_arrDecoders);
    // The encoders of the last case are still listed, so it is the lack of decoders that gives
    // null.
    EXPECT_EQ(frame->SystemFiles().BuildSwitcherFromUnits(43, 2, 2, u"None"), nullptr);
}

// Runs the whole command: the dialog offers the counts, a family without units is turned down, and
// the confirmed system is built, saved, listed and made current. A second build then replaces the
// first.
TEST_F(SystemBuild, BuildFromScanMakesTheFamilysSystemAndShowsIt)
{
    Unit(DEVTYPE_NX470ENC, 2, 1);
    CSDevice* nx370 = Unit(DEVTYPE_NX370ENC, 1, 2);
    Unit(DEVTYPE_NX470DEC, 1, 11);
    Unit(DEVTYPE_NX370DEC, 2, 12)->AvStatusSeen = 1;
    Unit(DEVTYPE_NX370DEC, 3, 13);
    // Stale text that a build without clashes has to clear; it is checked at the end of the first
    // build.
    frame->Session().m_netScan.SetDuplicateErrorText(u"old report");
    frame->SystemCommands().m_nSystemFamily = 1;

    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_AUTO_SWITCHER, [](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_SYS_INPUTS), CString(u"2"));
        EXPECT_EQ(d.GetItemText(IDC_SYS_OUTPUTS), CString(u"3"));
        // No unit of the NX5700 line: that family cannot be chosen, and the user is told why.
        EXPECT_TRUE(d.ChooseItem(IDC_SYS_FAMILY, 2));
        EXPECT_EQ(d.GetItemText(IDC_SYS_INPUTS), CString(u"2"));
        Confirm(u"Hall")(d);
    });
    // Queued before the command runs and used up by the message that choosing family 2 brings up
    // inside the dialog.
    prompts.Answer(IDOK);
    // The listed name carries the "(4K) " prefix, while the device name and the file name below
    // use the bare "Hall".
    EXPECT_EQ(frame->SystemCommands().OnBuildSystem(), CString(u"(4K) Hall"));
    // Prompt 0 is the dialog itself and prompt 1 the message about the family.
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[1].text.Left(68),
              CString(u"The last scan found no encoders or no decoders of the ZV-NX5700 line"));
    EXPECT_EQ(frame->SystemCommands().m_nSystemFamily, 1);
    ASSERT_NE(System(), nullptr);
    EXPECT_EQ(System()->DeviceType, 43);
    EXPECT_EQ(System()->FamilyValue, 1);
    EXPECT_EQ(System()->NewDeviceName, CString(u"Hall"));
    // The NX370 encoder with ID 1 comes before the NX470 with ID 2 although it was scanned later:
    // both models belong to one family and are ordered together.
    ExpectPicks(System()->Inputs, {{1, 1}, {0, 2}}, Scan().m_arrEncoders);
    ExpectPicks(System()->Outputs, {{0, 1}, {1, 2}, {2, 3}}, Scan().m_arrDecoders);
    // dtype is 1 for an NX370 whose A/V status has not been read, and 0 for the NX470 and for the
    // NX370 whose status was seen.
    EXPECT_EQ(System()->Inputs[0]->dtype, 1);
    EXPECT_EQ(System()->Inputs[1]->dtype, 0);
    EXPECT_EQ(System()->Outputs[1]->dtype, 0);  // its A/V status was read
    EXPECT_EQ(System()->Outputs[2]->dtype, 1);
    EXPECT_EQ(System()->MasterUnit, nx370);
    EXPECT_EQ(System()->MainIPAddress, nx370->MainIPAddress);
    EXPECT_TRUE(InSwitchers("Hall.zsw"));
    EXPECT_FALSE(InSwitchers("Hall.asc"));
    EXPECT_EQ(frame->SystemFiles().m_arrSystems.back(), CString(u"(4K) Hall"));
    EXPECT_EQ(Scan().m_pSelectedController, System());
    EXPECT_EQ(frame->Session().m_netScan.GetDuplicateErrorText(), CString());

    // The same MAC twice: the system's clashes become the frame's report.
    Scan().m_arrDecoders[2]->MainMAC = Scan().m_arrDecoders[0]->MainMAC;
    prompts.DriveDialog(IDD_AUTO_SWITCHER, Confirm(u"Clash"));
    EXPECT_EQ(frame->SystemCommands().OnBuildSystem(), CString(u"(4K) Clash"));
    EXPECT_EQ(Scan().m_arrSwitchers.size(), 4u);  // "Hall" is replaced
    EXPECT_EQ(frame->Session().m_netScan.GetDuplicateErrorText().Left(3), CString(u"1. "));
}

// This line is built from records, not from device objects. Inputs go by ID, so T2 (2) precedes T1
// (4). The receivers share ID 1 and are ordered by address instead. The dialog counts three
// receiver records, but two of them share .20, so one output has nothing to take.
TEST_F(SystemBuild, BuildFromScanOfTheIpLineTakesOutputsByAddress)
{
    AddTx(u"T1", u"192.168.1.15", 4);
    AddTx(u"T2", u"192.168.1.16", 2);
    AddRx(u"R30", u"192.168.1.30", 1);
    AddRx(u"R20a", u"192.168.1.20", 1);
    AddRx(u"R20b", u"192.168.1.20", 1);
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_AUTO_SWITCHER, [](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_SYS_INPUTS), CString(u"2"));
        EXPECT_EQ(d.GetItemText(IDC_SYS_OUTPUTS), CString(u"3"));
        Confirm(u"Lobby")(d);
    });
    EXPECT_EQ(frame->SystemCommands().OnBuildSystem(), CString(u"Lobby"));
    ASSERT_NE(System(), nullptr);
    EXPECT_EQ(System()->DeviceType, 45);
    EXPECT_TRUE(InSwitchers("Lobby.swt"));
    const auto& in = System()->Inputs;
    EXPECT_EQ(in[0]->Name, CString(u"T2"));
    // Index is the position in the record array, not in the table: T2 was added second.
    EXPECT_EQ(in[0]->Index, 1);
    EXPECT_EQ(in[0]->dtype, 3);
    EXPECT_EQ(in[1]->Name, CString(u"T1"));
    EXPECT_EQ(System()->MainIPAddress, CString(u"192.168.1.16"));
    // There is no device object behind a record, so the master unit stays null while the address
    // is still taken from the first input.
    EXPECT_EQ(System()->MasterUnit, nullptr);
    // .20 once (the first record there), then .30; the third output stays free.
    const auto& out = System()->Outputs;
    EXPECT_EQ(out[0]->Name, CString(u"R20a"));
    EXPECT_EQ(out[0]->Index, 1);
    EXPECT_EQ(out[1]->Name, CString(u"R30"));
    EXPECT_EQ(out[1]->Index, 0);
    EXPECT_EQ(out[2]->Link, 0);
    EXPECT_EQ(out[2]->Index, -1);
}

// Each case stops the command at a later point: at the save question, in the dialog, and after the
// dialog was confirmed. In each, the command returns an empty name and the old system stays the
// same object, still current.
TEST_F(SystemBuild, ABuildThatGivesUpKeepsTheUsersSystem)
{
    MakeOldSystem();
    CSDevice* old = System();
    struct Case {
        const char* what;
        bool unsaved;
        std::function<void(zvtest::ScriptedPrompts&)> script;
    };
    const Case cases[] = {
        {"save question cancelled", true,
         [](zvtest::ScriptedPrompts& p) { p.AnswerDialog(IDD_IS_SAVE, IDCANCEL); }},
        {"dialog cancelled", false, [](zvtest::ScriptedPrompts& p) { p.AnswerDialog(IDD_AUTO_SWITCHER, IDCANCEL); }},
        // The dialog opens on the family of the NX2800/230 line, which has no records.
        {"no units", false, [](zvtest::ScriptedPrompts& p) { p.DriveDialog(IDD_AUTO_SWITCHER, Confirm(u"New")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Decides whether the save question comes before the dialog. The last case leaves it at 0,
        // so the collect command below goes straight to its dialog.
        old->Modified = c.unsaved ? 1 : 0;
        zvtest::ScriptedPrompts prompts;
        c.script(prompts);
        EXPECT_EQ(frame->SystemCommands().OnBuildSystem(), CString());
        ASSERT_EQ(Scan().m_arrSwitchers.size(), 4u);
        EXPECT_EQ(System(), old);
        EXPECT_EQ(Scan().m_pSelectedController, old);
        EXPECT_FALSE(InSwitchers("New.swt"));
    }
    // Collecting from an empty standing switcher gives up the same way.
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_EXISTING_SWITCHER, Confirm(u"New"));
    EXPECT_EQ(frame->SystemCommands().OnCollectSystemFile(), CString());
    EXPECT_EQ(System(), old);
}

// The family alone decides the type, the name prefix and the file extension: family 0 gives type
// 45 and .swt, families 1 and 2 give 43 and 44 with .zsw and "(4K) ". Each pass replaces the
// system of the one before, so the list stays at four.
TEST_F(SystemBuild, ManualBuildNamesAndTypesBySystemFamily)
{
    struct Case {
        int family;
        const char16_t* name;
        const char16_t* listed;
        int type;
        const char16_t* file;
    };
    const Case cases[] = {{0, u"Plain", u"Plain", 45, u"Plain.swt"},
                          {1, u"Four", u"(4K) Four", 43, u"Four.zsw"},
                          {2, u"Wide", u"(4K) Wide", 44, u"Wide.zsw"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_NEW_SWITCHER, [&c](platform::ModalDialog& d) {
            // Counts and group ID are typed before Confirm, which ends the dialog with OK.
            EXPECT_TRUE(d.TypeItemText(IDC_SYS_INPUTS, u"3"));
            EXPECT_TRUE(d.TypeItemText(IDC_SYS_OUTPUTS, u"2"));
            EXPECT_TRUE(d.TypeItemText(IDC_SYS_GROUP_ID, u"5"));
            Confirm(c.name, c.family)(d);
        });
        EXPECT_EQ(frame->SystemCommands().OnNewSystemFile(), CString(c.listed));
        ASSERT_NE(System(), nullptr);
        EXPECT_EQ(Scan().m_arrSwitchers.size(), 4u);
        EXPECT_EQ(System()->DeviceType, c.type);
        EXPECT_EQ(System()->ModelName, CString(DeviceModelName(c.type)));
        // Stays 0 for a manual system even in the 4K families, whereas a system built from scanned
        // 4K units has 1.
        EXPECT_EQ(System()->FamilyValue, 0);
        EXPECT_EQ(System()->SwitchFilePath, CString(c.file));
        EXPECT_TRUE(InSwitchers(System()->SwitchFilePath.ToUtf8().c_str()));
        ASSERT_EQ(System()->Inputs.size(), 3u);
        // Input numbers run on from the group ID: 5 for the first input, so 5 + 2 = 7 for the
        // third.
        EXPECT_EQ(System()->Inputs[2]->Input, 7);
        ASSERT_EQ(System()->Outputs.size(), 2u);
        EXPECT_EQ(frame->SystemCommands().m_nSystemFamily, c.family);
    }
    // The dialog opens on the family of the current controller.
    Scan().m_pSelectedController = Scan().GetSwitcher(2);
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NEW_SWITCHER, [](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_SYS_FAMILY), CString(u"ZV-NX5700"));
        EXPECT_TRUE(d.ClickItem(IDCANCEL));
    });
    EXPECT_EQ(frame->SystemCommands().OnNewSystemFile(), CString());
}

// One dialog run tries the bad names in turn. A refused OK shows a message and leaves the dialog
// open with the typed text in place, so the loop can go on to the next name and finally confirm a
// good one.
TEST_F(SystemBuild, TypedNamesThatAreNoFileNamesAreRefusedAndKept)
{
    const char16_t* bad[] = {u"a/b", u"..", u"Hall\\1", u"Tab\there", u"Dots..", u" Lead", u"Trail.", u"What?"};
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NEW_SWITCHER, [&bad](platform::ModalDialog& d) {
        for (const char16_t* name : bad) {
            EXPECT_TRUE(d.TypeItemText(IDC_SYS_NAME, name));
            EXPECT_TRUE(d.ClickItem(IDOK));
            EXPECT_FALSE(d.IsDialogEnded()) << CString(name).ToUtf8();
            EXPECT_EQ(d.GetItemText(IDC_SYS_NAME), CString(name));
        }
        Confirm(u"Good name (2)")(d);
    });
    // One answer for each refusal, queued now because the messages appear while the command below
    // is running.
    for (size_t i = 0; i < std::size(bad); ++i)
        prompts.Answer(IDOK);
    EXPECT_EQ(frame->SystemCommands().OnNewSystemFile(), CString(u"Good name (2)"));
    // The dialog plus one message for each of the eight bad names, nine in total.
    ASSERT_EQ(prompts.Prompts().size(), 1 + std::size(bad));
    EXPECT_EQ(prompts.Prompts()[1].caption, kNewSystemFailed);
    EXPECT_EQ(prompts.Prompts()[1].text.Left(22), CString(u"This name can't be use"));
    std::vector<std::string> files;
    // The search is recursive so that a folder made from "a/b" would show up in the list as well.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path().toStdString() + "/Switchers"))
        files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"Good name (2).swt"});
}

// Source 2 counts scanned units and source 1 reads the standing switcher of the family. A family
// is offered just when there are both inputs and outputs to build from.
TEST_F(SystemBuild, SwitcherIoCountsByFamilyAndSource)
{
    AddTx(u"T", u"192.168.1.15", 1);
    Unit(DEVTYPE_NX470ENC, 1, 1);
    Unit(DEVTYPE_NX370ENC, 2, 2);
    Unit(DEVTYPE_NX5700ENC, 3, 3);
    Unit(DEVTYPE_NX470DEC, 1, 11);
    CSDevice* standing = Scan().GetSwitcher(1);
    // Only this standing switcher gets tables, with three inputs and two outputs; the other
    // families stay empty and are not offered.
    ASSERT_TRUE(CSwitcherTables(*standing).InitSwitcher(u"4K", 3, 2, 1));
    standing->VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    struct Case {
        int source, family;
        bool offered;
        int inputs, outputs, walls;
    };
    const Case cases[] = {
        {2, 0, false, 0, 0, 0},   // no scanned decoder records
        {2, 1, true, 2, 1, 0},    // 37 and 41; 38
        {2, 2, false, 0, 0, 0},   // an NX5700 encoder, no decoder
        {1, 1, true, 3, 2, 1},    // the 4K standing switcher's tables
        {1, 2, false, 0, 0, 0},   // an empty standing switcher
        {1, 0, false, 0, 0, 0},
        {3, 1, true, 77, 77, 77}, // another source: nothing set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << "/" << c.family);
        // Starting at 77 tells two results apart: a refused family sets the counts to 0, while an
        // unknown source leaves them untouched.
        int inputs = 77, outputs = 77, walls = 77;
        EXPECT_EQ(frame->SystemFiles().GetSwitcherIoCounts(c.source, c.family, inputs, outputs, &walls), c.offered);
        EXPECT_EQ(inputs, c.inputs);
        EXPECT_EQ(outputs, c.outputs);
        EXPECT_EQ(walls, c.walls);
    }
    AddRx(u"R", u"192.168.1.30", 1);
    int inputs = 0, outputs = 0;
    // The same query was refused above with a transmitter alone; one receiver makes it valid. The
    // wall count may be left out by passing null.
    EXPECT_TRUE(frame->SystemFiles().GetSwitcherIoCounts(2, 0, inputs, outputs, nullptr));
    EXPECT_EQ(inputs, 1);
    EXPECT_EQ(outputs, 1);
}

// Sets up a linked 4K standing switcher with recognisable names, collects it twice and compares
// the copy. The first time one output is unlinked, the second time it is linked again, which
// decides whether the .asc file is written.
TEST_F(SystemBuild, CollectCopiesTheStandingSwitcherRenumbered)
{
    for (int n = 1; n <= 2; ++n)
        Unit(DEVTYPE_NX470ENC, n, n);
    for (int n = 11; n <= 13; ++n)
        Unit(DEVTYPE_NX470DEC, n, n);
    CSDevice* standing = Scan().GetSwitcher(1);
    ASSERT_TRUE(CSwitcherTables(*standing).InitSwitcher(u"4K", 2, 3, 1));
    for (size_t i = 0; i < 2; ++i) {
        standing->Inputs[i]->Name = CString::Formatted(u"Cam %d", static_cast<int>(i) + 1);
        standing->Inputs[i]->Index = static_cast<int>(i);
        // A number the copy must not keep: renumbering from start ID 1 turns it into 1 and 2.
        standing->Inputs[i]->Input = 40;
    }
    for (size_t j = 0; j < 3; ++j)
        standing->Outputs[j]->Index = static_cast<int>(j);
    standing->Outputs[2]->Index = -1;  // not linked: no .asc file
    auto wall = std::make_unique<VideoWallInfo>();
    wall->Name = u"Front";
    // One by two screens take two of the three outputs, which leaves the third outside the wall.
    wall->MainHor = 1;
    wall->MainVer = 2;
    standing->VideoWalls.push_back(std::move(wall));
    standing->MainIPAddress = u"10.0.0.1";
    standing->FamilyValue = 1;
    standing->MasterUnit = Scan().m_arrEncoders[0];
    frame->SystemCommands().m_nSystemFamily = 1;

    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_EXISTING_SWITCHER, [](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_SYS_INPUTS), CString(u"2"));
        EXPECT_EQ(d.GetItemText(IDC_SYS_OUTPUTS), CString(u"3"));
        EXPECT_EQ(d.GetItemText(IDC_SYS_VIDEOWALLS), CString(u"1"));
        Confirm(u"Copy")(d);
    });
    prompts.Answer(IDOK);  // the .asc refusal
    EXPECT_EQ(frame->SystemCommands().OnCollectSystemFile(), CString(u"(4K) Copy"));
    // The dialog and the refusal. The refusal stops the .asc file alone: the system is still made
    // and its .zsw file written.
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[1].text,
              CString(u"Advanced Switcher Configurations file can't be created. Output 3 not found or not linked."));
    ASSERT_NE(System(), nullptr);
    EXPECT_EQ(System()->Inputs[1]->Name, CString(u"Cam 2"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(System()->Inputs[static_cast<size_t>(i)]->Input, 1 + i);
        EXPECT_EQ(System()->Inputs[static_cast<size_t>(i)]->SysID, 1 + i);
    }
    // Every output routes the start ID; the one outside the copied wall keeps
    // start + 2 (the wall's outputs are numbered by the wall).
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(System()->Outputs[static_cast<size_t>(j)]->Input, 1);
    // Start ID 1 + position 2 = 3.
    EXPECT_EQ(System()->Outputs[2]->SysID, 3);
    ASSERT_EQ(System()->VideoWalls.size(), 1u);
    EXPECT_EQ(System()->VideoWalls[0]->Name, CString(u"Front"));
    EXPECT_EQ(System()->MasterUnit, Scan().m_arrEncoders[0]);
    EXPECT_EQ(System()->MainIPAddress, CString(u"10.0.0.1"));
    EXPECT_TRUE(InSwitchers("Copy.zsw"));
    EXPECT_FALSE(InSwitchers("Copy.asc"));

    // All linked: the advanced configuration file is written beside it.
    standing->Outputs[2]->Index = 2;
    prompts.DriveDialog(IDD_EXISTING_SWITCHER, Confirm(u"Linked"));
    EXPECT_EQ(frame->SystemCommands().OnCollectSystemFile(), CString(u"(4K) Linked"));
    EXPECT_TRUE(InSwitchers("Linked.asc"));
}

// Without a current system the command returns null and opens no dialog. With one, the dialog
// opens on the start number passed in, and the values typed there end up in the wall.
TEST_F(SystemBuild, NewVideoWallNeedsACurrentSystem)
{
    zvtest::ScriptedPrompts prompts;
    EXPECT_EQ(frame->SystemCommands().OnAddVideoWall(3, FALSE), nullptr);
    EXPECT_TRUE(prompts.Prompts().empty());

    MakeOldSystem();
    prompts.DriveDialog(IDD_NEW_VIDEOWALL, [](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_VW_START), CString(u"3"));
        EXPECT_TRUE(d.TypeItemText(IDC_VW_NAME, u"Wall"));
        EXPECT_TRUE(d.TypeItemText(IDC_VW_HORIZONTAL, u"3"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    // The command returns a raw pointer that the caller has to free, hence the unique_ptr.
    std::unique_ptr<VideoWallInfo> wall(frame->SystemCommands().OnAddVideoWall(3, FALSE));
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->Name, CString(u"Wall"));
    EXPECT_EQ(wall->MainHor, 3);
    // The vertical count was not typed, so this is the value the dialog opened with.
    EXPECT_EQ(wall->MainVer, 2);
    EXPECT_EQ(wall->MainFirst, 3);
    EXPECT_EQ(wall->MosaicType, 0);
}

// Sends each command through the frame's command table instead of calling its handler. The saved
// layout file shows that the layout command ran, and the cleared check mark that it took the marks
// off; the system name in the view shows that the build followed.
TEST_F(SystemBuild, RibbonCommandsRunTheLayoutThenShowTheNewSystem)
{
    Unit(DEVTYPE_NX470ENC, 1, 1);
    Unit(DEVTYPE_NX470DEC, 1, 11);
    CSDevice* standing = Scan().GetSwitcher(1);
    ASSERT_TRUE(CSwitcherTables(*standing).InitSwitcher(u"4K", 1, 1, 1));
    standing->Inputs[0]->Index = standing->Outputs[0]->Index = 0;  // linked: the .asc file is written
    // Family 1 holds for the three cases, as Confirm leaves the choice alone here; hence the "(4K)
    // " prefix even for the manual system.
    frame->SystemCommands().m_nSystemFamily = 1;
    struct Case {
        UINT id;
        UINT dialog;
        const char16_t* name;
        int linkMode;  // the I/O-link command follows 549 and 550
    };
    const Case cases[] = {{ID_BUILD_FROM_SCAN, IDD_AUTO_SWITCHER, u"Scan", 1},
                          {ID_COLLECT_SYSTEM_FILE, IDD_EXISTING_SWITCHER, u"Collect", 1},
                          {ID_MANUAL_BUILD, IDD_NEW_SWITCHER, u"Manual", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Sets the check mark by hand, so that finding it off after the command means something.
        frame->SystemCommands().UpdateSystemCommandButtons(c.id);
        ASSERT_NE(frame->FindAction(c.id), nullptr);
        EXPECT_TRUE(frame->FindAction(c.id)->isChecked());
        // Armed, the Layout 2 command stores the layout instead of loading it.
        const std::string layout = dir.path().toStdString() + "/Layout2.xml";
        // Removes the file of the previous pass; otherwise its mere presence would prove nothing
        // about this one.
        std::filesystem::remove(layout);
        frame->Layouts().m_bStoreLayoutArmed = 1;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(c.dialog, Confirm(c.name));
        ASSERT_TRUE(frame->OnCmdMsg(c.id));
        EXPECT_TRUE(std::filesystem::exists(layout));
        // Storing is a one-time request: the layout command uses up the flag.
        EXPECT_EQ(frame->Layouts().m_bStoreLayoutArmed, 0);
        // The layout command took every check mark of the system group off.
        EXPECT_FALSE(frame->FindAction(c.id)->isChecked());
        EXPECT_EQ(frame->SystemCommands().m_nActiveSystemCommand, 0u);

        const CString listed = CString(u"(4K) ") + c.name;
        EXPECT_EQ(frame->IpSystemView().m_strSystemName, listed);
        ASSERT_NE(System(), nullptr);
        EXPECT_EQ(System()->NewDeviceName, CString(c.name));
        EXPECT_EQ(System()->IoLinkFlag, c.linkMode);
        EXPECT_EQ(Scan().m_pSelectedController, System());
    }
    // This command does not stay active: asking for it leaves the active command at 0.
    frame->SystemCommands().SetActiveSystemCommand(ID_SYSTEM_581);
    EXPECT_EQ(frame->SystemCommands().m_nActiveSystemCommand, 0u);
}
