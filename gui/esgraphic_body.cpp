// A graphic body's render shape: its flags, colours, corners and caption
// frame taken over from the body. Apart from the shape's geometry, which
// knows no element.
#include <algorithm>
#include <cstddef>

#include "gui/element.h"
#include "gui/esgraphic.h"
#include "gui/graphicelement.h"

ESGraphic::ESGraphic(const CGraphicElement* body)
{
    if (!body)
        return;
    m_bOutline = (body->m_nFlags & 0x01) != 0;
    m_bFill = (body->m_nFlags & 0x02) != 0;
    m_bCaptionFrame = (body->m_nFlags & 0x08) != 0;
    m_bCaptionBack = (body->m_nFlags & 0x10) != 0;
    m_bHasCaption = body->m_nCaptionCorner != 0;
    m_captionBack = ParseColour(body->m_strCurrentBgColor);
    m_stroke = ParseColour(body->m_strCurrentStrokeColor);
    m_fill = ParseColour(body->m_strCurrentFillColor);
    m_fill2 = ParseColour(body->m_strCurrentFill2Color);
    m_nRadius = body->m_nRadius;
    m_nGradient = body->m_nGradient;
    m_nStrokeType = body->m_nStrokeType;
    m_nStrokeMask = body->m_nStrokeMask;

    const size_t corners = body->m_nCornerCount > 0 ? static_cast<size_t>(body->m_nCornerCount) : 0;
    const size_t count = std::min(body->m_points.size(), corners);
    m_points.assign(body->m_points.begin(), body->m_points.begin() + static_cast<std::ptrdiff_t>(count));
    if (body->m_pCaption)
        m_rectCaption = body->m_pCaption->GetScreenRect();
    BuildGeometry();
}
