// The designer's drag arithmetic, the arrange preparation (spacing and
// matrix references) and the positions an arrangement gives the elements.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gui/arrange.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "tests/support/guitestsupport.h"
#include "tests/support/historyhost.h"

using namespace arrange;

namespace {

// Position and size of one button. On the page the position is absolute; for a button in a group
// it counts from the group's corner.
struct Box {
    std::string name;
    int x, y, w, h;
};

// The name goes into the JSON as it is, so box names must not need escaping.
std::string ButtonJson(const Box& b)
{
    return "{\"name\":\"" + b.name + "\",\"type\":\"button\",\"x\":" + std::to_string(b.x) +
           ",\"y\":" + std::to_string(b.y) + ",\"width\":" + std::to_string(b.w) +
           ",\"height\":" + std::to_string(b.h) + ",\"depth\":1,\"body\":{\"value\":\"up\"}}";
}

// A project whose main page holds one button per box (and optionally a group
// holding more buttons), looked up by name.
class Board {
public:
    // The boxes in inGroup are used only when a group is given. The group follows the page's
    // buttons in the element list.
    explicit Board(const std::vector<Box>& boxes, const Box* group = nullptr,
                   const std::vector<Box>& inGroup = {})
    {
        std::string elements;
        for (const Box& b : boxes)
            elements += (elements.empty() ? "" : ",") + ButtonJson(b);
        if (group) {
            std::string children;
            for (const Box& b : inGroup)
                children += (children.empty() ? "" : ",") + ButtonJson(b);
            elements += (elements.empty() ? "" : ",") + std::string("{\"name\":\"") + group->name +
                        "\",\"type\":\"group\",\"x\":" + std::to_string(group->x) +
                        ",\"y\":" + std::to_string(group->y) + ",\"width\":" + std::to_string(group->w) +
                        ",\"height\":" + std::to_string(group->h) +
                        ",\"depth\":1,\"body\":{\"value\":1,\"elements\":[" + children + "]}}";
        }
        const std::string doc = R"({"deviceName":"X","landscapeView":{"name":"L","mainPages":[)"
                                R"({"name":"Main_Page","elements":[)" +
                                elements + "]}]}}";
        project = std::make_unique<CDeviceProject>(nullptr, &frame, frame.GetTextureCache());
        // EXPECT and not ASSERT, because a fatal assertion returns from the function, which gtest
        // does not support in a constructor.
        EXPECT_TRUE(project->ReadJson(ParseGuiJson(doc), 0, false));
    }
    // A name that is not found fails the test but still returns null, and the test goes on with
    // it.
    CElement* operator[](const std::string& name) const
    {
        CElement* e = project->FindElement(CString::FromUtf8(name), u"Main_Page", u"", u"");
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    // Keeps the order of the names. Tests use this both to mark elements in a chosen order and to
    // state the sorted order they expect in a layout.
    std::vector<CElement*> All(const std::vector<std::string>& names) const
    {
        std::vector<CElement*> out;
        for (const std::string& n : names)
            out.push_back((*this)[n]);
        return out;
    }

    // Declared before the project, which is given its address and its texture cache: members are
    // destroyed in reverse order, so the project goes first.
    GuiFrame frame;
    std::unique_ptr<CDeviceProject> project;
};

// For elements that must have been moved: a missing one is a failure, and the zero point returned
// merely lets the test continue. Use Moved to check that an element was left out.
CGuiPoint OriginOf(const std::vector<ArrangedMove>& moves, const CElement* e)
{
    for (const ArrangedMove& m : moves)
        if (m.element == e)
            return m.origin;
    ADD_FAILURE() << "element not moved";
    return {};
}

bool Moved(const std::vector<ArrangedMove>& moves, const CElement* e)
{
    for (const ArrangedMove& m : moves)
        if (m.element == e)
            return true;
    return false;
}

}  // namespace

// ---- drag deltas ----

TEST(ArrangeDragDeltas, TableOverHandleStatesAndModifiers)
{
    // Expected deltas stand in the order left, top, right, bottom. Handle 5 moves the four edges
    // together, 6 and 7 drag the top left and bottom right corners, 10 and 11 the top right and
    // bottom left ones, 8, 9, 12 and 13 the single edges top, bottom, left and right. The
    // remaining handles change nothing.
    struct Row {
        int handle;
        EdgeDeltas plain, symmetric, keepAspect;
    };
    // Drag (10, 4) at ratio 0.5: b = trunc(0.5 * 4) = 2.
    const Row right[] = {
        {5, {10, 4, 10, 4}, {10, 4, 10, 4}, {10, 4, 10, 4}},
        {6, {10, 4, 0, 0}, {10, 4, -10, -4}, {10, 20, 0, 0}},     // dx >= b: dy = trunc(dx / ratio)
        {7, {0, 0, 10, 4}, {-10, -4, 10, 4}, {0, 0, 2, 4}},       // b < dx: dx = b
        {8, {0, 4, 0, 0}, {0, 4, 0, -4}, {0, 4, 0, 0}},
        {9, {0, 0, 0, 4}, {0, -4, 0, 4}, {0, 0, 0, 4}},
        {10, {0, 4, 10, 0}, {-10, 4, 10, -4}, {0, 4, -2, 0}},     // -b < dx: dx = -b
        {11, {10, 0, 0, 4}, {10, -4, -10, 4}, {10, 0, 0, -20}},   // dx >= -b: dy = -trunc(dx / ratio)
        {12, {10, 0, 0, 0}, {10, 0, -10, 0}, {10, 0, 0, 0}},
        {13, {0, 0, 10, 0}, {-10, 0, 10, 0}, {0, 0, 10, 0}},
        {0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {4, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {14, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    // The last two arguments are keep-aspect and symmetric, in that order. Symmetric gives the
    // opposite edge the negated delta: handle 6 moves the left edge by 10 and the right one by
    // -10. The ratio is width over height, so for handle 6 a dx of 10 asks for a dy of 10 / 0.5 =
    // 20.
    for (const Row& r : right) {
        EXPECT_EQ(ComputeDragDeltas({10, 4}, 0.5f, r.handle, false, false), r.plain) << r.handle;
        EXPECT_EQ(ComputeDragDeltas({10, 4}, 0.5f, r.handle, false, true), r.symmetric) << r.handle;
        EXPECT_EQ(ComputeDragDeltas({10, 4}, 0.5f, r.handle, true, false), r.keepAspect) << r.handle;
        // Ratio 0 moves, whatever the handle and the keys.
        for (bool keep : {false, true})
            for (bool sym : {false, true})
                EXPECT_EQ(ComputeDragDeltas({10, 4}, 0.0f, r.handle, keep, sym), (EdgeDeltas{10, 4, 10, 4}))
                    << r.handle;
    }
    // Drag (-10, 4): the corners take the other branch of the keep-aspect rule.
    const struct {
        // With both keys the aspect rule comes first and its result is mirrored: handle 6 gets {2,
        // 4} at the top left, and so -2 and -4 at the bottom right.
        int handle;
        EdgeDeltas keepAspect, keepSymmetric;
    } left[] = {
        {6, {2, 4, 0, 0}, {2, 4, -2, -4}},          // dx < b: dx = b
        {7, {0, 0, -10, -20}, {10, 20, -10, -20}},  // dy = trunc(-10 / 0.5)
        {10, {0, 20, -10, 0}, {10, 20, -10, -20}},  // dy = -trunc(-10 / 0.5)
        {11, {-2, 0, 0, 4}, {-2, -4, 2, 4}},        // dx < -b: dx = -b
    };
    for (const auto& r : left) {
        EXPECT_EQ(ComputeDragDeltas({-10, 4}, 0.5f, r.handle, true, false), r.keepAspect) << r.handle;
        EXPECT_EQ(ComputeDragDeltas({-10, 4}, 0.5f, r.handle, true, true), r.keepSymmetric) << r.handle;
    }
}

TEST(ArrangeDragDeltas, ExtremeRatiosStayDefined)
{
    // A tiny ratio would give a quotient beyond int: it saturates.
    const EdgeDeltas d = ComputeDragDeltas({1000000, 0}, 1e-30f, HANDLE_TOP_LEFT, true, false);
    // The quotient here is about 1e36. Converting a float of that size to int is undefined in C++,
    // hence the check for the largest int.
    EXPECT_EQ(d[0], 1000000);
    EXPECT_EQ(d[1], std::numeric_limits<int>::max());
}

// ---- alignment to the selected element (modes 1-6) ----

TEST(ArrangeAlign, ModesOneToSixAlignToTheReference)
{
    // R gives the target and E is what moves. Their sizes differ, so aligning by edge and aligning
    // by centre give different numbers.
    Board b({{"R", 100, 100, 60, 40}, {"E", 10, 300, 20, 10}});
    // The reference is marked as well; the single move expected below shows that it is not moved
    // itself.
    const std::vector<CElement*> marked = b.All({"E", "R"});
    const struct {
        int mode;
        CGuiPoint origin;
    } rows[] = {
        {1, {10, 100}},   // top
        {2, {10, 115}},   // 100 + 40/2 - 10/2
        {3, {10, 130}},   // 100 + 40 - 10
        {4, {100, 300}},  // left
        {5, {120, 300}},  // 100 + 60/2 - 20/2
        {6, {140, 300}},  // 100 + 60 - 20
    };
    for (const auto& r : rows) {
        ArrangeLayout layout;
        ASSERT_TRUE(PrepareArrangement(r.mode, ROWS_AUTODETECT, marked, layout)) << r.mode;
        // In these modes the reference is passed in directly. The spacing and matrix tests pass
        // null and rely on the references that the preparation finds.
        const std::vector<ArrangedMove> moves = ArrangedPositions(r.mode, layout, b["R"], marked);
        ASSERT_EQ(moves.size(), 1u) << r.mode;
        EXPECT_EQ(moves[0].element, b["E"]);
        // Modes 1 to 3 change y and keep E's x of 10; modes 4 to 6 change x and keep its y of 300.
        EXPECT_EQ(moves[0].origin, r.origin) << r.mode;
    }
    // Without a reference nothing moves.
    ArrangeLayout layout;
    // The empty list has to come from the missing reference, since mode 1 with R gave a move
    // above.
    EXPECT_TRUE(ArrangedPositions(1, layout, nullptr, marked).empty());
}

// ---- spacing (modes 7-12) ----

TEST(ArrangeSpacing, FiveInARowDividingKeepsTheOuterTwoAndSpacesTheMiddle)
{
    // The boxes are listed out of order and stand at slightly different heights, so the test also
    // shows that they are sorted along x and that y plays no part. Since they are 20 wide, a
    // centre is the origin plus 10.
    Board b({{"C", 130, 10, 20, 20}, {"A", 0, 10, 20, 20}, {"E", 200, 10, 20, 20}, {"B", 30, 12, 20, 20},
             {"D", 150, 8, 20, 20}});
    const std::vector<CElement*> marked = b.All({"C", "A", "E", "B", "D"});
    ArrangeLayout layout;
    ASSERT_TRUE(PrepareArrangement(MODE_HORIZONTAL_DIVIDING, ROWS_AUTODETECT, marked, layout));
    EXPECT_EQ(layout.refA, b["A"]);
    EXPECT_EQ(layout.refB, b["E"]);
    // The array holds what lies between the references, sorted by x, without the references
    // themselves.
    EXPECT_EQ(layout.arrays[0], b.All({"B", "C", "D"}));

    const std::vector<ArrangedMove> moves = ArrangedPositions(MODE_HORIZONTAL_DIVIDING, layout, nullptr, marked);
    // The centres of A and E are 200 apart, which makes four steps of 50. D's target is the place
    // it already has, and it is still listed as a move.
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_FALSE(Moved(moves, b["A"]));
    EXPECT_FALSE(Moved(moves, b["E"]));
    // Centres 10 .. 210: the middle three at 60, 110, 160; y kept.
    EXPECT_EQ(OriginOf(moves, b["B"]), (CGuiPoint{50, 12}));
    // Third of five centres: 10 + 2 * 50 = 110, less half the width gives 100.
    EXPECT_EQ(OriginOf(moves, b["C"]), (CGuiPoint{100, 10}));
    EXPECT_EQ(OriginOf(moves, b["D"]), (CGuiPoint{150, 8}));
}

TEST(ArrangeSpacing, FromOneSideContinuesTheReferenceStepOnBothAxes)
{
    // Centres along the axis 10, 50, 60, 210 (origins 0, 40, 50, 200; size 20).
    const int at[] = {0, 40, 50, 200};
    // The same numbers serve both axes; `vertical` decides whether they are laid along x or y.
    // From the left, P2 goes to centre 50 + 40 = 90, origin 80. From the right, the step is 210 -
    // 60 = 150, so P1 goes to 60 - 150 = -90, origin -100, and P0 one step further to -250.
    const struct {
        int mode;
        bool vertical;
        std::vector<std::string> refs;  // A, B
        std::vector<std::pair<std::string, int>> moved;  // name, new origin on the axis
    } rows[] = {
        // From left/top: A, B the first two, d = 40; the rest at B + (i+1) d.
        {MODE_FROM_LEFT, false, {"P0", "P1"}, {{"P2", 80}, {"P3", 120}}},
        {MODE_FROM_TOP, true, {"P0", "P1"}, {{"P2", 80}, {"P3", 120}}},
        // From right/bottom: A the last, B the one before; the rest at B - (m-i)(A-B).
        {MODE_FROM_RIGHT, false, {"P3", "P2"}, {{"P0", -250}, {"P1", -100}}},
        {MODE_FROM_BOTTOM, true, {"P3", "P2"}, {{"P0", -250}, {"P1", -100}}},
    };
    for (const auto& r : rows) {
        std::vector<Box> boxes;
        for (int i = 3; i >= 0; --i)  // marked in reverse order: the preparation sorts
            boxes.push_back(r.vertical ? Box{"P" + std::to_string(i), 5, at[i], 20, 20}
                                       : Box{"P" + std::to_string(i), at[i], 5, 20, 20});
        Board b(boxes);
        const std::vector<CElement*> marked = b.All({"P3", "P2", "P1", "P0"});
        ArrangeLayout layout;
        ASSERT_TRUE(PrepareArrangement(r.mode, ROWS_AUTODETECT, marked, layout)) << r.mode;
        // refA is the outermost element on the side the mode starts from, and refB its neighbour.
        // Swapping them would turn the step around.
        EXPECT_EQ(layout.refA, b[r.refs[0]]) << r.mode;
        EXPECT_EQ(layout.refB, b[r.refs[1]]) << r.mode;
        const std::vector<ArrangedMove> moves = ArrangedPositions(r.mode, layout, nullptr, marked);
        ASSERT_EQ(moves.size(), r.moved.size()) << r.mode;
        for (const auto& [name, pos] : r.moved) {
            const CGuiPoint o = OriginOf(moves, b[name]);
            EXPECT_EQ(r.vertical ? o.y : o.x, pos) << r.mode << " " << name;
            // The other coordinate was 5 for each box and must come through unchanged.
            EXPECT_EQ(r.vertical ? o.x : o.y, 5) << r.mode << " " << name;
        }
    }
}

// ---- matrix (modes 13-18) ----

TEST(ArrangeMatrix, NineInAGridAutodetectsThreeRowsAndLaysOutFromTheTopLeft)
{
    // A 3 x 3 grid, slightly out of line; marked in no particular order.
    Board b({{"G11", 104, 98, 20, 20}, {"G00", 0, 0, 20, 20}, {"G22", 197, 203, 20, 20},
             {"G01", 95, 4, 20, 20}, {"G02", 210, -3, 20, 20}, {"G10", 6, 101, 20, 20},
             {"G12", 190, 96, 20, 20}, {"G20", -4, 205, 20, 20}, {"G21", 102, 199, 20, 20}});
    // The digits in a name are row and column, so the expected rows below can be read off the
    // names although the marking order is mixed.
    const std::vector<CElement*> marked =
        b.All({"G11", "G00", "G22", "G01", "G02", "G10", "G12", "G20", "G21"});
    ArrangeLayout layout;
    ASSERT_TRUE(PrepareArrangement(MODE_LEFT_TOP_BASED, ROWS_AUTODETECT, marked, layout));
    EXPECT_EQ(layout.rows, 3);
    EXPECT_EQ(layout.columns, 3);
    // Within a row the elements are sorted by x, here 0, 95 and 210, in spite of their different
    // heights.
    EXPECT_EQ(layout.Row(0), b.All({"G00", "G01", "G02"}));
    EXPECT_EQ(layout.Row(1), b.All({"G10", "G11", "G12"}));
    EXPECT_EQ(layout.Row(2), b.All({"G20", "G21", "G22"}));
    EXPECT_EQ(layout.refA, b["G00"]);
    // The second reference is the diagonal neighbour of the first, so one pair gives the step on
    // both axes.
    EXPECT_EQ(layout.refB, b["G11"]);
    EXPECT_EQ(layout.origin, (CGuiPoint{10, 10}));
    EXPECT_EQ(layout.step, (CGuiPoint{104, 98}));  // (114, 108) - (10, 10)

    const std::vector<ArrangedMove> moves = ArrangedPositions(MODE_LEFT_TOP_BASED, layout, nullptr, marked);
    EXPECT_EQ(moves.size(), 7u);  // all but the two references
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            CElement* e = b["G" + std::to_string(r) + std::to_string(c)];
            // The references have no entry in the moves, and OriginOf would report that as a
            // failure.
            if (e == layout.refA || e == layout.refB)
                continue;
            // Cell centre less half the size. For G12 this is x = 10 + 2 * 104 - 10 = 208 and y =
            // 10 + 98 - 10 = 98, so it moves there from (190, 96).
            EXPECT_EQ(OriginOf(moves, e), (CGuiPoint{10 + c * 104 - 10, 10 + r * 98 - 10})) << r << c;
        }
}

TEST(ArrangeMatrix, LeftTopDividingPlacesAShortRowByItsHalf)
{
    // In this mode a short row in the upper half starts at the left column and one in the lower
    // half ends at the right column. With three elements in four columns that means columns 0 to 2
    // above and 1 to 3 below.
    const struct {
        const char* what;
        std::vector<Box> boxes;
        std::vector<std::string> shortRow;  // elements of the short row, left to right
        int shortRowIndex;
        std::vector<int> columns;  // the columns they take
        std::vector<int> settings;  // matrix row settings that find the two rows
    } rows[] = {
        {"4 above, 3 below",
         {{"U0", 0, 0, 20, 20}, {"U1", 100, 0, 20, 20}, {"U2", 200, 0, 20, 20}, {"U3", 300, 0, 20, 20},
          {"L0", 90, 100, 20, 20}, {"L1", 205, 100, 20, 20}, {"L2", 300, 100, 20, 20}},
         {"L0", "L1", "L2"}, 1, {1, 2, 3}, {2, ROWS_AUTODETECT}},
        {"3 above, 4 below",
         {{"U0", 0, 0, 20, 20}, {"U1", 90, 0, 20, 20}, {"U2", 215, 0, 20, 20},
          {"L0", 0, 100, 20, 20}, {"L1", 100, 100, 20, 20}, {"L2", 200, 100, 20, 20}, {"L3", 300, 100, 20, 20}},
         // Autodetect would want the lower row within 1 of 2 here: only the fixed setting.
         {"U0", "U1", "U2"}, 0, {0, 1, 2}, {2}},
    };
    for (const auto& r : rows) {
        Board b(r.boxes);
        std::vector<CElement*> marked;
        for (const Box& box : r.boxes)
            marked.push_back(b[box.name]);
        for (int setting : r.settings) {
            ArrangeLayout layout;
            ASSERT_TRUE(PrepareArrangement(MODE_LEFT_TOP_DIVIDING, setting, marked, layout)) << r.what;
            EXPECT_EQ(layout.rows, 2) << r.what << " setting " << setting;
            EXPECT_EQ(layout.columns, 4) << r.what;
            EXPECT_EQ(layout.origin, (CGuiPoint{10, 10})) << r.what;
            // The references are the first element of the upper row and the last of the lower one,
            // so the distance between them is divided by the number of gaps: three columns gaps
            // and one row gap.
            EXPECT_EQ(layout.step, (CGuiPoint{100, 100})) << r.what;  // (310 - 10) / 3, (110 - 10) / 1
            const std::vector<ArrangedMove> moves =
                ArrangedPositions(MODE_LEFT_TOP_DIVIDING, layout, nullptr, marked);
            for (size_t k = 0; k < r.shortRow.size(); ++k) {
                CElement* e = b[r.shortRow[k]];
                // One element of the short row is itself a reference in both cases: L2 below and
                // U0 above.
                if (e == layout.refA || e == layout.refB)
                    continue;
                // Origins start at 0 and the step is 100, so L0 in column 1 goes from x = 90 to
                // 100, and U2 in column 2 from 215 to 200.
                EXPECT_EQ(OriginOf(moves, e), (CGuiPoint{r.columns[k] * 100, r.shortRowIndex * 100}))
                    << r.what << " " << r.shortRow[k];
            }
        }
    }
}

TEST(ArrangeMatrix, EveryMatrixModeKeepsItsReferencesInPlace)
{
    // A regular 3 x 3 grid at step 100: each mode's references sit on their
    // cells, so the computed cells of a regular grid are where they already are.
    std::vector<Box> boxes;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            boxes.push_back({"G" + std::to_string(r) + std::to_string(c), c * 100, r * 100, 20, 20});
    Board b(boxes);
    std::vector<CElement*> marked;
    for (const Box& box : boxes)
        marked.push_back(b[box.name]);
    // Names of the expected references, first and second, for each matrix mode. Modes 14 and 17
    // take opposite corners, the others a corner and the centre cell.
    const struct {
        int mode;
        const char *a, *b;
    } rows[] = {{13, "G00", "G11"}, {14, "G00", "G22"}, {15, "G22", "G11"},
                {16, "G02", "G11"}, {17, "G02", "G20"}, {18, "G20", "G11"}};
    for (const auto& r : rows) {
        ArrangeLayout layout;
        ASSERT_TRUE(PrepareArrangement(r.mode, ROWS_AUTODETECT, marked, layout)) << r.mode;
        EXPECT_EQ(layout.refA, b[r.a]) << r.mode;
        EXPECT_EQ(layout.refB, b[r.b]) << r.mode;
        // The origin is the centre of the top left cell and the step is positive, whichever corner
        // the mode starts from. Mode 15 measures from G22 at 210 back to G11 at 110; two steps of
        // 100 before 210 is 10 again.
        EXPECT_EQ(layout.origin, (CGuiPoint{10, 10})) << r.mode;
        EXPECT_EQ(layout.step, (CGuiPoint{100, 100})) << r.mode;
        // Any move the mode does list must lead to where the element already is, as the grid is
        // regular.
        for (const ArrangedMove& m : ArrangedPositions(r.mode, layout, nullptr, marked))
            EXPECT_EQ(m.origin, m.element->GetAbsoluteOrigin()) << r.mode;
    }
}

TEST(ArrangeMatrix, FixedRowsSortIntoBands)
{
    // Six elements, three bands at y 0, 50, 100: with 3 fixed rows the
    // boundaries lie at 10 + 25 and 10 + 75 of the centres.
    Board b({{"A", 0, 0, 20, 20}, {"B", 100, 0, 20, 20}, {"C", 0, 50, 20, 20}, {"D", 100, 50, 20, 20},
             {"E", 0, 100, 20, 20}, {"F", 100, 100, 20, 20}});
    // Marked from last to first, so the order inside the bands has to come from the sorting.
    const std::vector<CElement*> marked = b.All({"F", "E", "D", "C", "B", "A"});
    ArrangeLayout layout;
    // Six elements are the fewest that three fixed rows accept, twice the row count. The centres
    // lie at y 10, 60 and 110, and the boundaries 35 and 85 part them into pairs.
    ASSERT_TRUE(PrepareArrangement(MODE_LEFT_TOP_BASED, 3, marked, layout));
    EXPECT_EQ(layout.rows, 3);
    EXPECT_EQ(layout.columns, 2);
    EXPECT_EQ(layout.Row(0), b.All({"A", "B"}));
    EXPECT_EQ(layout.Row(1), b.All({"C", "D"}));
    EXPECT_EQ(layout.Row(2), b.All({"E", "F"}));
}

// Two elements in four columns start at column 0 when aligned left and at 4 - 2 = 2 when aligned
// right. Modes 13 and 18 align left, 15 and 16 right. Mode 14 goes left in the upper half and
// right in the lower, and 17 the other way round. In mode 14 the middle row of three counts as
// lower.
TEST(ArrangeMatrix, ColumnOfAShortRowByMode)
{
    // (mode, row, rows) -> columns of a two-element row in four columns.
    const struct {
        int mode, row, rows;
        int first;
    } rows[] = {
        {13, 0, 2, 0}, {13, 1, 2, 0}, {18, 1, 2, 0},
        {15, 0, 2, 2}, {16, 1, 2, 2},
        {14, 0, 2, 0}, {14, 1, 2, 2}, {14, 1, 3, 2}, {14, 0, 3, 0},
        {17, 0, 2, 2}, {17, 1, 2, 0}, {17, 2, 3, 0},
    };
    for (const auto& r : rows) {
        // The arguments are mode, row, index within the row, length of the row, number of rows and
        // number of columns. The second element must follow directly in the next column.
        EXPECT_EQ(MatrixColumn(r.mode, r.row, 0, 2, r.rows, 4), r.first) << r.mode << " " << r.row;
        EXPECT_EQ(MatrixColumn(r.mode, r.row, 1, 2, r.rows, 4), r.first + 1) << r.mode << " " << r.row;
        // A full row always starts at column 0.
        EXPECT_EQ(MatrixColumn(r.mode, r.row, 0, 4, r.rows, 4), 0) << r.mode;
    }
}

// ---- when no arrangement is possible ----

TEST(ArrangeRefused, TooFewOrDegenerateSelectionsPrepareNothing)
{
    // One set of boxes serves the whole table: A to E stand in a line at y 0, S and T continue A's
    // column downwards, and the Far boxes lie 1000 away.
    Board b({{"A", 0, 0, 20, 20}, {"B", 100, 0, 20, 20}, {"C", 200, 0, 20, 20}, {"S", 0, 100, 20, 20},
             {"T", 0, 200, 20, 20}, {"Far1", 1000, 0, 20, 20}, {"Far2", 0, 1000, 20, 20},
             {"Mid", 400, 400, 20, 20}, {"D", 300, 0, 20, 20}, {"E", 400, 0, 20, 20}});
    const struct {
        const char* what;
        int mode, setting;
        std::vector<std::string> marked;
    } rows[] = {
        {"spacing with two", MODE_HORIZONTAL_DIVIDING, 1, {"A", "B"}},
        {"spacing with none", MODE_FROM_LEFT, 1, {}},
        {"vertical references at one height", MODE_VERTICAL_DIVIDING, 1, {"A", "B", "C"}},
        {"matrix with three", MODE_LEFT_TOP_BASED, 1, {"A", "B", "S"}},
        {"matrix with fewer than twice the fixed rows", MODE_LEFT_TOP_BASED, 3, {"A", "B", "S", "T", "C"}},
        {"a corner beyond the distance limit", MODE_LEFT_TOP_BASED, 1, {"A", "Far1", "Far2", "Mid"}},
        {"one line: span below 1", MODE_LEFT_TOP_BASED, 1, {"A", "B", "C", "D", "E"}},
        {"mode 19", MODE_MULTIPLE_SELECTION, 1, {"A", "B", "C"}},
        {"mode 0", MODE_NONE, 1, {"A", "B", "C"}},
    };
    for (const auto& r : rows) {
        ArrangeLayout layout;
        layout.refA = b["A"];  // stale values of an earlier preparation
        layout.arrays[0] = b.All({"A"});
        // A refusal must also clear what the layout held before, or positions would be computed
        // from the references of an earlier selection.
        EXPECT_FALSE(PrepareArrangement(r.mode, r.setting, b.All(r.marked), layout)) << r.what;
        EXPECT_EQ(layout.refA, nullptr) << r.what;
        EXPECT_EQ(layout.refB, nullptr) << r.what;
        for (const auto& a : layout.arrays)
            EXPECT_TRUE(a.empty()) << r.what;
        // With the layout emptied, even a caller that goes on after a refusal gets no moves.
        EXPECT_TRUE(ArrangedPositions(r.mode, layout, nullptr, b.All(r.marked)).empty()) << r.what;
    }
}

// ---- the recorded copies ----

TEST(ArrangeCopies, MovedCopiesSitAtTheTargetsAndLeaveTheElementsAlone)
{
    // The child sits at (10, 10) inside a group at x 300, so its absolute origin is (310, 10). The
    // gap between the two coordinates shows whether a copy is placed in the right one.
    const Box group{"Grp", 300, 0, 100, 100};
    Board b({{"R", 50, 50, 20, 20}, {"E", 10, 200, 20, 20}}, &group, {{"Child", 10, 10, 20, 20}});
    CElement* child = b.project->FindElement(u"Child", u"Main_Page", u"", u"");
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->m_pParent, b["Grp"]);
    // Taken before the copies are made, to compare with at the end.
    const CGuiRect childBefore = child->GetRect(), eBefore = b["E"]->GetRect();

    const std::vector<CElement*> marked = {b["E"], child, b["R"]};
    ArrangeLayout layout;
    // This mode aligns left edges, and R's is at x 50. E and the child should get x 50 and keep
    // their heights of 200 and 10.
    ASSERT_TRUE(PrepareArrangement(MODE_VERTICAL_LEFT, ROWS_AUTODETECT, marked, layout));
    std::unique_ptr<EditCopiesEntry> entry =
        MakeMovedCopies(ArrangedPositions(MODE_VERTICAL_LEFT, layout, b["R"], marked), &b.frame);
    EXPECT_EQ(entry->m_nActionKind, 4);
    EXPECT_EQ(entry->m_nTargetKind, 15);
    EXPECT_EQ(entry->m_pOwner, &b.frame);
    EXPECT_TRUE(entry->HoldsChange());
    // Originals and copies are paired by index, in the order of the moves. R, as the reference,
    // has no pair.
    ASSERT_EQ(entry->m_oldElements, (std::vector<void*>{b["E"], child}));
    ASSERT_EQ(entry->m_newElements.size(), 2u);
    // The entry keeps its elements as void pointers, so the cast must name the type that was put
    // in.
    auto* eCopy = static_cast<CElement*>(entry->m_newElements[0]);
    auto* childCopy = static_cast<CElement*>(entry->m_newElements[1]);
    ASSERT_TRUE(eCopy && childCopy);
    EXPECT_EQ(eCopy->GetAbsoluteOrigin(), (CGuiPoint{50, 200}));
    // The child's copy is placed relative to the group: 50 - 300.
    EXPECT_EQ(childCopy->m_pParent, b["Grp"]);
    EXPECT_EQ(childCopy->GetRect().left, -250);
    // The relative -250 plus the group's 300 gives the absolute 50 that was asked for.
    EXPECT_EQ(childCopy->GetAbsoluteOrigin(), (CGuiPoint{50, 10}));
    // The elements themselves did not move, and no copy entered the page.
    EXPECT_EQ(b["E"]->GetRect(), eBefore);
    EXPECT_EQ(child->GetRect(), childBefore);
    // A lookup by name still finds the original, which a copy added to the page under the same
    // name could upset.
    EXPECT_EQ(b.project->FindElement(u"E", u"Main_Page", u"", u""), b["E"]);

    // Offset copies: the rectangle plus the deltas.
    std::unique_ptr<EditCopiesEntry> offset = MakeOffsetCopies({b["E"]}, {1, 2, 3, 4}, &b.frame);
    ASSERT_EQ(offset->m_newElements.size(), 1u);
    // Each edge takes its own delta, so an offset can resize as well as move: {10, 200, 30, 220}
    // becomes {11, 202, 33, 224}.
    EXPECT_EQ(static_cast<CElement*>(offset->m_newElements[0])->GetRect(),
              (CGuiRect{eBefore.left + 1, eBefore.top + 2, eBefore.right + 3, eBefore.bottom + 4}));

    // The entries own their copies; one that outlives its project frees them
    // without touching the project (the sanitizers watch).
    b.project.reset();
    entry.reset();
    offset.reset();
}

TEST(ArrangeCopies, AnEntryWithoutCopiesHoldsNoChange)
{
    GuiFrame frame;
    // Even without moves an entry object comes back and not null, as it is used here directly.
    // HoldsChange is how a caller tells that there is nothing to record.
    EXPECT_FALSE(MakeMovedCopies({}, &frame)->HoldsChange());
    EXPECT_FALSE(MakeOffsetCopies({}, {0, 0, 0, 0}, &frame)->HoldsChange());
}

TEST(ArrangeCopies, ACopyHoldingARenderObjectLeavesTheSceneBeforeItIsDeleted)
{
    Board b({{"E", 10, 200, 20, 20}});
    ESScene& scene = b.project->m_scene;
    // Count and drawing order of the untouched scene, which must be the same once the copies are
    // gone.
    const size_t before = scene.m_objects.size();
    const std::vector<ESObject*> order = scene.DepthOrder();

    // A copy whose body made its own render object, drawn in the scene, and
    // a body-less copy holding one of its own.
    CElement* shaped = b["E"]->Duplicate();
    ASSERT_NE(shaped, nullptr);
    // Makes the render object of this copy; the assertion after it ensures that the test really
    // covers a copy that holds one.
    shaped->RefreshRenderObjects();
    ASSERT_NE(shaped->m_pRenderObject, nullptr);
    shaped->m_pRenderObject->Activate(2);
    CElement* plain = b["E"]->CreateSibling();
    ESObject* linked = b.project->CreateRenderObject(plain);
    plain->SetRenderObject(linked, linked);
    plain->m_pRenderObject->Activate(2);
    // Both copies must be in the scene now, or their removal later would prove nothing.
    ASSERT_EQ(scene.m_objects.size(), before + 2);
    scene.PreviewPress(500, 500, nullptr, 0);  // hits nothing, but the pointer list names both copies
    // Without both copies in the list, the release at the end would not walk over objects that
    // have been deleted.
    ASSERT_EQ(scene.m_pointerList.size(), order.size() + 2);

    auto entry = std::make_unique<EditCopiesEntry>();
    // The entry takes over the copy, so the test does not delete it. Both copies share one
    // original, which the entry does not own.
    entry->Add(b["E"], shaped);
    entry->Add(b["E"], plain);
    // Destroying the entry deletes the copies, and their render objects have to leave the scene's
    // list along with them.
    entry.reset();
    EXPECT_EQ(scene.m_objects.size(), before);
    EXPECT_EQ(scene.DepthOrder(), order);
    // The walks over the pointer list skip the gone objects (the sanitizer watches).
    scene.PreviewRelease(500, 500, 0);
    EXPECT_TRUE(scene.PreviewCancel());
}

TEST(ArrangeCopies, AReleasedDragRecordsACopyThatBelongsToTheEntryAlone)
{
    Board b({{"E", 10, 200, 20, 20}});
    GuiFrame frame;
    KeepingHistoryHost history(frame);
    ESScene& scene = b.project->m_scene;
    const size_t before = scene.m_objects.size();
    // The drag acts on the element's own render object, which is activated and grabbed first, as
    // the release below works on what is grabbed.
    ESObject* grabbed = b["E"]->m_pRenderObject;
    ASSERT_NE(grabbed, nullptr);
    grabbed->Activate(2);
    grabbed->Grab();
    // Equal values for left and right and for top and bottom, so the element is moved and keeps
    // its size.
    const int deltas[4] = {5, 6, 5, 6};
    ASSERT_EQ(scene.EditPointerUp(deltas, &history, 0, 0), 1);
    ASSERT_EQ(history.entries.size(), 1u);
    // The history stores entries by their base type; a null result here would mean that another
    // kind of entry was recorded.
    const auto* entry = dynamic_cast<const EditCopiesEntry*>(history.entries[0].get());
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->m_newElements.size(), 1u);
    const auto* copy = static_cast<const CElement*>(entry->m_newElements[0]);
    ASSERT_NE(copy, nullptr);
    // E's rectangle {10, 200, 30, 220} plus the deltas 5 and 6.
    EXPECT_EQ(copy->m_rect, (CGuiRect{15, 206, 35, 226}));
    // The copy keeps no link to project, page or render object. This is what lets the history free
    // it after the project is gone.
    EXPECT_EQ(copy->m_pProject, nullptr);
    EXPECT_EQ(copy->m_pPage, nullptr);
    EXPECT_EQ(copy->m_pRenderObject, nullptr);
    // Recording the copy must not leave an extra object in the scene.
    EXPECT_EQ(scene.m_objects.size(), before);

    // The history outlives the project: its copy is freed without touching it.
    b.project.reset();
    history.entries.clear();
}
