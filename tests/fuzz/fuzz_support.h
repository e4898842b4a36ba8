// What the fuzz targets share: a failed property ends the run with a message libFuzzer keeps,
// a reader of the input's bytes, piece sizes drawn from a seed, and the card protector the
// state targets and the seed maker both use.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "common/kdw_error.h"
#include "state/card_protector.h"

namespace kdw::fuzz {

// A property that must hold for every input; a broken one is a finding, so the run stops here.
#define KDW_FUZZ_CHECK(condition)                                                                  \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// Takes the input apart front to back; reads past the end give zeros and empty spans.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : bytes_(data, size) {}
    bool Empty() const { return pos_ >= bytes_.size(); }
    uint8_t Byte() { return Empty() ? 0 : bytes_[pos_++]; }
    // Two bytes as a seed: of where a stream is cut into pieces, or of a random pick.
    uint32_t Seed16() {
        const uint32_t high = Byte();
        return high << 8 | Byte();
    }
    std::span<const uint8_t> Take(size_t count) {
        const size_t n = count < bytes_.size() - pos_ ? count : bytes_.size() - pos_;
        const std::span<const uint8_t> part = bytes_.subspan(pos_, n);
        pos_ += n;
        return part;
    }
    std::span<const uint8_t> Rest() { return Take(bytes_.size() - pos_); }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// Piece sizes as a socket might deliver them: mostly small, now and then a large one, all from
// one seed so that a finding replays exactly.
class PieceSizes {
public:
    explicit PieceSizes(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    size_t Next() {
        state_ = state_ * 1103515245u + 12345u;
        const uint32_t r = state_ >> 8;
        return (r & 7) == 0 ? 1 + (r >> 3) % 1024 : 1 + (r >> 3) % 16;
    }

private:
    uint32_t state_;
};

// Splits bytes into pieces of the sizes the seed draws.
inline std::vector<std::span<const uint8_t>> SplitIntoPieces(std::span<const uint8_t> bytes, uint32_t seed) {
    std::vector<std::span<const uint8_t>> pieces;
    PieceSizes sizes(seed);
    for (size_t at = 0; at < bytes.size();) {
        const size_t n = std::min(sizes.Next(), bytes.size() - at);
        pieces.push_back(bytes.subspan(at, n));
        at += n;
    }
    return pieces;
}

inline std::string_view AsText(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Opens any blob to whatever bytes follow its first one, so fuzzed blobs reach the card checks.
class PassThroughProtector : public CardProtector {
public:
    std::vector<uint8_t> Protect(const std::vector<uint8_t>& plain) override {
        std::vector<uint8_t> blob{0x5A};
        blob.insert(blob.end(), plain.begin(), plain.end());
        return blob;
    }
    std::vector<uint8_t> Unprotect(const std::vector<uint8_t>& blob) override {
        if (blob.empty() || blob[0] != 0x5A) throw EKDWError("not sealed here");
        return std::vector<uint8_t>(blob.begin() + 1, blob.end());
    }
};

// The password of the tokens in the seed corpus and of every receiver the targets build.
inline constexpr std::string_view kTokenPassword = "fuzz-password";

// The nonce of the states in the seed corpus and of every state the targets save.
inline constexpr uint64_t kStateNonce = 0x1122334455667788ull;

}  // namespace kdw::fuzz
