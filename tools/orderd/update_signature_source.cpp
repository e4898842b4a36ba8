// Reading and checking the update signature that goes into a version reply.
#include "update_signature_source.h"

#include <fstream>
#include <iterator>

#include "ftp/ftp_url.h"
#include "order_script.h"
#include "update_signature_file.h"
#include "update_signing.h"

namespace orderd {

namespace {

// Decides whether a newer version can be offered, from the update, its .sig file and the download
// address. CheckUpdateSignature turns an unreadable .sig, a bad verdict or a signing error into a
// problem text; OfferProblem passes that text on or compares the signed name with the address. At
// the start, CheckUpdatesAtStart raises the first problem as a ScriptError. No result is kept
// here, so a repeated check reads the files again.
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
        // Turned into a ScriptError so that a bad key file is reported like an unreadable one,
        // with the place in the script.
        throw ScriptError(where + ": " + path + ": " + e.what());
    }
}

CheckedSignature CheckUpdateSignature(const std::string& file, const kdw::UpdatePublicKey& key) {
    const std::string sigPath = file + ".sig";
    const std::optional<std::string> text = readText(sigPath);
    if (!text) return {std::nullopt, "cannot read " + sigPath + " (made by kdwcfg sign)", {}, {}};
    try {
        const kdw::signing::SignatureCheck check =
            kdw::signing::CheckSignatureFile(*text, kdw::signing::DigestOfFile(file), key, std::nullopt, std::nullopt);
        if (check.Verdict != kdw::signing::SignatureVerdict::Good)
            return {std::nullopt, sigPath + ": " + check.Message, {}, {}};
        // The statement's name and version are taken only after a Good verdict; on the other paths
        // they stay empty and `signature` is unset, which is what OfferProblem tests.
        return {check.File->Signature, {}, check.File->Statement.Name, check.File->Statement.Version};
    } catch (const kdw::signing::ESigningError& e) {
        return {std::nullopt, e.what(), {}, {}};
    }
}

std::string OfferProblem(const CheckedSignature& checked, const std::string& downloadUrl) {
    if (!checked.signature) return checked.problem;
    // Credentials are split off before the address is taken apart. An address that cannot be split
    // leaves the name empty, which is refused unless the signed name is empty too, and the hint
    // then shows NAME.
    const std::optional<kdw::FtpUrl> url = kdw::SplitFtpUrl(kdw::SplitUrlCredentials(downloadUrl, "").Url);
    const std::string name = url ? url->FileName : "";
    if (name != checked.name)
        return "the signature is for \"" + checked.name + "\" but the download_url names \"" + name +
               "\": the wizard refuses it (kdwcfg sign --name " + (name.empty() ? "NAME" : name) + ")";
    return {};
}

void CheckUpdatesAtStart(const ServerScript& script) {
    const auto check = [](const ProductScript& product, const std::string& which) {
        // A product without a key is passed over, as is one whose reply is not Newer; this test
        // also guards the dereference of updateKey below.
        if (product.versionReply != VersionKind::Newer || !product.updateKey) return;
        const std::string problem = OfferProblem(CheckUpdateSignature(product.updateFile, *product.updateKey),
                                                 product.downloadUrl);
        if (!problem.empty())
            throw ScriptError(which + ": the newer version cannot be offered: " + problem +
                              ". Fix the update or its signature, or start with --without-updates to answer version "
                              "checks without offering updates");
    };
    check(script.fallback, "[default]");
    for (const auto& [number, product] : script.products) check(product, "product " + std::to_string(number));
}

}  // namespace orderd
