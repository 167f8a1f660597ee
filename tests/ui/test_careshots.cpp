// The courtroom and monitoring GUIs of the 4K switcher systems, kept as
// <build>/artifacts/care_*.png: drawn after the state refresh showed a
// changed state (an alarm mark the refresh shows and hides), and drawn after
// a key press, each probed where the press changed what is shown (an alarm
// mark cleared, a route key lit, the reset confirmation opened and closed).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include <json/json.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/programfolders.h"
#include "device/csdevice.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/controllerguiinput.h"
#include "device/guifields.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/templatechoice.h"
#include "gui/view/canvaswnd.h"
#include "gui/view/childview.h"
#include "platform/files.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/guishots.h"

namespace {

// The control record the monitoring keys write goes to a folder of the test's own.
struct ScopedFolders {
    explicit ScopedFolders(const CString& folder) : saved(ProgramFolders()) { SetProgramFolders(folder); }
    ~ScopedFolders() { ProgramFolders() = saved; }
    ScopedFolders(const ScopedFolders&) = delete;
    ScopedFolders& operator=(const ScopedFolders&) = delete;
    ProgramFolderTexts saved;
};

// The frame's preview setting: the refreshed pictures show the live feeds.
class CareFrame : public RecordingFrame {
public:
    explicit CareFrame(int setting) : preview(setting) {}
    int GetMmsPreviewSetting() const override { return preview; }
    int preview;
};

// How a GUI is set up: the care variant, its units, the device's name, the
// frame's preview setting, and whether its keys write into a folder of the test's own.
struct CareSetup {
    int spec, inputs, outputs;
    const char16_t* name;
    int preview;
    bool ownFolders;
};

// The refreshed pictures: live feeds on, the program's own folders.
CareSetup Refreshed(int spec, int inputs, int outputs) { return {spec, inputs, outputs, u"Court 1", 1, false}; }
// The pressed pictures: no previews; the rows carry no addresses, so the
// relayed texts are refused and logged, never sent.
CareSetup Pressed(int spec, int inputs, int outputs) { return {spec, inputs, outputs, u"Care 1", 0, true}; }

// A type-44 switcher of the given care variant with its template set up.
struct CareGui {
    CareFrame frame;
    CSDevice device;
    zvtest::TempFolder folder;
    std::optional<ScopedFolders> folders;

    explicit CareGui(const CareSetup& s) : frame(s.preview)
    {
        if (s.ownFolders)
            folders.emplace(folder.Path());
        device.DeviceType = 44;
        device.SpecControl = s.spec;
        device.ModelName = u"ZV-Model";
        device.DeviceName = device.NewDeviceName = s.name;
        device.Owner = &frame;
        device.NumInputs = s.inputs;
        device.NumOutputs = s.outputs;
        for (int n = 1; n <= s.inputs; ++n) {
            device.Inputs.push_back(std::make_unique<IODeviceInfo>());
            device.Inputs.back()->SysID = n;
        }
        for (int n = 1; n <= s.outputs; ++n)
            device.Outputs.push_back(std::make_unique<IODeviceInfo>());
    }
    CareGui(int spec, int inputs, int outputs) : CareGui(Pressed(spec, inputs, outputs)) {}
    bool Load()
    {
        CDeviceProject* project = zvtest::LoadDefaultGui(device);
        return project && device.Project == project;
    }
    void Press(const char16_t* name) { CControllerGuiInput(device).OnGuiPress(name, GuiProjectOf(device)); }
    QImage Shot(const std::string& name)
    {
        const QImage shot = zvtest::RenderGuiPage(*GuiProjectOf(device));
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

// Each template after the refresh: the alarm mark of the alarmed unit shown,
// then hidden once the unit is quiet, and what else the refresh shows.
TEST(CareScreenshots, TheRefreshShowsAndHidesTheAlarmMark)
{
    struct Case {
        const char* what;
        CareSetup setup;
        std::function<void(CareGui&)> beforeLoad;  // what the units report before the template loads
        std::function<void(CareGui&, GuiFields&)> state;
        size_t alarmed;  // the input whose unit reports the alarm
        QPoint mark;     // where its alarm mark lies
        std::optional<int> route;  // the route the refresh reads from the outputs
        std::string alarmShot, quietShot;
        std::function<void(CareGui&, GuiFields&)> then;
    };
    const Case cases[] = {
        {"courtroom: the party's alarm and route", Refreshed(2, 4, 3), nullptr,
         [](CareGui& gui, GuiFields&) {
             gui.device.Outputs[0]->Input = 1;  // Judge / Defendant
             gui.device.Outputs[1]->Input = 3;
             gui.device.Outputs[2]->Input = 2;
         },
         0, QPoint(156, 124), 6,  // the plaintiff's alarm mark on its camera button
         "care_courtroom_alarm.png", "care_courtroom_quiet.png",
         [](CareGui& gui, GuiFields&) {
             // The settings page with the volumes the refresh wrote.
             for (int n = 0; n < 4; ++n)
                 gui.device.Inputs[static_cast<size_t>(n)]->Volume = 20 * n + 10;
             gui.device.Outputs[1]->Mute = 1;
             CControllerGui(gui.device).RefreshGui();
             GuiProjectOf(gui.device)->GoToPage(u"Main_Page", u"Settings_Page", u"");
             gui.Shot("care_courtroom_settings.png");
         }},
        // Overview with the live feeds: the four-to-a-row tiles with
        // previews, the second tile's alarm mark in its corner.
        {"monitoring: the selected room and its alarm", Refreshed(1, 8, 8),
         [](CareGui& gui) {
             gui.device.Inputs[1]->Texts[0] = u"2";
             gui.device.Inputs[1]->Texts[1] = u"North";
             gui.device.Inputs[1]->Texts[2] = u"214";
             gui.device.Inputs[1]->Texts[3] = u"A";
         },
         nullptr, 1, QPoint(338, 85), std::nullopt, "care_monitoring_alarm.png", "care_monitoring_quiet.png", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CareGui gui(c.setup);
        if (c.beforeLoad)
            c.beforeLoad(gui);
        ASSERT_TRUE(gui.Load());
        GuiFields f(gui.device);
        f.SelectedOutput = 2;
        if (c.state)
            c.state(gui, f);
        gui.device.Inputs[c.alarmed]->Trigger = 1;
        CControllerGui(gui.device).RefreshGui();
        if (c.route) {
            EXPECT_EQ(f.CourtroomRoute, *c.route);
        }
        EXPECT_TRUE(Red(gui.Shot(c.alarmShot).pixel(c.mark)));

        gui.device.Inputs[c.alarmed]->Trigger = 0;
        CControllerGui(gui.device).RefreshGui();
        EXPECT_FALSE(Red(gui.Shot(c.quietShot).pixel(c.mark)));
        if (c.then)
            c.then(gui, f);
    }
}

TEST(CarePressShots, CourtroomAlarmKeyClearsTheMarkAndARouteKeyLights)
{
    CareGui gui(2, 4, 3);
    ASSERT_TRUE(gui.Load());
    gui.device.Inputs[0]->Trigger = 1;  // the plaintiff's unit reported an alarm
    CControllerGui(gui.device).RefreshGui();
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
    CControllerGui(gui.device).RefreshGui();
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
