#include "ui/sprojectview.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/commandids.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "device/neighbours/devicesessionroles.h"
#include "scan/scansession.h"
#include "scan/selection.h"
#include "scan/systemfiles.h"
#include "scan/unittrees.h"
#include "ui/cmdui.h"
#include "ui/dragdroptreectrl.h"
#include "ui/panetoolbars.h"
#include "ui/propertiesview.h"
#include "ui/treesink.h"

namespace {

// Toolbar 360 by control index (separators not counted).
constexpr int CONTROL_TREE = 0;
constexpr int CONTROL_ICONS = 1;
constexpr int CONTROL_NETWORK_SCAN = 2;
constexpr int CONTROL_ADD_TO_SCAN = 3;
constexpr int CONTROL_CONNECT_BY_IP = 4;
constexpr int CONTROL_USB_DEVICE = 5;
constexpr int CONTROL_QUICK_SETUP = 8;
constexpr int CONTROL_SYSTEM_FIRMWARE = 9;

// A command no control carries: the frame's XML scan report, like 543.
constexpr UINT ID_TB_EXPORT_NET_SCAN = 32927;

int ControlIndexOf(UINT id)
{
    switch (id) {
    case ID_TB_TREE: return 0;
    case ID_TB_ICONS: return 1;
    case ID_TB_NETWORK_SCAN: return 2;
    case ID_TB_ADD_TO_SCAN: return 3;
    case ID_TB_CONNECT_BY_IP: return 4;
    case ID_TB_USB_DEVICE: return 5;
    case ID_EXPORT_NET_SCAN: return 7;
    case ID_TB_QUICK_SETUP: return 8;
    case ID_TB_SYSTEM_FIRMWARE: return 9;
    case ID_TB_APPLY_VIDEO_WALLS: return 10;
    default: return -1;
    }
}

}  // namespace

CSProjectView::CSProjectView() { m_nToolBarID = PaneToolbars::IDR_DEVICES; }
CSProjectView::~CSProjectView() = default;

QWidget* CSProjectView::OnCreateView(QWidget* parent)
{
    auto* tree = new CDragDropTreeCtrl(parent);
    tree->setProperty("zvId", IDC_DEVICES_TREE);
    tree->setObjectName(QStringLiteral("DevicesTree"));
    tree->setHeaderHidden(true);
    // Rows show whole (addresses included); a narrow pane scrolls sideways.
    // The column is sized by FitColumn when rows change: the header's own
    // sizing to contents measures rows at every layout.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is one line beside a picture of the one size.
    tree->setUniformRowHeights(true);
    tree->setRootIsDecorated(false);  // no lines at the root
    tree->m_nPaneKind = TREE_PANE_DEVICES;
    tree->m_bMultiSelect = 0;  // at most one selected item
    tree->SetCommandHandler([this](UINT id) { OnTreeCommand(id); });
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { OnSelChanged(current, previous); });
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [tree](QTreeWidgetItem*) { tree->ResetExpandButtonItem(); });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [tree](QTreeWidgetItem*) { tree->ResetExpandButtonItem(); });
    m_sink = std::make_unique<CQtTreeSink>(tree);
    RefreshTree(0);
    return tree;
}

CDragDropTreeCtrl* CSProjectView::Tree() const
{
    if (auto* tree = qobject_cast<CDragDropTreeCtrl*>(GetChild()))
        return tree;
    // While the view is being made its tree is not its child yet, but the
    // first fill already lays out (and sizes the column for) its rows.
    return m_sink ? qobject_cast<CDragDropTreeCtrl*>(m_sink->Tree()) : nullptr;
}

// The sink lives as long as its tree, so that it keeps its index of the rows.
CQtTreeSink* CSProjectView::Sink()
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return m_sink && m_sink->Tree() ? m_sink.get() : nullptr;
    if (!m_sink || m_sink->Tree() != tree)
        m_sink = std::make_unique<CQtTreeSink>(tree);
    return m_sink.get();
}

void CSProjectView::SetServices(const CPaneServices* services)
{
    CPaneView::SetServices(services);
    if (GetToolBar() && Held())
        SetRefreshToolbarState(false);
    UpdateToolbar();
}

CSDevice* CSProjectView::ProjectDevice(int n) const
{
    if (!Held())
        return nullptr;
    const auto& list = Session().m_scan.m_arrSwitchers;
    return n >= 0 && n < static_cast<int>(list.size()) ? list[static_cast<size_t>(n)] : nullptr;
}

void CSProjectView::RefreshTree(int keepPlace)
{
    ++m_nRefreshCount;
    CQtTreeSink* sink = Sink();
    if (!sink)
        return;
    CDragDropTreeCtrl* tree = Tree();
    void* firstObject = nullptr;
    if (keepPlace && tree)
        if (HTREEITEM top = tree->GetFirstVisibleItem())
            firstObject = CQtTreeSink::ObjectOf(CQtTreeSink::Item(top));
    if (tree)
        tree->ClearSelection();
    if (tree && !firstObject) {
        // A tree built afresh shows its top, as a new tree does.
        tree->verticalScrollBar()->setValue(0);
        tree->horizontalScrollBar()->setValue(0);
    }
    m_bRowsMoved = false;
    if (!Held()) {
        sink->Clear();
        return;
    }
    // The rows of units still there keep their items; only what changed is
    // touched, so that the view lays out and paints only that.
    // A current row that goes hands its place to a neighbour: the view must
    // not scroll to that one.
    const bool autoScroll = tree && tree->hasAutoScroll();
    if (tree)
        tree->setAutoScroll(false);
    sink->BeginUpdate();
    ::FillIpSystemTree(Session().m_scan, *sink, nullptr);
    sink->EndUpdate();
    if (tree)
        tree->setAutoScroll(autoScroll);
    if (tree)
        ApplyViewMode(*tree, m_pServices->miscCommands->TreeMode());
    // The current (bold) item is the frame's selection's, or none.
    if (!SelectCurrentItem() && tree)
        tree->setCurrentItem(nullptr);
    FitColumn();
    if (GetToolBar())
        SetRefreshToolbarState(true);
    if (!firstObject)
        return;
    // The rebuilt tree goes back to its first row at the turn's end: the scroll
    // lays out and measures every row, which a scan's end need not wait for.
    // A turn already under way keeps the row that was first when it began.
    if (!m_bTurnStarted)
        m_pTopObject = firstObject;
    m_bRowsMoved = true;
    StartTurn();
}

void CSProjectView::ApplyViewMode(CDragDropTreeCtrl& tree, int mode)
{
    // The device icons: every row open and no indent under its group, each
    // device with its large picture; the network tree: small pictures under
    // their groups, as built.
    const bool icons = mode == 1;
    const int picture = icons ? ICONS_VIEW_PICTURE : tree.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &tree);
    tree.setIconSize(QSize(picture, picture));
    tree.setIndentation(icons ? 0 : tree.style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, &tree));
    tree.setItemsExpandable(!icons);
    if (icons)
        tree.expandAll();
}

double CSProjectView::TextWidth::Of(const QString& text, bool bold)
{
    std::array<qreal, 256>& table = bold ? boldAdvance : advance;
    qreal width = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 256)
            return QFontMetricsF(bold ? boldFont : font).horizontalAdvance(text);
        if (table[u] < 0)
            table[u] = QFontMetricsF(bold ? boldFont : font).horizontalAdvance(c);
        width += table[u];
    }
    return width;
}

void CSProjectView::FitColumn()
{
    CDragDropTreeCtrl* tree = Tree();
    if (!tree)
        return;
    const QFont font = tree->font();
    if (!m_textWidth || m_textWidth->font != font || m_textWidth->font.resolveMask() != font.resolveMask()) {
        m_textWidth = std::make_unique<TextWidth>();
        m_textWidth->font = font;
        m_textWidth->boldFont = font;
        m_textWidth->boldFont.setWeight(static_cast<QFont::Weight>(FW_BOLD));
        m_textWidth->advance.fill(-1);
        m_textWidth->boldAdvance.fill(-1);
    }
    // The widest row by the sum of its letters' advances (never narrower than
    // the laid-out text but for kerning); measuring each row's text as the
    // view lays it out would cost a few microseconds a row.
    const int indent = tree->indentation();
    double widest = -1;
    int widestLevel = 0;
    QTreeWidgetItem* widestItem = nullptr;
    auto walk = [&](auto&& self, QTreeWidgetItem* item, int level) -> void {
        // The pane's rows have no fonts of their own; the current one is bold.
        const QString text = item->text(0);
        const double width = level * indent + m_textWidth->Of(text, tree->GetItemState(item, TVIS_BOLD) != 0);
        if (width > widest) {
            widest = width;
            widestLevel = level;
            widestItem = item;
        }
        for (int i = 0; i < item->childCount(); ++i)
            self(self, item->child(i), level + 1);
    };
    const int first = tree->rootIsDecorated() ? 1 : 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(walk, tree->topLevelItem(i), first);
    if (!widestItem)
        return;
    // The picture and margins beside the text, as the view lays out that row,
    // and two pixels for what kerning may add.
    const int row = tree->ItemRowWidth(widestItem);
    const double text = QFontMetricsF(tree->ItemTextFont(widestItem)).horizontalAdvance(widestItem->text(0));
    const double besideText = row - widestLevel * indent - text;
    const int width = std::max(row, static_cast<int>(std::ceil(widest + besideText)) + 2);
    if (tree->header()->sectionSize(0) != width)
        tree->header()->resizeSection(0, width);
}

bool CSProjectView::SelectCurrentItem()
{
    CQtTreeSink* sink = Sink();
    CDragDropTreeCtrl* tree = Tree();
    if (!sink || !tree || !Held())
        return false;
    const CScanContext& ctx = Session().m_scan;
    const void* object = nullptr;
    if (CSDevice* controller = ctx.m_pSelectedController) {
        if (ctx.m_nSelectedTxRecord >= 0 && ctx.m_nSelectedTxRecord < static_cast<int>(ctx.m_txRecords.size()))
            object = &ctx.m_txRecords[static_cast<size_t>(ctx.m_nSelectedTxRecord)];
        else if (ctx.m_nSelectedRxRecord >= 0 && ctx.m_nSelectedRxRecord < static_cast<int>(ctx.m_rxRecords.size()))
            object = &ctx.m_rxRecords[static_cast<size_t>(ctx.m_nSelectedRxRecord)];
        else if (ctx.m_pSelectedDevice)
            object = ctx.m_pSelectedDevice;
        else
            for (int n = 0; n < 3 && !object; ++n)
                if (ProjectDevice(n) == controller)
                    object = controller;
    } else {
        object = ctx.m_pGuiDevice;
    }
    if (!object)
        return false;
    if (HTREEITEM item = sink->FindItem(object)) {
        tree->AddToSelection(item);
        // The rebuilt tree keeps its place (its top, or the item noted before
        // the rebuild) rather than scrolling to the selection; scrolling would
        // also lay out every row at once.
        const bool autoScroll = tree->hasAutoScroll();
        tree->setAutoScroll(false);
        tree->SelectItem(item);
        tree->setAutoScroll(autoScroll);
        return true;
    }
    return false;
}

void CSProjectView::ShowSelection()
{
    CDragDropTreeCtrl* tree = Tree();
    if (!tree || !Held())
        return;
    tree->ClearSelection();
    if (!SelectCurrentItem())
        tree->setCurrentItem(nullptr);
}

void CSProjectView::SetControl(int index, bool enabled, int checked)
{
    if (index < 0 || index >= CONTROL_COUNT)
        return;
    m_controls[index].enabled = enabled;
    if (checked >= 0) {
        m_controls[index].checked = checked != 0;
        m_controls[index].checkSet = true;
    }
}

void CSProjectView::SetRefreshToolbarState(bool full)
{
    if (!Held())
        return;
    const CScanContext& ctx = Session().m_scan;
    const int mode = m_pServices->miscCommands->TreeMode();
    SetControl(CONTROL_TREE, true, mode == 0);
    // Each view's button is offered while the other view shows.
    SetControl(CONTROL_ICONS, mode != 1, mode == 1);
    if (full) {
        SetControl(CONTROL_NETWORK_SCAN, true, ctx.m_nScanType == SCAN_NETWORK);
        SetControl(CONTROL_ADD_TO_SCAN, true, ctx.m_nScanType == SCAN_ADD);
        SetControl(CONTROL_USB_DEVICE, true, ctx.m_nScanType == SCAN_SINGLE_SERIAL);
        SetControl(CONTROL_CONNECT_BY_IP, false, ctx.m_nScanType == SCAN_SINGLE_IP);
    } else {
        SetControl(CONTROL_CONNECT_BY_IP, false);
    }
    SetControl(CONTROL_QUICK_SETUP, !ctx.m_arrEncoders.empty() || !ctx.m_arrDecoders.empty());
    SetControl(CONTROL_SYSTEM_FIRMWARE, m_bFirmwareLoader != 0);
    UpdateToolbar();
}

bool CSProjectView::OnUpdateCmdUI(CCmdUI& cmd)
{
    const int index = ControlIndexOf(cmd.m_nID);
    // The pane keeps no state of its own for the walls' button: the frame's
    // rule (a 4K system selected, with walls) decides.
    if (index < 0 || cmd.m_nID == ID_TB_APPLY_VIDEO_WALLS)
        return false;
    const ControlState& state = m_controls[index];
    // This toolbar never offers the IP connection; the ribbon's button does.
    cmd.Enable(state.enabled && Held() != nullptr, cmd.m_nID == ID_TB_CONNECT_BY_IP ? CONNECT_BY_IP_HERE_TIP
                                                   : cmd.m_nID == ID_TB_ICONS       ? ICONS_SHOWN_TIP
                                                                                    : nullptr);
    if (state.checkSet)
        cmd.SetCheck(state.checked);
    return true;
}

bool CSProjectView::OnCmdMsg(UINT id) { return OnToolbarCommand(id); }

bool CSProjectView::OnToolbarCommand(UINT id)
{
    if (id != ID_TB_EXPORT_NET_SCAN && (id < ID_TB_TREE || id > ID_TB_APPLY_VIDEO_WALLS))
        return false;
    if (!Held())
        return true;  // ignored without a holder
    CPaneMiscCommands& commands = *m_pServices->miscCommands;
    CScanSession& session = Session();
    switch (id) {
    case ID_TB_TREE: commands.OnShowNetworkTree(); break;
    case ID_TB_ICONS: commands.OnShowDeviceIcons(); break;
    case ID_TB_NETWORK_SCAN: session.m_netScan.OnNetworkScan(); break;
    case ID_TB_ADD_TO_SCAN: session.m_netScan.OnAddToScan(); break;
    case ID_TB_CONNECT_BY_IP: session.m_singleConn.OnConnectByIp(); break;
    case ID_TB_USB_DEVICE: session.m_singleConn.OnUsbDevice(); break;
    case ID_TB_EXPORT_NET_SCAN: session.m_scanReport.OnExportNetScan(); break;
    case ID_TB_QUICK_SETUP: commands.OnQuickSetup(); break;
    case ID_TB_SYSTEM_FIRMWARE: m_pServices->prompts->OnSystemFirmware(); break;
    case ID_TB_APPLY_VIDEO_WALLS: m_pServices->systemFiles->ApplyVideoWallLayouts(); break;
    default: break;  // the label
    }
    return true;
}

void CSProjectView::OnTreeCommand(UINT id)
{
    switch (id) {
    case ID_TREE_CLICK: OnTreeItemClick(); break;
    case ID_TREE_RIGHT_CLICK: OnTreeRightClick(); break;
    case ID_TREE_DELETE: OnTreeDeleteKey(); break;
    default: break;  // the tree's other commands, drags and drops included, do nothing here
    }
}

void CSProjectView::OpenProjectDevice(int n)
{
    CSDevice* pd = ProjectDevice(n);
    if (!pd || !Held())
        return;
    if (pd->SelectedUnit)
        Session().m_selection.SelectDevice(&pd->SelectedUnit->Device(), 1);
    Session().m_selection.SelectController(pd, 0);
}

void CSProjectView::OnTreeItemClick()
{
    const CPaneServices* f = Held();
    CDragDropTreeCtrl* tree = Tree();
    if (!f || !tree)
        return;
    m_bFirmwareLoader = 0;
    HTREEITEM item = tree->GetClickedItem();
    int image = -1;
    void* data = nullptr;
    DeviceTreeItemData::Kind kind = DeviceTreeItemData::None;
    if (item) {
        image = tree->GetItemImage(item);
        data = reinterpret_cast<void*>(tree->GetItemData(item));
        kind = CQtTreeSink::KindOf(CQtTreeSink::Item(item));
        tree->ClearSelection();
        tree->AddToSelection(item);
        tree->SelectItem(item);
    }
    const CScanContext& ctx = Session().m_scan;
    // A row's image says what it shows, its data what it stands for: a wall
    // member without a unit carries its switcher entry, not a device, so the
    // data is used only as the kind it is.
    auto* device = kind == DeviceTreeItemData::Device ? static_cast<CSDevice*>(data) : nullptr;
    auto* entry = kind == DeviceTreeItemData::Row ? static_cast<IODeviceInfo*>(data) : nullptr;
    auto* wall = kind == DeviceTreeItemData::VideoWall ? static_cast<VideoWallInfo*>(data) : nullptr;
    auto* txRecord = static_cast<ScannedTxRecord*>(nullptr);
    auto* rxRecord = static_cast<ScannedRxRecord*>(nullptr);
    if (kind == DeviceTreeItemData::Row) {
        for (const ScannedTxRecord& r : ctx.m_txRecords)
            if (&r == data)
                txRecord = const_cast<ScannedTxRecord*>(&r);
        for (const ScannedRxRecord& r : ctx.m_rxRecords)
            if (&r == data)
                rxRecord = const_cast<ScannedRxRecord*>(&r);
    }
    CDeviceSelection& selection = Session().m_selection;
    const int shown = m_pServices->propertiesView->m_nShowCount;
    auto selectControllerIfNone = [&](int n, bool refreshGui) {
        CSDevice* pd = ProjectDevice(n);
        if (ctx.m_pSelectedController || !pd)
            return;
        selection.SelectController(pd, 0);
        if (refreshGui)
            f->selectionHost->RefreshGui(pd);
    };
    switch (image) {
    case IMAGE_NX2800_SWITCHER:
        if (CSDevice* pd = ProjectDevice(0))
            selection.SelectController(pd, 0);
        break;
    case IMAGE_4K_SWITCHER:
        OpenProjectDevice(1);
        break;
    case IMAGE_NX5700_SWITCHER:
        OpenProjectDevice(2);
        if (CSDevice* pd = ProjectDevice(2))
            f->selectionHost->RefreshGui(pd);
        break;
    case IMAGE_PANEL_OBJECT_4K:
    case IMAGE_PANEL_OBJECT_5700: {
        m_bFirmwareLoader = 1;
        const int n = image == IMAGE_PANEL_OBJECT_4K ? 1 : 2;
        if (CSDevice* pd = ProjectDevice(n)) {
            OpenProjectDevice(n);
            selection.ShowControllerPanel(pd, wall);
            f->selectionHost->RefreshGui(pd);
        }
        break;
    }
    case IMAGE_TX_RECORD:
        if (txRecord) {
            selection.SelectScanRecordAlt(txRecord, 1, 0);
            selectControllerIfNone(0, false);
        }
        break;
    case IMAGE_RX_RECORD:
        if (rxRecord) {
            selection.SelectScanRecord(rxRecord, 1, 0);
            selectControllerIfNone(0, false);
        }
        break;
    case IMAGE_INPUT_ENTRY:
    case IMAGE_OUTPUT_ENTRY:
        // An entry of the 4K switcher without a unit device: the unit is
        // looked for over the serial link by its MAC address.
        if (entry && Session().m_singleConn.RescanOverSerial(entry->MAC))
            return;
        break;
    case IMAGE_NX470_ENCODER:
    case IMAGE_NX470_DECODER:
    case IMAGE_4K_WALL_UNIT:
        if (device) {
            Session().m_selection.SelectDevice(device, 1);
            selectControllerIfNone(1, false);
        }
        break;
    case IMAGE_NX5700_ENCODER:
    case IMAGE_NX5700_DECODER:
    case IMAGE_NX5700_WALL_UNIT:
        if (device) {
            Session().m_selection.SelectDevice(device, 1);
            selectControllerIfNone(2, true);
        }
        break;
    default:
        if (image >= IMAGE_OTHER_DEVICE && device)
            f->deviceGui->OpenDeviceGui(device, 1);
        break;
    }
    // A row that shows no panel of its own (a switcher without a current
    // unit, a wall that is no mosaic) selects no unit: the pane must not go
    // on showing, and acting for, the unit selected before.
    if (item && m_pServices->propertiesView->m_nShowCount == shown)
        selection.ClearSelectionState();
    if (GetToolBar()) {
        SetControl(CONTROL_CONNECT_BY_IP, false);
        SetControl(CONTROL_QUICK_SETUP, m_bFirmwareLoader != 0);
        UpdateToolbar();
    }
}

// The Devices tree offers no menu of its own in this version.
void CSProjectView::OnTreeRightClick() {}

// The Delete key deletes nothing in the Devices tree.
void CSProjectView::OnTreeDeleteKey() {}

void CSProjectView::OnSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    CDragDropTreeCtrl* tree = Tree();
    if (!tree)
        return;
    if (previous)
        tree->SetItemBold(previous, FALSE);
    if (current) {
        tree->SetItemBold(current, TRUE);
        // The bold text may need more room than the column has.
        const int width = tree->ItemRowWidth(current) + 2;
        if (width > tree->header()->sectionSize(0))
            tree->header()->resizeSection(0, width);
    }
}

void CSProjectView::StartTurn()
{
    if (m_bTurnStarted)
        return;
    m_bTurnStarted = true;
    QTimer::singleShot(0, Tree(), [this] { EndOfTurn(); });
}

void CSProjectView::RefreshUnitRow(const ScannedUnitRef& unit)
{
    ++m_nRowRefreshCount;
    CQtTreeSink* sink = Sink();
    if (!sink || !Held())
        return;
    CDragDropTreeCtrl* tree = Tree();
    // The first visible item is looked up once a turn: the look-up lays the
    // tree out, which the turn's other rows would make it do again.
    if (!m_bTurnStarted && tree) {
        HTREEITEM top = tree->GetFirstVisibleItem();
        m_pTopObject = top ? CQtTreeSink::ObjectOf(CQtTreeSink::Item(top)) : nullptr;
        StartTurn();
    }
    switch (::RefreshUnitRow(Session().m_scan, UnitTree::Devices, unit, *sink)) {
    case UnitRowRefresh::NeedsRebuild:
        RefreshTree(1);
        return;
    case UnitRowRefresh::Inserted:
    case UnitRowRefresh::Moved:
    case UnitRowRefresh::Removed:
        m_bRowsMoved = true;
        m_bRowsChanged = true;
        return;
    case UnitRowRefresh::Updated:
        m_bRowsChanged = true;
        return;
    case UnitRowRefresh::Unchanged:
        return;
    }
}

// A row above the first visible one pushes it down: it goes back to the top,
// scrolled fully to the left.
void CSProjectView::EndOfTurn()
{
    const bool moved = m_bRowsMoved;
    m_bTurnStarted = false;
    m_bRowsMoved = false;
    if (std::exchange(m_bRowsChanged, false))
        FitColumn();
    CQtTreeSink* sink = Sink();
    if (!moved || !sink)
        return;
    QTreeWidget* tree = sink->Tree();
    if (HTREEITEM item = sink->FindItem(m_pTopObject)) {
        if (tree->itemAt(0, 0) != CQtTreeSink::Item(item))
            tree->scrollToItem(CQtTreeSink::Item(item), QAbstractItemView::PositionAtTop);
        tree->horizontalScrollBar()->setValue(0);
    }
}
