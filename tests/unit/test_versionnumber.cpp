#include <gtest/gtest.h>

#include "shell/versionnumber.h"

TEST(VersionNumber, ThreePartsMakeOneNumber)
{
    struct Case {
        const char16_t* text;
        int want;
    };
    for (const Case& c : {Case{u"1.3.5", 10305}, Case{u"2.10.99", 21099}, Case{u"1.3.05", 10305},
                          Case{u"1.3.123", 10423},   // parts over 99 carry into the next
                          Case{u"1.3.1234", 0},      // a last part of four characters
                          Case{u"1.3", 0}, Case{u"13", 0}, Case{u"", 0}, Case{u"x.y.z", 0},
                          Case{u" v1.2.3", 203}}) {  // "v1" reads 0 as atoi does
        EXPECT_EQ(VersionNumberOf(c.text), c.want) << CString(c.text).ToUtf8();
    }
}
