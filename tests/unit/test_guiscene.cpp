// The render scene of a controller GUI project: render objects (activation,
// depth order, bounds and hits, display list, selection, marks), the
// canvas's timer slots and the texture cache's use counts.
#include <gtest/gtest.h>

#include <string>

#include "gui/element.h"
#include "gui/elementtimers.h"
#include "gui/esscene.h"
#include "gui/texturecache.h"
#include "platform/files.h"
#include "platform/timers.h"
#include "tests/unit/guitestsupport.h"

namespace {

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

    EXPECT_EQ(slots.StopObject(&a), 1);  // the first slot holding the object
    EXPECT_EQ(slots.Find(&a, 23), 2);
    EXPECT_EQ(slots.Start(&b, 0.1, 16), 1);  // the freed slot is the first free one again
    EXPECT_EQ(slots.StopObject(nullptr), -1);
    slots.StopKey(15);
    EXPECT_EQ(slots.FindObject(&b), 1);  // key 16 stays
    EXPECT_EQ(slots.Find(&b, 15), -1);
    EXPECT_EQ(slots.RunningCount(), 3);

    EXPECT_EQ(CElementTimerSlots::TimerId(1), 2u);
    EXPECT_EQ(CElementTimerSlots::SlotOfTimerId(256), 255);
    EXPECT_EQ(CElementTimerSlots::SlotOfTimerId(1), -1);  // the emulator's blink
    EXPECT_EQ(CElementTimerSlots::SlotOfTimerId(257), -1);
    EXPECT_EQ(CElementTimerSlots::PeriodMs(0.0109), 10);  // truncated
}

TEST(GuiTimerSlots, AFullTableStartsNothingAndElementKeysBlockPresses)
{
    CElementTimerSlots slots;
    std::vector<int> objects(CElementTimerSlots::SLOT_COUNT + 1);
    for (int i = 0; i < CElementTimerSlots::SLOT_COUNT; ++i)
        ASSERT_EQ(slots.Start(&objects[i], 1.0, 4), i + 1);
    EXPECT_EQ(slots.Start(&objects.back(), 1.0, 15), -1);
    EXPECT_FALSE(slots.AnyElementTimer());  // key 4 is a frame key
    slots.Clear();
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
        CElementTimers timers(&host);
        timers.SetExpiry([&](void* object, int key) { fired.push_back({object, key}); });
        timers.StartElementTimer(&a, 0.01, CGuiCanvas::ELEMENT_TIMER_KEY);
        timers.StartElementTimer(&b, 0.2, CGuiCanvas::ELEMENT_TIMER_KEY);
        timers.StartElementTimer(&a, 5.0, CGuiCanvas::ELEMENT_TIMER_KEY);  // keeps 10 ms
        EXPECT_EQ(host.Period(2), 10u);
        EXPECT_EQ(host.Period(3), 200u);
        host.Advance(20);
        EXPECT_EQ(fired, (std::vector<std::pair<void*, int>>{{&a, 15}, {&a, 15}}));
        timers.StopObjectTimer(&a);
        EXPECT_FALSE(host.IsTimerRunning(2));
        fired.clear();
        host.Advance(200);
        EXPECT_EQ(fired, (std::vector<std::pair<void*, int>>{{&b, 15}}));
        timers.OnTimer(2);  // a late expiry of a freed slot does nothing
        timers.StopKeyTimer(15);
        EXPECT_FALSE(host.IsTimerRunning(3));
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
    EXPECT_EQ(canvas.Starts(&a), 2);
    EXPECT_EQ(canvas.RunningCount(), 1);
    EXPECT_TRUE(canvas.Fire(&a));
    canvas.StopObjectTimer(&a);
    EXPECT_FALSE(canvas.Fire(&a));
    EXPECT_EQ(keys, std::vector<int>{15});
    ASSERT_EQ(canvas.calls.size(), 3u);
    EXPECT_EQ(canvas.calls[2].what, "stop-object");
}

// ---- render objects ----------------------------------------------------------

struct GuiSceneObjects : ::testing::Test {
    ESObject* Add(CElement& e, int depth = 1)
    {
        e.m_nDepth = depth;
        return scene.NewObject(&e);
    }
    ESScene scene;
    CElement e1{nullptr, nullptr, nullptr};
    CElement e2{nullptr, nullptr, nullptr};
    CElement e3{nullptr, nullptr, nullptr};
};

TEST_F(GuiSceneObjects, ActivationEntersTheDepthOrderAtTheDesignDepthAndHideLeavesIt)
{
    EXPECT_EQ(scene.NewObject(nullptr), nullptr);
    ESObject* o1 = Add(e1, 3);
    ESObject* o2 = Add(e2, 1);
    ESObject* o3 = Add(e3, 3);
    EXPECT_FALSE(o1->IsActive());
    EXPECT_TRUE(scene.ShownObjects().empty());
    e3.m_fRunVisible = 0.0;
    o1->Activate(2);
    o2->Activate(0);
    o3->Activate(2);
    EXPECT_EQ(o1->m_nState, 2);
    EXPECT_TRUE(o1->m_bInDepthOrder);
    EXPECT_FALSE(o3->m_bVisible);
    // Back-most first; equal depths in the order they came.
    EXPECT_EQ(ElementsOf(scene.ShownObjects()), (std::vector<CElement*>{&e2, &e1}));
    e3.m_fRunVisible = 0.5;
    o3->Activate(2);
    EXPECT_EQ(ElementsOf(scene.ShownObjects()), (std::vector<CElement*>{&e2, &e1, &e3}));
    EXPECT_EQ(scene.m_depthOrder.size(), 3u);  // a second activation does not enter twice

    o2->SetDepth(5);
    EXPECT_EQ(ElementsOf(scene.ShownObjects()), (std::vector<CElement*>{&e1, &e3, &e2}));
    o1->Mark();
    o1->Hide();
    EXPECT_FALSE(o1->IsActive());
    EXPECT_EQ(o1->m_nState, 0);
    EXPECT_FALSE(o1->IsMarked());
    EXPECT_EQ(ElementsOf(scene.ShownObjects()), (std::vector<CElement*>{&e3, &e2}));
    o1->SetDepth(9);  // inactive: nothing
    EXPECT_FALSE(o1->m_bInDepthOrder);

    ESObject orphan(nullptr, &e1);
    orphan.Activate(2);  // without scene nothing happens
    EXPECT_FALSE(orphan.IsActive());
}

TEST_F(GuiSceneObjects, BoundsAreTheShiftedRectangleCutToTheClipAndHitsIncludeLeftAndTop)
{
    ESObject* o = Add(e1);
    o->Activate(2);
    o->SetBounds({10, 20, 40, 60}, {0, 0, 45, 70}, {5, 5});
    EXPECT_EQ(o->GetBounds(), (CGuiRect{15, 25, 45, 65}));
    struct Hit {
        int x, y;
        bool hit;
    };
    for (const Hit& h : {Hit{15, 25, true}, Hit{44, 64, true}, Hit{45, 30, false}, Hit{20, 65, false},
                         Hit{14, 30, false}, Hit{20, 24, false}}) {
        SCOPED_TRACE(std::to_string(h.x) + "," + std::to_string(h.y));
        EXPECT_EQ(o->HitTest(h.x, h.y, 0), h.hit);
    }
    // In the display list the clip no longer cuts.
    o->EnterDisplayList();
    EXPECT_TRUE(o->m_bInDisplayList);
    EXPECT_EQ(o->GetBounds(), (CGuiRect{15, 25, 45, 65}));
    o->SetBounds({10, 20, 60, 60}, {0, 0, 45, 70}, {5, 5});
    EXPECT_EQ(o->GetBounds(), (CGuiRect{15, 25, 65, 65}));
    o->LeaveDisplayList();
    EXPECT_EQ(o->GetBounds(), (CGuiRect{15, 25, 45, 65}));
    // Clipped away entirely: nothing visible, nothing hit.
    o->SetBounds({100, 100, 120, 120}, {0, 0, 45, 70}, {0, 0});
    EXPECT_FALSE(o->m_bHasVisiblePart);
    EXPECT_EQ(o->GetBounds(), CGuiRect{});
    // Not shown: no hit whatever the bounds.
    o->SetBounds({0, 0, 10, 10}, GUI_FULL_AREA, {0, 0});
    EXPECT_TRUE(o->HitTest(0, 0, 0));
    o->Hide();
    EXPECT_FALSE(o->HitTest(0, 0, 0));
}

TEST_F(GuiSceneObjects, DisplayListSelectionAndMarksAreGuarded)
{
    ESObject* o = Add(e1);
    o->EnterDisplayList();  // inactive: refused
    o->Select();
    EXPECT_TRUE(scene.m_displayList.empty());
    EXPECT_TRUE(scene.m_selection.empty());
    o->Activate(0);
    o->EnterDisplayList();
    o->EnterDisplayList();
    o->Select();
    o->Select();
    o->Mark();
    o->Mark();
    EXPECT_EQ(scene.m_displayList.size(), 1u);
    EXPECT_EQ(scene.m_selection.size(), 1u);
    EXPECT_EQ(scene.m_marked.size(), 1u);
    o->Unselect();
    o->Unselect();
    EXPECT_TRUE(scene.m_selection.empty());
    e1.m_nLock = 1;
    o->Mark();  // a locked element's object is unmarked
    EXPECT_TRUE(scene.m_marked.empty());
    o->Unmark();
    o->Hide();
    EXPECT_TRUE(scene.m_displayList.empty());
}

TEST_F(GuiSceneObjects, RemovingAnObjectTakesItOutOfEveryListAndIgnoresStrangers)
{
    ESObject* o1 = Add(e1);
    ESObject* o2 = Add(e2);
    o1->Activate(2);
    o1->EnterDisplayList();
    o1->Select();
    o1->Mark();
    o2->Activate(2);
    ESScene other;
    ESObject* stranger = other.NewObject(&e3);
    scene.RemoveObject(stranger);
    scene.RemoveObject(nullptr);
    EXPECT_EQ(scene.m_objects.size(), 2u);
    scene.RemoveObject(o1);
    EXPECT_EQ(scene.m_objects.size(), 1u);
    EXPECT_TRUE(scene.m_displayList.empty());
    EXPECT_TRUE(scene.m_selection.empty());
    EXPECT_TRUE(scene.m_marked.empty());
    EXPECT_EQ(ElementsOf(scene.ShownObjects()), std::vector<CElement*>{&e2});
    EXPECT_EQ(other.m_objects.size(), 1u);
}

TEST(GuiScene, TextRendererMapsTheFontAndKeepsOneLineWithoutMultiline)
{
    ESString single(u"Line 1\r\nLine 2", u"Arial-BoldMT", 12, 255, 0, 0, 128, 0x12, 1, 1.0, 0);
    EXPECT_EQ(single.m_strText, CString(u"Line 1"));
    EXPECT_EQ(single.m_strFont, CString(u"Arial Black"));
    ESString multi(u"A\nB", u"Unknown", 12, 0, 0, 0, 255, 0, 0, 1.0, 0x4);
    EXPECT_EQ(multi.m_strText, CString(u"A\nB"));
    EXPECT_EQ(multi.m_strFont, CString(u"Unknown"));
}

// ---- textures ------------------------------------------------------------------

TEST(GuiTextureCache, AcquireCountsUsesAndLoadsOnlyPlainNamesFromTheFolder)
{
    ESTextureCache cache;
    EXPECT_TRUE(cache.AcquireByName(nullptr, u"missing.bmp", 0));  // no such texture
    EXPECT_EQ(cache.UseCount(u"missing.bmp"), 0);

    const std::string folder = ::testing::TempDir() + "guitextures";
    ASSERT_TRUE(platform::CreateFolders(CString::FromUtf8(folder)));
    // A 1 x 1 bitmap: file header, info header, one pixel row.
    std::string bmp = "BM";
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    le32(58);
    le32(0);
    le32(54);
    le32(40);
    le32(1);
    le32(1);
    bmp.append(58 - bmp.size(), '\0');
    ASSERT_TRUE(platform::WriteWholeFile(CString::FromUtf8(folder + "/pic.bmp"), bmp));
    ASSERT_TRUE(platform::WriteWholeFile(CString::FromUtf8(::testing::TempDir() + "outside.bmp"), bmp));
    cache.SetImageFolder(CString::FromUtf8(folder));

    cache.FindOrCreate(u"pic.bmp", nullptr, 0);
    EXPECT_TRUE(cache.AcquireByName(nullptr, u"pic.bmp", 0));
    EXPECT_EQ(cache.Find(u"pic.bmp")->size(), 58u);
    EXPECT_TRUE(cache.AcquireByName(nullptr, u"pic.bmp", 0));
    EXPECT_EQ(cache.UseCount(u"pic.bmp"), 2);
    cache.ReleaseByName(u"pic.bmp");
    cache.ReleaseByName(u"pic.bmp");
    cache.ReleaseByName(u"pic.bmp");
    EXPECT_EQ(cache.UseCount(u"pic.bmp"), 0);

    for (const char16_t* name : {u"../outside.bmp", u"sub/pic.bmp", u"..", u"C:pic.bmp", u"a\\b.bmp"}) {
        SCOPED_TRACE(CString(name).ToUtf8());
        EXPECT_FALSE(ESTextureCache::IsPlainImageName(name));
        cache.FindOrCreate(name, nullptr, 0);
        EXPECT_FALSE(cache.AcquireByName(nullptr, name, 0));
        EXPECT_TRUE(cache.Find(name)->empty());
    }
}

TEST(GuiTextureCache, SceneImageObjectsTakeAndReleaseTheirTexture)
{
    ESTextureCache cache;
    cache.FindOrCreate(u"a.bmp", nullptr, 0);
    ESScene scene;
    CElement element(nullptr, nullptr, nullptr);
    EXPECT_EQ(scene.NewImageObject(&element, u"a.bmp"), nullptr);  // no cache yet
    scene.m_pTextureCache = &cache;
    ESObject* o = scene.NewImageObject(&element, u"a.bmp");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(cache.UseCount(u"a.bmp"), 1);
    scene.RemoveObject(o);
    EXPECT_EQ(cache.UseCount(u"a.bmp"), 0);
}

TEST(GuiSceneDispatch, DeletesWaitForTheOutermostDispatchAndDyingElementsLeaveTheCollection)
{
    ESScene scene;
    auto* first = new CElement(nullptr, nullptr, nullptr);
    auto* second = new CElement(nullptr, nullptr, nullptr);
    scene.m_collected = {first, second};
    scene.DeferDelete(first);  // outside a dispatch it still waits for one to end
    {
        ESScene::DispatchGuard outer(scene);
        {
            ESScene::DispatchGuard inner(scene);
            scene.DeferDelete(second);
            scene.DeferDelete(second);  // once only
        }
        EXPECT_TRUE(scene.IsDispatching());
        EXPECT_EQ(scene.m_deferred.size(), 2u);
    }
    EXPECT_FALSE(scene.IsDispatching());
    EXPECT_TRUE(scene.m_deferred.empty());  // both deleted (the sanitizer sees a leak otherwise)

    auto* third = new CElement(nullptr, nullptr, nullptr);
    scene.m_collected = {third};
    scene.DeferDelete(third);
    scene.ForgetElement(third);
    EXPECT_EQ(scene.m_collected, std::vector<CElement*>{nullptr});
    EXPECT_TRUE(scene.m_deferred.empty());
    delete third;
    EXPECT_TRUE(scene.PreviewCancel());  // skips the gone entry
    EXPECT_TRUE(scene.m_collected.empty());
}
