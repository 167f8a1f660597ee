// Button body: four display states, each with an optional image and text
// child; a press in the emulator shows "down" until the release.
#include "gui/buttonelement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/guivocab.h"
#include "common/strutil.h"
#include "gui/element.h"
#include "gui/elementhost.h"
#include "gui/esscene.h"
#include "gui/guijson.h"
#include "gui/guiservices.h"
#include "gui/imageelement.h"
#include "gui/textelement.h"

namespace {

// Child keys in the order the reader and the writer walk them: images, then texts.
const char* const ImageKeys[CButtonElement::STATE_COUNT] = {"imageUp", "imageDown", "imageOver", "imageDisable"};
// Indexed by state in the same order as the image keys, so row s here, m_pTexts[s] and flag bit 2s
// + 1 belong together.
const char* const TextKeys[CButtonElement::STATE_COUNT] = {"textUp", "textDown", "textOver", "textDisable"};
// Names given to children the button creates itself.
const char16_t* const ImageNames[CButtonElement::STATE_COUNT] = {u"Btn Up", u"Btn Down", u"Btn Over", u"Btn Dis"};
const char16_t* const TextNames[CButtonElement::STATE_COUNT] = {u"Text Up", u"Text Down", u"Text Over", u"Text Dis"};

// The tree icon is this plus the slot number, so the eight slots use 16 to 23: 16 for the "up"
// image, 17 for the "up" text, 23 for the "disable" text.
constexpr int TREE_ICON_FIRST = 16;

int StateRow(const CString& name)
{
    // Stays -1 unless the lookup writes a row, which is why callers test for row >= 0 before they
    // store it in m_nState.
    int row = -1;
    FindWordRow(name, ButtonStateNames, CButtonElement::STATE_COUNT - 1, row);
    return row;
}

// A scaled edge, truncated toward zero and kept inside the int range.
int TruncToInt(double v)
{
    // Only NaN differs from itself; it becomes 0 because it has no int value and the clamp below
    // would let it through.
    if (!(v == v))
        return 0;
    // Converting a double outside the int range is undefined behaviour, so the clamp has to come
    // before the cast.
    v = std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                   static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(v);
}

}  // namespace

CButtonElement::CButtonElement(CElement* element, CElementPage* page, CElementHost* project)
    : CElementBody(element, element, page, project)
{
}

CButtonElement::~CButtonElement()
{
    DropRenderObject();
    // The slots are raw owning pointers, so the children are freed only by this call.
    DeleteChildren();
}

// Frees all eight children and nulls the slots, so a repeated call does nothing and ReadJson can
// fill them again. m_nFlags is left alone; ReadJson resets it itself.
void CButtonElement::DeleteChildren()
{
    for (int s = 0; s < STATE_COUNT; ++s) {
        delete m_pImages[s];
        m_pImages[s] = nullptr;
        delete m_pTexts[s];
        m_pTexts[s] = nullptr;
    }
}

// The slot number is also the bit number in m_nFlags: n = 5 is the text of state 2 ("over"), bit 1
// << 5. Loops below CHILD_COUNT may dereference the result directly; an index from a caller needs
// the null test.
CElement** CButtonElement::Slot(int n)
{
    if (n < 0 || n >= CHILD_COUNT)
        return nullptr;
    return (n % 2 == 0) ? &m_pImages[n / 2] : &m_pTexts[n / 2];
}

// ---- JSON ----

void CButtonElement::WriteJson(Json::Value& target, int index, bool noChildren) const
{
    Json::Value& out = index < 0 ? target : target[index];
    out["value"] = ToStdString(m_strValue);
    // Every type other than 1 is written as the first mode name, so the lookup never leaves the
    // two names.
    out["type"] = ToStdString(ButtonModeNames[(m_nType == 1) ? 1 : 0]);
    out["sound"] = ToStdString(m_strSound);
    // The whole mask is written, including bits whose child does not exist. ReadJson merges it
    // back, so a child that was asked for but not yet made stays asked for.
    out["flags"] = static_cast<int>(m_nFlags);
    out["fprop"] = m_nFprop;
    for (int s = 0; s < STATE_COUNT; ++s)
        if (m_pImages[s] && (m_nFlags & (1u << (2 * s))))
            m_pImages[s]->WriteJson(out[ImageKeys[s]], -1, noChildren);
    for (int s = 0; s < STATE_COUNT; ++s)
        if (m_pTexts[s] && (m_nFlags & (1u << (2 * s + 1))))
            m_pTexts[s]->WriteJson(out[TextKeys[s]], -1, noChildren);
}

// Replaces the whole button: children and fields go back to defaults first, then each usable
// member overrides its default. A value that is no object therefore leaves an "up" button with no
// children and no flags, and still returns true.
bool CButtonElement::ReadJson(const Json::Value& value, int, bool noRenderObjects)
{
    // Must precede the reading, since readChild overwrites the slots without freeing what they
    // held.
    DeleteChildren();
    m_strValue = u"up";
    m_strState = u"up";
    m_strHeldState.Empty();
    m_nState = 0;
    m_nType = 0;
    m_strSound = u"default";
    m_nFprop = 0;
    m_nFlags = 0;
    if (!value.isObject())
        return true;

    if (value.isMember("value") && value["value"].isString()) {
        const CString word(value["value"].asString());
        const int row = StateRow(word);
        // An empty or unknown word keeps "up" and row 0, so the name and m_nState agree after a
        // load.
        if (!word.IsEmpty() && row >= 0) {
            m_strValue = word;
            m_nState = row;
        }
    }
    // A freshly read button shows its document state, and with the held state emptied above no
    // press is in progress.
    m_strState = m_strValue;
    GuiJsonInt(value, "fprop", m_nFprop);
    if (value.isMember("type") && value["type"].isString()) {
        int row = 0;
        if (FindWordRow(CString(value["type"].asString()), ButtonModeNames, 1, row))
            m_nType = row;
    }
    if (value.isMember("sound") && value["sound"].isString())
        m_strSound = CString(value["sound"].asString());

    // Makes the child and sets its flag bit together; a missing key or a JSON null does neither.
    // m_pElement must be set when there is a child to read, because the kinds come from it.
    auto readChild = [&](const char* key, CElement*& slot, int bit) {
        if (!value.isMember(key) || value[key].isNull())
            return;
        slot = new CElement(*m_pElement->m_pKinds, m_pPage, m_pProject, m_pElement);
        slot->ReadJson(value[key], 0, noRenderObjects);
        m_nFlags |= static_cast<uint16_t>(1u << bit);
    };
    for (int s = 0; s < STATE_COUNT; ++s)
        readChild(ImageKeys[s], m_pImages[s], 2 * s);
    for (int s = 0; s < STATE_COUNT; ++s)
        readChild(TextKeys[s], m_pTexts[s], 2 * s + 1);

    int flags = 0;
    // The stored mask can add bits but not remove those of children just read. With only "imageUp"
    // present and "flags" 3, the result is 3, and the "up" text is left for CreateMissingChildren
    // to make.
    if (GuiJsonInt(value, "flags", flags))
        m_nFlags |= static_cast<uint16_t>(flags);

    if (!noRenderObjects && m_pProject) {
        RenewRenderObject();
    }
    // Comes last, because only children already in their slots receive an origin and a clip rect.
    LayoutChildren();
    return true;
}

CElementBody* CButtonElement::CopyTree(CElement* owner) const
{
    // The copy constructor copies the child pointers too, so for a moment both buttons point at
    // the same children; the loop below must replace every slot before the copy can be destroyed.
    auto* copy = new CButtonElement(*this);
    copy->TakeOwner(owner, owner);
    // The tree item belongs to the original button; the copy has none until InsertTreeItems runs
    // for it.
    copy->m_hTreeItem = nullptr;
    for (int s = 0; s < STATE_COUNT; ++s) {
        copy->m_pImages[s] = m_pImages[s] ? m_pImages[s]->CopyTree(owner) : nullptr;
        copy->m_pTexts[s] = m_pTexts[s] ? m_pTexts[s]->CopyTree(owner) : nullptr;
    }
    return owner->AdoptBody(&CElement::m_pButtonBody, copy);
}

// Copies state, type, sound and flags but no children. The slots of the copy are empty while its
// flags still name the children, so an Update with GUI_CHANGE_CHILDREN builds default ones. With a
// null owner the new body is returned unattached.
CElementBody* CButtonElement::CopyInto(CElement* owner) const
{
    auto* copy = new CButtonElement(owner, m_pPage, m_pProject);
    copy->m_strValue = m_strValue;
    copy->m_strState = m_strState;
    copy->m_nState = m_nState;
    copy->m_nType = m_nType;
    copy->m_strSound = m_strSound;
    copy->m_nFlags = m_nFlags;
    return owner ? owner->AdoptBody(&CElement::m_pButtonBody, copy, this) : copy;
}

bool CButtonElement::AssignFrom(const CElementBody& other)
{
    const auto* from = dynamic_cast<const CButtonElement*>(&other);
    if (!from)
        return false;
    // The comparison has to run before the assignments below, while the old values are still here.
    // Only the flags travel, not the children, so a difference is marked as a change of children.
    if (m_pElement) {
        if (m_strValue != from->m_strValue || m_nState != from->m_nState)
            m_pElement->m_nChangeFlags |= GUI_CHANGE_VALUE;
        if (m_nFlags != from->m_nFlags)
            m_pElement->m_nChangeFlags |= GUI_CHANGE_CHILDREN;
    }
    m_strValue = from->m_strValue;
    m_strState = m_strValue;
    m_nState = from->m_nState;
    m_nType = from->m_nType;
    m_strSound = from->m_strSound;
    m_nFlags = from->m_nFlags;
    return true;
}

// ---- states ----

CString CButtonElement::LogicalState() const
{
    // During a press m_strState reads "down", so the state to report is the held one.
    return m_strHeldState.IsEmpty() ? m_strState : m_strHeldState;
}

bool CButtonElement::IsIndicator() const
{
    return m_nType == 1;
}

// Children of the current state index back on the page, when the owner is shown.
void CButtonElement::ShowCurrentState()
{
    if (!m_pElement)
        return;
    // Hides the children of all states, since Activate touches only those of the current one.
    // Deactivate also ends a press and takes m_nState from the held state, so a caller that has
    // just set m_nState must have no different held state.
    Deactivate();
    if (m_pElement->IsActive())
        Activate(m_pElement->m_pActivationOwner);
}

void CButtonElement::PreviewPress()
{
    // Ends any earlier press first. Without this a second press would store "down" as the state to
    // return to: from "over", two presses in a row still hold "over".
    Deactivate();
    // An empty held state means that no press is in progress, so an empty shown state is held as
    // "up".
    m_strHeldState = m_strState.IsEmpty() ? CString(u"up") : m_strState;
    m_nState = 1;
    m_strState = ButtonStateNames[1];
    if (m_pElement)
        Activate(m_pElement->m_pActivationOwner);
}

void CButtonElement::ResetState()
{
    // The held state is emptied before ShowCurrentState, so the Deactivate in there finds no press
    // to end. Held "over" gives m_strState "over" and m_nState 2; nothing held gives "up" and 0.
    m_strState = m_strHeldState;
    m_strHeldState.Empty();
    if (m_strState.IsEmpty())
        m_strState = u"up";
    const int row = StateRow(m_strState);
    if (row >= 0)
        m_nState = row;
    ShowCurrentState();
}

void CButtonElement::Update(unsigned flags)
{
    if (flags & GUI_CHANGE_VALUE) {
        // Uses the logical state, so a refresh during a press leads to the state the release would
        // show, not to "down". An unknown name changes nothing on the page.
        const int row = StateRow(LogicalState());
        if (row >= 0) {
            m_nState = row;
            ShowCurrentState();
        }
    }
    if (flags & GUI_CHANGE_CHILDREN) {
        // The order matters: children are made first, then placed, and only then shown if the
        // owner is active.
        CreateMissingChildren();
        LayoutChildren();
        if (m_pElement && m_pElement->IsActive())
            Activate(m_pElement->m_pActivationOwner);
    }
}

bool CButtonElement::ShowStateName(const CString& state)
{
    // The same name returns early, so nothing is hidden and shown again without need.
    if (CompareExact(m_strState, state))
        return false;
    m_strState = state;
    Update(GUI_CHANGE_VALUE);
    return true;
}

void CButtonElement::ShowValueState()
{
    m_strState = m_strValue;
    Update(GUI_CHANGE_VALUE);
}

// The document value wins here: a press is dropped and the shown state is set back to m_strValue,
// not the other way round. With value "up" and state "over", m_nState becomes 0 and the element is
// marked with GUI_CHANGE_VALUE; this method itself shows and hides nothing.
void CButtonElement::SaveState()
{
    m_strHeldState.Empty();
    if (m_strValue != m_strState) {
        if (m_pElement)
            m_pElement->m_nChangeFlags |= GUI_CHANGE_VALUE;
        const int row = StateRow(m_strValue);
        if (row >= 0)
            m_nState = row;
    }
    m_strState = m_strValue;
}

// ---- named properties ----

bool CButtonElement::SetProperty(const CString& name, const CString& value)
{
    if (name == u"value") {
        const CString word = ButtonValueWord(value);
        // Compared with the logical state, so setting the held state again during a press counts
        // as no change.
        if (CompareExact(word, LogicalState()) || word.IsEmpty())
            return false;
        // Refers to the string that holds the logical state, so "inv" and "tgl" during a press
        // alter what the release returns to.
        CString& logical = m_strHeldState.IsEmpty() ? m_strState : m_strHeldState;
        // "inv" and "tgl" change the state without showing it; the next state refresh does.
        if (word == u"inv") {
            // Only "up" switches to "down"; "down", "over" and "disable" all go to "up".
            const bool up = logical == u"up";
            logical = up ? ButtonStateNames[1] : ButtonStateNames[0];
            m_nState = up ? 1 : 0;
            return false;
        }
        if (word == u"tgl") {
            // As with "inv", but the partner of "up" is "over", row 2.
            const bool up = logical == u"up";
            logical = up ? ButtonStateNames[2] : ButtonStateNames[0];
            m_nState = up ? 2 : 0;
            return false;
        }
        const int row = StateRow(word);
        if (row < 0)
            return false;
        m_nState = row;
        // During a press the new word only replaces the held state: the "down" children stay
        // visible and ResetState shows the new state on release.
        if (m_strHeldState.IsEmpty()) {
            m_strState = word;
            ShowCurrentState();
        } else {
            m_strHeldState = word;
        }
        return true;
    }
    // Writes the text children and returns false; true is returned only when a state word has been
    // taken above.
    if (name == u"text") {
        SetButtonTexts(value);
        return false;
    }
    if (name == u"edit") {
        CGuiTextPrompt* prompt = m_pProject ? m_pProject->TextPrompt() : nullptr;
        if (!prompt)
            return false;
        CString text = GetProperty(u"text");
        // A declined prompt or an empty answer leaves the texts as they are, while the "text"
        // property passes an empty string on.
        if (prompt->AskText(value, text, false) && !text.IsEmpty())
            SetButtonTexts(text);
        return false;
    }
    return false;
}

CString CButtonElement::GetProperty(const CString& name) const
{
    if (name == u"value")
        return LogicalState();
    if (name == u"text") {
        // The first text child in the order up, down, over, disable answers for the button,
        // whichever state is shown.
        for (CElement* text : m_pTexts)
            if (text)
                return text->GetProperty(u"value");
        return {};
    }
    return {};
}

// Gives every text child the same string, so texts that differed between states become equal.
void CButtonElement::SetButtonTexts(const CString& text)
{
    for (CElement* child : m_pTexts)
        if (child)
            child->SetProperty(u"value", text, 0);
}

bool CButtonElement::HasEditableText() const
{
    return std::any_of(std::begin(m_pTexts), std::end(m_pTexts), [](CElement* e) { return e != nullptr; });
}

CString CButtonElement::GetDisplayText() const
{
    // Only the first existing text child is asked; if it has no text body the result is empty, and
    // later children are not tried.
    for (CElement* text : m_pTexts)
        if (text)
            return text->m_pTextBody ? text->GetDisplayText() : CString();
    return {};
}

void CButtonElement::ListVariables(CGuiComboBox* combo, uint16_t flags) const
{
    if (!combo || !(flags & 0x8))
        return;
    // These are the three names SetProperty handles.
    combo->AddString(u" (S) value");
    combo->AddString(u" (S) text");
    combo->AddString(u" (S) edit");
}

// ---- owners, render objects, tree ----

void CButtonElement::SetOwners(CElementPage* page, CElementHost* project)
{
    CElementBody::SetOwners(page, project);
    for (int n = 0; n < CHILD_COUNT; ++n)
        if (CElement* child = *Slot(n))
            child->SetOwners(page, project, m_pElement, false);
}

void CButtonElement::SetFixType(int fixtype, bool recurse)
{
    for (int n = 0; n < CHILD_COUNT; ++n)
        if (CElement* child = *Slot(n))
            child->SetFixType(fixtype, recurse);
}

void CButtonElement::RemoveRenderObjects()
{
    for (int n = 0; n < CHILD_COUNT; ++n)
        if (CElement* child = *Slot(n))
            child->RemoveRenderObjects();
    if (m_pProject) {
        DropRenderObject();
    }
}

void CButtonElement::RefreshRenderObjects()
{
    for (int n = 0; n < CHILD_COUNT; ++n)
        if (CElement* child = *Slot(n))
            child->RefreshRenderObjects();
    if (m_pProject) {
        RenewRenderObject();
    }
    LayoutChildren();
}

void CButtonElement::InsertTreeItems(CGuiTreeCtrl* tree, HTREEITEM parent)
{
    // The button adds no item of its own: its children go directly under the item passed in, which
    // is remembered here.
    m_hTreeItem = parent;
    if (!tree)
        return;
    for (int n = 0; n < CHILD_COUNT; ++n) {
        // The flags decide what is listed: a child whose bit is off gets no item, and a set bit
        // without a child gets a blank placeholder with the icon of its slot.
        if (!(m_nFlags & (1u << n)))
            continue;
        const int icon = TREE_ICON_FIRST + n;
        if (CElement* child = *Slot(n)) {
            child->InsertTreeItem(tree, parent, icon);
        } else if (HTREEITEM item = tree->InsertItem(u"    ", icon, icon, parent)) {
            tree->SetItemState(item, 0x2000, 0xF000);
        }
    }
}

// ---- activation and layout ----

void CButtonElement::Activate(void* owner)
{
    // Keeps the index inside the child arrays whatever m_nState holds.
    const int s = std::clamp(m_nState, 0, STATE_COUNT - 1);
    // A child whose flag bit is off is hidden even in its own state. Children of the other states
    // are not touched, so a change of state needs Deactivate first.
    auto show = [&](CElement* child, int bit) {
        if (!child)
            return;
        if (m_nFlags & (1u << bit))
            child->Activate(owner);
        else
            child->Deactivate();
    };
    show(m_pImages[s], 2 * s);
    show(m_pTexts[s], 2 * s + 1);
}

void CButtonElement::Deactivate()
{
    // Hiding the button ends a press: with "over" held, m_strState returns to "over" and m_nState
    // goes from 1 to 2, so the next Activate shows the right children.
    if (!m_strHeldState.IsEmpty()) {
        m_strState = m_strHeldState;
        m_strHeldState.Empty();
        const int row = StateRow(m_strState);
        if (row >= 0)
            m_nState = row;
    }
    for (int n = 0; n < CHILD_COUNT; ++n)
        if (CElement* child = *Slot(n))
            child->Deactivate();
}

void CButtonElement::LayoutChildren()
{
    if (!m_pElement)
        return;
    const CGuiPoint origin = m_pElement->GetScreenPos();
    const CGuiRect clip = m_pElement->GetClipRect();
    // Children of all states are placed, not just the visible ones, so a change of state needs no
    // new layout.
    for (int n = 0; n < CHILD_COUNT; ++n)
        if (CElement* child = *Slot(n)) {
            child->SetOffset(clip);
            child->SetOrigin(origin.x, origin.y);
        }
}

void CButtonElement::NumberChildren(int)
{
    // Each child is numbered by its slot, so gaps remain: a button with only the "up" and "down"
    // texts numbers them 1 and 3. AttachChild and DetachChild take the same numbers.
    for (int n = 0; n < CHILD_COUNT; ++n)
        if (CElement* child = *Slot(n))
            child->m_nIndex = n;
}

// Empties the slot without deleting the child, so the caller must already hold the pointer and
// then owns it. The flag bit keeps its value.
bool CButtonElement::DetachChild(int index, int)
{
    if (!m_pElement)
        return false;
    CElement** slot = Slot(index);
    if (!slot || !*slot)
        return false;
    *slot = nullptr;
    return true;
}

// Takes ownership only when it returns true; on false the child stays with the caller. An occupied
// slot is refused, since overwriting it would lose the child in it.
bool CButtonElement::AttachChild(CElement* child, int index, int)
{
    CElement** slot = Slot(index);
    if (!child || !slot || *slot)
        return false;
    // Even slots need an image body and odd ones a text body: slot 2 takes the "down" image, slot
    // 3 the "down" text.
    if (index % 2 == 0 ? !child->m_pImageBody : !child->m_pTextBody)
        return false;
    *slot = child;
    child->SetOwners(m_pPage, m_pProject, m_pElement, true);
    LayoutChildren();
    child->Deactivate();
    if (m_pElement && m_pElement->IsActive())
        child->Activate(m_pElement->m_pActivationOwner);
    return true;
}

// Children the flags ask for but the button lacks (a new button, "flags" set
// without the child objects): a plain image and a text like the "up" one.
void CButtonElement::CreateMissingChildren()
{
    if (!m_pElement)
        return;
    const CGuiRect own = m_pElement->m_rect;
    // Children are placed relative to the button, so only its size counts: a button from (50, 40)
    // to (150, 70) gives {0, 0, 100, 30}.
    const CGuiRect full{0, 0, own.Width(), own.Height()};
    for (int s = 0; s < STATE_COUNT; ++s) {
        if ((m_nFlags & (1u << (2 * s))) && !m_pImages[s]) {
            auto* child = new CElement(*m_pElement->m_pKinds, m_pPage, m_pProject, m_pElement);
            child->m_strName = ImageNames[s];
            child->m_strPrevName = child->m_strName;
            child->m_nKind = GUI_KIND_IMAGE;
            child->m_nDepth = m_pElement->m_nDepth;
            child->m_rect = full;
            child->m_rectRun = full;
            child->AdoptBody(&CElement::m_pImageBody, new CImageElement(child, m_pPage, m_pProject));
            m_pImages[s] = child;
            // A new image body's render object is an image object with an empty name.
            child->RefreshRenderObjects();
        }
        if ((m_nFlags & (1u << (2 * s + 1))) && !m_pTexts[s]) {
            auto* child = new CElement(*m_pElement->m_pKinds, m_pPage, m_pProject, m_pElement);
            child->m_strName = TextNames[s];
            child->m_strPrevName = child->m_strName;
            child->m_nKind = GUI_KIND_TEXT;
            // One step above the image, the same gap that SetDepth keeps.
            child->m_nDepth = m_pElement->m_nDepth + 1;
            child->m_nRunDepth = child->m_nDepth;
            auto* body = new CTextElement(child, m_pPage, m_pProject);
            child->AdoptBody(&CElement::m_pTextBody, body);
            // State 0 comes first in the loop, so an "up" text made in this very pass already
            // serves as the pattern for the other three.
            CElement* up = m_pTexts[0];
            if (s > 0 && up && up->m_pTextBody) {
                child->m_rect = up->m_rect;
                child->m_rectRun = up->m_rect;
                body->CopyStateText(*up->m_pTextBody);
            } else {
                child->m_rect = full;
                child->m_rectRun = full;
                // The division is done in integers before the cast: a width of 100 gives 16.0.
                body->InitChildText(child->m_strName, static_cast<double>(full.Width() / 6), 1);
            }
            m_pTexts[s] = child;
            child->RefreshRenderObjects();
            if (child->m_pRenderObject)
                child->m_pRenderObject->BuildString();
        }
    }
}

// ---- depth, lock, images ----

int CButtonElement::MaxDepth(int ownDepth) const
{
    // The result is at least 1, even without children and with an ownDepth of 0.
    int depth = 1;
    for (int s = 0; s < STATE_COUNT; ++s) {
        if (m_pImages[s])
            depth = std::max(depth, m_pImages[s]->MaxDepth());
        if (m_pTexts[s])
            depth = std::max(depth, m_pTexts[s]->MaxDepth());
    }
    return std::max(depth, ownDepth);
}

// Each child receives the change its predecessors left over, so the result is one that all of them
// have had the chance to limit. Without children the change comes back unaltered.
int CButtonElement::ClampDepth(int change) const
{
    for (int s = 0; s < STATE_COUNT; ++s) {
        if (m_pImages[s])
            change = m_pImages[s]->ClampDepth(change);
        if (m_pTexts[s])
            change = m_pTexts[s]->ClampDepth(change);
    }
    return change;
}

void CButtonElement::AddDepth(int change)
{
    for (int n = 0; n < CHILD_COUNT; ++n)
        if (CElement* child = *Slot(n))
            child->AddDepth(change);
}

// Asks for depth on the images and depth + 1 on the texts, and returns the greatest depth reported
// back, or depth itself when there are no children.
int CButtonElement::SetDepth(int depth)
{
    int top = depth;
    for (int s = 0; s < STATE_COUNT; ++s) {
        if (m_pImages[s])
            top = std::max(top, m_pImages[s]->SetDepth(depth));
        if (m_pTexts[s])
            top = std::max(top, m_pTexts[s]->SetDepth(depth + 1));
    }
    return top;
}

void CButtonElement::SetLock(int lock, bool, bool)
{
    // Children get fixed arguments, false and true, whatever the caller passed for the two unnamed
    // parameters.
    for (int n = 0; n < CHILD_COUNT; ++n)
        if (CElement* child = *Slot(n))
            child->SetLock(lock, false, true);
}

void CButtonElement::RestoreBodies()
{
    // Only the image children take part; the texts are left as they are.
    for (CElement* image : m_pImages)
        if (image)
            image->RestoreBodies();
}

void CButtonElement::RestoreState()
{
    RestoreBodies();
}

bool CButtonElement::CollectImages(void* argument, ESTextureCache* cache) const
{
    bool all = true;
    // Does not stop at a failure: every image is still asked, and one failure makes the result
    // false.
    for (CElement* image : m_pImages)
        if (image && !image->CollectImages(argument, cache))
            all = false;
    return all;
}

// ---- designer gestures ----

void CButtonElement::OffsetChildren(int dl, int dt, int dr, int db, bool scale)
{
    MoveChildren(dl, dt, dr, db, scale, false);
}

// Computes the same edge offsets as OffsetChildren; only the child call that applies them differs.
void CButtonElement::ScaleChildren(int dl, int dt, int dr, int db, bool scale)
{
    MoveChildren(dl, dt, dr, db, scale, true);
}

// Turns the movement of the button's four edges into edge offsets for each child. With scale set,
// a child of some size grows in proportion; otherwise, when m_nFprop is 0, it follows the side or
// centre chosen by its m_nPos.
void CButtonElement::MoveChildren(int dl, int dt, int dr, int db, bool scale, bool scaled)
{
    if (!m_pElement)
        return;
    const CGuiRect base = m_pElement->m_rectGesture;
    if (base.Height() <= 0 && base.Width() <= 0)
        return;
    // Only the growth counts: moving the button by 5 on both sides gives dW 0, because child
    // positions are relative to the button.
    const int dW = dr - dl;
    const int dH = db - dt;
    // A side of no size gives its axis no scale rather than a division by zero.
    const double sx = base.Width() > 0 ? static_cast<double>(dW) / base.Width() : 0.0;
    const double sy = base.Height() > 0 ? static_cast<double>(dH) / base.Height() : 0.0;
    CGuiRect d{};
    for (int n = 0; n < CHILD_COUNT; ++n) {
        CElement* child = *Slot(n);
        if (!child)
            continue;
        // Measured from the rect at the start of the gesture; a child without one uses its present
        // rect.
        const CGuiRect r = child->m_rectGesture.IsEmpty() ? child->GetRect() : child->m_rectGesture;
        if (scale && r.Height() > 0 && r.Width() > 0) {
            // With a base 200 wide and dW 50, sx is 0.25, so a child from 40 to 120 gets offsets
            // 10 and 30 and becomes 20 wider.
            d = {TruncToInt(sx * r.left), TruncToInt(sy * r.top), TruncToInt(sx * r.right),
                 TruncToInt(sy * r.bottom)};
            if (n % 2 == 1 && child->m_pTextBody) {
                // The new area divided by the old; its square root is the growth of one side. A
                // child of 80 by 40 growing by 20 and 10 gives 1.25 * 1.25 = 1.5625, so the text
                // is scaled by 1.25. The test for area > 0 keeps a negative number out of the
                // root.
                const double area = (static_cast<double>(r.Height()) + d.Height()) / r.Height() *
                                    ((static_cast<double>(r.Width()) + d.Width()) / r.Width());
                child->m_pTextBody->ScaleShownSize(area > 0.0 ? std::sqrt(area) : 0.0);
                if (child->m_pRenderObject)
                    child->m_pRenderObject->BuildString();
            }
        } else if (m_nFprop == 0) {
            // Both edges of an axis move alike, so the child keeps its size. For dW 30 and dH 10,
            // position 1 moves it 30 right, 2 moves it 10 down, 3 does both and 4 moves it by 15
            // and 5; odd growth is halved toward zero.
            switch (child->m_nPos) {
            case 0: d = {0, 0, 0, 0}; break;
            case 1: d = {dW, 0, dW, 0}; break;
            case 2: d = {0, dH, 0, dH}; break;
            case 3: d = {dW, dH, dW, dH}; break;
            case 4: d = {dW / 2, dH / 2, dW / 2, dH / 2}; break;
            default: break;
            }
        }
        if (scaled)
            child->OffsetEdgesScaled(d.left, d.top, d.right, d.bottom, scale, 0);
        else
            child->OffsetEdges(d.left, d.top, d.right, d.bottom, scale, 0);
    }
}

void CButtonElement::CommitChildren()
{
    for (int n = 0; n < CHILD_COUNT; ++n)
        if (CElement* child = *Slot(n))
            child->RevertResize(true);
}
