// The wizard caption built from the library's name and version.
#include "core/library_version.h"

#include "common/format.h"

namespace kdw {

std::string WizardCaption() {
    // The version is held as a single; format that value, not the double literal.
    return std::string(kWizardDisplayName) +
           Format(" v%2f.%2.2d", {static_cast<double>(static_cast<float>(kLibraryVersion)), (long long)kLibraryRelease});
}

}  // namespace kdw
