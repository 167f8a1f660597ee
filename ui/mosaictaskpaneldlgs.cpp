#include "ui/mosaictaskpaneldlgs.h"

namespace {

using O = TaskPanelOwner;

constexpr uint32_t MOSAIC = 1u << static_cast<int>(O::Mosaic);
constexpr uint32_t ACTION_IR = 1u << static_cast<int>(O::ActionIR);

}  // namespace

CMosaicFileTaskPanelDlg::CMosaicFileTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::Mosaic},
                         {{IDC_IMPORT, BN_CLICKED, nullptr, nullptr, MOSAIC, &CMosaicFileOwner::OnImportMosaicFile}},
                         parent)
{
}

CMosaicSettingsTaskPanelDlg::CMosaicSettingsTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::Mosaic},
                         {{IDC_EDIT_SETTINGS, BN_CLICKED, nullptr, nullptr, MOSAIC,
                           &CMosaicFileOwner::OnEditMosaicSettings}},
                         parent)
{
}

CLibFileTaskPanelDlg::CLibFileTaskPanelDlg(QWidget* parent)
    : COwnedTaskPanelDlg({O::ActionIR},
                         {{IDC_UPDATE, BN_CLICKED, &CFirmwareFileOwner::OnUpdateFirmware, nullptr, ACTION_IR},
                          {IDC_BROWSE, BN_CLICKED, &CFirmwareFileOwner::OnBrowseFirmware, nullptr, ACTION_IR},
                          {IDC_WEB, BN_CLICKED, &CFirmwareFileOwner::OnWebFirmware, nullptr, ACTION_IR}},
                         parent)
{
}
