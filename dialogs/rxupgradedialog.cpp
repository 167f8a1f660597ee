/*
 * Starts one upload in decoder mode as soon as the dialog opens; the base class then drives it by
 * timers and decides when the dialog may close.
 */
#include "dialogs/rxupgradedialog.h"

namespace {

constexpr int RX_MAX_DOTS = 17;

}  // namespace

CRxUpgradeDialog::CRxUpgradeDialog(QWidget* parent)
    : CUpgradeDialog(IDD_RX_UPGRADE, IDC_RX_UPGRADE_PROGRESS, IDC_RX_UPGRADE_STATUS, RX_MAX_DOTS, parent)
{
}

BOOL CRxUpgradeDialog::OnInitDialog()
{
    CUpgradeDialog::OnInitDialog();
    if (FirmwarePath.IsEmpty()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    StartUpload();
    return TRUE;
}

void CRxUpgradeDialog::StartUpload()
{
    BeginUpload(FirmwarePath, UPGRADE_MODE_DECODER);
}
