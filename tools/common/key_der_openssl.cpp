// PEM armour and DER on OpenSSL: the readers' decoders, a certificate's public key, and the
// curve check of a raw key.
#include <openssl/asn1.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

#include "key_der.h"
#include "pem_armour.h"
#include "update_key_der.h"
#include "update_signing.h"

namespace kdw::signing {

namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// Any decoder of the d2i_ family over the whole of `der`: bytes left after the value refuse it
// too. The library's error queue is emptied when it refuses.
template <typename T, void (*Free)(T*)>
std::unique_ptr<T, Deleter<T, Free>> decoded(T* (*d2i)(T**, const unsigned char**, long), const DerBytes& der) {
    const unsigned char* at = der.data();
    std::unique_ptr<T, Deleter<T, Free>> value(d2i(nullptr, &at, static_cast<long>(der.size())));
    if (!value) ERR_clear_error();
    if (at != der.data() + der.size()) value.reset();
    return value;
}

// Strings decoded from a private key hold its scalar: wiped before they are freed.
void wipeAndFree(ASN1_STRING* s) {
    if (s && s->data) OPENSSL_cleanse(s->data, static_cast<size_t>(s->length));
    ASN1_STRING_free(s);
}
void wipeAndFreeType(ASN1_TYPE* t) {
    if (t && t->type != V_ASN1_BOOLEAN && t->type != V_ASN1_NULL && t->type != V_ASN1_OBJECT &&
        t->value.asn1_string && t->value.asn1_string->data)
        OPENSSL_cleanse(t->value.asn1_string->data, static_cast<size_t>(t->value.asn1_string->length));
    ASN1_TYPE_free(t);
}
void freeSequence(ASN1_SEQUENCE_ANY* items) { sk_ASN1_TYPE_pop_free(items, wipeAndFreeType); }

DerBytes contentsOf(const ASN1_STRING* s) {
    return DerBytes(ASN1_STRING_get0_data(s), ASN1_STRING_get0_data(s) + ASN1_STRING_length(s));
}

// The encoding i2d writes, in a vector; nullopt when it writes nothing.
template <typename T>
std::optional<DerBytes> encoded(int (*i2d)(const T*, unsigned char**), const T* value) {
    unsigned char* out = nullptr;
    const int length = i2d(value, &out);
    if (length <= 0) {
        ERR_clear_error();
        return std::nullopt;
    }
    DerBytes bytes(out, out + length);
    OPENSSL_clear_free(out, static_cast<size_t>(length));
    return bytes;
}

}  // namespace

std::string ArmourPem(std::string_view label, const std::vector<uint8_t>& der) {
    Bio bio(BIO_new(BIO_s_mem()));
    const std::string name(label);
    if (!bio || PEM_write_bio(bio.get(), name.c_str(), "", der.data(), static_cast<long>(der.size())) <= 0)
        throw ESigningError("cannot write the key in PEM");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(length));
}

std::optional<PemBlock> UnarmourPem(std::string_view text) {
    Bio bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* data = nullptr;
    long length = 0;
    if (!bio || PEM_read_bio(bio.get(), &name, &header, &data, &length) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    std::optional<PemBlock> block;
    if (length > 0) block = PemBlock{name, DerBytes(data, data + length)};
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_clear_free(data, static_cast<size_t>(length));
    return block;
}

std::optional<std::vector<DerBytes>> SequenceElements(const DerBytes& der) {
    const auto items = decoded<ASN1_SEQUENCE_ANY, freeSequence>(d2i_ASN1_SEQUENCE_ANY, der);
    if (!items) return std::nullopt;
    std::vector<DerBytes> elements;
    for (int i = 0; i < sk_ASN1_TYPE_num(items.get()); ++i) {
        std::optional<DerBytes> element = encoded(i2d_ASN1_TYPE, sk_ASN1_TYPE_value(items.get(), i));
        if (!element) return std::nullopt;
        elements.push_back(std::move(*element));
    }
    return elements;
}

std::optional<DerBytes> OctetStringContents(const DerBytes& der) {
    const auto s = decoded<ASN1_OCTET_STRING, wipeAndFree>(d2i_ASN1_OCTET_STRING, der);
    if (!s) return std::nullopt;
    return contentsOf(s.get());
}

std::optional<DerBytes> BitStringContents(const DerBytes& der) {
    const auto s = decoded<ASN1_BIT_STRING, ASN1_BIT_STRING_free>(d2i_ASN1_BIT_STRING, der);
    // The library keeps the count of unused bits in the flags when it is not zero.
    if (!s || ((s->flags & ASN1_STRING_FLAG_BITS_LEFT) && (s->flags & 0x07) != 0)) return std::nullopt;
    return contentsOf(s.get());
}

std::optional<DerBytes> CertificatePublicKeyInfo(const DerBytes& certificate) {
    const auto x509 = decoded<X509, X509_free>(d2i_X509, certificate);
    if (!x509) return std::nullopt;
    return encoded(i2d_X509_PUBKEY, X509_get_X509_PUBKEY(x509.get()));
}

std::optional<DerBytes> PublicKeyInfo(const DerBytes& der) {
    const auto info = decoded<X509_PUBKEY, X509_PUBKEY_free>(d2i_X509_PUBKEY, der);
    if (!info) return std::nullopt;
    return encoded(i2d_X509_PUBKEY, info.get());
}

bool IsPointOnP256(const UpdatePublicKey& key) { return IsUpdatePublicKeyUsable(key); }

}  // namespace kdw::signing
