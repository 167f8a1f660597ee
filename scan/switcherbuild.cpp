#include "scan/switcherbuild.h"

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <vector>

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/switchertables.h"
#include "scan/scancontext.h"
#include "scan/switcherunits.h"

namespace {

// Video-wall IDs a build can take from its decoders (1..132).
constexpr int MAX_BUILT_WALLS = 132;
constexpr int NO_MASTER_ID = 10000;

struct FamilyBuild {
    SwitcherFamily family;
    int entry;                      // position in the switcher list
    CSDevice* CScanContext::*master;  // the family's current master
    const char16_t* nameFormat;
    bool is4k;
};

const FamilyBuild Build4k = {SwitcherFamily::Nx470, 1, &CScanContext::m_pSwitcherRef4k,
                             u"4K Video Over IP Switcher %dx%d", true};
const FamilyBuild Build5700 = {SwitcherFamily::Nx5700, 2, &CScanContext::m_pSwitcherRef5700,
                               u"NX5700 Video Over IP Switcher %dx%d", false};

// Orders the table's used records by address. The addresses are read once
// and the records are moved, not compared, so a full table sorts at once.
template <class Record, size_t N>
void SortByAddress(ScannedRecordTable<Record, N>& table, int count)
{
    const size_t n = static_cast<size_t>(std::clamp(count, 0, static_cast<int>(N)));
    if (n < 2)
        return;
    std::vector<std::array<unsigned, 4>> keys(n);
    for (size_t i = 0; i < n; ++i) {
        int parts[4] = {0, 0, 0, 0};
        ParseIpParts(table[i].IpAddr, parts);
        for (int k = 0; k < 4; ++k)
            keys[i][static_cast<size_t>(k)] = static_cast<unsigned>(parts[k]);
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<Record> sorted;
    sorted.reserve(n);
    for (size_t i : order)
        sorted.push_back(std::move(table[i]));
    for (size_t i = 0; i < n; ++i)
        table[i] = std::move(sorted[i]);
}

template <class Record>
void TakeRecord(IODeviceInfo& entry, const Record& r, int index)
{
    entry.Name = r.Name;
    entry.MAC = r.MacAddr;
    entry.IP = r.IpAddr;
    entry.Input = r.Id;  // In_ID / Out_Input: the group ID
    entry.Index = index;
    entry.Link = 1;
}

CSDevice* DefaultMaster(const CScanContext& ctx, SwitcherFamily family)
{
    for (CSDevice* u : ctx.m_arrEncoders)
        if (u && IsFamilyEncoder(family, u->DeviceType))
            return u;
    return nullptr;
}

// The family's current master while it is among the found encoders, else the
// encoder with the lowest system ID (at least 1) that holds switch data; null
// when there is none.
CSDevice* ChooseMaster(const CScanContext& ctx, const FamilyBuild& f, CSDevice* fallback)
{
    CSDevice* candidate = fallback;
    int best = fallback->SystemID < 1 ? NO_MASTER_ID : fallback->SystemID;
    const CSDevice* current = ctx.*f.master;
    for (CSDevice* u : ctx.m_arrEncoders) {
        if (!u || !IsFamilyEncoder(f.family, u->DeviceType))
            continue;
        if (u == current) {
            candidate = u;
            best = u->SystemID;
            break;
        }
        if (u->SystemID >= 1 && u->SystemID < best && (!u->Inputs.empty() || !u->Outputs.empty())) {
            candidate = u;
            best = u->SystemID;
        }
    }
    return best == NO_MASTER_ID ? nullptr : candidate;
}

// Copies the master's entries into the new tables and unbinds them.
void TakeMasterEntries(std::vector<std::unique_ptr<IODeviceInfo>>& built,
                       const std::vector<std::unique_ptr<IODeviceInfo>>& master)
{
    for (size_t i = 0; i < built.size(); ++i) {
        IODeviceInfo* e = built[i].get();
        if (!e)
            continue;
        if (i < master.size() && master[i])
            e->CopyFrom(*master[i], true);
        e->Index = -1;
        e->Link = 0;
    }
}

void CopyWallBlock(IODeviceInfo& to, const IODeviceInfo& from)
{
    to.isVW = from.isVW;
    to.VW_ID = from.VW_ID;
    to.VW_MainHor = from.VW_MainHor;
    to.VW_MainVer = from.VW_MainVer;
    to.VW_MainPos = from.VW_MainPos;
    to.VW_SubHor = from.VW_SubHor;
    to.VW_SubVer = from.VW_SubVer;
    to.VW_SubPos = from.VW_SubPos;
    to.VW_BezelWidth = from.VW_BezelWidth;
    to.VW_BezelHeight = from.VW_BezelHeight;
    to.VW_ScreenWidth = from.VW_ScreenWidth;
    to.VW_ScreenHeight = from.VW_ScreenHeight;
    to.VW_ScaleWidth = from.VW_ScaleWidth;
    to.VW_ScaleHeight = from.VW_ScaleHeight;
    to.VW_MoveLeft = from.VW_MoveLeft;
    to.VW_MoveRight = from.VW_MoveRight;
    to.VW_MoveUp = from.VW_MoveUp;
    to.VW_MoveDown = from.VW_MoveDown;
    to.VW_Rotate = from.VW_Rotate;
    to.VW_Resolution = from.VW_Resolution;
    to.MosaicType = from.MosaicType;
}

// The wall the decoder reports it belongs to: walls are made up to its ID the
// first time a decoder names it, then every decoder of it sets its window.
void TakeDecoderWall(CSDevice& sw, const IODeviceInfo& own, IODeviceInfo& output, std::array<bool, MAX_BUILT_WALLS>& added)
{
    if (own.isVW < 1 || own.VW_ID < 1)
        return;
    CopyWallBlock(output, own);
    if (own.VW_ID > MAX_BUILT_WALLS)
        return;
    const size_t k = static_cast<size_t>(own.VW_ID - 1);
    if (!added[k]) {
        while (sw.VideoWalls.size() < k + 1) {
            // Size, mosaic type and geometry from the decoder; placed after
            // the decoder's own system ID until the wall is set from it.
            auto wall = std::make_unique<VideoWallInfo>();
            wall->SetFromDecoder(own);
            wall->MainFirst = own.SysID + own.VW_MainPos - 1;
            if (!CSwitcherTables(sw).InsertVideoWall(wall.get()))
                break;  // the switcher declined it: no further walls for this decoder
            wall.release();
        }
        if (sw.VideoWalls.size() > k && sw.VideoWalls[k]) {
            sw.VideoWalls[k]->SetFromDecoder(own);
            added[k] = true;
        }
    }
    if (sw.VideoWalls.size() > k && sw.VideoWalls[k])
        sw.VideoWalls[k]->SetWindowFromDecoder(own);
}

void BuildFamilySwitcher(CScanContext& ctx, const FamilyBuild& f, bool selected, const SelectControllerFn& select)
{
    std::array<bool, MAX_BUILT_WALLS> added{};
    CSDevice* fallback = DefaultMaster(ctx, f.family);
    CSDevice* sw = ctx.GetSwitcher(f.entry);
    if (!sw || !fallback)
        return;
    if (CSDevice* master = ChooseMaster(ctx, f, fallback)) {
        ctx.*f.master = master;
        const int inputs = static_cast<int>(master->Inputs.size());
        const int outputs = static_cast<int>(master->Outputs.size());
        sw->VideoWalls.clear();
        CSwitcherTables(*sw).InitSwitcher(CString::Formatted(f.nameFormat, inputs, outputs), inputs, outputs, 1);
        sw->MainIPAddress = master->MainIPAddress;
        sw->ScanLinked = 0;
        sw->FamilyValue = 1;
        sw->MasterUnit = master;
        TakeMasterEntries(sw->Inputs, master->Inputs);
        TakeMasterEntries(sw->Outputs, master->Outputs);

        SwitcherBindOptions options;
        options.firstDecoderOnly = f.is4k;
        options.srcControlFromInputs = f.is4k;
        options.onDecoderApplied = [&](CSDevice& decoder, IODeviceInfo& output) {
            // A scan learns a decoder's system ID from its status; its own
            // entry holds one only when it was read from a configuration.
            // The wall's first decoder counts from it.
            IODeviceInfo own = decoder.OwnIo;
            if (own.SysID < 1)
                own.SysID = decoder.SystemID;
            TakeDecoderWall(*sw, own, output, added);
        };
        BindSwitcherUnits(ctx, *sw, f.family, options);
        // Built from the found units: its guarded commands go out from now on.
        sw->ConnectionWork = 1;
    }
    if (!selected && select)
        select(sw);
}

}  // namespace

void SortScannedTables(CScanContext& ctx)
{
    SortByAddress(ctx.m_txRecords, ctx.m_nTxCount);
    SortByAddress(ctx.m_rxRecords, ctx.m_nRxCount);
}

void BuildSwitchersFromScan(CScanContext& ctx, const SelectControllerFn& select)
{
    SortScannedTables(ctx);
    bool selected = false;
    if (CSDevice* sw = ctx.GetSwitcher(0)) {
        const int txCount = std::clamp(ctx.m_nTxCount, 0, MAX_SCANNED_TX);
        const int rxCount = std::clamp(ctx.m_nRxCount, 0, MAX_SCANNED_RX);
        CSwitcherTables(*sw).InitSwitcher(CString::Formatted(u"Video Over IP Switcher %dx%d", txCount, rxCount), txCount,
                                          rxCount, 1);
        sw->ScanLinked = 1;
        sw->ConnectionWork = 1;  // built from the scan: its guarded commands go out
        sw->FamilyValue = 0;
        for (int i = 0; i < txCount && static_cast<size_t>(i) < sw->Inputs.size(); ++i)
            if (IODeviceInfo* e = sw->Inputs[static_cast<size_t>(i)].get())
                TakeRecord(*e, ctx.m_txRecords[static_cast<size_t>(i)], i);
        for (int i = 0; i < rxCount && static_cast<size_t>(i) < sw->Outputs.size(); ++i)
            if (IODeviceInfo* e = sw->Outputs[static_cast<size_t>(i)].get())
                TakeRecord(*e, ctx.m_rxRecords[static_cast<size_t>(i)], i);
        if (txCount > 0 || rxCount > 0) {
            // Without encoders the switcher answers at its first decoder's address.
            const auto& first = txCount > 0 ? sw->Inputs : sw->Outputs;
            if (!first.empty() && first[0]) {
                sw->MainIPAddress = first[0]->IP;
                sw->NewMainIPAddress = first[0]->IP;
            }
            if (select)
                select(sw);
            selected = true;
        }
    }
    Build4kSwitcherFromScan(ctx, selected, select);
}

void Build4kSwitcherFromScan(CScanContext& ctx, bool selected, const SelectControllerFn& select)
{
    BuildFamilySwitcher(ctx, Build4k, selected, select);
    BuildNx5700SwitcherFromScan(ctx, selected, select);
}

void BuildNx5700SwitcherFromScan(CScanContext& ctx, bool selected, const SelectControllerFn& select)
{
    BuildFamilySwitcher(ctx, Build5700, selected, select);
}
