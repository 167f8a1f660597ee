// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/sliderelement.h"

CSliderElement::CSliderElement(CElement* element, CPage* page, CDeviceProject* project)
    : CElementBody(element, page, project)
{
}

CSliderElement::~CSliderElement()
{}

void CSliderElement::WriteJson(Json::Value&, int, bool) const
{}

bool CSliderElement::ReadJson(const Json::Value&, int, bool)
{ return false; }

CElementBody* CSliderElement::CopyInto(CElement*) const
{ return nullptr; }

bool CSliderElement::PointerInput(int, int)
{ return false; }

bool CSliderElement::DragKnob(int, int)
{ return false; }
