/*
 * Exercises a ring of IP commands on a test clock and against a test port that records what is
 * sent. Requests enter through QueueIpCommand. Once Start has run, a 300 ms tick can take one from
 * the ring, pass it to the port and book the result in the log and in the unit's ConnFlag.
 * SendIpCommand goes round the ring and sends at once. After enough idle ticks the queue itself
 * appends the reads that units still owe. Expected values are tick counts, so the order of
 * queueing, starting and advancing in a test matters.
 */
#include "tests/support/scantestsupport.h"

#include <thread>

namespace {

// Adds no state of its own: queue, timers, port, host and ctx come from ScanFixture. Tests that
// never call Start can look at ring entries by index, because nothing takes them out.
class CommandQueue : public ScanFixture {
protected:
    // One queue tick of 300 ms on the test timer host.
    void Tick(int ticks = 1) { timers.Advance(300LL * ticks); }
    void Start() { queue.StartQueueTimer(); }
};

}  // namespace

TEST_F(CommandQueue, RefusesEmptyAndZeroTargetsAsText)
{
    EXPECT_FALSE(queue.QueueIpCommand(Request("", 13)));
    EXPECT_FALSE(queue.QueueIpCommand(Request("0.0.0.0", 13)));
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    EXPECT_TRUE(queue.QueueIpCommand(Request("000.000.000.000", 13)));
    EXPECT_EQ(queue.GetQueuedCount(), 1);
}

TEST_F(CommandQueue, AFullRingRefusesAndStaysUnchanged)
{
    // The ring has 512 slots and keeps one free, so that a full ring can be told from an empty
    // one; 511 entries are therefore the most it holds.
    for (int i = 0; i < 511; ++i)
        ASSERT_TRUE(queue.QueueIpCommand(Request("192.168.1.20", 13))) << i;
    EXPECT_EQ(queue.GetQueuedCount(), 511);
    EXPECT_FALSE(queue.QueueIpCommand(Request("192.168.1.21", 15)));
    EXPECT_EQ(queue.GetQueuedCount(), 511);
    EXPECT_EQ(queue.GetWriteIndex(), 511);
    // Slot 511 is the free one. Its opcode is still 0, which shows that the refused request was
    // not written before the check for space.
    EXPECT_EQ(queue.GetEntry(511).Opcode, 0);
}

TEST_F(CommandQueue, CancelledEntriesStayUntilPassedAndOthersKeepTheirOrder)
{
    queue.QueueIpCommand(Request("192.168.1.20", 13));
    queue.QueueIpCommand(Request("192.168.1.30", 15));
    queue.QueueIpCommand(Request("192.168.001.020", 17));
    queue.QueueIpCommand(Request("192.168.1.30", 19));
    queue.CancelIpCommands(u"192.168.1.20");
    EXPECT_EQ(queue.GetQueuedCount(), 4);
    EXPECT_EQ(queue.GetEntry(0).Opcode, 0);
    EXPECT_EQ(queue.GetEntry(2).Opcode, 0);
    EXPECT_EQ(queue.GetEntry(2).Address, u"192.168.001.020");
    Start();
    // The first tick passes over slot 0 and sends 15, the second passes over slot 2 and sends 19.
    // Skipping a cancelled entry costs no tick.
    Tick(2);
    EXPECT_EQ(SentOpcodes(), (std::vector<int>{15, 19}));
    EXPECT_EQ(queue.GetQueuedCount(), 0);
}

// A tick keeps moving past entries with opcode 0 until it finds a live one or the ring is empty,
// so five cancelled entries vanish in a single tick.
TEST_F(CommandQueue, ARingOfCancelledEntriesEmptiesInOneTickWithoutSending)
{
    for (int i = 0; i < 5; ++i)
        queue.QueueIpCommand(Request("192.168.1.20", 13 + 2 * i));
    queue.CancelIpCommands(u"192.168.1.20");
    Start();
    Tick();
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    EXPECT_TRUE(port.sent.empty());
}

TEST_F(CommandQueue, OneCommandPerTickAndTwinsWaitNineTicks)
{
    Start();
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_CMD_QUEUE));
    EXPECT_EQ(timers.Period(TIMER_KEY_CMD_QUEUE), 300u);
    queue.QueueIpCommand(Request("192.168.1.20", 31));
    queue.QueueIpCommand(Request("192.168.1.20", 31));
    queue.QueueIpCommand(Request("192.168.1.20", 19));
    // Tick 1 sends the first 31. Ticks 2 to 9 hold back its identical twin, tick 10 sends it, and
    // tick 11 sends 19. The 19 could not overtake the twin, since the ring is worked strictly in
    // order.
    Tick();
    EXPECT_EQ(SentOpcodes().size(), 1u);
    Tick(8);
    EXPECT_EQ(SentOpcodes().size(), 1u) << "the twin waits 8 ticks behind the first";
    Tick();
    EXPECT_EQ(SentOpcodes(), (std::vector<int>{31, 31}));
    Tick();
    EXPECT_EQ(SentOpcodes(), (std::vector<int>{31, 31, 19})) << "a different command goes on the next tick";
}

TEST_F(CommandQueue, OpensTheCommandPortAndStaysStillWhileAWaitDialogRuns)
{
    port.open = false;
    queue.QueueIpCommand(Request("192.168.1.20", 13));
    // The flag stops the whole tick, including the opening of the port. The command stays in the
    // ring and goes out on the first tick after the flag is cleared, which also opens the port.
    waits.m_bWaitDialogFlag = 1;
    Start();
    Tick(3);
    EXPECT_EQ(port.opens, 0);
    EXPECT_TRUE(port.sent.empty());
    waits.m_bWaitDialogFlag = 0;
    Tick();
    EXPECT_EQ(port.opens, 1);
    EXPECT_EQ(SentOpcodes(), (std::vector<int>{13}));
}

TEST_F(CommandQueue, SendsTheCommandBytesToPort9001WithAPlainAddress)
{
    queue.SendIpCommand(Request("192.168.001.020", 13));
    ASSERT_EQ(port.sent.size(), 1u);
    EXPECT_TRUE(port.sent[0].tcp);
    EXPECT_EQ(port.sent[0].address, "192.168.1.20") << "a zero-padded address never reaches the socket layer";
    EXPECT_EQ(port.sent[0].port, 9001);
    // The eight magic bytes are followed by the sender address, then port 9001 as 0x23 0x29, the
    // mark 0x74, the opcode 0x000D and the length 0x0002, all high byte first. The length counts
    // the payload byte and its sum. 0x0F is the header sum, 0x0D + 0x02, and the last byte is the
    // sum of the payload.
    const std::vector<BYTE> expected = {'I', 'P', 'T', 'V', '_', 'C', 'M', 'D', 192, 168, 1,    10,   0x23, 0x29,
                                        0x74, 0x00, 0x0D, 0x00, 0x02, 0x0F, 0x00, 0x00};
    EXPECT_EQ(port.sent[0].bytes, expected);
    // The log keeps the address as it was requested, zeros included, although the port received
    // the plain form.
    EXPECT_TRUE(host.LogHas("12:00:00    T >> (192.168.001.020) \"Get LAN Status\"\r\n"));
}

TEST_F(CommandQueue, GroupIdWithLengthThreeAndTheRecordUpdated)
{
    ScannedTxRecord& enc = AddEncoder("192.168.1.20");
    ctx.m_nSelectedTxRecord = 0;
    // Group ID 300 is 0x012C, sent as 0x01 0x2C with the sum 0x2D behind it. Two payload bytes and
    // one sum give length 3, and 20 header bytes plus 3 make the 23 bytes in all.
    queue.SendIpCommand(Request("192.168.001.020", 5, "300", "", "TX"));
    ASSERT_EQ(port.sent.size(), 1u);
    const auto& b = port.sent[0].bytes;
    ASSERT_EQ(b.size(), 23u);
    EXPECT_EQ(b[17], 0);
    EXPECT_EQ(b[18], 3);
    EXPECT_EQ(b[20], 0x01);
    EXPECT_EQ(b[21], 0x2C);
    EXPECT_EQ(b[22], 0x2D);
    // Both the working value and the reported copy take the new ID after the send, without waiting
    // for a reply, and the record is shown again in its panel.
    EXPECT_EQ(enc.Id, 300);
    EXPECT_EQ(enc.Reported.RepId, 300);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].first, PANEL_TX_RECORD);
    EXPECT_EQ(host.shown[0].second, &enc);
}

// A target that can't be turned into a usable address takes the same path as a failed send: the
// log line gets its (R) mark and a record with that address text gains 2. The port is never
// called.
TEST_F(CommandQueue, UnparsableOrZeroTargetsAreFailedSendsWithoutASocket)
{
    AddDecoder("10.0.0.300");
    queue.SendIpCommand(Request("10.0.0.300", 13));
    queue.SendIpCommand(Request("000.000.000.000", 13));
    EXPECT_TRUE(port.sent.empty());
    EXPECT_EQ(ctx.m_rxRecords[0].ConnFlag, 2);
    EXPECT_TRUE(host.LogHas("(10.0.0.300) \"Get LAN Status\" (R)\r\n"));
}

TEST_F(CommandQueue, FailedSendsCountUpAndGiveUpOnTheUnit)
{
    ScannedTxRecord& enc = AddEncoder("192.168.1.20");
    port.tcpResult = false;
    // Each failed command adds 2 to ConnFlag, however many tries it took, so ten commands give 20.
    // That is the limit itself and not yet past it.
    for (int i = 0; i < 10; ++i)
        queue.SendIpCommand(Request("192.168.1.20", 13));
    EXPECT_EQ(enc.ConnFlag, 20);
    EXPECT_EQ(port.sent.size(), 20u) << "each failure is retried once";
    queue.QueueIpCommand(Request("192.168.1.20", 15));
    queue.QueueIpCommand(Request("192.168.1.21", 15));
    queue.SendIpCommand(Request("192.168.1.20", 13));
    EXPECT_EQ(enc.ConnFlag, 42);
    EXPECT_EQ(queue.GetEntry(0).Opcode, 0) << "queued commands of the unit are cancelled";
    EXPECT_EQ(queue.GetEntry(1).Opcode, 15);
    EXPECT_EQ(host.Count("InvalidateCanvas"), 1);
    queue.QueueIpCommand(Request("192.168.1.20", 17));
    // A unit already given up still counts by 2 and still loses its queued commands, but the extra
    // 20 and the redraw happen just once, when the limit is crossed.
    queue.SendIpCommand(Request("192.168.1.20", 13));
    EXPECT_EQ(enc.ConnFlag, 44);
    EXPECT_EQ(queue.GetEntry(2).Opcode, 0);
    EXPECT_EQ(host.Count("InvalidateCanvas"), 1);
    EXPECT_TRUE(host.LogHas("\"Get LAN Status\" (R)\r\n"));
}

// Unlike cancelling, booking a failure compares address text. The encoder stored with padded zeros
// is therefore passed over, and the decoder with the exact text takes the 2.
TEST_F(CommandQueue, FailedSendFindsTheUnitByExactText)
{
    ScannedTxRecord& enc = AddEncoder("192.168.001.020");
    ScannedRxRecord& dec = AddDecoder("192.168.1.20");
    port.tcpResult = false;
    queue.SendIpCommand(Request("192.168.1.20", 13));
    EXPECT_EQ(enc.ConnFlag, 0);
    EXPECT_EQ(dec.ConnFlag, 2);
}

TEST_F(CommandQueue, ASendThatRunsOnIsEndedByALaterTickAndHoldsBackTheNextCommand)
{
    ScannedTxRecord& enc = AddEncoder("192.168.1.20");
    // With holdTcp set, a send stays unfinished until EndTcpSend gives its result. This lets the
    // test see the ticks in between, where the queue must neither log nor send anything further.
    port.holdTcp = true;
    queue.QueueIpCommand(Request("192.168.1.20", 13));
    queue.QueueIpCommand(Request("192.168.1.21", 15));
    Start();
    Tick();
    EXPECT_EQ(SentOpcodes(), (std::vector<int>{13}));
    EXPECT_TRUE(queue.IsSendPending());
    EXPECT_TRUE(host.log.empty()) << "its line waits for its end";
    Tick(3);
    EXPECT_EQ(SentOpcodes(), (std::vector<int>{13})) << "nothing else goes while it runs";

    // The result is not acted on here but at the next tick. That tick books the failure, writes
    // the log line with (R) and sends the same bytes a second time.
    port.EndTcpSend(false);
    Tick();
    EXPECT_EQ(enc.ConnFlag, 2);
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], u"12:00:00    T >> (192.168.1.20) \"Get LAN Status\" (R)\r\n");
    EXPECT_EQ(SentOpcodes(), (std::vector<int>{13, 13})) << "the second try";
    EXPECT_EQ(port.sent[1].bytes, port.sent[0].bytes);
    Tick(2);
    EXPECT_EQ(SentOpcodes().size(), 2u) << "the next command waits for the second try too";

    port.EndTcpSend(false);  // a second try's failure is not counted
    Tick();
    EXPECT_EQ(enc.ConnFlag, 2);
    // One tick both closes the second try and starts the next command, so no tick is lost between
    // them.
    EXPECT_EQ(SentOpcodes(), (std::vector<int>{13, 13, 15}));
    port.EndTcpSend(true);
    Tick();
    EXPECT_FALSE(queue.IsSendPending());
    // The line for 15 has no (R), because its first try succeeded.
    EXPECT_EQ(host.log.back(), u"12:00:00    T >> (192.168.1.21) \"Get HDCP Status\"\r\n");
    EXPECT_EQ(queue.GetQueuedCount(), 0);
}

// The ten second wait must not run while the reboot command is still on its way. It starts at the
// tick that finds the send ended, even if the send failed.
TEST_F(CommandQueue, RebootCountdownStartsOnlyOnceItsSendHasEnded)
{
    port.holdTcp = true;
    queue.QueueIpCommand(Request("192.168.1.20", 240));
    Start();
    Tick(2);
    EXPECT_TRUE(host.waits.empty());
    port.EndTcpSend(false);
    Tick();
    EXPECT_EQ(host.waits, (std::vector<int>{10}));
    EXPECT_EQ(port.sent.size(), 1u) << "the reboot is not tried again";
    EXPECT_FALSE(queue.IsSendPending());
}

// With a port that fails at once the rules are the same: one try, no change to ConnFlag, no (R) in
// the log, and the wait still starts.
TEST_F(CommandQueue, RebootWaitsTenSecondsAfterSendingAndItsFailureIsNeitherRetriedNorCounted)
{
    ScannedTxRecord& enc = AddEncoder("192.168.1.20");
    port.tcpResult = false;
    queue.SendIpCommand(Request("192.168.1.20", 240));
    EXPECT_EQ(port.sent.size(), 1u);
    EXPECT_EQ(enc.ConnFlag, 0);
    EXPECT_EQ(host.waits, (std::vector<int>{10}));
    EXPECT_FALSE(host.LogHas("(R)"));
}

// Opcode 242 is a pause and not a packet: nothing goes to the port, and its log line has neither
// direction nor address.
TEST_F(CommandQueue, WaitBeforeRebootSendsNothingAndWaitsTwentySeconds)
{
    host.guiEventLog = 0;
    queue.SendIpCommand(Request("192.168.1.20", 242));
    EXPECT_TRUE(port.sent.empty());
    EXPECT_EQ(host.waits, (std::vector<int>{20}));
    ASSERT_EQ(host.log.size(), 1u) << "its line is logged whatever the log switch says";
    EXPECT_EQ(host.log[0], u"12:00:00    \"Wait before Reboot\"\r\n");
}

TEST_F(CommandQueue, TrafficLinesReachTheLogOnlyWithTheLogSwitchOn)
{
    host.guiEventLog = 0;
    queue.SendIpCommand(Request("192.168.1.20", 13));
    EXPECT_TRUE(host.log.empty());
    host.guiEventLog = 1;
    queue.SendIpCommand(Request("192.168.1.20", 11, "key-in-the-clear"));
    // The key has 16 characters and the log shows eight asterisks, so the line gives away neither
    // the text nor its length.
    EXPECT_TRUE(host.LogHas("\"Set Session Key\" =********\r\n"));
    EXPECT_FALSE(host.LogHas("key-in-the-clear"));
}

TEST_F(CommandQueue, UpgradeCommandsStartTheReplyTimeout)
{
    BYTE chunk[13] = {1, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0};
    queue.SetFirmwareChunk(chunk, 13);
    // The caller sets the state to -1, meaning no result yet, before it sends. The time-out turns
    // it into 1 and an upgrade reply turns it into 0.
    queue.m_nReplyState = -1;
    queue.SendIpCommand(Request("192.168.1.20", 37, "0", "13"));
    ASSERT_EQ(port.sent.size(), 1u);
    // The packet is 20 header bytes, 13 chunk bytes and one sum, 34 in all. Byte 24 is therefore
    // chunk byte 4, which holds 100.
    EXPECT_EQ(port.sent[0].bytes.size(), 34u);
    EXPECT_EQ(port.sent[0].bytes[24], 100);
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_REPLY_TIMEOUT));
    EXPECT_EQ(timers.Period(TIMER_KEY_REPLY_TIMEOUT), 10000u);
    EXPECT_EQ(queue.m_nReplyTimerFlag, 1);
    timers.Advance(9999);
    EXPECT_EQ(queue.m_nReplyState.load(), -1);
    timers.Advance(1);
    EXPECT_EQ(queue.m_nReplyState.load(), 1) << "timed out";
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_REPLY_TIMEOUT));
    EXPECT_EQ(queue.m_nReplyTimerFlag, 0);
}

// A length of 9000 is refused and the refusal is logged even with the log switch off. The reply
// timer is started all the same, otherwise code waiting on m_nReplyState would stay at -1 for
// good.
TEST_F(CommandQueue, AnOversizedFirmwareChunkIsNotSent)
{
    queue.m_nReplyState = -1;
    host.guiEventLog = 0;
    queue.SendIpCommand(Request("192.168.1.20", 37, "7", "9000"));
    EXPECT_TRUE(port.sent.empty());
    EXPECT_TRUE(host.LogHas("\"Send Upgrade Firmware\" Packet:7 Len:9000 Rejected: chunk length out of range.\r\n"));
    timers.Advance(10000);
    EXPECT_EQ(queue.m_nReplyState.load(), 1) << "the upload sees the failure through the time-out";
}

TEST_F(CommandQueue, AnAddressPartAbove255IsNotSentAsAnotherAddress)
{
    host.guiEventLog = 0;
    // Cut down to one byte, 300 would become 44 and the unit would be given 10.77.0.44. The whole
    // command is refused instead; the second request shows that 255 is still accepted.
    queue.SendIpCommand(Request("192.168.1.20", 3, "10.77.0.300", "255.255.255.0", "10.77.0.1"));
    EXPECT_TRUE(port.sent.empty());
    EXPECT_TRUE(host.LogHas("Rejected: value out of range.\r\n"));
    queue.SendIpCommand(Request("192.168.1.20", 3, "10.77.0.255", "255.255.255.0", "10.77.0.1"));
    EXPECT_EQ(port.sent.size(), 1u);
}

TEST_F(CommandQueue, IdleRingAsksTheSelectedEncoderForWhatItOwesAndGivesUpOnASilentOne)
{
    ScannedTxRecord& enc = AddEncoder("192.168.1.20");
    ctx.m_nSelectedTxRecord = 0;
    // 0x1DFF has twelve bits set, one for each read expected below. 0x200 is the bit left out.
    ctx.m_nTxPendingMask = 0x1DFF;
    // Every read the idle tick queues adds 1. Starting at -12 gives the unit a free first pass:
    // the three passes end at 0, 12 and 24.
    enc.ConnFlag = -12;
    port.tcpResult = true;
    Start();
    const std::vector<int> reads = {31, 25, 27, 21, 271, 13, 17, 15, 23, 267, 269, 19};
    for (int pass = 1; pass <= 3; ++pass) {
        // The ring must be idle for 26 ticks before the reads are queued, and that tick sends none
        // of them. The next twelve ticks send one each, after which the idle count runs again.
        Tick(26);
        ASSERT_EQ(queue.GetQueuedCount(), 12) << pass;
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(queue.GetEntry((queue.GetReadIndex() + i) % 512).Opcode, reads[static_cast<size_t>(i)]);
        EXPECT_EQ(enc.ConnFlag, -12 + 12 * pass);
        Tick(12);  // all sent, nobody answers
        ASSERT_EQ(queue.GetQueuedCount(), 0);
    }
    // The count stands at 24, past the limit of 20, so this pass queues nothing. It adds 20,
    // giving 44, clears the pending mask and redraws once.
    Tick(26);
    EXPECT_EQ(enc.ConnFlag, 44);
    EXPECT_EQ(ctx.m_nTxPendingMask, 0);
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    EXPECT_EQ(host.Count("InvalidateCanvas"), 1);
    Tick(26 * 3);
    EXPECT_EQ(queue.GetQueuedCount(), 0) << "given up: asked again only after a new selection";
}

TEST_F(CommandQueue, SelectedDecoderGetsTheDecoderOpcodes)
{
    AddDecoder("192.168.1.40");
    ctx.m_nSelectedRxRecord = 0;
    // All thirteen bits are set, so thirteen reads are queued and ConnFlag goes from 0 to 13. The
    // same number can mean different reads for the two kinds of unit, so the decoder list can't be
    // shared with the encoder's.
    ctx.m_nRxPendingMask = 0x1FFF;
    Start();
    Tick(26);
    std::vector<int> opcodes;
    for (int i = 0; i < queue.GetQueuedCount(); ++i)
        opcodes.push_back(queue.GetEntry(i).Opcode);
    EXPECT_EQ(opcodes, (std::vector<int>{31, 25, 27, 21, 269, 13, 17, 15, 23, 261, 263, 267, 19}));
    EXPECT_EQ(ctx.m_rxRecords[0].ConnFlag, 13);
}

TEST_F(CommandQueue, AnyQueuedCommandRestartsTheIdleCount)
{
    AddDecoder("192.168.1.40").RdFlag = RD_MAC_OWED;
    Start();
    // Twenty idle ticks have passed when a command arrives. Without a restart the MAC read would
    // come six ticks later; instead it takes a full 26 ticks after the tick that sent the command.
    Tick(20);
    queue.QueueIpCommand(Request("192.168.1.41", 13));
    Tick(1);  // sends it
    Tick(25);
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    Tick(1);
    EXPECT_EQ(queue.GetQueuedCount(), 1);
    EXPECT_EQ(queue.GetEntry(queue.GetReadIndex()).Opcode, 27);
}

TEST_F(CommandQueue, NewUnitsAreAskedAgainForTheirMacAndGroupUntilTheyAnswerOrAreGivenUp)
{
    // A scan reply creates a record that owes its MAC and group, RdFlag 3, with ConnFlag at -2 to
    // cover the first two reads. Each repeat queues 27 and 19 again and adds 2, so the next pass
    // brings the count to 0.
    Start();
    Receive(MakeReply("192.168.1.40", 0xFF,
                      [] {
                          iptv::ReplyValues v;
                          v.texts[1] = u"Dec1";
                          v.texts[2] = u"192.168.1.40";
                          v.numbers[3] = 9001;
                          return iptv::BuildReplyPayload(*iptv::FindReply(0xFF, iptv::Family::Any), v);
                      }()),
            "192.168.1.40");
    ASSERT_EQ(ctx.m_nRxCount, 1);
    ScannedRxRecord& dec = ctx.m_rxRecords[0];
    EXPECT_EQ(dec.RdFlag, 3);
    EXPECT_EQ(dec.ConnFlag, -2);
    EXPECT_EQ(queue.GetQueuedCount(), 2) << "the parser asks at once";
    Tick(2);
    EXPECT_EQ(SentOpcodes(), (std::vector<int>{27, 19}));
    Tick(26);
    EXPECT_EQ(queue.GetQueuedCount(), 2) << "and the idle tick again while the flags stay set";
    EXPECT_EQ(dec.ConnFlag, 0);
    // Silent: every pass adds 2 until the counter passes 20.
    for (int pass = 0; pass < 12; ++pass)
        Tick(2 + 26);
    EXPECT_EQ(dec.RdFlag, 0);
    EXPECT_GE(dec.ConnFlag, 40);
}

TEST_F(CommandQueue, PollTimerStopsItselfWithoutDecoders)
{
    timers.SetTimer(TIMER_KEY_IP_POLL, 1000);
    ctx.m_nSelectedTxRecord = 0;
    timers.Advance(1000);
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_IP_POLL));
}

// Here the poll timer fires every second, and with one decoder the 81st firing queues the name and
// group reads. The queue timer is not started, so both stay in slots 0 and 1. The address is
// queued without its padding zeros.
TEST_F(CommandQueue, PollAsksOneDecoderForNameAndGroupEveryEightyOneSecondsWithOneDecoder)
{
    AddDecoder("192.168.001.040");
    ctx.m_nSelectedRxRecord = 0;
    timers.SetTimer(TIMER_KEY_IP_POLL, 1000);
    timers.Advance(80 * 1000);
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    timers.Advance(1000);
    ASSERT_EQ(queue.GetQueuedCount(), 2);
    EXPECT_EQ(queue.GetEntry(0).Opcode, 31);
    EXPECT_EQ(queue.GetEntry(0).Address, u"192.168.1.40");
    EXPECT_EQ(queue.GetEntry(1).Opcode, 19);
}

// Four threads append 100 entries each. The total of 400 stays below the 511 the ring can hold, so
// a lower count could only come from appends overwriting each other and not from refusals.
TEST_F(CommandQueue, AppendsFromSeveralThreadsAreSerialized)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 100; ++i)
                queue.QueueIpCommand(Request(t % 2 ? "192.168.1.20" : "192.168.1.21", 37, "1", "13"));
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(queue.GetQueuedCount(), 400);
}

TEST_F(CommandQueue, ScanPacketIsRebuiltInThePacketBuffer)
{
    // SetPacketSender strips the padding and returns the first three parts as a prefix. The port
    // given here, 9002, is the one the broadcast goes to.
    EXPECT_EQ(queue.SetPacketSender(u"192.168.001.010", u"9002"), u"192.168.1.");
    // Scan packets and commands share one buffer. The scan packet must be written again before a
    // broadcast if a command has been sent in between.
    queue.WriteScanPacket();
    queue.BroadcastScanPacket();
    ASSERT_EQ(port.sent.size(), 1u);
    EXPECT_FALSE(port.sent[0].tcp);
    EXPECT_EQ(port.sent[0].address, "");
    EXPECT_EQ(port.sent[0].port, 9002);
    BYTE expected[64] = {};
    const BYTE sender[4] = {192, 168, 1, 10};
    iptv::WriteScanPacket(expected, sender);
    EXPECT_EQ(port.sent[0].bytes, std::vector<BYTE>(expected, expected + 31));
    // A command rewrites bytes 12 on; the header before stays.
    queue.SendIpCommand(Request("192.168.1.20", 13));
    EXPECT_EQ(std::vector<BYTE>(queue.GetPacketBuffer(), queue.GetPacketBuffer() + 12),
              std::vector<BYTE>(expected, expected + 12));
}
