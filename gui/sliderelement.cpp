// Slider body (kind 6): a value between a minimum and a maximum, shown by up
// to six child elements (two track images, the knob button and three value
// texts). In emulation the knob follows the pointer; every change of the
// rounded value is reported to the owning device through the project.
#include "gui/sliderelement.h"

#include <algorithm>
#include <cmath>
#include <climits>

#include "common/guivocab.h"
#include "common/strutil.h"
#include "common/wordlookup.h"
#include "gui/bodyjson.h"
#include "gui/guijson.h"
#include "gui/buttonelement.h"
#include "gui/element.h"
#include "gui/elementhost.h"
#include "gui/guiservices.h"
#include "gui/imageelement.h"
#include "gui/page.h"
#include "gui/structuregeneration.h"
#include "gui/textelement.h"

namespace {

// Keeps two sets of numbers: design values, which are saved, and live values, which the pointer
// and the named properties change. ApplyValue turns the live value into texts and a knob offset,
// and LayoutChildren places the children from that offset, so it has to run second. The slot table
// and the two order lists drive the loops over the children; m_nFlags says which children are
// wanted, the slot pointers which exist. A drag runs through PointerInput and FollowPointer and
// ends in DragKnob, sharing m_ptLast, where (0, 0) means no drag is under way.
struct SlotInfo {
    const char* key;
    // The slot's bit in m_nFlags. Several methods test the text of the current value with a
    // literal 0x8, so that row's bit must stay equal to it.
    uint16_t bit;
    int kind;
    int createdDepth;  // above the slider's own depth, for a new child
    int depthOffset;   // above the slider's own depth, when the depths are renumbered
    int treeIcon;
};

// Indexed by CSliderElement::ChildSlot.
constexpr SlotInfo kSlots[CSliderElement::SLOT_COUNT] = {
    {"imageMin", 0x1, GUI_KIND_IMAGE, 1, 1, 24},   {"imageMax", 0x2, GUI_KIND_IMAGE, 2, 2, 25},
    {"buttonCur", 0x4, GUI_KIND_BUTTON, 3, 5, 26}, {"textCur", 0x8, GUI_KIND_TEXT, 4, 7, 27},
    {"textMin", 0x10, GUI_KIND_TEXT, 4, 3, 28},    {"textMax", 0x20, GUI_KIND_TEXT, 4, 4, 29},
};

// The document's order of the children (reading, writing, child properties).
constexpr int kDocumentOrder[CSliderElement::SLOT_COUNT] = {
    CSliderElement::SLOT_IMAGE_MIN, CSliderElement::SLOT_TEXT_MIN,   CSliderElement::SLOT_IMAGE_MAX,
    CSliderElement::SLOT_TEXT_MAX,  CSliderElement::SLOT_BUTTON_CUR, CSliderElement::SLOT_TEXT_CUR,
};

// The tree's and the creation order of the children.
constexpr int kTreeOrder[CSliderElement::SLOT_COUNT] = {
    CSliderElement::SLOT_IMAGE_MIN, CSliderElement::SLOT_IMAGE_MAX, CSliderElement::SLOT_BUTTON_CUR,
    CSliderElement::SLOT_TEXT_CUR,  CSliderElement::SLOT_TEXT_MIN,  CSliderElement::SLOT_TEXT_MAX,
};

// Where a track image that does not meet the visible area is parked.
constexpr CGuiRect kOutsideArea{32766, 32766, 32767, 32767};

// Truncation toward zero that never turns a NaN or an out-of-range real into
// an undefined int.
int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    // Cutting the fraction first lets the limits be compared with whole numbers: 2.9 becomes 2,
    // -2.9 becomes -2, and 3e9 ends at INT_MAX.
    v = std::trunc(v);
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

int ClampToInt(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Keeps v inside [a, b] or [b, a], whichever order the bounds come in.
double ClampBetween(double v, double lo, double hi)
{
    // A slider may run from 10 down to 0, so the bounds are put in order first; 12 then gives 10.
    // A NaN fails both comparisons and comes back unchanged, which is why callers that store the
    // result test for it.
    if (hi < lo)
        std::swap(lo, hi);
    if (v < lo)
        v = lo;
    if (v > hi)
        v = hi;
    return v;
}

// A real as the value texts show it: single precision, "%f".
CString RealText(double v)
{
    // The narrowing to float shows in large numbers: 16777217 is printed as 16777216.000000.
    return CString::Formatted(u"%f", static_cast<double>(static_cast<float>(v)));
}

// The sums are made in 64 bits, so two large coordinates cannot overflow. Halves are cut toward
// zero: left 10 and right 21 give 15.
CGuiPoint Centre(const CGuiRect& r)
{
    return {ClampToInt((static_cast<long long>(r.left) + r.right) / 2),
            ClampToInt((static_cast<long long>(r.top) + r.bottom) / 2)};
}

// Fills `out` even when the rectangles do not meet, so it may be used only after a true result.
// Spans 0 to 50 and 40 to 100 give 40 to 50.
bool Intersect(const CGuiRect& a, const CGuiRect& b, CGuiRect& out)
{
    out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return !out.IsEmpty();
}

}  // namespace

CSliderElement::CSliderElement(CElement* element, CElementPage* page, CElementHost* project)
    : CElementBody(element, element, page, project)
{
}

CSliderElement::~CSliderElement()
{
    DropRenderObject();
    DeleteChildren();
}

// The one place that ties a slot number to its member. It returns the member's address so that
// callers can fill or clear the slot, and null for a number outside the six slots.
CElement** CSliderElement::SlotPointer(int slot)
{
    switch (slot) {
    case SLOT_IMAGE_MIN: return &m_pImageMin;
    case SLOT_IMAGE_MAX: return &m_pImageMax;
    case SLOT_BUTTON_CUR: return &m_pButtonCur;
    case SLOT_TEXT_CUR: return &m_pTextCur;
    case SLOT_TEXT_MIN: return &m_pTextMin;
    case SLOT_TEXT_MAX: return &m_pTextMax;
    default: return nullptr;
    }
}

CElement* CSliderElement::ChildInSlot(int slot) const
{
    CElement** p = const_cast<CSliderElement*>(this)->SlotPointer(slot);
    return p ? *p : nullptr;
}

CElement* CSliderElement::KnobElement() const
{
    return m_pButtonCur;
}

// The slider owns its children. Each slot is cleared before its child is deleted, so code that
// runs during the deletion finds an empty slot and not a dying element. The structure change is
// noted once, and only if a child existed.
void CSliderElement::DeleteChildren()
{
    bool any = false;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        CElement** p = SlotPointer(slot);
        CElement* child = *p;
        *p = nullptr;
        any = any || child;
        delete child;
    }
    if (any)
        NoteStructureChanged();
}

// Without a project this is false, so value changes then go into the design values as well.
bool CSliderElement::IsPreview() const
{
    return m_pProject && m_pProject->IsPreviewMode();
}

void CSliderElement::Reset()
{
    DeleteChildren();
    m_fValue = 0.0;
    m_nType = 0;
    m_nSteps = 1;
    m_nLength = 1;
    m_fMin = 0.0;
    m_fMax = 1.0;
    m_nTextType = 0;
    // Sets all six slot bits although the slots are empty now; CreateMissingChildren makes
    // elements for bits that have none.
    m_nFlags = 0x3F;
    m_ptKnob = {};
    m_nLinked = 0;
    m_strLink = CString();
    m_strLinkKey = u"value";
    m_fLiveValue = 0.0;
    m_nLiveSteps = 1;
    m_nLiveLength = 1;
    m_fLiveMin = 0.0;
    m_fLiveMax = 1.0;
    m_ptLast = {};
    m_hTreeItem = nullptr;
}

// ---- JSON ----

void CSliderElement::WriteJson(Json::Value& target, int index, bool noChildren) const
{
    Json::Value& object = BodyJsonTarget(target, index);
    object["value"] = m_fValue;
    // The clamp keeps the table index within 0 to 7, so a type of 12 is written with the name in
    // row 7.
    object["type"] = ToStdString(SliderLayoutNames[std::clamp(m_nType, 0, 7)]);
    object["nSteps"] = m_nSteps;
    object["min"] = m_fMin;
    object["max"] = m_fMax;
    object["length"] = m_nLength;
    object["textType"] = ToStdString(SliderMoveModes[std::clamp(m_nTextType, 0, 3)]);
    object["flags"] = m_nFlags;
    // A child is written only if it exists and its bit is set, so clearing a bit drops the child
    // from the document while the element stays in memory.
    for (int slot : kDocumentOrder) {
        const CElement* child = ChildInSlot(slot);
        if (!child || (m_nFlags & kSlots[slot].bit) == 0)
            continue;
        Json::Value childObject(Json::objectValue);
        child->WriteJson(childObject, -1, noChildren);
        object[kSlots[slot].key] = childObject;
    }
    if (m_nLinked) {
        object["link"] = EscapeUnicode(m_strLink);
        object["lkey"] = EscapeUnicode(m_strLinkKey);
    }
}

bool CSliderElement::ReadJson(const Json::Value& value, int, bool noRenderObjects)
{
    // The value is read into a local and checked before Reset, so a document without it leaves the
    // slider and its children as they were.
    double number = 0.0;
    if (!value.isObject() || !BodyJsonReal(value, "value", number))
        return false;
    Reset();
    // The bits are rebuilt from the children found, and the document's own flags can only add to
    // them. An imageMin and a buttonCur give 0x5; flags of 0x8 make that 0xD, with no element yet
    // behind the added bit.
    m_nFlags = 0;
    m_fValue = number;
    if (JsonWordMember(value, "link", m_strLink))
        m_nLinked = 1;
    JsonWordMember(value, "lkey", m_strLinkKey);
    ReadJsonWord(value, "type", SliderLayoutNames, 7, m_nType);
    GuiJsonInt(value, "nSteps", m_nSteps);
    BodyJsonReal(value, "min", m_fMin);
    BodyJsonReal(value, "max", m_fMax);
    GuiJsonInt(value, "length", m_nLength);
    ReadJsonWord(value, "textType", SliderMoveModes, 3, m_nTextType);
    for (int slot : kDocumentOrder) {
        const Json::Value& childValue = value[kSlots[slot].key];
        if (childValue.isNull())
            continue;
        auto* child = new CElement(*m_pElement->m_pKinds, m_pPage, m_pProject, m_pElement);
        child->ReadJson(childValue, 0, noRenderObjects);
        *SlotPointer(slot) = child;
        m_nFlags |= kSlots[slot].bit;
        NoteStructureChanged();
    }
    int flags = 0;
    if (GuiJsonInt(value, "flags", flags))
        m_nFlags |= static_cast<uint16_t>(flags);
    if (!noRenderObjects && m_pProject && m_pElement) {
        RenewRenderObject();
    }
    // ApplyValue works on the live numbers, so they have to take the values just read before it is
    // called.
    m_fLiveValue = m_fValue;
    m_nLiveSteps = m_nSteps;
    m_nLiveLength = m_nLength;
    m_fLiveMin = m_fMin;
    m_fLiveMax = m_fMax;
    // When render objects are not wanted, the knob offset and the value texts are left alone here;
    // RefreshRenderObjects calls ApplyValue later.
    if (!noRenderObjects)
        ApplyValue();
    return true;
}

// ---- copies ----

void CSliderElement::CopyValuesFrom(const CSliderElement& from)
{
    // Takes numbers, flags and link texts only. Children and the drag position are left out, so a
    // caller that needs children has to provide them itself.
    m_fValue = from.m_fValue;
    m_nSteps = from.m_nSteps;
    m_nType = from.m_nType;
    m_nLength = from.m_nLength;
    m_nFlags = from.m_nFlags;
    m_fMin = from.m_fMin;
    m_fMax = from.m_fMax;
    m_nTextType = from.m_nTextType;
    m_ptKnob = from.m_ptKnob;
    m_nLinked = from.m_nLinked;
    m_strLink = from.m_strLink;
    // A copy shows the design values it took.
    m_fLiveValue = m_fValue;
    m_nLiveSteps = m_nSteps;
    m_nLiveLength = m_nLength;
    m_fLiveMin = m_fMin;
    m_fLiveMax = m_fMax;
}

CElementBody* CSliderElement::CopyTree(CElement* owner) const
{
    // The loop below gives each of the six slots its own copy or null, so the two bodies do not
    // share a child that both would delete. The owner must not be null, since it adopts the copy.
    auto* copy = new CSliderElement(*this);
    copy->TakeOwner(owner, owner);
    copy->m_hTreeItem = nullptr;
    for (CElement* CSliderElement::*slot : {&CSliderElement::m_pImageMin, &CSliderElement::m_pTextMin,
                                           &CSliderElement::m_pImageMax, &CSliderElement::m_pTextMax,
                                           &CSliderElement::m_pButtonCur, &CSliderElement::m_pTextCur})
        copy->*slot = this->*slot ? (this->*slot)->CopyTree(owner) : nullptr;
    return owner->AdoptBody(&CElement::m_pSliderBody, copy);
}

CElementBody* CSliderElement::CopyInto(CElement* owner) const
{
    // The copy gets the values and slot bits but no children. Without an owner it is returned
    // unadopted and belongs to the caller.
    auto* copy = new CSliderElement(owner, m_pPage, m_pProject);
    copy->CopyValuesFrom(*this);
    return owner ? owner->AdoptBody(&CElement::m_pSliderBody, copy, this) : copy;
}

bool CSliderElement::AssignFrom(const CElementBody& other)
{
    const auto* from = dynamic_cast<const CSliderElement*>(&other);
    if (!from)
        return false;
    // The differences have to be noted before CopyValuesFrom makes both sides equal. They are only
    // marked on the element; Update does the work for these flags.
    if (m_pElement) {
        if (from->m_fValue != m_fValue)
            m_pElement->m_nChangeFlags |= GUI_CHANGE_VALUE;
        if (from->m_nFlags != m_nFlags)
            m_pElement->m_nChangeFlags |= GUI_CHANGE_CHILDREN;
    }
    CopyValuesFrom(*from);
    return true;
}

// ---- owners and children ----

void CSliderElement::SetOwners(CElementPage* page, CElementHost* project)
{
    m_pPage = page;
    m_pProject = project;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (CElement* child = ChildInSlot(slot))
            child->SetOwners(page, project, m_pElement, false);
    }
}

void CSliderElement::SetFixType(int fixtype, bool recurse)
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (CElement* child = ChildInSlot(slot))
            child->SetFixType(fixtype, recurse);
    }
}

void CSliderElement::NumberChildren(int argument)
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (CElement* child = ChildInSlot(slot)) {
            // The index is the slot number, the same number DetachChild and AttachChild take.
            child->m_nIndex = slot;
            child->m_nSubIndex = argument;
        }
    }
}

bool CSliderElement::DetachChild(int index, int)
{
    // Empties the slot without deleting, so the caller has to hold the child's pointer already and
    // owns it from here on. The slot's bit stays set, so a later CreateMissingChildren puts a new
    // element there.
    CElement** p = SlotPointer(index);
    if (!p || !*p)
        return false;
    *p = nullptr;
    NoteStructureChanged();
    return true;
}

bool CSliderElement::AttachChild(CElement* child, int index, int)
{
    CElement** p = SlotPointer(index);
    // The test for a null `p` comes before the table is indexed, so a bad slot number never
    // reaches kSlots. An occupied slot or a child of another kind is refused too, and the child
    // then stays with the caller.
    if (!m_pElement || !child || !p || *p || child->m_nKind != kSlots[index].kind)
        return false;
    *p = child;
    child->SetOwners(m_pPage, m_pProject, m_pElement, false);
    NoteStructureChanged();
    LayoutChildren();
    // The child is deactivated whatever state it came in, then activated with this slider's owner
    // if the slider is active.
    child->Deactivate();
    if (m_pElement->IsActive())
        child->Activate(m_pElement->m_pActivationOwner);
    return true;
}

void CSliderElement::CreateMissingChildren()
{
    if (!m_pElement)
        return;
    for (int slot : kTreeOrder) {
        CElement** p = SlotPointer(slot);
        // Slots that are not wanted or already filled are skipped, so repeated calls add nothing.
        if ((m_nFlags & kSlots[slot].bit) == 0 || *p)
            continue;
        auto* child = new CElement(*m_pElement->m_pKinds, m_pPage, m_pProject, m_pElement);
        child->m_strName = u"Empty";
        child->m_nKind = kSlots[slot].kind;
        child->CreateBody();
        // In a slider at depth 10 a new knob gets 13. SetDepth uses the other offset column and
        // would move it to 15.
        child->m_nDepth = m_pElement->m_nDepth + kSlots[slot].createdDepth;
        child->m_nRunDepth = child->m_nDepth;
        if (m_pProject) {
            ESObject* object = kSlots[slot].kind == GUI_KIND_IMAGE
                                   ? m_pProject->CreateImageObject(child, CString())
                                   : m_pProject->CreateRenderObject(child);
            // The child's body keeps the object it draws with.
            if (child->m_pImageBody)
                child->m_pImageBody->m_pRenderObject = object;
            else if (child->m_pButtonBody)
                child->m_pButtonBody->m_pRenderObject = object;
            else if (child->m_pTextBody)
                child->m_pTextBody->m_pRenderObject = object;
            child->SetRenderObject(object, m_pProject->RenderRole(object));
        }
        *p = child;
        NoteStructureChanged();
    }
}

void CSliderElement::InsertTreeItems(CGuiTreeCtrl* tree, HTREEITEM parent)
{
    m_hTreeItem = parent;
    if (!tree)
        return;
    for (int slot : kTreeOrder) {
        // A wanted slot without an element still gets a row, blank but with the slot's icon; a
        // slot whose bit is clear gets none.
        if ((m_nFlags & kSlots[slot].bit) == 0)
            continue;
        const int icon = kSlots[slot].treeIcon;
        if (CElement* child = ChildInSlot(slot))
            child->InsertTreeItem(tree, parent, icon);
        else
            tree->InsertItem(u"    ", icon, icon, parent);
    }
}

// ---- render link, changes and activation ----

void CSliderElement::RemoveRenderObjects()
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (CElement* child = ChildInSlot(slot))
            child->RemoveRenderObjects();
    }
    DropRenderObject();
}

void CSliderElement::RefreshRenderObjects()
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (CElement* child = ChildInSlot(slot))
            child->RefreshRenderObjects();
    }
    if (m_pProject && m_pElement) {
        RenewRenderObject();
    }
    // Comes last so that the texts and the knob offset are set again once the render objects have
    // been renewed.
    ApplyValue();
}

void CSliderElement::Update(unsigned flags)
{
    if ((flags & GUI_CHANGE_VALUE) != 0) {
        m_fValue = ClampBetween(m_fValue, m_fMin, m_fMax);
        ApplyValue();
        LayoutChildren();
    }
    if ((flags & GUI_CHANGE_CHILDREN) != 0) {
        // New children start out without activation, so an active slider activates its children
        // again after making them.
        CreateMissingChildren();
        if (m_pElement && m_pElement->IsActive())
            Activate(m_pElement->m_pActivationOwner);
    }
}

void CSliderElement::LayoutChildren()
{
    if (!m_pElement)
        return;
    const CGuiPoint pos = m_pElement->GetScreenPos();
    const CGuiRect clip = m_pElement->GetClipRect();
    const bool vertical = SliderIsVertical(m_nType);

    // Splits the track at the knob. With a horizontal track of 0 to 100, the slider at x 20, a
    // length of 100 and a knob offset of 30, the minimum image shows 50 to 120 and the maximum
    // image 20 to 50. On a vertical track the offset is -30, so the minimum image shows 20 to 90
    // and the maximum image 90 to 120.
    auto placeTrack = [&](CElement* child, bool minEnd) {
        // Wide arithmetic: lengths and offsets come from documents and devices.
        long long left = static_cast<long long>(child->m_rectRun.left) + pos.x;
        long long top = static_cast<long long>(child->m_rectRun.top) + pos.y;
        long long right = static_cast<long long>(child->m_rectRun.right) + pos.x;
        long long bottom = static_cast<long long>(child->m_rectRun.bottom) + pos.y;
        if (minEnd) {
            if (vertical)
                bottom += m_ptKnob.y;
            else
                left += m_ptKnob.x;
        } else {
            if (vertical)
                top += static_cast<long long>(m_nLength) + m_ptKnob.y;
            else
                right -= static_cast<long long>(m_nLength) - m_ptKnob.x;
        }
        const CGuiRect area{ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom)};
        CGuiRect shown;
        child->SetOffset(Intersect(area, clip, shown) ? shown : kOutsideArea);
        child->SetOrigin(pos.x, pos.y);
    };
    auto placeAt = [&](CElement* child, CGuiPoint origin) {
        child->SetOffset(clip);
        child->SetOrigin(origin.x, origin.y);
    };
    // Added in 64 bits and then clamped, since an offset can lie near the limits of int.
    const CGuiPoint knob{ClampToInt(static_cast<long long>(pos.x) + m_ptKnob.x),
                         ClampToInt(static_cast<long long>(pos.y) + m_ptKnob.y)};
    if (m_pImageMin)
        placeTrack(m_pImageMin, true);
    if (m_pTextMin)
        placeAt(m_pTextMin, pos);
    if (m_pImageMax)
        placeTrack(m_pImageMax, false);
    if (m_pTextMax)
        placeAt(m_pTextMax, pos);
    if (m_pButtonCur)
        placeAt(m_pButtonCur, knob);
    if (m_pTextCur)
        placeAt(m_pTextCur, SliderTextMovesWithKnob(m_nTextType) ? knob : pos);
}

void CSliderElement::Activate(void* owner)
{
    for (int slot : kDocumentOrder) {
        CElement* child = ChildInSlot(slot);
        // The text of the current value is left to the end because it alone may have to wait until
        // the slider is held.
        if (!child || slot == SLOT_TEXT_CUR)
            continue;
        if ((m_nFlags & kSlots[slot].bit) != 0)
            child->Activate(owner);
        else
            child->Deactivate();
    }
    if (!m_pTextCur)
        return;
    // This text needs its bit and a project. In preview a text shown only while held is left in
    // the state it has; PointerInput activates it.
    if ((m_nFlags & 0x8) == 0 || !m_pProject)
        m_pTextCur->Deactivate();
    else if (SliderTextOnlyWhileHeld(m_nTextType) && IsPreview())
        return;  // hidden until the slider is held
    else
        m_pTextCur->Activate(owner);
}

void CSliderElement::Deactivate()
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (CElement* child = ChildInSlot(slot))
            child->Deactivate();
    }
}

// ---- value ----

double CSliderElement::ClampToRange(double v) const
{
    return ClampBetween(v, m_fLiveMin, m_fLiveMax);
}

void CSliderElement::ApplyValue()
{
    if (SliderIsStepped(m_nType) && m_nLiveSteps > 1) {
        // N positions have N - 1 gaps. A range of 0 to 10 with 6 steps gives a step of 2, so 6.9
        // becomes 6 and 7.0 becomes 8. The test for more than one step also keeps the divisor
        // above zero.
        const double step = (m_fLiveMax - m_fLiveMin) / (m_nLiveSteps - 1);
        // An empty range has no steps: the value stays as it is.
        if (step != 0.0 && std::isfinite(step))
            m_fLiveValue = step * std::trunc(m_fLiveValue / step + 0.5);
    }
    // Outside preview the live value becomes the design value, which is what WriteJson saves. In
    // preview the design value stays, and SaveState goes back to it.
    if (!IsPreview())
        m_fValue = m_fLiveValue;
    if (m_pTextCur)
        m_pTextCur->SetProperty(u"format", RealText(m_fLiveValue), 0);
    if (m_pTextMin)
        m_pTextMin->SetProperty(u"format", RealText(m_fLiveMin), 0);
    if (m_pTextMax)
        m_pTextMax->SetProperty(u"format", RealText(m_fLiveMax), 0);
    // Zeroed first, so an empty range leaves the knob at the start of the track and is not divided
    // by.
    m_ptKnob = {};
    if (m_fLiveMax != m_fLiveMin) {
        // A value of 3 in 0 to 10 on a length of 200 gives 60. A horizontal knob moves 60 to the
        // right; a vertical one gets -60, which is upward. INT_MIN has no positive counterpart in
        // int, so it is replaced by INT_MAX instead of being negated.
        const int k = TruncToInt((m_fLiveValue - m_fLiveMin) * m_nLiveLength / (m_fLiveMax - m_fLiveMin));
        if (SliderIsVertical(m_nType))
            m_ptKnob = {0, k == INT_MIN ? INT_MAX : -k};
        else
            m_ptKnob = {k, 0};
    }
}

// ---- pointer input ----

bool CSliderElement::FollowPointer(int x, int y)
{
    const double range = m_fLiveMax - m_fLiveMin;
    // Without travel or without a range the knob cannot move the value.
    if (range == 0.0 || m_nLiveLength == 0)
        return false;
    // Pixels per unit: a length of 200 over a range of 10 gives 20, so 40 pixels to the right, or
    // 40 up on a vertical slider, add 2. The movement counts from m_ptLast, not from the edge of
    // the track, and is worked out in doubles so that the subtraction cannot overflow.
    const double ppu = m_nLiveLength / range;
    const double dx = static_cast<double>(x) - m_ptLast.x;
    const double dy = static_cast<double>(y) - m_ptLast.y;
    double n = SliderIsVertical(m_nType) ? m_fLiveValue - dy / ppu : m_fLiveValue + dx / ppu;
    n = ClampToRange(n);
    // At the end of the range a further pull gives the same number, so nothing is redrawn or
    // reported. A NaN is turned away before it can be stored.
    if (n == m_fLiveValue || std::isnan(n))
        return false;
    // Both roundings are taken before the live value is replaced. A move from 2.2 to 2.4 rounds to
    // 2 twice and reports nothing; 2.4 to 2.6 reports 3.
    const int after = TruncToInt(n + 0.5);
    const int before = TruncToInt(m_fLiveValue + 0.5);
    m_fLiveValue = n;
    ApplyValue();
    LayoutChildren();
    if (m_pElement && m_pElement->m_pParent)
        m_pElement->m_pParent->SetListSelection(0);
    if (m_pProject && m_pElement && after != before)
        m_pProject->ReportSliderMoved(m_pElement->m_strName, CString::Formatted(u"%d", after));
    return true;
}

bool CSliderElement::PointerInput(int x, int y)
{
    if (!m_pElement)
        return false;
    if (m_ptLast == CGuiPoint{}) {
        // A new drag starts from the knob's centre.
        if (m_pButtonCur) {
            // The first movement is measured from the knob's centre to the pointer, so a press
            // beside the centre already moves the value by that distance.
            m_ptLast = Centre(m_pButtonCur->GetRenderBounds());
        } else if (!m_pImageMin && !m_pImageMax) {
            m_ptLast = Centre(m_pElement->GetRenderBounds());
        } else {
            // No knob: the knob's place on the track, at the value's distance
            // from the minimum end of the image.
            const CElement* track = m_pImageMax ? m_pImageMax : m_pImageMin;
            const CGuiRect bounds = track->GetRenderBounds();
            const double range = m_fLiveMax - m_fLiveMin;
            // A value of 3 in 0 to 10 on a length of 200 lies 60 along the track; with the image's
            // left edge at 50 the drag starts at x 110. An empty range starts at the edge itself.
            const int along =
                range == 0.0 ? 0 : TruncToInt((m_fLiveValue - m_fLiveMin) * m_nLiveLength / range);
            m_ptLast = Centre(bounds);
            if (SliderIsVertical(m_nType))
                m_ptLast.y = ClampToInt(static_cast<long long>(bounds.bottom) - along);
            else
                m_ptLast.x = ClampToInt(static_cast<long long>(bounds.left) + along);
        }
    }
    // The knob shows as pressed even if the value does not change; DragKnob sets it back to up.
    if (m_pButtonCur)
        m_pButtonCur->SetProperty(u"value", u"down", 0);
    if (m_pTextCur && (m_nFlags & 0x8) != 0 && SliderTextOnlyWhileHeld(m_nTextType))
        m_pTextCur->Activate(nullptr);
    const bool changed = FollowPointer(x, y);
    // Stored after FollowPointer, which still needs the previous point. The next call then
    // measures only the new movement.
    m_ptLast = {x, y};
    return changed;
}

bool CSliderElement::DragKnob(int x, int y)
{
    bool changed = false;
    // Handles the end of a drag. GUI_NO_POINT stands for an end without a position, and an empty
    // m_ptLast for no drag in progress; in both cases the value stays, but the text and the knob
    // below are still put back.
    if (CGuiPoint{x, y} != GUI_NO_POINT && m_ptLast != CGuiPoint{})
        changed = FollowPointer(x, y);
    if (m_pTextCur) {
        if ((m_nFlags & 0x8) == 0 || SliderTextOnlyWhileHeld(m_nTextType))
            m_pTextCur->Deactivate();
    }
    if (m_pButtonCur)
        m_pButtonCur->SetProperty(u"value", u"up", 0);
    m_ptLast = {};
    return changed;
}

// ---- named properties ----

bool CSliderElement::SetProperty(const CString& name, const CString& value)
{
    // An unknown name, a number that does not parse or a value equal to the present one returns
    // false. Branches that do not return on their own share the ApplyValue and LayoutChildren
    // calls at the end.
    const std::string text = ToStdString(value);
    double real = 0.0;
    int whole = 0;
    if (CompareExact(name, u"value")) {
        if (!FromString(real, text, std::dec))
            return false;
        // On a range of 0 to 10 a value of 15 is stored as 10; sending 15 again returns false, as
        // the clamped number is already there.
        const double clamped = ClampToRange(real);
        if (clamped == m_fLiveValue || std::isnan(clamped))
            return false;
        m_fLiveValue = clamped;
    } else if (CompareExact(name, u"format")) {
        if (!m_pTextCur)
            return false;
        // The slider's format goes into the text child's value property, while ApplyValue writes
        // the number into the child's format property.
        m_pTextCur->SetProperty(u"value", value, 0);
        ApplyValue();
        return true;
    } else if (CompareExact(name, u"min")) {
        if (!FromString(real, text, std::dec) || real == m_fLiveMin)
            return false;
        m_fLiveMin = real;
        if (!IsPreview())
            m_fMin = real;
    } else if (CompareExact(name, u"max")) {
        if (!FromString(real, text, std::dec) || real == m_fLiveMax)
            return false;
        m_fLiveMax = real;
        // A new maximum replaces the step count: 10 gives 11 steps, which over 0 to 10 is a step
        // of 1. To use another count, set nSteps after max.
        m_nLiveSteps = TruncToInt(real + 1.0);
        m_nSteps = m_nLiveSteps;
        if (!IsPreview())
            m_fMax = real;
    } else if (CompareExact(name, u"length")) {
        if (!FromString(whole, text, std::dec) || whole == m_nLiveLength)
            return false;
        m_nLiveLength = whole;
        if (!IsPreview())
            m_nLength = whole;
    } else if (CompareExact(name, u"nSteps")) {
        if (!FromString(whole, text, std::dec) || whole == m_nLiveSteps)
            return false;
        m_nLiveSteps = whole;
        if (!IsPreview())
            m_nSteps = whole;
    } else if (CompareExact(name, u"type")) {
        int row = m_nType;
        if (!FindWordRow(value, SliderLayoutNames, 7, row) || row == m_nType)
            return false;
        m_nType = row;
        LayoutChildren();
        return true;
    } else if (CompareExact(name, u"textType")) {
        int row = m_nTextType;
        if (!FindWordRow(value, SliderMoveModes, 3, row) || row == m_nTextType)
            return false;
        m_nTextType = row;
    } else {
        return false;
    }
    ApplyValue();
    LayoutChildren();
    return true;
}

CString CSliderElement::GetProperty(const CString& name) const
{
    if (CompareExact(name, u"value"))
        return m_pTextCur ? m_pTextCur->GetProperty(u"value") : RealText(m_fLiveValue);
    if (CompareExact(name, u"format"))
        return m_pTextCur ? m_pTextCur->GetProperty(u"format") : CString();
    if (CompareExact(name, u"min"))
        return RealText(m_fLiveMin);
    if (CompareExact(name, u"max"))
        return RealText(m_fLiveMax);
    if (CompareExact(name, u"length"))
        return CString::Formatted(u"%d", m_nLiveLength);
    if (CompareExact(name, u"nSteps"))
        return CString::Formatted(u"%d", m_nLiveSteps);
    if (CompareExact(name, u"type"))
        return SliderLayoutNames[std::clamp(m_nType, 0, 7)];
    if (CompareExact(name, u"textType"))
        return SliderMoveModes[std::clamp(m_nTextType, 0, 3)];
    return {};
}

bool CSliderElement::SetChildProperty(int mode, const CString& element, const CString& property,
                                      const CString& value, int)
{
    // The first match in document order wins. Children made by CreateMissingChildren share the
    // name Empty, so until they are renamed only the first of them can be reached. True means a
    // child was found, not that it accepted the property.
    for (int slot : kDocumentOrder) {
        CElement* child = ChildInSlot(slot);
        if (child && CompareExact(child->m_strName, element)) {
            child->SetProperty(property, value, mode);
            return true;
        }
    }
    return false;
}

bool CSliderElement::CollectSearchTargets(std::vector<CElement*>& out) const
{
    // Appends to the list without clearing it; the slider goes on owning the elements. The result
    // is true even when there are none.
    for (int slot : kDocumentOrder) {
        if (CElement* child = ChildInSlot(slot))
            out.push_back(child);
    }
    return true;
}

void CSliderElement::ListVariables(CGuiComboBox* combo, uint16_t flags) const
{
    if (!combo || (flags & 0x8) == 0)
        return;
    combo->AddString(u" (D) value");
    combo->AddString(u" (D) min");
    combo->AddString(u" (D) max");
}

// ---- depth and state ----

int CSliderElement::MaxDepth(int) const
{
    // A slider without children counts as depth 1.
    int depth = 1;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (const CElement* child = ChildInSlot(slot))
            depth = std::max(depth, child->MaxDepth());
    }
    return depth;
}

int CSliderElement::ClampDepth(int change) const
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        // Each child receives the change as the previous child left it, so the result has passed
        // through all of them.
        if (const CElement* child = ChildInSlot(slot))
            change = child->ClampDepth(change);
    }
    return change;
}

void CSliderElement::AddDepth(int change)
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (CElement* child = ChildInSlot(slot))
            child->AddDepth(change);
    }
}

int CSliderElement::SetDepth(int depth)
{
    int deepest = depth;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        // In a slider at depth 10 the images get 11 and 12, the minimum and maximum texts 13 and
        // 14, the knob 15 and the current text 17. The deepest number reached is returned.
        if (CElement* child = ChildInSlot(slot))
            deepest = std::max(deepest, child->SetDepth(depth + kSlots[slot].depthOffset));
    }
    return deepest;
}

void CSliderElement::SaveState()
{
    m_ptLast = {};
    if (m_pTextCur && (m_nFlags & 0x8) != 0 && SliderTextOnlyWhileHeld(m_nTextType) && m_pProject)
        m_pTextCur->Activate(nullptr);
    // The flag has to be decided before the live value is set back to the design value, as the two
    // are equal afterwards.
    if (m_pElement && m_fLiveValue != m_fValue)
        m_pElement->m_nChangeFlags |= GUI_CHANGE_VALUE;
    m_fLiveValue = m_fValue;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (CElement* child = ChildInSlot(slot))
            child->SaveState();
    }
}

void CSliderElement::RestoreState()
{
    // Only the images and the knob are restored here; the three texts are not.
    for (CElement* child : {m_pImageMin, m_pImageMax, m_pButtonCur}) {
        if (child)
            child->RestoreBodies();
    }
}

void CSliderElement::SetLock(int lock, bool notify, bool passOn)
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (CElement* child = ChildInSlot(slot))
            child->SetLock(lock, notify, passOn);
    }
}

bool CSliderElement::CollectImages(void* argument, ESTextureCache* cache) const
{
    bool all = true;
    for (const CElement* child : {m_pImageMin, m_pButtonCur, m_pImageMax}) {
        // The child is asked before `all` is tested, so one failure does not stop the remaining
        // children from being asked.
        if (child)
            all = child->CollectImages(argument, cache) && all;
    }
    return all;
}
