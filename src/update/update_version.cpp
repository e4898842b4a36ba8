// Update versions: from and to the configuration's numbers and their text form.
#include "update/update_version.h"

#include "core/version_parts.h"

namespace kdw {

namespace {

// Digits only, at most `maxDigits` of them, no sign; nullopt otherwise.
std::optional<long> digitsValue(std::string_view text, size_t maxDigits) {
    // The length limit also keeps the sum below within a long: callers pass at most 5, so 99999 is
    // the largest value.
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

UpdateVersion VersionOf(float publishedVersion, uint16_t publishedRelease) {
    const VersionParts parts = SplitVersion(publishedVersion);
    return {parts.major, parts.minor, publishedRelease};
}

float PublishedVersionOf(const UpdateVersion& version) {
    return static_cast<float>(static_cast<double>(version.Major * 100 + version.Minor) / 100.0);
}

std::string VersionText(const UpdateVersion& version) {
    const std::string minor = std::to_string(version.Minor);
    // A minor of 5 is written "05", so that it differs from 50 and ParseVersionText accepts the
    // result.
    return std::to_string(version.Major) + "." + (minor.size() < 2 ? "0" + minor : minor) + "." +
           std::to_string(version.Release);
}

std::optional<UpdateVersion> ParseVersionText(std::string_view text) {
    const size_t first = text.find('.');
    if (first == std::string_view::npos) return std::nullopt;
    const size_t second = text.find('.', first + 1);
    // In "2.36.7" the dots stand at 1 and 4, and 4 - 1 - 1 = 2 digits lie between them.
    if (second == std::string_view::npos || second - first - 1 != 2) return std::nullopt;
    const auto major = digitsValue(text.substr(0, first), 5);
    const auto minor = digitsValue(text.substr(first + 1, 2), 2);
    const auto release = digitsValue(text.substr(second + 1), 5);
    if (!major || !minor || !release || *major > 32767 || *release > 65535) return std::nullopt;
    return UpdateVersion{static_cast<int>(*major), static_cast<int>(*minor), static_cast<int>(*release)};
}

}  // namespace kdw
