// A device's video processor reboot asks through the frame's own dialog, and
// the frame's status poll reaches a medical switcher's control file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "device/csdevice.h"
#include "dialogs/confirmprompts.h"
#include "platform/files.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedprompts.h"

TEST(DeviceLinkRetryFrame, VideoRebootIsAskedByTheFramesDialog)
{
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);

    // The owner link is what ties this free-standing unit to the frame, so that its question is
    // put through the frame's dialog.
    CSDevice unit;
    unit.SetOwner(frame->DeviceOwner());
    unit.DeviceType = 38;
    unit.Controller = new DeviceController(&unit, unit.DeviceType);
    // Cancel has to come first. Both rounds share one controller, and the work queued by OK would
    // still be there when Cancel expects an empty queue.
    for (int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_IS_VRESET, [button](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(button)); });
        unit.Link().RebootVideoProcessor();
        // One check serves both answers: the queue is empty after Cancel and filled after OK.
        EXPECT_EQ(unit.Controller->IsQueueEmpty(), button == IDCANCEL);
    }
}

TEST(DeviceLinkRetryFrame, StatusPollWritesTheMedicalControlFile)
{
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);

    CSDevice sw;
    sw.SetOwner(frame->DeviceOwner());
    sw.DeviceType = 43;
    sw.SpecControl = 1;
    sw.ControlFileFlag = 1;
    // The poll is given its switcher through the frame's selected controller, so the selection is
    // set by hand instead of by a click.
    frame->Session().m_scan.m_pSelectedController = &sw;
    // The timer's handler is called directly, which gives exactly one poll step and no waiting.
    frame->Session().m_waits.OnStatusPollTimer();
    // The switcher is a local declared after the frame and is destroyed before it, so the frame
    // must not keep its address.
    frame->Session().m_scan.m_pSelectedController = nullptr;

    std::string data;
    ASSERT_TRUE(platform::ReadWholeFile(CString::FromUtf8(dir.path().toStdString() + "/Control.data"), data));
    EXPECT_EQ(data.size(), 32u);
    EXPECT_EQ(sw.StatusData().ControlSequence, 0);
    EXPECT_EQ(sw.StatusData().StatusPollStep, 1);  // no inputs: nothing asked
}
