/*
 * Keeps the zoom percentage and the fit-to-window flag in step with the canvas. The setters ignore
 * an unchanged value, and with `apply` 0 they only record the new one. Choosing a different zoom
 * by slider or step turns fitting off.
 */
#include "app/framezoom.h"

#include "app/frameplatform.h"
#include "gui/view/childview.h"
#include "shell/zoom.h"

void CFrameZoom::SetZoom(int percent, int apply)
{
    if (percent == m_nZoom)
        return;
    m_nZoom = percent;
    if (apply)
        m_canvas.SetZoom(percent);
}

void CFrameZoom::SetFitToWindow(int fit, int apply)
{
    if (fit == m_bFitToWindow)
        return;
    m_bFitToWindow = fit;
    if (apply)
        m_canvas.SetFitToWindow(fit);
}

void CFrameZoom::OnZoomSlider(int code, int pos)
{
    const int zoom = ZoomAfterSlider(code, m_nZoom, pos);
    if (zoom == m_nZoom)
        return;
    m_nZoom = zoom;
    m_canvas.SetZoom(zoom);
    SetFitToWindow(0, 1);
}

void CFrameZoom::OnZoomButton()
{
    frameplatform::MessageBoxText(u"Zoom dialog box", u"", MB_OK);
    SetFitToWindow(0, 1);
}

void CFrameZoom::OnFitToWindow() { SetFitToWindow(m_bFitToWindow ? 0 : 1, 1); }

void CFrameZoom::OnZoomStep(bool in)
{
    // Drops to a multiple of ten before stepping: 125 becomes 130 going in and 110 going out. At
    // 500 or 10 a further step returns early, leaving the fit flag alone too.
    int zoom = m_nZoom / 10 * 10 + (in ? 10 : -10);
    if (in && zoom > 499)
        zoom = 500;
    if (!in && zoom <= 10)
        zoom = 10;
    if (zoom == m_nZoom)
        return;
    SetFitToWindow(0, 1);
    SetZoom(zoom, 1);
}

void CFrameZoom::OnRedrawView819()
{
    m_canvas.RequestSnapshot();
    m_canvas.Invalidate(true);
}
