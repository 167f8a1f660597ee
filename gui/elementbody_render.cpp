// The body's render object in the project's scene: dropped and renewed for
// the owning element. Kept apart from the body interface, which the element
// sees without the project and the scene behind it.
#include "gui/elementbody.h"

#include "gui/elementhost.h"
#include "gui/renderobjectlink.h"

void CElementBody::DropRenderObject()
{
    if (!m_pProject)
        return;
    if (m_pRenderObject) {
        if (m_pLink && m_pLink->LinkedRenderObject() == m_pRenderObject)
            m_pLink->SetRenderObject(nullptr, nullptr);
        m_pProject->RemoveRenderObject(m_pRenderObject);
    }
    m_pRenderObject = nullptr;
}

void CElementBody::RenewRenderObject(const CString* imageName)
{
    if (!m_pProject)
        return;
    DropRenderObject();
    m_pRenderObject = imageName ? m_pProject->CreateImageObject(m_pElement, *imageName)
                                : m_pProject->CreateRenderObject(m_pElement);
    if (m_pLink)
        m_pLink->SetRenderObject(m_pRenderObject, m_pProject->RenderRole(m_pRenderObject));
}
