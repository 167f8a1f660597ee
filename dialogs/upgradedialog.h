// The common part of the firmware upload dialogs of the NX230 AV-over-IP line
// (CTxUpgradeDialog 1667, CRxUpgradeDialog 1668): a progress bar, a status
// text, the device, the result pictures and "OK". The upload itself is
// CFirmwareUpload, stepped on a 10 ms timer of the dialog; its progress is
// shown every 500 ms. Everything runs on the UI thread.
//
// The dialog cannot be closed while the upload runs: Escape and Enter are
// swallowed, the close box does nothing and "OK" stays disabled until the
// outcome has been shown. "Stop", enabled while the upload runs, ends it
// once the user confirms: nothing more is sent, and what was still queued
// for the unit is dropped.
#pragma once

#include <memory>

#include "platform/qt/cdialog.h"
#include "scan/firmwareupload.h"

constexpr int IDC_UPGRADE_DEVICE = 1330;      // read-only edit: DeviceText
constexpr int IDC_UPGRADE_OK = 1613;          // "OK", enabled at the end
constexpr int IDC_UPGRADE_STOP = 1614;        // "Stop", enabled while the upload runs
constexpr int IDC_UPGRADE_SAVESTATUS = 1615;  // "Save Status", hidden
constexpr int IDC_UPGRADE_DONE_PICTURE = 1332;
constexpr int IDC_UPGRADE_FAIL_PICTURE = 1333;
constexpr int IDC_UPGRADE_BUSY_PICTURE = 1334;

class CUpgradeDialog : public platform::qt::CDialog {
public:
    // The frame's command traffic; no upload runs without it.
    CUpgradeCommandSink* Frame = nullptr;
    CString TargetIp;
    CString DeviceText;
    int FileSize = 0;
    int SentOffset = 0;
    int UploadStatus = 0;
    int Result = 0;  // 1 after success

    // WM_STEP_DONE, and the end of the upload: result picture, "OK" enabled.
    LRESULT OnProgress(WPARAM wParam = 0, LPARAM lParam = 0);
    // "OK" (1613).
    void OnCloseButton();
    // "Save Status" (1615).
    void OnSaveStatus();
    // "Stop" (1614): asks, then ends the upload that runs.
    void OnStopButton();
    // From the start of an upload until its outcome has been shown.
    bool IsWorking() const { return m_bWorking; }

    void EndDialog(int result) override;

protected:
    CUpgradeDialog(UINT templateId, int barId, int textId, int maxDots, QWidget* parent);
    BOOL OnInitDialog() override;
    // Starts the upload of the file with header byte `mode`.
    void BeginUpload(const CString& path, int mode);
    bool PreTranslateKeyDown(UINT vkey) override;
    void OnCancel() override;
    void OnTimer(UINT id) override;

private:
    void ShowProgress();
    void StopTimers();

    int m_nBarId;
    int m_nTextId;
    int m_nMaxDots;
    CUpgradeProgress m_progress;
    std::unique_ptr<CFirmwareUpload> m_upload;
    bool m_bWorking = false;
};
