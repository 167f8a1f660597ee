// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/listelement.h"

// Hands the element, page and project straight to the CElementBody base and sets up no state of
// its own.
CListElement::CListElement(CElement* element, CPage* page, CDeviceProject* project)
    : CElementBody(element, page, project)
{
}

CListElement::~CListElement()
{}

void CListElement::WriteJson(Json::Value&, int, bool) const
{}

// Returns false without looking at the value or changing the list, so a caller sees the read as
// not done.
bool CListElement::ReadJson(const Json::Value&, int, bool)
{ return false; }

CElementBody* CListElement::CopyInto(CElement*) const
{ return nullptr; }

void CListElement::Layout()
{}

void CListElement::ScrollToValue()
{}

bool CListElement::InsertElement(CElement*, int)
{ return false; }

void CListElement::PreviewDrag(int, int)
{}

bool CListElement::PreviewEndDrag(int, int)
{ return false; }

bool CListElement::OnTimer()
{ return false; }
