// The seeded XOR stream: a linear congruential generator keyed by the password's characters.
#include <array>

#include "cipher/crypto_messages.h"
#include "cipher/kdg_crypto.h"

namespace kdw {

namespace {

// One advance: state' = state * kMultiplier + kIncrement (mod 2^32). A draw advances once and
// yields the top 8 bits of the new state.
constexpr uint32_t kMultiplier = 134775813u;
constexpr uint32_t kIncrement = 1u;

// n advances in one step: state' = state * Multiply + Add, since the generator is linear.
struct Jump {
    uint32_t Multiply = 1;
    uint32_t Add = 0;

    constexpr uint32_t Apply(uint32_t state) const { return state * Multiply + Add; }
    // This jump followed by `then`.
    constexpr Jump Then(const Jump& then) const { return {Multiply * then.Multiply, Add * then.Multiply + then.Add}; }
};

// Jumps of 2^k advances, k = 0..31, for warm-ups of any length.
constexpr std::array<Jump, 32> kPowerJumps = [] {
    std::array<Jump, 32> jumps{};
    jumps[0] = {kMultiplier, kIncrement};
    for (size_t k = 1; k < jumps.size(); ++k) jumps[k] = jumps[k - 1].Then(jumps[k - 1]);
    return jumps;
}();

// Per byte the stream advances code(c) times and draws once: code(c) + 1 advances, indexed by
// the character's code.
constexpr std::array<Jump, 256> kByteJumps = [] {
    std::array<Jump, 256> jumps{};
    Jump n = kPowerJumps[0];
    for (size_t code = 0; code < jumps.size(); ++code) {
        jumps[code] = n;
        n = n.Then(kPowerJumps[0]);
    }
    return jumps;
}();

// `times` advances (the generator's period is 2^32, so the count is taken modulo 2^32).
uint32_t Advance(uint32_t state, uint32_t times) {
    for (size_t k = 0; times != 0; ++k, times >>= 1)
        if (times & 1u) state = kPowerJumps[k].Apply(state);
    return state;
}

uint32_t Code(char c) { return static_cast<uint8_t>(c); }

}  // namespace

void TKDGCrypto::XORBuffer(uint8_t* data, size_t count, int32_t seed, std::string_view password) {
    if (password.empty()) throw ECryptoError(cipher_detail::kPasswordRequired);
    const size_t length = password.size();

    uint32_t state = static_cast<uint32_t>(seed);
    for (size_t i = 0; i < length; ++i) state = Advance(state, static_cast<uint32_t>(i + 1) * Code(password[i]));
    state = kPowerJumps[0].Apply(state);  // the first draw

    // The characters P[L-1], P[L-2], ..., P[0], P[L-1], ... one per byte.
    const uint8_t* const first = reinterpret_cast<const uint8_t*>(password.data());
    const uint8_t* const last = first + length - 1;
    const uint8_t* next = last;
    for (size_t n = 0; n < count; ++n) {
        data[n] ^= static_cast<uint8_t>(state >> 24);
        state = kByteJumps[*next].Apply(state);
        next = next == first ? last : next - 1;
    }
}

}  // namespace kdw
