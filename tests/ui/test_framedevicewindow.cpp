// The frame's device window: what devices ask of the window reaches the
// frame's panes, canvas, settings and options through the scan session's
// device roles, and the state only these roles keep lives on it. Each role
// is the part that does its work.
#include <gtest/gtest.h>

#include "app/mainfrm.h"
#include "tests/support/mainframepeer.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "tests/support/mainframetest.h"
#include "tests/support/qtpump.h"
#include "tests/support/unshownframetest.h"

namespace {

struct FrameDeviceWindow : zvtest::UnshownFrameTest {
    CDeviceSessionRoles& Owner() { return frame->Session().m_deviceRoles; }
    CFrameDeviceWindow& Window() { return frame->DeviceWindow(); }
};

// The roles the frame's devices take are the session's parts and the
// frame's device window themselves: nothing stands between a device and the
// part that does the work.
TEST_F(FrameDeviceWindow, EachDeviceRoleIsThePartThatDoesItsWork)
{
    CScanSession& s = frame->Session();
    const CDeviceSessionRoles& r = Owner();
    EXPECT_EQ(frame->DeviceOwner(), &r);
    EXPECT_EQ(r.pLink, &s.m_tcpLink);
    EXPECT_EQ(r.pIpCommands, &s.m_cmdQueue);
    EXPECT_EQ(r.pUsbPorts, &s.m_singleConn);
    EXPECT_EQ(r.pUpgradeSink, &s.m_upgradeSink);
    EXPECT_EQ(r.pLog, &s.Log());
    EXPECT_EQ(r.pLogSwitches, static_cast<CDeviceLogSwitches*>(&frame->Service()));
    EXPECT_EQ(r.pRecords, &s.m_scan);
    EXPECT_EQ(r.pDevices, &s.m_scan);
    EXPECT_EQ(r.pPreviews, &s.m_previewCaptures);
    EXPECT_EQ(r.pScanFile, &s.m_scanFile);
    EXPECT_EQ(r.pSelection, &s.m_selection);
    EXPECT_EQ(r.pLookup, &s.m_selection);
    EXPECT_EQ(r.pSwitchData, &s.m_unitSwitchData);
    EXPECT_EQ(r.pWaits, &s.m_waits);
    EXPECT_EQ(r.pNetScan, &s.m_netScan);
    EXPECT_EQ(r.pFirmware, &s.m_firmwareFiles);
    EXPECT_EQ(r.pPanes, &Window());
    EXPECT_EQ(r.pPanels, &Window());
    EXPECT_EQ(r.pPrompts, &Window());
    EXPECT_EQ(r.pCanvas, &Window());

    // What a device asks goes to the part: the traffic level and the service
    // mode are the frame's switches, the adapter address the scan's.
    frame->Service().m_bTrafficDetail = 2;
    EXPECT_EQ(r.LogSwitches().GetTrafficLogLevel(), 2);
    s.m_scan.m_strScannedNetwork = u"192.168.001.010";
    EXPECT_EQ(r.Records().GetLocalAdapterAddress(), u"192.168.001.010");
}

TEST_F(FrameDeviceWindow, TheSessionsOwnerHandsTheWindowRolesToTheFramesPieces)
{
    EXPECT_EQ(frame->Project()->m_pGuiCanvas, &frame->Canvas());
    EXPECT_EQ(frame->Canvas().GetOwner().pTextureCache, &Window().m_textureCache);
    EXPECT_EQ(Owner().Canvas().GetDeviceSelectList(), &Window().m_deviceSelectList);

    // The options are read from the frame as they stand at the time of asking.
    EXPECT_FALSE(Owner().Panels().IsServiceFirmware());
    EXPECT_FALSE(Owner().Panels().IsServiceMacEdit());
    EXPECT_FALSE(Owner().Panels().IsDirectSwitchMode());
    frame->Service().m_bServiceOptionsA = 1;
    frame->Service().m_bServiceOptionsB = 1;
    frame->Keys().m_bOptionFlag4 = 1;
    CMainFrameTestPeer(*frame).m_nMmsPreview = 3;
    CMainFrameTestPeer(*frame).m_nMmsDetail = 2;
    EXPECT_TRUE(Owner().Panels().IsServiceFirmware());
    EXPECT_TRUE(Owner().Panels().IsServiceMacEdit());
    EXPECT_TRUE(Owner().Panels().IsDirectSwitchMode());
    EXPECT_EQ(Owner().Panels().GetMmsPreviewSetting(), 3);
    EXPECT_EQ(Owner().Panels().GetMmsDetailSetting(), 2);

    // The care templates' switches are the device window's own.
    Owner().Panels().SetLiveFeedsOn(1);
    Owner().Panels().SetDetailedViewOn(1);
    EXPECT_EQ(Window().m_nLiveFeedsOn, 1);
    EXPECT_EQ(Window().m_nDetailedViewOn, 1);
    EXPECT_EQ(Owner().Panels().GetLiveFeedsOn(), 1);
}

TEST_F(FrameDeviceWindow, TheTitleAndTheHeldPressActionsAreTheFramesWindows)
{
    ConsoleServiceFlag = 1;
    Owner().Panes().UpdateTitle(1);
    EXPECT_EQ(frame->windowTitle(), "ZVMS Pro v.1.3.05 (Service)");
    ConsoleServiceFlag = 0;
    Owner().Panes().UpdateTitle(1);
    EXPECT_EQ(frame->windowTitle(), "ZVMS Pro v.1.3.05");

    // A press's action runs once the press has been handled, not inside it.
    bool ran = false;
    Owner().Canvas().PostGuiAction([&ran] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(zvtest::PumpUntil([&ran] { return ran; }));
}

}  // namespace

// The window has one title from the start on: the program's name and version
// with one blank between them, through a unit's selection (its GUI set up on
// the canvas, which titles the GUI and selects the unit in the GUI's list)
// and every title the device window sets.
namespace {
struct FrameWindowTitle : zvtest::MainFrameTest {};
}  // namespace

TEST_F(FrameWindowTitle, TheWindowKeepsOneTitleFromTheStartOn)
{
    const QString title = QStringLiteral("ZVMS Pro v.1.3.05");
    EXPECT_EQ(frame->windowTitle(), title);

    auto* unit = new CSDevice();  // the frame's list owns it; no owner: no link is opened
    unit->DeviceType = 17;
    unit->ModelName = u"ZV-GM22UTx";
    unit->DeviceName = unit->NewDeviceName = u"Hall";
    unit->MainIPAddress = unit->NewMainIPAddress = u"10.0.0.42";
    frame->Session().m_scan.m_arrProducts.push_back(unit);
    frame->Session().m_selection.SelectController(unit, 1);
    frame->ControllerGui().OpenDeviceGui(unit, 1);
    ASSERT_NE(unit->Project, nullptr);
    ASSERT_EQ(frame->Canvas().m_pProject, unit->Project);
    EXPECT_EQ(frame->windowTitle(), title);

    frame->Session().m_deviceRoles.pPanes->UpdateTitle(1);
    EXPECT_EQ(frame->windowTitle(), title);
    frame->Session().m_selection.SelectController(nullptr, 1);
    EXPECT_EQ(frame->windowTitle(), title);
    EXPECT_FALSE(frame->windowTitle().contains(QStringLiteral("  ")));
}
