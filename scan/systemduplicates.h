// Duplicate addresses and IDs among the AV-over-IP units a scan found, and the
// look-ups that panels and dialogs make before they accept a name, ID, MAC or
// address. Read-only over the scan context; UI thread.
//
// Of a unit device the current (reported) values count: DeviceName,
// MainIPAddress, VideoIPAddress, MainMAC, VideoMAC and SystemID; of a scanned
// record its IpAddr, MacAddr and group ID (Id).
#pragma once

#include <vector>

#include "platform/cstring.h"

class CScanContext;
class CSDevice;

// The numbered report of every IP, MAC and system-ID clash among the encoder
// and decoder units and the scanned encoder and decoder records, and the
// number of its lines (0 and an empty report when there is none).
void CheckSystemDuplicates(const CScanContext& context, CString& report, int& count);

// True when the name equals an entry of the system-name list (case counts).
bool IsNameListed(const std::vector<CString>& systemNames, const CString& name);

// The first unit of the encoder list, then the decoder list, other than
// `skip`, whose name equals `name` exactly; null when none.
CSDevice* FindOtherIpUnitWithName(const CScanContext& context, const CSDevice* skip, const CString& name);
// Encoders are looked up among the encoders, decoders among the decoders (the
// families of one direction alike); null for no unit or another type.
CSDevice* FindOtherIpUnitWithGroupId(const CScanContext& context, const CSDevice* unit, int systemId);
// Main MAC in both lists, then video MAC in both lists.
CSDevice* FindOtherIpUnitWithMac(const CScanContext& context, const CSDevice* skip, const CString& mac);
// Main IP address in both lists, then video IP address in both lists.
CSDevice* FindOtherIpUnitWithIp(const CScanContext& context, const CSDevice* skip, const CString& address);

// True when the first dotted IPv4 address orders before the second (octets
// compared as unsigned numbers from the left; unreadable numbers count as 0).
bool CompareIpTexts(const CString& first, const CString& second);
