// The master controller panel (type code 34) end to end: bound to a device
// whose serial link is one end of a pty pair with the simulated controller's
// console on the other, it is filled by a read (clock and RS-232 mode
// included), marks edits, and its "Update", Update Changed and Re-write All
// send the controller's words in order; "Set Time" sets the unit's clock to
// the PC's (on the calendar clock seam) and reads it back; the bootloader
// state locks, drops and queues nothing. In the real main frame a type-34
// unit shows the filled panel inside the Properties pane, whose picture is
// kept in <build>/artifacts/.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "platform/qt/qtconvert.h"
#include "platform/systemtime.h"
#include "tests/support/mainframetest.h"
#include "tests/support/panelinpane.h"
#include "tests/support/panelonunit.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/widgetgrab.h"
#include "ui/dialogproperties.h"
#include "ui/panels/taskrq3000properties.h"

namespace {

using platform::qt::FromQString;
using Strings = std::vector<std::string>;
using P = CTaskRQ3000Properties;

// The controller on the other end of the pty, in the AV-over-IP mode.
struct ControllerUnit : zvtest::PtySimUnit {
    void Start(CSDevice& d)
    {
        ASSERT_TRUE(PtySimUnit::Start(d, 34, "ZV-RQ3000", [](zvsim::McConsoleSim& console) {
            console.SetIdentity(2);  // the application firmware answers
            console.State().values["RC"] = 7;
        }));
    }
    // The writes since entry `from`, without the wake and sleep texts around them.
    Strings WordsSince(size_t from)
    {
        Strings words;
        for (const std::string& line : SentSince(from))
            if (!line.empty() && line[0] == '(')
                words.push_back(line);
        return words;
    }
};

class Rq3000Panel : public zvtest::PanelOnSimUnit<ControllerUnit, CTaskRQ3000Properties> {
protected:
    // The controller's words a write sends, once the last one is in.
    Strings Words(const std::function<void()>& command, const std::string& last = "(AppNET)")
    {
        const size_t before = unit.Received().size();
        command();
        EXPECT_TRUE(unit.RunUntil(d, [&] {
            const Strings w = unit.WordsSince(before);
            return !w.empty() && w.back() == last;
        })) << ::testing::PrintToString(unit.SentSince(before));
        return unit.WordsSince(before);
    }
    void ChooseMode(int item)
    {
        panel.GetModeCombo()->setCurrentIndex(item);
        panel.OnMainControlModeSelected();
    }
    bool UpdateEnabled() { return panel.GetUpdateDialog().IsDlgItemEnabled(CUpdateTaskPanelDlg::IDC_UPDATE); }
};

TEST_F(Rq3000Panel, AReadFillsThePanelAndUpdateSendsTheChangedWordsInOrder)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-RQ3000 Information");
    EXPECT_EQ(Text(1522), u"192.168.001.050");
    EXPECT_EQ(Text(1528), u"3A:C4:17:00:00:01");
    EXPECT_EQ(panel.GetModeCombo()->currentText(), QStringLiteral("AV over IP Control Mode"));
    EXPECT_EQ(FromQString(panel.GetUnitTimeEdit()->text()), d.ClockText);
    EXPECT_NE(d.ClockText, u" ");  // the unit answered the clock query
    ASSERT_NE(panel.GetDhcpBox(), nullptr);
    EXPECT_FALSE(panel.GetDhcpBox()->isChecked());
    EXPECT_FALSE(panel.GetDhcpBox()->isEnabled());
    // Every network edit is open outside the bootloader, without service mode.
    for (int id : {1520, 1528, 1522, 1523, 1524, 1525})
        EXPECT_FALSE(Edit(id)->isReadOnly()) << id;
    EXPECT_FALSE(UpdateEnabled());
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);

    // The mode already held changes nothing; another one is a change.
    ChooseMode(2);
    EXPECT_FALSE(UpdateEnabled());
    ChooseMode(1);
    EXPECT_EQ(d.NewRcValue, 5);
    EXPECT_TRUE(UpdateEnabled());
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    Edit(1523)->setText(QStringLiteral("255.255.0.0"));
    EXPECT_TRUE(Changed(1523));
    // "Update" of the update row: the mode, the mask and the closing word.
    EXPECT_EQ(Words([&] { panel.GetUpdateDialog().ClickItem(CUpdateTaskPanelDlg::IDC_UPDATE); }),
              (Strings{"(SaveRC<5>)", "(SaveSM<FFFF0000>)", "(AppNET)"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Rq3000Panel, ReWriteAllSendsEveryWordInTheControllersOrder)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    Edit(1525)->setText(QStringLiteral("2000"));
    EXPECT_TRUE(Changed(1525));
    // The name is the one the unit gave; the port goes as the link's builder
    // writes it for every family: four hex digits, low byte first (2000 is D007).
    EXPECT_EQ(Words([&] { panel.OnRewriteAll(); }),
              (Strings{"(SaveUN<SimUnit         >)", "(SaveRC<7>)", "(SaveMC<3AC417000001>)", "(SaveSM<FFFFFF00>)",
                       "(SaveDG<C0A80101>)", "(SavePT<D007>)", "(SaveIP<C0A80132>)", "(AppNET)"}));
}

TEST_F(Rq3000Panel, SetTimeSendsThePcsLocalTimeThenReadsTheClockBack)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    // Sunday 15 June 2014, 14:05:37 in the machine's own time zone.
    std::tm local{};
    local.tm_year = 2014 - 1900;
    local.tm_mon = 5;
    local.tm_mday = 15;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 37;
    local.tm_isdst = -1;
    platform::TestClock calendar;
    calendar.Set(static_cast<int64_t>(std::mktime(&local)) * 1000);
    platform::Clock* previous = platform::SetUtcClock(&calendar);

    const size_t before = unit.Received().size();
    panel.GetUpdateDialog().ClickItem(CUpdateTaskPanelDlg::IDC_SET_TIME);
    EXPECT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d) && unit.HasReceived("GETRTC"); }));
    platform::SetUtcClock(previous);
    const Strings sent = unit.SentSince(before);
    const auto at = [&](const std::string& line) { return std::find(sent.begin(), sent.end(), line) - sent.begin(); };
    EXPECT_LT(at("SETDATE[7.06-15-14]"), at("SETTIME[14:05:00]")) << ::testing::PrintToString(sent);
    EXPECT_LT(at("SETTIME[14:05:00]"), at("GETRTC"));
    EXPECT_LT(at("GETRTC"), static_cast<long>(sent.size()));
    // The unit's answer is what the panel shows once the device is shown again.
    panel.SetDevice(&d);
    EXPECT_EQ(FromQString(panel.GetUnitTimeEdit()->text()), u"14:05:00, SUN, 15-06-2014");

    // A busy link takes no clock setting.
    d.Controller->QueueReboot();
    const int head = d.Controller->QueueHead;
    panel.OnSetTime(0);
    EXPECT_EQ(d.Controller->QueueHead, head);
}

TEST_F(Rq3000Panel, TheBootloaderStateLocksEveryFieldDropsTheEditsAndQueuesNothing)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    ChooseMode(0);
    Edit(1528)->setText(QStringLiteral("3A:C4:17:00:00:09"));
    Edit(1520)->setText(QStringLiteral("OTHER"));
    const CString clock = d.NewClockText = u"kept";
    d.LinkState = 1;
    panel.SetDevice(&d);
    EXPECT_NE(Text(1520).Find(u" (Bootloader)"), -1);
    EXPECT_TRUE(Changed(1520));
    for (int id : {1520, 1528, 1522, 1523, 1524, 1525})
        EXPECT_TRUE(Edit(id)->isReadOnly()) << id;
    EXPECT_EQ(d.NewRcValue, d.RcValue);
    EXPECT_EQ(d.NewMainMAC, d.MainMAC);
    EXPECT_EQ(d.NewClockText, clock);
    EXPECT_FALSE(UpdateEnabled());

    // The list snaps back; nothing is queued by the writes or the clock.
    ChooseMode(0);
    EXPECT_EQ(panel.GetModeCombo()->currentText(), QStringLiteral("AV over IP Control Mode"));
    panel.OnUpdateChanged();
    panel.OnRewriteAll();
    panel.OnSetTime(0);
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
}

TEST_F(Rq3000Panel, AModeOutsideTheTableLeavesTheListAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    d.RcValue = d.NewRcValue = 3;
    panel.SetDevice(&d);
    EXPECT_EQ(panel.GetModeCombo()->currentText(), QStringLiteral("AV over IP Control Mode"));
    EXPECT_FALSE(UpdateEnabled());
}

// ---- in the main frame's Properties pane ---------------------------------------------

using Rq3000InThePane = zvtest::PanelInThePane<ControllerUnit>;

TEST_F(Rq3000InThePane, ASelectedControllerShowsTheFilledPanelAcrossThePane)
{
    CSDevice d;
    auto* panel = Select<CTaskRQ3000Properties>(d, CDialogProperties::PANEL_RQ3000);
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(CDialogProperties::PanelClassName(CDialogProperties::PANEL_RQ3000), "CTaskRQ3000Properties");

    ASSERT_TRUE(ReadAndSelectAgain(d, [&] { return unit.Settled(d) && d.MainIPAddress == u"192.168.001.050"; }));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(FromQString(panel->GetFieldEdit(1522)->text()), u"192.168.001.050");
    EXPECT_EQ(panel->GetModeCombo()->currentText(), QStringLiteral("AV over IP Control Mode"));
    EXPECT_EQ(FromQString(panel->GetUnitTimeEdit()->text()), d.ClockText);

    EXPECT_TRUE(zvtest::ShowsAcrossThePane(*frame, *panel, "rq3000-properties-pane"));
    // "Set Time" of the update row is shown where the user sees it, "Reboot" not.
    auto* setTime = panel->GetUpdateDialog().GetDlgItemAs<QPushButton>(CUpdateTaskPanelDlg::IDC_SET_TIME);
    ASSERT_NE(setTime, nullptr);
    EXPECT_TRUE(setTime->isVisible());
    EXPECT_TRUE(zvtest::ScreenRectOf(Pane()).contains(zvtest::ScreenRectOf(setTime)));
    EXPECT_FALSE(panel->GetUpdateDialog().GetDlgItemAs<QPushButton>(CUpdateTaskPanelDlg::IDC_REBOOT)->isVisible());
}

// The read's closing status reply carries the model word where other
// families print a name: the controller's own name (ReadUN) stays in the
// pane, and Re-write All writes it back unchanged.
TEST_F(Rq3000InThePane, TheNameTheControllerGaveStaysAndIsWrittenBack)
{
    // The frame's countdown while the unit takes its new settings, a hundred times faster.
    zvtest::ScaledTimerHost fastTicks{100};
    frame->Canvas().SetTimerHost(&fastTicks);
    CSDevice d;
    auto* panel = Select<CTaskRQ3000Properties>(d, CDialogProperties::PANEL_RQ3000);
    ASSERT_NE(panel, nullptr);
    {
        std::lock_guard<std::mutex> lock(unit.pty.Lock());
        unit.sim->State().name = "Rack B";
    }
    ASSERT_TRUE(ReadAndSelectAgain(d, [&] { return unit.Settled(d) && unit.HasReceived("STA"); }));
    EXPECT_EQ(FromQString(panel->GetFieldEdit(1520)->text()), u"Rack B");
    EXPECT_EQ(d.DeviceName, u"Rack B");

    const size_t before = unit.Received().size();
    PaneHost().OnRewriteAll();
    ASSERT_TRUE(unit.RunUntil(d, [&] {
        const Strings w = unit.WordsSince(before);
        return !w.empty() && w.back() == "(AppNET)";
    }));
    const Strings words = unit.WordsSince(before);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front(), "(SaveUN<Rack B          >)");
    EXPECT_EQ(FromQString(panel->GetFieldEdit(1520)->text()), u"Rack B");
    frame->Canvas().SetTimerHost(nullptr);
}

}  // namespace
