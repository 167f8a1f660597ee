// A screen of a controller GUI project: its JSON object, its main pages, the
// unique page names, and the named access that the project hands down to the
// page trees.
#include "gui/screen.h"

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "common/wordlookup.h"
#include "device/neighbours/archive.h"
#include "gui/guijson.h"
#include "gui/guiservices.h"
#include "gui/page.h"
#include "gui/structuregeneration.h"

namespace {

constexpr int SCREEN_DEFAULT_WIDTH = 320;
constexpr int SCREEN_DEFAULT_HEIGHT = 480;
constexpr int PORTRAIT_SCREEN_IMAGE = 30;
constexpr int OTHER_SCREEN_IMAGE = 31;
// The one fix type besides 0 that ReadJson accepts.
constexpr int FIXED_FIXTYPE = 3;
// The page name that lists every main page's names.
const char16_t* const WILDCARD_PAGE = u"_#Variable";

CString ConstructionName(int orientation)
{
    switch (orientation) {
    case 0:
        return u"portrait";
    case 1:
        return u"landscape";
    default:
        return u"unknown";
    }
}

// Only orientation 1 swaps the sides, giving 480 by 320. Any other value, known or not, gives 320
// by 480.
CGuiRect ConstructionRect(int orientation)
{
    return orientation == 1 ? CGuiRect{0, 0, SCREEN_DEFAULT_HEIGHT, SCREEN_DEFAULT_WIDTH}
                            : CGuiRect{0, 0, SCREEN_DEFAULT_WIDTH, SCREEN_DEFAULT_HEIGHT};
}

}  // namespace

// The screen keeps a pointer to `kinds` and hands it to each page it reads, so that object must
// outlive the screen and its copies.
CScreen::CScreen(const CElementBodyMaker& kinds, CElementHost* project, int orientation)
    : m_strName(ConstructionName(orientation)),
      m_nOrientation(orientation),
      m_rect(ConstructionRect(orientation)),
      m_pProject(project),
      m_pKinds(&kinds)
{
}

CScreen::~CScreen()
{
    for (CPage* page : m_mainPages) {
        // An external page is not deleted with the screen. Its owners are cleared instead, so that
        // it does not go on pointing at a screen that is gone.
        if (page && page->m_nExternal)
            page->SetOwners(nullptr, nullptr, nullptr);
        else
            delete page;
    }
    m_mainPages.clear();
}

void CScreen::Reset()
{
    for (CPage* page : m_mainPages)
        delete page;
    m_mainPages.clear();
    // The orientation survives a reset, and the name and rectangle are derived from it again: 1
    // gives landscape at 480 by 320.
    m_strName = ConstructionName(m_nOrientation);
    m_rect = ConstructionRect(m_nOrientation);
    m_hTreeItem = nullptr;
    m_nExpand = 1;
    // These pointers may refer to pages deleted above, so they are only cleared; calling Close on
    // them would touch freed memory.
    m_pCurrentPage = nullptr;
    for (CPage*& overlay : m_pOverlayPages)
        overlay = nullptr;
    m_nFixType = 0;
    NoteStructureChanged();
}

// ---- JSON ----

void CScreen::WriteJson(Json::Value& target, int) const
{
    SetJsonInt(target, -1, "fixtype", m_nFixType);
    SetJsonText(target, -1, "name", m_strName);
    target["type"] = "normal";
    // Only the size is stored. A rectangle that does not start at 0, 0 loses its position, because
    // ReadJson puts the origin there.
    SetJsonInt(target, -1, "width", m_rect.Width());
    SetJsonInt(target, -1, "height", m_rect.Height());
    SetJsonInt(target, -1, "expand", m_nExpand);
    Json::Value& pages = target["mainPages"];
    pages = Json::Value(Json::arrayValue);
    for (size_t i = 0; i < m_mainPages.size(); ++i)
        m_mainPages[i]->WriteJson(pages, static_cast<int>(i), false, false);
}

bool CScreen::ReadJson(const Json::Value& value, int, bool noRenderObjects)
{
    CString name;
    // The name is checked before Reset, so an object without one leaves the screen and its pages
    // as they were. Past this point the result is true, even when the page list is missing or is
    // not an array.
    if (!JsonWordMember(value, "name", name))
        return false;
    Reset();
    m_strName = name;
    int width = SCREEN_DEFAULT_WIDTH;
    int height = SCREEN_DEFAULT_HEIGHT;
    GuiJsonInt(value, "width", width);
    GuiJsonInt(value, "height", height);
    m_rect = {0, 0, width, height};
    GuiJsonFlag(value, "expand", m_nExpand);
    GuiJsonInt(value, "fixtype", m_nFixType);
    // A stored 3 is kept, and any other number becomes 0.
    if (m_nFixType != FIXED_FIXTYPE)
        m_nFixType = 0;
    if (!value.isMember("mainPages"))
        return true;
    const Json::Value& pages = value["mainPages"];
    if (!pages.isArray())
        return true;
    for (Json::ArrayIndex i = 0; i < pages.size(); ++i) {
        // The null parent makes this a main page, for which CPage's methods turn to the screen
        // instead. The page is appended directly and not through InsertPage, which would replace
        // its name by a unique one and its rectangle by the screen's.
        CPage* page = new CPage(*m_pKinds, this, m_pProject, nullptr);
        page->ReadJson(pages[i], 0, noRenderObjects);
        m_mainPages.push_back(page);
    }
    return true;
}

// The archive carries the name alone, so the storing and loading branches must stay in step.
void CScreen::Serialize(CArchive& archive)
{
    if (archive.IsStoring())
        archive.WriteText(m_strName);
    else
        m_strName = archive.ReadText();
}

HTREEITEM CScreen::InsertTreeItem(CGuiTreeCtrl* tree, HTREEITEM parent)
{
    if (!tree)
        return nullptr;
    const int image = m_nOrientation == 0 ? PORTRAIT_SCREEN_IMAGE : OTHER_SCREEN_IMAGE;
    HTREEITEM item = tree->InsertItem(m_strName, image, image, parent);
    SetTreeItemCheckState(tree, item, 2);
    m_hTreeItem = item;
    for (CPage* page : m_mainPages)
        page->InsertTreeItem(tree, item);
    // Comes after the pages are inserted, because an item without children has nothing to unfold.
    // Only the exact value 1 counts as expanded.
    if (item)
        tree->Expand(item, m_nExpand == 1);
    return item;
}

// Changes the stored state without touching the tree control here; InsertTreeItem applies the
// screen's value when the tree is next filled.
void CScreen::ExpandAll()
{
    m_nExpand = 1;
    for (CPage* page : m_mainPages)
        page->ExpandAll();
}

void CScreen::CollapseAll()
{
    m_nExpand = 0;
    for (CPage* page : m_mainPages)
        page->CollapseAll();
}

// ---- owners and copies ----

void CScreen::DetachPages()
{
    // The pages stay in the list and still belong to the screen; what goes is the link to the
    // project.
    m_pProject = nullptr;
    for (CPage* page : m_mainPages)
        page->ClearOwners();
}

void CScreen::ReattachModulePages(CElementHost* project)
{
    for (CPage* page : m_mainPages)
        page->ReattachModulePages(project, this, nullptr);
}

void CScreen::RemoveRenderObjects()
{
    for (CPage* page : m_mainPages)
        page->RemoveRenderObjects();
}

// The pages need their project back before this runs: CPage::FinishReattach reports a move only if
// it has one, yet forgets the remembered old path in either case.
void CScreen::FinishReattach()
{
    for (CPage* page : m_mainPages)
        page->FinishReattach();
}

void CScreen::SetFixType(int fixtype, bool recurse)
{
    m_nFixType = fixtype;
    if (recurse)
        for (CPage* page : m_mainPages)
            page->SetFixType(fixtype, true);
}

// Orientation, project and pages are not copied. Name and rectangle are taken over as they are, so
// a target of another orientation would no longer match its own.
bool CScreen::CopySettingsFrom(const CScreen* other)
{
    if (!other)
        return false;
    m_strName = other->m_strName;
    m_rect = other->m_rect;
    m_nExpand = other->m_nExpand;
    m_nFixType = other->m_nFixType;
    return true;
}

CScreen* CScreen::CloneWithoutPages() const
{
    CScreen* copy = new CScreen(*m_pKinds, m_pProject, m_nOrientation);
    copy->CopySettingsFrom(this);
    return copy;
}

CScreen* CScreen::CloneViaJson() const
{
    Json::Value object(Json::objectValue);
    WriteJson(object, -1);
    // The JSON object does not hold the orientation, so the constructor has to supply it. The copy
    // belongs to the caller and starts without a current page or overlays.
    CScreen* copy = new CScreen(*m_pKinds, m_pProject, m_nOrientation);
    copy->ReadJson(object, 0, true);
    return copy;
}

// ---- page list ----

int CScreen::IndexOfPage(const CPage* page) const
{
    for (size_t i = 0; i < m_mainPages.size(); ++i)
        if (m_mainPages[i] == page)
            return static_cast<int>(i);
    return -1;
}

CPage* CScreen::FirstMainPage() const
{
    return m_mainPages.empty() ? nullptr : m_mainPages.front();
}

CPage* CScreen::FindMainPage() const
{
    for (CPage* page : m_mainPages)
        if (CompareExact(page->m_strName, u"Main_Page"))
            return page;
    // Without a page of that name the first one stands in, so the result is null only for a screen
    // with no pages. FindRemotePage has no such fallback.
    return FirstMainPage();
}

CPage* CScreen::FindRemotePage() const
{
    for (CPage* page : m_mainPages)
        if (CompareExact(page->m_strName, u"Remote_Page"))
            return page;
    return nullptr;
}

CPage* CScreen::FindPage(const CString& mainPage, const CString& subPage, const CString& lastPage) const
{
    for (CPage* page : m_mainPages) {
        if (!CompareExact(page->m_strName, mainPage))
            continue;
        // With an empty `subPage` the main page itself is the result and `lastPage` is ignored.
        // The first main page of that name decides, even if the rest of the path is not found in
        // it.
        return subPage.IsEmpty() ? page : page->FindSubPage(subPage, lastPage);
    }
    return nullptr;
}

// A negative index appends, and one past the end is refused before anything changes. The list is
// not searched for the page here as CPage::InsertSubPage does, so a page that is being moved has
// to be removed first.
bool CScreen::InsertPage(CPage* page, int index)
{
    if (!page || index > static_cast<int>(m_mainPages.size()))
        return false;
    if (index < 0)
        index = static_cast<int>(m_mainPages.size());
    // Has to happen before the insertion, or the page would find its own name in use.
    page->m_strName = MakeUniquePageName(page->m_strName);
    m_mainPages.insert(m_mainPages.begin() + index, page);
    page->SetOwners(this, m_pProject, nullptr);
    page->m_rect = m_rect;
    NoteStructureChanged();
    return true;
}

CString CScreen::MakeUniquePageName(const CString& name) const
{
    // Names are compared with all pages of this screen at every depth, but not with the other
    // screen's pages.
    auto used = [this](const CString& candidate) {
        for (const CPage* page : m_mainPages)
            if (page->HasPageNamed(candidate))
                return true;
        return false;
    };
    CString result = name;
    CString candidate = name;
    int counter = 1;
    CString base;
    const CString tail = name.Right(7);
    int number = 0;
    // Seven characters are "_copy" and two digits. A name that already ends so is counted on
    // rather than given a second suffix: if Menu_copy07 is taken, the base is Menu_copy and the
    // count starts at 7, so 07 is tried once more and then Menu_copy08. A plain Menu that is taken
    // becomes Menu_copy01.
    if (tail.GetLength() == 7 && CompareExact(tail.Left(5), u"_copy") &&
        FromString(number, ToStdString(tail.Right(2)), std::dec)) {
        counter = number;
        base = name.Left(name.GetLength() - 7) + u"_copy";
    } else {
        base = name + u"_copy";
    }
    for (;;) {
        if (!used(candidate)) {
            result = candidate;
            break;
        }
        // The suffix has two digits, so 99 is the last number for one base. After that the base
        // grows: from Menu_copy07 the search goes on with Menu_copy07_copy01.
        if (counter == 100) {
            base = result + u"_copy";
            result += u"_copy01";
            counter = 1;
        }
        candidate = CString::Formatted(u"%s%02d", base, counter);
        ++counter;
    }
    return result;
}

// ---- navigation and named access ----

void CScreen::GoToPage(const CString& mainPage, const CString& subPage, const CString& lastPage)
{
    if (m_mainPages.empty())
        return;
    CPage* target = nullptr;
    // An empty main page name means the first page, and the sub-page names are then ignored when
    // it is opened.
    if (mainPage.IsEmpty()) {
        target = m_mainPages.front();
    } else {
        for (CPage* page : m_mainPages)
            if (CompareExact(page->m_strName, mainPage)) {
                target = page;
                break;
            }
        if (!target)
            return;
    }
    for (CPage*& overlay : m_pOverlayPages)
        if (overlay) {
            overlay->Close();
            overlay = nullptr;
        }
    // If the target is already current it is not closed, only opened again, which lets the call
    // switch to another of its sub-pages.
    if (m_pCurrentPage != target) {
        if (m_pCurrentPage)
            m_pCurrentPage->Close();
        m_pCurrentPage = target;
    }
    if (mainPage.IsEmpty())
        m_pCurrentPage->Open(CString(), CString());
    else
        m_pCurrentPage->Open(subPage, lastPage);
}

void CScreen::CloseAll()
{
    if (m_pCurrentPage)
        m_pCurrentPage->Close();
    // Cleared so that the next GoToPage does not close this page a second time.
    m_pCurrentPage = nullptr;
    for (CPage*& overlay : m_pOverlayPages)
        if (overlay) {
            overlay->DeactivateWithSubPages();
            overlay = nullptr;
        }
}

// Writes to each main page of the given name, not just the first. The return value is true in all
// cases; whether a page took the value is told through `reached`, which may be null.
bool CScreen::SetElementProperty(int mode, const CString& mainPage, const CString& subPage,
                                 const CString& lastPage, const CString& element, const CString& property,
                                 const CString& value, bool* reached)
{
    bool any = false;
    // A write may restructure the tree (a list refilled): walk by index, not by iterator.
    for (size_t i = 0; i < m_mainPages.size(); ++i) {
        CPage* page = m_mainPages[i];
        if (CompareExact(page->m_strName, mainPage) &&
            page->SetElementProperty(mode, subPage, lastPage, element, property, value, 0))
            any = true;
    }
    if (reached)
        *reached = any;
    return true;
}

CElement* CScreen::FindElement(const CString& element, const CString& mainPage, const CString& subPage,
                               const CString& lastPage)
{
    for (CPage* page : m_mainPages)
        if (CElement* found = page->FindElement(element, mainPage, subPage, lastPage))
            return found;
    return nullptr;
}

void CScreen::ResetElements()
{
    for (CPage* page : m_mainPages)
        page->ResetElements();
}

void CScreen::SaveElementStates()
{
    for (CPage* page : m_mainPages)
        page->SaveElementStates();
}

// ---- broadcasts to every main page tree ----

void CScreen::RenamePage(const CString& newName, const CString& mainPage, const CString& subPage,
                         const CString& lastPage)
{
    // Main pages are level 0, the level at which CPage::RenamePage compares a page's name with
    // `mainPage`.
    for (CPage* page : m_mainPages)
        page->RenamePage(0, newName, mainPage, subPage, lastPage);
}

void CScreen::NotifyPageMoved(const CString& newMain, const CString& newControl, const CString& newLast,
                              const CString& oldMain, const CString& oldControl, const CString& oldLast)
{
    for (CPage* page : m_mainPages)
        page->NotifyPageMoved(newMain, newControl, newLast, oldMain, oldControl, oldLast);
}

void CScreen::RenameElement(const CString& newName, const CString& oldName, const CString& mainPage,
                            const CString& subPage, const CString& lastPage)
{
    for (CPage* page : m_mainPages)
        page->RenameElement(newName, oldName, mainPage, subPage, lastPage);
}

void CScreen::NotifyChildEvent(const CString& a, const CString& b)
{
    for (CPage* page : m_mainPages)
        page->NotifyChildEvent(a, b);
}

void CScreen::RenameModule(const CString& newName, const CString& oldName)
{
    for (CPage* page : m_mainPages)
        page->RenameModule(newName, oldName);
}

// Searches below the main pages only, so a main page of that name stays. The pages taken out are
// not deleted.
void CScreen::RemoveSubPagesNamed(const CString& name)
{
    for (CPage* page : m_mainPages)
        page->DetachSubPagesNamed(name);
}

// ---- name lists ----

void CScreen::ListPageNames(CGuiComboBox* combo, const CString& mainPage, const CString& subPage) const
{
    if (!combo)
        return;
    // An empty main page name lists the main pages, a name lists what lies below that page, and
    // the wildcard does this for each main page. So (A, empty) gives the sub-pages of A, and (A,
    // B) those of B in A.
    if (mainPage.IsEmpty()) {
        for (const CPage* page : m_mainPages)
            combo->AddString(page->m_strName);
        return;
    }
    const bool wildcard = CompareExact(mainPage, WILDCARD_PAGE);
    for (const CPage* page : m_mainPages) {
        if (CompareExact(page->m_strName, mainPage)) {
            page->ListSubPageNames(combo, subPage);
            return;
        }
        if (wildcard)
            page->ListSubPageNames(combo, subPage);
    }
}

void CScreen::ListElementNames(CGuiComboBox* combo, const CString& mainPage, const CString& subPage,
                               const CString& lastPage, uint16_t filter) const
{
    if (!combo)
        return;
    const bool wildcard = CompareExact(mainPage, WILDCARD_PAGE);
    for (const CPage* page : m_mainPages) {
        if (wildcard) {
            page->ListElementNames(combo, subPage, lastPage, filter);
            continue;
        }
        // A main page that does not know the sub-page returns false, and the search goes on with
        // the next one of the same name. The wildcard branch ignores the result so that no page is
        // left out.
        if (CompareExact(page->m_strName, mainPage) && page->ListElementNames(combo, subPage, lastPage, filter))
            return;
    }
}
