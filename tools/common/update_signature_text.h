// The text forms of update keys and signatures that vendors handle: hexadecimal digits, as the
// configuration source, the .sig files and the tools' output spell them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "update/update_signature.h"

namespace kdw::signing {

// 128 upper-case hexadecimal digits.
std::string SignatureText(const UpdateSignatureBytes& signature);
std::string PublicKeyText(const UpdatePublicKey& key);

// Back from 128 hexadecimal digits; blanks and line ends around them are allowed (a .sig file
// ends with a line end). nullopt for anything else.
std::optional<UpdateSignatureBytes> ParseSignatureText(std::string_view text);

// Exactly 2 * count hexadecimal digits (either case) into `count` bytes; false for anything else.
bool ParseHexDigits(std::string_view digits, uint8_t* bytes, size_t count);

}  // namespace kdw::signing
