#include "ui/statusview.h"

#include <QPlainTextEdit>
#include <QScrollBar>

QWidget* CStatusView::CreateViewWindow(QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

void CStatusView::ShowLog(const QString& text)
{
    auto* edit = qobject_cast<QPlainTextEdit*>(m_pWnd.data());
    if (!edit)
        return;
    edit->setPlainText(text);
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
}
