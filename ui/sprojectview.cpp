#include "ui/sprojectview.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>

#include "app/mainfrm.h"
#include "scan/unittrees.h"
#include "ui/panetoolbars.h"
#include "ui/treesink.h"

CSProjectView::CSProjectView() { m_nToolBarID = PaneToolbars::IDR_DEVICES; }
CSProjectView::~CSProjectView() = default;

QWidget* CSProjectView::OnCreateView(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setProperty("zvId", IDC_DEVICES_TREE);
    tree->setHeaderHidden(true);
    // Rows show whole (addresses included); a narrow pane scrolls sideways.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->setObjectName(QStringLiteral("DevicesTree"));
    return tree;
}

QTreeWidget* CSProjectView::Tree() const { return qobject_cast<QTreeWidget*>(GetChild()); }

// The sink lives as long as its tree, so that it keeps its index of the rows.
CQtTreeSink* CSProjectView::Sink()
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return nullptr;
    if (!m_sink || m_sink->Tree() != tree)
        m_sink = std::make_unique<CQtTreeSink>(tree);
    return m_sink.get();
}

void CSProjectView::SetMainFrame(CMainFrame* frame)
{
    CPaneView::SetMainFrame(frame);
    RefreshTree(0);
}

void CSProjectView::RefreshTree(int keepPlace)
{
    ++m_nRefreshCount;
    CQtTreeSink* sink = Sink();
    if (!sink)
        return;
    QTreeWidget* tree = sink->Tree();
    void* firstObject = nullptr;
    if (keepPlace)
        if (QTreeWidgetItem* top = tree->itemAt(0, 0))
            firstObject = CQtTreeSink::ObjectOf(top);
    tree->clearSelection();
    sink->Clear();
    m_bRowsMoved = false;
    if (!m_pMainFrame)
        return;
    m_pMainFrame->FillDevicesTree(*sink, nullptr);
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
    if (!sink || !m_pMainFrame)
        return;
    QTreeWidget* tree = sink->Tree();
    // The first visible item is looked up once a turn: the look-up lays the
    // tree out, which the turn's other rows would make it do again.
    if (!m_bTurnStarted) {
        QTreeWidgetItem* top = tree->itemAt(0, 0);
        m_pTopObject = top ? CQtTreeSink::ObjectOf(top) : nullptr;
        StartTurn();
    }
    switch (::RefreshUnitRow(m_pMainFrame->m_session.m_scan, UnitTree::Devices, unit, *sink)) {
    case UnitRowRefresh::NeedsRebuild:
        RefreshTree(1);
        return;
    case UnitRowRefresh::Inserted:
    case UnitRowRefresh::Moved:
    case UnitRowRefresh::Removed:
        m_bRowsMoved = true;
        return;
    case UnitRowRefresh::Unchanged:
    case UnitRowRefresh::Updated:
        return;
    }
}

// A row above the first visible one pushes it down: it goes back to the top.
void CSProjectView::EndOfTurn()
{
    const bool moved = m_bRowsMoved;
    m_bTurnStarted = false;
    m_bRowsMoved = false;
    CQtTreeSink* sink = Sink();
    if (!moved || !sink)
        return;
    if (HTREEITEM item = sink->FindItem(m_pTopObject))
        if (sink->Tree()->itemAt(0, 0) != CQtTreeSink::Item(item))
            sink->Tree()->scrollToItem(CQtTreeSink::Item(item), QAbstractItemView::PositionAtTop);
}
