// Activation of an element with the page that shows it, its geometry and the
// link to its render object, how a child keeps its container in step, the
// structure operations on containers and pages, and the designer's edge
// gestures.
#include <algorithm>

#include "common/guivocab.h"
#include "common/strutil.h"
#include "gui/buttonnode.h"
#include "gui/element.h"
#include "gui/elementbody.h"
#include "gui/elementhost.h"
#include "gui/elementrenderobject.h"
#include "gui/graphicnode.h"
#include "gui/listnode.h"
#include "gui/elementpage.h"
#include "gui/textnode.h"

namespace {

// Activate, StoreState and ShowRenderObject all get the role's state from here, so an owner gives
// 2 and no owner gives 0 on each of these paths.
int RenderState(void* owner)
{
    return owner ? 2 : 0;
}

// Nothing is clamped: ranges 0..10 and 20..30 give left 20 and right 10, so the caller has to test
// the result with IsEmpty before using it.
CGuiRect Intersect(const CGuiRect& a, const CGuiRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Each edge has its own delta, so one call can move or resize: {10, 10, 50, 40} with only dr = 5
// becomes 45 wide instead of 40.
CGuiRect MoveEdges(const CGuiRect& r, int dl, int dt, int dr, int db)
{
    return {r.left + dl, r.top + dt, r.right + dr, r.bottom + db};
}

}  // namespace

// ---- activation and render link ----

void CElement::Activate(void* owner)
{
    if (m_pRenderRole)
        m_pRenderRole->Activate(RenderState(owner));
    m_pActivationOwner = owner;
    m_nActive = 1;
    // A run visibility of 0 switches off only the body; the element itself keeps its owner and
    // m_nActive = 1.
    if (CElementBody* body = Body()) {
        if (m_fRunVisible == 0.0)
            body->Deactivate();
        else
            body->Activate(owner);
    }
}

// Forgets the owner as well, so a caller that wants to activate the element again must copy
// m_pActivationOwner first, as Update does.
void CElement::Deactivate()
{
    if (m_pRenderRole)
        m_pRenderRole->Hide();
    m_pActivationOwner = nullptr;
    m_nActive = 0;
    if (CElementBody* body = Body())
        body->Deactivate();
}

bool CElement::IsActive()
{
    // The render role decides, and m_nActive is overwritten with its answer. Without a role the
    // result is false even straight after Activate.
    m_nActive = m_pRenderRole && m_pRenderRole->IsActive() ? 1 : 0;
    return m_nActive != 0;
}

void CElement::StoreState()
{
    // Update scales a button's children by the difference between m_rect and m_rectSaved; making
    // them equal first keeps the Update below from scaling.
    m_rectSaved = m_rect;
    // The parent's state wins over the page's. With neither, m_nActive and the owner stay as they
    // were.
    if (m_pParent) {
        m_nActive = m_pParent->IsActive() ? 1 : 0;
        m_pActivationOwner = m_pParent->m_pActivationOwner;
    } else if (m_pPage) {
        m_nActive = m_pPage->IsActive() ? 1 : 0;
        m_pActivationOwner = m_pPage->ActivationOwner();
    }
    // Update asks IsActive, and so the role, before it deactivates anything. The role must be
    // active by now, or Update would take the element for an inactive one.
    if (m_pRenderRole && m_nActive)
        m_pRenderRole->Activate(RenderState(m_pActivationOwner));
    Update(GUI_CHANGE_ALL, false);
}

void CElement::UpdateRenderObject()
{
    // The page origin is already contained in the screen rectangle, while m_ptOrigin is handed
    // over separately. The children are laid out after the element's own bounds are set.
    if (m_pRenderRole)
        m_pRenderRole->SetBounds(GetScreenRect(), m_rectClip, m_ptOrigin);
    if (CElementBody* body = Body())
        body->LayoutChildren();
}

CGuiRect CElement::GetRenderBounds() const
{
    return m_pRenderRole ? m_pRenderRole->GetBounds() : CGuiRect{};
}

bool CElement::IsRendered() const
{
    // Having a render object is not enough: its bounds must also overlap the clip rectangle.
    return m_pRenderRole && !Intersect(m_pRenderRole->GetBounds(), m_rectClip).IsEmpty();
}

// ---- geometry ----

CGuiRect CElement::GetScreenRect() const
{
    return m_rectRun.Offset(m_ptPageOrigin.x, m_ptPageOrigin.y);
}

CGuiPoint CElement::GetScreenPos() const
{
    // Unlike GetScreenRect this adds m_ptOrigin too: with page origin 100, origin 5 and run left
    // 10, the rectangle starts at 110 but the position is 115.
    return {m_ptOrigin.x + m_ptPageOrigin.x + m_rectRun.left, m_ptOrigin.y + m_ptPageOrigin.y + m_rectRun.top};
}

void CElement::SetOrigin(int x, int y)
{
    if (CGuiPoint{x, y} == m_ptOrigin && !m_bBoundsDirty)
        return;
    m_ptOrigin = {x, y};
    UpdateRenderObject();
    m_bBoundsDirty = false;
}

// The value kept is a clip rectangle, not a shift. An unchanged one costs no update of the render
// object and the children.
void CElement::SetOffset(const CGuiRect& clip)
{
    if (clip == m_rectClip)
        return;
    m_rectClip = clip;
    UpdateRenderObject();
}

void CElement::SetPageOrigin(int x, int y)
{
    m_ptPageOrigin = {x, y};
    // The render object is not moved here. The flag makes the next SetOrigin go through even when
    // its coordinates are the same as before.
    m_bBoundsDirty = true;
}

// ---- keeping containers in step ----

void CElement::SyncParentButtonState(bool select)
{
    // Climbs the whole parent chain so that each button or list on the way shows the state or row
    // holding this element. The climb passes select = false, so only the direct parent is
    // selected.
    if (!m_pParent)
        return;
    // m_nIndex is read below and may be out of date after a structure change, so the parent
    // renumbers its children first.
    m_pParent->NumberChildren(-1);
    if (m_pParent->m_pButtonBody) {
        // A button numbers the image and text of state i as 2i and 2i + 1.
        const int row = m_nIndex / 2;
        // Index 5 gives row 2, the third state name; index 8 gives row 4, which has no name and is
        // passed over.
        if (row >= 0 && row < 4)
            m_pParent->m_pButtonNode->ShowStateName(ButtonStateNames[row]);
    }
    // Rows are counted from 1 here, so child 0 asks for row 1.
    if (m_pParent->m_pListBody && m_nIndex >= 0)
        m_pParent->m_pListNode->ShowRow(m_nIndex + 1);
    m_pParent->SyncParentButtonState(false);
    if (select)
        m_pParent->SelectRenderObject();
}

void CElement::SelectRenderObject()
{
    if (m_pRenderRole && m_pRenderRole->IsActive())
        m_pRenderRole->Select();
}

void CElement::ShowRenderObject()
{
    if (m_pRenderRole)
        m_pRenderRole->Activate(RenderState(m_pActivationOwner));
}

void CElement::HideRenderObject()
{
    if (m_pRenderRole)
        m_pRenderRole->Hide();
}

void CElement::NotifyChanged(int flag)
{
    (void)flag;
    // The containers are brought in step before the project hears of the change. The flag plays no
    // part in either step.
    if (m_pParent)
        SyncParentButtonState(true);
    if (m_pProject)
        m_pProject->OnElementChanged(this, 1);
}

void CElement::OnRenderShown()
{
    if (m_pParent)
        SyncParentButtonState(true);
    if (m_pRenderRole && m_pRenderRole->IsActive())
        m_pRenderRole->Grab();
}

void CElement::OnRenderHidden()
{
    if (m_pRenderRole)
        m_pRenderRole->Release();
    // Takes back the selection that SyncParentButtonState(true) gave the direct parent. It goes up
    // one level only, as the selection did.
    if (m_pParent)
        m_pParent->OnRenderReleased();
}

void CElement::OnRenderReleased()
{
    if (m_pRenderRole && m_pRenderRole->IsActive())
        m_pRenderRole->Unselect();
    if (m_pButtonBody)
        m_pButtonNode->ShowValueState();
}

// ---- structure ----

void CElement::NumberChildren(int argument)
{
    if (CElementBody* body = Body())
        body->NumberChildren(argument);
}

bool CElement::GetIndex(int& index, int& subIndex) const
{
    // Both results are -1 until the container has renumbered, so a failed call leaves no old
    // position behind. True only means that there is a container; the index can still be negative.
    index = -1;
    subIndex = -1;
    if (m_pParent)
        m_pParent->NumberChildren(-1);
    else if (m_pPage)
        m_pPage->NumberElements();
    else
        return false;
    index = m_nIndex;
    subIndex = m_nSubIndex;
    return true;
}

bool CElement::DetachChild(int index, int subIndex)
{
    CElementBody* body = Body();
    return body && body->DetachChild(index, subIndex);
}

bool CElement::DetachFromParent()
{
    // The old position is cleared first: if the parent's numbering does not reach this element,
    // DetachChild gets -1 and not the place of another child.
    m_nIndex = -1;
    m_nSubIndex = -1;
    bool removed = false;
    if (m_pParent) {
        m_pParent->NumberChildren(-1);
        removed = m_pParent->DetachChild(m_nIndex, m_nSubIndex);
    } else if (m_pPage) {
        m_nIndex = m_pPage->RemoveElement(this);
        // A sub-index of -2 marks a place on the page itself; AttachChild reads it the same way.
        m_nSubIndex = -2;
        removed = m_nIndex >= 0;
    }
    if (removed)
        Deactivate();
    // The clip of the former container is dropped even when nothing was removed.
    SetOffset(GUI_FULL_AREA);
    return removed;
}

bool CElement::AttachChild(CElement* child, int index, int subIndex)
{
    // The child's page origin is cleared before it is known whether attaching succeeds, so a
    // refused child has lost it too.
    if (child)
        child->SetPageOrigin(0, 0);
    if (subIndex == -2)
        return m_pPage && m_pPage->InsertElement(child, index);
    CElementBody* body = Body();
    return body && body->AttachChild(child, index, subIndex);
}

bool CElement::PlaceElement(CElement* other, int mode, int index, int subIndex)
{
    int own = -1, ownSub = -1;
    // Needed for every mode: an element with neither parent nor page cannot even take a child
    // through mode 4.
    if (!GetIndex(own, ownSub))
        return false;
    // Modes 1 and 2 insert beside this element, mode 4 inside it. With own index 3, mode 1 inserts
    // at 3 and mode 2 at 4.
    if (mode == 1 || mode == 2) {
        const int at = mode == 1 ? own : own + 1;
        if (own < 0)
            return false;
        if (m_pParent)
            return m_pParent->AttachChild(other, at, ownSub);
        if (m_pPage)
            return m_pPage->InsertElement(other, at);
        return false;
    }
    if (mode == 4)
        return AttachChild(other, index, subIndex);
    return false;
}

CElement* CElement::FirstChildElement() const
{
    return ChildAt(0);
}

CElement* CElement::LastChildElement() const
{
    return ChildAt(-1);
}

CElement* CElement::NextSibling() const
{
    if (m_pParent) {
        m_pParent->NumberChildren(-1);
        // Without the test, an index of -1 would turn into 0 and return the first child as the
        // next sibling.
        return m_nIndex >= 0 ? m_pParent->ChildAt(m_nIndex + 1) : nullptr;
    }
    if (!m_pPage)
        return nullptr;
    m_pPage->NumberElements();
    return m_nIndex >= 0 ? m_pPage->ElementAt(m_nIndex + 1) : nullptr;
}

int CElement::NextSiblingIndex() const
{
    // Elements directly on a page get 0 here, although NextSibling does serve them.
    if (!m_pParent)
        return 0;
    m_pParent->NumberChildren(-1);
    return m_nIndex + 1;
}

// ---- designer edge gestures ----

bool CElement::OffsetEdges(int dl, int dt, int dr, int db, bool scale, int grab)
{
    // The deltas count from the start of the gesture, not from the last call: from left 10, a dl
    // of 3 and then 5 gives 13 and then 15.
    if (m_rectGesture.IsEmpty())
        m_rectGesture = m_rect;
    // With a grab the graphic's points take the movement, and m_rect is not set here.
    if (m_pGraphicBody && m_nKind == GUI_KIND_GRAPHIC && grab != 0) {
        m_pGraphicNode->MovePoint(dl, dt, dr, db, grab);
        if (m_pRenderRole)
            m_pRenderRole->BuildGraphic();
        return true;
    }
    const CGuiRect moved = MoveEdges(m_rectGesture, dl, dt, dr, db);
    if (moved == m_rect)
        return false;
    m_rect = moved;
    m_rectRun = m_rect;
    if (m_pButtonBody && m_nKind == GUI_KIND_BUTTON)
        m_pButtonNode->OffsetChildren(dl, dt, dr, db, scale);
    UpdateRenderObject();
    return true;
}

bool CElement::OffsetEdgesScaled(int dl, int dt, int dr, int db, bool scale, int grab)
{
    // Takes the same deltas as OffsetEdges but ends the gesture: each way out clears
    // m_rectGesture, so the next gesture starts from the m_rect of that moment.
    if (m_rectGesture.IsEmpty())
        m_rectGesture = m_rect;
    if (m_pGraphicBody && m_nKind == GUI_KIND_GRAPHIC && grab != 0) {
        m_pGraphicNode->MovePoint(dl, dt, dr, db, grab);
        m_pGraphicNode->ClearSavedPoints();
        if (m_pRenderRole)
            m_pRenderRole->BuildGraphic();
        m_rectGesture = {};
        // The caption keeps a gesture rectangle of its own; left set, it would serve as the start
        // of a later gesture.
        if (CElement* caption = m_pGraphicNode->CaptionElement())
            caption->m_rectGesture = {};
        return true;
    }
    const CGuiRect moved = MoveEdges(m_rectGesture, dl, dt, dr, db);
    if (moved == m_rect) {
        m_rectGesture = {};
        return false;
    }
    m_rect = moved;
    m_rectRun = m_rect;
    // Runs while m_rectGesture still holds the starting rectangle; Update likewise fills that
    // field before its own ScaleChildren call.
    if (m_pButtonBody && m_nKind == GUI_KIND_BUTTON)
        m_pButtonNode->ScaleChildren(dl, dt, dr, db, scale);
    m_rectGesture = {};
    UpdateRenderObject();
    if (m_pTextBody && m_nKind == GUI_KIND_TEXT && m_pTextNode->KeepShownSize()) {
        if (m_pRenderRole)
            m_pRenderRole->BuildString();
    }
    return true;
}

bool CElement::RevertResize(bool plain)
{
    // Worked out before anything is restored, since the steps below overwrite both rectangles. A
    // gesture that came back to its start counts as not moved.
    const bool gestureMoved = !m_rectGesture.IsEmpty() && m_rectGesture != m_rect;
    // With plain set, a graphic is reverted by its rectangle alone and its saved points are left
    // as they are.
    if (m_pGraphicBody && m_nKind == GUI_KIND_GRAPHIC && !plain) {
        m_pGraphicNode->RestoreSavedPoints();
        if (gestureMoved) {
            m_rect = m_rectGesture;
            m_rectRun = m_rect;
        }
        // The caption goes back by its own gesture rectangle, whether or not the graphic's
        // rectangle moved.
        if (CElement* caption = m_pGraphicNode->CaptionElement()) {
            if (!caption->m_rectGesture.IsEmpty()) {
                caption->m_rect = caption->m_rectGesture;
                caption->m_rectRun = caption->m_rect;
                caption->m_rectGesture = {};
            }
        }
        if (m_pRenderRole)
            m_pRenderRole->BuildGraphic();
        m_rectGesture = {};
        return true;
    }
    if (!gestureMoved) {
        m_rectGesture = {};
        return false;
    }
    m_rect = m_rectGesture;
    m_rectRun = m_rect;
    if (m_pButtonBody && m_nKind == GUI_KIND_BUTTON)
        m_pButtonNode->CommitChildren();
    UpdateRenderObject();
    if (m_pTextBody && m_nKind == GUI_KIND_TEXT && m_pTextNode->RevertShownSize()) {
        if (m_pRenderRole)
            m_pRenderRole->BuildString();
    }
    m_rectGesture = {};
    return true;
}

double CElement::GetResizeRatio() const
{
    if (m_nKind == GUI_KIND_GRAPHIC)
        return 0.0;
    const CGuiRect& r = m_rectGesture.IsEmpty() ? m_rect : m_rectGesture;
    // A zero width has no ratio; 0 rather than a NaN that callers would turn into an int.
    if (r.Width() == 0)
        return 0.0;
    return static_cast<double>(r.Width()) / r.Width();
}
