// The vendor's price lists, one per product, read from the set-up sources the configuration
// file is built from: an order's items must be sold and its extended price must be what the
// list gives for its quantity.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/sales_item.h"
#include "pricing/price_model.h"
#include "protocol/order_messages.h"

namespace orderd {

class Catalogue {
public:
    // Reads one set-up source (TOML); its ProductNumber names the product. Raises ScriptError
    // with the reader's "FILE:LINE: ..." message, or for a second list of one product.
    void Add(const std::string& path);
    // The same from the source's text; `path` names it in messages.
    void AddSource(std::string_view text, const std::string& path);
    bool Empty() const { return products_.empty(); }

    // Empty when the order agrees with its product's list, or the product has none; otherwise
    // what disagrees, for the log.
    std::string Mismatch(const kdw::TOrderMessage& order) const;

private:
    struct Product {
        std::string source;
        std::vector<kdw::TSalesItem> items;
        kdw::QuantityTiers tiers{};
    };
    std::map<int32_t, Product> products_;
};

// What the customer is sent for an order its product's list does not price so.
inline constexpr const char* kCatalogueProblem = "The order does not match the vendor's price list.";
inline constexpr const char* kCatalogueDetail = "Please contact the vendor.";

}  // namespace orderd
