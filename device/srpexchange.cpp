// The reply source of the read-back exchange: the frame's TCP receive ring or
// the unit's serial/USB queue, which the unit's link leaves to it while it
// exists.
#include "device/srpexchange.h"

#include "comm/commthread.h"
#include "device/csdevicerecord.h"
#include "device/csdeviceneighbours.h"
#include "device/devicelink.h"
#include "device/unit.h"

SrpReplySource::SrpReplySource(CUnit& unit, Rule rule)
    : m_unit(unit), m_rule(rule), m_wasExchanging(unit.Link().BlockExchangeActive)
{
    // The waits between polls run the event loop: the unit's data handler
    // must leave the serial queue to this reader meanwhile.
    m_unit.Link().BlockExchangeActive = true;
    if (m_unit.Record().Owner)
        m_unit.Record().Owner->Link().HoldTcpRxRing(true);
}

SrpReplySource::~SrpReplySource()
{
    m_unit.Link().BlockExchangeActive = m_wasExchanging;
    if (m_unit.Record().Owner)
        m_unit.Record().Owner->Link().HoldTcpRxRing(false);
}

bool SrpReplySource::UsesTcp() const
{
    return m_rule == TCP_FOR_KIND_3 ? m_unit.Record().ConnectionKind == 3 : m_unit.Record().ConnectionKind != 0;
}

int SrpReplySource::Pending() const
{
    if (UsesTcp())
        return m_unit.Record().Owner ? m_unit.Record().Owner->Link().GetTcpRxCount() : 0;
    return m_unit.Record().SerialThread ? m_unit.Record().SerialThread->m_QueueRead.GetCount() : 0;
}

bool SrpReplySource::Read(BYTE& out)
{
    if (UsesTcp())
        return m_unit.Record().Owner && m_unit.Record().Owner->Link().ReadTcpRxByte(out) != 0;
    return m_unit.Record().SerialThread && m_unit.Record().SerialThread->m_QueueRead.GetByte(out);
}

void SrpReplySource::DropPending()
{
    BYTE b = 0;
    for (int n = Pending(); n > 0 && Read(b); --n) {
    }
}
