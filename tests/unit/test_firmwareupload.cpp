// The firmware upload engine on a test clock: a scripted unit behind the sink
// (answers, silence, refusals), and the engine wired to the real command queue
// and reply parser through the frame's adapter.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "scan/avoipupgradesink.h"
#include "scan/firmwareupload.h"
#include "tests/support/scantestsupport.h"
#include "tests/support/tempfolder.h"

namespace {

// Sets when the scripted unit reports a silent command, and serves as the lower bound for the
// waits measured below, also in the test that runs on the real queue.
constexpr int64_t REPLY_TIMEOUT_MS = 10000;
// Four of the 10 ms steps, so the engine is stepped several times while its command still waits
// and must not move on early.
constexpr int64_t ANSWER_DELAY_MS = 40;

// A unit behind the frame's queue: every queued command is answered after a
// short delay with the status `answer` gives, or times out after 10 s when it
// gives nothing. State answers are mapped as the reply parser maps them.
class ScriptedUnit : public CUpgradeCommandSink {
public:
    // A copy of the request taken when it was queued. The chunk has to be copied too, because the
    // next SetUpgradeChunk overwrites the buffer.
    struct Sent {
        int opcode;
        CString address, arg1, arg2, arg3;
        std::vector<BYTE> chunk;  // the chunk buffer when it was queued (opcode 37)
        int64_t at;
    };

    explicit ScriptedUnit(platform::TestClock& clock) : m_clock(clock) {}

    // nullopt: no answer (time-out). Index: the command's place in `sent`.
    std::function<std::optional<int>(const Sent&, size_t index)> answer = [](const Sent&, size_t) {
        return std::optional<int>(0);
    };
    // A refused command only raises `refused`: it gets no entry in `sent`, is never shown to
    // `answer`, and leaves no outcome for Deliver.
    std::function<bool(const IpCommandRequest&)> refuse = [](const IpCommandRequest&) { return false; };
    // The frame's time-out never comes (the queue dropped the command).
    bool dropCommands = false;

    bool QueueIpCommand(const IpCommandRequest& r) override
    {
        if (refuse(r)) {
            ++refused;
            return false;
        }
        Sent s{r.Opcode, r.Address, r.Arg1, r.Arg2, r.Arg3, {}, m_clock.NowMs()};
        // The bytes are whatever SetUpgradeChunk stored last, so the engine has to hand over the
        // chunk before it queues opcode 37. State polls keep an empty chunk.
        if (r.Opcode == CFirmwareUpload::OPCODE_SEND_CHUNK)
            s.chunk = m_chunk;
        sent.push_back(s);
        // The command is recorded and reported as queued, but no outcome is set up, so Deliver
        // never touches the reply code and only the engine's own time limit can end the wait.
        if (dropCommands)
            return true;
        // The outcome is settled here, at queue time, and only revealed later by Deliver. A script
        // that keeps a counter therefore counts queued commands, not delivered answers.
        const std::optional<int> status = answer(sent.back(), sent.size() - 1);
        // There is one slot, which is enough because the engine waits for each command before it
        // queues the next. A command queued at 100 ms is due at 140 ms when answered and at 10100
        // ms when silent.
        m_pending = Pending{m_clock.NowMs() + (status ? ANSWER_DELAY_MS : REPLY_TIMEOUT_MS), status, r.Opcode};
        return true;
    }
    void SetUpgradeChunk(const BYTE* data, int length) override { m_chunk.assign(data, data + length); }
    int GetUpgradeReplyCode() const override { return m_nReplyCode; }
    void SetUpgradeReplyCode(int code) override { m_nReplyCode = code; }
    int GetUpgradeStatus() const override { return m_nStatus; }
    void SetUpgradeStatus(int status) override { m_nStatus = status; }
    // The same result for every try. The engine turns it into a fail reason once the tries are
    // used up.
    UpgradeSendResult GetUpgradeSendResult() const override { return sendResult; }
    void CancelUpgradeCommands(const CString& targetIp) override { cancelled.push_back(targetIp); }
    void SaveLogToFile() override {}
    void LogTimed(const CString&) override {}  // the dialogs log, not the engine

    // The answer or time-out that is due.
    void Deliver()
    {
        // Does nothing until the clock reaches the due time, so it can be called on each step.
        if (!m_pending || m_clock.NowMs() < m_pending->due)
            return;
        // A time-out shows as reply code 1 and leaves the status as it was; an answer shows as
        // reply code 0 with a new status. The engine must look at the reply code before it
        // believes the status.
        if (!m_pending->status) {
            m_nReplyCode = 1;
        } else {
            const int s = *m_pending->status;
            // For a state poll 0 and 2 both mean done and become 2, while 1, 3 or 240 pass
            // unchanged. A chunk's answer is kept raw, so its 0 stays 0 and is not taken for
            // "done".
            if (m_pending->opcode == CFirmwareUpload::OPCODE_GET_STATE)
                m_nStatus = (s == 0 || s == 2) ? 2 : s;
            else
                m_nStatus = s;
            m_nReplyCode = 0;
        }
        // Each outcome is written once. Without this it would be written again on every step of
        // the pause between two polls, when no new command has replaced it.
        m_pending.reset();
    }

    std::vector<int> Opcodes() const
    {
        std::vector<int> out;
        for (const Sent& s : sent)
            out.push_back(s.opcode);
        return out;
    }
    // Counts the commands taken, every retry included; refused ones are not in `sent`.
    int Count(int opcode) const
    {
        int n = 0;
        for (const Sent& s : sent)
            n += s.opcode == opcode;
        return n;
    }

    // In queue order, so the place in this list is the index that `answer` receives.
    std::vector<Sent> sent;
    int refused = 0;
    UpgradeSendResult sendResult = UpgradeSendResult::Sent;
    std::vector<CString> cancelled;

private:
    // An empty status stands for a time-out. The opcode is kept because Deliver maps state answers
    // differently from chunk answers.
    struct Pending {
        int64_t due;
        std::optional<int> status;
        int opcode;
    };
    platform::TestClock& m_clock;
    std::vector<BYTE> m_chunk;
    std::optional<Pending> m_pending;
    int m_nReplyCode = 0;
    int m_nStatus = 0;
};

// Reads four bytes, highest first: 00 00 20 00 gives 8192. The caller must make sure that `at + 3`
// lies inside the buffer. The casts come before the shifts so that a top byte of 0x80 or more does
// not run into the sign bit of an int.
uint32_t BigEndian32(const std::vector<BYTE>& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// Test data in which a wrongly placed chunk shows. `i * 7` alone repeats every 256 bytes, so each
// 8192-byte chunk would look the same; `i / 251` shifts the pattern. Byte 0 is 0, while byte 8192
// is (57344 + 32) & 0xFF = 32.
std::string Pattern(int size)
{
    std::string data(static_cast<size_t>(size), '\0');
    for (int i = 0; i < size; ++i)
        data[static_cast<size_t>(i)] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return data;
}

// Unit and engine share one clock that moves only when a test advances it, so hours of waiting
// cost no real time and each run is repeatable.
class FirmwareUpload : public ::testing::Test {
protected:
    FirmwareUpload() : unit(clock), upload(unit, clock) {}

    // Steps of 10 ms, as the dialog's timer gives them, until the run ends.
    void RunToEnd(int64_t limitMs = 3'600'000)
    {
        // An hour of test time by default. The limit turns an engine that never ends into a failed
        // assertion instead of an endless loop.
        const int64_t end = clock.NowMs() + limitMs;
        while (!upload.HasEnded() && clock.NowMs() < end) {
            // Clock first, then the unit, then the engine: an answer that falls due in this step
            // is then seen by the engine in the same step.
            clock.Advance(10);
            unit.Deliver();
            upload.Step();
        }
        // A failed ASSERT leaves only this helper, so the calling test still runs its own checks
        // afterwards.
        ASSERT_TRUE(upload.HasEnded()) << "still running at " << clock.NowMs() << " ms";
    }
    // Answers chunks with 0 and state polls with `states` in turn (the last one repeats).
    void AnswerStates(std::vector<int> states)
    {
        // The list is copied into the script, since the caller's vector is gone by the time the
        // polls come. It must hold at least one state, or `size() - 1` would wrap around.
        unit.answer = [this, states](const ScriptedUnit::Sent& s, size_t) -> std::optional<int> {
            if (s.opcode != CFirmwareUpload::OPCODE_GET_STATE)
                return 0;
            // With {1, 1, 2} the polls read index 0, 1, 2 and then 2 again, because min(3, 2) is
            // 2. The counter belongs to the fixture and is not set back by a second call.
            const size_t i = std::min(m_polls++, states.size() - 1);
            return states[i];
        };
    }
    UpgradeProgressUpdate FinalUpdate()
    {
        // A new progress object on each call, so no dot count carries over from an earlier update.
        // The 9 is the largest number of dots.
        CUpgradeProgress progress(9);
        return progress.Update(upload);
    }

    // The order of these members matters: the unit keeps a reference to the clock, and the engine
    // is built from both, so each must exist before the next.
    platform::TestClock clock;
    ScriptedUnit unit;
    CFirmwareUpload upload;
    size_t m_polls = 0;
};

TEST_F(FirmwareUpload, CutsTheFileIntoNumberedChunksBehindTheirHeaders)
{
    // The sizes sit on the borders of a chunk: one byte, exactly one full chunk, one byte more,
    // and a file with a short last chunk (20000 = 8192 + 8192 + 3616).
    struct Case {
        int size;
        std::vector<int> lengths;
    };
    const Case cases[] = {
        {1, {1}}, {8192, {8192}}, {8193, {8192, 1}}, {20000, {8192, 8192, 3616}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        platform::TestClock caseClock;
        // The default script answers 0 to everything. For a chunk that means go on, for the state
        // poll it means done, so each run ends after a single poll.
        ScriptedUnit caseUnit(caseClock);
        CFirmwareUpload run(caseUnit, caseClock);
        const std::string data = Pattern(c.size);
        ASSERT_TRUE(run.StartWithData(u"192.168.1.20", data, UPGRADE_MODE_ENCODER));
        while (!run.HasEnded()) {
            caseClock.Advance(10);
            caseUnit.Deliver();
            run.Step();
        }
        EXPECT_EQ(run.GetUploadStatus(), UPGRADE_DONE);
        ASSERT_EQ(caseUnit.Count(37), static_cast<int>(c.lengths.size()));
        // Sum of the chunks checked so far, which is the file position the next header must carry:
        // 0, 8192, 16384 for 20000 bytes.
        uint32_t offset = 0;
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            const auto& s = caseUnit.sent[i];
            const auto n = static_cast<uint32_t>(c.lengths[i]);
            EXPECT_EQ(s.opcode, 37);
            EXPECT_EQ(s.address, u"192.168.1.20");
            EXPECT_EQ(s.arg1, CString::Formatted(u"%d", static_cast<int>(i + 1)));
            // The second argument is the length of the whole buffer, header included: 3616 data
            // bytes give 3629.
            EXPECT_EQ(s.arg2, CString::Formatted(u"%d", c.lengths[i] + 13));
            EXPECT_EQ(s.arg3, u"");
            ASSERT_EQ(s.chunk.size(), n + 13);
            // The header is 13 bytes: the mode in byte 0, then three big-endian numbers, the size
            // of the whole file at 1, the position of this chunk at 5 and its data length at 9.
            // The data starts at 13.
            EXPECT_EQ(s.chunk[0], UPGRADE_MODE_ENCODER);
            EXPECT_EQ(BigEndian32(s.chunk, 1), static_cast<uint32_t>(c.size));
            EXPECT_EQ(BigEndian32(s.chunk, 5), offset);
            EXPECT_EQ(BigEndian32(s.chunk, 9), n);
            EXPECT_EQ(std::string(s.chunk.begin() + 13, s.chunk.end()), data.substr(offset, n));
            offset += n;
        }
        EXPECT_EQ(caseUnit.sent.back().opcode, 39);
    }
}

TEST_F(FirmwareUpload, TwentyThousandBytesGoAsThreeChunksThenThePollsUntilDone)
{
    // Busy twice, then done, so exactly three polls must follow the three chunks.
    AnswerStates({1, 1, 2});
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", Pattern(20000), UPGRADE_MODE_MAIN));
    EXPECT_EQ(upload.GetFileSize(), 20000);
    RunToEnd();
    EXPECT_EQ(unit.Opcodes(), (std::vector<int>{37, 37, 37, 39, 39, 39}));
    // A full chunk makes 8192 + 13 = 8205 bytes, the last one 3616 + 13 = 3629.
    EXPECT_EQ(unit.sent[0].arg2, u"8205");
    EXPECT_EQ(unit.sent[1].arg2, u"8205");
    EXPECT_EQ(unit.sent[2].arg2, u"3629");
    EXPECT_EQ(unit.sent[2].arg1, u"3");
    EXPECT_EQ(unit.sent[0].chunk[0], 1);
    for (size_t i = 3; i < 6; ++i)
        EXPECT_TRUE(unit.sent[i].arg1.IsEmpty() && unit.sent[i].arg2.IsEmpty() && unit.sent[i].arg3.IsEmpty());
    // The polls are spaced by 200 ms after each answer.
    EXPECT_GE(unit.sent[4].at - unit.sent[3].at, ANSWER_DELAY_MS + 200);
    // A lower bound of 240 ms, not an exact gap, because the engine acts only on the 10 ms steps.
    EXPECT_GE(unit.sent[5].at - unit.sent[4].at, ANSWER_DELAY_MS + 200);
    EXPECT_EQ(upload.GetUploadStatus(), UPGRADE_DONE);
    const UpgradeProgressUpdate u = FinalUpdate();
    EXPECT_TRUE(u.final);
    EXPECT_EQ(u.text, u"Successfully Done!!!");
    EXPECT_TRUE(u.boxText.IsEmpty());
    EXPECT_EQ(u.result, 1);
    EXPECT_EQ(u.position, 0);
}

TEST_F(FirmwareUpload, ASilentUnitGetsEachTrySixTimesThenTheUploadFails)
{
    unit.answer = [](const ScriptedUnit::Sent&, size_t) { return std::optional<int>(); };
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", Pattern(20000), UPGRADE_MODE_MAIN));
    RunToEnd();
    // All six commands are tries of chunk 1: without an answer the engine neither goes on to chunk
    // 2 nor starts to poll.
    ASSERT_EQ(unit.Opcodes(), std::vector<int>(6, 37));
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(unit.sent[i].arg1, u"1");
        // A retry must carry the very same number, header and data as the first try.
        EXPECT_EQ(unit.sent[i].chunk, unit.sent[0].chunk);
        if (i > 0) {
            // A retry may go out only after the wait of the try before it has run its full length.
            EXPECT_GE(unit.sent[i].at - unit.sent[i - 1].at, REPLY_TIMEOUT_MS);
        }
    }
    EXPECT_EQ(upload.GetUploadStatus(), UPGRADE_UPLOAD_FAILED);
    const UpgradeProgressUpdate u = FinalUpdate();
    EXPECT_EQ(u.text, u"Firmware Upload Is Failed.");
    // The box says why under the status: the unit took every try and never answered.
    EXPECT_EQ(upload.GetFailReason(), UpgradeFailReason::NoAnswer);
    EXPECT_FALSE(u.reason.IsEmpty());
    EXPECT_EQ(u.boxText, u"Firmware Upload Is Failed!\n" + u.reason);
    EXPECT_EQ(u.boxCaption, u"Upgrade Result");
    EXPECT_EQ(u.result, 0);
    // Nothing more goes out once the run has ended.
    clock.Advance(60000);
    // A seventh try would show here, as the clock has moved on by far more than one time-out.
    upload.Step();
    EXPECT_EQ(unit.sent.size(), 6u);
}

TEST_F(FirmwareUpload, TimeOutsAreRetriedAndOnlySixInARowEndTheRun)
{
    // Chunk 1 times out five times, each state poll times out five times: all still succeed.
    unit.answer = [pollTries = 0](const ScriptedUnit::Sent& s, size_t index) mutable -> std::optional<int> {
        // The first five tries get silence and the sixth is answered, one short of the six that
        // would end the run.
        if (s.opcode == 37)
            return index < 5 ? std::optional<int>() : std::optional<int>(0);
        // Poll tries 1 to 5 are silent, 6 answers busy, 7 to 11 are silent, 12 answers done. The
        // run survives ten silent polls only because an answer starts the count of time-outs anew.
        if (++pollTries % 6 != 0)
            return std::nullopt;
        return pollTries >= 12 ? 2 : 1;
    };
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", Pattern(100), UPGRADE_MODE_MAIN));
    RunToEnd();
    EXPECT_EQ(upload.GetUploadStatus(), UPGRADE_DONE);
    EXPECT_EQ(unit.Count(37), 6);
    EXPECT_EQ(unit.Count(39), 12);
}

TEST_F(FirmwareUpload, UnansweredStatePollsEndAsNoResponse)
{
    unit.answer = [](const ScriptedUnit::Sent& s, size_t) {
        return s.opcode == 37 ? std::optional<int>(0) : std::optional<int>();
    };
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", Pattern(10), UPGRADE_MODE_MAIN));
    RunToEnd();
    // The six tries count from the first poll; the answered chunk uses up none of them.
    EXPECT_EQ(unit.Opcodes(), (std::vector<int>{37, 39, 39, 39, 39, 39, 39}));
    EXPECT_EQ(upload.GetUploadStatus(), UPGRADE_NO_RESPONSE);
    const UpgradeProgressUpdate u = FinalUpdate();
    EXPECT_EQ(u.text, u"No Response From Target System.");
    EXPECT_EQ(upload.GetFailReason(), UpgradeFailReason::NoAnswer);
    EXPECT_EQ(u.boxText, u"No Response From Target System!\n" + u.reason);
    EXPECT_NE(u.reason, UpgradeFailReasonText(UpgradeFailReason::NoAnswer, false));  // a poll's own words
    EXPECT_EQ(u.boxCaption, u"Upgrade Result");
}

// The reason a failed upload tells is what became of its last try: the
// queue's refusal, the send's fault, or a unit that took it and was silent.
TEST_F(FirmwareUpload, AFailedUploadSaysWhyItsLastTryFailed)
{
    // One way for the last try to fail, and what the user must be told about it.
    struct Case {
        UpgradeSendResult send;
        bool queueRefuses;
        UpgradeFailReason reason;
        const char16_t* words;  // a part of the reason's text
    };
    const Case cases[] = {
        {UpgradeSendResult::Sent, false, UpgradeFailReason::NoAnswer, u"did not answer"},
        {UpgradeSendResult::Refused, false, UpgradeFailReason::Refused, u"refused the connection"},
        {UpgradeSendResult::NoConnection, false, UpgradeFailReason::NoConnection, u"could not be reached"},
        {UpgradeSendResult::Broken, false, UpgradeFailReason::Broken, u"closed before"},
        {UpgradeSendResult::BadAddress, false, UpgradeFailReason::BadAddress, u"IP address"},
        {UpgradeSendResult::Unsent, false, UpgradeFailReason::NotSent, u"was not sent"},
        {UpgradeSendResult::Sent, true, UpgradeFailReason::NotQueued, u"could not be queued"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        platform::TestClock caseClock;
        ScriptedUnit caseUnit(caseClock);
        // The unit is silent in each case, so the waits all end as time-outs and only the send
        // result or the refusal can make the reasons differ.
        caseUnit.answer = [](const ScriptedUnit::Sent&, size_t) { return std::optional<int>(); };
        caseUnit.sendResult = c.send;
        caseUnit.refuse = [&c](const IpCommandRequest&) { return c.queueRefuses; };
        CFirmwareUpload run(caseUnit, caseClock);
        ASSERT_TRUE(run.StartWithData(u"192.168.1.20", Pattern(100), UPGRADE_MODE_MAIN));
        // 10000 steps of 10 ms are 100 s of test time, enough for the six waits of 10 s each.
        for (int i = 0; i < 10000 && !run.HasEnded(); ++i) {
            caseClock.Advance(10);
            caseUnit.Deliver();
            run.Step();
        }
        ASSERT_EQ(run.GetUploadStatus(), UPGRADE_UPLOAD_FAILED);
        EXPECT_EQ(run.GetFailReason(), c.reason);
        CUpgradeProgress progress(9);
        const UpgradeProgressUpdate u = progress.Update(run);
        EXPECT_EQ(u.text, u"Firmware Upload Is Failed.");
        EXPECT_NE(u.reason.Find(c.words), -1) << u.reason.ToUtf8();
        // Whatever the cause, the text also has to tell the user what to do next.
        EXPECT_NE(u.reason.Find(u"then try again"), -1) << u.reason.ToUtf8();
        EXPECT_EQ(u.boxText, u"Firmware Upload Is Failed!\n" + u.reason);
    }
    // A run that ended otherwise tells no reason.
    AnswerStates({2});
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", Pattern(100), UPGRADE_MODE_MAIN));
    RunToEnd();
    EXPECT_TRUE(FinalUpdate().reason.IsEmpty());
}

// Stop ends the run at once, whether chunks still go or the state is polled:
// nothing more is sent and the unit's queued commands are dropped.
TEST_F(FirmwareUpload, StopEndsTheRunAndSendsNothingMore)
{
    unit.answer = [](const ScriptedUnit::Sent&, size_t) { return std::optional<int>(); };
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", Pattern(20000), UPGRADE_MODE_MAIN));
    // Half way through the first wait, so Stop meets a chunk that is out and not yet answered.
    clock.Advance(REPLY_TIMEOUT_MS / 2);
    upload.Step();
    ASSERT_TRUE(upload.IsRunning());
    upload.Stop();
    EXPECT_TRUE(upload.HasEnded());
    EXPECT_EQ(upload.GetUploadStatus(), UPGRADE_STOPPED);
    // The engine asks the sink to drop the commands of this one address, and asks only once.
    EXPECT_EQ(unit.cancelled, std::vector<CString>{u"192.168.1.20"});
    UpgradeProgressUpdate u = FinalUpdate();
    EXPECT_TRUE(u.final);
    EXPECT_EQ(u.text, u"Firmware Upload Is Stopped.");
    EXPECT_TRUE(u.boxText.IsEmpty());  // the user asked for it
    EXPECT_TRUE(u.reason.IsEmpty());
    EXPECT_EQ(u.result, 0);
    // Seven time-outs are longer than all six tries together. The scripted unit only notes the
    // cancel, so its time-out still arrives in the Deliver below, and the ended run must ignore
    // it.
    clock.Advance(REPLY_TIMEOUT_MS * 7);
    unit.Deliver();
    upload.Step();
    upload.Stop();  // once ended, nothing
    EXPECT_EQ(unit.sent.size(), 1u);
    EXPECT_EQ(unit.cancelled.size(), 1u);

    // Stopped while the state is polled: the file went whole.
    platform::TestClock clock2;
    ScriptedUnit unit2(clock2);
    // Chunks are accepted and each poll is told busy, which keeps the run in its polling phase
    // until it is stopped.
    unit2.answer = [](const ScriptedUnit::Sent& s, size_t) { return std::optional<int>(s.opcode == 37 ? 0 : 1); };
    CFirmwareUpload run(unit2, clock2);
    ASSERT_TRUE(run.StartWithData(u"192.168.1.20", Pattern(100), UPGRADE_MODE_MAIN));
    // Ends as soon as the second poll is queued, so Stop comes while that poll waits for its
    // answer.
    while (unit2.Count(39) < 2) {
        clock2.Advance(10);
        unit2.Deliver();
        run.Step();
    }
    run.Stop();
    // A status of its own, because every chunk had been accepted: the unit may still finish the
    // upgrade although nobody waits for it.
    EXPECT_EQ(run.GetUploadStatus(), UPGRADE_STOPPED_UPLOADED);
    CUpgradeProgress progress(9);
    EXPECT_EQ(progress.Update(run).text, u"Firmware is Uploaded, Waiting Is Stopped.");
    // One second covers the 40 ms answer and the 200 ms pause, so a third poll would have gone out
    // by now.
    clock2.Advance(1000);
    unit2.Deliver();
    run.Step();
    EXPECT_EQ(unit2.Count(39), 2);
}

TEST_F(FirmwareUpload, AUnitThatStaysBusyIsPolledThirtyFourTimesThenNotFinalized)
{
    // The single state repeats without end, so only the engine's limit on answered polls can
    // finish the run.
    AnswerStates({1});
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", Pattern(9000), UPGRADE_MODE_MAIN));
    RunToEnd();
    // 9000 bytes make two chunks, 8192 and 808.
    EXPECT_EQ(unit.Count(37), 2);
    EXPECT_EQ(unit.Count(39), 34);
    // Each of the 34 polls was answered. Silent tries are a different limit, with its own ending.
    EXPECT_EQ(upload.GetAnsweredPolls(), 34);
    EXPECT_EQ(upload.GetUploadStatus(), UPGRADE_NOT_FINALIZED);
    const UpgradeProgressUpdate u = FinalUpdate();
    EXPECT_EQ(u.text, u"Firmware is Uploaded, but not Finalized.");
    EXPECT_EQ(u.boxText, u"Firmware is Uploaded, but not Finalized!");
    EXPECT_EQ(u.boxCaption, u"Upgrade Timeout");
    EXPECT_EQ(u.result, 0);
}

TEST_F(FirmwareUpload, StateAnswersEndTheRunByTheTable)
{
    // Only the last state of a row may end the run, so the number of polls must equal the number
    // of states: fewer means it ended early, more means the final code was missed.
    struct Case {
        std::vector<int> states;  // as the unit answers the polls
        int status;
        const char16_t* text;
    };
    const Case cases[] = {
        {{1, 0}, UPGRADE_DONE, u"Successfully Done!!!"},  // 0 is done, like 2
        {{3}, UPGRADE_FAILED, u"Firmware Upgrade Is Failed."},
        {{1, 240}, UPGRADE_BAD_TYPE, u"Invalid Firmware Type."},
        {{255}, UPGRADE_NO_MEMORY, u"Target Device Memory Allocation Is Failed."},
        {{7, 7, 2}, UPGRADE_DONE, u"Successfully Done!!!"},  // codes the table lacks poll on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.states));
        platform::TestClock caseClock;
        ScriptedUnit caseUnit(caseClock);
        // Counted per case, outside the script, so each run starts again at its first state.
        size_t polls = 0;
        caseUnit.answer = [&](const ScriptedUnit::Sent& s, size_t) -> std::optional<int> {
            if (s.opcode == 37)
                return 0;
            return c.states[std::min(polls++, c.states.size() - 1)];
        };
        CFirmwareUpload run(caseUnit, caseClock);
        ASSERT_TRUE(run.StartWithData(u"10.0.0.5", Pattern(50), UPGRADE_MODE_DECODER));
        while (!run.HasEnded()) {
            caseClock.Advance(10);
            caseUnit.Deliver();
            run.Step();
        }
        EXPECT_EQ(run.GetUploadStatus(), c.status);
        EXPECT_EQ(caseUnit.Count(39), static_cast<int>(c.states.size()));
        // The other dialog's dot count; it has no influence on the final text.
        CUpgradeProgress progress(17);
        EXPECT_EQ(progress.Update(run).text, c.text);
    }
}

TEST_F(FirmwareUpload, AChunkErrorEndsTheRunAndNothingMoreIsSent)
{
    unit.answer = [](const ScriptedUnit::Sent& s, size_t) -> std::optional<int> {
        // Only chunk 2 gets the error. State polls carry an empty first argument and would be
        // answered 0.
        return s.arg1 == u"2" ? 241 : 0;
    };
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", Pattern(20000), UPGRADE_MODE_MAIN));
    RunToEnd();
    // Neither the third chunk nor a poll follows: an error code is final at once and is not
    // retried like a time-out.
    EXPECT_EQ(unit.Opcodes(), (std::vector<int>{37, 37}));
    EXPECT_EQ(upload.GetUploadStatus(), UPGRADE_BAD_SIZE);
    const UpgradeProgressUpdate u = FinalUpdate();
    EXPECT_EQ(u.text, u"Invalid Firmware Size.");
    EXPECT_EQ(u.boxText, u"Invalid Firmware Size!");
    EXPECT_EQ(u.result, 0);
    clock.Advance(60000);
    upload.Step();
    EXPECT_EQ(unit.sent.size(), 2u);
}

TEST_F(FirmwareUpload, ChunkAnswersOutsideTheErrorsGoOnAndNeverMeanDone)
{
    // A chunk answered "done" (or with a code the table lacks) is no success yet:
    // the remaining chunks and the polls still decide.
    unit.answer = [](const ScriptedUnit::Sent& s, size_t) -> std::optional<int> {
        // Chunk 1 is answered 2, chunk 2 gets 9 and chunk 3 gets 1; none of these may end the run
        // or hold back the next chunk.
        if (s.opcode == 37)
            return s.arg1 == u"1" ? 2 : (s.arg1 == u"2" ? 9 : 1);
        // The one poll reports failure, so a final status of failed proves that the poll decided
        // and not the 2 given to chunk 1.
        return 3;
    };
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", Pattern(20000), UPGRADE_MODE_MAIN));
    CUpgradeProgress progress(9);
    // Stops right after the engine has taken the "done" answer to chunk 1, the moment at which a
    // wrong success would show. Twenty steps are 200 ms, well over the 40 ms the answer takes.
    for (int i = 0; i < 20 && upload.GetChunkNumber() < 2; ++i) {
        clock.Advance(10);
        unit.Deliver();
        upload.Step();
    }
    EXPECT_FALSE(upload.HasEnded());
    EXPECT_FALSE(progress.Update(upload).final);
    RunToEnd();
    EXPECT_EQ(unit.Opcodes(), (std::vector<int>{37, 37, 37, 39}));
    EXPECT_EQ(upload.GetUploadStatus(), UPGRADE_FAILED);
}

TEST_F(FirmwareUpload, ARefusedCommandEndsItsWaitAsATimeOut)
{
    unit.refuse = [](const IpCommandRequest&) { return true; };
    // Starting succeeds even though its first command is refused; the refusal counts as a try and
    // shows only in the outcome.
    ASSERT_TRUE(upload.StartWithData(u"0.0.0.0", Pattern(100), UPGRADE_MODE_MAIN));
    // The limit of one second is far below a single 10 s time-out, so the run can end in time only
    // if a refusal closes its wait without waiting for a reply.
    RunToEnd(1000);
    EXPECT_EQ(unit.refused, 6);
    EXPECT_EQ(upload.GetUploadStatus(), UPGRADE_UPLOAD_FAILED);

    // Refused state polls end as no response.
    platform::TestClock clock2;
    ScriptedUnit unit2(clock2);
    // The chunk is taken and answered, so the six refusals all fall on the polls.
    unit2.refuse = [](const IpCommandRequest& r) { return r.Opcode == 39; };
    CFirmwareUpload run(unit2, clock2);
    ASSERT_TRUE(run.StartWithData(u"192.168.1.20", Pattern(100), UPGRADE_MODE_MAIN));
    for (int i = 0; i < 100 && !run.HasEnded(); ++i) {
        clock2.Advance(10);
        unit2.Deliver();
        run.Step();
    }
    EXPECT_EQ(run.GetUploadStatus(), UPGRADE_NO_RESPONSE);
    EXPECT_EQ(unit2.refused, 6);
}

TEST_F(FirmwareUpload, ACommandThatNeverEndsItsWaitTimesOutAfterAMinute)
{
    unit.dropCommands = true;
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", Pattern(100), UPGRADE_MODE_MAIN));
    // Tests both sides of the border: 10 ms before the limit the engine still waits, and exactly
    // at the limit it sends the second try.
    clock.Advance(CFirmwareUpload::WAIT_GUARD_MS - 10);
    upload.Step();
    EXPECT_EQ(unit.sent.size(), 1u);
    clock.Advance(10);
    upload.Step();
    EXPECT_EQ(unit.sent.size(), 2u);
    // The other waits run into the same limit, and the sixth ends the upload just as ordinary
    // time-outs do.
    RunToEnd();
    EXPECT_EQ(unit.sent.size(), 6u);
    EXPECT_EQ(upload.GetUploadStatus(), UPGRADE_UPLOAD_FAILED);
}

TEST_F(FirmwareUpload, AFileThatCannotBeReadOrIsEmptyIsAFailedUpload)
{
    zvtest::TempFolder dir;
    const CString missing = dir.File(u"missing.bin");
    // Returns false and leaves the run ended with nothing queued, so the caller can show the
    // message without a single step.
    EXPECT_FALSE(upload.Start(u"192.168.1.20", missing, UPGRADE_MODE_MAIN));
    EXPECT_TRUE(upload.HasEnded());
    EXPECT_TRUE(unit.sent.empty());
    UpgradeProgressUpdate u = FinalUpdate();
    EXPECT_TRUE(u.final);
    EXPECT_EQ(u.text, u"Firmware File Can Not Be Read.");
    // The box names the path under the status, which the progress text leaves out.
    EXPECT_EQ(u.boxText, u"Firmware File Can Not Be Read!\n" + missing);
    EXPECT_EQ(u.boxCaption, u"Upgrade Result");
    EXPECT_EQ(u.result, 0);

    const CString empty = dir.File(u"empty.bin");
    ASSERT_TRUE(platform::WriteWholeFile(empty, ""));
    // A new engine on the same unit, so `sent` has to stay empty across both failed starts.
    CFirmwareUpload run(unit, clock);
    EXPECT_FALSE(run.Start(u"192.168.1.20", empty, UPGRADE_MODE_MAIN));
    EXPECT_EQ(run.GetUploadStatus(), UPGRADE_FILE_EMPTY);
    CUpgradeProgress progress(9);
    EXPECT_EQ(progress.Update(run).text, u"Firmware File Is Empty.");
    EXPECT_TRUE(unit.sent.empty());

    const CString good = dir.File(u"fw.bin");
    ASSERT_TRUE(platform::WriteWholeFile(good, Pattern(300)));
    CFirmwareUpload fromFile(unit, clock);
    ASSERT_TRUE(fromFile.Start(u"192.168.1.20", good, UPGRADE_MODE_ENCODER));
    EXPECT_EQ(fromFile.GetFileSize(), 300);
    // The first chunk is queued by Start itself, as no step has run yet.
    ASSERT_EQ(unit.sent.size(), 1u);
    EXPECT_EQ(std::string(unit.sent[0].chunk.begin() + 13, unit.sent[0].chunk.end()), Pattern(300));
}

TEST_F(FirmwareUpload, ProgressShowsTheBytesSentThenTheDotsCycle)
{
    AnswerStates({1});
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", Pattern(20000), UPGRADE_MODE_MAIN));
    CUpgradeProgress tx(9);
    UpgradeProgressUpdate u = tx.Update(upload);
    // A chunk counts as sent only once it is answered: the first one is already queued here, yet
    // the text says 0.
    EXPECT_EQ(u.text, u"Uploading - (0 Byte from 20000)");
    EXPECT_EQ(u.position, 0);
    // The chunk number becomes 2 when the answer to chunk 1 has been taken.
    while (upload.GetChunkNumber() < 2) {
        clock.Advance(10);
        unit.Deliver();
        upload.Step();
    }
    u = tx.Update(upload);
    EXPECT_EQ(u.text, u"Uploading - (8192 Byte from 20000)");
    EXPECT_EQ(u.position, 8192);
    while (upload.GetUploadStatus() != UPGRADE_PROCESSING) {
        clock.Advance(10);
        unit.Deliver();
        upload.Step();
    }
    // Ten lengths in the transmitter dialog, eighteen in the receiver dialog.
    CUpgradeProgress rx(17);
    // Two rounds show the wrap: after nine dots comes none again. Every Update adds one dot,
    // without any step of the engine, and the updates made during the upload added none, since the
    // first text here has no dots.
    for (int round = 0; round < 2; ++round)
        for (int dots = 0; dots <= 9; ++dots) {
            u = tx.Update(upload);
            EXPECT_EQ(u.text, u"Upgrading" + CString(u'.', dots));
            EXPECT_FALSE(u.final);
            // The position where the last chunk starts, 2 * 8192, and not the full 20000; it stays
            // there while the unit works.
            EXPECT_EQ(u.position, 16384);
        }
    for (int round = 0; round < 2; ++round)
        for (int dots = 0; dots <= 17; ++dots)
            EXPECT_EQ(rx.Update(upload).text, u"Upgrading" + CString(u'.', dots));
}

TEST(UpgradeStatusTable, FinalRowsAndTheCodesThatAreNot)
{
    // Codes that must not end a run, among them the direct neighbours of the final ones: 4 after
    // 3, 236 and 244 around 237 to 243, and 254 before 255.
    for (int status : {0, 1, 4, 100, 236, 244, 254})
        EXPECT_EQ(FindUpgradeFinalStatus(status), nullptr) << status;
    for (int status : {2, 3, 237, 238, 239, 240, 241, 242, 243, 255}) {
        const UpgradeStatusRow* row = FindUpgradeFinalStatus(status);
        ASSERT_NE(row, nullptr) << status;
        // 2 is the one success, and the only final row without a message box.
        EXPECT_EQ(row->result, status == 2 ? 1 : 0);
        EXPECT_EQ(row->boxText == nullptr, status == 2);
        if (row->boxText) {
            // The box says the status text with "!" for its full stop.
            CString text(row->text);
            // Ties the two texts of a row together: cut the last character, add "!", and the box
            // text must result. A change to one text needs the same change to the other.
            EXPECT_EQ(CString(row->boxText), text.Left(text.GetLength() - 1) + u"!");
            EXPECT_EQ(CString(row->boxCaption), status == 237 ? u"Upgrade Timeout" : u"Upgrade Result");
        }
    }
}

// ---- through the frame's queue and reply parser ------------------------------------

class FirmwareUploadThroughQueue : public ScanFixture {
protected:
    // The sink joins the fixture's queue and parser to the engine; the callback stands where the
    // frame would save its log and just counts the calls.
    FirmwareUploadThroughQueue() : sink(queue, parser, rig.session.Log(), [this] { ++saved; }), upload(sink, clock)
    {
        // The queue sends from a timer, so without this nothing would reach the port, however far
        // a test advances.
        queue.StartQueueTimer();
    }

    // The unit answers every command it got with the status `answer` gives
    // (nullopt: silence); the dialog's 10 ms step runs in between.
    void Run(const std::function<std::optional<int>(int opcode, const std::vector<BYTE>& payload)>& answer,
             int64_t limitMs = 600'000)
    {
        // Only packets sent from now on are answered. The chunk queued by StartWithData is among
        // them, because the queue sends it only once the timers move.
        size_t seen = port.sent.size();
        const int64_t end = clock.NowMs() + limitMs;
        while (!upload.HasEnded() && clock.NowMs() < end) {
            // Moves the clock as well, so the queue's timers and the engine see the same time.
            timers.Advance(10);
            for (; seen < port.sent.size(); ++seen) {
                const auto& b = port.sent[seen].bytes;
                iptv::Packet p;
                // Each packet goes through the real decoder, which checks its framing; the limit
                // passed must leave room for a full chunk of 13 + 8192 bytes.
                ASSERT_EQ(iptv::Decode(b.data(), static_cast<int>(b.size()), p, iptv::MAX_COMMAND_LENGTH),
                          iptv::DecodeStatus::Ok);
                // The packet's length counts one byte more than its payload, hence the - 1. The
                // bytes are copied so that they outlive the port's buffer.
                std::vector<BYTE> payload(p.payload, p.payload + p.length - 1);
                packets.push_back({p.code, payload});
                // The reply to a command has the opcode one higher, 38 for a chunk and 40 for a
                // state poll, with the status as its only byte. No status means no reply, and the
                // queue's own time-out must end the wait.
                if (auto status = answer(p.code, payload))
                    Receive(MakeReply("192.168.1.20", p.code + 1, {static_cast<BYTE>(*status)}), "192.168.1.20");
            }
            // Stepped after the replies are parsed, so an answer is used in the same 10 ms.
            upload.Step();
        }
        ASSERT_TRUE(upload.HasEnded());
    }

    // Declared before the engine, which is built on it and uses it for its whole life.
    CAvoipUpgradeSink sink;
    CFirmwareUpload upload;
    // Code and payload of each packet as decoded, in the order sent.
    std::vector<std::pair<int, std::vector<BYTE>>> packets;
    int saved = 0;
};

TEST_F(FirmwareUploadThroughQueue, ChunksGoOutWithTheirHeadersAndAStateOfZeroIsDone)
{
    const std::string data = Pattern(10000);
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", data, UPGRADE_MODE_ENCODER));
    int polls = 0;
    Run([&](int opcode, const std::vector<BYTE>&) -> std::optional<int> {
        if (opcode == 37)
            return 0;
        // Busy, busy, then 0: the real parser has to turn that 0 into done, otherwise the engine
        // would go on polling.
        return ++polls < 3 ? 1 : 0;
    });
    EXPECT_EQ(upload.GetUploadStatus(), UPGRADE_DONE);
    // Two chunks (10000 = 8192 + 1808) and three polls.
    ASSERT_EQ(packets.size(), 5u);
    EXPECT_EQ(packets[0].first, 37);
    EXPECT_EQ(packets[1].first, 37);
    const auto& first = packets[0].second;
    ASSERT_EQ(first.size(), 13u + 8192u);
    EXPECT_EQ(first[0], 2);
    EXPECT_EQ(BigEndian32(first, 1), 10000u);
    EXPECT_EQ(BigEndian32(first, 5), 0u);
    EXPECT_EQ(BigEndian32(first, 9), 8192u);
    const auto& second = packets[1].second;
    ASSERT_EQ(second.size(), 13u + 1808u);
    EXPECT_EQ(BigEndian32(second, 5), 8192u);
    EXPECT_EQ(std::string(second.begin() + 13, second.end()), data.substr(8192));
    EXPECT_TRUE(host.LogHas("Upgrade Firmware packet: Done."));
    EXPECT_TRUE(host.LogHas("Upgrade Status: Done."));
    // The last answer must also have stopped the queue's time-out, or it would fire after the run.
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_REPLY_TIMEOUT));
    sink.SaveLogToFile();
    // Exactly one call also shows that the run itself did not save the log.
    EXPECT_EQ(saved, 1);
}

TEST_F(FirmwareUploadThroughQueue, TheQueuesTimeOutEndsEachWaitAndSixEndTheUpload)
{
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", Pattern(100), UPGRADE_MODE_MAIN));
    const int64_t start = clock.NowMs();
    Run([](int, const std::vector<BYTE>&) { return std::optional<int>(); });
    EXPECT_EQ(upload.GetUploadStatus(), UPGRADE_UPLOAD_FAILED);
    // One packet per try: the queue does not repeat a command that went out and got no answer, so
    // the six tries are the engine's alone.
    EXPECT_EQ(packets.size(), 6u);
    EXPECT_GE(clock.NowMs() - start, 6 * REPLY_TIMEOUT_MS);
}

// The send's fault reaches the reason: every send of every try (the first and
// the queue's second) fails with the fault, or goes out to a silent unit.
TEST_F(FirmwareUploadThroughQueue, AFailedUploadSaysWhatBecameOfItsLastSend)
{
    // What the port does with each send, and the reason that must come out at the other end of
    // queue, sink and engine.
    struct Case {
        bool sent;
        comm::TcpSendFault fault;
        UpgradeFailReason reason;
    };
    const Case cases[] = {
        {false, comm::TcpSendFault::Refused, UpgradeFailReason::Refused},
        {false, comm::TcpSendFault::NoConnection, UpgradeFailReason::NoConnection},
        {false, comm::TcpSendFault::Broken, UpgradeFailReason::Broken},
        {true, comm::TcpSendFault::None, UpgradeFailReason::NoAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        port.tcpResult = c.sent;
        port.tcpFault = c.fault;
        CFirmwareUpload run(sink, clock);
        ASSERT_TRUE(run.StartWithData(u"192.168.1.20", Pattern(100), UPGRADE_MODE_MAIN));
        // The cases share one clock that is never set back, so the limit counts from the start of
        // each run.
        const int64_t end = clock.NowMs() + 600'000;
        while (!run.HasEnded() && clock.NowMs() < end) {
            timers.Advance(10);
            run.Step();
        }
        ASSERT_EQ(run.GetUploadStatus(), UPGRADE_UPLOAD_FAILED);
        EXPECT_EQ(run.GetFailReason(), c.reason);
    }
}

TEST_F(FirmwareUploadThroughQueue, AStoppedUploadLeavesNothingQueuedAndNoTimeOutRunning)
{
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", Pattern(20000), UPGRADE_MODE_MAIN));
    // The chunk goes out and waits for its answer.
    while (port.sent.empty())
        timers.Advance(10);
    ASSERT_TRUE(timers.IsTimerRunning(TIMER_KEY_REPLY_TIMEOUT));
    // A read of another unit, and one more chunk for this one behind it.
    IpCommandRequest other;
    other.Address = u"192.168.1.30";
    other.Opcode = 31;
    ASSERT_TRUE(queue.QueueIpCommand(other));
    IpCommandRequest again;
    again.Address = u"192.168.1.20";
    again.Opcode = 37;
    ASSERT_TRUE(queue.QueueIpCommand(again));
    upload.Stop();
    EXPECT_EQ(upload.GetUploadStatus(), UPGRADE_STOPPED);
    // The time-out belongs to the chunk that was cancelled; left running, it would hold up the
    // other unit's read.
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_REPLY_TIMEOUT));
    const size_t before = port.sent.size();
    // 2000 steps are 20 s, longer than a reply time-out, so a forgotten command or retry would
    // have gone out by then.
    for (int i = 0; i < 2000; ++i) {
        timers.Advance(10);
        upload.Step();
    }
    // Only the other unit's read went out.
    ASSERT_EQ(port.sent.size(), before + 1);
    EXPECT_EQ(port.sent.back().address, "192.168.1.30");
}

TEST_F(FirmwareUploadThroughQueue, AChunkRefusedByTheUnitStopsTheUpload)
{
    ASSERT_TRUE(upload.StartWithData(u"192.168.1.20", Pattern(20000), UPGRADE_MODE_MAIN));
    Run([](int opcode, const std::vector<BYTE>& payload) -> std::optional<int> {
        if (opcode != 37)
            return 2;
        // The position in the header tells the chunks apart: 0 is the first and is accepted, 8192
        // is the second and gets 242.
        return BigEndian32(payload, 5) == 0 ? 0 : 242;
    });
    EXPECT_EQ(upload.GetUploadStatus(), UPGRADE_BAD_POSITION);
    EXPECT_EQ(packets.size(), 2u);
    // The log writes the status in hex: 242 is F2.
    EXPECT_TRUE(host.LogHas("Upgrade Firmware packet: Failed(F2)."));
}

}  // namespace
