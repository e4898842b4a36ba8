// The dump: a ConfigFile as a commented TOML source that builds back to the same bytes.
#include "config_source_writer.h"

#include <algorithm>
#include <sstream>

#include "block_lines.h"
#include "cp1252.h"
#include "key_pin.h"
#include "source_schema.h"
#include "toml_literals.h"

namespace kdw::kdwcfg {

namespace {

// Renders a decoded configuration as TOML text, section by section, into one output stream. Data
// runs one way, from the ConfigFile through small formatters into the stream, and the
// configuration is not changed. TOML assigns a key to the nearest table header above it, so the
// order is fixed: text blocks as top-level keys, then the fixed record, then the repeated tables
// for countries, modules, option records and sales items. Texts are converted from Windows-1252
// before they are quoted, because the source is UTF-8.
std::string quoted(std::string_view cp1252) { return QuoteTomlString(Cp1252ToUtf8(cp1252)); }

// Flag words read best in hexadecimal, with as many digits as the field has.
bool isFlagWord(const FieldInfo& info) {
    return info.kind == FieldKind::U32 || info.field == ConfigField::AcceptedCards;
}

// Turns a bit set into a TOML array of bit numbers, lowest first: 0x0B has bits 0, 1 and 3 set and
// gives [0, 1, 3]; 0 gives [].
std::string bitList(uint64_t bits) {
    std::string out = "[";
    for (int bit = 0; bit < 64; ++bit) {
        if (!(bits >> bit & 1)) continue;
        // A length above 1 means that a number already follows the opening bracket, so a comma is
        // due.
        if (out.size() > 1) out += ", ";
        out += std::to_string(bit);
    }
    return out + "]";
}

void writeLines(std::ostream& out, std::string_view key, std::string_view help, std::string_view block) {
    out << "# " << help << "\n";
    const std::vector<std::string> lines = SplitBlockLines(block);
    // An empty block becomes an empty array on one line, so the key still shows up in the source
    // for the vendor to fill in.
    if (lines.empty()) {
        out << key << " = []\n\n";
        return;
    }
    out << key << " = [\n";
    // The comma after the last element is legal in a TOML array, so no line needs special
    // treatment.
    for (const std::string& line : lines) out << "    " << quoted(line) << ",\n";
    out << "]\n\n";
}

void writeRecord(std::ostream& out, const ConfigFile& config) {
    out << "[record]\n";
    // The field table drives the output: name and help come from it, and each case below writes
    // only the value.
    for (const FieldInfo& info : ConfigFields()) {
        out << "# " << info.help << "\n" << info.name << " = ";
        switch (info.kind) {
            case FieldKind::Text: out << quoted(config.Text(info.field)); break;
            case FieldKind::Single: out << FormatTomlFloat(config.Single(info.field)); break;
            case FieldKind::Tiers: {
                const auto tiers = config.Tiers();
                // The int{} conversions below make the stream print numbers; a byte-sized value
                // would otherwise go out as a character.
                out << "[";
                for (size_t i = 0; i < tiers.size(); ++i)
                    out << (i ? ", " : "") << "[" << int{tiers[i][0]} << ", " << int{tiers[i][1]} << "]";
                out << "]";
                break;
            }
            case FieldKind::Bytes: {
                const std::vector<uint8_t> bytes = config.Bytes(info.field);
                // A field whose bytes are all zero is written as "" instead of a row of zeros.
                const bool set = std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; });
                out << "\"" << (set ? HexDigits(bytes.data(), bytes.size()) : "") << "\"";
                break;
            }
            case FieldKind::Pins: {
                out << "[";
                const char* separator = "";
                for (const KeyPin& pin : config.Pins(info.field)) {
                    out << separator << "\"" << signing::KeyPinText(pin) << "\"";
                    separator = ", ";
                }
                out << "]";
                break;
            }
            default:
                // Two digits per byte keep leading zeros visible: a four-byte field holding 1 is
                // padded to eight digits.
                if (isFlagWord(info))
                    out << FormatTomlHex(static_cast<uint64_t>(config.Number(info.field)), 2 * static_cast<int>(FieldSize(info)));
                else
                    out << config.Number(info.field);
        }
        out << "\n";
    }
    out << "\n";
}

void writeModules(std::ostream& out, const ConfigFile& config) {
    for (const ModuleRecord& module : config.modules) {
        out << "[[" << kModuleTables << "]]\n"
            << "Number = " << int{module.number} << "\n"
            << "Name = " << quoted(module.name) << "\n"
            << "Flags = " << FormatTomlHex(module.flags, 4) << "\n";
        // Settings is an optional key, so it is written only when at least one byte differs from
        // zero.
        bool anySetting = false;
        for (uint8_t b : module.settings) anySetting = anySetting || b != 0;
        if (anySetting) out << "Settings = \"" << HexDigits(module.settings.data(), module.settings.size()) << "\"\n";
        out << "\n";
    }
}

void writeSalesItems(std::ostream& out, const ConfigFile& config) {
    size_t number = 0;
    for (const TSalesItem& item : config.salesItems) {
        // The running number is only a TOML comment, but ExcludedItems refers to items by this
        // position, so it helps a reader match the two.
        out << "[[" << kSalesItemTables << "]]  # item " << number++ << "\n"
            << "ItemId = " << item.ItemId << "\n"
            << "ItemName = " << quoted(item.ItemName) << "\n"
            << "ItemDescription = " << quoted(item.ItemDescription) << "\n"
            << "PriceClass = " << item.PriceClass << "\n"
            << "DiscountPrice = " << FormatTomlFloat(item.DiscountPrice) << "\n"
            << "ReBuyPrice = " << FormatTomlFloat(item.ReBuyPrice) << "\n"
            << "Price1 = " << FormatTomlFloat(item.Price1) << "\n"
            << "Price2 = " << FormatTomlFloat(item.Price2) << "\n"
            << "Price3 = " << FormatTomlFloat(item.Price3) << "\n"
            << "Price4 = " << FormatTomlFloat(item.Price4) << "\n"
            << "ItemFlags = " << FormatTomlHex(item.ItemFlags, 2) << "  # 0x01 Taxable, 0x08 UseDiscount\n"
            << "UpgradeRule = " << int{item.UpgradeRule} << "\n"
            << "ModuleSet = " << bitList(item.ModuleSet) << "\n"
            << "ExcludedItems = " << bitList(item.ExcludedItems) << "\n\n";
    }
}

}  // namespace

std::string WriteConfigSource(const ConfigFile& config) {
    std::ostringstream out;
    out << "# Configuration set-up source, written by kdwcfg dump.\n"
           "# Build it with: kdwcfg build THIS.toml -o KDWIZARD.CFG\n\n";

    // Top-level keys must come before the first table header.
    for (const BlockKey& b : kBlockKeys) {
        const bool reserved = b.block == TextBlock::Reserved4 || b.block == TextBlock::Reserved5;
        // An empty reserved block is left out altogether, while the other blocks appear even when
        // empty.
        if (reserved && config.Block(b.block).empty()) continue;
        writeLines(out, b.key, b.help, config.Block(b.block));
    }
    const std::string& countryBlock = config.Block(TextBlock::CountryList);
    // Parsed before any table is written, because the fallback for a block that does not parse is
    // a top-level key and must stand above [record].
    const std::optional<std::vector<CountryEntry>> countries = ParseCanonicalCountries(countryBlock);
    if (!countries)
        writeLines(out, kCountryLinesKey, "country block kept line by line: it is not in \"<Id>,<Name>\" form",
                   countryBlock);

    writeRecord(out, config);

    if (countries) {
        for (const CountryEntry& country : *countries)
            out << "[[" << kCountryTables << "]]\nId = " << country.id << "\nName = " << quoted(country.name) << "\n\n";
    }
    writeModules(out, config);
    // Data is written even for a record of zeros, so the number of records is kept.
    for (const auto& record : config.optionRecords)
        out << "[[" << kOptionRecordTables << "]]\nData = \"" << HexDigits(record.data(), record.size()) << "\"\n\n";
    writeSalesItems(out, config);

    // Each section ends with a blank line; the loop below drops the last one, so "]\n\n" becomes
    // "]\n" and the text ends in a single line end.
    std::string text = out.str();
    while (text.size() >= 2 && text.ends_with("\n\n")) text.pop_back();
    return text;
}

}  // namespace kdw::kdwcfg
