// The canvas's scrolled list on a real X server (ctest runs it under
// tests/x11/zvx11.sh on a 1366x768 screen; elsewhere it skips): the IP
// switcher's list of 100 inputs scrolls by wheel events over it, and its
// scroll slider's knob, read from the screen's own pixels, tops its track at
// the start, moves down with the list at each notch and, dragged, stays under
// the pointer. The screens are kept as <build>/artifacts/desktop_listwheel_*.png.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/sliderelement.h"
#include "gui/view/canvaswnd.h"
#include "tests/support/controllergui.h"
#include "tests/support/mouseevents.h"
#include "tests/support/desktopx11.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"

namespace {

struct DesktopX11ListWheel : zvtest::DesktopX11Test {
    std::unique_ptr<CMainFrame> frame;
    CSDevice device;

    void SetUp() override
    {
        DesktopX11Test::SetUp();
        if (IsSkipped())
            return;
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        ASSERT_TRUE(zvtest::ShowUntilFramed(*frame, [&] { return zvtest::FramedOnScreen(*frame); }))
            << "the window manager did not place the window";
        ASSERT_TRUE(zvtest::PumpUntilControllerGuiBuilt(frame->Canvas()));
        // The IP switcher with 100 inputs: 50 lines of two, 8 of them shown.
        device.DeviceType = 34;
        device.ModelName = u"ZV-RQ3000";
        device.DeviceName = u"IP Switcher";
        device.NumInputs = 100;
        device.NumOutputs = 4;
        for (int n = 1; n <= 100; ++n) {
            device.Inputs.push_back(std::make_unique<IODeviceInfo>());
            device.Inputs.back()->Name = CString::Formatted(u"Camera %d", n);
        }
        for (int n = 1; n <= 4; ++n)
            device.Outputs.push_back(std::make_unique<IODeviceInfo>());
        frame->Canvas().LoadDeviceTemplate(&device);
        ASSERT_NE(frame->Canvas().m_pProject, nullptr);
        ASSERT_TRUE(Drawn());
    }
    void TearDown() override
    {
        if (frame) {
            frame->Canvas().LoadDeviceTemplate(nullptr);
            frame->close();
        }
        frame.reset();
        DesktopX11Test::TearDown();
    }

    CChildView& Canvas() { return frame->Canvas(); }
    QWidget* Area() { return qobject_cast<CCanvasWnd*>(Canvas().GetWindow())->viewport(); }
    // The canvas drew anew, and what it drew reached the X server.
    bool Drawn()
    {
        const int count = Canvas().m_nDrawCount;
        Canvas().Repaint();
        return zvtest::PumpUntil([&] { return Canvas().m_nDrawCount > count; }, 20000) && zvtest::PumpPosted();
    }
    CElement& Named(const char16_t* name)
    {
        CElement* e = Canvas().m_pProject->FindElement(name, u"Main_Page", u"", u"");
        EXPECT_NE(e, nullptr);
        return *e;
    }
    // An element's box in the canvas's drawing area.
    QRect InArea(const CElement& e)
    {
        const CGuiRect b = e.GetRenderBounds();
        const double s = Canvas().m_nZoom / 100.0;
        return QRectF(Canvas().m_rectPlacement.left + b.left * s, Canvas().m_rectPlacement.top + b.top * s,
                      b.Width() * s, b.Height() * s)
            .toAlignedRect();
    }
    QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
    void Wheel(const QPoint& p, int notches)
    {
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent e(QPointF(p), QPointF(Area()->mapToGlobal(p)), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Area(), &e);
        }
    }
    int ListLine() { return std::atoi(Named(u"Inputs_List").GetProperty(u"value").ToUtf8().c_str()); }

    // The knob as the screen shows it on the slider's track: the rows of the
    // track's middle half (clear of the track's edges) whose pixels stand out
    // from its commonest colour (the knob's mark), as a span of rows in
    // drawing-area coordinates; empty when nothing is drawn there.
    QRect DrawnKnob(const QImage& screen, const char* shot)
    {
        const QRect box = InArea(Named(u"Inputs_Slider"));
        const QRect onScreen = box.translated(Area()->mapToGlobal(QPoint(0, 0)))
                                   .adjusted(box.width() / 4, 3, -box.width() / 4, -3);
        std::map<QRgb, int> counts;
        for (int y = onScreen.top(); y <= onScreen.bottom(); ++y)
            for (int x = onScreen.left(); x <= onScreen.right(); ++x)
                ++counts[screen.pixel(x, y) & 0xFFFFFF];
        const QRgb background =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        auto distance = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        };
        int top = -1, bottom = -1;
        for (int y = onScreen.top(); y <= onScreen.bottom(); ++y)
            for (int x = onScreen.left(); x <= onScreen.right(); ++x)
                if (distance(screen.pixel(x, y), background) > 200) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
        QImage marked = screen;
        QPainter marks(&marked);
        marks.setPen(Qt::magenta);
        marks.drawRect(onScreen);
        if (top >= 0) {
            marks.setPen(Qt::green);
            marks.drawRect(QRect(onScreen.left() - 3, top, onScreen.width() + 6, bottom - top + 1));
        }
        marked.save(QString::fromStdString(zvtest::ArtifactPath(std::string("desktop_listwheel_") + shot + ".png").ToUtf8()),
                    "PNG");
        if (top < 0)
            return {};
        const QPoint origin = Area()->mapToGlobal(QPoint(0, 0));
        return QRect(box.left(), top - origin.y(), box.width(), bottom - top + 1);
    }
};

}  // namespace

TEST_F(DesktopX11ListWheel, TheWheelScrollsTheListAndTheKnobShowsWhereItIs)
{
    CElement& slider = Named(u"Inputs_Slider");
    const QRect track = InArea(slider);
    const double zoom = Canvas().m_nZoom / 100.0;
    const double knobHeight = slider.m_pSliderBody->KnobElement()->GetRenderBounds().Height() * zoom;
    // How far the knob's mark lies down its track: 0 at the top, 1 at the foot.
    auto along = [&](const QRect& mark) {
        return (mark.center().y() - (track.top() + knobHeight / 2)) / (track.height() - knobHeight);
    };
    SCOPED_TRACE("zoom " + std::to_string(Canvas().m_nZoom));

    // The start: the list's first line, the knob drawn at the top of its track.
    QRect mark = DrawnKnob(Screen(), "start");
    ASSERT_FALSE(mark.isEmpty()) << "no knob is drawn on the track";
    EXPECT_TRUE(track.contains(mark));
    EXPECT_NEAR(along(mark), 0.0, 0.03);

    // Ten notches down over the list: ten lines on, of the 42 it can move.
    const QPoint overList = InArea(Named(u"Inputs_List")).center();
    Wheel(overList, -10);
    EXPECT_EQ(ListLine(), 11);
    ASSERT_TRUE(Drawn());
    mark = DrawnKnob(Screen(), "wheel");
    ASSERT_FALSE(mark.isEmpty()) << "no knob is drawn on the track";
    EXPECT_TRUE(track.contains(mark));
    EXPECT_NEAR(along(mark), 10.0 / 42, 0.03);

    // Dragged from there to three quarters of the track: under the pointer.
    const QPoint from(track.center().x(), mark.center().y());
    const QPoint to(from.x(), static_cast<int>(track.top() + knobHeight / 2 + 0.75 * (track.height() - knobHeight)));
    zvtest::Press(Area(), from);
    zvtest::Move(Area(), (from + to) / 2);
    zvtest::Move(Area(), to);
    zvtest::Release(Area(), to);
    ASSERT_TRUE(Drawn());
    mark = DrawnKnob(Screen(), "drag");
    ASSERT_FALSE(mark.isEmpty()) << "no knob is drawn on the track";
    EXPECT_TRUE(track.contains(mark));
    EXPECT_LE(std::abs(mark.center().y() - to.y()), 3) << "the knob at " << mark.center().y() << ", the pointer at "
                                                        << to.y();
    EXPECT_NEAR(ListLine(), 1 + 0.75 * 42, 1.0);
}
