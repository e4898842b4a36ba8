// Hexadecimal spellings of update keys and signatures.
#include "update_signature_text.h"

#include <cstddef>

#include "update/update_statement.h"

namespace kdw::signing {

namespace {

// Converts keys and signatures to hexadecimal text and back. Parsing trims outer blanks, then
// demands two digits for each byte, and the -1 returned here for a character that is no digit
// makes the whole parse fail.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string SignatureText(const UpdateSignatureBytes& signature) { return HexDigits(signature.data(), signature.size()); }

std::string PublicKeyText(const UpdatePublicKey& key) { return HexDigits(key.data(), key.size()); }

std::optional<UpdateSignatureBytes> ParseSignatureText(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlank) - first + 1);
    UpdateSignatureBytes signature{};
    if (!ParseHexDigits(text, signature.data(), signature.size())) return std::nullopt;
    return signature;
}

// The length test comes first, so the loop cannot read past the text. On a bad digit the bytes
// before it are already written, so the output counts only when the result is true.
bool ParseHexDigits(std::string_view digits, uint8_t* bytes, size_t count) {
    if (digits.size() != 2 * count) return false;
    for (size_t i = 0; i < count; ++i) {
        const int high = digitValue(digits[2 * i]), low = digitValue(digits[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        // "A7" gives high 10 and low 7, so the byte is 10 * 16 + 7 = 167.
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

}  // namespace kdw::signing
