// Dotted-address and numeric-port recognition.
#include "net/net_address.h"

#include "common/text.h"

namespace kdw {

namespace {

// Reads dotted addresses and port numbers from text. ParseDottedAddress calls ParsePart for each
// part, with one index moving through the text, and joins the values into 32 bits once their
// ranges are checked. IsDottedAddress adds a length cut and refuses the all-ones value; the two
// port functions rest on TryStrToInt instead.
constexpr size_t kAddressTextMax = 101;
constexpr uint64_t kPartMax = 0xFFFFFFFFu;

// Gives -1 both for a character that is no digit and for a digit too large for the base, such as
// '8' in base 8.
int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v >= 0 && v < base ? v : -1;
}

// One part at text[i]; advances i past it.
std::optional<uint64_t> ParsePart(std::string_view text, size_t& i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    int base = 10;
    if (text[i] == '0') {
        base = 8;
        // The 0 is consumed as the octal prefix, so a lone "0" skips the digit loop and still
        // yields 0.
        ++i;
        if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
            base = 16;
            ++i;
            // "0x" needs at least one hexadecimal digit after it.
            if (i >= text.size() || DigitValue(text[i], 16) < 0) return std::nullopt;
        }
    }
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0) {
            // A decimal digit that the base does not allow ("08") spoils the part.
            if (DigitValue(text[i], 10) >= 0) return std::nullopt;
            break;
        }
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        // Tested after every digit, so value is at most 32 bits wide before the next
        // multiplication and the 64-bit arithmetic cannot overflow.
        if (value > kPartMax) return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<uint32_t> ParseDottedAddress(std::string_view text) {
    uint64_t parts[4] = {0, 0, 0, 0};
    size_t count = 0;
    size_t i = 0;
    for (;;) {
        std::optional<uint64_t> part = ParsePart(text, i);
        if (!part) return std::nullopt;
        parts[count++] = *part;
        // After four parts a further dot is not consumed, so the end test below refuses
        // "1.2.3.4.5".
        if (i < text.size() && text[i] == '.' && count < 4) {
            ++i;
            continue;
        }
        break;
    }
    if (i < text.size() && text[i] != ' ') return std::nullopt;
    // Every part but the last is one byte; the last fills what is left of the 32 bits.
    for (size_t p = 0; p + 1 < count; ++p)
        if (parts[p] > 0xFF) return std::nullopt;
    // "127.1" has two parts, leaving 24 bits for the last: 127 << 24 | 1 is 0x7F000001. A single
    // part has all 32 bits, which ParsePart has already enforced.
    const unsigned lastBits = 32 - 8 * static_cast<unsigned>(count - 1);
    if (lastBits < 32 && parts[count - 1] >= (uint64_t{1} << lastBits)) return std::nullopt;
    uint64_t value = parts[count - 1];
    for (size_t p = 0; p + 1 < count; ++p) value |= parts[p] << (24 - 8 * p);
    return static_cast<uint32_t>(value);
}

bool IsDottedAddress(std::string_view text) {
    const std::optional<uint32_t> address = ParseDottedAddress(text.substr(0, kAddressTextMax));
    return address && *address != 0xFFFFFFFFu;
}

bool IsNumericPort(std::string_view text) {
    long value = 0;
    return TryStrToInt(text, value) && value != -1;
}

uint16_t NumericPortValue(std::string_view text) {
    long value = 0;
    if (!TryStrToInt(text, value)) return 0;
    // A value of 65616 becomes 80, and -2 becomes 65534.
    return static_cast<uint16_t>(static_cast<unsigned long>(value) & 0xFFFFu);
}

}  // namespace kdw
