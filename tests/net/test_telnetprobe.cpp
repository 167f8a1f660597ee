// The telnet probe pool over the test network: consoles that answer, that
// accept and go silent, that reset, and addresses where nobody is.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "comm/telnetprobe.h"
#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/unitsim.h"
#include "tests/support/waitfor.h"

using zvtest::SimUnit;

namespace {

// The console protocol's waits, shortened (the units answer at once), yet
// long enough for a loaded test machine.
TelnetProbeTiming FastTiming()
{
    TelnetProbeTiming t;
    t.checkTimeoutMs = 500;
    t.afterCheckMs = 10;
    t.connectTimeoutMs = 1000;
    t.retryPauseMs = 10;
    t.wakePauseMs = 200;
    t.pollPauseMs = 50;
    t.wordPauseMs = 20;
    t.wordPollPauseMs = 50;
    t.startPauseMs = 2;
    return t;
}

// Steps the pool like the scan tick until it reports the end.
bool RunPool(TelnetProbePool& pool, int timeoutMs)
{
    return zvtest::WaitFor([&] { return pool.Step() == 0; }, timeoutMs, 3);
}

int IndexOf(const std::string& addr)
{
    return std::stoi(addr.substr(addr.rfind('.') + 1));  // 10.77.0.N sits at entry N
}

const char16_t* const kDecoderBlocks =
    u";0001;0002;0001;"
    u"0001;0100;010.077.000.100;3a:c4:17:10:30:01;TV1             ;"
    u"0002;0101;010.077.000.101;3a:c4:17:10:30:02;TV2             ;"
    u"0001;0100;010.077.000.102;3a:c4:17:10:20:01;MON1            ;"
    u"0001;0001;0002;0003;0004;0005;0006;1920;1080;12345;54321;0007;0008;0009;0010;0011;0012;0099;"
    u"(RD:2024-01-31)";

class ProbePool : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 4u);
        pool.SetTiming(FastTiming());
    }
    void FillSubnet(int last)
    {
        pool.WithList([&](TelnetScanArray& list) {
            list[0].Address = CString(zvtest::NetnsSelfAddr());
            for (int i = 1; i <= last && i < 256; ++i)
                list[static_cast<size_t>(i)].Address = CString::Formatted(u"10.77.0.%d", i);
        });
    }
    std::vector<zvtest::NetnsHost> hosts;
    TelnetProbePool pool;
};

}  // namespace

TEST_F(ProbePool, AnsweringSilentAndResettingConsolesAcrossTheWholeList)
{
    SimUnit decoder(hosts[0], {"--console", "normal", "--console-model", "ZV-NX470DEC-II", "--telnet-iac",
                               "--inputs", "2", "--outputs", "1"});
    SimUnit encoder(hosts[1], {"--console", "normal", "--console-model", "ZV-NX5700ENC", "--inputs", "1",
                               "--outputs", "0", "--group", "9"});
    SimUnit silent(hosts[2], {"--console", "silent"});
    SimUnit reset(hosts[3], {"--console", "reset"});
    ASSERT_TRUE(decoder.Ready() && encoder.Ready() && silent.Ready() && reset.Ready());
    // Every entry of the list: the /24 of the test network and a second one
    // where nobody answers.
    FillSubnet(255);
    pool.WithList([](TelnetScanArray& list) {
        for (int i = 256; i < TELNET_SCAN_COUNT; ++i)
            list[static_cast<size_t>(i)].Address = CString::Formatted(u"10.77.1.%d", i - 256);
    });
    pool.Reset();
    ASSERT_TRUE(RunPool(pool, 60000));

    TelnetScanEntry d = pool.GetEntry(IndexOf(decoder.Addr()));
    EXPECT_EQ(d.Reachable, 1);
    EXPECT_NE(d.ReplyText.Find(u"Device Model: ZV-NX470DEC-II"), -1);
    EXPECT_EQ(d.ReplyText.Find(u'\xFF'), -1);  // telnet commands filtered out
    EXPECT_EQ(d.InfoText, kDecoderBlocks);

    TelnetScanEntry e = pool.GetEntry(IndexOf(encoder.Addr()));
    EXPECT_EQ(e.Reachable, 1);
    EXPECT_EQ(e.InfoText, u";0009;0001;0000;0001;0100;010.077.000.100;3a:c4:17:10:30:01;TV1             ;(RD:2024-01-31)");

    for (const SimUnit* quiet : {&silent, &reset}) {
        TelnetScanEntry q = pool.GetEntry(IndexOf(quiet->Addr()));
        EXPECT_EQ(q.Reachable, 1) << quiet->Addr();
        EXPECT_TRUE(q.ReplyText.IsEmpty()) << quiet->Addr();
        EXPECT_TRUE(q.InfoText.IsEmpty()) << quiet->Addr();
    }
    for (int i : {1, 5, 200, 256, 300, 511}) {
        TelnetScanEntry nobody = pool.GetEntry(i);
        EXPECT_EQ(nobody.Reachable, 0) << i;
        EXPECT_TRUE(nobody.ReplyText.IsEmpty()) << i;
    }
    // The PC itself is not probed.
    EXPECT_EQ(pool.GetEntry(IndexOf(zvtest::NetnsSelfAddr())).Reachable, 0);
    EXPECT_TRUE(pool.IsIdle());
}

TEST_F(ProbePool, AddressesWithoutAHostDoNotHoldBackTheOthers)
{
    SimUnit console(hosts[0], {"--console", "normal", "--console-model", "ZV-NX470DEC", "--inputs", "0", "--outputs",
                               "0"});
    ASSERT_TRUE(console.Ready());
    // The /24 first, nearly all of it without a host (ARP gives up after
    // about 3 s), then the console far behind them.
    FillSubnet(255);
    pool.WithList([&](TelnetScanArray& list) { list[300].Address = CString(console.Addr()); });
    pool.Reset();
    pool.Step();
    int busyAtAnswer = 0;
    ASSERT_TRUE(zvtest::WaitFor(
        [&] {
            if (!pool.GetEntry(300).ReplyText.IsEmpty())
                busyAtAnswer = pool.CountBusySlots();
            return busyAtAnswer != 0;
        },
        30000));
    // The console answered while far more than 24 unanswered probes still waited.
    EXPECT_GT(busyAtAnswer, 3 * PROBE_SLOT_COUNT);
    ASSERT_TRUE(RunPool(pool, 60000));
    EXPECT_NE(pool.GetEntry(300).ReplyText.Find(u"ZV-NX470DEC"), -1);
}

TEST_F(ProbePool, ShortAnswerControlBoxAndUnlockWord)
{
    SimUnit shortOne(hosts[0], {"--console", "short", "--console-model", "ZV-NX470ENC", "--name", "Hall"});
    SimUnit box(hosts[1], {"--console", "normal", "--console-model", "ZV-LT650", "--name", "Box"});
    SimUnit locked(hosts[2], {"--console", "normal", "--console-model", "ZV-NX470DEC", "--require-word", "(Unlock)",
                              "--inputs", "0", "--outputs", "0"});
    SimUnit wrongWord(hosts[3], {"--console", "normal", "--console-model", "ZV-NX470DEC", "--require-word",
                                 "(Service)", "--inputs", "0", "--outputs", "0"});
    ASSERT_TRUE(shortOne.Ready() && box.Ready() && locked.Ready() && wrongWord.Ready());
    pool.SetServiceTokenEnabled(true);
    pool.SetServiceWord("(Unlock)");
    // Encoder polls need not run to their end when the unit sends nothing more.
    TelnetProbeTiming t = FastTiming();
    t.blockPolls = 10;
    pool.SetTiming(t);
    FillSubnet(15);
    pool.Reset();
    ASSERT_TRUE(RunPool(pool, 30000));

    TelnetScanEntry s = pool.GetEntry(IndexOf(shortOne.Addr()));
    EXPECT_EQ(s.ReplyText, u"(DN:ZV-NX470ENC)(UN:Hall)(BV:1.0.7)(MC:3A:C4:17:00:00:01)(SM:255.255.255.0)(DG:10.77.0.1)");
    EXPECT_TRUE(s.InfoText.IsEmpty());

    TelnetScanEntry b = pool.GetEntry(IndexOf(box.Addr()));
    EXPECT_EQ(b.InfoText, u"(UN:Box)");

    EXPECT_EQ(pool.GetEntry(IndexOf(locked.Addr())).InfoText.Left(16), u";0001;0000;0000;");
    // The configured word replaces the built-in one.
    EXPECT_EQ(pool.GetEntry(IndexOf(wrongWord.Addr())).InfoText, u"(RD:2024-01-31)");
}

TEST_F(ProbePool, ResetEndsTheLastScansProbesBeforeTheyWriteIntoTheNewList)
{
    SimUnit silent(hosts[0], {"--console", "silent"});
    ASSERT_TRUE(silent.Ready());
    TelnetProbeTiming slow = FastTiming();
    slow.pollPauseMs = 200;  // the silent console holds its probe for seconds
    pool.SetTiming(slow);
    const int index = IndexOf(silent.Addr());
    FillSubnet(index);
    pool.Reset();
    // Reachable, and the probe holds its working connection to the console.
    ASSERT_TRUE(zvtest::WaitFor(
        [&] {
            pool.Step();
            return pool.GetEntry(index).Reachable == 1 && zvtest::OpenConnectionsTo(silent.Addr(), 23) >= 1;
        },
        10000, 2));
    pool.Stop();
    EXPECT_EQ(pool.Step(), 0);
    EXPECT_FALSE(pool.IsIdle());  // the probe goes on after Stop

    // A new scan: its list must not receive the old probe's writes.
    pool.WithList([](TelnetScanArray& list) {
        for (auto& e : list)
            e = TelnetScanEntry{};
        list[0].Address = u"10.77.0.10";
    });
    TelnetScanEntry marker;
    marker.ConfigText = u"new scan";
    marker.Reachable = 5;
    pool.SetEntry(index, marker);
    auto start = std::chrono::steady_clock::now();
    pool.Reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(pool.IsIdle());
    // A probe writes its entry before it lets its connection go: once the
    // connection is closed the old probe has written whatever it would.
    EXPECT_TRUE(zvtest::WaitFor([&] { return zvtest::OpenConnectionsTo(silent.Addr(), 23) == 0; }, 5000));
    TelnetScanEntry after = pool.GetEntry(index);
    EXPECT_EQ(after.Reachable, 5);
    EXPECT_EQ(after.ConfigText, u"new scan");
    EXPECT_TRUE(after.ReplyText.IsEmpty());
}

TEST_F(ProbePool, DestroyingThePoolEndsRunningProbes)
{
    SimUnit silent(hosts[0], {"--console", "silent"});
    ASSERT_TRUE(silent.Ready());
    auto start = std::chrono::steady_clock::now();
    {
        TelnetProbePool p;
        TelnetProbeTiming slow = FastTiming();
        slow.pollPauseMs = 500;
        p.SetTiming(slow);
        const int index = IndexOf(silent.Addr());
        p.WithList([&](TelnetScanArray& list) {
            list[0].Address = u"10.77.0.10";
            list[static_cast<size_t>(index)].Address = CString(silent.Addr());
        });
        p.Reset();
        ASSERT_TRUE(zvtest::WaitFor(
            [&] {
                p.Step();
                return p.GetEntry(index).Reachable == 1;
            },
            10000, 2));
    }
    EXPECT_EQ(zvtest::OpenConnectionsTo(silent.Addr(), 23), 0);  // its probe ended with it
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}
