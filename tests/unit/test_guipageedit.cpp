// Page tree editing: inserting, placing and removing sub-pages, snapshots,
// look-ups by name path, name lists and the name broadcasts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/element.h"
#include "gui/deviceproject.h"
#include "gui/screen.h"
#include "tests/support/guitestsupport.h"
#include "gui/guiservices.h"
#include "gui/page.h"
#include "tests/support/testkinds.h"

namespace {

// Owns a page tree built by the test and frees it bottom-up, whatever the
// pages' own destructors do with their lists.
class PageTree {
public:
    // Two passes are needed: all lists are emptied first, so no page destructor in the second pass
    // can reach a page or element that is already freed. Pages a test has taken out of their
    // parent are still in m_all and die here, so a test must not delete a page it got from Page().
    ~PageTree()
    {
        for (CPage* page : m_all) {
            page->m_subPages.clear();
            for (CElement* element : page->m_elements)
                delete element;
            page->m_elements.clear();
        }
        for (CPage* page : m_all)
            delete page;
    }
    // Links the page by hand instead of calling InsertSubPage, so no name check runs and no screen
    // or project is set. That is what lets a test build siblings with equal names. A null parent
    // gives a root or a loose page; the tree frees it either way.
    CPage* Page(const char16_t* name, CPage* parent = nullptr)
    {
        auto* page = new CPage(TestKinds(), nullptr, nullptr, parent);
        page->m_strName = name;
        page->m_pParent = parent;
        if (parent)
            parent->m_subPages.push_back(page);
        m_all.push_back(page);
        return page;
    }
    // The element goes straight into the page's list, and the destructor finds it only through
    // that list. The page must not be null.
    CElement* Element(CPage* page, const char16_t* name)
    {
        auto* element = new CElement(TestKinds(), page, nullptr, nullptr);
        element->m_strName = name;
        page->m_elements.push_back(element);
        return element;
    }

private:
    std::vector<CPage*> m_all;
};

// Plain std::string lists let gtest compare the texts and print them readably when a check fails.
std::vector<std::string> Utf8(const std::vector<CString>& texts)
{
    std::vector<std::string> out;
    for (const CString& text : texts)
        out.push_back(text.ToUtf8());
    return out;
}

// Keeps the order of the list, so a comparison with the result checks positions as well as
// membership.
std::vector<std::string> Names(const std::vector<CPage*>& pages)
{
    std::vector<std::string> out;
    for (const CPage* page : pages)
        out.push_back(page->m_strName.ToUtf8());
    return out;
}

}  // namespace

TEST(GuiPageEdit, InsertSubPageChecksTheIndexAndKeepsAPageOnce)
{
    PageTree tree;
    CPage* root = tree.Page(u"Main");
    CPage* a = tree.Page(u"A", root);
    CPage* b = tree.Page(u"B");
    CPage* c = tree.Page(u"C");
    CPage* d = tree.Page(u"D");
    root->m_rect = {0, 0, 1024, 600};

    // With only A in the list, the end is index 1, so 2 is refused rather than clamped. The
    // refused page stays loose and is used again two lines down.
    EXPECT_FALSE(root->InsertSubPage(b, 2));  // past the end
    EXPECT_EQ(Names(root->m_subPages), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(root->InsertSubPage(b, -1));  // the end
    // Trace of the list: A, then A B after the -1, then C A B after this call. The count is now 3,
    // so index 3 in the next call still means the end and gives C A B D.
    EXPECT_TRUE(root->InsertSubPage(c, 0));
    EXPECT_TRUE(root->InsertSubPage(d, 3));  // equal to the count: the end
    EXPECT_EQ(Names(root->m_subPages), (std::vector<std::string>{"C", "A", "B", "D"}));

    // Already a sub-page: true, nothing moves and the name stays.
    EXPECT_TRUE(root->InsertSubPage(a, 0));
    EXPECT_EQ(Names(root->m_subPages), (std::vector<std::string>{"C", "A", "B", "D"}));

    // Without a screen a new sub-page takes the parent page's rectangle.
    EXPECT_EQ(b->m_rect, (CGuiRect{0, 0, 1024, 600}));

    // A page never becomes its own sub-page.
    EXPECT_FALSE(root->InsertSubPage(root, 0));
    EXPECT_FALSE(root->InsertSubPage(nullptr, 0));
    EXPECT_EQ(root->m_subPages.size(), 4u);
}

TEST(GuiPageEdit, RemoveSubPageGivesTheFormerIndexAndKeepsThePage)
{
    PageTree tree;
    CPage* root = tree.Page(u"Main");
    CPage* a = tree.Page(u"A", root);
    CPage* b = tree.Page(u"B", root);
    CPage* stranger = tree.Page(u"B");

    // Pages are matched by address, not by name; otherwise the real B would be taken out here.
    EXPECT_EQ(root->RemoveSubPage(stranger), -1);  // same name, other page
    EXPECT_EQ(root->RemoveSubPage(nullptr), -1);
    EXPECT_EQ(root->m_subPages.size(), 2u);
    EXPECT_EQ(root->RemoveSubPage(b), 1);
    // The second removal of the same page finds nothing and gives -1, so a caller can tell a
    // removal from a miss.
    EXPECT_EQ(root->RemoveSubPage(b), -1);
    EXPECT_EQ(b->m_strName, CString(u"B"));  // not deleted: the caller owns it now
    EXPECT_EQ(root->RemoveSubPage(a), 0);
    EXPECT_TRUE(root->m_subPages.empty());
}

TEST(GuiPageEdit, LookUpsByNamePath)
{
    PageTree tree;
    CPage* root = tree.Page(u"Main");
    CPage* control = tree.Page(u"Ctl", root);
    // Two siblings share the name "Ctl" so that the look-ups have to choose one. Each has a
    // different sub-page, which shows which of the two was searched.
    CPage* control2 = tree.Page(u"Ctl", root);
    CPage* last = tree.Page(u"Last", control);
    CPage* last2 = tree.Page(u"Other", control2);
    CElement* e1 = tree.Element(root, u"Btn");
    tree.Element(root, u"Btn");
    tree.Element(control, u"Inner");

    // An empty last asks for the direct sub-page called sub; a filled one asks for a page of that
    // name below it. The expected value is compared by address, so finding the other "Ctl" would
    // fail.
    struct Case {
        const char16_t* sub;
        const char16_t* last;
        CPage* expected;
    };
    // The misses cover four rules: no second try in a later sibling, case counts ("ctl"), a page
    // two levels down is not found by its own name alone ("Last"), and an empty name matches
    // nothing.
    const Case cases[] = {
        {u"Ctl", u"", control},
        {u"Ctl", u"Last", last},
        // Only the first control page of the name is searched further.
        {u"Ctl", u"Other", nullptr},
        {u"ctl", u"", nullptr},
        {u"Last", u"", nullptr},
        {u"", u"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(root->FindSubPage(c.sub, c.last), c.expected) << CString(c.sub).ToUtf8() << "/"
                                                                << CString(c.last).ToUtf8();
    (void)last2;

    EXPECT_EQ(root->FindElementByName(u"Btn"), e1);  // the first of two
    EXPECT_EQ(root->FindElementByName(u"Inner"), nullptr);  // sub-pages are not searched
    EXPECT_EQ(root->FindElementByName(u"btn"), nullptr);

    // HasPageNamed counts the page itself and goes down the whole tree. It finds "Other" under the
    // second "Ctl", which FindSubPage does not reach, because it looks into every branch.
    EXPECT_TRUE(root->HasPageNamed(u"Main"));
    EXPECT_TRUE(root->HasPageNamed(u"Other"));
    EXPECT_FALSE(root->HasPageNamed(u"other"));
    // Only the tree below the page that is asked counts: "Other" belongs to the sibling, so the
    // first "Ctl" does not have it.
    EXPECT_FALSE(control->HasPageNamed(u"Other"));
}

TEST(GuiPageEdit, NameListsForComboBoxes)
{
    PageTree tree;
    CPage* root = tree.Page(u"Main");
    CPage* a = tree.Page(u"A", root);
    CPage* b = tree.Page(u"B", root);
    tree.Page(u"A1", a);
    tree.Page(u"A2", a);
    tree.Page(u"B1", b);
    tree.Element(root, u"r1");
    tree.Element(a, u"a1");
    tree.Element(a, u"a2");
    tree.Element(b, u"b1");

    // An empty name lists the direct sub-pages, a sub-page's name lists what is below that one,
    // and "_#Variable" joins the lists of all sub-pages in tree order. An unknown name leaves the
    // combo box empty.
    struct Case {
        const char16_t* name;
        std::vector<std::string> expected;
    };
    const Case pages[] = {
        {u"", {"A", "B"}},
        {u"A", {"A1", "A2"}},
        {u"_#Variable", {"A1", "A2", "B1"}},
        {u"Z", {}},
    };
    for (const Case& c : pages) {
        // A fresh combo for each case, so the recorded strings come from this one call.
        RecordingCombo combo;
        root->ListSubPageNames(&combo, c.name);
        EXPECT_EQ(Utf8(combo.strings), c.expected) << CString(c.name).ToUtf8();
    }

    // The result and the list are separate answers. Filter 0 lists nothing but still returns true,
    // because the page was found; "_#Variable" fills the list yet returns false, as does the
    // unknown "Z", which adds nothing.
    struct ElementCase {
        const char16_t* sub;
        uint16_t filter;
        bool result;
        std::vector<std::string> expected;
    };
    const ElementCase elements[] = {
        {u"", 255, true, {"r1"}},
        {u"", 0x2, true, {"r1"}},
        {u"", 0, true, {}},
        {u"A", 255, true, {"a1", "a2"}},
        {u"_#Variable", 255, false, {"a1", "a2", "b1"}},
        {u"Z", 255, false, {}},
    };
    for (const ElementCase& c : elements) {
        RecordingCombo combo;
        EXPECT_EQ(root->ListElementNames(&combo, c.sub, u"", c.filter), c.result) << CString(c.sub).ToUtf8();
        EXPECT_EQ(Utf8(combo.strings), c.expected) << CString(c.sub).ToUtf8() << " filter " << c.filter;
    }
}

TEST(GuiPageEdit, RenamePageMatchesItsLevelOnly)
{
    // startLevel tells RenamePage which level the page it is called on has: 0 for a main page, 1
    // for a control page. The level decides which of the three names the page is compared with.
    struct Case {
        int startLevel;
        const char16_t* main;
        const char16_t* control;
        const char16_t* last;
        std::vector<std::string> expected;  // main, ctl under M1, ctl under M2, last under M1's ctl
    };
    // The second row, traced: M1 matches but a control name is given, so it keeps its name and the
    // call goes down. c1 is at level 1, matches "Ctl" and has no last name against it, so it
    // becomes "New". l1 is also called "Ctl" but stays, since the last name is empty.
    const Case cases[] = {
        {0, u"M1", u"", u"", {"New", "Ctl", "Ctl", "Ctl"}},
        // A control name is given: the main page does not rename.
        {0, u"M1", u"Ctl", u"", {"M1", "New", "Ctl", "Ctl"}},
        // The last page name is given: the control page does not rename; the
        // last page does, whatever its ancestors are called.
        {0, u"Zzz", u"Ctl", u"Ctl", {"M1", "Ctl", "Ctl", "New"}},
        // Started at level 1 on every main page: every control page of the
        // name renames, whatever the main page's name.
        {1, u"Zzz", u"Ctl", u"", {"M1", "New", "New", "Ctl"}},
    };
    for (const Case& c : cases) {
        // Renames stay in the pages, so each case needs its own tree.
        PageTree tree;
        CPage* m1 = tree.Page(u"M1");
        CPage* m2 = tree.Page(u"M2");
        CPage* c1 = tree.Page(u"Ctl", m1);
        CPage* c2 = tree.Page(u"Ctl", m2);
        // The last page has the same name as the control pages on purpose: only the level can tell
        // them apart.
        CPage* l1 = tree.Page(u"Ctl", c1);
        // At level 0 only M1 is called, which is why the "Ctl" under M2 keeps its name in the
        // first three rows. At level 1 both control pages are called directly, so both rename.
        if (c.startLevel == 0) {
            m1->RenamePage(0, u"New", c.main, c.control, c.last);
        } else {
            for (CPage* sub : {c1, c2})
                sub->RenamePage(1, u"New", c.main, c.control, c.last);
        }
        EXPECT_EQ(Names({m1, c1, c2, l1}), c.expected)
            << c.startLevel << " " << CString(c.main).ToUtf8() << "/" << CString(c.control).ToUtf8() << "/"
            << CString(c.last).ToUtf8();
    }
}

TEST(GuiPageEdit, ModuleNamesFollowTheTree)
{
    PageTree tree;
    CPage* root = tree.Page(u"Main");
    CPage* a = tree.Page(u"A", root);
    CPage* b = tree.Page(u"B", a);
    root->m_strDmod = u"mod";
    a->m_strDmod = u"other";
    b->m_strDmod = u"mod";

    // The new name comes first, the old one second. A does not match, but the walk must still pass
    // through it to reach B.
    root->RenameModule(u"renamed", u"mod");
    EXPECT_EQ(root->m_strDmod, CString(u"renamed"));
    EXPECT_EQ(a->m_strDmod, CString(u"other"));
    EXPECT_EQ(b->m_strDmod, CString(u"renamed"));

    // SetModuleName sets the page's own name whatever it was, and renames below.
    a->SetModuleName(u"x", u"renamed");
    // A held "other", not the old name "renamed", and is set all the same. B did hold "renamed"
    // and follows. The root holds it too but lies above A, so it is left alone.
    EXPECT_EQ(a->m_strDmod, CString(u"x"));
    EXPECT_EQ(b->m_strDmod, CString(u"x"));
    EXPECT_EQ(root->m_strDmod, CString(u"renamed"));
}

TEST(GuiPageEdit, DetachSubPagesByName)
{
    PageTree tree;
    // The tree is Main with A (X, Y), X, X and B (X): one X inside a branch before the direct
    // match, two direct ones, and one in a branch behind them.
    CPage* root = tree.Page(u"Main");
    CPage* a = tree.Page(u"A", root);
    CPage* x1 = tree.Page(u"X", a);
    tree.Page(u"Y", a);
    CPage* x2 = tree.Page(u"X", root);
    tree.Page(u"X", root);
    CPage* b = tree.Page(u"B", root);
    tree.Page(u"X", b);

    // One match per branch: inside A (passed before the match), then the
    // first direct X; the walk stops there, so B keeps its X.
    root->DetachSubPagesNamed(u"X");
    EXPECT_EQ(Names(a->m_subPages), (std::vector<std::string>{"Y"}));
    EXPECT_EQ(Names(root->m_subPages), (std::vector<std::string>{"A", "X", "B"}));
    EXPECT_EQ(Names(b->m_subPages), (std::vector<std::string>{"X"}));
    // Detaching only unlinks: both pages can still be read here, and PageTree frees them at the
    // end.
    EXPECT_EQ(x1->m_strName, CString(u"X"));
    EXPECT_EQ(x2->m_strName, CString(u"X"));

    root->DetachSubPageNamed(u"X");  // direct sub-pages only
    EXPECT_EQ(Names(root->m_subPages), (std::vector<std::string>{"A", "B"}));
    // Y sits below A, not directly below Main, so this call changes nothing.
    root->DetachSubPageNamed(u"Y");
    EXPECT_EQ(Names(a->m_subPages), (std::vector<std::string>{"Y"}));
}

TEST(GuiPageEdit, SnapshotKeepsThePageFieldsAndGivesThemBack)
{
    PageTree tree;
    CPage* root = tree.Page(u"Main");
    CPage* page = tree.Page(u"Page", root);
    tree.Page(u"Before", nullptr);
    tree.Element(page, u"e");
    tree.Page(u"Sub", page);
    page->m_nType = 2;
    page->m_nIcon = 7;
    page->m_nAnmType = 1;
    page->m_rect = {0, 0, 800, 480};
    page->m_nFixType = 3;
    page->m_nExpand = 0;
    page->m_nModule = 1;
    page->m_strDmod = u"mod";
    page->m_strCategory = u"cat";
    page->m_nExternal = 1;
    page->m_nRemote = 1;
    // Set to a value other than the 0 expected in the snapshot, which proves that the field is
    // left out rather than equal by chance.
    page->m_nHbExpand = 1;

    // The snapshot is a separate page owned by the caller. It hangs in no list and is not in the
    // PageTree, so the unique_ptr has to free it.
    std::unique_ptr<CPage> snapshot(page->TakeSnapshot());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->m_strName, CString(u"Page"));
    EXPECT_EQ(snapshot->m_nType, 2);
    EXPECT_EQ(snapshot->m_nIcon, 7);
    EXPECT_EQ(snapshot->m_nAnmType, 1);
    EXPECT_EQ(snapshot->m_rect, (CGuiRect{0, 0, 800, 480}));
    EXPECT_EQ(snapshot->m_nFixType, 3);
    EXPECT_EQ(snapshot->m_nExpand, 0);
    EXPECT_EQ(snapshot->m_strDmod, CString(u"mod"));
    EXPECT_EQ(snapshot->m_strCategory, CString(u"cat"));
    EXPECT_EQ(snapshot->m_nExternal, 1);
    EXPECT_EQ(snapshot->m_nRemote, 1);
    EXPECT_EQ(snapshot->m_nHbExpand, 0);  // not part of a snapshot
    EXPECT_TRUE(snapshot->m_elements.empty());
    EXPECT_TRUE(snapshot->m_subPages.empty());
    EXPECT_EQ(root->m_subPages.size(), 1u);  // not inserted anywhere

    // Changes fields of different kinds, so that the checks after the restore cannot pass on
    // values that never moved.
    page->m_strName = u"Renamed";
    page->m_nIcon = 1;
    page->m_strDmod = u"";
    page->m_nHbExpand = 0;
    EXPECT_TRUE(page->RestoreSnapshot(snapshot.get()));
    EXPECT_EQ(page->m_strName, CString(u"Page"));
    EXPECT_EQ(page->m_nIcon, 7);
    EXPECT_EQ(page->m_strDmod, CString(u"mod"));
    // The snapshot's own lists are empty, yet the page keeps its element and its sub-page: a
    // restore writes the plain fields and must leave the lists alone, or it would drop the page's
    // content.
    EXPECT_EQ(page->m_elements.size(), 1u);
    EXPECT_EQ(page->m_subPages.size(), 1u);
    EXPECT_FALSE(page->RestoreSnapshot(nullptr));
}

TEST(GuiPageEdit, ScalingPresetsReachEverySubPage)
{
    // The presets share one signature, so a pointer to the member function lets one loop run them
    // all.
    struct Case {
        void (CPage::*preset)();
        CGuiRect rect;
    };
    const Case cases[] = {
        {&CPage::ScaleTo375x667, {0, 0, 375, 667}},   {&CPage::ScaleTo414x736, {0, 0, 414, 736}},
        {&CPage::ScaleTo540x960, {0, 0, 540, 960}},   {&CPage::ScaleTo1280x800, {0, 0, 1280, 800}},
        {&CPage::ScaleTo480x854, {0, 0, 480, 854}},   {&CPage::ScaleTo1366x1024, {0, 0, 1366, 1024}},
    };
    for (const Case& c : cases) {
        PageTree tree;
        CPage* root = tree.Page(u"Main");
        // The inner call makes the control page, which needs no variable of its own. The last page
        // is two levels below the root, so its rectangle shows that the preset goes all the way
        // down and not just one level.
        CPage* last = tree.Page(u"Last", tree.Page(u"Ctl", root));
        (root->*c.preset)();
        EXPECT_EQ(root->m_rect, c.rect);
        EXPECT_EQ(last->m_rect, c.rect);
    }
}

TEST(GuiPageEdit, NoControlSystemWithoutProject)
{
    PageTree tree;
    EXPECT_EQ(tree.Page(u"Main")->GetControlSystemProject(), nullptr);
}

// ---- in a screen of a project ----

namespace {

// A project with a portrait screen holding main pages "M1" (sub-pages "A",
// "B") and "M2".
struct ScreenTree {
    // The order matters: the main pages enter the screen first, so M1 already has its screen and
    // project when A and B are inserted and can pass them on. Unlike PageTree, this goes through
    // the real insert calls, including their naming rules.
    ScreenTree()
    {
        project.m_pPortrait = new CScreen(TestKinds(), &project, 0);
        screen = project.m_pPortrait;
        m1 = new CPage(TestKinds(), nullptr, nullptr, nullptr);
        m1->m_strName = u"M1";
        m2 = new CPage(TestKinds(), nullptr, nullptr, nullptr);
        m2->m_strName = u"M2";
        screen->InsertPage(m1, -1);
        screen->InsertPage(m2, -1);
        a = NewPage(u"A");
        b = NewPage(u"B");
        m1->InsertSubPage(a, -1);
        m1->InsertSubPage(b, -1);
    }
    // The page has no parent, screen or project yet. Whoever calls this must insert it somewhere
    // or delete it.
    static CPage* NewPage(const char16_t* name)
    {
        auto* page = new CPage(TestKinds(), nullptr, nullptr, nullptr);
        page->m_strName = name;
        return page;
    }
    CDeviceProject project;
    // Plain shortcuts into the tree. A test that takes a page out must delete it itself, and the
    // pointer here is then no longer usable.
    CScreen* screen = nullptr;
    CPage* m1 = nullptr;
    CPage* m2 = nullptr;
    CPage* a = nullptr;
    CPage* b = nullptr;
};

}  // namespace

TEST(GuiPageEditScreen, InsertedPagesTakeAFreeNameAndTheirOwners)
{
    ScreenTree t;
    // NewPage left all of these null, so the values come from InsertSubPage. With a screen the
    // rectangle is the screen's, not the parent page's.
    EXPECT_EQ(t.a->m_pParent, t.m1);
    EXPECT_EQ(t.a->m_pScreen, t.screen);
    EXPECT_EQ(t.a->m_pProject, &t.project);
    EXPECT_EQ(t.a->m_rect, t.screen->m_rect);

    // "B" exists under M1: a new "B" under M2 is renamed.
    CPage* other = ScreenTree::NewPage(u"B");
    ASSERT_TRUE(t.m2->InsertSubPage(other, 0));
    // Names must be unique across the main pages, not just among siblings. The test asks only that
    // the name differs and is not found under M1, not what it looks like.
    EXPECT_NE(other->m_strName, CString(u"B"));
    EXPECT_FALSE(t.m1->FindSubPage(other->m_strName, u""));
    EXPECT_EQ(t.m2->FindSubPage(other->m_strName, u""), other);
}

TEST(GuiPageEditScreen, PlacePageBeforeAfterAndInside)
{
    // The modes are relative to the page the call is made on: 1 puts the new page before it, 2
    // after it, 4 inside it at the given index. Mode 3 is refused and must leave both lists
    // unchanged.
    struct Case {
        int mode;
        int index;
        bool placed;
        std::vector<std::string> mains, underM1;
    };
    const Case cases[] = {
        {1, 0, true, {"M1", "M2"}, {"N", "A", "B"}},
        {2, 0, true, {"M1", "M2"}, {"A", "N", "B"}},
        {3, 0, false, {"M1", "M2"}, {"A", "B"}},
    };
    for (const Case& c : cases) {
        ScreenTree t;
        CPage* n = ScreenTree::NewPage(u"N");
        EXPECT_EQ(t.a->PlacePage(n, c.mode, c.index), c.placed) << c.mode;
        EXPECT_EQ(Names(t.screen->m_mainPages), c.mains) << c.mode;
        EXPECT_EQ(Names(t.m1->m_subPages), c.underM1) << c.mode;
        // A refused page was not taken over, so it still belongs to the test; a placed one is held
        // by the tree.
        if (!c.placed)
            delete n;
    }
    ScreenTree t;
    CPage* main = ScreenTree::NewPage(u"N");
    ASSERT_TRUE(t.m2->PlacePage(main, 1, 0));  // before a main page: in the screen
    EXPECT_EQ(Names(t.screen->m_mainPages), (std::vector<std::string>{"M1", "N", "M2"}));
    CPage* inside = ScreenTree::NewPage(u"I");
    ASSERT_TRUE(t.b->PlacePage(inside, 4, 0));
    EXPECT_EQ(inside->m_pParent, t.b);
    EXPECT_EQ(inside->GetIndexInParent(), 0);
    // M2 was at index 1 and moved to 2 when N went in front of it. For a main page the index is
    // its place in the screen's list.
    EXPECT_EQ(t.m2->GetIndexInParent(), 2);

    // With neither parent nor screen there is no list to place a neighbour in, so the call fails,
    // and the page's own index is -1.
    CPage loose(TestKinds(), nullptr, nullptr, nullptr);
    CPage* n = ScreenTree::NewPage(u"X");
    EXPECT_FALSE(loose.PlacePage(n, 1, 0));  // neither parent nor screen
    EXPECT_EQ(loose.GetIndexInParent(), -1);
    delete n;
}

TEST(GuiPageEditScreen, RemovingTheCurrentPageMakesItsNeighbourCurrent)
{
    ScreenTree t;
    t.project.m_pCurrentPage = t.b;
    // B is at index 1, so the current page moves to the sub-page before it, A. The switch has to
    // happen during the removal, because B is deleted right after it and the project would keep a
    // dead pointer.
    EXPECT_EQ(t.m1->RemoveSubPage(t.b), 1);
    EXPECT_EQ(t.project.GetCurrentPage(), t.a);
    delete t.b;
    EXPECT_TRUE(t.a->RemoveFromParent());
    // The index still holds the place the page had before it was removed, although it has no
    // parent any more. That missing parent is also why the second RemoveFromParent returns false.
    EXPECT_EQ(t.a->m_nIndexInParent, 0);
    EXPECT_EQ(t.project.GetCurrentPage(), t.m1);  // the first sub-page: the parent
    EXPECT_FALSE(t.a->RemoveFromParent());
    delete t.a;
}

TEST(GuiPageEditScreen, ClonesCopyThroughJsonAndStayOutside)
{
    ScreenTree t;
    auto* element = new CElement(TestKinds(), t.a, &t.project, nullptr);
    element->m_strName = u"e";
    t.a->InsertElement(element, -1);
    t.a->InsertSubPage(ScreenTree::NewPage(u"Sub"), -1);

    // The copies are not in any page's list, so the test owns them and the unique_ptrs free them.
    std::unique_ptr<CPage> full(t.a->Clone());
    std::unique_ptr<CPage> bare(t.a->CloneWithoutChildren());
    std::unique_ptr<CPage> forced(t.a->CloneForced());
    for (CPage* copy : {full.get(), bare.get(), forced.get()}) {
        EXPECT_EQ(copy->m_strName, CString(u"A"));
        // The parent pointer is only a reference back: the copy names M1 as its parent, while M1's
        // list, checked at the end, still holds just A and B.
        EXPECT_EQ(copy->m_pParent, t.m1);
        EXPECT_EQ(copy->m_pScreen, t.screen);
    }
    EXPECT_EQ(full->m_elements.size(), 1u);
    EXPECT_EQ(full->m_subPages.size(), 1u);
    EXPECT_EQ(full->m_elements[0]->m_pRenderObject, nullptr);
    EXPECT_TRUE(bare->m_elements.empty());
    EXPECT_EQ(Names(t.m1->m_subPages), (std::vector<std::string>{"A", "B"}));
}

TEST(GuiPageEditScreen, RenameElementMovesThePathDown)
{
    ScreenTree t;
    CPage* last = ScreenTree::NewPage(u"L");
    t.a->InsertSubPage(last, -1);
    // Puts an element with the same name on each page, so only the page path can decide which ones
    // rename.
    auto add = [&](CPage* page) {
        auto* e = new CElement(TestKinds(), page, &t.project, nullptr);
        e->m_strName = u"old";
        page->InsertElement(e, -1);
        return e;
    };
    CElement* onMain = add(t.m1);
    CElement* onA = add(t.a);
    CElement* onB = add(t.b);
    CElement* onLast = add(last);
    CElement* onM2 = add(t.m2);
    // The call goes to every main page, and each compares the path with its own name. M1/A/L
    // renames on all three pages along the path, not only on L; M2 fails at the first name and B
    // at the second.
    for (CPage* main : t.screen->m_mainPages)
        main->RenameElement(u"new", u"old", u"M1", u"A", u"L");
    EXPECT_EQ(onMain->m_strName, CString(u"new"));
    EXPECT_EQ(onA->m_strName, CString(u"new"));
    EXPECT_EQ(onB->m_strName, CString(u"old"));  // not on the path
    EXPECT_EQ(onLast->m_strName, CString(u"new"));
    EXPECT_EQ(onM2->m_strName, CString(u"old"));
}

TEST(GuiPageEditScreen, RestoredSnapshotTakesTheOldNameBack)
{
    ScreenTree t;
    std::unique_ptr<CPage> snapshot(t.a->TakeSnapshot());
    // A is the first sub-page of M1, so both the snapshot and the page itself carry index 0 after
    // the call.
    EXPECT_EQ(snapshot->m_nIndexInParent, 0);
    EXPECT_EQ(t.a->m_nIndexInParent, 0);
    t.a->m_strName = u"Changed";
    EXPECT_TRUE(t.a->RestoreSnapshot(snapshot.get()));
    EXPECT_EQ(t.a->m_strName, CString(u"A"));
    // The look-up gives the original page: the restore changes it in place and does not put the
    // snapshot into the tree.
    EXPECT_EQ(t.m1->FindSubPage(u"A", u""), t.a);
}
