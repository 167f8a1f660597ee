#include "app/framecommreport.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "app/frameplatform.h"
#include "comm/commreport.h"
#include "shell/logtimestamp.h"

namespace {

constexpr UINT kFlushMessage = 1;  // private to the report's own target

void ToStderr(const char* kind, const CString& text)
{
    std::fprintf(stderr, "comm %s: %s\n", kind, text.ToUtf8().c_str());
}

}  // namespace

// The state the workers reach: the queue and a posting handle that stays safe
// after the frame is gone.
class CFrameCommReport::Sink {
public:
    struct Entry {
        bool box = false;
        CString text;
    };

    Sink(AppendFn append, std::shared_ptr<platform::MessageTarget> wake)
        : m_uiThread(std::this_thread::get_id()), m_append(std::move(append)), m_wake(std::move(wake))
    {
    }

    void ShowMessage(const CString& text) { Take({true, text}, "message", text); }
    void Log(const CString& line) { Take({false, MakeLogTimestampNow() + line + u"\r\n"}, "log", line); }

    // Delivers the entries queued when it starts, the lines of a run in one
    // append; what arrives meanwhile waits for the next event, so a busy worker
    // cannot keep the UI thread here.
    void Flush()
    {
        size_t budget = 0;
        {
            std::lock_guard<std::mutex> g(m_lock);
            budget = m_queue.size();
            if (budget == 0) {
                m_bFlushPosted = false;
                return;
            }
        }
        CString lines;
        for (; budget > 0; --budget) {
            Entry entry;
            {
                std::lock_guard<std::mutex> g(m_lock);
                if (m_queue.empty())
                    break;  // a flush inside a box's modal loop took the rest
                entry = std::move(m_queue.front());
                m_queue.pop_front();
            }
            if (!entry.box) {
                lines += entry.text;
                continue;
            }
            Append(lines);
            lines.Empty();
            Deliver(entry);  // one entry at a time, as a modal loop may flush again
        }
        Append(lines);
        bool more = false;
        {
            std::lock_guard<std::mutex> g(m_lock);
            more = !m_queue.empty() && !m_bDetached;
            m_bFlushPosted = more;
        }
        if (more)
            m_wake->PostMessage(kFlushMessage, 0, 0);
    }

    void Detach()
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_bDetached = true;
        m_queue.clear();
        m_append = nullptr;
    }

private:
    bool OnUiThread() const { return std::this_thread::get_id() == m_uiThread; }

    void Take(Entry entry, const char* kind, const CString& text)
    {
        if (!OnUiThread()) {
            // Boxes too wait for the UI thread, after the lines before them.
            if (!Queue(std::move(entry)))
                ToStderr(kind, text);
            return;
        }
        if (IsDetached()) {
            ToStderr(kind, text);
            return;
        }
        Flush();  // what the workers logged first stays first
        Deliver(entry);
    }

    bool Queue(Entry entry)
    {
        bool post = false;
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (m_bDetached)
                return false;
            m_queue.push_back(std::move(entry));
            post = !m_bFlushPosted;
            m_bFlushPosted = true;
        }
        if (post)
            m_wake->PostMessage(kFlushMessage, 0, 0);
        return true;
    }

    bool IsDetached()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_bDetached;
    }

    // UI thread.
    void Append(const CString& lines)
    {
        if (!lines.IsEmpty() && !IsDetached() && m_append)
            m_append(lines);
    }

    // UI thread.
    void Deliver(const Entry& entry)
    {
        if (IsDetached())
            return;
        if (entry.box)
            frameplatform::MessageBoxText(entry.text, u"", MB_OK);
        else if (m_append)
            m_append(entry.text);
    }

    const std::thread::id m_uiThread;
    AppendFn m_append;  // UI thread only
    const std::shared_ptr<platform::MessageTarget> m_wake;
    std::mutex m_lock;
    std::deque<Entry> m_queue;
    bool m_bFlushPosted = false;
    bool m_bDetached = false;
};

namespace {

// The report comm/ holds: never destroyed, it forwards to the installed frame.
class ProgramCommReport : public comm::CommReport {
public:
    void ShowMessage(const CString& text) override
    {
        if (auto sink = Current())
            sink->ShowMessage(text);
        else
            ToStderr("message", text);
    }
    void Log(const CString& line) override
    {
        if (auto sink = Current())
            sink->Log(line);
        else
            ToStderr("log", line);
    }
    std::shared_ptr<CFrameCommReport::Sink> Current()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_current;
    }
    void SetCurrent(std::shared_ptr<CFrameCommReport::Sink> sink)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_current = std::move(sink);
    }
    // Clears the receiver when it is `sink`; true when it was.
    bool ClearIf(const CFrameCommReport::Sink* sink)
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_current.get() != sink)
            return false;
        m_current.reset();
        return true;
    }

private:
    std::mutex m_lock;
    std::shared_ptr<CFrameCommReport::Sink> m_current;
};

ProgramCommReport& ProgramReport()
{
    static auto* report = new ProgramCommReport();  // threads may still log at exit
    return *report;
}

}  // namespace

CFrameCommReport::CFrameCommReport(QObject* owner, AppendFn append)
    : m_wake(owner, [this](UINT, WPARAM, LPARAM) { Flush(); })
{
    m_sink = std::make_shared<Sink>(std::move(append), m_wake.Handle());
}

CFrameCommReport::~CFrameCommReport()
{
    Detach();
}

void CFrameCommReport::Install()
{
    ProgramReport().SetCurrent(m_sink);
    comm::SetCommReport(&ProgramReport());
}

void CFrameCommReport::Detach()
{
    if (ProgramReport().ClearIf(m_sink.get()) && &comm::GetCommReport() == &ProgramReport())
        comm::SetCommReport(nullptr);
    m_sink->Detach();
    m_wake.Close();
}

bool CFrameCommReport::IsInstalled() const
{
    return &comm::GetCommReport() == &ProgramReport() && ProgramReport().Current() == m_sink;
}

void CFrameCommReport::Flush()
{
    m_sink->Flush();
}
