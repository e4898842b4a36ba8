// Shared text routines: line splitting, case, whole numbers, path parts.
#include "common/text.h"

#include <cstdint>

namespace kdw {

// Works on 8-bit text without a locale and hands back new strings that do not depend on the
// caller's buffer. The line splitter and the number parser each scan once from left to right. The
// path functions share one search for the last separator, so directory and name joined give the
// path again.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // Steps over the LF of a CR LF pair, so that it does not count as a second break.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool TryStrToInt(std::string_view text, long& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    size_t digits = 0;
    int64_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + (text[i++] - '0');
        // Stops long before v can overflow, yet lets 2147483648 through, since with a minus sign
        // it is valid.
        if (v > int64_t{1} << 31) return false;
        ++digits;
    }
    while (i < text.size() && text[i] == ' ') ++i;
    if (digits == 0 || i != text.size()) return false;
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    // Reached only on success; a failed call leaves the caller's value as it was.
    value = static_cast<long>(v);
    return true;
}

// For C:\a\b.txt this gives 5: directory C:\a\, name b.txt.
static size_t afterLastSeparator(std::string_view path) {
    size_t pos = path.find_last_of("\\/:");
    return pos == std::string_view::npos ? 0 : pos + 1;
}

std::string ExtractFileDir(std::string_view path) { return std::string(path.substr(0, afterLastSeparator(path))); }

std::string ExtractFileName(std::string_view path) { return std::string(path.substr(afterLastSeparator(path))); }

std::string PadLeft(std::string_view text, size_t width) {
    // The cut keeps width - cut.size() from wrapping below zero: width 3 turns 1234 into 123.
    const std::string_view cut = text.substr(0, width);
    return std::string(width - cut.size(), ' ') + std::string(cut);
}

std::string PadRight(std::string_view text, size_t width) {
    const std::string_view cut = text.substr(0, width);
    return std::string(cut) + std::string(width - cut.size(), ' ');
}

std::string Trim(std::string_view text) {
    // Without the cast, a signed char above 127 would be negative and count as blank.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

}  // namespace kdw
