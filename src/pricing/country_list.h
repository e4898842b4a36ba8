// The countries a customer can choose from: ids and names read from the configuration.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kdw {

struct TCountryId {
    int16_t id = 0;
};

struct CountryEntry {
    std::string name;
    TCountryId country;
};

// Alphabetical order of country names as a person reads them: case does not count and the
// accented letters of the 8-bit code page sort with their base letters ("Åland Islands" among
// the A's, "réunion" among the R's). Names equal in that reading fall back to their bytes, so
// the order never depends on the order of the configuration.
bool CountryNameBefore(std::string_view a, std::string_view b);

class CountryList {
public:
    // Replaces the list with the lines of a configuration block, each "<id>,<name>". The id is
    // the decimal number before the first comma (16 bits kept) and fails with "'%s' is not a
    // valid integer value" otherwise; the name is everything after that comma, up to 255
    // characters, further commas included.
    void LoadFromBlock(std::string_view block);
    void Clear() { entries_.clear(); }

    // File order.
    const std::vector<CountryEntry>& Entries() const { return entries_; }
    // The first entry with the id, in list order.
    std::optional<std::string> NameOf(int16_t id) const;
    // All entries sorted by name as CountryNameBefore orders them, for the customer page's drop-down.
    std::vector<CountryEntry> SortedByName() const;

private:
    std::vector<CountryEntry> entries_;
};

}  // namespace kdw
