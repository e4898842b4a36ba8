// The downloaded file's check and move under one open handle: while the check reads it, no
// other program can write, replace, rename or delete the part file, so the file that passed is
// the file that takes the final name; a file that fails leaves the earlier one in place.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "signed_files.h"
#include "win/crypto/update_file_check.h"
#include "win/forms/ftp_local_file.h"

namespace kdw {
namespace {

using test::Env;
using test::FromHex;

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class DownloadedFileKeep : public ::testing::Test {
protected:
    void SetUp() override {
        const auto key = FromHex(Env("KDW_TEST_KEY")), signature = FromHex(Env("KDW_TEST_SIGNATURE"));
        ASSERT_TRUE(key && signature) << "run through with_signed_files.sh";
        signature_.PublicKey = *key;
        signature_.Signature = *signature;
        signature_.Name = "update.exe";  // as with_signed_files.sh signed it
        signature_.Version = {2, 36, 7};
        signed_ = ReadBytes(Env("KDW_TEST_UPDATE"));
        changed_ = ReadBytes(Env("KDW_TEST_CHANGED"));
        ASSERT_FALSE(signed_.empty());
        char dir[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, dir), 0u);
        const std::string stem = std::string(dir) + "kdw-keep-" + std::to_string(GetCurrentProcessId());
        final_ = stem + ".exe";
        other_ = stem + "-other.exe";
        WriteBytes(final_, earlier_);
    }
    void TearDown() override {
        for (const std::string& path : {final_, final_ + ".part", other_}) DeleteFileA(path.c_str());
    }

    // Downloads `bytes` and keeps them if they pass the check; meanwhile another program tries
    // to put its file (`intruder`) under the part name by every route there is.
    bool Download(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& intruder) {
        FtpLocalFile file(final_);
        file.Create();
        // In two writes, the second above the file's buffer: both paths of Write are taken.
        file.Write(std::span<const uint8_t>(bytes).first(1000));
        file.Write(std::span<const uint8_t>(bytes).subspan(1000));
        WriteBytes(other_, intruder);
        const std::string part = file.PartPath();
        return file.Keep([&](HANDLE handle) {
            const HANDLE writer = CreateFileA(part.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                              nullptr, OPEN_EXISTING, 0, nullptr);
            EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "opened for writing during the check";
            if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
            EXPECT_FALSE(MoveFileExA(other_.c_str(), part.c_str(), MOVEFILE_REPLACE_EXISTING)) << "replaced";
            EXPECT_FALSE(DeleteFileA(part.c_str())) << "deleted";
            EXPECT_FALSE(MoveFileExA(part.c_str(), (part + ".moved").c_str(), 0)) << "renamed away";
            return UpdateFileIsSigned(handle, signature_);
        });
    }

    UpdateSignature signature_;
    std::vector<uint8_t> signed_, changed_;
    const std::vector<uint8_t> earlier_{'o', 'l', 'd'};
    std::string final_, other_;
};

TEST_F(DownloadedFileKeep, SignedFileTakesTheFinalNameAndNoOtherFileCanTakeItsPlace) {
    EXPECT_TRUE(Download(signed_, changed_));
    EXPECT_EQ(ReadBytes(final_), signed_);
    EXPECT_FALSE(Exists(final_ + ".part"));
}

TEST_F(DownloadedFileKeep, RefusedFileIsDeletedAndTheSignedIntruderDoesNotPass) {
    EXPECT_FALSE(Download(changed_, signed_));
    EXPECT_EQ(ReadBytes(final_), earlier_);
    EXPECT_FALSE(Exists(final_ + ".part"));
}

TEST_F(DownloadedFileKeep, WithoutACheckTheFileIsMovedWhole) {
    FtpLocalFile file(final_);
    file.Create();
    file.Write(signed_);
    EXPECT_TRUE(file.Keep(nullptr));
    EXPECT_EQ(ReadBytes(final_), signed_);
    EXPECT_FALSE(Exists(final_ + ".part"));
}

}  // namespace
}  // namespace kdw
