// The encoder panels' EDID copy and video/audio pass: the texts each step
// sends (field widths, clamped values), what each step stores, the steps that
// send only on a change, the bootloader gate, the NX370 pass that only sets
// its display-only boxes back, rewrite-all running the pass, and the same
// texts on a simulated unit's console over a pty.
#include <gtest/gtest.h>

#include <QComboBox>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/commthread.h"
#include "platform/messages.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/avoippanelsupport.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptypair.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/waitfor.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/tasknx370txproperties.h"
#include "ui/panels/tasknx470txproperties.h"

namespace {

using Events = std::vector<std::string>;
using VAS = CNX470VASTaskPanelDlg;
using EDID = CZVNX470EDIDTaskPanelDlg;

// The tests hand this id to the task panel's notification entry with BN_CLICKED, so the pass runs
// through the panel's own dispatch rather than by a direct call.
constexpr int IDC_APPLY_VIDEO_AUDIO = 1599;

// A frame that also records the selected device's GUI refresh.
class EncoderFrame : public zvtest::AvoipTestFrame {
public:
    // The refresh goes into the same list as the "send ..." entries. An expected list therefore
    // also checks that each refresh comes right after its own text.
    void UpdateSelectedDeviceGui() override { events.push_back("gui"); }
};

// The unit's audio values as the panel shows them before a case changes one.
void SetAudioDefaults(CSDevice& d, int sysId)
{
    // Writes only the unit's side of the comparison. The controls still show the old values until
    // the panel gets SetDevice again, so each caller does that afterwards.
    IODeviceInfo& own = d.OwnIo;
    // The ID in the audio texts comes from this field, not from the device's SystemID: the "ID
    // 123" case changes only this one and expects SPE123AF1.
    own.SysID = sysId;
    own.Mono = 0;
    own.Mute = 0;
    // The stored source is the combo index plus one, so 1 is the first entry and picking index 1
    // stores 2.
    own.AType = 1;
    // These values lie inside the ranges the steps clamp to (volume 0 to 99, balance up to 40,
    // tones up to 24). A case must use a value that differs from them, because an unchanged value
    // is not sent.
    own.Volume = 20;
    own.Balance = 20;
    own.Bass = 12;
    own.Middle = 12;
    own.Treble = 12;
    own.LipSync = 0;
    own.HPD = 1;
    own.HDCP = 0;
}

// One fixture for both encoder panels; the panel class is the only difference. Everything the
// panel reports, from the prompts' log or from the frame, ends in frame.events.
template <class Panel>
class EncoderPanelTest : public testing::Test {
protected:
    void Bind(int type, int sysId = 7)
    {
        // Shares one log between the scripted UI and the frame, so entries from both keep their
        // true order.
        ui.log = &frame.events;
        frame.tcpConnected = true;
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
        d.DeviceType = type;
        d.SetOwner(&frame);
        // Reported and edited ID start equal, so no system ID edit is pending when a test begins.
        d.SystemID = d.NewSystemID = sysId;
        d.Sw_EDID[0] = 3;
        SetAudioDefaults(d, sysId);
        panel.SetDevice(&d);
        // Drops whatever creating the panel and showing the device logged; a test sees only what
        // it causes itself.
        frame.events.clear();
    }
    void PressApplyVideoAudio() { panel.GetTaskPanel().OnControlNotify(IDC_APPLY_VIDEO_AUDIO, BN_CLICKED); }

    // Members are destroyed in reverse order, so the frame that the device holds as its owner is
    // still there when the device and the panel go away.
    ScriptedDeviceUi ui;
    EncoderFrame frame;
    zvtest::RecordingPanelHost host;
    Panel panel;
    CSDevice d;
};

// ---- EDID copy -------------------------------------------------------------------

// What typing into "Copy EDID from DEC:" and pressing its "Apply" does on
// both encoder panels.
template <class Panel>
void CheckEdidCases(CSDevice& d, EncoderFrame& frame, Panel& panel)
{
    struct Case {
        const char16_t* typed;
        bool prompted;  // "Enter an integer."
        Events sent;
        int stored;  // Sw_EDID[0] afterwards (3 before)
    };
    // The number is padded to four digits but not cut: 5 gives H0005 and 12345 gives H12345. Zero
    // in any spelling is skipped without a message, while an empty text or one too large for an
    // int is refused with the prompt.
    const Case cases[] = {
        {u"5", false, {"send SPCEDID0000H0005\r\n"}, 5},
        {u"12345", false, {"send SPCEDID0000H12345\r\n"}, 12345},  // the field widens
        {u"0", false, {}, 3},
        {u"000", false, {}, 3},
        // Refused entries (the edit takes digits only): prompted, and the
        // number read before is not sent again.
        {u"", true, {}, 3},
        {u"99999999999", true, {}, 3},
    };
    for (const Case& c : cases) {
        // Each case starts from the same stored 3 and a refilled panel, so the result of the case
        // before cannot carry over.
        d.Sw_EDID[0] = 3;
        panel.SetDevice(&d);
        // A number was applied before, so a refused entry has one to fall back on.
        ASSERT_TRUE(panel.GetEdidDlg().TypeItemText(EDID::IDC_DECODER, u"9"));
        // This click really applies 9, which stores 9 and logs a send. The next two lines undo
        // both, so a refused entry that wrongly sent 9 again would show in the log and in the
        // stored value.
        ASSERT_TRUE(panel.GetEdidDlg().ClickItem(EDID::IDC_APPLY));
        d.Sw_EDID[0] = 3;
        frame.events.clear();

        zvtest::ScriptedPrompts prompts;
        // The answer has to be queued before the click, because the prompt opens and waits inside
        // the click itself.
        if (c.prompted)
            prompts.Answer(IDOK);
        ASSERT_TRUE(panel.GetEdidDlg().TypeItemText(EDID::IDC_DECODER, c.typed));
        ASSERT_TRUE(panel.GetEdidDlg().ClickItem(EDID::IDC_APPLY));
        EXPECT_EQ(frame.events, c.sent) << CString(c.typed).ToUtf8();
        EXPECT_EQ(d.Sw_EDID[0], c.stored) << CString(c.typed).ToUtf8();
        if (c.prompted) {
            // The count must hold before the first prompt is read; with none recorded the index
            // below would be out of range.
            ASSERT_EQ(prompts.Prompts().size(), 1u);
            EXPECT_EQ(prompts.Prompts()[0].text, u"Enter an integer.");
        }
    }
}

using Nx470Encoder = EncoderPanelTest<CTaskNX470TXProperties>;
using Nx370Encoder = EncoderPanelTest<CTaskNX370TXProperties>;

TEST_F(Nx470Encoder, EdidCopySendsTheTypedDecoderAndRefusedEntriesSendNothing)
{
    Bind(AVOIP_NX470_TX_TYPE);
    CheckEdidCases(d, frame, panel);
}

TEST_F(Nx370Encoder, EdidCopySendsTheTypedDecoderAndRefusedEntriesSendNothing)
{
    Bind(AVOIP_NX370_TX_TYPE);
    CheckEdidCases(d, frame, panel);
}

// The EDID copy has no bootloader gate, unlike most audio steps. A zero decoder or a missing
// device ends it before anything is sent or stored.
TEST_F(Nx470Encoder, EdidCopyGoesOutFromTheBootloaderAndNeedsADevice)
{
    Bind(AVOIP_NX470_TX_TYPE);
    d.LinkState = 1;
    panel.ApplyEdidCopy(4, 6);  // the index is not used
    EXPECT_EQ(frame.events, Events{"send SPCEDID0000H0006\r\n"});
    // The value lands in slot 0 although 4 was passed as the index.
    EXPECT_EQ(d.Sw_EDID[0], 6);
    frame.events.clear();
    panel.ApplyEdidCopy(0, 0);
    EXPECT_TRUE(frame.events.empty());

    panel.SetDevice(nullptr);
    panel.ApplyEdidCopy(0, 8);
    EXPECT_TRUE(frame.events.empty());
    // The device object still exists after the panel let go of it, so this shows that the 8 was
    // not stored there.
    EXPECT_EQ(d.Sw_EDID[0], 6);
}

// ---- NX470 encoder: the audio-input steps ------------------------------------------

struct AudioCase {
    // One row of the audio table. The change acts on the controls only, and the pointer to member
    // lets a single loop check a different stored field for each row.
    const char* name;
    int sysId;
    std::function<void(CNX470VASTaskPanelDlg&)> change;
    int IODeviceInfo::*field;
    int stored;
    Events sent;
    // Zero means the edit's text is not compared. It is set where the text after the pass matters,
    // mostly where clamping rewrites it.
    int editId = 0;  // when set, the edit's text afterwards
    const char16_t* editText = nullptr;
};

void Type(CNX470VASTaskPanelDlg& va, int id, const char16_t* text) { va.SetDlgItemText(id, text); }
void Tick(CNX470VASTaskPanelDlg& va, int id, bool on) { va.CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }

TEST_F(Nx470Encoder, EachAudioStepStoresItsFieldAndSendsItsTextOnce)
{
    using R = IODeviceInfo;
    // Mono and mute send the ID with at least two digits (07, 123), the other steps with four
    // (0007), and values take two digits. Numbers are clamped: 150 becomes 99, -5 becomes 0,
    // balance 41 becomes 40. A text is read up to its first non-digit, so "35dB" counts as 35 and
    // stays as typed, while "loud" counts as 0 and is replaced by "0". The source step is the one
    // that logs no refresh.
    const AudioCase cases[] = {
        {"mono on", 7, [](auto& va) { Tick(va, VAS::IDC_AUDIO_MONO, true); }, &R::Mono, 1,
         {"send SPE07AF1\r\n", "gui"}},
        {"mono on, ID 123", 123, [](auto& va) { Tick(va, VAS::IDC_AUDIO_MONO, true); }, &R::Mono, 1,
         {"send SPE123AF1\r\n", "gui"}},
        {"mute on", 7, [](auto& va) { Tick(va, VAS::IDC_AUDIO_MUTE, true); }, &R::Mute, 1,
         {"send SPE07AE\r\n", "gui"}},
        {"source External", 7,
         [](auto& va) { va.template GetDlgItemAs<QComboBox>(VAS::IDC_AUDIO_SOURCE)->setCurrentIndex(1); },
         &R::AType, 2, {"send SPE0007AS2\r\n"}},
        {"volume 150", 7, [](auto& va) { Type(va, VAS::IDC_VOLUME, u"150"); }, &R::Volume, 99,
         {"send SPE0007AV99\r\n", "gui"}, VAS::IDC_VOLUME, u"99"},
        {"volume -5", 7, [](auto& va) { Type(va, VAS::IDC_VOLUME, u"-5"); }, &R::Volume, 0,
         {"send SPE0007AV00\r\n", "gui"}, VAS::IDC_VOLUME, u"0"},
        {"volume no number", 7, [](auto& va) { Type(va, VAS::IDC_VOLUME, u"loud"); }, &R::Volume, 0,
         {"send SPE0007AV00\r\n", "gui"}, VAS::IDC_VOLUME, u"0"},
        {"volume 35 with text behind", 7, [](auto& va) { Type(va, VAS::IDC_VOLUME, u"35dB"); }, &R::Volume, 35,
         {"send SPE0007AV35\r\n", "gui"}, VAS::IDC_VOLUME, u"35dB"},
        {"balance 41", 7, [](auto& va) { Type(va, VAS::IDC_BALANCE, u"41"); }, &R::Balance, 40,
         {"send SPE0007AB40\r\n", "gui"}, VAS::IDC_BALANCE, u"40"},
        {"bass 25", 7, [](auto& va) { Type(va, VAS::IDC_BASS, u"25"); }, &R::Bass, 24,
         {"send SPE0007AL24\r\n", "gui"}, VAS::IDC_BASS, u"24"},
        {"middle 3", 7, [](auto& va) { Type(va, VAS::IDC_MIDDLE, u"3"); }, &R::Middle, 3,
         {"send SPE0007AM03\r\n", "gui"}},
        {"treble 25", 7, [](auto& va) { Type(va, VAS::IDC_TREBLE, u"25"); }, &R::Treble, 24,
         {"send SPE0007AH24\r\n", "gui"}, VAS::IDC_TREBLE, u"24"},
        {"delay 5", 7, [](auto& va) { Type(va, VAS::IDC_DELAY, u"5"); }, &R::LipSync, 5,
         {"send SPE0007AD05\r\n", "gui"}},
        {"delay 100", 7, [](auto& va) { Type(va, VAS::IDC_DELAY, u"100"); }, &R::LipSync, 99,
         {"send SPE0007AD99\r\n", "gui"}, VAS::IDC_DELAY, u"99"},
    };
    // The panel is created once and reused for all rows, which is why the loop has to put both the
    // device and the controls back each time.
    Bind(AVOIP_NX470_TX_TYPE);
    CNX470VASTaskPanelDlg& va = panel.GetVideoAudioDlg();
    for (const AudioCase& c : cases) {
        SetAudioDefaults(d, c.sysId);
        // Refills the controls from the defaults. Without it the mono box ticked by the first row
        // would still differ from the unit in the next one and add a second send.
        panel.SetDevice(&d);
        frame.events.clear();
        // The log was cleared before the change, so a control that sent something by itself, ahead
        // of the button, would appear as an extra entry.
        c.change(va);
        PressApplyVideoAudio();
        EXPECT_EQ(frame.events, c.sent) << c.name;
        EXPECT_EQ(d.OwnIo.*c.field, c.stored) << c.name;
        if (c.editId) {
            EXPECT_EQ(va.GetDlgItemText(c.editId), CString(c.editText)) << c.name;
        }
        // Stored, so a second pass finds nothing changed.
        frame.events.clear();
        // This also covers clamped and trailing texts: "35dB" is read as 35 again, which now
        // equals the stored volume.
        PressApplyVideoAudio();
        EXPECT_TRUE(frame.events.empty()) << c.name;
    }
}

TEST_F(Nx470Encoder, TheOffFormsAndAPassWithEverythingChangedInStepOrder)
{
    Bind(AVOIP_NX470_TX_TYPE, 123);
    CNX470VASTaskPanelDlg& va = panel.GetVideoAudioDlg();
    // The boxes must start ticked and the source on External, otherwise switching them off would
    // be no change and their texts would not go out.
    d.OwnIo.Mono = d.OwnIo.Mute = 1;
    d.OwnIo.AType = 2;
    panel.SetDevice(&d);
    frame.events.clear();
    Tick(va, VAS::IDC_AUDIO_MONO, false);
    Tick(va, VAS::IDC_AUDIO_MUTE, false);
    va.GetDlgItemAs<QComboBox>(VAS::IDC_AUDIO_SOURCE)->setCurrentIndex(0);
    Type(va, VAS::IDC_VOLUME, u"1");
    Type(va, VAS::IDC_BALANCE, u"2");
    Type(va, VAS::IDC_BASS, u"3");
    Type(va, VAS::IDC_MIDDLE, u"4");
    Type(va, VAS::IDC_TREBLE, u"5");
    Type(va, VAS::IDC_DELAY, u"6");
    // "HPD" and "HDCP" are shown only: set back, nothing sent for them.
    Tick(va, VAS::IDC_HPD, false);
    Tick(va, VAS::IDC_HDCP, true);
    PressApplyVideoAudio();
    // Mute off is AD with nothing behind it, and the delay is also AD but with a two-digit value
    // and the four-digit ID. The list fixes the order too: mono, mute, source, volume, balance,
    // bass, middle, treble, delay.
    EXPECT_EQ(frame.events,
              (Events{"send SPE123AF2\r\n", "gui", "send SPE123AD\r\n", "gui", "send SPE0123AS1\r\n",
                      "send SPE0123AV01\r\n", "gui", "send SPE0123AB02\r\n", "gui", "send SPE0123AL03\r\n", "gui",
                      "send SPE0123AM04\r\n", "gui", "send SPE0123AH05\r\n", "gui", "send SPE0123AD06\r\n", "gui"}));
    // Both boxes show the unit's values again, and the stored values below are untouched, so the
    // pass neither applies nor keeps these two ticks.
    EXPECT_EQ(va.IsDlgButtonChecked(VAS::IDC_HPD), BST_CHECKED);
    EXPECT_EQ(va.IsDlgButtonChecked(VAS::IDC_HDCP), BST_UNCHECKED);
    EXPECT_EQ(d.OwnIo.HPD, 1);
    EXPECT_EQ(d.OwnIo.HDCP, 0);
}

TEST_F(Nx470Encoder, NothingChangedSendsNothingAndNoSelectionEndsTheSourceStep)
{
    Bind(AVOIP_NX470_TX_TYPE);
    PressApplyVideoAudio();
    EXPECT_TRUE(frame.events.empty());

    // With no selection the index is -1, and index plus one would give source 0. The step has to
    // stop before it compares, or it would send and store a source that does not exist.
    panel.GetVideoAudioDlg().GetDlgItemAs<QComboBox>(VAS::IDC_AUDIO_SOURCE)->setCurrentIndex(-1);
    PressApplyVideoAudio();
    EXPECT_TRUE(frame.events.empty());
    EXPECT_EQ(d.OwnIo.AType, 1);

    // Without a device no step reads or sends anything.
    Type(panel.GetVideoAudioDlg(), VAS::IDC_VOLUME, u"50");
    panel.SetDevice(nullptr);
    // Once through the button and once by the direct call, since rewrite-all also runs the pass
    // without the button.
    PressApplyVideoAudio();
    panel.ApplyVideoAudioSettings();
    EXPECT_TRUE(frame.events.empty());
    EXPECT_EQ(d.OwnIo.Volume, 20);
}

TEST_F(Nx470Encoder, FromTheBootloaderMonoAndMuteGoOutAndTheGatedStepsSendNothing)
{
    Bind(AVOIP_NX470_TX_TYPE);
    CNX470VASTaskPanelDlg& va = panel.GetVideoAudioDlg();
    Tick(va, VAS::IDC_AUDIO_MONO, true);
    Tick(va, VAS::IDC_AUDIO_MUTE, true);
    va.GetDlgItemAs<QComboBox>(VAS::IDC_AUDIO_SOURCE)->setCurrentIndex(1);
    Type(va, VAS::IDC_VOLUME, u"50");
    Type(va, VAS::IDC_TREBLE, u"3");
    // The state changes after the controls were filled and edited, and SetDevice is not called
    // again. All five edits are therefore still waiting, and only the check inside each step can
    // hold one back.
    d.LinkState = 1;
    PressApplyVideoAudio();
    EXPECT_EQ(frame.events, (Events{"send SPE07AF1\r\n", "gui", "send SPE07AE\r\n", "gui"}));
    EXPECT_EQ(d.OwnIo.Mono, 1);
    EXPECT_EQ(d.OwnIo.Mute, 1);
    // A gated step must not store either. If it did, the stored value would match the control and
    // the edit would never be sent once the unit is back.
    EXPECT_EQ(d.OwnIo.AType, 1);
    EXPECT_EQ(d.OwnIo.Volume, 20);
    EXPECT_EQ(d.OwnIo.Treble, 12);

    // Back in the application firmware the refilled controls match the unit.
    d.LinkState = 2;
    // Showing the device again discards the held-back edits, so the volume typed as 50 reads 20
    // and the pass has nothing to send.
    panel.SetDevice(&d);
    frame.events.clear();
    PressApplyVideoAudio();
    EXPECT_TRUE(frame.events.empty());
}

TEST_F(Nx470Encoder, RewriteAllRunsTheAudioPassAfterThePortsAndBeforeTheRestart)
{
    Bind(AVOIP_NX470_TX_TYPE);
    // Every address is given both as reported and as edited value, so nothing counts as changed;
    // the texts come from rewriting all, and the volume typed below is the only real edit.
    d.DeviceName = d.NewDeviceName = u"Lobby";
    d.MainMAC = d.NewMainMAC = u"3A:C4:17:00:00:01";
    d.MainIPAddress = d.NewMainIPAddress = u"192.168.001.010";
    d.MainIPMask = d.NewMainIPMask = u"255.255.255.000";
    d.MainIPGateway = d.NewMainIPGateway = u"192.168.001.001";
    d.MainIPPort = d.NewMainIPPort = u"0023";
    d.VideoIPAddress = d.NewVideoIPAddress = u"169.254.010.050";
    d.VideoIPMask = d.NewVideoIPMask = u"255.255.000.000";
    d.VideoIPGateway = d.NewVideoIPGateway = u"169.254.000.001";
    panel.SetDevice(&d);
    Type(panel.GetVideoAudioDlg(), VAS::IDC_VOLUME, u"150");
    frame.events.clear();
    panel.OnRewriteAll();
    Events sends;
    // Keeps only the sent texts and cuts the five characters of "send ", so refreshes and other
    // entries do not shift the positions compared below.
    for (const std::string& e : frame.events)
        if (e.rfind("send ", 0) == 0)
            sends.push_back(e.substr(5));
    // Gives the position of a text, or the size of the list when it was never sent.
    const auto at = [&](const std::string& text) { return std::find(sends.begin(), sends.end(), text) - sends.begin(); };
    // Rules out the "never sent" result for the volume first; without this the comparison below
    // could pass on a missing text.
    ASSERT_LT(at("SPE0007AV99\r\n"), static_cast<long>(sends.size()));
    // If the SPB3 text were missing, its position would be the list size and this check would
    // fail, so its presence is tested as well.
    EXPECT_GT(at("SPE0007AV99\r\n"), at("SPB3IGD0000\r"));
    // The volume must be the last but one entry, which leaves room for exactly one text after it.
    EXPECT_EQ(at("SPE0007AV99\r\n") + 1, static_cast<long>(sends.size()) - 1) << "the restart follows";
    EXPECT_EQ(d.OwnIo.Volume, 99);
}

// ---- NX370 encoder -----------------------------------------------------------------

TEST_F(Nx370Encoder, ThePassSendsNothingAndSetsTheDisplayOnlyBoxesBack)
{
    using D = CNX370VASTaskPanelDlg;
    Bind(AVOIP_NX370_TX_TYPE);
    D& va = panel.GetVideoAudioDlg();
    va.CheckDlgButton(D::IDC_HPD, BST_UNCHECKED);
    va.CheckDlgButton(D::IDC_HDCP, BST_CHECKED);
    // For this box only the stored value is checked at the end: the tick must not reach
    // OwnIo.Enable.
    va.CheckDlgButton(D::IDC_OUTPUT_ON, BST_CHECKED);
    PressApplyVideoAudio();
    EXPECT_TRUE(frame.events.empty());
    EXPECT_EQ(va.IsDlgButtonChecked(D::IDC_HPD), BST_CHECKED);
    EXPECT_EQ(va.IsDlgButtonChecked(D::IDC_HDCP), BST_UNCHECKED);
    EXPECT_EQ(d.OwnIo.HPD, 1);
    EXPECT_EQ(d.OwnIo.HDCP, 0);
    EXPECT_EQ(d.OwnIo.Enable, 0);
}

// ---- on a simulated unit's console ---------------------------------------------------

// The encoder's serial link is one end of a pty pair, the simulated console the other.
class EncoderOnConsole : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        // The simulated console has to exist before serving starts, because the callback on the
        // next line uses it for whatever bytes arrive.
        sim = std::make_unique<zvsim::McConsoleSim>(AVOIP_NX470_TX_TYPE, "ZV-NX470");
        pty.Serve([this](std::string_view bytes) { return sim->Feed(bytes); });
        // Set before the port is opened, so the comm thread has its target from the first
        // notification on.
        CCommThread::SetNotifyWindow(&window);
        d.DeviceType = AVOIP_NX470_TX_TYPE;
        d.SetOwner(&frame);
        SetAudioDefaults(d, 7);
        d.SerialThread = new CCommThread;
        d.ComPortPath = CString::FromUtf8(pty.SlavePath());  // a reopen finds the pty again
        ASSERT_TRUE(d.SerialThread->OpenPort(d.ComPortPath, 115200, 1));
        d.ConnectionKind = 0;
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
        panel.SetDevice(&d);
    }
    void TearDown() override
    {
        // Serving must end before the members go. The simulated console is declared after the pty
        // and so is destroyed before it, and a callback still running would then use a dead
        // object.
        pty.StopServing();
        // The target is set through a static function but is a member of this fixture, so it must
        // not stay registered after the test.
        CCommThread::SetNotifyWindow(nullptr);
    }
    // Copies the log while holding the pty's lock, since the console is fed by the serving side
    // while the test reads. The comparison then works on the copy without the lock.
    std::vector<std::string> Received()
    {
        std::lock_guard<std::mutex> lock(pty.Lock());
        return sim->Log();
    }

    zvtest::PtyPair pty;
    std::unique_ptr<zvsim::McConsoleSim> sim;
    platform::CollectingTarget window;
    ScriptedDeviceUi ui;
    EncoderFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    CTaskNX470TXProperties panel;
};

TEST_F(EncoderOnConsole, EdidCopyAndAudioPassReachTheUnitAsTheyStand)
{
    ASSERT_TRUE(panel.GetEdidDlg().TypeItemText(EDID::IDC_DECODER, u"5"));
    ASSERT_TRUE(panel.GetEdidDlg().ClickItem(EDID::IDC_APPLY));

    CNX470VASTaskPanelDlg& va = panel.GetVideoAudioDlg();
    Tick(va, VAS::IDC_AUDIO_MONO, true);
    Tick(va, VAS::IDC_AUDIO_MUTE, true);
    va.GetDlgItemAs<QComboBox>(VAS::IDC_AUDIO_SOURCE)->setCurrentIndex(1);
    Type(va, VAS::IDC_VOLUME, u"150");
    Type(va, VAS::IDC_DELAY, u"5");
    panel.GetTaskPanel().OnControlNotify(IDC_APPLY_VIDEO_AUDIO, BN_CLICKED);

    // The console's log holds the texts without their line ends, and the two clamped or padded
    // values appear as the unit gets them: 150 as 99, delay 5 as 05.
    const std::vector<std::string> expected = {"SPCEDID0000H0005", "SPE07AF1",   "SPE07AE",
                                               "SPE0007AS2",       "SPE0007AV99", "SPE0007AD05"};
    // The bytes arrive some time after the click returns, so the test waits for the count. Waiting
    // for "at least" lets a surplus text end the wait and then fail the exact comparison below.
    ASSERT_TRUE(zvtest::WaitFor([&] { return Received().size() >= expected.size(); })) << Received().size();
    EXPECT_EQ(Received(), expected);
    EXPECT_EQ(d.Sw_EDID[0], 5);
    EXPECT_EQ(d.OwnIo.Volume, 99);
}

}  // namespace
