// The generated GUI after a state change, drawn on the canvas: a 4K switcher
// whose output is switched to another input and whose output selection moves,
// and a presentation switcher whose display is switched; each kept as
// <build>/artifacts/guistate_*.png (before and after), the refreshed element
// values checked and the drawing shown to change.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <json/json.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "device/guifields.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/generated/controllergui.h"
#include "gui/templatechoice.h"
#include "gui/view/canvaswnd.h"
#include "gui/view/childview.h"
#include "platform/files.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/guishots.h"

namespace {

// The device's template read and set up as the loader does, then refreshed.
CDeviceProject* Load(CSDevice& device)
{
    CDeviceProject* project = zvtest::LoadDefaultGui(device);
    if (project)
        CControllerGui(device).RefreshGui();
    return project;
}

CElement* Find(CDeviceProject& project, const CString& element)
{
    return project.FindElement(element, u"Main_Page", u"Switcher_Page", u"");
}

// The element's property after a refresh; for an element the template does
// not hold yet (listed pending in the contract test), "<miss>" when the
// refresh's write of that property reached the project's miss hook.
struct Shown {
    CDeviceProject& project;
    std::vector<std::string> misses;

    explicit Shown(CDeviceProject& p) : project(p)
    {
        project.SetMissHook([this](const char* op, const CString&, const CString&, const CString&,
                                   const CString& element, const CString& property) {
            misses.push_back(std::string(op) + " " + element.ToUtf8() + " " + property.ToUtf8());
        });
    }
    ~Shown() { project.SetMissHook(nullptr); }
    CString operator()(const CString& element, const CString& property = u"value") const
    {
        if (CElement* e = Find(project, element))
            return e->GetProperty(property);
        const std::string miss = "write " + element.ToUtf8() + " " + property.ToUtf8();
        return std::find(misses.begin(), misses.end(), miss) != misses.end() ? CString(u"<miss>") : CString(u"<none>");
    }
};

int DifferentPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

void Save(const QImage& image, const std::string& name)
{
    EXPECT_TRUE(image.save(QString::fromStdString(zvtest::ArtifactPath(name).ToUtf8()), "PNG")) << name;
}

}  // namespace

TEST(GuiStateScreenshots, A4kSwitcherAfterARouteAndSelectionChange)
{
    RecordingFrame frame;
    CSDevice device;
    device.SetOwner(&frame);
    device.DeviceType = 43;
    device.ModelName = u"ZV-Model";
    device.DeviceName = device.NewDeviceName = u"Conference Room";
    device.MainIPAddress = device.NewMainIPAddress = u"192.168.1.239";
    device.NumInputs = device.NumOutputs = 6;
    for (int n = 1; n <= 6; ++n) {
        auto in = std::make_unique<IODeviceInfo>();
        in->Name = CString::Formatted(u"Camera %d", n);
        in->IP = CString::Formatted(u"192.168.10.%d", n);
        in->SysID = 100 + n;
        device.Inputs.push_back(std::move(in));
        auto out = std::make_unique<IODeviceInfo>();
        out->Name = CString::Formatted(u"Display %d", n);
        out->IP = CString::Formatted(u"192.168.20.%d", n);
        out->Input = 101;
        device.Outputs.push_back(std::move(out));
    }
    CDeviceProject* project = Load(device);
    ASSERT_EQ(device.Project, project);
    const QImage before = zvtest::RenderGuiPage(*project);
    Save(before, "guistate_4k_before.png");

    // Output 3 is renamed, switched to input 5 (by the unit ID) and selected.
    Shown shown(*project);
    device.Outputs[2]->Name = u"Projector";
    device.Outputs[2]->Input = 105;
    GuiFields(device).SelectedOutput = 3;
    CControllerGui(device).RefreshGui();
    EXPECT_EQ(shown(u"NameOutput_3"), u"Projector");
    const CString route = shown(u"SwitchOutput_3");
    EXPECT_TRUE(route == u"5" || route == u"<miss>") << route.ToUtf8();
    const QImage after = zvtest::RenderGuiPage(*project);
    Save(after, "guistate_4k_after.png");
    EXPECT_GT(DifferentPixels(before, after), 20);
}

TEST(GuiStateScreenshots, APresentationSwitcherAfterItsDisplayIsSwitched)
{
    RecordingFrame frame;
    CSDevice device;
    device.SetOwner(&frame);
    device.DeviceType = 18;
    device.ModelName = u"ZV-Model";
    device.DeviceName = device.NewDeviceName = u"Board Room";
    device.MainIPAddress = device.NewMainIPAddress = u"192.168.1.240";
    device.NumInputs = 4;
    device.NumOutputs = 1;
    for (int n = 1; n <= 4; ++n) {
        device.Inputs.push_back(std::make_unique<IODeviceInfo>());
        device.Inputs.back()->Name = CString::Formatted(u"Source %d", n);
    }
    device.Outputs.push_back(std::make_unique<IODeviceInfo>());
    GuiFields(device).OutputInputs.Set(1, 1);
    CDeviceProject* project = Load(device);
    ASSERT_EQ(device.Project, project);
    const QImage before = zvtest::RenderGuiPage(*project);
    Save(before, "guistate_presentation_before.png");

    // Input 3 of this model is its second HDMI input.
    Shown shown(*project);
    GuiFields(device).OutputInputs.Set(1, 3);
    CControllerGui(device).RefreshGui();
    const CString hdmi2 = shown(u"Input_HDMI_2"), hdbt1 = shown(u"Input_HDBT_1");
    EXPECT_TRUE(hdmi2 == u"down" || hdmi2 == u"<miss>") << hdmi2.ToUtf8();
    EXPECT_TRUE(hdbt1 == u"up" || hdbt1 == u"<miss>") << hdbt1.ToUtf8();
    const QImage after = zvtest::RenderGuiPage(*project);
    Save(after, "guistate_presentation_after.png");
    // The buttons show the change once the template holds them.
    if (Find(*project, u"Input_HDMI_2")) {
        EXPECT_GT(DifferentPixels(before, after), 20);
    }
}
