/*
 * Drives the scan-file reader and writer against real files in a private temporary folder. A
 * typical test writes a JSON text, loads it through the session's scan-file object, then checks
 * the scan context, the log and the calls the recording host received; many go on to save and
 * compare the rewritten file and its .bak copies. The host stands in for the frame: it counts
 * resets, switcher builds and page refreshes, and can run a real switcher build in the middle of a
 * load. Scan state, log and selections live on between loads within one test, so tests that loop
 * over cases reset what they compare. Log lines are compared as text, so rewording one in the
 * reader fails here.
 */
#include "tests/support/scantestsupport.h"

#include <json/json.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <thread>

#include "device/csdevice.h"
#include "common/devicemodels.h"
#include "device/switchertables.h"
#include "platform/files.h"
#include "scan/scanfile.h"
#include "scan/switcherbuild.h"

namespace fs = std::filesystem;

namespace {

// Records the callbacks a load or save makes, so that a test can tell how often and for which
// device they came. The ctx pointer has to be set before a load can open a device GUI, because
// OpenDeviceGui writes through it without a check; the fixture does this in its constructor, and a
// test that makes a second host must do it by hand.
class ScanFileHost : public RecordingScanHost {
public:
    // The single connections' reset before a read makes the switchers again.
    void SyncSwitcherGlobals() override { ++resets; }
    // A controller the read selects shows its template on the canvas; the
    // frame's load refreshes the GUI's device-selection page.
    void LoadDeviceTemplate(CSDevice* device) override
    {
        // A null device is not recorded, so an empty selections list means that no controller's
        // template was loaded.
        if (device) {
            selections.push_back(device);
            // Counts into the same number as RefreshDeviceSelectPage. An expected total of 1 after
            // a selection therefore rules out both a second template load and a separate refresh
            // next to it.
            ++selectPageRefreshes;
        }
    }
    void OpenDeviceGui(CSDevice* device, int) override
    {
        guiDevice = device;
        // The context has to learn of the GUI device as well, since a later save takes the
        // selected address from the context and not from this host.
        ctx->m_pGuiDevice = device;
    }
    void BuildSwitchersFromScan() override
    {
        ++switcherBuilds;
        // Without a callback the build is just counted and makes no entries; a test that needs
        // real switcher contents installs one that calls the program's own build.
        if (onBuild)
            onBuild();
    }
    void RefreshDeviceSelectPage(CSDevice*) override { ++selectPageRefreshes; }

    CScanContext* ctx = nullptr;
    CSDevice* guiDevice = nullptr;
    std::function<void()> onBuild;  // the frame's build, which selects what it builds
    std::vector<CSDevice*> selections;
    int resets = 0;
    int switcherBuilds = 0;
    int selectPageRefreshes = 0;
};

class ScanFile : public ::testing::Test {
protected:
    // The reference members are bound to objects inside rig. That works because members are
    // initialised in the order of their declaration, with rig ahead of the references, whatever
    // order this list has.
    ScanFile() : rig(host, port), clock(rig.clock), timers(rig.timers), ctx(rig.session.m_scan), file(rig.session.m_scanFile)
    {
        host.ctx = &ctx;
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter keeps the
        // fixtures of one process apart. The remove_all below clears what an earlier process with
        // the same id may have left behind.
        folder = fs::temp_directory_path() /
                 ("zv_scanfile_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
        // The folder is named here but not created, so a test can see whether a save creates it.
        // Write makes it for tests that start from a file.
        file.SetScansFolder(CString::FromUtf8(folder.string() + "/Scans/"));
        ctx.m_strScannedNetwork = u"192.168.1.10";
        // Some tests take a switcher with GetSwitcher before any load has run, so the switchers
        // must exist from the start.
        ctx.RecreateSwitchers(nullptr, 1);
    }
    ~ScanFile() override
    {
        // With an error code passed, a folder that cannot be removed is ignored; the throwing form
        // would end the program if it failed inside a destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    fs::path PathOf(const std::string& name) const { return folder / "Scans" / name; }
    // Returns the bytes as they are on disk, line ends included. A file that does not exist gives
    // an empty string and no error, so tests that need the file check for empty text first.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Replaces a file of the same name. The stream is a temporary that ends with its statement, so
    // the text is flushed and closed before a following load opens the file.
    void Write(const std::string& name, const std::string& text) const
    {
        fs::create_directories(folder / "Scans");
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    // Makes a device that belongs to the caller. The address is stored as it was passed, without
    // padding its parts to three digits, so a test can mix both spellings and check that they are
    // taken as equal.
    CSDevice* Device(int type, const char* ip, const char* name)
    {
        auto* d = new CSDevice();
        d->DeviceType = type;
        d->ModelName = DeviceModelName(type);
        d->MainIPAddress = ip;
        d->DeviceName = name;
        return d;
    }
    // Fills the scan state the save tests start from: two encoder units, one decoder unit and five
    // devices, three of which are of a kind that gets written. The first encoder unit has a value
    // in nearly every field, so a key that is dropped or mixed up shows after a round trip.
    void FillScan()
    {
        ScannedTxRecord& t = ctx.m_txRecords[0];
        // A character above 127, to exercise the escaping that keeps the written file in ASCII.
        t.Name = u"Caf\u00E9";
        t.IpAddr = u"192.168.1.5";
        t.IpSet = u"192.168.1.6";
        t.IpMask = u"255.255.255.0";
        t.IpGateway = u"192.168.1.1";
        t.MacAddr = u"00:11:22:33:44:55";
        t.VersionFw = u"1.2.3";
        t.VersionEc = u"E7";
        t.Id = 12;
        t.Dhcp = 1;
        t.IpPort = 9001;
        t.Hdcp = 1;
        t.UartBr = 115200;
        t.LanSt = 1;
        t.VLock = 1;
        t.Error = 3;
        t.Index = 4;
        t.RdFlag = 2;
        t.FileFlag = 1;
        // A negative number, so that a reader treating the field as unsigned would be caught.
        t.ConnFlag = -12;
        t.FhdBitrate = 14000;
        t.HdBitrate = 11000;
        t.SdBitrate = 3000;
        t.VidOutMd = 2;
        t.ScaleFhd = 1;
        t.ScaleHd = 2;
        ctx.m_txRecords[1].Name = u"Second";
        ctx.m_txRecords[1].IpAddr = u"192.168.1.7";
        // The records are a fixed table, so the count has to be set along with them: it says how
        // many entries from the front are in use.
        ctx.m_nTxCount = 2;
        ScannedRxRecord& r = ctx.m_rxRecords[0];
        r.Name = u"Hall";
        r.IpAddr = u"192.168.1.40";
        r.ScreenMode = 0;
        r.DisplayMode = 2;
        r.TxDeviceId = u"192.168.1.5";
        ctx.m_nRxCount = 1;
        ctx.m_arrEncoders.push_back(Device(37, "192.168.1.5", "EncDev"));
        CSDevice* dec = Device(38, "192.168.1.40", "DecDev");
        // These video-wall marks are set on the decoder alone. The switcher test expects a save to
        // carry them over to the output that has the decoder's address.
        dec->OwnIo.isVW = 1;
        dec->OwnIo.VW_ID = 3;
        ctx.m_arrDecoders.push_back(dec);
        ctx.m_arrProducts.push_back(Device(32, "192.168.1.50", "Box"));
        ctx.m_arrProducts.push_back(Device(14, "192.168.1.51", "NotWritten"));
        ctx.m_arrProducts.push_back(Device(0, "192.168.1.52", "Unknown"));
        ctx.m_nScanType = SCAN_NETWORK;
        ctx.m_bScanTerminated = 1;
    }
    // A text that does not parse fails the test but does not stop it, because gtest's ASSERT
    // macros return without a value and cannot stand in a function that returns one. The caller
    // then goes on with whatever value the parser left.
    Json::Value Parse(const std::string& text)
    {
        Json::Value v;
        std::istringstream in(text);
        std::string errors;
        EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &v, &errors)) << errors;
        return v;
    }

    ScanFileHost host;
    RecordingCmdPort port;
    // Built from host and port, so it must be declared after them. Members are destroyed in
    // reverse order, which also means the session inside it ends while both still exist.
    SessionRig rig;
    platform::TestClock& clock;
    platform::TestTimerHost& timers;
    CScanContext& ctx;
    CScanFile& file;
    fs::path folder;
};

}  // namespace

TEST_F(ScanFile, NameIsTheScannedAddressWithThreeDigitParts)
{
    // Short parts are filled with zeros, 10 to 010 and 1 to 001. The second address already has
    // three digits in each part and must come out unchanged, so both spellings of an address lead
    // to the same file name.
    EXPECT_EQ(ScanFileNameFor(u"192.168.1.10"), u"Scan_192.168.001.010.js");
    EXPECT_EQ(ScanFileNameFor(u"010.000.000.001"), u"Scan_010.000.000.001.js");
}

TEST_F(ScanFile, RoundTripOfTablesDevicesAndSelection)
{
    FillScan();
    // The saved selection is the address of the context's GUI device, here 192.168.1.50. That
    // address is in neither unit table, which decides what the load at the end of this test opens.
    ctx.m_pGuiDevice = ctx.m_arrProducts[0];
    file.SaveScanFileForDevice();
    const std::string text = Read("Scan_192.168.001.010.js");
    ASSERT_FALSE(text.empty());
    // The file holds two backslashes before u00E9. A JSON parser turns them into one backslash
    // followed by the letters u00E9, and the loader then has to decode that text itself to get the
    // character back.
    EXPECT_NE(text.find("Caf\\\\u00E9"), std::string::npos) << "a character from 128 up is escaped twice";
    for (unsigned char c : text)
        ASSERT_LT(c, 128) << "the file holds only ASCII";
    const Json::Value root = Parse(text);
    EXPECT_EQ(root["SelectedDeviceIP"].asString(), "192.168.1.50");
    EXPECT_EQ(root["ScanType"].asString(), "Network Scan");
    EXPECT_EQ(root["ScanConnection"].asString(), "192.168.1.10");
    EXPECT_TRUE(root["ScanDate"].isString());
    EXPECT_EQ(root["nx2800tx_num"].asInt(), 2);
    EXPECT_EQ(root["nx2800rx_num"].asInt(), 1);
    // A unit's own address is written with padded parts, while the decoder's tx_device_id below
    // keeps the spelling it had, 192.168.1.5.
    EXPECT_EQ(root["nx2800tx_devs"][0]["ip_addr"].asString(), "192.168.001.005");
    EXPECT_EQ(root["nx2800tx_devs"][0]["fhd_bitrate"].asInt(), 14000);
    // The two tables have different members: screen_mode belongs to decoder records and the
    // bitrates to encoder records, and neither may turn up in the other.
    EXPECT_FALSE(root["nx2800tx_devs"][0].isMember("screen_mode"));
    EXPECT_EQ(root["nx2800rx_devs"][0]["tx_device_id"].asString(), "192.168.1.5");
    EXPECT_FALSE(root["nx2800rx_devs"][0].isMember("sd_bitrate"));
    ASSERT_EQ(root["Devices"].size(), 3u) << "encoder, decoder, control box; codes 0 and 14 are not written";
    EXPECT_EQ(root["Devices"][0]["DeviceType"].asString(), "ZV-NX470ENC");
    EXPECT_EQ(root["Devices"][2]["DeviceType"].asString(), "ZV-LT650");

    // The load goes into a second, fresh session, so a value that passes below must have come from
    // the file and cannot be left over from FillScan.
    ScanFileHost host2;
    RecordingCmdPort port2;
    SessionRig rig2(host2, port2);
    CScanContext& ctx2 = rig2.session.m_scan;
    host2.ctx = &ctx2;
    ctx2.m_strScannedNetwork = u"192.168.1.10";
    platform::TestTimerHost& timers2 = rig2.timers;
    CScanFile& file2 = rig2.session.m_scanFile;
    file2.SetScansFolder(file.GetScansFolder());
    file2.LoadScanFile(u"Scan_192.168.001.010.js");
    EXPECT_EQ(host2.resets, 1);
    EXPECT_EQ(ctx2.m_nTxCount, 2);
    EXPECT_EQ(ctx2.m_nRxCount, 1);
    const ScannedTxRecord& t = ctx2.m_txRecords[0];
    EXPECT_EQ(t.Name, u"Caf\u00E9");
    // The load sets the record and also its Reported part to the same value, as if the unit had
    // just reported what the file says. The checks below sample this for the address, gateway, id
    // and DHCP flag.
    EXPECT_EQ(t.Reported.RepName, u"Caf\u00E9");
    EXPECT_EQ(t.IpAddr, u"192.168.001.005");
    EXPECT_EQ(t.Reported.RepIpAddr, u"192.168.001.005");
    EXPECT_EQ(t.IpSet, u"192.168.001.006");
    EXPECT_EQ(t.IpMask, u"255.255.255.000");
    EXPECT_EQ(t.Reported.RepIpGateway, u"192.168.001.001");
    EXPECT_EQ(t.MacAddr, u"00:11:22:33:44:55");
    EXPECT_EQ(t.VersionFw, u"1.2.3");
    EXPECT_EQ(t.VersionEc, u"E7");
    EXPECT_EQ(t.Id, 12);
    EXPECT_EQ(t.Reported.RepId, 12);
    EXPECT_EQ(t.Reported.RepDhcp, 1);
    EXPECT_EQ(t.Hdcp, 1);
    EXPECT_EQ(t.UartBr, 115200);
    EXPECT_EQ(t.Error, 3);
    EXPECT_EQ(t.Index, 4);
    EXPECT_EQ(t.RdFlag, 2);
    EXPECT_EQ(t.FileFlag, 1);
    EXPECT_EQ(t.ConnFlag, -12);
    EXPECT_EQ(t.SdBitrate, 3000);
    EXPECT_EQ(t.ScaleHd, 2);
    EXPECT_EQ(ctx2.m_rxRecords[0].ScreenMode, 0);
    EXPECT_EQ(ctx2.m_rxRecords[0].DisplayMode, 2);
    EXPECT_EQ(ctx2.m_rxRecords[0].TxDeviceId, u"192.168.1.5");
    EXPECT_EQ(ctx2.m_nScanType, SCAN_NETWORK);
    EXPECT_EQ(ctx2.m_bScanTerminated, 1);
    ASSERT_EQ(ctx2.m_arrEncoders.size(), 1u);
    ASSERT_EQ(ctx2.m_arrDecoders.size(), 1u);
    ASSERT_EQ(ctx2.m_arrProducts.size(), 1u);
    EXPECT_EQ(ctx2.m_arrEncoders[0]->DeviceName, u"EncDev");
    EXPECT_EQ(ctx2.m_arrProducts[0]->DeviceType, 32);
    EXPECT_EQ(host2.switcherBuilds, 1);
    // A load that finds something to show starts the command-queue timer with this period; a load
    // without a selection leaves it stopped, as a later test checks.
    EXPECT_TRUE(timers2.IsTimerRunning(TIMER_KEY_CMD_QUEUE));
    EXPECT_EQ(timers2.Period(TIMER_KEY_CMD_QUEUE), 300u);
    // The saved address is no unit's and no switcher entry's: the project
    // device that has it gets its GUI opened.
    EXPECT_EQ(host2.guiDevice, ctx2.m_arrProducts[0]);
    EXPECT_TRUE(host2.selections.empty());
}

TEST_F(ScanFile, NothingFoundWritesNothingAndTheOlderFileStays)
{
    Write("Scan_192.168.001.010.js", "older");
    // Nothing but the scan type is set: no units are counted and the device lists are empty. The
    // older text is not JSON, so even the write of an empty document would be noticed.
    ctx.m_nScanType = SCAN_NETWORK;
    file.SaveScanFileForDevice();
    EXPECT_EQ(Read("Scan_192.168.001.010.js"), "older");
}

TEST_F(ScanFile, TheScansFolderIsCreatedAndAFailedWriteIsReported)
{
    FillScan();
    file.SaveScanFile(u"Scan_a.js");
    EXPECT_TRUE(fs::exists(PathOf("Scan_a.js")));
    // Nothing may stay under the temporary name next to the finished file.
    EXPECT_FALSE(fs::exists(PathOf("Scan_a.js.tmp")));
    // A folder in the file's place makes the write fail for any user, root included, which a
    // folder without write permission would not do.
    fs::create_directories(PathOf("Scan_b.js"));  // a folder where the file should go
    file.SaveScanFile(u"Scan_b.js");
    EXPECT_TRUE(host.LogHas("Error: scan file \"Scan_b.js\" could not be written.\r\n"));
}

TEST_F(ScanFile, SwitcherOutputsTakeTheVideoWallMarksOfTheirDecoders)
{
    FillScan();
    CSDevice* sw = ctx.GetSwitcher(1);
    auto out = std::make_unique<IODeviceInfo>();
    // Spelled with padded parts, while the decoder's address is 192.168.1.40. The marks arrive
    // only if the two are compared as addresses and not as text.
    out->IP = u"192.168.001.040";
    sw->Outputs.push_back(std::move(out));
    auto in = std::make_unique<IODeviceInfo>();
    in->IP = u"192.168.1.5";
    sw->Inputs.push_back(std::move(in));
    file.SaveScanFile(u"Scan_vw.js");
    // The save changes the switcher in memory before it writes it, so the marks are on the output
    // itself and not just in the file.
    EXPECT_EQ(sw->Outputs[0]->isVW, 1);
    EXPECT_EQ(sw->Outputs[0]->VW_ID, 3);
    const Json::Value root = Parse(Read("Scan_vw.js"));
    // The encoder is at 0, the decoder at 1, the switcher at 2 and the ZV-LT650 at 3, so a reader
    // meets the units before the switcher that refers to them.
    ASSERT_EQ(root["Devices"].size(), 4u);
    EXPECT_EQ(root["Devices"][2]["DeviceType"].asString(), "NX470-Switcher") << "after the units, before the others";
}

TEST_F(ScanFile, ScanTypeNamesTheSingleConnection)
{
    FillScan();
    ctx.m_pConnectedDevice = Device(37, "192.168.1.99", "Single");
    ctx.m_nScanType = SCAN_SINGLE_SERIAL;
    ctx.m_pConnectedDevice->ConnectionKind = 0;
    // The device path prefix is not part of the connection's name: from this path the file keeps
    // just COM5.
    ctx.m_pConnectedDevice->ComPortPath = u"\\\\.\\COM5";
    // Passing false leaves out the scan date. Without it two documents built at different times
    // can be compared as text, which other tests rely on.
    Json::Value root = Parse(file.BuildScanDocument(false));
    EXPECT_EQ(root["ScanType"].asString(), "Single USB");
    EXPECT_EQ(root["ScanConnection"].asString(), "COM5");
    EXPECT_EQ(root["Devices"].size(), 4u) << "the single-connection device is written last";
    EXPECT_FALSE(root.isMember("ScanDate"));
    // Under the serial scan type the connection kind picks the label: 0 gives Single USB and 2
    // gives Single RS232. With the IP scan type below, the connection is the device's address
    // instead of a port.
    ctx.m_pConnectedDevice->ConnectionKind = 2;
    root = Parse(file.BuildScanDocument(false));
    EXPECT_EQ(root["ScanType"].asString(), "Single RS232");
    ctx.m_nScanType = SCAN_SINGLE_IP;
    ctx.m_pConnectedDevice->ConnectionKind = 3;
    root = Parse(file.BuildScanDocument(false));
    EXPECT_EQ(root["ScanType"].asString(), "Single IP");
    EXPECT_EQ(root["ScanConnection"].asString(), "192.168.1.99");
    // The test made this device and has to free it. The pointer must be cleared before the next
    // build, which looks at it.
    delete ctx.m_pConnectedDevice;
    ctx.m_pConnectedDevice = nullptr;
    // The scan type is still the single IP one, but with no connected device there is nothing to
    // name, so the whole key is left out.
    root = Parse(file.BuildScanDocument(false));
    EXPECT_FALSE(root.isMember("ScanType"));
}

TEST_F(ScanFile, CountsComeFromTheCountKeysBoundedByTheRecordsHeld)
{
    struct Case {
        const char* doc;
        int tx;
    };
    // The count taken is the smaller of the count key and the records that could be read: 9 with
    // two records gives 2, and 2 with one usable record gives 1. A count that is absent, negative,
    // a text or written as 2.0 gives 0 even with records present. A record without any address
    // still counts here; one is refused for its address only when the address is there and
    // unreadable.
    const Case cases[] = {
        {R"({"Devices":[],"nx2800tx_num":3})", 0},
        {R"({"Devices":[],"nx2800tx_devs":[{"name":"A"},{"name":"B"}]})", 0},
        {R"({"Devices":[],"nx2800tx_num":0,"nx2800tx_devs":[{"name":"A"}]})", 0},
        {R"({"Devices":[],"nx2800tx_num":2,"nx2800tx_devs":[{"name":"A"},{"name":"B"}]})", 2},
        {R"({"Devices":[],"nx2800tx_num":9,"nx2800tx_devs":[{"name":"A"},{"name":"B"}]})", 2},
        {R"({"Devices":[],"nx2800tx_num":-4,"nx2800tx_devs":[{"name":"A"}]})", 0},
        {R"({"Devices":[],"nx2800tx_num":"2","nx2800tx_devs":[{"name":"A"},{"name":"B"}]})", 0},
        {R"({"Devices":[],"nx2800tx_num":2.0,"nx2800tx_devs":[{"name":"A"},{"name":"B"}]})", 0},
        {R"({"Devices":[],"nx2800tx_num":2,"nx2800tx_devs":{"name":"A"}})", 0},
        {R"({"Devices":[],"nx2800tx_num":2,"nx2800tx_devs":[7,{"name":"B"}]})", 1},
    };
    for (const Case& c : cases) {
        Write("Scan_x.js", c.doc);
        file.LoadScanFile(u"Scan_x.js");
        EXPECT_EQ(ctx.m_nTxCount, c.tx) << c.doc;
    }
    // Checks the last case: the 7 was dropped and B moved up to index 0, so the records in use
    // stay without gaps.
    EXPECT_EQ(ctx.m_txRecords[0].Name, u"B") << "an element that is no record is left out, not kept blank";
}

TEST_F(ScanFile, ATableArrayLongerThanTheTableStopsAtItsEnd)
{
    // Both the count of 5000 and the 1500 records go past the table of 1024. Reading must end at
    // the last slot, index 1023, which then holds R1023 as the records keep their order.
    std::string doc = R"({"Devices":[],"nx2800rx_num":5000,"nx2800rx_devs":[)";
    for (int i = 0; i < 1500; ++i)
        doc += std::string(i ? "," : "") + R"({"name":"R)" + std::to_string(i) + R"("})";
    doc += "]}";
    Write("Scan_big.js", doc);
    file.LoadScanFile(u"Scan_big.js");
    EXPECT_EQ(ctx.m_nRxCount, MAX_SCANNED_RX);
    EXPECT_EQ(ctx.m_rxRecords[1023].Name, u"R1023");
}

namespace {

// A scan file with `rx` decoder records, each padded (when `pad` is above 0)
// with a key the reader does not keep.
std::string RxScanFile(int rx, const std::string& tag, size_t pad = 0)
{
    // The count key agrees with the number of records, so whatever a load leaves out of this file
    // is due to the table's size and not to the count.
    std::string doc = R"({"Devices":[],"nx2800rx_num":)" + std::to_string(rx) + R"(,"nx2800rx_devs":[)";
    for (int i = 0; i < rx; ++i)
        doc += std::string(i ? "," : "") + R"({"name":")" + tag + std::to_string(i) + "\"" +
               (pad > 0 ? R"(,"pad":")" + std::string(pad, 'p') + "\"" : std::string()) + "}";
    return doc + "]}";
}

}  // namespace

TEST_F(ScanFile, APartlyReadFileIsLoggedAndKeptBeforeItIsRewritten)
{
    std::vector<std::string> originals;
    // Two rounds use the same file name with different contents. If the copies shared one name,
    // the second would overwrite the first and one original would be lost.
    for (const char* tag : {"First", "Second"}) {
        SCOPED_TRACE(tag);
        host.log.clear();
        originals.push_back(RxScanFile(1500, tag));
        Write("Scan_big.js", originals.back());
        file.LoadScanFile(u"Scan_big.js");
        ASSERT_EQ(ctx.m_nRxCount, MAX_SCANNED_RX);
        EXPECT_TRUE(host.LogHas(
            "Scan file \"Scan_big.js\" holds 1500 entries in \"nx2800rx_devs\"; only the first 1024 are read.\r\n"));
        file.SaveScanFile(u"Scan_big.js");
        EXPECT_TRUE(host.LogHas("Scan file \"Scan_big.js\" was read only in part; the original is kept as \"Scan_big.js."));
        // The save writes what the session holds, so 476 of the 1500 records now exist in the kept
        // copy alone.
        EXPECT_EQ(Parse(Read("Scan_big.js"))["nx2800rx_devs"].size(), 1024u);
    }
    // Each original is kept in a copy of its own: the second did not replace the first.
    auto copies = platform::ListFolder(file.GetScansFolder(), u"Scan_big.js.*.bak");
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> kept;
    for (const CString& name : copies)
        kept.push_back(Read(name.ToUtf8()));
    // The order in which the folder is listed says nothing about which copy came first. Sorted by
    // content they line up with originals, because the texts first differ at the tag and First
    // sorts before Second.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, originals);

    // Once kept, later saves and files read whole make no more copies.
    file.SaveScanFile(u"Scan_big.js");
    // The file now holds exactly the 1024 records that were taken, so this load is complete and
    // clears the way for a save without a copy.
    file.LoadScanFile(u"Scan_big.js");
    file.SaveScanFile(u"Scan_big.js");
    EXPECT_EQ(platform::ListFolder(file.GetScansFolder(), u"*.bak").size(), 2u);
}

// A file larger than the program holds, whose selection the read restores
// (the restored controller asks for a save): the read leaves the file as it
// was, and the save at close keeps its bytes in the copy.
TEST_F(ScanFile, AnOversizedFileSurvivesItsReadAndTheCloseByteForByte)
{
    auto rows = [](const char* key, int n) {
        std::string list = std::string(",\"") + key + "\":[";
        for (int i = 0; i < n; ++i)
            list += std::string(i ? "," : "") + R"({"ip_addr":"10.0.)" + std::to_string(i / 250) + "." +
                    std::to_string(i % 250 + 1) + R"("})";
        return list + "]";
    };
    std::string devices = R"("Devices":[)";
    for (int i = 0; i < 5000; ++i)
        devices += std::string(i ? "," : "") + R"({"DeviceType":"ZV-LT650","MainIPAddress":"10.9.)" +
                   std::to_string(i / 250) + "." + std::to_string(i % 250 + 1) + R"("})";
    devices += "]";
    // The saved selection is the address in row 0 of both tables, so a load has a controller to
    // restore. That matters because restoring it asks for a save while the file is still being
    // read.
    const std::string head = R"({"SelectedDeviceIP":"10.0.0.1","nx2800tx_num":5000,"nx2800rx_num":5000,)";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"1500 + 1500 table rows", head + R"("Devices":[])" + rows("nx2800tx_devs", 1500) +
                                       rows("nx2800rx_devs", 1500) + "}"},
        {"5000 devices", head + devices + rows("nx2800tx_devs", 2) + rows("nx2800rx_devs", 2) + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy from the case before would otherwise be counted as well.
        fs::remove_all(folder / "Scans");
        host.selections.clear();
        Write("Scan_big.js", c.text);
        file.LoadScanFile(u"Scan_big.js");
        ASSERT_FALSE(host.selections.empty()) << "the read restores a controller, which saves";
        EXPECT_EQ(Read("Scan_big.js"), c.text) << "the read wrote the file";
        file.SaveScanFile(u"Scan_big.js");  // as the window's close does
        auto copies = platform::ListFolder(file.GetScansFolder(), u"Scan_big.js.*.bak");
        ASSERT_EQ(copies.size(), 1u);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both of these very large
        // texts.
        EXPECT_TRUE(Read(copies[0].ToUtf8()) == c.text) << "the copy is not the original";
    }
}

TEST_F(ScanFile, EveryListThatIsCutSaysSo)
{
    std::string devices = R"({"Devices":[)";
    // The loop includes the limit itself and so makes 4097 elements, one more than is read. They
    // are plain numbers, because the limit is on the array's length and not on how many elements
    // turn out to be devices.
    for (unsigned i = 0; i <= CScanFile::MAX_DEVICES; ++i)
        devices += std::string(i ? "," : "") + "1";
    // The count key says 1 although 1025 records follow, which shows that the notice about a cut
    // list goes by the length of the array.
    devices += R"(],"nx2800tx_num":1,"nx2800tx_devs":[)";
    for (int i = 0; i < 1025; ++i)
        devices += std::string(i ? "," : "") + "{}";
    Write("Scan_many.js", devices + "]}");
    file.LoadScanFile(u"Scan_many.js");
    EXPECT_TRUE(host.LogHas("holds 1025 entries in \"nx2800tx_devs\"; only the first 1024 are read.\r\n"));
    EXPECT_TRUE(host.LogHas("holds 4097 entries in \"Devices\"; only the first 4096 are read.\r\n"));

    host.log.clear();
    Write("Scan_full.js", RxScanFile(MAX_SCANNED_RX, "R"));  // a full table is not cut
    file.LoadScanFile(u"Scan_full.js");
    EXPECT_FALSE(host.LogHas("only the first"));
    file.SaveScanFile(u"Scan_full.js");
    EXPECT_TRUE(platform::ListFolder(file.GetScansFolder(), u"*.bak").empty());
}

// When no copy can be made (the file-size limit stops it, for root too) the
// original is not rewritten.
TEST_F(ScanFile, APartlyReadFileThatCannotBeKeptIsNotRewritten)
{
    // 1100 records are more than the table takes, so the read is partial, and the padding adds
    // about 1.1 MB that a save does not write back. The original is therefore far larger than its
    // replacement.
    const std::string original = RxScanFile(1100, "R", 1000);
    Write("Scan_big.js", original);
    file.LoadScanFile(u"Scan_big.js");
    ASSERT_EQ(ctx.m_nRxCount, MAX_SCANNED_RX);
    // Needed for the test to mean anything: the new document would fit under the size limit set
    // below. If the file stays as it was, that is because its copy could not be made and not
    // because the new text could not be written.
    ASSERT_LT(file.BuildScanDocument().size(), original.size() / 2);

    // Writing past the file-size limit raises this signal, and its default action ends the
    // process. While it is ignored, the write fails with an error that the save can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    // Just the soft limit is lowered. The hard limit stays where it was, so a process without
    // special rights can raise the soft one again afterwards.
    rlimit small = oldLimit;
    small.rlim_cur = original.size() / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Nothing that can leave the test early may stand between lowering the limit and restoring it,
    // as the limit holds for the whole process and would hit the tests that follow.
    file.SaveScanFile(u"Scan_big.js");
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(Read("Scan_big.js"), original);
    EXPECT_TRUE(host.LogHas("Error: scan file \"Scan_big.js\" was read only in part and no copy of it could be kept ("));
    EXPECT_TRUE(host.LogHas("); it is not rewritten.\r\n"));
    // One entry in the folder means that the failed copy left neither a partial .bak nor a
    // temporary file.
    EXPECT_TRUE(platform::ListFolder(file.GetScansFolder(), u"*", platform::ListKind::All).size() == 1u);
}

// A file the program wrote is taken whole: no line about parts not read, and
// the save after it keeps no copy.
TEST_F(ScanFile, AFileTheProgramWroteIsTakenWhole)
{
    FillScan();
    // The scanned switcher and a 4K switcher with entries are written too.
    host.onBuild = [this] { ::BuildSwitchersFromScan(ctx, [](CSDevice*) {}); };
    ::BuildSwitchersFromScan(ctx, [](CSDevice*) {});
    // Makes sure the build gave the scanned switcher entries; an empty one would not show whether
    // entries survive the load.
    ASSERT_FALSE(ctx.GetSwitcher(0)->Inputs.empty());
    CSDevice* sw = ctx.GetSwitcher(1);
    ASSERT_TRUE(CSwitcherTables(*sw).InitSwitcher(u"4K", 1, 1, 1));
    sw->Inputs[0]->IP = u"192.168.001.005";
    file.SaveScanFileForDevice();
    const std::string written = Read("Scan_192.168.001.010.js");
    // Checks that a record of each kind is in the file before it is read back, so the test cannot
    // pass just because one of them was not written.
    for (const char* model : {"RU-Rivaduro", "NX470-Switcher", "ZV-NX470ENC", "ZV-LT650"})
        ASSERT_NE(written.find(model), std::string::npos) << model;

    host.log.clear();
    ASSERT_TRUE(file.LoadScanFile(u"Scan_192.168.001.010.js"));
    // The lines about parts not read contain this text, so a log without it means that nothing was
    // left out.
    EXPECT_FALSE(host.LogHas("Scan file")) << host.LogText();
    file.SaveScanFileForDevice();
    EXPECT_TRUE(platform::ListFolder(file.GetScansFolder(), u"*.bak").empty());
}

// A name another tool wrote as UTF-8, or with a JSON escape of its own, is
// read as its letters, and the file counts as read whole.
TEST_F(ScanFile, UnitAndDeviceNamesInUtf8AreReadAsTheirLetters)
{
    // The bytes stand in ordinary literals between the raw ones, because a raw literal does not
    // interpret hex escapes. The split also ends the escape: without it, the e after 9F would be
    // taken as a further hex digit. The names cover raw UTF-8 bytes and a JSON escape.
    Write("Scan_u.js", R"({"Devices":[{"DeviceType":"ZV-NX470ENC","DeviceName":"Caf)" "\xC3\xA9" R"(",)"
                       R"("MainIPAddress":"10.0.0.5","MainMAC":"3A:C4:17:00:00:11"}],"nx2800tx_num":2,)"
                       R"("nx2800tx_devs":[{"name":"Stra)" "\xC3\x9F" R"(e","ip_addr":"10.0.0.7"},)"
                       R"({"name":"Salle \u00e0","ip_addr":"10.0.0.8"}]})");
    ASSERT_TRUE(file.LoadScanFile(u"Scan_u.js"));
    EXPECT_FALSE(host.LogHas("Scan file")) << host.LogText();
    ASSERT_EQ(ctx.m_arrEncoders.size(), 1u);
    EXPECT_EQ(ctx.m_arrEncoders[0]->DeviceName, u"Caf\u00E9");
    ASSERT_EQ(ctx.m_nTxCount, 2);
    EXPECT_EQ(ctx.m_txRecords[0].Name, u"Stra\u00DFe");
    EXPECT_EQ(ctx.m_txRecords[1].Name, u"Salle \u00E0");
    file.SaveScanFile(u"Scan_u.js");
    EXPECT_TRUE(platform::ListFolder(file.GetScansFolder(), u"*.bak").empty());
    // The save writes the name in the program's own doubly escaped form, whatever form it was read
    // from.
    EXPECT_NE(Read("Scan_u.js").find("Stra\\\\u00DFe"), std::string::npos) << Read("Scan_u.js");
}

namespace {

// An encoder device record of the scan file, with `more` members after its own.
std::string EncoderRecord(const std::string& address, const std::string& more = "")
{
    // The extra members go right before the closing brace, so a non-empty text has to begin with a
    // comma to give valid JSON.
    return R"({"DeviceType":"ZV-NX470ENC","DeviceName":"Hall","MainIPAddress":")" + address +
           R"(","MainMAC":"3A:C4:17:00:00:11")" + more + "}";
}

}  // namespace

// Whatever a read could not take, the log names, and the save that replaces
// the file keeps the original's bytes in a copy; a record left out is not
// written back, neither blank nor otherwise.
TEST_F(ScanFile, WhatTheReadLeftIsLoggedAndTheOriginalKeptByteForByte)
{
    const std::string big(300 * 1024, 'n');
    std::string manyUnknown;
    // Thirteen members, because the log names ten parts and counts the rest: here that leaves
    // three to be counted.
    for (int i = 0; i < 13; ++i)
        manyUnknown += ",\"Extra" + std::to_string(i) + "\":" + std::to_string(i);
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;  // what the log says, each after "Scan file \"Scan_x.js\": "
        const char* notWritten;          // a text the rewritten file must not hold
        // The defaults suit the cases with one readable encoder record and no units. Cases built
        // around a unit table give 0 and 1 instead.
        unsigned devices = 1;            // the records the rewritten file holds
        unsigned units = 0;
    };
    const Case cases[] = {
        {"a member of the wrong kind in a device record",
         R"({"Devices":[)" + EncoderRecord("10.0.0.5", R"(,"SystemID":"12")") + R"(],"ScanTypeNum":1})",
         {"Devices[0].SystemID is of the wrong kind; it is not read."}, "\"12\""},
        {"a large member the program does not know",
         R"({"Devices":[)" + EncoderRecord("10.0.0.5") + R"(],"Notes":")" + big + R"(","ScanTypeNum":1})",
         {"Notes is not read."}, "nnnnnnnn"},
        {"a device record whose address is no address",
         R"({"Devices":[)" + EncoderRecord("10.0.0.5") +
             R"(,{"DeviceType":"ZV-NX470DEC","MainIPAddress":[10,0,0,6]}]})",
         {"Devices[1] has no address the program can read (\"MainIPAddress\"); it is left out."}, "NX470DEC"},
        {"a unit record that is no record, and one whose address is a number",
         R"({"Devices":[],"nx2800tx_num":3,"nx2800tx_devs":[7,{"name":"B","ip_addr":"10.0.0.7"},)"
         R"({"name":"C","ip_addr":1}]})",
         {"nx2800tx_devs[0] is no unit record; it is left out.",
          "nx2800tx_devs[2] has no address the program can read (\"ip_addr\"); it is left out."},
         "\"C\"", 0, 1},
        {"unit records past the count",
         R"({"Devices":[],"nx2800tx_num":1,"nx2800tx_devs":[{"name":"B","ip_addr":"10.0.0.7"},)"
         R"({"name":"Lost","ip_addr":"10.0.0.8"},{"name":"Lost too","ip_addr":"10.0.0.9"}]})",
         {"2 entries of \"nx2800tx_devs\" from [1] on lie past its count (\"nx2800tx_num\": 1) and are not read."},
         "Lost", 0, 1},
        {"a kind of device the scan file does not write",
         R"({"Devices":[)" + EncoderRecord("10.0.0.5") + R"(,{"DeviceType":"No Such Model","MainIPAddress":"10.0.0.9"}]})",
         {"Devices[1] (\"No Such Model\") is a kind of device the scan file does not keep; it is left out when the "
          "file is written."},
         "No Such Model"},
        // Bytes that are no UTF-8 were once read one character each ("\xFF" as
        // U+00FF) and the file rewritten as if that were its text.
        {"a unit name whose bytes are no UTF-8 text",
         R"({"Devices":[],"nx2800tx_num":1,"nx2800tx_devs":[{"name":"Hall )" "\xFF" R"(","ip_addr":"10.0.0.7"}]})",
         {"nx2800tx_devs[0].name holds bytes that are no UTF-8 text; it is not read."}, "u00FF", 0, 1},
        {"a device name whose bytes are no UTF-8 text",
         R"({"Devices":[{"DeviceType":"ZV-NX470ENC","DeviceName":"Caf)" "\xE9" R"(","MainIPAddress":"10.0.0.5",)"
         R"("MainMAC":"3A:C4:17:00:00:11"}]})",
         {"Devices[0].DeviceName holds bytes that are no UTF-8 text; it is not read."}, "u00E9"},
        {"many members nothing reads",
         R"({"Devices":[)" + EncoderRecord("10.0.0.5") + "]" + manyUnknown + "}",
         // Members in the order of their keys: ten named, the last three counted.
         {"Extra0 is not read.", "Extra6 is not read.", "3 more parts of it are not read."}, "Extra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder / "Scans");
        host.log.clear();
        Write("Scan_x.js", c.text);
        ASSERT_TRUE(file.LoadScanFile(u"Scan_x.js"));
        for (const std::string& line : c.lines)
            EXPECT_TRUE(host.LogHas("Scan file \"Scan_x.js\": " + line + "\r\n")) << line << "\n" << host.LogText();
        EXPECT_EQ(Read("Scan_x.js"), c.text) << "the read wrote the file";

        file.SaveScanFile(u"Scan_x.js");  // as the window's close does
        auto copies = platform::ListFolder(file.GetScansFolder(), u"Scan_x.js.*.bak");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(Read(copies[0].ToUtf8()) == c.text) << "the copy is not the original";
        EXPECT_TRUE(host.LogHas("Scan file \"Scan_x.js\" was read only in part; the original is kept as \"" +
                                copies[0].ToUtf8() + "\".\r\n"));
        const std::string rewritten = Read("Scan_x.js");
        // Each text comes from the part that was left out, so finding it here would mean the save
        // wrote back something that had been reported as not read.
        EXPECT_EQ(rewritten.find(c.notWritten), std::string::npos) << rewritten;
        const Json::Value root = Parse(rewritten);
        EXPECT_EQ(root["Devices"].size(), c.devices);
        EXPECT_EQ(root["nx2800tx_devs"].size(), c.units);
    }
    // The records that were taken are the file's.
    ASSERT_EQ(ctx.m_arrEncoders.size(), 1u);
    EXPECT_EQ(ctx.m_arrEncoders[0]->MainIPAddress, u"010.000.000.005");
}

// The log names ten parts, first those the read left out in the order it
// met them (the tables, then the devices), then those nothing read in the
// order of their keys, and counts the rest.
TEST_F(ScanFile, TheLogNamesTheFirstTenPartsLeftInTheOrderOfTheReadThenOfTheKeys)
{
    // In the encoder table, [0] and [2] are taken, [1] has no readable address and [3] is past the
    // count. The count of 2 thus applies to records taken, and one that is left out does not use
    // it up. In the decoder table just [1] is taken.
    const std::string tables =
        R"("nx2800tx_num":2,"nx2800tx_devs":[{"name":"B","ip_addr":"10.0.0.7","Zt":1},{"ip_addr":1},)"
        R"({"name":"C","ip_addr":"10.0.0.8"},{"name":"Lost","ip_addr":"10.0.0.9"}],)"
        R"("nx2800rx_num":3,"nx2800rx_devs":[7,{"name":"R","ip_addr":"10.0.0.40","Zr":1},{"ip_addr":"x"}],)"
        R"("Devices":[)" + EncoderRecord("10.0.0.5", R"(,"SystemID":"12")") +
        R"(,{"DeviceType":"ZV-NX470DEC","MainIPAddress":"abc"}])";
    // These six are reported in each case. Devices[1] comes before Devices[0].SystemID because the
    // devices that are left out are reported ahead of the members that could not be read in the
    // remaining ones.
    const std::vector<std::string> read = {
        "nx2800tx_devs[1] has no address the program can read (\"ip_addr\"); it is left out.",
        "1 entry of \"nx2800tx_devs\" from [3] on lies past its count (\"nx2800tx_num\": 2) and is not read.",
        "nx2800rx_devs[0] is no unit record; it is left out.",
        "nx2800rx_devs[2] has no address the program can read (\"ip_addr\"); it is left out.",
        "Devices[1] has no address the program can read (\"MainIPAddress\"); it is left out.",
        "Devices[0].SystemID is of the wrong kind; it is not read.",
    };
    // After the six lines above, four of the ten places are free. Zr, Zt and the extras compete
    // for them: with 0 extras both fit; with 3 there are five parts, so one is counted; with 5
    // there are seven, so three are counted. Extra sorts before the table names because capital
    // letters come first.
    const struct {
        int extras;
        std::vector<std::string> more;
        const char* counted;
    } cases[] = {
        {0, {"nx2800rx_devs[1].Zr is not read.", "nx2800tx_devs[0].Zt is not read."}, nullptr},
        {3, {"Extra0 is not read.", "Extra1 is not read.", "Extra2 is not read.", "nx2800rx_devs[1].Zr is not read."},
         "1 more parts"},
        {5, {"Extra0 is not read.", "Extra1 is not read.", "Extra2 is not read.", "Extra3 is not read."},
         "3 more parts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extras);
        std::string extras;
        for (int i = 0; i < c.extras; ++i)
            extras += ",\"Extra" + std::to_string(i) + "\":" + std::to_string(i);
        Write("Scan_o.js", "{" + tables + extras + "}");
        host.log.clear();
        ASSERT_TRUE(file.LoadScanFile(u"Scan_o.js"));
        const std::string prefix = "Scan file \"Scan_o.js\": ";
        std::vector<std::string> named;
        std::string counted;
        for (const CString& entry : host.log) {
            const std::string text = entry.ToUtf8();
            const size_t at = text.find(prefix);
            // The counting line starts with the same prefix as the others, so it has to be
            // recognised first or it would be taken for a named part. For those, the text after
            // the prefix is kept without its closing line end of two characters.
            if (text.find("more parts of it are not read") != std::string::npos)
                counted = text;
            else if (at != std::string::npos)
                named.push_back(text.substr(at + prefix.size(), text.size() - at - prefix.size() - 2));
        }
        std::vector<std::string> expected = read;
        expected.insert(expected.end(), c.more.begin(), c.more.end());
        EXPECT_EQ(named, expected);
        if (c.counted)
            EXPECT_NE(counted.find(std::string("\"Scan_o.js\": ") + c.counted + " of it are not read."), std::string::npos)
                << counted;
        else
            EXPECT_EQ(counted, "");
        EXPECT_EQ(ctx.m_nTxCount, 2);
        EXPECT_EQ(ctx.m_nRxCount, 1);
    }
}

// The tables of a file written plainly are read straight from their text;
// whatever is written so, the tables, the counts, the log and the document a
// save writes are those of the JSON read, which takes the same file when its
// tables' name is written with an escape.
TEST_F(ScanFile, TablesReadFromTheirTextAreTheJsonReadOfThem)
{
    const std::string tx = R"({"fhd_bitrate":-7,"id":3,"ip_addr":"10.0.0.1","mac_addr":"3A:C4:01:00:00:01","name":"A"})";
    const std::string rx = R"({"ip_addr":"10.0.0.40","name":"R","screen_mode":1,"tx_device_id":"10.0.0.1"})";
    // One plain record followed by as many as the table takes, so the list is exactly one too long
    // and its last record must be reported as cut.
    std::string overfull = tx;
    for (int i = 0; i < MAX_SCANNED_TX; ++i)
        overfull += R"(,{"ip_addr":"10.1.0.1"})";
    // The counts are kept as JSON text and not as numbers, so a case can also give a negative
    // count or one in quotes.
    const struct {
        const char* what;
        std::string txRecords;
        std::string rxRecords;
        std::string txCount;
        std::string rxCount;
    } cases[] = {
        {"plain", tx + "," + R"({"ip_addr":"10.0.0.2"})", rx, "2", "1"},
        {"every member of both kinds",
         R"({"conn_flag":-2147483648,"dhcp":1,"error":2,"fhd_bitrate":15000,"file_flag":1,"hd_bitrate":12000,)"
         R"("hdcp":0,"id":1,"index":-1,"ip_addr":"010.077.000.001","ip_gateway":"010.077.000.254",)"
         R"("ip_mask":"255.255.000.000","ip_port":9001,"ip_scan":"000.000.000.000","ip_set":"010.077.000.009",)"
         R"("lan_st":1,"mac_addr":"3A:C4:01:00:00:00","name":"Enc1","rd_flag":2,"scale_fhd":0,"scale_hd":1,)"
         R"("sd_bitrate":4000,"uart_br":115200,"v_lock":1,"version_ec":"E7","version_fw":"1.2.3","vid_out_md":2147483647})",
         R"({"conn_flag":0,"dhcp":0,"display_mode":2,"ip_addr":"10.78.0.1","screen_mode":0,"tx_device_id":""})", "1",
         "1"},
        {"written over lines", "\r\n\t\t" + tx + "\r\n\t", "\n" + rx + "\n", "1", "1"},
        {"escapes and bytes", R"({"ip_addr":"10.0.0.1","name":"A \"b\" \\ \/ \n\t \\u00E9"})",
         "{\"ip_addr\":\"10.0.0.40\",\"name\":\"Caf\xC3\xA9\"}", "1", "1"},
        {"a JSON escape", tx, R"({"ip_addr":"10.0.0.40","name":"Caf\u00e9"})", "1", "1"},
        {"a control character", tx, "{\"ip_addr\":\"10.0.0.40\",\"name\":\"a\tb\"}", "1", "1"},
        {"numbers", R"({"ip_addr":"10.0.0.1","id":-0,"hdcp":007,"dhcp":4.0,"error":1e1,"index":2147483648})", rx, "1",
         "1"},
        {"a text for a number, a number for a text", R"({"id":"4","ip_addr":"10.0.0.1","name":5})", rx, "1", "1"},
        {"other kinds", R"({"dhcp":null,"error":{},"hdcp":true,"index":[1],"ip_addr":"10.0.0.1"})", rx, "1", "1"},
        {"an unknown member", tx, R"({"Zr":1,"ip_addr":"10.0.0.40"})", "1", "1"},
        {"repeated and unordered members", R"({"id":1,"id":2,"ip_addr":"10.0.0.1"},{"name":"B","ip_addr":"10.0.0.2"})",
         rx, "2", "1"},
        {"no record, none or an unreadable address", R"(7,{},{"ip_addr":"x"},{"ip_addr":5},{"name":"N"})",
         R"([],{"ip_addr":"10.0.0.41"})", "5", "2"},
        {"fewer counted", tx + "," + R"({"ip_addr":"10.0.0.2"})", rx + "," + rx, "1", "0"},
        {"more counted", tx, rx, "3", "2147483647"},
        {"counts of no use", tx, rx, "-1", R"("1")"},
        {"empty tables", "", "", "0", "0"},
        {"more records than a table takes", overfull, rx, std::to_string(MAX_SCANNED_TX + 1), "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto document = [&](const char* txName) {
            return std::string(R"({"Devices":[],"ScanTypeNum":1,"nx2800tx_num":)") + c.txCount + ",\"" + txName +
                   "\":[" + c.txRecords + R"(],"nx2800rx_num":)" + c.rxCount + R"(,"nx2800rx_devs":[)" + c.rxRecords +
                   "]}";
        };
        std::vector<CString> logs[2];
        std::string saved[2];
        int counts[2][2];
        for (int escaped = 0; escaped < 2; ++escaped) {
            // The escape stands for the underscore, so both spellings are the same key to a JSON
            // parser, but a search of the raw text finds only the plain one. This steers the same
            // contents through the two ways of reading.
            Write("Scan_t.js", document(escaped ? "nx2800tx\\u005fdevs" : "nx2800tx_devs"));
            host.log.clear();
            ASSERT_TRUE(file.LoadScanFile(u"Scan_t.js"));
            logs[escaped] = host.log;
            saved[escaped] = file.BuildScanDocument(false);
            counts[escaped][0] = ctx.m_nTxCount;
            counts[escaped][1] = ctx.m_nRxCount;
        }
        // The two reads are compared with each other and not with fixed values. A rule changed in
        // one way of reading but not in the other therefore shows up here, in the log as well as
        // in the document.
        EXPECT_EQ(logs[0], logs[1]);
        EXPECT_EQ(saved[0], saved[1]);
        EXPECT_EQ(counts[0][0], counts[1][0]);
        EXPECT_EQ(counts[0][1], counts[1][1]);
    }
}

TEST_F(ScanFile, ARecordLeftOutLeavesNoBlankInItsPlace)
{
    // The first device has an unreadable address and the second is a number, so the third must end
    // up at index 0. In the table, null and S are left out and R takes the first place, although
    // the count says 3.
    Write("Scan_r.js", R"({"Devices":[{"DeviceType":"ZV-NX470DEC","MainIPAddress":"abc"},7,
        {"DeviceType":"ZV-NX470DEC","MainIPAddress":"10.0.0.6","MainMAC":"3A:C4:17:00:00:12"}],
        "nx2800rx_num":3,"nx2800rx_devs":[null,{"name":"R","ip_addr":"10.0.0.40"},{"name":"S","ip_addr":"x"}]})");
    file.LoadScanFile(u"Scan_r.js");
    ASSERT_EQ(ctx.m_arrDecoders.size(), 1u);
    EXPECT_EQ(ctx.m_arrDecoders[0]->MainIPAddress, u"010.000.000.006");
    ASSERT_EQ(ctx.m_nRxCount, 1);
    EXPECT_EQ(ctx.m_rxRecords[0].Name, u"R");
    EXPECT_EQ(ctx.m_rxRecords[0].IpAddr, u"010.000.000.040");
}

TEST_F(ScanFile, KeysOfAnotherTypeAreIgnoredOneByOne)
{
    // A number as name, a text as id, 1.0 for an integer and a port too large for 32 bits are
    // passed over one at a time. The hdcp and ip_addr members that follow are still read, so one
    // bad member does not cost the record.
    Write("Scan_t.js", R"({"Devices":[],"nx2800tx_num":1,"nx2800tx_devs":[
        {"name":7,"id":"12","dhcp":1.0,"ip_port":99999999999,"hdcp":1,"ip_addr":"192.168.1.5"}]})");
    file.LoadScanFile(u"Scan_t.js");
    ASSERT_EQ(ctx.m_nTxCount, 1);
    const ScannedTxRecord& r = ctx.m_txRecords[0];
    EXPECT_TRUE(r.Name.IsEmpty());
    EXPECT_EQ(r.Id, 0) << "an id written as text is ignored";
    EXPECT_EQ(r.Dhcp, 0);
    // The value in the file does not fit an int, so the record keeps the port it starts out with.
    EXPECT_EQ(r.IpPort, 9001);
    EXPECT_EQ(r.Hdcp, 1);
    EXPECT_EQ(r.IpAddr, u"192.168.001.005");
}

TEST_F(ScanFile, DamagedOrForeignFilesAreIgnored)
{
    FillScan();
    // Kept to compare by identity: a refused file must leave the very same device object in the
    // list, not an equal one made again.
    const CSDevice* encoder = ctx.m_arrEncoders[0];
    const std::pair<const char*, const char*> damaged[] = {
        {"not json at all", "Scan_1.js"},
        {R"({"Devices":[{"DeviceType":"ZV-LT650"},)", "Scan_2.js"},
        {R"([{"Devices":[]}])", "Scan_3.js"},
        {"42", "Scan_4.js"},
        {"", "Scan_5.js"},
    };
    for (const auto& [text, name] : damaged) {
        host.log.clear();
        Write(name, text);
        EXPECT_FALSE(file.LoadScanFile(name)) << name;
        ASSERT_EQ(host.log.size(), 1u) << name;
        // The time in front comes from the rig's test clock, which is why the whole line can be
        // compared exactly.
        EXPECT_EQ(host.log[0], u"12:00:00    Unknown format of scan file \"" + CString(name) + u"\".\r\n");
        EXPECT_EQ(host.resets, 0) << name;
        EXPECT_EQ(ctx.m_nTxCount, 2) << "the scan state is unchanged";
        ASSERT_EQ(ctx.m_arrEncoders.size(), 1u);
        EXPECT_EQ(ctx.m_arrEncoders[0], encoder);
    }
    // A JSON object that is no scan file: the scan state is cleared and stays empty.
    Write("Scan_7.js", R"({"Project":"something else"})");
    EXPECT_TRUE(file.LoadScanFile(u"Scan_7.js")) << "the emptied state is the file's";
    // Text that is no JSON object was refused before this point without a reset, so this is the
    // first one. Any JSON object is accepted, and that is what empties the state.
    EXPECT_EQ(host.resets, 1);
    EXPECT_EQ(ctx.m_nTxCount, 0);
    EXPECT_TRUE(ctx.m_arrEncoders.empty());
    EXPECT_EQ(ctx.m_arrSwitchers.size(), 3u);
}

TEST_F(ScanFile, AnOversizedFileIsNotRead)
{
    fs::create_directories(folder / "Scans");
    {
        std::ofstream(PathOf("Scan_huge.js")) << "{";
    }
    // Extends the file to one byte above the limit without the test having to write the data. The
    // size alone must lead to the refusal, before any state is reset.
    fs::resize_file(PathOf("Scan_huge.js"), CScanFile::MAX_FILE_BYTES + 1);
    file.LoadScanFile(u"Scan_huge.js");
    EXPECT_TRUE(host.LogHas("Scan file \"Scan_huge.js\" is larger than 64 MB; it is not read.\r\n"));
    EXPECT_TRUE(host.LogHas("Unknown format of scan file \"Scan_huge.js\".\r\n"));
    EXPECT_EQ(host.resets, 0);
}

TEST_F(ScanFile, DeviceElementsOfAnyShapeNeverStopTheLoad)
{
    // The first four elements are no records and are dropped. The unknown model name and the type
    // given as a number each become a project device of type 0, which makes the two products
    // expected below.
    Write("Scan_d.js", R"({"Devices":[null, 3, "x", [], {"DeviceType":"No Such Model"},
        {"DeviceType":"ZV-NX470DEC","MainIPAddress":"192.168.1.40"}, {"DeviceType":5},
        {"DeviceType":"ZV-NX470ENC","MainIPAddress":"192.168.1.20"},
        {"DeviceType":"NX470-Switcher","NumInputs":1,"Inputs":[{"In_IP":"192.168.001.020"}]}]})");
    file.LoadScanFile(u"Scan_d.js");
    EXPECT_EQ(ctx.m_arrDecoders.size(), 1u);
    EXPECT_EQ(ctx.m_arrEncoders.size(), 1u);
    EXPECT_EQ(ctx.m_arrProducts.size(), 2u) << "an unknown model is a project device of type 0";
    // The switcher record is read into one of the switchers that already exist and adds none to
    // the list.
    EXPECT_EQ(ctx.m_arrSwitchers.size(), 3u);
    EXPECT_EQ(ctx.GetSwitcher(1)->HostDevice, ctx.m_arrEncoders[0]);
}

TEST_F(ScanFile, AMissingFileFallsBackToTheOtherAdapters)
{
    // The file asked for is tried first, then those of the other adapters in list order. The first
    // adapter's file is the one asked for and is not tried again, hence three lines and not four.
    ctx.m_localAdapters = {u"192.168.1.10", u"10.0.0.5", u"172.16.0.9"};
    EXPECT_FALSE(file.LoadScanFile(u"Scan_192.168.001.010.js")) << "nothing read, nothing replaced";
    EXPECT_EQ(host.log.size(), 3u);
    EXPECT_EQ(host.log[0], u"12:00:00    Previous scan file \"Scan_192.168.001.010.js\" not exist.\r\n");
    EXPECT_EQ(host.log[1], u"12:00:00    Previous scan file \"Scan_010.000.000.005.js\" not exist.\r\n");
    EXPECT_EQ(host.log[2], u"12:00:00    Previous scan file \"Scan_172.016.000.009.js\" not exist.\r\n");
    EXPECT_EQ(host.resets, 0);
    // A fallback that finds no file must not move the session to another network.
    EXPECT_EQ(ctx.m_strScannedNetwork, u"192.168.1.10");

    host.log.clear();
    Write("Scan_010.000.000.005.js", R"({"Devices":[],"ScanTypeNum":1})");
    EXPECT_TRUE(file.LoadScanFile(u"Scan_192.168.001.010.js"));
    // The one line is about the file asked for; the fallback that worked adds none.
    EXPECT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.resets, 1);
    // The scanned network follows the adapter whose file was loaded, so later saves by address go
    // to that file.
    EXPECT_EQ(ctx.m_strScannedNetwork, u"10.0.0.5");

    host.log.clear();
    ctx.m_localAdapters = {u"192.168.1.10"};
    file.LoadScanFile(u"Scan_none.js");
    // With one adapter there is no fallback at all: the log names the file asked for, and not also
    // the file of that adapter.
    EXPECT_EQ(host.log.size(), 1u);
}

TEST_F(ScanFile, ASavedDecoderAddressSelectsTheRivaduroOnlyWithBothTables)
{
    const char* both = R"({"SelectedDeviceIP":"192.168.1.40","Devices":[],
        "nx2800tx_num":1,"nx2800tx_devs":[{"ip_addr":"192.168.1.5"}],
        "nx2800rx_num":1,"nx2800rx_devs":[{"ip_addr":"192.168.1.40"}]})";
    Write("Scan_s.js", both);
    file.LoadScanFile(u"Scan_s.js");
    ASSERT_EQ(host.selections.size(), 1u);
    // The address belongs to a decoder unit, but a unit is not selected by itself: the load
    // selects the switcher at index 0, which stands for the scanned units.
    EXPECT_EQ(host.selections[0], ctx.GetSwitcher(0));
    EXPECT_EQ(host.selectPageRefreshes, 1);

    host.selections.clear();
    // The load before has started this timer. It must be stopped first, or the check at the end
    // would see that earlier start.
    timers.KillTimer(TIMER_KEY_CMD_QUEUE);
    Write("Scan_s.js", R"({"SelectedDeviceIP":"192.168.1.40","Devices":[],
        "nx2800rx_num":1,"nx2800rx_devs":[{"ip_addr":"192.168.1.40"}]})");
    file.LoadScanFile(u"Scan_s.js");
    EXPECT_TRUE(host.selections.empty());
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_CMD_QUEUE));
}

// A read whose build selects the scanned switcher, as the frame's does: the
// GUI shown at the end, the selection and the file written afterwards are
// those of a read without the saved selection, and the switcher's GUI is
// loaded once even when the saved selection selects it again.
TEST_F(ScanFile, TheScannedSwitcherSelectedTwiceByTheReadLoadsItsGuiOnce)
{
    // Selects the scanned switcher from inside the load, before the saved selection is looked at.
    // The saved one may then name the same switcher again, which must not load its GUI a second
    // time.
    host.onBuild = [this] {
        ::BuildSwitchersFromScan(ctx, [this](CSDevice* sw) { rig.session.m_selection.SelectController(sw, 1); });
    };
    const std::string tables = R"("nx2800tx_num":2,"nx2800tx_devs":[{"ip_addr":"192.168.1.7"},{"ip_addr":"192.168.1.5"}],
        "nx2800rx_num":1,"nx2800rx_devs":[{"ip_addr":"192.168.1.40"}],
        "Devices":[{"DeviceType":"ZV-LT650","MainIPAddress":"192.168.1.50"},
                   {"DeviceType":"RU-Rivaduro","MainIPAddress":"000.000.000.000"}]})";
    struct Case {
        const char* what;
        const char* saved;  // the saved selection, none when null
    };
    const Case cases[] = {
        {"no saved selection", nullptr},
        {"an encoder", "192.168.1.5"},
        {"the decoder", "192.168.1.40"},
        {"an address no unit has", "192.168.1.99"},
        // The first entry of a system the start does not open again (Manual
        // Build): its free address is no unit's, not even the address-less
        // scanned switcher's record read back as a project device.
        {"a free entry's address", "0.0.0.0"},
    };
    // Set by the first case, which has no saved selection. The cases after it must give the same
    // document, so the order of the cases matters.
    std::string reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.selections.clear();
        host.selectPageRefreshes = 0;
        host.guiDevice = nullptr;
        timers.KillTimer(TIMER_KEY_CMD_QUEUE);
        Write("Scan_t.js", std::string("{") + (c.saved ? R"("SelectedDeviceIP":")" + std::string(c.saved) + "\"," : "") +
                               tables);
        ASSERT_TRUE(file.LoadScanFile(u"Scan_t.js"));
        // Compares the whole list: exactly one template load, and of the scanned switcher.
        EXPECT_EQ(host.selections, std::vector<CSDevice*>{ctx.GetSwitcher(0)});
        EXPECT_EQ(ctx.m_pSelectedController, ctx.GetSwitcher(0));
        EXPECT_EQ(host.guiDevice, nullptr);
        EXPECT_EQ(host.selectPageRefreshes, 1) << "the GUI's selection page is refreshed once";
        const std::string written = file.BuildScanDocument(false);
        if (reference.empty())
            reference = written;
        EXPECT_EQ(written, reference);
    }
    // Makes sure the documents compared above do contain a selection; otherwise their being equal
    // would say nothing about it.
    EXPECT_NE(reference.find("\"SelectedDeviceIP\""), std::string::npos);
}

TEST_F(ScanFile, ASwitcherEntryOrASpecialModeSelectsItsSwitcher)
{
    Write("Scan_w.js", R"({"SelectedDeviceIP":"192.168.1.77","Devices":[
        {"DeviceType":"NX5700-Switcher","SpecControl":2}]})");
    file.LoadScanFile(u"Scan_w.js");
    ASSERT_EQ(host.selections.size(), 1u);
    EXPECT_EQ(host.selections[0], ctx.GetSwitcher(2)) << "special-control mode 2";

    host.selections.clear();
    // Neither a saved address nor a special mode is given here, so the load goes on to its last
    // choice and opens a device GUI without selecting a controller.
    Write("Scan_w.js", R"({"Devices":[{"DeviceType":"ZV-LT650","MainIPAddress":"192.168.1.50"}]})");
    file.LoadScanFile(u"Scan_w.js");
    EXPECT_TRUE(host.selections.empty());
    EXPECT_EQ(host.guiDevice, ctx.m_arrProducts[0]) << "no controller: the first project device's GUI";
}

namespace {

// The threads of this process, counted from /proc.
size_t ThreadCount()
{
    // Linux lists one entry for each thread in this folder. If it cannot be opened, the error code
    // ends the loop before its first step and the result is 0.
    size_t n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/task", ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        ++n;
    return n;
}

// Waits until `done` holds, at most a minute; false when it never did.
template <class Done>
bool WaitUntil(Done done)
{
    // A steady clock is used so that a change of the system time can neither cut the wait short
    // nor prolong it.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The condition is tested before the time, so one that already holds returns at once without
    // sleeping.
    while (!done()) {
        if (std::chrono::steady_clock::now() > bound)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

// A file read ahead on a worker thread loads as a read of the same bytes in
// one go does (the state, the log, the answer), even when the file changed
// after the read ahead was done; a read ahead of another file is dropped.
TEST_F(ScanFile, AFileReadAheadLoadsAsAReadOfItInOneGo)
{
    const std::string tables = R"("nx2800tx_num":2,"nx2800tx_devs":[{"name":"Caf\u00e9","ip_addr":"192.168.1.5"},
        {"name":"T2","ip_addr":"192.168.1.6"}],"nx2800rx_num":1,"nx2800rx_devs":[{"name":"R1","ip_addr":"192.168.1.40"}])";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"read whole", R"({"SelectedDeviceIP":"192.168.1.5","Devices":[{"DeviceType":"ZV-LT650","MainIPAddress":"192.168.1.50"}],)" +
                           tables + "}"},
        {"members nothing reads", R"({"Devices":[],"Extra":1,"nx2800tx_num":"2",)" + tables + "}"},
        {"a table cut", RxScanFile(1100, "R")},
        {"no JSON", "not json at all"},
        {"no object", "[1]"},
    };
    // Put in place of the file after the read ahead has finished. Its unit name, Later, is in none
    // of the cases, so finding it in a document proves that the load went to the disk.
    const std::string later = R"({"Devices":[],"nx2800rx_num":1,"nx2800rx_devs":[{"name":"Later","ip_addr":"10.1.1.1"}]})";
    struct Load {
        bool replaced;
        std::vector<CString> log;
        std::string document;
        size_t selections;
    };
    // Log and selections are cleared first, so the result describes this one load. The document is
    // built without its date, which would otherwise make two loads differ.
    auto load = [&](const CString& name) {
        host.log.clear();
        host.selections.clear();
        const bool replaced = file.LoadScanFile(name);
        return Load{replaced, host.log, file.BuildScanDocument(false), host.selections.size()};
    };
    // The threads of the test alone: a load's helpers have ended when the count is back.
    const size_t threads = ThreadCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Helpers of the previous case have to be gone first, or the wait after the read ahead
        // could be measuring their end.
        ASSERT_TRUE(WaitUntil([&] { return ThreadCount() <= threads; }));
        Write("Scan_a.js", c.text);
        file.PrefetchScanFile(u"Scan_a.js");
        ASSERT_TRUE(WaitUntil([&] { return ThreadCount() <= threads; })) << "the read ahead did not end";
        Write("Scan_a.js", later);  // the read ahead is what the load takes
        const Load ahead = load(u"Scan_a.js");
        Write("Scan_a.js", c.text);
        // The load before has used up the read ahead, so this one reads the restored text from
        // disk and serves as the reference.
        const Load inOneGo = load(u"Scan_a.js");
        EXPECT_EQ(ahead.replaced, inOneGo.replaced);
        EXPECT_EQ(ahead.log, inOneGo.log);
        EXPECT_EQ(ahead.document, inOneGo.document);
        EXPECT_EQ(ahead.selections, inOneGo.selections);
        EXPECT_EQ(ahead.document.find("Later"), std::string::npos) << "the load read the file again";
    }
    // A read ahead of another file is not what a load takes, nor the next load of its own file.
    Write("Scan_a.js", cases[0].text);
    Write("Scan_b.js", later);
    // Loading Scan_b.js has to drop this read ahead. Were it kept, the load of Scan_a.js further
    // down would return the first case's contents and not the text written in between.
    file.PrefetchScanFile(u"Scan_a.js");
    EXPECT_NE(load(u"Scan_b.js").document.find("Later"), std::string::npos);
    Write("Scan_a.js", later);
    EXPECT_NE(load(u"Scan_a.js").document.find("Later"), std::string::npos);
}
