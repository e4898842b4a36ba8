// Set-up source <-> configuration content: what a source means, what the dump writes, and that
// both directions together lose nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>

#include "config/config_file.h"
#include "config_source_reader.h"
#include "config_source_writer.h"
#include "kdwcfg_commands.h"
#include "scratch_dir.h"
#include "source_error.h"

namespace kdw::kdwcfg {
namespace {

// Tests the way from TOML source to configuration bytes and back. Sources are read into a
// ConfigFile, encoded with the build's key, decoded, dumped as source and read again; equal bytes
// at both ends show that nothing was lost. Refusals are tested through tables that pair a source
// with the exact message expected, place included, so rewording a message or moving a line in a
// snippet means changing the table too. Most snippets are fragments, and the scope argument
// decides whether the demands made of a whole product apply to them.
const std::string kExamplePath = KDW_SOURCE_DIR "/examples/vendor.toml";

// KDW_SOURCE_DIR has to be defined by the build as a string literal, because the path is formed by
// joining adjacent literals. The tests read the shipped example itself, so an edit to that example
// can break them.
std::string exampleSource() { return testing::ReadText(kExamplePath); }

// The file bytes of a source that need not be a whole product (build itself wants one).
std::vector<uint8_t> partBytes(const std::string& source, const std::string& name) {
    // Part scope lets a snippet without product name or passwords through. Whoever decodes these
    // bytes must pass the same BuildConfigKey() that encoded them here.
    return EncodeConfigFile(ReadConfigSource(source, name, SourceScope::Part), BuildConfigKey());
}

// Source -> file bytes -> decoded content -> dumped source -> file bytes.
struct RoundTrip {
    // Bytes encoded from the source as the test wrote it.
    std::vector<uint8_t> first;
    // Source text written from the decoded first bytes, so it shows what survived encoding and not
    // what the test typed.
    std::string dumped;
    // Bytes encoded from the dumped text. Equality with the first bytes is the proof that the dump
    // left out nothing the file holds.
    std::vector<uint8_t> second;
};

// Nothing is caught here: a source or dump that the reader refuses throws out of the helper and
// fails the calling test. The two names passed to the reader differ so that such an error tells
// whether the original or the dump was refused.
RoundTrip roundTrip(const std::string& source) {
    RoundTrip r;
    r.first = partBytes(source, "first.toml");
    r.dumped = WriteConfigSource(DecodeConfigFile(r.first, BuildConfigKey()));
    r.second = partBytes(r.dumped, "dumped.toml");
    return r;
}

// Turns the outcome of a read into text, so a table can compare refusals and acceptances in the
// same way. Only ESourceError is caught; another exception escapes and fails the test. The default
// scope is the strict one, so a snippet meant to pass must either be a complete product or ask for
// Part.
std::string errorOf(const std::string& source, SourceScope scope = SourceScope::WholeProduct) {
    try {
        ReadConfigSource(source, "bad.toml", scope);
    } catch (const ESourceError& e) {
        return e.what();
    }
    return "(no error)";
}

// Byte equality alone would allow a dump whose wording drifts from one pass to the next, so the
// text is compared as well.
TEST(ExampleSource, RoundTripIsByteIdentical) {
    const RoundTrip r = roundTrip(exampleSource());
    EXPECT_EQ(r.first, r.second);
    // The dump is itself a fixed point: dumping the rebuilt file gives the same text.
    EXPECT_EQ(WriteConfigSource(DecodeConfigFile(r.second, BuildConfigKey())), r.dumped);
}

// Pins the values of the example file, so changing examples/vendor.toml means changing the numbers
// here. The tax rate is compared exactly, with a float literal, because the field holds a 32-bit
// float; a double 0.0825 would not be equal to it.
TEST(ExampleSource, MeansWhatItsCommentsSay) {
    const ConfigFile config = ReadConfigSource(exampleSource(), "vendor.toml");
    EXPECT_EQ(config.Single(ConfigField::FormatVersion), kConfigFormatVersion);
    EXPECT_EQ(config.Number(ConfigField::PayOptions), 0x7F08);
    EXPECT_EQ(config.Number(ConfigField::HomeCountryId), 1);
    EXPECT_EQ(config.Number(ConfigField::TaxMode), 0);
    EXPECT_EQ(config.Text(ConfigField::TaxProvince), "NY");
    EXPECT_EQ(config.Single(ConfigField::TaxRate), 0.0825f);
    EXPECT_EQ(config.Text(ConfigField::InitPassword), "sample-init-password");
    const std::array<std::array<uint8_t, 2>, 4> tiers{{{1, 1}, {2, 9}, {10, 49}, {50, 99}}};
    EXPECT_EQ(config.Tiers(), tiers);

    // The licence is a multi-line string: CR LF between lines, none after the last, and its
    // copyright sign is the single Windows-1252 byte.
    const std::string& licence = config.Block(TextBlock::LicenseText);
    // The first LF must sit directly after a CR. A text without line breaks fails too: npos + 1
    // wraps to 0, which is not npos.
    EXPECT_EQ(licence.find('\n'), licence.find("\r\n") + 1);
    EXPECT_FALSE(licence.ends_with("\n"));
    EXPECT_NE(licence.find("Copyright \xA9 1998"), std::string::npos);
    EXPECT_GE(std::count(licence.begin(), licence.end(), '\n'), 40);

    const std::string& countries = config.Block(TextBlock::CountryList);
    EXPECT_TRUE(countries.starts_with("1,United States\r\n2,Canada\r\n"));
    // Ends with the last entry itself, so this also shows that no separator follows it and that
    // the comma inside the name is kept.
    EXPECT_TRUE(countries.ends_with("\r\n10,Korea, Republic of"));

    // An ASSERT and not an EXPECT, because the lines below index items 3 and 4 and must not run on
    // a shorter list.
    ASSERT_GE(config.salesItems.size(), 5u);
    const TSalesItem& bundle = config.salesItems[4];
    // Lists of numbers in the source become bit sets here: bit n stands for the number n, so 0b111
    // is the list 0, 1, 2.
    EXPECT_EQ(bundle.ModuleSet, 0b111u);
    EXPECT_EQ(bundle.ExcludedItems, 0b111u);
    EXPECT_EQ(bundle.UpgradeRule, 2);
    EXPECT_EQ(bundle.PriceClass, -1);
    EXPECT_EQ(config.salesItems[3].ItemFlags, 0x09);
}

// The snippet gives a single key, so the other values seen here come from the defaults. They are
// not all zero: the format version is filled in and PriceClass starts at -1. A changed default
// changes the meaning of existing sources that leave the key out.
TEST(SourceReader, KeysLeftOutKeepTheirDefaults) {
    const ConfigFile config = ReadConfigSource("[[SalesItem]]\nItemId = 1\n", "min.toml", SourceScope::Part);
    EXPECT_EQ(config.Single(ConfigField::FormatVersion), kConfigFormatVersion);
    EXPECT_EQ(config.Text(ConfigField::ProductName), "");
    ASSERT_EQ(config.salesItems.size(), 1u);
    EXPECT_EQ(config.salesItems[0].PriceClass, -1);
    EXPECT_EQ(config.salesItems[0].Price1, 0.0f);
    for (const std::string& block : config.textBlocks) EXPECT_EQ(block, "");
}

TEST(SourceReader, LicenceAsStringOrLinesGivesTheSameBlock) {
    const std::string asLines = "LicenseText = [\"First line\", \"\", \"Third, last\"]\n";
    // Three spellings of one block. TOML drops the line break right after the opening quotes, and
    // the closing quotes follow the last word directly, so the string form has neither an empty
    // first line nor an empty last one.
    const std::string asString = "LicenseText = '''\nFirst line\n\nThird, last'''\n";
    std::string withCrLf = asString;  // a source saved with Windows line ends
    // The search resumes two characters on, behind the LF just inserted. Resuming at the same
    // place or one further would find that LF again and the loop would not end.
    for (size_t at = withCrLf.find('\n'); at != std::string::npos; at = withCrLf.find('\n', at + 2))
        withCrLf.replace(at, 1, "\r\n");
    const std::string expected = "First line\r\n\r\nThird, last";
    for (const std::string& source : {asLines, asString, withCrLf})
        EXPECT_EQ(ReadConfigSource(source, "a.toml", SourceScope::Part).Block(TextBlock::LicenseText), expected);
}

// Characters outside ASCII are tried in a text field, a line block, a country name, a module name
// and an item name. Besides letters such as U+00FC, which keep their value as the byte FC, the
// source uses characters that Windows-1252 places elsewhere: the en dash becomes 96, the euro sign
// 80 and the curly quotes 93 and 94.
TEST(SourceReader, Windows1252TextRoundTrips) {
    const std::string source =
        "ServerList = [\"Z\u00FCrich-1\"]\n"
        "[record]\nVendorName = \"M\u00FCller & S\u00F6hne \u2013 GmbH\"\n"
        "[[Country]]\nId = 4\nName = \"\u00D6sterreich\"\n"
        "[[Module]]\nNumber = 7\nName = \"Caf\u00E9 \u20AC\"\n"
        "[[SalesItem]]\nItemId = 1\nItemName = \"\u201CDeluxe\u201D\"\n";
    const ConfigFile config = ReadConfigSource(source, "cp.toml", SourceScope::Part);
    EXPECT_EQ(config.Text(ConfigField::VendorName), "M\xFCller & S\xF6hne \x96 GmbH");
    EXPECT_EQ(config.Block(TextBlock::ServerList), "Z\xFCrich-1");
    EXPECT_EQ(config.Block(TextBlock::CountryList), "4,\xD6sterreich");
    EXPECT_EQ(config.modules.at(0).name, "Caf\xE9 \x80");
    // The literal is split after \x93 because a hex escape takes in as many hex digits as follow,
    // and the D and e of Deluxe are hex digits.
    EXPECT_EQ(config.salesItems.at(0).ItemName, "\x93" "Deluxe\x94");

    const RoundTrip r = roundTrip(source);
    EXPECT_EQ(r.first, r.second);
    // The dump must give the characters back as UTF-8. Comparing bytes alone would not show what a
    // vendor sees when opening the dumped source.
    EXPECT_NE(r.dumped.find("VendorName = \"M\u00FCller & S\u00F6hne \u2013 GmbH\""), std::string::npos);
}

TEST(SourceReader, TextLimitCountsWindows1252Characters) {
    // 32 umlauts are 64 bytes of UTF-8 but exactly the 32 characters ProductName holds.
    std::string name;
    // Each pass adds two bytes of UTF-8 but one character.
    for (int i = 0; i < 32; ++i) name += "\u00E4";
    EXPECT_EQ(ReadConfigSource("[record]\nProductName = \"" + name + "\"\n", "ok.toml", SourceScope::Part)
                  .Text(ConfigField::ProductName).size(),
              32u);
    // One more character makes 33. The message counts characters after conversion, not the 65
    // bytes of UTF-8 in the source.
    EXPECT_EQ(errorOf("[record]\nProductName = \"" + name + "x\"\n"),
              "bad.toml:2: ProductName: text is 33 characters long; at most 32 fit");
}

// Most snippets here lack a product name and passwords yet are read as whole products. Their
// expected messages therefore also fix an order: a fault in a value that is present is reported
// before the absence of required keys.
TEST(SourceReader, BadInputsNameFileLineAndField) {
    const std::string itemIdRule =
        "every sales item needs an item number of 1 or more (the wizard takes an order of an item numbered 0 or "
        "below as completed without payment approval)";
    // Six pins, one more than ServerKeyPins holds. The digits 1 to 6 keep them different and clear
    // of zero, so the refusal for a pin of zeros cannot come first and hide the count error. The
    // first pin gets an opening quote only, the later ones a comma before it.
    std::string sixPins;
    for (char digit : std::string("123456")) sixPins += (sixPins.empty() ? "\"" : ", \"") + std::string(64, digit) + "\"";
    // Places follow a pattern. A bad value is reported on its own line, a missing key on the line
    // of its table header, and syntax errors add a column counted in characters. Entries of
    // repeated tables are numbered from 0, so Country[1] is the second. Range cases sit just past
    // a limit: 0x80000000 is 2147483648, one above the largest signed 32-bit value.
    const struct {
        std::string source;
        std::string message;
    } cases[] = {
        {"[record]\nColour = 1\n", "bad.toml:2: Colour: unknown key in [record]"},
        {"ServerList = []\n\n[recrod]\nProductName = \"x\"\n", "bad.toml:3: recrod: unknown key or table"},
        {"Servers = [\"a\"]\n", "bad.toml:1: Servers: unknown key or table"},
        {"[record]\nTaxMode = 256\n", "bad.toml:2: TaxMode: 256 is out of range 0..255"},
        {"[record]\nHomeCountryId = -32769\n", "bad.toml:2: HomeCountryId: -32769 is out of range -32768..32767"},
        {"[record]\nPayOptions = -1\n", "bad.toml:2: PayOptions: -1 is out of range 0..4294967295"},
        {"[record]\nVendorNumber = 0x80000000\n",
         "bad.toml:2: VendorNumber: 2147483648 is out of range -2147483648..2147483647"},
        {"[record]\nTaxMode = 1.0\n", "bad.toml:2: TaxMode: expected an integer, not a float"},
        {"[record]\nTaxRate = \"8.25%\"\n", "bad.toml:2: TaxRate: expected a number"},
        {"[record]\nTaxRate = 1e39\n", "bad.toml:2: TaxRate: too large for a 32-bit float"},
        {"[record]\nTaxProvince = \"NYC\"\n", "bad.toml:2: TaxProvince: text is 3 characters long; at most 2 fit"},
        {"[record]\nProductName = 12\n", "bad.toml:2: ProductName: expected a string"},
        {"[record]\n\nVendorCity = \"\u2192 Albany\"\n",
         "bad.toml:3: VendorCity: character U+2192 has no Windows-1252 code"},
        {"[record]\nQuantityTiers = [[1, 1], [2, 9], [10, 49]]\n",
         "bad.toml:2: QuantityTiers: expected four [low, high] pairs"},
        {"[record]\nQuantityTiers = [[1, 1], [2, 9], [10, 49], [50, 256]]\n",
         "bad.toml:2: QuantityTiers: 256 is out of range 0..255"},
        {"record = 5\n", "bad.toml:1: record: expected a table"},
        {"ServerList = \"localhost\"\n", "bad.toml:1: ServerList: expected an array of lines"},
        {"MailHosts = [\n  \"a\",\n  7,\n]\n", "bad.toml:3: MailHosts: expected a string for each line"},
        {"LicenseText = 3\n", "bad.toml:1: LicenseText: expected an array of lines or a string"},
        {"SurveyText = [\"Caf\u00E9\", \"\u4E2D\"]\n", "bad.toml:1: SurveyText: character U+4E2D has no Windows-1252 code"},
        {"[[Country]]\nId = 1\nName = \"A\"\n[[Country]]\nId = 40000\n",
         "bad.toml:5: Country[1].Id: 40000 is out of range -32768..32767"},
        {"[[Country]]\nId = 1\n", "bad.toml:1: Country[0].Name: missing (every country needs an Id and a Name)"},
        {"[[Country]]\nId = 1\nName = \"A\"\nCode = \"US\"\n", "bad.toml:4: Country[0].Code: unknown key in [[Country]]"},
        {"[[Country]]\nId = 1\nName = \"Line\\nbreak\"\n",
         "bad.toml:3: Country[0].Name: a country name cannot contain a line break"},
        {"CountryLines = [\"1,A\"]\n[[Country]]\nId = 1\nName = \"B\"\n",
         "bad.toml:1: CountryLines: give either [[Country]] tables or CountryLines, not both"},
        {"[Country]\nId = 1\n", "bad.toml:1: Country: expected [[Country]] tables"},
        {"[[Module]]\nNumber = 64\n", "bad.toml:2: Module[0].Number: 64 is out of range 0..63"},
        {"[[Module]]\nName = \"No number\"\n", "bad.toml:1: Module[0].Number: missing (every module needs a Number)"},
        {"[[Module]]\nNumber = 1\nSettings = \"00112233\"\n",
         "bad.toml:3: Module[0].Settings: expected exactly 24 hexadecimal digits"},
        {"[[Module]]\nNumber = 1\nFlags = 65536\n", "bad.toml:3: Module[0].Flags: 65536 is out of range 0..65535"},
        {"[[OptionRecord]]\nData = \"00\"\n", "bad.toml:2: OptionRecord[0].Data: expected exactly 124 hexadecimal digits"},
        {"[[SalesItem]]\nItemName = \"" + std::string(33, 'n') + "\"\n",
         "bad.toml:2: SalesItem[0].ItemName: text is 33 characters long; at most 32 fit"},
        {"[[SalesItem]]\nItemId = 1\n[[SalesItem]]\nItemDescription = \"" + std::string(254, 'd') + "\"\n",
         "bad.toml:4: SalesItem[1].ItemDescription: text is 254 characters long; at most 253 fit"},
        // An order whose first item is numbered 0 or below would count as completed at once.
        {"[[SalesItem]]\nItemId = 0\n",
         "bad.toml:2: SalesItem[0].ItemId: 0 is not an item number; " + itemIdRule},
        {"[[SalesItem]]\nItemId = 1\n[[SalesItem]]\nItemId = -4100\n",
         "bad.toml:4: SalesItem[1].ItemId: -4100 is not an item number; " + itemIdRule},
        {"[[SalesItem]]\nItemId = -2147483649\n",
         "bad.toml:2: SalesItem[0].ItemId: -2147483649 is out of range -2147483648..2147483647"},
        {"[[SalesItem]]\nItemName = \"No number\"\n", "bad.toml:1: SalesItem[0].ItemId: missing; " + itemIdRule},
        {"[[SalesItem]]\nItemFlags = 0x100\n", "bad.toml:2: SalesItem[0].ItemFlags: 256 is out of range 0..255"},
        {"[[SalesItem]]\nModuleSet = [0, 64]\n", "bad.toml:2: SalesItem[0].ModuleSet: 64 is out of range 0..63"},
        {"[[SalesItem]]\nExcludedItems = [16]\n", "bad.toml:2: SalesItem[0].ExcludedItems: 16 is out of range 0..15"},
        {"[[SalesItem]]\nExcludedItems = 3\n",
         "bad.toml:2: SalesItem[0].ExcludedItems: expected an array of numbers 0..15"},
        {"[[SalesItem]]\nPrice5 = 1.0\n", "bad.toml:2: SalesItem[0].Price5: unknown key in [[SalesItem]]"},
        {"[[SalesItem]]\nPrice2 = true\n", "bad.toml:2: SalesItem[0].Price2: expected a number"},
        {"[record]\nUpdatePublicKey = \"00FF\"\n", "bad.toml:2: UpdatePublicKey: expected exactly 128 hexadecimal digits"},
        {"[record]\nUpdatePublicKey = 0\n", "bad.toml:2: UpdatePublicKey: expected a string of hexadecimal digits"},
        {"[record]\nTaxMode = 1\nUpdatePublicKey = \"" + std::string(128, '1') + "\"\n",
         "bad.toml:3: UpdatePublicKey: not a P-256 public key (kdwcfg keygen and kdwcfg pubkey print a usable line)"},
        {"[record]\nServerKeyPins = \"" + std::string(64, 'a') + "\"\n",
         "bad.toml:2: ServerKeyPins: expected an array of pins, each 64 hexadecimal digits (kdwcfg pin CERT.pem)"},
        {"[record]\nServerKeyPins = [\"" + std::string(63, 'a') + "\"]\n",
         "bad.toml:2: ServerKeyPins: expected exactly 64 hexadecimal digits"},
        {"[record]\nServerKeyPins = [\"" + std::string(64, '0') + "\"]\n",
         "bad.toml:2: ServerKeyPins: a pin of zeros pins nothing; kdwcfg pin CERT.pem prints the server key's pin"},
        {"[record]\nServerKeyPins = [" + sixPins + "]\n",
         "bad.toml:2: ServerKeyPins: 6 pins; at most 5 fit"},
        {"[record]\nFtpKeyPins = [\"" + std::string(64, '1') + "\", \"" + std::string(64, '2') + "\", \"" +
             std::string(64, '3') + "\"]\n",
         "bad.toml:2: FtpKeyPins: 3 pins; at most 2 fit"},
        {"[record]\nFtpKeyPins = [\"" + std::string(64, '0') + "\"]\n",
         "bad.toml:2: FtpKeyPins: a pin of zeros pins nothing; kdwcfg pin CERT.pem prints the server key's pin"},
        {"[record]\nOrderTls = 1\n",
         "bad.toml:2: OrderTls: TLS needs the order server's key pinned: run kdwcfg pin on the server's certificate "
         "and put the printed ServerKeyPins line into [record]"},
        {"[record]\nOrderTls = 1\nServerKeyPins = []\n",
         "bad.toml:2: OrderTls: TLS needs the order server's key pinned: run kdwcfg pin on the server's certificate "
         "and put the printed ServerKeyPins line into [record]"},
        {"[record]\nServerKeyPins = [\"" + std::string(64, 'a') + "\"]\nOrderTls = 2\n",
         "bad.toml:3: OrderTls: 2 is no choice: 0 plain, 1 TLS"},
        {"[record\nTaxMode = 1\n",
         "bad.toml:1:8: TOML syntax error: Error while parsing table header: expected ']', saw '\\n'"},
        // Beyond ASCII only in strings and comments (the parser library is not asked about others).
        {"[record]\nTaxMode = 1 \u00E9\n",
         "bad.toml:2:13: TOML syntax error: only quoted strings and comments may hold characters beyond ASCII"},
        {"# Caf\u00E9\nServerList = [\"\u00E9\", '''\u00E9''']\n\u00C9 = 1\n",
         "bad.toml:3:1: TOML syntax error: only quoted strings and comments may hold characters beyond ASCII"},
        {"LicenseText = \"\"\"a\\\"\"\"\"\" \u00A1\n",
         "bad.toml:1:26: TOML syntax error: only quoted strings and comments may hold characters beyond ASCII"},
        {"[record]\nTaxMode = 1\nTaxMode = 2\n",
         "bad.toml:3:11: TOML syntax error: Error while parsing key-value pair: cannot redefine existing integer "
         "'TaxMode'"},
    };
    // Whole messages are compared. The case with column 26 needs care: in the text """a\"""" the
    // escaped quote and one more quote belong to the string, the last three close it, and the
    // stray character follows after a blank. Taking the first three quotes in a row as the end
    // would give another result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(errorOf(c.source), c.message);
    }
}

// Mistakes vendors make that read as valid TOML: each refused with its place and what to do.
TEST(SourceReader, VendorsMistakesAreRefusedWithWhatToDo) {
    // These faults need more than one value to be seen: a repeated number is reported where it
    // appears the second time, and a reference is checked against what the file declares. With one
    // sales item, ExcludedItems = [1] fails because the only position is 0. Tiers in messages
    // count from 1, unlike the table entries.
    const struct {
        std::string source;
        std::string message;
    } cases[] = {
        {"[[SalesItem]]\nItemId = 7\n[[SalesItem]]\nItemId = 7\n",
         "bad.toml:4: SalesItem[1].ItemId: 7 is the ItemId of an earlier item too; each ItemId once"},
        {"[[Module]]\nNumber = 3\n[[Module]]\nName = \"Again\"\nNumber = 3\n",
         "bad.toml:5: Module[1].Number: 3 is the Number of an earlier module too; each Number once"},
        {"[[Country]]\nId = 1\nName = \"A\"\n[[Country]]\nId = 1\nName = \"B\"\n",
         "bad.toml:5: Country[1].Id: 1 is the Id of an earlier country too; each Id once"},
        {"[[SalesItem]]\nItemId = 1\nExcludedItems = [1]\n",
         "bad.toml:3: SalesItem[0].ExcludedItems: item 1 does not exist; items are numbered from 0 in file order, 1 here"},
        {"[[Module]]\nNumber = 0\n[[SalesItem]]\nItemId = 1\nModuleSet = [0, 5]\n",
         "bad.toml:5: SalesItem[0].ModuleSet: module 5 does not exist; add a [[Module]] with Number = 5"},
        {"[[SalesItem]]\nItemId = 1\nPrice1 = 29.955\n",
         "bad.toml:3: SalesItem[0].Price1: a price has at most two decimals (whole cents)"},
        {"[[SalesItem]]\nItemId = 1\nReBuyPrice = -5\n", "bad.toml:3: SalesItem[0].ReBuyPrice: a price cannot be below zero"},
        {"[record]\nQuantityTiers = [[1, 1], [9, 2], [10, 49], [50, 99]]\n",
         "bad.toml:2: QuantityTiers: tier 2 [9, 2] runs backwards; write [low, high]"},
        {"[record]\nQuantityTiers = [[1, 1], [2, 9], [9, 49], [50, 99]]\n",
         "bad.toml:2: QuantityTiers: tier 3 [9, 49] overlaps a tier before it; each tier starts above the high of the one "
         "before"},
    };
    // Most of these sources also lack names and passwords, so the expected text shows that such
    // checks come before the whole-product ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(errorOf(c.source), c.message);
    }
    // Tiers left unused ([0, 0]) and prices in whole cents stay valid.
    EXPECT_EQ(errorOf("[record]\nQuantityTiers = [[1, 1], [2, 9], [0, 0], [0, 0]]\n[[SalesItem]]\nItemId = 1\n"
                      "Price1 = 19.95\nPrice2 = 0\n",
                      SourceScope::Part),
              "(no error)");
}

// A product's configuration needs its names and the passwords it runs with; a part of one (a
// price list) does not.
TEST(SourceReader, NamesAndPasswordsOfAProductAreRequired) {
    const std::string product = "ProductName = \"Ledger\"\n";
    const std::string init = "InitPassword = \"start-it\"\n";
    const std::string item = "[[SalesItem]]\nItemId = 1\nItemName = \"Single user\"\n";
    const std::string productWhy = "the wizard, the receipt and the order form name the product with it";
    const std::string initWhy =
        "set the password the host program passes to KDW_APP_Initialize (the wizard does not start without it)";
    const std::string transactionWhy = "order servers are configured (ServerList, FallbackServer): set the password "
                                       "that enciphers every order, the one orderd is given";
    // The place tells the kinds of absence apart: without a [record] table there is no line to
    // name, a missing key points at the table header, and an empty value points at its own line. A
    // value of blanks counts as empty. When both product name and password are missing, the
    // product name is reported.
    const struct {
        std::string source;
        std::string message;
    } cases[] = {
        {item, "bad.toml: ProductName: missing; add a [record] table with it: " + productWhy},
        {"[record]\n" + init + item, "bad.toml:1: ProductName: missing; " + productWhy},
        {"[record]\nProductName = \"  \"\n" + init + item, "bad.toml:2: ProductName: empty; " + productWhy},
        {"[record]\n" + product + item, "bad.toml:1: InitPassword: missing; " + initWhy},
        {"[record]\n" + product + "InitPassword = \"\"\n" + item, "bad.toml:3: InitPassword: empty; " + initWhy},
        {"ServerList = [\"orders.example\"]\n[record]\n" + product + init + item,
         "bad.toml:2: TransactionPassword: missing; " + transactionWhy},
        {"[record]\n" + product + init + "FallbackServer = \"orders.example\"\nTransactionPassword = \"\"\n" + item,
         "bad.toml:5: TransactionPassword: empty; " + transactionWhy},
        {"[record]\n" + product + init + "[[SalesItem]]\nItemId = 1\n",
         "bad.toml:4: SalesItem[0].ItemName: missing; the customer chooses items by their names"},
        {"[record]\n" + product + init + item + "[[SalesItem]]\nItemId = 2\nItemName = \"\"\n",
         "bad.toml:9: SalesItem[1].ItemName: empty; the customer chooses items by their names"},
        // No servers, no transaction password needed; blank server lines are no servers.
        {"ServerList = [\"\", \" \"]\n[record]\n" + product + init + item, "(no error)"},
        // A mail log-on needs both of its parts; plain mail needs neither.
        {"[record]\n" + product + init + "MailSecurity = 1\nMailUser = \"shop\"\n" + item,
         "bad.toml:1: MailPassword: missing; MailSecurity 1 logs on to the mail hosts with it"},
        {"[record]\n" + product + init + "MailSecurity = 1\nMailUser = \"\"\nMailPassword = \"x\"\n" + item,
         "bad.toml:5: MailUser: empty; MailSecurity 1 logs on to the mail hosts with it"},
        {"[record]\n" + product + init + "MailSecurity = 2\n" + item,
         "bad.toml:4: MailSecurity: must be 0 (plain mail) or 1 (STARTTLS and a log-on)"},
        {"[record]\n" + product + init + "MailSecurity = 0\nMailUser = \"shop\"\n" + item, "(no error)"},
        {"[record]\n" + product + init + "FtpTls = 2\n" + item,
         "bad.toml:4: FtpTls: must be 0 (plain downloads) or 1 (explicit TLS, never in the clear)"},
        {"[record]\n" + product + init + "FtpTls = 1\n" + item, "(no error)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(errorOf(c.source), c.message);
        // The same sources pass as parts, which shows that these demands, the MailSecurity and
        // FtpTls choices among them, belong to the whole-product check alone.
        EXPECT_EQ(errorOf(c.source, SourceScope::Part), "(no error)");
    }
}

// Where the parser library's own words would mislead a vendor, the reader says what to do.
TEST(SourceReader, EncodingAndSyntaxMistakesSayWhatToDo) {
    // Begins with the colon because it is appended directly to the line and column of the first
    // bad byte.
    const std::string notUtf8 =
        ": this is not UTF-8 (was the file saved as Windows-1252 or in another code page?): save the file as UTF-8";
    // A byte order mark and then each ASCII character followed by a zero byte, which is
    // little-endian UTF-16. The braces build a string of two characters; appending a literal with
    // a zero in it would stop at the zero.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[record]\n")) utf16 += std::string{c, '\0'};
    // The case with a zero byte and no byte order mark passes its length, 10, explicitly: eight
    // characters of [record], the zero and the line break. Without the length the string would end
    // before the zero. Unclosed strings are reported at their opening quote, not at the place
    // where parsing gave up, hence column 15 for ProductName.
    const struct {
        std::string source;
        std::string message;
    } cases[] = {
        {"[record]\nVendorCity = \"Z\xFCrich\"\n", "bad.toml:2:16" + notUtf8},
        {"# Caf\xE9\n[record]\n", "bad.toml:1:6" + notUtf8},
        {"[record]\nVendorCity = \"\xED\xA0\x80\"\n", "bad.toml:2:15" + notUtf8},  // a surrogate
        {utf16, "bad.toml: the file is saved as UTF-16: save it as UTF-8"},
        {std::string("[record]\0\n", 10), "bad.toml: the file is saved as UTF-16: save it as UTF-8"},
        {"[record]\nProductName = \"Ledger\nInitPassword = \"x\"\n",
         "bad.toml:2:15: TOML syntax error: the string starting on line 2 has no closing \""},
        {"LicenseText = \"\"\"\nFirst\nSecond \"\"\n[record]\n",
         "bad.toml:1:15: TOML syntax error: the string starting on line 1 has no closing \"\"\""},
        {"[record]\nProductName = 'Ledger\n",
         "bad.toml:2:15: TOML syntax error: the string starting on line 2 has no closing '"},
        {"[record]\nTaxMode = 1\nServerList = [\"a\"]\n",
         "bad.toml:3: ServerList: a text block belongs at the top of the file, before the first table: move it above "
         "the first [...] line (here it reads as a key of [record])"},
        {"[[SalesItem]]\nItemId = 1\nLicenseText = '''\nAgree\n'''\n",
         "bad.toml:3: LicenseText: a text block belongs at the top of the file, before the first table: move it above "
         "the first [...] line (here it reads as a key of [[SalesItem]])"},
        // A fault inside a text of many lines names its own line.
        {"LicenseText = \"\"\"\nFirst\nSecond \u2192 arrow\n\"\"\"\n",
         "bad.toml:3: LicenseText: character U+2192 has no Windows-1252 code"},
        {"LicenseText = \"\"\"\nFirst \\u2192\nSecond\n\"\"\"\n",  // written as an escape: the text's first line
         "bad.toml:1: LicenseText: character U+2192 has no Windows-1252 code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(errorOf(c.source), c.message);
    }
}

TEST(SourceReader, SeventeenthSalesItemIsRefusedWhereItStands) {
    std::string source;
    for (int i = 1; i <= 16; ++i) source += "[[SalesItem]]\nItemId = " + std::to_string(i) + "\n";
    EXPECT_EQ(ReadConfigSource(source, "ok.toml", SourceScope::Part).salesItems.size(), 16u);
    source += "[[SalesItem]]\nItemId = 17\n";
    EXPECT_EQ(errorOf(source), "bad.toml:33: SalesItem: at most 16 sales items fit; this is item 16");
}

TEST(SourceReader, OversizedFileIsRefusedWithTheSourceName) {
    const std::string line(200, 'L');
    std::string source = "LicenseText = [\n";
    // The block alone exceeds the limit of 65535: 330 lines of 200 characters are 66000 bytes, and
    // the 329 separators of two bytes bring it to 66658.
    for (int i = 0; i < 330; ++i) source += "\"" + line + "\",\n";  // about 67 000 bytes
    // BuildConfigBytes wants a whole product, so name and password are supplied; otherwise the
    // build would fail for a different reason than size.
    source += "]\n[record]\nProductName = \"Big\"\nInitPassword = \"i\"\n";
    try {
        BuildConfigBytes(source, "big.toml");
        // Reached only when nothing was thrown; without it the test would pass on a build that
        // accepted the file.
        FAIL() << "an oversized file was built";
    } catch (const ESourceError& e) {
        // Only the file name and the limit are checked, so the rest of the wording may change.
        const std::string message = e.what();
        EXPECT_TRUE(message.starts_with("big.toml: ")) << message;
        EXPECT_NE(message.find("65535"), std::string::npos) << message;
    }
}

// Country blocks that tables cannot express: a leading zero, a line without a comma, a final
// separator, and two empty lines. Written as a table, 007 would become 7 and the rebuilt bytes
// would differ, so the dump must fall back to CountryLines and write no [[Country]] at all.
TEST(SourceWriter, RawCountryBlockIsKeptLineByLine) {
    for (const std::string lines : {"\"007,Leading zero\", \"No comma\"", "\"1,A\", \"\"", "\"\", \"\""}) {
        SCOPED_TRACE(lines);
        const RoundTrip r = roundTrip("CountryLines = [" + lines + "]\n");
        EXPECT_NE(r.dumped.find("CountryLines = ["), std::string::npos);
        EXPECT_EQ(r.dumped.find("[[Country]]"), std::string::npos);
        EXPECT_EQ(r.first, r.second);
    }
    // A raw block that happens to be canonical is dumped as tables, to the same bytes.
    const RoundTrip canonical = roundTrip("CountryLines = [\"1,A\", \"-2,B, C\"]\n");
    // The choice of form depends on the content of the block, not on how the source spelled it.
    EXPECT_EQ(canonical.dumped.find("CountryLines"), std::string::npos);
    EXPECT_EQ(canonical.first, canonical.second);
}

// A point of P-256 (its generator), X then Y, as a key in a source.
const std::string kCurvePoint =
    "6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296"
    "4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5";

// Puts values at the edges of their types into one source: a negative zero, 1e-40 (below the
// normal range of a 32-bit float), infinity, the largest float, and the lowest and highest 32-bit
// integers. One ServerList line holds a lone LF, which must not split it. Modules 31 and 32 lie on
// both sides of a 32-bit boundary in the set, and the four modules are declared because ModuleSet
// may refer only to existing ones.
TEST(SourceWriter, EveryKindOfRecordRoundTrips) {
    const std::string source =
        "ServerList = [\"a\", \"\", \"b\\nc\", \"\"]\n"
        "MailHosts = []\n"
        "ReservedText4 = [\"kept\"]\n"
        "ReservedText5 = [\"also\", \"kept\"]\n"
        "[record]\n"
        "TaxRate = 0.1\nHandlingBase = -0.0\nHandlingPerUnit = 1e-40\nMaxTotalDue = inf\nPublishedVersion = 3\n"
        "PayOptions = 0xFFFFFFFF\nVendorNumber = -2147483648\nTaxCountryId = -1\n"
        "InitPassword = \"tab\\there \\\"quoted\\\" \\\\ back\"\n"
        "UpdatePublicKey = \"" + kCurvePoint + "\"\n"
        "[[Module]]\nNumber = 63\nName = \"Last\"\nFlags = 0xFFFF\nSettings = \"00112233445566778899aAbB\"\n"
        "[[Module]]\nNumber = 0\n"
        "[[Module]]\nNumber = 31\n[[Module]]\nNumber = 32\n"
        "[[OptionRecord]]\nData = \"" + std::string(124, 'F') + "\"\n"
        "[[SalesItem]]\nItemId = 2147483647\nPriceClass = 7\nPrice1 = 0.01\nPrice2 = 3.4028235e38\n"
        "ItemFlags = 0xFF\nUpgradeRule = 9\nModuleSet = [63, 0, 31, 32]\nExcludedItems = [0]\n";
    const RoundTrip r = roundTrip(source);
    EXPECT_EQ(r.first, r.second);
    EXPECT_NE(r.dumped.find("Settings = \"00112233445566778899AABB\""), std::string::npos);
    // The set is held as bits, so the order 63, 0, 31, 32 of the source is lost and the dump lists
    // the numbers upward.
    EXPECT_NE(r.dumped.find("ModuleSet = [0, 31, 32, 63]"), std::string::npos);
    EXPECT_NE(r.dumped.find("PayOptions = 0xFFFFFFFF"), std::string::npos);
    EXPECT_NE(r.dumped.find("MaxTotalDue = inf"), std::string::npos);
    // The sign has to be written out. A comparison with 0.0 would not notice its loss, since -0.0
    // equals 0.0, but the bytes differ.
    EXPECT_NE(r.dumped.find("HandlingBase = -0.0"), std::string::npos);
    std::string upper = kCurvePoint;
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF. Upper case is needed since the dump writes the key that way, although the source
    // gave it in lower case.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(r.dumped.find("UpdatePublicKey = \"" + upper + "\""), std::string::npos);
}

// No key is written as "" and read back as no key: sources and files without one stay as they were.
TEST(SourceWriter, AbsentUpdateKeyIsAnEmptyString) {
    const RoundTrip r = roundTrip("[record]\nUpdatePublicKey = \"\"\n");
    // The dump still shows the key, so a vendor finds the place to fill in.
    EXPECT_NE(r.dumped.find("UpdatePublicKey = \"\"\n"), std::string::npos);
    EXPECT_EQ(r.first, r.second);
    // The absent form must encode to the very bytes of an empty source, not just to a value that
    // reads back the same.
    EXPECT_EQ(r.first, partBytes("", "empty.toml"));
}

// Pins come back in the dump in the form kdwcfg pin prints (lower case) and in their order;
// without TLS and pins the file keeps every byte it had.
TEST(SourceWriter, KeyPinsRoundTripAndAbsentOnesChangeNoByte) {
    // The first pin is zero except for its last byte, so it also shows that only a pin made up
    // wholly of zeros is refused. The second is given in upper case below and expected back in
    // lower case, unlike UpdatePublicKey, which is dumped in upper case.
    const std::string first = std::string(62, '0') + "01", second = std::string(64, 'f');
    const RoundTrip r = roundTrip("[record]\nOrderTls = 1\nServerKeyPins = [\"" + first + "\", \"" +
                                  std::string(64, 'F') + "\"]\n");
    EXPECT_EQ(r.first, r.second);
    // Searching for the whole line checks order, letter case and separators at once.
    EXPECT_NE(r.dumped.find("ServerKeyPins = [\"" + first + "\", \"" + second + "\"]\n"), std::string::npos) << r.dumped;
    EXPECT_NE(r.dumped.find("OrderTls = 1\n"), std::string::npos);
    const ConfigFile read = DecodeConfigFile(r.first, BuildConfigKey());
    const KeyPins pins = read.Pins(ConfigField::ServerKeyPins);
    // Stops the test before the indexing below if a pin was lost.
    ASSERT_EQ(pins.size(), 2u);
    // 64 digits make 32 bytes, read from left to right: the final 01 is byte 31, and the second
    // pin begins with FF.
    EXPECT_EQ(pins[0][31], 0x01);
    EXPECT_EQ(pins[1][0], 0xFF);

    EXPECT_EQ(partBytes("[record]\nOrderTls = 0\nServerKeyPins = []\n", "plain.toml"), partBytes("", "empty.toml"));
    EXPECT_EQ(partBytes("[record]\nFtpTls = 0\nFtpKeyPins = []\n", "plain.toml"), partBytes("", "empty.toml"));

    // The download's pins and switch come back the same way.
    const RoundTrip ftp = roundTrip("[record]\nFtpTls = 1\nFtpKeyPins = [\"" + second + "\"]\n");
    EXPECT_EQ(ftp.first, ftp.second);
    EXPECT_NE(ftp.dumped.find("FtpTls = 1\n"), std::string::npos) << ftp.dumped;
    EXPECT_NE(ftp.dumped.find("FtpKeyPins = [\"" + second + "\"]\n"), std::string::npos) << ftp.dumped;
}

// The vendor's window title goes into the file and comes back in the dump; left out or empty, the
// file is the one a source without it gives.
TEST(SourceWriter, WindowTitleRoundTripsAndEmptyChangesNoByte) {
    const RoundTrip r = roundTrip("[record]\nWindowTitle = \"Ledgerly Home Budget 4 \u00C9dition\"\n");
    EXPECT_EQ(r.first, r.second);
    // The leading line break in the searched text makes sure the key starts a line and is not the
    // tail of a longer name.
    EXPECT_NE(r.dumped.find("\nWindowTitle = \"Ledgerly Home Budget 4 "), std::string::npos) << r.dumped;
    // The stored text holds the single byte C9. The expected literal is split after it because the
    // d that follows would be read as another hex digit.
    EXPECT_EQ(DecodeConfigFile(r.first, BuildConfigKey()).Text(ConfigField::WindowTitle),
              "Ledgerly Home Budget 4 \xC9" "dition");
    EXPECT_EQ(roundTrip("[record]\nWindowTitle = \"\"\n").first, partBytes("", "empty.toml"));
}

// Starts from a ConfigFile filled in memory rather than from a source, so the writer is tested
// with a NaN that no parser has touched.
TEST(SourceWriter, NanSurvivesAsTheDefaultQuietNan) {
    ConfigFile config;
    config.SetSingle(ConfigField::TaxRate, std::numeric_limits<float>::quiet_NaN());
    const std::string dumped = WriteConfigSource(config);
    EXPECT_NE(dumped.find("TaxRate = nan"), std::string::npos);
    // isnan is needed because a NaN does not compare equal even to itself.
    EXPECT_TRUE(std::isnan(ReadConfigSource(dumped, "nan.toml", SourceScope::Part).Single(ConfigField::TaxRate)));
    // Compares encoded bytes, which goes further than isnan: the reader must produce the same bit
    // pattern as quiet_NaN(), or a rebuilt file would differ.
    EXPECT_EQ(partBytes(dumped, "nan.toml"), EncodeConfigFile(config, BuildConfigKey()));
}

}  // namespace
}  // namespace kdw::kdwcfg
