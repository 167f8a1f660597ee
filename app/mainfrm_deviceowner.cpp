// What the AV-over-IP switchers ask of the frame that owns them: the scanned
// unit tables, the selection and placeholder panels, the command queue, the
// Devices tree and the frame's TCP link.
#include <algorithm>

#include "app/mainfrm.h"

#include "device/csdevice.h"
#include "dialogs/guistepprompts.h"

namespace {

template <class Table>
auto* RecordAt(Table& table, int count, int index)
{
    const int valid = std::min(count, static_cast<int>(table.size()));
    return index >= 0 && index < valid ? &table[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

int CMainFrame::GetScannedTxCount() const
{
    return std::clamp(m_session.m_scan.m_nTxCount, 0, MAX_SCANNED_TX);
}

int CMainFrame::GetScannedRxCount() const
{
    return std::clamp(m_session.m_scan.m_nRxCount, 0, MAX_SCANNED_RX);
}

ScannedTxRecord* CMainFrame::GetScannedTxRecord(int index)
{
    return RecordAt(m_session.m_scan.m_txRecords, m_session.m_scan.m_nTxCount, index);
}

ScannedRxRecord* CMainFrame::GetScannedRxRecord(int index)
{
    return RecordAt(m_session.m_scan.m_rxRecords, m_session.m_scan.m_nRxCount, index);
}

void CMainFrame::SelectScanRecord(ScannedRxRecord* record, int forcePanel, int forceRead)
{
    m_session.m_selection.SelectScanRecord(record, forcePanel, forceRead);
}

void CMainFrame::SelectScanRecordAlt(ScannedTxRecord* record, int forcePanel, int forceRead)
{
    m_session.m_selection.SelectScanRecordAlt(record, forcePanel, forceRead);
}

void CMainFrame::ShowObjectPanel16(IODeviceInfo* entry, int force) { m_session.m_selection.ShowObjectPanel16(entry, force); }

void CMainFrame::ShowObjectPanel17(IODeviceInfo* entry, int force) { m_session.m_selection.ShowObjectPanel17(entry, force); }

bool CMainFrame::QueueIpCommand(const CString& ip, int opcode, const CString& text1, const CString& text2,
                                const CString& text3)
{
    IpCommandRequest request;
    request.Address = ip;
    request.Opcode = opcode;
    request.Arg1 = text1;
    request.Arg2 = text2;
    request.Arg3 = text3;
    return m_session.m_cmdQueue.QueueIpCommand(request);
}

void CMainFrame::RefreshProjectTree(int restore) { m_scanHost.RefreshDevicesTree(restore); }

void CMainFrame::ColorIoLists(CSDevice* switcher) { m_scanHost.ColorIoLists(switcher); }

void CMainFrame::FillIoLists(CSDevice* switcher)
{
    if (switcher)
        switcher->FillIoLists();
}

bool CMainFrame::IsTcpConnected() const { return m_session.m_tcpLink.IsTcpConnected(); }

int CMainFrame::SendToDevice(const CString& text) { return m_session.m_tcpLink.SendToDevice(text); }

int CMainFrame::SendTcp(const BYTE* bytes, int count) { return m_session.m_tcpLink.SendTcp(bytes, count); }

bool CMainFrame::IsServiceMode() const { return m_bServiceMode != 0; }

void CMainFrame::RepaintWindow()
{
    update();
    m_wndCanvas.Repaint();
}

CScanProgressView* CMainFrame::GetUsbScanDialog() const { return m_session.m_singleConn.GetUsbScanDialog(); }

bool CMainFrame::IsStatusReadOn() const { return m_session.m_waits.m_nStatusReadFlag != 0; }

CSDevice* CMainFrame::GetCurrentGuiDevice() const { return m_session.m_scan.m_pGuiDevice; }

void CMainFrame::RefreshDeviceTree(CSDevice* device) { m_session.m_selection.RefreshDeviceTree(device); }

void CMainFrame::RefreshIpSystemSwitcher() { m_session.m_selection.RefreshIpSystemLinks(); }

void CMainFrame::ShowDevicePanel(CSDevice* device) { m_session.m_selection.ShowDevicePanel(device); }

int CMainFrame::RunStepPrompt(const StepPromptRequest& request)
{
    CDialogGUIStep dlg(this);
    dlg.m_strCaption = request.caption;
    dlg.m_strLine1 = request.lines[0];
    dlg.m_strLine2 = request.lines[1];
    dlg.m_strLine3 = request.lines[2];
    dlg.m_strLine4 = request.lines[3];
    dlg.m_strOkCaption = request.continueCaption;
    dlg.m_strSkipCaption = request.skipCaption;
    dlg.m_nButtons = request.buttons;
    if (dlg.DoModal() != IDOK)
        return STEP_PROMPT_CANCEL;
    return dlg.m_nResult == 1 ? STEP_PROMPT_SKIP : STEP_PROMPT_CONTINUE;
}
