// Configuration runs whose units are reached over IP, through the real
// dialogs, the main frame's TCP link and the device's own link code: the
// configuration tool in one-to-one mode sets each unit over USB (a pty pair)
// and then checks it over TCP on port 23 of its planned address; the
// configuration editor sets units it collected over the network at their
// addresses. Each simulated unit listens on port 23 of one host namespace of
// the test network; the test serves all of them in process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <arpa/inet.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/mainfrm.h"
#include "comm/comportmap.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/devicepolltimers.h"
#include "dialogs/dialogconfigeditor.h"
#include "dialogs/dialogconfigwizard.h"
#include "platform/files.h"
#include "platform/timers.h"
#include "tests/support/configbench.h"
#include "tests/support/deviceownerstubs.h"
#include "tests/support/netguard.h"
#include "tests/support/programfolders.h"
#include "tests/support/ptypair.h"
#include "tests/support/qtpump.h"
#include "tests/support/tempfolder.h"
#include "tests/support/waitfor.h"

namespace {

constexpr int PTY_PORT = 29;
constexpr uint16_t CONSOLE_PORT = 23;

// Simulated units on port 23 of their hosts' addresses. A helper thread
// enters each host's namespace to make the listening socket (the socket stays
// in the namespace it was made in); one serving thread then accepts and feeds
// every connection's bytes to its unit's console under `lock`, as the USB
// cable's thread does, and writes the answers back.
class TcpUnits {
public:
    explicit TcpUnits(std::mutex& lock) : m_lock(lock) { m_ok = pipe2(m_wake, O_CLOEXEC) == 0; }
    ~TcpUnits()
    {
        m_stop = true;
        if (m_ok)
            (void)!write(m_wake[1], "x", 1);
        if (m_thread.joinable())
            m_thread.join();
        for (const Listener& l : m_listeners)
            close(l.fd);
        for (const Connection& c : m_connections)
            close(c.fd);
        if (m_ok) {
            close(m_wake[0]);
            close(m_wake[1]);
        }
    }

    // Before Start only.
    bool Listen(const zvtest::NetnsHost& host, zvtest::BenchUnit* unit)
    {
        int fd = -1;
        std::thread([&] {
            const int nsFd = open(("/run/netns/" + host.ns).c_str(), O_RDONLY | O_CLOEXEC);
            if (nsFd < 0 || setns(nsFd, CLONE_NEWNET) != 0) {
                if (nsFd >= 0)
                    close(nsFd);
                return;
            }
            close(nsFd);
            fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const int on = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(CONSOLE_PORT);
            inet_pton(AF_INET, host.addr.c_str(), &a.sin_addr);
            if (fd >= 0 && (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0)) {
                close(fd);
                fd = -1;
            }
        }).join();
        if (fd < 0)
            return false;
        m_listeners.push_back({fd, unit});
        return true;
    }
    void Start()
    {
        m_thread = std::thread([this] { Serve(); });
    }

    // Every connection has no byte unread and none unsent, and no answer is
    // being made.
    bool Quiet() const
    {
        std::lock_guard<std::mutex> g(m_connLock);
        if (m_busy)
            return false;
        for (const Connection& c : m_connections) {
            int unread = 0, unsent = 0;
            if (ioctl(c.fd, FIONREAD, &unread) != 0 || ioctl(c.fd, SIOCOUTQ, &unsent) != 0 || unread || unsent)
                return false;
        }
        return true;
    }
    bool Connected() const
    {
        std::lock_guard<std::mutex> g(m_connLock);
        return !m_connections.empty();
    }
    // Connections each unit accepted.
    int Accepted(const zvtest::BenchUnit* unit) const
    {
        std::lock_guard<std::mutex> g(m_connLock);
        const auto it = m_accepted.find(unit);
        return it == m_accepted.end() ? 0 : it->second;
    }

private:
    struct Listener {
        int fd;
        zvtest::BenchUnit* unit;
    };
    struct Connection {
        int fd;
        zvtest::BenchUnit* unit;
    };

    void Serve()
    {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}};
            for (const Listener& l : m_listeners)
                fds.push_back({l.fd, POLLIN, 0});
            std::vector<Connection> connections;
            {
                std::lock_guard<std::mutex> g(m_connLock);
                connections = m_connections;
            }
            for (const Connection& c : connections)
                fds.push_back({c.fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) <= 0)
                continue;
            for (size_t i = 0; i < m_listeners.size(); ++i)
                if (fds[1 + i].revents & POLLIN) {
                    const int fd = accept4(m_listeners[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
                    if (fd >= 0) {
                        std::lock_guard<std::mutex> g(m_connLock);
                        m_connections.push_back({fd, m_listeners[i].unit});
                        ++m_accepted[m_listeners[i].unit];
                    }
                }
            for (size_t i = 0; i < connections.size(); ++i) {
                const pollfd& p = fds[1 + m_listeners.size() + i];
                if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                {
                    std::lock_guard<std::mutex> g(m_connLock);
                    m_busy = true;
                }
                char buffer[4096];
                const ssize_t n = read(p.fd, buffer, sizeof buffer);
                if (n <= 0) {
                    std::lock_guard<std::mutex> g(m_connLock);
                    std::erase_if(m_connections, [&](const Connection& c) { return c.fd == p.fd; });
                    close(p.fd);
                    m_busy = false;
                    continue;
                }
                std::string answer;
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    answer = connections[i].unit->console.Feed(std::string_view(buffer, static_cast<size_t>(n)));
                }
                for (size_t done = 0; done < answer.size();) {
                    const ssize_t w = write(p.fd, answer.data() + done, answer.size() - done);
                    if (w <= 0)
                        break;
                    done += static_cast<size_t>(w);
                }
                std::lock_guard<std::mutex> g(m_connLock);
                m_busy = false;
            }
        }
    }

    std::mutex& m_lock;
    mutable std::mutex m_connLock;
    std::vector<Listener> m_listeners;
    std::vector<Connection> m_connections;  // under m_connLock
    std::map<const zvtest::BenchUnit*, int> m_accepted;
    bool m_busy = false;  // under m_connLock
    std::atomic<bool> m_stop{false};
    int m_wake[2] = {-1, -1};
    bool m_ok = false;
    std::thread m_thread;
};

// The real main frame with the bench's seams: poll timers on the test clock,
// the bench's USB port, the log and the prompts recorded.
class BenchFrame : public CMainFrame {
public:
    explicit BenchFrame(platform::TimerHost& host) : timers(host) {}
    CDeviceSessionRoles* DeviceOwner() override { return &owner; }

    // The bench's USB port, the log and the scan's encoders; the rest the
    // real session's.
    class Owner : public ForwardingDeviceOwner {
    public:
        Owner(BenchFrame& frame, CDeviceSessionRoles& inner) : ForwardingDeviceOwner(inner), f(frame) {}
        std::vector<CString> GetUsbPortList() const override { return {CString::Formatted(u"COM%d", PTY_PORT)}; }
        int GetTrafficLogLevel() const override { return 1; }
        void AppendLog(const CString& text) override { f.log += text.ToUtf8(); }
        CString MakeLogTimestamp() override { return u"[ts] "; }
        void SetCurrentDevice(CSDevice* device) override
        {
            f.current = device;
            ForwardingDeviceOwner::SetCurrentDevice(device);
        }
        void ChooseUsbPort() override {}
        std::vector<CUnit*> GetEncoderUnits() const override { return AsUnits(f.found); }
        // The poll timers on the test clock, the step prompts recorded.
        bool StartDeviceTimer(CSDevice* device, double seconds) override { return f.timers.Start(device, seconds); }
        void StopDeviceTimer(CSDevice* device) override { f.timers.Stop(device); }
        int RunStepPrompt(const StepPromptRequest& request) override
        {
            f.prompts.push_back(request.caption.ToUtf8());
            return request.caption == u"Check Device Configuration Error!" ? f.mismatchAnswer : STEP_PROMPT_CONTINUE;
        }

    private:
        BenchFrame& f;
    };
    Owner owner{*this, Session().m_deviceRoles};

    CDevicePollTimers timers;
    std::vector<CSDevice*> found;  // the encoders the last scan found
    CSDevice* current = nullptr;
    std::vector<std::string> prompts;
    int mismatchAnswer = STEP_PROMPT_SKIP;
    std::string log;
};

// The pieces both runs share: the test network's hosts, the clock, the frame,
// the USB cable, the units on TCP and the device's waits.
struct OverIpBench : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    platform::TestClock clock;
    platform::TestTimerHost host{clock};
    std::unique_ptr<BenchFrame> frame;
    zvtest::PtyPair pty;
    std::optional<zvtest::UsbBench> usb;
    std::optional<TcpUnits> tcp;
    zvtest::BenchWaits waits;
    zvtest::UsbSettler settler;
    std::vector<zvtest::NetnsHost> hosts;
    std::vector<std::unique_ptr<zvtest::BenchUnit>> units;

    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(zvtest::InPrivateNetns(&why)) << why;
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 4u);
        ASSERT_TRUE(pty.Ok());
        comm::SetComPortOverride(PTY_PORT, pty.SlavePath());
        usb.emplace(pty);
        tcp.emplace(pty.Lock());
        folders.emplace(dir.Path());
        frame = std::make_unique<BenchFrame>(host);
        ASSERT_EQ(frame->OnCreate(), 0);
        ASSERT_TRUE(platform::CreateFolders(ProgramFolders().SwitchersFolder));
        waits.current = [this] { return frame->current; };
        waits.pty = &pty;
        waits.bench = &*usb;
        waits.alsoWait = [this](int ms) { WaitTcp(ms); };
    }
    void TearDown() override
    {
        if (frame)
            frame->DeviceOwner()->Link().DisconnectTcp();
        tcp.reset();
        usb.reset();
    }

    // A unit that listens on port 23 of host `h`.
    zvtest::BenchUnit* AddUnit(bool decoder, int n, size_t h)
    {
        units.push_back(std::make_unique<zvtest::BenchUnit>(decoder, n));
        EXPECT_TRUE(tcp->Listen(hosts[h], units.back().get())) << hosts[h].addr;
        return units.back().get();
    }

    // Inside the device's waits while a unit is connected over TCP: a short
    // poll lasts until more bytes reached the frame's ring, a longer wait
    // until the unit answered all it was sent and the answer left the line.
    void WaitTcp(int ms)
    {
        if (!tcp->Connected())
            return;
        const int had = frame->DeviceOwner()->Link().GetTcpRxCount();
        int quiet = 0;
        zvtest::WaitFor(
            [&] {
                if (ms <= 10 && frame->DeviceOwner()->Link().GetTcpRxCount() > had)
                    return true;
                // Checks a millisecond apart bridge the program's receive
                // thread from the socket to its ring.
                return tcp->Quiet() ? ++quiet >= 3 : (quiet = 0, false);
            },
            zvtest::QUIET_TIMEOUT_MS);
    }
    // One tick of the run: time moves on, the unit on the USB line and the
    // unit on TCP answer all they were sent, and the frame's posted messages
    // (the TCP link's data) reach the device.
    void Tick(std::chrono::steady_clock::time_point deadline)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        host.Advance(20);
        settler.Settle(frame->current, pty, deadline);
        WaitTcp(20);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // The log of each unit, in run order: the procedure logs the end of
    // every unit with "Next Device" (a unit's retries stay in its part).
    std::vector<std::string> UnitLogs() const
    {
        const std::string& log = frame->log;
        std::vector<std::string> out;
        size_t from = 0;
        for (size_t at = log.find("Next Device\r\n"); at != std::string::npos; at = log.find("Next Device\r\n", from)) {
            out.push_back(log.substr(from, at - from));
            from = at + 1;
        }
        return out;
    }
};

using ConfigToolOverIp = OverIpBench;
using ConfigEditorOverIp = OverIpBench;

// "Build and Verify": each unit is set over USB and checked over TCP at its
// planned address; a good encoder and decoder pass and their pass-through is
// asked for; an encoder whose write did not verify and a decoder that answers
// nothing to the check fail, and neither is reported configured.
TEST_F(ConfigToolOverIp, OneToOneCheckPassesGoodUnitsAndFailsTheOthers)
{
    zvtest::BenchTool tool;
    tool.m_roles = frame->ConfigTool().WizardRoles();
    tool.ApplySwitcherName(u"Hall");
    tool.m_nInputs = tool.m_nOutputs = 0;
    ASSERT_TRUE(tool.ApplyUnitCount(WIZARD_OUTPUTS, 2));
    ASSERT_TRUE(tool.ApplyUnitCount(WIZARD_INPUTS, 2));
    tool.m_nProcedureMode = 1;
    std::vector<zvtest::BenchUnit*> encoders, decoders;
    for (int r = 0; r < 2; ++r) {
        encoders.push_back(AddUnit(false, r + 1, static_cast<size_t>(r)));
        decoders.push_back(AddUnit(true, r + 1, static_cast<size_t>(2 + r)));
        tool.m_arrInputs[r]->SetOwner(frame->DeviceOwner());
        tool.m_arrOutputs[r]->SetOwner(frame->DeviceOwner());
        tool.m_arrInputs[r]->NewMainIPAddress = CString::FromUtf8(hosts[r].addr);
        tool.m_arrOutputs[r]->NewMainIPAddress = CString::FromUtf8(hosts[2 + r].addr);
        // Video addresses in the main addresses' subnet, as the plan wants.
        tool.m_arrInputs[r]->NewVideoIPAddress = CString::Formatted(u"10.77.0.%d", 111 + r);
        tool.m_arrOutputs[r]->NewVideoIPAddress = CString::Formatted(u"10.77.0.%d", 121 + r);
    }
    encoders[1]->blocks.keptName = "Kept";        // its write does not verify
    decoders[1]->blocks.silentToCheck = true;     // answers nothing to the check
    tcp->Start();
    // At each unit's prompt the unit of the row in work is plugged in.
    tool.onPrompt = [&] {
        const bool decoder = tool.m_nCurrentKind == 2;
        const int row = decoder ? tool.m_nCurrentOutput : tool.m_nCurrentInput;
        auto& side = decoder ? decoders : encoders;
        usb->Plug(row >= 0 && row < 2 ? side[static_cast<size_t>(row)] : nullptr);
    };

    tool.OnStart();
    // Only ends a hung run: what the program sees never depends on it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (tool.IsProcedureRunning() && std::chrono::steady_clock::now() < deadline)
        Tick(deadline);
    ASSERT_FALSE(tool.IsProcedureRunning()) << frame->log;
    ASSERT_TRUE(zvtest::PumpPosted());
    for (auto* rows : {&tool.m_arrInputs, &tool.m_arrOutputs})
        for (auto& unit : *rows)
            if (unit)
                unit->Link().CloseConnection();

    EXPECT_EQ(tool.errorBoxes, 0);
    // The pass-through is asked for once: after the first pair; never after
    // a unit that failed.
    EXPECT_EQ(tool.prompts, (std::vector<std::string>{"ZV-NX470/370 Encoder 1", "ZV-NX470/370 Decoder 1",
                                                      "Encoder 1 and Decoder 1", "ZV-NX470/370 Encoder 2",
                                                      "ZV-NX470/370 Decoder 2"}))
        << frame->log;
    // The silent decoder's failed check is put to the installer once.
    EXPECT_EQ(std::count(frame->prompts.begin(), frame->prompts.end(), "Check Device Configuration Error!"), 1)
        << frame->log;

    struct Row {
        bool output;
        int row;
        int state;
        const char* result;
        bool checked;  // asked over TCP for what it stored
    };
    const Row rows[] = {
        {false, 0, WIZARD_ROW_DONE, "Set Device Configuration Successfully.", true},
        {true, 0, WIZARD_ROW_DONE, "Set Device Configuration Successfully.", true},
        {false, 1, WIZARD_ROW_FAILED, "Error: Device Configuration failed.", false},
        {true, 1, WIZARD_ROW_FAILED, "Terminated by user", true},
    };
    const std::vector<std::string> unitLogs = UnitLogs();
    ASSERT_EQ(unitLogs.size(), 4u) << frame->log;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE((r.output ? "decoder " : "encoder ") + std::to_string(r.row + 1));
        const int table = r.output ? WIZARD_OUTPUTS : WIZARD_INPUTS;
        EXPECT_EQ(tool.m_nRowState[table][r.row], r.state);
        EXPECT_EQ(tool.m_strRowResult[table][r.row].ToUtf8(), r.result);
        zvtest::BenchUnit& unit = *(r.output ? decoders : encoders)[static_cast<size_t>(r.row)];
        {
            std::lock_guard<std::mutex> lock(pty.Lock());
            EXPECT_EQ(unit.blocks.checks > 0, r.checked);
        }
        EXPECT_EQ(tcp->Accepted(&unit) > 0, r.checked);
        // The status log says a unit is done only for the units that are.
        const bool done = r.state == WIZARD_ROW_DONE;
        EXPECT_EQ(unitLogs[i].find("AutoConfig: Successfully Done.") != std::string::npos, done) << unitLogs[i];
    }
    EXPECT_NE(unitLogs[3].find("Device \"Output 2\" Configuration failed (0x01000000)"), std::string::npos)
        << unitLogs[3];
    EXPECT_EQ(tool.m_strStatus, u"Configuration finished: 2 Devices successfully, 2 failed.");
}

class IpEditor : public CDialogConfigEditor {
public:
    bool Idle() const { return m_nRunning == 0 && m_nProgress == 100; }
};

// "Save file and Update Switch" for units the editor collected over the
// network: each unit is set at its address; one whose write does not verify
// and one that answers nothing to the read-back fail, a good one is set.
TEST_F(ConfigEditorOverIp, UnitsCollectedOverTheNetworkAreSetAtTheirAddresses)
{
    std::vector<std::unique_ptr<CSDevice>> scanned;
    IpEditor editor;
    editor.m_roles = frame->ConfigTool().EditorRoles();
    editor.m_strFileName = u"Stage.asc";
    editor.m_nInputs = 3;
    editor.m_nOutputs = 0;
    for (int r = 0; r < 3; ++r) {
        AddUnit(false, r + 1, static_cast<size_t>(r));
        auto d = std::make_unique<CSDevice>();
        d->SetOwner(frame->DeviceOwner());
        d->DeviceType = 37;
        d->Configuration().EditorConnectionChoice = 0;
        d->SystemID = 0;
        d->NewSystemID = r + 1;
        d->DeviceName = u"Factory Enc";
        d->NewDeviceName = CString::Formatted(u"Cam %d", r + 1);
        d->MainIPAddress = CString::FromUtf8(hosts[static_cast<size_t>(r)].addr);
        d->MainIPPort = d->NewMainIPPort = u"23";
        d->NewMainIPAddress = CString::Formatted(u"192.168.001.%03d", 61 + r);
        d->NewMainIPMask = u"255.255.255.000";
        d->VideoIPAddress = u"169.254.001.050";
        d->NewVideoIPAddress = CString::Formatted(u"169.254.002.%03d", 61 + r);
        d->NewVideoIPMask = u"255.255.000.000";
        d->MainMAC = d->NewMainMAC = CString::Formatted(u"3A:C4:17:00:10:%02X", r + 1);
        d->SwitchMAC = CString::Formatted(u"3a:c4:17:FF:FF:%02X", r + 1);
        // The scan found the unit at its address.
        auto seen = std::make_unique<CSDevice>();
        seen->DeviceType = 37;
        seen->MainIPAddress = d->MainIPAddress;
        seen->DeviceName = d->DeviceName;
        frame->found.push_back(seen.get());
        scanned.push_back(std::move(seen));
        editor.m_arrInputs[static_cast<size_t>(r)] = std::move(d);
        editor.m_nSelected[EDITOR_INPUTS][r] = 1;
    }
    units[1]->blocks.keptName = "Kept";  // its write does not verify
    units[2]->blocks.silent = true;      // answers nothing to the read-back
    tcp->Start();

    editor.OnStart();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (!editor.Idle() && std::chrono::steady_clock::now() < deadline)
        Tick(deadline);
    ASSERT_TRUE(editor.Idle()) << frame->log;
    for (auto& unit : editor.m_arrInputs)
        if (unit)
            unit->Link().CloseConnection();

    struct Row {
        int state;
        const char* result;
    };
    const Row rows[] = {
        {EDITOR_ROW_DONE, "Set Device Configuration Successfully."},
        {EDITOR_ROW_FAILED, "Error: Device Configuration failed."},
        {EDITOR_ROW_FAILED, "Error: Device Configuration failed."},
    };
    const std::vector<std::string> unitLogs = UnitLogs();
    ASSERT_EQ(unitLogs.size(), 3u) << frame->log;
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE("input " + std::to_string(r + 1));
        EXPECT_EQ(editor.m_nRowState[EDITOR_INPUTS][r], rows[r].state) << unitLogs[static_cast<size_t>(r)];
        EXPECT_EQ(editor.m_strRowResult[EDITOR_INPUTS][r].ToUtf8(), rows[r].result);
        const bool done = rows[r].state == EDITOR_ROW_DONE;
        EXPECT_EQ(unitLogs[static_cast<size_t>(r)].find("AutoConfig: Successfully Done.") != std::string::npos, done)
            << unitLogs[static_cast<size_t>(r)];
        const CSDevice& row = *editor.m_arrInputs[static_cast<size_t>(r)];
        EXPECT_EQ((row.ConfigChangeMarks & EDITOR_MARK_CONFIGURED) != 0, done);
        // Every unit was reached at its address and got the session over IP.
        EXPECT_GT(tcp->Accepted(units[static_cast<size_t>(r)].get()), 0);
        std::lock_guard<std::mutex> lock(pty.Lock());
        EXPECT_GT(units[static_cast<size_t>(r)]->blocks.sessions, 0);
        EXPECT_EQ(units[static_cast<size_t>(r)]->blocks.refused, 0);
    }
    {
        std::lock_guard<std::mutex> lock(pty.Lock());
        EXPECT_EQ(units[0]->blocks.SystemId(), 1);
        EXPECT_EQ(units[0]->blocks.StoredName(), "Cam 1");
    }
    EXPECT_EQ(editor.m_strUnitResult, u"Configuration finished: 1 Devices successfully, 2 failed.");
}

}  // namespace
