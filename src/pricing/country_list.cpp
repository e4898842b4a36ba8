// Reading and looking up the country list.
#include "pricing/country_list.h"

#include <algorithm>

#include "common/format.h"
#include "common/kdw_error.h"
#include "common/text.h"
#include "config/config_messages.h"

namespace kdw {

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
                     [](const CountryEntry& a, const CountryEntry& b) { return a.name < b.name; });
    return sorted;
}

}  // namespace kdw
