// The version an update installs, named as the version check names the host's: the whole part
// and the two decimals of the configuration's PublishedVersion, then its PublishedRelease, and
// compared in that order.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kdw {

struct UpdateVersion {
    int Major = 0;    // 0..32767
    int Minor = 0;    // 0..99, the two decimals: 2.5 is minor 50
    int Release = 0;  // 0..65535

    auto operator<=>(const UpdateVersion&) const = default;
};

// The version of a PublishedVersion and PublishedRelease (2.36 and 7: 2.36.7); the decimals are
// rounded to hundredths, as the host reads them.
UpdateVersion VersionOf(float publishedVersion, uint16_t publishedRelease);
// Back to the single the version messages carry: 2.36.7 gives 2.36.
float PublishedVersionOf(const UpdateVersion& version);

// "MAJOR.MINOR.RELEASE" with the minor as two digits: "2.36.7", "2.50.0".
std::string VersionText(const UpdateVersion& version);
// Reads exactly that form (the minor must have its two digits, so "2.5.0" is refused rather
// than read as 2.05 or 2.50); nullopt for anything else or a number out of its range.
std::optional<UpdateVersion> ParseVersionText(std::string_view text);

}  // namespace kdw
