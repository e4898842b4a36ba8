// What a vendor's update signature covers (signature format 2): the update's SHA-256 digest,
// the file name it is published under and the version it installs, written as four lines:
//
//   Kdw32 update signature 2
//   name setup.exe
//   version 2.36.7
//   sha256 <64 upper-case hexadecimal digits>
//
// each ended by one LF. The signature is ECDSA P-256 over the SHA-256 digest of exactly these
// bytes. A .sig file holds the same four lines and a fifth, "signature <128 digits>" (r then s);
// the wizard rebuilds the lines from the name it downloads, the version the version reply
// names and the digest of the file that arrived, so a signature made for another file, name or
// version does not match. Format 1, a .sig of the 128 digits alone over the file's digest,
// bound neither name nor version and is refused.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "update/update_version.h"

namespace kdw {

inline constexpr int kUpdateSignatureFormat = 2;
inline constexpr std::string_view kUpdateSignatureHeading = "Kdw32 update signature";

using UpdateFileDigest = std::array<uint8_t, 32>;  // SHA-256 of the whole file

struct UpdateStatement {
    std::string Name;  // the file name the update is downloaded under
    UpdateVersion Version;
    UpdateFileDigest FileDigest{};

    bool operator==(const UpdateStatement&) const = default;
};

// The four lines above, as signed.
std::string UpdateStatementText(const UpdateStatement& statement);

// Upper-case hexadecimal digits of bytes, two per byte.
std::string HexDigits(const uint8_t* bytes, size_t count);

}  // namespace kdw
