// The window-free status log: what it adds reaches its sink (the Status pane
// in the program), a clear empties both, and the burst summaries come from
// its own timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/timers.h"
#include "shell/statuslog.h"

namespace {

// Counts clears as well as emptying the text, so a test can tell a cleared sink from one that was
// never written to.
class RecordingSink : public CStatusLogSink {
public:
    void ShowLogText(const CString& text) override { shown += text.ToUtf8(); }
    void ClearLogText() override
    {
        shown.clear();
        ++clears;
    }
    std::string shown;
    int clears = 0;
};

class StatusLogSink : public ::testing::Test {
protected:
    StatusLogSink() : timers(clock), log(timers, clock) { log.SetSink(&sink); }
    static CString Dropped(int n)
    {
        return CString::Formatted(u"12:00:00    UDP 9002: dropped a datagram of %d bytes from 10.77.0.11 (more than 1024 bytes)\r\n", 1025 + n);
    }
    // Declaration order is construction order: the clock and the timer host must exist before the
    // log that is built on them.
    platform::TestClock clock;
    platform::TestTimerHost timers;
    CStatusLog log;
    RecordingSink sink;
};

TEST_F(StatusLogSink, TheSinkShowsWhatIsAddedAndIsEmptiedWithTheLog)
{
    log.AppendLog(u"first\r\n");
    log.LogTimed(u"second\r\n");
    // Twelve characters are the eight of 12:00:00 and four blanks, the shape that Dropped()
    // imitates.
    EXPECT_EQ(log.MakeLogTimestamp().GetLength(), 12);
    EXPECT_EQ(sink.shown, log.Text().ToUtf8());
    EXPECT_EQ(log.Text().Left(7), u"first\r\n");
    EXPECT_EQ(log.Text().Right(8), u"second\r\n");

    log.ClearLog();
    EXPECT_TRUE(log.Text().IsEmpty());
    EXPECT_EQ(sink.clears, 1);
    EXPECT_TRUE(sink.shown.empty());

    // Without a sink the log still collects.
    log.SetSink(nullptr);
    log.AppendLog(u"kept\r\n");
    EXPECT_EQ(log.Text(), u"kept\r\n");
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(StatusLogSink, ABurstIsCutShortAndItsSummaryComesFromTheLogsOwnTimer)
{
    // Two lines over the limit, hence "2 more" in the summary. Sizes run up from 1025, so the
    // lines differ but share one sender.
    for (int i = 0; i < CLogBursts::SHOWN_PER_BURST + 2; ++i)
        log.AppendLog(Dropped(i));
    int shownLines = 0;
    // Searching on from at + 1 steps past the last hit; from at itself the loop would not end.
    for (size_t at = sink.shown.find("dropped a datagram"); at != std::string::npos;
         at = sink.shown.find("dropped a datagram", at + 1))
        ++shownLines;
    EXPECT_EQ(shownLines, CLogBursts::SHOWN_PER_BURST);
    ASSERT_TRUE(timers.IsTimerRunning(CStatusLog::BURST_TIMER));

    // The extra period leaves room for a tick after the quiet time has passed.
    timers.Advance(CLogBursts::QUIET_MS + CStatusLog::BURST_PERIOD_MS);
    EXPECT_NE(sink.shown.find("... and 2 more dropped or malformed packets from 10.77.0.11\r\n"), std::string::npos)
        << sink.shown;
    EXPECT_EQ(sink.shown, log.Text().ToUtf8());
    // With the summary written, the timer stops by itself.
    EXPECT_FALSE(timers.IsTimerRunning(CStatusLog::BURST_TIMER));
}

}  // namespace
