// MD5 message digest (RFC 1321), own implementation, and TKDGCrypto's digest operations.
#include <array>
#include <cstring>

#include "cipher/kdg_crypto.h"

namespace kdw {
namespace {

// Per-round left-rotation amounts (RFC 1321, 3.4).
constexpr uint32_t kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// T[i] = floor(2^32 * abs(sin(i + 1))) (RFC 1321, 3.4).
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr uint32_t RotateLeft(uint32_t x, uint32_t n) { return (x << n) | (x >> (32 - n)); }

// Incremental MD5: Update any number of times, then Final once.
class Md5Context {
public:
    void Update(const uint8_t* data, size_t count) {
        bitCount_ += static_cast<uint64_t>(count) * 8u;  // modulo 2^64, as RFC 1321 specifies
        while (count > 0) {
            const size_t take = count < 64 - used_ ? count : 64 - used_;
            std::memcpy(block_.data() + used_, data, take);
            used_ += take;
            data += take;
            count -= take;
            if (used_ == 64) {
                Transform(block_.data());
                used_ = 0;
            }
        }
    }

    std::array<uint8_t, 16> Final() {
        const uint64_t bits = bitCount_;
        // Padding: one 1 bit, zeros up to 56 mod 64 bytes, then the bit length, low byte first.
        static constexpr uint8_t kPadding[64] = {0x80};
        const size_t padLength = used_ < 56 ? 56 - used_ : 120 - used_;
        Update(kPadding, padLength);
        uint8_t length[8];
        for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (8 * i));
        Update(length, 8);
        std::array<uint8_t, 16> digest{};
        for (size_t i = 0; i < 4; ++i)
            for (size_t j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(state_[i] >> (8 * j));
        return digest;
    }

private:
    void Transform(const uint8_t* block) {
        uint32_t m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
                   static_cast<uint32_t>(block[4 * i + 2]) << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
        uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (b & d) | (c & ~d);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            const uint32_t rotated = RotateLeft(a + f + kSine[i] + m[g], kShift[i]);
            a = d;
            d = c;
            c = b;
            b = b + rotated;
        }
        state_[0] += a;
        state_[1] += b;
        state_[2] += c;
        state_[3] += d;
    }

    uint32_t state_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    uint64_t bitCount_ = 0;
    std::array<uint8_t, 64> block_{};
    size_t used_ = 0;
};

// Input reaches MD5 in pieces of at most this many bytes (the result does not depend on it).
constexpr size_t kPieceSize = 16384;

}  // namespace

std::string TKDGCrypto::DigestBuffer(const uint8_t* data, size_t count) {
    Md5Context context;
    while (count > 0) {
        const size_t piece = count < kPieceSize ? count : kPieceSize;
        context.Update(data, piece);
        data += piece;
        count -= piece;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(32);
    for (uint8_t byte : context.Final()) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}

std::string TKDGCrypto::DigestText(std::string_view text) {
    return DigestBuffer(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace kdw
