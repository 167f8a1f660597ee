// A console session over TCP port 23: the device's own TCP client against the
// simulated console (zvsim_mcconsole) in a host namespace of the test network.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "comm/mc_controller.h"
#include "comm/tcpclient.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "platform/messages.h"
#include "tests/support/tcpconsoleunit.h"
#include "tests/support/linkticks.h"
#include "tests/support/netguard.h"
#include "tests/support/simprocess.h"
#include "tests/support/waitfor.h"
#include "tests/support/devicetestsupport.h"

namespace {

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class McSessionNet : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(unit.Prepare());
        hosts = unit.hosts;
        log = unit.log;
    }
    void StartConsole(std::vector<std::string> args) { ASSERT_TRUE(unit.StartConsole(std::move(args))); }
    // The device on its own TCP client to the console's port 23.
    void Connect(int type)
    {
        d.SetOwner(&frame);
        ASSERT_TRUE(unit.Connect(d, type));
    }
    // Ticks at the device timer's pace until `done` holds; what the unit
    // sent reaches the parser before each tick, once the line is quiet.
    bool RunUntil(const std::function<bool()>& done, int maxTicks = 3000) { return unit.RunUntil(d, done, maxTicks); }
    bool Settled() const
    {
        const DeviceController& c = *d.Controller;
        return c.IsQueueEmpty() && (c.OpDone == 1 || (c.CurrentOp >= 152 && c.CurrentOp <= 154));
    }

    zvtest::TcpConsoleUnit unit;
    std::vector<zvtest::NetnsHost> hosts;
    std::string log;
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    CSDevice d;
};

}  // namespace

TEST_F(McSessionNet, ReadsAMatrixOverPort23AndWritesItsChangedName)
{
    StartConsole({"--type", "11", "--model", "ZV-ORB8x8", "--name", "Rack A", "--identity", "2"});
    Connect(11);
    d.Controller->OpenSession(SESSION_READ_CONFIGURATION);
    ASSERT_TRUE(RunUntil([&] { return d.Controller->SessionVariant == 2 && Settled(); }));
    EXPECT_EQ(d.GetLinkState(), 2);
    EXPECT_EQ(d.DeviceName, u"Rack A");

    d.NewDeviceName = u"Rack B";
    ASSERT_TRUE(d.Link().ApplySettings());
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    ASSERT_TRUE(zvtest::WaitFor(
        [&] {
            for (const std::string& l : ReadLines(log))
                if (l.find("SaveUN<Rack B") != std::string::npos)
                    return true;
            return false;
        },
        3000, 10));
}

// A unit whose answer to the opening is not a configured identity word: the
// log names the unit, its word and where the words are set, once, however
// often the session is opened again; the unit stays unidentified.
TEST_F(McSessionNet, AnAnswerThatIsNoIdentityWordIsLoggedOncePerUnit)
{
    StartConsole({"--type", "38", "--model", "ZV-NX470DEC", "--identity", "2", "--identity-word-2", "STRANGER"});
    Connect(38);
    d.LinkState = 0;
    const std::string expected = "[ts] unit " + FormatIp3Digit(CString::FromUtf8(hosts[0].addr)).ToUtf8() +
                                 " answered 'STRANGER', which is not a configured identity word ([Console] "
                                 "identity_word_1/2 in ZVMS_Pro.ini)\r\n";
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        d.Controller->OpenSession(SESSION_POLL);
        // The opening is given up once its answer has long been read.
        ASSERT_TRUE(RunUntil([&] { return d.Controller->GivenUpReplies > 0; }));
    }
    size_t openings = 0;
    for (const std::string& l : ReadLines(log))
        openings += l.find("(OpenIP)") != std::string::npos;
    EXPECT_GE(openings, 2u);
    std::vector<std::string> logged;
    for (const CString& l : frame.logLines)
        logged.push_back(l.ToUtf8());
    EXPECT_EQ(std::count(logged.begin(), logged.end(), expected), 1) << testing::PrintToString(logged);
    EXPECT_EQ(d.GetLinkState(), 0);
    EXPECT_EQ(d.Controller->SessionVariant, 0);
}
