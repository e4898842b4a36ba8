// Reading a TOML set-up source into a ConfigFile, with a located message for every mistake.
#include "config_source_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>
#include <toml++/toml.h>

#include "block_lines.h"
#include "cp1252.h"
#include "source_error.h"
#include "source_schema.h"
#include "toml_literals.h"
#include "toml_text_scan.h"
#include "update_signing.h"

namespace kdw::kdwcfg {

namespace {

// Turns TOML text into a ConfigFile, or throws an ESourceError at the first mistake, so no partly
// filled result is returned. ReadConfigSource checks the encoding, parses with toml++ and hands
// the document to a SourceReader. Its Read passes each top-level key to a reader that checks the
// values with small typed helpers and stores them in config_. Checks that need several keys or
// tables run once those are stored: item references in both scopes, required names and passwords
// only for a whole product. The reader borrows the source, the file name and the parsed document,
// so all three must outlive it.
constexpr int64_t kModuleNumberMax = 63;
// Items are numbered from 0 by their place in the file, so the highest number is one below the
// count. This is the number ExcludedItems uses, not the ItemId.
constexpr int64_t kItemNumberMax = static_cast<int64_t>(kMaxSalesItems) - 1;
constexpr size_t kModuleNameMax = 32;
// Counted in bytes; the source writes two hexadecimal digits for each, so Settings takes 24
// digits.
constexpr size_t kModuleSettingsSize = 12;
constexpr size_t kMaxRecordCount = 255;  // option and module counts are one byte each
// The wizard sends an order for payment approval, and keeps it waiting for that approval, only
// when its first item's number is above 0: a number of 0 or below makes an order paid by card
// count as completed at once.
constexpr const char* kItemIdRule =
    "every sales item needs an item number of 1 or more (the wizard takes an order of an item numbered 0 or "
    "below as completed without payment approval)";

// Both bounds are inclusive. They are 64 bits wide so that one type holds the negative lows as
// well as UINT32_MAX, 4294967295, which a signed 32-bit number cannot.
struct Range {
    int64_t lo, hi;
};

// Gives the limits readRecord checks a numeric field against before it is stored. The default also
// catches any kind not listed, so a new numeric kind needs its own case here unless it is a signed
// 32-bit number.
Range rangeOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::U8: return {0, UINT8_MAX};
        case FieldKind::U16: return {0, UINT16_MAX};
        case FieldKind::I16: return {INT16_MIN, INT16_MAX};
        case FieldKind::U32: return {0, UINT32_MAX};
        default: return {INT32_MIN, INT32_MAX};
    }
}

// Names one table of an array for messages, counting from 0: the third one reads as "Name[2]".
std::string indexed(std::string_view tables, size_t index) {
    return std::string(tables) + "[" + std::to_string(index) + "]";
}

// One object serves one source. The readers collect into config_ and Read moves it out at the end,
// so a second Read on the same object would start from moved-from content.
class SourceReader {
public:
    SourceReader(std::string_view source, const std::string& fileName, SourceScope scope)
        : source_(source), file_(fileName), scope_(scope) {}

    ConfigFile Read(const toml::table& doc) {
        // toml++ walks a table in the order of its keys, not of the file, so a reader must not
        // count on another table having been read before it. The parser itself refuses a key given
        // twice, so each name turns up once.
        for (auto&& [key, node] : doc) {
            const std::string name(key.str());
            if (name == kRecordTable) readRecord(tableOf(node, name));
            else if (name == kCountryTables) readCountries(node);
            else if (name == kModuleTables) readModules(node);
            else if (name == kOptionRecordTables) readOptionRecords(node);
            else if (name == kSalesItemTables) readSalesItems(node);
            else if (name == kCountryLinesKey) config_.Block(TextBlock::CountryList) = JoinBlockLines(lines(node, name, false));
            else readTextBlock(key, node);
        }
        // Both forms fill the same CountryList block, so whichever was read later would silently
        // replace the other.
        if (doc.contains(kCountryTables) && doc.contains(kCountryLinesKey))
            fail(doc.get(kCountryLinesKey)->source(), std::string(kCountryLinesKey),
                 "give either [[Country]] tables or CountryLines, not both");
        // This has to wait for the end of the loop, since an item may name an item further down or
        // a module, and the check compares against the complete lists.
        checkItemReferences();
        if (scope_ == SourceScope::WholeProduct) checkWholeProduct(doc);
        return std::move(config_);
    }

private:
    // Builds the "FILE:LINE: FIELD: reason" form that the header promises. It does not return,
    // which lets the callers use a pointer or value right after their check.
    [[noreturn]] void fail(const toml::source_region& where, const std::string& field, const std::string& reason) const {
        throw ESourceError(file_ + ":" + std::to_string(where.begin.line) + ": " + field + ": " + reason);
    }
    [[noreturn]] void fail(const toml::node& where, const std::string& field, const std::string& reason) const {
        fail(where.source(), field, reason);
    }

    // A key no table of this kind has; a text block among them stands after the first table.
    [[noreturn]] void failUnknownKey(const toml::key& key, const std::string& field, const std::string& table) const {
        const std::string_view name = key.str();
        // CountryLines is tested by itself besides the keys in kBlockKeys, just as Read gives it a
        // branch of its own. In TOML a key written below a [table] line belongs to that table, so
        // a misplaced block arrives here as an unknown key and gets advice on where to move it.
        const bool textBlock = name == kCountryLinesKey ||
                               std::any_of(kBlockKeys.begin(), kBlockKeys.end(), [&](const BlockKey& b) { return b.key == name; });
        if (textBlock)
            fail(key.source(), std::string(name),
                 "a text block belongs at the top of the file, before the first table: move it above the first [...] "
                 "line (here it reads as a key of " + table + ")");
        fail(key.source(), field, "unknown key in " + table);
    }

    // The reference points into the parsed document; nothing is copied.
    const toml::table& tableOf(const toml::node& node, const std::string& field) const {
        const toml::table* table = node.as_table();
        if (!table) fail(node, field, "expected a table");
        return *table;
    }

    // [[Name]] tables (or an array of inline tables).
    std::vector<const toml::table*> tablesOf(const toml::node& node, std::string_view name) const {
        // toml++ represents [[Name]] tables and an array of inline tables alike, as an array node,
        // so one path serves both. A single [Name] table is no array and is refused.
        const toml::array* array = node.as_array();
        if (!array) fail(node, std::string(name), "expected [[" + std::string(name) + "]] tables");
        std::vector<const toml::table*> tables;
        for (const toml::node& element : *array) {
            if (!element.is_table()) fail(element, std::string(name), "expected [[" + std::string(name) + "]] tables");
            // These pointers belong to the parsed document and stay good as long as it lives;
            // readSalesItems keeps them for the later checks.
            tables.push_back(element.as_table());
        }
        return tables;
    }

    // The limits are inclusive, and callers narrow the result with a static_cast straight away, so
    // the range they pass must fit the type they cast to. There is no conversion from floats: 5.0
    // is refused even though it is whole.
    int64_t integer(const toml::node& node, const std::string& field, int64_t lo, int64_t hi) const {
        const toml::value<int64_t>* value = node.as_integer();
        if (!value) fail(node, field, node.is_floating_point() ? "expected an integer, not a float" : "expected an integer");
        const int64_t v = value->get();
        if (v < lo || v > hi)
            fail(node, field, std::to_string(v) + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
        return v;
    }

    float single(const toml::node& node, const std::string& field) const {
        double v;
        // An integer is accepted too, so a price may be written as 20 instead of 20.0.
        if (const toml::value<double>* f = node.as_floating_point()) v = f->get();
        else if (const toml::value<int64_t>* i = node.as_integer()) v = static_cast<double>(i->get());
        else fail(node, field, "expected a number");
        // The first test only picks out the candidates; the cast decides. A double slightly above
        // the largest float can still round down to it and is accepted, while 1e39 becomes
        // infinite and is refused.
        if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
            // Values that round to FLT_MAX still fit; only a true overflow is a mistake.
            if (std::isinf(static_cast<float>(v))) fail(node, field, "too large for a 32-bit float");
        }
        return static_cast<float>(v);
    }

    // A price: whole cents, not below zero.
    float price(const toml::node& node, const std::string& field) const {
        const float v = single(node, field);
        // The checks use the double as it was written, before it is rounded to a float. A tiny
        // negative such as -1e-60 would become zero as a float, but is still seen as below zero
        // here.
        const double exact = node.is_floating_point() ? node.as_floating_point()->get() : v;
        if (exact < 0) fail(node, field, "a price cannot be below zero");
        const double cents = exact * 100.0;
        // Decimal fractions are not exact in binary, so the cents are compared with the nearest
        // whole number within a tolerance that grows with the price. For 19.99 the cents miss 1999
        // by far less than the 0.002 allowed; 19.995 gives 1999.5, which is half a cent off and is
        // refused.
        if (std::fabs(cents - std::round(cents)) > 1e-6 * std::max(1.0, cents))
            fail(node, field, "a price has at most two decimals (whole cents)");
        return v;
    }

    // Converts to one byte per character, which is why callers can take the size of the result as
    // the length of the text. A character without a code stops the reading instead of being
    // replaced.
    std::string cp1252(const toml::node& node, const std::string& field, std::string_view utf8) const {
        Cp1252Conversion converted = Utf8ToCp1252(utf8);
        // The region is copied so that its line can be moved to where the character stands; the
        // node keeps its own.
        if (converted.unmappable) {
            toml::source_region where = node.source();
            where.begin.line = lineOfCharacter(where, *converted.unmappable);
            fail(where, field, "character " + CodePointName(*converted.unmappable) + " has no Windows-1252 code");
        }
        return std::move(converted.text);
    }

    // The line of a value's source that holds the character (a text of many lines names the line of
    // its fault, not its first); the value's first line when it is written as an escape.
    toml::source_index lineOfCharacter(const toml::source_region& where, char32_t character) const {
        const std::string encoded = Utf8Of(character);
        size_t lineStart = 0;
        for (toml::source_index line = 1; line < where.begin.line && lineStart != std::string_view::npos; ++line) {
            lineStart = source_.find('\n', lineStart);
            if (lineStart != std::string_view::npos) ++lineStart;
        }
        if (lineStart == std::string_view::npos) return where.begin.line;
        // Searches for the UTF-8 bytes of the character from the start of that line. A character
        // written as an escape does not appear in the source as such, so the search can fail or
        // hit a later, unrelated place.
        const size_t found = source_.find(encoded, lineStart);
        if (found == std::string_view::npos) return where.begin.line;
        const toml::source_index line =
            where.begin.line + static_cast<toml::source_index>(std::count(source_.begin() + lineStart, source_.begin() + found, '\n'));
        return line <= where.end.line ? line : where.begin.line;
    }

    // The length is measured after the conversion, because the field holds Windows-1252 bytes: an
    // "é" takes two bytes in the source but counts as one here. A text of exactly maxLength is
    // accepted.
    std::string text(const toml::node& node, const std::string& field, size_t maxLength) const {
        const toml::value<std::string>* value = node.as_string();
        if (!value) fail(node, field, "expected a string");
        std::string bytes = cp1252(node, field, value->get());
        if (bytes.size() > maxLength)
            fail(node, field, "text is " + std::to_string(bytes.size()) + " characters long; at most " +
                                  std::to_string(maxLength) + " fit");
        return bytes;
    }

    // Yields the lines of a block without their line ends, which JoinBlockLines puts in
    // afterwards. With allowString, a value that is not a string still goes on to the array form.
    std::vector<std::string> lines(const toml::node& node, const std::string& field, bool allowString) const {
        if (allowString) {
            if (const toml::value<std::string>* value = node.as_string()) {
                // One multi-line string: whatever the source file's line ends, the block's are CR LF.
                std::vector<std::string> result;
                std::string current;
                for (char c : cp1252(node, field, value->get())) {
                    if (c == '\n') {
                        // Drops the CR of a CR LF pair, so that a source saved with Windows line
                        // ends gives the same lines as one with plain LF.
                        if (!current.empty() && current.back() == '\r') current.pop_back();
                        result.push_back(std::move(current));
                        // A moved-from string has no specified content, so it must be cleared
                        // before the next line is collected in it.
                        current.clear();
                    } else {
                        current += c;
                    }
                }
                // What follows the last line end is a line as well, even when empty: "a\nb\n"
                // gives "a", "b" and an empty third line, so a closing line end is kept in the
                // block.
                result.push_back(std::move(current));
                return result;
            }
        }
        const toml::array* array = node.as_array();
        if (!array) fail(node, field, allowString ? "expected an array of lines or a string" : "expected an array of lines");
        std::vector<std::string> result;
        for (const toml::node& element : *array) {
            const toml::value<std::string>* value = element.as_string();
            if (!value) fail(element, field, "expected a string for each line");
            result.push_back(cp1252(element, field, value->get()));
        }
        return result;
    }

    // The caller provides room for count bytes at out. The digits are parsed completely before
    // anything is copied, so out stays untouched when they are refused.
    void hexBytes(const toml::node& node, const std::string& field, size_t count, uint8_t* out) const {
        const toml::value<std::string>* value = node.as_string();
        if (!value) fail(node, field, "expected a string of hexadecimal digits");
        std::optional<std::vector<uint8_t>> bytes = ParseHexDigits(value->get(), count);
        if (!bytes) fail(node, field, "expected exactly " + std::to_string(2 * count) + " hexadecimal digits");
        std::copy(bytes->begin(), bytes->end(), out);
    }

    // A set of small numbers, stored as one bit per member.
    uint64_t bitSet(const toml::node& node, const std::string& field, int64_t maxMember) const {
        const toml::array* array = node.as_array();
        if (!array) fail(node, field, "expected an array of numbers 0.." + std::to_string(maxMember));
        uint64_t bits = 0;
        // The numbers [0, 3] give 1 | 8 = 9; order does not matter and a repeated number changes
        // nothing. The 1 must be 64 bits wide because members go up to 63, and maxMember must not
        // exceed that or the shift would be undefined.
        for (const toml::node& element : *array) bits |= uint64_t{1} << integer(element, field, 0, maxMember);
        return bits;
    }

    void readTextBlock(const toml::key& key, const toml::node& node) {
        for (const BlockKey& b : kBlockKeys) {
            if (b.key == key.str()) {
                // Only the licence text may be written as one multi-line string; the other blocks
                // need an array with one string per line.
                config_.Block(b.block) = JoinBlockLines(lines(node, std::string(b.key), b.block == TextBlock::LicenseText));
                return;
            }
        }
        fail(key.source(), std::string(key.str()), "unknown key or table");
    }

    void readRecord(const toml::table& record) {
        for (auto&& [key, node] : record) {
            const std::string name(key.str());
            // The field table decides which keys exist and how each is read, so a new field of a
            // known kind needs no code in this loop.
            std::optional<ConfigField> field = FindConfigField(name);
            if (!field) failUnknownKey(key, name, "[record]");
            const FieldInfo& info = FieldInfoOf(*field);
            switch (info.kind) {
                case FieldKind::Text: config_.SetText(*field, text(node, name, info.maxLength)); break;
                case FieldKind::Single: config_.SetSingle(*field, single(node, name)); break;
                case FieldKind::Tiers: config_.SetTiers(tiers(node, name)); break;
                case FieldKind::Bytes: config_.SetBytes(*field, rawBytes(node, name, FieldSize(info))); break;
                // For pins, maxLength is the number of slots, not a length of text.
                case FieldKind::Pins: config_.SetPins(*field, keyPins(node, name, info.maxLength)); break;
                default: {
                    const Range r = rangeOf(info.kind);
                    config_.SetNumber(*field, integer(node, name, r.lo, r.hi));
                }
            }
        }
        // A mistyped key would make every signed update fail its check on the customer's machine.
        const UpdatePublicKey key = config_.UpdateKey();
        // A key that is not set is not tested, so a product may leave it out. The test reads the
        // key back from config_, in the form in which it was stored.
        if (IsUpdateKeySet(key) && !signing::IsUpdatePublicKeyUsable(key))
            fail(*record.get(FieldInfoOf(ConfigField::UpdatePublicKey).name), "UpdatePublicKey",
                 "not a P-256 public key (kdwcfg keygen and kdwcfg pubkey print a usable line)");
        // Runs after the loop because it needs both OrderTls and ServerKeyPins stored. OrderTls
        // comes first in key order, so a check made while reading it would find no pins yet.
        checkOrderTls(record);
    }

    // TLS without a pin would take any server's key: the build refuses it rather than let the
    // wizard fail every order on the customer's machine.
    void checkOrderTls(const toml::table& record) const {
        const std::string name(FieldInfoOf(ConfigField::OrderTls).name);
        const toml::node* node = record.get(name);
        // Without the key there is no line to report and no choice to check, so the field keeps
        // its default.
        if (!node) return;
        const int64_t value = config_.Number(ConfigField::OrderTls);
        if (value > 1) fail(*node, name, std::to_string(value) + " is no choice: 0 plain, 1 TLS");
        if (value == 1 && config_.Pins(ConfigField::ServerKeyPins).empty())
            fail(*node, name,
                 "TLS needs the order server's key pinned: run kdwcfg pin on the server's certificate and put the "
                 "printed ServerKeyPins line into [record]");
    }

    // Pins as `kdwcfg pin` prints them: 64 hexadecimal digits each, at most `slots` of them.
    KeyPins keyPins(const toml::node& node, const std::string& field, size_t slots) const {
        const toml::array* array = node.as_array();
        if (!array) fail(node, field, "expected an array of pins, each 64 hexadecimal digits (kdwcfg pin CERT.pem)");
        // Counted before any pin is parsed, so too many pins are reported as such even if one of
        // them is also malformed.
        if (array->size() > slots)
            fail(node, field, std::to_string(array->size()) + " pins; at most " + std::to_string(slots) + " fit");
        KeyPins pins;
        for (const toml::node& element : *array) {
            KeyPin pin{};
            hexBytes(element, field, pin.size(), pin.data());
            if (std::all_of(pin.begin(), pin.end(), [](uint8_t b) { return b == 0; }))
                fail(element, field, "a pin of zeros pins nothing; kdwcfg pin CERT.pem prints the server key's pin");
            pins.push_back(pin);
        }
        return pins;
    }

    // Hexadecimal digits for exactly `count` bytes; "" leaves them all zero (nothing set).
    std::vector<uint8_t> rawBytes(const toml::node& node, const std::string& field, size_t count) const {
        std::vector<uint8_t> bytes(count);
        const toml::value<std::string>* value = node.as_string();
        if (value && value->get().empty()) return bytes;
        // A value that is not a string also ends up here, and hexBytes reports the wrong type.
        hexBytes(node, field, count, bytes.data());
        return bytes;
    }

    std::array<std::array<uint8_t, 2>, 4> tiers(const toml::node& node, const std::string& field) const {
        static const std::string kShape = "expected four [low, high] pairs";
        const toml::array* array = node.as_array();
        // Four pairs are required even when fewer tiers are used; the unused ones are written as
        // [0, 0].
        if (!array || array->size() != 4) fail(node, field, kShape);
        std::array<std::array<uint8_t, 2>, 4> result{};
        for (size_t i = 0; i < 4; ++i) {
            const toml::array* pair = (*array)[i].as_array();
            if (!pair || pair->size() != 2) fail((*array)[i], field, kShape);
            for (size_t j = 0; j < 2; ++j) result[i][j] = static_cast<uint8_t>(integer((*pair)[j], field, 0, 255));
        }
        // [0, 0] is a tier not used; the others rise, each above the one before.
        const std::array<uint8_t, 2>* before = nullptr;
        for (size_t i = 0; i < 4; ++i) {
            // Skipping leaves `before` at the last tier in use, so an unused tier in the middle
            // does not break the comparison of its neighbours.
            if (result[i][0] == 0 && result[i][1] == 0) continue;
            const std::string tier = "tier " + std::to_string(i + 1) + " [" + std::to_string(result[i][0]) + ", " +
                                     std::to_string(result[i][1]) + "]";
            if (result[i][0] > result[i][1]) fail((*array)[i], field, tier + " runs backwards; write [low, high]");
            // With [1, 4], [0, 0], [5, 10] the third tier is compared with the first: 5 is above 4
            // and passes, while [4, 10] would be refused because both tiers would hold 4. Gaps
            // between tiers are allowed.
            if (before && result[i][0] <= (*before)[1])
                fail((*array)[i], field,
                     tier + " overlaps a tier before it; each tier starts above the high of the one before");
            before = &result[i];
        }
        return result;
    }

    void readCountries(const toml::node& node) {
        std::vector<std::string> countryLines;
        std::set<int16_t> countryIds;
        size_t index = 0;
        for (const toml::table* table : tablesOf(node, kCountryTables)) {
            const std::string where = indexed(kCountryTables, index++);
            CountryEntry country;
            bool hasId = false, hasName = false;
            for (auto&& [key, value] : *table) {
                const std::string field = where + "." + std::string(key.str());
                if (key.str() == "Id") {
                    country.id = static_cast<int16_t>(integer(value, field, INT16_MIN, INT16_MAX));
                    hasId = true;
                } else if (key.str() == "Name") {
                    country.name = text(value, field, kCountryNameMax);
                    // Each country becomes one line of the CountryList block, so a line break
                    // inside a name would split it into two entries.
                    if (country.name.find_first_of("\r\n") != std::string::npos)
                        fail(value, field, "a country name cannot contain a line break");
                    hasName = true;
                } else {
                    failUnknownKey(key, field, "[[Country]]");
                }
            }
            // Must come before the duplicate check, which would otherwise take the default id for
            // one from the source and look up an Id key that is not there.
            if (!hasId) fail(*table, where + ".Id", "missing (every country needs an Id and a Name)");
            // insert reports false in its second member when the id was already in the set, so the
            // later of two equal Ids is the one blamed.
            if (!countryIds.insert(country.id).second)
                fail(*table->get("Id"), where + ".Id", std::to_string(country.id) + " is the Id of an earlier country too; each Id once");
            if (!hasName) fail(*table, where + ".Name", "missing (every country needs an Id and a Name)");
            countryLines.push_back(CountryLine(country));
        }
        // The block is written in one go after all tables have passed, with the countries in file
        // order.
        config_.Block(TextBlock::CountryList) = JoinBlockLines(countryLines);
    }

    void readModules(const toml::node& node) {
        size_t index = 0;
        for (const toml::table* table : tablesOf(node, kModuleTables)) {
            const std::string where = indexed(kModuleTables, index++);
            if (index > kMaxRecordCount)
                fail(*table, std::string(kModuleTables), "at most " + std::to_string(kMaxRecordCount) + " modules fit");
            ModuleRecord module;
            bool hasNumber = false;
            for (auto&& [key, value] : *table) {
                const std::string field = where + "." + std::string(key.str());
                if (key.str() == "Number") {
                    module.number = static_cast<uint8_t>(integer(value, field, 0, kModuleNumberMax));
                    hasNumber = true;
                } else if (key.str() == "Name") {
                    module.name = text(value, field, kModuleNameMax);
                } else if (key.str() == "Flags") {
                    module.flags = static_cast<uint16_t>(integer(value, field, 0, UINT16_MAX));
                } else if (key.str() == "Settings") {
                    hexBytes(value, field, kModuleSettingsSize, module.settings.data());
                } else {
                    failUnknownKey(key, field, "[[Module]]");
                }
            }
            if (!hasNumber) fail(*table, where + ".Number", "missing (every module needs a Number)");
            // Module numbers become bits in the ModuleSet of the items, so two modules with one
            // number could not be told apart there.
            for (const ModuleRecord& earlier : config_.modules)
                if (earlier.number == module.number)
                    fail(*table->get("Number"), where + ".Number",
                         std::to_string(module.number) + " is the Number of an earlier module too; each Number once");
            config_.modules.push_back(std::move(module));
        }
    }

    void readOptionRecords(const toml::node& node) {
        size_t index = 0;
        for (const toml::table* table : tablesOf(node, kOptionRecordTables)) {
            const std::string where = indexed(kOptionRecordTables, index++);
            // index has already moved past this table and so counts it: the 255th record still
            // passes and the 256th is refused. A greater count would not fit its single byte.
            if (index > kMaxRecordCount)
                fail(*table, std::string(kOptionRecordTables),
                     "at most " + std::to_string(kMaxRecordCount) + " option records fit");
            // Set to zeros and then filled by the Data key; the flag below tells a record without
            // Data from one whose bytes are really zero.
            std::array<uint8_t, kOptionRecordSize> record{};
            bool hasData = false;
            for (auto&& [key, value] : *table) {
                const std::string field = where + "." + std::string(key.str());
                if (key.str() != "Data") failUnknownKey(key, field, "[[OptionRecord]]");
                hexBytes(value, field, kOptionRecordSize, record.data());
                hasData = true;
            }
            if (!hasData) fail(*table, where + ".Data", "missing");
            config_.optionRecords.push_back(record);
        }
    }

    void readSalesItems(const toml::node& node) {
        size_t index = 0;
        for (const toml::table* table : tablesOf(node, kSalesItemTables)) {
            const std::string where = indexed(kSalesItemTables, index++);
            // Here index is the count including this item, while the message subtracts 1 to give
            // the item's number as ExcludedItems would write it.
            if (index > kMaxSalesItems)
                fail(*table, std::string(kSalesItemTables),
                     "at most " + std::to_string(kMaxSalesItems) + " sales items fit; this is item " +
                         std::to_string(index - 1));
            TSalesItem item = salesItem(*table, where);
            for (const TSalesItem& earlier : config_.salesItems)
                if (earlier.ItemId == item.ItemId)
                    fail(*table->get("ItemId"), where + ".ItemId",
                         std::to_string(item.ItemId) + " is the ItemId of an earlier item too; each ItemId once");
            config_.salesItems.push_back(std::move(item));
            // Added together with the item, so itemTables_[i] always describes
            // config_.salesItems[i]. The later checks index both lists with the same i and rely on
            // this.
            itemTables_.push_back({table, where});
        }
    }

    // What the items name must exist: ExcludedItems other items (by number, from 0), ModuleSet
    // the modules of [[Module]] tables.
    void checkItemReferences() const {
        uint64_t modules = 0;
        // Gathers the existing modules in the same form as ModuleSet: modules 0 and 3 give 9. The
        // shift is defined because readModules limits the numbers to 63.
        for (const ModuleRecord& m : config_.modules) modules |= uint64_t{1} << m.number;
        for (size_t i = 0; i < itemTables_.size(); ++i) {
            const auto& [table, where] = itemTables_[i];
            const TSalesItem& item = config_.salesItems[i];
            // Goes through the 16 bits of ExcludedItems. With three items, [1, 3] is stored as 10;
            // bit 1 names the second item, but bit 3 is not below the count of 3 and is refused.
            for (size_t bit = 0; bit < 16; ++bit)
                if ((item.ExcludedItems >> bit & 1) != 0 && bit >= config_.salesItems.size())
                    fail(*table->get("ExcludedItems"), where + ".ExcludedItems",
                         "item " + std::to_string(bit) + " does not exist; items are numbered from 0 in file order, " +
                             std::to_string(config_.salesItems.size()) + " here");
            // An item whose ModuleSet names 3 and 5, checked against modules 0 and 3, stops at bit
            // 5: it is set in the item but not in the mask of modules.
            for (size_t bit = 0; bit < 64; ++bit)
                if ((item.ModuleSet >> bit & 1) != 0 && (modules >> bit & 1) == 0)
                    fail(*table->get("ModuleSet"), where + ".ModuleSet",
                         "module " + std::to_string(bit) + " does not exist; add a [[Module]] with Number = " +
                             std::to_string(bit));
        }
    }

    // What a product cannot do without: its name, each item's name, the password the host starts
    // the wizard with, and the one that enciphers orders once there are servers to send them to.
    void checkWholeProduct(const toml::table& doc) const {
        // Null when the source has no [record] table; a `record` of another type was already
        // refused by tableOf.
        const toml::table* record = doc.get_as<toml::table>(kRecordTable);
        // Text that is empty or holds only spaces counts as blank; a tab or any other character
        // makes it count as filled.
        const auto blank = [](std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; };
        // Looks at the stored value first and at the source only to word the message: a key that
        // is there but blank is reported on its own line, one left out on the line of the [record]
        // table.
        const auto required = [&](ConfigField field, const std::string& why) {
            const std::string_view name = FieldInfoOf(field).name;
            if (!blank(config_.Text(field))) return;
            const toml::node* node = record ? record->get(name) : nullptr;
            if (node) fail(*node, std::string(name), "empty; " + why);
            missing(record, std::string(name), "[record]", why);
        };
        required(ConfigField::ProductName, "the wizard, the receipt and the order form name the product with it");
        required(ConfigField::InitPassword,
                 "set the password the host program passes to KDW_APP_Initialize (the wizard does not start without it)");
        const std::vector<std::string> serverLines = SplitBlockLines(config_.Block(TextBlock::ServerList));
        // Lines of spaces in ServerList do not count as servers. One filled line or a filled
        // FallbackServer is enough to make the transaction password required.
        const bool servers = !std::all_of(serverLines.begin(), serverLines.end(), blank) ||
                             !blank(config_.Text(ConfigField::FallbackServer));
        if (servers)
            required(ConfigField::TransactionPassword,
                     "order servers are configured (ServerList, FallbackServer): set the password that enciphers every "
                     "order, the one orderd is given");
        // With MailSecurity at 0 the mail user and password may be left out; with 1 both must be
        // filled, since the log-on uses them.
        if (const int64_t security = config_.Number(ConfigField::MailSecurity); security != 0) {
            if (security != 1)
                fail(*record->get("MailSecurity"), "MailSecurity",
                     "must be 0 (plain mail) or 1 (STARTTLS and a log-on)");
            const std::string why = "MailSecurity 1 logs on to the mail hosts with it";
            required(ConfigField::MailUser, why);
            required(ConfigField::MailPassword, why);
        }
        // Any other value would be taken as TLS too; the source says which it means.
        if (config_.Number(ConfigField::FtpTls) > 1)
            fail(*record->get("FtpTls"), "FtpTls", "must be 0 (plain downloads) or 1 (explicit TLS, never in the clear)");
        for (size_t i = 0; i < itemTables_.size(); ++i) {
            const auto& [table, where] = itemTables_[i];
            // Comes after every item has been read, so only a whole product insists on names; a
            // price list can leave them out.
            if (!blank(config_.salesItems[i].ItemName)) continue;
            const std::string why = "the customer chooses items by their names";
            if (const toml::node* node = table->get("ItemName")) fail(*node, where + ".ItemName", "empty; " + why);
            fail(*table, where + ".ItemName", "missing; " + why);
        }
    }

    [[noreturn]] void missing(const toml::table* table, const std::string& field, const std::string& tableName,
                              const std::string& why) const {
        // Without the table there is no place in the source to point at, so the other message
        // names the file without a line and says which table to add.
        if (table) fail(*table, field, "missing; " + why);
        throw ESourceError(file_ + ": " + field + ": missing; add a " + tableName + " table with it: " + why);
    }

    TSalesItem salesItem(const toml::table& table, const std::string& where) const {
        TSalesItem item;
        // Maps the price keys to the members they fill, so that all six go through the same check;
        // another price needs only an entry here.
        const std::pair<std::string_view, float TSalesItem::*> prices[] = {
            {"DiscountPrice", &TSalesItem::DiscountPrice}, {"ReBuyPrice", &TSalesItem::ReBuyPrice},
            {"Price1", &TSalesItem::Price1}, {"Price2", &TSalesItem::Price2},
            {"Price3", &TSalesItem::Price3}, {"Price4", &TSalesItem::Price4},
        };
        bool hasId = false;
        for (auto&& [key, value] : table) {
            const std::string_view name = key.str();
            const std::string field = where + "." + std::string(name);
            if (name == "ItemId") item.ItemId = itemId(value, field), hasId = true;
            else if (name == "ItemName") item.ItemName = text(value, field, kItemNameMax);
            else if (name == "ItemDescription") item.ItemDescription = text(value, field, kItemDescriptionMax);
            else if (name == "PriceClass") item.PriceClass = static_cast<int16_t>(integer(value, field, INT16_MIN, INT16_MAX));
            else if (name == "ItemFlags") item.ItemFlags = static_cast<uint8_t>(integer(value, field, 0, UINT8_MAX));
            else if (name == "UpgradeRule") item.UpgradeRule = static_cast<uint8_t>(integer(value, field, 0, UINT8_MAX));
            else if (name == "ModuleSet") item.ModuleSet = bitSet(value, field, kModuleNumberMax);
            else if (name == "ExcludedItems") item.ExcludedItems = static_cast<uint16_t>(bitSet(value, field, kItemNumberMax));
            else {
                bool isPrice = false;
                for (const auto& [priceName, member] : prices) {
                    if (name == priceName) {
                        item.*member = price(value, field);
                        isPrice = true;
                    }
                }
                if (!isPrice) failUnknownKey(key, field, "[[SalesItem]]");
            }
        }
        if (!hasId) fail(table, where + ".ItemId", std::string("missing; ") + kItemIdRule);
        // Must follow the loop, when all the prices that the source gives are in place.
        item.TakePricesAsDefaults();
        return item;
    }

    int32_t itemId(const toml::node& node, const std::string& field) const {
        // Takes the whole signed 32-bit range so that 0 or -5 gets the message explaining the rule
        // for item numbers; 3000000000 does not fit and is reported as out of range.
        const int64_t id = integer(node, field, INT32_MIN, INT32_MAX);
        if (id <= 0) fail(node, field, std::to_string(id) + " is not an item number; " + kItemIdRule);
        return static_cast<int32_t>(id);
    }

    std::string_view source_;
    // A reference, not a copy: the string passed to the constructor must outlive the reader.
    const std::string& file_;
    SourceScope scope_;
    ConfigFile config_;
    std::vector<std::pair<const toml::table*, std::string>> itemTables_;  // each item's table and name
};

}  // namespace

// The tests on the raw text come before the parser so that a wrongly saved file gets advice on how
// to save it, not a syntax error about some odd character.
ConfigFile ReadConfigSource(std::string_view source, const std::string& fileName, SourceScope scope) {
    const auto place = [&](size_t line, size_t column) {
        return fileName + ":" + std::to_string(line) + ":" + std::to_string(column);
    };
    // Asked first, because the bytes of a UTF-16 file would otherwise be reported as bad UTF-8 or
    // bad syntax, which does not tell the user what to change.
    if (LooksLikeUtf16(source)) throw ESourceError(fileName + ": the file is saved as UTF-16: save it as UTF-8");
    if (const std::optional<TomlTextPosition> at = FindInvalidUtf8(source))
        throw ESourceError(place(at->Line, at->Column) +
                           ": this is not UTF-8 (was the file saved as Windows-1252 or in another code page?): save "
                           "the file as UTF-8");
    // Relies on the text being valid UTF-8, which the test before it has established.
    if (const std::optional<TomlTextPosition> at = FindNonAsciiOutsideText(source))
        throw ESourceError(place(at->Line, at->Column) +
                           ": TOML syntax error: only quoted strings and comments may hold characters beyond ASCII");
    // Declared outside the try block because the reader works on it afterwards and keeps pointers
    // to its tables.
    toml::table doc;
    try {
        doc = toml::parse(source, fileName);
    } catch (const toml::parse_error& e) {
        const toml::source_position& at = e.source().begin;
        // The library notices an open string where it runs into the line's end or the file's:
        // name where the string starts.
        if (const std::optional<UnclosedString> open = FindUnclosedString(source); open && open->Start.Line <= at.line)
            throw ESourceError(place(open->Start.Line, open->Start.Column) + ": TOML syntax error: the string starting on line " +
                               std::to_string(open->Start.Line) + " has no closing " + std::string(open->Quote));
        throw ESourceError(place(at.line, at.column) + ": TOML syntax error: " + std::string(e.description()));
    }
    return SourceReader(source, fileName, scope).Read(doc);
}

}  // namespace kdw::kdwcfg
