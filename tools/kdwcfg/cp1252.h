// Conversion between the configuration's 8-bit Windows-1252 texts and the UTF-8 of TOML sources.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kdw::kdwcfg {

// Every byte has a code point (the five bytes that Windows-1252 leaves undefined map to the C1
// control of the same number), so this direction never fails.
std::string Cp1252ToUtf8(std::string_view bytes);

struct Cp1252Conversion {
    std::string text;                    // the Windows-1252 bytes, when every character fits
    std::optional<char32_t> unmappable;  // the first character without a Windows-1252 byte
};

// Malformed UTF-8 is reported as an unmappable U+FFFD.
Cp1252Conversion Utf8ToCp1252(std::string_view utf8);

// The UTF-8 bytes of one code point.
std::string Utf8Of(char32_t c);

// "U+20AC" style name of a code point, for messages.
std::string CodePointName(char32_t c);

}  // namespace kdw::kdwcfg
