// Switch data reported by units: load progress, adoption and the
// compatibility check against the family's switcher.
#include "scan/unitswitchdata.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/deviceguipages.h"
#include "device/switchertables.h"
#include "platform/modal.h"
#include "scan/scancontext.h"
#include "scan/selection.h"
#include "scan/switcherunits.h"

namespace {

constexpr const char16_t* WALLS_NOT_TAKEN =
    u"Warning! Video Wall Information will not updated. Selected device has not compatible VW configuration.";
constexpr const char16_t* NOT_COMPATIBLE =
    u"The device you have selected either does not have a switch file or has one that is incompatible with an "
    u"existing system. Please re-load the switch file to your system.";
// Clears the unit's in-switcher bit (0x10) and the upper half of its flags.
constexpr int UNIT_IN_SWITCHER_CLEAR = 0xFFEF;

// There is no third answer: a type other than these two is handled as 4K. The master, the list
// entry and the shown names all follow this one test, so a new NX5700 type code has to be added
// here.
bool IsNx5700Unit(const CSDevice& unit)
{
    return unit.DeviceType == 39 || unit.DeviceType == 40;
}

using Rows = std::vector<std::unique_ptr<IODeviceInfo>>;

// Row k of a table, or null where the table does not reach.
IODeviceInfo* RowAt(const Rows& rows, size_t k)
{
    return k < rows.size() ? rows[k].get() : nullptr;
}

// Each entry of the switcher that has a counterpart in the unit's table
// copies it; the unit's own entry copies the row that has its own address.
void TakeRows(Rows& target, const Rows& source, CSDevice& unit)
{
    // Goes by position and by the switcher's length: entries past the reported rows keep what they
    // had, and reported rows past the last entry are dropped.
    for (size_t k = 0; k < target.size(); ++k) {
        IODeviceInfo* entry = target[k].get();
        const IODeviceInfo* reported = RowAt(source, k);
        if (!entry || !reported)
            continue;
        entry->CopyFrom(*reported, false);
        // Should two rows carry the unit's address, the later one stays in OwnIo; inputs are taken
        // before outputs, so an output row wins over an input row.
        if (IsSameIp(reported->IP, unit.MainIPAddress))
            unit.OwnIo.CopyFrom(*reported, false);
    }
}

// Each entry copies the unit's row with its tail and is left unbound.
void AdoptRows(Rows& target, const Rows& source)
{
    for (size_t k = 0; k < target.size(); ++k) {
        IODeviceInfo* entry = target[k].get();
        const IODeviceInfo* reported = RowAt(source, k);
        if (!entry || !reported)
            continue;
        entry->CopyFrom(*reported, true);
        // Set after the copy, so that the entry ends unbound whatever the row brought along. The
        // Devices tree reads Link 0 as no unit answering for the entry.
        entry->Index = -1;
        entry->Link = 0;
    }
}

}  // namespace

CString MakeUnitSwitcherTitle(const CSDevice& unit, const CSDevice& switcher)
{
    return CString(IsNx5700Unit(unit) ? u"Devezavuzi NX5700 AV " : u"Devezavuzi 4K AV ") +
           CString::Formatted(u"%dx%d", unit.NumInputs, unit.NumOutputs) + u" \"" +
           TrimTrailingSpaces(switcher.DeviceName) + u"\" (" + FormatIp3Digit(unit.MainIPAddress) + u")";
}

CUnitSwitchData::CUnitSwitchData(CScanContext& context, CSelectionHost& host, CDeviceSelection& selection)
    : m_ctx(context), m_host(host), m_selection(selection)
{
}

CSDevice* CUnitSwitchData::FamilySwitcher(const CSDevice& unit) const
{
    return m_ctx.GetSwitcher(IsNx5700Unit(unit) ? 2 : 1);
}

int CUnitSwitchData::EstimateSwitchReportLength(const CSDevice* unit) const
{
    if (!unit)
        return 0;
    const CSDevice* master = m_ctx.m_pSwitcherRef4k;
    const CSDevice* switcher = m_ctx.GetSwitcher(1);
    if (IsNx5700Unit(*unit) && m_ctx.m_pSwitcherRef5700) {
        master = m_ctx.m_pSwitcherRef5700;
        switcher = m_ctx.GetSwitcher(2);
    }
    // A negative count is taken as 0, and a 0 on either side gives no estimate.
    const long long inputs = master ? std::max(master->NumInputs, 0) : 0;
    const long long outputs = master ? std::max(master->NumOutputs, 0) : 0;
    if (!switcher || inputs == 0 || outputs == 0)
        return 0;
    // For an 8x8 master this is 8 * 520 + 8 * 300 + 2770 = 9330 characters. The sum is made in
    // long long so that large counts cannot overflow an int.
    const long long chars = outputs * SWITCH_REPORT_CHARS_PER_OUTPUT + inputs * SWITCH_REPORT_CHARS_PER_INPUT +
                            SWITCH_REPORT_CHARS_FIXED;
    return static_cast<int>(std::min<long long>(chars, INT_MAX));
}

void CUnitSwitchData::ShowLoadProgress(int percent, CSDevice* unit)
{
    if (!unit)
        return;
    CSDevice* switcher = FamilySwitcher(*unit);
    if (!switcher)
        return;
    if (CDeviceGuiPages* project = switcher->Project) {
        // Any negative percentage hides the slider, not just -1. Values above 100 are passed on as
        // they come.
        const bool hide = percent < 0;
        project->SetElementProperty(0, u"Main_Page", u"", u"", u"Status_Load_Slider", u"visible", hide ? u"0" : u"1");
        project->SetElementProperty(0, u"Main_Page", u"", u"", u"Status_Load_Slider", u"value",
                                    hide ? CString(u"0") : CString::Formatted(u"%d", percent));
    }
    m_host.InvalidateCanvas();
}

void CUnitSwitchData::CheckSwitchFileCompatibility(CSDevice* unit)
{
    if (!unit)
        return;
    // The master changes before anything is compared, so a unit that is refused below still stays
    // the family's master, and later length estimates use its counts.
    const bool nx5700 = IsNx5700Unit(*unit);
    (nx5700 ? m_ctx.m_pSwitcherRef5700 : m_ctx.m_pSwitcherRef4k) = unit;
    CSDevice* sw = FamilySwitcher(*unit);
    if (!sw)
        return;
    // Compared before the first write to the switcher: an 8x16 unit against an 8x8 switcher leaves
    // the switcher's address, master unit and entries as they were.
    if (unit->NumInputs != sw->NumInputs || unit->NumOutputs != sw->NumOutputs) {
        AfxMessageBox(NOT_COMPATIBLE, MB_OK);
        return;
    }
    sw->MainIPAddress = unit->MainIPAddress;
    sw->MasterUnit = unit;
    TakeRows(sw->Inputs, unit->Inputs, *unit);
    TakeRows(sw->Outputs, unit->Outputs, *unit);
    // Walls are matched by position, so their number has to agree. If it does not, only the walls
    // are left alone; the entries already taken stay and the linking below goes on.
    if (unit->VideoWalls.size() == sw->VideoWalls.size()) {
        for (size_t k = 0; k < sw->VideoWalls.size(); ++k)
            if (sw->VideoWalls[k] && unit->VideoWalls[k])
                sw->VideoWalls[k]->Assign(*unit->VideoWalls[k]);
    } else {
        AfxMessageBox(WALLS_NOT_TAKEN, MB_OK);
    }
    if (sw->Project)
        sw->Project->SetElementProperty(0, u"Main_Page", u"", u"", u"Title_Text", u"value", MakeUnitSwitcherTitle(*unit, *sw));
    sw->ScanLinked = 1;
    sw->ConnectionWork = 1;  // linked to the unit that reported: its guarded commands go out
    if (nx5700)
        RelinkNx5700SwitcherUnits(m_ctx);
    else
        Relink4kSwitcherUnits(m_ctx);
    // The refreshes come last, so that the pages show the entries, walls and links just taken.
    m_host.RefreshGui(sw);
    m_host.RefreshAudioSettingsPage(sw);
    sw->RepaintWindow();
}

void CUnitSwitchData::AdoptUnitSwitchFile(CSDevice* unit, int makeCurrent)
{
    if (!unit)
        return;
    CSDevice* sw = FamilySwitcher(*unit);
    if (!sw)
        return;
    const CString name = CString::Formatted(
        IsNx5700Unit(*unit) ? u"NX5700 Video Over IP Switcher %dx%d" : u"4K Video Over IP Switcher %dx%d",
        unit->NumInputs, unit->NumOutputs);
    CSwitcherTables(*sw).InitSwitcher(name, unit->NumInputs, unit->NumOutputs, 1);
    sw->MainIPAddress = unit->MainIPAddress;
    // Has to stay 0 until the walls below are inserted, and is set to 1 once they are in.
    sw->ScanLinked = 0;
    sw->FamilyValue = 1;
    sw->MasterUnit = unit;
    // Both lists are cleared whatever the unit's family. A unit with flags 0x13 is left with 0x03.
    for (auto* list : {&m_ctx.m_arrEncoders, &m_ctx.m_arrDecoders})
        for (CSDevice* d : *list)
            if (d)
                d->Flags &= UNIT_IN_SWITCHER_CLEAR;
    AdoptRows(sw->Inputs, unit->Inputs);
    AdoptRows(sw->Outputs, unit->Outputs);
    sw->VideoWalls.clear();
    for (const auto& reported : unit->VideoWalls) {
        if (!reported)
            continue;
        // The wall belongs to this pointer until the insertion succeeds; release then hands it to
        // the switcher, and a wall that is refused is freed here.
        auto wall = std::make_unique<VideoWallInfo>();
        wall->Assign(*reported);
        // With the link mode off no unit is told about the wall.
        if (CSwitcherTables(*sw).InsertVideoWall(wall.get()))
            wall.release();
    }
    sw->ScanLinked = 1;
    sw->ConnectionWork = 1;  // built from the unit's switch data: its guarded commands go out
    // Selected last, so that the controller is made current with its tables, walls and link flags
    // complete.
    if (makeCurrent)
        m_selection.SelectController(sw, 1);
}
