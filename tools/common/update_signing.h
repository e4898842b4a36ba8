// Making update keys, signing update files and checking signatures on the tools' side. The
// interface names no cryptographic library: this build puts OpenSSL behind it, a Windows build
// of the tools can put CNG behind the same functions.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "update/update_signature.h"

namespace kdw::signing {

using UpdateDigest = std::array<uint8_t, 32>;  // SHA-256

// A key that cannot be read or used, a file that cannot be read; the message says which and why.
class ESigningError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A fresh P-256 key pair as PEM texts: the private key in PKCS #8, the public key as
// SubjectPublicKeyInfo. The private text is wiped when the pair is destroyed.
struct UpdateKeyPair {
    std::string PrivateKeyPem;
    std::string PublicKeyPem;

    UpdateKeyPair() = default;
    UpdateKeyPair(const UpdateKeyPair&) = delete;
    UpdateKeyPair& operator=(const UpdateKeyPair&) = delete;
    UpdateKeyPair(UpdateKeyPair&&) = default;
    ~UpdateKeyPair();
};
UpdateKeyPair MakeUpdateKeyPair();

// The raw public key (X then Y) of a PEM public key, or of the public half of a PEM private
// key. Fails for anything that is not a P-256 key.
UpdatePublicKey ReadUpdatePublicKey(std::string_view pem);

// Whether the raw key (X then Y) is a point of P-256, so that signatures can be checked with it.
bool IsUpdatePublicKeyUsable(const UpdatePublicKey& key);

// The SHA-256 digest of a whole file, read in pieces.
UpdateDigest DigestOfFile(const std::string& path);
// The SHA-256 digest of a text (a signature's statement).
UpdateDigest DigestOfText(std::string_view text);

// ECDSA P-256 over the digest with a PEM private key: r then s, 32 big-endian bytes each.
UpdateSignatureBytes SignUpdateDigest(std::string_view privateKeyPem, const UpdateDigest& digest);

// Whether the signature is the key's over the digest. An all-zero or malformed signature, or a
// key that is not a point of the curve, does not match.
bool UpdateSignatureMatches(const UpdatePublicKey& key, const UpdateDigest& digest,
                            const UpdateSignatureBytes& signature);

}  // namespace kdw::signing
