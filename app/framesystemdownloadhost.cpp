// The system configuration download as the main frame runs it: command 592
// and the IP System pane's 32897 open the loading dialog (app/framesystemcommands.cpp),
// its "Start Load" starts a run, and the frame's key timer 28 steps it.
#include "app/framesystemdownloadhost.h"

#include "app/framecommands.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/neighbours/deviceui.h"
#include "dialogs/dialogswitcherloading.h"
#include "platform/modal.h"
#include "app/frameplatform.h"
#include "scan/avoiptransport.h"
#include "scan/switcherloadrows.h"

namespace {

constexpr UINT STEP_MS = 100;
constexpr int MASTER_CONTROLLER_TYPE = 32;

}  // namespace

bool CFrameSystemDownloadHost::IsOnIdleSerialLink(const CSDevice& d)
{
    return d.DeviceType == MASTER_CONTROLLER_TYPE && d.Link().IsSerialIdle();
}

CSDevice* CFrameSystemDownloadHost::SystemSwitcher() { return m_session.m_scan.GetSwitcher(3); }

CSwitcherLoadingView* CFrameSystemDownloadHost::LoadingDialog()
{
    return dynamic_cast<CDialogSwitcherLoading*>(m_loadingDialog.data());
}

// The session's status log.
CString CFrameSystemDownloadHost::MakeLogTimestamp() { return m_session.m_log.MakeLogTimestamp(); }

void CFrameSystemDownloadHost::AppendLog(const CString& text) { m_session.m_log.AppendLog(text); }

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
    ReleaseTarget();
    const CScanContext& scan = m_session.m_scan;
    if (usb) {
        m_pTarget = scan.m_pConnectedDevice;
    } else if (CSDevice* gui = scan.m_pGuiDevice; gui && IsSameIp(gui->MainIPAddress, ip) &&
                                                   gui->DeviceType == MASTER_CONTROLLER_TYPE && !gui->Link().IsSerialIdle()) {
        m_pTarget = gui;
    }
    if (m_pTarget)
        m_pTarget->Link().TextCaptureFlag = 1;
}

void CFrameSystemDownloadHost::ReleaseTarget()
{
    if (m_pTarget)
        m_pTarget->Link().TextCaptureFlag = 0;
    m_pTarget = nullptr;
}

bool CFrameSystemDownloadHost::ConnectRoute(const CString& ip, int port)
{
    if (m_pTarget)
        return m_pTarget->Link().IsConnected();
    return m_session.m_tcpLink.ConnectTcp(ip, CString::Formatted(u"%d", port)) == 1;
}

bool CFrameSystemDownloadHost::IsTcpLinkUp() { return m_session.m_tcpLink.IsTcpConnected(); }

void CFrameSystemDownloadHost::DisconnectTcp() { m_session.m_tcpLink.DisconnectTcp(); }

bool CFrameSystemDownloadHost::SendOnRoute(const std::string& bytes)
{
    const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
    const int count = static_cast<int>(bytes.size());
    if (m_pTarget)
        return m_pTarget->Link().SendBytes(data, count) != 0;
    return m_session.m_tcpLink.SendTcp(data, count) == 1;
}

CString CFrameSystemDownloadHost::TakeReplyLine()
{
    if (m_pTarget)
        return m_pTarget->Link().TakeReceivedTextUntil(u"\r");
    return m_session.m_tcpLink.TakeReceivedTextUntil(u"\r");
}

void CFrameSystemDownloadHost::ClearTcpReceived() { m_session.m_tcpLink.m_strReceivedText.Empty(); }

void CFrameSystemDownloadHost::ClearRouteReceived()
{
    if (m_pTarget)
        m_pTarget->ReceivedText.Empty();
    else
        ClearTcpReceived();
}

void CFrameSystemDownloadHost::KeepLinkAlive()
{
    const CScanContext& scan = m_session.m_scan;
    CSDevice* d = scan.m_pGuiDevice ? scan.m_pGuiDevice : scan.m_pSelectedDevice;
    if (!d)
        d = m_pTarget;
    if (d)
        d->Link().ClearLinkTicks();
}

void CFrameSystemDownloadHost::StartStepTimer()
{
    // A step timer already running goes on unchanged.
    if (!m_frameTimers.IsTimerRunning(TIMER_KEY_SYSCFG_DOWNLOAD))
        m_frameTimers.SetTimer(TIMER_KEY_SYSCFG_DOWNLOAD, STEP_MS);
}

void CFrameSystemDownloadHost::StopStepTimer()
{
    m_frameTimers.KillTimer(TIMER_KEY_SYSCFG_DOWNLOAD);
}

void CFrameSystemDownloadHost::PostLoadingDone()
{
    if (CSwitcherLoadingView* dlg = LoadingDialog())
        if (auto target = dlg->GetMessageTarget())
            target->PostMessage(platform::WM_STEP_DONE, 0, 0);
}

std::vector<CSDevice*> CFrameSystemDownloadHost::DecoderUnits() { return m_session.m_scan.m_arrDecoders; }

void CFrameSystemDownloadHost::Pause(int ms) { DeviceUi().Wait(ms); }

int CFrameSystemDownloadHost::FillSwitcherLoadingList(CSwitcherLoadingList& list)
{
    const CScanContext& scan = m_session.m_scan;
    return ::FillSwitcherLoadingList(list, scan.m_pConnectedDevice, scan.m_arrProducts);
}

bool CFrameSystemDownloadHost::ShowLoadingDeviceIp() { return m_download.Start(); }

void CFrameSystemDownloadHost::SaveLogToFile() { m_session.m_log.SaveLogToFile(); }

void CFrameSystemDownloadHost::LogLoadingStatus(const CString& text) { m_session.m_log.LogTimed(text + u"\r\n"); }
