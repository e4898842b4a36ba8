// Command-line parsing and the build, dump, verify, keygen, sign, pubkey and pin commands.
#include "kdwcfg_commands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>

#include "block_lines.h"
#include "common/kdw_error.h"
#include "config/config_file.h"
#include "config_source_reader.h"
#include "config_source_writer.h"
#include "cp1252.h"
#include "file_io.h"
#include "files/file_names.h"
#include "help_text.h"
#include "key_pin.h"
#include "source_error.h"
#include "toml_literals.h"
#include "update/update_statement.h"
#include "update_signature_file.h"
#include "update_signature_text.h"
#include "update_signing.h"

namespace kdw::kdwcfg {

namespace {

// Parses the command line, checks it against what each command accepts, and runs one command.
// Control goes from RunKdwcfg through parse and the validity test to a command function, which
// reads its files, writes its result and returns an exit status. The command functions rely on
// that test: they index inputs and dereference required options without checking again. Failures
// travel as exceptions and are turned into one message and exit status 1 in RunKdwcfg.
// BuildConfigBytes is shared by build and by dump, which uses it to test whether its own output
// rebuilds the file.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A command line split into its parts. Whether the command exists and has the right number of
// inputs is decided later, in RunKdwcfg.
struct CommandLine {
    std::string command;
    std::vector<std::string> inputs;
    std::optional<std::string> output;
    std::map<std::string, std::string> options;  // the named options below, each with its value

    // Returns a copy of the option's value, or nullopt when it was not given, so callers can
    // supply a default with value_or.
    std::optional<std::string> Option(const std::string& name) const {
        const auto found = options.find(name);
        return found == options.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

// The options that take a value, and the commands that take them.
const std::map<std::string, std::vector<std::string>> kNamedOptions{
    {"--name", {"sign", "verify-update"}},
    {"--version", {"sign", "verify-update"}},
    {"--sig", {"verify-update"}},
    {"--config", {"verify-update"}},
    {"--key", {"verify-update"}},
};

// nullopt for a malformed line: unknown option or one the command does not take, an option
// without its value, an option twice.
std::optional<CommandLine> parse(const std::vector<std::string>& args) {
    if (args.empty()) return std::nullopt;
    // The first argument is taken as the command whatever it says; an unknown one is turned down
    // by the validity test in RunKdwcfg.
    CommandLine line{args[0], {}, {}, {}};
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto named = kNamedOptions.find(arg);
        if (named != kNamedOptions.end()) {
            // A named option needs a following value, may appear once, and must be listed for this
            // command: "build --name X" is malformed although --name exists.
            const std::vector<std::string>& commands = named->second;
            if (i + 1 >= args.size() || line.options.contains(arg) ||
                std::find(commands.begin(), commands.end(), line.command) == commands.end())
                return std::nullopt;
            // The increment consumes the value, so it is not looked at as an argument itself, even
            // when it starts with a dash.
            line.options[arg] = args[++i];
        } else if (arg == "-o" || arg == "--output") {
            if (i + 1 >= args.size() || line.output) return std::nullopt;
            line.output = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Unknown options end here. A single "-" is too short for this test and counts as an
            // input, and a file whose name starts with a dash has to be given with a folder, such
            // as ./-file.
            return std::nullopt;
        } else {
            line.inputs.push_back(arg);
        }
    }
    return line;
}

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::vector<uint8_t> bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

int build(const CommandLine& line, std::ostream& out) {
    const std::string& source = line.inputs[0];
    // The bytes are complete before the output is touched, so a faulty source leaves an existing
    // configuration file as it was.
    const std::vector<uint8_t> file = BuildConfigBytes(text(ReadWholeFile(source)), source);
    WriteFileAtomically(*line.output, file);
    out << "wrote " << *line.output << " (" << file.size() << " bytes)\n";
    return kExitOk;
}

int dump(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const std::string& path = line.inputs[0];
    const std::vector<uint8_t> file = ReadWholeFile(path);
    // Decoding throws for a file it does not accept, so nothing is dumped in that case.
    const ConfigFile config = DecodeConfigFile(file, BuildConfigKey());
    const std::string source = WriteConfigSource(config);

    // Files from other writers may hold bytes no source key describes (unused record space,
    // text padding, records past the counted ones); say so rather than let a rebuild differ.
    std::string problem;
    // The source just made is built again and compared with the file byte for byte. Either outcome
    // only sets a warning; the dump is still delivered.
    try {
        if (BuildConfigBytes(source, path + " (dump)") != file)
            problem = "it holds bytes that the source does not describe; building the dump gives a different file";
    } catch (const std::exception& e) {
        problem = std::string("the dump cannot be built again: ") + e.what();
    }
    // The warning goes to the error stream, so a dump sent to standard output remains pure TOML.
    if (!problem.empty()) err << path << ": warning: " << problem << "\n";

    if (line.output) WriteFileAtomically(*line.output, bytes(source));
    else out << source;
    return kExitOk;
}

int verify(const CommandLine& line, std::ostream& out) {
    const std::string& path = line.inputs[0];
    const std::vector<uint8_t> file = ReadWholeFile(path);
    const ConfigFile config = DecodeConfigFile(file, BuildConfigKey());
    // Reached only when decoding did not throw, so the file is reported as good without further
    // tests. Texts are converted to UTF-8 for display.
    out << path << ": good: format " << FormatTomlFloat(config.Single(ConfigField::FormatVersion)) << ", "
        << file.size() << " bytes, product \"" << Cp1252ToUtf8(config.Text(ConfigField::ProductName)) << "\" of \""
        << Cp1252ToUtf8(config.Text(ConfigField::VendorName)) << "\", " << config.salesItems.size()
        << " sales items, " << SplitBlockLines(config.Block(TextBlock::CountryList)).size() << " countries, "
        << config.modules.size() << " modules, ";
    const UpdatePublicKey key = config.UpdateKey();
    // The first 16 characters are enough to compare keys by eye; verify-update shortens the key in
    // the same way.
    if (IsUpdateKeySet(key)) out << "update key " << signing::PublicKeyText(key).substr(0, 16) << "...\n";
    else out << "no update key\n";
    return kExitOk;
}

std::string textOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The line that puts a public key into the configuration source.
void printSourceLine(const UpdatePublicKey& key, std::ostream& out) {
    out << "Put the public key into the [record] of the configuration source:\n"
        << "UpdatePublicKey = \"" << signing::PublicKeyText(key) << "\"\n";
}

int keygen(const CommandLine& line, std::ostream& out) {
    const std::string& privatePath = line.inputs[0];
    const std::string& publicPath = line.inputs[1];
    // Compares the names as typed, before any key is made.
    if (privatePath == publicPath) throw EFileError("the private and the public key need two different files");
    // Nothing is replaced: a vendor's signing key cannot be made again once it is lost.
    for (const std::string& path : {privatePath, publicPath}) {
        std::error_code ec;
        // Both names are tested before either file is written. WriteNewFile refuses an existing
        // file as well, which covers one that appears after this test.
        if (std::filesystem::exists(path, ec)) throw EFileError(path + ": already exists; it is left as it is");
    }
    const signing::UpdateKeyPair pair = signing::MakeUpdateKeyPair();
    // The private key goes first, with owner-only rights. If the public file then fails, the
    // private one just created is removed and the error passed on, so the command can be repeated
    // with the same names.
    WriteNewFile(privatePath, pair.PrivateKeyPem, true);
    try {
        WriteNewFile(publicPath, pair.PublicKeyPem, false);
    } catch (...) {
        std::remove(privatePath.c_str());  // a private key without its public half is of no use
        throw;
    }
    out << "wrote " << privatePath << " (private key, readable by its owner only: keep it secret and backed up)\n"
        << "wrote " << publicPath << " (public key)\n";
    // The printed key is read back from the PEM text, so it matches the public key file just
    // written.
    printSourceLine(signing::ReadUpdatePublicKey(pair.PublicKeyPem), out);
    return kExitOk;
}

// The name an update is published under: the --name given, else the file's own name.
std::string publishedName(const CommandLine& line, const std::string& filePath) {
    // Only the last path component counts: out/setup.exe is published as setup.exe. Signing and
    // checking share this default, so a file signed without --name also verifies without it, as
    // long as it is not renamed.
    return line.Option("--name").value_or(std::filesystem::path(filePath).filename().string());
}

// Turns the option's text into a version, or throws with an explanation of the form. The minor
// part needs two digits, so 2.5 with release 0 is written 2.50.0.
UpdateVersion versionOption(const std::string& text) {
    const std::optional<UpdateVersion> version = ParseVersionText(text);
    if (!version)
        throw EFileError("--version " + text +
                         ": give PublishedVersion and PublishedRelease as MAJOR.MINOR.RELEASE with two minor digits, "
                         "such as 2.36.7 (PublishedVersion 2.36, PublishedRelease 7) or 2.50.0 (2.5, 0)");
    return *version;
}

int sign(const CommandLine& line, std::ostream& out) {
    const std::string& keyPath = line.inputs[0];
    const std::string& filePath = line.inputs[1];
    // Without -o the signature lands beside the update: setup.exe gives setup.exe.sig, the name
    // verify-update looks for by default.
    const std::string signaturePath = line.output ? *line.output : filePath + ".sig";
    signing::UpdateSignatureFile signatureFile;
    // A reference into signatureFile, so filling in the statement also fills in the file that is
    // written at the end.
    UpdateStatement& statement = signatureFile.Statement;
    statement.Name = publishedName(line, filePath);
    // Name and version are checked before the key file is read, so a mistake there costs no access
    // to the private key.
    if (!IsUsableFileName(statement.Name))
        throw EFileError("--name " + ShownFileName(statement.Name) +
                         ": not a file name the wizard can download under (a folder, device or control character)");
    if (LoadsAsCodeBesideProgram(statement.Name, ""))
        throw EFileError("--name " + statement.Name +
                         ": the wizard refuses to download a library, driver, control or program setting (.dll .ocx "
                         ".cpl .drv .sys .ax .scr .exe.local .manifest .config): publish it inside an installer or archive");
    // The option is present here because RunKdwcfg accepts sign only with --version.
    statement.Version = versionOption(*line.Option("--version"));
    std::vector<uint8_t> keyBytes = ReadWholeFile(keyPath);
    std::string pem = textOf(keyBytes);
    std::fill(keyBytes.begin(), keyBytes.end(), uint8_t{0});
    try {
        statement.FileDigest = signing::DigestOfFile(filePath);
        signatureFile.Signature = signing::SignUpdateStatement(pem, statement);
    } catch (const signing::ESigningError& e) {
        std::fill(pem.begin(), pem.end(), '\0');
        const std::string message = e.what();
        // A file that cannot be read names itself; a key that cannot be used is named here.
        throw signing::ESigningError(message.starts_with(filePath + ":") ? message : keyPath + ": " + message);
    }
    std::fill(pem.begin(), pem.end(), '\0');
    const std::string fileText = signing::SignatureFileText(signatureFile);
    // Unlike the key files, an existing signature file is replaced, so an update can be signed
    // again.
    WriteFileAtomically(signaturePath, std::vector<uint8_t>(fileText.begin(), fileText.end()));
    out << fileText << "wrote " << signaturePath << "\n";
    return kExitOk;
}

// Checks an update against its .sig with the configuration's update key or a public key file.
int verifyUpdate(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const std::string& filePath = line.inputs[0];
    const std::string sigPath = line.Option("--sig").value_or(filePath + ".sig");
    UpdatePublicKey key{};
    // Exactly one of --config and --key is present, which RunKdwcfg has checked; the else branch
    // depends on it.
    if (const std::optional<std::string> config = line.Option("--config")) {
        try {
            key = DecodeConfigFile(ReadWholeFile(*config), BuildConfigKey()).UpdateKey();
        } catch (const EKDWError& e) {
            // Rethrown with the configuration's name, because RunKdwcfg would put the first input,
            // here the update file, in front of an EKDWError.
            throw EFileError(*config + ": " + Cp1252ToUtf8(e.what()));
        }
        if (!IsUpdateKeySet(key))
            throw EFileError(*config + ": has no UpdatePublicKey, so the wizard checks no update (kdwcfg keygen makes one)");
    } else {
        const std::string keyPath = *line.Option("--key");
        try {
            key = signing::ReadUpdatePublicKey(textOf(ReadWholeFile(keyPath)));
        } catch (const signing::ESigningError& e) {
            throw signing::ESigningError(keyPath + ": " + e.what());
        }
    }
    // Without --version the check receives nullopt and has no version to compare with.
    const std::optional<UpdateVersion> version =
        line.Option("--version") ? std::optional<UpdateVersion>(versionOption(*line.Option("--version"))) : std::nullopt;
    const std::string sigText = textOf(ReadWholeFile(sigPath));
    const signing::SignatureCheck check =
        signing::CheckSignatureFile(sigText, signing::DigestOfFile(filePath), key, publishedName(line, filePath), version);
    // A bad verdict is a normal result, not an exception: the reason goes to the error stream and
    // the exit status is 1. The file's statement is used only after this test.
    if (check.Verdict != signing::SignatureVerdict::Good) {
        err << sigPath << ": " << check.Message << "\n";
        return kExitFailed;
    }
    out << filePath << ": good: signed for \"" << check.File->Statement.Name << "\" version "
        << VersionText(check.File->Statement.Version) << " with key " << signing::PublicKeyText(key).substr(0, 16)
        << "...\n";
    return kExitOk;
}

int pubkey(const CommandLine& line, std::ostream& out) {
    const std::string& path = line.inputs[0];
    try {
        printSourceLine(signing::ReadUpdatePublicKey(textOf(ReadWholeFile(path))), out);
    } catch (const signing::ESigningError& e) {
        // The signing error is thrown again with the path in front, so the message tells which
        // file was meant.
        throw signing::ESigningError(path + ": " + e.what());
    }
    return kExitOk;
}

// The pin of a server's certificate (or public key) as the line for the configuration source.
int pin(const CommandLine& line, std::ostream& out) {
    const std::string& path = line.inputs[0];
    KeyPin pin{};
    try {
        pin = signing::KeyPinOfPem(textOf(ReadWholeFile(path)));
    } catch (const signing::ESigningError& e) {
        throw signing::ESigningError(path + ": " + e.what());
    }
    // The key name comes from the field table, so the printed line stays correct if the field is
    // renamed there.
    out << "Put the pin into the [record] of the configuration source (while the server's key changes, keep\n"
           "the old key's pin in the list beside the new one):\n"
        << FieldInfoOf(ConfigField::ServerKeyPins).name << " = [\"" << signing::KeyPinText(pin) << "\"]\n";
    return kExitOk;
}

}  // namespace

// Reads the source into a ConfigFile and encodes that. sourceName is used only for messages, which
// lets dump pass a label instead of a real path.
std::vector<uint8_t> BuildConfigBytes(std::string_view source, const std::string& sourceName) {
    const ConfigFile config = ReadConfigSource(source, sourceName);
    try {
        return EncodeConfigFile(config, BuildConfigKey());
    } catch (const EKDWError& e) {
        // An error from the encoder knows nothing of the source, so the name is added here.
        throw ESourceError(sourceName + ": " + e.what());
    }
}

int RunKdwcfg(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Help is recognised only as the sole argument; "build --help" goes to parse and is rejected
    // as an unknown option.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        out << HelpText();
        return kExitOk;
    }
    const std::optional<CommandLine> line = parse(args);
    // The lambda dereferences line, so it may be called only after line has been tested, as the &&
    // below ensures.
    const auto takes = [&](const char* command, size_t inputs, bool output) {
        return line->command == command && line->inputs.size() == inputs && (output || !line->output);
    };
    // Each command with its number of inputs and whether -o is allowed; build also requires -o,
    // and sign requires --version. For verify-update the != acts as an exclusive or: one of
    // --config and --key, not both and not neither.
    const bool valid = line && ((takes("build", 1, true) && line->output) || takes("dump", 1, true) ||
                                takes("verify", 1, false) || takes("keygen", 2, false) ||
                                (takes("sign", 2, true) && line->options.contains("--version")) ||
                                (takes("verify-update", 1, false) &&
                                 line->options.contains("--config") != line->options.contains("--key")) ||
                                takes("pubkey", 1, false) || takes("pin", 1, false));
    // A wrong command line ends here with status 2, before any file is opened.
    if (!valid) {
        err << UsageText() << "Try 'kdwcfg --help' for the source format.\n";
        return kExitUsage;
    }
    try {
        if (line->command == "build") return build(*line, out);
        if (line->command == "dump") return dump(*line, out, err);
        if (line->command == "keygen") return keygen(*line, out);
        if (line->command == "sign") return sign(*line, out);
        if (line->command == "pubkey") return pubkey(*line, out);
        if (line->command == "pin") return pin(*line, out);
        if (line->command == "verify-update") return verifyUpdate(*line, out, err);
        // Only verify is left, since the validity test admits no other command. A new command
        // needs an entry in that test and a line above this one, or it would run as verify.
        return verify(*line, out);
    } catch (const EConfigInvalid& e) {
        // The wizard's message names no cause; the vendor needs the cause to mend the file.
        err << line->inputs[0] << ": not a good configuration file: " << e.Reason() << "\n";
    } catch (const EKDWError& e) {
        // The reader's own message, as the wizard would report the file; it quotes the
        // file's Windows-1252 texts (vendor name, telephone numbers).
        err << line->inputs[0] << ": " << Cp1252ToUtf8(e.what()) << "\n";
    } catch (const std::exception& e) {
        // Other messages are printed as they are, because the throwing code already puts in the
        // file name where one is needed.
        err << e.what() << "\n";
    }
    // Reached only after one of the handlers above, since every command returns its own status.
    return kExitFailed;
}

}  // namespace kdw::kdwcfg
