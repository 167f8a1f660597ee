// What an element asks of its slider body while the pointer drives the knob.
// The slider body implements it; the element holds it beside the body.
#pragma once

class CElement;

class CSliderNode {
public:
    // Press and every move while held; true when the value changed (the body reports it).
    virtual bool PointerInput(int x, int y) = 0;
    // Ends the drag at the point (GUI_NO_POINT: without a position); true when the value changed.
    virtual bool DragKnob(int x, int y) = 0;
    // The knob element that shows the current value, or null.
    virtual CElement* KnobElement() const = 0;

protected:
    ~CSliderNode() = default;
};
