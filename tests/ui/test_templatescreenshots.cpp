// Every default GUI template of the program's own families drawn on the
// canvas after the set-up adapted it to a device with a filled system: kept
// as <build>/artifacts/template_<file>.png for a look by eye, and probed for
// the title bar, the title's ink and (on the switcher template) the rows.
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
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/templatechoice.h"
#include "gui/view/canvaswnd.h"
#include "gui/view/childview.h"
#include "platform/files.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/guishots.h"

namespace {

void Fill(CSDevice& d, int inputs, int outputs)
{
    d.NumInputs = inputs;
    d.NumOutputs = outputs;
    for (int n = 1; n <= inputs; ++n) {
        auto row = std::make_unique<IODeviceInfo>();
        row->Name = CString::Formatted(u"Camera %d", n);
        row->IP = CString::Formatted(u"192.168.10.%d", n);
        row->Input = 100 + n;
        d.Inputs.push_back(std::move(row));
    }
    for (int n = 1; n <= outputs; ++n) {
        auto row = std::make_unique<IODeviceInfo>();
        row->Name = CString::Formatted(u"Display %d", n);
        row->IP = CString::Formatted(u"192.168.20.%d", n);
        row->Input = 100 + (n - 1) % inputs + 1;
        d.Outputs.push_back(std::move(row));
    }
}

}  // namespace

TEST(TemplateScreenshots, EveryTemplateAfterSetupWithAFilledSystem)
{
    // One device type per template file of the program's own families.
    const int types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 24, 28, 29, 30, 32, 34, 46, 47, 48};
    for (int type : types) {
        CSDevice device;
        device.DeviceType = type;
        device.MainVersionNumber = type == 32 ? 20000 : 0;
        device.ModelName = u"ZV-Model";
        device.DeviceName = device.NewDeviceName = u"Conference Room";
        device.NewMainIPAddress = u"192.168.1.239";
        Fill(device, 16, 12);
        const CString file = ChooseTemplateFile(type, static_cast<uint32_t>(device.MainVersionNumber), 0, 0);
        CDeviceProject* project = zvtest::LoadDefaultGui(device);
        ASSERT_NE(project, nullptr);
        const QImage shot = zvtest::RenderGuiPage(*project);
        const std::string name = "template_" + file.ToUtf8() + ".png";
        EXPECT_TRUE(shot.save(QString::fromStdString(zvtest::ArtifactPath(name).ToUtf8()), "PNG"));

        // The page starts at (2, 2): the dark title bar, lighter ink of the title inside it.
        const QRgb bar = shot.pixel(8, 10);
        EXPECT_LT(qRed(bar) + qGreen(bar) + qBlue(bar), 120) << file.ToUtf8();
        // Left of the device-selection button and status mark at the bar's right end.
        int ink = 0;
        for (int y = 12; y < 60; ++y)
            for (int x = 100; x < 600; ++x)
                ink += qRed(shot.pixel(x, y)) > 160;
        EXPECT_EQ(ink > 50, type != 9 && type != 15 && type != 16) << file.ToUtf8();
    }
    // The switcher template shows its rows: the name of input 1, dark on its light tile, in the first row.
    CSDevice device;
    device.DeviceType = 34;
    Fill(device, 16, 12);
    CDeviceProject* project = zvtest::LoadDefaultGui(device);
    ASSERT_NE(project, nullptr);
    const QImage shot = zvtest::RenderGuiPage(*project);
    EXPECT_TRUE(shot.save(QString::fromStdString(zvtest::ArtifactPath("template_IP_Switcher_rows.png").ToUtf8()), "PNG"));
    int ink = 0;
    for (int y = 137; y < 153; ++y)
        for (int x = 56; x < 160; ++x)
            ink += qRed(shot.pixel(x, y)) < 60 && qGreen(shot.pixel(x, y)) < 60 && qBlue(shot.pixel(x, y)) < 80;
    EXPECT_GT(ink, 20);
}

// The 4K switcher systems in each template variant, with a wall of 2x2 at
// output 3: the title in its bar and the rows below it.
TEST(TemplateScreenshots, The4kSwitcherVariantsAfterSetup)
{
    struct Variant {
        int type;
        int spec;
    } variants[] = {{43, 0}, {43, 1}, {43, 2}, {43, 4}, {44, 0}, {44, 1}, {44, 2}, {44, 4}};
    for (const Variant& v : variants) {
        CSDevice device;
        device.DeviceType = v.type;
        device.SpecControl = v.spec;
        device.ModelName = u"ZV-Model";
        device.DeviceName = device.NewDeviceName = u"Conference Room";
        device.MainIPAddress = device.NewMainIPAddress = u"192.168.1.239";
        Fill(device, 8, 8);
        auto wall = std::make_unique<VideoWallInfo>();
        wall->MainHor = 2;
        wall->MainVer = 2;
        wall->MainFirst = 3;
        device.VideoWalls.push_back(std::move(wall));
        for (int o = 2; o < 6; ++o) {
            device.Outputs[o]->isVW = 1;
            device.Outputs[o]->VW_ID = 1;
        }
        const CString file = ChooseTemplateFile(v.type, 0, v.spec, 0);
        ASSERT_FALSE(file.IsEmpty()) << v.type << " " << v.spec;
        CDeviceProject* project = zvtest::LoadDefaultGui(device);
        ASSERT_NE(project, nullptr);
        const QImage shot = zvtest::RenderGuiPage(*project);
        const std::string name =
            "template_" + std::to_string(v.type) + "_spec" + std::to_string(v.spec) + "_" + file.ToUtf8() + ".png";
        EXPECT_TRUE(shot.save(QString::fromStdString(zvtest::ArtifactPath(name).ToUtf8()), "PNG"));
        int ink = 0;
        for (int y = 4; y < 60; ++y)
            for (int x = 12; x < 600; ++x)
                ink += qRed(shot.pixel(x, y)) > 160;
        EXPECT_GT(ink, 50) << file.ToUtf8() << " spec " << v.spec;
    }
}

// The presets tab of the matrix, distribution and presentation templates:
// the page opens over the routing, the stored preset fills the list's first row.
TEST(TemplateScreenshots, PresetsPageAfterThePresetsTab)
{
    for (int type : {7, 13, 10, 16, 17, 24}) {
        CSDevice device;
        device.DeviceType = type;
        device.ModelName = u"ZV-Model";
        device.DeviceName = device.NewDeviceName = u"Conference Room";
        Fill(device, 4, 4);
        auto preset = std::make_unique<Switcher_Preset>();
        preset->Name = u"Morning Lecture";
        preset->Number = 4;
        device.Presets.push_back(std::move(preset));
        const CString file = ChooseTemplateFile(type, 0, 0, 0);
        CDeviceProject* project = zvtest::LoadDefaultGui(device);
        ASSERT_NE(project, nullptr);
        CControllerGuiInput(device).OnGuiPress(u"Presets_Button", project);
        const QImage shot = zvtest::RenderGuiPage(*project);
        EXPECT_TRUE(shot.save(
            QString::fromStdString(zvtest::ArtifactPath("template_presets_" + file.ToUtf8() + ".png").ToUtf8()), "PNG"));
        // The list's first row holds the preset's name; the row below it is empty panel.
        const int top = type == 13 ? 128 : 80;
        auto ink = [&shot](int y0, int y1) {
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = 60; x < 440; ++x)
                    n += qRed(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) > 200;
            return n;
        };
        EXPECT_GT(ink(top + 50 + 2, top + 50 + 58), 20) << file.ToUtf8();
        EXPECT_EQ(ink(top + 50 + 62, top + 50 + 118), 0) << file.ToUtf8();
    }
}
