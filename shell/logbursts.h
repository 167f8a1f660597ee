// Bursts of repeated drop and protocol-error lines in the status log. A
// flooding or broken sender would otherwise fill the log with one line per
// datagram; the first few lines of a burst from one source pass, the rest are
// counted and reported as one summary line when the burst ends (nothing from
// that source for QUIET_MS) and every REPORT_EVERY_MS while it lasts.
//
// A source is the sender's address where the line names one, else the port
// label or the part that drops. Other lines pass untouched. Time comes from
// the clock seam; UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/cstring.h"
#include "platform/timers.h"

class CLogBursts {
public:
    static constexpr int SHOWN_PER_BURST = 3;
    static constexpr int64_t QUIET_MS = 2000;
    static constexpr int64_t REPORT_EVERY_MS = 10000;
    // Sources followed at once; lines of further sources count as one.
    static constexpr size_t MAX_SOURCES = 64;
    static constexpr const char16_t* OTHER_SOURCES = u"other sources";

    // `stamp` makes the time stamp put before a summary line.
    CLogBursts(const platform::Clock& clock, std::function<CString()> stamp);
    // Tests step time with their own clock.
    void SetClock(const platform::Clock& clock) { m_clock = &clock; }

    // What of `text` (log entries, a line's end may come in a later call)
    // goes into the log, after the summaries that are due.
    CString Take(const CString& text);
    // The summaries of bursts that ended or whose report interval ran out.
    CString Expire();
    // The summaries of every line held so far (before the log is saved);
    // the bursts go on.
    CString Flush();
    // True while some burst may still owe a summary.
    bool HasOpenBursts() const { return !m_bursts.empty(); }

    // The source of a drop or protocol-error line (with or without its time
    // stamp and line end); empty for any other line.
    static CString SourceOf(std::u16string_view line);
    // "... and N more dropped or malformed packets from SOURCE" (no stamp, no line end).
    static CString SummaryText(int count, const CString& source);

private:
    struct Burst {
        int shown = 0;
        int held = 0;
        int64_t last = 0;      // the latest line
        int64_t reported = 0;  // the burst's start or its latest summary
    };

    void Summarise(CString& out, const std::u16string& source, Burst& burst, int64_t now);
    void TakeLine(CString& out, std::u16string_view line, int64_t now);

    const platform::Clock* m_clock;
    std::function<CString()> m_stamp;
    std::map<std::u16string, Burst> m_bursts;
    bool m_bMidLine = false;  // the last text ended inside a line
};
