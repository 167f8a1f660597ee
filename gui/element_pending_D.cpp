// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/element.h"

// A null result means that no element was made, so the caller has nothing to delete and must test
// before use.
CElement* CElement::CreateSibling() const
{ return nullptr; }

void CElement::CopyCommonTo(CElement*) const
{}

CElement* CElement::Duplicate() const
{ return nullptr; }

CElement* CElement::CloneViaJson() const
{ return nullptr; }

CElement* CElement::CloneShallowViaJson() const
{ return nullptr; }

bool CElement::CompareCommon(const CElement*)
{ return false; }

// False reports that nothing was taken over; this element keeps its own values.
bool CElement::AssignFrom(const CElement*)
{ return false; }

int CElement::MaxDepth() const
{ return 0; }

// The result does not depend on the argument: 5 gives 0 just as -1 does.
int CElement::ClampDepth(int) const
{ return 0; }

void CElement::AddDepth(int)
{}

void CElement::SetDepthTo(int)
{}

int CElement::SetDepth(int)
{ return 0; }

void CElement::SetRect(const CGuiRect&)
{}

void CElement::MoveTo(int, int)
{}

// The empty braces value-initialise the point, so the caller never sees indeterminate coordinates.
CGuiPoint CElement::GetOrigin() const
{ return {}; }

CGuiPoint CElement::GetAbsoluteOrigin() const
{ return {}; }

CGuiPoint CElement::GetAbsoluteCenter() const
{ return {}; }

CGuiPoint CElement::GetNestedPos() const
{ return {}; }

CGuiPoint CElement::GetParentNestedPos() const
{ return {}; }

void CElement::MoveToNested(int, int)
{}

bool CElement::IsChildOfContainer() const
{ return false; }

bool CElement::CanMoveFreely() const
{ return false; }

bool CElement::SetChildProperty(int, const CString&, const CString&, const CString&, int)
{ return false; }

void CElement::SetChildValue(const CString&, const CString&, const CString&, const CString&)
{}

void CElement::SetChildText(const CString&, const CString&, const CString&, const CString&, const CString&, const CString&)
{}

void CElement::SetName(const CString&, const CString&, const CString&, const CString&, const CString&)
{}

// Null stands for not found, whichever of the four names was asked for.
CElement* CElement::FindByName(const CString&, const CString&, const CString&, const CString&)
{ return nullptr; }

void CElement::RenameModule(const CString&, const CString&)
{}

// The combo box is not touched, so entries already in it remain and a null pointer does no harm
// here.
void CElement::ListChildNames(CGuiComboBox*, uint16_t) const
{}

CElement* CElement::ChildByName(const CString&) const
{ return nullptr; }

// FirstChildElement and LastChildElement pass this result straight on, with index 0 and -1, so a
// null reaches their callers as well.
CElement* CElement::ChildAt(int) const
{ return nullptr; }

CElement* CElement::FirstChild(int) const
{ return nullptr; }

void CElement::ResetChildren()
{}

void CElement::SaveState()
{}

void CElement::RestoreBodies()
{}

void CElement::SetLock(int, bool, bool)
{}

// Neither pointer is read, so the texture cache is left as it was.
bool CElement::CollectImages(void*, ESTextureCache*) const
{ return false; }

void CElement::Mark()
{}

void CElement::Unmark()
{}

void CElement::SetRenderState(int)
{}

bool CElement::HasEditableText() const
{ return false; }

CString CElement::GetDisplayText() const
{ return {}; }

void CElement::SetButtonTexts(const CString&)
{}

void CElement::ListVariables(CGuiComboBox*, uint16_t) const
{}

void CElement::SetListSelection(int)
{}

CSDeviceManager* CElement::GetDeviceManager() const
{ return nullptr; }
// False means that the point does not hit this element, whatever the coordinates.
bool CElement::PreviewHitTest(int, int, int)
{ return false; }

bool CElement::PreviewPress(int, int, CGuiCanvas*, int)
{ return false; }

bool CElement::PreviewMove(bool, int, int, CGuiCanvas*, int)
{ return false; }

bool CElement::IsPreviewPressed(int, int, int) const
{ return false; }

// Reports the release as not handled and leaves the press fields of the element alone.
bool CElement::PreviewRelease(int, int, int)
{ return false; }

bool CElement::PreviewCancel()
{ return false; }

// A tick changes no state, so it may come at any moment of the element's life.
void CElement::OnTimer()
{}
