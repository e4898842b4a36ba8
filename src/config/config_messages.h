// The configuration reader's messages, word for word as users see them.
#pragma once

#include "kdw_build_settings.h"

namespace kdw {

inline constexpr const char* kConfigMissingTemplate = "The %s configuration file is missing!";
inline constexpr const char* kConfigInvalidMessage = "The " KDW_DISPLAY_NAME " configuration file is invalid!";
inline constexpr const char* kConfigVersionTemplate =
    KDW_DISPLAY_NAME " configuration file version %f was expected but version %f was found!  "
    "Please call %s technical support at %s, fax %s or send e-mail to %s.";
inline constexpr const char* kNotAnIntegerTemplate = "'%s' is not a valid integer value";

}  // namespace kdw
