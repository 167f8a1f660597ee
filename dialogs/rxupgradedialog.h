// "ZV-NX230RX Firmware Loading" (dialog 1668): loads a firmware file into an
// NX230 decoder. The opener sets Frame, TargetIp, DeviceText and FirmwarePath,
// then runs DoModal; an empty path closes the dialog as cancelled.
#pragma once

#include "dialogs/upgradedialog.h"

constexpr UINT IDD_RX_UPGRADE = 1668;
constexpr int IDC_RX_UPGRADE_PROGRESS = 1679;
constexpr int IDC_RX_UPGRADE_STATUS = 1680;

class CRxUpgradeDialog : public CUpgradeDialog {
public:
    explicit CRxUpgradeDialog(QWidget* parent = nullptr);

    CString FirmwarePath;

    BOOL OnInitDialog() override;
    void StartUpload();
};
