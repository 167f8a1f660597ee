/*
 * Shows one mosaic of a switcher as three read-only rows and offers a file bar and a settings bar
 * beneath them. BuildGroups creates the widgets, and BindDevice later fills them from whatever
 * SelectedMosaic returns for the device. An import reads a JSON layout chosen by the user, applies
 * it to the device and its mosaic, then shows the device again and refreshes the trees. Since the
 * import can outlast the binding, the bound device is compared again before its data is used.
 */
#include "ui/panels/taskmosaicproperties.h"

#include <QLineEdit>

#include "device/mosaiclayoutfile.h"
#include "device/neighbours/devicesessionroles.h"
#include "platform/modal.h"
#include "platform/qt/cfiledialog.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::CXTPTaskPanelGroupItem;

namespace {

constexpr const char16_t* GROUP_CAPTION = u"Mosaic Information";

}  // namespace

CTaskMosaicProperties::CTaskMosaicProperties() : CPropPanel(TaskPanelOwner::Mosaic, MacCompare::Text) {}

QLineEdit* CTaskMosaicProperties::AddReadOnlyRow(const CString& caption)
{
    m_pGroup->AddTextItem(caption);
    auto* edit = new QLineEdit(&m_wndTaskPanel);
    edit->setFrame(true);
    edit->setMinimumHeight(PANEL_CONTROL_HEIGHT);
    edit->setReadOnly(true);
    m_pGroup->AddControlItem(edit, 0);
    return edit;
}

void CTaskMosaicProperties::BuildGroups()
{
    m_pGroup = AddGroup(GROUP_CAPTION, GroupStart::Fixed);
    m_pName = AddReadOnlyRow(u"Mosaic Name:");
    m_pId = AddReadOnlyRow(u"Mosaic ID:");
    m_pOutputs = AddReadOnlyRow(u"Number of Outputs:");
    // Unlike the other panels' bars, these keep the margins of the group's other rows.
    const CXTPTaskPanelGroupItem* lastRow = m_pGroup->GetAt(m_pGroup->GetItemCount() - 1);
    // Taken before the bars are added, while the last item is still the outputs edit; a null last
    // item gives zero margins.
    const QMargins margins = lastRow ? lastRow->GetMargins() : QMargins();
    auto place = [&](COwnedTaskPanelDlg& bar, UINT idd) {
        bar.Create(idd, &m_wndTaskPanel);
        bar.SetOwner(TaskPanelOwner::Mosaic, this);
        if (CXTPTaskPanelGroupItem* item = bar.AddToGroup(m_pGroup))
            item->SetMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
    };
    place(m_wndFile, CMosaicFileTaskPanelDlg::IDD);
    place(m_wndSettings, CMosaicSettingsTaskPanelDlg::IDD);
}

// Without a selected mosaic or a main frame it returns early, leaving the rows with their previous
// text.
void CTaskMosaicProperties::BindDevice(CSDevice& device)
{
    const VideoWallInfo* mosaic = SelectedMosaic(device);
    if (!mosaic || !GetHost() || !GetHost()->HasMainFrame())
        return;
    SetPaneButton(PANE_BUTTON_READ, PANE_BUTTON_ENABLED);
    m_pGroup->SetCaption(GROUP_CAPTION);
    m_pName->setText(platform::qt::ToQString(mosaic->Name));
    m_pId->setText(QString::number(mosaic->ID));
    // The output count of a mosaic entry is carried in MainVer.
    m_pOutputs->setText(QString::number(mosaic->MainVer));
    CheckModified();
}

// The rows cannot be edited, so the result is false on every path and Update gets state 0.
// Re-write is enabled only for a device that has an Owner.
bool CTaskMosaicProperties::CheckModified()
{
    CSDevice* device = GetDevice();
    if (device && device->Owner)
        SetPaneButton(PANE_BUTTON_REWRITE, PANE_BUTTON_ENABLED);
    if (!device)
        return false;
    SetPaneButton(PANE_BUTTON_UPDATE, 0);
    return false;
}

void CTaskMosaicProperties::OnImportMosaicFile()
{
    CSDevice* device = GetDevice();
    if (!GetHost() || !GetHost()->HasMainFrame() || !device || !SelectedMosaic(*device))
        return;
    platform::qt::CFileDialog dlg(TRUE, u".json", CString(), OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                                  u"Vantrel Mosaic files (*.json)|*.json||", this);
    dlg.SetTitle(u"Import Mosaic Configuration");
    if (dlg.DoModal() != IDOK)
        return;
    // The dialog kept the event loop running: the host unbinds a switcher
    // that went meanwhile, and its mosaics may have been rebuilt.
    if (GetDevice() != device)
        return;
    VideoWallInfo* mosaic = SelectedMosaic(*device);
    if (!mosaic)
        return;
    MosaicLayout layout;
    const MosaicFileError error = ReadMosaicLayoutFile(dlg.GetPathName(), *mosaic, layout);
    if (error != MosaicFileError::None) {
        AfxMessageBox(MosaicFileMessage(error, dlg.GetFileName()), MB_OK);
        return;
    }
    // The callback lets the import ask whether this panel still shows the same device; it compares
    // pointers only, so it never dereferences a device that has gone.
    const MosaicImportResult result =
        ImportMosaicLayout(*device, *mosaic, layout, [this, device] { return GetDevice() == device; });
    // Leaves before device is touched again, as the pointer may no longer be valid.
    if (!result.switcherShown)
        return;
    SetDevice(device);
    if (CDeviceSessionRoles* frame = device->Owner) {
        frame->Panes().RefreshIpSystemTree();
        frame->Panes().RefreshProjectTree(1);
    }
    // Told once the panel and the trees show what was stored.
    if (!result.unreached.empty())
        AfxMessageBox(MosaicUnreachedMessage(result.unreached), MB_OK | MB_ICONEXCLAMATION);
}
