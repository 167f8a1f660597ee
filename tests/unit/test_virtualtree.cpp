#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/guiservices.h"
#include "gui/virtualtree.h"

namespace {

// Each test's data: a name per item.
struct Node {
    std::string name;
};

// The tree as text, "a(b c) d", from the links; every link is checked against
// its neighbours on the way (only small trees).
std::string Render(const CVirtualTree& tree)
{
    std::string out;
    struct Walk {
        std::string& out;
        const CVirtualTree& tree;
        void Chain(CVirtualTreeItem* first, CVirtualTreeItem* last, CVirtualTreeItem* parent)
        {
            CVirtualTreeItem* prev = nullptr;
            for (CVirtualTreeItem* item = first; item; item = item->m_pNext) {
                EXPECT_EQ(item->m_pPrev, prev) << "previous link of " << static_cast<Node*>(item->m_pData)->name;
                EXPECT_EQ(item->m_pParent, parent) << "parent of " << static_cast<Node*>(item->m_pData)->name;
                if (prev)
                    out += ' ';
                out += static_cast<Node*>(item->m_pData)->name;
                if (item->m_pFirstChild) {
                    out += '(';
                    Chain(item->m_pFirstChild, item->m_pLastChild, item);
                    out += ')';
                } else {
                    EXPECT_EQ(item->m_pLastChild, nullptr);
                }
                prev = item;
            }
            EXPECT_EQ(prev, last) << "last link of the chain";
        }
    } walk{out, tree};
    walk.Chain(tree.GetFirstItem(), tree.GetLastItem(), nullptr);
    return out;
}

class VirtualTreeTest : public ::testing::Test {
protected:
    void* N(const char* name)
    {
        nodes.push_back(std::make_unique<Node>(Node{name}));
        return nodes.back().get();
    }
    CVirtualTreeItem* Last(CVirtualTreeItem* parent, const char* name) { return tree.InsertAfter(N(name), parent, nullptr); }
    // a(b(c) d) e
    void Build()
    {
        a = Last(nullptr, "a");
        b = Last(a, "b");
        c = Last(b, "c");
        d = Last(a, "d");
        e = Last(nullptr, "e");
        ASSERT_EQ(Render(tree), "a(b(c) d) e");
    }

    std::vector<std::unique_ptr<Node>> nodes;
    CVirtualTree tree;
    CVirtualTreeItem *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
};

}  // namespace

TEST_F(VirtualTreeTest, InsertingKeepsTheChainsTheRootPointersAndTheCount)
{
    // Into an empty tree both inserts make the item first and last.
    CVirtualTree before;
    CVirtualTreeItem* only = before.InsertBefore(N("x"), nullptr, nullptr);
    EXPECT_EQ(before.GetFirstItem(), only);
    EXPECT_EQ(before.GetLastItem(), only);
    EXPECT_EQ(only->m_pTree, &before);
    EXPECT_EQ(only->m_bExpanded, 1);
    EXPECT_EQ(only->m_nLevel, 0);
    EXPECT_EQ(before.GetCount(), 1);
    CVirtualTree after;
    CVirtualTreeItem* alone = after.InsertAfter(N("y"), nullptr, nullptr);
    EXPECT_EQ(after.GetFirstItem(), alone);
    EXPECT_EQ(after.GetLastItem(), alone);

    Build();
    a->m_bExpanded = 0;
    tree.InsertBefore(N("A"), nullptr, a);  // before the first root item
    tree.InsertBefore(N("B"), a, b);        // before a first child
    tree.InsertBefore(N("D"), a, d);        // in the middle
    tree.InsertBefore(N("F"), nullptr, nullptr);
    tree.InsertBefore(N("C"), c, nullptr);  // first child of a leaf
    EXPECT_EQ(Render(tree), "F A a(B b(c(C)) D d) e");
    EXPECT_EQ(a->m_bExpanded, 0);  // InsertBefore leaves the parent's flag
    tree.InsertAfter(N("d2"), a, d);         // after a last child: the parent expands
    EXPECT_EQ(a->m_bExpanded, 1);
    tree.InsertAfter(N("e2"), nullptr, e);   // after the last root item
    tree.InsertAfter(N("a2"), nullptr, a);   // in the middle of the roots
    c->m_bExpanded = 0;
    tree.InsertAfter(N("c2"), c, nullptr);   // last child: the parent expands
    EXPECT_EQ(c->m_bExpanded, 1);
    EXPECT_EQ(Render(tree), "F A a(B b(c(C c2)) D d d2) a2 e e2");
    EXPECT_EQ(tree.GetCount(), 14);
}

TEST_F(VirtualTreeTest, DeletingFreesSubtreesAndMovesTheEnds)
{
    Build();
    EXPECT_EQ(tree.DeleteItem(nullptr), 0);
    EXPECT_EQ(tree.DeleteItem(d), 1);  // a last child
    EXPECT_EQ(Render(tree), "a(b(c)) e");
    EXPECT_EQ(tree.GetCount(), 4);
    EXPECT_EQ(tree.DeleteItem(a), 1);  // with its subtree of 3
    EXPECT_EQ(Render(tree), "e");
    EXPECT_EQ(tree.GetCount(), 1);
    EXPECT_EQ(tree.DeleteItem(e), 1);  // the only root item
    EXPECT_EQ(tree.GetFirstItem(), nullptr);
    EXPECT_EQ(tree.GetLastItem(), nullptr);
    EXPECT_EQ(tree.GetCount(), 0);

    Build();
    EXPECT_EQ(tree.DeleteAll(), 1);
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_EQ(tree.GetFirstItem(), nullptr);
    // With the first pointer lost the roots go from the last one backwards.
    Build();
    tree.m_pFirst = nullptr;
    EXPECT_EQ(tree.DeleteAll(), 1);
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_EQ(tree.GetLastItem(), nullptr);
}

TEST_F(VirtualTreeTest, UnlinkAndLinkMoveItemsWithoutChangingTheCount)
{
    CVirtualTreeItem* only = Last(nullptr, "x");
    only->Unlink();
    EXPECT_EQ(tree.GetFirstItem(), nullptr);
    EXPECT_EQ(tree.GetLastItem(), nullptr);
    EXPECT_EQ(only->m_pTree, nullptr);
    only->SetTree(&tree);
    tree.m_pFirst = tree.m_pLast = only;
    EXPECT_EQ(tree.DeleteItem(only), 1);

    Build();
    b->Unlink();  // a first child: its subtree stays with it
    EXPECT_EQ(Render(tree), "a(d) e");
    EXPECT_EQ(b->m_pFirstChild, c);
    b->LinkBefore(e);
    EXPECT_EQ(Render(tree), "a(d) b(c) e");
    e->Unlink();  // the last root item
    EXPECT_EQ(Render(tree), "a(d) b(c)");
    e->LinkBefore(a);  // becomes the first root item
    EXPECT_EQ(Render(tree), "e a(d) b(c)");
    d->Unlink();
    d->LinkAfter(c);
    EXPECT_EQ(Render(tree), "e a b(c d)");
    EXPECT_EQ(d->m_nLevel, c->m_nLevel);
    a->Unlink();
    a->LinkAsFirstChild(d);
    EXPECT_EQ(Render(tree), "e b(c d(a))");
    EXPECT_EQ(a->m_nLevel, d->m_nLevel + 1);
    a->Unlink();
    a->LinkAfter(b);  // after the last root item
    EXPECT_EQ(Render(tree), "e b(c d) a");
    EXPECT_EQ(tree.GetCount(), 5);
    // Null arguments change nothing.
    a->LinkBefore(nullptr)->LinkAfter(nullptr)->LinkAsFirstChild(nullptr);
    EXPECT_EQ(Render(tree), "e b(c d) a");
}

TEST_F(VirtualTreeTest, IndentOutdentAndMovesRearrangeSiblings)
{
    Build();
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* want;
    };
    const Step steps[] = {
        {"indent without previous sibling", [&] { a->Indent(); }, "a(b(c) d) e"},
        {"outdent at root level", [&] { e->Outdent(); }, "a(b(c) d) e"},
        {"indent the last root item", [&] { e->Indent(); }, "a(b(c) d e)"},
        {"outdent the last child", [&] { e->Outdent(); }, "a(b(c) d) e"},
        {"outdent a middle child", [&] { c->Outdent(); }, "a(b c d) e"},
        {"indent as first child", [&] { d->IndentAsFirstChild(); }, "a(b c(d)) e"},
        {"move up to the front", [&] { c->MoveUp(); }, "a(c(d) b) e"},
        {"move up without previous", [&] { c->MoveUp(); }, "a(c(d) b) e"},
        {"move down to the end", [&] { c->MoveDown(); }, "a(b c(d)) e"},
        {"move down without next", [&] { c->MoveDown(); }, "a(b c(d)) e"},
        {"move a root up", [&] { e->MoveUp(); }, "e a(b c(d))"},
        {"move a root down", [&] { e->MoveDown(); }, "a(b c(d)) e"},
        {"indent a middle child", [&] { c->Indent(); }, "a(b(c(d))) e"},
        {"outdent twice", [&] { c->Outdent()->Outdent(); }, "a(b) c(d) e"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        EXPECT_EQ(Render(tree), s.want);
    }
    EXPECT_EQ(tree.GetCount(), 5);
    EXPECT_EQ(c->m_pParent, nullptr);
}

TEST_F(VirtualTreeTest, NavigationWalksPreOrderWithLevelChanges)
{
    Build();
    CVirtualTreeItem* f = Last(c, "f");  // a(b(c(f)) d) e: f is the last child of a last child
    int change = 99;
    struct Want {
        CVirtualTreeItem* from;
        CVirtualTreeItem* next;
        int change;
    };
    for (const Want& w : {Want{a, b, -1}, Want{b, c, -1}, Want{c, f, -1}, Want{f, d, 2}, Want{d, e, 1},
                          Want{e, nullptr, 0}}) {
        EXPECT_EQ(tree.GetNextItem(w.from, change), w.next);
        EXPECT_EQ(change, w.change);
    }
    EXPECT_EQ(tree.GetNextItem(nullptr, change), nullptr);
    EXPECT_EQ(tree.GetPrevOrParent(d, change), b);
    EXPECT_EQ(change, 0);
    EXPECT_EQ(tree.GetPrevOrParent(b, change), a);
    EXPECT_EQ(change, 1);
    EXPECT_EQ(tree.GetPrevOrParent(a, change), nullptr);
    EXPECT_EQ(change, 0);
    EXPECT_EQ(tree.GetItemData(nullptr), nullptr);
    EXPECT_EQ(static_cast<Node*>(tree.GetItemData(d))->name, "d");
    EXPECT_EQ(tree.GetFirstChild(a), b);
    EXPECT_EQ(tree.GetLastChild(a), d);
    EXPECT_EQ(tree.GetParent(c), b);
    EXPECT_EQ(tree.GetNextSibling(b), d);
    EXPECT_EQ(tree.GetPrevSibling(d), b);
}

TEST_F(VirtualTreeTest, DetachUnlinksWithoutDeletingAndClearsTheMarks)
{
    CVirtualTree empty;
    CVirtualTreeItem stray(nullptr);
    empty.Detach(&stray);  // empty tree: nothing
    Build();
    tree.Detach(nullptr);
    tree.Detach(d);  // a last child
    EXPECT_EQ(Render(tree), "a(b(c)) e");
    tree.Detach(c);  // an only child
    EXPECT_EQ(Render(tree), "a(b) e");
    tree.Detach(a);  // the first root item, with its subtree
    EXPECT_EQ(Render(tree), "e");
    EXPECT_EQ(a->m_pFirstChild, b);
    EXPECT_EQ(tree.GetCount(), 5);  // detaching never changes the count
    for (CVirtualTreeItem* item : {a, b, c, d, e})
        EXPECT_EQ(item->m_bVisited, 0);
    // The detached items are the caller's again.
    tree.m_nCount = 1;
    delete a;
    delete b;
    delete c;
    delete d;
}

TEST_F(VirtualTreeTest, CopyMovesTheLinksButNotTheDataNodeOrMark)
{
    Build();
    CVirtualTreeItem copy(N("copy"));
    copy.m_hTreeItem = reinterpret_cast<HTREEITEM>(7);
    b->m_bVisited = 1;
    b->m_bExpanded = 0;
    b->m_nLevel = 3;
    copy.CopyFrom(b);
    EXPECT_EQ(copy.m_pPrev, nullptr);
    EXPECT_EQ(copy.m_pNext, d);
    EXPECT_EQ(copy.m_pParent, a);
    EXPECT_EQ(copy.m_pFirstChild, c);
    EXPECT_EQ(copy.m_pLastChild, c);
    EXPECT_EQ(copy.m_pTree, &tree);
    EXPECT_EQ(copy.m_nLevel, 3);
    EXPECT_EQ(copy.m_bExpanded, 0);
    EXPECT_EQ(copy.m_bVisited, 0);
    EXPECT_EQ(copy.m_hTreeItem, reinterpret_cast<HTREEITEM>(7));
    EXPECT_EQ(static_cast<Node*>(copy.m_pData)->name, "copy");
    CVirtualTreeItem other(nullptr);
    e->CopyTo(&other);
    EXPECT_EQ(other.m_pPrev, a);
    EXPECT_EQ(other.m_pData, nullptr);
    b->m_bVisited = 0;
}

namespace {

// A tree control that records what is done to it; node handles are 1, 2, ...
class RecordingTreeCtrl : public CGuiTreeCtrl {
public:
    HTREEITEM InsertItem(const CString& text, int, int, HTREEITEM parent) override
    {
        inserts.push_back(text.ToUtf8() + "<" + std::to_string(reinterpret_cast<intptr_t>(parent)));
        return reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(inserts.size()));
    }
    void Expand(HTREEITEM item, bool expand) override { expands.emplace_back(reinterpret_cast<intptr_t>(item), expand); }
    void SetItemState(HTREEITEM, UINT, UINT) override {}
    void SetItemData(HTREEITEM item, void* data) override { itemData[reinterpret_cast<intptr_t>(item)] = data; }

    std::vector<std::string> inserts;  // "name<parent handle"
    std::vector<std::pair<intptr_t, bool>> expands;
    std::map<intptr_t, void*> itemData;
};

}  // namespace

TEST_F(VirtualTreeTest, MirroringInsertsInPreOrderAndStopsAtAnItemWithoutData)
{
    Build();
    tree.SetInserter([](void* data, CGuiTreeCtrl* control, HTREEITEM parent) {
        return control->InsertItem(CString::FromUtf8(static_cast<Node*>(data)->name), 0, 0, parent);
    });
    RecordingTreeCtrl control;
    CVirtualTree empty;
    EXPECT_EQ(empty.InsertIntoTreeCtrl(&control, 0, nullptr), nullptr);
    b->m_bExpanded = 0;
    EXPECT_EQ(tree.InsertIntoTreeCtrl(&control, 42, nullptr), reinterpret_cast<HTREEITEM>(1));
    EXPECT_EQ(control.inserts, (std::vector<std::string>{"a<0", "b<1", "c<2", "d<1", "e<0"}));
    EXPECT_EQ(b->m_hTreeItem, reinterpret_cast<HTREEITEM>(2));
    EXPECT_EQ(control.itemData[3], c);
    // Each node is expanded or collapsed once its children and following
    // siblings are in: the innermost and last first.
    EXPECT_EQ(control.expands, (std::vector<std::pair<intptr_t, bool>>{{3, true}, {4, true}, {2, false}, {5, true},
                                                                       {1, true}}));

    // An item without data mirrors nothing, not even its following siblings.
    RecordingTreeCtrl second;
    d->m_pData = nullptr;
    d->m_hTreeItem = nullptr;
    EXPECT_EQ(d->InsertIntoTreeCtrl(&second, 0, nullptr), nullptr);
    EXPECT_TRUE(second.inserts.empty());
    EXPECT_EQ(tree.InsertIntoTreeCtrl(&second, 0, nullptr), reinterpret_cast<HTREEITEM>(1));
    EXPECT_EQ(second.inserts, (std::vector<std::string>{"a<0", "b<1", "c<2", "e<0"}));

    // A node the control refuses gets none of its children; its following
    // siblings still go in.
    d->m_pData = N("d");
    RecordingTreeCtrl third;
    tree.SetInserter([&](void* data, CGuiTreeCtrl* ctrl, HTREEITEM parent) -> HTREEITEM {
        if (data == b->m_pData)
            return nullptr;
        return ctrl->InsertItem(CString::FromUtf8(static_cast<Node*>(data)->name), 0, 0, parent);
    });
    tree.InsertIntoTreeCtrl(&third, 0, nullptr);
    EXPECT_EQ(third.inserts, (std::vector<std::string>{"a<0", "d<1", "e<0"}));
    EXPECT_EQ(b->m_hTreeItem, nullptr);
}

TEST_F(VirtualTreeTest, ExpandAndCollapseReachTheFollowingSiblingsAndAllDescendants)
{
    Build();
    tree.CollapseAll();
    for (CVirtualTreeItem* item : {a, b, c, d, e})
        EXPECT_EQ(item->m_bExpanded, 0);
    b->ExpandAll();  // b, its child c and its following sibling d; not a, nor a's sibling e
    for (CVirtualTreeItem* item : {b, c, d})
        EXPECT_EQ(item->m_bExpanded, 1);
    EXPECT_EQ(a->m_bExpanded, 0);
    EXPECT_EQ(e->m_bExpanded, 0);
    tree.ExpandAll();
    for (CVirtualTreeItem* item : {a, b, c, d, e})
        EXPECT_EQ(item->m_bExpanded, 1);
    CVirtualTree empty;
    empty.ExpandAll();
    empty.CollapseAll();
}

TEST(VirtualTreeDepth, LongChainsAndDeepNestingNeedNoCallStack)
{
    // Far more items than a recursive walk over next siblings or children
    // could take on the call stack.
    constexpr int kItems = 200000;
    static int data = 0;
    CVirtualTree wide;
    for (int i = 0; i < kItems; ++i)
        ASSERT_NE(wide.InsertAfter(&data, nullptr, nullptr), nullptr);
    CVirtualTree deep;
    CVirtualTreeItem* parent = nullptr;
    for (int i = 0; i < kItems; ++i)
        parent = deep.InsertAfter(&data, parent, nullptr);
    CVirtualTreeItem* deepest = parent;

    int inserted = 0;
    auto inserter = [&](void*, CGuiTreeCtrl*, HTREEITEM) {
        ++inserted;
        return reinterpret_cast<HTREEITEM>(1);
    };
    for (CVirtualTree* tree : {&wide, &deep}) {
        tree->SetInserter(inserter);
        inserted = 0;
        tree->CollapseAll();
        tree->ExpandAll();
        EXPECT_EQ(tree->InsertIntoTreeCtrl(nullptr, 0, nullptr), reinterpret_cast<HTREEITEM>(1));
        EXPECT_EQ(inserted, kItems);
    }
    CVirtualTreeItem* middle = wide.GetLastItem()->m_pPrev;
    wide.Detach(middle);  // the walk passes every root item
    EXPECT_EQ(wide.GetCount(), kItems);
    EXPECT_EQ(wide.GetLastItem()->m_pPrev->m_pNext, wide.GetLastItem());
    delete middle;
    wide.m_nCount--;
    deep.Detach(deepest);  // the walk descends all levels
    EXPECT_EQ(deepest->m_pParent, nullptr);
    delete deepest;
    deep.m_nCount--;
    EXPECT_EQ(deep.DeleteItem(deep.GetFirstItem()), 1);
    EXPECT_EQ(deep.GetCount(), 0);
    EXPECT_EQ(wide.DeleteAll(), 1);
}
