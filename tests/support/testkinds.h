// The body maker the tests hand to the elements, pages and screens they build:
// the one that knows every kind of body.
#pragma once

#include "gui/elementkinds.h"

inline const CElementBodyMaker& TestKinds()
{
    static const CElementKinds kinds;
    return kinds;
}
