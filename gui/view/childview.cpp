#include "gui/view/childview.h"

#include <QFrame>
#include <QLinearGradient>

#include <algorithm>

CChildView::CChildView() = default;

CChildView::~CChildView() = default;

bool CChildView::Create(QWidget* parent, int controlId)
{
    if (m_pWnd || !parent)
        return false;
    auto* wnd = new QFrame(parent);
    wnd->setObjectName(QStringLiteral("CChildView"));
    wnd->setProperty("controlId", controlId);
    wnd->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    wnd->setAutoFillBackground(true);
    wnd->setMinimumSize(320, 240);
    // The canvas's own background: a slate shade from top to bottom, under the page.
    QLinearGradient shade(0, 0, 0, 1);
    shade.setCoordinateMode(QGradient::ObjectMode);
    shade.setColorAt(0, QColor(0x8a, 0x96, 0xa6));
    shade.setColorAt(1, QColor(0x5b, 0x66, 0x76));
    QPalette pal = wnd->palette();
    pal.setBrush(QPalette::Window, shade);
    wnd->setPalette(pal);
    m_pWnd = wnd;
    return true;
}

bool CChildView::SetPreviewMode(bool on)
{
    if (m_bPreview == on)
        return false;
    m_bPreview = on;
    return true;
}

void CChildView::SetZoom(int percent)
{
    m_nZoom = percent;
    Repaint();
}

void CChildView::SetFitToWindow(int fit)
{
    m_bFitToWindow = fit;
    Repaint();
}

void CChildView::RequestFullRedraw()
{
    m_bRedrawPage = 1;
    m_bRedrawBackground = 1;
    Repaint();
}

void CChildView::OnDesignerCommand(unsigned id, bool withoutChildren)
{
    m_nLastDesignerCommand = id;
    m_bLastDesignerShift = withoutChildren;
}

void CChildView::Repaint()
{
    ++m_nRepaintCount;
    if (m_pWnd)
        m_pWnd->update();
}
