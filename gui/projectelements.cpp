/*
 * Gathers a project's elements in two passes: the page trees of both screens yield the elements
 * placed directly on pages, then each of these adds the ones nested in it. A set of visited
 * elements keeps repeats out and ends the walk even if nesting loops. Both work lists are stacks,
 * so the result does not follow page order.
 */
#include "gui/projectelements.h"

#include <unordered_set>

#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/page.h"
#include "gui/screen.h"

std::vector<CElement*> CollectProjectElements(const CDeviceProject& project)
{
    std::vector<CElement*> out;
    std::unordered_set<const CElement*> seen;
    std::vector<const CPage*> pages;
    for (const CScreen* screen : {project.m_pPortrait, project.m_pLandscape})
        if (screen)
            for (const CPage* page : screen->m_mainPages)
                if (page)
                    pages.push_back(page);
    // Iterative walks: deep page trees or nesting never grow the stack.
    std::vector<CElement*> pending;
    while (!pages.empty()) {
        const CPage* page = pages.back();
        pages.pop_back();
        for (CElement* element : page->m_elements)
            if (element)
                pending.push_back(element);
        for (const CPage* sub : page->m_subPages)
            if (sub)
                pages.push_back(sub);
    }
    while (!pending.empty()) {
        CElement* element = pending.back();
        pending.pop_back();
        // An element can be pending twice before its first visit, so this test is the one that
        // guarantees uniqueness.
        if (!seen.insert(element).second)
            continue;
        out.push_back(element);
        std::vector<CElement*> nested;
        element->CollectSearchTargets(nested);
        for (CElement* child : nested)
            if (child && !seen.count(child))
                pending.push_back(child);
    }
    return out;
}
