// A medical switcher asks a simulated encoder in the test network for a
// preview picture over the real main frame's TCP link: the request reaches the
// unit's console, and the announcement it answers is read back from the
// frame's receive ring although the frame's message handlers run meanwhile.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "platform/qt/qtuiwaiter.h"
#include "tests/support/netguard.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/unitsim.h"

TEST(PreviewRequestNet, EncoderAnnouncesItsPictureOverTheFramesLink)
{
    const auto hosts = zvtest::NetnsHosts();
    ASSERT_GE(hosts.size(), 1u);
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    const std::string record = dir.path().toStdString() + "/sent.txt";
    zvtest::SimUnit unit(hosts[0], {"--console", "normal", "--console-model", "ZV-NX470ENC", "--status-form", "unit",
                                    "--record", record});
    ASSERT_TRUE(unit.Ready());

    // The program's own waits: the event loop, and with it the frame's
    // handler of received TCP data, runs while the request waits.
    platform::qt::QtUiWaiter waiter;
    platform::ScopedUiWaiter useWaiter(waiter);
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    auto* encoder = new CSDevice();  // the frame's list owns it
    encoder->SetOwner(frame->DeviceOwner());
    encoder->DeviceType = 37;
    encoder->MainIPAddress = FormatIp3Digit(CString(unit.Addr()));
    frame->Session().m_scan.m_arrEncoders.push_back(encoder);

    CSDevice sw;
    sw.SetOwner(frame->DeviceOwner());
    sw.DeviceType = 43;
    sw.SpecControl = 1;
    sw.Inputs.push_back(std::make_unique<IODeviceInfo>());
    sw.Inputs[0]->IP = CString(unit.Addr());
    sw.Inputs[0]->SysID = 12;
    sw.NumInputs = 1;
    EXPECT_EQ(sw.NextPreviewSource(), 12);
    EXPECT_EQ(sw.RequestPreviewImage(), 12);

    std::ifstream in(record);
    std::stringstream sent;
    sent << in.rdbuf();
    EXPECT_NE(sent.str().find("preview 0012"), std::string::npos) << sent.str();
    // The link was given back: nothing was selected, so it stays closed.
    EXPECT_FALSE(frame->DeviceOwner()->Link().IsTcpConnected());
}
