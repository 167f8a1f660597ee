// The animation and special bodies: twins that keep a value text and a type,
// round-trip through the document, copy and assign, and own a plain render
// object that draws nothing. One set of templates serves both.
#include "gui/animationelement.h"

#include "common/guivocab.h"
#include "common/strutil.h"
#include "common/wordlookup.h"
#include "gui/bodyjson.h"
#include "gui/element.h"
#include "gui/elementhost.h"
#include "gui/guiservices.h"

namespace {

// Supplies what the shared templates can't work out themselves: the word table for the type and
// the CElement member that holds the body. The primary template has no definition, so using the
// helpers with another body class fails to compile until it gets its own specialization.
template <class Body>
struct Placeholder;

template <>
struct Placeholder<CAnimationElement> {
    static constexpr const char16_t* const* names = AnimationSourceNames;
    // A pointer to a data member, not to an object: combined with any CElement it names the field
    // where AdoptBody is to put the copy.
    static constexpr CAnimationElement* CElement::*slot = &CElement::m_pAnimationBody;
};

template <>
struct Placeholder<CSpecialElement> {
    static constexpr const char16_t* const* names = SpecialElementKinds;
    static constexpr CSpecialElement* CElement::*slot = &CElement::m_pSpecialBody;
};

template <class Body>
void WritePlaceholder(const Body& body, Json::Value& target, int index)
{
    Json::Value& obj = BodyJsonTarget(target, index);
    obj["value"] = ToStdString(body.m_strValue);
    // Any type other than 1 is written as row 0, so a stray value such as 5 or -1 can't index past
    // the rows used here.
    const int type = body.m_nType == 1 ? 1 : 0;
    obj["type"] = ToStdString(Placeholder<Body>::names[type]);
}

template <class Body>
void RemovePlaceholderObject(Body& body)
{
    body.DropRenderObject();
}

template <class Body>
void RefreshPlaceholderObject(Body& body)
{
    body.RenewRenderObject();
}

// The value text is fetched before anything is changed, so a false return leaves the body as it
// was. Once past that point the old text is replaced.
template <class Body>
bool ReadPlaceholder(Body& body, const Json::Value& value, bool noRenderObjects)
{
    std::string text;
    if (!BodyJsonBytes(value, "value", text))
        return false;
    // Reset empties the text only. A document without a type word therefore leaves m_nType at its
    // previous value, not at 0.
    body.Reset();
    body.m_strValue = CString(text);
    CString word;
    if (JsonWordMember(value, "type", word))
        FindWordRow(word, Placeholder<Body>::names, 1, body.m_nType);
    // With noRenderObjects set, the existing render object is neither dropped nor renewed here.
    if (!noRenderObjects)
        RefreshPlaceholderObject(body);
    return true;
}

// Builds a fresh body through the public constructor: the element is the new owner, but page and
// project come from the source. The fields are then copied by hand, so a field added to either
// class must be added here too. A null owner gives null.
template <class Body>
CElementBody* CopyPlaceholder(const Body& body, CElement* owner)
{
    if (!owner)
        return nullptr;
    auto* copy = new Body(owner, body.m_pPage, body.m_pProject);
    copy->m_strValue = body.m_strValue;
    copy->m_nType = body.m_nType;
    return owner->AdoptBody(Placeholder<Body>::slot, copy, &body);
}

// Accepts only a body of the same class; for another kind the cast gives null and the target stays
// unchanged.
template <class Body>
bool AssignPlaceholder(Body& body, const CElementBody& other)
{
    const auto* from = dynamic_cast<const Body*>(&other);
    if (!from)
        return false;
    // This comparison must come before the assignment, because afterwards both texts are equal.
    // The type isn't compared, so a change of type alone doesn't raise the flag.
    if (body.m_pElement && !CompareExact(body.m_strValue, from->m_strValue))
        body.m_pElement->m_nChangeFlags |= GUI_CHANGE_VALUE;
    body.m_strValue = from->m_strValue;
    body.m_nType = from->m_nType;
    return true;
}

// Only "value" is answered. Other names, "type" included, give an empty string, which a caller
// can't tell from an empty value.
template <class Body>
CString PlaceholderProperty(const Body& body, const CString& name)
{
    return name == u"value" ? body.m_strValue : CString();
}

void ListPlaceholderVariables(CGuiComboBox* combo, uint16_t flags)
{
    if (combo && (flags & 0x8))
        combo->AddString(u" (S) value");
}

}  // namespace

CAnimationElement::CAnimationElement(CElement* element, CElementPage* page, CElementHost* project)
    : CElementBody(element, element, page, project)
{
}

// The render object is dropped while the members and the base part still exist; they are destroyed
// only after this body has run.
CAnimationElement::~CAnimationElement()
{
    RemovePlaceholderObject(*this);
}

void CAnimationElement::WriteJson(Json::Value& target, int index, bool) const
{
    WritePlaceholder(*this, target, index);
}

bool CAnimationElement::ReadJson(const Json::Value& value, int, bool noRenderObjects)
{
    return ReadPlaceholder(*this, value, noRenderObjects);
}

// Unlike CopyInto, this uses the copy constructor, so new fields follow without extra code, and
// TakeOwner then replaces the owner taken over from the source. The owner must not be null, as it
// is dereferenced unchecked.
CElementBody* CAnimationElement::CopyTree(CElement* owner) const
{
    auto* copy = new CAnimationElement(*this);
    copy->TakeOwner(owner, owner);
    return owner->AdoptBody(&CElement::m_pAnimationBody, copy);
}

CElementBody* CAnimationElement::CopyInto(CElement* owner) const
{
    return CopyPlaceholder(*this, owner);
}

// Accepted and ignored: nothing of an animation is played here.
bool CAnimationElement::SetProperty(const CString&, const CString&)
{
    return true;
}

CString CAnimationElement::GetProperty(const CString& name) const
{
    return PlaceholderProperty(*this, name);
}

void CAnimationElement::ListVariables(CGuiComboBox* combo, uint16_t flags) const
{
    ListPlaceholderVariables(combo, flags);
}

void CAnimationElement::RemoveRenderObjects()
{
    RemovePlaceholderObject(*this);
}

void CAnimationElement::RefreshRenderObjects()
{
    RefreshPlaceholderObject(*this);
}

bool CAnimationElement::AssignFrom(const CElementBody& other)
{
    return AssignPlaceholder(*this, other);
}

CSpecialElement::CSpecialElement(CElement* element, CElementPage* page, CElementHost* project)
    : CElementBody(element, element, page, project)
{
}

CSpecialElement::~CSpecialElement()
{
    RemovePlaceholderObject(*this);
}

void CSpecialElement::WriteJson(Json::Value& target, int index, bool) const
{
    WritePlaceholder(*this, target, index);
}

bool CSpecialElement::ReadJson(const Json::Value& value, int, bool noRenderObjects)
{
    return ReadPlaceholder(*this, value, noRenderObjects);
}

CElementBody* CSpecialElement::CopyTree(CElement* owner) const
{
    // The defaulted copy constructor is private, so such whole copies can be made only inside the
    // class. The copy still carries the source's ownership until TakeOwner runs, hence the order
    // before AdoptBody.
    auto* copy = new CSpecialElement(*this);
    copy->TakeOwner(owner, owner);
    return owner->AdoptBody(&CElement::m_pSpecialBody, copy);
}

CElementBody* CSpecialElement::CopyInto(CElement* owner) const
{
    return CopyPlaceholder(*this, owner);
}

// Accepted and ignored: no embedded control runs here.
bool CSpecialElement::SetProperty(const CString&, const CString&)
{
    return true;
}

CString CSpecialElement::GetProperty(const CString& name) const
{
    return PlaceholderProperty(*this, name);
}

void CSpecialElement::ListVariables(CGuiComboBox* combo, uint16_t flags) const
{
    ListPlaceholderVariables(combo, flags);
}

void CSpecialElement::RemoveRenderObjects()
{
    RemovePlaceholderObject(*this);
}

void CSpecialElement::RefreshRenderObjects()
{
    RefreshPlaceholderObject(*this);
}

// Returns false for a body of another class, an animation body included, even though the two hold
// the same fields.
bool CSpecialElement::AssignFrom(const CElementBody& other)
{
    return AssignPlaceholder(*this, other);
}
