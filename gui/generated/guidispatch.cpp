// The press dispatcher of the generated GUIs: a press runs the settings and
// device-select keys (with an owner), then the first device section
// whose type test holds. Names match exactly; numbered keys take the number
// after their prefix.
#include <array>

#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/deviceproject.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/generated/guidispatch_internal.h"

// Routes a press to the code that handles it. DispatchGuiPress tries the settings and
// device-select keys first when the device has an owner, and a match ends the press; otherwise the
// first section whose test accepts the device runs, and no later one is tried. RunFirstKey works
// through a table of keys in order, runs the handler of the first match with the number found (0
// for a plain key) and reports whether there was one. GuiPressKeys sends a press with a list
// attached down the same path, so that the listing follows the same tests as a real press.
bool RunFirstKey(GuiPress& p, std::initializer_list<GuiKey> keys)
{
    for (const GuiKey& key : keys) {
        int n = 0;
        if (key.family ? p.Family(key.name, n) : p.Is(key.name)) {
            key.handler(p, n);
            return true;
        }
    }
    return false;
}

namespace {

// ---- settings and device-select keys ----

void RefreshSettings(GuiPress& p)
{
    // The device-select page is refreshed before the press's own refresh, and the keys call this
    // after changing the list.
    CControllerGui(p.dev).RefreshDeviceSelectPage(p.project);
    p.Refresh();
}

// True when the name was one of the group's keys (the press then ends).
bool PressSettingsKeys(GuiPress& p)
{
    // The owner is used unchecked here; DispatchGuiPress calls this just when there is one.
    CDeviceSessionRoles* roles = p.dev.Owner;
    CDeviceSelectList* list = roles->Canvas().GetDeviceSelectList();
    if (p.Is(u"Main_Settings_Button")) {
        // The list may be null. The key then changes nothing in it, but still refreshes and ends
        // the press.
        if (list)
            list->SettingsPageOpen = list->SettingsPageOpen == 0 ? 1 : 0;
        RefreshSettings(p);
        return true;
    }
    if (p.Is(u"Settings_Close")) {
        if (list)
            list->SettingsPageOpen = 0;
        RefreshSettings(p);
        return true;
    }
    if (p.Is(u"Settings_Scan")) {
        // The scan may rebuild the project and free this device: it runs
        // once the press has returned.
        roles->Canvas().PostGuiAction([roles] { roles->NetScan().OnNetworkScan(); });
        return true;
    }
    if (p.Is(u"Settings_Status_OnOff")) {
        roles->Waits().OnReadStatus();
        RefreshSettings(p);
        return true;
    }
    for (int k = 1; k <= CDeviceSelectList::PER_PAGE; ++k) {
        if (!p.Is(CString::Formatted(u"EUM_Select_Device%d", k)))
            continue;
        // The name did match, so the press ends here even without a list, and no device section
        // sees it.
        if (!list)
            return true;
        // Pages count from 0 and keys from 1: key 1 on page 0 is entry 0, and key 1 on page 1 is
        // entry PER_PAGE.
        const int i = list->DeviceSelectPage * CDeviceSelectList::PER_PAGE + (k - 1);
        // The slot limit is tested besides the count, so that the index stays inside Devices
        // whatever the count says. An empty slot ends the press without moving the selection.
        if (i < 0 || i >= list->DeviceSelectCount || i >= CDeviceSelectList::SLOT_COUNT || !list->Devices[i])
            return true;
        list->DeviceSelectIndex = i;
        // The pointer and type are read now and the pointer is captured by value, because the
        // posted action runs later, when the list may hold other entries.
        CSDevice* picked = list->Devices[i];
        const int type = picked->DeviceType;
        // Loading the picked GUI may free the pressed project: after the press.
        if (type == 45 || type == 43 || type == 44)
            roles->Canvas().PostGuiAction([roles, picked] { roles->Selection().SelectController(picked, 0); });
        else
            roles->Canvas().PostGuiAction([roles, picked] { roles->Canvas().OpenDeviceGui(picked, 0); });
        return true;
    }
    for (int n = 1; n <= 4; ++n) {
        if (!p.Is(CString::Formatted(u"Device_Select_Page%d", n)))
            continue;
        // Page keys are numbered from 1 and the stored page from 0, so Device_Select_Page3 stores
        // 2.
        if (list)
            list->DeviceSelectPage = n - 1;
        RefreshSettings(p);
        return true;
    }
    // This key has no action of its own; returning true just ends the press before the device
    // sections.
    return p.Is(u"Block_Settings_Button");
}

bool IsControllerMatrix(const CSDevice& d)
{
    // Type 32 is split by its version number. The cast turns a negative version into a very large
    // one, so it fails this test and counts as a control box.
    return d.DeviceType == 34 || d.DeviceType == 45 ||
           (d.DeviceType == 32 && static_cast<unsigned>(d.MainVersionNumber) < 20000u);
}
bool IsControlBox(const CSDevice& d)
{
    // The exact counterpart of the type 32 test in IsControllerMatrix. Keep both limits equal, so
    // that each type 32 device matches one of the two sections.
    return d.DeviceType == 32 && static_cast<unsigned>(d.MainVersionNumber) >= 20000u;
}
bool IsOneOf(int type, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (c == type)
            return true;
    return false;
}

// Pairs a device test with the key handler of its section. Both are plain function pointers, so a
// lambda used in the table must not capture anything.
struct Section {
    bool (*test)(const CSDevice& d);
    void (*run)(GuiPress& p);  // null: the section adds no keys yet
};

// The device sections in the order their tests are tried.
const std::array<Section, 17> kSections = {{
    {IsControllerMatrix, PressControllerMatrix},
    {IsControlBox, PressControlBox},
    {[](const CSDevice& d) { return d.DeviceType == 43; }, PressSwitcherSystem},
    {[](const CSDevice& d) { return d.DeviceType == 44; }, PressSwitcherSystem},
    {[](const CSDevice& d) { return IsOneOf(d.DeviceType, {2, 33, 1, 8, 7, 6, 5}); }, PressPlainMatrix},
    {[](const CSDevice& d) { return d.DeviceType == 13 || d.DeviceType == 12; }, PressAvMatrix},
    {[](const CSDevice& d) { return d.DeviceType == 4; }, PressVideoWallProcessor},
    {[](const CSDevice& d) { return d.DeviceType == 3; }, PressMultiviewer4x2},
    {[](const CSDevice& d) { return d.DeviceType == 30; }, PressVideoWallProK},
    {[](const CSDevice& d) { return d.DeviceType == 29; }, PressMultiviewer4x4Pro},
    {[](const CSDevice& d) { return d.DeviceType == 28 || d.DeviceType == 31; }, PressWallPlateKeypad},
    {[](const CSDevice& d) { return d.DeviceType == 11; }, PressOrbMatrix},
    {[](const CSDevice& d) { return d.DeviceType == 46; }, PressWallPlateTransmitter},
    {[](const CSDevice& d) { return d.DeviceType == 47; }, PressPtzCamera},
    {[](const CSDevice& d) { return d.DeviceType >= 17 && d.DeviceType <= 27; }, PressPresentationSwitcher},
    {[](const CSDevice& d) { return d.DeviceType == 16 || d.DeviceType == 15; }, PressDistributionAmp},
    {[](const CSDevice& d) { return d.DeviceType == 10 || d.DeviceType == 9; }, PressDspMatrix},
}};

}  // namespace

void DispatchGuiPress(GuiPress& press)
{
    if (press.dev.Owner && PressSettingsKeys(press))
        return;
    // A device that no test accepts runs off the end of the table, and the press has no further
    // effect.
    for (const Section& section : kSections) {
        if (!section.test(press.dev))
            continue;
        if (section.run)
            section.run(press);
        return;
    }
}

std::vector<GuiPressKey> GuiPressKeys(CSDevice& device, CDeviceProject* project)
{
    std::vector<GuiPressKey> keys;
    // Without a project the result is an empty list and nothing is dispatched.
    if (!project)
        return keys;
    CControllerGuiInput input(device);
    GuiPress press(input, device, CString(), project);
    // Has to be set before the dispatch, which gets no other sign that this press is a listing.
    press.listing = &keys;
    DispatchGuiPress(press);
    return keys;
}
