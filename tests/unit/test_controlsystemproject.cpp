// The control-system project record: minute counters on a stepped UTC clock,
// the title refresh, reset, the archive form; and the calendar conversions it
// counts with.
#include <gtest/gtest.h>

#include "device/neighbours/archive.h"
#include "gui/controlsystemproject.h"
#include "library/cslibrarymanager.h"
#include "tests/support/devicetestsupport.h"

namespace {

// 2026-03-14 09:26:53.500 UTC.
constexpr int64_t kStartMs = 1773480413500;
constexpr int64_t kMinute = 60 * 1000;

// Installs its own clock as the UTC clock for as long as it lives and then puts the former one
// back. Declare it before the project under test, whose constructor already reads the time.
class ScopedUtcClock {
public:
    ScopedUtcClock() { m_previous = platform::SetUtcClock(&clock); }
    ~ScopedUtcClock() { platform::SetUtcClock(m_previous); }
    platform::TestClock clock;

private:
    platform::Clock* m_previous = nullptr;
};

// Stores the flag of each title update in call order, so a test can check both how many came and
// what they carried.
class TitleFrame : public RecordingFrame {
public:
    void UpdateTitle(int flag) override { titles.push_back(flag); }
    std::vector<int> titles;
};

// Keeps what is stored as a list of texts and reads them back in order.
struct ListArchive : CArchive {
    // Picks the direction: Serialize asks IsStoring whether to write or to read.
    bool storing = false;
    std::vector<CString> texts;
    size_t next = 0;

    bool IsStoring() const override { return storing; }
    void WriteText(const CString& text) override { texts.push_back(text); }
    // Reading past the last text gives an empty one and leaves the position where it is.
    CString ReadText() override { return next < texts.size() ? texts[next++] : CString(); }
};

// Does no range check, so impossible dates reach the conversion under test. The day of the week is
// not filled in.
SYSTEMTIME Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    SYSTEMTIME t;
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
}

}  // namespace

TEST(SystemTime, ConvertsCalendarDatesAndRefusesImpossibleOnes)
{
    // File times count steps of 100 ns from 1601-01-01, and day 0 is Sunday. The last row is the
    // start time used in this file: 1773480413500 ms * 10000 + 116444736000000000 =
    // 134179540135000000.
    struct Case {
        SYSTEMTIME date;
        uint64_t fileTime;
        int dayOfWeek;
    };
    const Case cases[] = {
        {Date(1601, 1, 1), 0, 1},
        {Date(1970, 1, 1), 116444736000000000ull, 4},
        {Date(2000, 2, 29, 23, 59, 59, 999), 125963423999990000ull, 2},
        {Date(2026, 3, 14, 9, 26, 53, 500), 134179540135000000ull, 6},
    };
    for (const Case& c : cases) {
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.date, &ft)) << c.date.wYear;
        EXPECT_EQ(FileTimeValue(ft), c.fileTime) << c.date.wYear;
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.date.wYear);
        EXPECT_EQ(back.wMonth, c.date.wMonth);
        EXPECT_EQ(back.wDay, c.date.wDay);
        EXPECT_EQ(back.wHour, c.date.wHour);
        EXPECT_EQ(back.wMinute, c.date.wMinute);
        EXPECT_EQ(back.wSecond, c.date.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.date.wMilliseconds);
        // The input never had this field set, so it must be worked out from the date; 1970-01-01
        // was a Thursday, hence 4.
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << c.date.wYear;
    }
    // Each entry breaks a single limit: 29 February outside a leap year, a year before the epoch,
    // month 13, 31 April, day 0, and then hour, minute, second and millisecond one past their
    // largest value.
    const SYSTEMTIME refused[] = {Date(2001, 2, 29),         Date(1600, 12, 31), Date(2026, 13, 1),
                                  Date(2026, 4, 31),         Date(2026, 1, 0),   Date(2026, 1, 1, 24),
                                  Date(2026, 1, 1, 0, 60),   Date(2026, 1, 1, 0, 0, 60),
                                  Date(2026, 1, 1, 0, 0, 0, 1000)};
    for (const SYSTEMTIME& t : refused) {
        FILETIME ft;
        EXPECT_FALSE(SystemTimeToFileTime(&t, &ft)) << t.wYear << "-" << t.wMonth << "-" << t.wDay;
    }
    // This is the smallest value with the top bit set, which would be negative as a signed 64-bit
    // number; the conversion back refuses it.
    const FILETIME tooLate = MakeFileTime(0x8000000000000000ull);
    SYSTEMTIME t;
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &t));
}

TEST(SystemTime, ReadsTheInstalledUtcClock)
{
    ScopedUtcClock utc;
    utc.clock.Set(kStartMs);
    SYSTEMTIME now;
    GetSystemTime(&now);
    EXPECT_EQ(now.wYear, 2026);
    EXPECT_EQ(now.wMonth, 3);
    EXPECT_EQ(now.wDay, 14);
    EXPECT_EQ(now.wHour, 9);
    EXPECT_EQ(now.wMinute, 26);
    EXPECT_EQ(now.wSecond, 53);
    EXPECT_EQ(now.wMilliseconds, 500);
}

TEST(ControlSystemProjectRecord, StartsEmptyWithItsNameAndTheStartAsLastInput)
{
    ScopedUtcClock utc;
    utc.clock.Set(kStartMs);
    // Construction takes the current time as the last input, so the clock has to be set first;
    // minute 26 below comes from there.
    ControlSystemProject p;
    EXPECT_EQ(p.m_strName, u"New CS Project");
    EXPECT_TRUE(p.m_arrDevices.empty());
    for (CSLibraryManager* c : p.m_pCatalogues)
        EXPECT_EQ(c, nullptr);
    EXPECT_EQ(p.m_pOwner, nullptr);
    EXPECT_EQ(p.m_textureCache.m_nUseFlag, 1);
    EXPECT_EQ(p.m_nRunningMinutes, 0);
    EXPECT_EQ(p.m_nActiveMinutes, 0);
    EXPECT_EQ(p.m_stLastUserInput.wMinute, 26);
    // The first tick, a minute after the start with no input yet, is active.
    utc.clock.Advance(kMinute);
    p.OnMinuteTick();
    EXPECT_EQ(p.m_nRunningMinutes, 1);
    EXPECT_EQ(p.m_nActiveMinutes, 1);
}

// The rows fit an elapsed time split into days, hours and minutes, active when the hour part is 0
// and the minute part is below 2. 119999 ms gives 0:01 and counts, 120000 ms gives 0:02 and does
// not, and 24 h 1 min gives 0:01 again because the day is dropped. Comparing the clock readings
// would not do: an input at 09:33:53.500 and a tick at 09:35:53.499 are two minutes apart on the
// dial, yet the tick is active.
TEST(ControlSystemProjectRecord, CountsAMinuteActiveOnlyWithinTwoMinutesOfTheLastInput)
{
    struct Case {
        const char* what;
        int64_t sinceInputMs;
        bool active;
    };
    const Case cases[] = {
        {"30 s after a click", 30 * 1000, true},
        {"at the click", 0, true},
        {"1 min 59.999 s", 2 * kMinute - 1, true},
        {"2 min exactly", 2 * kMinute, false},
        {"5 min", 5 * kMinute, false},
        {"1 h 1 min", 61 * kMinute, false},
        {"24 h 1 min: only hour and minute count", 24 * 60 * kMinute + kMinute, true},
        {"input 1 min ahead of the clock", -kMinute, false},
    };
    for (const Case& c : cases) {
        // A new clock and project for each row keep the counters from adding up across rows.
        ScopedUtcClock utc;
        utc.clock.Set(kStartMs);
        ControlSystemProject p;
        // Moving seven minutes away from the start separates the stamped input from the one set at
        // construction; without the stamp, the row with the tick at the click would count as idle.
        utc.clock.Advance(7 * kMinute);
        p.StampUserInput();
        // A negative step turns the clock back, which leaves the input in the future.
        utc.clock.Advance(c.sinceInputMs);
        p.OnMinuteTick();
        EXPECT_EQ(p.m_nRunningMinutes, 1) << c.what;
        EXPECT_EQ(p.m_nActiveMinutes, c.active ? 1 : 0) << c.what;
    }
}

TEST(ControlSystemProjectRecord, MinuteTicksOverAnHourOfUseAndIdleAndOneTitlePerTick)
{
    ScopedUtcClock utc;
    utc.clock.Set(kStartMs);
    TitleFrame frame;
    ControlSystemProject p;
    // The project only points to the frame, so the frame is declared first and outlives it. Ticks
    // also work without an owner, as the tests above show.
    p.m_pOwner = &frame;
    // Input every minute for 10 minutes, then 50 idle minutes.
    for (int minute = 0; minute < 60; ++minute) {
        // Stamping before the clock moves makes each of these ticks come exactly one minute after
        // its input. The last input is at minute 9, so the ticks at 11 to 60 see 2 to 51 idle
        // minutes.
        if (minute < 10)
            p.StampUserInput();
        utc.clock.Advance(kMinute);
        p.OnMinuteTick();
    }
    EXPECT_EQ(p.m_nRunningMinutes, 60);
    // The ticks at 1..10 minutes follow an input one minute back, the one at
    // 11 minutes follows the last input by two.
    EXPECT_EQ(p.m_nActiveMinutes, 10);
    // Idle ticks refresh the title as well, each with flag 1.
    EXPECT_EQ(frame.titles, std::vector<int>(60, 1));
}

TEST(ControlSystemProjectRecord, ResetEmptiesAndDeletesWhatItHoldsButKeepsTheName)
{
    ControlSystemProject p;
    p.m_strName = u"Hall B";
    p.m_nValue0 = 4;
    p.m_nValue1 = 5;
    p.m_nValue2 = 6;
    p.m_strText = u"a";
    p.m_strText2 = u"b";
    // The project takes ownership of these raw pointers; the test never deletes them.
    p.m_arrDevices = {new CSDevice, new CSDevice};
    // Slot 1 stays null, so Reset has to cope with a gap between filled slots.
    p.m_pCatalogues[0] = new CSLibraryManager;
    p.m_pCatalogues[2] = new CSLibraryManager;
    for (auto& texts : p.m_arrTexts)
        texts = {u"x", u"y"};
    for (int& v : p.m_nValues)
        v = 9;
    p.m_nRunningMinutes = 30;
    p.m_nActiveMinutes = 12;

    p.Reset();  // the sanitizer's leak check sees any device or catalogue left behind
    EXPECT_EQ(p.m_strName, u"Hall B");
    EXPECT_TRUE(p.m_arrDevices.empty());
    for (CSLibraryManager* c : p.m_pCatalogues)
        EXPECT_EQ(c, nullptr);
    for (const auto& texts : p.m_arrTexts)
        EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(p.m_strText.IsEmpty());
    EXPECT_TRUE(p.m_strText2.IsEmpty());
    EXPECT_EQ(p.m_nValue2, 0);
    for (int v : p.m_nValues)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(p.m_nRunningMinutes, 0);
    EXPECT_EQ(p.m_nActiveMinutes, 0);
    // These two numbers survive a reset together with the name, while m_nValue2 is cleared.
    EXPECT_EQ(p.m_nValue0, 4);
    EXPECT_EQ(p.m_nValue1, 5);
    // What a record holds at its end goes with it.
    p.m_arrDevices = {new CSDevice};
    p.m_pCatalogues[1] = new CSLibraryManager;
}

TEST(ControlSystemProjectRecord, ArchiveKeepsTheNameAndTheDeviceCountOnly)
{
    ControlSystemProject a;
    a.m_strName = u"Lobby";
    a.m_arrDevices = {new CSDevice, new CSDevice, new CSDevice};
    ListArchive out;
    out.storing = true;
    a.Serialize(out);
    // The name comes first and the count second, as decimal text; reading has to take them in the
    // same order.
    EXPECT_EQ(out.texts, (std::vector<CString>{u"Lobby", u"3"}));

    ListArchive in;
    in.texts = out.texts;
    ControlSystemProject b;
    b.Serialize(in);
    EXPECT_EQ(b.m_strName, u"Lobby");
    // The stored 3 creates no devices on reading, so the list stays empty.
    EXPECT_TRUE(b.m_arrDevices.empty());
}

TEST(ArchiveNumbers, ReadsDecimalTextsAndZeroForAnythingElse)
{
    // The range ends are accepted, and one past the upper end gives 0 instead of wrapping. The
    // whole text must be a number: a leading space or a trailing letter also gives 0, so a caller
    // cannot tell a bad text from a stored zero.
    const std::pair<const char16_t*, int32_t> cases[] = {
        {u"3", 3},         {u"-12", -12},         {u"2147483647", INT32_MAX}, {u"-2147483648", INT32_MIN},
        {u"2147483648", 0}, {u"99999999999999", 0}, {u"", 0},                  {u"-", 0},
        {u"12a", 0},       {u" 1", 0},
    };
    for (const auto& [text, value] : cases) {
        ListArchive in;
        in.texts = {text};
        // ReadInt32 is inherited from CArchive and gets its text through the ReadText defined
        // above.
        EXPECT_EQ(in.ReadInt32(), value) << CString(text).ToUtf8();
    }
}
