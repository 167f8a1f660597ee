// Drawing of a text element's renderer on the window side.
#pragma once

#include "gui/guitypes.h"

class ESString;
class QPainter;

// Draws the part `src` (box pixels) of the text into `dest` (page pixels)
// scaled by `zoom`: a wholly visible single line straight at the zoomed size;
// everything else laid out once into an image of the box at 100 % (kept on the
// renderer) and stretched into the canvas.
void DrawTextRenderer(QPainter& dc, ESString& text, const CGuiRect& dest, const CGuiRect& src, float zoom);
