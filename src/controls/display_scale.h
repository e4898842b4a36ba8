// Display scale arithmetic: layouts are written for 96 dots per inch and placed at the DPI of
// the window they are shown on.
#pragma once

namespace kdw {

// The DPI at which the forms' layouts are written (100 % display scale).
inline constexpr int kLayoutDpi = 96;

// A rectangle by its edges, as the windows place them.
struct ScaleRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScaleRect&) const = default;
};

// A coordinate or length at `fromDpi` given at `toDpi`, rounded half away from zero.
int ScaleLength(int value, int fromDpi, int toDpi);

// A rectangle at `fromDpi` given at `toDpi`. Each edge is scaled on its own, so that controls
// that touch stay touching and controls apart never come to overlap.
ScaleRect ScaleEdges(const ScaleRect& rect, int fromDpi, int toDpi);

// A DPI a window may report: anything below 48 or above 960 is taken as no answer (0).
int SaneDpi(int dpi);

}  // namespace kdw
