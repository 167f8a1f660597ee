// Button body (kind 3): states (up, down, over, disable) with their child elements.
#pragma once

#include "gui/elementbody.h"

class CButtonElement : public CElementBody {
public:
    CButtonElement(CElement* element, CPage* page, CDeviceProject* project);
    ~CButtonElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;

    // ---- called by the element node ----
    // Shows "down" and remembers the state it had.
    void PreviewPress();
    // Back to the remembered state ("up" when none).
    void ResetState();
    bool IsIndicator() const;
    void ScaleChildren(int dl, int dt, int dr, int db, bool scale);
    void OffsetChildren(int dl, int dt, int dr, int db, bool scale);
};
