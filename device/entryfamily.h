// The family an input or output entry takes from the unit bound to it.
#pragma once

struct CSDeviceRecord;

// IODeviceInfo::dtype of an entry bound to the unit: 1 for a ZV-NX370ENC and
// for a ZV-NX370DEC whose A/V status was never read, 2 for the NX5700 line,
// 0 otherwise (device/switchertables.cpp).
int FamilyOfUnit(const CSDeviceRecord& unit);
