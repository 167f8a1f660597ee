/*
 * Thins out repeated drop and protocol-error lines on their way to the log. Take first collects
 * the summaries that are due through Expire, then cuts the text into lines; TakeLine asks SourceOf
 * for a source and either passes the line or counts it in that source's burst. Summarise turns the
 * count into one line and restarts the report interval. The m_bMidLine flag ties the calls
 * together: while a line is unfinished, Expire holds its summaries back so that they do not land
 * inside it.
 */
#include "shell/logbursts.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The line without its "HH:MM:SS" stamp, the stamp's padding and the line end.
std::u16string_view Body(std::u16string_view line)
{
    while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r'))
        line.remove_suffix(1);
    // Only the shape of the stamp is checked, not its range; a line without one keeps its leading
    // spaces.
    if (line.size() >= 8 && IsDigit(line[0]) && IsDigit(line[1]) && line[2] == u':' && IsDigit(line[3]) &&
        IsDigit(line[4]) && line[5] == u':' && IsDigit(line[6]) && IsDigit(line[7])) {
        line.remove_prefix(8);
        while (!line.empty() && line.front() == u' ')
            line.remove_prefix(1);
    }
    return line;
}

// The dotted address at the start of `text`, without a sentence's full stop.
std::u16string_view AddressAt(std::u16string_view text)
{
    size_t n = 0;
    while (n < text.size() && (IsDigit(text[n]) || text[n] == u'.'))
        ++n;
    std::u16string_view address = text.substr(0, n);
    while (!address.empty() && address.back() == u'.')
        address.remove_suffix(1);
    return address;
}

enum class SourceIs {
    AddressAfterMarker,  // "...: dropped a reply from A that ..."
    AddressAfterFrom,    // the first " from A" of the line
    LabelBeforeMarker,   // "UDP 9002: receive ring overrun"
    AddressInPrefix,     // "R << (A) ..."
    Fixed,               // the row's own name
};

struct BurstLine {
    const char16_t* prefix;  // the line must start with it (after the stamp)
    const char16_t* marker;  // and hold it
    SourceIs source;
    const char16_t* fixed;
};

constexpr const char16_t* kReplyPrefix = u"R << (";

// The drop and protocol-error lines of the receive threads and of the reply
// parser; the first row that matches names the source.
constexpr BurstLine kBurstLines[] = {
    {u"", u": dropped a datagram of ", SourceIs::AddressAfterFrom, nullptr},
    {u"", u": dropped a reply from ", SourceIs::AddressAfterMarker, nullptr},
    {u"", u": receive ring overrun", SourceIs::LabelBeforeMarker, nullptr},
    {u"", u" ended inside a packet; ", SourceIs::AddressAfterFrom, nullptr},
    {kReplyPrefix, u") Dropped: sent from ", SourceIs::AddressAfterMarker, nullptr},
    {kReplyPrefix, u") Dropped: ", SourceIs::AddressInPrefix, nullptr},
    {kReplyPrefix, u") Protocol Error.", SourceIs::AddressInPrefix, nullptr},
    {u"", u"m_QueueRead FULL!", SourceIs::Fixed, u"serial port"},
};

}  // namespace

CLogBursts::CLogBursts(const platform::Clock& clock, std::function<CString()> stamp)
    : m_clock(&clock), m_stamp(std::move(stamp))
{
}

CString CLogBursts::SourceOf(std::u16string_view line)
{
    const std::u16string_view body = Body(line);
    // Row order matters: a line with ") Dropped: sent from " also holds ") Dropped: ", so the
    // longer marker must come first or the address in the prefix would be taken instead.
    for (const BurstLine& row : kBurstLines) {
        const std::u16string_view prefix(row.prefix);
        if (body.substr(0, prefix.size()) != prefix)
            continue;
        const size_t at = body.find(row.marker);
        if (at == std::u16string_view::npos)
            continue;
        std::u16string_view source;
        switch (row.source) {
        case SourceIs::AddressAfterMarker:
            source = AddressAt(body.substr(at + std::char_traits<char16_t>::length(row.marker)));
            break;
        case SourceIs::AddressAfterFrom: {
            const size_t from = body.find(u" from ");
            // 6 is the length of " from ".
            if (from != std::u16string_view::npos)
                source = AddressAt(body.substr(from + 6));
            break;
        }
        case SourceIs::LabelBeforeMarker:
            source = body.substr(0, at);
            break;
        case SourceIs::AddressInPrefix:
            source = AddressAt(body.substr(prefix.size()));
            break;
        case SourceIs::Fixed:
            source = row.fixed;
            break;
        }
        // The first matching row decides even when it yields no address; the empty result then
        // lets the line pass as an ordinary one.
        return source.empty() ? CString() : CString(source);
    }
    return CString();
}

CString CLogBursts::SummaryText(int count, const CString& source)
{
    return CString::Formatted(u"... and %d more dropped or malformed packets from ", count) + source;
}

void CLogBursts::Summarise(CString& out, const std::u16string& source, Burst& burst, int64_t now)
{
    // The interval restarts even when nothing is held, although no summary is written then.
    burst.reported = now;
    if (burst.held == 0)
        return;
    out += m_stamp() + SummaryText(burst.held, CString(source)) + u"\r\n";
    burst.held = 0;
}

CString CLogBursts::Expire()
{
    CString out;
    if (m_bMidLine)
        return out;  // a summary waits for the line being written to end
    const int64_t now = m_clock->NowMs();
    for (auto it = m_bursts.begin(); it != m_bursts.end();) {
        Burst& burst = it->second;
        // A quiet burst is erased, so the next line from its source starts a new one with three
        // lines shown again.
        if (now - burst.last >= QUIET_MS) {
            Summarise(out, it->first, burst, now);
            it = m_bursts.erase(it);
            continue;
        }
        if (burst.held > 0 && now - burst.reported >= REPORT_EVERY_MS)
            Summarise(out, it->first, burst, now);
        ++it;
    }
    return out;
}

CString CLogBursts::Flush()
{
    CString out;
    const int64_t now = m_clock->NowMs();
    // The bursts keep their shown count, so later lines of a running burst are still held,
    // counting from 0 again.
    for (auto& [source, burst] : m_bursts)
        Summarise(out, source, burst, now);
    // The log ends inside a line here, so a line break goes in front of the summaries, and what
    // follows counts as the start of a new line.
    if (m_bMidLine && !out.IsEmpty()) {
        out.Insert(0, CString(u"\r\n"));
        m_bMidLine = false;
    }
    return out;
}

void CLogBursts::TakeLine(CString& out, std::u16string_view line, int64_t now)
{
    const CString source = SourceOf(line);
    if (source.IsEmpty()) {
        out.str().append(line);
        return;
    }
    std::u16string key = source.str();
    auto it = m_bursts.find(key);
    // A source already followed keeps its own entry; only a new one joins the shared entry once 64
    // exist, so the map never exceeds 65.
    if (it == m_bursts.end() && m_bursts.size() >= MAX_SOURCES) {
        key = OTHER_SOURCES;
        it = m_bursts.find(key);
    }
    // Take has just run Expire, which erases quiet bursts, so one is found here only when Expire
    // stood back for an unfinished line.
    if (it != m_bursts.end() && now - it->second.last >= QUIET_MS) {
        Summarise(out, key, it->second, now);  // the old burst ended before this one began
        m_bursts.erase(it);
        it = m_bursts.end();
    }
    if (it == m_bursts.end())
        it = m_bursts.emplace(key, Burst{0, 0, now, now}).first;
    Burst& burst = it->second;
    burst.last = now;
    if (burst.shown < SHOWN_PER_BURST) {
        ++burst.shown;
        out.str().append(line);
        return;
    }
    // With a line every 100 ms from 0, those at 0, 100 and 200 are shown and the next ones held;
    // at 10000 Expire reports 97, and the line of that moment starts the next count.
    ++burst.held;
    if (now - burst.reported >= REPORT_EVERY_MS)
        Summarise(out, key, burst, now);
}

CString CLogBursts::Take(const CString& text)
{
    const int64_t now = m_clock->NowMs();
    CString out = Expire();
    std::u16string_view rest = text.view();
    while (!rest.empty()) {
        const size_t end = rest.find(u'\n');
        // A piece without a line end passes at once and unclassified, so a line split over two
        // calls is neither held nor counted.
        if (end == std::u16string_view::npos) {
            out.str().append(rest);
            m_bMidLine = true;
            break;
        }
        const std::u16string_view line = rest.substr(0, end + 1);
        rest.remove_prefix(end + 1);
        if (m_bMidLine) {
            out.str().append(line);  // the end of a line begun earlier
            m_bMidLine = false;
            continue;
        }
        TakeLine(out, line, now);
    }
    return out;
}
