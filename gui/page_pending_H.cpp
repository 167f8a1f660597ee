// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/page.h"

bool CPage::InsertSubPage(CPage*, int)
{ return false; }

bool CPage::PlacePage(CPage*, int, int)
{ return false; }

// RemoveFromParent stores this result as the page's index and treats a negative one as failure.
int CPage::RemoveSubPage(CPage*)
{ return 0; }

bool CPage::RemoveFromParent()
{ return false; }

int CPage::GetIndexInParent()
{ return 0; }

CPage* CPage::TakeSnapshot() const
{ return nullptr; }

bool CPage::RestoreSnapshot(const CPage*)
{ return false; }

CPage* CPage::CloneWithoutChildren() const
{ return nullptr; }

CPage* CPage::Clone() const
{ return nullptr; }

CPage* CPage::CloneForced() const
{ return nullptr; }

void CPage::ListSubPageNames(CGuiComboBox*, const CString&) const
{}

// CScreen::ListElementNames stops at the first main page of the given name that returns true, and
// goes on after false.
bool CPage::ListElementNames(CGuiComboBox*, const CString&, const CString&, uint16_t) const
{ return false; }

// CScreen::MakeUniquePageName takes a name as free once this has returned false for each main
// page.
bool CPage::HasPageNamed(const CString&) const
{ return false; }

// The first argument is the depth of the page: CScreen::RenamePage starts its main pages at 0.
void CPage::RenamePage(int, const CString&, const CString&, const CString&, const CString&)
{}

void CPage::NotifyPageMoved(const CString&, const CString&, const CString&, const CString&, const CString&, const CString&)
{}

void CPage::RenameElement(const CString&, const CString&, const CString&, const CString&, const CString&)
{}

void CPage::NotifyChildEvent(const CString&, const CString&)
{}

void CPage::RenameModule(const CString&, const CString&)
{}

void CPage::SetModuleName(const CString&, const CString&)
{}

void CPage::DetachSubPageNamed(const CString&)
{}

// CScreen::RemoveSubPagesNamed calls this on each main page, so main pages themselves are not
// candidates for removal.
void CPage::DetachSubPagesNamed(const CString&)
{}

bool CPage::CollectImages(void*, ESTextureCache*) const
{ return false; }

ControlSystemProject* CPage::GetControlSystemProject() const
{ return nullptr; }
