// The vendor's public key for updates, as the configuration carries it: the P-256 point, X then
// Y, 32 big-endian bytes each. All zero: the vendor signs nothing and downloads are not checked.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace kdw {

using UpdatePublicKey = std::array<uint8_t, 64>;

inline bool IsUpdateKeySet(const UpdatePublicKey& key) {
    return std::any_of(key.begin(), key.end(), [](uint8_t b) { return b != 0; });
}

}  // namespace kdw
