// The video-wall processor and multiviewer GUIs drawn on the canvas after a
// few presses: kept as <build>/artifacts/pressed_<file>.png for a look by
// eye.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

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

namespace {

// Presses named buttons on the default GUI of four device types and saves a picture of each
// resulting page. Each round builds its own frame and device, loads the project through
// LoadTemplate, feeds the presses to the input handler, refreshes the GUI and then renders it. Two
// of the types also have a device field checked.
CDeviceProject* LoadTemplate(CSDevice& device)
{
    return zvtest::LoadDefaultGui(device);
}

}  // namespace

TEST(WallProcScreenshots, VideoWallAndMultiviewerGuisAfterPresses)
{
    const struct {
        int type;
        // Control names, pressed in the order listed.
        std::vector<const char16_t*> presses;
    } guis[] = {
        {4, {u"Switcher_Button", u"VW_Display2_Button", u"Muti_Source3_Button", u"VW_2x2_Button"}},
        {3, {u"Muti_Display2_Button", u"Muti_Fullscreen_2K_Button", u"Muti_Source2_Button"}},
        {30, {u"VW_2x2_Button", u"Source2_VW_Button"}},
        {29, {u"Muti_Quad_Button", u"MV_Audio_Button"}},
    };
    for (const auto& g : guis) {
        // Declared before the device, which keeps a pointer to it in Owner, so it is destroyed
        // after the device.
        RecordingFrame frame;
        CSDevice device;
        device.DeviceType = g.type;
        device.ModelName = u"ZV-Model";
        device.DeviceName = device.NewDeviceName = u"Conference Room";
        device.MainIPAddress = device.NewMainIPAddress = u"192.168.1.239";
        device.Owner = &frame;  // no link: the commands go nowhere
        CDeviceProject* project = LoadTemplate(device);
        ASSERT_EQ(device.Project, project);
        for (const char16_t* name : g.presses)
            CControllerGuiInput(device).OnGuiPress(name, project);
        // Runs after the last press and before rendering, so the picture is taken from the
        // refreshed state.
        CControllerGui(device).RefreshGui();
        const QImage shot = zvtest::RenderGuiPage(*project);
        const CString file = ChooseTemplateFile(g.type, 0, 0, 0);
        EXPECT_TRUE(shot.save(
            QString::fromStdString(zvtest::ArtifactPath("pressed_" + file.ToUtf8() + ".png").ToUtf8()), "PNG"));
        // The presses took effect whatever the template holds yet.
        if (g.type == 4) {
            EXPECT_EQ(GuiFields(device).SelectedMode, 1);
        }
        if (g.type == 3) {
            // The index counts from 0 and the value from 1: the Display2 and Source2 presses leave
            // 2 at index 1.
            EXPECT_EQ(GuiFields(device).Out_Input[1], 2);
        }
    }
}
