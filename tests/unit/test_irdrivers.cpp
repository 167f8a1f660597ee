/*
 * Checks the driver tables for displays and sources, and the byte sequences built from them for a
 * key press. The first two tests walk whole tables and compare every entry present with what the
 * lookup functions say about its driver: form, carrier and which keys it serves. The later tests
 * use fixed drivers and keys and compare the resulting steps, waits and log text. A key without
 * traffic has two different states throughout: IR_CODE_NONE when there is nothing to send by
 * design, and IR_CODE_MISSING when the key is served but its code is not available.
 */
#include <gtest/gtest.h>

#include "common/irdrivers.h"

namespace {

// Adds byte by byte because the commands contain zeros, at which a string made from a plain
// literal would end.
std::string Bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += static_cast<char>(b);
    return s;
}

}  // namespace

TEST(IrDrivers, EveryCarriedCodeHasTheFormAndCarrierOfItsDriver)
{
    int carried = 0;
    for (int table = 0; table < DISPLAY_IR_TABLE_COUNT; ++table) {
        for (int d = 0; d < DISPLAY_DRIVER_COUNT; ++d) {
            CString code(DisplayIrCodes[table][d]);
            // Neither an empty entry nor the word "CEC" is an infrared code to parse.
            if (code.IsEmpty() || code == u"CEC")
                continue;
            SCOPED_TRACE(CString(DisplayDriverNames[d]).ToUtf8() + " table " + std::to_string(table));
            IrCodeInfo info;
            ASSERT_TRUE(ParseIrCodeString(code, &info));
            ++carried;
            // A continuation is the second part of a power-on code and carries no carrier of its
            // own, so the checks on complete codes below do not apply.
            if (table == DISPLAY_IR_POWER_ON_CONTINUATION) {
                EXPECT_EQ(info.carrier, 0);
                continue;
            }
            // Power on has two tables, so any other table number is its key plus one: table 5
            // belongs to key 4.
            const int key = table == DISPLAY_IR_POWER_ON ? DISPLAY_KEY_POWER_ON : table - 1;
            EXPECT_EQ(info.carrier, DisplayDriverCarrier(d, key));
            EXPECT_TRUE(DisplayDriverServesKey(d, key));
            // This driver's entries are exempt because they need not be complete in themselves or
            // end with the long space.
            if (d != DISPLAY_DRIVER_IR_SAMSUNGPRO) {
                EXPECT_TRUE(info.complete);
                EXPECT_EQ(info.lastSpace, 65535);
            }
            // These limits enclose the carried codes; a new code outside them needs the limits
            // widened along with the table.
            EXPECT_GE(info.pairs, 19);
            EXPECT_LE(info.pairs, 78);
            EXPECT_GE(code.GetLength(), 166);
            EXPECT_LE(code.GetLength(), 667);
            EXPECT_GE(info.minMark, 1);
            EXPECT_LE(info.maxMark, 9050);
        }
    }
    for (int key = 0; key < SOURCE_KEY_COUNT; ++key) {
        for (int d = 0; d < SOURCE_DRIVER_COUNT; ++d) {
            CString code(SourceIrCodes[key][d]);
            if (code.IsEmpty())
                continue;
            SCOPED_TRACE(CString(SourceDriverNames[d]).ToUtf8() + " " + CString(SourceKeyElementNames[key]).ToUtf8());
            IrCodeInfo info;
            ASSERT_TRUE(ParseIrCodeString(code, &info));
            ++carried;
            EXPECT_TRUE(SourceDriverServesKey(d, key));
            EXPECT_EQ(info.carrier, SourceDriverCarrier(d));
            EXPECT_TRUE(info.complete);
            EXPECT_EQ(info.lastSpace, 65535);
        }
    }
    // Empty entries are skipped, so without this minimum the loops would pass even if the tables
    // held nothing.
    EXPECT_GE(carried, 3);

    // Each text breaks one part of the form: no text, no pairs, no space before "#/", a cut
    // ending, a carrier that is not a number, a pair without its dash, a space after the end, and
    // empty brackets.
    const char16_t* notCodes[] = {u"", u"[38028]", u"[38028]552-552#/", u"[38028]552-552 #", u"[x]1-2 #/",
                                  u"552 552 #/", u"[38028]552-552 #/ ", u"[]1-2 #/"};
    for (const char16_t* text : notCodes)
        EXPECT_FALSE(ParseIrCodeString(text)) << CString(text);
    EXPECT_TRUE(ParseIrCodeString(u"525-65535 #/"));  // a continuation part
}

TEST(IrDrivers, NoDriverHasAnEntryForAKeyItDoesNotServe)
{
    for (int table = 0; table < DISPLAY_IR_TABLE_COUNT; ++table) {
        for (int d = 0; d < DISPLAY_DRIVER_COUNT; ++d) {
            CString code;
            IrCodeState state = GetDisplayIrCode(d, table, code);
            bool ir = GetDisplayDriverKind(d) == DRIVER_KIND_IR;
            // Read from the other side: where the lookup offers no infrared code, the table must
            // not quietly hold one.
            if (!ir || state == IR_CODE_NONE) {
                CString entry(DisplayIrCodes[table][d]);
                EXPECT_TRUE(entry.IsEmpty() || (d == DISPLAY_DRIVER_CEC && entry == u"CEC"))
                    << "driver " << d << " table " << table;
            }
        }
    }
    for (int key = 0; key < DISPLAY_KEY_COUNT; ++key)
        for (int d = 0; d < DISPLAY_DRIVER_COUNT; ++d) {
            // The first byte is zero when there is no command, so it serves as the test for
            // presence.
            bool hasSerial = DisplaySerialCommands[key][d][0] != 0;
            // Equality demands both directions: a serial driver has a command for every key it
            // serves and for no other, and other kinds of driver have none.
            EXPECT_EQ(hasSerial, GetDisplayDriverKind(d) == DRIVER_KIND_RS232 && DisplayDriverServesKey(d, key))
                << "driver " << d << " key " << key;
            EXPECT_LT(DisplaySerialCommands[key][d][0], SERIAL_COMMAND_SIZE);
        }
    // The state refresh hides the volume group and the mute key of exactly these drivers.
    std::vector<int> noVolume, noMute;
    // Starts at 1 because entry 0 stands for no driver. A driver lands in at most one list:
    // without both volume keys it counts as noVolume, even if mute is absent too.
    for (int d = 1; d < DISPLAY_DRIVER_COUNT; ++d) {
        if (!DisplayDriverServesKey(d, DISPLAY_KEY_VOLUME_UP) && !DisplayDriverServesKey(d, DISPLAY_KEY_VOLUME_DOWN))
            noVolume.push_back(d);
        else if (!DisplayDriverServesKey(d, DISPLAY_KEY_MUTE))
            noMute.push_back(d);
    }
    EXPECT_EQ(noVolume, (std::vector<int>{5, 6, 16, 17}));
    EXPECT_EQ(noMute, (std::vector<int>{13, 18, 19}));
}

TEST(IrDrivers, LookupsByElementName)
{
    EXPECT_EQ(FindDisplayKey(u"Display_VolumePlus"), DISPLAY_KEY_VOLUME_UP);
    // Names must match exactly; different case or a space at the end gives -1.
    EXPECT_EQ(FindDisplayKey(u"display_volumeplus"), -1);
    EXPECT_EQ(FindSourceKey(u"Source_NumD"), SOURCE_KEY_NUMD);
    EXPECT_EQ(FindSourceKey(u"Source_Num0"), SOURCE_KEY_NUM0);
    EXPECT_EQ(FindSourceKey(u"Source_Num5 "), -1);
    EXPECT_EQ(CString(DisplayDriverNames[0]), u"  ");
    EXPECT_EQ(CString(SourceDriverNames[12]), u"IR Videotron");
    // Captions are indexed by key first and driver second, and a single space marks a key the
    // driver does not have.
    EXPECT_EQ(CString(SourceKeyCaptions[4][11]), u" ");       // Arris VMS: no key left of 0
    EXPECT_EQ(CString(SourceKeyCaptions[5][11]), u"Enter");   // but one right of it
    // The carrier can differ between keys of one driver, so it has to be asked for with the key.
    // Driver 13 is a serial one and reports 0.
    EXPECT_EQ(DisplayDriverCarrier(2, DISPLAY_KEY_POWER_OFF), 38380);
    EXPECT_EQ(DisplayDriverCarrier(2, DISPLAY_KEY_MUTE), 38028);
    EXPECT_EQ(DisplayDriverCarrier(13, DISPLAY_KEY_POWER_ON), 0);
    EXPECT_EQ(SourceDriverCarrier(6), 36044);
}

TEST(IrDrivers, SourceKeyTraffic)
{
    KeyTraffic t = BuildSourceKeyTraffic(1, SOURCE_KEY_PAGE_UP);
    ASSERT_EQ(t.state, IR_CODE_READY);
    // The code travels between an opening and a closing step, so the order of the three matters.
    ASSERT_EQ(t.steps.size(), 3u);
    EXPECT_EQ(t.steps[0].bytes, "\rSEQNFFFFFFFFFFFF\r");
    // rfind with position 0 looks only at the start of the text, so it works as a prefix test.
    EXPECT_EQ(t.steps[1].bytes.rfind("/#IRN01*[38028]5966-1172 ", 0), 0u);
    EXPECT_EQ(t.steps[1].bytes.substr(t.steps[1].bytes.size() - 12), "573-65535 #/");
    EXPECT_EQ(t.steps[2].bytes, "\rDVROUDSCUCMARDTA\r");
    for (const auto& s : t.steps)
        EXPECT_EQ(s.waitMs, 50);

    struct Row {
        int driver;
        int key;
        IrCodeState state;
    };
    // Includes indexes just outside both ranges, -1, 13 and SOURCE_KEY_COUNT, which must give
    // IR_CODE_NONE and not read beyond the tables.
    const Row rows[] = {
        {0, SOURCE_KEY_PAGE_UP, IR_CODE_NONE},       // no driver
        {7, SOURCE_KEY_NUM1 + 4, IR_CODE_NONE},      // AppleTV has no digits
        {8, SOURCE_KEY_NUM1 + 4, IR_CODE_NONE},      // nor has Roku
        {7, SOURCE_KEY_EXIT, IR_CODE_NONE},          // AppleTV has no exit
        {11, SOURCE_KEY_NUMD, IR_CODE_NONE},         // Arris VMS: no key left of 0
        {11, SOURCE_KEY_NUMX, IR_CODE_MISSING},      // but one right of it
        {13, SOURCE_KEY_PAGE_UP, IR_CODE_NONE},      // beyond the table
        {-1, SOURCE_KEY_PAGE_UP, IR_CODE_NONE},
        {1, SOURCE_KEY_COUNT, IR_CODE_NONE},
    };
    for (const Row& row : rows) {
        // Packs both values into one number: driver 11 with key 3 would show as 1103.
        SCOPED_TRACE(row.driver * 100 + row.key);
        KeyTraffic k = BuildSourceKeyTraffic(row.driver, row.key);
        EXPECT_EQ(k.state, row.state);
        EXPECT_TRUE(k.steps.empty());
        // Only a missing code is worth a log line; a key the driver does not have stays silent.
        EXPECT_EQ(k.logText.IsEmpty(), row.state != IR_CODE_MISSING);
    }
    KeyTraffic missing = BuildSourceKeyTraffic(11, SOURCE_KEY_NUMX);
    EXPECT_EQ(missing.logText, u"No IR code for \"Source_NumX\" of \"IR Arris VMS\" is available; nothing sent.");
}

TEST(IrDrivers, DisplayKeyTraffic)
{
    // RS Sony volume up: 11 + 7 + 2 bytes.
    KeyTraffic rs = BuildDisplayKeyTraffic(15, DISPLAY_KEY_VOLUME_UP, 1);
    ASSERT_EQ(rs.state, IR_CODE_READY);
    ASSERT_EQ(rs.steps.size(), 3u);
    // The command bytes are sent raw between the text prefix and "#/", zeros included, so the
    // length cannot be taken from a terminator.
    EXPECT_EQ(rs.steps[1].bytes, "/#RSS96N02*" + Bytes({0x8C, 0x00, 0x05, 0x03, 0x00, 0x00, 0x94}) + "#/");
    EXPECT_EQ(rs.steps[1].bytes.size(), 20u);

    KeyTraffic lg = BuildDisplayKeyTraffic(1, DISPLAY_KEY_POWER_ON, 2);
    ASSERT_EQ(lg.state, IR_CODE_READY);
    ASSERT_EQ(lg.steps.size(), 3u);
    EXPECT_EQ(lg.steps[1].bytes.rfind("/#IRN01*[38028]9019-4522 ", 0), 0u);

    KeyTraffic cec = BuildDisplayKeyTraffic(DISPLAY_DRIVER_CEC, DISPLAY_KEY_MUTE, 3);
    // CEC needs no opening or closing step, just one text line.
    ASSERT_EQ(cec.steps.size(), 1u);
    // The output number is padded to four digits: 3 becomes 0003 and 12 becomes 0012. Output 0
    // gives no steps at all.
    EXPECT_EQ(cec.steps[0].bytes, "SPO 0003 AM T\r\n");
    EXPECT_EQ(BuildDisplayKeyTraffic(DISPLAY_DRIVER_CEC, DISPLAY_KEY_POWER_ON, 12).steps[0].bytes,
              "SPO 0012 TV ON\r\n");
    EXPECT_TRUE(BuildDisplayKeyTraffic(DISPLAY_DRIVER_CEC, DISPLAY_KEY_POWER_ON, 0).steps.empty());

    struct Row {
        int driver;
        int key;
        IrCodeState state;
    };
    const Row rows[] = {
        {0, DISPLAY_KEY_POWER_ON, IR_CODE_NONE},
        {5, DISPLAY_KEY_POWER_OFF, IR_CODE_MISSING},   // Epson power off: served, code not carried
        {5, DISPLAY_KEY_VOLUME_UP, IR_CODE_NONE},      // Epson has no volume keys
        {6, DISPLAY_KEY_POWER_ON, IR_CODE_NONE},       // PJLink goes to the display itself
        {10, DISPLAY_KEY_POWER_ON, IR_CODE_MISSING},   // split code: both parts or nothing
        {13, DISPLAY_KEY_MUTE, IR_CODE_NONE},          // RS LG has no mute
        {21, DISPLAY_KEY_POWER_ON, IR_CODE_NONE},
        {3, DISPLAY_KEY_COUNT, IR_CODE_NONE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.driver * 100 + row.key);
        // Output 1 gave traffic above, so a refusal here is due to the driver or the key.
        KeyTraffic k = BuildDisplayKeyTraffic(row.driver, row.key, 1);
        EXPECT_EQ(k.state, row.state);
        EXPECT_TRUE(k.steps.empty());
        EXPECT_EQ(k.logText.IsEmpty(), row.state != IR_CODE_MISSING);
    }
    EXPECT_STREQ(PjLinkPowerCommand(DISPLAY_KEY_POWER_ON), "%1POWR 1\r");
    EXPECT_STREQ(PjLinkPowerCommand(DISPLAY_KEY_POWER_OFF), "%1POWR 0\r");
    // Only the two power keys have a command; any other key gives null, which the caller must test
    // for.
    EXPECT_EQ(PjLinkPowerCommand(DISPLAY_KEY_MUTE), nullptr);
}
