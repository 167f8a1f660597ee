/*
 * Sends commands to the unit behind a switcher row by borrowing the shared link for one call. The
 * relay functions open a lease, send and pause, and the lease's destructor gives the link back on
 * whichever path they return. The envelope functions only build the text that a caller passes on
 * as a payload.
 */
#include "gui/generated/guiunitrelay.h"

#include "comm/mc_consolewords.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/generated/sharedlinklease.h"

void RelayTextToUnit(CSDevice& switcher, const IODeviceInfo* row, const CString& text)
{
    if (!row || !switcher.Owner)
        return;
    CSharedLinkLease lease(switcher);
    if (lease.Open(row->IP, u"23") && lease.SendText(text))
        CSharedLinkLease::Wait(UNIT_RELAY_PAUSE_MS);
}

bool SendFramed(CSharedLinkLease& lease, const std::vector<RelayPayload>& payloads)
{
    const UnitRelayWords words = ReadUnitRelayWords();
    if (!lease.SendText(words.WakeText))
        return false;
    CSharedLinkLease::Wait(UNIT_RELAY_PAUSE_MS);
    for (const RelayPayload& payload : payloads) {
        // A failed send marks the lease as not open, so the sleep text could not go out after it
        // either.
        if (!lease.Send(payload.bytes))
            return false;
        CSharedLinkLease::Wait(payload.waitMs);
    }
    if (!lease.SendText(words.SleepText))
        return false;
    CSharedLinkLease::Wait(UNIT_RELAY_PAUSE_MS);
    return true;
}

void RelayFramedToUnit(CSDevice& switcher, const IODeviceInfo* row, const std::vector<RelayPayload>& payloads)
{
    if (!row || !switcher.Owner)
        return;
    CSharedLinkLease lease(switcher);
    if (lease.Open(row->IP, u"23"))
        SendFramed(lease, payloads);
}

std::string SerialTextEnvelope(const CSDevice& switcher, const IODeviceInfo& row, const CString& text)
{
    // Without an owner or a matching unit the pointer stays null, and the text gets the "N03"
    // form.
    const CSDevice* unit = switcher.Owner ? switcher.Owner->Lookup().FindIpUnitByIp(FormatIpPlain(row.IP)) : nullptr;
    const bool nx370 = unit && (unit->DeviceType == 41 || unit->DeviceType == 42);
    return std::string(nx370 ? "/#RSS96N02*" : "/#RSS96N03*") + ToStdString(text) + "#/";
}

std::string IrEnvelope(const CString& code) { return "/#IRN01*" + ToStdString(code); }
