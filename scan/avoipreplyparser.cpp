#include "scan/avoipreplyparser.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "iptv/ipopcodes.h"
#include "scan/avoipcommandqueue.h"
#include "scan/scanaddress.h"
#include "scan/scancontext.h"
#include "scan/scanhost.h"
#include "scan/selection.h"
#include "scan/unittrees.h"

namespace {

using iptv::Family;
using iptv::ReplyTarget;
using Rx = ScannedRxRecord;
using Tx = ScannedTxRecord;
using Rep = ScannedUnitReported;

// Where a reply field goes: the member of each family's record (null where that
// family has none) and its copy among the reported values.
template <class V>
struct Members {
    V Rx::*rx = nullptr;
    V Tx::*tx = nullptr;
    V Rep::*reported = nullptr;
};

struct RecordField {
    ReplyTarget target;
    int readBit;  // the panel's read that the reply answers
    Members<int> number;
    Members<CString> text;
    int settlesRdFlag = 0;  // RD_ bits cleared
};

const RecordField RecordFields[] = {
    {ReplyTarget::LanStatus, READ_LAN, {&Rx::LanSt, &Tx::LanSt}, {}},
    {ReplyTarget::HdcpStatus, READ_HDCP, {&Rx::Hdcp, &Tx::Hdcp}, {}},
    {ReplyTarget::VideoLock, READ_VIDEO_LOCK, {&Rx::VLock, &Tx::VLock}, {}},
    {ReplyTarget::GroupId, READ_GROUP_ID, {&Rx::Id, &Tx::Id, &Rep::RepId}, {}, RD_GROUP_OWED},
    {ReplyTarget::DhcpMode, READ_DHCP, {&Rx::Dhcp, &Tx::Dhcp, &Rep::RepDhcp}, {}},
    {ReplyTarget::UartBaudrate, READ_UART, {&Rx::UartBr, &Tx::UartBr}, {}},
    {ReplyTarget::IpAddress, READ_IP, {}, {&Rx::IpAddr, &Tx::IpAddr, &Rep::RepIpAddr}},
    {ReplyTarget::Netmask, READ_IP, {}, {&Rx::IpMask, &Tx::IpMask, &Rep::RepIpMask}},
    {ReplyTarget::Gateway, READ_IP, {}, {&Rx::IpGateway, &Tx::IpGateway, &Rep::RepIpGateway}},
    {ReplyTarget::MacAddress, READ_MAC, {}, {&Rx::MacAddr, &Tx::MacAddr, &Rep::RepMacAddr}, RD_MAC_OWED},
    {ReplyTarget::DeviceName, READ_DEVICE_NAME, {}, {&Rx::Name, &Tx::Name, &Rep::RepName}},
    {ReplyTarget::CommandPort, 0, {&Rx::IpPort, &Tx::IpPort}, {}},
    {ReplyTarget::ScreenMode, READ_FAMILY_1, {&Rx::ScreenMode}, {}},
    {ReplyTarget::TxDeviceIp, READ_FAMILY_2, {}, {&Rx::TxDeviceId}},
    {ReplyTarget::InfoDisplayMode, READ_FAMILY_3, {&Rx::DisplayMode}, {}},
    {ReplyTarget::VideoOutputMode, READ_FAMILY_2, {nullptr, &Tx::VidOutMd}, {}},
    {ReplyTarget::ScaleFhd, READ_FAMILY_3, {nullptr, &Tx::ScaleFhd}, {}},
    {ReplyTarget::ScaleHd, READ_FAMILY_3, {nullptr, &Tx::ScaleHd}, {}},
    {ReplyTarget::FirmwareVersion, READ_FIRMWARE, {}, {&Rx::VersionFw, &Tx::VersionFw}},
    {ReplyTarget::EncoderVersion, READ_FIRMWARE, {}, {&Rx::VersionEc, &Tx::VersionEc}},
};

const RecordField* FindRecordField(ReplyTarget target)
{
    for (const RecordField& f : RecordFields)
        if (f.target == target)
            return &f;
    return nullptr;
}

CString TextOrEmpty(const char16_t* text)
{
    return text ? CString(text) : CString();
}

template <class R, class V>
void Put(R& r, const Members<V>& m, const V& value)
{
    V R::*member = nullptr;
    if constexpr (std::is_same_v<R, Rx>)
        member = m.rx;
    else
        member = m.tx;
    if (member)
        r.*member = value;
    if (m.reported)
        r.Reported.*(m.reported) = value;
}

// One reply from a unit that sent it itself, decoded by its row: the records at
// its address take what it reports.
class Reply {
public:
    Reply(CScanContext& ctx, CObjectPropertiesOwner& properties, CScanUnits& units, CAvoipCommandQueue& queue, CAvoipReplyParser& parser,
          CDeviceSelection& selection, const CString& address, std::vector<ScannedUnitRef>& changed)
        : m_ctx(ctx),
          m_properties(properties),
          m_units(units),
          m_queue(queue),
          m_parser(parser),
          m_selection(selection),
          m_address(address),
          m_changed(changed)
    {
    }

    bool RxMatches() const { return AnyAt(m_ctx.m_rxRecords, m_ctx.m_nRxCount); }
    bool TxMatches() const { return AnyAt(m_ctx.m_txRecords, m_ctx.m_nTxCount); }
    // The unit answered: its failures so far are forgiven (a count a
    // selection or the scan lowered below 0 stays), and a row shown as
    // silent is shown again.
    void ClearFailures()
    {
        ClearFailuresIn(m_ctx.m_rxRecords, m_ctx.m_nRxCount);
        ClearFailuresIn(m_ctx.m_txRecords, m_ctx.m_nTxCount);
    }

    // Fills the records from the row's fields: by the reply's own logic where
    // it has some, else into the records of the row's family.
    void Apply(const iptv::ReplyRow& row, const iptv::ReplyValues& values, int unitPort);

    CString text;

private:
    using Logic = void (Reply::*)();
    struct ReplyLogic {
        int code;
        Family family;
        Logic run;
    };
    static const ReplyLogic Logics[];

    void GroupIdReply();
    void IpAddressReply();
    void MacAddressReply();
    void DeviceNameReply();
    void VideoBitrateReply();
    void UpgradePacketReply();
    void UpgradeStatusReply();
    void ScanReply();

    // The row's fields into one record.
    template <class R>
    void Store(R& r) const
    {
        for (int i = 0; i < m_row->fieldCount; ++i) {
            const iptv::ReplyField& f = m_row->fields[i];
            const RecordField* m = FindRecordField(f.target);
            if (!m)
                continue;
            if (iptv::IsNumberKind(f.kind))
                Put(r, m->number, static_cast<int>(m_values->numbers[f.arg]));
            else
                Put(r, m->text, m_values->texts[f.arg]);
            r.RdFlag &= ~m->settlesRdFlag;
        }
    }
    // The read the row's fields answer; 0 when they fill no record field.
    int ReadBit() const
    {
        for (int i = 0; i < m_row->fieldCount; ++i)
            if (const RecordField* m = FindRecordField(m_row->fields[i].target))
                return m->readBit;
        return 0;
    }

    template <class R, size_t N>
    bool AnyAt(const ScannedRecordTable<R, N>& records, int count) const
    {
        for (int i = 0; i < count; ++i)
            if (IsSameIp(records[static_cast<size_t>(i)].IpAddr, m_address))
                return true;
        return false;
    }
    template <class R, size_t N>
    void ClearFailuresIn(ScannedRecordTable<R, N>& records, int count)
    {
        for (int i = 0; i < count; ++i) {
            R& r = records[static_cast<size_t>(i)];
            if (r.ConnFlag <= 0 || !IsSameIp(r.IpAddr, m_address))
                continue;
            if (r.ConnFlag > CONN_FLAG_SILENT)
                NoteChanged(RefOf<R>(i));
            r.ConnFlag = 0;
        }
    }
    template <class R>
    static ScannedUnitRef RefOf(int index)
    {
        return std::is_same_v<R, Rx> ? ScannedUnitRef::Rx(index) : ScannedUnitRef::Tx(index);
    }
    void NoteChanged(const ScannedUnitRef& unit)
    {
        if (std::find(m_changed.begin(), m_changed.end(), unit) == m_changed.end())
            m_changed.push_back(unit);
    }
    // Updates every matching record (noting those whose rows show a change);
    // the selected one gives up the read's bit and is shown again (unless
    // `refresh` is false).
    template <class R, size_t N, class Fn>
    bool Update(ScannedRecordTable<R, N>& records, int count, int selected, int& pendingMask, int panel, int bit, bool refresh,
                Fn&& fn)
    {
        bool any = false;
        for (int i = 0; i < count; ++i) {
            R& r = records[static_cast<size_t>(i)];
            if (!IsSameIp(r.IpAddr, m_address))
                continue;
            any = true;
            const RecordRowTexts shown = RowTextsOf(r);
            fn(r);
            if (RowTextsOf(r) != shown)
                NoteChanged(RefOf<R>(i));
            if (i == selected && refresh) {
                pendingMask &= ~bit;
                m_properties.ShowObjectProperties(panel, &r);
            }
        }
        return any;
    }
    template <class Fn>
    bool UpdateRx(int bit, bool refresh, Fn&& fn)
    {
        return Update(m_ctx.m_rxRecords, m_ctx.m_nRxCount, m_ctx.m_nSelectedRxRecord, m_ctx.m_nRxPendingMask,
                      PANEL_RX_RECORD, bit, refresh, fn);
    }
    template <class Fn>
    bool UpdateTx(int bit, bool refresh, Fn&& fn)
    {
        return Update(m_ctx.m_txRecords, m_ctx.m_nTxCount, m_ctx.m_nSelectedTxRecord, m_ctx.m_nTxPendingMask,
                      PANEL_TX_RECORD, bit, refresh, fn);
    }
    // Fields both families have: decoders first, encoders only when none matched.
    template <class Fn>
    void UpdateBoth(int bit, Fn&& fn)
    {
        if (!UpdateRx(bit, true, fn))
            UpdateTx(bit, true, fn);
    }
    void SyncRivaduro()
    {
        CSDevice* controller = m_ctx.m_pSelectedController;
        if (controller && controller == m_ctx.GetSwitcher(0))
            m_units.SyncInputsFromScan(controller);
    }

    CScanContext& m_ctx;
    CObjectPropertiesOwner& m_properties;
    CScanUnits& m_units;
    CAvoipCommandQueue& m_queue;
    CAvoipReplyParser& m_parser;
    CDeviceSelection& m_selection;
    const CString m_address;
    std::vector<ScannedUnitRef>& m_changed;
    const iptv::ReplyRow* m_row = nullptr;
    const iptv::ReplyValues* m_values = nullptr;
    int m_unitPort = 0;
};

// The replies that do more than fill their fields.
const Reply::ReplyLogic Reply::Logics[] = {
    {20, Family::Any, &Reply::GroupIdReply},
    {26, Family::Any, &Reply::IpAddressReply},
    {28, Family::Any, &Reply::MacAddressReply},
    {32, Family::Any, &Reply::DeviceNameReply},
    {38, Family::Any, &Reply::UpgradePacketReply},
    {40, Family::Any, &Reply::UpgradeStatusReply},
    {266, Family::Encoder, &Reply::VideoBitrateReply},
    {iptv::REPLY_SCAN, Family::Any, &Reply::ScanReply},
};

void Reply::Apply(const iptv::ReplyRow& row, const iptv::ReplyValues& values, int unitPort)
{
    m_row = &row;
    m_values = &values;
    m_unitPort = unitPort;
    for (const ReplyLogic& logic : Logics)
        if (logic.code == row.code && logic.family == row.family) {
            (this->*logic.run)();
            return;
        }
    if (ReadBit() == 0)
        return;  // nothing for the records (acknowledgements, errors)
    auto store = [&](auto& r) { Store(r); };
    switch (row.family) {
    case Family::Any:
        UpdateBoth(ReadBit(), store);
        break;
    case Family::Decoder:
        UpdateRx(ReadBit(), true, store);
        break;
    case Family::Encoder:
        UpdateTx(ReadBit(), true, store);
        break;
    }
}

// A decoder's group feeds the Rivaduro switcher's inputs.
void Reply::GroupIdReply()
{
    auto store = [&](auto& r) { Store(r); };
    if (UpdateRx(READ_GROUP_ID, true, store))
        SyncRivaduro();
    else
        UpdateTx(READ_GROUP_ID, true, store);
}

// The address becomes the record's key for every later command (the sender
// check has made sure it is the unit's own); the port is the one its packet names.
void Reply::IpAddressReply()
{
    UpdateBoth(READ_IP, [&](auto& r) {
        Store(r);
        r.IpScan = r.IpAddr;
        r.IpPort = m_unitPort;
    });
}

// A record loaded from a scan file learns whether the unit is still the same.
void Reply::MacAddressReply()
{
    const CString& mac = m_values->texts[2];
    UpdateBoth(READ_MAC, [&](auto& r) {
        if (r.FileFlag == 3)
            r.FileFlag = CompareExact(mac, r.MacAddr) ? 1 : 2;
        Store(r);
    });
}

// An encoder's new name changes the Rivaduro switcher's input names.
void Reply::DeviceNameReply()
{
    auto store = [&](auto& r) { Store(r); };
    if (UpdateRx(READ_DEVICE_NAME, true, store))
        return;
    const CString& name = m_values->texts[1];
    bool changed = false;
    UpdateTx(READ_DEVICE_NAME, true, [&](Tx& r) {
        changed = changed || !CompareExact(r.Name, name);
        Store(r);
    });
    if (changed)
        SyncRivaduro();
}

// One of three rates by the group field; the read counts as done with the SD rate.
void Reply::VideoBitrateReply()
{
    const unsigned group = m_values->numbers[2];
    const int rate = static_cast<int>(m_values->numbers[3]);
    int Tx::*member = group == 0 ? &Tx::FhdBitrate : (group == 1 ? &Tx::HdBitrate : &Tx::SdBitrate);
    UpdateTx(READ_FAMILY_1, group > 1, [&](Tx& r) { r.*member = rate; });
}

void Reply::UpgradePacketReply()
{
    const unsigned s = iptv::ReplyStatusValue(*m_values);
    m_queue.StopReplyTimer();
    m_parser.m_nUpgradeResult.store(static_cast<int>(s));
    m_queue.m_nReplyState.store(0);
    text = s == 0 ? CString(u"Upgrade Firmware packet: Done.")
                  : CString::Formatted(u"Upgrade Firmware packet: Failed(%02X).", s);
}

void Reply::UpgradeStatusReply()
{
    const unsigned s = iptv::ReplyStatusValue(*m_values);
    m_queue.StopReplyTimer();
    if (s == 0 || s == 2) {
        m_parser.m_nUpgradeResult.store(2);
        text = u"Upgrade Status: Done.";
    } else if (s == 1) {
        m_parser.m_nUpgradeResult.store(1);
        text = u"Upgrade Status: Processing...";
    } else {
        m_parser.m_nUpgradeResult.store(static_cast<int>(s));
        text = CString::Formatted(u"Upgrade Status: Failed(%02X).", s);
    }
    m_queue.m_nReplyState.store(0);
}

// A unit answering the scan: a new record unless one has its name and address,
// and the first reads of its MAC address and group.
void Reply::ScanReply()
{
    const CString& name = m_values->texts[1];
    const CString& ip = m_values->texts[2];
    const bool decoder = m_values->numbers[5] == 0;
    auto add = [&](auto& table, int& count, int limit, ScannedUnitRef (*ref)(int)) {
        for (int i = 0; i < count; ++i)
            if (CompareExact(table[static_cast<size_t>(i)].Name, name) &&
                IsSameIp(table[static_cast<size_t>(i)].IpAddr, ip))
                return true;
        if (count >= limit || count >= static_cast<int>(table.size()))
            return false;
        auto& r = table[static_cast<size_t>(count)];
        r.Reset();
        Store(r);
        ++count;
        if (m_parser.m_bScanReplyFlag == 0)
            m_selection.RefreshIpSystemLinks();
        NoteChanged(ref(count - 1));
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
    const bool stored = decoder ? add(m_ctx.m_rxRecords, m_ctx.m_nRxCount, MAX_SCANNED_RX, &ScannedUnitRef::Rx)
                                : add(m_ctx.m_txRecords, m_ctx.m_nTxCount, MAX_SCANNED_TX, &ScannedUnitRef::Tx);
    if (!stored)
        text += decoder ? u"\r\nError: RX Devices number reach maximum."
                        : u"\r\nError: TX Devices number reach maximum.";
}

}  // namespace

CAvoipReplyParser::CAvoipReplyParser(CScanContext& context, CScanHost& host, const CScanSessionRoles& roles, CLogLines& log, CScanUnits& units,
                                     CAvoipCommandQueue& queue, CDeviceSelection& selection, platform::TimerHost& timers)
    : m_ctx(context), m_host(host), m_roles(roles), m_log(log), m_units(units), m_queue(queue), m_selection(selection), m_timers(timers)
{
}

bool CAvoipReplyParser::AddReplySlot(const BYTE* data, int length, uint32_t sourceIp)
{
    return m_slots.Add(data, length, sourceIp);
}

void CAvoipReplyParser::ParseAvoipReplies()
{
    m_slots.ReadAll([this](const comm::ReplySlot& slot) { ParseSlot(slot); });
    if (!m_changedUnits.empty() && !m_timers.IsTimerRunning(TIMER_KEY_ROW_REFRESH) &&
        !m_timers.SetTimer(TIMER_KEY_ROW_REFRESH, ROW_REFRESH_MS))
        RefreshChangedRows();  // no tick to wait for: the rows are shown now
}

bool CAvoipReplyParser::DispatchTimer(UINT key)
{
    if (key != TIMER_KEY_ROW_REFRESH)
        return false;
    RefreshChangedRows();
    return true;
}

// In table order, encoders first: a new record's row then always follows rows
// that are already there.
void CAvoipReplyParser::RefreshChangedRows()
{
    m_timers.KillTimer(TIMER_KEY_ROW_REFRESH);
    std::vector<ScannedUnitRef> units;
    units.swap(m_changedUnits);
    std::sort(units.begin(), units.end(), [](const ScannedUnitRef& a, const ScannedUnitRef& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.index < b.index;
    });
    for (const ScannedUnitRef& unit : units)
        m_host.RefreshUnitRow(unit);
}

void CAvoipReplyParser::ParseSlot(const comm::ReplySlot& slot)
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

    // The sender field, read even from a packet that fails its checks.
    iptv::Packet claimed;
    iptv::ReadSender(d, size, claimed.sender);
    const CString address = iptv::SenderText(claimed);
    const CString prefix = u"R << (" + address + u")";
    if (iptv::SenderAddress(claimed) != slot.sourceIp) {
        m_log.AppendLog(m_log.MakeLogTimestamp() + prefix + u" Dropped: sent from " +
                         AddressNumberText(slot.sourceIp) + u".\r\n");
        return;
    }
    const CString protocolError = m_log.MakeLogTimestamp() + prefix + u" Protocol Error.\r\n";
    if (status != iptv::DecodeStatus::Ok) {
        m_log.AppendLog(protocolError);
        return;
    }

    const int code = packet.code;
    Reply reply(m_ctx, m_roles.properties, m_units, m_queue, *this, m_selection, address, m_changedUnits);
    reply.ClearFailures();
    // A reply whose meaning depends on the family goes by the records at the
    // address, a decoder's first; with none there it says nothing.
    const iptv::ReplyRow* row = nullptr;
    if (!iptv::IsFamilyReply(code)) {
        row = iptv::FindReply(code, Family::Any);
        if (!row)
            reply.text = CString::Formatted(u"Unknown Command: %04X", code);
    } else if (reply.RxMatches()) {
        row = iptv::FindReply(code, Family::Decoder);
    } else if (reply.TxMatches()) {
        row = iptv::FindReply(code, Family::Encoder);
    }
    if (row) {
        const int count = packet.length - 1;
        const iptv::ReplyValues values = iptv::DecodeReplyPayload(*row, packet.payload, count);
        const bool failed = row->status != iptv::ReplyStatus::None && iptv::ReplyStatusValue(values) != 0;
        if (row->status == iptv::ReplyStatus::Ack) {
            reply.text = TextOrEmpty(failed ? row->failedText : row->text);
            reply.Apply(*row, values, packet.port);
        } else if (failed) {
            reply.text = TextOrEmpty(row->failedText);
        } else if (count < iptv::ReplyMinimumBytes(*row)) {
            // Values the payload does not hold are never read from the slot's leftovers.
            m_log.AppendLog(protocolError);
            return;
        } else {
            for (int i = 0; i < row->fieldCount; ++i) {
                const iptv::ReplyField& f = row->fields[i];
                if (f.senderCheck && values.numbers[f.arg] != slot.sourceIp) {
                    m_log.AppendLog(m_log.MakeLogTimestamp() + prefix + u" Dropped: " + f.senderCheck + u" " +
                                     values.texts[f.arg] + u" is not the sender's.\r\n");
                    return;
                }
            }
            reply.text = iptv::ReplyLogText(*row, values);
            reply.Apply(*row, values, packet.port);
        }
    }
    if (m_roles.guiEventLog.GetGuiEventLog() > 0)
        m_log.AppendLog(m_log.MakeLogTimestamp() + prefix + u" " + reply.text + u"\r\n");
}
