// Group body: its JSON object, the "value" property and the child list by
// position and by name.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gui/element.h"
#include "gui/groupelement.h"

namespace {

struct Group {
    Group()
    {
        element.m_nKind = GUI_KIND_GROUP;
    }
    CElement* Add(const char16_t* name)
    {
        auto* child = new CElement(nullptr, nullptr, &element);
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
    CElement element{nullptr, nullptr, nullptr};
    CGroupElement body{&element, nullptr, nullptr};
};

bool Parse(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream stream(text);
    return Json::parseFromStream(builder, stream, &out, &errors);
}

}  // namespace

TEST(GuiGroup, NewGroupWritesItsDefaults)
{
    Group g;
    Json::Value out(Json::objectValue);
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
    EXPECT_EQ(list[1]["dmod"].asString(), "mod\\u00E9");
}

TEST(GuiGroup, ReadJsonKeysAndTheirTypes)
{
    struct Case {
        const char* json;
        int value, expand, module;
        std::string dmod;
    };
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
        g.body.m_strDmod = u"old";
        g.body.m_nModule = 1;
        Json::Value doc;
        ASSERT_TRUE(Parse(c.json, doc));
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
    ASSERT_TRUE(Parse(R"({"value":1,"elements":[{},{"name":"b"},5]})", doc));
    EXPECT_TRUE(g.body.ReadJson(doc, 0, true));
    EXPECT_EQ(g.body.m_children.size(), 3u);  // also those whose read failed
}

TEST(GuiGroup, ValueProperty)
{
    Group g;
    struct Case {
        const char16_t* text;
        bool changed;
        int shown;
    };
    const Case steps[] = {
        {u"0", false, 1},  {u"-3", false, 1}, {u"word", false, 1}, {u"7", true, 7},
        {u"1", false, 7},  // the document value itself
        {u"12abc", true, 12}, {u" 9", true, 9},
    };
    for (const Case& c : steps) {
        EXPECT_EQ(g.body.SetProperty(u"value", c.text), c.changed) << CString(c.text).ToUtf8();
        EXPECT_EQ(g.body.GetProperty(u"value"), CString::Formatted(u"%d", c.shown)) << CString(c.text).ToUtf8();
    }
    EXPECT_EQ(g.body.m_nValue, 1);
    EXPECT_FALSE(g.body.SetProperty(u"expand", u"5"));
    EXPECT_EQ(g.body.GetProperty(u"expand"), CString());
}

TEST(GuiGroup, ChildAccessByPosition)
{
    Group g;
    EXPECT_EQ(g.body.ChildAt(0), nullptr);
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
    auto* d = new CElement(nullptr, nullptr, nullptr);
    d->m_strName = u"d";
    auto* e = new CElement(nullptr, nullptr, nullptr);
    e->m_strName = u"e";
    auto* f = new CElement(nullptr, nullptr, nullptr);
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
    CElement target(nullptr, nullptr, nullptr);
    target.m_nKind = GUI_KIND_GROUP;
    CElementBody* copy = g.body.CopyInto(&target);
    ASSERT_EQ(copy, target.m_pGroupBody);
    EXPECT_EQ(target.m_pGroupBody->m_nValue, 3);
    EXPECT_EQ(target.m_pGroupBody->m_nShownValue, 8);
    EXPECT_EQ(target.m_pGroupBody->m_nExpand, 0);
    EXPECT_EQ(target.m_pGroupBody->m_strDmod, CString(u"mod"));
    EXPECT_TRUE(target.m_pGroupBody->m_children.empty());

    Group other;
    other.element.m_nChangeFlags = 0;
    EXPECT_TRUE(other.body.AssignFrom(g.body));
    EXPECT_EQ(other.body.m_nShownValue, 3);  // the shown value follows the value
    EXPECT_NE(other.element.m_nChangeFlags & GUI_CHANGE_VALUE, 0);
    EXPECT_TRUE(other.body.m_children.empty());
    delete target.m_pGroupBody;
    target.m_pGroupBody = nullptr;
}
