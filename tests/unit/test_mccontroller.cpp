// The controller link's session object: its ring of queue entries, the text
// of every operation row, the text helpers and the console words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "comm/mc_consolewords.h"
#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "comm/mc_texthelpers.h"
#include "common/addresshelpers.h"
#include "device/unitreplyreader.h"
#include "tests/support/devicetestsupport.h"
#include "tests/sim/mcconsole.h"

namespace {

std::string Narrow(const CString& text)
{
    return text.ToUtf8();
}

// The text of one entry on the device's controller ("" when it has none).
std::string TextOf(CSDevice& d, int entry, bool wokeBefore = false)
{
    // Goes through BuildCommandText, so a test sees the finished text, with the parameter already
    // split off the entry. A false return means the row sends nothing and is shown as "(none)",
    // which no real command equals, so a refused row and a row with a short text such as "\r" stay
    // apart in the expectations.
    CString text;
    if (!d.Controller->BuildCommandText(entry, text, wokeBefore))
        return "(none)";
    return Narrow(text);
}

}  // namespace

// ---- queue ----------------------------------------------------------------------

TEST(McQueue, HoldsAtMost255EntriesAndLogsTheRefusedOne)
{
    // Declared before the device so that it is destroyed after it: LogOwner below is the plain
    // address of this frame.
    RecordingFrame frame;
    CSDevice d;
    d.SetOwner(&frame);
    DeviceController& c = *AttachController(d);
    EXPECT_EQ(c.LogOwner, &frame);
    EXPECT_EQ(c.OpDone, 1);
    EXPECT_TRUE(c.IsQueueEmpty());
    // An entry packs parameter * 256 + operation. The parameter counts up while the operation
    // stays 96, so each entry differs and the order can be checked: the first is 0 * 256 + 96 =
    // 96, the last 254 * 256 + 96 = 65120.
    for (int i = 0; i < 255; ++i)
        c.QueueOperationWithParameter(i, 96);
    EXPECT_TRUE(frame.logLines.empty());
    c.QueueOperation(95);  // the 256th
    ASSERT_EQ(frame.logLines.size(), 1u);
    EXPECT_EQ(frame.logLines[0], u"[ts] Error: MC Controller Queue is Full\r\n");
    const std::vector<int> pending = PendingEntries(c);
    ASSERT_EQ(pending.size(), 255u);
    EXPECT_EQ(pending.front(), 96);
    EXPECT_EQ(pending.back(), 254 * 256 + 96);

    // The ring wraps: two taken out make room for two more.
    c.QueueTail = 2;
    c.QueueOperation(1);
    c.QueueOperation(2);
    EXPECT_EQ(frame.logLines.size(), 1u);
    EXPECT_EQ(c.QueueHead, 1);
    EXPECT_EQ(PendingEntries(c).back(), 2);

    // The fields are set as in the middle of an operation, so the reset has something to undo.
    // ResetQueue must drop the running operation and its partial reply along with the entries;
    // OpDone returns to 1, the value a new controller starts with.
    c.CurrentOp = 96;
    c.OpDone = 0;
    c.ReplyLength = 9;
    c.ResetQueue();
    EXPECT_TRUE(c.IsQueueEmpty());
    EXPECT_EQ(c.CurrentOp, 0);
    EXPECT_EQ(c.OpDone, 1);
    EXPECT_EQ(c.ReplyLength, 0);
}

TEST(McQueue, FullQueueWithoutFrameOrDevice)
{
    CSDevice d;
    DeviceController& c = *AttachController(d);  // no frame
    // 300 tries give 255 accepted and 45 refused entries, so the refusal path runs many times with
    // no frame to log to.
    for (int i = 0; i < 300; ++i)
        c.QueueOperation(95);
    EXPECT_EQ(PendingEntries(c).size(), 255u);  // dropped without a log line to crash on

    // With a null device, both the plain queue calls and the procedures must return without adding
    // an entry. The calls cover procedures that choose their entries by device type as well as
    // single operations.
    DeviceController orphan(nullptr, 34);
    orphan.QueueOperation(95);
    orphan.QueueOperationWithParameter(2, 96);
    orphan.QueueWriteSettingsAlt();
    orphan.OpenSession(SESSION_READ_CONFIGURATION);
    orphan.QueueReadConfiguration();
    orphan.QueueOp100(1);
    EXPECT_TRUE(orphan.IsQueueEmpty());
    EXPECT_EQ(orphan.LogOwner, nullptr);
}

TEST(McQueue, AProcedureStopsAtTheRefusedEntry)
{
    RecordingFrame frame;
    CSDevice d;
    d.DeviceType = 10;
    d.SetOwner(&frame);
    DeviceController& c = *AttachController(d);
    // 250 entries leave room for five of the 255. The procedure then places 2, 3, 4, 6 and 13 and
    // is refused at its sixth entry. Had it gone on, each of the remaining four would have been
    // refused and logged, so the single log line proves that it stopped.
    for (int i = 0; i < 250; ++i)
        c.QueueOperation(95);
    c.QueueReadConfiguration();  // nine entries for type 10, five fit
    const std::vector<int> pending = PendingEntries(c);
    ASSERT_EQ(pending.size(), 255u);
    EXPECT_EQ(std::vector<int>(pending.end() - 5, pending.end()), (std::vector<int>{2, 3, 4, 6, 13}));
    EXPECT_EQ(frame.logLines.size(), 1u);  // logged once, then the procedure ends

    // The poll drops its entry silently; the typed set operations log first.
    c.QueuePoll();
    EXPECT_EQ(frame.logLines.size(), 1u);
    // Type 0 fits neither of the next two calls, yet each adds a log line, taking the count from 1
    // to 3. The full queue is therefore reported before the type is looked at; swapping those two
    // checks would make the calls silent.
    c.TypeCode = 0;
    c.QueueOp100(1);   // type 11 only, but the full queue is told
    c.QueueSetClock(); // type 34 only, likewise
    EXPECT_EQ(frame.logLines.size(), 3u);
}

TEST(McQueue, TheParameterIsSplitOffAndLoweredTo32)
{
    CSDevice d;
    DeviceController& c = *AttachController(d);
    // Parameter 40 is lowered to 32 and the command counts ports from 1, hence SPI33. Param keeps
    // the value counted from 0, as the parameter 5 with its SPI06 shows.
    EXPECT_EQ(TextOf(d, 40 * 256 + 96), "SPI33RN\r");
    EXPECT_EQ(c.Param, 32);
    EXPECT_EQ(TextOf(d, 5 * 256 + 96), "SPI06RN\r");
    EXPECT_EQ(c.Param, 5);
    // A negative parameter reads as a large one, never as an index below 0.
    EXPECT_EQ(TextOf(d, -1 * 256 + 100), "SPI33AS0\r");
    // Port tables end at 32 rows: row 32 reads 0 instead of running past them.
    d.NewLevel[31] = 9.0f;
    EXPECT_EQ(TextOf(d, 40 * 256 + 55), "(SaveRSO[32]<0>)");
}

// ---- every operation row ----------------------------------------------------------

namespace {

// A device whose values differ from each other, so that each text shows
// which value it took.
void FillValues(CSDevice& d)
{
    // Selects the opening word: 3 gives "(OpenIP)" in row 0.
    d.ConnectionKind = 3;
    d.NewRcValue = 4;
    d.MainVersion = u"1.2.3";
    d.ReleaseDate = u"2026-01-02";
    d.NewSystemID = 7;
    d.NewDeviceName = u"Lobby";
    // The fraction shows that the level is cut, not rounded: 5.7 is sent as 5 in both SaveRSO and
    // SPB2OSL.
    d.NewLevel[2] = 5.7f;
    d.NewMainMAC = u"3a:c4:17:0a:0b:0c";
    d.NewVideoMAC = u"3a:c4:17:01:02:03";
    d.NewMainIPAddress = u"192.168.1.239";
    d.NewMainIPMask = u"255.255.255.0";
    d.NewMainIPGateway = u"192.168.1.1";
    d.NewMainIPPort = u"5000";
    d.NewNdValue = 1;
    d.NewExpInputsNum = 8;
    d.NewExpOutputsNum = 6;
    d.NewExpDevicesNum = 3;
    d.NewControl_Mode = 3;
    d.NewPortMode[2] = 3;
    d.NewPcValue = 2;
    d.NewAPIPort[2] = 4582;
    // The two group numbers differ so that a swap shows up. The middle number of the GN rows picks
    // the direction: 1 sends this value, 0 sends the receive one.
    d.NewTxGID[2] = 11;
    d.NewRxGID[2] = 12;
    // The parenthesised SaveRS row sends the speed itself, while the SPB row sends its code from a
    // table, 4 for 9600. A speed that the table lacks gives 0, as a case further down shows for
    // 2400.
    d.NewRSBaudrate[2] = 9600;
    d.NewRSLength[2] = 8;
    d.NewRSParity[2] = 1;
    d.NewRSStop[2] = 2;
    d.NewAPIMode[2] = 1;
    d.NewIRType[2] = 1;
    d.NewVideoIPAddress = u"169.254.1.2";
    d.NewVideoIPMask = u"255.255.0.0";
    d.NewVideoIPGateway = u"169.254.0.1";
    d.Sw_Balanced[2] = 1;
    // The value carries two parts: 261 is 1 * 256 + 5, and the high part 1 selects the letter D,
    // giving D05. With a high part of 0 the letter is H, so a plain 5 gives H05.
    d.Sw_EDID[2] = 261;
    d.Sw_InLink[2] = 2;
    d.AutoSense = 1;
    d.Sw_Enable[2] = 1;
    d.Sw_Balance[2] = 0;
    d.Sw_Mode[2] = 1;
    d.Sw_ControlType[2] = 0;
    d.Sw_Multiview[2] = 1;
    d.Sw_OnOff[2] = 0;
    d.Sw_OutVideoFormat[2] = 1;
    d.Sw_OutVFormat[2] = 1;
    d.Sw_ScreenSettings[2] = 0;
    d.Sw_Relay[2] = 1;
    // Also packed: 258 is 1 * 256 + 2. The IR and RS rows print the high part plus one and then
    // the low part, giving "2S02", while the TRO row prints the whole number, 258.
    d.Sw_Control4[2] = 258;
}

}  // namespace

TEST(McOperations, EveryRowBuildsItsText)
{
    // Parameter 2 (P1 3) on a decoder session reached over TCP.
    static const char* const expected[MC_OPERATION_COUNT] = {
        "(OpenIP)", "(ReadDN)", "(ReadUN)", "(ReadBV)", "(ReadAV)", "(ReadMV)", "(ReadRD)", "\rGETRTC\r",
        "(DownFW)", "(JumpAP)", "(SaveAV<1.2.3>)", "(SaveRD<2026-01-02>)", "(JumpBP)", "(ReadMC)", "(ReadIP)",
        "(ReadSM)", "(ReadDG)", "(ReadPT)", "(SaveMC<3AC4170A0B0C>)", "(SaveIP<C0A801EF>)", "(SaveSM<FFFFFF00>)",
        "(SaveDG<C0A80101>)", "(SavePT<8813>)", "(AppNET)", "SPCETIPA192.168.001.239\r", "SPCETIPB\r",
        "SPAETMOD2\r", "SPAETIPA169.254.001.002\r", "SPAETIPM255.255.000.000\r", "SPAETIPR169.254.000.001\r",
        "SPAETIPB\r", "SPCRST\r", "SPCSID7\r", "(SaveUN<Lobby           >)", "(ReadFP)", "(ReadRC)", "(ReadR1)",
        "(ReadR2)", "(ReadR3)", "(ReadR4)", "(ReadR5)", "(ReadIC)", "(SaveRC<4>)", "(SaveR1)", "(SaveR2)",
        "(SaveR3)", "(SaveR4)", "(SaveR5)", "(AppMRP)", "(SaveIC)", "(ReadIRO[2])", "(SaveIRO[2])",
        "(ReadTRO[2])", "(SaveTRO[2])", "(ReadRSO[2])", "(SaveRSO[2]<5>)", "(ReadASV[2])", "(SaveASV[2])",
        "(ReadASA[2])", "(SaveASA[2])", "(ReadTSM[2])", "(SaveTSM[2])", "(ReadSSM[2])", "(SaveSSM[2])",
        "(ReadSSS)", "(ReadSSS)", "(ReadIOS)", "(ReadL1)", "(ReadL2)", "(ReadIS)", "(ReadND)", "(SaveND<1>)",
        nullptr /* 72: the clock, below */, "(SaveDC<3>)", "(ReadDC)", "(SavePM<2,3>)", "(ReadPM<2>)",
        "(SavePC<3,2>)", "(ReadPC<3>)", "(SaveAP<2,4582>)", "(ReadAP<2>)", "(SaveGN<2,1,11>)", "(ReadGN<2,1>)",
        "(SaveGN<2,0,12>)", "(ReadGN<2,0>)", "(SaveRS<2,9600,8,1,2>)", "(ReadRS<2>)", "(ReadSA)", "(SaveSA<7>)",
        "(ReadNI)", "(SaveNI<8>)", "(ReadNO)", "(SaveNO<6>)", "(ReadEX)", "(SaveEX<3>)", "STA\r", "SPI03RN\r",
        "SPI03ARN\r", "SPI03PRN\r", "SPO03RN\r", "SPI03AS1\r", "SPO03MNE\r", "SPI03OFF\r", "SPO03HFMD\r",
        "SPOARC03ON\r", "SPO03LRMOFF\r", "SPE03IRR2S02\r", "SPE03IR2S02\r", "SPE03RSS2S02\r", "SPE03RS2S02\r",
        "SPE03TRO258\r", "SPC3RLY ON\r", "SPCNI08\r", "SPCNO06\r", "SPCEX03\r", "SPB2CM1\r", "SPB2PC3\r",
        "SPB2OSL5\r", "SPB2TCP4582\r", "SPB2OGD0011\r", "SPB2IGD0012\r", "SPB2RSB4\r", "SPB2RSL8\r", "SPB2RSP1\r",
        "SPB2RSS2\r", "SPB2IRS1\r", "SPCE0002PRV\r", "SPCD0002PRV\r", "SPCEDID03D05\r", "SPO03ON\r", "SPO03AAD\r",
        "SPO03DAE\r", "SPO03DBGOFF\r", "SPAETMACGET\r", "SPAETMAC3A:C4:17:01:02:03\r", "SPARST\r", "SPCWNLobby\r",
        "SPCRN\r", "SPCA07\r", "SPCETIPC3A:C4:17:0A:0B:0C\r", "SPCETIPP5000.000.000.000\r",
        "SPCETIPM255.255.255.000\r", "SPCETIPR192.168.001.001\r", "(GLRESET)", "SPCDF\r", "SPCRST\r", "SPI03AA2\r",
        "SPO0VMST\r", "STAA\r", "SPCETMAC3A:C4:17:0A:0B:0C\r", "\r", "SPCAS1\r", "(none)", "(none)", "(none)",
        "SPD0AFGET\r",
    };
    CSDevice d;
    FillValues(d);
    // Type 38 makes the last row begin with SPD0; a type 37 session gives SPE0 for the same
    // operation.
    d.Controller = new DeviceController(&d, 38);
    // The position in the table is the operation number, so a new operation needs its text at the
    // same position. The one parameter 2 appears as 2 in the bracketed and SPB rows, but as 3 or
    // 03 in rows that count from 1, such as SPI and SPO.
    for (int op = 0; op < MC_OPERATION_COUNT; ++op) {
        SCOPED_TRACE(op);
        const std::string text = TextOf(d, 2 * 256 + op);
        // This row holds the current time, so only its length and its fixed start and end can be
        // compared. The length is constant because the weekday is one digit and the other fields
        // are two. The continue is also needed because the table holds a null pointer here, which
        // must not reach the string comparison.
        if (op == MC_OP_SETDATE) {
            // "\rSETDATE[d.mm-dd-yy]\rSETTIME[hh:mm:00]\r"
            ASSERT_EQ(text.size(), std::string("\rSETDATE[1.12-14-26]\rSETTIME[23:15:00]\r").size());
            EXPECT_EQ(text.substr(0, 9), "\rSETDATE[");
            EXPECT_EQ(text.substr(text.size() - 5), ":00]\r");
            continue;
        }
        EXPECT_EQ(text, expected[op]);
    }
    // The echo words of the table, as the reply parser compares them.
    EXPECT_STREQ(OperationWord(MC_OP_SPB_IRS), "SPB");
    EXPECT_STREQ(OperationWord(MC_OP_PROBE), "");
    // A number past the last row gives an empty word instead of a read beyond the table.
    EXPECT_STREQ(OperationWord(200), "");
    EXPECT_EQ(CString(OpenReplyWord(3)), u"OpenIP");
    EXPECT_EQ(CString(OpenReplyWord(0)), u"OpenUB");
}

TEST(McOperations, FormsThatDependOnTheSessionAndTheDevice)
{
    // The session type goes to the controller and is separate from the device's own DeviceType,
    // which only a setup changes. That split matters for the unit address: "A02" appears when
    // DeviceType is 11 and SystemID is not 0, and a session type alone does not bring it.
    struct Case {
        const char* what;
        int type;      // session type
        int entry;
        std::function<void(CSDevice&)> setup;
        const char* text;
    };
    // In the grouped cases the parameter splits by eight into group and row. 26 is 3 * 8 + 2, so
    // it reads row 2 of the third group and prints SPOC03; 17 is 2 * 8 + 1 and prints SPOH02; 8 is
    // 1 * 8 + 0 and prints SPI01. The value 513 there is 2 * 256 + 1 and prints as "3S01".
    const Case cases[] = {
        {"name padded to 8 on type 10", 10, 33, [](CSDevice& d) { d.NewDeviceName = u"Lobby"; }, "(SaveUN<Lobby   >)"},
        {"name cut to 16", 37, 33, [](CSDevice& d) { d.NewDeviceName = u"Main Conference Hall"; },
         "(SaveUN<Main Conference >)"},
        {"name cut to 16 on SPCWN", 12, 136, [](CSDevice& d) { d.NewDeviceName = u"Main Conference Hall"; },
         "SPCWNMain Conference \r"},
        {"name with > is not sent", 37, 33, [](CSDevice& d) { d.NewDeviceName = u"A>B"; }, "(none)"},
        {"name with ) is not sent", 12, 136, [](CSDevice& d) { d.NewDeviceName = u"A)B"; }, "(none)"},
        {"name with a line break is not sent", 37, 33, [](CSDevice& d) { d.NewDeviceName = u"A\rSPCDF"; }, "(none)"},
        {"version with ) is not sent", 34, 10, [](CSDevice& d) { d.MainVersion = u"1)(JumpBP"; }, "(none)"},
        {"built-in EDID", 13, 128, [](CSDevice& d) { d.Sw_EDID[0] = 261; }, "SPCEDID01D05\r"},
        {"EDID copied from an output", 13, 128, [](CSDevice& d) { d.Sw_EDID[0] = 5; }, "SPCEDID01H05\r"},
        {"speed not in the table", 37, 256 + 121, [](CSDevice& d) { d.NewRSBaudrate[1] = 2400; }, "SPB1RSB0\r"},
        {"port 1 control mode with the MMS switch on", 37, 256 + 115,
         [](CSDevice& d) {
             // Port 1 is special: its control mode command carries a second command with the MMS
             // switch, and both go out as one text. The same operation on port 2 in the table
             // above sends only the first.
             d.NewAPIMode[1] = 2;
             d.MMS_Mode = 1;
         },
         "SPB1CM2\rSPCMMS1\r"},
        {"port 1 control mode with the MMS switch off", 37, 256 + 115, [](CSDevice& d) { d.NewAPIMode[1] = 2; },
         "SPB1CM2\rSPCMMS0\r"},
        {"port 2000, low byte first", 34, 22, [](CSDevice& d) { d.NewMainIPPort = u"2000"; }, "(SavePT<D007>)"},
        {"port text 5000", 34, 22, [](CSDevice& d) { d.NewMainIPPort = u"5000"; }, "(SavePT<8813>)"},
        {"port 65535", 34, 22, [](CSDevice& d) { d.NewMainIPPort = u"65535"; }, "(SavePT<FFFF>)"},
        {"port above 65535 is not sent", 34, 22, [](CSDevice& d) { d.NewMainIPPort = u"70000"; }, "(none)"},
        {"port 0 is not sent", 34, 22, [](CSDevice& d) { d.NewMainIPPort = u"0"; }, "(none)"},
        {"negative port is not sent", 34, 22, [](CSDevice& d) { d.NewMainIPPort = u"-1"; }, "(none)"},
        {"open on TCP", 37, 0, [](CSDevice& d) { d.ConnectionKind = 3; }, "(OpenIP)"},
        {"open on RS-232", 11, 0, [](CSDevice& d) { d.ConnectionKind = 2; }, "(OpenRS)"},
        {"grouped form, group 3", 10, 26 * 256 + 106, [](CSDevice& d) { d.Sw_HDBTLongRange[2] = 258; },
         "SPOC03IRR2S02\r"},
        {"grouped form, group 2", 10, 17 * 256 + 110, [](CSDevice& d) { d.Sw_Control2[1] = 77; }, "SPOH02TRO77\r"},
        {"grouped form, group 1", 10, 8 * 256 + 109, [](CSDevice& d) { d.Sw_Control3[0] = 513; }, "SPI01RS3S01\r"},
        {"unit address of an 8x8 matrix", 11, 95, [](CSDevice& d) { d.DeviceType = 11; d.SystemID = 2; }, "A02STA\r"},
        {"unit address 0 adds nothing", 11, 95, [](CSDevice& d) { d.DeviceType = 11; d.SystemID = 0; }, "STA\r"},
        {"unit address only on the ASCII set", 11, 1, [](CSDevice& d) { d.DeviceType = 11; d.SystemID = 2; },
         "(ReadDN)"},
        {"unit address is the device's own type's", 0, 95, [](CSDevice& d) { d.SystemID = 2; }, "STA\r"},
        {"encoder audio format", 37, 155, nullptr, "SPE0AFGET\r"},
        {"output off", 13, 129, nullptr, "SPO01OFF\r"},
        {"video format bypass", 10, 103, [](CSDevice& d) { d.Sw_OutVideoFormat[0] = 2; }, "SPO01HFMH\r"},
        {"video format auto", 10, 103, nullptr, "SPO01HFMA\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSDevice d;
        // A case given nullptr has an empty std::function, and calling that would throw; such
        // cases run on a device with its default values.
        if (c.setup)
            c.setup(d);
        d.Controller = new DeviceController(&d, c.type);
        EXPECT_EQ(TextOf(d, c.entry), c.text);
    }
}

// A unit keeps the bytes SavePT sent and reports them in ReadPT: the port the
// program reads back is the one it wrote.
TEST(McOperations, PortWrittenReadsBackAsWritten)
{
    // None of these ports reads the same with its bytes swapped, so a byte order error on either
    // side shows. 2000 is 07D0 in hex and is sent as D007; 256 is 0100 and is sent as 0001, which
    // read the wrong way round would be port 1.
    for (const char16_t* port : {u"23", u"2000", u"5000", u"256", u"65534"}) {
        const CString written(port);
        SCOPED_TRACE(written.ToUtf8());
        CSDevice d;
        d.NewMainIPPort = written;
        d.Controller = new DeviceController(&d, 34);
        const std::string save = TextOf(d, 22);
        // Must end the test on failure: "(none)" has only six characters, and taking a substring
        // from position 8 of it would throw.
        ASSERT_EQ(save.rfind("(SavePT<", 0), 0u) << save;
        // The prefix "(SavePT<" is eight characters long, so the four hex digits begin at position
        // 8.
        const std::string bytes = save.substr(8, 4);

        zvsim::McConsoleSim unit(34, "ZV-RQ3000");
        unit.SetNeedsWake(false);
        unit.Feed("(OpenIP)");
        EXPECT_EQ(unit.Feed(save), "(SavePT)(DONE)");
        // The simulated unit decodes the bytes by itself, so this checks the byte order against a
        // second reading and not just against the program's own reverse step.
        EXPECT_EQ(unit.State().port, std::stoi(written.ToUtf8()));
        EXPECT_EQ(unit.Feed("(ReadPT)"), "(ReadPT)(" + bytes + ")");

        // Only the four digits go to the reader, without the echo word and the brackets.
        // MainIPPort was not set before, so its value can come only from this reply; NewMainIPPort
        // already held the port and must still hold it afterwards.
        CUnitReplyReader(d).OnReadPTReply(CString::FromUtf8(bytes));
        EXPECT_EQ(d.MainIPPort, written);
        EXPECT_EQ(d.NewMainIPPort, written);
    }
}

TEST(McOperations, ServiceFlagAndTheSleepTextAfterAWake)
{
    CSDevice unit;
    unit.ConnectionKind = 0;
    unit.Controller = new DeviceController(&unit, 37);
    // This flag is global and outlives the test, so it is set back to 0 below. The checks in
    // between are EXPECT ones, which do not leave the function early and skip that step.
    ConsoleServiceFlag = 1;
    EXPECT_EQ(TextOf(unit, 0), "(OpenUB)(Service)");
    // The session type is changed on the live controller, so the two texts differ in nothing else:
    // the suffix needs both the flag and a fitting type.
    unit.Controller->TypeCode = 34;  // not an AV-over-IP unit
    EXPECT_EQ(TextOf(unit, 0), "(OpenUB)");
    ConsoleServiceFlag = 0;
    unit.Controller->TypeCode = 37;
    EXPECT_EQ(TextOf(unit, 0), "(OpenUB)");

    CSDevice box;
    box.DeviceType = 34;
    box.WakeOpen = 1;
    AttachController(box);
    // Read from the settings like the words the controller uses, so the expectation does not tie
    // the test to one particular text.
    const std::string sleep = Narrow(ReadConsoleWords().SleepText);
    EXPECT_EQ(TextOf(box, 1), "(ReadDN)");  // not woken on this tick
    EXPECT_EQ(box.WakeOpen, 1);
    // The sleep text is added once: building the command clears WakeOpen, so the next command goes
    // out without it. Without the wake on this tick, as in the check before, WakeOpen stays 1 and
    // the text is still owed.
    EXPECT_EQ(TextOf(box, 1, true), "(ReadDN)" + sleep);
    EXPECT_EQ(box.WakeOpen, 0);
    // WakeOpen is armed again and the tick did wake the unit, so the link state is the one thing
    // that holds the sleep text back here.
    box.SetLinkState(1);
    box.WakeOpen = 1;
    EXPECT_EQ(TextOf(box, 1, true), "(ReadDN)");  // the unit answered its opening
    EXPECT_EQ(TextOf(box, 95, true), "STA\r");     // only the parenthesised forms
}

// ---- text helpers ---------------------------------------------------------------------

TEST(McTextHelpers, ClockText)
{
    // std::tm counts years from 1900 and months from 0, so month 11 is December and prints as 12.
    std::tm monday{};
    monday.tm_year = 2026 - 1900;
    monday.tm_mon = 11;
    monday.tm_mday = 14;
    monday.tm_wday = 1;
    monday.tm_hour = 23;
    monday.tm_min = 15;
    // Seconds are dropped, not rounded: 42 is sent as 00.
    monday.tm_sec = 42;
    // The result has neither the leading "\rSETDATE" nor the closing "\r"; the clock row puts
    // those around it.
    EXPECT_EQ(DeviceController::FormatSetTimeOf(monday), u"[1.12-14-26]\rSETTIME[23:15:00]");
    std::tm sunday = monday;
    // std::tm has Sunday as 0, but the command counts Monday as 1 to Sunday as 7. The single-digit
    // hour and minute also check the padding, 07:05.
    sunday.tm_wday = 0;
    sunday.tm_mday = 20;
    sunday.tm_hour = 7;
    sunday.tm_min = 5;
    EXPECT_EQ(DeviceController::FormatSetTimeOf(sunday), u"[7.12-20-26]\rSETTIME[07:05:00]");
}

TEST(McTextHelpers, NamesNumbersAndAddresses)
{
    EXPECT_EQ(JoinReplyText(u"Main.Hall"), u"Main Hall");
    EXPECT_EQ(JoinReplyText(u".."), u"  ");
    EXPECT_EQ(JoinReplyText(u""), u"");

    // The texts are compared as numbers read from their leading digits, so "23abc" equals "23",
    // and a text without digits counts as 0. Values too large stop at 2147483647, which is why
    // 99999999999 equals that number.
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool equal;
    } decimals[] = {
        {u"23", u"0023", true}, {u"23", u"23abc", true}, {u"", u"0", true},         {u"23", u"24", false},
        {u" -5", u"-5", true},  {u"abc", u"0", true},    {u"99999999999", u"2147483647", true},
    };
    for (const auto& c : decimals)
        EXPECT_EQ(CompareDecimalTexts(c.a, c.b), c.equal) << CString(c.a) << " / " << CString(c.b);

    EXPECT_EQ(IpTextToHex(u"192.168.1.239"), u"C0A801EF");
    // Missing parts are filled with 00 at the end, so "10.1" becomes 0A 01 00 00 and the result
    // keeps its eight digits.
    EXPECT_EQ(IpTextToHex(u"10.1"), u"0A010000");
    EXPECT_EQ(IpTextToHex(u"1.2.3.300"), u"01020312C");
    EXPECT_EQ(IpTextToHex(u""), u"00000000");

    // Only the first three groups decide, in either letter case. An empty text is no vendor
    // address but does count as a zero one, so callers can treat "no address" and "all zeros"
    // alike.
    EXPECT_TRUE(IsVendorMac(u"3a:c4:17:00:12:34"));
    EXPECT_TRUE(IsVendorMac(u"3A:C4:17:FF:FF:01"));
    EXPECT_FALSE(IsVendorMac(u""));
    EXPECT_FALSE(IsVendorMac(u"3a:c4:18:00:12:34"));
    EXPECT_TRUE(IsZeroMac(u"00:00:00:00:00:00"));
    EXPECT_TRUE(IsZeroMac(u""));
    EXPECT_FALSE(IsZeroMac(u"00:00:00:00:00:01"));
    EXPECT_EQ(MacToHex12(u"00:1a:2b:3c:4d:5e"), u"001A2B3C4D5E");

    // The last literal is in two pieces because a hex escape takes in every hex digit after it:
    // written as one, "\x7Fb" would be a single character.
    for (const char16_t* bad : {u"a\rb", u"a\nb", u"a>b", u"a)b", u"a(b", u"a<b", u"a\tb", u"a\x7F" u"b"})
        EXPECT_FALSE(IsConsoleSafeText(bad)) << CString(bad);
    // Square brackets, braces, commas and ampersands pass; the refused marks are those that frame
    // a command, along with control characters.
    EXPECT_TRUE(IsConsoleSafeText(u"Room 3 - A&B #2 [x], {y}"));
}

// Texts from outside (typed, read from a unit, a switch file or a
// configuration file) never give a record a shape of its own: every builder
// that puts one inside a command refuses it and sends nothing.
TEST(McOperations, HostileTextsAreSentByNoRecordBuilder)
{
    // The first text would close its own record and open a SaveIP one. In each text the refused
    // character is among the first eight, so cutting a name to 8 or 16 characters cannot remove it
    // and hide a missing check.
    const char16_t* hostile[] = {u"A>)(SaveIP<0A0000", u"A(B", u"A)B", u"A<B", u"A>B", u"A\rSPCDF", u"A\nB",
                                 u"A\tB", u"A\x7F" u"B"};
    using Set = void (*)(CSDevice&, const CString&);
    struct Builder {
        const char* what;
        int type;
        int entry;
        // A plain function pointer is enough because the lambdas capture nothing; one that
        // captured a variable would not convert to it.
        Set set;
    } builders[] = {
        {"unit name in (SaveUN<...>)", 37, MC_OP_SAVE_UN, [](CSDevice& d, const CString& t) { d.NewDeviceName = t; }},
        {"eight-character unit name", 10, MC_OP_SAVE_UN, [](CSDevice& d, const CString& t) { d.NewDeviceName = t; }},
        {"unit name in SPCWN", 12, MC_OP_SPCWN, [](CSDevice& d, const CString& t) { d.NewDeviceName = t; }},
        {"version in (SaveAV<...>)", 34, MC_OP_SAVE_AV, [](CSDevice& d, const CString& t) { d.MainVersion = t; }},
        {"release date in (SaveRD<...>)", 34, MC_OP_SAVE_RD, [](CSDevice& d, const CString& t) { d.ReleaseDate = t; }},
    };
    for (const Builder& b : builders) {
        for (const char16_t* text : hostile) {
            SCOPED_TRACE(std::string(b.what) + ": " + CString(text).ToUtf8());
            CSDevice d;
            b.set(d, text);
            d.Controller = new DeviceController(&d, b.type);
            // The whole row is refused: no text with the character stripped or replaced is built.
            EXPECT_EQ(TextOf(d, b.entry), "(none)");
        }
    }
}

// ---- console words --------------------------------------------------------------------

TEST(McConsoleWords, ReadFromTheSettingsWithPlaceholders)
{
    const std::string file = ::testing::TempDir() + "mc_consolewords.ini";
    {
        // Binary mode keeps the "\r\n" line ends as written on every platform. The inner block
        // closes the stream, so the text is on disk before ReadConsoleWords opens the file.
        std::ofstream out(file, std::ios::binary);
        // The "\\r" here puts a backslash and an r into the file, which the reader turns into a
        // carriage return; the real "\r\n" only ends the line. The second identity word is left
        // out on purpose, to show that each missing key falls back to its own placeholder.
        out << "[Console]\r\nidentity_word_1=BOOTWORD\r\nwake_text=\\rONE\\rTWO\\r\r\nsleep_text=ZZZ\\r\r\n";
    }
    const ConsoleWords w = ReadConsoleWords(CString::FromUtf8(file));
    EXPECT_EQ(w.IdentityWord1, u"BOOTWORD");
    EXPECT_EQ(w.IdentityWord2, CONSOLE_PLACEHOLDER_IDENTITY_2);
    EXPECT_EQ(w.WakeText, u"\rONE\rTWO\r");
    EXPECT_EQ(w.SleepText, u"ZZZ\r");

    // A file that does not exist is no error: all four words come back as placeholders.
    const ConsoleWords none = ReadConsoleWords(CString::FromUtf8(::testing::TempDir() + "no_such_file.ini"));
    EXPECT_EQ(none.IdentityWord1, CONSOLE_PLACEHOLDER_IDENTITY_1);
    EXPECT_EQ(none.IdentityWord2, CONSOLE_PLACEHOLDER_IDENTITY_2);
    EXPECT_EQ(none.WakeText, u"\rZMNIHSEJASHVGGLG\rGFMQNRIPGEPXKPLV\r");
    EXPECT_EQ(none.SleepText, u"PNOJPSNIHYZDDTIZ\r");
    std::remove(file.c_str());

    // The input is a, two backslashes, r, a backslash, x and a last backslash. The pair becomes
    // one backslash and uses both up, so the r after it stays a letter. The unknown escape and the
    // lone backslash at the end are kept unchanged.
    EXPECT_EQ(DecodeConsoleText(u"a\\\\r\\x\\"), u"a\\r\\x\\");
}
