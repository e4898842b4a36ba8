// The key names of the TOML set-up source, shared by the reader, the dump and the help text.
#pragma once

#include <array>
#include <string_view>

#include "config/config_file.h"

namespace kdw::kdwcfg {

inline constexpr std::string_view kRecordTable = "record";
inline constexpr std::string_view kCountryTables = "Country";
inline constexpr std::string_view kCountryLinesKey = "CountryLines";
inline constexpr std::string_view kModuleTables = "Module";
inline constexpr std::string_view kOptionRecordTables = "OptionRecord";
inline constexpr std::string_view kSalesItemTables = "SalesItem";

// The text blocks written as arrays of lines (the country block has its own tables).
struct BlockKey {
    TextBlock block;
    std::string_view key;
    std::string_view help;
};
inline constexpr std::array<BlockKey, 6> kBlockKeys{{
    {TextBlock::ServerList, "ServerList", "host names of the order and version servers, one per line"},
    {TextBlock::MailHosts, "MailHosts", "host names of the mail (SMTP) servers, one per line"},
    {TextBlock::SurveyText, "SurveyText", "survey questions and answers; each group ends with a line \"----\""},
    {TextBlock::LicenseText, "LicenseText", "the licence agreement shown to the customer"},
    {TextBlock::Reserved4, "ReservedText4", "fourth text block, not read by the wizard"},
    {TextBlock::Reserved5, "ReservedText5", "fifth text block, not read by the wizard"},
}};

}  // namespace kdw::kdwcfg
