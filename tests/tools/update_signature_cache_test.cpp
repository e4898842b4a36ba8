// orderd's kept update signature check: kept while the update and its .sig stay as they were,
// checked again after any change to either, also one that keeps size and modification time, and
// not kept for files changed just before the check began.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "scratch_dir.h"
#include "update_signature_cache.h"
#include "update_signature_file.h"
#include "update_signing.h"

namespace orderd {
namespace {

using kdw::kdwcfg::testing::ScratchDir;

// Writes the file anew and gives it back the modification time it had, as a copy that keeps
// times does.
void RewriteKeepingItsTime(const ScratchDir& dir, const std::string& name, const std::string& content) {
    struct stat before {};
    ASSERT_EQ(::stat(dir.File(name).c_str(), &before), 0);
    dir.Write(name, content);
    const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.File(name).c_str(), times, 0), 0);
}

class SignatureCache : public ::testing::Test {
protected:
    void SetUp() override {
        update_ = dir_.Write("setup.exe", "first build");
        Sign();
        key_ = kdw::signing::ReadUpdatePublicKey(pair_.PublicKeyPem);
    }
    void Sign() {
        kdw::signing::UpdateSignatureFile file;
        file.Statement = {"setup.exe", {2, 36, 7}, kdw::signing::DigestOfFile(update_)};
        file.Signature = kdw::signing::SignUpdateStatement(pair_.PrivateKeyPem, file.Statement);
        dir_.Write("setup.exe.sig", kdw::signing::SignatureFileText(file));
    }
    // Runs the check the cache asks for, if any; whether there was one.
    bool CheckedAgain() {
        const std::optional<UpdateSignatureCache::Check> check = cache_.Needed(update_, key_);
        if (check) cache_.Keep(*check, check->Run());
        return check.has_value();
    }
    bool Offered() { return cache_.Latest(update_, key_).signature.has_value(); }

    ScratchDir dir_;
    kdw::signing::UpdateKeyPair pair_ = kdw::signing::MakeUpdateKeyPair();
    kdw::UpdatePublicKey key_{};
    std::string update_;
    UpdateSignatureCache cache_;
};

TEST_F(SignatureCache, KeptWhileTheFilesStayAsTheyWereAndCheckedAgainAfterAnyChange) {
    // Files changed within a timestamp's grain of the check could change again unseen: the
    // result serves, and the next request checks again.
    EXPECT_TRUE(CheckedAgain());
    EXPECT_TRUE(Offered());
    EXPECT_TRUE(CheckedAgain());
    // Past that grain (two seconds, as coarse as any file system's), the result is kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_TRUE(CheckedAgain());
    EXPECT_FALSE(CheckedAgain());
    EXPECT_TRUE(Offered());

    RewriteKeepingItsTime(dir_, "setup.exe", "other build");  // the same size, not signed again
    EXPECT_TRUE(CheckedAgain());
    EXPECT_FALSE(Offered());
    Sign();
    EXPECT_TRUE(CheckedAgain());
    EXPECT_TRUE(Offered());
    std::filesystem::remove(update_ + ".sig");
    EXPECT_TRUE(CheckedAgain());
    EXPECT_FALSE(Offered());
    EXPECT_EQ(cache_.Latest(update_, key_).problem, "cannot read " + update_ + ".sig (made by kdwcfg sign)");
}

}  // namespace
}  // namespace orderd
