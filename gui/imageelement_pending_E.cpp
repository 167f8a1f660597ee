// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/imageelement.h"

CImageElement::CImageElement(CElement* element, CPage* page, CDeviceProject* project)
    : CElementBody(element, page, project)
{
}

CImageElement::~CImageElement()
{}

void CImageElement::WriteJson(Json::Value&, int, bool) const
{}

bool CImageElement::ReadJson(const Json::Value&, int, bool)
{ return false; }

CElementBody* CImageElement::CopyInto(CElement*) const
{ return nullptr; }

bool CImageElement::TakesTouch() const
{ return false; }

void CImageElement::PreviewPress(int, int)
{}

void CImageElement::PreviewMove(int, int)
{}

void CImageElement::PreviewRelease(int, int)
{}
