// Walking a certificate's DER to its SubjectPublicKeyInfo.
#include "net/certificate_key.h"

#include <algorithm>

#include "common/der_reader.h"

namespace kdw {

namespace {

constexpr uint8_t kSequence = 0x30, kInteger = 0x02, kContext0 = 0xA0;

}  // namespace

// Certificate ::= SEQUENCE { TBSCertificate, ... }; the key is the seventh element of the
// TBSCertificate, counting its optional [0] version.
std::optional<std::vector<uint8_t>> SubjectPublicKeyInfoOf(const std::vector<uint8_t>& certificate) {
    DerReader outer(certificate);
    const std::optional<DerElement> body = outer.Take(kSequence);
    if (!body) return std::nullopt;
    DerReader parts(body->Contents);
    const std::optional<DerElement> tbs = parts.Take(kSequence);
    if (!tbs) return std::nullopt;
    DerReader r(tbs->Contents);
    r.Take(kContext0);                               // version, absent in version 1
    if (!r.Take(kInteger)) return std::nullopt;      // serial number
    for (int skipped = 0; skipped < 4; ++skipped)    // signature algorithm, issuer, validity, subject
        if (!r.Take(kSequence)) return std::nullopt;
    const size_t start = r.Position();
    if (!r.Take(kSequence)) return std::nullopt;
    return std::vector<uint8_t>(tbs->Contents.begin() + static_cast<std::ptrdiff_t>(start),
                                tbs->Contents.begin() + static_cast<std::ptrdiff_t>(r.Position()));
}

bool IsPinnedKey(const KeyPins& pins, const KeyPin& keyDigest) {
    return std::find(pins.begin(), pins.end(), keyDigest) != pins.end();
}

}  // namespace kdw
