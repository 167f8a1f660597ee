// The configuration editor adds a new encoder over USB: the unit's session
// searches the USB ports, finds a simulated console on a pty pair, identifies
// the unit and hands it to the editor, which puts it into the new row.
#include <gtest/gtest.h>
#include <termios.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "comm/commthread.h"
#include "comm/comportmap.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/devicepolltimers.h"
#include "dialogs/dialogconfigeditor.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/ptypair.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/devicetestsupport.h"

namespace {

// The number has to match the COM28 that UsbFrame::GetUsbPortList reports, because the port
// override set up in the test redirects this port to the pty's slave side.
constexpr int PTY_PORT = 28;

// Frame of the editor's session. Poll timers run on the test's TimerHost, so nothing ticks until
// the test advances it, and the logged transmit lines tell the test how many bytes the session has
// sent.
class UsbFrame : public RecordingFrame {
public:
    explicit UsbFrame(platform::TimerHost& host) : timers(host) {}
    std::vector<CString> GetUsbPortList() const override { return {u"COM28"}; }
    bool StartDeviceTimer(CSDevice* device, double seconds) override { return timers.Start(device, seconds); }
    void StopDeviceTimer(CSDevice* device) override { timers.Stop(device); }
    int GetTrafficLogLevel() const override { return 1; }
    // Adds the payload length of each logged USB transmit line to txBytes. The prefix has 14
    // characters and 2 more close the line, so a line of 30 characters counts as 30 - 14 - 2 = 14
    // bytes.
    void AppendLog(const CString& text) override
    {
        RecordingFrame::AppendLog(text);
        const CString prefix = u"[ts] TX USB <<";
        if (text.Left(prefix.GetLength()) == prefix)
            txBytes += static_cast<size_t>(text.GetLength() - prefix.GetLength() - 2);
    }
    // Records caption and second line of the prompt and continues at once. The request must carry
    // at least two lines.
    int RunStepPrompt(const StepPromptRequest& request) override
    {
        prompts.push_back(request.caption.ToUtf8() + " / " + request.lines[1].ToUtf8());
        return STEP_PROMPT_CONTINUE;
    }
    void SetCurrentDevice(CSDevice* device) override { current = device; }
    CDevicePollTimers timers;
    std::vector<std::string> prompts;
    CSDevice* current = nullptr;
    size_t txBytes = 0;
};

class UsbEditor : public CDialogConfigEditor {
public:
    CDeviceSessionRoles* UnitFrame() const override { return frame; }
    bool AskUnitChoice(EditorUnitChoice& choice) override
    {
        choice.choice = 2;  // a connected unit, none of the found ones: a new unit over USB
        return true;
    }
    UsbFrame* frame = nullptr;
};

}  // namespace

TEST(ConfigEditorUsbAdd, ANewEncoderOnTheUsbPortTakesTheAppendedRow)
{
    zvtest::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    comm::SetComPortOverride(PTY_PORT, pty.SlavePath());
    ScriptedDeviceUi ui;
    platform::TestClock clock;
    platform::TestTimerHost host{clock};
    UsbFrame frame{host};

    // Type 37 given here is the device type the new row must show at the end.
    zvsim::McConsoleSim sim(37, "ZV-NX470");
    sim.SetIdentity(2);
    sim.State().name = "Stage Enc";
    sim.State().ip[3] = 81;
    sim.State().mac[5] = 0x42;
    // The pty's callback writes these counters while the test loop reads them, hence the atomics.
    std::atomic<size_t> fed{0}, served{0};
    pty.Serve([&](std::string_view in) {
        std::string out = sim.Feed(in);
        // The answer is counted before the input: once the loop sees fed reach txBytes, served
        // already includes the replies to those bytes. The other order could let virtual time move
        // on with a reply still unread.
        served += out.size();
        fed += in.size();
        return out;
    });

    UsbEditor editor;
    editor.frame = &frame;
    // Each slot gets a device, also those beyond the row counts, so no row of either list is null.
    for (auto* rows : {&editor.m_arrInputs, &editor.m_arrOutputs})
        for (auto& slot : *rows)
            slot = std::make_unique<CSDevice>();
    // The two existing encoders get the addresses .051 and .053 and MACs ending in 01 and 02, all
    // different from the simulated unit's .81 and 42.
    for (int r = 0; r < 2; ++r) {
        CSDevice& d = *editor.m_arrInputs[r];
        d.DeviceType = 37;
        d.MainIPAddress = d.NewMainIPAddress = CString::Formatted(u"192.168.001.%03d", 51 + 2 * r);
        d.VideoIPAddress = d.NewVideoIPAddress = CString::Formatted(u"192.168.002.%03d", 51 + 2 * r);
        d.MainMAC = d.NewMainMAC = CString::Formatted(u"3A:C4:17:00:01:%02X", r + 1);
    }
    editor.m_nInputs = 2;
    editor.m_nOutputs = 0;
    // This id comes back in the prompt's "Encoder 3", in NewSystemID and in the last byte of the
    // switch MAC.
    editor.m_nInputId = 3;
    editor.OnAddInput();
    ASSERT_EQ(editor.m_nRunning, 1);
    // The raw pointer is kept because the editor later moves this very object into the new row.
    CSDevice* session = editor.m_pAddSession.get();
    ASSERT_NE(session, nullptr);

    // Tick the session's poll timer; every byte the unit answered is handed
    // to the session before virtual time moves on.
    size_t taken = 0;
    // The wall clock limit keeps the inner loop from spinning forever when an answer never
    // arrives; the outer loop is bounded by its 2000 steps.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; i < 2000 && editor.m_nRunning; ++i) {
        host.Advance(20);
        // Waits while the simulator has not read everything sent, or while answers remain
        // undelivered. SerialThread is tested on each pass since handling data may end the
        // session's link.
        while (session->SerialThread && (fed < frame.txBytes || taken < served) &&
               std::chrono::steady_clock::now() < deadline) {
            std::vector<BYTE> bytes;
            BYTE b = 0;
            while (session->SerialThread && session->SerialThread->m_QueueRead.GetByte(b))
                bytes.push_back(b);
            if (bytes.empty()) {
                std::this_thread::yield();
                continue;
            }
            taken += bytes.size();
            session->Link().OnSerialDataReceived(bytes.data(), static_cast<int>(bytes.size()));
        }
    }
    // The callback refers to sim and the counters, which are destroyed before pty, so serving
    // stops while they still exist.
    pty.StopServing();
    comm::ClearComPortOverrides();

    std::string log;
    for (const CString& l : frame.logLines)
        log += l.ToUtf8();
    // Comparing the whole list also proves that the user was prompted just once.
    EXPECT_EQ(frame.prompts, std::vector<std::string>{"Request / ZV-NX470/370 Encoder 3"});
    ASSERT_EQ(editor.m_nRunning, 0) << log;
    EXPECT_NE(log.find("Device Parameters have been Read via USB\r\n"), std::string::npos) << log;
    ASSERT_EQ(editor.m_nInputs, 3) << log;
    const CSDevice& row = *editor.m_arrInputs[2];
    // The row holds the session object itself, not a copy of it.
    EXPECT_EQ(&row, session);
    EXPECT_EQ(row.DeviceType, 37);
    EXPECT_TRUE(IsSameMac(row.MainMAC, u"3A:C4:17:00:00:42")) << row.MainMAC.ToUtf8();
    EXPECT_TRUE(IsSameIp(row.MainIPAddress, u"192.168.1.81")) << row.MainIPAddress.ToUtf8();
    EXPECT_EQ(row.Configuration().EditorConnectionChoice, 1);
    EXPECT_EQ(row.NewSystemID, 3);
    EXPECT_EQ(row.SwitchMAC, u"3a:c4:17:FF:FF:03");
    EXPECT_EQ(row.SerialThread, nullptr);  // the session closed its link
    EXPECT_EQ(frame.current, nullptr);
}
