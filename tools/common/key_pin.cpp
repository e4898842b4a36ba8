// The pin of a certificate's or public key file's key.
#include "key_pin.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/der_reader.h"
#include "net/certificate_key.h"
#include "pem_armour.h"
#include "update/update_statement.h"
#include "update_signing.h"

namespace kdw::signing {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kSequence = 0x30;

}  // namespace

KeyPin KeyPinOfPem(std::string_view pem) {
    const std::optional<PemBlock> block = UnarmourPem(pem);
    Bytes info;
    if (block && block->Label == "CERTIFICATE") {
        std::optional<Bytes> found = SubjectPublicKeyInfoOf(block->Der);
        if (!found) throw ESigningError("the certificate's structure cannot be followed to its public key");
        info = std::move(*found);
    } else if (block && block->Label == "PUBLIC KEY") {
        kdw::DerReader r(block->Der);
        if (!r.Take(kSequence) || !r.AtEnd()) throw ESigningError("the public key is no SubjectPublicKeyInfo");
        info = block->Der;
    } else {
        throw ESigningError("not a PEM certificate or public key (-----BEGIN CERTIFICATE----- or -----BEGIN PUBLIC KEY-----)");
    }
    const UpdateDigest digest = DigestOfText(std::string_view(reinterpret_cast<const char*>(info.data()), info.size()));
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
