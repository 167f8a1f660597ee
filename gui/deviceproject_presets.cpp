#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/groupelement.h"
#include "gui/listelement.h"
#include "gui/page.h"
#include "gui/screen.h"
#include "gui/structuregeneration.h"

// The presets page asks for elements that may well be missing (its delete
// loop ends on the first missing group): these look-ups go to the screen
// that named look-ups use, without reporting a miss.
CElement* CDeviceProject::FindElementQuietly(const CString& page, const CString& subPage,
                                             const CString& element) const
{
    if (element.IsEmpty() || !m_pLandscape)
        return nullptr;
    return m_pLandscape->FindElement(element, page, subPage, CString());
}

bool CDeviceProject::HasElement(const CString& page, const CString& subPage, const CString& element) const
{
    return FindElementQuietly(page, subPage, element) != nullptr;
}

bool CDeviceProject::DeleteElement(const CString& page, const CString& subPage, const CString& element)
{
    CElement* found = FindElementQuietly(page, subPage, element);
    if (!found || !found->DetachFromParent())
        return false;
    NoteStructureChanged();
    // A device handler deleting during its own report: the element and its
    // children are still on the callers' stack, so the delete waits until
    // the dispatch returns.
    if (m_scene.IsDispatching())
        m_scene.DeferDelete(found);
    else
        delete found;
    return true;
}

bool CDeviceProject::AppendTemplateCopy(const CString& page, const CString& subPage, const CString& templateName,
                                        const CString& copyName, const CString& childName,
                                        const CString& childNewName)
{
    CElement* source = FindElementQuietly(page, subPage, templateName);
    CElement* holder = source ? source->m_pParent : nullptr;
    if (!holder || (!holder->m_pListBody && !holder->m_pGroupBody))
        return false;
    CElement* copy = source->CloneViaJson();
    if (!copy)
        return false;
    copy->SetName(copyName, templateName, page, subPage, CString());
    if (!childName.IsEmpty())
        copy->SetName(childNewName, childName, page, subPage, CString());
    const bool inserted = holder->m_pListBody ? holder->m_pListBody->InsertElement(copy, -1)
                                              : holder->m_pGroupBody->InsertElement(copy, -1);
    if (!inserted) {
        delete copy;
        return false;
    }
    NoteStructureChanged();
    return true;
}
