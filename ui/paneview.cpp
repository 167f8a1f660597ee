#include "ui/paneview.h"

#include <QFrame>

QWidget* CPaneView::CreatePaneWindow(CMainFrame* frame, QWidget* pane)
{
    if (!m_pWnd) {
        m_pWnd = CreateViewWindow(pane);
        m_pWnd->setObjectName(QString::fromLatin1(ViewName()));
    }
    if (frame)
        m_pMainFrame = frame;
    return m_pWnd;
}

void CPaneView::SetBorderStyle(bool thin, bool staticEdge, bool clientEdge)
{
    auto* frame = qobject_cast<QFrame*>(m_pWnd.data());
    if (!frame)
        return;
    if (clientEdge)
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    else if (staticEdge)
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else if (thin)
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    else
        frame->setFrameStyle(QFrame::NoFrame);
}
