// The system configuration download as the main frame runs it: command 592
// and the IP System pane's 32897 open the loading dialog, its "Start Load"
// starts a run, and the canvas key timer 28 steps it.
#include "app/framesystemdownload.h"

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/neighbours/deviceui.h"
#include "dialogs/dialogswitcherloading.h"
#include "platform/modal.h"
#include "app/frameplatform.h"
#include "scan/avoiptransport.h"
#include "scan/switcherloadrows.h"

namespace {

constexpr double STEP_SECONDS = 0.1;
constexpr int MASTER_CONTROLLER_TYPE = 32;

// A master controller whose own serial or USB link can carry the run.
bool IsOnIdleSerialLink(const CSDevice& d) { return d.DeviceType == MASTER_CONTROLLER_TYPE && d.IsSerialIdle(); }

}  // namespace

CSDevice* CFrameSystemDownloadHost::SystemSwitcher() { return m_frame.m_session.m_scan.GetSwitcher(3); }

// The cast gives null when no dialog is held or the held one is of another class, so callers have
// to test the result.
CSwitcherLoadingView* CFrameSystemDownloadHost::LoadingDialog()
{
    return dynamic_cast<CDialogSwitcherLoading*>(m_frame.m_pSwitcherLoadingDlg.data());
}

CString CFrameSystemDownloadHost::MakeLogTimestamp() { return m_frame.m_session.m_log.MakeLogTimestamp(); }

void CFrameSystemDownloadHost::AppendLog(const CString& text) { m_frame.m_session.m_log.AppendLog(text); }

void CFrameSystemDownloadHost::ShowDownloadError(const CString& text, const CString& caption)
{
    frameplatform::MessageBoxText(text, caption, MB_OK | MB_ICONERROR);
}

// A plain box: the program's name as its caption.
void CFrameSystemDownloadHost::ShowDownloadMessage(const CString& text) { AfxMessageBox(text, MB_OK); }

// With the USB flag the unit connected by hand carries the commands over its
// own link; without it a master controller open for GUI work at the address
// does, when it is not on an idle serial link. Otherwise the frame's TCP link.
void CFrameSystemDownloadHost::ChooseTarget(const CString& ip, bool usb)
{
    // The old target is let go first: its TextCaptureFlag goes back to 0 and m_pTarget becomes
    // null. If neither branch below picks a unit it stays null, and the route methods then use the
    // frame's TCP link.
    ReleaseTarget();
    const CScanContext& scan = m_frame.m_session.m_scan;
    if (usb) {
        m_pTarget = scan.m_pConnectedDevice;
    } else if (CSDevice* gui = scan.m_pGuiDevice; gui && IsSameIp(gui->MainIPAddress, ip) &&
                                                   gui->DeviceType == MASTER_CONTROLLER_TYPE && !gui->IsSerialIdle()) {
        m_pTarget = gui;
    }
    if (m_pTarget)
        m_pTarget->TextCaptureFlag = 1;
}

// The flag is cleared before the pointer is dropped, as the unit cannot be reached from here
// afterwards. Without a target this does nothing, so it may be called repeatedly.
void CFrameSystemDownloadHost::ReleaseTarget()
{
    if (m_pTarget)
        m_pTarget->TextCaptureFlag = 0;
    m_pTarget = nullptr;
}

// With a target chosen nothing is opened: the answer is whether the unit's own link is up, and ip
// and port go unused. Only the TCP route connects here, so ChooseTarget has to run first.
bool CFrameSystemDownloadHost::ConnectRoute(const CString& ip, int port)
{
    if (m_pTarget)
        return m_pTarget->IsConnected();
    return m_frame.m_session.m_tcpLink.ConnectTcp(ip, CString::Formatted(u"%d", port)) == 1;
}

bool CFrameSystemDownloadHost::IsTcpLinkUp() { return m_frame.m_session.m_tcpLink.IsTcpConnected(); }

void CFrameSystemDownloadHost::DisconnectTcp() { m_frame.m_session.m_tcpLink.DisconnectTcp(); }

// The count comes from the string's size, so a zero byte inside a command does not cut it short. A
// target reports success with any nonzero value, the TCP link only with 1.
bool CFrameSystemDownloadHost::SendOnRoute(const std::string& bytes)
{
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    const int count = static_cast<int>(bytes.size());
    if (m_pTarget)
        return m_pTarget->SendBytes(data, count) != 0;
    return m_frame.m_session.m_tcpLink.SendTcp(data, count) == 1;
}

// Each route has its own received text, so a reply is looked for only on the link that carried the
// command.
CString CFrameSystemDownloadHost::TakeReplyLine()
{
    if (m_pTarget)
        return m_pTarget->TakeReceivedTextUntil(u"\r");
    return m_frame.m_session.m_tcpLink.TakeReceivedTextUntil(u"\r");
}

void CFrameSystemDownloadHost::ClearTcpReceived() { m_frame.m_session.m_tcpLink.m_strReceivedText.Empty(); }

void CFrameSystemDownloadHost::ClearRouteReceived()
{
    if (m_pTarget)
        m_pTarget->ReceivedText.Empty();
    else
        ClearTcpReceived();
}

// At most one unit has its ticks cleared: the GUI unit, else the selected one, else the target.
void CFrameSystemDownloadHost::KeepLinkAlive()
{
    const CScanContext& scan = m_frame.m_session.m_scan;
    CSDevice* d = scan.m_pGuiDevice ? scan.m_pGuiDevice : scan.m_pSelectedDevice;
    if (!d)
        d = m_pTarget;
    if (d)
        d->ClearLinkTicks();
}

void CFrameSystemDownloadHost::StartStepTimer()
{
    // A step timer already running goes on unchanged.
    if (!m_frame.m_wndCanvas.IsKeyTimerRunning(static_cast<int>(TIMER_KEY_SYSCFG_DOWNLOAD)))
        m_frame.m_wndCanvas.StartElementTimer(nullptr, STEP_SECONDS, static_cast<int>(TIMER_KEY_SYSCFG_DOWNLOAD));
}

void CFrameSystemDownloadHost::StopStepTimer()
{
    m_frame.m_wndCanvas.StopKeyTimer(static_cast<int>(TIMER_KEY_SYSCFG_DOWNLOAD));
}

// The message is posted, not sent, so the caller can return before the dialog handles it. Without
// a dialog or a message target nothing happens.
void CFrameSystemDownloadHost::PostLoadingDone()
{
    if (CSwitcherLoadingView* dlg = LoadingDialog())
        if (auto target = dlg->GetMessageTarget())
            target->PostMessage(platform::WM_STEP_DONE, 0, 0);
}

std::vector<CSDevice*> CFrameSystemDownloadHost::DecoderUnits() { return m_frame.m_session.m_scan.m_arrDecoders; }

void CFrameSystemDownloadHost::Pause(int ms) { DeviceUi().Wait(ms); }

int CFrameSystemDownloadHost::FillSwitcherLoadingList(CSwitcherLoadingList& list)
{
    const CScanContext& scan = m_frame.m_session.m_scan;
    return ::FillSwitcherLoadingList(list, scan.m_pConnectedDevice, scan.m_arrProducts);
}

bool CFrameSystemDownloadHost::ShowLoadingDeviceIp() { return m_frame.StartSystemDownload(); }

void CFrameSystemDownloadHost::SaveLogToFile() { m_frame.m_session.m_log.SaveLogToFile(); }

// ---------------------------------------------------------------------------

void CMainFrame::ShowSystemLoadingDialog()
{
    if (!m_session.m_singleConn.ConfirmSaveProject())
        return;
    CSDevice* system = m_session.m_scan.GetSwitcher(3);
    if (!system)
        return;
    delete m_pSwitcherLoadingDlg.data();
    if (!IsIoLinkModeOn())
        OnLinkIoAssignments();
    CSystemDownload& d = m_systemDownload;
    // Text left from earlier TCP traffic would otherwise be taken by TakeReplyLine as a reply of
    // the new run.
    m_session.m_tcpLink.m_strReceivedText.Empty();
    d.m_bUsb = false;

    auto* dlg = new CDialogSwitcherLoading(nullptr);
    m_pSwitcherLoadingDlg = dlg;
    dlg->m_pOwner = &m_systemDownloadHost;
    const bool is4k = system->DeviceType == 43 || system->DeviceType == 44;
    if (is4k) {
        CString missing;
        dlg->m_arrUnits = MatchSystemDownloadUnits(*system, m_session.m_scan.m_arrEncoders,
                                                   m_session.m_scan.m_arrDecoders, missing);
        // The question comes up only when something is missing. Cancel gives up the command and
        // leaves no dialog behind; OK goes on with the units that were matched.
        if (!missing.IsEmpty() &&
            frameplatform::MessageBoxText(u"Not Connected Devices:\r\n" + missing, u"Warning: Not all devices connected!",
                                 MB_OKCANCEL | MB_ICONERROR) == IDCANCEL) {
            delete dlg;
            m_pSwitcherLoadingDlg.clear();
            return;
        }
    }
    // A connected unit supplies the target's name, MAC, address and port; without one the values
    // held in m_systemDownload are used. On an idle serial link the address stays empty, as the
    // run does not go over IP.
    if (CSDevice* unit = m_session.m_scan.m_pConnectedDevice) {
        dlg->m_strTargetName = unit->DeviceName;
        dlg->m_strTargetMac = unit->MainMAC;
        const bool usb = IsOnIdleSerialLink(*unit);
        dlg->m_nUsb = usb ? 1 : 0;
        dlg->m_strAddress = usb ? CString() : FormatIp3Digit(unit->MainIPAddress);
        dlg->m_nPort = UnitLoadPort(*unit);
    } else {
        dlg->m_strTargetName = d.m_strName;
        dlg->m_strTargetMac = d.m_strMac;
        dlg->m_strAddress = d.m_strIp;
        dlg->m_nPort = d.m_nPort;
        dlg->m_nUsb = 0;
    }
    dlg->m_nProgress = 0;
    // A 4K system without a single matched unit opens no dialog, even after OK to the warning. For
    // other types m_arrUnits is not filled above, so its being empty does not count.
    if (!is4k || !dlg->m_arrUnits.empty())
        dlg->DoModal();
    // The dialog was made without a parent, so it is freed here, whether it was shown or skipped.
    delete m_pSwitcherLoadingDlg.data();
    m_pSwitcherLoadingDlg.clear();
}

bool CMainFrame::StartSystemDownload() { return m_systemDownload.Start(); }

void CMainFrame::DownloadSystemConfig() { m_systemDownload.Step(); }
