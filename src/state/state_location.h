// Where the state file of a host application may live: names made safe for the file system and
// the candidate paths, most preferred first. Windows paths; the DLL supplies the folders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kdw {

inline constexpr const char* kStateFileExtension = ".kds";
inline constexpr size_t kMaxFileNamePart = 64;

// Outside text made safe as one part of a path: letters, digits, blank, '-', '_' and '.' are
// kept, anything else (separators, drive colons, wildcards, 8-bit characters) becomes '_';
// leading and trailing blanks and dots are dropped (so "." and ".." cannot come out), a device
// name such as CON or LPT1 gets a leading '_', and the result is cut to kMaxFileNamePart
// characters. An empty result gives `fallback`.
std::string SafeFileNamePart(std::string_view text, std::string_view fallback);

// The state-file paths for a product and a host program, most preferred first:
//   <appDataDir>\<product>\<host base name>.kds   (only when appDataDir is not empty)
//   <host program's directory><host base name>.kds
// The product name falls back to "Product", the host base name to "Host".
std::vector<std::string> StateFileCandidates(const std::string& appDataDir, const std::string& productName,
                                             const std::string& hostExePath);

}  // namespace kdw
