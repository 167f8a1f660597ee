// The scan's end in the real main frame: the standing switchers are built from
// the scanned records and the found units, and the switcher built first is the
// controller the canvas shows; a re-scan over a unit's console rebuilds the
// family switchers alone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/mainfrm.h"
#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "tests/support/programfolders.h"
#include "tests/support/tempfolder.h"

namespace {

struct SwitcherBuildFrame : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    void SetUp() override
    {
        folders.emplace(dir.Path());
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    CScanContext& Scan() { return frame->Session().m_scan; }
    // A 4K unit the frame owns.
    CSDevice* Unit(int type, const char16_t* ip, int systemId)
    {
        auto* d = new CSDevice();
        d->SetOwner(frame->DeviceOwner());
        d->DeviceType = type;
        d->MainIPAddress = ip;
        d->SystemID = systemId;
        d->OwnIo.SysID = systemId;
        (IsEncoderType(type) ? Scan().m_arrEncoders : Scan().m_arrDecoders).push_back(d);
        return d;
    }
};

TEST_F(SwitcherBuildFrame, ScanEndBuildsTheStandingSwitchersAndSelectsTheFirst)
{
    ScannedTxRecord& tx = Scan().m_txRecords[static_cast<size_t>(Scan().m_nTxCount++)];
    tx.Name = u"Enc";
    tx.IpAddr = u"127.0.0.20";
    ScannedRxRecord& rx = Scan().m_rxRecords[static_cast<size_t>(Scan().m_nRxCount++)];
    rx.Name = u"Dec";
    rx.IpAddr = u"127.0.0.30";
    CSDevice* master = Unit(DEVTYPE_NX470ENC, u"127.0.1.1", 1);
    CSDevice* decoder = Unit(DEVTYPE_NX470DEC, u"127.0.1.11", 1);
    master->Inputs.push_back(std::make_unique<IODeviceInfo>());
    master->Inputs.back()->IP = u"127.0.1.1";
    master->Outputs.push_back(std::make_unique<IODeviceInfo>());
    master->Outputs.back()->IP = u"127.0.1.11";
    decoder->OwnIo.isVW = 2;  // a one-display mosaic
    decoder->OwnIo.VW_ID = 1;
    decoder->OwnIo.VW_MainHor = 1;
    decoder->OwnIo.VW_MainVer = 1;
    decoder->OwnIo.VW_MainPos = 1;
    decoder->OwnIo.MosaicType = 3;

    frame->Session().m_units.BuildSwitchersFromScan();

    CSDevice* ip = Scan().GetSwitcher(0);
    CSDevice* fourK = Scan().GetSwitcher(1);
    ASSERT_NE(ip, nullptr);
    ASSERT_NE(fourK, nullptr);
    EXPECT_EQ(Scan().m_pSelectedController, ip);
    EXPECT_EQ(ip->Inputs.size(), 1u);
    EXPECT_EQ(ip->Outputs.size(), 1u);
    EXPECT_EQ(fourK->NewDeviceName, CString(u"4K Video Over IP Switcher 1x1"));
    EXPECT_EQ(fourK->Inputs[0]->Link, 1);
    EXPECT_EQ(fourK->Outputs[0]->Link, 1);
    ASSERT_EQ(fourK->VideoWalls.size(), 1u);
    EXPECT_EQ(fourK->VideoWalls[0]->MosaicType, 3);
    EXPECT_EQ(Scan().m_pSwitcherRef4k, master);

    // A re-scan over a unit's console: the family switchers alone, and the
    // 4K switcher becomes the controller.
    frame->Session().m_units.Build4kSwitcherFromScan(0);
    EXPECT_EQ(Scan().m_pSelectedController, fourK);
}

}  // namespace
