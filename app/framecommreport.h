// Where the transports' message boxes and log lines reach the program: boxes
// go through the prompt hook, lines into the frame's status log. Lines may
// come from any thread; each is stamped when it is logged, queued, and
// appended on the UI thread in the order the lines came.
//
// What comm/ holds is one program-wide report that is never destroyed and
// forwards to the frame that installed it, so a thread that outlives the frame
// (or logs while it goes) writes to stderr instead of into freed memory.
#pragma once

#include <functional>
#include <memory>

#include "platform/cstring.h"
#include "platform/qt/qtmessagetarget.h"

class QObject;

class CFrameCommReport {
public:
    // `append` takes one whole log entry (stamp, line, "\r\n"); UI thread only.
    using AppendFn = std::function<void(const CString& entry)>;

    // Create on the UI thread; `owner` is the window whose event loop delivers.
    CFrameCommReport(QObject* owner, AppendFn append);
    ~CFrameCommReport();
    CFrameCommReport(const CFrameCommReport&) = delete;
    CFrameCommReport& operator=(const CFrameCommReport&) = delete;

    // Makes this frame the program-wide report's receiver (UI thread).
    void Install();
    // Gives it up for good: queued lines are dropped, later ones go to stderr (UI thread).
    void Detach();
    bool IsInstalled() const;

    // Delivers what is queued, in order (UI thread).
    void Flush();

    class Sink;

private:
    std::shared_ptr<Sink> m_sink;
    platform::qt::QtMessageTarget m_wake;
};
