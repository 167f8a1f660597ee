// The identification reply: model, type code, counts, names, system address
// and versions, by header layout and family.
#include <gtest/gtest.h>

#include <functional>

#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "tests/support/replytest_support.h"

using namespace replytest;

namespace {

// Feeds replies to CSDevice::ParseIdentificationReply and checks the model, type code, counts,
// names, address and versions it stores. The table runs saved replies, mostly on a device without
// a type, so that the results come from the text. The tests after it build short replies by hand,
// many through FormB, to pin the limits of single rules: length, labels, unknown models and cut
// names. The last ones attach a controller or a frame before parsing, since they watch what the
// parse sets off: a queued operation or a renewed display.
struct IdentCase {
    const char* fixture;
    DeviceSetup setup;
    std::function<void(const CSDevice&)> check;
};

// The rows have no name of their own, so the reply file identifies a failing one.
void PrintTo(const IdentCase& c, std::ostream* os)
{
    *os << c.fixture;
}

class IdentificationTable : public ::testing::TestWithParam<IdentCase> {};

// The check runs after the whole parse, including any status report the reply is handed on to. A
// value seen here may therefore come from either reader.
TEST_P(IdentificationTable, FillsTheIdentity)
{
    const IdentCase& c = GetParam();
    auto d = MakeDevice(c.setup);
    d->ParseIdentificationReply(LoadReply(c.fixture));
    c.check(*d);
}

const IdentCase kIdentCases[] = {
    {"ident_rq3000_forma.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 34);
         EXPECT_EQ(d.ModelName, u"ZVS-RQ3000");
         EXPECT_EQ(d.NewDeviceName, u"ZVS-RQ3000");
         EXPECT_EQ(d.NewMainMAC, u"00:1A:2B:3C:4D:70");
         EXPECT_EQ(d.MainVersion, u"3.2.1");
         // Two decimal digits are given to each of the last two parts: 3.2.1 is 3 * 10000 + 2 *
         // 100 + 1 = 30201.
         EXPECT_EQ(d.MainVersionNumber, 30201);
         EXPECT_EQ(d.NumInputs, 0);
     }},
    // Layout 1, the version after "F/W Version :" and the address before it.
    {"ident_orb8x8.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 11);
         EXPECT_EQ(d.ModelName, u"ZV-ORB8x8");
         EXPECT_EQ(d.NumInputs, 8);
         EXPECT_EQ(d.NumOutputs, 8);
         // The address is stored as read and as edited, so identifying a unit leaves no pending
         // change of its ID.
         EXPECT_EQ(d.SystemID, 5);
         EXPECT_EQ(d.NewSystemID, 5);
         EXPECT_EQ(d.MainVersion, u"1.4.2");
         EXPECT_EQ(d.MainVersionNumber, 10402);
     }},
    // Layout 1 of the FZ matrices: address, whole name, three versions.
    {"ident_fz4x4g2.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 12);
         // SpecControl separates variants that share a type code. The status tests use it in the
         // same way, with 0 and 1 for the two variants of type 23.
         EXPECT_EQ(d.SpecControl, 1);
         EXPECT_EQ(d.ModelName, u"ZV-FZ4x4G-2");
         EXPECT_EQ(d.NumInputs, 4);
         EXPECT_EQ(d.SystemID, 7);
         // All 28 characters are kept. The cut at 24 that the presentation switcher's name shows
         // below does not apply to this layout.
         EXPECT_EQ(d.DeviceName, u"Boardroom Matrix West Wing 2");
         EXPECT_EQ(d.NewDeviceName, u"Boardroom Matrix West Wing 2");
         EXPECT_EQ(d.MainVersion, u"2.1.0");
         EXPECT_EQ(d.MainVersionNumber, 20100);
         EXPECT_EQ(d.VideoVersion, u"1.0.3");
         EXPECT_EQ(d.BootVersion, u"1.2.5");
         // In this layout the boot version is counted like the main one, 1.2.5 giving 10205. Other
         // rows below expect a shorter number for it.
         EXPECT_EQ(d.BootVersionNumber, 10205);
         // The row makes no tables; the second generation's dump that follows
         // makes a row per port, named as the dump names it or by its number.
         ASSERT_EQ(d.Inputs.size(), 4u);
         EXPECT_EQ(d.Inputs[0]->Name, u"Camera Left");
         EXPECT_EQ(d.Inputs[2]->Name, u"Lectern");
         // A port without a name in the dump is called by its number counted from one, so index 3
         // becomes "Input 4".
         EXPECT_EQ(d.Inputs[3]->Name, u"Input 4");
         ASSERT_EQ(d.Outputs.size(), 4u);
         EXPECT_EQ(d.Outputs[0]->Name, u"Projector");
         EXPECT_EQ(d.Outputs[3]->Name, u"Output 4");
     }},
    // Layout 2 ("Device Name: "): rebuilt tables, two-part main version, the
    // CEC version replaces the boot version.
    {"ident_fz8x8g_dn.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 13);
         EXPECT_EQ(d.SpecControl, 0);
         EXPECT_EQ(d.ModelName, u"ZV-FZ8x8G");
         ASSERT_EQ(d.Inputs.size(), 8u);
         EXPECT_EQ(d.Inputs[7]->Name, u"Input 8");
         ASSERT_EQ(d.Outputs.size(), 8u);
         EXPECT_EQ(d.DeviceName, u"Hall Matrix");
         EXPECT_EQ(d.MainVersion, u"1.08");
         // A two-part version leaves the last two digits at zero: 1.08 is 1 * 10000 + 8 * 100 =
         // 10800.
         EXPECT_EQ(d.MainVersionNumber, 10800);
         EXPECT_EQ(d.VideoVersion, u"2.01");
         EXPECT_EQ(d.BootVersion, u"0.9.1");
         // This number holds only the first two parts, 0 * 100 + 9 = 9. It is on another scale
         // than the main version number, so the two must not be compared.
         EXPECT_EQ(d.BootVersionNumber, 9);
     }},
    // Presentation switcher: 24-character name, camera control number.
    {"ident_gm42.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 18);
         EXPECT_EQ(d.ModelName, u"ZV-GM42");
         EXPECT_EQ(d.SystemID, 2);
         EXPECT_EQ(d.DeviceName, u"Meeting Room Presentatio");
         EXPECT_EQ(d.MainVersionNumber, 10203);
         EXPECT_EQ(d.VideoVersion, u"0.5.1");
         EXPECT_EQ(d.BootVersion, u"1.1");
         EXPECT_EQ(d.BootVersionNumber, 0);  // fewer than five characters
         EXPECT_EQ(d.CamNumber, 3);
         // Only the lowest bit is tested because the field holds more than that. The camera rule
         // test below clears this bit in 3 and expects 2 to remain.
         EXPECT_EQ(d.CamAmpControl & 1, 1);
         ASSERT_EQ(d.Inputs.size(), 4u);
         ASSERT_EQ(d.Outputs.size(), 2u);
     }},
    // Layout 2 of a wall plate: name cut before "--", web version, "ON".
    {"ident_j4x1hntx.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 27);
         // The cut falls directly before the dashes, so the blank in front of them stays in the
         // name.
         EXPECT_EQ(d.DeviceName, u"Lectern Plate ");
         EXPECT_EQ(d.MainVersionNumber, 10307);
         EXPECT_EQ(d.VideoVersion, u"2.2.0");
         EXPECT_EQ(d.BootVersion, u"1.0.2");
         // Again only the first two parts count: 1 * 100 + 0 = 100 for 1.0.2.
         EXPECT_EQ(d.BootVersionNumber, 100);
         // The word "ON" stands for camera 1 on this plate. For the presentation switcher the same
         // word reads as 0, as the camera rule test shows.
         EXPECT_EQ(d.CamNumber, 1);
         EXPECT_EQ(d.CamAmpControl & 1, 1);
     }},
    {"ident_vex4x1x2.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 23);
         EXPECT_EQ(d.SpecControl, 1);
         EXPECT_EQ(d.ModelName, u"ZV-VEX4x1X-2");
         EXPECT_EQ(d.SystemID, 4);
         EXPECT_EQ(d.DeviceName, u"Huddle");
         EXPECT_EQ(d.MainVersion, u"2.0.1");  // the first eight characters
         EXPECT_EQ(d.MainVersionNumber, 20001);
     }},
    // Layout 3 of the two-input wall plate: names from the model.
    {"ident_j2x1hmtx.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 25);
         EXPECT_EQ(d.DeviceName, u"ZV-J2x1HMTx");
         EXPECT_EQ(d.NewDeviceName, u"ZV-J2x1HMTx");
         EXPECT_EQ(d.MainVersion, u"1.3.0");
         EXPECT_EQ(d.MainVersionNumber, 10300);
         ASSERT_EQ(d.Inputs.size(), 2u);
     }},
    {"ident_camera.txt", {2, 0, 0, 0, 0, 2, 2}, [](const CSDevice& d) {
         // The device starts as type 2 with rows in both tables. The empty tables checked below
         // therefore mean that identification removed the rows, not that there were none.
         EXPECT_EQ(d.DeviceType, 47);
         EXPECT_EQ(d.ModelName, u"ZVCam");
         EXPECT_EQ(d.DeviceName, u"Stage Camera");
         EXPECT_EQ(d.MainVersion, u"1.6.2");
         EXPECT_EQ(d.MainVersionNumber, 10602);
         EXPECT_TRUE(d.Inputs.empty());
         EXPECT_TRUE(d.Outputs.empty());
     }},
    {"ident_qdr4x4pro.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 29);
         // There are five inputs although the model name says 4x4, so the counts cannot be worked
         // out from the name alone.
         EXPECT_EQ(d.NumInputs, 5);
         ASSERT_EQ(d.Inputs.size(), 5u);
         EXPECT_EQ(d.DeviceName, u"Control Room MV");
         // 2 * 10000 + 3 * 100; the missing third part counts as zero.
         EXPECT_EQ(d.MainVersionNumber, 20300);  // two-part
         EXPECT_EQ(d.BootVersion, u"0.1");
     }},
    {"ident_hv4x4prok.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 30);
         EXPECT_EQ(d.ModelName, u"ZV-HV4x4ProK");
         EXPECT_EQ(d.SystemID, 3);
         EXPECT_EQ(d.MainVersionNumber, 10200);
     }},
    // Keypad: control mode forced to 1.
    {"ident_jb8_3.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 31);
         EXPECT_EQ(d.SpecControl, 2);
         EXPECT_EQ(d.NewControl_Mode, 1);
         EXPECT_EQ(d.Control_Mode, 1);
         EXPECT_EQ(d.DeviceName, u"Podium Keypad");
     }},
    // AV-over-IP unit: the combined version text is split.
    {"ident_nx470enc.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 37);
         EXPECT_EQ(d.ModelName, u"ZV-NX470ENC");
         // One combined text supplies three fields: boot 1.0.3, main 2.1.4 and video 3.0.1. The
         // status table expects the same values from this file, so the two readers have to agree
         // on the split.
         EXPECT_EQ(d.BootVersion, u"1.0.3");
         EXPECT_EQ(d.BootVersionNumber, 10003);
         EXPECT_EQ(d.MainVersion, u"2.1.4");
         EXPECT_EQ(d.MainVersionNumber, 20104);
         EXPECT_EQ(d.VideoVersion, u"3.0.1");
     }},
    {"ident_nx5700dec.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 40);
         EXPECT_EQ(d.SpecControl, 1);
         EXPECT_EQ(d.ModelName, u"ZV-NX5700DEC-II");
         EXPECT_EQ(d.MainVersion, u"1.5.9");
         EXPECT_EQ(d.MainVersionNumber, 10509);
     }},
    {"ident_lt650_v2.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 32);
         EXPECT_EQ(d.ModelName, u"ZV-LT650");  // after "Model: "
         EXPECT_EQ(d.MainVersionNumber, 20000);
     }},
    // The no-comma wall plate text: set up, two-part version.
    {"ident_qmbpstx.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 46);
         EXPECT_EQ(d.ModelName, u"ZV-QMBPSTx");
         ASSERT_EQ(d.Inputs.size(), 2u);
         // The inputs of this plate are named after their connectors and not "Input 1" and "Input
         // 2", unlike the numbered tables of other models.
         EXPECT_EQ(d.Inputs[0]->Name, u"HDMI");
         EXPECT_EQ(d.Inputs[1]->Name, u"USB C");
         ASSERT_EQ(d.Outputs.size(), 1u);
         EXPECT_EQ(d.MainVersionNumber, 30100);
     }},
    // Layout 4: the switcher's tables made anew.
    {"ident_vex8x8cc.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 2);
         EXPECT_EQ(d.NumInputs, 8);
         ASSERT_EQ(d.Inputs.size(), 8u);
         // New rows start with an all-zero MAC and address as text, not with empty strings.
         EXPECT_EQ(d.Inputs[0]->MAC, u"00:00:00:00:00:00");
         EXPECT_EQ(d.Inputs[0]->IP, u"0.0.0.0");
         // Input numbers count from one while the table index counts from zero, so index 2 holds
         // 3.
         EXPECT_EQ(d.Inputs[2]->Input, 3);
         EXPECT_EQ(d.SwitchFilePath, u"ZV-Vex8x8CC.swt");
     }},
    {"ident_py2x4.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 15);
         EXPECT_EQ(d.ModelName, u"ZV-PY2x4G");
         EXPECT_EQ(d.SystemID, 9);
         EXPECT_EQ(d.MainVersionNumber, 10007);  // "F/W version :" with a small v
     }},
    {"ident_qdr4x2.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 3);
         EXPECT_EQ(d.ModelName, u"ZV-QDR4x2");
         EXPECT_EQ(d.NumOutputs, 2);
     }},
    {"ident_vex2x1.txt", {}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceType, 5);
         EXPECT_EQ(d.ModelName, u"ZV-Vex2x1");
         ASSERT_EQ(d.Inputs.size(), 2u);
         ASSERT_EQ(d.Outputs.size(), 1u);
     }},
};

// No name generator is given, so GoogleTest numbers these tests by row. A row inserted in the
// middle shifts the numbers of those after it; the printed file name stays the reliable guide.
INSTANTIATE_TEST_SUITE_P(Replies, IdentificationTable, ::testing::ValuesIn(kIdentCases));

// Builds a form B reply around a header: the command, the maker's line, a rule, then the header
// closed by dashes, with the tail on the next line. The maker's name has to be there, or nothing
// is read. Line ends are added at the back up to at least 120 characters, which clears the length
// limit of 100 without moving the header.
CString FormB(const CString& header, const CString& tail = CString())
{
    CString r = u"STA\r\nVantrel AV Systems\r\n------------------------------\r\n" + header + u" --\r\n" + tail;
    while (r.GetLength() < 120)
        r += u"\r\n";
    return r;
}

TEST(IdentificationReply, ShortRepliesAreIgnored)
{
    CString reply = u"Device Type: ZVS-RQ3000 Mac: 00:11:22:33:44:55 Firmware: 1.0.0 Done";
    // The blanks go in front, one at a time, so the length is exactly 99 and "Done" stays at the
    // end.
    while (reply.GetLength() < 99)
        reply.Insert(0, u' ');
    CSDevice d;
    d.ParseIdentificationReply(reply);
    EXPECT_EQ(d.DeviceType, 0);
    EXPECT_EQ(d.ModelName, u"Other");
    // One more blank makes 100 characters, the shortest reply that is read. The same device is
    // used again, so the type can only come from this second call.
    d.ParseIdentificationReply(u" " + reply);
    EXPECT_EQ(d.DeviceType, 34);
}

// A model that is not recognised leaves the type at 11, but its name, MAC and version are still
// stored. The blank inside "ZV-OTHER 9" is dropped from the stored name.
TEST(IdentificationReply, FormAOfAnotherModelKeepsTheType)
{
    CString reply = u"\r\nDevice Type: ZV-OTHER 9 Mac: 00:11:22:33:44:55 Firmware: 1.2.3 Done\r\n";
    while (reply.GetLength() < 100)
        reply += u" ";
    auto d = MakeDevice({11});
    d->ParseIdentificationReply(reply);
    EXPECT_EQ(d->DeviceType, 11);
    EXPECT_EQ(d->ModelName, u"ZV-OTHER9");
    EXPECT_EQ(d->NewMainMAC, u"00:11:22:33:44:55");
    EXPECT_EQ(d->MainVersionNumber, 10203);
}

// The "Mac:" label is missing, and that alone discards the whole reply. Model and version are
// present and readable, yet the snapshot must not change, so the labels have to be checked before
// the first field is stored.
TEST(IdentificationReply, FormAWithoutItsLabelsStoresNothing)
{
    CString reply = u"\r\nDevice Type: ZVS-RQ3000 Firmware: 1.2.3 Done\r\n";
    while (reply.GetLength() < 100)
        reply += u" ";
    CSDevice d;
    std::string before = Snapshot(d);
    d.ParseIdentificationReply(reply);
    EXPECT_EQ(Snapshot(d), before);
}

// "Done" marks form A only when text stands before it. At the very start it is passed over, and
// the form B header gives type 7.
TEST(IdentificationReply, DoneAtTheStartIsFormB)
{
    CString reply = u"Done" + FormB(u"ZV-4x4RWB System Address = 01 F/W Version : 1.0.0");
    CSDevice d;
    d.ParseIdentificationReply(reply);
    EXPECT_EQ(d.DeviceType, 7);
    // Without the maker's name nothing is read.
    CSDevice e;
    CString noMaker = reply;
    noMaker.Replace(u"Vantrel", u"Someone");
    e.ParseIdentificationReply(noMaker);
    EXPECT_EQ(e.DeviceType, 0);
}

// The family steps follow the type the device already had. Type 11 stays, so the address 04 and
// the version 1.2.3 are read in that family's way although the model is unknown.
TEST(IdentificationReply, UnknownModelKeepsTypeButFamilyStepsRun)
{
    auto d = MakeDevice({11});
    d->ParseIdentificationReply(FormB(u"ZV-NEW9x9, System Address = 04 F/W Version : 1.2.3"));
    EXPECT_EQ(d->DeviceType, 11);
    // An unknown model is stored as the first word of the header, with its comma; the known ones
    // in the next test lose theirs.
    EXPECT_EQ(d->ModelName, u"ZV-NEW9x9,");
    EXPECT_EQ(d->SystemID, 4);
    EXPECT_EQ(d->MainVersionNumber, 10203);
}

// The comma is part of what is recognised. "ZV-Vex2x1," gives type 5 and the K model does so
// without a comma, both stored under the same model name, while the plain name without a comma
// leaves the type at 0.
TEST(IdentificationReply, VexCommaRules)
{
    struct {
        const char16_t* model;
        int type;
    } rows[] = {{u"ZV-Vex2x1,", 5}, {u"ZV-VexK2x1", 5}, {u"ZV-Vex2x1", 0}};
    for (const auto& r : rows) {
        CSDevice d;
        d.ParseIdentificationReply(FormB(CString(r.model) + u" System Address = 01 F/W Version : 1.0.0"));
        EXPECT_EQ(d.DeviceType, r.type) << CString(r.model);
        if (r.type == 5) {
            EXPECT_EQ(d.ModelName, u"ZV-Vex2x1");
        }
    }
}

TEST(IdentificationReply, Layout2NameRules)
{
    CSDevice d;
    // The name sent has 26 letters and 4 digits, 30 characters in all. The first 24 are kept,
    // which ends it at "x".
    d.ParseIdentificationReply(FormB(u"ZV-GM22UTx, Device Name: abcdefghijklmnopqrstuvwxyz1234"));
    EXPECT_EQ(d.DeviceType, 17);
    EXPECT_EQ(d.DeviceName, u"abcdefghijklmnopqrstuvwx");
    // A type outside the named set reads no name.
    auto other = MakeDevice({11});
    other->ParseIdentificationReply(FormB(u"ZV-UNKNOWN, Device Name: Someone"));
    EXPECT_EQ(other->DeviceName, u" ");
    EXPECT_EQ(other->ModelName, u"ZV-UNKNOWN,");
}

// The device already has type 29 but only one row in each table. Since the type does not change,
// the tables are left alone and the user's name survives, even though the model has five inputs.
// Starting from type 0, the same reply builds all five.
TEST(IdentificationReply, Layout2RebuildsOnlyForANewType)
{
    auto d = MakeDevice({29, 0, 0, 5, 4, 1, 1});
    d->Inputs[0]->Name = u"Kept";
    d->ParseIdentificationReply(FormB(u"ZV-QDR4x4Pro, Device Name: MV"));
    ASSERT_EQ(d->Inputs.size(), 1u);
    EXPECT_EQ(d->Inputs[0]->Name, u"Kept");
    auto fresh = MakeDevice({0, 0, 0, 0, 0, 1, 1});
    fresh->ParseIdentificationReply(FormB(u"ZV-QDR4x4Pro, Device Name: MV"));
    EXPECT_EQ(fresh->Inputs.size(), 5u);
}

TEST(IdentificationReply, CameraControlRule)
{
    // Each row gives the text of the field, the two values before and the two expected after.
    // "OFF" clears only the lowest bit, 3 to 2, and leaves the camera number. "5" sets the bit and
    // stores 5. "0" clears the bit but does not store 0 as the number, so camera 2 stays.
    struct {
        const char16_t* value;
        int ampBefore, camBefore;
        int amp, cam;
    } rows[] = {
        {u"OFF", 3, 2, 2, 2},
        {u"0  ", 1, 2, 0, 2},
        {u"5  ", 0, 1, 1, 5},
        {u"9  ", 0, 4, 1, 4},  // out of range: the number stays
        {u"9  ", 1, 0, 0, 0},  // ... and camera 0 clears the bit again
        {u"ON ", 1, 4, 0, 0},  // without the "ON" case "ON" reads as camera 0
    };
    for (const auto& r : rows) {
        // Every row starts again from type 0 with its own starting values, because the outcome
        // depends on the number held before: "9" with camera 4 keeps the bit set, with camera 0 it
        // does not.
        auto d = MakeDevice({0});
        d->CamAmpControl = r.ampBefore;
        d->CamNumber = r.camBefore;
        d->ParseIdentificationReply(FormB(u"ZV-GM42, System Address = 01, Device Name: X",
                                          CString(u"Main F/W Ver: 1.0.0, ZIREDE Control Mode : ") + r.value + u"--\r\n"));
        EXPECT_EQ(d->CamAmpControl, r.amp) << CString(r.value);
        EXPECT_EQ(d->CamNumber, r.cam) << CString(r.value);
    }
}

TEST(IdentificationReply, AvoipVersionWithoutBvQueuesNothing)
{
    auto d = MakeDevice({0});
    // The connection kind and the controller are set before parsing so that an operation queued by
    // the parse can be seen. The queue has to stay empty here: a plain version text goes to the
    // video version and needs no further request.
    d->ConnectionKind = 3;
    d->Controller = new DeviceController(d.get(), 0);
    d->ParseIdentificationReply(FormB(u"ZV-NX370DEC F/W Version : 1.2.3"));
    EXPECT_EQ(d->DeviceType, 42);
    EXPECT_EQ(d->VideoVersion, u"1.2.3");
    EXPECT_TRUE(d->Controller->IsQueueEmpty());

    auto e = MakeDevice({0});
    e->ConnectionKind = 3;
    e->Controller = new DeviceController(e.get(), 0);
    e->ParseIdentificationReply(LoadReply("ident_nx470enc.txt"));
    // Head minus tail is the number of waiting operations. ASSERT stops the test if it is not one,
    // so the entry at the tail is looked at only when it exists.
    ASSERT_EQ(e->Controller->QueueHead - e->Controller->QueueTail, 1);
    EXPECT_EQ(e->Controller->Queue[e->Controller->QueueTail], MC_OP_STAA);
}

// Three conditions meet in the first call: the device has an owner, it is the selected one, and
// its version goes from 19999 to 20000. The later calls each take one away, and the count of shows
// has to stay at 1.
TEST(IdentificationReply, ControlBoxVersionChangeShowsItAgain)
{
    TestFrame frame;
    auto d = MakeDevice({32, 0, 19999});
    d->SetOwner(&frame);
    frame.selected = d.get();
    d->ParseIdentificationReply(LoadReply("ident_lt650_v2.txt"));
    EXPECT_EQ(frame.shows, 1);
    EXPECT_EQ(frame.shownKind, 3);
    EXPECT_EQ(frame.shownObject, d.get());
    EXPECT_EQ(frame.loads, 1);
    // The template is chosen by the version the unit now reports.
    EXPECT_EQ(frame.loadedVersion, 20000);

    // Same version, or another device selected: nothing is shown.
    d->ParseIdentificationReply(LoadReply("ident_lt650_v2.txt"));
    EXPECT_EQ(frame.shows, 1);
    // This device's version does change, from 10000 to 20000, but the frame still has the first
    // one selected, so nothing is shown.
    auto other = MakeDevice({32, 0, 10000});
    other->SetOwner(&frame);
    other->ParseIdentificationReply(LoadReply("ident_lt650_v2.txt"));
    EXPECT_EQ(frame.shows, 1);
    // The devices are detached while the frame still exists, so they have no owner left when they
    // are destroyed at the end of the test.
    other->SetOwner(nullptr);
    d->SetOwner(nullptr);
}

}  // namespace
