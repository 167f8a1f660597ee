// The links between the 4K and NX5700 switchers (switcher list entries 1 and
// 2) and the found encoder and decoder units, refreshed before the switchers
// are drawn, and the check of the units' own switch data against them.
#pragma once

#include <functional>

class CScanContext;
class CSDevice;
struct IODeviceInfo;

// Unit Flags bits of a switcher built from the found units.
constexpr int UNIT_IN_SWITCHER = 0x10;          // an input or output of the switcher
constexpr int UNIT_SWITCH_COUNT_DIFFERS = 0x100;  // its own switch data has other counts
constexpr int UNIT_SWITCH_IP_DIFFERS = 0x200;     // an address in its own switch data differs
constexpr int UNIT_SWITCH_NAME_DIFFERS = 0x400;   // a name in its own switch data differs
constexpr int UNIT_SWITCH_BITS_KEPT = 0xF0EF;     // a build clears 0x10 and 0x100..0x800

enum class SwitcherFamily { Nx470, Nx5700 };

bool IsFamilyEncoder(SwitcherFamily family, int typeCode);  // 37, 41 / 39
bool IsFamilyDecoder(SwitcherFamily family, int typeCode);  // 38, 42 / 40

// What a build from a scan adds to the binding: the 4K build takes only the
// first decoder at an output's address and takes the source-control mode from
// its encoders; each decoder applied to an output is handed to the hook (the
// output's entry already bound) while the switcher's building flag is set.
struct SwitcherBindOptions {
    bool firstDecoderOnly = false;
    bool srcControlFromInputs = false;
    std::function<void(CSDevice& decoder, IODeviceInfo& output)> onDecoderApplied;
};

// Clears the family units' switcher bits, binds the switcher's entries to the
// units at their addresses, sets the link mode and compares the units' own
// switch data.
void BindSwitcherUnits(CScanContext& ctx, CSDevice& sw, SwitcherFamily family, const SwitcherBindOptions& options);

// Binds the switcher's inputs and outputs to the family's units that answer
// at their addresses (link index, bound bit, the units' control values),
// marks those units and compares their own switch data. Nothing without the
// family's switcher entry.
void Relink4kSwitcherUnits(CScanContext& ctx);
void RelinkNx5700SwitcherUnits(CScanContext& ctx);

// Sets the difference bits of every family unit in the switcher: its own
// input or output count differs, or an address or a name of its own entries.
void CompareUnitsSwitchData(CScanContext& ctx, const CSDevice& switcher, SwitcherFamily family);
