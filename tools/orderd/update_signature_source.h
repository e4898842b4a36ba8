// The signature orderd sends with a newer version: read from the .sig file that `kdwcfg sign`
// wrote beside the update, and checked against the vendor's public key over the file as it is
// when the reply is made, so a replaced file is never offered with an old signature.
#pragma once

#include <optional>
#include <string>

#include "update/update_signature.h"

namespace orderd {

// The raw key of a PEM public key file; raises ScriptError naming `where` and the file.
kdw::UpdatePublicKey LoadUpdatePublicKey(const std::string& path, const std::string& where);

struct CheckedSignature {
    std::optional<kdw::UpdateSignatureBytes> signature;  // set when it matches the file
    std::string problem;  // otherwise why not, for the log
};

// `file`.sig, when it signs `file` with `key`.
CheckedSignature CheckUpdateSignature(const std::string& file, const kdw::UpdatePublicKey& key);

}  // namespace orderd
