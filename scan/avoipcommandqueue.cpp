/*
 * Sends numbered commands to network units over TCP, one at a time, and polls units for values
 * still owed. QueueIpCommand puts requests into a ring; a ProcessIpCommandQueue tick first
 * finishes the send in progress, then sends the next request, or polls after a run of empty ticks.
 * SendIpCommand builds the packet, and FinishIpCommand counts a failure against its unit and tries
 * once more. m_lock guards the ring, its counters, the firmware chunk and the upgrade send result.
 * m_packet and m_send are used without it, so the sending methods and the ticks must share one
 * thread.
 */
#include "scan/avoipcommandqueue.h"

#include <algorithm>
#include <cstring>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "scan/avoiptransport.h"
#include "iptv/ipopcodes.h"
#include "scan/scanaddress.h"
#include "scan/scancontext.h"
#include "scan/scanhost.h"

namespace {

// Wraps at the end of the ring: the last slot is followed by slot 0.
int NextSlot(int index)
{
    return (index + 1) % IP_COMMAND_RING_SIZE;
}

// The reads a selected unit may owe, in the order they are asked for.
struct PendingRead {
    // Bit of the pending mask that marks this read as owed.
    int bit;
    int encoderOpcode;
    int decoderOpcode;
};
// The opcode must come from the column of the unit's own kind, since one number can stand for two
// reads: 269 is READ_FIRMWARE for a decoder but READ_FAMILY_3 for an encoder.
constexpr PendingRead PendingReads[] = {
    {READ_DEVICE_NAME, 31, 31}, {READ_IP, 25, 25},         {READ_MAC, 27, 27},         {READ_DHCP, 21, 21},
    {READ_FIRMWARE, 271, 269},  {READ_LAN, 13, 13},        {READ_VIDEO_LOCK, 17, 17},  {READ_HDCP, 15, 15},
    {READ_UART, 23, 23},        {READ_FAMILY_1, 265, 261}, {READ_FAMILY_2, 267, 263}, {READ_FAMILY_3, 269, 267},
    {READ_GROUP_ID, 19, 19},
};

constexpr int OPCODE_GET_GROUP_ID = 19;
constexpr int OPCODE_GET_DEVICE_NAME = 31;
constexpr int OPCODE_GET_MAC = 27;
constexpr int OPCODE_SET_GROUP_ID = 5;
constexpr int OPCODE_UPGRADE_PACKET = 37;
constexpr int OPCODE_UPGRADE_STATE = 39;
constexpr int OPCODE_REBOOT = 240;

// Limit for a unit's ConnFlag, to which a failed first send adds 2 and a polled read adds 1.
// Giving up adds the limit itself once: 21 becomes 41, which is no longer below 40, so the views
// are not refreshed again at the next failure.
constexpr int GIVE_UP_COUNT = 20;
// Counted in queue ticks: 25 empty ticks are only counted, and the 26th polls.
constexpr int IDLE_TICKS_BEFORE_POLL = 25;
// A request equal to the last one sent is held for 8 ticks and goes out on the ninth.
constexpr int TWIN_WAIT_TICKS = 8;
constexpr UINT REPLY_TIMEOUT_MS = 10000;

}  // namespace

CAvoipCommandQueue::CAvoipCommandQueue(CScanContext& context, const CScanSessionRoles& roles, CLogLines& log, CAvoipCmdTransport& port,
                                       platform::TimerHost& timers, CCountdownCalls& waits)
    : m_ctx(context), m_roles(roles), m_log(log), m_port(port), m_timers(timers), m_waits(waits)
{
    // The packet starts with 8 magic bytes, followed by the sender's address in bytes 8 to 11 and
    // its port in bytes 12 and 13.
    std::memcpy(m_packet, iptv::MAGIC, 8);
}

// ---- the ring ------------------------------------------------------------------

bool CAvoipCommandQueue::QueueIpCommand(IpCommandRequest request)
{
    if (request.Address.IsEmpty() || request.Address == u"0.0.0.0")
        return false;
    std::lock_guard<std::mutex> g(m_lock);
    // One slot stays free, because equal indices mean an empty ring. When the ring is full the
    // request is dropped and the caller gets false.
    if (NextSlot(m_nWriteIndex) == m_nReadIndex)
        return false;
    m_entries[m_nWriteIndex].CopyFrom(&request);
    m_nWriteIndex = NextSlot(m_nWriteIndex);
    // A new command restarts the idle count, so polling begins only after the ring has been empty
    // for a full run of ticks.
    m_nIdleCount = 0;
    // Forget the result of the upgrade send before, so that a caller asking for the state does not
    // take an old Sent or Failed for this command's.
    if (request.Opcode == OPCODE_UPGRADE_PACKET || request.Opcode == OPCODE_UPGRADE_STATE) {
        m_upgradeSendState = comm::TcpSendState::Idle;
        m_upgradeSendFault = comm::TcpSendFault::None;
    }
    return true;
}

void CAvoipCommandQueue::CancelUpgradeCommands(const CString& targetIp)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Cancelled entries stay in their slots with opcode 0, which keeps the order of the
        // others; ProcessIpCommandQueue steps over them when they reach the head.
        for (int i = m_nReadIndex; i != m_nWriteIndex; i = NextSlot(i))
            if ((m_entries[i].Opcode == OPCODE_UPGRADE_PACKET || m_entries[i].Opcode == OPCODE_UPGRADE_STATE) &&
                IsSameIp(m_entries[i].Address, targetIp))
                m_entries[i].Opcode = 0;
    }
    StopReplyTimer();
}

comm::TcpSendState CAvoipCommandQueue::GetUpgradeSendState() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_upgradeSendState;
}

comm::TcpSendFault CAvoipCommandQueue::GetUpgradeSendFault() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_upgradeSendFault;
}

// Acts only when the command in m_send is an upgrade command, so the result of an ordinary command
// never overwrites the upgrade state. The transport is asked for a reason only after a failure.
void CAvoipCommandQueue::NoteUpgradeSend(comm::TcpSendState state)
{
    if (m_send.opcode != OPCODE_UPGRADE_PACKET && m_send.opcode != OPCODE_UPGRADE_STATE)
        return;
    std::lock_guard<std::mutex> g(m_lock);
    m_upgradeSendState = state;
    m_upgradeSendFault = state == comm::TcpSendState::Failed ? m_port.GetTcpSendFault() : comm::TcpSendFault::None;
}

// Blanks every queued command for the address, whatever its opcode. It takes m_lock itself, and
// the mutex is not recursive, so callers must not hold it.
void CAvoipCommandQueue::CancelIpCommands(const CString& targetIp)
{
    std::lock_guard<std::mutex> g(m_lock);
    for (int i = m_nReadIndex; i != m_nWriteIndex; i = NextSlot(i))
        if (IsSameIp(m_entries[i].Address, targetIp))
            m_entries[i].Opcode = 0;
}

// Empties the ring and restarts its counters. The slots and m_lastSent keep their contents, so a
// request equal to the last one sent is still held back afterwards.
void CAvoipCommandQueue::ResetRing()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_nWriteIndex = 0;
    m_nReadIndex = 0;
    m_nRepeatCount = 0;
    m_nIdleCount = 0;
}

void CAvoipCommandQueue::DropQueuedCommands()
{
    std::lock_guard<std::mutex> g(m_lock);
    // The ring becomes empty at its present position; unlike ResetRing, this leaves the repeat and
    // idle counts alone.
    m_nReadIndex = m_nWriteIndex;
}

int CAvoipCommandQueue::GetQueuedCount() const
{
    std::lock_guard<std::mutex> g(m_lock);
    // Adding the ring size keeps the difference from going negative after a wrap: write 2 and read
    // 5 would otherwise give -3. Entries cancelled with opcode 0 still count until the head passes
    // them.
    return (m_nWriteIndex - m_nReadIndex + IP_COMMAND_RING_SIZE) % IP_COMMAND_RING_SIZE;
}

int CAvoipCommandQueue::GetWriteIndex() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_nWriteIndex;
}

int CAvoipCommandQueue::GetReadIndex() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_nReadIndex;
}

// Returns a copy, or a default request for a slot outside the ring. A slot that is not queued now
// gives whatever was last stored in it.
IpCommandRequest CAvoipCommandQueue::GetEntry(int slot) const
{
    std::lock_guard<std::mutex> g(m_lock);
    if (slot < 0 || slot >= IP_COMMAND_RING_SIZE)
        return IpCommandRequest();
    return m_entries[slot];
}

// ---- the packet buffer -----------------------------------------------------------

CString CAvoipCommandQueue::SetPacketSender(const CString& address, const CString& portText)
{
    int parts[4] = {0, 0, 0, 0};
    ParseIpParts(address, parts);
    const unsigned port = static_cast<unsigned>(iptv::ArgToInt(portText));
    std::memcpy(m_packet, iptv::MAGIC, 8);
    for (int i = 0; i < 4; ++i)
        m_packet[8 + i] = static_cast<BYTE>(parts[i] & 0xFF);
    m_packet[12] = static_cast<BYTE>((port >> 8) & 0xFF);
    m_packet[13] = static_cast<BYTE>(port & 0xFF);
    return CString::Formatted(u"%d.%d.%d.", parts[0], parts[1], parts[2]);
}

void CAvoipCommandQueue::WriteScanPacket()
{
    // Keep the port bytes across the call, so that the scan packet still carries the port set by
    // SetPacketSender.
    const BYTE port[2] = {m_packet[12], m_packet[13]};
    iptv::WriteScanPacket(m_packet, m_packet + 8);
    m_packet[12] = port[0];
    m_packet[13] = port[1];
}

// Sends whatever m_packet holds, so WriteScanPacket must come directly before it; SendIpCommand
// encodes its packets into the same buffer.
bool CAvoipCommandQueue::BroadcastScanPacket()
{
    return m_port.SendTo(CString(), iptv::REPLY_PORT, m_packet, iptv::SCAN_PACKET_SIZE);
}

void CAvoipCommandQueue::SetFirmwareChunk(const BYTE* data, int length)
{
    std::lock_guard<std::mutex> g(m_lock);
    // The length is cut to the chunk buffer's limit. With null data or a length of 0 or less the
    // previous chunk stays in place.
    const int n = std::clamp(length, 0, iptv::MAX_CHUNK);
    if (data && n > 0)
        std::memcpy(m_firmwareChunk, data, static_cast<size_t>(n));
}

// ---- sending -----------------------------------------------------------------------

void CAvoipCommandQueue::SendIpCommand(IpCommandRequest request)
{
    CString line = m_log.MakeLogTimestamp() + u"T >> (" + request.Address + u") ";
    const int opcode = request.Opcode;
    iptv::CommandPayload payload;
    {
        // The chunk is read now, not when the command was queued, so it must not be replaced while
        // an upgrade packet is still waiting in the ring.
        std::lock_guard<std::mutex> g(m_lock);
        payload = iptv::BuildCommandPayload(opcode, request.Arg1, request.Arg2, request.Arg3, m_firmwareChunk);
    }
    // Such a command is only a pause: it runs a countdown and never reaches the transport. The
    // lock has been released by then.
    if (payload.sendsNothing) {
        m_log.AppendLog(m_log.MakeLogTimestamp() + u"\"Wait before Reboot\"\r\n");
        m_waits.RunWaitCountdown(0, 20, false);
        return;
    }
    line += iptv::CommandLogName(opcode, request.Arg1, request.Arg2, request.Arg3);

    if (opcode == OPCODE_SET_GROUP_ID) {
        const int id = iptv::ArgToInt(request.Arg1);
        // Arg3 chooses the list: exactly "TX" means the transmitter records, anything else the
        // receiver records. Only the first record with the address changes, and the property panel
        // is redrawn only if that record is selected.
        if (CompareExact(request.Arg3, u"TX")) {
            for (int i = 0; i < m_ctx.m_nTxCount; ++i) {
                ScannedTxRecord& r = m_ctx.m_txRecords[static_cast<size_t>(i)];
                if (!IsSameIp(r.IpAddr, request.Address))
                    continue;
                r.Id = id;
                r.Reported.RepId = id;
                if (i == m_ctx.m_nSelectedTxRecord)
                    m_roles.properties.ShowObjectProperties(PANEL_TX_RECORD, &r);
                break;
            }
        } else {
            for (int i = 0; i < m_ctx.m_nRxCount; ++i) {
                ScannedRxRecord& r = m_ctx.m_rxRecords[static_cast<size_t>(i)];
                if (!IsSameIp(r.IpAddr, request.Address))
                    continue;
                r.Id = id;
                r.Reported.RepId = id;
                if (i == m_ctx.m_nSelectedRxRecord)
                    m_roles.properties.ShowObjectProperties(PANEL_RX_RECORD, &r);
                break;
            }
        }
    }
    const bool upgrade = opcode == OPCODE_UPGRADE_PACKET || opcode == OPCODE_UPGRADE_STATE;
    if (upgrade) {
        // Restart the time-out for each upgrade command. It is armed before the checks below, so a
        // rejected command also runs into OnReplyTimeout unless the timer is stopped first.
        if (m_nReplyTimerFlag)
            m_timers.KillTimer(TIMER_KEY_REPLY_TIMEOUT);
        m_nReplyTimerFlag = 1;
        m_timers.SetTimer(TIMER_KEY_REPLY_TIMEOUT, REPLY_TIMEOUT_MS);
    }
    if (payload.chunkLengthBad || payload.argumentOutOfRange) {
        if (upgrade) {
            std::lock_guard<std::mutex> g(m_lock);
            m_upgradeSendState = comm::TcpSendState::Failed;
            m_upgradeSendFault = comm::TcpSendFault::None;
        }
    }
    if (payload.chunkLengthBad) {
        // The chunk would not fit the packet buffer; the reply time-out reports it.
        m_log.AppendLog(line + u" Rejected: chunk length out of range.\r\n");
        return;
    }

    if (payload.argumentOutOfRange) {
        // Sent, the unit would take a value nobody asked for.
        m_log.AppendLog(line + u" Rejected: value out of range.\r\n");
        return;
    }
    if (upgrade) {
        std::lock_guard<std::mutex> g(m_lock);
        m_upgradeSendState = comm::TcpSendState::Pending;
    }

    // The sender bytes are copied out of m_packet first because Encode writes into that same
    // buffer. The length is one more than the payload: 3 payload bytes give 4.
    iptv::Packet packet;
    std::memcpy(packet.sender, m_packet + 8, 4);
    packet.port = iptv::COMMAND_PORT;
    packet.code = static_cast<uint16_t>(opcode & 0xFFFF);
    packet.length = static_cast<int>(payload.bytes.size()) + 1;
    packet.payload = payload.bytes.data();
    const int size = iptv::Encode(m_packet, iptv::PACKET_BUFFER_SIZE, packet);

    // A fresh record clears the waiting and retry marks of the command before. It gets its own
    // copy of the bytes, since m_packet is reused while a send may still be running or need a
    // second try.
    m_send = PendingSend();
    m_send.address = request.Address;
    m_send.opcode = opcode;
    m_send.line = line;
    m_send.addressOk = ToPlainAddress(request.Address, m_send.target) && size > 0;
    if (size > 0)
        m_send.bytes.assign(m_packet, m_packet + size);
    // A send that goes on is finished by PollPendingSend on a later tick; one that ended at once
    // is finished here.
    if (StartSend() == comm::TcpSendState::Pending)
        return;
    FinishIpCommand(m_send.result == comm::TcpSendState::Sent);
}

// Starts the send of m_send's bytes; a send that ends at once leaves its
// result in m_send, one that goes on marks m_send as waiting.
comm::TcpSendState CAvoipCommandQueue::StartSend()
{
    // Failed stands when the address or the encoding was unusable, so that case takes the same
    // path as a failed send without touching the transport.
    comm::TcpSendState s = comm::TcpSendState::Failed;
    if (m_send.addressOk)
        s = m_port.StartTcpSend(m_send.target, iptv::COMMAND_PORT, m_send.bytes.data(),
                                static_cast<int>(m_send.bytes.size()));
    m_send.waiting = s == comm::TcpSendState::Pending;
    m_send.result = s;
    return s;
}

// The end of a command's first send: a failure (other than of the reboot) is
// counted against its unit and sent once more, then the line is logged.
void CAvoipCommandQueue::FinishIpCommand(bool sent)
{
    const int opcode = m_send.opcode;
    const CString address = m_send.address;
    CString line = m_send.line;
    NoteUpgradeSend(sent ? comm::TcpSendState::Sent : comm::TcpSendState::Failed);
    if (!sent && opcode != OPCODE_REBOOT) {
        line += u" (R)";
        int* counter = nullptr;
        // The receiver records are searched only when no transmitter record has this address. A
        // unit in neither list is not counted but still gets its second try.
        for (int i = 0; i < m_ctx.m_nTxCount && !counter; ++i)
            if (CompareExact(m_ctx.m_txRecords[static_cast<size_t>(i)].IpAddr, address))
                counter = &m_ctx.m_txRecords[static_cast<size_t>(i)].ConnFlag;
        for (int i = 0; i < m_ctx.m_nRxCount && !counter; ++i)
            if (CompareExact(m_ctx.m_rxRecords[static_cast<size_t>(i)].IpAddr, address))
                counter = &m_ctx.m_rxRecords[static_cast<size_t>(i)].ConnFlag;
        if (counter) {
            *counter += 2;
            if (*counter > GIVE_UP_COUNT) {
                CancelIpCommands(address);
                if (*counter < 40) {
                    *counter += GIVE_UP_COUNT;
                    m_waits.RefreshDeviceViews();
                }
            }
        }
        // The second try's outcome is looked at only for an upgrade command
        // (whose reason a failed upload tells); the next command waits for it.
        m_send.retry = true;
        if (StartSend() != comm::TcpSendState::Pending)
            NoteUpgradeSend(m_send.result);
    }
    line += u"\r\n";
    // The line is logged only with the event log switched on, and before the outcome of a second
    // try that is still running is known.
    if (m_roles.guiEventLog.GetGuiEventLog() > 0)
        m_log.AppendLog(line);
    // The countdown after a reboot command runs whether or not the send succeeded.
    if (opcode == OPCODE_REBOOT)
        m_waits.RunWaitCountdown(0, 10, false);
}

// True while a send still runs; one that ended is finished here.
bool CAvoipCommandQueue::PollPendingSend()
{
    if (!m_send.waiting)
        return false;
    const comm::TcpSendState s = m_port.PollTcpSend();
    if (s == comm::TcpSendState::Pending)
        return true;
    m_send.waiting = false;
    // Only a first send goes through FinishIpCommand; a second try just records its upgrade
    // result, so there is never a third.
    if (!m_send.retry)
        FinishIpCommand(s == comm::TcpSendState::Sent);
    else
        NoteUpgradeSend(s);
    // FinishIpCommand may have started the second try, which sets waiting again; the next command
    // must then hold off for it too.
    return m_send.waiting;
}

// ---- the ticks ------------------------------------------------------------------------

void CAvoipCommandQueue::ProcessIpCommandQueue()
{
    // While a wait dialog is open the tick does nothing at all: neither the pending send nor the
    // ring moves on.
    if (m_waits.IsWaitDialogOpen())
        return;
    if (!m_port.IsOpen())
        m_port.Open();
    // One command at a time: the next waits until the send before it ended.
    if (PollPendingSend())
        return;

    IpCommandRequest head;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_nReadIndex != m_nWriteIndex) {
            // Step over cancelled entries. If nothing else is left, the tick ends without counting
            // as idle.
            while (m_nReadIndex != m_nWriteIndex && m_entries[m_nReadIndex].Opcode == 0)
                m_nReadIndex = NextSlot(m_nReadIndex);
            if (m_nReadIndex == m_nWriteIndex)
                return;
            if (m_entries[m_nReadIndex].Equals(&m_lastSent) && m_nRepeatCount < TWIN_WAIT_TICKS) {
                ++m_nRepeatCount;
                return;
            }
            // The head is copied under the lock and sent without it, because SendIpCommand takes
            // m_lock itself and may run a countdown.
            head = m_entries[m_nReadIndex];
        } else {
            if (m_nIdleCount < IDLE_TICKS_BEFORE_POLL) {
                ++m_nIdleCount;
                return;
            }
            m_nIdleCount = 0;
            // -1 cannot be confused with a cancelled entry, whose opcode is 0.
            head.Opcode = -1;  // poll below
        }
    }
    if (head.Opcode != -1) {
        SendIpCommand(head);
        std::lock_guard<std::mutex> g(m_lock);
        m_lastSent.CopyFrom(&m_entries[m_nReadIndex]);
        // The ring may have been emptied during the send. Moving on regardless would carry the
        // read index past the write index and make old slots look queued.
        if (m_nReadIndex != m_nWriteIndex)
            m_nReadIndex = NextSlot(m_nReadIndex);
        m_nRepeatCount = 0;
        return;
    }

    // The selected units come first, with their full masks; after that every record with RdFlag
    // set is asked for its MAC address and group ID.
    const int selTx = m_ctx.m_nSelectedTxRecord;
    if (selTx >= 0 && selTx < m_ctx.m_nTxCount && m_ctx.m_nTxPendingMask != 0) {
        ScannedTxRecord& r = m_ctx.m_txRecords[static_cast<size_t>(selTx)];
        GiveUpOrPoll(r, r.ConnFlag, &m_ctx.m_nTxPendingMask, true);
    }
    const int selRx = m_ctx.m_nSelectedRxRecord;
    if (selRx >= 0 && selRx < m_ctx.m_nRxCount && m_ctx.m_nRxPendingMask != 0) {
        ScannedRxRecord& r = m_ctx.m_rxRecords[static_cast<size_t>(selRx)];
        GiveUpOrPoll(r, r.ConnFlag, &m_ctx.m_nRxPendingMask, false);
    }
    for (int i = 0; i < m_ctx.m_nTxCount; ++i) {
        ScannedTxRecord& r = m_ctx.m_txRecords[static_cast<size_t>(i)];
        GiveUpOrPoll(r, r.ConnFlag, nullptr, true);
    }
    for (int i = 0; i < m_ctx.m_nRxCount; ++i) {
        ScannedRxRecord& r = m_ctx.m_rxRecords[static_cast<size_t>(i)];
        GiveUpOrPoll(r, r.ConnFlag, nullptr, false);
    }
}

// With a mask: the selected unit's owed reads. Without: a newly scanned
// unit's MAC address and group ID.
void CAvoipCommandQueue::GiveUpOrPoll(ScannedUnitCommon& record, int& connFlag, int* pendingMask, bool encoder)
{
    if (!pendingMask && record.RdFlag == 0)
        return;
    // Giving up drops the unit's queued commands and everything it owes, so the code below finds
    // no bits set and queues nothing.
    if (connFlag > GIVE_UP_COUNT) {
        CancelIpCommands(record.IpAddr);
        if (pendingMask)
            *pendingMask = 0;
        record.RdFlag = 0;
        if (connFlag < 40) {
            connFlag += GIVE_UP_COUNT;
            m_waits.RefreshDeviceViews();
        }
    }
    if (pendingMask) {
        for (const PendingRead& read : PendingReads) {
            // Bits are not cleared when a read is queued, so a read still owed is asked for again
            // at the next poll, each time raising ConnFlag by one.
            if (!(*pendingMask & read.bit))
                continue;
            QueueRead(record.IpAddr, encoder ? read.encoderOpcode : read.decoderOpcode);
            ++connFlag;
        }
        return;
    }
    if (record.RdFlag & RD_MAC_OWED) {
        QueueRead(record.IpAddr, OPCODE_GET_MAC);
        ++connFlag;
    }
    if (record.RdFlag & RD_GROUP_OWED) {
        QueueRead(record.IpAddr, OPCODE_GET_GROUP_ID);
        ++connFlag;
    }
}

// A full ring drops the read without notice; the polls ask again on a later round.
void CAvoipCommandQueue::QueueRead(const CString& address, int opcode)
{
    IpCommandRequest r;
    r.Address = address;
    r.Opcode = opcode;
    QueueIpCommand(r);
}

void CAvoipCommandQueue::OnIpDevicePollTimer()
{
    const int count = m_ctx.m_nRxCount;
    // The timer ends itself when there are no receivers or nothing is selected.
    if (count <= 0 || (m_ctx.m_nSelectedTxRecord < 0 && m_ctx.m_nSelectedRxRecord < 0)) {
        m_timers.KillTimer(TIMER_KEY_IP_POLL);
        return;
    }
    ++m_nPollTicks;
    // Spreads the polls so that a full round takes roughly the same time for few or many
    // receivers: with 4 of them every 21st tick polls one, and with more than 80 every tick does,
    // as the division gives 0.
    if (m_nPollTicks <= 80 / count)
        return;
    m_nPollTicks = 0;
    ++m_nPollIndex;
    // Wraps after the last receiver, and also brings the index back into range when the list has
    // become shorter.
    if (m_nPollIndex < 0 || m_nPollIndex >= count)
        m_nPollIndex = 0;
    const CString address = FormatIpPlain(m_ctx.m_rxRecords[static_cast<size_t>(m_nPollIndex)].IpAddr);
    QueueRead(address, OPCODE_GET_DEVICE_NAME);
    QueueRead(address, OPCODE_GET_GROUP_ID);
}

void CAvoipCommandQueue::RunSystemConfigDownload()
{
    m_roles.systemCommands.DownloadSystemConfig();
}

void CAvoipCommandQueue::OnReplyTimeout()
{
    // Killing the timer makes the time-out fire once per upgrade command instead of every 10
    // seconds.
    if (m_nReplyTimerFlag)
        m_timers.KillTimer(TIMER_KEY_REPLY_TIMEOUT);
    m_nReplyTimerFlag = 0;
    m_nReplyState.store(1);
}

void CAvoipCommandQueue::StopReplyTimer()
{
    if (!m_nReplyTimerFlag)
        return;
    m_timers.KillTimer(TIMER_KEY_REPLY_TIMEOUT);
    m_nReplyTimerFlag = 0;
}

void CAvoipCommandQueue::StartQueueTimer()
{
    // Compared as signed numbers, so a period of 3, 0 or below becomes 10 ms rather than a
    // negative one turning into a huge unsigned value.
    const int period = std::max<int>(m_ctx.m_nCmdQueuePeriodMs, static_cast<int>(platform::MIN_TIMER_PERIOD_MS));
    m_timers.SetTimer(TIMER_KEY_CMD_QUEUE, static_cast<UINT>(period));
}

void CAvoipCommandQueue::StopQueueTimer()
{
    m_timers.KillTimer(TIMER_KEY_CMD_QUEUE);
}

// Runs the handler for one of this class's four timer keys; false tells the caller that the key
// belongs elsewhere.
bool CAvoipCommandQueue::DispatchTimer(UINT key)
{
    switch (key) {
    case TIMER_KEY_CMD_QUEUE:
        ProcessIpCommandQueue();
        return true;
    case TIMER_KEY_REPLY_TIMEOUT:
        OnReplyTimeout();
        return true;
    case TIMER_KEY_IP_POLL:
        OnIpDevicePollTimer();
        return true;
    case TIMER_KEY_SYSCFG_DOWNLOAD:
        RunSystemConfigDownload();
        return true;
    default:
        return false;
    }
}

// Packs the arguments into a request; it fails like the other overload, on an empty or all-zero
// address or a full ring.
bool CAvoipCommandQueue::QueueIpCommand(const CString& ip, int opcode, const CString& text1, const CString& text2,
                                        const CString& text3)
{
    IpCommandRequest request;
    request.Address = ip;
    request.Opcode = opcode;
    request.Arg1 = text1;
    request.Arg2 = text2;
    request.Arg3 = text3;
    return QueueIpCommand(request);
}
