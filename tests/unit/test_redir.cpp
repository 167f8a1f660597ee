// The console program redirector with real programs: output, arguments that
// never meet a shell, stop requests, input, and the edit control's terminal
// rendering of the output.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

#include "comm/redir.h"
#include "comm/workerthread.h"

namespace {

// Gathers what a redirector reports. The reports can arrive on another thread, so the callbacks
// and the waiting methods share one lock, and each report wakes the waiters.
struct Collector : RedirectorOwner {
    std::mutex lock;
    std::condition_variable changed;
    std::string output;
    // One entry per finished run, true for success. The size shows whether an end was told twice.
    std::vector<bool> ends;

    void OnRedirectorOutput(const char* text) override
    {
        std::lock_guard<std::mutex> g(lock);
        output += text;
        changed.notify_all();
    }
    void OnRedirectorEnded(bool success) override
    {
        std::lock_guard<std::mutex> g(lock);
        ends.push_back(success);
        changed.notify_all();
    }
    // Counts the ends since the collector was made, so an end that came before the wait is not
    // missed. After a reopen the caller has to ask for 2, or the end of the first run would
    // satisfy it.
    bool WaitEnd(int ms = 10000, size_t count = 1)
    {
        std::unique_lock<std::mutex> g(lock);
        return changed.wait_for(g, std::chrono::milliseconds(ms), [&] { return ends.size() >= count; });
    }
    // Searches all output so far, so a text that arrived in several pieces is found as well.
    bool WaitOutput(const std::string& text, int ms = 10000)
    {
        std::unique_lock<std::mutex> g(lock);
        return changed.wait_for(g, std::chrono::milliseconds(ms),
                                [&] { return output.find(text) != std::string::npos; });
    }
    // Returns a copy made under the lock, as more output may arrive while the caller looks at it.
    std::string Output()
    {
        std::lock_guard<std::mutex> g(lock);
        return output;
    }
};

class RedirTest : public ::testing::Test {
protected:
    void SetUp() override { redir.SetOwner(&owner); }
    // Declared before the redirector and so destroyed after it: a report made while the redirector
    // shuts down still finds its owner.
    Collector owner;
    CRedirector redir;
};

}  // namespace

TEST_F(RedirTest, RunsTheProgramAndCollectsItsOutput)
{
    ASSERT_TRUE(redir.Open({u"echo", u"hello", u"world"}));
    ASSERT_TRUE(owner.WaitEnd());
    EXPECT_EQ(owner.Output(), "hello world\n");
    EXPECT_EQ(owner.ends, std::vector<bool>{true});
    // Closing a run that has already ended must not report a second end.
    redir.Close(REDIR_RESTART);
    EXPECT_EQ(owner.ends.size(), 1u);
    EXPECT_FALSE(redir.IsRunning());
}

TEST_F(RedirTest, ArgumentsReachTheProgramAsTheyAre)
{
    // No shell: quotes, ";", "$(...)", globs and spaces stay text.
    ASSERT_TRUE(redir.Open({u"printf", u"[%s]", u"a;b", u"$(id)", u"*", u"two words", u"'q'", u"\u00FCml"}));
    ASSERT_TRUE(owner.WaitEnd());
    // printf repeats its format for each further argument, so every argument shows up in its own
    // brackets and a split or joined one would be seen.
    EXPECT_EQ(owner.Output(), "[a;b][$(id)][*][two words]['q'][\xC3\xBCml]");
}

TEST_F(RedirTest, ErrorOutputComesWithTheOutput)
{
    ASSERT_TRUE(redir.Open({u"sh", u"-c", u"echo out; echo err >&2"}));
    ASSERT_TRUE(owner.WaitEnd());
    // The two streams are searched separately, so their order is left open.
    EXPECT_NE(owner.Output().find("out\n"), std::string::npos);
    EXPECT_NE(owner.Output().find("err\n"), std::string::npos);
}

TEST_F(RedirTest, ProgramThatPrintsNothingEndsWithSuccess)
{
    ASSERT_TRUE(redir.Open({u"true"}));
    ASSERT_TRUE(owner.WaitEnd());
    EXPECT_EQ(owner.Output(), "");
    EXPECT_EQ(owner.ends, std::vector<bool>{true});
}

TEST_F(RedirTest, ExitCodeDecidesTheSuccess)
{
    // A program killed by a signal counts as 128 plus the signal number, as in a shell: the script
    // that kills itself with signal 9 gives 137.
    struct Row {
        std::vector<CString> args;
        int exitCode;
        bool success;
    } rows[] = {
        {{u"sh", u"-c", u"echo fine"}, 0, true},
        {{u"sh", u"-c", u"echo half done; exit 3"}, 3, false},
        {{u"sh", u"-c", u"kill -9 $$"}, 128 + 9, false},
    };
    for (const auto& r : rows) {
        Collector one;
        CRedirector run;
        run.SetOwner(&one);
        ASSERT_TRUE(run.Open(r.args));
        ASSERT_TRUE(one.WaitEnd());
        EXPECT_EQ(run.ExitCode(), r.exitCode) << r.args[2];
        EXPECT_EQ(one.ends, std::vector<bool>{r.success}) << r.args[2];
    }
}

TEST_F(RedirTest, ClosedInputLetsTheProgramEnd)
{
    ASSERT_TRUE(redir.Open({u"sh", u"-c", u"cat; echo end"}));
    EXPECT_TRUE(redir.WriteInput("piped\n"));
    // cat reads until its input ends; without this call the script would not reach its echo and
    // the wait below would time out.
    redir.CloseInput();
    EXPECT_FALSE(redir.WriteInput("late"));
    ASSERT_TRUE(owner.WaitEnd());
    EXPECT_EQ(owner.Output(), "piped\nend\n");
    EXPECT_EQ(owner.ends, std::vector<bool>{true});
}

TEST_F(RedirTest, MissingProgramFailsWithTheConsoleErrorText)
{
    EXPECT_FALSE(redir.Open({u"zv-no-such-program"}));
    // 2 is ENOENT. No run began, so the text is reported but no end.
    EXPECT_EQ(owner.Output(), "Redirect console error: 2\r\n");
    EXPECT_TRUE(owner.ends.empty());
    EXPECT_FALSE(redir.Open({}));
    EXPECT_FALSE(redir.IsRunning());
}

TEST_F(RedirTest, ReaderThatCannotStartFailsTheOpenAndEndsTheProgram)
{
    // Lets the next thread start fail, which here is the one that Open needs for reading.
    comm::FailThreadStarts(1);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(redir.Open({u"sleep", u"30"}));
    // Far below the 30 seconds of the sleep, so Open cannot have waited for the program to finish
    // by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    // The number is printed in hexadecimal: EAGAIN is 11 on Linux, hence "b".
    EXPECT_EQ(owner.Output(), "Redirect console error: b\r\n");  // EAGAIN
    EXPECT_FALSE(redir.IsRunning());
    EXPECT_TRUE(owner.ends.empty());
}

TEST_F(RedirTest, StopRequestEndsAProgramThatKeepsRunning)
{
    // With exec the sleep takes the place of the shell, so the stop meets the sleeping process
    // itself and not a parent shell.
    ASSERT_TRUE(redir.Open({u"sh", u"-c", u"echo up; exec sleep 30"}));
    ASSERT_TRUE(owner.WaitOutput("up\n"));  // running, and past its start
    auto t0 = std::chrono::steady_clock::now();
    redir.Close(REDIR_STOPPED);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    EXPECT_EQ(owner.ends, std::vector<bool>{false});  // told once, not a success
    EXPECT_FALSE(redir.IsRunning());
}

TEST_F(RedirTest, InputReachesTheProgram)
{
    ASSERT_TRUE(redir.Open({u"cat"}));
    EXPECT_TRUE(redir.Printf(u"line %d %s\n", 7, u"\u00E9"));
    ASSERT_TRUE(owner.WaitOutput("line 7 \xC3\xA9\n"));
    redir.Close(REDIR_STOPPED);
    EXPECT_FALSE(redir.Printf(u"late\n"));

    // A program that shut its input: the write fails, this process lives on.
    ASSERT_TRUE(redir.Open({u"sh", u"-c", u"exec 0<&-; echo shut; exec sleep 30"}));
    // The word is printed after the input was shut, so from here on no reader is left.
    ASSERT_TRUE(owner.WaitOutput("shut\n"));
    // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. 70000
    // bytes are also more than the 65536 a Linux pipe normally holds, so buffering alone could not
    // let the write pass.
    EXPECT_FALSE(redir.WriteInput(std::string(70000, 'x')));
    redir.Close(REDIR_STOPPED);
}

TEST_F(RedirTest, ReopenStartsAFreshRun)
{
    ASSERT_TRUE(redir.Open({u"sleep", u"30"}));
    // Opening again ends the sleep that still runs, which reports its own end first.
    ASSERT_TRUE(redir.Open({u"echo", u"second"}));
    ASSERT_TRUE(owner.WaitEnd(10000, 2));
    EXPECT_EQ(owner.Output(), "second\n");
    // The first run ended on request, the second by itself.
    EXPECT_EQ(owner.ends, (std::vector<bool>{false, true}));
}

namespace {

// Feeds each chunk in a call of its own, without a window, and returns the resulting text. The
// borders between chunks are part of what is tested.
CString Render(const std::vector<std::string>& chunks)
{
    CEditRedirector edit;
    edit.AttachEdit(nullptr, 0);
    for (const auto& c : chunks)
        edit.WriteStdOut(c.c_str());
    return edit.GetEditText();
}

}  // namespace

TEST(EditRedirector, ShowsOutputAsATerminalDoes)
{
    // In the fourth row the CRs let 5%, 50% and 99% overwrite one another; the LF then fixes "99%"
    // as a line and "done" starts the next.
    struct Row {
        std::vector<std::string> chunks;
        CString want;
    } rows[] = {
        {{"a\nb\n"}, u"a\r\nb\r\n"},
        {{"a\r\nb"}, u"a\r\nb"},
        // A progress line ended by lone CRs keeps rewriting one line.
        {{"10%\r", "20%\r", "30%"}, u"30%"},
        {{"log\n", "\r 5%", "\r50%", "\r99%\n", "done"}, u"log\r\n99%\r\ndone"},
        // After an LF in the same chunk, a CR rewrites the new line only.
        {{"one\ntwo\rTWO\n"}, u"one\r\nTWO\r\n"},
        // A CR LF split between two chunks is still one line end.
        {{"hello\r", "\nworld"}, u"hello\r\nworld"},
        // So is a UTF-8 character split between two chunks.
        {{"gr\xC3", "\xBC\xC3\x9F"}, u"gr\u00FC\u00DF"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Render(r.chunks), r.want) << r.chunks[0];
}

TEST(EditRedirector, ErrorOutputMarksTheRunAndGoesToAnExistingLog)
{
    char tmpl[] = "/tmp/zvredirXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    std::string log = std::string(tmpl) + "/error_log.txt";
    {
        CEditRedirector edit;
        edit.AttachEdit(nullptr, 0);
        edit.SetErrorLogPath(log);
        edit.WriteStdOut("Error: flash failed\n");
        EXPECT_TRUE(edit.HasError());
        EXPECT_FALSE(std::ifstream(log).good());  // never created
    }
    // Now the log exists, so error output may be added to it; the old line shows later that the
    // file was extended and not replaced.
    std::ofstream(log) << "earlier\n";
    Collector owner;
    platform::CollectingTarget window;
    CEditRedirector edit;
    edit.SetOwner(&owner);
    edit.AttachEdit(&window, 9100);
    edit.SetErrorLogPath(log);
    ASSERT_TRUE(edit.Open({u"sh", u"-c", u"echo fine; echo 'Error: bad block'"}));
    ASSERT_TRUE(owner.WaitEnd());
    // The shell itself exits with 0 here, so the false comes from the "Error:" text alone.
    EXPECT_EQ(owner.ends, std::vector<bool>{false});  // the output told of an error
    std::ifstream in(log);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind from position 0 can match only at the start, so this asks whether the content begins
    // with the old line.
    EXPECT_EQ(content.rfind("earlier\n", 0), 0u);
    EXPECT_NE(content.find("Error: bad block"), std::string::npos);
    EXPECT_NE(edit.GetEditText().Find(u"fine\r\n"), -1);
    EXPECT_GE(window.Pending(), 1u);
    auto msgs = window.Take();
    // 9100 is the message number given to AttachEdit; the window is told by it that there is new
    // text.
    EXPECT_EQ(msgs.front().message, 9100u);
    // The log has to go first, since a folder can be removed only when it is empty.
    std::remove(log.c_str());
    std::remove(tmpl);
}

TEST(EditRedirector, ErrorSplitBetweenChunksStillMarksTheRun)
{
    CEditRedirector edit;
    edit.AttachEdit(nullptr, 0);
    // Neither chunk holds the whole word, so the search has to carry the end of one chunk over
    // into the next.
    edit.WriteStdOut("upload ok. Err");
    EXPECT_FALSE(edit.HasError());
    edit.WriteStdOut("or: quota\n");
    EXPECT_TRUE(edit.HasError());
}

TEST(EditRedirector, ErrorMessagesAreShownInTheEdit)
{
    CEditRedirector edit;
    edit.AttachEdit(nullptr, 0);
    EXPECT_FALSE(edit.Open({u"zv-no-such-program"}));
    EXPECT_EQ(edit.GetEditText(), u"\r\nError message: Redirect console error: 2\r\n");
    EXPECT_TRUE(edit.HasError());
}
