// A switcher's input and output tables: creating, inserting, moving and
// removing entries, default names and numbering of the inputs, binding an
// entry to a project unit or a scanned record, and the look-ups.
#include "device/switchertables.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/addresshelpers.h"
#include "common/filenames.h"
#include "common/strutil.h"
#include "device/csdevicerecord.h"
#include "device/csdeviceneighbours.h"
#include "device/entryfamily.h"
#include "device/scannedunits.h"

namespace {

// Addresses of an entry that no unit is bound to; IsFreeMac compares against the first.
const char16_t* const FreeMac = u"00:00:00:00:00:00";
const char16_t* const FreeIp = u"0.0.0.0";
// The in-switcher bit of a unit's Flags or a record's FileFlag is cleared by
// this mask (which also drops the upper 16 bits, as the units' files expect).
constexpr int IN_SWITCHER_CLEAR = 0xFFFE;
// Queued by AssignInputAddress to send an encoder the ID of the input it was bound to.
constexpr int OPCODE_SET_GROUP_ID = 5;

using Table = std::vector<std::unique_ptr<IODeviceInfo>>;

// Decides how an entry's Index is read when entries are removed or inputs renumbered: for these
// kinds it is a position among the project's encoder or decoder units, for the others an index
// into the scanned records.
bool IsFourK(int typeCode) { return typeCode == 43 || typeCode == 44; }

// Family of the entries InitSwitcher makes: by the switcher's kind.
int FamilyOfSwitcher(int typeCode)
{
    if (typeCode == 43)
        return 0;
    if (typeCode == 44)
        return 2;
    return 3;
}

// A MAC that reads as all zeros (or not at all) is the free entries' value:
// no unit holds it, so it never binds an entry nor frees the other free ones
// (whose names the user may have given).
bool IsFreeMac(const CString& mac) { return IsSameMac(mac, FreeMac); }

template <class List>
bool Inside(int index, const List& table)
{
    // The sign is tested before the cast, so -1, the Index of an unbound entry, is outside
    // whatever the table's size.
    return index >= 0 && static_cast<size_t>(index) < table.size();
}

// The record of the unit at the list position, null for none.
CSDeviceRecord* UnitAt(const std::vector<CUnit*>& units, int index)
{
    // An index outside the list and a null pointer in it both end as null, so callers can pass an
    // entry's Index without testing it first.
    CUnit* unit = Inside(index, units) ? units[static_cast<size_t>(index)] : nullptr;
    return unit ? &unit->Record() : nullptr;
}

// Compares addresses, not contents. The -1 for a unit that is not in the list is also the Index
// value of an unbound entry.
int PositionOf(const std::vector<CUnit*>& units, const CUnit* unit)
{
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i] == unit)
            return static_cast<int>(i);
    return -1;
}

// Null means either a slot outside the table or an empty slot inside it; EntryForBinding tells the
// two apart with Inside.
IODeviceInfo* At(Table& table, int slot)
{
    return Inside(slot, table) ? table[static_cast<size_t>(slot)].get() : nullptr;
}

// Matches by address, so a copy of an entry is not found. A null `entry` matches the first empty
// slot.
int IndexOf(const Table& table, const IODeviceInfo* entry)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].get() == entry)
            return static_cast<int>(i);
    return -1;
}

// Clamps the slot instead of failing: with 4 entries, slot -1 gives the item of entry 0 and slot 9
// that of entry 3. An empty table gives `branch`, an empty slot null.
HTREEITEM TreeItemOf(const Table& table, int slot, HTREEITEM branch)
{
    if (table.empty())
        return branch;
    if (slot < 0)
        slot = 0;
    if (static_cast<size_t>(slot) >= table.size())
        slot = static_cast<int>(table.size()) - 1;
    const IODeviceInfo* e = table[static_cast<size_t>(slot)].get();
    return e ? e->TreeItem : nullptr;
}

// Defaults of an entry made empty or freed.
void FreeInput(IODeviceInfo& e, int slot, int firstId)
{
    // Slots count from 0 and names from 1: slot 2 with firstId 1 becomes "Input 3" with ID 3.
    // Fields not set here, such as dtype, SysID, the audio settings and the tree item, keep their
    // values when a used entry is freed.
    e.Name.Format(u"Input %d", slot + 1);
    e.MAC = FreeMac;
    e.IP = FreeIp;
    e.Index = -1;
    e.Link = 0;
    e.Input = firstId + slot;
}

// An output's Input is the ID of the input routed to it, not its own number, so a freed output
// goes back to the first input whatever its slot.
void FreeOutput(IODeviceInfo& e, int slot, int firstId)
{
    e.Name.Format(u"Output %d", slot + 1);
    e.MAC = FreeMac;
    e.IP = FreeIp;
    e.Index = -1;
    e.Link = 0;
    e.Input = firstId;
}

// Frees every entry but `keep` that holds the MAC (IsSameMac); the units
// bound to them keep their in-switcher bit.
template <class Free>
void FreeOtherHolders(Table& table, int keep, const CString& mac, Free freeEntry)
{
    if (IsFreeMac(mac))
        return;
    for (size_t i = 0; i < table.size(); ++i) {
        IODeviceInfo* e = table[i].get();
        // The position is handed on because a freed entry takes the default name, and for an input
        // the ID, of its own slot.
        if (e && static_cast<int>(i) != keep && IsSameMac(e->MAC, mac))
            freeEntry(*e, static_cast<int>(i));
    }
}

// The entry at the slot, or a new one appended when the slot is outside the
// table (an empty slot gets a new entry in place); `slot` becomes its index.
IODeviceInfo& EntryForBinding(Table& table, int& slot, int& count, const char16_t* nameFormat, int family)
{
    // An entry that is already there keeps its dtype; `family` is used just for a new one.
    if (IODeviceInfo* e = At(table, slot))
        return *e;
    auto made = std::make_unique<IODeviceInfo>();
    made->dtype = family;
    // The reference stays valid after the move into the table, since moving a unique_ptr passes on
    // ownership and leaves the object where it is.
    IODeviceInfo& e = *made;
    // An empty slot is already part of the count, so `count` grows only when an entry is appended
    // below.
    if (Inside(slot, table)) {
        e.Name.Format(nameFormat, slot + 1);
        table[static_cast<size_t>(slot)] = std::move(made);
        return e;
    }
    // The slot asked for may be negative or far past the end: with 4 inputs both -1 and 9 append,
    // `slot` becomes 4 and the name "Input 5".
    table.push_back(std::move(made));
    slot = static_cast<int>(table.size()) - 1;
    e.Name.Format(nameFormat, slot + 1);
    ++count;
    return e;
}

// Binds entry `slot` of the inputs or the outputs (a slot past the end
// appends one) to the owner's scanned record `recordIndex` of that side
// (encoders for the inputs, decoders for the outputs): the other entries
// holding its MAC are freed, the record the entry held before leaves the
// switcher, and the side is numbered again.
template <class Record, class RecordsOwner>
bool LinkToScanRecord(CUnit& switcher, bool outputs, int slot, int recordIndex,
                      Record* (RecordsOwner::*recordAt)(int), void (*freeEntry)(IODeviceInfo&, int, int))
{
    CSDeviceRecord& sw = switcher.Record();
    if (!sw.Owner)
        return false;
    CScanRecordsOwner& owner = sw.Owner->Records();
    Table& table = outputs ? sw.Outputs : sw.Inputs;
    // A new entry gets family 3, the same as InitSwitcher gives on switchers that are not of the
    // 4K kinds. `slot` is passed by reference and from here on holds the entry's real index, which
    // the freeing below relies on.
    IODeviceInfo& e = EntryForBinding(table, slot, outputs ? sw.NumOutputs : sw.NumInputs,
                                      outputs ? u"Output %d" : u"Input %d", 3);
    Record* r = (owner.*recordAt)(recordIndex);
    if (!r)
        return false;
    const int first = sw.FirstRowNumber;
    FreeOtherHolders(table, slot, r->MacAddr, [first, freeEntry](IODeviceInfo& other, int i) { freeEntry(other, i, first); });
    // The old record is found through e.Index, so this has to come before Index is overwritten. It
    // also has to come before the new record's bit is set: when an entry is linked again to the
    // same record, the bit is cleared here and set again below.
    if (Record* old = (owner.*recordAt)(e.Index))
        old->FileFlag &= IN_SWITCHER_CLEAR;
    e.MAC = r->MacAddr;
    e.IP = r->IpAddr;
    e.Name = r->Name;
    e.Input = r->Id;
    r->FileFlag |= 1;
    e.Index = recordIndex;
    e.Link = 1;
    // Index must be set by now, because RenumberInputs finds the record through it and takes the
    // record's Id as the entry's Input in place of the slot's number.
    if (outputs)
        CSwitcherTables(switcher).RenumberOutputs();
    else
        CSwitcherTables(switcher).RenumberInputs();
    sw.Modified = 1;
    return true;
}

// Has no general body: the two specialisations below are the ones that exist, and another record
// type would not link. `index` is written only on a hit, so the caller's starting value survives a
// miss.
template <class Record>
Record* FirstRecordWithMac(CDeviceSessionRoles& owner, const CString& mac, int& index);

// Compares the MAC as exact text, where FreeOtherHolders uses IsSameMac. When several records
// carry the same MAC, the one with the lowest index is taken.
template <>
ScannedTxRecord* FirstRecordWithMac(CDeviceSessionRoles& owner, const CString& mac, int& index)
{
    for (int i = 0; i < owner.Records().GetScannedTxCount(); ++i) {
        ScannedTxRecord* r = owner.Records().GetScannedTxRecord(i);
        if (r && CompareExact(r->MacAddr, mac)) {
            index = i;
            return r;
        }
    }
    return nullptr;
}

// Decoder counterpart of the search above, with the same rule for duplicates.
template <>
ScannedRxRecord* FirstRecordWithMac(CDeviceSessionRoles& owner, const CString& mac, int& index)
{
    for (int i = 0; i < owner.Records().GetScannedRxCount(); ++i) {
        ScannedRxRecord* r = owner.Records().GetScannedRxRecord(i);
        if (r && CompareExact(r->MacAddr, mac)) {
            index = i;
            return r;
        }
    }
    return nullptr;
}

}  // namespace

// Family of an entry appended while a project unit is bound to it.
int FamilyOfUnit(const CSDeviceRecord& unit)
{
    // Matters for new entries alone, as EntryForBinding leaves the family of an existing one as it
    // is.
    switch (unit.DeviceType) {
    case 41: return 1;                            // ZV-NX370ENC
    case 42: return unit.AvStatusSeen == 1 ? 0 : 1;  // ZV-NX370DEC
    case 39:
    case 40: return 2;                            // ZV-NX5700ENC, ZV-NX5700DEC
    default: return 0;                            // ZV-NX470ENC, ZV-NX470DEC
    }
}

// ---- creating and editing the tables -------------------------------------------------

bool CSwitcherTables::InitSwitcher(CString name, int inputCount, int outputCount, int firstId)
{
    // The name may come from a unit or a dialog: only a safe file name is
    // made of it.
    m_switcher.SwitchFilePath = SanitizeFileName(name) + (IsFourK(m_switcher.DeviceType) ? u".zsw" : u".swt");
    // The switcher's name is both its own and its edited one: the titles and
    // the scan file read the first, the trees and the switch file the second.
    m_switcher.DeviceName = m_switcher.NewDeviceName = name;
    // A negative count becomes 0, so the stored counts agree with the number of entries the loops
    // below create.
    m_switcher.NumInputs = std::max(inputCount, 0);
    m_switcher.NumOutputs = std::max(outputCount, 0);
    // Kept because later inserts, frees and renumberings derive their IDs from it.
    m_switcher.FirstRowNumber = firstId;
    // Clearing destroys the entries, so pointers to the old rows must not be used after this call.
    m_switcher.Outputs.clear();
    m_switcher.Inputs.clear();
    const int family = FamilyOfSwitcher(m_switcher.DeviceType);
    for (int k = 0; k < m_switcher.NumInputs; ++k) {
        auto e = std::make_unique<IODeviceInfo>();
        // With firstId 1 and 4 inputs, Input and SysID both run from 1 to 4.
        FreeInput(*e, k, firstId);
        e->SysID = e->Input;
        e->dtype = family;
        m_switcher.Inputs.push_back(std::move(e));
    }
    for (int k = 0; k < m_switcher.NumOutputs; ++k) {
        auto e = std::make_unique<IODeviceInfo>();
        FreeOutput(*e, k, firstId);
        // The output's own number goes into SysID, while its video, audio and USB sources all
        // start at the first input: the third output with firstId 1 gets SysID 3 and the value 1
        // in Input, AudInput and USBInput.
        e->SysID = firstId + k;
        e->AudInput = e->USBInput = firstId;
        e->dtype = family;
        m_switcher.Outputs.push_back(std::move(e));
    }
    m_switcher.Modified = 1;
    return true;
}

bool CSwitcherTables::InsertInput(int slot)
{
    if (!m_switcher.Owner)
        return false;
    auto e = std::make_unique<IODeviceInfo>();
    const int size = static_cast<int>(m_switcher.Inputs.size());
    // With 4 inputs, slots -1, 4 and 9 all append a fifth entry, while slot 0 puts the new one in
    // front.
    const bool append = slot < 0 || slot >= size;
    FreeInput(*e, append ? size : slot, m_switcher.FirstRowNumber);
    e->dtype = 0;
    if (append)
        m_switcher.Inputs.push_back(std::move(e));
    else
        m_switcher.Inputs.insert(m_switcher.Inputs.begin() + slot, std::move(e));
    ++m_switcher.NumInputs;
    // The entries behind the new one have moved up a slot, so their IDs and default names have to
    // follow: after an insert at slot 1, an unlinked "Input 2" becomes "Input 3".
    RenumberInputs();
    m_switcher.Modified = 1;
    NameUnlinkedInputs();
    return true;
}

// Takes slots the same way as InsertInput, but does not ask for an owner.
bool CSwitcherTables::InsertOutput(int slot)
{
    auto e = std::make_unique<IODeviceInfo>();
    const int size = static_cast<int>(m_switcher.Outputs.size());
    const bool append = slot < 0 || slot >= size;
    FreeOutput(*e, append ? size : slot, m_switcher.FirstRowNumber);
    e->dtype = 0;
    if (append)
        m_switcher.Outputs.push_back(std::move(e));
    else
        m_switcher.Outputs.insert(m_switcher.Outputs.begin() + slot, std::move(e));
    ++m_switcher.NumOutputs;
    RenumberOutputs();
    m_switcher.Modified = 1;
    NameUnlinkedOutputs();
    return true;
}

namespace {

bool MoveEntry(Table& table, int from, int to)
{
    if (!Inside(from, table) || !Inside(to, table) || !table[static_cast<size_t>(from)])
        return false;
    // This is the one pair for which the target below would be -1, a position before the start of
    // the table.
    if (from == 0 && to == 0)
        return false;
    // The entry is taken out of its slot first, since the erase would otherwise destroy it. It
    // keeps its address, so pointers to it remain valid through the move.
    std::unique_ptr<IODeviceInfo> e = std::move(table[static_cast<size_t>(from)]);
    table.erase(table.begin() + from);
    // Onto a later slot (or itself) the entry lands just before the entry
    // that was there when the move began.
    const int target = to < from ? to : to - 1;
    // With entries A B C D, moving 0 to 2 has target 1 and gives B A C D; moving 3 to 1 also has
    // target 1 and gives A D B C.
    table.insert(table.begin() + target, std::move(e));
    return true;
}

}  // namespace

// The owner is tested first, so without one the table is left as it was. A moved entry takes its
// binding along, as MAC, Index and Link are part of it; slot IDs and default names are then worked
// out again from the new positions.
bool CSwitcherTables::MoveInput(int from, int to)
{
    if (!m_switcher.Owner || !MoveEntry(m_switcher.Inputs, from, to))
        return false;
    RenumberInputs();
    m_switcher.Modified = 1;
    NameUnlinkedInputs();
    return true;
}

// Does not ask for an owner, unlike MoveInput.
bool CSwitcherTables::MoveOutput(int from, int to)
{
    if (!MoveEntry(m_switcher.Outputs, from, to))
        return false;
    RenumberOutputs();
    m_switcher.Modified = 1;
    NameUnlinkedOutputs();
    return true;
}

bool CSwitcherTables::RemoveInput(int slot)
{
    if (!Inside(slot, m_switcher.Inputs))
        return false;
    // The in-switcher bit has to be cleared while the entry still exists, since its Index leads to
    // the unit or record. An empty slot has nothing to release and is simply erased.
    if (const IODeviceInfo* e = m_switcher.Inputs[static_cast<size_t>(slot)].get(); e && m_switcher.Owner) {
        if (IsFourK(m_switcher.DeviceType)) {
            if (CSDeviceRecord* unit = UnitAt(m_switcher.Owner->Devices().GetEncoderUnits(), e->Index))
                unit->Flags &= IN_SWITCHER_CLEAR;
        } else if (ScannedTxRecord* r = m_switcher.Owner->Records().GetScannedTxRecord(e->Index)) {
            r->FileFlag &= IN_SWITCHER_CLEAR;
        }
    }
    // This destroys the entry, so pointers to it held elsewhere are no longer usable.
    m_switcher.Inputs.erase(m_switcher.Inputs.begin() + slot);
    // Naming before numbering works as well as the other order, because it looks at nothing but
    // position, Index and the present name. After slot 1 is removed, an unlinked "Input 3" becomes
    // "Input 2".
    NameUnlinkedInputs();
    --m_switcher.NumInputs;
    RenumberInputs();
    m_switcher.Modified = 1;
    return true;
}

// Mirrors RemoveInput with the decoder units and the Rx records in place of the encoder ones.
bool CSwitcherTables::RemoveOutput(int slot)
{
    if (!Inside(slot, m_switcher.Outputs))
        return false;
    if (const IODeviceInfo* e = m_switcher.Outputs[static_cast<size_t>(slot)].get(); e && m_switcher.Owner) {
        if (IsFourK(m_switcher.DeviceType)) {
            if (CSDeviceRecord* unit = UnitAt(m_switcher.Owner->Devices().GetDecoderUnits(), e->Index))
                unit->Flags &= IN_SWITCHER_CLEAR;
        } else if (ScannedRxRecord* r = m_switcher.Owner->Records().GetScannedRxRecord(e->Index)) {
            r->FileFlag &= IN_SWITCHER_CLEAR;
        }
    }
    m_switcher.Outputs.erase(m_switcher.Outputs.begin() + slot);
    NameUnlinkedOutputs();
    --m_switcher.NumOutputs;
    RenumberOutputs();
    m_switcher.Modified = 1;
    return true;
}

// Any unlinked name that begins with the prefix counts as a default one, so at slot 2 "Input 5"
// and "Input left" both become "Input 3", while "Camera" stays. Linked entries keep the name of
// their unit.
void CSwitcherTables::NameUnlinkedInputs()
{
    for (size_t i = 0; i < m_switcher.Inputs.size(); ++i) {
        IODeviceInfo* e = m_switcher.Inputs[i].get();
        if (e && e->Index < 0 && e->Name.Left(6) == u"Input ")
            e->Name.Format(u"Input %d", static_cast<int>(i) + 1);
    }
}

void CSwitcherTables::NameUnlinkedOutputs()
{
    for (size_t i = 0; i < m_switcher.Outputs.size(); ++i) {
        IODeviceInfo* e = m_switcher.Outputs[i].get();
        // The length passed to Left must match the prefix, 7 characters here against 6 for the
        // inputs.
        if (e && e->Index < 0 && e->Name.Left(7) == u"Output ")
            e->Name.Format(u"Output %d", static_cast<int>(i) + 1);
    }
}

// Gives the entries the ID of their slot, then lets the ID of a bound unit or record override it.
// Which field is overridden depends on the kind of switcher: SysID for the 4K kinds, Input for the
// others.
void CSwitcherTables::RenumberInputs()
{
    const bool fourK = IsFourK(m_switcher.DeviceType);
    // Fetched once for the whole loop. Without an owner the list is empty, UnitAt finds nothing
    // and the slot IDs stand.
    const std::vector<CUnit*> encoders =
        fourK && m_switcher.Owner ? m_switcher.Owner->Devices().GetEncoderUnits() : std::vector<CUnit*>();
    for (int i = static_cast<int>(m_switcher.Inputs.size()) - 1; i >= 0; --i) {
        IODeviceInfo* e = m_switcher.Inputs[static_cast<size_t>(i)].get();
        if (!e)
            continue;
        const int id = m_switcher.FirstRowNumber + i;
        if (fourK) {
            // For slot 2 with first number 1 and a unit whose SystemID is 7, both fields become 3
            // and the next step sets SysID to 7. Input thus stays the slot's number.
            if (e->SysID != id)
                e->SysID = e->Input = id;
            if (const CSDeviceRecord* unit = UnitAt(encoders, e->Index))
                e->SysID = unit->SystemID;
        } else {
            if (e->Input != id)
                e->Input = id;
            // Here the record's Id replaces the slot's number in Input itself: slot 2 with first
            // number 1 is set to 3, then to 7 if the record's Id is 7.
            if (const ScannedTxRecord* r = m_switcher.Owner ? m_switcher.Owner->Records().GetScannedTxRecord(e->Index) : nullptr)
                e->Input = r->Id;
        }
    }
}

// ---- binding entries to units ------------------------------------------------------

bool CSwitcherTables::LinkInputToScanRecord(int slot, int recordIndex)
{
    // The flag, the record getter and the freeing function must belong to the same side;
    // LinkToScanRecord does not check that they do.
    return LinkToScanRecord(m_unit, false, slot, recordIndex, &CScanRecordsOwner::GetScannedTxRecord, FreeInput);
}

bool CSwitcherTables::LinkOutputToScanRecord(int slot, int recordIndex)
{
    return LinkToScanRecord(m_unit, true, slot, recordIndex, &CScanRecordsOwner::GetScannedRxRecord, FreeOutput);
}

bool CSwitcherTables::LinkInputToDevice(int slot, CUnit* bound) { return LinkToDevice(false, slot, bound); }

bool CSwitcherTables::LinkOutputToDevice(int slot, CUnit* bound) { return LinkToDevice(true, slot, bound); }

// An input takes its slot's ID, an output the decoder's system ID.
bool CSwitcherTables::LinkToDevice(bool outputs, int slot, CUnit* bound)
{
    // Follows the same steps as LinkToScanRecord, with a project unit in place of a scanned record
    // and the unit's Flags in place of FileFlag.
    if (!m_switcher.Owner || !bound)
        return false;
    CSDeviceRecord& unit = bound->Record();
    auto& table = outputs ? m_switcher.Outputs : m_switcher.Inputs;
    IODeviceInfo& e = EntryForBinding(table, slot, outputs ? m_switcher.NumOutputs : m_switcher.NumInputs,
                                      outputs ? u"Output %d" : u"Input %d", FamilyOfUnit(unit));
    // Has to be the list of the same side as the table, since the old Index is looked up in it and
    // the new one is a position in it.
    const std::vector<CUnit*> units =
        outputs ? m_switcher.Owner->Devices().GetDecoderUnits() : m_switcher.Owner->Devices().GetEncoderUnits();
    const int first = m_switcher.FirstRowNumber;
    void (*freeEntry)(IODeviceInfo&, int, int) = outputs ? FreeOutput : FreeInput;
    FreeOtherHolders(table, slot, unit.MainMAC, [first, freeEntry](IODeviceInfo& other, int i) { freeEntry(other, i, first); });
    // Done before Index changes and before the new unit's bit is set, so binding the same unit
    // again leaves its bit set.
    if (CSDeviceRecord* old = UnitAt(units, e.Index))
        old->Flags &= IN_SWITCHER_CLEAR;
    e.MAC = unit.MainMAC;
    e.IP = unit.MainIPAddress;
    e.Name = unit.DeviceName;
    // `slot` is the real index by now: an input appended to 4 others with first number 1 gets ID
    // 5. For an output Input is left alone, because it holds the routed input.
    if (outputs)
        e.SysID = unit.SystemID;
    else
        e.Input = first + slot;
    unit.Flags |= 1;
    e.Index = PositionOf(units, bound);
    e.Link = 1;
    // Comes after Index is set, because on a 4K switcher RenumberInputs reads the unit's SystemID
    // through it.
    if (outputs)
        RenumberOutputs();
    else
        RenumberInputs();
    m_switcher.Modified = 1;
    return true;
}

// Refreshes an entry that already holds the record's MAC and adds none; false means no input has
// that exact MAC text. The first match ends the search.
bool CSwitcherTables::LinkInputToUnitRecord(ScannedTxRecord* record, int index)
{
    if (!record)
        return false;
    for (auto& slot : m_switcher.Inputs) {
        IODeviceInfo* e = slot.get();
        if (!e || !CompareExact(e->MAC, record->MacAddr))
            continue;
        e->Name = record->Reported.RepName;
        e->IP = record->Reported.RepIpAddr;
        // The ID goes from the switcher to the record here, while name and IP come the other way.
        record->Reported.RepId = e->Input;
        e->Index = index;
        // Sets the lowest bit and keeps whatever else Link holds, where the other linking methods
        // store a plain 1.
        e->Link |= 1;
        m_switcher.Modified = 1;
        return true;
    }
    return false;
}

bool CSwitcherTables::LinkOutputToUnitRecord(ScannedRxRecord* record, int index)
{
    if (!record)
        return false;
    for (auto& slot : m_switcher.Outputs) {
        IODeviceInfo* e = slot.get();
        if (!e || !CompareExact(e->MAC, record->MacAddr))
            continue;
        e->Name = record->Reported.RepName;
        e->IP = record->Reported.RepIpAddr;
        // For an output the reported ID is taken into the entry, the reverse of the input case, as
        // it becomes the output's Input.
        e->Input = record->Reported.RepId;
        e->Index = index;
        e->Link |= 1;
        m_switcher.Modified = 1;
        return true;
    }
    return false;
}

namespace {

// Replaces the MAC text of the first exact match and leaves its name, IP and binding alone.
bool ChangeMac(Table& table, const CString& oldMac, const CString& mac)
{
    for (auto& slot : table) {
        if (slot && CompareExact(slot->MAC, oldMac)) {
            slot->MAC = mac;
            return true;
        }
    }
    return false;
}

// A placeholder whose MAC text was just typed takes over the binding of every
// other entry of the table that holds that MAC text exactly (an output also
// its routed input); those entries are freed. The entry's slot, -1 when the
// table does not hold it.
template <class Free>
int TakeOverMacHolders(Table& table, IODeviceInfo* entry, bool output, Free freeEntry)
{
    int slot = -1;
    // A free MAC takes over nothing, but the loop still runs to find the entry's slot.
    const bool freeMac = IsFreeMac(entry->MAC);
    for (size_t i = 0; i < table.size(); ++i) {
        IODeviceInfo* e = table[i].get();
        if (!e)
            continue;
        // The search goes on past the entry itself, as another holder may sit in a later slot.
        // With several holders, the values of the last one are those that remain.
        if (e == entry) {
            slot = static_cast<int>(i);
            continue;
        }
        if (freeMac || !CompareExact(e->MAC, entry->MAC))
            continue;
        entry->MAC = e->MAC;
        entry->IP = e->IP;
        entry->Index = e->Index;
        entry->Link = e->Link;
        entry->Name = e->Name;
        // An input's Input is the ID of its own slot and must stay; an output's is its routing,
        // which moves with the unit.
        if (output)
            entry->Input = e->Input;
        // Must follow the copying above, because it resets the very fields just read.
        freeEntry(*e, static_cast<int>(i));
    }
    return slot;
}

}  // namespace

// The entry is found by the MAC the record holds now, so this has to be called before the record
// itself gets the new address. Modified is set only if an entry was changed.
bool CSwitcherTables::ChangeInputMac(const ScannedTxRecord* record, const CString& mac)
{
    if (!record || !ChangeMac(m_switcher.Inputs, record->MacAddr, mac))
        return false;
    m_switcher.Modified = 1;
    return true;
}

bool CSwitcherTables::ChangeOutputMac(const ScannedRxRecord* record, const CString& mac)
{
    if (!record || !ChangeMac(m_switcher.Outputs, record->MacAddr, mac))
        return false;
    m_switcher.Modified = 1;
    return true;
}

void CSwitcherTables::AssignInputAddress(IODeviceInfo* entry)
{
    if (!m_switcher.Owner || !entry)
        return;
    const bool freeMac = IsFreeMac(entry->MAC);
    // The binding may already be settled here: if another input held the typed MAC, the entry now
    // has that input's Index and the scan search below is skipped.
    const int slot = TakeOverMacHolders(m_switcher.Inputs, entry, false,
                                        [this](IODeviceInfo& e, int i) { FreeInput(e, i, m_switcher.FirstRowNumber); });
    if (slot < 0)
        return;
    // No input handed over a binding, so the scanned encoders are searched for the MAC; on a miss
    // the entry keeps what it has and stays unbound.
    if (entry->Index < 0 && !freeMac) {
        int index = -1;
        if (const ScannedTxRecord* r = FirstRecordWithMac<ScannedTxRecord>(*m_switcher.Owner, entry->MAC, index)) {
            entry->MAC = r->MacAddr;
            entry->IP = r->IpAddr;
            entry->Name = r->Name;
            entry->Index = index;
        }
    }
    if (ScannedTxRecord* r = entry->Index >= 0 ? m_switcher.Owner->Records().GetScannedTxRecord(entry->Index) : nullptr) {
        r->FileFlag |= 1;
        // The encoder follows the slot, not the reverse: if the entry's Input is 3 and the
        // record's Id is 7, both of the record's IDs become 3 and the command carries "3". As they
        // are equal afterwards, a second call queues nothing. Without ScanLinked the record is
        // left as it is.
        if (r->Id != entry->Input && m_switcher.ScanLinked > 0) {
            r->Id = r->Reported.RepId = entry->Input;
            m_switcher.Owner->IpCommands().QueueIpCommand(FormatIpPlain(r->IpAddr), OPCODE_SET_GROUP_ID,
                                       CString::Formatted(u"%d", r->Reported.RepId), u"", u"TX");
        }
        m_switcher.Owner->Panes().RefreshProjectTree(1);
        m_switcher.Owner->Selection().SelectScanRecordAlt(r, 1, 0);
    } else {
        // With no record to select, the entry's own panel is shown instead.
        m_switcher.Owner->Selection().ShowObjectPanel16(entry, 0);
    }
    m_switcher.Owner->Canvas().ColorIoLists(&m_unit.Device());
}

// Works like AssignInputAddress, except that no ID is sent to the unit: a decoder's Id is the
// input routed to it, so it is the entry that takes the value over.
void CSwitcherTables::AssignOutputAddress(IODeviceInfo* entry)
{
    if (!m_switcher.Owner || !entry)
        return;
    const bool freeMac = IsFreeMac(entry->MAC);
    const int slot = TakeOverMacHolders(m_switcher.Outputs, entry, true,
                                        [this](IODeviceInfo& e, int i) { FreeOutput(e, i, m_switcher.FirstRowNumber); });
    if (slot < 0)
        return;
    if (entry->Index < 0 && !freeMac) {
        int index = -1;
        if (const ScannedRxRecord* r = FirstRecordWithMac<ScannedRxRecord>(*m_switcher.Owner, entry->MAC, index)) {
            // Without ScanLinked the entry gets just the Index of the record and keeps its own IP,
            // routing and name.
            if (m_switcher.ScanLinked > 0) {
                entry->IP = r->IpAddr;
                entry->Input = r->Id;
                entry->Name = r->Name;
            }
            entry->Index = index;
        }
    }
    if (ScannedRxRecord* r = entry->Index >= 0 ? m_switcher.Owner->Records().GetScannedRxRecord(entry->Index) : nullptr) {
        r->FileFlag |= 1;
        m_switcher.Owner->Panes().RefreshProjectTree(1);
        m_switcher.Owner->Selection().SelectScanRecord(r, 1, 0);
    } else {
        m_switcher.Owner->Selection().ShowObjectPanel17(entry, 0);
    }
    m_switcher.Owner->Canvas().ColorIoLists(&m_unit.Device());
}

// ---- look-ups ----------------------------------------------------------------------

int CSwitcherTables::IndexOfInput(const IODeviceInfo* entry) const { return IndexOf(m_switcher.Inputs, entry); }

int CSwitcherTables::IndexOfOutput(const IODeviceInfo* entry) const { return IndexOf(m_switcher.Outputs, entry); }

// Compares addresses, so a copy made with Assign is not found even when all its values agree.
int CSwitcherTables::IndexOfVideoWall(const VideoWallInfo* wall) const
{
    for (size_t i = 0; i < m_switcher.VideoWalls.size(); ++i)
        if (m_switcher.VideoWalls[i].get() == wall)
            return static_cast<int>(i);
    return -1;
}

// Searches Input, not SysID. Bound records bring their own IDs, so two entries can share one; the
// first in table order is returned.
int CSwitcherTables::FindInputById(int id) const
{
    for (size_t i = 0; i < m_switcher.Inputs.size(); ++i)
        if (m_switcher.Inputs[i] && m_switcher.Inputs[i]->Input == id)
            return static_cast<int>(i);
    return -1;
}

// Uses IsSameMac, unlike the exact text match in LinkOutputToUnitRecord. Given the free MAC, it
// returns the first free output rather than -1.
int CSwitcherTables::FindOutputByMac(const CString& mac) const
{
    for (size_t i = 0; i < m_switcher.Outputs.size(); ++i)
        if (m_switcher.Outputs[i] && IsSameMac(m_switcher.Outputs[i]->MAC, mac))
            return static_cast<int>(i);
    return -1;
}

// When several inputs have the same IP, the one with the lowest slot is returned.
int CSwitcherTables::FindInputByIp(const CString& ip) const
{
    for (size_t i = 0; i < m_switcher.Inputs.size(); ++i)
        if (m_switcher.Inputs[i] && IsSameIp(m_switcher.Inputs[i]->IP, ip))
            return static_cast<int>(i);
    return -1;
}

int CSwitcherTables::FindOutputByIp(const CString& ip) const
{
    for (size_t i = 0; i < m_switcher.Outputs.size(); ++i)
        if (m_switcher.Outputs[i] && IsSameIp(m_switcher.Outputs[i]->IP, ip))
            return static_cast<int>(i);
    return -1;
}

HTREEITEM CSwitcherTables::GetInputTreeItem(int slot) const
{
    // TreeItems[1] is the fallback for a switcher without inputs; otherwise a slot out of range is
    // clamped to the nearest entry.
    return TreeItemOf(m_switcher.Inputs, slot, m_switcher.TreeItems[1]);
}

HTREEITEM CSwitcherTables::GetOutputTreeItem(int slot) const
{
    // The outputs fall back to TreeItems[2] in the same way.
    return TreeItemOf(m_switcher.Outputs, slot, m_switcher.TreeItems[2]);
}
