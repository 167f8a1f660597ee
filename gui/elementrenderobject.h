// What an element asks of its render object in the project's scene: its
// showing and hiding, depth, bounds, the designer's marks and grabs, the
// rebuild of its text or shape, and the hit test. The scene's object
// implements it and is handed to the element with the object's link.
#pragma once

#include "gui/guitypes.h"

class CElementRenderObject {
public:
    virtual void Activate(int state) = 0;
    virtual void Hide() = 0;
    virtual bool IsActive() const = 0;
    virtual bool BuildString() = 0;
    virtual bool BuildGraphic() = 0;
    virtual void SetBounds(const CGuiRect& rect, const CGuiRect& clip, const CGuiPoint& offset) = 0;
    virtual CGuiRect GetBounds() const = 0;
    virtual void SetDepth(int depth) = 0;
    virtual bool HitTest(int x, int y, int reserved) const = 0;
    virtual void Grab() = 0;
    virtual void Release() = 0;
    virtual void Select() = 0;
    virtual void Unselect() = 0;
    virtual void Mark() = 0;
    virtual void Unmark() = 0;
    // Mark handles drawn as the reference of an arrangement.
    virtual void SetReference(bool reference) = 0;

protected:
    ~CElementRenderObject() = default;
};
