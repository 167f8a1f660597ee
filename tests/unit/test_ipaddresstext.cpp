/*
 * Runs the address check over a table of texts and compares each verdict. A text passes only as
 * exactly four decimal parts from 0 to 255 with single points between them; signs, blanks and
 * other leftovers fail it.
 */
#include <gtest/gtest.h>

#include "common/addresshelpers.h"

TEST(AddressHelpers, IsIpAddressTextTable)
{
    struct Row {
        const char16_t* text;
        bool valid;
        const char* why;
    };
    // Leading zeros do not make a part octal or too long: "0010" is ten. The value decides, not
    // the digit count.
    const Row rows[] = {
        {u"192.168.1.51", true, "plain"},
        {u"192.168.001.051", true, "zero-padded parts are decimal"},
        {u"0.0.0.0", true, "the null address is an address (callers refuse it)"},
        {u"255.255.255.255", true, "highest parts"},
        {u"0010.1.1.1", true, "more than three digits, still ten"},
        {u"", false, "empty"},
        {u"1.2.3", false, "three parts"},
        {u"1.2.3.4.", false, "trailing dot"},
        {u".1.2.3", false, "leading dot"},
        {u"1..2.3", false, "empty part"},
        {u"1.2.3.4.5", false, "five parts"},
        {u"256.1.1.1", false, "part above 255"},
        {u"1.2.3.999999999999", false, "part beyond the int range"},
        {u"-1.2.3.4", false, "sign"},
        {u"+1.2.3.4", false, "plus sign"},
        {u" 1.2.3.4", false, "blank"},
        {u"1.2.3.4x", false, "trailing text"},
        {u"0x1.2.3.4", false, "hexadecimal"},
        {u"1.2.3.\u0664", false, "a digit of another script"},
    };
    // The reason is printed on failure, as the texts alone look much alike.
    for (const Row& r : rows)
        EXPECT_EQ(IsIpAddressText(r.text), r.valid) << r.why;
}
