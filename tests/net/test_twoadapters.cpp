// A host with two adapters on two networks (tests/netns/zvnet.sh --net2): the
// scan's broadcasts leave by the adapter the user chose, from its address,
// whatever the default route says, and a broadcast that cannot go out is
// reported as failed. Listeners in a host of each network see what reached it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/mainfrm.h"
#include "comm/avoipcmdport.h"
#include "comm/commreport.h"
#include "comm/udpscanport.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/scanprogressdlg.h"
#include "platform/messages.h"
#include "tests/support/framescan.h"
#include "tests/support/netguard.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/unitsim.h"

namespace {

struct Datagram {
    std::string source;
    std::string bytes;
};

// A UDP socket bound to a port inside another host's namespace: a helper
// thread enters that namespace, makes the socket and ends (the socket stays
// in the namespace it was made in).
class Listener {
public:
    Listener(const std::string& ns, uint16_t port)
    {
        std::thread([&] {
            int nsFd = open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
            if (nsFd < 0 || setns(nsFd, CLONE_NEWNET) != 0) {
                if (nsFd >= 0)
                    close(nsFd);
                return;
            }
            close(nsFd);
            m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            a.sin_addr.s_addr = htonl(INADDR_ANY);
            if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                close(m_fd);
                m_fd = -1;
            }
        }).join();
    }
    ~Listener()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Ok() const { return m_fd >= 0; }

    // Everything that arrives before a datagram holding `fence`, at most `ms`.
    std::vector<Datagram> Until(const std::string& fence, int ms = 10000)
    {
        std::vector<Datagram> got;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            char buf[2048];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0)
                continue;
            std::string bytes(buf, static_cast<size_t>(n));
            if (bytes == fence)
                return got;
            char addr[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &from.sin_addr, addr, sizeof addr);
            got.push_back({addr, bytes});
        }
        got.push_back({"", "(no fence within the time)"});
        return got;
    }

private:
    int m_fd = -1;
};

// A plain unicast datagram from this host: it follows whatever went out on
// the same adapter before it, so what came first has arrived.
void SendFence(const std::string& to, uint16_t port, const std::string& text)
{
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, to.c_str(), &a.sin_addr);
    sendto(s, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    close(s);
}

bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

class TwoAdapters : public testing::Test {
protected:
    void SetUp() override
    {
        a = zvtest::NetnsHosts();
        b = zvtest::NetnsHosts2();
        selfA = zvtest::NetnsSelfAddr();
        selfB = zvtest::NetnsSelfAddr2();
        ASSERT_GE(a.size(), 2u);
        ASSERT_GE(b.size(), 2u) << "run through tests/netns/zvnet.sh --net2 2";
        ASSERT_FALSE(selfB.empty());
    }
    void TearDown() override { Shell("ip route replace default dev zv0"); }

    std::vector<zvtest::NetnsHost> a, b;
    std::string selfA, selfB;
    comm::CollectingReport report;
    comm::ScopedCommReport scoped{&report};
    platform::CollectingTarget window;
};

const char kProbe[] = "name=ZV-NX470";

}  // namespace

TEST_F(TwoAdapters, BroadcastsLeaveByTheChosenAdapterWhateverTheDefaultRoute)
{
    CUdpScanPort discovery;
    CAvoipCmdPort cmd;
    discovery.SetNotifyWindow(&window);
    cmd.SetNotifyWindow(&window);
    Listener probesA(a[0].ns, SCAN_PROBE_PORT), probesB(b[0].ns, SCAN_PROBE_PORT);
    Listener packetsA(a[0].ns, AVOIP_UDP_PORT), packetsB(b[0].ns, AVOIP_UDP_PORT);
    ASSERT_TRUE(probesA.Ok() && probesB.Ok() && packetsA.Ok() && packetsB.Ok());
    const std::string packet(31, '\x5A');

    struct Row {
        const char* route;  // the default route of this host
        bool chooseB;
    };
    int n = 0;
    for (const Row& row : {Row{"ip route replace default dev zv0", true}, Row{"ip route replace default dev zv0", false},
                           Row{"ip route replace default dev zv1", false}, Row{"ip route del default", true},
                           Row{"ip route del default", false}}) {
        SCOPED_TRACE(std::string(row.route) + (row.chooseB ? ", adapter B" : ", adapter A"));
        Shell("ip route replace default dev zv0");
        ASSERT_TRUE(Shell(row.route));
        const std::string chosen = row.chooseB ? selfB : selfA;
        // The address as the scan keeps it, zero-padded.
        int p[4] = {0, 0, 0, 0};
        std::sscanf(chosen.c_str(), "%d.%d.%d.%d", &p[0], &p[1], &p[2], &p[3]);
        const CString padded = CString::Formatted(u"%03d.%03d.%03d.%03d", p[0], p[1], p[2], p[3]);
        discovery.SetLocalAddress(padded);
        cmd.SetLocalAddress(padded);
        EXPECT_TRUE(discovery.SendTo(CString(), SCAN_PROBE_PORT, reinterpret_cast<const BYTE*>(kProbe), 13));
        EXPECT_TRUE(cmd.SendTo(CString(), AVOIP_UDP_PORT, reinterpret_cast<const BYTE*>(packet.data()), 31));

        const std::string fence = "fence " + std::to_string(++n);
        for (const auto* host : {&a[0], &b[0]}) {
            SendFence(host->addr, SCAN_PROBE_PORT, fence);
            SendFence(host->addr, AVOIP_UDP_PORT, fence);
        }
        const std::vector<Datagram> none;
        const std::vector<Datagram> probe{{chosen, kProbe}};
        const std::vector<Datagram> scan{{chosen, packet}};
        auto same = [](const std::vector<Datagram>& x, const std::vector<Datagram>& y) {
            if (x.size() != y.size())
                return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (x[i].source != y[i].source || x[i].bytes != y[i].bytes)
                    return false;
            return true;
        };
        auto text = [](const std::vector<Datagram>& x) {
            std::string t;
            for (const auto& d : x)
                t += "[" + d.source + " " + std::to_string(d.bytes.size()) + " bytes] ";
            return t;
        };
        auto gotProbesA = probesA.Until(fence), gotProbesB = probesB.Until(fence);
        auto gotPacketsA = packetsA.Until(fence), gotPacketsB = packetsB.Until(fence);
        EXPECT_TRUE(same(gotProbesA, row.chooseB ? none : probe)) << text(gotProbesA);
        EXPECT_TRUE(same(gotProbesB, row.chooseB ? probe : none)) << text(gotProbesB);
        EXPECT_TRUE(same(gotPacketsA, row.chooseB ? none : scan)) << text(gotPacketsA);
        EXPECT_TRUE(same(gotPacketsB, row.chooseB ? scan : none)) << text(gotPacketsB);
    }
}

TEST_F(TwoAdapters, ABroadcastThatCannotGoOutIsAFailure)
{
    CUdpScanPort discovery;
    discovery.SetNotifyWindow(&window);
    // No adapter holds the address (it went away since it was chosen).
    discovery.SetLocalAddress(u"010.077.003.010");
    EXPECT_FALSE(discovery.SendTo(CString(), SCAN_PROBE_PORT, reinterpret_cast<const BYTE*>(kProbe), 13));
    EXPECT_EQ(report.CountLines(u"UDP 4579: 13 bytes to 255.255.255.255 not sent: no adapter has the address 10.77.3.10"),
              1);
    // No adapter chosen and no default route: nowhere to go.
    ASSERT_TRUE(Shell("ip route del default"));
    discovery.SetLocalAddress(CString());
    EXPECT_FALSE(discovery.SendTo(CString(), SCAN_PROBE_PORT, reinterpret_cast<const BYTE*>(kProbe), 13));
    EXPECT_EQ(report.CountLines(u"UDP 4579: 13 bytes to 255.255.255.255 not sent: Network is unreachable"), 1);
}

// The whole scan on the second adapter while the default route points at the
// first: its broadcasts reach the second network alone, and the unit there is
// found while the one on the first network hears nothing.
TEST_F(TwoAdapters, ScanOnTheSecondAdapterReachesItsNetworkOnly)
{
    zvtest::SimUnit unitA(a[1], {"--avoip", "enc", "--name", "EncA", "--group", "1", "--console", "off"});
    zvtest::SimUnit unitB(b[1], {"--avoip", "dec", "--name", "DecB", "--group", "2", "--console", "off"});
    ASSERT_TRUE(unitA.Ready() && unitB.Ready());
    Listener probesA(a[0].ns, SCAN_PROBE_PORT), probesB(b[0].ns, SCAN_PROBE_PORT);
    Listener packetsA(a[0].ns, AVOIP_UDP_PORT), packetsB(b[0].ns, AVOIP_UDP_PORT);
    ASSERT_TRUE(probesA.Ok() && probesB.Ok() && packetsA.Ok() && packetsB.Ok());

    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    // The scan's own 512 ticks run on the canvas's timers five times faster
    // (the units answer its broadcasts at once); the rest at the pace asked.
    zvtest::ScaledTimerHost ticks{1};
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    frame->Canvas().SetTimerHost(&ticks);
    bool chosen = false;
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_NET_SELECT, [&](platform::ModalDialog& d) {
            for (int i = 0; i < 4 && !chosen; ++i)
                chosen = d.ChooseItem(IDC_NETSEL_LIST, i) && d.GetItemText(IDC_NETSEL_LIST) == u"010.077.002.010";
            EXPECT_TRUE(d.ClickItem(chosen ? IDOK : IDCANCEL));
        });
        prompts.DriveDialog(IDD_NET_SCAN, [&ticks](platform::ModalDialog& d) {
            ticks.SetScale(5);
            EXPECT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_OK); }, 120000));
            ticks.SetScale(1);
            EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
        });
        ASSERT_TRUE(zvtest::RunScanCommand(*frame));
    }
    ASSERT_TRUE(chosen);

    for (const auto* host : {&a[0], &b[0]}) {
        SendFence(host->addr, SCAN_PROBE_PORT, "fence");
        SendFence(host->addr, AVOIP_UDP_PORT, "fence");
    }
    auto gotProbesA = probesA.Until("fence"), gotProbesB = probesB.Until("fence");
    auto gotPacketsA = packetsA.Until("fence"), gotPacketsB = packetsB.Until("fence");
    EXPECT_TRUE(gotProbesA.empty()) << gotProbesA.size();
    EXPECT_TRUE(gotPacketsA.empty()) << gotPacketsA.size();
    // "name=ZV-NX470" at the start, ticks 128 and 384, "name=ZV-LT650" at 256;
    // the scan packet at the start, ticks 129 and 255.
    ASSERT_EQ(gotProbesB.size(), 4u);
    ASSERT_EQ(gotPacketsB.size(), 3u);
    for (const auto* got : {&gotProbesB, &gotPacketsB})
        for (const Datagram& d : *got)
            EXPECT_EQ(d.source, selfB);
    EXPECT_EQ(gotProbesB[2].bytes, "name=ZV-LT650");

    EXPECT_EQ(frame->Session().m_scan.m_nTxCount, 0);
    ASSERT_EQ(frame->Session().m_scan.m_nRxCount, 1);
    EXPECT_EQ(frame->Session().m_scan.m_rxRecords[0].Name, u"DecB");
    const std::string log = frame->Session().m_log.m_strLog.ToUtf8();
    EXPECT_EQ(log.find("Broadcast of"), std::string::npos) << log;
    frame.reset();
}
