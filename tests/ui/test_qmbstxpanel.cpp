// The wall-plate transmitter panel (type code 46) end to end: bound to a
// device whose serial link is one end of a pty pair with the simulated
// unit's console on the other, a read fills the version, the settings and
// the link rows; each choice sends exactly its command at once and stores
// it; the pane's Update and Re-write All write nothing, and nothing on the
// panel is an edit that counts as a change; a unit in its bootloader gets
// nothing; a busy or missing link says so and a later choice sends. In the
// real main frame a type-46 unit selected shows the filled panel inside the
// Properties pane, and a picture of the whole pane is kept in <build>/artifacts/.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/mainfrm.h"
#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "device/switchertables.h"
#include "platform/qt/qtconvert.h"
#include "scan/selection.h"
#include "tests/support/mainframetest.h"
#include "tests/support/panelonunit.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/panels/taskqmbstxproperties.h"

namespace {

using platform::qt::FromQString;
using Strings = std::vector<std::string>;
using QIo = CQMBSTxIOTaskPanelDlg;

// The unit on the other end of the pty: HDMI EDID copied from the output,
// USB C on default EDID 4, the output showing USB C, switched off, its debug
// mode on, auto sense forced on; only the HDMI input has a link.
struct WallPlateUnit : zvtest::PtySimUnit {
    void Start(CSDevice& d)
    {
        ASSERT_TRUE(PtySimUnit::Start(d, 46, "ZV-QMBPSTx", [](zvsim::McConsoleSim& console) {
            console.SetIdentity(2);
            zvsim::McUnitState& s = console.State();
            s.values["EDID1"] = 0;
            s.values["EDID2"] = 4;
            s.values["LINK1"] = 1;
            s.values["LINK2"] = 0;
            s.values["OLINK1"] = 0;
            s.values["DBG1"] = 1;
            s.values["AS"] = 2;
            s.route = {2};
            s.outputOn = {0};
        }));
        d.NumInputs = 2;
        d.NumOutputs = 1;
        CSwitcherTables(d).InitSwitcher(u"WALL", 2, 1, 1);
        // The version comes with the unit's detection; the read is its status report.
        d.MainVersion = u"2.0.6";
    }
};

// The device values a read of that unit (its status report, "STA") leaves.
bool QmbReadDone(const CSDevice& d)
{
    return zvtest::PtySimUnit::Settled(d) && d.AutoSense == 2 && d.Sw_EDID[1] == 4 && d.Sw_Input[0] == 2 &&
           d.Sw_InLink[0] == 1;
}

QComboBox* QmbList(CTaskQMBSTxProperties& p, int id) { return p.GetIoDialog().GetDlgItemAs<QComboBox>(id); }
QCheckBox* QmbBox(CTaskQMBSTxProperties& p, int id) { return p.GetIoDialog().GetDlgItemAs<QCheckBox>(id); }
CString QmbStatus(CTaskQMBSTxProperties& p, int row) { return p.GetIoDialog().GetDlgItemText(QIo::IDC_STATUS_FIRST + row); }

// What the read shows, in the panel of a test or of the pane.
void ExpectQmbFilled(CTaskQMBSTxProperties& p, const CSDevice& d)
{
    EXPECT_EQ(p.GetInfoGroup()->GetCaption(), u"ZV-QMBPSTx Information");
    bool versionShown = false;
    for (QLineEdit* edit : p.GetTaskPanel().findChildren<QLineEdit*>())
        versionShown = versionShown || (edit->isReadOnly() && FromQString(edit->text()) == d.MainVersion);
    EXPECT_EQ(d.MainVersion, u"2.0.6");
    EXPECT_TRUE(versionShown);
    EXPECT_EQ(QmbList(p, QIo::IDC_AUTO_SENSE)->currentText(), QStringLiteral("Forced ON"));
    EXPECT_EQ(QmbList(p, QIo::IDC_HDMI_EDID)->currentText(), QStringLiteral("Copy from Output"));
    EXPECT_EQ(QmbList(p, QIo::IDC_USBC_EDID)->currentText(), QStringLiteral("1080p@60 PCM,DTS/DOLBY"));
    EXPECT_EQ(QmbList(p, QIo::IDC_SWITCH_INPUT)->currentText(), QStringLiteral("USB C"));
    EXPECT_FALSE(QmbBox(p, QIo::IDC_OUTPUT_ON)->isChecked());
    EXPECT_TRUE(QmbBox(p, QIo::IDC_DEBUG)->isChecked());
    EXPECT_EQ(QmbStatus(p, 0), u"HDMI, Link= On");
    EXPECT_EQ(QmbStatus(p, 1), u"USB C, Link= Off");
    EXPECT_EQ(QmbStatus(p, 2), u"VIZoVO, Link= Off");
}

class QmbstxPanel : public zvtest::PanelOnSimUnit<WallPlateUnit, CTaskQMBSTxProperties> {
protected:
    // Reads the unit (371), then shows the device again, as the pane does
    // after the replies.
    void ReadAndShow() { ReadAndShowUntil([&] { return QmbReadDone(d); }); }
    // The lines that reach the unit once it is settled and has `lines` of them.
    Strings Sent(const std::function<void()>& act, size_t lines = 1)
    {
        const size_t before = unit.Received().size();
        act();
        EXPECT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d) && unit.SentSince(before).size() >= lines; }))
            << ::testing::PrintToString(unit.SentSince(before));
        return unit.SentSince(before);
    }
    QIo& Dlg() { return panel.GetIoDialog(); }
};

TEST_F(QmbstxPanel, AReadFillsEveryGroupAndNothingIsAChangeToWrite)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    ExpectQmbFilled(panel, d);
    // No name, no network values: no edit the user could type into.
    for (int id : {1520, 1522, 1523, 1524, 1525, 1528})
        EXPECT_EQ(panel.GetFieldEdit(id), nullptr) << id;
    EXPECT_EQ(panel.GetNetworkGroup(), nullptr);
    for (QLineEdit* edit : panel.GetTaskPanel().findChildren<QLineEdit*>())
        EXPECT_TRUE(edit->isReadOnly() || !edit->isVisibleTo(&panel) || qobject_cast<QComboBox*>(edit->parent()))
            << edit->text().toStdString();
    EXPECT_FALSE(panel.CheckModified());
    EXPECT_EQ(host.State(PANE_BUTTON_READ), PANE_BUTTON_ENABLED);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    EXPECT_TRUE(panel.RowsToWrite(true).empty());

    // Update Changed and Re-write All queue nothing.
    panel.OnUpdateChanged();
    panel.OnRewriteAll();
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
    EXPECT_TRUE(ui.messages.empty());
}

// Each (control, choice): the exact command, the stored value, the control
// showing it; the choice already stored sends nothing.
TEST_F(QmbstxPanel, EachChoiceSendsExactlyItsCommandAndStoresIt)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    struct Case {
        const char* what;
        std::function<bool()> act;
        const char* line;
        std::function<bool()> stored;
    };
    const Case cases[] = {
        {"auto sense AUTO", [&] { return Dlg().ChooseItem(QIo::IDC_AUTO_SENSE, 1); }, "SPCAS1",
         [&] { return d.AutoSense == 1; }},
        {"HDMI EDID DVI 720p", [&] { return Dlg().ChooseItem(QIo::IDC_HDMI_EDID, 9); }, "SPCEDID01D09",
         [&] { return d.Sw_EDID[0] == 9; }},
        {"HDMI EDID copy from output", [&] { return Dlg().ChooseItem(QIo::IDC_HDMI_EDID, 0); }, "SPCEDID01H01",
         [&] { return d.Sw_EDID[0] == 0; }},
        {"USB C EDID DVI 1080p", [&] { return Dlg().ChooseItem(QIo::IDC_USBC_EDID, 10); }, "SPCEDID02D10",
         [&] { return d.Sw_EDID[1] == 10; }},
        {"USB C EDID last item", [&] { return Dlg().ChooseItem(QIo::IDC_USBC_EDID, 12); }, "SPCEDID02D12",
         [&] { return d.Sw_EDID[1] == 12; }},
        {"switched input HDMI", [&] { return Dlg().ChooseItem(QIo::IDC_SWITCH_INPUT, 0); }, "SPO01SI01",
         [&] { return d.Sw_Input[0] == 1; }},
        {"switched input USB C", [&] { return Dlg().ChooseItem(QIo::IDC_SWITCH_INPUT, 1); }, "SPO01SI02",
         [&] { return d.Sw_Input[0] == 2; }},
        {"output on", [&] { return Dlg().ClickItem(QIo::IDC_OUTPUT_ON); }, "SPOON", [&] { return d.Sw_Enable[0] == 1; }},
        {"output off", [&] { return Dlg().ClickItem(QIo::IDC_OUTPUT_ON); }, "SPOOFF",
         [&] { return d.Sw_Enable[0] == 0; }},
        {"debug off", [&] { return Dlg().ClickItem(QIo::IDC_DEBUG); }, "SPODBGOFF",
         [&] { return d.Sw_ControlType[0] == 0; }},
        {"debug on", [&] { return Dlg().ClickItem(QIo::IDC_DEBUG); }, "SPODBGON",
         [&] { return d.Sw_ControlType[0] == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int repaints = frame.repaints;
        EXPECT_EQ(Sent([&] { ASSERT_TRUE(c.act()); }), Strings{c.line});
        EXPECT_TRUE(c.stored());
        EXPECT_FALSE(panel.CheckModified());
        // The switched input is shown by the generated controller GUI too.
        if (std::string(c.what).rfind("switched", 0) == 0) {
            EXPECT_GT(frame.repaints, repaints);
        }
    }
    EXPECT_EQ(QmbList(panel, QIo::IDC_USBC_EDID)->currentIndex(), 12);
    EXPECT_EQ(QmbList(panel, QIo::IDC_SWITCH_INPUT)->currentIndex(), 1);
    EXPECT_TRUE(ui.messages.empty());

    // The stored choice again: nothing goes out (the next line is the only one sent).
    ASSERT_TRUE(Dlg().ChooseItem(QIo::IDC_USBC_EDID, 12));
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(Dlg().ChooseItem(QIo::IDC_AUTO_SENSE, 0)); }), Strings{"SPCAS0"});

    // Shown again, a switched input the unit reports as 0 leaves the list
    // without a selection.
    d.Sw_Input[0] = 0;
    panel.SetDevice(&d);
    EXPECT_EQ(QmbList(panel, QIo::IDC_SWITCH_INPUT)->currentIndex(), -1);
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-QMBPSTx Information");
}

TEST_F(QmbstxPanel, AUnitInItsBootloaderGetsNothing)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    d.LinkState = 1;
    panel.SetDevice(&d);
    const size_t before = unit.Received().size();
    ASSERT_TRUE(Dlg().ChooseItem(QIo::IDC_HDMI_EDID, 5));
    ASSERT_TRUE(Dlg().ChooseItem(QIo::IDC_AUTO_SENSE, 0));
    ASSERT_TRUE(Dlg().ClickItem(QIo::IDC_OUTPUT_ON));
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
    EXPECT_EQ(d.Sw_EDID[0], 0);
    EXPECT_EQ(d.AutoSense, 2);
    EXPECT_EQ(d.Sw_Enable[0], 0);
    // Each control shows the stored value again.
    EXPECT_EQ(QmbList(panel, QIo::IDC_HDMI_EDID)->currentIndex(), 0);
    EXPECT_EQ(QmbList(panel, QIo::IDC_AUTO_SENSE)->currentIndex(), 2);
    EXPECT_FALSE(QmbBox(panel, QIo::IDC_OUTPUT_ON)->isChecked());
    EXPECT_FALSE(panel.CheckModified());
    EXPECT_TRUE(ui.messages.empty());

    // Back in its application: the next choice is the first line the unit got.
    d.LinkState = 2;
    panel.SetDevice(&d);
    ASSERT_TRUE(Dlg().ChooseItem(QIo::IDC_USBC_EDID, 1));
    ASSERT_TRUE(unit.RunUntil(d, [&] { return !unit.SentSince(before).empty(); }));
    EXPECT_EQ(unit.SentSince(before), Strings{"SPCEDID02D01"});
}

TEST_F(QmbstxPanel, ABusyOrMissingLinkSaysSoAndChoosingAgainSends)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    // A read runs on the link: neither a command nor the auto-sense mode
    // goes out; the user is told, the controls show the stored values.
    d.Link().OpenLinkSession();
    ASSERT_FALSE(d.Controller->IsQueueEmpty());
    ASSERT_TRUE(Dlg().ChooseItem(QIo::IDC_USBC_EDID, 7));
    ASSERT_TRUE(Dlg().ChooseItem(QIo::IDC_AUTO_SENSE, 1));
    EXPECT_EQ(d.Sw_EDID[1], 4);
    EXPECT_EQ(d.AutoSense, 2);
    EXPECT_EQ(QmbList(panel, QIo::IDC_USBC_EDID)->currentIndex(), 4);
    EXPECT_EQ(QmbList(panel, QIo::IDC_AUTO_SENSE)->currentIndex(), 2);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0], CString(SETTING_NOT_SENT_MESSAGE));
    EXPECT_NE(ui.messages[1].Find(u"busy"), -1);
    ASSERT_TRUE(unit.RunUntil(d, [&] { return QmbReadDone(d); }));

    // No route to the unit at all: the command is not stored, the user is told.
    ui.messages.clear();
    CCommThread* serial = std::exchange(d.SerialThread, nullptr);
    frame.connectResult = false;
    ASSERT_TRUE(Dlg().ClickItem(QIo::IDC_OUTPUT_ON));
    EXPECT_EQ(d.Sw_Enable[0], 0);
    EXPECT_FALSE(QmbBox(panel, QIo::IDC_OUTPUT_ON)->isChecked());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], CString(SETTING_NOT_SENT_MESSAGE));
    d.SerialThread = serial;

    // With the link back, the same choices go out.
    ui.messages.clear();
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(Dlg().ClickItem(QIo::IDC_OUTPUT_ON)); }), Strings{"SPOON"});
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(Dlg().ChooseItem(QIo::IDC_USBC_EDID, 7)); }), Strings{"SPCEDID02D07"});
    EXPECT_EQ(Sent([&] { ASSERT_TRUE(Dlg().ChooseItem(QIo::IDC_AUTO_SENSE, 1)); }), Strings{"SPCAS1"});
    EXPECT_EQ(d.Sw_Enable[0], 1);
    EXPECT_TRUE(ui.messages.empty());
}

// ---- in the main frame's Properties pane ---------------------------------------------

struct QmbstxInThePane : zvtest::MainFrameTest {
    QmbstxInThePane() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1200, 1000)) {}
    void TearDown() override
    {
        unit.Stop();
        MainFrameTest::TearDown();
    }
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }
    QDockWidget* Pane() { return frame->PaneManager().FindPane(CMainFrame::ID_PANE_PROPERTIES); }

    WallPlateUnit unit;
    ScriptedDeviceUi ui;
};

TEST_F(QmbstxInThePane, ASelectedTypeFortySixUnitShowsTheFilledPanelAcrossThePane)
{
    CSDevice d;
    ASSERT_NO_FATAL_FAILURE(unit.Start(d));
    d.SetOwner(frame->DeviceOwner());
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
    ASSERT_EQ(PaneHost().GetCurrentPanel(), CDialogProperties::PANEL_QMBSTX);
    auto* panel = dynamic_cast<CTaskQMBSTxProperties*>(PaneHost().GetPanelWnd(CDialogProperties::PANEL_QMBSTX));
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(CDialogProperties::PanelClassName(CDialogProperties::PANEL_QMBSTX), "CTaskQMBSTxProperties");

    // "Read Device Settings" of the pane, then the device shown again.
    PaneHost().OnReadSettings();
    ASSERT_TRUE(unit.RunUntil(d, [&] { return QmbReadDone(d); })) << ::testing::PrintToString(unit.Received());
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->GetDevice(), &d);
    ExpectQmbFilled(*panel, d);
    EXPECT_EQ(frame->PropertiesView().GetPropertyButtonState(1), 0);

    // The pane's Update Changed and Re-write All write nothing for this unit.
    PaneHost().OnUpdateChanged();
    PaneHost().OnRewriteAll();
    EXPECT_TRUE(d.Controller->IsQueueEmpty());

    // The group open in a pane wide enough to read the values.
    frame->resizeDocks({Pane()}, {340}, Qt::Horizontal);
    CPropTaskPanel& tp = panel->GetTaskPanel();
    for (int i = 0; i < tp.GetGroupCount(); ++i)
        tp.GetAt(i)->SetExpanded(TRUE);
    ASSERT_TRUE(zvtest::PumpPosted());
    QWidget* area = PaneHost().GetWnd();
    const QRect pane = zvtest::ScreenRectOf(Pane());
    const QRect tasks = zvtest::ScreenRectOf(&tp);
    EXPECT_TRUE(tp.isVisible());
    EXPECT_TRUE(pane.contains(tasks)) << "task panel at " << tasks.x() << "," << tasks.y();
    EXPECT_EQ(tasks.topLeft(), zvtest::ScreenRectOf(area).topLeft());
    EXPECT_EQ(tasks.width(), area->width());
    // The sub-dialog with its lists and link rows is drawn where the user sees it.
    EXPECT_TRUE(panel->GetIoDialog().isVisible());
    EXPECT_TRUE(pane.contains(zvtest::ScreenRectOf(QmbList(*panel, QIo::IDC_SWITCH_INPUT))));
    EXPECT_TRUE(zvtest::DrawnInside(&tp, Pane()));
    EXPECT_TRUE(zvtest::IsDrawn(zvtest::GrabImage(Pane())));
    EXPECT_TRUE(zvtest::GrabWidgetToPng(Pane(), zvtest::ArtifactPath("qmbstx-properties-pane.png")));
    zvtest::KeepScreenshot(Pane(), u"qmbstx-properties-pane");

    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
    EXPECT_EQ(panel->GetDevice(), nullptr);
}

}  // namespace
