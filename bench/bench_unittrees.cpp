// The panes' part of a 256-unit AV-over-IP scan in the real main frame
// (offscreen, shown at 1366x768): every new unit's row put into the Devices,
// IP Receivers and IP Transmitters trees one at a time. The scan's answers
// come 16 to an event-loop turn, and each turn runs the event loop too, so
// layout and painting count; the longest turn is the window's longest stall.
//
// The reference, in the same run, is bare QTreeWidgets shown in place of the
// pane trees that are shown, holding the same rows the scan leaves without
// its units (root, switcher, groups), given each unit's row (its text and
// picture) at its sorted place under its parent, in the same turns. The
// figures to read are ratio (rows_ms over bare_ms; goal: at most 1.5) and
// longest_turn_rows_ms (goal: under 16 ms, a frame of the screen).
//
//   cmake --preset bench && cmake --build --preset bench
//   build/bench/bench/zv_bench --benchmark_filter=UnitTreeRefresh
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "bench/benchsupport.h"
#include "device/switchertables.h"
#include "platform/folders.h"
#include "platform/resources.h"
#include "ui/treesink.h"

namespace {

constexpr int kUnits = 256;
constexpr int kUnitsPerTurn = 16;


struct Frame {
    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> frame;

    bool Create()
    {
        zvbench::App();
        zvbench::UseScratchFolders(dir);
        frame = std::make_unique<CMainFrame>();
        if (frame->OnCreate() != 0)
            return false;
        frame->resize(1366, 768);
        frame->show();
        QCoreApplication::processEvents();
        return true;
    }
};

struct Timing {
    double totalMs = 0;
    double longestMs = 0;
};

// Adds the scan's units, encoders and decoders in turn, each followed by
// `refresh`, and runs the event loop after every kUnitsPerTurn of them.
template <class Refresh>
Timing Scan(CMainFrame& f, Refresh&& refresh)
{
    CScanContext& s = f.Session().m_scan;
    s.EmptyTables();
    f.SessionHost().RefreshDevicesTree(0);
    QCoreApplication::processEvents();
    Timing t;
    for (int first = 0; first < kUnits; first += kUnitsPerTurn) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = first; i < first + kUnitsPerTurn; ++i) {
            const bool decoder = i % 2 != 0;
            int& count = decoder ? s.m_nRxCount : s.m_nTxCount;
            ScannedUnitCommon& r = decoder ? static_cast<ScannedUnitCommon&>(s.m_rxRecords[static_cast<size_t>(count)])
                                           : s.m_txRecords[static_cast<size_t>(count)];
            r.Name = CString::FromUtf8("Unit" + std::to_string(i + 1));
            r.IpAddr = CString::FromUtf8("10.77.0." + std::to_string(i + 1));
            const ScannedUnitRef unit = decoder ? ScannedUnitRef::Rx(count) : ScannedUnitRef::Tx(count);
            ++count;
            refresh(unit);
        }
        QCoreApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        t.totalMs += ms;
        t.longestMs = std::max(t.longestMs, ms);
    }
    return t;
}

// A pane tree as bare items: the rows that stand for no scanned record, and
// for each record the parent, text and picture of its row.
struct BareTree {
    struct Row {
        QTreeWidgetItem* parent = nullptr;
        QString text;
        QIcon icon;
    };
    QTreeWidget tree;
    std::map<const void*, Row> rows;

    // Takes the skeleton and the records' rows from `shown`.
    void CopyFrom(QTreeWidget& shown, const CScanContext& s)
    {
        tree.clear();
        rows.clear();
        tree.setHeaderHidden(true);
        tree.setIconSize(shown.iconSize());
        tree.resize(shown.size());
        std::vector<QTreeWidgetItem*> expand;
        for (int i = 0; i < shown.topLevelItemCount(); ++i)
            tree.addTopLevelItem(Copy(shown.topLevelItem(i), nullptr, s, expand));
        for (QTreeWidgetItem* item : expand)
            item->setExpanded(true);
        tree.setVisible(shown.isVisible());
    }
    QTreeWidgetItem* Copy(QTreeWidgetItem* from, QTreeWidgetItem* parent, const CScanContext& s,
                          std::vector<QTreeWidgetItem*>& expand)
    {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem();
        item->setText(0, from->text(0));
        item->setIcon(0, from->icon(0));
        if (from->isExpanded())
            expand.push_back(item);
        for (int i = 0; i < from->childCount(); ++i) {
            QTreeWidgetItem* child = from->child(i);
            const void* object = CQtTreeSink::ObjectOf(child);
            if (IsRecord(s, object))
                rows[object] = {item, child->text(0), child->icon(0)};
            else
                Copy(child, item, s, expand);
        }
        return item;
    }
    static bool IsRecord(const CScanContext& s, const void* object)
    {
        for (int i = 0; i < s.m_nTxCount; ++i)
            if (object == &s.m_txRecords[static_cast<size_t>(i)])
                return true;
        for (int i = 0; i < s.m_nRxCount; ++i)
            if (object == &s.m_rxRecords[static_cast<size_t>(i)])
                return true;
        return false;
    }
    // The record's row at its sorted place.
    void Insert(const void* object)
    {
        const auto it = rows.find(object);
        if (it == rows.end())
            return;
        const Row& row = it->second;
        int lo = 0, hi = row.parent->childCount();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (QString::compare(row.parent->child(mid)->text(0), row.text, Qt::CaseInsensitive) <= 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        auto* item = new QTreeWidgetItem();
        item->setText(0, row.text);
        item->setIcon(0, row.icon);
        row.parent->insertChild(lo, item);
    }
};


void BM_UnitTreeRefresh_RowsOverBareTrees(benchmark::State& state)
{
    Frame f;
    if (!f.Create()) {
        state.SkipWithError("the main frame could not be created");
        return;
    }
    CMainFrame& frame = *f.frame;
    CScanContext& s = frame.Session().m_scan;
    QTreeWidget* shown[] = {frame.DevicesView().Tree(), frame.RxView().Tree(), frame.TxView().Tree()};
    BareTree bare[3];
    Timing rows, peer;
    for (auto _ : state) {
        rows = Scan(frame, [&](const ScannedUnitRef& unit) { frame.SessionHost().RefreshUnitRow(unit); });
        // The rows the scan left, as the peer's.
        for (int t = 0; t < 3; ++t)
            if (shown[t])
                bare[t].CopyFrom(*shown[t], s);
        QCoreApplication::processEvents();
        peer = Timing();
        for (int first = 0; first < kUnits; first += kUnitsPerTurn) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = first; i < first + kUnitsPerTurn; ++i) {
                const bool decoder = i % 2 != 0;
                const void* record = decoder ? static_cast<const void*>(&s.m_rxRecords[static_cast<size_t>(i / 2)])
                                             : static_cast<const void*>(&s.m_txRecords[static_cast<size_t>(i / 2)]);
                for (BareTree& b : bare)
                    b.Insert(record);
            }
            QCoreApplication::processEvents();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            peer.totalMs += ms;
            peer.longestMs = std::max(peer.longestMs, ms);
        }
        for (BareTree& b : bare)
            b.tree.hide();
    }
    state.counters["rows_ms"] = rows.totalMs;
    state.counters["bare_ms"] = peer.totalMs;
    state.counters["ratio"] = peer.totalMs > 0 ? rows.totalMs / peer.totalMs : 0;
    state.counters["longest_turn_rows_ms"] = rows.longestMs;
    state.counters["longest_turn_bare_ms"] = peer.longestMs;
    frame.Session().m_scan.EmptyTables();
}
BENCHMARK(BM_UnitTreeRefresh_RowsOverBareTrees)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

namespace {

// The shape of a shown tree: every item's text, picture and expansion.
struct ShapeNode {
    QString text;
    QIcon icon;
    bool expanded = false;
    std::vector<ShapeNode> children;
};

ShapeNode ShapeOf(const QTreeWidgetItem* item)
{
    ShapeNode node{item->text(0), item->icon(0), item->isExpanded(), {}};
    node.children.reserve(static_cast<size_t>(item->childCount()));
    for (int i = 0; i < item->childCount(); ++i)
        node.children.push_back(ShapeOf(item->child(i)));
    return node;
}

int RowCount(const ShapeNode& node)
{
    int n = 1;
    for (const ShapeNode& c : node.children)
        n += RowCount(c);
    return n;
}

// The items of `node` under `parent`, built apart from the tree as a plain
// QTreeWidget user would; the expanded ones are noted for after the insertion.
// Each item gets a text of its own, as a builder that formats its rows' texts
// makes them (a copy of a kept string would share its characters).
QTreeWidgetItem* Build(const ShapeNode& node, QTreeWidgetItem* parent, std::vector<QTreeWidgetItem*>& expand)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem();
    item->setText(0, QString(node.text.constData(), node.text.size()));
    item->setIcon(0, node.icon);
    if (node.expanded)
        expand.push_back(item);
    for (const ShapeNode& c : node.children)
        Build(c, item, expand);
    return item;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A full load of the Devices pane: 1024 scanned encoders and 1024 decoders,
// and a 4K system of 256 units (128 encoders, 128 decoders) with its switcher
// as the IP system, 2,311 rows in all. Each step rebuilds the Devices tree,
// keeping its place, and runs the event loop until its layout and paint are
// done.
//
// The reference, measured in turns with it in the same run, is a bare
// QTreeWidget (Qt's defaults, header hidden, same size and icon size) given
// the same hierarchy, texts, pictures and expansion, built as a plain user of
// QTreeWidget builds it: items made under their parents apart from the tree,
// each with a text of its own, the top item added, the open ones expanded,
// the event loop run. The figure
// to read is ratio, the median of the steps' devices/bare ratios (goal: at
// most 1.3); devices_ms and bare_ms are the medians of the times. Each step
// also refreshes the tree after a unit and a scanned decoder were renamed:
// changed_ms, and changed_ratio over the same bare build.
void BM_DevicesTreeRefresh_FullLoad(benchmark::State& state)
{
    Frame f;
    if (!f.Create()) {
        state.SkipWithError("the main frame could not be created");
        return;
    }
    CMainFrame& frame = *f.frame;
    CScanContext& s = frame.Session().m_scan;
    for (int i = 0; i < MAX_SCANNED_TX; ++i) {
        ScannedTxRecord& tx = s.m_txRecords[static_cast<size_t>(s.m_nTxCount++)];
        tx.Name = CString::FromUtf8("Enc" + std::to_string(i + 1));
        tx.IpAddr = CString::FromUtf8("10.77." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
    }
    for (int i = 0; i < MAX_SCANNED_RX; ++i) {
        ScannedRxRecord& rx = s.m_rxRecords[static_cast<size_t>(s.m_nRxCount++)];
        rx.Name = CString::FromUtf8("Dec" + std::to_string(i + 1));
        rx.IpAddr = CString::FromUtf8("10.78." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
    }
    std::vector<std::unique_ptr<CSDevice>> units;
    for (int i = 0; i < 256; ++i) {
        auto d = std::make_unique<CSDevice>();
        d->DeviceType = i % 2 ? 38 : 37;
        d->ModelName = i % 2 ? u"ZV-NX470DEC" : u"ZV-NX470ENC";
        d->DeviceName = CString::FromUtf8("Unit" + std::to_string(i + 1));
        d->MainIPAddress = CString::FromUtf8("10.79.0." + std::to_string(i + 1));
        (i % 2 ? s.m_arrDecoders : s.m_arrEncoders).push_back(d.get());
        units.push_back(std::move(d));
    }
    auto* system = new CSDevice();
    system->DeviceType = 43;
    system->Owner = frame.DeviceOwner();
    CSwitcherTables(*system).InitSwitcher(u"Bench", 128, 128, 1);
    s.m_arrSwitchers.push_back(system);  // the list owns it

    // The shape the pane's rebuild makes, taken from the pane itself.
    frame.DevicesView().RefreshTree(1);
    QCoreApplication::processEvents();
    QTreeWidget* devices = frame.DevicesView().Tree();
    std::vector<ShapeNode> shape;
    int rows = 0;
    for (int i = 0; i < devices->topLevelItemCount(); ++i) {
        shape.push_back(ShapeOf(devices->topLevelItem(i)));
        rows += RowCount(shape.back());
    }

    QTreeWidget bare;
    bare.setHeaderHidden(true);
    bare.setIconSize(devices->iconSize());
    bare.resize(devices->size());
    bare.show();
    QCoreApplication::processEvents();

    // A tree lays itself out on a timer and paints on the turn after: each
    // step runs the loop until that is done, and starts after the work of the
    // step before it is.
    auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    std::vector<double> devicesMs, bareMs, fillMs, systemMs, ratios, changedMs, changedRatios;
    int step = 0;
    for (auto _ : state) {
        settle();
        auto start = std::chrono::steady_clock::now();
        frame.DevicesView().RefreshTree(1);
        fillMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        settle();
        const double d = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

        settle();
        start = std::chrono::steady_clock::now();
        bare.clear();
        std::vector<QTreeWidgetItem*> expand;
        QList<QTreeWidgetItem*> top;
        for (const ShapeNode& node : shape)
            top.append(Build(node, nullptr, expand));
        bare.addTopLevelItems(top);
        for (QTreeWidgetItem* item : expand)
            item->setExpanded(true);
        settle();
        const double b = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

        settle();
        start = std::chrono::steady_clock::now();
        frame.IpSystemView().RefreshTree(1);
        settle();
        systemMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());

        // A refresh after a unit and a scanned decoder were renamed.
        ++step;
        s.m_rxRecords[500].Name = CString::FromUtf8(step % 2 ? "Zed" : "Dec501");
        units[10]->DeviceName = CString::FromUtf8(step % 2 ? "Lobby" : "Unit11");
        settle();
        start = std::chrono::steady_clock::now();
        frame.DevicesView().RefreshTree(1);
        settle();
        const double c = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

        devicesMs.push_back(d);
        bareMs.push_back(b);
        ratios.push_back(b > 0 ? d / b : 0);
        changedMs.push_back(c);
        changedRatios.push_back(b > 0 ? c / b : 0);
    }
    state.counters["rows"] = rows;
    state.counters["devices_ms"] = Median(devicesMs);
    state.counters["devices_worst_ms"] = devicesMs.empty() ? 0 : *std::max_element(devicesMs.begin(), devicesMs.end());
    state.counters["devices_fill_ms"] = Median(fillMs);
    state.counters["ip_system_ms"] = Median(systemMs);
    state.counters["bare_ms"] = Median(bareMs);
    state.counters["ratio"] = Median(ratios);
    state.counters["changed_ms"] = Median(changedMs);
    state.counters["changed_ratio"] = Median(changedRatios);
    s.m_arrEncoders.clear();
    s.m_arrDecoders.clear();
    s.EmptyTables();
}
BENCHMARK(BM_DevicesTreeRefresh_FullLoad)->Unit(benchmark::kMillisecond)->Iterations(31)->Repetitions(3);

}  // namespace
