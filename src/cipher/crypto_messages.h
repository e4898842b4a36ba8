// Messages of the cipher component's ECryptoError, shared by its implementation files.
#pragma once

namespace kdw::cipher_detail {

inline constexpr const char* kPasswordRequired = "A valid Password is required";
inline constexpr const char* kPlainTextRequired = "PlainText is required";

}  // namespace kdw::cipher_detail
