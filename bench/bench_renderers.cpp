// The shape and text renderers on a canvas draw: a rounded, gradient-filled,
// stroked shape of 300 x 200 and a three-line text box of 300 x 120, drawn
// at zoom 150 from their cached 100 % images, each against a bare QPainter
// drawImage of an image of the same size into the same target in the same
// run; and the first draw (the shape rasterised, the text laid out) against
// the cached one. The counters give the ratios.
//
//   cmake --preset bench && cmake --build --preset bench
//   build/bench/bench/zv_bench --benchmark_filter=Renderers
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <chrono>

#include "bench/benchsupport.h"
#include "gui/esgraphic.h"
#include "gui/esstring.h"
#include "gui/graphicelement.h"
#include "gui/view/esstring_draw.h"
#include "gui/view/graphicpainter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

constexpr float kZoom = 1.5f;
constexpr int kRounds = 50;

// A bare stretch of an image of w x h into the target of the renderers' draw.
double BareSeconds(QPainter& p, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(200, 100, 50, 255));
    const QRectF target(10 * kZoom, 10 * kZoom, w * kZoom, h * kZoom);
    const auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(target, image, QRectF(0, 0, w, h));
        p.restore();
    }
    return Seconds(start);
}

void BM_RenderersShape(benchmark::State& state)
{
    zvbench::App();
    CGraphicElement body(nullptr, nullptr, nullptr);
    body.m_points = {{0, 0}, {297, 0}, {297, 197}, {0, 197}};
    body.m_nCornerCount = 4;
    body.m_nRadius = 12;
    body.m_nFlags = 0x03;
    body.m_nStrokeType = 1;
    body.m_nGradient = 2;
    QImage page(600, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&page);
    const CGuiRect dest{10, 10, 310, 210}, src{0, 0, 300, 200};
    double first = 0, cached = 0, bare = 0;
    for (auto _ : state) {
        ESGraphic g(body.Shape());
        g.SetSize(300, 200);
        auto start = Clock::now();
        CGraphicPainter(p).Draw(g, dest, src, kZoom, 0);
        first += Seconds(start);
        start = Clock::now();
        for (int i = 0; i < kRounds; ++i)
            CGraphicPainter(p).Draw(g, dest, src, kZoom, 0);
        cached += Seconds(start) / kRounds;
        bare += BareSeconds(p, 300, 200) / kRounds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first_us"] = first / n * 1e6;
    state.counters["cached_us"] = cached / n * 1e6;
    state.counters["bare_us"] = bare / n * 1e6;
    state.counters["cached_to_bare"] = bare > 0 ? cached / bare : 0;
    state.counters["first_to_cached"] = cached > 0 ? first / cached : 0;
}
BENCHMARK(BM_RenderersShape)->Unit(benchmark::kMillisecond);

void BM_RenderersText(benchmark::State& state)
{
    zvbench::App();
    QImage page(600, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&page);
    const CGuiRect dest{10, 10, 310, 130}, src{0, 0, 300, 120};
    double first = 0, cached = 0, bare = 0;
    for (auto _ : state) {
        ESString s(u"The quick brown fox jumps over the lazy dog, twice over, and then once more", u"Arial", 18,
                   0, 0, 0, 255, 0x01, 0, 1.0, 0x14);
        s.SetSize(300, 120);
        auto start = Clock::now();
        DrawTextRenderer(p, s, dest, src, kZoom);
        first += Seconds(start);
        start = Clock::now();
        for (int i = 0; i < kRounds; ++i)
            DrawTextRenderer(p, s, dest, src, kZoom);
        cached += Seconds(start) / kRounds;
        bare += BareSeconds(p, 300, 120) / kRounds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first_us"] = first / n * 1e6;
    state.counters["cached_us"] = cached / n * 1e6;
    state.counters["bare_us"] = bare / n * 1e6;
    state.counters["cached_to_bare"] = bare > 0 ? cached / bare : 0;
    state.counters["first_to_cached"] = cached > 0 ? first / cached : 0;
}
BENCHMARK(BM_RenderersText)->Unit(benchmark::kMillisecond);

}  // namespace
