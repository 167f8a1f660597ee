// Adapts a freshly loaded controller GUI template to its device: the title,
// the rows of inputs and outputs, the list and slider ranges, the set-ups of
// the 4K switcher systems, and the device-selection list.
#include <algorithm>

#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/deviceproject.h"
#include "gui/generated/guisetup4k.h"
#include "gui/generated/guisetup_steps.h"

namespace {

// The first 24 entries of the frame's list, never past its count: the entry
// that is this device becomes the selected one.
void SelectInDeviceList(CSDevice& device)
{
    CDeviceSelectList* list = device.Owner ? device.Owner->Canvas().GetDeviceSelectList() : nullptr;
    if (!list)
        return;
    const int count = std::min(list->DeviceSelectCount, CDeviceSelectList::SLOT_COUNT);
    for (int i = 0; i < count; ++i)
        if (list->Devices[i] == &device) {
            list->DeviceSelectIndex = i;
            return;
        }
}

}  // namespace

void CSDevice::SetupGuiTemplate(CDeviceProject* project)
{
    SetupGuiTemplate(project, RowCopies::FromSettledDocument);
}

void CSDevice::SetupGuiTemplate(CDeviceProject* project, RowCopies copies)
{
    if (!project)
        return;
    // A project the device still held is not on show (the loader frees the
    // one it replaces): it goes, so that none is left without an owner.
    if (Project && Project != project)
        DeleteGuiProject();
    Project = project;

    CString title;
    switch (DeviceType) {
    case 48:
        title = ComposeSetupTitle(*this);
        break;
    case 43:
    case 44:
        title = Setup4kSwitcherSystem(*this, *project, copies);
        RefreshGui();
        break;
    case 32:
        title = ComposeSetupTitle(*this);
        if (IsJackAndDeliverBox(*this))
            RefreshGui();
        else
            SetupInputOutputRows(*this, *project, copies);
        break;
    case 34:
    case 45:
        // The loader refreshes these after the set-up.
        title = ComposeSetupTitle(*this);
        SetupInputOutputRows(*this, *project, copies);
        break;
    default:
        if (DeviceType == 5 || DeviceType == 6)
            GuiSelectedInput = 0;
        title = ComposeSetupTitle(*this);
        if (!title.IsEmpty())
            RefreshGui();
        break;
    }

    switch (DeviceType) {
    case 28:
    case 31:
        GuiSelectedInput = 0;
        title = ComposeSetupTitle(*this);
        RefreshGui();
        break;
    case 32:
        if (!IsJackAndDeliverBox(*this))
            SetupListRanges(*this, *project);
        break;
    case 34:
    case 45:
    case 10:
    case 2:
    case 33:
    case 11:
        SetupListRanges(*this, *project);
        break;
    case 43:
    case 44:
        Setup4kSwitcherSecondPass(*this, *project);
        break;
    default:
        break;
    }

    project->SetElementProperty(0, u"Main_Page", CString(), CString(), u"Title_Text", u"value", title);
    SelectInDeviceList(*this);
    RefreshDeviceSelectPage(project);
}
