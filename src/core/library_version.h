// The library's own name and version: the wizard caption, the version resource and the
// version queries all come from here.
#pragma once

#include <string>

#include "kdw_build_settings.h"

namespace kdw {

// The display name is a build setting (KDW_DISPLAY_NAME) because the version resource carries
// it too; messages that name the library take it from here.
inline constexpr const char* kWizardDisplayName = KDW_DISPLAY_NAME;
inline constexpr double kLibraryVersion = 2.36;  // major.minor, as a single
inline constexpr int kLibraryRelease = 0;

// The display name followed by " v2.36.00": the title of every window and message box of the library.
std::string WizardCaption();

}  // namespace kdw
