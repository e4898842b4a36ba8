// The order desk's CSV export of what its list shows: RFC 4180, safe to open in a spreadsheet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "order_store.h"

namespace orderd {

// A header row, then one row per order; UTF-8, lines ended CR LF.
std::string OrdersCsv(const std::vector<StoredOrder>& orders);

// One field, always quoted, quotes doubled. A text a spreadsheet would run as a formula (one
// starting with = + - @, a tab or a carriage return) is led by an apostrophe, which shows it as text.
std::string CsvField(std::string_view text);

}  // namespace orderd
