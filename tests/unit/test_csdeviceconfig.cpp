// The device configuration object: writers, reader and their round trip.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <set>

#include "common/devicemodels.h"
#include "common/strictjson.h"
#include "common/strutil.h"
#include "device/csdeviceconfigkeys.h"
#include "device/deviceconfigfile.h"
#include "tests/support/devicetestsupport.h"

namespace {

// Parses through ParseConfigDocument, the program's own parser, instead of calling jsoncpp
// directly, so a test's text has to pass the same checks as a real document. A failure is recorded
// with EXPECT and does not end the test: the caller goes on with whatever root holds, and the
// message quotes the text.
Json::Value Parse(const std::string& text)
{
    Json::Value root;
    ConfigDocumentResult r = ParseConfigDocument(text, root);
    EXPECT_TRUE(r.ok()) << r.error << " in " << text;
    return root;
}

// Runs one of the two writers with index -1, which writes the device's members straight into the
// value instead of into an array element. The default is the full writer; avoip selects the one
// that takes the New copies of an encoder's or decoder's network settings.
Json::Value Write(const CSDevice& d, bool avoip = false)
{
    Json::Value v;
    if (avoip)
        d.WriteConfigJsonAvoip(v, -1);
    else
        d.WriteConfigJson(v, -1);
    return v;
}

// Reduces an object to its member names, so tests can compare which keys were written without
// fixing their values. Anything that is not an object, such as a null table element, gives an
// empty set instead of an error.
std::set<std::string> Keys(const Json::Value& v)
{
    std::set<std::string> keys;
    if (v.isObject())
        for (const std::string& k : v.getMemberNames())
            keys.insert(k);
    return keys;
}

// Fills a row with values that depend on the seed, so a field read into the wrong row or the wrong
// member shows up as a difference. Callers need distinct seeds for the rows of one device.
void FillRow(IODeviceInfo& r, int seed)
{
    // The two characters lie outside ASCII, one inside Latin-1 and one beyond it, so each row name
    // has to survive the escaping of the writer and the unescaping of the reader.
    r.Name = CString::Formatted(u"Row %d \u00E9\u4E2D", seed);
    r.IP = CString::Formatted(u"010.000.%03d.%03d", seed % 256, (seed * 7) % 256);
    r.MAC = CString::Formatted(u"00:1A:2B:3C:%02X:%02X", seed % 256, (seed * 3) % 256);
    // Pointers to the integer fields of the row, so one loop can number them. A new integer field
    // of the row must be added here too, or it keeps its starting value and the round trip tests
    // cannot notice when it gets lost.
    int* ints[] = {&r.Index,  &r.Input,  &r.SysID,   &r.Link,     &r.Volume,   &r.Balance,   &r.Bass,
                   &r.Middle, &r.Treble, &r.LipSync, &r.Mute,     &r.LinkStatus, &r.VType,   &r.AType,
                   &r.AFormat, &r.Mono,  &r.HPD,     &r.HDCP,     &r.Enable,   &r.Debug,     &r.AudInput,
                   &r.USBInput, &r.Trigger, &r.isVW, &r.VW_ID,    &r.VW_MainHor, &r.VW_MainVer, &r.VW_MainPos,
                   &r.VW_SubHor, &r.VW_SubVer, &r.VW_SubPos, &r.VW_BezelWidth, &r.VW_BezelHeight,
                   &r.VW_ScreenWidth, &r.VW_ScreenHeight, &r.VW_ScaleWidth, &r.VW_ScaleHeight, &r.VW_MoveLeft,
                   &r.VW_MoveRight, &r.VW_MoveUp, &r.VW_MoveDown, &r.VW_Rotate, &r.VW_Resolution, &r.MosaicType,
                   &r.Local_In, &r.AutoVSwitch, &r.CtrlDisp};
    int k = 0;
    // Seed 1 gives Index 103, Input 104 and so on up to CtrlDisp 149. The list holds fewer than
    // 100 fields, so the ranges of two seeds never overlap and a value tells both its row and its
    // field.
    for (int* p : ints)
        *p = 100 * seed + 3 + k++;
    r.DispIP = CString::Formatted(u"172.016.%03d.001", seed % 256);
}

// The counts and the number of rows are kept apart because they can differ: type 29 announces 5
// inputs while only 4 rows are filled. The other types listed in CountsFor use equal numbers.
struct Counts {
    int inputs, inputRows, outputs, outputRows, walls;
};

// Table sizes each family keeps when read back.
Counts CountsFor(int type)
{
    // These sizes feed FillDevice, so a device is filled with as many rows as its family gives
    // back. A type that falls to the default gets no rows, and the round trip test then skips its
    // row comparison. A type in the wrong case would make the tables differ after the first read.
    switch (type) {
    case 37: case 39: case 41: return {2, 2, 3, 3, 0};
    case 38: case 40: case 42: return {2, 2, 3, 3, 2};
    case 43: case 44: return {3, 3, 2, 2, 2};
    case 5: return {2, 2, 1, 1, 0};
    case 6: return {4, 4, 1, 1, 0};
    case 7: case 12: return {4, 4, 4, 4, 0};
    case 8: case 13: case 11: return {8, 8, 8, 8, 0};
    case 30: return {4, 4, 4, 4, 0};
    case 29: return {5, 4, 4, 4, 0};
    case 46: return {3, 3, 3, 3, 0};
    case 34: case 32: return {2, 2, 3, 3, 0};
    default:
        if (type >= 17 && type <= 27)
            return {3, 3, 3, 3, 0};
        return {0, 0, 0, 0, 0};
    }
}

// A device of the type with every field the format can carry set away from
// its default; paired fields agree except the unit network settings.
void FillDevice(CSDevice& d, int type, const char16_t* version = u"3.10.5")
{
    d.DeviceType = type;
    // The unit and switcher types 37 to 44 get 2 because a switcher's table elements carry their
    // volume and mute keys with that value and lose them with 1. With 1 here, those row fields
    // would not reach the document.
    d.SpecControl = (type >= 37 && type <= 44) ? 2 : 1;
    d.SrcControl = 4;
    d.DeviceName = CString::Formatted(u"Caf\u00E9 %d \u03A9", type);
    d.NewDeviceName = CString::Formatted(u"New \u00E9 %d", type);
    d.MainVersion = version;
    d.MainVersionNumber = 0;
    {
        int p[4] = {0, 0, 0, 0};
        // Builds the number the way the reader is expected to: 3.10.5 becomes 3 * 10000 + 10 * 100
        // + 5 = 31005, and 1.9.99 becomes 10999. Parts that are not in the text stay zero from the
        // initialiser. Type 32 depends on this number, since 20000 and above selects its other
        // layout.
        sscanf(CString(version).ToUtf8().c_str(), "%d.%d.%d", &p[0], &p[1], &p[2]);
        d.MainVersionNumber = p[0] * 10000 + p[1] * 100 + p[2];
    }
    d.VideoVersion = u"V2.4";
    d.BootVersion = u"1.02";
    d.ReleaseDate = u"2024-05-01";
    // The last three bytes must not be FF:FF:FF, or the unit writers would stop after the identity
    // members. Each New address differs from its current one, which lets a test tell from the
    // written value which copy a writer used.
    d.MainMAC = u"00:1A:2B:3C:4D:5E";
    d.NewMainMAC = u"00:1A:2B:3C:4D:5F";
    d.VideoMAC = u"00:1A:2B:3C:4D:60";
    d.NewVideoMAC = u"00:1A:2B:3C:4D:61";
    d.SwitchMAC = u"00:1A:2B:3C:4D:62";
    d.MainIPAddress = u"192.168.001.010";
    d.NewMainIPAddress = u"192.168.001.011";
    d.MainIPMask = u"255.255.000.000";
    d.NewMainIPMask = u"255.000.000.000";
    d.MainIPGateway = u"192.168.001.254";
    d.NewMainIPGateway = u"192.168.001.253";
    d.MainIPPort = u"2323";
    d.NewMainIPPort = u"2424";
    d.VideoIPAddress = u"169.254.010.020";
    d.NewVideoIPAddress = u"169.254.010.021";
    d.VideoIPMask = u"255.255.255.000";
    d.NewVideoIPMask = u"255.255.255.128";
    d.VideoIPGateway = u"169.254.010.001";
    d.NewVideoIPGateway = u"169.254.010.002";
    d.SystemID = 12;
    d.NewSystemID = 13;
    d.MMS_Mode = 3;
    d.Flags = 0x55;
    d.Main_APIPort = d.NewMain_APIPort = 5000;
    d.Control_Mode = d.NewControl_Mode = 4;
    // The port arrays are used from index 1, so that index p belongs to the keys starting with Pp;
    // element 0 is left alone. Level[3] becomes 13 and RSBaudrate[3] becomes 28800, the values the
    // restore test looks for.
    for (int p = 1; p <= 3; ++p) {
        d.Level[p] = d.NewLevel[p] = static_cast<float>(10 + p);
        d.APIMode[p] = d.NewAPIMode[p] = 3 + p;
        d.PortMode[p] = d.NewPortMode[p] = 4 + p;
        d.APIPort[p] = d.NewAPIPort[p] = 6000 + p;
        d.TxGID[p] = d.NewTxGID[p] = 20 + p;
        d.RxGID[p] = d.NewRxGID[p] = 30 + p;
        d.IRType[p] = d.NewIRType[p] = 5 + p;
        d.RSBaudrate[p] = d.NewRSBaudrate[p] = 9600 * p;
        d.RSLength[p] = d.NewRSLength[p] = 6 + p;
        d.RSParity[p] = d.NewRSParity[p] = p;
        d.RSStop[p] = d.NewRSStop[p] = p + 1;
    }
    d.ExpInputsNum = d.NewExpInputsNum = 14;
    d.ExpOutputsNum = d.NewExpOutputsNum = 15;
    d.ExpDevicesNum = d.NewExpDevicesNum = 16;
    d.SelectedMode = 2;
    d.AutoSense = 1;
    d.CamAmpControl = 2;
    d.MicControl = 3;
    d.CamNumber = 4;
    // Seed 77 lies far from the seeds used for the tables, which are 1 to 8 for inputs and 11 to
    // 18 for outputs, so a value of the unit's own row cannot be mistaken for one from a table
    // row.
    FillRow(d.OwnIo, 77);

    // Pointers to whole arrays, not to their first elements, so the type checks that each one has
    // DEVICE_SWITCH_PORTS entries. The order decides the values: Sw_Input is second and gets 210
    // to 217, Sw_OutMute is thirteenth and starts at 320.
    int (*tables[])[DEVICE_SWITCH_PORTS] = {
        &d.Sw_Mode,     &d.Sw_Input,       &d.Sw_Audio,       &d.Sw_TypeSource,  &d.Sw_InLink,   &d.Sw_OutLink,
        &d.Sw_Balanced, &d.Sw_Multiview,   &d.Sw_OnOff,       &d.Sw_InVFormat,   &d.Sw_OutVFormat,
        &d.Sw_ScreenSettings, &d.Sw_OutMute, &d.Sw_NOS,       &d.Sw_EDID,        &d.Sw_ControlType, &d.Sw_PCM,
        &d.Sw_SerialIR, &d.Sw_HDBTLongRange, &d.Sw_Volume,   &d.Sw_Balance,     &d.Sw_Bass,     &d.Sw_Middle,
        &d.Sw_Treble,   &d.Sw_LipSync,     &d.Sw_Mute,        &d.Sw_Enable,      &d.Out_CEC_On,  &d.Out_CEC_Mute,
        &d.Out_CEC_AVMute};
    int base = 200;
    for (auto* table : tables) {
        for (int i = 0; i < DEVICE_SWITCH_PORTS; ++i)
            (*table)[i] = base + i;
        // A step of 10 keeps the ranges apart because each array has 8 entries: 200 to 207, then
        // 210 to 217. Two keys swapped between arrays therefore give different numbers.
        base += 10;
    }

    d.LT_Dev_IPAddress = u"192.168.002.002";
    d.LT_PJLink_IPAddress = u"192.168.002.003";
    d.LT_Dev_Type = 11;
    d.LT_Dev_Delay = 7;
    d.LT_AutoSwitch = 1;
    d.LT_AutoOnOff = 2;
    d.LT_AutoUpDow = 3;
    d.LT_IRtoRS = 4;
    d.LT_SensorTarget = 5;
    d.LT_SensorValue = 6;
    d.LT_Display_Type[0] = 7;
    d.LT_Display_Type[1] = 8;
    d.LT_Display_Delay[0] = 9;
    d.LT_Display_Delay[1] = 10;
    d.LT_Display_Power[0] = 11;
    d.LT_Display_Power[1] = 12;
    d.LT_HB_Type = 13;
    d.LT_HB_Execute = 14;
    d.LT_HB_Port = 15;
    d.LT_Cam_Control = 16;
    d.LT_Amp_Control = 17;
    d.LT_Control_Type = 18;
    d.JB8_OnOff = 1;
    // Entry 0 is the one written as JB8Button_InputOff, the entries 1 to 7 go to the numbered
    // keys. The values run from 30 to 37, so a shift by one is visible.
    for (int i = 0; i < 8; ++i)
        d.JB8Button_Input[i] = 30 + i;
    for (int i = 0; i < 16; ++i) {
        d.Btn_Name[i] = CString::Formatted(u"Key \u00FC%d", i);
        d.Btn_LED[i] = i + 1;
    }

    // Rows are appended, so FillDevice expects a device whose tables are still empty. Input rows
    // take the seeds from 1 and output rows from 11; with at most 8 rows per table the two ranges
    // stay apart.
    Counts c = CountsFor(type);
    d.NumInputs = c.inputs;
    d.NumOutputs = c.outputs;
    for (int i = 0; i < c.inputRows; ++i)
        FillRow(*AddRow(d.Inputs, u""), i + 1);
    for (int i = 0; i < c.outputRows; ++i)
        FillRow(*AddRow(d.Outputs, u""), i + 11);
    // The walls differ in the fields that depend on i: wall 1 gets ID 6, MainVer 2, MainFirst 3
    // and MosaicType 2. MainHor is the same for each wall.
    for (int i = 0; i < c.walls; ++i) {
        d.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
        VideoWallInfo& w = *d.VideoWalls.back();
        w.Name = CString::Formatted(u"Wall \u00E4%d", i);
        w.ID = 5 + i;
        w.MainHor = 3;
        w.MainVer = 1 + i;
        w.MainFirst = 2 + i;
        w.MosaicType = 1 + i;
    }
}

// A type code alone does not fix the layout, since type 32 changes with its version. The version
// is therefore part of the case.
struct RoundTripCase {
    int type;
    const char16_t* version;
};

std::vector<RoundTripCase> AllTypeCodes()
{
    // Covers the codes from 0 up to the model table's size, so a model added to the table joins
    // the tests that use this list without a change here. With 3.10.5, type 32 takes the layout of
    // 20000 and above; the extra case covers the one with tables.
    std::vector<RoundTripCase> cases;
    for (int t = 0; t < DEVICE_MODEL_COUNT; ++t)
        cases.push_back({t, u"3.10.5"});
    cases.push_back({32, u"1.9.99"});  // the control box below 2.0.0 keeps tables
    return cases;
}

}  // namespace

// write -> read -> write gives the same object for every type code: every
// field that the format carries came back.
TEST(DeviceConfigJson, EveryTypeCodeRoundTripsThroughBothWriters)
{
    for (const RoundTripCase& c : AllTypeCodes()) {
        for (bool avoip : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " version " << CString(c.version)
                                            << (avoip ? " avoip" : " full"));
            CSDevice original;
            FillDevice(original, c.type, c.version);
            Json::Value first = Write(original, avoip);

            // The copy starts as a new device, so a field the reader drops keeps its starting
            // value and the second text differs from the first. Reading into the original would
            // hide such a loss.
            CSDevice copy;
            copy.ReadConfigJson(first);
            Json::Value second = Write(copy, avoip);
            EXPECT_EQ(first, second) << first.toStyledString() << "\n---\n" << second.toStyledString();

            EXPECT_EQ(copy.DeviceType, c.type);
            EXPECT_EQ(copy.SpecControl, original.SpecControl);
            // Both writers give the listed codes nothing but DeviceType and SpecControl. The avoip
            // writer does the same for each type outside 37 to 44, so the expectation depends on
            // the writer as well as on the type.
            bool bare = (avoip && (c.type < 37 || c.type > 44)) ||
                        std::set<int>{0, 14, 15, 16, 45, 47, 48}.count(c.type) != 0;
            if (bare) {
                // Two members carry no tables or names, so the checks below would have nothing to
                // compare and are passed over.
                EXPECT_EQ(first.size(), 2u);
                continue;
            }
            EXPECT_GT(first.size(), 2u);

            // Tables come back row for row.
            Counts counts = CountsFor(c.type);
            // From version number 20000 the control box is written without tables, although
            // FillDevice gave it rows. Here 3.10.5 gives 31005 and skips the comparison, while the
            // extra case with 10999 goes through it.
            bool lt = c.type == 32 && original.MainVersionNumber >= 20000;
            if (counts.inputRows && !lt && c.type != 28 && c.type != 31) {
                // This is a lower bound because type 30 comes back with one more input than was
                // written: four elements are followed by a row for the multiview input. The bound
                // is capped at four rows, the most the multiviewer writer puts out.
                ASSERT_GE(copy.Inputs.size(), static_cast<size_t>(std::min(counts.inputRows, 4)));
                ASSERT_TRUE(copy.Inputs[0]);
                EXPECT_EQ(copy.Inputs[0]->Name, original.Inputs[0]->Name);
                ASSERT_TRUE(copy.Outputs.size() >= 1 && copy.Outputs[0]);
                EXPECT_EQ(copy.Outputs[0]->Name, original.Outputs[0]->Name);
            }
        }
    }
}

// The parts of `value` a read neither took nor looked at, by path.
void CollectUntaken(const Json::Value& value, const strictjson::ReadMarks& marks, const std::string& path,
                    std::vector<std::string>& out)
{
    // An untaken part is reported once and not entered, so an unknown object gives a single path
    // such as .Extra and not one for each of its members. Only a taken object or array is searched
    // further, which yields paths like .Inputs[0].In_Name.
    auto visit = [&](const Json::Value& part, const std::string& partPath) {
        if (!marks.WasTaken(part))
            out.push_back(partPath + (marks.WasRefused(part) ? " (wrong kind)" : ""));
        else if (part.isObject() || part.isArray())
            CollectUntaken(part, marks, partPath, out);
    };
    if (value.isObject())
        for (auto it = value.begin(); it != value.end(); ++it)
            visit(*it, path + "." + it.name());
    else if (value.isArray())
        for (Json::ArrayIndex i = 0; i < value.size(); ++i)
            visit(value[i], path + "[" + std::to_string(i) + "]");
}

// What the writer writes, the reader takes, member for member: a scan file
// the program wrote is read whole. What it does not take is marked: a member
// of the wrong kind as such, an unknown one, and what a reader that stops
// early leaves.
TEST(DeviceConfigRead, TheReaderMarksEveryMemberItTakesAndNoOther)
{
    for (const RoundTripCase& c : AllTypeCodes()) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " version " << CString(c.version));
        CSDevice original;
        FillDevice(original, c.type, c.version);
        const Json::Value written = Write(original);
        strictjson::ReadMarks marks;
        CSDevice copy;
        {
            // Marks are collected only while this object lives. The inner block ends it before the
            // marks are examined, so nothing but the read itself can add to them.
            strictjson::MarkReads marking(marks);
            copy.ReadConfigJson(written);
        }
        std::vector<std::string> untaken;
        // The marks are asked about the same value that was read, so the written document is kept
        // in a constant and passed on without a copy in between.
        CollectUntaken(written, marks, "", untaken);
        EXPECT_TRUE(untaken.empty()) << ::testing::PrintToString(untaken);
    }

    // The document mixes the outcomes: DeviceType and DeviceName are taken, MainIPAddress is
    // refused as a number, Extra is unknown, and the tables are left because a unit without
    // MainMAC is not read that far.
    const Json::Value odd = Parse(R"({"DeviceType": "ZV-NX470ENC", "DeviceName": "Hall", "MainIPAddress": 5,
        "Extra": {"a": 1}, "NumInputs": 1, "Inputs": [7]})");
    strictjson::ReadMarks marks;
    CSDevice d;
    {
        strictjson::MarkReads marking(marks);
        d.ReadConfigJson(odd);
    }
    std::vector<std::string> untaken;
    CollectUntaken(odd, marks, "", untaken);
    // No MAC: the unit reader stops before its tables.
    EXPECT_EQ(untaken, (std::vector<std::string>{".Extra", ".Inputs", ".MainIPAddress (wrong kind)", ".NumInputs"}));
    // Without a marker active nothing is marked.
    strictjson::ReadMarks unused;
    CSDevice e;
    e.ReadConfigJson(odd);
    untaken.clear();
    CollectUntaken(odd, unused, "", untaken);
    // None of the six members was marked, and each is reported without being entered, so the
    // number of paths equals the number of members at the root.
    EXPECT_EQ(untaken.size(), odd.size());
}

// Type 40 has root row keys, output rows and walls, so one device covers them all. The document
// holds a single value for each pair, the current one, and the reader puts it into both copies:
// NewSystemID becomes 12 although the original had 13 there.
TEST(DeviceConfigJson, RoundTripRestoresUnitFieldsAndBothCopies)
{
    CSDevice original;
    FillDevice(original, 40);
    CSDevice copy;
    copy.ReadConfigJson(Write(original));
    EXPECT_EQ(copy.ModelName, u"ZV-NX5700DEC");
    EXPECT_EQ(copy.DeviceName, original.DeviceName);
    EXPECT_EQ(copy.NewDeviceName, original.DeviceName);
    EXPECT_EQ(copy.MainIPAddress, u"192.168.001.010");
    EXPECT_EQ(copy.NewMainIPAddress, u"192.168.001.010");
    EXPECT_EQ(copy.MainMAC, u"00:1A:2B:3C:4D:5E");
    EXPECT_EQ(copy.NewMainMAC, u"00:1A:2B:3C:4D:5E");
    EXPECT_EQ(copy.MainVersionNumber, 31005);
    EXPECT_EQ(copy.NewSystemID, 12);
    // FillDevice sets Level[p] to 10 + p, so port 3 has 13. The level is written as an integer,
    // and a whole number comes back unchanged.
    EXPECT_FLOAT_EQ(copy.Level[3], 13.0f);
    EXPECT_FLOAT_EQ(copy.NewLevel[3], 13.0f);
    EXPECT_EQ(copy.NewRSBaudrate[3], 9600 * 3);
    EXPECT_EQ(copy.OwnIo.Name, original.OwnIo.Name);
    EXPECT_EQ(copy.OwnIo.DispIP, original.OwnIo.DispIP);
    EXPECT_EQ(copy.OwnIo.VW_Resolution, original.OwnIo.VW_Resolution);
    ASSERT_EQ(copy.Outputs.size(), 3u);
    EXPECT_EQ(copy.Outputs[2]->VW_ScaleHeight, original.Outputs[2]->VW_ScaleHeight);
    EXPECT_EQ(copy.Outputs[2]->Volume, original.Outputs[2]->Volume);  // SpecControl 2
    ASSERT_EQ(copy.VideoWalls.size(), 2u);
    EXPECT_EQ(copy.VideoWalls[1]->Name, original.VideoWalls[1]->Name);
    // FillDevice gives wall i a MainFirst of 2 + i, so the second wall has 3. A reader that mixed
    // up the two walls would give 2.
    EXPECT_EQ(copy.VideoWalls[1]->MainFirst, 3);
}

// For an encoder the two writers differ in where the name, addresses, port and system ID come
// from: 12 in the full object becomes 13 in the avoip one. SwitchMAC has no New field set here,
// and both writers give the same value. In_Mono appears in the avoip object only.
TEST(DeviceConfigJson, AvoipWriterWritesTheNewCopy)
{
    CSDevice unit;
    FillDevice(unit, 37);
    Json::Value full = Write(unit);
    Json::Value avoip = Write(unit, true);
    EXPECT_EQ(full["DeviceName"].asString(), EscapeUnicode(unit.DeviceName));
    EXPECT_EQ(avoip["DeviceName"].asString(), EscapeUnicode(unit.NewDeviceName));
    EXPECT_EQ(avoip["MainIPAddress"].asString(), "192.168.001.011");
    EXPECT_EQ(avoip["MainMAC"].asString(), "00:1A:2B:3C:4D:5F");
    EXPECT_EQ(avoip["SystemID"].asInt(), 13);
    EXPECT_EQ(avoip["MainIPPort"].asString(), "2424");
    EXPECT_EQ(avoip["SwitchMAC"], full["SwitchMAC"]);
    EXPECT_TRUE(avoip.isMember("In_Mono"));
    EXPECT_FALSE(full.isMember("In_Mono"));

    // Empty New values are not replaced by the current ones. They go through the address
    // formatting and come out as zeros in the full-length form.
    unit.NewMainIPAddress.Empty();
    unit.NewMainMAC.Empty();
    avoip = Write(unit, true);
    EXPECT_EQ(avoip["MainIPAddress"].asString(), "000.000.000.000");
    EXPECT_EQ(avoip["MainMAC"].asString(), "00:00:00:00:00:00");

    // Type 44 is a switcher: although its New name differs, the avoip writer takes DeviceName,
    // just as the full writer does. Only the encoder is checked above for taking the New copies.
    CSDevice sw;
    FillDevice(sw, 44);
    EXPECT_EQ(Write(sw, true)["DeviceName"], Write(sw)["DeviceName"]);
    EXPECT_EQ(Write(sw, true)["DeviceName"].asString(), EscapeUnicode(sw.DeviceName));

    CSDevice decoder;
    FillDevice(decoder, 38);
    EXPECT_TRUE(Write(decoder, true).isMember("Out_Mono"));
    EXPECT_FALSE(Write(decoder).isMember("Out_Mono"));
}

// A MainMAC ending in FF:FF:FF marks a unit whose details are not written, and both writers then
// stop after eight identity members. The avoip writer still takes the name from its New copy.
TEST(DeviceConfigJson, PlaceholderMacWritesTheIdentityOnly)
{
    const std::set<std::string> identity = {"DeviceType", "SpecControl", "DeviceName", "SystemID",
                                            "SrcControl", "MainIPAddress", "VideoIPAddress", "MMS_Mode"};
    CSDevice unit;
    FillDevice(unit, 37);
    unit.MainMAC = u"00:11:22:FF:FF:FF";
    EXPECT_EQ(Keys(Write(unit)), identity);
    EXPECT_EQ(Keys(Write(unit, true)), identity);
    EXPECT_EQ(Write(unit, true)["DeviceName"].asString(), EscapeUnicode(unit.NewDeviceName));

    // The writers compare the text as it stands, so lower-case letters do not count as the
    // placeholder, and neither does an empty or cut-off address. The reader differs: it formats
    // the address first and also stops at the lower-case form.
    for (const char16_t* mac : {u"00:11:22:ff:ff:ff", u"", u"00:11"}) {
        unit.MainMAC = mac;
        EXPECT_GT(Keys(Write(unit)).size(), identity.size()) << CString(mac);
    }
}

// An index of 0 or more turns the value into an array and puts the object at that place; -1 writes
// into the value itself. The same device code thus serves both a single object and the device list
// of a document.
TEST(DeviceConfigJson, PlacementByIndex)
{
    CSDevice a, b;
    FillDevice(a, 35);
    FillDevice(b, 36);
    Json::Value list;
    a.WriteConfigJson(list, 0);
    b.WriteConfigJson(list, 1);
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]["DeviceType"].asString(), "ZV-NX230RX");

    // Writing only index 3 gives four elements: the skipped places 0 to 2 are null and only the
    // last holds an object.
    Json::Value sparse;
    a.WriteConfigJson(sparse, 3);
    ASSERT_EQ(sparse.size(), 4u);
    EXPECT_TRUE(sparse[0].isNull() && sparse[1].isNull() && sparse[2].isNull());
    EXPECT_TRUE(sparse[3].isObject());

    // The keypad has an array of its own inside the object. It must end up below the device in
    // both forms, and must not be confused with the array the device itself is placed in.
    CSDevice keypad;
    FillDevice(keypad, 28);
    Json::Value object;
    keypad.WriteConfigJson(object, -1);
    ASSERT_TRUE(object.isObject());
    EXPECT_TRUE(object["Buttons"].isArray());
    Json::Value placed;
    keypad.WriteConfigJson(placed, 0);
    EXPECT_TRUE(placed[0]["Buttons"].isArray());
}

TEST(DeviceConfigJson, BareTypeCodesWriteTwoMembers)
{
    // FillDevice gives the other fields values as well, so a member that slipped into the short
    // form would appear in the key set. The first check concerns the full writer, the second the
    // avoip writer.
    for (int type = 0; type < DEVICE_MODEL_COUNT; ++type) {
        CSDevice d;
        FillDevice(d, type);
        if (std::set<int>{0, 14, 15, 16, 45, 47, 48}.count(type)) {
            EXPECT_EQ(Keys(Write(d)), (std::set<std::string>{"DeviceType", "SpecControl"})) << type;
        }
        if (type < 37 || type > 44) {
            EXPECT_EQ(Write(d, true).size(), 2u) << type;
        }
    }
    // Code 45 writes its model name although it gets only the two common members, so the type can
    // still be found again when the object is read.
    CSDevice d;
    d.DeviceType = 45;
    EXPECT_EQ(Write(d)["DeviceType"].asString(), "RU-Rivaduro");
}

// In a switcher's rows the volume and mute keys are written when SpecControl is 2 and left out
// when it is 1, for inputs and outputs alike. A document saved with 1 therefore does not carry
// those row values.
TEST(DeviceConfigJson, VolumeKeysOfSwitcherTablesFollowSpecControl)
{
    CSDevice sw;
    FillDevice(sw, 43);
    sw.SpecControl = 2;
    Json::Value v = Write(sw);
    EXPECT_TRUE(v["Inputs"][0].isMember("In_Volume") && v["Inputs"][0].isMember("In_Mute"));
    EXPECT_TRUE(v["Outputs"][0].isMember("Out_Volume") && v["Outputs"][0].isMember("Out_Mute"));
    sw.SpecControl = 1;
    v = Write(sw);
    EXPECT_FALSE(v["Inputs"][0].isMember("In_Volume") || v["Inputs"][0].isMember("In_Mute"));
    EXPECT_FALSE(v["Outputs"][0].isMember("Out_Volume") || v["Outputs"][0].isMember("Out_Mute"));

    // In an encoder or decoder these keys stand at the root, and they are written with SpecControl
    // 0 too. Changing DeviceType on the filled device is enough to switch from the input keys to
    // the output keys.
    CSDevice unit;
    FillDevice(unit, 37);
    unit.SpecControl = 0;
    EXPECT_TRUE(Write(unit).isMember("In_Volume"));
    unit.DeviceType = 38;
    EXPECT_TRUE(Write(unit).isMember("Out_Volume"));
}

// The number of elements is limited by both the count and the rows: five rows with NumInputs 2
// give 2, and two rows with NumInputs 5 also give 2. Neither a count that is too high nor surplus
// rows show in the document.
TEST(DeviceConfigJson, TableBoundsAndEmptySlots)
{
    CSDevice sw;
    sw.DeviceType = 43;
    for (int i = 0; i < 5; ++i)
        AddRow(sw.Inputs, CString::Formatted(u"in%d", i));
    sw.NumInputs = 2;
    EXPECT_EQ(Write(sw)["Inputs"].size(), 2u);
    sw.NumInputs = 5;
    sw.Inputs.resize(2);
    EXPECT_EQ(Write(sw)["Inputs"].size(), 2u);

    // An empty slot between two rows keeps its place as null, so the element index still matches
    // the row index. With rows a, empty, c the third element stays at index 2.
    sw.Inputs.clear();
    AddRow(sw.Inputs, u"a");
    sw.Inputs.push_back(nullptr);
    AddRow(sw.Inputs, u"c");
    sw.NumInputs = 3;
    Json::Value in = Write(sw)["Inputs"];
    ASSERT_EQ(in.size(), 3u);
    EXPECT_TRUE(in[0].isObject() && in[1].isNull() && in[2].isObject());
    // Empty slots at the end leave no elements: rows a, empty, empty give an array of one,
    // although NumInputs is still 3.
    sw.Inputs[2].reset();
    EXPECT_EQ(Write(sw)["Inputs"].size(), 1u);

    // Without any rows the key is still present with an empty array, so a reader finds a table of
    // zero elements and not a missing one.
    EXPECT_TRUE(Write(sw)["Outputs"].isArray());
    EXPECT_EQ(Write(sw)["Outputs"].size(), 0u);
    // No count was set for the walls, so NumVWs comes from the number of walls in the vector.
    sw.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    sw.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    EXPECT_EQ(Write(sw)["NumVWs"].asInt(), 2);
    EXPECT_EQ(Write(sw)["VidWalls"].size(), 2u);
}

// No rows are added here, yet two elements appear, because these families make their outputs from
// NumOutputs and the Sw_ arrays. Out_Name is missing since there is no row to take it from. Types
// 7 and 8 also write Out_Enable, types 5 and 6 do not.
TEST(DeviceConfigJson, SmallSwitcherOutputsFollowNumOutputsAlone)
{
    for (int type : {5, 6, 7, 8}) {
        CSDevice d;
        d.DeviceType = type;
        d.NumOutputs = 2;
        d.Sw_Input[1] = 3;
        Json::Value out = Write(d)["Outputs"];
        ASSERT_EQ(out.size(), 2u) << type;
        std::set<std::string> expected = {"Out_Input"};
        if (type >= 7)
            expected.insert("Out_Enable");
        EXPECT_EQ(Keys(out[0]), expected);
        EXPECT_EQ(out[1]["Out_Input"].asInt(), 3);
    }
}

// The 8-entry switcher arrays are never read past their end, whatever the
// counts say; the extra elements keep what the rows give.
TEST(DeviceConfigJson, SwitcherArrayIndexesAreBounded)
{
    CSDevice d;
    d.DeviceType = 8;
    // Without rows the elements come from the 8-entry arrays alone, so a count of a million gives
    // 8 elements.
    d.NumOutputs = 1000000;
    EXPECT_EQ(Write(d)["Outputs"].size(), 8u);
    // Ten rows raise the table to ten elements. Elements 0 to 7 can still take keys from the
    // arrays, while element 9 has only the name its row provides.
    for (int i = 0; i < 10; ++i)
        AddRow(d.Outputs, CString::Formatted(u"o%d", i));
    Json::Value out = Write(d)["Outputs"];
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(Keys(out[9]), (std::set<std::string>{"Out_Name"}));

    // Twelve rows with counts of 12 pass the eight switch ports in several families. The elements
    // 8 to 11 keep their names but lose the keys taken from the arrays, so element 7 must have
    // more members than element 11.
    for (int type : {11, 12, 13, 17, 22, 27, 46}) {
        CSDevice m;
        m.DeviceType = type;
        m.NumInputs = m.NumOutputs = 12;
        for (int i = 0; i < 12; ++i) {
            AddRow(m.Inputs, CString::Formatted(u"i%d", i));
            AddRow(m.Outputs, CString::Formatted(u"o%d", i));
        }
        Json::Value v = Write(m);
        ASSERT_EQ(v["Inputs"].size(), 12u) << type;
        ASSERT_EQ(v["Outputs"].size(), 12u) << type;
        EXPECT_TRUE(v["Inputs"][11].isMember("In_Name"));
        EXPECT_GT(v["Inputs"][7].size(), v["Inputs"][11].size()) << type;
    }
}

// FillDevice leaves four input rows and two more are added, while NumInputs is lowered to 1. Four
// elements are written all the same: these two families follow neither the count nor the surplus
// rows.
TEST(DeviceConfigJson, MultiviewerTablesStopAtFourRows)
{
    for (int type : {29, 30}) {
        CSDevice d;
        FillDevice(d, type);
        for (int i = 0; i < 2; ++i)
            AddRow(d.Inputs, u"extra");
        d.NumInputs = 1;
        Json::Value v = Write(d);
        EXPECT_EQ(v["Inputs"].size(), 4u) << type;
        EXPECT_EQ(v["Outputs"].size(), 4u) << type;
        // The document says enabled where the record says muted, so the value is turned round as 1
        // - mute. FillDevice sets Sw_OutMute[0] to 320, which gives -319; a value other than 0 or
        // 1 shows that it is a subtraction and not a choice between two states.
        EXPECT_EQ(v["Outputs"][0]["Out_Enable"].asInt(), 1 - d.Sw_OutMute[0]);
    }
}

// The OSD values of output i are stored in the input row with the same index: isVW holds In_OSD.
// Output 0 has such a row, output 1 meets an empty slot and outputs 2 and 3 lie past the end, so
// only the first gets the four keys.
TEST(DeviceConfigJson, Type30OsdKeysOnlyFromExistingInputRows)
{
    CSDevice d;
    d.DeviceType = 30;
    for (int i = 0; i < 4; ++i)
        AddRow(d.Outputs, u"out");
    AddRow(d.Inputs, u"in")->isVW = 1;
    d.Inputs.push_back(nullptr);
    Json::Value out = Write(d)["Outputs"];
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0]["In_OSD"].asInt(), 1);
    for (int i = 1; i < 4; ++i) {
        for (const char* key : {"In_OSD", "In_SizeOSD", "In_X_OSD", "In_Y_OSD"})
            EXPECT_FALSE(out[i].isMember(key)) << i << key;
        // Bezel_Left comes from the output row, so it does not depend on an input row being there.
        EXPECT_TRUE(out[i].isMember("Bezel_Left"));
    }
}

TEST(DeviceConfigJson, ControllerTablesAndControlBoxModes)
{
    // For type 34 the two places use different sources: the NumOutputs key gives the number of
    // rows, here 3, while the Outputs table is written only when the NumOutputs field is not zero.
    // Here the field is 0, so the document has the count without the table.
    CSDevice m;
    m.DeviceType = 34;
    for (int i = 0; i < 3; ++i)
        AddRow(m.Outputs, u"o");
    m.NumOutputs = 0;
    Json::Value v = Write(m);
    EXPECT_EQ(v["NumOutputs"].asInt(), 3);
    EXPECT_FALSE(v.isMember("Outputs"));
    EXPECT_FALSE(v.isMember("Inputs"));

    CSDevice box;
    // 1.99.99 gives 10000 + 9900 + 99 = 19999, the last number below the change of layout at
    // 20000.
    FillDevice(box, 32, u"1.99.99");
    EXPECT_EQ(box.MainVersionNumber, 19999);
    v = Write(box);
    EXPECT_TRUE(v.isMember("Outputs") && v.isMember("NumInputs"));
    EXPECT_FALSE(v.isMember("LT_Dev_Type"));
    // Only the number is changed, the version text stays at 1.99.99. The writer therefore decides
    // by MainVersionNumber, and code that sets the text has to keep the number in step with it.
    box.MainVersionNumber = 20000;
    v = Write(box);
    EXPECT_FALSE(v.isMember("Outputs") || v.isMember("Inputs") || v.isMember("NumInputs"));
    EXPECT_EQ(v["LT_Dev_IPAddress"].asString(), "192.168.002.002");
    // The entry for the off button is index 0 of the array, and the input of output 2 comes from
    // Sw_Input[1], since the keys count from 1 and the arrays from 0.
    EXPECT_EQ(v["JB8Button_InputOff"].asInt(), box.JB8Button_Input[0]);
    EXPECT_EQ(v["LT_Output2_Input"].asInt(), box.Sw_Input[1]);
}

// The output key appears in a single element, whose place depends on the type: index 1 for types
// 17 to 25 and index 0 for 26 and 27. Its value comes from Sw_HDBTLongRange[1] in both cases, so
// the element index must not be used as the array index. The input key stands in element 0.
TEST(DeviceConfigJson, HdbtLongRangeStandsInOneElement)
{
    for (int type = 17; type <= 27; ++type) {
        CSDevice d;
        FillDevice(d, type);
        Json::Value v = Write(d);
        int hdbt = type >= 26 ? 0 : 1;
        for (Json::ArrayIndex i = 0; i < v["Outputs"].size(); ++i)
            EXPECT_EQ(v["Outputs"][i].isMember("Out_HDBTLongRange"), static_cast<int>(i) == hdbt) << type;
        EXPECT_EQ(v["Outputs"][hdbt]["Out_HDBTLongRange"].asInt(), d.Sw_HDBTLongRange[1]);
        for (Json::ArrayIndex i = 0; i < v["Inputs"].size(); ++i)
            EXPECT_EQ(v["Inputs"][i].isMember("In_HDBTLongRange"), i == 0) << type;
    }
}

TEST(DeviceConfigJson, ButtonsLevelsAndTextForms)
{
    // The keypad has no names set by the test, so the eight elements show the names a new device
    // starts with, numbered from 1: the last one, index 7, is Button 8.
    CSDevice keypad;
    keypad.DeviceType = 31;
    Json::Value v = Write(keypad);
    ASSERT_EQ(v["Buttons"].size(), 8u);
    EXPECT_EQ(v["Buttons"][7]["Btn_Name"].asString(), "Button 8");

    CSDevice unit;
    FillDevice(unit, 37);
    // The level is a float in the record and an integer in the document. It is cut toward zero and
    // not rounded: 7.9 gives 7, and -1.5 gives -1 and not -2.
    unit.Level[1] = 7.9f;
    unit.Level[2] = -1.5f;
    // Short forms are filled up when written: each part of the address gets three digits, and each
    // part of the MAC two upper-case digits.
    unit.MainIPAddress = u"192.168.1.10";
    unit.MainMAC = u"a:b:c:d:e:f";
    v = Write(unit);
    EXPECT_EQ(v["P1_Level"].asInt(), 7);
    EXPECT_EQ(v["P2_Level"].asInt(), -1);
    EXPECT_EQ(v["MainIPAddress"].asString(), "192.168.001.010");
    EXPECT_EQ(v["MainMAC"].asString(), "0A:0B:0C:0D:0E:0F");

    CSDevice cafe;
    cafe.DeviceType = 35;
    cafe.DeviceName = u"Caf\u00E9";
    v = Write(cafe);
    // The name is escaped before it becomes a JSON string, so the value holds a real backslash
    // followed by u00E9. In the document's text JSON escapes that backslash once more, which gives
    // two of them.
    EXPECT_EQ(v["DeviceName"].asString(), "Caf\\u00E9");
    EXPECT_NE(v.toStyledString().find("\"Caf\\\\u00E9\""), std::string::npos);
    cafe.DeviceName = u"Plain";
    EXPECT_EQ(Write(cafe)["DeviceName"].asString(), "Plain");
}

// The order in the text follows the bytes of the names and not the order in which the writer sets
// them. The four keys come from different groups of members, so a writer that put out its groups
// one after another would fail here.
TEST(DeviceConfigJson, MembersStandInByteOrder)
{
    CSDevice unit;
    FillDevice(unit, 37);
    std::string text = WriteDeviceConfigDocument({&unit});
    size_t a = text.find("\"DeviceName\""), b = text.find("\"DeviceType\""), c = text.find("\"Flags\""),
           d = text.find("\"In_AFormat\"");
    // Checking the last position is enough: npos is the largest value of size_t, so a missing key
    // among the first three would break the chain of comparisons below.
    ASSERT_NE(d, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_LT(c, d);
}

// A new unit saved before anything was read from it: its document carries the
// record's starting values (addresses in the plain three-digit form).
TEST(DeviceConfigJson, NewUnitsAreSavedWithTheirStartingValues)
{
    // The expected value is a Json::Value, so the kind is compared along with the content:
    // MainIPPort must be the text 23, while the API ports must be integers. The ports count up
    // from 4580, which gives 4581 for P1 and 4583 for P3.
    struct Row {
        int type;
        const char* key;
        Json::Value want;
    } rows[] = {
        {37, "DeviceName", " "},
        {37, "MainIPAddress", "000.000.000.000"},
        {37, "MainIPMask", "255.255.255.000"},
        {37, "MainIPGateway", "000.000.000.001"},
        {37, "MainIPPort", "23"},
        {37, "VideoIPAddress", "000.000.000.002"},
        {37, "VideoIPMask", "255.255.000.000"},
        {37, "VideoIPGateway", "000.000.000.002"},
        {37, "Main_APIPort", 4580},
        {37, "P1_APIPort", 4581},
        {37, "P3_APIPort", 4583},
        {37, "P1_PortMode", 2},
        {37, "P3_PortMode", 2},
        {37, "P1_APIMode", 2},
        {37, "P1_IRType", 1},
        {37, "P2_Level", 7},
        {37, "P2_RSBaudrate", 57600},
        {37, "P3_RSLength", 8},
        {37, "P3_RSParity", 0},
        {37, "In_Balance", 20},
        {38, "Out_Balance", 20},
        {38, "VW_MainHor", 1},
        {38, "VW_MainVer", 1},
        {38, "VW_MainPos", 1},
        {38, "VW_BezelWidth", 1},
        {38, "VW_ScaleHeight", 1},
        {31, "Control_Mode", 3},
        {31, "IP_Port_Control", 4580},
        {31, "IP_Port_2", 4582},
        {31, "RS232_Baudrate", 57600},
        {31, "RS232_Length", 8},
    };
    for (const Row& r : rows) {
        // A fresh device is used for each entry, with only the type and SpecControl set, so the
        // values seen are those the constructor leaves.
        CSDevice d;
        d.DeviceType = r.type;
        d.SpecControl = r.type == 31 ? 1 : 0;
        EXPECT_EQ(Write(d)[r.key], r.want) << r.type << " " << r.key;
    }
    CSDevice keypad;
    keypad.DeviceType = 31;
    keypad.SpecControl = 1;
    const Json::Value buttons = Write(keypad)["Buttons"];
    ASSERT_EQ(buttons.size(), 8u);
    for (Json::ArrayIndex i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]["Btn_Name"], "Button " + std::to_string(i + 1));
}

// A switcher's table elements without members come up as new rows and walls,
// and are saved so.
TEST(DeviceConfigRead, ElementsWithoutMembersAreNewRowsAndWalls)
{
    CSDevice sw;
    // The counts must be in the document: a switcher takes no more rows and walls than NumInputs,
    // NumOutputs and NumVWs allow, and takes none when they are missing.
    sw.ReadConfigJson(Parse(R"({"DeviceType": "NX5700-Switcher", "NumInputs": 1, "NumOutputs": 1, "NumVWs": 1,
        "Inputs": [{}], "Outputs": [{}], "VidWalls": [{}]})"));
    ASSERT_EQ(sw.Outputs.size(), 1u);
    ASSERT_EQ(sw.VideoWalls.size(), 1u);
    const IODeviceInfo& out = *sw.Outputs[0];
    EXPECT_EQ(out.Index, -1);
    EXPECT_EQ(out.Balance, 20);
    EXPECT_EQ(out.TreeItem, nullptr);
    const VideoWallInfo& wall = *sw.VideoWalls[0];
    // The first and the last of a hundred windows are checked. Their numbers start at 1 while
    // their sources start at 0, so window 99 has Number 100 and Source 99.
    for (int i : {0, 99}) {
        EXPECT_EQ(wall.Windows[i].Number, i + 1);
        EXPECT_EQ(wall.Windows[i].Source, i);
        EXPECT_EQ(wall.Windows[i].Alpha, 255);
    }

    // Saving what was read shows that the starting values are written out and not left away: the
    // empty element comes back with 1 in its size keys, and the wall as 2 by 2 starting at 1.
    const Json::Value saved = Write(sw);
    for (const char* key : {"Out_VW_MainHor", "Out_VW_MainVer", "Out_VW_MainPos", "Out_VW_SubHor", "Out_VW_SubVer",
                            "Out_VW_SubPos", "Out_VW_BezelWidth", "Out_VW_BezelHeight", "Out_VW_ScreenWidth",
                            "Out_VW_ScreenHeight", "Out_VW_ScaleWidth", "Out_VW_ScaleHeight"})
        EXPECT_EQ(saved["Outputs"][0][key], 1) << key;
    const Json::Value& w = saved["VidWalls"][0];
    EXPECT_EQ(w["VW_Name"], "Video Wall");
    EXPECT_EQ(w["VW_MainHor"], 2);
    EXPECT_EQ(w["VW_MainVer"], 2);
    EXPECT_EQ(w["VW_MainFirst"], 1);
}

// ---- reader -----------------------------------------------------------------

TEST(DeviceConfigRead, IntegersOfAnyOtherJsonTypeLeaveTheField)
{
    // SpecControl starts at 9, so an expected 9 means the member was ignored. Only a JSON integer
    // that fits an int is taken: 2.0 and 2e0 have a whole value but are refused because of their
    // form, and 2147483648 because it is one too large.
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {
        {"2", 2},          {"2.0", 9},         {"\"2\"", 9},        {"true", 9}, {"null", 9},
        {"[2]", 9},        {"{\"a\":2}", 9},   {"2147483647", 2147483647}, {"2147483648", 9},
        {"-2147483648", -2147483647 - 1},      {"-2147483649", 9},  {"2e0", 9},  {"1e10", 9},
    };
    for (const Case& c : cases) {
        CSDevice d;
        d.SpecControl = 9;
        d.ReadConfigJson(Parse(std::string("{\"SpecControl\": ") + c.value + "}"));
        EXPECT_EQ(d.SpecControl, c.expected) << c.value;
    }
    CSDevice d;
    Json::Value v;
    // A value built in code can be unsigned, a kind the parser does not give for a small number
    // such as 5. It is accepted as long as it fits the signed field.
    v["SpecControl"] = Json::Value(5u);  // unsigned from code, fits
    d.ReadConfigJson(v);
    EXPECT_EQ(d.SpecControl, 5);
}

// The type is set beforehand because the document has no DeviceType, and without a family the name
// would not be looked at. NewDeviceName stays empty as well, so a refused text touches neither of
// the two copies.
TEST(DeviceConfigRead, TextsOfAnyOtherJsonTypeLeaveTheField)
{
    for (const char* value : {"5", "null", "true", "[\"x\"]", "{}"}) {
        CSDevice d;
        d.DeviceType = 35;
        d.DeviceName = u"keep";
        d.ReadConfigJson(Parse(std::string("{\"DeviceName\": ") + value + "}"));
        EXPECT_EQ(d.DeviceName, u"keep") << value;
        EXPECT_TRUE(d.NewDeviceName.IsEmpty()) << value;
    }
    CSDevice d;
    d.DeviceType = 35;
    d.ReadConfigJson(Parse(R"({"DeviceName": "Caf\\u00e9 \\u00E9", "MainIPAddress": "10.0.0.5"})"));
    EXPECT_EQ(d.DeviceName, u"Caf\u00E9 \u00E9");
    EXPECT_EQ(d.NewDeviceName, d.DeviceName);
    EXPECT_EQ(d.MainIPAddress, u"010.000.000.005");
}

// The comparison distinguishes upper and lower case. With an unknown name the type stays 0, which
// has no family: SpecControl is still read, since it belongs to the common members, but DeviceName
// keeps its starting value, a single space.
TEST(DeviceConfigRead, DeviceTypeMatchesExactlyOrNotAtAll)
{
    CSDevice d;
    d.ReadConfigJson(Parse(R"({"DeviceType": "zv-nx470enc", "SpecControl": 1, "DeviceName": "x"})"));
    EXPECT_EQ(d.DeviceType, 0);
    EXPECT_EQ(d.ModelName, u"Other");
    EXPECT_EQ(d.SpecControl, 1);
    EXPECT_EQ(d.DeviceName, u" ");

    // An unknown type name keeps the type the device already had, and the rest is then read by
    // that type's rules. Here that is 35, so DeviceName is taken.
    CSDevice kept;
    kept.DeviceType = 35;
    kept.ReadConfigJson(Parse(R"({"DeviceType": "NoSuchModel", "DeviceName": "x"})"));
    EXPECT_EQ(kept.DeviceType, 35);
    EXPECT_EQ(kept.DeviceName, u"x");

    CSDevice named;
    named.ReadConfigJson(Parse(R"({"DeviceType": "ZV-NX470ENC"})"));
    EXPECT_EQ(named.DeviceType, 37);
    EXPECT_EQ(named.ModelName, u"ZV-NX470ENC");
}

TEST(DeviceConfigRead, UnitMacRules)
{
    // Lower-case placeholder: formatted, it ends in :FF:FF:FF and reading stops.
    CSDevice d;
    // The 7 serves as a mark: the version in the document would give 20000, so a 7 afterwards
    // proves that reading ended before MainVersion. MMS_Mode is taken before that point, and the
    // placeholder itself is not stored.
    d.MainVersionNumber = 7;
    d.ReadConfigJson(Parse(R"({"DeviceType": "ZV-NX470ENC", "MainMAC": "00:11:22:ff:ff:ff",
        "MMS_Mode": 2, "MainVersion": "2.0.0", "DeviceName": "A"})"));
    EXPECT_EQ(d.MMS_Mode, 2);
    EXPECT_EQ(d.MainVersionNumber, 7);
    EXPECT_TRUE(d.MainVersion.IsEmpty());
    EXPECT_TRUE(d.MainMAC.IsEmpty());
    EXPECT_EQ(d.DeviceName, u"A");

    // Without a MainMAC member reading ends even earlier than with the placeholder: name and
    // address are taken, but MMS_Mode keeps 0 and the table is not read.
    CSDevice none;
    none.ReadConfigJson(Parse(R"({"DeviceType": "ZV-NX470ENC", "DeviceName": "B", "MainIPAddress": "1.2.3.4",
        "MMS_Mode": 2, "NumInputs": 1, "Inputs": [{}]})"));
    EXPECT_EQ(none.DeviceName, u"B");
    EXPECT_EQ(none.MainIPAddress, u"001.002.003.004");
    EXPECT_EQ(none.MMS_Mode, 0);
    EXPECT_TRUE(none.Inputs.empty());

    // An empty text is not the same as a missing member. It is formatted to zeros, which is not
    // the placeholder, so reading goes on to the version. SwitchMAC, which the document lacks,
    // gets zeros as well.
    CSDevice empty;
    empty.ReadConfigJson(Parse(R"({"DeviceType": "ZV-NX470ENC", "MainMAC": "", "MainVersion": "1.2.3"})"));
    EXPECT_EQ(empty.MainMAC, u"00:00:00:00:00:00");
    EXPECT_EQ(empty.SwitchMAC, u"00:00:00:00:00:00");
    EXPECT_EQ(empty.MainVersionNumber, 10203);
}

// Reading numbers stops at the first part that does not fit: 1.2 gives 10200 with a zero last
// part, V1.2.3 gives 0 because of the letter, and a leading blank does no harm. MainVersion keeps
// the text as it was in the document.
TEST(DeviceConfigRead, VersionNumbers)
{
    struct Case {
        const char* text;
        int number;
    };
    for (const Case& c : {Case{"3.10.5", 31005}, Case{"1.2", 10200}, Case{"V1.2.3", 0}, Case{"2.1.3", 20103},
                          Case{" 2.0.0", 20000}}) {
        CSDevice d;
        d.DeviceType = 35;
        d.ReadConfigJson(Parse(std::string("{\"MainVersion\": \"") + c.text + "\"}"));
        EXPECT_EQ(d.MainVersionNumber, c.number) << c.text;
        EXPECT_EQ(d.MainVersion, CString(c.text));
    }
}

TEST(DeviceConfigRead, AppendedTableCounts)
{
    // A format string for snprintf: the %s is the place where each case puts its count members,
    // and the tables after it always hold five inputs and one wall.
    const char* unit = R"({"DeviceType": "ZV-NX470ENC", "MainMAC": "00:01:02:03:04:05", %s
        "Inputs": [{"In_Name":"a"},{"In_Name":"b"},{"In_Name":"c"},{"In_Name":"d"},{"In_Name":"e"}],
        "VidWalls": [{"VW_Name":"w"}]})";
    struct Case {
        const char* counts;
        size_t rows;
        size_t walls;
    };
    // The count limits the rows but cannot create any: 2 takes two of five, 9 takes the five there
    // are. A negative count sets no limit, while a missing one counts as zero. The walls follow
    // NumVWs in the same way, so only the last case gets one.
    for (const Case& c : {Case{"\"NumInputs\": 2,", 2, 0}, Case{"\"NumInputs\": -1,", 5, 0}, Case{"", 0, 0},
                          Case{"\"NumInputs\": 9, \"NumVWs\": 3,", 5, 1}}) {
        CSDevice d;
        char text[512];
        snprintf(text, sizeof text, unit, c.counts);
        d.ReadConfigJson(Parse(text));
        EXPECT_EQ(d.Inputs.size(), c.rows) << c.counts;
        EXPECT_EQ(d.VideoWalls.size(), c.walls) << c.counts;
    }

    // A null element still makes a row, with its starting values, so the row after it keeps index
    // 2. An element the writer left null for an empty slot thus comes back as a new row.
    CSDevice d;
    d.ReadConfigJson(Parse(R"({"DeviceType": "ZV-NX5700DEC", "MainMAC": "00:01:02:03:04:05", "NumOutputs": 3,
        "Outputs": [{"Out_Name":"a"}, null, {"Out_Name":"c", "Out_IP": "192.168.1.5"}]})"));
    ASSERT_EQ(d.Outputs.size(), 3u);
    EXPECT_TRUE(d.Outputs[1]->Name.IsEmpty());
    EXPECT_EQ(d.Outputs[1]->Balance, 20);
    EXPECT_EQ(d.Outputs[2]->IP, u"192.168.001.005");
}

TEST(DeviceConfigRead, SwitcherResetsAndAppends)
{
    // A switcher clears its name and counts before reading. The old count of 4 is therefore gone,
    // and since the document gives no NumInputs, its one input is not taken.
    CSDevice sw;
    sw.DeviceName = u"old";
    sw.NumInputs = 4;
    sw.ReadConfigJson(Parse(R"({"DeviceType": "NX470-Switcher", "Inputs": [{"In_Name": "a"}]})"));
    EXPECT_TRUE(sw.Inputs.empty());
    EXPECT_EQ(sw.NumInputs, 0);
    EXPECT_TRUE(sw.DeviceName.IsEmpty());

    const std::string text = R"({"DeviceType": "NX5700-Switcher", "DeviceName": "Sys", "NumInputs": 2,
        "NumOutputs": 1, "NumVWs": 1, "SrcControl": 3,
        "Inputs": [{"In_Name": "a"}, {"In_Name": "b", "In_IP": "10.0.0.2"}],
        "Outputs": [{"Out_Name": "o"}], "VidWalls": [{"VW_Name": "w", "VW_MainFirst": 1}]})";
    CSDevice s2;
    s2.ReadConfigJson(Parse(text));
    EXPECT_EQ(s2.DeviceName, u"Sys");
    EXPECT_EQ(s2.SrcControl, 3);
    EXPECT_TRUE(s2.MainIPAddress.IsEmpty());  // first input has no In_IP
    // Reading the same text again appends to the tables, so 2 inputs become 4. Code that wants to
    // replace a switcher's content has to start with a new device or clear the tables first.
    s2.ReadConfigJson(Parse(text));
    EXPECT_EQ(s2.Inputs.size(), 4u);
    EXPECT_EQ(s2.Outputs.size(), 2u);
    EXPECT_EQ(s2.VideoWalls.size(), 2u);

    // A switcher's document has no address member of its own, so MainIPAddress comes from the
    // In_IP of the first input, in padded form. Without that member, as above, it stays empty.
    CSDevice s3;
    s3.ReadConfigJson(Parse(R"({"DeviceType": "NX470-Switcher", "NumInputs": 1,
        "Inputs": [{"In_IP": "192.168.1.7"}]})"));
    EXPECT_EQ(s3.MainIPAddress, u"192.168.001.007");
}

TEST(DeviceConfigRead, RebuiltTables)
{
    const std::string type8 = R"({"DeviceType": "ZV-8x8RWB", "Inputs": [{"In_Name": "a"}, {"In_Name": "b"}],
        "Outputs": [{"Out_Name": "o", "Out_Input": 3, "Out_Enable": 1}]})";
    // In this family a table in the document replaces the rows, in contrast to the switchers that
    // append: two reads of the same text still give two inputs.
    CSDevice d;
    d.ReadConfigJson(Parse(type8));
    d.ReadConfigJson(Parse(type8));
    EXPECT_EQ(d.Inputs.size(), 2u);
    EXPECT_EQ(d.Outputs.size(), 1u);
    EXPECT_EQ(d.ModelName, u"ZV-8x8RWB");
    EXPECT_EQ(d.Sw_Input[0], 3);

    // A missing table leaves the rows alone, while an empty array removes them. NumInputs does not
    // follow the rows here: it is set by the type, 8 for one model and 4 for the other.
    CSDevice e;
    AddRow(e.Inputs, u"stay");
    e.ReadConfigJson(Parse(R"({"DeviceType": "ZV-8x8RWB"})"));
    EXPECT_EQ(e.Inputs.size(), 1u);
    EXPECT_EQ(e.NumInputs, 8);
    e.ReadConfigJson(Parse(R"({"DeviceType": "ZV-4x4RWB", "Inputs": []})"));
    EXPECT_TRUE(e.Inputs.empty());
    EXPECT_EQ(e.NumInputs, 4);
    EXPECT_EQ(e.ModelName, u"ZV-4x4RWB");

    // This model name stands for more than one variant. With SpecControl 1 the displayed name gets
    // the ending -2, so ModelName need not equal the DeviceType text.
    CSDevice fz;
    fz.ReadConfigJson(Parse(R"({"DeviceType": "ZV-FZ4x4G", "SpecControl": 1})"));
    EXPECT_EQ(fz.ModelName, u"ZV-FZ4x4G-2");
}

TEST(DeviceConfigRead, MultiviewerTables)
{
    // The array is left open on purpose, so each case can close it or add more elements before the
    // bracket.
    std::string four = R"([{"In_Name":"1"},{"In_Name":"2"},{"In_Name":"3"},{"In_Name":"4"})";
    CSDevice t30;
    t30.ReadConfigJson(Parse(R"({"DeviceType": "ZV-HV4x4ProK", "Inputs": )" + four + "]}"));
    // Type 30 adds a row for the multiview input after the four that were read. That row has no
    // name and is not counted, so NumInputs is 4 with five rows in the vector.
    EXPECT_EQ(t30.Inputs.size(), 5u);
    EXPECT_EQ(t30.NumInputs, 4);
    EXPECT_TRUE(t30.Inputs[4]->Name.IsEmpty());

    CSDevice t29;
    t29.ReadConfigJson(Parse(R"({"DeviceType": "ZV-QDR4x4Pro", "Inputs": )" + four +
                             R"(,{"In_Name":"5"},{"In_Name":"6"}]})"));
    // Type 29 takes the multiview input from the document as a fifth element and counts it. The
    // sixth element is ignored.
    EXPECT_EQ(t29.Inputs.size(), 5u);
    EXPECT_EQ(t29.NumInputs, 5);

    // The extra row is made only when the document has an Inputs table. Without one the existing
    // row stays and nothing is added.
    CSDevice none;
    AddRow(none.Inputs, u"stay");
    none.ReadConfigJson(Parse(R"({"DeviceType": "ZV-HV4x4ProK"})"));
    EXPECT_EQ(none.Inputs.size(), 1u);

    // Out_Enable is turned round when read: 1 gives mute 0 and 0 gives mute 1. An element without
    // the key leaves the output unmuted, which shows that a missing key is not read as enable 0.
    for (const char* type : {"ZV-HV4x4ProK", "ZV-QDR4x4Pro"}) {
        CSDevice d;
        d.ReadConfigJson(Parse(std::string(R"({"DeviceType": ")") + type +
                               R"(", "Outputs": [{"Out_Enable": 1}, {"Out_Enable": 0}, {}]})"));
        EXPECT_EQ(d.Sw_OutMute[0], 0) << type;
        EXPECT_EQ(d.Sw_OutMute[1], 1) << type;
        EXPECT_EQ(d.Sw_OutMute[2], 0) << type;
    }
}

// OSD keys of an output element go to the input row of the same index only
// when that row exists.
TEST(DeviceConfigRead, Type30OsdKeysWithoutInputRowAreIgnored)
{
    const std::string outputs = R"("Outputs": [{"In_OSD": 1, "In_X_OSD": 11}, {"In_OSD": 2}, {"In_OSD": 3},
        {"In_OSD": 4, "Bezel_Left": 9}])";
    CSDevice d;
    d.ReadConfigJson(Parse(R"({"DeviceType": "ZV-HV4x4ProK", "Inputs": [{"In_Name": "a"}], )" + outputs + "}"));
    ASSERT_EQ(d.Inputs.size(), 2u);  // one element and the multiview input
    EXPECT_EQ(d.Inputs[0]->isVW, 1);
    EXPECT_EQ(d.Inputs[0]->VW_ScreenWidth, 11);
    EXPECT_EQ(d.Inputs[1]->isVW, 2);
    EXPECT_EQ(d.Outputs[3]->VW_MoveLeft, 9);

    // Without an Inputs table there are no input rows at all, so the OSD values have no place to
    // go. The outputs are still read in full, and no rows are created for the sake of the OSD
    // keys.
    CSDevice bare;
    bare.ReadConfigJson(Parse(R"({"DeviceType": "ZV-HV4x4ProK", )" + outputs + "}"));
    EXPECT_TRUE(bare.Inputs.empty());
    EXPECT_EQ(bare.Outputs.size(), 4u);
}

// ModeDisplay1 and Out1_Mode set the same entry, Sw_Mode[0]. The winner is decided by the order in
// which the reader asks for the keys, because a parsed object does not keep the order of the text.
// With only ModeDisplay2 given, its value stands.
TEST(DeviceConfigRead, Type3ModeKeysLaterWins)
{
    CSDevice d;
    d.ReadConfigJson(Parse(R"({"DeviceType": "ZV-QDR4x2", "ModeDisplay1": 2, "Out1_Mode": 5, "ModeDisplay2": 3})"));
    EXPECT_EQ(d.Sw_Mode[0], 5);
    EXPECT_EQ(d.Sw_Mode[1], 3);
}

TEST(DeviceConfigRead, HdbtLongRangeElements)
{
    // Each element has a different number, so the result shows which element was used. For the
    // first type these are input 0 and output 1; for the second it is output 0, whose value still
    // goes to entry 1 of the array.
    const std::string tables = R"("Inputs": [{"In_HDBTLongRange": 4}, {"In_HDBTLongRange": 5}],
        "Outputs": [{"Out_HDBTLongRange": 6}, {"Out_HDBTLongRange": 7}])";
    CSDevice gm;
    gm.ReadConfigJson(Parse(R"({"DeviceType": "ZV-GM22UTx", )" + tables + "}"));
    EXPECT_EQ(gm.Sw_HDBTLongRange[0], 4);
    EXPECT_EQ(gm.Sw_HDBTLongRange[1], 7);
    // The document gives no counts, so they are taken from the sizes of the two arrays.
    EXPECT_EQ(gm.NumInputs, 2);
    EXPECT_EQ(gm.NumOutputs, 2);
    CSDevice j;
    j.ReadConfigJson(Parse(R"({"DeviceType": "ZV-J3x1HNTx", )" + tables + "}"));
    EXPECT_EQ(j.Sw_HDBTLongRange[1], 6);
}

// Counts taken from the array size may pass 8: rows are made for every
// element, the 8-entry arrays take the first eight only.
TEST(DeviceConfigRead, SwitcherArrayIndexesAreBounded)
{
    // Each element carries input and output keys together, so one text can fill both tables. The
    // links and inputs count from 1, which makes entry 7 equal to 8.
    std::string elements;
    for (int i = 0; i < 12; ++i)
        elements += std::string(i ? "," : "") + "{\"In_Name\":\"n" + std::to_string(i) +
                    "\",\"In_Link\":" + std::to_string(i + 1) + ",\"Out_Input\":" + std::to_string(i + 1) + "}";
    for (const char* type : {"ZV-GM42", "ZV-J4x1HNTx", "ZV-QMBPSTx"}) {
        CSDevice d;
        // The arrays next in the record would take entries 8 and up.
        const int guard = 0x5A5A;
        // No element has a key for these two arrays, so a changed value could only come from
        // writing past the end of another array.
        d.Sw_OutLink[0] = guard;
        d.Sw_Audio[0] = guard;
        d.ReadConfigJson(Parse(std::string(R"({"DeviceType": ")") + type + R"(", "Inputs": [)" + elements +
                               R"(], "Outputs": [)" + elements + "]}"));
        EXPECT_EQ(d.Inputs.size(), 12u) << type;
        EXPECT_EQ(d.Outputs.size(), 12u) << type;
        EXPECT_EQ(d.NumInputs, 12) << type;
        EXPECT_EQ(d.Inputs[11]->Name, u"n11");
        EXPECT_EQ(d.Sw_InLink[7], 8) << type;
        EXPECT_EQ(d.Sw_Input[7], 8) << type;
        EXPECT_EQ(d.Sw_OutLink[0], guard) << type;
        EXPECT_EQ(d.Sw_Audio[0], guard) << type;
    }
}

TEST(DeviceConfigRead, ControlBoxAndController)
{
    // The text mixes keys of both layouts of type 32. The version number then decides which of
    // them count, so the same text can be used for the new and the old form.
    const std::string lt = R"("LT_Dev_IPAddress": "10.1.1.1", "LT_Output2_Input": 3, "JB8Button_InputOff": 5,
        "JB8Button_Input7": 6, "CamNumber": 9, "NumOutputs": 1, "Outputs": [{"Out_Name": "o"}])";
    CSDevice box;
    // The port values have no key in the text. The 4 set here must be gone afterwards, which shows
    // that the reader resets them.
    box.LT_PortValues[3] = 4;
    box.ReadConfigJson(Parse(R"({"DeviceType": "ZV-LT650", "MainVersion": "2.0.0", "LT_Dev_Type": 11, )" + lt + "}"));
    EXPECT_EQ(box.LT_Dev_IPAddress, u"010.001.001.001");
    // LT_Output2_Input goes to two places, LT_Output_Input and Sw_Input, both at index 1. The
    // writer takes it from Sw_Input, so code that changes the input has to change that one for it
    // to be saved.
    EXPECT_EQ(box.LT_Output_Input[1], 3);
    EXPECT_EQ(box.Sw_Input[1], 3);
    EXPECT_EQ(box.JB8Button_Input[0], 5);
    EXPECT_EQ(box.JB8Button_Input[7], 6);
    EXPECT_EQ(box.CamNumber, 9);
    EXPECT_EQ(box.LT_PortValues[3], 0);
    // LT_Dev_Type is a device type code, and its name is looked up in the model table: 11 gives
    // ZV-ORB8x8.
    EXPECT_EQ(box.LT_Dev_TypeName, u"ZV-ORB8x8");
    EXPECT_TRUE(box.Outputs.empty());

    // 0 and the codes outside the model table give no name. The text 11 is refused as a number, so
    // it does not name a device either.
    for (const char* devType : {"0", "49", "-1", "\"11\""}) {
        CSDevice d;
        d.ReadConfigJson(Parse(std::string(R"({"DeviceType": "ZV-LT650", "MainVersion": "2.0.0", "LT_Dev_Type": )") +
                               devType + "}"));
        EXPECT_EQ(d.LT_Dev_TypeName, u"unknown") << devType;
    }

    // An empty version gives the number 0, which is below 20000, so it selects the layout with
    // tables just as 1.9.99 does. The LT_ members are then left unread.
    for (const char* version : {"1.9.99", ""}) {
        CSDevice old;
        old.ReadConfigJson(Parse(std::string(R"({"DeviceType": "ZV-LT650", "MainVersion": ")") + version +
                                 R"(", )" + lt + "}"));
        EXPECT_EQ(old.Outputs.size(), 1u) << version;
        EXPECT_TRUE(old.LT_Dev_IPAddress.IsEmpty()) << version;
    }

    CSDevice rq;
    // A count of 0 leaves out the outputs although the document has one. For the inputs, In_SysID
    // also sets Input, but In_ID takes precedence: the first row gets 7, the second 3 instead of
    // 8.
    rq.ReadConfigJson(Parse(R"({"DeviceType": "ZV-RQ3000", "NumOutputs": 0, "NumInputs": 2,
        "Outputs": [{"Out_Name": "o"}], "Inputs": [{"In_SysID": 7}, {"In_SysID": 8, "In_ID": 3}]})"));
    EXPECT_TRUE(rq.Outputs.empty());
    ASSERT_EQ(rq.Inputs.size(), 2u);
    EXPECT_EQ(rq.Inputs[0]->Input, 7);
    EXPECT_EQ(rq.Inputs[1]->Input, 3);
}

TEST(DeviceConfigRead, AudioMatrixNamesAreNotAddresses)
{
    CSDevice d;
    d.ReadConfigJson(Parse(R"({"DeviceType": "ZV-ORB8x8", "Inputs": [{"In_AnalogName": "192.168.1.5",
        "In_PCMName": "a:b"}], "SystemID": 4})"));
    ASSERT_EQ(d.Inputs.size(), 1u);
    EXPECT_EQ(d.Inputs[0]->IP, u"192.168.1.5");
    EXPECT_EQ(d.Inputs[0]->MAC, u"a:b");
    EXPECT_EQ(d.SystemID, 4);
    EXPECT_EQ(d.NewSystemID, 4);
    EXPECT_EQ(d.NumInputs, 8);
}

// Shapes the format does not allow read as absent; nothing throws.
TEST(DeviceConfigRead, WronglyShapedObjectsNeverThrow)
{
    // The checks after the loop pick entries 5 and 7 by index, so new texts belong at the end of
    // the list.
    const char* documents[] = {
        "[]", "\"text\"", "5", "null", "true",
        R"({"DeviceType": "NX470-Switcher", "NumInputs": 3, "Inputs": {"In_Name": "a"}})",
        R"({"DeviceType": "NX470-Switcher", "NumInputs": 3, "Inputs": "abc", "Outputs": 7, "VidWalls": true})",
        R"({"DeviceType": "NX470-Switcher", "NumInputs": 3, "Inputs": [1, "x", [2]]})",
        R"({"DeviceType": "ZV-JB8", "Buttons": [5, null, {"Btn_Name": 3}]})",
        R"({"DeviceType": "ZV-GM42", "Inputs": [[], 1], "Outputs": {"0": {}}})",
        R"({"DeviceType": ["ZV-NX470ENC"], "SpecControl": {}})",
    };
    for (const char* text : documents) {
        CSDevice d;
        EXPECT_NO_THROW(d.ReadConfigJson(Parse(text))) << text;
    }
    CSDevice d;
    d.ReadConfigJson(Parse(documents[7]));
    EXPECT_EQ(d.Inputs.size(), 3u);  // non-object elements read as empty objects
    CSDevice e;
    // An object in place of the array counts as no table, so no rows are made although NumInputs
    // is 3.
    e.ReadConfigJson(Parse(documents[5]));
    EXPECT_TRUE(e.Inputs.empty());
}

// ---- documents --------------------------------------------------------------

namespace {

// One filled device of every type code, in `originals`; their list.
std::vector<const CSDevice*> OneOfEveryTypeCode(std::vector<std::unique_ptr<CSDevice>>& originals)
{
    // The list holds plain pointers, while originals owns the devices and must outlive it. The
    // devices are allocated one by one, so the pointers stay valid when originals grows.
    std::vector<const CSDevice*> list;
    for (const RoundTripCase& c : AllTypeCodes()) {
        originals.push_back(std::make_unique<CSDevice>());
        FillDevice(*originals.back(), c.type, c.version);
        list.push_back(originals.back().get());
    }
    return list;
}

}  // namespace

TEST(DeviceConfigDocument, AllTypeCodesRoundTripThroughOneDocument)
{
    std::vector<std::unique_ptr<CSDevice>> originals;
    std::vector<const CSDevice*> list = OneOfEveryTypeCode(originals);
    std::string first = WriteDeviceConfigDocument(list);
    RecordingFrame frame;
    std::vector<std::unique_ptr<CSDevice>> read;
    // The frame is passed on to the devices as their owner; one of them is checked for it. The
    // frame is declared before the vector, so it is destroyed after the devices that point to it.
    ConfigDocumentResult r = ReadDeviceConfigDocument(first, read, &frame);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(read.size(), list.size());
    EXPECT_EQ(read[5]->Owner, &frame);
    std::vector<const CSDevice*> again;
    for (auto& d : read)
        again.push_back(d.get());
    // The comparison is on text, so it covers the order of the devices and the layout of the
    // document as well as the values.
    EXPECT_EQ(WriteDeviceConfigDocument(again), first);
}

// The document's text is jsoncpp's styled text of the same objects, byte for
// byte, for every family and both writers.
TEST(DeviceConfigDocument, TextIsJsoncppsStyledText)
{
    std::vector<std::unique_ptr<CSDevice>> originals;
    std::vector<const CSDevice*> list = OneOfEveryTypeCode(originals);
    originals.push_back(std::make_unique<CSDevice>());
    FillDevice(*originals.back(), 38, u"3.10.5");
    // A quotation mark, a backslash, a tab, an accented letter and a null character each need
    // escaping of some kind. The null character is added through a string with a length, since a
    // literal would end there.
    originals.back()->DeviceName = CString(u"Quote \" back\\slash tab\t \u00E9 ") + CString(std::u16string(1, u'\0'));
    list.push_back(originals.back().get());
    for (bool avoip : {false, true}) {
        // The expected text is built from the single-object writers and jsoncpp, without the
        // document writer, so the two ways to the same bytes are independent in how the text is
        // made.
        Json::Value devices(Json::arrayValue);
        for (size_t i = 0; i < list.size(); ++i) {
            if (avoip)
                list[i]->WriteConfigJsonAvoip(devices, static_cast<int>(i));
            else
                list[i]->WriteConfigJson(devices, static_cast<int>(i));
        }
        Json::Value root(Json::objectValue);
        root["Devices"] = devices;
        EXPECT_EQ(WriteDeviceConfigDocument(list, avoip), root.toStyledString()) << (avoip ? "avoip" : "full");
    }
}

// A plan of a thousand units, every family in turn, and units with long
// tables whose rows lose the switch-port keys after the first ports and
// have gaps: the same bytes as jsoncpp's styled text of the same objects.
TEST(DeviceConfigDocument, PlanOfAThousandUnitsIsJsoncppsStyledText)
{
    const std::vector<RoundTripCase> types = AllTypeCodes();
    std::vector<std::unique_ptr<CSDevice>> originals;
    std::vector<const CSDevice*> list;
    // The types repeat in turn, so each one occurs many times with a different name and system ID.
    // The quotation marks in the name make each unit's text pass through the escaping.
    for (int n = 0; n < 1024; ++n) {
        originals.push_back(std::make_unique<CSDevice>());
        CSDevice& d = *originals.back();
        const RoundTripCase& c = types[static_cast<size_t>(n) % types.size()];
        FillDevice(d, c.type, c.version);
        d.DeviceName = CString::Formatted(u"Unit %04d \"%d\"", n, c.type);
        d.SystemID = n;
        // This holds for n = 0, 97, 194 and so on up to 970, which makes eleven units with long
        // tables. Their type depends on n, so different families get them.
        if (n % 97 == 0) {
            // A switcher-sized table: rows past the switch ports, and gaps.
            for (auto* rows : {&d.Inputs, &d.Outputs}) {
                rows->clear();
                for (int r = 0; r < 40; ++r) {
                    // The slots 5, 18 and 31 stay empty, one of them within the first eight ports
                    // and two beyond. The names and addresses then show whether the rows after a
                    // gap keep their index.
                    rows->push_back(r % 13 == 5 ? nullptr : std::make_unique<IODeviceInfo>());
                    if (IODeviceInfo* row = rows->back().get()) {
                        row->Name = CString::Formatted(u"Row %d \u00E9", r);
                        row->IP = CString::Formatted(u"10.0.%d.%d", n % 256, r);
                        row->SysID = r;
                    }
                }
            }
            d.NumInputs = d.NumOutputs = 40;
        }
        list.push_back(&d);
    }
    for (bool avoip : {false, true}) {
        Json::Value devices(Json::arrayValue);
        for (size_t i = 0; i < list.size(); ++i) {
            if (avoip)
                list[i]->WriteConfigJsonAvoip(devices, static_cast<int>(i));
            else
                list[i]->WriteConfigJson(devices, static_cast<int>(i));
        }
        Json::Value root(Json::objectValue);
        root["Devices"] = devices;
        const std::string expected = root.toStyledString();
        const std::string written = WriteDeviceConfigDocument(list, avoip);
        // The sizes are settled first with ASSERT, because std::mismatch below walks the expected
        // text without knowing its end and would run past it if the written text were longer.
        ASSERT_EQ(written.size(), expected.size()) << (avoip ? "avoip" : "full");
        EXPECT_TRUE(written == expected) << (avoip ? "avoip" : "full") << ": first difference at byte "
                                         << std::mismatch(written.begin(), written.end(), expected.begin()).first -
                                                written.begin();
    }
}

TEST(DeviceConfigDocument, DamagedDocumentsAddNoDevice)
{
    CSDevice unit;
    FillDevice(unit, 38);
    std::string good = WriteDeviceConfigDocument({&unit, &unit});
    struct Case {
        std::string text;
        ConfigDocumentStatus status;
    };
    // NotJson stands for text that cannot be parsed, including a document cut off in the middle.
    // WrongFormat stands for valid JSON without an array of objects under Devices. In the case
    // with a number after a valid device, the whole document is refused, so the first device must
    // not be handed over either.
    const Case cases[] = {
        {good.substr(0, good.size() / 2), ConfigDocumentStatus::NotJson},
        {good.substr(0, good.size() - 3), ConfigDocumentStatus::NotJson},
        {"", ConfigDocumentStatus::NotJson},
        {"Devices: none", ConfigDocumentStatus::NotJson},
        {"\x89PNG\r\n\x1a\n", ConfigDocumentStatus::NotJson},
        {"[1, 2]", ConfigDocumentStatus::WrongFormat},
        {R"({"Scan": 1})", ConfigDocumentStatus::WrongFormat},
        {R"({"Devices": {"a": {}}})", ConfigDocumentStatus::WrongFormat},
        {R"({"Devices": [{"DeviceType": "ZV-JB8"}, 5]})", ConfigDocumentStatus::WrongFormat},
        // Nesting far past the reader's depth bound: refused, the stack untouched.
        {"{\"Devices\":" + std::string(100000, '[') + std::string(100000, ']') + "}", ConfigDocumentStatus::NotJson},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<CSDevice>> devices;
        // One device is already in the list, so the check shows two things: a refused document
        // adds nothing, and it does not remove what was there.
        devices.push_back(std::make_unique<CSDevice>());
        ConfigDocumentResult r;
        ASSERT_NO_THROW(r = ReadDeviceConfigDocument(c.text, devices));
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_FALSE(r.error.IsEmpty());
        EXPECT_EQ(devices.size(), 1u) << c.text;
    }
    std::vector<std::unique_ptr<CSDevice>> devices;
    // A null element is passed over without an error, in contrast to the number 5 above. A list
    // written with skipped places can therefore be read, and the devices after the gap move up.
    EXPECT_TRUE(ReadDeviceConfigDocument(R"({"Devices": [null, {"DeviceType": "ZV-JB8"}]})", devices).ok());
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->DeviceType, 28);
}

TEST(DeviceConfigDocument, FilesAreWrittenAndReadBack)
{
    std::string dir = testing::TempDir();
    // The file name contains an accented letter, so the path must survive the conversion between
    // UTF-8 and CString in both the writer and the reader.
    CString path = CString::FromUtf8(dir + "zv_config_\xC3\xA9.asc");
    CSDevice sw, unit;
    FillDevice(sw, 43);
    FillDevice(unit, 37);
    // The last argument selects the avoip writer, so the unit's New address is what the file
    // contains and what comes back as MainIPAddress.
    ASSERT_TRUE(WriteDeviceConfigFile(path, {&sw, &unit}, true));
    std::vector<std::unique_ptr<CSDevice>> devices;
    ConfigDocumentResult r = ReadDeviceConfigFile(path, devices);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->DeviceType, 43);
    EXPECT_EQ(devices[1]->MainIPAddress, u"192.168.001.011");  // the new address, as the editor writes it
    std::remove(path.ToUtf8().c_str());

    // The file has just been removed, so it cannot be opened. The two devices from the earlier
    // read stay in the list, as with a damaged document.
    r = ReadDeviceConfigFile(path, devices);
    EXPECT_EQ(r.status, ConfigDocumentStatus::CannotOpen);
    EXPECT_EQ(devices.size(), 2u);
    EXPECT_FALSE(WriteDeviceConfigFile(CString::FromUtf8(dir + "no/such/dir/x.asc"), {&sw}));
}

// ---- the keys themselves ------------------------------------------------------

namespace {

std::set<std::string> Split(const char* words)
{
    std::set<std::string> keys;
    std::string w;
    for (const char* p = words;; ++p) {
        // The end of the text is handled like a separator, so the last word is stored before the
        // loop ends. Runs of blanks, as after a line break in the raw strings, give empty words
        // that are skipped.
        if (*p == ' ' || *p == '\n' || *p == 0) {
            if (!w.empty())
                keys.insert(w);
            w.clear();
            if (!*p)
                break;
        } else {
            w += *p;
        }
    }
    return keys;
}

// The members shared by types 37 to 42. The third port and the row keys are kept apart because not
// every type has them: 41 and 42 lack the keys starting with P3_.
const char* const UnitKeys = R"(DeviceType SpecControl DeviceName SystemID SrcControl MainIPAddress VideoIPAddress
    MMS_Mode MainVersion VideoVersion BootVersion ReleaseDate MainMAC VideoMAC SwitchMAC MainIPMask MainIPGateway
    MainIPPort VideoIPMask VideoIPGateway Main_APIPort P1_Level P1_APIMode P1_PortMode P1_APIPort P1_TxGID P1_RxGID
    P2_Level P2_APIMode P2_PortMode P2_APIPort P2_TxGID P2_RxGID P1_IRType P2_RSBaudrate P2_RSLength P2_RSParity
    P2_RSStop Flags NumInputs NumOutputs NumVWs Inputs Outputs)";
const char* const Port3Keys = R"(P3_Level P3_APIMode P3_PortMode P3_APIPort P3_TxGID P3_RxGID P3_RSBaudrate
    P3_RSLength P3_RSParity P3_RSStop)";
// These keys stand at the root of an encoder's object and not in a table, as they describe the
// unit itself.
const char* const EncoderRowKeys = R"(In_Name In_IP In_MAC In_SysID In_Link In_VType In_AType In_AFormat In_HPD
    In_HDCP In_Volume In_Balance In_Bass In_Middle In_Treble In_LipSync In_Mute Dev_Trigger In_CtrlSrc)";
// Unlike the encoder's list, this one contains VidWalls. The decoder's table of walls is present
// at the root, whereas an encoder has only the count NumVWs.
const char* const DecoderRowKeys = R"(Out_Name Out_IP Out_MAC Out_SysID Out_Input Out_AInput Out_UInput Out_Link
    Out_Enable Out_Debug Out_HPD Out_HDCP Out_Volume Out_Balance Out_Bass Out_Middle Out_Treble Out_LipSync Out_Mute
    Out_isVW VW_ID VW_MainHor VW_MainVer VW_MainPos VW_SubHor VW_SubVer VW_SubPos VW_BezelWidth VW_BezelHeight
    VW_ScreenWidth VW_ScreenHeight VW_MoveLeft VW_MoveRight VW_MoveUp VW_MoveDown VW_ScaleWidth VW_ScaleHeight
    VW_Rotate VW_Resolution VW_MosaicType Local_In Out_AutoVSwitch Out_CtrlDisp Out_DispIP VidWalls)";
// Despite the name, these are the keys of a switcher's table elements, written by the full writer
// too. They contain the volume and mute keys, so they apply with SpecControl 2, which FillDevice
// sets.
const char* const AvoipInputKeys = "In_Name In_IP In_MAC In_SysID In_Link In_Volume In_Mute In_CtrlSrc";
const char* const AvoipOutputKeys = R"(Out_Name Out_IP Out_MAC Out_SysID Out_Input Out_Link Out_AudInput
    Out_USBInput Out_Volume Out_Mute Local_In Out_AutoVSwitch Out_CtrlDisp Out_DispIP Out_VW_ID Out_isVW
    Out_MosaicType Out_VW_MainHor Out_VW_MainVer Out_VW_MainPos Out_VW_SubHor Out_VW_SubVer Out_VW_SubPos
    Out_VW_BezelWidth Out_VW_BezelHeight Out_VW_ScreenWidth Out_VW_ScreenHeight Out_VW_MoveLeft Out_VW_MoveRight
    Out_VW_MoveUp Out_VW_MoveDown Out_VW_ScaleWidth Out_VW_ScaleHeight Out_VW_Rotate Out_VW_Resolution)";
const char* const BlockA = "DeviceType SpecControl DeviceName MainVersion MainMAC MainIPAddress MainIPMask "
                           "MainIPGateway MainIPPort";
// The same members as BlockA with BootVersion and ReleaseDate added.
const char* const BlockB = "DeviceType SpecControl DeviceName MainVersion BootVersion ReleaseDate MainMAC "
                           "MainIPAddress MainIPMask MainIPGateway MainIPPort";

// Forms the union of several word lists. A key that occurs in two parts counts once, so
// overlapping lists do no harm.
std::set<std::string> Join(std::initializer_list<const char*> parts)
{
    std::set<std::string> all;
    for (const char* p : parts)
        for (const std::string& k : Split(p))
            all.insert(k);
    return all;
}

}  // namespace

TEST(DeviceConfigKeys, RootKeysOfEachFamily)
{
    struct Case {
        int type;
        bool avoip;
        std::set<std::string> keys;
    };
    // The sets are compared for equality, so a new key in a writer fails here until it is entered
    // in its family's line. Type 32 is filled with 3.10.5 and thus shows the layout without
    // tables; type 34 has its tables because FillDevice sets its counts above zero.
    const Case cases[] = {
        {37, false, Join({UnitKeys, Port3Keys, EncoderRowKeys})},
        {37, true, Join({UnitKeys, Port3Keys, EncoderRowKeys, "In_Mono"})},
        {41, false, Join({UnitKeys, EncoderRowKeys})},
        {40, false, Join({UnitKeys, Port3Keys, DecoderRowKeys})},
        {42, true, Join({UnitKeys, DecoderRowKeys, "Out_Mono"})},
        {43, false, Split("DeviceType SpecControl DeviceName NumInputs NumOutputs NumVWs Inputs Outputs VidWalls")},
        {1, false, Split(BlockA)},
        {5, false, Join({BlockA, "Inputs Outputs"})},
        {28, false, Join({BlockB, "Buttons"})},
        {31, false, Join({BlockB, "Buttons Control_Mode IP_Port_Control IP_Port_1 IP_Port_2 RS232_Baudrate "
                                  "RS232_Length RS232_Parity RS232_Stop"})},
        {11, false, Join({BlockB, "Inputs Outputs SystemID ExpInputsNum ExpOutputsNum ExpDevicesNum"})},
        {3, false, Join({BlockA, "ModeDisplay1 ModeDisplay2 SelectedMode TypeSource1 TypeSource2 TypeSource3 "
                                 "TypeSource4 Out1_Mode Out1_Input Out1_Audio Out2_Mode Out2_Input Out2_Audio"})},
        {4, false, Join({BlockA, "SelectedMode TypeSource1 TypeSource2 TypeSource3 TypeSource4 Out1_Input "
                                 "Out1_Audio Out2_Input Out2_Audio Out3_Input Out3_Audio Out4_Input Out4_Audio"})},
        {30, false, Join({BlockA, "Inputs Outputs VW_Enable VW_Mode VW_Input"})},
        {29, false, Join({BlockA, "Inputs Outputs ScreenMode BorderLine BorderColorRed BorderColorGreen "
                                  "BorderColorBlue ScreenPriority MVAudioInput MVAudioOutput MVAudioDelay"})},
        {46, false, Split("DeviceType SpecControl DeviceName MainVersion AutoSense Inputs Outputs")},
        {20, false, Join({BlockA, "AAnalogEnable ADigitalEnable CamAmpControl MicControl CamNumber EDID ForcedHPD "
                                  "AutoSense AudioSource Inputs Outputs"})},
        {34, false, Join({BlockA, "NumOutputs NumInputs Outputs Inputs"})},
        {32, false, Join({BlockA, R"(LT_Dev_IPAddress LT_PJLink_IPAddress LT_Dev_Type LT_Dev_Delay LT_AutoSwitch
            LT_AutoOnOff LT_AutoUpDow LT_IRtoRS LT_SensorTarget LT_SensorValue LT_Display1_Type LT_Display2_Type
            LT_Display1_Delay LT_Display2_Delay LT_Display1_Power LT_Display2_Power LT_Output1_Input
            LT_Output2_Input LT_HB_Type LT_HB_Execute LT_HB_Port LT_Cam_Control LT_Amp_Control LT_Control_Type
            JB8_OnOff JB8Button_Input1 JB8Button_Input2 JB8Button_Input3 JB8Button_Input4 JB8Button_Input5
            JB8Button_Input6 JB8Button_Input7 JB8Button_InputOff CamAmpControl MicControl CamNumber)"})},
    };
    for (const Case& c : cases) {
        CSDevice d;
        FillDevice(d, c.type);
        EXPECT_EQ(Keys(Write(d, c.avoip)), c.keys) << c.type << (c.avoip ? " avoip" : "");
    }
}

// The family table drives both directions: a code in two rows would be read by
// the first one only, and a code past the model table can never be set.
TEST(DeviceConfigKeys, EachTypeCodeHasAtMostOneFamily)
{
    // Each family holds its type codes as bits of a 64-bit number, with bit n standing for code n.
    // Collecting them in seen makes a code in two rows visible as a common bit, and the shift
    // shows whether a bit lies at or above the size of the model table.
    uint64_t seen = 0;
    for (const configkeys::ConfigFamily& f : configkeys::ConfigFamilies) {
        EXPECT_EQ(f.typeCodes & seen, 0u) << std::hex << (f.typeCodes & seen);
        EXPECT_EQ(f.typeCodes >> DEVICE_MODEL_COUNT, 0u);
        seen |= f.typeCodes;
    }
    // Negative codes and those from 64 on must be turned away before any shift, since shifting a
    // 64-bit number by such an amount is undefined. Code 45 is not in this list: its writers give
    // only two members, but it has a family for reading.
    for (int type : {-1, 0, 14, 15, 16, 47, 48, 49, 64, 1000})
        EXPECT_EQ(configkeys::ConfigFamilyOf(type), nullptr) << type;
}

// The RU-Rivaduro switcher reads identity block A but the writers give it
// only the two common keys.
TEST(DeviceConfigKeys, RivaduroReadsIdentityAButWritesNone)
{
    // What is read for this type is lost on saving: name, version, address and port are in the
    // record but not in either written object. Only the type and SpecControl survive a round trip.
    CSDevice d;
    d.ReadConfigJson(Parse(R"({"DeviceType": "RU-Rivaduro", "DeviceName": "Hall", "MainVersion": "2.1.3",
        "MainIPAddress": "10.0.0.7", "MainIPPort": "23"})"));
    EXPECT_EQ(d.DeviceType, 45);
    EXPECT_EQ(d.DeviceName, u"Hall");
    EXPECT_EQ(d.NewDeviceName, u"Hall");
    EXPECT_EQ(d.MainVersionNumber, 20103);
    EXPECT_EQ(d.MainIPPort, u"23");
    EXPECT_EQ(Keys(Write(d)), (std::set<std::string>{"DeviceType", "SpecControl"}));
    EXPECT_EQ(Keys(Write(d, true)), (std::set<std::string>{"DeviceType", "SpecControl"}));
}

TEST(DeviceConfigKeys, TableElementKeys)
{
    struct Case {
        int type;
        const char* table;
        int element;
        std::set<std::string> keys;
    };
    // Element 0 stands for its table, except where a key depends on the index. For type 20 that
    // shows in In_HDBTLongRange, which is present in the first input, while the output counterpart
    // is missing because it belongs to element 1. For the keypad the last of its eight buttons is
    // used.
    const Case cases[] = {
        {43, "Inputs", 0, Split(AvoipInputKeys)},
        {43, "Outputs", 0, Split(AvoipOutputKeys)},
        {40, "VidWalls", 0, Split("VW_Name VW_ID VW_MainHor VW_MainVer VW_MainFirst VW_MosaicType")},
        {6, "Inputs", 0, Split("In_Name")},
        {6, "Outputs", 0, Split("Out_Name Out_Input")},
        {8, "Outputs", 0, Split("Out_Name Out_Input Out_Enable")},
        {12, "Inputs", 0, Split("In_Name In_EDID In_Link")},
        {13, "Outputs", 0, Split("Out_Name Out_Input Out_Enable Out_ControlType Out_A_Input Out_A_Balance Out_Link")},
        {28, "Buttons", 7, Split("Btn_Name Btn_LED")},
        {11, "Inputs", 0, Split("In_Name In_AnalogName In_PCMName In_Balanced In_Association")},
        {11, "Outputs", 0, Split("Out_Name Out_A_Input Out_A_InType Out_D_Input Out_D_InType Out_Mono Out_Volume "
                                 "Out_Balance Out_Bass Out_Middle Out_Treble Out_LipSync Out_Mute Out_Enable")},
        {30, "Inputs", 0, Split("In_Name In_EDID In_Link In_VFormat In_SerialIR")},
        {30, "Outputs", 0, Split("Out_Name Out_Input Out_AInput Out_Link Out_Enable Out_NOS Out_VFormat Out_PG "
                                 "In_OSD In_SizeOSD In_X_OSD In_Y_OSD Bezel_Left Bezel_Top Bezel_Right "
                                 "Bezel_Bottom Flip Out_Balanced Out_PCM")},
        {29, "Inputs", 0, Split("In_Name In_EDID In_Link In_VFormat In_OSD In_SizeOSD In_X_OSD In_Y_OSD In_SerialIR")},
        {29, "Outputs", 0, Split("Out_Name Out_Input Out_AInput Out_Link Out_Enable Out_NOS Out_VFormat "
                                 "Out_Multiview Out_PG ScreenManualStartX ScreenManualStartY ScreenManualEndX "
                                 "ScreenManualEndY ScreenManualPriority Out_Balanced Out_PCM")},
        {46, "Inputs", 0, Split("In_Name In_Link EDID")},
        {46, "Outputs", 0, Split("Out_Name Out_Enable Out_Link Out_Input Out_DBG")},
        {20, "Inputs", 0, Split("In_Name In_Link In_OnOff In_Control In_HDBTControl In_HDBTLongRange")},
        {20, "Outputs", 0, Split("Out_Name Out_Enable Out_Mute Out_Link Out_Input Out_CEC_On Out_CEC_AVMute "
                                 "Out_CEC_Mute")},
        {34, "Outputs", 0, Split("Out_Name Out_IP Out_MAC Out_SysID Out_Input Out_Link")},
        {34, "Inputs", 0, Split("In_Name In_IP In_MAC In_SysID In_ID In_Link")},
    };
    for (const Case& c : cases) {
        CSDevice d;
        FillDevice(d, c.type);
        Json::Value table = Write(d)[c.table];
        // The kind is checked first with ASSERT, because asking jsoncpp for an element by index in
        // a value that is neither an array nor null is an error and would hide which case failed.
        ASSERT_TRUE(table.isArray()) << c.type << c.table;
        EXPECT_EQ(Keys(table[c.element]), c.keys) << c.type << " " << c.table;
    }
}
