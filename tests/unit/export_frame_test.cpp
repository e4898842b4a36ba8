// The export frame: readiness, index checks, the last-error text, initialisation and release.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "core/export_frame.h"
#include "sample_config.h"
#include "state/state_codec.h"
#include "state_test_support.h"

namespace kdw {
namespace {

// Drives the library's entry frame through AppInitialize and Framed, with factories that supply an
// in-memory host and a chosen state store. The library state is global, so each test starts and
// ends by releasing the wizard and assigning a fresh LibraryState. The first group of tests checks
// results and error texts, the next a notice raised while loading state, and the last which
// product's files on disk receive each save. This pointer is set by MakeHost and is usable only
// while the library keeps that host.
test::MemoryHost* g_host = nullptr;  // the host the library uses, owned by the library

// Passed to AppInitialize as a factory. Each call makes a new host and redirects g_host to it, so
// a test sees the host of the latest attempt.
std::unique_ptr<HostEnvironment> MakeHost() {
    auto host = std::make_unique<test::MemoryHost>();
    host->files[host->directory + "KDWIZARD.CFG"] = EncodeConfigFile(test::SampleConfig(), BuildConfigKey());
    g_host = host.get();
    return host;
}
std::unique_ptr<StateStore> MakeStore() { return std::make_unique<MemoryStateStore>(); }

class ExportFrame : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        // The wizard is released while the rest of the library state is still in place. Assigning
        // the fresh state then drops the host, so g_host must be cleared with it.
        ReleaseWizard();
        Library() = LibraryState{};
        g_host = nullptr;
    }
    int16_t Init(const char* name, const char* password = "open-sesame") {
        return AppInitialize(name, password, &MakeHost, &MakeStore);
    }
};

TEST_F(ExportFrame, RefusesUntilInitialisedAndLeavesOutputsAlone) {
    int out = 42;
    // The body would set out to 7; the 42 checked below proves that the frame refused before
    // running it, not after.
    int16_t r = Framed([&]() -> int16_t { out = 7; return 1; });
    EXPECT_EQ(r, -1);
    EXPECT_EQ(out, 42);
    EXPECT_EQ(Library().LastErrorText,
              "The KDW_APP_Initialize function must called before you can call any other function.");

    // An empty name selects the default KDWIZARD.CFG, the one file that MakeHost provides.
    ASSERT_EQ(Init(""), 1) << Library().LastErrorText;
    EXPECT_EQ(Framed([&]() -> int16_t { out = 7; return 1; }), 1);
    EXPECT_EQ(out, 7);
    // A successful call also clears the text left by the earlier refusal.
    EXPECT_EQ(Library().LastErrorText, "");
}

TEST_F(ExportFrame, FailuresBecomeMinusOneAndAMessageCutTo255) {
    ASSERT_EQ(Init(""), 1);
    EXPECT_EQ(Framed([]() -> int16_t { throw EKDWError(std::string(300, 'x')); }), -1);
    EXPECT_EQ(Library().LastErrorText, std::string(255, 'x'));
    EXPECT_EQ(Framed([]() -> int16_t { throw 17; }), -1);  // not even our class escapes
    EXPECT_EQ(Library().LastErrorText, "An unexpected internal error occurred");
    // 0x181 has bits 8, 7 and 0 set. The result 1 shows that the two high bits are masked off and
    // bit 0 is kept.
    EXPECT_EQ(Framed([]() -> int16_t { return MaskedResult(0x181); }), 1);
    EXPECT_EQ(Library().LastErrorText, "");
}

TEST_F(ExportFrame, NumBoundIsInclusive) {
    // The bound is the highest valid index, not a count: with bound 15, 15 passes and 16 is
    // refused. Negative numbers are refused as well.
    struct Case { int num, bound; bool ok; } cases[] = {
        {0, 15, true}, {15, 15, true}, {16, 15, false}, {-1, 15, false}, {63, 63, true}, {64, 63, false},
    };
    for (const Case& c : cases) {
        if (c.ok) {
            EXPECT_NO_THROW(CheckNum(c.num, c.bound)) << c.num;
        } else {
            try {
                CheckNum(c.num, c.bound);
                ADD_FAILURE() << c.num << " accepted";
            } catch (const EKDWError& e) {
                EXPECT_STREQ(e.what(), "An invalid \"Num\" value was used");
            }
        }
    }
}

TEST_F(ExportFrame, ConfigFileNameRules) {
    // Everything up to the last slash, backslash or drive colon is dropped, and .CFG is added only
    // when the name has no extension, so shop.dat stays as it is. A null name is turned into an
    // empty string by the loop below before the call.
    struct Case { const char* given; const char* looked; } cases[] = {
        {"", "KDWIZARD.CFG"},
        {nullptr, "KDWIZARD.CFG"},
        {"SHOP", "SHOP.CFG"},
        {"D:\\elsewhere\\SHOP", "SHOP.CFG"},
        {"../up/shop.dat", "shop.dat"},
        {"C:SHOP", "SHOP.CFG"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeConfigFileName(c.given ? c.given : ""), c.looked) << c.given;

    // The file is only ever looked for in the host program's directory.
    EXPECT_EQ(Init("D:\\elsewhere\\Shop"), -1);
    ASSERT_NE(g_host, nullptr);
    EXPECT_EQ(g_host->looked.back(), "C:\\Programs\\Host\\Shop.CFG");
    // The message shows the path in upper case, while the lookup above kept the letters as given.
    EXPECT_EQ(Library().LastErrorText, "The C:\\PROGRAMS\\HOST\\SHOP.CFG configuration file is missing!");
    EXPECT_FALSE(Library().Initialized);
}

TEST_F(ExportFrame, WrongPasswordKeepsTheLibraryUninitialised) {
    // Differs from the right password only in case, so this also shows that the comparison is
    // case-sensitive. The good call below succeeds without a reset in between.
    EXPECT_EQ(Init("", "Open-Sesame"), -1);
    EXPECT_EQ(Library().LastErrorText, "A valid initialization Password is required");
    EXPECT_FALSE(Library().Initialized);
    EXPECT_EQ(Init(""), 1);
    EXPECT_TRUE(Library().Initialized);
}

TEST_F(ExportFrame, SecondInitialisationKeepsExactlyOneWizard) {
    ASSERT_EQ(Init(""), 1);
    // Kept only to compare addresses; it may dangle once a good second call has replaced the
    // wizard.
    TKDWizard* first = Library().ActiveWizard.get();
    // A failing second call keeps the first wizard and the library ready.
    EXPECT_EQ(Init("", "wrong"), -1);
    EXPECT_EQ(Library().ActiveWizard.get(), first);
    EXPECT_TRUE(Library().Initialized);
    EXPECT_EQ(Framed([]() -> int16_t { return 1; }), 1);
    // A good second call replaces it.
    EXPECT_EQ(Init(""), 1);
    // Only presence is checked, because a new wizard could be given the old one's address and a
    // comparison would prove nothing.
    EXPECT_NE(Library().ActiveWizard, nullptr);
    ReleaseWizard();
    EXPECT_EQ(Library().ActiveWizard, nullptr);
    ReleaseWizard();  // a second release finds nothing to do
}

}  // namespace
}  // namespace kdw

namespace kdw {
namespace {

// Reports a notice on each load while leaving the loading to the base class. The notice is set
// first, so the test relies on the base Load not clearing it.
class NoticeStore : public MemoryStateStore {
public:
    bool Load(WizardState& state, std::string& notice) override {
        notice = "The newest saved state was damaged; an earlier copy is used.";
        return MemoryStateStore::Load(state, notice);
    }
};

std::unique_ptr<StateStore> MakeNoticeStore() { return std::make_unique<NoticeStore>(); }

// Success normally leaves the error text empty; here the call returns 1 and the text carries the
// notice. The test has no fixture, so it resets the library itself at both ends.
TEST(ExportFrameNotice, RestoredStateIsReportedWithASuccessfulInitialisation) {
    ReleaseWizard();
    Library() = LibraryState{};
    EXPECT_EQ(AppInitialize("", "open-sesame", &MakeHost, &MakeNoticeStore), 1);
    EXPECT_TRUE(Library().Initialized);
    EXPECT_EQ(Library().LastErrorText, "The newest saved state was damaged; an earlier copy is used.");
    ReleaseWizard();
    Library() = LibraryState{};
}

}  // namespace
}  // namespace kdw

namespace kdw {
namespace {

// Two products beside the host program, each with its own password, and state files on disk.
test::StateScratchDir* g_stateDir = nullptr;

std::unique_ptr<HostEnvironment> MakeTwoProductHost() {
    auto host = std::make_unique<test::MemoryHost>();
    for (const auto& [file, product, password] :
         {std::tuple{"ALPHA.CFG", "Alpha Ledger", "alpha-pw"}, std::tuple{"BETA.CFG", "Beta Charts", "beta-pw"}}) {
        ConfigFile c = test::SampleConfig();
        c.SetText(ConfigField::ProductName, product);
        c.SetText(ConfigField::InitPassword, password);
        host->files[host->directory + file] = EncodeConfigFile(c, BuildConfigKey());
    }
    return host;
}

// The factory takes no arguments, so the folder comes from g_stateDir. The lambda reads it when it
// is called, so the pointer must be set before a path is asked for.
std::unique_ptr<StateStore> MakeFileStore() {
    return std::make_unique<FileStateStore>(std::make_unique<test::FsFileLayer>(),
                                            std::make_unique<test::TestUserProtector>(),
                                            [](const std::string& product) {
                                                return std::vector<std::string>{g_stateDir->Path(product + ".kds")};
                                            });
}

// Bucket 0 of every stored copy of a product's state (the file and its backup).
std::vector<int32_t> StoredBuckets(const std::string& product) {
    std::vector<int32_t> values;
    test::TestUserProtector user;
    // The main file is read before the backup, so front() is the newest value whenever the main
    // file exists. Missing files are skipped, and a product never saved gives an empty list.
    for (const std::string& path : {g_stateDir->Path(product + ".kds"), g_stateDir->Path(product + ".kds.bak")})
        if (std::filesystem::exists(path)) values.push_back(DecodeState(test::ReadBytes(path), user).UserBuckets[0]);
    return values;
}

class FileBackedInitialisation : public ::testing::Test {
protected:
    void SetUp() override {
        ReleaseWizard();
        Library() = LibraryState{};
        g_stateDir = &dir_;
    }
    void TearDown() override {
        // Released before g_stateDir is cleared and before dir_ is destroyed, so the wizard never
        // outlives its folder.
        ReleaseWizard();
        Library() = LibraryState{};
        g_stateDir = nullptr;
    }
    static int16_t Init(const char* name, const char* password) {
        return AppInitialize(name, password, &MakeTwoProductHost, &MakeFileStore);
    }
    test::StateScratchDir dir_;
};

// Each wizard saves into its own product's state: a refused second call neither writes the other
// product's state nor moves the first wizard there; a good one leaves the old wizard's last save
// in the old product's file.
TEST_F(FileBackedInitialisation, EachWizardKeepsItsOwnProductsState) {
    ASSERT_EQ(Init("ALPHA", "alpha-pw"), 1) << Library().LastErrorText;
    ASSERT_EQ(Framed([] { Wizard().SetUserBucket(0, 11, false); return int16_t{1}; }), 1);

    EXPECT_EQ(Init("BETA", "wrong"), -1);
    EXPECT_EQ(Library().LastErrorText, "A valid initialization Password is required");
    EXPECT_TRUE(StoredBuckets("Beta Charts").empty()) << "a refused call writes no state";
    ASSERT_EQ(Framed([] { Wizard().SetUserBucket(0, 12, false); return int16_t{1}; }), 1);
    // Each bucket change was saved at once: the second save put 12 in the main file and moved 11
    // to the backup.
    EXPECT_EQ(StoredBuckets("Alpha Ledger"), (std::vector<int32_t>{12, 11}));
    EXPECT_TRUE(StoredBuckets("Beta Charts").empty()) << "the first wizard still saves into its own file";

    ASSERT_EQ(Init("BETA", "beta-pw"), 1) << Library().LastErrorText;
    ASSERT_EQ(Framed([] { Wizard().SetUserBucket(0, 21, false); return int16_t{1}; }), 1);
    ReleaseWizard();
    // Both Beta copies are checked, since a stray save by the old wizard could by now have moved
    // to the backup.
    for (int32_t v : StoredBuckets("Beta Charts")) EXPECT_NE(v, 12) << "the old wizard's state reached Beta's files";
    EXPECT_EQ(StoredBuckets("Beta Charts").front(), 21);
    EXPECT_EQ(StoredBuckets("Alpha Ledger").front(), 12);
}

}  // namespace
}  // namespace kdw
