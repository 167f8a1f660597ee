#include "gui/view/childview.h"

#include <QFrame>
#include <QLinearGradient>
#include <QTimer>

#include <algorithm>

CChildView::CChildView() = default;

CChildView::~CChildView()
{
    for (auto& [id, timer] : m_timers)
        if (m_pWnd)
            timer->stop();
}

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

void CChildView::StartTimer(int id, int periodMs)
{
    if (!m_pWnd)
        return;
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(m_pWnd);
        QObject::connect(timer, &QTimer::timeout, m_pWnd, [this, id] {
            if (m_timerCallback)
                m_timerCallback(id);
        });
    }
    timer->start(std::max(periodMs, 10));
    m_periods[id] = periodMs;
}

void CChildView::StartElementTimer(void* object, double seconds, int key)
{
    const int periodMs = static_cast<int>(seconds * 1000.0 + 0.5);
    if (!object && m_pKeyTimers) {
        m_pKeyTimers->SetTimer(static_cast<UINT>(key), static_cast<UINT>(std::max(periodMs, 1)));
        return;
    }
    StartTimer(key, periodMs);
}

void CChildView::StopObjectTimer(void* object) { (void)object; }

void CChildView::StartRefreshTimer(double seconds) { StartTimer(REFRESH_TIMER_ID, static_cast<int>(seconds * 1000)); }

void CChildView::StopKeyTimer(int key)
{
    if (m_pKeyTimers)
        m_pKeyTimers->KillTimer(static_cast<UINT>(key));
    auto it = m_timers.find(key);
    if (it == m_timers.end())
        return;
    if (m_pWnd)
        it->second->stop();
    m_periods.erase(key);
}

bool CChildView::IsTimerRunning(int id) const
{
    if (m_pKeyTimers && m_pKeyTimers->IsTimerRunning(static_cast<UINT>(id)))
        return true;
    auto it = m_timers.find(id);
    return it != m_timers.end() && m_pWnd && it->second->isActive();
}

int CChildView::TimerPeriodMs(int id) const
{
    auto it = m_periods.find(id);
    return it == m_periods.end() ? 0 : it->second;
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

void CChildView::Repaint()
{
    ++m_nRepaintCount;
    if (m_pWnd)
        m_pWnd->update();
}
