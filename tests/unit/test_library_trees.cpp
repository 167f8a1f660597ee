// The device library in trees and combo boxes: a record with its devices,
// groups and keys; the catalogue by brand and by type; single brands and
// types; sorted top-level insertion; filters. Filled through the panes' tree sink.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "library/cslibrarymanager.h"
#include "tests/support/librarytestsupport.h"

namespace {

// Fills trees and combo boxes from library records and catalogues and compares the rows with
// expected outlines. Rows go through a CLibraryTree into a LibraryModelTree, which keeps them in
// memory so a test can read texts, images and expansion. Filling also stores item handles in the
// records, brands and types, and a later fill overwrites them, so handles have to be checked
// against the control filled last. Item data refers to objects by serial or key uid, and the tests
// resolve these through the manager or the record.
CLibraryKeyData Defined(const char* name, int id, const char* data = "d")
{
    CLibraryKeyData k;
    k.name = name;
    k.id = id;
    k.data = data;
    k.defined = 1;
    return k;
}

// ASSERT_TRUE needs a void function and leaves only this helper, so after a refused key the
// calling test still goes on.
void Add(CSLibrary& r, const CLibraryKeyData& k) { ASSERT_TRUE(r.AddKey(k.name, &k, -1)); }

// A file that cannot be opened gives empty text; the caller notices through the failing
// ReadJsonText.
std::string Fixture()
{
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/tests/fuzz/corpus/library/catalogue.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sink must stay declared before the tree: members are built in order, and the tree is
// constructed on the sink.
struct TreeFixture {
    LibraryModelTree sink;
    CLibraryTree tree{sink};
};

}  // namespace

TEST(LibraryTree, RecordKeysInArrayAndStandardOrder)
{
    CSLibrary r;
    r.model = u"M";
    r.control = 1;
    // The ids choose the labels: 0 shows the bare name, 1 the standard name with the key's own in
    // brackets, and 105 is input 105 - 100 = 5. The keys after these must not show, for lack of
    // data, for show = 0 or as a placeholder.
    Add(r, Defined("A", 0));
    Add(r, Defined("B", 1));
    Add(r, Defined("C", 105));
    Add(r, Defined("Empty", 2, ""));
    CLibraryKeyData hidden = Defined("Hidden", 3);
    hidden.show = 0;
    Add(r, hidden);
    r.AddPlaceholderKey(4);
    // Both orders use the same record with a new control each time. Standard order sorts by code
    // and puts the custom key A last, while array order keeps the order of adding.
    for (bool standard : {false, true}) {
        TreeFixture f;
        HTREEITEM item = r.FillTree(f.tree, nullptr, true, false, standard, false);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(r.treeItem, item);
        EXPECT_EQ(f.sink.Outline(), standard ? "M\n  #POWER ON (B)\n  #INPUT 5 (C)\n  A\n"
                                             : "M\n  A\n  #POWER ON (B)\n  #INPUT 5 (C)\n");
        EXPECT_EQ(f.sink.N(item).row.image, LIBRARY_IMAGE_RECORD);
        EXPECT_TRUE(f.sink.N(item).expanded);
        EXPECT_EQ(f.tree.ItemData(item).kind, LibraryItemData::None);  // data only with recordOnly
        HTREEITEM b = r.GetKeyTreeItem(u"B");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(f.sink.N(b).row.image, LIBRARY_IMAGE_KEY + 1);
        const LibraryItemData data = f.tree.ItemData(b);
        EXPECT_EQ(data.kind, LibraryItemData::Key);
        EXPECT_EQ(data.serial, r.Serial());
        // The item holds the key's uid, not its array index, so the index has to be looked up
        // again.
        EXPECT_EQ(r.keys[static_cast<size_t>(r.FindKeyByUid(data.key))].name, u"B");
        EXPECT_EQ(r.GetKeyTreeItem(u"Empty"), nullptr);
        EXPECT_EQ(r.GetKeyTreeItem(u"Hidden"), nullptr);
        EXPECT_EQ(r.GetKeyTreeItem(u"VOLUME +"), nullptr);
    }
}

TEST(LibraryTree, OutputGroupsDevicesAndFlags)
{
    CSLibrary r;
    r.model = u"Sw";
    r.swout = 2;
    // An id is output times 1000 plus code: 2001 is code 1 on output 2, and 1103 is code 103,
    // input 3, on output 1. Output 3 is past swout = 2 and a negative id fits no group, so those
    // two keys get no row.
    Add(r, Defined("D", 2001));
    Add(r, Defined("Far", 3001));
    Add(r, Defined("In", 1103));
    Add(r, Defined("Neg", -4));
    CSDevice known, unknown;
    known.DeviceType = 34;
    known.ModelName = u"Ctl";
    unknown.DeviceType = 0;
    unknown.ModelName = u"Other";
    r.AddMember(&known);
    r.AddMember(&unknown);
    // A null member is passed in to check that it adds no row under "Devices".
    r.AddMember(nullptr);
    {
        TreeFixture f;
        // The third argument decides expansion, so the record's row stays collapsed here. Output
        // groups appear even when empty, as "Common/All" does.
        r.FillTree(f.tree, nullptr, false, false, false, false);
        EXPECT_EQ(f.sink.Outline(),
                  "Sw\n  Devices\n    Ctl\n    Other\n  Common/All\n  Output 1\n    #INPUT 3 <1> (In)\n"
                  "  Output 2\n    #POWER ON <2> (D)\n");
        EXPECT_EQ(r.GetKeyTreeItem(u"Far"), nullptr);
        HTREEITEM rec = f.sink.ChildAt(nullptr, 0);
        EXPECT_FALSE(f.sink.N(rec).expanded);
        HTREEITEM devices = f.sink.ChildAt(rec, 0);
        // The icon comes from the model table row with the device's type as index, so type 0 uses
        // row 0.
        EXPECT_EQ(f.sink.N(f.sink.ChildAt(devices, 0)).row.image, DeviceModelTable[34].icon);
        EXPECT_EQ(f.sink.N(f.sink.ChildAt(devices, 1)).row.image, DeviceModelTable[0].icon);
    }
    {
        TreeFixture f;
        // With recordOnly set, neither devices nor groups are added, and the row itself carries
        // the record's serial.
        HTREEITEM item = r.FillTree(f.tree, nullptr, true, true, false, false);
        EXPECT_EQ(f.sink.Outline(), "Sw\n");
        EXPECT_EQ(f.tree.ItemData(item).kind, LibraryItemData::Record);
        EXPECT_EQ(f.tree.ItemData(item).serial, r.Serial());
    }
    {
        TreeFixture f;
        HTREEITEM parent = f.tree.InsertItem(u"P", 0, 0, nullptr);
        // The last argument makes the given parent stand for the record: no "Sw" row is made and
        // the parent is returned.
        EXPECT_EQ(r.FillTree(f.tree, parent, true, true, false, true), parent);
        EXPECT_EQ(f.sink.Outline(), "P\n");
        r.FillTree(f.tree, parent, true, false, true, true);
        EXPECT_EQ(f.sink.Outline(), "P\n  Common/All\n  Output 1\n    #INPUT 3 <1> (In)\n  Output 2\n"
                                    "    #POWER ON <2> (D)\n");  // no "Devices" into a parent
    }
    {
        TreeFixture f;
        // The record still holds handles from the controls above, which are gone by now. A fill
        // whose inserts fail must return null and clear them all.
        f.sink.failInserts = true;
        EXPECT_EQ(r.FillTree(f.tree, nullptr, true, false, true, false), nullptr);
        for (HTREEITEM i : r.keyTreeItems)
            EXPECT_EQ(i, nullptr);
    }
}

TEST(LibraryTree, CatalogueByBrandAndByType)
{
    CSLibraryManager m;
    ASSERT_TRUE(m.ReadJsonText(Fixture(), u"Sample.js", false, false, false));
    // Keys are removed so the outlines show catalogue levels only; the three parallel arrays are
    // emptied together to stay in step.
    for (CSLibrary* r : m.records)
        r->keys.clear(), r->keyNames.clear(), r->keyTreeItems.clear();
    {
        TreeFixture f;
        // The third argument picks the grouping, true for brand first. The returned item is the
        // last brand's, not the root.
        HTREEITEM last = m.FillTree(f.tree, nullptr, true, true);
        EXPECT_EQ(f.sink.Outline(),
                  "Sample\n  Acme\n    SetTopBox\n      BX-100\n      BX-200\n  Beta\n    SetTopBox\n      B1\n"
                  "    Receiver\n      R1\n");
        EXPECT_EQ(last, m.brands[1]->treeItem);
        EXPECT_EQ(f.sink.N(m.rootItem).row.image, LIBRARY_IMAGE_CATALOGUE);
        EXPECT_TRUE(f.sink.N(m.rootItem).expanded);
        EXPECT_EQ(f.sink.N(last).row.image, LIBRARY_IMAGE_BRAND);
        EXPECT_FALSE(f.sink.N(last).expanded);  // Beta's "expand": 0
        EXPECT_EQ(f.tree.ItemData(last).serial, m.brands[1]->Serial());
        EXPECT_EQ(m.brands[0]->entries[0]->treeItem, f.sink.ChildAt(m.brands[0]->treeItem, 0));
        // A record item carries its record (recordOnly), and names it by serial.
        const LibraryItemData d = f.tree.ItemData(m.records[0]->treeItem);
        // Looking the serial up again is how a row leads back to its record without storing a
        // pointer.
        EXPECT_EQ(m.FindLibraryBySerial(d.serial), m.records[0]);

        // Emptying the control forgets every handle.
        m.ClearTree(f.tree);
        EXPECT_EQ(f.sink.Outline(), "");
        EXPECT_EQ(m.rootItem, nullptr);
        EXPECT_EQ(m.brands[0]->treeItem, nullptr);
        EXPECT_EQ(m.types[0]->treeItem, nullptr);
        EXPECT_EQ(m.brands[0]->entries[0]->treeItem, nullptr);
        EXPECT_EQ(m.records[0]->treeItem, nullptr);
    }
    {
        TreeFixture f;
        m.FillTree(f.tree, nullptr, false, true);
        EXPECT_EQ(f.sink.Outline(),
                  "Sample\n  SetTopBox\n    Acme\n      BX-100\n      BX-200\n    Beta\n      B1\n  Receiver\n"
                  "    Beta\n      R1\n");
        // Beta appears under both types but has one handle field, so the later row, under
        // Receiver, overwrites the one under SetTopBox.
        EXPECT_EQ(m.brands[1]->treeItem, f.sink.ChildAt(f.sink.ChildAt(m.rootItem, 1), 0));  // the last made
    }
    {
        TreeFixture f;
        HTREEITEM parent = f.tree.InsertItem(u"Host", 0, 0, nullptr);
        // A given parent takes the place of the catalogue row: no "Sample" item is made, rootItem
        // becomes the parent, and its expansion is left to the caller.
        m.FillTree(f.tree, parent, true, true);
        EXPECT_EQ(f.sink.ChildTexts(nullptr), (std::vector<std::string>{"Host"}));
        EXPECT_FALSE(f.sink.N(parent).expandCalled);
        EXPECT_EQ(m.rootItem, parent);
    }
    // The root's text is the part of the library name before the dot. The two names without a dot
    // give an empty text, yet the row is still inserted.
    const struct {
        const char16_t* name;
        const char* root;
    } roots[] = {{u"Lib.js", "Lib"}, {u"Lib.jsn", "Lib"}, {u"abcd", ""}, {u"ab", ""}};
    for (const auto& row : roots) {
        TreeFixture f;
        m.libraryName = row.name;
        m.FillTree(f.tree, nullptr, true, true);
        EXPECT_EQ(f.sink.ChildTexts(nullptr), (std::vector<std::string>{row.root}));
    }
}

TEST(LibraryTree, SingleBrandAndTypeTrees)
{
    CSLibraryManager m;
    ASSERT_TRUE(m.AddNewLibrary(u"B", u"Plain", u"M1"));
    ASSERT_TRUE(m.AddNewLibrary(u"B", u"Coded", u"M2"));
    // With a model code set, the type's row takes its name and icons from that row of the model
    // table instead of "Coded". The type without a code keeps its own name and image 0.
    m.types[1]->code = 12;
    for (CSLibrary* r : m.records)
        Add(*r, Defined("K", 1));
    {
        TreeFixture f;
        HTREEITEM b = m.FillBrandTree(f.tree, nullptr, u"B");
        const std::string row12 = CString(DeviceModelTable[12].modelName).ToUtf8();
        EXPECT_EQ(f.sink.Outline(), "B\n  Plain\n    M1\n      #POWER ON (K)\n  " + row12 + "\n    M2\n      #POWER ON (K)\n");
        EXPECT_EQ(m.rootItem, b);
        EXPECT_TRUE(f.sink.N(b).expanded);
        EXPECT_EQ(f.sink.N(b).row.image, 0);
        HTREEITEM coded = f.sink.ChildAt(b, 1);
        EXPECT_EQ(f.sink.N(coded).row.image, DeviceModelTable[12].icon);
        EXPECT_EQ(f.tree.SelectedImage(coded), DeviceModelTable[12].selectedIcon);
        EXPECT_EQ(f.sink.N(f.sink.ChildAt(b, 0)).row.image, 0);
        EXPECT_EQ(f.tree.ItemData(b).kind, LibraryItemData::None);
        // A single-brand tree records its top item in rootItem only, so the brand's own handle
        // stays null.
        EXPECT_EQ(m.brands[0]->treeItem, nullptr);
    }
    {
        TreeFixture f;
        // Names are matched with case respected, so "b" finds nothing. The failed call also clears
        // the rootItem left by the fill above, as the unknown type does further down.
        EXPECT_EQ(m.FillBrandTree(f.tree, nullptr, u"b"), nullptr);
        EXPECT_EQ(m.rootItem, nullptr);
        EXPECT_NE(m.FillTypeTree(f.tree, nullptr, u"Plain"), nullptr);
        EXPECT_EQ(f.sink.Outline(), "Plain\n  B\n    M1\n      #POWER ON (K)\n");
        EXPECT_EQ(m.FillTypeTree(f.tree, nullptr, u"None"), nullptr);
        EXPECT_EQ(m.rootItem, nullptr);
    }
    {
        // Every record of the model, from every file, under one parent.
        ASSERT_TRUE(m.AddNewLibrary(u"C", u"Plain", u"M1"));
        // Two records now share the model M1 but differ in file, which is what the file argument
        // has to tell apart.
        m.records.back()->model = u"M1";
        m.records.back()->libraryFile = u"other";
        Add(*m.records.back(), Defined("L", 2));
        TreeFixture f;
        HTREEITEM parent = f.tree.InsertItem(u"Keys", 0, 0, nullptr);
        // An empty file name matches every file, so the keys of both M1 records land directly
        // under the parent. With "other" only the second record's key is listed.
        EXPECT_EQ(m.ShowLibrary(f.tree, parent, u"M1", u""), nullptr);
        EXPECT_EQ(f.sink.ChildTexts(parent), (std::vector<std::string>{"#POWER ON (K)", "#POWER OFF (L)"}));
        TreeFixture g;
        parent = g.tree.InsertItem(u"Keys", 0, 0, nullptr);
        m.ShowLibrary(g.tree, parent, u"M1", u"other");
        EXPECT_EQ(g.sink.ChildTexts(parent), (std::vector<std::string>{"#POWER OFF (L)"}));
    }
}

TEST(LibraryTree, SortedInsertionAndFilterTrees)
{
    TreeFixture f;
    CSLibraryManager m;
    f.tree.InsertItem(u"zz first", 0, 0, nullptr);
    // The 1 keeps the existing first row out of the sorting, so "zz first" stays on top. Case is
    // ignored, and equal names keep the order in which they were inserted.
    for (const char16_t* t : {u"beta", u"Alpha", u"ALPHA", u"gamma", u"alpha"})
        m.InsertSortedItem(f.tree, t, 1, 0);
    EXPECT_EQ(f.sink.ChildTexts(nullptr),
              (std::vector<std::string>{"zz first", "Alpha", "ALPHA", "alpha", "beta", "gamma"}));
    TreeFixture none;
    m.InsertSortedItem(none.tree, u"b", 0, 0);
    m.InsertSortedItem(none.tree, u"a", 0, 0);
    // A start of 5 is past the two rows present; the new row then simply goes to the end.
    m.InsertSortedItem(none.tree, u"c", 5, 0);
    EXPECT_EQ(none.sink.ChildTexts(nullptr), (std::vector<std::string>{"a", "b", "c"}));

    ASSERT_TRUE(m.AddNewLibrary(u"Zed", u"TV", u"z1"));
    ASSERT_TRUE(m.AddNewLibrary(u"Acme", u"TV", u"a1"));
    ASSERT_TRUE(m.AddNewLibrary(u"Acme", u"DVD", u"a2"));
    TreeFixture t;
    t.tree.InsertItem(u"All Brands", 0, 0, nullptr);
    // Filtering by a type lists the brands that have it, and filtering by a brand lists its types.
    // The row already in the tree stays above the sorted ones.
    m.FillTypeFilterTree(t.tree, u"TV");
    EXPECT_EQ(t.sink.ChildTexts(nullptr), (std::vector<std::string>{"All Brands", "Acme", "Zed"}));
    EXPECT_EQ(t.tree.ItemData(m.brands[0]->treeItem).serial, m.brands[0]->Serial());
    TreeFixture b;
    b.tree.InsertItem(u"All Types", 0, 0, nullptr);
    m.FillBrandFilterTree(b.tree, u"All Brands");
    EXPECT_EQ(b.sink.ChildTexts(nullptr), (std::vector<std::string>{"All Types", "DVD", "TV"}));
    TreeFixture c;
    // The "All Brands" text is compared with case respected, so this spelling finds no brand and
    // adds nothing.
    m.FillBrandFilterTree(c.tree, u"all brands");  // taken as a brand name
    EXPECT_EQ(c.sink.ChildTexts(nullptr), std::vector<std::string>{});
}

TEST(LibraryTree, FilteredListsAndTrees)
{
    CSLibraryManager m;
    ASSERT_TRUE(m.AddNewLibrary(u"Zed", u"TV", u"z1"));
    ASSERT_TRUE(m.AddNewLibrary(u"Acme", u"TV", u"a1"));
    ASSERT_TRUE(m.AddNewLibrary(u"Acme", u"DVD", u"a2"));
    ASSERT_TRUE(m.AddNewLibrary(u"Acme", u"TV", u"A0"));
    // Without any filter the list follows the order of adding. For one brand it goes type by type,
    // so A0, added last, comes before a2 because TV precedes DVD.
    const struct {
        const char16_t* brand;
        const char16_t* type;
        std::vector<std::string> list;
    } rows[] = {
        {u"All Brands", u"All Types", {"z1", "a1", "a2", "A0"}},
        {u"All Brands", u"TV", {"z1", "a1", "A0"}},
        {u"Acme", u"All Types", {"a1", "A0", "a2"}},
        {u"Acme", u"DVD", {"a2"}},
        {u"all brands", u"All Types", {}},
    };
    for (const auto& row : rows) {
        LibraryRecordingCombo combo;
        m.FillFilteredList(combo, row.brand, row.type);
        EXPECT_EQ(combo.strings, row.list) << CString(row.brand).ToUtf8() << "/" << CString(row.type).ToUtf8();
        // Each combo entry carries the serial of the record it shows, at the same index as its
        // text.
        for (size_t i = 0; i < combo.data.size(); ++i)
            EXPECT_EQ(m.FindLibraryBySerial(combo.data[i].serial)->model.ToUtf8(), row.list[i]);
    }
    TreeFixture f;
    HTREEITEM first = m.FillFilteredTree(f.tree, nullptr, u"Acme", u"All Types");
    // The tree sorts without regard to case, so A0 leads here, while the returned item is that of
    // a1, the first record of the brand's first type.
    EXPECT_EQ(f.sink.ChildTexts(nullptr), (std::vector<std::string>{"A0", "a1", "a2"}));
    EXPECT_EQ(first, m.FindLibrary(u"a1", u"")->treeItem);

    LibraryRecordingCombo combo;
    // The fills append and do not clear the combo, so the expected list is their results in
    // sequence: the brands with TV, Acme's types, all brands, then nothing.
    m.FillTypeFilter(combo, u"TV");
    m.FillBrandFilter(combo, u"Acme");
    m.FillTypeFilter(combo, u"All Types");
    m.FillBrandFilter(combo, u"All Types");  // a brand of that name: none
    EXPECT_EQ(combo.strings, (std::vector<std::string>{"Zed", "Acme", "TV", "DVD", "Zed", "Acme"}));
    LibraryRecordingCombo records;
    m.FillRecordList(records);
    EXPECT_EQ(records.strings, (std::vector<std::string>{"TV->z1", "TV->a1", "DVD->a2", "TV->A0"}));

    // The brand's first type holds no record: the others are listed, and no item is returned.
    CSLibraryManager e;
    ASSERT_TRUE(e.ReadJsonText(R"({"libraryName":"n","libraries":[{"brand":"Acme","deviceTypes":[
        {"dtype":"TV","models":[]},{"dtype":"DVD","models":[{"model":"y"}]}]}]})",
                               u"", false, false, false));
    TreeFixture g;
    // Null does not mean an empty tree here: TV comes first and has no record, but y from DVD is
    // still inserted.
    EXPECT_EQ(e.FillFilteredTree(g.tree, nullptr, u"Acme", u"All Types"), nullptr);
    EXPECT_EQ(g.sink.ChildTexts(nullptr), (std::vector<std::string>{"y"}));
}
