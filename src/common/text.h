// Small text routines shared across the library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kdw {

// Splits a text block into lines at CR LF, a lone CR or a lone LF; a final line break does not
// start an empty line, and an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// Upper case of the 8-bit ANSI letters a-z (other characters unchanged).
std::string UpperCase(std::string_view text);

// The text cut to the width, then filled with blanks on the left (PadLeft: right-aligned) or on
// the right (PadRight) up to the width.
std::string PadLeft(std::string_view text, size_t width);
std::string PadRight(std::string_view text, size_t width);

// Without leading and trailing blanks and control characters.
std::string Trim(std::string_view text);

// Whole-number parsing as the configuration uses it: optional blanks, an optional sign, decimal
// digits, optional trailing blanks; the value must fit 32 bits. Returns false otherwise.
bool TryStrToInt(std::string_view text, long& value);

// The directory part of a path (up to and including the last '\' '/' or ':'), and the rest.
std::string ExtractFileDir(std::string_view path);
std::string ExtractFileName(std::string_view path);

}  // namespace kdw
