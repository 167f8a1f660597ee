// The styled JSON text: the same bytes as jsoncpp's Value::toStyledString.
#include <gtest/gtest.h>
#include <json/json.h>

#include <climits>
#include <string>
#include <utility>

#include "common/jsonstyled.h"

namespace {

// The argument is not used for its value; its type picks the overload. A step written once with
// auto can so ask for an array of the same kind as the tree it is filling.
JsonDoc NewArray(const JsonDoc&)
{
    return JsonDoc(JsonDoc::Kind::Array);
}
Json::Value NewArray(const Json::Value&)
{
    return Json::Value(Json::arrayValue);
}

Json::Value Parsed(const std::string& text)
{
    Json::CharReaderBuilder builder;
    // newCharReader hands over a raw pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // A parse error is recorded as a test failure with the reader's message, and the function
    // still returns whatever root holds.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    return root;
}

}  // namespace

TEST(StyledJsonText, SameBytesAsJsoncpp)
{
    Json::Value holes(Json::arrayValue);
    // Setting index 3 gives the array a size of 4, and the three gaps have to be written as null.
    holes[3] = 7;  // elements 0..2 never set
    Json::Value texts(Json::objectValue);
    texts["plain"] = "abc";
    texts["quote \" and \\ back"] = "say \"hi\" \\ there";
    // The space after \x1f is needed: a hex escape takes every hex digit that follows, so
    // "\x1fend" would swallow the "e".
    texts["control"] = "tab\there\nnew\r\b\f\x01\x1f end";
    texts["utf8"] = "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80";
    // Broken sequences: a lead byte followed by a space, the byte FF, which UTF-8 never uses, and
    // the first two bytes of the three-byte character used above.
    texts["bad utf8"] = "\xC3 \xFF \xE4\xB8";
    texts["del"] = "\x7F";
    // The lengths are given because a plain literal would stop at the zero byte. The key has 3 + 1
    // + 6 = 10 bytes.
    texts[std::string("nul\0inside", 10)] = std::string("a\0b", 3);
    texts["\xC3\xA9key"] = "";
    // Covers each kind as the root itself, the ends of the integer ranges, and nested arrays both
    // empty and filled, since jsoncpp lays out short arrays on one line and others over several.
    const Json::Value cases[] = {
        Json::Value(),
        Json::Value(0),
        Json::Value(INT_MIN),
        Json::Value(static_cast<Json::UInt64>(ULLONG_MAX)),
        Json::Value(static_cast<Json::Int64>(LLONG_MIN)),
        Json::Value(true),
        Json::Value(false),
        Json::Value(1.5),
        Json::Value(0.1),
        Json::Value(1e300),
        Json::Value("x"),
        Json::Value(Json::arrayValue),
        Json::Value(Json::objectValue),
        holes,
        texts,
        Parsed(R"({"b" : [1, 2, 3], "a" : {"z" : [], "y" : {}, "x" : [[], [{}], [1, [2, [null]]]]},
                   "B" : [{"k" : 1, "j" : "t"}, {"k" : 2}], "ab" : -1, "a\u00e9" : 3.25, "" : true})"),
        Parsed(R"([{"Devices" : [{"In" : [{"N" : "a"}, null, {"N" : "b"}]}]}, [], "s", 4])"),
    };
    for (const Json::Value& v : cases) {
        SCOPED_TRACE(v.toStyledString());
        EXPECT_EQ(StyledJsonText(v), v.toStyledString());
    }
}

// A value with a comment is left to jsoncpp, comments and all.
TEST(StyledJsonText, CommentsAreKept)
{
    Json::CharReaderBuilder builder;
    // Comments must reach the value tree, or this test would compare two texts without any.
    builder["collectComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string text = "// top\n{\"a\" : [1, /* one */ 2], \"b\" : 3 // after\n}";
    Json::Value root;
    std::string errors;
    ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    EXPECT_EQ(StyledJsonText(root), root.toStyledString());
    // The comparison above would also hold if both texts had dropped the comments, so one comment
    // is looked for by its words.
    EXPECT_NE(StyledJsonText(root).find("one"), std::string::npos);
}

// The document tree gives the text of a Json::Value built by the same steps:
// member order by bytes with prefixes first, a key given twice, elements
// never set, empty tables and texts that jsoncpp escapes.
TEST(JsonDoc, SameTextAsJsonValueBuiltAlike)
{
    JsonDoc doc(JsonDoc::Kind::Object);
    Json::Value value(Json::objectValue);
    // Runs one generic step on both trees, so the two cannot drift apart in what was set or in
    // which order.
    const auto both = [&](auto step) {
        step(doc);
        step(value);
    };
    both([](auto& v) { v["b"] = 1; });
    both([](auto& v) { v["ab"] = std::string("x \"q\" \\ \x01 \xC3\xA9"); });
    both([](auto& v) { v["a"] = -7; });
    both([](auto& v) { v["B"] = 2; });
    both([](auto& v) { v["b"] = 3; });  // given again: the last one stands
    // The byte 7F is greater than "b", so this key sorts behind "ab", although both start with
    // "a".
    both([](auto& v) { v["a\x7F"] = 4; });
    // Reaching for element 3 is enough: it creates the member as an array of four nulls without
    // assigning anything.
    both([](auto& v) { v["four nulls"][3]; });
    both([](auto& v) {
        auto rows = NewArray(v);
        // The rows are filled out of order and row 1 is never touched, so it must appear as null
        // between the two objects.
        rows[2]["In_Name"] = std::string("third");
        rows[2]["In_IP"] = 5;
        rows[0]["Z"] = 0;
        v["Inputs"] = std::move(rows);
    });
    both([](auto& v) { v["None"] = NewArray(v); });
    EXPECT_EQ(doc.StyledText(), value.toStyledString());
    EXPECT_EQ(JsonDoc(JsonDoc::Kind::Object).StyledText(), Json::Value(Json::objectValue).toStyledString());
    EXPECT_EQ(JsonDoc(JsonDoc::Kind::Array).StyledText(), Json::Value(Json::arrayValue).toStyledString());
}
