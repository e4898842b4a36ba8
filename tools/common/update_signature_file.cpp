// Writing, reading and checking update signature files.
#include "update_signature_file.h"

#include <vector>

#include "files/file_names.h"
#include "update_signature_text.h"

namespace kdw::signing {

namespace {

constexpr std::string_view kSignAgain = "sign the update again with the current kdwcfg (kdwcfg sign --version ...)";

// The lines of the text without their line ends; a last line without one counts too.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The value of a "keyword value" line; nullopt when the line has another keyword.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view keyword) {
    if (!line.starts_with(keyword) || line.size() <= keyword.size() || line[keyword.size()] != ' ')
        return std::nullopt;
    return line.substr(keyword.size() + 1);
}

SignatureFileReading unreadable(std::string message) {
    return {std::nullopt, SignatureFileProblem::Unreadable, std::move(message)};
}

}  // namespace

std::string SignatureFileText(const UpdateSignatureFile& file) {
    return UpdateStatementText(file.Statement) + "signature " + SignatureText(file.Signature) + "\n";
}

SignatureFileReading ReadSignatureFile(std::string_view text) {
    if (ParseSignatureText(text))
        return {std::nullopt, SignatureFileProblem::OldFormat,
                "a signature of the first format, which binds neither the file's name nor its version: " +
                    std::string(kSignAgain)};
    std::vector<std::string_view> lines = linesOf(text);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    const std::string heading(kUpdateSignatureHeading);
    if (lines.empty() || !lines[0].starts_with(heading + " "))
        return unreadable("not an update signature file: its first line is not \"" + heading + " " +
                          std::to_string(kUpdateSignatureFormat) + "\"");
    if (lines[0] != heading + " " + std::to_string(kUpdateSignatureFormat))
        return unreadable("a signature format this kdwcfg does not know (\"" + std::string(lines[0]) +
                          "\"): use the kdwcfg that signed it, or " + std::string(kSignAgain));
    if (lines.size() != 5) return unreadable("a signature file has five lines: heading, name, version, sha256, signature");
    UpdateSignatureFile file;
    const auto name = valueOf(lines[1], "name");
    if (!name || !IsUsableFileName(*name))
        return unreadable("line 2 must be \"name FILE\" with a file name that holds no folder, device or control character");
    file.Statement.Name = std::string(*name);
    const auto versionText = valueOf(lines[2], "version");
    const auto version = versionText ? ParseVersionText(*versionText) : std::nullopt;
    if (!version) return unreadable("line 3 must be \"version MAJOR.MINOR.RELEASE\", such as \"version 2.36.7\"");
    file.Statement.Version = *version;
    const auto digest = valueOf(lines[3], "sha256");
    if (!digest || !ParseHexDigits(*digest, file.Statement.FileDigest.data(), file.Statement.FileDigest.size()))
        return unreadable("line 4 must be \"sha256\" and the file's digest in 64 hexadecimal digits");
    const auto signature = valueOf(lines[4], "signature");
    if (!signature || !ParseHexDigits(*signature, file.Signature.data(), file.Signature.size()))
        return unreadable("line 5 must be \"signature\" and 128 hexadecimal digits");
    return {std::move(file), SignatureFileProblem::None, {}};
}

SignatureCheck CheckSignatureFile(std::string_view sigText, const UpdateFileDigest& fileDigest,
                                  const UpdatePublicKey& key, const std::optional<std::string>& expectedName,
                                  const std::optional<UpdateVersion>& expectedVersion) {
    SignatureFileReading reading = ReadSignatureFile(sigText);
    if (!reading.File)
        return {reading.Problem == SignatureFileProblem::OldFormat ? SignatureVerdict::OldFormat
                                                                   : SignatureVerdict::Unreadable,
                std::move(reading.Message), std::nullopt};
    SignatureCheck check{SignatureVerdict::Good, {}, std::move(reading.File)};
    const UpdateStatement& signedFor = check.File->Statement;
    if (expectedName && *expectedName != signedFor.Name) {
        check.Verdict = SignatureVerdict::NameDiffers;
        check.Message = "name differs: signed for \"" + signedFor.Name + "\", not \"" + *expectedName +
                        "\" (the wizard checks the name it downloads; sign with --name)";
    } else if (expectedVersion && *expectedVersion != signedFor.Version) {
        check.Verdict = SignatureVerdict::VersionDiffers;
        check.Message = "version differs: signed for " + VersionText(signedFor.Version) + ", not " +
                        VersionText(*expectedVersion);
    } else if (fileDigest != signedFor.FileDigest) {
        check.Verdict = SignatureVerdict::DigestDiffers;
        check.Message = "digest differs: the file is not the one that was signed (sign it again after every change)";
    } else if (!UpdateStatementSigned(key, signedFor, check.File->Signature)) {
        check.Verdict = SignatureVerdict::WrongKey;
        check.Message = "wrong key: the signature was not made with the private key of this public key, or was damaged";
    }
    return check;
}

UpdateSignatureBytes SignUpdateStatement(std::string_view privateKeyPem, const UpdateStatement& statement) {
    return SignUpdateDigest(privateKeyPem, DigestOfText(UpdateStatementText(statement)));
}

bool UpdateStatementSigned(const UpdatePublicKey& key, const UpdateStatement& statement,
                           const UpdateSignatureBytes& signature) {
    return UpdateSignatureMatches(key, DigestOfText(UpdateStatementText(statement)), signature);
}

}  // namespace kdw::signing
