// A large JSON object read in parts on several threads gives the value the
// whole-document read gives, and every document written in another way is
// left to the whole read.
#include <gtest/gtest.h>

#include <json/json.h>

#include <functional>
#include <string>

#include "common/jsonparts.h"
#include "device/deviceconfigfile.h"

namespace {

// A record whose texts hold what a scan of the text must not take for
// structure: brackets, commas, quotes, escapes.
std::string Record(int i)
{
    // Every edit the tests make looks for a piece of this text, so changing the layout here can
    // turn those edits into no-ops. "mark" comes last and takes the inserted comments, brackets
    // and bad words. The sequence "},\n" occurs both after "inner" and between two records. The
    // first line ends in \r\n and the others in \n, so both line ends are met.
    return "\t\t{\r\n\t\t\t\"id\" : " + std::to_string(i) +
           ",\n\t\t\t\"name\" : \"unit, [" + std::to_string(i) +
           "] {x} \\\"q\\\" \\\\ \\u00e9\",\n"
           "\t\t\t\"list\" : [ 1, -2.5e3, true, false, null, [], {}, [ [ \"]\" ] ] ],\n"
           "\t\t\t\"inner\" : { \"a\" : { \"b\" : \"}\" } },\n"
           "\t\t\t\"mark\" : 0\n\t\t}";
}

std::string Table(int records)
{
    // The separator is written before each record except the first, so the list has no trailing
    // comma: two records give record 0, ",\n", record 1.
    std::string text = "[\n";
    for (int i = 0; i < records; ++i)
        text += (i ? ",\n" : "") + Record(i);
    // The ending "\n\t]" occurs nowhere inside a record, so the first match in a document is the
    // end of the "rx" table. The trailing comma edit depends on that.
    return text + "\n\t]";
}

// The document a scan file is like: small members, two large tables.
std::string Document(int records = 1500)
{
    // The text of "Name" holds a comma, both closing brackets and an escaped quote, so a scan that
    // loses track of strings ends the object too early. "rx" and "tx" hold the same records, and
    // "z" follows them so that the last member is a small one.
    return "{\n\t\"Devices\" : [ { \"DeviceType\" : \"x\" } ],\n\t\"Empty\" : [],\n\t\"Name\" : \"a, } ] \\\" b\",\n"
           "\t\"n\" : 12,\n\t\"rx\" : " +
           Table(records) + ",\n\t\"tx\" : " + Table(records) + ",\n\t\"z\" : null\n}\n";
}

// Keeps the outcome beside the value, because the last test also has to know when the whole read
// refuses a document.
struct Read {
    bool ok = false;
    Json::Value root;
};

Read Whole(const std::string& text)
{
    Read read;
    // ParseConfigDocument is the reference here: the expected values come from it and are not
    // written out by hand.
    read.ok = ParseConfigDocument(text, read.root).ok();
    return read;
}

std::string ReplacedOnce(std::string text, const std::string& from, const std::string& to, size_t after = 0)
{
    // When the pattern is not found the text comes back unchanged. In the test of refused
    // documents such a miss shows up, because the plain document is then read in parts and the
    // EXPECT_FALSE fails.
    const size_t at = text.find(from, after);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text. Without that, replacing "\n" by "\r\n" would
    // find its own "\n" again and never end. For the same reason the pattern must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(JsonParts, APlainDocumentReadInPartsIsTheWholeReadsValue)
{
    const std::string text = Document();
    // A text at or below the limit could be refused for its size alone, and the test would then
    // say nothing about reading in parts.
    ASSERT_GT(text.size(), jsonparts::MIN_TEXT_BYTES);
    const Read whole = Whole(text);
    ASSERT_TRUE(whole.ok);
    Json::Value emptied;
    // Even and odd counts put the cuts at different records of the two tables.
    for (unsigned parts : {2u, 3u, 4u, 7u}) {
        Json::Value root;
        ASSERT_TRUE(jsonparts::ParseObjectInParts(text, root, parts, emptied)) << parts;
        EXPECT_EQ(root, whole.root) << parts;
        EXPECT_EQ(root["rx"].size(), 1500u);
        // The last record carries the number 1499, so a record lost, doubled or moved where two
        // pieces are joined would show here.
        EXPECT_EQ(root["tx"][1499]["id"].asInt(), 1499);
    }
    // A refused read must leave the caller's value alone, so the value starts as a text that no
    // read of these documents could produce. One part is refused even for the large document, and
    // 20 records are refused even with four parts.
    Json::Value untouched("kept");
    EXPECT_FALSE(jsonparts::ParseObjectInParts(text, untouched, 1, emptied));
    EXPECT_FALSE(jsonparts::ParseObjectInParts(Document(20), untouched, 4, emptied)) << "a small document";
    EXPECT_EQ(untouched, Json::Value("kept"));
}

TEST(JsonParts, ADocumentWrittenOtherwiseIsLeftToTheWholeRead)
{
    const std::string text = Document();
    // Searching from here skips the small members at the start, so the edit lands in a record of a
    // table, well away from the beginning of the document.
    const size_t middle = text.size() / 2;
    // Each case changes one thing in a document that the test above reads in parts, so the refusal
    // can only come from that change. Some cases are plainly malformed, others only unusual, such
    // as an escaped member name. In the case named twice, "z" : null becomes "n" : 13 while "n" :
    // 12 still stands earlier.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF" + text},
        {"a comment", ReplacedOnce(text, "\"mark\" : 0", "\"mark\" : 0 // note", middle)},
        {"a block comment", ReplacedOnce(text, "\"mark\" : 0", "\"mark\" : /* n */ 0", middle)},
        {"a trailing comma in the object", ReplacedOnce(text, "\"z\" : null\n", "\"z\" : null,\n")},
        {"an escaped member name", ReplacedOnce(text, "\"Empty\"", "\"Em\\u0070ty\"")},
        {"a member named twice", ReplacedOnce(text, "\"z\" : null", "\"n\" : 13")},
        {"a table named twice", ReplacedOnce(text, "\"tx\" :", "\"rx\" :")},
        {"text after the object", text + "trailing words"},
        {"deep nesting", ReplacedOnce(text, "\"mark\" : 0", "\"mark\" : " + std::string(70, '[') + std::string(70, ']'), middle)},
        {"a word the reader refuses", ReplacedOnce(text, "\"mark\" : 0", "\"mark\" : tru", middle)},
        {"a number the reader refuses", ReplacedOnce(text, "\"n\" : 12", "\"n\" : 1 2")},
        {"a missing element at every cut", ReplacedAll(text, "},\n", "},,\n")},
        {"a bracket closed by a brace", ReplacedOnce(text, "[ \"]\" ]", "[ \"]\" }", middle)},
        {"cut short", text.substr(0, middle)},
        {"an unterminated text", text.substr(0, text.rfind("\"}\"")) + "\""},
        {"no object", Table(1500)},
        {"an empty object", "{" + std::string(jsonparts::MIN_TEXT_BYTES, ' ') + "}"},
    };
    Json::Value emptied;
    for (const auto& c : cases) {
        // A fresh marker for each case, so that a value overwritten in one case cannot hide behind
        // the next.
        Json::Value root("kept");
        EXPECT_FALSE(jsonparts::ParseObjectInParts(c.text, root, 4, emptied)) << c.what;
        EXPECT_EQ(root, Json::Value("kept")) << c.what;
    }
}

TEST(JsonParts, WhereverATableIsCutTheDocumentIsTheWholeReadsOrLeftToIt)
{
    // Pieces cut anywhere among the elements, over documents the whole read
    // takes and refuses: what is read in parts always equals the whole read.
    const std::string text = Document(720);
    // 720 records make the runs shorter than 1500 would, but the text still has to pass the size
    // limit, or no edit would be read in parts.
    ASSERT_GT(text.size(), jsonparts::MIN_TEXT_BYTES);
    const std::function<std::string(const std::string&)> edits[] = {
        [](const std::string& t) { return t; },
        [](const std::string& t) { return ReplacedAll(t, "\n", "\r\n"); },
        [](const std::string& t) { return ReplacedOnce(t, "\n\t]", ",\n\t]"); },  // a trailing comma in a table
        [](const std::string& t) { return ReplacedOnce(t, "},\n", "}\n", t.size() / 2); },  // a comma missing
        [](const std::string& t) { return ReplacedAll(t, "},\n", "} ,\n"); },
    };
    Json::Value emptied;
    for (size_t e = 0; e < std::size(edits); ++e) {
        // The index e is printed with a failure and counts the edits from 0: 0 is the plain text,
        // 2 the trailing comma, 3 the missing comma.
        const std::string edited = edits[e](text);
        const Read whole = Whole(edited);
        for (unsigned parts : {2u, 3u, 5u, 8u}) {
            Json::Value root;
            // Declining is an allowed answer for any edit, so nothing is checked then. Accepting
            // is the strict case: the whole read must accept the text too and give an equal value.
            if (jsonparts::ParseObjectInParts(edited, root, parts, emptied)) {
                ASSERT_TRUE(whole.ok) << e << " in " << parts;
                EXPECT_EQ(root, whole.root) << e << " in " << parts;
            }
        }
    }
    // The loop above would also pass if every text were declined. This read makes sure that a
    // document with \r\n line ends really is read in parts.
    Json::Value root;
    EXPECT_TRUE(jsonparts::ParseObjectInParts(edits[1](text), root, 3, emptied)) << "line ends are spaces";
}

}  // namespace
