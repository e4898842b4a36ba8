// Readers of the FTP replies that carry numbers.
#include "ftp/ftp_replies.h"

namespace kdw {

namespace {

// Parses the port or size out of the 229, 227 and 213 replies. Each reader checks the reply code,
// then moves one index through the line with a shared bounded number parser. Malformed text or a
// value out of range gives nullopt, never a partial result.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number of at most `maxDigits` digits at `at`, moving `at` past it.
std::optional<uint64_t> Number(std::string_view text, size_t& at, size_t maxDigits) {
    const size_t start = at;
    uint64_t value = 0;
    while (at < text.size() && IsDigit(text[at]) && at - start < maxDigits) value = value * 10 + (text[at++] - '0');
    // A digit left after maxDigits fails the read instead of being cut off: 2560 with a limit of 3
    // is refused, not read as 256.
    if (at == start || (at < text.size() && IsDigit(text[at]))) return std::nullopt;
    return value;
}

}  // namespace

std::optional<uint16_t> ExtendedPassivePort(std::string_view line) {
    if (!line.starts_with("229")) return std::nullopt;
    const size_t open = line.find('(', 3);
    // Room for three delimiters and one more character, so the fixed indexes below stay inside the
    // line.
    if (open == std::string_view::npos || line.size() < open + 5) return std::nullopt;
    const char d = line[open + 1];
    // The server picks the delimiter, but a digit could not be told from the port: (|||6446|)
    // gives 6446.
    if (d < '!' || d > '~' || IsDigit(d) || line[open + 2] != d || line[open + 3] != d) return std::nullopt;
    size_t at = open + 4;
    const std::optional<uint64_t> port = Number(line, at, 5);
    if (!port || *port == 0 || *port > 65535) return std::nullopt;
    if (at + 1 >= line.size() || line[at] != d || line[at + 1] != ')') return std::nullopt;
    return static_cast<uint16_t>(*port);
}

std::optional<PassiveAddress> PassiveAddressOf(std::string_view line) {
    if (!line.starts_with("227")) return std::nullopt;
    // The numbers follow the text: the first digit after the code starts them.
    size_t at = 3;
    while (at < line.size() && !IsDigit(line[at])) ++at;
    uint64_t n[6];
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            if (at >= line.size() || line[at] != ',') return std::nullopt;
            ++at;
        }
        const std::optional<uint64_t> value = Number(line, at, 3);
        if (!value || *value > 255) return std::nullopt;
        n[i] = *value;
    }
    // High byte first: 4,1 gives 4 * 256 + 1 = 1025. Both parts are at most 255, so the port fits
    // 16 bits.
    const uint64_t port = n[4] * 256 + n[5];
    if (port == 0) return std::nullopt;
    PassiveAddress address;
    address.Host = std::to_string(n[0]) + "." + std::to_string(n[1]) + "." + std::to_string(n[2]) + "." + std::to_string(n[3]);
    address.Port = static_cast<uint16_t>(port);
    return address;
}

std::optional<uint64_t> SizeOf(std::string_view line) {
    // The space also turns away a continuation line, 213-.
    if (!line.starts_with("213 ")) return std::nullopt;
    size_t at = 4;
    // Eighteen digits cannot overflow 64 bits.
    const std::optional<uint64_t> size = Number(line, at, 18);
    while (at < line.size() && line[at] == ' ') ++at;
    if (!size || at != line.size()) return std::nullopt;
    return size;
}

}  // namespace kdw
