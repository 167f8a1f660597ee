// Animation body (kind 7) and special body (kind 8): stored and written back;
// they draw nothing in the emulator and accept every property name.
#pragma once

#include "gui/elementbody.h"

class CAnimationElement : public CElementBody {
public:
    CAnimationElement(CElement* element, CPage* page, CDeviceProject* project);
    ~CAnimationElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;
};

class CSpecialElement : public CElementBody {
public:
    CSpecialElement(CElement* element, CPage* page, CDeviceProject* project);
    ~CSpecialElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;
};
