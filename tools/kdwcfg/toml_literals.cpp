// TOML value spellings used by the dump.
#include "toml_literals.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kdw::kdwcfg {

std::string QuoteTomlString(std::string_view utf8) {
    std::string out = "\"";
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\b': out += "\\b"; continue;
            case '\t': out += "\\t"; continue;
            case '\n': out += "\\n"; continue;
            case '\f': out += "\\f"; continue;
            case '\r': out += "\\r"; continue;
            default: break;
        }
        char buf[8];
        if (c < 0x20 || c == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\u%04X", c);
            out += buf;
        } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            // U+0080..U+009F (the C1 controls, encoded C2 80..C2 9F) would be invisible raw.
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned char>(utf8[i + 1]));
            out += buf;
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string FormatTomlFloat(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::string text;
    // A TOML reader goes through double; checking the same path (not strtof) keeps a decimal
    // that lies next to a float rounding midpoint from reading back as the neighbouring float.
    // 17 significant digits always name the float's exact double, so the loop always ends.
    for (int precision = 6; precision <= 17; ++precision) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (static_cast<float>(std::strtod(buf, nullptr)) == value) {
            text = buf;
            break;
        }
    }
    if (text.find_first_of(".e") == std::string::npos) text += ".0";  // "5" is a TOML integer
    return text;
}

std::string FormatTomlHex(uint64_t value, int digits) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return buf;
}

std::optional<std::vector<uint8_t>> ParseHexDigits(std::string_view text, size_t count) {
    if (text.size() != 2 * count) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) {
        const int hi = digit(text[2 * i]), lo = digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return bytes;
}

}  // namespace kdw::kdwcfg
