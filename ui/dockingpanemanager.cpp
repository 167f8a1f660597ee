/*
 * Keeps a main window's dock widgets in a map by id, and turns their arrangement into a DockLayout
 * and back. InstallManager has to come first, since CreatePane returns null without a frame.
 * ApplyLayout docks the panes and records place, size and auto-hide state in each map entry; the
 * side bars, ApplySizes and CaptureLayout then read those entries. The docks' move signals set a
 * flag that tells ApplyLayout whether a matching layout may skip the docking. Theme setters all
 * end in one style object that the panes share.
 */
#include "ui/dockingpanemanager.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolBar>

#include <algorithm>
#include <set>

#include "platform/qt/focusinsight.h"
#include "platform/qt/toolbarfocus.h"

namespace {

// The return after the switch serves a value outside the enumerators, which then docks left.
Qt::DockWidgetArea AreaOf(DockSide side)
{
    switch (side) {
    case DockSide::Left:
        return Qt::LeftDockWidgetArea;
    case DockSide::Right:
        return Qt::RightDockWidgetArea;
    case DockSide::Top:
        return Qt::TopDockWidgetArea;
    case DockSide::Bottom:
        return Qt::BottomDockWidgetArea;
    }
    return Qt::LeftDockWidgetArea;
}

// The default covers Qt::NoDockWidgetArea too, so a dock the frame has not placed counts as being
// on the left.
DockSide SideOf(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::RightDockWidgetArea:
        return DockSide::Right;
    case Qt::TopDockWidgetArea:
        return DockSide::Top;
    case Qt::BottomDockWidgetArea:
        return DockSide::Bottom;
    default:
        return DockSide::Left;
    }
}

Qt::ToolBarArea ToolBarAreaOf(DockSide side)
{
    switch (side) {
    case DockSide::Left:
        return Qt::LeftToolBarArea;
    case DockSide::Right:
        return Qt::RightToolBarArea;
    case DockSide::Top:
        return Qt::TopToolBarArea;
    case DockSide::Bottom:
        return Qt::BottomToolBarArea;
    }
    return Qt::RightToolBarArea;
}

// On a vertical side, panes stack top to bottom and the side's extent is a width; on the other two
// they stand in a row and the extent is a height.
bool IsVerticalSide(DockSide side) { return side == DockSide::Left || side == DockSide::Right; }

}  // namespace

// The panes' caption: the theme's colour behind the program style's title,
// with two pixels more room around it.
class CPaneTitleStyle : public QProxyStyle {
public:
    void SetColour(const QColor& colour) { m_colour = colour; }
    QColor Colour() const { return m_colour; }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // The fill comes before the base call, so the title text is drawn on top of it. With an
        // invalid colour the program style's caption shows unchanged.
        if (element == CE_DockWidgetTitle && m_colour.isValid())
            painter->fillRect(option->rect, m_colour);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        // Only the dock title margin grows: a base value of 4 becomes 6, and other metrics pass
        // through.
        return metric == PM_DockWidgetTitleMargin ? value + 2 : value;
    }
    // The title bar's buttons show the program style's pictures (made once there).
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        QStyle* program = QApplication::style();
        // The comparison with this prevents endless recursion should this style ever be the
        // application's own.
        if (program && program != this)
            return program->standardIcon(icon, option, widget);
        return QProxyStyle::standardIcon(icon, option, widget);
    }

private:
    QColor m_colour;
};

CDockingPaneManager::CDockingPaneManager() : m_pTitleStyle(std::make_unique<CPaneTitleStyle>()) {}

// setStyle does not take ownership, and the docks are children of the frame, so they can outlive
// the manager. They go back to the program's style here, before the unique_ptr destroys the shared
// one.
CDockingPaneManager::~CDockingPaneManager()
{
    for (auto& [id, pane] : m_panes)
        if (pane.dock && pane.dock->style() == m_pTitleStyle.get())
            pane.dock->setStyle(nullptr);
}

void CDockingPaneManager::InstallManager(QMainWindow* frame)
{
    m_pFrame = frame;
    // setDockOptions replaces the whole set, so Qt's default animation is off until
    // SetShowContentsWhileDragging turns it on. Nesting is needed for the splits that CreatePane
    // and ApplyLayout make.
    frame->setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
    new platform::qt::CFocusInSight(frame);  // Tab passes over the panes it does not show
}

// Returns null without a frame or when the id already has a map entry, even one whose dock has
// since been destroyed. A neighbour id that finds no pane is ignored, and the pane docks at the
// given side.
QDockWidget* CDockingPaneManager::CreatePane(int id, QSize size, DockSide side, int neighbourId)
{
    if (!m_pFrame || m_panes.count(id))
        return nullptr;
    auto* dock = new QDockWidget(m_pFrame);
    dock->setObjectName(QStringLiteral("Pane%1").arg(id));
    // The id travels on the dock itself, so code that gets a bare QDockWidget from Qt, such as a
    // list of tab mates, can find the map entry again.
    dock->setProperty("paneId", id);
    // A new pane has no place in the last applied layout, so the next ApplyLayout has to dock in
    // full. The two signals below raise the same flag for later moves, docking and floating;
    // m_moveWatch as context ends them with the manager.
    m_bMovedSinceApply = true;
    QObject::connect(dock, &QDockWidget::dockLocationChanged, &m_moveWatch, [this] { m_bMovedSinceApply = true; });
    QObject::connect(dock, &QDockWidget::topLevelChanged, &m_moveWatch, [this] { m_bMovedSinceApply = true; });
    Pane pane;
    pane.dock = dock;
    pane.side = side;
    pane.size = size;
    QDockWidget* neighbour = FindPane(neighbourId);
    if (neighbour) {
        // With a neighbour, the side argument only picks the direction of the split, and the pane
        // belongs to the neighbour's area. For example, Right beside a pane at the bottom gives
        // side Bottom and a horizontal split, and the resize at the end then uses the height.
        pane.side = SideOf(m_pFrame->dockWidgetArea(neighbour));
        m_pFrame->addDockWidget(AreaOf(pane.side), dock);
        const bool beside = side == DockSide::Left || side == DockSide::Right;
        m_pFrame->splitDockWidget(neighbour, dock, beside ? Qt::Horizontal : Qt::Vertical);
    } else {
        m_pFrame->addDockWidget(AreaOf(side), dock, IsVerticalSide(side) ? Qt::Horizontal : Qt::Vertical);
    }
    // The entry must exist before ApplyOptions, which looks the pane up by id.
    m_panes[id] = pane;
    AttachContainers(dock);
    ApplyOptions(id);
    m_pFrame->resizeDocks({dock}, {IsVerticalSide(pane.side) ? size.width() : size.height()},
                          IsVerticalSide(pane.side) ? Qt::Horizontal : Qt::Vertical);
    return dock;
}

// Null means either an unknown id or a dock that has been destroyed: the QPointer clears itself
// while the map entry stays.
QDockWidget* CDockingPaneManager::FindPane(int id) const
{
    auto it = m_panes.find(id);
    return it == m_panes.end() ? nullptr : it->second.dock.data();
}

// Ids come in ascending order, the map's own, and include entries whose dock is gone, so a caller
// still has to test FindPane for null.
std::vector<int> CDockingPaneManager::PaneIds() const
{
    std::vector<int> ids;
    for (const auto& [id, pane] : m_panes)
        ids.push_back(id);
    return ids;
}

void CDockingPaneManager::ShowPane(int id)
{
    auto it = m_panes.find(id);
    if (it == m_panes.end() || !it->second.dock)
        return;
    QDockWidget* dock = it->second.dock;
    dock->show();
    // Showing is not enough in a tab group, where the pane could stay behind another tab; raise
    // brings its tab to the front.
    dock->raise();
    if (dock->widget())
        dock->widget()->setFocus();
}

void CDockingPaneManager::HidePane(int id)
{
    auto it = m_panes.find(id);
    if (it == m_panes.end() || !it->second.dock)
        return;
    it->second.autoHidden = true;
    // The side is read from the frame at this moment, because the user may have dragged the pane
    // since it was made. RefreshSideBars puts the button in the bar of this side.
    if (m_pFrame)
        it->second.side = SideOf(m_pFrame->dockWidgetArea(it->second.dock));
    it->second.dock->hide();
    RefreshSideBars();
}

bool CDockingPaneManager::IsAutoHidden(int id) const
{
    auto it = m_panes.find(id);
    return it != m_panes.end() && it->second.autoHidden;
}

void CDockingPaneManager::SetPaneTitle(int id, const QString& title)
{
    if (QDockWidget* dock = FindPane(id))
        dock->setWindowTitle(title);
    // The side bar buttons carry the titles. For a pane that is not auto-hidden the refresh finds
    // nothing changed and returns early.
    RefreshSideBars();
}

void CDockingPaneManager::SetPaneOptions(int id, int options)
{
    auto it = m_panes.find(id);
    if (it == m_panes.end())
        return;
    it->second.options = options;
    ApplyOptions(id);
}

int CDockingPaneManager::GetPaneOptions(int id) const
{
    auto it = m_panes.find(id);
    return it == m_panes.end() ? 0 : it->second.options;
}

// The subscript would create an empty entry for an unknown id, so callers make sure that the entry
// exists first.
void CDockingPaneManager::ApplyOptions(int id)
{
    Pane& pane = m_panes[id];
    if (!pane.dock)
        return;
    // Options 0 give closable, movable and floatable; options 4 leave out floatable. A pane that
    // floats at that moment is docked first, so it is not left in a window that its features no
    // longer allow.
    QDockWidget::DockWidgetFeatures f = QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable;
    if (!(pane.options & PANE_NOFLOATABLE))
        f |= QDockWidget::DockWidgetFloatable;
    else if (pane.dock->isFloating())
        pane.dock->setFloating(false);
    pane.dock->setFeatures(f);
}

// The bar is made on first use and stored through the reference into the map, so later calls get
// the same one. A bar that was destroyed is made anew, and without a frame the result is null.
QToolBar* CDockingPaneManager::SideBar(DockSide side)
{
    QPointer<QToolBar>& bar = m_sideBars[side];
    if (!bar && m_pFrame) {
        bar = new QToolBar(m_pFrame);
        bar->setObjectName(QStringLiteral("AutoHideBar_%1").arg(DockLayoutXml::SideName(side)));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->setIconSize(QSize(16, 16));
        if (!IsVerticalSide(side))
            bar->setOrientation(Qt::Horizontal);
        m_pFrame->addToolBar(ToolBarAreaOf(side), bar);
    }
    return bar;
}

void CDockingPaneManager::RefreshSideBars()
{
    // Rebuilt only when what they show changed: titles and hides come one
    // pane at a time while the frame is made.
    QStringList items;
    // Equal items are not enough to skip the work: if a needed bar was never made or has been
    // destroyed, the rebuild still runs.
    bool barsThere = true;
    for (auto& [id, pane] : m_panes) {
        if (!pane.autoHidden || !pane.dock)
            continue;
        // One string per auto-hidden pane holds all that its button depends on here: id, side,
        // title and whether it is shown. A change in any of them makes the lists differ.
        items << QStringLiteral("%1|%2|%3|%4")
                     .arg(id)
                     .arg(static_cast<int>(pane.side))
                     .arg(pane.dock->windowTitle())
                     .arg(pane.dock->isVisible() ? 1 : 0);
        auto bar = m_sideBars.find(pane.side);
        barsThere = barsThere && bar != m_sideBars.end() && bar->second;
    }
    if (items == m_sideBarItems && barsThere)
        return;
    m_sideBarItems = items;
    // All bars are emptied, not just those about to be filled, so a pane that changed side leaves
    // no button behind. Bars that stay empty are hidden at the end.
    for (auto& [side, bar] : m_sideBars)
        if (bar)
            bar->clear();
    for (auto& [id, pane] : m_panes) {
        if (!pane.autoHidden || !pane.dock)
            continue;
        QToolBar* bar = SideBar(pane.side);
        if (!bar)
            continue;
        QAction* act = bar->addAction(pane.dock->windowIcon(), pane.dock->windowTitle());
        act->setCheckable(true);
        // Set before the connection below, so that giving the button its starting state does not
        // show or hide the pane.
        act->setChecked(pane.dock->isVisible());
        act->setObjectName(QStringLiteral("AutoHide%1").arg(id));
        QPointer<QDockWidget> dock = pane.dock;
        QObject::connect(act, &QAction::toggled, dock, [this, dock](bool on) {
            if (!dock)
                return;
            if (!on) {
                dock->setVisible(false);
                return;
            }
            // Shown again beside the others at their present sizes. In a tab
            // group with a shown pane it takes that pane's room and comes to
            // the front: left behind the shown tab, or sized from its own
            // layout entry inside the group, it would show nothing.
            KeepDockedSizes();
            // Comes after KeepDockedSizes, because showing the pane makes Qt divide the room again
            // and the others' present sizes would be lost. ApplySizes at the end hands the kept
            // sizes back.
            dock->setVisible(true);
            for (QDockWidget* mate : m_pFrame->tabifiedDockWidgets(dock)) {
                auto it = m_panes.find(mate->property("paneId").toInt());
                if (it != m_panes.end() && mate->isVisible() && !it->second.size.isEmpty()) {
                    m_panes[dock->property("paneId").toInt()].size = it->second.size;
                    break;
                }
            }
            dock->raise();
            ApplySizes();
        });
    }
    for (auto& [side, bar] : m_sideBars)
        if (bar) {
            bar->setVisible(!bar->actions().isEmpty());
            // Tab reaches the hidden panes' buttons; Space shows or hides the pane.
            platform::qt::ChainToolBarFocus(bar);
        }
}

// Works in passes: each pane's own state and rectangle, then the tab groups, then column and order
// from the rectangles of the group heads, and last the heads' places copied to their tab mates.
// Without a frame the layout is empty.
DockLayout CDockingPaneManager::CaptureLayout() const
{
    DockLayout layout;
    if (!m_pFrame)
        return layout;
    struct Placed {
        int id;
        DockSide side;
        QRect rect;
    };
    std::vector<Placed> docked;
    for (const auto& [id, pane] : m_panes) {
        if (!pane.dock)
            continue;
        PaneLayout p;
        p.id = id;
        p.floating = pane.dock->isFloating();
        p.autoHide = pane.autoHidden;
        // isHidden is true only for a pane hidden itself, while isVisible would also be false for
        // panes of a frame not shown yet. An auto-hidden pane is recorded as visible, and
        // ApplyLayout hides it by its autoHide flag.
        p.visible = pane.autoHidden || !pane.dock->isHidden();
        p.side = pane.autoHidden ? pane.side : SideOf(m_pFrame->dockWidgetArea(pane.dock));
        // A dock the frame's layout never placed (a frame not shown yet)
        // stands at Qt's first 100x30 at the origin: it keeps the place and
        // size the last applied layout gave it.
        const bool laidOut = p.floating || pane.dock->testAttribute(Qt::WA_Resized);
        QRect g = pane.dock->geometry();
        if (!laidOut)
            g = QRect(QPoint(), pane.size);
        // An empty extent falls back to the kept size, and the result is held to the layout
        // format's limit. A never placed pane with a kept size of 200x300 is thus written as
        // 200x300, not 100x30.
        p.width = std::clamp(g.width() > 0 ? g.width() : pane.size.width(), 0, DockLayoutXml::MAX_EXTENT);
        p.height = std::clamp(g.height() > 0 ? g.height() : pane.size.height(), 0, DockLayoutXml::MAX_EXTENT);
        if (p.floating) {
            p.x = std::clamp(g.x(), -DockLayoutXml::MAX_EXTENT, DockLayoutXml::MAX_EXTENT);
            p.y = std::clamp(g.y(), -DockLayoutXml::MAX_EXTENT, DockLayoutXml::MAX_EXTENT);
        }
        if (!laidOut) {
            // The old column and order hold only while the side is the same; they are positions
            // within that side.
            const auto was = std::find_if(m_applied.begin(), m_applied.end(), [&](const PaneLayout& a) { return a.id == id; });
            if (was != m_applied.end() && was->side == p.side) {
                p.column = was->column;
                p.order = was->order;
            }
        }
        layout.panes.push_back(p);
        // Only rectangles the frame really laid out go into the column count; a floating or
        // unplaced one would make up a false column.
        if (!p.floating && laidOut)
            docked.push_back({id, p.side, g});
    }
    // Tab groups: every pane of a group names the group's first (lowest) id.
    // Qt lists a hidden pane's mates only from the group's shown panes, so the
    // groups join every pane's list; a hidden pane that no list names keeps
    // the group it was placed in.
    std::map<int, int> first;
    // Follows the links until an id points to itself or has none. Links always go to a lower id,
    // so the walk ends.
    auto root = [&first](int id) {
        while (first.count(id) && first[id] != id)
            id = first[id];
        return id;
    };
    // Links the higher root to the lower, so the lowest id ends up as head. Joining 5 with 7 and
    // then 7 with 3 links 7 to 5 and 5 to 3: panes 5 and 7 get tabWith 3, and 3 stays the head.
    auto join = [&](int a, int b) {
        a = root(a), b = root(b);
        first[std::max(a, b)] = std::min(a, b);
        first.emplace(std::min(a, b), std::min(a, b));
    };
    std::set<int> named;
    for (const PaneLayout& p : layout.panes) {
        for (QDockWidget* other : m_pFrame->tabifiedDockWidgets(FindPane(p.id))) {
            // A dock without the paneId property gives 0 and is not one of the manager's panes, so
            // it joins no group.
            const int otherId = other->property("paneId").toInt();
            if (otherId && m_panes.count(otherId)) {
                join(p.id, otherId);
                named.insert(p.id);
                named.insert(otherId);
            }
        }
    }
    for (const PaneLayout& p : layout.panes) {
        const Pane& pane = m_panes.at(p.id);
        // Only hidden panes fall back on the last layout's group. A shown pane with no mates has
        // really left its group and must not be joined to it again.
        if (!named.count(p.id) && pane.dock->isHidden() && pane.tabWith && FindPane(pane.tabWith) && !p.floating)
            join(p.id, pane.tabWith);
    }
    for (PaneLayout& p : layout.panes)
        if (const int head = root(p.id); head != p.id)
            p.tabWith = head;
    // Columns by position across the side, order by position along it.
    for (DockSide side : {DockSide::Left, DockSide::Right, DockSide::Top, DockSide::Bottom}) {
        std::vector<Placed> onSide;
        // Tab mates are left out, as they share the head's place and would be counted as panes of
        // their own.
        for (const Placed& d : docked)
            if (d.side == side && layout.Find(d.id)->tabWith == 0)
                onSide.push_back(d);
        const bool vertical = IsVerticalSide(side);
        auto across = [vertical](const QRect& r) { return vertical ? r.x() : r.y(); };
        auto along = [vertical](const QRect& r) { return vertical ? r.y() : r.x(); };
        // The distinct positions across the side, sorted, are the column numbers. On the left,
        // panes at (0,0), (0,300) and (204,0) give columns 0, 0 and 1, and orders 0, 1 and 0.
        std::vector<int> columns;
        for (const Placed& d : onSide)
            if (std::find(columns.begin(), columns.end(), across(d.rect)) == columns.end())
                columns.push_back(across(d.rect));
        std::sort(columns.begin(), columns.end());
        for (const Placed& d : onSide) {
            PaneLayout* p = layout.Find(d.id);
            p->column = static_cast<int>(std::find(columns.begin(), columns.end(), across(d.rect)) - columns.begin());
            p->order = 0;
            for (const Placed& o : onSide)
                if (across(o.rect) == across(d.rect) && along(o.rect) < along(d.rect))
                    ++p->order;
        }
    }
    // One pass is enough, because tabWith names the group's head, which itself has no tabWith and
    // already has its final place.
    for (PaneLayout& p : layout.panes) {
        if (p.tabWith) {
            const PaneLayout* host = layout.Find(p.tabWith);
            p.side = host->side;
            p.column = host->column;
            p.order = host->order;
        }
    }
    return layout;
}

// Docks the panes anew unless they already stand as asked, then sets sizes, visibility and
// floating in either case. Entries without a living pane are dropped first, so the lookups below
// can rely on FindPane.
void CDockingPaneManager::ApplyLayout(const DockLayout& layout)
{
    if (!m_pFrame)
        return;
    std::vector<PaneLayout> items;
    for (const PaneLayout& p : layout.panes)
        if (FindPane(p.id))
            items.push_back(p);
    // A layout that places the panes as they stand (the saved layout at start
    // is most often the default one) only sets their sizes and visibility:
    // docking every pane again costs a layout of the whole window per pane.
    const bool placed = !m_bMovedSinceApply && SamePlacement(items);
    for (const PaneLayout& p : placed ? std::vector<PaneLayout>() : items) {
        QDockWidget* dock = FindPane(p.id);
        if (dock->isFloating())  // docking again a docked pane hides, re-parents and shows it for nothing
            dock->setFloating(false);
        // All panes leave the frame before the first is docked again, so the old arrangement
        // cannot mix with the new one. removeDockWidget also hides the pane; the setVisible call
        // below brings it back.
        m_pFrame->removeDockWidget(dock);
    }
    // Stable: the panes of a tab group keep the layout's order in the tab bar.
    std::stable_sort(items.begin(), items.end(), [](const PaneLayout& a, const PaneLayout& b) {
        if (a.side != b.side)
            return a.side < b.side;
        if (a.column != b.column)
            return a.column < b.column;
        // Within a column the group heads come before the tabbed panes, so that a head is already
        // docked when tabifyDockWidget needs it as a host.
        if ((a.tabWith != 0) != (b.tabWith != 0))
            return a.tabWith == 0;
        return a.order < b.order;
    });
    std::map<std::pair<DockSide, int>, QDockWidget*> columnHead;
    QList<QDockWidget*> across, along;
    QList<int> acrossSizes, alongSizes;
    for (const PaneLayout& p : items) {
        QDockWidget* dock = FindPane(p.id);
        const Qt::DockWidgetArea area = AreaOf(p.side);
        const bool vertical = IsVerticalSide(p.side);
        // A tabWith that names an unknown pane or the pane itself is passed over, and the pane is
        // docked like any other.
        if (!placed && p.tabWith && FindPane(p.tabWith) && FindPane(p.tabWith) != dock) {
            m_pFrame->tabifyDockWidget(FindPane(p.tabWith), dock);
        } else if (!placed) {
            // The first pane of a side and column is added across the side and becomes the
            // column's head. Later ones split the head's space along the side: vertically at the
            // left and right, horizontally at the top and bottom.
            auto key = std::make_pair(p.side, p.column);
            auto head = columnHead.find(key);
            if (head == columnHead.end()) {
                m_pFrame->addDockWidget(area, dock, vertical ? Qt::Horizontal : Qt::Vertical);
                columnHead[key] = dock;
            } else {
                m_pFrame->addDockWidget(area, dock, vertical ? Qt::Vertical : Qt::Horizontal);
                m_pFrame->splitDockWidget(head->second, dock, vertical ? Qt::Vertical : Qt::Horizontal);
            }
        }
        // The entry takes the layout's values even where Qt cannot carry them out yet; ApplySizes,
        // the side bars and CaptureLayout work from them later.
        Pane& pane = m_panes[p.id];
        pane.side = p.side;
        pane.tabWith = p.tabWith;
        pane.size = QSize(p.width, p.height);
        pane.autoHidden = p.autoHide;
        if (p.floating && (pane.options & PANE_NOFLOATABLE) == 0) {
            // Floating comes first, since the geometry is then a window's position on the screen;
            // a docked pane's is set by the frame's layout. The minimum of 40 keeps a pane stored
            // with size 0 large enough to grab.
            dock->setFloating(true);
            dock->setGeometry(p.x, p.y, std::max(p.width, 40), std::max(p.height, 40));
        }
        dock->setVisible(p.visible && !p.autoHide);
        // Tab mates share their head's extent and floating panes have none in the frame, so
        // neither takes part in the resize.
        if (!p.floating && !p.tabWith) {
            across.push_back(dock);
            acrossSizes.push_back(vertical ? p.width : p.height);
        }
    }
    // resizeDocks takes one orientation per call, so widths at the left and right are kept apart
    // from heights at the top and bottom.
    QList<QDockWidget*> verticalDocks, horizontalDocks;
    QList<int> verticalSizes, horizontalSizes;
    for (int i = 0; i < across.size(); ++i) {
        const bool vertical = IsVerticalSide(m_panes[across[i]->property("paneId").toInt()].side);
        (vertical ? verticalDocks : horizontalDocks).push_back(across[i]);
        (vertical ? verticalSizes : horizontalSizes).push_back(acrossSizes[i]);
    }
    if (!verticalDocks.isEmpty())
        m_pFrame->resizeDocks(verticalDocks, verticalSizes, Qt::Horizontal);
    if (!horizontalDocks.isEmpty())
        m_pFrame->resizeDocks(horizontalDocks, horizontalSizes, Qt::Vertical);
    RefreshSideBars();
    m_applied = items;
    // Has to follow the docking above, whose own signals set the flag to true. Cleared earlier, it
    // would be raised again, and the shortcut for an unchanged placement would not be taken.
    m_bMovedSinceApply = false;
    if (m_pFrame->isVisible())
        ApplySizes();  // the lengths of panes sharing a column (a hidden frame gets them when shown)
}

// Size, visibility and auto-hide are not compared, because ApplyLayout sets them either way.
// Entries are matched by id, so the order of the two lists does not matter.
bool CDockingPaneManager::SamePlacement(const std::vector<PaneLayout>& items) const
{
    if (items.size() != m_applied.size())
        return false;
    for (const PaneLayout& p : items) {
        const auto was = std::find_if(m_applied.begin(), m_applied.end(), [&](const PaneLayout& a) { return a.id == p.id; });
        if (was == m_applied.end() || was->side != p.side || was->column != p.column || was->order != p.order ||
            was->tabWith != p.tabWith || was->floating != p.floating)
            return false;
    }
    return true;
}

// The list of hidden widgets also serves as the state: while it has entries, a second call to
// enter preview does nothing and cannot lose them. The QPointers allow for a pane or bar destroyed
// during the preview.
void CDockingPaneManager::OnSetPreviewMode(bool preview)
{
    if (preview) {
        if (!m_hiddenForPreview.empty())
            return;
        auto hide = [this](QWidget* w) {
            if (w && w->isVisible()) {
                m_hiddenForPreview.emplace_back(w);
                w->hide();
            }
        };
        for (auto& [id, pane] : m_panes)
            hide(pane.dock);
        for (auto& [side, bar] : m_sideBars)
            hide(bar);
        return;
    }
    for (const QPointer<QWidget>& w : m_hiddenForPreview)
        if (w)
            w->show();
    m_hiddenForPreview.clear();
}

// Runs in two steps: first the extent across each side, then the division of length within each
// column or row. Floating and hidden panes and those without a kept size are left alone.
void CDockingPaneManager::ApplySizes()
{
    if (!m_pFrame)
        return;
    QList<QDockWidget*> across[2];
    QList<int> sizes[2];
    for (auto& [id, pane] : m_panes) {
        if (!pane.dock || pane.dock->isFloating() || pane.dock->isHidden() || pane.size.isEmpty())
            continue;
        const bool vertical = IsVerticalSide(SideOf(m_pFrame->dockWidgetArea(pane.dock)));
        across[vertical ? 0 : 1].push_back(pane.dock);
        sizes[vertical ? 0 : 1].push_back(vertical ? pane.size.width() : pane.size.height());
    }
    if (!across[0].isEmpty())
        m_pFrame->resizeDocks(across[0], sizes[0], Qt::Horizontal);
    if (!across[1].isEmpty())
        m_pFrame->resizeDocks(across[1], sizes[1], Qt::Vertical);
    // Panes one above the other in a column (or side by side in a bottom or
    // top row) share its length as their kept sizes do.
    if (QLayout* layout = m_pFrame->layout())
        layout->activate();
    std::map<std::pair<int, int>, std::pair<QList<QDockWidget*>, QList<int>>> lines;
    for (auto& [id, pane] : m_panes) {
        if (!pane.dock || pane.dock->isFloating() || pane.dock->isHidden() || pane.size.isEmpty())
            continue;
        const Qt::DockWidgetArea area = m_pFrame->dockWidgetArea(pane.dock);
        const bool vertical = IsVerticalSide(SideOf(area));
        const QRect g = pane.dock->geometry();
        // Panes in one area with the same x (the same y at the top and bottom) form a line. Kept
        // heights of 300 and 100 in a longer column share it at about 3 to 1, since Qt spreads the
        // extra room by the weight of the sizes.
        auto& line = lines[{static_cast<int>(area), vertical ? g.x() : g.y()}];
        if (std::find_if(line.first.begin(), line.first.end(),
                         [&](QDockWidget* d) { return d->geometry() == g; }) != line.first.end())
            continue;  // a tab of a group already there
        line.first.push_back(pane.dock);
        line.second.push_back(vertical ? pane.size.height() : pane.size.width());
    }
    for (auto& [key, line] : lines)
        if (line.first.size() > 1)
            m_pFrame->resizeDocks(line.first, line.second,
                                  IsVerticalSide(SideOf(static_cast<Qt::DockWidgetArea>(key.first))) ? Qt::Vertical
                                                                                                    : Qt::Horizontal);
}

void CDockingPaneManager::KeepDockedSizes()
{
    if (!m_pFrame)
        return;
    if (QLayout* layout = m_pFrame->layout())
        layout->activate();  // panes shown a moment ago get their places first
    // Hidden and floating panes are skipped, so they keep the docked size they had before and can
    // return with it.
    for (auto& [id, pane] : m_panes)
        if (pane.dock && pane.dock->isVisible() && !pane.dock->isFloating() && !pane.dock->size().isEmpty())
            pane.size = pane.dock->size();
}

// A number and an object exclude each other: setting a number clears the object, while an object
// leaves the number stored but takes precedence in ThemeColour. Both drop a colour scheme's
// caption colour.
void CDockingPaneManager::SetTheme(int dockingTheme)
{
    m_nTheme = dockingTheme;
    m_themeObject = Themes::DockObject::None;
    m_captionColour.clear();
    ApplyThemeLook();
}

void CDockingPaneManager::SetThemeObject(Themes::DockObject object)
{
    m_themeObject = object;
    m_captionColour.clear();
    ApplyThemeLook();
}

void CDockingPaneManager::SetCaptionColour(const QColor& colour)
{
    // The empty string stands for no override. name() gives the #rrggbb form, so any transparency
    // is dropped.
    m_captionColour = colour.isValid() ? colour.name() : QString();
    ApplyThemeLook();
}

// A caption colour that was set wins; next, any theme object uses entry 0, and otherwise the theme
// number picks the entry. Numbers are held to 0..11, so 14 gives #c5d6ea and -1 gives #d4d0c8.
QString CDockingPaneManager::ThemeColour() const
{
    // The kit's themes differ in colours only here: a caption colour per theme.
    static const char* const captions[] = {"#d4d0c8", "#c1d2ee", "#9ebfe9", "#ece9d8", "#d4d0c8", "#c0c0c0",
                                           "#d4d0c8", "#9ebfe9", "#ffffff", "#cdd5e3", "#bfdbff", "#c5d6ea"};
    if (!m_captionColour.isEmpty())
        return m_captionColour;
    int index = m_themeObject == Themes::DockObject::None ? m_nTheme : 0;
    return QString::fromLatin1(captions[std::clamp(index, 0, 11)]);
}

void CDockingPaneManager::ApplyThemeLook()
{
    // A style of the panes alone: a style sheet would restyle everything in
    // them, and its rules would be matched for every widget they hold.
    m_pTitleStyle->SetColour(QColor(ThemeColour()));
    for (auto& [id, pane] : m_panes) {
        if (!pane.dock)
            continue;
        // setStyle polishes the pane again, so it is called only when the style differs. The style
        // object stays the same when just its colour changes, and Qt then sees no reason to
        // repaint; hence the update call.
        if (pane.dock->style() != m_pTitleStyle.get())
            pane.dock->setStyle(m_pTitleStyle.get());
        pane.dock->update();
    }
}

// Without a frame the value is only stored in the public member. The same holds for the next
// setter, which drives QMainWindow's animated docking.
void CDockingPaneManager::SetSideDocking(bool on)
{
    m_bSideDocking = on;
    if (m_pFrame)
        m_pFrame->setDockNestingEnabled(on);
}

void CDockingPaneManager::SetShowContentsWhileDragging(bool on)
{
    m_bShowContentsWhileDragging = on;
    if (m_pFrame)
        m_pFrame->setAnimated(on);
}

void CDockingPaneManager::SetFloatingOpacity(int opacity)
{
    // Qt takes opacity from 0.0 to 1.0: 128 becomes about 0.5, and 300 is first cut to 255, giving
    // 1.0. Only panes floating at this moment are changed, as window opacity belongs to top-level
    // windows.
    m_nFloatingOpacity = std::clamp(opacity, 0, 255);
    for (auto& [id, pane] : m_panes)
        if (pane.dock && pane.dock->isFloating())
            pane.dock->setWindowOpacity(m_nFloatingOpacity / 255.0);
}
