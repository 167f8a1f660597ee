// "USB Scanning" (dialog 1722): the progress dialog of a USB connection. The
// link detection of the device opened for it reports in through the frame's
// pointer (SetCurrentPort, SetProgress, SetStatusText, SetFound, OnScanFinished).
#pragma once

#include "dialogs/scanprogressdlg.h"

constexpr UINT IDD_USB_SCAN = 1722;

class CDialogUSBScan : public CScanProgressDlg {
public:
    explicit CDialogUSBScan(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnStop() override;
};
