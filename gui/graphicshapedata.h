// What a graphic element's shape renderer draws, as the graphic element
// gives it: the flags, the colour texts in force, the corners and the
// caption's place.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/guitypes.h"
#include "platform/cstring.h"

struct CGraphicShapeData {
    uint16_t flags = 0;          // 0x01 outline, 0x02 fill, 0x08 caption frame, 0x10 caption background
    bool hasCaption = false;     // the caption corner is not "none"
    CString backColour;          // "RRGGBBAA" texts
    CString strokeColour;
    CString fillColour;
    CString fill2Colour;
    int radius = 0;
    int gradient = 0;
    int strokeType = 0;
    uint32_t strokeMask = 0;
    std::vector<CGuiPoint> points;  // the first min(point count, corner count)
    CGuiRect captionRect;           // the caption element's screen rectangle; empty without one
};
