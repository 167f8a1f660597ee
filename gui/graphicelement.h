// Graphic body (kind 9): a drawn shape (polygon, rounded outline, caption) with optional children.
#pragma once

#include "gui/elementbody.h"

class CGraphicElement : public CElementBody {
public:
    CGraphicElement(CElement* element, CPage* page, CDeviceProject* project);
    ~CGraphicElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;

    // ---- called by the element node ----
    void PreviewPress() {}
    void FitToPoints();
    void SaveShape();
};
