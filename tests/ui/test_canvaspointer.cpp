// The canvas's pointer handlers in emulation: client points become page
// points, presses reach a project's button and its reports reach the device,
// presses are refused while an element timer runs, and a right click, a
// leave or a pressed move out of the window cancels the gesture.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/view/childview.h"
#include "platform/timers.h"
#include "tests/support/programfolders.h"
// The GUI document's test helpers name a member "slots", Qt's keyword macro.
#undef slots
#include "tests/support/guitestsupport.h"
#define slots Q_SLOTS

namespace {

using Events = std::vector<std::string>;


// Main_Page: two buttons side by side.
constexpr const char* kPointerDoc = R"({"deviceName":"X","landscapeView":{"name":"L","mainPages":[
  {"name":"Main_Page","elements":[
    {"name":"Vol","type":"button","x":10,"y":10,"width":20,"height":20,"depth":1,"body":{"value":"up"}},
    {"name":"Mute","type":"button","x":100,"y":10,"width":20,"height":20,"depth":1,"body":{"value":"up"}}
  ]}]}})";

struct CanvasPointer : ::testing::Test {
    void SetUp() override
    {
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        mainFrame = std::make_unique<CMainFrame>();
        device.DeviceName = u"X";
        project = std::make_unique<CDeviceProject>(&device, &guiFrame, guiFrame.GetTextureCache());
        project->SetGuiInput(std::make_unique<CControllerGuiInput>(device));
        device.Project = project.get();
        ASSERT_TRUE(project->ReadJson(ParseGuiJson(kPointerDoc), 0, false));
        project->ActivatePages(0x0F);
        project->ReleasePointer();
        project->GoToPage(u"Main_Page", u"", u"");

        ASSERT_TRUE(view.Create(&parent, CChildView::FIRST_PANE_ID));
        parent.resize(400, 300);
        view.GetWindow()->setGeometry(0, 0, 400, 300);
        parent.show();  // lays out the window's drawing area
        view.SetTimerHost(&host);
        view.SetOwner(mainFrame->CanvasRoles());
        view.m_pProject = project.get();
        view.m_rectPlacement = {40, 30, 340, 270};
        view.m_nZoom = 100;
    }
    void TearDown() override
    {
        view.m_pProject = nullptr;
        device.Project = nullptr;
        project.reset();
    }
    // The client point of a page point at zoom 100.
    static CGuiPoint At(int x, int y) { return {40 + x, 30 + y}; }
    Events Log() const { return GuiEventLines(device); }
    void Tick() { host.Advance(10); }

    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    platform::TestClock clock;
    platform::TestTimerHost host{clock};
    std::unique_ptr<CMainFrame> mainFrame;
    GuiFrame guiFrame;
    CSDevice device;
    QWidget parent;
    CChildView view;  // after the host, before the project goes
    std::unique_ptr<CDeviceProject> project;
};

}  // namespace

TEST_F(CanvasPointer, ClientPointsBecomePagePoints)
{
    struct Row {
        int zoom;
        CGuiPoint client;
        CGuiPoint page;
    };
    // Placement at (40, 30). Left of or above it the unsigned difference
    // wraps: millions, outside every element.
    const Row rows[] = {
        {50, {140, 70}, {200, 80}},
        {100, {140, 70}, {100, 40}},
        {150, {140, 70}, {66, 26}},
        {150, {40, 30}, {0, 0}},
        {100, {39, 30}, {42949671, 0}},
        {50, {30, 70}, {85899325, 80}},
        {150, {140, 0}, {66, 28633095}},
        {50, {0, 0}, {85899265, 85899285}},
        {0, {41, 31}, {100, 100}},  // no zoom: taken as 1, never a division by zero
    };
    for (const Row& r : rows) {
        view.m_nZoom = r.zoom;
        EXPECT_EQ(view.ToPagePoint(r.client), r.page) << r.zoom << " " << r.client.x << "," << r.client.y;
    }
    view.m_nZoom = 50;
    view.OnLButtonDown(MK_LBUTTON, {140, 70});
    EXPECT_EQ(view.m_ptLastPress, (CGuiPoint{200, 80}));
}

TEST_F(CanvasPointer, APressReachesTheButtonAndItsReportsTheDevice)
{
    view.OnMouseMove(0, At(20, 20));
    EXPECT_EQ(view.m_bPointerInside, 1);
    EXPECT_EQ(view.m_nLeaveTracking, 1);
    view.OnLButtonDown(MK_LBUTTON, At(20, 20));
    EXPECT_EQ(view.m_bPressed, 1);
    EXPECT_TRUE(view.HasBlockingTimer());  // the deferred press
    EXPECT_TRUE(Log().empty());
    Tick();
    EXPECT_EQ(Log(), Events{"press Vol"});
    EXPECT_FALSE(view.HasBlockingTimer());
    view.OnMouseMove(MK_LBUTTON, At(22, 21));
    view.OnLButtonUp(0, At(22, 21));
    EXPECT_EQ(view.m_bPressed, 0);
    EXPECT_EQ(Log(), (Events{"press Vol", "release Vol"}));
}

TEST_F(CanvasPointer, GesturesThatEndWithoutARelease)
{
    struct Row {
        const char* what;
        std::function<void(CanvasPointer&)> end;
        Events events;
    };
    const Row rows[] = {
        {"right click", [](CanvasPointer& t) { t.view.OnRButtonDown(2, At(20, 20)); }, {"press Vol"}},
        {"leave", [](CanvasPointer& t) { t.view.OnMouseLeave(); }, {"press Vol"}},
        // Qt keeps sending a held button's moves to the pressed window: the
        // move out of it is the leave.
        {"pressed move out of the window", [](CanvasPointer& t) { t.view.OnMouseMove(MK_LBUTTON, {-5, 50}); },
         {"press Vol"}},
        {"pressed move past the right edge", [](CanvasPointer& t) { t.view.OnMouseMove(MK_LBUTTON, {400, 50}); },
         {"press Vol"}},
        {"release outside the window", [](CanvasPointer& t) { t.view.OnLButtonUp(0, {50, 300}); }, {"press Vol"}},
        {"move inside, then release", [](CanvasPointer& t) { t.view.OnMouseMove(MK_LBUTTON, At(25, 25)); },
         {"press Vol", "release Vol"}},
    };
    for (const Row& r : rows) {
        ClearGuiEvents(device);
        view.OnLButtonDown(MK_LBUTTON, At(20, 20));
        Tick();
        r.end(*this);
        // Whatever follows is the end of a gesture the canvas no longer has.
        view.OnLButtonUp(0, At(20, 20));
        EXPECT_EQ(Log(), r.events) << r.what;
        EXPECT_EQ(view.m_bPressed, 0) << r.what;
    }
    view.OnMouseLeave();
    EXPECT_EQ(view.m_bPointerInside, 0);
    EXPECT_EQ(view.m_nLeaveTracking, 0);
}

TEST_F(CanvasPointer, PressesWhileAnElementTimerRunsAreRefused)
{
    // A quick click on Vol: its report waits for the timer's tick.
    view.OnLButtonDown(MK_LBUTTON, At(20, 20));
    view.OnLButtonUp(0, At(20, 20));
    ASSERT_TRUE(view.HasBlockingTimer());
    // A click on Mute meanwhile is dropped with the rest of its gesture.
    view.OnLButtonDown(MK_LBUTTON, At(110, 20));
    EXPECT_EQ(view.m_bPressed, 0);
    EXPECT_EQ(view.m_ptLastPress, (CGuiPoint{110, 20}));
    view.OnMouseMove(MK_LBUTTON, At(111, 20));
    view.OnLButtonUp(0, At(111, 20));
    Tick();
    host.Advance(1000);
    EXPECT_EQ(Log(), (Events{"press Vol", "release Vol"}));

    // Once the timer is over Mute takes presses again.
    ClearGuiEvents(device);
    view.OnLButtonDown(MK_LBUTTON, At(110, 20));
    Tick();
    view.OnLButtonUp(0, At(110, 20));
    EXPECT_EQ(Log(), (Events{"press Mute", "release Mute"}));
}

TEST_F(CanvasPointer, ClicksThatPressNothing)
{
    // Left of the frame picture: the wrapped point hits nothing, but the
    // gesture is still the canvas's.
    view.OnLButtonDown(MK_LBUTTON, {39, 50});
    EXPECT_EQ(view.m_bPressed, 1);
    EXPECT_FALSE(view.HasBlockingTimer());
    view.OnLButtonUp(0, {39, 50});
    host.Advance(1000);
    EXPECT_TRUE(Log().empty());

    // A fast double click is one press and one release.
    view.OnLButtonDown(MK_LBUTTON, At(20, 20));
    view.OnLButtonUp(0, At(20, 20));
    view.OnLButtonDblClk(MK_LBUTTON, At(20, 20));
    view.OnLButtonUp(0, At(20, 20));
    host.Advance(1000);
    EXPECT_EQ(Log(), (Events{"press Vol", "release Vol"}));

    // No project: nothing is passed on, and nothing breaks.
    ClearGuiEvents(device);
    view.m_pProject = nullptr;
    view.OnLButtonDown(MK_LBUTTON, At(20, 20));
    EXPECT_EQ(view.m_bPressed, 0);
    view.OnMouseMove(MK_LBUTTON, At(20, 20));
    view.OnLButtonUp(0, At(20, 20));
    view.OnRButtonDown(2, At(20, 20));
    view.OnMouseLeave();
    host.Advance(1000);
    EXPECT_TRUE(Log().empty());
}

TEST_F(CanvasPointer, WithoutAFrameOrWhileAMoveRunsNothingHappens)
{
    // A move handled while another is still running is dropped.
    view.m_bMoveBusy = true;
    view.OnMouseMove(0, At(20, 20));
    EXPECT_EQ(view.m_bPointerInside, 0);
    EXPECT_EQ(view.m_nLeaveTracking, 0);
    view.m_bMoveBusy = false;
    view.OnMouseMove(0, At(20, 20));
    EXPECT_EQ(view.m_bPointerInside, 1);
    EXPECT_FALSE(view.m_bMoveBusy);

    view.SetOwner({});
    view.OnLButtonDown(MK_LBUTTON, At(20, 20));
    EXPECT_EQ(view.m_bPressed, 0);
    EXPECT_FALSE(view.HasBlockingTimer());
    // Leaving clears the flags even without a frame.
    view.OnMouseLeave();
    EXPECT_EQ(view.m_bPointerInside, 0);
    host.Advance(1000);
    EXPECT_TRUE(Log().empty());
}

TEST_F(CanvasPointer, AHeldButtonDraggedOutOfTheWindowCancelsThroughQtEvents)
{
    // Qt grabs the pointer for the pressed window: the moves past its edge
    // keep coming to it and no leave arrives until the release.
    auto* wnd = qobject_cast<QAbstractScrollArea*>(view.GetWindow());
    ASSERT_NE(wnd, nullptr);
    QWidget* area = wnd->viewport();
    auto send = [&](QEvent::Type type, CGuiPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local(p.x, p.y);
        QMouseEvent event(type, local, area->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(area, &event);
    };
    const CGuiPoint vol = At(20, 20);
    send(QEvent::MouseButtonPress, vol, Qt::LeftButton, Qt::LeftButton);
    Tick();
    EXPECT_EQ(Log(), Events{"press Vol"});
    send(QEvent::MouseMove, {-10, vol.y}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view.m_bPressed, 0);
    EXPECT_EQ(view.m_bPointerInside, 0);
    // Back over the button with the button still held, released there.
    send(QEvent::MouseMove, vol, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, vol, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Log(), Events{"press Vol"});

    // A plain click through the window's events presses and releases.
    ClearGuiEvents(device);
    send(QEvent::MouseButtonPress, vol, Qt::LeftButton, Qt::LeftButton);
    Tick();
    send(QEvent::MouseButtonRelease, vol, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Log(), (Events{"press Vol", "release Vol"}));
}
