// What a device's received-data intake and operation completion ask of the
// frame: the traffic log level, the canvas repaint and the wait countdown.
#include "app/mainfrm.h"

int CMainFrame::GetTrafficLogLevel() const { return m_bGuiEventLog; }

void CMainFrame::InvalidateCanvas() { m_wndCanvas.Repaint(); }

void CMainFrame::RunWaitCountdown(int kind, int seconds, bool rescanUsb)
{
    m_session.m_waits.RunWaitCountdown(kind, seconds, rescanUsb);
}
