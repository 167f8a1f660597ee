// The status log: every line since the last save, with repeated drop and
// protocol-error lines summarised before they reach it (CLogBursts; a timer of
// its own reports the bursts that ended). What is added also goes to the
// log's sink, the Status pane, which shows it. Window-free; UI thread only.
#pragma once

#include "platform/cstring.h"
#include "platform/timers.h"
#include "shell/logbursts.h"
#include "shell/loglines.h"

// Where the log's text is shown (the Status pane).
class CStatusLogSink {
public:
    virtual ~CStatusLogSink() = default;
    // Text added at the end of the log ("\r\n" ends a line; a line may come in parts).
    virtual void ShowLogText(const CString& text) = 0;
    // The log was emptied.
    virtual void ClearLogText() = 0;
};

// Writing the log to its file ("Save Status" of the scan dialogs).
class CLogFileOwner {
public:
    // True when the file was written.
    virtual bool SaveLogToFile() = 0;

protected:
    ~CLogFileOwner() = default;
};

class CStatusLog : public CLogLines, public CLogFileOwner {
public:
    // The burst timer's id on `timers`, which the log takes for its own.
    static constexpr UINT BURST_TIMER = 1;
    static constexpr UINT BURST_PERIOD_MS = 500;

    CStatusLog(platform::TimerHost& timers, const platform::Clock& clock);
    CStatusLog(const CStatusLog&) = delete;
    CStatusLog& operator=(const CStatusLog&) = delete;

    // The sink sees what is added from now on (null: none).
    void SetSink(CStatusLogSink* sink) { m_pSink = sink; }

    // A line's time stamp (the local time of day as "%H:%M:%S", padded with
    // blanks to 12 characters), a text as it is, a text after its time stamp.
    CString MakeLogTimestamp() override;
    void AppendLog(const CString& text) override;
    // Writes the collected log (narrow) to "status.txt" in the program's
    // folder, replacing the file, and empties the log; a failed write keeps
    // it. The sink keeps showing what it shows.
    bool SaveLogToFile() override;
    // Empties the log and the sink; lines held back by the burst summaries go with them.
    void ClearLog();
    // The burst timer: summaries of the bursts that ended.
    void OnBurstTimer();

    const CString& Text() const { return m_strLog; }
    // The log since the last save; tests empty it.
    CString m_strLog;
    CLogBursts m_bursts;
    platform::TimerHost& m_timers;

private:
    // Adds text to the log and the sink as it stands.
    void WriteLog(const CString& text);

    CStatusLogSink* m_pSink = nullptr;
};
