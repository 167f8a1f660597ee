// The courtroom and monitoring GUIs of the 4K switcher systems drawn after a
// key press: kept as <build>/artifacts/care_pressed_*.png, each probed where
// the press changed what is shown (an alarm mark cleared, a route key lit,
// the reset confirmation opened and closed).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>

#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/guifields.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/templatechoice.h"
#include "gui/view/canvaswnd.h"
#include "gui/view/childview.h"
#include "platform/files.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"
#include "tests/unit/devicetestsupport.h"
#include "tests/ui/guishots.h"

namespace {

// The control record the monitoring keys write goes to a folder of the test's own.
struct ScopedFolders {
    explicit ScopedFolders(const CString& folder) : saved(ProgramFolders()) { SetProgramFolders(folder); }
    ~ScopedFolders() { ProgramFolders() = saved; }
    ScopedFolders(const ScopedFolders&) = delete;
    ScopedFolders& operator=(const ScopedFolders&) = delete;
    ProgramFolderTexts saved;
};

// A type-44 switcher of the given care variant with its template set up. The
// rows carry no addresses: the relayed texts are refused and logged, never sent.
struct CareGui {
    RecordingFrame frame;
    CSDevice device;
    zvtest::TempFolder folder;
    ScopedFolders folders{folder.Path()};

    CareGui(int spec, int inputs, int outputs)
    {
        device.DeviceType = 44;
        device.SpecControl = spec;
        device.ModelName = u"ZV-Model";
        device.DeviceName = device.NewDeviceName = u"Care 1";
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
    void Press(const char16_t* name) { device.OnGuiPress(name, device.Project); }
    QImage Shot(const std::string& name)
    {
        const QImage shot = zvtest::RenderGuiPage(*device.Project);
        EXPECT_TRUE(shot.save(QString::fromStdString(zvtest::ArtifactPath(name).ToUtf8()), "PNG"));
        return shot;
    }
    bool Logged(const char* part) const
    {
        for (const CString& line : frame.logLines)
            if (line.ToUtf8().find(part) != std::string::npos)
                return true;
        return false;
    }
};

// Pixels of a canvas rectangle (page coordinates; the page lies at (2, 2)).
int Count(const QImage& image, QRect page, const std::function<bool(QRgb)>& test)
{
    int n = 0;
    const QRect r = page.translated(2, 2) & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

bool Red(QRgb p) { return qRed(p) > 180 && qGreen(p) < 100 && qBlue(p) < 100; }
// The lit caption of a key shown down.
bool Lit(QRgb p) { return qRed(p) > 200 && qGreen(p) > 170 && qBlue(p) < 150; }
// The fill of the templates' popup panels.
bool Panel(QRgb p) { return qAbs(qRed(p) - 0x24) < 6 && qAbs(qGreen(p) - 0x33) < 6 && qAbs(qBlue(p) - 0x44) < 6; }

}  // namespace

TEST(CarePressShots, CourtroomAlarmKeyClearsTheMarkAndARouteKeyLights)
{
    CareGui gui(2, 4, 3);
    ASSERT_TRUE(gui.Load());
    gui.device.Inputs[0]->Trigger = 1;  // the plaintiff's unit reported an alarm
    gui.device.RefreshGui();
    const QRect mark(146, 114, 16, 16);      // "AlarmInput_1" on the plaintiff's camera key
    const QRect judgeAll(362, 184, 144, 68);  // "CT_Judge_All"
    const QImage before = gui.Shot("care_pressed_courtroom_before.png");
    EXPECT_GT(Count(before, mark, Red), 100);
    EXPECT_EQ(Count(before, judgeAll, Lit), 0);

    gui.Press(u"AlarmButton_1");
    EXPECT_EQ(gui.device.Inputs[0]->Trigger, 0);
    EXPECT_TRUE(gui.Logged("Unit link refused: no address"));
    EXPECT_EQ(Count(gui.Shot("care_pressed_courtroom_alarm.png"), mark, Red), 0);

    gui.Press(u"CT_Judge_All");
    for (const auto& out : gui.device.Outputs)
        EXPECT_EQ(out->Input, 3);
    // The units have no addresses: nothing connected.
    EXPECT_TRUE(gui.frame.connects.empty());
    EXPECT_GT(Count(gui.Shot("care_pressed_courtroom_route.png"), judgeAll, Lit), 20);
}

TEST(CarePressShots, MonitoringResetConfirmationAndAlarmKey)
{
    CareGui gui(1, 8, 8);
    ASSERT_TRUE(gui.Load());
    GuiFields f(gui.device);
    f.SelectedOutput = 2;
    gui.device.Inputs[1]->Trigger = 1;
    gui.device.RefreshGui();
    // Inside the confirmation's panel, clear of its text and keys.
    const QRect inside(352, 228, 16, 16);
    const QImage before = gui.Shot("care_pressed_monitoring_before.png");
    EXPECT_EQ(Count(before, inside, Panel), 0);
    EXPECT_TRUE(Red(before.pixel(338, 85)));  // room 2's alarm mark on its tile

    gui.Press(u"PatientInfo_Button");
    EXPECT_EQ(Count(gui.Shot("care_pressed_monitoring_confirm.png"), inside, Panel), 16 * 16);

    gui.Press(u"MakeSure_Yes");
    EXPECT_EQ(f.ResetRequested[2] & 1, 1);
    EXPECT_TRUE(gui.Logged("Send Reset Command of Output 2"));
    EXPECT_TRUE(platform::FileExists(gui.folder.File(u"Control.data")));
    const QImage confirmed = gui.Shot("care_pressed_monitoring_reset.png");
    EXPECT_EQ(Count(confirmed, inside, Panel), 0);
    EXPECT_TRUE(Red(confirmed.pixel(338, 85)));

    // The station bar's alarm key clears the selected room's alarm.
    gui.Press(u"Alarm_Button");
    EXPECT_EQ(gui.device.Inputs[1]->Trigger, 0);
    EXPECT_FALSE(Red(gui.Shot("care_pressed_monitoring_alarm.png").pixel(338, 85)));
}
