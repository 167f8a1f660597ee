// The strict reading of the program's JSON files: only a member of the
// expected type is taken, and nothing of another shape throws.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

#include "common/strictjson.h"

namespace {

// The tests turn literal JSON into a value and hand it to the strictjson getters, checking both
// the returned bool and the variable passed for the result. A failed parse is recorded as a test
// failure but does not stop the test, which goes on with whatever root holds. Result variables
// start with a recognisable value, so a refused member can be seen to leave them alone.
Json::Value Parse(const char* text)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    EXPECT_TRUE(reader->parse(text, text + std::strlen(text), &root, &errors)) << errors;
    return root;
}

TEST(StrictJson, IntegersOnlyOfTheirTypeAndRange)
{
    const struct {
        const char* json;
        bool taken;
        int value;
    } cases[] = {
        {R"({"n": 4})", true, 4},
        {R"({"n": -2147483648})", true, INT_MIN},
        {R"({"n": 2147483647})", true, INT_MAX},
        {R"({"n": 2147483648})", false, 0},
        {R"({"n": 4.0})", false, 0},
        {R"({"n": "4"})", false, 0},
        {R"({"n": true})", false, 0},
        {R"({"n": null})", false, 0},
        {R"({"m": 4})", false, 0},
        {R"([4])", false, 0},
        {R"(4)", false, 0},
    };
    for (const auto& c : cases) {
        // None of the cases expects 77, so a refusal that still wrote something, even 0, would
        // show.
        int out = 77;
        EXPECT_EQ(strictjson::GetInt(Parse(c.json), "n", out), c.taken) << c.json;
        EXPECT_EQ(out, c.taken ? c.value : 77) << c.json;
    }
}

TEST(StrictJson, TextsAreStringsUnescapedAndKeepTheirBytes)
{
    // In a raw string both backslashes reach the parser, so the member holds the six characters of
    // the escape as text. GetText turns them into one character; GetString returns them as they
    // are.
    Json::Value root = Parse(R"({"name": "Caf\\u00e9 AB", "n": 5, "list": ["x"]})");
    CString text("before");
    EXPECT_TRUE(strictjson::GetText(root, "name", text));
    EXPECT_EQ(text, CString::FromUtf8("Caf\xC3\xA9 AB"));
    std::string raw;
    EXPECT_TRUE(strictjson::GetString(root, "name", raw));
    EXPECT_EQ(raw, "Caf\\u00e9 AB");
    for (const char* key : {"n", "list", "missing"}) {
        CString kept("kept");
        EXPECT_FALSE(strictjson::GetText(root, key, kept)) << key;
        EXPECT_EQ(kept, CString("kept")) << key;
    }
    EXPECT_EQ(strictjson::Member(Json::Value("text"), "name"), nullptr);
}

}  // namespace
