// Word splitting and line building of wrapped paragraphs.
#include "report/paragraph_wrap.h"

namespace kdw {

std::vector<ParagraphWord> SplitParagraphWords(std::string_view text) {
    std::vector<ParagraphWord> words;
    ParagraphWord word;
    auto finish = [&](bool breakAfter) {
        word.breakAfter = breakAfter;
        words.push_back(std::move(word));
        word = {};
    };
    for (char c : text) {
        if (c == '\n') continue;
        if (c == '\r') {
            finish(true);
        } else {
            word.text += c;
            if (c == ' ') finish(false);
        }
    }
    if (!word.text.empty()) finish(false);
    return words;
}

namespace {

class LineBuilder {
public:
    explicit LineBuilder(const WrapMeasure& measure) : m_(measure), offset_(measure.firstOffset) {}

    void Add(std::string word) {
        if (word.empty()) return;
        if (!Fits(current_ + word)) {
            // Only a line that holds something, or the first line after earlier text, is
            // worth closing: a fresh line cannot offer more room.
            const bool fresh = current_.empty() && (m_.offsetEveryLine || offset_ == 0);
            if (!fresh) Close();
            SplitOverlong(word);
        }
        current_ += word;
    }

    void Close() {
        lines_.push_back(std::move(current_));
        current_.clear();
        if (!m_.offsetEveryLine) offset_ = 0;
    }

    std::vector<std::string> Take() { return std::move(lines_); }

private:
    bool Fits(std::string_view text) const { return m_.textWidth(text) + offset_ <= m_.lineWidth; }

    // On a fresh line: while the word's visible part does not fit, the part that does fit
    // (at least one character, so that the text always moves on) becomes a line of its own.
    // A single character that fits nowhere is left to overhang.
    void SplitOverlong(std::string& word) {
        for (;;) {
            std::string_view visible(word);
            if (!visible.empty() && visible.back() == ' ') visible.remove_suffix(1);
            if (visible.size() <= 1 || Fits(visible)) return;
            size_t low = 1, high = visible.size() - 1;  // the longest fitting prefix lies in [1, high]
            while (low < high) {
                size_t mid = (low + high + 1) / 2;
                if (Fits(visible.substr(0, mid)))
                    low = mid;
                else
                    high = mid - 1;
            }
            current_ = word.substr(0, low);
            word.erase(0, low);
            Close();
        }
    }

    const WrapMeasure& m_;
    int32_t offset_;
    std::string current_;
    std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> WrapParagraph(std::string_view text, const WrapMeasure& measure) {
    LineBuilder builder(measure);
    for (ParagraphWord& word : SplitParagraphWords(text)) {
        builder.Add(std::move(word.text));
        if (word.breakAfter) builder.Close();
    }
    builder.Close();
    return builder.Take();
}

}  // namespace kdw
