// Base64 encoding.
#include "common/base64.h"

#include <cstdint>

namespace kdw {

// Packs every three input bytes into a 24-bit group and writes it as four digits; empty input
// gives an empty text.
std::string Base64Encode(std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t left = bytes.size() - at;
        uint32_t group = static_cast<uint8_t>(bytes[at]) << 16;
        if (left > 1) group |= static_cast<uint8_t>(bytes[at + 1]) << 8;
        if (left > 2) group |= static_cast<uint8_t>(bytes[at + 2]);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        // Bytes missing from the last group become = signs: the single byte 0x4D gives TQ==, and
        // two bytes end in one =.
        out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
        out += left > 2 ? kDigits[group & 63] : '=';
    }
    return out;
}

}  // namespace kdw
