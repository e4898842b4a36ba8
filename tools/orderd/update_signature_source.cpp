// Reading and checking the update signature that goes into a version reply.
#include "update_signature_source.h"

#include <fstream>
#include <iterator>

#include "order_script.h"
#include "update_signature_text.h"
#include "update_signing.h"

namespace orderd {

namespace {

std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

kdw::UpdatePublicKey LoadUpdatePublicKey(const std::string& path, const std::string& where) {
    const std::optional<std::string> pem = readText(path);
    if (!pem) throw ScriptError(where + ": cannot read the public key file " + path);
    try {
        return kdw::signing::ReadUpdatePublicKey(*pem);
    } catch (const kdw::signing::ESigningError& e) {
        throw ScriptError(where + ": " + path + ": " + e.what());
    }
}

CheckedSignature CheckUpdateSignature(const std::string& file, const kdw::UpdatePublicKey& key) {
    const std::string sigPath = file + ".sig";
    const std::optional<std::string> text = readText(sigPath);
    if (!text) return {std::nullopt, "cannot read " + sigPath + " (made by kdwcfg sign)"};
    const std::optional<kdw::UpdateSignatureBytes> signature = kdw::signing::ParseSignatureText(*text);
    if (!signature) return {std::nullopt, sigPath + " does not hold a signature of 128 hexadecimal digits"};
    try {
        if (!kdw::signing::UpdateSignatureMatches(key, kdw::signing::DigestOfFile(file), *signature))
            return {std::nullopt, sigPath + " does not sign " + file + " as it is now with the public key"};
    } catch (const kdw::signing::ESigningError& e) {
        return {std::nullopt, e.what()};
    }
    return {signature, {}};
}

}  // namespace orderd
