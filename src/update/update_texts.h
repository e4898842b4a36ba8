// What the user reads about a signed update.
#pragma once

namespace kdw {

// A downloaded update whose signature does not match the vendor's key ("|" breaks the line).
inline constexpr const char* kUpdateNotVerifiedText =
    "The download could not be verified and has been deleted.|Please try again later or contact the vendor.";

// A signature of the first format, which binds neither the file's name nor its version; %s is
// the vendor's name.
inline constexpr const char* kUpdateSignedOldWayText =
    "The update offered is signed in an older way that does not say which file|and version it is for, so it "
    "cannot be checked and was not downloaded.|Please ask %s to sign it again with the current kdwcfg.";

// A signed update whose version is not above the installed one: the offered version, then the
// installed one.
inline constexpr const char* kUpdateNotNewerText =
    "The update offered installs version %s, which is not newer than|the version %s you have. It was not "
    "downloaded.";

}  // namespace kdw
