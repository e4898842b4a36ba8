// The commands as a vendor runs them: exit status, messages, and files written or left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "config/config_file.h"
#include "core/library_version.h"
#include "kdwcfg_commands.h"
#include "scratch_dir.h"

namespace kdw::kdwcfg {
namespace {

using testing::ReadText;
using testing::ScratchDir;

const std::string kExamplePath = KDW_SOURCE_DIR "/examples/vendor.toml";

struct Outcome {
    int status;
    std::string out, err;
};

Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunKdwcfg(args, out, err);
    return {status, out.str(), err.str()};
}

class KdwcfgCommands : public ::testing::Test {
protected:
    // The example built into the scratch directory.
    std::string buildExample(const std::string& name = "KDWIZARD.CFG") {
        const std::string path = dir.File(name);
        const Outcome r = run({"build", kExamplePath, "-o", path});
        EXPECT_EQ(r.status, 0) << r.err;
        return path;
    }
    std::string writeConfig(const std::string& name, const std::vector<uint8_t>& bytes) {
        return dir.Write(name, std::string(bytes.begin(), bytes.end()));
    }

    ScratchDir dir;
};

TEST_F(KdwcfgCommands, BuildDumpBuildGivesTheSameFile) {
    const std::string first = buildExample("FIRST.CFG");
    const Outcome dumped = run({"dump", first, "-o", dir.File("dumped.toml")});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_EQ(dumped.err, "");  // nothing the dump could not describe
    ASSERT_EQ(run({"build", dir.File("dumped.toml"), "-o", dir.File("SECOND.CFG")}).status, 0);
    EXPECT_EQ(ReadText(first), ReadText(dir.File("SECOND.CFG")));

    // Without -o the dump goes to standard output, the same text.
    const Outcome toStdout = run({"dump", first});
    EXPECT_EQ(toStdout.out, ReadText(dir.File("dumped.toml")));
}

TEST_F(KdwcfgCommands, VerifyAcceptsAGoodFileWithASummaryLine) {
    const Outcome r = run({"verify", buildExample()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("good"), std::string::npos);
    EXPECT_NE(r.out.find("Ledgerly Home Budget 4"), std::string::npos);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
}

TEST_F(KdwcfgCommands, VerifyRefusesDamagedFilesWithTheReadersMessage) {
    const std::string good = ReadText(buildExample());
    const std::string invalid = std::string("The ") + kWizardDisplayName + " configuration file is invalid!";
    std::string changedFirst = good, changedMiddle = good, changedLast = good;
    changedFirst[0] ^= 0x01;
    changedMiddle[good.size() / 2] ^= 0x40;
    changedLast[good.size() - 1] ^= 0x80;
    const std::string damaged[] = {changedFirst, changedMiddle, changedLast, good.substr(0, good.size() - 1),
                                   good.substr(1), "", good + "x"};
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        const std::string path = dir.Write("DAMAGED.CFG", bytes);
        const Outcome r = run({"verify", path});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, path + ": " + invalid + "\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(KdwcfgCommands, VerifyReportsAnOlderFormatVersion) {
    std::string source = ReadText(kExamplePath);
    const size_t at = source.find("FormatVersion = 1.08");
    ASSERT_NE(at, std::string::npos);
    source.replace(at, 20, "FormatVersion = 1.07");
    const Outcome built = run({"build", dir.Write("old.toml", source), "-o", dir.File("OLD.CFG")});
    ASSERT_EQ(built.status, 0) << built.err;

    const Outcome r = run({"verify", dir.File("OLD.CFG")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, dir.File("OLD.CFG") + ": " + kWizardDisplayName +
                         " configuration file version 1.08 was expected but version 1.07 was "
                         "found!  Please call Larchmont Softworks, Inc. technical support at 518-555-0142, fax "
                         "518-555-0143 or send e-mail to help@larchmont.example.\n");
}

TEST_F(KdwcfgCommands, VerifyMessageShowsVendorTextsAsUtf8) {
    const std::string source = "[record]\nFormatVersion = 1.07\nVendorName = \"M\u00FCller & S\u00F6hne\"\n";
    ASSERT_EQ(run({"build", dir.Write("v.toml", source), "-o", dir.File("V.CFG")}).status, 0);
    const Outcome r = run({"verify", dir.File("V.CFG")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Please call M\u00FCller & S\u00F6hne technical support"), std::string::npos) << r.err;
}

TEST_F(KdwcfgCommands, FailedBuildWritesNothing) {
    const struct {
        std::string source;
        std::string messageAfterFileName;
    } cases[] = {
        {"[record]\nTaxMode = 3\nTaxProvince = \"NYC\"\n", ":3: TaxProvince: text is 3 characters long; at most 2 fit"},
        {"[record]\nUnknownField = 1\n", ":2: UnknownField: unknown key in [record]"},
        {"[record]\nMailPort = 70000\n", ":2: MailPort: 70000 is out of range 0..65535"},
        {"[[SalesItem]]\nPrice1 = \"cheap\"\n", ":2: SalesItem[0].Price1: expected a number"},
        {"ServerList = [\"a\"\n", ":1:19: TOML syntax error:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ScratchDir scratch;
        const std::string source = scratch.Write("vendor.toml", c.source);
        const Outcome r = run({"build", source, "-o", scratch.File("KDWIZARD.CFG")});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.starts_with(source + c.messageAfterFileName)) << r.err;
        EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"vendor.toml"});  // no output, no temporary
    }
}

TEST_F(KdwcfgCommands, FailedBuildLeavesAnExistingFileAlone) {
    const std::string path = buildExample();
    const std::string before = ReadText(path);
    const Outcome r = run({"build", dir.Write("bad.toml", "[record]\nTaxMode = -1\n"), "-o", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadText(path), before);
}

TEST_F(KdwcfgCommands, UnwritableOutputFailsWithoutLeftovers) {
    const Outcome missingDir = run({"build", kExamplePath, "-o", dir.File("no-such-dir/KDWIZARD.CFG")});
    EXPECT_EQ(missingDir.status, 1);
    EXPECT_NE(missingDir.err.find("no-such-dir/KDWIZARD.CFG"), std::string::npos) << missingDir.err;
    EXPECT_TRUE(dir.Entries().empty());

    // The temporary file is written, but it cannot replace a directory: it must not stay behind.
    std::filesystem::create_directory(dir.File("KDWIZARD.CFG"));
    const Outcome overDir = run({"build", kExamplePath, "-o", dir.File("KDWIZARD.CFG")});
    EXPECT_EQ(overDir.status, 1);
    EXPECT_TRUE(overDir.err.starts_with(dir.File("KDWIZARD.CFG") + ": ")) << overDir.err;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"KDWIZARD.CFG"});
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("KDWIZARD.CFG")));
}

TEST_F(KdwcfgCommands, MissingInputFileIsNamed) {
    for (const char* command : {"verify", "dump"}) {
        const Outcome r = run({command, dir.File("ABSENT.CFG")});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.starts_with(dir.File("ABSENT.CFG") + ": ")) << r.err;
    }
}

TEST_F(KdwcfgCommands, DumpWarnsAboutBytesTheSourceCannotDescribe) {
    ConfigFile config;
    config.record[600] = 0x5A;  // between two fields: no key of the source covers it
    const std::string path = writeConfig("FOREIGN.CFG", EncodeConfigFile(config, BuildConfigKey()));
    const Outcome r = run({"dump", path});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("[record]"), std::string::npos);
    EXPECT_TRUE(r.err.starts_with(path + ": warning: ")) << r.err;

    ConfigFile outOfRange;
    outOfRange.modules.push_back(ModuleRecord{200, "Too high", 0, {}});
    const Outcome r2 = run({"dump", writeConfig("MODULE.CFG", EncodeConfigFile(outOfRange, BuildConfigKey()))});
    EXPECT_EQ(r2.status, 0);
    EXPECT_NE(r2.err.find("cannot be built again"), std::string::npos) << r2.err;
    EXPECT_NE(r2.err.find("Module[0].Number: 200 is out of range 0..63"), std::string::npos) << r2.err;
}

TEST_F(KdwcfgCommands, WrongCommandLinesGiveUsageAndStatus2) {
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"frobnicate", "x"},
        {"build", "vendor.toml"},                       // no -o
        {"build", "-o", "OUT.CFG"},                     // no source
        {"build", "a.toml", "b.toml", "-o", "OUT.CFG"},
        {"build", "a.toml", "-o"},
        {"build", "a.toml", "-o", "A", "-o", "B"},
        {"verify"},
        {"verify", "a.cfg", "-o", "x"},
        {"dump", "a.cfg", "--verbose"},
        {"--help", "extra"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(::testing::PrintToString(line));
        const Outcome r = run(line);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.starts_with("usage: kdwcfg build")) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(KdwcfgCommands, HelpDescribesEveryRecordField) {
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const FieldInfo& info : ConfigFields())
        EXPECT_NE(r.out.find("\n  " + std::string(info.name) + " "), std::string::npos) << info.name;
    for (const char* key : {"[[SalesItem]]", "[[Country]]", "[[Module]]", "[[OptionRecord]]", "LicenseText",
                            "CountryLines", "ReservedText5"})
        EXPECT_NE(r.out.find(key), std::string::npos) << key;
}

}  // namespace
}  // namespace kdw::kdwcfg
