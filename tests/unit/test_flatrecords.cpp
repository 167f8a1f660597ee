// An array of flat records is read straight from its text only where it is
// written plainly; everything else is left to the JSON read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/flatrecords.h"

namespace {

using flatrecords::FlatMember;
using flatrecords::FlatRecord;

// One member copied into strings of its own, so the results can be compared after the reader has
// moved on. The defaulted == is what lets whole nested vectors be compared in one EXPECT_EQ.
struct Seen {
    std::string key;
    bool text;
    int number;
    std::string bytes;
    bool operator==(const Seen&) const = default;
};

// Each record's members as the reader gives them, looked up by the names
// `keys` (in that order; those it lacks are left out).
bool Read(const std::string& text, const std::vector<const char*>& keys, std::vector<std::vector<Seen>>& records,
          std::vector<bool>* allTaken = nullptr)
{
    // Tests reuse one vector for several reads. `allTaken` is appended to without clearing, so it
    // has to come in empty.
    records.clear();
    return FlatRecord::ReadEach(text, [&](const FlatRecord& r) {
        std::vector<Seen>& seen = records.emplace_back();
        for (const char* key : keys) {
            if (const FlatMember* m = r.Find(key)) {
                seen.push_back({std::string(m->key), m->text, m->number, std::string(m->bytes)});
                // Marking happens just for names in `keys`, so AllTaken below turns false when a
                // record holds a member nobody asked for.
                r.MarkTaken(*m);
            }
        }
        if (allTaken)
            allTaken->push_back(r.AllTaken());
        return true;
    });
}

}  // namespace

TEST(FlatRecords, APlainTableGivesItsRecordsMembersAndWhatWasLeftUntaken)
{
    const std::string text = "[\r\n\t{\n\t\t\"id\" : -2147483648,\n\t\t\"ip\" : \"010.000.000.001\",\n"
                             "\t\t\"n\" : 0,\n\t\t\"name\" : \"A \\\"b\\\" \\\\u00e9 \\/ \\n\\t\\r\\b\\f\",\n"
                             "\t\t\"z\" : 2147483647\n\t},{},{\"name\":\"Caf\xC3\xA9\",\"x\":-0}\n]  ";
    std::vector<std::vector<Seen>> records;
    std::vector<bool> allTaken;
    // The keys are not in the order of the text: the expected lists follow the keys, and "missing"
    // leaves no entry.
    ASSERT_TRUE(Read(text, {"name", "id", "ip", "n", "z", "missing"}, records, &allTaken));
    const std::vector<std::vector<Seen>> expected = {
        {{"name", true, 0, "A \"b\" \\u00e9 / \n\t\r\b\f"},
         {"id", false, -2147483648, ""},
         {"ip", true, 0, "010.000.000.001"},
         {"n", false, 0, ""},
         {"z", false, 2147483647, ""}},
        {},
        {{"name", true, 0, "Caf\xC3\xA9"}},
    };
    EXPECT_EQ(records, expected);
    // The third record's "x" was never asked for.
    EXPECT_EQ(allTaken, (std::vector<bool>{true, true, false}));

    for (const char* empty : {"[]", " [ ] ", "\n[\n]\n"}) {
        ASSERT_TRUE(Read(empty, {"id"}, records)) << empty;
        EXPECT_TRUE(records.empty());
    }
    // The reader stops where the taker says no.
    int taken = 0;
    // The first call returns 1 < 2 and goes on, the second 2 < 2 and stops, so the third record is
    // never offered. A false result therefore means either refused text or a taker that stopped.
    EXPECT_FALSE(FlatRecord::ReadEach("[{},{},{}]", [&](const FlatRecord&) { return ++taken < 2; }));
    EXPECT_EQ(taken, 2);
}

TEST(FlatRecords, AnythingButAPlainTableIsLeftToTheJsonRead)
{
    // Besides broken JSON this holds valid JSON the reader declines: fractions, exponents,
    // literals, nesting, numbers one past the int limits, and names that repeat or do not ascend
    // ("b" before "a", "ab" before "a").
    const char* const refused[] = {
        "",
        "{}",
        "[7]",
        "[[]]",
        "[\"a\"]",
        "[{},]",
        "[{}",
        "[{}] x",
        "[{}]]",
        "\xEF\xBB\xBF[{}]",
        "[/* c */{}]",
        "[{\"a\":1,}]",
        "[{\"a\" 1}]",
        "[{\"a\":1 \"b\":2}]",
        "[{a:1}]",
        "[{'a':1}]",
        "[{\"a\":1.0}]",
        "[{\"a\":1e2}]",
        "[{\"a\":1E2}]",
        "[{\"a\":01}]",
        "[{\"a\":-01}]",
        "[{\"a\":00}]",
        "[{\"a\":-}]",
        "[{\"a\":+1}]",
        "[{\"a\":2147483648}]",
        "[{\"a\":-2147483649}]",
        "[{\"a\":99999999999}]",
        "[{\"a\":true}]",
        "[{\"a\":false}]",
        "[{\"a\":null}]",
        "[{\"a\":{}}]",
        "[{\"a\":[1]}]",
        "[{\"a\":\"\\u00e9\"}]",
        "[{\"a\":\"\\x\"}]",
        "[{\"a\":\"tab\there\"}]",
        "[{\"a\":\"line\nbreak\"}]",
        "[{\"a\":\"open}]",
        "[{\"a\\u0062\":1}]",
        "[{\"a\\\"\":1}]",
        "[{\"a\":1,\"a\":2}]",
        "[{\"b\":1,\"a\":2}]",
        "[{\"ab\":1,\"a\":2}]",
        "[{\"a\":1}{\"b\":2}]",
    };
    for (const char* text : refused) {
        std::vector<std::vector<Seen>> records;
        // The callback in Read returns true every time, so false can come just from the reader.
        EXPECT_FALSE(Read(text, {"a", "b", "ab"}, records)) << text;
    }
    // 64 members are read; a 65th is left to the JSON read.
    auto record = [](int members) {
        std::string text = "[{";
        // The zero padding keeps the names ascending: unpadded, "k10" would sort before "k9" and
        // the record would be refused for its order, not its size.
        for (int i = 0; i < members; ++i)
            text += (i ? ",\"k" : "\"k") + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\":" + std::to_string(i);
        return text + "}]";
    };
    std::vector<std::vector<Seen>> records;
    EXPECT_TRUE(Read(record(64), {}, records));
    EXPECT_FALSE(Read(record(65), {}, records));
}
