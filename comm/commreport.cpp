/*
 * Keeps one program-wide pointer to the report that takes message texts and log lines, with a
 * stderr writer standing in while it is null. The pointer is atomic, so one thread may log while
 * another swaps the report. It is not owned: a report must outlive its use, including references
 * GetCommReport already handed out.
 */
#include "comm/commreport.h"

#include <atomic>
#include <cstdio>

namespace comm {

namespace {

class StderrReport : public CommReport {
public:
    void ShowMessage(const CString& text) override { Write("message", text); }
    void Log(const CString& line) override { Write("log", line); }

private:
    void Write(const char* kind, const CString& text)
    {
        std::lock_guard<std::mutex> g(m_lock);
        std::fprintf(stderr, "comm %s: %s\n", kind, text.ToUtf8().c_str());
    }
    std::mutex m_lock;
};

StderrReport g_stderrReport;
std::atomic<CommReport*> g_report{nullptr};

}  // namespace

void SetCommReport(CommReport* report)
{
    g_report.store(report);
}

CommReport& GetCommReport()
{
    CommReport* r = g_report.load();
    return r ? *r : g_stderrReport;
}

void CollectingReport::ShowMessage(const CString& text)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_messages.push_back(text);
}

void CollectingReport::Log(const CString& line)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_lines.push_back(line);
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on adding.
std::vector<CString> CollectingReport::Messages() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_messages;
}

std::vector<CString> CollectingReport::Lines() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_lines;
}

int CollectingReport::CountLines(const CString& part) const
{
    std::lock_guard<std::mutex> g(m_lock);
    int n = 0;
    for (const auto& l : m_lines)
        if (l.Find(part) >= 0)
            ++n;
    return n;
}

// Nested scopes must end in reverse order, or an older report comes back.
ScopedCommReport::ScopedCommReport(CommReport* report) : m_previous(g_report.load())
{
    SetCommReport(report);
}

ScopedCommReport::~ScopedCommReport()
{
    SetCommReport(m_previous);
}

}  // namespace comm
