// Writing orders as CSV.
#include "desk_csv.h"

#include <cstdio>

#include "desk_html.h"
#include "desk_list_query.h"

namespace orderd {

namespace {

// Turns orders into CSV text, one row each under a header row. The header and the orders pass
// through the same row helper, which sends each value to CsvField, so quoting and formula handling
// are applied in one place. Amounts are formatted here with two decimals and a point.
std::string Amount(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ToCents(amount));
    return text;
}

}  // namespace

std::string CsvField(std::string_view text) {
    std::string field = "\"";
    // The apostrophe goes inside the opening quote: =1+1 becomes "'=1+1". The empty check must
    // come first, since front() needs a character.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) field += '\'';
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

std::string OrdersCsv(const std::vector<StoredOrder>& orders) {
    static constexpr const char* kHeader[] = {
        "order",      "received", "status", "name",     "company", "email",      "phone",      "product",
        "items",      "quantity", "price",  "tax",      "handling", "total",     "card type",  "card last four",
        "card expires", "decided by", "decided at", "reference"};
    std::string csv;
    auto row = [&](const std::vector<std::string>& fields) {
        for (size_t i = 0; i < fields.size(); ++i) csv += (i ? "," : "") + CsvField(fields[i]);
        csv += "\r\n";
    };
    row(std::vector<std::string>(std::begin(kHeader), std::end(kHeader)));
    for (const StoredOrder& o : orders) {
        // These values must keep the order and number of kHeader, as nothing else ties a value to
        // its column. Item ids may contain commas, which the quoting keeps within one field.
        row({std::to_string(o.id), o.received, o.status, CustomerText(CustomerName(o)), CustomerText(o.company),
             CustomerText(o.email), CustomerText(o.phone), std::to_string(o.productNumber), o.itemIds,
             std::to_string(o.quantity), Amount(o.extPrice), Amount(o.salesTax), Amount(o.handling), Amount(OrderTotal(o)),
             o.cardType, CustomerText(o.cardLast4), CustomerText(o.cardExpires), o.decidedBy,
             o.decidedAt, o.referenceText});
    }
    return csv;
}

}  // namespace orderd
