// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/textelement.h"

CTextElement::CTextElement(CElement* element, CPage* page, CDeviceProject* project)
    : CElementBody(element, page, project)
{
}

CTextElement::~CTextElement()
{}

void CTextElement::WriteJson(Json::Value&, int, bool) const
{}

bool CTextElement::ReadJson(const Json::Value&, int, bool)
{ return false; }

CElementBody* CTextElement::CopyInto(CElement*) const
{ return nullptr; }
