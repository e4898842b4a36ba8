// The seeded XOR stream: a linear congruential generator keyed by the password's characters.
#include "cipher/crypto_messages.h"
#include "cipher/kdg_crypto.h"

namespace kdw {

namespace {

// state' = state * 134775813 + 1 (mod 2^32); a draw advances once and yields the top 8 bits.
class XorGenerator {
public:
    explicit XorGenerator(int32_t seed) : state_(static_cast<uint32_t>(seed)) {}

    void Advance(uint32_t times) {
        for (uint32_t n = 0; n < times; ++n) state_ = state_ * 134775813u + 1u;
    }

    uint8_t Draw() {
        Advance(1);
        return static_cast<uint8_t>(state_ >> 24);
    }

private:
    uint32_t state_;
};

uint32_t Code(char c) { return static_cast<uint8_t>(c); }

}  // namespace

void TKDGCrypto::XORBuffer(uint8_t* data, size_t count, int32_t seed, std::string_view password) {
    if (password.empty()) throw ECryptoError(cipher_detail::kPasswordRequired);
    const size_t length = password.size();

    XorGenerator generator(seed);
    for (size_t i = 0; i < length; ++i)
        generator.Advance(static_cast<uint32_t>(i + 1) * Code(password[i]));
    uint8_t k = generator.Draw();

    // The characters P[L-1], P[L-2], ..., P[0], P[L-1], ... one per byte.
    size_t next = length - 1;
    for (size_t n = 0; n < count; ++n) {
        data[n] ^= k;
        generator.Advance(Code(password[next]));
        next = next == 0 ? length - 1 : next - 1;
        k = generator.Draw();
    }
}

}  // namespace kdw
