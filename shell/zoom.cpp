/*
 * Converts between slider position and zoom percent with two straight lines that meet at 500 = 100
 * %, and applies slider notifications to a zoom.
 */
#include "shell/zoom.h"

#include <algorithm>

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c)
{
    long long n = static_cast<long long>(a) * b;
    long long q = (n >= 0 ? n + c / 2 : n - c / 2) / c;
    return static_cast<int>(q);
}

}  // namespace

int ZoomPosToPercent(int pos)
{
    // Position 750 gives 250 * 400 / 500 + 100 = 300; position 250 gives 45 + 10 = 55.
    if (pos > 500)
        return MulDiv(pos - 500, 400, 500) + 100;
    return MulDiv(pos, 90, 500) + 10;
}

int ZoomPercentToPos(int percent)
{
    if (percent >= 100)
        return MulDiv(percent - 100, 500, 400) + 500;
    return MulDiv(percent - 10, 500, 90);
}

int ZoomAfterSlider(int code, int zoom, int pos)
{
    switch (code) {
    case 0:
        return std::max(zoom / 10 * 10 - 10, ZOOM_MIN);
    case 1:
        // Integer division drops the odd percent first: 115 becomes 110, then 120.
        return std::min(zoom / 10 * 10 + 10, ZOOM_MAX);
    case 2:
        return std::max(zoom - 10, ZOOM_MIN);
    case 3:
        return std::min(zoom + 10, ZOOM_MAX);
    case 5: {
        int z = ZoomPosToPercent(pos);
        // Dragging snaps 91 to 119 to 100, which makes the centre easy to hit.
        return (z > 90 && z < 120) ? 100 : z;
    }
    case 6:
        return ZOOM_MIN;
    case 7:
        return ZOOM_MAX;
    default:
        return zoom;
    }
}
