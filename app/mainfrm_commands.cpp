// The frame's own commands beside the scan, link and system commands: device
// filters, tree views, zoom, quick setup, the special controller UIs, the
// I/O-link mode, pane shortcuts, the version check and the empty commands.
#include "app/mainfrm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include <string>
#include <string_view>

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "dialogs/dialogquicksetup.h"
#include "app/frameplatform.h"
#include "scan/firmwarefiles.h"
#include "scan/systemduplicates.h"

namespace {

// Commands whose handlers are empty in this configuration.
bool IsEmptyCommand(UINT id)
{
    static const UINT ids[] = {207, 208, 598, 297, 328, 329, 330, 394, 395, 396, 397, 554, 555, 558,
                               573, 581, 593, 594, 604, 820, 32888, 533, 366, 491};
    for (UINT e : ids)
        if (e == id)
            return true;
    return (id >= 560 && id <= 571) || (id >= 575 && id <= 579) || (id >= 583 && id <= 591);
}

// "%03d.%03d.%03d." of the address followed by "001": the unit's gateway.
CString GatewayOf(const CString& address) { return FormatIp3Digit(address).Left(12) + u"001"; }

}  // namespace

bool CMainFrame::OnFrameCommand(UINT id)
{
    switch (id) {
    case 607:
    case 608:
    case 609:
        m_nDeviceFilter ^= id == 607 ? 1 : id == 608 ? 2 : 4;
        UpdateDeviceFilterButtons();
        return true;
    case 252:
    case 32920:
        OnShowNetworkTree();
        return true;
    case 253:
    case 32921:
        OnShowDeviceIcons();
        return true;
    case 265:
    case 4212:
        SetZoom(100, 1);
        SetFitToWindow(0, 1);
        return true;
    case 267:
    case 268:
        OnZoomStep(id == 267);
        return true;
    case 819:
        m_wndCanvas.Repaint();
        return true;
    case 595:
        OnToggleEmulator();
        return true;
    case 545:
    case 32928:
        OnQuickSetup();
        return true;
    case ID_UI_MEDICAL_BUTTON:
    case ID_UI_COURTROOM_BUTTON:
    case ID_UI_DEFAULT_BUTTON:
        OnSpecialControllerUi(id);
        return true;
    case 499:
        CheckCommand(499, true);
        CheckCommand(494, false);
        m_bLanControl = 1;
        return true;
    case 250:
        LoadLayout(LayoutFile(u"Layout2.xml"), u"ProjectLayout2");
        OnLinkIoAssignments();
        return true;
    case 318:  // the version check of this configuration answers 0 at once: nothing to show
        return true;
    case 319:
        OnOpenWebPage("/tessaro/downloads.htm");
        return true;
    case 351:
        OnOpenWebPage("/tessaro/techguide.htm");
        return true;
    case 352:
        OnOpenWebPage("/tessaro/overview.htm");
        return true;
    case 353:
        OnOpenWebPage("/tessaro/update_history.htm");
        return true;
    case 354:
        OnOpenWebPage("/");
        return true;
    case 359:
        return OnCmdMsg(57664);
    case 32922:
        OnNetworkScan();
        return true;
    case 32923:
        OnAddToScan();
        return true;
    case 32925:
        OnUsbDevice();
        return true;
    case 32929:
        return OnCmdMsg(547);
    default:
        break;
    }
    if (id >= 299 && id <= 307 && id != 305) {
        static const int panes[] = {130, 131, 132, 133, 134, 135, 0, 136, 137};
        return OnCmdMsg(static_cast<UINT>(panes[id - 299]));
    }
    return IsEmptyCommand(id);
}

void CMainFrame::UpdateDeviceFilterButtons()
{
    CheckCommand(607, (m_nDeviceFilter & 1) != 0);
    CheckCommand(608, (m_nDeviceFilter & 2) != 0);
    CheckCommand(609, (m_nDeviceFilter & 4) != 0);
}

void CMainFrame::OnShowNetworkTree()
{
    if (m_nTreeMode == 0)
        return;
    m_nTreeMode = 0;
    CheckCommand(252, true);
    CheckCommand(253, false);
    m_wndDevicesView.RefreshTree(0);
}

void CMainFrame::OnShowDeviceIcons()
{
    if (m_nTreeMode == 1)
        return;
    m_nTreeMode = 1;
    CheckCommand(252, false);
    CheckCommand(253, true);
    m_wndDevicesView.RefreshTree(0);
}

void CMainFrame::OnZoomStep(bool in)
{
    int zoom = m_nZoom / 10 * 10 + (in ? 10 : -10);
    if (in && zoom > 499)
        zoom = 500;
    if (!in && zoom <= 10)
        zoom = 10;
    if (zoom == m_nZoom)
        return;
    SetFitToWindow(0, 1);
    SetZoom(zoom, 1);
}

void CMainFrame::OnToggleEmulator()
{
    m_bPreviewFlag = 1;
    m_bPreviewEnding = 1;
    const bool entered = m_wndCanvas.SetPreviewMode(true) || m_wndCanvas.IsPreviewMode();
    m_bPreviewEnding = 0;
    if (!entered)
        LeavePreviewMode();
}

void CMainFrame::OnQuickSetup()
{
    CSDevice* device = m_pSelDevice;
    if (!device)
        return;
    CDialogQuickSetup dlg(this);
    dlg.m_pOwner = &m_scanHost;
    dlg.m_pDevice = device;
    dlg.m_strName = device->DeviceName;
    dlg.m_nSystemID = device->SystemID;
    dlg.m_strMainAddress = FormatIp3Digit(device->MainIPAddress);
    dlg.m_strVideoAddress = FormatIp3Digit(device->VideoIPAddress);
    if (dlg.DoModal() != IDOK)
        return;
    device->DeviceName = dlg.m_strName;
    device->SystemID = dlg.m_nSystemID;
    device->MainIPAddress = dlg.m_strMainAddress;
    device->MainIPGateway = GatewayOf(device->MainIPAddress);
    device->VideoIPAddress = dlg.m_strVideoAddress;
    device->VideoIPGateway = GatewayOf(device->VideoIPAddress);
    device->QueueWriteNetworkSettings();
}

void CMainFrame::OnSpecialControllerUi(UINT id)
{
    CSDevice* controller = m_pSelSwitcher;
    if (!controller || (controller->DeviceType != 43 && controller->DeviceType != 44))
        return;
    const int inputs = static_cast<int>(controller->Inputs.size());
    const int outputs = static_cast<int>(controller->Outputs.size());
    int mode = 0;
    if (id == ID_UI_MEDICAL_BUTTON) {
        if (inputs < 4 || outputs < 1)
            return;
        mode = 1;
    } else if (id == ID_UI_COURTROOM_BUTTON) {
        if (inputs < 4 || outputs < 3)
            return;
        mode = 2;
    }
    if (!FindAction(ID_UI_MEDICAL_BUTTON) || !FindAction(ID_UI_COURTROOM_BUTTON) || !FindAction(ID_UI_DEFAULT_BUTTON))
        return;
    controller->SpecControl = mode;
    CheckCommand(ID_UI_MEDICAL_BUTTON, mode == 1);
    CheckCommand(ID_UI_COURTROOM_BUTTON, mode == 2);
    CheckCommand(ID_UI_DEFAULT_BUTTON, mode == 0);
    m_selection.SelectController(controller, 1);
    SaveScanFile(u"Scan_" + FormatIp3Digit(m_strLocalIp) + u".js");
}

bool CMainFrame::IsIoLinkModeOn() const
{
    const CSDevice* system = m_scan.GetSwitcher(3);
    return system && system->IoLinkFlag == 1;
}

void CMainFrame::OnLinkIoAssignments()
{
    CSDevice* system = m_scan.GetSwitcher(3);
    const bool turnOn = system && system->IoLinkFlag != 1;
    CheckCommand(250, system && turnOn);
    if (!system)
        return;
    system->IoLinkFlag = turnOn ? 1 : 0;
    if (!turnOn)
        system->SelectedUnit = nullptr;
    if (m_pSelSwitcher == system)
        m_selection.SelectController(system, 1);
    m_wndDevicesView.RefreshTree(1);
    m_wndIpSystemView.RefreshTree(1);
}

void CMainFrame::ResetIoLinkMode()
{
    CheckCommand(250, false);
    if (CSDevice* system = m_scan.GetSwitcher(3)) {
        system->IoLinkFlag = 0;
        if (m_pSelSwitcher == system)
            m_selection.SelectController(system, 1);
    }
    m_wndIpSystemView.RefreshTree(1);
}

// The maker's web site is the setting [Project] web_site (http or https and a
// host, as the download server); nothing is opened without a valid one.
void CMainFrame::OnOpenWebPage(const char* path)
{
    const CString site = frameplatform::ProfileString(u"Project", u"web_site", u"", SettingsFile());
    std::string base, url;
    bool ok = ParseDownloadServer(site, &base);
    if (ok && std::string_view(path) == "/")
        url = base + "/";
    else if (ok)
        ok = BuildDownloadUrl(base, path, &url);
    if (!ok) {
        LogTimed(u"Web site not set or refused: [Project] web_site in ZVMS_Pro.ini\r\n");
        return;
    }
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}
