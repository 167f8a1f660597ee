// The frame and its communication objects: real ports that open nothing by
// themselves, posted messages that reach the frame on the UI thread, and the
// transports' log lines and boxes reaching the status log and the prompt hook.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/mainfrm.h"
#include "tests/support/mainframepeer.h"
#include "common/addresshelpers.h"
#include "comm/commreport.h"
#include "comm/commthread.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "platform/resources.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tftp_fakes.h"

namespace {

using zvtest::PumpUntil;

struct Posted {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool onUiThread = false;
};

// A created frame in a scratch program folder, recording the messages that
// reach OnFrameMessage.
struct FrameComm : ::testing::Test {
    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    std::vector<Posted> posted;
    std::thread::id uiThread = std::this_thread::get_id();

    void SetUp() override
    {
        const CString folder = CString::FromUtf8(dir.path().toStdString() + "/");
        folders.emplace(folder);
    }
    void Make()
    {
        frame = std::make_unique<CMainFrame>();
        frame->SetFrameMessageProbe([this](UINT m, WPARAM w, LPARAM l) {
            posted.push_back({m, w, l, std::this_thread::get_id() == uiThread});
        });
    }
    void Create()
    {
        Make();
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    QString StatusPaneText() const
    {
        QPlainTextEdit* edit = frame->StatusView().Edit();
        return edit ? edit->toPlainText() : QString();
    }
    size_t CountPosted(UINT message) const
    {
        size_t n = 0;
        for (const Posted& p : posted)
            n += p.message == message ? 1 : 0;
        return n;
    }
};

void ExpectNothingOpen(CMainFrame& f)
{
    EXPECT_FALSE(f.AvoipCmdPort().IsOpen());
    EXPECT_FALSE(f.AvoipCmdPort().IsListening());
    EXPECT_FALSE(f.UdpScanPort().IsOpen());
    EXPECT_FALSE(f.TcpClient().IsConnected());
    EXPECT_FALSE(f.DeviceTcpClient().IsConnected());
    for (TelnetProbePool* pool : {&CMainFrameTestPeer(f).m_probePool, &CMainFrameTestPeer(f).m_probePool2, &CMainFrameTestPeer(f).m_probePool3})
        EXPECT_TRUE(pool->IsIdle());
}

// A pty the test writes into as the device would; the slave side is the port.
class Pty {
public:
    Pty()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        if (const char* name = ptsname(m_master))
            slave = name;
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~Pty()
    {
        if (m_master >= 0)
            close(m_master);
    }
    bool Ready() const { return m_master >= 0 && !slave.empty(); }
    // Writes everything within `ms`; false when the port stopped taking bytes.
    bool Write(const std::string& data, int ms = 5000)
    {
        size_t done = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (done < data.size()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            const ssize_t n = write(m_master, data.data() + done, data.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            pollfd p{m_master, POLLOUT, 0};
            poll(&p, 1, 20);
        }
        return true;
    }
    std::string slave;

private:
    int m_master = -1;
};

}  // namespace

TEST_F(FrameComm, ConstructionAndCreationOpenNoPortAndBindTheFrame)
{
    Make();
    CMainFrame& f = *frame;
    ExpectNothingOpen(f);
    EXPECT_EQ(f.TcpClient().GetFlag(), 1);
    EXPECT_EQ(f.TcpClient().GetPort(), 23);
    EXPECT_EQ(f.ComPorts().GetPortCount(), 0);
    EXPECT_TRUE(f.Adapters().empty());
    EXPECT_FALSE(f.CommReport().IsInstalled());  // only creation wires the report
    EXPECT_NE(platform::MainWindowTarget(), f.MessageTarget().Handle());

    ASSERT_EQ(f.OnCreate(), 0);
    ExpectNothingOpen(f);
    EXPECT_TRUE(f.CommReport().IsInstalled());
    EXPECT_EQ(platform::MainWindowTarget(), f.MessageTarget().Handle());
    // Adapters from the machine's own list; the local address is the first one's or empty.
    if (f.Adapters().empty()) {
        EXPECT_TRUE(f.Session().m_scan.m_strScannedNetwork.IsEmpty());
    } else {
        EXPECT_EQ(f.Session().m_scan.m_strScannedNetwork, FormatIp3Digit(f.Adapters().front()->IpAddress));
        for (const auto& a : f.Adapters())
            EXPECT_NE(a->IpAddress, u"127.0.0.1");
    }

    frame.reset();
    // The frame gave up the main window with itself.
    EXPECT_EQ(platform::MainWindowTarget(), nullptr);
    EXPECT_FALSE(platform::PostToMainWindow(platform::WM_COMM_DATA, 1, 0));
}

TEST_F(FrameComm, PostedMessagesReachTheFrameOnTheUiThreadInOrder)
{
    Create();
    std::shared_ptr<platform::MessageTarget> handle = frame->MessageTarget().Handle();
    const UINT kinds[] = {platform::WM_TCPCLIENT_DATA,  platform::WM_TCPCLIENT_CLOSED, platform::WM_AVOIPCMD_DATA,
                          platform::WM_AVOIPCMD_ERROR,  platform::WM_SCANPORT_DATA,    platform::WM_SCANPORT_ERROR,
                          platform::WM_COMM_DATA,       platform::WM_PREVIEW_READY,    platform::WM_DEVICETCP_DATA,
                          platform::WM_DEVICETCP_CLOSED};
    std::thread worker([&] {
        for (int round = 0; round < 5; ++round)
            for (UINT m : kinds)
                handle->PostMessage(m, static_cast<WPARAM>(round), static_cast<LPARAM>(m));
    });
    worker.join();
    EXPECT_TRUE(posted.empty());  // nothing is delivered outside the event loop
    ASSERT_TRUE(PumpUntil([&] { return posted.size() == 5 * std::size(kinds); }, 5000));
    size_t i = 0;
    for (int round = 0; round < 5; ++round)
        for (UINT m : kinds) {
            EXPECT_EQ(posted[i].message, m);
            EXPECT_EQ(posted[i].wParam, static_cast<WPARAM>(round));
            EXPECT_EQ(posted[i].lParam, static_cast<LPARAM>(m));
            EXPECT_TRUE(posted[i].onUiThread);
            ++i;
        }

    // A worker that keeps the handle past the frame posts into nothing.
    frame.reset();
    EXPECT_FALSE(handle->PostMessage(platform::WM_TCPCLIENT_DATA, 1, 0));
}

TEST_F(FrameComm, SerialWatchThreadReachesTheFrameAndItsFullQueueTheStatusPane)
{
    Pty pty;
    ASSERT_TRUE(pty.Ready());
    Create();
    {
        CCommThread port;
        ASSERT_TRUE(port.OpenPort(CString::FromUtf8(pty.slave), 115200, 42));
        ASSERT_TRUE(pty.Write("STA\r\n"));
        ASSERT_TRUE(PumpUntil([&] { return CountPosted(platform::WM_COMM_DATA) >= 1; }, 5000));
        EXPECT_EQ(posted.front().wParam, 42u);
        EXPECT_TRUE(posted.front().onUiThread);

        // Nobody drains the queue: the watch thread drops what does not fit and says so.
        ASSERT_TRUE(pty.Write(std::string(40000, 'x')));
        ASSERT_TRUE(PumpUntil([&] { return StatusPaneText().contains(QStringLiteral("m_QueueRead FULL!")); }, 5000));
        port.ClosePort();
    }
    const QRegularExpression line(QStringLiteral("(^|\\n)\\d\\d:\\d\\d:\\d\\d    m_QueueRead FULL!(\\r|\\n|$)"));
    EXPECT_TRUE(line.match(StatusPaneText()).hasMatch()) << StatusPaneText().toStdString();
    EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"    m_QueueRead FULL!\r\n"), -1);
}

TEST_F(FrameComm, PreviewSessionsTakeTheirBufferAtTheCapturePostToTheFrameAndAreStoppedWithIt)
{
    struct NullOwner : TftpOwner {
        void StartFirmwareUploadTimer() override {}
        void ShowFirmwareLoadResult(int) override {}
        void OnFirmwareUploadFinished() override {}
        void RunWaitCountdown(int, int, bool) override {}
    } owner;
    Create();
    // A unit that answers the read request with one short block (no socket: a scripted road).
    auto answers = std::make_shared<tftptest::Script>();
    answers->onSend = [](const tftptest::Bytes& p, std::deque<tftptest::Bytes>& out) {
        static const BYTE picture[100] = {'B', 'M'};
        if (tftptest::Op(p) == 1)
            out.push_back(tftptest::Data(1, picture, 100));
    };
    // No session holds a picture buffer before its first capture starts.
    EXPECT_TRUE(frame->FirmwareTftp().ImageData.empty());
    for (const TftpClient& s : frame->PreviewTftp())
        EXPECT_TRUE(s.ImageData.empty()) << s.SessionIndex;
    TftpClient& session = frame->PreviewTftp()[7];
    session.SetTarget(&owner, u"10.77.0.12");
    session.SetTransportFactory(tftptest::FactoryFor(answers));
    session.InUse = 1;
    ASSERT_EQ(session.StartCaptureUnused(), 0);
    EXPECT_EQ(session.ImageData.size(), static_cast<size_t>(TftpClient::IMAGE_CAPACITY));
    EXPECT_TRUE(frame->PreviewTftp()[6].ImageData.empty());
    ASSERT_TRUE(PumpUntil([&] { return CountPosted(platform::WM_PREVIEW_READY) == 1; }, 5000));
    EXPECT_EQ(posted.back().lParam, 7);
    EXPECT_TRUE(posted.back().onUiThread);
    session.JoinCapture();

    // A unit that never answers: the frame goes while the capture still runs.
    auto silent = std::make_shared<tftptest::Script>();
    silent->sleepOnSilence = true;
    TftpClient& waiting = frame->PreviewTftp()[2];
    waiting.SetTarget(&owner, u"10.77.0.13");
    waiting.SetTransportFactory(tftptest::FactoryFor(silent));
    waiting.InUse = 1;
    ASSERT_EQ(waiting.StartCaptureUnused(), 0);
    ASSERT_TRUE(waiting.IsCaptureRunning());
    CMainFrameTestPeer(*frame).m_nCaptureCount = 1;
    frame.reset();  // stops the sessions, then joins their threads
}

TEST_F(FrameComm, FirmwareUploadRunsOnItsWorkerAndEndsInTheFrame)
{
    Create();
    // A unit that refuses the request, so that no restart countdown follows.
    auto refusing = std::make_shared<tftptest::Script>();
    refusing->onSend = [](const tftptest::Bytes& p, std::deque<tftptest::Bytes>& out) {
        if (tftptest::Op(p) == 2)
            out.push_back(tftptest::Error(2, "Access violation"));
    };
    frame->FirmwareTftp().SetTransportFactory(tftptest::FactoryFor(refusing));
    const BYTE image[100] = {1};
    ASSERT_EQ(frame->Session().m_firmwareFiles.SendFirmwareByTftp(u"10.77.0.12", u"all.bin", image, 100, nullptr), 0);
    EXPECT_EQ(frame->Session().m_waits.m_nUploadTicks, 1);
    // Past the start delay of key 4, the frame's tick starts the worker this way.
    ASSERT_EQ(frame->FirmwareTftp().StartUploadThread(), 0);
    ASSERT_TRUE(PumpUntil([&] { return frame->FirmwareTftp().State == 0; }, 5000));
    EXPECT_GE(CountPosted(platform::WM_TFTP_UPLOAD), 1u);
    EXPECT_FALSE(frame->FirmwareTftp().IsUploadThreadRunning());
    EXPECT_EQ(frame->FirmwareTftp().UploadData, nullptr);
    EXPECT_EQ(frame->Session().m_waits.m_nUploadTicks, 0);
    EXPECT_FALSE(frame->FrameTimers().IsTimerRunning(TIMER_KEY_COUNTDOWN));
}

TEST_F(FrameComm, WorkerLogLinesReachTheStatusPaneStampedAndInOrder)
{
    Create();
    const int before = frame->Session().m_log.m_strLog.GetLength();
    constexpr int kThreads = 4;
    constexpr int kLines = 50;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                comm::GetCommReport().Log(CString::Formatted(u"worker %d line %03d", t, i));
        });
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(frame->Session().m_log.m_strLog.GetLength(), before);  // queued, not appended from the workers
    ASSERT_TRUE(PumpUntil([&] { return frame->Session().m_log.m_strLog.Find(u"worker 3 line 049") >= 0 &&
                                      frame->Session().m_log.m_strLog.Find(u"worker 0 line 049") >= 0 &&
                                      frame->Session().m_log.m_strLog.Find(u"worker 1 line 049") >= 0 &&
                                      frame->Session().m_log.m_strLog.Find(u"worker 2 line 049") >= 0; },
                          5000));
    const CString log = frame->Session().m_log.m_strLog.Mid(before);
    for (int t = 0; t < kThreads; ++t) {
        int last = -1;
        for (int i = 0; i < kLines; ++i) {
            const CString text = CString::Formatted(u"worker %d line %03d\r\n", t, i);
            const int at = log.Find(text);
            ASSERT_GE(at, 12) << text;
            EXPECT_GT(at, last) << text;  // each thread's lines keep their order
            EXPECT_EQ(log.Mid(at - 4, 4), u"    ");
            EXPECT_EQ(log.GetAt(at - 10), u':');
            EXPECT_EQ(log.GetAt(at - 7), u':');
            last = at;
        }
    }
    // The pane shows the whole log once its queued append has had its turn.
    EXPECT_TRUE(PumpUntil([&] {
        const QString pane = StatusPaneText();
        for (int t = 0; t < kThreads; ++t)
            if (!pane.contains(QString::asprintf("worker %d line 049", t)))
                return false;
        return true;
    }, 5000));

    // A line from the UI thread comes after the worker lines queued before it.
    std::thread([] { comm::GetCommReport().Log(u"queued first"); }).join();
    comm::GetCommReport().Log(u"then the UI line");
    const int first = frame->Session().m_log.m_strLog.Find(u"queued first\r\n");
    ASSERT_GE(first, 0);
    EXPECT_GT(frame->Session().m_log.m_strLog.Find(u"then the UI line\r\n"), first);
}

TEST_F(FrameComm, TransportBoxesGoThroughThePromptHookOnTheUiThread)
{
    Create();
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK).Answer(IDOK);
    comm::GetCommReport().ShowMessage(u"socket failed!");
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"socket failed!");
    EXPECT_EQ(prompts.Prompts()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));

    // Asked from a worker, the box waits for the UI thread and follows the lines before it.
    std::thread([] {
        comm::GetCommReport().Log(u"before the box");
        comm::GetCommReport().ShowMessage(u"WSAStartup failed!");
    }).join();
    EXPECT_EQ(prompts.Prompts().size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return prompts.Prompts().size() == 2; }, 5000));
    EXPECT_EQ(prompts.Prompts()[1].text, u"WSAStartup failed!");
    EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"before the box\r\n"), -1);
}

TEST_F(FrameComm, DestroyedFrameLeavesLateLinesToStderr)
{
    Create();
    std::atomic<bool> stop{false};
    std::atomic<int> lines{0};
    std::thread worker([&] {
        while (!stop.load()) {
            comm::GetCommReport().Log(u"late line");
            lines.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    ASSERT_TRUE(PumpUntil([&] { return frame->Session().m_log.m_strLog.Find(u"late line") >= 0; }, 5000));
    EXPECT_TRUE(frame->CommReport().IsInstalled());
    testing::internal::CaptureStderr();
    frame.reset();  // while the worker still logs: nothing may reach the dead frame
    const int atReset = lines.load();
    ASSERT_TRUE(PumpUntil([&] { return lines.load() > atReset + 2; }, 5000));
    stop.store(true);
    worker.join();
    comm::GetCommReport().Log(u"after the frame");  // the UI thread too
    EXPECT_TRUE(zvtest::PumpPosted());  // whatever was queued for the frame has had its turn
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("comm log: late line\n"), std::string::npos);
    EXPECT_NE(err.find("comm log: after the frame\n"), std::string::npos);
}

TEST_F(FrameComm, LogTimedPutsTheStampBeforeTheText)
{
    Create();
    frame->Session().m_log.m_strLog.Empty();
    EXPECT_EQ(frame->Session().m_log.MakeLogTimestamp().GetLength(), 12);
    frame->Session().m_log.LogTimed(u"X\r\n");
    ASSERT_EQ(frame->Session().m_log.m_strLog.GetLength(), 15);
    EXPECT_EQ(frame->Session().m_log.m_strLog.Mid(8, 7), u"    X\r\n");
    EXPECT_EQ(frame->Session().m_log.m_strLog.GetAt(2), u':');
    EXPECT_EQ(frame->Session().m_log.m_strLog.GetAt(5), u':');
}

TEST(FrameCommReport, WorkerLinesArriveInOneAppendAndABusyWorkerCannotHoldTheUiThread)
{
    QObject owner;
    std::vector<CString> appends;
    CFrameCommReport report(&owner, [&](const CString& entry) { appends.push_back(entry); });
    report.Install();
    ASSERT_TRUE(report.IsInstalled());

    std::thread([] {
        for (int i = 0; i < 1000; ++i)
            comm::GetCommReport().Log(CString::Formatted(u"line %04d", i));
    }).join();
    ASSERT_TRUE(PumpUntil([&] { return !appends.empty(); }, 5000));
    ASSERT_TRUE(zvtest::PumpPosted());  // a second flush would have been posted by now
    ASSERT_EQ(appends.size(), 1u);  // one pane refresh for the whole run of lines
    int last = -1;
    for (int i = 0; i < 1000; ++i) {
        const int at = appends[0].Find(CString::Formatted(u"line %04d\r\n", i));
        ASSERT_GT(at, last) << i;
        last = at;
    }

    // Each box shown makes a worker ask for another: the event loop still gets its turn.
    struct RequeueingHook : platform::ModalHook {
        int shown = 0;
        bool requeue = true;
        int ShowMessageBox(const CString&, const CString&, UINT) override
        {
            ++shown;
            if (requeue)
                std::thread([] { comm::GetCommReport().ShowMessage(u"again"); }).join();
            return IDOK;
        }
        INT_PTR RunDialog(platform::ModalDialog&) override { return IDCANCEL; }
    } hook;
    platform::ModalHook* previous = platform::SetModalHook(&hook);
    bool timerRan = false;
    std::thread([] { comm::GetCommReport().ShowMessage(u"socket failed!"); }).join();
    QTimer::singleShot(0, &owner, [&] { timerRan = true; });
    EXPECT_TRUE(PumpUntil([&] { return timerRan && hook.shown >= 5; }, 5000));
    hook.requeue = false;
    // The last box asked for one more; that one asks for none, and the run ends.
    const int shown = hook.shown;
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(hook.shown, shown + 1);
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(hook.shown, shown + 1);
    platform::SetModalHook(previous);

    report.Detach();
    EXPECT_FALSE(report.IsInstalled());
    const size_t count = appends.size();
    testing::internal::CaptureStderr();
    std::thread([] { comm::GetCommReport().Log(u"after detach"); }).join();
    EXPECT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(appends.size(), count);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("comm log: after detach\n"), std::string::npos);
}
