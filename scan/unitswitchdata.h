// The switch data an AV-over-IP unit reports over its console link (its copy
// of the system's inputs, outputs and video walls): the progress of the
// report on the family's switcher GUI, and, once complete, either adopting
// the unit's data as the family's switcher or checking it against the
// switcher already built and taking it over when it fits.
//
// A unit's family is NX5700 for type codes 39 and 40 and 4K otherwise; it
// picks switcher list entry 2 or 1 and the NX5700 or 4K master
// (CScanContext::m_pSwitcherRef5700 / m_pSwitcherRef4k). Every operation
// works on the unit that reported, and reads the unit's tables only as far
// as they reach. Part of the scan session; UI thread only.
#pragma once

#include "platform/cstring.h"
#include "device/neighbours/devicesessionroles.h"

class CSDevice;
class CScanContext;
class CSelectionHost;
class CDeviceSelection;

// Expected length of a unit's switch report: per output, per input and once.
constexpr int SWITCH_REPORT_CHARS_PER_OUTPUT = 520;
constexpr int SWITCH_REPORT_CHARS_PER_INPUT = 300;
constexpr int SWITCH_REPORT_CHARS_FIXED = 2770;

class CUnitSwitchData final : public CUnitSwitchDataOwner {
public:
    CUnitSwitchData(CScanContext& context, CSelectionHost& host, CDeviceSelection& selection);
    CUnitSwitchData(const CUnitSwitchData&) = delete;
    CUnitSwitchData& operator=(const CUnitSwitchData&) = delete;

    // The characters the unit's report is expected to have, from the counts
    // of the family's master; 0 when none can be estimated.
    int EstimateSwitchReportLength(const CSDevice* unit) const;
    // What a unit's status read expects: the estimate above.
    int GetUnitSwitcherSize(CSDevice* device) override { return EstimateSwitchReportLength(device); }
    // "Status_Load_Slider" of the family switcher's GUI at the percentage
    // (-1 hides it and resets it to 0); the canvas repaints.
    void ShowLoadProgress(int percent, CSDevice* unit) override;
    // The unit becomes the family's master; when its counts match the
    // switcher's, the switcher takes its entries (and its walls when their
    // number matches too) and is linked again; otherwise the user is told.
    void CheckSwitchFileCompatibility(CSDevice* unit) override;
    // The family's switcher made anew from the unit's switch data, unbound,
    // then linked; with `makeCurrent` it becomes the current controller.
    void AdoptUnitSwitchFile(CSDevice* unit, int makeCurrent) override;

private:
    CSDevice* FamilySwitcher(const CSDevice& unit) const;

    CScanContext& m_ctx;
    CSelectionHost& m_host;
    CDeviceSelection& m_selection;
};

// The title the switcher's GUI shows for the unit whose data it took:
// "Devezavuzi 4K AV 8x8 "<name>" (010.000.000.001)".
CString MakeUnitSwitcherTitle(const CSDevice& unit, const CSDevice& switcher);
