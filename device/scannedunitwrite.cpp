/*
 * Turns the listed settings of a scanned unit into an ordered run of queued commands and copies
 * the edited values into its record along the way, without checking any reply. Two flags carry a
 * name or reboot still owed from the earlier steps to the end, where the network step may already
 * have settled them.
 */
#include "device/scannedunitwrite.h"

#include "common/addresshelpers.h"
#include "device/neighbours/devicesessionroles.h"

namespace {

const char16_t* const ReceiverTag = u"RX";
const char16_t* const TransmitterTag = u"TX";

// One listed field is enough, since all three travel in one command; the edited values must
// therefore be complete even when only the mask changed.
bool NetworkListed(const McChangeList& listed)
{
    return listed.Has(McSetting::IpAddress) || listed.Has(McSetting::IpMask) || listed.Has(McSetting::IpGateway);
}

// The reported address, mask and gateway become the edited ones (and the address last sent).
void TakeNetwork(ScannedUnitCommon& unit, const ScannedUnitReported& edited)
{
    unit.IpAddr = edited.RepIpAddr;
    unit.IpSet = edited.RepIpAddr;
    unit.IpMask = edited.RepIpMask;
    unit.IpGateway = edited.RepIpGateway;
}

}  // namespace

void QueueScannedUnitWrite(CDeviceSessionRoles& roles, ScannedUnitSide side, const McChangeList& listed,
                           ScannedUnitCommon& unit, const ScannedUnitReported& edited)
{
    const bool receiver = side == ScannedUnitSide::Receiver;
    const CString unitTag = receiver ? ReceiverTag : TransmitterTag;
    // Formatted before TakeNetwork overwrites the record's address, so later commands still reach
    // the unit where it was.
    CString target = FormatIpPlain(unit.IpAddr);
    const auto queue = [&](const CString& to, int opcode, const CString& text1 = CString(),
                           const CString& text2 = CString(), const CString& text3 = CString()) {
        roles.IpCommands().QueueIpCommand(to, opcode, text1, text2, text3);
    };

    // A receiver sends its name last, ahead of the reboot that a name, MAC or
    // network change ends in; a transmitter sends it at once.
    bool sendName = false;
    if (listed.Has(McSetting::Name)) {
        if (receiver)
            sendName = true;
        else
            queue(target, NX2800_SET_DEVICE_NAME, edited.RepName);
        unit.Name = edited.RepName;
    }
    if (listed.Has(McSetting::GroupId)) {
        queue(target, NX2800_SET_GROUP_ID, CString::Formatted(u"%d", edited.RepId), CString(), unitTag);
        unit.Id = edited.RepId;
    }
    bool reboot = false;
    if (listed.Has(McSetting::Mac)) {
        queue(target, NX2800_SET_MAC_ADDRESS, edited.RepMacAddr);
        unit.MacAddr = edited.RepMacAddr;
        (receiver ? sendName : reboot) = true;
    }
    if (NetworkListed(listed)) {
        queue(target, NX2800_SET_IP_ADDRESS, edited.RepIpAddr, edited.RepIpMask, edited.RepIpGateway);
        if (receiver) {
            queue(target, NX2800_SET_DEVICE_NAME, edited.RepName, CString(), ReceiverTag);
            queue(target, NX2800_WAIT_BEFORE_REBOOT);
            // Only the reboot below uses the new address; a transmitter's reboot keeps the old
            // one.
            target = FormatIpPlain(edited.RepIpAddr);
        }
        queue(target, NX2800_REBOOT);
        TakeNetwork(unit, edited);
        // Name and reboot are already queued here, so clearing both flags prevents a second round:
        // a receiver with name and mask listed gets 3, 29, 242, 240 once.
        sendName = reboot = false;
    }
    if (sendName) {
        queue(target, NX2800_SET_DEVICE_NAME, edited.RepName, CString(), ReceiverTag);
        queue(target, NX2800_WAIT_BEFORE_REBOOT);
        queue(FormatIpPlain(edited.RepIpAddr), NX2800_REBOOT);
    }
    // Reached only by a transmitter whose MAC changed without a network change.
    if (reboot)
        queue(target, NX2800_REBOOT);
}
