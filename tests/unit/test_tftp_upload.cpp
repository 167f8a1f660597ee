// Firmware upload over TFTP against a scripted peer, on a test clock: the
// session's step order, resend counts, waits and progress codes.
#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "tests/unit/tftp_fakes.h"

using namespace tftptest;

namespace {

// A write-request server as a standard one behaves, with faults to order.
struct Server {
    bool answerWithOack = true;
    std::set<int> dropAckOnce;  // blocks whose first acknowledgement is lost
    bool duplicateAcks = false;
    int errorAtBlock = -1;  // 0: the request; -2: the end packet
    bool silentAtEnd = false;
    bool silentForData = false;
    bool silent = false;
    bool keepData = true;
    bool wrapBlocks = true;

    Bytes file;
    int expected = 1;
    bool ended = false;
    std::vector<Bytes> requests;

    void operator()(const Bytes& p, std::deque<Bytes>& out)
    {
        if (silent)
            return;
        int op = Op(p);
        if (op == 2) {
            requests.push_back(p);
            if (errorAtBlock == 0) {
                out.push_back(Error(2, "Access violation"));
                return;
            }
            out.push_back(answerWithOack ? Oack({"tsize", "0"}) : Ack(0));
            return;
        }
        if (op != 3)
            return;
        int block = Block(p);
        int length = static_cast<int>(p.size()) - 4;
        bool isEnd = length == 0 && expected > 1 && block == (expected & 0xFFFF);
        if (isEnd && silentAtEnd)
            return;
        if (!isEnd && silentForData)
            return;
        if (errorAtBlock == block || (isEnd && errorAtBlock == -2)) {
            out.push_back(Error(3, "Disk full or allocation exceeded"));
            return;
        }
        int want = wrapBlocks ? (expected & 0xFFFF) : expected;
        if (block == want) {
            if (keepData)
                file.insert(file.end(), p.begin() + 4, p.end());
            ++expected;
            if (length < 512)
                ended = true;
        }
        if (dropAckOnce.erase(block))
            return;
        out.push_back(Ack(block));
        if (duplicateAcks)
            out.push_back(Ack(block));
    }
};

Bytes Pattern(int size)
{
    Bytes b(static_cast<size_t>(size));
    uint32_t x = 12345;
    for (auto& v : b) {
        x = x * 1103515245 + 12345;
        v = static_cast<BYTE>(x >> 16);
    }
    return b;
}

struct FakeDevice : TftpRouteDevice {
    std::shared_ptr<Script> script;
    int closed = 0;
    bool SendTftpPacket(const BYTE* packet, int length) override
    {
        ScriptTransport t(script);
        return t.Send(packet, length);
    }
    int TakeTftpReply(BYTE* reply, int capacity) override
    {
        ScriptTransport t(script);
        int n = t.Receive(reply, capacity, 0);
        return n > 3 ? n : 0;
    }
    void CloseSerialNow() override { ++closed; }
};

class TftpUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        script = std::make_shared<Script>();
        script->onSend = [this](const Bytes& p, std::deque<Bytes>& out) {
            sendTimes.push_back(clock.NowMs());
            server(p, out);
        };
        client.SetTarget(&owner, u"10.77.000.011");
        client.SetClock(&clock);
        client.SetTransportFactory(FactoryFor(script));
    }

    // Ticks the session as the frame's timer does; while an answer is due,
    // the test clock moves on by one tick's worth.
    int Run(int maxSteps = 2000000)
    {
        int steps = 0;
        while (client.State != 0 && steps < maxSteps) {
            client.UploadStep(0);
            ++steps;
            if (client.IsWaiting())
                clock.Advance(50);
        }
        return steps;
    }

    std::vector<Bytes> SentOf(int op)
    {
        std::vector<Bytes> out;
        for (auto& p : script->Sent())
            if (Op(p) == op)
                out.push_back(p);
        return out;
    }

    platform::TestClock clock;
    std::shared_ptr<Script> script;
    Server server;
    RecordingOwner owner;
    TftpClient client;
    std::vector<int64_t> sendTimes;
};

}  // namespace

TEST_F(TftpUploadTest, ImageOf1000BytesGoesAsTwoBlocksAndAnEndPacket)
{
    Bytes image = Pattern(1000);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 1000), 0);
    EXPECT_EQ(client.TargetHost, u"10.77.0.11");
    Run();

    std::vector<Bytes> sent = script->Sent();
    ASSERT_EQ(sent.size(), 4u);
    std::string wrq(sent[0].begin(), sent[0].end());
    EXPECT_EQ(wrq, std::string("\0\2all.bin\0octet\0tsize\0" "1000\0", 27));
    EXPECT_EQ(Block(sent[1]), 1);
    EXPECT_EQ(sent[1].size(), 516u);
    EXPECT_EQ(Block(sent[2]), 2);
    EXPECT_EQ(sent[2].size(), 492u);
    EXPECT_EQ(Block(sent[3]), 3);
    EXPECT_EQ(sent[3].size(), 4u);
    EXPECT_EQ(server.file, image);

    EXPECT_EQ(owner.codes, (std::vector<int>{0, 1, 51, 99, 100}));
    EXPECT_EQ(owner.timerStarts, 1);
    EXPECT_EQ(owner.finished, 1);
    EXPECT_EQ(owner.countdowns, (std::vector<std::vector<int>>{{1, 15, 0}}));
    EXPECT_EQ(client.Succeeded, 1);
    EXPECT_EQ(client.UploadData, nullptr);
    // A tick never blocks the window: every wait was a look, never a sleep.
    for (int w : script->waits)
        EXPECT_EQ(w, 0);
}

TEST_F(TftpUploadTest, BlockLayoutBySize)
{
    struct Row {
        int size;
        int dataBlocks;
        int lastLength;
        int endBlock;
    } rows[] = {
        {0, 0, 0, 1},        // straight to the end packet, which carries block 1
        {1, 1, 1, 2},
        {512, 1, 512, 2},    // a full block, then the empty end packet
        {1024, 2, 512, 3},
        {1025, 3, 1, 4},
    };
    for (const auto& r : rows) {
        SetUp();
        server = Server{};
        owner.codes.clear();
        Bytes image = Pattern(r.size);
        ASSERT_EQ(client.StartUpload(u"allc.bin", image.data(), r.size), 0);
        Run();
        std::vector<Bytes> data = SentOf(3);
        ASSERT_EQ(static_cast<int>(data.size()), r.dataBlocks + 1) << r.size;
        if (r.dataBlocks > 0) {
            EXPECT_EQ(static_cast<int>(data[static_cast<size_t>(r.dataBlocks) - 1].size()) - 4, r.lastLength) << r.size;
        }
        EXPECT_EQ(data.back().size(), 4u) << r.size;
        EXPECT_EQ(Block(data.back()), r.endBlock) << r.size;
        EXPECT_EQ(server.file, image) << r.size;
        EXPECT_EQ(owner.codes.back(), 100) << r.size;
    }
}

TEST_F(TftpUploadTest, StandardServerEndsWithTheShortBlock)
{
    // Such a server has stopped listening after the short block; the
    // unit's empty end packet goes only where it is the last block itself.
    script->standardPeer = true;
    struct Row {
        int size;
        size_t dataPackets;
    } rows[] = {{1000, 2}, {1024, 3}, {0, 1}};
    for (const auto& r : rows) {
        script->sent.clear();
        server = Server{};
        owner = RecordingOwner{};
        Bytes image = Pattern(r.size);
        ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), r.size), 0);
        Run();
        EXPECT_EQ(SentOf(3).size(), r.dataPackets) << r.size;
        EXPECT_EQ(owner.codes.back(), 100) << r.size;
        EXPECT_EQ(owner.countdowns.size(), 1u) << r.size;
        EXPECT_EQ(server.file, image) << r.size;
    }
}

TEST_F(TftpUploadTest, RequestAcceptedByOptionAcknowledgementOrAckZero)
{
    for (bool oack : {true, false}) {
        SetUp();
        server = Server{};
        server.answerWithOack = oack;
        owner.codes.clear();
        Bytes image = Pattern(700);
        ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 700), 0);
        Run();
        EXPECT_EQ(owner.codes.back(), 100) << oack;
        EXPECT_EQ(server.file, image) << oack;
    }
}

TEST_F(TftpUploadTest, ErrorAnswerEndsAtOnceWithTheCodeOfThePacket)
{
    struct Row {
        int errorAt;
        int code;
        int op;
        int block;
    } rows[] = {{0, -1, 2, -1}, {2, -2, 3, 2}, {-2, -3, 3, 4}};
    for (const auto& r : rows) {
        SetUp();
        server = Server{};
        server.errorAtBlock = r.errorAt;
        owner = RecordingOwner{};
        Bytes image = Pattern(1500);
        ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 1500), 0);
        Run();
        EXPECT_EQ(owner.codes.back(), r.code) << r.errorAt;
        EXPECT_EQ(std::count(owner.codes.begin(), owner.codes.end(), 100), 0);
        // A refusal is never sent again.
        int times = 0;
        for (auto& p : script->Sent())
            if (Op(p) == r.op && (r.block < 0 || Block(p) == r.block))
                ++times;
        EXPECT_EQ(times, 1) << r.errorAt;
        EXPECT_EQ(owner.finished, 1);
        EXPECT_TRUE(owner.countdowns.empty());
        EXPECT_EQ(client.State, 0);
    }
}

TEST_F(TftpUploadTest, DeadServerGivesStartTimeoutAfterThreeRequestsOneMinuteApart)
{
    server.silent = true;
    Bytes image = Pattern(100);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 100), 0);
    int steps = Run();
    EXPECT_LT(steps, 2000000);
    ASSERT_EQ(sendTimes.size(), 3u);
    EXPECT_GE(sendTimes[1] - sendTimes[0], 60000);
    EXPECT_GE(sendTimes[2] - sendTimes[1], 60000);
    EXPECT_EQ(owner.codes, (std::vector<int>{0, -4}));
    EXPECT_EQ(owner.finished, 1);
}

TEST_F(TftpUploadTest, UnansweredBlockIsSent31TimesThenPacketTimeout)
{
    server.silentForData = true;
    Bytes image = Pattern(2000);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 2000), 0);
    Run();
    std::vector<Bytes> data = SentOf(3);
    EXPECT_EQ(data.size(), 31u);
    for (auto& p : data)
        EXPECT_EQ(Block(p), 1);
    EXPECT_EQ(owner.codes, (std::vector<int>{0, 1, -5}));
}

TEST_F(TftpUploadTest, LastAckThatNeverComesIsAFailureNever100)
{
    server.silentAtEnd = true;
    Bytes image = Pattern(1000);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 1000), 0);
    Run();
    std::vector<Bytes> data = SentOf(3);
    EXPECT_EQ(std::count_if(data.begin(), data.end(), [](const Bytes& p) { return p.size() == 4; }), 11);
    EXPECT_EQ(owner.codes.back(), -6);
    EXPECT_EQ(std::count(owner.codes.begin(), owner.codes.end(), 100), 0);
    EXPECT_EQ(client.Succeeded, 0);
    EXPECT_TRUE(owner.countdowns.empty());
}

TEST_F(TftpUploadTest, OverTheDeviceLinkTheSameSilenceIsAlsoAFailure)
{
    FakeDevice device;
    device.script = script;
    for (bool silentEnd : {false, true}) {
        server = Server{};
        server.silentAtEnd = silentEnd;
        owner = RecordingOwner{};
        script->sent.clear();
        device.closed = 0;
        client.RouteDevice = &device;
        Bytes image = Pattern(600);
        ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 600), 0);
        Run();
        EXPECT_EQ(device.closed, 1);
        EXPECT_EQ(server.file, image);
        if (silentEnd) {
            EXPECT_EQ(owner.codes.back(), -6);
            EXPECT_TRUE(owner.countdowns.empty());
        } else {
            EXPECT_EQ(owner.codes.back(), 100);
            EXPECT_EQ(owner.countdowns, (std::vector<std::vector<int>>{{1, 80, 1}}));
        }
    }
}

TEST_F(TftpUploadTest, LostAckIsResentAndTheImageArrivesIntact)
{
    server.dropAckOnce = {2, 5};
    Bytes image = Pattern(4000);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 4000), 0);
    Run();
    EXPECT_EQ(owner.codes.back(), 100);
    EXPECT_EQ(server.file, image);
    std::vector<Bytes> data = SentOf(3);
    EXPECT_EQ(std::count_if(data.begin(), data.end(), [](const Bytes& p) { return Block(p) == 2; }), 2);
}

TEST_F(TftpUploadTest, DuplicatedAcksLeaveTheImageIntact)
{
    server.duplicateAcks = true;
    Bytes image = Pattern(6000);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 6000), 0);
    Run();
    EXPECT_EQ(owner.codes.back(), 100);
    EXPECT_EQ(server.file, image);
    // The stale duplicate is waited past, so no block goes out twice.
    EXPECT_EQ(SentOf(3).size(), 13u);
}

TEST_F(TftpUploadTest, ShortAnswersCountAsSilence)
{
    bool junkSent = false;
    script->onSend = [&](const Bytes& p, std::deque<Bytes>& out) {
        if (Op(p) == 3 && Block(p) == 1 && !junkSent) {
            junkSent = true;
            out.push_back({0, 4, 0});
            return;
        }
        server(p, out);
    };
    Bytes image = Pattern(300);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 300), 0);
    Run();
    EXPECT_EQ(owner.codes.back(), 100);
    EXPECT_EQ(server.file, image);
    EXPECT_EQ(SentOf(3).size(), 3u);  // block 1 twice, then the end packet
}

TEST_F(TftpUploadTest, PercentagesOnlyWhenChangedAnd100OnlyAtTheEnd)
{
    Bytes image = Pattern(100000);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 100000), 0);
    Run();
    ASSERT_GE(owner.codes.size(), 3u);
    EXPECT_EQ(owner.codes[0], 0);
    EXPECT_EQ(owner.codes[1], 1);
    // After the request's 1, the first block reports its own 1 (the
    // request's code is not a percentage); from then on only changes.
    for (size_t i = 2; i + 1 < owner.codes.size(); ++i) {
        EXPECT_GE(owner.codes[i], 1);
        EXPECT_LE(owner.codes[i], 99);
        if (i > 2) {
            EXPECT_GT(owner.codes[i], owner.codes[i - 1]);
        }
    }
    EXPECT_EQ(owner.codes.back(), 100);
    EXPECT_EQ(server.file, image);
}

TEST_F(TftpUploadTest, BlockNumbersDoNotWrapSoBlock65536TimesOut)
{
    server.keepData = false;
    const int size = 65536 * 512;
    Bytes image(static_cast<size_t>(size), 0x5A);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), size), 0);
    Run();
    EXPECT_EQ(owner.codes.back(), -5);
    EXPECT_EQ(client.BlockNumber, 65536);
}

TEST_F(TftpUploadTest, StepIsNotEnteredAgainFromTheOwner)
{
    owner.onCode = [this](int) { client.UploadStep(0); };
    Bytes image = Pattern(1000);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 1000), 0);
    Run();
    EXPECT_EQ(script->Sent().size(), 4u);
    EXPECT_EQ(owner.codes.back(), 100);
}

TEST_F(TftpUploadTest, StartFailures)
{
    TftpClient lone;
    Bytes image = Pattern(10);
    EXPECT_EQ(lone.StartUpload(u"all.bin", image.data(), 10), -1);  // no owner

    EXPECT_EQ(client.StartUpload(u"all.bin", nullptr, 10), -1);
    EXPECT_EQ(client.StartUpload(CString(u'x', 600), image.data(), 10), -1);
    EXPECT_EQ(owner.timerStarts, 0);

    client.SetTransportFactory([](const sockaddr_in&, int* error) -> std::unique_ptr<TftpTransport> {
        *error = -5;
        return nullptr;
    });
    EXPECT_EQ(client.StartUpload(u"all.bin", image.data(), 10), -5);
    EXPECT_EQ(owner.timerStarts, 1);
    EXPECT_EQ(owner.finished, 1);
    EXPECT_EQ(client.UploadData, nullptr);

    // The real UDP road refuses 0.0.0.0, which Linux would send to this host.
    client.SetTransportFactory(nullptr);
    client.SetTarget(&owner, u"not an address");
    EXPECT_EQ(client.TargetHost, u"0.0.0.0");
    EXPECT_EQ(client.StartUpload(u"all.bin", image.data(), 10), -5);
}

TEST_F(TftpUploadTest, SendAndWaitAckJudgesOneAnswer)
{
    Bytes image = Pattern(10);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 10), 0);
    client.BlockNumber = 7;
    script->onSend = [](const Bytes&, std::deque<Bytes>& out) { out.push_back(Ack(7)); };
    BYTE p[4] = {0, 3, 0, 7};
    client.AckState = 0;
    EXPECT_EQ(client.SendAndWaitAck(p, 4, 500), 0);
    EXPECT_EQ(client.AckState, 1);
    script->onSend = nullptr;
    client.AckState = 0;
    EXPECT_EQ(client.SendAndWaitAck(p, 4, 500), -4);
    EXPECT_EQ(client.AckState, 0);
    script->sendFails = true;
    EXPECT_EQ(client.SendAndWaitAck(p, 4, 500), -1);
}
