// DER of the P-256 key structures: written from fixed prefixes (every field has a fixed size),
// read with the tag-length-value walker, which accepts what OpenSSL and CNG-based tools write.
#include "update_key_der.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/der_reader.h"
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

using Element = kdw::DerElement;
using kdw::DerReader;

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

void requireP256Algorithm(const Element& algorithm) {
    DerReader r(algorithm.Contents);
    const std::optional<Element> kind = r.Take(kOid);
    const std::optional<Element> curve = r.Take(kOid);
    if (!kind || kind->Contents != kEcPublicKeyOid || !curve || curve->Contents != kP256Oid) notP256();
}

UpdatePublicKey pointOf(const Element& bits) {
    if (bits.Contents.size() != 66 || bits.Contents[0] != 0x00 || bits.Contents[1] != 0x04) notP256();
    UpdatePublicKey key{};
    std::copy(bits.Contents.begin() + 2, bits.Contents.end(), key.begin());
    if (!IsPointOnP256(key)) throw ESigningError("the key's public point is not on the P-256 curve");
    return key;
}

// ECPrivateKey (SEC 1): version 1, the scalar, optionally [0] the curve, [1] the public point.
void readEcPrivateKey(const Bytes& der, P256PrivateKey& key) {
    DerReader outer(der);
    std::optional<Element> body = outer.Take(kSequence);
    if (!body) notP256();
    DerReader r(body->Contents);
    const std::optional<Element> version = r.Take(kInteger);
    std::optional<Element> scalar = r.Take(kOctetString);
    if (!version || version->Contents != Bytes{0x01} || !scalar || scalar->Contents.empty() ||
        scalar->Contents.size() > key.Scalar.size())
        notP256();
    if (const std::optional<Element> parameters = r.Take(kContext0)) {
        DerReader p(parameters->Contents);
        const std::optional<Element> curve = p.Take(kOid);
        if (!curve || curve->Contents != kP256Oid) notP256();
    }
    const std::optional<Element> publicPart = r.Take(kContext1);
    if (!publicPart) throw ESigningError("the private key does not carry its public key");
    DerReader p(publicPart->Contents);
    const std::optional<Element> bits = p.Take(kBitString);
    if (!bits) notP256();
    key.PublicKey = pointOf(*bits);
    key.Scalar.fill(0);
    std::copy(scalar->Contents.begin(), scalar->Contents.end(),
              key.Scalar.end() - static_cast<std::ptrdiff_t>(scalar->Contents.size()));
    for (Bytes* secret : {&scalar->Contents, &body->Contents}) std::fill(secret->begin(), secret->end(), uint8_t{0});
}

// PrivateKeyInfo (PKCS #8): version 0, the algorithm, the ECPrivateKey in an OCTET STRING.
void readPkcs8(const Bytes& der, P256PrivateKey& key) {
    DerReader outer(der);
    const std::optional<Element> body = outer.Take(kSequence);
    if (!body) notP256();
    DerReader r(body->Contents);
    const std::optional<Element> version = r.Take(kInteger);
    const std::optional<Element> algorithm = r.Take(kSequence);
    std::optional<Element> inner = r.Take(kOctetString);
    if (!version || version->Contents != Bytes{0x00} || !algorithm || !inner) notP256();
    requireP256Algorithm(*algorithm);
    readEcPrivateKey(inner->Contents, key);
    std::fill(inner->Contents.begin(), inner->Contents.end(), uint8_t{0});
}

// Wipes the decoded bytes of a private key text when they go.
struct WipedPem {
    std::optional<PemBlock> Block;
    ~WipedPem() {
        if (Block) std::fill(Block->Der.begin(), Block->Der.end(), uint8_t{0});
    }
};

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
    WipedPem text{UnarmourPem(pem)};
    if (text.Block && text.Block->Label == "PRIVATE KEY") return readPkcs8(text.Block->Der, key);
    if (text.Block && text.Block->Label == "EC PRIVATE KEY") return readEcPrivateKey(text.Block->Der, key);
    throw ESigningError("not a PEM private key without a passphrase");
}

UpdatePublicKey ReadPublicKeyPem(std::string_view pem) {
    const std::optional<PemBlock> block = UnarmourPem(pem);
    if (block && block->Label == "PUBLIC KEY") {
        DerReader outer(block->Der);
        const std::optional<Element> body = outer.Take(kSequence);
        if (!body) notP256();
        DerReader r(body->Contents);
        const std::optional<Element> algorithm = r.Take(kSequence);
        const std::optional<Element> bits = r.Take(kBitString);
        if (!algorithm || !bits) notP256();
        requireP256Algorithm(*algorithm);
        return pointOf(*bits);
    }
    if (block && (block->Label == "PRIVATE KEY" || block->Label == "EC PRIVATE KEY")) {
        P256PrivateKey key;
        ReadPrivateKeyPem(pem, key);
        return key.PublicKey;
    }
    throw ESigningError("not a PEM public or private key");
}

}  // namespace kdw::signing
