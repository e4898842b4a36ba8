// The customer and amounts of an order as JSON.
#include "order_json.h"

namespace orderd {

// The JSON library makes an object of a brace list only if each element is a pair starting with a
// string. The three address lines therefore become an array, with empty lines kept in place.
nlohmann::json CustomerJson(const StoredOrder& o) {
    return {{"first_name", o.firstName}, {"initial", o.initial},       {"last_name", o.lastName},
            {"company", o.company},      {"country_id", o.countryId},  {"address", {o.address1, o.address2, o.address3}},
            {"city", o.city},            {"province", o.province},     {"postal_code", o.postalCode},
            {"email", o.email},          {"phone", o.phone},           {"extension", o.extension},
            {"fax", o.fax}};
}

// The total is worked out by OrderTotal from the stored order, not summed from the values here.
nlohmann::json AmountsJson(const StoredOrder& o) {
    const double price = ToCents(o.extPrice), tax = ToCents(o.salesTax), handling = ToCents(o.handling);
    return {{"price", price},
            {"sales_tax", tax},
            {"handling", handling},
            {"handling_split", ToCents(o.handlingSplit)},
            {"total", OrderTotal(o)}};
}

}  // namespace orderd
