// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/deviceproject.h"

void CDeviceProject::SetCurrentPage(CPage*, bool)
{}

void CDeviceProject::ActivatePages(int)
{}

int CDeviceProject::DeactivatePages(int)
{ return 0; }

void CDeviceProject::SetAuxiliaryPages(CPage*)
{}

void CDeviceProject::ShowFirstPage()
{}

void CDeviceProject::ReenterCurrentPage()
{}

void CDeviceProject::RemoveSubPagesNamed(const CString&)
{}

void CDeviceProject::GoToPage(const CString&, const CString&, const CString&)
{}

bool CDeviceProject::SetElementProperty(int, const CString&, const CString&, const CString&, const CString&, const CString&, const CString&)
{ return false; }

CElement* CDeviceProject::FindElement(const CString&, const CString&, const CString&, const CString&)
{ return nullptr; }

void CDeviceProject::NotifyPageMoved(const CString&, const CString&, const CString&, const CString&, const CString&, const CString&)
{}

void CDeviceProject::RenameElement(const CString&, const CString&, const CString&, const CString&, const CString&)
{}

void CDeviceProject::RenamePage(const CString&, const CString&, const CString&, const CString&)
{}

void CDeviceProject::ListElementNames(CGuiComboBox*, const CString&, const CString&, const CString&, uint16_t) const
{}

void CDeviceProject::ListPageNames(CGuiComboBox*, const CString&, const CString&) const
{}

void CDeviceProject::NotifyChildEvent(const CString&, const CString&)
{}

void CDeviceProject::RenameModule(const CString&, const CString&)
{}

bool CDeviceProject::ShowPage(const CString&, const CString&, const CString&)
{ return false; }

void CDeviceProject::ReleasePointer()
{}

void CDeviceProject::ResetScreen()
{}

bool CDeviceProject::IsPreviewMode() const
{ return false; }

bool CDeviceProject::HasElement(const CString&, const CString&, const CString&) const
{ return false; }

bool CDeviceProject::DeleteElement(const CString&, const CString&, const CString&)
{ return false; }

bool CDeviceProject::AppendTemplateCopy(const CString&, const CString&, const CString&, const CString&, const CString&, const CString&)
{ return false; }
