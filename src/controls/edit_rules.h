// Text rules of the validating edit field: letter case modes, allowed characters and trimming.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kdw {

// The letter case an edit field keeps; the first three are the edit control's own case styles.
enum class TCharCase { ecNormal, ecUpperCase, ecLowerCase, ecProperCase };

// ValidChars and the shared text at entry are kept in 255-character buffers.
inline constexpr std::size_t kEditBufferLength = 255;

// Blank and !"#$%&'()*+,-./;<=>?@[\]{|} start a new word; colon, underscore, digits, letters and
// everything else do not.
bool IsWordSeparator(char c);

// Lower case, then a capital for every letter a-z at the start or after a word separator. Only
// the letters a-z and A-Z change case: other characters keep the case they were typed in.
std::string ProperCase(std::string_view text);

// The stored form of a ValidChars set: upper case, at most 255 characters.
std::string NormaliseValidChars(std::string_view chars);

// Whether a character may be typed: its upper-case form is in the (normalised) set; an empty set
// allows everything.
bool IsValidChar(char c, std::string_view validChars);

// The text in upper case without the characters outside the set; an empty set leaves the text
// as it is.
std::string FilterValidChars(std::string_view text, std::string_view validChars);

// Where a caret or selection edge at `position` of `text` lands once the text is filtered.
std::size_t FilteredPosition(std::string_view text, std::size_t position, std::string_view validChars);

// Without leading and trailing blanks and control characters (character codes up to 32, read as
// unsigned: letters above 127 are kept).
std::string TrimBlanksAndControls(std::string_view text);

// What the shared text-at-entry buffer keeps of a field's text: its first 255 characters.
std::string EntryText(std::string_view text);

}  // namespace kdw
