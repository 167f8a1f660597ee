// The reboot countdown (IDD_WAIT) that a unit's controller link shows while
// it reads a reply, on the real main frame with the real waiter: timers,
// posted messages and socket data are delivered inside the countdown's modal
// loop as in the program.
//
// A System ID write to an AV-over-IP decoder (zvsim_mcconsole in a host
// namespace of the test network, which stamps every command and connection
// with the time it came): while the countdown after the unit's acknowledgement
// runs, nothing goes to the unit; afterwards the write goes on with the
// restart, its own countdown and the link's reopening.
//
// Bytes that reach the frame's TCP link while such a countdown runs inside
// the reading of an earlier reply are read once the countdown is over:
// nothing stays in the link's receive ring.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "comm/mc_linkunit.h"
#include "device/csdevice.h"
#include "dialogs/dialogwait.h"
#include "platform/messages.h"
#include "platform/qt/qtuiwaiter.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/loopbacksocket.h"
#include "tests/support/netguard.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/simprocess.h"
#include "tests/support/waitfor.h"
#include "ui/dialogproperties.h"
#include "ui/panels/avoipframe.h"

// The files of this folder are compiled together: the helpers' names stay
// in a namespace of this file's own.
namespace countdownroads {
namespace {

// The monotonic clock in microseconds, as the console stamps its log.
long long NowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One line of the console's timed log: "open", "close" or "cmd <command>".
struct Heard {
    long long us = 0;
    std::string event;
};

std::vector<Heard> ReadHeard(const std::string& path)
{
    std::vector<Heard> heard;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        if (space != std::string::npos)
            heard.push_back({std::stoll(line.substr(0, space)), line.substr(space + 1)});
    }
    return heard;
}

// Something listens on the address's TCP port (the probe's connection is
// opened and closed at once).
bool Listening(const std::string& address, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    close(fd);
    return ok;
}

// The log's lines, their times from `fromUs` in milliseconds.
std::string Show(const std::vector<Heard>& heard, long long fromUs)
{
    std::ostringstream out;
    for (const Heard& h : heard)
        out << "  " << (h.us - fromUs) / 1000.0 << " ms: " << h.event << "\n";
    return out.str();
}

// The canvas's timers at a faster pace, with a look after every expiry: what
// an expiry did (a countdown it ended) is seen before any other event runs.
class WatchedTimers : public platform::TimerHost {
public:
    explicit WatchedTimers(int scale) : m_inner(scale)
    {
        m_inner.SetCallback([this](UINT id) {
            Fire(id);
            if (m_after)
                m_after();
        });
    }
    bool SetTimer(UINT id, UINT periodMs) override { return m_inner.SetTimer(id, periodMs); }
    bool KillTimer(UINT id) override { return m_inner.KillTimer(id); }
    bool IsTimerRunning(UINT id) const override { return m_inner.IsTimerRunning(id); }
    void SetAfterExpiry(std::function<void()> after) { m_after = std::move(after); }
    zvtest::ScaledTimerHost& Pace() { return m_inner; }

private:
    zvtest::ScaledTimerHost m_inner;
    std::function<void()> m_after;
};

// Scripted prompts that also note when each countdown opened and ended.
class CountdownPrompts : public zvtest::ScriptedPrompts {
public:
    struct Shown {
        long long openedUs = 0;
        long long endedUs = 0;
        platform::ModalDialog* dialog = nullptr;  // while it runs
    };

    INT_PTR RunDialog(platform::ModalDialog& dialog) override
    {
        if (dialog.GetDialogId() != IDD_WAIT)
            return ScriptedPrompts::RunDialog(dialog);
        m_shown.push_back({NowUs(), 0, &dialog});
        const size_t i = m_shown.size() - 1;
        const INT_PTR result = ScriptedPrompts::RunDialog(dialog);
        if (m_shown[i].endedUs == 0)
            m_shown[i].endedUs = NowUs();
        m_shown[i].dialog = nullptr;
        return result;
    }
    // After a timer expiry: the countdown it ended is stamped now.
    void AfterExpiry()
    {
        for (Shown& s : m_shown)
            if (s.dialog && s.endedUs == 0 && s.dialog->IsDialogEnded())
                s.endedUs = NowUs();
    }
    const std::vector<Shown>& Countdowns() const { return m_shown; }
    bool Ended(size_t i) const { return m_shown.size() > i && m_shown[i].endedUs != 0 && !m_shown[i].dialog; }

private:
    std::vector<Shown> m_shown;
};

class CountdownRoadsNet : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 1u);
        base = dir.path().toStdString() + "/";
        folders.emplace(CString::FromUtf8(base));
        m_previousWaiter = platform::SetUiWaiter(&waiter);
        timers.SetAfterExpiry([this] { prompts.AfterExpiry(); });
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->Canvas().SetTimerHost(&timers);
        frame->SetFrameMessageProbe([this](UINT message, WPARAM, LPARAM) {
            if (message == platform::WM_TCPCLIENT_DATA)
                ++dataMessages;
        });
        // The link's traffic goes to the status log.
        frame->Service().m_bTrafficDetail = 1;
    }
    void TearDown() override
    {
        frame.reset();
        timers.SetAfterExpiry({});
        platform::SetUiWaiter(m_previousWaiter);
        folders.reset();
    }

    // An NX470 decoder as the scan leaves it: its settings as read, the
    // edited copy the same.
    CSDevice* AddDecoder(const std::string& address, const std::string& port)
    {
        auto* d = new CSDevice();
        d->DeviceType = 38;
        d->ModelName = u"ZV-NX470DEC";
        d->MainVersion = u"1.4.7";
        d->MainVersionNumber = 10407;
        d->DeviceName = d->NewDeviceName = u"Lobby";
        d->SystemID = d->NewSystemID = 1;
        d->MainIPAddress = d->NewMainIPAddress = CString::FromUtf8(address);
        d->MainIPPort = d->NewMainIPPort = CString::FromUtf8(port);
        d->MainIPMask = d->NewMainIPMask = u"255.255.255.0";
        d->MainIPGateway = d->NewMainIPGateway = u"10.77.0.1";
        d->MainMAC = d->NewMainMAC = u"3A:C4:17:00:00:01";
        d->VideoMAC = d->NewVideoMAC = u"3A:C4:17:00:00:02";
        d->VideoIPAddress = d->NewVideoIPAddress = u"169.254.10.50";
        d->VideoIPMask = d->NewVideoIPMask = u"255.255.0.0";
        d->VideoIPGateway = d->NewVideoIPGateway = u"169.254.0.1";
        d->SetOwner(frame->DeviceOwner());
        frame->Session().m_scan.m_arrDecoders.push_back(d);
        return d;
    }
    std::string Log() const { return frame->Session().m_log.m_strLog.ToUtf8(); }
    // The link has opened the unit's session and waits for nothing.
    static bool Settled(const CSDevice& d)
    {
        const DeviceController* c = d.Controller;
        return c && c->SessionVariant == 2 && c->OpDone == 1 && c->IsQueueEmpty();
    }

    QTemporaryDir dir;
    std::string base;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    // The program's pauses pass twenty times faster; the waits counted in
    // timer ticks (the link's 10 ms ticks, the countdown's seconds) five
    // times faster, on the canvas's timers.
    zvtest::ScaledClock clock{20};
    platform::qt::QtUiWaiter waiter{clock};
    WatchedTimers timers{5};
    CountdownPrompts prompts;
    int dataMessages = 0;
    std::unique_ptr<CMainFrame> frame;

private:
    platform::UiWaiter* m_previousWaiter = nullptr;
};

}  // namespace

// "Update" of the decoder's panel with a new System ID: the write goes out on
// the unit's controller link through the frame's shared TCP link, and the
// unit's acknowledgement opens the 10 s countdown. From then until the
// countdown has ended by itself the unit is sent nothing; after it the write
// goes on: the restart, its countdown, and the link open to the unit again.
TEST_F(CountdownRoadsNet, NothingGoesToTheUnitWhileItsSystemIdCountdownRunsAndTheWriteGoesOnAfterIt)
{
    const std::string heardLog = base + "console.timed";
    zvtest::SimProcess console(hosts[0].ns, "zvsim_mcconsole",
                               {"--type", "38", "--model", "ZV-NX470DEC", "--name", "Lobby", "--identity", "2",
                                "--timed-log", heardLog});
    ASSERT_TRUE(console.Running());
    CSDevice* unit = AddDecoder(hosts[0].addr, "23");

    ASSERT_TRUE(zvtest::WaitFor([&] { return Listening(hosts[0].addr, 23); }, 5000, 20));

    // Selected as the Devices pane does: its panel is shown and its link
    // opens over the frame's TCP link.
    frame->Session().m_selection.SelectDevice(unit, 1);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return Settled(*unit); }, 15000)) << Log();
    auto* panel = dynamic_cast<CAvoipPanel*>(
        frame->PropertiesView().GetHost().GetPanelWnd(CDialogProperties::PANEL_NX470RX));
    ASSERT_NE(panel, nullptr);

    // What the console heard while countdown `i` ran.
    auto heardDuring = [&](size_t i) {
        const auto& shown = prompts.Countdowns()[i];
        const long long end = shown.endedUs ? shown.endedUs : NowUs();
        std::vector<Heard> during;
        for (const Heard& h : ReadHeard(heardLog))
            if (h.us > shown.openedUs && h.us < end)
                during.push_back(h);
        return during;
    };
    // The countdown after the acknowledgement runs out by itself. Then,
    // unless the unit was sent something meanwhile, the restart's countdown,
    // which this test does not look into, at a faster pace.
    prompts.DriveDialog(IDD_WAIT, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(zvtest::PumpUntil([&] { return d.IsDialogEnded(); }, 20000)) << "the countdown did not end";
        if (!heardDuring(0).empty())
            return;
        prompts.DriveDialog(IDD_WAIT, [&](platform::ModalDialog& restart) {
            timers.Pace().SetScale(25);
            EXPECT_TRUE(zvtest::PumpUntil([&] { return restart.IsDialogEnded(); }, 20000))
                << "the restart's countdown did not end";
            timers.Pace().SetScale(5);
        });
    });
    unit->NewSystemID = 7;
    panel->UpdateSettings(UPDATE_CHANGED);
    ASSERT_FALSE(unit->Controller->IsQueueEmpty()) << Log();

    ASSERT_TRUE(zvtest::PumpUntil([&] { return prompts.Ended(0); }, 30000))
        << "no System ID countdown\n" << Log() << Show(ReadHeard(heardLog), 0);
    const auto first = prompts.Countdowns()[0];
    const std::vector<Heard> during = heardDuring(0);
    ASSERT_TRUE(during.empty()) << "the unit got this in the " << (first.endedUs - first.openedUs) / 1000
                                << " ms (real time) of its countdown, from its start:\n"
                                << Show(during, first.openedUs);

    // The write goes on: the restart, its countdown, the link open again
    // and the unit's session opened on it.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return prompts.Ended(1) && Settled(*unit); }, 30000))
        << Log() << Show(ReadHeard(heardLog), first.openedUs);
    const auto restart = prompts.Countdowns()[1];
    std::vector<Heard> after;
    for (const Heard& h : ReadHeard(heardLog))
        if (h.us > first.endedUs && after.size() < 4)
            after.push_back(h);
    ASSERT_EQ(after.size(), 4u) << Show(ReadHeard(heardLog), first.openedUs);
    const char* expected[] = {"cmd (GLRESET)", "close", "open", "cmd (OpenIP)"};
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].event, expected[i]) << Show(ReadHeard(heardLog), first.openedUs);
    // The restart was asked for before its countdown; the link opened after it.
    EXPECT_LT(after[0].us, restart.openedUs);
    EXPECT_GT(after[2].us, restart.endedUs);
    EXPECT_EQ(prompts.Countdowns().size(), 2u);
    EXPECT_EQ(unit->SystemID, 7);
    // The opening was answered by the unit's identity word, not by an older reply.
    EXPECT_TRUE(unit->IdentityNotice.IsEmpty()) << unit->IdentityNotice.ToUtf8();
    EXPECT_EQ(unit->Controller->GivenUpReplies, 0);
}

// A reply that ends in a countdown (the unit's acknowledgement of its new
// System ID) is read from the frame's TCP link; while that countdown runs,
// more of the unit's output reaches the link. Once the countdown is over
// those bytes are read for the device too: none stays in the receive ring.
TEST_F(CountdownRoadsNet, BytesThatArriveWhileAReplysCountdownRunsAreReadAfterIt)
{
    uint16_t port = 0;
    const int listener = zvtest::BindLoopbackTcp(&port);
    ASSERT_GE(listener, 0);
    struct Closer {
        int fd;
        ~Closer()
        {
            if (fd >= 0)
                close(fd);
        }
    } listening{listener}, peer{-1};
    ASSERT_EQ(listen(listener, 1), 0);

    CSDevice* unit = AddDecoder("127.0.0.1", std::to_string(port));
    frame->Session().m_scan.m_pSelectedDevice = unit;
    ASSERT_TRUE(unit->Link().ConnectTcp());
    pollfd incoming{listener, POLLIN, 0};
    ASSERT_EQ(poll(&incoming, 1, 5000), 1);
    peer.fd = accept(listener, nullptr, nullptr);
    ASSERT_GE(peer.fd, 0);
    auto receiveUntil = [&](const std::string& end) {
        std::string got;
        char buf[256];
        for (pollfd in{peer.fd, POLLIN, 0}; got.find(end) == std::string::npos && poll(&in, 1, 5000) == 1;) {
            const ssize_t n = recv(peer.fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            got.append(buf, static_cast<size_t>(n));
        }
        return got;
    };
    auto sendText = [&](const std::string& text) {
        return send(peer.fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    };

    // The System ID write, sent by one step of the controller link (its poll
    // timer does not run: nothing else goes out).
    AttachController(*unit);
    unit->NewSystemID = 7;
    McChangeList changed;
    changed.Add(McSetting::SystemId);
    ASSERT_TRUE(unit->Link().ApplySettings(changed));
    unit->Controller->OnTick();
    ASSERT_NE(receiveUntil("\r").find("SPCSID"), std::string::npos);

    const std::string late = "\r\nZV-NX470>";
    prompts.DriveDialog(IDD_WAIT, [&](platform::ModalDialog& d) {
        const int before = dataMessages;
        EXPECT_TRUE(sendText(late));
        EXPECT_TRUE(zvtest::PumpUntil([&] { return dataMessages > before; }, 5000)) << "the bytes never came";
        EXPECT_TRUE(zvtest::PumpPosted());
        EXPECT_TRUE(zvtest::PumpUntil([&] { return d.IsDialogEnded(); }, 20000)) << "the countdown did not end";
    });
    ASSERT_TRUE(sendText("<user>SA = 7</user>"));
    ASSERT_TRUE(zvtest::PumpUntil([&] { return prompts.Ended(0); }, 30000)) << "no countdown\n" << Log();
    EXPECT_EQ(unit->SystemID, 7);

    CTcpClient& link = frame->TcpClient();
    EXPECT_TRUE(zvtest::PumpUntil(
        [&] { return link.Ring().GetCount() == 0 && Log().find("ZV-NX470>") != std::string::npos; }, 3000))
        << link.Ring().GetCount() << " byte(s) left in the receive ring; the status log:\n"
        << Log();
}

}  // namespace countdownroads
