// Adapts a freshly loaded controller GUI template to its device: the title,
// the rows of inputs and outputs, the list and slider ranges, the set-ups of
// the 4K switcher systems, and the device-selection list.
#include "gui/generated/controllergui.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/deviceproject.h"
#include "gui/generated/guisetup4k.h"
#include "gui/generated/guisetup.h"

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

// The device takes the project; one it still held is not on show (the
// loader frees the one it replaces): it goes, so that none is left without
// an owner. A device without a GUI to refresh is handed one (a test may
// have handed its own).
void AdoptProject(CSDevice& device, CDeviceProject& project)
{
    if (device.Project && device.Project != &project)
        device.DeleteGuiProject();
    device.Project = &project;
    if (!device.LinkGui())
        device.SetLinkGui(std::make_unique<CControllerGui>(device));
}

}  // namespace

bool GrowsInputOutputRows(const CSDevice& device)
{
    return device.DeviceType == 34 || device.DeviceType == 45 ||
           (device.DeviceType == 32 && !IsJackAndDeliverBox(device));
}

void CControllerGui::FinishRowSetup(CDeviceProject& project)
{
    CSDevice& device = m_device;
    AdoptProject(device, project);
    SetupListRanges(device, project);
    project.SetElementProperty(0, u"Main_Page", CString(), CString(), u"Title_Text", u"value",
                               ComposeSetupTitle(device));
    SelectInDeviceList(device);
    RefreshDeviceSelectPage(&project);
}

void CControllerGui::SetupGuiTemplate(CDeviceProject* project)
{
    SetupGuiTemplate(project, RowCopies::FromSettledDocument);
}

void CControllerGui::SetupGuiTemplate(CDeviceProject* project, RowCopies copies)
{
    CSDevice& d = m_device;
    if (!project)
        return;
    if (GrowsInputOutputRows(d)) {
        // The loader refreshes these after the set-up.
        {
            CInputOutputRowGrowth rows(d, *project, copies);
            while (!rows.Grow(INT_MAX)) {
            }
        }
        FinishRowSetup(*project);
        return;
    }
    AdoptProject(d, *project);

    CString title;
    switch (d.DeviceType) {
    case 48:
        title = ComposeSetupTitle(d);
        break;
    case 43:
    case 44:
        title = Setup4kSwitcherSystem(d, *project, copies);
        RefreshGui();
        break;
    case 32:  // the Jack & Deliver box
        title = ComposeSetupTitle(d);
        RefreshGui();
        break;
    default:
        if (d.DeviceType == 5 || d.DeviceType == 6)
            d.GuiSelectedInput = 0;
        title = ComposeSetupTitle(d);
        if (!title.IsEmpty())
            RefreshGui();
        break;
    }

    switch (d.DeviceType) {
    case 28:
    case 31:
        d.GuiSelectedInput = 0;
        title = ComposeSetupTitle(d);
        RefreshGui();
        break;
    case 10:
    case 2:
    case 33:
    case 11:
        SetupListRanges(d, *project);
        break;
    case 43:
    case 44:
        Setup4kSwitcherSecondPass(d, *project);
        break;
    default:
        break;
    }

    project->SetElementProperty(0, u"Main_Page", CString(), CString(), u"Title_Text", u"value", title);
    SelectInDeviceList(d);
    RefreshDeviceSelectPage(project);
}
