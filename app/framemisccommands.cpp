/*
 * Carries out assorted main window commands: the device tree's mode and filter buttons, the quick
 * network setup, the link between the IO system and the units, the web page, the library export
 * file and the version check. The tree and link commands change their state and check marks first
 * and refresh the trees last. The link state lives on the device that GetSwitcher(3) returns,
 * where IoLinkFlag and ConnectionWork are kept equal.
 */
#include "app/framemisccommands.h"

#include <QDesktopServices>
#include <QUrl>

#include <string>
#include <string_view>

#include "app/frameplatform.h"
#include "scan/selection.h"
#include "scan/scansession.h"
#include "ui/controllerview.h"
#include "ui/sprojectview.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/dialogquicksetup.h"
#include "platform/files.h"
#include "platform/qt/cfiledialog.h"
#include "scan/firmwarefiles.h"

namespace {

// "%03d.%03d.%03d." of the address followed by "001": the unit's gateway.
CString GatewayOf(const CString& address) { return FormatIp3Digit(address).Left(12) + u"001"; }

}  // namespace

void CFrameMiscCommands::UpdateDeviceFilterButtons()
{
    // Each filter is one bit, so they combine freely: a value of 5 checks 607 and 609 and clears
    // 608.
    m_host.CheckCommand(607, (m_nDeviceFilter & 1) != 0);
    m_host.CheckCommand(608, (m_nDeviceFilter & 2) != 0);
    m_host.CheckCommand(609, (m_nDeviceFilter & 4) != 0);
}

void CFrameMiscCommands::OnShowNetworkTree()
{
    // Choosing the mode already shown returns early and spares a rebuild of the tree.
    if (m_nTreeMode == 0)
        return;
    m_nTreeMode = 0;
    m_host.CheckCommand(252, true);
    m_host.CheckCommand(253, false);
    m.devicesView.RefreshTree(0);
}

void CFrameMiscCommands::OnShowDeviceIcons()
{
    if (m_nTreeMode == 1)
        return;
    // The mode changes before RefreshTree, so the refresh can work from the new value. Commands
    // 252 and 253 act as a pair with one of them checked.
    m_nTreeMode = 1;
    m_host.CheckCommand(252, false);
    m_host.CheckCommand(253, true);
    m.devicesView.RefreshTree(0);
}

void CFrameMiscCommands::OnQuickSetup()
{
    // The pointer is used again after the modal dialog, so the device has to stay alive while the
    // dialog is open.
    CSDevice* device = m.session.m_scan.m_pSelectedDevice;
    if (!device)
        return;
    CDialogQuickSetup dlg(&m_host.Window());
    dlg.m_pScan = &m.session.m_scan;
    dlg.m_pDevice = device;
    dlg.m_strName = device->DeviceName;
    dlg.m_nSystemID = device->SystemID;
    dlg.m_strMainAddress = FormatIp3Digit(device->MainIPAddress);
    dlg.m_strVideoAddress = FormatIp3Digit(device->VideoIPAddress);
    if (dlg.DoModal() != IDOK)
        return;
    // A write the link cannot send now is refused with its reason, and the
    // unit's values stay as it reported them.
    if (!device->Link().WriteReadyOrTell(CDeviceLink::LinkWrite::NetworkSettings))
        return;
    device->DeviceName = dlg.m_strName;
    device->SystemID = dlg.m_nSystemID;
    device->MainIPAddress = dlg.m_strMainAddress;
    device->MainIPGateway = GatewayOf(device->MainIPAddress);
    device->VideoIPAddress = dlg.m_strVideoAddress;
    device->VideoIPGateway = GatewayOf(device->VideoIPAddress);
    // The call takes no values, so the device's fields have to be complete before it.
    device->Link().QueueWriteNetworkSettings();
}

bool CFrameMiscCommands::IsIoLinkModeOn() const
{
    const CSDevice* system = m.session.m_scan.GetSwitcher(3);
    // No system counts as off, and so does a flag value other than 1.
    return system && system->IoLinkFlag == 1;
}

void CFrameMiscCommands::OnLinkIoAssignments()
{
    CScanSession& session = m.session;
    CSDevice* system = session.m_scan.GetSwitcher(3);
    // Worked out before the flag changes, because the check mark and both branches below depend on
    // it.
    const bool turnOn = system && system->IoLinkFlag != 1;
    m_host.CheckCommand(250, system && turnOn);
    if (!system)
        return;
    system->IoLinkFlag = turnOn ? 1 : 0;
    // The system is online while it is linked to the units: its guarded
    // commands go out only then.
    system->ConnectionWork = system->IoLinkFlag;
    if (turnOn) {
        m.selection.RefreshSwitcherLinks(system);  // the system's entries meet the found units
    } else {
        // Cleared before the lists are coloured, so that they no longer reflect a linked unit.
        system->SelectedUnit = nullptr;
        m.selection.ColorIoLists(system);
    }
    // Selecting the system again brings its display in line with the new link state.
    if (session.m_scan.m_pSelectedController == system)
        session.m_selection.SelectController(system, 1);
    m.devicesView.RefreshTree(1);
    m.ipSystemView.RefreshTree(1);
}

// Turns the link off whatever its state was, and clears the check mark even when there is no
// system. SelectedUnit is left as it is. The lists are coloured directly only if the system is not
// the selected controller; otherwise it is selected again.
void CFrameMiscCommands::ResetIoLinkMode()
{
    CScanSession& session = m.session;
    m_host.CheckCommand(250, false);
    if (CSDevice* system = session.m_scan.GetSwitcher(3)) {
        system->IoLinkFlag = 0;
        system->ConnectionWork = 0;
        if (session.m_scan.m_pSelectedController == system)
            session.m_selection.SelectController(system, 1);
        else
            m.selection.ColorIoLists(system);
    }
    m.ipSystemView.RefreshTree(1);
}

// The maker's web site is the setting [Project] web_site (http or https and a
// host, as the download server); nothing is opened without a valid one.
void CFrameMiscCommands::OnOpenWebPage(const char* path)
{
    const CString site = frameplatform::ProfileString(u"Project", u"web_site", u"", m_host.SettingsFile());
    std::string base, url;
    bool ok = ParseDownloadServer(site, &base);
    // The bare root is put together here, and other paths go through BuildDownloadUrl, which can
    // refuse them. The path must not be null.
    if (ok && std::string_view(path) == "/")
        url = base + "/";
    else if (ok)
        ok = BuildDownloadUrl(base, path, &url);
    if (!ok) {
        m.session.m_log.LogTimed(u"Web site not set or refused: [Project] web_site in ZVMS_Pro.ini\r\n");
        return;
    }
    // The finished address is checked once more by strict parsing, so only an http or https
    // address with a host gets opened.
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")) ||
        address.host().isEmpty()) {
        m.session.m_log.LogTimed(u"Web site not set or refused: [Project] web_site in ZVMS_Pro.ini\r\n");
        return;
    }
    // When set, m_openUrl takes the address in place of the system's browser.
    if (m_openUrl)
        m_openUrl(address);
    else
        QDesktopServices::openUrl(address);
}

void CFrameMiscCommands::OnExportLibraries()
{
    // FALSE makes this a save dialog. The overwrite prompt matters because an existing file is
    // emptied below.
    platform::qt::CFileDialog dlg(FALSE, u".ldx", u"", OFN_OVERWRITEPROMPT, u"Library Export file (*.ldx)|*.ldx||",
                                  &m_host.Window());
    dlg.SetTitle(u"Export Libraries");
    if (dlg.DoModal() != IDOK)
        return;
    // Kept before the file is created, so the path stays set even if that fails.
    m_strLibraryExportFile = dlg.GetPathName();
    // The libraries are written by the library's own export; the command
    // makes the file (empty) for it.
    if (!platform::WriteWholeFile(m_strLibraryExportFile, std::string()))
        frameplatform::MessageBoxText(u"Library Export file create failed!", u"", MB_OK);
}

void CFrameMiscCommands::OnCheckVersion()
{
    // Without a check function the result is 0, which like other codes not listed here shows
    // nothing.
    switch (m_versionCheck ? m_versionCheck() : 0) {
    case 2:
        frameplatform::MessageBoxText(u"Connection with \"Vantrel\" Server failed.", u"", MB_OK);
        break;
    case 3:
        frameplatform::MessageBoxText(u"Can not recognize Tessaro Suite version on \"Vantrel\" Server.", u"", MB_OK);
        break;
    case 4: {
        CDialogVersionSame dlg(&m_host.Window());
        dlg.m_nAutoCheck = m_nAutoCheck;
        dlg.DoModal();
        // Copied back whichever way the dialog was closed, since its result is not looked at.
        m_nAutoCheck = dlg.m_nAutoCheck;
        break;
    }
    default:
        break;
    }
}
