// The rows of the price boxes without windows: what each row holds, the price and name it shows
// for a quantity, which rows a tick unticks, and the rows made from the wizard's sales items.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pricing/price_model.h"
#include "config/sales_item.h"

namespace kdw {

// One row of the ordering price box.
struct TPriceInfo {
    std::string ItemDescription;
    std::string SecondText;  // passed on with the change event beside the description
    int32_t ItemId = 0;
    int32_t ItemNumber = 0;  // position 0..15 in the wizard's sales-item list
    bool IsUpgrade = false;
    bool IsDiscount = false;
    bool WasBought = false;
    float UnitPrice = 0;  // for the current quantity; 0 when no tier holds it
    std::array<float, 4> TierPrices{};  // tier 1 = effective base price, then Price2..Price4
    uint64_t ModuleSet = 0;
    uint16_t ExcludedItems = 0;  // bit n = item number n
    bool Taxable = false;
};

// Brings UnitPrice up to date for the quantity; returns false (UnitPrice 0) when no tier holds it.
bool UpdateUnitPrice(TPriceInfo& info, const QuantityTiers& tiers, int quantity);
// The row's price text for the quantity: the money text, or "Error" when no tier holds it.
std::string RowPriceText(const TPriceInfo& info, const QuantityTiers& tiers, int quantity);
// The name as shown: at quantity 1 followed by the discount tag, or else the upgrade tag.
std::string RowCaption(const std::string& name, const TPriceInfo& info, int quantity);

// The rows to untick once row `current` is ticked: every other row whose item number is in the
// current row's ExcludedItems. The current row itself stays ticked even if it names itself.
std::vector<size_t> RowsExcludedBy(const std::vector<TPriceInfo>& rows, size_t current);

struct PriceRow {
    std::string Name;
    TPriceInfo Info;
};

struct SalesRows {
    std::vector<PriceRow> Rows;  // one per sales item, in list order
    bool AnyWasBought = false;
};

// One row per sales item, its UnitPrice the effective base price. Bit n of the module masks is
// module n: owned now, and bought at some earlier time.
SalesRows PriceRowsOf(const std::vector<TSalesItem>& items, uint64_t modulesOwned, uint64_t modulesBoughtBefore);

// A row of the quantity table: the four tier prices as configured or overridden; discount and
// upgrade prices are not shown there.
struct MultiPriceRow {
    std::string Name;
    std::array<float, 4> Prices{};
};
std::vector<MultiPriceRow> MultiPriceRowsOf(const std::vector<TSalesItem>& items);

// The captions of the four tier headers.
std::array<std::string, 4> TierCaptions(const QuantityTiers& tiers);

}  // namespace kdw
