// Painting the canvas: a filled page (a grid of filled, gradient and stroked
// shapes and texts on "Main_Page") drawn by CChildView::Draw into an image of
// the client size, at zoom 50 (the page bitmap drawn at half size) and at
// zoom 150 (drawn at natural size and stretched). Each is measured against
// plain QPainter calls drawing the same page at the same scale in the same run
// (the background, each cell's shape filled plain or with its gradient and
// outlined, its caption and its text); the counters give both times and their
// ratio.
//
//   cmake --preset bench && cmake --build --preset bench
//   build/bench/bench/zv_bench --benchmark_filter=CanvasPaint
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include <ctime>
#include <string>

#include <json/json.h>

#include "bench/benchsupport.h"
#include "common/programfolders.h"
#include "gui/deviceproject.h"
#include "gui/view/canvaswnd.h"
#include "gui/view/childview.h"

namespace {

Json::Value Element(const std::string& name, const char* type, int x, int y, int w, int h)
{
    Json::Value e(Json::objectValue);
    e["name"] = name;
    e["type"] = type;
    e["x"] = x;
    e["y"] = y;
    e["width"] = w;
    e["height"] = h;
    return e;
}

Json::Value Shape(const std::string& name, int x, int y, int w, int h, int flags, const char* gradient,
                  const char* lineMode)
{
    Json::Value e = Element(name, "graphic", x, y, w, h);
    Json::Value& b = e["body"];
    b["value"] = "Caption";
    b["flags"] = flags;
    b["radius"] = 0;
    b["n_corners"] = 4;
    b["gradient"] = gradient;
    b["s_type"] = lineMode;
    b["st_color"] = "202020FF";
    b["fl_color"] = "3060C0FF";
    b["fl2_color"] = "C06030FF";
    Json::Value& points = b["points"];
    for (auto [px, py] : {std::pair{0, 0}, {w, 0}, {w, h}, {0, h}}) {
        Json::Value p(Json::objectValue);
        p["x"] = px;
        p["y"] = py;
        points.append(p);
    }
    return e;
}

Json::Value Text(const std::string& name, int x, int y, int w, int h)
{
    Json::Value e = Element(name, "text", x, y, w, h);
    Json::Value& b = e["body"];
    b["value"] = "Input " + name.substr(name.find('_') + 1);
    b["size"] = 14;
    b["font"] = "ArialMT";
    b["r"] = 0;
    b["g"] = 0;
    b["b"] = 0;
    b["a"] = 1;
    return e;
}

// 12 x 8 cells of 85 x 96 over the 1024 x 768 page, each with a shape and a text.
Json::Value PageDocument()
{
    Json::Value page(Json::objectValue);
    page["name"] = "Main_Page";
    Json::Value& elements = page["elements"];
    int n = 0;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 12; ++col, ++n) {
            const int x = col * 85, y = row * 96;
            const std::string num = std::to_string(n);
            const char* gradients[] = {"none", "hor", "ver", "fdiag"};
            elements.append(Shape("Shape_" + num, x + 2, y + 2, 80, 60, n % 3 == 2 ? 1 : 3, gradients[n % 4],
                                  n % 2 ? "two" : "line"));
            elements.append(Text("Text_" + num, x + 2, y + 66, 80, 26));
        }
    Json::Value doc(Json::objectValue);
    doc["deviceName"] = "Bench";
    doc["landscapeView"]["name"] = "L";
    doc["landscapeView"]["mainPages"].append(page);
    return doc;
}

// The page as plain QPainter calls: what a hand-written paint of the same
// shapes and texts costs.
void DrawReference(QPainter& dc, const QSize& client, int zoom)
{
    dc.fillRect(QRect(QPoint(0, 0), client), QColor(200, 200, 200));
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.scale(zoom / 100.0, zoom / 100.0);
    const QColor fill(0x30, 0x60, 0xC0), fill2(0xC0, 0x60, 0x30), stroke(0x20, 0x20, 0x20);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    dc.setFont(font);
    int n = 0;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 12; ++col, ++n) {
            const QRectF shape(col * 85 + 2, row * 96 + 2, 80, 60);
            if (n % 3 != 2) {
                const int kind = n % 4;
                if (kind == 0) {
                    dc.fillRect(shape, fill);
                } else {
                    const QPointF end = kind == 1 ? shape.topRight() : kind == 2 ? shape.bottomLeft()
                                                                                 : shape.bottomRight();
                    QLinearGradient g(shape.topLeft(), end);
                    g.setColorAt(0, fill);
                    g.setColorAt(1, fill2);
                    dc.fillRect(shape, g);
                }
            }
            dc.setPen(QPen(stroke, n % 2 ? 2 : 1));
            dc.setBrush(Qt::NoBrush);
            dc.drawRect(shape);
            dc.drawText(shape, Qt::AlignCenter, QStringLiteral("Caption"));
            dc.setPen(Qt::black);
            dc.drawText(QRectF(col * 85 + 2, row * 96 + 66, 80, 26), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("Input %1").arg(n));
        }
    dc.restore();
}

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Run(benchmark::State& state, int zoom)
{
    zvbench::App();
    ProgramFolders().ResFolder = CString::FromUtf8(ZV_BINARY_DIR "/res/");
    QWidget parent;
    CChildView view;
    view.Create(&parent, CChildView::FIRST_PANE_ID);
    auto* wnd = qobject_cast<CCanvasWnd*>(view.GetWindow());
    // The client area holds the whole scaled screen, so no scroll bar shows.
    const QSize client(1028 * zoom / 100, 772 * zoom / 100);
    wnd->resize(client + (wnd->size() - wnd->viewport()->size()));
    CDeviceProject project;
    project.ReadJson(PageDocument(), 0, false);
    project.ActivatePages(0x0F);
    project.GoToPage(u"Main_Page", u"", u"");
    view.m_pProject = &project;
    view.AttachProject();
    view.m_bFitToWindow = 0;
    view.SetZoom(zoom);

    QImage target(client, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter dc(&target);
        view.Draw(dc);  // first drawing: the renderers' caches
    }
    double draw = 0, reference = 0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        {
            QPainter dc(&target);
            view.Draw(dc);
        }
        draw += ThreadSeconds() - start;
        start = ThreadSeconds();
        {
            QPainter dc(&target);
            DrawReference(dc, client, zoom);
        }
        reference += ThreadSeconds() - start;
        benchmark::DoNotOptimize(target.constBits());
    }
    view.m_pProject = nullptr;
    const double n = static_cast<double>(state.iterations());
    state.counters["zoom"] = zoom;
    state.counters["pixels"] = client.width() * client.height();
    state.counters["draw_us"] = draw / n * 1e6;
    state.counters["reference_us"] = reference / n * 1e6;
    state.counters["ratio"] = reference > 0 ? draw / reference : 0;
}

void BM_CanvasPaintZoom50(benchmark::State& state) { Run(state, 50); }
BENCHMARK(BM_CanvasPaintZoom50)->Unit(benchmark::kMillisecond);

void BM_CanvasPaintZoom150(benchmark::State& state) { Run(state, 150); }
BENCHMARK(BM_CanvasPaintZoom150)->Unit(benchmark::kMillisecond);

}  // namespace
