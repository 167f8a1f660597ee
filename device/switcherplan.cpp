/*
 * Turns a switcher plan into the records of its configuration file, and sorts a file's devices
 * back into plan tables. To save, MakePlanSwitcher builds the switcher record and PlanFileDevices
 * lists it ahead of the planned rows. To load, TakePlanFileDevices moves the devices over one at a
 * time, and CheckFileAddress compares each unit with those taken before it, so file order matters.
 * Both ways keep to SWITCHER_PLAN_ROWS: saving ignores rows beyond it, loading refuses the file.
 */
#include "device/switcherplan.h"

#include <algorithm>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "device/switchertables.h"

// Names the same four addresses that IsProhibitedUnitIp tests; a change to one must be made in the
// other.
const char16_t kProhibitedUnitIpMessage[] =
    u"IP Addresses 192.168.1.50, 192.168.1.100, 192.168.1.150, 192.168.1.200 are prohibited. Please Enter other IP "
    u"Address.";

namespace {

// The plan's tables arrive as bare pointers, so the count is their bound: -3 becomes 0 and 300
// becomes 256.
int PlanRows(int count) { return std::clamp(count, 0, SWITCHER_PLAN_ROWS); }

// The refusal of one of a unit's addresses (in the three-digit form), or
// empty when it may be taken.
CString CheckFileAddress(const CString& ip, const SwitcherPlanContent& taken, const CString& fileName)
{
    const CString tail = u"Configuration file \"" + fileName + u"\" can't be used.";
    // The first failing test decides the text: form, then prohibited address, then duplicates.
    if (!IsPlannableIp(ip))
        return u"IP Address " + ip + u" is not a valid IP Address. " + tail;
    if (IsProhibitedUnitIp(ip))
        return kProhibitedUnitIpMessage;
    const struct {
        const std::vector<std::unique_ptr<CSDevice>>& rows;
        const char16_t* wording;
    } tables[] = {{taken.inputs, u" Duplication. It used by Input %d. "},
                  {taken.outputs, u" Duplication. It used by Output %d. "}};
    // The unit under test is not in a table yet, so its own main and video address may be equal.
    for (const auto& table : tables)
        for (size_t k = 0; k < table.rows.size(); ++k)
            if (IsSameIp(ip, table.rows[k]->MainIPAddress) || IsSameIp(ip, table.rows[k]->VideoIPAddress))
                return u"IP Address " + ip + CString::Formatted(table.wording, static_cast<int>(k) + 1) + tail;
    return CString();
}

}  // namespace

bool IsProhibitedUnitIp(const CString& ip)
{
    // Compared by the four numbers (leading zeros do not matter), read once.
    int p[4] = {0, 0, 0, 0};
    ParseIpParts(ip, p);
    return IsProhibitedUnitIp(p);
}

bool IsProhibitedUnitIp(const int p[4])
{
    return p[0] == 192 && p[1] == 168 && p[2] == 1 && (p[3] == 50 || p[3] == 100 || p[3] == 150 || p[3] == 200);
}

bool IsPlannableIp(const CString& ip)
{
    int parts[4] = {0, 0, 0, 0};
    ParseIpParts(ip, parts);
    return std::all_of(parts, parts + 4, [](int p) { return p >= 0 && p <= 255; });
}

std::unique_ptr<CSDevice> MakePlanSwitcher(const SwitcherPlanTables& plan, CDeviceSessionRoles* roles)
{
    auto switcher = std::make_unique<CSDevice>();
    switcher->SetOwner(roles);
    switcher->DeviceType = plan.family == 1   ? DEVTYPE_NX470_SWITCHER
                           : plan.family == 2 ? DEVTYPE_NX5700_SWITCHER
                                              : 45;
    const int inputs = PlanRows(plan.inputCount);
    const int outputs = PlanRows(plan.outputCount);
    // The planned counts go in here first, because the loop below fills entries that exist and
    // adds none.
    CSwitcherTables(*switcher).InitSwitcher(plan.name, inputs, outputs, plan.startId);
    switcher->DeviceName = switcher->NewDeviceName = plan.name;
    for (int side = 0; side < 2; ++side) {
        auto& entries = side == 0 ? switcher->Inputs : switcher->Outputs;
        const std::unique_ptr<CSDevice>* rows = side == 0 ? plan.inputs : plan.outputs;
        // The smaller of plan and record, so neither the rows nor the entries are overrun.
        const int count = std::min(side == 0 ? inputs : outputs, static_cast<int>(entries.size()));
        for (int k = 0; rows && k < count; ++k) {
            const CSDevice* row = rows[k].get();
            IODeviceInfo* entry = entries[static_cast<size_t>(k)].get();
            if (!row || !entry)
                continue;
            entry->MAC = row->SwitchMAC;
            // The New values are the planned ones, so they go into the file rather than the row's
            // MainIPAddress.
            entry->IP = row->NewMainIPAddress;
            entry->Name = row->NewDeviceName;
            entry->SysID = row->NewSystemID;
            // An output's number is its place in the table: row index 4 gives 5, whatever its
            // system ID.
            entry->Input = side == 0 ? row->NewSystemID : k + 1;
        }
    }
    for (int w = 0; plan.walls && w < PlanRows(plan.wallCount); ++w) {
        if (!plan.walls[w])
            continue;
        // Fills gaps with blank walls so that a wall keeps its index: if just walls[2] is set,
        // blanks are made at 0 and 1. Missing walls at the end add nothing.
        while (static_cast<int>(switcher->VideoWalls.size()) < w + 1)
            switcher->VideoWalls.push_back(std::make_unique<VideoWallInfo>());
        switcher->VideoWalls[static_cast<size_t>(w)]->Assign(*plan.walls[w]);
    }
    return switcher;
}

std::vector<const CSDevice*> PlanFileDevices(const CSDevice& switcher, const SwitcherPlanTables& plan)
{
    // The pointers are borrowed; the switcher and the plan's rows must outlive the list.
    std::vector<const CSDevice*> devices{&switcher};
    for (int side = 0; side < 2; ++side) {
        const std::unique_ptr<CSDevice>* rows = side == 0 ? plan.inputs : plan.outputs;
        const int count = PlanRows(side == 0 ? plan.inputCount : plan.outputCount);
        const int model = side == 0 ? (plan.family == 1 ? DEVTYPE_NX470ENC : DEVTYPE_NX5700ENC)
                                    : (plan.family == 1 ? DEVTYPE_NX470DEC : DEVTYPE_NX5700DEC);
        for (int k = 0; rows && k < count; ++k) {
            CSDevice* row = rows[k].get();
            if (!row)
                continue;
            // This changes the plan's own row, and the type stays with it after the file is made.
            if (row->DeviceType == 0)
                row->DeviceType = model;
            devices.push_back(row);
        }
    }
    return devices;
}

CString TakePlanFileDevices(std::vector<std::unique_ptr<CSDevice>>& devices, const CString& fileName,
                            SwitcherPlanContent& content)
{
    const CString tooMany = u"Configuration file \"" + fileName +
                            CString::Formatted(u"\" holds more than %d Inputs, Outputs or Video Walls.",
                                               SWITCHER_PLAN_ROWS);
    // A refusal midway leaves the units taken so far in `content`, so use it only when the
    // returned text is empty.
    for (auto& device : devices) {
        if (!device)
            continue;
        const int type = device->DeviceType;
        if (type == DEVTYPE_NX470_SWITCHER || type == DEVTYPE_NX5700_SWITCHER) {
            if (device->VideoWalls.size() > static_cast<size_t>(SWITCHER_PLAN_ROWS))
                return tooMany;
            content.family = type == DEVTYPE_NX470_SWITCHER ? 1 : 2;
            // Units listed ahead of a switcher are dropped here; those after it make up the plan.
            content.inputs.clear();
            content.outputs.clear();
            content.walls.clear();
            for (const auto& wall : device->VideoWalls) {
                // A missing wall still gets a blank record, which keeps the later walls at their
                // index.
                auto row = std::make_unique<VideoWallInfo>();
                if (wall)
                    row->Assign(*wall);
                content.walls.push_back(std::move(row));
            }
            // Moved last, since the walls above are read from it; the caller's slot is then null.
            content.switcher = std::move(device);
            continue;
        }
        if (!IsEncoderType(type) && !IsDecoderType(type))
            continue;
        for (CString* address : {&device->MainIPAddress, &device->VideoIPAddress}) {
            const CString refusal = CheckFileAddress(FormatIp3Digit(*address), content, fileName);
            if (!refusal.IsEmpty())
                return refusal;
        }
        auto& table = IsEncoderType(type) ? content.inputs : content.outputs;
        // Tested before the unit is added: the 256th fits, the 257th refuses the file.
        if (table.size() >= static_cast<size_t>(SWITCHER_PLAN_ROWS))
            return tooMany;
        // The first unit keeps the ID from the file and the rest count on from it: after a first
        // ID of 5 come 6 and 7, whatever the file gave them.
        if (!table.empty())
            device->SystemID = device->NewSystemID = table.back()->SystemID + 1;
        table.push_back(std::move(device));
    }
    return CString();
}
