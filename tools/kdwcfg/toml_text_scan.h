// Scans of a TOML source before and after the parser library sees it: the text's encoding,
// characters outside ASCII where TOML allows none (everywhere but inside quoted strings and
// comments: the library reaches undefined behaviour on some of them instead of reporting a
// syntax error), and a string that never closes (the library names only where it noticed).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kdw::kdwcfg {

struct TomlTextPosition {
    size_t Line = 1;    // from 1
    size_t Column = 1;  // from 1, in characters
};

// Where the first byte above 0x7F outside a string or comment stands; none when there is none.
// A byte order mark at the very start is allowed. An unterminated string ends the scan (the
// parser reports it).
std::optional<TomlTextPosition> FindNonAsciiOutsideText(std::string_view source);

// True for text saved as UTF-16: a UTF-16 byte order mark, or NUL bytes, which no text of ours
// holds.
bool LooksLikeUtf16(std::string_view source);

// Where the first byte stands that is no part of well-formed UTF-8 (a Windows-1252 "é", an
// overlong form, a surrogate); none when the whole text is UTF-8.
std::optional<TomlTextPosition> FindInvalidUtf8(std::string_view source);

struct UnclosedString {
    TomlTextPosition Start;  // of its opening quote
    std::string_view Quote;  // ", ', """ or '''
};

// The first string whose closing quote never comes: a one-line string still open at its line's
// end, or a multi-line one at the end of the text.
std::optional<UnclosedString> FindUnclosedString(std::string_view source);

}  // namespace kdw::kdwcfg
