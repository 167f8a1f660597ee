// The device-selection page of the generated GUI: one page of six of the
// frame's device list, the page buttons, the selected device and the two
// switches of the settings group. The state is the frame's, so every
// device's GUI shows the same.
#include "gui/generated/controllergui.h"

#include <algorithm>

#include "common/addresshelpers.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/generated/deviceselectlist.h"
#include "gui/generated/guirefresh_internal.h"

namespace {

using namespace guirefresh;

// The device's label: a model X named Lobby gives X "Lobby" followed by the address in brackets.
CString DeviceLabel(const CSDevice& d)
{
    const CString address = CString(u" (") + FormatIp3Digit(d.MainIPAddress) + u")";
    // A name that is empty, a single space or the same as the model adds nothing, so only model
    // and address are shown.
    if (d.DeviceName == d.ModelName || d.DeviceName == CString(u" ") || d.DeviceName.IsEmpty())
        return d.ModelName + address;
    return d.ModelName + u" \"" + d.DeviceName + u"\"" + address;
}

// The slot's device; null for a slot outside the list or an empty one.
const CSDevice* SlotDevice(const CDeviceSelectList& list, int slot)
{
    // SLOT_COUNT bounds the array itself, so a count larger than the array cannot lead past its
    // end.
    if (slot < 0 || slot >= CDeviceSelectList::SLOT_COUNT || slot >= list.DeviceSelectCount)
        return nullptr;
    return list.Devices[slot];
}

}  // namespace

void RefillDeviceSelectList(CDeviceSelectList& list, CSDevice* const* devices, int count)
{
    count = std::clamp(count, 0, CDeviceSelectList::SLOT_COUNT);
    bool same = count == list.DeviceSelectCount;
    for (int i = 0; i < CDeviceSelectList::SLOT_COUNT; ++i) {
        // Slots past the count are set to null, so no pointer of an earlier, longer list stays
        // behind.
        CSDevice* entry = i < count && devices ? devices[i] : nullptr;
        // The comparison has to come before the slot is overwritten.
        same = same && entry == list.Devices[i];
        list.Devices[i] = entry;
    }
    list.DeviceSelectCount = count;
    // A refill with the same devices in the same order keeps the page and the selection; another
    // list starts at its first page and entry.
    if (!same) {
        list.DeviceSelectPage = 0;
        list.DeviceSelectIndex = 0;
    }
}

void CControllerGui::RefreshDeviceSelectPage(CDeviceProject* project)
{
    if (!project || !m_device.Owner)
        return;
    // Stands in when the canvas has no list, so the code below needs no null checks.
    const CDeviceSelectList none;
    const CDeviceSelectList* shown = m_device.Owner->Canvas().GetDeviceSelectList();
    const CDeviceSelectList& list = shown ? *shown : none;
    Writer w(*project);

    for (int k = 1; k <= CDeviceSelectList::PER_PAGE; ++k) {
        // Pages count from 0 and k from 1: with six a page, page 2 and k = 3 give slot 14.
        const int slot = list.DeviceSelectPage * CDeviceSelectList::PER_PAGE + k - 1;
        const CString element = NamedIn(u"EUM_Select_Device%d", k);
        if (const CSDevice* device = SlotDevice(list, slot)) {
            w.Text(MAIN, element, DeviceLabel(*device));
            w.Button(MAIN, element, slot == list.DeviceSelectIndex);
        } else {
            w.Text(MAIN, element, u" ");
            w.Button(MAIN, element, false);
        }
    }
    // With an index past the count, as in an empty list, the text is left as it was.
    if (list.DeviceSelectIndex < list.DeviceSelectCount) {
        const CSDevice* selected = SlotDevice(list, list.DeviceSelectIndex);
        w.Value(MAIN, u"Selected_Device_Text", selected ? DeviceLabel(*selected) : CString(u" "));
    }
    w.Button(MAIN, u"Settings_Status_OnOff", m_device.Owner->Waits().IsStatusReadOn());
    const bool open = list.SettingsPageOpen == 1;
    w.Value(MAIN, u"Main_Settings_Button", open ? u"over" : u"up");
    w.Visible(MAIN, u"Select_Settings_Group", open);
    for (int n = 1; n <= 4; ++n)
        w.Button(MAIN, Named(u"Device_Select_Page", n), list.DeviceSelectPage == n - 1);
    // A page button shows once its page has a device: 13 devices show the buttons of pages 2 and
    // 3, but not of page 4.
    w.Visible(MAIN, u"Device_Select_Page4", list.DeviceSelectCount > 18);
    w.Visible(MAIN, u"Device_Select_Page3", list.DeviceSelectCount > 12);
    w.Visible(MAIN, u"Device_Select_Page2", list.DeviceSelectCount > 6);
}
