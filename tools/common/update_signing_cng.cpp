// The update signing functions on Windows' own cryptography (CNG, bcrypt.dll): P-256 keys made
// and used by CNG, turned to and from the PEM texts the Linux build writes and reads.
#include "update_signing.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "update_key_der.h"

namespace kdw::signing {

namespace {

// Makes P-256 keys, hashes, signs and checks signatures through CNG. Keys cross between their raw
// coordinates and CNG inside an EccBlob, while the PEM reading and writing is left to the helpers
// of update_key_der.h. Small owner classes release handles when a call throws, and fail turns a
// CNG status into an ESigningError. Within a function the algorithm is declared before the key or
// hash that uses it, so that it is closed last.
constexpr size_t kCoordinateSize = 32;

[[noreturn]] void fail(const std::string& what, NTSTATUS status) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    throw ESigningError(what + " (CNG status " + code + ")");
}

class Algorithm {
public:
    explicit Algorithm(LPCWSTR name) {
        const NTSTATUS status = BCryptOpenAlgorithmProvider(&handle_, name, nullptr, 0);
        if (!BCRYPT_SUCCESS(status)) fail("cannot open the system's cryptography", status);
    }
    // Runs only when the constructor succeeded, since a throwing constructor has no destructor
    // call; the handle therefore needs no null test.
    ~Algorithm() { BCryptCloseAlgorithmProvider(handle_, 0); }
    Algorithm(const Algorithm&) = delete;
    Algorithm& operator=(const Algorithm&) = delete;
    BCRYPT_ALG_HANDLE Handle() const { return handle_; }

private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

class Key {
public:
    Key() = default;
    // The handle stays null when the call that should have filled Out() failed, so it is tested
    // before it is destroyed.
    ~Key() {
        if (handle_) BCryptDestroyKey(handle_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    BCRYPT_KEY_HANDLE* Out() { return &handle_; }
    BCRYPT_KEY_HANDLE Get() const { return handle_; }

private:
    BCRYPT_KEY_HANDLE handle_ = nullptr;
};

// A key blob: BCRYPT_ECCKEY_BLOB, then X, Y and (for private blobs) d; wiped when it goes.
class EccBlob {
public:
    // The magic tells CNG which kind of key follows and must agree with the count: 2 coordinates
    // for a public blob, 3 for a private one. With the 8-byte header that makes 72 or 104 bytes.
    EccBlob(ULONG magic, size_t coordinates) : bytes_(sizeof(BCRYPT_ECCKEY_BLOB) + coordinates * kCoordinateSize) {
        const BCRYPT_ECCKEY_BLOB header{magic, static_cast<ULONG>(kCoordinateSize)};
        std::memcpy(bytes_.data(), &header, sizeof header);
    }
    // SecureZeroMemory is used because a plain memset just before the memory is freed may be
    // optimised away.
    ~EccBlob() { SecureZeroMemory(bytes_.data(), bytes_.size()); }
    EccBlob(const EccBlob&) = delete;
    EccBlob& operator=(const EccBlob&) = delete;

    // An index equal to the number of coordinates gives the end of the buffer, which callers use
    // as the end of a copy range.
    UCHAR* Coordinate(size_t index) { return bytes_.data() + sizeof(BCRYPT_ECCKEY_BLOB) + index * kCoordinateSize; }
    UCHAR* Data() { return bytes_.data(); }
    ULONG Size() const { return static_cast<ULONG>(bytes_.size()); }

private:
    std::vector<UCHAR> bytes_;
};

void importKey(const Algorithm& ecdsa, LPCWSTR type, EccBlob& blob, Key& key) {
    const NTSTATUS status = BCryptImportKeyPair(ecdsa.Handle(), nullptr, type, key.Out(), blob.Data(), blob.Size(), 0);
    if (!BCRYPT_SUCCESS(status)) fail("the system's cryptography refuses the key", status);
}

}  // namespace

UpdateKeyPair::~UpdateKeyPair() {
    if (!PrivateKeyPem.empty()) SecureZeroMemory(PrivateKeyPem.data(), PrivateKeyPem.size());
}

UpdateKeyPair MakeUpdateKeyPair() {
    const Algorithm ecdsa(BCRYPT_ECDSA_P256_ALGORITHM);
    Key key;
    NTSTATUS status = BCryptGenerateKeyPair(ecdsa.Handle(), key.Out(), 256, 0);
    // CNG does not let a generated key be used or exported until it is finalized.
    if (BCRYPT_SUCCESS(status)) status = BCryptFinalizeKeyPair(key.Get(), 0);
    if (!BCRYPT_SUCCESS(status)) fail("cannot make a P-256 key", status);
    EccBlob blob(BCRYPT_ECDSA_PRIVATE_P256_MAGIC, 3);
    ULONG written = 0;
    status = BCryptExportKey(key.Get(), nullptr, BCRYPT_ECCPRIVATE_BLOB, blob.Data(), blob.Size(), &written, 0);
    // The size must match as well, because the copies below rely on all three coordinates being
    // filled in.
    if (!BCRYPT_SUCCESS(status) || written != blob.Size()) fail("cannot export the new key", status);
    P256PrivateKey raw;
    // X and Y lie next to each other, so the range from coordinate 0 to coordinate 2 is the
    // 64-byte public key; the 32 bytes after it are the private scalar.
    std::copy(blob.Coordinate(0), blob.Coordinate(2), raw.PublicKey.begin());
    std::copy(blob.Coordinate(2), blob.Coordinate(3), raw.Scalar.begin());
    UpdateKeyPair pair;
    pair.PrivateKeyPem = PrivateKeyPem(raw);
    pair.PublicKeyPem = PublicKeyPem(raw.PublicKey);
    return pair;
}

UpdatePublicKey ReadUpdatePublicKey(std::string_view pem) { return ReadPublicKeyPem(pem); }

bool IsUpdatePublicKeyUsable(const UpdatePublicKey& key) { return IsPointOnP256(key); }

namespace {

// A SHA-256 hash in progress. The hash object's memory is ours to give: older systems do not
// allocate it themselves.
class Sha256 {
public:
    Sha256() : algorithm_(BCRYPT_SHA256_ALGORITHM) {
        DWORD objectSize = 0;
        ULONG got = 0;
        NTSTATUS status = BCryptGetProperty(algorithm_.Handle(), BCRYPT_OBJECT_LENGTH,
                                            reinterpret_cast<PUCHAR>(&objectSize), sizeof objectSize, &got, 0);
        if (!BCRYPT_SUCCESS(status)) fail("cannot start SHA-256", status);
        // The hash works inside this buffer until it is destroyed, so the vector must not be
        // resized or moved after BCryptCreateHash.
        object_.resize(objectSize);
        status = BCryptCreateHash(algorithm_.Handle(), &hash_, object_.data(), objectSize, nullptr, 0, 0);
        if (!BCRYPT_SUCCESS(status)) fail("cannot start SHA-256", status);
    }
    // The destructor's body runs before the members are destroyed, so the hash goes while its
    // buffer and its provider still exist.
    ~Sha256() { BCryptDestroyHash(hash_); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Add(const char* bytes, size_t count) {
        const NTSTATUS status =
            BCryptHashData(hash_, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes)), static_cast<ULONG>(count), 0);
        if (!BCRYPT_SUCCESS(status)) fail("SHA-256 failed", status);
    }
    // Ends the hash: it was created without the reusable flag, so nothing can be added and no
    // second digest taken afterwards.
    UpdateDigest Finish() {
        UpdateDigest digest{};
        const NTSTATUS status = BCryptFinishHash(hash_, digest.data(), static_cast<ULONG>(digest.size()), 0);
        if (!BCRYPT_SUCCESS(status)) fail("SHA-256 failed", status);
        return digest;
    }

private:
    Algorithm algorithm_;
    std::vector<UCHAR> object_;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
};

}  // namespace

UpdateDigest DigestOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ESigningError(path + ": cannot open: " + std::strerror(errno));
    Sha256 sha256;
    std::vector<char> piece(1 << 16);
    // The last, short read sets the stream's fail state but still reports its bytes through
    // gcount, so they are hashed before the loop ends. A file of 70000 bytes arrives as 65536 and
    // then 4464; an empty file adds nothing and gives the digest of no data.
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const std::streamsize read = in.gcount();
        if (read > 0) sha256.Add(piece.data(), static_cast<size_t>(read));
    }
    // Reaching the end of the file also stops the loop; bad() singles out a real read error, which
    // would otherwise yield the digest of a truncated file.
    if (in.bad()) throw ESigningError(path + ": read error");
    return sha256.Finish();
}

UpdateDigest DigestOfText(std::string_view text) {
    Sha256 sha256;
    sha256.Add(text.data(), text.size());
    return sha256.Finish();
}

UpdateSignatureBytes SignUpdateDigest(std::string_view privateKeyPem, const UpdateDigest& digest) {
    P256PrivateKey raw;
    ReadPrivateKeyPem(privateKeyPem, raw);
    const Algorithm ecdsa(BCRYPT_ECDSA_P256_ALGORITHM);
    EccBlob blob(BCRYPT_ECDSA_PRIVATE_P256_MAGIC, 3);
    std::copy(raw.PublicKey.begin(), raw.PublicKey.end(), blob.Coordinate(0));
    std::copy(raw.Scalar.begin(), raw.Scalar.end(), blob.Coordinate(2));
    Key key;
    importKey(ecdsa, BCRYPT_ECCPRIVATE_BLOB, blob, key);
    // CNG gives the signature in the form the client reads: r then s, 32 bytes each.
    UpdateSignatureBytes signature{};
    // CNG takes the hash through a pointer to non-const, hence the copy.
    UpdateDigest hash = digest;
    ULONG written = 0;
    const NTSTATUS status = BCryptSignHash(key.Get(), nullptr, hash.data(), static_cast<ULONG>(hash.size()),
                                           signature.data(), static_cast<ULONG>(signature.size()), &written, 0);
    if (!BCRYPT_SUCCESS(status) || written != signature.size()) fail("cannot sign", status);
    return signature;
}

bool UpdateSignatureMatches(const UpdatePublicKey& key, const UpdateDigest& digest,
                            const UpdateSignatureBytes& signature) {
    // Cheap refusals come first: an unset key or an all-zero signature is answered without opening
    // a provider.
    if (!IsUpdateKeySet(key) || std::all_of(signature.begin(), signature.end(), [](uint8_t b) { return b == 0; }))
        return false;
    // A raw key that is no point of the curve matches nothing (its import would fail below).
    if (!IsPointOnP256(key)) return false;
    const Algorithm ecdsa(BCRYPT_ECDSA_P256_ALGORITHM);
    EccBlob blob(BCRYPT_ECDSA_PUBLIC_P256_MAGIC, 2);
    std::copy(key.begin(), key.end(), blob.Coordinate(0));
    Key publicKey;
    importKey(ecdsa, BCRYPT_ECCPUBLIC_BLOB, blob, publicKey);
    UpdateDigest hash = digest;
    UpdateSignatureBytes sig = signature;
    // A nonzero status gives false rather than an exception, so a failed check reads as a
    // mismatch; only opening the provider or importing the key throws here.
    return BCryptVerifySignature(publicKey.Get(), nullptr, hash.data(), static_cast<ULONG>(hash.size()), sig.data(),
                                 static_cast<ULONG>(sig.size()), 0) == 0;  // STATUS_SUCCESS
}

}  // namespace kdw::signing
