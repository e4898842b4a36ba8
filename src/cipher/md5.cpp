// MD5 message digest (RFC 1321), own implementation, and TKDGCrypto's digest operations.
#include <array>
#include <cstring>

#include "cipher/kdg_crypto.h"

namespace kdw {
namespace {

// Here n must be 1 to 31, since n = 0 would shift by 32, which is undefined for a 32-bit value;
// the steps below use 4 to 23. RotateLeft(0x80000001, 4) gives 0x00000018: the top bit re-enters
// as 8.
constexpr uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Word i of a 64-byte block, little-endian whatever the host's byte order.
inline uint32_t Word(const uint8_t* block, int i) {
    // Reading byte by byte needs no alignment, so Update can pass the caller's memory directly.
    // The casts come before the shifts because a uint8_t promotes to signed int, where a byte of
    // 0x80 or more shifted by 24 would overflow. Bytes 01 02 03 04 give 0x04030201.
    const uint8_t* p = block + 4 * i;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The four auxiliary functions (RFC 1321, 3.4), in forms that need fewer operations.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
// The sum can stand for an OR because the two masks never share a set bit, so nothing carries.
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) + (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// One operation: a = b + ((a + f(b, c, d) + word + T) <<< s).
#define MD5_STEP(f, a, b, c, d, word, sine, shift) \
    a = b + RotateLeft(a + f(b, c, d) + (word) + (sine), shift)

// The 64 operations on one block, unrolled, read straight from the block (RFC 1321, 3.4).
void Transform(uint32_t state[4], const uint8_t* block) {
    const uint32_t x0 = Word(block, 0), x1 = Word(block, 1), x2 = Word(block, 2), x3 = Word(block, 3),
                   x4 = Word(block, 4), x5 = Word(block, 5), x6 = Word(block, 6), x7 = Word(block, 7),
                   x8 = Word(block, 8), x9 = Word(block, 9), x10 = Word(block, 10), x11 = Word(block, 11),
                   x12 = Word(block, 12), x13 = Word(block, 13), x14 = Word(block, 14), x15 = Word(block, 15);
    // Work on copies: the incoming state must survive until the additions at the end.
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // Each step overwrites its first-named variable and the next step reads it, so the order is
    // fixed. The names move round by one place per step instead of the values being shuffled. This
    // round takes the words in order.
    MD5_STEP(F, a, b, c, d, x0, 0xd76aa478, 7);
    MD5_STEP(F, d, a, b, c, x1, 0xe8c7b756, 12);
    MD5_STEP(F, c, d, a, b, x2, 0x242070db, 17);
    MD5_STEP(F, b, c, d, a, x3, 0xc1bdceee, 22);
    MD5_STEP(F, a, b, c, d, x4, 0xf57c0faf, 7);
    MD5_STEP(F, d, a, b, c, x5, 0x4787c62a, 12);
    MD5_STEP(F, c, d, a, b, x6, 0xa8304613, 17);
    MD5_STEP(F, b, c, d, a, x7, 0xfd469501, 22);
    MD5_STEP(F, a, b, c, d, x8, 0x698098d8, 7);
    MD5_STEP(F, d, a, b, c, x9, 0x8b44f7af, 12);
    MD5_STEP(F, c, d, a, b, x10, 0xffff5bb1, 17);
    MD5_STEP(F, b, c, d, a, x11, 0x895cd7be, 22);
    MD5_STEP(F, a, b, c, d, x12, 0x6b901122, 7);
    MD5_STEP(F, d, a, b, c, x13, 0xfd987193, 12);
    MD5_STEP(F, c, d, a, b, x14, 0xa679438e, 17);
    MD5_STEP(F, b, c, d, a, x15, 0x49b40821, 22);

    // The word index starts at 1 and advances by 5 modulo 16: 1, 6, 11, 0.
    MD5_STEP(G, a, b, c, d, x1, 0xf61e2562, 5);
    MD5_STEP(G, d, a, b, c, x6, 0xc040b340, 9);
    MD5_STEP(G, c, d, a, b, x11, 0x265e5a51, 14);
    MD5_STEP(G, b, c, d, a, x0, 0xe9b6c7aa, 20);
    MD5_STEP(G, a, b, c, d, x5, 0xd62f105d, 5);
    MD5_STEP(G, d, a, b, c, x10, 0x02441453, 9);
    MD5_STEP(G, c, d, a, b, x15, 0xd8a1e681, 14);
    MD5_STEP(G, b, c, d, a, x4, 0xe7d3fbc8, 20);
    MD5_STEP(G, a, b, c, d, x9, 0x21e1cde6, 5);
    MD5_STEP(G, d, a, b, c, x14, 0xc33707d6, 9);
    MD5_STEP(G, c, d, a, b, x3, 0xf4d50d87, 14);
    MD5_STEP(G, b, c, d, a, x8, 0x455a14ed, 20);
    MD5_STEP(G, a, b, c, d, x13, 0xa9e3e905, 5);
    MD5_STEP(G, d, a, b, c, x2, 0xfcefa3f8, 9);
    MD5_STEP(G, c, d, a, b, x7, 0x676f02d9, 14);
    MD5_STEP(G, b, c, d, a, x12, 0x8d2a4c8a, 20);

    // The word index starts at 5 and advances by 3 modulo 16: 5, 8, 11, 14, 1.
    MD5_STEP(H, a, b, c, d, x5, 0xfffa3942, 4);
    MD5_STEP(H, d, a, b, c, x8, 0x8771f681, 11);
    MD5_STEP(H, c, d, a, b, x11, 0x6d9d6122, 16);
    MD5_STEP(H, b, c, d, a, x14, 0xfde5380c, 23);
    MD5_STEP(H, a, b, c, d, x1, 0xa4beea44, 4);
    MD5_STEP(H, d, a, b, c, x4, 0x4bdecfa9, 11);
    MD5_STEP(H, c, d, a, b, x7, 0xf6bb4b60, 16);
    MD5_STEP(H, b, c, d, a, x10, 0xbebfbc70, 23);
    MD5_STEP(H, a, b, c, d, x13, 0x289b7ec6, 4);
    MD5_STEP(H, d, a, b, c, x0, 0xeaa127fa, 11);
    MD5_STEP(H, c, d, a, b, x3, 0xd4ef3085, 16);
    MD5_STEP(H, b, c, d, a, x6, 0x04881d05, 23);
    MD5_STEP(H, a, b, c, d, x9, 0xd9d4d039, 4);
    MD5_STEP(H, d, a, b, c, x12, 0xe6db99e5, 11);
    MD5_STEP(H, c, d, a, b, x15, 0x1fa27cf8, 16);
    MD5_STEP(H, b, c, d, a, x2, 0xc4ac5665, 23);

    // The word index starts at 0 and advances by 7 modulo 16: 0, 7, 14, 5.
    MD5_STEP(I, a, b, c, d, x0, 0xf4292244, 6);
    MD5_STEP(I, d, a, b, c, x7, 0x432aff97, 10);
    MD5_STEP(I, c, d, a, b, x14, 0xab9423a7, 15);
    MD5_STEP(I, b, c, d, a, x5, 0xfc93a039, 21);
    MD5_STEP(I, a, b, c, d, x12, 0x655b59c3, 6);
    MD5_STEP(I, d, a, b, c, x3, 0x8f0ccc92, 10);
    MD5_STEP(I, c, d, a, b, x10, 0xffeff47d, 15);
    MD5_STEP(I, b, c, d, a, x1, 0x85845dd1, 21);
    MD5_STEP(I, a, b, c, d, x8, 0x6fa87e4f, 6);
    MD5_STEP(I, d, a, b, c, x15, 0xfe2ce6e0, 10);
    MD5_STEP(I, c, d, a, b, x6, 0xa3014314, 15);
    MD5_STEP(I, b, c, d, a, x13, 0x4e0811a1, 21);
    MD5_STEP(I, a, b, c, d, x4, 0xf7537e82, 6);
    MD5_STEP(I, d, a, b, c, x11, 0xbd3af235, 10);
    MD5_STEP(I, c, d, a, b, x2, 0x2ad7d2bb, 15);
    MD5_STEP(I, b, c, d, a, x9, 0xeb86d391, 21);

    // Adding modulo 2^32, rather than assigning, chains this block to the ones before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef MD5_STEP

// Incremental MD5: Update any number of times, then Final once. Whole blocks are digested
// where they lie; only a block split between two calls is gathered in the context.
class Md5Context {
public:
    void Update(const uint8_t* data, size_t count) {
        bitCount_ += static_cast<uint64_t>(count) * 8u;  // modulo 2^64, as RFC 1321 specifies
        // Top up a partly filled block first, so that bytes are digested in order. With used_ = 60
        // and 10 new bytes, 4 complete the block and 6 go on to the code below.
        if (used_ > 0) {
            const size_t take = count < 64 - used_ ? count : 64 - used_;
            std::memcpy(block_ + used_, data, take);
            used_ += take;
            data += take;
            count -= take;
            if (used_ < 64) return;
            Transform(state_, block_);
            used_ = 0;
        }
        for (; count >= 64; data += 64, count -= 64) Transform(state_, data);
        // The buffer is empty whenever this point is reached, so the tail of 1 to 63 bytes goes to
        // its start. used_ is therefore below 64 after every call.
        if (count > 0) {
            std::memcpy(block_, data, count);
            used_ = count;
        }
    }

    // Finishes through Update itself, which changes the state without resetting it, so a context
    // serves one message only.
    std::array<uint8_t, 16> Final() {
        // Taken before padding, because the Update calls below also add to bitCount_.
        const uint64_t bits = bitCount_;
        // Padding: one 1 bit, zeros up to 56 mod 64 bytes, then the bit length, low byte first.
        static constexpr uint8_t kPadding[64] = {0x80};
        // Gives 1 to 64 bytes, so the 0x80 marker always fits. With used_ = 3 it is 53; with used_
        // = 56 it is 64, because the length no longer fits in this block and moves to the next.
        const size_t padLength = used_ < 56 ? 56 - used_ : 120 - used_;
        Update(kPadding, padLength);
        uint8_t length[8];
        for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (8 * i));
        // These 8 bytes fill the block exactly, which makes Update run the last Transform.
        Update(length, 8);
        std::array<uint8_t, 16> digest{};
        // Each state word is written low byte first: 0x67452301 would come out as 01 23 45 67.
        for (size_t i = 0; i < 4; ++i)
            for (size_t j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(state_[i] >> (8 * j));
        return digest;
    }

private:
    uint32_t state_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    uint64_t bitCount_ = 0;
    uint8_t block_[64] = {};
    // Number of leading bytes of block_ that wait for a Transform; the rest of the block is stale.
    size_t used_ = 0;
};

// Input reaches MD5 in pieces of at most this many bytes (the result does not depend on it).
constexpr size_t kPieceSize = 16384;

}  // namespace

// With count 0 the loop is skipped and data is never read, so it may be null; the result is then
// the digest of the empty message.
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
        // The high half goes first, so 0x3C becomes "3C" and small bytes keep their leading zero,
        // which holds the text at 32 characters.
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}

// The length comes from the view, so zero bytes inside the text are digested too and no terminator
// is added.
std::string TKDGCrypto::DigestText(std::string_view text) {
    return DigestBuffer(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace kdw
