/*
 * Turns an element's m_nKind into a new body of the matching class and returns what AdoptBody
 * gives back. A case names only the element's member for that body; the template takes the class
 * to create from that member's type, so the two cannot disagree.
 */
#include "gui/elementkinds.h"

#include "gui/animationelement.h"
#include "gui/buttonelement.h"
#include "gui/element.h"
#include "gui/graphicelement.h"
#include "gui/groupelement.h"
#include "gui/imageelement.h"
#include "gui/listelement.h"
#include "gui/sliderelement.h"
#include "gui/textelement.h"

namespace {

template <class Body>
CElementBody* Make(CElement& element, Body* CElement::*slot)
{
    return element.AdoptBody(slot, new Body(&element, element.m_pPage, element.m_pProject));
}

}  // namespace

CElementBody* CElementKinds::MakeBody(CElement& element) const
{
    // A new kind needs a case here and a body member in CElement; a kind without a case gets null.
    switch (element.m_nKind) {
    case GUI_KIND_IMAGE: return Make(element, &CElement::m_pImageBody);
    case GUI_KIND_TEXT: return Make(element, &CElement::m_pTextBody);
    case GUI_KIND_BUTTON: return Make(element, &CElement::m_pButtonBody);
    case GUI_KIND_GROUP: return Make(element, &CElement::m_pGroupBody);
    case GUI_KIND_LIST: return Make(element, &CElement::m_pListBody);
    case GUI_KIND_SLIDER: return Make(element, &CElement::m_pSliderBody);
    case GUI_KIND_ANIMATION: return Make(element, &CElement::m_pAnimationBody);
    case GUI_KIND_SPECIAL: return Make(element, &CElement::m_pSpecialBody);
    case GUI_KIND_GRAPHIC: return Make(element, &CElement::m_pGraphicBody);
    default: return nullptr;
    }
}
