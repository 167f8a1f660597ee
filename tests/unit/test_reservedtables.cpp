/*
 * Checks constant tables that other code reads by row number, so a lost, added or swapped row
 * shows up as a mismatch. Regular tables are compared with names formed from the index, irregular
 * ones at chosen rows, and paired tables against each other.
 */
#include <gtest/gtest.h>

#include "common/guivocab.h"
#include "common/reservedtables.h"
#include "platform/cstring.h"

TEST(ReservedTables, FormedNamesAndRowLinks)
{
    // Row i names the mask with bit i set: row 4 is "0010" and row 15 is "8000".
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(CString(BitMaskTexts[i]), CString::Formatted(u"%04X", 1 << i));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CString(LayoutFileNames[i]), CString::Formatted(u"Layout%d.xml", i + 1));

    EXPECT_EQ(CString(SourceIconFiles[0]), u"src_Satellite_75x40_OFF.png");
    EXPECT_EQ(CString(SourceIconFiles[6]), u"src_BTN_Receiver_129x67.png");
    EXPECT_EQ(CString(SourceIconFiles[16]), u"src_BTN_USBCam_129x67.png");
    EXPECT_EQ(CString(SourceIconFiles[44]), u"disp_LCD_75x40_OFF.png");
    EXPECT_EQ(CString(SourceIconFiles[52]), u"auto_Screen_75x40_OFF.png");
    EXPECT_EQ(CString(SourceIconFiles[55]), u"src_ApplePC_75x40_OFF.png");

    // Thumbnails follow the zone pictures row for row, except row 37.
    for (int i = 0; i < 100; ++i) {
        CString image(ZoneImageFiles[i]);
        CString thumb(ZoneThumbnailFiles[i]);
        // The stem below is cut by length, so the ending must be confirmed first.
        ASSERT_EQ(image.Right(12), u"_668x286.png") << i;
        // Drops the 5 characters of "zone_" and the 12 of the size ending:
        // "zone_All_Zones_668x286.png" has 26 characters, and the 9 from position 5 give
        // "All_Zones".
        CString stem = image.Mid(5, image.GetLength() - 17);
        if (i == 37)
            EXPECT_EQ(thumb, u"zone_MasterBedroom1_147x89.png");
        else
            EXPECT_EQ(thumb, u"zone_" + stem + u"_147x89.png") << i;
    }
    EXPECT_EQ(CString(ZoneImageFiles[37]), u"zone_MasterBedroom3_668x286.png");
    EXPECT_EQ(CString(ZoneImageFiles[99]), u"zone_All_Zones_668x286.png");

    for (int i = 0; i < 37; ++i) {
        EXPECT_EQ(IndexVariableNames[i].number, i);
        CString d(IndexVariableNames[i].defaultValue);
        // Only a non-empty default made wholly of digits counts as numeric; a sign or a decimal
        // point makes it a text.
        bool numeric = !d.IsEmpty() && d.SpanIncluding(u"0123456789") == d;
        EXPECT_EQ(IndexVariableNames[i].numeric, numeric ? 1 : 0) << i;
    }
    EXPECT_EQ(CString(IndexVariableNames[36].name), u"#global_system_time");
    EXPECT_EQ(CString(ScheduleFieldHints[4]), u" (Minut: 0-59)");
    EXPECT_EQ(CString(DeviceTypeNames[14]), u"WEB");
    EXPECT_EQ(CString(DeviceTypeNames[15]), u"");
    EXPECT_EQ(CString(DeviceTypeNames[48]), u"");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CString(GraphicShapeCaptions[i]), GraphicShapeNames[i]);
    EXPECT_EQ(VariableTypeNames[1].first, 1);
    EXPECT_EQ(VariableTypeNames[1].second, 2);
    EXPECT_EQ(CString(ElementVariableTable[37]), u" (S) par4");
}
