// The pin of a certificate's or public key file's key.
#include "key_pin.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "key_der.h"
#include "pem_armour.h"
#include "update/update_statement.h"
#include "update_signing.h"

namespace kdw::signing {

KeyPin KeyPinOfPem(std::string_view pem) {
    const std::optional<PemBlock> block = UnarmourPem(pem);
    std::optional<DerBytes> info;
    if (block && block->Label == "CERTIFICATE") {
        info = CertificatePublicKeyInfo(block->Der);
        if (!info) throw ESigningError("the certificate's structure cannot be followed to its public key");
    } else if (block && block->Label == "PUBLIC KEY") {
        info = PublicKeyInfo(block->Der);
        if (!info) throw ESigningError("the public key is no SubjectPublicKeyInfo");
    } else {
        throw ESigningError("not a PEM certificate or public key (-----BEGIN CERTIFICATE----- or -----BEGIN PUBLIC KEY-----)");
    }
    const UpdateDigest digest = DigestOfText(std::string_view(reinterpret_cast<const char*>(info->data()), info->size()));
    KeyPin pin{};
    std::copy(digest.begin(), digest.end(), pin.begin());
    return pin;
}

std::string KeyPinText(const KeyPin& pin) {
    std::string text = HexDigits(pin.data(), pin.size());
    for (char& c : text)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace kdw::signing
