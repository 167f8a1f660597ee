// The window on a real X server with a window manager (ctest runs these under
// tests/x11/zvx11.sh on a 1366x768 screen; elsewhere they skip): the first
// window with its frame fits the screen, and after a restart the tiles of
// the canvas read from the screen's own pixels: each text's glyphs apart,
// the text inside its tile, the ink at 4.5:1 or more against the tile.
// The restarted canvas is kept as <build>/artifacts/desktop_restart_*.png.
// DesktopFramedInSteps runs with no window manager of its own (zvx11.sh --wm
// none): the test's manager frames the window in steps, and the window is
// placed by its frame only once the manager has shown it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/projectelements.h"
#include "gui/view/canvaswnd.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "shell/docklayout.h"
#include "tests/support/controllergui.h"
#include "tests/support/desktopx11.h"
#include "tests/support/qtpump.h"
#include "tests/support/textink.h"
#include "tests/support/widgetgrab.h"
#include "tests/x11/stepwm.h"

namespace {

// The canvas drew since `count`, and what it drew reached the X server.
bool CanvasDrawnAfter(CMainFrame& frame, int count)
{
    return zvtest::PumpUntil([&] { return frame.Canvas().m_nDrawCount > count; }, 20000) && zvtest::PumpPosted();
}

struct DesktopX11 : zvtest::DesktopX11Test {
    // A start of the program's window, as its main does it: created, then
    // shown; up once the window manager has framed and mapped it.
    std::unique_ptr<CMainFrame> Start()
    {
        auto frame = std::make_unique<CMainFrame>();
        EXPECT_EQ(frame->OnCreate(), 0);
        EXPECT_TRUE(zvtest::ShowUntilFramed(*frame)) << "the window manager did not frame the window";
        return frame;
    }
    // Started and settled on the screen (placed within it with its frame),
    // its canvas drawn anew at that size.
    std::unique_ptr<CMainFrame> StartSettled()
    {
        auto frame = Start();
        EXPECT_TRUE(zvtest::PumpUntil([&] { return zvtest::FramedOnScreen(*frame); }, 10000));
        // A start with a scan file sets the controller GUI up in turns after the first paint.
        EXPECT_TRUE(zvtest::PumpUntilControllerGuiBuilt(frame->Canvas()));
        EXPECT_TRUE(zvtest::PumpPosted());
        const int drawn = frame->Canvas().m_nDrawCount;
        frame->Canvas().Repaint();
        EXPECT_TRUE(CanvasDrawnAfter(*frame, drawn));
        return frame;
    }
};

std::string Text(const CString& s) { return s.ToUtf8(); }

// What the screen shows, as the X server holds it.
QImage GrabScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// An element's box on the screen: its run bounds on the page, zoomed into
// the canvas's placement.
QRectF OnScreen(CMainFrame& frame, const CElement& e)
{
    const CChildView& view = frame.Canvas();
    const auto* wnd = qobject_cast<const CCanvasWnd*>(view.GetWindow());
    const CGuiRect b = e.GetRenderBounds();
    const double s = view.m_nZoom / 100.0;
    const QPointF at = QPointF(wnd->viewport()->mapToGlobal(QPoint(0, 0))) +
                       QPointF(view.m_rectPlacement.left + b.left * s, view.m_rectPlacement.top + b.top * s);
    return QRectF(at, QSizeF(b.Width() * s, b.Height() * s));
}

// Reads the texts of one tile off the screen (each text element the tile's
// box holds) and checks each: as many glyphs as the text has (none lost, none
// run into another), in order with a gap, inside the tile, and its ink
// against the tile at 4.5:1 at least. `shown` are texts the tile must hold.
void CheckTile(CMainFrame& frame, const QImage& screen, const std::string& tile, const std::vector<std::string>& shown,
               QPainter& marks)
{
    CDeviceProject* project = frame.Canvas().m_pProject;
    ASSERT_NE(project, nullptr);
    const std::vector<CElement*> elements = CollectProjectElements(*project);
    const auto named = std::find_if(elements.begin(), elements.end(),
                                    [&](const CElement* e) { return Text(e->m_strName) == tile; });
    ASSERT_NE(named, elements.end()) << tile;
    const CElement* cell = *named;
    const CGuiRect cellBounds = cell->GetRenderBounds();
    const QRect tileBox = OnScreen(frame, *cell).toAlignedRect();
    marks.setPen(Qt::magenta);
    marks.drawRect(tileBox);
    std::vector<std::string> found;
    for (const CElement* e : elements) {
        const CGuiRect b = e->GetRenderBounds();
        const std::string text = Text(e->GetProperty(u"value"));
        if (e->m_nKind != GUI_KIND_TEXT || !e->IsRendered() || text.empty() || b.left < cellBounds.left ||
            b.top < cellBounds.top || b.right > cellBounds.right || b.bottom > cellBounds.bottom)
            continue;
        found.push_back(text);
        SCOPED_TRACE(tile + " " + Text(e->m_strName) + " \"" + text + "\"");
        // The text's box (the clip of its drawing), inside the tile's border.
        const QRect box = OnScreen(frame, *e).toAlignedRect() & tileBox.adjusted(2, 2, -2, -2);
        marks.setPen(Qt::green);
        marks.drawRect(box);
        const zvtest::TextInk ink = zvtest::ReadTextInk(screen, box);
        const std::vector<QRect> glyphs = zvtest::GlyphBoxes(ink, zvtest::InkGlyphCount(text));
        std::string seen;
        for (const QRect& g : glyphs)
            seen += " [" + std::to_string(g.left()) + ".." + std::to_string(g.right()) + "]";
        EXPECT_EQ(static_cast<int>(glyphs.size()), zvtest::InkGlyphCount(text)) << "glyphs:" << seen;
        for (size_t i = 1; i < glyphs.size(); ++i)
            EXPECT_GT(glyphs[i].left(), glyphs[i - 1].right()) << "glyphs overlap:" << seen;
        for (const QRect& g : glyphs)
            EXPECT_TRUE(tileBox.adjusted(1, 1, -1, -1).contains(g)) << "a glyph reaches out of its tile";
        const double contrast = zvtest::ContrastRatio(ink.ink, ink.background);
        EXPECT_GE(contrast, 4.5) << "ink #" << std::hex << (ink.ink & 0xFFFFFF) << " on #"
                                 << (ink.background & 0xFFFFFF);
    }
    for (const std::string& text : shown)
        EXPECT_NE(std::find(found.begin(), found.end(), text), found.end()) << tile << " does not show " << text;
}

}  // namespace

TEST_F(DesktopX11, TheFirstWindowWithItsFrameFitsTheScreen)
{
    auto frame = Start();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame as the window manager tells it (its frame extents); the
    // window is placed anew once it is known.
    auto outer = [&] { return frame->windowHandle()->frameGeometry(); };
    const bool fits =
        zvtest::PumpUntil([&] { return outer() != frame->geometry() && avail.contains(outer()); }, 10000);
    const QRect f = outer();
    EXPECT_TRUE(fits) << "frame at (" << f.x() << ", " << f.y() << ") size " << f.width() << "x" << f.height()
                      << " on a free area of " << avail.width() << "x" << avail.height();
    // The title bar with its close box is on the screen, above the client area.
    EXPECT_GE(f.top(), avail.top());
    EXPECT_GT(frame->geometry().top(), f.top());
    // The window takes the screen's width, as it would take 1400 where there is room.
    EXPECT_EQ(f.width(), std::min(avail.width(), CMainFrame::FIRST_START_WIDTH + f.width() - frame->width()));
    frame->close();
}

// A position saved with the client area at the screen's top (as a window
// whose title bar had gone above the screen kept it) comes back with the
// title bar moved onto the screen.
TEST_F(DesktopX11, ARestoredWindowKeepsItsTitleBarOnTheScreen)
{
    ASSERT_TRUE(WritePrivateProfileString(u"Window", u"left", u"100", platform::SettingsFile()));
    ASSERT_TRUE(WritePrivateProfileString(u"Window", u"top", u"0", platform::SettingsFile()));
    ASSERT_TRUE(WritePrivateProfileString(u"Window", u"right", u"1100", platform::SettingsFile()));
    ASSERT_TRUE(WritePrivateProfileString(u"Window", u"bottom", u"600", platform::SettingsFile()));
    auto frame = Start();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    auto outer = [&] { return frame->windowHandle()->frameGeometry(); };
    EXPECT_TRUE(zvtest::PumpUntil([&] { return outer().top() >= avail.top(); }, 10000))
        << "the title bar stays at " << outer().top();
    EXPECT_GT(frame->geometry().top(), outer().top());
    EXPECT_EQ(frame->geometry().left(), 100);
    EXPECT_EQ(frame->size(), QSize(1000, 600));
    frame->close();
}

// A frame made and closed without ever being shown (as a seed of settings)
// keeps the layout it was given: its panes never placed on the screen, their
// X windows' first 100x30 at the origin are no placement to keep.
TEST_F(DesktopX11, AFrameNeverShownKeepsTheLayoutItWasGiven)
{
    {
        CMainFrame seed;
        ASSERT_EQ(seed.OnCreate(), 0);
    }
    DockLayout saved;
    ASSERT_TRUE(DockLayoutXml::Load(dir.File(u"EditorLayout.xml").ToUtf8(), "ZVToolLayout", saved));
    for (const PaneLayout& want : DefaultDockLayout().panes) {
        const PaneLayout* got = saved.Find(want.id);
        ASSERT_NE(got, nullptr) << want.id;
        EXPECT_TRUE(*got == want) << want.id << " kept as " << got->width << "x" << got->height << " in column "
                                  << got->column << ", " << got->order << " in it";
    }
}

TEST_F(DesktopX11, TileTextsReadOnTheCanvasAfterARestart)
{
    // The scan: two transmitters and two receivers of the IP switcher, kept
    // in the scan file of the network the window picks.
    ASSERT_NO_FATAL_FAILURE(zvtest::SeedScanFile({u"TX-Rack", u"TX-Stage"}, {u"RX-Lobby", u"RX-Hall"}));
    // The first start shows the scan and closes, keeping its settings and layout.
    StartSettled()->close();

    // The restart, on the same screen.
    auto frame = StartSettled();
    ASSERT_NE(frame->Canvas().m_pProject, nullptr);
    QImage screen = GrabScreen();
    {
        QImage marked = screen;
        QPainter marks(&marked);
        SCOPED_TRACE("the IP switcher at zoom " + std::to_string(frame->Canvas().m_nZoom));
        CheckTile(*frame, screen, "ButtonInput_1", {"1", "TX-Rack", "010.077.000.011"}, marks);
        CheckTile(*frame, screen, "ButtonInput_2", {"2", "TX-Stage", "010.077.000.012"}, marks);
        CheckTile(*frame, screen, "ButtonOutput_1", {"1", "RX-Lobby", "010.077.000.013"}, marks);
        CheckTile(*frame, screen, "ButtonOutput_2", {"2", "RX-Hall", "010.077.000.014"}, marks);
        marked.save(QString::fromStdString(zvtest::ArtifactPath("desktop_restart_ipswitcher.png").ToUtf8()), "PNG");
    }

    // A matrix switcher's GUI on the same canvas: the tiles' input numbers and names.
    CSDevice matrix;
    matrix.DeviceType = 13;
    matrix.ModelName = u"ZV-FZ8x8G-2";
    matrix.NumInputs = matrix.NumOutputs = 8;
    for (int n = 1; n <= 8; ++n) {
        auto in = std::make_unique<IODeviceInfo>();
        in->Name = CString::Formatted(u"Input %d", n);
        in->Input = n;
        matrix.Inputs.push_back(std::move(in));
        auto out = std::make_unique<IODeviceInfo>();
        out->Name = u"Screen";
        out->Input = n;
        matrix.Outputs.push_back(std::move(out));
    }
    const int drawn = frame->Canvas().m_nDrawCount;
    frame->Canvas().LoadDeviceTemplate(&matrix);
    ASSERT_NE(frame->Canvas().m_pProject, nullptr);
    ASSERT_TRUE(CanvasDrawnAfter(*frame, drawn));
    screen = GrabScreen();
    {
        QImage marked = screen;
        QPainter marks(&marked);
        SCOPED_TRACE("the matrix switcher at zoom " + std::to_string(frame->Canvas().m_nZoom));
        for (int n = 1; n <= 8; ++n) {
            const std::string number = std::to_string(n);
            CheckTile(*frame, screen, "ButtonInput_" + number, {"IN " + number, "Input " + number}, marks);
        }
        marked.save(QString::fromStdString(zvtest::ArtifactPath("desktop_restart_matrix.png").ToUtf8()), "PNG");
    }
    frame->Canvas().LoadDeviceTemplate(nullptr);
    frame->close();
}

namespace {

struct FramingCase {
    const char* name;
    bool restored;  // a saved position: the client area at the screen's top
};
void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }

struct DesktopFramedInSteps : ::testing::TestWithParam<FramingCase> {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::optional<zvtest::StepWm> wm;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server (tests/x11/zvx11.sh --wm none)";
        wm.emplace();
        if (!wm->Manage())
            GTEST_SKIP() << "another window manager runs (tests/x11/zvx11.sh --wm none runs none)";
        folders.emplace(dir.Path());
    }
    void TearDown() override { folders.reset(); }
};

}  // namespace

// The manager reparents the window into a frame that is sized but does not
// yet hold the window at its place: margins measured then are wrong (no title
// bar). The window goes on with its events meanwhile; once shown in the
// finished frame it is placed by the real frame, the title bar on the screen.
TEST_P(DesktopFramedInSteps, TheWindowIsPlacedByTheFrameItIsShownIn)
{
    if (GetParam().restored) {
        ASSERT_TRUE(WritePrivateProfileString(u"Window", u"left", u"100", platform::SettingsFile()));
        ASSERT_TRUE(WritePrivateProfileString(u"Window", u"top", u"0", platform::SettingsFile()));
        ASSERT_TRUE(WritePrivateProfileString(u"Window", u"right", u"1100", platform::SettingsFile()));
        ASSERT_TRUE(WritePrivateProfileString(u"Window", u"bottom", u"600", platform::SettingsFile()));
    }
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    wm->Hold(static_cast<uint32_t>(frame->winId()));
    frame->show();
    ASSERT_TRUE(zvtest::PumpUntil(
        [&] {
            wm->Serve();
            return wm->MapRequested();
        },
        20000));

    wm->Reparent();
    // The window has seen the half-built frame once its margins are measured
    // from it; then it handles a layout request, as its docks post them.
    ASSERT_TRUE(zvtest::PumpUntil(
        [&] {
            wm->Serve();
            return !frame->windowHandle()->frameMargins().isNull();
        },
        10000));
    QCoreApplication::postEvent(frame.get(), new QEvent(QEvent::LayoutRequest));
    ASSERT_TRUE(zvtest::PumpPosted());

    wm->Show();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    const bool onScreen = zvtest::PumpUntil(
        [&] {
            wm->Serve();
            return frame->windowHandle()->isExposed() && avail.contains(wm->FrameOnScreen());
        },
        10000);
    const QRect f = wm->FrameOnScreen();
    EXPECT_TRUE(onScreen) << "frame at (" << f.x() << ", " << f.y() << ") size " << f.width() << "x" << f.height()
                          << " on a free area of " << avail.width() << "x" << avail.height();
    EXPECT_EQ(frame->windowHandle()->frameMargins(), zvtest::StepWm::Frame());
    if (GetParam().restored) {
        EXPECT_EQ(f.top(), avail.top());
        EXPECT_EQ(frame->geometry().left(), 100);
        EXPECT_EQ(frame->size(), QSize(1000, 600));
    } else {
        // The window takes the screen's width and height with its frame.
        EXPECT_EQ(f.size(), avail.size());
    }
    frame->close();
}

INSTANTIATE_TEST_SUITE_P(Placements, DesktopFramedInSteps,
                         ::testing::Values(FramingCase{"FirstStart", false}, FramingCase{"Restored", true}),
                         [](const ::testing::TestParamInfo<FramingCase>& c) { return std::string(c.param.name); });
