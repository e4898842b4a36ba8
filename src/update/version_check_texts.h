// The texts of the version check, byte for byte; "|" starts a new line, "%s" in the failure text
// is the library's display name.
#pragma once

#include <cstdint>

namespace kdw::version_text {

inline constexpr const char* kKindName = "Version";
inline constexpr const char* kFrameCaption = "CHECKING VERSION";
inline constexpr const char* kCheckFailed = "%s was unable to check your software|version at this time.";
inline constexpr const char* kUploadingLog = "Uploading %s Data";
inline constexpr const char* kUploadingWhat = "Version Status";
inline constexpr const char* kDownloadingLog = "Downloading Current Version Data";

inline constexpr const char* kDaysQuestion =
    "It has been %d day%s since you last verified that|you have the latest software version.  Would|you like to "
    "check your version now?";
inline constexpr const char* kConnectedQuestion =
    "To verify that you have the current software version you|must be connected to the Internet. Are you "
    "connected|to the Internet?";
inline constexpr const char* kLatestVersion = "You already have the latest software version!";
inline constexpr const char* kDownloadQuestion =
    "You do not have the latest software version.|Would like like to download it now?";

inline constexpr uint16_t kFtpPort = 21;

}  // namespace kdw::version_text
