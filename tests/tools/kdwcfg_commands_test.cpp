// The commands as a vendor runs them: exit status, messages, and files written or left alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "config/config_file.h"
#include "core/library_version.h"
#include "kdwcfg_commands.h"
#include "scratch_dir.h"
#include "update_signature_file.h"
#include "update_signature_text.h"
#include "update_signing.h"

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

// The wizard says only that the file is invalid; verify says what it found.
TEST_F(KdwcfgCommands, VerifyRefusesDamagedFilesSayingWhy) {
    const std::string good = ReadText(buildExample());
    const std::string digest = "its digest does not match its content: the file was changed or cut after it was "
                               "built, or it was built with other configuration key pieces than this build's";
    std::string changedFirst = good, changedMiddle = good, changedLast = good;
    changedFirst[0] ^= 0x01;
    changedMiddle[good.size() / 2] ^= 0x40;
    changedLast[good.size() - 1] ^= 0x80;
    const struct {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {changedFirst, digest},
        {changedMiddle, digest},
        {changedLast, digest},
        {good.substr(0, good.size() - 1), digest},
        {good.substr(1), digest},
        {good + "x", digest},
        {"", "it is 0 bytes long; a configuration file has 2028 to 65535 bytes (cut short, or not a configuration "
             "file?)"},
        {std::string(70000, 'x'), "it is 70000 bytes long; a configuration file has 2028 to 65535 bytes (cut short, "
                                  "or not a configuration file?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        const std::string path = dir.Write("DAMAGED.CFG", c.bytes);
        const Outcome r = run({"verify", path});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, path + ": not a good configuration file: " + c.reason + "\n");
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
    const std::string source = "[record]\nProductName = \"P\"\nInitPassword = \"i\"\nFormatVersion = 1.07\n"
                               "VendorName = \"M\u00FCller & S\u00F6hne\"\n";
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
        {"keygen", "private.pem"},
        {"keygen", "private.pem", "public.pem", "-o", "x"},
        {"sign", "private.pem"},
        {"sign", "private.pem", "a", "b", "--version", "1.00.0"},
        {"sign", "private.pem", "setup.exe"},  // no version
        {"sign", "private.pem", "setup.exe", "--version"},
        {"sign", "private.pem", "setup.exe", "--version", "1.00.0", "--version", "1.00.1"},
        {"sign", "private.pem", "setup.exe", "--version", "1.00.0", "--key", "k.pem"},
        {"verify-update", "setup.exe"},  // no key
        {"verify-update", "setup.exe", "--config", "K.CFG", "--key", "k.pem"},
        {"verify-update", "--key", "k.pem"},
        {"verify-update", "setup.exe", "--key", "k.pem", "-o", "x"},
        {"verify", "K.CFG", "--name", "x"},
        {"pubkey"},
        {"pubkey", "public.pem", "-o", "x"},
        {"pin"},
        {"pin", "server.pem", "other.pem"},
        {"pin", "server.pem", "-o", "x"},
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

// The hexadecimal key of the line that keygen and pubkey print for the configuration source.
std::string sourceLineKey(const std::string& out) {
    const std::string prefix = "UpdatePublicKey = \"";
    const size_t at = out.find(prefix);
    return at == std::string::npos ? "" : out.substr(at + prefix.size(), 128);
}

TEST_F(KdwcfgCommands, KeygenSignAndTheConfigurationAgree) {
    const std::string privatePath = dir.File("vendor.pem"), publicPath = dir.File("vendor.pub");
    const Outcome made = run({"keygen", privatePath, publicPath});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string privatePem = ReadText(privatePath);
    EXPECT_TRUE(privatePem.starts_with("-----BEGIN PRIVATE KEY-----")) << privatePem;
    EXPECT_TRUE(ReadText(publicPath).starts_with("-----BEGIN PUBLIC KEY-----"));
    struct stat info {};
    ASSERT_EQ(::stat(privatePath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The private key is never shown, not even a line of it.
    for (const std::string& line : {privatePem.substr(28, 40), privatePem.substr(privatePem.size() - 60, 30)})
        EXPECT_EQ(made.out.find(line), std::string::npos) << made.out;

    // The printed line goes into the source; the built file carries the key, and verify shows it.
    const std::string keyHex = sourceLineKey(made.out);
    ASSERT_EQ(keyHex.size(), 128u) << made.out;
    EXPECT_EQ(sourceLineKey(run({"pubkey", publicPath}).out), keyHex);
    EXPECT_EQ(sourceLineKey(run({"pubkey", privatePath}).out), keyHex);
    const std::string withKey = dir.Write(
        "with_key.toml", "[record]\nProductName = \"Signed\"\nInitPassword = \"i\"\nUpdatePublicKey = \"" + keyHex + "\"\n");
    ASSERT_EQ(run({"build", withKey, "-o", dir.File("KEYED.CFG")}).status, 0);
    const std::string cfgText = ReadText(dir.File("KEYED.CFG"));
    const std::vector<uint8_t> cfg(cfgText.begin(), cfgText.end());
    const UpdatePublicKey configured = DecodeConfigFile(cfg, BuildConfigKey()).UpdateKey();
    EXPECT_EQ(signing::PublicKeyText(configured), keyHex);
    EXPECT_NE(run({"verify", dir.File("KEYED.CFG")}).out.find("update key " + keyHex.substr(0, 16) + "..."),
              std::string::npos);
    EXPECT_NE(run({"verify", buildExample()}).out.find("no update key"), std::string::npos);

    // sign prints the signature file and writes it beside the file: the name defaults to the
    // file's own, the version is given; it matches the configured key.
    const std::string update = dir.Write("setup.exe", std::string(100000, 'u') + "end");
    const Outcome signedUpdate = run({"sign", privatePath, update, "--version", "2.36.7"});
    ASSERT_EQ(signedUpdate.status, 0) << signedUpdate.err;
    const std::string sigText = ReadText(update + ".sig");
    EXPECT_TRUE(signedUpdate.out.starts_with(sigText)) << signedUpdate.out;
    const UpdateStatement expected{"setup.exe", {2, 36, 7}, signing::DigestOfFile(update)};
    EXPECT_TRUE(sigText.starts_with(UpdateStatementText(expected) + "signature ")) << sigText;
    const signing::SignatureFileReading reading = signing::ReadSignatureFile(sigText);
    ASSERT_TRUE(reading.File) << reading.Message;
    EXPECT_EQ(reading.File->Statement, expected);
    EXPECT_TRUE(signing::UpdateStatementSigned(configured, expected, reading.File->Signature));
    // The signature binds the name and the version as well as the bytes.
    for (const UpdateStatement& other : {UpdateStatement{"SETUP.EXE", {2, 36, 7}, expected.FileDigest},
                                         UpdateStatement{"setup.exe", {2, 36, 8}, expected.FileDigest},
                                         UpdateStatement{"setup.exe", {2, 36, 7}, signing::DigestOfText("other")}})
        EXPECT_FALSE(signing::UpdateStatementSigned(configured, other, reading.File->Signature)) << other.Name;

    // -o puts the signature elsewhere, --name signs for the name it is published under.
    ASSERT_EQ(run({"sign", privatePath, update, "--version", "2.36.7", "--name", "Setup-2.36.exe", "-o",
                   dir.File("other.sig")})
                  .status,
              0);
    const signing::SignatureFileReading named = signing::ReadSignatureFile(ReadText(dir.File("other.sig")));
    ASSERT_TRUE(named.File) << named.Message;
    EXPECT_EQ(named.File->Statement.Name, "Setup-2.36.exe");
}

// verify-update says good, or the first thing that is wrong, with exit status 0 or 1.
TEST_F(KdwcfgCommands, VerifyUpdateSaysWhyASignatureDoesNotHold) {
    const std::string privatePath = dir.File("vendor.pem"), publicPath = dir.File("vendor.pub");
    ASSERT_EQ(run({"keygen", privatePath, publicPath}).status, 0);
    ASSERT_EQ(run({"keygen", dir.File("other.pem"), dir.File("other.pub")}).status, 0);
    const std::string keyHex = sourceLineKey(run({"pubkey", publicPath}).out);
    const std::string keyed =
        dir.Write("keyed.toml", "[record]\nProductName = \"Signed\"\nInitPassword = \"i\"\nUpdatePublicKey = \"" + keyHex + "\"\n");
    ASSERT_EQ(run({"build", keyed, "-o", dir.File("KEYED.CFG")}).status, 0);
    const std::string update = dir.Write("setup.exe", std::string(70001, 'u'));
    ASSERT_EQ(run({"sign", privatePath, update, "--version", "2.36.7"}).status, 0);
    const std::string sig = update + ".sig";
    const std::string sigText = ReadText(sig);
    const std::string changed = dir.Write("changed.exe", std::string(70000, 'u') + "v");
    // The same file signed under another name and in the first format.
    const std::string renamed = dir.Write("renamed.sig", sigText);
    const std::string oldFormat = dir.Write("old.sig", signing::SignatureText(signing::SignUpdateDigest(
                                                           ReadText(privatePath), signing::DigestOfFile(update))) +
                                                           "\n");
    std::string damaged = sigText;
    damaged[damaged.size() - 10] = damaged[damaged.size() - 10] == '0' ? '1' : '0';
    const std::string damagedSig = dir.Write("damaged.sig", damaged);
    const std::string garbled = dir.Write("garbled.sig", "Kdw32 update signature 2\nname setup.exe\nversion 2.36\n");
    const std::string future = dir.Write("future.sig", "Kdw32 update signature 3\nname setup.exe\n");
    const std::string cfg = dir.File("KEYED.CFG");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string said;  // in the output when good, in the message otherwise
    } cases[] = {
        {{"verify-update", update, "--config", cfg}, 0, update + ": good: signed for \"setup.exe\" version 2.36.7 with key " + keyHex.substr(0, 16)},
        {{"verify-update", update, "--key", publicPath, "--version", "2.36.7", "--name", "setup.exe"}, 0, ": good: "},
        {{"verify-update", update, "--key", dir.File("other.pub")}, 1, sig + ": wrong key: "},
        {{"verify-update", update, "--key", publicPath, "--sig", damagedSig}, 1, damagedSig + ": wrong key: "},
        {{"verify-update", changed, "--key", publicPath, "--sig", sig, "--name", "setup.exe"}, 1,
         sig + ": digest differs: the file is not the one that was signed"},
        {{"verify-update", changed, "--key", publicPath, "--sig", renamed}, 1,
         renamed + ": name differs: signed for \"setup.exe\", not \"changed.exe\""},
        {{"verify-update", update, "--key", publicPath, "--name", "setup2.exe"}, 1, "name differs"},
        {{"verify-update", update, "--key", publicPath, "--version", "2.36.8"}, 1,
         sig + ": version differs: signed for 2.36.7, not 2.36.8"},
        {{"verify-update", update, "--key", publicPath, "--sig", oldFormat}, 1,
         oldFormat + ": a signature of the first format, which binds neither the file's name nor its version: sign "
                     "the update again with the current kdwcfg"},
        {{"verify-update", update, "--key", publicPath, "--sig", garbled}, 1, garbled + ": a signature file has five lines"},
        {{"verify-update", update, "--key", publicPath, "--sig", future}, 1,
         future + ": a signature format this kdwcfg does not know (\"Kdw32 update signature 3\")"},
        {{"verify-update", update, "--key", publicPath, "--sig", dir.File("keyed.toml")}, 1, "not an update signature file"},
        {{"verify-update", update, "--key", publicPath, "--sig", dir.File("none.sig")}, 1, dir.File("none.sig") + ": cannot open"},
        {{"verify-update", update, "--key", dir.File("keyed.toml")}, 1, dir.File("keyed.toml") + ": not a PEM"},
        {{"verify-update", update, "--config", buildExample()}, 1, "has no UpdatePublicKey"},
        {{"verify-update", update, "--config", keyed}, 1, keyed + ": "},
        {{"verify-update", update, "--key", publicPath, "--version", "2.36"}, 1, "MAJOR.MINOR.RELEASE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.said), std::string::npos) << r.out << r.err;
    }
}

// The digits of the ServerKeyPins line that pin prints.
std::string printedPin(const std::string& out) {
    const std::string prefix = "ServerKeyPins = [\"";
    const size_t at = out.find(prefix);
    return at == std::string::npos ? "" : out.substr(at + prefix.size(), 64);
}

// The pin is the digest OpenSSL's own tools give for the key of the certificate, of any kind of
// key, and its line builds a configuration that speaks TLS to that server.
TEST_F(KdwcfgCommands, PinIsTheDigestOfTheCertificatesKeyAndItsLineBuilds) {
    const struct {
        std::string name, newKey;
    } kinds[] = {{"p256", "-newkey ec -pkeyopt ec_paramgen_curve:P-256"}, {"rsa", "-newkey rsa:2048"}};
    std::string pins;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string cert = dir.File(kind.name + ".crt"), publicKey = dir.File(kind.name + ".pub");
        const std::string make = "openssl req -x509 " + kind.newKey + " -nodes -subj /CN=localhost -days 2 -keyout " +
                                 dir.File(kind.name + ".key") + " -out " + cert + " 2>/dev/null && openssl x509 -in " +
                                 cert + " -pubkey -noout > " + publicKey + " && openssl pkey -pubin -in " + publicKey +
                                 " -outform DER | sha256sum | cut -c1-64 > " + dir.File(kind.name + ".sum");
        ASSERT_EQ(std::system(make.c_str()), 0);
        std::string expected = ReadText(dir.File(kind.name + ".sum"));
        expected.pop_back();  // the line end
        ASSERT_EQ(expected.size(), 64u);
        const Outcome ofCert = run({"pin", cert});
        ASSERT_EQ(ofCert.status, 0) << ofCert.err;
        EXPECT_EQ(printedPin(ofCert.out), expected) << ofCert.out;
        EXPECT_EQ(printedPin(run({"pin", publicKey}).out), expected);
        pins += (pins.empty() ? "\"" : ", \"") + expected + "\"";
    }

    // Two pins, as during a change of the server's key: both go into the file, in order.
    const std::string source = dir.Write("tls.toml", "[record]\nProductName = \"P\"\nInitPassword = \"i\"\nOrderTls = 1\n"
                                                     "ServerKeyPins = [" + pins + "]\n");
    const Outcome built = run({"build", source, "-o", dir.File("TLS.CFG")});
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string cfgText = ReadText(dir.File("TLS.CFG"));
    const ConfigFile config = DecodeConfigFile(std::vector<uint8_t>(cfgText.begin(), cfgText.end()), BuildConfigKey());
    EXPECT_EQ(config.Number(ConfigField::OrderTls), 1);
    ASSERT_EQ(config.Pins(ConfigField::ServerKeyPins).size(), 2u);
    EXPECT_NE(run({"dump", dir.File("TLS.CFG")}).out.find("ServerKeyPins = [" + pins + "]"), std::string::npos);
}

TEST_F(KdwcfgCommands, KeygenAndSignRefuseWhatTheyCannotUse) {
    const std::string privatePath = dir.File("vendor.pem"), publicPath = dir.File("vendor.pub");
    ASSERT_EQ(run({"keygen", privatePath, publicPath}).status, 0);
    const std::string privatePem = ReadText(privatePath);
    const std::string update = dir.Write("setup.exe", "update");
    const std::string notAKey = dir.Write("notes.txt", "not a key\n");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        // An existing key is never replaced: it may be the only copy.
        {{"keygen", privatePath, dir.File("new.pub")}, privatePath + ": already exists; it is left as it is"},
        {{"keygen", dir.File("new.pem"), publicPath}, publicPath + ": already exists; it is left as it is"},
        {{"keygen", dir.File("same.pem"), dir.File("same.pem")}, "two different files"},
        {{"sign", publicPath, update, "--version", "1.00.0"}, publicPath + ": not a PEM private key without a passphrase"},
        {{"sign", notAKey, update, "--version", "1.00.0"}, notAKey + ": not a PEM private key without a passphrase"},
        {{"sign", privatePath, dir.File("missing.exe"), "--version", "1.00.0"}, dir.File("missing.exe") + ": cannot open"},
        {{"sign", dir.File("missing.pem"), update, "--version", "1.00.0"}, dir.File("missing.pem") + ": cannot open"},
        {{"sign", privatePath, update, "--version", "1.5.0"}, "--version 1.5.0: give PublishedVersion and PublishedRelease"},
        {{"sign", privatePath, update, "--version", "1.00.0", "--name", "sub/setup.exe"}, "--name sub/setup.exe: not a file name"},
        {{"sign", privatePath, update, "--version", "1.00.0", "--name", "Setup.DLL"},
         "--name Setup.DLL: the wizard refuses to download a library"},
        {{"sign", privatePath, update, "--version", "1.00.0", "--name", "app.exe.manifest"}, "the wizard refuses"},
        {{"pubkey", notAKey}, notAKey + ": not a PEM public or private key"},
        // A pin is of a certificate or public key; a private key is no server's published key.
        {{"pin", notAKey}, notAKey + ": not a PEM certificate or public key"},
        {{"pin", privatePath}, privatePath + ": not a PEM certificate or public key"},
        {{"pin", dir.Write("cut.pem", "-----BEGIN CERTIFICATE-----\nMAMCAQE=\n-----END CERTIFICATE-----\n")},
         "cut.pem: the certificate's structure cannot be followed to its public key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadText(privatePath), privatePem);
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.pem")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.pub")));
    EXPECT_FALSE(std::filesystem::exists(update + ".sig"));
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
