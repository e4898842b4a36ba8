// Line splitting and joining of text blocks, and the canonical country line.
#include "block_lines.h"

namespace kdw::kdwcfg {

namespace {
// Splits text blocks at CR LF, joins them again, and turns country lines into entries and back.
// The parser builds on the splitter and accepts only spellings that the writing functions would
// reproduce, so a block that parses can be written again without change.
constexpr std::string_view kLineBreak = "\r\n";
}

// "a" followed by CR LF gives two lines, "a" and an empty one. A lone CR or LF stays inside its
// line.
std::vector<std::string> SplitBlockLines(std::string_view block) {
    std::vector<std::string> lines;
    if (block.empty()) return lines;
    size_t start = 0;
    for (;;) {
        const size_t end = block.find(kLineBreak, start);
        if (end == std::string_view::npos) {
            lines.emplace_back(block.substr(start));
            return lines;
        }
        lines.emplace_back(block.substr(start, end - start));
        start = end + kLineBreak.size();
    }
}

std::string JoinBlockLines(const std::vector<std::string>& lines) {
    std::string block;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) block += kLineBreak;
        block += lines[i];
    }
    return block;
}

std::string CountryLine(const CountryEntry& country) {
    return std::to_string(country.id) + "," + country.name;
}

std::optional<std::vector<CountryEntry>> ParseCanonicalCountries(std::string_view block) {
    std::vector<CountryEntry> countries;
    for (const std::string& line : SplitBlockLines(block)) {
        // Only the first comma separates, so a name may contain further commas.
        const size_t comma = line.find(',');
        if (comma == std::string::npos) return std::nullopt;
        const std::string idText = line.substr(0, comma);
        CountryEntry entry;
        entry.name = line.substr(comma + 1);
        // Only the spelling CountryLine writes counts: "007", "+7" or " 7" would not come back.
        long value = 0;
        // Six characters are enough for "-32768" and keep std::stol within its range.
        bool digitsOnly = !idText.empty() && idText.size() <= 6;
        for (size_t i = 0; digitsOnly && i < idText.size(); ++i)
            digitsOnly = (idText[i] >= '0' && idText[i] <= '9') || (i == 0 && idText[i] == '-' && idText.size() > 1);
        if (!digitsOnly) return std::nullopt;
        value = std::stol(idText);
        if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
        entry.id = static_cast<int16_t>(value);
        // "-0" and "007" pass the digit test but would be written as "0" and "7", so they are
        // refused here.
        if (std::to_string(entry.id) != idText) return std::nullopt;
        if (entry.name.size() > kCountryNameMax || entry.name.find_first_of("\r\n") != std::string::npos)
            return std::nullopt;
        countries.push_back(std::move(entry));
    }
    return countries;
}

}  // namespace kdw::kdwcfg
