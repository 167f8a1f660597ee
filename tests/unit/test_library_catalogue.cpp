// The device-library catalogue: its JSON documents (append, copies,
// checked-only, write-empty), legacy type names, device-type codes, look-ups,
// definitions, and the editing operations (add, remove, clone, dates).
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "common/devicemodels.h"
#include "library/cslibrarymanager.h"
#include "tests/support/librarytestsupport.h"

namespace {

// A file that cannot be opened gives an empty string, so each caller asserts that the parse
// succeeded before it looks at the catalogue.
std::string Fixture(const char* name)
{
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/tests/fuzz/corpus/library/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Turns a catalogue into text so that two catalogues can be compared as strings. The value starts
// as an object because WriteJson fills the value it is given instead of returning one.
std::string Written(const CSLibraryManager& m, const CString& libName = CString(), bool writeEmpty = true,
                    bool checkedOnly = false)
{
    Json::Value v(Json::objectValue);
    m.WriteJson(v, libName, -1, writeEmpty, checkedOnly);
    return LibraryJsonText(v);
}

// Both entries of every pair list the same records, and every record is in `records`.
void ExpectLinksAgree(const CSLibraryManager& m)
{
    // types and entries are parallel arrays: entry i belongs to type i. A fatal assertion here
    // leaves just this helper, and the calling test goes on.
    for (const CSLibraryBrand* b : m.brands) {
        ASSERT_EQ(b->types.size(), b->entries.size());
        for (size_t i = 0; i < b->types.size(); ++i) {
            const CSLibraryType* t = b->types[i];
            // The brand's position in the type also indexes t->entries. It must be checked before
            // the cast, since -1 as size_t would index far outside the array.
            const int j = t->IndexOfBrand(b);
            ASSERT_GE(j, 0);
            // A brand/type pair is reachable from both sides, so comparing the two record lists
            // catches an edit that updated one side and forgot the other.
            EXPECT_EQ(b->entries[i]->records, t->entries[static_cast<size_t>(j)]->records);
            // Each record must also point back at the pair that lists it, and still be held by the
            // catalogue, or a removal has left a stale pointer behind.
            for (const CSLibrary* r : b->entries[i]->records) {
                EXPECT_NE(std::find(m.records.begin(), m.records.end(), r), m.records.end());
                EXPECT_EQ(r->brand, b);
                EXPECT_EQ(r->type, t);
            }
        }
    }
    for (const CSLibraryType* t : m.types)
        ASSERT_EQ(t->brands.size(), t->entries.size());
}

// Gives the first row with the name, so a name that occurs twice resolves to the lower index, and
// -1 when no row has it. The CString makes the comparison one of text rather than of pointers.
int DeviceRow(const char16_t* name)
{
    for (int i = 0; i < DEVICE_MODEL_COUNT; ++i)
        if (CString(DeviceModelTable[i].modelName) == name)
            return i;
    return -1;
}

}  // namespace

TEST(LibraryCatalogue, ReadsTheFixtureAndWritesItBack)
{
    CSLibraryManager m(7);
    // The name passed in becomes each record's libraryFile, while libraryName is read from the
    // document. Here both happen to be Sample.js; the append test further down passes "A" and
    // tells them apart.
    ASSERT_TRUE(m.ReadJsonText(Fixture("catalogue.json"), u"Sample.js", false, false, false));
    EXPECT_EQ(m.libraryName, u"Sample.js");
    EXPECT_EQ(m.libraryType, 0);
    ASSERT_EQ(m.brands.size(), 2u);
    // "SatTopBax" and "SatTopBox" under two brands: one shared type "SetTopBox".
    ASSERT_EQ(m.types.size(), 2u);
    EXPECT_EQ(m.types[0]->name, u"SetTopBox");
    // Sharing shows in the links: the one type lists both brands, instead of each brand getting a
    // type of its own.
    EXPECT_EQ(m.types[0]->brands.size(), 2u);
    EXPECT_FALSE(m.types[0]->expand);
    EXPECT_TRUE(m.brands[0]->expand);
    EXPECT_FALSE(m.brands[1]->expand);  // "expand": 0
    EXPECT_EQ(m.types[0]->code, 0);     // an existing type keeps its code
    ASSERT_EQ(m.records.size(), 4u);    // the model 7 element is skipped
    for (const CSLibrary* r : m.records) {
        EXPECT_EQ(r->libraryFile, u"Sample.js");
        EXPECT_EQ(r->control, 0);  // the catalogue's kind replaces the record's
    }
    // An empty file name does not filter here: BX-100 is found although its libraryFile is
    // Sample.js. FindOrAddLibrary treats an empty name differently.
    EXPECT_EQ(m.FindLibrary(u"BX-100", u"")->polynom, 40961);
    EXPECT_EQ(m.FindLibrary(u"BX-200", u"Sample.js")->FindKeyByText(u"Power")->id, 3);
    ExpectLinksAgree(m);

    // The second text is compared with the first, not with the fixture. Reading rewrites legacy
    // type names and skips an element, so what must be stable is written text that is read and
    // written again.
    const std::string once = Written(m);
    CSLibraryManager again;
    ASSERT_TRUE(again.ReadJsonText(once, u"Sample.js", false, false, false));
    EXPECT_EQ(Written(again), once);
    // The owner is not carried by the JSON: the second catalogue keeps the 0 it was constructed
    // with, while the first still has its 7.
    EXPECT_EQ(again.owner, 0);
    EXPECT_EQ(m.owner, 7);
}

TEST(LibraryCatalogue, HeaderMembersAndFailures)
{
    CSLibraryManager m;
    ASSERT_TRUE(m.ReadJsonText(Fixture("catalogue.json"), u"A", false, false, false));
    const size_t n = m.records.size();
    // Three kinds of refusal: a libraryName that is not a string, a root that is not an object,
    // and text that does not parse. Even with append off, a refused read must leave the record
    // count as it was.
    EXPECT_FALSE(m.ReadJsonText(R"({"libraryName":5})", u"A", false, false, false));
    EXPECT_FALSE(m.ReadJsonText("[1,2]", u"A", false, false, false));
    EXPECT_FALSE(m.ReadJsonText("not json", u"A", false, false, false));
    EXPECT_EQ(m.records.size(), n);

    // Both header words are matched by exact case: "rs232" gives type 6 and "GC" gives format 0,
    // while "IR" gives 0 and "gc" gives 1. A missing or non-string type also gives 6. The last row
    // has an object where the libraries array belongs, which reads as a catalogue without brands.
    const struct {
        const char* doc;
        int type;
        int format;
    } rows[] = {
        {R"({"libraryName":"n"})", 6, 0},
        {R"({"libraryName":"n","libraryType":"rs232","libraryFormat":"GC"})", 6, 0},
        {R"({"libraryName":"n","libraryType":"IR","libraryFormat":"gc"})", 0, 1},
        {R"({"libraryName":"n","libraryType":3,"libraries":{"a":1}})", 6, 0},
    };
    for (const auto& row : rows) {
        CSLibraryManager c;
        // Preset to a value no row expects, so the first row shows that a missing libraryType is
        // set to 6 and does not keep the old 2.
        c.libraryType = 2;
        ASSERT_TRUE(c.ReadJsonText(row.doc, u"", false, false, false)) << row.doc;
        EXPECT_EQ(c.libraryName, u"n");
        EXPECT_EQ(c.libraryType, row.type) << row.doc;
        EXPECT_EQ(c.libraryFormat, row.format) << row.doc;
        EXPECT_TRUE(c.brands.empty());
    }
}

TEST(LibraryCatalogue, DeviceTypeCodesFromDtidAndDtn)
{
    const CString row5 = DeviceModelTable[5].modelName;
    const CString row7 = DeviceModelTable[7].modelName;
    const CString row3 = DeviceModelTable[3].modelName;
    // When dtid and dtn disagree the name wins: dtid 5 with the name of row 7 gives 7. With
    // neither present, dtype itself is looked up in the table. That row expects DeviceRow's answer
    // instead of a plain 3, because the name might also stand in an earlier row. The real number
    // 5.0, an index past the table and a negative one all end as 0.
    const struct {
        std::string type;
        int expected;
    } rows[] = {
        {R"("dtype":"T","dtid":5,"dtn":")" + row5.ToUtf8() + "\"", 5},
        {R"("dtype":"T","dtid":5,"dtn":")" + row7.ToUtf8() + "\"", 7},
        {R"("dtype":")" + row3.ToUtf8() + "\"", DeviceRow(row3.GetString())},
        {R"("dtype":"Nothing","dtid":5.0)", 0},
        {R"("dtype":"T","dtid":4000)", 0},  // no row: unknown
        {R"("dtype":"T","dtid":-3)", 0},
    };
    for (const auto& row : rows) {
        CSLibraryManager m;
        // The first literal leaves the device type object open, the row's members are spliced in,
        // and the second literal continues with a comma and closes every bracket. A row must
        // therefore not end in a comma itself.
        const std::string doc = R"({"libraryName":"n","libraries":[{"brand":"B","deviceTypes":[{)" + row.type +
                                R"(,"models":[{"model":"M"}]}]}]})";
        ASSERT_TRUE(m.ReadJsonText(doc, u"", false, false, false)) << doc;
        ASSERT_EQ(m.types.size(), 1u) << doc;
        EXPECT_EQ(m.types[0]->code, row.expected) << doc;
    }
    // Naming a type directly does not give it a code, unlike reading a dtype from a document. The
    // constructor turns 99 into 0 as well.
    CSLibraryType t(0);
    t.SetName(u"Cable Box");
    EXPECT_EQ(t.code, 0);
    t.SetName(u"VCR");
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(CSLibraryType(99).code, 0);
}

TEST(LibraryCatalogue, AppendAsCopiesAndOtherLibraryNames)
{
    const std::string doc = Fixture("catalogue.json");
    CSLibraryManager m;
    ASSERT_TRUE(m.ReadJsonText(doc, u"A", false, false, false));
    const size_t n = m.records.size();
    CSLibrary* bx = m.FindLibrary(u"BX-100", u"A");
    // A key the document does not contain, so that the merge below can be seen to keep what the
    // record already had.
    CLibraryKeyData k;
    k.name = u"Local";
    k.data = u"L";
    k.defined = 1;
    ASSERT_TRUE(bx->AddKey(u"Local", &k, -1));
    const size_t keys = bx->keys.size();

    // Same file name, append on, copies off: models are matched with the records already held. bx
    // is used again afterwards, so the merge has to work on the record in place and not replace
    // it.
    ASSERT_TRUE(m.ReadJsonText(doc, u"A", true, false, false));
    EXPECT_EQ(m.records.size(), n);  // merged into the records it holds
    EXPECT_GT(bx->keys.size(), keys);
    EXPECT_GE(bx->FindKeyByName(u"Local", false), 0);

    // With copies on, the same models are added beside the old ones under a free name,
    // BX-100_copy01, and the count goes from n to 2n.
    ASSERT_TRUE(m.ReadJsonText(doc, u"A", true, true, false));
    EXPECT_EQ(m.records.size(), 2 * n);
    EXPECT_NE(m.FindLibrary(u"BX-100_copy01", u"A"), nullptr);

    // Records are told apart by file as well as by model, so the same document read as "B" matches
    // nothing held under "A" and adds another n.
    ASSERT_TRUE(m.ReadJsonText(doc, u"B", true, false, false));
    EXPECT_EQ(m.records.size(), 3 * n);
    // The catalogue's own name still comes from the document; neither "A" nor "B" reaches it.
    EXPECT_EQ(m.libraryName, u"Sample.js");
    ExpectLinksAgree(m);

    // Written by library name: only that file's records, under that name.
    Json::Value v(Json::objectValue);
    m.WriteJson(v, u"B", -1, false, false);
    EXPECT_EQ(v["libraryName"].asString(), "B");
    CSLibraryManager b;
    // Reading the filtered output into an empty catalogue counts what was really written: n
    // records out of the 3n held.
    ASSERT_TRUE(b.ReadJson(v, u"B", false, false, false));
    EXPECT_EQ(b.records.size(), n);

    // A model whose older key object is empty is still added.
    CSLibraryManager e;
    ASSERT_TRUE(e.ReadJsonText(
        R"({"libraryName":"n","libraries":[{"brand":"B","deviceTypes":[{"dtype":"T","models":[{"model":"M","keys":{}}]}]}]})",
        u"", false, false, false));
    EXPECT_EQ(e.records.size(), 1u);
}

TEST(LibraryCatalogue, CheckedOnlyAndWriteEmpty)
{
    CSLibraryManager m;
    ASSERT_TRUE(m.ReadJsonText(Fixture("catalogue.json"), u"A", false, false, false));
    // A string is passed in on purpose: with nothing checked and writeEmpty off, WriteJson must
    // return before it touches the value. If it set a member first, the string would not survive.
    Json::Value untouched("keep");
    m.WriteJson(untouched, u"", -1, false, true);
    EXPECT_EQ(untouched.asString(), "keep");
    Json::Value empty(Json::objectValue);
    m.WriteJson(empty, u"", -1, true, true);
    // The same empty selection with writeEmpty on gives the header and an empty libraries list.
    // getMemberNames returns the names sorted, hence the alphabetical order.
    EXPECT_EQ(empty.getMemberNames(),
              (std::vector<std::string>{"libraries", "libraryFormat", "libraryName", "libraryType"}));
    EXPECT_TRUE(empty["libraries"].empty());

    m.FindLibrary(u"R1", u"")->SetChecked(true);
    EXPECT_TRUE(m.brands[1]->checked);  // the brand follows its records
    Json::Value v(Json::objectValue);
    m.WriteJson(v, u"", -1, false, true);
    // One checked record is written with just its own brand and type around it; the other brand is
    // left out entirely and not written with an empty list.
    ASSERT_EQ(v["libraries"].size(), 1u);
    EXPECT_EQ(v["libraries"][0]["brand"].asString(), "Beta");
    ASSERT_EQ(v["libraries"][0]["deviceTypes"].size(), 1u);
    EXPECT_EQ(v["libraries"][0]["deviceTypes"][0]["models"][0]["model"].asString(), "R1");

    m.SetAllChecked(true);
    for (const CSLibrary* r : m.records)
        EXPECT_EQ(r->checked, 1);
    m.SetAllChecked(false);
    // UpdateChecked works the brand's mark out again from its records and returns it, so it is
    // false once none of them is checked.
    EXPECT_EQ(m.brands[0]->UpdateChecked(), false);
}

TEST(LibraryCatalogue, ClonesMergeRecordsOfOneModelFromTwoFiles)
{
    // The two documents differ in a single key, K1 or K2. Read under different file names they
    // give two records of the same brand, type and model.
    const std::string doc =
        R"({"libraryName":"n","libraries":[{"brand":"B","deviceTypes":[{"dtype":"T","models":[{"model":"M","extkeys":{"K1":{"data":"1"}}}]}]}]})";
    const std::string doc2 =
        R"({"libraryName":"n","libraries":[{"brand":"B","deviceTypes":[{"dtype":"T","models":[{"model":"M","extkeys":{"K2":{"data":"2"}}}]}]}]})";
    CSLibraryManager m(3);
    ASSERT_TRUE(m.ReadJsonText(doc, u"one", false, false, false));
    ASSERT_TRUE(m.ReadJsonText(doc2, u"two", true, false, false));
    ASSERT_EQ(m.records.size(), 2u);
    // Cloning ignores the file name when it matches records, so both M records land in one. It
    // holds K1 and K2, and its libraryFile is empty because it no longer stands for a single file.
    auto c = m.Clone();
    EXPECT_EQ(c->owner, 3);
    ASSERT_EQ(c->records.size(), 1u);
    EXPECT_TRUE(c->records[0]->libraryFile.IsEmpty());
    EXPECT_GE(c->records[0]->FindKeyByName(u"K1", false), 0);
    EXPECT_GE(c->records[0]->FindKeyByName(u"K2", false), 0);
    CSLibraryManager copy;
    EXPECT_FALSE(copy.CopyFrom(nullptr));
    // CopyFrom merges in the same way, so the two source records become one here too. A null
    // source is refused.
    EXPECT_TRUE(copy.CopyFrom(&m));
    EXPECT_EQ(copy.records.size(), 1u);
}

TEST(LibraryCatalogue, DefinitionsFindAddAndForgetTheirRecord)
{
    CSLibraryManager m;
    CSLibraryDefinition d(1);
    // The definition's device is compared with a record's model, and its name with the record's
    // libraryFile. Mixing up these two would look for a file called M.
    d.brand = u"B";
    d.dtype = u"T";
    d.device = u"M";
    d.name = u"";
    CSLibrary* r = m.AddLibrary(d);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->model, u"M");  // the new record takes the device's name
    // Adding by an equal definition hands back the record already there, so the call can be
    // repeated without making duplicates.
    EXPECT_EQ(m.AddLibrary(d), r);
    r->libraryFile = u"file";
    // An empty name matches only an empty file here; the add then finds the record whatever its file.
    EXPECT_EQ(m.FindOrAddLibrary(d), r);
    EXPECT_EQ(m.records.size(), 1u);
    d.name = u"file";
    EXPECT_EQ(m.FindOrAddLibrary(d), r);
    // A file name that no record carries creates a second M under the same brand and type, with
    // its libraryFile set from the definition.
    d.name = u"other";
    CSLibrary* other = m.FindOrAddLibrary(d);
    EXPECT_NE(other, r);
    EXPECT_EQ(other->libraryFile, u"other");
    EXPECT_EQ(m.records.size(), 2u);
    d.name = u"file";
    EXPECT_EQ(m.FindLibraryOfBrand(u"M", u"B", u"file"), r);
    // Without a file name the look-up has two candidates, r and other, and returns the one added
    // first. The brand and type must still match, as the X case shows.
    EXPECT_EQ(m.FindLibraryOfBrandAndType(u"M", u"B", u"T"), r);
    EXPECT_EQ(m.FindLibraryOfBrandAndType(u"M", u"B", u"X"), nullptr);
    ExpectLinksAgree(m);

    Json::Value v(Json::objectValue);
    // Type 1 is written as the word RS232, and reading the word back below gives 1 again.
    d.type = 1;
    d.WriteJson(v, -1);
    EXPECT_EQ(v["type"].asString(), "RS232");
    CSLibraryDefinition e;
    // With device gone, the reader falls back on model for the device name. The dtype is set to a
    // device table name so that the code can be derived from it.
    v.removeMember("device");
    v["model"] = "FromModel";
    v["dtype"] = CString(DeviceModelTable[4].modelName).ToUtf8();
    EXPECT_TRUE(e.ReadJson(v));
    EXPECT_EQ(e.device, u"FromModel");
    EXPECT_EQ(e.type, 1);
    EXPECT_EQ(e.code, DeviceRow(DeviceModelTable[4].modelName));
    // A value that is not an object is accepted here, unlike in the catalogue reader, and puts the
    // type back to 6 instead of leaving the 1 from the previous read.
    EXPECT_TRUE(e.ReadJson(Json::Value(5)));
    EXPECT_EQ(e.type, 6);

    // A bound definition forgets its record when the record is removed.
    d.Bind(r);
    LibraryModelTree sink;
    CLibraryTree tree(sink);
    r->swout = 0;
    CLibraryKeyData k;
    k.name = u"K";
    k.data = u"x";
    k.defined = 1;
    ASSERT_TRUE(r->AddKey(u"K", &k, -1));
    // While bound, the definition fills the tree and finds the key's item. This is the baseline
    // that gives the null results after the removal their meaning.
    EXPECT_NE(d.FillTree(tree, nullptr, true, false), nullptr);
    EXPECT_NE(d.FindKeyItem(u"K"), nullptr);
    // Copied while bound, so the copy refers to the same record. The removal has to reach every
    // definition bound to it, or the copy would keep a pointer to a record that has left the
    // catalogue.
    CSLibraryDefinition copy = d;
    ASSERT_TRUE(m.RemoveLibrary(r));
    EXPECT_EQ(d.Record(), nullptr);
    EXPECT_EQ(copy.Record(), nullptr);
    EXPECT_EQ(d.FillTree(tree, nullptr, true, false), nullptr);
    EXPECT_EQ(d.FindKeyItem(u"K"), nullptr);
}

TEST(LibraryCatalogue, AddingAndRemovingRecords)
{
    CSLibraryManager m;
    // New records take the catalogue's kind as their control, which is why 2 is expected further
    // down.
    m.libraryType = 2;
    ASSERT_TRUE(m.AddNewLibrary(u"B", u"T", u"M"));
    ASSERT_EQ(m.brands.size(), 1u);
    ASSERT_EQ(m.types.size(), 1u);
    EXPECT_EQ(m.types[0]->code, 0);
    // A second record with the same brand, type and model is not refused; it is renamed to
    // M_copy01 and joins the same pair.
    ASSERT_TRUE(m.AddNewLibrary(u"B", u"T", u"M"));
    ASSERT_EQ(m.records.size(), 2u);
    EXPECT_EQ(m.records[1]->model, u"M_copy01");
    EXPECT_EQ(m.records[1]->control, 2);
    EXPECT_EQ(m.brands[0]->entries[0]->records.size(), 2u);
    ExpectLinksAgree(m);

    // The records move up after the removal, so records[0] in the delete below is the former
    // M_copy01.
    ASSERT_TRUE(m.RemoveLibrary(m.records[0]));
    EXPECT_EQ(m.brands[0]->entries[0]->records.size(), 1u);
    EXPECT_EQ(m.types[0]->entries[0]->records.size(), 1u);
    ExpectLinksAgree(m);
    ASSERT_TRUE(m.DeleteLibrary(m.records[0]));
    EXPECT_TRUE(m.brands[0]->types.empty());  // the pair is unlinked; the nodes stay
    EXPECT_TRUE(m.types[0]->brands.empty());
    EXPECT_EQ(m.brands.size(), 1u);
    EXPECT_EQ(m.types.size(), 1u);
    EXPECT_FALSE(m.RemoveLibrary(nullptr));

    // The list is empty at this point, so A and C become records 0 and 1. Brand and type exist but
    // are unlinked, and adding has to link them again.
    ASSERT_TRUE(m.AddNewLibrary(u"B", u"T", u"A"));
    ASSERT_TRUE(m.AddNewLibrary(u"B", u"T", u"C"));
    m.records[0]->libraryFile = u"f";
    m.records[1]->libraryFile = u"f";
    // A file name that no record carries removes nothing; the next call then takes both records of
    // "f" in one go.
    m.RemoveLibrariesOfFile(u"none");
    EXPECT_EQ(m.records.size(), 2u);
    m.RemoveLibrariesOfFile(u"f");
    EXPECT_TRUE(m.records.empty());
    ExpectLinksAgree(m);
}

TEST(LibraryCatalogue, RemovingBrandsAndBrandTypes)
{
    CSLibraryManager m;
    // B1 and B2 share one type and B1 has another to itself, so removing B1 must keep the first
    // type and drop the second.
    ASSERT_TRUE(m.AddNewLibrary(u"B1", u"Shared", u"a"));
    ASSERT_TRUE(m.AddNewLibrary(u"B2", u"Shared", u"b"));
    ASSERT_TRUE(m.AddNewLibrary(u"B1", u"Own", u"c"));
    CSLibraryBrand* b1 = m.brands[0];
    // Unlike removing single records, which leaves empty nodes in place, removing a brand takes
    // its records and any type left without a brand. b1 must not be used afterwards.
    ASSERT_TRUE(m.RemoveBrand(b1));
    ASSERT_EQ(m.brands.size(), 1u);
    ASSERT_EQ(m.types.size(), 1u);  // "Own" only had B1
    EXPECT_EQ(m.types[0]->name, u"Shared");
    ASSERT_EQ(m.records.size(), 1u);
    EXPECT_EQ(m.records[0]->model, u"b");
    ExpectLinksAgree(m);
    EXPECT_FALSE(m.RemoveBrand(nullptr));

    ASSERT_TRUE(m.AddNewLibrary(u"B2", u"Second", u"d"));
    CSLibraryBrand* b2 = m.brands[0];
    CSLibraryType stranger(0);
    EXPECT_TRUE(m.RemoveBrandType(b2, &stranger));  // not carried: nothing changes
    EXPECT_EQ(m.records.size(), 2u);
    // types[1] is "Second", created just above. Its record d goes with it, and so does the type,
    // since no other brand carries it.
    ASSERT_TRUE(m.RemoveBrandType(b2, m.types[1]));
    EXPECT_EQ(m.types.size(), 1u);
    EXPECT_EQ(m.records.size(), 1u);
    EXPECT_EQ(b2->types.size(), 1u);
    EXPECT_FALSE(m.RemoveBrandType(nullptr, m.types[0]));
    ExpectLinksAgree(m);

    // A cloned brand carries the name but none of the links, although b2 still has a type. The
    // clone is therefore not part of the catalogue's graph.
    auto clone = m.CloneBrand(b2);
    EXPECT_EQ(clone->name, u"B2");
    EXPECT_TRUE(clone->types.empty());
    EXPECT_EQ(m.CloneBrand(nullptr), nullptr);
    auto tclone = m.CloneType(m.types[0]);
    EXPECT_EQ(tclone->name, u"Shared");
    EXPECT_FALSE(m.CopyType(tclone.get(), nullptr));
    EXPECT_TRUE(m.CopyBrand(clone.get(), b2));
    m.SetAllExpanded(false);
    EXPECT_FALSE(b2->expand);
    EXPECT_FALSE(m.types[0]->expand);
    EXPECT_EQ(m.MakeBrandCopyName(u"B2"), u"B2_copy01");
    EXPECT_EQ(m.MakeTypeCopyName(u"Shared"), u"Shared_copy01");
}

TEST(LibraryCatalogue, DatesMonthFirstFromAnInjectedClock)
{
    CSLibraryManager m;
    EXPECT_TRUE(m.GetLibraryDateText(u"").IsEmpty());
    ASSERT_TRUE(m.AddNewLibrary(u"B", u"T", u"M"));
    EXPECT_TRUE(m.GetLibraryDateText(u"").IsEmpty());  // year 0: no date
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so 113, 0 and 5 mean 5 January 2013. The text
    // adds 1 to the month and pads nothing: 1.5.2013.
    when.tm_year = 113;
    when.tm_mon = 0;
    when.tm_mday = 5;
    // Noon, with daylight saving left for mktime to decide, keeps a shift of an hour from moving
    // the local date to another day.
    when.tm_hour = 12;
    when.tm_isdst = -1;
    m.SetDateToday(std::mktime(&when));
    EXPECT_EQ(m.GetLibraryDateText(u""), u"1.5.2013");
    m.records[0]->libraryFile = u"f";
    EXPECT_EQ(m.GetLibraryDateText(u"f"), u"1.5.2013");
    EXPECT_TRUE(m.GetLibraryDateText(u"g").IsEmpty());
    // SetDate takes its numbers in tm form too: 112, 2, 14 becomes 3.14.2012.
    m.records[0]->SetDate(112, 2, 14);
    EXPECT_EQ(m.GetLibraryDateText(u"f"), u"3.14.2012");
}

TEST(LibraryCatalogue, ItemDataNamesObjectsBySerial)
{
    CSLibraryManager m;
    ASSERT_TRUE(m.AddNewLibrary(u"B", u"T", u"M"));
    CSLibrary* r = m.records[0];
    // Taken before the removal, because the record must not be read through r afterwards. A stored
    // serial then looks up to null where a stored pointer would dangle.
    const uint32_t serial = r->Serial();
    EXPECT_EQ(m.FindLibraryBySerial(serial), r);
    EXPECT_EQ(m.FindBrandBySerial(m.brands[0]->Serial()), m.brands[0]);
    EXPECT_EQ(m.FindTypeBySerial(m.types[0]->Serial()), m.types[0]);
    ASSERT_TRUE(m.RemoveLibrary(r));
    EXPECT_EQ(m.FindLibraryBySerial(serial), nullptr);
    EXPECT_EQ(m.FindLibraryBySerial(0), nullptr);
}

TEST(LibraryCatalogue, LegacyTypeNamesAreRewrittenOnReading)
{
    // Whole names are matched by exact case: "satTopBox" with a small s passes through unchanged,
    // as does the current name SetTopBox.
    const struct {
        const char* read;
        const char* taken;
    } rows[] = {
        {"SatTopBax", "SetTopBox"},          {"SatTopBox", "SetTopBox"},       {"Audio Amplifier", "Pre Amplifier"},
        {"MZone Amplifier", "Multizone System"}, {"AV Processor", "AV System"}, {"satTopBox", "satTopBox"},
        {"SetTopBox", "SetTopBox"},
    };
    for (const auto& row : rows) {
        CSLibraryManager m;
        const std::string doc = std::string(R"({"libraryName":"n","libraries":[{"brand":"B","deviceTypes":[{"dtype":")") +
                                row.read + R"(","models":[{"model":"M"}]}]}]})";
        ASSERT_TRUE(m.ReadJsonText(doc, u"", false, false, false));
        ASSERT_EQ(m.types.size(), 1u);
        EXPECT_EQ(m.types[0]->name.ToUtf8(), row.taken) << row.read;
        // Writing never rewrites: the name read is the name written.
        Json::Value v(Json::objectValue);
        m.WriteJson(v, u"", -1, false, false);
        EXPECT_EQ(v["libraries"][0]["deviceTypes"][0]["dtype"].asString(), row.taken);
    }
}
