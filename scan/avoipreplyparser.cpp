#include "scan/avoipreplyparser.h"

#include <algorithm>
#include <cstring>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "iptv/ipopcodes.h"
#include "scan/avoipcommandqueue.h"
#include "scan/scanaddress.h"
#include "scan/scancontext.h"
#include "scan/scanhost.h"

namespace {

// The payload of one reply, read through bounds: bytes past the payload's data
// (the check byte, the rest of the slot) read as 0 and end every text.
class Payload {
public:
    Payload(const BYTE* data, int count) : m_data(data), m_count(count) {}
    int Count() const { return m_count; }
    unsigned P(int i) const { return (i >= 0 && i < m_count) ? m_data[i] : 0; }
    unsigned U16(int i) const { return (P(i) << 8) | P(i + 1); }
    unsigned U32(int i) const { return (U16(i) << 16) | U16(i + 2); }
    CString Address(int i) const
    {
        return CString::Formatted(u"%d.%d.%d.%d", P(i), P(i + 1), P(i + 2), P(i + 3));
    }
    uint32_t AddressNumber(int i) const { return U32(i); }
    CString Mac(int i) const
    {
        return CString::Formatted(u"%02X:%02X:%02X:%02X:%02X:%02X", P(i), P(i + 1), P(i + 2), P(i + 3), P(i + 4),
                                  P(i + 5));
    }
    // The narrow text at i up to its zero byte, at most `limit` bytes.
    CString Text(int i, int limit = 1 << 20) const
    {
        if (i < 0 || i >= m_count)
            return CString();
        int n = 0;
        while (i + n < m_count && n < limit && m_data[i + n] != 0)
            ++n;
        return CString::FromLatin1(std::string_view(reinterpret_cast<const char*>(m_data + i), static_cast<size_t>(n)));
    }

private:
    const BYTE* m_data;
    int m_count;
};

CString ByStatus(unsigned status, const char16_t* done, const char16_t* failed)
{
    return CString(status == 0 ? done : failed);
}

}  // namespace

CAvoipReplyParser::CAvoipReplyParser(CScanContext& context, CScanHost& host, CAvoipCommandQueue& queue)
    : m_ctx(context), m_host(host), m_queue(queue), m_slots(AVOIP_REPLY_SLOTS)
{
}

bool CAvoipReplyParser::AddReplySlot(const BYTE* data, int length, uint32_t sourceIp)
{
    if (m_nReplyCount >= AVOIP_REPLY_SLOTS)
        return false;
    AvoipReplySlot& slot = m_slots[static_cast<size_t>(m_nReplyCount)];
    const int n = data ? std::clamp(length, 0, iptv::SLOT_SIZE) : 0;
    std::memset(slot.data, 0, sizeof(slot.data));
    if (n > 0)
        std::memcpy(slot.data, data, static_cast<size_t>(n));
    slot.length = n;
    slot.sourceIp = sourceIp;
    ++m_nReplyCount;
    return true;
}

void CAvoipReplyParser::ParseAvoipReplies()
{
    for (int i = 0; i < m_nReplyCount; ++i)
        ParseSlot(m_slots[static_cast<size_t>(i)]);
    m_nReplyCount = 0;
}

void CAvoipReplyParser::ParseSlot(const AvoipReplySlot& slot)
{
    const BYTE* d = slot.data;
    const int size = slot.length;
    // The program's own broadcast, and anything that is not an "IPTV_CMD"
    // packet, go without a trace.
    if (size >= 14 && std::memcmp(d, m_queue.GetPacketBuffer(), 14) == 0)
        return;
    iptv::Packet packet;
    const iptv::DecodeStatus status = iptv::Decode(d, size, packet, iptv::MAX_REPLY_LENGTH);
    if (status == iptv::DecodeStatus::NotIptv || size < 15)
        return;

    const CString address = CString::Formatted(u"%d.%d.%d.%d", d[8], d[9], d[10], d[11]);
    const uint32_t claimed = (static_cast<uint32_t>(d[8]) << 24) | (static_cast<uint32_t>(d[9]) << 16) |
                             (static_cast<uint32_t>(d[10]) << 8) | d[11];
    const CString prefix = u"R << (" + address + u")";
    if (claimed != slot.sourceIp) {
        m_host.AppendLog(m_host.MakeLogTimestamp() + prefix + u" Dropped: sent from " +
                         AddressNumberText(slot.sourceIp) + u".\r\n");
        return;
    }
    const CString protocolError = m_host.MakeLogTimestamp() + prefix + u" Protocol Error.\r\n";
    if (status != iptv::DecodeStatus::Ok) {
        m_host.AppendLog(protocolError);
        return;
    }

    const int unitPort = packet.port;
    const int code = packet.code;
    const Payload P(packet.payload, packet.length - 1);
    bool tooShort = false;
    auto need = [&](int bytes) {
        if (P.Count() < bytes)
            tooShort = true;
        return !tooShort;
    };

    const int rxSel = m_ctx.m_nSelectedRxRecord;
    const int txSel = m_ctx.m_nSelectedTxRecord;
    auto rxMatches = [&]() {
        for (int i = 0; i < m_ctx.m_nRxCount; ++i)
            if (IsSameIp(m_ctx.m_rxRecords[static_cast<size_t>(i)].IpAddr, address))
                return true;
        return false;
    };
    auto txMatches = [&]() {
        for (int i = 0; i < m_ctx.m_nTxCount; ++i)
            if (IsSameIp(m_ctx.m_txRecords[static_cast<size_t>(i)].IpAddr, address))
                return true;
        return false;
    };
    // Updates every matching record; the selected one gives up the read's bit
    // and is shown again (unless `refresh` is false).
    auto updateRx = [&](int bit, bool refresh, auto&& fn) {
        bool any = false;
        for (int i = 0; i < m_ctx.m_nRxCount; ++i) {
            ScannedRxRecord& r = m_ctx.m_rxRecords[static_cast<size_t>(i)];
            if (!IsSameIp(r.IpAddr, address))
                continue;
            any = true;
            fn(r);
            if (i == rxSel && refresh) {
                m_ctx.m_nRxPendingMask &= ~bit;
                m_host.ShowObjectProperties(PANEL_RX_RECORD, &r);
            }
        }
        return any;
    };
    auto updateTx = [&](int bit, bool refresh, auto&& fn) {
        bool any = false;
        for (int i = 0; i < m_ctx.m_nTxCount; ++i) {
            ScannedTxRecord& r = m_ctx.m_txRecords[static_cast<size_t>(i)];
            if (!IsSameIp(r.IpAddr, address))
                continue;
            any = true;
            fn(r);
            if (i == txSel && refresh) {
                m_ctx.m_nTxPendingMask &= ~bit;
                m_host.ShowObjectProperties(PANEL_TX_RECORD, &r);
            }
        }
        return any;
    };
    // Fields both families have: decoders first, encoders only when none matched.
    auto updateBoth = [&](int bit, auto&& fn) {
        if (!updateRx(bit, true, fn))
            updateTx(bit, true, fn);
    };
    auto syncRivaduro = [&]() {
        CSDevice* controller = m_host.GetSelectedController();
        if (controller && controller == m_ctx.GetSwitcher(0))
            m_host.SyncInputsFromScan(controller);
    };
    enum class Fam { None, Rx, Tx };
    auto familyOf = [&]() { return rxMatches() ? Fam::Rx : (txMatches() ? Fam::Tx : Fam::None); };

    const unsigned s = P.P(0);
    CString text;
    switch (code) {
    case 2:
        text = ByStatus(s, u"Set DHCP Done.", u"Set DHCP Failed.");
        break;
    case 4:
        text = ByStatus(s, u"Set IP_ADDRESS Done.", u"Set IP_ADDRESS Failed.");
        break;
    case 6:
        text = ByStatus(s, u"Set GROUP_ID Done.", u"Set GROUP_ID Failed.");
        break;
    case 8:
        text = ByStatus(s, u"Set UART_BAUD_RATE Done.", u"Set UART_BAUD_RATE Failed.");
        break;
    case 10:
        text = ByStatus(s, u"Set MAC_ADDRESS Done.", u"Set MAC_ADDRESS Failed.");
        break;
    case 12:
        text = ByStatus(s, u"Set SESSION_KEY Done.", u"Set SESSION_KEY Failed.");
        break;
    case 30:
        text = ByStatus(s, u"Set Device Name Done.", u"Set Device Name Failed.");
        break;
    case 36:
        text = ByStatus(s, u"Factory Reset Done.", u"Factory Reset Failed.");
        break;
    case 241:
        text = ByStatus(s, u"REBOOT Done.", u"REBOOT Failed.");
        break;

    case 14:
        if (s != 0) {
            text = u"Get LAN Status Failed.";
        } else if (need(2)) {
            const int v = static_cast<int>(P.P(1));
            text = v == 0 ? u"LAN Status: Link Down" : u"LAN Status: Link Up";
            updateBoth(READ_LAN, [&](auto& r) { r.LanSt = v; });
        }
        break;
    case 16:
        if (s != 0) {
            text = u"Get HDCP Status Failed.";
        } else if (need(2)) {
            const int v = static_cast<int>(P.P(1));
            text = v == 0 ? u"HDCP Status: HDCP don\u2019t open" : u"HDCP Status: HDCP opened";
            updateBoth(READ_HDCP, [&](auto& r) { r.Hdcp = v; });
        }
        break;
    case 18:
        if (s != 0) {
            text = u"Get Video Lock Status Failed.";
        } else if (need(2)) {
            const int v = static_cast<int>(P.P(1));
            text = v == 0 ? u"Video Lock Status: Loose the video signal" : u"Video Lock Status: Video display normal";
            updateBoth(READ_VIDEO_LOCK, [&](auto& r) { r.VLock = v; });
        }
        break;
    case 20:
        if (s != 0) {
            text = u"Get Group ID Failed.";
        } else if (need(3)) {
            const int v = static_cast<int>(P.U16(1));
            text = CString::Formatted(u"Group ID:%d", v);
            auto set = [&](auto& r) {
                r.Id = v;
                r.Reported.RepId = v;
                r.RdFlag &= ~RD_GROUP_OWED;
            };
            if (updateRx(READ_GROUP_ID, true, set))
                syncRivaduro();
            else
                updateTx(READ_GROUP_ID, true, set);
        }
        break;
    case 22:
        if (s != 0) {
            text = u"Get DHCP Mode Failed.";
        } else if (need(2)) {
            const int v = static_cast<int>(P.P(1));
            text = CString::Formatted(u"DHCP Mode:%d", v);
            updateBoth(READ_DHCP, [&](auto& r) {
                r.Dhcp = v;
                r.Reported.RepDhcp = v;
            });
        }
        break;
    case 24:
        if (s != 0) {
            text = u"Get UART Baudrate Failed.";
        } else if (need(5)) {
            const int v = static_cast<int>(P.U32(1));
            text = CString::Formatted(u"UART Baudrate:%d", v);
            updateBoth(READ_UART, [&](auto& r) { r.UartBr = v; });
        }
        break;
    case 26:
        if (s != 0) {
            text = u"Get IP Address Failed.";
        } else if (need(13)) {
            // The address becomes the record's key for every later command:
            // only the unit itself may report it.
            if (P.AddressNumber(1) != slot.sourceIp) {
                m_host.AppendLog(m_host.MakeLogTimestamp() + prefix + u" Dropped: reported address " +
                                 P.Address(1) + u" is not the sender's.\r\n");
                return;
            }
            const CString ip = P.Address(1), mask = P.Address(5), gateway = P.Address(9);
            text = u"IP Address:" + ip + u"\r\n            Netmask:" + mask + u"    Gateway:" + gateway;
            updateBoth(READ_IP, [&](auto& r) {
                r.IpScan = ip;
                r.IpMask = mask;
                r.IpGateway = gateway;
                r.IpPort = unitPort;
                r.IpAddr = r.IpScan;
                r.Reported.RepIpAddr = ip;
                r.Reported.RepIpMask = mask;
                r.Reported.RepIpGateway = gateway;
            });
        }
        break;
    case 28:
        if (s != 0) {
            text = u"Get MAC Address Failed.";
        } else if (need(7)) {
            const CString mac = P.Mac(1);
            text = u"MAC Address:" + mac;
            updateBoth(READ_MAC, [&](auto& r) {
                if (r.FileFlag == 3)
                    r.FileFlag = CompareExact(mac, r.MacAddr) ? 1 : 2;
                r.MacAddr = mac;
                r.Reported.RepMacAddr = mac;
                r.RdFlag &= ~RD_MAC_OWED;
            });
        }
        break;
    case 32: {
        const CString name = P.Text(0);
        text = u"Device Name:" + name;
        auto set = [&](auto& r) {
            r.Name = name;
            r.Reported.RepName = name;
        };
        if (!updateRx(READ_DEVICE_NAME, true, set)) {
            bool changed = false;
            updateTx(READ_DEVICE_NAME, true, [&](auto& r) {
                changed = changed || !CompareExact(r.Name, name);
                set(r);
            });
            if (changed)
                syncRivaduro();
        }
        break;
    }

    case 258:
        switch (familyOf()) {
        case Fam::Rx:
            text = ByStatus(s, u"Set Screen Mode Done.", u"Set Screen Mode Failed.");
            break;
        case Fam::Tx:
            text = ByStatus(s, u"Set Video Bitrate Done.", u"Set Video Bitrate Failed.");
            break;
        case Fam::None:
            break;
        }
        break;
    case 262:
        switch (familyOf()) {
        case Fam::Rx:
            if (s != 0) {
                text = u"Get Screen Mode Failed.";
            } else if (need(2)) {
                const int v = static_cast<int>(P.P(1));
                text = v != 0 ? u"Screen Mode: Screen On" : u"Screen Mode: Screen Off";
                updateRx(READ_FAMILY_1, true, [&](ScannedRxRecord& r) { r.ScreenMode = v; });
            }
            break;
        case Fam::Tx:
            text = ByStatus(s, u"Set Video Output Mode Done.", u"Set Video Output Mode Failed.");
            break;
        case Fam::None:
            break;
        }
        break;
    case 264:
        switch (familyOf()) {
        case Fam::Rx:
            if (need(4)) {
                const CString ip = P.Address(0);
                text = u"TX Device IP:" + ip;
                updateRx(READ_FAMILY_2, true, [&](ScannedRxRecord& r) { r.TxDeviceId = ip; });
            }
            break;
        case Fam::Tx:
            text = ByStatus(s, u"Set Video Down Scale Done.", u"Set Video Down Scale Failed.");
            break;
        case Fam::None:
            break;
        }
        break;
    case 266:
        switch (familyOf()) {
        case Fam::Rx:
            text = ByStatus(s, u"Set Info Display Mode Done.", u"Set Info Display Failed.");
            break;
        case Fam::Tx:
            if (s != 0) {
                text = u"Get Video Bitrate Failed.";
            } else if (need(4)) {
                const unsigned group = P.P(1);
                const int rate = static_cast<int>(P.U16(2));
                if (group == 0) {
                    text = CString::Formatted(u"Full HD Video Bitrate:%d", rate);
                    updateTx(READ_FAMILY_1, false, [&](ScannedTxRecord& r) { r.FhdBitrate = rate; });
                } else if (group == 1) {
                    text = CString::Formatted(u"HD Video Bitrate:%d", rate);
                    updateTx(READ_FAMILY_1, false, [&](ScannedTxRecord& r) { r.HdBitrate = rate; });
                } else {
                    text = CString::Formatted(u"SD Video Bitrate:%d", rate);
                    updateTx(READ_FAMILY_1, true, [&](ScannedTxRecord& r) { r.SdBitrate = rate; });
                }
            }
            break;
        case Fam::None:
            break;
        }
        break;
    case 268:
        switch (familyOf()) {
        case Fam::Rx:
            if (s != 0) {
                text = u"Get Info Display Mode Failed.";
            } else if (need(2)) {
                const int v = static_cast<int>(P.P(1));
                text = v == 0 ? u"Info Display Mode: OSD Auto"
                              : (v == 1 ? u"Info Display Mode: OSD On" : u"Info Display Mode: OSD Off");
                updateRx(READ_FAMILY_3, true, [&](ScannedRxRecord& r) { r.DisplayMode = v; });
            }
            break;
        case Fam::Tx:
            if (s != 0) {
                text = u"Get Video Output Mode Failed.";
            } else if (need(2)) {
                const int v = static_cast<int>(P.P(1));
                static const char16_t* const modes[] = {
                    u"Video Output Mode: Enable All Outputs", u"Video Output Mode: Disable Network",
                    u"Video Output Mode: Disable Loopthrough", u"Video Output Mode: Disable All Outputs"};
                text = modes[std::min(v, 3)];
                updateTx(READ_FAMILY_2, true, [&](ScannedTxRecord& r) { r.VidOutMd = v; });
            }
            break;
        case Fam::None:
            break;
        }
        break;
    case 270:
        switch (familyOf()) {
        case Fam::Rx: {
            const CString version = P.Text(0);
            text = u"Firmware Version:" + version;
            updateRx(READ_FIRMWARE, true, [&](ScannedRxRecord& r) { r.VersionFw = version; });
            break;
        }
        case Fam::Tx:
            if (s != 0) {
                text = u"Get Down Scale Mode Failed.";
            } else if (need(3)) {
                const int f = static_cast<int>(P.P(1));
                const int h = static_cast<int>(P.P(2));
                const bool toSd = h == 2;
                if (f == 0)
                    text = toSd ? u"Down Scale Mode: Full HD, HD->SD" : u"Down Scale Mode: Full HD, HD";
                else if (f == 1)
                    text = toSd ? u"Down Scale Mode: FHD->HD, HD->SD" : u"Down Scale Mode: FHD->HD, HD";
                else
                    text = toSd ? u"Down Scale Mode: FHD->SD, HD->SD" : u"Down Scale Mode: FHD->SD, HD";
                updateTx(READ_FAMILY_3, true, [&](ScannedTxRecord& r) {
                    r.ScaleFhd = f;
                    r.ScaleHd = h;
                });
            }
            break;
        case Fam::None:
            break;
        }
        break;
    case 272:
        if (familyOf() == Fam::Tx) {
            const CString encoderVersion = P.Text(32);
            const CString firmware = P.Text(0, 32);
            text = u"Firmware Version:" + firmware + u"\r\n            Encoder Version:" + encoderVersion;
            updateTx(READ_FIRMWARE, true, [&](ScannedTxRecord& r) {
                r.VersionEc = encoderVersion;
                r.VersionFw = firmware;
            });
        }
        break;

    case 38:
        m_queue.StopReplyTimer();
        m_nUpgradeResult.store(static_cast<int>(s));
        m_queue.m_nReplyState.store(0);
        text = s == 0 ? CString(u"Upgrade Firmware packet: Done.")
                      : CString::Formatted(u"Upgrade Firmware packet: Failed(%02X).", s);
        break;
    case 40:
        m_queue.StopReplyTimer();
        if (s == 0 || s == 2) {
            m_nUpgradeResult.store(2);
            text = u"Upgrade Status: Done.";
        } else if (s == 1) {
            m_nUpgradeResult.store(1);
            text = u"Upgrade Status: Processing...";
        } else {
            m_nUpgradeResult.store(static_cast<int>(s));
            text = CString::Formatted(u"Upgrade Status: Failed(%02X).", s);
        }
        m_queue.m_nReplyState.store(0);
        break;

    case iptv::REPLY_SCAN: {
        if (!need(41))
            break;
        const CString name = P.Text(0, 32);
        const CString ip = P.Address(32);
        const int port = static_cast<int>(P.U16(36));
        const int group = static_cast<int>(P.U16(38));
        const bool decoder = P.P(40) == 0;
        if (P.AddressNumber(32) != slot.sourceIp) {
            m_host.AppendLog(m_host.MakeLogTimestamp() + prefix + u" Dropped: scanned address " + ip +
                             u" is not the sender's.\r\n");
            return;
        }
        text = (decoder ? u"Scan Return >> RX Device Name:" : u"Scan Return >> TX Device Name:") + name +
               CString::Formatted(u"\r\n            IP Address:%d.%d.%d.%d    Port:%d    Group ID:%d", P.P(32),
                                  P.P(33), P.P(34), P.P(35), port, group);
        auto add = [&](auto& table, int& count, int limit) {
            for (int i = 0; i < count; ++i)
                if (CompareExact(table[static_cast<size_t>(i)].Name, name) &&
                    IsSameIp(table[static_cast<size_t>(i)].IpAddr, ip))
                    return true;
            if (count >= limit || count >= static_cast<int>(table.size()))
                return false;
            auto& r = table[static_cast<size_t>(count)];
            r.Reset();
            r.Name = name;
            r.Reported.RepName = name;
            r.IpAddr = ip;
            r.Reported.RepIpAddr = ip;
            r.IpPort = port;
            ++count;
            if (m_bScanReplyFlag == 0)
                m_host.RefreshIpSystemLinks();
            m_host.RefreshDevicesTree(1);
            r.RdFlag = RD_MAC_OWED | RD_GROUP_OWED;
            for (int opcode : {27, 19}) {
                IpCommandRequest request;
                request.Address = FormatIpPlain(ip);
                request.Opcode = opcode;
                m_queue.QueueIpCommand(request);
            }
            r.ConnFlag -= 2;
            return true;
        };
        const bool stored = decoder ? add(m_ctx.m_rxRecords, m_ctx.m_nRxCount, MAX_SCANNED_RX)
                                    : add(m_ctx.m_txRecords, m_ctx.m_nTxCount, MAX_SCANNED_TX);
        if (!stored)
            text += decoder ? u"\r\nError: RX Devices number reach maximum."
                            : u"\r\nError: TX Devices number reach maximum.";
        break;
    }
    case iptv::OPCODE_SCAN:
        text = u"Scan request.";
        break;
    case 0xFFFD:
        text = u"TIMEOUT Error.";
        break;
    case 0xFFFE:
        text = u"UNSUPPORT Error.";
        break;
    case 0xFFFF:
        text = u"CORRUPTED Error.";
        break;
    default:
        text = CString::Formatted(u"Unknown Command: %04X", code);
        break;
    }
    if (tooShort) {
        m_host.AppendLog(protocolError);
        return;
    }
    if (m_host.GetGuiEventLog() > 0)
        m_host.AppendLog(m_host.MakeLogTimestamp() + prefix + u" " + text + u"\r\n");
}
