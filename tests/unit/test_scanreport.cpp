/*
 * Fills a scan context by hand, has the scan report built from it as XML, and parses the bytes
 * back to compare the elements in their order. The ScanReport fixture owns the context and the
 * report object, ParseReport turns the bytes into Items, and Brief condenses an Item to one line
 * for comparing whole lists. Item 0 is the header of the scan itself, so most checks start at item
 * 1. ScanReportFile adds a temporary folder and tests the export to disk, including its file name
 * and a failed write.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/devicemodels.h"
#include "common/xmldocument.h"
#include "device/csdevice.h"
#include "platform/files.h"
#include "scan/scancontext.h"
#include "scan/scanreport.h"
#include "tests/support/scantestsupport.h"

namespace fs = std::filesystem;

namespace {

// 2024-03-01 14:05:09 UTC, a Friday.
constexpr std::time_t EXPORT_TIME = 1709301909;

// ParseReport wants these exact bytes, line end included, at the very start of the report.
const char Declaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";

// The order counts, as HasDetails compares these names one by one with the end of an item.
const std::vector<std::string> DetailNames = {"IP_MASK",      "IP_GATEWAY",    "IP_PORT",       "MAIN_MAC",
                                              "VIDEO_MAC",    "MAIN_VERSION",  "VIDEO_VERSION", "BOOT_VERSION",
                                              "V_IP_ADDRESS", "V_IP_MASK",     "V_IP_GATEWAY"};

// Stands in for the report's surroundings with a clock the tests can move and a log they can read.
// Build() passes its time directly, so changing now matters to the tests that export.
class ReportHost : public CScanReportHost, public CLogLines {
public:
    CString MakeLogTimestamp() override { return u"12:00:00    "; }
    void AppendLog(const CString& text) override { log += text.ToUtf8(); }
    std::time_t GetExportTime() const override { return now; }

    std::time_t now = EXPORT_TIME;
    std::string log;
};

// One ITEM read back: its elements in order and their texts.
struct Item {
    // names keeps the order and any repeated element, while text holds just the last value of a
    // repeated name.
    std::vector<std::string> names;
    std::map<std::string, std::string> text;

    bool HasDetails() const
    {
        // The size check comes first because the subtraction from end() would otherwise leave the
        // vector on a short item. A listed unit has 4 leading elements and these 11, so the
        // comparison starts at index 4.
        return names.size() >= DetailNames.size() &&
               std::equal(DetailNames.begin(), DetailNames.end(), names.end() - static_cast<long>(DetailNames.size()));
    }
    // "ID|TYPE[|IP_ADDRESS][|NAME]", and "+" when the detail elements follow.
    std::string Brief() const
    {
        // at() throws when ID or TYPE is missing, which fails the test. The optional elements are
        // skipped when absent but kept when blank, so a group reads " |Inputs (TX)" and a switcher
        // header " |VOIP Switcher| |..." with a blank address.
        std::string s = text.at("ID") + "|" + text.at("TYPE");
        for (const char* key : {"IP_ADDRESS", "NAME"})
            if (text.count(key))
                s += "|" + text.at(key);
        return HasDetails() ? s + "+" : s;
    }
};

// Parses the file's bytes (ISO-8859-1) back into its items.
std::vector<Item> ParseReport(const std::string& bytes)
{
    // rfind with position 0 can match just at the start, so this is a "begins with" test.
    EXPECT_EQ(bytes.rfind(Declaration, 0), 0u) << bytes.substr(0, 60);
    CXmlDocument doc;
    // Latin-1 maps each byte to one character, in line with the declared encoding. The texts are
    // then turned to UTF-8 for comparing.
    EXPECT_TRUE(doc.Parse(CString::FromLatin1(bytes))) << doc.GetParseError().ToUtf8();
    const CXmlNode* record = doc.GetRoot().FindChild(u"RECORD");
    std::vector<Item> items;
    if (!record) {
        // The ASSERT macros need a function returning void, so the failure is recorded here and an
        // empty list returned. Callers that index the result should check its size first.
        ADD_FAILURE() << "no RECORD";
        return items;
    }
    for (const CXmlNode* node : record->GetChildrenInOrder()) {
        EXPECT_EQ(node->GetName().ToUtf8(), "ITEM");
        Item item;
        for (const CXmlNode* field : node->GetChildrenInOrder()) {
            item.names.push_back(field->GetName().ToUtf8());
            item.text[field->GetName().ToUtf8()] = field->GetValue().ToUtf8();
            EXPECT_TRUE(field->GetChildren().empty()) << "elements hold text only";
        }
        items.push_back(item);
    }
    return items;
}

// Passing 1 as from leaves out the scan header, which has its own tests.
std::vector<std::string> Briefs(const std::vector<Item>& items, size_t from = 0)
{
    std::vector<std::string> out;
    for (size_t i = from; i < items.size(); ++i)
        out.push_back(items[i].Brief());
    return out;
}

class ScanReport : public ::testing::Test {
protected:
    // The report reads ctx, the fixture's own context, and takes from the rig just the network
    // scan with its additional network. report is built from the other members, so it must stay
    // declared last.
    ScanReport() : rig(rigHost, rigPort), report(ctx, host, host, rig.session.m_netScan)
    {
        rig.session.m_netScan.SetAdditionalNetwork(u"010.000.000.001");
        ctx.m_strScannedNetwork = u"192.168.001.010";
        // Must run before Switcher() is used, since that indexes the list without a check.
        ctx.RecreateSwitchers(nullptr, 1);
    }

    std::vector<Item> Build() { return ParseReport(report.BuildScanReport(EXPORT_TIME)); }

    // Returns a bare pointer that the caller has to put somewhere that keeps it: a device list of
    // ctx or its connected-device slot.
    CSDevice* Unit(int type, const char* ip, const char* name, int systemId)
    {
        auto* d = new CSDevice();
        d->DeviceType = type;
        d->ModelName = DeviceModelName(type);
        d->MainIPAddress = ip;
        d->DeviceName = name;
        d->SystemID = systemId;
        return d;
    }
    // member sets the flag of a unit that belongs to a switcher. Without it the unit is reported
    // under the "Other ... Devices" headings, which would add items to the expected lists.
    CSDevice* Encoder(int type, const char* ip, const char* name, int systemId, bool member = false)
    {
        CSDevice* d = Unit(type, ip, name, systemId);
        if (member)
            d->Flags |= DEVICE_FLAG_SWITCHER_MEMBER;
        ctx.m_arrEncoders.push_back(d);
        return d;
    }
    CSDevice* Decoder(int type, const char* ip, const char* name, int systemId, bool member = false)
    {
        CSDevice* d = Unit(type, ip, name, systemId);
        if (member)
            d->Flags |= DEVICE_FLAG_SWITCHER_MEMBER;
        ctx.m_arrDecoders.push_back(d);
        return d;
    }
    // The rows hold unique_ptrs, so the returned pointer stays valid when the vector grows. id and
    // name reach the report when no linked unit is found for the entry, otherwise the unit's own
    // values are shown.
    static IODeviceInfo* Entry(std::vector<std::unique_ptr<IODeviceInfo>>& rows, const char* name, const char* ip,
                               int id, int link)
    {
        rows.push_back(std::make_unique<IODeviceInfo>());
        IODeviceInfo* e = rows.back().get();
        e->Name = name;
        e->IP = ip;
        e->SysID = id;
        e->Link = link;
        return e;
    }
    // Position 1 is reported with the NX470 texts and position 2 with the NX5700 texts.
    CSDevice& Switcher(int position) { return *ctx.m_arrSwitchers[static_cast<size_t>(position)]; }

    CScanContext ctx;
    ReportHost host;
    // The network scan whose additional network the report names.
    RecordingScanHost rigHost;
    RecordingCmdPort rigPort;
    SessionRig rig;
    CScanReport report;
};

TEST_F(ScanReport, EmptyStateHoldsOnlyTheScanHeader)
{
    ctx.m_nScanType = SCAN_NONE;
    const auto items = Build();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].names, (std::vector<std::string>{"ID", "TYPE", "IP_ADDRESS", "NAME"}));
    EXPECT_EQ(items[0].Brief(), " |Single Direct Connection|Not Founed|Friday, March 1, 2024, 14:05:09");
}

// The cases tell the two header forms apart by their element count: a network or added scan has
// ADD_ADDRESS and so five names, a single connection four. For a single connection the kind picks
// the address text: 0 gives USB, 2 gives RS232 and 3 the device's own address, not zero-padded.
TEST_F(ScanReport, ScanHeaderNamesTheScanOrTheSingleConnection)
{
    struct Case {
        const char* name;
        int scanKind;
        int connectionKind;  // -1: no single-connection device
        std::vector<std::string> names;
        std::string address;
    };
    const std::vector<std::string> network = {"ID", "TYPE", "IP_ADDRESS", "ADD_ADDRESS", "NAME"};
    const std::vector<std::string> single = {"ID", "TYPE", "IP_ADDRESS", "NAME"};
    const Case cases[] = {
        {"network scan", SCAN_NETWORK, 0, network, "192.168.001.010"},
        {"add to scan", SCAN_ADD, -1, network, "192.168.001.010"},
        {"USB device", SCAN_SINGLE_SERIAL, 0, single, "USB"},
        {"RS-232 device", SCAN_SINGLE_SERIAL, 2, single, "RS232"},
        {"device by IP address, as held", SCAN_SINGLE_IP, 3, single, "10.1.2.3"},
        {"nothing connected", SCAN_SINGLE_IP, -1, single, "Not Founed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The context outlives each case, so the previous device is deleted and the pointer
        // cleared. Cases with kind -1 depend on it being null.
        delete ctx.m_pConnectedDevice;
        ctx.m_pConnectedDevice = nullptr;
        if (c.connectionKind >= 0) {
            ctx.m_pConnectedDevice = Unit(0, "10.1.2.3", "Unknown", 0);  // type 0: not listed itself
            ctx.m_pConnectedDevice->ConnectionKind = c.connectionKind;
        }
        ctx.m_nScanType = c.scanKind;
        const auto items = Build();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].names, c.names);
        EXPECT_EQ(items[0].text.at("TYPE"), c.names.size() == 5 ? "Network Scan" : "Single Direct Connection");
        EXPECT_EQ(items[0].text.at("IP_ADDRESS"), c.address);
        if (c.names.size() == 5) {
            EXPECT_EQ(items[0].text.at("ADD_ADDRESS"), "010.000.000.001");
        }
    }
}

// The title and the groups follow the two record counts, here 2x1. Addresses come out as the
// records hold them, padded or not, and these items have no detail elements, hence no "+".
TEST_F(ScanReport, ScannedRecordsFollowTheirSwitcherHeader)
{
    ctx.m_nScanType = SCAN_NETWORK;
    const char* const txIps[] = {"192.168.1.20", "192.168.1.21"};
    for (int i = 0; i < 2; ++i) {
        ScannedTxRecord& r = ctx.m_txRecords[static_cast<size_t>(i)];
        r.Name = i ? u"Enc B" : u"Enc A";
        r.IpAddr = txIps[i];
        r.Id = 5 + i;
    }
    ctx.m_nTxCount = 2;
    ScannedRxRecord& rx = ctx.m_rxRecords[0];
    // The markup characters must survive being escaped in the report and read back by the parser.
    rx.Name = u"Dec <1> & co";
    rx.IpAddr = u"192.168.001.030";
    rx.Id = 9;
    ctx.m_nRxCount = 1;

    const auto items = Build();
    EXPECT_EQ(Briefs(items, 1), (std::vector<std::string>{
                                    " |VOIP Switcher| |Video Over IP Switcher 2x1",
                                    " |Inputs (TX)",
                                    "5|ZV-NX2800 TX|192.168.1.20|Enc A",
                                    "6|ZV-NX2800 TX|192.168.1.21|Enc B",
                                    " |Outputs (RX)",
                                    "9|ZV-NX2800 RX|192.168.001.030|Dec <1> & co",
                                }));

    // The two transmit records are still filled in, so this shows that the count decides and not
    // the contents.
    ctx.m_nTxCount = 0;  // decoders only: no input group
    EXPECT_EQ(Briefs(Build(), 1), (std::vector<std::string>{
                                      " |VOIP Switcher| |Video Over IP Switcher 0x1",
                                      " |Outputs (RX)",
                                      "9|ZV-NX2800 RX|192.168.001.030|Dec <1> & co",
                                  }));
}

// An entry is resolved to a unit when it is linked and a unit has its address, with zero padding
// ignored. "In 1" therefore shows ID 3, the model and the name of "Cam" plus its details. The
// other two inputs fall back to the entry's own ID and name with the type "Not Found" and no
// details. All addresses are written padded here.
TEST_F(ScanReport, Nx470SwitcherListsLinkedUnitsAndEntriesWithoutUnit)
{
    ctx.m_nScanType = SCAN_NETWORK;
    Encoder(41, "192.168.1.20", "Cam", 3, true);
    Encoder(37, "192.168.1.21", "PC", 4, true);
    Decoder(38, "192.168.1.30", "TV", 7, true);
    CSDevice& sw = Switcher(1);
    Entry(sw.Inputs, "In 1", "192.168.001.020", 1, 1);  // linked, the address written zero-padded
    Entry(sw.Inputs, "In 2", "192.168.1.21", 2, 0);     // matching unit, but not linked
    Entry(sw.Inputs, "In 3", "192.168.1.99", 3, 1);     // linked, no unit has the address
    Entry(sw.Outputs, "Out 1", "192.168.1.30", 1, 1);

    const auto items = Build();
    EXPECT_EQ(Briefs(items, 1), (std::vector<std::string>{
                                    " |VOIP Switcher| |Video Over NX470 Switcher 3x1",
                                    " |NX470 Inputs (ENC)",
                                    "3|ZV-NX370ENC|192.168.001.020|Cam+",
                                    "2|Not Found|192.168.001.021|In 2",
                                    "3|Not Found|192.168.001.099|In 3",
                                    " |NX470 Outputs (DEC)",
                                    "7|ZV-NX470DEC|192.168.001.030|TV+",
                                }));
    // Items 0 to 2 are the scan header, the switcher header and the input group, so item 3 is
    // "Cam". The test never sets a mask, so the value below comes from defaults.
    EXPECT_EQ(items[3].names.size(), 4u + DetailNames.size());
    EXPECT_EQ(items[3].text.at("IP_MASK"), "255.255.255.000");
}

// The two flagged members are in no switcher entry here, and still they must not show up. Type 42,
// a 370 decoder, is listed with the NX470 family. The NX5700 part has no output group, because its
// one decoder is a member.
TEST_F(ScanReport, UnitsOutsideTheSwitchersAreListedByFamily)
{
    ctx.m_nScanType = SCAN_NETWORK;
    Encoder(37, "192.168.1.20", "Free enc", 1);
    Encoder(41, "192.168.1.21", "Member enc", 2, true);
    Decoder(42, "192.168.1.30", "Free 370 dec", 3);
    Encoder(39, "192.168.1.40", "Free 5700 enc", 4);
    Decoder(40, "192.168.1.50", "Member 5700 dec", 5, true);

    EXPECT_EQ(Briefs(Build(), 1), (std::vector<std::string>{
                                      " |Other NX470 Devices",
                                      " |NX470 Inputs (ENC)",
                                      "1|ZV-NX470ENC|192.168.001.020|Free enc+",
                                      " |NX470 Outputs (DEC)",
                                      "3|ZV-NX370DEC|192.168.001.030|Free 370 dec+",
                                      " |Other NX5700 Devices",
                                      " |NX5700 Inputs (ENC)",
                                      "4|ZV-NX5700ENC|192.168.001.040|Free 5700 enc+",
                                  }));
}

// The wall covers 1x1, a single output, so unit 12 is listed twice: in the output group with its
// details, and again under the wall header without them. "Lobby" is the header's NAME, as that
// item has no address.
TEST_F(ScanReport, Nx5700SwitcherUsesItsOwnTexts)
{
    ctx.m_nScanType = SCAN_NETWORK;
    Encoder(39, "192.168.1.40", "Src", 11, true);
    Decoder(40, "192.168.1.50", "Sink", 12, true);
    CSDevice& sw = Switcher(2);
    Entry(sw.Inputs, "In 1", "192.168.1.40", 11, 1);
    Entry(sw.Outputs, "Out 1", "192.168.1.50", 12, 1);
    sw.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    sw.VideoWalls[0]->MainHor = 1;
    sw.VideoWalls[0]->MainVer = 1;
    sw.VideoWalls[0]->Name = u"Lobby";

    EXPECT_EQ(Briefs(Build(), 1), (std::vector<std::string>{
                                      " |VOIP Switcher| |Video Over NX5700 Switcher 1x1",
                                      " |NX5700 Inputs (ENC)",
                                      "11|ZV-NX5700ENC|192.168.001.040|Src+",
                                      " |NX5700 Outputs (DEC)",
                                      "12|ZV-NX5700DEC|192.168.001.050|Sink+",
                                      " |NX5700 Video Wall (1x1)|Lobby",
                                      "12|ZV-NX5700DEC|192.168.001.050|Sink",
                                  }));
}

// Each step leaves just the scan header. First an input exists but no unit. Then there is a unit,
// flagged as a member so that it is not listed by family either, but one switcher has no entries
// and the other has outputs alone.
TEST_F(ScanReport, SwitchersAreLeftOutWithoutUnitsOrInputs)
{
    ctx.m_nScanType = SCAN_NETWORK;
    Entry(Switcher(1).Inputs, "In 1", "192.168.1.20", 1, 0);
    EXPECT_EQ(Build().size(), 1u) << "no encoder or decoder units";

    Encoder(37, "192.168.1.20", "E", 1, true);
    Switcher(1).Inputs.clear();
    Entry(Switcher(2).Outputs, "Out 1", "192.168.1.30", 1, 0);  // outputs but no inputs
    EXPECT_EQ(Build().size(), 1u);

    // The list shorter than the switcher positions.
    std::vector<CSDevice*> later(ctx.m_arrSwitchers.begin() + 1, ctx.m_arrSwitchers.end());
    // resize drops the pointers without deleting the devices, so they are saved in later and put
    // back at the end. In between, the report has to cope with positions 1 and 2 not existing.
    ctx.m_arrSwitchers.resize(1);
    EXPECT_EQ(Build().size(), 1u);
    ctx.m_arrSwitchers.insert(ctx.m_arrSwitchers.end(), later.begin(), later.end());
}

// Either sign is enough for " Boot" after the model name: a system ID of -1, or a link state of 1
// on a unit that has an ID. Products get the same mark.
TEST_F(ScanReport, UnitsStillBootingAreMarked)
{
    ctx.m_nScanType = SCAN_NETWORK;
    Encoder(37, "192.168.1.20", "No ID yet", -1);
    CSDevice* bootloader = Decoder(38, "192.168.1.30", "In bootloader", 2);
    bootloader->SetLinkState(1);
    CSDevice* product = Unit(5, "192.168.1.60", "Matrix", 0);
    product->SetLinkState(1);
    ctx.m_arrProducts.push_back(product);

    const auto briefs = Briefs(Build(), 1);
    // Counted without the scan header: 0 is the family heading, 1 the input group, 2 the encoder,
    // 3 the output group and 4 the decoder.
    EXPECT_EQ(briefs[2], "-1|ZV-NX470ENC Boot|192.168.001.020|No ID yet+");
    EXPECT_EQ(briefs[4], "2|ZV-NX470DEC Boot|192.168.001.030|In bootloader+");
    EXPECT_EQ(briefs.back(), " |" + std::string(CString(DeviceModelName(5)).ToUtf8()) + " Boot|192.168.001.060|Matrix+");
}

// A wall takes width times height outputs in a row from its first one: first 3 at 2x2 covers 3 to
// 6. Outputs before a wall or between two walls are listed again as well, but not those after the
// last wall, so output 7 is absent in the first case. A wall running past the end stops at the
// last output: first 2 at 2x2 asks for 2 to 5 and gets 2 and 3.
TEST_F(ScanReport, VideoWallsListTheirOutputsAfterTheOutputGroup)
{
    struct Wall {
        int first, width, height;
    };
    struct Case {
        const char* name;
        int outputs;
        std::vector<Wall> walls;
        std::vector<std::string> listed;  // after the output group: "W<n>" headers, output numbers
    };
    const Case cases[] = {
        {"one 2x2 wall from output 3", 7, {{3, 2, 2}}, {"1", "2", "W1", "3", "4", "5", "6"}},
        {"two walls, a gap between", 6, {{1, 1, 2}, {4, 1, 1}}, {"W1", "1", "2", "3", "W2", "4"}},
        {"wall past the last output", 3, {{2, 2, 2}}, {"1", "W1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.m_nScanType = SCAN_NETWORK;
        // The cases share one context, so decoders, entries and walls of the previous case have to
        // go first.
        CScanContext::DeleteDevices(ctx.m_arrDecoders);
        CSDevice& sw = Switcher(1);
        sw.Inputs.clear();
        sw.Outputs.clear();
        sw.VideoWalls.clear();
        // A switcher without inputs is left out of the report, so one entry is needed even though
        // no unit has this address.
        Entry(sw.Inputs, "In 1", "192.168.1.99", 1, 0);
        for (int i = 1; i <= c.outputs; ++i) {
            const std::string ip = "192.168.1." + std::to_string(100 + i);
            // Flagged as a member, or the decoders would also appear under the other NX470 devices
            // and lengthen the list read below.
            Decoder(38, ip.c_str(), ("D" + std::to_string(i)).c_str(), i, true);
            Entry(sw.Outputs, "Out", ip.c_str(), i, 1);
        }
        for (size_t w = 0; w < c.walls.size(); ++w) {
            sw.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
            VideoWallInfo& wall = *sw.VideoWalls.back();
            wall.MainFirst = c.walls[w].first;
            wall.MainHor = c.walls[w].width;
            wall.MainVer = c.walls[w].height;
            wall.Name = CString::FromUtf8("Wall " + std::to_string(w + 1));
        }

        const auto items = Build();
        // Header, switcher header, input group, input, output group, the outputs.
        const size_t wallsFrom = 5 + static_cast<size_t>(c.outputs);
        ASSERT_GE(items.size(), wallsFrom);
        for (size_t i = 5; i < wallsFrom; ++i)
            EXPECT_TRUE(items[i].HasDetails()) << i;
        std::vector<std::string> listed;
        for (size_t i = wallsFrom; i < items.size(); ++i) {
            const Item& item = items[i];
            // The second listing of an output lacks the detail elements, unlike the same output in
            // the group above.
            EXPECT_FALSE(item.HasDetails()) << i;
            if (item.text.at("TYPE").rfind("NX470 Video Wall", 0) == 0) {
                const std::string name = item.text.at("NAME");
                // Takes the last character as the wall number, which works for up to nine walls.
                // Below, substr(5) skips "Wall " and the number less one is the index into the
                // case's walls.
                listed.push_back("W" + name.substr(name.size() - 1));
                const Wall& wall = c.walls[static_cast<size_t>(std::stoi(name.substr(5)) - 1)];
                EXPECT_EQ(item.text.at("TYPE"), "NX470 Video Wall (" + std::to_string(wall.width) + "x" +
                                                    std::to_string(wall.height) + ")");
            } else {
                listed.push_back(item.text.at("ID"));
            }
        }
        EXPECT_EQ(listed, c.listed);
    }
}

// The products are added in mixed order. Each pass picks its own types and keeps the list order
// within them, so 1, 5 and 46 come under Switchers although 28 was added first. Type 14 belongs to
// no pass and is not listed.
TEST_F(ScanReport, ProjectDevicesComeInThreePasses)
{
    for (int type : {28, 1, 3, 14, 5, 46, 29, 47}) {
        const std::string name = "T" + std::to_string(type);
        ctx.m_arrProducts.push_back(Unit(type, "192.168.1.60", name.c_str(), 0));
    }
    const auto items = Build();
    std::vector<std::string> listed;
    for (size_t i = 1; i < items.size(); ++i) {
        // A group heading has no NAME element, which is how it is told from a device.
        const bool group = !items[i].text.count("NAME");
        listed.push_back(group ? items[i].text.at("TYPE") : items[i].text.at("NAME"));
        if (!group) {
            EXPECT_EQ(items[i].text.at("ID"), " ");
            EXPECT_TRUE(items[i].HasDetails());
        }
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Switchers", "T1", "T5", "T46", "Processors", "T3", "T29",
                                                "Controllers", "T28", "T47"}));
    // Item 1 is the "Switchers" heading, so item 2 is T1, and its TYPE is the model name.
    EXPECT_EQ(items[2].text.at("TYPE"), CString(DeviceModelName(1)).ToUtf8());
}

// The connected device is listed for the single connections and for an added scan, but not for a
// plain network scan. Encoder and decoder types get a heading for their family and show their
// system ID, here 8, while the other listed types use the product headings and a blank ID. Type 14
// has no heading, so nothing follows the scan header.
TEST_F(ScanReport, SingleConnectionDeviceIsListedByItsTypeAfterAnAddedScan)
{
    struct Case {
        int scanKind;
        int type;
        std::vector<std::string> listed;  // group type, then the item's ID
    };
    const Case cases[] = {
        {SCAN_SINGLE_SERIAL, 32, {"Controllers", " "}},
        {SCAN_SINGLE_IP, 10, {"Switchers", " "}},
        {SCAN_SINGLE_IP, 4, {"Processors", " "}},
        {SCAN_SINGLE_SERIAL, 39, {"Video Over NX5700 Input (ENC)", "8"}},
        {SCAN_SINGLE_SERIAL, 42, {"Video Over NX370 Output (DEC)", "8"}},
        {SCAN_ADD, 37, {"Video Over NX470 Input (ENC)", "8"}},
        {SCAN_NETWORK, 32, {}},
        {SCAN_SINGLE_IP, 14, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.scanKind);
        // Frees the device of the previous case. The last one stays in the context.
        delete ctx.m_pConnectedDevice;
        ctx.m_pConnectedDevice = Unit(c.type, "192.168.1.70", "Single", 8);
        ctx.m_nScanType = c.scanKind;
        const auto items = Build();
        std::vector<std::string> listed;
        for (size_t i = 1; i < items.size(); ++i)
            listed.push_back(items[i].text.count("NAME") ? items[i].text.at("ID") : items[i].text.at("TYPE"));
        EXPECT_EQ(listed, c.listed);
        if (!c.listed.empty()) {
            EXPECT_EQ(items.back().text.at("TYPE"), CString(DeviceModelName(c.type)).ToUtf8());
            EXPECT_TRUE(items.back().HasDetails());
        }
    }
}

// U+00E9 fits in Latin-1 and is written as the byte E9. The other two characters do not fit and
// become references, and U+1F600, a surrogate pair in UTF-16, must give one reference and not two.
TEST_F(ScanReport, TextsBeyondLatin1AreKeptAsCharacterReferences)
{
    ctx.m_nScanType = SCAN_NETWORK;
    Encoder(37, "192.168.1.20", "", 1)->DeviceName = u"Caf\u00E9 \u20AC \U0001F600 <a&b>";
    // Keeps the raw bytes, which Build() would not hand out, to check how the name is written as
    // well as how it reads back.
    const std::string bytes = report.BuildScanReport(EXPORT_TIME);
    EXPECT_NE(bytes.find("Caf\xE9 &#x20AC; &#x1F600; &lt;a&amp;b&gt;"), std::string::npos);
    const auto items = ParseReport(bytes);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[3].text.at("NAME"), "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 <a&b>");
    // V_IP_GATEWAY is the last detail element, so its presence shows that the item was written to
    // its end.
    EXPECT_EQ(items[3].text.at("V_IP_GATEWAY"), "000.000.000.002") << "nothing after the name is lost";
}

class ScanReportFile : public ScanReport {
protected:
    ScanReportFile()
    {
        // The counter separates the fixtures of one process and the process ID separates
        // processes. The "Scans" folder is not created here, so a successful export also shows
        // that the export makes it.
        static int counter = 0;
        folder = fs::temp_directory_path() / ("zv_scanreport_" + std::to_string(::getpid()) + "_" +
                                              std::to_string(counter++));
        fs::remove_all(folder);
        report.SetScansFolder(CString::FromUtf8((folder / "Scans").string()));
    }
    ~ScanReportFile() override
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // directory_iterator gives no fixed order, hence the sort. It throws if "Scans" does not
    // exist, so call this after an export that succeeded.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder / "Scans"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file that cannot be opened gives an empty string, which ParseReport then rejects for its
    // missing declaration.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(folder / "Scans" / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string LocalName(std::time_t when)
    {
        std::tm t{};
        localtime_r(&when, &t);
        char text[64];
        std::strftime(text, sizeof text, "Scan %Y.%m.%d@%H_%M.xml", &t);
        return text;
    }

    fs::path folder;
};

TEST_F(ScanReportFile, ExportsOfOneMinuteShareTheirFile)
{
    ctx.m_nScanType = SCAN_NETWORK;
    // The three times are the first and last second of one minute and the first of the next, so
    // the name must change between the last two and not before.
    host.now = EXPORT_TIME - 9;  // 14:05:00
    ASSERT_TRUE(report.OnExportNetScan());
    EXPECT_EQ(Files(), std::vector<std::string>{LocalName(host.now)});
    EXPECT_EQ(ScanReportFileName(host.now).ToUtf8(), LocalName(host.now));

    // A changed address makes the second export different from the first, so the single file shows
    // which of them it holds.
    ctx.m_strScannedNetwork = u"192.168.002.010";
    host.now = EXPORT_TIME + 50;  // 14:05:59
    ASSERT_TRUE(report.OnExportNetScan());
    ASSERT_EQ(Files().size(), 1u);
    const auto items = ParseReport(Read(Files()[0]));
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].text.at("IP_ADDRESS"), "192.168.002.010") << "the later export replaced the first";

    host.now = EXPORT_TIME + 51;  // 14:06:00
    ASSERT_TRUE(report.OnExportNetScan());
    EXPECT_EQ(Files().size(), 2u);
    // A successful export, whether it makes a new file or replaces one, logs nothing.
    EXPECT_TRUE(host.log.empty());
}

TEST_F(ScanReportFile, FailedWriteIsLoggedAndReturnsFalse)
{
    fs::create_directories(folder);
    // A regular file stands where a parent folder is needed, so "Scans" cannot be created below
    // it. This fails for root too, which missing write permission would not.
    std::ofstream(folder / "plain") << "not a folder";
    report.SetScansFolder(CString::FromUtf8((folder / "plain" / "Scans").string()));
    EXPECT_FALSE(report.OnExportNetScan());
    // The host's clock is untouched here, so the name in the message is the one for EXPORT_TIME.
    EXPECT_NE(host.log.find("Error: scan report \"" + LocalName(EXPORT_TIME) + "\" could not be written."),
              std::string::npos)
        << host.log;
}

}  // namespace
