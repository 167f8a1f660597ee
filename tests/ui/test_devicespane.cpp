// The Devices pane in the real main frame: clicks on its rows become the
// frame's selections, a refresh keeps the frame's selection selected and
// bold, and the toolbar's states and commands follow the frame.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "gui/deviceproject.h"
#include "gui/generated/controllerguiinput.h"
#include "platform/qt/qtconvert.h"
#include "platform/resources.h"
#include "tests/support/mouseevents.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/tempfolder.h"
#include "ui/treesink.h"

namespace {

// Gives each test a shown main frame with 40 scanned encoders and 40 scanned decoders in its tree.
// The tests change the scan context directly, refresh the view, then compare the tree, the toolbar
// and the frame's selections.
struct DevicesPane : ::testing::Test {
    zvtest::TempFolder dir;
    // Optional because it needs the temporary folder's path at set-up and has to end at a chosen
    // moment, after the frame is gone.
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    // Holds the units that tests create. The scan lists take plain pointers to them, so a unit
    // must leave those lists before it is destroyed here.
    std::vector<std::unique_ptr<CSDevice>> owned;

    void SetUp() override
    {
        folders.emplace(dir.Path());
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        CScanContext& s = frame->Session().m_scan;
        // Record i becomes "Enc" or "Dec" with i, at 127.0.0.(i+1) or 127.0.1.(i+1); record 3 is
        // Enc3 at 127.0.0.4. Eighty rows are enough to make the tree scroll, which several tests
        // depend on.
        for (int i = 0; i < 40; ++i) {
            ScannedTxRecord& tx = s.m_txRecords[static_cast<size_t>(s.m_nTxCount++)];
            tx.Name = CString::FromUtf8("Enc" + std::to_string(i));
            tx.IpAddr = CString::FromUtf8("127.0.0." + std::to_string(i + 1));
            ScannedRxRecord& rx = s.m_rxRecords[static_cast<size_t>(s.m_nRxCount++)];
            rx.Name = CString::FromUtf8("Dec" + std::to_string(i));
            rx.IpAddr = CString::FromUtf8("127.0.1." + std::to_string(i + 1));
        }
        frame->resize(1366, 768);
        frame->show();
        // Mouse clicks and scroll positions need real geometry, so nothing goes on until the tree
        // is visible and its viewport has a usable height.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return Tree() && Tree()->isVisible() && Tree()->viewport()->height() > 100; }));
        View().RefreshTree(0);
        ASSERT_TRUE(zvtest::PumpPosted());
    }
    void TearDown() override
    {
        // The lists are emptied first, then the frame goes, then the program folders. The units
        // themselves live on until the fixture is destroyed, so the frame never outlives a unit
        // still in its lists.
        frame->Session().m_scan.m_arrEncoders.clear();
        frame->Session().m_scan.m_arrProducts.clear();
        frame.reset();
        folders.reset();
    }

    CSProjectView& View() { return frame->DevicesView(); }
    CDragDropTreeCtrl* Tree() { return frame->DevicesView().Tree(); }
    CScanContext& Scan() { return frame->Session().m_scan; }
    // Finds a row by the address of the record or device it carries, so renaming does not matter.
    // Returns nullptr when there is no such row. Call it again after a rebuild, because the items
    // may be new ones.
    QTreeWidgetItem* ItemOf(const void* object)
    {
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
            if (CQtTreeSink::ObjectOf(*it) == object)
                return *it;
        return nullptr;
    }
    // Clicks as a user would, through mouse events on the viewport. An ASSERT that fails in here
    // leaves only this helper and not the calling test, so tests check the resulting selection
    // themselves.
    void ClickOn(const void* object, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTreeWidgetItem* item = ItemOf(object);
        ASSERT_NE(item, nullptr);
        // The rectangle is in viewport coordinates, so the row has to be scrolled into view before
        // its centre can be clicked.
        Tree()->scrollToItem(item);
        zvtest::Click(Tree()->viewport(), Tree()->GetItemRect(item, true).center(), mods);
    }
    // Puts a unit into the encoders' list and returns it, still owned by the fixture. Its row
    // appears only with the next RefreshTree, so callers refresh before they click on it.
    CSDevice* AddEncoderUnit()
    {
        owned.push_back(std::make_unique<CSDevice>());
        CSDevice* d = owned.back().get();
        d->DeviceType = 37;
        d->ModelName = u"ZV-NX470ENC";
        d->MainIPAddress = u"127.0.2.1";
        d->Owner = frame->DeviceOwner();
        Scan().m_arrEncoders.push_back(d);
        return d;
    }
    QAction* Control(int index) { return View().GetControl(index); }
};

TEST_F(DevicesPane, AClickOnAnEncoderRowSelectsItAndMakesTheNx2800SwitcherTheControllerWhenNoneIs)
{
    // The switcher is chosen by the click only when no controller is set, so that starting state
    // is checked first.
    ASSERT_EQ(Scan().m_pSelectedController, nullptr);
    ClickOn(&Scan().m_txRecords[3]);
    EXPECT_EQ(Scan().m_nSelectedTxRecord, 3);
    EXPECT_EQ(Scan().m_pSelectedController, Scan().GetSwitcher(0));
    QTreeWidgetItem* item = ItemOf(&Scan().m_txRecords[3]);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(Tree()->GetItemBold(item));

    // A decoder row next: the controller stays, the new row is the bold one.
    ClickOn(&Scan().m_rxRecords[5]);
    EXPECT_EQ(Scan().m_nSelectedRxRecord, 5);
    EXPECT_EQ(Scan().m_pSelectedController, Scan().GetSwitcher(0));
    EXPECT_FALSE(Tree()->GetItemBold(item));
    EXPECT_TRUE(Tree()->GetItemBold(ItemOf(&Scan().m_rxRecords[5])));
    // Moving to another row replaces the selection and does not add to it.
    EXPECT_EQ(Tree()->GetSelectedItems().size(), 1u);
}

// A unit leads to GetSwitcher(1), whereas a scanned record's row leads to GetSwitcher(0). Both
// apply only while no controller is set.
TEST_F(DevicesPane, AClickOnAUnitSelectsTheDeviceAndThe4kSwitcherWhenNoControllerIs)
{
    CSDevice* unit = AddEncoderUnit();
    View().RefreshTree(0);
    ClickOn(unit);
    EXPECT_EQ(Scan().m_pSelectedDevice, unit);
    EXPECT_EQ(Scan().m_pSelectedController, Scan().GetSwitcher(1));
}

TEST_F(DevicesPane, ARefreshStartsAtTheTopWithTheFramesSelectionSelectedAndBold)
{
    // Row 30 is picked so that cutting the decoder count to 30 later, which leaves indexes 0 to
    // 29, removes exactly the selected row and those after it.
    ClickOn(&Scan().m_rxRecords[30]);
    ASSERT_EQ(Scan().m_nSelectedRxRecord, 30);
    Tree()->verticalScrollBar()->setValue(Tree()->verticalScrollBar()->maximum());
    // The view must really have left the top, or the check after the refresh would pass without
    // anything having moved.
    ASSERT_NE(Tree()->GetFirstVisibleItem(), Tree()->topLevelItem(0));

    View().RefreshTree(0);
    ASSERT_TRUE(zvtest::PumpPosted());
    QTreeWidgetItem* item = ItemOf(&Scan().m_rxRecords[30]);
    ASSERT_NE(item, nullptr);  // a new item: the old ones are gone
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(Tree()->GetItemBold(item));
    EXPECT_EQ(Tree()->GetSelectedItem(), item);
    EXPECT_EQ(Tree()->verticalScrollBar()->value(), Tree()->verticalScrollBar()->minimum());

    // The selected row gone: the top still, nothing selected or bold.
    Tree()->verticalScrollBar()->setValue(Tree()->verticalScrollBar()->maximum());
    // Only the count is lowered. The record and the frame's selected index stay as they were, so
    // the refresh meets a selection that has no row.
    Scan().m_nRxCount = 30;
    View().RefreshTree(0);
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(Tree()->verticalScrollBar()->value(), Tree()->verticalScrollBar()->minimum());
    EXPECT_EQ(Tree()->currentItem(), nullptr);
    EXPECT_TRUE(Tree()->selectedItems().isEmpty());
    for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
        EXPECT_FALSE(Tree()->GetItemBold(*it)) << (*it)->text(0).toStdString();
}

TEST_F(DevicesPane, ToolbarStatesFollowTheViewModeTheLastConnectionAndTheUnits)
{
    struct Case {
        int scanType;
        int checkedControl;  // -1: none of 2, 3, 4, 5
    };
    // For each scan type at most one of the four controls is checked, and the inner loop tests all
    // four, so a check mark left over from the case before is caught as well.
    for (const Case c : {Case{SCAN_NETWORK, 2}, Case{SCAN_ADD, 3}, Case{SCAN_SINGLE_SERIAL, 5},
                         Case{SCAN_SINGLE_IP, 4}, Case{SCAN_NONE, -1}}) {
        Scan().m_nScanType = c.scanType;
        View().RefreshTree(0);
        for (int control : {2, 3, 4, 5})
            EXPECT_EQ(Control(control)->isChecked(), control == c.checkedControl) << c.scanType << " " << control;
        // "Connect ... by IP Address" is never enabled here, checked or not.
        EXPECT_FALSE(Control(4)->isEnabled());
    }
    EXPECT_TRUE(Control(0)->isChecked());  // network tree
    EXPECT_TRUE(Control(1)->isEnabled());  // the icons are offered

    // Quick setup: the units after a refresh, the loader flag after a click.
    EXPECT_FALSE(Control(8)->isEnabled());
    // Adding the unit alone changes nothing on the toolbar; the refresh that follows brings
    // control 8 up to date.
    AddEncoderUnit();
    View().RefreshTree(0);
    EXPECT_TRUE(Control(8)->isEnabled());
    EXPECT_FALSE(Control(9)->isEnabled());
    // The unit is still listed at this point, so it is the click on a scanned row that turns
    // control 8 off.
    ClickOn(&Scan().m_txRecords[0]);
    EXPECT_FALSE(Control(8)->isEnabled());
}

TEST_F(DevicesPane, ToolbarCommandsReachTheFrame)
{
    EXPECT_TRUE(View().OnCommand(ID_TB_ICONS));  // "Submission of a list of Devices Icons"
    EXPECT_EQ(frame->Commands().m_nTreeMode, 1);
    EXPECT_TRUE(Control(1)->isChecked());
    EXPECT_FALSE(Control(0)->isChecked());
    // The way back goes through the toolbar's own action and not OnCommand, so both routes to the
    // frame are covered.
    Control(0)->trigger();
    EXPECT_EQ(frame->Commands().m_nTreeMode, 0);
    // Apply the walls without the 4K switcher as the controller: nothing happens.
    EXPECT_TRUE(View().OnCommand(ID_TB_APPLY_VIDEO_WALLS));
}

TEST_F(DevicesPane, TheViewButtonsSwitchBetweenTreeAndIconsAndTheShownViewsButtonSaysWhyItIsOff)
{
    QToolBar* bar = View().GetToolBar();
    ASSERT_NE(bar, nullptr);
    // The button widgets are needed, not just their actions, because the clicks are real mouse
    // events and must be refused by a disabled button.
    auto* tree = qobject_cast<QToolButton*>(bar->widgetForAction(Control(0)));
    auto* icons = qobject_cast<QToolButton*>(bar->widgetForAction(Control(1)));
    ASSERT_TRUE(tree && icons);
    const QString iconsTip = platform::qt::ToQString(platform::LoadResString(ID_TB_ICONS));
    // Button states follow from events, so each click is pumped through before anything is
    // compared.
    auto click = [](QToolButton* b) {
        zvtest::Click(b, b->rect().center());
        ASSERT_TRUE(zvtest::PumpPosted());
    };
    ASSERT_TRUE(tree->isChecked());
    ASSERT_TRUE(icons->isEnabled());
    EXPECT_EQ(icons->toolTip(), iconsTip);

    click(icons);
    EXPECT_EQ(frame->Commands().m_nTreeMode, 1);
    EXPECT_EQ(Tree()->iconSize(), QSize(CSProjectView::ICONS_VIEW_PICTURE, CSProjectView::ICONS_VIEW_PICTURE));
    EXPECT_TRUE(icons->isChecked());
    EXPECT_FALSE(tree->isChecked());
    EXPECT_TRUE(tree->isEnabled());
    // The view on show: its button is off and says why on a second line.
    EXPECT_FALSE(icons->isEnabled());
    EXPECT_EQ(icons->toolTip(), iconsTip + u'\n' + QString::fromUtf8(ICONS_SHOWN_TIP));
    // A second click on the button that is now disabled must neither toggle its check mark nor
    // change the mode.
    click(icons);
    EXPECT_EQ(frame->Commands().m_nTreeMode, 1);
    EXPECT_TRUE(icons->isChecked());

    click(tree);
    EXPECT_EQ(frame->Commands().m_nTreeMode, 0);
    EXPECT_TRUE(tree->isChecked());
    EXPECT_FALSE(icons->isChecked());
    EXPECT_TRUE(icons->isEnabled());
    // The second line of the tip must go again once the button is usable, so the whole text is
    // compared.
    EXPECT_EQ(icons->toolTip(), iconsTip);
    EXPECT_LT(Tree()->iconSize().height(), CSProjectView::ICONS_VIEW_PICTURE);
}

TEST_F(DevicesPane, ADisabledButtonSaysWhyAndEveryButtonHasAHandler)
{
    // Every button of the toolbar runs something: none is a command not built.
    for (int i = 0; i < View().GetControlCount(); ++i) {
        // Entries without an action, or whose action carries no command number, have no handler to
        // look for and are passed over.
        QAction* a = Control(i);
        if (!a || a->data().toUInt() == 0)
            continue;
        const FrameCommand* row = CMainFrame::FindCommand(a->data().toUInt());
        ASSERT_NE(row, nullptr) << "control " << i;
        EXPECT_TRUE(row->IsBuilt()) << "control " << i << " (" << a->toolTip().toStdString() << ") has no handler";
    }
    // One toolbar situation: arrange sets up the state, id names the button, and why is the reason
    // its tool tip must give.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        UINT id;
        bool enabled;
        const char* why;  // nullptr: the plain tool tip
    };
    CSDevice* sw = Scan().GetSwitcher(1);
    ASSERT_NE(sw, nullptr);
    // The cases run in this order on one frame and keep what earlier ones set. The wall is added
    // only after the case that needs an empty list, and the network scan case runs with that wall
    // and controller still in place.
    const Case cases[] = {
        {"connect by IP, always offered on the ribbon instead", [] {}, ID_TB_CONNECT_BY_IP, false, CONNECT_BY_IP_HERE_TIP},
        {"walls without a controller", [&] { Scan().m_pSelectedController = nullptr; }, ID_TB_APPLY_VIDEO_WALLS, false,
         APPLY_WALLS_NO_SYSTEM_TIP},
        {"walls with another controller", [&] { Scan().m_pSelectedController = Scan().GetSwitcher(0); },
         ID_TB_APPLY_VIDEO_WALLS, false, APPLY_WALLS_NO_SYSTEM_TIP},
        {"walls of a 4K system without walls", [&] { Scan().m_pSelectedController = sw; sw->VideoWalls.clear(); },
         ID_TB_APPLY_VIDEO_WALLS, false, APPLY_WALLS_NO_WALLS_TIP},
        {"walls of a 4K system with a wall",
         [&] {
             Scan().m_pSelectedController = sw;
             sw->VideoWalls.push_back(std::make_unique<VideoWallInfo>());
         },
         ID_TB_APPLY_VIDEO_WALLS, true, nullptr},
        {"network scan", [] {}, ID_TB_NETWORK_SCAN, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Only the toolbar is updated here, without a tree refresh, because the cases change
        // nothing that the tree has to show.
        View().UpdateToolbar();
        QAction* a = nullptr;
        // The button is found by its command number, so the test does not depend on its position
        // in the toolbar.
        for (int i = 0; i < View().GetControlCount(); ++i)
            if (Control(i) && Control(i)->data().toUInt() == c.id)
                a = Control(i);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->isEnabled(), c.enabled);
        const QString caption = platform::qt::ToQString(platform::LoadResString(c.id));
        EXPECT_TRUE(a->toolTip().startsWith(caption)) << a->toolTip().toStdString();
        // The caption comes first in every tip. A disabled button must add its reason to it, and
        // an enabled one must show the caption and nothing more, which is why that comparison is
        // exact.
        if (c.why)
            EXPECT_TRUE(a->toolTip().contains(QString::fromUtf8(c.why))) << a->toolTip().toStdString();
        else
            EXPECT_EQ(a->toolTip(), caption);
    }
    // The added wall and the chosen controller are taken back, so the frame is torn down without
    // them.
    sw->VideoWalls.clear();
    Scan().m_pSelectedController = nullptr;
}

TEST_F(DevicesPane, TheDeviceIconsViewShowsEveryRowOpenWithLargePictures)
{
    ASSERT_TRUE(View().OnCommand(ID_TB_ICONS));
    ASSERT_EQ(frame->Commands().m_nTreeMode, 1);
    EXPECT_EQ(Tree()->iconSize(), QSize(CSProjectView::ICONS_VIEW_PICTURE, CSProjectView::ICONS_VIEW_PICTURE));
    QTreeWidgetItem* row = ItemOf(&Scan().m_txRecords[2]);
    ASSERT_NE(row, nullptr);
    // A row can be seen only if every group above it is open, so the whole chain of parents is
    // checked.
    for (QTreeWidgetItem* p = row->parent(); p; p = p->parent())
        EXPECT_TRUE(p->isExpanded()) << p->text(0).toStdString() << " is closed";
    Tree()->scrollToItem(row);
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_GE(Tree()->visualItemRect(row).height(), CSProjectView::ICONS_VIEW_PICTURE);
    // Kept for the comparison at the end, where the same record's row must start further to the
    // right in the tree view.
    const int iconsLeft = Tree()->visualItemRect(row).left();

    ASSERT_TRUE(View().OnCommand(ID_TB_TREE));
    // The row is looked up again because the item from the icons view may not have survived the
    // change of view.
    row = ItemOf(&Scan().m_txRecords[2]);
    ASSERT_NE(row, nullptr);
    // A row in a closed group has no rectangle to measure, so all groups are opened first.
    Tree()->expandAll();
    Tree()->scrollToItem(row);
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_LT(Tree()->visualItemRect(row).height(), CSProjectView::ICONS_VIEW_PICTURE);
    EXPECT_GT(Tree()->visualItemRect(row).left(), iconsLeft) << "the tree indents its rows again";
}

// What Qt's own layout of the row needs in the column: its indentation and
// what the item delegate asks for its picture, text and margins.
int RoomNeeded(CDragDropTreeCtrl& tree, QTreeWidgetItem* item)
{
    // Counts the indentation steps: one for the root's decoration if it is shown, and one for each
    // parent. A row with two parents under a decorated root gets 3 steps, which is 60 pixels at an
    // indentation of 20, plus the delegate's width.
    int level = tree.rootIsDecorated() ? 1 : 0;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        ++level;
    return level * tree.indentation() + tree.sizeHintForIndex(tree.indexFromItem(item)).width();
}

// Every row, far below the view or not, is shown whole beside its picture:
// after a rebuild, after one row's refresh gave it a longer text, with the
// widest row selected (bold), and in the device icons view. The column is no
// wider than the widest row needs, give or take a few pixels.
TEST_F(DevicesPane, EveryRowIsShownWholeBesideItsPicture)
{
    const CString longName = u"Decoder on the far side of the hall, rack 12 slot 4";
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    // The steps build on each other: row 39 gets the text of row 38 and more, which makes it the
    // widest, and the third step then selects that same row. The icons view comes last with all of
    // this in place.
    const Case cases[] = {
        {"a rebuild with a long row below the view",
         [&] {
             Scan().m_rxRecords[38].Name = longName;
             View().RefreshTree(0);
         }},
        {"a longer text given to one row",
         [&] {
             Scan().m_rxRecords[39].Name = longName + u" and its neighbour";
             // Only this one row is refreshed, without a rebuild, so the column has to grow for a
             // single changed text.
             frame->SessionHost().RefreshUnitRow(ScannedUnitRef::Rx(39));
         }},
        {"the widest row selected",
         [&] {
             // Clicked near the start of its text: the end is beyond the pane's width.
             QTreeWidgetItem* item = ItemOf(&Scan().m_rxRecords[39]);
             ASSERT_NE(item, nullptr);
             Tree()->scrollToItem(item);
             // Scrolled fully left, so that the start of the text is inside the viewport. The
             // middle of so wide a row, where ClickOn would press, may lie outside it.
             Tree()->horizontalScrollBar()->setValue(0);
             const QRect text = Tree()->GetItemRect(item, true);
             zvtest::Click(Tree()->viewport(), QPoint(text.left() + 4, text.center().y()));
             ASSERT_EQ(Scan().m_nSelectedRxRecord, 39);
             // Bold text is usually wider than plain text, so the selection itself can widen the
             // row. That is why this step has to leave the row bold.
             ASSERT_TRUE(Tree()->GetItemBold(ItemOf(&Scan().m_rxRecords[39])));
         }},
        {"the device icons view", [&] { ASSERT_TRUE(View().OnCommand(ID_TB_ICONS)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        ASSERT_TRUE(zvtest::PumpPosted());
        ASSERT_TRUE(zvtest::PumpPosted());
        // The tree has one column to measure, and its width is compared with what the rows ask for
        // in both directions: no row may need more, and the column may exceed the widest by 8
        // pixels at most.
        const int column = Tree()->header()->sectionSize(0);
        int widest = 0;
        int rows = 0;
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it, ++rows) {
            const int need = RoomNeeded(*Tree(), *it);
            widest = std::max(widest, need);
            EXPECT_LE(need, column) << (*it)->text(0).toStdString() << " is cut";
            EXPECT_FALSE((*it)->icon(0).pixmap(Tree()->iconSize()).isNull()) << (*it)->text(0).toStdString();
        }
        // Guards against passing on an empty or half-built tree: the 40 encoders and 40 decoders
        // alone make 80 rows.
        EXPECT_GE(rows, 80);
        EXPECT_LE(column, widest + 8);
        // The pane scrolls sideways to the end of the widest row.
        Tree()->horizontalScrollBar()->setValue(Tree()->horizontalScrollBar()->maximum());
        // The scroll value plus the viewport's width is the rightmost content position in view. At
        // the maximum it has to reach the end of the widest row.
        EXPECT_GE(Tree()->horizontalScrollBar()->value() + Tree()->viewport()->width(), widest);
        // Back to the left edge, so that the next step starts from the same position.
        Tree()->horizontalScrollBar()->setValue(0);
    }
}

TEST_F(DevicesPane, TheToolbarOverflowListsTheHiddenButtonsWithTheirCaptions)
{
    QToolBar* bar = View().GetToolBar();
    ASSERT_NE(bar, nullptr);
    // A pane narrower than its toolbar.
    bar->setGeometry(0, 0, 120, bar->sizeHint().height());
    // The layout is run by hand so that the buttons that do not fit into 120 pixels are hidden
    // now, not at some later layout pass.
    bar->layout()->setGeometry(bar->rect());
    // This is the object name Qt itself gives to a toolbar's extension button, and the only handle
    // to it from here.
    auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(extension, nullptr);
    ASSERT_TRUE(extension->isVisible());
    // A press on the extension, as the user's: what opens is read and closed
    // from the event loop of the menu.
    QStringList shown;
    bool opened = false;
    // Set up before the press because the menu can run its own event loop inside it. The callback
    // then runs in that loop, and without its close() the press might not return.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The result is only noted here and asserted after the press, so a menu that did not open
        // is reported by the test body.
        opened = menu != nullptr;
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                shown << a->text();
        menu->close();
    });
    zvtest::Press(extension, extension->rect().center());
    zvtest::Release(extension, extension->rect().center());
    ASSERT_TRUE(zvtest::PumpPosted());
    ASSERT_TRUE(opened) << "the extension opened no menu";
    QStringList hidden;
    // The expected list is worked out from the bar: actions that have a button which is not
    // visible, without separators and embedded widgets. Captions come from the resources, so the
    // menu's texts are not compared with themselves.
    for (QAction* a : bar->actions()) {
        QWidget* w = bar->widgetForAction(a);
        if (!a->isSeparator() && !qobject_cast<QWidgetAction*>(a) && w && !w->isVisible())
            hidden << platform::qt::ToQString(platform::LoadResString(a->data().toUInt()));
    }
    ASSERT_FALSE(hidden.isEmpty());
    // Comparing the whole lists checks the order of the entries too, not only that each one is
    // there.
    EXPECT_EQ(shown, hidden) << "the menu does not list the hidden buttons by their captions";
}

TEST_F(DevicesPane, ShiftClicksSelectInTheTreeOnlyAndCtrlOnASingleSelectionActsAsAPlainClick)
{
    // A plain click gives the frame and the tree the same selection, from which the two modified
    // clicks can then depart.
    ClickOn(&Scan().m_txRecords[1]);
    ASSERT_EQ(Scan().m_nSelectedTxRecord, 1);

    ClickOn(&Scan().m_txRecords[4], Qt::ShiftModifier);
    EXPECT_EQ(Scan().m_nSelectedTxRecord, 1) << "the frame's selection stays";
    // Shift does not extend the selection from row 1 to row 4: the tree ends up with row 4 alone,
    // while the frame still holds 1.
    ASSERT_EQ(Tree()->GetSelectedItems().size(), 1u);
    EXPECT_EQ(CQtTreeSink::Item(Tree()->GetSelectedItems()[0]), ItemOf(&Scan().m_txRecords[4]));

    // Just one row is selected at this point, and in that state Ctrl takes the frame along to row
    // 6.
    ClickOn(&Scan().m_txRecords[6], Qt::ControlModifier);
    EXPECT_EQ(Scan().m_nSelectedTxRecord, 6);
}

// Every row as the user sees it: its depth, text, picture, colour, and whether
// it is bold, selected, current and open.
std::vector<std::string> ShownRows(CDragDropTreeCtrl& tree)
{
    // Each row becomes one line of text, so two trees can be compared as vectors and a failure
    // shows which row differs.
    std::vector<std::string> rows;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        int depth = 0;
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            ++depth;
        // Two spaces stand for each level, so a row with two parents starts with four. The icon's
        // cache key stands for the picture, so rows match only if they share the same cached icon.
        rows.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + item->text(0).toStdString() +
                       " picture " + std::to_string(item->icon(0).cacheKey()) + " colour " +
                       std::to_string(tree.GetItemColor(item)) + (tree.GetItemBold(item) ? " bold" : "") +
                       (item->isSelected() ? " selected" : "") + (tree.currentItem() == item ? " current" : "") +
                       (item->isExpanded() ? " open" : ""));
    }
    return rows;
}

// A refresh after each kind of change shows the tree a build afresh shows,
// and the rows that stayed keep their items; the first visible row stays.
TEST_F(DevicesPane, ARefreshInPlaceShowsWhatABuildAfreshShowsAndKeepsTheRowsThatStayed)
{
    owned.push_back(std::make_unique<CSDevice>());
    CSDevice* product = owned.back().get();
    product->DeviceType = 1;  // a matrix switcher, in the switchers' group
    product->ModelName = u"ZV-MX88";
    product->DeviceName = u"ZV-MX88";
    product->MainIPAddress = u"127.0.3.1";
    product->Owner = frame->DeviceOwner();
    Scan().m_arrProducts.push_back(product);
    // Shared by the cases through their captures: the first sets it, the second renames the unit
    // through it, and the last clears it.
    CSDevice* unit = nullptr;
    View().RefreshTree(0);
    ASSERT_TRUE(zvtest::PumpPosted());

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes add up from case to case, so their order matters. The unit must exist before it
    // is renamed, and decoder 30 must be selected before it is removed.
    const Case cases[] = {
        {"a unit added, with its groups", [&] { unit = AddEncoderUnit(); }},
        {"a unit renamed", [&] { unit->DeviceName = u"Lobby"; }},
        {"a scanned decoder renamed, to another place in its group",
         [&] { Scan().m_rxRecords[5].Name = u"Zed"; }},
        {"a scanned encoder no longer answering (red)", [&] { Scan().m_txRecords[2].ConnFlag = 30; }},
        {"a device's picture changed (a distribution amplifier now)", [&] { product->DeviceType = 15; }},
        {"a decoder selected by a click", [&] { ClickOn(&Scan().m_rxRecords[30]); }},
        {"a group closed by the user", [&] { ItemOf(&Scan().m_rxRecords[0])->parent()->setExpanded(false); }},
        {"the selected decoder and the last encoder gone",
         [&] {
             // Decoders 30 to 39 go, the selected one among them, and of the encoders only number
             // 39. Decoder 20, which the loop scrolls to, remains throughout.
             Scan().m_nRxCount = 30;
             Scan().m_nTxCount = 39;
         }},
        {"a unit removed, with its groups",
         [&] {
             Scan().m_arrEncoders.clear();
             unit = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The view shows rows of the decoders' group at its top.
        Tree()->scrollToItem(ItemOf(&Scan().m_rxRecords[20]), QAbstractItemView::PositionAtTop);
        ASSERT_TRUE(zvtest::PumpPosted());
        // The key is the object together with its text, so a renamed row does not count as one
        // that stayed. Rows without an object are left out.
        std::map<std::pair<const void*, std::string>, QTreeWidgetItem*> before;
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
            if (const void* object = CQtTreeSink::ObjectOf(*it))
                before[{object, (*it)->text(0).toStdString()}] = *it;

        c.change();
        // Read after the change and before the refresh, because a click or a closed group may
        // scroll the view by itself. Only the refresh must keep this row in place.
        const void* top = CQtTreeSink::ObjectOf(CQtTreeSink::Item(Tree()->GetFirstVisibleItem()));
        ASSERT_NE(top, nullptr);
        // The argument 1 asks for the refresh that keeps the view where it is; with 0 the view
        // goes back to the top.
        View().RefreshTree(1);
        ASSERT_TRUE(zvtest::PumpPosted());
        const std::vector<std::string> inPlace = ShownRows(*Tree());
        int stayed = 0;
        std::vector<std::string> madeAnew;
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it) {
            const auto was = before.find({CQtTreeSink::ObjectOf(*it), (*it)->text(0).toStdString()});
            if (was == before.end())
                continue;
            ++stayed;
            // The text and object match, so the item pointer must match too; a different one means
            // the row was thrown away and made again.
            if (was->second != *it)
                madeAnew.push_back((*it)->text(0).toStdString());
        }
        // Keeps the comparison from passing on too few rows. After the cuts 30 decoders and 39
        // encoders remain, 69 in all, so at least one other row has to have stayed as well.
        EXPECT_GE(stayed, 70);
        EXPECT_EQ(madeAnew, std::vector<std::string>()) << "rows that stayed were made anew";
        // At the top, or as near as the view scrolls.
        QTreeWidgetItem* topItem = ItemOf(top);
        ASSERT_NE(topItem, nullptr);
        // With few rows below it a row cannot be brought to the very top. That is accepted only if
        // the view is scrolled to its end and the row is entirely visible.
        if (CQtTreeSink::Item(Tree()->GetFirstVisibleItem()) != topItem) {
            EXPECT_EQ(Tree()->verticalScrollBar()->value(), Tree()->verticalScrollBar()->maximum());
            const QRect row = Tree()->visualItemRect(topItem);
            EXPECT_TRUE(row.top() >= 0 && row.bottom() < Tree()->viewport()->height()) << "the row is out of view";
        }

        // The same state built afresh.
        Tree()->clear();
        // The tree was just cleared, so this same call finds no items to keep and has to make
        // every row.
        View().RefreshTree(1);
        ASSERT_TRUE(zvtest::PumpPosted());
        // Bold, selected, current and open marks are part of the text, so both ways of building
        // must agree on these as well as on names and pictures.
        EXPECT_EQ(inPlace, ShownRows(*Tree()));
    }
}

TEST_F(DevicesPane, ARowIsTakenForWhatItsDataIsNotOnlyForItsImage)
{
    // A wall member without a unit shows the unit row's image but carries
    // its switcher entry: a click selects no device.
    IODeviceInfo entry;
    // The entry stands in for the switcher's table and is a local, so its address is known to this
    // test and can be used to find the row.
    entry.MAC = u"00:00:00:00:00:00";
    CQtTreeSink sink(Tree());
    HTREEITEM row = sink.InsertItem(u"01/vw01. Output 1", CSProjectView::IMAGE_4K_WALL_UNIT, nullptr);
    // The row's data holds the entry's address, and ClickOn finds the row by it. The image alone
    // would suggest a unit.
    sink.SetItemData(row, {DeviceTreeItemData::Row, &entry});
    ClickOn(&entry);
    EXPECT_EQ(Scan().m_pSelectedDevice, nullptr);
    EXPECT_EQ(Scan().m_pSelectedController, nullptr);
    EXPECT_TRUE(CQtTreeSink::Item(row)->isSelected());
}

TEST_F(DevicesPane, The4kSwitchersRowSelectsTheUnitPickedFromItsTablesUntilTheUnitGoes)
{
    CSDevice* unit = AddEncoderUnit();
    CSDevice* sw = Scan().GetSwitcher(1);
    ASSERT_NE(sw, nullptr);
    // Set directly, in place of a pick made in the switcher's tables.
    sw->SelectedUnit = unit;
    CQtTreeSink sink(Tree());
    HTREEITEM row = sink.InsertItem(u"4K Video Over IP Switcher", CSProjectView::IMAGE_4K_SWITCHER, nullptr);
    QTreeWidgetItem* item = CQtTreeSink::Item(row);
    // Uses the item itself and not ClickOn, because this row was inserted without data and cannot
    // be found by an object.
    const auto clickRow = [&] {
        Tree()->scrollToItem(item);
        zvtest::Click(Tree()->viewport(), Tree()->GetItemRect(item, true).center());
    };
    clickRow();
    EXPECT_EQ(Scan().m_pSelectedDevice, unit);
    EXPECT_EQ(Scan().m_pSelectedController, sw);

    // The unit goes: the switcher forgets its pick, and the row shows the
    // switcher with no unit selected.
    Scan().ForgetDevice(unit);
    // The order matters: the unit is forgotten while it still exists, then taken off the list, and
    // only then destroyed. The click that follows would otherwise lead to a dead pointer.
    Scan().m_arrEncoders.clear();
    owned.clear();
    clickRow();
    EXPECT_EQ(Scan().m_pSelectedDevice, nullptr);
    EXPECT_EQ(Scan().m_pSelectedController, sw);
}

// A unit picked in the canvas's device-select keys is shown by the Devices
// tree as the selected one (selected and bold), as the canvas and the
// Properties pane show it; the unit shown before is no longer marked.
TEST_F(DevicesPane, AUnitPickedOnTheCanvasIsTheTreesSelection)
{
    CSDevice* units[2] = {};
    for (int i = 0; i < 2; ++i) {
        owned.push_back(std::make_unique<CSDevice>());
        CSDevice* d = units[i] = owned.back().get();
        d->DeviceType = 11;
        d->DeviceName = d->NewDeviceName = i == 0 ? u"Hall" : u"Foyer";
        d->MainIPAddress = d->NewMainIPAddress = CString::Formatted(u"127.0.3.%d", i + 1);
        d->SetOwner(frame->DeviceOwner());
        Scan().m_arrProducts.push_back(d);
    }
    // The canvas offers units from this list, so it is built after both units are in and before a
    // key is pressed.
    frame->Session().m_netScan.BuildSelectableDeviceList();
    View().RefreshTree(0);
    ClickOn(units[0]);
    ASSERT_TRUE(zvtest::PumpPosted());
    // The click must have opened the first unit's GUI, since the key press below is handed to that
    // unit's project.
    ASSERT_EQ(Scan().m_pGuiDevice, units[0]);
    ASSERT_NE(units[0]->Project, nullptr);
    ASSERT_TRUE(Tree()->GetItemBold(ItemOf(units[0])));

    CDeviceSelectList* list = frame->DeviceOwner()->Canvas().GetDeviceSelectList();
    ASSERT_NE(list, nullptr);
    const auto at = std::find(std::begin(list->Devices), std::end(list->Devices), units[1]) - std::begin(list->Devices);
    // If the unit is not found, the index equals the length of the array, so this one check covers
    // both that case and a slot beyond those in use.
    ASSERT_LT(at, list->DeviceSelectCount);
    // The index is split into a page and a key on it, with keys counted from 1. If a page held 6,
    // index 7 would be on page 1 under key 2.
    list->DeviceSelectPage = static_cast<int>(at) / CDeviceSelectList::PER_PAGE;
    CControllerGuiInput(*units[0])
        .OnGuiPress(CString::Formatted(u"EUM_Select_Device%d", static_cast<int>(at) % CDeviceSelectList::PER_PAGE + 1),
                    GuiProjectOf(*units[0]));
    // The change to the other unit is waited for and not expected to be complete when the key
    // press returns.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return Scan().m_pGuiDevice == units[1]; }));
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(frame->Canvas().m_pProject, GuiProjectOf(*units[1]));
    QTreeWidgetItem* picked = ItemOf(units[1]);
    ASSERT_NE(picked, nullptr);
    EXPECT_TRUE(picked->isSelected());
    EXPECT_TRUE(Tree()->GetItemBold(picked));
    EXPECT_EQ(Tree()->currentItem(), picked);
    // The old row is checked by itself, because marking the new one does not prove that the old
    // marks were removed.
    EXPECT_FALSE(ItemOf(units[0])->isSelected());
    EXPECT_FALSE(Tree()->GetItemBold(ItemOf(units[0])));
    EXPECT_EQ(Tree()->GetSelectedItems().size(), 1u);

    // The units and their GUIs go while the frame is there.
    frame->ControllerGui().OpenDeviceGui(nullptr, 0);
    Scan().m_arrProducts.clear();
    frame->Session().m_netScan.BuildSelectableDeviceList();
    owned.clear();
}

TEST_F(DevicesPane, TheDeleteKeyDeletesNothing)
{
    ClickOn(&Scan().m_txRecords[2]);
    // The children of the first top-level row are counted before the key, so a removed neighbour
    // would be noticed too and not only the selected row.
    const int rows = Tree()->topLevelItem(0)->childCount();
    // The key is sent to the tree itself, with a row selected that it could act on.
    zvtest::Key(Tree(), Qt::Key_Delete);
    EXPECT_EQ(Tree()->topLevelItem(0)->childCount(), rows);
    EXPECT_NE(ItemOf(&Scan().m_txRecords[2]), nullptr);
}

}  // namespace
