#include "app/mainfrm.h"

void CMainFrame::SetPropertiesButtonState(int index, int state)
{
    m_wndPropertiesView.SetPropertyButtonState(index, state);
}
