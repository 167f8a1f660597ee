// Image body (kind 1): a picture, optionally taking touch in the emulator.
#pragma once

#include "gui/elementbody.h"

class CImageElement : public CElementBody {
public:
    CImageElement(CElement* element, CPage* page, CDeviceProject* project);
    ~CImageElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;

    // ---- called by the element node ----
    // Points relative to the element's origin; each reports only when the image takes touch.
    bool TakesTouch() const;
    void PreviewPress(int x, int y);
    void PreviewMove(int x, int y);
    void PreviewRelease(int x, int y);
};
