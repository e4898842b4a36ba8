// The last-lines test of the scroll-reporting memo.
#include "controls/memo_scroll.h"

namespace kdw {

// Tells whether a memo shows its end; ScrollFromLines builds the state to test from line counts.
bool LastLinesInView(const VerticalScroll& scroll) {
    if (scroll.position + kMaxScrollReach >= scroll.maximum) return true;
    // With page 20 and maximum 99, position 80 is 19 short, yet 80 + 20 passes 99.
    return scroll.page > 0 && scroll.position + scroll.page > scroll.maximum;
}

VerticalScroll ScrollFromLines(int firstVisibleLine, int lineCount, int visibleLines) {
    VerticalScroll scroll;
    scroll.position = firstVisibleLine;
    scroll.maximum = lineCount > 0 ? lineCount - 1 : 0;
    scroll.page = visibleLines;
    return scroll;
}

}  // namespace kdw
