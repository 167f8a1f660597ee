// The bulk matching of a switcher's entries against the units the program
// knows: the project's encoder and decoder units for the 4K kinds (43, 44),
// the scanned unit records for the RU-Rivaduro.
#include "device/switcherlinks.h"

#include <array>
#include <map>
#include <vector>

#include "common/addresshelpers.h"
#include "common/busyscope.h"
#include "common/strutil.h"
#include "comm/linkunitgui.h"
#include "device/csdevicerecord.h"
#include "device/csdeviceneighbours.h"
#include "device/modeltitle.h"
#include "device/scannedunits.h"
#include "device/switchertables.h"
#include "device/unit.h"

namespace {

// The in-switcher bit of a unit's Flags or a record's FileFlag is cleared
// with the upper 16 bits, as the other table operations do.
constexpr int IN_SWITCHER_CLEAR = 0xFFFE;
// Link bits that a rebinding rebuilds (bound, not answering) go with the
// upper 16 bits.
constexpr int LINK_REBUILD_MASK = 0xFFEE;
constexpr int LINK_BOUND = 1;
constexpr int LINK_SILENT = 16;
// A scanned unit that failed to answer more often than this is not answering.
constexpr int SILENT_CONN_COUNT = 20;

using Table = std::vector<std::unique_ptr<IODeviceInfo>>;

// ---- binding to project units (43, 44) -----------------------------------------------

struct UnitKinds {
    int encoders[2];
    int decoders[2];
};

bool KindsOf(int typeCode, UnitKinds& kinds)
{
    if (typeCode == 43) {
        kinds = {{37, 41}, {38, 42}};
        return true;
    }
    if (typeCode == 44) {
        kinds = {{39, 39}, {40, 40}};
        return true;
    }
    return false;
}

bool IsOfKind(const CUnit* unit, const int (&kinds)[2])
{
    return unit && (unit->Record().DeviceType == kinds[0] || unit->Record().DeviceType == kinds[1]);
}

template <class List>
bool Inside(int index, const List& list)
{
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

void ClearLinks(Table& table)
{
    for (auto& e : table) {
        if (e) {
            e->Index = -1;
            e->Link &= LINK_REBUILD_MASK;
        }
    }
}

void ClearInSwitcherBits(const std::vector<CUnit*>& units, const int (&kinds)[2])
{
    for (CUnit* u : units)
        if (IsOfKind(u, kinds))
            u->Record().Flags &= IN_SWITCHER_CLEAR;
}

// What a full refresh does beyond binding: the host unit, names, the title.
struct BindMode {
    bool full;
    bool decoders;
};

// Binds every entry to the last unit of the kind at its address; true when
// a name was copied.
bool BindToUnits(CUnit& sw, Table& table, const std::vector<CUnit*>& units, const int (&kinds)[2], BindMode mode)
{
    CSDeviceRecord& s = sw.Record();
    bool changed = false;
    for (auto& e : table) {
        if (!e)
            continue;
        for (size_t i = 0; i < units.size(); ++i) {
            if (!IsOfKind(units[i], kinds))
                continue;
            CSDeviceRecord& u = units[i]->Record();
            if (!IsSameIp(u.MainIPAddress, e->IP))
                continue;
            if (mode.full && !s.HostDevice) {
                s.HostDevice = units[i];
                if (mode.decoders)
                    sw.ModelTitle().StoreHostTitle(u.MainIPAddress);
            }
            e->Index = static_cast<int>(i);
            e->Link |= LINK_BOUND;
            u.Flags |= 1;
            if (mode.full && s.ScanLinked > 0 && !CompareExact(e->Name, u.DeviceName)) {
                e->Name = u.DeviceName;
                changed = true;
            }
        }
    }
    return changed;
}

// Names of the bound units copied into entries whose unit is at their address.
bool SyncFromUnits(const CSDeviceRecord& sw, Table& table, const std::vector<CUnit*>& units, const int (&kinds)[2])
{
    bool changed = false;
    for (auto& e : table) {
        if (!e)
            continue;
        for (const CUnit* u : units) {
            if (!IsOfKind(u, kinds) || !IsSameIp(u->Record().MainIPAddress, e->IP) || !Inside(e->Index, units))
                continue;
            const CUnit* bound = units[static_cast<size_t>(e->Index)];
            if (bound && sw.ScanLinked > 0 && !CompareExact(e->Name, bound->Record().DeviceName)) {
                e->Name = bound->Record().DeviceName;
                changed = true;
            }
        }
    }
    return changed;
}

// ---- binding to scanned records (the RU-Rivaduro) ---------------------------------------

// The session's scanned encoder or decoder records by index.
struct Records {
    CDeviceSessionRoles& roles;
    bool decoders;
    int Count() const { return decoders ? roles.Records().GetScannedRxCount() : roles.Records().GetScannedTxCount(); }
    ScannedTxRecord* Tx(int i) const { return roles.Records().GetScannedTxRecord(i); }
    ScannedRxRecord* Rx(int i) const { return roles.Records().GetScannedRxRecord(i); }
    // The fields the matching uses, the same in both record kinds.
    template <class Fn>
    void With(int i, Fn&& fn) const
    {
        if (decoders) {
            if (ScannedRxRecord* r = Rx(i))
                fn(*r);
        } else if (ScannedTxRecord* r = Tx(i)) {
            fn(*r);
        }
    }
};

void ClearRecordBits(const Records& records)
{
    const int count = records.Count();
    for (int i = 0; i < count; ++i)
        records.With(i, [](auto& r) { r.FileFlag &= IN_SWITCHER_CLEAR; });
}

// A differing name or address of the record copied into the entry.
template <class Record>
bool CopyNameAndAddress(IODeviceInfo& e, const Record& r)
{
    bool changed = false;
    if (!CompareExact(e.Name, r.Name)) {
        e.Name = r.Name;
        changed = true;
    }
    if (!IsSameIp(e.IP, r.IpAddr)) {
        e.IP = r.IpAddr;
        changed = true;
    }
    return changed;
}

// A MAC as IsSameMac compares it: its six parts as read, zero where the text stops.
using MacKey = std::array<unsigned, 6>;

MacKey KeyOfMac(const CString& mac)
{
    MacKey key{};
    ParseMacParts(mac, key.data());
    return key;
}

// The indices of the records by the MAC each holds, ascending: the matching
// of a thousand entries against a thousand records looks each entry up once.
std::map<MacKey, std::vector<int>> RecordsByMac(const Records& records)
{
    std::map<MacKey, std::vector<int>> byMac;
    const int count = records.Count();
    for (int i = 0; i < count; ++i)
        records.With(i, [&](const auto& r) { byMac[KeyOfMac(r.MacAddr)].push_back(i); });
    return byMac;
}

const std::vector<int>& RecordsWithMac(const std::map<MacKey, std::vector<int>>& byMac, const CString& mac)
{
    static const std::vector<int> none;
    const auto it = byMac.find(KeyOfMac(mac));
    return it == byMac.end() ? none : it->second;
}

// Every record with the entry's MAC binds it, in record order: the last one
// holds the entry's index.
bool BindToRecords(const CSDeviceRecord& sw, Table& table, const Records& records)
{
    bool changed = false;
    const auto byMac = RecordsByMac(records);
    for (auto& e : table) {
        if (!e)
            continue;
        for (const int i : RecordsWithMac(byMac, e->MAC)) {
            records.With(i, [&](auto& r) {
                e->Index = i;
                e->Link |= LINK_BOUND;
                if (r.ConnFlag > SILENT_CONN_COUNT)
                    e->Link |= LINK_SILENT;
                r.FileFlag |= 1;
                if (sw.ScanLinked > 0 && CopyNameAndAddress(*e, r))
                    changed = true;
            });
        }
    }
    return changed;
}

// The bound record's name and address (and with withId its ID) copied into
// every entry whose MAC a record holds.
bool SyncFromRecords(const CSDeviceRecord& sw, Table& table, const Records& records, bool withId)
{
    bool changed = false;
    const int count = records.Count();
    const auto byMac = RecordsByMac(records);
    for (auto& e : table) {
        if (!e)
            continue;
        // One copy does what a copy for each record of the MAC would: the
        // bound record is the same for all of them.
        if (RecordsWithMac(byMac, e->MAC).empty() || e->Index < 0 || e->Index >= count || sw.ScanLinked <= 0)
            continue;
        records.With(e->Index, [&](const auto& bound) {
            if (CopyNameAndAddress(*e, bound))
                changed = true;
            if (withId && e->Input != bound.Id) {
                e->Input = bound.Id;
                changed = true;
            }
        });
    }
    return changed;
}

// The sync of SyncIoFromProjectUnits without its guard (RelinkIoToProjectUnits
// runs it under its own).
void SyncIoLists(CUnit& unit)
{
    CSDeviceRecord& sw = unit.Record();
    CDeviceSessionRoles& roles = *sw.Owner;
    bool changed = false;
    UnitKinds kinds{};
    if (KindsOf(sw.DeviceType, kinds)) {
        changed |= SyncFromUnits(sw, sw.Inputs, roles.Devices().GetEncoderUnits(), kinds.encoders);
        changed |= SyncFromUnits(sw, sw.Outputs, roles.Devices().GetDecoderUnits(), kinds.decoders);
    } else {
        changed |= SyncFromRecords(sw, sw.Inputs, Records{roles, false}, false);
        changed |= SyncFromRecords(sw, sw.Outputs, Records{roles, true}, false);
    }
    if (changed && sw.Project)
        roles.Canvas().FillIoLists(&unit.Device());
}

}  // namespace

void CSwitcherLinks::RefreshSwitcherLinks()
{
    // Refreshing the GUI lists may refresh the views, which call this again.
    CSDeviceRecord& d = m_unit.Record();
    if (!d.Owner || LinkRefreshBusy)
        return;
    BusyScope busy(LinkRefreshBusy);
    CDeviceSessionRoles& roles = *d.Owner;
    ClearLinks(d.Outputs);
    ClearLinks(d.Inputs);
    bool changed = false;
    UnitKinds kinds{};
    if (KindsOf(d.DeviceType, kinds)) {
        const std::vector<CUnit*> encoders = roles.Devices().GetEncoderUnits();
        const std::vector<CUnit*> decoders = roles.Devices().GetDecoderUnits();
        ClearInSwitcherBits(encoders, kinds.encoders);
        ClearInSwitcherBits(decoders, kinds.decoders);
        changed |= BindToUnits(m_unit, d.Inputs, encoders, kinds.encoders, {true, false});
        CSwitcherTables(m_unit).RenumberInputs();
        changed |= BindToUnits(m_unit, d.Outputs, decoders, kinds.decoders, {true, true});
        CSwitcherTables(m_unit).RenumberOutputs();
    } else {
        const Records tx{roles, false};
        const Records rx{roles, true};
        ClearRecordBits(tx);
        ClearRecordBits(rx);
        changed |= BindToRecords(d, d.Inputs, tx);
        changed |= BindToRecords(d, d.Outputs, rx);
    }
    if (changed) {
        d.Modified = 1;
        if (d.Project)
            roles.Canvas().FillIoLists(&m_unit.Device());
    }
    roles.Canvas().ColorIoLists(&m_unit.Device());
}

void CSwitcherLinks::RelinkIoToProjectUnits()
{
    CSDeviceRecord& d = m_unit.Record();
    if (!d.Owner || LinkRefreshBusy)
        return;
    BusyScope busy(LinkRefreshBusy);
    ClearLinks(d.Outputs);
    ClearLinks(d.Inputs);
    UnitKinds kinds{};
    if (KindsOf(d.DeviceType, kinds)) {
        const std::vector<CUnit*> encoders = d.Owner->Devices().GetEncoderUnits();
        const std::vector<CUnit*> decoders = d.Owner->Devices().GetDecoderUnits();
        ClearInSwitcherBits(encoders, kinds.encoders);
        ClearInSwitcherBits(decoders, kinds.decoders);
        BindToUnits(m_unit, d.Inputs, encoders, kinds.encoders, {false, false});
        BindToUnits(m_unit, d.Outputs, decoders, kinds.decoders, {false, true});
    }
    SyncIoLists(m_unit);
}

void CSwitcherLinks::SyncIoFromProjectUnits()
{
    if (!m_unit.Record().Owner || LinkRefreshBusy)
        return;
    BusyScope busy(LinkRefreshBusy);
    SyncIoLists(m_unit);
}

void CSwitcherLinks::SyncIoFromScan()
{
    CSDeviceRecord& d = m_unit.Record();
    if (d.DeviceType != 45 || !d.Owner || LinkRefreshBusy)
        return;
    BusyScope busy(LinkRefreshBusy);
    bool changed = SyncFromRecords(d, d.Inputs, Records{*d.Owner, false}, true);
    changed |= SyncFromRecords(d, d.Outputs, Records{*d.Owner, true}, true);
    if (!changed)
        return;
    if (CLinkUnitGui* gui = m_unit.LinkGui())
        gui->RefreshGui();
    d.Owner->Canvas().InvalidateCanvas();
}
