/*
 * Makes new switcher objects from scanned units or records, from a standing switcher, or from bare
 * counts. Each maker creates the device with its type code, has InitSwitcher lay out the tables,
 * fills the entries where there is a source, and sets the model name last; when InitSwitcher
 * refuses, the maker returns null and the unfinished device is destroyed. Slots are filled by
 * repeated selection, each taking the smallest candidate above the one taken before, so the scan's
 * lists are neither sorted nor changed. MasterUnit is taken over as a pointer to a found unit, not
 * as a copy of it.
 */
#include "scan/systembuild.h"

#include <algorithm>
#include <vector>

#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "device/entryfamily.h"
#include "device/scannedunits.h"
#include "device/switchertables.h"
#include "scan/scancontext.h"
#include "scan/switcherunits.h"
#include "scan/systemduplicates.h"

namespace {

// IDs a build takes lie below this bound (the units' and records' IDs are
// whatever they reported).
constexpr int ID_BOUND = 1025;
constexpr int DTYPE_SCANNED_RECORD = 3;
constexpr int DTYPE_NX5700 = 2;
constexpr int MAX_START_ID = 255;

using Table = std::vector<std::unique_ptr<IODeviceInfo>>;

bool IsUnitFamily(int family) { return family == 1 || family == 2; }

// Family 0 would come out as Nx470 here, so callers deal with it before they ask.
SwitcherFamily UnitFamily(int family) { return family == 2 ? SwitcherFamily::Nx5700 : SwitcherFamily::Nx470; }

int CountFamilyUnits(const std::vector<CSDevice*>& units, int family, bool encoders)
{
    const SwitcherFamily f = UnitFamily(family);
    return static_cast<int>(std::count_if(units.begin(), units.end(), [&](const CSDevice* u) {
        return u && (encoders ? IsFamilyEncoder(f, u->DeviceType) : IsFamilyDecoder(f, u->DeviceType));
    }));
}

// A negative count becomes 0 and one above `size` becomes `size`, which keeps the loops over the
// records within the limit the caller names.
int UsedRecords(int count, int size) { return std::clamp(count, 0, size); }

// One entry taken by a build.
struct Candidate {
    CString name;
    CString ip;
    CString mac;
    int id = 0;
    int dtype = 0;
    CSDevice* unit = nullptr;  // null for a scanned record
};

// `index` is the candidate's position in its source list, not the number of the slot it goes into.
void TakeCandidate(CSDevice& sw, IODeviceInfo& entry, const Candidate& c, int index, bool firstInput)
{
    if (firstInput) {
        sw.MainIPAddress = c.ip;
        // A scanned record has no unit, so it sets the main address but leaves MasterUnit as it
        // was.
        if (c.unit)
            sw.MasterUnit = c.unit;
    }
    entry.Name = c.name;
    entry.IP = c.ip;
    entry.MAC = c.mac;
    entry.Index = index;
    // Both fields start from the candidate's ID. If the switcher is bound later, BindSwitcherUnits
    // replaces Input of a bound output with the unit's own value, while SysID stays.
    entry.Input = c.id;
    entry.SysID = c.id;
    entry.Link = 1;
    entry.dtype = c.dtype;
}

// Marks a candidate that does not take part in a walk.
constexpr int NOT_A_CANDIDATE = -2;

// The ascending-ID walk over one table: `idOf(k)` is the ID of the k-th of
// `count` candidates (NOT_A_CANDIDATE for one that does not take part),
// `take(k)` what the chosen one puts into its entry.
template <class IdOf, class Take>
void FillByAscendingId(CSDevice& sw, Table& table, bool inputs, int count, const IdOf& idOf, const Take& take)
{
    // Starting at -1 makes 0 the lowest ID that can be taken and shuts out NOT_A_CANDIDATE. With
    // IDs 7, 3, 3, 1025 and four slots, slot 0 takes the first 3 and slot 1 takes 7; the second 3
    // is not above `previous`, 1025 is not below the bound, and slots 2 and 3 keep their free
    // entries.
    int previous = -1;
    for (size_t i = 0; i < table.size(); ++i) {
        IODeviceInfo* entry = table[i].get();
        // A null slot uses up no candidate; the next slot gets the one it would have taken.
        if (!entry)
            continue;
        int best = ID_BOUND;
        int chosen = -1;
        for (int k = 0; k < count; ++k) {
            const int id = idOf(k);
            if (id > previous && id < best) {
                best = id;
                chosen = k;
            }
        }
        // `previous` is unchanged here, so the slots that follow find nothing either.
        if (chosen < 0)
            continue;
        // The test is for slot 0 itself, not for the first slot that gets filled.
        TakeCandidate(sw, *entry, take(chosen), chosen, inputs && i == 0);
        previous = best;
    }
}

template <class Record>
Candidate RecordCandidate(const Record& r)
{
    // The values follow the order of Candidate's fields; a field moved there must move here and in
    // FillFromUnits as well.
    return {r.Name, r.IpAddr, r.MacAddr, r.Id, DTYPE_SCANNED_RECORD, nullptr};
}

void FillFromUnits(const CScanContext& ctx, CSDevice& sw, int family, bool inputs)
{
    const std::vector<CSDevice*>& units = inputs ? ctx.m_arrEncoders : ctx.m_arrDecoders;
    const SwitcherFamily f = UnitFamily(family);
    FillByAscendingId(
        sw, inputs ? sw.Inputs : sw.Outputs, inputs, static_cast<int>(units.size()),
        [&](int k) {
            const CSDevice* u = units[static_cast<size_t>(k)];
            const bool taken = u && (inputs ? IsFamilyEncoder(f, u->DeviceType) : IsFamilyDecoder(f, u->DeviceType));
            // Units of other types keep their place in the count, so `k` remains a position in the
            // full list and can serve as the entry's Index.
            return taken ? u->SystemID : NOT_A_CANDIDATE;
        },
        [&](int k) {
            // Needs no null test: the walk only passes a `k` whose ID was accepted, and a null
            // unit answers NOT_A_CANDIDATE.
            CSDevice* u = units[static_cast<size_t>(k)];
            return Candidate{u->DeviceName, u->MainIPAddress, u->MainMAC, u->SystemID,
                             family == 2 ? DTYPE_NX5700 : FamilyOfUnit(*u), u};
        });
}

std::unique_ptr<CSDevice> NewSwitcher(CDeviceSessionRoles* owner, int typeCode)
{
    auto sw = std::make_unique<CSDevice>();
    // Owner and type code are set before the makers call InitSwitcher, which is passed neither of
    // them.
    sw->SetOwner(owner);
    sw->DeviceType = typeCode;
    return sw;
}

}  // namespace

int SystemTypeOfFamily(int family)
{
    switch (family) {
    case 1: return DEVTYPE_NX470_SWITCHER;
    case 2: return DEVTYPE_NX5700_SWITCHER;
    default: return DEVTYPE_RIVADURO;
    }
}

int SystemFamilyOfType(int typeCode)
{
    // Undoes SystemTypeOfFamily for families 0 to 2, so a new family needs a case in both.
    if (typeCode == DEVTYPE_NX470_SWITCHER)
        return 1;
    if (typeCode == DEVTYPE_NX5700_SWITCHER)
        return 2;
    return 0;
}

CString SystemDisplayName(int family, const CString& name)
{
    return IsUnitFamily(family) ? CString(u"(4K) ") + name : name;
}

bool CountSystemIo(const CScanContext& ctx, int source, int family, int& inputs, int& outputs, int* videoWalls)
{
    if (source != COUNTS_FROM_STANDING_SWITCHER && source != COUNTS_FROM_FOUND_UNITS)
        return true;
    // Cleared before the tests below, so every false answer leaves the caller with zeros.
    inputs = outputs = 0;
    if (videoWalls)
        *videoWalls = 0;
    // Keeps a family outside 0..2 from reaching GetSwitcher.
    if (family < 0 || family >= SYSTEM_FAMILY_COUNT)
        return false;
    // Gathered in locals so that a family with five encoders and no decoder reports 0 and 0, not 5
    // and 0.
    int in = 0, out = 0, walls = 0;
    if (source == COUNTS_FROM_STANDING_SWITCHER) {
        const CSDevice* standing = ctx.GetSwitcher(family);
        if (!standing)
            return false;
        in = static_cast<int>(standing->Inputs.size());
        out = static_cast<int>(standing->Outputs.size());
        walls = static_cast<int>(standing->VideoWalls.size());
    } else if (family == 0) {
        in = UsedRecords(ctx.m_nTxCount, MAX_SCANNED_TX);
        out = UsedRecords(ctx.m_nRxCount, MAX_SCANNED_RX);
    } else {
        in = CountFamilyUnits(ctx.m_arrEncoders, family, true);
        out = CountFamilyUnits(ctx.m_arrDecoders, family, false);
    }
    // A system without inputs or outputs could be neither used nor stored.
    if (in < 1 || out < 1)
        return false;
    inputs = in;
    outputs = out;
    if (videoWalls)
        *videoWalls = walls;
    return true;
}

void FillInputsByAscendingId(const CScanContext& ctx, CSDevice& sw, int family)
{
    if (IsUnitFamily(family)) {
        FillFromUnits(ctx, sw, family, true);
        return;
    }
    // The records' IDs go in unfiltered; the walk's lower start and ID_BOUND drop those out of
    // range.
    FillByAscendingId(
        sw, sw.Inputs, true, UsedRecords(ctx.m_nTxCount, MAX_SCANNED_TX),
        [&](int k) { return ctx.m_txRecords[static_cast<size_t>(k)].Id; },
        [&](int k) { return RecordCandidate(ctx.m_txRecords[static_cast<size_t>(k)]); });
}

void FillOutputsByAscendingId(const CScanContext& ctx, CSDevice& sw, int family)
{
    // Nothing happens for family 0; MakeSystemFromUnits fills its outputs with
    // FillOutputsByAddress.
    if (IsUnitFamily(family))
        FillFromUnits(ctx, sw, family, false);
}

void FillOutputsByAddress(const CScanContext& ctx, CSDevice& sw)
{
    const int count = UsedRecords(ctx.m_nRxCount, MAX_SCANNED_RX);
    // The same selection as the ID walk, with `start` as the lower bound and `last` as the best
    // address so far, both exclusive. For records ending in 30, 10 and 10 on one network, the
    // first slot takes the first 10 and the second slot takes 30; the other 10 is not above
    // `start`.
    CString start = u"0.0.0.0";
    for (auto& slot : sw.Outputs) {
        if (!slot)
            continue;
        CString last = u"255.255.255.255";
        int chosen = -1;
        for (int k = 0; k < count; ++k) {
            const ScannedRxRecord& r = ctx.m_rxRecords[static_cast<size_t>(k)];
            if (CompareIpTexts(start, r.IpAddr) && CompareIpTexts(r.IpAddr, last)) {
                last = r.IpAddr;
                chosen = k;
            }
        }
        if (chosen < 0)
            continue;
        TakeCandidate(sw, *slot, RecordCandidate(ctx.m_rxRecords[static_cast<size_t>(chosen)]), chosen, false);
        start = last;
    }
}

std::unique_ptr<CSDevice> MakeSystemFromUnits(const CScanContext& ctx, CDeviceSessionRoles* owner, int family,
                                              const CString& name)
{
    int inputs = 0, outputs = 0;
    // Counts every unit or used record, while the ID walk skips repeated IDs: encoders with IDs 1,
    // 2, 2, 3 make four input slots, of which the last stays free.
    if (!CountSystemIo(ctx, COUNTS_FROM_FOUND_UNITS, family, inputs, outputs, nullptr))
        return nullptr;
    auto sw = NewSwitcher(owner, SystemTypeOfFamily(family));
    // Must precede the filling, which only writes into slots that exist.
    if (!CSwitcherTables(*sw).InitSwitcher(name, inputs, outputs, 1))
        return nullptr;
    sw->FamilyValue = family;
    FillInputsByAscendingId(ctx, *sw, family);
    if (family == 0)
        FillOutputsByAddress(ctx, *sw);
    else
        FillOutputsByAscendingId(ctx, *sw, family);
    sw->ModelName = DeviceModelName(sw->DeviceType);
    return sw;
}

std::unique_ptr<CSDevice> MakeSystemFromStandingSwitcher(const CScanContext& ctx, CDeviceSessionRoles* owner,
                                                         int family, const CString& name, int startId)
{
    const CSDevice* source = family >= 0 && family < SYSTEM_FAMILY_COUNT ? ctx.GetSwitcher(family) : nullptr;
    if (!source)
        return nullptr;
    // Only the start is limited: from 255, three inputs are numbered 255, 256 and 257.
    const int start = std::clamp(startId, 1, MAX_START_ID);
    auto sw = NewSwitcher(owner, SystemTypeOfFamily(family));
    if (!CSwitcherTables(*sw).InitSwitcher(name, static_cast<int>(source->Inputs.size()),
                                           static_cast<int>(source->Outputs.size()), 1))
        return nullptr;
    sw->MainIPAddress = source->MainIPAddress;
    sw->FamilyValue = source->FamilyValue;
    // The copy shares the master unit with its source.
    sw->MasterUnit = source->MasterUnit;
    for (size_t i = 0; i < sw->Inputs.size() && i < source->Inputs.size(); ++i) {
        IODeviceInfo* entry = sw->Inputs[i].get();
        if (!entry || !source->Inputs[i])
            continue;
        entry->CopyFrom(*source->Inputs[i], true);
        // Follows CopyFrom so that the new numbers replace any that were copied.
        entry->SysID = entry->Input = start + static_cast<int>(i);
    }
    for (size_t j = 0; j < sw->Outputs.size() && j < source->Outputs.size(); ++j) {
        IODeviceInfo* entry = sw->Outputs[j].get();
        if (!entry || !source->Outputs[j])
            continue;
        entry->CopyFrom(*source->Outputs[j], true);
        entry->SysID = start + static_cast<int>(j);
        // Every output is routed to the first input, whose ID is `start`. With a start of 10, the
        // third output gets SysID 12 and Input 10.
        entry->Input = start;
    }
    if (IsUnitFamily(family)) {
        for (const auto& wall : source->VideoWalls) {
            if (!wall)
                continue;
            auto copy = std::make_unique<VideoWallInfo>();
            copy->Assign(*wall);
            // On success the pointer is released to the switcher; on refusal the unique_ptr
            // deletes the copy and the remaining walls are still tried.
            if (CSwitcherTables(*sw).InsertVideoWall(copy.get()))
                copy.release();  // the switcher owns it
        }
    }
    sw->ModelName = DeviceModelName(sw->DeviceType);
    return sw;
}

std::unique_ptr<CSDevice> MakeEmptySystem(CDeviceSessionRoles* owner, int family, const CString& name, int inputs,
                                          int outputs, int startId)
{
    auto sw = NewSwitcher(owner, SystemTypeOfFamily(family));
    // Counts and start ID are passed on as given, without the limit that the copying maker puts on
    // its start.
    if (!CSwitcherTables(*sw).InitSwitcher(name, inputs, outputs, startId))
        return nullptr;
    sw->ModelName = DeviceModelName(sw->DeviceType);
    return sw;
}

std::unique_ptr<CSDevice> MakeSwitcherFromFoundUnits(const CScanContext& ctx, CDeviceSessionRoles* owner, int typeCode,
                                                     int inputs, int outputs, const CString& name)
{
    // Tests the whole lists, not the units of the wanted family. Lists holding only other types
    // pass, and the slots then keep their free entries.
    if (ctx.m_arrEncoders.empty() || ctx.m_arrDecoders.empty())
        return nullptr;
    const int type = typeCode == DEVTYPE_NX470_SWITCHER || typeCode == DEVTYPE_NX5700_SWITCHER ? typeCode
                                                                                               : DEVTYPE_RIVADURO;
    auto sw = NewSwitcher(owner, type);
    if (!CSwitcherTables(*sw).InitSwitcher(name, inputs, outputs, 1))
        return nullptr;
    // Derived from the corrected type, so FamilyValue and DeviceType agree even when the caller's
    // type code was replaced.
    const int family = SystemFamilyOfType(type);
    sw->FamilyValue = family;
    FillInputsByAscendingId(ctx, *sw, family);
    FillOutputsByAscendingId(ctx, *sw, family);
    sw->ModelName = DeviceModelName(sw->DeviceType);
    return sw;
}
