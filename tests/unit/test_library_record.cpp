// Library records: the JSON form (typed fields, extended and older keys,
// placeholders), key ids, resets and the hex text of infrared key data.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "device/csdevice.h"
#include "library/cslibrary.h"
#include "tests/support/librarytestsupport.h"

namespace {

// Checks how a library record is read from JSON, written back, reset and turned into infrared hex
// text. Several tests parse a raw JSON literal, pass it to CSLibrary::ReadJson and then look at
// the fields or write the record again to compare texts. A record keeps keys, keyNames and
// keyTreeItems as parallel arrays, so a test that fills them by hand has to extend all three. The
// hex tests start from single CLibraryKeyData values and then reach the same conversion through a
// record by key id.
Json::Value Doc(const std::string& text)
{
    Json::Value v = ParseLibraryJson(text);
    EXPECT_FALSE(v.isNull()) << text;
    return v;
}

// Looks a key up with case respected and returns null when there is none. The pointer goes into
// r.keys, so it is good only until that vector changes.
const CLibraryKeyData* Key(CSLibrary& r, const char* name)
{
    const int i = r.FindKeyByName(CString(name), false);
    return i < 0 ? nullptr : &r.keys[static_cast<size_t>(i)];
}

// Index -1 makes WriteJson fill the object itself instead of an array element. The resulting text
// lets two records be compared by what they would save.
std::string Written(const CSLibrary& r)
{
    Json::Value v(Json::objectValue);
    r.WriteJson(v, -1);
    return LibraryJsonText(v);
}

}  // namespace

TEST(LibraryRecord, DefaultsRoundTripWithPlaceholders)
{
    CSLibrary fresh;
    EXPECT_EQ(fresh.extendedKeys, 1);
    Json::Value v(Json::objectValue);
    fresh.WriteJson(v, -1);
    ASSERT_TRUE(v["extkeys"].isObject());
    EXPECT_TRUE(v["extkeys"].empty());
    // The kind matters as much as the value: the reader ignores an integer delay, so a default
    // written as an integer would be lost on the way back.
    EXPECT_EQ(v["delay"].type(), Json::realValue);
    EXPECT_EQ(v["polynom"].asInt(), 0xA001);
    EXPECT_EQ(v["encrypt"].asString(), "DEC");

    CSLibrary back;
    ASSERT_TRUE(back.ReadJson(v, 0, false, false));
    // An empty "extkeys" object still yields a full set of placeholders: 100 standard codes plus
    // 16 inputs.
    ASSERT_EQ(back.keys.size(), 116u);
    ASSERT_EQ(back.keyNames.size(), 116u);
    ASSERT_EQ(back.keyTreeItems.size(), 116u);
    EXPECT_EQ(back.keys[0].name, u"POWER ON");
    EXPECT_EQ(back.keys[0].id, 1);
    EXPECT_EQ(back.keys[99].name, u"SOURCE");
    EXPECT_EQ(back.keys[99].id, 100);
    for (int i = 0; i < 16; ++i) {
        // Inputs follow the 100 standard keys, so index 100 + i holds code 101 + i; INPUT 1 is at
        // index 100 with id 101.
        const CLibraryKeyData& k = back.keys[static_cast<size_t>(100 + i)];
        EXPECT_EQ(k.name, CString::Formatted(u"INPUT %d", i + 1));
        EXPECT_EQ(k.id, 101 + i);
        EXPECT_EQ(k.defined, 0);
        EXPECT_TRUE(k.data.IsEmpty());
    }
    // Placeholders are never written.
    EXPECT_EQ(Written(back), Written(fresh));
    EXPECT_TRUE(back.IsEqual(&back));
}

TEST(LibraryRecord, FieldsAreTakenOnlyWithTheirExactJsonKind)
{
    // A value of the wrong kind leaves the default in place, for example 0.02 for an integer
    // delay. Numbers that do not fit are handled per field: polynom keeps 16 bits (70000 - 65536 =
    // 4464), while year stops at INT32_MAX.
    struct Row {
        const char* json;
        std::function<bool(const CSLibrary&)> check;
    } rows[] = {
        {R"({"model":"M","delay":1})", [](const CSLibrary& r) { return r.delay == 0.02; }},
        {R"({"model":"M","delay":1.0})", [](const CSLibrary& r) { return r.delay == 1.0; }},
        {R"({"model":"M","delay":"1.0"})", [](const CSLibrary& r) { return r.delay == 0.02; }},
        {R"({"model":"M","isURL":true})", [](const CSLibrary& r) { return r.isURL == 0; }},
        {R"({"model":"M","isURL":1})", [](const CSLibrary& r) { return r.isURL == 1; }},
        {R"({"model":"M","port":23.0})", [](const CSLibrary& r) { return r.port == 23; }},
        {R"({"model":"M","polynom":70000})", [](const CSLibrary& r) { return r.polynom == 4464; }},
        {R"({"model":"M","baudrate":9600})", [](const CSLibrary& r) { return r.baudrate == u"57600"; }},
        {R"({"model":"M","year":99999999999})", [](const CSLibrary& r) { return r.year == INT32_MAX; }},
        // Counts from a file are bounded: no billions of placeholders, no group past the tree's 255.
        {R"({"model":"M","swin":4000000000,"swout":100000})",
         [](const CSLibrary& r) { return r.swin == LIBRARY_MAX_INPUTS && r.swout == LIBRARY_MAX_OUTPUTS; }},
        {R"({"model":"M","swin":-5,"swout":-1})", [](const CSLibrary& r) { return r.swin == 0 && r.swout == 0; }},
        // Key lists of another kind are absent: no keys, and no throw.
        {R"({"model":"M","extkeys":5})", [](const CSLibrary& r) { return r.keys.empty(); }},
        {R"({"model":"M","extkeys":[1,2],"keys":"x"})", [](const CSLibrary& r) { return r.keys.empty(); }},
        {R"({"model":"M","extkeys":{"A":5,"B":null,"C":[]}})",
         [](const CSLibrary& r) { return r.keys.size() == 116u && r.FindKeyByName(u"A", false) < 0; }},
        {R"({"model":"M","extkeys":{"A":{"data":7,"id":"3","show":0,"delay":2}}})",
         [](const CSLibrary& r) {
             // File keys come before the placeholders, hence index 0. The numeric data, the text
             // id and the integer delay are dropped, but show is taken, and the key counts as
             // defined because its value is an object.
             const CLibraryKeyData& k = r.keys[0];
             return k.name == u"A" && k.data.IsEmpty() && k.id == 0 && k.show == 0 && k.delay == 0.0 && k.defined;
         }},
    };
    for (const Row& row : rows) {
        // A new record per row, so a value read by an earlier row cannot satisfy a later check.
        CSLibrary r;
        EXPECT_TRUE(r.ReadJson(Doc(row.json), 0, false, false)) << row.json;
        EXPECT_TRUE(row.check(r)) << row.json;
    }
    CSLibrary r;
    ASSERT_TRUE(r.ReadJson(Doc(R"({"model":"M","polynom":70000})"), 0, false, false));
    // The wrapped value is what gets saved; the 70000 of the source does not come back.
    EXPECT_NE(Written(r).find("\"polynom\":4464"), std::string::npos);
}

TEST(LibraryRecord, ReadFailuresAndRecordsWithoutKeys)
{
    CSLibrary r;
    r.model = u"Kept";
    r.comment = u"note";
    // A model that is not text, or a root that is not an object, is refused before the model is
    // touched, as the check for "Kept" shows.
    EXPECT_FALSE(r.ReadJson(Doc(R"({"model":5,"extkeys":{}})"), 0, false, false));
    EXPECT_FALSE(r.ReadJson(Json::Value("text"), 0, false, false));
    EXPECT_FALSE(r.ReadJson(Json::Value(Json::arrayValue), 0, false, false));
    EXPECT_EQ(r.model, u"Kept");

    // No key list at all is accepted. A fresh record has extendedKeys 1, so the 0 below shows that
    // reading changes it.
    EXPECT_TRUE(r.ReadJson(Doc(R"({"model":"A"})"), 0, false, false));
    EXPECT_TRUE(r.keys.empty());
    EXPECT_EQ(r.extendedKeys, 0);

    // An empty older "keys" object fails after the header has been read.
    EXPECT_FALSE(r.ReadJson(Doc(R"({"model":"B","port":80,"keys":{}})"), 0, false, false));
    EXPECT_EQ(r.model, u"B");
    EXPECT_EQ(r.port, 80);
    EXPECT_TRUE(r.keys.empty());
}

TEST(LibraryRecord, StandardKeysByNameAndIds)
{
    CSLibrary r;
    // "POWER ON" and "Power On" match the same standard name without regard to case. JsonCpp
    // iterates members in sorted order, upper case first, so "POWER ON" gets code 1.
    ASSERT_TRUE(r.ReadJson(Doc(R"({"model":"M","swin":4,"extkeys":{
        "POWER ON":{"data":"a"}, "Power On":{"data":"b"}, "Vol +":{"data":"c"},
        "X":{"data":"d","id":103}, "Y":{"data":"e","id":2005}}})"),
                           0, false, false));
    EXPECT_EQ(Key(r, "POWER ON")->id, 1);
    EXPECT_EQ(Key(r, "Power On")->id, 0);  // code 1 is taken: a custom key
    EXPECT_EQ(Key(r, "Vol +")->id, 4);
    EXPECT_EQ(Key(r, "Y")->id, 2005);
    // No placeholder for used codes nor for input 3 (held by X); output keys mark nothing.
    int ids1 = 0, ids4 = 0, ids5 = 0, ids103 = 0;
    for (const CLibraryKeyData& k : r.keys) {
        ids1 += k.id == 1;
        ids4 += k.id == 4;
        ids5 += k.id == 5;
        ids103 += k.id == 103;
    }
    EXPECT_EQ(ids1, 1);
    EXPECT_EQ(ids4, 1);
    EXPECT_EQ(ids5, 1);
    EXPECT_EQ(ids103, 1);
    // Five keys from the file, 98 placeholders for the 100 standard codes less 1 and 4, and three
    // for inputs 101 to 104 less 103. Y with id 2005 does not use up code 5.
    EXPECT_EQ(r.keys.size(), 5u + 98u + 3u);
    EXPECT_EQ(CSLibrary::StandardKeyIndex(u"volume up"), 0);  // set 4 is not consulted
    EXPECT_EQ(CSLibrary::StandardKeyIndex(u"power on"), 1);
}

TEST(LibraryRecord, OlderKeysForm)
{
    CSLibrary r;
    // The older form maps a name straight to its data text. The key's id comes from the name, and
    // a value that is not text, like N, gives no key.
    ASSERT_TRUE(r.ReadJson(Doc(R"({"model":"M","keys":{"Power":"0A-1B-2C","Z":"-A-B","N":5}})"), 0, false, false));
    const CLibraryKeyData* k = Key(r, "Power");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->id, 3);
    // The repeat count is one more than the dashes counted: "0A-1B-2C" has two, giving 3. In
    // "-A-B" only the second dash counts, giving 2.
    EXPECT_EQ(k->again, 3);
    EXPECT_EQ(k->orig, 1);
    EXPECT_EQ(k->min, 1);
    EXPECT_EQ(k->defined, 1);
    EXPECT_TRUE(k->description.IsEmpty());
    EXPECT_EQ(k->checksum, u"0");
    EXPECT_EQ(Key(r, "Z")->again, 2);  // a dash in the first two characters does not count
    EXPECT_EQ(Key(r, "N"), nullptr);
    EXPECT_EQ(r.extendedKeys, 0);
    // Written back in the extended form only.
    Json::Value v(Json::objectValue);
    r.WriteJson(v, -1);
    EXPECT_FALSE(v.isMember("keys"));
    EXPECT_EQ(v["extkeys"]["Power"]["data"].asString(), "0A-1B-2C");
    EXPECT_EQ(v["extkeys"]["Power"]["again"].asInt(), 3);
}

TEST(LibraryRecord, WritingSkipsPlaceholdersAndGroupsPastTheOutputs)
{
    CSLibrary r;
    r.swout = 2;
    // Bypasses AddKey to get exact ids and a repeated name, so it must extend the three parallel
    // arrays itself to keep their indices in step.
    auto add = [&](const char* name, int id) {
        CLibraryKeyData k;
        k.name = name;
        k.data = u"x";
        k.id = id;
        k.defined = 1;
        r.keyNames.push_back(k.name);
        r.keyTreeItems.push_back(nullptr);
        r.keys.push_back(k);
    };
    add("A", 3005);
    add("B", 2005);
    add("C", 5);
    add("C", 6);
    r.AddPlaceholderKey(7);
    Json::Value v(Json::objectValue);
    r.WriteJson(v, -1);
    const Json::Value& ext = v["extkeys"];
    // Id 3005 belongs to output 3, past swout = 2, so A is left out, and so is the placeholder.
    // The two C keys share one JSON member, where the later one replaces the earlier.
    EXPECT_EQ(ext.getMemberNames(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(ext["C"]["id"].asInt(), 6);

    Json::Value arr(Json::arrayValue);
    // Writing at index 1 of an empty array makes JsonCpp grow it to two elements; element 0 stays
    // null.
    r.WriteJson(arr, 1);
    EXPECT_EQ(arr.size(), 2u);
    EXPECT_TRUE(arr[1].isMember("model"));
    Json::Value text("not an array");
    r.WriteJson(text, 0);  // no element to write into: left alone
    EXPECT_EQ(text.asString(), "not an array");
}

TEST(LibraryRecord, ResetKeepsCommentAndMembers)
{
    CSLibrary r;
    CSDevice device;
    r.comment = u"c";
    r.telnet = u"1";
    r.model = u"M";
    r.flowcntr = u"Hardware";
    // Adding the same device twice is refused, which keeps the member count at 1 and lets a single
    // removal take it out again.
    ASSERT_TRUE(r.AddMember(&device));
    EXPECT_FALSE(r.AddMember(&device));
    r.AddPlaceholderKey(1);
    r.SelectKey(u"POWER ON");
    // Reset puts the model, flow control and keys back to their starting values, but the comment,
    // the telnet text and the member devices survive it.
    r.Reset();
    EXPECT_EQ(r.comment, u"c");
    EXPECT_EQ(r.telnet, u"1");
    EXPECT_EQ(r.memberDevices.size(), 1u);
    EXPECT_TRUE(r.model.IsEmpty());
    EXPECT_EQ(r.flowcntr, u"None");
    EXPECT_TRUE(r.keys.empty());
    EXPECT_EQ(r.currentKeyIndex, -1);
    EXPECT_EQ(r.extendedKeys, 0);
    // The device is declared after the record and therefore destroyed first, so its address is
    // taken out before the scope ends.
    EXPECT_TRUE(r.RemoveMember(&device));
    EXPECT_FALSE(r.RemoveMember(&device));
}

TEST(LibraryRecord, FixtureRecordsRoundTrip)
{
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/tests/fuzz/corpus/library/catalogue.json");
    std::stringstream text;
    text << in.rdbuf();
    const Json::Value doc = Doc(text.str());
    int records = 0;
    for (const Json::Value& b : doc["libraries"])
        for (const Json::Value& t : b.isObject() ? b["deviceTypes"] : Json::Value())
            for (const Json::Value& m : t["models"]) {
                CSLibrary r;
                // The fixture deliberately reaches the refusal path too: an entry whose model is
                // not text has to fail and is not counted as a record.
                if (!m["model"].isString()) {
                    EXPECT_FALSE(r.ReadJson(m, 0, false, false));
                    continue;
                }
                ASSERT_TRUE(r.ReadJson(m, 0, false, false));
                // The comparison is between the first and second writing, not with the file,
                // because reading may already drop or convert fields.
                const std::string once = Written(r);
                CSLibrary again;
                again.ReadJson(ParseLibraryJson(once), 0, false, false);
                EXPECT_EQ(Written(again), once);
                // Keys of the older form come back extended.
                EXPECT_EQ(again.IsEqual(&r), r.extendedKeys == 1);
                ++records;
            }
    // Without this the test would pass even if the loops had found no record.
    EXPECT_GE(records, 3);
}

TEST(LibraryKeyHex, ExamplesAndMalformedTexts)
{
    // The bracketed carrier is divided by 1000 and kept to 8 bits: 38000 gives 38, or 26 in hex.
    // Each on-off pair becomes four-digit hex, 100-200 being 0064-00C8. An off time of 65535 is
    // written as 0000, ends the text without a comma and stays out of the sum, so the first row
    // adds 100 + 200 + 300 = 600.
    struct Row {
        const char16_t* data;
        const char16_t* hex;
        unsigned sum;
        int pairs;
    } rows[] = {
        {u"[38000]100-200 300-65535 ", u"26:0064-00C8,012C-0000", 600, 2},
        {u"[40000]10-20 ", u"28:000A-0014,", 30, 1},
        {u"[38000]1-65535 9-9 ", u"26:0001-0000", 1, 1},
        {u"ignored[38000]1-131071 ", u"26:0001-0000", 1, 1},  // only the low 16 bits close the code
        {u"[38000]70000-1 ", u"26:1170-0001,", (70000u + 1u) & 0xFFFF, 1},
        {u"[38000]", u"26:", 0, 0},
        {u"[999999]5-5 ", u"E7:0005-0005,", 10, 1},  // 999 in 8 bits
        {u"[38000]99999999999-1 ", u"26:FFFF-0001,", 0, 1},  // saturates at 32 bits, sum wraps
        {u"", u"", 0, 0},
        {u"38000]1-2 ", u"", 0, 0},
        {u"[]1-2 ", u"", 0, 0},
        {u"[38000]1-2", u"", 0, 0},       // last pair without its blank
        {u"[38000]1-65535", u"", 0, 0},   // also for the closing pair
        {u"[38000]-2 ", u"", 0, 0},       // missing on duration
        {u"[38000]1- ", u"", 0, 0},
    };
    for (const Row& row : rows) {
        CLibraryKeyData k;
        k.data = row.data;
        // A start value other than zero shows that the function stores the sum itself, also for
        // texts that give 0.
        unsigned sum = 77;
        EXPECT_EQ(FormatKeyHexData(&k, sum), CString(row.hex)) << CString(row.data).ToUtf8();
        EXPECT_EQ(sum, row.sum) << CString(row.data).ToUtf8();
        EXPECT_EQ(CountKeyDataPairs(&k), row.pairs) << CString(row.data).ToUtf8();
    }
    unsigned sum = 5;
    // A null key gives empty text and still clears the sum, so the caller's 5 does not survive.
    EXPECT_TRUE(FormatKeyHexData(nullptr, sum).IsEmpty());
    EXPECT_EQ(sum, 0u);
    EXPECT_EQ(CountKeyDataPairs(nullptr), 0);

    EXPECT_EQ(DecimalTextToHex4(u""), u"0000");
    // Leading blanks are skipped and reading stops at the x. 65536 is 10000 in hex, whose last
    // four digits are 0000.
    EXPECT_EQ(DecimalTextToHex4(u"  65536x"), u"0000");
    EXPECT_EQ(DecimalTextToHex4(u"-1"), u"FFFF");
    EXPECT_EQ(DecimalTextToHex4(u"4660"), u"1234");
    EXPECT_EQ(ParseDecimalU32(u"-1"), 0xFFFFFFFFu);
    // This is 2 to the power 64 plus 1, which would wrap to 1 in 64 bits; the parser stops at the
    // 32-bit maximum instead.
    EXPECT_EQ(ParseDecimalU32(u"18446744073709551617"), 0xFFFFFFFFu);

    // The last off time, 400, is replaced by the closing 65535. A text without a complete pair
    // gives an empty result.
    EXPECT_EQ(CSLibrary::TerminateIrText(u"[38000]100-200 300-400 "), u"[38000]100-200 300-65535 ");
    EXPECT_TRUE(CSLibrary::TerminateIrText(u"a-").IsEmpty());
    EXPECT_TRUE(CSLibrary::TerminateIrText(u"abc").IsEmpty());
    EXPECT_TRUE(CSLibrary::TerminateIrText(u"-abc").IsEmpty());

    CSLibrary r;
    CLibraryKeyData k;
    k.name = u"K";
    // Without the closing value the last pair would read 012C-0190 with a comma, and the sum would
    // be 1000.
    k.data = CSLibrary::TerminateIrText(u"[38000]100-200 300-400 ");
    k.id = 7;
    k.defined = 1;
    ASSERT_TRUE(r.AddKey(u"K", &k, -1));
    EXPECT_EQ(r.GetKeyHexText(7, sum), u"26:0064-00C8,012C-0000");
    EXPECT_EQ(sum, 600u);
    EXPECT_EQ(r.CountKeyPairs(7), 2);
    // An id with no key gives empty text, and the sum left at 600 by the call before is set to 0.
    EXPECT_TRUE(r.GetKeyHexText(8, sum).IsEmpty());
    EXPECT_EQ(sum, 0u);
    EXPECT_EQ(r.CountKeyPairs(8), 0);
}
