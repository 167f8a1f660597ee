// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/groupelement.h"

CGroupElement::CGroupElement(CElement* element, CPage* page, CDeviceProject* project)
    : CElementBody(element, page, project)
{
}

CGroupElement::~CGroupElement()
{}

void CGroupElement::WriteJson(Json::Value&, int, bool) const
{}

bool CGroupElement::ReadJson(const Json::Value&, int, bool)
{ return false; }

CElementBody* CGroupElement::CopyInto(CElement*) const
{ return nullptr; }

bool CGroupElement::InsertElement(CElement*, int)
{ return false; }
