// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/buttonelement.h"

CButtonElement::CButtonElement(CElement* element, CPage* page, CDeviceProject* project)
    : CElementBody(element, page, project)
{
}

CButtonElement::~CButtonElement()
{}

// gui/buttonelement.cpp defines this member too, so only one of the two files can be linked into a
// program.
void CButtonElement::WriteJson(Json::Value&, int, bool) const
{}

// Reads nothing and reports false; the members keep the defaults from their declarations.
bool CButtonElement::ReadJson(const Json::Value&, int, bool)
{ return false; }

// Makes no copy, so a caller gets null.
CElementBody* CButtonElement::CopyInto(CElement*) const
{ return nullptr; }

void CButtonElement::PreviewPress()
{}

void CButtonElement::ResetState()
{}

bool CButtonElement::IsIndicator() const
{ return false; }

void CButtonElement::ScaleChildren(int, int, int, int, bool)
{}

void CButtonElement::OffsetChildren(int, int, int, int, bool)
{}
