#include <gtest/gtest.h>

#include "common/programfolders.h"
#include "device/firmwarerecord.h"
#include "device/scannedunits.h"
#include "gui/edithistory.h"

TEST(ScannedRecords, DefaultsAndReset)
{
    ScannedTxRecord tx;
    tx.IpPort = 1;
    tx.Index = 7;
    tx.HdBitrate = 1;
    tx.Name = u"unit";
    tx.Reset();
    EXPECT_EQ(tx.IpPort, 9001);
    EXPECT_EQ(tx.Index, -1);
    EXPECT_EQ(tx.Spare1, -1);
    EXPECT_EQ(tx.Spare2, -1);
    EXPECT_EQ(tx.FhdBitrate, 15000);
    EXPECT_EQ(tx.HdBitrate, 12000);
    EXPECT_EQ(tx.SdBitrate, 4000);
    EXPECT_EQ(tx.ScaleHd, 1);
    EXPECT_EQ(tx.ScaleFhd, 0);
    EXPECT_TRUE(tx.Name.IsEmpty());
    EXPECT_EQ(tx.TreeItem, nullptr);

    ScannedRxRecord rx;
    rx.ScreenMode = 5;
    rx.TxDeviceId = u"192.168.1.2";
    rx.Reset();
    EXPECT_EQ(rx.ScreenMode, 1);
    EXPECT_EQ(rx.DisplayMode, 0);
    EXPECT_EQ(rx.IpPort, 9001);
    EXPECT_EQ(rx.Index, -1);
    EXPECT_TRUE(rx.TxDeviceId.IsEmpty());
}

TEST(FirmwareRecord, ResetKeepsImageAndPath)
{
    FirmwareRecord r;
    std::snprintf(r.Header.Model, sizeof r.Header.Model, "ZV-NX470ENC");
    r.Header.ImageLength = 3;
    r.ImageData = std::make_unique<BYTE[]>(4);
    r.ImageData[0] = 0xAB;
    r.Path = u"/tmp/fw.bin";
    r.Description[0] = 'x';
    r.Reset();
    EXPECT_EQ(r.Header.Model[0], 0);
    EXPECT_EQ(r.Header.ImageLength, 0u);
    ASSERT_TRUE(r.ImageData);
    EXPECT_EQ(r.ImageData[0], 0xAB);
    EXPECT_EQ(r.Path, u"/tmp/fw.bin");
    EXPECT_EQ(r.Description[0], 'x');
}

TEST(FirmwareRecord, SlotTableChoosesDownloadedOrFileSlot)
{
    bool flags[FIRMWARE_KIND_COUNT] = {};
    int fromFile = -1;
    EXPECT_EQ(FirmwareSlotInUse(4, flags, &fromFile), 4);
    EXPECT_EQ(fromFile, 0);
    flags[4] = true;
    EXPECT_EQ(FirmwareSlotInUse(4, flags, &fromFile), 31);
    EXPECT_EQ(fromFile, 1);
    EXPECT_EQ(FirmwareSlotInUse(-1, flags, nullptr), -1);
    EXPECT_EQ(FirmwareSlotInUse(25, flags, nullptr), -1);
    // Every slot 0..49 is used exactly once.
    int seen[FIRMWARE_SLOT_COUNT] = {};
    for (const FirmwareKindSlots& k : FirmwareKindTable) {
        ++seen[k.downloadedSlot];
        ++seen[k.fileSlot];
    }
    for (int s : seen)
        EXPECT_EQ(s, 1);
}

namespace {
struct CountedEntry : EditHistoryEntry {
    CountedEntry(int* alive, bool change) : EditHistoryEntry(change), m_alive(alive) { ++*m_alive; }
    ~CountedEntry() override { --*m_alive; }
    int* m_alive;
};
}  // namespace

TEST(EditHistory, PushDropsOldestAtLimitAndFreesEntries)
{
    int alive = 0;
    {
        EditHistory h;
        EXPECT_EQ(h.GetLimit(), 100);
        h.SetLimit(3);
        for (int i = 0; i < 5; ++i)
            h.Push(std::make_unique<CountedEntry>(&alive, true));
        EXPECT_EQ(h.UndoCount(), 3u);
        EXPECT_EQ(alive, 3);
        h.Push(std::make_unique<CountedEntry>(&alive, false));  // no change: not kept
        EXPECT_EQ(h.UndoCount(), 3u);
        EXPECT_EQ(alive, 3);
        h.Clear();
        EXPECT_EQ(alive, 0);
        h.Push(std::make_unique<CountedEntry>(&alive, true));
    }
    EXPECT_EQ(alive, 0);  // the destructor frees what is left
}

TEST(ProgramFolders, ProjectPathSplit)
{
    SetProgramFolders(u"/opt/zv");
    EXPECT_EQ(ProgramFolders().ProgramFolder, u"/opt/zv/");
    EXPECT_EQ(ProgramFolders().SwitchersFolder, u"/opt/zv/Switchers/");
    EXPECT_EQ(ProgramFolders().ProjectResFolder, u"/opt/zv/res/");
    SetProjectFolders(u"/data/Proj/Hall A.zsp");
    EXPECT_EQ(ProgramFolders().ProjectName, u"Hall A.zsp");
    EXPECT_EQ(ProgramFolders().ProjectFolder, u"/data/Proj/");
    EXPECT_EQ(ProgramFolders().ProjectResFolder, u"/data/Proj/Hall A_res/");
    EXPECT_EQ(ProgramFolders().ProjectFolderCopy, u"/data/Proj/");
    SetProjectFolders(u"Lone.mod");
    EXPECT_EQ(ProgramFolders().ProjectName, u"Lone.mod");
    EXPECT_EQ(ProgramFolders().ProjectFolder, u"");
    EXPECT_EQ(ProgramFolders().ProjectResFolder, u"Lone_res/");
}
