// Draws a shape renderer (gui/esgraphic.h) with QPainter: the shape and its
// caption box rendered once into images at the drawing size (kept on the
// renderer), then scaled into the canvas.
#pragma once

#include "gui/guitypes.h"

class ESGraphic;
class QPainter;

class CGraphicPainter {
public:
    explicit CGraphicPainter(QPainter& dc) : m_dc(dc) {}
    CGraphicPainter(const CGraphicPainter&) = delete;
    CGraphicPainter& operator=(const CGraphicPainter&) = delete;

    // Draws the part `src` (drawing pixels) of the shape into `dest` (page
    // pixels) at the zoom `scale`; a new zoom renders the shape again.
    void Draw(ESGraphic& graphic, const CGuiRect& dest, const CGuiRect& src, float scale, int flag);

private:
    QPainter& m_dc;
};
