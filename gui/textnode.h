// What an element, its graphic parent and the scene ask of a text body: the
// string it shows, the size shown kept or dropped after a resize, and the
// set-up of a graphic's caption. The text body implements it; the element
// holds it beside the body.
#pragma once

#include <memory>

#include "platform/cstring.h"

class ESString;

class CTextNode {
public:
    // The string as shown: drawn text, font, size, colour, alignment, style,
    // line spacing and flags.
    virtual std::unique_ptr<ESString> NewString() const = 0;
    // True when the element's rectangle fits itself to the text.
    virtual bool FitsToText() const = 0;
    // The horizontal alignment shown: 0 left, 2 right, else centred.
    virtual int ShownAlign() const = 0;
    // The size shown becomes the design size (a scaling resize kept); true when they differed.
    virtual bool KeepShownSize() = 0;
    // The size shown goes back to the design size (a resize undone); true when they differed.
    virtual bool RevertShownSize() = 0;
    // A graphic's caption: text, colour (design and shown), size 16, auto on.
    virtual void InitCaption(const CString& text, double r, double g, double b, double a) = 0;

protected:
    ~CTextNode() = default;
};
