// The system configuration download: its records and replies, and whole runs
// of the step machine against simulated units that keep what they were sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "device/csdevice.h"
#include "scan/loadeddecoderwall.h"
#include "scan/switcherloading.h"
#include "scan/systemdownload.h"
#include "tests/sim/swtableunit.h"

namespace {

std::unique_ptr<IODeviceInfo> Row(const char16_t* name, const char16_t* ip, const char16_t* mac, int id, int sysId = 0)
{
    auto r = std::make_unique<IODeviceInfo>();
    r->Name = name;
    r->IP = ip;
    r->MAC = mac;
    r->Input = id;
    r->SysID = sysId;
    return r;
}

TEST(SystemDownloadRecords, InputAndOutputRecordsOfBothKinds)
{
    const auto in = Row(u"Encoder 1", u"192.168.1.20", u"00:1b:2c:3d:4e:5f", 1);
    EXPECT_EQ(BuildSwitchTableRecord(u"SWTA", 1, *in, in->Input, true),
              u"SWTA0001001b2c3d4e5fC0A801140001Encoder.1.......\r");
    EXPECT_EQ(BuildSwitchTableRecord(u"SWTA", 1, *in, in->Input, false), u"SWTA0001001b2c3d4e5fC0A801140001\r");
    EXPECT_EQ(SwitchRecordName(u"Decoder 2"), u"Decoder.2.......");
    EXPECT_EQ(SwitchRecordName(u"A name of twenty chars"), u"A.name.of.twenty.chars");
    EXPECT_EQ(SwitchRecordIp(u"10.0.x.255"), u"0A000000");  // from the first unreadable part on: 0
    // A name that would end the line early, or one no byte of the line carries, is not sent;
    // the Western European letters the console takes go out as they are.
    const auto bad = Row(u"Lobby\rSWCR", u"10.0.0.1", u"00:00:00:00:00:01", 2);
    EXPECT_TRUE(BuildSwitchTableRecord(u"SWTA", 2, *bad, 2, true).IsEmpty());
    const auto wide = Row(u"A\u2013B", u"10.0.0.1", u"00:00:00:00:00:01", 2);
    EXPECT_TRUE(BuildSwitchTableRecord(u"SWRA", 2, *wide, 2, true).IsEmpty());
    const auto latin = Row(u"Sal\u00e9", u"10.0.0.1", u"00:00:00:00:00:01", 2);
    EXPECT_EQ(BuildSwitchTableRecord(u"SWRA", 2, *latin, 2, true),
              u"SWRA0002" u"000000000001" u"0A000001" u"0002" u"Sal\u00e9" u"............" u"\r");
}

TEST(SystemDownloadRecords, RepliesAreReadFromTheLastSixteenCharacters)
{
    int code = -1;
    const struct {
        const char16_t* line;
        int number;
        SwitchReplyKind kind;
        int code;
    } rows[] = {
        {u"STATUS[3,0]\r", 3, SwitchReplyKind::Acknowledged, 0},
        {u"\nSTATUS[3,0]\r", 3, SwitchReplyKind::Acknowledged, 0},
        {u"STATUS[3,241]\r", 3, SwitchReplyKind::Refused, 241},
        {u"STATUS[4,0]\r", 3, SwitchReplyKind::Other, 0},
        {u"STATUS[3,]\r", 3, SwitchReplyKind::Other, 0},
        {u"STATUS[1000,240]\r", 1000, SwitchReplyKind::Other, 0},  // longer than 16: the head is cut off
    };
    for (const auto& row : rows) {
        const CString status = SwitchStatusPart(row.line);
        const SwitchReplyKind kind = status.IsEmpty() ? SwitchReplyKind::Other
                                                      : ParseSwitchRecordReply(status, row.number, code);
        EXPECT_EQ(kind, row.kind) << CString(row.line);
        if (kind == SwitchReplyKind::Refused) {
            EXPECT_EQ(code, row.code);
        }
    }
    EXPECT_TRUE(IsSwitchStatusZero(SwitchStatusPart(u"\nSTATUS[0]\r")));
    EXPECT_TRUE(SwitchStatusPart(u"\r").IsEmpty());
    EXPECT_TRUE(SwitchStatusPart(u"READY 12345\r").IsEmpty());
}

class FakeDialog : public CSwitcherLoadingView {
public:
    int posted = 0;
    void SetProgress(int percent) override
    {
        m_nProgress = percent;
        progress.push_back(percent);
    }
    void SetStatusText(const CString& text) override { m_strStatus = text; }
    void SetDeviceIp(const CString& text) override { m_strDeviceIp = text; }
    LRESULT OnLoadingFinished(WPARAM, LPARAM) override { return 0; }
    std::shared_ptr<platform::MessageTarget> GetMessageTarget() const override { return nullptr; }
    std::vector<int> progress;
};

// The frame's side: a TCP route to the simulated unit at the address connected to.
class FakeHost : public CSystemDownloadHost {
public:
    std::unique_ptr<CSDevice> system = std::make_unique<CSDevice>();
    FakeDialog dialog;
    bool hasDialog = true;
    std::map<std::string, zvsim::SwTableUnit> units;
    std::string connected;
    std::string received;
    std::string log;
    std::vector<std::string> errors, messages;
    bool timer = false;
    int failSendAt = -1;  // the send of this number (from 0) fails
    int sends = 0;

    CSDevice* SystemSwitcher() override { return system.get(); }
    CSwitcherLoadingView* LoadingDialog() override { return hasDialog ? &dialog : nullptr; }
    CString MakeLogTimestamp() override { return u"12:00:00    "; }
    void AppendLog(const CString& text) override { log += text.ToUtf8(); }
    void ShowDownloadError(const CString& text, const CString&) override { errors.push_back(text.ToUtf8()); }
    void ShowDownloadMessage(const CString& text) override { messages.push_back(text.ToUtf8()); }
    void ChooseTarget(const CString&, bool) override {}
    bool HasTarget() override { return false; }
    void ReleaseTarget() override {}
    bool ConnectRoute(const CString& ip, int) override
    {
        const std::string key = ip.ToUtf8();
        if (!units.count(key))
            return false;
        connected = key;
        return true;
    }
    bool IsTcpLinkUp() override { return !connected.empty(); }
    void DisconnectTcp() override { connected.clear(); }
    bool SendOnRoute(const std::string& bytes) override
    {
        if (sends++ == failSendAt || connected.empty())
            return false;
        received += units[connected].Feed(bytes);
        return true;
    }
    CString TakeReplyLine() override
    {
        const size_t end = received.find('\r');
        if (end == std::string::npos)
            return CString();
        const std::string line = received.substr(0, end + 1);
        received.erase(0, end + 1);
        return CString::FromUtf8(line);
    }
    void ClearTcpReceived() override { received.clear(); }
    void ClearRouteReceived() override { received.clear(); }
    void KeepLinkAlive() override {}
    void StartStepTimer() override { timer = true; }
    void StopStepTimer() override { timer = false; }
    void PostLoadingDone() override { ++dialog.posted; }
    std::vector<CSDevice*> decoders;
    std::vector<int> pauses;
    std::vector<CSDevice*> DecoderUnits() override { return decoders; }
    void Pause(int ms) override { pauses.push_back(ms); }
};

struct SystemDownloadRun : ::testing::Test {
    FakeHost host;
    CSystemDownload download{host};
    std::vector<std::unique_ptr<CSDevice>> scanned;

    void MakeSystem(int type, int inputs, int outputs)
    {
        CSDevice& s = *host.system;
        s.DeviceType = type;
        for (int i = 1; i <= inputs; ++i)
            s.Inputs.push_back(Row(CString::Formatted(u"Encoder %d", i).GetString(),
                                   CString::Formatted(u"10.77.1.%d", i).GetString(),
                                   CString::Formatted(u"00:1b:2c:00:01:%02x", i).GetString(), i));
        for (int o = 1; o <= outputs; ++o)
            s.Outputs.push_back(Row(CString::Formatted(u"Decoder %d", o).GetString(),
                                    CString::Formatted(u"10.77.2.%d", o).GetString(),
                                    CString::Formatted(u"00:1b:2c:00:02:%02x", o).GetString(), o % 3, 100 + o));
        s.NumInputs = inputs;
        s.NumOutputs = outputs;
    }
    CSDevice* Unit(const IODeviceInfo& row)
    {
        scanned.push_back(std::make_unique<CSDevice>());
        CSDevice* d = scanned.back().get();
        d->MainIPAddress = row.IP;
        d->MainMAC = row.MAC;
        d->DeviceName = row.Name;
        host.units[row.IP.ToUtf8()];
        return d;
    }
    // Steps until the run ends (or `limit` steps went by).
    int RunToEnd(int limit = 5000)
    {
        int steps = 0;
        while (host.timer && steps < limit) {
            download.Step();
            ++steps;
        }
        return steps;
    }
};

TEST_F(SystemDownloadRun, EveryUnitOfA4kSystemGetsBothTablesAndTheProgressReachesTheEnd)
{
    MakeSystem(43, 3, 2);
    // Two of the five units are on the network: fewer units than entries.
    std::vector<CSDevice*> encoders{Unit(*host.system->Inputs[0])};
    std::vector<CSDevice*> decoders{Unit(*host.system->Outputs[1])};
    CString missing;
    host.dialog.m_arrUnits = MatchSystemDownloadUnits(*host.system, encoders, decoders, missing);
    EXPECT_EQ(missing, u"ENC:Encoder 2 (00:1b:2c:00:01:02, 010.077.001.002)\r\n"
                       u"ENC:Encoder 3 (00:1b:2c:00:01:03, 010.077.001.003)\r\n"
                       u"DEC:Decoder 1 (00:1b:2c:00:02:01, 010.077.002.001)\r\n");
    ASSERT_EQ(host.dialog.m_arrUnits.size(), 2u);
    host.dialog.m_strAddress.Empty();
    host.dialog.m_nNextUnit = 0;

    ASSERT_TRUE(download.Start());
    RunToEnd();
    EXPECT_FALSE(host.timer);
    EXPECT_EQ(host.dialog.m_nResult, 1);
    EXPECT_EQ(host.dialog.posted, 1);
    EXPECT_EQ(host.dialog.m_strStatus, u"All System Configurations Loaded Successfully!!!\rPlease re-scan network now.");
    EXPECT_TRUE(host.errors.empty());
    for (auto& [ip, unit] : host.units) {
        SCOPED_TRACE(ip);
        EXPECT_EQ(unit.resets, 1);
        EXPECT_TRUE(unit.saved);
        ASSERT_EQ(unit.inputs.size(), 3u);
        ASSERT_EQ(unit.outputs.size(), 2u);
        EXPECT_EQ(unit.inputs[2].mac, "001b2c000102");
        EXPECT_EQ(unit.inputs[2].ip, "0A4D0102");
        EXPECT_EQ(unit.inputs[2].name, "Encoder.2.......");
        EXPECT_EQ(unit.outputs[2].field, "0102");  // the output's system ID on the 4K kinds
        EXPECT_EQ(unit.lines.front(), "SWCR");
        EXPECT_EQ(unit.lines.back(), "SWCU");
    }
    // Each unit loaded gets its pause before the wall settings (none is a linked decoder here).
    EXPECT_EQ(host.pauses.size(), host.dialog.m_arrUnits.size());
    // The bar only grows over the whole list and ends full.
    ASSERT_FALSE(host.dialog.progress.empty());
    for (size_t i = 1; i < host.dialog.progress.size(); ++i)
        EXPECT_GE(host.dialog.progress[i], host.dialog.progress[i - 1]) << i;
    EXPECT_EQ(host.dialog.progress.back(), 100);
    EXPECT_NE(host.log.find("12:00:00    Start Loading to Device: 10.77.2.2\r\n"), std::string::npos);
}

TEST_F(SystemDownloadRun, AType45ControllerGetsTheTablesWithoutNamesAndIsToldToPowerCycle)
{
    MakeSystem(45, 2, 2);
    host.units["10.77.0.9"];
    host.dialog.m_strAddress = u"10.77.0.9";
    ASSERT_TRUE(download.Start());
    RunToEnd();
    const zvsim::SwTableUnit& unit = host.units["10.77.0.9"];
    ASSERT_EQ(unit.lines.size(), 6u);
    EXPECT_EQ(unit.lines[1], "SWTA0001001b2c000101" "0A4D0101" "0001");
    EXPECT_EQ(unit.lines[4], "SWRA0002001b2c000202" "0A4D0202" "0002");  // the routed input's ID
    EXPECT_EQ(host.dialog.m_nResult, 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("power cycle Master Controller"), std::string::npos);
    EXPECT_NE(host.log.find("System Configuration Loaded Successfully.\r\n"), std::string::npos);
}

TEST_F(SystemDownloadRun, AUnitThatFailsIsReportedFailed)
{
    const struct {
        const char* what;
        const char* refuse;     // a record the unit refuses
        int code;
        int silentAfter;        // lines the unit answers
        int failSendAt;
        const char* status;     // the dialog's last status
        const char* logLine;
    } rows[] = {
        {"refused input", "SWTA0002", 241, -1, -1, "Error: TX 2 has Duplicated MAC Address.", "Error: TX 2 has Duplicated MAC Address.\r\n"},
        {"refused output", "SWRA0001", 240, -1, -1, "Error: RX 1 has Wrong Index.", "Error: RX 1 has Wrong Index.\r\n"},
        {"silent unit", "", 0, 0, -1, "Timeout: The device 10.77.0.9 is not Detected.", "Timeout: The device 10.77.0.9 is not Detected.\r\n"},
        {"silent after input 1", "", 0, 2, -1, "Timeout: TX 2 Device Not Added.", "Timeout: TX Device Not Added.\r\n"},
        {"no finish reply", "", 0, 5, -1, "Timeout: Download switcher Not Finished.", "Timeout: Download switcher Not Finished\r\n"},
        {"send fails", "", 0, -1, 2, "Error: Can't send TX 2 Info command.", "Error: Can't send TX Info command.\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FakeHost h;
        h.system->DeviceType = 44;
        for (int i = 1; i <= 2; ++i) {
            h.system->Inputs.push_back(Row(u"In", u"10.77.1.1", u"00:00:00:00:00:01", i));
            h.system->Outputs.push_back(Row(u"Out", u"10.77.2.1", u"00:00:00:00:00:02", 1, i));
        }
        h.system->NumInputs = h.system->NumOutputs = 2;
        zvsim::SwTableUnit& unit = h.units["10.77.0.9"];
        unit.refuseRecord = row.refuse;
        unit.refuseCode = row.code;
        unit.silentAfter = row.silentAfter;
        h.failSendAt = row.failSendAt;
        h.dialog.m_strAddress = u"10.77.0.9";
        CSystemDownload d(h);
        ASSERT_TRUE(d.Start());
        int steps = 0;
        while (h.timer && steps++ < 2000)
            d.Step();
        EXPECT_FALSE(h.timer);
        EXPECT_EQ(h.dialog.m_nResult, 0);
        EXPECT_EQ(h.dialog.posted, 1);
        EXPECT_EQ(h.dialog.m_strStatus.ToUtf8(), row.status);
        EXPECT_NE(h.log.find(row.logLine), std::string::npos) << h.log;
        EXPECT_NE(h.log.find("Downloading switcher not Completed.\r\n"), std::string::npos);
        EXPECT_EQ(h.log.find("Loaded Successfully"), std::string::npos);
        EXPECT_TRUE(h.connected.empty());
        EXPECT_EQ(d.GetState(), CSystemDownload::Idle);
    }
}

TEST_F(SystemDownloadRun, TimeOutsRepeatsAndTermination)
{
    // 47 declared entries give the finish reply 50 ticks, 48 give it 100.
    for (const int entries : {47, 48}) {
        FakeHost h;
        h.system->DeviceType = 45;
        h.system->NumInputs = entries;  // declared, but the tables are empty
        h.units["10.77.0.9"].silentAfter = 1;
        h.dialog.m_strAddress = u"10.77.0.9";
        CSystemDownload d(h);
        ASSERT_TRUE(d.Start());
        d.Step();  // reset sent
        h.received = "STATUS[0]\r";
        d.Step();  // no inputs, no outputs: the finish goes out at once
        ASSERT_EQ(d.GetState(), CSystemDownload::AwaitFinish);
        int ticks = 0;
        while (d.GetState() == CSystemDownload::AwaitFinish) {
            d.Step();
            ++ticks;
        }
        EXPECT_EQ(ticks, entries == 47 ? 51 : 101) << entries;
    }

    // A reset answered for another command is sent again, at most five times.
    MakeSystem(43, 1, 1);
    host.units["10.77.0.9"].silentAfter = 0;
    host.dialog.m_strAddress = u"10.77.0.9";
    ASSERT_TRUE(download.Start());
    download.Step();
    for (int i = 0; i < 7; ++i) {
        host.received = "\nSTATUS[9,0]\r";
        download.Step();
    }
    const auto& lines = host.units["10.77.0.9"].lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SWCR"), 6);
    // Terminating with the link down ends the run and leaves the machine free.
    host.connected.clear();
    host.dialog.m_nTerminate = 1;
    download.Step();
    EXPECT_EQ(host.dialog.m_strStatus, u"Terminated by User.");
    download.Step();
    EXPECT_FALSE(host.timer);
    EXPECT_FALSE(download.IsBusy());
    EXPECT_EQ(host.dialog.m_nResult, 0);
    // A later run starts normally.
    host.dialog.m_nTerminate = 0;
    host.units["10.77.0.9"].silentAfter = -1;
    ASSERT_TRUE(download.Start());
    RunToEnd();
    EXPECT_EQ(host.dialog.m_nResult, 1);
}

TEST_F(SystemDownloadRun, AConnectionThatFailsAndAMissingUnitOrSwitcher)
{
    MakeSystem(43, 1, 1);
    host.dialog.m_strAddress = u"10.77.0.99";  // nothing answers there
    ASSERT_TRUE(download.Start());
    RunToEnd();
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0], "Create Socket failed. Please check Network connection of device 10.77.0.99.");
    EXPECT_EQ(host.dialog.m_nResult, 0);

    // The unit at a table's address that is another unit is not loaded.
    std::vector<CSDevice*> encoders{Unit(*host.system->Inputs[0])};
    encoders[0]->MainMAC = u"00:aa:aa:aa:aa:aa";
    std::vector<CSDevice*> decoders{Unit(*host.system->Outputs[0])};
    CString missing;
    const auto units = MatchSystemDownloadUnits(*host.system, encoders, decoders, missing);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0], decoders[0]);
    EXPECT_EQ(missing, u"ENC:Encoder 1 (00:1b:2c:00:01:01, 010.077.001.001)\r\n");

    // Nothing to load: no address and no unit left.
    host.dialog.m_strAddress.Empty();
    host.dialog.m_arrUnits.clear();
    EXPECT_FALSE(download.Start());
    // The switcher gone during a run: reported once, the timer stopped.
    host.dialog.m_strAddress = u"10.77.1.1";
    ASSERT_TRUE(download.Start());
    host.system.reset();
    download.Step();
    EXPECT_FALSE(host.timer);
    EXPECT_EQ(host.dialog.m_strStatus, u"Loading Switcher not Exist");
}


// ---- video-wall settings of the decoders loaded --------------------------------------------

// A 4K switcher of `outputs` outputs, each linked to its own decoder at
// 10.77.2.<n>, and the walls given as {id, columns, rows, first, mosaic type}.
struct WallSystem {
    CSDevice system;
    std::vector<std::unique_ptr<CSDevice>> owned;
    std::vector<CSDevice*> decoders;

    WallSystem(int outputs, std::initializer_list<std::array<int, 5>> walls)
    {
        system.DeviceType = 43;
        for (int n = 1; n <= outputs; ++n) {
            system.Outputs.push_back(Row(u"Out", CString::Formatted(u"10.77.2.%d", n).GetString(), u"", 0, n));
            owned.push_back(std::make_unique<CSDevice>());
            owned.back()->MainIPAddress = CString::Formatted(u"010.077.002.%03d", n);  // padded: still the same address
            system.Outputs.back()->Index = static_cast<int>(decoders.size());
            decoders.push_back(owned.back().get());
        }
        system.NumOutputs = outputs;
        for (const auto& w : walls) {
            auto wall = std::make_unique<VideoWallInfo>();
            wall->ID = w[0];
            wall->MainHor = w[1];
            wall->MainVer = w[2];
            wall->MainFirst = w[3];
            wall->MosaicType = w[4];
            system.VideoWalls.push_back(std::move(wall));
        }
    }
    // The packet of the decoder of output n; empty when none is found.
    std::vector<int> Packet(int n)
    {
        const LoadedDecoderWall found =
            FindLoadedDecoderWall(system, decoders, CString::Formatted(u"10.77.2.%d", n));
        if (!found.output)
            return {};
        const SvwPacket p = ApplyLoadedDecoderWall(found);
        return std::vector<int>(p.begin(), p.end());
    }
};

std::vector<int> Bytes(const std::vector<int>& packet, int from, int to)
{
    return packet.size() > static_cast<size_t>(to) ? std::vector<int>(packet.begin() + from, packet.begin() + to + 1)
                                                   : std::vector<int>();
}

TEST(LoadedDecoderWall, TheWallBytesOfOrdinaryWallsMosaicsAndNoWall)
{
    // A 2 x 2 wall with id 1 from output 3, then a mosaic id 4 (type 3) and one id 150.
    WallSystem s(12, {{1, 2, 2, 3, 0}, {4, 1, 2, 7, 3}, {150, 1, 1, 9, 2}});
    s.system.Outputs[9]->VW_ID = 9;
    s.decoders[9]->OwnIo.VW_SubPos = 5;
    const struct {
        int output;
        std::vector<int> bytes5to11;
    } rows[] = {
        {5, {1, 2, 2}},                // in the wall: id, columns, rows
        {1, {0, 1, 1, 1, 1, 1, 1}},    // before the first wall: in none
        {7, {104, 3, 2}},              // mosaic: id + 100, mosaic type, rows
        {9, {150, 2, 1}},              // mosaic id above 100 stays
        {10, {0, 1, 1, 1, 1, 1, 1}},   // past the last wall
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.output);
        const std::vector<int> p = s.Packet(row.output);
        ASSERT_EQ(p.size(), 36u);
        EXPECT_EQ(Bytes(p, 5, 4 + static_cast<int>(row.bytes5to11.size())), row.bytes5to11);
        EXPECT_EQ(Bytes(p, 0, 2), (std::vector<int>{'S', 'V', 'W'}));
        EXPECT_EQ(p[35], 0x0D);
        int sum = 0;
        for (int i = 3; i <= 32; ++i)
            sum += p[static_cast<size_t>(i)];
        EXPECT_EQ((sum + p[33] + 256 * p[34]) & 0xFFFF, 0);
    }
    // The mosaic's models: the entry is a mosaic member of one column, the unit follows.
    const IODeviceInfo& mosaic = *s.system.Outputs[6];
    EXPECT_EQ(mosaic.isVW, 2);
    EXPECT_EQ(mosaic.VW_ID, 4);
    EXPECT_EQ(mosaic.VW_MainHor, 1);
    EXPECT_EQ(s.decoders[6]->OwnIo.MosaicType, 3);
    // A decoder in no wall gets every place value 1 in both models.
    EXPECT_EQ(s.decoders[9]->OwnIo.VW_SubPos, 1);
    EXPECT_EQ(s.system.Outputs[9]->VW_ID, 0);
    // An address no linked decoder has (an encoder's) gives nothing.
    EXPECT_TRUE(FindLoadedDecoderWall(s.system, s.decoders, u"10.77.1.1").output == nullptr);
}

TEST(LoadedDecoderWall, ModelsMeetAndAWallMemberIsFoundWhateverIsLinkedBeforeIt)
{
    WallSystem s(4, {{1, 1, 2, 1, 0}, {2, 1, 2, 3, 0}});
    // The decoder's picture values go to the entry; the entry's place in the wall to the decoder.
    CSDevice& unit = *s.decoders[1];
    unit.OwnIo.VW_BezelWidth = 0x0123;
    unit.OwnIo.VW_Rotate = 2;
    s.system.Outputs[1]->VW_MainPos = 2;
    s.system.Outputs[1]->SysID = 0x0102;
    const std::vector<int> p = s.Packet(2);
    EXPECT_EQ(Bytes(p, 3, 8), (std::vector<int>{0x02, 0x01, 1, 1, 2, 2}));
    EXPECT_EQ(Bytes(p, 12, 13), (std::vector<int>{0x23, 0x01}));
    EXPECT_EQ(p[32], 2);
    EXPECT_EQ(s.system.Outputs[1]->VW_BezelWidth, 0x0123);
    EXPECT_EQ(unit.OwnIo.VW_MainPos, 2);
    // Output 3 starts the second wall but has no unit: the decoder of
    // output 4 is still told it is in that wall.
    s.system.Outputs[2]->Index = -1;
    EXPECT_EQ(Bytes(s.Packet(4), 5, 7), (std::vector<int>{2, 1, 2}));
    s.system.Outputs[2]->Index = 2;
    EXPECT_EQ(Bytes(s.Packet(4), 5, 7), (std::vector<int>{2, 1, 2}));
    // Walls out of order: each output still finds the one that covers it.
    WallSystem swapped(4, {{2, 1, 2, 3, 0}, {1, 1, 2, 1, 0}});
    EXPECT_EQ(Bytes(swapped.Packet(1), 5, 7), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(Bytes(swapped.Packet(4), 5, 7), (std::vector<int>{2, 1, 2}));
}

TEST_F(SystemDownloadRun, EachDecoderLoadedGetsItsWallPacketAndAFailedOneIsLogged)
{
    MakeSystem(44, 1, 2);
    auto wall = std::make_unique<VideoWallInfo>();
    wall->ID = 3;
    wall->MainHor = 2;
    wall->MainVer = 1;
    host.system->VideoWalls.push_back(std::move(wall));
    std::vector<CSDevice*> encoders{Unit(*host.system->Inputs[0])};
    for (int o = 0; o < 2; ++o) {
        host.decoders.push_back(Unit(*host.system->Outputs[static_cast<size_t>(o)]));
        host.system->Outputs[static_cast<size_t>(o)]->Index = o;
        host.system->Outputs[static_cast<size_t>(o)]->VW_MainPos = o + 1;
    }
    CString missing;
    host.dialog.m_arrUnits = MatchSystemDownloadUnits(*host.system, encoders, host.decoders, missing);
    ASSERT_EQ(host.dialog.m_arrUnits.size(), 3u);
    host.dialog.m_strAddress.Empty();
    ASSERT_TRUE(download.Start());
    RunToEnd();
    EXPECT_EQ(host.dialog.m_nResult, 1);
    EXPECT_TRUE(host.units["10.77.1.1"].wallPackets.empty());
    for (int o = 1; o <= 2; ++o) {
        const auto& packets = host.units[CString::Formatted(u"10.77.2.%d", o).ToUtf8()].wallPackets;
        ASSERT_EQ(packets.size(), 1u) << o;
        EXPECT_EQ(packets[0].substr(5, 4), std::string("\x03\x02\x01") + static_cast<char>(o)) << o;
    }
    EXPECT_EQ(host.pauses, (std::vector<int>{20, 20, 20}));
    EXPECT_NE(host.log.find("Load Video Walls Configuration\r\n"), std::string::npos);

    // A packet that cannot be sent is logged; the unit's load still counts.
    for (auto& [ip, unit] : host.units)
        unit = zvsim::SwTableUnit();
    host.dialog.m_nNextUnit = 2;  // the last decoder only
    host.dialog.m_strAddress.Empty();
    host.sends = 0;
    host.failSendAt = 5;  // SWCR, SWTA, SWRA, SWRA, SWCU, then the packet
    host.log.clear();
    ASSERT_TRUE(download.Start());
    RunToEnd();
    EXPECT_EQ(host.dialog.m_nResult, 1);
    EXPECT_NE(host.log.find("12:00:00    Error: can't set Video Wall Settings\r\n"), std::string::npos) << host.log;
}

}  // namespace
