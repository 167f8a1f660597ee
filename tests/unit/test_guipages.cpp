// Screens, pages, the project's page set and the access by page and element
// names: JSON objects, screen rules, page activation and paths, the page
// flags and the name index of named writes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/page.h"
#include "gui/screen.h"
#include "gui/structuregeneration.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/guitestsupport.h"
#include "tests/support/testkinds.h"

namespace {

// A project with hand-built screens. The screens are handed back before the
// project goes, so the test owns them whatever the project's destructor does.
struct ProjectFixture {
    CDeviceProject project;
    // Each entry joins the operation, the path as main/control/last, the element and the property.
    // Empty names still leave their separators, so a page miss on "Gone" reads "page Gone//"
    // followed by two spaces.
    std::vector<std::string> misses;

    ProjectFixture()
    {
        // The hook keeps the address of this fixture, so the fixture must stay where it was built.
        // A copied or moved one would still record into the first object's list.
        project.SetMissHook([this](const char* op, const CString& m, const CString& c, const CString& l,
                                   const CString& e, const CString& p) {
            misses.push_back(std::string(op) + " " + m.ToUtf8() + "/" + c.ToUtf8() + "/" + l.ToUtf8() + " " +
                             e.ToUtf8() + " " + p.ToUtf8());
        });
    }
    // The order matters here. The two owners take the screens first, then the current page is
    // cleared while its pages still exist, so hiding the old set touches live objects. The
    // project's pointers are nulled last, and the screens die when the locals go out of scope,
    // before the project member is destroyed.
    ~ProjectFixture()
    {
        std::unique_ptr<CScreen> portrait(project.m_pPortrait);
        std::unique_ptr<CScreen> landscape(project.m_pLandscape);
        project.SetCurrentPage(nullptr, false);
        project.m_pPortrait = nullptr;
        project.m_pLandscape = nullptr;
    }
    // Orientation 0 fills the portrait slot and any other value the landscape one. Call it at most
    // once per slot: a second call overwrites the pointer without deleting the screen that was
    // there.
    CScreen* AddScreen(int orientation)
    {
        CScreen* screen = new CScreen(TestKinds(), &project, orientation);
        (orientation == 0 ? project.m_pPortrait : project.m_pLandscape) = screen;
        return screen;
    }
};

// A null parent makes this a main page. The page goes straight into the list and does not pass
// through InsertPage, so its name is not made unique and its rectangle is not fitted to the
// screen. Several tests need that, for example to have two pages with the same name.
CPage* AddMainPage(CScreen* screen, const char16_t* name)
{
    CPage* page = new CPage(TestKinds(), screen, screen->m_pProject, nullptr);
    page->m_strName = name;
    screen->m_mainPages.push_back(page);
    return page;
}

// Screen and project are copied from the parent, so the parent has to be attached to its own
// screen before its sub-pages are added. Calling this on a main page and then on the result gives
// the control and last levels of a path.
CPage* AddSubPage(CPage* parent, const char16_t* name)
{
    CPage* page = new CPage(TestKinds(), parent->m_pScreen, parent->m_pProject, parent);
    page->m_strName = name;
    parent->m_subPages.push_back(page);
    return page;
}

// The element is pushed into the list directly, which the name index cannot notice by itself. The
// structure change is therefore noted by hand, and only after the name is set, so that the next
// lookup sees both the element and its name.
CElement* AddElement(CPage* page, const char16_t* name)
{
    CElement* element = new CElement(TestKinds(), page, page->m_pProject, nullptr);
    element->m_strName = name;
    page->m_elements.push_back(element);
    NoteStructureChanged();
    return element;
}

// Which pages of a tree are active, as "name" in tree order.
void ActiveNames(const CPage* page, std::vector<std::string>& out)
{
    // A page is listed before its sub-pages, and the walk goes down even where a page is inactive.
    // That way an active page under an inactive parent shows up: with only C active under M the
    // result is {"C"}.
    if (page->IsActive())
        out.push_back(page->m_strName.ToUtf8());
    for (const CPage* sub : page->m_subPages)
        ActiveNames(sub, out);
}

std::vector<std::string> ActiveNames(const CScreen* screen)
{
    std::vector<std::string> out;
    for (const CPage* page : screen->m_mainPages)
        ActiveNames(page, out);
    return out;
}

using Names = std::vector<std::string>;

}  // namespace

// ---- screen JSON ----

TEST(GuiScreen, ConstructionValuesByOrientation)
{
    // Orientation 7 stands for every value besides 0 and 1 in this test. It gets its own name but
    // shares the portrait size of 320 x 480.
    CScreen portrait(TestKinds(), nullptr, 0), landscape(TestKinds(), nullptr, 1), other(TestKinds(), nullptr, 7);
    EXPECT_EQ(portrait.m_strName, u"portrait");
    EXPECT_EQ(landscape.m_strName, u"landscape");
    EXPECT_EQ(other.m_strName, u"unknown");
    EXPECT_EQ(portrait.m_rect, (CGuiRect{0, 0, 320, 480}));
    EXPECT_EQ(landscape.m_rect, (CGuiRect{0, 0, 480, 320}));
    EXPECT_EQ(other.m_rect, (CGuiRect{0, 0, 320, 480}));
    EXPECT_EQ(portrait.m_nExpand, 1);
    EXPECT_EQ(portrait.m_nFixType, 0);
}

TEST(GuiScreen, ReadJsonTable)
{
    // The expected state after one read. A key of the wrong JSON type counts as missing: 800.0 and
    // "600" are not integers, so both sizes fall back to 320 x 480. For expand, true and 1 give 1,
    // false and 2 give 0, and the string "0" gives the default 1. Fix type 2 becomes 0 while 3 is
    // kept.
    struct Row {
        const char* json;
        int orientation;
        bool ok;
        const char16_t* name;
        int width, height, expand, fixtype, pages;
    };
    const Row rows[] = {
        // The size defaults are 320 x 480 for every orientation.
        {R"({"name":"L"})", 1, true, u"L", 320, 480, 1, 0, 0},
        {R"({"name":"P","width":800,"height":600})", 0, true, u"P", 800, 600, 1, 0, 0},
        {R"({"name":"P","width":800.0,"height":"600"})", 0, true, u"P", 320, 480, 1, 0, 0},
        {R"({"name":"P","fixtype":2})", 0, true, u"P", 320, 480, 1, 0, 0},
        {R"({"name":"P","fixtype":3})", 0, true, u"P", 320, 480, 1, 3, 0},
        {R"({"name":"P","expand":true})", 0, true, u"P", 320, 480, 1, 0, 0},
        {R"({"name":"P","expand":false})", 0, true, u"P", 320, 480, 0, 0, 0},
        {R"({"name":"P","expand":1})", 0, true, u"P", 320, 480, 1, 0, 0},
        {R"({"name":"P","expand":2})", 0, true, u"P", 320, 480, 0, 0, 0},
        {R"({"name":"P","expand":"0"})", 0, true, u"P", 320, 480, 1, 0, 0},
        {R"({"name":"caf\\u00E9"})", 0, true, u"caf\u00e9", 320, 480, 1, 0, 0},
        // Pages without a name are kept with the constructor's values.
        {R"({"name":"P","mainPages":[{"name":"A"},{"x":1},{"name":"B"}]})", 0, true, u"P", 320, 480, 1, 0, 3},
        {R"({"name":"P","mainPages":null})", 0, true, u"P", 320, 480, 1, 0, 0},
        {R"({"name":"P","mainPages":{"name":"A"}})", 0, true, u"P", 320, 480, 1, 0, 0},
        // Refused: the screen keeps what it had (name "keep", one page).
        {R"({"width":100})", 0, false, u"keep", 320, 480, 0, 3, 1},
        {R"({"name":5})", 0, false, u"keep", 320, 480, 0, 3, 1},
        {R"([1,2])", 0, false, u"keep", 320, 480, 0, 3, 1},
    };
    // The start values differ from the defaults on purpose. An accepted read without further keys
    // turns expand 0 into 1 and fix type 3 into 0, and drops the page "Old", while a refused read
    // leaves all of them. Without this preset a reset and an untouched screen would look alike.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        CScreen screen(TestKinds(), nullptr, row.orientation);
        screen.m_strName = u"keep";
        screen.m_nExpand = 0;
        screen.m_nFixType = 3;
        AddMainPage(&screen, u"Old");
        EXPECT_EQ(screen.ReadJson(ParseGuiJson(row.json), 0, true), row.ok);
        EXPECT_EQ(screen.m_strName, row.name);
        EXPECT_EQ(screen.m_rect, (CGuiRect{0, 0, row.width, row.height}));
        EXPECT_EQ(screen.m_nExpand, row.expand);
        EXPECT_EQ(screen.m_nFixType, row.fixtype);
        ASSERT_EQ(static_cast<int>(screen.m_mainPages.size()), row.pages);
    }
    // The table only counts pages, so a second screen looks at what was built. A main page gets
    // the screen that read it and no parent, and an entry without a name keeps the constructor's
    // "New Page".
    CScreen screen(TestKinds(), nullptr, 0);
    screen.ReadJson(ParseGuiJson(R"({"name":"P","mainPages":[{"name":"A"},{"x":1}]})"), 0, true);
    EXPECT_EQ(screen.m_mainPages[1]->m_strName, u"New Page");
    EXPECT_EQ(screen.m_mainPages[0]->m_pScreen, &screen);
    EXPECT_EQ(screen.m_mainPages[0]->m_pParent, nullptr);
}

TEST(GuiScreen, WriteJsonKeysAndRoundTrip)
{
    CScreen screen(TestKinds(), nullptr, 1);
    screen.m_strName = u"Land\u00e9";
    screen.m_nFixType = 3;
    screen.m_nExpand = 0;
    AddMainPage(&screen, u"Main_Page");
    Json::Value root;
    // The number given to the screen's WriteJson does not show in the result: the text written
    // here with 4 equals the one written below with 0.
    screen.WriteJson(root["landscapeView"], 4);
    const Json::Value& v = root["landscapeView"];
    EXPECT_EQ(v["fixtype"].asInt(), 3);
    // Names are escaped before they become JSON strings. The value holds a backslash, u and four
    // hex digits as plain characters, and ReadJson turns them back into one letter. This is why
    // the JSON texts in these tests carry a doubled backslash.
    EXPECT_EQ(v["name"].asString(), "Land\\u00E9");
    EXPECT_EQ(v["type"].asString(), "normal");
    EXPECT_EQ(v["width"].asInt(), 480);
    EXPECT_EQ(v["height"].asInt(), 320);
    EXPECT_EQ(v["expand"].asInt(), 0);
    ASSERT_TRUE(v["mainPages"].isArray());
    ASSERT_EQ(v["mainPages"].size(), 1u);
    EXPECT_EQ(v["mainPages"][0]["name"].asString(), "Main_Page");

    CScreen back(TestKinds(), nullptr, 1);
    // Reading and writing again must give the same text, which covers nested pages and keys that
    // are not checked one by one above.
    ASSERT_TRUE(back.ReadJson(v, 0, true));
    Json::Value again;
    back.WriteJson(again, 0);
    EXPECT_EQ(WriteGuiJsonText(again), WriteGuiJsonText(v));

    // Both clone calls hand over a new object that the caller must delete, hence the unique_ptr.
    // The full clone has to write the same JSON as its source, while the bare one takes name,
    // rectangle and fix type but no pages.
    std::unique_ptr<CScreen> clone(screen.CloneViaJson());
    Json::Value cloned;
    clone->WriteJson(cloned, 0);
    EXPECT_EQ(WriteGuiJsonText(cloned), WriteGuiJsonText(v));
    std::unique_ptr<CScreen> bare(screen.CloneWithoutPages());
    EXPECT_EQ(bare->m_strName, screen.m_strName);
    EXPECT_EQ(bare->m_rect, screen.m_rect);
    EXPECT_EQ(bare->m_nFixType, 3);
    EXPECT_TRUE(bare->m_mainPages.empty());
    EXPECT_FALSE(bare->CopySettingsFrom(nullptr));
}

TEST(GuiScreen, MainAndRemotePageLookups)
{
    CScreen screen(TestKinds(), nullptr, 0);
    EXPECT_EQ(screen.FindMainPage(), nullptr);
    EXPECT_EQ(screen.FirstMainPage(), nullptr);
    CPage* first = AddMainPage(&screen, u"Home");
    CPage* remote = AddMainPage(&screen, u"Remote_Page");
    // While no page is called "Main_Page", the first page in the list stands in for it. Adding one
    // with that name later, even behind others, takes the role over. The remote page lookup has no
    // such fallback and returns null when the name is missing.
    EXPECT_EQ(screen.FindMainPage(), first);
    EXPECT_EQ(screen.FindRemotePage(), remote);
    CPage* main = AddMainPage(&screen, u"Main_Page");
    AddMainPage(&screen, u"main_page");
    EXPECT_EQ(screen.FindMainPage(), main);
    EXPECT_EQ(screen.IndexOfPage(main), 2);
    EXPECT_EQ(screen.IndexOfPage(nullptr), -1);
    // An empty control name ends the path at the main page, so the last name "x" is ignored and
    // does not make the lookup fail.
    EXPECT_EQ(screen.FindPage(u"Main_Page", u"", u"x"), main);
    EXPECT_EQ(screen.FindPage(u"Nope", u"", u""), nullptr);
    CScreen noRemote(TestKinds(), nullptr, 0);
    AddMainPage(&noRemote, u"Home");
    EXPECT_EQ(noRemote.FindRemotePage(), nullptr);
}

// ---- page JSON ----

TEST(GuiPage, ReadJsonTable)
{
    // The expected state after one page read. The rectangle holds edges, not sizes: x 5, y 6,
    // width 10 and height 20 give {5, 6, 15, 26}. Type names are matched with their case, so
    // "anmBoth" gives 3 while "AnmBoth" is unknown and leaves the preset 2. A missing icon gives
    // 0, and fix type 1 becomes 0.
    struct Row {
        const char* json;
        bool ok;
        CGuiRect rect;
        int icon, type, anmType, module, expand, hbexpand, fixtype;
    };
    // The page sits on a landscape screen, so keys missing from its rectangle are filled from 480
    // x 320 and not from the 320 x 480 of a new page.
    const CGuiRect screenRect{0, 0, 480, 320};
    const Row rows[] = {
        // The reset leaves type and animation type alone (2 and 4 here).
        {R"({"name":"A"})", true, screenRect, 0, 2, 4, 0, 1, 0, 0},
        {R"({"name":"A","x":5,"y":6,"width":10,"height":20})", true, {5, 6, 15, 26}, 0, 2, 4, 0, 1, 0, 0},
        {R"({"name":"A","x":5.0,"width":"10"})", true, screenRect, 0, 2, 4, 0, 1, 0, 0},
        {R"({"name":"A","icon":7,"type":"anmBoth","anmType":""})", true, screenRect, 7, 3, 1, 0, 1, 0, 0},
        {R"({"name":"A","type":"AnmBoth","anmType":"None"})", true, screenRect, 0, 2, 4, 0, 1, 0, 0},
        {R"({"name":"A","type":"anmStart","anmType":"none"})", true, screenRect, 0, 1, 0, 0, 1, 0, 0},
        {R"({"name":"A","expand":0,"hbexpand":true,"fixtype":3})", true, screenRect, 0, 2, 4, 0, 0, 1, 3},
        {R"({"name":"A","expand":"x","hbexpand":1,"fixtype":1})", true, screenRect, 0, 2, 4, 0, 1, 1, 0},
        {R"({"name":"A","dmod":"M"})", true, screenRect, 0, 2, 4, 1, 1, 0, 0},
        // Refused: nothing changes (the values set below).
        {R"({"x":1})", false, {1, 2, 3, 4}, 9, 2, 4, 0, 0, 1, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        CScreen screen(TestKinds(), nullptr, 1);
        CPage page(TestKinds(), &screen, nullptr, nullptr);
        // Each preset differs from what a read without the key produces, except type and animation
        // type, which such a read keeps. The refused last row can then prove that nothing was
        // reset before the name was checked.
        page.m_rect = {1, 2, 3, 4};
        page.m_nIcon = 9;
        page.m_nType = 2;
        page.m_nAnmType = 4;
        page.m_nExpand = 0;
        page.m_nHbExpand = 1;
        page.m_nFixType = 3;
        EXPECT_EQ(page.ReadJson(ParseGuiJson(row.json), 0, true), row.ok);
        EXPECT_EQ(page.m_rect, row.rect);
        EXPECT_EQ(page.m_nIcon, row.icon);
        EXPECT_EQ(page.m_nType, row.type);
        EXPECT_EQ(page.m_nAnmType, row.anmType);
        EXPECT_EQ(page.m_nModule, row.module);
        EXPECT_EQ(page.m_nExpand, row.expand);
        EXPECT_EQ(page.m_nHbExpand, row.hbexpand);
        EXPECT_EQ(page.m_nFixType, row.fixtype);
    }
}

TEST(GuiPage, ConstructionAndRectangleFallbacks)
{
    // A new page without a screen starts at 320 x 480. The read of such a page does not keep that
    // rectangle, as the page "lone" shows further down.
    CPage fresh(TestKinds(), nullptr, nullptr, nullptr);
    EXPECT_EQ(fresh.m_strName, u"New Page");
    EXPECT_EQ(fresh.m_nIcon, 23);
    EXPECT_EQ(fresh.m_strCategory, u"Control");
    EXPECT_EQ(fresh.m_rect, (CGuiRect{0, 0, 320, 480}));
    EXPECT_FALSE(fresh.IsActive());

    // A library page (no screen) takes its parent page's rectangle for missing keys.
    CPage parent(TestKinds(), nullptr, nullptr, nullptr);
    parent.m_rect = {10, 20, 110, 220};
    CPage child(TestKinds(), nullptr, nullptr, &parent);
    ASSERT_TRUE(child.ReadJson(ParseGuiJson(R"({"name":"C","y":5})"), 0, true));
    // Only y is given, so x, width and height come from the parent. The parent is 110 - 10 = 100
    // wide and 220 - 20 = 200 high, and the child's bottom is 5 + 200 = 205. The size is
    // inherited, not the parent's bottom edge of 220.
    EXPECT_EQ(child.m_rect, (CGuiRect{10, 5, 110, 205}));
    // Neither screen nor parent: zeros.
    CPage lone(TestKinds(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(lone.ReadJson(ParseGuiJson(R"({"name":"C"})"), 0, true));
    EXPECT_EQ(lone.m_rect, (CGuiRect{0, 0, 0, 0}));

    // Sub-pages read with the parent's screen and the parent.
    CScreen screen(TestKinds(), nullptr, 0);
    CPage main(TestKinds(), &screen, nullptr, nullptr);
    // Three nested levels are read in one call. Each sub-page is linked to the page that read it
    // and shares its screen, and the level counts the parents: L lies under S and S under M, which
    // gives 2. An entry without a name is kept in its place, so the positions of the others do not
    // shift.
    ASSERT_TRUE(main.ReadJson(ParseGuiJson(R"({"name":"M","pages":[{"name":"S","pages":[{"name":"L"}]},{"x":3}]})"), 0, true));
    ASSERT_EQ(main.m_subPages.size(), 2u);
    EXPECT_EQ(main.m_subPages[0]->m_pParent, &main);
    EXPECT_EQ(main.m_subPages[0]->m_pScreen, &screen);
    EXPECT_EQ(main.m_subPages[1]->m_strName, u"New Page");
    EXPECT_EQ(main.m_subPages[0]->m_subPages[0]->m_strName, u"L");
    EXPECT_EQ(main.m_subPages[0]->m_subPages[0]->GetLevel(), 2);
}

TEST(GuiPage, WriteJsonModuleKeysAndEmptyLists)
{
    CPage page(TestKinds(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(page.ReadJson(ParseGuiJson(R"({"name":"P","category":"Audio Sys","remote":2,"anmType":""})"), 0, true));
    page.m_nAnmType = 4;
    Json::Value out;
    // Index -1 writes the page into the given value itself. An index from 0 on makes the value an
    // array and writes into that slot. The third argument leaves out the elements and sub-pages,
    // and the fourth writes a page even if it is external.
    page.WriteJson(out, -1, false, false);
    // The page has a category and a remote value of 2, but no module name. The keys remote and
    // category are written only along with dmod, so all three are missing here and both values are
    // lost in this output.
    EXPECT_FALSE(out.isMember("dmod"));
    EXPECT_FALSE(out.isMember("remote"));
    EXPECT_FALSE(out.isMember("category"));
    EXPECT_EQ(WriteGuiJsonText(out["elements"]), "[]");
    EXPECT_EQ(WriteGuiJsonText(out["pages"]), "[]");
    // Animation type 4 has an empty name, and so has type 1. Writing 4 and reading it back
    // therefore gives 1: the round trip does not preserve this value.
    EXPECT_EQ(out["anmType"].asString(), "");
    EXPECT_EQ(out["type"].asString(), "normal");
    CPage back(TestKinds(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(back.ReadJson(out, 0, true));
    EXPECT_EQ(back.m_nAnmType, 1);  // "" is the first empty animation type name

    CPage module(TestKinds(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(module.ReadJson(
        ParseGuiJson(R"({"name":"P","dmod":"Mod\\u00E9\\u4E2D","category":"Lights","remote":1,"width":10,"height":10})"), 0,
        true));
    Json::Value m;
    // The target starts as a null value, and writing at index 2 turns it into an array. A module
    // page keeps its category and remote value, and these survive the read below.
    module.WriteJson(m, 2, true, false);
    ASSERT_TRUE(m.isArray());
    EXPECT_EQ(m[2]["dmod"].asString(), "Mod\\u00E9\\u4E2D");
    EXPECT_EQ(m[2]["remote"].asInt(), 1);
    EXPECT_EQ(m[2]["category"].asString(), "Lights");
    EXPECT_FALSE(m[2].isMember("elements"));  // children omitted
    EXPECT_FALSE(m[2].isMember("pages"));
    CPage again(TestKinds(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(again.ReadJson(m[2], 0, true));
    EXPECT_EQ(again.m_strDmod, u"Mod\u00e9\u4e2d");
    EXPECT_EQ(again.m_nRemote, 1);
    EXPECT_EQ(again.m_strCategory, u"Lights");
}

TEST(GuiPage, ExternalPagesAreSkippedAndDetached)
{
    CScreen screen(TestKinds(), nullptr, 0);
    CPage* main = AddMainPage(&screen, u"M");
    AddSubPage(main, u"A");
    CPage* external = AddSubPage(main, u"Ext");
    external->m_nExternal = 1;
    AddSubPage(main, u"B");
    Json::Value out;
    main->WriteJson(out, -1, false, false);
    // The skipped external page leaves no hole: "B" is the third sub-page but the second entry
    // written. Positions in the JSON can therefore differ from positions in m_subPages.
    ASSERT_EQ(out["pages"].size(), 2u);
    EXPECT_EQ(out["pages"][0]["name"].asString(), "A");
    EXPECT_EQ(out["pages"][1]["name"].asString(), "B");
    Json::Value none;
    // A direct write of an external page leaves the target null unless the last argument forces
    // it, so a caller has to expect an untouched value.
    external->WriteJson(none, -1, false, false);
    EXPECT_TRUE(none.isNull());
    Json::Value forced;
    external->WriteJson(forced, -1, false, true);
    EXPECT_EQ(forced["name"].asString(), "Ext");

    // Emptying the parent detaches the external page instead of deleting it.
    std::unique_ptr<CPage> keep(external);
    // Until this call both the parent's list and "keep" point to the external page. Reset drops it
    // from the list and clears its links, which leaves "keep" as the only owner. If the page
    // stayed in the list it could be deleted twice.
    main->Reset();
    EXPECT_TRUE(main->m_subPages.empty());
    EXPECT_EQ(external->m_pParent, nullptr);
    EXPECT_EQ(external->m_pScreen, nullptr);
    EXPECT_EQ(external->m_strName, u"Ext");
}

// ---- activation and paths ----

TEST(GuiPageAccess, ActivationKeepsFirstOwner)
{
    CPage page(TestKinds(), nullptr, nullptr, nullptr);
    int a = 0, b = 0;
    page.Activate(&a);
    // The owner is just an address that is stored and compared. A second Activate on an active
    // page does not replace it, and Deactivate clears it whoever calls, so that the next Activate
    // can set a new one.
    page.Activate(&b);
    EXPECT_TRUE(page.IsActive());
    EXPECT_EQ(page.m_pActivationOwner, &a);
    page.Deactivate();
    EXPECT_FALSE(page.IsActive());
    EXPECT_EQ(page.m_pActivationOwner, nullptr);
    page.Deactivate();  // harmless on an inactive page
    EXPECT_FALSE(page.IsActive());
}

TEST(GuiPageAccess, OpenAndCloseAlongPaths)
{
    CScreen screen(TestKinds(), nullptr, 0);
    CPage* main = AddMainPage(&screen, u"M");
    CPage* s1 = AddSubPage(main, u"S1");
    AddSubPage(s1, u"L1");
    AddSubPage(s1, u"L2");
    CPage* s2 = AddSubPage(main, u"S2");
    AddSubPage(s2, u"L3");

    // An empty control name picks the first sub-page at each level and ignores the last name. A
    // lookup of "ignored" would have found nothing under S1, yet L1 is opened.
    main->Open(u"", u"ignored");
    EXPECT_EQ(ActiveNames(&screen), (Names{"M", "S1", "L1"}));
    EXPECT_EQ(main->m_pActivationOwner, GUI_CURRENT_PAGE_OWNER);

    main->Open(u"S1", u"L2");
    EXPECT_EQ(ActiveNames(&screen), (Names{"M", "S1", "L2"}));  // L1 closed: L2 is S1's current sub-page now

    // Close takes down the whole open path and also forgets the current sub-page, so the next Open
    // starts afresh and does not return to S1 and L2.
    main->Close();
    EXPECT_EQ(ActiveNames(&screen), Names{});
    EXPECT_EQ(main->m_pCurrentSubPage, nullptr);

    // The control name is given but the last name is empty, so the first sub-page of S2 is opened
    // with it.
    main->Open(u"S2", u"");
    EXPECT_EQ(ActiveNames(&screen), (Names{"M", "S2", "L3"}));
    // A sub-page name that matches nothing leaves the current sub-page as it was.
    main->Open(u"Nope", u"");
    EXPECT_EQ(main->m_pCurrentSubPage, s2);
    EXPECT_EQ(ActiveNames(&screen), (Names{"M", "S2", "L3"}));
    // Another sub-page closes the current one with its tree.
    main->Open(u"S1", u"L2");
    EXPECT_EQ(ActiveNames(&screen), (Names{"M", "S1", "L2"}));
}

TEST(GuiScreenAccess, GoToPageAndCloseAll)
{
    CScreen screen(TestKinds(), nullptr, 0);
    screen.GoToPage(u"", u"", u"");  // no pages: nothing
    CPage* a = AddMainPage(&screen, u"A");
    CPage* as = AddSubPage(a, u"AS");
    AddSubPage(as, u"AL");
    CPage* b = AddMainPage(&screen, u"B");
    AddSubPage(b, u"BS1");
    AddSubPage(b, u"BS2");
    CPage overlay(TestKinds(), nullptr, nullptr, nullptr);
    // The overlay is activated with a null owner, which still counts as active. Its state is what
    // tells whether GoToPage has closed it.
    overlay.Activate(nullptr);
    screen.m_pOverlayPages[3] = &overlay;

    // Unknown main name: nothing at all, the overlay stays.
    screen.GoToPage(u"Nope", u"", u"");
    // The main name is looked up before anything is closed. A wrong name therefore costs the user
    // neither the open page nor the overlays.
    EXPECT_EQ(screen.m_pCurrentPage, nullptr);
    EXPECT_EQ(screen.m_pOverlayPages[3], &overlay);

    // An empty main name opens the first page with its first sub-pages, whatever else is given.
    screen.GoToPage(u"", u"AS-not", u"x");
    EXPECT_EQ(screen.m_pCurrentPage, a);
    EXPECT_EQ(ActiveNames(&screen), (Names{"A", "AS", "AL"}));
    // A successful change of page both deactivates the overlay and empties its slot. The slot has
    // to be empty before the test ends, because the overlay is a local object that is destroyed
    // before the screen.
    EXPECT_EQ(screen.m_pOverlayPages[3], nullptr);
    EXPECT_FALSE(overlay.IsActive());

    // Opening B closes A with its whole tree, as the active names hold nothing of A. The control
    // name is honoured here because the main name is not empty.
    screen.GoToPage(u"B", u"BS2", u"");
    EXPECT_EQ(screen.m_pCurrentPage, b);
    EXPECT_EQ(ActiveNames(&screen), (Names{"B", "BS2"}));

    screen.CloseAll();
    EXPECT_EQ(screen.m_pCurrentPage, nullptr);
    EXPECT_EQ(ActiveNames(&screen), Names{});
}

TEST(GuiPageAccess, NavigationQueriesAndDepth)
{
    CScreen screen(TestKinds(), nullptr, 0);
    CPage* a = AddMainPage(&screen, u"A");
    CPage* b = AddMainPage(&screen, u"B");
    CPage* s1 = AddSubPage(a, u"S1");
    CPage* s2 = AddSubPage(a, u"S2");
    CPage* l = AddSubPage(s1, u"L");
    // A main page looks for its neighbour in the screen's list and a sub-page in its parent's. The
    // search stays within one level, so S2 has no next sibling although B follows its parent.
    EXPECT_EQ(a->NextSibling(), b);
    EXPECT_EQ(b->NextSibling(), nullptr);
    EXPECT_EQ(s1->NextSibling(), s2);
    EXPECT_EQ(s2->NextSibling(), nullptr);
    EXPECT_EQ(a->GetLevel(), 0);
    EXPECT_EQ(s1->GetLevel(), 1);
    EXPECT_EQ(l->GetLevel(), 2);
    EXPECT_EQ(a->FirstSubPage(), s1);
    EXPECT_EQ(a->LastSubPage(), s2);
    EXPECT_EQ(b->FirstSubPage(), nullptr);
    EXPECT_EQ(a->IndexOfSubPage(s2), 1);
    // Only direct sub-pages count. L lies below S1, so it has no position in A.
    EXPECT_EQ(a->IndexOfSubPage(l), -1);
    // A page without elements reports a depth of 1, and with elements the largest depth among
    // them: 7 and 3 give 7.
    EXPECT_EQ(a->MaxDepth(), 1);
    EXPECT_EQ(a->FirstElement(), nullptr);
    CElement* e1 = AddElement(a, u"e1");
    CElement* e2 = AddElement(a, u"e2");
    e1->m_nDepth = 7;
    e2->m_nDepth = 3;
    EXPECT_EQ(a->MaxDepth(), 7);
    EXPECT_EQ(a->FirstElement(), e1);
    // The index is the position in the page's list, so the second element gets 1. The sub-index of
    // an element directly on the page is set to -2.
    a->NumberElements();
    EXPECT_EQ(e2->m_nIndex, 1);
    EXPECT_EQ(e2->m_nSubIndex, -2);
    EXPECT_FALSE(CPage::IsPortraitShaped(nullptr));
}

TEST(GuiPageAccess, InsertAndRemoveElementChecks)
{
    CPage page(TestKinds(), nullptr, nullptr, nullptr);
    CElement* first = AddElement(&page, u"first");
    auto* extra = new CElement(TestKinds(), nullptr, nullptr, nullptr);
    extra->m_strName = u"extra";
    // The list has one element, so 0 and 1 are valid positions and 2 is refused, while -1 appends.
    // A refused element still belongs to the caller, which is why the same object can be inserted
    // right after.
    EXPECT_FALSE(page.InsertElement(extra, 2));  // past the end
    EXPECT_TRUE(page.InsertElement(extra, 0));
    EXPECT_EQ(page.m_elements.front(), extra);
    CElement* tail = new CElement(TestKinds(), nullptr, nullptr, nullptr);
    EXPECT_TRUE(page.InsertElement(tail, -1));
    EXPECT_EQ(page.m_elements.back(), tail);
    CElement stranger(TestKinds(), nullptr, nullptr, nullptr);
    // An element that is not on the page gives -1. The stranger lives on the stack, so it may only
    // be used for this failed lookup and must not be inserted.
    EXPECT_EQ(page.RemoveElement(&stranger), -1);
    // The list is extra, first, tail by now, hence position 1. Removal hands the element back to
    // the caller, who has to delete it.
    EXPECT_EQ(page.RemoveElement(first), 1);
    delete first;
    EXPECT_EQ(page.m_elements.size(), 2u);
}

// ---- project: page set and flags ----

TEST(GuiProjectPages, SetCurrentPageDerivesTheSet)
{
    ProjectFixture f;
    CScreen* screen = f.AddScreen(0);
    CPage* main = AddMainPage(screen, u"M");
    CPage* control = AddSubPage(main, u"C");
    CPage* last = AddSubPage(control, u"L");
    AddSubPage(control, u"L2");
    CDeviceProject& p = f.project;

    struct Row {
        CPage* page;
        CPage *mainPage, *controlPage, *lastPage;
    };
    // Levels above the chosen page are found through its parents and levels below through first
    // sub-pages, so L is taken and not L2. The pointer for the page's own level stays null: the
    // page is already held as the current one, and would otherwise appear twice in the set.
    const Row rows[] = {
        {main, nullptr, control, last},
        {control, main, nullptr, last},
        {last, main, control, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page->m_strName.ToUtf8());
        p.SetCurrentPage(row.page, false);
        EXPECT_EQ(p.m_pCurrentPage, row.page);
        EXPECT_EQ(p.m_pMainPage, row.mainPage);
        EXPECT_EQ(p.m_pControlPage, row.controlPage);
        EXPECT_EQ(p.m_pLastPage, row.lastPage);
    }
    // Without page flag 1 nothing is activated.
    EXPECT_EQ(ActiveNames(screen), Names{});

    // The three pages of the path become active, but only the current page gets the current-page
    // owner. The pages behind it get a null owner, so a null owner does not mean that a page is
    // inactive.
    p.ActivatePages(0x0F);
    EXPECT_EQ(ActiveNames(screen), (Names{"M", "C", "L"}));
    EXPECT_EQ(last->m_pActivationOwner, GUI_CURRENT_PAGE_OWNER);
    EXPECT_TRUE(main->IsActive());
    EXPECT_EQ(main->m_pActivationOwner, nullptr);

    // The same page without force changes nothing; with force the set is rebuilt and re-activated.
    main->Deactivate();
    p.SetCurrentPage(last, false);
    EXPECT_FALSE(main->IsActive());
    p.SetCurrentPage(last, true);
    EXPECT_TRUE(main->IsActive());

    // Null: the old set is hidden, the pointers cleared, the portrait flag kept.
    p.m_nPortrait = 1;
    p.SetCurrentPage(nullptr, false);
    EXPECT_EQ(ActiveNames(screen), Names{});
    EXPECT_EQ(p.m_pCurrentPage, nullptr);
    EXPECT_EQ(p.m_pMainPage, nullptr);
    EXPECT_EQ(p.m_pControlPage, nullptr);
    EXPECT_EQ(p.m_pLastPage, nullptr);
    EXPECT_EQ(p.m_nPortrait, 1);
}

TEST(GuiProjectPages, PortraitFlagFollowsThePageShape)
{
    ProjectFixture f;
    CScreen* screen = f.AddScreen(0);
    CPage* wide = AddMainPage(screen, u"W");
    // The shape decides the flag: 480 wide and 320 high clears it, and 100 x 100 sets it again. A
    // square page therefore counts as portrait.
    wide->m_rect = {0, 0, 480, 320};
    CPage* square = AddMainPage(screen, u"S");
    square->m_rect = {0, 0, 100, 100};
    f.project.m_nPortrait = 1;
    f.project.SetCurrentPage(wide, false);
    EXPECT_EQ(f.project.m_nPortrait, 0);
    f.project.SetCurrentPage(square, false);
    EXPECT_EQ(f.project.m_nPortrait, 1);
}

TEST(GuiProjectPages, PageFlagsTable)
{
    ProjectFixture f;
    CScreen* screen = f.AddScreen(0);
    CPage* main = AddMainPage(screen, u"M");
    CPage* control = AddSubPage(main, u"C");
    CPage* last = AddSubPage(control, u"L");
    // Auxiliary sets: a portrait-shaped page under the same tree and a landscape one.
    CPage* auxMain = AddMainPage(screen, u"AM");
    CPage* auxControl = AddSubPage(auxMain, u"AC");
    CPage* auxPage = AddSubPage(auxControl, u"AP");
    CPage* wideMain = AddMainPage(screen, u"WM");
    wideMain->m_rect = {0, 0, 480, 320};
    CPage* widePage = AddSubPage(wideMain, u"WP");
    widePage->m_rect = {0, 0, 480, 320};
    CDeviceProject& p = f.project;
    p.SetCurrentPage(control, false);  // set: main M, current C, last L
    ASSERT_EQ(p.m_nPortrait, 1);
    // The page's shape chooses the set, so the two calls do not overwrite each other. Slot 0 is
    // the page itself, slot 1 its main page and slot 2 its control page. WP lies directly under
    // its main page and so leaves slot 2 null.
    p.SetAuxiliaryPages(auxPage);
    p.SetAuxiliaryPages(widePage);
    ASSERT_EQ(p.m_pAuxPortrait[0], auxPage);
    EXPECT_EQ(p.m_pAuxPortrait[1], auxMain);
    EXPECT_EQ(p.m_pAuxPortrait[2], auxControl);
    ASSERT_EQ(p.m_pAuxLandscape[0], widePage);
    EXPECT_EQ(p.m_pAuxLandscape[1], wideMain);
    EXPECT_EQ(p.m_pAuxLandscape[2], nullptr);

    struct Row {
        int flags;
        Names active;
    };
    // Flag 1 is the current page, 2 the last page, 4 the control page and 8 the main page. Flags 4
    // and 8 also cover the auxiliary set, and 0x10 is the auxiliary page itself. Every row starts
    // from the pages of the row before, so a row also checks that pages not asked for are switched
    // off.
    const Row rows[] = {
        {0x01, {"C"}},
        {0x08, {"M", "AM"}},
        {0x04, {"AC"}},  // the current set has no control page for a level-1 page
        {0x02, {"L"}},
        {0x10, {"AP"}},
        {0x1F, {"M", "C", "L", "AM", "AC", "AP"}},
        {0x00, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        p.ActivatePages(row.flags);
        EXPECT_EQ(p.m_nActivePageFlags, row.flags);
        EXPECT_EQ(ActiveNames(screen), row.active);
    }
    // The landscape auxiliary set follows the cleared portrait flag; the portrait one is left alone.
    p.ActivatePages(0x1F);
    // With the flag at 0 the next call works on the landscape set only. AP was switched on under
    // the old flag and stays on, and WM stays off because flag 8 is not given.
    p.m_nPortrait = 0;
    p.ActivatePages(0x10);
    EXPECT_TRUE(widePage->IsActive());
    EXPECT_TRUE(auxPage->IsActive());
    EXPECT_FALSE(wideMain->IsActive());

    // DeactivatePages acts on both auxiliary sets and returns what is left.
    p.m_nActivePageFlags = 0x1F;
    // The flags are set by hand to 0x1F, and taking 0x10 away leaves 0x0F. The orientation does
    // not matter for this call, so both WP and AP go off.
    EXPECT_EQ(p.DeactivatePages(0x10), 0x0F);
    EXPECT_FALSE(widePage->IsActive());
    EXPECT_FALSE(auxPage->IsActive());
    (void)last;

    // Null has no shape to choose a set by, so it clears all three slots of both sets.
    p.SetAuxiliaryPages(nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.m_pAuxPortrait[i], nullptr);
        EXPECT_EQ(p.m_pAuxLandscape[i], nullptr);
    }
}

TEST(GuiProjectPages, ShowFirstPageAndReenter)
{
    ProjectFixture f;
    CScreen* landscape = f.AddScreen(1);
    CPage* first = AddMainPage(landscape, u"First");
    AddSubPage(first, u"Sub");
    CScreen* portrait = f.AddScreen(0);
    // No page is current at this point, which the call requires before it does anything. The
    // portrait screen is looked at first and passed over because it is empty.
    f.project.ShowFirstPage();  // the portrait screen has no pages: the landscape one's first
    EXPECT_EQ(f.project.m_pCurrentPage, first);
    CPage* other = AddMainPage(portrait, u"Other");
    f.project.ShowFirstPage();  // a page is current: nothing
    EXPECT_EQ(f.project.m_pCurrentPage, first);
    (void)other;

    // With the flag at 0 the landscape screen is the one to act on. Re-entering goes through that
    // screen, so its own current page is set and the first sub-page is opened as well.
    f.project.m_nPortrait = 0;
    f.project.ReenterCurrentPage();
    EXPECT_EQ(landscape->m_pCurrentPage, first);
    EXPECT_EQ(ActiveNames(landscape), (Names{"First", "Sub"}));
}

// ---- project: screen rules and named access ----

TEST(GuiProjectAccess, ScreenRules)
{
    ProjectFixture f;
    CScreen* landscape = f.AddScreen(1);
    CPage* page = AddMainPage(landscape, u"Main_Page");
    AddElement(page, u"E");
    CDeviceProject& p = f.project;
    p.m_nPortrait = 1;  // no portrait screen: rule A falls back to landscape
    p.GoToPage(u"Main_Page", u"", u"");
    EXPECT_EQ(landscape->m_pCurrentPage, page);
    EXPECT_TRUE(p.SetElementProperty(0, u"Main_Page", u"", u"", u"E", u"x", u"1"));
    // The return value proves little, as a write also returns true when there is no screen at all.
    // The empty miss list is what shows that the element was reached.
    EXPECT_TRUE(f.misses.empty());
    // Rule B: nothing for the renames while the portrait screen is missing.
    p.RenamePage(u"Renamed", u"Main_Page", u"", u"");
    // Writes and page changes can fall back to the other screen, but renames cannot. Both calls
    // leave the names alone although the landscape screen holds a match.
    p.RenameElement(u"F", u"E", u"Main_Page", u"", u"");
    EXPECT_EQ(page->m_strName, u"Main_Page");

    // With a portrait screen rule A takes it.
    CScreen* portrait = f.AddScreen(0);
    CPage* ppage = AddMainPage(portrait, u"Main_Page");
    p.GoToPage(u"", u"", u"");
    EXPECT_EQ(portrait->m_pCurrentPage, ppage);
    // The flag alone picks the screen for the reset. The landscape page is closed while the
    // portrait screen keeps its current page.
    p.m_nPortrait = 0;
    p.ResetScreen();
    EXPECT_EQ(landscape->m_pCurrentPage, nullptr);
    EXPECT_EQ(portrait->m_pCurrentPage, ppage);
    EXPECT_FALSE(p.IsPreviewMode());
}

TEST(GuiProjectAccess, MissHookReportsWritesFindsAndPagesThatMeetNothing)
{
    ProjectFixture f;
    CDeviceProject& p = f.project;
    // A write without a target is not an error for the caller: the result is true and only the
    // hook learns of it. The list is cleared below so that this miss does not count for the table.
    EXPECT_TRUE(p.SetElementProperty(0, u"Main_Page", u"", u"", u"E", u"text", u"v"));  // no screen at all
    CScreen* landscape = f.AddScreen(1);
    CPage* main = AddMainPage(landscape, u"Main_Page");
    CPage* sub = AddSubPage(main, u"Sub");
    AddElement(sub, u"E");
    AddElement(main, u"Top");
    f.misses.clear();

    struct Row {
        const char16_t *main, *control, *last, *element;
        bool miss;
    };
    // The path has to lead to exactly one level, and only that page's elements are tried. A write
    // to Sub does not see Top on the main page, and one to the main page does not see E on Sub. A
    // wrong name anywhere in the path gives one miss.
    const Row writes[] = {
        {u"Main_Page", u"Sub", u"", u"E", false},
        {u"Main_Page", u"", u"", u"Top", false},
        {u"Main_Page", u"", u"", u"E", true},      // only the page at the end of the path is searched
        {u"Main_Page", u"Sub", u"", u"Top", true},  // a sub-page in the path skips the main page's elements
        {u"Main_Page", u"Nope", u"", u"E", true},
        {u"Other", u"", u"", u"Top", true},
    };
    for (const Row& row : writes) {
        SCOPED_TRACE(CString(row.element).ToUtf8());
        f.misses.clear();
        EXPECT_TRUE(p.SetElementProperty(0, row.main, row.control, row.last, row.element, u"text", u"v"));
        EXPECT_EQ(f.misses.size(), row.miss ? 1u : 0u);
    }
    f.misses.clear();
    p.SetElementProperty(0, u"Other", u"", u"", u"Top", u"text", u"v");
    EXPECT_EQ(f.misses, (std::vector<std::string>{"write Other// Top text"}));

    f.misses.clear();
    p.GoToPage(u"Main_Page", u"Sub", u"");
    // An empty main name means the first page, so it is a valid request and reports nothing.
    p.GoToPage(u"", u"", u"");
    EXPECT_TRUE(f.misses.empty());
    p.GoToPage(u"Main_Page", u"Nope", u"");
    p.GoToPage(u"Gone", u"", u"");
    // A wrong control name is reported even though the main page exists. Page misses have no
    // element or property, which leaves the two spaces at the end.
    EXPECT_EQ(f.misses, (std::vector<std::string>{"page Main_Page/Nope/  ", "page Gone//  "}));

    f.misses.clear();
    // An empty element name matches nothing, even on a page that exists, and counts as one miss.
    EXPECT_EQ(p.FindElement(u"", u"Main_Page", u"", u""), nullptr);
    EXPECT_EQ(f.misses.size(), 1u);
}

TEST(GuiProjectAccess, FindElementSearchesTheLandscapeScreenOnly)
{
    ProjectFixture f;
    CScreen* portrait = f.AddScreen(0);
    CPage* ppage = AddMainPage(portrait, u"Main_Page");
    AddElement(ppage, u"E");
    // The flag asks for portrait and the element is there, yet the result is null. Unlike writes,
    // this lookup does not follow the orientation.
    f.project.m_nPortrait = 1;
    EXPECT_EQ(f.project.FindElement(u"E", u"Main_Page", u"", u""), nullptr);  // no landscape screen
}

TEST(GuiProjectAccess, PreviewModeIsTheFramesEmulationMode)
{
    // The frame is asked at each call and its answer is not stored, so changing the field after
    // the project was built changes the result. A project without a frame is not in preview mode.
    struct Frame : RecordingFrame {
        bool emulation = true;
        bool IsEmulationMode() const override { return emulation; }
    } frame;
    CDeviceProject withFrame(nullptr, &frame);
    EXPECT_TRUE(withFrame.IsPreviewMode());
    frame.emulation = false;
    EXPECT_FALSE(withFrame.IsPreviewMode());
    CDeviceProject alone;
    EXPECT_FALSE(alone.IsPreviewMode());
}

TEST(GuiProjectAccess, ReleasePointerOpensTheQueue)
{
    ProjectFixture f;
    f.AddScreen(0);
    // The stop request is set first so that its clearing can be seen. One call has to do both:
    // drop the request and open the queue.
    f.project.m_bStopRequest = true;
    f.project.ReleasePointer();
    EXPECT_FALSE(f.project.m_bStopRequest);
    EXPECT_TRUE(f.project.m_bQueueOpen);
}

// ---- the name index (elements without bodies: names only) ----

TEST(GuiNameIndex, FirstMatchInListOrderAndStructureChanges)
{
    CPage page(TestKinds(), nullptr, nullptr, nullptr);
    CElement* a1 = AddElement(&page, u"A");
    CElement* b = AddElement(&page, u"B");
    CElement* a2 = AddElement(&page, u"A");
    // Two elements share the name A and the earlier one in the list wins. The case of the name
    // counts, and an empty name finds nothing.
    EXPECT_EQ(page.FindPropertyTarget(u"A"), a1);
    EXPECT_EQ(page.FindPropertyTarget(u"B"), b);
    EXPECT_EQ(page.FindPropertyTarget(u"a"), nullptr);
    EXPECT_EQ(page.FindPropertyTarget(u""), nullptr);

    // Removal through the page moves the index on.
    EXPECT_EQ(page.RemoveElement(a1), 0);
    // The removed element belongs to the test and is deleted before the next lookup. The index
    // must not return or read it any more, so the second A has to come up.
    delete a1;
    EXPECT_EQ(page.FindPropertyTarget(u"A"), a2);

    // A rename noted by its owner is seen; one that was not noted is found by the write's own check.
    b->m_strName = u"A";
    NoteStructureChanged();
    EXPECT_EQ(page.FindPropertyTarget(u"A"), b);
    b->m_strName = u"C";
    // The rename to C was not noted, so the index still leads from A to b. The write compares the
    // name of what it found, sees C and searches again, which reaches a2. The lookups after it get
    // the corrected index.
    EXPECT_TRUE(page.SetElementProperty(0, u"", u"", u"A", u"text", u"x", 0));
    EXPECT_EQ(page.FindPropertyTarget(u"A"), a2);
    EXPECT_EQ(page.FindPropertyTarget(u"C"), b);

    // Insertion before the first of a name takes the lead.
    auto* front = new CElement(TestKinds(), nullptr, nullptr, nullptr);
    front->m_strName = u"A";
    ASSERT_TRUE(page.InsertElement(front, 0));
    EXPECT_EQ(page.FindPropertyTarget(u"A"), front);

    // Names with an embedded NUL compare only up to it, but the lengths count.
    CElement* nul = AddElement(&page, u"");
    // The length is passed explicitly because a plain literal would end at the NUL. N, NUL, x and
    // N, NUL, y are equal up to the NUL and both have length 3, so they match. N, NUL has length 2
    // and does not.
    nul->m_strName = CString(std::u16string(u"N\0x", 3));
    NoteStructureChanged();
    EXPECT_EQ(page.FindPropertyTarget(CString(std::u16string(u"N\0y", 3))), nul);
    EXPECT_EQ(page.FindPropertyTarget(CString(std::u16string(u"N\0", 2))), nullptr);
}

// ---- with real elements and bodies ----

namespace {

// Every element a named write on the page can reach, in walk order.
std::vector<CElement*> AllTargets(const CPage* page)
{
    // Each element comes before the elements inside it, and a container is finished before the
    // next one on the page. The tests use positions in this list, so a change in the order of
    // CollectSearchTargets shows up there.
    std::vector<CElement*> out;
    for (CElement* e : page->m_elements) {
        out.push_back(e);
        e->CollectSearchTargets(out);
    }
    return out;
}

// The element that the plain walk (no index) gives a write to `name`: the
// write renames it, the test finds it and gives the name back.
CElement* WalkTarget(CPage* page, const CString& name)
{
    // The switch is shared by all pages, so it is turned on again right after the write and before
    // any check. The name "__hit" must not occur in the test data, or the scan would count an
    // element that the write did not reach.
    CPage::SetNameIndexEnabled(false);
    const bool reached = page->SetElementProperty(0, u"", u"", name, u"name", u"__hit", 0);
    CPage::SetNameIndexEnabled(true);
    CElement* hit = nullptr;
    int hits = 0;
    for (CElement* e : AllTargets(page))
        if (e->m_strName == u"__hit") {
            hit = e;
            ++hits;
        }
    // On a page the result tells whether an element was reached, so it must agree with the scan.
    // At most one element may carry the mark, as a write goes to the first match only.
    EXPECT_EQ(reached, hit != nullptr);
    EXPECT_LE(hits, 1);
    if (hit) {
        // Setting the name back goes past the write and its bookkeeping. Without the note the
        // index could go on with the state in which the element was called "__hit".
        hit->m_strName = name;
        NoteStructureChanged();
    }
    return hit;
}

// The body is inserted as raw JSON and the name is not escaped, so the caller has to pass a
// complete object and a plain name.
std::string El(const char* name, const char* type, const std::string& body = "{}")
{
    return std::string(R"({"name":")") + name + R"(","type":")" + type +
           R"(","x":0,"y":0,"width":10,"height":10,"body":)" + body + "}";
}

std::string GroupOf(const char* name, const std::vector<std::string>& children)
{
    std::string list;
    for (const std::string& c : children)
        list += (list.empty() ? "" : ",") + c;
    return El(name, "group", R"({"elements":[)" + list + "]}");
}

// The rows go into "groups", while the list's own "elements" stays empty. Each row should be a
// group made with GroupOf.
std::string ListOf(const char* name, const std::vector<std::string>& rows)
{
    std::string list;
    for (const std::string& r : rows)
        list += (list.empty() ? "" : ",") + r;
    return El(name, "list", R"({"value":0,"elements":[],"groups":[)" + list + "]}");
}

}  // namespace

TEST(GuiNameIndex, FindsTheWalksElementAmongDuplicatesAndNestedContainers)
{
    // Duplicates at every level: a name inside an earlier container wins over a
    // later top-level one, a container's own name wins over its children, and
    // list rows are searched in row order with their children after them.
    const std::string elements = "[" +
        GroupOf("G1", {El("A", "text"), GroupOf("G2", {El("B", "text"), El("A", "text")}), El("E", "text")}) + "," +
        El("A", "text") + "," +
        GroupOf("E", {El("E", "text")}) + "," +
        ListOf("L1", {GroupOf("R", {El("C", "text"), El("B", "text")}), GroupOf("R", {El("C", "text"), El("D", "text")})}) + "," +
        El("B", "text") + "," + El("D", "button") + "," + GroupOf("L1", {El("X", "text")}) + "]";
    CScreen screen(TestKinds(), nullptr, 0);
    CPage page(TestKinds(), &screen, nullptr, nullptr);
    ASSERT_TRUE(page.ReadJson(ParseGuiJson(R"({"name":"P","elements":)" + elements + "}"), 0, true));
    ASSERT_EQ(page.m_elements.size(), 7u);
    // The positions used below follow from this order: G1 and its content take 0 to 5, the
    // top-level A 6, the group E and its child 7 and 8, and the list 9. Its rows with their
    // children take 10 to 15, and B, D, the group L1 and X take 16 to 19.
    ASSERT_EQ(AllTargets(&page).size(), 20u);  // every container lists its children

    // The indexed lookup and the plain walk must agree for each name. Z and the empty name match
    // nothing, so both sides have to give null there.
    for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E", u"R", u"G2", u"L1", u"X", u"Z", u""}) {
        SCOPED_TRACE(CString(name).ToUtf8());
        CElement* indexed = page.FindPropertyTarget(name);
        EXPECT_EQ(indexed, WalkTarget(&page, name));
    }
    // Spot checks of the rules themselves.
    EXPECT_EQ(page.FindPropertyTarget(u"A"), AllTargets(&page)[1]);   // inside G1, before the top-level A
    EXPECT_EQ(page.FindPropertyTarget(u"E"), AllTargets(&page)[5]);   // G1's child E comes first
    EXPECT_EQ(page.FindPropertyTarget(u"D"), AllTargets(&page)[15]);  // a list row's child before a later button
    EXPECT_EQ(page.FindPropertyTarget(u"L1"), page.m_elements[3]);    // the list itself, not the later group

    // Structure changes through the element operations keep the index right.
    CElement* g1 = page.m_elements[0];
    // G1 takes its whole content out of the page, including the A that came first. The top-level A
    // is now at position 0 and takes the lead. The group belongs to the test until it is inserted
    // again.
    ASSERT_TRUE(g1->DetachFromParent());
    EXPECT_EQ(page.FindPropertyTarget(u"A"), page.m_elements[0]);
    EXPECT_EQ(page.FindPropertyTarget(u"A"), WalkTarget(&page, u"A"));
    ASSERT_TRUE(page.InsertElement(g1, 2));
    for (const char16_t* name : {u"A", u"B", u"E"})
        EXPECT_EQ(page.FindPropertyTarget(name), WalkTarget(&page, name));
    // With G1 back at position 2 the page holds A, E, G1, L1, B, D, L1, so the top-level B is at
    // 4. The check guards the data for the steps below.
    CElement* topB = page.m_elements[4];
    ASSERT_EQ(topB->m_strName, u"B");
    // A named write of "name" renames: the index follows at once.
    ASSERT_TRUE(page.SetElementProperty(0, u"", u"", u"G2", u"name", u"B", 0));
    // G2 is now called B and holds a child B. The container comes before its children, so G2
    // itself is found, and it also comes before the B in the list rows.
    CElement* g2 = page.FindPropertyTarget(u"B");
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g2, WalkTarget(&page, u"B"));
    EXPECT_EQ(page.FindPropertyTarget(u"G2"), nullptr);
    // This write reaches G2 again under its new name and moves it out of the way. The next B in
    // walk order is then its own child.
    ASSERT_TRUE(page.SetElementProperty(0, u"", u"", u"B", u"name", u"B2", 0));
    EXPECT_EQ(page.FindPropertyTarget(u"B2"), g2);
    EXPECT_EQ(page.FindPropertyTarget(u"B"), WalkTarget(&page, u"B"));
}

TEST(GuiProjectAccess, WritesReachEveryMainPageOfTheNameAndTheFirstElement)
{
    ProjectFixture f;
    CScreen* screen = f.AddScreen(1);
    f.project.m_nPortrait = 0;
    ASSERT_TRUE(screen->ReadJson(ParseGuiJson(std::string(R"({"name":"L","mainPages":[)") +
        R"({"name":"Main_Page","elements":[)" + El("E", "text") + "," + El("E", "text") + "]}," +
        R"({"name":"Other","elements":[)" + El("E", "text") + "]}," +
        R"({"name":"Main_Page","elements":[)" + El("E", "text") + "]}]}"), 0, true));
    EXPECT_TRUE(f.project.SetElementProperty(0, u"Main_Page", u"", u"", u"E", u"x", u"42"));
    // Writing "42" to x moves the left edge from 0 to 42, which makes it easy to see which
    // elements the write has reached.
    EXPECT_EQ(screen->m_mainPages[0]->m_elements[0]->m_rect.left, 42);
    EXPECT_EQ(screen->m_mainPages[0]->m_elements[1]->m_rect.left, 0);   // only the first of the name
    EXPECT_EQ(screen->m_mainPages[1]->m_elements[0]->m_rect.left, 0);   // another main page
    EXPECT_EQ(screen->m_mainPages[2]->m_elements[0]->m_rect.left, 42);  // every main page of the name
    EXPECT_TRUE(f.misses.empty());
}

TEST(GuiProjectAccess, FindElementAlongThePathAndActivationOwners)
{
    ProjectFixture f;
    CScreen* screen = f.AddScreen(1);
    f.project.m_nPortrait = 1;  // FindElement still searches the landscape screen
    ASSERT_TRUE(screen->ReadJson(ParseGuiJson(std::string(R"({"name":"L","mainPages":[{"name":"Main_Page","elements":[)") +
        El("Top", "text") + "," + GroupOf("G", {El("Inner", "text")}) + R"(],"pages":[{"name":"Sub","elements":[)" +
        El("Deep", "text") + "," + El("Top", "text") + R"(],"pages":[]}]}]})"), 0, true));
    // The pages are fetched after the read, because ReadJson replaces the screen's page list and
    // earlier pointers would no longer be valid.
    CPage* main = screen->m_mainPages[0];
    CPage* sub = main->m_subPages[0];
    // A find differs from a write here. It tries the elements of each page along the path,
    // starting with the main page, so Top is found there although Sub has one too. It also goes
    // into groups, as Inner shows.
    EXPECT_EQ(f.project.FindElement(u"Top", u"Main_Page", u"Sub", u""), main->m_elements[0]);  // the main page's first
    EXPECT_EQ(f.project.FindElement(u"Inner", u"Main_Page", u"", u""), main->m_elements[1]->FirstChildElement());
    EXPECT_EQ(f.project.FindElement(u"Deep", u"Main_Page", u"Sub", u""), sub->m_elements[0]);
    EXPECT_EQ(f.project.FindElement(u"Deep", u"Main_Page", u"Nope", u""), nullptr);
    EXPECT_EQ(f.project.FindElement(u"Top", u"Other", u"", u""), nullptr);

    // The current page's elements get the owner 1, the pages behind it null.
    f.project.SetCurrentPage(sub, false);
    // The owner passes from a page to its elements. Sub is the current page, so its elements get
    // the current-page owner, while those of the main page behind it stay at null.
    f.project.ActivatePages(0x0F);
    EXPECT_EQ(sub->m_elements[0]->m_pActivationOwner, GUI_CURRENT_PAGE_OWNER);
    EXPECT_TRUE(main->IsActive());
    EXPECT_EQ(main->m_pActivationOwner, nullptr);
    EXPECT_EQ(main->m_elements[0]->m_pActivationOwner, nullptr);
    f.project.ActivatePages(0);
    EXPECT_FALSE(sub->IsActive());
    EXPECT_EQ(sub->m_elements[0]->m_pActivationOwner, nullptr);
}

TEST(GuiProjectAccess, RenamesAreRepeatedForModulePages)
{
    ProjectFixture f;
    CScreen* screen = f.AddScreen(0);
    f.project.m_nPortrait = 1;
    ASSERT_TRUE(screen->ReadJson(ParseGuiJson(std::string(R"({"name":"P","mainPages":[)") +
        R"({"name":"Main_Page","elements":[)" + El("E", "text") + "]}," +
        R"({"name":"#module","elements":[)" + El("E", "text") + "]}," +
        R"({"name":"Other","elements":[)" + El("E", "text") + "]}]}"), 0, true));
    f.project.RenameElement(u"F", u"E", u"Other", u"", u"");
    // The element on Other is renamed, but the page's name does not trigger the second pass. The E
    // on "#module" is left alone and is still there for the rename below.
    EXPECT_EQ(screen->m_mainPages[2]->m_elements[0]->m_strName, u"F");
    EXPECT_EQ(screen->m_mainPages[1]->m_elements[0]->m_strName, u"E");  // not a main or remote page
    f.project.RenameElement(u"G", u"E", u"Main_Page", u"", u"");
    EXPECT_EQ(screen->m_mainPages[0]->m_elements[0]->m_strName, u"G");
    EXPECT_EQ(screen->m_mainPages[1]->m_elements[0]->m_strName, u"G");  // once more with "#module"
    f.project.RenameElement(u"G", u"G", u"Main_Page", u"", u"");   // equal names: nothing
    // Renaming the page needs the old name to match, so it has to come after the element renames,
    // which find their page as "Main_Page".
    f.project.RenamePage(u"Home", u"Main_Page", u"", u"");
    EXPECT_EQ(screen->m_mainPages[0]->m_strName, u"Home");
}

TEST(GuiScreen, UniquePageNamesAndInsertion)
{
    CScreen screen(TestKinds(), nullptr, 0);
    CPage* main = AddMainPage(&screen, u"Page");
    AddSubPage(main, u"Page_copy05");
    // Together with the sub-page above, the names from 01 to 05 are taken. The sub-page makes sure
    // that the search looks through the whole tree and not only at the main pages.
    for (int i = 1; i <= 4; ++i)
        AddMainPage(&screen, CString::Formatted(u"Page_copy%02d", i).GetString());
    struct Row {
        const char16_t* name;
        const char16_t* want;
    };
    // A free name comes back unchanged, even one that looks like a broken copy suffix. A taken
    // name with a suffix of two digits is split, so "Page_copy02" counts on from 2 with the base
    // "Page" and does not become a copy of a copy.
    const Row rows[] = {
        {u"Free", u"Free"},
        {u"Page", u"Page_copy06"},           // 01..05 used (05 in a sub-page)
        {u"Page_copy05", u"Page_copy06"},
        {u"Page_copy02", u"Page_copy06"},    // counter starts at 2, 02..05 used
        {u"Page_copyx1", u"Page_copyx1"},
        {u"_copy", u"_copy"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(screen.MakeUniquePageName(row.name), row.want) << CString(row.name).ToUtf8();
    for (int i = 6; i <= 99; ++i)
        AddMainPage(&screen, CString::Formatted(u"Page_copy%02d", i).GetString());
    // All numbers up to 99 are used for the base "Page". The search then starts again with the
    // full name as the new base, which adds a second suffix.
    EXPECT_EQ(screen.MakeUniquePageName(u"Page_copy99"), u"Page_copy99_copy01");
    // The restart's candidates count on from 01.
    AddMainPage(&screen, u"Page_copy99_copy01");
    EXPECT_EQ(screen.MakeUniquePageName(u"Page_copy99"), u"Page_copy99_copy02");

    auto* extra = new CPage(TestKinds(), nullptr, nullptr, nullptr);
    extra->m_strName = u"Page";
    extra->m_rect = {0, 0, 1, 1};
    // The position is far past the end, so the call is refused and the page remains with the test.
    // The following call can therefore insert the same object.
    EXPECT_FALSE(screen.InsertPage(extra, 1000));
    ASSERT_TRUE(screen.InsertPage(extra, 1));
    EXPECT_EQ(extra->m_strName, u"Page_copy01_copy01");  // two restarts
    EXPECT_EQ(screen.m_mainPages[1], extra);
    EXPECT_EQ(extra->m_pScreen, &screen);
    // Insertion fits the page to the screen: its 1 x 1 rectangle is replaced by the screen's. The
    // screen link and the unique name are set in the same call.
    EXPECT_EQ(extra->m_rect, screen.m_rect);
}

TEST(GuiScreen, RemovingTheCurrentPageMovesTheProjectBack)
{
    ProjectFixture f;
    CScreen* screen = f.AddScreen(0);
    CPage* a = AddMainPage(screen, u"A");
    CPage* b = AddMainPage(screen, u"B");
    f.project.SetCurrentPage(b, false);
    // The return value is the position the page had. The project moves to the remaining page A
    // before the test deletes B, so it is not left with a pointer to a deleted page.
    EXPECT_EQ(screen->RemovePage(b), 1);
    EXPECT_EQ(f.project.m_pCurrentPage, a);
    EXPECT_EQ(screen->RemovePage(b), -1);
    delete b;
    // With the last page gone there is nothing to move back to, and the project's current page
    // becomes null.
    EXPECT_EQ(screen->RemovePage(a), 0);
    EXPECT_EQ(f.project.m_pCurrentPage, nullptr);
    delete a;
}

TEST(GuiScreen, TreeItems)
{
    CScreen screen(TestKinds(), nullptr, 1);
    CPage* main = AddMainPage(&screen, u"M");
    main->m_nIcon = 5;
    main->m_nFixType = 3;
    CPage* sub = AddSubPage(main, u"S");
    sub->m_nExpand = 0;
    AddElement(sub, u"E1");
    RecordingGuiTree tree;
    HTREEITEM item = screen.InsertTreeItem(&tree, nullptr);
    ASSERT_NE(item, nullptr);
    // The page tree shows the screen and its pages, two spaces per level. The element E1 is not
    // part of it and appears only in the element tree further down.
    EXPECT_EQ(tree.Outline(), "landscape\n  M\n    S\n");
    EXPECT_EQ(tree.Get(item)->image, 31);
    // The mask 0xC000 picks two state bits, and 2u << 14 is 0x8000 within it. M has fix type 3 and
    // carries the mark, while S was left at the constructor's fix type and does not.
    EXPECT_EQ(tree.Get(item)->state & 0xC000, 2u << 14);
    EXPECT_TRUE(tree.Get(item)->expanded);
    const RecordingGuiTree::Item* m = tree.Get(main->m_hTreeItem);
    EXPECT_EQ(m->image, 5);
    EXPECT_EQ(m->data, main);
    EXPECT_EQ(m->state & 0xC000, 2u << 14);
    EXPECT_EQ(tree.Get(sub->m_hTreeItem)->state & 0xC000, 0u);
    EXPECT_FALSE(tree.Get(sub->m_hTreeItem)->expanded);

    RecordingGuiTree elements;
    HTREEITEM page = sub->InsertElementTree(&elements, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(elements.ChildTexts(page), (std::vector<CString>{u"E1"}));
    // The page item is expanded here although the page's own expand value is 0. That value only
    // affects the page tree above.
    EXPECT_TRUE(elements.Get(page)->expanded);

    RecordingGuiTree failing;
    failing.failInserts = true;
    EXPECT_EQ(screen.InsertTreeItem(&failing, nullptr), nullptr);
    // A failed insert must leave no handle behind. Otherwise the screen would go on using an item
    // that belongs to the first tree.
    EXPECT_EQ(screen.m_hTreeItem, nullptr);
}
