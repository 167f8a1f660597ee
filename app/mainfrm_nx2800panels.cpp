// What the NX2800 unit panels ask of the frame beyond the command queue: the
// read masks of the selected record, the unit views, the IP-system switcher
// and its tree, and the upload route of the firmware dialogs.
#include "app/mainfrm.h"

void CMainFrame::SetSelectedRecordReadMasks(bool encoder, int awaited, int received)
{
    CScanContext& scan = m_session.m_scan;
    (encoder ? scan.m_nTxPendingMask : scan.m_nRxPendingMask) = awaited;
    (encoder ? scan.m_nTxChangedMask : scan.m_nRxChangedMask) = received;
}

void CMainFrame::RefreshScannedUnitViews() { RefreshDeviceViews(); }

CSDevice* CMainFrame::GetIpSystemSwitcher() const
{
    const CScanContext& scan = m_session.m_scan;
    return scan.m_arrSwitchers.size() > 3 ? scan.GetSwitcher(3) : nullptr;
}

void CMainFrame::RefreshIpSystemTree() { m_wndIpSystemView.RefreshTree(1); }

CUpgradeCommandSink* CMainFrame::GetUpgradeCommandSink() { return &m_session.m_upgradeSink; }
