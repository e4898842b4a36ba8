// A scan of a TOML source for characters outside ASCII where TOML allows none: everywhere but
// inside quoted strings and comments. The parser library reaches undefined behaviour on some of
// them instead of reporting a syntax error, so the reader refuses them before parsing.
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

}  // namespace kdw::kdwcfg
