// Whole console sessions over a pty pair: the program's serial thread on one
// end, the simulated console on the other. The session's tick runs on a
// 10 ms pace set by the arrival of the unit's bytes (each wait ends as soon
// as bytes come), the reply parser takes what arrives, and the tests look at
// what the unit was sent and what the device record holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "tests/support/devicetestsupport.h"
#include "platform/messages.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/linkticks.h"
#include "tests/support/ptypair.h"

namespace {

bool Contains(const std::vector<std::string>& log, const std::string& line)
{
    for (const std::string& l : log)
        if (l == line)
            return true;
    return false;
}

// A device on the slave end of a pty pair, whose master end the simulated
// console serves.
class PtySession : public ::testing::Test {
protected:
    void Start(int type, const std::string& model, const std::function<void(zvsim::McConsoleSim&)>& setup = nullptr,
               const zvsim::McConsoleSettings& words = {})
    {
        ASSERT_TRUE(pty.Ok());
        sim = std::make_unique<zvsim::McConsoleSim>(type, model, words);
        if (setup)
            setup(*sim);
        pty.Serve([this](std::string_view bytes) { return sim->Feed(bytes); });
        CCommThread::SetNotifyWindow(&window);
        d.DeviceType = type;
        d.SetOwner(&frame);
        d.SerialThread = new CCommThread;
        ASSERT_TRUE(d.SerialThread->OpenPort(CString::FromUtf8(pty.SlavePath()), 115200, 1));
        // A reopen of the link (after a restart) finds the same unit, never a host port.
        d.ComPortPath = CString::FromUtf8(pty.SlavePath());
        d.Link().PortOpenFlag = true;  // as the detection step leaves a port it opened
        d.ConnectionKind = 0;
        AttachController(d);
    }
    void TearDown() override
    {
        pty.StopServing();
        CCommThread::SetNotifyWindow(nullptr);
    }

    // Runs ticks until `done` holds or `maxTicks` ran; every tick first waits
    // for the unit to answer what it was sent and takes the answer.
    bool RunUntil(const std::function<bool()>& done, int maxTicks = 3000)
    {
        return zvtest::RunLinkTicks(d, window, pty, done, maxTicks);
    }
    // The queue ran dry and nothing is awaited. The procedure operations
    // (152..154) run a device procedure of the configuration steps, which no
    // test here answers: they count as settled once sent.
    bool Settled() const
    {
        const DeviceController& c = *d.Controller;
        return c.IsQueueEmpty() && (c.OpDone == 1 || (c.CurrentOp >= 152 && c.CurrentOp <= 154));
    }
    std::vector<std::string> SimLog()
    {
        std::lock_guard<std::mutex> lock(pty.Lock());
        return sim->Log();
    }

    zvtest::PtyPair pty;
    std::unique_ptr<zvsim::McConsoleSim> sim;
    platform::CollectingTarget window;
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    CSDevice d;
};

}  // namespace

TEST_F(PtySession, OpeningIsAnsweredAndTheConfigurationReadFillsTheRecord)
{
    Start(37, "ZV-NX470ENC", [](zvsim::McConsoleSim& s) {
        s.State().name = "Lobby";
        s.State().ip[3] = 77;
    });
    d.Controller->OpenSession(SESSION_READ_CONFIGURATION);
    ASSERT_TRUE(RunUntil([&] { return sim->Opened() && Settled(); }));
    EXPECT_EQ(d.Controller->SessionVariant, 1);
    EXPECT_EQ(d.GetLinkState(), 1);
    EXPECT_EQ(d.DeviceName, u"Lobby");
    EXPECT_EQ(d.MainIPAddress, u"192.168.001.077");
    EXPECT_EQ(d.MainMAC, u"3A:C4:17:00:00:01");
}

TEST_F(PtySession, WriteAfterReadSendsOnlyTheChangedNameAndTheUnitTakesIt)
{
    Start(11, "ZV-ORB8x8", [](zvsim::McConsoleSim& s) {
        s.SetIdentity(2);
        s.State().name = "Lobby";
    });
    d.Controller->OpenSession(SESSION_READ_CONFIGURATION);
    ASSERT_TRUE(RunUntil([&] { return sim->Opened() && Settled(); }));
    EXPECT_EQ(d.DeviceName, u"Lobby");
    const size_t before = SimLog().size();

    d.NewDeviceName = u"Hall 2";
    ASSERT_TRUE(d.Link().ApplySettings());
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    const std::vector<std::string> log = SimLog();
    const std::vector<std::string> sent(log.begin() + static_cast<long>(before), log.end());
    EXPECT_EQ(sent, std::vector<std::string>{"(SaveUN<Hall 2          >)"});
    std::lock_guard<std::mutex> lock(pty.Lock());
    EXPECT_EQ(sim->State().name, "Hall 2");
}

TEST_F(PtySession, AControlProcessorIsWokenWithTheSettingsWordsAndRead)
{
    Start(34, "ZV-RQ3000", [](zvsim::McConsoleSim& s) {
        s.SetNeedsWake(true);
        s.SetIdentity(2);
        s.State().name = "Room 1";
    });
    d.Controller->OpenSession(SESSION_READ_CONFIGURATION);
    ASSERT_TRUE(RunUntil([&] { return sim->Opened() && Settled(); }));
    // The wake text goes before the opening only; the last read carries the
    // sleep text (the simulated unit logs each line of both texts).
    const std::vector<std::string> log = SimLog();
    ASSERT_GE(log.size(), 3u);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[1], "ZMNIHSEJASHVGGLG");
    EXPECT_EQ(log[2], "GFMQNRIPGEPXKPLV");
    EXPECT_EQ(log[3], "(OpenUB)");
    EXPECT_EQ(std::count(log.begin(), log.end(), "ZMNIHSEJASHVGGLG"), 1);
    EXPECT_TRUE(Contains(log, "PNOJPSNIHYZDDTIZ"));
    EXPECT_EQ(d.MainVersion, u"1.4.7");
    EXPECT_EQ(d.MainMAC, u"3A:C4:17:00:00:01");
}

// An answer to the opening that is neither identity word identifies nothing
// and must not go on to the bootloader jump the session was opened for.
TEST_F(PtySession, AnUnknownIdentityWordStartsNoPendingAction)
{
    zvsim::McConsoleSettings strange;
    strange.identityWord2 = "STRANGER";
    Start(37, "ZV-NX470ENC", [](zvsim::McConsoleSim& s) { s.SetIdentity(2); }, strange);

    d.Controller->OpenSession(SESSION_JUMP_BOOTLOADER);
    ASSERT_TRUE(RunUntil([&] {
        for (const CString& l : frame.logLines)
            if (l.Find(u"answered 'STRANGER', which is not a configured identity word") >= 0)
                return true;
        return false;
    }));
    EXPECT_EQ(d.Controller->SessionVariant, 0);
    EXPECT_FALSE(Contains(SimLog(), "(JumpBP)"));
}
