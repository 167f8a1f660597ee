// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/animationelement.h"

CAnimationElement::CAnimationElement(CElement* element, CPage* page, CDeviceProject* project)
    : CElementBody(element, page, project)
{
}

CAnimationElement::~CAnimationElement()
{}

// Leaves the target untouched, so a body of this kind adds nothing to the document.
void CAnimationElement::WriteJson(Json::Value&, int, bool) const
{}

// False reports that nothing was read; value and type keep what they had.
bool CAnimationElement::ReadJson(const Json::Value&, int, bool)
{ return false; }

// Null means that no copy was made, and the owner is not touched.
CElementBody* CAnimationElement::CopyInto(CElement*) const
{ return nullptr; }
CSpecialElement::CSpecialElement(CElement* element, CPage* page, CDeviceProject* project)
    : CElementBody(element, page, project)
{
}

CSpecialElement::~CSpecialElement()
{}

void CSpecialElement::WriteJson(Json::Value&, int, bool) const
{}

bool CSpecialElement::ReadJson(const Json::Value&, int, bool)
{ return false; }

CElementBody* CSpecialElement::CopyInto(CElement*) const
{ return nullptr; }
