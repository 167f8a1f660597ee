/*
 * Runs the processing of a finished scan against a recording host and checks the devices, log
 * lines and window calls that come out. A test fills entries of the probe list, mostly through
 * Answer, or puts devices and records straight into the scan context, and then calls
 * ProcessFoundUnits once. The processor sorts the units into the context's encoder, decoder and
 * product lists, which the tests read back. Context, processor and timers belong to one session
 * rig, so whatever a test sets in the context beforehand is what the processor works on. The last
 * test stands apart and checks which connection button is shown as checked for a scan kind.
 */
#include "tests/support/scantestsupport.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "scan/discoveryreplies.h"
#include "scan/foundunits.h"

namespace {

// The host of the found-unit processing: records the finishing window calls.
class FoundHost : public RecordingScanHost {
public:
    // The overrides note their calls in one shared list, so a test can compare the whole sequence,
    // including calls that must not occur, such as "unit row" after a full scan.
    void UpdateAllCommandUI() override { steps.push_back("scan commands"); }
    void UpdateDeviceFilterButtons() override { steps.push_back("filter buttons"); }
    void BuildSwitchersFromScan() override { steps.push_back("build switchers"); }
    // The end of the IP systems' link refresh.
    void RefreshTree(int) override { steps.push_back("ip system links"); }
    void RefreshDevicesTree(int flag) override { steps.push_back("devices tree " + std::to_string(flag)); }
    void RefreshUnitRow(const ScannedUnitRef&) override { steps.push_back("unit row"); }
    void OpenDeviceGui(CSDevice* device, int flag) override
    {
        steps.push_back("open gui " + std::to_string(flag));
        guiDevice = device;
        // The context is told as well, so that steps running after the opening find the device
        // there, not just in this host.
        ctx->m_pGuiDevice = device;
    }
    void RefreshDeviceSelectPage(CSDevice*) override { steps.push_back("select page"); }
    void RefreshGui(CSDevice*) override { steps.push_back("refresh gui"); }

    std::vector<std::string> steps;
    CSDevice* guiDevice = nullptr;
    // Not owned. The fixture sets it after building the session; OpenDeviceGui dereferences it
    // without a check, so it must be set before any processing.
    CScanContext* ctx = nullptr;
};

// First group of an identifying reply; Answer appends the model and the name as two further
// groups, giving for example (APPLUNSET)(LT650)(Box).
const char kApp[] = "(APPLUNSET)";

struct IoRow {
    const char* name;
    const char* ip;
};

// A unit's input/output information text as the probe collects it: system
// ID, counts, one fixed-width row per input and output; a decoder adds its
// video-wall place.
std::string IoText(std::vector<IoRow> inputs, std::vector<IoRow> outputs, bool decoder = false)
{
    std::string t = platform::FormatA(";%04d;%04d;%04d;", 1, static_cast<int>(inputs.size()),
                                      static_cast<int>(outputs.size()));
    // Numbering runs on from the inputs into the outputs: with two inputs, the first output gets
    // 0003.
    int id = 1;
    for (const auto* rows : {&inputs, &outputs})
        for (const IoRow& r : *rows)
            t += platform::FormatA("%04d;%04d;%-15s;%-17s;%-16s;", id++, 1, FormatIp3Digit(CString(r.ip)),
                                   "3A:C4:17:00:00:01", r.name);
    if (decoder)
        for (int i = 0; i < 19; ++i)
            t += "0000;";
    return t;
}

// Gives each test a fresh session, an empty probe list and a scan folder of its own on disk.
class FoundUnits : public ::testing::Test {
protected:
    FoundUnits()
        : folder(std::filesystem::temp_directory_path() / ("zv_found_" + std::to_string(::getpid()))),
          rig(host, port),
          timers(rig.timers),
          ctx(rig.session.m_scan),
          processor(rig.session.m_foundUnits)
    {
        // Done in the body because the host is built before the rig that holds the context.
        host.ctx = &ctx;
        std::filesystem::create_directories(folder);
        // The trailing slash makes the path a folder prefix; without this call the scan file saved
        // at the end would not land in the folder that is removed afterwards.
        rig.session.m_scanFile.SetScansFolder(CString::FromUtf8(folder.string() + "/"));
        // The saved scan file is named after this address with its parts padded:
        // Scan_192.168.001.010.js.
        ctx.m_strScannedNetwork = u"192.168.1.10";
        ctx.RecreateSwitchers(nullptr, 1);
    }
    ~FoundUnits() override
    {
        // The error_code overload reports a failed removal without throwing, which in a destructor
        // would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Fills one entry as if the unit had answered its probe. `kind` 0 stands for a newly found
    // unit; 1, 2 and 3 identify again a device already in the encoder, decoder or product list.
    // ConfigText is left alone, so a test that needs it sets it separately.
    void Answer(int entry, const char* ip, const std::string& model, const char* name, const std::string& io = "",
                int kind = 0)
    {
        ScanProbeEntry& e = probes[static_cast<size_t>(entry)];
        e.Address = ip;
        e.Reachable = 1;
        e.ReplyText = CString(std::string(kApp) + "(" + model + ")(" + name + ")");
        e.InfoText = CString(io);
        e.EntryKind = kind;
    }
    // Allocated with new because the context lists hold plain pointers and the processor deletes a
    // device that drops out of them. The caller hands the result to a list.
    CSDevice* Device(const char* ip, int type, const char* name)
    {
        auto* d = new CSDevice();
        d->MainIPAddress = ip;
        d->DeviceType = type;
        d->DeviceName = name;
        return d;
    }
    std::vector<std::string> Names(const std::vector<CSDevice*>& list)
    {
        std::vector<std::string> out;
        for (const CSDevice* d : list)
            out.push_back(d->DeviceName.ToUtf8());
        return out;
    }

    std::filesystem::path folder;
    FoundHost host;
    RecordingCmdPort port;
    // Members are built in the order declared here: the rig takes the host and port, and the
    // references below point into the rig. Moving one of them above the rig would bind it to an
    // object not yet built.
    SessionRig rig;
    platform::TestTimerHost& timers;
    CScanContext& ctx;
    ScanProbeList probes;
    CFoundUnitProcessor& processor;
};

}  // namespace

TEST_F(FoundUnits, AnsweringProbesBecomeDevicesOfTheirLists)
{
    // Started here so that the check after processing proves the timer was stopped, not that it
    // never ran.
    timers.SetTimer(TIMER_KEY_NETWORK_SCAN, 30);
    Answer(20, "192.168.1.20", "ZV-NX470ENC", "Enc1");
    Answer(40, "192.168.1.40", "ZV-NX5700DEC", "Dec1", IoText({{"Enc1", "192.168.1.20"}}, {}, true));
    Answer(50, "192.168.1.50", "LT650", "Box");
    Answer(60, "192.168.1.60", "ZV-JB8", "Pad");
    probes[70].Address = u"192.168.1.70";
    probes[70].Reachable = 1;
    // A unit that answers with text holding no model becomes no device but is logged as unknown,
    // unlike entry 80 below, which leaves no trace in the log.
    probes[70].ReplyText = u"login:";
    probes[80].Address = u"192.168.1.80";  // never answered
    processor.ProcessFoundUnits(probes);

    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_NETWORK_SCAN));
    EXPECT_EQ(Names(ctx.m_arrEncoders), (std::vector<std::string>{"Enc1"}));
    EXPECT_EQ(Names(ctx.m_arrDecoders), (std::vector<std::string>{"Dec1"}));
    EXPECT_EQ(Names(ctx.m_arrProducts), (std::vector<std::string>{"Box", "Pad"}));
    const CSDevice* enc = ctx.m_arrEncoders[0];
    EXPECT_EQ(enc->DeviceType, 37);
    EXPECT_EQ(enc->MainIPAddress, u"192.168.1.20");
    EXPECT_EQ(enc->NewMainIPAddress, u"192.168.1.20");
    EXPECT_EQ(ctx.m_arrDecoders[0]->NumInputs, 1);
    ASSERT_EQ(ctx.m_arrDecoders[0]->Inputs.size(), 1u);
    // The row keeps the padded address of the information text, while the device's own address
    // above stays as the probe had it.
    EXPECT_EQ(ctx.m_arrDecoders[0]->Inputs[0]->IP, u"192.168.001.020");
    EXPECT_TRUE(host.LogHas("12:00:00    192.168.1.20 - \"Enc1\" Device found\r\n"));
    EXPECT_TRUE(host.LogHas("12:00:00    192.168.1.40 - \"Dec1\" Device found\r\n"));
    EXPECT_TRUE(host.LogHas("12:00:00    Unknown Device: 192.168.1.70\r\n"));
    EXPECT_FALSE(host.LogHas("192.168.1.80"));
    EXPECT_EQ(ctx.m_nScanType, SCAN_NETWORK);
}

TEST_F(FoundUnits, TheFirstConfiguredEncoderOfEachFamilyIsTheSwitcherReference)
{
    host.serviceMode = true;
    // With an input and an output row this encoder counts as configured. B below is as well, but
    // comes second in the same family, and E has no inputs.
    Answer(20, "192.168.1.20", "ZV-NX470ENC", "A", IoText({{"A", "192.168.1.20"}}, {{"D", "192.168.1.40"}}));
    probes[20].ConfigText = u"CONFIG-A\r\n";
    Answer(21, "192.168.1.21", "ZV-NX470ENC", "B", IoText({{"B", "192.168.1.21"}}, {{"D", "192.168.1.40"}}));
    Answer(22, "192.168.1.22", "ZV-NX5700ENC", "C", IoText({{"C", "192.168.1.22"}}, {{"D", "192.168.1.40"}}));
    Answer(23, "192.168.1.23", "ZV-NX370ENC", "E", IoText({}, {{"D", "192.168.1.40"}}));
    processor.ProcessFoundUnits(probes);
    ASSERT_EQ(ctx.m_arrEncoders.size(), 4u);
    EXPECT_EQ(ctx.m_pSwitcherRef4k, ctx.m_arrEncoders[0]);
    EXPECT_EQ(ctx.m_pSwitcherRef5700, ctx.m_arrEncoders[2]);
    EXPECT_TRUE(host.LogHas("192.168.1.20 - \"A\" Device found (Configuration)\r\nCONFIG-A\r\n"));
    EXPECT_TRUE(host.LogHas("192.168.1.21 - \"B\" Device found\r\n"));
    // C has no ConfigText and still gets the mark, so being chosen as a reference brings it, not
    // the presence of a text.
    EXPECT_TRUE(host.LogHas("192.168.1.22 - \"C\" Device found (Configuration)\r\n"));
    EXPECT_TRUE(host.LogHas("192.168.1.23 - \"E\" Device found\r\n"));
}

TEST_F(FoundUnits, AControlBoxTakesItsNameFromItsParenthesisedReply)
{
    // The information text is a bare name in parentheses here. It wins over the name in the reply,
    // and is then emptied so it is not read as input and output rows.
    Answer(50, "192.168.1.50", "LT650", "ignored", "(Meeting Room)");
    processor.ProcessFoundUnits(probes);
    ASSERT_EQ(ctx.m_arrProducts.size(), 1u);
    EXPECT_EQ(ctx.m_arrProducts[0]->DeviceName, u"Meeting Room");
    EXPECT_EQ(ctx.m_arrProducts[0]->NewDeviceName, u"Meeting Room");
    EXPECT_TRUE(probes[50].InfoText.IsEmpty());
    EXPECT_EQ(ctx.m_arrProducts[0]->NumInputs, 0) << "the name is not parsed as unit data";
    EXPECT_TRUE(host.LogHas("192.168.1.50 - \"Meeting Room\" Device found\r\n"));
}

TEST_F(FoundUnits, ControlBoxesFoundOnlyByDiscoveryBecomeProjectDevices)
{
    CDiscoveryReplies discovery(ctx, host.Roles(), host);
    const std::string box = R"({"Product":"ZV-LT650","Name":"Box","Id":"1","Ip":"192.168.1.77","Port":"5000"})";
    discovery.AddReplySlot(reinterpret_cast<const BYTE*>(box.data()), static_cast<int>(box.size()), Ipv4("192.168.1.77"));
    const std::string enc = R"({"Product":"ZV-NX470","Name":"E","Id":"2","Ip":"192.168.1.20"})";
    discovery.AddReplySlot(reinterpret_cast<const BYTE*>(enc.data()), static_cast<int>(enc.size()), Ipv4("192.168.1.20"));
    // Has to run before the processing, which reads the records built here. No probe entry is
    // answered in this test, so the device can come from discovery alone.
    discovery.BuildProductRecords(probes);
    processor.ProcessFoundUnits(probes);
    ASSERT_EQ(ctx.m_arrProducts.size(), 1u) << "the discovered encoder is not a control box";
    const CSDevice* d = ctx.m_arrProducts[0];
    EXPECT_EQ(d->DeviceType, 32);
    EXPECT_EQ(d->ModelName, u"ZV-LT650");
    // The name is the product's, not the "Box" the reply gives.
    EXPECT_EQ(d->DeviceName, u"ZV-LT650");
    EXPECT_EQ(d->MainIPPort, u"5000");
    EXPECT_EQ(d->NewMainIPPort, u"5000");
    EXPECT_TRUE(host.LogHas("192.168.1.77 - \"ZV-LT650\" Device found\r\n"));
}

TEST_F(FoundUnits, TheFirstNx470OfAnotherNetworkIsProcessedFromEntry256)
{
    CDiscoveryReplies discovery(ctx, host.Roles(), host);
    const std::string far = R"({"Product":"ZV-NX470ENC","Name":"Far","Id":"3","Ip":"10.0.0.20"})";
    discovery.AddReplySlot(reinterpret_cast<const BYTE*>(far.data()), static_cast<int>(far.size()), Ipv4("10.0.0.20"));
    discovery.BuildProductRecords(probes);
    // Checked before Answer, which writes the address itself and would hide an entry that
    // discovery had left empty.
    ASSERT_EQ(probes[256].Address, u"10.0.0.20");
    // The probe pool walks entry 256 like any other and the unit answers.
    Answer(256, "10.0.0.20", "ZV-NX470ENC", "Far");
    processor.ProcessFoundUnits(probes);
    ASSERT_EQ(ctx.m_arrEncoders.size(), 1u);
    EXPECT_EQ(ctx.m_arrEncoders[0]->MainIPAddress, u"10.0.0.20");
    EXPECT_EQ(ctx.m_arrEncoders[0]->DeviceName, u"Far");
}

TEST_F(FoundUnits, AfterAddToScanANewUnitGoesBeforeTheDeviceWithItsAddress)
{
    ctx.m_arrEncoders.push_back(Device("192.168.1.10", 37, "First"));
    ctx.m_arrEncoders.push_back(Device("192.168.001.020", 37, "Old"));
    Answer(20, "192.168.1.20", "ZV-NX470ENC", "New");
    processor.ProcessFoundUnits(probes);
    EXPECT_EQ(Names(ctx.m_arrEncoders), (std::vector<std::string>{"First", "New", "Old"}));
}

TEST_F(FoundUnits, AKnownDeviceIsIdentifiedAgainAndKeepsOneList)
{
    CSDevice* known = Device("192.168.1.30", 37, "Was");
    ctx.m_arrEncoders.push_back(known);
    CSDevice* kept = Device("192.168.1.31", 38, "Kept");
    ctx.m_arrDecoders.push_back(kept);
    CSDevice* moved = Device("192.168.1.32", 3, "Moved");
    CSDevice* zero = Device("192.168.1.34", 0, "Zero");  // read from a scan file with an unknown model
    // `moved` and `zero` start in the product list, and the first ends among the decoders. `zero`
    // is deleted by the processing, so it must not be dereferenced afterwards.
    ctx.m_arrProducts = {moved, zero};
    ctx.m_pSwitcherRef4k = known;
    Answer(30, "192.168.1.30", "ZV-NX470ENC", "Again", "", 1);
    probes[31].Address = u"192.168.1.31";
    probes[31].Reachable = 1;
    // Well formed but with an unknown model: the device stays in its list with its type, and its
    // name becomes "unknown".
    probes[31].ReplyText = u"(APPLUNSET)(nothing known)";
    probes[31].EntryKind = 2;
    Answer(32, "192.168.1.32", "ZV-NX470DEC", "NowDec", "", 3);
    Answer(33, "192.168.1.33", "ZV-NX470DEC", "NoSuch", "", 2);  // no decoder at that address: nothing
    probes[34].Address = u"192.168.1.34";
    probes[34].Reachable = 1;
    probes[34].ReplyText = u"login:";
    probes[34].EntryKind = 3;
    processor.ProcessFoundUnits(probes);
    // Pointers are compared, so this holds just if the same object was updated in place. A
    // replacement would also leave m_pSwitcherRef4k pointing at a device no longer listed.
    EXPECT_EQ(ctx.m_arrEncoders, (std::vector<CSDevice*>{known}));
    EXPECT_EQ(known->DeviceName, u"Again");
    EXPECT_EQ(ctx.m_arrDecoders, (std::vector<CSDevice*>{kept, moved}));
    EXPECT_EQ(kept->DeviceType, 38) << "an unknown model tag keeps the type";
    EXPECT_EQ(kept->DeviceName, u"unknown");
    EXPECT_EQ(moved->DeviceType, 38);
    EXPECT_TRUE(ctx.m_arrProducts.empty()) << "the device that no longer identifies left its list and was deleted";
    EXPECT_EQ(ctx.m_pSwitcherRef4k, known);
    EXPECT_TRUE(host.LogHas("Unknown Device: 192.168.1.34\r\n"));
    EXPECT_FALSE(host.LogHas("NoSuch"));
}

TEST_F(FoundUnits, InputAndOutputRowsTakeTheNamesOfTheUnitsFound)
{
    Answer(20, "192.168.1.20", "ZV-NX470ENC", "Lobby",
           IoText({{"lobby", "192.168.001.020"}, {"other", "192.168.1.20"}}, {{"HALL", "192.168.1.40"}}));
    Answer(40, "192.168.1.40", "ZV-NX470DEC", "Hall", IoText({{"LOBBY", "192.168.1.20"}}, {{"hall", "192.168.1.40"}}, true));
    // Needed for the last output of "Big", which is named after the unit found at 192.168.1.41.
    Answer(41, "192.168.1.41", "ZV-NX470DEC", "Side");
    // The rows read x, y. Moving the names up gives the first output y and leaves the second
    // without one, so its address supplies "Side".
    Answer(22, "192.168.1.22", "ZV-NX5700ENC", "Big",
           IoText({{"big", "192.168.1.22"}}, {{"x", "192.168.1.40"}, {"y", "192.168.1.41"}}));
    processor.ProcessFoundUnits(probes);
    // Picks the encoder by name, so the test does not depend on the order of the two in the list.
    const CSDevice* lobby = ctx.m_arrEncoders[0]->DeviceName == u"Lobby" ? ctx.m_arrEncoders[0] : ctx.m_arrEncoders[1];
    EXPECT_EQ(lobby->Inputs[0]->Name, u"Lobby");
    EXPECT_EQ(lobby->Inputs[1]->Name, u"other") << "same address, another name: passed over";
    EXPECT_EQ(lobby->Outputs[0]->Name, u"Hall");
    const CSDevice* hall = ctx.m_arrDecoders[0];
    EXPECT_EQ(hall->Inputs[0]->Name, u"Lobby");
    EXPECT_EQ(hall->Outputs[0]->Name, u"Hall");
    const CSDevice* big = ctx.m_arrEncoders[0] == lobby ? ctx.m_arrEncoders[1] : ctx.m_arrEncoders[0];
    // Older NX5700 firmware reports each output's name one row late: the
    // parser moves the names up and the last output is named by its address.
    EXPECT_EQ(big->Outputs[0]->Name, u"y");
    EXPECT_EQ(big->Outputs[1]->Name, u"Side");
}

TEST_F(FoundUnits, DuplicatesOfTheScannedTablesAreLogged)
{
    // Appends to the fixed table and raises its count, which marks how many records are in use.
    auto tx = [&](const char* ip, const char* name, int id, const char* mac) {
        ScannedTxRecord& r = ctx.m_txRecords[static_cast<size_t>(ctx.m_nTxCount++)];
        r.IpAddr = ip;
        r.Name = name;
        r.Id = id;
        r.MacAddr = mac;
    };
    tx("192.168.1.20", "A", 5, "");
    tx("192.168.1.21", "B", 5, "");
    tx("192.168.1.22", "C", 6, "00:11:22:33:44:55");
    // Same address as C in padded form. The log line gives it as the first of the pair wrote it.
    tx("192.168.001.022", "D", 7, "00:11:22:33:44:55");
    ScannedRxRecord& dec = ctx.m_rxRecords[static_cast<size_t>(ctx.m_nRxCount++)];
    // Equals the address of transmitter A, so the comparison has to go across the two tables as
    // well as within each.
    dec.IpAddr = u"192.168.1.20";
    dec.Name = u"R";
    ScannedRxRecord& dec2 = ctx.m_rxRecords[static_cast<size_t>(ctx.m_nRxCount++)];
    dec2.IpAddr = u"192.168.1.20";
    dec2.Name = u"S";
    // No probe has answered, so the check for duplicates runs on what the tables already hold.
    processor.ProcessFoundUnits(probes);
    EXPECT_TRUE(host.LogHas("12:00:00    NX2800/NX230: Same Group ID:5 - \"A\" and \"B\r\n"));
    EXPECT_TRUE(host.LogHas("12:00:00    NX2800/NX230: Same IP Address:192.168.1.22 - \"C\" and \"D\r\n"));
    EXPECT_TRUE(host.LogHas("12:00:00    NX2800/NX230: Same MAC Address:00:11:22:33:44:55 - \"C\" and \"D\r\n"));
    EXPECT_TRUE(host.LogHas("12:00:00    NX2800/NX230: Same IP Address:192.168.1.20 - \"A\" and \"R\r\n"));
    EXPECT_TRUE(host.LogHas("12:00:00    NX2800/NX230: Same IP Address:192.168.1.20 - \"R\" and \"S\r\n"));
    EXPECT_FALSE(host.LogHas("Same MAC Address: - ")) << "units whose MAC is not read yet are no duplicates";
}

TEST_F(FoundUnits, DuplicatesOfProjectDevicesNameTheirModel)
{
    CSDevice* a = Device("192.168.1.50", 32, "Box1");
    a->MainMAC = u"00:AA:BB:CC:DD:EE";
    CSDevice* b = Device("192.168.1.50", 32, "Box2");
    // Same MAC in lower case: case does not count, and the log shows the first device's spelling.
    b->MainMAC = u"00:aa:bb:cc:dd:ee";
    ctx.m_arrProducts = {a, b};
    processor.ProcessFoundUnits(probes);
    EXPECT_TRUE(host.LogHas("12:00:00    ZV-LT650: Same IP Address:192.168.1.50 - \"Box1\" and \"Box2\r\n"));
    EXPECT_TRUE(host.LogHas("12:00:00    ZV-LT650: Same MAC Address:00:AA:BB:CC:DD:EE - \"Box1\" and \"Box2\r\n"));
}

// One rebuild of the trees for the whole scan, and no single rows.
TEST_F(FoundUnits, TheEndRefreshesSavesAndOpensTheFirstProjectDevice)
{
    // Set to something other than the expected result, so the check below shows that the
    // processing resets it.
    ctx.m_nScanType = SCAN_ADD;
    ctx.m_arrSwitchers.push_back(new CSDevice());  // an IP system
    Answer(20, "192.168.1.20", "ZV-NX470ENC", "Enc1");
    Answer(40, "192.168.1.40", "ZV-NX5700DEC", "Dec1");
    Answer(50, "192.168.1.50", "LT650", "Box");
    processor.ProcessFoundUnits(probes);
    EXPECT_EQ(ctx.m_nScanType, SCAN_NETWORK) << "also after Add to Scan";
    // The whole list is compared, so an extra, repeated or reordered call fails. Three units were
    // found, yet the devices tree is rebuilt once and "unit row" is absent. The GUI opens after
    // the trees are refreshed.
    EXPECT_EQ(host.steps, (std::vector<std::string>{"scan commands", "filter buttons", "build switchers",
                                                    "ip system links", "devices tree 1", "open gui 1", "select page",
                                                    "refresh gui"}));
    EXPECT_TRUE(std::filesystem::exists(folder / "Scan_192.168.001.010.js")) << "the scan file was saved";
    // An ASSERT, because the next check reads the first element and makes no sense on an empty
    // list.
    ASSERT_EQ(ctx.m_nSelectableCount, 1) << "the selectable list was built";
    EXPECT_EQ(ctx.m_pSelectableDevices[0], ctx.m_arrProducts[0]);
    EXPECT_EQ(host.guiDevice, ctx.m_arrProducts[0]);
}

TEST_F(FoundUnits, ASelectedControllerIsRefreshedInsteadOfOpeningAGui)
{
    // Must be set before processing, which decides at its end what to show. The box found below is
    // a project device, which without a selected controller would have its GUI opened, as in the
    // test before.
    ctx.m_pSelectedController = ctx.GetSwitcher(1);
    Answer(50, "192.168.1.50", "LT650", "Box");
    processor.ProcessFoundUnits(probes);
    EXPECT_EQ(host.steps.back(), "refresh gui");
    EXPECT_EQ(std::count(host.steps.begin(), host.steps.end(), "open gui 1"), 0);
}

TEST(ScanCommands, EachConnectionButtonShowsItsScanKind)
{
    const std::pair<unsigned, int> checked[] = {{492, SCAN_NETWORK}, {493, SCAN_ADD}, {494, SCAN_SINGLE_IP},
                                                {495, SCAN_SINGLE_SERIAL}};
    // Going through the kinds in this range also proves that a button is off for the others, not
    // just on for its own.
    for (const auto& [id, kind] : checked)
        for (int k = SCAN_NONE; k <= SCAN_SINGLE_IP; ++k)
            EXPECT_EQ(IsScanCommandChecked(id, k), k == kind) << id << " " << k;
    // One past the last of the four IDs: a command that belongs to no scan kind is not checked.
    EXPECT_FALSE(IsScanCommandChecked(496, SCAN_SINGLE_SERIAL));
}
