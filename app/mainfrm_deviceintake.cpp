// What a device's received-data intake and operation completion ask of the
// frame: the traffic log level and the canvas repaint (the wait countdown is
// in app/mainfrm_linkretry.cpp).
#include "app/mainfrm.h"

int CMainFrame::GetTrafficLogLevel() const { return m_bGuiEventLog; }

void CMainFrame::InvalidateCanvas() { m_wndCanvas.Repaint(); }
