// The state refresh's section of the template contract (see guicontract.h):
// device states that the set-up's own rows never reach (a picked output, open
// camera popups, every tab set, the controls of the television layout, the
// settings pages), each refreshed on its default template, so that every
// element those states write is held by the template.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "device/csdevice.h"
#include "device/guifields.h"
#include "device/switcherrecords.h"
#include "gui/generated/controllergui.h"
#include "tests/support/guicontract.h"

namespace {

void Named(CSDevice& d, int type)
{
    d.DeviceType = type;
    d.ModelName = u"ZV-Model";
    d.DeviceName = d.NewDeviceName = u"Unit";
    d.MainIPAddress = d.NewMainIPAddress = u"192.168.1.20";
}

// A routed matrix: output n shows input n, output 2 picked.
void Routed(CSDevice& d, int type, int ports, int selected)
{
    Named(d, type);
    FillSwitcherTables(d, ports, ports);
    GuiFields f(d);
    for (int n = 1; n <= ports && f.OutputInputs.Has(n); ++n) {
        f.OutputInputs.Set(n, n);
        f.OutputAudio.Set(n, n);
    }
    f.SelectedOutput = selected;
}

std::vector<GuiContractRow> RefreshRows()
{
    std::vector<GuiContractRow> rows;
    auto add = [&](std::string label, std::function<void(CSDevice&)> state) {
        rows.push_back({"refresh " + std::move(label), std::move(state)});
    };
    // Presentation switchers and the control box with the camera popups open:
    // each template with all three tabs and with the two smaller tab sets
    // (every model writes all ten connectors, shown or hidden).
    const std::pair<int, int> presentation[] = {{17, 3}, {22, 2}, {26, 1}, {24, 3}, {25, 1}, {24, 2}};
    for (const auto& [model, set] : presentation)
        add("type " + std::to_string(model) + ", tabs " + std::to_string(set),
            [type = model, tabs = set](CSDevice& d) {
                Named(d, type);
                FillSwitcherTables(d, 5, 2);
                GuiFields f(d);
                f.CamAmpControl = tabs;
                f.CamNumber = 7;
                f.SelectedTab = tabs == 3 ? 0 : 2;
                f.PresetsPopupOpen = f.CamSelectPopupOpen = f.CamDefaultPopupOpen = 1;
                f.OutputInputs.Set(1, 2);
                f.MicControl = 1;
                f.AutoSense = 2;
            });
    for (int model : {20, 23})
        add("control box driving type " + std::to_string(model), [model](CSDevice& d) {
            Named(d, 32);
            d.MainVersionNumber = 20000;
            FillSwitcherTables(d, 5, 2);
            GuiFields f(d);
            f.CX_Dev_Type = model;
            f.CX_Cam_Control = 3;
            f.CX_Amp_Control = 1;
            f.SelectedTab = 1;
            f.CamSelectPopupOpen = 1;
        });
    // Matrices with a picked output; the audio matrices in their audio mode.
    for (int type : {1, 2, 5, 6, 7, 8})
        add("type " + std::to_string(type) + ", output 1 picked",
            [type](CSDevice& d) { Routed(d, type, type == 5 ? 2 : type == 6 ? 4 : type == 7 ? 4 : 8, 1); });
    for (int type : {12, 13})
        add("type " + std::to_string(type) + ", audio routing", [type](CSDevice& d) {
            Routed(d, type, type == 12 ? 4 : 8, 2);
            d.SpecControl = 1;
            GuiFields f(d);
            f.SwitcherMode = 2;
            f.Out_Enable.Set(2, 1);
        });
    // The DSP matrices: one output on the switcher and settings pages.
    for (int type : {10, 11})
        add("type " + std::to_string(type) + ", output 2 picked", [type](CSDevice& d) {
            Routed(d, type, 8, 2);
            GuiFields f(d);
            f.In_Association.Set(1, 1);
            f.TypeSource.Set(2, 1);
        });
    // The video-wall processor: a layout, then its four displays.
    for (int mode : {0, 1})
        add("type 4, layout " + std::to_string(mode), [mode](CSDevice& d) {
            Routed(d, 4, 4, 1);
            GuiFields f(d);
            f.SelectedMode = mode;
        });
    add("type 28, keys lit", [](CSDevice& d) {
        Named(d, 28);
        GuiFields(d).Btn_LED.Set(3, 1);
    });
    add("type 46, USB C", [](CSDevice& d) {
        Named(d, 46);
        GuiFields(d).OutputInputs.Set(1, 2);
    });
    // The 4K switcher systems: a picked output with a display driver and a
    // picked input with a source driver on the television layout, a decoder
    // that switches locally, and the settings page of an output and an input.
    for (const auto& [system, row] : {std::pair{43, 3}, std::pair{44, 1026}})
        add("type " + std::to_string(system) + " TV, settings of " + std::to_string(row),
            [type = system, target = row](CSDevice& d) {
                Named(d, type);
                d.SpecControl = 4;
                FillSwitcherTables(d, 8, 8);
                d.Outputs[1]->CtrlDisp = 1;
                d.Outputs[1]->AutoVSwitch = 1;
                d.Inputs[0]->CtrlDisp = target == 1026 ? 7 : 2;
                GuiFields f(d);
                f.SelectedOutput = 2;
                f.CurrentSource = 1;
                f.SourceSwap = target == 3 ? 1 : 0;
                f.SettingsTarget = target;
            });
    return rows;
}

void RunRefresh(CSDevice& d, CDeviceProject&)
{
    CControllerGui(d).RefreshGui();
    if (d.DeviceType == 43 || d.DeviceType == 44)
        CControllerGui(d).RefreshAudioSettingsPage();
}

GuiContractRegistration refreshSection{{"refresh", RefreshRows, RunRefresh}};

}  // namespace
