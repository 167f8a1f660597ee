/*
 * Passes added text through the burst filter and puts what comes out into both the stored log and
 * the sink. Lines the filter holds back come out later, through the timer or a save. The timer
 * starts when text leaves a burst open and stops at the first tick that finds none.
 */
#include "shell/statuslog.h"

#include "common/programfolders.h"
#include "platform/files.h"
#include "shell/logtimestamp.h"

CStatusLog::CStatusLog(platform::TimerHost& timers, const platform::Clock& clock)
    : m_bursts(clock, [] { return MakeLogTimestampNow(); }), m_timers(timers)
{
    m_timers.SetCallback([this](UINT) { OnBurstTimer(); });
}

CString CStatusLog::MakeLogTimestamp() { return MakeLogTimestampNow(); }

void CStatusLog::AppendLog(const CString& text)
{
    WriteLog(m_bursts.Take(text));
    if (m_bursts.HasOpenBursts() && !m_timers.IsTimerRunning(BURST_TIMER))
        m_timers.SetTimer(BURST_TIMER, BURST_PERIOD_MS);
}

void CStatusLog::WriteLog(const CString& text)
{
    if (text.IsEmpty())
        return;
    m_strLog += text;
    if (m_pSink)
        m_pSink->ShowLogText(text);
}

bool CStatusLog::SaveLogToFile()
{
    const CString path = ProgramFolders().ProgramFolder + u"status.txt";
    WriteLog(m_bursts.Flush());  // the lines held back so far count in the file
    if (!platform::WriteWholeFile(path, m_strLog.ToUtf8())) {
        // Goes through AppendLog, so the message joins the kept log and is saved with it next
        // time.
        LogTimed(u"Error: the status log could not be written to \"" + path + u"\".\r\n");
        return false;
    }
    m_strLog.Empty();
    return true;
}

void CStatusLog::ClearLog()
{
    // The returned text is dropped: lines held back must not show up after the clearing.
    m_bursts.Flush();
    m_strLog.Empty();
    if (m_pSink)
        m_pSink->ClearLogText();
}

void CStatusLog::OnBurstTimer()
{
    WriteLog(m_bursts.Expire());
    if (!m_bursts.HasOpenBursts())
        m_timers.KillTimer(BURST_TIMER);
}
