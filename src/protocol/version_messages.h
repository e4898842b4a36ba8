// The messages of the version check as typed records, each with its field-by-field payload
// codec: the version request (client to server) and the version reply (server to client).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/text_field_widths.h"

namespace kdw {

inline constexpr size_t kVersionRequestSize = 218;
inline constexpr size_t kVersionReplySize = 575;

inline constexpr size_t kDownloadUrlMax = 64;
inline constexpr size_t kUpdateSignatureSize = 64;  // ECDSA P-256: r then s, 32 bytes each
// The variable part after a version reply's fixed part that names the version a signed update
// installs: a 32-bit float as the request's PublishedVersion, then a 16-bit release.
inline constexpr size_t kUpdateVersionPartSize = 6;

// The version a signed update installs, in the request's own two fields.
struct TUpdateVersionPart {
    float Version = 0;
    uint16_t Release = 0;

    // The same bytes: a NaN the server sent equals itself, so a decoded reply equals its encoding.
    bool operator==(const TUpdateVersionPart& other) const {
        return std::bit_cast<uint32_t>(Version) == std::bit_cast<uint32_t>(other.Version) && Release == other.Release;
    }
};

struct TVersionRequest {
    std::array<int32_t, 2> NetStamp{};  // 0 and 0 before the first reply
    int32_t ProductNumber = 0;
    float PublishedVersion = 0;
    uint16_t PublishedRelease = 0;
    std::array<uint8_t, 48> WizardData1{};  // further data of the wizard, opaque to the server
    uint32_t NewVersionsNoted = 0;
    std::array<uint8_t, 16> WizardData2{};
    uint32_t CheckCount = 0;
    std::array<uint8_t, 64> WizardData3{};

    std::vector<uint8_t> Encode() const;
    static TVersionRequest Decode(std::span<const uint8_t> payload);

    bool operator==(const TVersionRequest&) const = default;
};

struct TVersionReply {
    std::array<int32_t, 2> NetStamp{};
    uint8_t UpdateStatus = 0;  // 0: the host has the current version; else a newer one exists
    std::string DownloadUrl;   // max 64: [user[:password]@]host/path
    std::string PostDownloadMessage;  // max 255
    std::array<std::string, 8> ContactTexts;  // widths kContactTextWidths
    // The signature of the file the URL names, over its SHA-256 digest; all zero bytes on the
    // wire mean none.
    std::optional<std::array<uint8_t, kUpdateSignatureSize>> UpdateSignature;
    // The version the signed update installs: the variable part after the fixed 575 bytes,
    // sent with a signature only (a reply without it keeps the fixed length).
    std::optional<TUpdateVersionPart> UpdateVersion;

    bool NewerVersion() const { return UpdateStatus != 0; }

    std::vector<uint8_t> Encode() const;
    static TVersionReply Decode(std::span<const uint8_t> payload);

    bool operator==(const TVersionReply&) const = default;
};

}  // namespace kdw
