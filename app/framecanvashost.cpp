/*
 * Forwards each canvas request to the zoom, session, device window or m_needs, adding no checks or
 * state. It holds only references, so the objects behind them must outlive it.
 */
#include "app/framecanvashost.h"

#include "app/framezoom.h"
#include "device/neighbours/devicesessionroles.h"
#include "scan/scansession.h"

// ---- the canvas view's owner and the designer's host ----

bool CFrameCanvasHost::IsEmulationMode() const { return m.deviceWindow.IsEmulationMode(); }
int CFrameCanvasHost::CanvasMode() const { return m_needs.CanvasMode(); }
void CFrameCanvasHost::SetZoom(int percent, int apply) { m.zoom.SetZoom(percent, apply); }
void CFrameCanvasHost::SetFitToWindow(int fit, int apply) { m.zoom.SetFitToWindow(fit, apply); }
void CFrameCanvasHost::OnFrameTimer(UINT key) { m_needs.OnFrameTimer(key); }
void CFrameCanvasHost::LogTimed(const CString& text) { m.session.m_log.LogTimed(text); }
// The pointer goes through unchanged, null included, so the canvas must handle what m_needs
// returns.
CDeviceSessionRoles* CFrameCanvasHost::DeviceOwner() { return m_needs.DeviceOwner(); }
ControlSystemProject* CFrameCanvasHost::Project() { return m_needs.Project(); }
void CFrameCanvasHost::StopPreviewCaptures() { m.session.m_previewCaptures.StopPreviewCaptures(); }

// Hands out the designer itself; the canvas then calls it directly.
CDesignerHost& CFrameCanvasHost::Designer() { return m.designer; }
