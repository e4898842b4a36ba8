// Price-box rows: unit prices, tags, exclusions and the rows made from the sales items.
#include "pricing/price_rows.h"

#include "pricing/pricing_texts.h"

namespace kdw {

// Turns sales items into price-box rows and works out what a row shows for a quantity. PriceRowsOf
// copies each item's flags, exclusions and tier prices into a TPriceInfo, and the row functions
// then work from that copy, with no shared state. A quantity outside the tiers stores a UnitPrice
// of 0 but shows an error text, so a stored 0 alone does not tell a free item from a missing tier.
bool UpdateUnitPrice(TPriceInfo& info, const QuantityTiers& tiers, int quantity) {
    const std::optional<float> price = UnitPriceFor(info.TierPrices, tiers, quantity);
    info.UnitPrice = price.value_or(0.0f);
    return price.has_value();
}

std::string RowPriceText(const TPriceInfo& info, const QuantityTiers& tiers, int quantity) {
    return UnitPriceText(UnitPriceFor(info.TierPrices, tiers, quantity));
}

std::string RowCaption(const std::string& name, const TPriceInfo& info, int quantity) {
    if (quantity != 1) return name;
    // A row can carry both flags; the discount is tested first, matching the precedence of the
    // base price.
    if (info.IsDiscount) return name + kDiscountTag;
    if (info.IsUpgrade) return name + kUpgradeTag;
    return name;
}

std::vector<size_t> RowsExcludedBy(const std::vector<TPriceInfo>& rows, size_t current) {
    std::vector<size_t> excluded;
    if (current >= rows.size()) return excluded;
    const uint16_t set = rows[current].ExcludedItems;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int32_t number = rows[r].ItemNumber;
        // The range check keeps the shift within the 16 mask bits, so items from position 16 on
        // are never excluded. With ExcludedItems 0x0005 on item 2, only item 0 is returned: bit 2
        // is the row itself.
        if (r != current && number >= 0 && number < 16 && (set >> number) & 1u) excluded.push_back(r);
    }
    return excluded;
}

SalesRows PriceRowsOf(const std::vector<TSalesItem>& items, uint64_t modulesOwned, uint64_t modulesBoughtBefore) {
    SalesRows result;
    for (size_t n = 0; n < items.size(); ++n) {
        const TSalesItem& item = items[n];
        PriceRow row;
        row.Name = item.ItemName;
        TPriceInfo& info = row.Info;
        info.ItemDescription = item.ItemDescription;
        info.ItemId = item.ItemId;
        info.ItemNumber = static_cast<int32_t>(n);
        info.IsUpgrade = UpgradeRuleHolds(item, modulesBoughtBefore);
        info.IsDiscount = item.UseDiscount();
        info.WasBought = AlreadyBought(item, modulesOwned);
        info.TierPrices = TierPricesOf(item, modulesBoughtBefore);
        // Tier 1 is taken without looking at a quantity; UpdateUnitPrice must run to bring it in
        // line with another one.
        info.UnitPrice = info.TierPrices[0];
        info.ModuleSet = item.ModuleSet;
        info.ExcludedItems = item.ExcludedItems;
        info.Taxable = item.Taxable();
        result.AnyWasBought = result.AnyWasBought || info.WasBought;
        result.Rows.push_back(std::move(row));
    }
    return result;
}

std::vector<MultiPriceRow> MultiPriceRowsOf(const std::vector<TSalesItem>& items) {
    std::vector<MultiPriceRow> rows;
    for (const TSalesItem& item : items) rows.push_back({item.ItemName, {item.Price1, item.Price2, item.Price3, item.Price4}});
    return rows;
}

std::array<std::string, 4> TierCaptions(const QuantityTiers& tiers) {
    return {TierCaption(tiers, 0), TierCaption(tiers, 1), TierCaption(tiers, 2), TierCaption(tiers, 3)};
}

}  // namespace kdw
