// The template contract of the matrix, controller, audio and camera sections
// of the press dispatcher: a handful of presses per family on one or two
// device states (tabs with the presets page, routing, a preset, settings).
#include <memory>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "gui/generated/controllerguiinput.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "tests/support/guicontract.h"

namespace {

struct Family {
    int type;
    int firmware;
    int inputs;
    int outputs;
    const char* what;
};

// Every device type the sections of this dispatcher part serve, with the
// model's own port counts.
const Family kFamilies[] = {
    {34, 0, 4, 4, "controller"},         {32, 19999, 4, 4, "controller fw 19999"}, {45, 0, 4, 4, "controller"},
    {2, 0, 8, 8, "matrix"},              {33, 0, 8, 8, "matrix"},                  {1, 0, 6, 6, "matrix"},
    {8, 0, 8, 8, "matrix"},              {7, 0, 4, 4, "matrix"},                   {6, 0, 4, 1, "selector"},
    {5, 0, 2, 1, "selector"},            {13, 0, 8, 8, "a/v matrix"},              {12, 0, 4, 4, "a/v matrix"},
    {11, 0, 8, 8, "audio matrix"},       {16, 0, 2, 8, "distribution"},            {15, 0, 2, 4, "distribution"},
    {10, 0, 8, 8, "dsp matrix"},         {9, 0, 6, 6, "dsp matrix"},               {47, 0, 1, 1, "camera"},
};

std::vector<GuiContractRow> Dispatch1Rows()
{
    std::vector<GuiContractRow> rows;
    for (const Family& f : kFamilies)
        rows.push_back({"type " + std::to_string(f.type) + " " + f.what + ", " + std::to_string(f.inputs) + "x" +
                            std::to_string(f.outputs),
                        [f](CSDevice& d) {
                            d.DeviceType = f.type;
                            d.MainVersionNumber = f.firmware;
                            d.MainIPAddress = u"192.168.1.20";
                            FillSwitcherTables(d, f.inputs, f.outputs);
                        }});
    return rows;
}

void Press(CSDevice& d, CDeviceProject& project, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* name : names)
        CControllerGuiInput(d).OnGuiPress(name, &project);
}

// Names a section does not know change nothing, so every row runs the same
// presses: settings, the presets tab with one preset picked and applied,
// back to routing, then the family keys (audio settings, layers, camera).
void RunDispatch1(CSDevice& d, CDeviceProject& project)
{
    Press(d, project, {u"Main_Settings_Button", u"Device_Select_Page2", u"Device_Select_Page1", u"Settings_Close"});
    // One stored preset: the tab's file read finds no file and keeps it.
    auto preset = std::make_unique<Switcher_Preset>();
    preset->Name = u"Morning";
    preset->Number = d.NumOutputs;
    for (int i = 0; i < d.NumOutputs && i < Switcher_Preset::LIST_SIZE; ++i)
        preset->Outputs[i] = preset->AudOuts[i] = 1;
    d.Presets.push_back(std::move(preset));
    Press(d, project, {u"Presets_Button"});
    Press(d, project, {u"Button_SelectPreset1", u"ApplyPreset_Button", u"CancelPreset_Button", u"Presets_Button",
                       u"Switcher_Button"});
    Press(d, project, {u"Settings_Button", u"Switcher16x8_Button", u"Switcher8x8_Button", u"Switcher_Button"});
    Press(d, project, {u"ButtonOutput_1", u"ButtonInput_2", u"AllOutputs_Button", u"ButtonInput_1", u"PassThru_Button",
                       u"LShift_Button"});
    Press(d, project, {u"VolumePlus_Button", u"VolumeMute_Button", u"VideoSwitcher_Button", u"AudioMuteOn_Button",
                       u"AudioSwitcher_Button", u"Cam_Up_Arrow", u"Cam_Home"});
}

GuiContractRegistration dispatch1Section{{"dispatch part 1", Dispatch1Rows, RunDispatch1}};

}  // namespace
