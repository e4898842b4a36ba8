// Base64 (RFC 4648, with padding) of bytes, as mail log-ons and key pins write them.
#pragma once

#include <string>
#include <string_view>

namespace kdw {

std::string Base64Encode(std::string_view bytes);

}  // namespace kdw
