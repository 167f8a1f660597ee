// The replies of the AV-over-IP units. The command port's receive threads keep
// every received packet in a 128-byte slot with its length and the address it
// came from; on the UI thread OnAvoipCmdData moves the new slots into the
// reply table and ParseAvoipReplies checks each packet, writes what the unit
// reports into the scanned-unit tables, creates the records of newly scanned
// units, queues their first reads, tells the property panel about the
// selected unit and writes one log line per reply. The rows of the units whose
// shown fields changed are gathered over the batches of one short tick (timer
// key 29) and refreshed once each when it expires: a burst of replies costs
// the trees one refresh per unit, not one per batch. Each reply is decoded and
// its line written by its row of the reply table (iptv/ipopcodes.h); the few
// replies with more to do than fill record fields have a function of their own.
//
// A packet is only believed when it came from the address it claims (its
// sender field): anyone else on the network is dropped and logged, so nobody
// can plant a unit, or an address the program would then connect to.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "shell/loglines.h"
#include "comm/replyslots.h"
#include "comm/slotring.h"
#include "device/scannedunits.h"
#include "iptv/iptvpacket.h"
#include "platform/cstring.h"
#include "platform/timers.h"
#include "platform/types.h"
#include "scan/scansessionroles.h"

class CScanContext;
class CScanHost;
class CScanUnits;
class CAvoipCommandQueue;
class CDeviceSelection;

// The tick over which changed rows are gathered before they are refreshed.
constexpr UINT TIMER_KEY_ROW_REFRESH = 29;
constexpr UINT ROW_REFRESH_MS = 40;

class CAvoipReplyParser {
public:
    // `selection`: the IP systems' links follow units the replies add;
    // `timers` runs the row refresh tick.
    CAvoipReplyParser(CScanContext& context, CScanHost& host, const CScanSessionRoles& roles, CLogLines& log, CScanUnits& units, CAvoipCommandQueue& queue,
                      CDeviceSelection& selection, platform::TimerHost& timers);
    CAvoipReplyParser(const CAvoipReplyParser&) = delete;
    CAvoipReplyParser& operator=(const CAvoipReplyParser&) = delete;

    // Message 6303: takes the waiting records of the port's ring (anything with
    // data, length and sourceIp members) into the reply table while it has room
    // and parses them. Records beyond the table's 512 slots are dropped.
    template <class Records>
    void OnAvoipCmdData(const Records& records)
    {
        if (m_slots.AddAll(records))
            ParseAvoipReplies();
    }
    // The same for the command port's ring (CAvoipCmdPort::Ring()).
    void OnAvoipCmdData(comm::CSlotRing& ring)
    {
        std::vector<comm::SlotRecord> records;
        if (ring.TakeRecords(records) > 0)
            OnAvoipCmdData(records);
    }
    // One slot into the reply table; false when the table is full. Bytes past
    // `length` (at most 128) are never looked at.
    bool AddReplySlot(const BYTE* data, int length, uint32_t sourceIp);
    // Parses slots 0 .. count - 1 in order, then empties the table; the rows
    // of the units that changed wait for the row refresh tick.
    void ParseAvoipReplies();
    // Runs the row refresh of timer key 29; false for other keys.
    bool DispatchTimer(UINT key);
    // Refreshes the rows gathered so far now, and stops the tick.
    void RefreshChangedRows();
    int GetReplyCount() const { return m_slots.GetCount(); }
    // Forgets replies waiting in the table (a firmware upload starts afresh).
    void ClearReplies() { m_slots.Clear(); }

    // Status of the last firmware-upgrade reply: 0 chunk accepted, 1 processing,
    // 2 done, other values an error code. Read by the upgrade dialogs.
    std::atomic<int> m_nUpgradeResult{0};
    // Set to 1 by both scan commands: new units then skip the IP-system refresh.
    BYTE m_bScanReplyFlag = 0;

private:
    void ParseSlot(const comm::ReplySlot& slot);

    CScanContext& m_ctx;
    CScanHost& m_host;
    CScanSessionRoles m_roles;
    CLogLines& m_log;
    CScanUnits& m_units;
    CAvoipCommandQueue& m_queue;
    CDeviceSelection& m_selection;
    platform::TimerHost& m_timers;
    comm::CReplySlotTable m_slots;
    std::vector<ScannedUnitRef> m_changedUnits;  // since the last row refresh
};
