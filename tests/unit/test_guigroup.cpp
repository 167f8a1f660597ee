// Group body: its JSON object, the "value" property and the child list by
// position and by name.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gui/element.h"
#include "gui/deviceproject.h"
#include "gui/esscene.h"
#include "tests/support/guitestsupport.h"
#include "gui/groupelement.h"
#include "tests/support/testkinds.h"

namespace {

// Holds a group body built by hand next to its element, so the tests can call the body's methods
// directly. The element is declared before the body because the body takes its address on
// construction, and it is also destroyed after it.
struct Group {
    Group()
    {
        element.m_nKind = GUI_KIND_GROUP;
    }
    CElement* Add(const char16_t* name)
    {
        // The child gets the group's element as parent and goes straight into the list, bypassing
        // AttachChild, so a test can set up children without relying on the method it checks.
        auto* child = new CElement(TestKinds(), nullptr, nullptr, &element);
        child->m_strName = name;
        body.m_children.push_back(child);
        return child;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const CElement* child : body.m_children)
            out.push_back(child->m_strName.ToUtf8());
        return out;
    }
    CElement element{TestKinds(), nullptr, nullptr, nullptr};
    CGroupElement body{&element, nullptr, nullptr};
};

}  // namespace

TEST(GuiGroup, NewGroupWritesItsDefaults)
{
    Group g;
    Json::Value out(Json::objectValue);
    // Index -1 writes into the target object itself; the last argument, when true, leaves the
    // "elements" list out.
    g.body.WriteJson(out, -1, false);
    EXPECT_EQ(out["value"], Json::Value(1));
    EXPECT_EQ(out["expand"], Json::Value(1));
    ASSERT_TRUE(out["elements"].isArray());
    EXPECT_EQ(out["elements"].size(), 0u);
    EXPECT_FALSE(out.isMember("dmod"));

    Json::Value bare(Json::objectValue);
    g.Add(u"a");
    g.body.WriteJson(bare, -1, true);
    EXPECT_FALSE(bare.isMember("elements"));

    // An index addresses an entry of an array target.
    Json::Value list(Json::arrayValue);
    g.body.m_nModule = 1;
    g.body.m_strDmod = u"mod\u00e9";
    g.body.WriteJson(list, 1, true);
    // U+00E9 is written as the six characters backslash, u, 00E9, not as UTF-8 bytes, with
    // upper-case hex digits.
    EXPECT_EQ(list[1]["dmod"].asString(), "mod\\u00E9");
}

TEST(GuiGroup, ReadJsonKeysAndTheirTypes)
{
    struct Case {
        const char* json;
        int value, expand, module;
        std::string dmod;
    };
    // Each row lists what is left after the read. For expand, true and 1 give 1 while 2 and false
    // give 0; a value that is no integer, such as "4" or 2.5, falls back to 1. In the raw string
    // the doubled backslash survives JSON parsing as an escape in the text, which the read then
    // turns into the single character.
    const Case cases[] = {
        {R"({"value":4,"expand":true})", 4, 1, 0, "old"},
        {R"({"value":4,"expand":1})", 4, 1, 0, "old"},
        {R"({"value":4,"expand":2})", 4, 0, 0, "old"},
        {R"({"value":4,"expand":false,"dmod":"m\\u00e9"})", 4, 0, 1, "m\xc3\xa9"},
        {R"({"value":"4","expand":"1","dmod":3})", 1, 1, 0, "old"},
        {R"({"value":2.5})", 1, 1, 0, "old"},
    };
    for (const Case& c : cases) {
        Group g;
        g.Add(u"stale");
        // Old contents are planted to show what the read resets: without a string "dmod" m_nModule
        // falls to 0 but the text "old" stays, so the flag and not the text tells whether the key
        // was there.
        g.body.m_strDmod = u"old";
        g.body.m_nModule = 1;
        Json::Value doc;
        doc = ParseGuiJson(c.json);
        ASSERT_TRUE(doc.isObject());
        EXPECT_TRUE(g.body.ReadJson(doc, 0, true)) << c.json;
        EXPECT_EQ(g.body.m_nValue, c.value) << c.json;
        EXPECT_EQ(g.body.m_nShownValue, c.value) << c.json;
        EXPECT_EQ(g.body.m_nExpand, c.expand) << c.json;
        EXPECT_EQ(g.body.m_nModule, c.module) << c.json;
        EXPECT_EQ(g.body.m_strDmod.ToUtf8(), c.dmod) << c.json;
        EXPECT_TRUE(g.body.m_children.empty()) << c.json;  // the reset drops the old children
    }
}

TEST(GuiGroup, ReadJsonKeepsEveryEntryOfElements)
{
    Group g;
    Json::Value doc;
    doc = ParseGuiJson(R"({"value":1,"elements":[{},{"name":"b"},5]})");
    EXPECT_TRUE(g.body.ReadJson(doc, 0, true));
    EXPECT_EQ(g.body.m_children.size(), 3u);  // also those whose read failed
    for (const CElement* child : g.body.m_children)
        EXPECT_EQ(child->m_pParent, &g.element);
}

TEST(GuiGroup, ValueProperty)
{
    Group g;
    struct Case {
        const char16_t* text;
        bool changed;
        int shown;
    };
    // The steps run on one group, so each expected number depends on the rows before it. Zero,
    // negatives and words are refused and keep the shown value; 12abc is read up to the first
    // non-digit and a leading space is skipped. After 7 is shown, 1 is refused because it is
    // compared with m_nValue, not with the number shown.
    const Case steps[] = {
        {u"0", false, 1},  {u"-3", false, 1}, {u"word", false, 1}, {u"7", true, 7},
        {u"1", false, 7},  // the document value itself
        {u"12abc", true, 12}, {u" 9", true, 9},
    };
    for (const Case& c : steps) {
        EXPECT_EQ(g.body.SetProperty(u"value", c.text), c.changed) << CString(c.text).ToUtf8();
        EXPECT_EQ(g.body.GetProperty(u"value"), CString::Formatted(u"%d", c.shown)) << CString(c.text).ToUtf8();
    }
    // After all the steps the document value is still 1: SetProperty moves the shown value alone.
    EXPECT_EQ(g.body.m_nValue, 1);
    EXPECT_FALSE(g.body.SetProperty(u"expand", u"5"));
    EXPECT_EQ(g.body.GetProperty(u"expand"), CString());
}

TEST(GuiGroup, ChildAccessByPosition)
{
    Group g;
    EXPECT_EQ(g.body.ChildAt(0), nullptr);
    // -1 stands for the last child, so with an empty list it has to give null instead of an entry.
    EXPECT_EQ(g.body.ChildAt(-1), nullptr);
    EXPECT_EQ(g.body.FirstChild(0), nullptr);
    CElement* a = g.Add(u"a");
    g.Add(u"b");
    CElement* c = g.Add(u"c");
    EXPECT_EQ(g.body.ChildAt(-1), c);
    EXPECT_EQ(g.body.ChildAt(0), a);
    EXPECT_EQ(g.body.ChildAt(3), nullptr);
    EXPECT_EQ(g.body.FirstChild(0), a);
    EXPECT_EQ(g.body.IndexOf(c), 2);
    EXPECT_EQ(g.body.IndexOf(&g.element), -1);
    EXPECT_EQ(g.body.NextSibling(a)->m_strName, CString(u"b"));
    EXPECT_EQ(g.body.NextSibling(c), nullptr);

    // The numbering stores a child's list position in m_nIndex, here 2 for c, the same number
    // IndexOf gives.
    g.body.NumberChildren(-1);
    EXPECT_EQ(c->m_nIndex, 2);
    EXPECT_EQ(c->m_nSubIndex, -1);

    EXPECT_EQ(g.body.ChildByName(u"b"), g.body.m_children[1]);
    EXPECT_EQ(g.body.ChildByName(u"B"), nullptr);
}

TEST(GuiGroup, AttachAndDetachChildren)
{
    Group g;
    g.Add(u"a");
    g.Add(u"b");
    g.Add(u"c");
    // Elements made without a parent belong to the test until an attach succeeds. f is refused
    // first at position 4, which lies past the three children, and is therefore still free to be
    // inserted later.
    auto* d = new CElement(TestKinds(), nullptr, nullptr, nullptr);
    d->m_strName = u"d";
    auto* e = new CElement(TestKinds(), nullptr, nullptr, nullptr);
    e->m_strName = u"e";
    auto* f = new CElement(TestKinds(), nullptr, nullptr, nullptr);
    f->m_strName = u"f";

    EXPECT_FALSE(g.body.AttachChild(nullptr, -1, 0));
    EXPECT_FALSE(g.body.AttachChild(f, 4, 0));  // past the end
    EXPECT_TRUE(g.body.AttachChild(d, -1, 0));  // appends at 3
    EXPECT_TRUE(g.body.AttachChild(e, 4, 0));   // equal to the count: appends too
    EXPECT_FALSE(g.body.AttachChild(d, 0, 0));  // already a child: never twice
    EXPECT_TRUE(g.body.InsertElement(f, 0));
    EXPECT_EQ(g.Names(), (std::vector<std::string>{"f", "a", "b", "c", "d", "e"}));

    EXPECT_FALSE(g.body.DetachChild(-1, 0));
    EXPECT_FALSE(g.body.DetachChild(6, 0));
    EXPECT_TRUE(g.body.DetachChild(0, 0));
    EXPECT_EQ(f->m_strName, CString(u"f"));  // left intact for the caller
    // DetachChild took f off the list without freeing it, so the caller has to delete it.
    delete f;

    EXPECT_TRUE(g.body.RemoveChildrenFrom(9));  // nothing to take out
    EXPECT_EQ(g.body.m_children.size(), 5u);
    EXPECT_TRUE(g.body.RemoveChildrenFrom(3));
    EXPECT_EQ(g.Names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(g.body.RemoveChildrenFrom(0));
    EXPECT_TRUE(g.body.m_children.empty());
}

TEST(GuiGroup, ChildPropertyByNameStopsAtTheFirstMatch)
{
    Group g;
    g.Add(u"a");
    g.Add(u"target");
    g.Add(u"target");
    EXPECT_TRUE(g.body.SetChildProperty(0, u"target", u"visible", u"0", 0));
    EXPECT_FALSE(g.body.SetChildProperty(0, u"Target", u"visible", u"0", 0));
    EXPECT_FALSE(g.body.SetChildProperty(0, u"missing", u"visible", u"0", 0));
}

TEST(GuiGroup, CopyTakesTheValuesButNotTheChildren)
{
    Group g;
    g.Add(u"a");
    g.body.m_nValue = 3;
    g.body.m_nShownValue = 8;
    g.body.m_nExpand = 0;
    g.body.m_nModule = 1;
    g.body.m_strDmod = u"mod";
    CElement target(TestKinds(), nullptr, nullptr, nullptr);
    target.m_nKind = GUI_KIND_GROUP;
    // The copy becomes the target's own body: the returned pointer and m_pGroupBody are the same
    // object. The shown value 8 is carried over separately from the value 3.
    CElementBody* copy = g.body.CopyInto(&target);
    ASSERT_EQ(copy, target.m_pGroupBody);
    EXPECT_EQ(target.m_pGroupBody->m_nValue, 3);
    EXPECT_EQ(target.m_pGroupBody->m_nShownValue, 8);
    EXPECT_EQ(target.m_pGroupBody->m_nExpand, 0);
    EXPECT_EQ(target.m_pGroupBody->m_strDmod, CString(u"mod"));
    EXPECT_TRUE(target.m_pGroupBody->m_children.empty());

    Group other;
    // Cleared so that a GUI_CHANGE_VALUE bit found later must come from the assignment. AssignFrom
    // also differs from CopyInto in the shown value: it becomes 3, the source's value, and not the
    // 8 the source shows.
    other.element.m_nChangeFlags = 0;
    EXPECT_TRUE(other.body.AssignFrom(g.body));
    EXPECT_EQ(other.body.m_nShownValue, 3);  // the shown value follows the value
    EXPECT_NE(other.element.m_nChangeFlags & GUI_CHANGE_VALUE, 0);
    EXPECT_TRUE(other.body.m_children.empty());
    target.DeleteBodies();
}

// ---- with real child elements ----

namespace {

// An element of the given kind with its body, named, as a child of `parent`.
CElement* MakeElement(int kind, const char16_t* name, CElement* parent = nullptr, CDeviceProject* project = nullptr)
{
    auto* element = new CElement(TestKinds(), nullptr, project, parent);
    element->m_strName = name;
    // The kind must be in place before CreateBody, which takes no argument and picks the body by
    // the kind stored here.
    element->m_nKind = kind;
    element->CreateBody();
    return element;
}

}  // namespace

TEST(GuiGroup, JsonRoundTripWithNestedChildren)
{
    // The visible number 0.30000001192092896 is 0.3 rounded to a 32-bit float, a form that comes
    // through a float field unchanged; a plain 0.3 would not compare equal after such a trip.
    const std::string doc =
        R"({"body":{"dmod":"m\\u00E9","elements":[)"
        R"({"body":{"value":"a"},"depth":2,"expand":0,"fixtype":0,"height":10,"lock":0,"name":"img","pos":0,)"
        R"("type":"image","visible":0.30000001192092896,"width":10,"x":1,"y":2},)"
        R"({"body":{"elements":[],"expand":0,"value":3},"depth":3,"expand":0,"fixtype":0,"height":5,"lock":0,)"
        R"("name":"inner","pos":0,"type":"group","visible":1.0,"width":5,"x":0,"y":0}],)"
        R"("expand":1,"value":2},"depth":1,"expand":0,"fixtype":0,"height":100,"lock":0,"name":"G","pos":0,)"
        R"("type":"group","visible":1.0,"width":200,"x":10,"y":20})";
    CElement group(TestKinds(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(group.ReadJson(ParseGuiJson(doc), 0, true));
    ASSERT_NE(group.m_pGroupBody, nullptr);
    ASSERT_EQ(group.m_pGroupBody->m_children.size(), 2u);
    EXPECT_EQ(group.m_pGroupBody->m_children[1]->m_pGroupBody->m_nValue, 3);
    EXPECT_EQ(group.m_pGroupBody->m_children[0]->m_pParent, &group);
    EXPECT_EQ(group.GetProperty(u"value"), CString(u"2"));

    Json::Value out(Json::objectValue);
    group.WriteJson(out, -1, false);
    EXPECT_EQ(WriteGuiJsonText(out), WriteGuiJsonText(ParseGuiJson(doc)));

    // Without children the "elements" key goes, at every level.
    Json::Value bare(Json::objectValue);
    group.WriteJson(bare, -1, true);
    EXPECT_FALSE(bare["body"].isMember("elements"));
}

TEST(GuiGroup, RequestsByNameWalkTheSubtree)
{
    CElement group(TestKinds(), nullptr, nullptr, nullptr);
    group.m_strName = u"G";
    group.m_nKind = GUI_KIND_GROUP;
    CGroupElement* body = static_cast<CGroupElement*>(group.CreateBody());
    ASSERT_NE(body, nullptr);
    CElement* nested = MakeElement(GUI_KIND_GROUP, u"nested");
    CElement* deep = MakeElement(GUI_KIND_IMAGE, u"twin");
    CElement* second = MakeElement(GUI_KIND_IMAGE, u"twin");
    // The tree is G with nested and second below it, and deep below nested; deep and second share
    // the name twin so the order of the walk can be seen.
    ASSERT_TRUE(nested->m_pGroupBody->AttachChild(deep, -1, 0));
    ASSERT_TRUE(body->AttachChild(nested, -1, 0));
    ASSERT_TRUE(body->AttachChild(second, -1, 0));

    // Depth first: the first child's contents before the second child's name.
    EXPECT_TRUE(group.SetChildProperty(0, u"twin", u"visible", u"0", 0));
    EXPECT_EQ(deep->m_fRunVisible, 0.0);
    // The walk ends at the first match, so the second twin keeps its visibility.
    EXPECT_EQ(second->m_fRunVisible, 1.0);
    EXPECT_FALSE(group.SetChildProperty(0, u"none", u"visible", u"0", 0));

    EXPECT_EQ(group.FindByName(u"twin", u"", u"", u""), deep);
    EXPECT_EQ(body->FindChildByName(u"nested", u"", u"", u""), nested);
    EXPECT_EQ(body->FindChildByName(u"G", u"", u"", u""), nullptr);
    EXPECT_EQ(body->ChildByName(u"twin"), second);  // direct children only

    // Unlike the property call, the rename does not stop at the first match: both twins change, at
    // both levels.
    body->RenameChildren(u"renamed", u"twin", u"", u"", u"");
    EXPECT_EQ(deep->m_strName, CString(u"renamed"));
    EXPECT_EQ(second->m_strName, CString(u"renamed"));
    EXPECT_EQ(nested->m_strName, CString(u"nested"));

    RecordingCombo combo;
    body->ListChildNames(&combo, 255);
    std::vector<std::string> names;
    for (const CString& text : combo.strings)
        names.push_back(text.ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"nested", "renamed", "renamed"}));
}

TEST(GuiGroup, ChildrenRemovedDuringAReportAreFreedAfterIt)
{
    CDeviceProject project;
    CElement group(TestKinds(), nullptr, &project, nullptr);
    group.m_nKind = GUI_KIND_GROUP;
    auto* body = static_cast<CGroupElement*>(group.CreateBody());
    for (const char16_t* name : {u"a", u"b", u"c", u"d"})
        body->AttachChild(MakeElement(GUI_KIND_IMAGE, name, nullptr, &project), -1, 0);
    CElement* removed = body->m_children[3];
    {
        // While the guard lives a report counts as running, and a removed child stays readable
        // even though it has left the list. The guard's scope ends before the last check, which
        // looks at the list and not at the removed pointer, since that may be freed by then.
        ESScene::DispatchGuard guard(project.m_scene);
        EXPECT_TRUE(body->RemoveChildrenFrom(3));
        // A handler that still holds the element it was told about may read it.
        EXPECT_EQ(removed->m_strName, CString(u"d"));
    }
    EXPECT_EQ(body->m_children.size(), 3u);
}
