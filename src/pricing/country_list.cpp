// Reading and looking up the country list.
#include "pricing/country_list.h"

#include <algorithm>

#include "common/format.h"
#include "common/kdw_error.h"
#include "common/text.h"
#include "config/config_messages.h"

namespace kdw {

namespace {

// The accented letters of the 8-bit code page (Windows-1252) as the plain lower-case letters
// they sort with; empty for every other character (D7 and F7 are the signs for times and divide).
std::string_view BaseLetters(unsigned char c) {
    static constexpr std::string_view kFrom0xC0[64] = {
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // C0-CF
        "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "ss",  // D0-DF
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // E0-EF
        "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "y",   // F0-FF
    };
    switch (c) {
        case 0x8A: case 0x9A: return "s";   // S and s with caron
        case 0x8C: case 0x9C: return "oe";  // the OE ligature
        case 0x8E: case 0x9E: return "z";   // Z and z with caron
        case 0x9F: return "y";              // Y with diaeresis
        default: break;
    }
    if (c >= 0xC0) return kFrom0xC0[c - 0xC0];
    return {};
}

std::string SortKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const std::string_view base = BaseLetters(c);
        if (!base.empty()) key += base;
        else key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return key;
}

}  // namespace

bool CountryNameBefore(std::string_view a, std::string_view b) {
    const std::string keyA = SortKey(a), keyB = SortKey(b);
    if (keyA != keyB) return keyA < keyB;
    return a < b;
}

void CountryList::LoadFromBlock(std::string_view block) {
    std::vector<CountryEntry> entries;
    for (const std::string& line : SplitLines(block)) {
        size_t comma = line.find(',');
        std::string idText = comma == std::string::npos ? line : line.substr(0, comma);
        long id = 0;
        if (!TryStrToInt(idText, id)) throw EKDWError(Format(kNotAnIntegerTemplate, {idText}));
        std::string name = comma == std::string::npos ? std::string() : line.substr(comma + 1, 255);
        entries.push_back({std::move(name), TCountryId{static_cast<int16_t>(id)}});
    }
    entries_ = std::move(entries);
}

std::optional<std::string> CountryList::NameOf(int16_t id) const {
    for (const CountryEntry& e : entries_)
        if (e.country.id == id) return e.name;
    return std::nullopt;
}

std::vector<CountryEntry> CountryList::SortedByName() const {
    std::vector<CountryEntry> sorted = entries_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CountryEntry& a, const CountryEntry& b) { return CountryNameBefore(a.name, b.name); });
    return sorted;
}

}  // namespace kdw
