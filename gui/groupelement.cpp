// Group body (kind 4): an ordered list of child elements that move, show and
// hide with the group element. Requests by element name pass through the
// group to the elements inside it.
#include "gui/groupelement.h"

#include <algorithm>
#include <utility>

#include "common/strutil.h"
#include "common/wordlookup.h"
#include "gui/bodyjson.h"
#include "gui/element.h"
#include "gui/elementhost.h"
#include "gui/esscene.h"
#include "gui/guijson.h"
#include "gui/guiservices.h"
#include "gui/page.h"
#include "gui/structuregeneration.h"

namespace {

// Frees an element the group no longer holds. While the scene dispatches a
// report, the handler (or the press that led to it) may still use the
// element: it is freed once the dispatch is over.
void DisposeElement(CElement* element, CElementHost* project)
{
    // Without a project there is no scene to ask, so the element is freed at once.
    if (project && project->Scene().IsDispatching())
        project->Scene().DeferDelete(element);
    else
        delete element;
}

}  // namespace

CGroupElement::CGroupElement(CElement* element, CElementPage* page, CElementHost* project)
    : CElementBody(element, element, page, project)
{
}

// The group owns its children and frees them directly here, without the deferral that
// RemoveChildrenFrom gets through DisposeElement.
CGroupElement::~CGroupElement()
{
    DropRenderObject();
    DeleteChildren();
}

// The list is emptied by the swap before the first delete, so code that reaches the group while a
// child is being destroyed finds no children rather than a pointer already freed.
void CGroupElement::DeleteChildren()
{
    std::vector<CElement*> children;
    children.swap(m_children);
    for (CElement* child : children)
        delete child;
    if (!children.empty())
        NoteStructureChanged();
}

// ---- JSON ----

void CGroupElement::WriteJson(Json::Value& target, int index, bool noChildren) const
{
    // The stored m_nValue is written, not m_nShownValue, so a value set through SetProperty does
    // not reach the document.
    Json::Value& object = BodyJsonTarget(target, index);
    object["value"] = m_nValue;
    object["expand"] = m_nExpand;
    if (m_nModule)
        object["dmod"] = EscapeUnicode(m_strDmod);
    // With noChildren the "elements" member is left out altogether; a group that is merely empty
    // still writes an empty array.
    if (!noChildren) {
        Json::Value elements(Json::arrayValue);
        // Child i is handed slot i, so the array keeps the order of m_children, which ReadJson
        // rebuilds by appending.
        for (size_t i = 0; i < m_children.size(); ++i)
            m_children[i]->WriteJson(elements, static_cast<int>(i), noChildren);
        object["elements"] = std::move(elements);
    }
}

// Defaults are set and the old children freed before the type check, so a value that is not an
// object still gives true and leaves an empty group with value 1. Any pointer to an earlier child
// is dangling after this call.
bool CGroupElement::ReadJson(const Json::Value& value, int, bool noRenderObjects)
{
    m_nValue = 1;
    m_nShownValue = 1;
    m_nExpand = 1;
    DeleteChildren();
    if (!value.isObject())
        return true;
    GuiJsonInt(value, "value", m_nValue);
    // GuiJsonInt leaves the default when the member is missing or has another type, so "value":
    // 2.0 gives 1 for both the stored and the shown value.
    m_nShownValue = m_nValue;
    GuiJsonFlag(value, "expand", m_nExpand);
    const Json::Value& elements = value["elements"];
    if (elements.isArray()) {
        for (Json::ArrayIndex i = 0; i < elements.size(); ++i) {
            // Each child is created with this group's element as its parent and shares its kinds,
            // page and project.
            auto* child = new CElement(*m_pElement->m_pKinds, m_pPage, m_pProject, m_pElement);
            child->ReadJson(elements[i], 0, noRenderObjects);
            m_children.push_back(child);
        }
        NoteStructureChanged();
    }
    m_nModule = JsonWordMember(value, "dmod", m_strDmod) ? 1 : 0;
    // The group's own render object is renewed after the children have been read; noRenderObjects
    // is passed to them too, so the whole subtree either makes render objects or does without.
    if (!noRenderObjects && m_pProject && m_pElement) {
        RenewRenderObject();
    }
    return true;
}

// Copies the group together with its subtree. The copy constructor duplicates the child pointers,
// so until the loop has replaced each one with its own copy, both groups point at the same
// elements; destroying the copy before then would free the original's children.
CElementBody* CGroupElement::CopyTree(CElement* owner) const
{
    auto* copy = new CGroupElement(*this);
    copy->TakeOwner(owner, owner);
    for (CElement*& child : copy->m_children)
        child = child->CopyTree(owner);
    return owner->AdoptBody(&CElement::m_pGroupBody, copy);
}

// Copies the group's own fields but no children, unlike CopyTree. With a null owner the new body
// is returned unattached and the caller has to keep track of it.
CElementBody* CGroupElement::CopyInto(CElement* owner) const
{
    auto* copy = new CGroupElement(owner, m_pPage, m_pProject);
    copy->m_nValue = m_nValue;
    copy->m_nShownValue = m_nShownValue;
    copy->m_nExpand = m_nExpand;
    copy->m_pActivationOwner = m_pActivationOwner;
    copy->m_nModule = m_nModule;
    copy->m_strDmod = m_strDmod;
    return owner ? owner->AdoptBody(&CElement::m_pGroupBody, copy, this) : copy;
}

bool CGroupElement::InsertElement(CElement* element, int index)
{
    return AttachChild(element, index, 0);
}

// ---- owners, render link and layout ----

void CGroupElement::SetOwners(CElementPage* page, CElementHost* project)
{
    m_pPage = page;
    m_pProject = project;
    for (CElement* child : m_children)
        child->SetOwners(page, project, m_pElement, false);
}

void CGroupElement::SetFixType(int fixtype, bool recurse)
{
    for (CElement* child : m_children)
        child->SetFixType(fixtype, recurse);
}

// Works from the leaves up: the children drop their render objects before the group drops its own.
void CGroupElement::RemoveRenderObjects()
{
    for (CElement* child : m_children)
        child->RemoveRenderObjects();
    DropRenderObject();
}

void CGroupElement::RefreshRenderObjects()
{
    for (CElement* child : m_children)
        child->RefreshRenderObjects();
    if (m_pProject && m_pElement) {
        RenewRenderObject();
    }
}

void CGroupElement::Update(unsigned flags)
{
    // Bit 0x20 asks for a new layout unless 0x100 is set as well. The children are updated for
    // 0x10 or 0x20 either way: 0x20 lays out and then updates them, while 0x120 or 0x10 only
    // updates them.
    if ((flags & 0x20) != 0 && (flags & 0x100) == 0)
        LayoutChildren();
    if ((flags & (0x10 | 0x20)) != 0) {
        for (CElement* child : m_children)
            child->Update(flags, false);
    }
}

void CGroupElement::InsertTreeItems(CGuiTreeCtrl* tree, HTREEITEM parent)
{
    for (CElement* child : m_children)
        child->InsertTreeItem(tree, parent, -1);
}

void CGroupElement::Activate(void* owner)
{
    // The owner is kept so that AttachChild can activate a child added later with the same one.
    m_pActivationOwner = owner;
    for (CElement* child : m_children)
        child->Activate(owner);
}

void CGroupElement::Deactivate()
{
    m_pActivationOwner = nullptr;
    for (CElement* child : m_children)
        child->Deactivate();
}

// Hands each child the group's clip rectangle and screen position. It must run again when either
// changes, since the children are given values and not a link to the group.
void CGroupElement::LayoutChildren()
{
    if (!m_pElement)
        return;
    const CGuiPoint origin = m_pElement->GetScreenPos();
    const CGuiRect clip = m_pElement->GetClipRect();
    for (CElement* child : m_children) {
        child->SetOffset(clip);
        child->SetOrigin(origin.x, origin.y);
    }
}

// ---- named properties ----

bool CGroupElement::SetProperty(const CString& name, const CString& value)
{
    if (!CompareExact(name, u"value"))
        return false;
    int number = 0;
    if (!FromString(number, ToStdString(value), std::dec))
        return false;
    if (number <= 0 || number == m_nValue)
        return false;
    m_nShownValue = number;
    return true;
}

CString CGroupElement::GetProperty(const CString& name) const
{
    // Reports the shown value, so a successful SetProperty can be read back even though m_nValue
    // has not moved.
    if (CompareExact(name, u"value"))
        return CString::Formatted(u"%d", m_nShownValue);
    return {};
}

// ---- child list ----

CElement* CGroupElement::FirstChild(int) const
{
    return m_children.empty() ? nullptr : m_children.front();
}

// A negative index means the last child, while one past the end gives null. With three children,
// -1 and 2 give the same element and 3 gives none.
CElement* CGroupElement::ChildAt(int index) const
{
    if (m_children.empty())
        return nullptr;
    if (index < 0)
        return m_children.back();
    if (index >= static_cast<int>(m_children.size()))
        return nullptr;
    return m_children[static_cast<size_t>(index)];
}

// Looks at direct children only; FindChildByName is the search that goes down the tree.
CElement* CGroupElement::ChildByName(const CString& name) const
{
    for (CElement* child : m_children) {
        if (CompareExact(child->m_strName, name))
            return child;
    }
    return nullptr;
}

int CGroupElement::IndexOf(const CElement* element) const
{
    const auto it = std::find(m_children.begin(), m_children.end(), element);
    return it == m_children.end() ? -1 : static_cast<int>(it - m_children.begin());
}

// Writes each child's position into it and gives all of them the same sub-index. The numbers
// describe the list at this moment; AttachChild and DetachChild do not call this themselves.
void CGroupElement::NumberChildren(int argument)
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->m_nIndex = static_cast<int>(i);
        m_children[i]->m_nSubIndex = argument;
    }
}

// The child is taken out but not freed, and only a bool comes back. A caller has to fetch the
// pointer beforehand, for example with ChildAt, and owns the element afterwards. A negative index
// is refused here, though ChildAt accepts it.
bool CGroupElement::DetachChild(int index, int)
{
    if (index < 0 || index >= static_cast<int>(m_children.size()))
        return false;
    CElement* child = m_children[static_cast<size_t>(index)];
    child->Deactivate();
    child->RemoveRenderObjects();
    // Deactivating may reach back into the group; take the child out by identity.
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end())
        m_children.erase(it);
    NoteStructureChanged();
    return true;
}

bool CGroupElement::RemoveChildrenFrom(int index)
{
    if (index < 0)
        index = 0;
    std::vector<CElement*> removed;
    // The size is compared anew on each pass. With five children and index 2, the children at 4, 3
    // and 2 go in that order; an index at or past the end removes nothing and still gives true.
    while (static_cast<int>(m_children.size()) > index) {
        CElement* child = m_children.back();
        child->Deactivate();
        child->RemoveRenderObjects();
        m_children.pop_back();
        removed.push_back(child);
    }
    if (!removed.empty())
        NoteStructureChanged();
    // Nothing in the group refers to them any more.
    for (CElement* child : removed)
        DisposeElement(child, m_pProject);
    return true;
}

// On success the group owns the child; on false nothing has changed and the caller still does.
// With three children, index 3 or any negative one appends and 4 is refused.
bool CGroupElement::AttachChild(CElement* child, int index, int)
{
    const int count = static_cast<int>(m_children.size());
    if (!child || index > count)
        return false;
    // A child may stand in the list only once, as DeleteChildren would otherwise free it twice.
    if (std::find(m_children.begin(), m_children.end(), child) != m_children.end())
        return false;
    if (index < 0)
        index = count;
    m_children.insert(m_children.begin() + index, child);
    // The child gets its page, project and parent before it is laid out or activated, so those
    // steps already run with the new owners.
    child->SetOwners(m_pPage, m_pProject, m_pElement, false);
    NoteStructureChanged();
    LayoutChildren();
    // Whatever activation the child brought along is ended first; it is then activated only if the
    // group's element is active, with the owner kept by Activate.
    child->Deactivate();
    if (m_pElement && m_pElement->IsActive())
        child->Activate(m_pActivationOwner);
    return true;
}

CElement* CGroupElement::FirstChildElement() const
{
    return FirstChild(0);
}

CElement* CGroupElement::LastChildElement() const
{
    return m_children.empty() ? nullptr : m_children.back();
}

// Gives null both for the last child and for an element that is not in this group, so null alone
// does not prove that the end was reached.
CElement* CGroupElement::NextSibling(const CElement* child) const
{
    const int index = IndexOf(child);
    if (index < 0 || index + 1 >= static_cast<int>(m_children.size()))
        return nullptr;
    return m_children[static_cast<size_t>(index + 1)];
}

// ---- copies, depth and state ----

bool CGroupElement::AssignFrom(const CElementBody& other)
{
    const auto* from = dynamic_cast<const CGroupElement*>(&other);
    if (!from)
        return false;
    // The comparison has to come before the assignment below, or the change of value would go
    // unmarked.
    if (m_pElement && from->m_nValue != m_nValue)
        m_pElement->m_nChangeFlags |= GUI_CHANGE_VALUE;
    m_nValue = from->m_nValue;
    m_nShownValue = m_nValue;
    m_nExpand = from->m_nExpand;
    m_pActivationOwner = from->m_pActivationOwner;
    m_nModule = from->m_nModule;
    m_strDmod = from->m_strDmod;
    return true;
}

int CGroupElement::MaxDepth(int ownDepth) const
{
    int depth = m_pElement ? ownDepth : 1;
    // Reads only the depth numbers of the direct children and does not descend into them.
    for (const CElement* child : m_children)
        depth = std::max(depth, child->m_nDepth);
    return depth;
}

int CGroupElement::ClampDepth(int change) const
{
    // The result of one child is the input of the next, so the change returned has passed through
    // all of them; a group without children returns it untouched.
    for (const CElement* child : m_children)
        change = child->ClampDepth(change);
    return change;
}

void CGroupElement::AddDepth(int change)
{
    for (CElement* child : m_children)
        child->AddDepth(change);
}

// Numbers the subtree in list order, each child starting just above the deepest depth used so far.
// For depth 5 and two children that each use one depth, they get 6 and 7 and the result is 7; an
// empty group returns 5.
int CGroupElement::SetDepth(int depth)
{
    int next = depth + 1;
    int deepest = depth;
    for (CElement* child : m_children) {
        deepest = child->SetDepth(next);
        next = deepest + 1;
    }
    return deepest;
}

void CGroupElement::ResetChildren()
{
    for (CElement* child : m_children)
        child->ResetChildren();
}

void CGroupElement::SaveState()
{
    for (CElement* child : m_children)
        child->SaveState();
}

void CGroupElement::RestoreState()
{
    for (CElement* child : m_children)
        child->RestoreBodies();
}

void CGroupElement::SetLock(int lock, bool, bool)
{
    for (CElement* child : m_children)
        child->SetLock(lock, false, true);
}

bool CGroupElement::CollectImages(void* argument, ESTextureCache* cache) const
{
    bool all = true;
    // The child is asked before "all" is tested, so one failure does not keep the remaining
    // children from collecting their images.
    for (const CElement* child : m_children)
        all = child->CollectImages(argument, cache) && all;
    return all;
}

// ---- requests by name ----

bool CGroupElement::SetChildProperty(int mode, const CString& element, const CString& property,
                                     const CString& value, int row)
{
    // Searches depth first and stops at the first match. A direct child with the name ends the
    // search with true even if it refuses the property, so true means "element found", not "value
    // set".
    for (CElement* child : m_children) {
        if (CompareExact(child->m_strName, element)) {
            child->SetProperty(property, value, mode);
            return true;
        }
        if (child->SetChildProperty(mode, element, property, value, row))
            return true;
    }
    return false;
}

bool CGroupElement::CollectSearchTargets(std::vector<CElement*>& out) const
{
    for (CElement* child : m_children) {
        // Each child is listed before its own descendants. When one of them returns false the walk
        // stops, and what has been collected so far stays in the list.
        out.push_back(child);
        if (!child->CollectSearchTargets(out))
            return false;
    }
    return true;
}

void CGroupElement::SetChildValue(const CString& newPage, const CString& mainPage, const CString& controlPage,
                                  const CString& lastPage)
{
    for (CElement* child : m_children)
        child->SetChildValue(newPage, mainPage, controlPage, lastPage);
}

void CGroupElement::SetChildText(const CString& newMain, const CString& newControl, const CString& newLast,
                                 const CString& oldMain, const CString& oldControl, const CString& oldLast)
{
    for (CElement* child : m_children)
        child->SetChildText(newMain, newControl, newLast, oldMain, oldControl, oldLast);
}

void CGroupElement::RenameChildren(const CString& newName, const CString& oldName, const CString& page,
                                   const CString& controlPage, const CString& lastPage)
{
    for (CElement* child : m_children)
        child->SetName(newName, oldName, page, controlPage, lastPage);
}

CElement* CGroupElement::FindChildByName(const CString& element, const CString& page, const CString& subPage,
                                         const CString& lastPage) const
{
    for (CElement* child : m_children) {
        if (CElement* found = child->FindByName(element, page, subPage, lastPage))
            return found;
    }
    return nullptr;
}

// The group's own m_strDmod is replaced only on an exact match, but the children are visited
// regardless, since each may carry a name of its own.
void CGroupElement::RenameModule(const CString& newName, const CString& oldName)
{
    if (CompareExact(m_strDmod, oldName))
        m_strDmod = newName;
    for (CElement* child : m_children)
        child->RenameModule(newName, oldName);
}

void CGroupElement::ListChildNames(CGuiComboBox* combo, uint16_t filter) const
{
    if (!combo)
        return;
    for (const CElement* child : m_children) {
        // Names are added for filter 255 only; any other filter just travels down, leaving it to
        // the bodies below to add what they have.
        if (filter == 255)
            combo->AddString(child->m_strName);
        child->ListChildNames(combo, filter);
    }
}

void CGroupElement::NotifyChildren(const CString& a, const CString& b)
{
    for (CElement* child : m_children)
        child->OnChildEvent(a, b);
}
