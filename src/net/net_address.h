// Address and port texts as the socket components read them: dotted IPv4 addresses in the
// forms the socket library's inet_addr accepts, and numeric ports.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kdw {

// The address of a dotted text in host byte order, read as inet_addr reads it: one to four
// parts separated by dots, each decimal, octal (leading 0) or hexadecimal (leading 0x); the
// last part fills the remaining bytes ("127.1" is 127.0.0.1). The text ends at its end or at
// a blank. No value when the text is not such an address.
std::optional<uint32_t> ParseDottedAddress(std::string_view text);

// True when the text (cut to 101 characters) is an address other than the all-ones value,
// which the socket library uses to mean "no address".
bool IsDottedAddress(std::string_view text);

// True when the text is a decimal whole number other than -1 (the conversion's failure value).
bool IsNumericPort(std::string_view text);

// The port number of a text that IsNumericPort accepts, kept to its low 16 bits as the
// 16-bit port field keeps it.
uint16_t NumericPortValue(std::string_view text);

}  // namespace kdw
