#include "ui/statusview.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Text kept for a window not made yet: about the last MAX_LINES lines.
constexpr qsizetype kPendingLimit = 1 << 20;

}  // namespace

QWidget* CStatusView::CreateViewWindow(QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    edit->setUndoRedoEnabled(false);  // an undo history would keep every line
    edit->setMaximumBlockCount(MAX_LINES + 1);  // the last block is the open line
    if (!m_strPending.isEmpty()) {
        QTextCursor cursor(edit->document());
        cursor.insertText(m_strPending);
        m_strPending.clear();
        m_strPending.squeeze();
    }
    return edit;
}

QPlainTextEdit* CStatusView::Edit() const { return qobject_cast<QPlainTextEdit*>(m_pWnd.data()); }

void CStatusView::AppendLog(const QString& text)
{
    QPlainTextEdit* edit = Edit();
    if (!edit) {
        m_strPending += text;
        if (m_strPending.size() > kPendingLimit) {
            const qsizetype cut = m_strPending.indexOf(u'\n', m_strPending.size() - kPendingLimit / 2);
            m_strPending.remove(0, cut < 0 ? m_strPending.size() - kPendingLimit / 2 : cut + 1);
        }
        return;
    }
    QScrollBar* bar = edit->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    if (atEnd)
        bar->setValue(bar->maximum());
}
