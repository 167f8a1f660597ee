// Where the replies' readers do more than read as printed: counts bounded by
// the tables, a division guarded, the RS-232 field read by its layout, range
// bounds that match what the number names, and safe file names.
#include <gtest/gtest.h>

#include "common/filenames.h"
#include "device/replytext.h"
#include "device/switchertables.h"
#include "device/unitreplyreader.h"
#include "tests/support/replytest_support.h"

using namespace replytest;

namespace {

// Wraps a section body so that ParseStatusDump will read it: text stands before the dashed line,
// because a dump that starts with the dashes is ignored, and blank lines pad it to at least 120
// characters, because one of 99 characters is ignored too. Without the padding, a short body would
// leave the device unchanged and tests expecting -1 would pass for the wrong reason.
CString Dump(const CString& body)
{
    CString text = u"STAA\r\n------------------------------\r\n" + body;
    while (text.GetLength() < 120)
        text += u"\r\n";
    return text;
}

// Builds one encoder row whose number, unit name and group all follow r. The last address part is
// r % 250, so it stays a valid octet for rows above 255: row 256 prints 10.0.0.6.
CString TxRow(int r)
{
    return CString::Formatted(u"%04d: Device ID = Unit %d, MAC = 00:00:00:00:00:01 --       IP = 10.0.0.%d, "
                              u"IGMP Group = %04d,  LINK = OK --\r\n",
                              r, r, r % 250, r);
}

// Builds one decoder row in a wall 4 columns wide and 2 high (MWH, MWV), at position 5 (MWP). Only
// the wall number, the sub-grid's column count (SWH) and the position in it (SWP) vary, so an
// expected window value can be worked out from those and the fixed 4 and 5.
CString DecoderRow(int r, int wall, int subHor, int subPos)
{
    return CString::Formatted(
        u"%04d: DN=D%d, MAC=00:00:00:00:00:02, GID=0001, LINK=ON --       IP=10.0.1.%d, IN=0001, OUT=ON , HPD=ON , "
        u"HCP=ON , DG=OFF --       AV=10, AB=10, AL=10, AM=10, AH=10, AD=10, MUTE=OFF --       VW=ON , VID=%03d "
        u"MWH=04, MWV=02, MWP=005, SWH=%02d, SWV=02 --       SWP=%03d, BWL=0001, BHL=0001, SWL=1, SHL=1, MSL=0 --"
        u"       MSR=0, MSU=0, MSD=0, SUH=0001, SUV=0001, SRR=0, VFC=0 --\r\n",
        r, r, r % 250, wall, subHor, subPos);
}

// ---- counts bounded by the device's tables --------------------------------

TEST(ReplyMends, UnitTablesStopAtTheirLastRow)
{
    CString tx;
    for (int r = 255; r <= 258; ++r)
        tx += TxRow(r);
    auto d = MakeDevice({34});
    CUnitReplyReader(*d).ParseStatusDump(Dump(u"Video Input TX Status\r\n" + tx + u"Video Output RX Status\r\n"), 0);
    // Rows 255 and 256 are kept and appended in the order read, so the list index is not the row
    // number: Inputs[1] holds row 256.
    ASSERT_EQ(d->Inputs.size(), 2u);  // rows 257 and 258 are past the table
    EXPECT_EQ(d->Inputs[1]->Index, 256);
    EXPECT_EQ(d->NumInputs, 256);
}

TEST(ReplyMends, WallWindowsStopAtTheHundredth)
{
    CString rows;
    for (int r = 1; r <= 103; ++r)
        rows += DecoderRow(r, 1, 2, 1);
    auto d = MakeDevice({38});
    CUnitReplyReader(*d).ParseStatusDump(Dump(u"NX470ENC Video Input Status\r\nNX470DEC Video Output Status\r\n" + rows), 0);
    // All 103 decoders name wall 1. Each still becomes an output, but the wall has places for 100
    // windows, so rows 101 to 103 must add an output without writing a window.
    EXPECT_EQ(d->Outputs.size(), 103u);
    ASSERT_EQ(d->VideoWalls.size(), 1u);
    EXPECT_EQ(d->VideoWalls[0]->Windows[99].Number, 100);
    EXPECT_EQ(d->VideoWalls[0]->Windows[99].Width, 2);
}

TEST(ReplyMends, PortLoopsStopAtTheEightEntryTables)
{
    struct {
        const char* name;
        int type;
        CString body;
    } rows[] = {
        {"Vex-X inputs", 23, u"Video Input 09 : EDID = X, LINK = ON --\r\n"},
        {"matrix audio", 11, u"-- 09: Analog Input = Balanced        , Association = PCM --\r\n"},
        {"DSP outputs", 10, u"Video Input Status\r\nVideo Output Status\r\nAudio Output DSP Status\r\n-- 09: IN=01, V=10 --\r\n"},
        {"CC outputs", 2, u"Video Input Status\r\nVideo Output Status\r\n09: Input = 01, Mode = AV --\r\n"},
    };
    for (const auto& r : rows) {
        // The device claims 40 inputs and 40 outputs, so port 9 is within its own counts and only
        // the size of the eight-entry tables can stop the write.
        auto d = MakeDevice({r.type, 0, 0, 40, 40});
        std::string before = Snapshot(*d);
        CUnitReplyReader(*d).ParseStatusDump(Dump(r.body), 0);
        // rfind with position 0 tests for a prefix: a changed value passes only if its name starts
        // with "Inputs". Any other change means that port 9 was written somewhere, and the size
        // check below keeps the appended rows to eight.
        for (const std::string& changed : ChangedNames(before, Snapshot(*d)))
            EXPECT_EQ(changed.rfind("Inputs", 0), 0u) << r.name << ": " << changed;  // only rows appended
        EXPECT_LE(d->Inputs.size(), 8u) << r.name;
    }
}

TEST(ReplyMends, IoInfoRowsStopAtTheTableButKeepTheirPlaces)
{
    // The second number is the count of inputs and the third the count of outputs. The 300 input
    // records are followed directly by the single output record, so the reader has to step over
    // records 257 to 300 even though it doesn't store them. If it stopped at 256, the output would
    // be read from input record 257 and be named "In".
    CString text = CString::Formatted(u";%04d;%04d;%04d;", 1, 300, 1);
    for (int i = 1; i <= 300; ++i)
        text += CString::Formatted(u"%04d;%04d;%-15s;%-17s;%-16s;", i, i, "10.0.0.1", "00:00:00:00:00:01", "In");
    text += CString::Formatted(u"%04d;%04d;%-15s;%-17s;%-16s;", 7, 7, "10.0.0.7", "00:00:00:00:00:07", "The output");
    auto d = MakeDevice({0});
    CUnitReplyReader(*d).ParseIoInfoReply(text, CString());
    // NumInputs keeps the printed 300 while the list holds 256 rows, so code that walks Inputs
    // must go by its size and not by NumInputs.
    EXPECT_EQ(d->NumInputs, 300);
    EXPECT_EQ(d->Inputs.size(), 256u);
    ASSERT_EQ(d->Outputs.size(), 1u);
    EXPECT_EQ(d->Outputs[0]->Name, u"The output");

    auto huge = MakeDevice({0});
    // The header promises 9999 of each but no records follow. Both lists still fill to 256 rows,
    // so a row's presence doesn't show that the reply had text for it.
    CUnitReplyReader(*huge).ParseIoInfoReply(u";0001;9999;9999;", CString());
    EXPECT_EQ(huge->Inputs.size(), 256u);
    EXPECT_EQ(huge->Outputs.size(), 256u);
}

// ---- the division by a printed column count --------------------------------

TEST(ReplyMends, WallWithoutColumnsDividesByOne)
{
    // In the expected sources, 5 is the wall position, 4 the wall's columns, and the product uses
    // the sub-grid position less one. Position 3 with 2 columns gives 5 - (2 * 4) / 2 = 1. With no
    // columns the divisor is 1, giving 5 - 8 = -3, and position 0 gives 5 + 4 = 9. Flag 2 is
    // expected in just the two rows without columns.
    struct {
        int subHor, subPos;
        int source, flags;
    } rows[] = {
        {2, 3, 5 - (2 * 4) / 2 - 0, 1 + 8},  // a normal 2-column sub-grid
        {0, 3, 5 - 2 * 4 - 0, 1 + 2 + 8},    // no columns: one column
        {0, 0, 5 + 4, 1 + 2 + 8},            // position 0 too
    };
    for (const auto& r : rows) {
        auto d = MakeDevice({38});
        CUnitReplyReader(*d).ParseStatusDump(
            Dump(u"NX470ENC Video Input Status\r\nNX470DEC Video Output Status\r\n" + DecoderRow(1, 1, r.subHor, r.subPos)),
            0);
        ASSERT_EQ(d->VideoWalls.size(), 1u);
        const VideoWallWindow& w = d->VideoWalls[0]->Windows[0];
        EXPECT_EQ(w.Source, r.source) << r.subHor << "/" << r.subPos;
        EXPECT_EQ(w.Alpha, r.flags) << r.subHor << "/" << r.subPos;
        // Width keeps the printed column count, so it is 0 in the last two rows: the replacement
        // by one applies to the division and not to the stored value.
        EXPECT_EQ(w.Width, r.subHor);
    }
}

// ---- ", RS=" as baud rate, data bits, parity and stop bits ------------------

TEST(ReplyMends, SerialFieldIsReadByItsLayout)
{
    struct {
        const char16_t* field;
        int baudBefore, lengthBefore;
        int baud, length, parity, stop;
    } rows[] = {
        {u"115200-8-0-1", 57600, 8, 115200, 8, 0, 1},
        {u"9600-8-0-1", 57600, 8, 9600, 8, 0, 1},  // read by width six this gave parity 1
        {u"19200-7-1-2", 57600, 8, 19200, 7, 1, 2},
        {u"4800-9-2-0", 57600, 7, 4800, 7, 2, 0},  // 9 data bits: the configured 7 stays
        {u"000000-8-0-1", 0, 8, 57600, 8, 0, 1},   // no rate from the unit, none configured
        {u"000000-8-0-1", 38400, 8, 38400, 8, 0, 1},
    };
    for (const auto& r : rows) {
        auto d = MakeDevice({38});
        // The current and the New values start out equal, so a row that expects the configured
        // rate or length to survive, such as 38400 after "000000", shows that it was kept rather
        // than reset to a default.
        d->RSBaudrate[1] = d->NewRSBaudrate[1] = r.baudBefore;
        d->RSLength[1] = d->NewRSLength[1] = r.lengthBefore;
        CUnitReplyReader(*d).ParseStatusDump(Dump(CString(u"Control I/O Ports Status\r\n-- I/O1: CM=Tessaro, CFG=RS232,OSL=3, RS=") +
                                r.field + u", IRS=1 --       TCP=5001, IGD=0001, OGD=0002 --\r\n"),
                           0);
        EXPECT_EQ(d->RSBaudrate[1], r.baud) << CString(r.field);
        EXPECT_EQ(d->NewRSBaudrate[1], r.baud) << CString(r.field);
        EXPECT_EQ(d->RSLength[1], r.length) << CString(r.field);
        EXPECT_EQ(d->RSParity[1], r.parity) << CString(r.field);
        EXPECT_EQ(d->RSStop[1], r.stop) << CString(r.field);
        EXPECT_EQ(d->NewRSStop[1], r.stop) << CString(r.field);
        // The port stands after the RS field in the same entry, so reading 5001 for every row
        // shows that a shorter or longer rate doesn't upset the fields behind it.
        EXPECT_EQ(d->APIPort[1], 5001) << CString(r.field);
    }
}

// ---- range bounds that match what the number names ------------------------

TEST(ReplyMends, EdidCopiedFromAnOutputIsBoundedByTheOutputs)
{
    struct {
        const char* name;
        int type, inputs, outputs;
        CString body;
        int edid;
    } rows[] = {
        // Presentation switcher with four inputs and two outputs.
        {"GM OUTPUT 02", 18, 4, 2,
         u"Video Input Status\r\nEDID = OUTPUT  02,  FORCED HPD = ON --\r\nVideo Output Status\r\n", 2},
        {"GM OUTPUT 03", 18, 4, 2,
         u"Video Input Status\r\nEDID = OUTPUT  03,  FORCED HPD = ON --\r\nVideo Output Status\r\n", -1},
        // Distribution amplifier: two inputs, four outputs.
        {"DA OUTPUT 04", 15, 2, 4, u"Video Input 01: EDID = OUTPUT  04, Link = ON --\r\n", 4},
        {"DA OUTPUT 05", 15, 2, 4, u"Video Input 01: EDID = OUTPUT  05, Link = ON --\r\n", -1},
    };
    for (const auto& r : rows) {
        auto d = MakeDevice({r.type, 0, 0, r.inputs, r.outputs});
        // -1 marks the entry as not written. A number out of range must leave it alone, so "OUTPUT
        // 03" on two outputs still shows -1, although 3 would pass against the four inputs.
        d->Sw_EDID[0] = -1;
        CUnitReplyReader(*d).ParseStatusDump(Dump(r.body), 0);
        EXPECT_EQ(d->Sw_EDID[0], r.edid) << r.name;
    }
}

// The DSP matrices number every port they print, of any kind, within their
// count of inputs: on a six-input unit nothing above 6 is a port, external
// ones and outputs included, whatever its count of outputs.
TEST(ReplyMends, DspMatrixPortNumbersAreBoundedByTheInputs)
{
    // The kind of port is coded as an offset added to its number: none for external ports, 256 for
    // HDMI inputs, 512 for HDMI outputs and 768 for CAT5 outputs, so "HDMI Output[06]" becomes
    // 518. A known kind with a number out of range leaves the old value, while an unknown text
    // stores 0.
    struct {
        const char16_t* source;
        int value;
    } sources[] = {
        {u"External I/O[06]", 6},
        {u"External I/O[07]", -1},
        {u"HDMI Input[06]", 256 + 6},
        {u"HDMI Input[07]", -1},
        {u"HDMI Output[04]", 512 + 4},
        {u"HDMI Output[06]", 512 + 6},
        {u"HDMI Output[07]", -1},
        {u"CAT5 Output[06]", 768 + 6},
        {u"CAT5 Output[08]", -1},
        {u"Something else", 0},
    };
    // One output count lies below the six inputs and one above. Output 6 must be accepted with 4
    // outputs and output 7 refused with 8, which would both fail if the outputs were the bound.
    for (const int outputs : {4, 8}) {
        for (const auto& r : sources) {
            auto d = MakeDevice({9, 0, 0, 6, outputs});
            d->Sw_Control4[0] = -1;
            CUnitReplyReader(*d).ParseStatusDump(
                Dump(CString(u"Extenal I/O Status\r\n-- 01: I/O TYPE = IR, SRC = ") + r.source + u" --\r\n"), 0);
            EXPECT_EQ(d->Sw_Control4[0], r.value) << CString(r.source).ToUtf8() << " with " << outputs << " outputs";
        }
    }
    // Here CAT5 adds 128 and DEFAULT adds 256, so "CAT5:06" becomes 134 and "DEFAULT15" becomes
    // 271. The default's number isn't a port, so 15 is accepted on a unit with six inputs.
    struct {
        const char16_t* edid;
        int inputs, outputs, value;
    } edids[] = {
        {u"HDMI:06", 6, 8, 6},   {u"HDMI:07", 6, 8, -1}, {u"CAT5:06", 6, 8, 128 + 6},
        {u"CAT5:07", 6, 8, -1},  {u"HDMI:06", 8, 4, 6},  {u"CAT5:05", 8, 4, 128 + 5},
        {u"DEFAULT15", 6, 6, 256 + 15},
    };
    for (const auto& r : edids) {
        auto d = MakeDevice({9, 0, 0, r.inputs, r.outputs});
        d->Sw_EDID[0] = -1;
        CUnitReplyReader(*d).ParseStatusDump(Dump(CString(u"Video Input Status\r\n01: EDID = ") + r.edid +
                                u", Link = ON --\r\nVideo Output Status\r\n"),
                           0);
        EXPECT_EQ(d->Sw_EDID[0], r.value) << CString(r.edid).ToUtf8() << " " << r.inputs << "x" << r.outputs;
    }
}

TEST(ReplyMends, DistributionAmplifierRoutesOnlyItsTwoInputs)
{
    struct {
        const char16_t* input;
        // Inputs 03 and 04 would fit the four outputs but not the two inputs, and 00 is below the
        // first port, so all three leave the preset -1.
        int routed;
    } rows[] = {{u"01", 1}, {u"02", 2}, {u"03", -1}, {u"04", -1}, {u"00", -1}};
    for (const auto& r : rows) {
        auto d = MakeDevice({15, 0, 0, 2, 4});
        d->Sw_Input[0] = -1;
        CUnitReplyReader(*d).ParseStatusDump(Dump(CString(u"Video Output 01: Input = ") + r.input + u", Output = ON --\r\n"), 0);
        EXPECT_EQ(d->Sw_Input[0], r.routed) << CString(r.input);
        // A refused input number drops only the route: the output state on the same line is still
        // stored.
        EXPECT_EQ(d->Sw_Enable[0], 1);
    }
}

TEST(ReplyMends, QuadMultiviewAudioInputsAreChecked)
{
    struct {
        const char16_t* input;
        int audio;
    } rows[] = {{u"04", 4}, {u"01", 1}, {u"05", -1}, {u"00", -1}, {u"99", -1}};
    for (const auto& r : rows) {
        auto d = MakeDevice({3, 0, 0, 4, 2});
        // Type 3 has four inputs here, so 1 to 4 are stored and 0, 5 and 99 leave the preset -1.
        // Both output rows are checked, as each is read separately.
        d->Sw_Audio[0] = -1;
        d->Sw_Audio[1] = -1;
        CUnitReplyReader(*d).ParseStatusDump(Dump(CString(u"Video Input Status\r\nVideo Output Status\r\nAudio Output Status\r\n01: Input = ") +
                                r.input + u" --\r\n02: Input = " + r.input + u" --\r\nMultiview Mode Status\r\n"),
                           0);
        EXPECT_EQ(d->Sw_Audio[0], r.audio) << CString(r.input);
        EXPECT_EQ(d->Sw_Audio[1], r.audio) << CString(r.input);
    }
}

// ---- names that a file name may be made from -------------------------------

TEST(ReplyMends, FileNamesMadeFromReportedNamesAreSafe)
{
    // Slashes, control characters and reserved signs each become one underscore. Blanks at the
    // ends and trailing dots are dropped, and a leading dot or the first of two adjoining dots
    // becomes an underscore, so "a..b" turns into "a_.b". A name with nothing left, such as " . .
    // ", becomes "unnamed". Letters outside ASCII stay.
    struct {
        const char16_t* name;
        const char16_t* file;
    } rows[] = {
        {u"ZV-Vex8x8CC", u"ZV-Vex8x8CC"},
        {u"../../etc/passwd", u"_.__._etc_passwd"},
        {u"..", u"unnamed"},
        {u"   ", u"unnamed"},
        {u"", u"unnamed"},
        {u".hidden", u"_hidden"},
        {u"a\\b/c", u"a_b_c"},
        {u"tab\there\r\n", u"tab_here__"},
        {u"name.", u"name"},
        {u"what?*:<>|\"", u"what_______"},
        {u"Caf\u00e9 Stage", u"Caf\u00e9 Stage"},
        {u"a..b", u"a_.b"},
        {u"...", u"unnamed"},
        {u" . . ", u"unnamed"},
        {u" .a. ", u"_a"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(SanitizeFileName(r.name), r.file) << CString(r.name);
    CString longName(u'x', 300);
    EXPECT_EQ(SanitizeFileName(longName).GetLength(), 200);
    // The second argument takes the place of "unnamed" when nothing usable is left.
    EXPECT_EQ(SanitizeFileName(u"..", u"fallback"), u"fallback");

    // A switcher named by a unit gets a file name that stays in its folder;
    // the name itself is kept as the unit printed it.
    CSDevice d;
    // The type must be set before InitSwitcher, because the file extension follows it: 45 gives
    // .swt and 43 gives .zsw.
    d.DeviceType = 45;
    CSwitcherTables(d).InitSwitcher(u"../Lobby/Main", 1, 1, 1);
    EXPECT_EQ(d.SwitchFilePath, u"_._Lobby_Main.swt");
    EXPECT_EQ(d.NewDeviceName, u"../Lobby/Main");
    d.DeviceType = 43;
    CSwitcherTables(d).InitSwitcher(u"Sys", 0, 0, 1);
    EXPECT_EQ(d.SwitchFilePath, u"Sys.zsw");
}

TEST(ReplyMends, CameraImageNamesStayTextUntilMadeFileNames)
{
    auto d = MakeDevice({47});
    CUnitReplyReader(*d).ParseStatusDump(LoadReply("ident_camera.txt"), 0);
    // The reader stores the text as printed, path parts included, so whoever builds a file name
    // from Cam_Texts has to pass it through SanitizeFileName first.
    EXPECT_EQ(d->Cam_Texts[0], u"../../logo.png");
    EXPECT_EQ(SanitizeFileName(d->Cam_Texts[0]), u"_.__._logo.png");
}

// ---- faults of the readers themselves ---------------------------------------

TEST(ReplyMends, CameraIsIdentifiedThoughBlanksAreRemoved)
{
    // The model text is compared without blanks, so the camera's row is
    // written without them.
    CSDevice d;
    // The device starts without a type, unlike the test above that presets 47, so the dump can be
    // read only if the identification found the camera's row.
    d.ParseIdentificationReply(LoadReply("ident_camera.txt"));
    EXPECT_EQ(d.DeviceType, 47);
    EXPECT_EQ(d.Cam_Values[0], 2);  // and its dump is read
}

TEST(ReplyMends, VersionNumbersOfAnySizeDoNotOverflow)
{
    // VersionNumber3 weighs its parts by 10000, 100 and 1, with a missing part as 0, so "1.2"
    // gives 10200. VersionNumber2Main uses the same weights but ignores the third part, and
    // VersionNumber2Boot computes 1 * 100 + 5. Blanks before a part are skipped, but a leading
    // letter gives 0.
    EXPECT_EQ(VersionNumber3(u"2.0.0"), 20000);
    EXPECT_EQ(VersionNumber3(u"1.2"), 10200);
    EXPECT_EQ(VersionNumber2Main(u"3.1.9"), 30100);
    EXPECT_EQ(VersionNumber2Boot(u"1.05"), 105);
    EXPECT_EQ(VersionNumber3(u"x1.2.3"), 0);
    EXPECT_EQ(VersionNumber3(u" 1. 2.3"), 10203);
    // Too large for an int: wraps as 32-bit, without undefined behaviour.
    VersionNumber3(u"2147483647.2147483647.2147483647");
    // No result is compared here: the calls only have to run without a fault. The last part
    // doesn't fit 32 bits even before it is weighed, so reading the digits needs the same care as
    // the multiplication.
    VersionNumber3(u"-2147483648.-2147483648.-99999999999");
    VersionNumber2Boot(u"99999999999999.99999999999");
}

}  // namespace
