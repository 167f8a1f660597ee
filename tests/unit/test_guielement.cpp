// The element node: its JSON object, named properties, geometry, the change
// flags, structure operations and what a destroyed element leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/buttonelement.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/elementbodymaker.h"
#include "gui/elementkinds.h"
#include "gui/groupelement.h"
#include "gui/guiservices.h"
#include "gui/imageelement.h"
#include "gui/listelement.h"
#include "gui/page.h"
#include "gui/textelement.h"
#include "tests/support/guitestsupport.h"
#include "tests/support/testkinds.h"

namespace {

// Gives the assertions a std::string, which GoogleTest can compare with a plain literal and print
// when it fails.
std::string Utf8(const CString& text)
{
    return text.ToUtf8();
}

// A body of a real kind that records what the element hands it and keeps a
// plain, unowned list of children.
template <class Base>
class RecordingBody : public Base {
public:
    // The base gets the page and project the element has at this moment. Owners set on the element
    // later reach the body only through the element, which OwnersReachTheBody checks.
    explicit RecordingBody(CElement* element) : Base(element, element->m_pPage, element->m_pProject) {}

    // Only whether an owner came along is logged, not which one, and the base is not called. A
    // test that needs the owner itself reads m_pActivationOwner of an element.
    void Activate(void* owner) override { calls.push_back(owner ? "activate 1" : "activate 0"); }
    void Deactivate() override { calls.push_back("deactivate"); }
    // The count stands for bounds being pushed: a test reads it before and after a call to tell a
    // real push from a skipped one.
    void LayoutChildren() override { ++layouts; }
    // Each pass adds one entry, even when the flags are 0. An empty vector therefore means that no
    // pass took place, while {0} means a pass whose flags were all masked out.
    void Update(unsigned flags) override { updates.push_back(flags); }
    void SetFixType(int fixtype, bool recurse) override
    {
        calls.push_back("fixtype " + std::to_string(fixtype) + (recurse ? " r" : ""));
    }
    // Accepts every name, so when an element returns true for a name it does not handle itself,
    // the answer came from here.
    bool SetProperty(const CString& name, const CString& value) override
    {
        calls.push_back("set " + Utf8(name) + "=" + Utf8(value));
        return true;
    }
    // The prefix shows that the text came from the body and not from a value the element holds
    // under the same name.
    CString GetProperty(const CString& name) const override { return CString(u"body:") + name; }
    // Indexes are rewritten from the positions in the list, so they are right only after this has
    // run. The argument lands unchanged in every child's sub-index, which is how a test can see
    // what the element passed: -1 for a child of a group.
    void NumberChildren(int argument) override
    {
        for (size_t i = 0; i < children.size(); ++i) {
            children[i]->m_nIndex = static_cast<int>(i);
            children[i]->m_nSubIndex = argument;
        }
    }
    // Takes the pointer out of the list and deletes nothing. An index outside 0 to size - 1 is
    // refused, and the element reports that refusal to its caller.
    bool DetachChild(int index, int) override
    {
        if (index < 0 || index >= static_cast<int>(children.size()))
            return false;
        children.erase(children.begin() + index);
        return true;
    }
    // An index equal to the size is allowed and appends; one more is refused. Nothing checks
    // whether the child is already listed, so the same pointer can stand in the list twice, as
    // IndexDetachAttachAndPlace makes it do.
    bool AttachChild(CElement* child, int index, int) override
    {
        if (index < 0 || index > static_cast<int>(children.size()))
            return false;
        children.insert(children.begin() + index, child);
        return true;
    }

    // Calls in the order they came, one string each. Tests clear it after their setup so that only
    // the step under test is compared.
    std::vector<std::string> calls;
    std::vector<unsigned> updates;
    // Filled directly by the tests, which keep the children alive themselves on the stack or in
    // unique_ptrs.
    std::vector<CElement*> children;
    int layouts = 0;
};

// Puts a recording body into the typed slot that belongs to the kind, for instance m_pGroupBody
// for GUI_KIND_GROUP. Caller and arguments must agree on kind and slot, as nothing here compares
// them. The returned pointer is for looking at the record; the body itself is handed to the
// element and no test deletes it.
template <class Base>
RecordingBody<Base>* InstallBody(CElement& element, int kind, Base* CElement::*slot)
{
    auto* body = new RecordingBody<Base>(&element);
    element.m_nKind = kind;
    // The cast gives the argument the slot's own pointer type, as the slot is declared for Base
    // and not for the recording class.
    element.AdoptBody(slot, static_cast<Base*>(body));
    return body;
}

// Notes the objects whose timers are started and stopped. The pointers are kept only to be
// compared as addresses, since the element behind one may be gone by the time a test looks.
class RecordingCanvas : public CGuiCanvas {
public:
    void StartElementTimer(void* object, double, int) override { started.push_back(object); }
    void StopObjectTimer(void* object) override { stopped.push_back(object); }
    void StopKeyTimer(int) override {}
    std::vector<void*> started, stopped;
};

// Stands in for the tree control and turns each call into a line of text, so one comparison checks
// the calls, their arguments and their order.
class ElementTreeLog : public CGuiTreeCtrl {
public:
    // With fail set it returns null before logging, as a control that could not add the item
    // would. Otherwise both image numbers and whether there was a parent go into the log.
    HTREEITEM InsertItem(const CString& text, int image, int selectedImage, HTREEITEM parent) override
    {
        if (fail)
            return nullptr;
        log.push_back("insert " + Utf8(text) + " " + std::to_string(image) + "/" + std::to_string(selectedImage) +
                      (parent ? " child" : " root"));
        // Handles are just counted up. The increment comes first, so the first handle is 1 and a
        // successful insertion never looks like a null one.
        return reinterpret_cast<HTREEITEM>(++next);
    }
    void Expand(HTREEITEM, bool expand) override { log.push_back(expand ? "expand" : "collapse"); }
    // State and mask are logged in decimal. The masks 12288 (0x3000) and 49152 (0xC000) share no
    // bits, so the two state calls of one insertion do not disturb each other.
    void SetItemState(HTREEITEM, UINT state, UINT mask) override
    {
        log.push_back("state " + std::to_string(state) + "/" + std::to_string(mask));
    }
    void SetItemData(HTREEITEM, void* data) override { log.push_back(data ? "data" : "no data"); }
    std::vector<std::string> log;
    bool fail = false;
    intptr_t next = 0;
};

// Returns the design rectangle, to be set against m_rectRun, which the tests read directly.
CGuiRect Rect(const CElement& e)
{
    return e.m_rect;
}

}  // namespace

// ---------------------------------------------------------------- JSON

TEST(GuiElementJson, ConstructionStateAndParentDepth)
{
    CElement parent(TestKinds(), nullptr, nullptr, nullptr);
    parent.m_nDepth = 5;
    // The child copies the parent's depth while it is constructed, into the design and the
    // run-time value alike, so the parent's depth has to be set before this line.
    CElement child(TestKinds(), nullptr, nullptr, &parent);
    EXPECT_EQ(child.m_nDepth, 5);
    EXPECT_EQ(child.m_nRunDepth, 5);
    EXPECT_EQ(child.m_nKind, GUI_KIND_NONE);
    EXPECT_EQ(child.Body(), nullptr);
    // A new element is 8 by 8. This differs from the 32 by 48 that ReadJson falls back to when the
    // size keys are missing.
    EXPECT_EQ(child.m_rect, (CGuiRect{0, 0, 8, 8}));
    EXPECT_EQ(child.m_rectClip, GUI_FULL_AREA);
    // Starting out dirty makes the first SetOrigin push the bounds even if it passes the origin
    // the element already has.
    EXPECT_TRUE(child.m_bBoundsDirty);
}

// An element without a body still writes a complete object: "body" is an empty object and not
// null, and "type" is "none".
TEST(GuiElementJson, KindNoneWritesNoneAndEmptyBody)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    e.m_strName = u"caf\u00E9";
    Json::Value out;
    e.WriteJson(out, -1, false);
    EXPECT_EQ(out["type"].asString(), "none");
    EXPECT_TRUE(out["body"].isObject());
    EXPECT_EQ(out["body"].size(), 0u);
    EXPECT_EQ(out["name"].asString(), "caf\\u00E9");
    EXPECT_EQ(out["width"].asInt(), 8);
    EXPECT_EQ(out["expand"].asInt(), 0);
    // isDouble is false for a boolean, so visibility is a number in the document. The reader
    // insists on the same and ignores "visible":true.
    EXPECT_TRUE(out["visible"].isDouble());
    EXPECT_EQ(out["fixtype"].asInt(), 0);
}

// The index chooses between two targets: below zero the element writes into the value it is given,
// otherwise into that position of an array.
TEST(GuiElementJson, NegativeIndexWritesTheTargetAndIndexTwoTheThirdElement)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    e.m_strName = u"a";
    Json::Value object;
    e.WriteJson(object, -1, false);
    EXPECT_EQ(object["name"].asString(), "a");
    Json::Value array(Json::arrayValue);
    e.WriteJson(array, 2, false);
    // Writing position 2 of an empty array makes its size 3, as jsoncpp counts up to the highest
    // index; the positions before it read as null.
    ASSERT_EQ(array.size(), 3u);
    EXPECT_TRUE(array[0].isNull());
    EXPECT_EQ(array[2]["name"].asString(), "a");
}

// The four inputs are an object without a name, one whose name is a number, an array and a bare
// string. Two of them carry "x":5, so the unchanged rectangle shows that the name is checked
// before any other key is applied.
TEST(GuiElementJson, ObjectWithoutStringNameIsRefusedUnchanged)
{
    for (const char* text : {R"({"type":"text","x":5})", R"({"name":7,"x":5})", R"([1,2])", R"("name")"}) {
        CElement e(TestKinds(), nullptr, nullptr, nullptr);
        e.m_strName = u"old";
        EXPECT_FALSE(e.ReadJson(ParseGuiJson(text), 0, true)) << text;
        EXPECT_EQ(Utf8(e.m_strName), "old") << text;
        EXPECT_EQ(e.m_rect, (CGuiRect{0, 0, 8, 8})) << text;
    }
}

TEST(GuiElementJson, KeysReadByTheirJsonType)
{
    // One row is a fragment of JSON that is put after "name" in an object, followed by everything
    // the element should hold after reading it. A row that changes one key thus also checks that
    // the others are left at their fallback.
    struct Case {
        const char* keys;
        int kind, fixtype, expand, depth;
        double visible;
        // Edges and not sizes: "x":10,"y":20 with the fallback size of 32 by 48 ends at right 42
        // and bottom 68, and adding "width":33 moves the right edge to 43.
        CGuiRect rect;
    };
    // The element starts as kind 2 with depth 4 and visibility 0.25, which
    // keys of the wrong type keep.
    const Case cases[] = {
        {R"("type":"items")", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("type":"common")", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("type":"")", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("type":"Image")", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("type":"graphic")", 9, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("type":3)", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("visible":true)", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("visible":0)", 2, 0, 0, 4, 0.0, {0, 0, 32, 48}},
        {R"("visible":0.5)", 2, 0, 0, 4, 0.5, {0, 0, 32, 48}},
        {R"("visible":"1")", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("expand":2)", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("expand":1)", 2, 0, 1, 4, 0.25, {0, 0, 32, 48}},
        {R"("expand":true)", 2, 0, 1, 4, 0.25, {0, 0, 32, 48}},
        {R"("expand":1.0)", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("fixtype":1)", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("fixtype":3)", 2, 3, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("fixtype":3.0)", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("depth":7)", 2, 0, 0, 7, 0.25, {0, 0, 32, 48}},
        {R"("depth":2.0)", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("depth":true)", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("depth":4294967296)", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("x":10,"y":20)", 2, 0, 0, 4, 0.25, {10, 20, 42, 68}},
        {R"("x":10,"y":20,"width":33,"height":48)", 2, 0, 0, 4, 0.25, {10, 20, 43, 68}},
        {R"("x":"10","width":33.0,"height":null)", 2, 0, 0, 4, 0.25, {0, 0, 32, 48}},
        {R"("width":-5)", 2, 0, 0, 4, 0.25, {0, 0, -5, 48}},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh element, so nothing read for one row can carry over into the next.
        CElement e(TestKinds(), nullptr, nullptr, nullptr);
        e.m_nKind = GUI_KIND_TEXT;
        e.m_nDepth = 4;
        e.m_fVisible = 0.25;
        // Fix type, expand and rectangle start away from their fallbacks, which proves that a
        // missing or mistyped key resets them: to 0, 0 and {0, 0, 32, 48}. Kind, depth and
        // visibility go the other way and keep what they had.
        e.m_nFixType = 3;
        e.m_nExpand = 1;
        e.m_rect = {1, 2, 3, 4};
        // For the row "depth":7 this makes {"name":"n","depth":7}. The name has to be there, or
        // the whole object would be refused.
        const std::string text = std::string(R"({"name":"n",)") + c.keys + "}";
        ASSERT_TRUE(e.ReadJson(ParseGuiJson(text), 0, true)) << text;
        // Type names are matched exactly. "graphic" gives 9, while "Image" with a capital, an
        // empty string, an unknown word or a number leaves the kind at 2.
        EXPECT_EQ(e.m_nKind, c.kind) << text;
        // Only the integer 3 survives of the values tried; 1 and the real number 3.0 both end as
        // 0.
        EXPECT_EQ(e.m_nFixType, c.fixtype) << text;
        // The integer 1 and true expand the element. 2 and the real number 1.0 do not, so the JSON
        // type counts as well as the value.
        EXPECT_EQ(e.m_nExpand, c.expand) << text;
        // 4294967296 is 2 to the power of 32 and does not fit a 32-bit int, so it is treated like
        // a key of the wrong type and the depth stays 4.
        EXPECT_EQ(e.m_nDepth, c.depth) << text;
        EXPECT_EQ(e.m_fVisible, c.visible) << text;
        EXPECT_EQ(e.m_rect, c.rect) << text;
        // Run-time values start as copies of the design values.
        EXPECT_EQ(e.m_rectRun, c.rect) << text;
        EXPECT_EQ(e.m_rectSaved, c.rect) << text;
        EXPECT_EQ(e.m_nRunDepth, c.depth) << text;
        EXPECT_EQ(e.m_fRunVisible, c.visible) << text;
        // No row has a "body" key, so the kind alone, even a changed one, does not create a body.
        EXPECT_EQ(e.Body(), nullptr) << text;
    }
}

TEST(GuiElementJson, ReadResetsTheNodeButKeepsKindOwnersAndTouch)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    // Every field below is given a value that differs from its reset state, as otherwise a field
    // that ReadJson forgets would go unnoticed.
    e.m_nPos = 2;
    e.m_nLock = 1;
    e.m_nFixedMark = 1;
    e.m_ptOrigin = {5, 5};
    e.m_rectClip = {1, 1, 2, 2};
    e.m_bBoundsDirty = false;
    e.m_bHeld = e.m_bPressPending = e.m_bReleasePending = e.m_bScrolling = e.m_bTouched = true;
    e.m_ptPress = {3, 3};
    ASSERT_TRUE(e.ReadJson(ParseGuiJson(R"({"name":"a\\u00E9"})"), 0, true));
    EXPECT_EQ(e.m_strName, CString(u"a\u00E9"));
    // Reading sets the previous name along with the name, so a freshly read element does not look
    // renamed.
    EXPECT_EQ(e.m_strPrevName, e.m_strName);
    EXPECT_EQ(e.m_nPos, 0);
    EXPECT_EQ(e.m_nLock, 0);
    EXPECT_EQ(e.m_nFixedMark, 0);
    EXPECT_EQ(e.m_ptOrigin, (CGuiPoint{0, 0}));
    EXPECT_EQ(e.m_rectClip, GUI_FULL_AREA);
    EXPECT_TRUE(e.m_bBoundsDirty);
    EXPECT_FALSE(e.m_bHeld || e.m_bPressPending || e.m_bReleasePending || e.m_bScrolling);
    // Of the five flags set above this one alone outlives the read.
    EXPECT_TRUE(e.m_bTouched);
    EXPECT_EQ(e.m_ptPress, (CGuiPoint{0, 0}));
}

// Two conditions must hold together: "body" is there and not null, and the kind has a body. The
// unknown type "nothing" leaves the new element at kind none, so its body object is passed over.
TEST(GuiElementJson, BodyIsCreatedOnlyForAPresentNonNullBodyOfKindOneToNine)
{
    struct Case {
        const char* text;
        bool hasBody;
    };
    const Case cases[] = {
        {R"({"name":"a","type":"image","body":{}})", true},
        {R"({"name":"a","type":"image","body":null})", false},
        {R"({"name":"a","type":"image"})", false},
        {R"({"name":"a","type":"none","body":{}})", false},
        {R"({"name":"a","type":"nothing","body":{}})", false},
    };
    for (const Case& c : cases) {
        CElement e(TestKinds(), nullptr, nullptr, nullptr);
        ASSERT_TRUE(e.ReadJson(ParseGuiJson(c.text), 0, true)) << c.text;
        EXPECT_EQ(e.Body() != nullptr, c.hasBody) << c.text;
        if (!c.hasBody) {
            // An element that got no body writes an empty object, whatever the reason was: null, a
            // missing key or a kind without body.
            Json::Value out;
            e.WriteJson(out, -1, false);
            EXPECT_TRUE(out["body"].isObject() && out["body"].empty()) << c.text;
        }
    }
}

TEST(GuiElementJson, RereadWithAnotherTypeReplacesTheBody)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(e.ReadJson(ParseGuiJson(R"({"name":"a","type":"image","body":{}})"), 0, true));
    ASSERT_NE(e.m_pImageBody, nullptr);
    // Body() and the typed slot must name the same object, since some code goes through the one
    // and some through the other.
    EXPECT_EQ(e.Body(), static_cast<CElementBody*>(e.m_pImageBody));
    ASSERT_TRUE(e.ReadJson(ParseGuiJson(R"({"name":"a","type":"text","body":{}})"), 0, true));
    // The slot of the old kind has to be emptied when the kind changes, or it would go on pointing
    // at the replaced body.
    EXPECT_EQ(e.m_pImageBody, nullptr);
    ASSERT_NE(e.m_pTextBody, nullptr);
    EXPECT_EQ(e.m_pTextBody->m_pElement, &e);
    // A read that keeps the kind without a body drops the old one.
    ASSERT_TRUE(e.ReadJson(ParseGuiJson(R"({"name":"a"})"), 0, true));
    // The kind is kept because the text has no "type", while the body is not, because it has no
    // "body".
    EXPECT_EQ(e.m_nKind, GUI_KIND_TEXT);
    EXPECT_EQ(e.Body(), nullptr);
}

TEST(GuiElementJson, CreateBodyMakesTheBodyOfEachKind)
{
    for (int kind = 0; kind <= 9; ++kind) {
        CElement e(TestKinds(), nullptr, nullptr, nullptr);
        e.m_nKind = kind;
        CElementBody* body = e.CreateBody();
        EXPECT_EQ(body, e.Body()) << kind;
        EXPECT_EQ(body != nullptr, kind != 0) << kind;
        if (body) {
            EXPECT_EQ(body->m_pElement, &e) << kind;
        }
        // Each comparison counts as 0 or 1, so the sum is the number of filled slots. It must be 1
        // for kinds 1 to 9, which catches a body that is put into two slots or into none.
        const int set = (e.m_pImageBody != nullptr) + (e.m_pTextBody != nullptr) + (e.m_pButtonBody != nullptr) +
                        (e.m_pListBody != nullptr) + (e.m_pSliderBody != nullptr) +
                        (e.m_pAnimationBody != nullptr) + (e.m_pSpecialBody != nullptr) +
                        (e.m_pGroupBody != nullptr) + (e.m_pGraphicBody != nullptr);
        EXPECT_EQ(set, kind != 0 ? 1 : 0) << kind;
    }
}

// Any non-zero expand is written as 1, so 5 comes back as 1. The other values set here must
// survive the trip exactly.
TEST(GuiElementJson, WriterAlwaysWritesExpandAsZeroOrOne)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    e.m_nExpand = 5;
    e.m_nLock = 1;
    e.m_nPos = 3;
    e.m_rect = {10, 20, 43, 68};
    e.m_nDepth = 6;
    e.m_fVisible = 0.5;
    Json::Value out;
    e.WriteJson(out, -1, false);
    EXPECT_EQ(out["expand"].asInt(), 1);
    CElement back(TestKinds(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(back.ReadJson(out, 0, true));
    // The document stores position and size, 10, 20, 33 and 48, and the edges 43 and 68 are worked
    // out again on reading.
    EXPECT_EQ(back.m_rect, e.m_rect);
    EXPECT_EQ(back.m_nDepth, 6);
    EXPECT_EQ(back.m_fVisible, 0.5);
    EXPECT_EQ(back.m_nLock, 1);
    EXPECT_EQ(back.m_nPos, 3);
    EXPECT_EQ(back.m_nExpand, 1);
}

// The element takes the new fix type in both cases. The flag decides only whether the body hears
// of it, and through the body the children.
TEST(GuiElementJson, FixTypePassesToTheBodyOnlyWithRecurse)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    auto* body = InstallBody(e, GUI_KIND_GROUP, &CElement::m_pGroupBody);
    e.SetFixType(3, false);
    EXPECT_EQ(e.m_nFixType, 3);
    EXPECT_TRUE(body->calls.empty());
    e.SetFixType(0, true);
    EXPECT_EQ(body->calls, std::vector<std::string>{"fixtype 0 r"});
}

TEST(GuiElementJson, TreeItemImagesStateAndLock)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    e.m_strName = u"b";
    e.m_nKind = GUI_KIND_GRAPHIC;
    e.m_nFixType = 3;
    e.m_nLock = 1;
    ElementTreeLog tree;
    // With -1 the element picks the image itself, 13 for a graphic, and uses it for the normal and
    // the selected state. The second insertion passes 4, which is used as it is.
    EXPECT_NE(e.InsertTreeItem(&tree, nullptr, -1), nullptr);
    EXPECT_EQ(tree.log, (std::vector<std::string>{"insert b 13/13 root", "state 8192/12288", "collapse", "data",
                                                  "state 32768/49152"}));
    // The second insertion starts from an empty log, with fix type, lock and expansion all
    // changed, so both state calls and the expand call must come out differently.
    tree.log.clear();
    e.m_nFixType = 0;
    e.m_nLock = 0;
    e.Expand();
    // The parent handle only has to be non-null; the log never looks at what it refers to.
    EXPECT_NE(e.InsertTreeItem(&tree, reinterpret_cast<HTREEITEM>(1), 4), nullptr);
    EXPECT_EQ(tree.log, (std::vector<std::string>{"insert b 4/4 child", "state 12288/12288", "expand", "data",
                                                  "state 16384/49152"}));
    tree.fail = true;
    EXPECT_EQ(e.InsertTreeItem(&tree, nullptr, -1), nullptr);
    // After a failed insertion the element must not hold on to a handle from an earlier one, which
    // belongs to another item.
    EXPECT_EQ(e.m_hTreeItem, nullptr);
}

// ---------------------------------------------------------------- change flags

TEST(GuiElementUpdate, BodyReceivesTheFlagsUnderItsKindsMask)
{
    // The flags handed to the element, and what is left of them when they reach a body of that
    // kind.
    struct Case {
        int kind;
        unsigned flags, expected;
    };
    // A button keeps 0x10, 0x20 and 0x40 of 0x3F0, which makes 0x70. A group keeps 0x10, 0x20 and
    // 0x100, which makes 0x130. Both bits of 0x90 pass an image's mask.
    const Case cases[] = {
        {GUI_KIND_BUTTON, 0x3F0, 0x70},
        {GUI_KIND_GROUP, 0x3F0, 0x130},
        {GUI_KIND_IMAGE, 0x90, 0x90},
        {GUI_KIND_TEXT, 0x40, 0x00},  // not in the text's mask, but the pass still runs
    };
    for (const Case& c : cases) {
        CElement e(TestKinds(), nullptr, nullptr, nullptr);
        // The recording body has a different type for each kind, so only the address of its update
        // list is carried out of the branches.
        std::vector<unsigned>* updates = nullptr;
        if (c.kind == GUI_KIND_BUTTON)
            updates = &InstallBody(e, c.kind, &CElement::m_pButtonBody)->updates;
        else if (c.kind == GUI_KIND_GROUP)
            updates = &InstallBody(e, c.kind, &CElement::m_pGroupBody)->updates;
        else if (c.kind == GUI_KIND_IMAGE)
            updates = &InstallBody(e, c.kind, &CElement::m_pImageBody)->updates;
        else
            updates = &InstallBody(e, c.kind, &CElement::m_pTextBody)->updates;
        e.Update(c.flags, false);
        EXPECT_EQ(*updates, std::vector<unsigned>{c.expected}) << c.kind;
        // The pass uses up the flags; what stayed set would be delivered again by the next one.
        EXPECT_EQ(e.m_nChangeFlags, 0);
        // The appearance mark depends on 0xC0 in the flags as given, before the kind's mask. The
        // text row shows it: its body gets 0, yet the mark is set.
        EXPECT_EQ(e.TakeAppearanceChanged(), (c.flags & 0xC0) ? 1 : 0);
        // Taking the mark also clears it, so a second reader gets 0.
        EXPECT_EQ(e.TakeAppearanceChanged(), 0);
    }
}

TEST(GuiElementUpdate, GeometryFlagPushesBoundsAndEndsTheGesture)
{
    CElement group(TestKinds(), nullptr, nullptr, nullptr);
    auto* parentBody = InstallBody(group, GUI_KIND_GROUP, &CElement::m_pGroupBody);
    CElement child(TestKinds(), nullptr, nullptr, &group);
    auto* own = InstallBody(child, GUI_KIND_GROUP, &CElement::m_pGroupBody);
    // A drag in progress is faked by filling the gesture rectangle. The geometry change must empty
    // it, or a later revert would bring back edges from before the change.
    child.m_rectGesture = {1, 1, 5, 5};
    child.Update(GUI_CHANGE_GEOMETRY, false);
    EXPECT_EQ(own->layouts, 1);
    EXPECT_EQ(child.m_rectGesture, CGuiRect{});
    // A group parent is neither a graphic, a slider nor a list: it is left alone.
    EXPECT_EQ(parentBody->layouts, 0);
    EXPECT_TRUE(parentBody->updates.empty());
}

TEST(GuiElementUpdate, ReleaseAndRenewDeactivatesFirst)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    auto* body = InstallBody(e, GUI_KIND_GROUP, &CElement::m_pGroupBody);
    // Activated first so that there is something to release; the record is then cleared to keep
    // the "activate 1" of this line out of the comparison.
    e.Activate(GUI_CURRENT_PAGE_OWNER);
    body->calls.clear();
    // Without a render object the element does not count as active, so the
    // activation bit ends in a deactivation.
    e.Update(GUI_CHANGE_ALL, false);
    EXPECT_EQ(body->calls, (std::vector<std::string>{"deactivate", "deactivate"}));
    EXPECT_EQ(e.m_nActive, 0);
}

// ---------------------------------------------------------------- named properties

TEST(GuiElementProperties, GeometryNamesOnTheDesignRectangle)
{
    // Each row sets one property on the rectangle {10, 20, 43, 68}, which is 33 wide and 48 high.
    // The result is false when the value cannot be read or changes nothing, and the rectangle then
    // stays as it was.
    struct Case {
        const char* name;
        const char* value;
        bool result;
        CGuiRect rect;
    };
    // Numbers may have leading space and a sign, and text after them is ignored: "12abc" is 12.
    // "99999999999" is too large and is refused. "x" and "y" move the rectangle, "left" and its
    // like move one edge. "cx" 100 puts half the width, 33 / 2 = 16, on either side: 84 and 116. A
    // width of -5 gives right 5, but "ltrb" raises right and bottom to at least left and top. A
    // "position" needs a comma, and its unreadable "x" counts as 0.
    const Case cases[] = {
        {"x", "100", true, {100, 20, 133, 68}},
        {"x", "12abc", true, {12, 20, 45, 68}},
        {"x", " -3", true, {-3, 20, 30, 68}},
        {"x", "abc", false, {10, 20, 43, 68}},
        {"x", "", false, {10, 20, 43, 68}},
        {"x", "99999999999", false, {10, 20, 43, 68}},
        {"x", "10", false, {10, 20, 43, 68}},
        {"y", "0", true, {10, 0, 43, 48}},
        {"cx", "100", true, {84, 20, 116, 68}},
        {"cy", "100", true, {10, 76, 43, 124}},
        {"width", "12px", true, {10, 20, 22, 68}},
        {"width", "-5", true, {10, 20, 5, 68}},
        {"height", "2", true, {10, 20, 43, 22}},
        {"left", "0", true, {0, 20, 43, 68}},
        {"top", "1", true, {10, 1, 43, 68}},
        {"right", "50", true, {10, 20, 50, 68}},
        {"bottom", "70", true, {10, 20, 43, 70}},
        {"ltrb", "1,2,3,4", true, {1, 2, 3, 4}},
        {"ltrb", "10,10,5,5", true, {10, 10, 10, 10}},
        {"ltrb", "1,2,3,4,5", true, {1, 2, 3, 4}},
        {"ltrb", " 1,+2,-3x,4", true, {1, 2, 1, 4}},
        {"ltrb", "1,2,3", false, {10, 20, 43, 68}},
        {"position", "5,x", true, {5, 0, 38, 48}},
        {"position", "7", false, {10, 20, 43, 68}},
        {"position", "10,20", false, {10, 20, 43, 68}},
        {"Width", "5", true, {10, 20, 43, 68}},  // another letter case: the body's name
    };
    for (const Case& c : cases) {
        // A new element for every row keeps the rows independent, since a successful one changes
        // the rectangle.
        CElement e(TestKinds(), nullptr, nullptr, nullptr);
        e.m_rect = e.m_rectRun = {10, 20, 43, 68};
        RecordingBody<CImageElement>* body = nullptr;
        // Only this row gets a body. Property names are case-sensitive, so "Width" is not the
        // element's own and is passed on, leaving the rectangle alone.
        if (std::string(c.name) == "Width")
            body = InstallBody(e, GUI_KIND_IMAGE, &CElement::m_pImageBody);
        EXPECT_EQ(e.SetProperty(CString(c.name), CString(c.value), 0), c.result) << c.name << " " << c.value;
        EXPECT_EQ(e.m_rectRun, c.rect) << c.name << " " << c.value;
        // Without a project the element is not in preview: design follows.
        EXPECT_EQ(Rect(e), c.rect) << c.name << " " << c.value;
        if (body) {
            EXPECT_EQ(body->calls, std::vector<std::string>{"set Width=5"});
        }
    }
}

TEST(GuiElementProperties, GeometryPushesToTheBodyLayout)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    auto* body = InstallBody(e, GUI_KIND_GROUP, &CElement::m_pGroupBody);
    EXPECT_TRUE(e.SetProperty(u"x", u"3", 0));
    // One layout for one change. Setting the same value again returns false and must not push,
    // which keeps repeated writes from laying out the children each time.
    EXPECT_EQ(body->layouts, 1);
    EXPECT_FALSE(e.SetProperty(u"x", u"3", 0));
    EXPECT_EQ(body->layouts, 1);
}

TEST(GuiElementProperties, DepthVisibleAndName)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    // Both depths start at 7, so the first call finds nothing to change and returns false.
    e.m_nRunDepth = e.m_nDepth = 7;
    EXPECT_FALSE(e.SetProperty(u"depth", u"7", 0));
    EXPECT_FALSE(e.SetProperty(u"depth", u"abc", 0));
    EXPECT_TRUE(e.SetProperty(u"depth", u"9", 0));
    EXPECT_EQ(e.m_nRunDepth, 9);
    EXPECT_EQ(e.m_nDepth, 9);
    EXPECT_EQ(Utf8(e.GetProperty(u"depth")), "9");

    EXPECT_FALSE(e.SetProperty(u"visible", u"1e0", 0));
    EXPECT_TRUE(e.SetProperty(u"visible", u"0", 0));
    // Values are compared as numbers and not as text: "0.0" equals the 0 just set, so it is no
    // change.
    EXPECT_FALSE(e.SetProperty(u"visible", u"0.0", 0));
    EXPECT_FALSE(e.SetProperty(u"visible", u"none", 0));
    EXPECT_EQ(Utf8(e.GetProperty(u"visible")), "0.000000");
    // Visibility is not limited to 1; 2 is stored and comes back with six decimals like any other
    // value.
    EXPECT_TRUE(e.SetProperty(u"visible", u"2", 0));
    EXPECT_EQ(Utf8(e.GetProperty(u"visible")), "2.000000");
    EXPECT_TRUE(e.SetProperty(u"visible", u"0.5", 0));
    EXPECT_EQ(e.m_fVisible, 0.5);

    EXPECT_TRUE(e.SetProperty(u"name", u"renamed", 0));
    EXPECT_EQ(Utf8(e.m_strName), "renamed");
    // A rename through the property leaves the previous name alone and raises no change flag,
    // unlike ReadJson, which sets both names.
    EXPECT_TRUE(e.m_strPrevName.IsEmpty());
    EXPECT_EQ(e.m_nChangeFlags, 0);
    EXPECT_EQ(Utf8(e.GetProperty(u"name")), "renamed");
}

TEST(GuiElementProperties, GetterReadsRunTimeValuesAndAsksTheBodyForTheRest)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    // Only the run-time rectangle is filled. The design one is still 8 by 8, so a width of 33 can
    // come only from 43 - 10 at run time.
    e.m_rectRun = {10, 20, 43, 68};
    EXPECT_EQ(Utf8(e.GetProperty(u"x")), "10");
    EXPECT_EQ(Utf8(e.GetProperty(u"y")), "20");
    EXPECT_EQ(Utf8(e.GetProperty(u"width")), "33");
    EXPECT_EQ(Utf8(e.GetProperty(u"height")), "48");
    // "left" and "ltrb" can be set on the element but not read from it. The getter passes them to
    // the body, and without a body the answer is an empty string.
    EXPECT_EQ(Utf8(e.GetProperty(u"left")), "");
    // Without a body there is nobody to take an unknown name, hence false. The same call returns
    // true at the end, once a body is installed.
    EXPECT_FALSE(e.SetProperty(u"value", u"1", 0));
    InstallBody(e, GUI_KIND_TEXT, &CElement::m_pTextBody);
    EXPECT_EQ(Utf8(e.GetProperty(u"left")), "body:left");
    EXPECT_EQ(Utf8(e.GetProperty(u"ltrb")), "body:ltrb");
    EXPECT_TRUE(e.SetProperty(u"value", u"1", 0));
}

TEST(GuiElementProperties, VisibleZeroDeactivatesAContainersChildren)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    auto* body = InstallBody(e, GUI_KIND_GROUP, &CElement::m_pGroupBody);
    e.Activate(GUI_CURRENT_PAGE_OWNER);
    EXPECT_EQ(body->calls, std::vector<std::string>{"activate 1"});
    body->calls.clear();
    // Hiding switches the children off through the body while the element remembers its
    // activation, which is what lets the next visible value bring them back.
    EXPECT_TRUE(e.SetProperty(u"visible", u"0", 0));
    EXPECT_EQ(body->calls, std::vector<std::string>{"deactivate"});
    EXPECT_FALSE(e.SetProperty(u"visible", u"0", 0));
    EXPECT_TRUE(e.SetProperty(u"visible", u"1", 0));
    // Two entries only: the repeated "0" in between caused no call. The owner handed to the body
    // is again non-null.
    EXPECT_EQ(body->calls, (std::vector<std::string>{"deactivate", "activate 1"}));
}

TEST(GuiElementProperties, NumbersIgnoreADecimalCommaLocale)
{
    // A classic locale with nothing changed but the decimal point, so the test needs no comma
    // locale installed on the machine.
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale object takes charge of the facet and deletes it with its last user. The old
    // global locale is kept for the end of the test.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    EXPECT_TRUE(e.SetProperty(u"visible", u"0.5", 0));
    EXPECT_EQ(e.m_fRunVisible, 0.5);
    EXPECT_EQ(Utf8(e.GetProperty(u"visible")), "0.500000");
    // The comma ends the number: "0,5" reads as 0.
    EXPECT_TRUE(e.SetProperty(u"visible", u"0,5", 0));
    // The current value was 0.5, so reading "0,5" as 0 is a change and the call succeeds.
    EXPECT_EQ(e.m_fRunVisible, 0.0);
    // The global locale belongs to the whole process and would follow into later tests. The checks
    // above are all EXPECT, which do not leave the function, so a failed one still gets here.
    std::locale::global(previous);
}

// ---------------------------------------------------------------- geometry

TEST(GuiElementGeometry, ScreenRectAndPositionWithPageOrigin)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    e.m_rectRun = {10, 20, 43, 68};
    e.m_ptOrigin = {100, 200};
    e.SetPageOrigin(1, 2);
    // The screen rectangle adds the page origin only: 10 + 1 and 20 + 2.
    EXPECT_EQ(e.GetScreenRect(), (CGuiRect{11, 22, 44, 70}));
    // The position adds the element's own origin as well: 10 + 100 + 1 is 111 and 20 + 200 + 2 is
    // 222. The two results are therefore not interchangeable.
    EXPECT_EQ(e.GetScreenPos(), (CGuiPoint{111, 222}));
    EXPECT_EQ(e.GetSize(), (CGuiPoint{8, 8}));  // of the design rectangle
}

TEST(GuiElementGeometry, SetOriginPushesOnlyOnChangeOrWhenBoundsAreDirty)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    // The group body's layout count is the only sign of a push here, so every step below is
    // checked by whether it rises.
    auto* body = InstallBody(e, GUI_KIND_GROUP, &CElement::m_pGroupBody);
    e.SetOrigin(0, 0);  // dirty after construction
    EXPECT_EQ(body->layouts, 1);
    EXPECT_FALSE(e.m_bBoundsDirty);
    e.SetOrigin(0, 0);
    EXPECT_EQ(body->layouts, 1);
    e.SetOrigin(4, 5);
    EXPECT_EQ(body->layouts, 2);
    EXPECT_EQ(e.GetOffset(), (CGuiPoint{4, 5}));
    // Marks the bounds as dirty without pushing, so the next SetOrigin pushes although its origin,
    // 4 and 5, is the same as before.
    e.SetPageOrigin(0, 0);
    EXPECT_EQ(body->layouts, 2);  // nothing pushed yet
    e.SetOrigin(4, 5);
    EXPECT_EQ(body->layouts, 3);
    e.RefreshRenderObjects();
    EXPECT_TRUE(e.m_bBoundsDirty);

    // Despite its name this sets the clip rectangle, as GetClipRect shows below, while GetOffset
    // returns the origin. The full area is what the element already has, so nothing is pushed,
    // even with the bounds still dirty from the line before.
    e.SetOffset(GUI_FULL_AREA);
    EXPECT_EQ(body->layouts, 3);
    e.SetOffset({0, 0, 10, 10});
    EXPECT_EQ(body->layouts, 4);
    EXPECT_EQ(e.GetClipRect(), (CGuiRect{0, 0, 10, 10}));
}

TEST(GuiElementGeometry, WithoutRenderObject)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    // Activation is recorded with its owner even though nothing can be drawn. IsActive
    // additionally needs the render object, so m_nActive and IsActive differ here.
    e.Activate(GUI_CURRENT_PAGE_OWNER);
    EXPECT_EQ(e.m_nActive, 1);
    EXPECT_EQ(e.m_pActivationOwner, GUI_CURRENT_PAGE_OWNER);
    EXPECT_FALSE(e.IsActive());
    EXPECT_EQ(e.GetRenderBounds(), CGuiRect{});
    EXPECT_FALSE(e.IsRendered());
    e.Deactivate();
    EXPECT_EQ(e.m_pActivationOwner, nullptr);
}

TEST(GuiElementGeometry, HiddenElementActivatesButItsChildrenDoNot)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    auto* body = InstallBody(e, GUI_KIND_BUTTON, &CElement::m_pButtonBody);
    // Must be set before Activate, which looks at the run-time visibility to decide what to tell
    // the body.
    e.m_fRunVisible = 0.0;
    e.Activate(nullptr);
    EXPECT_EQ(e.m_nActive, 1);
    // The body is told to deactivate instead of being skipped, so children that were still active
    // are switched off too.
    EXPECT_EQ(body->calls, std::vector<std::string>{"deactivate"});
}

TEST(GuiElementGeometry, EdgeGestures)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    e.m_rect = e.m_rectRun = {10, 20, 43, 68};
    // A move by nothing returns false, but it already stores the starting rectangle for the drag.
    EXPECT_FALSE(e.OffsetEdges(0, 0, 0, 0, false, 0));
    EXPECT_EQ(e.m_rectGesture, (CGuiRect{10, 20, 43, 68}));
    EXPECT_TRUE(e.OffsetEdges(1, 0, 2, 0, false, 0));
    EXPECT_TRUE(e.OffsetEdges(3, 0, 3, 0, false, 0));  // measured from the start of the drag
    // The second move counts from 10 and 43 and not from the result of the first: 10 + 3 is 13 and
    // 43 + 3 is 46.
    EXPECT_EQ(e.m_rect, (CGuiRect{13, 20, 46, 68}));
    EXPECT_EQ(e.m_rectRun, e.m_rect);
    EXPECT_TRUE(e.RevertResize(false));
    EXPECT_EQ(e.m_rect, (CGuiRect{10, 20, 43, 68}));
    EXPECT_EQ(e.m_rectGesture, CGuiRect{});
    // The first revert emptied the gesture rectangle, so there is no start left to go back to.
    EXPECT_FALSE(e.RevertResize(false));

    // A single step with no drag behind it: the edges change at once, 43 + 10 and 68 + 10, and no
    // starting rectangle stays stored for a revert.
    EXPECT_TRUE(e.OffsetEdgesScaled(0, 0, 10, 10, false, 0));
    EXPECT_EQ(e.m_rect, (CGuiRect{10, 20, 53, 78}));
    EXPECT_EQ(e.m_rectGesture, CGuiRect{});
    EXPECT_FALSE(e.OffsetEdgesScaled(0, 0, 0, 0, false, 0));
    EXPECT_EQ(e.m_rectGesture, CGuiRect{});
    EXPECT_EQ(e.GetResizeRatio(), 1.0);
    e.m_rect = {5, 5, 5, 9};
    // Left and right are both 5, so the width is 0 and the ratio is reported as 0.
    EXPECT_EQ(e.GetResizeRatio(), 0.0);
    e.m_nKind = GUI_KIND_GRAPHIC;
    EXPECT_EQ(e.GetResizeRatio(), 0.0);
}

// ---------------------------------------------------------------- structure

TEST(GuiElementStructure, ChildrenSyncTheirContainer)
{
    // The position of the child that is shown, the button state that follows from it, and whether
    // this differs from the state "up" the button starts with.
    struct Case {
        int index;
        const char* state;
        bool changed;
    };
    // A button numbers the image and text of state i as 2i and 2i + 1.
    const Case cases[] = {{0, "up", false}, {1, "up", false}, {2, "down", true},
                          {5, "over", true}, {7, "disable", true}, {8, "up", false}};
    for (const Case& c : cases) {
        CElement button(TestKinds(), nullptr, nullptr, nullptr);
        auto* body = InstallBody(button, GUI_KIND_BUTTON, &CElement::m_pButtonBody);
        std::vector<std::unique_ptr<CElement>> children;
        // Makes just enough children for the last one to sit at the wanted position. For index 5
        // that is state 5 / 2 = 2, "over"; index 8 would be state 4, which does not exist, so the
        // button stays as it was.
        for (int i = 0; i <= c.index; ++i) {
            children.push_back(std::make_unique<CElement>(TestKinds(), nullptr, nullptr, &button));
            body->children.push_back(children.back().get());
        }
        // The child finds its own position by having the parent's body number its children, then
        // hands the state to the button.
        children.back()->OnRenderShown();
        EXPECT_EQ(Utf8(body->m_strState), c.state) << c.index;
        // The button's body is updated only if the state really changed, so children 0 and 1,
        // which belong to "up", cause no pass.
        EXPECT_EQ(body->updates, c.changed ? std::vector<unsigned>{GUI_CHANGE_VALUE} : std::vector<unsigned>{})
            << c.index;
    }

    CElement list(TestKinds(), nullptr, nullptr, nullptr);
    auto* listBody = InstallBody(list, GUI_KIND_LIST, &CElement::m_pListBody);
    std::vector<std::unique_ptr<CElement>> rows;
    for (int i = 0; i < 4; ++i) {
        rows.push_back(std::make_unique<CElement>(TestKinds(), nullptr, nullptr, &list));
        listBody->children.push_back(rows.back().get());
    }
    rows[3]->NotifyChanged(0);
    // The list counts its rows from 1, so the row at position 3 gives the value 4.
    EXPECT_EQ(listBody->m_nCurrentValue, 4);
    EXPECT_EQ(listBody->updates, std::vector<unsigned>{GUI_CHANGE_VALUE});
    rows[3]->NotifyChanged(0);
    // The value is already 4, so a second notice from the same row does not cause another update.
    EXPECT_EQ(listBody->updates.size(), 1u);

    // A hidden child puts its button back to the state of its value.
    CElement button(TestKinds(), nullptr, nullptr, nullptr);
    auto* body = InstallBody(button, GUI_KIND_BUTTON, &CElement::m_pButtonBody);
    body->m_strValue = u"disable";
    // The state is set apart from the value on purpose, so that going back to "disable" is a
    // visible change.
    body->m_strState = u"down";
    // The child is not entered in the body's list. Its parent pointer is enough, since the state
    // comes from the button's value and not from the child's position.
    CElement child(TestKinds(), nullptr, nullptr, &button);
    child.OnRenderHidden();
    EXPECT_EQ(Utf8(body->m_strState), "disable");
    EXPECT_EQ(body->updates, std::vector<unsigned>{GUI_CHANGE_VALUE});
}

TEST(GuiElementStructure, IndexDetachAttachAndPlace)
{
    CElement group(TestKinds(), nullptr, nullptr, nullptr);
    auto* body = InstallBody(group, GUI_KIND_GROUP, &CElement::m_pGroupBody);
    CElement a(TestKinds(), nullptr, nullptr, &group), b(TestKinds(), nullptr, nullptr, &group),
        c(TestKinds(), nullptr, nullptr, &group);
    // All three elements have the group as parent, but only a and b are listed; c stays out until
    // it is placed.
    body->children = {&a, &b};
    int index = 0, sub = 0;
    EXPECT_TRUE(b.GetIndex(index, sub));
    EXPECT_EQ(index, 1);
    // -1 is the sub-index of a child in a group. A child directly on a page gets -2, see
    // PageLevelStructure.
    EXPECT_EQ(sub, -1);

    CElement lone(TestKinds(), nullptr, nullptr, nullptr);
    EXPECT_FALSE(lone.GetIndex(index, sub));
    EXPECT_EQ(index, -1);
    // Set so that the next step can show a side effect: detaching resets the clip rectangle even
    // when there is nothing to detach from and the result is false.
    lone.m_rectClip = {0, 0, 5, 5};
    EXPECT_FALSE(lone.DetachFromParent());
    EXPECT_EQ(lone.m_rectClip, GUI_FULL_AREA);
    // Both calls fail because the element has neither a body nor a page that could take or give up
    // a child.
    EXPECT_FALSE(lone.AttachChild(&c, 0, -2));
    EXPECT_FALSE(lone.DetachChild(0, -1));

    // The third argument is the new child's place in the end: a is at 0, and "after" inserts at 1.
    // Mode 1 means before, and mode 3 is refused here.
    EXPECT_TRUE(a.PlaceElement(&c, 2, 0, 0));  // after a
    EXPECT_EQ(body->children, (std::vector<CElement*>{&a, &c, &b}));
    EXPECT_FALSE(a.PlaceElement(&c, 3, 0, 0));
    c.m_rectClip = {0, 0, 1, 1};
    body->calls.clear();
    EXPECT_TRUE(c.DetachFromParent());
    EXPECT_EQ(body->children, (std::vector<CElement*>{&a, &b}));
    EXPECT_EQ(c.m_rectClip, GUI_FULL_AREA);
    EXPECT_EQ(c.m_pParent, &group);  // keeps its links
    c.m_ptPageOrigin = {3, 3};
    EXPECT_TRUE(group.AttachChild(&c, 0, -1));
    // On attaching, the child takes over the page origin of its container, so the 3 and 3 set
    // above are lost.
    EXPECT_EQ(c.m_ptPageOrigin, (CGuiPoint{0, 0}));
    EXPECT_TRUE(b.PlaceElement(&c, 1, 0, 0));  // c again, before b
    // b stood at 2 after the attach at 0, so "before b" inserts at 2. Nothing removes the earlier
    // entry of c, and the caller has to detach first if it wants a move.
    EXPECT_EQ(body->children, (std::vector<CElement*>{&c, &a, &c, &b}));
    // Puts the list back to two distinct children, so the index 5 below is clearly out of range.
    body->children = {&a, &b};
    EXPECT_FALSE(group.PlaceElement(&c, 4, 2, -1));  // the group itself is on nothing
    EXPECT_FALSE(group.AttachChild(&c, 5, -1));
    EXPECT_EQ(a.NextSiblingIndex(), 1);
}

// ---------------------------------------------------------------- owners and destruction

TEST(GuiElementLifetime, DestroyedElementStopsItsTimerAndLeavesTheScene)
{
    // Declared before the project and the element, so it is still there when the element's
    // destructor calls it.
    RecordingCanvas canvas;
    CDeviceProject project;
    auto* e = new CElement(TestKinds(), nullptr, &project, nullptr);
    e->m_pCanvas = &canvas;
    ESObject* linked = project.CreateRenderObject(e);
    e->SetRenderObject(linked, linked);
    // The second, empty entry is there to show that the list keeps its length.
    project.m_scene.m_pointerList = {e->m_pRenderObject, nullptr};
    // Taken before the delete, as the value of a deleted pointer may no longer be relied on.
    // Comparing integers avoids that.
    const auto address = reinterpret_cast<uintptr_t>(e);
    delete e;
    ASSERT_EQ(canvas.stopped.size(), 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(canvas.stopped[0]), address);
    // The entry of the destroyed element is set to null and not removed, so positions in the list
    // stay the same for whoever is going through it.
    EXPECT_EQ(project.m_scene.m_pointerList, (std::vector<ESObject*>{nullptr, nullptr}));
}

// Has the kinds make each body, noting the element it was made for.
class NotingKinds final : public CElementBodyMaker {
public:
    CElementBody* MakeBody(CElement& element) const override
    {
        // The name is noted at the moment of the call, so the lists compared below also prove that
        // an element has its name before its body is made.
        made.push_back(Utf8(element.m_strName));
        return kinds.MakeBody(element);
    }
    // Mutable because MakeBody is const, yet has to keep its record.
    mutable std::vector<std::string> made;
    // Makes the real bodies. A recording body would not read children, and then the inner elements
    // would never ask for theirs.
    CElementKinds kinds;
};

// Every element under the one handed a maker gets its body from that maker:
// the children a body reads, and the copies made of them.
TEST(GuiElementLifetime, BodiesComeFromTheMakerTheElementIsHanded)
{
    // A group G holding an image and an empty inner group. "body" stands before "name" and "type"
    // in every object, so the result cannot depend on the order of the keys.
    const std::string doc =
        R"({"body":{"elements":[{"body":{"value":"a"},"name":"img","type":"image"},)"
        R"({"body":{"elements":[],"value":3},"name":"inner","type":"group"}],"value":2},)"
        R"("name":"G","type":"group"})";
    // Elements keep a pointer to their maker, so it is declared first and outlives the group and
    // all copies.
    NotingKinds kinds;
    CElement group(kinds, nullptr, nullptr, nullptr);
    ASSERT_TRUE(group.ReadJson(ParseGuiJson(doc), 0, true));
    // A body exists before its children are read: the group first, then the children in document
    // order.
    EXPECT_EQ(kinds.made, (std::vector<std::string>{"G", "img", "inner"}));
    ASSERT_NE(group.m_pGroupBody, nullptr);
    EXPECT_EQ(group.Body(), group.m_pBody);

    // Checks a full copy down to its children. A failed ASSERT leaves only this lambda, so the
    // test itself goes on with the next copy.
    auto keepsMaker = [&](const CElement& copy) {
        EXPECT_EQ(copy.m_pKinds, &kinds);
        ASSERT_NE(copy.m_pGroupBody, nullptr);
        ASSERT_EQ(copy.m_pGroupBody->m_children.size(), 2u);
        for (const CElement* child : copy.m_pGroupBody->m_children)
            EXPECT_EQ(child->m_pKinds, &kinds);
        EXPECT_NE(copy.m_pGroupBody->m_children[0]->m_pImageBody, nullptr);
        EXPECT_NE(copy.m_pGroupBody->m_children[1]->m_pGroupBody, nullptr);
    };
    // Empties the record of the first read, so what comes later belongs to the copies alone.
    kinds.made.clear();
    // A duplicate copies the body alone.
    std::unique_ptr<CElement> duplicate(group.Duplicate());
    EXPECT_EQ(duplicate->m_pKinds, &kinds);
    ASSERT_NE(duplicate->m_pGroupBody, nullptr);
    EXPECT_EQ(duplicate->Body(), duplicate->m_pBody);
    std::unique_ptr<CElement> tree(group.CopyTree(nullptr));
    keepsMaker(*tree);
    EXPECT_TRUE(kinds.made.empty());  // copied bodies, none made anew
    // Goes through the written document, so the maker is asked again for each of the three
    // elements, in the same order as at the first read.
    std::unique_ptr<CElement> clone(group.CloneViaJson());
    keepsMaker(*clone);
    EXPECT_EQ(kinds.made, (std::vector<std::string>{"G", "img", "inner"}));

    // A kind without body gets none from the maker either.
    CElement plain(kinds, nullptr, nullptr, nullptr);
    EXPECT_EQ(plain.CreateBody(), nullptr);
}

TEST(GuiElementLifetime, OwnersReachTheBody)
{
    CElement e(TestKinds(), nullptr, nullptr, nullptr);
    auto* body = InstallBody(e, GUI_KIND_TEXT, &CElement::m_pTextBody);
    CElement parent(TestKinds(), nullptr, nullptr, nullptr);
    CPage pageObject(TestKinds(), nullptr, nullptr, nullptr);
    CPage* page = &pageObject;
    // The page must arrive in the body as well as in the element, because the body keeps its own
    // pointer, set when it was constructed.
    e.SetOwners(page, nullptr, &parent, false);
    EXPECT_EQ(e.m_pPage, page);
    EXPECT_EQ(e.m_pParent, &parent);
    EXPECT_EQ(body->m_pPage, page);
    e.ClearOwners();
    EXPECT_EQ(e.m_pPage, nullptr);
    EXPECT_EQ(body->m_pPage, nullptr);
}

// ---------------------------------------------------------------- with the real project, scene and bodies

namespace {

// A project in emulation (a frame is attached) or in design (no frame).
struct GuiProjectFixture {
    explicit GuiProjectFixture(bool preview) : project(nullptr, preview ? &frame : nullptr) {}
    // Declared before the project because members are built in this order: the frame exists when
    // the project receives its address and is destroyed after it.
    GuiFrame frame;
    CDeviceProject project;
};

// Uses EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. An
// element comes back even if reading failed, with the text in the message.
std::unique_ptr<CElement> ReadElement(CDeviceProject* project, const std::string& text, CElement* parent = nullptr)
{
    auto e = std::make_unique<CElement>(TestKinds(), nullptr, project, parent);
    EXPECT_TRUE(e->ReadJson(ParseGuiJson(text), 0, false)) << text;
    return e;
}

}  // namespace

TEST(GuiElementPreview, PreviewWritesOnlyRunTimeValuesAndDesignWritesBoth)
{
    // Every property changed below has a design value here that differs from the new one, so the
    // written document tells which of the two values it was taken from.
    const std::string text = R"({"name":"e","type":"image","x":10,"y":20,"width":33,"height":48,"visible":1.0,"depth":2,"body":{}})";
    for (bool preview : {true, false}) {
        GuiProjectFixture fx(preview);
        ASSERT_EQ(fx.project.IsPreviewMode(), preview);
        auto e = ReadElement(&fx.project, text);
        EXPECT_TRUE(e->SetProperty(u"visible", u"0", 0));
        EXPECT_TRUE(e->SetProperty(u"depth", u"5", 0));
        EXPECT_TRUE(e->SetProperty(u"x", u"100", 0));
        EXPECT_TRUE(e->SetProperty(u"y", u"0", 0));
        EXPECT_EQ(Utf8(e->GetProperty(u"visible")), "0.000000");
        Json::Value out;
        // The document is written from the design values, so it is the test for whether a property
        // change reached them.
        e->WriteJson(out, -1, false);
        if (preview) {
            // "y" after "x" starts again from the design rectangle.
            EXPECT_EQ(e->m_rectRun, (CGuiRect{10, 0, 43, 48}));
            EXPECT_EQ(out["visible"].asDouble(), 1.0);
            EXPECT_EQ(out["depth"].asInt(), 2);
            EXPECT_EQ(out["x"].asInt(), 10);
            EXPECT_EQ(out["y"].asInt(), 20);
        } else {
            // In design mode the step before has already changed the design rectangle, so "y"
            // builds on x = 100 and keeps it: 100 + 33 is 133.
            EXPECT_EQ(e->m_rectRun, (CGuiRect{100, 0, 133, 48}));
            EXPECT_EQ(out["visible"].asDouble(), 0.0);
            EXPECT_EQ(out["depth"].asInt(), 5);
            EXPECT_EQ(out["x"].asInt(), 100);
            EXPECT_EQ(out["y"].asInt(), 0);
        }
    }
}

TEST(GuiElementScene, ActivationStatesAndReleaseAndRenew)
{
    GuiProjectFixture fx(true);
    CElement e(TestKinds(), nullptr, &fx.project, nullptr);
    ESObject* linked = fx.project.CreateRenderObject(&e);
    e.SetRenderObject(linked, linked);
    ESObject* object = e.m_pRenderObject;
    e.Activate(nullptr);
    // The state of the render object depends on the owner: 0 without one, 2 for the current page
    // owner.
    EXPECT_EQ(object->m_nState, 0);
    EXPECT_TRUE(e.IsActive());
    e.Activate(GUI_CURRENT_PAGE_OWNER);
    EXPECT_EQ(object->m_nState, 2);
    e.Update(GUI_CHANGE_ALL, false);
    // With a render object the release is followed by a new activation under the same owner.
    // Without one the same update leaves the element inactive, see
    // ReleaseAndRenewDeactivatesFirst.
    EXPECT_TRUE(e.IsActive());
    EXPECT_EQ(e.m_pActivationOwner, GUI_CURRENT_PAGE_OWNER);
    e.Deactivate();
    EXPECT_FALSE(e.IsActive());
    EXPECT_FALSE(object->m_bActive);
}

TEST(GuiElementScene, DestroyedElementLeavesTheScene)
{
    GuiProjectFixture fx(true);
    auto* e = new CElement(TestKinds(), nullptr, &fx.project, nullptr);
    ESObject* linked = fx.project.CreateRenderObject(e);
    e->SetRenderObject(linked, linked);
    e->Activate(GUI_CURRENT_PAGE_OWNER);
    fx.project.m_scene.m_pointerList = {e->m_pRenderObject};
    delete e;
    // The object list and the depth order lose the object altogether, while the pointer list keeps
    // an empty entry in its place.
    EXPECT_TRUE(fx.project.m_scene.m_objects.empty());
    EXPECT_EQ(fx.project.m_scene.m_depthOrder.GetCount(), 0);
    EXPECT_EQ(fx.project.m_scene.m_pointerList, std::vector<ESObject*>{nullptr});
}

TEST(GuiElementScene, VisibleZeroHidesAContainersChildren)
{
    GuiProjectFixture fx(true);
    auto group = ReadElement(&fx.project, R"({"name":"g","type":"group","body":{"elements":[
        {"name":"a","type":"image","body":{}},{"name":"b","type":"text","body":{}}]}})");
    CElement* a = group->ChildAt(0);
    CElement* b = group->ChildAt(1);
    ASSERT_TRUE(a && b);
    group->Activate(GUI_CURRENT_PAGE_OWNER);
    // If the group ended up without a render object the mark is set by hand, so the visibility
    // steps start from an active group either way.
    if (!group->m_pRenderObject)
        group->m_nActive = 1;
    EXPECT_TRUE(a->m_nActive && b->m_nActive);
    EXPECT_TRUE(group->SetProperty(u"visible", u"0", 0));
    EXPECT_FALSE(a->m_nActive || b->m_nActive);
    EXPECT_TRUE(group->SetProperty(u"visible", u"1", 0));
    EXPECT_TRUE(a->m_nActive && b->m_nActive);
    // The children come back under the owner the group was activated with, although the property
    // call names none.
    EXPECT_EQ(a->m_pActivationOwner, GUI_CURRENT_PAGE_OWNER);
}

TEST(GuiElementScene, ElementsRoundTripWithTheirBodies)
{
    const char* fixtures[] = {
        R"({"name":"i","type":"image","x":1,"y":2,"width":3,"height":4,"body":{"value":"a.png"}})",
        R"({"name":"t","type":"text","lock":1,"body":{"value":"caf\\u00E9"}})",
        R"({"name":"b","type":"button","body":{}})",
        R"({"name":"g","type":"group","body":{"elements":[{"name":"c","type":"image","body":{}}]}})",
        R"({"name":"l","type":"list","body":{}})",
        R"({"name":"s","type":"slider","body":{}})",
        R"({"name":"n","type":"animation","body":{}})",
        R"({"name":"p","type":"special","body":{}})",
        R"({"name":"r","type":"graphic","body":{}})",
    };
    for (const char* text : fixtures) {
        GuiProjectFixture fx(true);
        // One pass writes every key; from then on the document is stable
        // (a graphic body refuses an object without "value": the element
        // stays without body, as it is written).
        auto e = ReadElement(&fx.project, text);
        // Three documents come from two further reads. The first lacks nothing but may still
        // differ from what a read and a write make of it, so the second and third are compared.
        Json::Value first;
        e->WriteJson(first, -1, false);
        auto once = std::make_unique<CElement>(TestKinds(), nullptr, &fx.project, nullptr);
        ASSERT_TRUE(once->ReadJson(first, 0, false)) << text;
        Json::Value second;
        once->WriteJson(second, -1, false);
        auto again = std::make_unique<CElement>(TestKinds(), nullptr, &fx.project, nullptr);
        ASSERT_TRUE(again->ReadJson(second, 0, false)) << text;
        Json::Value third;
        again->WriteJson(third, -1, false);
        // Comparing the text and not the values also catches a number that changes its JSON type
        // on the way.
        EXPECT_EQ(WriteGuiJsonText(second), WriteGuiJsonText(third)) << text;
        EXPECT_EQ(first["name"], third["name"]) << text;
        EXPECT_EQ(again->m_nKind, e->m_nKind) << text;
        if (e->m_nKind == GUI_KIND_GRAPHIC)
            EXPECT_EQ(again->Body(), nullptr) << text;
        else
            EXPECT_NE(again->Body(), nullptr) << text;
    }
}

TEST(GuiElementScene, PageLevelStructure)
{
    GuiProjectFixture fx(true);
    CPage page(TestKinds(), nullptr, &fx.project, nullptr);
    // Plain pointers, since the page's list holds plain pointers. The test deletes none of them
    // and ends with all three in the list.
    auto* a = new CElement(TestKinds(), &page, &fx.project, nullptr);
    auto* b = new CElement(TestKinds(), &page, &fx.project, nullptr);
    auto* c = new CElement(TestKinds(), &page, &fx.project, nullptr);
    page.m_elements = {a, b};
    int index = 0, sub = 0;
    ASSERT_TRUE(b->GetIndex(index, sub));
    EXPECT_EQ(index, 1);
    // -2 says that the element stands directly on the page and not in a group, and AttachChild
    // takes the same number to mean the page.
    EXPECT_EQ(sub, -2);
    EXPECT_EQ(a->NextSibling(), b);
    EXPECT_EQ(b->NextSibling(), nullptr);
    EXPECT_TRUE(a->PlaceElement(c, 1, 0, 0));  // before a
    EXPECT_EQ(page.m_elements, (std::vector<CElement*>{c, a, b}));
    EXPECT_TRUE(c->DetachFromParent());
    EXPECT_EQ(page.m_elements, (std::vector<CElement*>{a, b}));
    // Detaching leaves the index and sub-index at the place the element was taken from, so a
    // caller can use them to put it back.
    EXPECT_EQ(c->m_nIndex, 0);
    EXPECT_EQ(c->m_nSubIndex, -2);
    // b is no container here. The sub-index -2 sends the child to the page b stands on, at
    // position 2, which is the end of the list.
    EXPECT_TRUE(b->AttachChild(c, 2, -2));
    EXPECT_EQ(page.m_elements, (std::vector<CElement*>{a, b, c}));
}
