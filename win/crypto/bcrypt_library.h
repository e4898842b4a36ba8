// bcrypt.dll of the system folder, bound at run time so the DLL still loads where it is
// missing, and the SHA-256 hash over it.
#pragma once

#include <windows.h>
#include <bcrypt.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "win/module/system_library.h"

namespace kdw {

// The functions of bcrypt.dll that the checks use; all null when it could not be loaded.
class BcryptLibrary {
public:
    BcryptLibrary() {
        module_ = LoadSystemLibrary("bcrypt.dll");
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
        function = BoundFunction<F>(module_, name);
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
    bool Finish(std::array<uint8_t, 32>& digest) {
        return ok_ && BCRYPT_SUCCESS(api_.FinishHash(hash_, digest.data(), static_cast<ULONG>(digest.size()), 0));
    }

private:
    const BcryptLibrary& api_;
    Algorithm algorithm_;
    std::vector<UCHAR> object_;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
    bool ok_ = false;
};

// The SHA-256 digest of the bytes; nullopt on a system without bcrypt.dll's SHA-256.
std::optional<std::array<uint8_t, 32>> Sha256Digest(std::span<const uint8_t> bytes);

}  // namespace kdw
