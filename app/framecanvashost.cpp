#include "app/framecanvashost.h"

#include "app/mainfrm.h"

// ---- the canvas view's owner and the designer's host ----

bool CFrameCanvasHost::IsEmulationMode() const { return m_frame.m_deviceWindow.IsEmulationMode(); }
int CFrameCanvasHost::CanvasMode() const { return m_frame.m_nCanvasMode; }
void CFrameCanvasHost::SetZoom(int percent, int apply) { m_frame.m_zoom.SetZoom(percent, apply); }
void CFrameCanvasHost::SetFitToWindow(int fit, int apply) { m_frame.m_zoom.SetFitToWindow(fit, apply); }
void CFrameCanvasHost::OnFrameTimer(UINT key) { m_frame.OnFrameTimer(key); }
void CFrameCanvasHost::LogTimed(const CString& text) { m_frame.m_session.m_log.LogTimed(text); }
CDeviceSessionRoles* CFrameCanvasHost::DeviceOwner() { return m_frame.DeviceOwner(); }
ControlSystemProject* CFrameCanvasHost::Project() { return m_frame.m_pCsProject; }
void CFrameCanvasHost::StopPreviewCaptures() { m_frame.m_session.m_previewCaptures.StopPreviewCaptures(); }

CDesignerHost& CFrameCanvasHost::Designer() { return m_frame.m_designer; }
