// TFTP sessions over real UDP inside the test network: uploads to Debian's
// tftpd-hpa and to a scripted peer with faults, and preview captures from
// tftpd-hpa with a simulated unit console.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "comm/tftp.h"
#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/simprocess.h"
#include "tests/support/waitfor.h"
#include "tests/support/tftp_fakes.h"

using tftptest::Bytes;
using tftptest::RecordingOwner;

namespace {

constexpr const char* kTftpd = "/usr/sbin/in.tftpd";

std::string MakeTempDir()
{
    // mkdtemp writes the final name over the six X's, so this has to be a writable array. The
    // returned pointer refers to that array, and the conversion to std::string copies the name
    // before it goes out of scope. Failure gives an empty string, which SetUp checks.
    char tmpl[] = "/tmp/zvtftpXXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}

// The generator's sequence is fixed by the C++ standard, so a seed gives the same image on each
// run and a failure can be repeated. Random content also makes a skipped, doubled or swapped block
// show up in a comparison, which a constant fill would hide.
Bytes RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& v : b)
        v = static_cast<BYTE>(gen());
    return b;
}

void WriteFile(const std::string& path, const Bytes& b)
{
    // The stream is a temporary: it is flushed and closed at the end of this statement, so a
    // server started afterwards finds the whole file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

// The file once it has `size` bytes (a server may still be closing it).
Bytes ReadFileOfSize(const std::string& path, size_t size, int ms = 3000)
{
    Bytes b;
    zvtest::WaitFor(
        [&] {
            std::ifstream in(path, std::ios::binary);
            b.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // Stream buffer iterators leave the stream's flags alone, so `in` still tells whether
            // the open worked. A file that is not there yet therefore does not pass for one of
            // size 0, and the polling goes on. After a time-out the last content read is returned
            // for the caller to compare.
            return in && b.size() == size;
        },
        ms, 20);
    return b;
}

// A missing file gives an empty string, just like an empty one; the flood test polls on that.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TftpNet : public ::testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 3u);
        dir = MakeTempDir();
        ASSERT_FALSE(dir.empty());
        // mkdtemp creates the directory with mode 0700. Widening it lets a server process under
        // another user create files there.
        chmod(dir.c_str(), 0777);
    }
    void TearDown() override
    {
        // Skipped when no directory was made. Server processes still held in `servers` are running
        // at this point, since that member is destroyed after TearDown.
        if (!dir.empty())
            std::system(("rm -rf '" + dir + "'").c_str());
    }

    void StartTftpd(const zvtest::NetnsHost& host)
    {
        // -L keeps the server in the foreground, so that the process started here is the server
        // itself. -c lets an upload create a file that does not exist yet, and -s makes `dir` the
        // root, so a bare file name from the client ends up there.
        servers.push_back(std::make_unique<zvtest::SimProcess>(
            host.ns, kTftpd,
            std::vector<std::string>{"-L", "-c", "-u", "root", "-s", dir, "-a", host.addr + ":69"}));
        ASSERT_TRUE(zvtest::WaitTftpReady(host.addr, 5000)) << "tftpd-hpa did not start";
    }
    void StartPeer(const zvtest::NetnsHost& host, std::vector<std::string> args)
    {
        servers.push_back(std::make_unique<zvtest::SimProcess>(host.ns, "zvsim_tftppeer", args));
        ASSERT_TRUE(zvtest::WaitTftpReady(host.addr, 5000)) << "zvsim_tftppeer did not start";
    }

    // As a worker thread would: each step waits for its answer.
    void RunBlocking(TftpClient& c)
    {
        // The deadline keeps a session that never gets back to State 0 from hanging the test run.
        // Running out of time is not reported here; it shows in the caller's checks of the owner's
        // codes.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (c.State != 0 && std::chrono::steady_clock::now() < end)
            c.UploadStep(2500);
    }
    // Steps that never block, as a timer tick on the UI thread would run them.
    void RunTicks(TftpClient& c)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (c.State != 0 && std::chrono::steady_clock::now() < end) {
            c.UploadStep(0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // As the program runs it: the session's worker, its messages handed back
    // on this thread.
    void RunWorker(TftpClient& c)
    {
        // The target has to be set before the thread starts, because the worker's messages are
        // collected there.
        c.SetNotifyWindow(&window);
        ASSERT_EQ(c.StartUploadThread(), 0);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (c.State != 0 && std::chrono::steady_clock::now() < end) {
            // The result is not needed: if nothing came within 200 ms, the loop looks at the state
            // and the deadline again.
            window.WaitFor(1, 200);
            window.Pump([&](const platform::Message& m) {
                EXPECT_EQ(m.message, platform::WM_TFTP_UPLOAD);
                c.OnUploadMessage(m.wParam, m.lParam);
            });
        }
        // Checked without any wait, so the worker must already have ended when State reaches 0.
        EXPECT_FALSE(c.IsUploadThreadRunning());
    }
    // Time-outs on the test clock: a step looks for 20 ms, then the clock
    // moves on by `advanceMs` while an answer is due.
    void RunOnTestClock(TftpClient& c, platform::TestClock& clock, int advanceMs)
    {
        c.SetClock(&clock);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (c.State != 0 && std::chrono::steady_clock::now() < end) {
            c.UploadStep(20);
            // The clock stands still while the transfer makes progress and moves only when a step
            // ends with an answer still due. With advanceMs 10000, 18 such steps of about 20 ms
            // cover 180 s of protocol time in under half a second.
            if (c.IsWaiting())
                clock.Advance(advanceMs);
        }
    }

    std::vector<zvtest::NetnsHost> hosts;
    std::string dir;
    std::vector<std::unique_ptr<zvtest::SimProcess>> servers;
    platform::CollectingTarget window;
    // The clients point to `owner` and `window`, but live in the test bodies and so end before
    // them. `owner` collects across sessions, which is why tests with several rows assign a new
    // one for each.
    RecordingOwner owner;
};

}  // namespace

TEST_F(TftpNet, UploadsToDebianTftpServerIntact)
{
    StartTftpd(hosts[0]);
    enum Road { Blocking, Ticks, Worker };
    // TFTP marks the end of a transfer by a block that is not full. An image that fills its last
    // block, as 1024 bytes do at 512 a block, needs an empty block after it, and an image of 0
    // bytes consists of that empty block alone.
    struct Row {
        size_t size;
        Road road;
    } rows[] = {{1000, Blocking}, {1024, Blocking}, {0, Blocking},       {300000, Blocking},
                {70000, Ticks},   {1000, Worker},   {2000000, Worker}};
    int i = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.size);
        // `i` is raised on the next line, after its use here: the first row gets seed 7 and
        // img0.bin, the second seed 8 and img1.bin. No row can then be compared with a file left
        // by another.
        Bytes image = RandomBytes(r.size, 7 + static_cast<unsigned>(i));
        std::string name = "img" + std::to_string(i++) + ".bin";
        owner = RecordingOwner{};
        TftpClient client;
        client.SetTarget(&owner, CString(hosts[0].addr));
        ASSERT_EQ(client.StartUpload(CString(name), image.data(), static_cast<int>(image.size())), 0);
        if (r.road == Worker)
            RunWorker(client);
        else if (r.road == Ticks)
            RunTicks(client);
        else
            RunBlocking(client);
        ASSERT_FALSE(owner.codes.empty());
        EXPECT_EQ(owner.codes.back(), 100);
        // Exactly one countdown, with these arguments: a second one, or one left over from the row
        // before, would fail the comparison.
        EXPECT_EQ(owner.countdowns, (std::vector<std::vector<int>>{{1, 15, 0}}));
        EXPECT_EQ(ReadFileOfSize(dir + "/" + name, image.size()), image);
    }
}

TEST_F(TftpNet, UnitAnsweringFromPort69GetsItsEndPacket)
{
    std::string out = dir + "/unit.bin";
    // A standard TFTP server answers from a fresh port for each transfer. With this flag the peer
    // goes on using port 69, the one the request was sent to, and the client has to accept that as
    // the transfer's port.
    StartPeer(hosts[1], {"--from-69", "--out", out});
    Bytes image = RandomBytes(1000, 3);
    TftpClient client;
    client.SetTarget(&owner, CString(hosts[1].addr));
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 1000), 0);
    RunBlocking(client);
    EXPECT_EQ(owner.codes.back(), 100);
    EXPECT_EQ(ReadFileOfSize(out, image.size()), image);
}

TEST_F(TftpNet, DuplicatedAndStrayAcksLeaveTheImageIntact)
{
    for (const char* fault : {"--dup-acks", "--stray"}) {
        SCOPED_TRACE(fault);
        // The previous peer has to be gone before the next one takes the same address and port.
        servers.clear();
        std::string out = dir + "/dup.bin";
        // Both passes use seed 11 and the same path, so the first pass's file would satisfy the
        // second pass's comparison even if nothing had been stored.
        unlink(out.c_str());
        StartPeer(hosts[1], {fault, "--out", out});
        Bytes image = RandomBytes(50000, 11);
        owner = RecordingOwner{};
        TftpClient client;
        client.SetTarget(&owner, CString(hosts[1].addr));
        ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 50000), 0);
        RunBlocking(client);
        EXPECT_EQ(owner.codes.back(), 100);
        EXPECT_EQ(ReadFileOfSize(out, image.size()), image);
    }
}

TEST_F(TftpNet, RepeatedOptionAcknowledgementNeverStandsForABlock)
{
    // DATA 1 is lost; the peer repeats its option acknowledgement then, and
    // again for every block out of order. Only the time-out resends DATA 1.
    for (bool unit : {false, true}) {
        SCOPED_TRACE(unit ? "unit" : "standard server");
        servers.clear();
        std::string out = dir + "/oack.bin";
        unlink(out.c_str());
        std::vector<std::string> args = {"--lose-data", "1", "--resync", "--out", out};
        if (unit)
            args.push_back("--from-69");
        StartPeer(hosts[1], args);
        Bytes image = RandomBytes(3000, 13);
        owner = RecordingOwner{};
        TftpClient client;
        client.SetTarget(&owner, CString(hosts[1].addr));
        ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 3000), 0);
        // No test clock is set here, so the time-out that resends DATA 1 runs in real time and has
        // to fit into the 60 s of RunBlocking.
        RunBlocking(client);
        EXPECT_EQ(owner.codes.back(), 100);
        EXPECT_EQ(ReadFileOfSize(out, image.size()), image);
    }
}

TEST_F(TftpNet, FloodFromAnotherPortGetsOnlyAFewUnknownTransferIdErrors)
{
    std::string out = dir + "/flood.bin";
    std::string errors = dir + "/tid-errors.txt";
    StartPeer(hosts[1], {"--flood", "20", "--tid-errors", errors, "--out", out});
    Bytes image = RandomBytes(20000, 17);
    TftpClient client;
    client.SetTarget(&owner, CString(hosts[1].addr));
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 20000), 0);
    RunBlocking(client);
    EXPECT_EQ(owner.codes.back(), 100);
    EXPECT_EQ(ReadFileOfSize(out, image.size()), image);
    // Written once the peer has given up waiting for more of this transfer.
    std::string count;
    // The predicate assigns `count` as it tests it, so the text that ended the wait is the one
    // converted below.
    ASSERT_TRUE(zvtest::WaitFor([&] { return !(count = ReadText(errors)).empty(); }, 10000, 50));
    const int n = std::atoi(count.c_str());
    // TFTP answers a packet from a foreign port with an error and carries on with the transfer. At
    // least one such answer is due, but the upper bound demands that the flood is not answered
    // packet by packet.
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 3);
}

TEST_F(TftpNet, LostAcksAreResentOnTheClock)
{
    std::string out = dir + "/lost.bin";
    StartPeer(hosts[1], {"--drop-ack", "3", "--drop-ack", "7", "--from-69", "--out", out});
    Bytes image = RandomBytes(6000, 5);
    platform::TestClock clock;
    TftpClient client;
    client.SetTarget(&owner, CString(hosts[1].addr));
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 6000), 0);
    // Each look of 20 ms that leaves an answer due counts as 100 ms, so the resends for
    // acknowledgements 3 and 7 come well before their real time.
    RunOnTestClock(client, clock, 100);
    EXPECT_EQ(owner.codes.back(), 100);
    EXPECT_EQ(ReadFileOfSize(out, image.size()), image);
}

TEST_F(TftpNet, ErrorPacketEndsTheUpload)
{
    struct Row {
        const char* at;
        // Position 0 is the answer to the write request and 2 falls among the data blocks. The
        // owner must be able to tell them apart: -1 for a refusal at the start, -2 for an error on
        // the way.
        int code;
    } rows[] = {{"0", -1}, {"2", -2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.at);
        servers.clear();
        StartPeer(hosts[1], {"--error-at", r.at});
        Bytes image = RandomBytes(3000, 1);
        owner = RecordingOwner{};
        TftpClient client;
        client.SetTarget(&owner, CString(hosts[1].addr));
        ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 3000), 0);
        RunBlocking(client);
        EXPECT_EQ(owner.codes.back(), r.code);
        // A failure is reported as finished once, and no countdown may begin, since that belongs
        // to a successful upload.
        EXPECT_EQ(owner.finished, 1);
        EXPECT_TRUE(owner.countdowns.empty());
    }
}

TEST_F(TftpNet, LastAckThatNeverComesIsAFailure)
{
    struct Row {
        bool unit;
        // The image has been sent completely in both rows, and still the missing acknowledgement
        // makes it a failure: -6 for a peer that stays on port 69, -5 for one on its own port.
        int code;
    } rows[] = {{true, -6}, {false, -5}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.unit);
        servers.clear();
        std::vector<std::string> args = {"--no-final-ack"};
        if (r.unit)
            args.push_back("--from-69");
        StartPeer(hosts[1], args);
        Bytes image = RandomBytes(1500, 2);
        owner = RecordingOwner{};
        platform::TestClock clock;
        TftpClient client;
        client.SetTarget(&owner, CString(hosts[1].addr));
        ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 1500), 0);
        RunOnTestClock(client, clock, 500);
        EXPECT_EQ(owner.codes.back(), r.code);
        // Looks through all the codes, since a success reported early and then followed by the
        // error would also be wrong.
        EXPECT_EQ(std::count(owner.codes.begin(), owner.codes.end(), 100), 0);
        EXPECT_TRUE(owner.countdowns.empty());
    }
}

TEST_F(TftpNet, DeadServerTimesOutOnTheClock)
{
    Bytes image = RandomBytes(100, 9);
    platform::TestClock clock;
    TftpClient client;
    // No server is started on this host, so not even the write request is answered.
    client.SetTarget(&owner, CString(hosts[2].addr));
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 100), 0);
    auto t0 = std::chrono::steady_clock::now();
    RunOnTestClock(client, clock, 10000);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
    // The full list is compared: one 0, then -4, with no progress or second error between or after
    // them.
    EXPECT_EQ(owner.codes, (std::vector<int>{0, -4}));
    EXPECT_GE(clock.NowMs(), 180000);
}

// ---------------------------------------------------------------- preview

namespace {

class PreviewNet : public TftpNet {
protected:
    bool WaitIdle(TftpClient& c, int ms)
    {
        bool idle = zvtest::WaitFor([&] { return !c.IsCaptureRunning(); }, ms, 5);
        // Joins even after a time-out, so the capture thread is finished before the test reads the
        // client's fields or destroys it. `idle` was taken before the join, so a thread that ends
        // late still counts as a failure.
        c.JoinCapture();
        return idle;
    }
    void StartConsole(const zvtest::NetnsHost& host, std::vector<std::string> args)
    {
        servers.push_back(std::make_unique<zvtest::SimProcess>(host.ns, "zvsim_unitconsole", args));
        ASSERT_TRUE(zvtest::WaitTcpReady(host.addr, 23, 5000));
    }
    // Console and TFTP server share the unit's address, so both are set from `host`. The index
    // returns as lParam of the ready message. InUse is set as for a session taken by the program,
    // so that the failure test can see it go back to 0.
    void Prepare(TftpClient& c, const zvtest::NetnsHost& host, int index)
    {
        c.SetTarget(&owner, CString(host.addr));
        c.SetNotifyWindow(&window);
        c.ConsoleHost = CString(host.addr);
        c.SessionIndex = index;
        c.InUse = 1;
    }
};

}  // namespace

TEST_F(PreviewNet, CaptureFromDebianServerAnswersItsOptionAcknowledgement)
{
    Bytes picture = RandomBytes(518464, 21);
    WriteFile(dir + "/capture.bmp", picture);
    std::string log = dir + "/console.log";
    StartTftpd(hosts[0]);
    StartConsole(hosts[0], {"--mms", "1,0", "--log", log});

    TftpClient client;
    Prepare(client, hosts[0], 2);
    client.UnitId = 3;
    client.MmsResetFirst = 1;
    ASSERT_EQ(client.StartPreviewCapture(), 0);
    ASSERT_TRUE(window.WaitFor(1, 20000));
    auto msgs = window.Take();
    EXPECT_EQ(msgs[0].message, platform::WM_PREVIEW_READY);
    EXPECT_EQ(msgs[0].lParam, 2);
    // The ready message may arrive while the thread is still finishing; the fields below are read
    // after the join.
    ASSERT_TRUE(WaitIdle(client, 2000));
    EXPECT_EQ(client.ReceivedBytes, 518464);
    // Compares as many bytes as the picture has; ReceivedBytes above covers the length, as
    // ImageData may be larger.
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), client.ImageData.begin()));
    EXPECT_EQ(client.MmsModeOn, 1);
    EXPECT_EQ(client.MmsSubMode, 2);
    // The console's log shows both order and form: unit 3 is padded to 0003, and MmsResetFirst
    // puts the reset ahead of the query, so the mode is read after it.
    EXPECT_EQ(ReadText(log), "SPCE0003PRV\nSPCMMSRST\nSPCMMSGET\n");
}

TEST_F(PreviewNet, SecondCaptureThreadOnlyAsksForThePicture)
{
    Bytes picture = RandomBytes(1024, 4);  // whole blocks: the server ends with an empty one
    WriteFile(dir + "/capture.bmp", picture);
    std::string log = dir + "/console.log";
    StartTftpd(hosts[0]);
    StartConsole(hosts[0], {"--log", log});

    TftpClient client;
    Prepare(client, hosts[0], 0);
    client.UnitId = 12;
    // Set to a value beforehand, so that a write by this capture would be noticed.
    client.MmsSubMode = 1;
    ASSERT_EQ(client.StartPreviewCapture2(), 0);
    ASSERT_TRUE(window.WaitFor(1, 20000));
    ASSERT_TRUE(WaitIdle(client, 2000));
    EXPECT_EQ(client.ReceivedBytes, 1024);
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), client.ImageData.begin()));
    EXPECT_EQ(client.MmsSubMode, 1);  // untouched
    // One line: this way of capturing sends neither the reset nor the mode query.
    EXPECT_EQ(ReadText(log), "SPCE0012PRV\n");
}

TEST_F(PreviewNet, MuteConsoleCannotHoldTheCapture)
{
    Bytes picture = RandomBytes(5000, 8);
    WriteFile(dir + "/capture.bmp", picture);
    StartTftpd(hosts[0]);
    StartConsole(hosts[0], {"--mute"});

    TftpClient client;
    Prepare(client, hosts[0], 1);
    // Limits the wait for a console that accepts the connection but says nothing. The picture must
    // still be fetched, and MmsModeOn stays 0 because no mode was reported.
    client.ConsoleWaitMs = 300;
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(client.StartPreviewCapture(), 0);
    ASSERT_TRUE(window.WaitFor(1, 10000));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    ASSERT_TRUE(WaitIdle(client, 2000));
    EXPECT_EQ(client.ReceivedBytes, 5000);
    EXPECT_EQ(client.MmsModeOn, 0);
}

TEST_F(PreviewNet, FailuresEndQuietlyAndFreeTheSession)
{
    // hosts[2]: nothing listens, so the console connect is refused.
    {
        TftpClient client;
        Prepare(client, hosts[2], 3);
        ASSERT_EQ(client.StartPreviewCapture(), 0);
        EXPECT_TRUE(WaitIdle(client, 5000));
        EXPECT_EQ(client.InUse, 0);
    }
    // A console that answers, but no TFTP server behind it.
    StartConsole(hosts[1], {});
    {
        TftpClient client;
        Prepare(client, hosts[1], 4);
        client.PreviewPassMs = 100;
        // Five passes of 100 ms without a packet reach this limit, so the capture gives up long
        // before the 5 s allowed below.
        client.PreviewSilenceLimitMs = 500;
        ASSERT_EQ(client.StartPreviewCapture(), 0);
        EXPECT_TRUE(WaitIdle(client, 5000));
        EXPECT_EQ(client.InUse, 0);
    }
    // Stopped by the frame while the unit stays silent.
    {
        TftpClient client;
        Prepare(client, hosts[1], 5);
        // Ten minutes, far beyond the waits of this test, so that the silence limit cannot be what
        // ends the capture; StopPreviewCapture has to.
        client.PreviewSilenceLimitMs = 600000;
        ASSERT_EQ(client.StartPreviewCapture(), 0);
        // Past the console: listening for a picture that does not come.
        ASSERT_TRUE(zvtest::WaitFor([&] { return client.State == 8; }, 10000));
        ASSERT_TRUE(client.IsCaptureRunning());
        client.StopPreviewCapture();
        EXPECT_TRUE(WaitIdle(client, 1000));
        EXPECT_EQ(client.InUse, 0);
    }
    // All three captures have been joined, so nothing can be posted any more: a failed or stopped
    // capture frees its session without sending a message.
    EXPECT_EQ(window.Pending(), 0u);
}
