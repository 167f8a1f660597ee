// The probe pool's walk over the scan list and its progress, with the probe
// itself replaced by a routine the test controls (no network).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "comm/telnetprobe.h"
#include "comm/workerthread.h"
#include "tests/support/waitfor.h"

namespace {

// Probe routine whose calls the test records and releases.
class Gate {
public:
    // The pool's threads run this. The index is recorded before the wait, so Started() also counts
    // probes still held here, and a finished probe stays in the set. Waiting releases m_lock,
    // which lets further probes record themselves and the test open the gate while others are
    // blocked.
    void Run(int index)
    {
        std::unique_lock<std::mutex> g(m_lock);
        m_started.insert(index);
        m_cv.notify_all();
        // Open() and OpenAll() calls made before a probe arrives count too, because the predicate
        // is tested before the first sleep. The lower bound is strict: OpenBelow(488) lets 487
        // pass and holds 488.
        m_cv.wait(g, [&] { return m_openAll || m_open.count(index) || index < m_openBelow; });
    }
    void Open(int index)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_open.insert(index);
        m_cv.notify_all();
    }
    void OpenBelow(int index)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_openBelow = index;
        m_cv.notify_all();
    }
    void OpenAll()
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_openAll = true;
        m_cv.notify_all();
    }
    std::set<int> Started()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_started;
    }

private:
    // Guards the four fields below, which the probe threads and the test thread share.
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::set<int> m_started, m_open;
    // Zero releases nothing, as the probed entries start at 1.
    int m_openBelow = 0;
    bool m_openAll = false;
};

void FillList(TelnetProbePool& pool, int from, int to)
{
    pool.WithList([&](TelnetScanArray& list) {
        list[0].Address = u"10.77.0.10";
        for (int i = from; i <= to; ++i)
            list[static_cast<size_t>(i)].Address = CString::Formatted(u"10.78.%d.%d", i / 256, i % 256);
    });
}

// The match is exact, so the gate must hold the count at the wanted value; a count that only
// passes through it between two polls can be missed.
bool WaitBusy(TelnetProbePool& pool, int busy)
{
    return zvtest::WaitFor([&] { return pool.CountBusySlots() == busy; }, 10000);
}

// Only the start pause is changed; the other timings keep their defaults.
TelnetProbeTiming NoPauses()
{
    TelnetProbeTiming t;
    t.startPauseMs = 0;
    return t;
}

}  // namespace

TEST(TelnetProbePool, WalkPassesThePcAndEmptyEntriesInOneStep)
{
    TelnetProbePool pool;
    pool.SetProbeRoutine([](int) {});
    pool.WithList([](TelnetScanArray& list) {
        list[0].Address = u"10.77.0.10";
        // Entry 1 repeats the PC's address, and an entry with that address is passed over just
        // like entry 0.
        list[1].Address = u"10.77.0.10";
    });
    pool.Reset();
    EXPECT_EQ(pool.Step(), 95);  // (512 * 99) / 536 + 1
    EXPECT_EQ(pool.GetNextIndex(), TELNET_SCAN_COUNT);
    // The walk has reached its end and no probe runs, so progress goes from 95 to 0, the value for
    // "finished".
    EXPECT_EQ(pool.Step(), 0);
}

TEST(TelnetProbePool, EveryEntryOfTheListIsProbedAtOnce)
{
    // Declared before the pool and so destroyed after it, since the probe routine refers to the
    // gate.
    Gate gate;
    TelnetProbePool pool;
    pool.SetTiming(NoPauses());
    pool.SetProbeRoutine([&](int i) { gate.Run(i); });
    FillList(pool, 1, 511);
    pool.Reset();
    EXPECT_EQ(pool.Step(), 95);
    EXPECT_EQ(pool.GetNextIndex(), TELNET_SCAN_COUNT);
    // A busy slot is not yet a running probe: all 511 entries hold a slot at once, while only
    // MAX_RUNNING_PROBES of them get into the routine.
    EXPECT_EQ(pool.CountBusySlots(), 511);
    // Nothing has answered, yet the probes run side by side up to the limit.
    ASSERT_TRUE(zvtest::WaitFor([&] { return gate.Started().size() >= size_t(MAX_RUNNING_PROBES); }));
    EXPECT_EQ(gate.Started().size(), size_t(MAX_RUNNING_PROBES));
    gate.OpenAll();
    ASSERT_TRUE(pool.WaitIdle(20000));
    EXPECT_EQ(gate.Started().size(), 511u);
    EXPECT_EQ(pool.Step(), 0);
}

TEST(TelnetProbePool, EntryFilledAfterTheWalkIsProbedAtTheNextStep)
{
    Gate gate;
    gate.OpenBelow(256);  // the late entry's probe is held until the step is seen
    TelnetProbePool pool;
    pool.SetTiming(NoPauses());
    pool.SetProbeRoutine([&](int i) { gate.Run(i); });
    FillList(pool, 1, 2);
    pool.Reset();
    pool.Step();
    // The first walk must be over, with both probes done, before the late entry appears; otherwise
    // the first walk itself might pick it up.
    ASSERT_TRUE(pool.WaitIdle(5000));
    // Discovery puts a unit of another network into entry 256 meanwhile.
    pool.WithList([](TelnetScanArray& list) { list[256].Address = u"10.77.1.20"; });
    EXPECT_NE(pool.Step(), 0);
    gate.OpenAll();
    ASSERT_TRUE(pool.WaitIdle(5000));
    EXPECT_EQ(pool.Step(), 0);
    EXPECT_EQ(gate.Started(), (std::set<int>{1, 2, 256}));
}

TEST(TelnetProbePool, ProgressWhileTheLastProbesRun)
{
    Gate gate;
    TelnetProbePool pool;
    pool.SetTiming(NoPauses());
    pool.SetProbeRoutine([&](int i) { gate.Run(i); });
    FillList(pool, 1, 511);
    // Entries 1 to 487 finish freely and 488 to 511 stay held, which leaves 511 - 488 + 1 = 24
    // busy slots.
    gate.OpenBelow(488);
    pool.Reset();
    int progress = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The deadline only keeps a stuck walk from hanging the test; the assertion after the loop
    // reports it.
    while (pool.GetNextIndex() < TELNET_SCAN_COUNT && std::chrono::steady_clock::now() < end) {
        int p = pool.Step();
        EXPECT_GE(p, progress);
        progress = p;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(pool.GetNextIndex(), TELNET_SCAN_COUNT);
    ASSERT_TRUE(WaitBusy(pool, 24));
    EXPECT_EQ(pool.Step(), 95);
    for (int i = 488; i < 511; ++i)
        gate.Open(i);
    ASSERT_TRUE(WaitBusy(pool, 1));
    // With one probe left, 535 of 536 units are done: (535 * 99) / 536 + 1 = 99. The 24 held
    // before gave 512 of 536, hence 95.
    EXPECT_EQ(pool.Step(), 99);
    gate.Open(511);
    ASSERT_TRUE(WaitBusy(pool, 0));
    EXPECT_EQ(pool.Step(), 0);
    EXPECT_EQ(gate.Started().size(), 511u);
    EXPECT_TRUE(pool.WaitIdle(5000));
}

TEST(TelnetProbePool, BatchGivesNoThreadToThePcOrAnEmptyEntry)
{
    Gate gate;
    gate.OpenAll();
    TelnetProbePool pool;
    pool.SetTiming(NoPauses());
    pool.SetProbeRoutine([&](int i) { gate.Run(i); });
    FillList(pool, 1, 5);
    pool.WithList([](TelnetScanArray& list) { list[3].Address = list[0].Address; });
    pool.Reset();
    int steps = 0;
    // The step limit ends the loop for a pool that never reports 0.
    while (pool.Step() != 0 && steps < 2000)
        ++steps;
    EXPECT_TRUE(pool.WaitIdle(5000));
    EXPECT_EQ(gate.Started(), (std::set<int>{1, 2, 4, 5}));
    EXPECT_EQ(pool.Step(), 0);
}

TEST(TelnetProbePool, StopEndsTheWalkAndLetsRunningProbesFinish)
{
    Gate gate;
    TelnetProbePool pool;
    pool.SetTiming(NoPauses());
    pool.SetProbeRoutine([&](int i) {
        gate.Run(i);
        // The routine changes a copy of the entry and stores it back, so the reply appears in the
        // list only after the gate has opened.
        TelnetScanEntry e = pool.GetEntry(i);
        e.ReplyText = u"late answer";
        pool.SetEntry(i, e);
    });
    FillList(pool, 1, 3);
    pool.Reset();
    pool.Step();
    ASSERT_TRUE(zvtest::WaitFor([&] { return gate.Started().size() == 3; }));
    pool.Stop();
    EXPECT_EQ(pool.GetNextIndex(), TELNET_SCAN_COUNT);
    EXPECT_EQ(pool.CountBusySlots(), 0);
    EXPECT_EQ(pool.Step(), 0);
    // Stop gives up the slots at once, but the three routines are still inside the gate: the busy
    // count is 0 while the pool is not idle.
    EXPECT_FALSE(pool.IsIdle());
    gate.OpenAll();
    EXPECT_TRUE(pool.WaitIdle(5000));
    EXPECT_EQ(pool.GetEntry(2).ReplyText, u"late answer");
}

TEST(TelnetProbePool, ProbeThatCannotStartIsTriedAgainNextStep)
{
    Gate gate;
    gate.OpenAll();
    TelnetProbePool pool;
    pool.SetTiming(NoPauses());
    pool.SetProbeRoutine([&](int i) { gate.Run(i); });
    FillList(pool, 1, 2);
    pool.Reset();
    comm::FailThreadStarts(1);
    pool.Step();
    // The failed start leaves the walk on entry 1 and no slot taken, so the next step tries the
    // same entry again. Had the index moved on, entry 1 would be missing from the started set
    // below.
    EXPECT_EQ(pool.GetNextIndex(), 1);
    EXPECT_EQ(pool.CountBusySlots(), 0);
    while (pool.Step() != 0) {
    }
    EXPECT_TRUE(pool.WaitIdle(5000));
    EXPECT_EQ(gate.Started(), (std::set<int>{1, 2}));
}

TEST(TelnetProbePool, UnlockWordIsASetting)
{
    TelnetProbePool pool;
    EXPECT_EQ(pool.GetServiceWord(), "(Service)");
    pool.SetServiceWord("(Other)");
    EXPECT_EQ(pool.GetServiceWord(), "(Other)");
    // Setting the word does not switch the token on.
    EXPECT_FALSE(pool.IsServiceTokenEnabled());
}
