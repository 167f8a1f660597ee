// Element copies, assignment, depth limits, positions and named access on the
// element itself.
#include <gtest/gtest.h>

#include <memory>

#include "gui/element.h"
#include "gui/groupelement.h"
#include "gui/listelement.h"
#include "tests/support/guitestsupport.h"
#include "tests/support/testkinds.h"

namespace {

// A free element with a name: no page, project or parent.
struct Named : CElement {
    // CElement's constructor takes no name, so the body sets it. The kind keeps its constructed
    // value until a test assigns m_nKind.
    explicit Named(const char* name) : CElement(TestKinds(), nullptr, nullptr, nullptr) { m_strName = name; }
};

}  // namespace

TEST(GuiCopy, AddDepthKeepsDesignDepthWithin1To50000)
{
    struct Row {
        int depth, change, want;
    };
    // want is the resulting depth: 3 - 10 = -7 is raised to 1 and 3 + 60000 = 60003 is cut to
    // 50000. The INT32_MAX row needs a sum that does not wrap, since 10 + INT32_MAX does not fit
    // in 32 bits.
    const Row rows[] = {
        {3, -10, 1}, {3, 60000, 50000}, {3, 4, 7}, {50000, 1, 50000}, {1, -1, 1},
        {10, INT32_MIN, 1}, {10, INT32_MAX, 50000}, {20000, 10000, 30000},
    };
    for (const Row& r : rows) {
        CElement e(TestKinds(), nullptr, nullptr, nullptr);
        // Both depths start equal, so the two checks below show that AddDepth gives the design and
        // the run-time depth the same limited result.
        e.m_nDepth = e.m_nRunDepth = r.depth;
        e.AddDepth(r.change);
        EXPECT_EQ(e.m_nDepth, r.want) << r.depth << " + " << r.change;
        EXPECT_EQ(e.m_nRunDepth, r.want);
    }
}

TEST(GuiCopy, ClampDepthKeepsWithin1To16383AndChangesNothing)
{
    // Here want is the change that may still be made, not the depth it leads to.
    struct Row {
        int depth, change, want;
    };
    // From depth 5 the largest step up is 16383 - 5 = 16378 and the largest step down is 1 - 5 =
    // -4. This limit is lower than AddDepth's 50000, so AddDepth alone does not keep an element
    // within 16383.
    const Row rows[] = {
        {5, 20000, 16378}, {5, -10, -4}, {5, 3, 3}, {16383, 1, 0}, {1, -1, 0},
        {16384, 0, -1},  // a depth above the limit is pulled back into it
        {5, INT32_MAX, 16378}, {5, INT32_MIN, -4},
    };
    for (const Row& r : rows) {
        CElement e(TestKinds(), nullptr, nullptr, nullptr);
        e.m_nDepth = r.depth;
        EXPECT_EQ(e.ClampDepth(r.change), r.want) << r.depth << " + " << r.change;
        // ClampDepth is a query: it answers how far the element may move and leaves the move
        // itself to the caller.
        EXPECT_EQ(e.m_nDepth, r.depth);
    }
}

TEST(GuiCopy, SetDepthTakesAnyValueAndAnswersTheLargestDepth)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    // Without children the largest depth is the element's own, so the value just set comes back.
    // 70000 lies above the 50000 at which AddDepth stops.
    EXPECT_EQ(e.SetDepth(70000), 70000);  // no range check here
    EXPECT_EQ(e.m_nRunDepth, 70000);
    EXPECT_EQ(e.MaxDepth(), 70000);
    e.SetDepthTo(12);
    EXPECT_EQ(e.m_nDepth, 12);
}

// CompareCommon does two jobs in one call: it records which fields differ in m_nChangeFlags and
// then takes over the other element's values. A caller that still needs the old values finds the
// name in m_strPrevName and the rectangle in m_rectSaved.
TEST(GuiCopy, CompareCommonSetsChangeFlagsAndTakesTheOthersFields)
{
    Named own("Old");
    own.m_rect = {0, 0, 10, 10};
    own.m_nDepth = 4;
    Named other("New");
    other.m_nKind = GUI_KIND_TEXT;
    other.m_rect = {5, 6, 25, 26};
    other.m_nDepth = 9;
    other.m_fVisible = 0.0;
    other.m_nActive = 1;
    other.m_nLock = 1;
    other.m_nIndex = 3;
    other.m_nSubIndex = -2;

    // A null element is refused before any flag is raised.
    EXPECT_FALSE(own.CompareCommon(nullptr));
    EXPECT_EQ(own.m_nChangeFlags, 0);

    ASSERT_TRUE(own.CompareCommon(&other));
    // The kind, lock and index values are set on the other element too. They are taken over, as
    // checked below, without a flag of their own in this set.
    EXPECT_EQ(own.m_nChangeFlags, GUI_CHANGE_DEPTH | GUI_CHANGE_NAME | GUI_CHANGE_VISIBILITY |
                                      GUI_CHANGE_ACTIVATION | GUI_CHANGE_GEOMETRY);
    EXPECT_EQ(own.m_strPrevName, CString("Old"));
    EXPECT_EQ(own.m_strName, CString("New"));
    EXPECT_EQ(own.m_rectSaved, (CGuiRect{0, 0, 10, 10}));  // the rectangle before the change
    EXPECT_EQ(own.m_rect, other.m_rect);
    // The run-time rectangle, depth and visibility follow the new design values at once, so no
    // separate SaveState call is needed after the comparison.
    EXPECT_EQ(own.m_rectRun, other.m_rect);
    EXPECT_EQ(own.m_nDepth, 9);
    EXPECT_EQ(own.m_nRunDepth, 9);
    EXPECT_EQ(own.m_fRunVisible, 0.0);
    EXPECT_EQ(own.m_nKind, GUI_KIND_TEXT);
    EXPECT_EQ(own.m_nLock, 1);
    EXPECT_EQ(own.m_nIndex, 3);
    EXPECT_EQ(own.m_nSubIndex, -2);

    // Equal fields raise nothing; names differ only by letter case still count.
    own.m_nChangeFlags = 0;
    // After the first call the two elements agree in the compared fields, so the change from "New"
    // to "NEW" is the one difference left. The flags were cleared by hand to keep the first result
    // out of this one.
    other.m_strName = "NEW";
    ASSERT_TRUE(own.CompareCommon(&other));
    EXPECT_EQ(own.m_nChangeFlags, GUI_CHANGE_NAME);
    EXPECT_FALSE(own.AssignFrom(nullptr));
}

TEST(GuiCopy, CreateSiblingCopiesCommonFieldsWithoutBodyOrPointerState)
{
    Named e("Btn");
    e.m_nKind = GUI_KIND_BUTTON;
    e.m_rect = {1, 2, 30, 40};
    e.m_nDepth = 7;
    e.m_fVisible = 0.5;
    // Nonzero values here tell a copied field from one left at 0, which is what separates
    // CreateSibling from CopyCommonTo at the end of this test.
    e.m_nFixType = 3;
    e.m_nFixedMark = 1;
    e.m_nExpand = 1;
    e.m_ptPageOrigin = {4, 5};
    // The held and touched marks and the run-time rectangle get values that a plain memberwise
    // copy would carry over. The checks below expect none of them in the sibling.
    e.m_bHeld = true;
    e.m_bTouched = true;
    e.m_rectRun = {9, 9, 10, 10};
    // The sibling is a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<CElement> copy(e.CreateSibling());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_strName, CString("Btn"));
    EXPECT_EQ(copy->m_nKind, GUI_KIND_BUTTON);
    EXPECT_EQ(copy->m_rect, e.m_rect);
    EXPECT_EQ(copy->m_nDepth, 7);
    EXPECT_EQ(copy->m_fVisible, 0.5);
    EXPECT_EQ(copy->m_nFixType, 3);
    EXPECT_EQ(copy->m_nFixedMark, 1);
    EXPECT_EQ(copy->m_ptPageOrigin, (CGuiPoint{4, 5}));
    EXPECT_EQ(copy->Body(), nullptr);
    EXPECT_EQ(copy->m_pRenderObject, nullptr);
    EXPECT_FALSE(copy->m_bHeld);
    EXPECT_FALSE(copy->m_bTouched);
    // This is the rectangle a fresh element starts with, neither the design {1, 2, 30, 40} nor the
    // run-time {9, 9, 10, 10} of the source.
    EXPECT_EQ(copy->m_rectRun, (CGuiRect{0, 0, 8, 8}));  // run-time values stay as constructed

    // CopyCommonTo leaves fixtype and the fixed mark of the target alone.
    CElement target(TestKinds(), nullptr, nullptr, nullptr);
    e.CopyCommonTo(&target);
    EXPECT_EQ(target.m_strName, CString("Btn"));
    EXPECT_EQ(target.m_nFixType, 0);
    EXPECT_EQ(target.m_nFixedMark, 0);
}

TEST(GuiCopy, PositionsAddUpTheAncestorsDesignRectangles)
{
    CElement outer(TestKinds(), nullptr, nullptr, nullptr);
    outer.m_rect = {100, 50, 200, 150};
    outer.m_ptPageOrigin = {7, 0};
    outer.m_ptOrigin = {999, 999};  // the origin field plays no part here
    CElement inner(TestKinds(), nullptr, nullptr, &outer);
    inner.m_rect = {10, 20, 15, 31};  // width 5, height 11
    // The run-time rectangle differs from the design one, so the sums below show that m_rect is
    // what counts.
    inner.m_rectRun = {0, 0, 1, 1};

    // The origin is the parent's corner plus the parent's page origin: 100 + 7 = 107 and 50 + 0 =
    // 50. The element's own offset is not part of it.
    EXPECT_EQ(inner.GetOrigin(), (CGuiPoint{107, 50}));
    // Adds the element's own corner to that origin: 107 + 10 = 117 and 50 + 20 = 70.
    EXPECT_EQ(inner.GetAbsoluteOrigin(), (CGuiPoint{117, 70}));
    // Half of 5 is 2 and half of 11 is 5, so the centre is 117 + 2 and 70 + 5.
    EXPECT_EQ(inner.GetAbsoluteCenter(), (CGuiPoint{119, 75}));  // halves truncated
    // The nested position leaves the page origin out: 100 + 10 = 110, not 117.
    EXPECT_EQ(inner.GetNestedPos(), (CGuiPoint{110, 70}));
    // Without a parent the answer is zero, even though this element has a page origin of its own.
    EXPECT_EQ(outer.GetOrigin(), (CGuiPoint{0, 0}));

    // The target is given in nested coordinates, so the parent's corner is taken off: 130 - 100 =
    // 30 and 80 - 50 = 30. The size of 5 by 11 is kept, which puts the right and bottom edges at
    // 35 and 41.
    inner.MoveToNested(130, 80);
    EXPECT_EQ(inner.m_rect, (CGuiRect{30, 30, 35, 41}));
    EXPECT_EQ(inner.m_rectRun, inner.m_rect);
    // MoveTo takes coordinates relative to the parent and accepts negative ones; again the size
    // stays.
    inner.MoveTo(-5, 0);
    EXPECT_EQ(inner.m_rect, (CGuiRect{-5, 0, 0, 11}));

    inner.SetRect({1, 1, 3, 3});
    EXPECT_EQ(inner.m_rectSaved, (CGuiRect{1, 1, 3, 3}));
    EXPECT_EQ(inner.m_rectRun, (CGuiRect{1, 1, 3, 3}));
}

TEST(GuiCopy, ContainerParentKindsDecideFreeMovement)
{
    struct Row {
        int parentKind;
        bool childOfContainer, movesFreely;
    };
    // The graphic row shows that the two answers are not opposites: its child belongs to a
    // container and can still move freely. Callers must ask the question they mean.
    const Row rows[] = {
        {GUI_KIND_BUTTON, true, false}, {GUI_KIND_SLIDER, true, false}, {GUI_KIND_GRAPHIC, true, true},
        {GUI_KIND_GROUP, false, true},  {GUI_KIND_LIST, false, true},
    };
    for (const Row& r : rows) {
        CElement parent(TestKinds(), nullptr, nullptr, nullptr);
        // The parent gets a kind but no body, so both answers have to come from the kind alone.
        parent.m_nKind = r.parentKind;
        CElement child(TestKinds(), nullptr, nullptr, &parent);
        EXPECT_EQ(child.IsChildOfContainer(), r.childOfContainer) << r.parentKind;
        EXPECT_EQ(child.CanMoveFreely(), r.movesFreely) << r.parentKind;
    }
    CElement alone(TestKinds(), nullptr, nullptr, nullptr);
    EXPECT_FALSE(alone.IsChildOfContainer());
    EXPECT_TRUE(alone.CanMoveFreely());
}

TEST(GuiCopy, NamedAccessOnTheElementItself)
{
    Named e("Vol");
    e.m_nKind = GUI_KIND_BUTTON;
    EXPECT_EQ(e.FindByName("Vol", "", "", ""), &e);
    EXPECT_EQ(e.FindByName("vol", "", "", ""), nullptr);
    // Kinds without named children answer nothing about children.
    EXPECT_EQ(e.ChildAt(0), nullptr);
    EXPECT_EQ(e.ChildAt(-1), nullptr);
    // ChildByName looks below the element, so the element's own name is no match, unlike in
    // FindByName.
    EXPECT_EQ(e.ChildByName("Vol"), nullptr);
    EXPECT_FALSE(e.SetChildProperty(0, "Vol", "visible", "0", 0));

    // The new name is the first argument and the old one the second.
    e.SetName("Other", "vol", "", "", "");  // old name must match exactly
    EXPECT_EQ(e.m_strName, CString("Vol"));
    e.SetName("Other", "Vol", "", "", "");
    EXPECT_EQ(e.m_strName, CString("Other"));
}

TEST(GuiCopy, LockAndDesignerQueriesWithoutBody)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    // Any nonzero lock value is stored as 1, so 5 does not survive as a number.
    e.SetLock(5, false, true);
    EXPECT_EQ(e.m_nLock, 1);
    e.SetLock(0, false, true);
    EXPECT_EQ(e.m_nLock, 0);
    EXPECT_FALSE(e.CollectImages(nullptr, nullptr));  // no cache
    e.m_nKind = GUI_KIND_TEXT;
    EXPECT_TRUE(e.HasEditableText());
    e.m_nKind = GUI_KIND_GRAPHIC;
    EXPECT_FALSE(e.HasEditableText());
    // The queries must cope with an element that has a kind but no body, and answer with an empty
    // text or null.
    EXPECT_EQ(e.GetDisplayText(), CString());
    EXPECT_EQ(e.GetDeviceManager(), nullptr);
    EXPECT_TRUE(e.SetupGroupBoxAdv());
}

// SaveState works from design to run time: the design rectangle and depth overwrite the changed
// run-time ones, and the design values stay as they are.
TEST(GuiCopy, SaveStateReturnsRunTimeValuesToTheDesign)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    e.m_rect = {0, 0, 20, 20};
    e.m_rectRun = {5, 5, 20, 20};
    e.m_nDepth = 3;
    e.m_nRunDepth = 8;
    e.m_fRunVisible = 0.0;
    e.m_bTouched = true;
    e.SaveState();
    EXPECT_FALSE(e.m_bTouched);
    EXPECT_EQ(e.m_rectRun, e.m_rect);
    EXPECT_EQ(e.m_rectSaved, e.m_rect);
    EXPECT_EQ(e.m_nRunDepth, 3);
    // m_fVisible was never assigned here, so 1.0 is the design visibility an element is
    // constructed with.
    EXPECT_EQ(e.m_fRunVisible, 1.0);
}

// ---- with the bodies: trees of children ----

namespace {

// A group "G" at depth 5 holding "X" (depth 6) and the group "Inner" (depth 7)
// with a second "X" (depth 9).
const char* const kGroupTree =
    R"({"name":"G","type":"group","x":10,"y":20,"width":100,"height":50,"depth":5,"body":{"value":1,"elements":[)"
    R"({"name":"X","type":"image","x":1,"y":2,"width":3,"height":4,"depth":6,"body":{"value":"a.png"}},)"
    R"({"name":"Inner","type":"group","depth":7,"body":{"value":1,"elements":[)"
    R"({"name":"X","type":"image","depth":9,"body":{"value":"b.png"}}]}}]}})";

// The caller owns the tree. Nothing is checked here, so the tests assert the children or bodies
// they need before they use them.
std::unique_ptr<CElement> ReadTree(const char* text)
{
    auto e = std::make_unique<CElement>(TestKinds(), nullptr, nullptr, nullptr);
    e->ReadJson(ParseGuiJson(text), 0, true);
    return e;
}

// Turns an element into text so that two whole trees can be compared in one step. With noChildren
// set, elements below the top one are left out.
std::string Written(const CElement& e, bool noChildren = false)
{
    Json::Value v(Json::objectValue);
    e.WriteJson(v, -1, noChildren);
    return WriteGuiJsonText(v);
}

}  // namespace

TEST(GuiCopy, CloneViaJsonCopiesTheWholeTreeAndDuplicateCopiesTheBody)
{
    auto group = ReadTree(kGroupTree);
    ASSERT_NE(group->ChildAt(1), nullptr);
    std::unique_ptr<CElement> clone(group->CloneViaJson());
    // Equal text shows equal content; the pointer comparison below shows that the children are
    // separate objects.
    EXPECT_EQ(Written(*clone), Written(*group));
    EXPECT_EQ(clone->m_strName, CString(u"G"));
    EXPECT_EQ(clone->m_pRenderObject, nullptr);
    ASSERT_NE(clone->ChildAt(1), nullptr);
    EXPECT_NE(clone->ChildAt(1), group->ChildAt(1));
    EXPECT_EQ(clone->ChildAt(1)->ChildAt(0)->m_strName, CString(u"X"));

    std::unique_ptr<CElement> shallow(group->CloneShallowViaJson());
    EXPECT_EQ(shallow->ChildAt(0), nullptr);

    // Duplicate copies the body's own values; a group's children stay behind.
    group->m_pGroupBody->m_strDmod = u"mod";
    std::unique_ptr<CElement> dup(group->Duplicate());
    ASSERT_NE(dup->m_pGroupBody, nullptr);
    // Each copy needs a body of its own, or a change to one element would show in the other.
    // Body() must also lead to the new body, not to the source's.
    EXPECT_NE(dup->m_pGroupBody, group->m_pGroupBody);
    EXPECT_EQ(dup->Body(), dup->m_pGroupBody);
    EXPECT_EQ(dup->m_pGroupBody->m_strDmod, CString(u"mod"));
    EXPECT_EQ(dup->ChildAt(0), nullptr);
    // Children are left out on both sides because the duplicate has none and the full texts would
    // differ.
    EXPECT_EQ(Written(*dup, true), Written(*group, true));
}

TEST(GuiCopy, DepthRequestsWalkTheChildren)
{
    auto group = ReadTree(kGroupTree);
    EXPECT_EQ(group->MaxDepth(), 7);  // a group looks at its direct children only
    // Unlike MaxDepth, this looks at every level: the nested "X" at 9 leaves room for 16383 - 9 =
    // 6374.
    EXPECT_EQ(group->ClampDepth(20000), 16383 - 9);  // the deepest child decides
    // Downwards the shallowest element decides, here the group itself at 5: 1 - 5 = -4.
    EXPECT_EQ(group->ClampDepth(-10), -4);
    group->AddDepth(3);
    EXPECT_EQ(group->m_nDepth, 8);
    EXPECT_EQ(group->ChildAt(0)->m_nDepth, 9);
    // The change reaches the second level as well: 9 + 3 = 12. MaxDepth then answers 10, from
    // "Inner" at 7 + 3, and passes over this 12.
    EXPECT_EQ(group->ChildAt(1)->ChildAt(0)->m_nDepth, 12);
    EXPECT_EQ(group->MaxDepth(), 10);
}

TEST(GuiCopy, RenamesAndLookUpsByName)
{
    auto group = ReadTree(kGroupTree);
    // Both elements named "X" below take the new name.
    group->SetName(u"Y", u"X", u"", u"", u"");
    EXPECT_EQ(group->ChildAt(0)->m_strName, CString(u"Y"));
    EXPECT_EQ(group->ChildAt(1)->ChildAt(0)->m_strName, CString(u"Y"));
    // Two elements are now called "Y"; the direct child comes first in the search and wins over
    // the nested one.
    EXPECT_EQ(group->FindByName(u"Y", u"", u"", u""), group->ChildAt(0));
    EXPECT_EQ(group->FindByName(u"Inner", u"", u"", u""), group->ChildAt(1));
    EXPECT_EQ(group->FindByName(u"y", u"", u"", u""), nullptr);

    // An old name that the group itself carries renames only the group.
    group->ChildAt(0)->m_strName = u"G";
    // The first child was also given the name "G", so it would change too if the search went on
    // below the group.
    group->SetName(u"H", u"G", u"", u"", u"");
    EXPECT_EQ(group->m_strName, CString(u"H"));
    EXPECT_EQ(group->ChildAt(0)->m_strName, CString(u"G"));

    // Child indexes are checked.
    EXPECT_EQ(group->ChildAt(2), nullptr);
    EXPECT_EQ(group->ChildAt(-1), nullptr);
    EXPECT_EQ(group->ChildAt(1000000), nullptr);
    EXPECT_EQ(group->ChildByName(u"Inner"), group->ChildAt(1));
}

TEST(GuiCopy, ListVariablesAddTheCommonNamesByFlag)
{
    struct Row {
        uint16_t flags;
        size_t count;
        const char* last;
    };
    // Flag 0x2 adds ten names and 0x4 adds two to the single one that comes without flags, so 0x6
    // gives 1 + 10 + 2 = 13.
    const Row rows[] = {
        {0x0, 1, " (S) adjust"}, {0x2, 11, " (I) ltrb"}, {0x4, 3, " (I) visible"}, {0x6, 13, " (I) visible"},
    };
    for (const Row& r : rows) {
        CElement e(TestKinds(), nullptr, nullptr, nullptr);
        // CreateBody takes no kind as an argument, so the kind has to be set first.
        e.m_nKind = GUI_KIND_GROUP;
        e.CreateBody();
        RecordingCombo combo;
        e.ListVariables(&combo, r.flags);
        // This has to stop the test on a wrong count, because front() and back() are undefined on
        // an empty vector.
        ASSERT_EQ(combo.strings.size(), r.count) << r.flags;
        EXPECT_EQ(combo.strings.front().ToUtf8(), " (S) adjust");
        EXPECT_EQ(combo.strings.back().ToUtf8(), r.last) << r.flags;
    }
    CElement none(TestKinds(), nullptr, nullptr, nullptr);
    none.ListVariables(nullptr, 0xFF);  // no combo box: nothing
}

TEST(GuiCopy, ListsAndGraphicsAnswerForTheirRowsAndCaption)
{
    // A list named "L" with a fixed element and two rows, the second also named "L".
    auto list = ReadTree(
        R"({"name":"L","type":"list","width":300,"height":60,"body":{"value":1,"type":"hfield",)"
        R"("elements":[{"name":"Fixed","type":"image","body":{"value":"f.png"}}],)"
        R"("groups":[{"name":"Row1","type":"group","body":{"value":1,"elements":[)"
        R"({"name":"Label","type":"text","body":{}}]}},{"name":"L","type":"group","body":{"value":1}}]}})");
    ASSERT_NE(list->m_pListBody, nullptr);
    ASSERT_EQ(list->m_pListBody->m_rows.size(), 2u);
    EXPECT_EQ(list->FindByName(u"L", u"", u"", u""), list.get());  // the list itself, not its row

    std::unique_ptr<CElement> clone(list->CloneViaJson());
    ASSERT_NE(clone->m_pListBody, nullptr);
    EXPECT_EQ(clone->m_pListBody->m_rows.size(), 2u);
    EXPECT_EQ(clone->m_pListBody->m_fixedElements.size(), 1u);
    EXPECT_EQ(Written(*clone), Written(*list));
    EXPECT_EQ(clone->m_pRenderObject, nullptr);
    std::unique_ptr<CElement> shallow(list->CloneShallowViaJson());
    // The shallow copy still has a list body; its rows and fixed elements are what is dropped.
    ASSERT_NE(shallow->m_pListBody, nullptr);
    EXPECT_TRUE(shallow->m_pListBody->m_rows.empty());
    EXPECT_TRUE(shallow->m_pListBody->m_fixedElements.empty());

    // A graphic passes a child property to its caption of that name only.
    auto graphic = ReadTree(R"({"name":"Box","type":"graphic","body":{"value":"Hi","caption":)"
                            R"({"name":"Cap","type":"text","body":{"value":"Hi"}}}})");
    ASSERT_NE(graphic->m_pGraphicBody, nullptr);
    EXPECT_TRUE(graphic->SetChildProperty(0, u"Cap", u"visible", u"0", 0));
    // "Box" is the graphic's own name, and the request is refused instead of being applied to the
    // graphic itself.
    EXPECT_FALSE(graphic->SetChildProperty(0, u"Box", u"visible", u"0", 0));
    auto bare = ReadTree(R"({"name":"Box","type":"graphic","body":{"value":"Hi"}})");
    // The body holds "Hi", yet the answer is empty: without a caption the graphic's own value is
    // not used as display text.
    EXPECT_EQ(bare->GetDisplayText(), CString());
    EXPECT_FALSE(bare->HasEditableText());
}
