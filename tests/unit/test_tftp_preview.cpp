// Preview capture downloads against a scripted unit: blocks, repeats, option
// acknowledgements, the 2,000,000-byte cap, and the bounded end of a capture
// whose unit goes silent.
#include <gtest/gtest.h>

#include <chrono>

#include "comm/workerthread.h"
#include "tests/support/waitfor.h"
#include "tests/support/tftp_fakes.h"

using namespace tftptest;

namespace {

// A read-request server: answers the request (with an option acknowledgement
// when asked to) and every acknowledgement with the next block.
struct ReadServer {
    Bytes file;
    int blockSize = 512;
    bool oack = false;
    bool sendEmptyLast = true;  // a file of whole blocks ends with an empty one
    bool repeatEachBlock = false;
    bool errorOnRequest = false;
    bool silent = false;
    int outOfOrderAfter = -1;  // after this block, first send a block from the future

    int acks0 = 0;
    std::vector<Bytes> requests;

    // Blocks count from 1, so block 2 of a 1000-byte file starts at byte 512 and carries 488. A
    // start exactly at the end of the file gives a DATA packet with no payload; a start past it
    // gives a datagram with no bytes at all.
    Bytes BlockFor(int block) const
    {
        size_t start = static_cast<size_t>(block - 1) * static_cast<size_t>(blockSize);
        if (start > file.size())
            return {};
        size_t n = std::min(file.size() - start, static_cast<size_t>(blockSize));
        return Data(block, file.data() + start, static_cast<int>(n));
    }
    // The division drops the remainder and the 1 stands for the last, short block: 1000 bytes make
    // 2 blocks, and 1024 make 3, the third of them empty.
    int Blocks() const { return static_cast<int>(file.size()) / blockSize + 1; }

    void operator()(const Bytes& p, std::deque<Bytes>& out)
    {
        if (silent)
            return;
        if (Op(p) == 1) {
            // Stored before the error branch, so a refused request still counts in the tests.
            requests.push_back(p);
            if (errorOnRequest) {
                out.push_back(Error(1, "File not found"));
                return;
            }
            // With an option acknowledgement block 1 is held back. It goes out below, when
            // acknowledgement 0 makes `next` 1.
            if (oack)
                out.push_back(Oack({"blksize", std::to_string(blockSize), "tsize", std::to_string(file.size())}));
            else
                out.push_back(BlockFor(1));
            return;
        }
        if (Op(p) != 4)
            return;
        int acked = Block(p);
        if (acked == 0)
            ++acks0;
        int next = acked + 1;
        bool wholeBlocks = file.size() % static_cast<size_t>(blockSize) == 0;
        // The acknowledgement of the final block draws no answer. With 1024 bytes and no empty
        // last block, the acknowledgement of block 2 makes `next` 3, which equals Blocks(), and
        // the server falls silent there.
        if (next > Blocks() || (next == Blocks() && wholeBlocks && !sendEmptyLast))
            return;
        // The early block is queued ahead of the right one: after acknowledgement 1 the client
        // meets block 3 first and then block 2.
        if (acked == outOfOrderAfter)
            out.push_back(BlockFor(next + 1));
        out.push_back(BlockFor(next));
        if (repeatEachBlock)
            out.push_back(BlockFor(next));
    }
};

Bytes Pattern(size_t size)
{
    // The low byte of i * 7 repeats every 256 bytes, so it would look alike in each 512-byte
    // block. Adding i / 251 shifts it from block to block, and a block stored at the wrong offset
    // fails the comparison.
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = static_cast<BYTE>((i * 7 + i / 251) & 0xFF);
    return b;
}

// A capture will not start without an owner, but these tests expect nothing from it, so its
// callbacks are empty.
struct NullOwner : TftpOwner {
    void StartFirmwareUploadTimer() override {}
    void ShowFirmwareLoadResult(int) override {}
    void OnFirmwareUploadFinished() override {}
    void RunWaitCountdown(int, int, bool) override {}
};

class TftpPreviewTest : public ::testing::Test {
protected:
    // Also called again inside a test that loops, to get a fresh script. The handler reaches
    // `server` through `this`, so a test may set up or replace the server after this has run.
    void SetUp() override
    {
        script = std::make_shared<Script>();
        script->onSend = [this](const Bytes& p, std::deque<Bytes>& out) { server(p, out); };
        client.SetTarget(&owner, u"10.77.0.12");
        client.SetNotifyWindow(&window);
        client.SetTransportFactory(FactoryFor(script));
        client.SessionIndex = 5;
        client.InUse = 1;
    }

    // The join follows even when the wait ran out, so the capture thread is finished with the
    // session before a test reads the received bytes. The return value still tells whether it
    // ended in time.
    bool WaitEnd(int ms = 5000)
    {
        bool ended = zvtest::WaitFor([&] { return !client.IsCaptureRunning(); }, ms, 2);
        client.JoinCapture();
        return ended;
    }
    // The capture has sent its request and listens for the answer.
    bool WaitListening(const std::shared_ptr<Script>& s)
    {
        // Both lists are read under the script's lock because the capture thread is adding to
        // them. A sent request alone would not show that the thread has reached its wait.
        return zvtest::WaitFor([&] {
            std::lock_guard<std::mutex> g(s->lock);
            return !s->sent.empty() && !s->waits.empty();
        });
    }

    int AcksOf(int block)
    {
        int n = 0;
        for (auto& p : script->Sent())
            if (Op(p) == 4 && Block(p) == block)
                ++n;
        return n;
    }

    std::shared_ptr<Script> script;
    ReadServer server;
    NullOwner owner;
    platform::CollectingTarget window;
    // Declared last so that it is destroyed first: its destructor waits for a running capture
    // thread, which still uses the script, the server and the window.
    TftpClient client;
};

}  // namespace

TEST_F(TftpPreviewTest, FileOf1000BytesArrivesAsTwoBlocksAndIsPosted)
{
    server.file = Pattern(1000);
    ASSERT_EQ(client.StartCaptureUnused(), 0);
    ASSERT_TRUE(WaitEnd());

    std::vector<Bytes> sent = script->Sent();
    ASSERT_FALSE(sent.empty());
    std::string rrq(sent[0].begin(), sent[0].end());
    // The length of 40 is given because the text holds zero bytes. The literal is split before 512
    // since "\0512" would be read as the octal escape \051 followed by a 2.
    EXPECT_EQ(rrq, std::string("\0\1capture.bmp\0octet\0blksize\0" "512\0tsize\0" "0\0", 40));
    EXPECT_EQ(AcksOf(1), 1);
    EXPECT_EQ(AcksOf(2), 1);
    EXPECT_EQ(client.ReceivedBytes, 1000);
    EXPECT_TRUE(std::equal(server.file.begin(), server.file.end(), client.ImageData.begin()));

    auto msgs = window.Take();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].message, platform::WM_PREVIEW_READY);
    EXPECT_EQ(msgs[0].wParam, 0u);
    // lParam is the SessionIndex given in SetUp, which tells the window whose picture is ready.
    EXPECT_EQ(msgs[0].lParam, 5);
    EXPECT_EQ(client.InUse, 1);  // the frame frees it when it has taken the picture
}

TEST_F(TftpPreviewTest, OptionAcknowledgementIsAnsweredWithAckZero)
{
    // The second size shows that the client takes the block size from the answer. If it kept 512,
    // a first block of 256 bytes would look like a short last one and end the file there.
    for (int blockSize : {512, 256}) {
        SetUp();
        server = ReadServer{};
        server.oack = true;
        server.blockSize = blockSize;
        server.file = Pattern(3000);
        window.Take();
        ASSERT_EQ(client.StartCaptureUnused(), 0);
        ASSERT_TRUE(WaitEnd());
        EXPECT_EQ(server.acks0, 1) << blockSize;
        EXPECT_EQ(server.requests.size(), 1u) << blockSize;  // never asked again
        EXPECT_EQ(client.ReceivedBytes, 3000) << blockSize;
        EXPECT_TRUE(std::equal(server.file.begin(), server.file.end(), client.ImageData.begin()));
        EXPECT_EQ(window.Take().size(), 1u) << blockSize;
    }
}

// Block 2 is full, so it cannot mark the end of a 1024-byte file. Only the empty block 3 does, and
// it is acknowledged like the others.
TEST_F(TftpPreviewTest, WholeBlocksNeedTheEmptyLastBlock)
{
    server.file = Pattern(1024);
    ASSERT_EQ(client.StartCaptureUnused(), 0);
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(client.ReceivedBytes, 1024);
    EXPECT_EQ(AcksOf(3), 1);
    EXPECT_EQ(window.Take().size(), 1u);
}

TEST_F(TftpPreviewTest, WithoutTheEmptyLastBlockTheCaptureEndsQuietlyAndFreesItsSession)
{
    server.file = Pattern(1024);
    server.sendEmptyLast = false;
    ASSERT_EQ(client.StartCaptureUnused(), 0);
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(AcksOf(2), 5);  // once, then up to 4 more times
    // No picture is posted, so no frame would ever free this session; the capture thread has to
    // clear InUse itself.
    EXPECT_TRUE(window.Take().empty());
    EXPECT_EQ(client.InUse, 0);
}

TEST_F(TftpPreviewTest, RepeatedBlockIsAcknowledgedAgainButStoredOnce)
{
    // 1300 bytes are blocks of 512, 512 and 276. Block 1 answers the request and comes once; the
    // repeats begin with block 2.
    server.file = Pattern(1300);
    server.repeatEachBlock = true;
    ASSERT_EQ(client.StartCaptureUnused(), 0);
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(client.ReceivedBytes, 1300);
    EXPECT_TRUE(std::equal(server.file.begin(), server.file.end(), client.ImageData.begin()));
    EXPECT_GE(AcksOf(2), 2);
}

TEST_F(TftpPreviewTest, BlockFromTheFutureIsNotStored)
{
    // Four blocks, the last of 464 bytes. Block 3 arrives while block 2 is awaited; stored on
    // arrival, it would put its bytes where those of block 2 belong.
    server.file = Pattern(2000);
    server.outOfOrderAfter = 1;
    ASSERT_EQ(client.StartCaptureUnused(), 0);
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(client.ReceivedBytes, 2000);
    EXPECT_TRUE(std::equal(server.file.begin(), server.file.end(), client.ImageData.begin()));
    EXPECT_EQ(window.Take().size(), 1u);
}

TEST_F(TftpPreviewTest, FileAbove2000000BytesIsCutThere)
{
    // The cap falls inside a block: 3906 blocks hold 1,999,872 bytes, so only 128 bytes of block
    // 3907 fit. The cut picture is still posted as a finished one.
    server.file = Pattern(2100000);
    ASSERT_EQ(client.StartCaptureUnused(), 0);
    ASSERT_TRUE(WaitEnd(20000));
    EXPECT_EQ(client.ReceivedBytes, TftpClient::IMAGE_CAPACITY);
    EXPECT_TRUE(std::equal(server.file.begin(), server.file.begin() + TftpClient::IMAGE_CAPACITY,
                           client.ImageData.begin()));
    EXPECT_EQ(window.Take().size(), 1u);
}

TEST_F(TftpPreviewTest, ErrorAnswerEndsQuietly)
{
    server.errorOnRequest = true;
    ASSERT_EQ(client.StartCaptureUnused(), 0);
    ASSERT_TRUE(WaitEnd());
    // A refusal is final: unlike silence, it does not lead to further requests.
    EXPECT_EQ(server.requests.size(), 1u);
    EXPECT_TRUE(window.Take().empty());
    EXPECT_EQ(client.InUse, 0);
}

TEST_F(TftpPreviewTest, SilentUnitGetsThreeRequestsAndTheCaptureEnds)
{
    server.silent = true;
    ASSERT_EQ(client.StartCaptureUnused(), 0);
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(script->Sent().size(), 3u);
    EXPECT_TRUE(window.Take().empty());
    EXPECT_EQ(client.InUse, 0);
    EXPECT_EQ(client.State, 0);
}

TEST_F(TftpPreviewTest, AbortEndsWithoutMessage)
{
    server.silent = true;
    script->sleepOnSilence = true;
    // Ten minutes, so that within this test only the stop can end the capture.
    client.PreviewSilenceLimitMs = 600000;
    ASSERT_EQ(client.StartCaptureUnused(), 0);
    // The stop must meet a thread that is already waiting for its answer; otherwise the time
    // measured below would say nothing about breaking off a wait.
    ASSERT_TRUE(WaitListening(script));
    EXPECT_TRUE(client.IsCaptureRunning());
    auto t0 = std::chrono::steady_clock::now();
    client.StopPreviewCapture();
    EXPECT_EQ(client.InUse, 0);  // free at once
    ASSERT_TRUE(WaitEnd(3000));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
    EXPECT_TRUE(window.Take().empty());
    EXPECT_EQ(client.InUse, 0);
}

TEST_F(TftpPreviewTest, SessionTakenAgainWhileTheStoppedThreadEndsStaysInUse)
{
    server.silent = true;
    script->sleepOnSilence = true;
    client.PreviewSilenceLimitMs = 600000;
    ASSERT_EQ(client.StartCaptureUnused(), 0);
    ASSERT_TRUE(WaitListening(script));
    client.StopPreviewCapture();
    // The frame's next tick takes the free session for the next input.
    client.InUse = 1;
    {
        // The server's settings are read on the capture thread when it sends, so they change only
        // under the script's lock.
        std::lock_guard<std::mutex> g(script->lock);  // the stopped thread may still send
        server.silent = false;
        script->sleepOnSilence = false;
        server.file = Pattern(700);
    }
    ASSERT_EQ(client.StartCaptureUnused(), 0);
    EXPECT_EQ(client.InUse, 1);
    ASSERT_TRUE(WaitEnd());
    // The stopped thread has ended by now as well. Had it cleared InUse on its way out, it would
    // have freed the session under the new capture.
    EXPECT_EQ(client.InUse, 1);
    EXPECT_EQ(client.ReceivedBytes, 700);
    EXPECT_EQ(window.Take().size(), 1u);
}

TEST_F(TftpPreviewTest, DestroyingARunningSessionWaitsForItsThread)
{
    // A script of its own, without a send handler, so the request is never answered. The plain
    // pointer lets the test choose the moment of destruction.
    auto s = std::make_shared<Script>();
    s->sleepOnSilence = true;
    auto* session = new TftpClient;
    session->SetTarget(&owner, u"10.77.0.12");
    session->SetTransportFactory(FactoryFor(s));
    ASSERT_EQ(session->StartCaptureUnused(), 0);
    ASSERT_TRUE(WaitListening(s));
    ASSERT_TRUE(session->IsCaptureRunning());
    delete session;
    // The thread has ended and let its transport go: only the test holds the script.
    EXPECT_EQ(s.use_count(), 1);
}

TEST_F(TftpPreviewTest, StartersNeedAnOwner)
{
    TftpClient lone;
    EXPECT_EQ(lone.StartPreviewCapture(), -1);
    EXPECT_EQ(lone.StartPreviewCapture2(), -1);
    EXPECT_EQ(lone.StartCaptureUnused(), -1);
    EXPECT_EQ(lone.StartDownload(u"x.bin"), -1);
    EXPECT_FALSE(lone.IsCaptureRunning());
}

TEST_F(TftpPreviewTest, ThreadThatCannotStartGivesMinus7)
{
    // Two failures, one for each starter called below; the third start then gets its thread.
    comm::FailThreadStarts(2);
    EXPECT_EQ(client.StartCaptureUnused(), -7);
    EXPECT_EQ(client.StartPreviewCapture(), -7);
    EXPECT_FALSE(client.IsCaptureRunning());
    EXPECT_EQ(client.State, 0);
    server.file = Pattern(100);
    ASSERT_EQ(client.StartCaptureUnused(), 0);  // the next start works again
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(client.ReceivedBytes, 100);
}

TEST_F(TftpPreviewTest, StartDownloadSendsItsOwnFileName)
{
    server.file = Pattern(600);
    ASSERT_EQ(client.StartDownload(u"other.bin"), 0);
    ASSERT_TRUE(WaitEnd());
    ASSERT_FALSE(server.requests.empty());
    std::string rrq(server.requests[0].begin(), server.requests[0].end());
    // Skips the two opcode bytes and compares the name with its closing zero, so a longer name
    // with the same beginning would not pass.
    EXPECT_EQ(rrq.substr(2, 10), std::string("other.bin\0", 10));
    EXPECT_EQ(client.ReceivedBytes, 600);
}

// Without the label the call returns false and leaves both outputs alone, which the preset 7
// shows. With mode 1, a sub-mode of 0 or none at all reads as 2; mode 0 or an empty value gives 0
// for both.
TEST(TftpMmsReply, ReadsModeAndSubMode)
{
    struct Row {
        const char* text;
        bool found;
        int on;
        int sub;
    } rows[] = {
        {"...MMS mode: 1,1\r\n", true, 1, 1},
        {"MMS mode: 1,0", true, 1, 2},
        {"MMS mode: 0", true, 0, 0},
        {"MMS mode: 1", true, 1, 2},
        {"MMS mode: ", true, 0, 0},
        {"no label here", false, 7, 7},
        {"", false, 7, 7},
    };
    for (const auto& r : rows) {
        int on = 7;
        int sub = 7;
        EXPECT_EQ(TftpClient::ParseMmsReply(r.text, &on, &sub), r.found) << r.text;
        EXPECT_EQ(on, r.on) << r.text;
        EXPECT_EQ(sub, r.sub) << r.text;
    }
}
