// P-256 update keys in the PEM forms the tools exchange with vendors: PKCS #8 (or SEC 1) private
// keys, SubjectPublicKeyInfo public keys, and whether a raw key is a point of the curve. The
// Windows build puts these beside CNG, which has no PEM; crypt32 reads the PEM and DER there.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "update/update_signature.h"

namespace kdw::signing {

using UpdatePrivateScalar = std::array<uint8_t, 32>;  // d, big-endian

// A private key with its public point (X then Y). The scalar is wiped when it goes.
struct P256PrivateKey {
    UpdatePrivateScalar Scalar{};
    UpdatePublicKey PublicKey{};

    P256PrivateKey() = default;
    P256PrivateKey(const P256PrivateKey&) = delete;
    P256PrivateKey& operator=(const P256PrivateKey&) = delete;
    ~P256PrivateKey();
};

// "-----BEGIN PRIVATE KEY-----" (PKCS #8, the public point included) and
// "-----BEGIN PUBLIC KEY-----" (SubjectPublicKeyInfo) texts.
std::string PrivateKeyPem(const P256PrivateKey& key);
std::string PublicKeyPem(const UpdatePublicKey& key);

// Reads a PKCS #8 "PRIVATE KEY" or SEC 1 "EC PRIVATE KEY" text into `key`. Throws ESigningError
// for an encrypted key, a key of another kind or curve, or one that does not carry its public
// point.
void ReadPrivateKeyPem(std::string_view pem, P256PrivateKey& key);

// The raw public key of a "PUBLIC KEY" text, or of the public point of a private key text.
// Throws ESigningError for anything else and for a point that is not on the curve.
UpdatePublicKey ReadPublicKeyPem(std::string_view pem);

// Whether X and Y are coordinates below the field prime that satisfy the curve's equation, as
// the system's cryptographic library checks a public key it imports.
bool IsPointOnP256(const UpdatePublicKey& key);

}  // namespace kdw::signing
