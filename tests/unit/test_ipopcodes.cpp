/*
 * Takes opcodes with up to three text arguments, builds their payload bytes and log text, reads
 * the bytes back and compares it all with written-out expectations. The main test drives one table
 * through BuildCommandPayload, CommandLogName and DecodeCommandPayload, so the decoder gets the
 * bytes just built. The tests after it cover the edges: an opcode without a packet, cut names,
 * chunk lengths, values too large for their bytes, and one opcode shared by two families. The last
 * one fills a reply payload from its layout. Payloads here stop short of the check byte, which
 * belongs to the packet encoder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iptv/ipopcodes.h"
#include "iptv/iptvpacket.h"

using iptv::Family;

namespace {

// The cast keeps the low eight bits, so a listed value above 255 would be cut without notice.
std::vector<BYTE> Bytes(std::initializer_list<int> list)
{
    std::vector<BYTE> out;
    for (int b : list)
        out.push_back(static_cast<BYTE>(b));
    return out;
}

// The decoder form is padded with spaces and closed by 'Z', 'V', 0; the other form is padded with
// zeros. "Lobby" in the decoder form has letters at 0 to 4, spaces at 5 to 28 and the closing
// bytes at 29 to 31. The name is copied last, so more than 29 characters would overwrite the
// closing bytes and more than 32 would run past the vector.
std::vector<BYTE> NameField(const std::string& name, bool decoder)
{
    std::vector<BYTE> field(32, decoder ? 0x20 : 0x00);
    if (decoder) {
        field[29] = 'Z';
        field[30] = 'V';
        field[31] = 0;
    }
    std::copy(name.begin(), name.end(), field.begin());
    return field;
}

struct Row {
    int opcode;
    const char* a1;
    const char* a2;
    const char* a3;
    std::vector<BYTE> payload;  // without the check byte
    const char16_t* log;
    Family family;  // the unit that reads it back
    const char* d1; // arguments as read back
    const char* d2;
    const char* d3;
};

}  // namespace

TEST(IpOpcodes, EveryOpcodeKindEncodesDecodesAndLogs)
{
    // Handed to every row, but only opcode 37 puts it in the payload; that row's second argument,
    // "3", is the number of bytes taken.
    const BYTE chunk[3] = {0x11, 0x22, 0x33};
    // Numbers go out high byte first: 300 is 0x01 0x2C and 12000 is 0x2E 0xE0. An opcode without
    // arguments still sends one zero byte, and so does an empty device name. Address parts that
    // are missing or unreadable become 0, so "10.0.x" gives 10 and eleven zeros. Where an opcode
    // has one row per family, "TX" as the third argument picks the encoder's meaning.
    const std::vector<Row> rows = {
        {1, "1", "", "", Bytes({1}), u"\"Set DHCP Mode\" =1", Family::Any, "1", "", ""},
        {3, "192.168.1.20", "255.255.255.0", "192.168.001.001",
         Bytes({192, 168, 1, 20, 255, 255, 255, 0, 192, 168, 1, 1}),
         u"\"Set IP Address\" =192.168.1.20  Mask =255.255.255.0Gateway = 192.168.001.001", Family::Any,
         "192.168.1.20", "255.255.255.0", "192.168.1.1"},
        {3, "10.0.x", "", "", Bytes({10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         u"\"Set IP Address\" =10.0.x  Mask =Gateway = ", Family::Any, "10.0.0.0", "0.0.0.0", "0.0.0.0"},
        {5, "300", "", "", Bytes({0x01, 0x2C}), u"\"Set Group ID\" =300", Family::Any, "300", "", ""},
        {7, "115200", "", "", Bytes({0x00, 0x01, 0xC2, 0x00}), u"\"Set UART Baudrate\" =115200", Family::Any,
         "115200", "", ""},
        {9, "00:a1:B2:C3:D4:E5", "", "", Bytes({0x00, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5}),
         u"\"Set MAC Address\" =00:a1:B2:C3:D4:E5", Family::Any, "00:A1:B2:C3:D4:E5", "", ""},
        {11, "0123456789abcdef", "", "", std::vector<BYTE>(16, 0), u"\"Set Session Key\" =********", Family::Any, "",
         "", ""},
        {13, "", "", "", Bytes({0}), u"\"Get LAN Status\"", Family::Any, "", "", ""},
        {15, "", "", "", Bytes({0}), u"\"Get HDCP Status\"", Family::Any, "", "", ""},
        {17, "", "", "", Bytes({0}), u"\"Get Video Lock Mode\"", Family::Any, "", "", ""},
        {19, "", "", "", Bytes({0}), u"\"Get Group ID\"", Family::Any, "", "", ""},
        {21, "", "", "", Bytes({0}), u"\"Get DHCP Mode\"", Family::Any, "", "", ""},
        {23, "", "", "", Bytes({0}), u"\"Get UART Baudrate\"", Family::Any, "", "", ""},
        {25, "", "", "", Bytes({0}), u"\"Get IP Address\"", Family::Any, "", "", ""},
        {27, "", "", "", Bytes({0}), u"\"Get MAC Address\"", Family::Any, "", "", ""},
        {29, "Lobby", "", "TX", NameField("Lobby", false), u"\"Set Device Name\" =Lobby", Family::Any, "Lobby", "",
         ""},
        {29, "Lobby", "", "RX", NameField("Lobby", true), u"\"Set Device Name\" =Lobby", Family::Any, "Lobby", "",
         "RX"},
        {29, "", "", "RX", Bytes({0}), u"\"Set Device Name\" =", Family::Any, "", "", ""},
        {31, "", "", "", Bytes({0}), u"\"Get Device Name\"", Family::Any, "", "", ""},
        {37, "5", "3", "", Bytes({0x11, 0x22, 0x33}), u"\"Send Upgrade Firmware\" Packet:5 Len:3", Family::Any, "",
         "3", ""},
        {39, "", "", "", Bytes({0}), u"\"Get Upgrade Firmware State\"", Family::Any, "", "", ""},
        {240, "", "", "", Bytes({0}), u"\"Reboot Device\"", Family::Any, "", "", ""},
        {257, "1", "12000", "TX", Bytes({1, 0x2E, 0xE0}), u"\"Get Group 1 Video Bitrate\" =12000", Family::Encoder,
         "1", "12000", "TX"},
        {257, "1", "", "RX", Bytes({1}), u"\"Set Screen Mode\" =1", Family::Decoder, "1", "", ""},
        {261, "2", "", "TX", Bytes({2}), u"\"Set Video Output Mode\" =2", Family::Encoder, "2", "", "TX"},
        {261, "", "", "", Bytes({0}), u"\"Get Screen Mode\"", Family::Decoder, "", "", ""},
        {263, "1", "2", "TX", Bytes({1, 2}), u"\"Set Down Scale Mode\" FHD=1  HD=2", Family::Encoder, "1", "2", "TX"},
        {263, "", "", "", Bytes({0}), u"\"Get TX Device IP\"", Family::Decoder, "", "", ""},
        {265, "2", "", "TX", Bytes({2}), u"\"Get Group 2 Video Bitrate\"", Family::Encoder, "2", "", "TX"},
        {265, "1", "", "RX", Bytes({1}), u"\"Set Info Display Mode\" =1", Family::Decoder, "1", "", ""},
        {267, "", "", "TX", Bytes({0}), u"\"Get Video Output Mode\"", Family::Encoder, "", "", "TX"},
        {267, "", "", "", Bytes({0}), u"\"Get Info Display Mode\"", Family::Decoder, "", "", ""},
        {269, "", "", "TX", Bytes({0}), u"\"Get Down Scale Mode\"", Family::Encoder, "", "", "TX"},
        {269, "", "", "", Bytes({0}), u"\"Get RX Firmware Version\"", Family::Decoder, "", "", ""},
        {271, "", "", "", Bytes({0}), u"\"Get TX Firmware Version\"", Family::Any, "", "", ""},
        {35, "", "", "", Bytes({0}), u"", Family::Any, "", "", ""},
        {259, "9", "", "TX", Bytes({0}), u"", Family::Any, "", "", ""},
    };
    for (const Row& r : rows) {
        // Opcodes repeat in the table, so the trace adds the first and third arguments to tell the
        // rows apart.
        SCOPED_TRACE(testing::Message() << "opcode " << r.opcode << " a1 '" << r.a1 << "' a3 '" << r.a3 << "'");
        const iptv::CommandPayload built = iptv::BuildCommandPayload(r.opcode, r.a1, r.a2, r.a3, chunk);
        EXPECT_FALSE(built.sendsNothing);
        EXPECT_EQ(built.bytes, r.payload);
        EXPECT_EQ(iptv::CommandLogName(r.opcode, r.a1, r.a2, r.a3), CString(r.log));
        // Made anew for each row, so text left by an earlier row cannot satisfy the checks below.
        iptv::CommandArgs back;
        // The family must be supplied because the bytes do not reveal it: one byte under opcode
        // 265 is a group number for an encoder but a display mode for a decoder. A failed decode
        // ends the whole test, so later rows are not run.
        ASSERT_TRUE(iptv::DecodeCommandPayload(r.opcode, r.family, built.bytes.data(),
                                               static_cast<int>(built.bytes.size()), back));
        EXPECT_EQ(back.arg1, CString(r.d1));
        EXPECT_EQ(back.arg2, CString(r.d2));
        // Rows read back as Encoder return "TX" here and rows read back as Decoder return nothing.
        // The name field is read as Family::Any, so its "RX" has to come from the bytes
        // themselves.
        EXPECT_EQ(back.arg3, CString(r.d3));
    }
}

TEST(IpOpcodes, WaitBeforeRebootSendsNoPacket)
{
    // Callers need sendsNothing to recognise this case: an empty byte list is not enough, since a
    // firmware chunk of length 0 gives one too.
    const auto built = iptv::BuildCommandPayload(242, "", "", "", nullptr);
    EXPECT_TRUE(built.sendsNothing);
    EXPECT_TRUE(built.bytes.empty());
    EXPECT_TRUE(iptv::CommandLogName(242, "", "", "").IsEmpty());
}

TEST(IpOpcodes, DeviceNameIsCutToSixteenCharactersInTheDecoderField)
{
    const auto built = iptv::BuildCommandPayload(29, "ABCDEFGHIJKLMNOPQRST", "", "RX", nullptr);
    // Must stop the test on failure, because the checks below index up to byte 31.
    ASSERT_EQ(built.bytes.size(), 32u);
    EXPECT_EQ(std::string(built.bytes.begin(), built.bytes.begin() + 16), "ABCDEFGHIJKLMNOP");
    // Sixteen letters leave thirteen spaces, 16 to 28, before the closing bytes.
    for (int i = 16; i <= 28; ++i)
        EXPECT_EQ(built.bytes[static_cast<size_t>(i)], 0x20) << i;
    EXPECT_EQ(built.bytes[29], 'Z');
    EXPECT_EQ(built.bytes[30], 'V');
    EXPECT_EQ(built.bytes[31], 0);
    // The cut applies to the payload alone; the log keeps all twenty letters.
    EXPECT_EQ(iptv::CommandLogName(29, "ABCDEFGHIJKLMNOPQRST", "", "RX"), u"\"Set Device Name\" =ABCDEFGHIJKLMNOPQRST");

    // The zero-padded form is cut at the same sixteenth letter, although it has no closing bytes
    // to make room for.
    const auto encoder = iptv::BuildCommandPayload(29, "ABCDEFGHIJKLMNOPQRST", "", "TX", nullptr);
    for (int i = 16; i < 32; ++i)
        EXPECT_EQ(encoder.bytes[static_cast<size_t>(i)], 0) << i;
}

TEST(IpOpcodes, FirmwareChunkLengthMustFitThePacketBuffer)
{
    std::vector<BYTE> chunk(iptv::MAX_CHUNK, 0x5A);
    // 8979 is the last length accepted. With the 20-byte header and the check byte such a packet
    // is 20 + 8979 + 1 = 9000 bytes long.
    const auto largest = iptv::BuildCommandPayload(37, "1", "8979", "", chunk.data());
    EXPECT_FALSE(largest.chunkLengthBad);
    EXPECT_EQ(largest.bytes.size(), 8979u);
    // Length 0 is valid and gives no bytes, so a refusal has to be read from chunkLengthBad and
    // not from an empty result.
    const auto empty = iptv::BuildCommandPayload(37, "1", "0", "", chunk.data());
    EXPECT_FALSE(empty.chunkLengthBad);
    EXPECT_TRUE(empty.bytes.empty());
    // One above the limit, a negative number and a far larger one. Copying 99999 bytes would read
    // beyond the chunk, so the length has to be judged before the copy.
    for (const char* bad : {"8980", "-1", "99999"})
        EXPECT_TRUE(iptv::BuildCommandPayload(37, "1", bad, "", chunk.data()).chunkLengthBad) << bad;
}

TEST(IpOpcodes, AValueThatDoesNotFitItsBytesIsFlaggedNotWrapped)
{
    struct Case {
        int opcode;
        const char* arg1;
        const char* arg2;
        const char* arg3;
        bool outOfRange;
    };
    // The first three rows put one bad part in a different argument each, so all three addresses
    // must be examined. In two bytes 65536 would wrap to 0 and -1 to 65535, both of which look
    // like valid group numbers. The rows marked false sit on the upper limits or carry leading
    // zeros, which do not count as out of range.
    const Case cases[] = {
        {3, "10.77.0.300", "255.255.255.0", "10.77.0.1", true},   // 300 would go out as 44
        {3, "10.77.0.44", "255.256.255.0", "10.77.0.1", true},
        {3, "10.77.0.44", "255.255.255.0", "10.77.0.-1", true},
        {3, "10.77.0.255", "255.255.255.0", "10.77.0.1", false},
        {3, "010.077.000.044", "255.255.255.000", "010.077.000.001", false},
        {5, "65536", "", "RX", true},
        {5, "-1", "", "RX", true},
        {5, "65535", "", "RX", false},
        {257, "256", "", "", true},
        {257, "255", "", "", false},
    };
    for (const Case& c : cases) {
        const auto built = iptv::BuildCommandPayload(c.opcode, c.arg1, c.arg2, c.arg3, nullptr);
        EXPECT_EQ(built.argumentOutOfRange, c.outOfRange) << c.opcode << " " << c.arg1 << " " << c.arg2 << " " << c.arg3;
    }
}

TEST(IpOpcodes, SessionKeyNeverReachesTheLogOrTheWire)
{
    const CString key = u"TopSecret42";
    const CString log = iptv::CommandLogName(11, key, "", "");
    // Checked apart from the exact text below, so the reason for the mask stays visible if the
    // wording changes.
    EXPECT_EQ(log.Find(key), -1);
    // The eight stars do not follow the key's length: these eleven characters give the same mask
    // as the sixteen in the table above.
    EXPECT_EQ(log, u"\"Set Session Key\" =********");
    const auto built = iptv::BuildCommandPayload(11, key, "", "", nullptr);
    EXPECT_EQ(built.bytes, std::vector<BYTE>(16, 0));
}

TEST(IpOpcodes, FamilyOpcodesFollowTheThirdArgument)
{
    // Only the exact text "TX" selects the encoder row. Lower case, "RX" and an empty argument all
    // end at the decoder row, while opcode 5 ignores the argument because it has a single meaning.
    EXPECT_EQ(iptv::FindOpcode(263, u"TX").family, Family::Encoder);
    EXPECT_EQ(iptv::FindOpcode(263, u"RX").family, Family::Decoder);
    EXPECT_EQ(iptv::FindOpcode(263, u"tx").family, Family::Decoder);
    EXPECT_EQ(iptv::FindOpcode(263, u"").family, Family::Decoder);
    EXPECT_EQ(iptv::FindOpcode(5, u"TX").family, Family::Any);
    // The result can be read even here; a null logName is how an opcode without log text shows
    // itself.
    EXPECT_EQ(iptv::FindOpcode(33, u"").logName, nullptr);
}

TEST(IpOpcodes, ScanReplyPayloadIsBuiltFromItsLayout)
{
    const iptv::ReplyRow* row = iptv::FindReply(iptv::REPLY_SCAN, Family::Any);
    ASSERT_NE(row, nullptr);
    // texts and numbers share one numbering of the fields: 1 and 2 are given as text, 3 to 5 as
    // numbers.
    iptv::ReplyValues v;
    v.texts[1] = u"Hall";
    v.texts[2] = u"192.168.1.30";
    v.numbers[3] = 9001;
    v.numbers[4] = 7;
    v.numbers[5] = 1;
    const auto bytes = iptv::BuildReplyPayload(*row, v);
    ASSERT_EQ(bytes.size(), 41u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "Hall");
    EXPECT_EQ(bytes[4], 0);
    // The address was given as text but takes four bytes, 32 to 35, in the payload.
    EXPECT_EQ(bytes[32], 192);
    EXPECT_EQ(bytes[35], 30);
    // 9001 is 0x2329, high byte first: 35 * 256 + 41.
    EXPECT_EQ(bytes[36], 0x23);
    EXPECT_EQ(bytes[37], 0x29);
    EXPECT_EQ(bytes[39], 7);
    EXPECT_EQ(bytes[40], 1);
    EXPECT_EQ(iptv::ReplyMinimumBytes(*row), 41);
    // Code 266 has one layout per family, so a lookup with the wrong family would read the payload
    // with the wrong fields.
    EXPECT_EQ(iptv::FindReply(266, Family::Encoder)->fieldCount, 3);
    EXPECT_EQ(iptv::FindReply(266, Family::Decoder)->fieldCount, 1);
    EXPECT_EQ(iptv::FindReply(268, Family::Decoder)->code, 268);
    // An unknown code gives null, so a caller has to test the pointer before using the row.
    EXPECT_EQ(iptv::FindReply(0x1234, Family::Any), nullptr);
}
