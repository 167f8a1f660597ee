// A screen's calls into its project: leaving it, and the removal of a main
// page, which moves the project's current page off the page first. Apart
// from the screen's pages, which know no project.
#include "gui/elementhost.h"
#include "gui/page.h"
#include "gui/screen.h"
#include "gui/structuregeneration.h"

void CScreen::DetachFromProject()
{
    if (m_pProject)
        m_pProject->DetachScreen(this);
}

int CScreen::RemovePage(CPage* page)
{
    const int index = IndexOfPage(page);
    if (index < 0)
        return -1;
    if (m_pProject && m_pProject->GetCurrentPage() == page)
        m_pProject->SetCurrentPage(index > 0 ? m_mainPages[static_cast<size_t>(index - 1)] : nullptr, true);
    if (m_pCurrentPage == page)
        m_pCurrentPage = nullptr;
    for (CPage*& overlay : m_pOverlayPages)
        if (overlay == page)
            overlay = nullptr;
    m_mainPages.erase(m_mainPages.begin() + index);
    NoteStructureChanged();
    return index;
}
