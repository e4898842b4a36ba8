// The update signing functions on OpenSSL 3: P-256 keys in PEM, SHA-256, ECDSA with the
// signature turned between DER and the raw r-then-s form the client reads.
#include "update_signing.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace kdw::signing {

namespace {

// Makes P-256 keys, hashes, signs and checks signatures through OpenSSL's EVP interface. PEM texts
// are read through memory BIOs and must pass requireP256 before use, while raw public keys are
// rebuilt and checked by publicKeyFromRaw. OpenSSL's signatures are DER, so signing unpacks them
// into r and s and checking packs them again. OpenSSL objects are held by unique_ptr types that
// free them on every exit. Failures go through the library's error queue, which fail reads and
// empties; paths that fail without calling it clear the queue themselves, so that stale reasons do
// not reach a later message.
constexpr const char* kCurve = "prime256v1";  // P-256
constexpr size_t kCoordinateSize = 32;

// The free function is a template argument, so the deleter has no state and the owning pointers
// need no stored function pointer.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using PKeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using BigNum = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using EcdsaSig = std::unique_ptr<ECDSA_SIG, Deleter<ECDSA_SIG, ECDSA_SIG_free>>;

// The library's own reason for the last failure, and its error queue emptied.
std::string lastError() {
    // Takes the newest entry and then drops the whole queue; older entries are not reported.
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (code == 0) return "unknown error";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// Call it straight after the failing OpenSSL call: clearing the queue first would leave only
// "unknown error" as the reason.
[[noreturn]] void fail(const std::string& what) { throw ESigningError(what + " (" + lastError() + ")"); }

// Keys are never protected by a passphrase here: refuse instead of prompting on the terminal.
int noPassphrase(char*, int, int, void*) { return 0; }

// The BIO reads the caller's bytes in place without copying them, so the text behind pem must
// outlive it.
Bio memoryOf(std::string_view pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) fail("cannot read the key");
    return bio;
}

void requireP256(const EVP_PKEY* key) {
    char group[64] = {};
    size_t length = 0;
    // The key type is tested first, so the group name is asked only of EC keys. A key on another
    // curve, such as P-384, fails the name comparison.
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_EC ||
        EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &length) != 1 ||
        std::strcmp(group, kCurve) != 0) {
        ERR_clear_error();
        throw ESigningError("the key is not an ECDSA P-256 key");
    }
}

PKey readPrivateKey(std::string_view pem) {
    Bio bio = memoryOf(pem);
    PKey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr));
    if (!key) fail("not a PEM private key without a passphrase");
    requireP256(key.get());
    return key;
}

void coordinate(const EVP_PKEY* key, const char* name, uint8_t* out) {
    BIGNUM* raw = nullptr;
    // The call allocates the number and hands it over, so it goes into an owner before anything
    // else can throw.
    if (EVP_PKEY_get_bn_param(key, name, &raw) != 1) fail("the key has no public point");
    BigNum value(raw);
    // Pads with zeros on the left: a coordinate whose value needs only 31 bytes still fills 32,
    // which keeps Y at offset 32 of the raw key.
    if (BN_bn2binpad(value.get(), out, kCoordinateSize) != static_cast<int>(kCoordinateSize))
        fail("the public point does not fit 32 bytes");
}

UpdatePublicKey rawPublicKey(const EVP_PKEY* key) {
    UpdatePublicKey raw{};
    coordinate(key, OSSL_PKEY_PARAM_EC_PUB_X, raw.data());
    coordinate(key, OSSL_PKEY_PARAM_EC_PUB_Y, raw.data() + kCoordinateSize);
    return raw;
}

std::string pemText(BIO* bio) {
    char* data = nullptr;
    // The pointer refers to the BIO's own buffer, which has no terminating zero; hence the
    // explicit length and the copy.
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(length));
}

// The public key from its raw coordinates; null when they are no point of the curve.
PKey publicKeyFromRaw(const UpdatePublicKey& key) {
    // One format byte plus 64 coordinate bytes make 65.
    std::array<uint8_t, 65> point{};
    point[0] = 0x04;  // uncompressed
    std::copy(key.begin(), key.end(), point.begin() + 1);
    char group[] = "prime256v1";
    // The parameters only point at group and point, so both must live until EVP_PKEY_fromdata
    // returns. The length 0 given for the group name makes OpenSSL measure the string itself.
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()),
        OSSL_PARAM_construct_end(),
    };
    PKeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* made = nullptr;
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
        EVP_PKEY_fromdata(ctx.get(), &made, EVP_PKEY_PUBLIC_KEY, const_cast<OSSL_PARAM*>(params)) != 1) {
        ERR_clear_error();
        return nullptr;
    }
    PKey result(made);
    // Reading the point does not prove it lies on the curve; the public key check does.
    PKeyCtx check(EVP_PKEY_CTX_new(result.get(), nullptr));
    if (!check || EVP_PKEY_public_check(check.get()) != 1) {
        ERR_clear_error();
        return nullptr;
    }
    return result;
}

}  // namespace

UpdateKeyPair::~UpdateKeyPair() {
    if (!PrivateKeyPem.empty()) OPENSSL_cleanse(PrivateKeyPem.data(), PrivateKeyPem.size());
}

UpdateKeyPair MakeUpdateKeyPair() {
    // The null library context and property query select OpenSSL's defaults.
    PKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", kCurve));
    if (!key) fail("cannot make a P-256 key");
    // Secure memory for the private text: its buffer is wiped when freed.
    Bio privateBio(BIO_new(BIO_s_secmem()));
    Bio publicBio(BIO_new(BIO_s_mem()));
    // The null cipher leaves the private key unencrypted, which fits the readers here, since they
    // refuse passphrases.
    if (!privateBio || !publicBio ||
        PEM_write_bio_PrivateKey(privateBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
        PEM_write_bio_PUBKEY(publicBio.get(), key.get()) != 1)
        fail("cannot write the key in PEM");
    UpdateKeyPair pair;
    pair.PrivateKeyPem = pemText(privateBio.get());
    pair.PublicKeyPem = pemText(publicBio.get());
    return pair;
}

UpdatePublicKey ReadUpdatePublicKey(std::string_view pem) {
    Bio bio = memoryOf(pem);
    // The public form is tried first. A private key text fails here and is read by the second
    // attempt, from which the public half is then taken.
    PKey key(PEM_read_bio_PUBKEY(bio.get(), nullptr, noPassphrase, nullptr));
    if (!key) {
        // Drops the reason of the first attempt, so that a failure of the second one reports its
        // own.
        ERR_clear_error();
        // A new BIO is needed because the first attempt has already consumed the text.
        Bio again = memoryOf(pem);
        key.reset(PEM_read_bio_PrivateKey(again.get(), nullptr, noPassphrase, nullptr));
        if (!key) fail("not a PEM public or private key");
    }
    requireP256(key.get());
    return rawPublicKey(key.get());
}

bool IsUpdatePublicKeyUsable(const UpdatePublicKey& key) { return publicKeyFromRaw(key) != nullptr; }

UpdateDigest DigestOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ESigningError(path + ": cannot open: " + std::strerror(errno));
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) fail("cannot start SHA-256");
    std::vector<char> piece(1 << 16);
    // The final short read ends the loop, but its bytes are still counted by gcount and hashed. An
    // exact multiple of 65536 bytes takes one more read, which yields 0 and is skipped.
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const std::streamsize got = in.gcount();
        if (got > 0 && EVP_DigestUpdate(ctx.get(), piece.data(), static_cast<size_t>(got)) != 1) fail("SHA-256 failed");
    }
    // Tells a read error from the normal end of the file, so that no digest is returned for a
    // partly read file.
    if (in.bad()) throw ESigningError(path + ": read error");
    UpdateDigest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1 || length != digest.size()) fail("SHA-256 failed");
    return digest;
}

UpdateDigest DigestOfText(std::string_view text) {
    UpdateDigest digest{};
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size())
        fail("SHA-256 failed");
    return digest;
}

UpdateSignatureBytes SignUpdateDigest(std::string_view privateKeyPem, const UpdateDigest& digest) {
    PKey key = readPrivateKey(privateKeyPem);
    PKeyCtx ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    size_t length = 0;
    // The digest is already computed; naming SHA-256 lets OpenSSL check its length. The signing
    // call without a buffer only asks for the largest possible DER size.
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha256()) != 1 ||
        EVP_PKEY_sign(ctx.get(), nullptr, &length, digest.data(), digest.size()) != 1)
        fail("cannot sign");
    std::vector<uint8_t> der(length);
    // This call lowers length to the size really written. DER signatures vary in size, so the
    // parse below uses length and not der.size().
    if (EVP_PKEY_sign(ctx.get(), der.data(), &length, digest.data(), digest.size()) != 1) fail("cannot sign");
    const unsigned char* at = der.data();
    EcdsaSig sig(d2i_ECDSA_SIG(nullptr, &at, static_cast<long>(length)));
    if (!sig) fail("cannot read the signature");
    const BIGNUM *r = nullptr, *s = nullptr;
    // r and s remain the property of sig, so they are not freed here and must be copied out while
    // it lives.
    ECDSA_SIG_get0(sig.get(), &r, &s);
    UpdateSignatureBytes raw{};
    if (BN_bn2binpad(r, raw.data(), kCoordinateSize) != static_cast<int>(kCoordinateSize) ||
        BN_bn2binpad(s, raw.data() + kCoordinateSize, kCoordinateSize) != static_cast<int>(kCoordinateSize))
        fail("the signature does not fit 64 bytes");
    return raw;
}

bool UpdateSignatureMatches(const UpdatePublicKey& key, const UpdateDigest& digest,
                            const UpdateSignatureBytes& signature) {
    // Answers an unset key or an all-zero signature before OpenSSL has to build anything.
    if (!IsUpdateKeySet(key) || std::all_of(signature.begin(), signature.end(), [](uint8_t b) { return b == 0; }))
        return false;
    PKey publicKey = publicKeyFromRaw(key);
    if (!publicKey) return false;

    EcdsaSig sig(ECDSA_SIG_new());
    BIGNUM* r = BN_bin2bn(signature.data(), kCoordinateSize, nullptr);
    BIGNUM* s = BN_bin2bn(signature.data() + kCoordinateSize, kCoordinateSize, nullptr);
    // On success sig takes over r and s, so they are freed by hand only in the failing branch;
    // BN_free accepts null for one that was never made.
    if (!sig || !r || !s || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        fail("cannot hold the signature");
    }
    // Starting from null makes the encoder allocate the buffer itself, and the caller then has to
    // release it with OPENSSL_free.
    unsigned char* der = nullptr;
    const int derLength = i2d_ECDSA_SIG(sig.get(), &der);
    if (derLength <= 0) fail("cannot encode the signature");
    // OPENSSL_free is a macro and cannot be passed as a function, hence the lambda.
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> derOwner(der, [](unsigned char* p) { OPENSSL_free(p); });

    PKeyCtx ctx(EVP_PKEY_CTX_new(publicKey.get(), nullptr));
    if (!ctx || EVP_PKEY_verify_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha256()) != 1)
        fail("cannot check the signature");
    // 1 means a match, 0 a mismatch and a negative value an error; the last two both return false.
    const int result = EVP_PKEY_verify(ctx.get(), der, static_cast<size_t>(derLength), digest.data(), digest.size());
    ERR_clear_error();
    return result == 1;
}

}  // namespace kdw::signing
