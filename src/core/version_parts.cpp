// Splitting a version single into its major and minor numbers.
#include "core/version_parts.h"

#include <cmath>

namespace kdw {

VersionParts SplitVersion(float version) {
    // Round to whole hundredths first: 2.36 is stored as 2.3599999 and must give 36, not 35.
    const long hundredths = std::lround(static_cast<double>(version) * 100.0);
    return VersionParts{static_cast<int16_t>(hundredths / 100), static_cast<int16_t>(hundredths % 100)};
}

}  // namespace kdw
