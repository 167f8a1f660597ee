/*
 * Pins down the results of the address, text and JSON helpers with fixed inputs and expected
 * outputs. The tests share no state; much of their weight lies on odd input, such as missing
 * parts, numbers out of range, text without a number and absent labels.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include "common/addresshelpers.h"

TEST(AddressHelpers, FormattingTable)
{
    // The function pointer lets one table cover several formatters, as they share a signature.
    struct Row {
        CString (*fn)(const CString&);
        const char16_t* in;
        const char16_t* want;
    } rows[] = {
        {FormatIp3Digit, u"192.168.1.5", u"192.168.001.005"},
        {FormatIp3Digit, u"", u"000.000.000.000"},
        {FormatIp3Digit, u"010.000.001.002", u"010.000.001.002"},  // leading zeros are decimal
        {FormatIp3Digit, u"1000.-1.2", u"1000.-01.002.000"},
        {FormatIp3Digit, u" 10. 1.2.3", u"010.001.002.003"},       // blanks before a number are skipped
        {FormatIp3Digit, u"10 .1.2.3", u"010.000.000.000"},        // any other character ends the parse
        {FormatIp3Digit, u"99999999999.1.1.1", u"2147483647.001.001.001"},
        {FormatIpPlain, u"192.168.001.005", u"192.168.1.5"},
        {FormatIpPlain, u"192.168.1", u"0.0.0.0"},
        {FormatIpPlain, u"300.1.1.1", u"300.1.1.1"},
        {FormatIpPlain, u"1.1.1.300", u"0.0.0.0"},
        {FormatIpPlain, u"1.1.1.-1", u"0.0.0.0"},
        {FormatIpPlain, u"garbage", u"0.0.0.0"},
        {FormatIpLastTwo, u"192.168.1.20", u".001.020"},
        {FormatMac, u"a:b:c:d:e:f", u"0A:0B:0C:0D:0E:0F"},
        {FormatMac, u"00:1a:2B:3:4", u"00:1A:2B:03:04:00"},
        {FormatMac, u"", u"00:00:00:00:00:00"},
        {FormatMac, u"1ff:0:0:0:0:0", u"1FF:00:00:00:00:00"},
    };
    // The input is printed on failure, since the loop would otherwise not show which row failed.
    for (const auto& r : rows)
        EXPECT_EQ(r.fn(r.in), r.want) << CString(r.in);
}

// The flag speaks for the address as a whole: one part out of range clears it, and the next good
// call sets it again. Parts out of range, 256 as well as -1, become 254, while missing parts
// become 0 and count as good.
TEST(AddressHelpers, NormalizeIpCheckedSharesOneFlag)
{
    bool ok = false;
    EXPECT_EQ(NormalizeIpChecked(u"10.0.0.1", &ok), u"010.000.000.001");
    EXPECT_TRUE(ok);
    EXPECT_EQ(NormalizeIpChecked(u"10.0.0.256", &ok), u"010.000.000.254");
    EXPECT_FALSE(ok);
    EXPECT_EQ(NormalizeIpChecked(u"10.-1.0.1", &ok), u"010.254.000.001");
    EXPECT_FALSE(ok);
    EXPECT_EQ(NormalizeIpChecked(u"10.1", &ok), u"010.001.000.000");
    EXPECT_TRUE(ok);
    EXPECT_EQ(NormalizeIpChecked(u"1.2.3.4", nullptr), u"001.002.003.004");
}

TEST(AddressHelpers, Comparisons)
{
    EXPECT_TRUE(IsSameIp(u"192.168.1.5", u"192.168.001.005"));
    // Missing parts compare as 0, and so does text that is no address, as the next line shows.
    EXPECT_TRUE(IsSameIp(u"10.0", u"10.0.0.0"));
    EXPECT_TRUE(IsSameIp(u"junk", u"0.0.0.0"));
    EXPECT_FALSE(IsSameIp(u"10.0.0.5", u"10.0.0.6"));
    EXPECT_TRUE(IsSameSubnet24(u"192.168.1.5", u"192.168.1.200"));
    EXPECT_FALSE(IsSameSubnet24(u"192.168.1.5", u"192.168.2.5"));
    EXPECT_TRUE(IsSameMac(u"00:1A:02:03:04:05", u"0:1a:2:3:4:5"));
    EXPECT_FALSE(IsSameMac(u"00:1A:02:03:04:05", u"00:1A:02:03:04:06"));
    EXPECT_TRUE(IsSameIp(u"\u0661.2.3.4", u"0.0.0.0"));  // non-ASCII ends the parse
}

TEST(TextHelpers, Table)
{
    EXPECT_TRUE(CompareNoCase(u"Switch", u"SWITCH"));
    EXPECT_FALSE(CompareNoCase(u"Switch", u"Switch "));
    EXPECT_EQ(TrimTrailingSpaces(u"Name \t  "), u"Name \t");
    EXPECT_EQ(TrimTrailingSpaces(u"   "), u"");
    EXPECT_EQ(RemoveSpaces(u" a b  c "), u"abc");
    EXPECT_EQ(LeadingNumberLength(u"-12abc"), 3);
    EXPECT_EQ(LeadingNumberLength(u"abc"), 0);
    EXPECT_EQ(ParseLeadingInt(u"-12abc"), -12);
    EXPECT_EQ(ParseLeadingInt(u"abc"), -1);
    // No number gives -1, yet a lone sign, as in the next line, gives 0.
    EXPECT_EQ(ParseLeadingInt(u""), -1);
    EXPECT_EQ(ParseLeadingInt(u"+"), 0);
    EXPECT_EQ(TextToUInt(u"  42x"), 42u);
    EXPECT_EQ(TextToUInt(u"x"), 0u);
    EXPECT_EQ(TextToUInt(u"99999999999"), 0xFFFFFFFFu);

    // Filled with 0xEE so that the last check proves the third byte was written: "ZZ" is not
    // counted in the result, but its byte is cleared.
    uint8_t bytes[3] = {0xEE, 0xEE, 0xEE};
    EXPECT_EQ(HexTextToBytes(bytes, u"0A1bZZ", 3), 2);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0x1B);
    EXPECT_EQ(bytes[2], 0x00);
}

// The readers return the text that follows the value they read. Without the label, the flag reader
// returns its input whole and leaves the flag untouched.
TEST(TextHelpers, LabelledReaders)
{
    bool flag = false;
    EXPECT_EQ(ReadLabelledFlag(u"X, MUTE=ON, X", u", MUTE=", &flag), u", X");
    EXPECT_TRUE(flag);
    EXPECT_EQ(ReadLabelledFlag(u"X, MUTE=OF, X", u", MUTE=", &flag), u", X");
    EXPECT_FALSE(flag);
    flag = true;
    EXPECT_EQ(ReadLabelledFlag(u"no label", u", MUTE=", &flag), u"no label");
    EXPECT_TRUE(flag);

    // The start values differ from the expected ones, so a reader that writes nothing is noticed.
    // With length 3, "0123rest" yields 012, that is 12, and leaves "3rest".
    int value = -5, status = 9;
    EXPECT_EQ(ReadLabelledInt(u"VOL=0123rest", u"VOL=", 3, &value, &status), u"3rest");
    EXPECT_EQ(value, 12);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadLabelledIntAndCut(u"B=1234,", u"B=", &value), u",");
    EXPECT_EQ(value, 1234);
    EXPECT_EQ(ReadLabelledIntAndCut(u"B=1234567,", u"B=", &value), u",");
    EXPECT_EQ(value, 1234567);
    EXPECT_EQ(ReadLabelledIntAndCut(u"B=x", u"B=", &value), u"x");
    EXPECT_EQ(value, 0);
}

TEST(JsonSetters, MembersAndRows)
{
    // Index -1 sets a member of the value itself; an index from 0 up sets it in that row of an
    // array.
    Json::Value v;
    SetJsonText(v, -1, "DeviceName", u"B\u00FCro");
    SetJsonInt(v, -1, "ID", 7);
    Json::Value rows;
    SetJsonText(rows, 2, "In_Name", u"Cam");
    SetJsonInt(rows, 2, "In_ID", 3);
    // The stored string holds the escape as six plain ASCII characters, not the letter itself.
    EXPECT_EQ(v["DeviceName"].asString(), "B\\u00FCro");
    EXPECT_EQ(v["ID"].asInt(), 7);
    ASSERT_EQ(rows.size(), 3u);  // an index past the end extends the array
    EXPECT_EQ(rows[2]["In_Name"].asString(), "Cam");
    EXPECT_EQ(rows[2]["In_ID"].asInt(), 3);
}
