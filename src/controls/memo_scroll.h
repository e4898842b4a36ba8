// When a scroll-reporting memo has brought its last lines into view.
#pragma once

namespace kdw {

// The vertical scroll state of a multi-line field, in lines: the first visible line, the last
// line's number (line count less one) and the number of lines the field shows.
struct VerticalScroll {
    int position = 0;
    int maximum = 0;
    int page = 0;
};

// How far short of the maximum the position may be for the last lines to count as in view.
inline constexpr int kMaxScrollReach = 13;

// True when position + 13 reaches the maximum, or when the last line is inside the visible page
// (a field taller than fourteen lines never gets within 13 of the maximum).
bool LastLinesInView(const VerticalScroll& scroll);

// The same state worked out from the line numbers, for a field without a scroll bar.
VerticalScroll ScrollFromLines(int firstVisibleLine, int lineCount, int visibleLines);

}  // namespace kdw
