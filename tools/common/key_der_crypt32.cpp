// PEM armour and DER on crypt32: the readers' decoders, a certificate's public key, and the
// curve check of a raw key, which the import of a public key makes.
// CryptImportPublicKeyInfoEx2 came with Vista, as did the CNG the tool signs with.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#include <windows.h>
#include <wincrypt.h>
#include <bcrypt.h>

#include <algorithm>
#include <memory>

#include "key_der.h"
#include "pem_armour.h"
#include "update_key_der.h"
#include "update_signing.h"

namespace kdw::signing {

namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING;

// What CryptDecodeObjectEx allocated; wiped before it is freed, as it may hold a private key.
template <typename T>
class Decoded {
public:
    Decoded(LPCSTR type, const DerBytes& der) {
        DWORD size = 0;
        void* value = nullptr;
        if (CryptDecodeObjectEx(kEncoding, type, der.data(), static_cast<DWORD>(der.size()), CRYPT_DECODE_ALLOC_FLAG,
                                nullptr, &value, &size)) {
            value_ = static_cast<T*>(value);
            size_ = size;
        }
    }
    ~Decoded() {
        if (!value_) return;
        SecureZeroMemory(value_, size_);
        LocalFree(value_);
    }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
    const T* operator->() const { return value_; }
    explicit operator bool() const { return value_ != nullptr; }

private:
    T* value_ = nullptr;
    DWORD size_ = 0;
};

DerBytes bytesOf(const BYTE* data, DWORD size) { return DerBytes(data, data + size); }

std::optional<DerBytes> encodedPublicKeyInfo(const CERT_PUBLIC_KEY_INFO& info) {
    BYTE* out = nullptr;
    DWORD size = 0;
    if (!CryptEncodeObjectEx(kEncoding, X509_PUBLIC_KEY_INFO, &info, CRYPT_ENCODE_ALLOC_FLAG, nullptr, &out, &size))
        return std::nullopt;
    DerBytes bytes = bytesOf(out, size);
    LocalFree(out);
    return bytes;
}

}  // namespace

std::string ArmourPem(std::string_view label, const std::vector<uint8_t>& der) {
    // Base64 in lines of 64 characters, each ended by a line feed only.
    constexpr DWORD kFlags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCR;
    const DWORD bytes = static_cast<DWORD>(der.size());
    DWORD length = 0;
    if (!CryptBinaryToStringA(der.data(), bytes, kFlags, nullptr, &length))
        throw ESigningError("cannot write the key in PEM");
    std::string body(length, '\0');
    if (!CryptBinaryToStringA(der.data(), bytes, kFlags, body.data(), &length))
        throw ESigningError("cannot write the key in PEM");
    body.resize(length);
    const std::string name(label);
    std::string pem = "-----BEGIN " + name + "-----\n" + body + "-----END " + name + "-----\n";
    SecureZeroMemory(body.data(), body.size());
    return pem;
}

std::optional<PemBlock> UnarmourPem(std::string_view text) {
    // The label says what the block holds; the library decodes the base64 between the lines.
    constexpr std::string_view kBegin = "-----BEGIN ", kDashes = "-----";
    const size_t begin = text.find(kBegin);
    if (begin == std::string_view::npos) return std::nullopt;
    const size_t labelAt = begin + kBegin.size();
    const size_t labelEnd = text.find(kDashes, labelAt);
    if (labelEnd == std::string_view::npos) return std::nullopt;
    PemBlock block;
    block.Label = std::string(text.substr(labelAt, labelEnd - labelAt));
    const size_t bodyAt = labelEnd + kDashes.size();
    const size_t endAt = text.find("-----END " + block.Label + "-----", bodyAt);
    if (endAt == std::string_view::npos || endAt == bodyAt) return std::nullopt;
    const std::string_view body = text.substr(bodyAt, endAt - bodyAt);
    DWORD size = 0;
    if (!CryptStringToBinaryA(body.data(), static_cast<DWORD>(body.size()), CRYPT_STRING_BASE64, nullptr, &size,
                              nullptr, nullptr) ||
        size == 0)
        return std::nullopt;
    block.Der.resize(size);
    if (!CryptStringToBinaryA(body.data(), static_cast<DWORD>(body.size()), CRYPT_STRING_BASE64, block.Der.data(),
                              &size, nullptr, nullptr))
        return std::nullopt;
    block.Der.resize(size);
    return block;
}

std::optional<std::vector<DerBytes>> SequenceElements(const DerBytes& der) {
    const Decoded<CRYPT_SEQUENCE_OF_ANY> sequence(X509_SEQUENCE_OF_ANY, der);
    if (!sequence) return std::nullopt;
    std::vector<DerBytes> elements;
    for (DWORD i = 0; i < sequence->cValue; ++i)
        elements.push_back(bytesOf(sequence->rgValue[i].pbData, sequence->rgValue[i].cbData));
    return elements;
}

std::optional<DerBytes> OctetStringContents(const DerBytes& der) {
    const Decoded<CRYPT_DATA_BLOB> octets(X509_OCTET_STRING, der);
    if (!octets) return std::nullopt;
    return bytesOf(octets->pbData, octets->cbData);
}

std::optional<DerBytes> BitStringContents(const DerBytes& der) {
    const Decoded<CRYPT_BIT_BLOB> bits(X509_BITS, der);
    if (!bits || bits->cUnusedBits != 0) return std::nullopt;
    return bytesOf(bits->pbData, bits->cbData);
}

std::optional<DerBytes> CertificatePublicKeyInfo(const DerBytes& certificate) {
    const Decoded<CERT_INFO> info(X509_CERT_TO_BE_SIGNED, certificate);
    if (!info) return std::nullopt;
    return encodedPublicKeyInfo(info->SubjectPublicKeyInfo);
}

std::optional<DerBytes> PublicKeyInfo(const DerBytes& der) {
    const Decoded<CERT_PUBLIC_KEY_INFO> info(X509_PUBLIC_KEY_INFO, der);
    if (!info) return std::nullopt;
    return encodedPublicKeyInfo(*info.operator->());
}

bool IsPointOnP256(const UpdatePublicKey& key) {
    // Windows checks the point of a public key it imports (unless told not to).
    BYTE curve[] = {0x06, 0x08, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x03, 0x01, 0x07};  // prime256v1
    BYTE point[65] = {0x04};                                                       // uncompressed
    std::copy(key.begin(), key.end(), point + 1);
    char algorithm[] = szOID_ECC_PUBLIC_KEY;
    CERT_PUBLIC_KEY_INFO info{};
    info.Algorithm.pszObjId = algorithm;
    info.Algorithm.Parameters = {sizeof curve, curve};
    info.PublicKey = {sizeof point, point, 0};
    BCRYPT_KEY_HANDLE imported = nullptr;
    if (!CryptImportPublicKeyInfoEx2(kEncoding, &info, 0, nullptr, &imported)) return false;
    BCryptDestroyKey(imported);
    return true;
}

}  // namespace kdw::signing
