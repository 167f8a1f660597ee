// The collecting dialog: scripted units that answer, fail or stay silent at
// the dialog's calls, and one run against simulated consoles on pty pairs in
// which the units' own controller links do the reading.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "dialogs/dialogallswreading.h"
#include "dialogs/scanprogressdlg.h"
#include "platform/messages.h"
#include "tests/sim/mcconsole.h"
#include "tests/sim/srpreplies.h"
#include "tests/support/ptypair.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"

namespace {

const char16_t* const StartText = u"Start Switch configuration collecting.";
const char16_t* const DoneText = u"Switch configuration info successfully collected.";
const char16_t* const CollectedLog = u"[ts] Device configuration info successfully collected.\r\n";
const char16_t* const NoConnectLog = u"[ts] Can't connect to Device for collecting configuration info.\r\n";

// -1 stands for a missing bar, so it cannot be taken for a bar at 0.
int BarValue(const CDialogAllSwReading& dlg)
{
    auto* bar = dlg.GetDlgItemAs<QProgressBar>(IDC_SWREAD_BAR);
    return bar ? bar->value() : -1;
}

// The dialog with every status text it showed.
class RecordingReading : public CDialogAllSwReading {
public:
    // The base call keeps the dialog working as usual. The list keeps the texts that a later one
    // soon replaces on screen, so a test can check their whole order at the end.
    void SetStatusText(const CString& text) override
    {
        CDialogAllSwReading::SetStatusText(text);
        statuses.push_back(text);
    }
    std::vector<CString> statuses;
};

// A unit scripted at its connect: it answers at once, answers later (the test
// calls it), or (kind NoConnect) takes the real connect over a frame whose
// TCP connect fails. Each connect records the bar and its nesting depth.
class ScriptedUnit : public CSDevice {
public:
    enum Kind { Answers, Later, NoConnect };
    // The bar list and the depth counters come in by reference and are shared by all units of a
    // test, which is what makes nesting between units visible.
    ScriptedUnit(Kind kind, const char16_t* ip, RecordingFrame& frame, std::vector<int>& bars, int& depth,
                 int& maxDepth)
    {
        DeviceType = 37;
        MainIPAddress = ip;
        SetOwner(&frame);
        // Replaces the unit's configuration reader, so the dialog's connect call ends up in the
        // script below.
        SetConfiguration(std::make_unique<ScriptedRead>(*this, kind, bars, depth, maxDepth, connects));
    }
    int connects = 0;

private:
    class ScriptedRead : public CUnitConfiguration {
    public:
        ScriptedRead(CSDevice& unit, Kind kind, std::vector<int>& bars, int& depth, int& maxDepth, int& connects) :
            CUnitConfiguration(unit), m_kind(kind), m_bars(bars), m_depth(depth), m_maxDepth(maxDepth),
            m_connects(connects)
        {
        }
        // The bar is read before the unit does anything, so entry i shows the bar at the moment
        // unit i started.
        void ConnectForConfigRead(CAllSwReadingTarget* reading) override
        {
            ++m_connects;
            if (auto* dlg = dynamic_cast<CDialogAllSwReading*>(reading))
                m_bars.push_back(BarValue(*dlg));
            // The depth is raised for as long as this connect runs. If the dialog started the next
            // unit straight from ReportConfigCollected, that connect would run inside this one and
            // the maximum would reach 2.
            ++m_depth;
            m_maxDepth = std::max(m_maxDepth, m_depth);
            if (m_kind == NoConnect) {
                CUnitConfiguration::ConnectForConfigRead(reading);
            } else {
                // The report finds the dialog through this pointer. A unit of kind Later stays
                // bound with it until the test reports in its place.
                m_record.ReadingDialog = reading;
                if (m_kind == Answers)
                    ReportConfigCollected();
            }
            --m_depth;
        }

    private:
        Kind m_kind;
        std::vector<int>& m_bars;
        int& m_depth;
        int& m_maxDepth;
        int& m_connects;
    };
};

class AllSwReading : public ::testing::Test {
protected:
    // The fixture owns the unit and the dialog holds a plain pointer to it. The units live on the
    // heap, so pointers already handed out stay valid while the vector grows.
    ScriptedUnit* Add(ScriptedUnit::Kind kind, const char16_t* ip)
    {
        units.push_back(std::make_unique<ScriptedUnit>(kind, ip, frame, bars, depth, maxDepth));
        dlg.m_arrUnits.push_back(units.back().get());
        return units.back().get();
    }
    // Requires exactly one end pause: none would mean the result came up without it, two that the
    // run ended twice.
    bool Waited1000() const { return std::count(ui.waits.begin(), ui.waits.end(), SWREAD_END_PAUSE_MS) == 1; }

    // Members are destroyed from the bottom up, so the dialog goes before the units it points to,
    // and the units before the frame that was set as their owner.
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    std::vector<std::unique_ptr<ScriptedUnit>> units;
    std::vector<int> bars;
    int depth = 0, maxDepth = 0;
    RecordingReading dlg;
    zvtest::ScriptedPrompts prompts;
};

}  // namespace

// With four units each finished one adds a quarter, so the connects see 0, 25, 50 and 75, and 100
// is reached only after the last.
TEST_F(AllSwReading, FourUnitsMoveTheBarInQuartersAndEndWithTheTick)
{
    for (const char16_t* ip : {u"192.168.001.051", u"192.168.001.052", u"192.168.001.053", u"192.168.001.054"})
        Add(ScriptedUnit::Answers, ip);
    dlg.m_strSwitchName = u"Hall";
    prompts.DriveDialog(IDD_ALL_SW_READING, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Collecting Switch Configuration Info");
        EXPECT_EQ(d.GetItemText(IDC_SWREAD_NAME), u"Hall");
        EXPECT_FALSE(d.IsItemVisible(IDC_SWREAD_SAVESTATUS));
        // The units are worked through from the event loop, so the script has to pump it before it
        // can look at the end state.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return dlg.IsDone(); }));
        EXPECT_EQ(bars, (std::vector<int>{0, 25, 50, 75}));
        EXPECT_EQ(BarValue(dlg), 100);
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_SUCCESS);
        EXPECT_EQ(d.GetItemText(IDC_SWREAD_STATUS), DoneText);
        EXPECT_TRUE(d.IsItemEnabled(IDC_SWREAD_OK));
        zvtest::KeepScreenshot(&dlg, u"allswreading-done");
        EXPECT_TRUE(d.ClickItem(IDC_SWREAD_OK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(Waited1000());
    EXPECT_EQ(std::count(frame.logLines.begin(), frame.logLines.end(), CString(CollectedLog)), 4);
    for (const auto& u : units) {
        EXPECT_EQ(u->connects, 1);
        // The dialog takes itself out of every unit when it is finished with it, so no unit keeps
        // a pointer to a closed dialog.
        EXPECT_EQ(u->ReadingDialog, nullptr);
    }
    // Every unit answered inside its own connect, yet none started inside another's.
    EXPECT_EQ(maxDepth, 1);
}

// The unit waits for the test to report for it, which holds the dialog in its busy state long
// enough to look at the picture, the first status and the disabled OK button.
TEST_F(AllSwReading, OneAnsweringUnitShowsItsAddressThenTheTickAfterThePause)
{
    ScriptedUnit* unit = Add(ScriptedUnit::Later, u"192.168.001.051");
    prompts.DriveDialog(IDD_ALL_SW_READING, [&](platform::ModalDialog& d) {
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_BUSY);
        EXPECT_FALSE(d.IsItemEnabled(IDC_SWREAD_OK));
        // The binding shows that the connect has taken place; a report made before it would have
        // no dialog to go to.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return unit->ReadingDialog != nullptr; }));
        EXPECT_EQ(d.GetItemText(IDC_SWREAD_STATUS), StartText);
        // OK is not there yet; Enter on it does nothing.
        dlg.OnOK();
        EXPECT_FALSE(d.IsDialogEnded());
        // The end pause belongs to the finish of the whole run, so none may have been asked for
        // while the unit is still reading.
        EXPECT_TRUE(ui.waits.empty());
        unit->Configuration().ReportConfigCollected();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return dlg.IsDone(); }));
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_SUCCESS);
        EXPECT_TRUE(d.IsItemEnabled(IDC_SWREAD_OK));
        d.ClickItem(IDC_SWREAD_OK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.statuses, (std::vector<CString>{StartText, u"Device (192.168.001.051) configuration info collected.",
                                                  DoneText}));
    EXPECT_TRUE(Waited1000());
    EXPECT_EQ(dlg.m_nResult, 1);
}

// A failed unit does not stop the run. Its address is kept for the closing text and the next unit
// is started.
TEST_F(AllSwReading, UnitsThatCannotConnectAreNamedAndTheNextOneStarts)
{
    // Makes the real connect fail for the two NoConnect units. The last unit answers from its
    // script and does not depend on it.
    frame.connectResult = false;
    Add(ScriptedUnit::NoConnect, u"192.168.001.052");
    Add(ScriptedUnit::NoConnect, u"192.168.001.053");
    ScriptedUnit* last = Add(ScriptedUnit::Answers, u"192.168.001.054");
    prompts.DriveDialog(IDD_ALL_SW_READING, [&](platform::ModalDialog& d) {
        ASSERT_TRUE(zvtest::PumpUntil([&] { return dlg.IsDone(); }));
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_FAILURE);
        // With more than one failure the text gives their number and lists the addresses in unit
        // order; a single failure is worded without a number, as in the simulated run below.
        EXPECT_EQ(d.GetItemText(IDC_SWREAD_STATUS),
                  u"Switch configuration info not collected from 2 Devices (192.168.001.052, 192.168.001.053).");
        EXPECT_TRUE(d.IsItemEnabled(IDC_SWREAD_OK));
        zvtest::KeepScreenshot(&dlg, u"allswreading-failed");
        d.ClickItem(IDC_SWREAD_OK);
    });
    // Failed units do not change the return value: OK closes the dialog with IDOK here too.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.statuses, (std::vector<CString>{
                                StartText,
                                u"Timeout Error in Device (192.168.001.052) collecting.",
                                u"Timeout Error in Device (192.168.001.053) collecting.",
                                u"Device (192.168.001.054) configuration info collected.",
                                u"Switch configuration info not collected from 2 Devices (192.168.001.052, "
                                u"192.168.001.053).",
                            }));
    EXPECT_EQ(std::count(frame.logLines.begin(), frame.logLines.end(), CString(NoConnectLog)), 2);
    EXPECT_EQ(last->connects, 1);
    // Failed units move the bar as well. The steps are cut to whole numbers: 100 / 3 gives 33 and
    // 200 / 3 gives 66.
    EXPECT_EQ(bars, (std::vector<int>{0, 33, 66}));
    EXPECT_EQ(maxDepth, 1);
    for (const auto& u : units)
        EXPECT_EQ(u->ReadingDialog, nullptr);
    // The last unit's success does not hide the earlier failures.
    EXPECT_EQ(dlg.m_nResult, 1);
}

// Leaving in the middle of a read must cut the tie between unit and dialog, because the unit can
// still report after the dialog has closed.
TEST_F(AllSwReading, EscapeDuringAReadUnbindsTheUnitAndLateCallsReachNothing)
{
    ScriptedUnit* unit = Add(ScriptedUnit::Later, u"192.168.001.051");
    Add(ScriptedUnit::Answers, u"192.168.001.052");
    prompts.DriveDialog(IDD_ALL_SW_READING, [&](platform::ModalDialog& d) {
        // Escape has to come while the unit is bound, or there would be nothing to unbind.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return unit->ReadingDialog != nullptr; }));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &esc);
        EXPECT_TRUE(d.IsDialogEnded());
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(unit->ReadingDialog, nullptr);
    // The unit's read ended: a late report from it has no dialog to reach,
    // and the next unit never starts.
    unit->Configuration().ReportConfigCollected();
    // Runs whatever the late report may have posted, so a next unit started that way would show in
    // the checks below.
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(units[1]->connects, 0);
    EXPECT_FALSE(dlg.IsDone());
    EXPECT_TRUE(ui.waits.empty());
}

// With no units the dialog ends itself with IDOK and without a click. IsDone stays false, as no
// collection was finished.
TEST_F(AllSwReading, AnEmptyListClosesAtOnce)
{
    prompts.DriveDialog(IDD_ALL_SW_READING, [&](platform::ModalDialog& d) {
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsDialogEnded(); }));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(dlg.IsDone());
}

// ---- against simulated units ----------------------------------------------------

namespace {

// Runs each unit's poll timer as the frame does: the units whose timer runs
// are ticked by the test loop.
class TickingFrame : public RecordingFrame {
public:
    // The interval is ignored because the test loop sets the pace. A set makes starting a timer
    // twice, or stopping one that does not run, harmless.
    bool StartDeviceTimer(CSDevice* device, double) override
    {
        ticking.insert(device);
        return true;
    }
    void StopDeviceTimer(CSDevice* device) override { ticking.erase(device); }
    std::set<CSDevice*> ticking;
};

// Destroyed from the bottom up: first the device, which uses the port, then the console, then the
// pty pair under both.
struct SimUnit {
    zvtest::PtyPair pty;
    std::unique_ptr<zvsim::McConsoleSim> sim;
    CSDevice device;
};

// The collection reads the unit's port queue inside one tick: its 10 ms polls
// wait for the port's next bytes (at most 10 ms), the other waits return.
class PortWaitingUi : public ScriptedDeviceUi {
public:
    explicit PortWaitingUi(platform::CollectingTarget& window) : m_window(window) {}
    // The base call records the wait as for the scripted units. Only a 10 ms wait is a poll for
    // port data; it ends early once a message arrives, and taking the messages makes the next poll
    // wait for new ones.
    void Wait(int ms) override
    {
        ScriptedDeviceUi::Wait(ms);
        if (ms == 10) {
            m_window.WaitFor(1, ms);
            m_window.Take();
        }
    }

private:
    platform::CollectingTarget& m_window;
};

// What the simulated unit answers to the collection's "(GetMacAddr)" (its
// echo first) and "SRP"; anything else goes to its console.
std::string AnswerCollection(zvsim::McConsoleSim& sim, bool silent, int type, std::string_view bytes)
{
    // A silent unit's bytes still go to its console, which the test has muted, so the console can
    // tell afterwards whether it was opened. The MAC request must arrive as one whole piece, while
    // "SRP" need only be the start.
    if (silent || (bytes != "(GetMacAddr)" && bytes.substr(0, 3) != "SRP"))
        return sim.Feed(bytes);
    if (bytes == "(GetMacAddr)") {
        std::array<uint8_t, 6> mac;
        std::copy(std::begin(sim.State().mac), std::end(sim.State().mac), mac.begin());
        return "(GetMacAddr)" + zvsim::BuildMacAnswer(mac);
    }
    // Name and address are taken from the console's own state, so this reply and the console
    // describe the same unit.
    zvsim::SrpUnitConfig unit;
    unit.name = sim.State().name;
    unit.mainIp = {sim.State().ip[0], sim.State().ip[1], sim.State().ip[2], sim.State().ip[3]};
    unit.decoder = type == 38;
    return zvsim::BuildSrpReply(unit);
}

}  // namespace

// The silent unit stands between two that answer, so the run has to get past its timeout and still
// read the third.
TEST(AllSwReadingSim, ReadsAnsweringUnitsOverTheirLinksAndNamesTheSilentOne)
{
    // Declared ahead of the units, so it is destroyed after them and their port threads still have
    // a valid notify window.
    platform::CollectingTarget window;
    PortWaitingUi ui(window);
    TickingFrame frame;
    CCommThread::SetNotifyWindow(&window);
    struct Spec {
        int type;
        const char* model;  // the prompt word of the family
        const char* name;
        int lastByte;
        bool silent;
    } specs[] = {
        {37, "ZV-NX470", "Lobby Enc", 51, false},
        {38, "ZV-NX470", "Lobby Dec", 52, true},
        {38, "ZV-NX470", "Hall Dec", 53, false},
    };
    std::vector<std::unique_ptr<SimUnit>> units;
    RecordingReading dlg;
    for (const Spec& s : specs) {
        // Each unit has its own heap block, as its device and console are pointed to from the
        // dialog and the serving callback while the vector grows.
        auto u = std::make_unique<SimUnit>();
        ASSERT_TRUE(u->pty.Ok());
        u->sim = std::make_unique<zvsim::McConsoleSim>(s.type, s.model);
        u->sim->SetIdentity(2);
        u->sim->SetMute(s.silent);
        u->sim->State().name = s.name;
        u->sim->State().ip[3] = static_cast<uint8_t>(s.lastByte);
        zvsim::McConsoleSim* sim = u->sim.get();
        // The callback keeps its own copy of the spec, which outlasts this turn of the loop, but
        // only a plain pointer to the console. Serving therefore has to stop before the console is
        // destroyed.
        u->pty.Serve([sim, s](std::string_view bytes) { return AnswerCollection(*sim, s.silent, s.type, bytes); });
        CSDevice& d = u->device;
        d.DeviceType = s.type;
        d.SetOwner(&frame);
        // The last part is padded to three digits, 51 to 051, which is the form the status texts
        // show.
        d.MainIPAddress = CString::Formatted(u"192.168.001.%03d", s.lastByte);
        d.SerialThread = new CCommThread;
        d.ComPortPath = CString::FromUtf8(u->pty.SlavePath());  // a reopen finds the pty again
        ASSERT_TRUE(d.SerialThread->OpenPort(d.ComPortPath, 115200, 1));
        // The test has opened the port itself, so the link is told that it is open.
        d.Link().PortOpenFlag = true;
        d.ConnectionKind = 0;
        dlg.m_arrUnits.push_back(&d);
        units.push_back(std::move(u));
    }

    // One 10 ms step of every ticking unit: what it sent is taken and its link
    // ticks; while a reply is awaited the test waits at most 10 ms for the
    // next bytes (an idle session's count runs on without waiting).
    auto step = [&] {
        // The dialog's own events come first, as they are what starts the next unit.
        QCoreApplication::processEvents();
        bool awaiting = false;
        for (const auto& u : units) {
            if (!frame.ticking.count(&u->device) || !u->device.Controller)
                continue;
            // Received bytes are handed over before the tick, so the controller works on the
            // newest reply in the same step.
            u->device.Link().OnUsbDataMessage(0, 0);
            u->device.Controller->OnTick();
            awaiting = awaiting || !u->device.Controller->OpDone;
        }
        if (awaiting)
            window.WaitFor(1, 10);
        window.Take();
    };

    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_ALL_SW_READING, [&](platform::ModalDialog& d) {
        // The bound keeps a stuck collection from hanging the test: the step's own waits add up to
        // at most 10000 times 10 ms, about 100 seconds.
        for (int i = 0; i < 10000 && !dlg.IsDone(); ++i)
            step();
        ASSERT_TRUE(dlg.IsDone());
        EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_FAILURE);
        EXPECT_EQ(d.GetItemText(IDC_SWREAD_STATUS),
                  u"Switch configuration info not collected from Device (192.168.001.052).");
        d.ClickItem(IDC_SWREAD_OK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Ends the callbacks while the consoles they point to still exist.
    for (const auto& u : units)
        u->pty.StopServing();
    // The notify window is shared by the port threads and not tied to this test, so it is
    // withdrawn before the local window goes.
    CCommThread::SetNotifyWindow(nullptr);

    EXPECT_EQ(dlg.statuses, (std::vector<CString>{
                                StartText,
                                u"Device (192.168.001.051) configuration info collected.",
                                u"Timeout Error in Device (192.168.001.052) collecting.",
                                u"Device (192.168.001.053) configuration info collected.",
                                u"Switch configuration info not collected from Device (192.168.001.052).",
                            }));
    // The answering units' records hold what their consoles reported.
    EXPECT_EQ(units[0]->device.DeviceName, u"Lobby Enc");
    // The test gave this name to the console only and not to the device, so finding it here shows
    // that it came over the link.
    EXPECT_EQ(units[2]->device.DeviceName, u"Hall Dec");
    EXPECT_EQ(units[2]->device.MainIPAddress, u"192.168.001.053");
    EXPECT_EQ(std::count(frame.logLines.begin(), frame.logLines.end(), CString(CollectedLog)), 2);
    for (const auto& u : units) {
        EXPECT_EQ(u->device.ReadingDialog, nullptr);
        EXPECT_FALSE(frame.ticking.count(&u->device));
    }
    // The silent unit heard the read's opening and nothing was answered.
    EXPECT_FALSE(units[1]->sim->Opened());
}
