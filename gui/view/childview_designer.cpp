// The canvas as a GUI designer: hover, grab, move and resize of elements,
// the arrange modes and their application, and the designer's commands from
// the frame. The pointer handlers call the Edit* branches when the frame is
// not emulating (in this configuration it always is).
#include <QGuiApplication>

#include <algorithm>
#include <climits>

#include "gui/arrange.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/esscene.h"
#include "gui/view/childview.h"

namespace {

// The far point with which the designer ends a hover or a press.
constexpr CGuiPoint kFarPoint{32767, 32767};
// EditLButtonDown leaves the host's edit state alone when it is either of these two values; from
// any other state it switches to this first one.
constexpr int kElementEditState = 15;
constexpr int kElementEditStateAlt = 27;

bool CtrlDown(UINT flags)
{
    return (flags & MK_CONTROL) != 0;
}

bool ShiftDown(UINT flags)
{
    return (flags & MK_SHIFT) != 0;
}

bool AltDown(UINT flags)
{
    return (flags & CChildView::MK_ALT) != 0 || (QGuiApplication::keyboardModifiers() & Qt::AltModifier);
}

}  // namespace

CDesignerHost* CChildView::GetDesignerHost()
{
    // A host set explicitly wins over the owner's role. The result can still be null, so callers
    // test it before use.
    if (m_pDesignerHost)
        return m_pDesignerHost;
    return m_owner.pDesigner;
}

void CChildView::SetCanvasCursor(const QCursor* cursor)
{
    // A null cursor changes nothing: the window and m_nCursorShape keep the last shape.
    // GetArrangeCursor returns null outside the arrange modes, so leaving a mode does not by
    // itself bring the arrow back.
    if (!cursor)
        return;
    m_nCursorShape = cursor->shape();
    if (m_pWnd)
        m_pWnd->setCursor(*cursor);
}

const QCursor* CChildView::GetArrangeCursor(int mode)
{
    if (mode < arrange::MODE_HORIZONTAL_TOP || mode > arrange::MODE_LEFT_BOTTOM_BASED)
        return nullptr;
    // The range check above keeps the index inside the array: mode 1 uses slot 0 and mode 18 uses
    // slot 17. The canvas owns the cursor; callers only borrow the pointer.
    std::unique_ptr<QCursor>& cursor = m_arrangeCursors[mode - 1];
    // We have no pictures of the arrange cursors: the cross marks the mode.
    if (!cursor)
        cursor = std::make_unique<QCursor>(Qt::CrossCursor);
    return cursor.get();
}

const QCursor* CChildView::GetSizingCursor(int handle)
{
    // Opposite handles share a slot because they show the same double arrow, so nine handles need
    // five cursors: top left and bottom right both use slot 1. Each case sets both variables and
    // the default returns, so neither is read unset.
    int index;
    Qt::CursorShape shape;
    switch (handle) {
    case arrange::HANDLE_MOVE: index = 0, shape = Qt::SizeAllCursor; break;
    case arrange::HANDLE_TOP_LEFT:
    case arrange::HANDLE_BOTTOM_RIGHT: index = 1, shape = Qt::SizeFDiagCursor; break;
    case arrange::HANDLE_TOP:
    case arrange::HANDLE_BOTTOM: index = 2, shape = Qt::SizeVerCursor; break;
    case arrange::HANDLE_TOP_RIGHT:
    case arrange::HANDLE_BOTTOM_LEFT: index = 3, shape = Qt::SizeBDiagCursor; break;
    case arrange::HANDLE_LEFT:
    case arrange::HANDLE_RIGHT: index = 4, shape = Qt::SizeHorCursor; break;
    default: return nullptr;
    }
    std::unique_ptr<QCursor>& cursor = m_sizingCursors[index];
    if (!cursor)
        cursor = std::make_unique<QCursor>(shape);
    return cursor.get();
}

void CChildView::SetArrangeMode(int mode, bool clearSelection)
{
    // The mode stays fixed during a press, because EditMouseMove and EditLButtonUp choose their
    // branch by it. m_bArrangeBusy is set by EditLButtonDblClk around its selection calls, so a
    // mode change requested from inside them is dropped.
    if (m_bArrangeBusy || mode == m_nArrangeMode || m_bPressed)
        return;
    m_nHandleState = arrange::HANDLE_NONE;
    // Remembered only on the way out to no mode, and before the assignment below overwrites it:
    // going from mode 5 to none stores 5, going from 5 to 7 stores nothing.
    if (mode == arrange::MODE_NONE)
        m_nPrevArrangeMode = m_nArrangeMode;
    m_nArrangeMode = mode;
    SetCanvasCursor(GetArrangeCursor(mode));
    if (clearSelection)
        ClearSelection();
    if (mode == arrange::MODE_NONE) {
        if (CDesignerHost* host = GetDesignerHost())
            host->SelectElement(nullptr);
    } else {
        // Reads m_nArrangeMode and the scene's marks, so it has to follow both the assignment and
        // the optional clearing above.
        ArrangeSelection();
    }
    // The marks just cleared or re-drawn in pink show at once either way.
    Invalidate(false);
}

void CChildView::ClearSelection()
{
    if (m_pProject)
        m_pProject->m_scene.ClearMarks();
}

bool CChildView::ArrangeSelection()
{
    CDesignerHost* host = GetDesignerHost();
    if (!host || host->IsEmulationMode() || !m_pProject || m_nArrangeMode == arrange::MODE_NONE)
        return false;
    const std::vector<CElement*> marked = m_pProject->m_scene.GetSelection();
    // Fills m_arrange, from which EditLButtonDblClk later computes the new positions. The
    // reference marks are refreshed even when the arrangement turns out to be impossible; the
    // caller learns that from the result.
    const bool possible = arrange::PrepareArrangement(m_nArrangeMode, m_nMatrixRows, marked, m_arrange);
    arrange::MarkReferences(marked, m_arrange);
    return possible;
}

void CChildView::ComputeDragDeltas(CGuiPoint point, float ratio, bool keepAspect, bool symmetric,
                                   int deltas[4]) const
{
    // Page points of a pointer outside the placement are huge: keep the difference in range.
    const auto diff = [](int a, int b) {
        // The subtraction is done in 64 bits and then clamped: 2147483647 minus -10 gives
        // 2147483657, which becomes 2147483647. The lower bound is -INT_MAX, so a delta can be
        // negated without overflow.
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) - b, -INT_MAX, INT_MAX));
    };
    // Measured from the press point, so each call gives the whole distance since the press and not
    // the step since the last move.
    const CGuiPoint delta{diff(point.x, m_ptLastPress.x), diff(point.y, m_ptLastPress.y)};
    const arrange::EdgeDeltas d = arrange::ComputeDragDeltas(delta, ratio, m_nHandleState, keepAspect, symmetric);
    for (int i = 0; i < 4; ++i)
        deltas[i] = d[i];
}

void CChildView::EditLButtonDown(UINT flags, CGuiPoint page)
{
    CDesignerHost* host = GetDesignerHost();
    m_bPointerInside = 1;
    m_bPressed = 1;
    m_ptLastPress = page;
    bool repaint = false;
    if (m_nHandleState == arrange::HANDLE_NONE && CtrlDown(flags) && m_nArrangeMode == arrange::MODE_NONE) {
        // Ctrl+click starts the multiple selection.
        if (host) {
            if (CElement* selected = host->GetSelectedElement())
                selected->ShowRenderObject();
            host->SelectElement(nullptr);
        }
        // Assigned directly because SetArrangeMode refuses to act while m_bPressed is set, as it
        // is here. The press is then dropped, so the click that starts the selection does not also
        // start a drag.
        m_nArrangeMode = arrange::MODE_MULTIPLE_SELECTION;
        m_bPressed = 0;
    }
    if (m_pProject) {
        ESScene& scene = m_pProject->m_scene;
        // Counted before the scene sees the press. If the count differs afterwards, say 3 marks
        // instead of 2, the click changed the selection and is no drag; if it is the same,
        // m_bPressed stays set and later moves drag the marked elements.
        const size_t markedBefore = scene.GetSelection().size();
        repaint = scene.EditPointerDown(page, m_nArrangeMode, 0) != 0;
        m_pProject->OnCanvasPointerDown(page, 0);
        if (m_nArrangeMode != arrange::MODE_NONE) {
            if (scene.GetSelection().size() != markedBefore) {
                m_bPressed = 0;
                repaint = true;
            }
            ArrangeSelection();
        }
    }
    if (host) {
        const int state = host->GetEditState();
        if (state != kElementEditState && state != kElementEditStateAlt) {
            host->SetEditState(kElementEditState, true);
            // The current selection is handed to the host again after the state has changed.
            host->SelectElement(host->GetSelectedElement());
        }
    }
    if (repaint)
        Invalidate(false);
}

void CChildView::EditMouseMove(UINT flags, CGuiPoint page)
{
    m_bPointerInside = 1;
    bool repaint = false;
    if (m_pProject) {
        ESScene& scene = m_pProject->m_scene;
        // Once a handle is held, the hit test stops and m_nHandleState is frozen, so a pointer
        // that slips off the handle goes on with the same resize. Without a button or a handle,
        // each move tests again.
        if (!m_bPressed || m_nHandleState == arrange::HANDLE_NONE) {
            const int code = scene.EditPointerMove(page);
            // The project hears of the move only when no handle is under the pointer.
            if (code == 0) {
                repaint |= scene.EditPointerOver(page, 0) != 0;
                m_pProject->OnCanvasPointerMove(page, 0);
            } else {
                repaint |= scene.EditPointerOver(page, 0x1000) != 0;
            }
            m_nHandleState = code;
        }
        if (m_bPressed) {
            const float ratio = scene.GetResizeRatio();
            // A resize ratio of 0 switches off both modifiers, Alt for keeping the aspect and
            // Shift for the symmetric resize. EditLButtonUp applies the same rule, so the release
            // agrees with the drag.
            const bool keepAspect = ratio != 0.0f && AltDown(flags);
            const bool symmetric = ratio != 0.0f && ShiftDown(flags);
            int deltas[4];
            if (m_nArrangeMode == arrange::MODE_NONE) {
                ComputeDragDeltas(page, ratio, keepAspect, symmetric, deltas);
                // The handle is passed counted from HANDLE_MOVE, which makes a plain move 0.
                scene.ResizeGrabbed(deltas, CtrlDown(flags) ? 1 : 0, m_nHandleState - arrange::HANDLE_MOVE);
            } else {
                // In an arrange mode a drag moves the whole selection, whichever handle was hit.
                // Storing the move here also gives the matching cursor below and lets
                // EditLButtonUp, which ignores a release without a handle, finish the gesture.
                m_nHandleState = arrange::HANDLE_MOVE;
                ComputeDragDeltas(page, ratio, keepAspect, symmetric, deltas);
                for (CElement* e : scene.GetSelection())
                    e->OffsetEdges(deltas[0], deltas[1], deltas[2], deltas[3], false, 0);
                ArrangeSelection();
            }
            repaint = true;
        }
    } else {
        m_nHandleState = arrange::HANDLE_NONE;
    }
    if (m_nHandleState == arrange::HANDLE_NONE)
        SetCanvasCursor(GetArrangeCursor(m_nArrangeMode));
    else
        SetCanvasCursor(GetSizingCursor(m_nHandleState));
    if (repaint)
        Invalidate(false);
}

void CChildView::EditLButtonUp(UINT flags, CGuiPoint page)
{
    m_bPointerInside = 1;
    CDesignerHost* host = GetDesignerHost();
    // A release without a handle was a plain click and only ends the press. Otherwise the deltas
    // are computed anew from the release point, so the result does not depend on the last move
    // message.
    if (m_bPressed && m_nHandleState != arrange::HANDLE_NONE && m_pProject) {
        ESScene& scene = m_pProject->m_scene;
        const float ratio = scene.GetResizeRatio();
        int deltas[4];
        ComputeDragDeltas(page, ratio, ratio != 0.0f && AltDown(flags), ratio != 0.0f && ShiftDown(flags), deltas);
        if (m_nArrangeMode == arrange::MODE_NONE) {
            scene.EditPointerUp(deltas, host, CtrlDown(flags) ? 1 : 0,
                                m_nHandleState - arrange::HANDLE_MOVE);
        } else {
            const std::vector<CElement*> marked = scene.GetSelection();
            if (!marked.empty() && host) {
                // The elements go back where the gesture found them; their
                // moved copies are what the history keeps.
                for (CElement* e : marked)
                    e->RevertResize(true);
                host->PushHistory(arrange::MakeOffsetCopies(marked, {deltas[0], deltas[1], deltas[2], deltas[3]},
                                                            host->GetOwner()));
            }
            // Prepared again, because EditMouseMove last filled m_arrange from the positions
            // during the drag.
            ArrangeSelection();
            SetCanvasCursor(GetArrangeCursor(m_nArrangeMode));
        }
        Invalidate(false);
    }
    m_bPressed = 0;
}

void CChildView::EditRButtonDown(UINT flags, CGuiPoint page)
{
    (void)flags;
    m_bPointerInside = 1;
    bool handled = false;
    if (m_pProject) {
        ESScene& scene = m_pProject->m_scene;
        // A right click during a press cancels the gesture: the scene undoes a single grab, while
        // in an arrange mode each marked element is reverted here. Without a press it opens the
        // element menu, and with no project or no host it falls through to leaving the arrange
        // mode.
        if (m_bPressed && m_nArrangeMode == arrange::MODE_NONE) {
            scene.EditCancel(m_nHandleState == arrange::HANDLE_MOVE ? 1 : 0);
            m_pProject->OnCanvasPointerDown(kFarPoint, 0);
            handled = true;
        } else if (m_bPressed) {
            for (CElement* e : scene.GetSelection())
                e->RevertResize(true);
            SetCanvasCursor(GetArrangeCursor(m_nArrangeMode));
            handled = true;
        } else if (CDesignerHost* host = GetDesignerHost()) {
            host->ShowElementMenu(page);
            handled = true;
        }
        // The left button may still be down; its release then finds no press and pushes nothing to
        // the history.
        m_bPressed = 0;
        Invalidate(false);
    }
    if (!handled) {
        SetArrangeMode(arrange::MODE_NONE, true);
        // Set explicitly, since SetArrangeMode has no cursor for the empty mode and returns early
        // when that mode is already on.
        const QCursor arrow(Qt::ArrowCursor);
        SetCanvasCursor(&arrow);
    }
}

void CChildView::EditMouseLeave()
{
    if (m_pProject) {
        ESScene& scene = m_pProject->m_scene;
        // Leaving the window in mid-gesture cancels it and does not commit it. With m_bPressed
        // cleared below, a pointer that comes back does not resume the drag.
        if (m_bPressed) {
            scene.EditCancel(m_nHandleState == arrange::HANDLE_MOVE ? 1 : 0);
            Invalidate(false);
        } else {
            if (scene.EditPointerOver(kFarPoint, 0))
                Invalidate(false);
            m_pProject->OnCanvasPointerMove(kFarPoint, 0);
        }
    }
    m_bPressed = 0;
}

void CChildView::EditLButtonDblClk(UINT flags, CGuiPoint page)
{
    (void)flags;
    CDesignerHost* host = GetDesignerHost();
    if (m_nArrangeMode == arrange::MODE_NONE || !host || !m_pProject || m_nHandleState != arrange::HANDLE_NONE)
        return;
    ESScene& scene = m_pProject->m_scene;
    m_bArrangeBusy = true;
    // Pressed with mode 0 in place of the current arrange mode; the element the host reports as
    // selected afterwards becomes the reference.
    scene.EditPointerDown(page, 0, 0);
    m_bArrangeBusy = false;

    CElement* reference = host->GetSelectedElement();
    if (!reference) {
        // A double click that selects nothing ends the multiple selection, but in the other modes
        // only the marks go and the mode stays.
        if (m_nArrangeMode == arrange::MODE_MULTIPLE_SELECTION)
            SetArrangeMode(arrange::MODE_NONE, true);
        else
            ClearSelection();
        Invalidate(false);
        return;
    }
    m_pProject->OnPageShown();
    if (m_nArrangeMode >= arrange::MODE_FROM_LEFT)
        reference->ShowRenderObject();
    const std::vector<CElement*> marked = scene.GetSelection();
    const auto selectNone = [&] {
        m_bArrangeBusy = true;
        host->SelectElement(nullptr);
        m_bArrangeBusy = false;
    };
    // Only this double click's preparation is used: arrays of an earlier one
    // may name elements that are gone since.
    m_arrange.Reset();
    // The mode comparisons here rely on the numeric order of the mode constants. ArrangeSelection
    // stands last so that it runs only for marked elements in a mode that needs preparing; when it
    // fails, the selection is dropped and no history entry is made.
    if (!marked.empty() && m_nArrangeMode < arrange::MODE_MULTIPLE_SELECTION && !ArrangeSelection()) {
        selectNone();
        return;
    }
    std::vector<arrange::ArrangedMove> moves;
    if (!marked.empty())
        moves = arrange::ArrangedPositions(m_nArrangeMode, m_arrange, reference, marked);
    if (m_nArrangeMode <= arrange::MODE_VERTICAL_RIGHT)
        reference->HideRenderObject();
    std::unique_ptr<arrange::EditCopiesEntry> entry = arrange::MakeMovedCopies(moves, host->GetOwner());
    // Cleared before the push, so m_arrange no longer names elements when the host takes over the
    // entry.
    m_arrange.ClearArrays();
    host->PushHistory(std::move(entry));
    selectNone();
    Invalidate(false);
}

void CChildView::OnDesignerCommand(unsigned id, bool withoutChildren)
{
    m_nLastDesignerCommand = id;
    m_bLastDesignerShift = withoutChildren;
}
