// Shape renderer of a graphic element: the shape's points, colours and flags in
// plain code; draws on the Qt side (gui/view).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/guitypes.h"
#include "platform/cstring.h"

class QPainter;

class CGraphicElement;
// Shape renderer of a graphic object, built from the graphic body: what it
// draws is copied at construction (the drawing itself is the canvas's).
class ESGraphic {
public:
    explicit ESGraphic(const CGraphicElement& body);
    struct Colour {
        int red = 0, green = 0, blue = 0, alpha = 0;
        bool operator==(const Colour&) const = default;
    };
    bool m_bOutline = false;         // flags 0x01
    bool m_bFill = false;            // flags 0x02
    bool m_bCaptionFrame = false;    // flags 0x08
    bool m_bCaptionBack = false;     // flags 0x10
    bool m_bHasCaption = false;      // the caption corner is not "none"
    Colour m_captionBack, m_stroke, m_fill, m_fill2;
    std::vector<CGuiPoint> m_points;  // the first min(point count, corner count)
    int m_nRadius = 0;
    int m_nGradient = 0;
    int m_nStrokeType = 0;
    uint32_t m_nStrokeMask = 0;
    CGuiRect m_rectCaption;          // the caption element's screen rectangle
    int m_nWidth = 0, m_nHeight = 0;
};

