// "Firmware Loading" (dialog 1610): follows the load of one unit outside a
// multi-device run (a bootloader load or a video-firmware upload). The unit's
// loading code creates it through the frame, writes its device and first
// status texts, keeps it as the unit's single-loading dialog and posts
// WM_BOOTLOADER_STARTED; the frame shows it modally and deletes it
// (RunSingleLoadingDialog). While it is shown the load reports into it
// through CSingleLoadingTarget and ends it, or the user closes it with "OK".
#pragma once

#include "platform/qt/cdialog.h"
#include "device/firmwareloading.h"

constexpr UINT IDD_MC_LOADING = 1610;
constexpr int IDC_MC_DEVICE = 1611;
constexpr int IDC_MC_BAR = 1612;
constexpr int IDC_MC_OK = 1613;
constexpr int IDC_MC_STATUS = 1614;
constexpr int IDC_MC_SAVESTATUS = 1615;

class CDialogMCLoading : public platform::qt::CDialog, public CSingleLoadingTarget {
public:
    explicit CDialogMCLoading(QWidget* parent = nullptr);

    CString m_strDevice = u"192.168.0.239";  // 1611
    CString m_strStatus = u"Starting...";    // 1614
    int m_nProgress = 0;
    CSingleLoadingOwner* m_pOwner = nullptr;
    int m_nResult = UNIT_RESULT_FAILED;
    bool m_bReady = false;  // after OnInitDialog; reports before then are dropped

    // CSingleLoadingTarget
    void SetProgress(int percent) override;
    void SetStatusText(const CString& text) override;
    void SetUnitResult(int result) override { m_nResult = result; }
    int GetUnitResult() const override { return m_nResult; }
    void SetDeviceText(const CString& text) override;
    void SetInitialStatusText(const CString& text) override { m_strStatus = text; }
    // WM_STEP_DONE too: success picture for result 1, failure for 0, none for 2; "OK" enabled.
    void OnLoadingFinished() override;
    // "OK" (1613): ends the dialog with IDOK.
    void OnCloseButton() override;

    // "Save Status" (1615, never visible).
    void OnSaveStatus();
    // Which result picture shows (1332, 1333 or 1334), 0 when none does.
    int VisiblePicture() const;

    BOOL OnInitDialog() override;
};

// The frame's WM_BOOTLOADER_STARTED run of a unit's single-loading dialog:
// progress 0, modal run, delete. False (nothing done) when `dialog` is none.
bool RunSingleLoadingDialog(CSingleLoadingTarget* dialog);
