// What a unit's console session asks of the frame while and after the unit
// reports its switch data; the work is the scan session's.
#include "app/mainfrm.h"

#include "device/csdevice.h"

CSDevice* CMainFrame::GetSwitchFileSourceUnit() const { return m_session.m_scan.m_pSwitchFileSource; }

void CMainFrame::SetSwitchFileSourceUnit(CSDevice* unit) { m_session.m_scan.m_pSwitchFileSource = unit; }

void CMainFrame::AdoptUnitSwitchFile(CSDevice* unit, int flag) { m_session.m_unitSwitchData.AdoptUnitSwitchFile(unit, flag); }

void CMainFrame::CheckSwitchFileCompatibility(CSDevice* unit) { m_session.m_unitSwitchData.CheckSwitchFileCompatibility(unit); }

int CMainFrame::GetUnitSwitcherSize(CSDevice* device) { return m_session.m_unitSwitchData.EstimateSwitchReportLength(device); }

void CMainFrame::ShowLoadProgress(int percent, CSDevice* device) { m_session.m_unitSwitchData.ShowLoadProgress(percent, device); }
