// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/graphicelement.h"

CGraphicElement::CGraphicElement(CElement* element, CPage* page, CDeviceProject* project)
    : CElementBody(element, page, project)
{
}

CGraphicElement::~CGraphicElement()
{}

void CGraphicElement::WriteJson(Json::Value&, int, bool) const
{}

bool CGraphicElement::ReadJson(const Json::Value&, int, bool)
{ return false; }

CElementBody* CGraphicElement::CopyInto(CElement*) const
{ return nullptr; }

void CGraphicElement::FitToPoints()
{}

void CGraphicElement::SaveShape()
{}
