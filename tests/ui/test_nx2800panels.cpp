// The NX2800 receiver and transmitter panels on a scanned-unit record: built,
// filled and marked from the record, edited through the shared field
// handlers, written and read through the frame's command queue (the test
// frame records every entry), rebooted after a confirmation, and firmware
// files chosen and refused by their names. Screenshots of both panels go to
// <build>/artifacts/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/switchertables.h"
#include "dialogs/rxupgradedialog.h"
#include "dialogs/txupgradedialog.h"
#include "platform/qt/qtconvert.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/tasknx2800rxproperties.h"
#include "ui/panels/tasknx2800txproperties.h"

namespace {

using platform::qt::FromQString;

// The test frame, with what these panels ask beyond the queue.
class Nx2800Frame : public RecordingFrame {
public:
    // Keeps one row per call, so a test that compares the whole list checks the number of calls as
    // well as their values. The receiver's read is expected to give the single row {0, 0x11FF, 0},
    // the transmitter's {1, 0x1DFF, 0}.
    void SetSelectedRecordReadMasks(bool encoder, int awaited, int received) override
    {
        masks.push_back({encoder ? 1 : 0, awaited, received});
    }
    void RefreshScannedUnitViews() override { ++viewRefreshes; }
    void RefreshDeviceTree(CSDevice* device) override { deviceTreeRefreshes.push_back(device); }
    // Null until a test points `switcher` at a device of its own. The frame holds a plain pointer
    // and does not own the device.
    CSDevice* GetIpSystemSwitcher() const override { return switcher; }
    void RefreshIpSystemTree() override { ++ipTreeRefreshes; }

    std::vector<std::vector<int>> masks;
    int viewRefreshes = 0;
    // Null arguments are kept too: the receiver's update is expected to leave exactly one null
    // entry here.
    std::vector<CSDevice*> deviceTreeRefreshes;
    CSDevice* switcher = nullptr;
    int ipTreeRefreshes = 0;
};

// A panel whose file dialog and upload dialog the test answers.
template <class Panel>
class TestPanel : public Panel {
public:
    // Stands in for the user at the file dialog. The title is noted before the answer is looked
    // up, so a cancelled dialog leaves its title as well.
    bool ChooseFirmwareFile(const Nx2800FileChoice& choice, CString& path) override
    {
        titles.push_back(choice.title);
        // No answer left means that the user cancelled: `path` is not touched and false goes back
        // to the panel.
        if (chosen.empty())
            return false;
        path = chosen.front();
        // Answers are used up from the front, so several browses in one test get the entries of
        // `chosen` one after the other.
        chosen.erase(chosen.begin());
        return true;
    }
    // Uploads nothing. It copies what the panel put into the dialog, because the dialog belongs to
    // the caller and may be gone when the test looks at the result.
    void RunUpgradeDialog(CUpgradeDialog& dialog) override
    {
        Upgrade u{dialog.TargetIp, dialog.DeviceText, CString()};
        // The two dialog kinds keep their paths in different members, so the kind is found by a
        // cast. A dialog of neither kind would be recorded with empty `paths`.
        if (auto* rx = dynamic_cast<CRxUpgradeDialog*>(&dialog))
            u.paths = rx->FirmwarePath;
        // Packs the transmitter's fields into one text: main path, encoder path, then the two send
        // flags as digits. A main upload of TX_2.pkg reads "<path>||10", an encoder upload
        // "|<path>|01".
        if (auto* tx = dynamic_cast<CTxUpgradeDialog*>(&dialog))
            u.paths = tx->MainFirmwarePath + u"|" + tx->EncoderFirmwarePath +
                      CString::Formatted(u"|%d%d", tx->SendMain, tx->SendEncoder);
        upgrades.push_back(u);
    }
    struct Upgrade {
        CString target;
        CString caption;
        CString paths;
    };
    std::vector<CString> chosen;  // answers of the file dialog, in order
    std::vector<CString> titles;
    std::vector<Upgrade> upgrades;
};

// A firmware file of `size` bytes (sparse beyond the first) under `folder`.
CString MakeFirmwareFile(const zvtest::TempFolder& temp, const CString& relative, std::uintmax_t size = 16)
{
    const std::filesystem::path path(temp.File(relative).ToUtf8());
    // `relative` may name subfolders, such as "fw/RX_1.4.pkg". They have to exist before the file
    // is opened, since fopen creates no folders.
    std::filesystem::create_directories(path.parent_path());
    { std::FILE* out = std::fopen(path.c_str(), "wb"); if (out) std::fclose(out); }
    // Runs after the file has been closed above and brings it to the wanted length; 0 leaves it
    // empty. If the file could not be created, this overload throws, so the failure shows up here
    // and not as a strange panel result.
    std::filesystem::resize_file(path, size);
    return temp.File(relative);
}

template <class Record>
void FillRecord(Record& r, const char16_t* name, const char16_t* ip, const char16_t* mac)
{
    r.Name = r.Reported.RepName = name;
    r.IpAddr = r.Reported.RepIpAddr = ip;
    r.IpMask = r.Reported.RepIpMask = u"255.255.255.000";
    r.IpGateway = r.Reported.RepIpGateway = u"192.168.001.001";
    r.MacAddr = r.Reported.RepMacAddr = mac;
    // This 7 is the "unchanged" group ID in the tests below; a case that sets another number
    // thereby asks for an ID change.
    r.Id = r.Reported.RepId = 7;
    // From here on only the unit's own values are set. With 1 in both, the receiver panel shows
    // "Link Up" for `LanSt` and "On" for `Hdcp`.
    r.VersionFw = u"1.2.3";
    r.LanSt = 1;
    r.Hdcp = 1;
}

// Joins a host window, the recording frame and one panel. `Record` decides which list the shown
// unit comes from, but both lists are filled in either rig, so a receiver panel can also meet the
// addresses of transmitters.
template <class Panel, class Record>
class Nx2800Rig {
public:
    Nx2800Rig()
    {
        // Sized once, before any pointer is taken. The panel is given the address of a record, so
        // growing these lists after Show() could leave it with a dangling pointer.
        frame.rxRecords.resize(2);
        frame.txRecords.resize(2);
        FillRecord(frame.rxRecords[0], u"Hall RX", u"192.168.001.060", u"3A:C4:17:00:00:60");
        FillRecord(frame.rxRecords[1], u"Bar RX", u"192.168.001.061", u"3A:C4:17:00:00:61");
        FillRecord(frame.txRecords[0], u"Cam TX", u"192.168.001.050", u"3A:C4:17:00:00:50");
        FillRecord(frame.txRecords[1], u"PC TX", u"192.168.001.051", u"3A:C4:17:00:00:51");
        frame.selectedRx = frame.selectedTx = 0;
        panel.SetHost(&host);
        // EXPECT and not ASSERT: a fatal assertion returns from the function, which GoogleTest
        // does not support in a constructor.
        EXPECT_TRUE(panel.Create(host.Window()));
    }
    // Has no general body, only the two specialisations below. A rig for another pair of panel and
    // record needs its own, or it will not link.
    Record& Unit();
    // Called again after a test has changed the record, this fills the panel anew from the same
    // unit.
    void Show() { panel.SetScanRecord(&Unit(), &frame); }

    // Gives null when the ID is missing or is not a line edit. Text(), Type() and Leave() use the
    // result unchecked, so they must be given the ID of an edit field.
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(panel.GetTaskPanel().GetDlgItem(id)); }
    CColorEdit* Field(int id) { return panel.GetFieldEdit(id); }
    CString Text(int id) { return FromQString(Edit(id)->text()); }
    CString Info(const char16_t* caption) { return FromQString(panel.GetInfoEdit(caption)->text()); }
    // Replaces the whole text in one step, without key events. The panel's handlers see one change
    // to the final text and no half-typed values.
    void Type(int id, const char16_t* text) { Edit(id)->setText(QString::fromUtf16(text)); }
    void Leave(int id)
    {
        // The event is sent straight to the field, so the test does not depend on which window is
        // active. sendEvent returns after the handlers have run, and the result can be checked on
        // the next line.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(Edit(id), &out);
    }
    // Asks for both colours. The name field with an edited name has the changed text colour on a
    // plain background, so it would not count as changed here.
    bool Changed(int id)
    {
        return Field(id)->GetTextColor() == CColorEdit::CHANGED_TEXT && Field(id)->GetBkColor() == CColorEdit::CHANGED_BACK;
    }
    std::vector<std::string> Queued()
    {
        std::vector<std::string> out;
        for (const CString& q : frame.queued)
            out.push_back(q.ToUtf8());
        frame.queued.clear();
        return out;
    }

    // Members are destroyed in reverse order: the panel goes first, while the window it was
    // created in and the frame it was given still exist. Keep the panel last.
    zvtest::RecordingPanelHost host;
    Nx2800Frame frame;
    TestPanel<Panel> panel;
};

// Both specialisations must stand before the first use that would instantiate Unit(), and Show()
// is such a use. They therefore come ahead of the aliases and the tests.
template <>
ScannedRxRecord& Nx2800Rig<CTaskNX2800RXProperties, ScannedRxRecord>::Unit()
{
    return frame.rxRecords[0];
}
template <>
ScannedTxRecord& Nx2800Rig<CTaskNX2800TXProperties, ScannedTxRecord>::Unit()
{
    return frame.txRecords[0];
}

using RxRig = Nx2800Rig<CTaskNX2800RXProperties, ScannedRxRecord>;
using TxRig = Nx2800Rig<CTaskNX2800TXProperties, ScannedTxRecord>;

// `name` must end in a four-character extension, because the last four characters are cut off for
// the second copy: "nx2800rx_panel.png" is kept as "nx2800rx_panel".
template <class Rig>
void Screenshot(Rig& rig, const std::string& name)
{
    // Every group open, so that the picture shows every field.
    CPropTaskPanel& tasks = rig.panel.GetTaskPanel();
    for (int i = 0; i < tasks.GetGroupCount(); ++i)
        tasks.GetAt(i)->SetExpanded(TRUE);
    // Tall enough for the opened groups. The panel is then given the window's size by hand and
    // laid out again before anything is grabbed.
    rig.host.Window()->resize(300, 1300);
    rig.panel.resize(rig.host.Window()->size());
    rig.panel.RecalcLayout();
    // Handling one event can post further layout and paint events, so a single round might leave
    // the picture half done.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(zvtest::DrawnInside(&tasks, rig.host.Window()));
    EXPECT_TRUE(zvtest::IsDrawn(zvtest::GrabImage(&tasks)));
    EXPECT_TRUE(zvtest::GrabWidgetToPng(&rig.panel.GetTaskPanel(), zvtest::ArtifactPath(name)));
    zvtest::KeepScreenshot(&rig.panel.GetTaskPanel(), CString::FromUtf8(name.substr(0, name.size() - 4)));
}

// ---- receiver ------------------------------------------------------------------------

TEST(Nx2800RxPanel, ShowsTheRecordWithItsGroupsTextsAndMarking)
{
    RxRig rig;
    // A reference into the frame's list, so what is set here is what Show() reads.
    ScannedRxRecord& r = rig.Unit();
    r.Reported.RepName = u"Hall RX 2";  // edited, not yet sent
    r.VLock = 0;
    r.ScreenMode = 0;
    r.DisplayMode = 2;
    // This exact spelling is shown as "unconnected". The padded form of the same address, tried
    // further down, is not recognised and appears as it stands.
    r.TxDeviceId = u"0.0.0.0";
    rig.Show();

    EXPECT_EQ(rig.Text(1520), u"Hall RX 2");
    // Marked, then made editable: the changed text colour on a white background.
    EXPECT_EQ(rig.Field(1520)->GetTextColor(), CColorEdit::CHANGED_TEXT);
    EXPECT_EQ(rig.Field(1520)->GetBkColor(), CColorEdit::PLAIN_BACK);
    EXPECT_FALSE(rig.Field(1520)->isReadOnly());
    EXPECT_EQ(rig.Text(1547), u"7");
    // The edited ID and the unit's own are both 7, so the field is filled but not marked.
    EXPECT_FALSE(rig.Changed(1547));
    EXPECT_EQ(rig.Text(1522), u"192.168.001.060");
    EXPECT_EQ(rig.Text(1528), u"3A:C4:17:00:00:60");
    EXPECT_EQ(rig.Info(u"Firmware Version:"), u"1.2.3");
    EXPECT_EQ(rig.Info(u"LAN Status:"), u"Link Up");
    EXPECT_EQ(rig.Info(u"Video Lock:"), u"UnLock");
    EXPECT_EQ(rig.Info(u"HDCP:"), u"On");
    EXPECT_EQ(rig.Info(u"Screen Mode:"), u"Screen Off");
    EXPECT_EQ(rig.Info(u"Display Mode:"), u"OSD Off");
    EXPECT_EQ(rig.Info(u"TX Device IP:"), u"unconnected");
    auto* dhcp = qobject_cast<QCheckBox*>(rig.panel.GetTaskPanel().GetDlgItem(1521));
    // Fatal, because the next two lines dereference the pointer.
    ASSERT_NE(dhcp, nullptr);
    EXPECT_FALSE(dhcp->isChecked());
    EXPECT_FALSE(dhcp->isEnabled());
    EXPECT_EQ(rig.host.State(PANE_BUTTON_READ), PANE_BUTTON_ENABLED);
    EXPECT_EQ(rig.host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    EXPECT_EQ(rig.host.State(PANE_BUTTON_REWRITE), PANE_BUTTON_ENABLED);
    EXPECT_TRUE(rig.panel.GetUpdateDialog().GetDlgItem(CUpdateTaskPanelDlg::IDC_UPDATE)->isEnabled());
    Screenshot(rig, "nx2800rx_panel.png");

    // Any other source text is shown as it stands; no record changes nothing.
    r.TxDeviceId = u"000.000.000.000";
    rig.Show();
    EXPECT_EQ(rig.Info(u"TX Device IP:"), u"000.000.000.000");
    rig.panel.SetScanRecord(nullptr, &rig.frame);
    // The receiver panel keeps its unit when it is handed no record. The transmitter panel
    // differs: its own test expects GetShownUnit() to be null afterwards.
    EXPECT_EQ(rig.panel.GetShownUnit(), &r);
    EXPECT_EQ(rig.Text(1520), u"Hall RX 2");
}

TEST(Nx2800RxPanel, EditsGoToTheEditedCopiesAndAreMarkedAgainstTheReportedValues)
{
    RxRig rig;
    ScannedRxRecord& r = rig.Unit();
    rig.Show();
    // The starting point: own and edited values are equal after the rig's setup, so later marks
    // come from the edits made here.
    EXPECT_FALSE(rig.panel.CheckModified());

    rig.Type(1522, u"10.0.0.8");
    EXPECT_EQ(r.Reported.RepIpAddr, u"010.000.000.008");
    EXPECT_EQ(r.IpAddr, u"192.168.001.060");
    EXPECT_TRUE(rig.Changed(1522));
    EXPECT_EQ(rig.host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);

    // Left empty: the reported value comes back.
    rig.Type(1520, u"");
    // The name is restored when the focus leaves. Until then an empty field has to be allowed, or
    // the user could not clear it to type a new name.
    rig.Leave(1520);
    EXPECT_EQ(rig.Text(1520), u"Hall RX");
    EXPECT_EQ(r.Reported.RepName, u"Hall RX");

    // A MAC that another scanned unit reports is put back, in any letter case.
    for (const char16_t* taken : {u"3A:C4:17:00:00:50", u"3a:c4:17:00:00:61"}) {
        SCOPED_TRACE(CString(taken).ToUtf8());
        // The first address is that of the transmitter "Cam TX", so the search covers both lists
        // and not just the receivers. The second is that of "Bar RX" in lower case.
        rig.Type(1528, taken);
        rig.Leave(1528);
        EXPECT_EQ(rig.Text(1528), u"3A:C4:17:00:00:60");
        EXPECT_EQ(r.Reported.RepMacAddr, u"3A:C4:17:00:00:60");
        EXPECT_FALSE(rig.Changed(1528));
    }
    // No record of the rig has this address, so it stays, and it is marked because it differs from
    // the unit's own.
    rig.Type(1528, u"3A:C4:17:00:00:70");
    rig.Leave(1528);
    EXPECT_EQ(r.Reported.RepMacAddr, u"3A:C4:17:00:00:70");
    EXPECT_TRUE(rig.Changed(1528));
}

TEST(Nx2800RxPanel, GroupIdTakesNumbersAndPutsBackNegatives)
{
    // `editedBefore` is the edited ID when typing starts, `shown` the field's text afterwards and
    // `editedAfter` what the record then holds.
    struct Case {
        int editedBefore;
        const char16_t* typed;
        const char16_t* shown;
        int editedAfter;
    };
    const Case cases[] = {
        {7, u"12", u"12", 12},
        {7, u"", u"", 0},       // empty: 0
        {7, u"-3", u"7", 7},    // negative: the edited ID again
        {0, u"-3", u"-3", 0},   // ... but an edited 0 leaves the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.typed).ToUtf8());
        // A new rig for each case, since typing changes the record and would otherwise set the
        // start of the next case.
        RxRig rig;
        rig.Unit().Reported.RepId = c.editedBefore;
        rig.Show();
        // No Leave() follows: the ID is judged while it is typed. With an edited 7, "-3" is turned
        // back into "7" at once and the record stays at 7.
        rig.Type(1547, c.typed);
        EXPECT_EQ(rig.Text(1547), CString(c.shown));
        EXPECT_EQ(rig.Unit().Reported.RepId, c.editedAfter);
    }
}

TEST(Nx2800RxPanel, UpdateQueuesTheChangedSettingsInTheirOrder)
{
    // A null text leaves the value from FillRecord in place. `id` has no such mark and is assigned
    // in each case, so 7 stands for "unchanged".
    struct Case {
        const char* what;
        const char16_t* name;
        const char16_t* mac;
        const char16_t* ip;
        int id;
        int mask;
        std::vector<std::string> queued;
    };
    const std::vector<Case> cases = {
        {"nothing", nullptr, nullptr, nullptr, 7, UPDATE_CHANGED, {}},
        {"group ID", nullptr, nullptr, nullptr, 9, UPDATE_CHANGED, {"5 192.168.1.60 [9||RX]"}},
        {"name", u"Foyer", nullptr, nullptr, 7, UPDATE_CHANGED,
         {"29 192.168.1.60 [Foyer||RX]", "242 192.168.1.60 [||]", "240 192.168.1.60 [||]"}},
        {"address", nullptr, nullptr, u"192.168.001.070", 7, UPDATE_CHANGED,
         {"3 192.168.1.60 [192.168.001.070|255.255.255.000|192.168.001.001]", "29 192.168.1.60 [Hall RX||RX]",
          "242 192.168.1.60 [||]", "240 192.168.1.70 [||]"}},
        {"MAC and name", u"Foyer", u"3A:C4:17:00:00:70", nullptr, 7, UPDATE_CHANGED,
         {"9 192.168.1.60 [3A:C4:17:00:00:70||]", "29 192.168.1.60 [Foyer||RX]", "242 192.168.1.60 [||]",
          "240 192.168.1.60 [||]"}},
        {"everything", nullptr, nullptr, nullptr, 7, UPDATE_ALL,
         {"5 192.168.1.60 [7||RX]", "9 192.168.1.60 [3A:C4:17:00:00:60||]",
          "3 192.168.1.60 [192.168.001.060|255.255.255.000|192.168.001.001]", "29 192.168.1.60 [Hall RX||RX]",
          "242 192.168.1.60 [||]", "240 192.168.1.60 [||]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RxRig rig;
        ScannedRxRecord& r = rig.Unit();
        if (c.name)
            r.Reported.RepName = c.name;
        if (c.mac)
            r.Reported.RepMacAddr = c.mac;
        if (c.ip)
            r.Reported.RepIpAddr = c.ip;
        r.Reported.RepId = c.id;
        rig.Show();
        rig.panel.UpdateSettings(c.mask);
        // The lists must match entirely, so a wrong order, an extra entry or a missing one fails
        // alike.
        EXPECT_EQ(rig.Queued(), c.queued);
        // The reported values follow at once; the panel is filled again, nothing left marked.
        EXPECT_FALSE(rig.panel.CheckModified());
        // One refresh with a null device is expected in each case, even in the one that queues
        // nothing.
        EXPECT_EQ(rig.frame.deviceTreeRefreshes, std::vector<CSDevice*>{nullptr});
        // After an address update the record must already hold the new address in both fields, in
        // the padded form in which it was edited.
        if (c.ip) {
            EXPECT_EQ(r.IpAddr, CString(c.ip));
            EXPECT_EQ(r.IpSet, CString(c.ip));
        }
    }
}

TEST(Nx2800RxPanel, ReadQueuesTheTwelveReadsAndSetsTheAwaitedReplies)
{
    RxRig rig;
    ScannedRxRecord& r = rig.Unit();
    // Set so that the check below can show the read replacing this value with -13.
    r.ConnFlag = 25;  // lost
    rig.Show();
    rig.panel.OnReadSettings();
    std::vector<std::string> expected;
    // The order of the numbers is part of the check. The receiver's reads carry no parameters,
    // hence the empty "[||]" behind each.
    for (int op : {31, 25, 27, 13, 17, 15, 269, 19, 23, 21, 261, 263})
        expected.push_back(std::to_string(op) + " 192.168.1.60 [||]");
    EXPECT_EQ(rig.Queued(), expected);
    // One call, for the receiver list, with nothing received yet. The awaited mask lacks bits 10
    // and 11, which the transmitter's 0x1DFF has.
    EXPECT_EQ(rig.frame.masks, (std::vector<std::vector<int>>{{0, 0x11FF, 0}}));
    EXPECT_EQ(r.ConnFlag, -13);
    EXPECT_EQ(r.Reported.SettingsRead, 1);
    EXPECT_EQ(rig.frame.viewRefreshes, 1);

    // Without the main frame nothing is asked.
    RxRig bare;
    // Show() still passes a frame to the panel, so it is the host's answer that stops the read and
    // not a missing record or frame pointer.
    bare.host.hasFrame = false;
    bare.Show();
    bare.panel.OnReadSettings();
    EXPECT_TRUE(bare.Queued().empty());
}

TEST(Nx2800RxPanel, RebootIsQueuedOnlyAfterConfirmation)
{
    RxRig rig;
    rig.Show();
    ScriptedDeviceUi ui;
    // 0 stands for a refused confirmation, 1 for an accepted one.
    ui.confirmAnswer = 0;
    rig.panel.OnReboot(0);
    EXPECT_TRUE(rig.Queued().empty());
    ui.confirmAnswer = 1;
    rig.panel.OnReboot(0);
    // The same entry 240 that closes the receiver's updates, here on its own.
    EXPECT_EQ(rig.Queued(), std::vector<std::string>{"240 192.168.1.60 [||]"});
    // Both calls must have asked, the refused one included.
    EXPECT_EQ(ui.confirmations, 2);
}

TEST(Nx2800RxPanel, FirmwareFileMustBeNamedAsReceiverFirmware)
{
    RxRig rig;
    rig.Show();
    zvtest::TempFolder temp;
    const CString good = MakeFirmwareFile(temp, u"fw/RX_1.4.pkg");
    zvtest::ScriptedPrompts prompts;
    // One answer for each expected message: two refused files and one upload without a file.
    prompts.Answer(IDOK).Answer(IDOK).Answer(IDOK);
    // The three browses below take these in order. The second has the tag in its folder name,
    // which must not count.
    rig.panel.chosen = {MakeFirmwareFile(temp, u"fw/rx_2.pkg"), MakeFirmwareFile(temp, u"RX_builds/unit.pkg"), good};
    rig.panel.OnBrowseFirmware(0);  // the tag in lower case
    rig.panel.OnBrowseFirmware(0);  // the tag only in a folder name
    EXPECT_TRUE(rig.panel.GetFirmwarePath().IsEmpty());
    rig.panel.OnUpdateFirmware(0);  // no file: nothing opens, the user is told
    EXPECT_TRUE(rig.panel.upgrades.empty());
    rig.panel.OnBrowseFirmware(0);
    // Counted after the third browse, so the number also shows that the good file raised no
    // message. Fatal, because the entries are indexed next.
    ASSERT_EQ(prompts.Prompts().size(), 3u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"Selected file is NOT RX firmware. Please select RX firmware file.");
    EXPECT_EQ(prompts.Prompts()[0].caption, u"Wrong Selected File.");
    EXPECT_EQ(prompts.Prompts()[2].caption, u"No Selected File.");
    EXPECT_EQ(rig.panel.titles[0], u"Select ZV-NX230RX Firmware");
    EXPECT_EQ(rig.panel.GetFirmwarePath(), good);
    EXPECT_EQ(rig.Text(2906), good);

    rig.panel.OnUpdateFirmware(0);
    ASSERT_EQ(rig.panel.upgrades.size(), 1u);
    // The upload gets the unpadded address, while the caption on the next line shows it as the
    // record holds it.
    EXPECT_EQ(rig.panel.upgrades[0].target, u"192.168.1.60");
    EXPECT_EQ(rig.panel.upgrades[0].caption, u"Hall RX (192.168.001.060)");
    EXPECT_EQ(rig.panel.upgrades[0].paths, good);
    // Cancel keeps the file.
    rig.panel.OnBrowseFirmware(0);
    // The three earlier browses used up `chosen`, so this last one was answered as a cancel.
    EXPECT_EQ(rig.Text(2906), good);
}

TEST(Nx2800RxPanel, LinkedUnitCarriesItsNewNameIntoTheSwitcherOutput)
{
    RxRig rig;
    CSDevice switcher;
    rig.frame.switcher = &switcher;
    // Builds the switcher's outputs; the check after it guards the access to the first one.
    CSwitcherTables(switcher).InitSwitcher(u"IP", 2, 2, 1);
    ASSERT_FALSE(switcher.Outputs.empty());
    // The MAC address of "Hall RX". It ties this output to the shown unit, whose new name must
    // then arrive here.
    switcher.Outputs[0]->MAC = u"3A:C4:17:00:00:60";
    ScannedRxRecord& r = rig.Unit();
    // Marks the receiver as linked; the transmitter test uses 2 for its link.
    r.FileFlag = 1;
    r.Reported.RepName = u"Foyer";
    rig.Show();
    rig.panel.UpdateSettings(UPDATE_CHANGED);
    EXPECT_EQ(switcher.Outputs[0]->Name, u"Foyer");
    EXPECT_EQ(rig.frame.ipTreeRefreshes, 1);
}

// ---- transmitter ---------------------------------------------------------------------

TEST(Nx2800TxPanel, ShowsTheRecordWithItsVideoSettingsAndLinkedGroupId)
{
    TxRig rig;
    ScannedTxRecord& r = rig.Unit();
    // These values come out as texts below: output mode 2 as "Dis. Loopthrough", and the scale
    // pair 1 and 0 as "FHD->HD".
    r.VersionEc = u"E-4";
    r.VidOutMd = 2;
    r.ScaleFhd = 1;
    r.ScaleHd = 0;
    rig.Show();
    EXPECT_EQ(rig.Info(u"Encoder Version:"), u"E-4");
    EXPECT_EQ(rig.Info(u"Output Mode:"), u"Dis. Loopthrough");
    EXPECT_EQ(rig.Info(u"Down Scale F/H:"), u"FHD->HD");
    // Not linked yet, so the ID can be edited. This is the counterpart to the read-only check
    // further down.
    EXPECT_FALSE(rig.Field(1547)->isReadOnly());
    Screenshot(rig, "nx2800tx_panel.png");

    // Linked to a switcher input: the group ID is the reported one and cannot be edited.
    r.FileFlag = 2;
    // Deliberately different from the unit's own 7, to show that filling the panel for a linked
    // unit throws the edited ID away: it is 7 again after Show().
    r.Reported.RepId = 9;
    rig.Show();
    EXPECT_TRUE(rig.Field(1547)->isReadOnly());
    EXPECT_EQ(r.Reported.RepId, 7);
    EXPECT_EQ(rig.Text(1547), u"7");

    // No record: none is kept, and the commands do nothing.
    rig.panel.SetScanRecord(nullptr, &rig.frame);
    EXPECT_EQ(rig.panel.GetShownUnit(), nullptr);
    // Present so that a confirmation asked by mistake would be counted; the count must stay 0.
    ScriptedDeviceUi ui;
    rig.panel.OnReadSettings();
    rig.panel.OnUpdateChanged();
    rig.panel.OnReboot(0);
    EXPECT_TRUE(rig.Queued().empty());
    EXPECT_EQ(ui.confirmations, 0);
}

TEST(Nx2800TxPanel, UpdateQueuesTheChangedSettingsWithOneRebootAtTheOldAddress)
{
    // Read as in the receiver's update test: a null text means unchanged, and an `id` of 7 means
    // the same.
    struct Case {
        const char* what;
        const char16_t* name;
        const char16_t* mac;
        const char16_t* ip;
        int id;
        int mask;
        std::vector<std::string> queued;
    };
    const std::vector<Case> cases = {
        {"name", u"Stage", nullptr, nullptr, 7, UPDATE_CHANGED, {"29 192.168.1.50 [Stage||]"}},
        {"group ID", nullptr, nullptr, nullptr, 3, UPDATE_CHANGED, {"5 192.168.1.50 [3||TX]"}},
        {"address", nullptr, nullptr, u"192.168.001.080", 7, UPDATE_CHANGED,
         {"3 192.168.1.50 [192.168.001.080|255.255.255.000|192.168.001.001]", "240 192.168.1.50 [||]"}},
        {"MAC and address", nullptr, u"3A:C4:17:00:00:80", u"192.168.001.080", 7, UPDATE_CHANGED,
         {"9 192.168.1.50 [3A:C4:17:00:00:80||]", "3 192.168.1.50 [192.168.001.080|255.255.255.000|192.168.001.001]",
          "240 192.168.1.50 [||]"}},
        {"everything", nullptr, nullptr, nullptr, 7, UPDATE_ALL,
         {"29 192.168.1.50 [Cam TX||]", "5 192.168.1.50 [7||TX]", "9 192.168.1.50 [3A:C4:17:00:00:50||]",
          "3 192.168.1.50 [192.168.001.050|255.255.255.000|192.168.001.001]", "240 192.168.1.50 [||]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TxRig rig;
        ScannedTxRecord& r = rig.Unit();
        if (c.name)
            r.Reported.RepName = c.name;
        if (c.mac)
            r.Reported.RepMacAddr = c.mac;
        if (c.ip)
            r.Reported.RepIpAddr = c.ip;
        r.Reported.RepId = c.id;
        rig.Show();
        rig.panel.UpdateSettings(c.mask);
        EXPECT_EQ(rig.Queued(), c.queued);
        // The edited values must have become the unit's own, or a second update would queue them
        // again.
        EXPECT_FALSE(rig.panel.CheckModified());
    }
}

TEST(Nx2800TxPanel, ReadAndGroupIdFollowTheEncoderRules)
{
    TxRig rig;
    ScannedTxRecord& r = rig.Unit();
    // Prepares the last step of the test, where a negative ID meets an edited 0.
    r.Reported.RepId = 0;
    rig.Show();
    rig.panel.OnReadSettings();
    // Twelve reads as on the receiver, but 271 and 267 take the place of 261 and 263, the order
    // differs, and 267, 269 and 271 carry "TX". The receiver sends 269 without a parameter.
    const std::vector<std::string> expected = {
        "31 192.168.1.50 [||]",  "25 192.168.1.50 [||]",   "27 192.168.1.50 [||]",   "13 192.168.1.50 [||]",
        "17 192.168.1.50 [||]",  "15 192.168.1.50 [||]",   "19 192.168.1.50 [||]",   "271 192.168.1.50 [||TX]",
        "23 192.168.1.50 [||]",  "21 192.168.1.50 [||]",   "267 192.168.1.50 [||TX]", "269 192.168.1.50 [||TX]"};
    EXPECT_EQ(rig.Queued(), expected);
    // The leading 1 says that the call was made for the transmitter list.
    EXPECT_EQ(rig.frame.masks, (std::vector<std::vector<int>>{{1, 0x1DFF, 0}}));
    EXPECT_EQ(r.ConnFlag, -12);
    // A negative ID is replaced even by an edited 0.
    rig.Type(1547, u"-5");
    // Here the panels differ: the receiver leaves the typed "-3" standing when the edited ID is 0,
    // the transmitter writes the 0 back.
    EXPECT_EQ(rig.Text(1547), u"0");
}

TEST(Nx2800TxPanel, FirmwareAndEncoderFilesAreChosenAndUploadedApart)
{
    TxRig rig;
    rig.Show();
    zvtest::TempFolder temp;
    const CString encoderFile = MakeFirmwareFile(temp, u"fw/enc.bin");
    zvtest::ScriptedPrompts prompts;
    // One answer for the refused receiver file and one for the upload without an encoder file.
    prompts.Answer(IDOK).Answer(IDOK);
    rig.panel.chosen = {MakeFirmwareFile(temp, u"fw/RX_9.pkg"), encoderFile};
    rig.panel.OnBrowseFirmware(0);  // a receiver file
    rig.panel.OnUpdateFirmware(1);  // no encoder file yet: nothing opens, the user is told
    EXPECT_TRUE(rig.panel.upgrades.empty());
    rig.panel.OnBrowseFirmware(1);  // the encoder file's name is not tested
    EXPECT_EQ(prompts.Prompts().at(0).text, u"Selected file is NOT TX firmware. Please select TX firmware file.");
    // Exactly two titles: the upload attempt between the two browses must not open a file dialog
    // of its own.
    EXPECT_EQ(rig.panel.titles, (std::vector<CString>{u"Select ZV-NX230TX Firmware", u"Select ZV-NX230TX Encoder FW"}));
    EXPECT_EQ(rig.Text(2910), encoderFile);
    // The refused receiver file must leave no trace in the main firmware field.
    EXPECT_TRUE(rig.Text(2906).IsEmpty());
    rig.panel.OnUpdateFirmware(1);
    ASSERT_EQ(rig.panel.upgrades.size(), 1u);
    EXPECT_EQ(rig.panel.upgrades[0].paths, u"|" + encoderFile + u"|01");

    const CString firmware = MakeFirmwareFile(temp, u"fw/TX_2.pkg");
    rig.panel.chosen = {firmware};
    rig.panel.OnBrowseFirmware(0);
    rig.panel.OnUpdateFirmware(0);
    ASSERT_EQ(rig.panel.upgrades.size(), 2u);
    // The encoder file is still chosen at this point, yet the main upload leaves its path empty
    // and its flag at 0.
    EXPECT_EQ(rig.panel.upgrades[1].paths, firmware + u"||10");
    EXPECT_EQ(rig.panel.upgrades[1].caption, u"Cam TX (192.168.001.050)");
}

// A file belongs to the unit it was chosen for: another unit of the panel
// shows no file and uploads nothing, the first one gets its file back, and
// every upload checks the file again (tag, readable, not empty) before the
// upload dialog opens.
TEST(Nx2800Panels, AChosenFileIsTheUnitsOwnAndCheckedAgainBeforeItsUpload)
{
    // `index` is the panel's choice between main firmware (0) and encoder firmware (1), and
    // `field` is the edit that shows the chosen path. The "%s" in `upload` is replaced by the real
    // path later, as the temporary folder is not known here.
    struct Case {
        bool receiver;
        int index;
        int field;
        const char16_t* file;
        const char16_t* upload;  // what the upload dialog is given
    } cases[] = {
        {true, 0, 2906, u"fw/RX_1.4.pkg", u"%s"},
        {false, 0, 2906, u"fw/TX_1.4.pkg", u"%s||10"},
        {false, 1, 2910, u"fw/encoder.bin", u"|%s|01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.file).ToUtf8());
        zvtest::TempFolder temp;
        const CString path = MakeFirmwareFile(temp, c.file, 4096);
        RxRig rx;
        TxRig tx;
        // The two panels have different types, so the first is cast to the shared base to give
        // both branches one type. Calls on the base are then the same for either panel.
        CNx2800Panel& panel = c.receiver ? static_cast<CNx2800Panel&>(rx.panel) : tx.panel;
        // What the upload dialogs were given: the paths and the caption.
        auto upgrades = [&] {
            // The `Upgrade` struct belongs to the TestPanel template and is a different type for
            // each panel. Copying into plain pairs gives one type to compare.
            std::vector<std::pair<CString, CString>> out;
            if (c.receiver)
                for (const auto& u : rx.panel.upgrades)
                    out.emplace_back(u.paths, u.caption);
            else
                for (const auto& u : tx.panel.upgrades)
                    out.emplace_back(u.paths, u.caption);
            return out;
        };
        auto text = [&] { return c.receiver ? rx.Text(c.field) : tx.Text(c.field); };
        // The rigs' own Show() is tied to the first unit, so the switch between two units needs
        // this helper.
        auto show = [&](int unit) {
            if (c.receiver)
                rx.panel.SetScanRecord(&rx.frame.rxRecords[static_cast<size_t>(unit)], &rx.frame);
            else
                tx.panel.SetScanRecord(&tx.frame.txRecords[static_cast<size_t>(unit)], &tx.frame);
        };
        (c.receiver ? rx.panel.chosen : tx.panel.chosen) = {path};
        show(0);
        panel.OnBrowseFirmware(c.index);
        // Fatal: without a chosen file, the checks on the second unit would prove nothing.
        ASSERT_EQ(text(), path);

        show(1);
        EXPECT_TRUE(text().IsEmpty());
        {
            // Limited to this block, so that its answer and its count do not run into the next
            // attempt, which expects a message of its own.
            zvtest::ScriptedPrompts prompts;
            prompts.Answer(IDOK);
            panel.OnUpdateFirmware(c.index);
            ASSERT_EQ(prompts.Prompts().size(), 1u);
            EXPECT_EQ(prompts.Prompts()[0].caption, u"No Selected File.");
        }
        EXPECT_TRUE(upgrades().empty());

        show(0);
        // The path is back without a new browse, so it was kept for the unit and not just in the
        // field.
        EXPECT_EQ(text(), path);
        // Emptied after it was chosen: refused at the upload, nothing opens.
        std::filesystem::resize_file(path.ToUtf8(), 0);
        {
            zvtest::ScriptedPrompts prompts;
            prompts.Answer(IDOK);
            panel.OnUpdateFirmware(c.index);
            ASSERT_EQ(prompts.Prompts().size(), 1u);
            EXPECT_EQ(prompts.Prompts()[0].text, u"Firmware File Is Empty!");
        }
        EXPECT_TRUE(upgrades().empty());

        // The file is usable again, and the upload runs without another browse: being refused did
        // not make the panel forget the choice.
        std::filesystem::resize_file(path.ToUtf8(), 4096);
        panel.OnUpdateFirmware(c.index);
        // For the encoder case "|%s|01" becomes "|<path>|01". The comparison below wants exactly
        // one upload, so the two refused attempts must have recorded none.
        CString expected = c.upload;
        expected.Replace(u"%s", path);
        const CString caption = c.receiver ? u"Hall RX (192.168.001.060)" : u"Cam TX (192.168.001.050)";
        EXPECT_EQ(upgrades(), (std::vector<std::pair<CString, CString>>{{expected, caption}}));
    }
}

// "Update Firmware" before a file was chosen says which file to choose.
TEST(Nx2800Panels, UpdateFirmwareWithoutAChosenFileSaysWhichFileToChoose)
{
    // The messages differ only in the kind of file they name, which depends on the panel and on
    // `index`.
    struct Case {
        bool receiver;
        int index;
        const char16_t* text;
    } cases[] = {
        {true, 0, u"No firmware file is selected. Please select RX firmware file with \"...\" first."},
        {false, 0, u"No firmware file is selected. Please select TX firmware file with \"...\" first."},
        {false, 1, u"No firmware file is selected. Please select Encoder FW file with \"...\" first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        RxRig rx;
        TxRig tx;
        CNx2800Panel& panel = c.receiver ? static_cast<CNx2800Panel&>(rx.panel) : tx.panel;
        if (c.receiver)
            rx.Show();
        else
            tx.Show();
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        panel.OnUpdateFirmware(c.index);
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, CString(c.text));
        EXPECT_EQ(prompts.Prompts()[0].caption, u"No Selected File.");
        // The type also carries the button flags, so the icon bits are masked out before the
        // comparison.
        EXPECT_EQ(prompts.Prompts()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        EXPECT_TRUE(c.receiver ? rx.panel.upgrades.empty() : tx.panel.upgrades.empty());
    }
}

// What either panel makes of a chosen file: the family's tag on the file's own
// name (the other family's is the wrong model), and the upload dialogs' file
// checks (missing, empty, beyond the 32-bit size the chunk header carries).
TEST(Nx2800Panels, ChosenFirmwareFileIsCheckedAsTheUploadWouldCheckIt)
{
    zvtest::TempFolder temp;
    // 2^31 is 2147483648, one more than the largest signed 32-bit number, 2147483647, and so the
    // smallest size beyond that limit.
    const std::uintmax_t tooLarge = std::uintmax_t{1} << 31;
    struct Case {
        bool receiver;
        int index;
        const char16_t* file;  // below the temp folder; null: a missing file
        std::uintmax_t size;
        const char16_t* refusal;  // null: accepted
    } cases[] = {
        {true, 0, u"fw/RX_1.0.pkg", 4096, nullptr},
        {false, 0, u"fw/TX_1.0.pkg", 4096, nullptr},
        {true, 0, u"RX_fw/update.pkg", 4096, u"Selected file is NOT RX firmware. Please select RX firmware file."},
        {false, 0, u"TX_fw/update.pkg", 4096, u"Selected file is NOT TX firmware. Please select TX firmware file."},
        {true, 0, u"fw/TX_1.0.pkg", 4096, u"Selected file is NOT RX firmware. Please select RX firmware file."},
        {false, 0, u"fw/RX_1.0.pkg", 4096, u"Selected file is NOT TX firmware. Please select TX firmware file."},
        {true, 0, u"fw/RX_empty.pkg", 0, u"Firmware File Is Empty!"},
        {false, 1, u"fw/encoder.bin", 0, u"Firmware File Is Empty!"},
        {true, 0, u"fw/RX_huge.pkg", tooLarge, u"Firmware File Can Not Be Read!"},
        {false, 1, u"fw/huge.bin", tooLarge, u"Firmware File Can Not Be Read!"},
        {false, 0, nullptr, 0, u"Firmware File Can Not Be Read!"},
    };
    for (const Case& c : cases) {
        // The missing file is given a name with the right tag. It passes the name check, so the
        // refusal must come from reading the file.
        const CString path = c.file ? MakeFirmwareFile(temp, c.file, c.size) : temp.File(u"fw/TX_gone.pkg");
        SCOPED_TRACE(path.ToUtf8());
        zvtest::ScriptedPrompts prompts;
        // An answer is prepared only where a message is expected; for accepted files the list of
        // prompts must stay empty.
        if (c.refusal)
            prompts.Answer(IDOK);
        RxRig rx;
        TxRig tx;
        CNx2800Panel& panel = c.receiver ? static_cast<CNx2800Panel&>(rx.panel) : tx.panel;
        (c.receiver ? rx.panel.chosen : tx.panel.chosen) = {path};
        c.receiver ? rx.Show() : tx.Show();
        panel.OnBrowseFirmware(c.index);
        // The receiver has one file field, while the transmitter shows the encoder file in 2910
        // and the main file in 2906.
        const CString shown = c.receiver ? rx.Text(2906) : tx.Text(c.index == 1 ? 2910 : 2906);
        if (c.refusal) {
            ASSERT_EQ(prompts.Prompts().size(), 1u);
            EXPECT_EQ(prompts.Prompts()[0].text, c.refusal);
            // The caption is the same for a wrong name, an empty file and an unreadable one; just
            // the text tells them apart.
            EXPECT_EQ(prompts.Prompts()[0].caption, u"Wrong Selected File.");
            EXPECT_TRUE(shown.IsEmpty());
        } else {
            EXPECT_TRUE(prompts.Prompts().empty());
            EXPECT_EQ(shown, path);
        }
        // "WEB" is hidden in these panels and fetches nothing.
        panel.OnWebFirmware(c.index);
        EXPECT_TRUE((c.receiver ? rx.frame.queued : tx.frame.queued).empty());
        // The same count as after the browse, so the call above raised no message either.
        EXPECT_EQ(prompts.Prompts().size(), c.refusal ? 1u : 0u);
        // The cases share one temporary folder, and some files are 2 GiB long, so each is removed
        // at the end of its turn.
        if (c.file)
            std::filesystem::remove(path.ToUtf8());
    }
}

TEST(Nx2800Panels, FirmwareTagIsAFileNamePrefix)
{
    // The part after the last separator decides: "/a/RX_1.pkg" leaves "RX_1.pkg", which begins
    // with the tag.
    EXPECT_TRUE(CNx2800Panel::IsTaggedFirmwareFile(u"/a/RX_1.pkg", u"RX_"));
    EXPECT_TRUE(CNx2800Panel::IsTaggedFirmwareFile(u"RX_1.pkg", u"RX_"));
    // Backslashes separate folders too; otherwise the name would begin with "C:" and the tag would
    // be missed.
    EXPECT_TRUE(CNx2800Panel::IsTaggedFirmwareFile(u"C:\\a\\RX_1.pkg", u"RX_"));
    EXPECT_FALSE(CNx2800Panel::IsTaggedFirmwareFile(u"/a/RX_b/1.pkg", u"RX_"));
    // Containing the tag is not enough: this name begins with "new_".
    EXPECT_FALSE(CNx2800Panel::IsTaggedFirmwareFile(u"/a/new_RX_1.pkg", u"RX_"));
    // Upper and lower case count as different, which is why "rx_2.pkg" is refused in the receiver
    // test.
    EXPECT_FALSE(CNx2800Panel::IsTaggedFirmwareFile(u"/a/rx_1.pkg", u"RX_"));
}

}  // namespace
