// The status log: bursts of drop and protocol-error lines summarised, the
// Status pane that only appends and stays bounded, and the saved file that
// holds every line since the last save.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/logbursts.h"
#include "app/mainfrm.h"
#include "comm/commreport.h"
#include "platform/timers.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"

namespace {

constexpr const char16_t* kStamp = u"12:00:00    ";

CString Line(const CString& body) { return CString(kStamp) + body + u"\r\n"; }

CString Dropped(int n) { return Line(CString::Formatted(u"UDP 9002: dropped a datagram of %d bytes from 10.77.0.11 (more than 1024 bytes)", 1025 + n)); }

int CountOf(const CString& text, const CString& part)
{
    int n = 0;
    for (int at = text.Find(part); at >= 0; at = text.Find(part, at + 1))
        ++n;
    return n;
}

TEST(LogBursts, NamesTheSourceOfEveryDropAndProtocolErrorLine)
{
    const struct {
        const char16_t* line;
        const char16_t* source;
    } rows[] = {
        {u"UDP 9002: dropped a datagram of 2000 bytes from 10.77.0.11 (more than 1024 bytes)", u"10.77.0.11"},
        {u"UDP 9002: dropped a reply from 10.77.0.12 that claims to come from 10.77.0.99", u"10.77.0.12"},
        {u"UDP 4579: receive ring overrun, the oldest waiting record was lost", u"UDP 4579"},
        {u"TCP 9001: connection from 10.77.0.13 ended inside a packet; 7 bytes dropped", u"10.77.0.13"},
        {u"R << (10.77.0.50) Dropped: sent from 10.77.0.14.", u"10.77.0.14"},  // the sender, not the claim
        {u"R << (10.77.0.15) Dropped: reported address 1.2.3.4 is not the sender's.", u"10.77.0.15"},
        {u"R << (10.77.0.16) Dropped: scanned address 1.2.3.4 is not the sender's.", u"10.77.0.16"},
        {u"R << (10.77.0.17) Protocol Error.", u"10.77.0.17"},
        {u"m_QueueRead FULL!", u"serial port"},
        // Not drops: they pass untouched.
        {u"R << (10.77.0.17) IP Address:10.77.0.17", u""},
        {u"TCP 9001: closed an idle connection from 10.77.0.18", u""},
        {u"10.77.0.19 - \"Unit1\" Device found", u""},
        {u"T >> \"Scan\"", u""},
        {u"", u""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CLogBursts::SourceOf(CString(row.line).view()), CString(row.source)) << CString(row.line);
        EXPECT_EQ(CLogBursts::SourceOf(Line(row.line).view()), CString(row.source)) << "stamped: " << CString(row.line);
    }
}

struct LogBurstsTest : ::testing::Test {
    platform::TestClock clock;
    CLogBursts bursts{clock, [] { return CString(u"12:00:09    "); }};
};

TEST_F(LogBurstsTest, ShowsTheFirstLinesOfABurstAndOneSummaryWhenItEnds)
{
    CString log;
    for (int i = 0; i < 10; ++i) {
        log += bursts.Take(Dropped(i));
        clock.Advance(10);
    }
    EXPECT_EQ(log, Dropped(0) + Dropped(1) + Dropped(2));
    EXPECT_TRUE(bursts.HasOpenBursts());
    clock.Advance(CLogBursts::QUIET_MS - 20);
    EXPECT_TRUE(bursts.Expire().IsEmpty());  // not quiet long enough yet
    clock.Advance(20);
    EXPECT_EQ(bursts.Expire(), u"12:00:09    ... and 7 more dropped or malformed packets from 10.77.0.11\r\n");
    EXPECT_FALSE(bursts.HasOpenBursts());
    // The next burst from the same sender starts with its own first lines.
    EXPECT_EQ(bursts.Take(Dropped(20)), Dropped(20));
}

TEST_F(LogBurstsTest, ALongBurstIsReportedAtIntervalsAndOtherLinesPassMeanwhile)
{
    CString log;
    const CString other = Line(u"10.77.0.30 - \"Unit1\" Device found");
    const int64_t total = CLogBursts::REPORT_EVERY_MS * 2 + 500;
    int lines = 0;
    for (int64_t t = 0; t < total; t += 100, ++lines) {
        log += bursts.Take(Dropped(lines) + (lines % 50 == 0 ? other : CString()));
        log += bursts.Expire();
        clock.Advance(100);
    }
    clock.Advance(CLogBursts::QUIET_MS);
    log += bursts.Expire();
    EXPECT_EQ(CountOf(log, u"dropped a datagram"), CLogBursts::SHOWN_PER_BURST);
    EXPECT_EQ(CountOf(log, u"Device found"), (lines + 49) / 50);
    // Two interval reports and the end; together they count every held line.
    EXPECT_EQ(CountOf(log, u"... and "), 3);
    int held = 0;
    for (int at = log.Find(u"... and "); at >= 0; at = log.Find(u"... and ", at + 1))
        held += std::stoi(log.Mid(at + 8, 6).ToUtf8());
    EXPECT_EQ(held, lines - CLogBursts::SHOWN_PER_BURST);
}

TEST_F(LogBurstsTest, SourcesAreCountedApartAndTheirNumberIsBounded)
{
    CString log;
    for (int round = 0; round < 5; ++round)
        for (int s = 0; s < static_cast<int>(CLogBursts::MAX_SOURCES) + 10; ++s)
            log += bursts.Take(Line(CString::Formatted(u"R << (10.77.%d.%d) Protocol Error.", s / 200, s % 200 + 1)));
    clock.Advance(CLogBursts::QUIET_MS);
    log += bursts.Expire();
    // Each followed source shows three lines and owes two; the ten past the
    // bound count as one more source.
    EXPECT_EQ(CountOf(log, u"Protocol Error."), static_cast<int>(CLogBursts::MAX_SOURCES) * 3 + 3);
    EXPECT_NE(log.Find(u"... and 2 more dropped or malformed packets from 10.77.0.1\r\n"), -1);
    EXPECT_NE(log.Find(u"... and 47 more dropped or malformed packets from other sources\r\n"), -1);
}

TEST_F(LogBurstsTest, LinesInPartsAndFlushBeforeASave)
{
    // A line written in parts is never taken for a burst line, and a summary
    // waits for the open line to end.
    CString log;
    for (int i = 0; i < 5; ++i)
        log += bursts.Take(Dropped(i));
    log += bursts.Take(CString(kStamp) + u"Rescan:\r");
    clock.Advance(CLogBursts::QUIET_MS);
    log += bursts.Take(u"UDP 9002: dropped a datagram of 1 bytes from 10.77.0.11 (x)");
    EXPECT_EQ(bursts.Expire(), u"");
    log += bursts.Take(u"\r\n");
    EXPECT_EQ(CountOf(log, u"dropped a datagram"), 4);
    EXPECT_EQ(bursts.Flush(), u"12:00:09    ... and 2 more dropped or malformed packets from 10.77.0.11\r\n");
    EXPECT_TRUE(bursts.Flush().IsEmpty());  // nothing held twice
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct StatusLogFrame : ::testing::Test {
    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    platform::TestClock clock;

    void SetUp() override
    {
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->Session().m_log.m_bursts.SetClock(clock);
        frame->Session().m_log.m_strLog.Empty();
        frame->StatusView().FlushLog();  // the lines of the start
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    QPlainTextEdit* Edit() const { return frame->StatusView().Edit(); }
};

TEST_F(StatusLogFrame, ThePaneAppendsWithinItsBoundAndTheSavedFileHoldsEveryLine)
{
    QPlainTextEdit* edit = Edit();
    ASSERT_NE(edit, nullptr);
    // The open last line becomes the first new line; set anew, the text would lose the mark.
    const int first = edit->document()->blockCount() - 1;
    edit->document()->lastBlock().setUserState(4711);
    const int total = CStatusView::MAX_LINES * 2 + 7;
    std::string expected;
    for (int i = 0; i < total; ++i) {
        const CString line = Line(CString::Formatted(u"line %05d", i));
        frame->Session().m_log.AppendLog(line);
        expected += line.ToUtf8();
        if (i == 10) {
            frame->StatusView().FlushLog();
            const QTextBlock block = edit->document()->findBlockByNumber(first);
            EXPECT_EQ(block.userState(), 4711) << "the pane's text was replaced";
            EXPECT_EQ(block.text().toStdString(), "12:00:00    line 00000");
            EXPECT_EQ(block.next().text().toStdString(), "12:00:00    line 00001");
        }
    }
    // The rest arrives when the event loop runs: the newest lines stay, the
    // oldest went, and the view follows the end.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return edit->toPlainText().endsWith(QString::asprintf("line %05d\n", total - 1)); }));
    QTextDocument* doc = edit->document();
    EXPECT_LE(doc->blockCount(), CStatusView::MAX_LINES + 1);
    EXPECT_EQ(doc->lastBlock().previous().text(), QString::asprintf("12:00:00    line %05d", total - 1));
    EXPECT_EQ(doc->firstBlock().text(), QString::asprintf("12:00:00    line %05d", total - CStatusView::MAX_LINES));
    EXPECT_FALSE(doc->isUndoAvailable());
    EXPECT_EQ(edit->verticalScrollBar()->value(), edit->verticalScrollBar()->maximum());

    ASSERT_TRUE(frame->Session().m_log.SaveLogToFile());
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("status.txt")).toStdString()), expected);
    EXPECT_TRUE(frame->Session().m_log.m_strLog.IsEmpty());
    // After the save the file starts again; the pane keeps its lines.
    frame->Session().m_log.AppendLog(Line(u"after the save"));
    ASSERT_TRUE(frame->Session().m_log.SaveLogToFile());
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("status.txt")).toStdString()), "12:00:00    after the save\r\n");
    frame->StatusView().FlushLog();
    EXPECT_EQ(doc->lastBlock().previous().text(), QStringLiteral("12:00:00    after the save"));
}

TEST_F(StatusLogFrame, AFloodOfDroppedDatagramsBecomesAFewLinesAndASummary)
{
    // The receive threads' lines arrive through the transports' report.
    for (int i = 0; i < 500; ++i)
        comm::GetCommReport().Log(CString::Formatted(
            u"UDP 9002: dropped a datagram of %d bytes from 10.77.0.11 (more than 1024 bytes)", 2000 + i));
    ASSERT_TRUE(zvtest::PumpUntil([&] { return frame->Session().m_log.m_strLog.Find(u"bytes from 10.77.0.11") >= 0; }));
    ASSERT_TRUE(zvtest::PumpPosted());  // every line queued has had its turn
    EXPECT_EQ(CountOf(frame->Session().m_log.m_strLog, u"dropped a datagram"), CLogBursts::SHOWN_PER_BURST);
    EXPECT_TRUE(frame->LogTimers().IsTimerRunning(1));

    // Saving while the burst lasts counts what was held so far.
    ASSERT_TRUE(frame->Session().m_log.SaveLogToFile());
    const std::string saved = ReadFile(dir.filePath(QStringLiteral("status.txt")).toStdString());
    EXPECT_NE(saved.find("... and 497 more dropped or malformed packets from 10.77.0.11\r\n"), std::string::npos);

    frame->Session().m_log.AppendLog(Line(u"R << (10.77.0.11) Protocol Error."));  // same sender, same burst
    clock.Advance(CLogBursts::QUIET_MS);
    frame->Session().m_log.OnBurstTimer();
    EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"... and 1 more dropped or malformed packets from 10.77.0.11\r\n"), -1);
    EXPECT_FALSE(frame->LogTimers().IsTimerRunning(1));
    frame->StatusView().FlushLog();
    EXPECT_TRUE(Edit()->toPlainText().contains(QStringLiteral("... and 1 more dropped or malformed packets from 10.77.0.11")));
}

TEST_F(StatusLogFrame, AFailedSaveKeepsTheLogForTheNextOneAndASecondSaveWritesAnEmptyFile)
{
    const QString file = dir.filePath(QStringLiteral("status.txt"));
    // A folder where the file should be: the file cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("status.txt")));
    frame->Session().m_log.AppendLog(Line(u"kept"));
    EXPECT_FALSE(frame->Session().m_log.SaveLogToFile());
    EXPECT_TRUE(frame->Session().m_log.m_strLog.Find(Line(u"kept")) == 0) << frame->Session().m_log.m_strLog;
    EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"could not be written"), -1);

    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("status.txt")));
    ASSERT_TRUE(frame->Session().m_log.SaveLogToFile());
    EXPECT_EQ(ReadFile(file.toStdString()).rfind("12:00:00    kept\r\n", 0), 0u);
    EXPECT_TRUE(frame->Session().m_log.m_strLog.IsEmpty());
    // Nothing new since: the file is emptied.
    ASSERT_TRUE(frame->Session().m_log.SaveLogToFile());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(ReadFile(file.toStdString()), "");
}

}  // namespace

// Units pad their names to the width of a field: the pane shows a line
// without the blanks before its end or before the quote that closes a name,
// whether the line comes whole or in parts; the log and its file keep them.
TEST_F(StatusLogFrame, ANamePaddedWithBlanksShowsWithoutThemAndTheLogKeepsThem)
{
    const struct {
        std::vector<const char16_t*> parts;  // shown in the window one after the other
        const char* shown;
    } cases[] = {
        {{u"010.077.000.042 - \"Pres42      \" Device found\r\n"}, "010.077.000.042 - \"Pres42\" Device found"},
        {{u"Name: Pres42      \r\n"}, "Name: Pres42"},
        {{u"Name: Pres42   ", u"   \r\n"}, "Name: Pres42"},
        {{u"Device \"Pres42   ", u"   \" Configured Successfully\r\n"}, "Device \"Pres42\" Configured Successfully"},
        {{u"Rescan:   \r"}, "Rescan:"},
        // Blanks inside a line, before an opening quote and after a closing one stay.
        {{u"A   ", u"B  C\r\n"}, "A   B  C"},
        {{u"file \"x y\" could not  be written.\r\n"}, "file \"x y\" could not  be written."},
        {{u"name \"      \" empty\r\n"}, "name \"\" empty"},
    };
    CString logged;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        for (const char16_t* part : c.parts) {
            frame->Session().m_log.AppendLog(part);
            logged += part;
            frame->StatusView().FlushLog();
        }
        const QTextBlock last = Edit()->document()->lastBlock();
        EXPECT_EQ(last.text().toStdString(), "");  // the line is ended
        EXPECT_EQ(last.previous().text().toStdString(), c.shown);
    }
    EXPECT_EQ(frame->Session().m_log.m_strLog, logged);
    ASSERT_TRUE(frame->Session().m_log.SaveLogToFile());
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("status.txt")).toStdString()), logged.ToUtf8());
}
