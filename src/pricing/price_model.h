// The price model: which price an item sells at, quantity tiers, and the order totals
// (Ext. Price, Sales Tax, Handling, Total Due) with their rounding and limits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/sales_item.h"

namespace kdw {

// Four (Low, High) quantity ranges, tier 1 first.
using QuantityTiers = std::array<std::array<uint8_t, 2>, 4>;

inline constexpr const char* kTierCaptionTemplate = "%d to %d";
inline constexpr const char* kPriceErrorText = "Error";
inline constexpr const char* kQuantityLimitMessage = "The QUANTITY field may not exceed %d!|The value was reset to 1.";
inline constexpr const char* kTotalDueLimitMessage = "The TOTAL DUE amount may not exceed|%m!  The QUANTITY was reset to 1.";

// UpgradeRule 1: some module of the item was bought before; 2: every one was (an empty set
// qualifies for 2, never for 1); other values: never. Bit n of the sets is module n.
bool UpgradeRuleHolds(const TSalesItem& item, uint64_t modulesBoughtBefore);
// Every module of the item is owned now; an item without modules is never bought already.
bool AlreadyBought(const TSalesItem& item, uint64_t modulesOwned);
// DiscountPrice when UseDiscount is set, else ReBuyPrice when the upgrade rule holds, else Price1.
float EffectiveBasePrice(const TSalesItem& item, uint64_t modulesBoughtBefore);
// Tier 1 = effective base price, tiers 2..4 = Price2..Price4.
std::array<float, 4> TierPricesOf(const TSalesItem& item, uint64_t modulesBoughtBefore);

// The first tier (0..3) whose range holds q, scanning from tier 1.
std::optional<int> TierOf(const QuantityTiers& tiers, int quantity);
// The unit price for q, or nothing when no tier holds q.
std::optional<float> UnitPriceFor(const std::array<float, 4>& tierPrices, const QuantityTiers& tiers, int quantity);
// The money text of a unit price, or "Error" when no tier matched.
std::string UnitPriceText(const std::optional<float>& unitPrice);
// "%d to %d" with the bounds of tier 0..3, or "One" for the range 1 to 1.
std::string TierCaption(const QuantityTiers& tiers, int tier);
// The largest orderable quantity: the High bound of tier 4.
int MaxQuantity(const QuantityTiers& tiers);

struct TaxSettings {
    uint8_t TaxMode = 0;  // 0 tax country and province, 1 tax country, 2 everywhere, else never
    int16_t TaxCountryId = 0;
    std::string TaxProvince;
    float TaxRate = 0;  // a fraction: 0.0825 is 8.25 percent
};

struct HandlingSettings {
    float HandlingBase = 0;
    float HandlingPerUnit = 0;
    float HandlingSplitPerUnit = 0;
};

// The rate that applies to a customer; no country selected matches no tax country.
float TaxRateFor(const TaxSettings& tax, std::optional<int16_t> customerCountryId, std::string_view province);
// round(base * rate * 100) cents, ties to even, in extended precision.
float RoundSalesTax(float taxableBase, float rate);

// A ticked row of the order page's price box: the prices it was filled with and its tax flag.
struct OrderRow {
    std::array<float, 4> TierPrices{};
    bool Taxable = false;
};
OrderRow OrderRowOf(const TSalesItem& item, uint64_t modulesBoughtBefore);

struct OrderAmounts {
    float ExtPrice = 0;
    float SalesTax = 0;
    float Handling = 0;
    float HandlingSplit = 0;
    float TotalDue = 0;
};

// The amounts for a fixed quantity, without the limits.
OrderAmounts ComputeAmounts(const std::vector<OrderRow>& selectedRows, int quantity,
                            const QuantityTiers& tiers, float taxRate, const HandlingSettings& handling);

struct OrderInput {
    std::vector<OrderRow> SelectedRows;  // ticked rows in list order
    std::string QuantityText;
    QuantityTiers Tiers{};
    TaxSettings Tax;
    std::optional<int16_t> CustomerCountryId;  // the country list's selection, if any
    std::string CustomerProvince;
    HandlingSettings Handling;
    float MaxTotalDue = 0;
};

struct OrderRecalculation {
    OrderAmounts Amounts;
    int Quantity = 1;  // the quantity the amounts are for
    // "1" when a limit reset the quantity; the page puts it into its Quantity edit.
    std::optional<std::string> NewQuantityText;
    // Warning boxes to show, in order ('|' is a line break).
    std::vector<std::string> Warnings;
};

// The order quantity a Quantity text stands for: the whole number it holds, or 1.
int QuantityFromText(std::string_view quantityText);

// The order page's recalculation: quantity from its text (1 when not a whole number), the
// quantity and total-due limits (each resets the quantity to 1 with its warning), and the amounts.
OrderRecalculation RecalculateOrder(const OrderInput& input);

}  // namespace kdw
