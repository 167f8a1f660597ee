/*
 * Feeds hand-built reply packets through the parser and checks the log line, the unit records, the
 * pending masks and the rows to refresh. Packets reach the parser through Receive, or through
 * AddReplySlot followed by ParseAvoipReplies when several must be handled as one batch. The parser
 * first checks form, sums and sender, then finds the record by address, decoders before encoders,
 * and decodes by reply code. It also works on shared state: it queues reads for new units and ends
 * the reply wait that the command queue started. Row refreshes are collected and appear only after
 * the timers advance by ROW_REFRESH_MS.
 */
#include "tests/support/scantestsupport.h"

#include "device/csdevice.h"

namespace {

// FromUnit uses one address both as the claimed and as the real sender, so its packets pass the
// sender check. Tests about that check call Receive with two different addresses.
class ReplyParser : public ScanFixture {
protected:
    // A reply from the unit itself.
    void FromUnit(const char* ip, int code, const std::vector<BYTE>& payload) { Receive(MakeReply(ip, code, payload), ip); }
    // Builds the payload of a 0xFF scan reply; the values are numbered from 1 in the order name,
    // address, port, group and family. Family 0 makes the parser create a decoder, 1 an encoder.
    std::vector<BYTE> ScanReply(const char* name, const char* ip, int unitPort, int group, int family)
    {
        iptv::ReplyValues v;
        v.texts[1] = name;
        v.texts[2] = ip;
        v.numbers[3] = static_cast<unsigned>(unitPort);
        v.numbers[4] = static_cast<unsigned>(group);
        v.numbers[5] = static_cast<unsigned>(family);
        return iptv::BuildReplyPayload(*iptv::FindReply(0xFF, iptv::Family::Any), v);
    }
    // Calling back() on an empty vector is undefined, so a silent parser has to show up here as an
    // empty string, which then fails the comparison.
    std::string LastLine() const { return host.log.empty() ? std::string() : host.log.back().ToUtf8(); }
};

}  // namespace

TEST_F(ReplyParser, AcknowledgementsByStatus)
{
    struct Ack {
        int code;
        const char* done;
        const char* failed;
    };
    // A reply code is its command plus 1, for example 240 for the reboot and 241 for its answer.
    // The single payload byte is the status: 0 means done, and 3 stands here for a value other
    // than 0.
    const Ack acks[] = {
        {2, "Set DHCP Done.", "Set DHCP Failed."},
        {4, "Set IP_ADDRESS Done.", "Set IP_ADDRESS Failed."},
        {6, "Set GROUP_ID Done.", "Set GROUP_ID Failed."},
        {8, "Set UART_BAUD_RATE Done.", "Set UART_BAUD_RATE Failed."},
        {10, "Set MAC_ADDRESS Done.", "Set MAC_ADDRESS Failed."},
        {12, "Set SESSION_KEY Done.", "Set SESSION_KEY Failed."},
        {30, "Set Device Name Done.", "Set Device Name Failed."},
        {36, "Factory Reset Done.", "Factory Reset Failed."},
        {241, "REBOOT Done.", "REBOOT Failed."},
    };
    for (const Ack& a : acks) {
        FromUnit("192.168.1.20", a.code, {0});
        EXPECT_EQ(LastLine(), std::string("12:00:00    R << (192.168.1.20) ") + a.done + "\r\n");
        FromUnit("192.168.1.20", a.code, {3});
        EXPECT_EQ(LastLine(), std::string("12:00:00    R << (192.168.1.20) ") + a.failed + "\r\n");
    }
}

TEST_F(ReplyParser, ReadsOfBothFamiliesFillTheDecoderFirst)
{
    // Decoder and encoder have the same address, one of them written with padding zeros. Lookup is
    // by value and tries decoders first, so every reply below must land in the decoder.
    ScannedRxRecord& dec = AddDecoder("192.168.001.040");
    ScannedTxRecord& twin = AddEncoder("192.168.1.40");
    ctx.m_nSelectedRxRecord = 0;
    ctx.m_nRxPendingMask = 0x1FFF;
    // These starting values let the MAC reply show its effects: the address ends in 55 now and in
    // 66 in the reply, so FileFlag must fall from 3 to 2. RdFlag is emptied by the group and MAC
    // replies together.
    dec.FileFlag = 3;
    dec.MacAddr = u"00:11:22:33:44:55";
    dec.RdFlag = 3;
    struct Read {
        int code;
        std::vector<BYTE> payload;
        const char* text;
        int bit;
    };
    // Most payloads start with a status byte, 0 for success, and numbers follow high byte first:
    // 0x01 0x2C is 300 and 0x0001C200 is 115200. The name reply, 32, has no status byte and its
    // text starts at once.
    const Read reads[] = {
        {14, {0, 1}, "LAN Status: Link Up", 0x20},
        {16, {0, 0}, "HDCP Status: HDCP don\xE2\x80\x99t open", 0x80},
        {18, {0, 1}, "Video Lock Status: Video display normal", 0x40},
        {20, {0, 0x01, 0x2C}, "Group ID:300", 0x02},
        {22, {0, 1}, "DHCP Mode:1", 0x08},
        {24, {0, 0x00, 0x01, 0xC2, 0x00}, "UART Baudrate:115200", 0x100},
        {26, {0, 192, 168, 1, 40, 255, 255, 255, 0, 192, 168, 1, 1},
         "IP Address:192.168.1.40\r\n            Netmask:255.255.255.0    Gateway:192.168.1.1", 0x04},
        {28, {0, 0x00, 0x11, 0x22, 0x33, 0x44, 0x66}, "MAC Address:00:11:22:33:44:66", 0x01},
        {32, {'H', 'a', 'l', 'l', 0}, "Device Name:Hall", 0x1000},
    };
    int expectedMask = 0x1FFF;
    for (const Read& r : reads) {
        FromUnit("192.168.1.40", r.code, r.payload);
        EXPECT_EQ(LastLine(), std::string("12:00:00    R << (192.168.1.40) ") + r.text + "\r\n") << r.code;
        // Each successful read clears its own bit and no other. The nine bits add up to 0x11EF, so
        // 0x0E10 is still owed at the end of the loop.
        expectedMask &= ~r.bit;
        EXPECT_EQ(ctx.m_nRxPendingMask, expectedMask) << r.code;
    }
    EXPECT_EQ(dec.LanSt, 1);
    EXPECT_EQ(dec.Hdcp, 0);
    EXPECT_EQ(dec.VLock, 1);
    EXPECT_EQ(dec.Id, 300);
    EXPECT_EQ(dec.Reported.RepId, 300);
    EXPECT_EQ(dec.Dhcp, 1);
    EXPECT_EQ(dec.Reported.RepDhcp, 1);
    EXPECT_EQ(dec.UartBr, 115200);
    EXPECT_EQ(dec.IpScan, u"192.168.1.40");
    EXPECT_EQ(dec.IpAddr, u"192.168.1.40");
    EXPECT_EQ(dec.IpMask, u"255.255.255.0");
    EXPECT_EQ(dec.IpGateway, u"192.168.1.1");
    EXPECT_EQ(dec.IpPort, 9001);
    EXPECT_EQ(dec.Reported.RepIpGateway, u"192.168.1.1");
    EXPECT_EQ(dec.MacAddr, u"00:11:22:33:44:66");
    EXPECT_EQ(dec.FileFlag, 2) << "the MAC changed";
    EXPECT_EQ(dec.RdFlag, 0);
    EXPECT_EQ(dec.Name, u"Hall");
    EXPECT_EQ(dec.Reported.RepName, u"Hall");
    // The decoder is the selected record, so each of the nine replies shows it again in the panel.
    EXPECT_EQ(host.shown.size(), 9u);
    for (const auto& s : host.shown)
        EXPECT_EQ(s, std::make_pair(PANEL_RX_RECORD, static_cast<void*>(&dec)));
    EXPECT_EQ(twin.Name, u"Enc") << "an encoder at a decoder's address is passed over";
    EXPECT_EQ(twin.Id, 0);
}

// A status other than 0 ends the decoding after the log line. The pending mask keeps its bits, so
// these reads remain owed and the idle tick can ask for them again.
TEST_F(ReplyParser, FailedReadsChangeNothing)
{
    ScannedTxRecord& enc = AddEncoder("192.168.1.20");
    enc.Id = 7;
    ctx.m_nSelectedTxRecord = 0;
    ctx.m_nTxPendingMask = 0x1DFF;
    const std::pair<int, const char*> failures[] = {
        {14, "Get LAN Status Failed."},   {16, "Get HDCP Status Failed."},  {18, "Get Video Lock Status Failed."},
        {20, "Get Group ID Failed."},     {22, "Get DHCP Mode Failed."},    {24, "Get UART Baudrate Failed."},
        {26, "Get IP Address Failed."},   {28, "Get MAC Address Failed."},
    };
    for (const auto& [code, text] : failures) {
        FromUnit("192.168.1.20", code, {1});
        EXPECT_EQ(LastLine(), std::string("12:00:00    R << (192.168.1.20) ") + text + "\r\n");
    }
    EXPECT_EQ(enc.Id, 7);
    EXPECT_EQ(ctx.m_nTxPendingMask, 0x1DFF);
    EXPECT_TRUE(host.shown.empty());
}

// Codes from 258 on mean different things for the two kinds of unit, so the record found decides
// how the payload is read. 270 is a firmware version from a decoder but a down scale mode from an
// encoder.
TEST_F(ReplyParser, FamilyRepliesGoToTheDecoderWhenOneHasTheAddress)
{
    ScannedRxRecord& dec = AddDecoder("192.168.1.40");
    ScannedTxRecord& enc = AddEncoder("192.168.1.40");
    FromUnit("192.168.1.40", 270, {'2', '.', '1', 0});
    EXPECT_EQ(LastLine(), "12:00:00    R << (192.168.1.40) Firmware Version:2.1\r\n");
    EXPECT_EQ(dec.VersionFw, u"2.1");
    FromUnit("192.168.1.40", 268, {0, 1});
    EXPECT_EQ(LastLine(), "12:00:00    R << (192.168.1.40) Info Display Mode: OSD On\r\n");
    EXPECT_EQ(dec.DisplayMode, 1);
    EXPECT_EQ(enc.VidOutMd, 0);
    // 272 has a meaning for encoders only. As the address belongs to a decoder first, the text
    // stays empty and the encoder at the same address is not tried instead.
    FromUnit("192.168.1.40", 272, {'x', 0});
    EXPECT_EQ(LastLine(), "12:00:00    R << (192.168.1.40) \r\n");
    EXPECT_TRUE(enc.VersionFw.IsEmpty());
}

TEST_F(ReplyParser, FamilyRepliesOfDecoders)
{
    ScannedRxRecord& dec = AddDecoder("192.168.1.40");
    ctx.m_nSelectedRxRecord = 0;
    ctx.m_nRxPendingMask = 0x1FFF;
    struct Case {
        int code;
        std::vector<BYTE> payload;
        const char* text;
    };
    // 264 carries the bare address without a status byte; the other codes here begin with one. For
    // the display mode 0 is Auto and 1 is On, while 7 reads as Off.
    const Case cases[] = {
        {258, {0}, "Set Screen Mode Done."},
        {258, {1}, "Set Screen Mode Failed."},
        {262, {0, 1}, "Screen Mode: Screen On"},
        {262, {0, 0}, "Screen Mode: Screen Off"},
        {262, {2}, "Get Screen Mode Failed."},
        {264, {192, 168, 1, 20}, "TX Device IP:192.168.1.20"},
        {266, {0}, "Set Info Display Mode Done."},
        {266, {1}, "Set Info Display Failed."},
        {268, {0, 0}, "Info Display Mode: OSD Auto"},
        {268, {0, 7}, "Info Display Mode: OSD Off"},
        {268, {1}, "Get Info Display Mode Failed."},
    };
    for (const Case& c : cases) {
        FromUnit("192.168.1.40", c.code, c.payload);
        EXPECT_EQ(LastLine(), std::string("12:00:00    R << (192.168.1.40) ") + c.text + "\r\n") << c.code;
    }
    // The screen mode is still the 0 from the last good read, because the failed read after it
    // stored nothing. DisplayMode keeps the raw 7 and not a value reduced to Off.
    EXPECT_EQ(dec.ScreenMode, 0);
    EXPECT_EQ(dec.TxDeviceId, u"192.168.1.20");
    EXPECT_EQ(dec.DisplayMode, 7);
    EXPECT_EQ(ctx.m_nRxPendingMask, 0x1FFF & ~(0x200 | 0x400 | 0x800));
}

TEST_F(ReplyParser, FamilyRepliesOfEncoders)
{
    ScannedTxRecord& enc = AddEncoder("192.168.1.20");
    ctx.m_nSelectedTxRecord = 0;
    ctx.m_nTxPendingMask = 0x1FFF;
    struct Case {
        int code;
        std::vector<BYTE> payload;
        const char* text;
    };
    // In a bit-rate reply the byte after the status picks the rate, 0 for Full HD, 1 for HD and 2
    // for SD, and two bytes hold the value: 0x3A98 is 15000 and 0x2710 is 10000. A down scale
    // reply carries one byte for Full HD and one for HD.
    const Case cases[] = {
        {258, {0}, "Set Video Bitrate Done."},
        {262, {1}, "Set Video Output Mode Failed."},
        {264, {0}, "Set Video Down Scale Done."},
        {266, {0, 0, 0x3A, 0x98}, "Full HD Video Bitrate:15000"},
        {266, {0, 1, 0x27, 0x10}, "HD Video Bitrate:10000"},
        {266, {1}, "Get Video Bitrate Failed."},
        {268, {0, 2}, "Video Output Mode: Disable Loopthrough"},
        {268, {0, 9}, "Video Output Mode: Disable All Outputs"},
        {270, {0, 0, 1}, "Down Scale Mode: Full HD, HD"},
        {270, {0, 1, 2}, "Down Scale Mode: FHD->HD, HD->SD"},
        {270, {0, 5, 2}, "Down Scale Mode: FHD->SD, HD->SD"},
        {270, {0, 5, 0}, "Down Scale Mode: FHD->SD, HD"},
    };
    for (const Case& c : cases) {
        FromUnit("192.168.1.20", c.code, c.payload);
        EXPECT_EQ(LastLine(), std::string("12:00:00    R << (192.168.1.20) ") + c.text + "\r\n") << c.code;
    }
    EXPECT_EQ(enc.FhdBitrate, 15000);
    EXPECT_EQ(enc.HdBitrate, 10000);
    EXPECT_EQ(enc.VidOutMd, 9);
    EXPECT_EQ(enc.ScaleFhd, 5);
    EXPECT_EQ(enc.ScaleHd, 0);
    EXPECT_TRUE(ctx.m_nTxPendingMask & 0x200) << "the Full HD and HD rates leave the bit-rate read owed";
    const size_t shownBefore = host.shown.size();
    // The SD rate, 0x0FA0 or 4000, is the one that completes the bit-rate read. It clears 0x200
    // and shows the panel once; clearing the bit at an earlier rate would mark the read as done
    // with values missing.
    FromUnit("192.168.1.20", 266, {0, 2, 0x0F, 0xA0});
    EXPECT_EQ(LastLine(), "12:00:00    R << (192.168.1.20) SD Video Bitrate:4000\r\n");
    EXPECT_FALSE(ctx.m_nTxPendingMask & 0x200);
    EXPECT_EQ(host.shown.size(), shownBefore + 1);

    // The firmware version takes a fixed field of 32 bytes filled up with zeros, and the encoder
    // version starts at byte 32 and ends at its own zero byte. Shortening the first field would
    // shift the second.
    std::vector<BYTE> versions(32, 0);
    const std::string fw = "1.2.3";
    std::copy(fw.begin(), fw.end(), versions.begin());
    for (char c : std::string("E-7"))
        versions.push_back(static_cast<BYTE>(c));
    versions.push_back(0);
    FromUnit("192.168.1.20", 272, versions);
    EXPECT_EQ(LastLine(), "12:00:00    R << (192.168.1.20) Firmware Version:1.2.3\r\n            Encoder Version:E-7\r\n");
    EXPECT_EQ(enc.VersionFw, u"1.2.3");
    EXPECT_EQ(enc.VersionEc, u"E-7");
}

// Without a record the parser can't tell which kind of unit is answering, so 262 gives an empty
// text. 20 means the same for both kinds and is still decoded for the log, though nothing is
// stored.
TEST_F(ReplyParser, ARecordlessAddressChangesNothing)
{
    FromUnit("192.168.1.99", 262, {0, 1});
    EXPECT_EQ(LastLine(), "12:00:00    R << (192.168.1.99) \r\n");
    FromUnit("192.168.1.99", 20, {0, 0, 5});
    EXPECT_EQ(LastLine(), "12:00:00    R << (192.168.1.99) Group ID:5\r\n");
}

TEST_F(ReplyParser, UpgradeRepliesEndTheWait)
{
    IpCommandRequest r = Request("192.168.1.20", 39);
    queue.m_nReplyState = -1;
    // An upgrade command starts the reply timer. The reply must set the state to 0 and stop that
    // timer, or the time-out would later report a failure for a command that was answered.
    queue.SendIpCommand(r);
    ASSERT_TRUE(timers.IsTimerRunning(TIMER_KEY_REPLY_TIMEOUT));
    FromUnit("192.168.1.20", 40, {2});
    EXPECT_EQ(LastLine(), "12:00:00    R << (192.168.1.20) Upgrade Status: Done.\r\n");
    EXPECT_EQ(parser.m_nUpgradeResult.load(), 2);
    EXPECT_EQ(queue.m_nReplyState.load(), 0);
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_REPLY_TIMEOUT));
    EXPECT_EQ(queue.m_nReplyTimerFlag, 0);
    // m_nUpgradeResult takes the raw status byte: for code 40, 2 is done, 1 is still processing
    // and other values are failures, logged as two hex digits.
    FromUnit("192.168.1.20", 40, {1});
    EXPECT_EQ(LastLine(), "12:00:00    R << (192.168.1.20) Upgrade Status: Processing...\r\n");
    EXPECT_EQ(parser.m_nUpgradeResult.load(), 1);
    FromUnit("192.168.1.20", 40, {0x33});
    EXPECT_EQ(LastLine(), "12:00:00    R << (192.168.1.20) Upgrade Status: Failed(33).\r\n");
    EXPECT_EQ(parser.m_nUpgradeResult.load(), 0x33);
    // For a firmware packet, code 38, it is 0 that means done, unlike the status reply above,
    // where done is 2.
    FromUnit("192.168.1.20", 38, {0});
    EXPECT_EQ(LastLine(), "12:00:00    R << (192.168.1.20) Upgrade Firmware packet: Done.\r\n");
    FromUnit("192.168.1.20", 38, {0x0A});
    EXPECT_EQ(LastLine(), "12:00:00    R << (192.168.1.20) Upgrade Firmware packet: Failed(0A).\r\n");
    EXPECT_EQ(parser.m_nUpgradeResult.load(), 0x0A);
}

TEST_F(ReplyParser, OtherCodes)
{
    // A code with no decoding is logged as four hex digits: 34 is 0x0022 and 260 is 0x0104.
    // Nothing else in the packet is interpreted.
    const std::pair<int, const char*> codes[] = {
        {0xFE, "Scan request."},          {0xFFFD, "TIMEOUT Error."},       {0xFFFE, "UNSUPPORT Error."},
        {0xFFFF, "CORRUPTED Error."},     {34, "Unknown Command: 0022"},    {260, "Unknown Command: 0104"},
        {265, "Unknown Command: 0109"},
    };
    for (const auto& [code, text] : codes) {
        FromUnit("192.168.1.20", code, {0});
        EXPECT_EQ(LastLine(), std::string("12:00:00    R << (192.168.1.20) ") + text + "\r\n");
    }
}

TEST_F(ReplyParser, ScanRepliesCreateOneRecordPerNameAndAddress)
{
    // An IP system beside the three switchers: its links follow new units.
    ctx.RecreateSwitchers(nullptr, 1);
    ctx.m_arrSwitchers.push_back(new CSDevice());
    host.guiEventLog = 1;
    // The new record owes MAC and group, so 27 and 19 are queued at once. ConnFlag starts at -2 to
    // balance those two reads, and the group ID is left for reply 20 to fill in.
    FromUnit("192.168.1.40", 0xFF, ScanReply("Dec1", "192.168.1.40", 9001, 3, 0));
    EXPECT_EQ(LastLine(), "12:00:00    R << (192.168.1.40) Scan Return >> RX Device Name:Dec1\r\n"
                          "            IP Address:192.168.1.40    Port:9001    Group ID:3\r\n");
    ASSERT_EQ(ctx.m_nRxCount, 1);
    const ScannedRxRecord& r = ctx.m_rxRecords[0];
    EXPECT_EQ(r.Name, u"Dec1");
    EXPECT_EQ(r.Reported.RepName, u"Dec1");
    EXPECT_EQ(r.IpAddr, u"192.168.1.40");
    EXPECT_EQ(r.Reported.RepIpAddr, u"192.168.1.40");
    EXPECT_EQ(r.IpPort, 9001);
    EXPECT_EQ(r.Id, 0) << "the scanned group ID is not stored";
    EXPECT_EQ(r.RdFlag, 3);
    EXPECT_EQ(r.ConnFlag, -2);
    // The IP system is refreshed straight away, while the unit's own row waits for the row refresh
    // tick.
    EXPECT_EQ(host.Count("RefreshIpSystemTree 1"), 1);
    EXPECT_EQ(host.Count("ColorIoLists"), 1);
    EXPECT_TRUE(host.unitRows.empty()) << "its row at the row refresh tick";
    timers.Advance(ROW_REFRESH_MS);
    EXPECT_TRUE(host.treeRefreshes.empty()) << "a new unit adds its row only";
    EXPECT_EQ(host.unitRows, (std::vector<ScannedUnitRef>{ScannedUnitRef::Rx(0)}));
    ASSERT_EQ(queue.GetQueuedCount(), 2);
    EXPECT_EQ(queue.GetEntry(0).Opcode, 27);
    EXPECT_EQ(queue.GetEntry(1).Opcode, 19);

    FromUnit("192.168.1.40", 0xFF, ScanReply("Dec1", "192.168.1.40", 9001, 3, 0));
    EXPECT_EQ(ctx.m_nRxCount, 1) << "the same unit answering twice";
    // A unit is the same one only if name and address both match. Dec2 at the known address and
    // Dec1 at a new address therefore each add a record, which makes three. The flag marks replies
    // to a running scan and keeps them from refreshing the IP system each time.
    parser.m_bScanReplyFlag = 1;
    FromUnit("192.168.1.40", 0xFF, ScanReply("Dec2", "192.168.1.40", 9001, 3, 0));
    FromUnit("192.168.1.41", 0xFF, ScanReply("Dec1", "192.168.1.41", 9001, 3, 0));
    EXPECT_EQ(ctx.m_nRxCount, 3);
    EXPECT_EQ(host.Count("RefreshIpSystemTree 1"), 1) << "a scan's own replies skip the IP-system refresh";
    FromUnit("192.168.1.20", 0xFF, ScanReply("Enc1", "192.168.1.20", 9001, 3, 1));
    EXPECT_EQ(ctx.m_nTxCount, 1);
    EXPECT_TRUE(host.LogHas("Scan Return >> TX Device Name:Enc1"));
}

// A batch of replies refreshes, at the row refresh tick, the row of each unit
// whose shown fields it changed, once, in table order with the encoders first
// (a new row then always follows the rows before it), and rebuilds no tree.
TEST_F(ReplyParser, ABatchRefreshesTheRowsOfTheUnitsItChangedOnce)
{
    AddEncoder("192.168.1.20", "Enc");
    AddDecoder("192.168.1.40", "Dec");
    AddDecoder("192.168.1.41", "Dec2");
    // Adds a packet without parsing it, so that all the replies below are handled by one
    // ParseAvoipReplies call. Receive could not show that three changes to one unit give a single
    // row refresh.
    auto slot = [&](const char* ip, int code, const std::vector<BYTE>& payload) {
        const std::vector<BYTE> packet = MakeReply(ip, code, payload);
        ASSERT_TRUE(parser.AddReplySlot(packet.data(), static_cast<int>(packet.size()), Ipv4(ip)));
    };
    slot("192.168.1.42", 0xFF, ScanReply("Dec3", "192.168.1.42", 9001, 3, 0));
    slot("192.168.1.40", 32, {'H', 'a', 'l', 'l', 0});
    slot("192.168.1.40", 28, {0, 0x00, 0x11, 0x22, 0x33, 0x44, 0x66});
    slot("192.168.1.40", 26, {0, 192, 168, 1, 40, 255, 255, 255, 0, 192, 168, 1, 1});
    slot("192.168.1.41", 14, {0, 1});  // LAN status: no row shows it
    slot("192.168.1.21", 0xFF, ScanReply("Enc2", "192.168.1.21", 9001, 4, 1));
    // This reply renames a unit that was created by an earlier slot of the same batch. It works
    // because slots are parsed in the order they were added.
    slot("192.168.1.42", 32, {'S', 't', 'a', 'g', 'e', 0});
    parser.ParseAvoipReplies();
    EXPECT_EQ(ctx.m_rxRecords[0].Name, u"Hall");
    EXPECT_EQ(ctx.m_rxRecords[1].LanSt, 1);
    timers.Advance(ROW_REFRESH_MS);
    // The new encoder comes first although its reply was among the last. Decoder 0 had three
    // replies and appears once, and decoder 1 is missing because only its LAN status changed.
    EXPECT_EQ(host.unitRows, (std::vector<ScannedUnitRef>{ScannedUnitRef::Tx(1), ScannedUnitRef::Rx(0),
                                                          ScannedUnitRef::Rx(2)}));
    EXPECT_TRUE(host.treeRefreshes.empty());

    host.unitRows.clear();
    // Rows are refreshed on a change of value and not on the arrival of a reply, so the repeated
    // name Hall leaves the list empty.
    FromUnit("192.168.1.40", 32, {'H', 'a', 'l', 'l', 0});
    timers.Advance(ROW_REFRESH_MS);
    EXPECT_TRUE(host.unitRows.empty()) << "the same name again changes no row";
    FromUnit("192.168.1.41", 32, {'F', 'o', 'y', 'e', 'r', 0});
    timers.Advance(ROW_REFRESH_MS);
    EXPECT_EQ(host.unitRows, (std::vector<ScannedUnitRef>{ScannedUnitRef::Rx(1)}));
}

TEST_F(ReplyParser, AFullTableRefusesNewUnits)
{
    // Only the count is raised, no records are filled in; the parser judges a full table by this
    // number alone.
    ctx.m_nTxCount = MAX_SCANNED_TX;
    FromUnit("192.168.1.20", 0xFF, ScanReply("Enc1", "192.168.1.20", 9001, 3, 1));
    EXPECT_EQ(ctx.m_nTxCount, MAX_SCANNED_TX);
    // The scan reply is still logged in full and the error follows it. A refused unit gets no
    // record, so no MAC or group reads may be queued for it either.
    EXPECT_TRUE(host.LogHas("Group ID:3\r\nError: TX Devices number reach maximum.\r\n"));
    ctx.m_nRxCount = MAX_SCANNED_RX;
    FromUnit("192.168.1.40", 0xFF, ScanReply("Dec1", "192.168.1.40", 9001, 3, 0));
    EXPECT_TRUE(host.LogHas("Error: RX Devices number reach maximum.\r\n"));
    EXPECT_EQ(queue.GetQueuedCount(), 0);
}

// Group and name changes matter to the selected controller, which is synchronised again when they
// arrive. A name reply does this only when the name differs from the stored one: Old gives no
// further call, New gives the second.
TEST_F(ReplyParser, GroupAndNameRepliesResynchroniseTheSelectedRivaduro)
{
    ctx.RecreateSwitchers(nullptr, 1);
    ctx.m_pSelectedController = ctx.GetSwitcher(0);
    AddDecoder("192.168.1.40");
    ScannedTxRecord& enc = AddEncoder("192.168.1.20", "Old");
    FromUnit("192.168.1.40", 20, {0, 0, 9});
    EXPECT_EQ(host.synced.size(), 1u);
    FromUnit("192.168.1.20", 32, {'O', 'l', 'd', 0});
    EXPECT_EQ(host.synced.size(), 1u) << "the name did not change";
    FromUnit("192.168.1.20", 32, {'N', 'e', 'w', 0});
    EXPECT_EQ(host.synced.size(), 2u);
    EXPECT_EQ(enc.Name, u"New");
    ctx.m_pSelectedController = ctx.GetSwitcher(1);
    FromUnit("192.168.1.40", 20, {0, 0, 9});
    EXPECT_EQ(host.synced.size(), 2u);
}

TEST_F(ReplyParser, BadPacketsAreRejectedWithoutEffect)
{
    ScannedRxRecord& dec = AddDecoder("192.168.1.40");
    // The good packet is 24 bytes: 20 of header, the payload 0, 0, 9 at bytes 20 to 22, and its
    // sum at byte 23. The cases below each spoil one thing in it.
    const auto good = MakeReply("192.168.1.40", 20, {0, 0, 9});
    struct Case {
        const char* fault;
        int index;
        int delta;
        int size;
        bool logged;  // the protocol-error line
    };
    const int n = static_cast<int>(good.size());
    // A packet without the magic or the mark at byte 14 is taken for foreign traffic and dropped
    // in silence. Once both are right, a wrong sum or a missing part is logged as a protocol
    // error. That is why a cut to 14 bytes is silent, while one to 20 is logged.
    const Case cases[] = {
        {"wrong magic", 0, 1, n, false},
        {"no mark", 14, 1, n, false},
        {"header sum", 19, 1, n, true},
        {"payload sum", n - 1, 1, n, true},
        {"payload byte", 22, 1, n, true},
        {"truncated", -1, 0, n - 1, true},
        {"only the header", -1, 0, 20, true},
        {"cut before the mark", -1, 0, 14, false},
    };
    for (const Case& c : cases) {
        host.log.clear();
        auto bytes = good;
        // An index of -1 leaves the bytes alone; those cases differ only in the size passed to
        // AddReplySlot.
        if (c.index >= 0)
            bytes[static_cast<size_t>(c.index)] = static_cast<BYTE>(bytes[static_cast<size_t>(c.index)] + c.delta);
        parser.AddReplySlot(bytes.data(), c.size, Ipv4("192.168.1.40"));
        parser.ParseAvoipReplies();
        if (c.logged) {
            ASSERT_EQ(host.log.size(), 1u) << c.fault;
            EXPECT_EQ(host.log[0], u"12:00:00    R << (192.168.1.40) Protocol Error.\r\n") << c.fault;
        } else {
            EXPECT_TRUE(host.log.empty()) << c.fault;
        }
    }
    // Over-long: L = 107 with right sums.
    std::vector<BYTE> longPayload(106, 0);
    // The length counts the 106 payload bytes and their sum. Correct sums are not enough here: the
    // length itself is refused, with one log line.
    auto tooLong = MakeReply("192.168.1.40", 20, longPayload);
    host.log.clear();
    parser.AddReplySlot(tooLong.data(), static_cast<int>(tooLong.size()), Ipv4("192.168.1.40"));
    parser.ParseAvoipReplies();
    EXPECT_EQ(host.log.size(), 1u);
    // Neither the spoiled copies nor the long packet may have stored a group ID; a 9 or 10 here
    // would mean a payload was used before its checks were finished.
    EXPECT_EQ(dec.Id, 0);
    EXPECT_EQ(dec.RdFlag, 0);
}

TEST_F(ReplyParser, ProtocolErrorsAreLoggedWhateverTheLogSwitchSays)
{
    host.guiEventLog = 0;
    auto bytes = MakeReply("192.168.1.40", 14, {0, 1});
    // Flipping one bit of the header sum is enough to make the packet a protocol error. The
    // unspoiled reply that follows adds no line, which shows the log switch really is off.
    bytes[19] ^= 1;
    Receive(bytes, "192.168.1.40");
    EXPECT_EQ(host.log.size(), 1u);
    Receive(MakeReply("192.168.1.40", 14, {0, 1}), "192.168.1.40");
    EXPECT_EQ(host.log.size(), 1u);
}

// The first argument of MakeReply is the address the packet claims, the second of Receive is where
// it came from. The two must agree before a reply may touch a record, and the drop is logged even
// with the log switch off.
TEST_F(ReplyParser, RepliesFromAnotherAddressThanTheyClaimAreDropped)
{
    ScannedRxRecord& dec = AddDecoder("192.168.1.40");
    host.guiEventLog = 0;
    Receive(MakeReply("192.168.1.40", 20, {0, 0, 9}), "192.168.1.66");
    EXPECT_EQ(dec.Id, 0);
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], u"12:00:00    R << (192.168.1.40) Dropped: sent from 192.168.1.66.\r\n");
    // A scan reply naming another address than its sender plants no unit.
    Receive(MakeReply("192.168.1.66", 0xFF, ScanReply("Evil", "10.1.2.3", 9001, 1, 0)), "192.168.1.66");
    EXPECT_EQ(ctx.m_nRxCount, 1);
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    EXPECT_TRUE(host.LogHas("(192.168.1.66) Dropped: scanned address 10.1.2.3 is not the sender's.\r\n"));
    // Nor can a unit move its record to an address it does not answer from.
    Receive(MakeReply("192.168.1.40", 26, {0, 10, 1, 2, 3, 255, 255, 255, 0, 10, 1, 2, 1}), "192.168.1.40");
    EXPECT_EQ(dec.IpAddr, u"192.168.1.40");
    EXPECT_TRUE(host.LogHas("(192.168.1.40) Dropped: reported address 10.1.2.3 is not the sender's.\r\n"));
    // An unknown sender is no sender.
    Receive(MakeReply("192.168.1.40", 20, {0, 0, 9}), 0u);
    EXPECT_EQ(dec.Id, 0);
}

// A broadcast also comes back to the machine that sent it. A scan request from a different address
// is logged, as OtherCodes shows, but the program's own must leave no line.
TEST_F(ReplyParser, TheProgramsOwnBroadcastIsSkippedSilently)
{
    queue.WriteScanPacket();
    const BYTE* own = queue.GetPacketBuffer();
    Receive(std::vector<BYTE>(own, own + 31), "192.168.1.10");
    EXPECT_TRUE(host.log.empty());
}

TEST_F(ReplyParser, StaleSlotBytesAreNeverReadAsNewData)
{
    ScannedRxRecord& dec = AddDecoder("192.168.1.40");
    // A name without its zero byte: the text ends at the payload's end, not in
    // whatever the slot held after it.
    auto name = MakeReply("192.168.1.40", 32, {'H', 'a', 'l', 'l'});
    // The packet is 25 bytes long and the rest of the buffer is X. If the name were read on to the
    // next zero byte, the sum and the X bytes would end up in it.
    std::vector<BYTE> slot(128, 'X');
    std::copy(name.begin(), name.end(), slot.begin());
    parser.AddReplySlot(slot.data(), static_cast<int>(name.size()), Ipv4("192.168.1.40"));
    parser.ParseAvoipReplies();
    EXPECT_EQ(dec.Name, u"Hall");
    // A read whose payload is shorter than its values: a protocol error, not
    // the leftovers of a longer packet.
    host.log.clear();
    // A successful IP reply needs 12 address bytes after its status, and this one has none. The
    // length is checked before any value is read, so the record keeps its address.
    Receive(MakeReply("192.168.1.40", 26, {0}), "192.168.1.40");
    EXPECT_EQ(host.log[0], u"12:00:00    R << (192.168.1.40) Protocol Error.\r\n");
    EXPECT_EQ(dec.IpAddr, u"192.168.1.40");
    // The scan reply breaks off after the name. No record is made from the part that did arrive,
    // so the count stays at 1.
    Receive(MakeReply("192.168.1.40", 0xFF, {'A', 0}), "192.168.1.40");
    EXPECT_EQ(ctx.m_nRxCount, 1);
}

TEST_F(ReplyParser, TheReplyTableKeepsAtMost512Slots)
{
    // The type is local to this test, so OnAvoipCmdData has to accept any record type that offers
    // these three members by name.
    struct Rec {
        BYTE data[128];
        int length;
        uint32_t sourceIp;
    };
    std::vector<Rec> records(600);
    const auto packet = MakeReply("192.168.1.40", 14, {0, 1});
    for (auto& r : records) {
        std::copy(packet.begin(), packet.end(), r.data);
        r.length = static_cast<int>(packet.size());
        r.sourceIp = Ipv4("192.168.1.40");
    }
    // Of the 600 records 512 get a slot and 88 are dropped. One call both fills and parses the
    // table, so it is empty again afterwards and each kept slot has left one log line.
    parser.OnAvoipCmdData(records);
    EXPECT_EQ(host.log.size(), 512u);
    EXPECT_EQ(parser.GetReplyCount(), 0);
}

// A unit that answers is not counted as failing: any reply from it clears
// the failures its queued reads and failed sends counted, and a row shown
// red (given up) is shown again. A count the selection lowered stays.
TEST_F(ReplyParser, AnyReplyFromAUnitClearsItsFailureCount)
{
    // The three counts cover the cases: 43 is past the limit of 20 and shown as given up, 9 is
    // still counting, and -12 is a head start that a reply must not take away by raising it to 0.
    ScannedRxRecord& silent = AddDecoder("192.168.1.40", "Dec");
    ScannedTxRecord& reading = AddEncoder("192.168.1.20", "Enc");
    ScannedRxRecord& selected = AddDecoder("192.168.1.41", "Dec2");
    silent.ConnFlag = 43;  // given up: red in the trees
    reading.ConnFlag = 9;
    selected.ConnFlag = -12;
    FromUnit("192.168.1.40", 14, {0, 1});  // LAN status: no row text changes
    FromUnit("192.168.1.20", 2, {3});      // even a failed acknowledgement is an answer
    FromUnit("192.168.1.41", 14, {0, 1});
    EXPECT_EQ(silent.ConnFlag, 0);
    EXPECT_EQ(reading.ConnFlag, 0);
    EXPECT_EQ(selected.ConnFlag, -12);
    timers.Advance(ROW_REFRESH_MS);
    // Only the unit that had been given up changes its look, so only its row is refreshed. Going
    // from 9 to 0 is not visible in a row.
    EXPECT_EQ(host.unitRows, std::vector<ScannedUnitRef>{ScannedUnitRef::Rx(0)});
    // A packet that claims the unit's address from elsewhere clears nothing.
    silent.ConnFlag = 30;
    Receive(MakeReply("192.168.1.40", 14, {0, 1}), "192.168.1.99");
    EXPECT_EQ(silent.ConnFlag, 30);
}
