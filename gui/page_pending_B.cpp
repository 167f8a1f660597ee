// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/page.h"

// CScreen::WriteJson passes an array and the page's position in it, while CloneThroughJson passes
// a plain object with -1.
void CPage::WriteJson(Json::Value&, int, bool, bool) const
{}

bool CPage::ReadJson(const Json::Value&, int, bool)
{ return false; }

void CPage::Serialize(CArchive&)
{}

HTREEITEM CPage::InsertTreeItem(CGuiTreeCtrl*, HTREEITEM)
{ return nullptr; }

HTREEITEM CPage::InsertElementTree(CGuiTreeCtrl*, HTREEITEM)
{ return nullptr; }

void CPage::ExpandElements()
{}

void CPage::CollapseElements()
{}

void CPage::ExpandAll()
{}

void CPage::CollapseAll()
{}

void CPage::Reset()
{}

void CPage::SetFixType(int, bool)
{}

// Insertion passes the new screen, project and parent; the screen's destructor passes three nulls
// to release an external page.
void CPage::SetOwners(CScreen*, CDeviceProject*, CPage*)
{}

void CPage::ClearOwners()
{}

void CPage::ReattachModulePages(CDeviceProject*, CScreen*, CPage*)
{}

void CPage::RemoveRenderObjects()
{}

void CPage::FinishReattach()
{}

void CPage::RememberPath()
{}

bool CPage::IsPortraitShaped(const CPage*)
{ return false; }
void CPage::Activate(void*)
{}

void CPage::Deactivate()
{}

void CPage::Open(const CString&, const CString&)
{}

void CPage::Close()
{}

void CPage::DeactivateWithSubPages()
{}

// CScreen::SetElementProperty has already matched the main page's name, so the path starts at the
// sub-page, and true is counted as reached.
bool CPage::SetElementProperty(int, const CString&, const CString&, const CString&, const CString&, const CString&, int)
{ return false; }

// The element's name comes first, then the path. CScreen::FindElement takes null as a sign to try
// the next main page.
CElement* CPage::FindElement(const CString&, const CString&, const CString&, const CString&)
{ return nullptr; }

void CPage::ResetElements()
{}

void CPage::SaveElementStates()
{}

int CPage::MaxDepth() const
{ return 0; }

CPage* CPage::FirstSubPage() const
{ return nullptr; }

CPage* CPage::LastSubPage() const
{ return nullptr; }

CElement* CPage::FirstElement() const
{ return nullptr; }

CPage* CPage::NextSibling() const
{ return nullptr; }

int CPage::GetLevel() const
{ return 0; }

// PlacePage and RemoveFromParent's callers depend on the convention that a negative index means
// not in the list and 0 means first.
int CPage::IndexOfSubPage(const CPage*) const
{ return 0; }

void CPage::NumberElements()
{}

bool CPage::InsertElement(CElement*, int)
{ return false; }

int CPage::RemoveElement(CElement*)
{ return 0; }
// Only stores the three pointers; the new page is not entered in the list of its parent or screen.
CPage::CPage(CScreen* screen, CDeviceProject* project, CPage* parent)
    : m_pParent(parent), m_pProject(project), m_pScreen(screen)
{
}

CPage::~CPage() {}
