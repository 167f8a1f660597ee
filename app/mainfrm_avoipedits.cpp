/*
 * The frame hands saving the device's scan file to the session's m_scanFile.
 */
#include "app/mainfrm.h"

void CMainFrame::SaveScanFileForDevice()
{
    m_session.m_scanFile.SaveScanFileForDevice();
}
