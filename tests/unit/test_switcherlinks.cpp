// Title lines of the generated GUIs and the bulk matching of a switcher's
// entries against the project's units and the scanned records.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/modeltitle.h"
#include "device/switcherlinks.h"
#include "device/switchertables.h"
#include "gui/deviceproject.h"
#include "tests/support/devicetestsupport.h"

namespace {

// Records every property written; `onWrite` runs after each write (a GUI
// redraw that asks the device again).
class RecordingProject : public CDeviceProject {
public:
    bool SetElementProperty(int, const CString& page, const CString& subPage, const CString&, const CString& element,
                            const CString& property, const CString& value) override
    {
        writes.push_back(page + u"/" + subPage + u"/" + element + u"." + property + u"=" + value);
        if (onWrite)
            onWrite();
        return true;
    }
    std::vector<CString> writes;
    std::function<void()> onWrite;
};

class LinkFrame : public RecordingFrame {
public:
    void ColorIoLists(CSDevice* switcher) override
    {
        RecordingFrame::ColorIoLists(switcher);
        if (onColor)
            onColor();
    }
    void FillIoLists(CSDevice* switcher) override { filled.push_back(switcher); }
    void InvalidateCanvas() override { ++canvasRedraws; }
    std::vector<CSDevice*> filled;
    int canvasRedraws = 0;
    std::function<void()> onColor;
};

CString Title(const RecordingProject& p)
{
    const CString prefix = u"Main_Page//Title_Text.value=";
    for (const CString& w : p.writes)
        if (w.Left(prefix.GetLength()) == prefix)
            return w.Mid(prefix.GetLength());
    return u"<none>";
}

class SwitcherLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.txRecords.reserve(16);
        frame.rxRecords.reserve(16);
    }
    void Make(int type, int in, int out)
    {
        sw.DeviceType = type;
        sw.SetOwner(&frame);
        CSwitcherTables(sw).InitSwitcher(u"Lobby", in, out, 1);
        sw.Modified = 0;
        project = new RecordingProject;
        sw.Project = project;
    }
    CSDevice* Unit(int type, const char16_t* ip, const char16_t* name)
    {
        units.push_back(std::make_unique<CSDevice>());
        CSDevice* u = units.back().get();
        u->DeviceType = type;
        u->MainIPAddress = ip;
        u->DeviceName = name;
        (type % 2 ? frame.encoders : frame.decoders).push_back(u);
        return u;
    }
    // A scanned record appended to the frame's encoder or decoder table.
    template <class Record>
    static Record& Add(std::vector<Record>& table, const char16_t* mac, const char16_t* ip, const char16_t* name,
                       int id)
    {
        Record& r = table.emplace_back();
        r.MacAddr = mac;
        r.IpAddr = ip;
        r.Name = name;
        r.Id = id;
        return r;
    }
    ScannedTxRecord& Tx(const char16_t* mac, const char16_t* ip, const char16_t* name, int id)
    {
        return Add(frame.txRecords, mac, ip, name, id);
    }
    ScannedRxRecord& Rx(const char16_t* mac, const char16_t* ip, const char16_t* name, int id)
    {
        return Add(frame.rxRecords, mac, ip, name, id);
    }

    ScriptedDeviceUi ui;
    LinkFrame frame;
    std::vector<std::unique_ptr<CSDevice>> units;
    CSDevice sw;
    RecordingProject* project = nullptr;  // owned by sw
};

}  // namespace

// ---- titles ------------------------------------------------------------------------

TEST(ModelTitle, EachModelGetsItsTitleLine)
{
    struct Case {
        int type;
        int specControl;
        int version;
        bool host;
        const char16_t* title;
    } cases[] = {
        {43, 0, 0, false, u"Devezavuzi 4K AV 8x4 \"Lobby\" (192.168.001.005)"},
        {43, 1, 0, false, u"ZVM Monitoring System 8x4   v.1.3.05"},
        {44, 2, 0, false, u"ZV Courthouse System 8x4   v.1.3.05"},
        {44, 0, 0, true, u"Devezavuzi NX5700 AV 8x4 \"Lobby\" (010.000.000.007)"},
        {45, 0, 0, false, u"IP System AV 8x4 Matrix Switcher \"Lobby\""},
        {32, 0, 10500, false, u"Devezavuzi AV 8x4 \"Lobby\" (010.000.000.009)"},
        {32, 0, 20000, false, u"<none>"},
        {34, 0, 0, false, u"Devezavuzi AV 8x4 \"Lobby\" (010.000.000.009)"},
        {10, 0, 0, false, u"Model Video Matrix 8x8 DSP \"Hall\" (010.000.000.009)"},
        {12, 0, 0, false, u"Model Video Matrix 4x4 \"Hall\" (010.000.000.009)"},
        {31, 0, 0, false, u"Model Wall Plate Keypad JB8-2 \"Hall\" (010.000.000.009)"},
        {21, 0, 0, false, u"Model Presentation Switcher \"Hall\" (010.000.000.009)"},
        {6, 0, 0, false, u"Model Video Switcher \"Hall\" (010.000.000.009)"},
        {46, 0, 0, false, u"Model Video Switcher (USB)"},
        {40, 0, 0, false, u"<none>"},
        {48, 0, 0, false, u"<none>"},
    };
    for (const Case& c : cases) {
        CSDevice host;
        host.MainIPAddress = u"10.0.0.7";
        CSDevice d;
        auto* project = new RecordingProject;
        d.Project = project;
        d.DeviceType = c.type;
        d.SpecControl = c.specControl;
        d.MainVersionNumber = c.version;
        d.ModelName = u"Model";
        d.NewDeviceName = u"Lobby";
        d.DeviceName = u"Hall";
        d.NewMainIPAddress = u"192.168.1.5";
        d.MainIPAddress = u"10.0.0.9";
        d.NumInputs = 8;
        d.NumOutputs = 4;
        d.HostDevice = c.host ? &host : nullptr;
        d.ModelTitle().SetModelTitle();
        EXPECT_EQ(Title(*project), c.title) << c.type;
        EXPECT_EQ(project->writes.size(), CString(c.title) == u"<none>" ? 0u : 1u) << c.type;
        EXPECT_EQ(d.GuiSelectedOutput, c.specControl > 0 ? 1 : -1) << c.type;
    }
    // No GUI project: the title is built and goes nowhere.
    CSDevice bare;
    bare.DeviceType = 43;
    bare.ModelTitle().SetModelTitle();
}

TEST(ModelTitle, AGuiThatAsksForTheTitleAgainDoesNotLoop)
{
    for (int type : {1, 43}) {  // a matrix (which refreshes its GUI first) and a switcher
        CSDevice d;
        d.DeviceType = type;
        auto* project = new RecordingProject;
        d.Project = project;
        project->onWrite = [&] { d.ModelTitle().SetModelTitle(); };
        d.ModelTitle().SetModelTitle();
        EXPECT_EQ(project->writes.size(), 1u) << type;
        EXPECT_FALSE(d.ModelTitle().TitleBusy);
        d.ModelTitle().SetModelTitle();  // the next call is served again
        EXPECT_EQ(project->writes.size(), 2u) << type;
    }
}

// ---- the 4K kinds ----------------------------------------------------------------

TEST_F(SwitcherLinks, EntriesBindToTheLastUnitOfTheKindAtTheirAddress)
{
    Make(43, 2, 2);
    sw.ScanLinked = 1;
    sw.Inputs[0]->IP = u"10.0.0.11";
    sw.Inputs[1]->IP = u"10.0.0.12";
    sw.Inputs[1]->Index = 7;
    sw.Inputs[1]->Link = 0x10013;
    sw.Outputs[1]->IP = u"10.0.0.21";
    CSDevice* early = Unit(37, u"10.0.0.11", u"Cam A");
    CSDevice* other = Unit(39, u"10.0.0.12", u"NX5700 enc");  // not a 4K kind of this switcher
    CSDevice* late = Unit(41, u"010.000.000.011", u"Cam B");
    CSDevice* stale = Unit(37, u"10.0.0.99", u"Gone");
    stale->Flags = 0x10003;
    other->Flags = 0x10003;
    CSDevice* decoder = Unit(42, u"10.0.0.21", u"Screen");

    sw.SwitcherLinks().RefreshSwitcherLinks();

    const IODeviceInfo& in1 = *sw.Inputs[0];
    EXPECT_EQ(in1.Index, 2);  // the later unit in the encoder list
    EXPECT_EQ(in1.Link & 1, 1);
    EXPECT_EQ(in1.Name, u"Cam B");
    EXPECT_EQ(early->Flags & 1, 1);
    EXPECT_EQ(late->Flags & 1, 1);
    EXPECT_EQ(stale->Flags, 2);       // bit 0 and the upper half cleared
    EXPECT_EQ(other->Flags, 0x10003);  // another kind is left alone
    // The entry whose unit is gone keeps its texts and ends unbound.
    const IODeviceInfo& in2 = *sw.Inputs[1];
    EXPECT_EQ(in2.Index, -1);
    EXPECT_EQ(in2.Link, 2);  // bits 0 and 4 and the upper half cleared
    EXPECT_EQ(in2.Name, u"Input 2");
    EXPECT_EQ(sw.Outputs[1]->Index, 0);
    EXPECT_EQ(sw.Outputs[1]->Name, u"Screen");
    EXPECT_EQ(decoder->Flags & 1, 1);
    // The first unit found became the host; the title waits for a decoder host.
    EXPECT_EQ(sw.HostDevice, early);
    EXPECT_EQ(Title(*project), u"<none>");
    EXPECT_EQ(sw.Modified, 1);
    EXPECT_EQ(frame.filled, std::vector<CSDevice*>{&sw});
    EXPECT_EQ(frame.colored, std::vector<CSDevice*>{&sw});
}

TEST_F(SwitcherLinks, ADecoderHostTitlesTheSwitcherAndTheLinkModeGuardsTheNames)
{
    Make(44, 1, 2);
    sw.Outputs[0]->IP = u"10.0.0.31";
    CSDevice* decoder = Unit(40, u"10.0.0.31", u"Wall left");
    Unit(38, u"10.0.0.31", u"NX470 dec");  // not an NX5700 decoder
    // Link mode off: bound, bits set, no names copied, the modified flag kept.
    sw.SwitcherLinks().RefreshSwitcherLinks();
    EXPECT_EQ(sw.Outputs[0]->Index, 0);
    EXPECT_EQ(sw.Outputs[0]->Name, u"Output 1");
    EXPECT_EQ(decoder->Flags & 1, 1);
    EXPECT_EQ(sw.Modified, 0);
    EXPECT_TRUE(frame.filled.empty());
    EXPECT_EQ(sw.HostDevice, decoder);
    EXPECT_EQ(Title(*project), u"Devezavuzi NX5700 AV 1x2 \"Lobby\" (010.000.000.031)");

    // The host stays, so no second title; with the link mode the name comes.
    sw.ScanLinked = 1;
    project->writes.clear();
    sw.SwitcherLinks().RefreshSwitcherLinks();
    EXPECT_EQ(sw.Outputs[0]->Name, u"Wall left");
    EXPECT_TRUE(project->writes.empty());
    EXPECT_EQ(sw.Modified, 1);
    // Without an owner nothing happens.
    CSDevice orphan;
    orphan.DeviceType = 44;
    CSwitcherTables(orphan).InitSwitcher(u"X", 1, 1, 1);
    orphan.Outputs[0]->Index = 4;
    orphan.SwitcherLinks().RefreshSwitcherLinks();
    EXPECT_EQ(orphan.Outputs[0]->Index, 4);
}

TEST_F(SwitcherLinks, RelinkRebindsQuietlyAndTheSyncCopiesFromTheBoundUnit)
{
    Make(43, 1, 1);
    sw.ScanLinked = 1;
    sw.Inputs[0]->IP = u"10.0.0.11";
    Unit(37, u"10.0.0.11", u"Cam A");
    sw.Modified = 0;
    sw.SwitcherLinks().RelinkIoToProjectUnits();
    EXPECT_EQ(sw.Inputs[0]->Index, 0);
    EXPECT_EQ(sw.HostDevice, nullptr);
    EXPECT_EQ(sw.Inputs[0]->Name, u"Cam A");  // by the sync
    EXPECT_EQ(sw.Modified, 0);
    EXPECT_TRUE(project->writes.empty());
    EXPECT_EQ(frame.filled.size(), 1u);
    EXPECT_TRUE(frame.colored.empty());

    // The sync copies from the unit at the link index; an index outside the
    // list is skipped.
    units[0]->DeviceName = u"Cam A2";
    sw.SwitcherLinks().SyncIoFromProjectUnits();
    EXPECT_EQ(sw.Inputs[0]->Name, u"Cam A2");
    sw.Inputs[0]->Index = 5;
    units[0]->DeviceName = u"Cam A3";
    sw.SwitcherLinks().SyncIoFromProjectUnits();
    EXPECT_EQ(sw.Inputs[0]->Name, u"Cam A2");
    EXPECT_EQ(sw.Modified, 0);
}

// ---- the RU-Rivaduro ---------------------------------------------------------------

TEST_F(SwitcherLinks, RivaduroEntriesBindToScannedRecordsByMac)
{
    Make(45, 2, 1);
    sw.ScanLinked = 1;
    sw.Inputs[0]->MAC = u"3a:c4:17:00:00:01";
    sw.Inputs[1]->MAC = u"3a:c4:17:00:00:02";
    sw.Outputs[0]->MAC = u"3A:C4:17:00:00:03";
    ScannedTxRecord& other = Tx(u"3A:C4:17:00:00:09", u"10.0.0.9", u"Spare", 9);
    other.FileFlag = 0x10001;
    Tx(u"3A:C4:17:00:00:01", u"10.0.0.1", u"Cam 1", 4);
    ScannedTxRecord& silent = Tx(u"3A:C4:17:00:00:02", u"10.0.0.2", u"Cam 2", 5);
    silent.ConnFlag = 21;
    Rx(u"3A:C4:17:00:00:03", u"10.0.0.3", u"Screen", 4);
    const int input1Id = sw.Inputs[0]->Input;

    sw.SwitcherLinks().RefreshSwitcherLinks();

    EXPECT_EQ(other.FileFlag, 0);
    EXPECT_EQ(sw.Inputs[0]->Index, 1);
    EXPECT_EQ(sw.Inputs[0]->Link, 1);
    EXPECT_EQ(sw.Inputs[0]->Name, u"Cam 1");
    EXPECT_EQ(sw.Inputs[0]->IP, u"10.0.0.1");
    EXPECT_EQ(sw.Inputs[0]->Input, input1Id);  // no renumbering, no ID
    EXPECT_EQ(sw.Inputs[1]->Link, 1 + 16);      // not answering
    EXPECT_EQ(frame.txRecords[1].FileFlag & 1, 1);
    EXPECT_EQ(sw.Outputs[0]->Index, 0);
    EXPECT_EQ(frame.rxRecords[0].FileFlag & 1, 1);
    EXPECT_EQ(sw.Modified, 1);
}

// Entries and records meet as IsSameMac compares them (the six parts as read,
// any spelling): every record of an entry's MAC binds it in record order, so
// the last gives the index and the name, and each is marked in the switcher.
TEST_F(SwitcherLinks, EveryRecordOfAnEntrysMacBindsItInRecordOrder)
{
    Make(45, 5, 1);
    sw.ScanLinked = 1;
    const char16_t* entryMacs[] = {u"3a:c4:17:00:00:01", u"3A:C4:17:0:0:2", u"", u"3a:c4:17:00:00:0f", u"zz"};
    for (int i = 0; i < 5; ++i)
        sw.Inputs[static_cast<size_t>(i)]->MAC = entryMacs[i];
    Tx(u"3A:C4:17:00:00:02", u"10.0.0.2", u"Two", 2);
    Tx(u"3A:C4:17:00:00:01", u"10.0.0.1", u"One", 1);
    Tx(u"garbage", u"10.0.0.7", u"No MAC", 7);
    Tx(u"3A:C4:17:00:00:01", u"10.0.0.11", u"One again", 11);
    Tx(u" 3a:c4:17:00:00:02", u"10.0.0.12", u"Two again", 12);

    sw.SwitcherLinks().RefreshSwitcherLinks();

    struct Expected {
        int index;
        const char16_t* name;
        const char16_t* ip;
    };
    // An empty MAC and one that does not read are all zeros: they meet the
    // record whose MAC does not read either.
    const Expected expected[] = {{3, u"One again", u"10.0.0.11"},
                                 {4, u"Two again", u"10.0.0.12"},
                                 {2, u"No MAC", u"10.0.0.7"},
                                 {-1, nullptr, nullptr},
                                 {2, u"No MAC", u"10.0.0.7"}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const IODeviceInfo& e = *sw.Inputs[static_cast<size_t>(i)];
        EXPECT_EQ(e.Index, expected[i].index);
        EXPECT_EQ(e.Link & 1, expected[i].index >= 0 ? 1 : 0);
        if (expected[i].name) {
            EXPECT_EQ(e.Name, expected[i].name);
            EXPECT_EQ(e.IP, expected[i].ip);
        }
    }
    for (const ScannedTxRecord& r : frame.txRecords)
        EXPECT_EQ(r.FileFlag & 1, 1) << r.Name;
}

TEST_F(SwitcherLinks, TheScanSyncCopiesNamesAddressesAndIdsOfARivaduroOnly)
{
    Make(45, 1, 1);
    sw.ScanLinked = 1;
    sw.Inputs[0]->MAC = u"3a:c4:17:00:00:01";
    sw.Outputs[0]->MAC = u"3a:c4:17:00:00:03";
    Tx(u"3A:C4:17:00:00:01", u"10.0.0.1", u"Cam 1", 4);
    Rx(u"3A:C4:17:00:00:03", u"10.0.0.3", u"Screen", 6);
    sw.SwitcherLinks().RefreshSwitcherLinks();
    frame.txRecords[0].Name = u"Cam 1b";
    frame.txRecords[0].Id = 12;
    frame.rxRecords[0].IpAddr = u"10.0.0.33";
    frame.rxRecords[0].Id = 13;
    sw.Modified = 0;

    sw.SwitcherLinks().SyncIoFromScan();
    EXPECT_EQ(sw.Inputs[0]->Name, u"Cam 1b");
    EXPECT_EQ(sw.Inputs[0]->Input, 12);
    EXPECT_EQ(sw.Outputs[0]->IP, u"10.0.0.33");
    EXPECT_EQ(sw.Outputs[0]->Input, 13);
    EXPECT_EQ(frame.canvasRedraws, 1);
    EXPECT_EQ(sw.Modified, 0);
    sw.SwitcherLinks().SyncIoFromScan();  // nothing differs now
    EXPECT_EQ(frame.canvasRedraws, 1);

    // Another kind, or the link mode off: nothing is copied.
    frame.txRecords[0].Name = u"Cam 1c";
    sw.ScanLinked = 0;
    sw.SwitcherLinks().SyncIoFromScan();
    sw.ScanLinked = 1;
    sw.DeviceType = 43;
    sw.SwitcherLinks().SyncIoFromScan();
    EXPECT_EQ(sw.Inputs[0]->Name, u"Cam 1b");
    EXPECT_EQ(frame.canvasRedraws, 1);
}

TEST_F(SwitcherLinks, AViewRefreshThatRefreshesTheLinksAgainDoesNotLoop)
{
    Make(43, 1, 1);
    sw.ScanLinked = 1;
    sw.Inputs[0]->IP = u"10.0.0.11";
    Unit(37, u"10.0.0.11", u"Cam A");
    // The frame's list refresh refreshes its views, which refresh the links.
    frame.onColor = [&] {
        sw.SwitcherLinks().RefreshSwitcherLinks();
        sw.SwitcherLinks().RelinkIoToProjectUnits();
        sw.SwitcherLinks().SyncIoFromProjectUnits();
    };
    sw.SwitcherLinks().RefreshSwitcherLinks();
    EXPECT_EQ(frame.colored.size(), 1u);
    EXPECT_EQ(frame.filled.size(), 1u);
    EXPECT_FALSE(sw.SwitcherLinks().LinkRefreshBusy);
    sw.SwitcherLinks().RefreshSwitcherLinks();  // served again afterwards
    EXPECT_EQ(frame.colored.size(), 2u);
}
