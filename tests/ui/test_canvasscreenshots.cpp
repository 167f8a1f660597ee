// The canvas drawing a page of the shipped renderers: a filled rectangle, a
// horizontal gradient, a 2 px outline and a text, at zoom 50 and 100. Both
// drawings are kept under <build>/artifacts/ for a look by eye, and probed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <json/json.h>

#include <memory>
#include <string>

#include "common/programfolders.h"
#include "gui/deviceproject.h"
#include "gui/view/canvaswnd.h"
#include "gui/view/childview.h"
#include "platform/files.h"
#include "tests/support/widgetgrab.h"

#if __has_include("gui/view/esscene_draw.cpp")
#define ZV_HAVE_SCENE_DRAW 1
#else
#define ZV_HAVE_SCENE_DRAW 0
#endif

namespace {

bool Dark(QRgb p) { return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80; }

struct Shot {
    QImage image;
    float scale = 1.0f;
    // Window pixel of page point (x, y): the page lies at (2, 2) of the screen, the screen at (0, 0).
    QPoint At(int x, int y) const
    {
        return QPoint(static_cast<int>((2 + x) * scale), static_cast<int>((2 + y) * scale));
    }
    QRgb Pixel(int x, int y) const { return image.pixel(At(x, y)); }
};

Shot Render(CDeviceProject& project, int zoom)
{
    QWidget parent;
    CChildView view;
    EXPECT_TRUE(view.Create(&parent, CChildView::FIRST_PANE_ID));
    parent.show();
    auto* wnd = qobject_cast<CCanvasWnd*>(view.GetWindow());
    const QSize client(1028 * zoom / 100, 772 * zoom / 100);
    wnd->resize(client + (wnd->size() - wnd->viewport()->size()));
    QCoreApplication::processEvents();
    view.m_pProject = &project;
    view.AttachProject();
    Shot shot;
    shot.image = QImage(client, QImage::Format_ARGB32_Premultiplied);
    shot.image.fill(Qt::black);
    {
        QPainter dc(&shot.image);
        view.Draw(dc);
    }
    EXPECT_EQ(view.m_nZoom, zoom);
    shot.scale = static_cast<float>(zoom) / 100.0f;
    view.m_pProject = nullptr;
    return shot;
}

}  // namespace

TEST(CanvasScreenshots, FillGradientStrokeAndTextAtZoom50And100)
{
#if !ZV_HAVE_SCENE_DRAW
    GTEST_SKIP() << "the scene's drawing is not built in";
#endif
    const ProgramFolderTexts saved = ProgramFolders();
    ProgramFolders().ResFolder = CString::FromUtf8(ZV_BINARY_DIR "/res/");
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(CString::FromUtf8(ZV_SOURCE_DIR "/tests/fixtures/canvas/probepage.json"), text));
    Json::Value doc;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &doc, &errors)) << errors;
    CDeviceProject project;
    ASSERT_TRUE(project.ReadJson(doc, 0, false));
    project.ActivatePages(0x0F);
    project.GoToPage(u"Main_Page", u"", u"");

    for (int zoom : {50, 100}) {
        const Shot shot = Render(project, zoom);
        const std::string name = "canvas_zoom" + std::to_string(zoom) + ".png";
        EXPECT_TRUE(shot.image.save(QString::fromStdString(zvtest::ArtifactPath(name).ToUtf8()), "PNG"));

        // The filled rectangle: its colour inside, the screen picture beside it.
        EXPECT_EQ(shot.Pixel(140, 100), qRgb(0x20, 0x40, 0xC0)) << zoom;
        EXPECT_NE(shot.Pixel(20, 100), qRgb(0x20, 0x40, 0xC0)) << zoom;
        // The gradient: red at its left end, blue at its right end.
        const QRgb left = shot.Pixel(304, 100), right = shot.Pixel(596, 100);
        EXPECT_GT(qRed(left), 200) << zoom;
        EXPECT_LT(qBlue(left), 60) << zoom;
        EXPECT_GT(qBlue(right), 200) << zoom;
        EXPECT_LT(qRed(right), 60) << zoom;
        // The text: ink inside its box, none in the strip right of it.
        int ink = 0, outside = 0;
        for (int y = 220; y < 280; ++y) {
            for (int x = 300; x < 600; ++x)
                ink += Dark(shot.Pixel(x, y));
            for (int x = 610; x < 640; ++x)
                outside += Dark(shot.Pixel(x, y));
        }
        EXPECT_GT(ink, 40) << zoom;
        EXPECT_EQ(outside, 0) << zoom;
        if (zoom == 100) {
            // The outline's top side is 2 px thick, at its natural size.
            int thick = 0;
            for (int y = 214; y < 228; ++y)
                thick += Dark(shot.Pixel(140, y));
            EXPECT_EQ(thick, 2);
            EXPECT_FALSE(Dark(shot.Pixel(140, 270)));  // the outline is not filled
        }
    }
    ProgramFolders() = saved;
}
