// The wait windows: the countdown dialogs driven by a stand-in frame whose
// tick counts down as the frame's countdown does, and the compiling notice
// with a stand-in owner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QObject>

#include <vector>

#include "dialogs/dialogflowcompiler.h"
#include "dialogs/dialogwait.h"
#include "platform/qt/qttimerhost.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"

namespace {

// Opens each wait dialog in its real DoModal loop and checks it from inside, through a handler
// registered beforehand with ScriptedPrompts under the dialog's resource ID. DriveDialog has to
// come before DoModal, because the handler is what brings the modal loop to its end. For the
// countdown dialogs, CountdownFrame holds the number, pushes it into the window with
// UpdateCountdown and finally calls OnOK. The compiling dialog works the other way round: its own
// timer tick asks CompilingOwner whether work goes on, and the tests change that answer between
// ticks.
constexpr UINT COUNTDOWN_KEY = 4;

// The frame's side of a countdown: each tick takes a second off, shows the
// rest in the open window and ends it at 0. Tick() steps it by hand; Start()
// runs it on a window timer of `periodMs`.
class CountdownFrame {
public:
    explicit CountdownFrame(int seconds) : m_nCountdown(seconds), m_timers(&m_object)
    {
        // The callback captures this, so the frame must stay at its address while the timer can
        // fire. The key is ignored because COUNTDOWN_KEY is the one timer started here.
        m_timers.SetCallback([this](UINT) { Tick(); });
    }

    // Not owned. The test attaches it before DoModal, and Tick() clears it just before closing the
    // window.
    CWaitWindow* m_pWait = nullptr;
    // Set apart from the dialog's own m_nSeconds; where the seconds are shown, both must start
    // equal or the text would jump at the first tick.
    int m_nCountdown;
    // Counts ticks that find no window too, so an exact total also shows that none came after the
    // close.
    int m_nTicks = 0;

    void Start(UINT periodMs) { m_timers.SetTimer(COUNTDOWN_KEY, periodMs); }
    bool IsTicking() const { return m_timers.IsTimerRunning(COUNTDOWN_KEY); }

    void Tick()
    {
        ++m_nTicks;
        if (!m_pWait) {
            m_timers.KillTimer(COUNTDOWN_KEY);
            return;
        }
        // The guard keeps the count from going below 0; a countdown started at 0 closes on its
        // first tick.
        if (m_nCountdown > 0)
            --m_nCountdown;
        // Starting from 3, the ticks show 2 and 1, and the third falls through to the close, so "0
        // sec." is never shown.
        if (m_nCountdown > 0) {
            m_pWait->UpdateCountdown(m_nCountdown);
            return;
        }
        m_timers.KillTimer(COUNTDOWN_KEY);
        // The timer is stopped and the pointer cleared before OnOK, so a tick that arrives during
        // or after the close finds no window and cannot end it twice.
        CWaitWindow* wait = m_pWait;
        m_pWait = nullptr;
        wait->OnOK();
    }

private:
    // Declared before m_timers, which takes its address: members are built in this order and
    // destroyed in reverse, so the object outlives the timer host.
    QObject m_object;
    platform::qt::QtTimerHost m_timers;
};

void PressKey(QWidget* w, int key)
{
    // sendEvent delivers at once and does not take ownership, so a local event is enough and its
    // effect can be checked on the next line.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// ---- CDialogWait ------------------------------------------------------------------

struct TextCase {
    int kind;
    int seconds;
    int remaining;
    const char16_t* text;
};

TEST(WaitDialog, CountdownTextsByKindAndStartingValue)
{
    // The reboot wording changes between starting values 30 and 31: 31 gives "before Reboot", 30
    // gives "until Reboot done".
    const TextCase cases[] = {
        {2, 30, 30, u"Please wait System ID set: 30 sec."},
        {3, 50, 50, u"Please wait Video IP set: 50 sec."},
        {3, 50, 7, u"Please wait Video IP set: 7 sec."},
        {4, 40, 12, u"Please wait Main IP set: 12 sec."},
        {5, 30, 3, u"Please wait until final Reboot done: 3 sec."},
        // The reboot texts follow the starting value, not the remaining one.
        {1, 80, 80, u"Please wait before Reboot: 80 sec."},
        {1, 80, 30, u"Please wait before Reboot: 30 sec."},
        {1, 80, 1, u"Please wait before Reboot: 1 sec."},
        {1, 30, 30, u"Please wait until Reboot done: 30 sec."},
        {1, 30, 1, u"Please wait until Reboot done: 1 sec."},
        {0, 31, 31, u"Please wait before Reboot: 31 sec."},
        {0, 5, 5, u"Please wait until Reboot done: 5 sec."},
        // Any other kind is a reboot.
        {6, 10, 9, u"Please wait until Reboot done: 9 sec."},
        {-1, 60, 9, u"Please wait before Reboot: 9 sec."},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.seconds << " s, " << c.remaining << " left");
        EXPECT_EQ(CDialogWait::CountdownText(c.kind, c.seconds, c.remaining), c.text);
    }
}

TEST(WaitDialog, ShowsEachRemainingSecondAndClosesAtZero)
{
    CDialogWait dlg;
    EXPECT_EQ(dlg.m_nSeconds, 10);
    EXPECT_EQ(dlg.m_nKind, 0);
    // Both fields must be set before DoModal, since the text shown on opening, ahead of any tick,
    // is already built from them.
    dlg.m_nSeconds = 80;
    dlg.m_nKind = 1;
    CountdownFrame frame(80);
    frame.m_pWait = &dlg;
    std::vector<CString> shown;
    zvtest::TempFolder shots;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_WAIT, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);  // no title bar, no close box
        EXPECT_EQ(d.GetItemText(IDC_WAIT_TEXT), u"Please wait before Reboot: 80 sec.");
        auto* label = dlg.GetDlgItemAs<QLabel>(IDC_WAIT_TEXT);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->font().bold());
        // At 96 dpi 13.6 points are 13.6 * 96 / 72 = 18.1 pixels, rounded to 18.
        EXPECT_EQ(label->font().pixelSize(), 18);  // 13.6 points
        CString png = shots.File(u"wait.png");
        ASSERT_TRUE(zvtest::GrabWidgetToPng(&dlg, png));
        zvtest::KeepScreenshot(&dlg, u"wait-countdown");
        EXPECT_EQ(QImage(QString::fromStdString(png.ToUtf8())).size(), dlg.size());
        while (!d.IsDialogEnded()) {
            frame.Tick();
            // The tick that ends the dialog leaves no text to record, so 80 ticks give 79 entries.
            if (!d.IsDialogEnded())
                shown.push_back(d.GetItemText(IDC_WAIT_TEXT));
        }
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(frame.m_nTicks, 80);
    ASSERT_EQ(shown.size(), 79u);
    EXPECT_EQ(shown.front(), u"Please wait before Reboot: 79 sec.");
    // Entry i is the text after tick i + 1, with 79 - i seconds left: index 49 gives 30.
    EXPECT_EQ(shown[49], u"Please wait before Reboot: 30 sec.");  // the text stays below 31
    EXPECT_EQ(shown.back(), u"Please wait before Reboot: 1 sec.");
}

TEST(WaitDialog, RunsOnTheFramesTimerAndIgnoresEscAndEnter)
{
    CDialogWait dlg;
    dlg.m_nSeconds = 3;
    dlg.m_nKind = 3;
    CountdownFrame frame(3);
    frame.m_pWait = &dlg;
    std::vector<CString> shown;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_WAIT, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_WAIT_TEXT), u"Please wait Video IP set: 3 sec.");
        // None of these keys may close the window; the result IDOK below must come from the
        // countdown alone.
        PressKey(&dlg, Qt::Key_Escape);
        PressKey(&dlg, Qt::Key_Return);
        PressKey(&dlg, Qt::Key_Enter);
        EXPECT_FALSE(d.IsDialogEnded());
        // The window timer fires inside the modal loop, as the frame's key 4 does.
        frame.Start(10);
        ASSERT_TRUE(zvtest::PumpUntil([&] {
            // The condition is polled many times between ticks, so a text is kept only when it
            // differs from the last one. The starting "3 sec." is caught before the first tick.
            if (!d.IsDialogEnded() && (shown.empty() || shown.back() != d.GetItemText(IDC_WAIT_TEXT)))
                shown.push_back(d.GetItemText(IDC_WAIT_TEXT));
            return d.IsDialogEnded();
        }));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(frame.IsTicking());
    EXPECT_EQ(frame.m_nTicks, 3);
    EXPECT_EQ(shown, (std::vector<CString>{u"Please wait Video IP set: 3 sec.", u"Please wait Video IP set: 2 sec.",
                                           u"Please wait Video IP set: 1 sec."}));
}

// ---- CDialogPopUpWait -------------------------------------------------------------

TEST(PopUpWaitDialog, KeepsItsWarningWhileCountingAndEndsOnlyByTheCountdown)
{
    CDialogPopUpWait dlg;
    CountdownFrame frame(2);
    frame.m_pWait = &dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_WAIT, [&](platform::ModalDialog& d) {
        const CString warning = u"Video Firmware update takes approx. 10 minutes. Please wait. Failure to allow "
                                u"completion may damage unit.";
        EXPECT_EQ(d.GetItemText(IDC_WAIT_TEXT), warning);
        auto* label = dlg.GetDlgItemAs<QLabel>(IDC_WAIT_TEXT);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->font().bold());
        // 10.8 * 96 / 72 = 14.4 pixels, rounded to 14.
        EXPECT_EQ(label->font().pixelSize(), 14);  // 10.8 points
        zvtest::KeepScreenshot(&dlg, u"wait-popup");
        PressKey(&dlg, Qt::Key_Escape);
        PressKey(&dlg, Qt::Key_Return);
        // Takes the count from 2 to 1 and calls UpdateCountdown, which must leave this dialog's
        // text alone.
        frame.Tick();
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_EQ(d.GetItemText(IDC_WAIT_TEXT), warning);
        dlg.SetText(u"Almost done.");
        EXPECT_EQ(d.GetItemText(IDC_WAIT_TEXT), u"Almost done.");
        frame.Tick();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// ---- CDialogFlowCompiler ----------------------------------------------------------

class CompilingOwner : public CFlowCompilerOwner {
public:
    // Starts true, so the dialog stays open until a test clears it or presses Stop.
    bool m_bCompiling = true;
    int m_nX = 40, m_nY = 30;
    bool IsProjectCompiling() const override { return m_bCompiling; }
    void GetWindowTopLeft(int& x, int& y) const override
    {
        x = m_nX;
        y = m_nY;
    }
};

TEST(FlowCompilerDialog, TurnsItsStrokeWhileCompilingAndClosesWhenTheFlagClears)
{
    CompilingOwner owner;
    CDialogFlowCompiler dlg;
    EXPECT_EQ(dlg.m_strText, u"Please wait.  Project Compiling ...     /");
    EXPECT_TRUE(dlg.m_bFirstTick);
    EXPECT_FALSE(dlg.m_bTimerRunning);
    // Needed before DoModal, as a dialog without an owner starts no timer. The owner is declared
    // first so that it outlives the dialog's pointer to it.
    dlg.m_pOwner = &owner;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_FLOW_COMPILER, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(dlg.m_bTimerRunning);
        EXPECT_EQ(d.GetItemText(IDC_FLOWCOMP_TEXT), u"Please wait.  Project Compiling ...     /");
        EXPECT_EQ(dlg.pos(), QPoint(40, 30));
        zvtest::KeepScreenshot(&dlg, u"flowcompiler");
        // The first tick puts it on the owner's corner again, later ones do not.
        owner.m_nX = 100;
        dlg.OnTimer(FLOWCOMP_TIMER);
        EXPECT_FALSE(dlg.m_bFirstTick);
        EXPECT_EQ(dlg.pos(), QPoint(100, 30));
        // The doubled backslash is one character: the stroke flips between "/" and "\" on each
        // tick.
        EXPECT_EQ(d.GetItemText(IDC_FLOWCOMP_TEXT), u"Please wait.  Project Compiling ...     \\");
        owner.m_nX = 200;
        dlg.OnTimer(FLOWCOMP_TIMER);
        EXPECT_EQ(dlg.pos(), QPoint(100, 30));
        EXPECT_EQ(d.GetItemText(IDC_FLOWCOMP_TEXT), u"Please wait.  Project Compiling ...     /");
        // Had this ID been accepted, the stroke would have flipped to the backslash.
        dlg.OnTimer(FLOWCOMP_TIMER + 1);  // not its timer
        EXPECT_EQ(d.GetItemText(IDC_FLOWCOMP_TEXT), u"Please wait.  Project Compiling ...     /");
        EXPECT_FALSE(d.IsDialogEnded());
        owner.m_bCompiling = false;
        dlg.OnTimer(FLOWCOMP_TIMER);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Stop also returns IDOK, so m_bStopped is what tells the two endings apart.
    EXPECT_FALSE(dlg.m_bStopped);
    EXPECT_FALSE(dlg.m_bTimerRunning);
}

TEST(FlowCompilerDialog, ItsOwnTimerEndsItOnceCompilingIsOver)
{
    CompilingOwner owner;
    CDialogFlowCompiler dlg;
    dlg.m_pOwner = &owner;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_FLOW_COMPILER, [&](platform::ModalDialog& d) {
        // The flag drops only once a real timer tick has run, which proves that a tick with
        // compiling still on leaves the dialog open.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !dlg.m_bFirstTick; }));  // a 200 ms tick came
        EXPECT_FALSE(d.IsDialogEnded());
        owner.m_bCompiling = false;
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsDialogEnded(); }));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(dlg.m_bStopped);
    EXPECT_FALSE(dlg.m_bTimerRunning);
}

TEST(FlowCompilerDialog, StopEndsItWithOkAndTellsTheOwner)
{
    CompilingOwner owner;
    CDialogFlowCompiler dlg;
    dlg.m_pOwner = &owner;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_FLOW_COMPILER, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_FLOWCOMP_STOP), u"Stop");
        // The owner still reports compiling here, so the click alone must end the dialog.
        EXPECT_TRUE(d.ClickItem(IDC_FLOWCOMP_STOP));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.m_bStopped);
    EXPECT_FALSE(dlg.m_bTimerRunning);
}

TEST(FlowCompilerDialog, WithoutAnOwnerItShowsTheTemplateAndStartsNoTimer)
{
    CDialogFlowCompiler dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_FLOW_COMPILER, [&](platform::ModalDialog& d) {
        // This text has no stroke at the end, unlike m_strText, which is shown when an owner is
        // set.
        EXPECT_EQ(d.GetItemText(IDC_FLOWCOMP_TEXT), u"Please wait.  Project Compiling ... ");
        EXPECT_FALSE(dlg.m_bTimerRunning);
        PressKey(&dlg, Qt::Key_Escape);  // the framework's Esc
    });
    // With no timer to end it, Esc closes the dialog, and the result is IDCANCEL instead of the
    // IDOK of the other endings.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(dlg.m_bStopped);
}

}  // namespace
