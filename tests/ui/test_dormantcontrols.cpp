// The picture control and the mosaic graph: what they hold and what they draw.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <fstream>

#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"
#include "ui/mosaicgraphicview.h"
#include "platform/qt/picturectrl.h"

namespace {

// Grabbing renders the widget into a pixmap, so neither the view nor its host has to be shown; x
// and y count from the widget's own corner.
QColor PixelAt(QWidget& w, int x, int y)
{
    return w.grab().toImage().pixelColor(x, y);
}

const QColor Selection(0, 64, 128);

}  // namespace

// ---- CPictureCtrl ---------------------------------------------------------------------

TEST(PictureCtrl, ShowsTheFileStretchedAndAnUnreadableFileLeavesItEmpty)
{
    zvtest::TempFolder dir;
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.Utf8() + "/green.png"), "PNG"));
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // control reads it.
    std::ofstream(dir.Utf8() + "/broken.png") << "not a picture";

    QWidget host;
    host.resize(100, 100);
    CPictureCtrl ctrl(&host);
    // From 8 x 4 to 80 x 60 the picture grows 10 times across and 15 times down. Keeping its
    // proportions would fill only 80 x 40 and leave a corner probed below uncovered.
    ctrl.setGeometry(0, 0, 80, 60);
    EXPECT_FALSE(ctrl.HasPicture());
    ctrl.LoadFromFile(dir.File(u"green.png"));
    ASSERT_TRUE(ctrl.HasPicture());
    EXPECT_EQ(ctrl.GetPicture().size(), QSize(8, 4));
    const QImage shown = ctrl.grab().toImage();
    for (QPoint p : {QPoint(0, 0), QPoint(79, 59), QPoint(40, 30)})
        EXPECT_EQ(shown.pixelColor(p), QColor(10, 200, 30)) << p.x() << "," << p.y();

    // The good picture is loaded again before each bad name, so an empty control proves that the
    // failed load dropped what was held.
    for (const char16_t* name : {u"broken.png", u"missing.png"}) {
        ctrl.LoadFromFile(dir.File(u"green.png"));
        ctrl.LoadFromFile(dir.File(name));
        EXPECT_FALSE(ctrl.HasPicture()) << CString(name);
    }
}

// ---- CMosaicGraphicView ---------------------------------------------------------------

class MosaicView : public testing::Test {
protected:
    MosaicView()
    {
        host.resize(500, 200);
        view.setGeometry(10, 10, 450, 120);  // drawing area x 50..425
    }
    // Must stay declared before the view: members are destroyed in reverse order, so the view
    // leaves its parent before the host deletes the children it still has.
    QWidget host;
    CMosaicGraphicView view{&host};
};

TEST_F(MosaicView, ATextThatDoesNotParseLeavesNoTextAndNoPairs)
{
    // 65535 is taken as a valid second value, and the text is kept as given.
    view.SetText(u"10-20 30-65535");
    EXPECT_EQ(view.GetText(), u"10-20 30-65535");
    ASSERT_EQ(view.GetPairCount(), 2);
    EXPECT_EQ(view.GetPairs()[1].second, 65535u);
    // One token without its second value refuses the whole text: the valid 10-20 is not kept, nor
    // are the pairs of the text before.
    view.SetText(u"10-20 30");
    EXPECT_EQ(view.GetText(), u"");
    EXPECT_EQ(view.GetPairCount(), 0);
    EXPECT_TRUE(view.GetPairs().empty());
}

TEST_F(MosaicView, SettingATextResetsTheSelectionAndTheMarkers)
{
    // A finished drag and markers set by hand give SetText something to clear; -1 stands for no
    // marker.
    view.OnLButtonDown(QPoint(100, 10));
    view.OnLButtonUp(QPoint(150, 10));
    view.m_nMarker1 = 3;
    view.m_nMarker2 = 4;
    view.SetText(u"1-2");
    EXPECT_FALSE(view.m_bSelected);
    EXPECT_FALSE(view.m_bDragging);
    EXPECT_EQ(view.m_nMarker1, -1);
    EXPECT_EQ(view.m_nMarker2, -1);
}

TEST_F(MosaicView, ADragSelectsAlongXWithinTheControl)
{
    // The view is 450 wide, so its x runs from 0 to 449 and a press at 460 starts nothing.
    view.OnLButtonDown(QPoint(460, 10));  // outside
    EXPECT_FALSE(view.m_bDragging);

    view.OnLButtonDown(QPoint(100, 10));
    EXPECT_TRUE(view.m_bDragging);
    EXPECT_EQ(view.m_nSelStartX, 100);
    EXPECT_EQ(view.m_nSelEndX, 449) << "until it moves the selection ends at the right edge";
    EXPECT_EQ(host.focusWidget(), &view);
    // While dragging, positions beyond either edge are clamped to 449 and 0 instead of being
    // ignored.
    view.OnMouseMove(QPoint(600, 10));
    EXPECT_EQ(view.m_nSelEndX, 449);
    view.OnMouseMove(QPoint(-30, 10));
    EXPECT_EQ(view.m_nSelEndX, 0);
    view.OnLButtonUp(QPoint(100, 50));  // at the start x: ignored
    EXPECT_TRUE(view.m_bDragging);
    EXPECT_FALSE(view.m_bSelected);
    // Only x decides whether a release counts: this one, at the same y as the ignored one, ends
    // the drag.
    view.OnLButtonUp(QPoint(160, 50));
    EXPECT_FALSE(view.m_bDragging);
    EXPECT_TRUE(view.m_bSelected);
    EXPECT_EQ(view.m_nSelEndX, 160);
    view.OnMouseMove(QPoint(200, 10));  // no longer selecting
    EXPECT_EQ(view.m_nSelEndX, 160);

    view.ResetSelection();
    EXPECT_FALSE(view.m_bSelected);
    EXPECT_EQ(view.m_nMarker1, -1);
    EXPECT_EQ(view.m_nMarker2, -1);
}

TEST_F(MosaicView, TheSelectionIsFilledAndTheGraphDrawnOnlyWhileShown)
{
    view.SetText(u"1000-1000 2000-65535");  // scale 20 ms: 4000 units over the 375-pixel area
    view.OnLButtonDown(QPoint(300, 10));
    view.OnLButtonUp(QPoint(340, 10));
    // The four values add up to 4000 units, so each 1000 takes a quarter of the 375 pixels. The
    // probes sit in the middle of the first two quarters, at x 50 + 46 = 96 and 50 + 140 = 190,
    // both left of the selection at 300..340.
    const int high = 120 / 4;
    const QPoint onTrace(50 + 375 / 8, high);   // inside the first pair's high stretch
    const QPoint offTrace(50 + 375 * 3 / 8, high);  // its low stretch
    // The selection is painted even while the graph is hidden.
    EXPECT_EQ(PixelAt(view, 320, 60), Selection);
    EXPECT_EQ(PixelAt(view, onTrace.x(), onTrace.y()), QColor(Qt::black)) << "not shown yet";

    view.SetShow(true);
    // Dragged again, so the check does not depend on SetShow keeping the selection.
    view.OnLButtonDown(QPoint(300, 10));
    view.OnLButtonUp(QPoint(340, 10));
    const QImage shown = view.grab().toImage();
    zvtest::KeepScreenshot(&view, u"dormant-mosaic");
    EXPECT_EQ(shown.pixelColor(320, 60), Selection);
    const QColor trace = shown.pixelColor(onTrace);
    EXPECT_NE(trace, QColor(Qt::black));
    EXPECT_NE(trace, Selection);
    EXPECT_EQ(shown.pixelColor(offTrace), QColor(Qt::black));

    // Ticks at each tenth of the area, 7 pixels at the ends, 5 in the middle, 3 otherwise, top and bottom.
    const struct {
        int tenth;
        int length;
    } ticks[] = {{0, 7}, {1, 3}, {5, 5}, {9, 3}, {10, 7}};
    for (const auto& t : ticks) {
        // Integer division cuts the fraction: tenth 1 is at 50 + 37 = 87, tenth 5 at 237 and tenth
        // 10 at 425.
        const int x = 50 + 375 * t.tenth / 10;
        SCOPED_TRACE(t.tenth);
        // A tick of 7 covers rows 0..6 and 113..119 of the 120 rows. Its last row must be coloured
        // and the next one black, which fixes the length exactly.
        EXPECT_NE(shown.pixelColor(x, t.length - 1), QColor(Qt::black));
        EXPECT_EQ(shown.pixelColor(x, t.length), QColor(Qt::black));
        EXPECT_NE(shown.pixelColor(x, 119 - (t.length - 1)), QColor(Qt::black));
        EXPECT_EQ(shown.pixelColor(x, 119 - t.length), QColor(Qt::black));
    }

    // The view is still set to show, so the missing trace comes from the dropped pairs alone.
    view.SetText(u"bad");
    EXPECT_EQ(PixelAt(view, onTrace.x(), onTrace.y()), QColor(Qt::black)) << "no pairs, no graph";
}
