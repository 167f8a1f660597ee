// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/element.h"

// The value passed in stays as it was, so whatever the caller put there before is kept.
void CElement::WriteJson(Json::Value&, int, bool) const
{}

// False tells the caller that nothing was read; the element's fields keep their values.
bool CElement::ReadJson(const Json::Value&, int, bool)
{ return false; }

HTREEITEM CElement::InsertTreeItem(CGuiTreeCtrl*, HTREEITEM, int)
{ return nullptr; }

void CElement::SetOwners(CPage*, CDeviceProject*, CElement*, bool)
{}

void CElement::SetFixType(int, bool)
{}

void CElement::Reset()
{}

void CElement::RemoveRenderObjects()
{}

void CElement::RefreshRenderObjects()
{}

void CElement::Update(unsigned, bool)
{}

int CElement::TakeAppearanceChanged()
{ return 0; }

// Callers must test the result before using it, as Activate and UpdateRenderObject do; for them
// nullptr skips the body's share of the work.
CElementBody* CElement::Body() const
{ return nullptr; }

CElementBody* CElement::CreateBody()
{ return nullptr; }
bool CElement::SetProperty(const CString&, const CString&, int)
{ return false; }

CString CElement::GetProperty(const CString&) const
{ return {}; }
void CElement::Activate(void*)
{}

void CElement::Deactivate()
{}

// Answers without touching m_nActive, so the field can differ from the result.
bool CElement::IsActive()
{ return false; }

void CElement::StoreState()
{}

void CElement::UpdateRenderObject()
{}

CGuiRect CElement::GetRenderBounds() const
{ return {}; }

bool CElement::IsRendered() const
{ return false; }

CGuiRect CElement::GetScreenRect() const
{ return {}; }

CGuiPoint CElement::GetScreenPos() const
{ return {}; }

void CElement::SetOrigin(int, int)
{}

void CElement::SetOffset(const CGuiRect&)
{}

void CElement::SetPageOrigin(int, int)
{}

void CElement::SyncParentButtonState(bool)
{}

void CElement::NotifyChanged(int)
{}

void CElement::OnRenderShown()
{}

void CElement::OnRenderHidden()
{}

void CElement::OnRenderReleased()
{}

void CElement::SelectRenderObject()
{}

void CElement::NumberChildren(int)
{}

// Neither reference is assigned, so a caller that reads them after false needs starting values of
// its own; PlaceElement begins with -1 for both.
bool CElement::GetIndex(int&, int&) const
{ return false; }

bool CElement::DetachFromParent()
{ return false; }

bool CElement::DetachChild(int, int)
{ return false; }

bool CElement::AttachChild(CElement*, int, int)
{ return false; }

bool CElement::PlaceElement(CElement*, int, int, int)
{ return false; }

CElement* CElement::FirstChildElement() const
{ return nullptr; }

CElement* CElement::LastChildElement() const
{ return nullptr; }

CElement* CElement::NextSibling() const
{ return nullptr; }

int CElement::NextSiblingIndex() const
{ return 0; }

void CElement::OffsetEdges(int, int, int, int, bool, int)
{}

void CElement::OffsetEdgesScaled(int, int, int, int, bool, int)
{}

void CElement::RevertResize(bool)
{}

double CElement::GetResizeRatio() const
{ return 0; }
// Stores the three pointers as given, without reading through them, so null is accepted for each.
CElement::CElement(CPage* page, CDeviceProject* project, CElement* parent)
    : m_pPage(page), m_pParent(parent), m_pProject(project)
{
}

// Deletes none of the three pointers that the constructor stored; page, project and parent outlive
// this call.
CElement::~CElement() {}
