// The drag-and-drop tree driven by synthetic mouse input: the selection rules
// of plain, Ctrl and Shift clicks (with and without multi-selection), expand
// buttons, double and right clicks, drags with their image, drop zones and
// marks, locked and dataless items, the hand-over of a drag to the partner
// tree, and item handles that leave with their items.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "tests/support/mouseevents.h"
#include "tests/support/qtpump.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dragdroptreectrl.h"
#include "ui/treesink.h"

namespace {

using zvtest::Move;
using zvtest::Press;
using zvtest::Release;

// One command as the owner saw it, with what it read from the tree then.
struct Seen {
    // The names are copied as text while the command is being handled, because the clicked item
    // and the target change later and their handles may be deleted. A null handle is recorded as
    // "-".
    std::string tree;
    UINT id;
    std::string clicked;
    std::string target;
    // Compares all four fields, which lets a whole expected command sequence be checked with one
    // EXPECT_EQ on vectors.
    bool operator==(const Seen&) const = default;
};

// GoogleTest prints mismatches through this operator. It has to stay in the namespace of Seen to
// be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    return os << s.tree << ":" << s.id << "(clicked " << s.clicked << ", target " << s.target << ")";
}

// Gives "-" for null. A handle that is not null is dereferenced for its text, so it must still
// belong to a living item.
std::string NameOf(HTREEITEM item)
{
    return item ? CEditTreeCtrl::Item(item)->text(0).toStdString() : std::string("-");
}

std::vector<std::string> Names(const std::vector<HTREEITEM>& items)
{
    std::vector<std::string> names;
    for (HTREEITEM item : items)
        names.push_back(NameOf(item));
    return names;
}

// Root (group)      Other (group)
//   A B C(C1) D E     X Y
// A..D, X, Y and C1 stand for objects; E and the roots do not.
void Fill(CDragDropTreeCtrl& tree, std::map<std::string, HTREEITEM>& items)
{
    // Data starts at 1 because 0 would look like an item without an object. In order of insertion
    // A to D get 1 to 4, C1 gets 5, X 6 and Y 7.
    uintptr_t next = 1;
    auto add = [&](const char* name, HTREEITEM parent, bool object) {
        HTREEITEM item = tree.InsertItem(CString::FromUtf8(name), 0, parent);
        if (object)
            tree.SetItemData(item, next++);
        // Filling again with the same map overwrites the old handles, so a test that rebuilds its
        // tree must look names up afresh.
        items[name] = item;
        return item;
    };
    HTREEITEM root = add("Root", nullptr, false);
    for (const char* name : {"A", "B", "C", "D"})
        add(name, root, true);
    add("E", root, false);
    // C is not expanded below, so C1 starts hidden and the rows on screen run Root, A, B, C, D, E,
    // Other, X, Y.
    add("C1", items["C"], true);
    HTREEITEM other = add("Other", nullptr, false);
    add("X", other, true);
    add("Y", other, true);
    tree.Expand(root, true);
    tree.Expand(other, true);
}

// A tree of its own in a window, or two side by side (the Devices tree on the
// left, the IP System tree on the right) that hand their drags over.
struct Trees : ::testing::Test {
    QWidget window;
    // Both trees are children of `window`, which deletes them. `system` stays null unless a test
    // calls AddSystemTree().
    CDragDropTreeCtrl* devices = nullptr;
    CDragDropTreeCtrl* system = nullptr;
    // Item handles by name: `d` for the Devices tree, `s` for the IP System tree.
    std::map<std::string, HTREEITEM> d, s;
    std::vector<Seen> seen;
    // The IP System owner's answer to a drag over it: allowed and the zones.
    BOOL systemAllows = TRUE;
    UINT systemZones = DROP_ALLOW_ONTO;

    // The window is left hidden, so that a test can add a second tree first and have it appear
    // along with the window in Show().
    void SetUp() override
    {
        devices = MakeTree<CDragDropTreeCtrl>("devices", QRect(0, 0, 240, 400));
        Fill(*devices, d);
        window.resize(500, 400);
    }

    // Builds a tree of the wanted class and records each of its commands together with the clicked
    // item and drop target of that moment. The handler keeps the `name` pointer, so the text must
    // outlive the tree; the callers pass string literals.
    template <class T>
    T* MakeTree(const char* name, const QRect& place)
    {
        auto* tree = new T();
        tree->setParent(&window);
        tree->setGeometry(place);
        tree->SetCommandHandler([this, tree, name](UINT id) {
            seen.push_back({name, id, NameOf(tree->GetClickedItem()), NameOf(tree->GetDropTarget())});
        });
        return tree;
    }

    // Call this before Show(): Qt does not show a child that is added to a window already visible.
    // Each tree is made the other's partner, so that drags can be handed over in both directions.
    void AddSystemTree()
    {
        system = MakeTree<CDragDropTreeCtrl>("system", QRect(260, 0, 240, 400));
        Fill(*system, s);
        devices->m_nPaneKind = TREE_PANE_DEVICES;
        system->m_nPaneKind = TREE_PANE_IP_SYSTEM;
        devices->SetDropPartner(system);
        system->SetDropPartner(devices);
        // Replaces the recorder from MakeTree() with one that also answers, as an owner would. The
        // answer has to come while the command is handled, and a move that leaves no target is
        // refused, which clears the highlight.
        system->SetCommandHandler([this](UINT id) {
            seen.push_back({"system", id, NameOf(system->GetClickedItem()), NameOf(system->GetDropTarget())});
            if (id == ID_TREE_DRAG_OVER_OTHER)
                system->UpdateDropMark(system->GetDropTarget() ? systemAllows : FALSE, systemZones);
        });
    }

    void Show()
    {
        window.show();
        // Item rectangles are only useful once the tree has its real size, so this waits for a
        // viewport taller than 200 of the 400 pixels it was given.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return devices->viewport()->height() > 200; }));
    }

    QWidget* Port(CDragDropTreeCtrl* tree) const { return tree->viewport(); }
    QPoint At(CDragDropTreeCtrl* tree, HTREEITEM item) const { return tree->GetItemRect(item, true).center(); }
    // A point of `tree`'s item in the viewport coordinates of `from` (a drag keeps the mouse).
    QPoint Over(CDragDropTreeCtrl* from, CDragDropTreeCtrl* tree, HTREEITEM item) const
    {
        // The conversion goes through screen coordinates. The trees stand 260 pixels apart, so x =
        // 50 in the IP System tree becomes x = 310 for the Devices tree, well outside its own
        // width of 240.
        return Port(from)->mapFromGlobal(Port(tree)->mapToGlobal(At(tree, item)));
    }
    QPoint Button(CDragDropTreeCtrl* tree, HTREEITEM item) const
    {
        const QRect row = tree->GetItemRect(item, false);
        // The expand button sits in the indentation left of the item: with an indentation of 20
        // and a row starting at x = 40, the click lands at x = 30.
        return QPoint(row.left() - tree->indentation() / 2, row.center().y());
    }
    // Drops the names, for tests in which only the commands and their order matter.
    std::vector<UINT> Ids() const
    {
        std::vector<UINT> ids;
        for (const Seen& x : seen)
            ids.push_back(x.id);
        return ids;
    }
    std::vector<std::string> Selected(CDragDropTreeCtrl* tree) const { return Names(tree->GetSelectedItems()); }
    // The items whose highlight shows them selected.
    std::vector<std::string> Highlighted(CDragDropTreeCtrl* tree, const std::map<std::string, HTREEITEM>& items) const
    {
        std::vector<std::string> names;
        // Walks the map, so the names come out in alphabetical and not in selection order;
        // comparisons with a selection have to sort both sides.
        for (const auto& [name, item] : items)
            if (tree->GetItemState(item, TVIS_SELECTED))
                names.push_back(name);
        return names;
    }
    void Select(CDragDropTreeCtrl* tree, std::map<std::string, HTREEITEM>& items, std::vector<std::string> names)
    {
        tree->ClearSelection();
        // Keeps the given order, which GetSelectedItems() returns. A name that is not in the map
        // would add a null handle to it, so the names must match those of Fill().
        for (const std::string& n : names)
            tree->AddToSelection(items[n]);
    }
    // Presses on the item and moves far enough for a drag.
    void StartDrag(CDragDropTreeCtrl* tree, HTREEITEM item)
    {
        const QPoint p = At(tree, item);
        Press(Port(tree), p);
        // With a Qt drag distance of 10 this is a move of 12 pixels to the right, within the same
        // row. The left button stays down, so the test must end the drag itself.
        Move(Port(tree), p + QPoint(QApplication::startDragDistance() + 2, 0));
    }
};

std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST_F(Trees, ClicksSelectByTheirModifiers)
{
    Show();
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // One row is one press and release on `target`, starting from the selection `before`. Press
    // and release are checked apart, because a press on one of several selected items must leave
    // them for a possible drag and only the release narrows the selection.
    struct Case {
        const char* name;
        int multiSelect;
        std::vector<std::string> before;
        Qt::KeyboardModifiers mods;
        const char* target;
        std::vector<std::string> afterPress;
        std::vector<UINT> atPress;
        std::vector<std::string> afterRelease;
        std::vector<UINT> atRelease;
        // The clicked item once the button is up. It need not be the item under the mouse: Ctrl on
        // B with A selected leaves A as the clicked item, and Shift from D up to A leaves D.
        const char* clicked;
    } cases[] = {
        {"plain click", 1, {}, none, "B", {"B"}, {ID_TREE_CLICK}, {"B"}, {}, "B"},
        {"plain click replaces one", 1, {"A"}, none, "B", {"B"}, {ID_TREE_CLICK}, {"B"}, {}, "B"},
        {"root item selects nothing", 1, {}, none, "Root", {}, {ID_TREE_CLICK}, {}, {}, "Root"},
        {"one of several: the release decides", 1, {"A", "B", "C"}, none, "B", {"A", "B", "C"}, {}, {"B"},
         {ID_TREE_CLICK}, "B"},
        {"Ctrl adds a sibling", 1, {"A"}, ctrl, "B", {"A", "B"}, {}, {"A", "B"}, {}, "A"},
        {"Ctrl removes a selected item", 1, {"A", "B"}, ctrl, "A", {"B"}, {}, {"B"}, {}, "B"},
        {"Ctrl on another branch is ignored", 1, {"A"}, ctrl, "X", {"A"}, {}, {"A"}, {}, "A"},
        {"Shift extends in screen order", 1, {"D"}, shift, "A", {"A", "B", "C", "D"}, {}, {"A", "B", "C", "D"}, {},
         "D"},
        {"Shift on an empty selection is a click", 1, {}, shift, "B", {"B"}, {ID_TREE_CLICK}, {"B"}, {}, "B"},
        {"Shift on another branch is ignored", 1, {"A"}, shift, "Y", {"A"}, {}, {"A"}, {}, "A"},
        {"no multi-select: Ctrl with one selected is a click", 0, {"A"}, ctrl, "B", {"B"}, {ID_TREE_CLICK}, {"B"},
         {}, "B"},
        {"no multi-select: Shift selects alone quietly", 0, {"A"}, shift, "B", {"B"}, {}, {"B"}, {}, "B"},
        {"no multi-select: Ctrl on nothing selected is quiet", 0, {}, ctrl, "B", {"B"}, {}, {"B"}, {}, "B"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        devices->m_bMultiSelect = k.multiSelect;
        Select(devices, d, k.before);
        seen.clear();
        const QPoint p = At(devices, d[k.target]);
        Press(Port(devices), p, k.mods);
        EXPECT_EQ(Selected(devices), k.afterPress);
        EXPECT_EQ(Ids(), k.atPress);
        // Emptied between press and release, so that `atRelease` lists only what the release
        // itself sent.
        seen.clear();
        Release(Port(devices), p, k.mods);
        EXPECT_EQ(Selected(devices), k.afterRelease);
        // The highlight is checked as well as the selection list, since the tree holds the two
        // separately and they could drift apart.
        EXPECT_EQ(Sorted(Highlighted(devices, d)), Sorted(k.afterRelease));
        EXPECT_EQ(Ids(), k.atRelease);
        EXPECT_EQ(NameOf(devices->GetClickedItem()), k.clicked);
    }
}

TEST_F(Trees, ExpandButtonsExpandOnlyItemsWithChildren)
{
    Show();
    struct Case {
        const char* name;
        const char* target;
        bool expanded;
        std::vector<std::string> selected;
        const char* expandButtonItem;
    } cases[] = {
        // The click reports the item, then the expansion clears the selection.
        {"item with children", "C", true, {}, "C"},
        // A childless item has no button: the click there is a click on the item itself.
        {"item without children", "B", false, {"B"}, "-"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Select(devices, d, {"A"});
        // Without the reset the C of the first row would still be remembered when B is tried,
        // where "-" is expected.
        devices->ResetExpandButtonItem();
        seen.clear();
        zvtest::Click(Port(devices), Button(devices, d[k.target]));
        EXPECT_EQ(devices->GetItemState(d[k.target], TVIS_EXPANDED) != 0, k.expanded);
        EXPECT_EQ(Selected(devices), k.selected);
        // One command for the whole click, and it names the item, so the owner hears of it before
        // the expansion empties the selection.
        EXPECT_EQ(seen, (std::vector<Seen>{{"devices", ID_TREE_CLICK, k.target, "-"}}));
        EXPECT_EQ(NameOf(devices->GetExpandButtonItem()), k.expandButtonItem);
    }
}

TEST_F(Trees, DoubleClickSelectsWithoutExpanding)
{
    Show();
    // The option decides only whether ID_TREE_DOUBLE_CLICK is sent; the selection and the
    // collapsed state must come out the same either way.
    for (int command : {0, 1}) {
        SCOPED_TRACE(command);
        devices->m_bDoubleClickCommand = command;
        // C has a child and starts collapsed, so an expansion by the double click, as QTreeWidget
        // does by default, would show.
        devices->Expand(d["C"], false);
        devices->ClearSelection();
        seen.clear();
        zvtest::DoubleClick(Port(devices), At(devices, d["C"]));
        EXPECT_EQ(devices->GetItemState(d["C"], TVIS_EXPANDED), 0u);
        EXPECT_EQ(Selected(devices), std::vector<std::string>{"C"});
        // The first press is a click; the double click itself sends no click.
        std::vector<UINT> expected{ID_TREE_CLICK};
        if (command)
            expected.push_back(ID_TREE_DOUBLE_CLICK);
        EXPECT_EQ(Ids(), expected);
    }
}

TEST_F(Trees, RightClickSelectsAsAClickAndReportsWhatRemains)
{
    Show();
    // The right press first acts as a click and then reports a right click only if something is
    // still selected. On E the click drops A, and E itself is pruned for having no object, so the
    // sequence stops after ID_TREE_CLICK. On Root A stays selected and both commands are sent.
    struct Case {
        const char* name;
        std::vector<std::string> before;
        const char* target;
        std::vector<std::string> after;
        std::vector<UINT> sent;
    } cases[] = {
        {"nothing selected", {}, "B", {}, {}},
        {"an item", {"A"}, "B", {"B"}, {ID_TREE_CLICK, ID_TREE_RIGHT_CLICK}},
        {"a root item keeps the selection", {"A"}, "Root", {"A"}, {ID_TREE_CLICK, ID_TREE_RIGHT_CLICK}},
        {"an item without object", {"A"}, "E", {}, {ID_TREE_CLICK}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Select(devices, d, k.before);
        seen.clear();
        const QPoint p = At(devices, d[k.target]);
        Press(Port(devices), p, Qt::NoModifier, Qt::RightButton);
        Release(Port(devices), p, Qt::NoModifier, Qt::RightButton);
        EXPECT_EQ(Selected(devices), k.after);
        EXPECT_EQ(Ids(), k.sent);
    }
}

TEST_F(Trees, DropZonesByQuarterAndMarksFittedToTheAllowedZones)
{
    Show();
    // The owner answers each drag move as a pane does.
    BOOL allowed = TRUE;
    UINT zones = 0;
    // The mark is worked out from the owner's answer, so the handler has to call UpdateDropMark()
    // during the command. The clicked item is left blank, as it plays no part here.
    devices->SetCommandHandler([&](UINT id) {
        seen.push_back({"devices", id, "", NameOf(devices->GetDropTarget())});
        if (id == ID_TREE_DRAG_OVER)
            devices->UpdateDropMark(allowed, zones);
    });
    const QRect row = devices->GetItemRect(d["C"], false);
    const int h = row.height();
    // With at least 8 pixels each quarter has 2 or more, so the sample points fall where the rows
    // say: for a height of 8, y = 0, 3, 5 and 7 lie in the first to the fourth quarter.
    ASSERT_GE(h, 8);
    struct Case {
        const char* name;
        int y;  // in the row of C
        BOOL allowed;
        // Bits of what the owner allows, added up: 1 before, 2 onto, 4 after. So 7 is everything
        // and 5 is before or after but not onto.
        UINT zones;
        // The zone after fitting to what is allowed. In the second quarter with 5, onto is not
        // possible and the zone moves up to DROP_ZONE_TOP; the third quarter moves down to
        // DROP_ZONE_BOTTOM. With 0 no zone is left. A refusal keeps the zone of the quarter but
        // shows no mark.
        WORD zone;
        const char* mark;  // "before", "after" or "-"
        // Stands for the highlight and for C still being the drop target: a refusal takes away
        // both, while an empty set of zones takes away neither.
        bool highlighted;
    } cases[] = {
        {"top quarter, before allowed", 0, TRUE, 7, DROP_ZONE_TOP, "before", true},
        {"second quarter, onto allowed", h / 4 + 1, TRUE, 7, DROP_ZONE_UPPER, "-", true},
        {"third quarter, onto allowed", h / 2 + 1, TRUE, 7, DROP_ZONE_LOWER, "-", true},
        {"bottom quarter, after allowed", h - 1, TRUE, 7, DROP_ZONE_BOTTOM, "after", true},
        {"second quarter, before or after", h / 4 + 1, TRUE, 5, DROP_ZONE_TOP, "before", true},
        {"third quarter, before or after", h / 2 + 1, TRUE, 5, DROP_ZONE_BOTTOM, "after", true},
        {"top quarter, after only", 0, TRUE, 4, DROP_ZONE_BOTTOM, "after", true},
        {"bottom quarter, onto only", h - 1, TRUE, 2, DROP_ZONE_UPPER, "-", true},
        {"second quarter, nothing allowed", h / 4 + 1, TRUE, 0, 0, "-", true},
        {"refused", 0, FALSE, 7, DROP_ZONE_TOP, "-", false},
    };
    // One drag serves all the rows, so each move must also replace the mark and highlight left by
    // the move before it.
    StartDrag(devices, d["A"]);
    ASSERT_TRUE(devices->IsDragging());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        allowed = k.allowed;
        zones = k.zones;
        seen.clear();
        Move(Port(devices), QPoint(row.center().x(), row.top() + k.y));
        // The target is C even in the refused row, because the owner is asked first and the target
        // goes only with its answer.
        EXPECT_EQ(seen, (std::vector<Seen>{{"devices", ID_TREE_DRAG_OVER, "", "C"}}));
        EXPECT_EQ(devices->GetDropZone(), k.zone);
        EXPECT_EQ(devices->IsDropBefore() != FALSE, k.zone == DROP_ZONE_TOP);
        EXPECT_EQ(devices->IsDropAfter() != FALSE, k.zone == DROP_ZONE_BOTTOM);
        const std::string mark = !devices->GetInsertMarkItem() ? "-" : devices->IsInsertMarkAfter() ? "after" : "before";
        EXPECT_EQ(mark, k.mark);
        if (devices->GetInsertMarkItem()) {
            EXPECT_EQ(devices->GetInsertMarkItem(), d["C"]);
        }
        EXPECT_EQ(devices->GetItemState(d["C"], TVIS_DROPHILITED) != 0, k.highlighted);
        EXPECT_EQ(devices->GetDropTarget() == d["C"], k.highlighted);
    }
    // Off the items: a drag move without a target.
    seen.clear();
    Move(Port(devices), QPoint(row.center().x(), Port(devices)->height() - 2));
    EXPECT_EQ(seen, (std::vector<Seen>{{"devices", ID_TREE_DRAG_OVER, "", "-"}}));
    Release(Port(devices), QPoint(row.center().x(), Port(devices)->height() - 2));
}

TEST_F(Trees, ReleaseDropsOnlyWithoutCtrlOrShiftAndAlwaysEndsTheDrag)
{
    Show();
    struct Case {
        const char* name;
        Qt::KeyboardModifiers mods;
        Qt::MouseButton ender;
        // Ctrl or Shift held at the release cancels the drop, so nothing is sent, yet the drag
        // must be cleaned up just as after a real drop.
        std::vector<Seen> atEnd;
    } cases[] = {
        {"release", Qt::NoModifier, Qt::LeftButton, {{"devices", ID_TREE_DROP, "A", "C"}}},
        {"release with Ctrl", Qt::ControlModifier, Qt::LeftButton, {}},
        {"release with Shift", Qt::ShiftModifier, Qt::LeftButton, {}},
        // A right click ends the drag without a target of this tree.
        {"right click", Qt::NoModifier, Qt::RightButton, {{"devices", ID_TREE_DROP, "A", "-"}}},
    };
    devices->SetCommandHandler([&](UINT id) {
        seen.push_back({"devices", id, NameOf(devices->GetClickedItem()), NameOf(devices->GetDropTarget())});
        if (id == ID_TREE_DRAG_OVER)
            devices->UpdateDropMark(TRUE, DROP_ALLOW_BEFORE | DROP_ALLOW_AFTER);
    });
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Select(devices, d, {});
        StartDrag(devices, d["A"]);
        ASSERT_TRUE(devices->IsDragging());
        ASSERT_NE(devices->GetDragImageWindow(), nullptr);
        EXPECT_TRUE(devices->GetDragImageWindow()->isVisible());
        const QRect row = devices->GetItemRect(d["C"], false);
        // One pixel below the top of the row is in its first quarter, so C gets an insert mark and
        // there is something to clear at the end.
        const QPoint p(row.center().x(), row.top() + 1);
        Move(Port(devices), p);
        EXPECT_EQ(devices->GetInsertMarkItem(), d["C"]);
        seen.clear();
        if (k.ender == Qt::LeftButton)
            Release(Port(devices), p, k.mods);
        else
            Press(Port(devices), p, k.mods, Qt::RightButton);
        EXPECT_EQ(seen, k.atEnd);
        EXPECT_FALSE(devices->IsDragging());
        EXPECT_EQ(devices->GetDragImageWindow(), nullptr);
        EXPECT_EQ(devices->GetInsertMarkItem(), nullptr);
        EXPECT_EQ(devices->GetDropHilightItem(), nullptr);
        EXPECT_EQ(devices->GetDropTarget(), nullptr);
        // Later moves are no drag, even with the left button still held.
        seen.clear();
        Move(Port(devices), p + QPoint(0, 20));
        EXPECT_TRUE(seen.empty());
        // In the right-click row the left button is still down at this point; letting it go here
        // gives the next row a fresh start.
        Release(Port(devices), p + QPoint(0, 20));
    }
}

TEST_F(Trees, DragImageFollowsTheCursorAndShowsEverySelectedItem)
{
    Show();
    // Returns the image height for a drag of `items`. It uses EXPECT and an early return of 0,
    // since the ASSERT macros only work in functions returning void; the 0 then fails the
    // comparison below.
    auto imageHeight = [&](std::vector<std::string> items) {
        Select(devices, d, items);
        // The drag starts on the last item. With several selected, the press leaves them all
        // selected and so all of them are carried.
        StartDrag(devices, d[items.back()]);
        EXPECT_TRUE(devices->IsDragging());
        QWidget* image = devices->GetDragImageWindow();
        EXPECT_NE(image, nullptr);
        if (!image)
            return 0;
        const QPoint p = At(devices, d["D"]);
        Move(Port(devices), p);
        // The image is placed in screen coordinates, 5 pixels right of and below the cursor.
        EXPECT_EQ(image->pos(), Port(devices)->mapToGlobal(p) + QPoint(5, 5));
        // The dragged items show as not selected while they are carried.
        EXPECT_TRUE(Highlighted(devices, d).empty());
        EXPECT_EQ(Selected(devices), items);
        const int height = image->height();
        Release(Port(devices), p);
        return height;
    };
    const int one = imageHeight({"A"});
    const int three = imageHeight({"A", "B", "D"});
    EXPECT_GT(one, 0);
    // Compared with the single-item height and not with a fixed number, as the row height depends
    // on the font and style.
    EXPECT_EQ(three, 3 * one);
}

namespace {
// A tree whose drag image cannot be made.
class NoImageTree : public CDragDropTreeCtrl {
protected:
    // A default QPixmap is null, so the tree gets no image window although the drag itself goes
    // on.
    QPixmap CreateDragImage() override { return {}; }
};
}  // namespace

TEST_F(Trees, DragWithoutImageStillDropsAndEnds)
{
    auto* tree = MakeTree<NoImageTree>("noimage", QRect(260, 0, 240, 400));
    std::map<std::string, HTREEITEM> items;
    Fill(*tree, items);
    Show();
    // The second round shows that the first, which had no image to take down, left nothing behind
    // that blocks or distorts another drag.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tree->ClearSelection();
        StartDrag(tree, items["A"]);
        EXPECT_TRUE(tree->IsDragging());
        EXPECT_EQ(tree->GetDragImageWindow(), nullptr);
        seen.clear();
        const QPoint p = At(tree, items["C"]);
        Move(Port(tree), p);
        EXPECT_EQ(seen, (std::vector<Seen>{{"noimage", ID_TREE_DRAG_OVER, "A", "C"}}));
        seen.clear();
        Release(Port(tree), p);
        EXPECT_EQ(seen, (std::vector<Seen>{{"noimage", ID_TREE_DROP, "A", "C"}}));
        EXPECT_FALSE(tree->IsDragging());
        seen.clear();
        // No button is held, so this move would send a command only if the drag had not really
        // ended.
        Move(Port(tree), p + QPoint(0, 10), Qt::NoButton);
        EXPECT_TRUE(seen.empty());
    }
}

TEST_F(Trees, LockedItemsAndItemsWithoutObjectStayBehind)
{
    Show();
    // State images 2 and 7 count as locked and 1 as free. C is left without a state image and must
    // be free as well.
    devices->SetItemState(d["A"], INDEXTOSTATEIMAGEMASK(2), TVIS_STATEIMAGEMASK);
    devices->SetItemState(d["B"], INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK);
    devices->SetItemState(d["D"], INDEXTOSTATEIMAGEMASK(7), TVIS_STATEIMAGEMASK);
    struct Case {
        const char* name;
        std::vector<std::string> selected;
        bool drags;
        // What is left in the selection once the drag has begun: the locked items and those
        // without an object are taken out, and the rest are carried.
        std::vector<std::string> carried;
    } cases[] = {
        {"only an item without object", {"E"}, false, {}},
        {"only locked items", {"A", "D"}, false, {}},
        {"locked and free", {"A", "B"}, true, {"B"}},
        {"without object and free", {"E", "C"}, true, {"C"}},
        {"state image 1 is free", {"B"}, true, {"B"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Select(devices, d, k.selected);
        // The last name is the one grabbed, and in the mixed rows it is a free item, so the drag
        // starts from something that may be carried.
        StartDrag(devices, d[k.selected.back()]);
        EXPECT_EQ(devices->IsDragging(), k.drags);
        const std::vector<std::string> left = Selected(devices);
        if (k.drags) {
            EXPECT_EQ(left, k.carried);
        }
        // E leaves the selection even when no drag comes about, which is why this check stands
        // outside the condition.
        EXPECT_EQ(std::find(left.begin(), left.end(), "E"), left.end());
        Release(Port(devices), At(devices, d[k.selected.back()]) + QPoint(20, 0));
    }
}

TEST_F(Trees, DragIsHandedOverBetweenTheDevicesAndTheIpSystemTree)
{
    AddSystemTree();
    Show();
    struct Case {
        const char* name;
        bool fromDevices;
        // Whether the partner is on screen. When it is hidden, the source tree keeps sending its
        // own ID_TREE_DRAG_OVER, without a target.
        bool partnerVisible;
        std::vector<Seen> overPartner;  // a move over the partner's item
        // From the Devices tree the partner gets the drop first, with its target, and then the
        // source gets one without a target. In the other direction only the IP System tree, the
        // source, sends a drop.
        std::vector<Seen> atDrop;       // the release there
    } cases[] = {
        {"Devices tree to IP System tree", true, true,
         {{"system", ID_TREE_DRAG_OVER_OTHER, "-", "X"}},
         {{"system", ID_TREE_DROP, "-", "X"}, {"devices", ID_TREE_DROP, "A", "-"}}},
        {"IP System tree to Devices tree", false, true,
         // (the Devices tree's clicked item is still the A of the first row)
         {{"devices", ID_TREE_DRAG_OVER_OTHER, "A", "A"}},
         {{"system", ID_TREE_DROP, "X", "-"}}},
        {"hidden IP System tree takes no part", true, false,
         {{"devices", ID_TREE_DRAG_OVER, "A", "-"}},
         {{"devices", ID_TREE_DROP, "A", "-"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        system->setVisible(k.partnerVisible);
        CDragDropTreeCtrl* from = k.fromDevices ? devices : system;
        CDragDropTreeCtrl* to = k.fromDevices ? system : devices;
        auto& fromItems = k.fromDevices ? d : s;
        auto& toItems = k.fromDevices ? s : d;
        HTREEITEM dragged = fromItems[k.fromDevices ? "A" : "X"];
        HTREEITEM target = toItems[k.fromDevices ? "X" : "A"];
        from->ClearSelection();
        // Both are cleared, because a selection left from the previous row would be carried along
        // or change what the press does.
        to->ClearSelection();
        StartDrag(from, dragged);
        ASSERT_TRUE(from->IsDragging());
        seen.clear();
        // Over the partner the own tree has no target, and no drag-over command of its own.
        const QPoint p = k.partnerVisible ? Over(from, to, target) : QPoint(Port(from)->width() + 40, 30);
        Move(Port(from), p);
        EXPECT_EQ(seen, k.overPartner);
        // Only the IP System owner answers ID_TREE_DRAG_OVER_OTHER with UpdateDropMark(). The
        // Devices tree's handler merely records, so no highlight is expected in the other
        // direction.
        if (k.fromDevices && k.partnerVisible) {
            EXPECT_EQ(system->GetDropHilightItem(), target);
        }
        seen.clear();
        Release(Port(from), p);
        EXPECT_EQ(seen, k.atDrop);
        EXPECT_FALSE(from->IsDragging());
        EXPECT_EQ(to->GetDropHilightItem(), nullptr);
        EXPECT_EQ(to->GetDropTarget(), nullptr);
    }
}

TEST_F(Trees, DragBackOverItsOwnTreeLeavesThePartnerWithoutTarget)
{
    AddSystemTree();
    Show();
    StartDrag(devices, d["A"]);
    Move(Port(devices), Over(devices, system, s["Y"]));
    EXPECT_EQ(system->GetDropTarget(), s["Y"]);
    seen.clear();
    Move(Port(devices), At(devices, d["C"]));
    // The order matters: the partner is first told that it has no target any more, so its owner
    // can clear the highlight, and then the own tree reports C.
    EXPECT_EQ(seen, (std::vector<Seen>{{"system", ID_TREE_DRAG_OVER_OTHER, "-", "-"},
                                       {"devices", ID_TREE_DRAG_OVER, "A", "C"}}));
    EXPECT_EQ(system->GetDropHilightItem(), nullptr);
    Release(Port(devices), At(devices, d["C"]));
}

TEST_F(Trees, HandlesOfDeletedItemsAreForgotten)
{
    Show();
    Select(devices, d, {"A", "B", "C"});
    // B is selected but not the clicked item, so only the selection list has to forget it.
    devices->DeleteItem(d["B"]);
    EXPECT_EQ(Selected(devices), (std::vector<std::string>{"A", "C"}));
    devices->DeleteItem(d["C"]);  // the clicked item, with its child
    EXPECT_EQ(Selected(devices), std::vector<std::string>{"A"});
    EXPECT_EQ(devices->GetClickedItem(), nullptr);
    devices->DeleteAllItems();
    EXPECT_TRUE(devices->GetSelectedItems().empty());
    // Must cope with a tree that is already empty, without touching the handles of the deleted
    // items.
    devices->ClearSelection();

    // An owner that rebuilds its tree on every click, as the panes do.
    std::map<std::string, HTREEITEM> items;
    // A map of its own, as the handles in `d` are dead from here on. The later Select() with `d`
    // is given no names and so reads none of them.
    Fill(*devices, items);
    devices->SetCommandHandler([&](UINT id) {
        seen.push_back({"devices", id, NameOf(devices->GetClickedItem()), NameOf(devices->GetDropTarget())});
        // The item just clicked is deleted while the tree is still busy with that click. Whatever
        // the tree does after the command must not rely on the old handle.
        devices->ClearSelection();
        devices->DeleteAllItems();
        Fill(*devices, items);
    });
    Show();
    zvtest::Click(Port(devices), Button(devices, items["C"]));  // an expand click
    // `seen` was not cleared in this test, so this also shows that the deletions above sent no
    // command.
    EXPECT_EQ(Ids(), std::vector<UINT>{ID_TREE_CLICK});
    Select(devices, d, {});
    devices->AddToSelection(items["A"]);
    devices->AddToSelection(items["B"]);
    // With A and B selected the press sends nothing and the release sends the click. The rebuild
    // thus happens during the release, and the clicked item must come out null.
    zvtest::Click(Port(devices), At(devices, items["B"]));  // the release finishes the click
    EXPECT_EQ(devices->GetClickedItem(), nullptr);
    // A drag whose target goes while the owner handles the drag move.
    devices->SetCommandHandler([&](UINT id) {
        if (id == ID_TREE_DRAG_OVER && devices->GetDropTarget())
            devices->DeleteItem(devices->GetDropTarget());
    });
    devices->ClearSelection();
    StartDrag(devices, items["A"]);
    ASSERT_TRUE(devices->IsDragging());
    // Taken before the move, since D is deleted while the move is handled and has no rectangle
    // afterwards.
    const QPoint p = At(devices, items["D"]);
    Move(Port(devices), p);
    EXPECT_EQ(devices->GetDropTarget(), nullptr);
    // An owner may answer after its target has gone; without a target even an allowed drop must
    // highlight nothing.
    devices->UpdateDropMark(TRUE, DROP_ALLOW_ONTO);
    EXPECT_EQ(devices->GetDropHilightItem(), nullptr);
    Release(Port(devices), p);
    EXPECT_FALSE(devices->IsDragging());
}

TEST_F(Trees, DeviceRowsFromTheTreeBuilderAreColouredAndLocked)
{
    devices->DeleteAllItems();
    CSDevice device;
    device.NewDeviceName = u"System";
    device.Modified = 1;
    // The input row and NumInputs below belong together: one row is added and the count is set to
    // one before the tree is built.
    AddRow(device.Inputs, u"In1")->Link = 1;
    device.NumInputs = 1;
    CQtTreeSink sink(devices);
    HTREEITEM item = device.AddToTree(&sink, 0, nullptr);
    ASSERT_NE(item, nullptr);
    Show();
    EXPECT_EQ(devices->GetItemColor(item), TREE_COLOR_GREEN);
    // State image 6 is what makes the row count as locked, so the drag attempted below must not
    // start.
    EXPECT_EQ(devices->GetItemState(item, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(6));
    // The tree holds the plain address of the device, so the device has to outlive its row.
    EXPECT_EQ(devices->GetItemData(item), reinterpret_cast<uintptr_t>(&device));
    devices->AddToSelection(item);
    StartDrag(devices, item);
    EXPECT_FALSE(devices->IsDragging());
    Release(Port(devices), At(devices, item));
    // `device` is a local that goes when the test returns, while the tree lives on until the
    // fixture is destroyed. The rows are removed first so that none is left with a dangling
    // address.
    devices->DeleteAllItems();
}
