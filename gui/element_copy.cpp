// Element copies and assignment, depth within range, positions, and the
// requests about children, which the element hands to the body of its kind:
// an element never walks its children itself.
#include <algorithm>
#include <cstdint>

#include "common/strutil.h"
#include "gui/element.h"
#include "gui/elementbody.h"
#include "gui/elementhost.h"
#include "gui/elementrenderobject.h"
#include "gui/guiservices.h"
#include "gui/elementpage.h"
#include "gui/structuregeneration.h"
#include "gui/texturecache.h"

namespace {

// AddDepth stops at the first limit and ClampDepth at the second, which is 16383. For an element
// at depth 16000 asked to rise by 1000, ClampDepth starts from a change of 383, while AddDepth
// called directly would go to 17000.
constexpr int kDesignDepthMax = 50000;
constexpr int kClampDepthMax = 0x3FFF;

// Button, group, list, slider and graphic bodies hold child elements with depths.
bool HoldsChildren(int kind)
{
    return kind == GUI_KIND_BUTTON || kind == GUI_KIND_GROUP || kind == GUI_KIND_LIST ||
           kind == GUI_KIND_SLIDER || kind == GUI_KIND_GRAPHIC;
}

// Group and list bodies answer names, renames, look-ups and child access.
bool HoldsNamedChildren(int kind)
{
    return kind == GUI_KIND_GROUP || kind == GUI_KIND_LIST;
}

// The value comes in as 64 bits so that callers can add or subtract two ints without overflow
// before the result is brought into range.
int ClampInt(int64_t value, int low, int high)
{
    return static_cast<int>(std::clamp<int64_t>(value, low, high));
}

// The fields a copy shares with its original, fixtype and fixed mark aside.
void CopyCommonFields(const CElement& from, CElement& to)
{
    // These are design values, owners' placement and activation. The run-time rectangle, depth and
    // visibility are left as the target has them, and so are its page, project, parent and body.
    to.m_strName = from.m_strName;
    // The kind goes across without a body to match, so a caller that needs the content must have
    // the body copied afterwards, as Duplicate() does.
    to.m_nKind = from.m_nKind;
    to.m_rect = from.m_rect;
    to.m_nDepth = from.m_nDepth;
    to.m_fVisible = from.m_fVisible;
    to.m_nPos = from.m_nPos;
    to.m_rectClip = from.m_rectClip;
    to.m_ptOrigin = from.m_ptOrigin;
    to.m_ptPageOrigin = from.m_ptPageOrigin;
    to.m_nExpand = from.m_nExpand;
    to.m_nActive = from.m_nActive;
    to.m_pActivationOwner = from.m_pActivationOwner;
    to.m_nLock = from.m_nLock;
    int index = -1, subIndex = -1;
    from.GetIndex(index, subIndex);
    to.m_nIndex = from.m_nIndex;
    to.m_nSubIndex = from.m_nSubIndex;
}

CElement* CloneThroughJson(const CElement& element, bool noChildren)
{
    Json::Value value(Json::objectValue);
    // `noChildren` takes effect in the writing: what is left out of the document here cannot come
    // back when the copy reads it.
    element.WriteJson(value, -1, noChildren);
    // The copy names the same parent as the original but is not put among that parent's children;
    // it belongs to the caller until it is attached.
    auto* copy = new CElement(*element.m_pKinds, element.m_pPage, element.m_pProject, element.m_pParent);
    copy->ReadJson(value, 0, true);
    return copy;
}

}  // namespace

// ---- copies and assignment ----

CElement* CElement::CreateSibling() const
{
    auto* copy = new CElement(*m_pKinds, m_pPage, m_pProject, m_pParent);
    // The common fields leave out the fix type and the fixed mark, so a sibling takes them
    // separately. It still has no body; Duplicate() adds one.
    CopyCommonFields(*this, *copy);
    copy->m_nFixType = m_nFixType;
    copy->m_nFixedMark = m_nFixedMark;
    return copy;
}

void CElement::CopyCommonTo(CElement* target) const
{
    // The target keeps its own fix type and fixed mark, unlike an element made by CreateSibling().
    // A null target or the element itself is left alone.
    if (target && target != this)
        CopyCommonFields(*this, *target);
}

CElement* CElement::Duplicate() const
{
    CElement* copy = CreateSibling();
    // The sibling already has the kind and geometry when the body copies itself into it. Without a
    // body the copy is just the bare node.
    if (const CElementBody* body = Body())
        body->CopyInto(copy);
    return copy;
}

CElement* CElement::CloneViaJson() const
{
    return CloneThroughJson(*this, false);
}

CElement* CElement::CopyTree(CElement* parent) const
{
    // The member-wise copy brings over every plain value, run-time ones included, but also
    // pointers to things the original owns or is linked to. Those are cleared below before
    // anything uses the copy.
    auto* copy = new CElement(*this);
    copy->m_pParent = parent;
    // The render object stays linked to the original alone; the copy starts without one.
    copy->SetRenderObject(nullptr, nullptr);
    copy->m_hTreeItem = nullptr;
    copy->m_pCanvas = nullptr;
    // All body pointers must be null before the body copies itself. AdoptBody() deletes the body
    // it finds held, so a pointer left over from the original would make the copy delete the
    // original's body.
    copy->m_pBody = nullptr;
    copy->m_pImageBody = nullptr;
    copy->m_pTextBody = nullptr;
    copy->m_pButtonBody = nullptr;
    copy->m_pListBody = nullptr;
    copy->m_pSliderBody = nullptr;
    copy->m_pAnimationBody = nullptr;
    copy->m_pSpecialBody = nullptr;
    copy->m_pGroupBody = nullptr;
    copy->m_pGraphicBody = nullptr;
    copy->m_pButtonNode = nullptr;
    copy->m_pGraphicNode = nullptr;
    copy->m_pImageNode = nullptr;
    copy->m_pListNode = nullptr;
    copy->m_pSliderNode = nullptr;
    copy->m_pTextNode = nullptr;
    NoteStructureChanged();
    // The body is copied last, into a node whose parent and cleared slots are final.
    if (const CElementBody* body = Body())
        body->CopyTree(copy);
    return copy;
}

CElement* CRowCopier::CopyOf(const CElement& row)
{
    // Until the document settles, each call writes its row and compares it with the one before.
    // For a template T the first call writes T and returns A read from it; the second call, given
    // A, writes A, and if that equals T's document the settled element is made and used at once.
    if (!m_settled) {
        Json::Value written(Json::objectValue);
        row.WriteJson(written, -1, false);
        // The flag keeps the first call from counting as settled, since there is no earlier
        // document to compare with.
        const bool settled = m_bHaveWritten && written == m_written;
        m_written = std::move(written);
        m_bHaveWritten = true;
        if (settled) {
            // This element is a private master: it is owned here, never handed out, and read
            // without render objects as CopyTree() requires.
            m_settled = std::make_unique<CElement>(*row.m_pKinds, row.m_pPage, row.m_pProject, row.m_pParent);
            m_settled->ReadJson(m_written, 0, true);
            // The text is no longer compared or read once the master exists, so its memory is
            // given back.
            m_written = Json::Value();
        }
    }
    // From here on `row` supplies only the parent of the copy; its content is not looked at again.
    // One copier therefore serves one template and the chain of copies made from it.
    if (m_settled)
        return m_settled->CopyTree(row.m_pParent);
    // Not settled yet: the copy is read from the document just written for this row, so the row is
    // written only once per call.
    auto* copy = new CElement(*row.m_pKinds, row.m_pPage, row.m_pProject, row.m_pParent);
    copy->ReadJson(m_written, 0, true);
    return copy;
}

CElement* CElement::CloneShallowViaJson() const
{
    // Writes the element without its children, so the copy has the node and what its body writes
    // for itself.
    return CloneThroughJson(*this, true);
}

bool CElement::CompareCommon(const CElement* other)
{
    // Null is the only case that returns false; true says that the values were taken over, not
    // that anything differed. The differences are in the change flags.
    if (!other)
        return false;
    // All comparisons come before the assignments further down, which would make both sides equal.
    // Flags are added to those already set; none is cleared here.
    if (m_nActive != other->m_nActive)
        m_nChangeFlags |= GUI_CHANGE_ACTIVATION;
    if (m_fVisible != other->m_fVisible)
        m_nChangeFlags |= GUI_CHANGE_VISIBILITY;
    if (m_rect != other->m_rect || m_ptOrigin != other->m_ptOrigin || m_rectClip != other->m_rectClip) {
        m_nChangeFlags |= GUI_CHANGE_GEOMETRY;
        // Keeps the rectangle from before the change, as m_rect is overwritten below.
        m_rectSaved = m_rect;
    }
    if (m_nDepth != other->m_nDepth) {
        m_nChangeFlags |= GUI_CHANGE_DEPTH;
        // Depth goes through AddDepth() so that the render object and the children follow. Going
        // from 3 to 7 moves the children by 4 as well. It runs before the kind is replaced, so the
        // children are those of the element's present kind.
        AddDepth(other->m_nDepth - m_nDepth);
    }
    if (!CompareExact(m_strName, other->m_strName)) {
        m_nChangeFlags |= GUI_CHANGE_NAME;
        // The old name is saved before it is replaced, and only on a real change, so assigning an
        // equal name keeps the earlier previous name.
        m_strPrevName = m_strName;
        m_strName = other->m_strName;
        NoteStructureChanged();
    }
    m_nKind = other->m_nKind;
    m_rect = other->m_rect;
    m_fVisible = other->m_fVisible;
    m_nPos = other->m_nPos;
    m_rectClip = other->m_rectClip;
    m_ptOrigin = other->m_ptOrigin;
    m_ptPageOrigin = other->m_ptPageOrigin;
    m_nFixType = other->m_nFixType;
    m_nFixedMark = other->m_nFixedMark;
    // The run-time values are made equal to the design values just taken, so a following
    // SaveState() finds no difference in the node itself.
    m_rectRun = m_rect;
    m_nRunDepth = m_nDepth;
    m_fRunVisible = m_fVisible;
    m_nExpand = other->m_nExpand;
    m_nActive = other->m_nActive;
    m_pActivationOwner = other->m_pActivationOwner;
    m_nIndex = other->m_nIndex;
    m_nSubIndex = other->m_nSubIndex;
    m_nLock = other->m_nLock;
    return true;
}

bool CElement::AssignFrom(const CElement* other)
{
    // The node's values come first, and with them the kind, so Body() below is asked for the kind
    // of `other`.
    if (!CompareCommon(other))
        return false;
    CElementBody* body = Body();
    // With no body to fill, the common values are the whole assignment.
    if (!body)
        return true;
    // A body only takes the values of a body of its own kind.
    const CElementBody* source = other->Body();
    // False here does not mean that nothing happened: the common values have already been taken
    // over when the source has no body or the body refuses it.
    return source ? body->AssignFrom(*source) : false;
}

// ---- depth ----

int CElement::MaxDepth() const
{
    int depth = m_nDepth;
    if (const CElementBody* body = HoldsChildren(m_nKind) ? Body() : nullptr)
        depth = std::max(depth, body->MaxDepth(m_nDepth));
    return depth;
}

int CElement::ClampDepth(int change) const
{
    // Turns the wish into the change the element itself can make: at depth 5 a change of -10 ends
    // at 1, so the change becomes -4. The body then gets that figure and may alter it for the
    // children.
    const int depth = ClampInt(int64_t{m_nDepth} + change, 1, kClampDepthMax);
    change = depth - m_nDepth;
    if (const CElementBody* body = HoldsChildren(m_nKind) ? Body() : nullptr)
        change = body->ClampDepth(change);
    return change;
}

void CElement::AddDepth(int change)
{
    // The sum is kept between 1 and 50000, and the run-time depth follows, so design and running
    // GUI show the same depth.
    m_nDepth = ClampInt(int64_t{m_nDepth} + change, 1, kDesignDepthMax);
    m_nRunDepth = m_nDepth;
    if (m_pRenderRole)
        m_pRenderRole->SetDepth(m_nDepth);
    // The children move by the change asked for, not by the clamped one.
    if (CElementBody* body = HoldsChildren(m_nKind) ? Body() : nullptr)
        body->AddDepth(change);
}

void CElement::SetDepthTo(int depth)
{
    // The difference is formed in 64 bits and cut to the int range. For INT32_MIN at depth 1 it
    // would be one below that range; cut, it still takes AddDepth() to its lower limit of 1. The
    // children shift by the difference and do not all land on `depth`.
    AddDepth(ClampInt(int64_t{depth} - m_nDepth, INT32_MIN, INT32_MAX));
}

int CElement::SetDepth(int depth)
{
    // The depth is absolute and is taken as given, without the limits of AddDepth(); the caller
    // keeps it in range. The body receives the same absolute depth, not a change.
    m_nDepth = depth;
    m_nRunDepth = depth;
    if (m_pRenderRole)
        m_pRenderRole->SetDepth(depth);
    if (CElementBody* body = HoldsChildren(m_nKind) ? Body() : nullptr)
        body->SetDepth(depth);
    // Asked after the body has placed the children, so it returns the highest depth now in use by
    // the element and its content.
    return MaxDepth();
}

// ---- positions ----

void CElement::SetRect(const CGuiRect& rect)
{
    // Design, run-time and saved rectangles are set together, so nothing counts as moved
    // afterwards. The render object is not told, in contrast to MoveTo().
    m_rect = rect;
    m_rectRun = rect;
    m_rectSaved = rect;
}

void CElement::MoveTo(int x, int y)
{
    // Shifts by the distance to the new corner: from left 10 to x 25 is 15. The saved rectangle
    // keeps the former place.
    m_rect = m_rect.Offset(x - m_rect.left, y - m_rect.top);
    m_rectRun = m_rect;
    UpdateRenderObject();
}

CGuiPoint CElement::GetOrigin() const
{
    // An element without a parent starts at 0, 0, which ends the climb that GetAbsoluteOrigin()
    // makes through the parents.
    return m_pParent ? m_pParent->GetAbsoluteOrigin() : CGuiPoint{};
}

CGuiPoint CElement::GetAbsoluteOrigin() const
{
    const CGuiPoint parent = GetOrigin();
    // Each level adds its rectangle's corner and its page origin. With the parent at 100, 50, a
    // child at 10, 5 with page origin 0, 40 is at 110, 95.
    return {m_rect.left + m_ptPageOrigin.x + parent.x, m_rect.top + m_ptPageOrigin.y + parent.y};
}

CGuiPoint CElement::GetAbsoluteCenter() const
{
    const CGuiPoint parent = GetOrigin();
    // Halves are whole numbers, so a width of 9 adds 4.
    return {m_rect.left + m_ptPageOrigin.x + parent.x + m_rect.Width() / 2,
            m_rect.top + m_ptPageOrigin.y + parent.y + m_rect.Height() / 2};
}

CGuiPoint CElement::GetNestedPos() const
{
    // The same climb without page origins, so a row's place in the list content does not count.
    // The child that GetAbsoluteOrigin() puts at 110, 95 is at 110, 55 here if its parent has no
    // page origin.
    const CGuiPoint parent = GetParentNestedPos();
    return {m_rect.left + parent.x, m_rect.top + parent.y};
}

CGuiPoint CElement::GetParentNestedPos() const
{
    return m_pParent ? m_pParent->GetNestedPos() : CGuiPoint{};
}

void CElement::MoveToNested(int x, int y)
{
    // The reverse of GetNestedPos(): taking off the parents' sum leaves the position relative to
    // the parent, which MoveTo() expects.
    const CGuiPoint parent = GetParentNestedPos();
    MoveTo(x - parent.x, y - parent.y);
}

bool CElement::IsChildOfContainer() const
{
    if (!m_pParent)
        return false;
    // Groups and lists do not count as containers here; their children get false like top
    // elements.
    const int kind = m_pParent->m_nKind;
    return kind == GUI_KIND_BUTTON || kind == GUI_KIND_SLIDER || kind == GUI_KIND_GRAPHIC;
}

bool CElement::CanMoveFreely() const
{
    if (!m_pParent)
        return true;
    // A graphic's child may move although IsChildOfContainer() is true for it, so the two tests
    // are not opposites.
    const int kind = m_pParent->m_nKind;
    return kind != GUI_KIND_BUTTON && kind != GUI_KIND_SLIDER;
}

// ---- children and names ----

bool CElement::SetChildProperty(int mode, const CString& element, const CString& property, const CString& value,
                                int row)
{
    // Wider than the other child requests, since sliders and graphics answer as well. A button is
    // refused even though it holds children.
    if (!HoldsNamedChildren(m_nKind) && m_nKind != GUI_KIND_SLIDER && m_nKind != GUI_KIND_GRAPHIC)
        return false;
    CElementBody* body = Body();
    return body && body->SetChildProperty(mode, element, property, value, row);
}

void CElement::SetChildValue(const CString& newPage, const CString& mainPage, const CString& controlPage,
                             const CString& lastPage)
{
    if (CElementBody* body = HoldsNamedChildren(m_nKind) ? Body() : nullptr)
        body->SetChildValue(newPage, mainPage, controlPage, lastPage);
}

void CElement::SetChildText(const CString& newMain, const CString& newControl, const CString& newLast,
                            const CString& oldMain, const CString& oldControl, const CString& oldLast)
{
    if (CElementBody* body = HoldsNamedChildren(m_nKind) ? Body() : nullptr)
        body->SetChildText(newMain, newControl, newLast, oldMain, oldControl, oldLast);
}

void CElement::SetName(const CString& newName, const CString& oldName, const CString& page,
                       const CString& controlPage, const CString& lastPage)
{
    // A match on the element's own name ends the request: the page names are not consulted and no
    // child is renamed.
    if (CompareExact(oldName, m_strName)) {
        // Renaming to the same name reports no structure change. The test has to come before the
        // assignment, after which the names would be equal.
        if (!CompareExact(newName, m_strName))
            NoteStructureChanged();
        m_strName = newName;
        return;
    }
    if (CElementBody* body = HoldsNamedChildren(m_nKind) ? Body() : nullptr)
        body->RenameChildren(newName, oldName, page, controlPage, lastPage);
}

CElement* CElement::FindByName(const CString& element, const CString& page, const CString& subPage,
                               const CString& lastPage)
{
    // The element itself is tried first, by name alone; the page names matter only to the body's
    // search among the children.
    if (CompareExact(m_strName, element))
        return this;
    const CElementBody* body = HoldsNamedChildren(m_nKind) ? Body() : nullptr;
    return body ? body->FindChildByName(element, page, subPage, lastPage) : nullptr;
}

void CElement::RenameModule(const CString& newName, const CString& oldName)
{
    if (CElementBody* body = HoldsNamedChildren(m_nKind) ? Body() : nullptr)
        body->RenameModule(newName, oldName);
}

void CElement::ListChildNames(CGuiComboBox* combo, uint16_t filter) const
{
    // The bodies decide here, not the kind: a list body or a group body.
    if (m_pListBody || m_pGroupBody)
        m_pBody->ListChildNames(combo, filter);
}

CElement* CElement::ChildByName(const CString& name) const
{
    const CElementBody* body = HoldsNamedChildren(m_nKind) ? Body() : nullptr;
    return body ? body->ChildByName(name) : nullptr;
}

CElement* CElement::ChildAt(int index) const
{
    // A negative index is refused here, so the body sees 0 or more. FirstChild() hands its index
    // on unchecked.
    if (index < 0)
        return nullptr;
    const CElementBody* body = HoldsNamedChildren(m_nKind) ? Body() : nullptr;
    return body ? body->ChildAt(index) : nullptr;
}

CElement* CElement::FirstChild(int index) const
{
    const CElementBody* body = HoldsNamedChildren(m_nKind) ? Body() : nullptr;
    return body ? body->FirstChild(index) : nullptr;
}

void CElement::ResetChildren()
{
    // A graphic is not among the kinds with named children, so it needs its own branch.
    if (m_nKind == GUI_KIND_GRAPHIC) {
        // AdoptBody() sets the kind's pointer together with m_pBody, so testing the first is
        // enough to use the second.
        if (m_pGraphicBody)
            m_pBody->ResetChildren();
        return;
    }
    if (CElementBody* body = HoldsNamedChildren(m_nKind) ? Body() : nullptr)
        body->ResetChildren();
}

// ---- state, designer and texts ----

void CElement::SaveState()
{
    // The flags are built afresh from the differences between design and run-time values; earlier
    // ones, such as those CompareCommon() left, are dropped.
    m_bTouched = false;
    m_nChangeFlags = 0;
    if (m_fVisible != m_fRunVisible)
        m_nChangeFlags |= GUI_CHANGE_VISIBILITY;
    if (m_rect != m_rectRun)
        m_nChangeFlags |= GUI_CHANGE_GEOMETRY;
    if (m_nDepth != m_nRunDepth)
        m_nChangeFlags |= GUI_CHANGE_DEPTH;
    // The comparisons above must be done by now, as these lines put the run-time values back to
    // the design. An element dragged from left 10 to 40 at run time returns to 10 and has its
    // geometry flag set.
    m_rectSaved = m_rect;
    m_rectRun = m_rect;
    m_nRunDepth = m_nDepth;
    m_fRunVisible = m_fVisible;
    // Every body returns its shown values; the containers walk their children.
    if (CElementBody* body = Body())
        body->SaveState();
    // Updates only after a real difference, and after the body has returned its values too.
    if (m_nChangeFlags != 0)
        Update(0, false);
}

void CElement::RestoreBodies()
{
    // An image reloads its own picture; the containers pass the request on
    // to their children (the list body through its reload role).
    switch (m_nKind) {
    case GUI_KIND_IMAGE:
    case GUI_KIND_BUTTON:
    case GUI_KIND_GROUP:
    case GUI_KIND_SLIDER:
        if (CElementBody* body = Body())
            body->RestoreState();
        break;
    // A list has its own call for this; the kinds not named in the switch have nothing to restore
    // and are skipped.
    case GUI_KIND_LIST:
        if (m_pListBody)
            m_pBody->RestoreBodies();
        break;
    default: break;
    }
}

void CElement::SetLock(int lock, bool notify, bool passOn)
{
    // Any nonzero lock becomes 1, and the body is given this value, not the caller's.
    m_nLock = lock != 0 ? 1 : 0;
    if (passOn) {
        if (CElementBody* body = HoldsChildren(m_nKind) ? Body() : nullptr)
            body->SetLock(m_nLock, notify, passOn);
    }
    // The notice for this element goes out after its children have been locked, and also when the
    // lock did not change.
    if (notify)
        NotifyChanged(1);
}

bool CElement::CollectImages(void* argument, ESTextureCache* cache) const
{
    // Only a missing cache gives false by itself; an element with no body or of a kind without
    // images counts as success, so it does not stop a collection.
    if (!cache)
        return false;
    switch (m_nKind) {
    case GUI_KIND_IMAGE:
        return m_pImageBody ? m_pBody->CollectImages(argument, cache) : true;
    case GUI_KIND_GRAPHIC:
        return m_pGraphicBody ? m_pBody->CollectImages(argument, cache) : true;
    case GUI_KIND_BUTTON:
    case GUI_KIND_GROUP:
    case GUI_KIND_LIST:
    case GUI_KIND_SLIDER:
        if (const CElementBody* body = Body())
            return body->CollectImages(argument, cache);
        return true;
    default: return true;
    }
}

void CElement::Mark()
{
    // The mark lives in the render object alone; for an element without one the request leaves no
    // trace.
    if (m_pRenderRole)
        m_pRenderRole->Mark();
}

void CElement::Unmark()
{
    if (m_pRenderRole)
        m_pRenderRole->Unmark();
}

void CElement::SetRenderState(int state)
{
    // The reference mark (pink mark handles); the activation state is the
    // object's own.
    if (m_pRenderRole)
        m_pRenderRole->SetReference(state != 0);
}

bool CElement::HasEditableText() const
{
    switch (m_nKind) {
    case GUI_KIND_TEXT: return true;
    case GUI_KIND_BUTTON:
    case GUI_KIND_GRAPHIC: {
        const CElementBody* body = Body();
        // Buttons and graphics have editable text only if their body says so, while a text element
        // has it even without a body.
        return body && body->HasEditableText();
    }
    default: return false;
    }
}

CString CElement::GetDisplayText() const
{
    switch (m_nKind) {
    case GUI_KIND_BUTTON:
    case GUI_KIND_TEXT:
    case GUI_KIND_GRAPHIC:
        if (const CElementBody* body = Body())
            return body->GetDisplayText();
        return {};
    default: return {};
    }
}

void CElement::SetButtonTexts(const CString& text)
{
    if (m_nKind == GUI_KIND_BUTTON && m_pButtonBody)
        m_pBody->SetButtonTexts(text);
}

void CElement::ListVariables(CGuiComboBox* combo, uint16_t flags) const
{
    if (!combo)
        return;
    // This entry does not depend on the flags. With both bits set (0x6) the node lists 13 names, 1
    // + 10 + 2, before the body adds its own.
    combo->AddString(u" (S) adjust");
    if (flags & 0x2) {
        for (const char16_t* name : {u" (I) x", u" (I) y", u" (I) width", u" (I) height", u" (I) left", u" (I) top",
                                     u" (I) right", u" (I) bottom", u" (I) position", u" (I) ltrb"})
            combo->AddString(name);
    }
    if (flags & 0x4) {
        combo->AddString(u" (I) depth");
        combo->AddString(u" (I) visible");
    }
    if (const CElementBody* body = Body())
        body->ListVariables(combo, flags);
}

void CElement::SetListSelection(int row)
{
    // A list takes the row and still passes the request on.
    if (m_nKind == GUI_KIND_LIST && m_pListBody && row > 0)
        m_pBody->SetListSelection(row);
    // The request climbs to the top element, a group handing up its own place.
    int up = row;
    // A group replaces the row it was given. If a group with index 2 sits in a list, a request
    // from a child of the group arrives at the list as row 3, whatever number the child passed. A
    // group without an index (-1) hands up 0, which a list does not select.
    if (m_nKind == GUI_KIND_GROUP)
        up = m_nIndex + 1;
    if (m_pParent)
        m_pParent->SetListSelection(up);
}

CSDeviceManager* CElement::GetDeviceManager() const
{
    // The project is reached through the page, not through the element's own project pointer, so
    // an element without a page gets null.
    CElementHost* project = m_pPage ? m_pPage->Project() : nullptr;
    return project ? project->DeviceManager() : nullptr;
}

// ---- the designer's "New Element" set-ups: each leaves the new element as it is ----

bool CElement::SetupGraphicLine() { return true; }
bool CElement::SetupGroupBox() { return true; }
bool CElement::SetupGroupBoxAdv() { return true; }
bool CElement::SetupHexagon() { return true; }
bool CElement::SetupTextBlack() { return true; }
bool CElement::SetupTextWhite() { return true; }
bool CElement::SetupImage() { return true; }
bool CElement::SetupButtonEmpty() { return true; }
bool CElement::SetupButtonWithText() { return true; }
bool CElement::SetupList() { return true; }
bool CElement::SetupSliderVertical() { return true; }
bool CElement::SetupSliderHorizontal() { return true; }
bool CElement::SetupGroup() { return true; }
