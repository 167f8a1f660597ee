#include "ui/statusview.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>

#include "ui/cmdui.h"
#include "ui/commandids.h"
#include "ui/panetoolbars.h"

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// `text` as the pane shows it (see the header); `held` comes before it and
// takes the blanks at its end, `inQuote` goes on from the text before.
QString ShownText(const QString& text, QString& held, bool& inQuote)
{
    QString shown;
    shown.reserve(text.size());
    QString blanks = held;
    held.clear();
    for (const QChar c : text) {
        if (IsBlank(c)) {
            blanks += c;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            inQuote = false;
        } else if (c == u'"') {
            if (!inQuote)
                shown += blanks;
            inQuote = !inQuote;
        } else {
            shown += blanks;
        }
        blanks.clear();
        shown += c;
    }
    held = blanks;
    return shown;
}

}  // namespace

CStatusView::CStatusView() { m_nToolBarID = PaneToolbars::IDR_STATUS; }

QWidget* CStatusView::OnCreateView(QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QStringLiteral("StatusEdit"));
    edit->setProperty("zvId", IDC_STATUS_EDIT);
    edit->setReadOnly(true);
    edit->setUndoRedoEnabled(false);            // an undo history would keep every line
    edit->setMaximumBlockCount(MAX_LINES + 1);  // the last block is the open line
    // Its own line first; the log follows on the next.
    edit->setPlainText(QString::fromUtf16(FIRST_TEXT) + u'\n');
    // The caret after it and the end in view, so that the log's lines are followed.
    edit->moveCursor(QTextCursor::End);
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    m_bFlushQueued = false;
    if (!m_strPending.isEmpty()) {
        m_bFlushQueued = true;
        QTimer::singleShot(0, edit, [this] { FlushSome(LINES_PER_TURN); });
    }
    return edit;
}

QPlainTextEdit* CStatusView::Edit() const { return qobject_cast<QPlainTextEdit*>(GetChild()); }

// The edit keeps a margin of 2 pixels under the toolbar's buttons and along the pane's sides.
void CStatusView::OnSize(int cx, int cy)
{
    CPaneView::OnSize(cx, cy);
    QPlainTextEdit* edit = Edit();
    if (!edit)
        return;
    const QRect client = ClientRect();
    int h = 0;
    if (QToolBar* bar = GetToolBar())
        if (QWidget* first = GetControlWidget(0))
            h = bar->y() - client.y() + first->geometry().bottom() + 1;
    edit->setGeometry(client.x() + 2, client.y() + h + 2, std::max(0, client.width() - 4),
                      std::max(0, client.height() - h - 4));
}

void CStatusView::AppendLog(const QString& text)
{
    m_strPending += text;
    m_nPendingLines += static_cast<int>(text.count(u'\n'));
    BoundPending();
    QueueFlush();
}

void CStatusView::SetText(const QString& text)
{
    m_strPending = text;
    m_nPendingLines = static_cast<int>(text.count(u'\n'));
    BoundPending();
    m_strHeldBlanks.clear();
    m_bInQuote = false;
    if (QPlainTextEdit* edit = Edit())
        edit->clear();
    QueueFlush();
}

// Lines that would leave the window at once never enter it.
void CStatusView::BoundPending()
{
    if (m_nPendingLines <= 2 * MAX_LINES)
        return;
    qsizetype cut = 0;
    for (int drop = m_nPendingLines - MAX_LINES; drop > 0; --drop)
        cut = m_strPending.indexOf(u'\n', cut) + 1;
    m_strPending.remove(0, cut);
    m_nPendingLines = MAX_LINES;
}

void CStatusView::QueueFlush(int delayMs)
{
    QPlainTextEdit* edit = Edit();
    if (!edit || m_bFlushQueued)
        return;
    m_bFlushQueued = true;
    QTimer::singleShot(delayMs, edit, [this] { FlushSome(LINES_PER_TURN); });
}

void CStatusView::FlushLog() { FlushSome(-1); }

void CStatusView::FlushSome(int maxLines)
{
    m_bFlushQueued = false;
    QPlainTextEdit* edit = Edit();
    if (!edit || m_strPending.isEmpty())
        return;
    // Thousands of lines at once would hold the window for the turn: the
    // rest waits for the next one.
    qsizetype cut = m_strPending.size();
    int lines = 0;
    if (maxLines >= 0 && m_nPendingLines > maxLines) {
        cut = 0;
        for (int i = 0; i < maxLines && cut >= 0; ++i)
            if ((cut = m_strPending.indexOf(u'\n', cut)) >= 0)
                ++cut;
        if (cut <= 0)
            cut = m_strPending.size();
        else
            lines = maxLines;
    }
    QScrollBar* bar = edit->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    // A cursor of the document's own: the edit's cursor, selection and focus stay.
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    const QString shown = ShownText(m_strPending.left(cut), m_strHeldBlanks, m_bInQuote);
    if (!shown.isEmpty())
        cursor.insertText(shown);
    if (cut == m_strPending.size()) {
        m_strPending.clear();
        m_nPendingLines = 0;
    } else {
        m_strPending.remove(0, cut);
        m_nPendingLines -= lines;
    }
    if (atEnd)
        bar->setValue(bar->maximum());
    // The rest on a timer: posted calls run ahead of due timers, so a chain
    // of them would hold the window's timers until the last part is in.
    if (!m_strPending.isEmpty())
        QueueFlush(1);
}

void CStatusView::OnStatusCommand(UINT id)
{
    if (!m_pLog)
        return;
    if (id == ID_STATUS_SAVE)
        m_pLog->SaveLogToFile();
    else if (id == ID_STATUS_CLEAR)
        m_pLog->ClearLog();
}

bool CStatusView::OnCmdMsg(UINT id)
{
    switch (id) {
    case ID_STATUS_SAVE:
    case ID_STATUS_CLEAR:
        OnStatusCommand(id);
        return true;
    case 1002:  // tree key and click notifications: the pane has no tree
    case 1008:
        return true;
    default:
        return false;
    }
}

bool CStatusView::OnUpdateCmdUI(CCmdUI& cmd)
{
    if (cmd.m_nID != ID_STATUS_SAVE && cmd.m_nID != ID_STATUS_CLEAR)
        return false;
    cmd.Enable(m_pLog != nullptr);
    return true;
}
