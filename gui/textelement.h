// Text body (kind 2): a text with font, colour and alignment, optionally filled from a template.
#pragma once

#include "gui/elementbody.h"

class CTextElement : public CElementBody {
public:
    CTextElement(CElement* element, CPage* page, CDeviceProject* project);
    ~CTextElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;

    // ---- called by the element node ----
    void PreviewPress() {}
};
