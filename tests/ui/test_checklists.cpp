// The check lists with their header box, the editable check list with its
// in-place editor, driven by clicks and keys with recording owners.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dialogs/checkeditlistctrl.h"
#include "platform/qt/qtconvert.h"
#include "tests/support/mouseevents.h"
#include "tests/support/qtpump.h"

namespace {

using platform::qt::ToQString;

// One report to an owner. Besides real rows, row may be -2 for all rows at once or -1 for the
// header's connection column. The recorded connection marks reuse this type, with the usb flag in
// ticked.
struct CheckCall {
    int row;
    int ticked;
    bool operator==(const CheckCall&) const = default;
};

class CheckOwner : public CCheckListOwner {
public:
    void OnListItemChecked(int, int row, int ticked) override { checks.push_back({row, ticked}); }
    COLORREF GetListRowTextColor(int, int) override { return RGB(0, 0, 0); }
    COLORREF GetListRowBackColor(int, int) override { return RGB(255, 255, 255); }
    void OnListRowDoubleClicked(int, int row) override { infos.push_back(row); }
    std::vector<CheckCall> checks;
    std::vector<int> infos;
};

struct Edited {
    int row;
    int column;
    std::u16string text;
    bool operator==(const Edited&) const = default;
};

// Records every report and plays the owner's part with a few switches: accept refuses a text,
// running blocks changes, and usbOnlyRow forces one row's mark.
class EditOwner : public CCheckEditListOwner {
public:
    void OnListItemChecked(int, int row, int ticked) override
    {
        checks.push_back({row, ticked});
        // The report for all rows comes as row -2. The guard keeps it from being used as an index,
        // so such a report is recorded but leaves stored unchanged.
        if (row >= 0 && row < static_cast<int>(stored.size()))
            stored[static_cast<size_t>(row)] = ticked != 0;
    }
    bool IsListItemChecked(int, int row) override { return stored[static_cast<size_t>(row)]; }
    bool OnListCellEdited(int, int row, int column, const CString& text) override
    {
        edits.push_back({row, column, text.GetString()});
        // Runs after the edit is recorded and before the answer, while the list is still waiting
        // in its commit. Tests use it to bring in a focus loss at that moment.
        if (duringEdit)
            duringEdit();
        return accept;
    }
    COLORREF GetListCellTextColor(int, int, int) override { return RGB(0, 0, 0); }
    COLORREF GetListCellBackColor(int, int row, int column) override
    {
        // A single tinted cell is enough to show that the colour is asked for per cell and not per
        // row or column.
        return row == 1 && column == 3 ? RGB(180, 255, 180) : RGB(255, 255, 255);
    }
    void SetListConnectionMark(int, int row, int usb) override
    {
        marks.push_back({row, usb});
        // The owner overrules a switch back to IP for this row by writing its own mark into the
        // list. It needs the list pointer, which Make sets.
        if (usbOnlyRow == row && usb == 0)
            list->SetItemText(row, 1, u"USB !");
    }
    void ShowListRowInfo(int, int row) override { infos.push_back(row); }
    bool IsProcedureRunning() override { return running; }

    CCheckEditListCtrl* list = nullptr;
    // One entry for each of the three rows that Fill creates.
    std::vector<bool> stored = std::vector<bool>(3, false);
    std::vector<CheckCall> checks;
    std::vector<Edited> edits;
    std::vector<CheckCall> marks;
    std::vector<int> infos;
    std::function<void()> duringEdit;
    // Matches no row, and neither of the special values -1 and -2.
    int usbOnlyRow = -100;
    bool accept = true;
    bool running = false;
};

// visualRect is in viewport coordinates, so the click goes to the viewport and not to the list.
// The row has to be scrolled into view for the point to lie inside it.
void ClickCell(CCheckListCtrl* list, int row, int column)
{
    zvtest::Click(list->viewport(), list->visualRect(list->model()->index(row, column)).center());
}

// Asks the style where it puts the tick box in the row's first cell, since that place differs
// between styles. HasCheckIndicator has to be set, or the style leaves no room for a box.
void ClickCheckBox(CCheckListCtrl* list, int row)
{
    QStyleOptionViewItem opt;
    opt.initFrom(list);
    opt.rect = list->visualRect(list->model()->index(row, 0));
    opt.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
    zvtest::Click(list->viewport(), box.center());
}

void ClickHeader(CCheckListCtrl* list, int column)
{
    CCheckHeadCtrl* head = list->HeadCtrl();
    // Column 0 is clicked on its box, any other in the middle of its section: one starting at 80
    // with a width of 80 is clicked at x 120.
    const QPoint at = column == 0 ? head->CheckBoxRect().center()
                                  : QPoint(head->sectionViewportPosition(column) + head->sectionSize(column) / 2,
                                           head->height() / 2);
    zvtest::Click(head->viewport(), at);
}

// Finds the editor still in use. One that has committed or been cancelled can remain a child for a
// moment until the event loop deletes it, so it is passed over.
CMyEditBoxDlg* OpenEditor(CCheckEditListCtrl* list)
{
    for (QObject* child : list->viewport()->children())
        if (auto* edit = dynamic_cast<CMyEditBoxDlg*>(child); edit && !edit->IsCommitted() && !edit->IsCancelled())
            return edit;
    return nullptr;
}

// Stricter than OpenEditor returning null: a finished editor that is not deleted yet still counts.
// Waiting for this ensures that the next click meets a clean viewport.
bool NoEditor(CCheckEditListCtrl* list)
{
    for (QObject* child : list->viewport()->children())
        if (dynamic_cast<CMyEditBoxDlg*>(child))
            return false;
    return true;
}

// Three rows in a shown window, the columns of the configuration dialogs.
template <class List>
struct ShownList {
    QWidget window;
    // The window owns the list as its Qt child. Tests may still delete it early, because a child
    // takes itself out of its parent.
    List* list;

    ShownList()
    {
        window.resize(640, 200);
        list = new List(1490, &window);
        list->setGeometry(0, 0, 640, 200);
    }
    // Each text names its cell, so row 1, column 4 holds "r1c4" and a wrong cell shows up in the
    // failure message. Column 0 has no caption or text, only the tick boxes.
    void Fill(int columns)
    {
        for (int c = 0; c < columns; ++c)
            list->InsertColumn(c, c == 0 ? CString() : CString(std::u16string(1, char16_t(u'A' + c))), 80);
        // Needed before any tick is made: until then the list reports no change to its owner.
        list->SetupHeader();
        for (int r = 0; r < 3; ++r) {
            list->InsertItem(r, CString());
            for (int c = 1; c < columns; ++c)
                list->SetItemText(r, c, CString::Formatted(u"r%dc%d", r, c));
        }
    }
    void Show()
    {
        window.show();
        window.activateWindow();
        // Activation arrives through the event loop, and an editor gets the focus only in an
        // active window. A failed assertion returns from Show alone, not from the test that called
        // it.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return window.isActiveWindow(); }));
    }
};

}  // namespace

// ---- CCheckListCtrl -------------------------------------------------------------------

TEST(CheckList, HeaderBoxTicksEveryRowAndOneClearedRowClearsTheHeader)
{
    ShownList<CCheckListCtrl> s;
    CheckOwner owner;
    s.list->SetOwner(&owner);
    s.Fill(6);
    s.Show();

    EXPECT_FALSE(s.list->HeadCtrl()->IsChecked());
    ClickHeader(s.list, 0);
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(s.list->GetItemChecked(r)) << r;
    EXPECT_TRUE(s.list->HeadCtrl()->IsChecked());
    ASSERT_FALSE(owner.checks.empty());
    // Row -2 stands for all rows. The reports for the single rows on the way there are not
    // checked, only the last one.
    EXPECT_EQ(owner.checks.back(), (CheckCall{-2, 1})) << "the last row's change finds every row ticked";

    owner.checks.clear();
    // Two rows remain ticked, so the change is reported for row 1 itself and not for all.
    ClickCheckBox(s.list, 1);
    EXPECT_FALSE(s.list->GetItemChecked(1));
    EXPECT_FALSE(s.list->HeadCtrl()->IsChecked());
    EXPECT_EQ(owner.checks, (std::vector<CheckCall>{{1, 0}}));

    // The header box now shows the empty box: a click ticks the rest again.
    ClickHeader(s.list, 0);
    EXPECT_TRUE(s.list->GetItemChecked(1));
    EXPECT_EQ(owner.checks.back(), (CheckCall{-2, 1}));
    ClickHeader(s.list, 0);
    for (int r = 0; r < 3; ++r)
        EXPECT_FALSE(s.list->GetItemChecked(r)) << r;
    EXPECT_EQ(owner.checks.back(), (CheckCall{-2, 0}));
}

TEST(CheckList, TheLastRowToChangeReportsAllOrNone)
{
    ShownList<CCheckListCtrl> s;
    CheckOwner owner;
    s.list->SetOwner(&owner);
    s.Fill(6);
    s.Show();

    ClickCheckBox(s.list, 0);
    ClickCheckBox(s.list, 1);
    ClickCheckBox(s.list, 2);  // the last unticked row
    ClickCheckBox(s.list, 2);
    ClickCheckBox(s.list, 0);
    ClickCheckBox(s.list, 1);  // the last ticked row
    // The third click completes the ticks and reports {-2, 1} instead of {2, 1}. In the same way,
    // clearing rows 2 and 0 reports each of them, and clearing row 1 leaves none and reports {-2,
    // 0}.
    EXPECT_EQ(owner.checks, (std::vector<CheckCall>{{0, 1}, {1, 1}, {-2, 1}, {2, 0}, {0, 0}, {-2, 0}}));

    zvtest::DoubleClick(s.list->viewport(), s.list->visualRect(s.list->model()->index(2, 3)).center());
    EXPECT_EQ(owner.infos, (std::vector<int>{2}));
}

TEST(CheckList, BeforeTheHeaderIsSetUpNoChangeReachesTheOwner)
{
    ShownList<CCheckListCtrl> s;
    CheckOwner owner;
    s.list->SetOwner(&owner);
    for (int c = 0; c < 3; ++c)
        s.list->InsertColumn(c, CString(), 80);
    s.list->InsertItem(0, CString());
    s.Show();

    // The row itself can be ticked already, but neither the owner nor the header box hears of it.
    ClickCheckBox(s.list, 0);
    EXPECT_TRUE(s.list->GetItemChecked(0));
    EXPECT_TRUE(owner.checks.empty());
    EXPECT_FALSE(s.list->HeadCtrl()->IsChecked()) << "the header is left alone";

    // Setting up the header takes over the rows as they are: the only row is ticked, so the box is
    // too.
    s.list->SetupHeader();
    EXPECT_TRUE(s.list->HeadCtrl()->IsChecked());
    ClickCheckBox(s.list, 0);
    // With a single row, clearing it leaves none ticked, so the report is for all rows and not for
    // row 0.
    EXPECT_EQ(owner.checks, (std::vector<CheckCall>{{-2, 0}}));
}

// ---- CCheckEditListCtrl ---------------------------------------------------------------

class EditList : public ::testing::Test {
protected:
    // May be called again within a test: the new list replaces the old one, while the owner and
    // its records stay. The owner's list pointer has to follow each time.
    void Make(CheckListRole role, int columns = 7)
    {
        s = std::make_unique<ShownList<CCheckEditListCtrl>>();
        owner.list = s->list;
        ASSERT_TRUE(s->list->SetOwner(role, &owner));
        s->Fill(columns);
        s->Show();
    }
    CCheckEditListCtrl* List() { return s->list; }
    std::u16string Text(int row, int column) { return List()->GetItemText(row, column).GetString(); }

    // Declared before s and so destroyed after it, which keeps the owner alive while the list goes
    // away.
    EditOwner owner;
    std::unique_ptr<ShownList<CCheckEditListCtrl>> s;
};

TEST_F(EditList, OnlyTheRolesColumnsOpenAnEditor)
{
    struct Case {
        CheckListRole role;
        int column;
        bool opens;
    };
    // The cases sit on both sides of each limit. For ToolInputs columns 3 and 5 open while 2 and 6
    // do not; for ToolVideoWalls it is 2 and 4 against 1 and 5.
    const Case cases[] = {
        {CheckListRole::ToolInputs, 0, false},       {CheckListRole::ToolInputs, 1, false},
        {CheckListRole::ToolInputs, 2, false},       {CheckListRole::ToolInputs, 3, true},
        {CheckListRole::ToolInputs, 5, true},        {CheckListRole::ToolInputs, 6, false},
        {CheckListRole::ToolVideoWalls, 1, false},   {CheckListRole::ToolVideoWalls, 2, true},
        {CheckListRole::ToolVideoWalls, 4, true},    {CheckListRole::ToolVideoWalls, 5, false},
        {CheckListRole::EditorInputs, 2, false},     {CheckListRole::EditorInputs, 4, true},
        {CheckListRole::EditorOutputs, 6, false},    {CheckListRole::EditorVideoWalls, 3, true},
        {CheckListRole::EditorVideoWalls, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "role " << static_cast<int>(c.role) << " column " << c.column);
        Make(c.role);
        ClickCell(List(), 1, c.column);
        CMyEditBoxDlg* edit = OpenEditor(List());
        ASSERT_EQ(edit != nullptr, c.opens);
        if (edit) {
            EXPECT_EQ(edit->text(), ToQString(List()->GetItemText(1, c.column)));
            EXPECT_EQ(edit->selectedText(), edit->text()) << "the whole text is selected";
            EXPECT_TRUE(edit->hasFocus());
            zvtest::Key(edit, Qt::Key_Escape);
            // Waits for the deletion so that the next case does not replace the list while an
            // editor is still closing.
            ASSERT_TRUE(zvtest::PumpUntil([&] { return NoEditor(List()); }));
        }
    }
    EXPECT_TRUE(owner.edits.empty());
    // The editable list does not take every role: SetOwner refuses this one and says so by
    // returning false.
    EXPECT_FALSE(CCheckEditListCtrl(1490, nullptr).SetOwner(CheckListRole::MultiLoadEncoders, &owner));
}

TEST_F(EditList, EnterCommitsEscapeDropsAndAnotherCellCommitsFirst)
{
    Make(CheckListRole::ToolInputs);
    ClickCell(List(), 0, 3);
    CMyEditBoxDlg* edit = OpenEditor(List());
    ASSERT_TRUE(edit);
    edit->setText(QStringLiteral("192.168.1.50"));
    // The edit's context menu takes the focus for a while: still editing.
    QFocusEvent menu(QEvent::FocusOut, Qt::PopupFocusReason);
    // The reason given with the event makes the difference: a popup's focus loss keeps the editor,
    // while the other reasons sent in these tests commit it.
    QApplication::sendEvent(edit, &menu);
    zvtest::PumpPosted();
    ASSERT_EQ(OpenEditor(List()), edit);
    EXPECT_TRUE(owner.edits.empty());
    zvtest::Key(edit, Qt::Key_Return);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return NoEditor(List()); }));
    EXPECT_EQ(owner.edits, (std::vector<Edited>{{0, 3, u"192.168.1.50"}}));
    EXPECT_EQ(Text(0, 3), u"192.168.1.50");

    ClickCell(List(), 1, 4);
    edit = OpenEditor(List());
    ASSERT_TRUE(edit);
    edit->setText(QStringLiteral("dropped"));
    zvtest::Key(edit, Qt::Key_Escape);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return NoEditor(List()); }));
    EXPECT_EQ(owner.edits.size(), 1u) << "Escape calls no owner";
    EXPECT_EQ(Text(1, 4), u"r1c4");

    // A click on another cell: the first cell is committed before the second opens.
    ClickCell(List(), 1, 5);
    edit = OpenEditor(List());
    ASSERT_TRUE(edit);
    edit->setText(QStringLiteral("Lobby"));
    ClickCell(List(), 2, 5);
    // Checked without running the event loop first, since the commit happens within the click
    // itself. The new editor may open later, so that is waited for.
    EXPECT_EQ(owner.edits.back(), (Edited{1, 5, u"Lobby"}));
    EXPECT_EQ(Text(1, 5), u"Lobby");
    // The old editor may already be deleted here, so its pointer is only compared and never
    // followed.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return OpenEditor(List()) && OpenEditor(List()) != edit; }));
    EXPECT_EQ(OpenEditor(List())->text(), QStringLiteral("r2c5"));
    EXPECT_EQ(List()->GetCurrentRow(), 2);
}

TEST_F(EditList, ScrollingByBarOrWheelCommitsAndCloses)
{
    Make(CheckListRole::ToolOutputs);
    // Forty rows are more than a list 200 pixels high can show, which gives the scroll bar and the
    // wheel something to move.
    for (int r = 3; r < 40; ++r)
        List()->InsertItem(r, CString());
    for (int how = 0; how < 2; ++how) {
        SCOPED_TRACE(how == 0 ? "bar" : "wheel");
        ClickCell(List(), 0, 4);
        CMyEditBoxDlg* edit = OpenEditor(List());
        ASSERT_TRUE(edit);
        // The text is the number of the pass, "0" or "1", so a commit left over from the first
        // pass cannot satisfy the second.
        edit->setText(QString::number(how));
        if (how == 0) {
            List()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        } else {
            const QPointF at(20, 20);
            // An angle of -120 is one notch of a usual wheel, turned towards the user, and scrolls
            // down.
            QWheelEvent wheel(at, List()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(List()->viewport(), &wheel);
        }
        ASSERT_TRUE(zvtest::PumpUntil([&] { return NoEditor(List()); }));
        EXPECT_EQ(owner.edits.back(), (Edited{0, 4, QString::number(how).toStdU16String()}));
        // Row 0 has to be back in view, or the next pass would click outside the list.
        List()->verticalScrollBar()->setValue(0);
    }
    EXPECT_EQ(owner.edits.size(), 2u);
}

TEST_F(EditList, ARefusedTextLeavesTheCellAndTheEditorStillCloses)
{
    Make(CheckListRole::EditorInputs);
    owner.accept = false;
    ClickCell(List(), 2, 3);
    CMyEditBoxDlg* edit = OpenEditor(List());
    ASSERT_TRUE(edit);
    edit->setText(QStringLiteral("999.1.1.1"));
    zvtest::Key(edit, Qt::Key_Return);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return NoEditor(List()); }));
    // The owner is asked once. Its refusal does not reopen the editor or ask again, and the cell
    // keeps its old text.
    EXPECT_EQ(owner.edits.size(), 1u);
    EXPECT_EQ(Text(2, 3), u"r2c3");
}

TEST_F(EditList, LosingTheFocusCommitsOnce)
{
    Make(CheckListRole::ToolInputs);
    // A small widget to move the focus to. It covers only the lowest 10 pixels at the left edge of
    // the list, away from the clicked cells, and has to be shown by itself because the window is
    // already visible.
    auto* other = new QWidget(&s->window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(0, 190, 10, 10);
    other->show();

    // A second focus loss before the editor has closed (the window lost and got
    // back the focus), and one inside the owner's check (its message box took
    // the focus), commit nothing more.
    for (bool reentrant : {false, true}) {
        SCOPED_TRACE(reentrant);
        owner.edits.clear();
        ClickCell(List(), 1, 3);
        CMyEditBoxDlg* edit = OpenEditor(List());
        ASSERT_TRUE(edit);
        edit->setText(QStringLiteral("Stage"));
        owner.duringEdit = [&] {
            if (reentrant) {
                // Comes while the list is still inside OnListCellEdited. An editor that did not
                // mark itself as done before asking the owner would commit a second time here.
                QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                QApplication::sendEvent(edit, &out);
            }
        };
        other->setFocus(Qt::OtherFocusReason);
        QFocusEvent again(QEvent::FocusOut, Qt::OtherFocusReason);
        // Sent before the event loop runs again, so the editor has committed but still exists.
        QApplication::sendEvent(edit, &again);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return NoEditor(List()); }));
        EXPECT_EQ(owner.edits, (std::vector<Edited>{{1, 3, u"Stage"}}));
    }
}

TEST_F(EditList, ConnectionColumnTogglesAndTheOwnerMayMarkUsbOnly)
{
    Make(CheckListRole::EditorInputs);
    List()->SetItemText(0, 1, kConnectionMarkIp);
    List()->SetItemText(1, 1, kConnectionMarkIp);
    ClickCell(List(), 0, 1);
    EXPECT_EQ(Text(0, 1), kConnectionMarkUsb);
    ClickCell(List(), 0, 1);
    EXPECT_EQ(Text(0, 1), kConnectionMarkIp);
    owner.usbOnlyRow = 0;
    ClickCell(List(), 0, 1);
    ClickCell(List(), 0, 1);
    // The owner writes its mark when the list reports usb 0, and that mark must survive. The list
    // therefore may not write its own text after calling the owner.
    EXPECT_EQ(Text(0, 1), u"USB !");
    EXPECT_EQ(owner.marks, (std::vector<CheckCall>{{0, 1}, {0, 0}, {0, 1}, {0, 0}}));
    EXPECT_TRUE(NoEditor(List()));

    // A double click is two clicks: the mark comes back.
    owner.marks.clear();
    List()->SetItemText(1, 1, kConnectionMarkIp);
    zvtest::DoubleClick(List()->viewport(), List()->visualRect(List()->model()->index(1, 1)).center());
    EXPECT_EQ(Text(1, 1), kConnectionMarkIp);
    EXPECT_EQ(owner.marks, (std::vector<CheckCall>{{1, 1}, {1, 0}}));

    // The header's column 1 asks for every row, by what row 0 shows.
    owner.marks.clear();
    ClickHeader(List(), 1);
    List()->SetItemText(0, 1, kConnectionMarkIp);
    ClickHeader(List(), 1);
    // Row 0 shows "USB !" at first, which counts as USB, so the header asks for IP with 0. Once it
    // shows IP, the header asks for USB with 1. Row -1 stands for all rows.
    EXPECT_EQ(owner.marks, (std::vector<CheckCall>{{-1, 0}, {-1, 1}}));

    // A click in column 6 asks the owner for the row's information and opens no editor.
    ClickCell(List(), 2, 6);
    EXPECT_EQ(owner.infos, (std::vector<int>{2}));
    EXPECT_TRUE(NoEditor(List()));
}

TEST_F(EditList, WhileTheProcedureRunsNothingChanges)
{
    Make(CheckListRole::EditorOutputs);
    // Ticked before the procedure starts, so that one row differs from the others and both
    // directions can be tested later.
    ClickCheckBox(List(), 1);
    EXPECT_EQ(owner.checks, (std::vector<CheckCall>{{1, 1}}));
    owner.checks.clear();

    ClickCell(List(), 0, 3);
    CMyEditBoxDlg* edit = OpenEditor(List());
    ASSERT_TRUE(edit);
    edit->setText(QStringLiteral("late"));
    // The procedure starts while an editor is open. Return then closes the editor but drops the
    // text without asking the owner.
    owner.running = true;
    zvtest::Key(edit, Qt::Key_Return);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return NoEditor(List()); }));
    EXPECT_TRUE(owner.edits.empty());
    EXPECT_EQ(Text(0, 3), u"r0c3");

    ClickCell(List(), 0, 4);
    EXPECT_TRUE(NoEditor(List()));
    // The block applies to the user only: the program can still set a text while the procedure
    // runs.
    List()->SetItemText(0, 1, kConnectionMarkIp);
    ClickCell(List(), 0, 1);
    EXPECT_EQ(Text(0, 1), kConnectionMarkIp);

    ClickCheckBox(List(), 1);
    ClickCheckBox(List(), 2);
    EXPECT_TRUE(List()->GetItemChecked(1));
    EXPECT_FALSE(List()->GetItemChecked(2));
    // The header click tries to tick all rows, but each falls back to the state before it: row 1
    // ticked, rows 0 and 2 not.
    ClickHeader(List(), 0);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(List()->GetItemChecked(r), r == 1) << r;
    EXPECT_FALSE(List()->HeadCtrl()->IsChecked()) << "the header shows the rows as they stayed";
    EXPECT_TRUE(owner.checks.empty());
    EXPECT_TRUE(owner.marks.empty());
}

TEST_F(EditList, ToolVideoWallRowsStayTicked)
{
    Make(CheckListRole::ToolVideoWalls, 6);
    ClickHeader(List(), 0);
    ClickCheckBox(List(), 1);
    EXPECT_TRUE(List()->GetItemChecked(1));
    EXPECT_TRUE(List()->HeadCtrl()->IsChecked());
    for (const CheckCall& c : owner.checks)
        EXPECT_EQ(c.ticked, 1) << "row " << c.row;
    // Clicking a ticked row reports it as ticked once more, for the row itself, and never as
    // cleared.
    EXPECT_EQ(owner.checks.back(), (CheckCall{1, 1}));
}

TEST_F(EditList, AListGoingAwayWithAnOpenEditorCommitsNothing)
{
    Make(CheckListRole::ToolInputs);
    ClickCell(List(), 0, 3);
    ASSERT_TRUE(OpenEditor(List()));
    // The open editor goes away with the list. Losing the focus during that destruction must not
    // count as a commit, since there is no cell left to write to.
    delete s->list;
    zvtest::PumpPosted();
    EXPECT_TRUE(owner.edits.empty());
}

TEST_F(EditList, EachCellTakesTheOwnersColours)
{
    Make(CheckListRole::EditorInputs);
    const QImage shot = List()->viewport()->grab().toImage();
    auto back = [&](int row, int column) {
        const QRect cell = List()->visualRect(List()->model()->index(row, column));
        // Taken 3 pixels from the right edge, where the short text does not reach, so the pixel
        // shows the background.
        return shot.pixelColor(cell.right() - 3, cell.center().y());
    };
    EXPECT_EQ(back(1, 3), QColor(180, 255, 180));
    EXPECT_EQ(back(1, 4), QColor(255, 255, 255));
    EXPECT_EQ(back(2, 3), QColor(255, 255, 255));
}

// ---- CInPlaceCombo --------------------------------------------------------------------

class InPlaceCombo : public EditList {
protected:
    // Opens the combo over row 1's column 2 (a column no click edits, so the
    // list's own editor stays closed).
    CInPlaceCombo* Open(const char16_t* initial)
    {
        // Nothing handed to the combo names column 2 outright, yet a commit reports it, so the
        // list has to know the clicked cell beforehand.
        List()->OnClick(1, 2);
        auto* combo = new CInPlaceCombo(CString(initial), List());
        const QRect cell = List()->visualRect(List()->model()->index(1, 2));
        combo->Create(cell, List()->viewport(), 1);
        // Creating the combo does not give it the focus at once. ADD_FAILURE is used because an
        // ASSERT cannot leave a function that returns a value.
        if (!zvtest::PumpUntil([&] { return combo->hasFocus(); }))
            ADD_FAILURE() << "the combo never took the focus";
        return combo;
    }
    // The QPointer turns null when the combo is deleted, so this waits for the real end and not
    // just for hiding.
    bool Closed(const QPointer<CInPlaceCombo>& combo) { return combo.isNull(); }
};

TEST_F(InPlaceCombo, OffersIpAndUsbAndSelectsTheInitialText)
{
    Make(CheckListRole::ToolInputs);
    // "r1c2" is neither of the two choices, so the combo falls back to the first one, "IP".
    for (auto [initial, shown] : {std::pair{u"USB", "USB"}, {u"IP", "IP"}, {u"r1c2", "IP"}}) {
        SCOPED_TRACE(shown);
        QPointer<CInPlaceCombo> combo = Open(initial);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("IP"));
        EXPECT_EQ(combo->itemText(1), QStringLiteral("USB"));
        EXPECT_EQ(combo->currentText(), QString::fromLatin1(shown));
        zvtest::Key(combo, Qt::Key_Escape);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return Closed(combo); }));
    }
    EXPECT_TRUE(owner.edits.empty()) << "Escape commits nothing";
    EXPECT_EQ(Text(1, 2), u"r1c2");
}

TEST_F(InPlaceCombo, EnterOrFocusLossCommitsTheChoiceOnce)
{
    Make(CheckListRole::ToolInputs);
    auto* other = new QWidget(&s->window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(0, 190, 10, 10);
    other->show();

    // Enter, a focus loss, and a focus loss that comes again inside the
    // owner's check (its message box took the focus).
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        owner.edits.clear();
        QPointer<CInPlaceCombo> combo = Open(u"IP");
        // Index 1 is "USB", different from the initial "IP", so the committed text proves that the
        // new choice was taken.
        combo->setCurrentIndex(1);
        owner.duringEdit = [&] {
            if (how == 2) {
                QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                QApplication::sendEvent(combo, &out);
            }
        };
        if (how == 0) {
            zvtest::Key(combo, Qt::Key_Return);
            // The second Return reaches a combo that has committed but is not deleted yet, and
            // must not commit again.
            zvtest::Key(combo, Qt::Key_Return);
        } else {
            other->setFocus(Qt::OtherFocusReason);
        }
        ASSERT_TRUE(zvtest::PumpUntil([&] { return Closed(combo); }));
        EXPECT_EQ(owner.edits, (std::vector<Edited>{{1, 2, u"USB"}}));
        EXPECT_EQ(Text(1, 2), u"USB");
        // Puts the old text back so that the next pass cannot pass on the "USB" of this one.
        // Setting it from the program asks no owner.
        List()->SetItemText(1, 2, u"r1c2");
    }
}

TEST_F(InPlaceCombo, AListGoingAwayWithAnOpenComboCommitsNothing)
{
    Make(CheckListRole::ToolInputs);
    Open(u"USB");
    // As with the list's own editor, the combo is destroyed with the list while it has the focus,
    // and its unconfirmed "USB" must not reach the owner.
    delete s->list;
    zvtest::PumpPosted();
    EXPECT_TRUE(owner.edits.empty());
}
