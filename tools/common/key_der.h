// DER taken apart by the system's cryptographic library (OpenSSL on Linux, crypt32 on Windows):
// the generic decoders the key readers build on, and a certificate's or key file's
// SubjectPublicKeyInfo.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "update/update_signature.h"

namespace kdw::signing {

using DerBytes = std::vector<uint8_t>;

// The whole encoding of each element of the SEQUENCE `der`; nullopt when it is none.
std::optional<std::vector<DerBytes>> SequenceElements(const DerBytes& der);

// The contents of an OCTET STRING, and of a BIT STRING without unused bits.
std::optional<DerBytes> OctetStringContents(const DerBytes& der);
std::optional<DerBytes> BitStringContents(const DerBytes& der);

// The encoded SubjectPublicKeyInfo of a certificate, and of a public key file's bytes;
// nullopt when the bytes are no certificate or no SubjectPublicKeyInfo.
std::optional<DerBytes> CertificatePublicKeyInfo(const DerBytes& certificate);
std::optional<DerBytes> PublicKeyInfo(const DerBytes& der);

}  // namespace kdw::signing
