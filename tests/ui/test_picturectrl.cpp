// The picture control: loading from memory, files and streams, what a failed
// load leaves, and how it paints; and the result pictures of the dialogs.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cerrno>
#include <fstream>

#include "dialogs/dialogusbscan.h"
#include "tests/support/qtpump.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"
#include "platform/qt/picturectrl.h"

namespace {

// A 32 x 32 picture: red on the left half, blue on the right.
QByteArray TwoColourPng()
{
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The painter is a temporary that ends with this statement, so its drawing is finished before
    // the picture is saved below. It covers columns 16 to 31 and leaves 0 to 15 red.
    QPainter(&picture).fillRect(16, 0, 16, 32, Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

BOOL Load(CPictureCtrl& ctrl, const QByteArray& bytes)
{
    return ctrl.LoadFromBuffer(reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

// What the control paints over a grey ground.
QImage Painted(CPictureCtrl& ctrl)
{
    // The flags passed to render leave out DrawWindowBackground, so the grey ground survives
    // wherever the control itself paints nothing. The tests read a grey pixel as "nothing drawn
    // here".
    QImage shot(ctrl.size(), QImage::Format_ARGB32);
    shot.fill(QColor(128, 128, 128));
    ctrl.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    return shot;
}

}  // namespace

class PictureCtrlTest : public ::testing::Test {
protected:
    PictureCtrlTest()
    {
        host.resize(100, 80);
        // The host is the parent and deletes the control, so the fixture must not.
        ctrl = new CPictureCtrl(&host);
        ctrl->setGeometry(0, 0, 64, 48);
        host.show();
        // Visible does not yet mean painted: a test that counts paints has to wait for the first
        // one itself.
        zvtest::PumpUntil([&] { return ctrl->isVisible(); });
    }
    QWidget host;
    CPictureCtrl* ctrl = nullptr;
};

TEST_F(PictureCtrlTest, APictureFromMemoryIsStretchedOverTheWholeControl)
{
    ASSERT_TRUE(Load(*ctrl, TwoColourPng()));
    EXPECT_TRUE(ctrl->IsPictureLoaded());
    EXPECT_EQ(ctrl->GetLastError(), 0u);
    const QImage shown = Painted(*ctrl);
    // 32 wide over 64, 32 high over 48: each half fills its half of the control.
    for (QPoint p : {QPoint(0, 0), QPoint(29, 47), QPoint(0, 47)})
        EXPECT_EQ(shown.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
    // The seam lies at x = 32. Columns 29 and 35 map to about 14.5 and 17.5 in the picture, far
    // enough from its edge at 16 that blending there does not tint them.
    for (QPoint p : {QPoint(63, 0), QPoint(35, 47), QPoint(63, 47)})
        EXPECT_EQ(shown.pixelColor(p), QColor(Qt::blue)) << p.x() << "," << p.y();
}

TEST_F(PictureCtrlTest, ASecondPictureReplacesTheFirstAndRepaintsAtOnce)
{
    ASSERT_TRUE(Load(*ctrl, TwoColourPng()));
    QImage green(8, 8, QImage::Format_RGB32);
    green.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    // Opened for reading too, because the same buffer is handed to the control. After the save its
    // position is at the end, so a load that read on from there would find no bytes.
    buffer.open(QIODevice::ReadWrite);
    green.save(&buffer, "PNG");

    ASSERT_TRUE(zvtest::PumpUntil([&] { return ctrl->GetPaintCount() > 0; }));  // the window is exposed
    const int paints = ctrl->GetPaintCount();
    ASSERT_TRUE(ctrl->LoadFromStream(&buffer));  // the whole stream, from its start
    EXPECT_GT(ctrl->GetPaintCount(), paints);     // without running the event loop
    EXPECT_EQ(ctrl->GetPictureData(), png);
    // x = 40 falls in the half that the first picture painted blue, so green here shows that the
    // new one took over.
    EXPECT_EQ(Painted(*ctrl).pixelColor(40, 30), QColor(Qt::green));
}

TEST_F(PictureCtrlTest, AFailedLoadLeavesTheControlEmptyWithTheReason)
{
    zvtest::TempFolder dir;
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // case loads it.
    std::ofstream(dir.Utf8() + "/broken.png") << "not a picture";
    struct Case {
        const char* what;
        std::function<BOOL()> load;
        BOOL result;
        DWORD error;
    } cases[] = {
        {"a missing file", [&] { return ctrl->LoadFromFile(dir.File(u"missing.png")); }, FALSE, DWORD(ENOENT)},
        {"a folder", [&] { return ctrl->LoadFromFile(CString::FromUtf8(dir.Utf8())); }, FALSE, DWORD(EISDIR)},
        {"a null stream", [&] { return ctrl->LoadFromStream(nullptr); }, FALSE, ERROR_INVALID_ADDRESS},
        // The bytes are not checked: they load, and draw nothing.
        {"bytes that do not decode", [&] { return ctrl->LoadFromFile(dir.File(u"broken.png")); }, TRUE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a good picture, so an empty control afterwards is the work of the
        // load under test and not the initial state.
        ASSERT_TRUE(Load(*ctrl, TwoColourPng()));
        EXPECT_EQ(c.load(), c.result);
        EXPECT_EQ(ctrl->GetLastError(), c.error);
        // In the last case this and the next check part: the load counts as done, yet there is no
        // picture to draw.
        EXPECT_EQ(ctrl->IsPictureLoaded(), c.result);
        EXPECT_FALSE(ctrl->HasPicture());
        // A leftover first picture would show red here, since x = 10 maps to column 5.
        EXPECT_EQ(Painted(*ctrl).pixelColor(10, 10), QColor(128, 128, 128));
    }
}

TEST_F(PictureCtrlTest, WithoutAPictureOnlyABackgroundColourIsPainted)
{
    EXPECT_EQ(Painted(*ctrl).pixelColor(32, 24), QColor(128, 128, 128));
    QImage image(4, 4, QImage::Format_ARGB32);
    // Declared after the image it paints on, so it is destroyed first; a painter must not outlive
    // its device.
    QPainter dc(&image);
    EXPECT_FALSE(ctrl->OnEraseBkgnd(dc));
    // Alpha comes first, then red, green and blue: 255, 10, 20, 30 is the opaque colour expected
    // below.
    EXPECT_TRUE(ctrl->SetBkColor(255, 10, 20, 30));
    EXPECT_EQ(Painted(*ctrl).pixelColor(32, 24), QColor(10, 20, 30));
    EXPECT_TRUE(ctrl->OnEraseBkgnd(dc));
    EXPECT_EQ(ctrl->FreeData(), 0);
}

TEST(ResultPictures, TheDialogsShowThemInPictureControlsInPlaceOfTheTemplateStatics)
{
    CDialogUSBScan dlg;
    ASSERT_TRUE(dlg.Create());
    for (int id : {IDC_PICTURE_SUCCESS, IDC_PICTURE_FAILURE, IDC_PICTURE_BUSY}) {
        auto* picture = dlg.GetDlgItemAs<CPictureCtrl>(id);
        ASSERT_NE(picture, nullptr) << id;
        EXPECT_TRUE(picture->HasPicture()) << id;
        EXPECT_EQ(picture->property("zvId").toInt(), id);
    }
    // Nothing has chosen a picture yet, so busy is what a fresh dialog shows.
    EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_BUSY);
    zvtest::KeepScreenshot(&dlg, u"usbscan-busy-picture");
    ShowResultPicture(dlg, IDC_PICTURE_FAILURE);
    EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_FAILURE);
    // A second run makes the controls anew and subclasses them again.
    dlg.DestroyWindow();
    ASSERT_TRUE(dlg.Create());
    EXPECT_NE(dlg.GetDlgItemAs<CPictureCtrl>(IDC_PICTURE_BUSY), nullptr);
    // Failure was showing when the window was destroyed; the new window starts from busy again.
    EXPECT_EQ(dlg.VisiblePicture(), IDC_PICTURE_BUSY);
    dlg.DestroyWindow();
}
