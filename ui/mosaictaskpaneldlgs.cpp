/*
 * Wires the buttons of three task panel bars: each constructor passes its one owner slot to
 * COwnedTaskPanelDlg, then ties each button's click to a method of the owner interface with
 * Forward, so adding a button needs another Forward here.
 */
#include "ui/mosaictaskpaneldlgs.h"

namespace {

using O = TaskPanelOwner;

}  // namespace

CMosaicFileTaskPanelDlg::CMosaicFileTaskPanelDlg(QWidget* parent) : COwnedTaskPanelDlg({O::Mosaic}, parent)
{
    Forward(IDC_IMPORT, BN_CLICKED, &CMosaicFileOwner::OnImportMosaicFile);
}

CMosaicSettingsTaskPanelDlg::CMosaicSettingsTaskPanelDlg(QWidget* parent) : COwnedTaskPanelDlg({O::Mosaic}, parent)
{
    Forward(IDC_EDIT_SETTINGS, BN_CLICKED, &CMosaicFileOwner::OnEditMosaicSettings);
}

CLibFileTaskPanelDlg::CLibFileTaskPanelDlg(QWidget* parent) : COwnedTaskPanelDlg({O::ActionIR}, parent)
{
    Forward(IDC_UPDATE, BN_CLICKED, &CFirmwareFileOwner::OnUpdateFirmware);
    Forward(IDC_BROWSE, BN_CLICKED, &CFirmwareFileOwner::OnBrowseFirmware);
    Forward(IDC_WEB, BN_CLICKED, &CFirmwareFileOwner::OnWebFirmware);
}
