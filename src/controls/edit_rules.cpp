// Letter case, allowed characters and trimming for the validating edit field.
#include "controls/edit_rules.h"

#include "common/text.h"

namespace kdw {

namespace {

// Supplies the edit field's text rules as functions that keep no state. ProperCase finds word
// starts through IsWordSeparator, while FilterValidChars and FilteredPosition both ask
// IsValidChar, so a mapped caret agrees with the filtered text.
char LowerLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool IsWordSeparator(char c) {
    static constexpr std::string_view kSeparators = " !\"#$%&'()*+,-./;<=>?@[\\]{|}";
    return kSeparators.find(c) != std::string_view::npos;
}

std::string ProperCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = LowerLetter(out[i]);
        // Looking back at an already converted character is harmless, as changing case neither
        // makes nor removes a separator. "o'NEIL mc:x" becomes "O'Neil Mc:x", since the colon
        // starts no word.
        if (i == 0 || IsWordSeparator(out[i - 1])) out[i] = UpperLetter(out[i]);
    }
    return out;
}

std::string NormaliseValidChars(std::string_view chars) {
    return UpperCase(chars.substr(0, kEditBufferLength));
}

bool IsValidChar(char c, std::string_view validChars) {
    // Only the upper-case form of c is looked up, so a lower-case letter in a set that was not
    // normalised matches nothing.
    return validChars.empty() || validChars.find(UpperLetter(c)) != std::string_view::npos;
}

std::string FilterValidChars(std::string_view text, std::string_view validChars) {
    if (validChars.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (IsValidChar(c, validChars)) out += UpperLetter(c);
    return out;
}

std::size_t FilteredPosition(std::string_view text, std::size_t position, std::string_view validChars) {
    if (position > text.size()) position = text.size();
    if (validChars.empty()) return position;
    std::size_t kept = 0;
    // Counts the kept characters in front of the position: in "a-b" with the set "AB", position 2
    // becomes 1.
    for (std::size_t i = 0; i < position; ++i)
        if (IsValidChar(text[i], validChars)) ++kept;
    return kept;
}

std::string TrimBlanksAndControls(std::string_view text) {
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    // Half-open range; both loops stop when the ends meet, so a text of blanks alone gives an
    // empty one.
    std::size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

std::string EntryText(std::string_view text) { return std::string(text.substr(0, kEditBufferLength)); }

}  // namespace kdw
