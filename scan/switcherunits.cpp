/*
 * Ties a switcher's input and output entries to the found units at the same IP address, then flags
 * units whose own tables disagree with the switcher's. The binding runs in a fixed order: old
 * marks are cleared, inputs and then outputs are bound, and the comparison comes last because it
 * looks only at units the binding has marked. The Relink functions run it with default options for
 * switcher list entries 1 and 2. An entry's Index is a position in the context's encoder or
 * decoder list, so it holds only while that list keeps its order.
 */
#include "scan/switcherunits.h"

#include <array>
#include <unordered_map>
#include <vector>

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "scan/scancontext.h"

namespace {

using IpKey = std::array<int, 4>;

struct IpKeyHash {
    size_t operator()(const IpKey& k) const
    {
        // The multiplication binds before the XOR, so the order of the four parts counts. The cast
        // through unsigned keeps a negative part from being sign-extended into a wider size_t.
        size_t h = 0;
        for (int v : k)
            h = h * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(v));
        return h;
    }
};

// The four numbers IsSameIp compares.
IpKey KeyOf(const CString& ip)
{
    IpKey k = {0, 0, 0, 0};
    ParseIpParts(ip, k.data());
    return k;
}

// Positions of the list's units that pass `take`, by address, in list order:
// a switch of a thousand entries is bound without comparing every entry with
// every unit.
template <class Take>
std::unordered_map<IpKey, std::vector<size_t>, IpKeyHash> IndexByAddress(const std::vector<CSDevice*>& list, Take&& take)
{
    std::unordered_map<IpKey, std::vector<size_t>, IpKeyHash> index;
    // Positions count through the whole list, skipped units included, so they index the list
    // directly.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && take(list[i]->DeviceType))
            index[KeyOf(list[i]->MainIPAddress)].push_back(i);
    return index;
}

const std::vector<size_t>* Find(const std::unordered_map<IpKey, std::vector<size_t>, IpKeyHash>& index, const CString& ip)
{
    // A vector that is found has at least one position, because IndexByAddress creates it only to
    // push into it; callers may use front() without a test. The pointer leads into the index and
    // is good only while that lives.
    const auto it = index.find(KeyOf(ip));
    return it == index.end() ? nullptr : &it->second;
}

}  // namespace

void BindSwitcherUnits(CScanContext& ctx, CSDevice& sw, SwitcherFamily family, const SwitcherBindOptions& options)
{
    const auto isEncoder = [family](int type) { return IsFamilyEncoder(family, type); };
    const auto isDecoder = [family](int type) { return IsFamilyDecoder(family, type); };
    // Both type tests run on both lists, so a family unit loses its old marks whichever list it
    // stands in, while units of the other family keep theirs.
    for (auto* list : {&ctx.m_arrEncoders, &ctx.m_arrDecoders})
        for (CSDevice* u : *list)
            if (u && (isEncoder(u->DeviceType) || isDecoder(u->DeviceType)))
                u->Flags &= UNIT_SWITCH_BITS_KEPT;

    const auto encoders = IndexByAddress(ctx.m_arrEncoders, isEncoder);
    for (const auto& entry : sw.Inputs) {
        if (!entry)
            continue;
        const std::vector<size_t>* found = Find(encoders, entry->IP);
        if (!found)
            continue;
        const size_t i = found->front();  // the first encoder at the address
        CSDevice* u = ctx.m_arrEncoders[i];
        entry->Index = static_cast<int>(i);
        entry->Link = 1;
        entry->Reserved1 = 1;                 // the entry's unit-link mark
        entry->CtrlDisp = u->OwnIo.CtrlDisp;  // "In_CtrlSrc"
        if (options.srcControlFromInputs && u->OwnIo.CtrlDisp > 0)
            sw.SrcControl = 1;
        u->Flags |= UNIT_IN_SWITCHER;
    }

    // No unit is told about the outputs while they are rebound.
    sw.BuildingFlag = 1;
    const std::vector<CSDevice*>& decoderList = ctx.m_arrDecoders;
    const auto decoders = IndexByAddress(decoderList, isDecoder);
    // The decoders are looked at in list order up to the one applied (to the
    // end when none is or every match is applied); a medical decoder
    // (SpecControl 1) looked at has automatic switching turned off.
    size_t lookedAt = 0;
    // `lookedAt` never goes back, so a decoder is handled once per binding. With first matches at
    // positions 2 and 5, the first call covers 0 to 2 and the second 3 to 5.
    const auto lookUpTo = [&](size_t last) {
        for (; lookedAt <= last && lookedAt < decoderList.size(); ++lookedAt) {
            CSDevice* u = decoderList[lookedAt];
            if (u && isDecoder(u->DeviceType) && u->SpecControl == 1)
                u->OwnIo.AutoVSwitch = 0;
        }
    };
    // By position: a video wall made for an applied decoder may insert outputs.
    for (size_t n = 0; n < sw.Outputs.size(); ++n) {
        // The raw pointer stays good if the hook inserts outputs: that may move the unique_ptrs in
        // the vector, not the entries they own.
        IODeviceInfo* entry = sw.Outputs[n].get();
        if (!entry)
            continue;
        const std::vector<size_t>* found = Find(decoders, entry->IP);
        if (!found || !options.firstDecoderOnly)
            lookUpTo(decoderList.size());
        if (!found)
            continue;
        // When every match is applied, each unit is marked and handed to the hook, and the values
        // of the last one stay in the entry.
        for (size_t i : *found) {
            // Must come before AutoVSwitch is copied below, so that the entry gets the value
            // already cleared for a medical decoder.
            lookUpTo(i);
            CSDevice* u = decoderList[i];
            IODeviceInfo& own = u->OwnIo;
            entry->Index = static_cast<int>(i);
            entry->Link = 1;
            entry->AutoVSwitch = own.AutoVSwitch;
            entry->CtrlDisp = own.CtrlDisp;
            entry->Input = own.Input;
            entry->Local_In = own.Local_In;
            entry->Reserved1 = own.LinkStatus;  // the unit's own "Out_Link"
            if (family == SwitcherFamily::Nx5700) {
                entry->AudInput = own.AudInput;
                entry->USBInput = own.USBInput;
            }
            if (own.CtrlDisp > 0)
                sw.SpecControl = 4;
            u->Flags |= UNIT_IN_SWITCHER;
            if (options.onDecoderApplied)
                options.onDecoderApplied(*u, *entry);
            if (options.firstDecoderOnly)
                break;
        }
    }
    sw.BuildingFlag = 0;
    sw.ScanLinked = 1;
    CompareUnitsSwitchData(ctx, sw, family);
}

namespace {

int CompareTables(const std::vector<std::unique_ptr<IODeviceInfo>>& own,
                  const std::vector<std::unique_ptr<IODeviceInfo>>& built)
{
    // Slots are paired by position, which means nothing with unequal sizes, so this bit is
    // returned alone. Otherwise bits add up: an address differing in slot 0 and a name in slot 2
    // give 0x200 | 0x400 = 0x600.
    if (own.size() != built.size())
        return UNIT_SWITCH_COUNT_DIFFERS;
    int bits = 0;
    for (size_t i = 0; i < own.size(); ++i) {
        if (!own[i] || !built[i])
            continue;
        if (!IsSameIp(own[i]->IP, built[i]->IP))
            bits |= UNIT_SWITCH_IP_DIFFERS;
        if (!CompareNoCase(own[i]->Name, built[i]->Name))
            bits |= UNIT_SWITCH_NAME_DIFFERS;
    }
    return bits;
}

}  // namespace

bool IsFamilyEncoder(SwitcherFamily family, int typeCode)
{
    return family == SwitcherFamily::Nx470 ? typeCode == 37 || typeCode == 41 : typeCode == 39;
}

bool IsFamilyDecoder(SwitcherFamily family, int typeCode)
{
    return family == SwitcherFamily::Nx470 ? typeCode == 38 || typeCode == 42 : typeCode == 40;
}

void Relink4kSwitcherUnits(CScanContext& ctx)
{
    // With empty options every decoder at an address is applied, no hook runs and SrcControl is
    // left alone.
    if (CSDevice* sw = ctx.GetSwitcher(1))
        BindSwitcherUnits(ctx, *sw, SwitcherFamily::Nx470, {});
}

void RelinkNx5700SwitcherUnits(CScanContext& ctx)
{
    if (CSDevice* sw = ctx.GetSwitcher(2))
        BindSwitcherUnits(ctx, *sw, SwitcherFamily::Nx5700, {});
}

void CompareUnitsSwitchData(CScanContext& ctx, const CSDevice& switcher, SwitcherFamily family)
{
    for (auto* list : {&ctx.m_arrEncoders, &ctx.m_arrDecoders}) {
        for (CSDevice* u : *list) {
            if (!u || !(u->Flags & UNIT_IN_SWITCHER))
                continue;
            // A marked unit of the other family belongs to the other switcher and must not be
            // measured against this one's tables.
            if (list == &ctx.m_arrEncoders ? !IsFamilyEncoder(family, u->DeviceType)
                                           : !IsFamilyDecoder(family, u->DeviceType))
                continue;
            // Bits are only added here; clearing old ones is left to BindSwitcherUnits.
            u->Flags |= CompareTables(u->Inputs, switcher.Inputs) | CompareTables(u->Outputs, switcher.Outputs);
        }
    }
}
