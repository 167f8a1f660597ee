/*
 * Chooses one upload when the dialog opens and hands it to the base class, which runs it to the
 * end. A firmware counts only with both a path and its flag; with neither complete, the dialog
 * ends as cancelled.
 */
#include "dialogs/txupgradedialog.h"

namespace {

constexpr int TX_MAX_DOTS = 9;

}  // namespace

CTxUpgradeDialog::CTxUpgradeDialog(QWidget* parent)
    : CUpgradeDialog(IDD_TX_UPGRADE, IDC_TX_UPGRADE_PROGRESS, IDC_TX_UPGRADE_STATUS, TX_MAX_DOTS, parent)
{
}

BOOL CTxUpgradeDialog::OnInitDialog()
{
    CUpgradeDialog::OnInitDialog();
    // Tested first, so main wins when both are set, and the encoder firmware is not sent in that
    // opening.
    if (!MainFirmwarePath.IsEmpty() && SendMain) {
        SetWindowText(u"ZV-NX230TX Firmware Loading");
        StartMainUpload();
        return TRUE;
    }
    if (!EncoderFirmwarePath.IsEmpty() && SendEncoder) {
        SetWindowText(u"ZV-NX230TX Encoder FW Loading");
        StartSecondUpload();
        return TRUE;
    }
    EndDialog(IDCANCEL);
    return TRUE;
}

void CTxUpgradeDialog::StartMainUpload()
{
    UploadMode = UPGRADE_MODE_MAIN;
    BeginUpload(MainFirmwarePath, UploadMode);
}

void CTxUpgradeDialog::StartSecondUpload()
{
    UploadMode = UPGRADE_MODE_ENCODER;
    BeginUpload(EncoderFirmwarePath, UploadMode);
}
