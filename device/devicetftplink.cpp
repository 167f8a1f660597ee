// TFTP packets over a unit's serial/USB link (the video firmware upload to a
// unit attached by USB): one packet out, one short answer back, read straight
// from the port's receive queue so that the answer never reaches the device's
// own intake. The upload runs on the TFTP session's worker thread; between
// BeginTftpOverSerial and EndTftpOverSerial the UI thread leaves the port and
// its queue to it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "comm/commthread.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/devicetftplink.h"
#include "device/unit.h"
#include "shell/logtimestamp.h"

namespace {

// An answer shorter than a TFTP acknowledgement is not taken.
constexpr int MIN_REPLY_BYTES = 4;
constexpr int MAX_REPLY_BYTES = 32;

// The exchange's trace goes to the debugger's channel (stderr while
// ZV_TFTP_TRACE is set), never to the status log.
void TftpTrace(const CString& line)
{
    static const bool enabled = std::getenv("ZV_TFTP_TRACE") != nullptr;
    if (enabled)
        std::fputs(line.ToUtf8().c_str(), stderr);
}

}  // namespace

bool CDeviceTftpLink::SendTftpPacket(const BYTE* packet, int length)
{
    if (!m_unit.Record().SerialThread)
        return false;
    m_unit.Record().SerialThread->m_QueueRead.Discard();
    return m_unit.Link().SendBytes(packet, length) != 0;
}

int CDeviceTftpLink::TakeTftpReply(BYTE* reply, int capacity)
{
    CCommThread* port = m_unit.Record().SerialThread;
    if (!port || !reply || capacity <= 0 || port->m_QueueRead.GetCount() < MIN_REPLY_BYTES)
        return 0;
    const int room = capacity < MAX_REPLY_BYTES ? capacity : MAX_REPLY_BYTES;
    int taken = 0;
    while (taken < room && port->m_QueueRead.GetByte(reply[taken]))
        ++taken;
    return taken;
}

void CDeviceTftpLink::BeginTftpOverSerial() { m_unit.Link().TftpOverSerialActive = true; }

void CDeviceTftpLink::EndTftpOverSerial() { m_unit.Link().TftpOverSerialActive = false; }

void CDeviceTftpLink::CloseSerialNow() { m_unit.Link().CloseSerialNow(); }

int CDeviceTftpLink::ExchangeTftpPacket(const BYTE* packet, int length, int waitMs, BYTE* reply)
{
    if (!m_unit.Record().SerialThread || !reply)
        return -1;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    if (!SendTftpPacket(packet, length)) {
        TftpTrace(
            CString::Formatted(u"%s> TFTP send Packet (%d) Failed\n", MakeLogTimestampNow(), length));
        return -1;
    }
    TftpTrace(CString::Formatted(u"%s> TFTP send Packet (%d) OK\n", MakeLogTimestampNow(), length));
    auto elapsedMs = [&start] {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    };
    for (int countdown = waitMs; countdown >= 0 && elapsedMs() < waitMs; --countdown) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int waiting = m_unit.Record().SerialThread->m_QueueRead.GetCount();
        if (waiting < MIN_REPLY_BYTES)
            continue;
        TftpTrace(CString::Formatted(u"TFTP receive Packet (%d) in %d (%d) msec\n", waiting,
                                                        waitMs - countdown, elapsedMs()));
        TakeTftpReply(reply, MAX_REPLY_BYTES);
        return 0;
    }
    return -3;
}
