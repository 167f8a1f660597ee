// Test doubles for the scan logic: a host that records the log and the calls
// the frame would get, a command port that records what it was asked to send,
// and a fixture that wires the queue and parsers on a test timer host.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "iptv/ipopcodes.h"
#include "iptv/iptvpacket.h"
#include "platform/timers.h"
#include "scan/avoipcommandqueue.h"
#include "scan/avoipreplyparser.h"
#include "scan/avoiptransport.h"
#include "scan/scancontext.h"
#include "scan/scanhost.h"
#include "sessiontestsupport.h"

// The session host of the scan tests: every call recorded (sessiontestsupport.h).
class RecordingScanHost : public RecordingSessionHost {};

class RecordingCmdPort : public CAvoipCmdTransport {
public:
    struct Sent {
        std::string address;
        uint16_t port;
        std::vector<BYTE> bytes;
        bool tcp;
        std::string from;  // the local address set when it was sent
    };
    bool IsOpen() const override { return open; }
    bool Open() override
    {
        ++opens;
        open = true;
        return true;
    }
    void SetLocalAddress(const CString& address) override { localAddress = address.ToUtf8(); }
    bool SendTcp(const CString& address, uint16_t port, const BYTE* data, int length) override
    {
        sent.push_back({address.ToUtf8(), port, std::vector<BYTE>(data, data + length), true, localAddress});
        return tcpResult;
    }
    // With holdTcp set, every TCP send runs until the test ends it (EndTcpSend).
    comm::TcpSendState StartTcpSend(const CString& address, uint16_t port, const BYTE* data, int length) override
    {
        if (!holdTcp)
            return CAvoipCmdTransport::StartTcpSend(address, port, data, length);
        sent.push_back({address.ToUtf8(), port, std::vector<BYTE>(data, data + length), true, {}});
        held = comm::TcpSendState::Pending;
        return held;
    }
    comm::TcpSendState PollTcpSend() override
    {
        const comm::TcpSendState s = held;
        if (s != comm::TcpSendState::Pending)
            held = comm::TcpSendState::Idle;
        return s;
    }
    void EndTcpSend(bool ok) { held = ok ? comm::TcpSendState::Sent : comm::TcpSendState::Failed; }
    comm::TcpSendFault GetTcpSendFault() const override { return tcpFault; }
    bool SendTo(const CString& address, uint16_t port, const BYTE* data, int length) override
    {
        sent.push_back({address.ToUtf8(), port, std::vector<BYTE>(data, data + length), false, localAddress});
        return udpResult;
    }
    bool open = true;
    bool udpResult = true;
    std::string localAddress;
    int opens = 0;
    bool tcpResult = true;
    comm::TcpSendFault tcpFault = comm::TcpSendFault::None;  // of a send that failed
    bool holdTcp = false;
    comm::TcpSendState held = comm::TcpSendState::Idle;
    std::vector<Sent> sent;
};

// Builds a reply packet as a unit sends it.
inline std::vector<BYTE> MakeReply(const char* unitIp, int code, const std::vector<BYTE>& payload,
                                   uint16_t port = 9001)
{
    iptv::Packet p;
    int parts[4] = {0, 0, 0, 0};
    std::sscanf(unitIp, "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]);
    for (int i = 0; i < 4; ++i)
        p.sender[i] = static_cast<BYTE>(parts[i]);
    p.port = port;
    p.code = static_cast<uint16_t>(code);
    p.length = static_cast<int>(payload.size()) + 1;
    p.payload = payload.data();
    std::vector<BYTE> out(static_cast<size_t>(iptv::HEADER_SIZE + p.length));
    iptv::Encode(out.data(), static_cast<int>(out.size()), p);
    return out;
}

inline uint32_t Ipv4(const char* text)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    std::sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d);
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// The queue and the reply parser of a scan session on a test timer host whose
// expiries go to them; `Host` records the session's window calls.
template <class Host = RecordingScanHost>
class ScanFixtureOf : public ::testing::Test {
protected:
    template <class... HostArgs>
    explicit ScanFixtureOf(HostArgs&&... hostArgs)
        : host(std::forward<HostArgs>(hostArgs)...),
          rig(host, port),
          clock(rig.clock),
          timers(rig.timers),
          ctx(rig.session.m_scan),
          queue(rig.session.m_cmdQueue),
          parser(rig.session.m_replyParser),
          waits(rig.session.m_waits),
          selection(rig.session.m_selection)
    {
        timers.SetCallback([this](UINT id) { queue.DispatchTimer(id) || parser.DispatchTimer(id); });
        queue.SetPacketSender(u"192.168.1.10", u"9002");
    }

    void Receive(const std::vector<BYTE>& packet, uint32_t source)
    {
        parser.AddReplySlot(packet.data(), static_cast<int>(packet.size()), source);
        parser.ParseAvoipReplies();
    }
    void Receive(const std::vector<BYTE>& packet, const char* source) { Receive(packet, Ipv4(source)); }

    ScannedRxRecord& AddDecoder(const char* ip, const char* name = "Dec")
    {
        ScannedRxRecord& r = ctx.m_rxRecords[static_cast<size_t>(ctx.m_nRxCount++)];
        r.Reset();
        r.IpAddr = ip;
        r.Name = name;
        return r;
    }
    ScannedTxRecord& AddEncoder(const char* ip, const char* name = "Enc")
    {
        ScannedTxRecord& r = ctx.m_txRecords[static_cast<size_t>(ctx.m_nTxCount++)];
        r.Reset();
        r.IpAddr = ip;
        r.Name = name;
        return r;
    }
    IpCommandRequest Request(const char* ip, int opcode, const char* a1 = "", const char* a2 = "",
                             const char* a3 = "")
    {
        IpCommandRequest r;
        r.Address = ip;
        r.Opcode = opcode;
        r.Arg1 = a1;
        r.Arg2 = a2;
        r.Arg3 = a3;
        return r;
    }
    // Opcodes of the TCP sends so far.
    std::vector<int> SentOpcodes() const
    {
        std::vector<int> out;
        for (const auto& s : port.sent)
            if (s.tcp && s.bytes.size() >= 17)
                out.push_back((s.bytes[15] << 8) | s.bytes[16]);
        return out;
    }

    Host host;
    RecordingCmdPort port;
    SessionRig rig;
    platform::TestClock& clock;
    platform::TestTimerHost& timers;
    CScanContext& ctx;
    CAvoipCommandQueue& queue;
    CAvoipReplyParser& parser;
    CWaitCountdown& waits;
    CDeviceSelection& selection;
};

using ScanFixture = ScanFixtureOf<>;
