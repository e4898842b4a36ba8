// Kdw32.dll loaded by a test host: initialisation against real files beside the program, the
// readiness rule, and the last-error text as a host sees it.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cipher/kdg_crypto.h"
#include "common/text.h"
#include "core/library_version.h"
#include "config_beside.h"
#include "kdw32_loader.h"
#include "sample_config.h"

namespace kdw {
namespace {

// Drives the library through its exports and compares return codes, output values and the
// last-error text exactly. Tests on the Dll fixture get a library loaded for them alone and a
// DLLTEST.CFG written beside the program, then make the library fail or succeed through Initialize
// and read the outcome back. The initialised state and the last-error text belong to the loaded
// module, so the order of calls within a test matters. The lifetime test stands outside the
// fixture because it controls loading and unloading itself.
const char* kPassword = "open-sesame";

// GoogleTest builds a new fixture object per test, so lib loads the module before SetUp and frees
// it after the test, and each test starts uninitialised.
class Dll : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lib.Loaded()) << "Kdw32.dll not found beside the test program";
        // An export that was not found is a null pointer; the fatal assertion here keeps the test
        // body from calling through it.
        ASSERT_TRUE(lib.Initialize && lib.GetLastErrorText && lib.ShowLastError && lib.GetWizardVersion &&
                    lib.GetPublishedVersion);
        test::WriteConfig(test::SampleConfig(), "DLLTEST");
    }
    test::Kdw32Library lib;
};

TEST_F(Dll, FramedExportsRefuseBeforeInitialisation) {
    EXPECT_EQ(lib.LastError(), "");
    // Odd starting values, so that a refused call which still wrote its outputs would show.
    short major = -7, minor = -7;
    unsigned short release = 77;
    EXPECT_EQ(lib.GetWizardVersion(&major, &minor, &release), -1);
    EXPECT_EQ(major, -7);
    EXPECT_EQ(release, 77);
    EXPECT_EQ(lib.LastError(),
              "The KDW_APP_Initialize function must called before you can call any other function.");
    EXPECT_EQ(lib.LastError(), lib.LastError()) << "reading the text must not clear it";
    // A null argument and a pointer to a null buffer both give 0, not the -1 of the framed
    // exports.
    EXPECT_EQ(lib.GetLastErrorText(nullptr), 0);
    char* none = nullptr;
    EXPECT_EQ(lib.GetLastErrorText(&none), 0);
}

TEST_F(Dll, InitialisesFromTheProgramDirectoryOnly) {
    // Directory part dropped, ".CFG" added: DLLTEST.CFG beside the program is found.
    ASSERT_EQ(lib.Initialize("Z:\\nowhere\\at\\all\\DllTest", kPassword), 1) << lib.LastError();
    EXPECT_EQ(lib.LastError(), "");
    short major = 0, minor = 0;
    unsigned short release = 0;
    ASSERT_EQ(lib.GetWizardVersion(&major, &minor, &release), 1);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 36);
    EXPECT_EQ(release, 0);
    ASSERT_EQ(lib.GetPublishedVersion(&major, &minor, &release), 1);
    EXPECT_EQ(major, 3);
    EXPECT_EQ(minor, 50);
    EXPECT_EQ(release, 2);
    // One missing output among three is enough to refuse the call.
    EXPECT_EQ(lib.GetPublishedVersion(nullptr, &minor, &release), -1);
    EXPECT_EQ(lib.LastError(), "An output argument is missing (NULL)");
}

TEST_F(Dll, ReportsEachBadConfigurationWithItsText) {
    std::vector<uint8_t> good = EncodeConfigFile(test::SampleConfig(), BuildConfigKey());
    std::vector<uint8_t> changed = good;
    // One flipped bit; the encoded file must be longer than 1234 bytes for this index to be valid.
    changed[1234] ^= 0x20;
    test::WriteBeside("CHANGED.CFG", changed);
    ConfigFile old = test::SampleConfig();
    old.SetSingle(ConfigField::FormatVersion, 1.07f);
    test::WriteConfig(old, "OLD");
    // A file left by an earlier run would defeat the missing-file case.
    DeleteFileA((test::ProgramDirectory() + "ABSENT.CFG").c_str());

    // The names also vary in form: mixed case without an extension, and one with ".CFG" already
    // there. The wrong password differs from the right one in case alone, and a null password gets
    // the same text.
    struct Case { const char* name; const char* password; std::string message; } cases[] = {
        {"Absent", kPassword, "The " + UpperCase(test::ProgramDirectory()) + "ABSENT.CFG configuration file is missing!"},
        {"Changed", kPassword, std::string("The ") + kWizardDisplayName + " configuration file is invalid!"},
        {"OLD.CFG", kPassword,
         std::string(kWizardDisplayName) +
             " configuration file version 1.08 was expected but version 1.07 was found!  Please call "
         "Harrow Lane Software technical support at 555-0100, fax 555-0101 or send e-mail to help@harrow.example."},
        {"DllTest", "OPEN-SESAME", "A valid initialization Password is required"},
        {"DllTest", nullptr, "A valid initialization Password is required"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lib.Initialize(c.name, c.password), -1) << c.name;
        // Read before the version call below, whose own refusal replaces the text.
        EXPECT_EQ(lib.LastError(), c.message) << c.name;
        short major, minor;
        unsigned short release;
        EXPECT_EQ(lib.GetWizardVersion(&major, &minor, &release), -1) << "still refused after " << c.name;
    }
}

TEST_F(Dll, LongMessagesAreCutTo255Characters) {
    // The fixed wording and the name already make 4 + 240 + 35 = 279 characters, so the message
    // exceeds 255 whatever the directory.
    std::string name(240, 'N');
    ASSERT_EQ(lib.Initialize(name.c_str(), kPassword), -1);
    std::string expected = "The " + UpperCase(test::ProgramDirectory()) + name + ".CFG configuration file is missing!";
    ASSERT_GT(expected.size(), 255u);
    EXPECT_EQ(lib.LastError(), expected.substr(0, 255));
}

// The sized call writes at most Size bytes, the text cut to fit and always ended by a zero, and
// leaves every byte beyond them alone; without a buffer or room it writes nothing.
TEST_F(Dll, SizedLastErrorWritesWhatFitsAndNoMore) {
    // Fetched by name because the loader's GetLastErrorText member is bound to
    // KDW_APP_GetLastError, which takes no size.
    auto text = lib.Get(&KDW_APP_GetLastErrorText, "KDW_APP_GetLastErrorText");
    ASSERT_NE(text, nullptr);
    const std::string name(240, 'N');
    ASSERT_EQ(lib.Initialize(name.c_str(), kPassword), -1);
    const std::string message = lib.LastError();
    ASSERT_EQ(message.size(), 255u);
    // Size 1 leaves room for the ending zero alone, 255 loses one character, 256 just holds the
    // whole text, and 300 gains nothing more.
    for (int size : {1, 2, 40, 255, 256, 300}) {
        std::vector<char> buffer(400, '#');
        EXPECT_EQ(text(buffer.data(), size), 1) << size;
        const size_t copied = std::min<size_t>(static_cast<size_t>(size) - 1, 255);
        EXPECT_EQ(std::string(buffer.data()), message.substr(0, copied)) << size;
        // Counting starts after the ending zero. For size 40, 39 characters are copied, the zero
        // is at index 39, and the 360 bytes from 40 to 399 must still be '#'. For size 300 this
        // covers unused bytes inside the given size too.
        EXPECT_EQ(std::count(buffer.begin() + static_cast<long>(copied) + 1, buffer.end(), '#'),
                  static_cast<long>(buffer.size() - copied - 1)) << "bytes beyond the text, size " << size;
    }
    char untouched[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(text(nullptr, 256), 0);
    EXPECT_EQ(text(untouched, 0), 0);
    EXPECT_EQ(text(untouched, -1), 0);
    EXPECT_EQ(std::string(untouched, 4), "####");
    EXPECT_EQ(lib.LastError(), message) << "reading the text must not change it";
}

// Uses no fixture: a lib member would keep the module loaded throughout, and the reload would meet
// the old state.
TEST(DllLifetime, UnloadReleasesTheWizard) {
    test::WriteConfig(test::SampleConfig(), "DLLTEST");
    short a, b;
    unsigned short c;
    {
        test::Kdw32Library first;
        ASSERT_EQ(first.Initialize("DLLTEST", kPassword), 1);
        test::Kdw32Library second;  // the same loaded module: one library state
        EXPECT_EQ(second.GetWizardVersion(&a, &b, &c), 1);
    }
    // The last unload released the wizard; a fresh load starts over.
    test::Kdw32Library fresh;
    EXPECT_EQ(fresh.GetWizardVersion(&a, &b, &c), -1);
}

}  // namespace
}  // namespace kdw
