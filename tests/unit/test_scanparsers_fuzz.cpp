// Entry points of the scan's parsers for a fuzzer, and their replay here: the
// seeds and deterministic mutations of them run through every parser under
// the sanitizers. A crash a fuzzer finds becomes a seed below.
#include "tests/support/scantestsupport.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "device/csdevice.h"
#include "scan/discoveryreplies.h"
#include "scan/scanfile.h"

namespace {

// The parsers' surroundings, made once: building 2 x 1024 records per input
// would cost more than the parsing.
struct AvoipWorld {
    // ctx, queue and parser are references into rig.session, and members are built in the order
    // they are declared. So host and port must stay declared before rig, and rig before the three
    // references.
    AvoipWorld()
        : rig(host, port), ctx(rig.session.m_scan), queue(rig.session.m_cmdQueue), parser(rig.session.m_replyParser)
    {
    }
    // Returns the shared world to one receive and one transmit record. The loops run to the counts
    // the previous input left, so they must come before the counts are set to 1, or records 1 and
    // up would keep old contents. The two addresses are those used by the AVoIP seeds, except .41.
    void Reset()
    {
        host.log.clear();
        host.shown.clear();
        queue.ResetRing();
        for (int i = 0; i < ctx.m_nRxCount; ++i)
            ctx.m_rxRecords[static_cast<size_t>(i)].Reset();
        for (int i = 0; i < ctx.m_nTxCount; ++i)
            ctx.m_txRecords[static_cast<size_t>(i)].Reset();
        ctx.m_rxRecords[0].IpAddr = u"192.168.1.40";
        ctx.m_txRecords[0].IpAddr = u"192.168.1.20";
        ctx.m_nRxCount = 1;
        ctx.m_nTxCount = 1;
        ctx.m_nSelectedRxRecord = 0;
        ctx.m_nSelectedTxRecord = 0;
    }
    RecordingScanHost host;
    RecordingCmdPort port;
    SessionRig rig;
    CScanContext& ctx;
    CAvoipCommandQueue& queue;
    CAvoipReplyParser& parser;
};

// One slot of the command port's ring, as the parser gets it.
int FuzzAvoipReply(const uint8_t* data, size_t size)
{
    static AvoipWorld instance;
    AvoipWorld* world = &instance;
    world->Reset();
    // Bytes 8 to 11 are read as a big-endian address, e.g. 192, 168, 1, 40 gives 0xC0A80128. Input
    // shorter than 12 bytes gets source 0 instead of a read past its end.
    const uint32_t source = size >= 12 ? (uint32_t(data[8]) << 24 | uint32_t(data[9]) << 16 |
                                          uint32_t(data[10]) << 8 | data[11])
                                       : 0;
    world->parser.AddReplySlot(data, static_cast<int>(size), source);
    world->parser.ParseAvoipReplies();
    // Runs on the raw bytes whatever the parser made of them. Its result is dropped, as the call
    // just has to return.
    iptv::Describe(data, static_cast<int>(size));
    return 0;
}

// replies is constructed from ctx and host, so both must stay declared above it.
struct DiscoveryWorld {
    DiscoveryWorld() : replies(ctx, host.Roles(), host) {}
    RecordingScanHost host;
    CScanContext ctx;
    ScanProbeList probes;
    CDiscoveryReplies replies;
};

int FuzzDiscoveryReply(const uint8_t* data, size_t size)
{
    static DiscoveryWorld instance;
    DiscoveryWorld* world = &instance;
    world->host.log.clear();
    CScanContext::DeleteDevices(world->ctx.m_arrDiscovered);
    world->probes = ScanProbeList();
    world->replies.AddReplySlot(data, static_cast<int>(size), Ipv4("10.0.0.20"));
    world->replies.BuildProductRecords(world->probes);
    return 0;
}

struct ScanFileWorld {
    // The process ID in the folder name keeps test processes running at the same time out of each
    // other's files.
    ScanFileWorld()
        : folder(std::filesystem::temp_directory_path() / ("zv_fuzz_scanfile_" + std::to_string(::getpid()))),
          rig(host, port), file(rig.session.m_scanFile)
    {
        std::filesystem::create_directories(folder);
        file.SetScansFolder(CString::FromUtf8(folder.string() + "/"));
    }
    ~ScanFileWorld()
    {
        // The error_code overload reports a failed removal through ec, so the destructor does not
        // throw for it.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
    RecordingScanHost host;
    RecordingCmdPort port;
    SessionRig rig;
    CScanFile& file;
};

int FuzzScanFile(const uint8_t* data, size_t size)
{
    static ScanFileWorld world;
    world.host.log.clear();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LoadScanFile opens it. Opening truncates, so a short input keeps no tail of a longer one
    // before it.
    std::ofstream(world.folder / "Scan_f.js", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    world.file.LoadScanFile(u"Scan_f.js");
    return 0;
}

std::vector<std::vector<uint8_t>> AvoipSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(MakeReply("192.168.1.40", 20, {0, 0, 9}));
    seeds.push_back(MakeReply("192.168.1.40", 26, {0, 192, 168, 1, 40, 255, 255, 255, 0, 192, 168, 1, 1}));
    seeds.push_back(MakeReply("192.168.1.20", 272, std::vector<BYTE>(40, 'v')));
    seeds.push_back(MakeReply("192.168.1.40", 32, {'n', 'a', 'm', 'e'}));
    iptv::ReplyValues v;
    v.texts[1] = u"Unit";
    v.texts[2] = u"192.168.1.41";
    seeds.push_back(MakeReply("192.168.1.41", 0xFF, iptv::BuildReplyPayload(*iptv::FindReply(0xFF, iptv::Family::Any), v)));
    seeds.push_back(MakeReply("192.168.1.20", 266, {0, 2, 1, 1}));
    seeds.push_back(MakeReply("192.168.1.40", 40, {1}));
    return seeds;
}

// Copies up to the terminating zero but not the zero itself, so a parser that relied on a
// terminator would read past the seed.
std::vector<std::vector<uint8_t>> TextSeeds(std::initializer_list<const char*> texts)
{
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* t : texts)
        seeds.emplace_back(t, t + std::strlen(t));
    return seeds;
}

// Every seed as it is, cut at every length, and with random bytes changed.
void Replay(int (*entry)(const uint8_t*, size_t), const std::vector<std::vector<uint8_t>>& seeds, int mutations)
{
    // The fixed seed repeats the same mutations on each run of one build, so a failing input comes
    // up again.
    std::mt19937 random(12345);
    for (const auto& seed : seeds) {
        entry(seed.data(), seed.size());
        for (size_t n = 0; n < seed.size(); ++n)
            entry(seed.data(), n);
        for (int m = 0; m < mutations; ++m) {
            std::vector<uint8_t> bytes = seed;
            // One to four writes. Two may hit the same byte, and a new value may equal the old
            // one.
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int c = 0; c < changes && !bytes.empty(); ++c)
                bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            // About one input in four also gets a new length from 0 to its size plus 39, so 20
            // bytes become 0 to 59. Added bytes all hold one random value.
            if (random() % 4 == 0)
                bytes.resize(random() % (bytes.size() + 40), static_cast<uint8_t>(random()));
            entry(bytes.data(), bytes.size());
        }
    }
}

}  // namespace

// There is nothing to EXPECT in these replays: an input passes when its entry point returns
// without a crash, an exception or a sanitizer report.
TEST(ScanParsersFuzzReplay, AvoipRepliesNeverCrash)
{
    Replay(FuzzAvoipReply, AvoipSeeds(), 150);
}

TEST(ScanParsersFuzzReplay, DiscoveryRepliesNeverCrash)
{
    Replay(FuzzDiscoveryReply,
           TextSeeds({R"({"Product":"ZV-NX470DEC7","Name":"Lobby","Id":"12","Ip":"10.0.0.20"})",
                      R"({"Product":"ZV-LT650","Name":"B","Id":"1","Ip":"10.0.0.20","Port":"23"})", "name=ZV-LT650"}),
           300);
}

TEST(ScanParsersFuzzReplay, ScanFilesNeverCrash)
{
    // Each input, every cut of the seed included, costs a file write and a load.
    Replay(FuzzScanFile,
           TextSeeds({R"({"Devices":[{"DeviceType":"ZV-NX470ENC","MainIPAddress":"192.168.1.20"}],"nx2800tx_num":1,
                       "nx2800tx_devs":[{"name":"A","id":3,"ip_addr":"192.168.1.20"}],"SelectedDeviceIP":"192.168.1.20"})"}),
           40);
}
