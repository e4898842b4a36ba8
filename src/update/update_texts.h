// What the user reads about a signed update.
#pragma once

namespace kdw {

// A downloaded update whose signature does not match the vendor's key ("|" breaks the line).
inline constexpr const char* kUpdateNotVerifiedText =
    "The download could not be verified and has been deleted.|Please try again later or contact the vendor.";

}  // namespace kdw
