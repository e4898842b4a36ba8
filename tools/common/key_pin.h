// The pin of a server's key: the SHA-256 digest of the SubjectPublicKeyInfo of its certificate
// (or of a public key file), whatever the kind of key, as the configuration carries it.
#pragma once

#include <string>
#include <string_view>

#include "config/key_pins.h"

namespace kdw::signing {

// The pin of the key of a PEM "CERTIFICATE" or "PUBLIC KEY" text. Throws ESigningError for
// anything else and for a certificate whose structure cannot be followed to its key.
KeyPin KeyPinOfPem(std::string_view pem);

// A pin as sources carry it: 64 lower-case hexadecimal digits, as sha256sum prints a digest.
std::string KeyPinText(const KeyPin& pin);

}  // namespace kdw::signing
