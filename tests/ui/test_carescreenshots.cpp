// The courtroom and monitoring templates drawn after the state refresh
// showed a changed state: kept as <build>/artifacts/care_*.png, and probed
// for an alarm mark the refresh shows and hides.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <json/json.h>

#include <memory>
#include <string>

#include "device/csdevice.h"
#include "device/guifields.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/templatechoice.h"
#include "gui/view/canvaswnd.h"
#include "gui/view/childview.h"
#include "platform/files.h"
#include "tests/support/widgetgrab.h"
#include "tests/unit/devicetestsupport.h"
#include "tests/ui/guishots.h"

namespace {

class CareFrame : public RecordingFrame {
public:
    int GetMmsPreviewSetting() const override { return 1; }
};

// A 4K switcher of the variant with its template loaded and set up.
struct CareGui {
    CareFrame frame;
    CSDevice device;

    CareGui(int spec, int inputs, int outputs)
    {
        device.DeviceType = 44;
        device.SpecControl = spec;
        device.ModelName = u"ZV-Model";
        device.DeviceName = device.NewDeviceName = u"Court 1";
        device.OwnerFrame = &frame;
        device.NumInputs = inputs;
        device.NumOutputs = outputs;
        for (int n = 1; n <= inputs; ++n) {
            device.Inputs.push_back(std::make_unique<IODeviceInfo>());
            device.Inputs.back()->SysID = n;
        }
        for (int n = 1; n <= outputs; ++n)
            device.Outputs.push_back(std::make_unique<IODeviceInfo>());
    }
    bool Load()
    {
        CDeviceProject* project = zvtest::LoadDefaultGui(device);
        return project && device.Project == project;
    }
    QImage Shot(const std::string& name)
    {
        const QImage shot = zvtest::RenderGuiPage(*device.Project);
        EXPECT_TRUE(shot.save(QString::fromStdString(zvtest::ArtifactPath(name).ToUtf8()), "PNG"));
        return shot;
    }
};

bool Red(QRgb p) { return qRed(p) > 180 && qGreen(p) < 100 && qBlue(p) < 100; }

}  // namespace

TEST(CareScreenshots, CourtroomShowsThePartyAlarmAndRoute)
{
    CareGui gui(2, 4, 3);
    ASSERT_TRUE(gui.Load());
    GuiFields f(gui.device);
    f.SelectedOutput = 2;
    gui.device.Outputs[0]->Input = 1;  // Judge / Defendant
    gui.device.Outputs[1]->Input = 3;
    gui.device.Outputs[2]->Input = 2;
    gui.device.Inputs[0]->Trigger = 1;
    gui.device.RefreshGui();
    EXPECT_EQ(f.CourtroomRoute, 6);
    // The plaintiff's alarm mark on its camera button.
    EXPECT_TRUE(Red(gui.Shot("care_courtroom_alarm.png").pixel(156, 124)));

    gui.device.Inputs[0]->Trigger = 0;
    gui.device.RefreshGui();
    EXPECT_FALSE(Red(gui.Shot("care_courtroom_quiet.png").pixel(156, 124)));

    // The settings page with the volumes the refresh wrote.
    for (int n = 0; n < 4; ++n)
        gui.device.Inputs[static_cast<size_t>(n)]->Volume = 20 * n + 10;
    gui.device.Outputs[1]->Mute = 1;
    gui.device.RefreshGui();
    gui.device.Project->GoToPage(u"Main_Page", u"Settings_Page", u"");
    gui.Shot("care_courtroom_settings.png");
}

TEST(CareScreenshots, MonitoringShowsTheSelectedRoomAndItsAlarm)
{
    CareGui gui(1, 8, 8);
    gui.device.Inputs[1]->Texts[0] = u"2";
    gui.device.Inputs[1]->Texts[1] = u"North";
    gui.device.Inputs[1]->Texts[2] = u"214";
    gui.device.Inputs[1]->Texts[3] = u"A";
    ASSERT_TRUE(gui.Load());
    GuiFields f(gui.device);
    f.SelectedOutput = 2;
    gui.device.Inputs[1]->Trigger = 1;
    gui.device.RefreshGui();
    // Overview with the live feeds: the four-to-a-row tiles with previews,
    // the second tile's alarm mark in its corner.
    EXPECT_TRUE(Red(gui.Shot("care_monitoring_alarm.png").pixel(338, 85)));

    gui.device.Inputs[1]->Trigger = 0;
    gui.device.RefreshGui();
    EXPECT_FALSE(Red(gui.Shot("care_monitoring_quiet.png").pixel(338, 85)));
}
