// The vendor's signature over an update: ECDSA P-256 over the SHA-256 digest of the update's
// statement (its digest, file name and version; update_statement.h), with the public key that
// the configuration carries. Both are raw: the key is X then Y, the signature r then s, 32
// big-endian bytes each.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/update_public_key.h"
#include "update/update_version.h"

namespace kdw {

using UpdateSignatureBytes = std::array<uint8_t, 64>;

struct UpdateSignature {
    UpdatePublicKey PublicKey{};
    UpdateSignatureBytes Signature{};  // all zero: the server sent none
    UpdateVersion Version;             // the version the version reply says the update installs
    std::string Name;                  // the file name it is downloaded under
};

}  // namespace kdw
