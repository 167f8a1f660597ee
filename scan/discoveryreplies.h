// Discovery replies: the one-line JSON product records that NX370, NX470,
// NX5700 units and ZV-LT650 control boxes send to UDP 4578 in answer to the
// probe "name=ZV-NX470" / "name=ZV-LT650". Each record is matched byte for
// byte; every unit not seen before becomes a CSDevice of the discovered units.
// NX470 units of another network are also put into the telnet probe list.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/loglines.h"
#include "platform/cstring.h"
#include "comm/replyslots.h"
#include "comm/slotring.h"
#include "platform/types.h"
#include "scan/scansessionroles.h"
#include "scan/probelist.h"

class CScanContext;
class CScanHost;

// The probe texts (13 bytes, no terminator) for UDP 4579.
inline constexpr char PROBE_NX470[] = "name=ZV-NX470";
inline constexpr char PROBE_LT650[] = "name=ZV-LT650";
constexpr int PROBE_TEXT_LENGTH = 13;

struct DiscoveryProduct {
    const char* product;   // the "Product" value
    int typeCode;
    const char16_t* modelName;
    const char16_t* logLabel;
};
extern const DiscoveryProduct DiscoveryProducts[];
extern const int DiscoveryProductCount;

class CDiscoveryReplies {
public:
    CDiscoveryReplies(CScanContext& context, const CScanSessionRoles& roles, CLogLines& log);
    CDiscoveryReplies(const CDiscoveryReplies&) = delete;
    CDiscoveryReplies& operator=(const CDiscoveryReplies&) = delete;

    // Message 6306: takes the port's waiting records (anything with data,
    // length and sourceIp members) into the reply slots while there is room and
    // reads them. A run that starts while another is in progress only adds its
    // records; the running one reads them.
    template <class Records>
    void OnScanPortData(const Records& records, ScanProbeList& probes)
    {
        if (m_slots.AddAll(records) && !m_bBusy) {
            m_bBusy = true;
            BuildProductRecords(probes);
            m_bBusy = false;
        }
    }
    // The same for the discovery port's ring (CUdpScanPort::Ring()); while a
    // batch is being read the records stay in the ring for the next message.
    void OnScanPortData(comm::CSlotRing& ring, ScanProbeList& probes)
    {
        if (m_bBusy)
            return;
        std::vector<comm::SlotRecord> records;
        if (ring.TakeRecords(records) > 0)
            OnScanPortData(records, probes);
    }
    // One datagram's first at most 128 bytes; false when all slots are in use.
    bool AddReplySlot(const BYTE* data, int length, uint32_t sourceIp);
    // Reads every slot, then empties them.
    void BuildProductRecords(ScanProbeList& probes);
    int GetSlotCount() const { return m_slots.GetCount(); }
    bool IsBusy() const { return m_bBusy; }

private:
    void ReadSlot(const comm::ReplySlot& slot, ScanProbeList& probes);

    CScanContext& m_ctx;
    CScanSessionRoles m_roles;
    CLogLines& m_log;
    comm::CReplySlotTable m_slots;
    bool m_bBusy = false;
};
