// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/screen.h"

// Supplies bodies for the screen's members that ignore their arguments and hand back a neutral
// result. Pointer results are null, boolean results are false, integer results are 0 and the text
// result is empty. No statement here reads or changes a field, so calls may come in any order and
// leave no trace in the screen.
CScreen::CScreen(CDeviceProject*, int)
{}

CScreen::~CScreen()
{}

void CScreen::WriteJson(Json::Value&, int) const
{}

// False reports that nothing was read; the fields keep the values they had before the call.
bool CScreen::ReadJson(const Json::Value&, int, bool)
{ return false; }

void CScreen::Serialize(CArchive&)
{}

HTREEITEM CScreen::InsertTreeItem(CGuiTreeCtrl*, HTREEITEM)
{ return nullptr; }

void CScreen::ExpandAll()
{}

void CScreen::CollapseAll()
{}

void CScreen::Reset()
{}

void CScreen::DetachPages()
{}

void CScreen::DetachFromProject()
{}

void CScreen::ReattachModulePages(CDeviceProject*)
{}

void CScreen::RemoveRenderObjects()
{}

void CScreen::FinishReattach()
{}

void CScreen::SetFixType(int, bool)
{}

bool CScreen::CopySettingsFrom(const CScreen*)
{ return false; }

// No screen is allocated, so a caller has to test for null before using the result and has nothing
// to delete.
CScreen* CScreen::CloneWithoutPages() const
{ return nullptr; }

CScreen* CScreen::CloneViaJson() const
{ return nullptr; }

int CScreen::IndexOfPage(const CPage*) const
{ return 0; }

CPage* CScreen::FirstMainPage() const
{ return nullptr; }

CPage* CScreen::FindMainPage() const
{ return nullptr; }

CPage* CScreen::FindRemotePage() const
{ return nullptr; }

CPage* CScreen::FindPage(const CString&, const CString&, const CString&) const
{ return nullptr; }

// False means the pointer was not stored, so the page still belongs to the caller.
bool CScreen::InsertPage(CPage*, int)
{ return false; }

int CScreen::RemovePage(CPage*)
{ return 0; }

CString CScreen::MakeUniquePageName(const CString&) const
{ return {}; }

void CScreen::GoToPage(const CString&, const CString&, const CString&)
{}

void CScreen::CloseAll()
{}

bool CScreen::SetElementProperty(int, const CString&, const CString&, const CString&, const CString&, const CString&, const CString&)
{ return false; }

CElement* CScreen::FindElement(const CString&, const CString&, const CString&, const CString&)
{ return nullptr; }

void CScreen::ResetElements()
{}

void CScreen::SaveElementStates()
{}

void CScreen::RenamePage(const CString&, const CString&, const CString&, const CString&)
{}

void CScreen::NotifyPageMoved(const CString&, const CString&, const CString&, const CString&, const CString&, const CString&)
{}

void CScreen::RenameElement(const CString&, const CString&, const CString&, const CString&, const CString&)
{}

void CScreen::NotifyChildEvent(const CString&, const CString&)
{}

void CScreen::RenameModule(const CString&, const CString&)
{}

void CScreen::RemoveSubPagesNamed(const CString&)
{}

// The combo box is neither cleared nor filled; entries it already holds stay.
void CScreen::ListPageNames(CGuiComboBox*, const CString&, const CString&) const
{}

void CScreen::ListElementNames(CGuiComboBox*, const CString&, const CString&, const CString&, uint16_t) const
{}
