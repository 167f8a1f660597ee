// Slider body (kind 6): a knob over a track with a value between min and max.
#pragma once

#include "gui/elementbody.h"

class CSliderElement : public CElementBody {
public:
    CSliderElement(CElement* element, CPage* page, CDeviceProject* project);
    ~CSliderElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;

    // ---- called by the element node ----
    // Press and every move while held; true when the value changed (the body reports it).
    bool PointerInput(int x, int y);
    // Ends the drag at the point (GUI_NO_POINT: without a position); true when the value changed.
    bool DragKnob(int x, int y);

    // ---- added by D for pointer behaviour ----
    // The knob element that shows the current value, or null.
    CElement* KnobElement() const;
};
