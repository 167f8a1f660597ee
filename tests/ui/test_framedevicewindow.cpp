// The frame's device window: what devices ask of the window reaches the
// frame's panes, canvas, settings and options through the scan session's
// device owner, and the state only these roles keep lives on it.
#include <gtest/gtest.h>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "tests/support/qtpump.h"
#include "tests/support/unshownframetest.h"

namespace {

struct FrameDeviceWindow : zvtest::UnshownFrameTest {
    CDeviceOwner& Owner() { return frame->m_session.m_deviceOwner; }
    CFrameDeviceWindow& Window() { return frame->m_deviceWindow; }
};

TEST_F(FrameDeviceWindow, TheSessionsOwnerHandsTheWindowRolesToTheFramesPieces)
{
    EXPECT_EQ(Owner().GetGuiCanvas(), &frame->m_wndCanvas);
    EXPECT_EQ(Owner().GetTextureCache(), &Window().m_textureCache);
    EXPECT_EQ(Owner().GetDeviceSelectList(), &Window().m_deviceSelectList);

    // The options are read from the frame as they stand at the time of asking.
    EXPECT_FALSE(Owner().IsServiceFirmware());
    EXPECT_FALSE(Owner().IsServiceMacEdit());
    EXPECT_FALSE(Owner().IsDirectSwitchMode());
    frame->m_service.m_bServiceOptionsA = 1;
    frame->m_service.m_bServiceOptionsB = 1;
    frame->m_keys.m_bOptionFlag4 = 1;
    frame->m_nMmsPreview = 3;
    frame->m_nMmsDetail = 2;
    EXPECT_TRUE(Owner().IsServiceFirmware());
    EXPECT_TRUE(Owner().IsServiceMacEdit());
    EXPECT_TRUE(Owner().IsDirectSwitchMode());
    EXPECT_EQ(Owner().GetMmsPreviewSetting(), 3);
    EXPECT_EQ(Owner().GetMmsDetailSetting(), 2);

    // The care templates' switches are the device window's own.
    Owner().SetLiveFeedsOn(1);
    Owner().SetDetailedViewOn(1);
    EXPECT_EQ(Window().m_nLiveFeedsOn, 1);
    EXPECT_EQ(Window().m_nDetailedViewOn, 1);
    EXPECT_EQ(Owner().GetLiveFeedsOn(), 1);
}

TEST_F(FrameDeviceWindow, TheTitleAndTheHeldPressActionsAreTheFramesWindows)
{
    ConsoleServiceFlag = 1;
    Owner().UpdateTitle(1);
    EXPECT_EQ(frame->windowTitle(), "Vantrel Management Software Pro  v.1.3.05 (Service)");
    ConsoleServiceFlag = 0;
    Owner().UpdateTitle(1);
    EXPECT_EQ(frame->windowTitle(), "Vantrel Management Software Pro  v.1.3.05");

    // A press's action runs once the press has been handled, not inside it.
    bool ran = false;
    Owner().PostGuiAction([&ran] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(zvtest::PumpUntil([&ran] { return ran; }));
}

}  // namespace
