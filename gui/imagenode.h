// What an element and the scene ask of an image body while the pointer is
// on it. The image body implements it; the element holds it beside the body.
#pragma once

class CImageNode {
public:
    // Points relative to the element's origin; each reports only when the image takes touch.
    virtual bool TakesTouch() const = 0;
    virtual void PreviewPress(int x, int y) = 0;
    virtual void PreviewMove(int x, int y) = 0;
    virtual void PreviewRelease(int x, int y) = 0;

protected:
    ~CImageNode() = default;
};
