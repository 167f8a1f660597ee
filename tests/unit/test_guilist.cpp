// List body: JSON, rows, named properties, drag and glide.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "common/guivocab.h"
#include "gui/controlsystemproject.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/listelement.h"
#include "tests/support/guitestsupport.h"
#include "tests/support/testkinds.h"

namespace {

// A list element with its body, no page and no project; rows are plain
// elements of the given sizes placed as the list's layout places them.
struct ListFixture {
    // The null arguments leave the element without project or parent, so tests that need
    // activation or a preview frame build their own CElement with a CDeviceProject instead.
    CElement element{TestKinds(), nullptr, nullptr, nullptr};
    // Borrowed pointer: the body is handed to the element in the constructor and released through
    // the element in the destructor, so tests must not delete it themselves.
    CListElement* body = nullptr;

    // Gives the list a 300 by 60 rectangle at 10,20. The run rectangle is copied by hand because
    // no JSON is read here that could fill it.
    ListFixture()
    {
        element.m_nKind = GUI_KIND_LIST;
        element.m_rect = {10, 20, 310, 80};
        element.m_rectRun = element.m_rect;
        body = new CListElement(&element, nullptr, nullptr);
        element.AdoptBody(&CElement::m_pListBody, body);
    }
    ~ListFixture()
    {
        element.DeleteBodies();
    }

    // Returns a raw row with the fixture's element as its parent. The caller has to pass it to the
    // body or hold it in a smart pointer, since the fixture keeps no record of it.
    CElement* NewRow(const char16_t* name, int width, int height)
    {
        auto* row = new CElement(TestKinds(), nullptr, nullptr, &element);
        row->m_strName = name;
        row->m_rect = {0, 0, width, height};
        row->m_rectRun = row->m_rect;
        return row;
    }
    // Rows along the list's direction, with their content positions.
    void AddRows(const std::vector<int>& lengths)
    {
        // Running start of the next row. Lengths 100, 120 and 80 give starts 0, 100 and 220 and
        // leave 300 as the content length. It starts from 0 on each call, so AddRows is meant to
        // be called once per fixture.
        int at = 0;
        for (size_t i = 0; i < lengths.size(); ++i) {
            // The digit comes from adding the index to the character '1', which gives readable
            // names for up to nine rows.
            std::u16string name = u"row" + std::u16string(1, char16_t(u'1' + i));
            // The direction picks which side of the row takes the length, so a test that wants a
            // vertical list must set m_nDirection before it calls AddRows. The other side is a
            // fixed 50.
            CElement* row = body->m_nDirection == 1 ? NewRow(name.c_str(), 50, lengths[i])
                                                    : NewRow(name.c_str(), lengths[i], 50);
            body->m_rows.push_back(row);
            row->m_ptPageOrigin = body->m_nDirection == 1 ? CGuiPoint{0, at} : CGuiPoint{at, 0};
            at += lengths[i];
        }
        // The content rectangle starts at the list's corner and is extended only along the
        // direction. Three rows of 100 in a horizontal list give 10,20 to 310,20.
        body->m_rectContent = body->m_nDirection == 1 ? CGuiRect{10, 20, 10, 20 + at} : CGuiRect{10, 20, 10 + at, 20};
    }
    // Reads the run-time visibility of the rows in order, 1 for shown and 0 for hidden, so a whole
    // mask can be compared in one expectation.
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
    // "value" is the one key a body cannot do without; the keys left out here fall back to the
    // defaults that the written text below spells out.
    ASSERT_TRUE(f.body->ReadJson(ParseGuiJson(R"({"value":3})"), 0, true));
    EXPECT_EQ(f.body->m_nFlags, 0);
    EXPECT_EQ(f.body->m_nLayoutType, 0);
    EXPECT_EQ(f.body->m_nInitValue, 3);
    EXPECT_EQ(f.body->m_nCurrentValue, 3);
    EXPECT_TRUE(f.body->m_rows.empty());
    EXPECT_EQ(f.body->m_rectClip, f.element.m_rect);

    Json::Value out;
    // Index -1 writes into the given value itself, while an index from 0 writes into that slot of
    // an array, as the last expectation shows. The final argument set to true leaves the child
    // lists out.
    f.body->WriteJson(out, -1, false);
    // JsonCpp keeps object keys sorted, so the expected text is in alphabetical order and not in
    // the order the body writes its keys.
    EXPECT_EQ(WriteGuiJsonText(out), R"({"circle":0,"elements":[],"expand":1,"fieldwidth":320,"flags":0,"offset":0,)"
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
    ASSERT_TRUE(f.body->ReadJson(ParseGuiJson(R"({"value":2,"select":4,"type":"vfreefix","fieldwidth":100,)"
                                       R"("offset":-7,"expand":true,"circle":1,"pos":5,"flags":4097,)"
                                       R"("array":"caf\\u00E9","arrayType":3,"link":"a.b","lkey":"k"})"),
                                 0, true));
    // The layout number is family times 3 plus direction: 19 = 6 * 3 + 1, so the direction is 1
    // and family 6 sets both the fix and the free mark.
    EXPECT_EQ(f.body->m_nLayoutType, 19);
    EXPECT_EQ(f.body->m_nDirection, 1);
    EXPECT_EQ(f.body->m_nIsFix, 1);
    EXPECT_EQ(f.body->m_nIsFree, 1);
    // 4097 is 0x1001, so a high bit and a low bit both survive the read.
    EXPECT_EQ(f.body->m_nFlags, 0x1001);
    EXPECT_EQ(f.body->m_strArrayName, CString(u"caf\u00E9"));
    Json::Value out;
    f.body->WriteJson(out, -1, true);
    EXPECT_EQ(WriteGuiJsonText(out), R"({"array":"caf\\u00E9","arrayType":3,"circle":1,"expand":1,"fieldwidth":100,)"
                            R"("flags":4097,"link":"a.b","lkey":"k","offset":-7,"pos":5,"select":4,)"
                            R"("type":"vfreefix","value":2})");

    // "lkey" without "link" is read but not written back; a one-space "array" is dropped.
    ASSERT_TRUE(f.body->ReadJson(ParseGuiJson(R"({"value":1,"lkey":"k","array":" ","arrayType":9})"), 0, true));
    // The second read went into the same body, so the missing keys also show that the link and
    // array name from the first read do not linger.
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
    // A flag takes a boolean or an integer, and an integer other than 1 counts as 0, so "expand":2
    // turns off a flag whose default is 1. A real such as 2.0 is not taken as an integer,
    // 4294967296 does not fit 32 bits, and -3 is accepted because the width has no lower limit.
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
        ASSERT_TRUE(f.body->ReadJson(ParseGuiJson(row.json), 0, true)) << row.json;
        EXPECT_EQ(f.body->m_nExpand, row.expand) << row.json;
        EXPECT_EQ(f.body->m_nCircle, row.circle) << row.json;
        EXPECT_EQ(f.body->m_nLayoutType, row.layout) << row.json;
        // The remainder by 3 is the direction: hvfieldpm is 11 and gives 2, hfix is 15 and gives
        // 0.
        EXPECT_EQ(f.body->m_nDirection, row.layout % 3) << row.json;
        EXPECT_EQ(f.body->m_nFieldWidth, row.fieldWidth) << row.json;
    }
}

TEST(GuiList, BodyWithoutIntegerValueIsRefusedAndKept)
{
    // The refused forms are a real, a string, a boolean, a missing key, an array in place of the
    // object, and an integer above 2147483647.
    for (const char* json : {R"({"value":1.5})", R"({"value":"2"})", R"({"value":true})", R"({"type":"vfield"})",
                             R"([1])", R"({"value":3000000000})"}) {
        ListFixture f;
        // The body is filled before the read so that a refused read can be seen to leave it alone.
        f.AddRows({100, 100});
        f.body->m_nInitValue = 2;
        EXPECT_FALSE(f.body->ReadJson(ParseGuiJson(json), 0, true)) << json;
        EXPECT_EQ(f.body->m_rows.size(), 2u) << json;
        EXPECT_EQ(f.body->m_nInitValue, 2) << json;
        // 3 is what the new body held before the read. An accepted body without "flags" ends up
        // with 0, so the check on "value" has to come before anything is reset.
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
    // The positions build on one another: row1 row2 a, then b row1 row2 a, then c at index 4
    // behind the four rows.
    EXPECT_TRUE(f.body->InsertElement(a, -1));  // appended
    EXPECT_TRUE(f.body->InsertElement(b, 0));   // first
    EXPECT_TRUE(f.body->InsertElement(c, 4));   // at the count: last
    // A refused row is not taken over, so the test keeps it in a smart pointer. The accepted rows
    // belong to the list and must not be held that way.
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
    // Child indexes count from 0 and -1 stands for the last row, while an index at the count gives
    // null. The name lookup that follows is case-sensitive.
    EXPECT_EQ(f.body->ChildAt(-1), f.body->m_rows[2]);
    EXPECT_EQ(f.body->ChildAt(0), f.body->m_rows[0]);
    EXPECT_EQ(f.body->ChildAt(3), nullptr);
    EXPECT_EQ(f.body->FirstChild(7), f.body->m_rows[0]);
    EXPECT_EQ(f.body->ChildByName(u"row2"), f.body->m_rows[1]);
    EXPECT_EQ(f.body->ChildByName(u"ROW2"), nullptr);

    // Values count rows from 1, so 3 means row3 here. Once row2 has gone that row is number 2, and
    // both values have to drop with it or they would point past the end.
    f.body->m_nInitValue = 3;
    f.body->m_nCurrentValue = 3;
    // Unlike ChildAt and InsertElement, DetachChild does not read -1 as the last row; an index
    // must be within 0 to count - 1.
    EXPECT_FALSE(f.body->DetachChild(3, -1));
    EXPECT_FALSE(f.body->DetachChild(-1, -1));
    EXPECT_FALSE(f.body->DetachChild(0, 3));  // no fourth row to reach into
    // Detaching hands the row back without deleting it. The pointer has to be picked up first,
    // because afterwards index 1 holds row3.
    std::unique_ptr<CElement> taken(f.body->m_rows[1]);
    EXPECT_TRUE(f.body->DetachChild(1, -1));
    EXPECT_EQ(f.body->m_rows.size(), 2u);
    EXPECT_EQ(f.body->m_nInitValue, 2);
    EXPECT_EQ(f.body->m_nCurrentValue, 2);
    EXPECT_EQ(taken->m_strName, CString(u"row2"));

    // Numbering follows the present order, so row3 gets index 1 now that the gap is closed.
    f.body->NumberChildren(-1);
    EXPECT_EQ(f.body->m_rows[1]->m_nIndex, 1);
    EXPECT_EQ(f.body->m_rows[1]->m_nSubIndex, -1);
}

TEST(GuiList, ChildPropertyGoesOnlyToTheGivenRow)
{
    ListFixture f;
    f.AddRows({100, 100, 100});
    // The last argument counts rows from 1, unlike the indexes of ChildAt: 2 is row2 itself. The
    // name must match as well, so a number alone does not select the row.
    EXPECT_TRUE(f.body->SetChildProperty(0, u"row2", u"visible", u"0", 2));
    EXPECT_FALSE(f.body->SetChildProperty(0, u"row2", u"visible", u"0", 3));  // row 3 is not row2
    EXPECT_TRUE(f.body->SetChildProperty(0, u"row3", u"visible", u"0", 0));   // any row
    EXPECT_TRUE(f.body->SetChildProperty(0, u"row3", u"visible", u"0", 9));   // past the count: any row
    // Searching the whole list still fails when no row has the name.
    EXPECT_FALSE(f.body->SetChildProperty(0, u"nobody", u"visible", u"0", 0));
}

TEST(GuiList, CopyLeavesFixedElementsAndLinkKey)
{
    ListFixture f;
    // The source is given values that differ from a new body's, so the expectations can tell what
    // was copied from what was left at its starting state.
    f.body->m_fixedElements.push_back(f.NewRow(u"fixed", 10, 10));
    f.body->m_strLinkKey = u"other";
    f.body->m_nHasLink = 1;
    f.body->m_strLink = u"x.y";
    f.body->m_nLayoutType = 4;
    f.body->m_nDirection = 1;
    f.body->m_ptScroll = {0, -40};
    CElement target(TestKinds(), nullptr, nullptr, nullptr);
    target.m_nKind = GUI_KIND_LIST;
    auto* copy = static_cast<CListElement*>(f.body->CopyInto(&target));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(target.m_pListBody, copy);
    EXPECT_TRUE(copy->m_fixedElements.empty());
    // The link is copied but its key is not: the copy has "value" where the source holds "other".
    EXPECT_EQ(copy->m_strLinkKey, CString(u"value"));
    EXPECT_EQ(copy->m_strLink, CString(u"x.y"));
    EXPECT_EQ(copy->m_nLayoutType, 4);
    EXPECT_EQ(copy->m_ptScroll, (CGuiPoint{0, -40}));
    EXPECT_EQ(copy->m_pElement, &target);
    // Without a target there is nowhere to attach a copy, so none is returned.
    EXPECT_EQ(f.body->CopyInto(nullptr), nullptr);
    // The copy belongs to its target, so it is released through the target and not deleted here.
    target.DeleteBodies();
}

// ---- named properties ----

TEST(GuiList, MaskShowsRowsByCommaTerminatedEntries)
{
    struct Row {
        const char16_t* mask;
        std::vector<double> shown;
    };
    // A terminated entry above 0 shows its row, so " 2" shows while "-1" and "x" hide. Rows left
    // without an entry are hidden too, which is why "0," empties the whole list.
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
        // The result is false even when the mask changes rows, so it must not be read as a success
        // flag; the effect is checked through Shown.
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
    // Numbers count from 1 and rows not named become hidden. The first number decides whether the
    // text is used: "2,9," shows row 2 and skips 9, while "4,1," is dropped whole although row 1
    // exists.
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
        // As with the mask, false comes back whether or not the rows changed.
        EXPECT_FALSE(f.Set(u"list", row.list));
        EXPECT_EQ(f.Shown(), row.shown) << CString(row.list).ToUtf8();
    }
}

TEST(GuiList, HidingTheCurrentRowMovesToTheFirstShown)
{
    ListFixture f;
    f.AddRows({100, 100, 100});
    // The mask hides rows 1 and 2, so the current row disappears and row 3 is the first one left
    // to move to.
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
    // The starts are 0, 100, 220, 300 and 400, so value 3 must scroll to 220, stored as -220
    // because the scroll is the content's shift.
    f.AddRows({100, 120, 80, 100, 100});
    EXPECT_FALSE(f.Set(u"value", u"0"));
    EXPECT_FALSE(f.Set(u"value", u"-2"));
    EXPECT_FALSE(f.Set(u"value", u"1"));  // the current value
    EXPECT_FALSE(f.Set(u"value", u"abc"));
    EXPECT_TRUE(f.Set(u"value", u"3"));
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-220, 0}));
    // 7 is above the row count of 5. It is accepted as a new value, but there is no row start to
    // scroll to.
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
    // The starts are 0, 100 and 220, so content position 150 lies inside row 2 and makes it
    // current without snapping to its start.
    EXPECT_TRUE(f.Set(u"moveValue", u"150"));
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-150, 0}));
    EXPECT_EQ(f.body->m_nCurrentValue, 2);
    // The limit is the start of the last row, 220, and not the content end at 300. A refused
    // position leaves the scroll as it was.
    EXPECT_FALSE(f.Set(u"moveValue", u"221"));  // beyond the last row
    EXPECT_EQ(f.Get(u"moveValue"), "150");
    // "length" is the start of the last shown row, 220 here, and so the largest position moveValue
    // takes. ContentLength is a different figure that includes the last row's own size.
    EXPECT_EQ(f.Get(u"length"), "220");
    EXPECT_EQ(f.Get(u"total"), "3");
    EXPECT_EQ(f.Get(u"countAll"), "3");
    // With two rows hidden, both numVisible and count report the one still shown.
    f.Set(u"mask", u"1,0,0,");
    EXPECT_EQ(f.Get(u"numVisible"), "1");
    EXPECT_EQ(f.Get(u"count"), "1");
    EXPECT_EQ(f.Get(u"selection"), "");
    // Bit 0x1000 is set before the read; with it, set_selection gives the stored selection,
    // whereas selection read as empty just before.
    f.body->m_nFlags |= 0x1000;
    f.body->m_nSelection = 4;
    EXPECT_EQ(f.Get(u"set_selection"), "4");
    EXPECT_EQ(f.Get(u"nonsense"), "");

    // The offset is stored although the call returns false; the read-back is what proves it.
    EXPECT_FALSE(f.Set(u"offset", u"12"));
    EXPECT_EQ(f.Get(u"offset"), "12");
    EXPECT_FALSE(f.Set(u"type", u"hfield"));  // the current name
    EXPECT_FALSE(f.Set(u"type", u"vfieldx"));
    // hvfieldp is family 1 with direction 2. A real change of type starts again from scroll zero,
    // since a position along the old axis means nothing in the new layout.
    EXPECT_TRUE(f.Set(u"type", u"hvfieldp"));
    EXPECT_EQ(f.body->m_nDirection, 2);
    EXPECT_EQ(f.body->m_nHasP, 1);
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{}));
    EXPECT_EQ(f.Get(u"type"), "hvfieldp");
    // With direction 2 there is no single axis to measure along, so both positions read as empty
    // and setting one is refused.
    EXPECT_EQ(f.Get(u"moveValue"), "");
    EXPECT_EQ(f.Get(u"length"), "");
    EXPECT_FALSE(f.Set(u"moveValue", u"10"));
}

TEST(GuiList, LengthWithoutShownRowsIsZero)
{
    ListFixture f;
    f.AddRows({100, 100});
    // The single entry hides row 1 and the missing second entry hides row 2. The length is then
    // "0", not the empty text that a layout without an axis gives.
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
    // Later calls scroll by the pointer's movement since the previous one: 300 to 250 is -50, and
    // the release at 170 adds -80 to make -130.
    f.body->PreviewDrag(250, 40);
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-50, 0}));
    EXPECT_TRUE(f.body->PreviewEndDrag(170, 40));  // content position 130
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-130, 0}));
    // Position 130 is inside row 2, which runs from 100 to 200. The drag was moving towards later
    // rows, so the glide aims at the next start, 200, and not back at 100.
    EXPECT_EQ(f.body->m_ptSnapTarget, (CGuiPoint{200, 0}));
    // OnTimer returns true while the glide has further to go. One step of 50 leads from 130 to
    // 180, and the remaining 20 is less than a step, so the scroll is set on 200 and the glide
    // ends.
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
    // The release lands exactly on row 2's start, but it is still a movement of 60, so the glide
    // carries on to 200 instead of stopping.
    EXPECT_TRUE(f.body->PreviewEndDrag(200, 40));
    EXPECT_EQ(f.body->m_nCurrentValue, 2);
    // After the first step 50 remains, which is a full step and not less, so a second tick is
    // needed. At 130 the remainder was 20 and one tick was enough.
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
        // The direction is set before AddRows because AddRows lays the rows out along it.
        f.body->m_nDirection = direction;
        f.body->m_nLayoutType = direction;
        f.AddRows({100, 100, 100});
        f.body->m_ptScroll = f.body->m_nDirection == 1 ? CGuiPoint{0, -60} : CGuiPoint{-60, 0};
        // A positive step moves the content back towards the start, since the scroll is negative
        // for positions further on.
        f.body->m_ptFlingStep = direction == 1 ? CGuiPoint{0, 50} : CGuiPoint{50, 0};
        f.body->m_ptSnapTarget = direction == 1 ? CGuiPoint{0, 100} : CGuiPoint{100, 0};
        // The anchor must differ from GUI_NO_POINT, which is what a finished glide leaves behind.
        f.body->m_ptDragAnchor = {0, 0};
        bool going = f.body->OnTimer();  // 60 - 50 = 10
        // The same numbers end differently by direction. A horizontal list reaching 10 finishes
        // and is set on the target at 100, while a vertical one stays at 10 and asks for another
        // tick.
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
    // The step records the direction of movement even though the scroll itself was held at 0.
    EXPECT_EQ(f.body->m_ptFlingStep, (CGuiPoint{50, 0}));
    f.body->PreviewDrag(-400, 40);  // far past the end: the last row's start
    // The pointer moved by -550, but the scroll stops at the last row's start, 200, not at the
    // content end of 300. The step is likewise held to 50.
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
    // Value and scroll are set as a matching pair, row 2 and its start at 100, because cancelling
    // goes back to the current row's start.
    f.body->m_nCurrentValue = 2;
    f.body->m_ptScroll = {-100, 0};
    f.body->PreviewDrag(200, 40);
    f.body->PreviewDrag(170, 40);
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-130, 0}));
    // GUI_NO_COORD in both coordinates means the drag is cancelled, not released. The scroll jumps
    // from 130 back to 100 at once and the step is cleared, so no timer work is left.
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
    // 250 lies past the last row's start at 200, a position that a drag without wrap-around would
    // not reach.
    f.body->m_ptScroll = {-250, 0};
    f.body->PreviewDrag(200, 40);
    f.body->PreviewDrag(100, 40);  // content position 350: one length on, row 1 at 50
    // 350 less the content length of 300 is 50, which falls in row 1. Without wrap-around the drag
    // would have stopped at 200.
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{-50, 0}));
    EXPECT_EQ(f.body->m_nCurrentValue, 1);
    // Released moving towards later rows at the last row, the target is one content length on.
    f.body->m_nCurrentValue = 3;
    f.body->m_ptScroll = {-250, 0};
    // The anchor is set by hand in place of an arming call. The step towards later rows is left
    // over from the drag above, so this part depends on running after it.
    f.body->m_ptDragAnchor = {100, 40};
    EXPECT_TRUE(f.body->PreviewEndDrag(100, 40));
    EXPECT_EQ(f.body->m_ptSnapTarget, (CGuiPoint{300, 0}));
    // From 250 one step reaches 300 exactly, and taking off one content length gives 0, the start
    // of row 1.
    EXPECT_FALSE(f.body->OnTimer());  // 300 lies within a step: wraps to row 1 at 0
    EXPECT_EQ(f.body->m_ptScroll, (CGuiPoint{}));
    EXPECT_EQ(f.body->m_nCurrentValue, 1);
}

// ---- with the element node ----

namespace {

// A row as the element writes it back (kind "none", an empty body).
std::string RowJson(const char* name, int x, int y, int width, int height, const char* visible)
{
    // The visibility is passed as text and pasted in as it stands, so a test controls the exact
    // digits of the number.
    return std::string(R"({"body":{},"depth":1,"expand":0,"fixtype":0,"height":)") + std::to_string(height) +
           R"(,"lock":0,"name":")" + name + R"(","pos":0,"type":"none","visible":)" + visible +
           R"(,"width":)" + std::to_string(width) + R"(,"x":)" + std::to_string(x) + R"(,"y":)" +
           std::to_string(y) + "}";
}

std::string ListJson(const char* type, const std::string& rows, int value = 1)
{
    // The fixed element goes under "elements" and the rows go under "groups"; the body reads them
    // into m_fixedElements and m_rows.
    return std::string(R"({"body":{"circle":0,"elements":[)") + RowJson("fixed", 0, 0, 20, 20, "1.0") +
           R"(],"expand":1,"fieldwidth":320,"flags":3,"groups":[)" + rows +
           R"(],"offset":0,"pos":0,"select":0,"type":")" + type + R"(","value":)" + std::to_string(value) +
           R"(},"depth":1,"expand":0,"fixtype":0,"height":60,"lock":0,"name":"L","pos":0,"type":"list",)"
           R"("visible":1.0,"width":300,"x":10,"y":20})";
}

std::string ThreeRows(const char* secondVisible = "1.0")
{
    // Widths and heights differ from row to row, so a layout along the wrong side gives wrong
    // numbers: starts are 0, 100, 220 across and 0, 30, 70 down.
    return RowJson("r1", 0, 0, 100, 30, "1.0") + "," + RowJson("r2", 0, 0, 120, 40, secondVisible) + "," +
           RowJson("r3", 0, 0, 80, 50, "1.0");
}

}  // namespace

TEST(GuiListElement, RoundTripWithRowsAndWithoutChildren)
{
    // 0.30000001192092896 is 0.3 rounded to single precision and printed with 17 digits. It checks
    // that the visibility is written without losing digits.
    const std::string text = ListJson("vfield", ThreeRows("0.30000001192092896"), 2);
    CElement list(TestKinds(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(list.ReadJson(ParseGuiJson(text.c_str()), 0, true));
    ASSERT_NE(list.m_pListBody, nullptr);
    EXPECT_EQ(list.m_pListBody->m_rows.size(), 3u);
    EXPECT_EQ(list.m_pListBody->m_fixedElements.size(), 1u);
    EXPECT_EQ(list.m_pListBody->m_rows[1]->m_pParent, &list);
    Json::Value out;
    list.WriteJson(out, -1, false);
    // Both sides pass through the same writer, so the comparison is about content and not about
    // the key order or spacing of the source text.
    EXPECT_EQ(WriteGuiJsonText(out), WriteGuiJsonText(ParseGuiJson(text.c_str())));
    EXPECT_NE(WriteGuiJsonText(out).find("0.30000001192092896"), std::string::npos);

    Json::Value bare;
    list.WriteJson(bare, -1, true);
    EXPECT_FALSE(bare["body"].isMember("elements"));
    EXPECT_FALSE(bare["body"].isMember("groups"));
    EXPECT_EQ(bare["body"]["value"].asInt(), 2);

    // A shallow clone through JSON keeps no rows; a full one keeps them all.
    std::unique_ptr<CElement> shallow(list.CloneShallowViaJson());
    ASSERT_NE(shallow, nullptr);
    ASSERT_NE(shallow->m_pListBody, nullptr);
    EXPECT_TRUE(shallow->m_pListBody->m_rows.empty());
    std::unique_ptr<CElement> copy(list.Duplicate());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->m_pListBody, nullptr);
    ASSERT_EQ(copy->m_pListBody->m_rows.size(), 3u);
    // The full copy keeps the rows but drops the fixed elements, as CopyInto does, and its rows
    // point to the new element as their parent.
    EXPECT_TRUE(copy->m_pListBody->m_fixedElements.empty());
    EXPECT_EQ(copy->m_pListBody->m_rows[0]->m_pParent, copy.get());
}

TEST(GuiListElement, LayoutOfEveryLayoutName)
{
    for (int type = 0; type < LIST_LAYOUT_COUNT; ++type) {
        const std::string name = CString(ListLayoutNames[type]).ToUtf8();
        for (bool hidden : {false, true}) {
            const std::string text = ListJson(name.c_str(), ThreeRows(hidden ? "0.0" : "1.0"), 2);
            CElement list(TestKinds(), nullptr, nullptr, nullptr);
            ASSERT_TRUE(list.ReadJson(ParseGuiJson(text.c_str()), 0, false)) << name;
            CListElement* body = list.m_pListBody;
            ASSERT_NE(body, nullptr);
            const int direction = type % 3;
            // Families 1 to 3 combine the P and M marks, and 4 to 6 combine free and fix; family 0
            // has none of them.
            const int family = type / 3;
            EXPECT_EQ(body->m_nLayoutType, type);
            EXPECT_EQ(body->m_nDirection, direction) << name;
            EXPECT_EQ(body->m_nHasP, family == 1 || family == 3) << name;
            EXPECT_EQ(body->m_nHasM, family == 2 || family == 3) << name;
            EXPECT_EQ(body->m_nIsFree, family == 4 || family == 6) << name;
            EXPECT_EQ(body->m_nIsFix, family == 5 || family == 6) << name;
            std::vector<CGuiPoint> want;
            int length = 0;
            CGuiPoint scroll;
            if (direction == 0) {
                // A hidden row still gets a position but takes up no length, so row 3 moves to 100
                // and the content is 100 + 80 = 180 long.
                want = hidden ? std::vector<CGuiPoint>{{0, 0}, {100, 0}, {100, 0}}
                              : std::vector<CGuiPoint>{{0, 0}, {100, 0}, {220, 0}};
                length = hidden ? 180 : 300;
                scroll = {-100, 0};  // row 2, or the next shown row at the same place
            } else if (direction == 1) {
                // The same down the page: with row 2 hidden, row 3 starts at 30 and the length is
                // 30 + 50 = 80.
                want = hidden ? std::vector<CGuiPoint>{{0, 0}, {0, 30}, {0, 30}}
                              : std::vector<CGuiPoint>{{0, 0}, {0, 30}, {0, 70}};
                length = hidden ? 80 : 120;
                scroll = {0, -30};
            } else {
                want = {{0, 0}, {0, 0}, {0, 0}};  // all rows stacked at the list's corner
            }
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(body->m_rows[i]->m_ptPageOrigin, want[i]) << name << " row " << i << " hidden " << hidden;
                // Every row is placed at the list's corner moved by the scroll.
                EXPECT_EQ(body->m_rows[i]->GetOffset(), (CGuiPoint{10 + scroll.x, 20 + scroll.y})) << name;
            }
            EXPECT_EQ(body->ContentLength(), length) << name;
            EXPECT_EQ(body->m_ptScroll, scroll) << name << " hidden " << hidden;
        }
    }
}

TEST(GuiListElement, ScrolledRowsWithTheListPositionAndOffset)
{
    const std::string text = ListJson("hfield", ThreeRows(), 3);
    CElement list(TestKinds(), nullptr, nullptr, nullptr);
    Json::Value value = ParseGuiJson(text.c_str());
    value["body"]["offset"] = 5;
    ASSERT_TRUE(list.ReadJson(value, 0, false));
    CListElement* body = list.m_pListBody;
    list.SetOrigin(1000, 500);  // where the list's own container puts it
    // Scrolling comes after the move, so the rows are checked against the list's new origin.
    body->ScrollToValue();
    EXPECT_EQ(body->m_ptScroll, (CGuiPoint{-220, 0}));
    // The sum is 795: the container's 1000, the list's 10, the scroll of -220 and the body's
    // offset of 5.
    EXPECT_EQ(body->m_rows[2]->GetOffset(), (CGuiPoint{1000 + 10 - 220 + 5, 520}));
    // Fixed elements follow the list's position but take neither the scroll nor the offset.
    EXPECT_EQ(body->m_fixedElements[0]->GetOffset(), (CGuiPoint{1010, 520}));
    // The clip rectangle moves with the list and keeps its size of 300 by 60; scrolling does not
    // shift it, and the rows clip against the same rectangle.
    EXPECT_EQ(body->m_rectClip, (CGuiRect{1010, 520, 1310, 580}));
    EXPECT_EQ(body->m_rows[0]->GetClipRect(), body->m_rectClip);
}

TEST(GuiListElement, VerticalWrapAroundMovesARowAboveTheClipBelowTheOthers)
{
    CDeviceProject project;
    std::string rows;
    for (const char* name : {"r1", "r2", "r3"}) {
        if (!rows.empty())
            rows += ",";
        rows += std::string(R"({"name":")") + name +
                R"(","type":"list","x":0,"y":0,"width":100,"height":50,"body":{"value":1}})";
    }
    const std::string text = std::string(R"({"name":"L","type":"list","x":0,"y":0,"width":100,"height":100,)") +
                             R"("body":{"value":1,"type":"vfield","circle":1,"groups":[)" + rows + "]}}";
    CElement list(TestKinds(), nullptr, &project, nullptr);
    ASSERT_TRUE(list.ReadJson(ParseGuiJson(text.c_str()), 0, false));
    CListElement* body = list.m_pListBody;
    ASSERT_EQ(body->ContentLength(), 150);
    body->SetScroll({0, -60});  // row 1 lies at -60..-10, wholly above the clip rectangle
    // Row 1 is moved on by one content length, -60 + 150 = 90. It then covers 90 to 140, right
    // below row 3 at 40 to 90, and its top 10 units lie inside the list's height of 100.
    EXPECT_EQ(body->m_rows[0]->GetOffset(), (CGuiPoint{0, 90}));
    EXPECT_EQ(body->m_rows[1]->GetOffset(), (CGuiPoint{0, -60}));
    EXPECT_EQ(body->m_rows[2]->GetOffset(), (CGuiPoint{0, -60}));
    EXPECT_TRUE(body->m_rows[0]->IsRendered());
}

TEST(GuiListElement, ChildPropertyByRowReachesTheRowAndRelaysTheList)
{
    const std::string text = ListJson("hfield", ThreeRows(), 1);
    CElement list(TestKinds(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(list.ReadJson(ParseGuiJson(text.c_str()), 0, false));
    CListElement* body = list.m_pListBody;
    // Row 3 is r3, so the name does not match and r2 must stay shown.
    EXPECT_FALSE(list.SetChildProperty(0, u"r2", u"visible", u"0", 3));
    EXPECT_EQ(body->m_rows[1]->m_fRunVisible, 1.0);
    // Going through the element also lays the list out again, which moves r3 from 220 to 100.
    EXPECT_TRUE(list.SetChildProperty(0, u"r2", u"visible", u"0", 2));
    EXPECT_EQ(body->m_rows[1]->m_fRunVisible, 0.0);
    EXPECT_EQ(body->m_rows[2]->m_ptPageOrigin, (CGuiPoint{100, 0}));  // the gap closed
    EXPECT_TRUE(list.SetChildProperty(0, u"r3", u"x", u"7", 0));
    EXPECT_EQ(body->m_rows[2]->m_rect.left, 7);
    EXPECT_EQ(list.FindByName(u"r3", u"", u"", u""), body->m_rows[2]);
    EXPECT_EQ(list.FindByName(u"L", u"", u"", u""), &list);
    EXPECT_EQ(list.GetProperty(u"numVisible").ToUtf8(), "2");
}

TEST(GuiListElement, InsertedRowOnAShownListIsActivated)
{
    CDeviceProject project;
    const std::string text = ListJson("hfield", ThreeRows(), 1);
    CElement list(TestKinds(), nullptr, &project, nullptr);
    ASSERT_TRUE(list.ReadJson(ParseGuiJson(text.c_str()), 0, false));
    list.Activate(GUI_CURRENT_PAGE_OWNER);
    ASSERT_TRUE(list.IsActive());
    // The row starts without parent or project; inserting it into the list has to supply both, and
    // also activate it because the list is already active.
    auto* row = new CElement(TestKinds(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(row->ReadJson(ParseGuiJson(R"({"name":"new","type":"list","width":50,"height":10,"body":{"value":1}})"),
                              0, true));
    ASSERT_TRUE(list.m_pListBody->InsertElement(row, 1));
    EXPECT_EQ(row->m_pParent, &list);
    EXPECT_EQ(row->m_pProject, &project);
    EXPECT_TRUE(row->IsActive());
    // r2 is now at index 2 and starts at 100 + 50 = 150, so the insertion also laid the rows out
    // again.
    EXPECT_EQ(list.m_pListBody->m_rows[2]->m_ptPageOrigin, (CGuiPoint{150, 0}));
}

TEST(GuiListElement, DragReleaseAndGlideThroughTheElementOnAHandTickedCanvas)
{
    CDeviceProject project;
    std::string rows;
    for (const char* name : {"r1", "r2", "r3"}) {
        if (!rows.empty())
            rows += ",";
        rows += RowJson(name, 0, 0, 100, 60, "1.0");
    }
    const std::string text = ListJson("hfield", rows, 1);
    HandTickedCanvas canvas;  // outlives the list, which stops its timer when destroyed
    CElement list(TestKinds(), nullptr, &project, nullptr);
    ASSERT_TRUE(list.ReadJson(ParseGuiJson(text.c_str()), 0, false));
    list.Activate(GUI_CURRENT_PAGE_OWNER);
    // Passes a fired timer back to the element it was started for, as the glide depends on OnTimer
    // being called.
    canvas.onFire = [](void* object, int) { static_cast<CElement*>(object)->OnTimer(); };
    EXPECT_FALSE(list.PreviewHitTest(160, 40, 0));  // a list only gets ready to be dragged
    ASSERT_TRUE(list.m_bHeld);
    EXPECT_FALSE(list.PreviewPress(160, 40, &canvas, 0));  // a list is never the pressed element
    // The 40 units across the axis do not count, and 9 along it are still below the distance that
    // starts a drag.
    EXPECT_FALSE(list.PreviewMove(false, 151, 80, &canvas, 0));  // 9 along the axis: no scroll yet
    EXPECT_TRUE(list.PreviewMove(false, 149, 40, &canvas, 0));  // 11: the drag starts here
    // The scroll is measured from 149, where the drag began, and not from the press at 160: 149 -
    // 99 = 50. The first 11 units therefore do not make the content jump.
    EXPECT_TRUE(list.PreviewMove(false, 99, 40, &canvas, 0));
    EXPECT_EQ(list.m_pListBody->m_ptScroll, (CGuiPoint{-50, 0}));
    list.PreviewRelease(19, 40, 0);  // content position 130
    EXPECT_EQ(list.m_pListBody->m_ptScroll, (CGuiPoint{-130, 0}));
    ASSERT_TRUE(canvas.Running(&list));
    EXPECT_EQ(canvas.calls.back().seconds, 0.2);
    // As in the body's own test, one tick covers the way from 130 to 200, and the element then
    // stops its timer.
    EXPECT_TRUE(canvas.Fire(&list));
    EXPECT_EQ(list.m_pListBody->m_ptScroll, (CGuiPoint{-200, 0}));
    EXPECT_EQ(list.m_pListBody->m_nCurrentValue, 3);
    EXPECT_FALSE(canvas.Running(&list));
    EXPECT_FALSE(list.m_bScrolling);
}

TEST(GuiListElement, ValueInPreviewRefreshesOnceAfterATenthOfASecond)
{
    struct CanvasFrame : GuiFrame {
        void InvalidateCanvas() override { ++invalidated; }
        int invalidated = 0;
    };
    // Canvas, frame, control system and project are declared before the list, so they are still
    // alive when the list is destroyed.
    HandTickedCanvas canvas;
    canvas.onFire = [](void* object, int) { static_cast<CElement*>(object)->OnTimer(); };
    CanvasFrame frame;
    ControlSystemProject system;
    CDeviceProject project(nullptr, &frame, frame.GetTextureCache());
    ASSERT_TRUE(project.IsPreviewMode());
    const std::string text = ListJson("hfield", ThreeRows(), 1);
    CElement list(TestKinds(), nullptr, &project, nullptr);
    ASSERT_TRUE(list.ReadJson(ParseGuiJson(text.c_str()), 0, false));

    // Without the control-system link the list does not reach the frame: no refresh.
    EXPECT_TRUE(list.SetProperty(u"value", u"2", 0));
    EXPECT_EQ(list.m_pListBody->m_nRefreshMark, 0);
    EXPECT_TRUE(canvas.calls.empty());

    // The element reaches the frame and canvas through the project's control system, so these
    // links have to be in place before the next value is set.
    system.m_pOwner = &frame;
    system.m_pGuiCanvas = &canvas;
    project.m_pControlSystem = &system;
    EXPECT_TRUE(list.SetProperty(u"value", u"3", 0));
    EXPECT_EQ(list.m_pListBody->m_ptScroll, (CGuiPoint{-220, 0}));
    // The mark means that a refresh is pending. The frame is invalidated at once, and the timer
    // brings the later refresh.
    EXPECT_EQ(list.m_pListBody->m_nRefreshMark, 1);
    EXPECT_EQ(frame.invalidated, 1);
    EXPECT_EQ(list.m_pCanvas, &canvas);
    ASSERT_TRUE(canvas.Running(&list));
    EXPECT_EQ(canvas.calls.back().seconds, 0.1);
    EXPECT_EQ(canvas.calls.back().key, CGuiCanvas::ELEMENT_TIMER_KEY);
    list.m_bTouched = true;  // as the element is after the scene asked it
    EXPECT_TRUE(canvas.Fire(&list));
    // The tick clears the mark and ends the timer, so one value change leads to one delayed
    // refresh and not a repeating one.
    EXPECT_EQ(list.m_pListBody->m_nRefreshMark, 0);
    EXPECT_FALSE(canvas.Running(&list));
    // The control system is a local of this test, so the project lets go of it before the locals
    // are destroyed.
    project.m_pControlSystem = nullptr;
}
