// The .sig file that `kdwcfg sign` writes beside an update and orderd and `kdwcfg verify-update`
// read (format 2): the four lines of the update's statement (update/update_statement.h), then
//
//   signature <128 hexadecimal digits: ECDSA P-256, r then s>
//
// every line ended by LF (CR LF is read too). Also signing and checking such a statement.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "update/update_signature.h"
#include "update/update_statement.h"
#include "update_signing.h"

namespace kdw::signing {

struct UpdateSignatureFile {
    UpdateStatement Statement;
    UpdateSignatureBytes Signature{};
};

// The file's text.
std::string SignatureFileText(const UpdateSignatureFile& file);

enum class SignatureFileProblem {
    None,
    OldFormat,   // the 128 digits alone, as kdwcfg wrote before names and versions were signed
    Unreadable,  // anything else that is not a signature file of the current format
};

struct SignatureFileReading {
    std::optional<UpdateSignatureFile> File;
    SignatureFileProblem Problem = SignatureFileProblem::None;
    std::string Message;  // what is wrong and what to do, without the file's name
};

SignatureFileReading ReadSignatureFile(std::string_view text);

enum class SignatureVerdict { Good, Unreadable, OldFormat, NameDiffers, VersionDiffers, DigestDiffers, WrongKey };

struct SignatureCheck {
    SignatureVerdict Verdict = SignatureVerdict::Unreadable;
    std::string Message;  // why not, and what to do; empty when good
    std::optional<UpdateSignatureFile> File;  // whenever the .sig could be read
};

// Whether the .sig text `sigText` signs the update whose SHA-256 digest is `fileDigest` with
// `key`, for the name and version expected when they are given. Checked in that order: the
// file's format, the name, the version, the digest, the signature.
SignatureCheck CheckSignatureFile(std::string_view sigText, const UpdateFileDigest& fileDigest,
                                  const UpdatePublicKey& key, const std::optional<std::string>& expectedName,
                                  const std::optional<UpdateVersion>& expectedVersion);

// ECDSA P-256 over the SHA-256 digest of the statement's text.
UpdateSignatureBytes SignUpdateStatement(std::string_view privateKeyPem, const UpdateStatement& statement);
bool UpdateStatementSigned(const UpdatePublicKey& key, const UpdateStatement& statement,
                           const UpdateSignatureBytes& signature);

}  // namespace kdw::signing
