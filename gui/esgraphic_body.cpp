// A graphic body's render shape: its flags, colours, corners and caption
// frame taken over from the shape the body gives. Apart from the shape's
// geometry, which knows no element.
#include "gui/esgraphic.h"

#include <utility>

ESGraphic::ESGraphic(CGraphicShapeData shape)
{
    m_bOutline = (shape.flags & 0x01) != 0;
    m_bFill = (shape.flags & 0x02) != 0;
    m_bCaptionFrame = (shape.flags & 0x08) != 0;
    m_bCaptionBack = (shape.flags & 0x10) != 0;
    m_bHasCaption = shape.hasCaption;
    m_captionBack = ParseColour(shape.backColour);
    m_stroke = ParseColour(shape.strokeColour);
    m_fill = ParseColour(shape.fillColour);
    m_fill2 = ParseColour(shape.fill2Colour);
    m_nRadius = shape.radius;
    m_nGradient = shape.gradient;
    m_nStrokeType = shape.strokeType;
    m_nStrokeMask = shape.strokeMask;
    m_points = std::move(shape.points);
    m_rectCaption = shape.captionRect;
    BuildGeometry();
}
