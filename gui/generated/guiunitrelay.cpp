#include "gui/generated/guiunitrelay.h"

#include "comm/mc_consolewords.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/neighbours/deviceownerframe.h"
#include "gui/generated/guiunitlink.h"

void RelayTextToUnit(CSDevice& switcher, const IODeviceInfo* row, const CString& text)
{
    if (!row || !switcher.OwnerFrame)
        return;
    CFrameLinkLease lease(switcher);
    if (lease.Open(row->IP, u"23") && lease.SendText(text))
        CFrameLinkLease::Wait(UNIT_RELAY_PAUSE_MS);
}

bool SendFramed(CFrameLinkLease& lease, const std::vector<RelayPayload>& payloads)
{
    const UnitRelayWords words = ReadUnitRelayWords();
    if (!lease.SendText(words.WakeText))
        return false;
    CFrameLinkLease::Wait(UNIT_RELAY_PAUSE_MS);
    for (const RelayPayload& payload : payloads) {
        if (!lease.Send(payload.bytes))
            return false;
        CFrameLinkLease::Wait(payload.waitMs);
    }
    if (!lease.SendText(words.SleepText))
        return false;
    CFrameLinkLease::Wait(UNIT_RELAY_PAUSE_MS);
    return true;
}

void RelayFramedToUnit(CSDevice& switcher, const IODeviceInfo* row, const std::vector<RelayPayload>& payloads)
{
    if (!row || !switcher.OwnerFrame)
        return;
    CFrameLinkLease lease(switcher);
    if (lease.Open(row->IP, u"23"))
        SendFramed(lease, payloads);
}

std::string SerialTextEnvelope(const CSDevice& switcher, const IODeviceInfo& row, const CString& text)
{
    const CSDevice* unit = switcher.OwnerFrame ? switcher.OwnerFrame->FindIpUnitByIp(FormatIpPlain(row.IP)) : nullptr;
    const bool nx370 = unit && (unit->DeviceType == 41 || unit->DeviceType == 42);
    return std::string(nx370 ? "/#RSS96N02*" : "/#RSS96N03*") + ToStdString(text) + "#/";
}

std::string IrEnvelope(const CString& code) { return "/#IRN01*" + ToStdString(code); }
