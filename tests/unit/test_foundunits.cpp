#include "scantestsupport.h"

#include <sstream>

#include "device/csdevice.h"
#include "scan/discoveryreplies.h"
#include "scan/foundunits.h"

namespace {

// The host of the found-unit processing: records the finishing calls and
// reads a small I/O reply form "I name ip;O name ip" into the device's rows.
class FoundHost : public RecordingScanHost {
public:
    void ParseIoInfoReply(CSDevice* device, const CString& reply) override
    {
        parsed.push_back(reply);
        device->Inputs.clear();
        device->Outputs.clear();
        std::istringstream items(reply.ToUtf8());
        std::string item;
        while (std::getline(items, item, ';')) {
            std::istringstream fields(item);
            std::string kind, name, ip;
            fields >> kind >> name >> ip;
            auto row = std::make_unique<IODeviceInfo>();
            row->Name = CString(name);
            row->IP = CString(ip);
            (kind == "I" ? device->Inputs : device->Outputs).push_back(std::move(row));
        }
        device->NumInputs = static_cast<int>(device->Inputs.size());
        device->NumOutputs = static_cast<int>(device->Outputs.size());
    }
    void OnUpdateScanCommands() override { calls.push_back("scan commands"); }
    void UpdateDeviceFilterButtons() override { calls.push_back("filter buttons"); }
    void BuildSwitchersFromScan() override { calls.push_back("build switchers"); }
    void RefreshIpSystemLinks() override { calls.push_back("ip system links"); }
    void RefreshDevicesTree(int flag) override { calls.push_back("devices tree " + std::to_string(flag)); }
    void SaveScanFile(const CString& name) override { calls.push_back("save " + name.ToUtf8()); }
    void BuildSelectableDeviceList() override { calls.push_back("selectable list"); }
    void OpenDeviceGui(CSDevice* device, int flag) override
    {
        calls.push_back("open gui " + std::to_string(flag));
        guiDevice = device;
    }
    CSDevice* GetGuiDevice() const override { return guiDevice; }
    void RefreshDeviceSelectPage(CSDevice*) override { calls.push_back("select page"); }
    void RefreshGui(CSDevice*) override { calls.push_back("refresh gui"); }

    std::vector<CString> parsed;
    std::vector<std::string> calls;
    CSDevice* guiDevice = nullptr;
};

const char kApp[] = "(ZVAPPFIRM)";

class FoundUnits : public ::testing::Test {
protected:
    FoundUnits() : timers(clock), processor(ctx, host, timers)
    {
        ctx.m_strScannedNetwork = u"192.168.1.10";
        ctx.RecreateSwitchers(nullptr, 1);
    }

    void Answer(int entry, const char* ip, const std::string& model, const char* name, const char* io = "",
                int kind = 0)
    {
        ScanProbeEntry& e = probes[static_cast<size_t>(entry)];
        e.Address = ip;
        e.Reachable = 1;
        e.ReplyText = CString(std::string(kApp) + "(" + model + ")(" + name + ")");
        e.InfoText = io;
        e.EntryKind = kind;
    }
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

    platform::TestClock clock;
    platform::TestTimerHost timers;
    FoundHost host;
    CScanContext ctx;
    ScanProbeList probes;
    CFoundUnitProcessor processor;
};

}  // namespace

TEST_F(FoundUnits, AnsweringProbesBecomeDevicesOfTheirLists)
{
    timers.SetTimer(TIMER_KEY_NETWORK_SCAN, 30);
    Answer(20, "192.168.1.20", "ZV-NX470ENC", "Enc1");
    Answer(40, "192.168.1.40", "ZV-NX5700DEC", "Dec1", "I Enc1 192.168.1.20");
    Answer(50, "192.168.1.50", "LT650", "Box");
    Answer(60, "192.168.1.60", "ZV-JB8", "Pad");
    probes[70].Address = u"192.168.1.70";
    probes[70].Reachable = 1;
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
    EXPECT_EQ(host.parsed.size(), 1u);
    EXPECT_TRUE(host.LogHas("12:00:00    192.168.1.20 - \"Enc1\" Device found\r\n"));
    EXPECT_TRUE(host.LogHas("12:00:00    192.168.1.40 - \"Dec1\" Device found\r\n"));
    EXPECT_TRUE(host.LogHas("12:00:00    Unknown Device: 192.168.1.70\r\n"));
    EXPECT_FALSE(host.LogHas("192.168.1.80"));
    EXPECT_EQ(ctx.m_nScanType, SCAN_NETWORK);
}

TEST_F(FoundUnits, TheFirstConfiguredEncoderOfEachFamilyIsTheSwitcherReference)
{
    host.serviceMode = true;
    Answer(20, "192.168.1.20", "ZV-NX470ENC", "A", "I A 192.168.1.20;O D 192.168.1.40");
    probes[20].ConfigText = u"CONFIG-A\r\n";
    Answer(21, "192.168.1.21", "ZV-NX470ENC", "B", "I B 192.168.1.21;O D 192.168.1.40");
    Answer(22, "192.168.1.22", "ZV-NX5700ENC", "C", "I C 192.168.1.22;O D 192.168.1.40");
    Answer(23, "192.168.1.23", "ZV-NX370ENC", "E", "O D 192.168.1.40");
    processor.ProcessFoundUnits(probes);
    ASSERT_EQ(ctx.m_arrEncoders.size(), 4u);
    EXPECT_EQ(ctx.m_pSwitcherRef4k, ctx.m_arrEncoders[0]);
    EXPECT_EQ(ctx.m_pSwitcherRef5700, ctx.m_arrEncoders[2]);
    EXPECT_TRUE(host.LogHas("192.168.1.20 - \"A\" Device found (Configuration)\r\nCONFIG-A\r\n"));
    EXPECT_TRUE(host.LogHas("192.168.1.21 - \"B\" Device found\r\n"));
    EXPECT_TRUE(host.LogHas("192.168.1.22 - \"C\" Device found (Configuration)\r\n"));
    EXPECT_TRUE(host.LogHas("192.168.1.23 - \"E\" Device found\r\n"));
}

TEST_F(FoundUnits, AControlBoxTakesItsNameFromItsParenthesisedReply)
{
    Answer(50, "192.168.1.50", "LT650", "ignored", "(Meeting Room)");
    processor.ProcessFoundUnits(probes);
    ASSERT_EQ(ctx.m_arrProducts.size(), 1u);
    EXPECT_EQ(ctx.m_arrProducts[0]->DeviceName, u"Meeting Room");
    EXPECT_EQ(ctx.m_arrProducts[0]->NewDeviceName, u"Meeting Room");
    EXPECT_TRUE(probes[50].InfoText.IsEmpty());
    EXPECT_TRUE(host.parsed.empty());
    EXPECT_TRUE(host.LogHas("192.168.1.50 - \"Meeting Room\" Device found\r\n"));
}

TEST_F(FoundUnits, ControlBoxesFoundOnlyByDiscoveryBecomeProjectDevices)
{
    CDiscoveryReplies discovery(ctx, host);
    const std::string box = R"({"Product":"ZV-LT650","Name":"Box","Id":"1","Ip":"192.168.1.77","Port":"5000"})";
    discovery.AddReplySlot(reinterpret_cast<const BYTE*>(box.data()), static_cast<int>(box.size()), Ipv4("192.168.1.77"));
    const std::string enc = R"({"Product":"ZV-NX470","Name":"E","Id":"2","Ip":"192.168.1.20"})";
    discovery.AddReplySlot(reinterpret_cast<const BYTE*>(enc.data()), static_cast<int>(enc.size()), Ipv4("192.168.1.20"));
    discovery.BuildProductRecords(probes);
    processor.ProcessFoundUnits(probes);
    ASSERT_EQ(ctx.m_arrProducts.size(), 1u) << "the discovered encoder is not a control box";
    const CSDevice* d = ctx.m_arrProducts[0];
    EXPECT_EQ(d->DeviceType, 32);
    EXPECT_EQ(d->ModelName, u"ZV-LT650");
    EXPECT_EQ(d->DeviceName, u"ZV-LT650");
    EXPECT_EQ(d->MainIPPort, u"5000");
    EXPECT_EQ(d->NewMainIPPort, u"5000");
    EXPECT_TRUE(host.LogHas("192.168.1.77 - \"ZV-LT650\" Device found\r\n"));
}

TEST_F(FoundUnits, TheFirstNx470OfAnotherNetworkIsProcessedFromEntry256)
{
    CDiscoveryReplies discovery(ctx, host);
    const std::string far = R"({"Product":"ZV-NX470ENC","Name":"Far","Id":"3","Ip":"10.0.0.20"})";
    discovery.AddReplySlot(reinterpret_cast<const BYTE*>(far.data()), static_cast<int>(far.size()), Ipv4("10.0.0.20"));
    discovery.BuildProductRecords(probes);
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
    ctx.m_arrProducts = {moved, zero};
    ctx.m_pSwitcherRef4k = known;
    Answer(30, "192.168.1.30", "ZV-NX470ENC", "Again", "", 1);
    probes[31].Address = u"192.168.1.31";
    probes[31].Reachable = 1;
    probes[31].ReplyText = u"(ZVAPPFIRM)(nothing known)";
    probes[31].EntryKind = 2;
    Answer(32, "192.168.1.32", "ZV-NX470DEC", "NowDec", "", 3);
    Answer(33, "192.168.1.33", "ZV-NX470DEC", "NoSuch", "", 2);  // no decoder at that address: nothing
    probes[34].Address = u"192.168.1.34";
    probes[34].Reachable = 1;
    probes[34].ReplyText = u"login:";
    probes[34].EntryKind = 3;
    processor.ProcessFoundUnits(probes);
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
    Answer(20, "192.168.1.20", "ZV-NX470ENC", "Lobby", "I lobby 192.168.001.020;I other 192.168.1.20;O HALL 192.168.1.40");
    Answer(40, "192.168.1.40", "ZV-NX470DEC", "Hall", "I LOBBY 192.168.1.20;O hall 192.168.1.40");
    Answer(41, "192.168.1.41", "ZV-NX470DEC", "Side");
    Answer(22, "192.168.1.22", "ZV-NX5700ENC", "Big", "I big 192.168.1.22;O x 192.168.1.40;O y 192.168.1.41");
    processor.ProcessFoundUnits(probes);
    const CSDevice* lobby = ctx.m_arrEncoders[0]->DeviceName == u"Lobby" ? ctx.m_arrEncoders[0] : ctx.m_arrEncoders[1];
    EXPECT_EQ(lobby->Inputs[0]->Name, u"Lobby");
    EXPECT_EQ(lobby->Inputs[1]->Name, u"other") << "same address, another name: passed over";
    EXPECT_EQ(lobby->Outputs[0]->Name, u"Hall");
    const CSDevice* hall = ctx.m_arrDecoders[0];
    EXPECT_EQ(hall->Inputs[0]->Name, u"Lobby");
    EXPECT_EQ(hall->Outputs[0]->Name, u"Hall");
    const CSDevice* big = ctx.m_arrEncoders[0] == lobby ? ctx.m_arrEncoders[1] : ctx.m_arrEncoders[0];
    EXPECT_EQ(big->Outputs[0]->Name, u"x");
    EXPECT_EQ(big->Outputs[1]->Name, u"Side") << "older NX5700 firmware: the last output takes the name anyway";
}

TEST_F(FoundUnits, DuplicatesOfTheScannedTablesAreLogged)
{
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
    tx("192.168.001.022", "D", 7, "00:11:22:33:44:55");
    ScannedRxRecord& dec = ctx.m_rxRecords[static_cast<size_t>(ctx.m_nRxCount++)];
    dec.IpAddr = u"192.168.1.20";
    dec.Name = u"R";
    ScannedRxRecord& dec2 = ctx.m_rxRecords[static_cast<size_t>(ctx.m_nRxCount++)];
    dec2.IpAddr = u"192.168.1.20";
    dec2.Name = u"S";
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
    b->MainMAC = u"00:aa:bb:cc:dd:ee";
    ctx.m_arrProducts = {a, b};
    processor.ProcessFoundUnits(probes);
    EXPECT_TRUE(host.LogHas("12:00:00    ZV-LT650: Same IP Address:192.168.1.50 - \"Box1\" and \"Box2\r\n"));
    EXPECT_TRUE(host.LogHas("12:00:00    ZV-LT650: Same MAC Address:00:AA:BB:CC:DD:EE - \"Box1\" and \"Box2\r\n"));
}

TEST_F(FoundUnits, TheEndRefreshesSavesAndOpensTheFirstProjectDevice)
{
    ctx.m_nScanType = SCAN_ADD;
    Answer(50, "192.168.1.50", "LT650", "Box");
    processor.ProcessFoundUnits(probes);
    EXPECT_EQ(ctx.m_nScanType, SCAN_NETWORK) << "also after Add to Scan";
    EXPECT_EQ(host.calls, (std::vector<std::string>{"scan commands", "filter buttons", "build switchers",
                                                    "ip system links", "devices tree 1", "save Scan_192.168.001.010.js",
                                                    "selectable list", "open gui 1", "select page", "refresh gui"}));
    EXPECT_EQ(host.guiDevice, ctx.m_arrProducts[0]);
}

TEST_F(FoundUnits, ASelectedControllerIsRefreshedInsteadOfOpeningAGui)
{
    host.selectedController = ctx.GetSwitcher(1);
    Answer(50, "192.168.1.50", "LT650", "Box");
    processor.ProcessFoundUnits(probes);
    EXPECT_EQ(host.calls.back(), "refresh gui");
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "open gui 1"), 0);
}

TEST(ScanCommands, EachConnectionButtonShowsItsScanKind)
{
    const std::pair<unsigned, int> checked[] = {{492, SCAN_NETWORK}, {493, SCAN_ADD}, {494, SCAN_SINGLE_IP},
                                                {495, SCAN_SINGLE_SERIAL}};
    for (const auto& [id, kind] : checked)
        for (int k = SCAN_NONE; k <= SCAN_SINGLE_IP; ++k)
            EXPECT_EQ(IsScanCommandChecked(id, k), k == kind) << id << " " << k;
    EXPECT_FALSE(IsScanCommandChecked(496, SCAN_SINGLE_SERIAL));
}
