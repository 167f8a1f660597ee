// The presentation GUIs (a presentation switcher, the control box in
// presentation mode, the PTZ camera) drawn on the canvas after a few presses
// and the state refresh: kept as <build>/artifacts/pressed_<file>.png for a
// look by eye.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <json/json.h>

#include <memory>
#include <string>

#include "device/csdevice.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/controllerguiinput.h"
#include "device/guifields.h"
#include "gui/deviceproject.h"
#include "gui/templatechoice.h"
#include "gui/view/canvaswnd.h"
#include "gui/view/childview.h"
#include "platform/files.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/guishots.h"

TEST(PresentationScreenshots, EachGuiAfterPresses)
{
    struct Case {
        int type;
        int version;
        std::vector<const char16_t*> presses;
    } cases[] = {
        {18, 0, {u"DisplaysTab_Button3", u"Input_HDMI_2", u"Display1_PowerOn", u"MasterVolumePlus_Button"}},
        {32, 20000, {u"CameraTab_Button3", u"CamSelect_Button", u"Display2_VolumeMute"}},
        {47, 0, {u"CamSelect_2", u"Position_3"}},
    };
    for (const Case& c : cases) {
        RecordingFrame frame;
        frame.tcpConnected = true;  // the commands go out, so the states follow
        CSDevice device;
        device.DeviceType = c.type;
        device.MainVersionNumber = c.version;
        device.Owner = &frame;
        device.ModelName = u"ZV-Model";
        device.DeviceName = device.NewDeviceName = u"Board Room";
        device.MainIPAddress = device.NewMainIPAddress = u"192.168.1.40";
        device.NumInputs = 5;
        device.NumOutputs = 2;
        GuiFields f(device);
        f.CamAmpControl = 3;
        f.CamNumber = 3;
        f.CX_Dev_Type = 18;
        const CString file = ChooseTemplateFile(c.type, static_cast<uint32_t>(c.version), 0, 0);
        CDeviceProject* project = zvtest::LoadDefaultGui(device, &frame);
        ASSERT_NE(project, nullptr) << c.type;
        for (const char16_t* name : c.presses)
            CControllerGuiInput(device).OnGuiPress(name, project);
        CControllerGui(device).RefreshGui();
        const QImage shot = zvtest::RenderGuiPage(*project);
        EXPECT_TRUE(shot.save(QString::fromStdString(zvtest::ArtifactPath("pressed_" + file.ToUtf8() + ".png").ToUtf8()),
                              "PNG"));
        // The title bar is drawn.
        const QRgb bar = shot.pixel(8, 10);
        EXPECT_LT(qRed(bar) + qGreen(bar) + qBlue(bar), 120) << file.ToUtf8();
        device.Owner = nullptr;
    }
}
