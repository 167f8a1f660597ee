// The main frame's zoom of the canvas: the zoom and fit-to-window state the
// zoom commands, the slider and the canvas itself set, and the redraw command.
#pragma once

#include "gui/view/canvasroles.h"

class CChildView;

class CFrameZoom final : public CCanvasZoomOwner {
    CChildView& m_canvas;

public:
    explicit CFrameZoom(CChildView& canvas) : m_canvas(canvas) {}

    // The zoom in percent; `apply` hands it to the canvas too.
    void SetZoom(int percent, int apply) override;
    void SetFitToWindow(int fit, int apply) override;
    void OnZoomSlider(int code, int pos);
    void OnZoomButton();
    // Ctrl+W and the fit commands: fit to the window on and off.
    void OnFitToWindow();
    // Zoom in or out by ten percent (10..500), fit to the window off.
    void OnZoomStep(bool in);
    // Command 819 (Ctrl+I): the canvas draws everything again.
    void OnRedrawView819();

    int m_nZoom = 100;
    int m_bFitToWindow = 0;
};
