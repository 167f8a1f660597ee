// The main frame's side of the system configuration download
// (scan/systemdownload.h): the route over the frame's TCP link or the own
// link of a unit, the loading dialog, the log, the message boxes and the step
// timer (canvas key timer 28).
#pragma once

#include "scan/switcherloading.h"
#include "scan/systemdownload.h"

class CMainFrame;

class CFrameSystemDownloadHost : public CSystemDownloadHost, public CSwitcherLoadingOwner {
public:
    explicit CFrameSystemDownloadHost(CMainFrame& frame) : m_frame(frame) {}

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
    void SaveLogToFile() override;

    // The device whose own link carries the run, or null (the TCP route).
    CSDevice* Target() const { return m_pTarget; }

private:
    CMainFrame& m_frame;
    CSDevice* m_pTarget = nullptr;  // not owned
};
