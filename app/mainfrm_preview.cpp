// The frame's side of a switcher's direct preview request: the encoder's
// answer stays in the TCP receive ring while the request reads it, though the
// waits between its reads run the event loop and with it the data handler.
#include "app/mainfrm.h"

void CMainFrame::HoldTcpRxRing(bool hold)
{
    int& busy = m_session.m_tcpLink.m_nReceiveBusy;
    if (hold && busy == 0)
        busy = CFrameTcpLink::HOLD_FOR_READER;
    else if (!hold && busy == CFrameTcpLink::HOLD_FOR_READER)
        busy = 0;
}
