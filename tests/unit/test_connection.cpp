// Connection settings records through JSON.
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>

#include "comm/connection.h"

namespace {

// A text that does not parse records a failure carrying the parser's message, but the function
// still returns v and the calling test runs on.
Json::Value Parse(const std::string& text)
{
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    Json::Value v;
    std::string errors;
    EXPECT_TRUE(r->parse(text.data(), text.data() + text.size(), &v, &errors)) << errors;
    return v;
}

// Empty indentation gives one line without layout, and jsoncpp keeps object members sorted by key,
// so two values with equal content give equal text.
std::string Write(const Json::Value& v)
{
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    return Json::writeString(b, v);
}

}  // namespace

TEST(Connection, DefaultsAndRoundTrip)
{
    CSConnection c(17);
    EXPECT_EQ(c.type, 6);
    EXPECT_EQ(c.host, u"0.0.0.0");
    EXPECT_EQ(c.rs232.bitrate, u"57600");
    EXPECT_EQ(c.rs232.parity, u"NO");
    EXPECT_EQ(c.linkId, 17);

    // The settings are moved off their defaults, since a field left at its default would pass even
    // if it were never written or read.
    c.type = 1;
    c.name = u"B\u00FCro Beamer";
    c.host = u"192.168.001.020";
    c.port = u"23";
    c.ghost = u"10.0.0.1";
    c.gport = u"8000";
    c.login = u"admin";
    c.pass = u"pw";
    c.time = 1.5;
    c.isURL = 1;
    c.isDHCP = 1;
    c.isDDNS = 1;
    c.isBuff = 1;
    c.isServer = 1;
    c.DDNSname = u"caf\u00E9.example";
    c.HasRs232 = 1;
    c.rs232.bitrate = u"9600";
    c.rs232.flowcontrol = u"XONXOFF";

    Json::Value v;
    // Index -1 addresses the value itself; an index from 0 up addresses an element of an array.
    ASSERT_TRUE(c.WriteJson(v, -1));
    // The ü is stored as six plain characters, a backslash followed by u00FC, which ReadJson has
    // to turn back for the name comparison below.
    EXPECT_EQ(v["name"].asString(), "B\\u00FCro Beamer");
    EXPECT_EQ(v["type"].asString(), "RS232");
    // The number type matters because whole numbers are read as twentieths: a 3 written as an
    // integer would come back as 0.15.
    EXPECT_TRUE(v["time"].isDouble());
    EXPECT_EQ(v["rs232"]["bitrate"].asString(), "9600");
    EXPECT_EQ(v["rs232"]["stop"].asString(), "1");

    CSConnection back;
    ASSERT_TRUE(back.ReadJson(Parse(Write(v)), -1));
    EXPECT_EQ(back.name, c.name);  // free wording survives
    EXPECT_EQ(back.DDNSname, c.DDNSname);
    EXPECT_EQ(back.host, c.host);
    EXPECT_EQ(back.port, u"23");
    EXPECT_EQ(back.ghost, c.ghost);
    EXPECT_EQ(back.gport, c.gport);
    EXPECT_EQ(back.login, c.login);
    EXPECT_EQ(back.pass, c.pass);
    EXPECT_DOUBLE_EQ(back.time, 1.5);
    EXPECT_EQ(back.type, 1);
    // Five flags at 1 add up to 5; one read back as 0 would leave 4.
    EXPECT_EQ(back.isURL + back.isDHCP + back.isDDNS + back.isBuff + back.isServer, 5);
    EXPECT_EQ(back.HasRs232, 1);
    EXPECT_EQ(back.rs232.bitrate, u"9600");
    EXPECT_EQ(back.rs232.flowcontrol, u"XONXOFF");
    Json::Value again;
    back.WriteJson(again, -1);
    // Comparing the whole text also covers members with no check of their own after reading, such
    // as the parity.
    EXPECT_EQ(Write(again), Write(v));
}

TEST(Connection, ReadingRules)
{
    // A row names at most one member, so the other fields show what a missing member gives: time
    // 0, type 6 and an empty port.
    struct Row {
        const char* json;
        double time;
        int type;
        const char16_t* port;
    } rows[] = {
        {R"({"time": 1.5})", 1.5, 6, u""},
        {R"({"time": 60})", 3.0, 6, u""},  // a whole number counts in twentieths
        {R"({"time": 0})", 0.0, 6, u""},
        {R"({"time": "5"})", 0.0, 6, u""},
        {R"({})", 0.0, 6, u""},
        {R"({"type": "Relay"})", 0.0, 4, u""},
        {R"({"type": "relay"})", 0.0, 6, u""},  // case counts
        {R"({"type": 2})", 0.0, 6, u""},
        {R"({"port": 8080})", 0.0, 6, u"8080"},
        {R"({"port": "23"})", 0.0, 6, u"23"},
        {R"({"port": 80.5})", 0.0, 6, u""},
    };
    for (const auto& r : rows) {
        // The record starts with values that no row expects, which proves that ReadJson replaces
        // them even when the member is missing or has the wrong type. For 60 the time becomes 60 /
        // 20 = 3.0.
        CSConnection c;
        c.time = 9;
        c.type = 3;
        c.port = u"old";
        EXPECT_TRUE(c.ReadJson(Parse(r.json), -1));
        EXPECT_DOUBLE_EQ(c.time, r.time) << r.json;
        EXPECT_EQ(c.type, r.type) << r.json;
        EXPECT_EQ(c.port, r.port) << r.json;
    }
}

TEST(Connection, SerialSettingsOnlyForRs232)
{
    // With another type the serial block is ignored as a whole, although it is well formed.
    CSConnection c;
    c.ReadJson(Parse(R"({"type": "TCP", "rs232": {"bitrate": "9600"}})"), -1);
    EXPECT_EQ(c.HasRs232, 0);
    EXPECT_EQ(c.rs232.bitrate, u"57600");

    c.ReadJson(Parse(R"({"type": "RS232", "rs232": {"bitrate": "9600", "parity": 1}})"), -1);
    EXPECT_EQ(c.HasRs232, 1);
    EXPECT_EQ(c.rs232.bitrate, u"9600");
    EXPECT_EQ(c.rs232.parity, u"NO");  // not a string: kept
    Json::Value v;
    c.WriteJson(v, -1);
    EXPECT_EQ(v["rs232"]["bitrate"].asString(), "9600");

    // Only the type changes here. The serial settings are still in the record, but the type
    // decides whether they are written.
    c.type = 2;
    Json::Value w;
    c.WriteJson(w, -1);
    EXPECT_FALSE(w.isMember("rs232"));

    // A non-object is taken as empty, never as a reason to throw.
    c.ReadJson(Parse(R"({"type": "RS232", "rs232": 5})"), -1);
    // The bitrate was 9600 from the earlier read, so 57600 shows that an unusable block brings
    // back the defaults instead of leaving old values.
    EXPECT_EQ(c.rs232.bitrate, u"57600");
}

TEST(Connection, MissingFlagsKeepTheirValues)
{
    CSConnection c;
    c.isURL = 1;
    c.isServer = 1;
    c.DDNSname = u"keep";
    // 4294967295 is above the largest int, 2147483647; it has to give 0 and not wrap to -1.
    c.ReadJson(Parse(R"({"isDHCP": 1, "isBuff": true, "isDDNS": 4294967295})"), -1);
    EXPECT_EQ(c.isURL, 1);
    EXPECT_EQ(c.isServer, 1);
    EXPECT_EQ(c.isDHCP, 1);
    EXPECT_EQ(c.isBuff, 0);   // a boolean does not count
    EXPECT_EQ(c.isDDNS, 0);   // nor an unsigned value
    EXPECT_EQ(c.DDNSname, u"keep");
}

TEST(Connection, WritesIntoArrayElementsAndRefusesOtherValues)
{
    CSConnection c;
    c.name = u"second";
    // Writing to index 1 of an empty array makes it grow to two elements, with element 0 left
    // null.
    Json::Value list(Json::arrayValue);
    ASSERT_TRUE(c.WriteJson(list, 1));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]["name"].asString(), "second");

    // A plain number can hold neither members nor elements, so both forms of the call return false
    // and leave the 5 as it was.
    Json::Value number(5);
    EXPECT_FALSE(c.WriteJson(number, -1));
    EXPECT_FALSE(c.WriteJson(number, 0));
    EXPECT_EQ(number.asInt(), 5);

    c.type = 42;  // out of the table: written as "Other"
    Json::Value v;
    c.WriteJson(v, -1);
    EXPECT_EQ(v["type"].asString(), "Other");

    // A root that is not an object counts as an empty one: the call succeeds and the type is 6.
    CSConnection r;
    EXPECT_TRUE(r.ReadJson(Json::Value("not an object"), -1));
    EXPECT_EQ(r.type, 6);
}
