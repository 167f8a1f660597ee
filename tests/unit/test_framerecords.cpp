/*
 * Exercises the scanned-unit records, the firmware slot lookup, the undo and redo history with its
 * clipboard, and the split of project paths into folders. The history and clipboard tests hand
 * over entries that raise a shared counter when built and lower it when destroyed, so ownership
 * and deletion can be read as a number. The folder test works on one program-wide record, so each
 * of its checks depends on the last Set call before it.
 */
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
    // IpPort, Index, HdBitrate and Name were changed above, so these four prove that Reset
    // restores them. The remaining fields were not touched and only have their defaults confirmed.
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
    // Only the header is wiped. Afterwards ImageLength is 0 while the buffer is still there, so a
    // non-null ImageData says nothing about the length.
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
    // With flags[4] false, kind 4 resolves to slot 4 and fromFile becomes 0; with it true, to slot
    // 31 and 1. Starting fromFile at -1 exposes a call that fails to write it.
    EXPECT_EQ(FirmwareSlotInUse(4, flags, &fromFile), 4);
    EXPECT_EQ(fromFile, 0);
    flags[4] = true;
    EXPECT_EQ(FirmwareSlotInUse(4, flags, &fromFile), 31);
    EXPECT_EQ(fromFile, 1);
    // Fifty slots at two a kind give kinds 0 to 24, so 25 is the first past the end. Such a kind
    // yields -1, and the out pointer may be null.
    EXPECT_EQ(FirmwareSlotInUse(-1, flags, nullptr), -1);
    EXPECT_EQ(FirmwareSlotInUse(25, flags, nullptr), -1);
    // Every slot 0..49 is used exactly once.
    int seen[FIRMWARE_SLOT_COUNT] = {};
    // The slot numbers index seen directly, so a table entry must stay below FIRMWARE_SLOT_COUNT.
    for (const FirmwareKindSlots& k : FirmwareKindTable) {
        ++seen[k.downloadedSlot];
        ++seen[k.fileSlot];
    }
    for (int s : seen)
        EXPECT_EQ(s, 1);
}

namespace {
// The counter belongs to the test and must outlive the entry, because the destructor still writes
// to it.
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
        // Five pushes against a limit of 3 delete the first two entries, leaving three counted and
        // three alive.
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

TEST(EditHistory, UndoAndRedoMoveEntriesBetweenTheLists)
{
    // Declared before the history, so the history is destroyed first and its entries still find
    // their counter.
    int alive = 0;
    EditHistory h(64);
    h.Undo();  // empty lists: nothing happens
    h.Redo();
    EXPECT_FALSE(h.HasUndo());
    EXPECT_FALSE(h.HasRedo());
    for (int i = 0; i < 65; ++i)
        h.Push(std::make_unique<CountedEntry>(&alive, true));
    EXPECT_EQ(h.UndoCount(), 64u);  // the 65th deleted the oldest
    EXPECT_EQ(alive, 64);

    // Kept only as an address, to show that the same object returns and not a copy.
    const EditHistoryEntry* newest = h.NewestUndo();
    h.Undo();
    EXPECT_EQ(h.UndoCount(), 63u);
    EXPECT_TRUE(h.HasRedo());
    h.Redo();  // back at the end of the undo list
    EXPECT_EQ(h.NewestUndo(), newest);
    EXPECT_EQ(h.UndoCount(), 64u);
    EXPECT_FALSE(h.HasRedo());

    // Redo counts against the limit: with 64 kept, bringing one back drops the oldest.
    h.Undo();
    // PushLimited leaves the redo entry alone, unlike Push. Undo leaves 63, this makes 64 with 65
    // alive, and Redo would make 65, so the oldest is deleted and 64 remain.
    h.PushLimited(std::make_unique<CountedEntry>(&alive, true));
    EXPECT_EQ(h.UndoCount(), 64u);
    h.Redo();
    EXPECT_EQ(h.UndoCount(), 64u);
    EXPECT_EQ(alive, 64);

    // Undo, then a new recording: the undone entry is deleted and Redo does nothing.
    h.Undo();
    // The undone entry still lives in the redo list: 63 + 1. The Push below deletes it and adds a
    // new one, so the count stays at 64.
    EXPECT_EQ(alive, 64);
    h.Push(std::make_unique<CountedEntry>(&alive, true));
    EXPECT_EQ(alive, 64);
    EXPECT_FALSE(h.HasRedo());
    h.Redo();
    EXPECT_EQ(h.UndoCount(), 64u);
}

TEST(EditHistory, RefusedRevertOrApplyDeletesTheEntry)
{
    struct Refusing : CountedEntry {
        Refusing(int* alive, bool revert) : CountedEntry(alive, true), m_revert(revert) {}
        bool Revert() override { return m_revert; }
        // Redo is refused below only because an earlier Apply has already used up the single
        // success.
        bool Apply() override { return ++m_applies == 1; }  // only the first apply succeeds
        bool m_revert;
        int m_applies = 0;
    };
    int alive = 0;
    EditHistory h;
    h.Push(std::make_unique<Refusing>(&alive, false));
    h.Undo();  // refuses to revert: gone
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(h.HasRedo());
    h.Push(std::make_unique<Refusing>(&alive, true));
    h.Undo();
    h.Redo();  // refuses to apply again: gone
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(h.HasUndo());
}

TEST(EditHistory, ClipboardAnswersItsOwnKindOnly)
{
    int alive = 0;
    EditClipboard clip;
    EXPECT_EQ(clip.GetValue(0, 0), nullptr);
    auto entry = std::make_unique<CountedEntry>(&alive, true);
    entry->m_nTargetKind = EditHistoryEntry::TARGET_CANVAS_ELEMENTS;
    EditHistoryEntry* kept = entry.get();
    clip.SetEntry(std::move(entry));
    EXPECT_EQ(clip.GetKind(), 15);
    EXPECT_EQ(clip.GetValue(15, 0), kept);
    EXPECT_EQ(clip.GetValue(0, 15), kept);  // kind 0: the current edit state
    // With kind 0 the second argument decides, and 3 does not match 15. In the next check the
    // explicit kind 4 wins, although the second argument would match.
    EXPECT_EQ(clip.GetValue(0, 3), nullptr);
    EXPECT_EQ(clip.GetValue(4, 15), nullptr);
    clip.SetEntry(std::make_unique<CountedEntry>(&alive, true));  // the previous one is deleted
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(clip.GetKind(), 0);
    clip.Reset();
    EXPECT_EQ(alive, 0);
}

TEST(ProgramFolders, ProjectPathSplit)
{
    SetProgramFolders(u"/opt/zv");
    EXPECT_EQ(ProgramFolders().ProgramFolder, u"/opt/zv/");
    EXPECT_EQ(ProgramFolders().SwitchersFolder, u"/opt/zv/Switchers/");
    // Until a project is set, the resource folder is the program's own.
    EXPECT_EQ(ProgramFolders().ProjectResFolder, u"/opt/zv/res/");
    SetProjectFolders(u"/data/Proj/Hall A.zsp");
    EXPECT_EQ(ProgramFolders().ProjectName, u"Hall A.zsp");
    EXPECT_EQ(ProgramFolders().ProjectFolder, u"/data/Proj/");
    // The extension is cut off and "_res/" appended, so "Hall A.zsp" gives "Hall A_res/".
    EXPECT_EQ(ProgramFolders().ProjectResFolder, u"/data/Proj/Hall A_res/");
    EXPECT_EQ(ProgramFolders().ProjectFolderCopy, u"/data/Proj/");
    SetProjectFolders(u"Lone.mod");
    EXPECT_EQ(ProgramFolders().ProjectName, u"Lone.mod");
    // A bare file name clears the earlier project folder, and the resource folder becomes
    // relative.
    EXPECT_EQ(ProgramFolders().ProjectFolder, u"");
    EXPECT_EQ(ProgramFolders().ProjectResFolder, u"Lone_res/");
}
