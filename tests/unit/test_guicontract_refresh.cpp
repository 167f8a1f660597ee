// The state refresh's section of the template contract (see guicontract.h):
// device states that the set-up's own rows never reach (a picked output, open
// camera popups, every tab set, the controls of the television layout, the
// settings pages), each refreshed on its default template, so that every
// element those states write is held by the template.
#include <functional>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "device/guifields.h"
#include "device/switcherrecords.h"
#include "tests/unit/guicontract.h"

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
    // Presentation switchers and the control box: every tab set with the
    // camera popups open, the model's inputs named.
    for (int type = 17; type <= 27; ++type)
        for (int tabs : {1, 2, 3})
            add("type " + std::to_string(type) + ", tabs " + std::to_string(tabs), [type, tabs](CSDevice& d) {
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
    for (int model : {17, 20, 23, 27})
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
    for (int type : {1, 2, 5, 6, 7, 8, 33})
        add("type " + std::to_string(type) + ", output 1 picked",
            [type](CSDevice& d) { Routed(d, type, type == 5 ? 2 : type == 6 ? 4 : type == 7 ? 4 : 8, 1); });
    for (int type : {12, 13})
        for (int mode : {0, 2, 3})
            add("type " + std::to_string(type) + ", mode " + std::to_string(mode), [type, mode](CSDevice& d) {
                Routed(d, type, type == 12 ? 4 : 8, 2);
                d.SpecControl = 1;
                GuiFields f(d);
                f.SwitcherMode = mode;
                f.Out_Enable.Set(2, 1);
            });
    // The DSP matrices: all outputs and one output on their settings pages.
    for (int type : {10, 11})
        for (int selected : {0, 2})
            add("type " + std::to_string(type) + ", output " + std::to_string(selected), [type, selected](CSDevice& d) {
                Routed(d, type, 8, selected);
                GuiFields f(d);
                f.In_Association.Set(1, 1);
                f.TypeSource.Set(2, 1);
            });
    // The video-wall processor: a layout, then its four displays.
    for (int mode : {0, 1, 8})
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
    for (int type : {43, 44})
        for (int target : {0, 3, 1026})
            add("type " + std::to_string(type) + " TV, settings of " + std::to_string(target),
                [type, target](CSDevice& d) {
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
    d.RefreshGui();
    if (d.DeviceType == 43 || d.DeviceType == 44)
        d.RefreshAudioSettingsPage();
}

GuiContractRegistration refreshSection{{"refresh", RefreshRows, RunRefresh}};

}  // namespace
