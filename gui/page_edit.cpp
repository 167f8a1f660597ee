// Page tree editing: inserting, placing and removing pages, snapshots and
// copies, name lists for combo boxes, look-ups by name path, and the
// broadcasts that carry a new page, element or module name through the tree.
#include "gui/page.h"

#include <algorithm>

#include "common/strutil.h"
#include "gui/element.h"
#include "gui/elementhost.h"
#include "gui/guiservices.h"
#include "gui/mainpageholder.h"
#include "gui/structuregeneration.h"

namespace {

// The name that stands for every page at its level in the name lists.
const CString kEveryPage = u"_#Variable";

}  // namespace

// ---- inserting, placing and removing ----

bool CPage::InsertSubPage(CPage* page, int index)
{
    // Refused cases leave the tree untouched. With 3 sub-pages, index -1 and index 3 both append,
    // while index 4 is refused.
    if (!page)
        return false;
    const int count = static_cast<int>(m_subPages.size());
    if (index > count)
        return false;
    if (index < 0)
        index = count;
    // A page already in this list counts as success but stays where it is: its position, name and
    // owners are not changed here. To move it, take it out first.
    if (std::find(m_subPages.begin(), m_subPages.end(), page) != m_subPages.end())
        return true;
    // A page can never hold itself or one of its ancestors: the tree would
    // own itself and every walk through it would never end.
    for (const CPage* up = this; up; up = up->m_pParent) {
        if (up == page)
            return false;
    }
    // The unique name has to be chosen before the page joins the list. MakeUniquePageName searches
    // the whole tree, so a page already inserted would find its own name in use and be renamed for
    // nothing.
    if (m_pScreen)
        page->m_strName = m_pScreen->MakeUniquePageName(page->m_strName);
    m_subPages.insert(m_subPages.begin() + index, page);
    page->SetOwners(m_pScreen, m_pProject, this);
    // The new sub-page takes the full screen size, or this page's size when there is no screen.
    // The rectangle it had before is lost.
    page->m_rect = m_pScreen ? m_pScreen->ScreenRect() : m_rect;
    NoteStructureChanged();
    return true;
}

// Mode 1 puts the page before this one, mode 2 after it, both among this page's siblings, and mode
// 4 makes it a sub-page at `index`. Modes 1 and 2 ignore `index`: if this page is at 3, mode 2
// inserts at 4. Other modes fail, as do modes 1 and 2 for a page with neither parent nor screen.
bool CPage::PlacePage(CPage* page, int mode, int index)
{
    if (!page)
        return false;
    bool placed = false;
    if (mode == 1 || mode == 2) {
        const int after = mode == 2 ? 1 : 0;
        if (m_pParent) {
            const int own = m_pParent->IndexOfSubPage(this);
            if (own < 0)
                return false;
            placed = m_pParent->InsertSubPage(page, own + after);
        } else if (m_pScreen) {
            const int own = m_pScreen->IndexOfPage(this);
            if (own < 0)
                return false;
            placed = m_pScreen->InsertPage(page, own + after);
        } else {
            return false;
        }
    } else if (mode == 4) {
        placed = InsertSubPage(page, index);
        // InsertSubPage returns true without setting the owners when the page is already in the
        // list, so they are set here for that case as well.
        if (placed)
            page->SetOwners(m_pScreen, m_pProject, this);
    } else {
        return false;
    }
    // The current page now sits at another place in the tree, so the project is told about it
    // again although the pointer is the same.
    if (placed && m_pProject && m_pProject->GetCurrentPage() == page)
        m_pProject->SetCurrentPage(page, true);
    return placed;
}

// Returns the position the page had before the call, or -1 if it is not a direct sub-page. The
// page is not deleted and its owner pointers are not cleared here, so the caller has to keep it or
// delete it.
int CPage::RemoveSubPage(CPage* page)
{
    const auto it = std::find(m_subPages.begin(), m_subPages.end(), page);
    if (!page || it == m_subPages.end())
        return -1;
    const int index = static_cast<int>(it - m_subPages.begin());
    // The project must not stay on a page that leaves the tree. It moves to the sibling before it,
    // or to this page if there is none: removing index 2 selects index 1, removing index 0 selects
    // the parent.
    if (m_pProject && m_pProject->GetCurrentPage() == page)
        m_pProject->SetCurrentPage(index > 0 ? m_subPages[index - 1] : this, true);
    // The current page may have moved the list; look the page up again.
    const auto again = std::find(m_subPages.begin(), m_subPages.end(), page);
    if (again != m_subPages.end())
        m_subPages.erase(again);
    if (m_pCurrentSubPage == page)
        m_pCurrentSubPage = nullptr;
    NoteStructureChanged();
    return index;
}

// After a success m_nIndexInParent keeps the position the page was taken from, and after a failure
// it is negative.
bool CPage::RemoveFromParent()
{
    m_nIndexInParent = -1;
    if (m_pParent)
        m_nIndexInParent = m_pParent->RemoveSubPage(this);
    else if (m_pScreen)
        m_nIndexInParent = m_pScreen->RemovePage(this);
    return m_nIndexInParent >= 0;
}

// Looks the position up anew and stores it in m_nIndexInParent, which is why the method is not
// const. The parent has to be asked before the screen, because a sub-page has both and the
// screen's list holds main pages only.
int CPage::GetIndexInParent()
{
    if (m_pParent)
        m_nIndexInParent = m_pParent->IndexOfSubPage(this);
    else if (m_pScreen)
        m_nIndexInParent = m_pScreen->IndexOfPage(this);
    else
        m_nIndexInParent = -1;
    return m_nIndexInParent;
}

// ---- snapshots and copies ----

namespace {

// The fields a snapshot keeps and gives back ("hbexpand" is not among them).
void CopySnapshotFields(const CPage& from, CPage& to)
{
    to.m_strName = from.m_strName;
    to.m_nType = from.m_nType;
    to.m_nIcon = from.m_nIcon;
    to.m_nAnmType = from.m_nAnmType;
    to.m_rect = from.m_rect;
    to.m_nFixType = from.m_nFixType;
    to.m_nExpand = from.m_nExpand;
    to.m_nActive = from.m_nActive;
    // Only the pointer is copied, so a snapshot and its page refer to the same owner.
    to.m_pActivationOwner = from.m_pActivationOwner;
    to.m_nModule = from.m_nModule;
    to.m_strDmod = from.m_strDmod;
    to.m_strCategory = from.m_strCategory;
    to.m_nExternal = from.m_nExternal;
    to.m_nRemote = from.m_nRemote;
}

}  // namespace

// The snapshot has the same owners as this page but is entered in no list, so the caller must
// delete it. Elements and sub-pages are not among the copied fields; the index is stored
// separately, and RestoreSnapshot does not move the page back to it.
CPage* CPage::TakeSnapshot()
{
    auto* snapshot = new CPage(*m_pKinds, m_pScreen, m_pProject, m_pParent);
    CopySnapshotFields(*this, *snapshot);
    snapshot->m_nIndexInParent = GetIndexInParent();
    return snapshot;
}

bool CPage::RestoreSnapshot(const CPage* snapshot)
{
    if (!snapshot)
        return false;
    // The rename goes out before the fields are copied, because it has to carry the path under the
    // name still in use; after the copy both names would be equal and nothing would be sent. For
    // page C under B under A and a snapshot named Old, the call is RenamePage(Old, A, B, C).
    if (m_pProject && !CompareExact(snapshot->m_strName, m_strName)) {
        if (!m_pParent)
            m_pProject->RenamePage(snapshot->m_strName, m_strName, CString(), CString());
        else if (!m_pParent->m_pParent)
            m_pProject->RenamePage(snapshot->m_strName, m_pParent->m_strName, m_strName, CString());
        else
            m_pProject->RenamePage(snapshot->m_strName, m_pParent->m_pParent->m_strName, m_pParent->m_strName,
                                   m_strName);
    }
    CopySnapshotFields(*snapshot, *this);
    // The copy above has already replaced m_pActivationOwner, so the page is activated for the
    // owner held in the snapshot.
    if (snapshot->m_nActive)
        Activate(m_pActivationOwner);
    else
        Deactivate();
    return true;
}

namespace {

// Copies a page by writing it to a JSON object and reading that into a new page, so the copy can
// hold only what WriteJson puts out. It gets the same parent pointer but does not enter the
// parent's list, and the caller owns it. No unique name is chosen here; InsertSubPage does that
// when the copy is placed.
CPage* CloneThroughJson(const CPage& page, bool omitChildren, bool force)
{
    Json::Value object(Json::objectValue);
    page.WriteJson(object, -1, omitChildren, force);
    auto* copy = new CPage(*page.m_pKinds, page.m_pScreen, page.m_pProject, page.m_pParent);
    // The last argument is the flag that CScreen::ReadJson calls noRenderObjects, so the copy is
    // read without them.
    copy->ReadJson(object, 0, true);
    return copy;
}

}  // namespace

CPage* CPage::CloneWithoutChildren() const
{
    return CloneThroughJson(*this, true, false);
}

CPage* CPage::Clone() const
{
    return CloneThroughJson(*this, false, false);
}

CPage* CPage::CloneForced() const
{
    return CloneThroughJson(*this, false, true);
}

// ---- name lists ----

void CPage::ListSubPageNames(CGuiComboBox* combo, const CString& subPage) const
{
    if (!combo)
        return;
    // Take sub-pages A, holding A1 and A2, and B, holding B1. An empty name lists A and B, the
    // name A lists A1 and A2, and the wildcard lists A1, A2 and B1.
    if (subPage.IsEmpty()) {
        for (const CPage* page : m_subPages)
            combo->AddString(page->m_strName);
        return;
    }
    const bool every = CompareExact(subPage, kEveryPage);
    for (const CPage* page : m_subPages) {
        if (every || CompareExact(page->m_strName, subPage)) {
            page->ListSubPageNames(combo, CString());
            if (!every)
                return;
        }
    }
}

bool CPage::ListElementNames(CGuiComboBox* combo, const CString& subPage, const CString& lastPage,
                             uint16_t filter) const
{
    if (!combo)
        return false;
    // Each step down drops the first name of the path. The call (B, C) becomes (C, empty) in
    // sub-page B and then (empty, empty) in C, where the elements are listed.
    if (subPage.IsEmpty()) {
        for (const CElement* element : m_elements) {
            // The filter decides here only about the element's own name; its children are asked in
            // either case and get the same filter.
            if (filter == 255 || (filter & 0x2) != 0)
                combo->AddString(element->m_strName);
            element->ListChildNames(combo, filter);
        }
        return true;
    }
    const bool every = CompareExact(subPage, kEveryPage);
    for (const CPage* page : m_subPages) {
        if (every) {
            page->ListElementNames(combo, lastPage, CString(), filter);
        } else if (CompareExact(page->m_strName, subPage)) {
            page->ListElementNames(combo, lastPage, CString(), filter);
            // True means that the sub-page was found, even if `lastPage` was not found inside it.
            // The wildcard ends in false instead, so that CScreen::ListElementNames does not stop
            // early.
            return true;
        }
    }
    return false;
}

// ---- look-ups ----

bool CPage::HasPageNamed(const CString& name) const
{
    // The page itself counts, then its whole subtree at any depth. CScreen::MakeUniquePageName
    // relies on that to keep names unique across all levels.
    if (CompareExact(m_strName, name))
        return true;
    for (const CPage* page : m_subPages) {
        if (page->HasPageNamed(name))
            return true;
    }
    return false;
}

CPage* CPage::FindSubPage(const CString& subPage, const CString& lastPage) const
{
    for (CPage* page : m_subPages) {
        if (!page || !CompareExact(page->m_strName, subPage))
            continue;
        if (lastPage.IsEmpty())
            return page;
        // The first sub-page with a matching name decides: if `lastPage` is not in it, the result
        // is null and later siblings are not tried.
        return page->FindSubPage(lastPage, CString());
    }
    return nullptr;
}

// Searches only the elements directly on this page, not those nested in them or on sub-pages.
CElement* CPage::FindElementByName(const CString& name) const
{
    for (CElement* element : m_elements) {
        if (element && CompareExact(element->m_strName, name))
            return element;
    }
    return nullptr;
}

// ---- broadcasts ----

void CPage::RenamePage(int level, const CString& newName, const CString& mainPage, const CString& controlPage,
                       const CString& lastPage)
{
    // The three names are the old path, and an empty name ends it. At level 1 the path (A, B,
    // empty) renames B, while (A, B, C) leaves B alone and renames C at level 2. Only the name at
    // the page's own level is compared, not those above it, so the match leans on page names being
    // unique within a screen.
    bool mine = false;
    if (level == 0)
        mine = CompareExact(m_strName, mainPage) && controlPage.IsEmpty();
    else if (level == 1)
        mine = CompareExact(m_strName, controlPage) && lastPage.IsEmpty();
    else if (level == 2)
        mine = CompareExact(m_strName, lastPage);
    if (mine) {
        m_strName = newName;
        NoteStructureChanged();
    }
    // Elements are told on each page the walk reaches, whether or not that page is the renamed
    // one.
    for (CElement* element : m_elements)
        element->SetChildValue(newName, mainPage, controlPage, lastPage);
    // The path has three names, so the walk ends at level 2 and deeper pages are not visited.
    if (level < 2) {
        for (CPage* page : m_subPages)
            page->RenamePage(level + 1, newName, mainPage, controlPage, lastPage);
    }
}

void CPage::NotifyPageMoved(const CString& newMain, const CString& newControl, const CString& newLast,
                            const CString& oldMain, const CString& oldControl, const CString& oldLast)
{
    for (CElement* element : m_elements)
        element->SetChildText(newMain, newControl, newLast, oldMain, oldControl, oldLast);
    for (CPage* page : m_subPages)
        page->NotifyPageMoved(newMain, newControl, newLast, oldMain, oldControl, oldLast);
}

// The path is shifted by one name per level: page A with (A, B, C) tells its own elements, then
// hands (B, C, empty) to its sub-pages, of which only B goes on. Elements on the way down are
// therefore told too, with the path as seen from their page.
void CPage::RenameElement(const CString& newName, const CString& oldName, const CString& page,
                          const CString& controlPage, const CString& lastPage)
{
    if (!CompareExact(m_strName, page))
        return;
    for (CElement* element : m_elements)
        element->SetName(newName, oldName, page, controlPage, lastPage);
    for (CPage* sub : m_subPages)
        sub->RenameElement(newName, oldName, controlPage, lastPage, CString());
}

void CPage::NotifyChildEvent(const CString& a, const CString& b)
{
    for (CElement* element : m_elements)
        element->OnChildEvent(a, b);
    for (CPage* page : m_subPages)
        page->NotifyChildEvent(a, b);
}

void CPage::RenameModule(const CString& newName, const CString& oldName)
{
    if (CompareExact(m_strDmod, oldName))
        m_strDmod = newName;
    for (CElement* element : m_elements)
        element->RenameModule(newName, oldName);
    for (CPage* page : m_subPages)
        page->RenameModule(newName, oldName);
}

// Unlike RenameModule, this sets the page's own module name whatever it was before. Below this
// page only what still carries `oldName` changes.
void CPage::SetModuleName(const CString& newName, const CString& oldName)
{
    m_strDmod = newName;
    for (CElement* element : m_elements)
        element->RenameModule(newName, oldName);
    for (CPage* page : m_subPages)
        page->RenameModule(newName, oldName);
}

// ---- removing sub-pages by name ----

namespace {

// Takes the first sub-page of that name out of the page's list, without
// deleting it; `deep` looks into each sub-page that does not match before
// trying the next one.
void DetachFirstNamed(CPage& page, const CString& name, bool deep)
{
    for (auto it = page.m_subPages.begin(); it != page.m_subPages.end(); ++it) {
        if (CompareExact((*it)->m_strName, name)) {
            // m_pCurrentSubPage must not keep pointing at a page that has left the list. Unlike
            // RemoveSubPage, this leaves the project's current page as it is.
            if (page.m_pCurrentSubPage == *it)
                page.m_pCurrentSubPage = nullptr;
            page.m_subPages.erase(it);
            NoteStructureChanged();
            // The erase makes the iterator invalid, so the loop has to end here; at most one page
            // leaves each list.
            return;
        }
        if (deep)
            DetachFirstNamed(**it, name, true);
    }
}

}  // namespace

void CPage::DetachSubPageNamed(const CString& name)
{
    DetachFirstNamed(*this, name, false);
}

void CPage::DetachSubPagesNamed(const CString& name)
{
    DetachFirstNamed(*this, name, true);
}

// ---- images, control system, scaling ----

bool CPage::CollectImages(void* argument, ESTextureCache* cache) const
{
    for (const CElement* element : m_elements)
        element->CollectImages(argument, cache);
    for (const CPage* page : m_subPages)
        page->CollectImages(argument, cache);
    return true;
}

ControlSystemProject* CPage::GetControlSystemProject() const
{
    return m_pProject ? m_pProject->ControlSystem() : nullptr;
}

// Gives the whole subtree the same rectangle at origin 0, 0. The elements get fixed edge offsets
// rather than a ratio of old to new size, so a second call hands them the offsets once more.
void CPage::ScaleToPreset(int width, int height, int left, int top, int right, int bottom)
{
    m_rect = {0, 0, width, height};
    for (CElement* element : m_elements)
        element->OffsetEdgesScaled(left, top, right, bottom, true, 1);
    for (CPage* page : m_subPages)
        page->ScaleToPreset(width, height, left, top, right, bottom);
}

// The arguments are width, height, left, top, right, bottom: the 540 by 960 preset passes 63 for
// left and right and 93 for top and bottom.
void CPage::ScaleTo375x667() { ScaleToPreset(375, 667, 27, 27, 27, 27); }
void CPage::ScaleTo414x736() { ScaleToPreset(414, 736, 47, 47, 47, 47); }
void CPage::ScaleTo540x960() { ScaleToPreset(540, 960, 63, 93, 63, 93); }
void CPage::ScaleTo1280x800() { ScaleToPreset(1280, 800, 128, 9, 128, 9); }
void CPage::ScaleTo480x854() { ScaleToPreset(480, 854, 33, 40, 33, 40); }
void CPage::ScaleTo1366x1024() { ScaleToPreset(1366, 1024, 171, 128, 171, 128); }
