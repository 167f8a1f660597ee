// Edit mode of the render scene: the designer's press and hover tracking,
// the grabbed object's handles, resize and commit into the edit history.
#include <memory>

#include "gui/arrange.h"
#include "gui/copiesentrymaker.h"
#include "gui/edithistory.h"
#include "gui/element.h"
#include "gui/esscene.h"
#include "gui/graphicnode.h"

namespace {

// The bits travel in one int from object to object and are OR-ed on the way, so an object can tell
// from them what those before it did.
constexpr int kTookPointer = 0x1000;   // an object took the press / a hover started
constexpr int kStillHovered = 0x2000;  // the hovered object keeps the pointer
constexpr int kLetGo = 0x4000;         // a grab or a hover ended

constexpr int kHandleZone = 6;  // half the side of a handle's hit square

bool InZone(CGuiPoint point, int x, int y)
{
    // A handle at (100, 40) has a hit square from 94 to 106 across and from 34 to 46 down.
    return CGuiRect{x - kHandleZone, y - kHandleZone, x + kHandleZone, y + kHandleZone}.Contains(point.x, point.y);
}

}  // namespace

// ---- render object --------------------------------------------------------------

int ESObject::EditPointerDown(CGuiPoint point, int toggleMark, int bits)
{
    if (!m_bActive)
        return bits;
    const bool freeEdit = m_pScene && m_pScene->m_nFreeEdit;
    // State 0 rules an object out, and so does state 1 while it is clipped away or hidden. Outside
    // free edit a missing element, a lock or a container parent does the same. Such an object
    // gives up a grab it still holds, and the press point is not looked at.
    const bool letGo = m_nState == 0 || (m_nState == 1 && !(m_bInClip && m_bVisible)) ||
                       (!freeEdit && (!m_pElement || m_pElement->m_nLock || m_pElement->IsChildOfContainer()));
    if (letGo) {
        if (m_bGrabbed) {
            if (m_pScene)
                m_pScene->ClearGrabbed(this);
            bits |= kLetGo;
        }
        return bits;
    }
    if (m_rectBounds.Contains(point.x, point.y)) {
        bits |= kTookPointer;
        // A marking press toggles the mark instead of grabbing, but it still counts as taken, so
        // the scene's walk ends at this object.
        if (toggleMark) {
            if (m_bMarked)
                Unmark();
            else
                Mark();
        } else {
            if (!m_bGrabbed) {
                m_bGrabbed = true;
                UpdateBounds();
            }
            if (m_pScene)
                m_pScene->SetGrabbed(this);
            if (m_pElement)
                m_pElement->NotifyChanged(1);
        }
    } else if (m_bGrabbed) {
        if (m_pScene)
            m_pScene->ClearGrabbed(this);
        bits |= kLetGo;
    }
    return bits;
}

int ESObject::EditPointerOver(CGuiPoint point, int bits)
{
    if (!m_bActive || m_nState == 0)
        return bits;
    // Shared exit for an object that may not keep the hover. kLetGo is reported only if the object
    // had it, so the others pass the bits on unchanged.
    auto letGo = [&] {
        if (m_bHovered) {
            if (m_pScene)
                m_pScene->ClearHover(this);
            bits |= kLetGo;
        }
        m_bHovered = false;
        return bits;
    };
    // An object visited earlier already has the pointer, so this one drops its hover even when the
    // point lies inside its bounds.
    if (bits & (kTookPointer | kStillHovered))
        return letGo();
    const bool freeEdit = m_pScene && m_pScene->m_nFreeEdit;
    if (!freeEdit && (!m_pElement || m_pElement->m_nLock || m_pElement->IsChildOfContainer()))
        return letGo();
    if (!m_rectBounds.Contains(point.x, point.y))
        return letGo();
    if (!m_bHovered) {
        m_bHovered = true;
        if (m_pScene)
            m_pScene->SetHover(this);
        bits |= kTookPointer;
    } else {
        bits |= kStillHovered;
    }
    return bits;
}

// ---- scene ------------------------------------------------------------------------

int ESScene::EditPointerDown(CGuiPoint point, int toggleMark, int bits)
{
    // Topmost first: the first object under the point takes the press.
    for (CVirtualTreeItem* item = m_depthOrder.GetLastItem(); item; item = m_depthOrder.GetPrevSibling(item)) {
        auto* object = static_cast<ESObject*>(m_depthOrder.GetItemData(item));
        if (!object)
            continue;
        bits = object->EditPointerDown(point, toggleMark, bits);
        // kLetGo alone does not end the walk: after one object has let go, another beneath it may
        // still take the same press.
        if (bits & (kTookPointer | kStillHovered))
            return 1;
    }
    return (bits & (kTookPointer | kLetGo)) ? 1 : 0;
}

// Unlike a press, a hover visits the whole depth order, because an object behind the new one may
// still have to let go. When the pointer passes from A to B in front of it, B adds 0x1000, A sees
// that and adds 0x4000, and the result is 1. While it rests on B only 0x2000 is added and the
// result is 0.
int ESScene::EditPointerOver(CGuiPoint point, int bits)
{
    const int incoming = bits;
    for (CVirtualTreeItem* item = m_depthOrder.GetLastItem(); item; item = m_depthOrder.GetPrevSibling(item))
        if (auto* object = static_cast<ESObject*>(m_depthOrder.GetItemData(item)))
            bits = object->EditPointerOver(point, bits);
    // Bits the caller passed in are masked out, so 1 means that a hover started or ended during
    // this very call.
    return (bits & ~incoming & (kTookPointer | kLetGo)) ? 1 : 0;
}

// Tells what lies under the pointer without moving anything: 0 for nothing, 5 for the body, other
// codes for the handles. On a graphic it also passes the index of the point hit to GrabPoint, so
// the call is not a pure query.
int ESScene::EditPointerMove(CGuiPoint point)
{
    if (!m_pGrabbed || !m_pGrabbed->m_pElement || m_pGrabbed->m_pElement->m_nLock)
        return 0;
    CElement& element = *m_pGrabbed->m_pElement;
    const CGuiRect b = m_pGrabbed->GetBounds();
    if (CGraphicNode* graphic = element.m_pGraphicNode) {
        const std::vector<CGuiPoint>& points = graphic->Points();
        // Points past the corner count get no handle. The modulo below joins the last corner to
        // the first, so the closing edge has a middle handle too.
        const int n = std::min(static_cast<int>(points.size()), graphic->CornerCount());
        for (int i = 0; i < n; ++i) {
            const CGuiPoint p{b.left + points[i].x, b.top + points[i].y};
            const CGuiPoint& next = points[(i + 1) % n];
            const CGuiPoint q{b.left + next.x, b.top + next.y};
            if (InZone(point, p.x, p.y)) {
                graphic->GrabPoint(i);
                return 6;
            }
            // The middle of the edge from corner i to the next reports the same index i as the
            // corner; only the code, 8 instead of 6, tells them apart.
            if (InZone(point, (p.x + q.x) / 2, (p.y + q.y) / 2)) {
                graphic->GrabPoint(i);
                return 8;
            }
        }
        return b.Contains(point.x, point.y) ? 5 : 0;
    }
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    struct Handle {
        int x, y, code;
    };
    // Order matters where zones overlap, as the side handles come before the corners. With bounds
    // 0, 0, 40, 10 the left handle sits at (0, 5), so a pointer at (0, 0) gives 12, not the
    // corner's 6.
    const Handle handles[] = {{b.left, cy, 12},  {b.right, cy, 13},     {cx, b.top, 8},     {cx, b.bottom, 9},
                              {b.left, b.top, 6}, {b.right, b.bottom, 7}, {b.right, b.top, 10}, {b.left, b.bottom, 11}};
    for (const Handle& h : handles)
        if (InZone(point, h.x, h.y))
            return h.code;
    return b.Contains(point.x, point.y) ? 5 : 0;
}

CGuiRect ESScene::GetGrabbedRect() const
{
    // With nothing grabbed all four edges are 32767, which callers can tell from an empty
    // rectangle at the origin.
    if (!m_pGrabbed || !m_pGrabbed->m_pElement)
        return {32767, 32767, 32767, 32767};
    return m_pGrabbed->m_pElement->m_rect;
}

float ESScene::GetResizeRatio() const
{
    if (!m_pGrabbed || !m_pGrabbed->m_pElement)
        return 1.0f;
    return static_cast<float>(m_pGrabbed->m_pElement->GetResizeRatio());
}

// The deltas are in the order left, top, right, bottom and go straight to the live element,
// without a history entry; EditPointerUp makes that entry.
int ESScene::ResizeGrabbed(const int deltas[4], int flag, int mode)
{
    if (!m_pGrabbed || !m_pGrabbed->m_pElement)
        return 0;
    return m_pGrabbed->m_pElement->OffsetEdges(deltas[0], deltas[1], deltas[2], deltas[3], flag != 0, mode) ? 1 : 0;
}

int ESScene::EditPointerUp(const int deltas[4], CDesignerHost* host, int flag, int mode)
{
    if (!m_pGrabbed || !m_pGrabbed->m_pElement || !host)
        return 0;
    CElement* element = m_pGrabbed->m_pElement;
    std::unique_ptr<CCopiesEntry> entry = m_pCopiesMaker ? m_pCopiesMaker->NewCopiesEntry() : nullptr;
    // Without an entry the change goes directly to the element, and nothing is pushed to the
    // history.
    if (!entry)
        return element->OffsetEdgesScaled(deltas[0], deltas[1], deltas[2], deltas[3], flag != 0, 0) ? 1 : 0;
    CElement* copy = nullptr;
    if (element->m_pGraphicBody && mode != 0) {
        // A graphic's point: the changed element is copied, then the
        // original takes its points back; the entry applies the copy.
        element->OffsetEdges(deltas[0], deltas[1], deltas[2], deltas[3], flag != 0, mode);
        copy = element->Duplicate();
        if (copy)
            entry->m_nActionKind = EditHistoryEntry::ACTION_GRAPHIC_BY_DUPLICATE;
        element->RevertResize(false);
    } else {
        // The revert comes before m_rect is read, because the deltas are added to the rectangle
        // the element has after it. From 10, 10, 60, 30 the deltas 5, 0, 5, 0 give the copy 15,
        // 10, 65, 30, while the original is not given the new rectangle here.
        element->RevertResize(true);
        copy = element->CreateSibling();
        if (copy) {
            const CGuiRect r = element->m_rect;
            copy->SetRect({r.left + deltas[0], r.top + deltas[1], r.right + deltas[2], r.bottom + deltas[3]});
            entry->m_nActionKind = EditHistoryEntry::ACTION_MOVE_BY_COPIES;
        }
    }
    // The copy belongs to the entry alone, free of page and project.
    entry->AddDetached(element, copy);
    entry->m_nTargetKind = EditHistoryEntry::TARGET_CANVAS_ELEMENTS;
    entry->m_pOwner = host->GetOwner();
    // Ownership of the entry passes to the host, so its fields must be filled in before this call
    // and not touched after it.
    host->PushHistory(std::move(entry));
    return 1;
}

// The grab itself is not cleared here; only the element's resize is taken back, and 1 means that
// RevertResize reported success.
int ESScene::EditCancel(int flag)
{
    if (!m_pGrabbed || !m_pGrabbed->m_pElement)
        return 0;
    return m_pGrabbed->m_pElement->RevertResize(flag != 0) ? 1 : 0;
}

std::vector<CElement*> ESScene::GetSelection() const
{
    std::vector<CElement*> elements;
    GetSelection(elements);
    return elements;
}

