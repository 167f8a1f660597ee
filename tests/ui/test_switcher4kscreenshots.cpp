// The standard and television templates of the 4K switcher systems drawn
// after a routing press: kept as <build>/artifacts/switcher4k_*.png, and
// probed for the highlight the press puts on the chosen input. The wall and
// presets pages are kept too, for a look at their layout.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <json/json.h>

#include <memory>
#include <string>

#include "device/csdevice.h"
#include "gui/generated/controllerguiinput.h"
#include "device/guifields.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/templatechoice.h"
#include "gui/view/canvaswnd.h"
#include "gui/view/childview.h"
#include "platform/files.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/guishots.h"

namespace {

// A 4K switcher with 8 inputs, 8 outputs, a 2x1 wall at output 7 and two
// presets, its template loaded and set up.
struct SwitcherGui {
    RecordingFrame frame;
    CSDevice device;

    SwitcherGui(int type, int spec)
    {
        device.DeviceType = type;
        device.SpecControl = spec;
        device.ModelName = u"ZV-Model";
        device.DeviceName = device.NewDeviceName = u"Conference Room";
        device.Owner = &frame;
        device.NumInputs = 8;
        device.NumOutputs = 8;
        for (int n = 1; n <= 8; ++n) {
            auto in = std::make_unique<IODeviceInfo>();
            in->Name = CString::Formatted(u"Camera %d", n);
            in->IP = CString::Formatted(u"192.168.10.%d", n);
            in->Input = in->SysID = n;
            device.Inputs.push_back(std::move(in));
            auto out = std::make_unique<IODeviceInfo>();
            out->Name = CString::Formatted(u"Display %d", n);
            out->IP = CString::Formatted(u"192.168.20.%d", n);
            out->SysID = n;
            out->Input = out->AudInput = out->USBInput = 1;
            device.Outputs.push_back(std::move(out));
        }
        auto wall = std::make_unique<VideoWallInfo>();
        wall->Name = u"Lobby";
        wall->MainHor = 2;
        wall->MainVer = 1;
        wall->MainFirst = 7;
        device.VideoWalls.push_back(std::move(wall));
        for (const char16_t* name : {u"Morning", u"Evening"}) {
            device.Presets.push_back(std::make_unique<Switcher_Preset>());
            device.Presets.back()->Name = name;
        }
    }
    bool Load()
    {
        CDeviceProject* project = zvtest::LoadDefaultGui(device);
        if (!project)
            return false;
        project->GoToPage(u"Main_Page", u"Switcher_Page", u"");
        return device.Project == project;
    }
    void Press(const char16_t* name) { CControllerGuiInput(device).OnGuiPress(name, GuiProjectOf(device)); }
    QImage Shot(const std::string& name)
    {
        const QImage shot = zvtest::RenderGuiPage(*GuiProjectOf(device));
        EXPECT_TRUE(shot.save(QString::fromStdString(zvtest::ArtifactPath(name).ToUtf8()), "PNG"));
        return shot;
    }
};

// Pixels of the highlight's blue (well bluer than the slot frames) inside a rectangle.
int BluePixels(const QImage& shot, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            n += qBlue(p) - qRed(p) > 100 && qBlue(p) > 160;
        }
    return n;
}

}  // namespace

TEST(Switcher4kScreenshots, RoutingPressHighlightsTheChosenInput)
{
    struct Variant {
        int type;
        int spec;
        int lineHeight;  // an input line of the template
        const char* name;
    } variants[] = {{43, 0, 100, "standard"}, {44, 4, 66, "tv"}};
    for (const Variant& v : variants) {
        SwitcherGui gui(v.type, v.spec);
        ASSERT_TRUE(gui.Load()) << v.name;
        // Input 3 opens the second line of the inputs list, which begins at
        // (4, 94) of the page, drawn at (2, 2).
        const QRect slot(6, 96 + v.lineHeight, 235, v.lineHeight);
        const std::string prefix = "switcher4k_" + std::to_string(v.type) + "_" + v.name;
        const int before = BluePixels(gui.Shot(prefix + "_before.png"), slot);

        gui.Press(u"ButtonOutput_2");
        gui.Press(u"ButtonInput_3");
        EXPECT_EQ(gui.device.Outputs[1]->Input, 3) << v.name;
        const int after = BluePixels(gui.Shot(prefix + "_routed.png"), slot);
        EXPECT_GT(after, before + 100) << v.name << ": " << before << " -> " << after;

        // The other pages, kept for a look by eye; the settings target shows below the title.
        gui.Press(u"Settings_Button");
        gui.Shot(prefix + "_settings.png");
        gui.Press(u"ButtonOutput_7");
        gui.Press(u"VideoWall_Button");
        gui.Press(u"VWRotate");
        gui.Shot(prefix + "_videowall.png");
        gui.Press(u"Presets_Button");
        gui.Press(u"Button_SelectPreset2");
        gui.Shot(prefix + "_presets.png");
    }
}
