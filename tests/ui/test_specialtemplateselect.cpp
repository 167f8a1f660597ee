// A device selected while the controller shows the monitoring or the
// courtroom template runs that template's command again, as its ribbon
// button does: the controller is reselected on its template, its GUI
// refreshed and the scan file saved; the device stays the selection.
#include <gtest/gtest.h>

#include <memory>

#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "platform/files.h"
#include "scan/selection.h"
#include "tests/support/mainframetest.h"

namespace {

struct SpecialTemplateSelect : zvtest::MainFrameTest {};

}  // namespace

TEST_F(SpecialTemplateSelect, ADeviceSelectedUnderTheMonitoringOrCourtroomTemplateRunsItsCommand)
{
    CScanContext& scan = frame->Session().m_scan;
    CDeviceSelection& selection = frame->Session().m_selection;
    scan.m_strScannedNetwork = u"10.0.7.0";
    const CString scanFile =
        frame->Session().m_scanFile.GetScansFolder() + u"/Scan_" + FormatIp3Digit(scan.m_strScannedNetwork) + u".js";
    CSDevice* controller = scan.GetSwitcher(2);
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->DeviceType, 44);
    for (int i = 0; i < 4; ++i)
        controller->Inputs.push_back(std::make_unique<IODeviceInfo>());
    for (int i = 0; i < 3; ++i)
        controller->Outputs.push_back(std::make_unique<IODeviceInfo>());
    controller->NumInputs = 4;
    controller->NumOutputs = 3;
    auto* encoder = new CSDevice();  // the frame's list owns it
    encoder->DeviceType = 39;
    encoder->MainIPAddress = encoder->NewMainIPAddress = u"10.0.7.21";
    scan.m_arrEncoders.push_back(encoder);

    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        controller->SpecControl = mode;
        selection.SelectController(controller, 1);
        ASSERT_TRUE(zvtest::PumpPosted());
        ASSERT_TRUE(platform::DeleteFile(scanFile));

        selection.SelectDevice(encoder, 1);
        ASSERT_TRUE(zvtest::PumpPosted());
        EXPECT_TRUE(platform::FileExists(scanFile)) << scanFile.ToUtf8();
        EXPECT_EQ(controller->SpecControl, mode);
        EXPECT_EQ(scan.m_pSelectedController, controller);
        EXPECT_EQ(scan.m_pSelectedDevice, encoder);
        selection.SelectDevice(nullptr, 1);
    }
}
