// The project's page set (current page with the pages around it, auxiliary
// sets, page flags) and the access by page and element names through the
// current screen, with the report of named requests that meet nothing.
#include "common/strutil.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/deviceproject.h"
#include "gui/page.h"
#include "gui/screen.h"

namespace {

// Bit values that combine in m_nActivePageFlags: 0x9 is the current page plus the main page. The
// main and control bits also drive slots 1 and 2 of the auxiliary sets.
constexpr int FLAG_CURRENT = 0x1;
constexpr int FLAG_LAST = 0x2;
constexpr int FLAG_CONTROL = 0x4;
constexpr int FLAG_MAIN = 0x8;
constexpr int FLAG_AUXILIARY = 0x10;
// The main page name a rename is repeated with for module pages.
const char16_t* const MODULE_PAGE = u"#module";
// A point far outside every element: releases whatever a pointer holds.
constexpr CGuiPoint FAR_POINT{32767, 32767};

// A null page is skipped, so callers pass their slots without a check. The owner matters only when
// showing; Deactivate takes none.
void ShowOrHide(CPage* page, bool show, void* owner)
{
    if (!page)
        return;
    if (show)
        page->Activate(owner);
    else
        page->Deactivate();
}

void DeactivateIfSet(CPage* page)
{
    if (page)
        page->Deactivate();
}

// Looks at the direct sub pages only and returns the first match, so a later page with the same
// name is not reached. The page itself must not be null.
CPage* SubPageNamed(const CPage* page, const CString& name)
{
    for (CPage* sub : page->m_subPages)
        if (CompareExact(sub->m_strName, name))
            return sub;
    return nullptr;
}

// Whether GoToPage of the screen finds every named level of the path, as
// CScreen::GoToPage and CPage::Open resolve it.
bool PathOpens(const CScreen* screen, const CString& mainPage, const CString& controlPage,
               const CString& lastPage)
{
    // A screen without main pages opens nothing, not even the empty path.
    if (screen->m_mainPages.empty())
        return false;
    // An empty main name counts as found, and the two lower names are then not looked at.
    if (mainPage.IsEmpty())
        return true;
    const CPage* main = screen->FindPage(mainPage, CString(), CString());
    if (!main)
        return false;
    // A main page without sub pages accepts any control name: with "A" having none, the path "A",
    // "X" still counts as open. Only a page that has sub pages can miss.
    if (controlPage.IsEmpty() || main->m_subPages.empty())
        return true;
    const CPage* control = SubPageNamed(main, controlPage);
    if (!control)
        return false;
    // The same leniency one level down: an empty last name, or a control page without sub pages,
    // is no miss.
    return lastPage.IsEmpty() || control->m_subPages.empty() || SubPageNamed(control, lastPage) != nullptr;
}

}  // namespace

// ---- page set ----

void CDeviceProject::SetCurrentPage(CPage* page, bool force)
{
    // With force, the same page runs through the whole sequence again: it is hidden, its
    // neighbours are worked out afresh and it is shown if the flags ask for it.
    if (page == m_pCurrentPage && !force)
        return;
    // The old pages must be hidden while the four pointers still reach them; once these are
    // overwritten, nothing here could deactivate them.
    DeactivateIfSet(m_pCurrentPage);
    DeactivateIfSet(m_pMainPage);
    DeactivateIfSet(m_pControlPage);
    DeactivateIfSet(m_pLastPage);
    // Each branch below fills only some of the neighbours, so a slot left uncleared would keep a
    // page of the previous set.
    m_pMainPage = nullptr;
    m_pControlPage = nullptr;
    m_pLastPage = nullptr;
    m_pCurrentPage = page;
    if (page) {
        // The depth of the page decides which neighbours it gets; the slot of its own level stays
        // null because m_pCurrentPage holds it. For a path A, B, C: entering C gives main A and
        // control B; entering B gives main A and, as last page, B's first sub page; entering A
        // gives its first sub page as control and that page's first sub page as last.
        CPage* parent = page->m_pParent;
        if (parent && parent->m_pParent) {
            m_pMainPage = parent->m_pParent;
            m_pControlPage = parent;
        } else if (parent) {
            m_pMainPage = parent;
            m_pLastPage = page->FirstSubPage();
        } else {
            m_pControlPage = page->FirstSubPage();
            if (m_pControlPage)
                m_pLastPage = m_pControlPage->FirstSubPage();
        }
    }
    // Without the current-page flag the new set is only stored, and stays hidden until
    // ActivatePages is called with flags.
    if ((m_nActivePageFlags & FLAG_CURRENT) && m_pCurrentPage)
        ActivatePages(m_nActivePageFlags);
    // The portrait flag follows the shape of the page entered, and through it the screen that
    // RuleAScreen and RuleBScreen pick. A null page leaves it alone, so named access stays on the
    // same orientation.
    if (page)
        m_nPortrait = CPage::IsPortraitShaped(page) ? 1 : 0;
}

void CDeviceProject::ActivatePages(int flags)
{
    // Only the current page is activated with an owner value; its neighbours and the auxiliary
    // pages get null.
    ShowOrHide(m_pCurrentPage, (flags & FLAG_CURRENT) != 0, GUI_CURRENT_PAGE_OWNER);
    ShowOrHide(m_pMainPage, (flags & FLAG_MAIN) != 0, nullptr);
    ShowOrHide(m_pControlPage, (flags & FLAG_CONTROL) != 0, nullptr);
    ShowOrHide(m_pLastPage, (flags & FLAG_LAST) != 0, nullptr);
    // Only the auxiliary set of the present orientation is shown or hidden here; the other set is
    // not touched.
    CPage* const* aux = m_nPortrait ? m_pAuxPortrait : m_pAuxLandscape;
    // Slot 0 is the auxiliary page itself, slot 1 its main page and slot 2 its control page, so
    // the last two follow the same bits as the main set.
    ShowOrHide(aux[0], (flags & FLAG_AUXILIARY) != 0, nullptr);
    ShowOrHide(aux[1], (flags & FLAG_MAIN) != 0, nullptr);
    ShowOrHide(aux[2], (flags & FLAG_CONTROL) != 0, nullptr);
    // The flags replace the old ones instead of adding to them: a page whose bit is missing has
    // just been hidden. SetCurrentPage and SetAuxiliaryPages repeat this stored value for new
    // pages.
    m_nActivePageFlags = flags;
}

// Hides only the pages named by the bits and returns the bits still active: with 0x1F active, a
// call with 0x5 hides the current and control pages and returns 0x1A. The page pointers stay set,
// so ActivatePages can show them again.
int CDeviceProject::DeactivatePages(int flags)
{
    if (flags & FLAG_CURRENT)
        DeactivateIfSet(m_pCurrentPage);
    if (flags & FLAG_MAIN)
        DeactivateIfSet(m_pMainPage);
    if (flags & FLAG_CONTROL)
        DeactivateIfSet(m_pControlPage);
    if (flags & FLAG_LAST)
        DeactivateIfSet(m_pLastPage);
    // Both orientations are covered, unlike in ActivatePages, because m_nPortrait may have changed
    // since a set was shown.
    for (CPage* const* aux : {m_pAuxPortrait, m_pAuxLandscape}) {
        if (flags & FLAG_AUXILIARY)
            DeactivateIfSet(aux[0]);
        if (flags & FLAG_MAIN)
            DeactivateIfSet(aux[1]);
        if (flags & FLAG_CONTROL)
            DeactivateIfSet(aux[2]);
    }
    m_nActivePageFlags &= ~flags;
    return m_nActivePageFlags;
}

void CDeviceProject::SetAuxiliaryPages(CPage* page)
{
    // Null empties both sets. The active flags are kept, so an auxiliary page set later is shown
    // again if its bit is still on.
    if (!page) {
        for (CPage** aux : {m_pAuxPortrait, m_pAuxLandscape})
            for (int i = 0; i < 3; ++i) {
                DeactivateIfSet(aux[i]);
                aux[i] = nullptr;
            }
        return;
    }
    // The shape of the page picks the set, not m_nPortrait; the set of the other shape keeps its
    // pages.
    CPage** aux = CPage::IsPortraitShaped(page) ? m_pAuxPortrait : m_pAuxLandscape;
    if (aux[0] == page)
        return;
    for (int i = 0; i < 3; ++i) {
        DeactivateIfSet(aux[i]);
        aux[i] = nullptr;
    }
    aux[0] = page;
    // Slot 1 takes the topmost page and slot 2 the one between. For a path A, B, C the page C
    // gives C, A, B, while the page B gives B, A and null.
    if (CPage* parent = page->m_pParent) {
        aux[1] = parent;
        if (parent->m_pParent) {
            aux[2] = parent;
            aux[1] = parent->m_pParent;
        }
    }
    // ActivatePages works on the set that m_nPortrait selects, so a page of the other shape is
    // only stored by this call.
    if (m_nActivePageFlags & FLAG_AUXILIARY)
        ActivatePages(m_nActivePageFlags);
}

void CDeviceProject::ShowFirstPage()
{
    if (m_pCurrentPage)
        return;
    // The portrait screen has precedence; the landscape one is used when portrait is missing or
    // has no main pages.
    CPage* first = nullptr;
    if (m_pPortrait && !m_pPortrait->m_mainPages.empty())
        first = m_pPortrait->FirstMainPage();
    else if (m_pLandscape && !m_pLandscape->m_mainPages.empty())
        first = m_pLandscape->FirstMainPage();
    if (first)
        SetCurrentPage(first, true);
}

// Hides everything, then opens the same page again by its names through GoToPage. The auxiliary
// sets are emptied for good, while the current page and its neighbours are only hidden, as
// m_pCurrentPage is still needed to build the path.
void CDeviceProject::ReenterCurrentPage()
{
    for (CPage** aux : {m_pAuxPortrait, m_pAuxLandscape})
        for (int i = 0; i < 3; ++i) {
            DeactivateIfSet(aux[i]);
            aux[i] = nullptr;
        }
    DeactivateIfSet(m_pCurrentPage);
    DeactivateIfSet(m_pMainPage);
    DeactivateIfSet(m_pControlPage);
    DeactivateIfSet(m_pLastPage);
    CPage* page = m_pCurrentPage;
    // Without a current page the path starts at the first main page of the screen in use. If there
    // is none either, the method ends with the pages hidden.
    if (!page) {
        CScreen* screen = m_nPortrait && m_pPortrait ? m_pPortrait : m_pLandscape;
        page = screen ? screen->FirstMainPage() : nullptr;
    }
    if (!page)
        return;
    // Builds the path from the top level down: a page C under B under A gives "A", "B", "C"; B
    // alone gives "A", "B" and an empty last name; A gives just "A". The names are held in local
    // strings, apart from the page they came from.
    CString mainPage = page->m_strName;
    CString controlPage;
    CString lastPage;
    if (CPage* parent = page->m_pParent) {
        if (parent->m_pParent) {
            mainPage = parent->m_pParent->m_strName;
            controlPage = parent->m_strName;
            lastPage = page->m_strName;
        } else {
            mainPage = parent->m_strName;
            controlPage = page->m_strName;
        }
    }
    GoToPage(mainPage, controlPage, lastPage);
}

// The current page is let go first, so that m_pCurrentPage and its neighbours do not point at
// pages the screens are about to remove.
void CDeviceProject::RemoveSubPagesNamed(const CString& name)
{
    SetCurrentPage(nullptr, false);
    for (CScreen* screen : {m_pPortrait, m_pLandscape})
        if (screen)
            screen->RemoveSubPagesNamed(name);
}

// ---- named access ----

// Rule A: the portrait screen while the portrait flag is set and it exists,
// else the landscape screen (either may be missing).
static CScreen* RuleAScreen(const CDeviceProject& project)
{
    return project.m_nPortrait && project.m_pPortrait ? project.m_pPortrait : project.m_pLandscape;
}

// Rule B: the screen of the portrait flag, or none when that one is missing.
static CScreen* RuleBScreen(const CDeviceProject& project)
{
    return project.m_nPortrait ? project.m_pPortrait : project.m_pLandscape;
}

void CDeviceProject::GoToPage(const CString& mainPage, const CString& controlPage, const CString& lastPage)
{
    CScreen* screen = RuleAScreen(*this);
    // The path is checked before the screen is asked, since the outcome of its GoToPage is not
    // used here. A missing screen is reported as a miss too.
    if (!screen || !PathOpens(screen, mainPage, controlPage, lastPage)) {
        if (m_missHook)
            m_missHook("page", mainPage, controlPage, lastPage, CString(), CString());
    }
    // The screen is called even after a reported miss; the report does not stop the request.
    if (screen)
        screen->GoToPage(mainPage, controlPage, lastPage);
}

bool CDeviceProject::SetElementProperty(int mode, const CString& mainPage, const CString& controlPage,
                                        const CString& lastPage, const CString& element, const CString& property,
                                        const CString& value)
{
    // Starts as false so that a missing screen counts as a miss, just like an element the screen
    // does not reach.
    bool reached = false;
    if (CScreen* screen = RuleAScreen(*this))
        screen->SetElementProperty(mode, mainPage, controlPage, lastPage, element, property, value, &reached);
    if (!reached && m_missHook)
        m_missHook("write", mainPage, controlPage, lastPage, element, property);
    // The result is true even on a miss; only the hook tells the difference.
    return true;
}

CElement* CDeviceProject::FindElement(const CString& element, const CString& mainPage, const CString& controlPage,
                                      const CString& lastPage)
{
    CElement* found = nullptr;
    // Searches the landscape screen whatever the portrait flag says, unlike GoToPage and
    // SetElementProperty. An empty element name is not searched for and is reported as a miss.
    if (!element.IsEmpty() && m_pLandscape)
        found = m_pLandscape->FindElement(element, mainPage, controlPage, lastPage);
    if (!found && m_missHook)
        m_missHook("find", mainPage, controlPage, lastPage, element, CString());
    return found;
}

void CDeviceProject::NotifyPageMoved(const CString& newMain, const CString& newControl, const CString& newLast,
                                     const CString& oldMain, const CString& oldControl, const CString& oldLast)
{
    // Both main names are required; the lower names may be empty for a page nearer the top.
    if (newMain.IsEmpty() || oldMain.IsEmpty())
        return;
    if (CScreen* screen = RuleAScreen(*this))
        screen->NotifyPageMoved(newMain, newControl, newLast, oldMain, oldControl, oldLast);
}

void CDeviceProject::RenameElement(const CString& newName, const CString& oldName, const CString& mainPage,
                                   const CString& controlPage, const CString& lastPage)
{
    if (mainPage.IsEmpty() || oldName.IsEmpty() || newName.IsEmpty() || CompareExact(newName, oldName))
        return;
    // Rule B has no fallback: with the portrait flag set and no portrait screen, the rename does
    // nothing instead of changing the landscape screen.
    CScreen* screen = RuleBScreen(*this);
    if (!screen)
        return;
    screen->RenameElement(newName, oldName, mainPage, controlPage, lastPage);
    // When mainPage is the name of the screen's remote or main page, the rename is repeated under
    // "#module", so references made through that name follow as well.
    for (const CPage* page : {screen->FindRemotePage(), screen->FindMainPage()})
        if (page && CompareExact(page->m_strName, mainPage))
            screen->RenameElement(newName, oldName, MODULE_PAGE, controlPage, lastPage);
}

void CDeviceProject::RenamePage(const CString& newName, const CString& oldMain, const CString& oldControl,
                                const CString& oldLast)
{
    if (newName.IsEmpty() || oldMain.IsEmpty())
        return;
    CScreen* screen = RuleBScreen(*this);
    if (!screen)
        return;
    screen->RenamePage(newName, oldMain, oldControl, oldLast);
    // The pages are looked up after the rename above, so the comparison sees the names they carry
    // by then.
    for (const CPage* page : {screen->FindRemotePage(), screen->FindMainPage()})
        if (page && CompareExact(page->m_strName, oldMain))
            screen->RenamePage(newName, MODULE_PAGE, oldControl, oldLast);
}

void CDeviceProject::ListElementNames(CGuiComboBox* combo, const CString& mainPage, const CString& controlPage,
                                      const CString& lastPage, uint16_t filter) const
{
    // Both screens add to the same combo box, portrait first, whatever the current orientation.
    for (const CScreen* screen : {m_pPortrait, m_pLandscape})
        if (screen)
            screen->ListElementNames(combo, mainPage, controlPage, lastPage, filter);
}

void CDeviceProject::ListPageNames(CGuiComboBox* combo, const CString& mainPage, const CString& controlPage) const
{
    for (const CScreen* screen : {m_pPortrait, m_pLandscape})
        if (screen)
            screen->ListPageNames(combo, mainPage, controlPage);
}

void CDeviceProject::NotifyChildEvent(const CString& a, const CString& b)
{
    if (a.IsEmpty() || b.IsEmpty() || CompareExact(a, b))
        return;
    for (CScreen* screen : {m_pPortrait, m_pLandscape})
        if (screen)
            screen->NotifyChildEvent(a, b);
}

void CDeviceProject::RenameModule(const CString& newName, const CString& oldName)
{
    if (newName.IsEmpty() || oldName.IsEmpty() || CompareExact(newName, oldName))
        return;
    // Both screens are renamed, unlike in RenameElement and RenamePage, which change only the
    // screen of the portrait flag.
    for (CScreen* screen : {m_pPortrait, m_pLandscape})
        if (screen)
            screen->RenameModule(newName, oldName);
}

bool CDeviceProject::ShowPage(const CString& mainPage, const CString& controlPage, const CString& lastPage)
{
    // The result says nothing about success: a path that does not open is reported by GoToPage
    // through the miss hook, and true is returned all the same.
    GoToPage(mainPage, controlPage, lastPage);
    return true;
}

// ---- pointer and screen life ----

void CDeviceProject::ReleasePointer()
{
    m_bStopRequest = false;
    m_bQueueOpen = true;
    // The pointer is first led away from the elements, and only then are the elements of both
    // screens reset.
    OnCanvasPointerMove(FAR_POINT, 0);
    OnCanvasPointerDown(FAR_POINT, 0);
    for (CScreen* screen : {m_pPortrait, m_pLandscape})
        if (screen)
            screen->ResetElements();
}

void CDeviceProject::ResetScreen()
{
    StopActionQueue();
    // Only the screen chosen by rule A is closed; a second screen keeps its state.
    if (CScreen* screen = RuleAScreen(*this))
        screen->CloseAll();
}

bool CDeviceProject::IsPreviewMode() const
{
    // A project without an owner is not in preview.
    return m_pOwner && m_pOwner->Canvas().IsEmulationMode();
}
