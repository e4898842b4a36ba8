// The vendor's signature over an update: ECDSA P-256 over the SHA-256 digest of the file, with
// the public key that the configuration carries. Both are raw: the key is X then Y, the
// signature r then s, 32 big-endian bytes each.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace kdw {

using UpdatePublicKey = std::array<uint8_t, 64>;
using UpdateSignatureBytes = std::array<uint8_t, 64>;

struct UpdateSignature {
    UpdatePublicKey PublicKey{};
    UpdateSignatureBytes Signature{};  // all zero: the server sent none
};

// A key of zero bytes is no key: the vendor signs nothing and downloads are not checked.
inline bool IsUpdateKeySet(const UpdatePublicKey& key) {
    return std::any_of(key.begin(), key.end(), [](uint8_t b) { return b != 0; });
}

}  // namespace kdw
