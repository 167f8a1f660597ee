// Temporary empty bodies so the tree builds until this part lands; deleted then.
#include "gui/deviceproject.h"

void CDeviceProject::WriteJson(Json::Value&, int) const
{}

// Reads nothing and returns false, so the project's state is unchanged.
bool CDeviceProject::ReadJson(const Json::Value&, int, bool)
{ return false; }

HTREEITEM CDeviceProject::InsertTreeItem(CGuiTreeCtrl*, HTREEITEM)
{ return nullptr; }

HTREEITEM CDeviceProject::InsertCurrentPageTree(CGuiTreeCtrl*, HTREEITEM)
{ return nullptr; }

void CDeviceProject::ClearPageLevels()
{}

void CDeviceProject::ExpandAll()
{}

void CDeviceProject::CollapseAll()
{}

void CDeviceProject::Clear()
{}

bool CDeviceProject::DetachScreen(CScreen*)
{ return false; }

// The pointer is neither stored nor deleted, so the screen stays with the caller.
bool CDeviceProject::SetScreen(CScreen*)
{ return false; }

int CDeviceProject::GetOwnerDeviceType() const
{ return 0; }

int CDeviceProject::CountDeviceDefinitions() const
{ return 0; }

void CDeviceProject::SetFixTypeAll(bool)
{}

void CDeviceProject::AttachResources(ControlSystemProject*, ESTextureCache*)
{}

// Keeps none of its arguments and returns 0 for each request.
int CDeviceProject::QueueAction(int, int, const CString&, const CString&, const CString&, const CString&, const CString&)
{ return 0; }

// ResetScreen calls this before it closes the screen; with an empty body it returns at once.
void CDeviceProject::StopActionQueue()
{}

void CDeviceProject::StartActionWorker()
{}

void CDeviceProject::StopActionWorker()
{}
void CDeviceProject::ReportButtonPressed(const CString&)
{}

void CDeviceProject::ReportButtonReleased(const CString&)
{}

void CDeviceProject::ReportSliderMoved(const CString&, const CString&)
{}

void CDeviceProject::ReportImagePressed(const CString&, int, int)
{}

void CDeviceProject::ReportImageMoved(const CString&, int, int)
{}

void CDeviceProject::ReportImageReleased(const CString&, int, int)
{}

ESObject* CDeviceProject::CreateRenderObject(CElement*)
{ return nullptr; }

ESObject* CDeviceProject::CreateImageObject(CElement*, const CString&)
{ return nullptr; }

void CDeviceProject::RemoveRenderObject(ESObject*)
{}
// Only stores the two pointers and reads nothing through them. Other members start from their own
// initialisers.
CDeviceProject::CDeviceProject(CSDevice* device, CDeviceOwnerFrame* frame) : m_pOwnerDevice(device), m_pOwnerFrame(frame) {}

// Deletes nothing by hand: only members that release themselves are cleaned up, and what a raw
// pointer refers to is left alone.
CDeviceProject::~CDeviceProject() {}
