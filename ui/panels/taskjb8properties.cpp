/*
 * Hands the shared switcher frame what is particular to this keypad: the version rows, the frame
 * rules, the caption and the firmware choice. The frame builds and runs the panel from them.
 */
#include "ui/panels/taskjb8properties.h"

#include "device/firmwareloading.h"

namespace {

const SwitcherInfoRow Versions[] = {{u"F/W Version:", &CSDevice::MainVersion},
                                    {u"F/W Release Date:", &CSDevice::ReleaseDate}};

const SwitcherFrameRules Jb8Rules{.model = u"ZV-JB8",
                                  .versions = Versions,
                                  .mac = SwitcherMac::ServiceMode,
                                  .portReadOnly = true,
                                  .firmwareGroup = true,
                                  .firmwareTitle = u"Select ZV-JB8 Firmware"};

}  // namespace

CTaskJB8Properties::CTaskJB8Properties() : CSwitcherPanelFrame(TaskPanelOwner::JB8, Jb8Rules)
{
    TakeTaskPanelRoles(TaskPanelRolesOf(*this));
}

CString CTaskJB8Properties::InfoCaption(const CSDevice& device) const
{
    // The name is worked out for each device from type code 28 and its model variant.
    return KeypadFirmwareModel(28, device.SpecControl) + u" Information";
}

// Only variant 1 is the "-2" keypad's firmware; any other variant (2
// included, which the caption calls "-2" as well) takes the first keypad's.
int CTaskJB8Properties::FirmwareVariant(const CSDevice& device) const
{
    // Variant 1 gives 2; variants 0 and 2 both give 1.
    return device.SpecControl == 1 ? 2 : 1;
}
