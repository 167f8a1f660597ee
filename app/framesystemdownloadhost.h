// The main frame's side of the system configuration download
// (scan/systemdownload.h): the route over the session's TCP link or the own
// link of a unit, the loading dialog, the log, the message boxes and the step
// timer (the frame's key timer 28).
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/timers.h"
#include "scan/scanhost.h"
#include "scan/scansession.h"
#include "scan/switcherloading.h"
#include "scan/systemdownload.h"

class CFrameSystemDownloadHost : public CSystemDownloadHost, public CSwitcherLoadingOwner {
public:
    // The log goes through the frame's session host; `loadingDialog` is the
    // open loading dialog (or null), `download` the run its "Start Load" starts.
    CFrameSystemDownloadHost(CScanSession& session, CScanSessionHost& frameHost, platform::TimerHost& frameTimers,
                             const QPointer<QWidget>& loadingDialog, CSystemDownload& download)
        : m_session(session), m_frameHost(frameHost), m_frameTimers(frameTimers), m_loadingDialog(loadingDialog),
          m_download(download)
    {
    }
    // A master controller whose own serial or USB link can carry the run.
    static bool IsOnIdleSerialLink(const CSDevice& d);

    // CSystemDownloadHost
    CSDevice* SystemSwitcher() override;
    CSwitcherLoadingView* LoadingDialog() override;
    CString MakeLogTimestamp() override;
    void AppendLog(const CString& text) override;
    void ShowDownloadError(const CString& text, const CString& caption) override;
    void ShowDownloadMessage(const CString& text) override;
    void ChooseTarget(const CString& ip, bool usb) override;
    bool HasTarget() override { return m_pTarget != nullptr; }
    void ReleaseTarget() override;
    bool ConnectRoute(const CString& ip, int port) override;
    bool IsTcpLinkUp() override;
    void DisconnectTcp() override;
    bool SendOnRoute(const std::string& bytes) override;
    CString TakeReplyLine() override;
    void ClearTcpReceived() override;
    void ClearRouteReceived() override;
    void KeepLinkAlive() override;
    void StartStepTimer() override;
    void StopStepTimer() override;
    void PostLoadingDone() override;
    std::vector<CSDevice*> DecoderUnits() override;
    void Pause(int ms) override;

    // CSwitcherLoadingOwner
    int FillSwitcherLoadingList(CSwitcherLoadingList& list) override;
    bool ShowLoadingDeviceIp() override;
    void LogLoadingStatus(const CString& text) override;
    void SaveLogToFile() override;

    // The device whose own link carries the run, or null (the TCP route).
    CSDevice* Target() const { return m_pTarget; }

private:
    CScanSession& m_session;
    CScanSessionHost& m_frameHost;
    platform::TimerHost& m_frameTimers;
    const QPointer<QWidget>& m_loadingDialog;
    CSystemDownload& m_download;  // made after this host, used only once it runs
    CSDevice* m_pTarget = nullptr;  // not owned
};
