// What an element and the scene ask of a graphic body: its shape as drawn,
// its points followed through the designer's drags, and its caption. The
// graphic body implements it; the element holds it beside the body.
#pragma once

#include <vector>

#include "gui/graphicshapedata.h"
#include "gui/guitypes.h"

class CElement;

class CGraphicNode {
public:
    // What the shape renderer draws of the graphic as it stands.
    virtual CGraphicShapeData Shape() const = 0;
    // The element's rectangle around the points.
    virtual void FitToPoints() = 0;

    // ---- the designer's drags ----
    // The points relative to the element, the first CornerCount() of them corners.
    virtual const std::vector<CGuiPoint>& Points() const = 0;
    virtual int CornerCount() const = 0;
    // The point a drag takes hold of (MovePoint's grab 1 and 3).
    virtual void GrabPoint(int index) = 0;
    // Designer drag of the grabbed point (grab 1) or of it and the next (grab 3).
    virtual void MovePoint(int dl, int dt, int dr, int db, int grab) = 0;
    // The end of a drag: the points at its start are forgotten.
    virtual void ClearSavedPoints() = 0;
    // The points at the start of the drag come back; true when there were some.
    virtual bool RestoreSavedPoints() = 0;

    // The caption child, or null.
    virtual CElement* CaptionElement() const = 0;

protected:
    ~CGraphicNode() = default;
};
