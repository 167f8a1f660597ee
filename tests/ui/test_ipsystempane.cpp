// The IP System pane in the real main frame, with a 4K system as project
// device 3: its tree and clicks, adding and deleting entries, units linked by
// dragging them from the Devices pane, entries reordered by dragging them
// inside the tree, and the system files of the combo box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "device/switchertables.h"
#include "dialogs/confirmprompts.h"
#include "platform/qt/cfiledialog.h"
#include "tests/support/mouseevents.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "ui/treesink.h"

namespace {

// Fixture that builds a fresh main frame for each test, with its program folders set up from a
// temporary directory. The IP System tree and the Devices tree both work on the one scan context
// behind Scan(), so a click or drop made in a tree is checked there, in the entries of `system`,
// or in the Properties pane.
struct IpSystemPane : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    // Keeps the added units alive. The scan's encoder and decoder lists hold plain pointers to
    // them, so TearDown empties those lists while the units still exist.
    std::vector<std::unique_ptr<CSDevice>> owned;
    CSDevice* system = nullptr;

    void SetUp() override
    {
        // The folders are in place before the frame is built and are taken away only after it is
        // destroyed, so the frame's whole life falls within them.
        folders.emplace(dir.Path());
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        system = new CSDevice();
        system->DeviceType = 43;
        system->Owner = frame->DeviceOwner();
        // Five inputs and four outputs, named "Input 1" onwards. The counts and default names
        // expected in the tests start from these numbers.
        CSwitcherTables(*system).InitSwitcher(u"Lobby", 5, 4, 1);
        Scan().m_arrSwitchers.push_back(system);  // the list owns it
        frame->resize(1366, 768);
        frame->show();
        // The mouse helpers work from row rectangles and viewport positions, which mean nothing
        // until both trees are on screen and the layout has given the IP System tree some height.
        ASSERT_TRUE(zvtest::PumpUntil([&] {
            return Tree() && Tree()->isVisible() && Tree()->viewport()->height() > 100 && Devices()->isVisible();
        }));
        View().RefreshTree(0);
    }
    void TearDown() override
    {
        // Emptied before the frame goes, so that nothing run by its destruction can reach a unit
        // through these lists. The units themselves go later, with the fixture's members.
        Scan().m_arrEncoders.clear();
        Scan().m_arrDecoders.clear();
        frame.reset();
        folders.reset();
    }

    CControllerView& View() { return frame->IpSystemView(); }
    CDragDropTreeCtrl* Tree() { return frame->IpSystemView().Tree(); }
    CDragDropTreeCtrl* Devices() { return frame->DevicesView().Tree(); }
    CScanContext& Scan() { return frame->Session().m_scan; }

    // Walks the whole tree and returns the first row that carries the object, or null. Several
    // rows can carry the same object, so an image number narrows the search; -1 accepts whichever
    // image the row has.
    static QTreeWidgetItem* ItemOf(QTreeWidget* tree, const void* object, int image = -1)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (CQtTreeSink::ObjectOf(*it) == object && (image < 0 || CQtTreeSink::ImageOf(*it) == image))
                return *it;
        return nullptr;
    }
    // Counts from zero and does not check the range: Input(1) is the row of the entry named "Input
    // 2" by default.
    QTreeWidgetItem* Input(int i) { return ItemOf(Tree(), system->Inputs[static_cast<size_t>(i)].get()); }
    QTreeWidgetItem* Output(int i) { return ItemOf(Tree(), system->Outputs[static_cast<size_t>(i)].get(), 5); }
    // The switcher row and its Inputs and Outputs nodes all carry the system as their object, so
    // only the image tells them apart.
    QTreeWidgetItem* Branch(int image) { return ItemOf(Tree(), system, image); }
    QPoint At(QTreeWidget* tree, QTreeWidgetItem* item)
    {
        // Scrolling comes first because visualItemRect answers in viewport coordinates for the
        // current scroll position. Taken earlier, the point could lie outside the visible area.
        tree->scrollToItem(item);
        return tree->visualItemRect(item).center();
    }
    void ClickOn(QTreeWidgetItem* item)
    {
        // A failed ASSERT leaves only this helper. The calling test carries on without the click,
        // and its later checks may fail as a result.
        ASSERT_NE(item, nullptr);
        zvtest::Click(Tree()->viewport(), At(Tree(), item));
    }
    std::vector<std::string> InputNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : system->Inputs)
            names.push_back(e->Name.ToUtf8());
        return names;
    }
    CSDevice* AddUnit(int type, int systemId)
    {
        owned.push_back(std::make_unique<CSDevice>());
        CSDevice* d = owned.back().get();
        d->DeviceType = type;
        d->ModelName = type == 37 ? u"ZV-NX470ENC" : u"ZV-NX470DEC";
        d->DeviceName = CString::FromUtf8("Unit" + std::to_string(systemId));
        d->MainIPAddress = CString::FromUtf8("127.0.3." + std::to_string(systemId));
        d->MainMAC = CString::FromUtf8("3A:C4:17:00:03:0" + std::to_string(systemId));
        d->SystemID = systemId;
        d->Owner = frame->DeviceOwner();
        (type == 37 ? Scan().m_arrEncoders : Scan().m_arrDecoders).push_back(d);
        // Gives the new unit its row at once, so a test can look it up in the Devices tree
        // straight away.
        frame->DevicesView().RefreshTree(0);
        return d;
    }
    // Clicks the unit's row in the Devices tree, then drags it over `target`
    // of the IP System tree and releases it there.
    void DragUnitOnto(CSDevice* unit, QTreeWidgetItem* target)
    {
        QTreeWidgetItem* row = ItemOf(Devices(), unit);
        ASSERT_NE(row, nullptr);
        const QPoint p = At(Devices(), row);
        zvtest::Click(Devices()->viewport(), p);
        ASSERT_EQ(Scan().m_pSelectedDevice, unit);
        zvtest::Press(Devices()->viewport(), p);
        // Two pixels beyond Qt's start distance, so that the move counts as a drag and not as an
        // unsteady click. With a distance of 10 the pointer moves 12.
        zvtest::Move(Devices()->viewport(), p + QPoint(QApplication::startDragDistance() + 2, 0));
        ASSERT_TRUE(Devices()->IsDragging());
        // The mouse events keep going to the Devices viewport where the button was pressed. The
        // target's point is therefore taken through global coordinates into that viewport's own,
        // where it may well lie outside its rectangle.
        const QPoint over =
            Devices()->viewport()->mapFromGlobal(Tree()->viewport()->mapToGlobal(At(Tree(), target)));
        zvtest::Move(Devices()->viewport(), over);
        // Read before the release, while the drag is still on: the target counts as accepting the
        // unit only if the tree highlights that very row.
        lastDropAllowed = Tree()->GetDropHilightItem() == target;
        zvtest::Release(Devices()->viewport(), over);
    }
    // Result of the last DragUnitOnto that got as far as hovering over its target. If the helper
    // stops early on a failed ASSERT, the value of the drag before it remains.
    bool lastDropAllowed = false;
};

TEST_F(IpSystemPane, TheTreeShowsTheSystemAndARefreshSelectsTheClickedInputAgain)
{
    QTreeWidgetItem* root = Tree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("IP Matrix System Configuration"));
    EXPECT_EQ(Branch(CControllerView::IMAGE_INPUTS)->childCount(), 5);
    EXPECT_EQ(Branch(CControllerView::IMAGE_OUTPUTS)->childCount(), 4);

    ClickOn(Input(1));
    EXPECT_EQ(Scan().m_pSelectedController, system);
    // An input linked to no scanned unit shows its own panel.
    EXPECT_EQ(Scan().m_pSelectedObject, system->Inputs[1].get());
    View().RefreshTree(1);
    // Looked up anew by its object, because a refresh may replace the tree's items and a pointer
    // from before it must not be used.
    QTreeWidgetItem* again = Input(1);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isSelected());
    EXPECT_EQ(CQtTreeSink::Item(Tree()->GetSelectedItem()), again);
    EXPECT_TRUE(Tree()->GetItemBold(again));
}

TEST_F(IpSystemPane, AddAppendsToTheSelectedListAndDeleteRemovesTheSelectedEntry)
{
    ClickOn(Input(2));
    EXPECT_TRUE(View().OnCommand(ID_IPS_ADD_ITEM));
    ASSERT_EQ(system->Inputs.size(), 6u);
    EXPECT_EQ(system->Inputs[5]->Name, u"Input 6");
    // With a node selected instead of an entry, the node decides which list grows.
    ClickOn(Branch(CControllerView::IMAGE_OUTPUTS));
    EXPECT_TRUE(View().OnCommand(ID_IPS_ADD_ITEM));
    EXPECT_EQ(system->Outputs.size(), 5u);

    // The third of six inputs, renamed by the user so that it can be told apart.
    system->Inputs[2]->Name = u"Podium";
    View().RefreshTree(1);
    ClickOn(Input(2));
    EXPECT_TRUE(View().OnCommand(ID_IPS_DELETE_ITEM));
    // "Podium" is gone and the default names close the gap: what was "Input 4" to "Input 6" is now
    // "Input 3" to "Input 5".
    EXPECT_EQ(InputNames(), (std::vector<std::string>{"Input 1", "Input 2", "Input 3", "Input 4", "Input 5"}));
    EXPECT_EQ(Branch(CControllerView::IMAGE_INPUTS)->childCount(), 5);

    // The node itself takes the last entry.
    ClickOn(Branch(CControllerView::IMAGE_OUTPUTS));
    EXPECT_TRUE(View().OnCommand(ID_IPS_DELETE_ITEM));
    EXPECT_EQ(system->Outputs.size(), 4u);
}

TEST_F(IpSystemPane, FrameCommandsAddAndDeleteThroughThePane)
{
    // These two commands name their list themselves, so no row is clicked first. The delete
    // command below acts on the selected row.
    EXPECT_TRUE(frame->OnCmdMsg(ID_ADD_INPUT));
    EXPECT_TRUE(frame->OnCmdMsg(ID_ADD_OUTPUT));
    EXPECT_EQ(system->Inputs.size(), 6u);
    EXPECT_EQ(system->Outputs.size(), 5u);
    ClickOn(Input(0));
    EXPECT_TRUE(frame->OnCmdMsg(ID_DELETE_IO));
    EXPECT_EQ(system->Inputs.size(), 5u);
    // The former second input has moved up and taken the default name of its new place.
    EXPECT_EQ(system->Inputs[0]->Name, u"Input 1");
}

// The keys are turned into commands by the tree, and this pane takes
// neither: editing goes through the toolbar and the frame's commands.
TEST_F(IpSystemPane, TheInsertAndDeleteKeysLeaveTheSystemAsItIs)
{
    // An entry is selected first, so that the Delete key would have something to remove if the
    // pane did act on it.
    ClickOn(Input(1));
    zvtest::Key(Tree(), Qt::Key_Delete);
    zvtest::Key(Tree(), Qt::Key_Insert);
    EXPECT_EQ(system->Inputs.size(), 5u);
    EXPECT_EQ(system->Outputs.size(), 4u);
    EXPECT_EQ(Branch(CControllerView::IMAGE_INPUTS)->childCount(), 5);
    EXPECT_EQ(Scan().m_pSelectedObject, system->Inputs[1].get());
}

TEST_F(IpSystemPane, AnEncoderUnitIsLinkedByDragWhenItsSystemIdIsTheNextSlot)
{
    // Two inputs: a unit numbered 3 goes in as the third; a second unit
    // numbered 3 then no longer fits.
    CSwitcherTables(*system).InitSwitcher(u"Lobby", 2, 2, 1);
    View().RefreshTree(0);
    CSDevice* unit = AddUnit(37, 3);
    DragUnitOnto(unit, Branch(CControllerView::IMAGE_INPUTS));
    EXPECT_TRUE(lastDropAllowed);
    ASSERT_EQ(system->Inputs.size(), 3u);
    EXPECT_EQ(system->Inputs[2]->MAC, unit->MainMAC);
    EXPECT_EQ(Scan().m_pSelectedDevice, unit);

    // There are three inputs now, so the next slot is 4 and number 3 is refused.
    CSDevice* other = AddUnit(37, 3);
    DragUnitOnto(other, Branch(CControllerView::IMAGE_INPUTS));
    EXPECT_FALSE(lastDropAllowed);
    EXPECT_EQ(system->Inputs.size(), 3u);

    // A decoder is not an input.
    CSDevice* decoder = AddUnit(38, 4);
    DragUnitOnto(decoder, Branch(CControllerView::IMAGE_INPUTS));
    EXPECT_FALSE(lastDropAllowed);
    EXPECT_EQ(system->Inputs.size(), 3u);
}

TEST_F(IpSystemPane, AScannedEncoderRowDraggedOntoAnInputIsLinkedToIt)
{
    // The row in the Devices tree carries the address of this table element as its object, which
    // is how it is found below. The record count has to be raised as well for the record to be
    // listed.
    ScannedTxRecord& record = Scan().m_txRecords[0];
    record.Name = u"Rack";
    record.IpAddr = u"127.0.4.1";
    record.MacAddr = u"3A:C4:17:00:04:01";
    Scan().m_nTxCount = 1;
    frame->DevicesView().RefreshTree(0);
    QTreeWidgetItem* row = ItemOf(Devices(), &record);
    ASSERT_NE(row, nullptr);
    const QPoint p = At(Devices(), row);
    zvtest::Click(Devices()->viewport(), p);
    ASSERT_EQ(Scan().m_nSelectedTxRecord, 0);
    // The drag is written out here because DragUnitOnto expects a CSDevice to be selected, while
    // this row selects a record index.
    zvtest::Press(Devices()->viewport(), p);
    zvtest::Move(Devices()->viewport(), p + QPoint(QApplication::startDragDistance() + 2, 0));
    const QPoint over = Devices()->viewport()->mapFromGlobal(Tree()->viewport()->mapToGlobal(At(Tree(), Input(1))));
    zvtest::Move(Devices()->viewport(), over);
    EXPECT_EQ(Tree()->GetDropHilightItem(), Input(1));
    zvtest::Release(Devices()->viewport(), over);
    EXPECT_EQ(system->Inputs[1]->MAC, u"3A:C4:17:00:04:01");
    EXPECT_EQ(system->Inputs[1]->Name, u"Rack");
    // The drop fills in the existing entry and adds none.
    EXPECT_EQ(system->Inputs.size(), 5u);
}

TEST_F(IpSystemPane, InputsAreReorderedByDraggingThemInsideTheTree)
{
    // Default names follow the position, so an entry needs a name of its own to be traced through
    // the move.
    system->Inputs[0]->Name = u"First";
    View().RefreshTree(0);
    ClickOn(Input(0));
    const QPoint from = At(Tree(), Input(0));
    zvtest::Press(Tree()->viewport(), from);
    zvtest::Move(Tree()->viewport(), from + QPoint(QApplication::startDragDistance() + 2, 0));
    ASSERT_TRUE(Tree()->IsDragging());

    // Over an output: no mark.
    zvtest::Move(Tree()->viewport(), At(Tree(), Output(1)));
    EXPECT_EQ(Tree()->GetInsertMarkItem(), nullptr);
    EXPECT_EQ(Tree()->GetDropHilightItem(), nullptr);

    // Onto the lower edge of input 3: after it.
    const QRect row = Tree()->visualItemRect(Input(2));
    // Just inside the row's bottom edge: still on input 3, but low enough for the mark to fall
    // after it and not before.
    const QPoint after(row.center().x(), row.bottom() - 1);
    zvtest::Move(Tree()->viewport(), after);
    EXPECT_EQ(Tree()->GetInsertMarkItem(), Input(2));
    EXPECT_TRUE(Tree()->IsInsertMarkAfter());
    zvtest::Release(Tree()->viewport(), after);
    // The old "Input 2" and "Input 3" move up and are renumbered to 1 and 2, "First" keeps its
    // name in third place, and the last two stay as they were.
    EXPECT_EQ(InputNames(), (std::vector<std::string>{"Input 1", "Input 2", "First", "Input 4", "Input 5"}));
}

TEST_F(IpSystemPane, ASystemFileIsDeletedOnlyWhenTheSwitchersFolderListsIt)
{
    const std::filesystem::path folder = ProgramFolders().SwitchersFolder.ToUtf8();
    std::filesystem::create_directories(folder);
    for (const char* name : {"Lobby.zsw", "Lobby.swt", "Hall.swt"})
        std::ofstream(folder / name) << "x";
    // The folder's path ends in a separator, so the first parent_path only strips that and the
    // second goes up one level. This is the file that "../keep" would reach from the switchers
    // folder.
    const std::filesystem::path outside = folder.parent_path().parent_path() / "keep.swt";
    std::ofstream(outside) << "x";

    // "Lobby" exists with both extensions, so the cases show that the "(4K) " prefix selects the
    // .zsw file and the bare name the .swt file.
    struct Case {
        const char16_t* name;
        bool asks;
        const char* gone;  // the file that goes, or null
    } cases[] = {
        {u"", false, nullptr},
        {u"(4K) Lobby", true, "Lobby.zsw"},
        {u"Lobby", true, "Lobby.swt"},
        {u"../keep", true, nullptr},  // not listed, and not a plain name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.name).ToUtf8());
        std::vector<std::string> before;
        // Listed anew in each round, since earlier cases have already removed files: three are
        // there at first, and only Hall.swt is left for the last case.
        for (const auto& e : std::filesystem::directory_iterator(folder))
            before.push_back(e.path().filename().string());
        View().m_strSystemName = c.name;
        {
            zvtest::ScriptedPrompts prompts;
            if (c.asks)
                prompts.AnswerDialog(IDD_IS_DELETE, IDOK);
            View().DeleteSystemFile();
        }
        if (c.gone) {
            EXPECT_FALSE(std::filesystem::exists(folder / c.gone));
        }
        for (const std::string& f : before) {
            if (!c.gone || f != c.gone) {
                EXPECT_TRUE(std::filesystem::exists(folder / f)) << f;
            }
        }
        // The chosen name is cleared in each case, also when no file was deleted.
        EXPECT_TRUE(View().m_strSystemName.IsEmpty());
    }
    EXPECT_TRUE(std::filesystem::exists(outside));
}

TEST_F(IpSystemPane, SaveAsWritesTheSystemIntoTheSwitchersFolderAndShowsItInTheList)
{
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Save 4K IP Matrix System Configuration As");
            // Typed without an extension; the file checked for below has .zsw added.
            EXPECT_TRUE(d.TypeItemText(IDC_FILEDIALOG_NAME, ProgramFolders().SwitchersFolder + u"Hall"));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        // Its entries are linked to no unit: the advanced configuration file is refused.
        prompts.Answer(IDOK);
        EXPECT_TRUE(View().OnCommand(ID_IPS_SAVE_AS));
        // Only the first 36 characters are compared, so the rest of the message may change freely.
        EXPECT_EQ(prompts.Prompts().back().text.Left(36), u"Advanced Switcher Configurations fil");
    }
    EXPECT_TRUE(std::filesystem::exists(ProgramFolders().SwitchersFolder.ToUtf8() + "Hall.zsw"));
    EXPECT_EQ(View().m_strSystemName, u"(4K) Hall");
    int index = -1;
    EXPECT_EQ(View().GetComboText(index), u"(4K) Hall");
    // Saving adds no system to the list: the fourth entry takes the name of the file.
    ASSERT_EQ(Scan().m_arrSwitchers.size(), 4u);
    EXPECT_EQ(Scan().m_arrSwitchers[3]->NewDeviceName, u"Hall");
}

TEST_F(IpSystemPane, ChoosingNotSelectedOrAnUnlistedNameChangesNothing)
{
    View().m_strSystemName = u"Lobby";
    View().SelectComboText(u"Not Selected");
    EXPECT_TRUE(View().OnCommand(ID_IPS_SELECT_SYSTEM));
    EXPECT_EQ(View().m_strSystemName, u"Lobby");
    EXPECT_EQ(Scan().m_arrSwitchers.size(), 4u);
    // Compares the pointer, so a system replaced by an equal one would fail here too.
    EXPECT_EQ(Scan().m_arrSwitchers[3], system);
}

}  // namespace

// A unit's panel is on show; clicking a row of the IP System tree that has
// no panel of its own (the switcher, a node) must leave the pane empty and
// the unit unselected, so that neither the pane nor its commands act for it.
TEST_F(IpSystemPane, ARowWithoutAPanelOfItsOwnEmptiesThePane)
{
    CDialogProperties& host = frame->PropertiesView().GetHost();
    CSDevice* unit = AddUnit(38, 2);
    for (int image : {CControllerView::IMAGE_SWITCHER, CControllerView::IMAGE_INPUTS, CControllerView::IMAGE_OUTPUTS}) {
        SCOPED_TRACE(image);
        QTreeWidgetItem* row = ItemOf(Devices(), unit);
        ASSERT_NE(row, nullptr);
        // Each round shows the unit's panel again, since the click on the branch in the round
        // before has emptied the pane.
        zvtest::Click(Devices()->viewport(), At(Devices(), row));
        ASSERT_EQ(host.GetCurrentPanel(), CDialogProperties::PANEL_NX470RX);
        QWidget* unitPanel = host.GetPanelWnd(CDialogProperties::PANEL_NX470RX);
        ASSERT_TRUE(unitPanel->isVisible());

        ClickOn(Branch(image));
        EXPECT_EQ(host.GetCurrentPanel(), CDialogProperties::PANEL_EMPTY);
        EXPECT_FALSE(unitPanel->isVisible());
        QWidget* empty = host.GetPanelWnd(CDialogProperties::PANEL_EMPTY);
        EXPECT_TRUE(empty->isVisible());
        // The empty panel has to cover the host's whole content area, or parts of what was shown
        // before could remain visible.
        EXPECT_TRUE(empty->geometry().contains(host.GetWnd()->contentsRect()));
        EXPECT_EQ(host.GetBoundObject(CDialogProperties::PANEL_NX470RX), nullptr);
        EXPECT_EQ(Scan().m_pSelectedDevice, nullptr);
        EXPECT_EQ(frame->PropertiesView().GetPropertyButtonState(CPropertiesView::BUTTON_READ), 0);
    }
}

// With both families scanned, an entry of a 4K system stands for its own
// found unit: its link index counts in the unit list, not in the NX2800
// scan tables. A click selects that unit; an entry linked to a scanned
// record selects that record; an entry with neither shows its own panel.
TEST_F(IpSystemPane, AFourKEntrySelectsItsOwnUnitNotTheScannedRecordAtItsIndex)
{
    CDialogProperties& host = frame->PropertiesView().GetHost();
    // Three records in each table make link index 1 valid there as well as in the unit lists.
    // Reading the index against the wrong list would then select a record instead of passing
    // unnoticed.
    for (int i = 0; i < 3; ++i) {
        ScannedTxRecord& tx = Scan().m_txRecords[static_cast<size_t>(i)];
        tx.Name = CString::Formatted(u"NX2800 TX %d", i + 1);
        tx.IpAddr = CString::Formatted(u"127.0.9.%d", i + 1);
        tx.MacAddr = CString::Formatted(u"3A:C4:17:00:09:%02d", i + 1);
        ScannedRxRecord& rx = Scan().m_rxRecords[static_cast<size_t>(i)];
        rx.Name = CString::Formatted(u"NX2800 RX %d", i + 1);
        rx.IpAddr = CString::Formatted(u"127.0.9.%d", i + 11);
    }
    Scan().m_nTxCount = Scan().m_nRxCount = 3;
    // Takes place 0 in the encoder list so that the linked encoder gets index 1; the decoder of id
    // 3 does the same for the decoders.
    AddUnit(37, 1);
    CSDevice* encoder = AddUnit(37, 2);
    AddUnit(38, 3);
    CSDevice* decoder = AddUnit(38, 4);
    ASSERT_TRUE(CSwitcherTables(*system).LinkInputToDevice(0, encoder));
    ASSERT_TRUE(CSwitcherTables(*system).LinkOutputToDevice(0, decoder));
    ASSERT_EQ(system->Inputs[0]->Index, 1);
    ASSERT_EQ(system->Outputs[0]->Index, 1);
    // The third input goes to the third scanned record, giving one entry of the same system that
    // does stand for a record.
    ASSERT_TRUE(CSwitcherTables(*system).LinkInputToScanRecord(2, 2));
    View().RefreshTree(0);

    struct Case {
        const char* what;
        // A function and not a stored pointer, so the row is looked up just before its click and
        // earlier clicks cannot leave it stale.
        std::function<QTreeWidgetItem*()> row;
        CSDevice* unit;  // null: a record or the entry's own panel
        // Compared only when `unit` is null. For the entry linked to a record it is null too,
        // which means that no object may be selected.
        void* entry;
        int txRecord;
    };
    const Case cases[] = {
        {"linked input", [&] { return Input(0); }, encoder, nullptr, -1},
        {"linked output", [&] { return Output(0); }, decoder, nullptr, -1},
        {"free input", [&] { return Input(1); }, nullptr, system->Inputs[1].get(), -1},
        {"free output", [&] { return Output(1); }, nullptr, system->Outputs[1].get(), -1},
        {"input linked to a scanned record", [&] { return Input(2); }, nullptr, nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickOn(c.row());
        // Lets work posted by the click run before the selection and the bound panel are checked.
        ASSERT_TRUE(zvtest::PumpPosted());
        EXPECT_EQ(Scan().m_nSelectedTxRecord, c.txRecord);
        EXPECT_EQ(Scan().m_nSelectedRxRecord, -1);
        EXPECT_EQ(Scan().m_pSelectedDevice, c.unit);
        if (c.unit) {
            EXPECT_EQ(host.GetBoundObject(host.GetCurrentPanel()), c.unit);
        } else {
            EXPECT_EQ(Scan().m_pSelectedObject, c.entry);
        }
    }
}
