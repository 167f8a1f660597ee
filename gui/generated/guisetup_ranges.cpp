// The list values and slider ranges of the scrolled input and output lists.
#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/generated/guisetup.h"

namespace {

// Writes the opening values of the main page's input and output lists and sizes their sliders from
// the device's counts. A slider with a range above 0 gets it as both maximum and value and is
// shown; otherwise it is hidden.
void SetSliderRange(CDeviceProject& project, const char16_t* slider, int range)
{
    const CString main = u"Main_Page";
    if (range > 0) {
        const CString text = CString::Formatted(u"%d", range);
        project.SetElementProperty(0, main, CString(), CString(), slider, u"max", text);
        project.SetElementProperty(0, main, CString(), CString(), slider, u"value", text);
        project.SetElementProperty(0, main, CString(), CString(), slider, u"visible", u"1");
    } else {
        project.SetElementProperty(0, main, CString(), CString(), slider, u"visible", u"0");
    }
}

}  // namespace

// Counts rows of two, rounding up, beyond the first eight: 19 gives 9 + 1 - 8 = 2, while 16 gives
// 0, which hides the slider.
int ListSliderRange(int count)
{
    return count / 2 + count % 2 - 8;
}

void SetupListRanges(const CSDevice& device, CDeviceProject& project)
{
    const CString main = u"Main_Page";
    project.SetElementProperty(0, main, CString(), CString(), u"Outputs_List", u"value", u"0");
    project.SetElementProperty(0, main, CString(), CString(), u"Inputs_List", u"value", u"0");
    SetSliderRange(project, u"Inputs_Slider", ListSliderRange(device.NumInputs));
    SetSliderRange(project, u"Outputs_Slider", ListSliderRange(device.NumOutputs));
}
