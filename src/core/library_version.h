// The library's own name and version: the wizard caption, the version resource and the
// version queries all come from here.
#pragma once

#include <string>

namespace kdw {

inline constexpr const char* kWizardDisplayName = "Ferngate Quillex";
inline constexpr double kLibraryVersion = 2.36;  // major.minor, as a single
inline constexpr int kLibraryRelease = 0;

// "Ferngate Quillex v2.36.00": the title of every window and message box of the library.
std::string WizardCaption();

}  // namespace kdw
