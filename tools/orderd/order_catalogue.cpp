// Checking orders against the vendor's price lists.
#include "order_catalogue.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "config_source_reader.h"
#include "file_io.h"
#include "order_script.h"
#include "pricing/money_format.h"
#include "source_error.h"

namespace orderd {

namespace {

using kdw::TSalesItem;

// The unit prices tier 1 may have for an item. The customer's program picks one by what it
// knows and the server does not (modules bought before), so each that the item allows is
// accepted: the discount price when the item uses it, else the first price, or the re-buy price
// when the item has an upgrade rule.
std::vector<float> BasePrices(const TSalesItem& item) {
    if (item.UseDiscount()) return {item.DiscountPrice};
    if (item.UpgradeRule == 1 || item.UpgradeRule == 2) return {item.Price1, item.ReBuyPrice};
    return {item.Price1};
}

bool SameCents(double a, double b) { return std::fabs(a - b) < 0.005; }

}  // namespace

void Catalogue::Add(const std::string& path) {
    std::vector<uint8_t> bytes;
    try {
        bytes = kdw::kdwcfg::ReadWholeFile(path);
    } catch (const std::exception& e) {
        throw ScriptError(std::string("--catalogue: ") + e.what());
    }
    AddSource(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}

void Catalogue::AddSource(std::string_view text, const std::string& path) {
    kdw::ConfigFile config;
    try {
        config = kdw::kdwcfg::ReadConfigSource(text, path, kdw::kdwcfg::SourceScope::Part);
    } catch (const std::exception& e) {
        throw ScriptError(std::string("--catalogue: ") + e.what());
    }
    const auto number = static_cast<int32_t>(config.Number(kdw::ConfigField::ProductNumber));
    if (products_.contains(number))
        throw ScriptError("--catalogue: " + path + " and " + products_.at(number).source +
                          " are both the price list of product " + std::to_string(number));
    products_[number] = Product{path, config.salesItems, config.Tiers()};
}

std::string Catalogue::Mismatch(const kdw::TOrderMessage& order) const {
    const auto product = products_.find(order.ProductNumber);
    if (product == products_.end()) return {};
    const Product& list = product->second;
    const kdw::TPaymentInfo& payment = order.Payment;

    std::vector<const TSalesItem*> items;
    std::set<int32_t> named;
    for (int32_t id : payment.ItemIds) {
        if (id == 0) continue;
        if (!named.insert(id).second) return "item " + std::to_string(id) + " is named twice";
        const auto item = std::find_if(list.items.begin(), list.items.end(),
                                       [&](const TSalesItem& i) { return i.ItemId == id; });
        if (item == list.items.end()) return "item " + std::to_string(id) + " is not in " + list.source;
        items.push_back(&*item);
    }
    if (items.empty()) return "the order names no item";
    const std::optional<int> tier = kdw::TierOf(list.tiers, payment.Quantity);
    if (!tier) return "quantity " + std::to_string(payment.Quantity) + " lies outside the price tiers";

    // Every choice of tier-1 price the items allow, until one gives the order's price.
    std::vector<std::vector<float>> choices;
    size_t combinations = 1;
    for (const TSalesItem* item : items) {
        choices.push_back(*tier == 0 ? BasePrices(*item) : std::vector<float>{0.0f});
        combinations *= choices.back().size();
    }
    std::vector<float> expected;
    for (size_t pick = 0; pick < combinations; ++pick) {
        std::vector<kdw::OrderRow> rows;
        size_t rest = pick;
        for (size_t i = 0; i < items.size(); ++i) {
            kdw::OrderRow row = kdw::OrderRowOf(*items[i], 0);
            row.TierPrices[0] = choices[i][rest % choices[i].size()];
            rest /= choices[i].size();
            rows.push_back(row);
        }
        const float price = kdw::ComputeAmounts(rows, payment.Quantity, list.tiers, 0.0f, {}).ExtPrice;
        if (SameCents(price, payment.ExtPrice)) return {};
        if (expected.size() < 4 && std::find(expected.begin(), expected.end(), price) == expected.end())
            expected.push_back(price);
    }
    std::string gives;
    for (float price : expected) gives += (gives.empty() ? "" : " or ") + kdw::FormatMoney(price);
    return "extended price " + kdw::FormatMoney(payment.ExtPrice) + " for " + std::to_string(items.size()) +
           " items x" + std::to_string(payment.Quantity) + ", the price list gives " + gives;
}

}  // namespace orderd
