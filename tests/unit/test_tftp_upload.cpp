// Firmware upload over TFTP against a scripted peer, on a test clock: the
// session's step order, resend counts, waits and progress codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <set>

#include "comm/workerthread.h"
#include "platform/messages.h"
#include "tests/support/waitfor.h"
#include "tests/support/tftp_fakes.h"

using namespace tftptest;

namespace {

// A write-request server as a standard one behaves, with faults to order. It
// stores and acknowledges the block it waits for, acknowledges a repeat of the
// block before it again, and answers a block out of order with its last
// answer again (as servers do to bring a client back in step).
struct Server {
    bool answerWithOack = true;
    std::set<int> dropAckOnce;   // blocks whose first acknowledgement is lost
    std::set<int> loseDataOnce;  // blocks whose first DATA never arrives; the
                                 // server's own time-out then resends its last answer
    bool duplicateAcks = false;
    int staleAcks = 0;           // repeats of the previous acknowledgement before each one
    bool oackForEveryBlock = false;  // never leaves the option stage: stores nothing
    bool oackForEnd = false;         // answers the empty end packet with its OACK
    // The default -1 orders no error, and a positive value refuses that data block.
    int errorAtBlock = -1;  // 0: the request; -2: the end packet
    bool silentAtEnd = false;
    bool silentForData = false;
    bool silent = false;
    bool keepData = true;
    // When set, the awaited number is cut to 16 bits, so block 0 follows 65535. When clear, the
    // awaited 65536 can match no number that a packet is able to carry.
    bool wrapBlocks = true;

    Bytes file;
    // The block awaited next, counted on without wrapping. It moves only when a block is stored,
    // so a repeated block leaves it alone.
    int expected = 1;
    bool ended = false;
    Bytes last;
    std::vector<Bytes> requests;

    // Remembers what it sends, for the branches that repeat the last answer. Errors, stale and
    // duplicate acknowledgements are queued directly and so never become the remembered answer.
    void Answer(std::deque<Bytes>& out, Bytes b)
    {
        last = b;
        out.push_back(std::move(b));
    }

    // The order of the checks decides which fault wins: total silence first, then a lost block,
    // then the option stage, the faults of the end packet, and errors. A block that reaches the
    // storing part has passed them all.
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
            Answer(out, answerWithOack ? Oack({"tsize", "0"}) : Ack(0));
            return;
        }
        if (op != 3)
            return;
        int block = Block(p);
        int length = static_cast<int>(p.size()) - 4;
        // erase returns how many entries it removed, so each listed block is lost once and its
        // repeat goes through. The last answer is queued straight away: for block 1 that is the
        // answer to the request.
        if (loseDataOnce.erase(block)) {
            if (!last.empty())
                out.push_back(last);
            return;
        }
        if (oackForEveryBlock) {
            out.push_back(Oack({"tsize", "0"}));
            return;
        }
        // After blocks 1 and 2 of a 1000-byte image `expected` is 3, and an empty block 3 is the
        // end packet. An empty block 1 is the whole of an empty image and is treated as data,
        // hence the check that `expected` is above 1.
        bool isEnd = length == 0 && expected > 1 && block == (expected & 0xFFFF);
        if (isEnd && silentAtEnd)
            return;
        if (isEnd && oackForEnd) {
            out.push_back(Oack({"tsize", "0"}));
            return;
        }
        if (!isEnd && silentForData)
            return;
        if (errorAtBlock == block || (isEnd && errorAtBlock == -2)) {
            out.push_back(Error(3, "Disk full or allocation exceeded"));
            return;
        }
        int want = wrapBlocks ? (expected & 0xFFFF) : expected;
        if (block == want) {
            // The first four bytes are the opcode and the block number; the rest belongs to the
            // image.
            if (keepData)
                file.insert(file.end(), p.begin() + 4, p.end());
            // Counted on before the acknowledgement may be dropped below. A block whose
            // acknowledgement is lost is therefore already stored, and its repeat is only
            // acknowledged, not appended twice.
            ++expected;
            if (length < 512)
                ended = true;
        } else if (block != ((want - 1) & 0xFFFF)) {
            // Neither the awaited block nor the one before it. With block 5 awaited, a repeated 4
            // is acknowledged again, while a 3 or a 6 draws the last answer.
            if (!last.empty())
                out.push_back(last);
            return;
        }
        // Returns before Answer, so the remembered answer stays the one before the lost
        // acknowledgement.
        if (dropAckOnce.erase(block))
            return;
        // The stale ones are queued in front, so the client has to read past all of them to reach
        // the right one.
        for (int i = 0; i < staleAcks; ++i)
            out.push_back(Ack(block - 1));
        Answer(out, Ack(block));
        if (duplicateAcks)
            out.push_back(Ack(block));
    }
};

// A linear congruential generator with a fixed start, so each run sends the same bytes and a
// smaller image is the beginning of a larger one. The byte comes from bits 16 to 23, because the
// lowest bits of such a generator repeat after very few steps.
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

// Carries the packets of the device link to the same script as the network road. The transports
// can be made anew for each call because the queue and the records live in the shared script.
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
        // A TFTP packet has at least four bytes; anything shorter is reported as no reply.
        return n > 3 ? n : 0;
    }
    void CloseSerialNow() override { ++closed; }
};

class TftpUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        script = std::make_shared<Script>();
        // The time is noted before the server answers, one entry for each packet sent. A test that
        // installs its own handler gets no entries here.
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
        // The clock moves 50 ms only after a step that leaves the session waiting, so a wait of
        // one minute takes 1200 steps and no real time. The step limit keeps a session that never
        // ends from hanging the test.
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
    // Declared after the clock, the script, the server and the owner, so it is destroyed before
    // the objects it was given.
    TftpClient client;
    std::vector<int64_t> sendTimes;
};

}  // namespace

TEST_F(TftpUploadTest, ImageOf1000BytesGoesAsTwoBlocksAndAnEndPacket)
{
    Bytes image = Pattern(1000);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 1000), 0);
    // SetUp gave the address with leading zeros. They are dropped and the parts read as decimal:
    // 011 becomes 11, where an octal reading would give 9.
    EXPECT_EQ(client.TargetHost, u"10.77.0.11");
    Run();

    std::vector<Bytes> sent = script->Sent();
    ASSERT_EQ(sent.size(), 4u);
    std::string wrq(sent[0].begin(), sent[0].end());
    // The split before 1000 keeps "\0100" from being read as the octal escape \010. The tsize
    // option carries the size of the image, and the 27 counts the zero bytes as well.
    EXPECT_EQ(wrq, std::string("\0\2all.bin\0octet\0tsize\0" "1000\0", 27));
    EXPECT_EQ(Block(sent[1]), 1);
    // Four header bytes and 512 of data. Block 2 has 4 + 488 = 492, and the end packet is a bare
    // header.
    EXPECT_EQ(sent[1].size(), 516u);
    EXPECT_EQ(Block(sent[2]), 2);
    EXPECT_EQ(sent[2].size(), 492u);
    EXPECT_EQ(Block(sent[3]), 3);
    EXPECT_EQ(sent[3].size(), 4u);
    EXPECT_EQ(server.file, image);

    // 512 of 1000 bytes is 51 percent. With block 2 all bytes are across, but the figure is held
    // at 99 until the end packet has been acknowledged.
    EXPECT_EQ(owner.codes, (std::vector<int>{0, 1, 51, 99, 100}));
    EXPECT_EQ(owner.timerStarts, 1);
    EXPECT_EQ(owner.finished, 1);
    EXPECT_EQ(owner.countdowns, (std::vector<std::vector<int>>{{1, 15, 0}}));
    EXPECT_EQ(client.Succeeded, 1);
    // The session lets go of the image pointer when it ends, so the caller's buffer need not
    // outlive the upload.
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
        // Fatal on a mismatch, since the indexing below relies on this number of packets.
        ASSERT_EQ(static_cast<int>(data.size()), r.dataBlocks + 1) << r.size;
        // With no data blocks the index would be 0 - 1 as a size_t, far outside the vector.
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
    // SetUp is not called here, because a new script would lose the standardPeer setting. The
    // packets of the row before are cleared by hand instead, so that each count belongs to one
    // row.
    for (const auto& r : rows) {
        script->sent.clear();
        server = Server{};
        owner = RecordingOwner{};
        Bytes image = Pattern(r.size);
        ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), r.size), 0);
        Run();
        // 1000 bytes end with their block of 488, so no further packet follows. 1024 bytes are two
        // full blocks and need the empty third; an empty image is one empty block.
        EXPECT_EQ(SentOf(3).size(), r.dataPackets) << r.size;
        EXPECT_EQ(owner.codes.back(), 100) << r.size;
        EXPECT_EQ(owner.countdowns.size(), 1u) << r.size;
        EXPECT_EQ(server.file, image) << r.size;
    }
}

TEST_F(TftpUploadTest, RequestAcceptedByOptionAcknowledgementOrAckZero)
{
    // A server that ignores the options answers the request with a plain acknowledgement of block
    // 0. Both answers must let block 1 go out.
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

// 1500 bytes make blocks 1 to 3 and an end packet numbered 4. The code tells the stage that was
// refused: -1 the request, -2 a data block, -3 the end packet.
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
        // A request has no block number, so its row uses -1 and the block is not looked at.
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
    // Three waits of a minute come to a few thousand steps, far below the limit of Run, so staying
    // under it shows that the session ended by itself.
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
    // The first send and 30 repeats. The request was accepted, so code 1 comes before the failure.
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
    // Only the end packet is four bytes long here: it goes out once and is repeated 10 times. Both
    // data blocks were acknowledged by then, yet the upload counts as failed.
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
        // With a route device set, the packets go through it and not through a transport from the
        // factory. It is set before each start, and its serial link must be closed once per
        // upload, whether that succeeds or fails.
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
            // A success over the device link asks for another countdown than one over the network,
            // which gives {1, 15, 0}.
            EXPECT_EQ(owner.countdowns, (std::vector<std::vector<int>>{{1, 80, 1}}));
        }
    }
}

TEST_F(TftpUploadTest, LostAckIsResentAndTheImageArrivesIntact)
{
    // Blocks 2 and 5 of 8 are stored but not acknowledged. The session sends each again after its
    // time-out, and the server recognises the repeat as the block before the awaited one.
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

TEST_F(TftpUploadTest, RepeatedAcknowledgementsNeverDrawAResend)
{
    // Sorcerer's Apprentice: a repeat of the previous acknowledgement is
    // waited past, however many come, and only the time-out resends.
    for (int stale : {1, 100}) {
        // The first round shows that a single stale answer is skipped, and the round of 100 that
        // no limit on skipped answers is reached that would cause a resend.
        SetUp();
        server = Server{};
        server.staleAcks = stale;
        owner = RecordingOwner{};
        Bytes image = Pattern(3000);
        ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 3000), 0);
        Run();
        EXPECT_EQ(owner.codes.back(), 100) << stale;
        EXPECT_EQ(server.file, image) << stale;
        EXPECT_EQ(SentOf(3).size(), 7u) << stale;  // 6 blocks and the end packet, each once
    }
}

TEST_F(TftpUploadTest, OptionAcknowledgementCountsOnlyAsTheAnswerToTheRequest)
{
    struct Row {
        const char* fault;
        // Sets the fault on the fresh server of its row, after the reset, which would otherwise
        // wipe it out.
        std::function<void(Server&)> set;
        bool standardPeer;
        int size;
        int code;
    } rows[] = {
        {"DATA 1 lost, the OACK resent", [](Server& s) { s.loseDataOnce = {1}; }, false, 3000, 100},
        {"the same with a standard server", [](Server& s) { s.loseDataOnce = {1}; }, true, 600, 100},
        {"a server that stays at its OACK", [](Server& s) { s.oackForEveryBlock = true; }, true, 600, -5},
        {"the end packet answered by an OACK", [](Server& s) { s.oackForEnd = true; }, false, 600, -6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        SetUp();
        server = Server{};
        r.set(server);
        // Comes after SetUp, which has just replaced the script.
        script->standardPeer = r.standardPeer;
        owner = RecordingOwner{};
        sendTimes.clear();
        Bytes image = Pattern(r.size);
        ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), r.size), 0);
        Run();
        ASSERT_FALSE(owner.codes.empty());
        // An option acknowledgement in answer to a data block or to the end packet counts like
        // silence: the repeats run out and give -5 or -6. Where the server moves on after one
        // repeat, the upload succeeds.
        EXPECT_EQ(owner.codes.back(), r.code);
        if (r.code == 100) {
            EXPECT_EQ(server.file, image);
            EXPECT_EQ(owner.countdowns.size(), 1u);
        } else {
            EXPECT_EQ(std::count(owner.codes.begin(), owner.codes.end(), 100), 0);
            EXPECT_TRUE(owner.countdowns.empty());
        }
    }
}

TEST_F(TftpUploadTest, LostDataBlockIsResentAfterItsTimeOut)
{
    server.loseDataOnce = {1, 3};
    std::vector<std::pair<int, int64_t>> dataSends;  // block, time
    // Replaces the handler from SetUp in order to keep the block number with the time.
    script->onSend = [this, &dataSends](const Bytes& p, std::deque<Bytes>& out) {
        if (Op(p) == 3)
            dataSends.push_back({Block(p), clock.NowMs()});
        server(p, out);
    };
    Bytes image = Pattern(2000);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 2000), 0);
    Run();
    EXPECT_EQ(owner.codes.back(), 100);
    EXPECT_EQ(server.file, image);
    std::vector<int> order;
    for (auto& d : dataSends)
        order.push_back(d.first);
    // 2000 bytes are blocks 1 to 4 and the end packet 5; only the two lost blocks appear twice.
    EXPECT_EQ(order, (std::vector<int>{1, 1, 2, 3, 3, 4, 5}));
    ASSERT_EQ(dataSends.size(), 7u);
    // The server's repeated answer is there at once, but it must not trigger the resend: the block
    // goes out again only when its own 500 ms are over.
    EXPECT_GE(dataSends[1].second - dataSends[0].second, 500);
    EXPECT_GE(dataSends[4].second - dataSends[3].second, 500);
}

TEST_F(TftpUploadTest, ShortAnswersCountAsSilence)
{
    bool junkSent = false;
    script->onSend = [&](const Bytes& p, std::deque<Bytes>& out) {
        if (Op(p) == 3 && Block(p) == 1 && !junkSent) {
            junkSent = true;
            // The start of an acknowledgement, one byte short of a block number. The server never
            // sees this first copy of block 1, so the image can only arrive through the resend.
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
    // 196 blocks share at most 99 values, so many blocks leave the percentage as it was and must
    // not be reported. The first 512 bytes are about half a percent, which is reported as 1.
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
    // The image is 32 MiB, and the server only counts its blocks and does not keep them.
    server.keepData = false;
    const int size = 65536 * 512;
    Bytes image(static_cast<size_t>(size), 0x5A);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), size), 0);
    Run();
    // The packet carries only the low 16 bits, so block 65536 goes out as 0. The server wraps too
    // and acknowledges 0, but the session waits for 65536, and its repeats run out.
    EXPECT_EQ(owner.codes.back(), -5);
    EXPECT_EQ(client.BlockNumber, 65536);
}

TEST_F(TftpUploadTest, StepIsNotEnteredAgainFromTheOwner)
{
    // The owner calls back into the session while a step is reporting its code. A nested step
    // would send the next packet too early or twice; the four packets of a normal 1000-byte upload
    // show that it did nothing.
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

    // A missing image and a name of 600 characters are refused before anything begins, so the
    // owner's timer is not started.
    EXPECT_EQ(client.StartUpload(u"all.bin", nullptr, 10), -1);
    EXPECT_EQ(client.StartUpload(CString(u'x', 600), image.data(), 10), -1);
    EXPECT_EQ(owner.timerStarts, 0);

    client.SetTransportFactory([](const sockaddr_in&, int* error) -> std::unique_ptr<TftpTransport> {
        *error = -5;
        return nullptr;
    });
    // The factory's own error code is passed on. By then the timer has been started, so the owner
    // must also be told that the upload finished.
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
    // Opens the transport that the direct calls below send through.
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 10), 0);
    // The acknowledgement is compared with this number, so it has to match the 7 in the packet and
    // in the scripted answer.
    client.BlockNumber = 7;
    script->onSend = [](const Bytes&, std::deque<Bytes>& out) { out.push_back(Ack(7)); };
    BYTE p[4] = {0, 3, 0, 7};
    client.AckState = 0;
    EXPECT_EQ(client.SendAndWaitAck(p, 4, 500), 0);
    EXPECT_EQ(client.AckState, 1);
    script->onSend = nullptr;
    client.AckState = 0;
    // No answer gives -4 and leaves AckState at 0, and a packet that could not be sent gives -1,
    // so a caller can tell the two apart.
    EXPECT_EQ(client.SendAndWaitAck(p, 4, 500), -4);
    EXPECT_EQ(client.AckState, 0);
    script->sendFails = true;
    EXPECT_EQ(client.SendAndWaitAck(p, 4, 500), -1);
}

// ---------------------------------------------------------------- on the worker

namespace {

// The session as the program runs it: its worker sends, this thread stands in
// for the window and hands the posted messages back.
class TftpUploadWorker : public ::testing::Test {
protected:
    // No test clock is set, so waits take real time. The script sleeps on silence, as a worker may
    // wait, unlike a tick on the window's thread.
    void SetUp() override
    {
        script->onSend = [this](const Bytes& p, std::deque<Bytes>& out) { server(p, out); };
        script->sleepOnSilence = true;
        client.SetTarget(&owner, u"10.77.0.11");
        client.SetNotifyWindow(&window);
        client.SetTransportFactory(FactoryFor(script));
    }

    // Hands messages back until the upload is idle (or 20 s have passed).
    void PumpUntilIdle()
    {
        // The deadline lets a stuck upload fail in the checks that follow, where it would
        // otherwise hang the test.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (client.State != 0 && std::chrono::steady_clock::now() < end) {
            window.WaitFor(1, 100);
            Pump();
        }
    }
    int Pump()
    {
        // Stands in for the window's message loop: the owner's callbacks run inside
        // OnUploadMessage, on the thread that calls this.
        return window.Pump([this](const platform::Message& m) {
            EXPECT_EQ(m.message, platform::WM_TFTP_UPLOAD);
            client.OnUploadMessage(m.wParam, m.lParam);
        });
    }
    // Waits (real time) until the peer has seen `count` packets.
    bool WaitSent(size_t count)
    {
        // Counts the packets of the whole script, including those of earlier sessions that used
        // it.
        return zvtest::WaitFor([&] { return script->Sent().size() >= count; }, 10000);
    }
    bool ServerEnded()
    {
        // The server runs on the worker when a packet is sent, so its state is read under the
        // script's lock.
        std::lock_guard<std::mutex> g(script->lock);
        return server.ended;
    }

    std::shared_ptr<Script> script = std::make_shared<Script>();
    Server server;
    platform::CollectingTarget window;
    RecordingOwner owner;
    // Declared last, so its destructor stops the worker while the script, the server, the window
    // and the owner still exist.
    TftpClient client;
};

}  // namespace

TEST_F(TftpUploadWorker, SendsTheImageAndTellsTheOwnerOnlyThroughTheWindow)
{
    Bytes image = Pattern(100000);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 100000), 0);
    ASSERT_EQ(client.StartUploadThread(), 0);
    EXPECT_TRUE(client.IsUploadThreadRunning());
    client.UploadStep(0);  // the steps are the worker's now
    // The whole image goes without this thread doing anything...
    ASSERT_TRUE(zvtest::WaitFor([&] { return ServerEnded(); }, 20000));
    // Read only after the server has the whole image: the progress is waiting in the window's
    // queue, and nothing has reached the owner from the worker.
    EXPECT_TRUE(owner.codes.empty());
    EXPECT_GT(window.Pending(), 0u);
    // ...and the owner hears of it here, in order.
    PumpUntilIdle();
    EXPECT_EQ(server.file, image);
    ASSERT_GE(owner.codes.size(), 3u);
    EXPECT_EQ(owner.codes[0], 0);
    EXPECT_EQ(owner.codes[1], 1);
    EXPECT_TRUE(std::is_sorted(owner.codes.begin() + 1, owner.codes.end()));
    EXPECT_EQ(owner.codes.back(), 100);
    EXPECT_EQ(owner.finished, 1);
    EXPECT_EQ(owner.countdowns, (std::vector<std::vector<int>>{{1, 15, 0}}));
    // The recorder notes the thread of each call; one entry, this thread, shows that the worker
    // never called the owner itself.
    EXPECT_EQ(owner.threads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_FALSE(client.IsUploadThreadRunning());
    EXPECT_EQ(client.UploadData, nullptr);

    // Late or repeated messages change nothing; the next upload may start.
    client.OnUploadMessage(0, 0);
    EXPECT_EQ(owner.finished, 1);
    // Can be replaced without the lock, because the worker was seen to have ended above.
    server = Server{};
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 1000), 0);
    ASSERT_EQ(client.StartUploadThread(), 0);
    PumpUntilIdle();
    EXPECT_EQ(owner.codes.back(), 100);
    EXPECT_EQ(owner.finished, 2);
}

TEST_F(TftpUploadWorker, CancelStopsItAtOnceAsAFailure)
{
    server.silent = true;  // the request waits a minute for its answer
    Bytes image = Pattern(5000);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 5000), 0);
    ASSERT_EQ(client.StartUploadThread(), 0);
    // Makes sure that the worker is inside its one-minute wait for the answer when the cancel
    // comes.
    ASSERT_TRUE(WaitSent(1));
    client.CancelUpload();
    EXPECT_FALSE(client.IsUploadThreadRunning());
    EXPECT_EQ(client.State, 0);
    // Nothing was pumped here, so the worker's 0 was handed over by CancelUpload itself, ahead of
    // the stop code. Both reach the owner before the call returns.
    EXPECT_EQ(owner.codes, (std::vector<int>{0, TFTP_UPLOAD_STOPPED}));
    EXPECT_EQ(owner.finished, 1);
    EXPECT_TRUE(owner.countdowns.empty());
    // Whatever is still queued belongs to an upload that is over and must not be reported a second
    // time.
    Pump();
    EXPECT_EQ(owner.codes.size(), 2u);
    EXPECT_EQ(owner.finished, 1);

    server.silent = false;
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 5000), 0);
    ASSERT_EQ(client.StartUploadThread(), 0);
    PumpUntilIdle();
    EXPECT_EQ(owner.codes.back(), 100);
    EXPECT_EQ(server.file, image);
}

TEST_F(TftpUploadWorker, OwnerOrSessionGoingAwayStopsAndJoinsIt)
{
    server.silent = true;
    Bytes image = Pattern(5000);
    ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 5000), 0);
    ASSERT_EQ(client.StartUploadThread(), 0);
    ASSERT_TRUE(WaitSent(1));
    // Unlike a cancel, this tells the owner nothing, not even the stop code: an owner that is
    // going away must not be called any more.
    client.ReleaseOwner(&owner);
    EXPECT_FALSE(client.IsUploadThreadRunning());
    EXPECT_EQ(client.State, 0);
    EXPECT_EQ(client.Owner, nullptr);
    // Posts made before the release may still be in the queue; handing them over must not reach
    // the former owner.
    Pump();
    EXPECT_TRUE(owner.codes.empty());
    EXPECT_EQ(owner.finished, 0);

    {
        TftpClient doomed;
        doomed.SetTarget(&owner, u"10.77.0.11");
        doomed.SetNotifyWindow(&window);
        doomed.SetTransportFactory(FactoryFor(script));
        ASSERT_EQ(doomed.StartUpload(u"all.bin", image.data(), 5000), 0);
        ASSERT_EQ(doomed.StartUploadThread(), 0);
        // The first session sent one request to this script, so the second packet is the one from
        // `doomed`. Its worker is then waiting when the block ends and the destructor runs.
        ASSERT_TRUE(WaitSent(2));
    }
    // Taken out and dropped, not pumped, because Pump would hand them to `client`.
    window.Take();  // posts for the session that is gone
    EXPECT_TRUE(owner.codes.empty());
}

TEST_F(TftpUploadWorker, WorkerThatCannotStartEndsTheUploadAsAFailure)
{
    Bytes image = Pattern(100);
    // The round without a window comes last because it leaves the session with none.
    for (bool noWindow : {false, true}) {
        SCOPED_TRACE(noWindow);
        owner = RecordingOwner{};
        ASSERT_EQ(client.StartUpload(u"all.bin", image.data(), 100), 0);
        if (noWindow)
            client.SetNotifyWindow(nullptr);
        else
            comm::FailThreadStarts(1);
        EXPECT_EQ(client.StartUploadThread(), -7);
        // The worker never ran, so there is no starting 0, only the stop code. The failed start
        // ends the upload completely, and a second try finds nothing to run.
        EXPECT_EQ(owner.codes, (std::vector<int>{TFTP_UPLOAD_STOPPED}));
        EXPECT_EQ(owner.finished, 1);
        EXPECT_TRUE(owner.countdowns.empty());
        EXPECT_EQ(client.State, 0);
        EXPECT_EQ(client.StartUploadThread(), -1);  // nothing prepared
    }
}

// ---------------------------------------------------------------- reply datagrams

TEST(TftpReplyParse, EveryDatagramIsReadWithinItsBytes)
{
    using K = TftpReply::Kind;
    struct Row {
        const char* guards;
        Bytes datagram;
        K kind;
        // Numbers are read high byte first, so the bytes 1 and 2 make 258. For an option answer, 0
        // means that no blksize value was found, and -1 that there is one but it is empty, not a
        // number, longer than five digits or outside 1 to 65535.
        int block;       // Data, Ack; error code for Error; blockSize for Oack
        std::string text;  // Error text; Data bytes
    } rows[] = {
        {"empty datagram", {}, K::Stub, 0, ""},
        {"acknowledgement cut after 3 bytes", {0, 4, 0}, K::Stub, 0, ""},
        {"acknowledgement", {0, 4, 1, 2}, K::Ack, 258, ""},
        {"longer acknowledgement", {0, 4, 0, 9, 'x'}, K::Ack, 9, ""},
        {"empty data block", {0, 3, 0, 1}, K::Data, 1, ""},
        {"data block", {0, 3, 0xFF, 0xFF, 'a', 0, 'b'}, K::Data, 65535, std::string("a\0b", 3)},
        {"error with its text", {0, 5, 0, 2, 'N', 'o', 0}, K::Error, 2, "No"},
        {"error text without its zero", {0, 5, 0, 3, 'N', 'o'}, K::Error, 3, "No"},
        {"error text with bytes behind its zero", {0, 5, 0, 4, 'A', 0, 'B'}, K::Error, 4, "A"},
        {"error without a text", {0, 5, 0, 5}, K::Error, 5, ""},
        {"option answer naming no blksize", {0, 6, 't', 's', 'i', 'z', 'e', 0, '0', 0}, K::Oack, 0, ""},
        {"blksize in capitals", {0, 6, 'B', 'L', 'K', 'S', 'I', 'Z', 'E', 0, '1', '4', '6', '8', 0}, K::Oack, 1468, ""},
        {"blksize after another option",
         {0, 6, 't', 's', 'i', 'z', 'e', 0, '9', 0, 'b', 'l', 'k', 's', 'i', 'z', 'e', 0, '5', '1', '2', 0},
         K::Oack, 512, ""},
        {"blksize value without its zero", {0, 6, 'b', 'l', 'k', 's', 'i', 'z', 'e', 0, '8'}, K::Oack, 8, ""},
        {"blksize without a value", {0, 6, 'b', 'l', 'k', 's', 'i', 'z', 'e', 0}, K::Oack, 0, ""},
        {"blksize 0", {0, 6, 'b', 'l', 'k', 's', 'i', 'z', 'e', 0, '0', 0}, K::Oack, -1, ""},
        {"blksize past 65535", {0, 6, 'b', 'l', 'k', 's', 'i', 'z', 'e', 0, '6', '5', '5', '3', '6', 0}, K::Oack, -1, ""},
        {"blksize of six digits", {0, 6, 'b', 'l', 'k', 's', 'i', 'z', 'e', 0, '0', '0', '0', '5', '1', '2', 0},
         K::Oack, -1, ""},
        {"blksize not a number", {0, 6, 'b', 'l', 'k', 's', 'i', 'z', 'e', 0, '5', 'x', 0}, K::Oack, -1, ""},
        {"blksize empty", {0, 6, 'b', 'l', 'k', 's', 'i', 'z', 'e', 0, 0}, K::Oack, -1, ""},
        {"option value taken for a name", {0, 6, 0, 'b', 'l', 'k', 's', 'i', 'z', 'e', 0, '8', 0}, K::Oack, 0, ""},
        {"opcode 0", {0, 0, 0, 0}, K::Other, 0, ""},
        {"a request sent back", {0, 2, 'a', 0}, K::Other, 0, ""},
        {"opcode past 255", {1, 4, 0, 1}, K::Other, 0, ""},
    };
    // Options are read in pairs of name and value. In the row with an empty name, "blksize" stands
    // in the place of a value, so the 8 behind it must not be taken as a block size.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.guards);
        // An exact-size copy on the heap, so that a read past the end is caught.
        std::unique_ptr<BYTE[]> copy(new BYTE[r.datagram.size() + (r.datagram.empty() ? 1 : 0)]);
        std::copy(r.datagram.begin(), r.datagram.end(), copy.get());
        const TftpReply got = ParseTftpReply(copy.get(), static_cast<int>(r.datagram.size()));
        EXPECT_EQ(got.kind, r.kind);
        // Only the fields that belong to the kind are compared; for the other kinds the kind
        // itself is the whole result.
        switch (r.kind) {
        case K::Data:
            EXPECT_EQ(got.block, r.block);
            // Built with its length, since the data may hold zero bytes, as in the row with 'a',
            // 0, 'b'.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.data), static_cast<size_t>(got.dataLength)), r.text);
            break;
        case K::Ack:
            EXPECT_EQ(got.block, r.block);
            break;
        case K::Error:
            EXPECT_EQ(got.errorCode, r.block);
            EXPECT_EQ(got.errorText, r.text);
            break;
        case K::Oack:
            EXPECT_EQ(got.blockSize, r.block);
            break;
        default:
            break;
        }
    }
    // A null pointer counts as a stub even with a length that would be enough for a packet, and a
    // negative length does not get as far as reading.
    EXPECT_EQ(ParseTftpReply(nullptr, 4).kind, K::Stub);
    EXPECT_EQ(ParseTftpReply(nullptr, -1).kind, K::Stub);
}
