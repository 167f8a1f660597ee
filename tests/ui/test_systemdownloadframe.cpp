// Commands 592 "Load to Units" and 32897 of the IP System pane on the real
// main frame (offscreen): what they need, the warning about units that are
// not on the network, and the loading dialog's prefill. Nothing here
// connects: the download's traffic is checked in tests/net.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "dialogs/dialogswitcherloading.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/widgetgrab.h"

namespace {

struct LoadToUnitsFrame : ::testing::Test {
    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    void SetUp() override
    {
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    bool Enabled(UINT id)
    {
        CCmdUI cmd;
        cmd.m_nID = id;
        frame->OnUpdateCmdUI(cmd);
        return cmd.m_bEnabled;
    }
    CSDevice& AddSystem(int type)
    {
        auto* s = new CSDevice();
        s->DeviceType = type;
        s->SetOwner(frame->DeviceOwner());
        auto in = std::make_unique<IODeviceInfo>();
        in->Name = u"Encoder 1";
        in->IP = u"10.77.1.1";
        in->MAC = u"3a:c4:17:00:01:01";
        s->Inputs.push_back(std::move(in));
        s->NumInputs = 1;
        frame->Session().m_scan.m_arrSwitchers.push_back(s);
        return *s;
    }
};

}  // namespace

TEST_F(LoadToUnitsFrame, BothCommandsNeedASystemAndAMissingUnitCanBeCancelled)
{
    for (UINT id : {ID_LOAD_TO_UNITS, ID_IPS_LOAD_TO_CONTROLLER})
        EXPECT_FALSE(Enabled(id)) << id;
    AddSystem(43);
    for (UINT id : {ID_LOAD_TO_UNITS, ID_IPS_LOAD_TO_CONTROLLER})
        EXPECT_TRUE(Enabled(id)) << id;

    // The encoder of the table is not among the found units: Cancel ends
    // here, and each command asks afresh with a dialog of its own.
    for (UINT id : {ID_LOAD_TO_UNITS, ID_IPS_LOAD_TO_CONTROLLER}) {
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDCANCEL);
        ASSERT_TRUE(id == ID_LOAD_TO_UNITS ? frame->OnCmdMsg(id) : frame->IpSystemView().OnCommand(id));
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, u"Not Connected Devices:\r\nENC:Encoder 1 (3a:c4:17:00:01:01, 010.077.001.001)\r\n");
        EXPECT_EQ(prompts.Prompts()[0].caption, u"Warning: Not all devices connected!");
        EXPECT_TRUE(frame->SystemCommands().m_pSwitcherLoadingDlg.isNull());
    }
    // Going on with no unit found at all shows no dialog.
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    ASSERT_TRUE(frame->OnCmdMsg(ID_LOAD_TO_UNITS));
    EXPECT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_TRUE(frame->SystemCommands().m_pSwitcherLoadingDlg.isNull());
    EXPECT_FALSE(frame->FrameTimers().IsTimerRunning(28));
}

TEST_F(LoadToUnitsFrame, TheDialogOffersTheLastTargetAndNothingToLoadEndsAsAFailure)
{
    AddSystem(45);
    frame->SystemCommands().m_systemDownload.m_strIp = u"010.077.000.009";
    frame->SystemCommands().m_systemDownload.m_nPort = 2323;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SWITCHER_LOADING, [&](platform::ModalDialog& d) {
        auto* dlg = dynamic_cast<CDialogSwitcherLoading*>(&d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(frame->SystemCommands().m_pSwitcherLoadingDlg.data(), static_cast<QWidget*>(dlg));
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_ADDRESS), u"010.077.000.009");
        EXPECT_EQ(d.GetItemText(IDC_SWLOAD_PORT), u"2323");
        // No address, no unit list and no USB link: nothing starts.
        EXPECT_TRUE(d.TypeItemText(IDC_SWLOAD_ADDRESS, u""));
        EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_START));
        EXPECT_FALSE(frame->FrameTimers().IsTimerRunning(28));
        EXPECT_EQ(dlg->VisiblePicture(), IDC_PICTURE_FAILURE);
        EXPECT_TRUE(d.IsItemEnabled(IDC_PROGRESS_OK));
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
    });
    ASSERT_TRUE(frame->OnCmdMsg(ID_LOAD_TO_UNITS));
    EXPECT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_TRUE(frame->SystemCommands().m_pSwitcherLoadingDlg.isNull());
    // The link mode was switched on for the download.
    EXPECT_TRUE(frame->Commands().IsIoLinkModeOn());
}

// An NX2800/NX230 system is loaded into a Master Controller: the "Device:"
// list offers the ones the scan found, and an empty list says why it is empty.
TEST_F(LoadToUnitsFrame, AnEmptyDeviceListOfAnNx2800SystemSaysWhy)
{
    AddSystem(45);
    frame->SystemCommands().m_systemDownload.m_strIp = u"010.077.000.009";
    struct Case {
        bool master;  // a ZV-RQ3000 among the found products
        int rows;
        const char16_t* status;
    };
    for (const Case c : {Case{false, 0, NO_MASTER_CONTROLLER_TEXT}, Case{true, 1, u""}}) {
        SCOPED_TRACE(c.master);
        if (c.master) {
            auto* unit = new CSDevice();  // the frame's list owns it
            unit->DeviceType = 34;
            unit->ModelName = unit->NewDeviceName = u"ZV-RQ3000";
            unit->MainIPAddress = u"10.77.0.9";
            unit->NewMainMAC = u"3A:C4:17:00:00:09";
            frame->Session().m_scan.m_arrProducts.push_back(unit);
        }
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_SWITCHER_LOADING, [&](platform::ModalDialog& d) {
            auto* dlg = dynamic_cast<CDialogSwitcherLoading*>(&d);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->ItemGetCount(IDC_SWLOAD_UNITS), c.rows);
            EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0), CString(c.status));
            zvtest::KeepScreenshot(dlg, c.master ? u"loadtounits-master" : u"loadtounits-no-master");
            EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_CANCEL));
        });
        ASSERT_TRUE(frame->OnCmdMsg(ID_LOAD_TO_UNITS));
        EXPECT_EQ(prompts.Prompts().size(), 1u);
    }
}
