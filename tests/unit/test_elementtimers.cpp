// The canvas's timer service without windows: start and stop sequences on
// the slot table and a test timer host, the full table, the dispatch of an
// expiry by the slot's key (the frame's keys in their fixed order, each
// comparison reading the slot afresh) and the blocking rule for presses.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui/elementtimers.h"
#include "platform/timers.h"

namespace {

struct TimerService : ::testing::Test {
    TimerService() { timers.SetLog([this](const CString& line) { logged.push_back(line.ToUtf8()); }); }

    // Running window timers: id -> period in ms.
    std::map<UINT, UINT> Running() const
    {
        std::map<UINT, UINT> out;
        for (UINT id = 1; id <= 300; ++id)
            if (host.IsTimerRunning(id))
                out[id] = host.Period(id);
        return out;
    }

    platform::TestClock clock;
    platform::TestTimerHost host{clock};
    CElementTimers timers{&host};
    std::vector<std::string> logged;
};

}  // namespace

TEST_F(TimerService, StartAndStopSequences)
{
    int a = 0, b = 0, elem = 0;
    void* const objects[] = {nullptr, &a, &b, &elem};
    struct Step {
        char op;  // s start, k stop key, o stop object
        int object;  // index into objects: 0 none, 1 A, 2 B, 3 element
        double seconds;
        int key;
    };
    struct Row {
        const char* what;
        std::vector<Step> steps;
        std::map<UINT, UINT> running;  // timer id (slot + 1) -> period
    };
    const Row rows[] = {
        {"device A twice keeps one slot", {{'s', 1, 0.5, 3}, {'s', 1, 0.5, 3}}, {{2, 500}}},
        {"device B takes a second slot", {{'s', 1, 0.5, 3}, {'s', 2, 0.5, 3}}, {{2, 500}, {3, 500}}},
        {"a second start keeps the first period", {{'s', 3, 0.01, 15}, {'s', 3, 0.2, 15}}, {{2, 10}}},
        {"stop key 5 frees the lower of two", {{'s', 0, 0.03, 5}, {'s', 1, 0.03, 5}, {'k', 0, 0, 5}}, {{3, 30}}},
        {"stop key frees whatever the object", {{'s', 1, 1.0, 7}, {'k', 0, 0, 7}}, {}},
        {"stop object frees its first slot only", {{'s', 1, 1.0, 15}, {'s', 1, 2.0, 3}, {'o', 1, 0, 0}}, {{3, 2000}}},
        {"the freed slot is the first free one", {{'s', 1, 1.0, 3}, {'s', 2, 1.0, 3}, {'o', 1, 0, 0}, {'s', 3, 0.1, 15}},
         {{2, 100}, {3, 1000}}},
        {"under 10 ms runs at 10 ms", {{'s', 0, 0.0005, 4}}, {{2, 10}}},
        {"0.001 s (the upload tick) runs at 10 ms", {{'s', 0, 0.001, 4}}, {{2, 10}}},
        {"periods are truncated", {{'s', 0, 0.0109, 4}, {'s', 0, 0.2999, 5}}, {{2, 10}, {3, 299}}},
        {"stopping what holds no slot does nothing", {{'s', 1, 1.0, 3}, {'k', 0, 0, 9}, {'o', 2, 0, 0}}, {{2, 1000}}},
        {"a null object stops nothing", {{'s', 0, 1.0, 1}, {'o', 0, 0, 0}}, {{2, 1000}}},
    };
    for (const Row& r : rows) {
        for (const Step& s : r.steps) {
            switch (s.op) {
            case 's': timers.StartElementTimer(objects[s.object], s.seconds, s.key); break;
            case 'k': timers.StopKeyTimer(s.key); break;
            case 'o': timers.StopObjectTimer(objects[s.object]); break;
            }
        }
        EXPECT_EQ(Running(), r.running) << r.what;
        // Empty the table for the next row.
        for (int slot = 1; slot <= CElementTimerSlots::SLOT_COUNT; ++slot)
            while (!timers.Slots().At(slot).IsFree())
                timers.StopKeyTimer(timers.Slots().At(slot).key);
        ASSERT_TRUE(Running().empty()) << r.what;
    }
    EXPECT_TRUE(logged.empty());
}

TEST_F(TimerService, AFullTableDropsTheStartWithOneLogLineAndTakesTheNextAfterAStop)
{
    std::vector<int> objects(CElementTimerSlots::SLOT_COUNT + 2);
    for (int i = 0; i < CElementTimerSlots::SLOT_COUNT; ++i)
        timers.StartElementTimer(&objects[i], 1.0, 3);
    EXPECT_EQ(timers.Slots().RunningCount(), 255);
    EXPECT_TRUE(host.IsTimerRunning(256));
    EXPECT_TRUE(logged.empty());

    // The 256th and 257th: dropped, said once.
    timers.StartElementTimer(&objects[255], 0.5, 15);
    timers.StartElementTimer(&objects[256], 0.5, 15);
    EXPECT_EQ(timers.Slots().FindObject(&objects[255]), -1);
    EXPECT_FALSE(host.IsTimerRunning(257));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("255"), std::string::npos) << logged[0];

    // One stop frees slot 100; the next start takes it.
    timers.StopObjectTimer(&objects[99]);
    EXPECT_FALSE(host.IsTimerRunning(101));
    timers.StartElementTimer(&objects[255], 0.5, 15);
    EXPECT_EQ(timers.Slots().Find(&objects[255], 15), 100);
    EXPECT_EQ(host.Period(101), 500u);
    // Full again: a new line, since a slot had freed in between.
    timers.StartElementTimer(&objects[256], 0.5, 15);
    EXPECT_EQ(logged.size(), 2u);
}

TEST_F(TimerService, FrameKeysAreComparedInTheirOrderReadingTheSlotAfresh)
{
    std::vector<int> ran;
    // Key 5's handler frees its slot; a start under key 1 (later in the order)
    // takes the same slot, so both run in one expiry. Key 1's handler then
    // hands the slot to key 5 again, which comes earlier: it waits for the
    // next expiry.
    timers.SetKeyExpiry([&](int key) {
        ran.push_back(key);
        if (key == 5) {
            timers.StopKeyTimer(5);
            timers.StartElementTimer(nullptr, 0.3, 1);
        } else if (key == 1 && ran.size() == 2) {
            timers.StopKeyTimer(1);
            timers.StartElementTimer(nullptr, 0.03, 5);
        }
    });
    timers.StartElementTimer(nullptr, 0.03, 5);
    host.Advance(30);
    EXPECT_EQ(ran, (std::vector<int>{5, 1}));
    host.Advance(30);
    EXPECT_EQ(ran, (std::vector<int>{5, 1, 5, 1}));

    // Every frame key reaches its handler; a key outside the list reaches none.
    ran.clear();
    timers.SetKeyExpiry([&](int key) { ran.push_back(key); });
    timers.StopKeyTimer(1);
    for (int key : {18, 24, 27, 10, 23, 22, 28, 4, 2, 1, 5, 6})
        timers.StartElementTimer(nullptr, 0.5, key);
    host.Advance(500);
    // Expiries come by timer id (start order); each runs its own key.
    EXPECT_EQ(ran, (std::vector<int>{18, 24, 27, 10, 23, 22, 28, 4, 2, 1, 5}));
}

TEST_F(TimerService, ObjectSlotsRunTheElementThenTheDeviceAndALateExpiryDoesNothing)
{
    int element = 0, device = 0, other = 0;
    std::vector<std::pair<void*, int>> ran;
    timers.SetExpiry([&](void* object, int key) {
        ran.push_back({object, key});
        // The element's tick ends its timer; a device starting now takes
        // the freed slot and is polled in the same expiry.
        if (object == &element) {
            timers.StopObjectTimer(&element);
            timers.StartElementTimer(&device, 0.5, 3);
        }
    });
    timers.SetKeyExpiry([&](int key) { ran.push_back({nullptr, key}); });
    timers.StartElementTimer(&element, 0.01, 15);
    timers.StartElementTimer(&other, 0.01, 16);  // an object with another key: nothing runs
    host.Advance(10);
    EXPECT_EQ(ran, (std::vector<std::pair<void*, int>>{{&element, 15}, {&device, 3}}));
    EXPECT_EQ(host.Period(2), 500u);

    ran.clear();
    timers.StopObjectTimer(&device);
    timers.OnTimer(2);  // already queued before the stop
    timers.OnTimer(1);  // not a slot's timer
    timers.OnTimer(257);
    EXPECT_TRUE(ran.empty());
}

TEST_F(TimerService, OnlyAnObjectUnderANonFrameKeyBlocksPresses)
{
    int object = 0;
    struct Row {
        bool withObject;
        int key;
        bool blocks;
    };
    const Row rows[] = {
        {true, 15, true},  {true, 16, true},  {true, 3, false},  {true, 1, false},  {true, 2, false},
        {true, 4, false},  {true, 5, false},  {true, 18, false}, {true, 22, false}, {true, 27, false},
        {true, 28, false}, {false, 15, false}, {false, 10, false},
    };
    for (const Row& r : rows) {
        timers.StartElementTimer(r.withObject ? &object : nullptr, 0.1, r.key);
        EXPECT_EQ(timers.HasBlockingTimer(), r.blocks) << r.key << (r.withObject ? " with object" : "");
        timers.StopKeyTimer(r.key);
        EXPECT_FALSE(timers.HasBlockingTimer());
    }
}

TEST_F(TimerService, RunningTimersMoveToANewHostAndTheServiceEndKillsThem)
{
    int element = 0;
    platform::TestClock clock2;
    platform::TestTimerHost host2(clock2);
    int fired = 0;
    {
        CElementTimers own(&host);
        own.SetExpiry([&](void*, int) { ++fired; });
        own.StartElementTimer(&element, 0.02, 15);
        own.StartElementTimer(nullptr, 0.3, 1);
        own.SetHost(&host2);
        EXPECT_FALSE(host.IsTimerRunning(2));
        EXPECT_EQ(host2.Period(2), 20u);
        EXPECT_EQ(host2.Period(3), 300u);
        host2.Advance(20);
        EXPECT_EQ(fired, 1);
    }
    EXPECT_FALSE(host2.IsTimerRunning(2));
    EXPECT_FALSE(host2.IsTimerRunning(3));
    host2.Advance(1000);  // the callback went with the service
    EXPECT_EQ(fired, 1);
}
