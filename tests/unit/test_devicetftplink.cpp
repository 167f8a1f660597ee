// TFTP packets over a unit's serial/USB link: one packet out, the answer read
// straight from the port's receive queue, over a pty that plays the unit.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "../support/ptypair.h"
#include "../support/waitfor.h"
#include "comm/commthread.h"
#include "comm/tftptransport.h"
#include "device/devicetftplink.h"
#include "tests/support/devicetestsupport.h"

namespace {

// Bytes() counts up from 0x40 and is called with at most 40, so its highest value is 0x67. The
// filler must stay outside that range for Filled() to find the end of the reply.
constexpr BYTE FILLER = 0xEE;

// The test holds the master side of a pty and plays the unit there, while the device opens the
// slave side as its serial port. Bytes travel through other threads, so every check on their
// arrival has to wait for it.
class TftpOverLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        device.SerialThread = new CCommThread();
        ASSERT_TRUE(device.SerialThread->OpenPort(CString::FromUtf8(pty.SlavePath()), 115200, 8));
    }
    // The serving callback appends to received, which is declared after pty and so destroyed
    // before it. Serving must have stopped by then.
    void TearDown() override { pty.StopServing(); }

    // The unit answers every packet with `reply`.
    void Answer(const std::string& reply)
    {
        // The reply is captured by value because the callback runs long after Answer() has
        // returned.
        pty.Serve([this, reply](std::string_view in) {
            received.append(in);
            return reply;
        });
    }
    int Waiting() const { return device.SerialThread->m_QueueRead.GetCount(); }

    ScriptedDeviceUi ui;
    zvtest::PtyPair pty;
    CSDevice device;
    std::string received;  // under pty.Lock()
    // A TFTP data packet: opcode 3, block 1, then two bytes of data.
    const BYTE packet[6] = {0, 3, 0, 1, 'a', 'b'};
};

// Consecutive values make a lost, repeated or swapped byte visible when an answer is compared with
// its expected prefix.
std::string Bytes(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>(0x40 + i));
    return s;
}

// How many bytes an exchange put into the reply buffer (the rest keeps FILLER).
int Filled(const BYTE* reply, int size)
{
    int n = 0;
    while (n < size && reply[n] != FILLER)
        ++n;
    return n;
}

TEST_F(TftpOverLink, ExchangeTakesAnAnswerOfAtLeastFourBytes)
{
    struct Case {
        const char* what;
        int answerBytes;
        int waitMs;
        int result;
    };
    // The rows that must time out wait only 30 ms to keep the test quick. Four bytes is the size
    // of a TFTP acknowledgement, and three bytes give the same -3 as silence.
    const Case cases[] = {
        {"an acknowledgement", 4, 2000, 0},
        {"a long answer", 40, 2000, 0},
        {"three bytes are no answer", 3, 30, -3},
        {"silence", 0, 30, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old callback must be gone before received is cleared and a new reply is installed.
        pty.StopServing();
        {
            std::lock_guard<std::mutex> g(pty.Lock());
            received.clear();
        }
        const std::string answer = Bytes(c.answerBytes);
        Answer(answer);
        // Bytes left from before are not taken for the answer.
        ASSERT_TRUE(zvtest::PtyPair::WriteAll(pty.Master(), "\x7f\x7e"));
        // Both stale bytes must already be in the queue. Arriving later, they could slip in after
        // the exchange has emptied it and be read as the start of the answer.
        ASSERT_TRUE(zvtest::WaitFor([&] { return Waiting() == 2; }));

        BYTE reply[48];
        std::memset(reply, FILLER, sizeof reply);
        EXPECT_EQ(device.TftpLink().ExchangeTftpPacket(packet, sizeof packet, c.waitMs, reply), c.result);
        // The unit's side reads on its own thread, and after a short timeout the exchange can
        // return before the packet has been recorded there.
        ASSERT_TRUE(zvtest::WaitFor([&] {
            std::lock_guard<std::mutex> g(pty.Lock());
            return received.size() >= sizeof packet;
        }));
        {
            std::lock_guard<std::mutex> g(pty.Lock());
            // Equality, not a prefix check: the packet goes out exactly once, without a repeat
            // after a timeout.
            EXPECT_EQ(received, std::string(reinterpret_cast<const char*>(packet), sizeof packet));
        }
        const int filled = Filled(reply, sizeof reply);
        if (c.result == 0) {
            // At least the four bytes that were waiting, in order, and never past 32.
            EXPECT_GE(filled, 4);
            EXPECT_LE(filled, 32);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply), static_cast<size_t>(filled)),
                      answer.substr(0, static_cast<size_t>(filled)));
        } else {
            EXPECT_EQ(filled, 0);
            // The short answer lands after the wait; it must not reach the next case.
            ASSERT_TRUE(zvtest::WaitFor([&] { return Waiting() == c.answerBytes; }));
        }
        // At most 32 bytes of a 40-byte answer are taken, so some can remain queued. They would
        // upset the next case, which waits for exactly two stale bytes.
        device.SerialThread->m_QueueRead.Discard();
    }
}

TEST_F(TftpOverLink, TheRouteKeepsAtMost32BytesAndTakesNoneBelowFour)
{
    TftpRouteDevice* route = &device.TftpLink();
    ASSERT_NE(route, nullptr);
    BYTE reply[48];
    ASSERT_TRUE(zvtest::PtyPair::WriteAll(pty.Master(), Bytes(3)));
    ASSERT_TRUE(zvtest::WaitFor([&] { return Waiting() == 3; }));
    EXPECT_EQ(route->TakeTftpReply(reply, sizeof reply), 0);
    // Continues the pattern where the first three bytes stopped. Reaching 37 also shows that the
    // refused take left those three in the queue.
    ASSERT_TRUE(zvtest::PtyPair::WriteAll(pty.Master(), Bytes(37).substr(3)));
    ASSERT_TRUE(zvtest::WaitFor([&] { return Waiting() == 37; }));
    // The buffer has room for 48 bytes, so the limit of 32 is the route's own. The remaining 37 -
    // 32 = 5 stay queued.
    EXPECT_EQ(route->TakeTftpReply(reply, sizeof reply), 32);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply), 32), Bytes(32));
    EXPECT_EQ(Waiting(), 5);
}

TEST_F(TftpOverLink, TheTftpSessionsLinkTransportTalksThroughTheDevice)
{
    // An acknowledgement of block 1 under opcode 4. The length is given because the text starts
    // with a zero byte.
    Answer(std::string("\0\4\0\1", 4));
    TftpLinkTransport transport(&device.TftpLink());
    ASSERT_TRUE(transport.Send(packet, sizeof packet));
    BYTE reply[512];
    EXPECT_EQ(transport.Receive(reply, sizeof reply, 2000), 4);
    EXPECT_EQ(std::memcmp(reply, "\0\4\0\1", 4), 0);
}

TEST_F(TftpOverLink, TheDeviceLeavesTheQueueToAnUploadOverItsLink)
{
    // Between Begin and End the upload reads the receive queue itself, so the device's own handler
    // must leave the six bytes alone. The same message after End empties the queue, which shows
    // that the handling is switched back on.
    device.TftpLink().BeginTftpOverSerial();
    ASSERT_TRUE(zvtest::PtyPair::WriteAll(pty.Master(), Bytes(6)));
    ASSERT_TRUE(zvtest::WaitFor([&] { return Waiting() == 6; }));
    device.Link().OnUsbDataMessage(8, 0);
    EXPECT_EQ(Waiting(), 6);
    device.TftpLink().EndTftpOverSerial();
    device.Link().OnUsbDataMessage(8, 0);
    EXPECT_EQ(Waiting(), 0);
}

// All of these fail before any waiting for an answer and return -1, distinct from the -3 of a
// timeout. The null buffer and the valid one are both tried on a device whose port is not open,
// and the first device has no serial thread at all.
TEST(TftpOverLinkFailures, NoLinkNoBufferOrAFailedSendIsMinusOne)
{
    ScriptedDeviceUi ui;
    const BYTE packet[4] = {0, 4, 0, 1};
    BYTE reply[32];
    CSDevice none;
    EXPECT_EQ(none.TftpLink().ExchangeTftpPacket(packet, sizeof packet, 10, reply), -1);
    CSDevice closed;
    closed.SerialThread = new CCommThread();  // its port never opened
    EXPECT_EQ(closed.TftpLink().ExchangeTftpPacket(packet, sizeof packet, 10, nullptr), -1);
    EXPECT_EQ(closed.TftpLink().ExchangeTftpPacket(packet, sizeof packet, 10, reply), -1);
}

}  // namespace
