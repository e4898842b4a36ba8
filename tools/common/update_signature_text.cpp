// Hexadecimal spellings of update keys and signatures.
#include "update_signature_text.h"

#include <cstddef>

namespace kdw::signing {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

std::string hex(const uint8_t* data, size_t count) {
    std::string out;
    out.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 0x0F];
    }
    return out;
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string SignatureText(const UpdateSignatureBytes& signature) { return hex(signature.data(), signature.size()); }

std::string PublicKeyText(const UpdatePublicKey& key) { return hex(key.data(), key.size()); }

std::optional<UpdateSignatureBytes> ParseSignatureText(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlank) - first + 1);
    UpdateSignatureBytes signature{};
    if (text.size() != 2 * signature.size()) return std::nullopt;
    for (size_t i = 0; i < signature.size(); ++i) {
        const int high = digitValue(text[2 * i]), low = digitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        signature[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return signature;
}

}  // namespace kdw::signing
