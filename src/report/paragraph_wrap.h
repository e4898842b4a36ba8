// Breaking a paragraph into printed lines: words end after a blank or at a CR, and a line
// takes words while they fit between the margins.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kdw {

// A word with its trailing blank (if any); breakAfter when a CR followed it.
struct ParagraphWord {
    std::string text;
    bool breakAfter = false;
};

// Splits at blanks (kept at the end of their word) and CRs (dropped, marking a line break);
// LFs are dropped. Words are not limited in length.
std::vector<ParagraphWord> SplitParagraphWords(std::string_view text);

struct WrapMeasure {
    int32_t lineWidth = 0;     // right margin - left margin
    int32_t firstOffset = 0;   // room already taken on the first line
    bool offsetEveryLine = false;  // the offset is an indent that applies to every line
    std::function<int32_t(std::string_view)> textWidth;
};

// The lines of a paragraph. A word goes to the next line when it does not fit on the current
// one together with its trailing blank. A CR and the end of the text close the current line
// (so the result has at least one line). A word too wide for a line of its own is split where
// the line is full; its trailing blank may hang past the margin, as any line's may.
std::vector<std::string> WrapParagraph(std::string_view text, const WrapMeasure& measure);

}  // namespace kdw
