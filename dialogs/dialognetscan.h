// "Network Scanning" (dialog 1685): the modal progress dialog of a network
// scan. It does not scan: on opening it starts the frame's scan timers, whose
// ticks report into it through CScanProgressView; Stop ends the scan early,
// and so does closing the window while the scan runs (Esc leaves it running).
#pragma once

#include "dialogs/scanprogressdlg.h"

constexpr UINT IDD_NET_SCAN = 1685;

class CDialogNetScan : public CScanProgressDlg {
public:
    explicit CDialogNetScan(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnStop() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};
