// Drawing of the render scene on a page image: the depth order, the view
// and zoom a drawing hands its objects, and the designer's frames and handles
// at their places and in their colours.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "gui/element.h"
#include "gui/esscene.h"
#include "gui/view/scenepainter.h"
#include "tests/support/testkinds.h"

namespace {

struct SceneDraw : ::testing::Test {
    // An active object whose bounds are the rectangle (whole view, no offset).
    ESObject* Placed(CElement& e, const CGuiRect& r, int depth = 1)
    {
        e.m_nDepth = depth;
        e.m_rect = e.m_rectRun = r;
        ESObject* o = scene.NewObject(&e);
        e.SetRenderObject(o, o);
        o->Activate(2);
        o->SetBounds(r, GUI_FULL_AREA, {0, 0});
        return o;
    }
    // Draws the scene on a fresh transparent page image.
    QImage Paint(float scale = 1.0f)
    {
        QImage page(200, 200, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::transparent);
        QPainter dc(&page);
        CScenePainter(dc).Draw(scene, {0, 0, 200, 200}, scale, 0);
        dc.end();
        return page;
    }
    static bool Blank(const QImage& page)
    {
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qAlpha(page.pixel(x, y)) != 0)
                    return false;
        return true;
    }
    static QColor At(const QImage& page, int x, int y) { return page.pixelColor(x, y); }

    ESScene scene;
    CElement e1{TestKinds(), nullptr, nullptr, nullptr};
    CElement e2{TestKinds(), nullptr, nullptr, nullptr};
};

}  // namespace

TEST_F(SceneDraw, WithNothingGrabbedAndAnEmptyHandleTreeNoHandlesAreDrawn)
{
    Placed(e1, {10, 10, 60, 40});
    Placed(e2, {30, 20, 90, 80}, 2);
    EXPECT_TRUE(Blank(Paint()));
}

// A handle square is the outline of a rectangle of side s at (x - h, y - h): a 1 px pen covers its
// edges at both ends, so the outline spans s + 1 pixels and its inside stays clear.
TEST_F(SceneDraw, TheSelectionFrameHasCornerSquaresAndHalfTransparentEdges)
{
    ESObject* o = Placed(e1, {20, 20, 80, 60});
    o->Select();
    const QImage page = Paint();
    EXPECT_EQ(At(page, 19, 19), QColor(79, 255, 255));  // corner square of side 3 at (x - 1, y - 1)
    EXPECT_EQ(At(page, 82, 62), QColor(79, 255, 255));  // the far corner of the one at (80, 60)
    EXPECT_EQ(qAlpha(page.pixel(81, 61)), 0);           // inside that square
    const QColor edge = At(page, 50, 20);
    EXPECT_EQ(edge.alpha(), 128);
    EXPECT_EQ(edge.green(), 255);
    EXPECT_EQ(qAlpha(page.pixel(50, 40)), 0);  // inside stays clear

    // While grabbed only the corners stay (the grab handles draw the rest).
    o->Grab();
    const QImage grabbed = Paint();
    EXPECT_EQ(At(grabbed, 19, 19), QColor(79, 255, 255));
    EXPECT_EQ(At(grabbed, 35, 20), QColor(255, 79, 255));  // grab handle edge, not the frame's
}

TEST_F(SceneDraw, GrabHandlesSitOnCornersAndEdgeMiddlesInTheLockColourWhenLocked)
{
    ESObject* o = Placed(e1, {20, 20, 80, 60});
    o->Grab();
    QImage page = Paint();
    // Squares of side 5 at (x - 2, y - 2): corners and the middles (50, 20), (20, 40), (80, 40).
    for (const QPoint& p : {QPoint(18, 18), QPoint(83, 63), QPoint(48, 18), QPoint(18, 38), QPoint(82, 38)}) {
        SCOPED_TRACE(std::to_string(p.x()) + "," + std::to_string(p.y()));
        EXPECT_EQ(At(page, p.x(), p.y()), QColor(255, 79, 255));
    }
    EXPECT_EQ(At(page, 30, 20), QColor(255, 79, 255));  // an edge line between two handles
    EXPECT_EQ(qAlpha(page.pixel(50, 40)), 0);

    e1.m_nLock = 1;
    page = Paint();
    EXPECT_EQ(At(page, 18, 18), QColor(127, 39, 127));

    // A marked object gets mark handles instead of grab handles.
    e1.m_nLock = 0;
    o->Mark();
    page = Paint();
    EXPECT_EQ(At(page, 18, 18), QColor(255, 190, 60));
    EXPECT_EQ(At(page, 30, 20).alpha(), 128);
}

TEST_F(SceneDraw, MarkHandlesInMarkingOrderTurnPinkForAReference)
{
    ESObject* o1 = Placed(e1, {20, 20, 80, 60});
    ESObject* o2 = Placed(e2, {100, 100, 150, 150});
    o2->Mark();
    o1->Mark();
    e2.SetRenderState(1);
    const QImage page = Paint();
    EXPECT_EQ(At(page, 18, 18), QColor(255, 190, 60));
    EXPECT_EQ(At(page, 98, 98), QColor(255, 120, 160));
}

TEST_F(SceneDraw, DecorationsFollowTheZoom)
{
    ESObject* o = Placed(e1, {20, 20, 60, 50});
    o->Grab();
    const QImage page = Paint(2.0f);
    EXPECT_EQ(At(page, 38, 38), QColor(255, 79, 255));    // (40, 40) - 2
    EXPECT_EQ(At(page, 118, 98), QColor(255, 79, 255));   // (120, 100) - 2
    EXPECT_EQ(qAlpha(page.pixel(18, 18)), 0);
}

TEST_F(SceneDraw, ADrawingWithANewViewMovesTheBoundsWithItsOrigin)
{
    ESObject* o = Placed(e1, {10, 10, 30, 30});
    o->m_bBuilt = true;
    QImage page(200, 200, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    QPainter dc(&page);
    CScenePainter(dc).Draw(scene, {0, 0, 200, 200}, 1.0f, 0);
    EXPECT_EQ(o->GetBounds(), (CGuiRect{10, 10, 30, 30}));
    CScenePainter(dc).Draw(scene, {5, 5, 25, 25}, 1.5f, 0);
    EXPECT_EQ(o->m_rectView, (CGuiRect{5, 5, 25, 25}));
    EXPECT_EQ(o->m_fScale, 1.5f);
    EXPECT_EQ(o->GetBounds(), (CGuiRect{15, 15, 25, 25}));  // shifted by (5, 5), cut by the view
}
