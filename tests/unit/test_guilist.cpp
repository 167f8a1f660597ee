// List body: JSON, rows, named properties, drag and glide.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "gui/element.h"
#include "gui/listelement.h"

namespace {

Json::Value Parse(const char* text)
{
    Json::Value v;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    std::string errors;
    EXPECT_TRUE(r->parse(text, text + std::strlen(text), &v, &errors)) << errors;
    return v;
}

std::string Compact(const Json::Value& v)
{
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    return Json::writeString(b, v);
}

// A list element with its body, no page and no project; rows are plain
// elements of the given sizes placed as the list's layout places them.
struct ListFixture {
    CElement element{nullptr, nullptr, nullptr};
    CListElement* body = nullptr;

    ListFixture()
    {
        element.m_nKind = GUI_KIND_LIST;
        element.m_rect = {10, 20, 310, 80};
        element.m_rectRun = element.m_rect;
        body = new CListElement(&element, nullptr, nullptr);
        element.m_pListBody = body;
    }
    ~ListFixture()
    {
        delete element.m_pListBody;
        element.m_pListBody = nullptr;
    }

    CElement* NewRow(const char16_t* name, int width, int height)
    {
        auto* row = new CElement(nullptr, nullptr, &element);
        row->m_strName = name;
        row->m_rect = {0, 0, width, height};
        row->m_rectRun = row->m_rect;
        return row;
    }
    // Rows along the list's direction, with their content positions.
    void AddRows(const std::vector<int>& lengths)
    {
        int at = 0;
        for (size_t i = 0; i < lengths.size(); ++i) {
            std::u16string name = u"row" + std::u16string(1, char16_t(u'1' + i));
            CElement* row = body->m_nDirection == 1 ? NewRow(name.c_str(), 50, lengths[i])
                                                    : NewRow(name.c_str(), lengths[i], 50);
            body->m_rows.push_back(row);
            row->m_ptPageOrigin = body->m_nDirection == 1 ? CGuiPoint{0, at} : CGuiPoint{at, 0};
            at += lengths[i];
        }
        body->m_rectContent = body->m_nDirection == 1 ? CGuiRect{10, 20, 10, 20 + at} : CGuiRect{10, 20, 10 + at, 20};
    }
    std::vector<double> Shown() const
    {
        std::vector<double> v;
        for (CElement* row : body->m_rows)
            v.push_back(row->m_fRunVisible);
        return v;
    }
    bool Set(const char16_t* name, const char16_t* value) { return body->SetProperty(name, value); }
    std::string Get(const char16_t* name) const { return body->GetProperty(name).ToUtf8(); }
};

}  // namespace

// ---- JSON ----

TEST(GuiList, BodyWithOnlyValueReadsDefaultsAndWritesEmptyElements)
{
    ListFixture f;
    ASSERT_TRUE(f.body->ReadJson(Parse(R"({"value":3})"), 0, true));
    EXPECT_EQ(f.body->m_nFlags, 0);
    EXPECT_EQ(f.body->m_nLayoutType, 0);
    EXPECT_EQ(f.body->m_nInitValue, 3);
    EXPECT_EQ(f.body->m_nCurrentValue, 3);
    EXPECT_TRUE(f.body->m_rows.empty());
    EXPECT_EQ(f.body->m_rectClip, f.element.m_rect);

    Json::Value out;
    f.body->WriteJson(out, -1, false);
    EXPECT_EQ(Compact(out), R"({"circle":0,"elements":[],"expand":1,"fieldwidth":320,"flags":0,"offset":0,)"
                            R"("pos":0,"select":0,"type":"hfield","value":3})");
    Json::Value noChildren;
    f.body->WriteJson(noChildren, -1, true);
    EXPECT_FALSE(noChildren.isMember("elements"));
    Json::Value array(Json::arrayValue);
    f.body->WriteJson(array, 1, false);
    EXPECT_EQ(array[1]["value"].asInt(), 3);
}

TEST(GuiList, ReadKeysRoundTripAndKeepLossyForms)
{
    ListFixture f;
    ASSERT_TRUE(f.body->ReadJson(Parse(R"({"value":2,"select":4,"type":"vfreefix","fieldwidth":100,)"
                                       R"("offset":-7,"expand":true,"circle":1,"pos":5,"flags":4097,)"
                                       R"("array":"caf\\u00E9","arrayType":3,"link":"a.b","lkey":"k"})"),
                                 0, true));
    EXPECT_EQ(f.body->m_nLayoutType, 19);
    EXPECT_EQ(f.body->m_nDirection, 1);
    EXPECT_EQ(f.body->m_nIsFix, 1);
    EXPECT_EQ(f.body->m_nIsFree, 1);
    EXPECT_EQ(f.body->m_nFlags, 0x1001);
    EXPECT_EQ(f.body->m_strArrayName, CString(u"caf\u00E9"));
    Json::Value out;
    f.body->WriteJson(out, -1, true);
    EXPECT_EQ(Compact(out), R"({"array":"caf\\u00E9","arrayType":3,"circle":1,"expand":1,"fieldwidth":100,)"
                            R"("flags":4097,"link":"a.b","lkey":"k","offset":-7,"pos":5,"select":4,)"
                            R"("type":"vfreefix","value":2})");

    // "lkey" without "link" is read but not written back; a one-space "array" is dropped.
    ASSERT_TRUE(f.body->ReadJson(Parse(R"({"value":1,"lkey":"k","array":" ","arrayType":9})"), 0, true));
    Json::Value lossy;
    f.body->WriteJson(lossy, -1, true);
    for (const char* key : {"link", "lkey", "array", "arrayType"})
        EXPECT_FALSE(lossy.isMember(key)) << key;
}

TEST(GuiList, FlagsAndTypesByExactJsonType)
{
    struct Row {
        const char* json;
        int expand;
        int circle;
        int layout;
        int fieldWidth;
    };
    const Row rows[] = {
        {R"({"value":1,"expand":true,"circle":false})", 1, 0, 0, 320},
        {R"({"value":1,"expand":1,"circle":1})", 1, 1, 0, 320},
        {R"({"value":1,"expand":2,"circle":0})", 0, 0, 0, 320},
        {R"({"value":1,"expand":"1","circle":1.0})", 1, 0, 0, 320},  // wrong kinds keep defaults
        {R"({"value":1,"type":"HField","fieldwidth":2.0})", 1, 0, 0, 320},
        {R"({"value":1,"type":"hvfieldpm","fieldwidth":4294967296})", 1, 0, 11, 320},
        {R"({"value":1,"type":"hfix","fieldwidth":-3})", 1, 0, 15, -3},
    };
    for (const Row& row : rows) {
        ListFixture f;
        ASSERT_TRUE(f.body->ReadJson(Parse(row.json), 0, true)) << row.json;
        EXPECT_EQ(f.body->m_nExpand, row.expand) << row.json;
        EXPECT_EQ(f.body->m_nCircle, row.circle) << row.json;
        EXPECT_EQ(f.body->m_nLayoutType, row.layout) << row.json;
        EXPECT_EQ(f.body->m_nDirection, row.layout % 3) << row.json;
        EXPECT_EQ(f.body->m_nFieldWidth, row.fieldWidth) << row.json;
    }
}

TEST(GuiList, BodyWithoutIntegerValueIsRefusedAndKept)
{
    for (const char* json : {R"({"value":1.5})", R"({"value":"2"})", R"({"value":true})", R"({"type":"vfield"})",
                             R"([1])", R"({"value":3000000000})"}) {
        ListFixture f;
        f.AddRows({100, 100});
        f.body->m_nInitValue = 2;
        EXPECT_FALSE(f.body->ReadJson(Parse(json), 0, true)) << json;
        EXPECT_EQ(f.body->m_rows.size(), 2u) << json;
        EXPECT_EQ(f.body->m_nInitValue, 2) << json;
        EXPECT_EQ(f.body->m_nFlags, 3) << json;
    }
}

// ---- rows and structure ----

TEST(GuiList, InsertElementAtTheEndsAndRefusesPastTheCount)
{
    ListFixture f;
    f.AddRows({100, 100});
    CElement* a = f.NewRow(u"a", 10, 10);
    CElement* b = f.NewRow(u"b", 10, 10);
    CElement* c = f.NewRow(u"c", 10, 10);
    EXPECT_TRUE(f.body->InsertElement(a, -1));  // appended
    EXPECT_TRUE(f.body->InsertElement(b, 0));   // first
    EXPECT_TRUE(f.body->InsertElement(c, 4));   // at the count: last
    std::unique_ptr<CElement> refused(f.NewRow(u"d", 10, 10));
    EXPECT_FALSE(f.body->InsertElement(refused.get(), 6));  // count + 1
    EXPECT_FALSE(f.body->InsertElement(nullptr, 0));
    ASSERT_EQ(f.body->m_rows.size(), 5u);
    EXPECT_EQ(f.body->m_rows[0], b);
    EXPECT_EQ(f.body->m_rows[3], a);
    EXPECT_EQ(f.body->m_rows[4], c);
    EXPECT_EQ(c->m_pParent, &f.element);
}

TEST(GuiList, ChildAccessAndDetach)
{
    ListFixture f;
    f.AddRows({100, 100, 100});
    EXPECT_EQ(f.body->ChildAt(-1), f.body->m_rows[2]);
    EXPECT_EQ(f.body->ChildAt(0), f.body->m_rows[0]);
    EXPECT_EQ(f.body->ChildAt(3), nullptr);
    EXPECT_EQ(f.body->FirstChild(7), f.body->m_rows[0]);
    EXPECT_EQ(f.body->ChildByName(u"row2"), f.body->m_rows[1]);
    EXPECT_EQ(f.body->ChildByName(u"ROW2"), nullptr);

    f.body->m_nInitValue = 3;
    f.body->m_nCurrentValue = 3;
    EXPECT_FALSE(f.body->DetachChild(3, -1));
    EXPECT_FALSE(f.body->DetachChild(-1, -1));
    EXPECT_FALSE(f.body->DetachChild(0, 3));  // no fourth row to reach into
    std::unique_ptr<CElement> taken(f.body->m_rows[1]);
    EXPECT_TRUE(f.body->DetachChild(1, -1));
    EXPECT_EQ(f.body->m_rows.size(), 2u);
    EXPECT_EQ(f.body->m_nInitValue, 2);
    EXPECT_EQ(f.body->m_nCurrentValue, 2);
    EXPECT_EQ(taken->m_strName, CString(u"row2"));

    f.body->NumberChildren(-1);
    EXPECT_EQ(f.body->m_rows[1]->m_nIndex, 1);
    EXPECT_EQ(f.body->m_rows[1]->m_nSubIndex, -1);
}

TEST(GuiList, ChildPropertyGoesOnlyToTheGivenRow)
{
    ListFixture f;
    f.AddRows({100, 100, 100});
    EXPECT_TRUE(f.body->SetChildProperty(0, u"row2", u"visible", u"0", 2));
    EXPECT_FALSE(f.body->SetChildProperty(0, u"row2", u"visible", u"0", 3));  // row 3 is not row2
    EXPECT_TRUE(f.body->SetChildProperty(0, u"row3", u"visible", u"0", 0));   // any row
    EXPECT_TRUE(f.body->SetChildProperty(0, u"row3", u"visible", u"0", 9));   // past the count: any row
    EXPECT_FALSE(f.body->SetChildProperty(0, u"nobody", u"visible", u"0", 0));
}

TEST(GuiList, CopyLeavesFixedElementsAndLinkKey)
{
    ListFixture f;
    f.body->m_fixedElements.push_back(f.NewRow(u"fixed", 10, 10));
    f.body->m_strLinkKey = u"other";
    f.body->m_nHasLink = 1;
    f.body->m_strLink = u"x.y";
    f.body->m_nLayoutType = 4;
    f.body->m_nDirection = 1;
    f.body->m_ptScroll = {0, -40};
    CElement target(nullptr, nullptr, nullptr);
    target.m_nKind = GUI_KIND_LIST;
    auto* copy = static_cast<CListElement*>(f.body->CopyInto(&target));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(target.m_pListBody, copy);
    EXPECT_TRUE(copy->m_fixedElements.empty());
    EXPECT_EQ(copy->m_strLinkKey, CString(u"value"));
    EXPECT_EQ(copy->m_strLink, CString(u"x.y"));
    EXPECT_EQ(copy->m_nLayoutType, 4);
    EXPECT_EQ(copy->m_ptScroll, (CGuiPoint{0, -40}));
    EXPECT_EQ(copy->m_pElement, &target);
    EXPECT_EQ(f.body->CopyInto(nullptr), nullptr);
    delete target.m_pListBody;
    target.m_pListBody = nullptr;
}

// ---- named properties ----

TEST(GuiList, MaskShowsRowsByCommaTerminatedEntries)
{
    struct Row {
        const char16_t* mask;
        std::vector<double> shown;
    };
    const Row rows[] = {
        {u"1,0,1,", {1, 0, 1}},
        {u"1,0,1", {1, 0, 0}},  // an unterminated last entry hides its row
        {u"OFF", {1, 1, 1}},
        {u"0,", {0, 0, 0}},
        {u" 2,-1,x,", {1, 0, 0}},
        {u",1,1,1,1,", {0, 1, 1}},  // a leading comma counts as 0; extra entries are ignored
    };
    for (const Row& row : rows) {
        ListFixture f;
        f.AddRows({100, 100, 100});
        EXPECT_FALSE(f.Set(u"mask", row.mask));
        EXPECT_EQ(f.Shown(), row.shown) << CString(row.mask).ToUtf8();
    }
}

TEST(GuiList, ListShowsTheGivenRowNumbers)
{
    struct Row {
        const char16_t* list;
        std::vector<double> shown;
    };
    const Row rows[] = {
        {u"2,3,", {0, 1, 1}},
        {u"2,9,", {0, 1, 0}},
        {u"3,1,7", {1, 0, 1}},   // text after the last comma is ignored
        {u"0,1,", {1, 1, 1}},    // first number not a row: nothing changes
        {u"2", {1, 1, 1}},       // no comma: nothing changes
        {u"4,1,", {1, 1, 1}},
    };
    for (const Row& row : rows) {
        ListFixture f;
        f.AddRows({100, 100, 100});
        EXPECT_FALSE(f.Set(u"list", row.list));
        EXPECT_EQ(f.Shown(), row.shown) << CString(row.list).ToUtf8();
    }
}

TEST(GuiList, HidingTheCurrentRowMovesToTheFirstShown)
{
    ListFixture f;
    f.AddRows({100, 100, 100});
    f.body->m_nCurrentValue = 1;
    f.Set(u"mask", u"0,0,1,");
    EXPECT_EQ(f.body->m_nCurrentValue, 3);
    // A current value past the row count also settles on a shown row.
    f.body->m_nCurrentValue = 7;
    f.Set(u"list", u"2,");
    EXPECT_EQ(f.body->m_nCurrentValue, 2);
}

TEST(GuiList, ValueProperty)
{
    ListFixture f;
    EXPECT_FALSE(f.Set(u"value", u"2"));  // no rows: nothing at all
    f.AddRows({100, 120, 80, 100, 100});
    EXPECT_FALSE(f.Set(u"value", u"0"));
    EXPECT_FALSE(f.Set(u"value", u"-2"));
    EXPECT_FALSE(f.Set(u"value", u"1"));  // the current value
    EXPECT_FALSE(f.Set(u"value", u"abc"));
    EXPECT_TRUE(f.Set(u"value", u"3"));
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-220, 0}));
    EXPECT_TRUE(f.Set(u"value", u"7"));  // stored, the scroll stays
    EXPECT_EQ(f.body->m_nCurrentValue, 7);
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-220, 0}));
    EXPECT_EQ(f.Get(u"value"), "7");
    EXPECT_EQ(f.body->m_nRefreshMark, 0);  // no frame: no refresh
}

TEST(GuiList, MoveValueTypeAndReadBack)
{
    ListFixture f;
    f.AddRows({100, 120, 80});
    EXPECT_TRUE(f.Set(u"moveValue", u"150"));
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-150, 0}));
    EXPECT_EQ(f.body->m_nCurrentValue, 2);
    EXPECT_FALSE(f.Set(u"moveValue", u"221"));  // beyond the last row
    EXPECT_EQ(f.Get(u"moveValue"), "150");
    EXPECT_EQ(f.Get(u"length"), "220");
    EXPECT_EQ(f.Get(u"total"), "3");
    EXPECT_EQ(f.Get(u"countAll"), "3");
    f.Set(u"mask", u"1,0,0,");
    EXPECT_EQ(f.Get(u"numVisible"), "1");
    EXPECT_EQ(f.Get(u"count"), "1");
    EXPECT_EQ(f.Get(u"selection"), "");
    f.body->m_nFlags |= 0x1000;
    f.body->m_nSelection = 4;
    EXPECT_EQ(f.Get(u"set_selection"), "4");
    EXPECT_EQ(f.Get(u"nonsense"), "");

    EXPECT_FALSE(f.Set(u"offset", u"12"));
    EXPECT_EQ(f.Get(u"offset"), "12");
    EXPECT_FALSE(f.Set(u"type", u"hfield"));  // the current name
    EXPECT_FALSE(f.Set(u"type", u"vfieldx"));
    EXPECT_TRUE(f.Set(u"type", u"hvfieldp"));
    EXPECT_EQ(f.body->m_nDirection, 2);
    EXPECT_EQ(f.body->m_nHasP, 1);
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{}));
    EXPECT_EQ(f.Get(u"type"), "hvfieldp");
    EXPECT_EQ(f.Get(u"moveValue"), "");
    EXPECT_EQ(f.Get(u"length"), "");
    EXPECT_FALSE(f.Set(u"moveValue", u"10"));
}

TEST(GuiList, LengthWithoutShownRowsIsZero)
{
    ListFixture f;
    f.AddRows({100, 100});
    f.Set(u"mask", u"0,");
    EXPECT_EQ(f.Get(u"length"), "0");
}

// ---- drag and glide ----

TEST(GuiList, ReleasedAt130GlidesTo200InOneTick)
{
    ListFixture f;
    f.AddRows({100, 100, 100});
    f.body->PreviewDrag(300, 40);  // arms the drag
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{}));
    f.body->PreviewDrag(250, 40);
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-50, 0}));
    EXPECT_TRUE(f.body->PreviewEndDrag(170, 40));  // content position 130
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-130, 0}));
    EXPECT_EQ(f.body->m_ptSnapTarget, (CGuiPoint{200, 0}));
    EXPECT_FALSE(f.body->OnTimer());
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-200, 0}));
    EXPECT_EQ(f.body->m_nCurrentValue, 3);
    EXPECT_EQ(f.body->m_ptDragAnchor, GUI_NO_POINT);
}

TEST(GuiList, ReleasedAt100GlidesInTwoTicks)
{
    ListFixture f;
    f.AddRows({100, 100, 100});
    f.body->PreviewDrag(300, 40);
    f.body->PreviewDrag(260, 40);
    EXPECT_TRUE(f.body->PreviewEndDrag(200, 40));
    EXPECT_EQ(f.body->m_nCurrentValue, 2);
    EXPECT_TRUE(f.body->OnTimer());
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-150, 0}));
    EXPECT_FALSE(f.body->OnTimer());
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-200, 0}));
}

TEST(GuiList, GlideNearTheStartEndsOnlyForHorizontalLists)
{
    // Content at 60 gliding back towards 0 with the target at 100 (hand-set state).
    for (int direction : {0, 1}) {
        ListFixture f;
        f.body->m_nDirection = direction;
        f.body->m_nLayoutType = direction;
        f.AddRows({100, 100, 100});
        f.body->m_ptScroll = f.body->m_nDirection == 1 ? CGuiPoint{0, -60} : CGuiPoint{-60, 0};
        f.body->m_ptFlingStep = direction == 1 ? CGuiPoint{0, 50} : CGuiPoint{50, 0};
        f.body->m_ptSnapTarget = direction == 1 ? CGuiPoint{0, 100} : CGuiPoint{100, 0};
        f.body->m_ptDragAnchor = {0, 0};
        bool going = f.body->OnTimer();  // 60 - 50 = 10
        if (direction == 0) {
            EXPECT_FALSE(going);
            EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-100, 0}));
        } else {
            EXPECT_TRUE(going);
            EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{0, -10}));
        }
    }
}

TEST(GuiList, DragFollowsThePointerWithinTheContent)
{
    ListFixture f;
    f.AddRows({100, 100, 100});
    f.body->PreviewDrag(100, 40);
    f.body->PreviewDrag(150, 40);  // towards the start: stays at 0
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{}));
    EXPECT_EQ(f.body->m_ptFlingStep, (CGuiPoint{50, 0}));
    f.body->PreviewDrag(-400, 40);  // far past the end: the last row's start
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-200, 0}));
    EXPECT_EQ(f.body->m_nCurrentValue, 3);
    EXPECT_EQ(f.body->m_ptFlingStep, (CGuiPoint{-50, 0}));
    // At rest on a row boundary the release stops at once.
    EXPECT_FALSE(f.body->PreviewEndDrag(-400, 40));
    EXPECT_EQ(f.body->m_ptDragStart, GUI_NO_POINT);
}

TEST(GuiList, CancelReturnsToTheCurrentRow)
{
    ListFixture f;
    f.AddRows({100, 100, 100});
    f.body->m_nCurrentValue = 2;
    f.body->m_ptScroll = {-100, 0};
    f.body->PreviewDrag(200, 40);
    f.body->PreviewDrag(170, 40);
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-130, 0}));
    EXPECT_FALSE(f.body->PreviewEndDrag(GUI_NO_COORD, GUI_NO_COORD));
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-100, 0}));
    EXPECT_EQ(f.body->m_ptFlingStep, (CGuiPoint{}));
    EXPECT_FALSE(f.body->OnTimer());
}

TEST(GuiList, WrapAroundDragPastTheEndComesBackAtTheStart)
{
    ListFixture f;
    f.body->m_nCircle = 1;
    f.AddRows({100, 100, 100});  // content length 300, list width 300
    f.body->m_nCurrentValue = 3;
    f.body->m_ptScroll = {-250, 0};
    f.body->PreviewDrag(200, 40);
    f.body->PreviewDrag(100, 40);  // content position 350: one length on, row 1 at 50
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-50, 0}));
    EXPECT_EQ(f.body->m_nCurrentValue, 1);
    // Released moving towards later rows at the last row, the target is one content length on.
    f.body->m_nCurrentValue = 3;
    f.body->m_ptScroll = {-250, 0};
    f.body->m_ptDragAnchor = {100, 40};
    EXPECT_TRUE(f.body->PreviewEndDrag(100, 40));
    EXPECT_EQ(f.body->m_ptSnapTarget, (CGuiPoint{300, 0}));
    EXPECT_FALSE(f.body->OnTimer());  // 300 lies within a step: wraps to row 1 at 0
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{}));
    EXPECT_EQ(f.body->m_nCurrentValue, 1);
}
