// The canvas as a designer, driven without the frame: the cursors, the arrange
// mode's guards, the arranged drag and the double click that records an
// arrangement as moved copies in the edit history.
#include <gtest/gtest.h>

#include <QWidget>

#include <json/json.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui/arrange.h"
#include "gui/deviceproject.h"
#include "gui/edithistory.h"
#include "gui/element.h"
#include "gui/esscene.h"
#include "gui/view/childview.h"
#include "tests/support/devicetestsupport.h"

namespace {

// The frame as the designer sees it, recording what it is asked; entries go
// into a real edit history.
class RecordingDesignerHost : public CDesignerHost {
public:
    // The getters answer from plain fields a test sets, so a test can steer the designer without a
    // frame.
    bool IsEmulationMode() const override { return emulating; }
    CElement* GetSelectedElement() const override { return selected; }
    void SelectElement(CElement* element) override
    {
        // The log tells only whether an element was given, not which one. The new selection is
        // kept, so the designer's next GetSelectedElement sees what it asked for.
        calls.push_back(element ? "select" : "select none");
        selected = element;
    }
    int GetEditState() const override { return editState; }
    void SetEditState(int state, bool showProperties) override
    {
        calls.push_back("edit state " + std::to_string(state) + (showProperties ? " shown" : ""));
        editState = state;
    }
    void ShowElementMenu(CGuiPoint point) override
    {
        calls.push_back("menu " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    void PushHistory(std::unique_ptr<EditHistoryEntry> entry) override
    {
        // Counted apart from the history and not written to `calls`, so an empty call log does not
        // show that nothing was recorded; tests check `pushes` for that.
        ++pushes;
        history.Push(std::move(entry));
    }
    CDeviceSessionRoles* GetOwner() override { return owner; }

    bool emulating = false;
    CElement* selected = nullptr;
    int editState = 15;
    CDeviceSessionRoles* owner = nullptr;
    std::vector<std::string> calls;
    int pushes = 0;
    EditHistory history{64};
};

// The box is 20 wide, so the centre lies at x + 10: a button at x 130 has its centre at 140. The
// name goes into the JSON unescaped and must hold no quote or backslash.
std::string Button(const std::string& name, int x, int y)
{
    return "{\"name\":\"" + name + "\",\"type\":\"button\",\"x\":" + std::to_string(x) + ",\"y\":" +
           std::to_string(y) + ",\"width\":20,\"height\":20,\"depth\":1,\"body\":{\"value\":\"up\"}}";
}

Json::Value ParseJson(const std::string& text)
{
    Json::CharReaderBuilder builder;
    Json::Value root;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // EXPECT, because ASSERT cannot be used in a function that returns a value. After a parse
    // error the caller still gets `root` and carries on.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    return root;
}

// Far from every element: a press there hits nothing.
constexpr CGuiPoint kEmpty{1500, 1500};

// Each test gets its own project, view and host. A test marks elements, sets the arrange mode and
// feeds mouse events straight to the view; results are read from the elements, the view's public
// state and the host's log and history.
struct CanvasDesigner : ::testing::Test {
    void SetUp() override
    {
        // Five buttons in a row, centres 10, 40, 60, 140, 210.
        const std::string doc = R"({"deviceName":"X","landscapeView":{"name":"L","mainPages":[)"
                                R"({"name":"Main_Page","elements":[)" +
                                Button("A", 0, 10) + "," + Button("B", 30, 10) + "," + Button("C", 50, 10) + "," +
                                Button("D", 130, 10) + "," + Button("E", 200, 10) + "]}]}}";
        project = std::make_unique<CDeviceProject>(nullptr, &frame);
        // The pages must be read before one can be activated or gone to. A failure here skips the
        // test body but not TearDown, which copes with a half-built fixture.
        ASSERT_TRUE(project->ReadJson(ParseJson(doc), 0, false));
        project->ActivatePages(0x0F);
        project->GoToPage(u"Main_Page", u"", u"");
        ASSERT_TRUE(view.Create(&parent, CChildView::FIRST_PANE_ID));
        view.SetDesignerHost(&host);
        view.m_pProject = project.get();
        host.owner = &frame;
    }
    void TearDown() override
    {
        // The view lets go of its raw project pointer first. The history is emptied while the
        // project still lives, because its entries point at the project's elements.
        view.m_pProject = nullptr;
        host.history.Clear();
        project.reset();
    }
    CElement* El(const char16_t* name) { return project->FindElement(name, u"Main_Page", u"", u""); }
    void Mark(std::initializer_list<const char16_t*> names)
    {
        for (const char16_t* n : names) {
            // A failed ASSERT leaves only this helper; the calling test runs on with the names
            // before it marked.
            ASSERT_NE(El(n), nullptr);
            El(n)->Mark();
        }
    }
    std::vector<CElement*> Marked() { return project->m_scene.GetSelection(); }
    // Compares whole log lines, so "select" does not match "select none".
    bool Called(const std::string& what) const
    {
        return std::find(host.calls.begin(), host.calls.end(), what) != host.calls.end();
    }

    // Declared first and so destroyed last: the project and the host both hold this frame's
    // address.
    RecordingFrame frame;
    std::unique_ptr<CDeviceProject> project;
    QWidget parent;
    CChildView view;
    RecordingDesignerHost host;
};

}  // namespace

TEST_F(CanvasDesigner, CursorsByArrangeModeAndHandleState)
{
    // Runs past both ends: -1 and 0 lie below the modes that have a cursor, 19 and 20 above them.
    // Comparing pointers on the second call shows that the cursor is kept and not built again.
    for (int mode = -1; mode <= 20; ++mode) {
        const QCursor* cursor = view.GetArrangeCursor(mode);
        if (mode >= 1 && mode <= 18) {
            ASSERT_NE(cursor, nullptr) << mode;
            EXPECT_EQ(view.GetArrangeCursor(mode), cursor) << "made once, mode " << mode;
        } else {
            EXPECT_EQ(cursor, nullptr) << mode;
        }
    }
    const struct {
        int handle;
        int shape;  // -1: none
    } rows[] = {{0, -1}, {1, -1}, {4, -1}, {5, Qt::SizeAllCursor}, {6, Qt::SizeFDiagCursor},
                {7, Qt::SizeFDiagCursor}, {8, Qt::SizeVerCursor}, {9, Qt::SizeVerCursor},
                {10, Qt::SizeBDiagCursor}, {11, Qt::SizeBDiagCursor}, {12, Qt::SizeHorCursor},
                {13, Qt::SizeHorCursor}, {14, -1}};
    for (const auto& r : rows) {
        const QCursor* cursor = view.GetSizingCursor(r.handle);
        // -1 stands for no cursor because 0 is already a real shape, Qt::ArrowCursor.
        EXPECT_EQ(cursor ? static_cast<int>(cursor->shape()) : -1, r.shape) << r.handle;
    }
}

TEST_F(CanvasDesigner, ArrangeModeChangesFollowTheirGuards)
{
    Mark({u"A", u"C", u"E"});
    // A value other than 0, so that the reset by the mode change can be seen.
    view.m_nHandleState = 7;
    view.SetArrangeMode(8, false);
    EXPECT_EQ(view.m_nArrangeMode, 8);
    EXPECT_EQ(view.m_nHandleState, 0);
    EXPECT_EQ(view.GetWindow()->cursor().shape(), view.GetArrangeCursor(8)->shape());
    // The preparation ran on the marks: A and E are the references.
    EXPECT_EQ(view.m_arrange.refA, El(u"A"));
    EXPECT_EQ(view.m_arrange.refB, El(u"E"));

    // No change while arrange busy, while a gesture runs, or to the same mode.
    view.m_bArrangeBusy = true;
    // Each guard is tried alone, and its flag is put back before the next, so a refusal has just
    // one possible cause.
    view.SetArrangeMode(3, true);
    view.m_bArrangeBusy = false;
    view.m_bPressed = 1;
    view.SetArrangeMode(3, true);
    view.m_bPressed = 0;
    // An accepted change would set this back to 0, as the first one did with 7. It stays 6, so
    // asking for the current mode returns before it touches anything.
    view.m_nHandleState = 6;
    view.SetArrangeMode(8, true);
    EXPECT_EQ(view.m_nArrangeMode, 8);
    EXPECT_EQ(view.m_nHandleState, 6);
    EXPECT_EQ(Marked().size(), 3u);
    EXPECT_TRUE(host.calls.empty());

    // Mode 0 keeps the mode it ends, clears the marks and selects no element.
    view.SetArrangeMode(0, true);
    EXPECT_EQ(view.m_nArrangeMode, 0);
    EXPECT_EQ(view.m_nPrevArrangeMode, 8);
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"select none"}));
}

TEST_F(CanvasDesigner, NothingIsPreparedWhileTheFrameEmulates)
{
    // These marks and this mode give A and E as references in the test above; here only the
    // emulation answer differs.
    Mark({u"A", u"C", u"E"});
    host.emulating = true;
    view.SetArrangeMode(8, false);
    EXPECT_FALSE(view.ArrangeSelection());
    EXPECT_EQ(view.m_arrange.refA, nullptr);
}

TEST_F(CanvasDesigner, DoubleClickRecordsOneEntryOfMovedCopies)
{
    // Marked out of order on purpose: the recorded entry must list the elements from left to
    // right, whatever the order of marking.
    Mark({u"D", u"A", u"E", u"B", u"C"});
    view.SetArrangeMode(8, false);
    // The double click needs a selected element; without one it only clears the marks and records
    // nothing.
    host.selected = El(u"C");
    std::vector<CGuiRect> before;
    for (const char16_t* n : {u"A", u"B", u"C", u"D", u"E"})
        before.push_back(El(n)->GetRect());

    view.EditLButtonDblClk(0, kEmpty);

    ASSERT_EQ(host.pushes, 1);
    ASSERT_EQ(host.history.UndoCount(), 1u);
    const EditHistoryEntry* entry = host.history.NewestUndo();
    EXPECT_EQ(entry->m_nActionKind, 4);
    EXPECT_EQ(entry->m_nTargetKind, 15);
    EXPECT_EQ(entry->m_pOwner, &frame);
    // The outermost two, A and E, are the fixed references and stay out of the entry. The old list
    // holds the live elements themselves, the new list their moved copies at the same index.
    ASSERT_EQ(entry->m_oldElements, (std::vector<void*>{El(u"B"), El(u"C"), El(u"D")}));
    ASSERT_EQ(entry->m_newElements.size(), 3u);
    // The middle three centred at 60, 110, 160 between A (10) and E (210).
    const int expected[] = {50, 100, 150};
    // Centres 10 and 210 are 200 apart, and five elements make four gaps of 50. C therefore gets
    // centre 110, and less half its width of 20 its left edge is 100. The y of 10 is unchanged.
    for (int i = 0; i < 3; ++i) {
        auto* copy = static_cast<CElement*>(entry->m_newElements[i]);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetAbsoluteOrigin(), (CGuiPoint{expected[i], 10})) << i;
    }
    // The copies never take the elements' places; the elements did not move.
    int k = 0;
    for (const char16_t* n : {u"A", u"B", u"C", u"D", u"E"}) {
        EXPECT_EQ(El(n)->GetRect(), before[k]) << k;
        ++k;
    }
    EXPECT_TRUE(Called("select none"));
    // The working arrays are empty again once the entry is recorded.
    for (const auto& a : view.m_arrange.arrays)
        EXPECT_TRUE(a.empty());
}

TEST_F(CanvasDesigner, DoubleClickWithoutAnArrangementRecordsNothing)
{
    // Mode 8 spaces elements between two references, so the two marks of the third row leave
    // nothing to move: the marks and the mode stay, but the selection goes. Mode 19 is the
    // multiple selection, which a double click without a selected element ends.
    const struct {
        const char* what;
        int mode;
        bool selected;
        std::vector<const char16_t*> marked;
        int handle;
        int modeAfter;
        size_t markedAfter;
        bool selectsNone;
    } rows[] = {
        {"no selected element: the marks go", 8, false, {u"A", u"C", u"E"}, 0, 8, 0, false},
        {"no selected element in mode 19: the mode ends", 19, false, {u"A", u"C"}, 0, 0, 0, true},
        {"too few for spacing: deselects", 8, true, {u"A", u"C"}, 0, 8, 2, true},
        {"a handle held: nothing", 8, true, {u"A", u"C", u"E"}, 5, 8, 3, false},
        {"no arrange mode: nothing", 0, true, {u"A", u"C", u"E"}, 0, 0, 3, false},
    };
    for (const auto& r : rows) {
        project->m_scene.ClearMarks();
        for (const char16_t* n : r.marked)
            El(n)->Mark();
        // Written directly and not through SetArrangeMode, which would reset the handle state and
        // prepare the marks. The rows share one fixture, so marks, mode, handle, selection and log
        // are all set anew for each.
        view.m_nArrangeMode = r.mode;
        view.m_nHandleState = r.handle;
        host.selected = r.selected ? El(u"C") : nullptr;
        host.calls.clear();
        view.EditLButtonDblClk(0, kEmpty);
        // Never reset between rows, so a push in one row would fail the later ones too.
        EXPECT_EQ(host.pushes, 0) << r.what;
        EXPECT_EQ(view.m_nArrangeMode, r.modeAfter) << r.what;
        EXPECT_EQ(Marked().size(), r.markedAfter) << r.what;
        EXPECT_EQ(Called("select none"), r.selectsNone) << r.what;
    }
}

TEST_F(CanvasDesigner, ArrangedDragRecordsOffsetCopiesAndPutsTheElementsBack)
{
    Mark({u"A", u"C", u"E"});
    view.SetArrangeMode(8, false);
    // Taken before the press, since the drag moves the elements themselves while it runs.
    const CGuiRect a = El(u"A")->GetRect(), c = El(u"C")->GetRect();

    view.EditLButtonDown(0, kEmpty);
    ASSERT_EQ(view.m_bPressed, 1);
    view.EditMouseMove(0, {kEmpty.x + 10, kEmpty.y + 4});
    EXPECT_EQ(view.m_nHandleState, 5);
    EXPECT_EQ(El(u"A")->GetRect(), a.Offset(10, 4));
    EXPECT_EQ(El(u"C")->GetRect(), c.Offset(10, 4));
    // A second move counts from the press point, not from the last move.
    view.EditMouseMove(0, {kEmpty.x + 12, kEmpty.y + 4});
    // Adding the moves up would give an offset of 22, 8 instead of 12, 4.
    EXPECT_EQ(El(u"A")->GetRect(), a.Offset(12, 4));

    view.EditLButtonUp(0, {kEmpty.x + 12, kEmpty.y + 4});
    EXPECT_EQ(view.m_bPressed, 0);
    // The release puts the elements back and leaves the move to the history entry, whose copies
    // carry the final offset.
    EXPECT_EQ(El(u"A")->GetRect(), a);
    EXPECT_EQ(El(u"C")->GetRect(), c);
    ASSERT_EQ(host.history.UndoCount(), 1u);
    const EditHistoryEntry* entry = host.history.NewestUndo();
    EXPECT_EQ(entry->m_nActionKind, 4);
    EXPECT_EQ(entry->m_nTargetKind, 15);
    // Unlike the spacing by double click, a drag moves the references as well, so all three marked
    // elements have a copy.
    ASSERT_EQ(entry->m_newElements.size(), 3u);
    EXPECT_EQ(static_cast<CElement*>(entry->m_newElements[0])->GetRect(), a.Offset(12, 4));
    EXPECT_EQ(view.GetWindow()->cursor().shape(), Qt::CrossCursor);
}

TEST_F(CanvasDesigner, RightClickCancelsTheArrangedDrag)
{
    Mark({u"A", u"C", u"E"});
    view.SetArrangeMode(8, false);
    const CGuiRect a = El(u"A")->GetRect();
    view.EditLButtonDown(0, kEmpty);
    view.EditMouseMove(0, {kEmpty.x + 10, kEmpty.y});
    // Makes sure the drag really moved A; otherwise finding it at its old place after the cancel
    // would prove nothing.
    ASSERT_EQ(El(u"A")->GetRect(), a.Offset(10, 0));
    view.EditRButtonDown(0, kEmpty);
    EXPECT_EQ(view.m_bPressed, 0);
    EXPECT_EQ(El(u"A")->GetRect(), a);
    EXPECT_EQ(host.pushes, 0);
    // The right press that cancels a gesture is used up by it and opens no menu; the same press
    // with no gesture running does.
    EXPECT_FALSE(Called("menu 1500,1500"));

    // Without a gesture the element menu opens.
    view.EditRButtonDown(0, kEmpty);
    EXPECT_TRUE(Called("menu 1500,1500"));
    EXPECT_EQ(view.m_nArrangeMode, 8);

    // Without a project the right click ends the arrange mode.
    view.m_pProject = nullptr;
    view.EditRButtonDown(0, kEmpty);
    EXPECT_EQ(view.m_nArrangeMode, 0);
    EXPECT_EQ(view.GetWindow()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CanvasDesigner, CtrlClickStartsTheMultipleSelection)
{
    // Different from the 15 the click must set, so the change shows.
    host.editState = 3;
    host.selected = El(u"B");
    view.EditLButtonDown(MK_CONTROL, kEmpty);
    EXPECT_EQ(view.m_nArrangeMode, 19);
    EXPECT_EQ(view.m_bPressed, 0);
    // The whole log is compared, order included: the selection is emptied both before and after
    // the edit state changes.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"select none", "edit state 15 shown", "select none"}));
    EXPECT_EQ(host.editState, 15);
}

TEST_F(CanvasDesigner, LeavingEndsTheGesture)
{
    // No arrange mode is set and nothing lies under the point, yet the press still starts a
    // gesture.
    view.EditLButtonDown(0, kEmpty);
    ASSERT_EQ(view.m_bPressed, 1);
    view.EditMouseLeave();
    EXPECT_EQ(view.m_bPressed, 0);
    view.EditMouseLeave();  // without a gesture: the hover ends
    EXPECT_EQ(view.m_bPressed, 0);
}
