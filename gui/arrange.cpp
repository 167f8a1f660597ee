/*
 * Turns a mouse drag into edge deltas, and an arrange mode with a set of marked elements into new
 * positions. An arrangement takes two steps that share an ArrangeLayout: PrepareArrangement sorts
 * the elements and picks two references, plus rows, origin and step for a matrix, and
 * ArrangedPositions then reads these to compute target origins. Both must be given the same mode,
 * since it decides how the references and lists are read. MakeMovedCopies and MakeOffsetCopies
 * apply the results to sibling copies, not to the elements themselves, and hand these to a history
 * entry that owns them.
 */
#include "gui/arrange.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "gui/element.h"

namespace arrange {

namespace {

// Narrows a wide intermediate result; element coordinates from a document can
// be anything, and an overflow must not become undefined behaviour.
int Narrow(long long value)
{
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Drops the fraction towards zero (-2.7 gives -2) and saturates at the int limits, so 1e12 gives
// the largest int. NaN needs its own test, because converting it to an integer is undefined and
// clamping doesn't remove it.
int Trunc(double value)
{
    if (!(value == value))  // NaN
        return 0;
    return Narrow(static_cast<long long>(std::clamp<double>(value, std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max())));
}

CGuiPoint Center(const CElement* e)
{
    return e->GetAbsoluteCenter();
}

// Sorted ascending by `key`; an element goes after those with the same value
// (before the first one with a larger value).
template <class Key>
std::vector<CElement*> SortedBy(const std::vector<CElement*>& elements, Key key)
{
    std::vector<CElement*> out = elements;
    // A stable sort keeps elements with equal keys in the order of the input, so the order of
    // marking decides ties. Only the copy is sorted.
    std::stable_sort(out.begin(), out.end(), [&](CElement* a, CElement* b) { return key(a) < key(b); });
    return out;
}

// The element whose centre is nearest to the corner, within the limit; null when none.
CElement* NearestTo(const std::vector<CElement*>& elements, CGuiPoint corner)
{
    CElement* best = nullptr;
    // Starting at the limit makes it exclusive: offsets of 300 and 100 give exactly 100000 and
    // don't count, while 300 and 99 give 99801 and do. On equal distances the element earlier in
    // the list wins.
    long long bestDistance = CORNER_DISTANCE_LIMIT;
    for (CElement* e : elements) {
        const CGuiPoint c = Center(e);
        const long long dx = static_cast<long long>(c.x) - corner.x;
        const long long dy = static_cast<long long>(c.y) - corner.y;
        // Beyond this either square alone exceeds the limit (and could overflow).
        if (std::llabs(dx) > 1000 || std::llabs(dy) > 1000)
            continue;
        const long long d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = e;
        }
    }
    return best;
}

// How many of the vertical centres (ascending) fall into each of `rows`
// bands between top and top + span: boundaries at top + k * span / (2 rows - 2)
// for k = 1, 3, 5, 7; a centre on a boundary goes to the band below it.
std::vector<int> BandCounts(const std::vector<CElement*>& byVertical, int top, int span, int rows)
{
    // The boundaries lie halfway between evenly spaced rows. With top 100, span 200 and 3 rows the
    // rows are expected at 100, 200 and 300, and the boundaries are 150 and 250.
    std::vector<long long> boundaries;
    for (int k = 1; k <= 2 * rows - 3; k += 2)
        boundaries.push_back(top + static_cast<long long>(k) * span / (2 * rows - 2));
    std::vector<int> counts(rows, 0);
    for (CElement* e : byVertical) {
        const long long cy = Center(e).y;
        int row = 0;
        // A centre above the first boundary lands in row 0 and one below the last in the last row,
        // however far out it is. The counts thus add up to the number of elements, which the
        // slicing in PrepareMatrix relies on.
        while (row < static_cast<int>(boundaries.size()) && cy >= boundaries[row])
            ++row;
        ++counts[row];
    }
    return counts;
}

// The autodetect's test of a band count: every row holds about `rows` elements.
bool RowsAccepted(const std::vector<int>& counts, int rows)
{
    // Two rows are judged more loosely: the lower may hold 1 to 3 elements, the upper 0 to 4. For
    // 3 rows the general test below wants 2 to 4 in each.
    if (rows == 2)
        return std::abs(counts[1] - 2) <= 1 && std::abs(counts[0] - 2) <= 2;
    return std::all_of(counts.begin(), counts.end(), [rows](int c) { return std::abs(c - rows) <= 1; });
}

// Picks the two references and leaves in array 0 just the elements to be moved, in ascending
// order. A false return may leave the layout half filled; PrepareArrangement empties it.
bool PrepareSpacing(int mode, const std::vector<CElement*>& marked, ArrangeLayout& layout)
{
    // Relies on the order of the enum: modes 7 to 9 work along x, 10 to 12 along y.
    const bool horizontal = mode <= MODE_FROM_RIGHT;
    auto axisOrigin = [horizontal](CElement* e) {
        const CGuiPoint o = e->GetAbsoluteOrigin();
        return horizontal ? o.x : o.y;
    };
    std::vector<CElement*>& list = layout.arrays[0];
    // Sorted by left or top edge, whereas the spacing itself is computed between centres.
    list = SortedBy(marked, axisOrigin);
    if (list.size() < 3)
        return false;
    switch (mode) {
    case MODE_FROM_LEFT:
    case MODE_FROM_TOP:
        layout.refA = list[0];
        layout.refB = list[1];
        list.erase(list.begin(), list.begin() + 2);
        break;
    case MODE_HORIZONTAL_DIVIDING:
    case MODE_VERTICAL_DIVIDING:
        layout.refA = list.front();
        layout.refB = list.back();
        list.pop_back();
        list.erase(list.begin());
        break;
    default:  // from right, from bottom
        // Counted from the far end: refA is the last element and refB the one before it. Both must
        // be read before the list is shortened.
        layout.refA = list.back();
        layout.refB = list[list.size() - 2];
        list.resize(list.size() - 2);
        break;
    }
    const CGuiPoint a = Center(layout.refA);
    const CGuiPoint b = Center(layout.refB);
    // Equal centres would make the distance zero and put the remaining elements on one and the
    // same spot along the axis.
    return horizontal ? a.x != b.x : a.y != b.y;
}

// Splits the elements into rows by height, sorts each row from left to right, then derives origin
// and step from two reference elements. The mode affects only the last part; the rows come out the
// same for each matrix mode.
bool PrepareMatrix(int mode, int rowsSetting, const std::vector<CElement*>& marked, ArrangeLayout& layout)
{
    // A setting outside 2 to 5 falls back to autodetect. As that constant is 1, the test below
    // then asks for at least 4 elements, while a setting of 3 asks for 6.
    const int setting = rowsSetting >= 2 && rowsSetting <= MAX_ROWS ? rowsSetting : ROWS_AUTODETECT;
    const int count = static_cast<int>(marked.size());
    if (count < 2 * setting || count <= 3)
        return false;

    std::vector<CElement*>& byX = layout.arrays[0];
    std::vector<CElement*>& byY = layout.arrays[1];
    byX = SortedBy(marked, [](CElement* e) { return Center(e).x; });
    byY = SortedBy(marked, [](CElement* e) { return Center(e).y; });

    // These four values span the box around the centres. Its corners needn't coincide with an
    // element, so the nearest one is looked up, and one element may serve two corners.
    const int firstX = Center(byX.front()).x, lastX = Center(byX.back()).x;
    const int firstY = Center(byY.front()).y, lastY = Center(byY.back()).y;
    CElement* tl = NearestTo(byX, {firstX, firstY});
    CElement* tr = NearestTo(byX, {lastX, firstY});
    CElement* br = NearestTo(byX, {lastX, lastY});
    CElement* bl = NearestTo(byX, {firstX, lastY});
    if (!tl || !tr || !br || !bl)
        return false;
    const int top = std::max(Center(tl).y, Center(tr).y);
    const int bottom = std::max(Center(bl).y, Center(br).y);
    const int span = Narrow(static_cast<long long>(bottom) - top);

    std::vector<int> counts;
    if (setting != ROWS_AUTODETECT) {
        layout.rows = setting;
        counts = BandCounts(byY, top, span, setting);
    } else if (span < 1) {
        // Corners without vertical extent give no bands to test. The zero counts leave both rows
        // empty, so no references are found below and the preparation fails.
        layout.rows = 2;
        counts.assign(2, 0);
    } else {
        // Tries the largest number of rows first and keeps the first that fits. Nine elements at
        // heights 0, 100 and 200, three each, give 3,0,3,0,3 for 5 rows and 3,0,3,3 for 4, both
        // refused, then 3,3,3 for 3.
        for (int rows = MAX_ROWS; rows >= 2 && counts.empty(); --rows) {
            std::vector<int> tried = BandCounts(byY, top, span, rows);
            if (RowsAccepted(tried, rows)) {
                layout.rows = rows;
                counts = std::move(tried);
            }
        }
        if (counts.empty()) {
            // No band count fitted, so a roughly square matrix is assumed and the remainder goes
            // to the upper rows: 7 elements give 2 rows of 4 and 3. At least 4 elements are
            // present here, so the root is at least 2.
            const int rows = std::min(MAX_ROWS, static_cast<int>(std::sqrt(static_cast<double>(count))));
            layout.rows = rows;
            counts.assign(rows, count / rows);
            for (int r = 0; r < count % rows; ++r)
                ++counts[r];
        }
    }
    const int rows = layout.rows;
    // The widest row sets the number of columns; MatrixColumn decides where shorter rows sit.
    layout.columns = *std::max_element(counts.begin(), counts.end());

    // Cutting the vertically sorted list into runs of counts[r] gives each band its own elements,
    // because the bands were counted in the same ascending order.
    size_t next = 0;
    for (int r = 0; r < rows; ++r) {
        std::vector<CElement*> row;
        for (int k = 0; k < counts[r] && next < byY.size(); ++k)
            row.push_back(byY[next++]);
        layout.arrays[2 + r] = SortedBy(row, [](CElement* e) { return Center(e).x; });
    }

    const int last = rows - 1;
    auto size = [&](int r) { return layout.Row(r).size(); };
    // Guarded, though a matrix of this many elements always has two columns.
    const int columnSteps = std::max(1, layout.columns - 1);
    const int rowSteps = std::max(1, rows - 1);
    CElement *a = nullptr, *b = nullptr;
    // The "based" modes take a corner element and its diagonal neighbour in the next row inwards,
    // so their difference is one step. The "dividing" modes take two opposite corners. The size
    // checks guard the indexing, as a row can be empty or hold a single element.
    switch (mode) {
    case MODE_LEFT_TOP_BASED:
        if (size(0) >= 1 && size(1) >= 2)
            a = layout.Row(0).front(), b = layout.Row(1)[1];
        break;
    case MODE_LEFT_TOP_DIVIDING:
        if (size(0) >= 1 && size(last) >= 1)
            a = layout.Row(0).front(), b = layout.Row(last).back();
        break;
    case MODE_RIGHT_BOTTOM_BASED:
        if (size(last) >= 1 && size(last - 1) >= 2)
            a = layout.Row(last).back(), b = layout.Row(last - 1)[size(last - 1) - 2];
        break;
    case MODE_RIGHT_TOP_BASED:
        if (size(0) >= 1 && size(1) >= 2)
            a = layout.Row(0).back(), b = layout.Row(1)[size(1) - 2];
        break;
    case MODE_LEFT_BOTTOM_DIVIDING:
        if (size(0) >= 1 && size(last) >= 1)
            a = layout.Row(0).back(), b = layout.Row(last).front();
        break;
    case MODE_LEFT_BOTTOM_BASED:
        if (size(last) >= 1 && size(last - 1) >= 2)
            a = layout.Row(last).front(), b = layout.Row(last - 1)[1];
        break;
    default:
        break;
    }
    if (!a || !b)
        return false;
    layout.refA = a;
    layout.refB = b;
    const CGuiPoint pa = Center(a), pb = Center(b);
    const long long cols1 = layout.columns - 1, rows1 = rows - 1;
    switch (mode) {
    case MODE_LEFT_TOP_BASED:
        layout.origin = pa;
        layout.step = {pb.x - pa.x, pb.y - pa.y};
        break;
    case MODE_LEFT_TOP_DIVIDING:
        layout.origin = pa;
        // The distance between the corners is shared among the gaps, rounded towards zero: 310
        // over 4 columns gives a step of 103. The last column then computes to 309, but the
        // reference there isn't moved and stays at 310.
        layout.step = {Narrow((static_cast<long long>(pb.x) - pa.x) / columnSteps),
                       Narrow((static_cast<long long>(pb.y) - pa.y) / rowSteps)};
        break;
    case MODE_RIGHT_BOTTOM_BASED:
        layout.step = {pa.x - pb.x, pa.y - pb.y};
        // The origin is always cell (0, 0), so it is reached by stepping back from the corner.
        // With 3 columns and 3 rows, a corner at (300, 200) and a step of (100, 100) give (100,
        // 0).
        layout.origin = {Narrow(pa.x - cols1 * layout.step.x), Narrow(pa.y - rows1 * layout.step.y)};
        break;
    case MODE_RIGHT_TOP_BASED:
        layout.step = {pa.x - pb.x, pb.y - pa.y};
        layout.origin = {Narrow(pa.x - cols1 * layout.step.x), pa.y};
        break;
    case MODE_LEFT_BOTTOM_DIVIDING:
        layout.step = {Narrow((static_cast<long long>(pa.x) - pb.x) / columnSteps),
                       Narrow((static_cast<long long>(pb.y) - pa.y) / rowSteps)};
        // The references are the top right and bottom left elements here, so the first cell takes
        // x from one and y from the other.
        layout.origin = {pb.x, pa.y};
        break;
    default:  // left-bottom based
        layout.step = {pb.x - pa.x, pa.y - pb.y};
        layout.origin = {pa.x, Narrow(pa.y - rows1 * layout.step.y)};
        break;
    }
    return true;
}

}  // namespace

EdgeDeltas ComputeDragDeltas(CGuiPoint delta, float ratio, int handle, bool keepAspect, bool symmetric)
{
    int dx = delta.x, dy = delta.y;
    // This also keeps a zero ratio away from the division in `follow`.
    if (ratio == 0.0f)
        return {dx, dy, dx, dy};
    // Wide, so that negating an extreme value stays defined.
    const long long b = Trunc(static_cast<double>(ratio) * dy);
    // Derives dy from dx. The sign is -1 for the top right and bottom left corners, where growing
    // means that dx and dy have opposite signs.
    const auto follow = [&](long long sign) { dy = Narrow(sign * Trunc(dx / static_cast<double>(ratio))); };
    // Of the two sizes the pointer suggests, the smaller enlargement wins and the other delta
    // follows it. Ratio 2 with the bottom right handle dragged by (30, 10): b is 20, below 30, so
    // the result is (20, 10). For (10, 20) b is 40, dx stays 10 and dy becomes 5. Edge handles and
    // plain moves ignore the setting.
    if (keepAspect) {
        switch (handle) {
        case HANDLE_TOP_LEFT:
            if (dx < b)
                dx = Narrow(b);
            else
                follow(1);
            break;
        case HANDLE_BOTTOM_RIGHT:
            if (b < dx)
                dx = Narrow(b);
            else
                follow(1);
            break;
        case HANDLE_TOP_RIGHT:
            if (-b < dx)
                dx = Narrow(-b);
            else
                follow(-1);
            break;
        case HANDLE_BOTTOM_LEFT:
            if (dx < -b)
                dx = Narrow(-b);
            else
                follow(-1);
            break;
        default:
            break;
        }
    }
    // The symmetric forms negate: an extreme delta saturates instead of overflowing.
    if (symmetric) {
        // The smallest int has no positive counterpart, so it is raised by one before the
        // negations below.
        dx = std::max(dx, -std::numeric_limits<int>::max());
        dy = std::max(dy, -std::numeric_limits<int>::max());
    }
    // The values are in the order left, top, right, bottom. Symmetric dragging negates the
    // opposite edge, so the centre stays put: the right handle moved by 10 gives {-10, 0, 10, 0},
    // 20 wider in total.
    switch (handle) {
    case HANDLE_MOVE: return {dx, dy, dx, dy};
    case HANDLE_TOP_LEFT: return symmetric ? EdgeDeltas{dx, dy, -dx, -dy} : EdgeDeltas{dx, dy, 0, 0};
    case HANDLE_BOTTOM_RIGHT: return symmetric ? EdgeDeltas{-dx, -dy, dx, dy} : EdgeDeltas{0, 0, dx, dy};
    case HANDLE_TOP: return symmetric ? EdgeDeltas{0, dy, 0, -dy} : EdgeDeltas{0, dy, 0, 0};
    case HANDLE_BOTTOM: return symmetric ? EdgeDeltas{0, -dy, 0, dy} : EdgeDeltas{0, 0, 0, dy};
    case HANDLE_TOP_RIGHT: return symmetric ? EdgeDeltas{-dx, dy, dx, -dy} : EdgeDeltas{0, dy, dx, 0};
    case HANDLE_BOTTOM_LEFT: return symmetric ? EdgeDeltas{dx, -dy, -dx, dy} : EdgeDeltas{dx, 0, 0, dy};
    case HANDLE_LEFT: return symmetric ? EdgeDeltas{dx, 0, -dx, 0} : EdgeDeltas{dx, 0, 0, 0};
    case HANDLE_RIGHT: return symmetric ? EdgeDeltas{-dx, 0, dx, 0} : EdgeDeltas{0, 0, dx, 0};
    default: return {0, 0, 0, 0};
    }
}

void ArrangeLayout::ClearArrays()
{
    for (std::vector<CElement*>& a : arrays)
        a.clear();
}

// Rows, columns, origin and step keep their old values, so they mean something only while the
// references are set.
void ArrangeLayout::Reset()
{
    ClearArrays();
    refA = nullptr;
    refB = nullptr;
}

bool PrepareArrangement(int mode, int rowsSetting, const std::vector<CElement*>& marked, ArrangeLayout& layout)
{
    if (mode >= MODE_HORIZONTAL_TOP && mode <= MODE_LEFT_BOTTOM_BASED) {
        layout.Reset();
        layout.rows = rowsSetting;
        layout.columns = 0;
    }
    // Aligning needs no working values: its reference element is passed to ArrangedPositions
    // directly, and nothing is checked here.
    if (mode >= MODE_HORIZONTAL_TOP && mode <= MODE_VERTICAL_RIGHT)
        return true;
    bool possible = false;
    if (mode >= MODE_FROM_LEFT && mode <= MODE_FROM_BOTTOM)
        possible = PrepareSpacing(mode, marked, layout);
    else if (mode >= MODE_LEFT_TOP_BASED && mode <= MODE_LEFT_BOTTOM_BASED)
        possible = PrepareMatrix(mode, rowsSetting, marked, layout);
    // A mode outside the known ranges also ends here. With the references null, ArrangedPositions
    // returns no moves for the spacing and matrix modes.
    if (!possible)
        layout.Reset();
    return possible;
}

// An emptied layout has null references, so calling this with it clears the mark on the marked
// elements.
void MarkReferences(const std::vector<CElement*>& marked, const ArrangeLayout& layout)
{
    for (CElement* e : marked) {
        if (e)
            e->SetRenderState(e == layout.refA || e == layout.refB ? 1 : 0);
    }
}

int MatrixColumn(int mode, int row, int index, int count, int rows, int columns)
{
    // Pushes a short row to the right end: with 4 columns and 2 elements, indexes 0 and 1 become
    // columns 2 and 3. For a full row it equals the index.
    const int fromEnd = columns - count + index;
    // With an odd number of rows the middle one belongs to the lower half: of 5 rows, 0 and 1 are
    // upper.
    const bool upperHalf = row < rows / 2;
    switch (mode) {
    case MODE_RIGHT_BOTTOM_BASED:
    case MODE_RIGHT_TOP_BASED: return fromEnd;
    // The references sit top left and bottom right, so short upper rows are filled from the left
    // and short lower ones from the right. This keeps each reference in its own corner column.
    case MODE_LEFT_TOP_DIVIDING: return count < columns && !upperHalf ? fromEnd : index;
    case MODE_LEFT_BOTTOM_DIVIDING: return count < columns && upperHalf ? fromEnd : index;
    default: return index;
    }
}

std::vector<ArrangedMove> ArrangedPositions(int mode, const ArrangeLayout& layout, const CElement* reference,
                                            const std::vector<CElement*>& marked)
{
    std::vector<ArrangedMove> moves;
    if (mode >= MODE_HORIZONTAL_TOP && mode <= MODE_VERTICAL_RIGHT) {
        if (!reference)
            return moves;
        const CGuiPoint r = reference->GetAbsoluteOrigin();
        const int wr = reference->GetRect().Width(), hr = reference->GetRect().Height();
        for (CElement* e : marked) {
            if (!e || e == reference)
                continue;
            CGuiPoint o = e->GetAbsoluteOrigin();
            const int w = e->GetRect().Width(), h = e->GetRect().Height();
            switch (mode) {
            case MODE_HORIZONTAL_TOP: o.y = r.y; break;
            // Each half is rounded down on its own: a reference at 100 with height 25 and an
            // element of height 10 give 100 + 12 - 5 = 107.
            case MODE_HORIZONTAL_CENTER: o.y = r.y + hr / 2 - h / 2; break;
            case MODE_HORIZONTAL_BOTTOM: o.y = r.y + hr - h; break;
            case MODE_VERTICAL_LEFT: o.x = r.x; break;
            case MODE_VERTICAL_CENTER: o.x = r.x + wr / 2 - w / 2; break;
            default: o.x = r.x + wr - w; break;
            }
            moves.push_back({e, o});
        }
        return moves;
    }
    if (mode >= MODE_FROM_LEFT && mode <= MODE_FROM_BOTTOM) {
        if (!layout.refA || !layout.refB)
            return moves;
        const bool horizontal = mode <= MODE_FROM_RIGHT;
        const long long a = horizontal ? Center(layout.refA).x : Center(layout.refA).y;
        const long long b = horizontal ? Center(layout.refB).x : Center(layout.refB).y;
        const long long d = b - a;
        const std::vector<CElement*>& list = layout.arrays[0];
        const long long m = static_cast<long long>(list.size());
        for (long long i = 0; i < m; ++i) {
            CElement* e = list[i];
            long long centre;
            switch (mode) {
            case MODE_FROM_LEFT:
            // Continues the distance between the references beyond refB: centres at 100 and 150
            // put the next ones at 200 and 250.
            case MODE_FROM_TOP: centre = b + (i + 1) * d; break;
            case MODE_HORIZONTAL_DIVIDING:
            // Multiplying before dividing keeps rounding errors from adding up. Centres 0 and 100
            // with 3 elements between them give 25, 50 and 75.
            case MODE_VERTICAL_DIVIDING: centre = a + (i + 1) * d / (m + 1); break;
            // Here refA is the outermost element, so a - b is the distance, and the list still
            // ascends. With a = 300, b = 250 and two elements, they get 150 and 200.
            default: centre = b - (m - i) * (a - b); break;
            }
            CGuiPoint o = e->GetAbsoluteOrigin();
            // The centre is turned back into an origin by half the element's own size; the other
            // coordinate stays unchanged.
            if (horizontal)
                o.x = Narrow(centre - e->GetRect().Width() / 2);
            else
                o.y = Narrow(centre - e->GetRect().Height() / 2);
            moves.push_back({e, o});
        }
        return moves;
    }
    if (mode >= MODE_LEFT_TOP_BASED && mode <= MODE_LEFT_BOTTOM_BASED) {
        if (!layout.refA || !layout.refB)
            return moves;
        for (int r = 0; r < layout.rows && r < MAX_ROWS; ++r) {
            const std::vector<CElement*>& row = layout.Row(r);
            const int count = static_cast<int>(row.size());
            for (int j = 0; j < count; ++j) {
                CElement* e = row[j];
                if (e == layout.refA || e == layout.refB)
                    continue;
                // The column comes from the mode's alignment, not from the position in the row, so
                // a short row leaves its gaps at the proper side.
                const int c = MatrixColumn(mode, r, j, count, layout.rows, layout.columns);
                const long long cx = layout.origin.x + static_cast<long long>(c) * layout.step.x;
                const long long cy = layout.origin.y + static_cast<long long>(r) * layout.step.y;
                moves.push_back(
                    {e, {Narrow(cx - e->GetRect().Width() / 2), Narrow(cy - e->GetRect().Height() / 2)}});
            }
        }
    }
    return moves;
}

// Deletes the copies only; the elements in the old list belong elsewhere.
EditCopiesEntry::~EditCopiesEntry()
{
    for (void* p : m_newElements) {
        auto* copy = static_cast<CElement*>(p);
        if (!copy)
            continue;
        // Its render objects leave the scene while the copy still knows it;
        // then the copy, its bodies and children know no page or project.
        copy->ClearOwners();
        delete copy;
    }
}

// Both lists grow together, so equal indexes belong to the same element. A null copy is stored
// too, to keep them in step.
void EditCopiesEntry::Add(CElement* element, CElement* copy)
{
    m_oldElements.push_back(element);
    m_newElements.push_back(copy);
}

void EditCopiesEntry::AddDetached(CElement* element, CElement* copy)
{
    if (copy)
        copy->ClearOwners();
    Add(element, copy);
}

namespace {

std::unique_ptr<EditCopiesEntry> NewEntry(bool holdsChange, CDeviceSessionRoles* owner)
{
    auto entry = std::make_unique<EditCopiesEntry>(holdsChange);
    entry->m_nActionKind = EditHistoryEntry::ACTION_MOVE_BY_COPIES;
    entry->m_nTargetKind = EditHistoryEntry::TARGET_CANVAS_ELEMENTS;
    entry->m_pOwner = owner;
    return entry;
}

}  // namespace

std::unique_ptr<EditCopiesEntry> MakeMovedCopies(const std::vector<ArrangedMove>& moves, CDeviceSessionRoles* owner)
{
    // The pairs are collected first because the entry takes its holdsChange flag on construction,
    // and that is known only once the copies have been tried.
    std::vector<std::pair<CElement*, CElement*>> made;
    for (const ArrangedMove& move : moves) {
        if (!move.element)
            continue;
        CElement* copy = move.element->CreateSibling();
        if (copy) {
            // Move origins are absolute, while MoveTo is given a position relative to this point:
            // a target of (120, 80) with (100, 50) here becomes (20, 30).
            const CGuiPoint parent = move.element->GetOrigin();
            copy->MoveTo(move.origin.x - parent.x, move.origin.y - parent.y);
        }
        made.emplace_back(move.element, copy);
    }
    const bool any = std::any_of(made.begin(), made.end(), [](const auto& p) { return p.second != nullptr; });
    auto entry = NewEntry(any, owner);
    for (const auto& [element, copy] : made)
        entry->Add(element, copy);
    return entry;
}

std::unique_ptr<EditCopiesEntry> MakeOffsetCopies(const std::vector<CElement*>& elements, const EdgeDeltas& deltas,
                                                  CDeviceSessionRoles* owner)
{
    std::vector<std::pair<CElement*, CElement*>> made;
    bool any = false;
    for (CElement* e : elements) {
        if (!e)
            continue;
        CElement* copy = e->CreateSibling();
        if (copy) {
            const CGuiRect r = e->GetRect();
            // The deltas are plain differences, so no conversion from absolute coordinates is
            // needed. A rectangle 10, 10, 60, 40 with deltas {0, 0, 15, 5} becomes 10, 10, 75, 45.
            copy->SetRect({r.left + deltas[0], r.top + deltas[1], r.right + deltas[2], r.bottom + deltas[3]});
            any = true;
        }
        made.emplace_back(e, copy);
    }
    auto entry = NewEntry(any, owner);
    for (const auto& [element, copy] : made)
        entry->Add(element, copy);
    return entry;
}

}  // namespace arrange
