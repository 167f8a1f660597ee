// The body maker that knows every kind of element body: image, text,
// button, group, list, slider, animation, special and graphic.
#pragma once

#include "gui/elementbodymaker.h"

class CElementKinds final : public CElementBodyMaker {
public:
    CElementBody* MakeBody(CElement& element) const override;
};
