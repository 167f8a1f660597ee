// "ZV-NX230TX Firmware Loading" (dialog 1667): loads the main or the encoder
// firmware into an NX230 encoder. The opener sets Frame, TargetIp, DeviceText,
// one path and its flag, then runs DoModal.
#pragma once

#include "dialogs/upgradedialog.h"

constexpr UINT IDD_TX_UPGRADE = 1667;
constexpr int IDC_TX_UPGRADE_PROGRESS = 1675;
constexpr int IDC_TX_UPGRADE_STATUS = 1681;

class CTxUpgradeDialog : public CUpgradeDialog {
public:
    explicit CTxUpgradeDialog(QWidget* parent = nullptr);

    CString MainFirmwarePath;
    CString EncoderFirmwarePath;
    int UploadMode = 0;  // 1 main, 2 encoder firmware: the chunks' first header byte
    BYTE SendMain = 0;
    BYTE SendEncoder = 0;

    BOOL OnInitDialog() override;
    void StartMainUpload();
    void StartSecondUpload();
};
