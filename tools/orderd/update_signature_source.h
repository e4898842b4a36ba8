// The signature orderd sends with a newer version: read from the .sig file that `kdwcfg sign`
// wrote beside the update, and checked against the vendor's public key over the file as it is
// when the reply is made, so a replaced file is never offered with an old signature. Checked
// once more before the server starts: an update that cannot be offered stops the start.
#pragma once

#include <optional>
#include <string>

#include "update/update_signature.h"
#include "update/update_version.h"

namespace orderd {

struct ServerScript;

// The raw key of a PEM public key file; raises ScriptError naming `where` and the file.
kdw::UpdatePublicKey LoadUpdatePublicKey(const std::string& path, const std::string& where);

struct CheckedSignature {
    std::optional<kdw::UpdateSignatureBytes> signature;  // set when it matches the file
    std::string problem;  // otherwise why not, for the log
    // What the signature is for, when it matches: the version goes into the reply.
    std::string name;
    kdw::UpdateVersion version;
};

// `file`.sig, when it signs `file` with `key`.
CheckedSignature CheckUpdateSignature(const std::string& file, const kdw::UpdatePublicKey& key);

// Why an update with this check cannot be offered at `downloadUrl` ("" when it can): the check
// failed, or the signature is for another name than the one the wizard downloads it under.
std::string OfferProblem(const CheckedSignature& checked, const std::string& downloadUrl);

// Before the server listens: every product that offers a signed newer version must have its
// update and a signature that matches it, the key and the download address; otherwise raises
// ScriptError saying which and why, and how to start without offering updates.
void CheckUpdatesAtStart(const ServerScript& script);

}  // namespace orderd
