// Relays of the 4K switcher systems' care templates: a text, or payloads
// between the unit's wake and sleep texts, sent to the AV-over-IP unit of one
// of the switcher's input or output rows on its console port (23), over the
// frame's borrowed link (CSharedLinkLease: the previous owner gets it back).
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"

class CSDevice;
class CSharedLinkLease;
struct IODeviceInfo;

constexpr int UNIT_RELAY_PAUSE_MS = 50;

// One payload and the pause after it.
struct RelayPayload {
    std::string bytes;
    int waitMs = UNIT_RELAY_PAUSE_MS;
};

// One text to the row's unit, then 50 ms. Nothing without a row or an owner.
void RelayTextToUnit(CSDevice& switcher, const IODeviceInfo* row, const CString& text);
// Wake text, the payloads, sleep text, each followed by its pause.
void RelayFramedToUnit(CSDevice& switcher, const IODeviceInfo* row, const std::vector<RelayPayload>& payloads);
// The framed exchange on a lease already open to the unit; false when a send failed.
bool SendFramed(CSharedLinkLease& lease, const std::vector<RelayPayload>& payloads);

// The unit's RS-232 pass-through of a text: "/#RSS96N02*" for the NX370
// units (type codes 41 and 42), "/#RSS96N03*" for every other or unknown one.
std::string SerialTextEnvelope(const CSDevice& switcher, const IODeviceInfo& row, const CString& text);
// The infrared pass-through of a code text (which ends in " #/" itself).
std::string IrEnvelope(const CString& code);
