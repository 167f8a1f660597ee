#include "scan/switcherunits.h"

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "scan/scancontext.h"

void BindSwitcherUnits(CScanContext& ctx, CSDevice& sw, SwitcherFamily family, const SwitcherBindOptions& options)
{
    for (auto* list : {&ctx.m_arrEncoders, &ctx.m_arrDecoders})
        for (CSDevice* u : *list)
            if (u && (IsFamilyEncoder(family, u->DeviceType) || IsFamilyDecoder(family, u->DeviceType)))
                u->Flags &= UNIT_SWITCH_BITS_KEPT;

    for (const auto& entry : sw.Inputs) {
        if (!entry)
            continue;
        for (size_t i = 0; i < ctx.m_arrEncoders.size(); ++i) {
            CSDevice* u = ctx.m_arrEncoders[i];
            if (!u || !IsFamilyEncoder(family, u->DeviceType) || !IsSameIp(u->MainIPAddress, entry->IP))
                continue;
            entry->Index = static_cast<int>(i);
            entry->Link = 1;
            entry->Reserved1 = 1;                 // the entry's unit-link mark
            entry->CtrlDisp = u->OwnIo.CtrlDisp;  // "In_CtrlSrc"
            if (options.srcControlFromInputs && u->OwnIo.CtrlDisp > 0)
                sw.SrcControl = 1;
            u->Flags |= UNIT_IN_SWITCHER;
            break;
        }
    }

    // No unit is told about the outputs while they are rebound.
    sw.BuildingFlag = 1;
    // By position: a video wall made for an applied decoder may insert outputs.
    for (size_t n = 0; n < sw.Outputs.size(); ++n) {
        IODeviceInfo* entry = sw.Outputs[n].get();
        if (!entry)
            continue;
        for (size_t i = 0; i < ctx.m_arrDecoders.size(); ++i) {
            CSDevice* u = ctx.m_arrDecoders[i];
            if (!u || !IsFamilyDecoder(family, u->DeviceType))
                continue;
            IODeviceInfo& own = u->OwnIo;
            if (u->SpecControl == 1)
                own.AutoVSwitch = 0;
            if (!IsSameIp(u->MainIPAddress, entry->IP))
                continue;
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
            if (list == &ctx.m_arrEncoders ? !IsFamilyEncoder(family, u->DeviceType)
                                           : !IsFamilyDecoder(family, u->DeviceType))
                continue;
            u->Flags |= CompareTables(u->Inputs, switcher.Inputs) | CompareTables(u->Outputs, switcher.Outputs);
        }
    }
}
