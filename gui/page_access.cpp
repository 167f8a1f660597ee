// What a page does while its GUI runs: activation, opening and closing along
// a page path, the named access of the device side (with the name index that
// spares a named write the walk over the page's elements), the passes over
// all elements, and the element list the elements insert themselves into.
#include <algorithm>
#include <atomic>

#include "common/strutil.h"
#include "gui/element.h"
#include "gui/elementhost.h"
#include "gui/mainpageholder.h"
#include "gui/page.h"
#include "gui/structuregeneration.h"

namespace {

// Moves on every structure or name change anywhere; a page's index is valid
// while it carries the value it was built at. Starts at 1: 0 is "never built".
std::atomic<bool> g_nameIndexEnabled{true};

CPage* FirstSubPageNamed(const std::vector<CPage*>& pages, const CString& name)
{
    for (CPage* page : pages)
        if (CompareExact(page->m_strName, name))
            return page;
    return nullptr;
}

// The index key of a name: names are equal exactly when CompareExact says so
// (characters after an embedded NUL do not count, the length does).
CString IndexKey(const CString& name)
{
    const std::u16string& text = name.str();
    const size_t nul = text.find(u'\0');
    if (nul == std::u16string::npos)
        return name;
    std::u16string key = text;
    std::fill(key.begin() + static_cast<std::ptrdiff_t>(nul), key.end(), u'\0');
    return CString(key);
}

}  // namespace

// ---- activation ----

void CPage::Activate(void* owner)
{
    if (m_nActive)
        return;
    for (CElement* element : m_elements)
        element->Activate(owner);
    m_nActive = 1;
    m_pActivationOwner = owner;
}

void CPage::Deactivate()
{
    for (CElement* element : m_elements)
        element->Deactivate();
    m_nActive = 0;
    m_pActivationOwner = nullptr;
}

void CPage::DeactivateWithSubPages()
{
    for (CPage* page : m_subPages)
        page->Deactivate();
    Deactivate();
}

// ---- opening and closing ----

void CPage::Open(const CString& subPage, const CString& lastPage)
{
    Activate(GUI_CURRENT_PAGE_OWNER);
    if (m_subPages.empty())
        return;
    CPage* target = subPage.IsEmpty() ? m_subPages.front() : FirstSubPageNamed(m_subPages, subPage);
    if (!target)
        return;
    if (m_pCurrentSubPage != target) {
        if (m_pCurrentSubPage)
            m_pCurrentSubPage->Close();
        m_pCurrentSubPage = target;
    }
    if (subPage.IsEmpty())
        m_pCurrentSubPage->Open(CString(), CString());
    else
        m_pCurrentSubPage->Open(lastPage, CString());
}

void CPage::Close()
{
    DeactivateWithSubPages();
    if (m_pCurrentSubPage) {
        m_pCurrentSubPage->Close();
        m_pCurrentSubPage = nullptr;
    }
}

// ---- named access ----

void CPage::SetNameIndexEnabled(bool enabled)
{
    g_nameIndexEnabled.store(enabled, std::memory_order_relaxed);
}

bool CPage::RefreshNameIndex()
{
    const uint64_t generation = StructureGeneration();
    if (m_nNameIndexGeneration == generation)
        return m_bNameIndexComplete;
    m_nameIndex.clear();
    m_nNameIndexGeneration = generation;
    std::vector<CElement*> targets;
    targets.reserve(m_elements.size());
    for (CElement* element : m_elements) {
        targets.push_back(element);
        if (!element->CollectSearchTargets(targets)) {
            m_bNameIndexComplete = false;
            return false;
        }
    }
    m_nameIndex.reserve(targets.size());
    for (CElement* target : targets)
        m_nameIndex.try_emplace(IndexKey(target->m_strName), target);  // the first in search order stays
    m_bNameIndexComplete = true;
    return true;
}

CElement* CPage::FindPropertyTarget(const CString& element)
{
    if (!RefreshNameIndex())
        return nullptr;
    const auto it = m_nameIndex.find(IndexKey(element));
    return it == m_nameIndex.end() ? nullptr : it->second;
}

bool CPage::SetElementProperty(int mode, const CString& subPage, const CString& lastPage, const CString& element,
                               const CString& property, const CString& value, int extra)
{
    // A write of "name" renames its element: the indexes must see it afterwards.
    struct RenameNote {
        bool renames;
        ~RenameNote()
        {
            if (renames)
                NoteStructureChanged();
        }
    } note{CompareExact(property, u"name")};
    if (!subPage.IsEmpty()) {
        CPage* page = FirstSubPageNamed(m_subPages, subPage);
        return page ? page->SetElementProperty(mode, lastPage, CString(), element, property, value, extra) : false;
    }
    // A row number narrows a list's search to one row: only the walk knows that.
    if (extra == 0 && g_nameIndexEnabled.load(std::memory_order_relaxed) && RefreshNameIndex()) {
        const auto it = m_nameIndex.find(IndexKey(element));
        if (it == m_nameIndex.end())
            return false;
        CElement* target = it->second;
        // A name set behind the index's back: rebuild once and look again.
        if (!CompareExact(target->m_strName, element)) {
            NoteStructureChanged();
            return SetElementProperty(mode, subPage, lastPage, element, property, value, extra);
        }
        target->SetProperty(property, value, mode);
        return true;
    }
    // A write may change the list (a container refilled): index, not iterator.
    for (size_t i = 0; i < m_elements.size(); ++i) {
        CElement* candidate = m_elements[i];
        if (CompareExact(candidate->m_strName, element)) {
            candidate->SetProperty(property, value, mode);
            return true;
        }
        if (candidate->SetChildProperty(mode, element, property, value, extra))
            return true;
    }
    return false;
}

CElement* CPage::FindElement(const CString& element, const CString& page, const CString& subPage,
                             const CString& lastPage)
{
    if (!CompareExact(m_strName, page))
        return nullptr;
    for (CElement* candidate : m_elements)
        if (CElement* found = candidate->FindByName(element, page, subPage, lastPage))
            return found;
    for (CPage* sub : m_subPages)
        if (CElement* found = sub->FindElement(element, subPage, lastPage, CString()))
            return found;
    return nullptr;
}

// ---- passes over the page tree ----

void CPage::ResetElements()
{
    for (CElement* element : m_elements)
        element->ResetChildren();
    for (CPage* page : m_subPages)
        page->ResetElements();
}

void CPage::SaveElementStates()
{
    for (CElement* element : m_elements)
        element->SaveState();
    for (CPage* page : m_subPages)
        page->SaveElementStates();
}

int CPage::MaxDepth() const
{
    int depth = 1;
    for (const CElement* element : m_elements)
        depth = std::max(depth, element->m_nDepth);
    return depth;
}

// ---- navigation queries ----

CPage* CPage::FirstSubPage() const
{
    return m_subPages.empty() ? nullptr : m_subPages.front();
}

CPage* CPage::LastSubPage() const
{
    return m_subPages.empty() ? nullptr : m_subPages.back();
}

CElement* CPage::FirstElement() const
{
    return m_elements.empty() ? nullptr : m_elements.front();
}

CPage* CPage::NextSibling() const
{
    const std::vector<CPage*>* list = nullptr;
    if (m_pParent)
        list = &m_pParent->m_subPages;
    else if (m_pScreen)
        list = &m_pScreen->MainPages();
    if (!list)
        return nullptr;
    const auto it = std::find(list->begin(), list->end(), this);
    if (it == list->end() || it + 1 == list->end())
        return nullptr;
    return *(it + 1);
}

int CPage::GetLevel() const
{
    if (!m_pParent)
        return 0;
    return m_pParent->m_pParent ? 2 : 1;
}

int CPage::IndexOfSubPage(const CPage* page) const
{
    for (size_t i = 0; i < m_subPages.size(); ++i)
        if (m_subPages[i] == page)
            return static_cast<int>(i);
    return -1;
}

// ---- element list ----

void CPage::NumberElements()
{
    for (size_t i = 0; i < m_elements.size(); ++i) {
        m_elements[i]->m_nIndex = static_cast<int>(i);
        m_elements[i]->m_nSubIndex = -2;
    }
}

bool CPage::InsertElement(CElement* element, int index)
{
    if (!element || index > static_cast<int>(m_elements.size()))
        return false;
    if (index < 0)
        index = static_cast<int>(m_elements.size());
    m_elements.insert(m_elements.begin() + index, element);
    NoteStructureChanged();
    element->SetOwners(this, m_pProject, nullptr, true);
    element->SetOrigin(0, 0);
    element->Deactivate();
    if (m_nActive)
        element->Activate(m_pActivationOwner);
    return true;
}

CElement* CPage::ElementAt(int index) const
{
    return index >= 0 && index < static_cast<int>(m_elements.size()) ? m_elements[index] : nullptr;
}

void CPage::PathNames(CString& main, CString& control, CString& last) const
{
    if (!m_pParent) {
        main = m_strName;
    } else if (!m_pParent->m_pParent) {
        main = m_pParent->m_strName;
        control = m_strName;
    } else {
        main = m_pParent->m_pParent->m_strName;
        control = m_pParent->m_strName;
        last = m_strName;
    }
}

int CPage::RemoveElement(CElement* element)
{
    const auto it = std::find(m_elements.begin(), m_elements.end(), element);
    if (!element || it == m_elements.end())
        return -1;
    const int index = static_cast<int>(it - m_elements.begin());
    if (element->m_pActivationOwner) {
        element->OnRenderHidden();
        if (index > 0) {
            CElement* before = m_elements[static_cast<size_t>(index - 1)];
            before->OnRenderShown();
            before->NotifyChanged(1);
        } else if (m_pProject) {
            m_pProject->OnElementChanged(nullptr, 1);
        }
    }
    m_elements.erase(m_elements.begin() + index);
    NoteStructureChanged();
    return index;
}
