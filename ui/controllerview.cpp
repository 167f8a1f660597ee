/*
 * Shows the open IP system as a tree of inputs, outputs and video walls, and turns toolbar
 * commands, clicks and drags into work on it. A table edit goes through CSwitcherTables, reselects
 * the system if it is the selected controller, and then rebuilds the tree. A rebuild replaces the
 * rows, so the remembered row and the open nodes are noted in the CSDevice, not in the widget. A
 * drag runs in two steps: a drag-over handler sets m_bDragFromDevices and the drop mark, then
 * OnTreeDrop reads that flag to choose between moving an entry and linking one.
 */
#include "ui/controllerview.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <unistd.h>

#include "ui/commandids.h"
#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/programfolders.h"
#include "shell/loglines.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "device/switchertables.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/dialogshowerrors.h"
#include "platform/modal.h"
#include "scan/scansession.h"
#include "scan/switcherunits.h"
#include "scan/systemfiles.h"
#include "ui/cmdui.h"
#include "ui/dragdroptreectrl.h"
#include "ui/panetoolbars.h"
#include "ui/propertiesview.h"
#include "ui/sprojectview.h"
#include "ui/treesink.h"

namespace {

// Commands of the system combo's handler that no control carries.
constexpr UINT ID_IPS_NEW_SYSTEM = 32895;
constexpr UINT ID_IPS_APPLY_WALL = 32906;
// The pane answers the ids from 32891 to 32907 except ID_IPS_LOAD_TO_CONTROLLER. The two ids
// declared above lie inside that range, so they reach the same switch as the toolbar's own.
constexpr UINT ID_IPS_FIRST = ID_IPS_SELECT_SYSTEM;
constexpr UINT ID_IPS_LAST = ID_IPS_SAVE_AS;

// The tree's GUI-project commands: nothing sets the project they act on.
constexpr UINT ID_TREE_GUI_COPY = 1007;
constexpr UINT ID_TREE_GUI_PASTE = 1008;

bool IsNx5700Type(int type) { return type == 39 || type == 40; }
// A decoder of type 42 whose A/V status was never read cannot join large walls.
bool IsRestrictedDecoder(const CSDevice* unit) { return unit->DeviceType == 42 && unit->AvStatusSeen != 1; }

// Clicks on the rows of such a system look for a found unit before they try the scan record
// tables.
bool IsFourKSystem(const CSDevice& system)
{
    return system.DeviceType == DEVTYPE_NX470_SWITCHER || system.DeviceType == DEVTYPE_NX5700_SWITCHER;
}

// The found unit a 4K system's entry stands for: the encoder (or decoder) of
// the system's family at the entry's address, the one at its link index
// first. An entry bound to such a unit has its link index in the found
// units' list, not in the NX2800 scan tables. Null when no such unit was found.
CSDevice* UnitOfFourKEntry(const CScanContext& ctx, const CSDevice& system, const IODeviceInfo& entry, bool input)
{
    // Each type other than NX5700 counts as Nx470 here, so the caller must have checked
    // IsFourKSystem first.
    const SwitcherFamily family =
        system.DeviceType == DEVTYPE_NX5700_SWITCHER ? SwitcherFamily::Nx5700 : SwitcherFamily::Nx470;
    const std::vector<CSDevice*>& units = input ? ctx.m_arrEncoders : ctx.m_arrDecoders;
    // The list may hold null slots. A unit of the other family, of the other direction or at
    // another address does not match either.
    const auto holds = [&](const CSDevice* unit) {
        return unit && (input ? IsFamilyEncoder(family, unit->DeviceType) : IsFamilyDecoder(family, unit->DeviceType)) &&
               IsSameIp(unit->MainIPAddress, entry.IP);
    };
    // The link index is a hint that must pass the same test as any other unit. With three units in
    // the list, an index of 5 or -1 goes straight to the search below.
    if (entry.Index >= 0 && static_cast<size_t>(entry.Index) < units.size() && holds(units[static_cast<size_t>(entry.Index)]))
        return units[static_cast<size_t>(entry.Index)];
    const auto found = std::find_if(units.begin(), units.end(), holds);
    return found == units.end() ? nullptr : *found;
}

// A scanned NX2800 record that a 4K system's entry was linked to holds the
// entry's MAC; a record that only sits at the entry's link index does not.
bool RecordHoldsEntry(const ScannedUnitCommon& record, const IODeviceInfo& entry)
{
    // An empty or all-zero MAC identifies no unit, so it is refused before the compare; otherwise
    // an entry without an address could match a record without one.
    return !entry.MAC.IsEmpty() && !IsSameMac(entry.MAC, u"00:00:00:00:00:00") && IsSameMac(record.MacAddr, entry.MAC);
}

}  // namespace

CControllerView::CControllerView() { m_nToolBarID = PaneToolbars::IDR_IP_SYSTEM; }
CControllerView::~CControllerView() = default;

QWidget* CControllerView::OnCreateView(QWidget* parent)
{
    auto* tree = new CDragDropTreeCtrl(parent);
    tree->setProperty("zvId", IDC_IPSYSTEM_TREE);
    tree->setObjectName(QStringLiteral("IpSystemTree"));
    tree->setHeaderHidden(true);
    // With the stretch off and the column sized to its contents, a long row widens the column and
    // can be scrolled to instead of being cut at the pane's edge.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->m_nPaneKind = TREE_PANE_IP_SYSTEM;
    tree->SetCommandHandler([this](UINT id) { OnTreeCommand(id); });
    // The tree is the context object of these connections, so they end with it. The handlers
    // capture the view, which therefore has to outlive the tree.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { OnSelChanged(current, previous); });
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [this](QTreeWidgetItem* item) { OnItemExpanded(item); });
    // Collapsing shares the handler of expanding, because RememberExpansion reads the row's
    // present state instead of being told which of the two happened.
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [this](QTreeWidgetItem* item) { OnItemExpanded(item); });
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this](QTreeWidgetItem*, int) { OnDoubleClick(); });
    m_sink = std::make_unique<CQtTreeSink>(tree, ShellIcons::TreeImages::IpSystem);
    RefreshTree(0);
    return tree;
}

CDragDropTreeCtrl* CControllerView::Tree() const { return qobject_cast<CDragDropTreeCtrl*>(GetChild()); }

// Null while the pane has no tree. If the pane's tree is not the one the sink was made for, a new
// sink is made, so rows do not go into an old widget.
CQtTreeSink* CControllerView::Sink()
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return nullptr;
    if (!m_sink || m_sink->Tree() != tree)
        m_sink = std::make_unique<CQtTreeSink>(tree, ShellIcons::TreeImages::IpSystem);
    return m_sink.get();
}

// The open system sits at index 3 of the switcher list. The result is null without services, with
// fewer than four entries or with an empty slot, so callers check it. Ask again after a load or a
// tree build instead of keeping the pointer.
CSDevice* CControllerView::System() const
{
    if (!Held())
        return nullptr;
    const auto& list = Session().m_scan.m_arrSwitchers;
    return list.size() > 3 ? list[3] : nullptr;
}

int CControllerView::ImageOf(QTreeWidgetItem* item) const { return item ? CQtTreeSink::ImageOf(item) : -1; }
void* CControllerView::DataOf(QTreeWidgetItem* item) const { return item ? CQtTreeSink::ObjectOf(item) : nullptr; }

void CControllerView::SetServices(const CPaneServices* services)
{
    // The base class takes the pointer before Held is asked; a pane left without services stops
    // after this step.
    CPaneView::SetServices(services);
    if (!Held())
        return;
    Files().LoadSwitchFiles();
    FillCombo(&Files().m_arrSystems, -1);
    RefreshTree(1);
}

// Reads the list of system files again and reopens the remembered system if its name is still
// listed. A name that is gone is not loaded, and the tree is rebuilt in either case.
void CControllerView::ReloadSystemList()
{
    if (!Held())
        return;
    Files().LoadSwitchFiles();
    const std::vector<CString>& names = Files().m_arrSystems;
    FillCombo(&names, -1);
    SelectComboText(PaneToolbars::NOT_SELECTED);
    if (!m_strSystemName.IsEmpty() && std::find(names.begin(), names.end(), m_strSystemName) != names.end()) {
        Files().LoadSwitchFile(m_strSystemName);
        SelectComboText(m_strSystemName);
    }
    RefreshTree(1);
}

// A non-zero keepPlace brings the row at the top of the view back there after the rebuild. Row
// handles do not survive, so the place is remembered as the row's image and, for an input or
// output, its table index. With the third input on top, topIndex is 2 and the new tree scrolls to
// the row that GetInputTreeItem(2) gives.
void CControllerView::RefreshTree(int keepPlace)
{
    CQtTreeSink* sink = Sink();
    CDragDropTreeCtrl* tree = Tree();
    if (!sink || !tree)
        return;
    ++m_nRefreshCount;
    CSDevice* system = System();
    int topImage = -1;
    void* topData = nullptr;
    int topIndex = -1;
    if (system && keepPlace) {
        if (HTREEITEM top = tree->GetFirstVisibleItem()) {
            topImage = tree->GetItemImage(top);
            topData = reinterpret_cast<void*>(tree->GetItemData(top));
            if (topImage == IMAGE_INPUT)
                topIndex = CSwitcherTables(*system).IndexOfInput(static_cast<IODeviceInfo*>(topData));
            else if (topImage == IMAGE_OUTPUT)
                topIndex = CSwitcherTables(*system).IndexOfOutput(static_cast<IODeviceInfo*>(topData));
        }
    }
    tree->ClearSelection();
    // The top row had to be read before this point, since clearing destroys the rows.
    sink->Clear();
    if (Held()) {
        sink->BeginBatch();
        Files().BuildIpSystemTree(sink, m_bShowAddresses, nullptr);
        sink->EndBatch();
        // Asked for again after the build, and null if no system is open; the steps below work on
        // this pointer, not on the one from before.
        system = System();
        // The switcher's rows carry the tree's lock bit in their state image;
        // inputs and outputs are reordered by dragging, so theirs is taken off.
        if (system) {
            // An entry without a row is skipped. The state 0 under the mask TREE_STATE_LOCKED
            // clears that bit and leaves the other state bits as they are.
            for (const auto* list : {&system->Inputs, &system->Outputs})
                for (const auto& entry : *list)
                    if (entry && entry->TreeItem)
                        tree->SetItemState(entry->TreeItem, 0, TREE_STATE_LOCKED);
        }
        HTREEITEM top = nullptr;
        if (system && topImage >= 0) {
            // TreeItems holds the switcher, inputs, outputs and walls rows at 0 to 3, the same
            // order RememberExpansion uses for TreeExpand. A single wall or an output under a wall
            // has no case, so the tree is not scrolled for it.
            switch (topImage) {
            case IMAGE_SWITCHER: top = system->TreeItems[0]; break;
            case IMAGE_INPUTS: top = system->TreeItems[1]; break;
            case IMAGE_OUTPUTS: top = system->TreeItems[2]; break;
            case IMAGE_VIDEO_WALLS: top = system->TreeItems[3]; break;
            case IMAGE_INPUT:
                if (topIndex >= 0)
                    top = CSwitcherTables(*system).GetInputTreeItem(topIndex);
                break;
            case IMAGE_OUTPUT:
                if (topIndex >= 0)
                    top = CSwitcherTables(*system).GetOutputTreeItem(topIndex);
                break;
            default: break;
            }
        }
        if (top) {
            tree->scrollToItem(CQtTreeSink::Item(top), QAbstractItemView::PositionAtTop);
            // Scrolling to an indented row can also shift the view sideways; this returns it to
            // the left edge.
            tree->horizontalScrollBar()->setValue(0);
        }
        // The remembered row must belong to the new tree by now. OnTreeItemClick sets it, and
        // clears it when the switcher's own row is clicked, in which case no row is asked for.
        if (system && system->TreeSelectItem) {
            tree->AddToSelection(system->TreeSelectItem);
            tree->SelectItem(system->TreeSelectItem);
        }
    }
    UpdateToolbar();
}

void CControllerView::UpdateToolbar()
{
    if (Held()) {
        // The combo is refilled first and the remembered name chosen after it, because the choice
        // has to be made among the new entries.
        FillCombo(&Files().m_arrSystems, -1);
        if (!m_strSystemName.IsEmpty())
            SelectComboText(m_strSystemName);
    }
    CPaneView::UpdateToolbar();
}

bool CControllerView::OnUpdateCmdUI(CCmdUI& cmd)
{
    // Loading the system into the units is the frame's (its row decides).
    if (cmd.m_nID < ID_IPS_FIRST || cmd.m_nID > ID_IPS_LAST || cmd.m_nID == ID_IPS_LOAD_TO_CONTROLLER)
        return false;
    // Without services the pane still claims its commands but shows them disabled, which matches
    // OnToolbarCommand: it reports them as handled and does nothing.
    cmd.Enable(Held() != nullptr);
    if (cmd.m_nID == ID_IPS_LINK_DEVICES)
        cmd.SetCheck(Held() && m_pServices->miscCommands->IsIoLinkModeOn());
    else if (cmd.m_nID == ID_IPS_SHOW_ADDRESSES)
        cmd.SetCheck(m_bShowAddresses == 1);
    return true;
}

bool CControllerView::OnCmdMsg(UINT id) { return OnToolbarCommand(id); }

bool CControllerView::OnToolbarCommand(UINT id)
{
    if (id < ID_IPS_FIRST || id > ID_IPS_LAST || id == ID_IPS_LOAD_TO_CONTROLLER)
        return false;
    // From here on the id counts as handled, even if there are no services or no case for it;
    // 32896, for example, lies in the range and falls to the default.
    const CPaneServices* f = Held();
    if (!f)
        return true;
    switch (id) {
    case ID_IPS_SELECT_SYSTEM: OpenSelectedSystem(); break;
    case ID_IPS_DELETE_SYSTEM: DeleteSystemFile(); break;
    case ID_IPS_LINK_DEVICES: f->miscCommands->OnLinkIoAssignments(); break;
    case ID_IPS_SHOW_ADDRESSES:
        m_bShowAddresses = m_bShowAddresses ? 0 : 1;
        RefreshTree(1);
        break;
    case ID_IPS_ADD_ITEM: AddAfterSelection(); break;
    case ID_IPS_ADD_VIDEO_WALL: OnAddVideoWall(); break;
    case ID_IPS_DELETE_ITEM: OnDeleteItem(); break;
    case ID_IPS_SAVE:
        Files().SaveSystemAsc(CString());
        RefreshTree(1);
        break;
    case ID_IPS_SAVE_AS: f->systemCommands->SaveIpMatrixConfigAs(); break;
    case ID_IPS_NEW_SYSTEM: f->systemCommands->NewSystem(); break;
    case ID_IPS_APPLY_WALL: {
        CDragDropTreeCtrl* tree = Tree();
        CSDevice* system = System();
        HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
        // The route check comes last in the chain, so the user is told about a missing route just
        // when a wall row is selected and there is a layout to send.
        if (system && item && tree->GetItemImage(item) == IMAGE_VIDEO_WALL &&
            system->Link().CommandRouteReadyOrTell(CDeviceLink::LinkWrite::VideoWallLayout))
            CSwitcherTables(*system).ApplyVideoWallLayout(reinterpret_cast<VideoWallInfo*>(tree->GetItemData(item)));
        break;
    }
    default: break;
    }
    return true;
}

// The steps are ordered so that m_strSystemName names the open system throughout. The user is
// asked about the current project before the file is loaded, and the new name is stored after the
// load has succeeded. A refusal or a failed load can therefore put the combo back from the old
// name.
void CControllerView::OpenSelectedSystem()
{
    const CPaneServices* f = Held();
    if (!f)
        return;
    int index = -1;
    const CString text = GetComboText(index);
    if (text == PaneToolbars::NOT_SELECTED)
        return;
    // A text that matches no listed system file is ignored, and the open system stays.
    const std::vector<CString>& names = Files().m_arrSystems;
    if (std::find(names.begin(), names.end(), text) == names.end())
        return;
    if (!Session().m_singleConn.ConfirmSaveProject()) {
        SelectComboText(m_strSystemName);
        return;
    }
    // A file that cannot be read leaves the open system as it was, and the
    // list goes back to its name.
    if (!Files().LoadSwitchFile(text)) {
        SelectComboText(m_strSystemName);
        return;
    }
    m_strSystemName = text;
    // Fetched after the load, so it is the system just opened. It is passed on as the selected
    // controller even when it is null; the duplicate check further down needs a real one.
    CSDevice* system = System();
    Session().m_selection.SelectController(system, 1);
    RefreshTree(0);
    if (!system)
        return;
    int count = 0;
    const CString report = CSwitcherTables(*system).CheckIoDuplicates(count);
    if (count == 0) {
        // Clears the text as well as setting it, so that the report of a system opened earlier
        // does not remain for one without duplicates.
        Session().m_netScan.SetDuplicateErrorText(CString());
    } else {
        Session().m_netScan.SetDuplicateErrorText(report);
        CDialogShowErrors dlg(DialogParent());
        dlg.m_strErrors = report;
        dlg.DoModal();
    }
}

// Needs a remembered name and the user's OK. The file path is built from the name that
// ListedSystemFile returns, not from the remembered text.
void CControllerView::DeleteSystemFile()
{
    const CPaneServices* f = Held();
    if (m_strSystemName.IsEmpty() || !f)
        return;
    CDialogIsDelete ask(DialogParent());
    ask.m_strSwitcherName = m_strSystemName;
    if (ask.DoModal() != IDOK)
        return;
    // Only a file that the switchers folder lists under this name is deleted:
    // the remembered name never becomes a path that leaves the folder.
    Files().LoadSwitchFiles();
    const CString file = Files().ListedSystemFile(m_strSystemName);
    if (file.IsEmpty()) {
        m_pServices->log->AppendLog(u"\r\nSystem file not deleted: \"" + m_strSystemName + u"\" is not a file of the Switchers folder.\r\n");
    } else {
        const CString path = ProgramFolders().SwitchersFolder + file;
        if (::unlink(path.ToUtf8().c_str()) != 0)
            m_pServices->log->AppendLog(u"\r\nSystem file could not be deleted: " + path + u"\r\n");
    }
    // Reached whether or not the file could be removed. The name is emptied before
    // ReloadSystemList runs, because that method would otherwise reopen a file that is still
    // listed. The controller selection is dropped too, since it may refer to the system being
    // closed.
    m_strSystemName.Empty();
    SelectComboText(m_strSystemName);
    Files().LoadSwitchFile(CString());
    Session().m_selection.SelectController(nullptr, 1);
    ReloadSystemList();
}

// ---------------------------------------------------------------------------
// Clicks and notifications

void CControllerView::OnTreeCommand(UINT id)
{
    // The tree reports a bare id through the handler set in OnCreateView. Each handler asks the
    // tree itself for the clicked row, the drop target or the selected row.
    switch (id) {
    case ID_TREE_CLICK: OnTreeItemClick(); break;
    case ID_TREE_DRAG_OVER: OnOwnDragOver(); break;
    case ID_TREE_DRAG_OVER_OTHER: OnDevicesDragOver(); break;
    case ID_TREE_DROP: OnTreeDrop(); break;
    case ID_TREE_RIGHT_CLICK:
    case ID_TREE_GUI_COPY:
    case ID_TREE_GUI_PASTE:
        break;  // they act on a GUI project, which nothing sets
    default: break;
    }
}

// Makes the open system the selected controller when a click lands on one of its parts and no
// controller is selected yet. A different controller that is already selected stays.
void CControllerView::SelectSwitcherIfNone()
{
    CSDevice* system = System();
    if (system && Held() && !Session().m_scan.m_pSelectedController)
        Session().m_selection.SelectController(system, 0);
}

// Called after an edit so that the selection is made again with the changed tables. If another
// controller is selected, the edit does not take the selection away from it.
void CControllerView::ReselectIfCurrent()
{
    CSDevice* system = System();
    if (system && Held() && Session().m_scan.m_pSelectedController == system)
        Session().m_selection.SelectController(system, 1);
}

// Notes the clicked row in the system, where RefreshTree finds it again, and then shows what
// belongs to the row. For an input or output that is the found unit, its scan record or the bare
// entry, whichever is available first.
void CControllerView::OnTreeItemClick()
{
    const CPaneServices* f = Held();
    CDragDropTreeCtrl* tree = Tree();
    CSDevice* system = System();
    if (!tree || !system)
        return;
    HTREEITEM item = tree->GetClickedItem();
    if (!item || !f)
        return;
    // From a click on, a drop counts as a move within this tree until OnDevicesDragOver sets the
    // flag.
    m_bDragFromDevices = 0;
    const int image = tree->GetItemImage(item);
    void* data = reinterpret_cast<void*>(tree->GetItemData(item));
    m_bVideoWallClicked = 0;
    if (data) {
        CScanContext& ctx = Session().m_scan;
        CDeviceSelection& selection = Session().m_selection;
        // Taken before the switch and compared after it: an unchanged count means that no case
        // opened a panel.
        const int shown = m_pServices->propertiesView->m_nShowCount;
        switch (image) {
        case IMAGE_SWITCHER:
            system->TreeSelectBranch = 0;
            system->TreeSelectItem = nullptr;
            selection.SelectController(system, 1);
            break;
        case IMAGE_INPUTS:
        case IMAGE_OUTPUTS:
            system->TreeSelectBranch = image == IMAGE_INPUTS ? 1 : 2;
            system->TreeSelectItem = item;
            SelectSwitcherIfNone();
            break;
        case IMAGE_VIDEO_WALL:
            m_bVideoWallClicked = 1;
            system->TreeSelectBranch = 3;
            system->TreeSelectItem = item;
            SelectSwitcherIfNone();
            selection.ShowControllerPanel(system, static_cast<VideoWallInfo*>(data));
            break;
        case IMAGE_INPUT: {
            auto* entry = static_cast<IODeviceInfo*>(data);
            const int i = CSwitcherTables(*system).IndexOfInput(entry);
            // The branch number holds both kind and position: 0x1000 plus the zero-based index for
            // an input, 0x2000 plus the index for an output. The third input gives 0x1002. The
            // values 0 to 3 stand for the switcher, the inputs node, the outputs node and a wall.
            system->TreeSelectBranch = 0x1000 + i;
            system->TreeSelectItem = item;
            SelectSwitcherIfNone();
            const int row = entry->Index;
            // The index must lie below both the record count and the size of the table, because
            // the element is addressed directly afterwards. A negative index means there is no row
            // to show.
            const bool recordRow = row >= 0 && row < ctx.m_nTxCount && row < static_cast<int>(ctx.m_txRecords.size());
            // The first fit wins: the found unit, then the scan record if it holds the entry's
            // MAC, then the entry on its own.
            if (IsFourKSystem(*system)) {
                if (CSDevice* unit = UnitOfFourKEntry(ctx, *system, *entry, true))
                    selection.SelectDevice(unit, 1);
                else if (recordRow && RecordHoldsEntry(ctx.m_txRecords[static_cast<size_t>(row)], *entry))
                    selection.SelectScanRecordAlt(&ctx.m_txRecords[static_cast<size_t>(row)], 1, 0);
                else
                    selection.ShowObjectPanel16(entry, 1);
            } else if (!recordRow) {
                selection.ShowObjectPanel16(entry, 1);
            } else {
                // Outside 4K systems the index refers to the scan table itself, so the record is
                // shown without comparing addresses.
                selection.SelectScanRecordAlt(&ctx.m_txRecords[static_cast<size_t>(row)], 1, 0);
            }
            break;
        }
        case IMAGE_OUTPUT: {
            auto* entry = static_cast<IODeviceInfo*>(data);
            const int i = CSwitcherTables(*system).IndexOfOutput(entry);
            system->TreeSelectBranch = 0x2000 + i;
            system->TreeSelectItem = item;
            SelectSwitcherIfNone();
            const int row = entry->Index;
            const bool recordRow = row >= 0 && row < ctx.m_nRxCount && row < static_cast<int>(ctx.m_rxRecords.size());
            // The same three choices as for an input, made with the decoders and the RX table, and
            // with panel 17 for an entry on its own.
            if (IsFourKSystem(*system)) {
                if (CSDevice* unit = UnitOfFourKEntry(ctx, *system, *entry, false))
                    selection.SelectDevice(unit, 1);
                else if (recordRow && RecordHoldsEntry(ctx.m_rxRecords[static_cast<size_t>(row)], *entry))
                    selection.SelectScanRecord(&ctx.m_rxRecords[static_cast<size_t>(row)], 1, 0);
                else
                    selection.ShowObjectPanel17(entry, 1);
            } else if (!recordRow) {
                selection.ShowObjectPanel17(entry, 1);
            } else {
                selection.SelectScanRecord(&ctx.m_rxRecords[static_cast<size_t>(row)], 1, 0);
            }
            break;
        }
        default: break;  // the root, the walls' node and the outputs under a wall
        }
        // A row without a panel of its own (the switcher, a node) selects no
        // unit: the pane must not go on showing, and acting for, the unit
        // selected before.
        if (m_pServices->propertiesView->m_nShowCount == shown)
            selection.ClearSelectionState();
        tree->ClearSelection();
        tree->AddToSelection(item);
    }
    // A row without data gets here directly: it is selected, but the system's remembered row and
    // the selection state stay as they were.
    tree->SelectItem(item);
}

// Notes in the system whether one of the four main rows is open, so the state does not depend on
// the row itself. Rows of other kinds, and rows without data, have no slot and are ignored.
void CControllerView::RememberExpansion(QTreeWidgetItem* item)
{
    CSDevice* system = System();
    if (!item || !system || !DataOf(item))
        return;
    int slot = -1;
    switch (ImageOf(item)) {
    case IMAGE_SWITCHER: slot = 0; break;
    case IMAGE_INPUTS: slot = 1; break;
    case IMAGE_OUTPUTS: slot = 2; break;
    case IMAGE_VIDEO_WALLS: slot = 3; break;
    default: return;
    }
    system->TreeExpand[slot] = item->isExpanded() ? 1 : 0;
}

void CControllerView::OnItemExpanded(QTreeWidgetItem*)
{
    CDragDropTreeCtrl* tree = Tree();
    if (!tree)
        return;
    // The row comes from the expand button that was pressed, not from the signal's argument. It is
    // reset once read, so a later signal does not count the same press again.
    HTREEITEM button = tree->GetExpandButtonItem();
    tree->ResetExpandButtonItem();
    RememberExpansion(CQtTreeSink::Item(button));
}

void CControllerView::OnDoubleClick()
{
    CDragDropTreeCtrl* tree = Tree();
    if (!tree)
        return;
    QTreeWidgetItem* item = CQtTreeSink::Item(tree->GetSelectedItem());
    const int image = ImageOf(item);
    if (image == IMAGE_SWITCHER || image == IMAGE_INPUTS || image == IMAGE_OUTPUTS)
        RememberExpansion(item);
}

void CControllerView::OnSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    CDragDropTreeCtrl* tree = Tree();
    if (!tree)
        return;
    // Bold follows the current row. Either pointer can be null: there is no previous row at the
    // first selection and no current one when the tree is emptied.
    if (previous)
        tree->SetItemBold(previous, FALSE);
    if (current)
        tree->SetItemBold(current, TRUE);
}

// ---------------------------------------------------------------------------
// Editing

void CControllerView::OnAddInput(int index)
{
    CSDevice* system = System();
    if (!system)
        return;
    // An insert that is refused skips the reselection, but the tree is rebuilt all the same.
    if (CSwitcherTables(*system).InsertInput(index))
        ReselectIfCurrent();
    RefreshTree(1);
}

void CControllerView::OnAddOutput(int index)
{
    CSDevice* system = System();
    if (!system)
        return;
    if (CSwitcherTables(*system).InsertOutput(index))
        ReselectIfCurrent();
    RefreshTree(1);
}

// The selected row decides between input and output, not the position: both handlers get -1,
// whether the node or one of its entries is selected. On other rows the command does nothing.
void CControllerView::AddAfterSelection()
{
    CDragDropTreeCtrl* tree = Tree();
    if (!System() || !tree)
        return;
    HTREEITEM item = tree->GetSelectedItem();
    if (!item || !tree->GetItemData(item))
        return;
    const int image = tree->GetItemImage(item);
    if (image == IMAGE_INPUTS || image == IMAGE_INPUT)
        OnAddInput(-1);
    else if (image == IMAGE_OUTPUTS || image == IMAGE_OUTPUT)
        OnAddOutput(-1);
}

void CControllerView::OnAddVideoWall()
{
    CSDevice* system = System();
    CDragDropTreeCtrl* tree = Tree();
    if (!system || !Held())
        return;
    // Told before the wall is asked for: the switcher would refuse it.
    if (!CSwitcherTables(*system).TakesVideoWalls()) {
        AfxMessageBox(NO_VIDEO_WALLS_TEXT, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Outputs are numbered from 1 for the user and from 0 in the table. With the output at index 4
    // selected, the new wall is offered output 5 as its first; without a selected output, or if
    // the lookup gives -1, it starts at 1.
    int firstOutput = 1;
    if (HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr; item && tree->GetItemImage(item) == IMAGE_OUTPUT)
        firstOutput = std::max(
            1, CSwitcherTables(*system).IndexOfOutput(reinterpret_cast<IODeviceInfo*>(tree->GetItemData(item))) + 1);
    // The returned wall belongs to this method, and the smart pointer frees it on each path that
    // does not release it. Null means there is nothing to insert.
    std::unique_ptr<VideoWallInfo> wall(
        m_pServices->systemCommands->OnAddVideoWall(firstOutput, CSwitcherTables(*system).HasOutputOfFamily1()));
    if (!wall)
        return;
    if (!CSwitcherTables(*system).InsertVideoWall(wall.get()))
        return;  // refused: the wall is still ours and goes
    wall.release();  // the switcher owns it now
    ReselectIfCurrent();
    RefreshTree(1);
    m_pServices->devicesView->RefreshTree(1);
}

// Finds the table index through the row's data pointer, since the row itself carries no position.
// A failed lookup or a refused removal leaves the system, the selection and the tree untouched.
void CControllerView::OnDeleteItem()
{
    CSDevice* system = System();
    CDragDropTreeCtrl* tree = Tree();
    if (!system || !tree || !Held())
        return;
    HTREEITEM item = tree->GetSelectedItem();
    void* data = item ? reinterpret_cast<void*>(tree->GetItemData(item)) : nullptr;
    if (!data)
        return;
    bool deleted = false;
    // Four inputs give the last index 3, and an empty table gives -1, which the node cases below
    // refuse. The cast comes before the subtraction, as an unsigned size of 0 would wrap round.
    const int lastInput = static_cast<int>(system->Inputs.size()) - 1;
    const int lastOutput = static_cast<int>(system->Outputs.size()) - 1;
    switch (tree->GetItemImage(item)) {
    case IMAGE_INPUTS:
        // The node itself: the last input goes.
        deleted = lastInput >= 0 && CSwitcherTables(*system).RemoveInput(lastInput);
        break;
    case IMAGE_INPUT: {
        // The selected input goes, not another one.
        const int i = CSwitcherTables(*system).IndexOfInput(static_cast<IODeviceInfo*>(data));
        deleted = i >= 0 && CSwitcherTables(*system).RemoveInput(i);
        break;
    }
    case IMAGE_OUTPUTS:
        deleted = lastOutput >= 0 && CSwitcherTables(*system).RemoveOutput(lastOutput);
        break;
    case IMAGE_OUTPUT: {
        const int i = CSwitcherTables(*system).IndexOfOutput(static_cast<IODeviceInfo*>(data));
        deleted = i >= 0 && CSwitcherTables(*system).RemoveOutput(i);
        break;
    }
    case IMAGE_VIDEO_WALL: {
        const int i = CSwitcherTables(*system).IndexOfVideoWall(static_cast<VideoWallInfo*>(data));
        deleted = i >= 0 && CSwitcherTables(*system).RemoveVideoWall(i);
        break;
    }
    default: break;
    }
    if (!deleted)
        return;
    ReselectIfCurrent();
    // The selection may still refer to the entry that was just removed, so it is dropped before
    // the tree is rebuilt.
    Session().m_selection.ClearSelectionState();
    RefreshTree(1);
}

// A drop on the inputs node passes -1 as the input. If the tables refuse the link, the method ends
// without touching the selection or the tree.
void CControllerView::LinkInputToScanRecord(int input, int record)
{
    CSDevice* system = System();
    if (!system || !Held() || !CSwitcherTables(*system).LinkInputToScanRecord(input, record))
        return;
    ReselectIfCurrent();
    CScanContext& ctx = Session().m_scan;
    // The table size is checked here again, because the address of the element is passed on to the
    // selection.
    if (record >= 0 && record < static_cast<int>(ctx.m_txRecords.size()))
        Session().m_selection.SelectScanRecordAlt(&ctx.m_txRecords[static_cast<size_t>(record)], 1, 0);
    RefreshTree(1);
}

// Works as for inputs, with the RX records; -1 stands for a drop on the outputs node.
void CControllerView::LinkOutputToScanRecord(int output, int record)
{
    CSDevice* system = System();
    if (!system || !Held() || !CSwitcherTables(*system).LinkOutputToScanRecord(output, record))
        return;
    ReselectIfCurrent();
    CScanContext& ctx = Session().m_scan;
    if (record >= 0 && record < static_cast<int>(ctx.m_rxRecords.size()))
        Session().m_selection.SelectScanRecord(&ctx.m_rxRecords[static_cast<size_t>(record)], 1, 0);
    RefreshTree(1);
}

// For units from the found list instead of scan records. The link comes first, so a refused unit
// is not selected.
void CControllerView::LinkInputToDevice(int input, CSDevice* unit)
{
    CSDevice* system = System();
    if (!system || !Held() || !CSwitcherTables(*system).LinkInputToDevice(input, unit))
        return;
    ReselectIfCurrent();
    Session().m_selection.SelectDevice(unit, 1);
    RefreshTree(1);
}

// OnTreeDrop has already turned away a restricted decoder when the system has a large wall; a new
// caller would have to make that check itself.
void CControllerView::LinkOutputToDevice(int output, CSDevice* unit)
{
    CSDevice* system = System();
    if (!system || !Held() || !CSwitcherTables(*system).LinkOutputToDevice(output, unit))
        return;
    ReselectIfCurrent();
    Session().m_selection.SelectDevice(unit, 1);
    RefreshTree(1);
}

// Both numbers are table positions taken before the move. OnTreeDrop adds 1 to the target's index
// for a drop behind it: dropping the first input after the one at index 2 calls MoveInput(0, 3).
void CControllerView::MoveInput(int from, int to)
{
    CSDevice* system = System();
    if (!system || !Held())
        return;
    if (CSwitcherTables(*system).MoveInput(from, to))
        ReselectIfCurrent();
    CScanContext& ctx = Session().m_scan;
    // The panel on show is opened again after the move, from the selected scan record if its row
    // is valid, otherwise from the selected object. This happens after a refused move as well.
    const int row = ctx.m_nSelectedTxRecord;
    if (row >= 0 && row < static_cast<int>(ctx.m_txRecords.size()))
        Session().m_selection.SelectScanRecordAlt(&ctx.m_txRecords[static_cast<size_t>(row)], 1, 0);
    else if (ctx.m_pSelectedObject)
        Session().m_selection.ShowObjectPanel16(ctx.m_pSelectedObject, 1);
    RefreshTree(1);
}

// The output side of MoveInput, with the same meaning of the two positions; it restores the panel
// from the RX record or from panel 17.
void CControllerView::MoveOutput(int from, int to)
{
    CSDevice* system = System();
    if (!system || !Held())
        return;
    if (CSwitcherTables(*system).MoveOutput(from, to))
        ReselectIfCurrent();
    CScanContext& ctx = Session().m_scan;
    const int row = ctx.m_nSelectedRxRecord;
    if (row >= 0 && row < static_cast<int>(ctx.m_rxRecords.size()))
        Session().m_selection.SelectScanRecord(&ctx.m_rxRecords[static_cast<size_t>(row)], 1, 0);
    else if (ctx.m_pSelectedObject)
        Session().m_selection.ShowObjectPanel17(ctx.m_pSelectedObject, 1);
    RefreshTree(1);
}

// ---------------------------------------------------------------------------
// Drag and drop

void CControllerView::OnOwnDragOver()
{
    CDragDropTreeCtrl* tree = Tree();
    if (!tree)
        return;
    HTREEITEM target = tree->GetDropTarget();
    HTREEITEM dragged = tree->GetSelectedItem();
    bool allowed = false;
    if (target && dragged && tree->GetItemData(target)) {
        const int a = tree->GetItemImage(target);
        const int b = tree->GetItemImage(dragged);
        // Entries can be reordered among their own kind; an input cannot go among the outputs, nor
        // the other way round.
        allowed = (a == IMAGE_INPUT && b == IMAGE_INPUT) || (a == IMAGE_OUTPUT && b == IMAGE_OUTPUT);
    }
    m_bDragFromDevices = 0;
    // A move lands between two rows, so the mark may stand before or after the target but not on
    // it.
    tree->UpdateDropMark(allowed ? TRUE : FALSE, DROP_ALLOW_BEFORE | DROP_ALLOW_AFTER);
}

void CControllerView::OnDevicesDragOver()
{
    CDragDropTreeCtrl* tree = Tree();
    CSDevice* system = System();
    if (!tree)
        return;
    HTREEITEM target = tree->GetDropTarget();
    if (!target) {
        tree->UpdateDropMark(FALSE, 0);
        return;
    }
    // Set as soon as there is a target, before it is known whether the drop fits, so OnTreeDrop
    // treats this drag as a link and not as a move.
    m_bDragFromDevices = 1;
    if (!system || !Held()) {
        tree->UpdateDropMark(FALSE, 0);
        return;
    }
    // The drag carries no data of its own. What is being dragged is whatever the scan context has
    // selected: a TX record, an RX record or, with neither, a found unit.
    const CScanContext& ctx = Session().m_scan;
    const bool txRow = ctx.m_nSelectedTxRecord >= 0;
    const bool rxRow = ctx.m_nSelectedRxRecord >= 0;
    CSDevice* unit = nullptr;
    if (!txRow && !rxRow) {
        unit = ctx.m_pSelectedDevice;
        if (!unit)
            return;  // nothing dragged: the marks stay as they are
    }
    const int image = tree->GetItemImage(target);
    const bool hasData = tree->GetItemData(target) != 0;
    void* data = reinterpret_cast<void*>(tree->GetItemData(target));
    // Compared with the unit's own family below, so that an encoder, or a decoder dropped on the
    // outputs node, is accepted just when the two agree.
    const bool family2 = CSwitcherTables(*system).HasUnitOfFamily2();
    // The unit's SystemID must equal the one-based number of the place it would take. A unit with
    // SystemID 3 fits the input at index 2, or the inputs node while the system has two inputs.
    auto encoderFits = [&](int slot) {
        return unit && IsEncoderType(unit->DeviceType) && IsNx5700Type(unit->DeviceType) == family2 &&
               unit->SystemID == slot;
    };
    // Adds the rule for restricted decoders in a system with a large wall. The family is compared
    // for the outputs node but not for an existing output, as checkFamily says.
    auto decoderFits = [&](int slot, bool checkFamily) {
        if (!unit || !IsDecoderType(unit->DeviceType))
            return false;
        if (IsRestrictedDecoder(unit) && CSwitcherTables(*system).HasLargeVideoWall())
            return false;
        if (checkFamily && IsNx5700Type(unit->DeviceType) != family2)
            return false;
        return unit->SystemID == slot;
    };
    bool allowed = false;
    // A scan record is accepted on any row of its own direction; the number and family rules apply
    // to found units. The switcher, the walls and other rows take nothing.
    if (hasData) {
        switch (image) {
        case IMAGE_INPUTS:
            allowed = txRow || encoderFits(static_cast<int>(system->Inputs.size()) + 1);
            break;
        case IMAGE_INPUT:
            allowed = txRow || encoderFits(CSwitcherTables(*system).IndexOfInput(static_cast<IODeviceInfo*>(data)) + 1);
            break;
        case IMAGE_OUTPUTS:
            allowed = rxRow || decoderFits(static_cast<int>(system->Outputs.size()) + 1, true);
            break;
        case IMAGE_OUTPUT:
            allowed = rxRow || decoderFits(CSwitcherTables(*system).IndexOfOutput(static_cast<IODeviceInfo*>(data)) + 1, false);
            break;
        default: break;
        }
    }
    // A link joins the unit to the row itself, so the mark is allowed on the target and not
    // between rows.
    tree->UpdateDropMark(allowed ? TRUE : FALSE, DROP_ALLOW_ONTO);
}

void CControllerView::OnTreeDrop()
{
    CDragDropTreeCtrl* tree = Tree();
    CSDevice* system = System();
    if (!tree || !Held() || !system)
        return;
    HTREEITEM target = tree->GetDropTarget();
    if (!target || !tree->GetItemData(target))
        return;
    const int image = tree->GetItemImage(target);
    if (image == IMAGE_SWITCHER)
        return;
    void* data = reinterpret_cast<void*>(tree->GetItemData(target));
    // A drag within the tree moves the selected row. The drop mark is not consulted here, so the
    // kinds are compared again below, and a mixed pair changes nothing.
    if (!m_bDragFromDevices) {
        HTREEITEM dragged = tree->GetSelectedItem();
        if (!dragged)
            return;
        const int draggedImage = tree->GetItemImage(dragged);
        auto* draggedEntry = reinterpret_cast<IODeviceInfo*>(tree->GetItemData(dragged));
        // Turns a drop behind the target into the next position, and a drop before it into the
        // target's own.
        const int after = tree->IsDropAfter() ? 1 : 0;
        if (image == IMAGE_INPUT && draggedImage == IMAGE_INPUT)
            MoveInput(CSwitcherTables(*system).IndexOfInput(draggedEntry),
                      CSwitcherTables(*system).IndexOfInput(static_cast<IODeviceInfo*>(data)) + after);
        else if (image == IMAGE_OUTPUT && draggedImage == IMAGE_OUTPUT)
            MoveOutput(CSwitcherTables(*system).IndexOfOutput(draggedEntry),
                       CSwitcherTables(*system).IndexOfOutput(static_cast<IODeviceInfo*>(data)) + after);
        return;
    }
    const CScanContext& ctx = Session().m_scan;
    CSDevice* unit = ctx.m_pSelectedDevice;
    switch (image) {
    case IMAGE_INPUTS:
    case IMAGE_INPUT: {
        // On the node there is no existing entry to link, which -1 tells the tables; on an entry
        // it is that entry's zero-based index.
        const int slot = image == IMAGE_INPUTS ? -1 : CSwitcherTables(*system).IndexOfInput(static_cast<IODeviceInfo*>(data));
        // A selected scan record takes precedence over a found unit, the same order
        // OnDevicesDragOver uses when it marks the target.
        if (ctx.m_nSelectedTxRecord >= 0)
            LinkInputToScanRecord(slot, ctx.m_nSelectedTxRecord);
        else if (unit && IsEncoderType(unit->DeviceType))
            LinkInputToDevice(slot, unit);
        break;
    }
    case IMAGE_OUTPUTS:
    case IMAGE_OUTPUT: {
        const int slot = image == IMAGE_OUTPUTS ? -1 : CSwitcherTables(*system).IndexOfOutput(static_cast<IODeviceInfo*>(data));
        if (ctx.m_nSelectedRxRecord >= 0) {
            LinkOutputToScanRecord(slot, ctx.m_nSelectedRxRecord);
        } else if (unit && IsDecoderType(unit->DeviceType)) {
            // The wall rule is tested again at the drop itself, this time with a message, and the
            // method leaves before anything is linked.
            if (IsRestrictedDecoder(unit) && CSwitcherTables(*system).HasLargeVideoWall()) {
                AfxMessageBox(u"Action NOT allowed.");
                return;
            }
            LinkOutputToDevice(slot, unit);
        }
        break;
    }
    default: break;
    }
}
