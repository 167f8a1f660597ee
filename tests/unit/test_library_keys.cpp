// Key editing of a library record: one key per standard or input slot, the
// placeholders that follow a key around, selection, lists, marks and copies.
#include <gtest/gtest.h>

#include "library/cslibrary.h"
#include "tests/support/librarytestsupport.h"

namespace {

// A record read with defaults: 100 standard and 16 input placeholders.
std::unique_ptr<CSLibrary> DefaultRecord()
{
    // A record built directly has no keys; the placeholders come from reading. The defaults are
    // therefore written out and read back. The check is not a fatal one because ASSERT macros need
    // a function returning void.
    auto r = std::make_unique<CSLibrary>();
    Json::Value v(Json::objectValue);
    CSLibrary().WriteJson(v, -1);
    EXPECT_TRUE(r->ReadJson(v, 0, false, false));
    return r;
}

// defined = 1 is what sets a real key apart from a placeholder, which has 0. Passing an empty data
// string makes a key that is defined but has nothing to send.
CLibraryKeyData Defined(const char* name, int id, const char* data = "d")
{
    CLibraryKeyData k;
    k.name = name;
    k.id = id;
    k.data = data;
    k.defined = 1;
    return k;
}

int CountId(const CSLibrary& r, int id)
{
    // Counts placeholders and defined keys alike, so a result of 1 means that the slot is held
    // exactly once.
    int n = 0;
    for (const CLibraryKeyData& k : r.keys)
        n += k.id == id;
    return n;
}

void ExpectListsAgree(const CSLibrary& r)
{
    // keyNames and keyTreeItems run parallel to keys, so each insertion, removal or rename has to
    // be made in all three.
    ASSERT_EQ(r.keyNames.size(), r.keys.size());
    ASSERT_EQ(r.keyTreeItems.size(), r.keys.size());
    for (size_t i = 0; i < r.keys.size(); ++i)
        EXPECT_EQ(r.keyNames[i], r.keys[i].name) << i;
}

}  // namespace

TEST(LibraryKeys, AddTakesPlaceholderSlotsAndRefusesNamesAndPositions)
{
    auto r = DefaultRecord();
    const size_t n = r->keys.size();
    CLibraryKeyData k = Defined("POWER ON", 1);
    EXPECT_FALSE(r->AddKey(u"POWER ON", &k, -1));  // the placeholder holds the name
    EXPECT_FALSE(r->AddKey(u"X", nullptr, -1));
    k = Defined("Main", 1);
    // A position may equal the number of keys, which appends, as the "Out" key below does. One
    // past that is refused and the record stays unchanged.
    EXPECT_FALSE(r->AddKey(u"Main", &k, static_cast<int>(n) + 1));
    EXPECT_EQ(r->keys.size(), n);

    // Main has id 1, the slot of the POWER ON placeholder. The placeholder gives way, so the count
    // stays at n, and the new key becomes the selected one.
    ASSERT_TRUE(r->AddKey(u"Main", &k, 0));
    EXPECT_EQ(r->keys[0].name, u"Main");
    EXPECT_EQ(r->keys[0].id, 1);
    EXPECT_EQ(r->FindKeyByName(u"POWER ON", false), -1);
    EXPECT_EQ(r->currentKeyName, u"Main");
    EXPECT_EQ(r->currentKeyIndex, 0);
    k = Defined("Second", 1);
    ASSERT_TRUE(r->AddKey(u"Second", &k, -1));
    EXPECT_EQ(r->keys.back().id, 0);  // slot held by a defined key: a custom key of group 0
    EXPECT_EQ(r->keys.size(), n + 1);

    // The thousands of an id are its group and the rest its slot: 2004 is slot 4 of group 2. Once
    // Out holds that slot, Out2 falls back to 2000, the custom id of the same group.
    k = Defined("Out", 2004);
    ASSERT_TRUE(r->AddKey(u"Out", &k, static_cast<int>(r->keys.size())));
    EXPECT_EQ(r->keys.back().id, 2004);
    k = Defined("Out2", 2004);
    ASSERT_TRUE(r->AddKey(u"Out2", &k, -1));
    EXPECT_EQ(r->keys.back().id, 2000);
    // Copied by value first, since inserting at position 0 shifts the keys that a reference would
    // point into.
    CLibraryKeyData copy = r->keys[static_cast<size_t>(r->FindKeyByName(u"Out", false))];
    copy.name = u"Out3";
    ASSERT_TRUE(r->AddKey(u"Out3", &copy, 0));
    EXPECT_EQ(r->keys[0].id, 2000);
    ExpectListsAgree(*r);
}

TEST(LibraryKeys, RemoveLeavesPlaceholdersAndMovesTheSelection)
{
    auto r = DefaultRecord();
    CLibraryKeyData k = Defined("Toggle", 3);
    ASSERT_TRUE(r->AddKey(u"Toggle", &k, 0));
    EXPECT_FALSE(r->RemoveKey(u"Toggle", true));  // keepSlot takes placeholders only
    // Removing a defined key frees slot 3, and its placeholder returns under the standard name at
    // the end of the list, not at the old position.
    ASSERT_TRUE(r->RemoveKey(u"Toggle", false));
    EXPECT_EQ(r->keys.back().name, u"POWER TOGGLE");
    EXPECT_EQ(r->keys.back().id, 3);
    EXPECT_EQ(r->keys.back().defined, 0);
    EXPECT_EQ(r->currentKeyName, r->keys[0].name);  // the first was removed: the new first

    const size_t n = r->keys.size();
    // Ids 0 and 2000 both mean slot 0 of their group, which has no standard name to give back, so
    // the count returns to n.
    k = Defined("Custom", 0);
    ASSERT_TRUE(r->AddKey(u"Custom", &k, -1));
    k = Defined("OutCustom", 2000);
    ASSERT_TRUE(r->AddKey(u"OutCustom", &k, -1));
    ASSERT_TRUE(r->RemoveKey(u"Custom", false));
    ASSERT_TRUE(r->RemoveKey(u"OutCustom", false));
    EXPECT_EQ(r->keys.size(), n);  // custom keys leave no placeholder
    EXPECT_FALSE(r->RemoveKey(u"nothing", false));

    // With the last key gone there is nothing left to select: the name is cleared and the index
    // becomes -1.
    CSLibrary one;
    k = Defined("Only", 0);
    ASSERT_TRUE(one.AddKey(u"Only", &k, -1));
    ASSERT_TRUE(one.RemoveKey(u"Only", false));
    EXPECT_TRUE(one.currentKeyName.IsEmpty());
    EXPECT_EQ(one.currentKeyIndex, -1);
    ExpectListsAgree(*r);
}

TEST(LibraryKeys, UpdateMovesTheKeyByIndexWhileThePlaceholdersMove)
{
    auto r = DefaultRecord();
    CLibraryKeyData k = Defined("Vol", 5);
    ASSERT_TRUE(r->AddKey(u"Vol", &k, 0));
    // Set directly on the key because the new values do not carry them: the update takes id, name
    // and data but has to leave once, again and the uid as they are.
    r->keys[0].once = 4;
    r->keys[0].again = 2;
    const uint32_t uid = r->keys[0].uid;
    CLibraryKeyData values = Defined("Mute", 6, "m");
    // The key at index 0 is named by index: the placeholder removal below shifts `keys`.
    ASSERT_TRUE(r->UpdateKey(0, &values));
    const int at = r->FindKeyByUid(uid);
    ASSERT_EQ(at, 0);  // keeps its place
    const CLibraryKeyData& t = r->keys[0];
    EXPECT_EQ(t.id, 6);
    EXPECT_EQ(t.name, u"Mute");
    EXPECT_EQ(t.data, u"m");
    EXPECT_EQ(t.once, 4);
    EXPECT_EQ(t.again, 2);
    EXPECT_EQ(r->keyNames[0], u"Mute");
    // Moving from slot 5 to 6 swaps placeholders: MUTE ON disappears because its slot is taken,
    // and VOLUME - returns at the end because its slot is free.
    EXPECT_EQ(r->FindKeyByName(u"MUTE ON", false), -1);
    EXPECT_EQ(r->keys.back().name, u"VOLUME -");
    EXPECT_EQ(r->keys.back().id, 5);
    EXPECT_EQ(CountId(*r, 6), 1);

    // Onto a slot held by a defined key: a custom key of that group.
    k = Defined("Play", 12);
    ASSERT_TRUE(r->AddKey(u"Play", &k, -1));
    // Play already holds slot 12, so the edited key is not refused but ends with id 0.
    values = Defined("Other", 12);
    ASSERT_TRUE(r->UpdateKey(0, &values));
    EXPECT_EQ(r->keys[0].id, 0);
    // The values may be the key itself, or another key of the record.
    ASSERT_TRUE(r->UpdateKey(0, &r->keys[0]));
    // Valid indices run from 0 to size - 1; unlike in AddKey, the size itself is refused, since
    // there is no key there to change.
    EXPECT_FALSE(r->UpdateKey(-1, &values));
    EXPECT_FALSE(r->UpdateKey(static_cast<int>(r->keys.size()), &values));
    EXPECT_FALSE(r->UpdateKey(0, nullptr));
    ExpectListsAgree(*r);
}

TEST(LibraryKeys, NamesListsAndMarks)
{
    // 3004 splits into group 3 and slot 4, giving VOLUME + <3>; group 0 gets no suffix. Inputs
    // start above slot 100, so 102 is INPUT 2. Slot 0 reads CUSTOM whatever its group.
    const struct {
        int id;
        const char16_t* name;
    } names[] = {{0, u"CUSTOM"},        {3000, u"CUSTOM"},      {4, u"VOLUME +"},
                 {3004, u"VOLUME + <3>"}, {102, u"INPUT 2"},      {1102, u"INPUT 2 <1>"}};
    for (const auto& row : names)
        EXPECT_EQ(CSLibrary::FormatKeyName(row.id), CString(row.name)) << row.id;

    CSLibrary r;
    r.swin = 4;
    // Added out of slot order on purpose, so that the list below can show sorting instead of
    // repeating the order of insertion.
    const CLibraryKeyData keys[] = {Defined("Late", 106), Defined("Custom", 0), Defined("In2", 102),
                                    Defined("Pwr", 1),    Defined("NoData", 2, ""), Defined("Out", 1001)};
    for (const CLibraryKeyData& k : keys)
        ASSERT_TRUE(r.AddKey(k.name, &k, -1));
    CLibraryKeyData hidden = Defined("Hidden", 7);
    hidden.show = 0;
    ASSERT_TRUE(r.AddKey(u"Hidden", &hidden, -1));
    LibraryRecordingCombo combo;
    // Group 0 is listed by slot, 1, 102, 106, with the custom key last and without the # form.
    // NoData has no data, Hidden is not shown and Out belongs to group 1, so these three are left
    // out.
    r.FillKeyCombo(combo, 0);
    EXPECT_EQ(combo.strings, (std::vector<std::string>{"#POWER ON (Pwr)", "#INPUT 2 (In2)", "#INPUT 6 (Late)", "Custom"}));
    const int late = r.FindKeyByName(u"Late", false);
    // Filling the list stores each key's row in the key itself: Late was added first but sits in
    // row 2.
    EXPECT_EQ(r.keys[static_cast<size_t>(late)].listIndex, 2);
    EXPECT_EQ(combo.data[2].kind, LibraryItemData::Key);
    // A row names its record by serial and its key by uid, so it can still be resolved after the
    // keys have moved.
    EXPECT_EQ(combo.data[2].serial, r.Serial());
    EXPECT_EQ(r.FindKeyByUid(combo.data[2].key), late);
    EXPECT_EQ(r.FindKeyByListIndex(2, 0), &r.keys[static_cast<size_t>(late)]);
    // Row numbers are kept per group: group 1 has one row, so row 2 finds nothing there.
    EXPECT_EQ(r.FindKeyByListIndex(2, 1), nullptr);
    LibraryRecordingCombo outputs;
    r.FillKeyCombo(outputs, 1);
    EXPECT_EQ(outputs.strings, (std::vector<std::string>{"#POWER ON <1> (Out)"}));

    std::vector<CString> freeNames;
    // The placeholder makes slot 5 of group 1 free to choose. Slot 1 of that group is held by Out
    // and is not offered, while CUSTOM comes first.
    r.AddPlaceholderKey(1005);
    r.ListFreeKeyNames(freeNames, 1);
    EXPECT_EQ(freeNames, (std::vector<CString>{u"CUSTOM", u"VOLUME - <1>"}));

    // Seven defined keys less the hidden one make 6. The placeholder just added does not count,
    // but NoData does, although the list leaves it out.
    EXPECT_EQ(r.CountShownKeys(), 6);
    r.ClearKeyMarks();
    // Two of the six shown keys, Late and the custom one, are marked, which leaves 4. The next
    // unmarked key follows the record's own order, so it is In2 and not Pwr.
    r.MarkKeyByName(u"Late");
    r.MarkKeyById(0);
    EXPECT_EQ(r.CountUnmarkedKeys(), 4);
    ASSERT_NE(r.NextUnmarkedKey(), nullptr);
    EXPECT_EQ(r.NextUnmarkedKey()->name, u"In2");
    EXPECT_EQ(r.GetKeyData(u"In2"), u"d");
    EXPECT_TRUE(r.GetKeyData(u"none").IsEmpty());

    EXPECT_EQ(r.MakeCopyName(u"Pwr"), u"Pwr_copy01");
    EXPECT_EQ(r.MakeCopyName(u"Fresh"), u"Fresh");
    auto copy = r.CopyKey(u"In2");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, 102);
    // The copy keeps the slot id of its source and remembers the index it was taken from.
    EXPECT_EQ(copy->sourceIndex, r.FindKeyByName(u"In2", false));
    EXPECT_EQ(r.CopyKey(u"none"), nullptr);
}

TEST(LibraryKeys, CopyNameRule)
{
    // Counting starts at the number found after _copy: X_copy07 is taken, so 08 follows, while
    // Power_copy5x yields 5 and 05 is free. Without digits there, or with nothing before _copy,
    // the whole name gets a new suffix. A name that is not taken comes back unchanged.
    const struct {
        const char16_t* name;
        std::vector<CString> taken;
        const char16_t* result;
    } rows[] = {
        {u"Power", {u"Power"}, u"Power_copy01"},
        {u"Power", {u"Power", u"Power_copy01", u"Power_copy02"}, u"Power_copy03"},
        {u"Power_copy5x", {u"Power_copy5x"}, u"Power_copy05"},
        {u"Power_copyab", {u"Power_copyab"}, u"Power_copyab_copy01"},
        {u"_copy", {u"_copy"}, u"_copy_copy01"},
        {u"X_copy07", {u"X_copy07"}, u"X_copy08"},
        {u"Free", {u"Other"}, u"Free"},
    };
    for (const auto& row : rows) {
        auto taken = [&](const CString& c) { return std::find(row.taken.begin(), row.taken.end(), c) != row.taken.end(); };
        EXPECT_EQ(MakeLibraryCopyName(row.name, taken), CString(row.result)) << CString(row.name).ToUtf8();
    }
    // With X_copy01 to X_copy99 all taken the two digits are used up, and the name gains a second
    // suffix instead of going on to 100.
    std::vector<CString> all{u"X"};
    for (int n = 1; n <= 99; ++n)
        all.push_back(CString::Formatted(u"X_copy%02d", n));
    auto taken = [&](const CString& c) { return std::find(all.begin(), all.end(), c) != all.end(); };
    EXPECT_EQ(MakeLibraryCopyName(u"X", taken), u"X_copy01_copy01");
}

TEST(LibraryKeys, WholeRecordCopiesAndComparison)
{
    auto r = DefaultRecord();
    r->model = u"M";
    r->flowcntr = u"Hardware";
    r->level = 3.0;
    r->comment = u"c";
    r->libraryFile = u"f.js";
    CLibraryKeyData k = Defined("Main", 1);
    ASSERT_TRUE(r->AddKey(u"Main", &k, 0));

    // Clone carries over the model and the file name, but flowcntr and level do not follow the
    // source, and no keys come along. It is therefore not equal to its source.
    auto clone = r->Clone();
    EXPECT_EQ(clone->model, u"M");
    EXPECT_EQ(clone->flowcntr, u"None");
    EXPECT_EQ(clone->level, -5.0);
    EXPECT_EQ(clone->libraryFile, u"f.js");
    EXPECT_TRUE(clone->keys.empty());
    EXPECT_FALSE(clone->IsEqual(r.get()));

    CSLibrary target;
    target.flowcntr = u"Soft";
    // CopyValues leaves the target's own flowcntr in place: Soft stays and Hardware is not taken.
    ASSERT_TRUE(target.CopyValues(r.get()));
    EXPECT_EQ(target.flowcntr, u"Soft");
    EXPECT_FALSE(target.CopyValues(nullptr));

    // Duplicate does bring the keys and the selection, but drops the file name and gets a serial
    // of its own, so look-ups by serial keep the two apart.
    auto dup = r->Duplicate();
    EXPECT_EQ(dup->currentKeyName, u"Main");
    EXPECT_TRUE(dup->libraryFile.IsEmpty());
    EXPECT_NE(dup->Serial(), r->Serial());
    EXPECT_EQ(dup->FindKeyById(1)->name, u"Main");

    CSLibrary assigned;
    ASSERT_TRUE(assigned.AssignFrom(r.get()));
    EXPECT_EQ(assigned.currentKeyName, u"Main");
    EXPECT_FALSE(assigned.AssignFrom(nullptr));
    EXPECT_FALSE(assigned.LoadFrom(nullptr, false));

    // Equal apart from model, date, port and comment.
    CSLibrary a, b;
    a.model = u"A";
    b.model = u"B";
    b.SetDate(113, 0, 5);
    b.port = 80;
    b.comment = u"x";
    EXPECT_TRUE(a.IsEqual(&b));
    // A difference in delay is enough to make the records unequal, which shows that the comparison
    // does look at the settings.
    b.delay = 0.03;
    EXPECT_FALSE(a.IsEqual(&b));
    EXPECT_FALSE(a.IsEqual(nullptr));

    // Keys merged from another record.
    CSLibrary merged;
    merged.model = u"N";
    k = Defined("Extra", 0);
    ASSERT_TRUE(merged.AddKey(u"Extra", &k, -1));
    // With the merge flag on, the target keeps its own model N and its key Extra, and gains the
    // source's keys.
    ASSERT_TRUE(merged.LoadFrom(r.get(), true));
    EXPECT_EQ(merged.model, u"N");
    EXPECT_GE(merged.FindKeyByName(u"Main", false), 0);
    EXPECT_GE(merged.FindKeyByName(u"Extra", false), 0);
}
