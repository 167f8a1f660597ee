// The shell's dormant helpers: tag texts, mosaic pairs, the controller settings record.
#include <gtest/gtest.h>

#include <fstream>

#include "shell/shelldormant.h"
#include "tests/support/tempfolder.h"

TEST(ShellDormant, ExtractTagText)
{
    EXPECT_EQ(ExtractTagText(u"a<ip>1.2.3.4</ip>b", u"ip"), u"1.2.3.4");
    EXPECT_EQ(ExtractTagText(u"<ip></ip>", u"ip"), u"");
    EXPECT_EQ(ExtractTagText(u"</ip>x<ip>", u"ip"), u"");
    EXPECT_EQ(ExtractTagText(u"<ip>x", u"ip"), u"");
    EXPECT_EQ(ExtractTagText(u"<>x</>", u""), u"");
}

TEST(ShellDormant, MosaicPairs)
{
    std::vector<MosaicPair> pairs;
    ASSERT_TRUE(ParseMosaicPairs(u"10-20 30-40", pairs));
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1].first, 30u);
    EXPECT_EQ(pairs[1].second, 40u);
    ASSERT_TRUE(ParseMosaicPairs(u"1-2 3-65535 junk", pairs));  // 65535 ends the list
    EXPECT_EQ(pairs.size(), 2u);
    for (const char16_t* bad : {u"1-2 3", u"0-5", u"5-0", u"1-123456", u"1-2  3-4", u"1-2x", u"a-b", u""})
        EXPECT_FALSE(ParseMosaicPairs(bad, pairs)) << CString(bad);
    EXPECT_TRUE(pairs.empty());
    CString many;
    for (int i = 0; i < 1024; ++i)
        many += CString(i ? u" " : u"") + u"1-2";
    EXPECT_FALSE(ParseMosaicPairs(many, pairs));
    EXPECT_TRUE(ParseMosaicPairs(many.Left(many.GetLength() - 4), pairs));
    EXPECT_EQ(pairs.size(), 1023u);
}

TEST(ShellDormant, ControllerSettingsRecordWritesDefaults)
{
    zvtest::TempFolder dir;
    const std::string path = dir.Utf8() + "/ZV-RQXXXX.zvd";
    ControllerSettingsRecord first(path);
    const uint8_t* b = first.Bytes();
    EXPECT_STREQ(reinterpret_cast<const char*>(b), "ZV-RQXXXX_ZVD");
    EXPECT_EQ(b[17], 192);
    EXPECT_EQ(b[20], 239);
    EXPECT_EQ(b[22] | (b[23] << 8), 23);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 32), "NONE");
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    EXPECT_EQ(static_cast<int>(in.tellg()), ControllerSettingsRecord::SIZE);
}
