// The public key of an X.509 certificate as the server key pins cover it: the whole encoded
// SubjectPublicKeyInfo, found in the certificate's DER without a cryptographic library.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "config/key_pins.h"

namespace kdw {

// nullopt when the DER is no certificate whose structure leads to its key.
std::optional<std::vector<uint8_t>> SubjectPublicKeyInfoOf(const std::vector<uint8_t>& certificate);

// Whether the digest of a server's SubjectPublicKeyInfo is one of the pins.
bool IsPinnedKey(const KeyPins& pins, const KeyPin& keyDigest);

}  // namespace kdw
