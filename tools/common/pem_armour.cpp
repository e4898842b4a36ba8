// Base64 in PEM's layout, and back.
#include "pem_armour.h"

namespace kdw::signing {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kLineLength = 64;

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string base64(const std::vector<uint8_t>& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (left > 1 ? uint32_t{bytes[i + 1]} << 8 : 0) |
                               (left > 2 ? uint32_t{bytes[i + 2]} : 0);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return out;
}

// Line ends and blanks are skipped; '=' may only end the text.
std::optional<std::vector<uint8_t>> unbase64(std::string_view text) {
    std::vector<uint8_t> out;
    uint32_t group = 0;
    int bits = 0;
    size_t padding = 0;
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = sextet(c);
        if (value < 0 || padding > 0) return std::nullopt;
        group = (group << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(group >> bits));
        }
    }
    if (padding > 2 || bits >= 6) return std::nullopt;
    return out;
}

}  // namespace

std::string ArmourPem(std::string_view label, const std::vector<uint8_t>& der) {
    const std::string body = base64(der);
    std::string out = "-----BEGIN " + std::string(label) + "-----\n";
    for (size_t at = 0; at < body.size(); at += kLineLength) out += body.substr(at, kLineLength) + "\n";
    return out + "-----END " + std::string(label) + "-----\n";
}

std::optional<PemBlock> UnarmourPem(std::string_view text) {
    constexpr std::string_view kBegin = "-----BEGIN ";
    constexpr std::string_view kDashes = "-----";
    const size_t begin = text.find(kBegin);
    if (begin == std::string_view::npos) return std::nullopt;
    const size_t labelAt = begin + kBegin.size();
    const size_t labelEnd = text.find(kDashes, labelAt);
    if (labelEnd == std::string_view::npos) return std::nullopt;
    PemBlock block;
    block.Label = std::string(text.substr(labelAt, labelEnd - labelAt));
    const std::string end = "-----END " + block.Label + "-----";
    const size_t bodyAt = labelEnd + kDashes.size();
    const size_t endAt = text.find(end, bodyAt);
    if (endAt == std::string_view::npos) return std::nullopt;
    std::optional<std::vector<uint8_t>> der = unbase64(text.substr(bodyAt, endAt - bodyAt));
    if (!der || der->empty()) return std::nullopt;
    block.Der = std::move(*der);
    return block;
}

}  // namespace kdw::signing
