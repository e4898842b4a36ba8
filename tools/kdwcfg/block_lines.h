// Text blocks as the set-up source sees them: lines joined by CR LF (no final separator), and
// the "<Id>,<Name>" lines of the country block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kdw::kdwcfg {

constexpr size_t kCountryNameMax = 255;  // the wizard keeps at most this many characters

// Splits at every CR LF and only there, keeping empty lines (also a last one after a final
// CR LF), so that JoinBlockLines gives back the same bytes. An empty block has no lines.
std::vector<std::string> SplitBlockLines(std::string_view block);
std::string JoinBlockLines(const std::vector<std::string>& lines);

struct CountryEntry {
    int16_t id = 0;
    std::string name;  // Windows-1252
};

std::string CountryLine(const CountryEntry& country);

// The entries of a country block, or nullopt when the block is not exactly what CountryLine
// and JoinBlockLines would write for them (then the dump keeps the lines raw).
std::optional<std::vector<CountryEntry>> ParseCanonicalCountries(std::string_view block);

}  // namespace kdw::kdwcfg
