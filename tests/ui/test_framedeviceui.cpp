// The main frame gives the device layer its window services: the factory
// default and reboot confirmations are the real dialogs, and only their OK
// queues the operation.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "device/csdevice.h"
#include "dialogs/confirmprompts.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedprompts.h"

// Runs four cases, Cancel and OK for the reboot and the factory default dialog, and checks that
// the device's command queue fills only after OK. The frame lends the unit its owner, the scripted
// prompts click the case's button in the dialog named there, and the controller's queue tells the
// outcome.
TEST(FrameDeviceUi, RebootAndFactoryDefaultAskThroughTheirDialogs)
{
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);

    CSDevice unit;
    unit.SetOwner(frame->DeviceOwner());
    unit.DeviceType = 38;
    unit.Controller = new DeviceController(&unit, unit.DeviceType);

    struct Case {
        UINT dialog;
        int button;
        bool queued;
    };
    for (const Case c : {Case{IDD_IS_MRESET, IDCANCEL, false}, Case{IDD_IS_MRESET, IDOK, true},
                         Case{IDD_IS_DEFAULT, IDCANCEL, false}, Case{IDD_IS_DEFAULT, IDOK, true}}) {
        SCOPED_TRACE(testing::Message() << "dialog " << c.dialog << " button " << c.button);
        // One unit serves the four cases. The reboot's OK leaves an operation in the queue, and
        // without this reset the factory default's Cancel case would find it and fail.
        unit.Controller->ResetQueue();
        {
            zvtest::ScriptedPrompts prompts;
            prompts.DriveDialog(c.dialog, [&](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(c.button)); });
            if (c.dialog == IDD_IS_MRESET)
                unit.Link().RebootDevice();
            else
                unit.Link().ResetToFactoryDefault();
        }
        EXPECT_EQ(!unit.Controller->IsQueueEmpty(), c.queued);
    }
    unit.SetOwner(nullptr);
}
