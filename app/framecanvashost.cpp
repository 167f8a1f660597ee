#include "app/framecanvashost.h"

#include "app/framezoom.h"
#include "device/neighbours/devicesessionroles.h"
#include "scan/scansession.h"

// ---- the canvas view's owner and the designer's host ----

bool CFrameCanvasHost::IsEmulationMode() const { return m_needs.DeviceWindow().IsEmulationMode(); }
int CFrameCanvasHost::CanvasMode() const { return m_needs.CanvasMode(); }
void CFrameCanvasHost::SetZoom(int percent, int apply) { m_needs.Zoom().SetZoom(percent, apply); }
void CFrameCanvasHost::SetFitToWindow(int fit, int apply) { m_needs.Zoom().SetFitToWindow(fit, apply); }
void CFrameCanvasHost::OnFrameTimer(UINT key) { m_needs.OnFrameTimer(key); }
void CFrameCanvasHost::LogTimed(const CString& text) { m_needs.Session().m_log.LogTimed(text); }
CDeviceSessionRoles* CFrameCanvasHost::DeviceOwner() { return m_needs.DeviceOwner(); }
ControlSystemProject* CFrameCanvasHost::Project() { return m_needs.Project(); }
void CFrameCanvasHost::StopPreviewCaptures() { m_needs.Session().m_previewCaptures.StopPreviewCaptures(); }

CDesignerHost& CFrameCanvasHost::Designer() { return m_needs.DesignerHost(); }
