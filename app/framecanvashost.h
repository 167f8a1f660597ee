// The canvas view's owner and the designer's host as the frame fills them
// (gui/view/canvasowner.h, gui/arrange.h): every operation is one call on
// what the window hands it. Implemented in app/framecanvashost.cpp.
#pragma once

#include <memory>

#include "gui/arrange.h"
#include "app/canvashostneeds.h"
#include "gui/view/canvasowner.h"

class CFrameCanvasHost final : public CCanvasOwner {
public:
    explicit CFrameCanvasHost(CCanvasHostNeeds& needs) : m_needs(needs) {}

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
};
