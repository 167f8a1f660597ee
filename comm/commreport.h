// Where the transports report to the user and to the log.
//
// The socket and serial code shows a few fixed message boxes ("socket failed!")
// and writes diagnostic lines (dropped datagrams, ring overruns, full queues).
// Boxes are shown only from the UI thread; log lines may come from any thread,
// so an implementation must take them thread-safely (the frame queues them and
// appends them to the status log on the UI thread).
#pragma once

#include <mutex>
#include <vector>

#include "platform/cstring.h"

namespace comm {

class CommReport {
public:
    virtual ~CommReport() = default;
    // UI thread only.
    virtual void ShowMessage(const CString& text) = 0;
    // Any thread; the line carries no time stamp and no line end.
    virtual void Log(const CString& line) = 0;
};

// The program-wide report; until one is set, boxes and lines go to stderr.
void SetCommReport(CommReport* report);
CommReport& GetCommReport();

// Test side: keeps what was shown and logged.
class CollectingReport : public CommReport {
public:
    void ShowMessage(const CString& text) override;
    void Log(const CString& line) override;
    std::vector<CString> Messages() const;
    std::vector<CString> Lines() const;
    // Number of log lines that contain the text.
    int CountLines(const CString& part) const;

private:
    mutable std::mutex m_lock;
    std::vector<CString> m_messages;
    std::vector<CString> m_lines;
};

// Sets the program-wide report for the lifetime of the object (tests).
class ScopedCommReport {
public:
    explicit ScopedCommReport(CommReport* report);
    ~ScopedCommReport();
    ScopedCommReport(const ScopedCommReport&) = delete;
    ScopedCommReport& operator=(const ScopedCommReport&) = delete;

private:
    CommReport* m_previous;
};

}  // namespace comm
