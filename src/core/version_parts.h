// Versions held as a single (2.36) are reported to hosts as a major and a minor number (2, 36).
#pragma once

#include <cstdint>

namespace kdw {

struct VersionParts {
    int16_t major = 0;
    int16_t minor = 0;
};

// Whole part, and the first two decimals rounded (1.5 gives 1 and 50).
VersionParts SplitVersion(float version);

}  // namespace kdw
