// The render scene of a controller GUI project: render objects (activation,
// depth order, bounds and hits, display list, selection, marks), the
// canvas's timer slots and the texture cache's use counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/deviceproject.h"
#include "gui/editcopiesmaker.h"
#include "gui/edithistory.h"
#include "gui/element.h"
#include "gui/elementtimers.h"
#include "gui/esscene.h"
#include "gui/generated/controllerguiinput.h"
#include "gui/texturecache.h"
#include "platform/files.h"
#include "platform/timers.h"
#include "tests/support/guitestsupport.h"
#include "tests/support/historyhost.h"
#include "tests/support/testkinds.h"

namespace {

// Keeps the order and any duplicates, so a depth order can be compared as a plain list of
// elements. Each entry is dereferenced, so a list that may hold null entries, such as
// m_pointerList, must not be passed here.
std::vector<CElement*> ElementsOf(const std::vector<ESObject*>& objects)
{
    std::vector<CElement*> out;
    for (ESObject* o : objects)
        out.push_back(o->m_pElement);
    return out;
}

}  // namespace

// ---- timer slots -------------------------------------------------------------

TEST(GuiTimerSlots, FirstFreeSlotAndASecondStartKeepsTheRunningTimer)
{
    // Slots are numbered from 1, and -1 is the answer for "none". Periods are given in seconds and
    // stored in whole milliseconds: 0.01 becomes 10.
    CElementTimerSlots slots;
    int a = 0, b = 0;
    bool started = false;
    EXPECT_EQ(slots.Start(&a, 0.01, 15, &started), 1);
    EXPECT_TRUE(started);
    EXPECT_EQ(slots.At(1).periodMs, 10);
    EXPECT_EQ(slots.Start(&a, 0.2, 15, &started), 1);  // same object and key: unchanged
    EXPECT_FALSE(started);
    EXPECT_EQ(slots.At(1).periodMs, 10);
    EXPECT_EQ(slots.Start(&a, 0.1, 23, &started), 2);  // another key takes its own slot
    EXPECT_EQ(slots.Start(&b, 0.2, 15), 3);
    EXPECT_EQ(slots.Start(nullptr, 10.0, 2), 4);  // a frame timer without object

    // The object holds slots 1 (key 15) and 2 (key 23). One call frees slot 1 alone, so stopping
    // an object that runs several keys takes one call per key.
    EXPECT_EQ(slots.StopObject(&a), 1);  // the first slot holding the object
    EXPECT_EQ(slots.Find(&a, 23), 2);
    EXPECT_EQ(slots.Start(&b, 0.1, 16), 1);  // the freed slot is the first free one again
    // Slot 4 runs without an object, yet null does not match it: a timer started without object
    // cannot be stopped through StopObject.
    EXPECT_EQ(slots.StopObject(nullptr), -1);
    // Slot 3 (b, key 15) goes. What stays is slot 1 (b, 16), slot 2 (a, 23) and slot 4 (no object,
    // 2), hence the count of 3 below.
    slots.StopKey(15);
    EXPECT_EQ(slots.FindObject(&b), 1);  // key 16 stays
    EXPECT_EQ(slots.Find(&b, 15), -1);
    EXPECT_EQ(slots.RunningCount(), 3);

    // The host's timer id is the slot number plus one. Ids 2 to 256 therefore stand for slots 1 to
    // 255, and the ids on either side of that range must map to no slot.
    EXPECT_EQ(CElementTimerSlots::TimerId(1), 2u);
    EXPECT_EQ(CElementTimerSlots::SlotOfTimerId(256), 255);
    EXPECT_EQ(CElementTimerSlots::SlotOfTimerId(1), -1);  // the emulator's blink
    EXPECT_EQ(CElementTimerSlots::SlotOfTimerId(257), -1);
    EXPECT_EQ(CElementTimerSlots::PeriodMs(0.0109), 10);  // truncated
}

TEST(GuiTimerSlots, AFullTableStartsNothingAndElementKeysBlockPresses)
{
    CElementTimerSlots slots;
    // One object more than there are slots, so the last one finds the table full. The slots
    // compare addresses, so the vector must not be resized while they are in use.
    std::vector<int> objects(CElementTimerSlots::SLOT_COUNT + 1);
    for (int i = 0; i < CElementTimerSlots::SLOT_COUNT; ++i)
        ASSERT_EQ(slots.Start(&objects[i], 1.0, 4), i + 1);
    // A full table answers -1 and does not push out a running timer.
    EXPECT_EQ(slots.Start(&objects.back(), 1.0, 15), -1);
    EXPECT_FALSE(slots.AnyElementTimer());  // key 4 is a frame key
    slots.Clear();
    // AnyElementTimer needs both halves: an object and the element key. Key 4 with objects failed
    // above, key 15 without an object fails here, and key 15 with an object passes at the end.
    slots.Start(nullptr, 1.0, 15);
    EXPECT_FALSE(slots.AnyElementTimer());  // no object
    slots.Start(&objects[0], 1.0, 15);
    EXPECT_TRUE(slots.AnyElementTimer());
}

TEST(GuiTimerSlots, CanvasTimersRunOnTheHostAndHandEachExpiryOn)
{
    platform::TestClock clock;
    platform::TestTimerHost host(clock);
    std::vector<std::pair<void*, int>> fired;
    int a = 0, b = 0;
    {
        // The inner block ends the canvas's life before the host's, so that the last check can see
        // what its destructor did to the host's timers.
        CElementTimers timers(&host);
        timers.SetExpiry([&](void* object, int key) { fired.push_back({object, key}); });
        timers.StartElementTimer(&a, 0.01, CGuiCanvas::ELEMENT_TIMER_KEY);
        timers.StartElementTimer(&b, 0.2, CGuiCanvas::ELEMENT_TIMER_KEY);
        // The slot keeps its first period, so the 20 ms below bring two expiries of 10 ms each.
        // Had the restart taken effect, there would be none.
        timers.StartElementTimer(&a, 5.0, CGuiCanvas::ELEMENT_TIMER_KEY);  // keeps 10 ms
        EXPECT_EQ(host.Period(2), 10u);
        EXPECT_EQ(host.Period(3), 200u);
        host.Advance(20);
        EXPECT_EQ(fired, (std::vector<std::pair<void*, int>>{{&a, 15}, {&a, 15}}));
        timers.StopObjectTimer(&a);
        EXPECT_FALSE(host.IsTimerRunning(2));
        fired.clear();
        // The clock goes from 20 to 220 ms. The 200 ms timer was started at 0, so it expires once,
        // at 200, and its next turn would be at 400.
        host.Advance(200);
        EXPECT_EQ(fired, (std::vector<std::pair<void*, int>>{{&b, 15}}));
        timers.OnTimer(2);  // a late expiry of a freed slot does nothing
        timers.StopKeyTimer(15);
        EXPECT_FALSE(host.IsTimerRunning(3));
        // Left running on purpose: it takes slot 1 again, which is host timer 2, the one checked
        // after the block.
        timers.StartElementTimer(&a, 1.0, 15);
    }
    // The canvas's end kills what still runs.
    EXPECT_FALSE(host.IsTimerRunning(2));
}

TEST(GuiTimerSlots, HandTickedCanvasRecordsAndFires)
{
    HandTickedCanvas canvas;
    int a = 0;
    std::vector<int> keys;
    canvas.onFire = [&](void*, int key) { keys.push_back(key); };
    canvas.StartElementTimer(&a, 0.01, 15);
    canvas.StartElementTimer(&a, 0.01, 15);
    // Starts counts the requests, RunningCount the timers. The second request for the same object
    // and key is recorded but opens no second slot, so a test can tell a repeated start from a new
    // timer.
    EXPECT_EQ(canvas.Starts(&a), 2);
    EXPECT_EQ(canvas.RunningCount(), 1);
    EXPECT_TRUE(canvas.Fire(&a));
    canvas.StopObjectTimer(&a);
    // Firing an object without a running timer answers false and does not reach onFire, which is
    // why a single key is recorded.
    EXPECT_FALSE(canvas.Fire(&a));
    EXPECT_EQ(keys, std::vector<int>{15});
    // Two starts and one stop. The calls to Fire are not part of the record.
    ASSERT_EQ(canvas.calls.size(), 3u);
    EXPECT_EQ(canvas.calls[2].what, "stop-object");
}

// ---- render objects ----------------------------------------------------------

struct GuiSceneObjects : ::testing::Test {
    // The scene holds a plain pointer to the copies maker. The maker is declared before the scene,
    // so it is destroyed after it.
    GuiSceneObjects() { scene.m_pCopiesMaker = &copiesMaker; }
    // Makes the object and ties it to its element, but leaves it inactive: it has no place in the
    // depth order until Activate. The depth is set first so that a later activation finds it.
    ESObject* Add(CElement& e, int depth = 1)
    {
        e.m_nDepth = depth;
        ESObject* o = scene.NewObject(&e);
        e.SetRenderObject(o, o);
        return o;
    }
    // An active object with the given bounds (no offset, the whole view).
    ESObject* Placed(CElement& e, const CGuiRect& r, int depth = 1)
    {
        // The object enters the depth order on activation, so among equal depths the order of the
        // Placed calls decides which one lies beneath.
        ESObject* o = Add(e, depth);
        o->Activate(2);
        o->SetBounds(r, GUI_FULL_AREA, {0, 0});
        return o;
    }
    CEditCopiesMaker copiesMaker;
    ESScene scene;
    CElement e1{TestKinds(), nullptr, nullptr, nullptr};
    CElement e2{TestKinds(), nullptr, nullptr, nullptr};
    CElement e3{TestKinds(), nullptr, nullptr, nullptr};
};

TEST_F(GuiSceneObjects, TheDepthOrderAscendsAndAnEqualDepthGoesBeneath)
{
    EXPECT_EQ(scene.NewObject(nullptr), nullptr);
    // Traced: o1 (5) enters an empty order. o2 (5) finds nothing less deep and goes first, beneath
    // o1. o3 (3) also goes first. The result is e3, e2, e1.
    ESObject* o1 = Add(e1, 5);
    ESObject* o2 = Add(e2, 5);
    ESObject* o3 = Add(e3, 3);
    EXPECT_FALSE(o1->IsActive());
    EXPECT_TRUE(scene.DepthOrder().empty());
    o1->Activate(2);
    // State 0 also makes an object active and gives it a place in the order. The state matters to
    // edit presses, not to the depth order.
    o2->Activate(0);
    o3->Activate(2);
    EXPECT_EQ(o1->m_nState, 2);
    EXPECT_NE(o1->m_pDepthItem, nullptr);
    EXPECT_EQ(ElementsOf(scene.DepthOrder()), (std::vector<CElement*>{&e3, &e2, &e1}));
    o3->Activate(2);
    EXPECT_EQ(scene.m_depthOrder.GetCount(), 3);  // a second activation does not enter twice

    // The element's own depth is changed along with the object's place, because later placements
    // compare against the depth stored in the elements.
    e3.m_nDepth = 9;
    o3->SetDepth(9);
    EXPECT_EQ(ElementsOf(scene.DepthOrder()), (std::vector<CElement*>{&e2, &e1, &e3}));
    // Marked first, so that the checks after Hide show it dropping the mark together with the
    // state and the place in the order.
    o1->Mark();
    o1->Hide();
    EXPECT_FALSE(o1->IsActive());
    EXPECT_EQ(o1->m_nState, 0);
    EXPECT_EQ(o1->m_pDepthItem, nullptr);
    EXPECT_FALSE(o1->IsMarked());
    EXPECT_TRUE(scene.m_marked.empty());
    EXPECT_EQ(ElementsOf(scene.DepthOrder()), (std::vector<CElement*>{&e2, &e3}));
    o1->SetDepth(9);  // inactive: nothing
    EXPECT_EQ(o1->m_pDepthItem, nullptr);

    ESObject orphan(&e1, nullptr);
    orphan.Activate(2);  // without scene nothing happens
    EXPECT_FALSE(orphan.IsActive());
}

// The depth order as a walk from its end places each object: after the last
// object whose element is less deep, else first. Checked after every step of
// long runs of activations, hides, removals and depth changes with many equal
// depths, previewed depths (an object placed by a depth its element does not
// have) and orders emptied and filled again.
TEST(GuiSceneDepthOrder, EveryStepMatchesTheWalkFromTheEnd)
{
    struct Step {
        const char* what;
        int depths;      // depths drawn from 1..depths
        int previewEvery;  // every n-th depth change previews (0: never)
        int steps;
    };
    const Step runs[] = {
        {"one depth", 1, 0, 300},
        {"few depths", 3, 0, 600},
        {"many depths", 40, 0, 600},
        {"few depths, previews", 3, 7, 600},
    };
    for (const Step& run : runs) {
        SCOPED_TRACE(run.what);
        // Declared before the elements, so the elements are destroyed first and the scene after
        // them.
        ESScene scene;
        // A deque, because emplace_back does not move the elements already stored. The scene's
        // objects keep pointers to them, which a growing vector would leave dangling.
        std::deque<CElement> elements;
        // objects holds every object alive, hidden ones included. model holds the active ones in
        // the order the scene is expected to keep.
        std::vector<ESObject*> objects, model;
        // The new object is placed by the depth passed in, its neighbours by their elements'
        // depths. For depths 1, 3, 3 and a new 3, the walk passes both threes, stops behind the 1
        // and inserts at index 1, beneath its equals.
        auto walk = [&](ESObject* o, int depth) {
            auto at = model.begin();
            for (auto it = model.end(); it != model.begin(); --it)
                if ((*(it - 1))->GetDepth() < depth) {
                    // Without a less deep neighbour the position stays at the beginning, as set
                    // above.
                    at = it;
                    break;
                }
            model.insert(at, o);
        };
        // Does nothing for an object that is not in the model, so the removal step may call it for
        // hidden objects too.
        auto leave = [&](ESObject* o) { model.erase(std::remove(model.begin(), model.end(), o), model.end()); };
        // A fixed seed gives the same sequence on every run, so a failing step number can be
        // reproduced. The upper bits are used because the low bits of such a generator repeat
        // after short cycles.
        unsigned seed = 12345;
        auto next = [&](unsigned n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        for (int i = 0; i < run.steps; ++i) {
            // Of ten values, 0 to 3 add an object, 4 and 5 hide or show one, 6 and 7 change a
            // depth, and 8 removes one. A 9 hides everything one time in eight and otherwise
            // changes nothing. With no objects left, any value adds one.
            const unsigned op = next(10);
            ESObject* some = objects.empty() ? nullptr : objects[next(static_cast<unsigned>(objects.size()))];
            if (op < 4 || !some) {
                CElement& e = elements.emplace_back(TestKinds(), nullptr, nullptr, nullptr);
                e.m_nDepth = 1 + static_cast<int>(next(static_cast<unsigned>(run.depths)));
                ESObject* o = scene.NewObject(&e);
                e.SetRenderObject(o, o);
                objects.push_back(o);
                o->Activate(2);
                walk(o, e.m_nDepth);
            } else if (op < 6) {
                if (some->IsActive()) {
                    some->Hide();
                    leave(some);
                } else {
                    some->Activate(2);
                    walk(some, some->GetDepth());
                }
            } else if (op < 8) {
                // A hidden object has no place to change. The step changes nothing, so the
                // comparison at the end of the loop is skipped as well.
                if (!some->IsActive())
                    continue;
                const int depth = 1 + static_cast<int>(next(static_cast<unsigned>(run.depths)));
                // The step number decides. With 7, a depth change at step 14 leaves the element's
                // depth alone, so the object sits at a place its own depth does not explain. Later
                // walks then compare against the old depth, and scene and model must agree on that
                // too.
                if (!run.previewEvery || i % run.previewEvery)
                    some->m_pElement->m_nDepth = depth;
                some->SetDepth(depth);
                // The object must leave the model before the walk, or it would be compared with
                // itself.
                leave(some);
                walk(some, depth);
            } else if (op == 8) {
                // The object leaves both lists before the scene removes it, so neither keeps a
                // pointer to it.
                leave(some);
                objects.erase(std::find(objects.begin(), objects.end(), some));
                scene.RemoveObject(some);
            } else if (next(8) == 0) {
                // Everything hidden: the order starts empty again.
                for (ESObject* o : objects)
                    o->Hide();
                model.clear();
            }
            // Stops at the first difference. Going on from two differing orders would only report
            // errors that follow from it.
            ASSERT_EQ(scene.DepthOrder(), model) << "step " << i;
        }
        // Hidden objects count as well: hiding takes an object out of the order, not out of the
        // scene.
        EXPECT_EQ(scene.m_objects.size(), objects.size());
    }
}

TEST_F(GuiSceneObjects, AHiddenElementsObjectKeepsItsPlaceButIsNeverHit)
{
    // Set before the object is activated, because activation is where the object takes its
    // visibility from the element.
    e1.m_fRunVisible = 0.0;
    ESObject* o = Placed(e1, {0, 0, 10, 10});
    EXPECT_FALSE(o->m_bVisible);
    // The place is kept, so an element that becomes visible again appears at its old depth. The
    // hit test must then look at the visibility itself.
    EXPECT_NE(o->m_pDepthItem, nullptr);
    EXPECT_FALSE(o->HitTest(5, 5));
    e1.m_fRunVisible = 1.0;
    o->Activate(2);  // visibility is taken again
    EXPECT_TRUE(o->HitTest(5, 5));
}

TEST_F(GuiSceneObjects, BoundsAndSourceFollowOffsetViewClipAndGrab)
{
    struct Case {
        const char* what;
        CGuiRect rect, clip;
        CGuiPoint offset;
        CGuiRect view;
        bool grabbed;
        int naturalW, naturalH;
        CGuiRect bounds, source;
        bool inClip;
    };
    // First case traced: the offset moves the rectangle to 15,25,45,65 but leaves the clip alone.
    // The clip's right edge at 40 cuts off 5, so 25 of 30 columns remain in the source. In the
    // view origin case, both move by 100,50: the object reaches 120, the clip ends at 110, and 10
    // of 20 columns remain.
    const Case cases[] = {
        {"shifted and cut on the right", {10, 20, 40, 60}, {0, 0, 40, 70}, {5, 5}, GUI_FULL_AREA, false, 30, 40,
         {15, 25, 40, 65}, {0, 0, 25, 40}, true},
        // A 200 x 100 picture shown at half size, its left half clipped away.
        {"half size, left half clipped", {0, 0, 100, 50}, {50, 0, 2048, 2048}, {0, 0}, GUI_FULL_AREA, false, 200, 100,
         {50, 0, 100, 50}, {100, 0, 200, 100}, true},
        {"outside the clip", {100, 100, 120, 120}, {0, 0, 45, 70}, {0, 0}, GUI_FULL_AREA, false, 20, 20, {}, {}, false},
        {"grabbed: only the view cuts", {10, 20, 60, 60}, {0, 0, 45, 70}, {0, 0}, GUI_FULL_AREA, true, 50, 40,
         {10, 20, 60, 60}, {0, 0, 50, 40}, true},
        {"view origin shifts object and clip", {0, 0, 20, 20}, {0, 0, 10, 2048}, {0, 0}, {100, 50, 300, 250}, false, 20,
         20, {100, 50, 110, 70}, {0, 0, 10, 20}, true},
        {"outside the view", {60, 0, 80, 20}, GUI_FULL_AREA, {0, 0}, {0, 0, 50, 50}, false, 20, 20, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ESObject* o = Add(e1);
        // View, grab state and natural size have to be in place before SetBounds, which works out
        // bounds and source from them.
        o->m_rectView = c.view;
        o->m_bGrabbed = c.grabbed;
        o->m_nNaturalWidth = c.naturalW;
        o->m_nNaturalHeight = c.naturalH;
        o->SetBounds(c.rect, c.clip, c.offset);
        EXPECT_EQ(o->GetBounds(), c.bounds);
        EXPECT_EQ(o->GetSource(), c.source);
        EXPECT_EQ(o->m_bInClip, c.inClip);
        // Cut away completely, the object has empty bounds and must not be hit even at its own
        // corner.
        if (!c.inClip) {
            EXPECT_FALSE(o->HitTest(c.rect.left, c.rect.top));
        }
        // Each case starts with a fresh object, so no grab state or natural size carries over to
        // the next.
        scene.RemoveObject(o);
    }

    ESObject* o = Add(e1);
    // The bounds become 15,25,45,65. Left and top belong to the object, right and bottom do not:
    // 44,64 is the last point inside, and x = 45 or y = 65 is already outside.
    o->SetBounds({10, 20, 40, 60}, GUI_FULL_AREA, {5, 5});
    struct Hit {
        int x, y;
        bool hit;
    };
    for (const Hit& h : {Hit{15, 25, true}, Hit{44, 64, true}, Hit{45, 30, false}, Hit{20, 65, false},
                         Hit{14, 30, false}, Hit{20, 24, false}}) {
        SCOPED_TRACE(std::to_string(h.x) + "," + std::to_string(h.y));
        EXPECT_EQ(o->HitTest(h.x, h.y), h.hit);
    }
}

TEST_F(GuiSceneObjects, GrabAndSelectionAreSingleSlotsAndMarksKeepTheirOrder)
{
    ESObject* o1 = Placed(e1, {0, 0, 10, 10});
    ESObject* o2 = Placed(e2, {20, 0, 30, 10});
    ESObject* idle = Add(e3);
    idle->Grab();  // inactive: refused
    idle->Select();
    EXPECT_EQ(scene.m_pGrabbed, nullptr);
    EXPECT_EQ(scene.m_pSelected, nullptr);

    o1->Grab();
    EXPECT_EQ(scene.m_pGrabbed, o1);
    // The scene has one grab slot and each object a flag of its own. Taking the slot must also
    // clear the flag of the object that held it, or two objects would count as grabbed.
    o2->Grab();  // the other one is released
    EXPECT_FALSE(o1->m_bGrabbed);
    EXPECT_TRUE(o2->m_bGrabbed);
    EXPECT_EQ(scene.m_pGrabbed, o2);
    scene.ClearGrabbed(o1);  // not the grabbed one: nothing
    EXPECT_EQ(scene.m_pGrabbed, o2);
    scene.ClearGrabbed(o2);
    EXPECT_EQ(scene.m_pGrabbed, nullptr);
    EXPECT_FALSE(o2->m_bGrabbed);

    o1->Select();
    o2->Select();
    EXPECT_FALSE(o1->m_bSelected);
    EXPECT_EQ(scene.m_pSelected, o2);
    o2->Unselect();
    EXPECT_EQ(scene.m_pSelected, nullptr);

    scene.SetHover(o1);
    // As with the grab, clearing names the object, so a late call from an object that has already
    // lost the slot cannot empty it for the new holder.
    scene.ClearHover(o2);
    EXPECT_EQ(scene.m_pHovered, o1);
    scene.ClearHover(o1);
    EXPECT_EQ(scene.m_pHovered, nullptr);

    // Marked in the order o2, o1, against their depth order, to show that the list follows the
    // marking. The repeated Mark neither adds a second entry nor takes the mark back.
    o2->Mark();
    o1->Mark();
    o1->Mark();
    EXPECT_EQ(scene.m_marked, (std::vector<ESObject*>{o2, o1}));
    std::vector<CElement*> picked{&e3};
    // The answer counts the elements added, 2, and not the length of the list, which is 3 with the
    // one already in it.
    EXPECT_EQ(scene.GetSelection(picked), 2);
    EXPECT_EQ(picked, (std::vector<CElement*>{&e3, &e2, &e1}));  // appended
    // The lock takes effect at the next Mark, not when it is set.
    e1.m_nLock = 1;
    o1->Mark();  // a locked element's object is unmarked
    EXPECT_EQ(scene.m_marked, std::vector<ESObject*>{o2});
    scene.ClearMarks();
    EXPECT_TRUE(scene.m_marked.empty());
    EXPECT_FALSE(o2->IsMarked());

    // Hiding a grabbed, selected and hovered object empties every slot.
    o2->Grab();
    o2->Select();
    // The object's flag is set by hand beside the scene's slot, so that Hide has both to clear.
    o2->m_bHovered = true;
    scene.SetHover(o2);
    o2->Hide();
    EXPECT_EQ(scene.m_pGrabbed, nullptr);
    EXPECT_EQ(scene.m_pSelected, nullptr);
    EXPECT_EQ(scene.m_pHovered, nullptr);
    EXPECT_FALSE(o2->m_bGrabbed || o2->m_bSelected || o2->m_bHovered);
}

TEST_F(GuiSceneObjects, ARemovedObjectLeavesEveryListAndSlotAndStrangersAreIgnored)
{
    ESObject* o1 = Placed(e1, {0, 0, 10, 10});
    ESObject* o2 = Placed(e2, {0, 0, 10, 10});
    o1->Grab();
    o1->Select();
    o1->Mark();
    o2->Mark();
    scene.SetHover(o1);
    // Filled by hand here. In preview mode a press fills it.
    scene.m_pointerList = {o2, o1};
    ESScene other;
    // An object that belongs to another scene. Removing it here must change neither scene, as the
    // two counts show.
    ESObject* stranger = other.NewObject(&e3);
    scene.RemoveObject(stranger);
    scene.RemoveObject(nullptr);
    EXPECT_EQ(scene.m_objects.size(), 2u);
    EXPECT_EQ(other.m_objects.size(), 1u);

    // The element lets go of its object first, so it is not left with a pointer to a removed one.
    e1.SetRenderObject(nullptr, nullptr);
    scene.RemoveObject(o1);
    EXPECT_EQ(scene.m_objects.size(), 1u);
    // The entry is set to null and not erased, so the other entries keep their index. Code that
    // walks this list must therefore check for null.
    EXPECT_EQ(scene.m_pointerList, (std::vector<ESObject*>{o2, nullptr}));
    EXPECT_EQ(scene.m_marked, std::vector<ESObject*>{o2});
    EXPECT_EQ(scene.m_pGrabbed, nullptr);
    EXPECT_EQ(scene.m_pSelected, nullptr);
    EXPECT_EQ(scene.m_pHovered, nullptr);
    EXPECT_EQ(ElementsOf(scene.DepthOrder()), std::vector<CElement*>{&e2});
    // The walks skip the gone entry.
    EXPECT_FALSE(scene.PreviewRelease(0, 0, 0));
    // A cancel empties the list, null entries included, and still answers true.
    EXPECT_TRUE(scene.PreviewCancel());
    EXPECT_TRUE(scene.m_pointerList.empty());
}

// ---- edit mode ------------------------------------------------------------------


TEST_F(GuiSceneObjects, AnEditPressGoesToTheTopmostFreeObjectUnderThePoint)
{
    // The two overlap from 20,20 to 50,50, so 30,30 lies in both and 10,10 in the lower one alone.
    ESObject* low = Placed(e1, {0, 0, 50, 50}, 1);
    ESObject* high = Placed(e2, {20, 20, 70, 70}, 2);
    EXPECT_EQ(scene.EditPointerDown({30, 30}, 0, 0), 1);
    EXPECT_EQ(scene.m_pGrabbed, high);
    EXPECT_FALSE(low->m_bGrabbed);
    EXPECT_EQ(scene.EditPointerDown({10, 10}, 0, 0), 1);  // the upper one lets go, the lower one takes it
    EXPECT_EQ(scene.m_pGrabbed, low);
    EXPECT_FALSE(high->m_bGrabbed);
    // The answer tells whether the press changed anything. Ending a grab over empty ground counts
    // as a change, and the same press repeated does not.
    EXPECT_EQ(scene.EditPointerDown({200, 200}, 0, 0), 1);  // a grab ended
    EXPECT_EQ(scene.m_pGrabbed, nullptr);
    EXPECT_EQ(scene.EditPointerDown({200, 200}, 0, 0), 0);

    // With the toggle the mark changes instead of the grab.
    EXPECT_EQ(scene.EditPointerDown({30, 30}, 1, 0), 1);
    EXPECT_TRUE(high->IsMarked());
    EXPECT_EQ(scene.m_pGrabbed, nullptr);
    // The same press again takes the mark back, unlike Mark, which leaves a marked object marked.
    scene.EditPointerDown({30, 30}, 1, 0);
    EXPECT_FALSE(high->IsMarked());

    // Locked elements and plain (state 0) objects let the press through,
    // unless the scene edits freely.
    e2.m_nLock = 1;
    scene.EditPointerDown({30, 30}, 0, 0);
    EXPECT_EQ(scene.m_pGrabbed, low);
    scene.m_nFreeEdit = 1;
    scene.EditPointerDown({30, 30}, 0, 0);
    EXPECT_EQ(scene.m_pGrabbed, high);
    // Free editing and the lock are both undone first, so that the state alone decides the last
    // press.
    scene.m_nFreeEdit = 0;
    e2.m_nLock = 0;
    // Written directly and not through Activate, so the object keeps its bounds and its place on
    // top while it lets the press through.
    high->m_nState = 0;
    scene.EditPointerDown({30, 30}, 0, 0);
    EXPECT_EQ(scene.m_pGrabbed, low);
}

TEST_F(GuiSceneObjects, HoverTrackingAnswersWhenAHoverStartsOrEnds)
{
    ESObject* low = Placed(e1, {0, 0, 50, 50}, 1);
    ESObject* high = Placed(e2, {20, 20, 70, 70}, 2);
    // Unlike a press, which answers for the grab, this answers 1 when the hovered object changes:
    // none to high, high to low, low to none. Moving within the same object answers 0.
    EXPECT_EQ(scene.EditPointerOver({30, 30}, 0), 1);
    EXPECT_EQ(scene.m_pHovered, high);
    EXPECT_FALSE(low->m_bHovered);  // the object above took the pointer
    EXPECT_EQ(scene.EditPointerOver({31, 31}, 0), 0);  // still the same hover
    EXPECT_EQ(scene.EditPointerOver({10, 10}, 0), 1);
    EXPECT_EQ(scene.m_pHovered, low);
    EXPECT_FALSE(high->m_bHovered);
    EXPECT_EQ(scene.EditPointerOver({200, 200}, 0), 1);
    EXPECT_EQ(scene.m_pHovered, nullptr);
    EXPECT_EQ(scene.EditPointerOver({200, 200}, 0), 0);
}

TEST_F(GuiSceneObjects, TheGrabbedObjectsHandlesAreFoundInTheirOrder)
{
    EXPECT_EQ(scene.EditPointerMove({0, 0}), 0);  // nothing grabbed
    // Without a grabbed object the rectangle has this value in all four edges, so a caller can
    // tell it from a real one.
    EXPECT_EQ(scene.GetGrabbedRect(), (CGuiRect{32767, 32767, 32767, 32767}));
    EXPECT_EQ(scene.GetResizeRatio(), 1.0f);
    ESObject* o = Placed(e1, {100, 100, 200, 160});
    o->Grab();
    struct Probe {
        int x, y, code;
    };
    // The rectangle is 100,100 to 200,160. A handle reaches to both sides of the edge: x = 94
    // still finds the left one (12), while x = 106 is already the body (5). Handles sit at the
    // corners and edge middles only, so 99,110 beside the left edge finds nothing. At 100,100 the
    // corner wins over the body, so the handles must be tested first.
    for (const Probe& p : {Probe{100, 130, 12}, Probe{94, 130, 12}, Probe{106, 130, 5}, Probe{200, 130, 13},
                           Probe{150, 100, 8}, Probe{150, 160, 9}, Probe{100, 100, 6}, Probe{205, 165, 7},
                           Probe{200, 100, 10}, Probe{100, 160, 11}, Probe{150, 130, 5}, Probe{300, 300, 0},
                           Probe{99, 110, 0}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(scene.EditPointerMove({p.x, p.y}), p.code);
    }
    // The object is still grabbed, but once its element is locked it offers neither handles nor
    // body.
    e1.m_nLock = 1;
    EXPECT_EQ(scene.EditPointerMove({150, 130}), 0);
}

TEST_F(GuiSceneObjects, ReleasingAGrabbedObjectRecordsACopyAtItsNewPlace)
{
    GuiFrame frame;
    KeepingHistoryHost history(frame);
    // Both rectangles start out equal, so the design values and the run values describe the same
    // place.
    e1.m_rect = e1.m_rectRun = {10, 10, 40, 30};
    ESObject* o = Placed(e1, {10, 10, 40, 30});
    // One delta for each edge, in the order left, top, right, bottom. Equal pairs move the element
    // without resizing it: 10,10,40,30 becomes 15,16,45,36 and stays 30 by 20.
    const int deltas[4] = {5, 6, 5, 6};
    EXPECT_EQ(scene.EditPointerUp(deltas, &history, 0, 0), 0);  // nothing grabbed
    o->Grab();
    // Without a history host there is nowhere to record the change, so the release is refused and
    // the element stays as it was.
    EXPECT_EQ(scene.EditPointerUp(deltas, nullptr, 0, 0), 0);  // no designer
    EXPECT_EQ(scene.GetGrabbedRect(), (CGuiRect{10, 10, 40, 30}));

    // The drag changes the element itself, so it shows at its new place before anything is
    // recorded.
    EXPECT_EQ(scene.ResizeGrabbed(deltas, 0, 0), 1);
    EXPECT_EQ(e1.m_rect, (CGuiRect{15, 16, 45, 36}));
    EXPECT_EQ(scene.EditPointerUp(deltas, &history, 0, 0), 1);
    // The element is back where the gesture began; the copy holds the move.
    EXPECT_EQ(e1.m_rect, (CGuiRect{10, 10, 40, 30}));
    ASSERT_EQ(history.entries.size(), 1u);
    EXPECT_TRUE(history.otherCalls.empty());
    const EditHistoryEntry& entry = *history.entries[0];
    EXPECT_EQ(entry.m_nActionKind, EditHistoryEntry::ACTION_MOVE_BY_COPIES);
    EXPECT_EQ(entry.m_nTargetKind, EditHistoryEntry::TARGET_CANVAS_ELEMENTS);
    EXPECT_EQ(entry.m_pOwner, &frame);
    // The entry's old side points to the live element, its new side to a separate copy. The move
    // thus exists in the copy alone until the entry is applied.
    ASSERT_EQ(entry.m_oldElements, std::vector<void*>{&e1});
    ASSERT_EQ(entry.m_newElements.size(), 1u);
    EXPECT_EQ(static_cast<CElement*>(entry.m_newElements[0])->m_rect, (CGuiRect{15, 16, 45, 36}));

    // A cancel puts the gesture's start back.
    scene.ResizeGrabbed(deltas, 0, 0);
    // The release left the object grabbed, so a second drag can start and be cancelled without a
    // new press. After ClearGrabbed, both cancel and resize answer 0.
    EXPECT_EQ(scene.EditCancel(1), 1);
    EXPECT_EQ(e1.m_rect, (CGuiRect{10, 10, 40, 30}));
    scene.ClearGrabbed(o);
    EXPECT_EQ(scene.EditCancel(1), 0);
    EXPECT_EQ(scene.ResizeGrabbed(deltas, 0, 0), 0);
}


TEST(GuiScene, TextRendererMapsTheFontAndKeepsOneLineWithoutMultiline)
{
    // The text is cut at the line break with no carriage return left behind. The second object,
    // whose last argument is 0x4, keeps its break. A font name without a mapping is passed through
    // unchanged.
    ESString single(u"Line 1\r\nLine 2", u"Arial-BoldMT", 12, 255, 0, 0, 128, 0x12, 1, 1.0, 0);
    EXPECT_EQ(single.m_strText, CString(u"Line 1"));
    EXPECT_EQ(single.m_strFont, CString(u"Arial Black"));
    ESString multi(u"A\nB", u"Unknown", 12, 0, 0, 0, 255, 0, 0, 1.0, 0x4);
    EXPECT_EQ(multi.m_strText, CString(u"A\nB"));
    EXPECT_EQ(multi.m_strFont, CString(u"Unknown"));
}

TEST(GuiSceneDispatch, DeletesWaitForTheOutermostDispatchAndDyingElementsLeaveTheCollection)
{
    ESScene scene;
    // Allocated with new, because the scene deletes what is handed to DeferDelete. An element on
    // the stack must not be passed to it.
    auto* first = new CElement(TestKinds(), nullptr, nullptr, nullptr);
    auto* second = new CElement(TestKinds(), nullptr, nullptr, nullptr);
    scene.DeferDelete(first);  // outside a dispatch it still waits for one to end
    {
        ESScene::DispatchGuard outer(scene);
        {
            // The end of the inner guard must not delete anything, since the outer dispatch may
            // still be working with the elements.
            ESScene::DispatchGuard inner(scene);
            scene.DeferDelete(second);
            scene.DeferDelete(second);  // once only
        }
        EXPECT_TRUE(scene.IsDispatching());
        // The first element and the second one, which was handed over twice. A second entry for it
        // would mean a double delete when the outer guard ends.
        EXPECT_EQ(scene.m_deferred.size(), 2u);
    }
    EXPECT_FALSE(scene.IsDispatching());
    EXPECT_TRUE(scene.m_deferred.empty());  // both deleted (the sanitizer sees a leak otherwise)

    // A dying element leaves the pointer list (through its object's entry)
    // and the deferred deletes.
    auto* third = new CElement(TestKinds(), nullptr, nullptr, nullptr);
    ESObject* object = scene.NewObject(third);
    scene.m_pointerList = {object};
    scene.DeferDelete(third);
    // After this the element is no longer waiting to be deleted, so the explicit delete below is
    // the only one.
    scene.ForgetElement(third);
    EXPECT_EQ(scene.m_pointerList, std::vector<ESObject*>{nullptr});
    EXPECT_TRUE(scene.m_deferred.empty());
    // The object goes while its element is still alive, because it holds a pointer to it.
    scene.RemoveObject(object);
    delete third;
    EXPECT_TRUE(scene.PreviewCancel());  // skips the gone entry
    EXPECT_TRUE(scene.m_pointerList.empty());
}

// ---- pointer routing through a real page -------------------------------------------

namespace {

// Acts on the project when a press is reported, as the generated GUIs'
// handlers do, and passes every event on to the test program's recorder.
class ActingWatcher final : public CGuiEventWatcher {
public:
    // Takes the place of the global recorder for as long as it lives. The destructor puts the
    // recorder back, so no later test reports to a destroyed watcher.
    ActingWatcher() { SetGuiEventWatcher(this); }
    ~ActingWatcher() { SetGuiEventWatcher(&g_guiEvents); }
    void OnGuiEvent(const CSDevice& device, const CSDeviceGuiEvent& event) override
    {
        // Recorded before the handler acts, so the report is kept even when the handler deletes
        // the element it came from.
        g_guiEvents.OnGuiEvent(device, event);
        // Most tests set no handler, and calling an empty std::function would throw.
        if (event.kind == CSDeviceGuiEvent::PRESS && onPress)
            onPress(event.name, event.project);
    }
    void OnDeviceGone(const CSDevice& device) override { g_guiEvents.OnDeviceGone(device); }
    std::function<void(const CString&, CDeviceGuiPages*)> onPress;
};

// Main_Page of a landscape screen: a touch pad at the back (0,0 100x100), a
// second touch pad over its top-left quarter, a button in front of both, a
// group with a button of its own, and a plain image outside the pads.
constexpr const char* kRoutingDoc = R"({"deviceName":"X","landscapeView":{"name":"L","mainPages":[
  {"name":"Main_Page","elements":[
    {"name":"BackPad","type":"image","x":0,"y":0,"width":100,"height":100,"depth":1,"body":{"touch":1,"value":"a.bmp"}},
    {"name":"MidPad","type":"image","x":0,"y":0,"width":50,"height":50,"depth":2,"body":{"touch":1,"value":"a.bmp"}},
    {"name":"Vol","type":"button","x":10,"y":10,"width":20,"height":20,"depth":3,"body":{"value":"up"}},
    {"name":"Logo","type":"image","x":200,"y":0,"width":40,"height":40,"depth":1,"body":{"value":"a.bmp"}},
    {"name":"Group1","type":"group","x":300,"y":0,"width":60,"height":60,"depth":1,"body":{"value":1,"elements":[
      {"name":"Inner","type":"button","x":0,"y":0,"width":30,"height":30,"depth":2,"body":{"value":"up"}}]}}
  ]}]}})";

struct GuiSceneRouting : ::testing::Test {
    void SetUp() override
    {
        // The texture entry is made before the project is read, since the pads and the logo name
        // this picture.
        frame.cache.FindOrCreate(u"a.bmp");
        device.DeviceName = u"X";
        project = std::make_unique<CDeviceProject>(&device, &frame, frame.GetTextureCache());
        project->SetGuiInput(std::make_unique<CControllerGuiInput>(device));
        // The project is given to the device before the pages are read and activated, so that
        // events raised from then on can name it.
        device.Project = project.get();
        ASSERT_TRUE(project->ReadJson(ParseGuiJson(kRoutingDoc), 0, false));
        project->ActivatePages(0x0F);
        project->ReleasePointer();
        project->GoToPage(u"Main_Page", u"", u"");
        // Stands in for the canvas's expiry: the timer's object comes back as an untyped pointer
        // and is the element that started it. This cast holds only while elements alone start
        // timers on this canvas.
        canvas.onFire = [this](void* object, int) {
            project->m_scene.RunElementTimer(static_cast<CElement*>(object));
        };
    }
    void TearDown() override
    {
        // The device drops its pointer before the project is destroyed, so nothing can reach a
        // half-destroyed project through it.
        device.Project = nullptr;
        project.reset();
    }
    // Fires every element timer the canvas runs, as its tick would.
    void Tick()
    {
        // The objects are collected first because firing can stop timers or delete elements, which
        // would change the slots during the walk. An object whose timer has stopped by its turn is
        // refused by Fire.
        std::vector<void*> running;
        for (int s = 1; s <= CElementTimerSlots::SLOT_COUNT; ++s)
            if (canvas.slots.At(s).object)
                running.push_back(canvas.slots.At(s).object);
        for (void* o : running)
            canvas.Fire(o);
    }
    GuiFrame frame;
    CSDevice device;
    ActingWatcher watcher;
    HandTickedCanvas canvas;
    std::unique_ptr<CDeviceProject> project;
};

}  // namespace

TEST_F(GuiSceneRouting, TheBackMostTouchImageTakesThePressOverTheFrontButton)
{
    ASSERT_GE(project->m_scene.DepthOrder().size(), 4u);
    // The middle pad ends at 50 and the button at 30, so 60,60 lies in the back pad alone.
    EXPECT_TRUE(project->m_scene.PreviewPress(60, 60, &canvas, 0));  // the back pad alone
    EXPECT_TRUE(project->m_scene.PreviewRelease(60, 60, 0));
    EXPECT_EQ(GuiEventLines(device), (std::vector<std::string>{"image-press BackPad 60 60", "image-pointer BackPad 60 60"}));
    ClearGuiEvents(device);

    // Button, middle pad and back pad all take the point: the back pad is pressed.
    EXPECT_TRUE(project->m_scene.PreviewPress(15, 15, &canvas, 0));
    EXPECT_EQ(GuiEventLines(device), std::vector<std::string>{"image-press BackPad 15 15"});
    // Only the pressed element holds the pointer: the move and the release
    // reach the back pad alone; the button and the middle pad, which were
    // never pressed, report nothing.
    EXPECT_TRUE(project->m_scene.PreviewMove(20, 25, &canvas, 0));
    EXPECT_TRUE(project->m_scene.PreviewRelease(20, 25, 0));
    EXPECT_EQ(GuiEventLines(device), (std::vector<std::string>{"image-press BackPad 15 15", "image-drag BackPad 20 25",
                                                                "image-pointer BackPad 20 25"}));
}

TEST_F(GuiSceneRouting, AButtonAloneIsPressedAtTheTimerTickAndReleasedInside)
{
    // The front button first: without a touch image under it the button wins.
    project->SetElementProperty(0, u"Main_Page", u"", u"", u"BackPad", u"visible", u"0");
    // Both pads have to be hidden, because either one would take the press at 15,15 before the
    // button.
    project->SetElementProperty(0, u"Main_Page", u"", u"", u"MidPad", u"visible", u"0");
    EXPECT_TRUE(project->m_scene.PreviewPress(15, 15, &canvas, 0));
    EXPECT_TRUE(GuiEventLines(device).empty());  // reported at the element timer's tick
    // Without this tick the press would not be reported at all: the button starts an element
    // timer, and its expiry makes the report.
    Tick();
    EXPECT_TRUE(project->m_scene.PreviewRelease(15, 15, 0));
    EXPECT_EQ(GuiEventLines(device), (std::vector<std::string>{"press Vol", "release Vol"}));
}

TEST_F(GuiSceneRouting, PressesOutsideEveryElementAndOnAPlainImageReportNothing)
{
    EXPECT_FALSE(project->m_scene.PreviewPress(150, 150, &canvas, 0));
    // The list takes one entry for each object in the depth order, whether or not it was hit, so a
    // press that meets nothing still has to be ended by a release or a cancel.
    EXPECT_EQ(project->m_scene.m_pointerList.size(), project->m_scene.DepthOrder().size());  // still filled
    // The point lies on the logo, an image whose body has no touch entry. The tick makes sure that
    // no report is waiting on a timer either.
    project->m_scene.PreviewPress(210, 10, &canvas, 0);
    Tick();
    project->m_scene.PreviewRelease(210, 10, 0);
    EXPECT_TRUE(project->m_scene.PreviewCancel());
    EXPECT_TRUE(project->m_scene.m_pointerList.empty());
    EXPECT_TRUE(GuiEventLines(device).empty());
}

TEST_F(GuiSceneRouting, ACancelEndsATouch)
{
    project->m_scene.PreviewPress(60, 60, &canvas, 0);
    project->m_scene.PreviewCancel();
    ASSERT_EQ(GuiEventLines(device).size(), 2u);
    EXPECT_EQ(GuiEventLines(device)[0], "image-press BackPad 60 60");
    // Compares the beginning of the line only: the test asks that the touch is ended with a
    // pointer report and leaves its coordinates open.
    EXPECT_EQ(GuiEventLines(device)[1].rfind("image-pointer BackPad", 0), 0u);
}

TEST_F(GuiSceneRouting, AHandlerThatDeletesThePressedButtonsGroupFreesItAfterItsReport)
{
    bool deleted = false;
    // The handler deletes the group that holds the button being reported, which is the hardest
    // moment: the button's own code is still on the call stack. The delete has to wait for the end
    // of the dispatch.
    watcher.onPress = [&](const CString& name, CDeviceGuiPages* p) {
        if (name == CString(u"Inner"))
            deleted = p->DeleteElement(u"Main_Page", u"", u"Group1");
    };
    ASSERT_TRUE(project->HasElement(u"Main_Page", u"", u"Group1"));
    // The group starts at x = 300 and the inner button covers its first 30 by 30, so 310,10 hits
    // the button.
    project->m_scene.PreviewPress(310, 10, &canvas, 0);
    Tick();  // the report runs inside the timer's dispatch; the group goes after it
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(project->HasElement(u"Main_Page", u"", u"Group1"));
    // Empty again after the tick: the elements that were waiting went when the timer's dispatch
    // ended.
    EXPECT_TRUE(project->m_scene.m_deferred.empty());
    // The rest of the gesture meets no freed element (the sanitizer watches).
    project->m_scene.PreviewMove(312, 12, &canvas, 0);
    project->m_scene.PreviewRelease(312, 12, 0);
    project->m_scene.PreviewCancel();
    EXPECT_EQ(GuiEventLines(device), std::vector<std::string>{"press Inner"});
    // The deleted button's timer is stopped too. Left running, its next tick would hand a freed
    // element to the scene.
    EXPECT_EQ(canvas.RunningCount(), 0);
}

// ---- renderers built from the bodies --------------------------------------------------

namespace {


// Auto and Right share one rectangle and differ in alignment. Secret carries the flag that hides
// its text. Shape names 3 corners but lists 4 points, so the count has something to cut off.
constexpr const char* kRendererDoc = R"({"deviceName":"X","landscapeView":{"name":"L","mainPages":[
  {"name":"Main_Page","elements":[
    {"name":"Auto","type":"text","x":10,"y":20,"width":50,"height":30,"body":{"value":"Hi","auto":1,"align":"left","r":1,"g":0.5,"b":0,"a":1,"size":12,"font":"Arial-BoldMT"}},
    {"name":"Right","type":"text","x":10,"y":20,"width":50,"height":30,"body":{"value":"Hi","auto":1,"align":"right"}},
    {"name":"Secret","type":"text","x":0,"y":100,"width":50,"height":20,"body":{"value":"pass","flags":2}},
    {"name":"Shape","type":"graphic","x":100,"y":100,"width":40,"height":30,"body":{"value":"Caption","flags":3,"n_corners":3,"radius":2,
      "st_color":"FF000080","fl_color":"00FF00FF","points":[{"x":0,"y":0},{"x":40,"y":0},{"x":40,"y":30},{"x":0,"y":30}]}}
  ]}]}})";

}  // namespace

TEST(GuiSceneRenderers, TextObjectsTakeTheShownValuesAndAutoTextsFitTheirRectangle)
{
    GuiFrame frame;
    FixedMeasurer measurer;
    CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
    // Set before the pages are read and shown, so every text is measured with the fixed sizes and
    // the rectangles below do not depend on installed fonts.
    project.m_scene.m_pMeasurer = &measurer;
    ASSERT_TRUE(project.ReadJson(ParseGuiJson(kRendererDoc), 0, false));
    project.ActivatePages(0x0F);
    project.GoToPage(u"Main_Page", u"", u"");

    CElement* text = project.FindElement(u"Auto", u"Main_Page", u"", u"");
    ASSERT_TRUE(text && text->m_pRenderObject);
    ASSERT_TRUE(text->m_pRenderObject->BuildString());
    const ESString& s = *text->m_pRenderObject->m_pString;
    EXPECT_EQ(s.m_strText, CString(u"Hi"));
    EXPECT_EQ(s.m_strFont, CString(u"Arial Black"));
    EXPECT_EQ(s.m_nSize, 12);
    EXPECT_EQ(s.m_nRed, 255);
    // Colour parts run from 0 to 1 and are scaled to 255 and truncated: 0.5 gives 127.5, which
    // becomes 127.
    EXPECT_EQ(s.m_nGreen, 127);
    EXPECT_EQ(s.m_nBlue, 0);
    EXPECT_EQ(s.m_nAlpha, 255);
    // Left kept, vertical centre (35) kept.
    EXPECT_EQ(text->m_rect, (CGuiRect{10, 30, 40, 40}));
    // The fitted rectangle is written to both the design and the run values, so the two do not
    // drift apart.
    EXPECT_EQ(text->m_rectRun, (CGuiRect{10, 30, 40, 40}));
    EXPECT_EQ(s.m_nWidth, 30);
    EXPECT_EQ(s.m_nHeight, 10);

    CElement* right = project.FindElement(u"Right", u"Main_Page", u"", u"");
    ASSERT_TRUE(right && right->m_pRenderObject && right->m_pRenderObject->BuildString());
    // Right alignment keeps the right edge at 60 (10 + 50), so the measured width of 30 puts the
    // left edge at 30. The vertical centre stays at 35 as before.
    EXPECT_EQ(right->m_rect, (CGuiRect{30, 30, 60, 40}));

    CElement* secret = project.FindElement(u"Secret", u"Main_Page", u"", u"");
    ASSERT_TRUE(secret && secret->m_pRenderObject && secret->m_pRenderObject->BuildString());
    // One star for each character. The measurer must not see the real text either, as the width
    // has to fit what is shown.
    EXPECT_EQ(secret->m_pRenderObject->m_pString->m_strText, CString(u"****"));
    for (const CString& m : measurer.measured)
        EXPECT_NE(m, CString(u"pass"));

    // Another kind of object builds no text renderer.
    CElement* shape = project.FindElement(u"Shape", u"Main_Page", u"", u"");
    ASSERT_TRUE(shape && shape->m_pRenderObject);
    EXPECT_FALSE(shape->m_pRenderObject->BuildString());
    // Asking a text object for a graphic answers 0 and leaves no renderer behind, so m_pGraphic
    // can be tested for null.
    EXPECT_EQ(text->m_pRenderObject->BuildGraphic(), 0);
    EXPECT_EQ(text->m_pRenderObject->m_pGraphic, nullptr);
}

TEST(GuiSceneRenderers, GraphicObjectsCopyTheShapeAndTakeTheScreenRectangle)
{
    GuiFrame frame;
    CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
    ASSERT_TRUE(project.ReadJson(ParseGuiJson(kRendererDoc), 0, false));
    project.ActivatePages(0x0F);
    project.GoToPage(u"Main_Page", u"", u"");
    CElement* shape = project.FindElement(u"Shape", u"Main_Page", u"", u"");
    ASSERT_TRUE(shape && shape->m_pRenderObject);
    ASSERT_EQ(shape->m_pRenderObject->BuildGraphic(), 1);
    const ESGraphic& g = *shape->m_pRenderObject->m_pGraphic;
    // The body's flags value of 3 turns on outline and fill and leaves the caption frame off.
    EXPECT_TRUE(g.m_bOutline);
    EXPECT_TRUE(g.m_bFill);
    EXPECT_FALSE(g.m_bCaptionFrame);
    EXPECT_EQ(g.m_points.size(), 3u);  // the first n_corners points
    EXPECT_EQ(g.m_nRadius, 2);
    // The colour text is read as red, green, blue, alpha, two hex digits each: FF000080 gives 255,
    // 0, 0 and 128.
    EXPECT_EQ(g.m_stroke, (ESGraphic::Colour{255, 0, 0, 128}));
    EXPECT_EQ(g.m_fill, (ESGraphic::Colour{0, 255, 0, 255}));
    // The renderer takes its size from the element's screen rectangle and not from the points,
    // which here happen to span the same 40 by 30.
    const CGuiRect screen = shape->GetScreenRect();
    EXPECT_EQ(g.m_nWidth, screen.Width());
    EXPECT_EQ(g.m_nHeight, screen.Height());
    EXPECT_EQ(shape->m_pRenderObject->GetBounds(), screen);  // whole area, origin 0
}
