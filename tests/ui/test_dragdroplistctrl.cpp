// The drag-and-drop list: its own selection under clicks, the notifications
// to its owner, drags of unlocked items and the drag image.
#include <gtest/gtest.h>

#include <QApplication>

#include <vector>

#include "tests/support/mouseevents.h"
#include "tests/support/qtpump.h"
#include "ui/dragdroplistctrl.h"

namespace {

// Each test gets a list of four rows, "Unit 0" to "Unit 3", whose commands gather in `sent` in the
// order they arrive. Mouse input goes to the viewport, because an item view takes its mouse events
// there and visualItemRect() answers in viewport coordinates.
struct ListFixture : ::testing::Test {
    QWidget owner;
    // Owned by `owner` as its parent widget, so no test deletes it.
    CDragDropListCtrl* list = nullptr;
    std::vector<UINT> sent;
    // Only the addresses count: they are the non-null data of rows 0 to 2, while row 3 gets null.
    int objects[4] = {};

    void SetUp() override
    {
        owner.resize(400, 300);
        list = new CDragDropListCtrl(&owner);
        list->setGeometry(0, 0, 400, 300);
        list->m_nListKind = LIST_KIND_DEVICES;
        list->SetCommandHandler([this](UINT id) { sent.push_back(id); });
        for (int i = 0; i < 4; ++i)
            list->InsertItem(QStringLiteral("Unit %1").arg(i), i == 3 ? nullptr : &objects[i]);
        owner.show();
        // A fatal failure in SetUp keeps the test body from running, so no test clicks on a list
        // that is not on screen.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return list->isVisible(); }));
    }
    QPoint At(int item) const { return list->visualItemRect(list->item(item)).center(); }
    // Five pixels in from the bottom right corner, which is off the items as long as the four rows
    // end above it.
    QPoint Empty() const { return QPoint(list->viewport()->width() - 5, list->viewport()->height() - 5); }
    // A right click is the press alone, since the list answers the right button on the press.
    void Click(const QPoint& p, Qt::MouseButton button = Qt::LeftButton)
    {
        zvtest::Press(list->viewport(), p, Qt::NoModifier, button);
        if (button == Qt::LeftButton)
            zvtest::Release(list->viewport(), p);
    }
    std::vector<int> Selection() const { return list->GetSelection(); }
    // Reads the items' own Qt selection flags in row order. Selection() is the list's separate
    // record, in the order of selecting, and the two can differ, as they do during a drag.
    std::vector<int> LooksSelected() const
    {
        std::vector<int> out;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                out.push_back(i);
        return out;
    }
};

TEST_F(ListFixture, ClicksSelectOneItemAndTellTheOwner)
{
    Click(Empty());
    EXPECT_TRUE(Selection().empty());
    EXPECT_TRUE(sent.empty()) << "a click on empty space sends nothing";

    Click(At(0));
    EXPECT_EQ(Selection(), std::vector<int>{0});
    Click(At(1));
    EXPECT_EQ(Selection(), std::vector<int>{1}) << "a second item replaces the first";
    EXPECT_EQ(LooksSelected(), std::vector<int>{1});
    EXPECT_EQ(sent, (std::vector<UINT>{ID_TREE_CLICK, ID_TREE_CLICK}));

    // With several selected, the press keeps them (for a drag) and the
    // release without a drag leaves the clicked one.
    list->ClearSelection();
    for (int i : {0, 1, 2})
        list->AddToSelection(i);
    sent.clear();
    zvtest::Press(list->viewport(), At(1));
    EXPECT_EQ(Selection(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(sent.empty());
    zvtest::Release(list->viewport(), At(1));
    EXPECT_EQ(Selection(), std::vector<int>{1});
    EXPECT_EQ(LooksSelected(), std::vector<int>{1});
    EXPECT_EQ(sent, std::vector<UINT>{ID_TREE_CLICK});

    sent.clear();
    // The double-click event is sent without a press before it, so ID_TREE_DOUBLE_CLICK stands
    // alone in `sent`.
    zvtest::SendMouse(list->viewport(), QEvent::MouseButtonDblClick, At(2), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Selection(), std::vector<int>{2});
    EXPECT_EQ(sent, std::vector<UINT>{ID_TREE_DOUBLE_CLICK});
}

TEST_F(ListFixture, RightClicksNeedASelectionAndAnItemWithData)
{
    Click(At(0), Qt::RightButton);
    EXPECT_TRUE(sent.empty()) << "no selection: a right click over an item sends nothing";
    EXPECT_TRUE(Selection().empty());

    Click(At(0));
    sent.clear();
    // With row 0 selected, the right press on row 1 first acts as a click that moves the selection
    // and then reports the right click, hence two commands.
    Click(At(1), Qt::RightButton);
    EXPECT_EQ(Selection(), std::vector<int>{1});
    EXPECT_EQ(sent, (std::vector<UINT>{ID_TREE_CLICK, ID_TREE_RIGHT_CLICK}));

    // An item without an object is pruned: no right-click notification.
    sent.clear();
    Click(At(3), Qt::RightButton);
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(sent, std::vector<UINT>{ID_TREE_CLICK});
}

TEST_F(ListFixture, OnlyUnlockedItemsAreDraggedAndTheReleaseDrops)
{
    // Well past Qt's threshold, so that a drag failing to start on row 0 is due to the lock and
    // not to a short move.
    const int far = QApplication::startDragDistance() + 10;
    list->SetItemState(0, TREE_STATE_LOCKED);
    zvtest::Press(list->viewport(), At(0));
    zvtest::Move(list->viewport(), At(0) + QPoint(far, far));
    EXPECT_FALSE(list->IsDragging()) << "a locked item (state image 2) does not start a drag";
    zvtest::Release(list->viewport(), At(0) + QPoint(far, far));

    list->ClearSelection();
    sent.clear();
    zvtest::Press(list->viewport(), At(1));
    zvtest::Move(list->viewport(), At(1) + QPoint(far, 0));
    ASSERT_TRUE(list->IsDragging());
    ASSERT_NE(list->GetDragImage(), nullptr);
    EXPECT_TRUE(LooksSelected().empty()) << "dragged items stay in the selection, unmarked";
    EXPECT_EQ(Selection(), std::vector<int>{1});
    zvtest::Move(list->viewport(), At(1) + QPoint(far, far));
    zvtest::Release(list->viewport(), At(1) + QPoint(far, far));
    EXPECT_FALSE(list->IsDragging());
    EXPECT_EQ(list->GetDragImage(), nullptr);
    EXPECT_EQ(sent, (std::vector<UINT>{ID_TREE_CLICK, ID_TREE_DRAG_OVER, ID_TREE_DROP}))
        << "the move that starts the drag sends nothing";

    // A right click during a drag ends it as a drop.
    zvtest::Press(list->viewport(), At(2));
    zvtest::Move(list->viewport(), At(2) + QPoint(far, 0));
    ASSERT_TRUE(list->IsDragging());
    zvtest::Press(list->viewport(), At(2) + QPoint(far, 0), Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(list->IsDragging());
}

TEST_F(ListFixture, TheDragImageOfADeviceListIsOneIconHigh)
{
    EXPECT_EQ(list->CreateDragImage(), nullptr) << "nothing selected";
    const int textHeight = QFontMetrics(list->font()).height();
    const struct {
        int kind;
        int items;
        // Page lists stack one text line per item: with a text height of 15, three items make (15
        // + 2) * 3 = 51. Device and zone lists stay at 32 for one, two or three items.
        int height;
    } rows[] = {{LIST_KIND_DEVICES, 1, 32},
                {LIST_KIND_DEVICES, 3, 32},
                {LIST_KIND_ZONES, 2, 32},
                {LIST_KIND_PAGES, 3, (textHeight + 2) * 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind * 10 + row.items);
        list->m_nListKind = row.kind;
        list->ClearSelection();
        for (int i = 0; i < row.items; ++i)
            list->AddToSelection(i);
        auto image = list->CreateDragImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->height(), row.height);
        // Row 0 is in each of these selections, so its text plus the icon and a gap of 2 is the
        // least width the image may have.
        const int widest = QFontMetrics(list->font()).horizontalAdvance(QStringLiteral("Unit 0"));
        EXPECT_GE(image->width(), widest + list->iconSize().width() + 2);
    }
}

TEST_F(ListFixture, SelectionOperationsKeepOrderAndMarks)
{
    list->ToggleSelection(2);
    list->ToggleSelection(0);
    EXPECT_EQ(Selection(), (std::vector<int>{2, 0})) << "in the order selected";
    list->ToggleSelection(2);
    EXPECT_EQ(Selection(), std::vector<int>{0});
    list->SnapshotSelection();
    // The ends are given backwards on purpose: the range still comes out ascending, and the
    // snapshot taken before it still holds row 0 alone.
    list->SelectRange(2, 0);
    EXPECT_EQ(Selection(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(LooksSelected(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(list->WasPreviouslySelected(0));
    EXPECT_FALSE(list->WasPreviouslySelected(1));
    list->DeselectItem(1);
    EXPECT_EQ(Selection(), (std::vector<int>{0, 2}));
    EXPECT_EQ(LooksSelected(), (std::vector<int>{0, 2}));
    // Takes away the marks only; the list's own selection stays at {0, 2}.
    list->UnselectAll();
    EXPECT_TRUE(LooksSelected().empty());
    EXPECT_EQ(Selection(), (std::vector<int>{0, 2}));
}

}  // namespace
