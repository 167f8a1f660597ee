// The presentation switcher panels end to end: bound to a device whose serial
// link is one end of a pty pair with the simulated unit's console on the
// other, each is filled by a read (captions, status lines, boxes and lists),
// sends its choices at once with the family's words, and sends its "Apply"
// in order, spaced on the test clock while the window paints. A choice or
// "Apply" that cannot go out (no route, a busy link) is told and not stored,
// and the next one sends it; a read takes a changed address as read and as
// edited. The USB switcher's name is shown only and never a change; its pane
// writes send nothing. In the real main frame a selected unit of each panel shows the
// filled panel inside the Properties pane, and a picture of it is kept.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

#include <json/json.h>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "common/devicemodels.h"
#include "platform/qt/qtconvert.h"
#include "platform/qt/qtuiwaiter.h"
#include "platform/uiwait.h"
#include "scan/selection.h"
#include "tests/support/mainframetest.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/panels/taskpresentationproperties.h"
#include "ui/panels/taskpresentationusbproperties.h"

namespace {

using platform::qt::FromQString;
using Strings = std::vector<std::string>;
using IO = CPresentationIOTaskPanelDlg;
using VA = CPresentationVATaskPanelDlg;
using UIO = CPresentationIOUSBTaskPanelDlg;
using UV = CPresentationVUSBTaskPanelDlg;

// The model's name as its unit prints it.
std::string ModelOf(int type)
{
    return CString(DeviceModelName(type)).ToUtf8();
}

// The unit detected on its link, as the program finds it before anything
// is shown: the link's first status read is the identification (versions,
// name, addresses; the edited copies take them). The USB units report no
// name: theirs comes from a configuration file.
bool Detect(CSDevice& d, zvtest::PtySimUnit& unit)
{
    d.Controller->TypeCode = 0;
    d.Link().OpenLinkSession();
    const bool found = unit.RunUntil(d, [&] { return unit.Settled(d) && !d.MainVersion.IsEmpty(); });
    if (d.DeviceType == 24 || d.DeviceType == 25)
        d.DeviceName = d.NewDeviceName = u"LECTERN";
    return found && d.Controller->TypeCode == d.DeviceType;
}

// Outside a clocked pass the waits are only recorded (the link's own pauses).
struct ClockedDeviceUi : ScriptedDeviceUi {
    void Wait(int ms) override
    {
        ScriptedDeviceUi::Wait(ms);
        if (clocked)
            platform::WaitOnUiThread(static_cast<UINT>(ms));
    }
    bool clocked = false;
};

// The frame logs each command sent with the test clock's time; `steps`
// (when set) gets "send <text>" for each, beside the device UI's waits.
struct TimedFrame : RecordingFrame {
    explicit TimedFrame(platform::TestClock& c) : clock(c) {}
    void AppendLog(const CString& text) override
    {
        RecordingFrame::AppendLog(text);
        const std::string s = text.ToUtf8();
        const size_t at = s.find("TX USB <<");
        if (steps && at != std::string::npos)
            steps->push_back("send " + Trimmed(s.substr(at + 9)));
    }
    static std::string Trimmed(std::string text)
    {
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
            text.pop_back();
        return text;
    }
    std::vector<std::string>* steps = nullptr;
    CString MakeLogTimestamp() override { return CString::Formatted(u"%d ", static_cast<int>(clock.NowMs())); }
    int GetTrafficLogLevel() const override { return 1; }
    // The commands as (time, text without its CR), in order.
    std::vector<std::pair<int, std::string>> Sent() const
    {
        std::vector<std::pair<int, std::string>> sent;
        for (const CString& line : logLines) {
            const std::string s = line.ToUtf8();
            const size_t at = s.find("TX USB <<");
            if (at == std::string::npos)
                continue;
            sent.emplace_back(std::stoi(s), Trimmed(s.substr(at + 9)));
        }
        return sent;
    }
    platform::TestClock& clock;
};

class PaintCounter : public QObject {
public:
    explicit PaintCounter(const TimedFrame& f) : frame(f) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            paintsAfter.push_back(frame.Sent().size());
        return false;
    }
    const TimedFrame& frame;
    std::vector<size_t> paintsAfter;  // the commands sent before each paint
};

template <class Panel>
class PresentationPanelTest : public ::testing::Test {
protected:
    PresentationPanelTest() : waiter(clock), scoped(waiter), frame(clock) {}
    void Start(int type, const std::function<void(zvsim::McConsoleSim&)>& shape = nullptr)
    {
        ASSERT_TRUE(unit.Start(d, type, ModelOf(type).c_str(), [&](zvsim::McConsoleSim& console) {
            console.SetIdentity(2);
            console.State().name = "LECTERN";
            if (shape)
                shape(console);
        }));
        d.SetOwner(&frame);
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
        host.Window()->resize(340, 900);
        host.Window()->show();
        panel.RecalcLayout();
    }
    void TearDown() override { unit.Stop(); }
    void ReadAndShow()
    {
        ASSERT_TRUE(Detect(d, unit)) << ::testing::PrintToString(unit.Received());
        panel.SetDevice(&d);
        // "Read Device Settings": through once the link is idle again and the
        // first input's link is in.
        panel.OnReadSettings();
        ASSERT_FALSE(unit.Settled(d));
        ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d) && d.Sw_InLink[0]; }))
            << ::testing::PrintToString(unit.Received());
        panel.SetDevice(&d);
        frame.logLines.clear();  // the read's own lines
    }
    // The lines the unit got from `action`, once it has `lines` of them.
    Strings Sent(const std::function<void()>& action, size_t lines)
    {
        const size_t before = unit.Received().size();
        action();
        EXPECT_TRUE(unit.RunUntil(d, [&] { return unit.SentSince(before).size() >= lines; }))
            << ::testing::PrintToString(unit.SentSince(before));
        return unit.SentSince(before);
    }
    // Runs `pass` with the test clock moving on and the group asked to paint meanwhile.
    void Clocked(QWidget* group, const std::function<void()>& pass)
    {
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            clock.Advance(10);
            group->update();
        });
        tick.start(0);
        steps.clear();
        ui.log = &steps;
        frame.steps = &steps;
        ui.clocked = true;
        pass();
        ui.clocked = false;
        ui.log = nullptr;
        frame.steps = nullptr;
        tick.stop();
    }
    CString Text(int id) { return FromQString(panel.GetFieldEdit(id)->text()); }
    bool Marked(const QWidget* w)
    {
        const auto* e = dynamic_cast<const CColorEdit*>(w);
        return e && e->GetBkColor() == CColorEdit::CHANGED_BACK && e->GetTextColor() == CColorEdit::CHANGED_TEXT;
    }

    platform::TestClock clock;
    // The last clocked pass: "send <text>" and "wait <ms>", in order.
    std::vector<std::string> steps;
    platform::qt::QtUiWaiter waiter;
    platform::ScopedUiWaiter scoped;
    zvtest::PtySimUnit unit;
    ClockedDeviceUi ui;
    TimedFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    Panel panel;
};

using PresentationPanel = PresentationPanelTest<CTaskPresentationProperties>;
using PresentationUsbPanel = PresentationPanelTest<CTaskPresentationUSBProperties>;

bool Visible(platform::qt::CDialog& dlg, int id)
{
    QWidget* w = dlg.GetDlgItem(id);
    return w && !w->isHidden();
}

TEST_F(PresentationPanel, AReadFillsEveryGroupAndMarksNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start(18));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-GM42 Information");
    EXPECT_EQ(Text(1520), u"LECTERN");
    EXPECT_EQ(d.MainVersion, u"1.4.7");
    EXPECT_EQ(Text(1522), u"192.168.001.050");
    EXPECT_EQ(Text(1528), u"3A:C4:17:00:00:01");
    for (int id : {1520, 1522, 1523, 1524, 1525, 1528})
        EXPECT_FALSE(Marked(panel.GetFieldEdit(id))) << id;
    // The port is never written to these units; the MAC only in service mode.
    EXPECT_TRUE(panel.GetFieldEdit(1525)->isReadOnly());
    EXPECT_TRUE(panel.GetFieldEdit(1528)->isReadOnly());
    EXPECT_FALSE(panel.GetFieldEdit(1522)->isReadOnly());
    frame.serviceMode = true;
    panel.SetDevice(&d);
    EXPECT_FALSE(panel.GetFieldEdit(1528)->isReadOnly());

    // The status lines of the model's ports, from the report.
    CPresentationIOTaskPanelDlg& io = panel.GetIoDialog();
    EXPECT_EQ(io.GetDlgItemText(IO::IDC_STATUS_FIRST + 0), u"HDBT 1, Link= On, V= On, L= Off");
    EXPECT_EQ(io.GetDlgItemText(IO::IDC_STATUS_FIRST + 0), CTaskPresentationProperties::StatusText(d, 0));
    EXPECT_EQ(io.GetDlgItemText(IO::IDC_STATUS_FIRST + 5), CTaskPresentationProperties::StatusText(d, 5));
    EXPECT_NE(io.GetDlgItemText(IO::IDC_STATUS_FIRST + 5).Find(u"HDMI, In= "), -1);
    EXPECT_TRUE(Visible(io, IO::IDC_HDBT_CONTROL));
    EXPECT_FALSE(Visible(io, IO::IDC_AUDIO_SOURCE));
    EXPECT_EQ(io.ItemGetCurSel(IO::IDC_AUTO_SENSE), d.AutoSense);
    // Video/audio as reported: balanced on, PCM off, microphone on, two cameras.
    CPresentationVATaskPanelDlg& va = panel.GetVideoAudioDialog();
    EXPECT_EQ(va.IsDlgButtonChecked(VA::IDC_ANALOG), UINT(BST_CHECKED));
    EXPECT_EQ(va.IsDlgButtonChecked(VA::IDC_DIGITAL), UINT(BST_UNCHECKED));
    EXPECT_EQ(va.IsDlgButtonChecked(VA::IDC_MICROPHONE), UINT(BST_CHECKED));
    EXPECT_EQ(va.ItemGetCurSel(VA::IDC_CAMERA), 2);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);

    // A new name waits for Update and goes out with the family's words.
    panel.GetFieldEdit(1520)->setText(QStringLiteral("PODIUM"));
    EXPECT_TRUE(Marked(panel.GetFieldEdit(1520)));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    const Strings update = Sent([&] { panel.OnUpdateChanged(); }, 1);
    ASSERT_FALSE(update.empty());
    EXPECT_NE(update[0].find("PODIUM"), std::string::npos) << update[0];
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PresentationPanel, TheChoicesGoOutAtOnceAndABusyLinkSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(Start(20));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    CPresentationIOTaskPanelDlg& io = panel.GetIoDialog();
    EXPECT_EQ(Sent([&] { io.ChooseItem(IO::IDC_HDBT_CONTROL, 1); }, 1), Strings{"SPI01HBC2"});
    EXPECT_EQ(d.Sw_SerialIR[0], 2);
    EXPECT_EQ(Sent([&] { io.ChooseItem(IO::IDC_AUDIO_SOURCE, 2); }, 1), Strings{"SPOAS2"});
    const bool longRange = d.Sw_HDBTLongRange[0] == 0;  // what the click turns it to
    EXPECT_EQ(Sent([&] { io.GetDlgItemAs<QCheckBox>(IO::IDC_LONG_RANGE_INPUT)->click(); }, 1),
              Strings{longRange ? "SPI01LRM ON" : "SPI01LRM OFF"});
    EXPECT_EQ(d.Sw_HDBTLongRange[0], longRange ? 1 : 0);
    const int mode = (d.AutoSense + 1) % 3;
    EXPECT_EQ(Sent([&] { io.ChooseItem(IO::IDC_AUTO_SENSE, mode); }, 1),
              Strings{"SPCAS" + std::to_string(mode)});
    EXPECT_EQ(d.AutoSense, mode);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));

    // A choice sent as a direct command does not cut into a queued session:
    // told, not stored, shown as stored; sent once the session is done.
    d.Controller->QueueStatusRead();
    frame.logLines.clear();
    const int source = d.Sw_Audio[0];
    ASSERT_TRUE(io.ChooseItem(IO::IDC_AUDIO_SOURCE, (source + 1) % 3));
    EXPECT_EQ(ui.messages, (std::vector<CString>{SETTING_NOT_SENT_MESSAGE}));
    EXPECT_EQ(d.Sw_Audio[0], source);
    EXPECT_EQ(io.ItemGetCurSel(IO::IDC_AUDIO_SOURCE), source);
    EXPECT_TRUE(frame.Sent().empty());
    // The read reports the unit's own source again (it keeps no set value).
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
    const int next = (d.Sw_Audio[0] + 1) % 3;
    EXPECT_EQ(Sent([&] { io.ChooseItem(IO::IDC_AUDIO_SOURCE, next); }, 1),
              Strings{"SPOAS" + std::to_string(next)});

    // A write waits in the link: the mode is not taken, the list shows the
    // stored mode again and the user is told; chosen again later, it goes out.
    ui.messages.clear();
    d.Controller->QueueReboot();
    const int other = (mode + 1) % 3;
    ASSERT_TRUE(io.ChooseItem(IO::IDC_AUTO_SENSE, other));
    EXPECT_EQ(d.AutoSense, mode);
    EXPECT_EQ(io.ItemGetCurSel(IO::IDC_AUTO_SENSE), mode);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].Find(u"busy"), -1);
}

TEST_F(PresentationPanel, ApplySendsTheGroupInOrderSpacedOnTheClockWhileThePanelPaints)
{
    ASSERT_NO_FATAL_FAILURE(Start(18));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    CPresentationVATaskPanelDlg& va = panel.GetVideoAudioDialog();
    for (int i = 0; i < panel.GetTaskPanel().GetGroupCount(); ++i)
        panel.GetTaskPanel().GetAt(i)->SetExpanded(TRUE);
    va.CheckDlgButton(VA::IDC_AMP, BST_CHECKED);
    va.CheckDlgButton(VA::IDC_MICROPHONE, BST_UNCHECKED);
    va.ItemSetCurSel(VA::IDC_CAMERA, 0);
    // Ticked, not yet sent: marked, and nothing went out.
    EXPECT_TRUE(panel.IsControlMarked(va.GetDlgItem(VA::IDC_AMP)));
    EXPECT_EQ(va.GetDlgItem(VA::IDC_AMP)->palette().color(QPalette::Button),
              platform::qt::ToQColor(CColorEdit::CHANGED_BACK));
    EXPECT_TRUE(frame.Sent().empty());

    PaintCounter paints(frame);
    va.installEventFilter(&paints);
    const int start = static_cast<int>(clock.NowMs());
    Clocked(&va, [&] { va.ClickItem(VA::IDC_APPLY); });
    va.removeEventFilter(&paints);

    const auto sent = frame.Sent();
    Strings texts;
    for (const auto& s : sent)
        texts.push_back(s.second);
    EXPECT_EQ(texts, (Strings{"SPO01ON", "SPO02ON", "SPOAAE", "SPODAD", "SPOAMPON", "SPOMICOFF", "SPC CAM 0",
                              "SPC RSB 3"}))
        << ::testing::PrintToString(texts);
    ASSERT_EQ(sent.size(), 8u);
    // A 300 ms wait on the clock seam after each step (the two outputs are one step) ...
    EXPECT_EQ(steps, (Strings{"send SPO01ON", "send SPO02ON", "wait 300", "send SPOAAE", "wait 300", "send SPODAD",
                              "wait 300", "send SPOAMPON", "wait 300", "send SPOMICOFF", "wait 300",
                              "send SPC CAM 0", "wait 300", "send SPC RSB 3"}));
    // ... taken on the test clock: the steps are at least 300 ms of it apart.
    EXPECT_EQ(sent[0].first, start);
    for (size_t i = 2; i < sent.size(); ++i)
        EXPECT_GE(sent[i].first - sent[i - 1].first, 300) << texts[i];
    EXPECT_EQ(sent[1].first, sent[0].first);
    EXPECT_EQ(d.RsbModeSet, 1);
    EXPECT_EQ(d.CamAmpControl & 2, 2);
    // The window painted while the pass went on, between its first and last command.
    EXPECT_TRUE(std::any_of(paints.paintsAfter.begin(), paints.paintsAfter.end(),
                            [&](size_t n) { return n >= 1 && n < sent.size(); }))
        << paints.paintsAfter.size() << " paints";
    // What the group shows is the unit's now.
    EXPECT_FALSE(panel.IsControlMarked(va.GetDlgItem(VA::IDC_AMP)));
    for (int id : {VA::IDC_OUTPUT1_ON, VA::IDC_OUTPUT2_ON, VA::IDC_ANALOG, VA::IDC_DIGITAL, VA::IDC_MICROPHONE,
                   VA::IDC_CAMERA}) {
        EXPECT_FALSE(panel.IsControlMarked(va.GetDlgItem(id))) << id;
    }
    EXPECT_NE(va.GetDlgItem(VA::IDC_AMP)->palette().color(QPalette::Button),
              platform::qt::ToQColor(CColorEdit::CHANGED_BACK));
    // The unit got the same, in the same order.
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.HasReceived("SPC RSB 3"); }));
}

// Types 26 and 27 hide the boxes of output 2, the amplifier and the
// microphone; "Apply" sends the group whole all the same, each hidden box
// with the state the unit reported, whatever it showed for another model.
TEST_F(PresentationPanel, ModelsWithoutASecondOutputSendTheirHiddenBoxesAsTheUnitReportedThem)
{
    ASSERT_NO_FATAL_FAILURE(Start(26));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    CPresentationVATaskPanelDlg& va = panel.GetVideoAudioDialog();
    EXPECT_FALSE(Visible(va, VA::IDC_OUTPUT2_ON));
    EXPECT_FALSE(Visible(va, VA::IDC_AMP));
    EXPECT_FALSE(Visible(va, VA::IDC_MICROPHONE));
    for (const int output2 : {0, 1}) {
        SCOPED_TRACE(output2);
        d.Sw_Enable[1] = output2;
        panel.SetDevice(&d);
        frame.logLines.clear();
        Clocked(&va, [&] { va.ClickItem(VA::IDC_APPLY); });
        Strings texts;
        for (const auto& s : frame.Sent())
            texts.push_back(s.second);
        ASSERT_GE(texts.size(), 6u) << ::testing::PrintToString(texts);
        EXPECT_EQ(texts[0], "SPO01ON");
        EXPECT_EQ(texts[1], output2 ? "SPO02ON" : "SPO02OFF");
        EXPECT_EQ(texts[4], (d.CamAmpControl & 2) ? "SPOAMPON" : "SPOAMPOFF");
        EXPECT_EQ(texts[5], d.MicControl ? "SPOMICON" : "SPOMICOFF");
        EXPECT_EQ(d.Sw_Enable[1], output2);
    }
    // Its HDBT output is output 1.
    const size_t before = frame.Sent().size();
    panel.GetIoDialog().GetDlgItemAs<QCheckBox>(IO::IDC_LONG_RANGE_OUTPUT)->click();
    ASSERT_EQ(frame.Sent().size(), before + 1);
    EXPECT_EQ(frame.Sent().back().second.rfind("SPO01LRMO", 0), 0u) << frame.Sent().back().second;

    // A one-output model with an amplifier shown next: its controls come back.
    d.DeviceType = 22;
    panel.SetDevice(&d);
    EXPECT_TRUE(Visible(va, VA::IDC_AMP));
    EXPECT_TRUE(Visible(va, VA::IDC_MICROPHONE));
    EXPECT_TRUE(Visible(va, VA::IDC_CAMERA));
    EXPECT_FALSE(Visible(va, VA::IDC_OUTPUT2_ON));
    frame.logLines.clear();
    Clocked(&va, [&] { va.ClickItem(VA::IDC_APPLY); });
    ASSERT_FALSE(frame.Sent().empty());
    EXPECT_EQ(frame.Sent()[0].second.rfind("SPO O", 0), 0u) << frame.Sent()[0].second;
    for (const auto& s : frame.Sent())
        EXPECT_EQ(s.second.find("SPO0"), std::string::npos) << s.second;
}

// "Apply" while no route reaches the unit, or while a session of its link
// has work queued: the user is told, nothing of the group is stored as the
// unit's and the boxes keep the user's choices; once the unit can be reached,
// the next "Apply" sends them.
TEST_F(PresentationPanel, AnApplyThatCannotGoOutIsToldAndTheNextApplySendsIt)
{
    ASSERT_NO_FATAL_FAILURE(Start(18));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    CPresentationVATaskPanelDlg& va = panel.GetVideoAudioDialog();
    CCommThread* port = d.SerialThread;
    struct Case {
        const char* what;
        std::function<void()> cut, mend;
    };
    const Case cases[] = {
        {"no route: no port, no frame to connect through",
         [&] {
             d.SerialThread = nullptr;
             d.SetOwner(nullptr);
         },
         [&] {
             d.SerialThread = port;
             d.SetOwner(&frame);
         }},
        {"a status read queued on the link", [&] { d.Controller->QueueStatusRead(); },
         [&] { ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); })); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        // The other microphone state and camera count than the unit's.
        const int mic = d.MicControl;
        const int cameras = d.CamNumber;
        const int camera = cameras != 0 ? 0 : 2;
        const UINT micBox = mic != 0 ? BST_UNCHECKED : BST_CHECKED;
        va.CheckDlgButton(VA::IDC_MICROPHONE, micBox);
        va.ItemSetCurSel(VA::IDC_CAMERA, camera);
        c.cut();
        const size_t before = unit.Received().size();
        frame.logLines.clear();
        ASSERT_TRUE(va.ClickItem(VA::IDC_APPLY));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], CString(SETTING_NOT_SENT_MESSAGE));
        EXPECT_TRUE(frame.Sent().empty());
        EXPECT_EQ(d.MicControl, mic);
        EXPECT_EQ(d.CamNumber, cameras);
        c.mend();
        for (const std::string& line : unit.SentSince(before))
            EXPECT_TRUE(line.rfind("SPO", 0) != 0 && line.rfind("SPC", 0) != 0) << line;
        // Shown as the user left it, and sent by the next "Apply".
        EXPECT_EQ(va.IsDlgButtonChecked(VA::IDC_MICROPHONE), micBox);
        EXPECT_EQ(va.ItemGetCurSel(VA::IDC_CAMERA), camera);
        const std::string micText = mic != 0 ? "SPOMICOFF" : "SPOMICON";
        const std::string cameraText = "SPC CAM " + std::to_string(camera);
        const size_t applied = unit.Received().size();
        ASSERT_TRUE(va.ClickItem(VA::IDC_APPLY));
        auto sentNow = [&](const std::string& text) {
            const Strings sent = unit.SentSince(applied);
            return std::find(sent.begin(), sent.end(), text) != sent.end();
        };
        ASSERT_TRUE(unit.RunUntil(d, [&] { return sentNow(cameraText) && unit.Settled(d); }))
            << ::testing::PrintToString(unit.SentSince(applied));
        EXPECT_TRUE(sentNow(micText));
        EXPECT_EQ(d.MicControl, mic != 0 ? 0 : 1);
        EXPECT_EQ(d.CamNumber, camera);
        EXPECT_EQ(ui.messages.size(), 1u);
    }
}

// A unit whose address changed since it was last read (the device holds the
// old one, as read and as edited): "Read Device Settings" shows the new MAC
// and IP as read, unmarked, and Update of a new name does not write the old
// address back.
TEST_F(PresentationPanel, AReadTakesTheUnitsNewAddressAsReadAndAsEdited)
{
    ASSERT_NO_FATAL_FAILURE(Start(23));
    // Found by its status header's "F/W Version : ", then given an older address.
    ASSERT_TRUE(Detect(d, unit)) << ::testing::PrintToString(unit.Received());
    EXPECT_EQ(d.MainVersion, u"1.4.7");
    d.MainMAC = d.NewMainMAC = u"3A:C4:17:00:00:77";
    d.MainIPAddress = d.NewMainIPAddress = u"192.168.001.077";
    frame.serviceMode = true;  // the MAC edit can be edited
    panel.SetDevice(&d);
    ASSERT_EQ(Text(1522), u"192.168.001.077");
    panel.OnReadSettings();
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d) && d.MainIPAddress == u"192.168.001.050"; }))
        << ::testing::PrintToString(unit.Received());
    panel.SetDevice(&d);
    EXPECT_EQ(Text(1522), u"192.168.001.050");
    EXPECT_EQ(Text(1528), u"3A:C4:17:00:00:01");
    for (int id : {1522, 1528})
        EXPECT_FALSE(Marked(panel.GetFieldEdit(id))) << id;
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);

    const size_t before = unit.Received().size();
    panel.GetFieldEdit(1520)->setText(QStringLiteral("PODIUM"));
    const Strings update = Sent([&] { panel.OnUpdateChanged(); }, 1);
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
    ASSERT_FALSE(update.empty());
    EXPECT_NE(update[0].find("PODIUM"), std::string::npos) << update[0];
    for (const std::string& line : unit.SentSince(before)) {
        EXPECT_EQ(line.find("077"), std::string::npos) << line;
        EXPECT_EQ(line.find(":77"), std::string::npos) << line;
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PresentationPanel, TypeTwentyOneShowsNoPortRowsOfAnotherModel)
{
    ASSERT_NO_FATAL_FAILURE(Start(21));
    d.DeviceType = 18;
    panel.SetDevice(&d);
    CPresentationIOTaskPanelDlg& io = panel.GetIoDialog();
    ASSERT_TRUE(Visible(io, IO::IDC_STATUS_FIRST));
    d.DeviceType = 21;
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    for (size_t row = 0; row < IO::RowLabels().size(); ++row) {
        EXPECT_FALSE(Visible(io, IO::RowLabels()[row])) << row;
        EXPECT_FALSE(Visible(io, IO::IDC_STATUS_FIRST + int(row))) << row;
    }
    EXPECT_TRUE(Visible(io, IO::IDC_AUTO_SENSE));
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-UGM72U Information");
}

TEST_F(PresentationPanel, TheBootloaderStateMarksLocksDropsAndQueuesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start(18));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    panel.GetFieldEdit(1522)->setText(QStringLiteral("10.0.0.9"));
    d.SpecControl = 1;
    d.LinkState = 1;
    panel.SetDevice(&d);
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-GM42-2 Information");
    EXPECT_EQ(Text(1520), u"LECTERN (Bootloader)");
    EXPECT_TRUE(Marked(panel.GetFieldEdit(1520)));
    for (int id : {1520, 1528, 1522, 1523, 1524, 1525})
        EXPECT_TRUE(panel.GetFieldEdit(id)->isReadOnly()) << id;
    EXPECT_EQ(d.NewMainIPAddress, d.MainIPAddress);
    EXPECT_FALSE(panel.CheckModified());
    panel.OnUpdateChanged();
    panel.OnRewriteAll();
    const int mode = d.AutoSense;
    panel.GetIoDialog().ChooseItem(IO::IDC_AUTO_SENSE, (mode + 1) % 3);
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
    EXPECT_EQ(d.AutoSense, mode);
    EXPECT_EQ(panel.GetIoDialog().ItemGetCurSel(IO::IDC_AUTO_SENSE), mode);
}

// A unit from a configuration file (no link): the "-2" model of type 23 with
// five cameras stored, the amplifier and microphone on.
TEST(PresentationPanelFromFile, AConfigurationFileFillsThePanelAndMarksTheEditedName)
{
    CSDevice saved;
    saved.DeviceType = 23;
    saved.SpecControl = 1;
    saved.DeviceName = saved.NewDeviceName = u"Hall";
    saved.MainIPAddress = saved.NewMainIPAddress = u"192.168.001.070";
    saved.CamNumber = 5;
    saved.CamAmpControl = 3;
    saved.MicControl = 1;
    saved.AutoSense = 2;
    Json::Value file;
    saved.WriteConfigJson(file, -1);
    CSDevice d;
    d.ReadConfigJson(file);
    ASSERT_EQ(d.DeviceType, 23);

    ScriptedDeviceUi ui;
    zvtest::RecordingPanelHost host;
    CTaskPresentationProperties panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    panel.SetDevice(&d);
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-Vex4x1X-2 Information");
    // The file keeps the unit's name: shown as it, unmarked.
    EXPECT_EQ(FromQString(panel.GetFieldEdit(1520)->text()), u"Hall");
    const auto* name = panel.GetFieldEdit(1520);
    EXPECT_EQ(name->GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    CPresentationVATaskPanelDlg& va = panel.GetVideoAudioDialog();
    // One camera at most on this model: "Disable", "1 Camera", the second chosen.
    EXPECT_EQ(va.ItemGetCount(VA::IDC_CAMERA), 2);
    EXPECT_EQ(va.ItemGetCurSel(VA::IDC_CAMERA), 1);
    EXPECT_EQ(va.IsDlgButtonChecked(VA::IDC_AMP), UINT(BST_CHECKED));
    EXPECT_EQ(va.IsDlgButtonChecked(VA::IDC_MICROPHONE), UINT(BST_CHECKED));
    // The boxes show the stored values; the list cannot show five cameras
    // (its "Apply" would store one): marked.
    EXPECT_FALSE(panel.IsControlMarked(va.GetDlgItem(VA::IDC_AMP)));
    EXPECT_FALSE(panel.IsControlMarked(va.GetDlgItem(VA::IDC_MICROPHONE)));
    EXPECT_TRUE(panel.IsControlMarked(va.GetDlgItem(VA::IDC_CAMERA)));
    EXPECT_EQ(panel.GetIoDialog().ItemGetCurSel(IO::IDC_AUTO_SENSE), 2);
    EXPECT_EQ(panel.GetIoDialog().GetDlgItemText(IO::IDC_STATUS_FIRST + 5), u"HDMI, In= 1, Link= Off");
    // An edit pending when the unit is shown again is marked.
    d.NewDeviceName = u"Hall 2";
    panel.SetDevice(&d);
    EXPECT_EQ(FromQString(panel.GetFieldEdit(1520)->text()), u"Hall 2");
    EXPECT_EQ(name->GetBkColor(), CColorEdit::CHANGED_BACK);
    EXPECT_EQ(name->GetTextColor(), CColorEdit::CHANGED_TEXT);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
}

// ---- the USB presentation switchers ------------------------------------------------------

TEST_F(PresentationUsbPanel, AReadFillsTheScalerAndTheNameIsShownOnly)
{
    ASSERT_NO_FATAL_FAILURE(Start(25, [](zvsim::McConsoleSim& c) { c.State().values["EDID2"] = 3; }));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-J2x1HMTx Information");
    EXPECT_EQ(panel.GetNetworkGroup(), nullptr);
    EXPECT_EQ(Text(1520), u"LECTERN");
    EXPECT_TRUE(panel.GetFieldEdit(1520)->isReadOnly());
    CPresentationIOUSBTaskPanelDlg& io = panel.GetIoDialog();
    EXPECT_EQ(io.GetDlgItemText(UIO::IDC_STATUS_FIRST + 0), u"HDMI 1, Link= On");
    EXPECT_EQ(io.GetDlgItemText(UIO::IDC_STATUS_FIRST + 1), u"VGA, Link= Off");
    EXPECT_EQ(io.GetDlgItemText(UIO::IDC_STATUS_FIRST + 3).Left(13), u"HDBT, In= 1, ");
    // The scaler as the unit reports it (RES=5, AR=1, PM=2, CT=3 "Ures").
    EXPECT_EQ(io.ItemGetCurSel(UIO::IDC_OUTPUT_RESOLUTION), 5);
    EXPECT_EQ(io.ItemGetCurSel(UIO::IDC_ASPECT_RATIO), 1);
    EXPECT_EQ(io.ItemGetCurSel(UIO::IDC_PICTURE_MODE), 2);
    CPresentationVUSBTaskPanelDlg& video = panel.GetVideoDialog();
    EXPECT_FALSE(panel.GetVideoGroup()->isHidden());
    EXPECT_EQ(video.ItemGetCurSel(UV::IDC_COLOR_TONE), 3);
    EXPECT_EQ(video.GetDlgItemText(2947), u"128");
    EXPECT_FALSE(video.GetDlgItemAs<QLineEdit>(2947)->isReadOnly());
    // The VGA input reported "DEFAULT 2": the third item; the fourth goes out
    // in the unit's numbering and is stored as the reading stores it.
    EXPECT_EQ(io.ItemGetCurSel(UIO::IDC_VGA_EDID), 2);
    EXPECT_EQ(Sent([&] { io.ChooseItem(UIO::IDC_VGA_EDID, 3); }, 1), Strings{"SPVEDID3"});
    EXPECT_EQ(d.Sw_EDID[1], 4);
    panel.SetDevice(&d);
    EXPECT_EQ(io.ItemGetCurSel(UIO::IDC_VGA_EDID), 3);
    EXPECT_EQ(Sent([&] { io.ChooseItem(UIO::IDC_OUTPUT_RESOLUTION, 8); }, 1), Strings{"SPVRES8"});
    const bool on = d.Sw_Enable[0] == 0;
    EXPECT_EQ(Sent([&] { io.GetDlgItemAs<QCheckBox>(UIO::IDC_OUTPUT_ON)->click(); }, 1),
              Strings{on ? "SPOON" : "SPOOFF"});

    // A name from a configuration file that differs: shown, never a change,
    // and the pane's writes send nothing.
    d.NewDeviceName = u"OTHER";
    panel.SetDevice(&d);
    EXPECT_FALSE(panel.CheckModified());
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    const size_t before = unit.Received().size();
    panel.OnUpdateChanged();
    panel.OnRewriteAll();
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
    EXPECT_EQ(unit.Received().size(), before);
}

TEST_F(PresentationUsbPanel, ApplySendsTheVideoSettingsInOrderSpacedOnTheClock)
{
    ASSERT_NO_FATAL_FAILURE(Start(25));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    CPresentationVUSBTaskPanelDlg& video = panel.GetVideoDialog();
    for (int i = 0; i < panel.GetTaskPanel().GetGroupCount(); ++i)
        panel.GetTaskPanel().GetAt(i)->SetExpanded(TRUE);
    video.GetDlgItemAs<QLineEdit>(2947)->setText(QStringLiteral("5"));
    video.GetDlgItemAs<QLineEdit>(2948)->setText(QStringLiteral("255"));
    video.GetDlgItemAs<QLineEdit>(2949)->setText(QStringLiteral("001"));
    video.GetDlgItemAs<QLineEdit>(2951)->setText(QString());
    EXPECT_TRUE(panel.IsControlMarked(video.GetDlgItem(2947)));
    // An empty edit shows no number and "Apply" leaves the unit's value.
    EXPECT_FALSE(panel.IsControlMarked(video.GetDlgItem(2951)));

    PaintCounter paints(frame);
    video.installEventFilter(&paints);
    const int start = static_cast<int>(clock.NowMs());
    Clocked(&video, [&] { video.ClickItem(UV::IDC_APPLY); });
    video.removeEventFilter(&paints);

    const auto sent = frame.Sent();
    Strings texts;
    for (const auto& s : sent)
        texts.push_back(s.second);
    // Colour tone, then red .. phase in their fixed order (horizontal before
    // vertical), an empty edit skipped.
    const Strings expected = {"SPVCT3",    "SPVCTR005", "SPVCTG255", "SPVCTB001", "SPVPB055",
                              "SPVMIH051", "SPVMIV049", "SPVAHS030", "SPVAP020"};
    ASSERT_EQ(Strings(texts.begin(), texts.begin() + std::min(texts.size(), expected.size())), expected)
        << ::testing::PrintToString(texts);
    // A 100 ms wait on the clock seam after each, taken on the test clock.
    ASSERT_GE(steps.size(), 2 * expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(steps[2 * i], "send " + expected[i]);
        EXPECT_EQ(steps[2 * i + 1], "wait 100");
    }
    EXPECT_EQ(sent[0].first, start);
    for (size_t i = 1; i < expected.size(); ++i)
        EXPECT_GE(sent[i].first - sent[i - 1].first, 100) << texts[i];
    EXPECT_EQ(d.UsbValues[5], 255);
    EXPECT_EQ(d.UsbValues[6], 1);
    EXPECT_TRUE(std::any_of(paints.paintsAfter.begin(), paints.paintsAfter.end(),
                            [&](size_t n) { return n >= 1 && n < expected.size(); }));
    EXPECT_FALSE(panel.IsControlMarked(video.GetDlgItem(2947)));
    // What "Apply" sent is stored: the unit's values now.
    for (int id : CTaskPresentationUSBProperties::VIDEO_EDITS) {
        EXPECT_FALSE(panel.IsControlMarked(video.GetDlgItem(id))) << id;
    }
}

// An adjustment the unit cannot take as typed (not digits only, or outside
// its range: 1 to 255 for the colours, 0 to 100 for the others) is refused
// by "Apply" with a message naming it: nothing of the pass goes out or is
// stored, and the edit keeps the text; corrected, the next "Apply" sends it.
TEST_F(PresentationUsbPanel, ApplyRefusesAnAdjustmentTheUnitCannotTakeAndSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start(25));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    CPresentationVUSBTaskPanelDlg& video = panel.GetVideoDialog();
    struct Case {
        int id;
        const char* typed;
        const char16_t* message;
    };
    const Case cases[] = {
        {2947, "abc", u"Error! Wrong Red: abc (1 to 255). Please correct it; nothing was sent."},
        {2947, "999999", u"Error! Wrong Red: 999999 (1 to 255). Please correct it; nothing was sent."},
        {2947, "0", u"Error! Wrong Red: 0 (1 to 255). Please correct it; nothing was sent."},
        {2948, "256", u"Error! Wrong Green: 256 (1 to 255). Please correct it; nothing was sent."},
        {2949, "12b", u"Error! Wrong Blue: 12b (1 to 255). Please correct it; nothing was sent."},
        {2950, "101", u"Error! Wrong Brightness: 101 (0 to 100). Please correct it; nothing was sent."},
        {2951, "-5", u"Error! Wrong Contrast: -5 (0 to 100). Please correct it; nothing was sent."},
        {2953, " 7", u"Error! Wrong Image Hor.:  7 (0 to 100). Please correct it; nothing was sent."},
        {2952, "+7", u"Error! Wrong Image Vert.: +7 (0 to 100). Please correct it; nothing was sent."},
        {2954, "1e2", u"Error! Wrong Adj. Width: 1e2 (0 to 100). Please correct it; nothing was sent."},
        {2955, "4294967297", u"Error! Wrong Adj. Phase: 4294967297 (0 to 100). Please correct it; nothing was sent."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.messages.clear();
        panel.SetDevice(&d);
        const std::vector<int> stored(std::begin(d.UsbValues), std::end(d.UsbValues));
        auto* edit = video.GetDlgItemAs<QLineEdit>(c.id);
        ASSERT_NE(edit, nullptr);
        ASSERT_FALSE(edit->isReadOnly());
        edit->setText(QString::fromUtf8(c.typed));
        EXPECT_TRUE(panel.IsControlMarked(edit));
        const size_t before = unit.Received().size();
        frame.logLines.clear();
        ASSERT_TRUE(video.ClickItem(UV::IDC_APPLY));
        EXPECT_EQ(ui.messages, std::vector<CString>{c.message});
        EXPECT_TRUE(frame.Sent().empty());
        EXPECT_EQ(std::vector<int>(std::begin(d.UsbValues), std::end(d.UsbValues)), stored);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
        EXPECT_TRUE(d.Controller->IsQueueEmpty()) << "no read-back";
        EXPECT_EQ(unit.Received().size(), before);
    }

    // Corrected, the next "Apply" sends it (leading zeros are digits too).
    ui.messages.clear();
    video.GetDlgItemAs<QLineEdit>(2955)->setText(QStringLiteral("0042"));
    const size_t before = unit.Received().size();
    ASSERT_TRUE(video.ClickItem(UV::IDC_APPLY));
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.HasReceived("SPVAP042") && unit.Settled(d); }));
    EXPECT_EQ(unit.SentSince(before).at(0), "SPVCT3");
}

// A colour the unit never reported (0, outside 1 to 255) in an edit locked by
// a colour tone other than "Ures" is no entry of the user's: "Apply" sends
// the rest and leaves that colour out.
TEST_F(PresentationUsbPanel, ALockedColourTheUnitNeverReportedIsNotSent)
{
    ASSERT_NO_FATAL_FAILURE(Start(25));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    CPresentationVUSBTaskPanelDlg& video = panel.GetVideoDialog();
    d.UsbValues[3] = 0;  // "Standard"
    d.UsbValues[4] = 0;
    panel.SetDevice(&d);
    ASSERT_TRUE(video.GetDlgItemAs<QLineEdit>(2947)->isReadOnly());
    ASSERT_EQ(video.GetDlgItemText(2947), u"0");
    const size_t before = unit.Received().size();
    ASSERT_TRUE(video.ClickItem(UV::IDC_APPLY));
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.HasReceived("SPVAP020") && unit.Settled(d); }));
    const Strings sent = unit.SentSince(before);
    EXPECT_EQ(sent.at(0), "SPVCT0");
    EXPECT_EQ(sent.at(1).rfind("SPVCTG", 0), 0u) << sent.at(1);
    for (const std::string& line : sent)
        EXPECT_EQ(line.rfind("SPVCTR", 0), std::string::npos) << line;
}

// A scaler choice that no route takes, or chosen while a session of the link
// has work queued: the user is told, the stored choice stays and the list
// shows it again; chosen again once the unit can be reached, it goes out. A
// choice the unit already has sends nothing.
TEST_F(PresentationUsbPanel, AScalerChoiceThatCannotGoOutIsToldAndChoosingItAgainSendsIt)
{
    ASSERT_NO_FATAL_FAILURE(Start(25));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    CPresentationIOUSBTaskPanelDlg& io = panel.GetIoDialog();
    CCommThread* port = d.SerialThread;
    struct Case {
        const char* what;
        int id, item;
        int* stored;
        int storedAs;
        const char* command;
        bool busy;  // a status read queued on the link; otherwise no route
    };
    const Case cases[] = {
        {"VGA EDID", UIO::IDC_VGA_EDID, 3, &d.Sw_EDID[1], 4, "SPVEDID3", false},
        {"resolution", UIO::IDC_OUTPUT_RESOLUTION, 8, &d.UsbValues[0], 8, "SPVRES8", false},
        {"aspect ratio", UIO::IDC_ASPECT_RATIO, 2, &d.UsbValues[1], 2, "SPVAR2", false},
        {"picture mode", UIO::IDC_PICTURE_MODE, 3, &d.UsbValues[2], 3, "SPVPM3", false},
        {"resolution on a busy line", UIO::IDC_OUTPUT_RESOLUTION, 6, &d.UsbValues[0], 6, "SPVRES6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        const int stored = *c.stored;
        const int shown = io.ItemGetCurSel(c.id);
        ASSERT_NE(stored, c.storedAs);
        if (c.busy) {
            d.Controller->QueueStatusRead();
        } else {
            d.SerialThread = nullptr;
            d.SetOwner(nullptr);
        }
        frame.logLines.clear();
        ASSERT_TRUE(io.ChooseItem(c.id, c.item));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], CString(SETTING_NOT_SENT_MESSAGE));
        EXPECT_EQ(*c.stored, stored);
        EXPECT_EQ(io.ItemGetCurSel(c.id), shown);
        EXPECT_TRUE(frame.Sent().empty());
        if (c.busy) {
            ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
        } else {
            d.SerialThread = port;
            d.SetOwner(&frame);
        }
        EXPECT_EQ(Sent([&] { ASSERT_TRUE(io.ChooseItem(c.id, c.item)); }, 1), Strings{c.command});
        EXPECT_EQ(*c.stored, c.storedAs);
        frame.logLines.clear();
        ASSERT_TRUE(io.ChooseItem(c.id, c.item));
        EXPECT_TRUE(frame.Sent().empty()) << "the unit has it";
        EXPECT_EQ(ui.messages.size(), 1u);
    }
}

// The video "Apply" with no route to the unit: the user is told, the
// adjustments stay the unit's, the edit keeps what was typed, and the next
// "Apply" sends it.
TEST_F(PresentationUsbPanel, AVideoApplyThatFindsNoRouteIsToldAndTheNextApplySendsIt)
{
    ASSERT_NO_FATAL_FAILURE(Start(25));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    CPresentationVUSBTaskPanelDlg& video = panel.GetVideoDialog();
    ASSERT_EQ(d.UsbValues[4], 128);
    video.GetDlgItemAs<QLineEdit>(2947)->setText(QStringLiteral("77"));
    CCommThread* port = d.SerialThread;
    d.SerialThread = nullptr;
    d.SetOwner(nullptr);
    ASSERT_TRUE(video.ClickItem(UV::IDC_APPLY));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], CString(SETTING_NOT_SENT_MESSAGE));
    EXPECT_EQ(d.UsbValues[4], 128);
    EXPECT_EQ(video.GetDlgItemText(2947), u"77");
    EXPECT_TRUE(d.Controller->IsQueueEmpty()) << "no read-back";

    d.SerialThread = port;
    d.SetOwner(&frame);
    const size_t before = unit.Received().size();
    ASSERT_TRUE(video.ClickItem(UV::IDC_APPLY));
    EXPECT_EQ(d.UsbValues[4], 77);  // until the read-back brings what the unit reports
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.HasReceived("SPVCTR077"); }));
    EXPECT_EQ(unit.SentSince(before).at(0), "SPVCT3");
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(PresentationUsbPanel, TypeTwentyFourHasNoVideoGroupAndItsSecondInputIsDisplayPort)
{
    ASSERT_NO_FATAL_FAILURE(Start(24));
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_TRUE(panel.GetVideoGroup()->isHidden());
    CPresentationIOUSBTaskPanelDlg& io = panel.GetIoDialog();
    EXPECT_EQ(io.GetDlgItemText(UIO::IDC_STATUS_FIRST + 1), u"Display Port, Link= Off");
    EXPECT_FALSE(Visible(io, UIO::IDC_VGA_EDID));
    EXPECT_FALSE(Visible(io, UIO::IDC_OUTPUT_RESOLUTION));
    EXPECT_TRUE(Visible(io, UIO::IDC_AUTO_SENSE));
    d.LinkState = 1;
    panel.SetDevice(&d);
    EXPECT_EQ(Text(1520), u"LECTERN (Bootloader)");
    EXPECT_TRUE(panel.GetFieldEdit(1520)->isReadOnly());
    EXPECT_FALSE(panel.CheckModified());
}

// ---- in the main frame's Properties pane -------------------------------------------------

struct PresentationInThePane : zvtest::MainFrameTest {
    PresentationInThePane() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1200, 1400)) {}
    void TearDown() override
    {
        unit.Stop();
        MainFrameTest::TearDown();
    }
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }
    QDockWidget* Pane() { return frame->PaneManager().FindPane(CMainFrame::ID_PANE_PROPERTIES); }

    // A unit of `type` selected, read, shown again, every group open; the
    // picture of the whole pane kept as `name`.
    template <class Panel>
    Panel* ShowFilled(CSDevice& d, int type, int slot, const char* className, const char16_t* name,
                      const std::function<void(zvsim::McConsoleSim&)>& shape = nullptr)
    {
        EXPECT_TRUE(unit.Start(d, type, ModelOf(type).c_str(), [&](zvsim::McConsoleSim& c) {
            c.SetIdentity(2);
            c.State().name = "LECTERN";
            if (shape)
                shape(c);
        }));
        // Detected beside the frame (whose device lists the test's unit never joins).
        RecordingFrame finder;
        d.SetOwner(&finder);
        EXPECT_TRUE(Detect(d, unit));
        d.SetOwner(frame->DeviceOwner());
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
        EXPECT_EQ(PaneHost().GetCurrentPanel(), slot);
        EXPECT_STREQ(CDialogProperties::PanelClassName(slot), className);
        auto* panel = dynamic_cast<Panel*>(PaneHost().GetPanelWnd(slot));
        if (!panel)
            return nullptr;
        PaneHost().OnReadSettings();
        EXPECT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d) && d.Sw_InLink[0]; }));
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &d);
        frame->resizeDocks({Pane()}, {340}, Qt::Horizontal);
        CPropTaskPanel& tp = panel->GetTaskPanel();
        for (int i = 0; i < tp.GetGroupCount(); ++i)
            tp.GetAt(i)->SetExpanded(TRUE);
        EXPECT_TRUE(zvtest::PumpPosted());
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->GetDevice(), &d);
        bool versionShown = false;
        for (QLineEdit* edit : tp.findChildren<QLineEdit*>())
            versionShown |= edit->isReadOnly() && edit->isVisible() && edit->text() == QStringLiteral("1.4.7");
        EXPECT_TRUE(versionShown);
        const QRect pane(Pane()->mapToGlobal(QPoint(0, 0)), Pane()->size());
        const QRect tasks(tp.mapToGlobal(QPoint(0, 0)), tp.size());
        EXPECT_TRUE(pane.contains(tasks));
        EXPECT_EQ(tasks.width(), PaneHost().GetWnd()->width());
        EXPECT_TRUE(zvtest::DrawnInside(&tp, Pane()));
        EXPECT_TRUE(zvtest::IsDrawn(zvtest::GrabImage(Pane())));
        EXPECT_TRUE(zvtest::GrabWidgetToPng(Pane(), zvtest::ArtifactPath((CString(name) + u".png").ToUtf8())));
        zvtest::KeepScreenshot(Pane(), name);
        return panel;
    }

    zvtest::PtySimUnit unit;
    ScriptedDeviceUi ui;
};

TEST_F(PresentationInThePane, ASelectedPresentationSwitcherShowsItsFilledPanel)
{
    CSDevice d;
    auto* panel = ShowFilled<CTaskPresentationProperties>(d, 18, CDialogProperties::PANEL_PRESENTATION,
                                                          "CTaskPresentationProperties",
                                                          u"presentation-properties-pane");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetInfoGroup()->GetCaption(), u"ZV-GM42 Information");
    EXPECT_EQ(FromQString(panel->GetFieldEdit(1520)->text()), u"LECTERN");
    EXPECT_TRUE(panel->GetIoDialog().GetDlgItem(IO::IDC_STATUS_FIRST)->isVisible());
    EXPECT_EQ(panel->GetIoDialog().GetDlgItemText(IO::IDC_STATUS_FIRST), CTaskPresentationProperties::StatusText(d, 0));
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
}

// A unit that reports its camera control off: the camera list shows the
// stored number ("1 Camera", the default), and "Apply" sends the group's
// boxes but no camera setting, nor the camera's "SPC RSB 3". Picked by the
// user, even the count the list showed goes out with the next "Apply".
TEST_F(PresentationInThePane, ApplySendsNoCameraToAUnitWithItsCameraControlOffUntilTheUserPicksOne)
{
    CSDevice d;
    auto* panel = ShowFilled<CTaskPresentationProperties>(
        d, 18, CDialogProperties::PANEL_PRESENTATION, "CTaskPresentationProperties", u"presentation-camera-off-pane",
        [](zvsim::McConsoleSim& c) { c.State().values["CAM"] = 0; });
    ASSERT_NE(panel, nullptr);
    CPresentationVATaskPanelDlg& va = panel->GetVideoAudioDialog();
    ASSERT_EQ(d.CamAmpControl & 1, 0);
    ASSERT_TRUE(va.GetDlgItem(VA::IDC_CAMERA)->isVisible());
    EXPECT_EQ(va.GetDlgItemAs<QComboBox>(VA::IDC_CAMERA)->currentText(), QStringLiteral("1 Camera"));
    EXPECT_EQ(va.IsDlgButtonChecked(VA::IDC_AMP), UINT(BST_UNCHECKED));

    size_t before = unit.Received().size();
    ASSERT_TRUE(va.ClickItem(VA::IDC_APPLY));
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.HasReceived("SPOMICOFF") || unit.HasReceived("SPOMICON"); }));
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
    for (const std::string& line : unit.SentSince(before))
        EXPECT_EQ(line.rfind("SPC ", 0), std::string::npos) << line;
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(d.CamAmpControl & 1, 0);

    // The user picks the count the list shows: it goes out, then the rate.
    ASSERT_TRUE(va.ChooseItem(VA::IDC_CAMERA, 1));
    before = unit.Received().size();
    ASSERT_TRUE(va.ClickItem(VA::IDC_APPLY));
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.HasReceived("SPC RSB 3") && unit.Settled(d); }));
    const Strings sent = unit.SentSince(before);
    const auto cam = std::find(sent.begin(), sent.end(), "SPC CAM 1");
    ASSERT_NE(cam, sent.end()) << ::testing::PrintToString(sent);
    EXPECT_LT(cam - sent.begin(), std::find(sent.begin(), sent.end(), "SPC RSB 3") - sent.begin());
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
}

TEST_F(PresentationInThePane, ASelectedUsbPresentationSwitcherShowsItsFilledPanel)
{
    CSDevice d;
    auto* panel = ShowFilled<CTaskPresentationUSBProperties>(d, 25, CDialogProperties::PANEL_PRESENTATION_USB,
                                                             "CTaskPresentationUSBProperties",
                                                             u"presentationusb-properties-pane");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetInfoGroup()->GetCaption(), u"ZV-J2x1HMTx Information");
    EXPECT_TRUE(panel->GetVideoDialog().GetDlgItem(2947)->isVisible());
    EXPECT_EQ(panel->GetVideoDialog().GetDlgItemText(2947), u"128");
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
}

// In the pane as in the panel: a red the unit cannot take is refused by
// "Apply" with a message, and the unit gets nothing of the pass.
TEST_F(PresentationInThePane, TheUsbSwitchersApplyRefusesAnAdjustmentOutsideItsRange)
{
    CSDevice d;
    auto* panel = ShowFilled<CTaskPresentationUSBProperties>(d, 25, CDialogProperties::PANEL_PRESENTATION_USB,
                                                             "CTaskPresentationUSBProperties",
                                                             u"presentationusb-refused-pane");
    ASSERT_NE(panel, nullptr);
    CPresentationVUSBTaskPanelDlg& video = panel->GetVideoDialog();
    auto* red = video.GetDlgItemAs<QLineEdit>(2947);
    ASSERT_TRUE(red->isVisible());
    red->setText(QStringLiteral("999999"));
    const size_t before = unit.Received().size();
    ASSERT_TRUE(video.ClickItem(UV::IDC_APPLY));
    EXPECT_EQ(ui.messages,
              std::vector<CString>{u"Error! Wrong Red: 999999 (1 to 255). Please correct it; nothing was sent."});
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.Settled(d); }));
    EXPECT_EQ(unit.Received().size(), before);
    EXPECT_EQ(d.UsbValues[4], 128);
    EXPECT_EQ(red->text(), QStringLiteral("999999"));
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
}

}  // namespace
