// The canvas view: its pictures, its geometry in a real window, the drawing
// composed in memory (grey background, turned screen picture, lock bar), the
// scroll bars and their messages, the zoom setters and the snapshot files.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <memory>

#include "common/programfolders.h"
#include "gui/deviceproject.h"
#include "gui/view/canvaswnd.h"
#include "gui/view/childview.h"
#include "platform/files.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"

namespace {

const QRgb kGrey = qRgb(200, 200, 200);

// The program's folders pointed at a folder whose res/ is the given one.
class ScopedResFolder {
public:
    // The initialiser copies all the folder texts before the body changes ResFolder, so a test may
    // change other fields too, as the snapshot test does with ProjectFolder and ProjectName, and
    // have them put back at the end of its scope.
    explicit ScopedResFolder(const CString& res) : m_saved(ProgramFolders()) { ProgramFolders().ResFolder = res; }
    ~ScopedResFolder() { ProgramFolders() = m_saved; }
    // A copy would write the saved texts back a second time, perhaps over those of another scope.
    ScopedResFolder(const ScopedResFolder&) = delete;
    ScopedResFolder& operator=(const ScopedResFolder&) = delete;

private:
    ProgramFolderTexts m_saved;
};

// The closing slash is needed, because the tests append bare file names to this text.
CString BuiltRes() { return CString::FromUtf8(ZV_BINARY_DIR "/res/"); }

// A canvas window of the given client size in a parent of its own.
struct Canvas {
    // The default size is the frame turned into landscape, 1028 by 772, so a fitted drawing has
    // zoom 100 and starts at (0, 0), and client pixels can be read as frame coordinates.
    explicit Canvas(int w = 1028, int h = 772)
    {
        // An EXPECT, because gtest's fatal ASSERT checks cannot be used in a constructor.
        EXPECT_TRUE(view.Create(&parent, CChildView::FIRST_PANE_ID));
        parent.show();  // a hidden window lays out its drawing area only when shown
        Resize(w, h);
    }
    // Gives null when the window is missing or of another class; the callers here use the result
    // unchecked.
    CCanvasWnd* Wnd() const { return qobject_cast<CCanvasWnd*>(view.GetWindow()); }
    // Sets the drawing area's size (the frame and any shown scroll bars around it).
    void Resize(int w, int h)
    {
        CCanvasWnd* wnd = Wnd();
        QCoreApplication::processEvents();  // scroll bars shown or hidden by the last drawing
        // What the frame and the visible scroll bars take is measured only after the pending
        // events have run. If they take 2 pixels each way, a request for 514 by 600 resizes the
        // window to 516 by 602. Bars that a later drawing brings up shrink the area again.
        const QSize outer = wnd->size() - wnd->viewport()->size();
        wnd->resize(QSize(w, h) + outer);
        QCoreApplication::processEvents();
    }
    // One drawing into an image of the client size.
    QImage Render()
    {
        const CGuiRect c = view.ClientRect();
        // An image of size zero would be null and could not be painted on, hence at least 1 by 1.
        // The black fill marks what Draw leaves alone: the tests of the nested drawing and of the
        // snapshot look for it.
        QImage image(std::max(c.Width(), 1), std::max(c.Height(), 1), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter dc(&image);
        view.Draw(dc);
        return image;
    }
    void Show(CDeviceProject& project)
    {
        // The pointer has to be set first, since AttachProject takes the geometry and the
        // background from m_pProject, or clears them when it is null.
        view.m_pProject = &project;
        view.AttachProject();
    }
    // Declared before the view and so destroyed after it: the view goes first, then the parent
    // deletes the canvas window as its child. The order matches the case in
    // WindowThatOutlivesItsViewCallsNothing.
    QWidget parent;
    CChildView view;
};

// Stops at the first pixel that differs. An image without pixels would pass, but Render makes none
// smaller than 1 by 1.
bool AllPixels(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

}  // namespace

TEST(CanvasView, ConstructionValues)
{
    CChildView view;
    EXPECT_EQ(view.m_nZoom, 100);
    EXPECT_EQ(view.m_bFitToWindow, 1);
    // The mask 15 is binary 01111. Flag i fits bit 4 - i: flag 0 is bit 4 and clear, flag 3 is bit
    // 1 and set, which agrees with the two array entries below.
    EXPECT_EQ(view.m_nActivateMask, 15u);
    EXPECT_EQ(view.m_bActivate[0], 0);
    EXPECT_EQ(view.m_bActivate[3], 1);
    EXPECT_EQ(view.m_nMatrixRows, 1);
    EXPECT_EQ(view.m_pProject, nullptr);
    EXPECT_FALSE(view.GetWindow());
}

TEST(CanvasView, AllPicturesLoadFromTheBuiltResources)
{
    ScopedResFolder res(BuiltRes());
    Canvas c;
    for (int n = 1; n <= CChildView::PICTURE_COUNT; ++n)
        ASSERT_NE(c.view.Picture(n), nullptr) << CChildView::PictureFileName(n);
    EXPECT_EQ(c.view.Picture(1)->size(), QSize(772, 1028));   // a frame
    EXPECT_EQ(c.view.Picture(15)->size(), QSize(768, 1024));  // the tablet screen
    EXPECT_EQ(c.view.Picture(32)->size(), QSize(16, 16));     // the marks
    EXPECT_EQ(c.view.Picture(33)->size(), QSize(16, 16));
    // Picture numbers start at 1; a number on either side of the range gives null rather than a
    // neighbouring picture.
    EXPECT_EQ(c.view.Picture(0), nullptr);
    EXPECT_EQ(c.view.Picture(34), nullptr);
    // The tablet screen is a JPEG under its name, the marks PNG.
    std::string data;
    ASSERT_TRUE(platform::ReadWholeFile(BuiltRes() + u"iPad_Scr.jpg", data));
    EXPECT_EQ(data.substr(0, 3), std::string("\xFF\xD8\xFF"));
    ASSERT_TRUE(platform::ReadWholeFile(BuiltRes() + u"emul_local.png", data));
    // A PNG signature has its three letters after one leading byte, so the comparison starts at
    // offset 1.
    EXPECT_EQ(data.substr(1, 3), "PNG");
}

TEST(CanvasView, PicturesAreDecodedWhenFirstDrawnNotAtCreation)
{
    ScopedResFolder res(BuiltRes());
    Canvas c;
    // This drawing sets the baseline: with no decoding here, the pictures counted later belong to
    // the project's page.
    c.Render();  // no project: only the grey background
    EXPECT_EQ(c.view.DecodedPictureCount(), 0);
    CDeviceProject project;
    c.Show(project);
    c.Render();
    // The page shows the screen picture (and at most a mark), not the frames.
    EXPECT_EQ(c.view.m_pBackground, c.view.Picture(15));
    EXPECT_GE(c.view.DecodedPictureCount(), 1);
    EXPECT_LE(c.view.DecodedPictureCount(), 2);
    const int decoded = c.view.DecodedPictureCount();
    c.Render();
    // The same address shows that the decoded picture was kept, and the unchanged count below that
    // the second drawing decoded no other.
    EXPECT_EQ(c.view.Picture(15), c.view.m_pBackground);  // kept: not read again
    EXPECT_EQ(c.view.DecodedPictureCount(), decoded);
}

TEST(CanvasView, MissingOrDamagedPicturesLeaveTheirSlotsEmpty)
{
    zvtest::TempFolder temp;
    std::string data;
    ASSERT_TRUE(platform::ReadWholeFile(BuiltRes() + u"Fr_ZBRemote.png", data));
    ASSERT_TRUE(platform::WriteWholeFile(temp.File(u"Fr_ZBRemote.png"), data));
    // This file exists but cannot be decoded, while the other pictures except Fr_ZBRemote.png are
    // missing altogether. Both cases have to end in a null slot.
    ASSERT_TRUE(platform::WriteWholeFile(temp.File(u"iPad_Scr.jpg"), "not a picture"));
    ScopedResFolder res(temp.Path());
    Canvas c;
    // Numbers 4 and 9 share the one good file, so exactly these two are expected to load.
    for (int n = 1; n <= CChildView::PICTURE_COUNT; ++n)
        EXPECT_EQ(c.view.Picture(n) != nullptr, n == 4 || n == 9) << n;

    // Without the screen picture the screen area is white and the page still drawn.
    CDeviceProject project;
    c.Show(project);
    EXPECT_EQ(c.view.m_pBackground, nullptr);
    const QImage image = c.Render();
    EXPECT_EQ(image.pixel(500, 400), qRgb(255, 255, 255));
}

TEST(CanvasView, WithoutAProjectOnlyTheGreyBackgroundShows)
{
    ScopedResFolder res(BuiltRes());
    Canvas c(640, 480);
    // Attaching with a null project is allowed and leaves nothing to draw on the grey.
    c.view.AttachProject();
    EXPECT_TRUE(AllPixels(c.Render(), kGrey));
    EXPECT_EQ(c.view.m_nZoom, 100);  // nothing to fit to
}

TEST(CanvasView, AttachProjectTakesTheFixedGeometryAndClearsItAgain)
{
    ScopedResFolder res(BuiltRes());
    Canvas c;
    CDeviceProject project;
    c.Show(project);
    // The geometry is kept in portrait and turned only for drawing. The page lies 2 pixels inside
    // the frame on each side: 770 - 2 = 768 and 1026 - 2 = 1024, the size of the screen picture.
    EXPECT_EQ(c.view.m_rectPage, (CGuiRect{2, 2, 770, 1026}));
    EXPECT_EQ(c.view.m_rectFrame, (CGuiRect{0, 0, 772, 1028}));
    EXPECT_EQ(c.view.m_pBackground, c.view.Picture(15));
    EXPECT_EQ(c.view.m_nOwnerDeviceType, 0);
    c.view.m_pProject = nullptr;
    c.view.AttachProject();
    EXPECT_EQ(c.view.m_rectPage, CGuiRect{});
    EXPECT_EQ(c.view.m_rectFrame, CGuiRect{});
    EXPECT_EQ(c.view.m_pBackground, nullptr);
}

TEST(CanvasView, FittedDrawingPlacesTheScreenAndTellsTheZoom)
{
    ScopedResFolder res(BuiltRes());
    CDeviceProject project;
    struct Row {
        int w, h, zoom;
        CGuiRect placement;
    };
    // The smaller ratio decides the zoom, and the page is centred in the other direction. For 514
    // by 600 the ratios are 514 * 100 / 1028 = 50 and 600 * 100 / 772 = 77, so the zoom is 50. The
    // height is then 386, the top (600 - 386) / 2 = 107 and the bottom 107 + 386 = 493.
    const Row rows[] = {
        {1028, 772, 100, {0, 0, 1028, 772}},
        {514, 600, 50, {0, 107, 514, 493}},
    };
    for (const Row& r : rows) {
        Canvas c(r.w, r.h);
        c.Show(project);
        const QImage image = c.Render();
        EXPECT_EQ(c.view.m_nZoom, r.zoom) << r.w;
        EXPECT_EQ(c.view.m_rectPlacement, r.placement) << r.w;
        // Grey outside the placement, the screen picture inside.
        const QPoint inside(r.placement.left + r.placement.Width() / 2, r.placement.top + r.placement.Height() / 2);
        EXPECT_NE(image.pixel(inside), kGrey) << r.w;
        // White would mean that the screen picture failed to load, so being different from grey is
        // not enough.
        EXPECT_NE(image.pixel(inside), qRgb(255, 255, 255)) << r.w;
        if (r.placement.top > 0) {
            EXPECT_EQ(image.pixel(5, r.placement.top - 1), kGrey);
            // The bottom edge is exclusive: row 493 is already grey, the last page row is 492.
            EXPECT_EQ(image.pixel(5, r.placement.bottom), kGrey);
            EXPECT_NE(image.pixel(5, r.placement.top), kGrey);
        }
    }
}

TEST(CanvasView, ScreenPictureIsTurnedIntoLandscape)
{
    // A portrait picture with a red top band: turned by -90 degrees the band is the left edge.
    zvtest::TempFolder temp;
    QImage portrait(772, 1028, QImage::Format_RGB32);
    portrait.fill(Qt::blue);
    // The temporary painter ends with this statement, so the band is finished before the picture
    // is saved.
    QPainter(&portrait).fillRect(0, 0, 772, 100, Qt::red);
    ASSERT_TRUE(portrait.save(QString::fromStdString(temp.Utf8() + "/iPad_Scr.jpg"), "JPEG", 100));
    ScopedResFolder res(temp.Path());
    Canvas c;
    CDeviceProject project;
    c.Show(project);
    const QImage image = c.Render();
    // JPEG is lossy, so the colours are tested by thresholds and not for equality.
    auto reddish = [](QRgb p) { return qRed(p) > 200 && qBlue(p) < 60; };
    auto bluish = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 60; };
    EXPECT_TRUE(reddish(image.pixel(40, 386)));
    EXPECT_TRUE(bluish(image.pixel(200, 386)));
    // The two points near the right edge tell the directions apart: a turn the other way would put
    // the red band there.
    EXPECT_TRUE(bluish(image.pixel(1000, 20)));
    EXPECT_TRUE(bluish(image.pixel(1000, 750)));
}

TEST(CanvasView, LockBarCrossesTheTopOfThePage)
{
    ScopedResFolder res(BuiltRes());
    // Exactly half of 1028 by 772, so the zoom is 50 and the placement starts at (0, 0) with no
    // margin to add to the bar's coordinates.
    Canvas c(514, 386);
    CDeviceProject project;
    c.Show(project);
    c.view.m_bLocked = true;
    const QImage image = c.Render();
    ASSERT_EQ(c.view.m_nZoom, 50);
    // P = (2, 2, 1026, 770) at scale 0.5: the bar is (1, 1) .. (513, 11).
    EXPECT_EQ(image.pixel(100, 5), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(1, 1), qRgb(128, 128, 128));
    EXPECT_NE(image.pixel(100, 12), qRgb(128, 128, 128));
}

TEST(CanvasView, EmulationMarkShowsWhileTheBlinkIsOn)
{
    ScopedResFolder res(BuiltRes());
    Canvas c;
    CDeviceProject project;
    c.Show(project);
    const QRgb before = c.Render().pixel(8, 8);
    c.view.m_bBlinkState = true;
    const QImage image = c.Render();
    // At zoom 100 the mark lies unscaled at the canvas origin, so pixel (8, 8) of the drawing is
    // pixel (8, 8) of the 16 by 16 mark. The comparison with the earlier pixel rules out that the
    // page had that colour anyway.
    EXPECT_EQ(image.pixel(8, 8), c.view.Picture(32)->pixel(8, 8));
    EXPECT_NE(image.pixel(8, 8), before);
}

TEST(CanvasView, SmallerWindowWithoutFitScrolls)
{
    ScopedResFolder res(BuiltRes());
    Canvas c;
    CDeviceProject project;
    c.Show(project);
    c.view.m_bFitToWindow = 0;
    c.Resize(600, 500);
    // The first drawing finds the overflow and brings up the bars; only the second one works with
    // the client area they leave.
    QImage image = c.Render();
    QCoreApplication::processEvents();  // the bars appear and take their room
    image = c.Render();
    // The bars take room from the client area; the ranges are the overflow of what is left.
    const CGuiRect client = c.view.ClientRect();
    QScrollBar* h = c.Wnd()->horizontalScrollBar();
    QScrollBar* v = c.Wnd()->verticalScrollBar();
    // With a client area of 585 by 485, for example, the ranges would be 1028 - 585 = 443 and 772
    // - 485 = 287.
    EXPECT_EQ(c.view.m_sizeExtent, (CGuiSize{1028 - client.Width(), 772 - client.Height()}));
    EXPECT_EQ(h->maximum(), c.view.m_sizeExtent.cx);
    EXPECT_EQ(v->maximum(), c.view.m_sizeExtent.cy);
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(c.view.m_rectPlacement.left, 0);
    EXPECT_EQ(c.view.m_rectPlacement.top, 0);
    EXPECT_NE(image.pixel(0, 0), kGrey);

    const int ext = c.view.m_sizeExtent.cx;
    struct Step {
        int code, position, want;
    };
    // The steps build on each other, so their order matters. The track message moves to 40; the
    // thumb position and end messages carry 7 but leave 40 standing. A line right at the end of
    // the range stays at ext.
    const Step steps[] = {
        {CCanvasWnd::SB_LINELEFT, 0, 0},        {CCanvasWnd::SB_LINERIGHT, 0, 1},
        {CCanvasWnd::SB_THUMBTRACK, 40, 40},    {CCanvasWnd::SB_THUMBPOSITION, 7, 40},
        {CCanvasWnd::SB_ENDSCROLL, 7, 40},      {CCanvasWnd::SB_PAGERIGHT, 0, ext},
        {CCanvasWnd::SB_LINERIGHT, 0, ext},     {CCanvasWnd::SB_PAGELEFT, 0, 0},
        {CCanvasWnd::SB_RIGHT, 0, ext},         {CCanvasWnd::SB_LEFT, 0, 0},
    };
    for (const Step& s : steps) {
        const int repaints = c.view.m_nRepaintCount;
        c.view.OnHScroll(s.code, s.position);
        EXPECT_EQ(c.view.m_ptScroll.x, s.want) << s.code;
        // The repaint is expected even where the position stays the same, as for the end message.
        EXPECT_GT(c.view.m_nRepaintCount, repaints) << s.code;
    }
    c.view.OnVScroll(CCanvasWnd::SB_THUMBTRACK, 30);
    c.view.OnHScroll(CCanvasWnd::SB_THUMBTRACK, 100);
    image = c.Render();
    // The placement moves against the scroll position, so scrolling by 100 puts the left edge at
    // -100.
    EXPECT_EQ(c.view.m_rectPlacement.left, -100);
    EXPECT_EQ(c.view.m_rectPlacement.top, -30);
    EXPECT_EQ(h->value(), 100);
    EXPECT_EQ(v->value(), 30);

    // A drag of the bar's thumb reaches the view as a track message.
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(c.view.m_ptScroll.x, 101);
    EXPECT_EQ(h->value(), 101);

    // A window large enough again: no range, the position back in it.
    c.Resize(1200, 900);
    c.Render();
    EXPECT_EQ(c.view.m_sizeExtent, (CGuiSize{0, 0}));
    EXPECT_EQ(c.view.m_ptScroll, (CGuiPoint{0, 0}));
    EXPECT_EQ(h->maximum(), 0);
}

TEST(CanvasView, ZoomAndFitSettersActOnlyOnAChange)
{
    Canvas c;
    CDeviceProject project;
    c.Show(project);
    // 77 and 0 differ from the view's own 100 and 1, so a setter that wrote to the project without
    // a change would show.
    project.m_nZoom = 77;
    project.m_nZtp = 0;
    int repaints = c.view.m_nRepaintCount;
    c.view.SetZoom(100);  // the current value
    c.view.SetFitToWindow(1);
    EXPECT_EQ(c.view.m_nRepaintCount, repaints);
    EXPECT_EQ(project.m_nZoom, 77);
    EXPECT_EQ(project.m_nZtp, 0);

    c.view.SetZoom(150);
    EXPECT_EQ(c.view.m_nZoom, 150);
    EXPECT_EQ(project.m_nZoom, 150);
    EXPECT_EQ(c.view.m_bRedrawPage, 1);
    EXPECT_GT(c.view.m_nRepaintCount, repaints);
    repaints = c.view.m_nRepaintCount;
    c.view.SetFitToWindow(0);
    EXPECT_EQ(project.m_nZtp, 0);
    EXPECT_EQ(c.view.m_bFitToWindow, 0);
    EXPECT_GT(c.view.m_nRepaintCount, repaints);
    c.view.SetFitToWindow(1);
    EXPECT_EQ(project.m_nZtp, 1);
}

TEST(CanvasView, ActivationAndDisplaySetters)
{
    Canvas c;
    // Flag 0 adds bit 4: 15 + 16 = 31. Clearing flag 2 then takes away bit 2: 31 - 4 = 27.
    c.view.SetActivationFlag(0, 1);
    EXPECT_EQ(c.view.m_nActivateMask, 31u);
    c.view.SetActivationFlag(2, 0);
    EXPECT_EQ(c.view.m_nActivateMask, 27u);
    c.view.SetActivationFlag(2, 0);  // unchanged
    EXPECT_EQ(c.view.m_nActivateMask, 27u);
    const int repaints = c.view.m_nRepaintCount;
    c.view.SetShowGrid(0);  // unchanged
    EXPECT_EQ(c.view.m_nRepaintCount, repaints);
    c.view.SetShowGrid(1);
    c.view.SetSnapToGrid(1);
    c.view.SetShowRulers(1);
    c.view.SetRulersToGrid(1);
    EXPECT_EQ(c.view.m_nRepaintCount, repaints + 4);
    EXPECT_EQ(c.view.m_bShowGrid + c.view.m_bSnapToGrid + c.view.m_bShowRulers + c.view.m_bRulersToGrid, 4);
}

TEST(CanvasView, ClientToPageUndoesThePlacementAndTheZoom)
{
    ScopedResFolder res(BuiltRes());
    Canvas c(514, 600);
    CDeviceProject project;
    c.Show(project);
    // The drawing has to come first, because it computes the placement and the zoom that
    // ClientToPage undoes.
    c.Render();
    ASSERT_EQ(c.view.m_rectPlacement.top, 107);
    EXPECT_EQ(c.view.ClientToPage({1, 108}), (CGuiPoint{0, 0}));
    // Less the placement (0, 107) the point is (101, 51); divided by the scale 0.5 it is (202,
    // 102); less the page's origin (2, 2) it is (200, 100).
    EXPECT_EQ(c.view.ClientToPage({101, 158}), (CGuiPoint{200, 100}));
}

TEST(CanvasView, ASecondDrawingDuringOneDoesNothing)
{
    Canvas c(64, 48);
    const int draws = c.view.m_nDrawCount;
    // Set by hand to stand for a drawing in progress; Draw must then return without painting or
    // counting.
    c.view.m_bDrawBusy = true;
    const QImage image = c.Render();
    EXPECT_TRUE(AllPixels(image, qRgb(0, 0, 0)));  // untouched
    EXPECT_EQ(c.view.m_nDrawCount, draws);
    c.view.m_bDrawBusy = false;
    EXPECT_TRUE(AllPixels(c.Render(), kGrey));
    EXPECT_FALSE(c.view.m_bDrawBusy);
}

TEST(CanvasView, WindowPaintsOpaquelyAndTakesTheFocus)
{
    ScopedResFolder res(BuiltRes());
    Canvas c(300, 200);
    CCanvasWnd* wnd = c.Wnd();
    // With these attributes Qt does not clear the area before a paint, so each drawing has to
    // cover all of it itself.
    EXPECT_TRUE(wnd->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(wnd->viewport()->testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_FALSE(wnd->viewport()->autoFillBackground());
    EXPECT_EQ(wnd->focusPolicy(), Qt::StrongFocus);
    CDeviceProject project;
    c.Show(project);
    c.parent.resize(400, 300);
    c.parent.show();
    const int draws = c.view.m_nDrawCount;
    c.view.Invalidate(false);
    // Invalidate only asks for a paint, which comes with the event loop, so the test pumps events
    // until the count rises.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return c.view.m_nDrawCount > draws; }));
    const QImage shown = wnd->viewport()->grab().toImage();
    // For an area of 300 by 200 the zoom is min(29, 25) = 25, which makes the page 257 wide and
    // leaves about 21 grey pixels on each side.
    EXPECT_EQ(shown.pixel(2, 2), kGrey);  // the background beside the fitted screen
    EXPECT_EQ(c.view.m_nZoom, std::min(c.view.ClientRect().Width() * 100 / 1028, c.view.ClientRect().Height() * 100 / 772));
}

TEST(CanvasView, SnapshotSavesThePageUnderTheFirstFreeName)
{
    ScopedResFolder res(BuiltRes());
    zvtest::TempFolder temp;
    ProgramFolders().ProjectFolder = temp.Path();
    ProgramFolders().ProjectName = u"Demo.zvp";
    Canvas c(300, 200);
    CDeviceProject project;
    c.Show(project);
    ASSERT_TRUE(platform::WriteWholeFile(temp.File(u"Demo_00.png"), "taken"));
    // Taken before the request, so that the last check can show that neither snapshot drawing was
    // counted.
    const int draws = c.view.m_nDrawCount;
    c.view.RequestSnapshot();
    const QImage window = c.Render();
    EXPECT_FALSE(c.view.m_bSnapshotRequest);
    EXPECT_EQ(c.view.m_nDrawCount, draws);  // nothing reached the window
    EXPECT_TRUE(AllPixels(window, qRgb(0, 0, 0)));
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(temp.Utf8() + "/Demo_01.png"), "PNG"));
    EXPECT_EQ(saved.size(), QSize(1028, 772));  // scale 1 whatever the window
    std::string kept;
    ASSERT_TRUE(platform::ReadWholeFile(temp.File(u"Demo_00.png"), kept));
    EXPECT_EQ(kept, "taken");
    EXPECT_EQ(c.view.m_nZoom, CanvasFitZoom(c.view.ClientRect(), {0, 0, 1028, 772}));  // the window's own zoom stays

    // All hundred taken: the message, and no file.
    for (int n = 0; n < 100; ++n)
        platform::WriteWholeFile(temp.File(CString::Formatted(u"Demo_%02d.png", n)), "taken");
    zvtest::ScriptedPrompts prompts;
    // The answer is queued before the request, so it is ready when the message comes up.
    prompts.Answer(IDOK);
    c.view.RequestSnapshot();
    c.Render();
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"App possible Snapshot files exist, please, remove some and try again.");
    // The request is dropped on failure too; otherwise the next drawing would try again instead of
    // painting the window.
    EXPECT_FALSE(c.view.m_bSnapshotRequest);
    EXPECT_FALSE(platform::FileExists(temp.File(u"Demo_100.png")));
    // The next drawing reaches the window again.
    c.Render();
    EXPECT_EQ(c.view.m_nDrawCount, draws + 1);
}

TEST(CanvasView, WindowThatOutlivesItsViewCallsNothing)
{
    QWidget parent;
    QWidget* wnd = nullptr;
    {
        CChildView view;
        ASSERT_TRUE(view.Create(&parent, CChildView::FIRST_PANE_ID));
        // The parent owns the window, so this pointer stays valid after the view's scope ends.
        wnd = view.GetWindow();
    }
    // Paint, resize and scroll after the view is gone (AddressSanitizer would catch a call).
    parent.show();
    wnd->resize(200, 150);
    qobject_cast<CCanvasWnd*>(wnd)->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // grab paints at once without waiting for events, so the paint handler surely runs with the
    // view gone.
    EXPECT_FALSE(wnd->grab().isNull());
}

TEST(CanvasView, PointerKeyFlagsAreTheMessageBits)
{
    struct Row {
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        UINT flags;
    };
    const Row rows[] = {
        {Qt::NoButton, Qt::NoModifier, 0},
        {Qt::LeftButton, Qt::NoModifier, CCanvasWnd::MK_LBUTTON},
        {Qt::RightButton, Qt::ShiftModifier, CCanvasWnd::MK_RBUTTON | CCanvasWnd::MK_SHIFT},
        {Qt::LeftButton | Qt::RightButton, Qt::ControlModifier,
         CCanvasWnd::MK_LBUTTON | CCanvasWnd::MK_RBUTTON | CCanvasWnd::MK_CONTROL},
        {Qt::NoButton, Qt::AltModifier | Qt::ShiftModifier, CChildView::MK_ALT | CCanvasWnd::MK_SHIFT},
    };
    for (const Row& r : rows) {
        // The flags come from the buttons held, the fifth argument; the fourth, the button that
        // caused the event, is NoButton as fits a move.
        const QMouseEvent event(QEvent::MouseMove, QPointF(3, 4), QPointF(3, 4), Qt::NoButton, r.buttons, r.modifiers);
        EXPECT_EQ(CCanvasWnd::KeyFlags(event), r.flags) << r.flags;
    }
}
