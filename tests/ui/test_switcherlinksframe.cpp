// The frame's side of the switcher link refresh and of the Devices pane's
// "Apply Selected Video Wall Configuration": the link command binds the open
// system's entries to the found units, and the button is offered only while
// the 4K switcher with a wall is the current controller.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "device/switchertables.h"
#include "tests/support/programfolders.h"

namespace {

class SwitcherLinksFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        f = std::make_unique<CMainFrame>();
        ASSERT_EQ(f->OnCreate(), 0);
    }
    void TearDown() override
    {
        f.reset();
        folders.reset();
    }
    bool Enabled(UINT id) const
    {
        CCmdUI cmd;
        cmd.m_nID = id;
        f->OnUpdateCmdUI(cmd);
        return cmd.m_bEnabled;
    }

    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> f;
};

}  // namespace

TEST_F(SwitcherLinksFrame, TheLinkCommandBindsTheSystemToTheFoundUnits)
{
    auto* system = new CSDevice;  // the frame's lists own both
    system->DeviceType = 43;
    system->SetOwner(f->DeviceOwner());
    ASSERT_TRUE(CSwitcherTables(*system).InitSwitcher(u"Lobby", 1, 1, 1));
    system->Inputs[0]->IP = u"10.0.0.11";
    f->Session().m_scan.m_arrSwitchers.push_back(system);
    auto* unit = new CSDevice;
    unit->DeviceType = 37;
    unit->SetOwner(f->DeviceOwner());
    unit->MainIPAddress = u"010.000.000.011";
    f->Session().m_scan.m_arrEncoders.push_back(unit);

    ASSERT_TRUE(f->OnCmdMsg(ID_LINK_IO));
    EXPECT_EQ(system->Inputs[0]->Index, 0);
    EXPECT_EQ(system->Inputs[0]->Link & 1, 1);
    EXPECT_EQ(unit->Flags & 1, 1);
    EXPECT_EQ(system->HostDevice, unit);
}

TEST_F(SwitcherLinksFrame, TheWallLayoutButtonNeedsThe4kSwitcherWithAWallAsController)
{
    CSDevice* fourK = f->Session().m_scan.GetSwitcher(1);
    ASSERT_NE(fourK, nullptr);
    EXPECT_FALSE(Enabled(ID_TB_APPLY_VIDEO_WALLS));
    f->Session().m_scan.m_pSelectedController = fourK;
    EXPECT_FALSE(Enabled(ID_TB_APPLY_VIDEO_WALLS));  // no wall yet
    fourK->VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    EXPECT_TRUE(Enabled(ID_TB_APPLY_VIDEO_WALLS));
    f->Session().m_scan.m_pSelectedController = f->Session().m_scan.GetSwitcher(2);
    EXPECT_FALSE(Enabled(ID_TB_APPLY_VIDEO_WALLS));
    f->Session().m_scan.m_pSelectedController = nullptr;
}
