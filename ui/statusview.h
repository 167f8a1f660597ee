// Status pane (134): shows the status log under a toolbar that saves the log
// to status.txt or clears it (through the log). Text is only ever added at
// the end, and the view keeps the newest MAX_LINES lines; the whole log since
// the last save stays with the log. Nothing here takes the keyboard focus,
// so a log line never ends an edit the user is typing into elsewhere.
// Units pad their names with blanks to the width of their fields; the pane
// shows a line without the blanks before its end and before the quote that
// closes a quoted part (the log keeps them).
#pragma once

#include <QString>

#include "shell/statuslog.h"
#include "ui/paneview.h"

class QPlainTextEdit;

class CStatusView : public CPaneView, public CStatusLogSink {
public:
    static constexpr int MAX_LINES = 5000;
    static constexpr int IDC_STATUS_EDIT = 705;
    // What a new pane shows before the log.
    static constexpr const char16_t* FIRST_TEXT = u"ZV Tool Started!";

    CStatusView();

    // Adds log text at the end ("\r\n" ends a line; a line may come in
    // parts). What is added during one pass of the event loop reaches the
    // window at its end (a long text over the turns that follow, a few
    // hundred lines a turn), which then follows the end of the text unless
    // the user scrolled up. Text added before the window exists shows
    // when it is made.
    void AppendLog(const QString& text);
    // Puts what waits into the window now.
    void FlushLog();
    // Replaces the whole text (what waits too) with `text`, keeping the bound.
    void SetText(const QString& text);
    QPlainTextEdit* Edit() const;
    // The status log's sink: what the log adds is appended, a cleared log empties the view.
    void ShowLogText(const CString& text) override { AppendLog(QString::fromUtf16(text.GetString(), text.GetLength())); }
    void ClearLogText() override { SetText(QString()); }

    // The log the toolbar's commands work on (null: none).
    void SetLog(CStatusLog* log) { m_pLog = log; }
    // The toolbar's commands: save the log to the file, clear it. Nothing
    // without the log.
    void OnStatusCommand(UINT id);

protected:
    QWidget* OnCreateView(QWidget* parent) override;
    void OnSize(int cx, int cy) override;
    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCmdUI(CCmdUI& cmd) override;
    const char* ViewName() const override { return "CStatusView"; }

private:
    // Lines put into the window in one turn of the event loop.
    static constexpr int LINES_PER_TURN = 500;

    void QueueFlush(int delayMs = 0);
    void BoundPending();
    // Puts at most `maxLines` waiting lines into the window (all with -1).
    void FlushSome(int maxLines);

    QString m_strPending;  // the newest text not in the window yet
    // Blanks at the end of the shown text, shown once the line goes on with
    // something else than its end or a closing quote.
    QString m_strHeldBlanks;
    bool m_bInQuote = false;  // the open line's quoted part is not closed yet
    int m_nPendingLines = 0;
    bool m_bFlushQueued = false;
    CStatusLog* m_pLog = nullptr;
};
