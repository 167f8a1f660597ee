// The PTZ camera panel (type code 47) bound to a device whose serial link is
// one end of a pty pair with the simulated unit's console on the other: each
// of the fifteen camera parameters goes out once per user change with its
// exact text; showing a camera sends nothing; a track-bar move sends once;
// caption lines go out when their edit is left, and a line that would break
// the command is refused; name and IP are shown only and the pane's writes
// send nothing; a direct command waits for no running link session. In the
// real main frame the filled panel is shown inside the Properties pane and a
// picture of the pane is kept in <build>/artifacts/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSlider>

#include <functional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "platform/qt/qtconvert.h"
#include "scan/selection.h"
#include "tests/support/mainframetest.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/panels/taskzvcamproperties.h"

namespace {

using platform::qt::FromQString;
using Strings = std::vector<std::string>;
using Cam = CZVCamCameraTaskPanelDlg;
using Lower = CZVCamLowerThirdsTaskPanelDlg;

// A camera as a status report left it: three images named.
void ReportedCamera(CSDevice& d)
{
    d.NewDeviceName = d.DeviceName = u"STAGE CAM";
    d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.060";
    d.MainVersion = u"2.1.0";
    d.ReleaseDate = u"2024/05/02";
    d.Cam_Texts[0] = u"Logo";
    d.Cam_Texts[1] = u"Map";
    d.Cam_Texts[2] = u"Banner";
}

void Type(QLineEdit* edit, const std::string& text)
{
    edit->clear();
    for (char c : text)
        edit->insert(QString(QChar(c)));
}

void Leave(QWidget* edit)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

class CameraPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(unit.Start(d, 47, "ZVCam Pro"));
        ReportedCamera(d);
        d.SetOwner(&frame);
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
        panel.SetDevice(&d);
    }
    void TearDown() override { unit.Stop(); }

    // The lines the console received while `act` ran, once it has `lines` of them.
    Strings Sent(const std::function<void()>& act, size_t lines)
    {
        const size_t before = unit.Received().size();
        act();
        EXPECT_TRUE(unit.RunUntil(d, [&] { return unit.SentSince(before).size() >= lines; }))
            << ::testing::PrintToString(unit.SentSince(before));
        return unit.SentSince(before);
    }
    // What went out in all, after a marker command that closes the stream.
    Strings SentUpToMarker(const std::function<void()>& act)
    {
        const size_t before = unit.Received().size();
        act();
        d.Link().SendCommand(u"MARK\r");
        EXPECT_TRUE(unit.RunUntil(d, [&] { return unit.HasReceived("MARK"); }));
        Strings sent = unit.SentSince(before);
        sent.pop_back();
        return sent;
    }
    template <class W>
    W* CamItem(int id) { return panel.GetCameraDialog().GetDlgItemAs<W>(id); }
    template <class W>
    W* LowerItem(int id) { return panel.GetLowerThirdsDialog().GetDlgItemAs<W>(id); }

    zvtest::PtySimUnit unit;
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    CTaskZVCamProperties panel;
};

TEST_F(CameraPanel, EveryParameterGoesOutOncePerUserChangeWithItsExactText)
{
    auto choose = [this](COwnedTaskPanelDlg& dlg, int id, int item) {
        return [&dlg, id, item] { ASSERT_TRUE(dlg.ChooseItem(id, item)); };
    };
    auto click = [](COwnedTaskPanelDlg& dlg, int id) {
        return [&dlg, id] {
            dlg.ShowDlgItem(id, TRUE);  // the check boxes are hidden in the panel
            ASSERT_TRUE(dlg.ClickItem(id));
        };
    };
    auto type = [](QLineEdit* edit, std::string text) { return [=] { Type(edit, text); }; };
    auto typeAndLeave = [](QLineEdit* edit, std::string text) {
        return [=] {
            Type(edit, text);
            Leave(edit);
        };
    };
    Cam& cam = panel.GetCameraDialog();
    Lower& lt = panel.GetLowerThirdsDialog();
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string line;
        std::function<bool()> stored;
    };
    const Case cases[] = {
        {"view mode", choose(cam, Cam::IDC_VIEW_MODE, 2), "_ZV1CAMCP01=2_", [&] { return d.Cam_Values[0] == 2; }},
        {"PTZ control", click(cam, Cam::IDC_SHOW_PTZ), "_ZV1CAMCP02=0_", [&] { return d.Cam_Values[1] == 0; }},
        {"presets", click(cam, Cam::IDC_SHOW_PRESET), "_ZV1CAMCP03=0_", [&] { return d.Cam_Values[2] == 0; }},
        {"settings button", click(cam, Cam::IDC_HIDE_SETTINGS), "_ZV1CAMCP04=1_",
         [&] { return d.Cam_Values[3] == 1; }},
        {"pan/tilt speed", type(CamItem<QLineEdit>(Cam::IDC_PAN_TILT_SPEED), "7"), "_ZV1CAMCP05=7_",
         [&] { return d.Cam_Values[4] == 7; }},
        {"lower thirds on", click(lt, Lower::IDC_ENABLE), "_ZV1CAMCP06=1_", [&] { return d.Cam_Values[6] == 1; }},
        {"lower-thirds mode", choose(lt, Lower::IDC_MODE, 1), "_ZV1CAMCP07=1_", [&] { return d.Cam_Values[5] == 1; }},
        {"line 1", typeAndLeave(LowerItem<QLineEdit>(Lower::IDC_TEXT_LINE1), "Welcome 2%"),
         "_ZV1CAMCP08=Welcome 2%_", [&] { return d.Cam_Text1 == u"Welcome 2%"; }},
        {"line 2", typeAndLeave(LowerItem<QLineEdit>(Lower::IDC_TEXT_LINE2), "Hall B"), "_ZV1CAMCP09=Hall B_",
         [&] { return d.Cam_Text2 == u"Hall B"; }},
        // The third image: every one of the eight the camera names can be chosen.
        {"image", choose(lt, Lower::IDC_IMAGE, 2), "_ZV1CAMCP10=2_", [&] { return d.CamWork == 2; }},
        {"position", choose(lt, Lower::IDC_POSITION, 2), "_ZV1CAMCP11=2_", [&] { return d.Cam_Values[7] == 2; }},
        {"height mode", choose(lt, Lower::IDC_HEIGHT, 1), "_ZV1CAMCP12=1_", [&] { return d.Cam_Values[8] == 1; }},
        // "2" is below the range; "25" goes out.
        {"height proportion", type(LowerItem<QLineEdit>(Lower::IDC_HEIGHT_PROPORTION), "25"), "_ZV1CAMCP13=25_",
         [&] { return d.Cam_Values[9] == 25; }},
        {"width mode", choose(lt, Lower::IDC_WIDTH, 1), "_ZV1CAMCP14=1_", [&] { return d.Cam_Values[10] == 1; }},
        // One move of the track bar: one command, and the edit follows.
        {"width track bar", [&] { LowerItem<QSlider>(Lower::IDC_WIDTH_SLIDER)->setSliderPosition(60); },
         "_ZV1CAMCP15=60_", [&] {
             return d.Cam_Values[11] == 60 && lt.GetDlgItemText(Lower::IDC_WIDTH_PROPORTION) == u"60";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SentUpToMarker(c.act), Strings{c.line});
        EXPECT_TRUE(c.stored());
    }
    // What went out is what the camera has: no control stays marked as changed.
    for (QWidget* w : panel.GetCameraDialog().findChildren<QWidget*>())
        EXPECT_FALSE(panel.IsControlMarked(w)) << w->metaObject()->className();
    for (QWidget* w : panel.GetLowerThirdsDialog().findChildren<QWidget*>())
        EXPECT_FALSE(panel.IsControlMarked(w)) << w->metaObject()->className();
    EXPECT_EQ(LowerItem<QSlider>(Lower::IDC_HEIGHT_SLIDER)->value(), 25);
}

TEST_F(CameraPanel, ShowingACameraSendsNothingAndFillsEveryControl)
{
    d.Cam_Values[0] = 1;
    d.Cam_Values[10] = 2;  // width keeps the aspect ratio: height does not offer it
    d.Cam_Values[9] = 40;
    d.Cam_Text1 = u"Keynote";
    const Strings sent = SentUpToMarker([&] {
        panel.SetDevice(&d);
        panel.SetDevice(&d);
    });
    EXPECT_EQ(sent, Strings{});
    EXPECT_EQ(d.Cam_Text1, u"Keynote");
    Cam& cam = panel.GetCameraDialog();
    Lower& lt = panel.GetLowerThirdsDialog();
    EXPECT_EQ(cam.ItemGetCurSel(Cam::IDC_VIEW_MODE), 1);
    EXPECT_EQ(cam.GetDlgItemText(Cam::IDC_PAN_TILT_SPEED), u"3");
    EXPECT_EQ(lt.ItemGetCount(Lower::IDC_HEIGHT), 2);
    EXPECT_EQ(lt.ItemGetCount(Lower::IDC_WIDTH), 3);
    EXPECT_EQ(lt.ItemGetCurSel(Lower::IDC_WIDTH), 2);
    EXPECT_EQ(lt.GetDlgItemText(Lower::IDC_HEIGHT_PROPORTION), u"40");
    EXPECT_EQ(lt.ItemGetPos(Lower::IDC_HEIGHT_SLIDER), 40);
    EXPECT_EQ(lt.GetDlgItemText(Lower::IDC_TEXT_LINE1), u"Keynote");
    EXPECT_EQ(lt.ItemGetCount(Lower::IDC_IMAGE), 3);
    EXPECT_EQ(lt.ItemGetCurSel(Lower::IDC_IMAGE), 0);

    // Typing into a caption sends nothing until the edit is left.
    auto* line = LowerItem<QLineEdit>(Lower::IDC_TEXT_LINE1);
    EXPECT_EQ(SentUpToMarker([&] { Type(line, "Panel"); }), Strings{});
    EXPECT_EQ(SentUpToMarker([&] { Leave(line); }), Strings{"_ZV1CAMCP08=Panel_"});
}

// A camera whose report differs from every default, read through the pane's
// "Read Device Settings" and shown again as the frame does after the replies.
struct ReadCamera : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(unit.Start(d, 47, "ZVCam Pro", [](zvsim::McConsoleSim& console) {
            zvsim::McUnitState& s = console.State();
            s.values = {{"CW", 2}, {"CPTZ", 0}, {"CSB", 1}, {"CLT", 1}, {"CPOS", 1}, {"CHT", 2},
                        {"CHP", 40}, {"CWT", 1}, {"CWP", 80}, {"CSP", 6}};
            s.cameraTexts = {"Grand Hall", "Keynote 9:30"};
        }));
        d.SetOwner(&frame);
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
        panel.SetDevice(&d);
        panel.OnReadSettings();
        ASSERT_TRUE(unit.RunUntil(d, [&] { return zvtest::PtySimUnit::Settled(d) && d.Cam_Values[4] == 6; }))
            << ::testing::PrintToString(unit.Received());
        panel.SetDevice(&d);
    }
    void TearDown() override { unit.Stop(); }

    zvtest::PtySimUnit unit;
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    CTaskZVCamProperties panel;
};

TEST_F(ReadCamera, AReadFillsBothGroupsAndShowingItSendsNothingBack)
{
    Cam& cam = panel.GetCameraDialog();
    Lower& lt = panel.GetLowerThirdsDialog();
    EXPECT_EQ(cam.ItemGetCurSel(Cam::IDC_VIEW_MODE), 2);
    EXPECT_EQ(cam.IsDlgButtonChecked(Cam::IDC_SHOW_PTZ), 0u);
    EXPECT_EQ(cam.IsDlgButtonChecked(Cam::IDC_HIDE_SETTINGS), 1u);
    EXPECT_EQ(cam.GetDlgItemText(Cam::IDC_PAN_TILT_SPEED), u"6");
    EXPECT_EQ(lt.IsDlgButtonChecked(Lower::IDC_ENABLE), 1u);
    EXPECT_EQ(lt.ItemGetCurSel(Lower::IDC_POSITION), 1);
    // Height keeps the aspect ratio: width does not offer it.
    EXPECT_EQ(lt.ItemGetCurSel(Lower::IDC_HEIGHT), 2);
    EXPECT_EQ(lt.ItemGetCount(Lower::IDC_WIDTH), 2);
    EXPECT_EQ(lt.ItemGetCurSel(Lower::IDC_WIDTH), 1);
    EXPECT_EQ(lt.GetDlgItemText(Lower::IDC_HEIGHT_PROPORTION), u"40");
    EXPECT_EQ(lt.ItemGetPos(Lower::IDC_WIDTH_SLIDER), 80);
    EXPECT_EQ(lt.GetDlgItemText(Lower::IDC_TEXT_LINE1), u"Grand Hall");
    EXPECT_EQ(lt.GetDlgItemText(Lower::IDC_TEXT_LINE2), u"Keynote 9:30");

    // The camera's own captions stay: no parameter went out, not on
    // selecting it again either.
    panel.SetDevice(&d);
    d.Link().SendCommand(u"MARK\r");
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.HasReceived("MARK"); }));
    for (const std::string& line : unit.Received())
        EXPECT_EQ(line.rfind("_ZV1CAMCP", 0), std::string::npos) << line;
}

TEST_F(CameraPanel, ACaptionThatWouldBreakTheCommandIsRefusedAndTold)
{
    auto* line = LowerItem<QLineEdit>(Lower::IDC_TEXT_LINE2);
    int good = 0;
    for (const char* bad : {"A_B", "two\nlines", "x)(SaveIP<0>)", "A\u2013B"}) {
        SCOPED_TRACE(bad);
        const CString stored = d.Cam_Text2;
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        EXPECT_EQ(SentUpToMarker([&] {
                      line->setText(QString::fromUtf8(bad));
                      Leave(line);
                  }),
                  Strings{});
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_NE(prompts.Prompts()[0].text.Find(u"\"_\""), -1);
        EXPECT_EQ(d.Cam_Text2, stored);
        // A good line goes out and clears the refusal, so the next bad one is told again.
        const std::string ok = "ok " + std::to_string(++good);
        EXPECT_EQ(SentUpToMarker([&] {
                      line->setText(QString::fromStdString(ok));
                      Leave(line);
                  }),
                  Strings{"_ZV1CAMCP09=" + ok + "_"});
    }
}

TEST_F(CameraPanel, NameAndIpAreShownOnlyAndThePaneWritesSendNothing)
{
    CColorEdit* name = panel.GetFieldEdit(PanelFields::Name.id);
    CColorEdit* ip = panel.GetFieldEdit(PanelFields::Ip.id);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(ip, nullptr);
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_TRUE(ip->isReadOnly());
    EXPECT_EQ(FromQString(name->text()), u"STAGE CAM");
    EXPECT_EQ(FromQString(ip->text()), u"192.168.001.060");
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZVCam Pro Information");
    // The network group holds the IP address only.
    platform::qt::CXTPTaskPanelGroup* net = panel.GetNetworkGroup();
    ASSERT_EQ(net->GetItemCount(), 2);
    EXPECT_EQ(net->GetAt(0)->GetCaption(), u"IP Address:");
    EXPECT_EQ(net->GetAt(1)->GetControlHandle(), ip);

    EXPECT_FALSE(panel.CheckModified());
    EXPECT_EQ(host.State(PANE_BUTTON_READ), PANE_BUTTON_ENABLED);
    EXPECT_EQ(SentUpToMarker([&] {
                  panel.OnUpdateChanged();
                  panel.OnRewriteAll();
                  unit.RunUntil(d, [&] { return zvtest::PtySimUnit::Settled(d); });
              }),
              Strings{});
}

// A camera answering from its bootloader carries no " (Bootloader)" mark and
// keeps its working name; nothing counts as a change, and the camera
// parameters still go out at once.
TEST_F(CameraPanel, TheBootloaderStateIsNotMarkedAndParametersStillGoOut)
{
    d.NewDeviceName = u"BACKUP CAM";
    d.LinkState = 1;
    panel.SetDevice(&d);
    CColorEdit* name = panel.GetFieldEdit(PanelFields::Name.id);
    EXPECT_EQ(FromQString(name->text()), u"BACKUP CAM");
    EXPECT_EQ(d.NewDeviceName, u"BACKUP CAM");
    EXPECT_EQ(FromQString(panel.GetFieldEdit(PanelFields::Ip.id)->text()), u"192.168.001.060");
    EXPECT_FALSE(panel.CheckModified());
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(panel.GetCameraDialog().ChooseItem(Cam::IDC_VIEW_MODE, 1)); }, 1),
              Strings{"_ZV1CAMCP01=1_"});
    EXPECT_EQ(d.Cam_Values[0], 1);
}

TEST_F(CameraPanel, ADirectCommandIsNotPushedIntoARunningLinkSession)
{
    d.Link().OpenLinkSession();
    ASSERT_FALSE(d.Controller->IsQueueEmpty());
    ASSERT_TRUE(panel.GetCameraDialog().ChooseItem(Cam::IDC_VIEW_MODE, 1));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].Find(u"busy"), -1) << ui.messages[0].ToUtf8();
    EXPECT_EQ(d.Cam_Values[0], 0);
    ASSERT_TRUE(unit.RunUntil(d, [&] { return zvtest::PtySimUnit::Settled(d); }));
    EXPECT_FALSE(unit.HasReceived("_ZV1CAMCP01=1_"));
    // Once the session is over the same choice goes out.
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(panel.GetCameraDialog().ChooseItem(Cam::IDC_VIEW_MODE, 1)); }, 1),
              Strings{"_ZV1CAMCP01=1_"});
}

TEST_F(CameraPanel, WithoutADeviceNothingIsSentOrStored)
{
    CSDevice other;
    panel.SetDevice(nullptr);
    EXPECT_EQ(SentUpToMarker([&] { ASSERT_TRUE(panel.GetCameraDialog().ChooseItem(Cam::IDC_VIEW_MODE, 1)); }),
              Strings{});
    EXPECT_EQ(d.Cam_Values[0], 0);
}

// ---- in the main frame's Properties pane ---------------------------------------------

struct CameraInThePane : zvtest::MainFrameTest {
    CameraInThePane() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1200, 1400)) {}
    void TearDown() override
    {
        unit.Stop();
        MainFrameTest::TearDown();
    }
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }
    QDockWidget* Pane() { return frame->PaneManager().FindPane(CMainFrame::ID_PANE_PROPERTIES); }

    zvtest::PtySimUnit unit;
    ScriptedDeviceUi ui;
};

QRect ScreenRectOf(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// The camera's panel in the pane once the Devices pane selected `d`.
CTaskZVCamProperties* SelectCamera(CMainFrame& frame, CSDevice& d)
{
    frame.DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
    CDialogProperties& host = frame.PropertiesView().GetHost();
    if (host.GetCurrentPanel() != CDialogProperties::PANEL_ZVCAM || !zvtest::PumpPosted())
        return nullptr;
    return dynamic_cast<CTaskZVCamProperties*>(host.GetPanelWnd(CDialogProperties::PANEL_ZVCAM));
}

// The edit loses the focus to a message box that another part of the
// window shows.
void LoseFocusToABox(QWidget* edit)
{
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edit, &out);
}


TEST_F(CameraInThePane, ASelectedCameraShowsTheFilledPanelAcrossThePane)
{
    CSDevice d;
    ASSERT_TRUE(unit.Start(d, 47, "ZVCam Pro"));
    ReportedCamera(d);
    d.SetOwner(frame->DeviceOwner());
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
    ASSERT_EQ(PaneHost().GetCurrentPanel(), CDialogProperties::PANEL_ZVCAM);
    EXPECT_STREQ(CDialogProperties::PanelClassName(CDialogProperties::PANEL_ZVCAM), "CTaskZVCamProperties");
    auto* panel = dynamic_cast<CTaskZVCamProperties*>(PaneHost().GetPanelWnd(CDialogProperties::PANEL_ZVCAM));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(FromQString(panel->GetFieldEdit(PanelFields::Name.id)->text()), u"STAGE CAM");

    // The pane's view mode choice goes to the camera.
    const size_t before = unit.Received().size();
    ASSERT_TRUE(panel->GetCameraDialog().ChooseItem(Cam::IDC_VIEW_MODE, 2));
    ASSERT_TRUE(unit.RunUntil(d, [&] { return !unit.SentSince(before).empty(); }));
    EXPECT_EQ(unit.SentSince(before), Strings{"_ZV1CAMCP01=2_"});

    // The pane takes its column's whole height (Status, below it, auto-hidden)
    // for every group expanded.
    frame->PaneManager().HidePane(CMainFrame::ID_PANE_STATUS);
    frame->resizeDocks({Pane()}, {340}, Qt::Horizontal);
    CPropTaskPanel& tp = panel->GetTaskPanel();
    for (int i = 0; i < tp.GetGroupCount(); ++i)
        tp.GetAt(i)->SetExpanded(TRUE);
    ASSERT_TRUE(zvtest::PumpPosted());
    QWidget* area = PaneHost().GetWnd();
    EXPECT_TRUE(ScreenRectOf(Pane()).contains(ScreenRectOf(&tp)));
    EXPECT_EQ(ScreenRectOf(&tp).topLeft(), ScreenRectOf(area).topLeft());
    EXPECT_EQ(tp.width(), area->width());
    // The lower-thirds sub-dialog is drawn inside the pane too.
    EXPECT_TRUE(zvtest::DrawnInside(&panel->GetLowerThirdsDialog(), Pane()));
    EXPECT_TRUE(zvtest::IsDrawn(zvtest::GrabImage(Pane())));
    EXPECT_TRUE(zvtest::GrabWidgetToPng(Pane(), zvtest::ArtifactPath("zvcam-properties-pane.png")));
    zvtest::KeepScreenshot(Pane(), u"zvcam-properties-pane");

    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
    EXPECT_EQ(panel->GetDevice(), nullptr);
}

// A caption goes out only when it differs from the camera's: leaving the
// edit unchanged, or losing the focus to a message box, sends nothing.
TEST_F(CameraInThePane, ACaptionGoesOutOnlyWhenItDiffersFromTheCameras)
{
    CSDevice d;
    ASSERT_TRUE(unit.Start(d, 47, "ZVCam Pro"));
    ReportedCamera(d);
    d.Cam_Text2 = u"Hall B";
    d.SetOwner(frame->DeviceOwner());
    CTaskZVCamProperties* panel = SelectCamera(*frame, d);
    ASSERT_NE(panel, nullptr);
    auto* line = panel->GetLowerThirdsDialog().GetDlgItemAs<QLineEdit>(Lower::IDC_TEXT_LINE2);
    ASSERT_EQ(line->text(), QStringLiteral("Hall B"));
    auto sentBy = [&](const std::function<void()>& act) {
        const size_t before = unit.Received().size();
        act();
        d.Link().SendCommand(u"MARK\r");
        EXPECT_TRUE(unit.RunUntil(d, [&] { return unit.HasReceived("MARK"); }));
        Strings sent = unit.SentSince(before);
        sent.pop_back();
        return sent;
    };
    EXPECT_EQ(sentBy([&] { Leave(line); }), Strings{});
    EXPECT_EQ(sentBy([&] {
                  LoseFocusToABox(line);
                  Leave(line);
              }),
              Strings{});

    // A changed caption goes out once, however often the edit loses the focus after.
    Type(line, "Hall C");
    EXPECT_EQ(sentBy([&] {
                  Leave(line);
                  LoseFocusToABox(line);
                  Leave(line);
              }),
              Strings{"_ZV1CAMCP09=Hall C_"});
    EXPECT_EQ(d.Cam_Text2, u"Hall C");
    // Back to the earlier caption is a change again.
    Type(line, "Hall B");
    EXPECT_EQ(sentBy([&] { Leave(line); }), Strings{"_ZV1CAMCP09=Hall B_"});
    EXPECT_TRUE(ui.messages.empty());
}

// A caption with a character the camera's console cannot take is refused
// with a message where it is typed: nothing of it reaches the camera, and
// the pane shows the camera's own caption once it shows the camera again.
TEST_F(CameraInThePane, ACaptionTheConsoleCannotTakeIsRefusedAndNeverCut)
{
    CSDevice d;
    ASSERT_TRUE(unit.Start(d, 47, "ZVCam Pro"));
    ReportedCamera(d);
    d.Cam_Text2 = u"Hall B";
    d.SetOwner(frame->DeviceOwner());
    CTaskZVCamProperties* panel = SelectCamera(*frame, d);
    ASSERT_NE(panel, nullptr);
    auto* line = panel->GetLowerThirdsDialog().GetDlgItemAs<QLineEdit>(Lower::IDC_TEXT_LINE2);
    const size_t before = unit.Received().size();
    {
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        line->setText(platform::qt::ToQString(CString(u"A\u2013B")));
        Leave(line);
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, CameraCaptionRefusedMessage(u"text line 2"));
    }
    EXPECT_EQ(d.Cam_Text2, u"Hall B");
    d.Link().SendCommand(u"MARK\r");
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.HasReceived("MARK"); }));
    EXPECT_EQ(unit.SentSince(before), Strings{"MARK"});
    panel = SelectCamera(*frame, d);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("Hall B"));
}

}  // namespace
