// The switch area of a 4K switcher system's generated GUI, in the test
// network: the switcher's console (its host unit, zvsim_mcconsole) gets every
// routing, rotation and audio command over the switcher's own link, the
// decoders at their own addresses hear nothing, and their unit records
// follow the switcher's routing. The bulk keys pause on the UI thread with
// the window alive and a progress window on show.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/tcpclient.h"
#include "device/csdevice.h"
#include "gui/generated/controllerguiinput.h"
#include "device/guifields.h"
#include "device/switcherrecords.h"
#include "device/switchertables.h"
#include "gui/deviceproject.h"
#include "platform/messages.h"
#include "platform/qt/qtuiwaiter.h"
#include "tests/support/consolelog.h"
#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/simprocess.h"

namespace {

using zvtest::ConsoleLogLines;
using Lines = std::vector<std::string>;

// The pauses of the bulk keys pass twenty times faster.
class GuiSwitchAreaNet : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 3u);
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        previousWaiter = platform::SetUiWaiter(&waiter);
    }
    void TearDown() override
    {
        project.reset();
        frame.reset();
        consoles.clear();
        platform::SetUiWaiter(previousWaiter);
        folders.reset();
    }
    std::string Serve(size_t host, const char* type, const char* model)
    {
        const std::string log = dir.path().toStdString() + "/console" + std::to_string(host) + ".log";
        consoles.push_back(std::make_unique<zvtest::SimProcess>(
            hosts[host].ns, "zvsim_mcconsole", std::vector<std::string>{"--type", type, "--model", model, "--log", log}));
        EXPECT_TRUE(consoles.back()->Running());
        EXPECT_TRUE(zvtest::WaitTcpReady(hosts[host].addr, 23, 5000));
        return log;
    }
    CString Addr(size_t host) const { return CString::FromUtf8(hosts[host].addr); }
    void Press(const char16_t* name) { CControllerGuiInput(*sw).OnGuiPress(name, project.get()); }
    // The console's lines once it has logged `count` of them.
    Lines Logged(const std::string& log, size_t count)
    {
        EXPECT_TRUE(zvtest::PumpUntil([&] { return ConsoleLogLines(log).size() >= count; }, 5000)) << log;
        return ConsoleLogLines(log);
    }

    QTemporaryDir dir;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::vector<std::unique_ptr<zvtest::SimProcess>> consoles;
    zvtest::ScaledClock clock{20};
    platform::qt::QtUiWaiter waiter{clock};
    platform::UiWaiter* previousWaiter = nullptr;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CDeviceProject> project;
    platform::CollectingTarget switcherWindow;
    CSDevice* sw = nullptr;
};

}  // namespace

TEST_F(GuiSwitchAreaNet, SwitchAreaCommandsReachTheSwitcherAndTheDecodersFollow)
{
    const std::string switcherLog = Serve(0, "37", "ZV-NX470ENC");
    const std::string firstLog = Serve(1, "38", "ZV-NX470DEC");
    const std::string secondLog = Serve(2, "38", "ZV-NX470DEC");
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);

    // The NX470 system: 2 inputs, 5 outputs, online over its own link.
    sw = frame->Session().m_scan.GetSwitcher(1);
    ASSERT_NE(sw, nullptr);
    ASSERT_EQ(sw->DeviceType, 43);
    ASSERT_TRUE(CSwitcherTables(*sw).InitSwitcher(u"Hall", 2, 5, 1));
    sw->ConnectionWork = 1;
    sw->MainIPAddress = Addr(0);
    sw->MainIPPort = u"23";
    auto* link = new CDeviceTcpClient;
    link->SetNotifyWindow(&switcherWindow);
    sw->TcpClient = link;
    ASSERT_TRUE(sw->Link().ConnectTcp());
    // Outputs 1 and 2 are decoders at their own addresses.
    std::vector<CSDevice*> decoders;
    for (size_t host : {1u, 2u}) {
        auto* decoder = new CSDevice;  // the frame's list owns it
        decoder->DeviceType = 38;
        decoder->SetOwner(frame->DeviceOwner());
        decoder->MainIPAddress = Addr(host);
        frame->Session().m_scan.m_arrDecoders.push_back(decoder);
        sw->Outputs[host - 1]->IP = Addr(host);
        decoders.push_back(decoder);
    }
    sw->Outputs[1]->Local_In = 1;
    project = std::make_unique<CDeviceProject>(sw, frame->DeviceOwner(), frame->DeviceWindow().GetTextureCache());
    project->SetGuiInput(std::make_unique<CControllerGuiInput>(*sw));

    // One output, then all outputs in one command.
    Press(u"ButtonOutput_2");
    Press(u"ButtonInput_2");
    Press(u"AllOutputs_Button");
    Press(u"ButtonInput_1");
    EXPECT_EQ(Logged(switcherLog, 3), (Lines{"SPD0002VS1", "SPO0002SI0002", "SPOASI0001"}));
    EXPECT_EQ(decoders[0]->OwnIo.Input, 1);
    EXPECT_EQ(decoders[1]->OwnIo.Input, 1);
    EXPECT_EQ(decoders[1]->OwnIo.Local_In, 0);

    // Pass-through output by output: the pause after the fourth output keeps
    // the event loop running and shows its progress window.
    bool sawProgress = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (QWidget* w = waiter.CurrentWaitWindow()) {
            auto* text = w->findChild<QLabel*>(platform::qt::QtUiWaiter::kTextName);
            auto* bar = w->findChild<QProgressBar*>(platform::qt::QtUiWaiter::kProgressName);
            sawProgress = sawProgress || (text && text->text() == "Switching outputs: 4 of 5" && bar && bar->value() == 80);
        }
    });
    probe.start(1);
    Press(u"PassThru_Button");
    probe.stop();
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(Logged(switcherLog, 8), (Lines{"SPD0002VS1", "SPO0002SI0002", "SPOASI0001", "SPO01SI01", "SPO02SI02",
                                             "SPO03SI01", "SPO04SI02", "SPO05SI01"}));
    EXPECT_EQ(decoders[1]->OwnIo.Input, 2);

    // A wall of outputs 3 and 4 turned; then a level of output 3.
    auto wall = std::make_unique<VideoWallInfo>();
    wall->MainFirst = 3;
    wall->MainHor = 2;
    wall->MainVer = 1;
    sw->VideoWalls.push_back(std::move(wall));
    Press(u"ButtonOutput_3");
    Press(u"VideoWall_Button");
    Press(u"VWRotate");
    Press(u"VolumePlus_Button");
    const Lines all = Logged(switcherLog, 11);
    EXPECT_EQ(Lines(all.begin() + 8, all.end()), (Lines{"SPO03SRR1", "SPO04SRR1", "SPE0003AV01"}));

    // Offline the route is kept and logged, and nothing goes out: the next
    // line the console logs is a marker sent after it.
    sw->ConnectionWork = 0;
    Press(u"ButtonInput_2");
    EXPECT_EQ(sw->Outputs[2]->Input, 2);
    ASSERT_EQ(sw->Link().SendCommand(u"SPO99VWE\r\n"), 1);
    const Lines after = Logged(switcherLog, 12);
    EXPECT_EQ(after.size(), 12u);
    EXPECT_EQ(after.back(), "SPO99VWE");

    // The decoders' own consoles heard nothing of it.
    EXPECT_TRUE(ConsoleLogLines(firstLog).empty());
    EXPECT_TRUE(ConsoleLogLines(secondLog).empty());
}
