// The AV-over-IP command queue and reply parser on the real command port,
// against simulated units on their own hosts of the test network: the scan
// broadcast fills the tables, the queue's ticks read each new unit's MAC
// address and group ID, a unit that claims another address is not believed,
// and a unit that never answers is given up.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "comm/avoipcmdport.h"
#include "comm/commreport.h"
#include "platform/messages.h"
#include "platform/timers.h"
#include "scan/avoipcommandqueue.h"
#include "scan/avoipportadapter.h"
#include "scan/avoipreplyparser.h"
#include "scan/scancontext.h"
#include "scan/scanhost.h"
#include "tests/support/netguard.h"
#include "tests/support/unitsim.h"
#include "tests/support/sessiontestsupport.h"

namespace {

class LogHost : public RecordingSessionHost {
public:
    CString MakeLogTimestamp() override { return u"00:00:00    "; }
    void AppendLog(const CString& text) override { log += text.ToUtf8(); }
    int GetGuiEventLog() const override { return 1; }
    std::string log;
};

class ScanTraffic : public testing::Test {
protected:
    ScanTraffic()
        : timers(clock),
          transport(port),
          session(host, host.Roles(), parts.Links(transport, discovery, probes, timers, nullptr, &host, &host), windowOwner),
          ctx(session.m_scan),
          queue(session.m_cmdQueue),
          parser(session.m_replyParser)
    {
    }

    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 4u);
        timers.SetCallback([this](UINT id) { queue.DispatchTimer(id); });
        port.SetNotifyWindow(&window);
        port.SetLocalAddress(CString(zvtest::NetnsSelfAddr()));
        ASSERT_TRUE(port.Open());
        queue.SetPacketSender(CString(zvtest::NetnsSelfAddr()), u"9002");
    }

    // Hands the port's messages to the parser and ticks the queue (300 ms of
    // its time per turn) until `done` holds or real time runs out.
    bool Run(int timeoutMs, const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (const auto& m : window.Take())
                if (m.message == platform::WM_AVOIPCMD_DATA)
                    parser.OnAvoipCmdData(port.Ring());
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            timers.Advance(300);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    const ScannedRxRecord* Decoder(const std::string& ip) const
    {
        for (int i = 0; i < ctx.m_nRxCount; ++i)
            if (ctx.m_rxRecords[static_cast<size_t>(i)].IpAddr == CString(ip))
                return &ctx.m_rxRecords[static_cast<size_t>(i)];
        return nullptr;
    }
    const ScannedTxRecord* Encoder(const std::string& ip) const
    {
        for (int i = 0; i < ctx.m_nTxCount; ++i)
            if (ctx.m_txRecords[static_cast<size_t>(i)].IpAddr == CString(ip))
                return &ctx.m_txRecords[static_cast<size_t>(i)];
        return nullptr;
    }

    std::vector<zvtest::NetnsHost> hosts;
    comm::CollectingReport report;
    comm::ScopedCommReport scoped{&report};
    platform::CollectingTarget window;
    CAvoipCmdPort port;
    platform::TestClock clock;
    platform::TestTimerHost timers;
    LogHost host;
    CAvoipCmdPortTransport transport;
    // The queue and the parser of a scan session on the real command port.
    SessionRigParts parts;
    StubWindowOwner windowOwner;
    RigDiscoveryPort discovery;
    RigProbePool probes;
    CScanSession session;
    CScanContext& ctx;
    CAvoipCommandQueue& queue;
    CAvoipReplyParser& parser;
};

}  // namespace

TEST_F(ScanTraffic, ScanFindsTheUnitsAndTheQueueReadsTheirMacAndGroup)
{
    zvtest::SimUnit enc(hosts[0], {"--avoip", "enc", "--name", "EncA", "--group", "5", "--mac", "3A:C4:17:00:00:11"});
    zvtest::SimUnit dec(hosts[1], {"--avoip", "dec", "--name", "DecB", "--group", "7", "--mac", "3A:C4:17:00:00:22",
                                   "--tcp-reply", "udp"});
    zvtest::SimUnit liar(hosts[2], {"--avoip", "dec", "--name", "Liar", "--claim-ip", "10.77.0.99"});
    ASSERT_TRUE(enc.Ready() && dec.Ready() && liar.Ready());

    parser.m_bScanReplyFlag = 1;
    queue.StartQueueTimer();
    queue.WriteScanPacket();
    ASSERT_TRUE(queue.BroadcastScanPacket());
    ASSERT_TRUE(Run(20000, [&] {
        const ScannedTxRecord* e = Encoder(enc.Addr());
        const ScannedRxRecord* d = Decoder(dec.Addr());
        return e && d && e->RdFlag == 0 && d->RdFlag == 0;
    })) << host.log;

    const ScannedTxRecord* e = Encoder(enc.Addr());
    EXPECT_EQ(e->Name, u"EncA");
    EXPECT_EQ(e->MacAddr, u"3A:C4:17:00:00:11");
    EXPECT_EQ(e->Id, 5);
    EXPECT_EQ(e->IpPort, 9001);
    const ScannedRxRecord* d = Decoder(dec.Addr());
    EXPECT_EQ(d->Name, u"DecB");
    EXPECT_EQ(d->MacAddr, u"3A:C4:17:00:00:22");
    EXPECT_EQ(d->Id, 7);
    EXPECT_EQ(ctx.m_nTxCount + ctx.m_nRxCount, 2) << "the unit claiming another address was not believed";
    EXPECT_EQ(host.log.find("Liar"), std::string::npos);
    EXPECT_NE(host.log.find("T >> (" + enc.Addr() + ") \"Get MAC Address\"\r\n"), std::string::npos);
    EXPECT_NE(host.log.find("R << (" + dec.Addr() + ") Group ID:7\r\n"), std::string::npos);
}

TEST_F(ScanTraffic, AUnitThatNeverAnswersIsGivenUp)
{
    zvtest::SimUnit silent(hosts[3], {"--silent"});
    ASSERT_TRUE(silent.Ready());
    // A unit known from an earlier scan, written zero-padded as the scan file holds it.
    int octets[4] = {0, 0, 0, 0};
    std::sscanf(silent.Addr().c_str(), "%d.%d.%d.%d", &octets[0], &octets[1], &octets[2], &octets[3]);
    ScannedRxRecord& r = ctx.m_rxRecords[0];
    r.IpAddr = CString::Formatted(u"%03d.%03d.%03d.%03d", octets[0], octets[1], octets[2], octets[3]);
    r.RdFlag = 3;
    r.ConnFlag = -2;
    ctx.m_nRxCount = 1;
    queue.StartQueueTimer();
    ASSERT_TRUE(Run(60000, [&] { return r.RdFlag == 0; })) << host.log;
    EXPECT_GE(r.ConnFlag, 40);
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    EXPECT_EQ(host.log.find("(R)"), std::string::npos) << "the sends reached it; it just never answered";
}
