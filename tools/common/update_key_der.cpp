// DER of the P-256 key structures: written from fixed prefixes (every field has a fixed size),
// read with the cryptographic library's decoders, which accept what OpenSSL and CNG-based tools
// write.
#include "update_key_der.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "key_der.h"
#include "pem_armour.h"
#include "update_signing.h"

namespace kdw::signing {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kSequence = 0x30, kInteger = 0x02, kOctetString = 0x04, kBitString = 0x03, kOid = 0x06;
constexpr uint8_t kContext0 = 0xA0, kContext1 = 0xA1;
// 1.2.840.10045.2.1 (id-ecPublicKey) and 1.2.840.10045.3.1.7 (prime256v1), encoded.
const Bytes kEcPublicKeyOid = {0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x02, 0x01};
const Bytes kP256Oid = {0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x03, 0x01, 0x07};

Bytes element(uint8_t tag, const Bytes& contents) {
    Bytes out{tag};
    if (contents.size() < 0x80) {
        out.push_back(static_cast<uint8_t>(contents.size()));
    } else {
        out.push_back(0x82);
        out.push_back(static_cast<uint8_t>(contents.size() >> 8));
        out.push_back(static_cast<uint8_t>(contents.size()));
    }
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes algorithmIdentifier() { return element(kSequence, concat({element(kOid, kEcPublicKeyOid), element(kOid, kP256Oid)})); }

// BIT STRING with no unused bits around the uncompressed point 04 || X || Y.
Bytes pointBits(const UpdatePublicKey& key) {
    Bytes contents{0x00, 0x04};
    contents.insert(contents.end(), key.begin(), key.end());
    return element(kBitString, contents);
}

[[noreturn]] void notP256() { throw ESigningError("the key is not an ECDSA P-256 key"); }

// DER is canonical, so the fixed parts of a P-256 key compare as bytes.
const Bytes kVersion0 = element(kInteger, {0x00});
const Bytes kVersion1 = element(kInteger, {0x01});

// Wipes the decoded parts of a private key when they go.
struct Wiped {
    std::vector<Bytes> Parts;
    ~Wiped() {
        for (Bytes& part : Parts) std::fill(part.begin(), part.end(), uint8_t{0});
    }
};

// The uncompressed point 04 || X || Y of a BIT STRING, checked to lie on the curve.
UpdatePublicKey pointOf(const Bytes& bitString) {
    const std::optional<Bytes> bits = BitStringContents(bitString);
    if (!bits || bits->size() != 65 || (*bits)[0] != 0x04) notP256();
    UpdatePublicKey key{};
    std::copy(bits->begin() + 1, bits->end(), key.begin());
    if (!IsPointOnP256(key)) throw ESigningError("the key's public point is not on the P-256 curve");
    return key;
}

// [1] holds exactly one BIT STRING; given the tag of a SEQUENCE, the library's generic decoder
// takes it out.
UpdatePublicKey pointOfContext1(Bytes tagged) {
    tagged[0] = kSequence;
    const std::optional<std::vector<Bytes>> inner = SequenceElements(tagged);
    if (!inner || inner->size() != 1) notP256();
    return pointOf(inner->front());
}

// ECPrivateKey (SEC 1): version 1, the scalar, optionally [0] the curve, [1] the public point.
void readEcPrivateKey(const Bytes& der, P256PrivateKey& key) {
    Wiped parts{SequenceElements(der).value_or(std::vector<Bytes>{})};
    const std::vector<Bytes>& e = parts.Parts;
    if (e.size() < 2 || e[0] != kVersion1) notP256();
    Wiped scalar;
    if (std::optional<Bytes> d = OctetStringContents(e[1])) scalar.Parts.push_back(std::move(*d));
    if (scalar.Parts.empty() || scalar.Parts[0].empty() || scalar.Parts[0].size() > key.Scalar.size()) notP256();
    size_t next = 2;
    if (next < e.size() && e[next][0] == kContext0) {
        if (e[next] != element(kContext0, element(kOid, kP256Oid))) notP256();
        ++next;
    }
    if (next == e.size() || e[next][0] != kContext1)
        throw ESigningError("the private key does not carry its public key");
    key.PublicKey = pointOfContext1(e[next]);
    const Bytes& d = scalar.Parts[0];
    key.Scalar.fill(0);
    std::copy(d.begin(), d.end(), key.Scalar.end() - static_cast<std::ptrdiff_t>(d.size()));
}

// PrivateKeyInfo (PKCS #8): version 0, the algorithm, the ECPrivateKey in an OCTET STRING.
void readPkcs8(const Bytes& der, P256PrivateKey& key) {
    Wiped parts{SequenceElements(der).value_or(std::vector<Bytes>{})};
    const std::vector<Bytes>& e = parts.Parts;
    if (e.size() < 3 || e[0] != kVersion0 || e[1] != algorithmIdentifier()) notP256();
    Wiped inner;
    if (std::optional<Bytes> ecPrivateKey = OctetStringContents(e[2])) inner.Parts.push_back(std::move(*ecPrivateKey));
    if (inner.Parts.empty()) notP256();
    readEcPrivateKey(inner.Parts[0], key);
}

}  // namespace

P256PrivateKey::~P256PrivateKey() {
    volatile uint8_t* at = Scalar.data();
    for (size_t i = 0; i < Scalar.size(); ++i) at[i] = 0;
}

std::string PrivateKeyPem(const P256PrivateKey& key) {
    Bytes scalar(key.Scalar.begin(), key.Scalar.end());
    Bytes ecPrivateKey = element(kSequence, concat({element(kInteger, {0x01}), element(kOctetString, scalar),
                                                    element(kContext1, pointBits(key.PublicKey))}));
    Bytes der = element(kSequence, concat({element(kInteger, {0x00}), algorithmIdentifier(),
                                           element(kOctetString, ecPrivateKey)}));
    std::string pem = ArmourPem("PRIVATE KEY", der);
    for (Bytes* secret : {&scalar, &ecPrivateKey, &der}) std::fill(secret->begin(), secret->end(), uint8_t{0});
    return pem;
}

std::string PublicKeyPem(const UpdatePublicKey& key) {
    return ArmourPem("PUBLIC KEY", element(kSequence, concat({algorithmIdentifier(), pointBits(key)})));
}

void ReadPrivateKeyPem(std::string_view pem, P256PrivateKey& key) {
    const std::optional<PemBlock> block = UnarmourPem(pem);
    Wiped der;
    if (block) der.Parts.push_back(block->Der);
    if (block && block->Label == "PRIVATE KEY") return readPkcs8(der.Parts[0], key);
    if (block && block->Label == "EC PRIVATE KEY") return readEcPrivateKey(der.Parts[0], key);
    throw ESigningError("not a PEM private key without a passphrase");
}

UpdatePublicKey ReadPublicKeyPem(std::string_view pem) {
    const std::optional<PemBlock> block = UnarmourPem(pem);
    if (block && block->Label == "PUBLIC KEY") {
        // SubjectPublicKeyInfo: the algorithm, then the point.
        const std::optional<std::vector<Bytes>> e = SequenceElements(block->Der);
        if (!e || e->size() != 2 || (*e)[0] != algorithmIdentifier()) notP256();
        return pointOf((*e)[1]);
    }
    if (block && (block->Label == "PRIVATE KEY" || block->Label == "EC PRIVATE KEY")) {
        P256PrivateKey key;
        ReadPrivateKeyPem(pem, key);
        return key.PublicKey;
    }
    throw ESigningError("not a PEM public or private key");
}

}  // namespace kdw::signing
