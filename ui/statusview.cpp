#include "ui/statusview.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

QWidget* CStatusView::CreateViewWindow(QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    edit->setUndoRedoEnabled(false);            // an undo history would keep every line
    edit->setMaximumBlockCount(MAX_LINES + 1);  // the last block is the open line
    m_bFlushQueued = false;
    if (!m_strPending.isEmpty()) {
        m_bFlushQueued = true;
        QTimer::singleShot(0, edit, [this] { FlushLog(); });
    }
    return edit;
}

QPlainTextEdit* CStatusView::Edit() const { return qobject_cast<QPlainTextEdit*>(m_pWnd.data()); }

void CStatusView::AppendLog(const QString& text)
{
    m_strPending += text;
    m_nPendingLines += static_cast<int>(text.count(u'\n'));
    if (m_nPendingLines > 2 * MAX_LINES) {
        // Lines that would leave the window at once never enter it.
        qsizetype cut = 0;
        for (int drop = m_nPendingLines - MAX_LINES; drop > 0; --drop)
            cut = m_strPending.indexOf(u'\n', cut) + 1;
        m_strPending.remove(0, cut);
        m_nPendingLines = MAX_LINES;
    }
    QPlainTextEdit* edit = Edit();
    if (!edit || m_bFlushQueued)
        return;
    m_bFlushQueued = true;
    QTimer::singleShot(0, edit, [this] { FlushLog(); });
}

void CStatusView::FlushLog()
{
    m_bFlushQueued = false;
    QPlainTextEdit* edit = Edit();
    if (!edit || m_strPending.isEmpty())
        return;
    QScrollBar* bar = edit->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(m_strPending);
    m_strPending.clear();
    m_nPendingLines = 0;
    if (atEnd)
        bar->setValue(bar->maximum());
}
