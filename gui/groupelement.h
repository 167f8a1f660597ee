// Group body (kind 4): child elements placed in the group's rectangle.
#pragma once

#include "gui/elementbody.h"

class CGroupElement : public CElementBody {
public:
    CGroupElement(CElement* element, CPage* page, CDeviceProject* project);
    ~CGroupElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;

    // ---- called by the element node ----
    // Adds a child at index (negative: the end); false for an index past the end.
    bool InsertElement(CElement* element, int index);
};
