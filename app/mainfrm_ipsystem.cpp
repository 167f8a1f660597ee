// The frame's side of the IP System pane: the tree builder, the new video
// wall, the wall layouts of the 4K switcher and the drag hand-over between
// the Devices tree and the IP System tree.
#include "app/mainfrm.h"

#include <memory>

#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "common/programfolders.h"
#include "dialogs/newsystemdialogs.h"
#include "platform/qt/cfiledialog.h"
#include "ui/dragdroptreectrl.h"

HTREEITEM CMainFrame::BuildIpSystemTree(CDeviceTreeSink* tree, int showAddresses, HTREEITEM parent)
{
    const auto& switchers = m_session.m_scan.m_arrSwitchers;
    if (!tree || switchers.size() < 4)
        return nullptr;
    HTREEITEM root = tree->InsertItem(u"IP Matrix System Configuration", 0, parent);
    if (!root)
        return nullptr;
    tree->SetItemColor(root, TREE_COLOR_BLACK);
    tree->SetItemState(root, 6u << 12, TREE_STATE_IMAGE_MASK);
    for (size_t i = 3; i < switchers.size(); ++i)
        if (CSDevice* system = switchers[i])
            system->AddToTree(tree, showAddresses, root);
    tree->Expand(root, true);
    return root;
}

VideoWallInfo* CMainFrame::OnAddVideoWall(int firstOutput, BOOL family1)
{
    const auto& switchers = m_session.m_scan.m_arrSwitchers;
    if (switchers.size() < 4 || !switchers[3])
        return nullptr;
    CDialogNewVideoWall dlg(this);
    dlg.m_pFrame = this;
    dlg.m_nStartDisplay = firstOutput;
    dlg.m_bLargeWallCheck = family1 ? 1 : 0;
    dlg.m_pSwitcher = switchers[3];
    if (dlg.DoModal() != IDOK)
        return nullptr;
    auto wall = std::make_unique<VideoWallInfo>();
    wall->Name = dlg.m_strName;
    wall->MainHor = dlg.m_nHorizontal;
    wall->MainVer = dlg.m_nVertical;
    wall->MainFirst = dlg.m_nStartDisplay;
    wall->MosaicType = dlg.m_nMosaic;
    return wall.release();
}

void CMainFrame::ApplyVideoWallLayouts()
{
    CSDevice* switcher = m_session.m_scan.GetSwitcher(1);
    if (!switcher || m_session.m_scan.m_pSelectedController != switcher)
        return;
    for (const auto& wall : switcher->VideoWalls)
        if (wall)
            switcher->ApplyVideoWallLayout(wall.get());
}

void CMainFrame::LinkTreeDropPartners()
{
    CDragDropTreeCtrl* devices = m_wndDevicesView.Tree();
    CDragDropTreeCtrl* system = m_wndIpSystemView.Tree();
    if (!devices || !system)
        return;
    devices->SetDropPartner(system, m_wndIpSystemView.GetWindow());
    system->SetDropPartner(devices, m_wndDevicesView.GetWindow());
}

void CMainFrame::SaveIpMatrixConfigAs()
{
    CSDevice* system = m_session.m_scan.GetSwitcher(3);
    if (!system)
        return;
    CString extension = u".swt";
    CString filter = u"IP Matrix System Configuration file (*.swt)|*.swt||";
    CString title = u"Save IP Matrix System Configuration As";
    if (system->DeviceType == 43) {
        extension = u".zsw";
        filter = u"4K IP Matrix System Configuration file (*.zsw)|*.zsw||";
        title = u"Save 4K IP Matrix System Configuration As";
    } else if (system->DeviceType == 44) {
        extension = u".zsw";
        filter = u"NX5700 IP Matrix System Configuration file (*.zsw)|*.zsw||";
        title = u"Save NX5700 IP Matrix System Configuration As";
    }
    platform::qt::CFileDialog dlg(FALSE, extension, CString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    dlg.SetTitle(title);
    dlg.SetInitialDir(ProgramFolders().SwitchersFolder);
    if (dlg.DoModal() != IDOK)
        return;
    // Systems live in the switchers folder, which is what the system list
    // shows: the chosen name is saved there, with the family's extension.
    CString name = dlg.GetFileName();
    if (name.Right(4).CompareNoCase(extension) != 0)
        name += extension;
    if (!SaveSystemAsc(name))
        return;
    if (m_session.m_scan.m_arrSwitchers.size() > 3)
        m_session.m_selection.SelectController(system, 1);
    m_wndIpSystemView.m_strSystemName = (extension == u".zsw" ? CString(u"(4K) ") : CString()) + name.Left(name.GetLength() - 4);
    m_wndIpSystemView.ReloadSystemList();
}
