// The canvas designer's arithmetic: the edge deltas of a drag, the
// preparation of the 18 arrange modes (spacing and matrix references) and
// the positions an arrangement gives the marked elements; the history entry
// that keeps the moved copies; and what the designer asks of the frame.
// Plain code: the canvas (gui/view/childview_designer.cpp) calls it.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "gui/copiesentry.h"
#include "gui/edithistory.h"
#include "gui/guitypes.h"

class CDeviceSessionRoles;
class CElement;

namespace arrange {

// Handle states of the designer (what the scene's hit test of the grabbed
// element's handles answers).
enum HandleState {
    HANDLE_NONE = 0,
    HANDLE_MOVE = 5,
    HANDLE_TOP_LEFT = 6,
    HANDLE_BOTTOM_RIGHT = 7,
    HANDLE_TOP = 8,
    HANDLE_BOTTOM = 9,
    HANDLE_TOP_RIGHT = 10,
    HANDLE_BOTTOM_LEFT = 11,
    HANDLE_LEFT = 12,
    HANDLE_RIGHT = 13,
};

enum ArrangeMode {
    MODE_NONE = 0,
    MODE_HORIZONTAL_TOP = 1,
    MODE_HORIZONTAL_CENTER = 2,
    MODE_HORIZONTAL_BOTTOM = 3,
    MODE_VERTICAL_LEFT = 4,
    MODE_VERTICAL_CENTER = 5,
    MODE_VERTICAL_RIGHT = 6,
    MODE_FROM_LEFT = 7,
    MODE_HORIZONTAL_DIVIDING = 8,
    MODE_FROM_RIGHT = 9,
    MODE_FROM_TOP = 10,
    MODE_VERTICAL_DIVIDING = 11,
    MODE_FROM_BOTTOM = 12,
    MODE_LEFT_TOP_BASED = 13,
    MODE_LEFT_TOP_DIVIDING = 14,
    MODE_RIGHT_BOTTOM_BASED = 15,
    MODE_RIGHT_TOP_BASED = 16,
    MODE_LEFT_BOTTOM_DIVIDING = 17,
    MODE_LEFT_BOTTOM_BASED = 18,
    MODE_MULTIPLE_SELECTION = 19,
};

// The matrix row setting: 1 finds the rows, 2..5 fix their number.
constexpr int ROWS_AUTODETECT = 1;
constexpr int MAX_ROWS = 5;
// A corner element counts only below this squared distance from its corner.
constexpr long long CORNER_DISTANCE_LIMIT = 100000;

// Edge deltas (left, top, right, bottom).
using EdgeDeltas = std::array<int, 4>;

// The deltas of a drag by (dx, dy) from the press point, holding `handle`.
// A ratio of 0 moves whatever the handle; keep-aspect follows the ratio on
// the corner handles; symmetric moves the opposite edges the other way.
EdgeDeltas ComputeDragDeltas(CGuiPoint delta, float ratio, int handle, bool keepAspect, bool symmetric);

// The working values of the last preparation.
struct ArrangeLayout {
    // 0: sorted list; 1: by vertical centre; 2..6: matrix rows 0..4, each by horizontal centre.
    std::array<std::vector<CElement*>, 7> arrays;
    int rows = 0;
    int columns = 0;
    CElement* refA = nullptr;
    CElement* refB = nullptr;
    CGuiPoint origin;  // absolute centre of the matrix's first cell
    CGuiPoint step;    // cell step (horizontal, vertical)

    void ClearArrays();
    // Arrays and references emptied.
    void Reset();
    const std::vector<CElement*>& Row(int r) const { return arrays[2 + r]; }
};

// Prepares `mode` on the marked elements with the row setting; true when an
// arrangement is possible. Modes 1-6 need nothing; 7-12 need three elements
// whose two references differ along the axis; 13-18 need a matrix whose
// corners and references are found. On failure the layout is emptied.
bool PrepareArrangement(int mode, int rowsSetting, const std::vector<CElement*>& marked, ArrangeLayout& layout);

// The reference mark (drawn pink) on the layout's references, off on every
// other marked element.
void MarkReferences(const std::vector<CElement*>& marked, const ArrangeLayout& layout);

// Where an arrangement puts one element: its new absolute origin.
struct ArrangedMove {
    CElement* element = nullptr;
    CGuiPoint origin;
};

// The moves of an arrangement of `mode` after a successful preparation.
// Modes 1-6 align the marked elements (all but `reference`) to `reference`;
// 7-12 space the elements left in array 0; 13-18 lay the rows out in the
// matrix. The references stay where they are.
std::vector<ArrangedMove> ArrangedPositions(int mode, const ArrangeLayout& layout, const CElement* reference,
                                            const std::vector<CElement*>& marked);

// The column of element `index` of row `row` holding `count` elements.
int MatrixColumn(int mode, int row, int index, int count, int rows, int columns);

// A history entry of moves by copies. The copies in its new list belong to
// it: the history keeps them and nothing else does, since entries do not
// apply themselves here. A copy leaves its page and project before it is
// deleted (render objects it holds leave the scene first), so a copy that
// outlives its project touches nothing as long as it holds no render object.
class EditCopiesEntry : public CCopiesEntry {
public:
    explicit EditCopiesEntry(bool holdsChange = true) : CCopiesEntry(holdsChange) {}
    ~EditCopiesEntry() override;
    // Appends the element and its copy (taken over; may be null).
    void Add(CElement* element, CElement* copy);
    // The same, the copy first taken out of its page and project (and its
    // render objects out of the scene): it belongs to the entry alone.
    void AddDetached(CElement* element, CElement* copy) override;
};

// An entry (action 4, target 15) whose copies sit at the moves' positions,
// relative to each element's parent. An entry without copies holds no change.
std::unique_ptr<EditCopiesEntry> MakeMovedCopies(const std::vector<ArrangedMove>& moves, CDeviceSessionRoles* owner);
// An entry (action 4, target 15) whose copies have each element's rectangle
// moved by the deltas.
std::unique_ptr<EditCopiesEntry> MakeOffsetCopies(const std::vector<CElement*>& elements, const EdgeDeltas& deltas,
                                                  CDeviceSessionRoles* owner);

}  // namespace arrange

// What the canvas designer asks of the main window: the window's designer
// commands answer it; tests install a recording host.
class CDesignerHost {
public:
    virtual ~CDesignerHost() = default;
    virtual bool IsEmulationMode() const = 0;
    // The frame's selected element (none while the frame selects none).
    virtual CElement* GetSelectedElement() const = 0;
    virtual void SelectElement(CElement* element) = 0;
    virtual int GetEditState() const = 0;
    virtual void SetEditState(int state, bool showProperties) = 0;
    // The "Element" popup menu at a page point.
    virtual void ShowElementMenu(CGuiPoint point) = 0;
    virtual void PushHistory(std::unique_ptr<EditHistoryEntry> entry) = 0;
    // The frame as the scene's recorder sees it.
    virtual CDeviceSessionRoles* GetOwner() = 0;
};
