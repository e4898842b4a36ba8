// Kdw32.dll loaded by a test host: initialisation against real files beside the program, the
// readiness rule, and the last-error text as a host sees it.
#include <windows.h>

#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "cipher/kdg_crypto.h"
#include "common/text.h"
#include "kdw32_loader.h"
#include "sample_config.h"

namespace kdw {
namespace {

const char* kPassword = "open-sesame";

// Tests run in parallel and share the program directory: each file appears whole or not at all.
void WriteBeside(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = test::ProgramDirectory() + name;
    const std::string temp = path + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << temp;
    }
    ASSERT_TRUE(MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) << path;
}

class Dll : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lib.Loaded()) << "Kdw32.dll not found beside the test program";
        ASSERT_TRUE(lib.Initialize && lib.GetLastErrorText && lib.ShowLastError && lib.GetWizardVersion &&
                    lib.GetPublishedVersion);
        WriteBeside("DLLTEST.CFG", EncodeConfigFile(test::SampleConfig(), BuildConfigKey()));
    }
    test::Kdw32Library lib;
};

TEST_F(Dll, FramedExportsRefuseBeforeInitialisation) {
    EXPECT_EQ(lib.LastError(), "");
    short major = -7, minor = -7;
    unsigned short release = 77;
    EXPECT_EQ(lib.GetWizardVersion(&major, &minor, &release), -1);
    EXPECT_EQ(major, -7);
    EXPECT_EQ(release, 77);
    EXPECT_EQ(lib.LastError(),
              "The KDW_APP_Initialize function must called before you can call any other function.");
    EXPECT_EQ(lib.LastError(), lib.LastError()) << "reading the text must not clear it";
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
    EXPECT_EQ(lib.GetPublishedVersion(nullptr, &minor, &release), -1);
    EXPECT_EQ(lib.LastError(), "An output argument is missing (NULL)");
}

TEST_F(Dll, ReportsEachBadConfigurationWithItsText) {
    std::vector<uint8_t> good = EncodeConfigFile(test::SampleConfig(), BuildConfigKey());
    std::vector<uint8_t> changed = good;
    changed[1234] ^= 0x20;
    WriteBeside("CHANGED.CFG", changed);
    ConfigFile old = test::SampleConfig();
    old.SetSingle(ConfigField::FormatVersion, 1.07f);
    WriteBeside("OLD.CFG", EncodeConfigFile(old, BuildConfigKey()));
    DeleteFileA((test::ProgramDirectory() + "ABSENT.CFG").c_str());

    struct Case { const char* name; const char* password; std::string message; } cases[] = {
        {"Absent", kPassword, "The " + UpperCase(test::ProgramDirectory()) + "ABSENT.CFG configuration file is missing!"},
        {"Changed", kPassword, "The Ferngate Quillex configuration file is invalid!"},
        {"OLD.CFG", kPassword,
         "Ferngate Quillex configuration file version 1.08 was expected but version 1.07 was found!  Please call "
         "Harrow Lane Software technical support at 555-0100, fax 555-0101 or send e-mail to help@harrow.example."},
        {"DllTest", "OPEN-SESAME", "A valid initialization Password is required"},
        {"DllTest", nullptr, "A valid initialization Password is required"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lib.Initialize(c.name, c.password), -1) << c.name;
        EXPECT_EQ(lib.LastError(), c.message) << c.name;
        short major, minor;
        unsigned short release;
        EXPECT_EQ(lib.GetWizardVersion(&major, &minor, &release), -1) << "still refused after " << c.name;
    }
}

TEST_F(Dll, LongMessagesAreCutTo255Characters) {
    std::string name(240, 'N');
    ASSERT_EQ(lib.Initialize(name.c_str(), kPassword), -1);
    std::string expected = "The " + UpperCase(test::ProgramDirectory()) + name + ".CFG configuration file is missing!";
    ASSERT_GT(expected.size(), 255u);
    EXPECT_EQ(lib.LastError(), expected.substr(0, 255));
}

TEST(DllLifetime, UnloadReleasesTheWizard) {
    WriteBeside("DLLTEST.CFG", EncodeConfigFile(test::SampleConfig(), BuildConfigKey()));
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
