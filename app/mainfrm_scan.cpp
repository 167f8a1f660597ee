// The frame's side of the scan and of the AV-over-IP command traffic: worker
// messages, timer keys, the scan file and the panes that show found units.
// The logic itself lives in the window-free scan classes the frame holds.
#include "app/mainfrm.h"

#include "device/csdevice.h"
#include "dialogs/dialogmultiloading.h"
#include "common/programfolders.h"
#include "platform/files.h"
#include "platform/messages.h"

using namespace platform;

void CMainFrame::OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT handled = 0;
    if (m_session.m_tcpLink.HandleMessage(message, wParam, lParam, handled))
        return;
    switch (message) {
    case WM_AVOIPCMD_DATA:
        OnAvoipCmdData(wParam, lParam);
        break;
    case WM_AVOIPCMD_ERROR:
        OnAvoipCmdError(wParam, lParam);
        break;
    case WM_SCANPORT_DATA:
        OnScanPortData(wParam, lParam);
        break;
    case WM_SCANPORT_ERROR:
        OnScanPortError(wParam, lParam);
        break;
    case WM_PREVIEW_READY:
        m_session.m_previewCaptures.OnPreviewReady(wParam, lParam);
        break;
    case WM_TFTP_UPLOAD:
        m_tftpFirmware.OnUploadMessage(wParam, lParam);
        break;
    default:
        break;
    }
}

LRESULT CMainFrame::OnAvoipCmdData(WPARAM, LPARAM)
{
    m_session.m_replyParser.OnAvoipCmdData(m_avoipCmdPort.Ring());
    return 1;
}

LRESULT CMainFrame::OnAvoipCmdError(WPARAM, LPARAM)
{
    if (m_avoipCmdPort.IsOpen())
        m_avoipCmdPort.Close();
    return 1;
}

LRESULT CMainFrame::OnScanPortData(WPARAM, LPARAM)
{
    m_probePool.WithList([this](TelnetScanArray& probes) { m_session.m_discovery.OnScanPortData(m_udpScanPort.Ring(), probes); });
    return 1;
}

LRESULT CMainFrame::OnScanPortError(WPARAM, LPARAM)
{
    if (m_udpScanPort.IsOpen())
        m_udpScanPort.Close();
    return 1;
}

void CMainFrame::OnFrameTimer(UINT key) { m_session.DispatchTimer(key); }

void CMainFrame::OnNetworkScan() { m_session.m_netScan.OnNetworkScan(); }

void CMainFrame::OnAddToScan() { m_session.m_netScan.OnAddToScan(); }

void CMainFrame::ShowObjectProperties(int kind, void* object)
{
    m_nCurObjectKind = kind;
    m_pCurObject = object;
    m_wndPropertiesView.ShowObjectProperties(kind, object);
}

void CMainFrame::RefreshDeviceViews() { m_session.m_waits.RefreshDeviceViews(); }

void CMainFrame::ResetForScanFile() { m_session.m_singleConn.ResetForScanFile(); }

void CMainFrame::OnConnectByIp() { m_session.m_singleConn.OnConnectByIp(); }

void CMainFrame::OnUsbDevice() { m_session.m_singleConn.OnUsbDevice(); }

void CMainFrame::OnRs232Device() { m_session.m_singleConn.OnRs232Device(); }

bool CMainFrame::LoadScanFile(const CString& name)
{
    m_session.m_scanFile.LoadScanFile(name);
    RefreshDeviceViews();
    return true;
}

void CMainFrame::SaveScanFile(const CString& name) { m_session.m_scanFile.SaveScanFile(name); }

namespace {

CString DeviceItemText(const CSDevice* d)
{
    CString name = d->NewDeviceName.IsEmpty() ? d->DeviceName : d->NewDeviceName;
    name.Trim();
    const CString& ip = d->NewMainIPAddress.IsEmpty() ? d->MainIPAddress : d->NewMainIPAddress;
    CString text = d->ModelName;
    if (!name.IsEmpty())
        text += u" " + name;
    return text + u" (" + ip + u")";
}

template <class Record>
CString RecordItemText(const Record& r)
{
    return (r.Name.IsEmpty() ? CString(u"Unnamed") : r.Name) + u" (" + r.IpAddr + u")";
}

// Image indexes the Devices pane tells its items apart by.
int UnitImage(int typeCode)
{
    switch (typeCode) {
    case 37: return 20;
    case 38: return 21;
    case 41: case 42: return 14;
    case 39: return 28;
    case 40: return 29;
    default: return 24;
    }
}

}  // namespace

void CMainFrame::FillDevicesTree(CDeviceTreeSink& tree, HTREEITEM parent)
{
    auto insert = [&](const CString& text, int image, HTREEITEM under, void* object,
                      DeviceTreeItemData::Kind kind) {
        HTREEITEM item = tree.InsertItem(text, image, under);
        if (item && object)
            tree.SetItemData(item, DeviceTreeItemData{kind, object});
        return item;
    };
    // NX2800 family: the scanned records under the switcher node.
    HTREEITEM nx2800 = insert(u"Video Over IP Switcher ", 8, parent, m_session.m_scan.GetSwitcher(0), DeviceTreeItemData::Device);
    for (int i = 0; i < m_session.m_scan.m_nTxCount && i < MAX_SCANNED_TX; ++i) {
        ScannedTxRecord& r = m_session.m_scan.m_txRecords[static_cast<size_t>(i)];
        insert(RecordItemText(r), 18, nx2800, &r, DeviceTreeItemData::Row);
    }
    for (int i = 0; i < m_session.m_scan.m_nRxCount && i < MAX_SCANNED_RX; ++i) {
        ScannedRxRecord& r = m_session.m_scan.m_rxRecords[static_cast<size_t>(i)];
        insert(RecordItemText(r), 19, nx2800, &r, DeviceTreeItemData::Row);
    }
    if (nx2800)
        tree.Expand(nx2800, true);
    // The 4K and NX5700 families: the unit devices under their switchers.
    HTREEITEM family4k = insert(u"4K Video Over IP Switcher ", 9, parent, m_session.m_scan.GetSwitcher(1), DeviceTreeItemData::Device);
    HTREEITEM family5700 =
        insert(u"NX5700 Video Over IP Switcher ", 27, parent, m_session.m_scan.GetSwitcher(2), DeviceTreeItemData::Device);
    for (const auto* list : {&m_session.m_scan.m_arrEncoders, &m_session.m_scan.m_arrDecoders}) {
        for (CSDevice* d : *list) {
            const bool nx5700 = d->DeviceType == 39 || d->DeviceType == 40;
            insert(DeviceItemText(d), UnitImage(d->DeviceType), nx5700 ? family5700 : family4k, d,
                   DeviceTreeItemData::Device);
        }
    }
    for (HTREEITEM item : {family4k, family5700})
        if (item)
            tree.Expand(item, true);
    // Every other device found.
    for (CSDevice* d : m_session.m_scan.m_arrProducts)
        insert(DeviceItemText(d), 24, parent, d, DeviceTreeItemData::Device);
}

void CMainFrame::FillOverIpTree(CDeviceTreeSink& tree, bool receivers)
{
    auto fill = [&](auto& records, int count, int image) {
        for (auto& r : records)
            r.TreeItem = nullptr;  // the items of an earlier build are gone
        for (int i = 0; i < count && i < static_cast<int>(records.size()); ++i) {
            auto& r = records[static_cast<size_t>(i)];
            r.TreeItem = tree.InsertItem(RecordItemText(r) + u" " + r.MacAddr, image, nullptr);
            if (r.TreeItem)
                tree.SetItemData(r.TreeItem, DeviceTreeItemData{DeviceTreeItemData::Row, &r});
        }
    };
    if (receivers)
        fill(m_session.m_scan.m_rxRecords, m_session.m_scan.m_nRxCount, 19);
    else
        fill(m_session.m_scan.m_txRecords, m_session.m_scan.m_nTxCount, 18);
}

bool CMainFrame::SaveLogToFile()
{
    const CString path = ProgramFolders().ProgramFolder + u"status.txt";
    WriteLog(m_logBursts.Flush());  // the lines held back so far count in the file
    if (!platform::WriteWholeFile(path, m_strLog.ToUtf8())) {
        LogTimed(u"Error: the status log could not be written to \"" + path + u"\".\r\n");
        return false;
    }
    m_strLog.Empty();
    return true;
}

void CMainFrame::SelectDevice(CSDevice* device, int force) { m_session.m_selection.SelectDevice(device, force); }

void CMainFrame::OnSystemFirmware()
{
    CDialogMultiLoading dlg(this);
    dlg.SetOwner(&m_session);
    if (dlg.DoModal() == IDOK)
        OnNetworkScan();
}
