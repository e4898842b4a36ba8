// RC4 (ARCFOUR) over a byte range: a fresh key schedule every call, state local to the call.
#include <array>
#include <utility>

#include "cipher/crypto_messages.h"
#include "cipher/kdg_crypto.h"

namespace kdw {

namespace {
// Key texts are at most 255 characters (short strings); longer keys use their first 255.
constexpr size_t kMaxKeyLength = 255;
}  // namespace

void TKDGCrypto::RC4Buffer(uint8_t* data, size_t count, std::string_view key) {
    if (key.empty()) throw ECryptoError(cipher_detail::kPasswordRequired);
    if (key.size() > kMaxKeyLength) key = key.substr(0, kMaxKeyLength);

    // Key scheduling.
    std::array<uint8_t, 256> s;
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(i);
    uint8_t j = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        j = static_cast<uint8_t>(j + s[i] + static_cast<uint8_t>(key[i % key.size()]));
        std::swap(s[i], s[j]);
    }

    // Keystream, XORed onto the bytes.
    uint8_t i = 0;
    j = 0;
    for (size_t n = 0; n < count; ++n) {
        i = static_cast<uint8_t>(i + 1);
        j = static_cast<uint8_t>(j + s[i]);
        std::swap(s[i], s[j]);
        data[n] ^= s[static_cast<uint8_t>(s[i] + s[j])];
    }
}

}  // namespace kdw
