// What a page takes from its screen and tells its project: the screen's
// rectangle, and after a reattach the move of a page that came from
// elsewhere. Apart from the page's elements, which know neither.
#include "gui/element.h"
#include "gui/elementhost.h"
#include "gui/mainpageholder.h"
#include "gui/page.h"

CGuiRect CPage::ScreenRect() const
{
    return m_pScreen ? m_pScreen->ScreenRect() : CGuiRect{};
}

void CPage::FinishReattach()
{
    for (CPage* page : m_subPages)
        page->FinishReattach();
    for (CElement* element : m_elements) {
        element->RefreshRenderObjects();
        element->StoreState();
    }
    if (m_bOldPathSet && m_pProject) {
        CString curMainPage = m_strName;
        CString curControlPage;
        CString curLastPage;
        if (m_pParent) {
            if (m_pParent->m_pParent) {
                curMainPage = m_pParent->m_pParent->m_strName;
                curControlPage = m_pParent->m_strName;
                curLastPage = m_strName;
            } else {
                curMainPage = m_pParent->m_strName;
                curControlPage = m_strName;
            }
        }
        CString oldFirst = m_strOldPath[0];
        CString oldSecond = m_strOldPath[1];
        CString moveLastPage;
        if (oldFirst.IsEmpty())
            oldFirst = m_strName;
        else if (oldSecond.IsEmpty())
            oldSecond = m_strName;
        else
            moveLastPage = m_strName;
        m_pProject->NotifyPageMoved(curMainPage, curControlPage, curLastPage, oldFirst, oldSecond, moveLastPage);
    }
    m_strOldPath[0].Empty();
    m_strOldPath[1].Empty();
    m_bOldPathSet = 0;
}
