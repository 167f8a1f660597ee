/*
 * Defines constant lookup tables only; there is no code to run and no state that changes. The
 * header must be included here, because a const array at namespace scope is private to its source
 * file unless an earlier extern declaration says otherwise. In most tables the position of a text
 * is its number, and some tables are paired row by row, so texts must not be reordered singly.
 * Each size is written both here and in the header. Dropping a text without lowering the size
 * still compiles, but shifts the later rows and leaves a null pointer at the end.
 */
#include "common/reservedtables.h"

// Program data that nothing reads; kept so that the data set is complete.

const char16_t* const PageIconNames[24] = {
    u"Virtual", u"Main", u"Device", u"Control", u"icon 1", u"icon 2",
    u"icon 3", u"icon 4", u"icon 5", u"icon 6", u"icon 7", u"Remote1",
    u"Remote2", u"Remote3", u"Remote4", u"Remote5", u"Remote6", u"Remote7",
    u"icon x1", u"icon x2", u"icon x3", u"icon x4", u"icon x5", u"Common",
};

// Ordered from top to bottom, so a larger index means a lower place.
const char16_t* const VerticalPlaceNames[3] = {
    u"Top", u"Middle", u"Bottom",
};

const char16_t* const ElementVariableTable[38] = {
    u" (I) x", u" (I) y", u" (I) width", u" (I) height", u" (I) depth", u" (I) visible",
    u" (S) value", u" (I) value", u" (D) value", u" (S) type", u" (S) align", u" (S) font",
    u" (I) size", u" (D) r", u" (D) g", u" (D) b", u" (D) a", u" (S) name",
    u" (S) cmd", u" (S) style", u" (D) time", u" (S) mainPN", u" (S) devicePN", u" (S) controlPN",
    u" (S) color", u" (S) text", u" (S) adjust", u" (I) nSteps", u" (I) length", u" (D) min",
    u" (D) max", u" (S) textType", u" (S) device", u" (S) key", u" (S) par1", u" (S) par2",
    u" (S) par3", u" (S) par4",
};

// Paired by row with GraphicShapeNames, so a shape added to one table needs the same row in the
// other.
const char16_t* const GraphicShapeCaptions[6] = {
    u"custom", u"line", u"triangle", u"rectangle", u"advanced", u"hexagon",
};

// Row 0 means no corner. The others follow 1, plus 1 for right, plus 2 for bottom: "right_bottom"
// is 1 + 1 + 2 = 4.
const char16_t* const GraphicCornerCaptions[5] = {
    u"none", u"left_top", u"right_top", u"left_bottom", u"right_bottom",
};

// The row is the only link to GraphicLineModes, as the captions carry no number of their own.
const char16_t* const GraphicLineModeCaptions[3] = {
    u"One Line", u"Two Lines", u"MS Group",
};

// The full stops in the last two captions are part of the texts, so an exact comparison has to
// include them.
const char16_t* const GraphicGradientCaptions[5] = {
    u"None", u"Horizontal", u"Vertical", u"Forw.Diag.", u"Back.Diag.",
};

// Row 0 is "Default" and silence is row 1, so a zeroed sound number does not mean "No Sound".
const char16_t* const ButtonSoundCaptions[9] = {
    u"Default", u"No Sound", u"Click", u"Dbl Click", u"Beep", u"Dbl Beep",
    u"Swish", u"Laser", u"Chirp",
};

// Rows 1 to 9 are the actual categories; the first and last rows are a "nothing chosen" entry and
// a "More..." entry. The wording differs from DeviceCategoryNames, which has "Lights" and "Shades"
// where this table has "Light" and "Shade", so texts cannot be matched between the two.
const char16_t* const ZoneCategoryNames[11] = {
    u"Not Selected", u"Video", u"Audio", u"Light", u"Shade", u"Climate",
    u"Scene", u"Security", u"Automation", u"WEB", u"More...",
};

// Rows 0 to 14 are filled and rows 15 to 48 are empty texts. The empty slots are real strings, not
// null pointers, so a scan over all 49 rows can read each one, but it has to skip the empty ones
// itself.
const char16_t* const DeviceTypeNames[49] = {
    u"Control", u"Display", u"Switcher/Proc", u"Audio Sys", u"DVD/BluRay", u"Cable/Sat",
    u"Audio CD", u"Server", u"Game", u"Pro Video", u"Security", u"Light/Shade",
    u"Automation", u"Auxiliary", u"WEB", u"", u"", u"",
    u"", u"", u"", u"", u"", u"",
    u"", u"", u"", u"", u"", u"",
    u"", u"", u"", u"", u"", u"",
    u"", u"", u"", u"", u"", u"",
    u"", u"", u"", u"", u"", u"",
    u"",
};

// Lists the device types whose category has a different text. The other seven filled types of
// DeviceTypeNames, such as "Display" and "Security", have no row because the same word is already
// a category in DeviceCategoryNames. Several types may share a category, so the pairs can be read
// from left to right only: "Video Source" belongs to four types.
const DeviceTypeCategoryPair DeviceTypeCategoryPairs[8] = {
    {u"Switcher/Proc", u"Switcher"},
    {u"DVD/BluRay", u"Video Source"},
    {u"Cable/Sat", u"Video Source"},
    {u"Audio CD", u"Audio Source"},
    {u"Server", u"Audio Source"},
    {u"Game", u"Video Source"},
    {u"Pro Video", u"Video Source"},
    {u"Light/Shade", u"Light"},
};

// Each code has four characters and begins with "DR", so only the last two tell the codes apart.
const char16_t* const DriverCodes[7] = {
    u"DRCM", u"DRSC", u"DRTH", u"DRCB", u"DRRC", u"DRAT",
    u"DRNO",
};

// The index is not a rank: "Fast" is 1 and "Slow" is 2, with "Normal" before both. "None" is the
// last row here, not row 0 as in the gradient and corner tables.
const char16_t* const SpeedNames[4] = {
    u"Normal", u"Fast", u"Slow", u"None",
};

// Row n is the value 1 shifted left by n, written as four hexadecimal digits without a prefix. Row
// 5 is 32, hence "0020", and row 15 is 32768, hence "8000". The zeros in front keep all the texts
// the same length.
const char16_t* const BitMaskTexts[16] = {
    u"0001", u"0002", u"0004", u"0008", u"0010", u"0020", u"0040", u"0080",
    u"0100", u"0200", u"0400", u"0800", u"1000", u"2000", u"4000", u"8000",
};

// The left number is 1 in rows 0 to 2 and 5 in rows 3 to 5; the right number is the row modulo 3,
// plus 1. Row 4 gives 4 % 3 + 1 = 2, hence "5:2".
const char16_t* const RatioNames[6] = {
    u"1:1", u"1:2", u"1:3", u"5:1", u"5:2", u"5:3",
};

// File numbers start at 1 and rows at 0, so row 7 is "Layout8.xml". The names carry no folder;
// whoever opens one has to put the folder in front.
const char16_t* const LayoutFileNames[8] = {
    u"Layout1.xml", u"Layout2.xml", u"Layout3.xml", u"Layout4.xml", u"Layout5.xml", u"Layout6.xml",
    u"Layout7.xml", u"Layout8.xml",
};

const char16_t* const VariableOperationNames[4] = {
    u"vset", u"vadd", u"allset", u"reset",
};

// The number repeats the row, so a row that is moved needs its number changed too. Only the "int"
// row has values other than 0 in its last two fields.
const VariableTypeRow VariableTypeNames[6] = {
    {0, u"string", 0, 0},
    {1, u"int", 1, 2},
    {2, u"double", 0, 0},
    {3, u"bool", 0, 0},
    {4, u"metadata", 0, 0},
    {5, u"schedule", 0, 0},
};

// Paired by row with ScheduleFieldHints: row 5 is "Hour" here and " (Hour: 0-23)" there. Row 0
// stands for all the fields together, so the single fields start at 1.
const char16_t* const ScheduleFieldNames[13] = {
    u"All", u"Type", u"Done", u"Active",
    u"Minut", u"Hour", u"First Day", u"First Month",
    u"Last Day", u"Last Month", u"Day Mask", u"Month Mask",
    u"Week Mask",
};

// Each hint begins with a blank so that it can be put straight after its field name, as in "Type
// (0-Weekly, 1-Daily)". The upper limits of the masks are all bits set, one bit for each day or
// month: 2147483647 is 2^31 - 1 for 31 days, 4095 is 2^12 - 1 for 12 months and 127 is 2^7 - 1 for
// 7 weekdays.
const char16_t* const ScheduleFieldHints[13] = {
    u" (All Fields)", u" (0-Weekly, 1-Daily)", u" (0-Not Done, 1-Done)",
    u" (0-Not Active, 1-Active)", u" (Minut: 0-59)", u" (Hour: 0-23)",
    u" (First Day: 1-31, 0-Always)", u" (First Month: 1-12)", u" (Last Day: 1-31)",
    u" (Last Month: 1-12)", u" (Mask: 1-2147483647, 0-Never)", u" (Month Mask: 1-4095, 0-Never)",
    u" (Week Mask: 1-127, 0-Never)",
};

// The names "#Index_1" to "#Index_8" are one ahead of their rows, so "#Index_8" is row 7. Defaults
// are held as text even for numbers, and the last field tells how to take them: "1" and "0" are
// marked numeric, while empty texts are not. The two system time rows are marked 0 although their
// defaults contain digits, because the text as a whole is not a number.
const IndexVariableRow IndexVariableNames[37] = {
    {0, u"#Index_1", u"1", 1},
    {1, u"#Index_2", u"1", 1},
    {2, u"#Index_3", u"1", 1},
    {3, u"#Index_4", u"1", 1},
    {4, u"#Index_5", u"1", 1},
    {5, u"#Index_6", u"1", 1},
    {6, u"#Index_7", u"1", 1},
    {7, u"#Index_8", u"1", 1},
    {8, u"#Index_Zone", u"1", 1},
    {9, u"#Index_Video", u"1", 1},
    {10, u"#Index_Audio", u"1", 1},
    {11, u"#Index_Climate", u"1", 1},
    {12, u"#Index_Light", u"1", 1},
    {13, u"#Index_Shade", u"1", 1},
    {14, u"#Index_Security", u"1", 1},
    {15, u"#Index_Media", u"1", 1},
    {16, u"#date", u"", 0},
    {17, u"#ydate", u"", 0},
    {18, u"#rdate", u"", 0},
    {19, u"#yday", u"", 0},
    {20, u"#mday", u"", 0},
    {21, u"#wday", u"", 0},
    {22, u"#year", u"", 0},
    {23, u"#month", u"", 0},
    {24, u"#week", u"", 0},
    {25, u"#time", u"", 0},
    {26, u"#ftime", u"", 0},
    {27, u"#stime", u"", 0},
    {28, u"#timer_s", u"", 0},
    {29, u"#timer_m", u"", 0},
    {30, u"#timer_h", u"", 0},
    {31, u"#battery", u"0", 1},
    {32, u"#gyro", u"0", 1},
    {33, u"#touch", u"0", 1},
    {34, u"#error", u"", 0},
    {35, u"#local_system_time", u"00:00:00[1]01.01.2015", 0},
    {36, u"#global_system_time", u"00:00:00[1]01.01.2015", 0},
};

// File names repeat, so a name does not lead back to one row: the satellite icon is in rows 0 and
// 4, the LCD icon in 44 and 45, and rows 53 to 55 repeat 26 to 28. The size in the name is not
// uniform either; rows 6 and 16 are 129x67 and the others 75x40, so code that builds a name from a
// pattern would miss those two.
const char16_t* const SourceIconFiles[56] = {
    u"src_Satellite_75x40_OFF.png", u"src_BluRay_75x40_OFF.png", u"src_DVD_75x40_OFF.png",
    u"src_CableBox_75x40_OFF.png", u"src_Satellite_75x40_OFF.png", u"src_AppleTV_75x40_OFF.png",
    u"src_BTN_Receiver_129x67.png", u"src_Classe_75x40_OFF.png", u"src_Kaleidascp_75x40_OFF.png",
    u"src_McIntosh_75x40_OFF.png", u"src_MediaServer_75x40_OFF.png", u"src_IPServer_75x40_OFF.png",
    u"src_iPod_75x40_OFF.png", u"src_Vudu_75x40_OFF.png", u"src_CCTVCam_75x40_OFF.png",
    u"src_HDCam_75x40_OFF.png", u"src_BTN_USBCam_129x67.png", u"src_Webcam_75x40_OFF.png",
    u"src_Camera_75x40_OFF.png", u"src_USBcard_75x40_OFF.png", u"src_VidCard_75x40_OFF.png",
    u"src_MediaRdr_75x40_OFF.png", u"src_Teleconf_75x40_OFF.png", u"src_PS3_75x40_OFF.png",
    u"src_Wii_75x40_OFF.png", u"src_Xbox_75x40_OFF.png", u"src_PC_75x40_OFF.png",
    u"src_PC2_75x40_OFF.png", u"src_ApplePC_75x40_OFF.png", u"src_Laptop_75x40_OFF.png",
    u"src_Laptop2_75x40_OFF.png", u"src_CustomComp_75x40_OFF.png", u"src_CDplayer_75x40_OFF.png",
    u"src_AudSystem_75x40_OFF.png", u"src_ProAudio_75x40_OFF.png", u"src_MobileTablets_75x40_OFF.png",
    u"src_Mic_75x40_OFF.png", u"src_Audiophile_75x40_OFF.png", u"src_RadioXM_75x40_OFF.png",
    u"src_RadioSirius_75x40_OFF.png", u"src_Audio5.1_75x40_OFF.png", u"src_Earphones_75x40_OFF.png",
    u"src_HVAC_75x40_OFF.png", u"src_ZVSwitch_75x40_OFF.png", u"disp_LCD_75x40_OFF.png",
    u"disp_LCD_75x40_OFF.png", u"disp_LEDTv_75x40_OFF.png", u"disp_Display1_75x40_OFF.png",
    u"disp_DisplayGrp_75x40_OFF.png", u"disp_Plasma_75x40_OFF.png", u"disp_Projector_75x40_OFF.png",
    u"disp_Projector2_75x40_OFF.png", u"auto_Screen_75x40_OFF.png", u"src_PC_75x40_OFF.png",
    u"src_PC2_75x40_OFF.png", u"src_ApplePC_75x40_OFF.png",
};

// The row is the zone picture number and is shared with ZoneThumbnailFiles. The "All_Zones"
// picture fills rows 0, 60, 98 and 99, "Spa" is in 51 and 92 and "Laboratory" in 54 and 77, so
// search by row, not by name. Two names begin their room part in lower case, "womensBathroom" and
// "mensBathroom", which matters on file systems that heed case.
const char16_t* const ZoneImageFiles[100] = {
    u"zone_All_Zones_668x286.png", u"zone_AdditionalRoom_668x286.png", u"zone_Backyard_668x286.png",
    u"zone_ModernBar_668x286.png", u"zone_Basement_668x286.png", u"zone_Bathroom_668x286.png",
    u"zone_Bedroom1_668x286.png", u"zone_Bedroom2_668x286.png", u"zone_Bedroom3_668x286.png",
    u"zone_Bedroom4_668x286.png", u"zone_BilliardRoom_668x286.png", u"zone_Closet_668x286.png",
    u"zone_ComputerRoom_668x286.png", u"zone_DiningRoom_668x286.png", u"zone_Downstairs_668x286.png",
    u"zone_ExerciseRoom_668x286.png", u"zone_FamilyRoom_668x286.png", u"zone_Floor1_668x286.png",
    u"zone_Floor2_668x286.png", u"zone_Floor3_668x286.png", u"zone_Floor4_668x286.png",
    u"zone_FrontGate_668x286.png", u"zone_GameRoom_668x286.png", u"zone_Garage_668x286.png",
    u"zone_Gazebo_668x286.png", u"zone_GreatRoom_668x286.png", u"zone_GuestRoom_668x286.png",
    u"zone_TheaterRoom_668x286.png", u"zone_House_668x286.png", u"zone_Jacuzzi_668x286.png",
    u"zone_Kitchen_668x286.png", u"zone_Laundry_668x286.png", u"zone_ListeningRoom_668x286.png",
    u"zone_LivingRoom_668x286.png", u"zone_Loft_668x286.png", u"zone_Lounge_668x286.png",
    u"zone_Marina_668x286.png", u"zone_MasterBedroom3_668x286.png", u"zone_MasterBathroom_668x286.png",
    u"zone_MediaRoom_668x286.png", u"zone_MusicRoom_668x286.png", u"zone_MusicStudio_668x286.png",
    u"zone_Nursery_668x286.png", u"zone_Office_668x286.png", u"zone_Outside_668x286.png",
    u"zone_OutdoorTheater_668x286.png", u"zone_Patio_668x286.png", u"zone_PlayRoom_668x286.png",
    u"zone_Pool_668x286.png", u"zone_PowderRoom_668x286.png", u"zone_SittingRoom_668x286.png",
    u"zone_Spa_668x286.png", u"zone_Storage_668x286.png", u"zone_Studio_668x286.png",
    u"zone_Laboratory_668x286.png", u"zone_SunRoom_668x286.png", u"zone_Upstairs_668x286.png",
    u"zone_Walkway_668x286.png", u"zone_WineCellar_668x286.png", u"zone_WorkRoom_668x286.png",
    u"zone_All_Zones_668x286.png", u"zone_Auditorium_668x286.png", u"zone_Boardroom_668x286.png",
    u"zone_BreakRoom_668x286.png", u"zone_Cafe_668x286.png", u"zone_Chapel_668x286.png",
    u"zone_Classroom_668x286.png", u"zone_ConfRoom1_668x286.png", u"zone_CoffeeRoom_668x286.png",
    u"zone_EditingSuite_668x286.png", u"zone_Entrance_668x286.png", u"zone_Exhibit_668x286.png",
    u"zone_Exit_668x286.png", u"zone_FitnessStudio_668x286.png", u"zone_FrontDesk_668x286.png",
    u"zone_Gym_668x286.png", u"zone_IndoorPool_668x286.png", u"zone_Laboratory_668x286.png",
    u"zone_womensBathroom_668x286.png", u"zone_LectureHall_668x286.png", u"zone_Library_668x286.png",
    u"zone_Lights_668x286.png", u"zone_LockerRoom_668x286.png", u"zone_LunchRoom_668x286.png",
    u"zone_Lunchroom2_668x286.png", u"zone_mensBathroom_668x286.png", u"zone_PhoneRoom_668x286.png",
    u"zone_PresentationRoom_668x286.png", u"zone_Restaurant_668x286.png", u"zone_Retail_668x286.png",
    u"zone_SafeRoom_668x286.png", u"zone_Sanctuary_668x286.png", u"zone_Spa_668x286.png",
    u"zone_SecureRoom_668x286.png", u"zone_ServerRoom_668x286.png", u"zone_SportsBar_668x286.png",
    u"zone_TrainingRoom_668x286.png", u"zone_TVRoom_668x286.png", u"zone_All_Zones_668x286.png",
    u"zone_All_Zones_668x286.png",
};

// Take the thumbnail from the same row instead of replacing the size in the large picture's name:
// row 37 is "MasterBedroom1" here but "MasterBedroom3" in ZoneImageFiles. A new zone picture needs
// an entry at the same row in both tables.
const char16_t* const ZoneThumbnailFiles[100] = {
    u"zone_All_Zones_147x89.png", u"zone_AdditionalRoom_147x89.png", u"zone_Backyard_147x89.png",
    u"zone_ModernBar_147x89.png", u"zone_Basement_147x89.png", u"zone_Bathroom_147x89.png",
    u"zone_Bedroom1_147x89.png", u"zone_Bedroom2_147x89.png", u"zone_Bedroom3_147x89.png",
    u"zone_Bedroom4_147x89.png", u"zone_BilliardRoom_147x89.png", u"zone_Closet_147x89.png",
    u"zone_ComputerRoom_147x89.png", u"zone_DiningRoom_147x89.png", u"zone_Downstairs_147x89.png",
    u"zone_ExerciseRoom_147x89.png", u"zone_FamilyRoom_147x89.png", u"zone_Floor1_147x89.png",
    u"zone_Floor2_147x89.png", u"zone_Floor3_147x89.png", u"zone_Floor4_147x89.png",
    u"zone_FrontGate_147x89.png", u"zone_GameRoom_147x89.png", u"zone_Garage_147x89.png",
    u"zone_Gazebo_147x89.png", u"zone_GreatRoom_147x89.png", u"zone_GuestRoom_147x89.png",
    u"zone_TheaterRoom_147x89.png", u"zone_House_147x89.png", u"zone_Jacuzzi_147x89.png",
    u"zone_Kitchen_147x89.png", u"zone_Laundry_147x89.png", u"zone_ListeningRoom_147x89.png",
    u"zone_LivingRoom_147x89.png", u"zone_Loft_147x89.png", u"zone_Lounge_147x89.png",
    u"zone_Marina_147x89.png", u"zone_MasterBedroom1_147x89.png", u"zone_MasterBathroom_147x89.png",
    u"zone_MediaRoom_147x89.png", u"zone_MusicRoom_147x89.png", u"zone_MusicStudio_147x89.png",
    u"zone_Nursery_147x89.png", u"zone_Office_147x89.png", u"zone_Outside_147x89.png",
    u"zone_OutdoorTheater_147x89.png", u"zone_Patio_147x89.png", u"zone_PlayRoom_147x89.png",
    u"zone_Pool_147x89.png", u"zone_PowderRoom_147x89.png", u"zone_SittingRoom_147x89.png",
    u"zone_Spa_147x89.png", u"zone_Storage_147x89.png", u"zone_Studio_147x89.png",
    u"zone_Laboratory_147x89.png", u"zone_SunRoom_147x89.png", u"zone_Upstairs_147x89.png",
    u"zone_Walkway_147x89.png", u"zone_WineCellar_147x89.png", u"zone_WorkRoom_147x89.png",
    u"zone_All_Zones_147x89.png", u"zone_Auditorium_147x89.png", u"zone_Boardroom_147x89.png",
    u"zone_BreakRoom_147x89.png", u"zone_Cafe_147x89.png", u"zone_Chapel_147x89.png",
    u"zone_Classroom_147x89.png", u"zone_ConfRoom1_147x89.png", u"zone_CoffeeRoom_147x89.png",
    u"zone_EditingSuite_147x89.png", u"zone_Entrance_147x89.png", u"zone_Exhibit_147x89.png",
    u"zone_Exit_147x89.png", u"zone_FitnessStudio_147x89.png", u"zone_FrontDesk_147x89.png",
    u"zone_Gym_147x89.png", u"zone_IndoorPool_147x89.png", u"zone_Laboratory_147x89.png",
    u"zone_womensBathroom_147x89.png", u"zone_LectureHall_147x89.png", u"zone_Library_147x89.png",
    u"zone_Lights_147x89.png", u"zone_LockerRoom_147x89.png", u"zone_LunchRoom_147x89.png",
    u"zone_Lunchroom2_147x89.png", u"zone_mensBathroom_147x89.png", u"zone_PhoneRoom_147x89.png",
    u"zone_PresentationRoom_147x89.png", u"zone_Restaurant_147x89.png", u"zone_Retail_147x89.png",
    u"zone_SafeRoom_147x89.png", u"zone_Sanctuary_147x89.png", u"zone_Spa_147x89.png",
    u"zone_SecureRoom_147x89.png", u"zone_ServerRoom_147x89.png", u"zone_SportsBar_147x89.png",
    u"zone_TrainingRoom_147x89.png", u"zone_TVRoom_147x89.png", u"zone_All_Zones_147x89.png",
    u"zone_All_Zones_147x89.png",
};
