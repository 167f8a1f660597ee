// New AV-over-IP systems made from what the frame holds: from the units a scan
// found (by ascending system ID), as a renumbered copy of a family's standing
// switcher, or empty of given counts. The makers only build the switcher; the
// frame's commands store it, list it and show it. UI thread only.
//
// Families: 0 the NX2800/NX230 line (a switcher of type code 45 bound to the
// scanned records), 1 the 4K line (43: ZV-NX470 and ZV-NX370 units), 2 the
// NX5700 line (44).
#pragma once

#include <memory>

#include "platform/cstring.h"

class CScanContext;
class CSDevice;
class CDeviceSessionRoles;

constexpr int SYSTEM_FAMILY_COUNT = 3;
// Where the counts of a family come from.
constexpr int COUNTS_FROM_STANDING_SWITCHER = 1;
constexpr int COUNTS_FROM_FOUND_UNITS = 2;

// The switcher type code of a family (45, 43, 44; 45 for any other value).
int SystemTypeOfFamily(int family);
// The family a switcher type code opens the system dialogs on: 43 gives 1,
// 44 gives 2, any other 0.
int SystemFamilyOfType(int typeCode);
// The name a system is listed under: "(4K) " + name for families 1 and 2.
CString SystemDisplayName(int family, const CString& name);

// The inputs, outputs and video walls a family offers. Source 1: the family's
// standing switcher (switcher list entry 0..2) with at least one input and
// one output; source 2: the family's found units (families 1, 2) or scanned
// records (family 0), at least one encoder and one decoder. False, counts 0,
// when the family cannot be offered; any other source answers true and sets
// nothing. `videoWalls` may be null.
bool CountSystemIo(const CScanContext& ctx, int source, int family, int& inputs, int& outputs, int* videoWalls);

// Each slot of the switcher's inputs (then, from the start, its outputs)
// takes the candidate with the lowest ID above the one taken before: the
// family's encoder and decoder units by their system ID (families 1 and 2),
// the scanned encoder records by their group ID (family 0, inputs only). IDs
// of 1025 and above, and negative ones, are never taken; of equal IDs only the
// first in list order. A slot without a candidate keeps its free entry. The
// first input's unit becomes the switcher's main address and master unit.
void FillInputsByAscendingId(const CScanContext& ctx, CSDevice& sw, int family);
void FillOutputsByAscendingId(const CScanContext& ctx, CSDevice& sw, int family);
// Family 0's outputs: the scanned decoder records in ascending address
// order, records at one address taken once.
void FillOutputsByAddress(const CScanContext& ctx, CSDevice& sw);

// The system of command 549: every family unit (family 0: every scanned
// record) in ascending ID order, named `name`; null when the family has no
// encoder or no decoder there.
std::unique_ptr<CSDevice> MakeSystemFromUnits(const CScanContext& ctx, CDeviceSessionRoles* owner, int family,
                                              const CString& name);
// The system of command 550: the family's standing switcher copied entry by
// entry and renumbered from `startId` (held to 1..255), with its video walls
// for families 1 and 2; null without that switcher.
std::unique_ptr<CSDevice> MakeSystemFromStandingSwitcher(const CScanContext& ctx, CDeviceSessionRoles* owner,
                                                         int family, const CString& name, int startId);
// The system of command 551: free entries of the given counts.
std::unique_ptr<CSDevice> MakeEmptySystem(CDeviceSessionRoles* owner, int family, const CString& name, int inputs,
                                          int outputs, int startId);
// The System Editor's switcher (type code 43 or 44; 45 for another value):
// `inputs` and `outputs` slots filled from the found units by ascending system
// ID; null when either unit list is empty.
std::unique_ptr<CSDevice> MakeSwitcherFromFoundUnits(const CScanContext& ctx, CDeviceSessionRoles* owner, int typeCode,
                                                     int inputs, int outputs, const CString& name);
