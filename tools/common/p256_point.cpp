// The curve equation of P-256, y^2 = x^3 - 3x + b (mod p), checked with plain 256-bit arithmetic:
// the check runs once per key, so clarity wins over speed.
#include "update_key_der.h"

namespace kdw::signing {

namespace {

// Little-endian 32-bit limbs.
using U256 = std::array<uint32_t, 8>;

// FFFFFFFF 00000001 00000000 00000000 00000000 FFFFFFFF FFFFFFFF FFFFFFFF
constexpr U256 kPrime = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000,
                         0x00000000, 0x00000000, 0x00000001, 0xFFFFFFFF};
// 5AC635D8 AA3A93E7 B3EBBD55 769886BC 651D06B0 CC53B0F6 3BCE3C3E 27D2604B
constexpr U256 kB = {0x27D2604B, 0x3BCE3C3E, 0xCC53B0F6, 0x651D06B0,
                     0x769886BC, 0xB3EBBD55, 0xAA3A93E7, 0x5AC635D8};

U256 fromBigEndian(const uint8_t* bytes) {
    U256 value{};
    for (int limb = 0; limb < 8; ++limb) {
        const uint8_t* at = bytes + 28 - 4 * limb;
        value[limb] = (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
    }
    return value;
}

bool lessThan(const U256& a, const U256& b) {
    for (int limb = 7; limb >= 0; --limb)
        if (a[limb] != b[limb]) return a[limb] < b[limb];
    return false;
}

// a - b without the borrow out; callers make sure a >= b, or want the value modulo 2^256.
U256 subtract(const U256& a, const U256& b) {
    U256 out{};
    uint64_t borrow = 0;
    for (int limb = 0; limb < 8; ++limb) {
        const uint64_t d = uint64_t{a[limb]} - b[limb] - borrow;
        out[limb] = static_cast<uint32_t>(d);
        borrow = (d >> 63) & 1;
    }
    return out;
}

// (a + b) mod p for a, b < p.
U256 addMod(const U256& a, const U256& b) {
    U256 sum{};
    uint64_t carry = 0;
    for (int limb = 0; limb < 8; ++limb) {
        const uint64_t s = uint64_t{a[limb]} + b[limb] + carry;
        sum[limb] = static_cast<uint32_t>(s);
        carry = s >> 32;
    }
    // The true sum is below 2p; with a carry out it is 2^256 + sum, and sum - p wraps right.
    if (carry || !lessThan(sum, kPrime)) sum = subtract(sum, kPrime);
    return sum;
}

U256 subMod(const U256& a, const U256& b) {
    if (!lessThan(a, b)) return subtract(a, b);
    return addMod(a, subtract(kPrime, b));
}

// a * b mod p by doubling and adding over the bits of b.
U256 mulMod(const U256& a, const U256& b) {
    U256 result{};
    for (int bit = 255; bit >= 0; --bit) {
        result = addMod(result, result);
        if ((b[bit / 32] >> (bit % 32)) & 1) result = addMod(result, a);
    }
    return result;
}

}  // namespace

bool IsPointOnP256(const UpdatePublicKey& key) {
    const U256 x = fromBigEndian(key.data());
    const U256 y = fromBigEndian(key.data() + 32);
    if (!lessThan(x, kPrime) || !lessThan(y, kPrime)) return false;
    const U256 left = mulMod(y, y);
    const U256 threeX = addMod(addMod(x, x), x);
    const U256 right = addMod(subMod(mulMod(mulMod(x, x), x), threeX), kB);
    return left == right;
}

}  // namespace kdw::signing
