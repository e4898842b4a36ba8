// The update signature check with the system's cryptography: a file signed by kdwcfg for its
// name and version passes, and every way it can be wrong is refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "signed_files.h"
#include "win/crypto/update_file_check.h"

namespace kdw {
namespace {

using test::Env;
using test::FromHex;

// Runs the signature check on one signed file with a correct signature record, then with records
// and files that differ from it in a single point. SetUp fills the correct record from the
// environment, and the test copies it and changes one member in each copy, so a refusal can be
// traced to that member. An unset variable reads as empty text, which FromHex turns into nullopt,
// and the assertion then stops the test before its body runs.
class UpdateFileCheck : public ::testing::Test {
protected:
    void SetUp() override {
        const auto key = FromHex(Env("KDW_TEST_KEY")), other = FromHex(Env("KDW_TEST_OTHER_KEY"));
        const auto signature = FromHex(Env("KDW_TEST_SIGNATURE"));
        ASSERT_TRUE(key && other && signature) << "run through with_signed_files.sh";
        signed_.PublicKey = *key;
        signed_.Signature = *signature;
        signed_.Name = "update.exe";
        signed_.Version = {2, 36, 7};
        otherKey_ = *other;
    }

    UpdateSignature signed_;
    UpdatePublicKey otherKey_{};
};

TEST_F(UpdateFileCheck, SignedFileIsAcceptedAndEveryFaultRefused) {
    UpdateSignature zeroSignature = signed_;
    zeroSignature.Signature = {};
    UpdateSignature wrongKey = signed_;
    wrongKey.PublicKey = otherKey_;
    UpdateSignature offCurve = signed_;
    offCurve.PublicKey.fill(0x01);  // no point of P-256
    UpdateSignature noKey = signed_;
    noKey.PublicKey = {};
    UpdateSignature flipped = signed_;
    // Byte 40 is in the second half of the 64, so the first 32 bytes stay as signed.
    flipped.Signature[40] ^= 0x01;
    // The same file and signature offered under another name or for another version.
    UpdateSignature renamed = signed_;
    renamed.Name = "setup.exe";
    UpdateSignature otherCase = signed_;
    otherCase.Name = "UPDATE.EXE";
    UpdateSignature otherVersion = signed_;
    otherVersion.Version = {2, 36, 8};

    const std::string update = Env("KDW_TEST_UPDATE");
    const struct {
        const char* what;
        std::string path;
        // A reference to a local above or to the fixture's member, which outlive the loop; the
        // path is held by value because Env returns a temporary.
        const UpdateSignature& signature;
        bool accepted;
    } cases[] = {
        {"signed file", update, signed_, true},
        {"one byte of the file changed", Env("KDW_TEST_CHANGED"), signed_, false},
        {"zero signature", update, zeroSignature, false},
        {"one bit of the signature changed", update, flipped, false},
        {"another vendor's key", update, wrongKey, false},
        {"key off the curve", update, offCurve, false},
        {"another name", update, renamed, false},
        {"the name in other letter case", update, otherCase, false},
        {"another version", update, otherVersion, false},
        {"no key", update, noKey, false},
        {"missing file", Env("KDW_TEST_MISSING"), signed_, false},
    };
    for (const auto& c : cases) {
        // The comparison prints only two booleans, so the trace tells which case failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UpdateFileIsSigned(c.path, c.signature), c.accepted);
    }
}

}  // namespace
}  // namespace kdw
