// The 4K AV-over-IP switcher systems' template set-ups: the choice of the
// variant, the courthouse set-up and the second pass (the scroll sliders).
#include "gui/generated/guisetup4k.h"

#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/generated/guisetup4k_steps.h"

namespace {

const CString kMain = u"Main_Page";
const CString kSwitcher = u"Switcher_Page";
const CString kVideoWall = u"VideoWall_Page";

void Write(CDeviceProject& project, const CString& subPage, const CString& element, const CString& property,
           const CString& value)
{
    project.SetElementProperty(0, kMain, subPage, CString(), element, property, value);
}

CString Decimal(int value)
{
    return CString::Formatted(u"%d", value);
}

// A slider set to a count: hidden below 1, else its maximum and value are
// the count and, when asked, it is shown.
void SetSlider(CDeviceProject& project, const CString& subPage, const CString& slider, int count, bool show)
{
    if (count < 1) {
        Write(project, subPage, slider, u"visible", u"0");
        return;
    }
    Write(project, subPage, slider, u"max", Decimal(count));
    Write(project, subPage, slider, u"value", Decimal(count));
    if (show)
        Write(project, subPage, slider, u"visible", u"1");
}

}  // namespace

CString Switcher4kCounts(const CSDevice& device)
{
    return CString::Formatted(u"%dx%d", device.NumInputs, device.NumOutputs);
}

CString Setup4kCourthouse(CSDevice& device, CDeviceProject& project)
{
    device.GuiSelectedInput = 1;
    const CString title = u"ZV Courthouse System " + Switcher4kCounts(device) + u"  " + u" v.1.3.05";
    Write(project, CString(), u"LiveFeeds_Button", u"value", u"up");
    return title;
}

CString Setup4kSwitcherSystem(CSDevice& device, CDeviceProject& project, RowCopies copies)
{
    switch (device.SpecControl) {
    case SPEC_COURTHOUSE:
        return Setup4kCourthouse(device, project);
    case SPEC_MONITORING:
        return Setup4kMonitoring(device, project, copies);
    default:
        return Setup4kEnterprise(device, project, copies);
    }
}

void Setup4kSwitcherSecondPass(CSDevice& device, CDeviceProject& project)
{
    const int n = device.NumInputs;
    const int m = device.NumOutputs;
    const bool nx5700 = device.DeviceType == 44;
    if (device.SpecControl == SPEC_COURTHOUSE)
        return;
    if (device.SpecControl == SPEC_MONITORING) {
        // Two tiles to a row in view two rows, four to a row four rows; one
        // more row for every started pair or group of four.
        const int a = n / 2 + (n % 2 != 0 ? 1 : 0) - 2;
        SetSlider(project, kSwitcher, u"Inputs_Slider", a, nx5700 || device.DetailedView == 1);
        const int b = n / 4 + (n % 4 != 0 ? 1 : 0) - 4;
        SetSlider(project, kSwitcher, u"Inputs2_Slider", b, nx5700 || device.DetailedView == 0);
        return;
    }
    SetSlider(project, kSwitcher, u"Inputs_Slider", n / 2 + n % 2 - 6, true);
    // A wall fills one output slot for all of its displays.
    int beyondFirst = 0;
    for (const VideoWallInfo* wall : OrderedVideoWalls(device, false))
        beyondFirst += wall->MainHor * wall->MainVer - 1;
    int o = (m - beyondFirst) / 2 + (m - beyondFirst) % 2 - 8;
    if (device.SpecControl == SPEC_TELEVISION)
        o += 2;
    if (o < 1) {
        Write(project, kSwitcher, u"Outputs_Slider", u"visible", u"0");
    } else {
        Write(project, kSwitcher, u"Outputs_Slider", u"max", Decimal(o + 1));
        Write(project, kSwitcher, u"Outputs_Slider", u"value", Decimal(o + 1));
        Write(project, kSwitcher, u"Outputs_Slider", u"visible", u"1");
    }
    SetSlider(project, kVideoWall, u"VW_Inputs_Slider", n - 6, true);
}
