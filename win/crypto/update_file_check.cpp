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
#include "win/crypto/bcrypt_library.h"

namespace kdw {

namespace {

constexpr size_t kCoordinateSize = 32;
constexpr DWORD kReadPiece = 64 * 1024;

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
