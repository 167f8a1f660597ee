// The A/V status reply: network blocks, identity and modes of the AV-over-IP
// units, and the words of the other families.
#include <gtest/gtest.h>

#include <functional>

#include "device/unitreplyreader.h"
#include "tests/support/replytest_support.h"

using namespace replytest;

namespace {

// Runs saved replies through CUnitReplyReader::ParseAvStatusReply and checks which fields the
// device holds afterwards. Each table row names a reply file, the device to start from and a
// check; the parameterised test builds that device, parses the reply and hands the device to the
// check. The separate tests below the table alter a reply or preset some fields first, to pin what
// is kept, cleared or taken over. The device must be set up before parsing, because the same text
// gives different results for different types, variants and versions.
struct AvCase {
    const char* name;
    const char* fixture;
    DeviceSetup setup;
    std::function<void(const CSDevice&)> check;
};

// GoogleTest finds this overload through the namespace of AvCase and uses it when it describes a
// parameter. Without it a failing row would be printed as raw bytes, since the struct has no
// stream operator.
void PrintTo(const AvCase& c, std::ostream* os)
{
    *os << c.name;
}

class AvStatusTable : public ::testing::TestWithParam<AvCase> {};

TEST_P(AvStatusTable, FillsTheStatus)
{
    const AvCase& c = GetParam();
    auto d = MakeDevice(c.setup);
    CUnitReplyReader(*d).ParseAvStatusReply(LoadReply(c.fixture), 0, 1);
    c.check(*d);
}

// Shared check of the main network block. Only the MAC and the address vary by reply; mask,
// gateway and port are fixed here, so a reply file used with this helper must lead to those same
// values. The switch MAC is expected to equal the main one, which holds only for a device that had
// no switch MAC before.
void ExpectMainNetwork(const CSDevice& d, const char16_t* mac, const char16_t* ip)
{
    EXPECT_EQ(d.MainMAC, mac);
    EXPECT_EQ(d.SwitchMAC, mac);
    EXPECT_EQ(d.MainIPAddress, ip);
    EXPECT_EQ(d.MainIPMask, u"255.255.255.000");
    EXPECT_EQ(d.NewMainIPMask, u"255.255.255.000");
    EXPECT_EQ(d.MainIPGateway, u"192.168.001.001");
    EXPECT_EQ(d.NewMainIPGateway, u"192.168.001.001");
    EXPECT_EQ(d.MainIPPort, u"23");
    EXPECT_EQ(d.NewMainIPPort, u"23");
}

// A row's first string becomes part of its test name, so two rows may share a reply file but not a
// name.
const AvCase kAvCases[] = {
    // The 8x8 matrix: expansion counts, and port 23 whatever it prints.
    {"matrix_orb8x8", "ident_orb8x8.txt", {11}, [](const CSDevice& d) {
         // Each count is stored in the read field and in its New twin. Setting only one of the
         // pair would leave a difference that looks like an edit by the user.
         EXPECT_EQ(d.ExpInputsNum, 16);
         EXPECT_EQ(d.NewExpInputsNum, 16);
         EXPECT_EQ(d.ExpOutputsNum, 8);
         EXPECT_EQ(d.NewExpOutputsNum, 8);
         EXPECT_EQ(d.ExpDevicesNum, 2);
         EXPECT_EQ(d.NewExpDevicesNum, 2);
         ExpectMainNetwork(d, u"00:1A:2B:3C:4D:5E", u"192.168.001.050");
         EXPECT_EQ(d.NdValue, 0);  // no DHCP step for this model
         // A single blank is the name the device had before the reply, so this shows that the
         // report stored no name.
         EXPECT_EQ(d.DeviceName, u" ");
     }},
    // Second generation FZ: "A/V Switching Mode= " words, DHCP.
    {"fz_second_generation", "ident_fz4x4g2.txt", {12, 1}, [](const CSDevice& d) {
         EXPECT_EQ(d.MatrixControlValues[0], 1);
         EXPECT_EQ(d.NdValue, 1);
         EXPECT_EQ(d.NewNdValue, 1);
         EXPECT_EQ(d.DeviceName, u" ");  // the FZ matrices keep their name
     }},
    {"fz_first_generation", "ident_fz8x8g_dn.txt", {13, 0}, [](const CSDevice& d) {
         EXPECT_EQ(d.MatrixControlValues[0], 2);
         ExpectMainNetwork(d, u"00:1A:2B:3C:4D:61", u"192.168.001.061");
     }},
    {"avoip_encoder", "ident_nx470enc.txt", {37}, [](const CSDevice& d) {
         EXPECT_EQ(d.BootVersion, u"1.0.3");
         // Two decimal digits are given to each of the last two parts: 1.0.3 is 1 * 10000 + 0 *
         // 100 + 3 = 10003, and 2.1.4 below is 20104.
         EXPECT_EQ(d.BootVersionNumber, 10003);
         EXPECT_EQ(d.MainVersion, u"2.1.4");
         EXPECT_EQ(d.MainVersionNumber, 20104);
         EXPECT_EQ(d.VideoVersion, u"3.0.1");
         EXPECT_EQ(d.DeviceName, u"Lobby Encoder 01");
         EXPECT_EQ(d.NewDeviceName, u"Lobby Encoder 01");
         EXPECT_EQ(d.SystemID, 12);
         EXPECT_EQ(d.NewSystemID, 12);
         EXPECT_EQ(d.AvStatusSeen, 1);
         EXPECT_EQ(d.MMS_Mode, 1);
         EXPECT_EQ(d.MMS_Mode2, 2);
         EXPECT_EQ(d.OwnIo.CtrlDisp, 5);
         EXPECT_EQ(d.OwnIo.AutoVSwitch, 1);
         ExpectMainNetwork(d, u"00:1A:2B:3C:4D:70", u"192.168.001.011");
         EXPECT_EQ(d.NdValue, 1);
         // The video network block is stored apart from the main one. Its MAC ends in 71 where the
         // main one ends in 70, and its mask has two zero parts instead of one, so values taken
         // from the wrong block fail these checks.
         EXPECT_EQ(d.VideoMAC, u"00:1A:2B:3C:4D:71");
         EXPECT_EQ(d.NewVideoMAC, u"00:1A:2B:3C:4D:71");
         EXPECT_EQ(d.VideoValid, 1);
         EXPECT_EQ(d.NewVideoValid, 1);
         EXPECT_EQ(d.VideoIPAddress, u"169.254.010.011");
         EXPECT_EQ(d.NewVideoIPAddress, u"169.254.010.011");
         EXPECT_EQ(d.VideoIPMask, u"255.255.000.000");
         EXPECT_EQ(d.VideoIPGateway, u"169.254.000.001");
     }},
    // Name cut at its comma, "System ID = " when the group label is absent.
    {"avoip_decoder", "ident_nx5700dec.txt", {40}, [](const CSDevice& d) {
         EXPECT_EQ(d.DeviceName, u"Wall Decoder 2");
         EXPECT_EQ(d.SystemID, 7);
         EXPECT_EQ(d.MMS_Mode, 0);
         EXPECT_EQ(d.MMS_Mode2, 1);
         EXPECT_EQ(d.OwnIo.CtrlDisp, 2);
         EXPECT_EQ(d.NdValue, 0);  // no DHCP line: unchanged
     }},
    {"presentation_switcher", "ident_gm42.txt", {18, 0, 0, 4, 2}, [](const CSDevice& d) {
         // The name stops after 24 characters, blanks included: 7 + 1 + 4 + 1 + 11.
         EXPECT_EQ(d.DeviceName, u"Meeting Room Presentatio");
         EXPECT_EQ(d.NewDeviceName, u"Meeting Room Presentatio");
         EXPECT_EQ(d.CamNumber, 3);
         ExpectMainNetwork(d, u"00:1A:2B:3C:4D:62", u"192.168.001.062");
     }},
    {"vexx_second_variant", "ident_vex4x1x2.txt", {23, 1, 0, 4, 1}, [](const CSDevice& d) {
         // The next row parses the same file with 0 instead of 1 as the second setup value and
         // expects 2 here, so the variant decides how the reply is read.
         EXPECT_EQ(d.AutoSense, 1);
         EXPECT_EQ(d.DeviceName, u"Huddle");
     }},
    {"vexx_first_variant", "ident_vex4x1x2.txt", {23, 0, 0, 4, 1},
     [](const CSDevice& d) { EXPECT_EQ(d.AutoSense, 2); }},
    {"wall_plate_qmbpstx", "ident_qmbpstx.txt", {46, 0, 0, 2, 1},
     [](const CSDevice& d) { EXPECT_EQ(d.AutoSense, 1); }},
    // Older matrices: the unit name is the device's, as read and as edited.
    {"older_matrix", "ident_vex8x8cc.txt", {2, 0, 0, 8, 8}, [](const CSDevice& d) {
         // The leading blank belongs to the expected name: the text after this label is not
         // trimmed at the front. The DSP matrix row below expects no such blank.
         EXPECT_EQ(d.NewDeviceName, u" Rack Matrix");
         EXPECT_EQ(d.DeviceName, u" Rack Matrix");
         EXPECT_EQ(d.MainVersion, u"4.0.2");
         EXPECT_EQ(d.MainVersionNumber, 40002);
         EXPECT_EQ(d.NewMainMAC, u"00:1A:2B:3C:4D:50");
     }},
    {"dsp_matrix_labels_with_blanks", "ident_vex8x8d.txt", {10, 0, 0, 8, 8}, [](const CSDevice& d) {
         EXPECT_EQ(d.NewDeviceName, u"DSP Matrix");
         EXPECT_EQ(d.MainVersion, u"3.3.3");
     }},
    {"distribution_amplifier", "ident_py2x4.txt", {15, 0, 0, 2, 4}, [](const CSDevice& d) {
         // No identification reply was parsed for this device, so it still has the model name that
         // an unidentified device starts with.
         EXPECT_EQ(d.DeviceName, u"Other");  // the model name
         EXPECT_EQ(d.NewDeviceName, u"Other");
         ExpectMainNetwork(d, u"00:1A:2B:3C:4D:51", u"192.168.001.051");
     }},
    {"control_box_old_firmware", "ident_lt650_v1.txt", {32, 0, 19999}, [](const CSDevice& d) {
         // The two control box rows use 19999 and 20000, the last number before version 2.0.0 and
         // that version itself. The address is expected only for the lower one; from 20000 on it
         // stays at 0.0.0.0. The reply files differ as well.
         EXPECT_EQ(d.MainIPAddress, u"192.168.001.043");
         EXPECT_EQ(d.DeviceName, u" ");  // a name is kept
     }},
    {"control_box_new_firmware", "ident_lt650_v2.txt", {32, 0, 20000},
     [](const CSDevice& d) { EXPECT_EQ(d.MainIPAddress, u"0.0.0.0"); }},
    {"camera_address_not_stored", "ident_camera.txt", {47},
     [](const CSDevice& d) { EXPECT_EQ(d.MainIPAddress, u"0.0.0.0"); }},
};

// The generator uses the row's name because GoogleTest accepts only letters, digits and
// underscores in a test name and wants each one unique. The file names contain a dot, and one of
// them occurs twice.
INSTANTIATE_TEST_SUITE_P(Replies, AvStatusTable, ::testing::ValuesIn(kAvCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Pads a hand-written reply with blank lines to at least 150 characters. Two characters are added
// at a time, so a text of odd length ends at 151; a text that is long enough comes back unchanged.
CString WithPadding(CString text)
{
    while (text.GetLength() < 150)
        text += u"\r\n";
    return text;
}

// A known video version blocks the main version as well. The same file gives 3.0.1 and 2.1.4 in
// the table, so the preset 9.9.9 and 8.8.8 can survive only if both are skipped.
TEST(AvStatusReply, VersionsAreTakenOnlyWhileNoVideoVersionIsKnown)
{
    auto d = MakeDevice({37});
    d->VideoVersion = u"9.9.9";
    d->MainVersion = u"8.8.8";
    CUnitReplyReader(*d).ParseAvStatusReply(LoadReply("ident_nx470enc.txt"), 0, 1);
    EXPECT_EQ(d->VideoVersion, u"9.9.9");
    EXPECT_EQ(d->MainVersion, u"8.8.8");
}

TEST(AvStatusReply, MissingDeviceNameClearsTheName)
{
    CString reply = LoadReply("ident_nx470enc.txt");
    // Only the label changes. The name's text and the system ID remain in the reply, so the
    // results below come from the label not being found.
    reply.Replace(u"Device Name = ", u"Unit label = ");
    auto d = MakeDevice({38});
    d->DeviceName = u"Old";
    d->NewDeviceName = u"Old";
    CUnitReplyReader(*d).ParseAvStatusReply(reply, 0, 1);
    EXPECT_EQ(d->DeviceName, u"");
    EXPECT_EQ(d->NewDeviceName, u"");
    EXPECT_EQ(d->SystemID, 0);  // the ID is read only after the name
}

// The status reply's model word is a name only for a unit that gave none:
// once ReadUN answered, a later reply (the read's closing one, a poll)
// leaves the unit's own name, so a write of all settings writes it back.
TEST(AvStatusReply, ANameTheUnitGaveIsNotReplacedByTheModel)
{
    auto d = MakeDevice({15, 0, 0, 2, 4});
    // The name arrives padded with blanks, which are expected to be gone afterwards. Each call
    // here uses a new reader, so the fact that the unit gave its own name has to be kept on the
    // device and not in the reader.
    CUnitReplyReader(*d).OnReadUNReply(u"Rack B          ");
    CUnitReplyReader(*d).ParseAvStatusReply(LoadReply("ident_py2x4.txt"), 0, 1);
    EXPECT_EQ(d->DeviceName, u"Rack B");
    EXPECT_EQ(d->NewDeviceName, u"Rack B");
    ExpectMainNetwork(*d, u"00:1A:2B:3C:4D:51", u"192.168.001.051");  // the rest of the reply is read
    // A second status reply makes sure that the first one did not use up or reset the mark that
    // protects the name.
    CUnitReplyReader(*d).ParseAvStatusReply(LoadReply("ident_py2x4.txt"), 0, 1);
    EXPECT_EQ(d->DeviceName, u"Rack B");
}

TEST(AvStatusReply, ControlBoxKeepsOrTakesItsName)
{
    auto d = MakeDevice({32, 0, 100});
    // An empty name is replaced by the model name, whereas the single blank in the table's control
    // box row counts as a name and is kept.
    d->DeviceName = u"";
    d->ModelName = u"ZV-LT650";
    CUnitReplyReader(*d).ParseAvStatusReply(LoadReply("ident_lt650_v1.txt"), 0, 1);
    EXPECT_EQ(d->DeviceName, u"ZV-LT650");
    EXPECT_EQ(d->NewDeviceName, u"ZV-LT650");
}

// The main MAC follows the reply, but a switch MAC that is already there stays. On a device
// without one, the table expects the same file to fill both with the same value.
TEST(AvStatusReply, SwitchMacIsNeverOverwritten)
{
    auto d = MakeDevice({11});
    d->SwitchMAC = u"AA:AA:AA:AA:AA:AA";
    CUnitReplyReader(*d).ParseAvStatusReply(LoadReply("ident_orb8x8.txt"), 0, 1);
    EXPECT_EQ(d->MainMAC, u"00:1A:2B:3C:4D:5E");
    EXPECT_EQ(d->SwitchMAC, u"AA:AA:AA:AA:AA:AA");
}

// The families read by this report alone: a unit whose address changed
// since the last read shows the new MAC and IP as read, not as an edit of
// the old ones that Update would write back.
TEST(AvStatusReply, FamiliesReadByTheReportAloneTakeTheAddressAsReadAndAsEdited)
{
    struct Case {
        DeviceSetup setup;
        const char* fixture;
    };
    const Case cases[] = {
        {{12, 1}, "ident_fz4x4g2.txt"},
        {{13, 0}, "ident_fz8x8g_dn.txt"},
        {{29}, "ident_qdr4x4pro.txt"},
        {{30}, "ident_hv4x4prok.txt"},
        // The presentation switchers read their address from their own block.
        {{23, 1}, "ident_vex4x1x2.txt"},
        {{18}, "ident_gm42.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto d = MakeDevice(c.setup);
        // The read and edited values start out equal, so no edit is pending. If the reader updated
        // only the read side, the New fields would keep the old address and a later write would
        // send it back to the unit.
        d->MainMAC = d->NewMainMAC = u"11:22:33:44:55:66";
        d->MainIPAddress = d->NewMainIPAddress = u"010.000.000.001";
        CUnitReplyReader(*d).ParseAvStatusReply(LoadReply(c.fixture), 0, 1);
        // These two checks come first because the equalities below would also hold on a device
        // that the reply had not touched.
        EXPECT_NE(d->MainMAC, u"11:22:33:44:55:66");
        EXPECT_NE(d->MainIPAddress, u"010.000.000.001");
        EXPECT_EQ(d->NewMainMAC, d->MainMAC);
        EXPECT_EQ(d->NewMainIPAddress, d->MainIPAddress);
    }
}

// The main block is stored as a whole or not at all. With the mask label renamed, the MAC and the
// address are still in the text, yet neither is stored. Reading stops there, so the DHCP value and
// the video address keep what they had, although AvStatusSeen is already set.
TEST(AvStatusReply, IncompleteMainBlockEndsTheFirstGroup)
{
    CString reply = LoadReply("ident_nx470enc.txt");
    reply.Replace(u"Net Mask = ", u"Netmask: ");
    auto d = MakeDevice({37});
    CUnitReplyReader(*d).ParseAvStatusReply(reply, 0, 1);
    EXPECT_EQ(d->AvStatusSeen, 1);
    EXPECT_EQ(d->MainMAC, u"");
    EXPECT_EQ(d->MainIPAddress, u"0.0.0.0");
    EXPECT_EQ(d->NdValue, 0);
    EXPECT_EQ(d->VideoIPAddress, u"0.0.0.2");
}

// The unit name counts only when it stands before the version. Here it follows, so it is passed
// over, while the version and the MAC address after it are still read.
TEST(AvStatusReply, OlderMatrixNameAfterTheVersionIsNotRead)
{
    CString reply = WithPadding(u"STA\r\nF/W Version : 1.2.3 --\r\nUnit Name : Late --\r\nMAC Address = 11:22 --\r\n");
    auto d = MakeDevice({1});
    CUnitReplyReader(*d).ParseAvStatusReply(reply, 0, 1);
    EXPECT_EQ(d->NewDeviceName, u"");
    EXPECT_EQ(d->MainVersion, u"1.2.3");
    // The text up to the dashes is taken as it stands; two groups are enough, and no full MAC
    // address is demanded.
    EXPECT_EQ(d->NewMainMAC, u"11:22");
}

// A default device has type 0, and no stored reply may change anything in its snapshot. The flag
// is 1, the value that would empty the video walls of a known type. A new device is made for each
// reply so that one cannot influence the next.
TEST(AvStatusReply, TypeZeroReadsNothingAndHandsNothingOn)
{
    for (const std::string& name : AllReplyNames()) {
        CSDevice d;
        std::string before = Snapshot(d);
        CUnitReplyReader(d).ParseAvStatusReply(LoadReply(name), 1, 1);
        EXPECT_EQ(Snapshot(d), before) << name;
    }
}

// The flag lets the dump empty the video walls: 0 from "STA" and from the
// identification reply, 1 from "STAA".
TEST(AvStatusReply, VideoWallFlagIsPassedOn)
{
    CString reply = LoadReply("ident_nx470enc.txt");
    reply.Replace(u"Control I/O Ports Status", u"Control ports");
    reply.Replace(u"NX470DEC Video Output Status", u"decoders");
    for (int flag : {0, 1}) {
        auto d = MakeDevice({38});
        d->VideoWalls.push_back(std::make_unique<VideoWallInfo>());
        CUnitReplyReader(*d).ParseAvStatusReply(reply, flag, 1);
        EXPECT_EQ(d->VideoWalls.size(), flag ? 0u : 1u) << flag;
    }
    // Starting from type 0 proves the order of the chain: identification must set type 37 before
    // it hands the reply on, because the status reader does nothing for type 0. The wall survives
    // since the chain passes 0 as the flag.
    auto chained = MakeDevice({0});
    chained->VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    chained->ParseIdentificationReply(reply);
    EXPECT_EQ(chained->DeviceType, 37);
    EXPECT_EQ(chained->VideoWalls.size(), 1u);
}

}  // namespace
