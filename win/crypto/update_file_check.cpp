// SHA-256 of the file in pieces and the ECDSA P-256 check, through bcrypt.dll from the system
// directory. It is bound at run time, so the DLL still loads where it is missing; the check
// then refuses every file.
#include "win/crypto/update_file_check.h"

#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "update/update_statement.h"

namespace kdw {

namespace {

constexpr size_t kCoordinateSize = 32;
constexpr DWORD kReadPiece = 64 * 1024;

// The functions of bcrypt.dll that the check uses; all null when it could not be loaded.
class BcryptLibrary {
public:
    BcryptLibrary() {
        char dir[MAX_PATH];
        const UINT n = GetSystemDirectoryA(dir, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return;
        module_ = LoadLibraryA((std::string(dir) + "\\bcrypt.dll").c_str());
        if (!module_) return;
        bind(OpenAlgorithmProvider, "BCryptOpenAlgorithmProvider");
        bind(CloseAlgorithmProvider, "BCryptCloseAlgorithmProvider");
        bind(GetProperty, "BCryptGetProperty");
        bind(CreateHash, "BCryptCreateHash");
        bind(HashData, "BCryptHashData");
        bind(FinishHash, "BCryptFinishHash");
        bind(DestroyHash, "BCryptDestroyHash");
        bind(ImportKeyPair, "BCryptImportKeyPair");
        bind(DestroyKey, "BCryptDestroyKey");
        bind(VerifySignature, "BCryptVerifySignature");
    }
    ~BcryptLibrary() {
        if (module_) FreeLibrary(module_);
    }
    BcryptLibrary(const BcryptLibrary&) = delete;
    BcryptLibrary& operator=(const BcryptLibrary&) = delete;

    bool Loaded() const { return module_ && complete_; }

    decltype(&BCryptOpenAlgorithmProvider) OpenAlgorithmProvider = nullptr;
    decltype(&BCryptCloseAlgorithmProvider) CloseAlgorithmProvider = nullptr;
    decltype(&BCryptGetProperty) GetProperty = nullptr;
    decltype(&BCryptCreateHash) CreateHash = nullptr;
    decltype(&BCryptHashData) HashData = nullptr;
    decltype(&BCryptFinishHash) FinishHash = nullptr;
    decltype(&BCryptDestroyHash) DestroyHash = nullptr;
    decltype(&BCryptImportKeyPair) ImportKeyPair = nullptr;
    decltype(&BCryptDestroyKey) DestroyKey = nullptr;
    decltype(&BCryptVerifySignature) VerifySignature = nullptr;

private:
    template <typename F>
    void bind(F& function, const char* name) {
        function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
        complete_ = complete_ && function != nullptr;
    }

    HMODULE module_ = nullptr;
    bool complete_ = true;
};

// An algorithm provider, closed when it goes.
class Algorithm {
public:
    Algorithm(const BcryptLibrary& api, LPCWSTR name) : api_(api) {
        if (!BCRYPT_SUCCESS(api_.OpenAlgorithmProvider(&handle_, name, nullptr, 0))) handle_ = nullptr;
    }
    ~Algorithm() {
        if (handle_) api_.CloseAlgorithmProvider(handle_, 0);
    }
    Algorithm(const Algorithm&) = delete;
    Algorithm& operator=(const Algorithm&) = delete;
    BCRYPT_ALG_HANDLE Handle() const { return handle_; }

private:
    const BcryptLibrary& api_;
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

class FileHandle {
public:
    explicit FileHandle(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// A SHA-256 hash in progress, its object memory ours to give: older systems do not allocate it
// themselves. Every step after a failed one fails too.
class Sha256 {
public:
    explicit Sha256(const BcryptLibrary& api) : api_(api), algorithm_(api, BCRYPT_SHA256_ALGORITHM) {
        DWORD objectSize = 0;
        ULONG got = 0;
        ok_ = algorithm_.Handle() &&
              BCRYPT_SUCCESS(api.GetProperty(algorithm_.Handle(), BCRYPT_OBJECT_LENGTH,
                                             reinterpret_cast<PUCHAR>(&objectSize), sizeof objectSize, &got, 0));
        if (!ok_) return;
        object_.resize(objectSize);
        ok_ = BCRYPT_SUCCESS(api.CreateHash(algorithm_.Handle(), &hash_, object_.data(), objectSize, nullptr, 0, 0));
    }
    ~Sha256() {
        if (hash_) api_.DestroyHash(hash_);
    }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Add(const UCHAR* bytes, ULONG count) { ok_ = ok_ && BCRYPT_SUCCESS(api_.HashData(hash_, const_cast<PUCHAR>(bytes), count, 0)); }
    void Fail() { ok_ = false; }
    bool Finish(UpdateFileDigest& digest) {
        return ok_ && BCRYPT_SUCCESS(api_.FinishHash(hash_, digest.data(), static_cast<ULONG>(digest.size()), 0));
    }

private:
    const BcryptLibrary& api_;
    Algorithm algorithm_;
    std::vector<UCHAR> object_;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
    bool ok_ = false;
};

// The SHA-256 digest of the whole file, from its start; false when it cannot be read to the end.
bool digestOfFile(const BcryptLibrary& api, HANDLE file, UpdateFileDigest& digest) {
    LARGE_INTEGER start{};
    if (file == INVALID_HANDLE_VALUE || !SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
    Sha256 sha256(api);
    std::vector<UCHAR> piece(kReadPiece);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, piece.data(), kReadPiece, &read, nullptr)) {
            sha256.Fail();
            break;
        }
        if (read == 0) break;
        sha256.Add(piece.data(), read);
    }
    return sha256.Finish(digest);
}

// The digest that is signed: the statement of the update's name, version and file digest.
bool digestOfStatement(const BcryptLibrary& api, const UpdateStatement& statement, UpdateFileDigest& digest) {
    const std::string text = UpdateStatementText(statement);
    Sha256 sha256(api);
    sha256.Add(reinterpret_cast<const UCHAR*>(text.data()), static_cast<ULONG>(text.size()));
    return sha256.Finish(digest);
}

bool signatureMatches(const BcryptLibrary& api, const UpdatePublicKey& key, const UpdateFileDigest& digest,
                      const UpdateSignatureBytes& signature) {
    const Algorithm ecdsa(api, BCRYPT_ECDSA_P256_ALGORITHM);
    if (!ecdsa.Handle()) return false;
    // BCRYPT_ECCPUBLIC_BLOB: the header, then X and Y.
    std::array<UCHAR, sizeof(BCRYPT_ECCKEY_BLOB) + 2 * kCoordinateSize> blob{};
    const BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, static_cast<ULONG>(kCoordinateSize)};
    std::memcpy(blob.data(), &header, sizeof header);
    std::copy(key.begin(), key.end(), blob.begin() + sizeof header);
    BCRYPT_KEY_HANDLE keyHandle = nullptr;
    if (!BCRYPT_SUCCESS(api.ImportKeyPair(ecdsa.Handle(), nullptr, BCRYPT_ECCPUBLIC_BLOB, &keyHandle, blob.data(),
                                          static_cast<ULONG>(blob.size()), 0)))
        return false;
    // CNG takes the signature as it is sent: r then s.
    std::array<UCHAR, 64> sig{};
    std::copy(signature.begin(), signature.end(), sig.begin());
    UpdateFileDigest hashCopy = digest;
    const NTSTATUS status = api.VerifySignature(keyHandle, nullptr, hashCopy.data(), static_cast<ULONG>(hashCopy.size()),
                                                sig.data(), static_cast<ULONG>(sig.size()), 0);
    api.DestroyKey(keyHandle);
    return status == 0;  // STATUS_SUCCESS; anything else is a refusal
}

}  // namespace

bool UpdateFileIsSigned(const std::string& path, const UpdateSignature& s) {
    const FileHandle file(path);
    return UpdateFileIsSigned(file.Get(), s);
}

bool UpdateFileIsSigned(HANDLE file, const UpdateSignature& s) {
    const bool noSignature =
        std::all_of(s.Signature.begin(), s.Signature.end(), [](uint8_t b) { return b == 0; });
    if (!IsUpdateKeySet(s.PublicKey) || noSignature) return false;
    const BcryptLibrary api;
    if (!api.Loaded()) return false;
    UpdateStatement statement{s.Name, s.Version, {}};
    if (!digestOfFile(api, file, statement.FileDigest)) return false;
    UpdateFileDigest signedDigest{};
    if (!digestOfStatement(api, statement, signedDigest)) return false;
    return signatureMatches(api, s.PublicKey, signedDigest, s.Signature);
}

}  // namespace kdw
