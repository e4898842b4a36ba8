// SHA-256 of bytes in memory through bcrypt.dll.
#include "win/crypto/bcrypt_library.h"

namespace kdw {

std::optional<std::array<uint8_t, 32>> Sha256Digest(std::span<const uint8_t> bytes) {
    const BcryptLibrary api;
    if (!api.Loaded()) return std::nullopt;
    Sha256 sha256(api);
    sha256.Add(bytes.data(), static_cast<ULONG>(bytes.size()));
    std::array<uint8_t, 32> digest{};
    if (!sha256.Finish(digest)) return std::nullopt;
    return digest;
}

}  // namespace kdw
