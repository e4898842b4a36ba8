// The library's own name and version (the project's version, a build setting): the wizard
// caption and the version queries come from here; the version resources from the same setting.
#pragma once

#include <string>

#include "kdw_build_settings.h"

namespace kdw {

// The display name is a build setting (KDW_DISPLAY_NAME) because the version resource carries
// it too; messages that name the library take it from here.
inline constexpr const char* kWizardDisplayName = KDW_DISPLAY_NAME;
// major.minor as one number with two decimals (2.36), and the release: the project's version.
inline constexpr double kLibraryVersion = (KDW_VERSION_MAJOR * 100 + KDW_VERSION_MINOR) / 100.0;
inline constexpr int kLibraryRelease = KDW_VERSION_PATCH;

// The display name followed by " v2.36.00": the title of every window and message box of the library.
std::string WizardCaption();

}  // namespace kdw
