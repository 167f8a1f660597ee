// The discovery port and the AV-over-IP command port against simulated units
// on their own hosts of the test network.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "comm/avoipcmdport.h"
#include "comm/commreport.h"
#include "comm/localaddresses.h"
#include "comm/udpscanport.h"
#include "comm/workerthread.h"
#include "tests/support/portcollect.h"
#include "tests/sim/simpackets.h"
#include "tests/support/netguard.h"
#include "tests/support/unitsim.h"

using zvtest::Collect;
using zvtest::Collected;
using zvtest::RecordText;
using zvtest::SimUnit;

namespace {

// Thirteen characters without a terminating zero, so callers must pass the length themselves. The
// other probe is also 13 bytes long, which lets the literal 13 in the sends below serve both
// arrays.
const BYTE kProbe[] = {'n', 'a', 'm', 'e', '=', 'Z', 'V', '-', 'N', 'X', '4', '7', '0'};
const BYTE kLt650Probe[] = {'n', 'a', 'm', 'e', '=', 'Z', 'V', '-', 'L', 'T', '6', '5', '0'};

// The value is in host byte order: packet builders take it as it is, while code that fills a
// sockaddr has to put it through htonl first.
uint32_t SelfIp()
{
    uint32_t ip = 0;
    zvsim::ParseIp(zvtest::NetnsSelfAddr(), ip);
    return ip;
}

// Sends one datagram from the test itself to this host's own address.
void SendToSelf(uint16_t port, const void* data, size_t length)
{
    // The socket is not bound, so the system picks its source port. The result of the send is not
    // looked at here: a datagram that does not get out shows up as the caller's wait running out.
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(SelfIp());
    sendto(s, data, length, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(s);
}

// The scan request carries ten zero bytes of payload and comes to 31 bytes in total, the length
// that the tests pass to SendTo as a literal. A unit answers it with the next code, 0x00FF.
zvsim::Bytes ScanPacket()
{
    return zvsim::BuildIptvPacket(SelfIp(), 9002, 0x00FE, zvsim::Bytes(10, 0));
}

// Builds a command with a single zero byte of payload. The header names this host's real address,
// because the port drops packets whose header address differs from the one they came from; that
// also lets the tests send such packets to themselves. Replies carry the opcode plus one: 27 is
// answered by 28, 19 by 20, 31 by 32.
zvsim::Bytes Command(uint16_t opcode)
{
    return zvsim::BuildIptvPacket(SelfIp(), 9001, opcode, {0});
}

// A record that does not parse counts as not having the code; the packet's fields are read only
// after the parse has succeeded.
bool HasCode(const comm::SlotRecord& r, uint16_t code)
{
    zvsim::IptvPacket p;
    return zvsim::ParseIptvPacket(r.data, static_cast<size_t>(r.length), p) && p.code == code;
}

// The derived fixtures hold the port as their own member, so it is destroyed before anything
// declared here: the window and the report it writes to outlive it. Within this class the report
// must stay declared before the scope object that takes its address.
class PortTest : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        // Up to three hosts run simulated units in one test, and the fourth is needed as an
        // address that exists but where nothing listens.
        ASSERT_GE(hosts.size(), 4u);
    }
    std::vector<zvtest::NetnsHost> hosts;
    platform::CollectingTarget window;
    comm::CollectingReport report;
    comm::ScopedCommReport scoped{&report};
};

class ScanPort : public PortTest {
protected:
    void SetUp() override
    {
        PortTest::SetUp();
        // The window has to be set before Open, which fails without one. The local address decides
        // which adapter the probes leave from.
        port.SetNotifyWindow(&window);
        port.SetLocalAddress(CString(zvtest::NetnsSelfAddr()));
        ASSERT_TRUE(port.Open());
    }
    // An empty target means broadcast. The assertion returns from this helper alone, so after a
    // failed send the calling test still runs on to its own wait.
    void Probe(const CString& target = u"", const BYTE* probe = kProbe)
    {
        ASSERT_TRUE(port.SendTo(target, SCAN_PROBE_PORT, probe, 13));
    }
    CUdpScanPort port;
};

class CmdPort : public PortTest {
protected:
    void SetUp() override
    {
        PortTest::SetUp();
        port.SetNotifyWindow(&window);
        port.SetLocalAddress(CString(zvtest::NetnsSelfAddr()));
        ASSERT_TRUE(port.Open());
        // This port has two halves, a UDP receiver and a TCP listener, so a successful Open is
        // checked together with the listener being up.
        ASSERT_TRUE(port.IsListening());
    }
    CAvoipCmdPort port;
};

}  // namespace

TEST(DatagramPorts, NothingOpensOrSendsWithoutAWindow)
{
    CUdpScanPort scan;
    CAvoipCmdPort cmd;
    EXPECT_FALSE(scan.Open());
    EXPECT_FALSE(scan.IsOpen());
    EXPECT_FALSE(scan.SendTo(u"", SCAN_PROBE_PORT, kProbe, 13));
    EXPECT_FALSE(cmd.Open());
    EXPECT_FALSE(cmd.IsListening());
    // A valid packet is used, so that the missing window is what remains to explain the refusal of
    // both the UDP and the TCP send.
    auto scanPacket = ScanPacket();
    EXPECT_FALSE(cmd.SendTo(u"", AVOIP_UDP_PORT, scanPacket.data(), 31));
    EXPECT_FALSE(cmd.SendTcp(u"10.77.0.11", AVOIP_TCP_PORT, scanPacket.data(), 31));
}

TEST(LocalAddresses, ListsTheAdaptersThatAreUpWithoutLoopback)
{
    std::vector<std::unique_ptr<CNetworkData>> list;
    // The function appends to the list. The entry put in here stays at index 0, the one adapter
    // found lands at index 1, and the size becomes 2.
    list.push_back(std::make_unique<CNetworkData>());  // not emptied first
    ASSERT_TRUE(GetLocalAddresses(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->IpAddress, CString(zvtest::NetnsSelfAddr()));
    EXPECT_EQ(list[1]->AdapterName, u"zv0");
}

TEST_F(ScanPort, ProbeIsAnsweredByTheUnitsOfThatFamily)
{
    SimUnit lobby(hosts[0], {"--product", "ZV-NX470DEC7", "--name", "Lobby", "--id", "12"});
    SimUnit box(hosts[1], {"--product", "ZV-LT650", "--name", "Box", "--id", "3", "--port", "5000"});
    // Both units must be listening before the probe goes out, since a datagram sent to a socket
    // that is not yet open is lost and nothing repeats it.
    ASSERT_TRUE(lobby.Ready() && box.Ready());
    Probe();
    Collected c;
    // A record is stored before its message is posted: wait for both.
    ASSERT_TRUE(Collect(window, port.Ring(), c, 3000, [&](const Collected& x) {
        return !x.From(lobby.Addr()).empty() && x.Count(platform::WM_SCANPORT_DATA) >= 1;
    }));
    auto recs = c.From(lobby.Addr());
    std::string want = "{\"Product\":\"ZV-NX470DEC7\",\"Name\":\"Lobby\",\"Id\":\"12\",\"Ip\":\"" + lobby.Addr() + "\"}";
    EXPECT_EQ(RecordText(recs[0]), want);
    EXPECT_EQ(c.messages[0].message, platform::WM_SCANPORT_DATA);
    EXPECT_EQ(c.messages[0].wParam, want.size());
    EXPECT_TRUE(c.From(box.Addr()).empty());

    // The second probe reaches the control box; "0.0.0.0" also means broadcast.
    Probe(u"0.0.0.0", kLt650Probe);
    // The same collection is passed again and keeps what it already holds, so the waits and counts
    // in these tests run over everything received since the start of the test.
    ASSERT_TRUE(Collect(window, port.Ring(), c, 3000, [&](const Collected& x) { return !x.From(box.Addr()).empty(); }));
    EXPECT_NE(RecordText(c.From(box.Addr())[0]).find("\"Port\":\"5000\""), std::string::npos);
}

TEST_F(ScanPort, ReplyClaimingAnotherAddressIsDroppedAndLogged)
{
    SimUnit liar(hosts[0], {"--product", "ZV-NX470", "--claim-ip", "10.77.0.99"});
    SimUnit honest(hosts[1], {"--product", "ZV-NX470ENC"});
    ASSERT_TRUE(liar.Ready() && honest.Ready());
    Probe();
    Collected c;
    ASSERT_TRUE(Collect(window, port.Ring(), c, 3000, [&](const Collected& x) { return !x.From(honest.Addr()).empty(); }));
    ASSERT_TRUE(Collect(window, port.Ring(), c, 3000,
                        [&](const Collected&) { return report.CountLines(u"claims to come from 10.77.0.99") > 0; }));
    // The port takes datagrams in turn: once a marker sent now is in, so is
    // every message of the replies before it.
    SendToSelf(SCAN_REPLY_PORT, "marker", 6);
    ASSERT_TRUE(Collect(window, port.Ring(), c, 3000, [&](const Collected& x) {
        return !x.From(zvtest::NetnsSelfAddr()).empty() && x.Count(platform::WM_SCANPORT_DATA) >= 2;
    }));
    EXPECT_TRUE(c.From(liar.Addr()).empty());
    EXPECT_EQ(c.Count(platform::WM_SCANPORT_DATA), 2);  // the honest unit's and the marker's
}

// The simulated unit sends an oversize datagram and an empty one besides its proper answer.
// Neither may end the receive loop, store a record or post an error message.
TEST_F(ScanPort, OversizeAndEmptyDatagramsLeaveThePortOpen)
{
    SimUnit unit(hosts[0], {"--product", "ZV-NX470", "--oversize"});
    ASSERT_TRUE(unit.Ready());
    Probe();
    Collected c;
    ASSERT_TRUE(Collect(window, port.Ring(), c, 3000, [&](const Collected& x) { return !x.From(unit.Addr()).empty(); }));
    EXPECT_EQ(c.Count(platform::WM_SCANPORT_ERROR), 0);
    EXPECT_EQ(c.From(unit.Addr()).size(), 1u);  // the empty one stored nothing
    EXPECT_TRUE(port.IsOpen());
    // Counted before the second probe, because that probe makes the unit answer again and could
    // add another such line.
    EXPECT_EQ(report.CountLines(u"dropped a datagram of 1500 bytes"), 1);
    // Later answers still arrive.
    Probe();
    ASSERT_TRUE(Collect(window, port.Ring(), c, 3000, [&](const Collected& x) { return x.From(unit.Addr()).size() == 2; }));
}

TEST_F(ScanPort, ManyMessagesOneTakeAndRecordsCutTo128)
{
    std::string big(200, 'b'), a(10, 'a'), b(10, 'c');
    SendToSelf(SCAN_REPLY_PORT, big.data(), big.size());
    SendToSelf(SCAN_REPLY_PORT, a.data(), a.size());
    SendToSelf(SCAN_REPLY_PORT, b.data(), b.size());
    // A record is stored before its message is posted, so three messages mean that all three
    // records are in the ring before it is emptied below.
    ASSERT_TRUE(window.WaitFor(3, 3000));
    auto msgs = window.Take();
    ASSERT_EQ(msgs.size(), 3u);
    // The first datagram has 200 bytes and is cut to the record size; the message gives the stored
    // length, not the length sent.
    EXPECT_EQ(msgs[0].wParam, 128u);
    EXPECT_EQ(msgs[1].wParam, 10u);
    std::vector<BYTE> bytes;
    // One take returns all waiting records as whole 128-byte slots, 3 * 128 = 384 bytes. Slot two
    // starts at byte 128, and its ten characters end at 137, so byte 138 is the zero fill.
    EXPECT_EQ(port.Ring().TakeWaiting(bytes), 3 * 128);
    EXPECT_EQ(bytes[127], 'b');
    EXPECT_EQ(bytes[128], 'a');
    EXPECT_EQ(bytes[138], 0);
    EXPECT_EQ(port.Ring().TakeWaiting(bytes), 0);  // the later handler runs find it empty
    // Taking the records does not move the write position back: it still stands after the third
    // slot.
    EXPECT_EQ(port.Ring().GetWritePos(), 384u);
}

TEST_F(ScanPort, CloseEndsTheThreadAtOnceAndTheBindIsExclusive)
{
    CUdpScanPort second;
    second.SetNotifyWindow(&window);
    EXPECT_FALSE(second.Open());  // 4578 is taken
    // A bind that fails because the port is in use is told by the return value alone; no report
    // line is written.
    EXPECT_TRUE(report.Messages().empty());
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(port.Close());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(window.Pending(), 0u);  // a deliberate close posts no error (its thread is joined)
    EXPECT_TRUE(second.Open());
    // The bind is exclusive, so the second port has to let go of the number before the first can
    // open again.
    second.Close();
    EXPECT_TRUE(port.Open());
    SendToSelf(SCAN_REPLY_PORT, "x", 1);
    EXPECT_TRUE(window.WaitFor(1, 3000));
}

TEST_F(ScanPort, TargetThatIsNoAddressSendsNothing)
{
    // Three parts, a host name and a part above 255 are all refused. Parts padded with zeros are
    // accepted, as the fourth call shows.
    EXPECT_FALSE(port.SendTo(u"10.77.0", SCAN_PROBE_PORT, kProbe, 13));
    EXPECT_FALSE(port.SendTo(u"host.example", SCAN_PROBE_PORT, kProbe, 13));
    EXPECT_FALSE(port.SendTo(u"10.77.0.300", SCAN_PROBE_PORT, kProbe, 13));
    EXPECT_TRUE(port.SendTo(u"010.077.000.011", SCAN_PROBE_PORT, kProbe, 13));
    // Sends leave from the chosen adapter's address; one this PC does not have fails.
    port.SetLocalAddress(u"10.77.0.99");
    EXPECT_FALSE(port.SendTo(u"", SCAN_PROBE_PORT, kProbe, 13));
    // The parts are read as decimal: 010 is 10 and 077 is 77. Read as octal they would give 8 and
    // 63, an address this host does not have, and the send would fail as it did just before.
    port.SetLocalAddress(u"010.077.000.010");
    EXPECT_TRUE(port.SendTo(u"", SCAN_PROBE_PORT, kProbe, 13));
}

TEST_F(CmdPort, ScanBroadcastIsAnsweredOnUdp)
{
    SimUnit rx(hosts[0], {"--avoip", "dec", "--name", "RX-Lobby", "--group", "7"});
    SimUnit tx(hosts[1], {"--avoip", "enc", "--name", "TX-Rack"});
    ASSERT_TRUE(rx.Ready() && tx.Ready());
    auto scan = ScanPacket();
    ASSERT_EQ(scan.size(), 31u);
    ASSERT_TRUE(port.SendTo(u"", AVOIP_UDP_PORT, scan.data(), 31));
    Collected c;
    ASSERT_TRUE(Collect(window, port.Ring(), c, 3000,
                        [&](const Collected& x) { return !x.From(rx.Addr()).empty() && !x.From(tx.Addr()).empty(); }));
    zvsim::IptvPacket reply;
    auto r = c.From(rx.Addr())[0];
    ASSERT_TRUE(zvsim::ParseIptvPacket(r.data, static_cast<size_t>(r.length), reply));
    EXPECT_EQ(reply.code, 0x00FF);
    // The name stands at the start of the payload and ends at its first zero byte, where the
    // string constructor stops.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.payload.data())), "RX-Lobby");
    // The group is two bytes with the high one first: 0 * 256 + 7 = 7.
    EXPECT_EQ(reply.payload[38] * 256 + reply.payload[39], 7);
    EXPECT_EQ(reply.payload[40], 0);  // a decoder
    // Our own broadcast comes back too, from our own address (the parser drops it).
    EXPECT_EQ(c.From(zvtest::NetnsSelfAddr()).size(), 1u);
}

TEST_F(CmdPort, TcpRepliesArriveWholeWhetherSplitOrCoalesced)
{
    SimUnit plain(hosts[0], {"--avoip", "dec", "--name", "Plain"});
    SimUnit split(hosts[1], {"--avoip", "dec", "--name", "Split", "--tcp-reply", "split"});
    SimUnit both(hosts[2], {"--avoip", "enc", "--name", "Both", "--tcp-reply", "coalesce"});
    ASSERT_TRUE(plain.Ready() && split.Ready() && both.Ready());
    auto send = [&](uint16_t opcode) {
        auto cmd = Command(opcode);
        bool sent = true;
        // SendTcp stands before the "&& sent", so each unit gets the command even when an earlier
        // send failed; the other way round the first failure would skip the rest.
        for (auto* u : {&plain, &split, &both})
            sent = port.SendTcp(CString(u->Addr()), AVOIP_TCP_PORT, cmd.data(), static_cast<int>(cmd.size())) && sent;
        return sent;
    };
    ASSERT_TRUE(send(27));  // Get MAC Address
    Collected c;
    ASSERT_TRUE(Collect(window, port.Ring(), c, 4000, [&](const Collected& x) {
        return !x.From(plain.Addr()).empty() && !x.From(split.Addr()).empty() && !x.From(both.Addr()).empty();
    }));
    // A unit takes its next command only once its last reply's connection has
    // been read to its end and closed: a marker command's answer comes after
    // everything the first reply could make.
    ASSERT_TRUE(send(19));
    // The plain and the split unit give one record for each of the two commands, the coalescing
    // one gives two: 2 + 2 + 4 = 8 records, with one message each.
    ASSERT_TRUE(Collect(window, port.Ring(), c, 4000, [&](const Collected& x) {
        return x.From(plain.Addr()).size() >= 2 && x.From(split.Addr()).size() >= 2 &&
               x.From(both.Addr()).size() >= 4 && x.Count(platform::WM_AVOIPCMD_DATA) >= 8;
    }));
    auto codes = [&](const SimUnit& u) {
        std::vector<uint16_t> out;
        for (const auto& r : c.From(u.Addr())) {
            zvsim::IptvPacket p;
            // A record that is not a whole packet becomes code 0, so a fragment would show up as a
            // mismatch in the lists compared below.
            out.push_back(zvsim::ParseIptvPacket(r.data, static_cast<size_t>(r.length), p) ? p.code : 0);
        }
        return out;
    };
    // Each reply whole and once, the coalesced pair as two packets.
    using Codes = std::vector<uint16_t>;
    EXPECT_EQ(codes(plain), (Codes{28, 20}));
    EXPECT_EQ(codes(split), (Codes{28, 20}));
    // Each command makes this unit send its answer and a packet with code 32 in one go, so two
    // commands give four records in that order.
    EXPECT_EQ(codes(both), (Codes{28, 32, 20, 32}));
    // This 28 is the record's length in bytes, not the reply code: the pieces were joined into one
    // record.
    EXPECT_EQ(c.From(split.Addr())[0].length, 28);
    EXPECT_EQ(c.Count(platform::WM_AVOIPCMD_DATA), 8);  // one message per packet
    EXPECT_EQ(c.Count(platform::WM_AVOIPCMD_ERROR), 0);
    EXPECT_EQ(report.CountLines(u"bytes dropped"), 0);
}

TEST_F(CmdPort, IdlePeerDoesNotHoldTheListener)
{
    // The idle limit of 3 s lies above the 2.5 s allowed for the unit's answer, so an answer in
    // time proves that the listener did not first wait for the stalled peers to be closed.
    port.SetTcpIdleTimeoutMs(3000);
    SimUnit unit(hosts[0], {"--avoip", "dec", "--name", "RX"});
    ASSERT_TRUE(unit.Ready());
    // A peer that connects and says nothing, and one that stops inside a packet.
    int idle = socket(AF_INET, SOCK_STREAM, 0);
    int half = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_port = htons(AVOIP_TCP_PORT);
    self.sin_addr.s_addr = htonl(SelfIp());
    ASSERT_EQ(connect(idle, reinterpret_cast<sockaddr*>(&self), sizeof self), 0);
    ASSERT_EQ(connect(half, reinterpret_cast<sockaddr*>(&self), sizeof self), 0);
    auto partial = Command(5);
    ASSERT_EQ(send(half, partial.data(), 12, 0), 12);
    // Eight seconds is longer than the idle limit, so a recv that returns 0 below means the port
    // closed the connection; a wait that ran out would return -1.
    timeval tv{8, 0};
    setsockopt(idle, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(half, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);

    auto start = std::chrono::steady_clock::now();
    auto cmd = Command(31);
    ASSERT_TRUE(port.SendTcp(CString(unit.Addr()), AVOIP_TCP_PORT, cmd.data(), static_cast<int>(cmd.size())));
    Collected c;
    ASSERT_TRUE(Collect(window, port.Ring(), c, 3000, [&](const Collected& x) { return !x.From(unit.Addr()).empty(); }));
    // Served while both stalled peers are still connected.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_TRUE(HasCode(c.From(unit.Addr())[0], 32));
    // Both stalled peers are closed after the idle time, the half packet logged.
    char b;
    EXPECT_EQ(recv(idle, &b, 1, 0), 0);
    EXPECT_EQ(recv(half, &b, 1, 0), 0);
    EXPECT_EQ(report.CountLines(u"12 bytes dropped"), 1);
    close(idle);
    close(half);
}

TEST_F(CmdPort, ReplyClaimingAnotherAddressIsDroppedOnBothPaths)
{
    SimUnit liar(hosts[0], {"--avoip", "dec", "--claim-ip", "10.77.0.99"});
    ASSERT_TRUE(liar.Ready());
    auto scan = ScanPacket();
    ASSERT_TRUE(port.SendTo(u"", AVOIP_UDP_PORT, scan.data(), 31));
    // The unit answers a TCP command at the address its header claims, so
    // this reply comes in from the liar's real address over TCP.
    auto cmd = Command(27);
    ASSERT_TRUE(port.SendTcp(CString(liar.Addr()), AVOIP_TCP_PORT, cmd.data(), static_cast<int>(cmd.size())));
    Collected c;
    // The two log lines are the sign that both replies came in and were judged; only then does the
    // absence of records from this unit mean anything.
    ASSERT_TRUE(Collect(window, port.Ring(), c, 3000, [&](const Collected&) {
        return report.CountLines(u"UDP 9002: dropped a reply from " + CString(liar.Addr())) == 1 &&
               report.CountLines(u"TCP 9001: dropped a reply from " + CString(liar.Addr())) == 1;
    }));
    EXPECT_TRUE(c.From(liar.Addr()).empty());
}

TEST_F(CmdPort, SendTcpRefusesOrFailsFast)
{
    auto cmd = Command(31);
    const int n = static_cast<int>(cmd.size());
    // These targets are refused without a connection attempt. The empty one, which SendTo takes as
    // a broadcast, has no meaning for TCP.
    for (const char16_t* bad : {u"", u"0.0.0.0", u"000.000.000.000", u"255.255.255.255", u"garbage", u"10.77.0"}) {
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(port.SendTcp(bad, AVOIP_TCP_PORT, cmd.data(), n)) << CString(bad);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    }
    // A host where nothing listens refuses at once; an address with no host
    // gives up by the one-second wait, not the system's minutes.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.SendTcp(CString(hosts[3].addr), AVOIP_TCP_PORT, cmd.data(), n));
    // The limit is below the one-second connect wait, so passing shows that the refusal itself
    // ended the call and not the wait running out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(port.SendTcp(u"10.77.0.99", AVOIP_TCP_PORT, cmd.data(), n));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST_F(CmdPort, ZeroPaddedTargetReachesTheUnit)
{
    SimUnit unit(hosts[0], {"--avoip", "enc", "--name", "TX"});
    ASSERT_TRUE(unit.Ready());
    ASSERT_EQ(unit.Addr(), "10.77.0.11");
    auto cmd = Command(19);
    ASSERT_TRUE(port.SendTcp(u"010.077.000.011", AVOIP_TCP_PORT, cmd.data(), static_cast<int>(cmd.size())));
    Collected c;
    ASSERT_TRUE(Collect(window, port.Ring(), c, 3000, [&](const Collected& x) { return !x.From(unit.Addr()).empty(); }));
    EXPECT_TRUE(HasCode(c.From(unit.Addr())[0], 20));
}

TEST_F(CmdPort, CloseWithAConnectionOpenEndsAtOnceAndReopens)
{
    int peer = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_port = htons(AVOIP_TCP_PORT);
    self.sin_addr.s_addr = htonl(SelfIp());
    ASSERT_EQ(connect(peer, reinterpret_cast<sockaddr*>(&self), sizeof self), 0);
    // A packet over it shows the listener has taken the connection.
    auto first = Command(13);
    ASSERT_EQ(send(peer, first.data(), first.size(), 0), static_cast<ssize_t>(first.size()));
    ASSERT_TRUE(window.WaitFor(1, 3000));
    // Empties the window, so that the message looked at after the reopening can only come from the
    // reopened port.
    window.Take();
    auto start = std::chrono::steady_clock::now();
    port.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.IsListening());
    close(peer);
    EXPECT_TRUE(port.Open());
    auto packet = Command(13);
    // Sent over UDP, so the receiving half is tested after the reopening; the packet names this
    // host's own address, as it must to pass the address check.
    SendToSelf(AVOIP_UDP_PORT, packet.data(), packet.size());
    EXPECT_TRUE(window.WaitFor(1, 3000));
    EXPECT_EQ(window.Take().front().message, platform::WM_AVOIPCMD_DATA);
}

TEST(DatagramPorts, ThreadThatCannotStartIsAFailedOpen)
{
    platform::CollectingTarget window;
    CUdpScanPort scan;
    scan.SetNotifyWindow(&window);
    // Makes the next thread start fail. Once that failure is used up, the same object has to open
    // normally.
    comm::FailThreadStarts(1);
    EXPECT_FALSE(scan.Open());
    EXPECT_FALSE(scan.IsOpen());
    EXPECT_TRUE(scan.Open());  // the socket was released: the port opens next time

    CAvoipCmdPort cmd;
    cmd.SetNotifyWindow(&window);
    comm::FailThreadStarts(1);  // the accept thread
    EXPECT_FALSE(cmd.Open());
    EXPECT_FALSE(cmd.IsListening());
    EXPECT_FALSE(cmd.IsOpen());
    // The second argument lets one start through before the failure. The listener is then already
    // running when the receive thread fails, and Open has to take it down again.
    comm::FailThreadStarts(1, 1);  // the listener starts, the receive thread does not
    EXPECT_FALSE(cmd.Open());
    EXPECT_FALSE(cmd.IsOpen());
    EXPECT_FALSE(cmd.IsListening());
    // Clears the setting, so that the last Open runs with thread starts working as usual.
    comm::FailThreadStarts(0);
    EXPECT_TRUE(cmd.Open());
    EXPECT_TRUE(cmd.IsOpen() && cmd.IsListening());
}
