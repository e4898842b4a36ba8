// The usage line and the --help text, with the source schema and the fixed-record field list.
#include "help_text.h"

#include <algorithm>

#include <sstream>

#include "config/config_file.h"
#include "source_schema.h"

namespace kdw::kdwcfg {

namespace {

// Produces the tool's usage lines and its long help text as strings; printing them is left to the
// caller. The long text joins the usage lines, a description of the commands and the fixed schema
// text, then adds one row per field of the record. Those rows are generated from the same field
// table that the dump walks, with this function turning a field's kind and limits into words, so a
// field added to the table shows up in the help by itself. The commands and the schema are plain
// literals and have to be edited by hand when the format or the command line changes.
std::string kindText(const FieldInfo& info) {
    switch (info.kind) {
        // maxLength is the text length here, but for Pins below it is the number of list entries.
        case FieldKind::Text: return "string, max " + std::to_string(info.maxLength);
        case FieldKind::U8: return "integer 0..255";
        case FieldKind::U16: return "integer 0..65535";
        case FieldKind::I16: return "integer -32768..32767";
        case FieldKind::U32: return "integer 0..0xFFFFFFFF";
        case FieldKind::I32: return "integer, 32-bit signed";
        case FieldKind::Single: return "float";
        case FieldKind::Tiers: return "[[low, high] x 4], 0..255";
        // Each byte takes two hexadecimal digits, so a field of 64 bytes is described as 128
        // digits. The empty string is the form the dump writes when every byte is zero.
        case FieldKind::Bytes: return std::to_string(2 * FieldSize(info)) + " hex digits or \"\"";
        case FieldKind::Pins: return "[\"64 hex digits\", ...], max " + std::to_string(info.maxLength);
    }
    // Reached only by a kind that has no case above; a new kind needs its own case, or its column
    // in the help stays blank.
    return {};
}

// A raw string, so line breaks, quotes and indentation are printed exactly as they stand here. It
// begins with a line end, which puts a blank line between the command descriptions and the schema.
// The limits and defaults in it are plain text that no code reads, so a change to the accepted
// source has to be repeated here.
constexpr const char* kSchema = R"(
The source is TOML (UTF-8). Texts are stored in Windows-1252; a character that has no
Windows-1252 code is an error. Keys left out keep their default: zero or empty,
FormatVersion 1.08, PriceClass -1. Required: ProductName, InitPassword, each ItemName, and
TransactionPassword once ServerList or FallbackServer names a server.

Top-level keys (they must come before the first [table] header):
  ServerList     = ["host", ...]   order and version servers, one per line
  MailHosts      = ["host", ...]   mail (SMTP) servers, one per line
  SurveyText     = ["line", ...]   question, its answers, then "----"; repeated
  LicenseText    = ["line", ...]   or one multi-line string (line ends become CR LF)
  ReservedText4  = ["line", ...]   text blocks the wizard does not read
  ReservedText5  = ["line", ...]
  CountryLines   = ["line", ...]   the raw country block; instead of [[Country]]
  Lines are joined with CR LF, without a separator after the last one.

[record]         one key per field of the fixed record (list below)

[[Country]]      one per country, in order; the block line is "<Id>,<Name>"
  Id = integer -32768..32767, each once   Name = string, max 255 (commas allowed)

[[Module]]       one per module record
  Number = 0..63, each once   Name = string, max 32   Flags = 0..0xFFFF
  Settings = "24 hexadecimal digits" (optional: the 12 further bytes)

[[OptionRecord]] records the wizard skips; normally absent
  Data = "124 hexadecimal digits" (62 bytes)

[[SalesItem]]    at most 16, numbered 0..15 in order
  ItemId = 1..2147483647 (required, each once)   ItemName = string, max 32 (required)
  ItemDescription = string, max 253
  PriceClass = 16-bit signed (default -1)
  DiscountPrice, ReBuyPrice, Price1, Price2, Price3, Price4 = US$, whole cents, not below zero
  ItemFlags = 0..255 (0x01 Taxable, 0x08 UseDiscount)
  UpgradeRule = 0..255 (1 any module of ModuleSet bought before, 2 all of them)
  ModuleSet = [Numbers of [[Module]] tables]
  ExcludedItems = [numbers of the items (0..15, in file order) deselected when this item is selected]

Errors are reported as FILE:LINE: FIELD: reason, and nothing is written.
)";

}  // namespace

// Also printed alone, to the error stream, when the command line is wrong; it therefore stays
// short and ends with a line end, so that further text can follow directly.
std::string UsageText() {
    return "usage: kdwcfg build SOURCE.toml -o KDWIZARD.CFG\n"
           "       kdwcfg dump KDWIZARD.CFG [-o SOURCE.toml]\n"
           "       kdwcfg verify KDWIZARD.CFG\n"
           "       kdwcfg keygen PRIVATE.pem PUBLIC.pem\n"
           "       kdwcfg sign PRIVATE.pem FILE --version V [--name N] [-o FILE.sig]\n"
           "       kdwcfg verify-update FILE [--sig FILE.sig] (--config KDWIZARD.CFG | --key PUBLIC.pem)\n"
           "                            [--name N] [--version V]\n"
           "       kdwcfg pubkey KEY.pem\n"
           "       kdwcfg pin CERT.pem\n"
           "       kdwcfg --help\n";
}

// Builds the whole text in memory and returns it. The layout relies on each part ending with its
// own line end.
std::string HelpText() {
    std::ostringstream out;
    out << "kdwcfg: the vendor set-up tool for the wizard's configuration file.\n\n"
        << UsageText()
        << "\n"
           "  build   read a TOML set-up source and write the enciphered configuration file\n"
           "  dump    print (or write) a configuration file as a TOML source that build accepts\n"
           "  verify  check size, digest, header and format version; exit 0 when good, 1 with what\n"
           "          is wrong when not\n"
           "  keygen  make the key pair that signs updates (ECDSA P-256, PEM files): the private\n"
           "          key file is readable by its owner only; neither file may exist yet. Prints\n"
           "          the UpdatePublicKey line for [record]\n"
           "  sign    sign an update file with the private key for the name it is published\n"
           "          under (--name, default the file's own name) and the version it installs\n"
           "          (--version MAJOR.MINOR.RELEASE: PublishedVersion 2.36 with PublishedRelease\n"
           "          7 is 2.36.7); writes FILE.sig (or the -o file), where orderd reads it:\n"
           "            Kdw32 update signature 2\n"
           "            name N\n"
           "            version V\n"
           "            sha256 <the file's SHA-256 digest, 64 hex digits>\n"
           "            signature <128 hex digits: ECDSA P-256, r then s>\n"
           "          The signature is over the SHA-256 digest of the first four lines (LF\n"
           "          ends). The wizard refuses a file signed for another name, for a version\n"
           "          not above the installed one, or in the older one-line format\n"
           "  verify-update\n"
           "          check FILE against its .sig with the configuration's update key or a\n"
           "          public key file, for the name (default FILE's own) and, when given, the\n"
           "          version; says good, or why not (unreadable, old format, name, version or\n"
           "          digest differs, wrong key); exit 0 when good, 1 when not\n"
           "  pubkey  print the UpdatePublicKey line for a PEM public (or private) key file\n"
           "  pin     print the ServerKeyPins line for the order server's PEM certificate (or public\n"
           "          key): the SHA-256 of its SubjectPublicKeyInfo, 64 hex digits, which\n"
           "          openssl x509 -pubkey -noout | openssl pkey -pubin -outform DER | sha256sum\n"
           "          prints too. OrderTls = 1 needs at least one pin\n"
        << kSchema << "\nFields of [record]:\n";
    for (const FieldInfo& info : ConfigFields()) {
        // A copy is needed because the name is padded in place below.
        std::string name(info.name);
        // Columns are padded, never cut: a longer entry pushes its help text along.
        name.resize(std::max<size_t>(name.size() + 1, 22), ' ');
        // The same padding with a width of 24. The Tiers text has 25 characters, so it grows to 26
        // and keeps one space before the help, while "float" is filled up to 24.
        std::string kind = kindText(info);
        kind.resize(std::max<size_t>(kind.size() + 1, 24), ' ');
        out << "  " << name << kind << info.help << "\n";
    }
    // These numbers must match the exit constants that the command code returns.
    out << "\nExit status: 0 success, 1 bad input or bad file, 2 wrong command line.\n";
    return out.str();
}

}  // namespace kdw::kdwcfg
