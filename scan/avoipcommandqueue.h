// The AV-over-IP command ring and its sender: every part of the program that
// wants something of an NX2800 encoder or decoder queues an IpCommandRequest;
// the 300 ms tick of timer key 1 sends one per tick by one-shot TCP to the
// unit's port 9001. When the ring has stayed empty for a while the tick asks
// again for the reads that the selected unit and newly scanned units still owe,
// and gives up on units that do not answer.
//
// Part of the scan session (scan/scansession.h).
#pragma once

#include "device/neighbours/devicesessionroles.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "shell/loglines.h"
#include "comm/tcpconnect.h"

#include "platform/cstring.h"
#include "platform/timers.h"
#include "platform/types.h"
#include "iptv/iptvpacket.h"
#include "device/scannedunits.h"
#include "scan/scansessionroles.h"
#include "scan/scanpartcalls.h"

class CScanContext;
class CScanHost;
class CAvoipCmdTransport;

class CAvoipCommandQueue final : public CIpCommandOwner {
public:
    // `waits`: the countdowns that hold the queue and that a reboot starts.
    CAvoipCommandQueue(CScanContext& context, const CScanSessionRoles& roles, CLogLines& log, CAvoipCmdTransport& port, platform::TimerHost& timers,
                       CCountdownCalls& waits);
    CAvoipCommandQueue(const CAvoipCommandQueue&) = delete;
    CAvoipCommandQueue& operator=(const CAvoipCommandQueue&) = delete;

    // ---- the ring (any thread may queue) ----------------------------------------
    // Refuses an empty target, the text "0.0.0.0" and a full ring (511 queued).
    bool QueueIpCommand(IpCommandRequest request);
    // The same, from the command's address, opcode and texts.
    bool QueueIpCommand(const CString& ip, int opcode, const CString& text1, const CString& text2,
                        const CString& text3) override;
    // Marks every queued entry for the unit (IsSameIp) as cancelled (opcode 0).
    void CancelIpCommands(const CString& targetIp);
    // Both indexes and both counters to 0 (a scan start, a scan-file load).
    void ResetRing();
    // Drops every waiting command (the read index catches up with the write index).
    void DropQueuedCommands();
    int GetQueuedCount() const;
    int GetWriteIndex() const;
    int GetReadIndex() const;
    int GetRepeatCount() const { return m_nRepeatCount; }
    int GetIdleCount() const { return m_nIdleCount; }
    IpCommandRequest GetEntry(int slot) const;
    const IpCommandRequest& GetLastSent() const { return m_lastSent; }

    // ---- the packet buffer ---------------------------------------------------
    // Bytes 0..13: magic, the adapter's address and the port read from the
    // port text. Returns the network prefix "%d.%d.%d.".
    CString SetPacketSender(const CString& address, const CString& portText);
    // Bytes 14..30 of the scan packet after the sender fields; the packet is
    // the first SCAN_PACKET_SIZE bytes of the buffer.
    void WriteScanPacket();
    const BYTE* GetPacketBuffer() const { return m_packet; }
    // Sends the scan packet as a broadcast to UDP 9002.
    bool BroadcastScanPacket();

    // The data of the next firmware chunk (opcode 37); copied under the lock.
    void SetFirmwareChunk(const BYTE* data, int length);

    // ---- sending and the ticks (UI thread) --------------------------------------
    // Sends without blocking: a send that does not end at once is finished by
    // a later tick (its log line, and on failure its second try, come then),
    // and the ticks send nothing else until it has ended.
    void SendIpCommand(IpCommandRequest request);
    bool IsSendPending() const { return m_send.waiting; }
    void ProcessIpCommandQueue();
    void OnIpDevicePollTimer();
    void RunSystemConfigDownload();
    void OnReplyTimeout();
    // Starts timer key 1 with the queue period; stops it.
    void StartQueueTimer();
    void StopQueueTimer();
    // Runs the handler of a timer key of this queue; false for other keys.
    bool DispatchTimer(UINT key);

    // Stops the reply time-out when it runs (a firmware-upgrade reply came).
    void StopReplyTimer();
    // What became of the send of the firmware-upgrade command (opcode 37 or
    // 39) queued last: Idle until its send starts, Pending while it runs,
    // then Sent, or Failed with the fault (None: the queue rejected it). A
    // failed send's second try counts when it ends. Queuing one starts afresh.
    comm::TcpSendState GetUpgradeSendState() const;
    comm::TcpSendFault GetUpgradeSendFault() const;
    // An upgrade that was stopped: its commands still queued for the unit are
    // dropped unsent and the reply time-out stops.
    void CancelUpgradeCommands(const CString& targetIp);

    // 1 while timer key 2 runs.
    int m_nReplyTimerFlag = 0;
    // -1 while an upgrade command waits (set by the upgrade dialogs), 0 when
    // the reply came, 1 after the time-out. Read by the upload threads.
    std::atomic<int> m_nReplyState{0};

private:
    // The command whose send runs: what its end needs.
    struct PendingSend {
        CString address;
        CString target;
        int opcode = 0;
        CString line;
        std::vector<BYTE> bytes;
        bool addressOk = false;
        bool retry = false;
        bool waiting = false;
        comm::TcpSendState result = comm::TcpSendState::Idle;
    };
    comm::TcpSendState StartSend();
    void FinishIpCommand(bool sent);
    bool PollPendingSend();
    // Notes the end of a send of m_send when it carries an upgrade command.
    void NoteUpgradeSend(comm::TcpSendState state);
    void GiveUpOrPoll(ScannedUnitCommon& record, int& connFlag, int* pendingMask, bool encoder);
    void QueueRead(const CString& address, int opcode);

    CScanContext& m_ctx;
    CScanSessionRoles m_roles;
    CLogLines& m_log;
    CAvoipCmdTransport& m_port;
    platform::TimerHost& m_timers;
    CCountdownCalls& m_waits;

    mutable std::mutex m_lock;  // the ring and the chunk buffer
    IpCommandRequest m_entries[IP_COMMAND_RING_SIZE];
    int m_nWriteIndex = 0;
    int m_nReadIndex = 0;
    int m_nRepeatCount = 0;
    int m_nIdleCount = 0;
    IpCommandRequest m_lastSent;

    BYTE m_packet[iptv::PACKET_BUFFER_SIZE] = {};
    BYTE m_firmwareChunk[iptv::PACKET_BUFFER_SIZE] = {};

    int m_nPollIndex = 0;
    int m_nPollTicks = 0;
    PendingSend m_send;
    comm::TcpSendState m_upgradeSendState = comm::TcpSendState::Idle;  // under m_lock
    comm::TcpSendFault m_upgradeSendFault = comm::TcpSendFault::None;   // under m_lock
};
