// Display scale arithmetic: lengths and edges moved from one DPI to another.
#include "controls/display_scale.h"

#include <cstdint>

namespace kdw {

// Moves lengths between DPIs, a rectangle edge by edge through ScaleLength. A DPI of 0 or less,
// such as SaneDpi's "no answer", leaves the value unchanged.
int ScaleLength(int value, int fromDpi, int toDpi) {
    if (fromDpi <= 0 || toDpi <= 0 || fromDpi == toDpi) return value;
    const int64_t product = static_cast<int64_t>(value) * toDpi;
    const int64_t half = fromDpi / 2;
    // Division truncates towards zero, so negatives are rounded by magnitude: -3 from 96 to 144
    // gives -((432 + 48) / 96) = -5.
    return static_cast<int>(product >= 0 ? (product + half) / fromDpi : -((-product + half) / fromDpi));
}

ScaleRect ScaleEdges(const ScaleRect& rect, int fromDpi, int toDpi) {
    return {ScaleLength(rect.left, fromDpi, toDpi), ScaleLength(rect.top, fromDpi, toDpi),
            ScaleLength(rect.right, fromDpi, toDpi), ScaleLength(rect.bottom, fromDpi, toDpi)};
}

int SaneDpi(int dpi) { return dpi >= 48 && dpi <= 960 ? dpi : 0; }

}  // namespace kdw
