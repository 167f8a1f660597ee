// The status dump, family by family: which fields each sample dump fills.
#include <gtest/gtest.h>

#include <functional>

#include "device/unitreplyreader.h"
#include "tests/support/replytest_support.h"

using namespace replytest;

namespace {

// One row of the table: the dump to load, the device to build, and the check to run on it. Rows
// are filled by position, so a new member must go behind the existing ones or the braces below
// fill the wrong fields.
struct DumpCase {
    const char* name;
    const char* fixture;
    DeviceSetup setup;
    // Takes the device as const, so a check can read the parsed fields but cannot repair them. It
    // runs after the parse has returned.
    std::function<void(const CSDevice&)> check;
    const char16_t* address = u"192.168.1.11";  // the unit's own address
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failure output. Without it the struct would appear as a dump of raw bytes.
void PrintTo(const DumpCase& c, std::ostream* os)
{
    *os << c.name;
}

class StatusDumpTable : public ::testing::TestWithParam<DumpCase> {};

TEST_P(StatusDumpTable, FillsTheFamilysFields)
{
    const DumpCase& c = GetParam();
    auto d = MakeDevice(c.setup);
    d->MainIPAddress = c.address;
    CUnitReplyReader(*d).ParseStatusDump(LoadReply(c.fixture), 0);
    // An ASSERT inside a check returns from the lambda alone and not from this test. The check is
    // the last call here, so nothing goes on with a half-tested device.
    c.check(*d);
}

// N is deduced from the braced list, and just the first N of the eight entries are compared: {2}
// tests entry 0 and says nothing about the other seven. A list longer than eight would read past
// the table. Arrays of another length do not match the parameter, which is why some checks below
// loop by hand.
template <size_t N>
void ExpectTable(const int (&table)[8], const int (&want)[N], const char* what)
{
    // EXPECT keeps the loop going, so one run reports each wrong entry. The index in the message
    // counts from zero: In_Link[2] is input 3.
    for (size_t i = 0; i < N; ++i)
        EXPECT_EQ(table[i], want[i]) << what << "[" << i << "]";
}

// The name of a row becomes part of its test name, so it must be unique and use letters, digits
// and underscores alone. The first setup number selects the model whose dump format is expected;
// it has to fit the fixture.
const DumpCase kDumpCases[] = {
    {"control_box", "ident_lt650_v2.txt", {32, 0, 20000}, [](const CSDevice& d) {
         // Addresses are stored as the text in the dump, with three digits per octet, and are not
         // normalised.
         EXPECT_EQ(d.LT_Dev_IPAddress, u"192.168.001.040");
         EXPECT_EQ(d.LT_PJLink_IPAddress, u"192.168.001.041");
         EXPECT_EQ(d.LT_Text, u"192.168.001.042");  // the master's address
         EXPECT_EQ(d.LT_Dev_Delay, 100);             // three characters of 1000
         EXPECT_EQ(d.LT_Dev_TypeName, u"ZV-Vex4x1X-2");
         // The type name is turned into a model number: ZV-Vex4x1X-2 gives 23, the same number
         // that opens the setup of presentation_switcher_vexx below.
         EXPECT_EQ(d.LT_Dev_Type, 23);
         EXPECT_EQ(d.LT_AutoSwitch, 1);
         EXPECT_EQ(d.LT_AutoOnOff, 0);
         EXPECT_EQ(d.LT_AutoUpDow, 0);
         EXPECT_EQ(d.LT_SensorValue, 1);
         EXPECT_EQ(d.LT_SensorTarget, 2);
         EXPECT_EQ(d.LT_HB_Execute, 1);
         EXPECT_EQ(d.LT_HB_Type, 7);
         EXPECT_EQ(d.LT_HB_Port, 1);  // 04 is out of range
         EXPECT_EQ(d.CamNumber, 3);
         EXPECT_EQ(d.LT_Cam_Control, 0);  // ", CTRL = Device"
         EXPECT_EQ(d.LT_Amp_Control, 1);
         EXPECT_EQ(d.LT_Control_Type, 2);
         EXPECT_EQ(d.JB8_OnOff, 1);
         // Six buttons are compared; the last two entries of the array are left open.
         // LT_PortValues below lists eight values, so there the trailing zeros are tested as well.
         ExpectTable(d.JB8Button_Input, {6, 2, 2, 6, 7, 8}, "JB8Button_Input");
         ExpectTable(d.LT_PortValues, {1, 0, 2, 0, 0, 0, 0, 0}, "CX_InputLink");
         EXPECT_EQ(d.LT_Output_Input[0], 3);
         EXPECT_EQ(d.LT_Output_Input[1], 0);
         // Not a copy of LT_Output_Input: both have 3 for the first output, but for the second one
         // has 0 and the other 1.
         EXPECT_EQ(d.Sw_Input[0], 3);
         EXPECT_EQ(d.Sw_Input[1], 1);
         EXPECT_EQ(d.LT_Display_Delay[0], 25);
         EXPECT_EQ(d.LT_Display_Type[0], 3);
         EXPECT_EQ(d.LT_Display_Power[0], 1);
         EXPECT_EQ(d.LT_Display_Delay[1], 999);
         EXPECT_EQ(d.LT_Display_Power[1], 0);
         EXPECT_EQ(d.Out_CEC_On[0], 1);
         EXPECT_EQ(d.Out_CEC_AVMute[0], 0);
         EXPECT_EQ(d.Out_CEC_Mute[0], 1);
         EXPECT_EQ(d.Sw_Audio[0], 2);
         EXPECT_EQ(d.CamAmpControl, 2);
         EXPECT_EQ(d.MicControl, 1);
         EXPECT_EQ(d.LT_IRtoRS, 1);
     }},
    // The older control box lists the units it knows.
    {"control_box_unit_lists", "ident_lt650_v1.txt", {32, 0, 19999, 0, 0, 3, 3}, [](const CSDevice& d) {
         // The rows behind Inputs are pointers, so the count is asserted first; a short list would
         // otherwise be indexed past its end. The setup differs from the row above in its third
         // number, 19999 against 20000, and that dump has another layout.
         ASSERT_EQ(d.Inputs.size(), 3u);
         EXPECT_EQ(d.Inputs[0]->Name, u"Podium PC");
         EXPECT_EQ(d.Inputs[0]->MAC, u"00:1A:2B:3C:4D:C1");
         EXPECT_EQ(d.Inputs[0]->IP, u"192.168.001.111");
         EXPECT_EQ(d.Inputs[0]->Input, 5);
         EXPECT_EQ(d.Inputs[0]->Link, 1);
         EXPECT_EQ(d.Inputs[1]->Index, 2);
         // Index is the row number from the dump and not the place in the vector: position 2 holds
         // row 4, because no row 3 was kept.
         EXPECT_EQ(d.Inputs[2]->Index, 4);
         EXPECT_EQ(d.Inputs[2]->Link, 0);  // "NC"
         // NumInputs is the highest row number kept, not the size of the list: rows 1, 2 and 4
         // give three entries and the value 4. Loops over Inputs must therefore use size().
         EXPECT_EQ(d.NumInputs, 4);        // the broken row 5 is not kept
         ASSERT_EQ(d.Outputs.size(), 1u);
         EXPECT_EQ(d.Outputs[0]->Name, u"Main Screen");
         EXPECT_EQ(d.Outputs[0]->Input, 4);
         EXPECT_EQ(d.NumOutputs, 1);
     }},
    {"multiviewer", "ident_qdr4x4pro.txt", {29, 0, 0, 5, 4, 5, 4}, [](const CSDevice& d) {
         ExpectTable(d.Sw_EDID, {10, 1, 7, 0}, "In_EDID");
         ExpectTable(d.Sw_InLink, {1, 0, 1, 1}, "In_Link");
         ExpectTable(d.Sw_InVFormat, {1, 3, 2, 4}, "In_VFormat");
         EXPECT_EQ(d.Inputs[0]->isVW, 1);
         EXPECT_EQ(d.Inputs[0]->VW_ScaleHeight, 2);
         // A refused value leaves 1 here, while the size 2 of the first input is taken.
         EXPECT_EQ(d.Inputs[1]->VW_ScaleHeight, 1);  // size 5 is refused
         EXPECT_EQ(d.Inputs[0]->VW_ScreenWidth, 100);
         EXPECT_EQ(d.Inputs[0]->VW_ScreenHeight, 200);
         EXPECT_EQ(d.Inputs[0]->Name, u"Camera One");
         EXPECT_EQ(d.Inputs[2]->Name, u"Three");
         ExpectTable(d.Sw_Input, {2, 1}, "Out_Input");  // 05 is refused
         ExpectTable(d.Sw_OutLink, {1, 0}, "Out_Link");
         ExpectTable(d.Sw_OutVFormat, {1, 4}, "Out_VFormat");
         ExpectTable(d.Sw_Multiview, {1, 0}, "Out_Multiview");
         // On an output this field holds the test pattern, on an input the size of the on-screen
         // text checked above. Code that reads it has to know which list the row came from.
         EXPECT_EQ(d.Outputs[0]->VW_ScaleHeight, 3);  // test pattern
         ExpectTable(d.Sw_OutMute, {0, 2}, "OutputVideoMute");
         ExpectTable(d.Sw_NOS, {1, 2}, "Out_NOS");
         EXPECT_EQ(d.Outputs[0]->Name, u"Main Screen");
         // Names are cut after 16 characters, and the cut may fall inside a word: "A very long
         // outp" is exactly 16 long.
         EXPECT_EQ(d.Outputs[1]->Name, u"A very long outp");
         ExpectTable(d.Sw_Audio, {3, 1}, "Out_AInput");
         ExpectTable(d.Sw_Balanced, {1, 0}, "Out_Balanced");
         ExpectTable(d.Sw_PCM, {0, 1}, "Out_PCM");
         ExpectTable(d.Sw_SerialIR, {1, 2}, "In_SerialIR");
         EXPECT_EQ(d.SelectedMode, 7);
         ExpectTable(d.Sw_ScreenSettings, {4, 255, 128, 0, 1234, 3, 1, 12}, "screen");
         // A refused coordinate leaves 0 in its own field and does not spoil its neighbours: 1919,
         // 1079 and 1 of the same output are still stored.
         EXPECT_EQ(d.Outputs[0]->VW_MoveLeft, 0);  // SX 3840 is refused
         EXPECT_EQ(d.Outputs[0]->VW_MoveRight, 1919);
         EXPECT_EQ(d.Outputs[0]->VW_MoveDown, 1079);
         EXPECT_EQ(d.Outputs[0]->VW_Rotate, 1);
         // 1920 is accepted as a start column where 3840 was not, so the two outputs together show
         // a value on either side of the limit.
         EXPECT_EQ(d.Outputs[1]->VW_MoveLeft, 1920);
         EXPECT_EQ(d.Outputs[1]->VW_MoveUp, 0);  // SY 2160 is refused
         EXPECT_EQ(d.Outputs[1]->VW_Rotate, 0);  // priority 7 is refused
     }},
    {"video_wall_processor", "ident_hv4x4prok.txt", {30, 0, 0, 4, 4, 4, 4}, [](const CSDevice& d) {
         ExpectTable(d.Sw_EDID, {2, 8}, "In_EDID");
         ExpectTable(d.Sw_InVFormat, {1, 3}, "In_VFormat");
         EXPECT_EQ(d.Inputs[0]->Name, u"Left Source");
         ExpectTable(d.Sw_Input, {4, 1}, "Out_Input");
         EXPECT_EQ(d.Outputs[0]->VW_ScaleHeight, 2);
         ExpectTable(d.Sw_OutMute, {1, 2}, "OutputVideoMute");
         ExpectTable(d.Sw_OutVFormat, {4, 1}, "Out_VFormat");
         EXPECT_EQ(d.Inputs[0]->isVW, 1);  // the OSD of output 1 is kept in input 1
         // Input 1 has 3 here while output 1 has 2 in the same field, so a mix-up of the two lists
         // would fail.
         EXPECT_EQ(d.Inputs[0]->VW_ScaleHeight, 3);
         EXPECT_EQ(d.Inputs[0]->VW_ScreenWidth, 50);
         EXPECT_EQ(d.Outputs[0]->Name, u"Wall TL");
         ExpectTable(d.Sw_Audio, {2}, "Out_AInput");
         ExpectTable(d.Sw_SerialIR, {0, 0, 1}, "In_SerialIR");
         EXPECT_EQ(d.Sw_ScreenSettings[0], 1);
         EXPECT_EQ(d.Sw_ScreenSettings[1], 4);
         EXPECT_EQ(d.Sw_ScreenSettings[2], 2);
         EXPECT_EQ(d.Outputs[0]->VW_Rotate, 1);
         // The four offsets of this output are all different, so two swapped fields cannot pass
         // unnoticed.
         EXPECT_EQ(d.Outputs[0]->VW_MoveLeft, 5);
         EXPECT_EQ(d.Outputs[0]->VW_MoveRight, 6);
         EXPECT_EQ(d.Outputs[0]->VW_MoveUp, 7);
         EXPECT_EQ(d.Outputs[0]->VW_MoveDown, 8);
         EXPECT_EQ(d.Outputs[1]->VW_MoveLeft, 11);
         EXPECT_EQ(d.Outputs[1]->VW_MoveRight, 0);  // no "Right = " on this line
         // The missing label costs one value and no more: 11 and 13 around it are still stored, so
         // the labels do not depend on one another.
         EXPECT_EQ(d.Outputs[1]->VW_MoveUp, 13);
     }},
    {"presentation_switcher", "ident_gm42.txt", {18, 0, 0, 4, 2}, [](const CSDevice& d) {
         ExpectTable(d.Sw_EDID, {261, 1}, "EDID/ForcedHPD");
         EXPECT_EQ(d.AutoSense, 1);
         ExpectTable(d.Sw_InLink, {1, 0, 1, 1}, "In_Link");
         EXPECT_EQ(d.Sw_OnOff[0], 1);
         EXPECT_EQ(d.Sw_PCM[0], 0);
         EXPECT_EQ(d.Sw_SerialIR[0], 1);
         ExpectTable(d.Sw_HDBTLongRange, {0, 1}, "LongRange");
         ExpectTable(d.Sw_Input, {3, 2}, "Out_Input");
         ExpectTable(d.Sw_Enable, {1, 0}, "Out_Enable");
         ExpectTable(d.Sw_OutMute, {0, 1}, "OutputVideoMute");
         ExpectTable(d.Sw_OutLink, {1, 0}, "Out_Link");
         ExpectTable(d.Out_CEC_On, {1, 0}, "CEC_On");
         ExpectTable(d.Out_CEC_AVMute, {1, 0}, "CEC_AVMute");
         ExpectTable(d.Out_CEC_Mute, {0, 1}, "CEC_Mute");
         EXPECT_EQ(d.Sw_Audio[0], 1);
         EXPECT_EQ(d.Sw_Balanced[0], 1);
         EXPECT_EQ(d.Sw_Multiview[0], 0);
         EXPECT_EQ(d.MicControl, 1);
     }},
    // One HDBT output: its values are copied to output 1.
    {"wall_plate_one_hdbt_output", "ident_j4x1hntx.txt", {27, 0, 0, 4, 1}, [](const CSDevice& d) {
         ExpectTable(d.Sw_EDID, {1, 0}, "EDID/ForcedHPD");
         EXPECT_EQ(d.AutoSense, 0);
         ExpectTable(d.Sw_InLink, {1, 1, 0, 1}, "In_Link");
         EXPECT_EQ(d.Sw_OnOff[0], 0);
         EXPECT_EQ(d.Sw_PCM[0], 1);
         EXPECT_EQ(d.Sw_SerialIR[0], 2);
         // The setup names one output, yet two entries are filled: index 1 is the HDBT output
         // itself and index 0 its copy. Code that shows output 1 can then read index 0 as on other
         // models.
         ExpectTable(d.Sw_Input, {3, 3}, "Out_Input");
         ExpectTable(d.Sw_Enable, {1, 1}, "Out_Enable");
         ExpectTable(d.Sw_OutMute, {0, 0}, "OutputVideoMute");
         ExpectTable(d.Sw_OutLink, {1, 1}, "Out_Link");
         // Tested at index 1 alone, the HDBT output's own entry; this check does not say whether
         // the value is copied too.
         EXPECT_EQ(d.Sw_HDBTLongRange[1], 0);
         ExpectTable(d.Out_CEC_On, {1, 1}, "CEC_On");
         ExpectTable(d.Out_CEC_AVMute, {0, 0}, "CEC_AVMute");
         ExpectTable(d.Out_CEC_Mute, {1, 1}, "CEC_Mute");
         EXPECT_EQ(d.Sw_Audio[0], 2);
         EXPECT_EQ(d.CamAmpControl, 2);
     }},
    {"wall_plate_two_inputs", "ident_j2x1hmtx.txt", {25, 0, 0, 2, 1}, [](const CSDevice& d) {
         EXPECT_EQ(d.AutoSense, 1);
         ExpectTable(d.Sw_EDID, {3, 0}, "EDID/ForcedHPD");
         ExpectTable(d.Sw_InLink, {1, 0}, "In_Link");
         // Thirteen values do not fit ExpectTable, which takes arrays of eight, so they are
         // compared in a loop that prints the failing index.
         const int video[13] = {5, 1, 0, 2, 128, 0, 255, 100, 50, 0, 20, 30, 40};
         for (int k = 0; k < 13; ++k)
             EXPECT_EQ(d.UsbValues[k], video[k]) << k;
         EXPECT_EQ(d.Sw_Input[0], 2);
         EXPECT_EQ(d.Sw_Enable[0], 1);
         EXPECT_EQ(d.Sw_OutLink[0], 1);
     }},
    {"presentation_switcher_vexx", "ident_vex4x1x2.txt", {23, 1, 0, 4, 1}, [](const CSDevice& d) {
         ExpectTable(d.Sw_InLink, {1, 0, 1, 0}, "In_Link");
         EXPECT_EQ(d.Sw_Input[0], 3);
         EXPECT_EQ(d.Sw_Enable[0], 1);
         EXPECT_EQ(d.Sw_OutLink[0], 0);
         EXPECT_EQ(d.Sw_Balanced[0], 1);
         EXPECT_EQ(d.Sw_Multiview[0], 0);
         EXPECT_EQ(d.CamAmpControl, 2);
         EXPECT_EQ(d.MicControl, 0);
     }},
    {"wall_plate_qmbpstx", "ident_qmbpstx.txt", {46, 0, 0, 2, 1}, [](const CSDevice& d) {
         ExpectTable(d.Sw_EDID, {3, 0}, "EDID/ForcedHPD");
         ExpectTable(d.Sw_InLink, {1, 0}, "In_Link");
         EXPECT_EQ(d.Sw_Input[0], 2);
         EXPECT_EQ(d.Sw_Enable[0], 1);
         EXPECT_EQ(d.Sw_OutLink[0], 1);
         EXPECT_EQ(d.Sw_ControlType[0], 0);
     }},
    {"camera", "ident_camera.txt", {47}, [](const CSDevice& d) {
         const int values[12] = {2, 1, 0, 1, 1, 1, 1, 2, 1, 10, 2, 100};
         for (int k = 0; k < 12; ++k)
             EXPECT_EQ(d.Cam_Values[k], values[k]) << k;
         EXPECT_EQ(d.Cam_Texts[0], u"../../logo.png");  // kept as text
         EXPECT_EQ(d.Cam_Texts[1], u"Sponsor banner");
         // A text without its closing quote in reach is dropped as a whole. This differs from the
         // names of the multiviewer, which are cut to length and kept.
         EXPECT_EQ(d.Cam_Texts[2], u"");  // no closing quote within 49
         EXPECT_EQ(d.Cam_Text1, u"Text1");
         EXPECT_EQ(d.CamWorkTexts[0], u"USB Camera 2");
         EXPECT_EQ(d.CamWorkTexts[1], u"1080p 30fps");
     }},
    {"audio_matrix", "ident_orb8x8.txt", {11, 0, 0, 8, 8}, [](const CSDevice& d) {
         ExpectTable(d.Sw_Balanced, {3, 2, 4, 1}, "AAnalogEnable");  // a word not known stores nothing
         ExpectTable(d.Sw_InLink, {1, 2, 0, 1}, "In_Association");
         ASSERT_EQ(d.Inputs.size(), 8u);
         EXPECT_EQ(d.Inputs[4]->Name, u"Input 5");
         // This family has no network units in its rows, so IP and MAC carry the names of the
         // analog and PCM inputs. Do not treat these fields as addresses without looking at the
         // model.
         EXPECT_EQ(d.Inputs[4]->IP, u"Analog Input 5");
         EXPECT_EQ(d.Inputs[4]->MAC, u"PCM Input 5");
         // The setup asks for 8 outputs, but rows come from lines that were found. Inputs get 8
         // rows, so the two lists follow different rules, and Outputs must not be indexed by the
         // output count of the model.
         ASSERT_EQ(d.Outputs.size(), 2u);  // outputs without a line get no row
         // The analog and digital sides are kept apart: Sw_TypeSource and Sw_Audio hold the analog
         // source type and input, Sw_Mode and Sw_Input the digital ones.
         ExpectTable(d.Sw_TypeSource, {1, 2}, "Out_A_InType");
         ExpectTable(d.Sw_Audio, {3, 2}, "Out_A_Input");
         ExpectTable(d.Sw_Mode, {0, 1}, "Out_D_InType");
         ExpectTable(d.Sw_Input, {5, 7}, "Out_D_Input");
         ExpectTable(d.Sw_Multiview, {1, 0}, "Out_Mono");
         ExpectTable(d.Sw_Volume, {45, 99}, "Out_Volume");
         ExpectTable(d.Sw_Balance, {20, 0}, "Out_Balance");  // 41 is refused
         ExpectTable(d.Sw_Bass, {10, 24}, "Out_Bass");
         ExpectTable(d.Sw_Middle, {11, 0}, "Out_Middle");
         ExpectTable(d.Sw_Treble, {12, 3}, "Out_Treble");
         ExpectTable(d.Sw_LipSync, {5, 99}, "Out_LipSync");
         ExpectTable(d.Sw_Mute, {0, 1}, "Out_Mute");
         ExpectTable(d.Sw_Enable, {1, 0}, "Out_Enable");
     }},
    {"keypad", "ident_jb8_3.txt", {31, 2}, [](const CSDevice& d) {
         EXPECT_EQ(d.Btn_Name[0], u"Projector On");
         EXPECT_EQ(d.Btn_LED[0], 1);
         EXPECT_EQ(d.Btn_Name[1], u"Screen Down");
         EXPECT_EQ(d.Btn_LED[1], 2);
         // A button without a line has the name "Button" with its number, which is the index plus
         // one.
         EXPECT_EQ(d.Btn_Name[2], u"Button 3");     // no line
         EXPECT_EQ(d.Btn_Name[3], u" Volume +  ");  // as printed
         // The colour is matched over four characters, blank included, so a longer word that
         // starts with RED is not taken for it.
         EXPECT_EQ(d.Btn_LED[3], 0);                // "REDX" is not "RED "
         EXPECT_EQ(d.Btn_Name[4], u"Button 5");     // no ", Type = ": nothing stored
         EXPECT_EQ(d.Btn_LED[4], 0);
     }},
    {"avoip_encoder", "ident_nx470enc.txt", {37}, [](const CSDevice& d) {
         EXPECT_EQ(d.Main_APIPort, 5000);
         // The New... twin gets the same value as the field it belongs to, so after a dump the
         // pair agrees. A change to the parser has to fill both.
         EXPECT_EQ(d.NewMain_APIPort, 5000);
         // These arrays are checked from index 1 to 3, unlike the Sw_ tables, whose first entry is
         // index 0.
         EXPECT_EQ(d.APIMode[1], 2);
         EXPECT_EQ(d.PortMode[1], 2);
         EXPECT_EQ(d.NewPortMode[1], 2);
         EXPECT_FLOAT_EQ(d.Level[1], 5.0f);
         EXPECT_EQ(d.RSBaudrate[1], 115200);
         EXPECT_EQ(d.NewRSBaudrate[1], 115200);
         EXPECT_EQ(d.RSLength[1], 7);
         EXPECT_EQ(d.RSParity[1], 2);
         EXPECT_EQ(d.RSStop[1], 1);
         EXPECT_EQ(d.IRType[1], 3);
         EXPECT_EQ(d.APIPort[1], 6001);
         EXPECT_EQ(d.NewAPIPort[1], 6001);
         EXPECT_EQ(d.RxGID[1], 101);
         EXPECT_EQ(d.TxGID[1], 201);
         EXPECT_EQ(d.APIMode[2], 3);
         EXPECT_EQ(d.PortMode[2], 3);
         EXPECT_EQ(d.RSBaudrate[2], 9600);
         EXPECT_EQ(d.RSLength[2], 8);
         EXPECT_EQ(d.RSParity[2], 0);
         EXPECT_EQ(d.RSStop[2], 1);
         EXPECT_EQ(d.APIMode[3], 1);
         EXPECT_EQ(d.PortMode[3], 4);
         // Values in front of the missing label are kept, so a damaged line leaves the port partly
         // filled.
         EXPECT_EQ(d.APIPort[3], 4583);  // no ",OSL=": the rest is not read
         // Encoder table: rows 1 and 3.
         ASSERT_EQ(d.Inputs.size(), 2u);
         EXPECT_EQ(d.NumInputs, 3);
         const IODeviceInfo& own = *d.Inputs[0];
         EXPECT_EQ(own.Name, u"Lobby Encoder 01");
         EXPECT_EQ(own.Index, 1);
         EXPECT_EQ(own.Input, 12);
         // Input repeats the system ID on an encoder row, 12 in both, while Index is the row
         // number 1.
         EXPECT_EQ(own.SysID, 12);
         EXPECT_EQ(own.LinkStatus, 1);
         EXPECT_EQ(own.HPD, 1);
         EXPECT_EQ(own.Volume, 40);
         EXPECT_EQ(own.LipSync, 3);
         // The unit's own status went into its row, with the own-status codes.
         EXPECT_EQ(own.VType, 2);
         EXPECT_EQ(own.HDCP, 0);
         EXPECT_EQ(own.AFormat, 2);
         EXPECT_EQ(own.AType, 1);
         // The place of the unit's own row in its list, counted from zero: 0 here for Inputs[0],
         // and 1 in the decoder dump below, where the unit is Outputs[1].
         EXPECT_EQ(d.DumpWork, 0);
         EXPECT_EQ(d.OwnIo.Name, u"Lobby Encoder 01");
         EXPECT_EQ(d.OwnIo.VType, 2);
         EXPECT_EQ(d.OwnIo.IP, u"192.168.001.011");
         const IODeviceInfo& chapel = *d.Inputs[1];
         EXPECT_EQ(chapel.Index, 3);
         // Another unit's row keeps the codes of the table, which differ from the own-status
         // codes; VType values of the two rows cannot be compared directly.
         EXPECT_EQ(chapel.VType, 1);
         EXPECT_EQ(chapel.AFormat, 0);
         EXPECT_EQ(chapel.AType, 1);
         EXPECT_EQ(chapel.Mute, 1);
         // Decoder table.
         ASSERT_EQ(d.Outputs.size(), 2u);
         EXPECT_EQ(d.NumOutputs, 2);
         EXPECT_EQ(d.Outputs[0]->Input, 1);
         EXPECT_EQ(d.Outputs[0]->Local_In, 0);
         EXPECT_EQ(d.Outputs[0]->Volume, 30);
         EXPECT_EQ(d.Outputs[0]->SysID, 21);
         EXPECT_EQ(d.Outputs[0]->isVW, 0);
         EXPECT_EQ(d.Outputs[1]->Local_In, 1);
         // With the local input selected, Input is 0; the first decoder is the reverse, with
         // source 1 and Local_In 0.
         EXPECT_EQ(d.Outputs[1]->Input, 0);
         EXPECT_EQ(d.Outputs[1]->Debug, 1);
         EXPECT_EQ(d.Outputs[1]->isVW, 1);
         EXPECT_EQ(d.Outputs[1]->VW_ScreenWidth, 1920);
         EXPECT_EQ(d.Outputs[1]->VW_MoveRight, 5);
         EXPECT_EQ(d.Outputs[1]->VW_MoveDown, 7);
         EXPECT_EQ(d.Outputs[1]->VW_ScaleHeight, 3);
         EXPECT_EQ(d.Outputs[1]->VW_Resolution, 2);
         ASSERT_EQ(d.VideoWalls.size(), 1u);
         const VideoWallInfo& wall = *d.VideoWalls[0];
         EXPECT_EQ(wall.Name, u"Video Wall 2");
         EXPECT_EQ(wall.ID, 2);
         // The row number of the decoder that opened the wall, counted from 1, so wall row 2 is
         // Outputs[1].
         EXPECT_EQ(wall.MainFirst, 2);
         EXPECT_EQ(wall.EnableFlags[0], 10);
         // Despite its name the array carries more than flags: 1920 is also the VW_ScreenWidth of
         // the decoder in this wall.
         EXPECT_EQ(wall.EnableFlags[2], 1920);
         EXPECT_EQ(wall.Values[1], 5);
         EXPECT_EQ(wall.Windows[0].Source, 3);
         EXPECT_EQ(wall.Windows[0].Alpha, 1 + 8);
     }},
    {"avoip_decoder_walls", "ident_nx5700dec.txt", {40, 1}, [](const CSDevice& d) {
         ASSERT_EQ(d.Inputs.size(), 1u);
         ASSERT_EQ(d.Outputs.size(), 7u);
         EXPECT_EQ(d.Outputs[0]->USBInput, 1);
         EXPECT_EQ(d.Outputs[0]->AudInput, 1);
         // Rows 1 to 4 are the four windows of wall 1.
         ASSERT_EQ(d.VideoWalls.size(), 3u);
         const VideoWallInfo& wall = *d.VideoWalls[0];
         EXPECT_EQ(wall.Name, u"Video Wall 1");
         EXPECT_EQ(wall.MainFirst, 1);
         // Sums of single bits, 9, 3, 12 and 6. With windows numbered along rows two wide,
         // neighbours share a bit: 1 joins windows 1 and 2, 4 joins 3 and 4, 8 joins 1 and 3, and
         // 2 joins 2 and 4.
         const int flags[4] = {1 + 8, 1 + 2, 4 + 8, 2 + 4};
         for (int w = 0; w < 4; ++w) {
             EXPECT_EQ(wall.Windows[w].Number, w + 1);
             EXPECT_EQ(wall.Windows[w].Alpha, flags[w]) << w;
             EXPECT_EQ(wall.Windows[w].Width, 2);
         }
         // Window numbers stand at index plus one even where no decoder filled the window, so
         // Number does not tell whether a window is in use.
         EXPECT_EQ(wall.Windows[4].Number, 5);  // untouched
         // Row 5: 102 on this model is mosaic 2.
         EXPECT_EQ(d.Outputs[4]->isVW, 2);
         EXPECT_EQ(d.Outputs[4]->VW_ID, 2);
         EXPECT_EQ(d.Outputs[4]->MosaicType, 3);
         EXPECT_EQ(d.Outputs[4]->VW_MainHor, 1);
         EXPECT_EQ(d.Outputs[4]->VW_ScreenWidth, 10000);
         EXPECT_EQ(d.Outputs[4]->Input, 12);
         EXPECT_EQ(d.VideoWalls[1]->Name, u"Mosaic VW 2");
         EXPECT_EQ(d.VideoWalls[1]->MosaicType, 3);
         // Row 7 goes back to wall 1: a third wall.
         EXPECT_EQ(d.VideoWalls[2]->ID, 1);
         EXPECT_EQ(d.VideoWalls[2]->MainFirst, 7);
         // The unit is row 2; its own status fills that row.
         EXPECT_EQ(d.DumpWork, 1);
         const IODeviceInfo& own = *d.Outputs[1];
         EXPECT_EQ(own.Input, 4);
         EXPECT_EQ(own.USBInput, 3);
         EXPECT_EQ(own.AudInput, 2);
         EXPECT_EQ(own.Mute, 1);
         EXPECT_EQ(own.HDCP, 0);
         // The table row made this unit window 2 of wall 1, and the own status then turns the row
         // into a mosaic. The wall entry above still has that window, so the two views can differ.
         EXPECT_EQ(own.isVW, 2);
         EXPECT_EQ(own.MosaicType, 4);
         EXPECT_EQ(own.VW_ScreenWidth, 10000);
         EXPECT_EQ(own.Index, 2);
         EXPECT_EQ(d.OwnIo.Input, 4);
         EXPECT_EQ(d.OwnIo.MosaicType, 4);
     },
     u"192.168.1.32"},
    {"dsp_matrix", "ident_vex8x8d.txt", {10, 0, 0, 8, 8}, [](const CSDevice& d) {
         EXPECT_EQ(d.Sw_Relay[0], 0);
         EXPECT_EQ(d.Sw_Relay[1], 1);
         ExpectTable(d.Sw_SerialIR, {1, 0, 2}, "ExtIO type");
         ExpectTable(d.Sw_Control4, {259, 7, 0}, "ExtIO_ControlSource");
         ExpectTable(d.Sw_EDID, {259, 130, 0}, "In_EDID");
         ExpectTable(d.Sw_OnOff, {1, 0}, "In_OnOff");
         EXPECT_EQ(d.Sw_PCM[0], 0);
         EXPECT_EQ(d.Sw_Control3[0], 770);
         ExpectTable(d.Sw_Input, {3, 1}, "Out_Input");
         ExpectTable(d.Sw_OutMute, {0, 1}, "OutputVideoMute");
         ExpectTable(d.Sw_Enable, {1, 0}, "Out_Enable");
         ExpectTable(d.Sw_ControlType, {1, 0}, "Out_DBG");
         ExpectTable(d.Sw_Control2, {520, 257}, "Out_ControlSource");
         // This family stores its ARC state where the multiviewer keeps the output video format.
         // The same goes for Sw_ScreenSettings and Sw_HDBTLongRange below: what a Sw_ array means
         // depends on the model.
         ExpectTable(d.Sw_OutVFormat, {0, 0}, "Out_ARC");
         ExpectTable(d.Sw_Control1, {3, 2}, "Out_CAT5ControlType");
         ExpectTable(d.Sw_ScreenSettings, {1, 0}, "Out_LRM");
         ExpectTable(d.Sw_HDBTLongRange, {2, 772}, "Out_CAT5ControlSource");
         ExpectTable(d.Sw_Volume, {7, 50}, "Out_Volume");
         ExpectTable(d.Sw_Balance, {0, 0}, "Out_Balance");
         ExpectTable(d.Sw_Bass, {24}, "Out_Bass");
         ExpectTable(d.Sw_LipSync, {99}, "Out_LipSync");
         ExpectTable(d.Sw_Mute, {0, 1}, "Out_Mute");
     }},
    {"distribution_amplifier", "ident_py2x4.txt", {15, 0, 0, 2, 4}, [](const CSDevice& d) {
         ExpectTable(d.Sw_EDID, {261, 4}, "In_EDID");
         ExpectTable(d.Sw_InLink, {1, 0}, "In_Link");
         ExpectTable(d.Sw_Input, {2, 1}, "Out_Input");
         ExpectTable(d.Sw_Enable, {1, 0}, "Out_Enable");
         ExpectTable(d.Sw_OutLink, {1, 0}, "Out_Link");
         ExpectTable(d.Sw_ControlType, {0, 1}, "Out_DBG");
     }},
    {"matrix_rwb", "ident_4x4rwb.txt", {7, 0, 0, 4, 4},
     [](const CSDevice& d) { ExpectTable(d.Sw_Input, {4, 1, 1, 1}, "Out_Input"); }},
    {"matrix_fz_first_generation", "ident_fz8x8g_dn.txt", {13, 0, 0, 8, 8}, [](const CSDevice& d) {
         ExpectTable(d.Sw_EDID, {259, 5, 0}, "In_EDID");
         ASSERT_EQ(d.Inputs.size(), 8u);
         EXPECT_EQ(d.Inputs[7]->Name, u"Input 8");
         // Here 8 rows exist, whereas the audio matrix with the same setup counts has 2.
         ASSERT_EQ(d.Outputs.size(), 8u);
         ExpectTable(d.Sw_Input, {3, 4, 1}, "Out_Input");
         ExpectTable(d.Sw_Enable, {1, 0, 0}, "Out_Enable");
         ExpectTable(d.Sw_ControlType, {1, 0, 0}, "Out_DBG");
         ExpectTable(d.Sw_Audio, {2, 6}, "Out_A_Input");
         ExpectTable(d.Sw_Balance, {1, 0}, "Out_Balance");
         ExpectTable(d.Sw_Mode, {0, 1}, "Out_D_InType");
     }},
    {"matrix_fz_second_generation", "ident_fz4x4g2.txt", {12, 1, 0, 4, 4, 4, 4}, [](const CSDevice& d) {
         ExpectTable(d.Sw_EDID, {261, 3, 0}, "In_EDID");
         ExpectTable(d.Sw_InLink, {1, 0, 1}, "In_Link");
         EXPECT_EQ(d.Inputs[0]->Name, u"Camera Left");
         // Input names follow the same limit of 16 characters as output names.
         EXPECT_EQ(d.Inputs[1]->Name, u"A very long inpu");
         EXPECT_EQ(d.Inputs[3]->Name, u"Input 4");
         ExpectTable(d.Sw_Input, {2, 1}, "Out_Input");
         ExpectTable(d.Sw_OutLink, {1, 0}, "Out_Link");
         ExpectTable(d.Sw_ControlType, {0, 1}, "Out_DBG");
         ExpectTable(d.Sw_Enable, {1, 0}, "Out_Enable");
         EXPECT_EQ(d.Outputs[1]->Name, u"Confidence");
         ExpectTable(d.Sw_Audio, {3, 4}, "Out_A_Input");
         ExpectTable(d.Sw_Balance, {1, 0}, "Out_Balance");
         ExpectTable(d.Sw_Mode, {0, 1}, "Out_D_InType");
     }},
    {"matrix_cc", "ident_vex8x8cc.txt", {2, 0, 0, 8, 8},
     [](const CSDevice& d) { ExpectTable(d.Sw_Input, {5, 1, 2}, "Out_Input"); }},
    {"multiviewer_4x2", "ident_qdr4x2.txt", {3, 0, 0, 4, 2}, [](const CSDevice& d) {
         ExpectTable(d.Sw_TypeSource, {0, 1, 0, 1}, "TypeSource");
         EXPECT_EQ(d.SelectedMode, 0);  // the output part sets 0 after "RIGHT"
         ExpectTable(d.Sw_Input, {3, 4}, "Out_Input");
         ExpectTable(d.Sw_Mode, {10, 9}, "ModeDisplay");
         ExpectTable(d.Sw_Audio, {2, 1}, "Out_Audio");
     }},
    {"video_wall_4x4", "ident_hv4x4pro.txt", {4, 0, 0, 4, 4}, [](const CSDevice& d) {
         EXPECT_EQ(d.GuiOption, 1);
         ExpectTable(d.Sw_TypeSource, {1, 0, 1, 0}, "TypeSource");
         EXPECT_EQ(d.SelectedMode, 4);
         ExpectTable(d.Sw_Input, {2, 1, 4, 1}, "Out_Input");
         ExpectTable(d.Sw_Audio, {3, 1, 4, 1}, "Out_Audio");
         ExpectTable(d.Sw_Spare, {1, 0, 1, 0}, "Out_DownsideUp");
     }},
    {"switcher_2x1", "ident_vex2x1.txt", {5, 0, 0, 2, 1},
     [](const CSDevice& d) { EXPECT_EQ(d.Sw_Input[0], 2); }},
};

// GoogleTest builds names such as Replies/StatusDumpTable.FillsTheFamilysFields/keypad from this,
// so a single family can be run with a filter.
INSTANTIATE_TEST_SUITE_P(Replies, StatusDumpTable, ::testing::ValuesIn(kDumpCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace

namespace {

// The unit tables are read on from where the control ports left the text: a
// dump that printed its tables first has them behind the ports' lines.
TEST(StatusDumpOrder, UnitTablesFollowTheControlPorts)
{
    CString dump = LoadReply("ident_nx470enc.txt");
    int ports = dump.Find(u"Control I/O Ports Status");
    int own = dump.Find(u"--          Video Input Status");
    // Makes sure that the ports come first in the fixture. Otherwise the length own - ports would
    // not be positive and the slices below would be wrong.
    ASSERT_GT(own, ports);
    CString portLines = dump.Mid(ports, own - ports);
    // Head, tables, ports: the same characters as before with the last two parts exchanged, so
    // order is the one difference between the two parses.
    CString reordered = dump.Left(ports) + dump.Mid(own) + portLines;

    auto d = MakeDevice({37});
    d->MainIPAddress = u"192.168.1.11";
    CUnitReplyReader(*d).ParseStatusDump(reordered, 0);
    EXPECT_EQ(d->RSBaudrate[1], 115200);  // the ports are read
    EXPECT_TRUE(d->Inputs.empty());       // the tables before them are not
    // The counter-check: the unchanged dump does give two inputs, so the empty list above comes
    // from the order and not from the fixture.
    auto e = MakeDevice({37});
    CUnitReplyReader(*e).ParseStatusDump(dump, 0);
    EXPECT_EQ(e->Inputs.size(), 2u);
}

}  // namespace
