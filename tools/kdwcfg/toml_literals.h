// TOML spellings of the values the dump writes: quoted strings, floats that read back to the
// same 32-bit float, hexadecimal flag words and hex-digit byte strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/update_statement.h"

namespace kdw::kdwcfg {

// A TOML basic string of UTF-8 text; control characters (C0, DEL and C1) are escaped so that
// they stay visible and the source stays plain text.
std::string QuoteTomlString(std::string_view utf8);

// The shortest decimal that a TOML reader (decimal -> double -> float) turns back into exactly
// this float; always a TOML float literal ("1.0", "1e+30", "inf", "-nan"). NaN payloads other
// than the default quiet NaN cannot be spelled in TOML and are lost.
std::string FormatTomlFloat(float value);

// "0x" and `digits` upper-case hexadecimal digits (more when the value needs them).
std::string FormatTomlHex(uint64_t value, int digits);

// Upper-case hexadecimal digits of the bytes, two per byte: the engine's, as update signatures
// write them.
using kdw::HexDigits;
// Back to bytes; nullopt unless the text is exactly 2 * count hexadecimal digits.
std::optional<std::vector<uint8_t>> ParseHexDigits(std::string_view text, size_t count);

}  // namespace kdw::kdwcfg
