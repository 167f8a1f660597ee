// The three standing switchers made from what a scan found: the IP switcher
// (switcher list entry 0) from the scanned encoder and decoder records, the
// 4K (entry 1) and NX5700 (entry 2) switchers from the switch data of one
// master encoder of the family, bound to the units that answer at its
// addresses, with the video walls its decoders report. UI thread only.
#pragma once

#include <functional>

class CScanContext;
class CSDevice;

// Makes the switcher the current controller (its GUI reloaded).
using SelectControllerFn = std::function<void(CSDevice* switcher)>;

// Sorts the scanned tables by address, builds the IP switcher, then the 4K
// and NX5700 switchers; the IP switcher becomes the controller when the scan
// found any record.
void BuildSwitchersFromScan(CScanContext& ctx, const SelectControllerFn& select);
// `selected`: a switcher was already made the controller. Builds the 4K
// switcher, then always the NX5700 switcher.
void Build4kSwitcherFromScan(CScanContext& ctx, bool selected, const SelectControllerFn& select);
void BuildNx5700SwitcherFromScan(CScanContext& ctx, bool selected, const SelectControllerFn& select);

// Sorts the first `count` scanned records of each table by address (stable:
// records at one address keep their order).
void SortScannedTables(CScanContext& ctx);
