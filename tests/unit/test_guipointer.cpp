// The element side of the emulator: hit tests, presses, moves, releases and
// cancels as the render scene routes them, the element timer on a
// hand-ticked canvas, and the reports that reach the owning device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "gui/buttonelement.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/esscene.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/groupelement.h"
#include "gui/imageelement.h"
#include "gui/listelement.h"
#include "gui/sliderelement.h"
#include "tests/support/guitestsupport.h"
#include "tests/support/testkinds.h"

namespace {

using Events = std::vector<std::string>;

// A project with a recording device, elements shown at their rectangles and
// a canvas whose element timer runs only when the test fires it.
struct Emulator : ::testing::Test {
    Emulator()
    {
        project.SetGuiInput(std::make_unique<CControllerGuiInput>(device));
        canvas.onFire = [this](void* object, int key) {
            if (key == CGuiCanvas::ELEMENT_TIMER_KEY)
                project.m_scene.RunElementTimer(static_cast<CElement*>(object));
        };
    }

    // An element of the kind with its body and a shown render object; owned
    // by the test unless a parent is given (the parent's body then owns it).
    CElement* Add(int kind, const char16_t* name, CGuiRect rect, int depth = 1, CElement* parent = nullptr)
    {
        auto* e = new CElement(TestKinds(), nullptr, &project, parent);
        if (!parent)
            owned.emplace_back(e);
        e->m_nKind = kind;
        e->m_strName = name;
        e->m_rect = e->m_rectRun = rect;
        e->m_nDepth = e->m_nRunDepth = depth;
        e->CreateBody();
        Show(e);
        return e;
    }
    void Show(CElement* e)
    {
        ESObject* object = project.m_scene.NewObject(e);
        e->SetRenderObject(object, object);
        object->Activate(2);
        object->SetBounds(e->m_rect, GUI_FULL_AREA, {});
    }
    CElement* TouchImage(const char16_t* name, CGuiRect rect, int depth = 1)
    {
        CElement* e = Add(GUI_KIND_IMAGE, name, rect, depth);
        e->m_pImageBody->m_nTouch = 1;
        return e;
    }

    bool Press(int x, int y) { return project.m_scene.PreviewPress(x, y, &canvas, 0); }
    bool Move(int x, int y) { return project.m_scene.PreviewMove(x, y, &canvas, 0); }
    bool Release(int x, int y) { return project.m_scene.PreviewRelease(x, y, 0); }
    Events Log() const { return GuiEventLines(device); }

    CSDevice device;
    CDeviceProject project{&device, nullptr};
    HandTickedCanvas canvas;
    std::vector<std::unique_ptr<CElement>> owned;  // goes before the project
};

}  // namespace

// Every row of the ordinary button's state table, driven through the scene.
TEST_F(Emulator, ButtonStateTable)
{
    struct Row {
        const char* steps;  // p press inside, i/o release inside/outside, c cancel, t tick, m move
        Events events;
        const char16_t* state;  // the button's shown state at the end
    };
    const Row rows[] = {
        {"pt", {"press B"}, u"down"},
        {"pit", {"press B", "release B"}, u"up"},  // released before the tick: both at the tick, in order
        {"pot", {}, u"up"},
        {"pct", {}, u"up"},
        {"pti", {"press B", "release B"}, u"up"},
        {"pto", {"press B"}, u"up"},
        {"ptc", {"press B"}, u"up"},
        {"ptmmtmi", {"press B", "release B"}, u"up"},  // held long, moved: one press, one release
        {"pi", {}, u"down"},                           // release-pending: nothing before the tick
    };
    for (const Row& r : rows) {
        ClearGuiEvents(device);
        CElement* b = Add(GUI_KIND_BUTTON, u"B", {10, 10, 50, 30});
        for (const char* s = r.steps; *s; ++s) {
            switch (*s) {
            case 'p': EXPECT_TRUE(Press(20, 20)) << r.steps; break;
            case 'i': Release(20, 20); break;
            case 'o': Release(200, 200); break;
            case 'c': project.m_scene.PreviewCancel(); break;
            case 't': canvas.Fire(b); break;
            case 'm': EXPECT_FALSE(Move(25 + int(s - r.steps), 20)) << r.steps; break;
            }
            if (*s == 'p') {
                EXPECT_EQ(b->m_pButtonBody->m_strState, CString(u"down")) << r.steps;
            }
        }
        const std::string steps = r.steps;
        EXPECT_EQ(Log(), r.events) << steps;
        if (steps.find('t') != std::string::npos) {
            EXPECT_FALSE(canvas.Running(b)) << steps << ": the first tick ends the timer";
        }
        EXPECT_EQ(b->m_pButtonBody->m_strState, CString(r.state)) << steps;
        project.m_scene.PreviewCancel();
        owned.clear();
        canvas.slots = {};
    }
}

TEST_F(Emulator, TheTwentyFourNamesReportTheirPressAtOnce)
{
    const char16_t* const prefixes[] = {
        u"Muti_Display",     u"ButtonInput",       u"Cam_FocusNear",     u"Cam_FocusFar",   u"Cam_ZoomIn",
        u"Cam_ZoomOut",      u"Cam_Up_Arrow",      u"Cam_Down_Arrow",    u"Cam_Left_Arrow", u"Cam_Right_Arrow",
        u"CT_Judge_Defendant", u"CT_Judge_Lawyer", u"CT_Lawyer_Defendant", u"CT_Judge_Operator",
        u"CT_Judge_All",     u"CT_Lawyer_All",     u"CT_Defendant_All",  u"CT_Operator_All", u"CameraLaptop",
        u"AlarmButton_",     u"AVSw_Button",       u"VideoSw_Button",    u"AudioSw_Button", u"Settings_Button",
    };
    struct Row {
        CString name;
        bool atOnce;
    };
    std::vector<Row> rows;
    for (const char16_t* p : prefixes) {
        rows.push_back({CString(p), true});
        rows.push_back({CString(p) + CString(u"_7"), true});
    }
    rows.push_back({u"cam_zoomin_1", false});  // another letter case
    rows.push_back({u"Cam_Zoom", false});      // only a shorter beginning
    rows.push_back({u"XCam_ZoomIn", false});
    rows.push_back({u"", false});
    for (const Row& r : rows) {
        ClearGuiEvents(device);
        CElement* b = Add(GUI_KIND_BUTTON, r.name.GetString(), {0, 0, 40, 40});
        ASSERT_TRUE(b->PreviewHitTest(5, 5, 0));
        EXPECT_TRUE(b->PreviewPress(5, 5, &canvas, 0));
        const std::string name = r.name.ToUtf8();
        if (r.atOnce) {
            EXPECT_EQ(Log(), Events{"press " + name}) << name;
            EXPECT_EQ(canvas.Starts(b), 0) << name;
            EXPECT_FALSE(b->m_bPressPending) << name;
        } else {
            EXPECT_TRUE(Log().empty()) << name;
            ASSERT_EQ(canvas.Starts(b), 1) << name;
            EXPECT_DOUBLE_EQ(canvas.calls.back().seconds, 0.01);
            EXPECT_EQ(canvas.calls.back().key, 15);
            canvas.Fire(b);
            EXPECT_EQ(Log(), Events{"press " + name}) << name;
        }
        owned.clear();
        canvas.slots = {};
        canvas.calls.clear();
    }
}

TEST_F(Emulator, APressWithoutCanvasOrAfterAResetIsNeverReported)
{
    CElement* b = Add(GUI_KIND_BUTTON, u"B", {0, 0, 40, 40});
    EXPECT_TRUE(b->PreviewPress(5, 5, nullptr, 0));
    EXPECT_TRUE(b->m_bPressPending);
    EXPECT_TRUE(Log().empty());

    // The element returned to its design state between press and tick.
    EXPECT_TRUE(b->PreviewPress(5, 5, &canvas, 0));
    b->SaveState();
    canvas.Fire(b);
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(canvas.Running(b));
    EXPECT_FALSE(b->m_bHeld);
    EXPECT_FALSE(b->m_bPressPending);
}

TEST_F(Emulator, HitTestRules)
{
    CElement* slider = Add(GUI_KIND_SLIDER, u"S", {0, 0, 100, 20});
    CElement* button = Add(GUI_KIND_BUTTON, u"Btn", {0, 100, 100, 120});
    CElement* inSlider = Add(GUI_KIND_BUTTON, u"Knob", {0, 0, 10, 20}, 2, slider);
    slider->m_pSliderBody->m_pButtonCur = inSlider;
    CElement* inButton = Add(GUI_KIND_IMAGE, u"Pic", {0, 100, 10, 120}, 2, button);
    inButton->m_pImageBody->m_nTouch = 1;
    button->m_pButtonBody->m_pImages[0] = inButton;
    CElement* touch = TouchImage(u"Touch", {200, 0, 300, 100});
    CElement* plain = Add(GUI_KIND_IMAGE, u"Plain", {200, 0, 300, 100});
    CElement* list = Add(GUI_KIND_LIST, u"L", {400, 0, 500, 100});
    CElement* text = Add(GUI_KIND_TEXT, u"T", {600, 0, 700, 100});

    EXPECT_FALSE(inSlider->PreviewHitTest(5, 5, 0));  // part of a slider
    EXPECT_EQ(inSlider->m_ptPress, (CGuiPoint{5, 5}));
    EXPECT_TRUE(inSlider->m_bTouched);
    EXPECT_TRUE(slider->PreviewHitTest(5, 5, 0));
    EXPECT_FALSE(slider->m_bHeld);  // held only once the scene presses it
    EXPECT_FALSE(inButton->PreviewHitTest(5, 105, 0));  // part of a button
    EXPECT_TRUE(button->PreviewHitTest(5, 105, 0));
    EXPECT_TRUE(touch->PreviewHitTest(250, 50, 0));
    EXPECT_FALSE(plain->PreviewHitTest(250, 50, 0));  // takes no touch
    EXPECT_FALSE(list->PreviewHitTest(450, 50, 0));   // never pressed itself...
    EXPECT_TRUE(list->m_bHeld);                       // ...but ready to be dragged
    EXPECT_FALSE(text->PreviewHitTest(650, 50, 0));
    EXPECT_FALSE(touch->PreviewHitTest(199, 50, 0));
    EXPECT_EQ(touch->m_ptPress, (CGuiPoint{}));

    touch->m_fRunVisible = 0.0;
    EXPECT_FALSE(touch->PreviewHitTest(250, 50, 0));
    touch->m_fRunVisible = 1.0;
    ESObject* object = touch->m_pRenderObject;
    touch->SetRenderObject(nullptr, nullptr);
    EXPECT_FALSE(touch->PreviewHitTest(250, 50, 0));
    touch->SetRenderObject(object, object);
}

TEST_F(Emulator, TheSceneChoosesTheBackMostTouchImageAndSkipsHiddenElements)
{
    CElement* back = TouchImage(u"Back", {0, 0, 100, 100}, 1);
    CElement* front = TouchImage(u"Front", {0, 0, 100, 100}, 2);
    CElement* button = Add(GUI_KIND_BUTTON, u"Btn", {0, 0, 100, 100}, 3);
    EXPECT_TRUE(Press(10, 20));
    EXPECT_EQ(Log(), Events{"image-press Back 10 20"});
    EXPECT_EQ(button->m_pButtonBody->m_strState, CString(u"up"));
    EXPECT_FALSE(front->m_bPressPending);
    // The elements that lost the choice take neither the moves nor the release.
    EXPECT_TRUE(Move(30, 40));
    EXPECT_TRUE(Release(30, 40));
    canvas.Fire(back);
    EXPECT_EQ(Log(), (Events{"image-press Back 10 20", "image-drag Back 30 40", "image-pointer Back 30 40"}));
    EXPECT_FALSE(button->m_bHeld);
    EXPECT_FALSE(front->m_bHeld);
    ClearGuiEvents(device);

    // A hidden button in front leaves the press to the button behind it.
    back->m_fRunVisible = front->m_fRunVisible = 0.0;
    CElement* cover = Add(GUI_KIND_BUTTON, u"Cover", {0, 0, 100, 100}, 4);
    cover->m_fRunVisible = 0.0;
    EXPECT_TRUE(Press(10, 20));
    EXPECT_TRUE(button->m_bPressPending);
    EXPECT_FALSE(cover->m_bHeld);
    canvas.Fire(button);
    EXPECT_EQ(Log(), Events{"press Btn"});
}

TEST_F(Emulator, ATouchDraggedOutOfItsImageEndsOnceAtTheLastPointInside)
{
    CElement* pad = TouchImage(u"VideoWall_TouchPad", {10, 10, 110, 110});
    pad->m_ptOrigin = {5, 5};  // reports are relative to the element origin
    EXPECT_TRUE(Press(20, 30));
    EXPECT_TRUE(Move(40, 50));
    EXPECT_TRUE(Move(200, 50));  // left the image
    EXPECT_EQ(pad->m_ptRelease, (CGuiPoint{40, 50}));
    EXPECT_FALSE(pad->m_bHeld);
    EXPECT_FALSE(Release(200, 50));
    canvas.Fire(pad);
    EXPECT_EQ(Log(), (Events{"image-press VideoWall_TouchPad 15 25", "image-drag VideoWall_TouchPad 35 45",
                             "image-pointer VideoWall_TouchPad 35 45"}));
    EXPECT_FALSE(canvas.Running(pad));
}

TEST_F(Emulator, CancelAnswersTrueOnlyForAHeldTouchImage)
{
    CElement* pad = TouchImage(u"Pad", {0, 0, 100, 100});
    CElement* button = Add(GUI_KIND_BUTTON, u"Btn", {200, 0, 300, 100});
    EXPECT_FALSE(pad->PreviewCancel());  // nothing held
    EXPECT_TRUE(Press(10, 10));
    EXPECT_TRUE(Move(30, 30));
    EXPECT_TRUE(pad->PreviewCancel());
    EXPECT_EQ(Log().back(), "image-pointer Pad 30 30");
    EXPECT_EQ(pad->m_ptDrag, (CGuiPoint{30, 30}));  // the points keep their values

    EXPECT_TRUE(Press(210, 10));
    EXPECT_FALSE(button->PreviewCancel());
    EXPECT_EQ(button->m_pButtonBody->m_strState, CString(u"up"));
    EXPECT_EQ(button->m_ptPress, (CGuiPoint{}));
}

TEST_F(Emulator, ListsStartScrollingBeyondTenUnitsAlongTheirAxisOnly)
{
    struct Row {
        const char* layout;
        int row;
        int dx, dy;
        bool scrolls;
    };
    const Row rows[] = {
        {"hfield", 0, 10, 0, false}, {"hfield", 0, 11, 0, true},  {"hfield", 0, -11, 0, true},
        {"hfield", 0, 0, 50, false}, {"vfield", 1, 0, 11, true},  {"vfield", 1, 50, 0, false},
        {"hfreefield", 12, 11, 0, true}, {"hvfield", 2, 50, 50, false}, {"vfix", 16, 0, 50, false},
    };
    for (const Row& r : rows) {
        CElement* list = Add(GUI_KIND_LIST, u"L", {0, 0, 300, 300});
        list->m_pListBody->m_nLayoutType = r.row;
        list->PreviewHitTest(100, 100, 0);
        EXPECT_EQ(list->PreviewMove(false, 100 + r.dx, 100 + r.dy, &canvas, 0), r.scrolls) << r.layout;
        EXPECT_EQ(list->IsPreviewPressed(0, 0, 0), r.scrolls) << r.layout;
        owned.clear();
    }
}

TEST_F(Emulator, AListReleasedAt130GlidesTo200InOneTick)
{
    CElement* list = Add(GUI_KIND_LIST, u"L", {10, 20, 310, 80});
    CListElement* body = list->m_pListBody;
    int at = 0;
    for (const char16_t* name : {u"r1", u"r2", u"r3"}) {
        auto* row = new CElement(TestKinds(), nullptr, &project, list);
        row->m_strName = name;
        row->m_rect = row->m_rectRun = {0, 0, 100, 50};
        row->m_ptPageOrigin = {at, 0};
        body->m_rows.push_back(row);
        at += 100;
    }
    body->m_rectContent = {10, 20, 10 + at, 20};

    EXPECT_FALSE(Press(300, 40));  // a list is never the pressed element
    EXPECT_TRUE(Move(289, 40));    // scrolling starts and the drag takes this point
    EXPECT_TRUE(Move(250, 40));
    EXPECT_FALSE(Release(159, 40));  // 130 past the start of the drag
    EXPECT_EQ(body->m_ptScroll, (CGuiPoint{-130, 0}));
    ASSERT_TRUE(canvas.Running(list));
    EXPECT_DOUBLE_EQ(canvas.calls.back().seconds, 0.2);
    EXPECT_TRUE(list->m_bScrolling);

    canvas.Fire(list);
    EXPECT_EQ(body->m_ptScroll, (CGuiPoint{-200, 0}));
    EXPECT_FALSE(canvas.Running(list));
    EXPECT_FALSE(list->m_bScrolling);
    EXPECT_FALSE(list->m_bHeld);
    EXPECT_TRUE(Log().empty());
}

// The wheel over a list moves its first row a shown row a notch (hidden rows
// skipped), no further than the row from which the rest fills the list and
// not before the first; a list of a fixed layout and a point beside the list
// take no wheel. With no scroll slider of the device's GUI for it, the list
// moves by its own rows and nothing is reported.
TEST_F(Emulator, TheWheelMovesTheListUnderThePointerARowANotch)
{
    struct Case {
        const char* layout;
        int row;
        bool vertical;
    };
    for (const Case c : {Case{"vfield", 1, true}, Case{"hfield", 0, false}}) {
        SCOPED_TRACE(c.layout);
        // Six rows of 50, the third hidden: 250 of content in a list 150 long.
        CElement* list = Add(GUI_KIND_LIST, u"L", c.vertical ? CGuiRect{0, 0, 200, 150} : CGuiRect{0, 0, 150, 200});
        CListElement* body = list->m_pListBody;
        body->m_nLayoutType = c.row;
        body->m_nDirection = c.vertical ? 1 : 0;
        int at = 0;
        for (int i = 0; i < 6; ++i) {
            auto* row = new CElement(TestKinds(), nullptr, &project, list);
            row->m_rect = row->m_rectRun = {0, 0, 50, 50};
            row->m_ptPageOrigin = c.vertical ? CGuiPoint{0, at} : CGuiPoint{at, 0};
            row->m_fRunVisible = i == 2 ? 0.0 : 1.0;
            body->m_rows.push_back(row);
            at += i == 2 ? 0 : 50;
        }
        body->m_rectContent = c.vertical ? CGuiRect{0, 0, 0, at} : CGuiRect{0, 0, at, 0};
        auto scrolled = [&] { return c.vertical ? -body->m_ptScroll.y : -body->m_ptScroll.x; };

        struct Step {
            int notches;
            int value, position;
        };
        const Step steps[] = {{-1, 2, 50}, {-5, 4, 100}, {1, 2, 50}, {-1, 4, 100}, {9, 1, 0}, {1, 1, 0}};
        for (const Step& s : steps) {
            EXPECT_TRUE(project.m_scene.PreviewWheel(20, 20, s.notches)) << s.notches;
            EXPECT_EQ(body->m_nCurrentValue, s.value) << s.notches;
            EXPECT_EQ(scrolled(), s.position) << s.notches;
        }
        EXPECT_FALSE(project.m_scene.PreviewWheel(250, 250, -1));
        body->m_nLayoutType = 16;  // "vfix"
        EXPECT_FALSE(project.m_scene.PreviewWheel(20, 20, -1));
        EXPECT_EQ(scrolled(), 0);
        EXPECT_TRUE(Log().empty());
        owned.clear();
    }
}

// A key inside a list that scrolls by a drag reports its press only when
// the pointer is released without a drag, or once held still; a drag that
// scrolls the list never presses it. A key of a list that does not scroll by
// a drag keeps its own rule (a routing key reports at once).
TEST_F(Emulator, AKeyInAScrollingListPressesOnlyWhenNoDragScrollsTheList)
{
    struct Row {
        const char* steps;  // p press on the key, i release on it, o release off every key,
                            // d drag along the list past its threshold, s a small move, t tick
        int layout;         // the list's layout row: 0 "hfield" scrolls, 15 "hfix" does not
        Events events;
        Events atTick = {};  // reported by the tick, when the steps hold one
    };
    const Row rows[] = {
        {"pi", 0, {"press ButtonInput_15", "release ButtonInput_15"}},  // a tap
        {"psi", 0, {"press ButtonInput_15", "release ButtonInput_15"}},  // a tap that trembled
        {"pdi", 0, {}},                                                  // a scroll that ends on the key
        {"pddi", 0, {}},
        {"pdti", 0, {}, {}},                                             // held on after the scroll began
        {"pti", 0, {"press ButtonInput_15", "release ButtonInput_15"}, {"press ButtonInput_15"}},  // held still
        {"pso", 0, {}},                                                  // slid off and let go
        {"pdi", 15, {"press ButtonInput_15", "release ButtonInput_15"}},  // nothing scrolls: at once
    };
    for (const Row& r : rows) {
        const std::string trace = std::string(r.steps) + " layout " + std::to_string(r.layout);
        ClearGuiEvents(device);
        CElement* list = Add(GUI_KIND_LIST, u"InputList", {10, 20, 310, 80}, 1);
        CListElement* body = list->m_pListBody;
        body->m_nLayoutType = r.layout;
        int at = 0;
        CElement* key = nullptr;
        for (const char16_t* name : {u"ButtonInput_14", u"ButtonInput_15", u"ButtonInput_16"}) {
            CElement* row = Add(GUI_KIND_BUTTON, name, {10 + at, 20, 110 + at, 80}, 2, list);
            row->m_ptPageOrigin = {at, 0};
            body->m_rows.push_back(row);
            if (at == 100)
                key = row;
            at += 100;
        }
        body->m_rectContent = {10, 20, 10 + at, 20};
        ASSERT_TRUE(Press(150, 40)) << trace;
        EXPECT_EQ(key->m_pButtonBody->m_strState, CString(u"down")) << trace;
        int x = 150;
        for (const char* s = r.steps + 1; *s; ++s) {
            switch (*s) {
            case 'd': x -= 30; Move(x, 40); break;
            case 's': x += 4; Move(x, 40); break;
            case 't':
                canvas.Fire(key);
                EXPECT_EQ(Log(), r.atTick) << trace;
                break;
            case 'i': Release(x, 40); break;
            case 'o': Release(x, 200); break;
            }
        }
        EXPECT_EQ(Log(), r.events) << trace;
        EXPECT_EQ(key->m_pButtonBody->m_strState, CString(u"up")) << trace;
        EXPECT_FALSE(canvas.Running(key)) << trace << ": no wait left to block the next press";
        EXPECT_FALSE(key->m_bHeld) << trace;
        project.m_scene.PreviewCancel();
        owned.clear();
        canvas.slots = {};
    }
}

TEST_F(Emulator, ASliderDraggedTenPixelsReportsSixThenFourBackNothing)
{
    CElement* slider = Add(GUI_KIND_SLIDER, u"Vol", {0, 0, 100, 20});
    CSliderElement* body = slider->m_pSliderBody;
    body->m_nType = 0;
    body->m_fMin = body->m_fLiveMin = 0;
    body->m_fMax = body->m_fLiveMax = 10;
    body->m_nLength = body->m_nLiveLength = 100;
    body->m_nSteps = body->m_nLiveSteps = 1;
    body->m_fValue = body->m_fLiveValue = 5;
    body->m_pButtonCur = Add(GUI_KIND_BUTTON, u"Knob", {45, 0, 55, 20}, 2, slider);

    Press(50, 10);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(Move(60, 10));
    EXPECT_EQ(Log(), Events{"slider Vol 6"});
    EXPECT_TRUE(Move(56, 10));
    EXPECT_EQ(Log(), Events{"slider Vol 6"});
    Release(300, 10);  // outside: the drag still ends with the pointer's position
    EXPECT_DOUBLE_EQ(body->m_fLiveValue, 10);
    EXPECT_FALSE(slider->m_bHeld);
    EXPECT_EQ(canvas.Starts(slider), 0);
}
