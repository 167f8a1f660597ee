// The styled tree: per-item colour and font records, their look against the
// selection and the focus, Insert and Delete as owner commands, records that
// move with their items and go with them, the tree sink over it, and the two
// tab windows of the same unit.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <vector>

#include "tests/support/mouseevents.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "ui/edittreectrl.h"
#include "ui/treesink.h"

namespace {

// Builds a live tree in a shown window and checks it both through its getters and through the
// pixels it paints. Each StyledTree test starts from a root with three children and a handler that
// only records command ids. The table-driven tests put style, selection or focus in place for a
// case and then read the result, so the order inside their loops matters. Focus and painting need
// an active, laid-out window, which SetUp waits for before a test body runs. The tab tests at the
// end use no fixture and build their own widgets.
constexpr COLORREF RED = RGB(255, 0, 0);

// A negative height is a size in pixels: -17 is later expected as pixelSize 17. The weight is left
// at its default, so boldness in these tests comes from the item state.
LOGFONT Face(const char16_t* name, int height = -14)
{
    LOGFONT f;
    f.lfHeight = height;
    // Stops one short of LF_FACESIZE, so a longer name is cut and the last element is never
    // written.
    for (int i = 0; name[i] && i < LF_FACESIZE - 1; ++i)
        f.lfFaceName[i] = name[i];
    return f;
}

// A tree and an edit in one active window, so that the focus can be moved between them.
struct StyledTree : ::testing::Test {
    // Parent of the tree and the edit, which it deletes with itself; the pointers below own
    // nothing.
    QWidget window;
    CEditTreeCtrl* tree = nullptr;
    QLineEdit* other = nullptr;
    std::vector<UINT> commands;
    HTREEITEM root = nullptr, a = nullptr, b = nullptr, c = nullptr;

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        tree = new CEditTreeCtrl(&window);
        other = new QLineEdit(&window);
        layout->addWidget(tree);
        layout->addWidget(other);
        // The ids are recorded and not carried out, so a Delete key leaves the items in place for
        // the next case.
        tree->SetCommandHandler([this](UINT id) { commands.push_back(id); });
        root = tree->InsertItem(u"Root");
        a = tree->InsertItem(u"Alpha item", 0, root);
        b = tree->InsertItem(u"Bravo item", 0, root);
        c = tree->InsertItem(u"Charlie item", 0, root);
        tree->Expand(root, true);
        window.resize(320, 360);
        window.show();
        window.activateWindow();
        // Qt gives a widget the keyboard focus only in the active window, and the rows need a
        // laid-out viewport before they can be grabbed. A timeout here fails SetUp, and the test
        // body is then skipped.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return window.isActiveWindow() && tree->viewport()->height() > 100; }));
    }

    // A failed wait ends only this helper, not the test that called it, so the checks after the
    // call still run.
    void FocusTree(bool onTree)
    {
        (onTree ? static_cast<QWidget*>(tree) : other)->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return tree->hasFocus() == onTree; }));
    }

    // True when the painted row of the item shows text in (about) pure red.
    bool RowShowsRed(HTREEITEM item)
    {
        const QImage image = tree->viewport()->grab().toImage();
        // The item rectangle is used directly as image coordinates, so it has to be relative to
        // the viewport that was grabbed.
        const QRect row = tree->GetItemRect(item, false);
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x) {
                const QColor px = image.pixelColor(x, y);
                // One strongly red pixel is enough. The limits leave out pale glyph edges: red
                // blended half with white is about (255, 128, 128) and does not count.
                if (px.red() > 180 && px.green() < 80 && px.blue() < 80)
                    return true;
            }
        return false;
    }
};

}  // namespace

TEST_F(StyledTree, StyleRecordsKeepWhatTheOtherSetterLeft)
{
    const LOGFONT serif = Face(u"DejaVu Serif");
    struct Case {
        const char* name;
        // Applies the setters of one case, in the order under test, to an item that has no style
        // yet.
        std::function<void(CEditTreeCtrl&, HTREEITEM)> set;
        COLORREF color;
        bool hasFont;
        bool hasRecord;
        BOOL bold;
    } cases[] = {
        {"nothing set", [](CEditTreeCtrl&, HTREEITEM) {}, TREE_NO_COLOR, false, false, FALSE},
        {"colour only", [](CEditTreeCtrl& t, HTREEITEM i) { t.SetItemColor(i, RED); }, RED, false, true, FALSE},
        {"font only", [&](CEditTreeCtrl& t, HTREEITEM i) { t.SetItemFont(i, serif); }, TREE_NO_COLOR, true, true,
         FALSE},
        {"colour then font",
         [&](CEditTreeCtrl& t, HTREEITEM i) {
             t.SetItemColor(i, RED);
             t.SetItemFont(i, serif);
         },
         RED, true, true, FALSE},
        {"font then colour",
         [&](CEditTreeCtrl& t, HTREEITEM i) {
             t.SetItemFont(i, serif);
             t.SetItemColor(i, RED);
         },
         RED, true, true, FALSE},
        {"bold is a state, not a record", [](CEditTreeCtrl& t, HTREEITEM i) { t.SetItemBold(i, TRUE); },
         TREE_NO_COLOR, false, false, TRUE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new item for each case, so that no record is carried over from the case before.
        HTREEITEM item = tree->InsertItem(u"x", 0, root);
        k.set(*tree, item);
        EXPECT_EQ(tree->GetItemColor(item), k.color);
        LOGFONT font;
        EXPECT_EQ(tree->GetItemFont(item, &font) != FALSE, k.hasFont);
        // The font is compared only where one is expected; otherwise GetItemFont has to return
        // FALSE.
        if (k.hasFont) {
            EXPECT_EQ(font, serif);
        }
        EXPECT_EQ(tree->HasItemStyle(item), k.hasRecord);
        EXPECT_EQ(tree->GetItemBold(item), k.bold);
        // Bold is read a second time through the state bits, which must agree with GetItemBold.
        EXPECT_EQ(tree->GetItemState(item, TVIS_BOLD) != 0, k.bold != FALSE);
    }
}

TEST_F(StyledTree, ColouredItemShowsItsColourUnlessHighlightedInTheFocusedTree)
{
    tree->SetItemColor(b, RED);
    struct Case {
        const char* name;
        bool selected;
        bool dropHighlighted;
        bool treeFocused;
        bool red;
    } cases[] = {
        {"not selected, focused tree", false, false, true, true},
        {"selected, focused tree: the system highlight", true, false, true, false},
        {"drop-highlighted, focused tree", false, true, true, false},
        {"selected, another window has the focus", true, false, false, true},
        {"not selected, unfocused tree", false, false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The mask limits the change to the selected bit, so a value of 0 clears it. Every case
        // sets selection, drop target and focus anew, and nothing stays from the row before.
        tree->SetItemState(b, k.selected ? TVIS_SELECTED : 0, TVIS_SELECTED);
        tree->SelectDropTarget(k.dropHighlighted ? b : nullptr);
        FocusTree(k.treeFocused);
        EXPECT_EQ(RowShowsRed(b), k.red);
        // The neighbour has no colour of its own; red here would mean that the colour of b had
        // spread to another row.
        EXPECT_FALSE(RowShowsRed(a));
    }
}

TEST_F(StyledTree, ItemLookFollowsItsRecordAndBoldState)
{
    const LOGFONT serif = Face(u"DejaVu Serif", -17);
    HTREEITEM plain = a;
    HTREEITEM noColour = b;  // a record without colour and font
    HTREEITEM boldFont = c;
    // Setting "no colour" must leave the item with the tree's own text colour, font family and
    // weight.
    tree->SetItemColor(noColour, TREE_NO_COLOR);
    tree->SetItemFont(boldFont, serif);
    tree->SetItemBold(boldFont, TRUE);
    HTREEITEM boldPlain = tree->InsertItem(u"Delta", 0, root);
    tree->SetItemBold(boldPlain, TRUE);

    // Asks the delegate for the style option it would paint with, so the look can be checked
    // without reading pixels. The cast relies on the tree having a CEditTreeItemDelegate
    // installed.
    auto look = [&](HTREEITEM item) {
        QStyleOptionViewItem opt;
        // A bare option does not carry the tree's palette; it is put in first so that an item
        // without a colour can be compared with it.
        opt.palette = tree->palette();
        static_cast<CEditTreeItemDelegate*>(tree->itemDelegate())
            ->initStyleOption(&opt, tree->indexFromItem(CEditTreeCtrl::Item(item)));
        return opt;
    };
    const QColor windowText = tree->palette().color(QPalette::Text);
    EXPECT_EQ(look(noColour).palette.color(QPalette::Text), windowText);
    EXPECT_EQ(look(noColour).font.family(), tree->font().family());
    EXPECT_EQ(look(noColour).font.weight(), tree->font().weight());

    const QStyleOptionViewItem styled = look(boldFont);
    // The bold state and the record's font have to combine: the weight comes from one, the family
    // and the size from the other.
    EXPECT_EQ(styled.font.weight(), FW_BOLD);
    EXPECT_EQ(styled.font.family(), QString("DejaVu Serif"));
    EXPECT_EQ(styled.font.pixelSize(), 17);
    EXPECT_EQ(look(boldPlain).font.weight(), FW_BOLD);
    EXPECT_EQ(look(plain).font.weight(), tree->font().weight());
}

TEST_F(StyledTree, InsertAndDeleteKeysBecomeCommandsArrowsMoveTheCaret)
{
    struct Case {
        const char* name;
        int key;
        int arrowCommands;
        std::vector<UINT> sent;
        // A pointer to a fixture member, read through "this" after the key. The start item b lies
        // between a and c, so Up must end on a and Down on c.
        HTREEITEM StyledTree::*caretAfter;
    } cases[] = {
        {"Delete", Qt::Key_Delete, 0, {ID_TREE_DELETE}, &StyledTree::b},
        {"Insert", Qt::Key_Insert, 0, {ID_TREE_INSERT}, &StyledTree::b},
        {"Down moves the caret", Qt::Key_Down, 0, {}, &StyledTree::c},
        {"Up moves the caret", Qt::Key_Up, 0, {}, &StyledTree::a},
        {"Down as a command", Qt::Key_Down, 1, {ID_TREE_DOWN}, &StyledTree::b},
        {"Left as a command", Qt::Key_Left, 1, {ID_TREE_LEFT}, &StyledTree::b},
        {"Delete with arrow commands", Qt::Key_Delete, 1, {ID_TREE_DELETE}, &StyledTree::b},
    };
    FocusTree(true);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // With 0 the arrows move the caret and send nothing; with 1 they send a command and the
        // caret stays on b.
        tree->m_bArrowCommands = k.arrowCommands;
        tree->SelectItem(b);
        // Cleared after the selection, so that only what the key itself sends is compared.
        commands.clear();
        zvtest::Key(tree, k.key);
        EXPECT_EQ(commands, k.sent);
        EXPECT_EQ(tree->GetSelectedItem(), this->*k.caretAfter);
    }
}

TEST_F(StyledTree, RecordsMoveWithTheirItemsAndGoWithThem)
{
    tree->SetItemColor(a, RED);
    HTREEITEM child = tree->InsertItem(u"Child", 0, c);
    tree->SetItemColor(child, RED);
    tree->Expand(c, true);

    // Moved as the tree sink moves rows: taken out and put back elsewhere.
    QTreeWidgetItem* parent = CEditTreeCtrl::Item(root);
    // takeChild hands the item to the caller and addChild gives it back to the tree, now as the
    // last child of root. It is the same object throughout, so the handle a stays valid.
    QTreeWidgetItem* moved = parent->takeChild(parent->indexOfChild(CEditTreeCtrl::Item(a)));
    parent->addChild(moved);
    EXPECT_EQ(tree->GetItemColor(a), RED);
    // With the focus elsewhere, the red text shows even if the moved item happens to be selected.
    FocusTree(false);
    EXPECT_TRUE(RowShowsRed(a));

    tree->DeleteItem(c);  // and its styled child
    tree->DeleteAllItems();
    HTREEITEM fresh = tree->InsertItem(u"Fresh item");
    // So many new items make it likely that a freed handle value comes up again, where a record
    // left behind by a deleted item would show.
    std::vector<HTREEITEM> more;
    for (int i = 0; i < 50; ++i)
        more.push_back(tree->InsertItem(u"Another item", 0, fresh));
    tree->Expand(fresh, true);
    EXPECT_FALSE(tree->HasItemStyle(fresh));
    EXPECT_EQ(tree->GetItemColor(fresh), TREE_NO_COLOR);
    for (HTREEITEM item : more)
        EXPECT_FALSE(tree->HasItemStyle(item));
    EXPECT_FALSE(RowShowsRed(fresh));
    EXPECT_FALSE(RowShowsRed(more.front()));
}

TEST_F(StyledTree, TreeSinkColoursAndStatesGoIntoTheTree)
{
    // Removes the fixture's rows, so that the sink starts with an empty tree.
    tree->DeleteAllItems();
    CQtTreeSink sink(tree);
    HTREEITEM item = sink.InsertItem(u"Unit", 3, nullptr);
    sink.SetItemColor(item, RED);
    // The macro shifts the index into the state image bits: 6 becomes 0x6000.
    sink.SetItemState(item, INDEXTOSTATEIMAGEMASK(6), TREE_STATE_IMAGE_MASK);
    // Only the address matters: it is stored as the item data and is the key that FindItem looks
    // up.
    int object = 0;
    sink.SetItemData(item, {DeviceTreeItemData::Row, &object});
    EXPECT_EQ(tree->GetItemColor(item), RED);
    // The colour must be in the style record and not in the item's foreground role.
    EXPECT_FALSE(CEditTreeCtrl::Item(item)->data(0, Qt::ForegroundRole).isValid());
    EXPECT_EQ(tree->GetItemState(item, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(6));
    EXPECT_EQ(tree->GetItemImage(item), 3);
    EXPECT_EQ(tree->GetItemData(item), reinterpret_cast<uintptr_t>(&object));
    EXPECT_EQ(sink.FindItem(&object), item);
    // The tree's own highlight does not make the sink lose its rows.
    tree->SelectDropTarget(item);
    tree->SetItemBold(item, TRUE);
    EXPECT_EQ(sink.FindItem(&object), item);
}

TEST(TabCtrlEx, RemovesTheCurrentTabWithItsViewButNotTheLast)
{
    CTabCtrlEx tabs;
    // A QPointer turns null when its widget is deleted, which is how the test sees whether a view
    // went with its tab.
    QPointer<QWidget> first = new QWidget;
    QPointer<QWidget> second = new QWidget;
    tabs.addTab(first, "One");
    tabs.addTab(second, "Two");
    tabs.setCurrentIndex(1);
    // An id that is not the remove command is reported as not handled.
    EXPECT_FALSE(tabs.OnCommand(ID_TAB_REMOVE + 1));
    EXPECT_TRUE(tabs.OnCommand(ID_TAB_REMOVE));
    EXPECT_EQ(tabs.count(), 1);
    // Checked without running the event loop, so the view has to be deleted at once and not later.
    EXPECT_TRUE(second.isNull());

    zvtest::ScriptedPrompts prompts;
    // The answer has to be queued before the command, which shows its message box while it runs.
    prompts.Answer(IDOK);
    // True means that the command was handled, although the last tab stays.
    EXPECT_TRUE(tabs.OnCommand(ID_TAB_REMOVE));
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"Cannot remove last tab.");
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_FALSE(first.isNull());
}

TEST(TabClientWnd, KeepsRoomForTheTabsAboveUnlessTheStyleSaysNot)
{
    QWidget parent;
    auto* wnd = new CTabClientWnd(&parent);
    wnd->Initialize();
    EXPECT_EQ(wnd->GetParentWnd(), &parent);
    // Without the style flag, 22 pixels are kept free at the top: top 5 becomes 27 and height 100
    // becomes 78. A height of 10 would become -12 and is held at 0. The last case also shows that
    // the room comes back when the flag is cleared.
    struct Case {
        UINT style;
        QRect asked;
        QRect placed;
    } cases[] = {
        {0, QRect(10, 5, 200, 100), QRect(10, 27, 200, 78)},
        {TAB_STYLE_NO_TOP_ROOM, QRect(10, 5, 200, 100), QRect(10, 5, 200, 100)},
        {0, QRect(0, 0, 50, 10), QRect(0, 22, 50, 0)},
    };
    for (const Case& k : cases) {
        wnd->SetTabStyle(k.style);
        wnd->MoveWindow(k.asked);
        EXPECT_EQ(wnd->geometry(), k.placed);
    }
}
