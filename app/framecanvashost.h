// The canvas view's owner and the designer's host as the frame fills them
// (gui/view/canvasowner.h, gui/arrange.h): every operation is one call on
// what the window hands it. Implemented in app/framecanvashost.cpp.
#pragma once

#include <memory>

#include "gui/arrange.h"
#include "app/canvashostneeds.h"
#include "gui/view/canvasowner.h"

class CDesignerHost;
class CDeviceWindowOwner;
class CFrameZoom;
class CScanSession;

// The frame's objects this part works on (the frame's members, which
// outlive the part's use of them).
struct CFrameCanvasHostParts {
    CDeviceWindowOwner& deviceWindow;
    CFrameZoom& zoom;
    CScanSession& session;
    CDesignerHost& designer;
};

class CFrameCanvasHost final : public CCanvasOwner {
public:
    CFrameCanvasHost(CCanvasHostNeeds& needs, const CFrameCanvasHostParts& parts) : m_needs(needs), m(parts) {}

    // The canvas owner.
    bool IsEmulationMode() const override;
    int CanvasMode() const override;
    void SetZoom(int percent, int apply) override;
    void SetFitToWindow(int fit, int apply) override;
    void OnFrameTimer(UINT key) override;
    void LogTimed(const CString& text) override;
    CDeviceSessionRoles* DeviceOwner() override;
    ControlSystemProject* Project() override;
    void StopPreviewCaptures() override;
    CDesignerHost& Designer() override;

private:
    CCanvasHostNeeds& m_needs;
    CFrameCanvasHostParts m;
};
