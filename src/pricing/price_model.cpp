// Item prices, quantity tiers and the order totals.
#include "pricing/price_model.h"

#include <cmath>

#include "common/format.h"
#include "common/text.h"
#include "pricing/money_format.h"

namespace kdw {

namespace {

// Nearest whole number, a tie going to the even neighbour (164.5 -> 164, 165.5 -> 166). Done by
// hand so that the result does not depend on the floating-point environment's rounding mode.
long double RoundHalfEven(long double x) {
    long double r = std::floor(x);
    long double fraction = x - r;
    // Comparing with 0 instead of 1 also covers negative values: -2.5 has floor -3, whose fmod is
    // -1, so it moves up to the even -2.
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(r, 2.0L) != 0.0L)) r += 1.0L;
    return r;
}

}  // namespace

// Rule 1 needs at least one of the item's modules, rule 2 needs them all. With ModuleSet 0b0110
// and 0b0010 bought before, rule 1 holds and rule 2 does not. An empty ModuleSet fails rule 1 but
// meets rule 2, since no module is left over.
bool UpgradeRuleHolds(const TSalesItem& item, uint64_t modulesBoughtBefore) {
    switch (item.UpgradeRule) {
        case 1: return (item.ModuleSet & modulesBoughtBefore) != 0;
        case 2: return (item.ModuleSet & ~modulesBoughtBefore) == 0;
        default: return false;
    }
}

bool AlreadyBought(const TSalesItem& item, uint64_t modulesOwned) {
    // An item that enables no module (support, a service) is never owned: it can always be ordered.
    return item.ModuleSet != 0 && (item.ModuleSet & ~modulesOwned) == 0;
}

// The order of the tests sets the priority: a discount wins over the upgrade price, even where the
// upgrade price is lower.
float EffectiveBasePrice(const TSalesItem& item, uint64_t modulesBoughtBefore) {
    if (item.UseDiscount()) return item.DiscountPrice;
    if (UpgradeRuleHolds(item, modulesBoughtBefore)) return item.ReBuyPrice;
    return item.Price1;
}

// Discount and upgrade replace the first tier's price only; a quantity in a higher tier is charged
// Price2, Price3 or Price4 regardless.
std::array<float, 4> TierPricesOf(const TSalesItem& item, uint64_t modulesBoughtBefore) {
    return {EffectiveBasePrice(item, modulesBoughtBefore), item.Price2, item.Price3, item.Price4};
}

// Both ends of a range belong to it, and the first match wins if ranges overlap. The result is a
// zero-based index that also fits the array from TierPricesOf.
std::optional<int> TierOf(const QuantityTiers& tiers, int quantity) {
    for (int t = 0; t < 4; ++t)
        if (tiers[t][0] <= quantity && quantity <= tiers[t][1]) return t;
    return std::nullopt;
}

std::optional<float> UnitPriceFor(const std::array<float, 4>& tierPrices, const QuantityTiers& tiers, int quantity) {
    std::optional<int> tier = TierOf(tiers, quantity);
    if (!tier) return std::nullopt;
    return tierPrices[static_cast<size_t>(*tier)];
}

std::string UnitPriceText(const std::optional<float>& unitPrice) {
    return unitPrice ? FormatMoney(*unitPrice) : std::string(kPriceErrorText);
}

std::string TierCaption(const QuantityTiers& tiers, int tier) {
    const auto& range = tiers.at(static_cast<size_t>(tier));
    std::string caption = Format(kTierCaptionTemplate, {static_cast<long long>(range[0]), static_cast<long long>(range[1])});
    // Compares the finished text, so it depends on the wording of kTierCaptionTemplate as well as
    // on the range.
    return caption == "1 to 1" ? "One" : caption;
}

// Takes the last tier's upper end, which is the largest quantity only while the tiers ascend.
int MaxQuantity(const QuantityTiers& tiers) { return tiers[3][1]; }

// Mode 0 taxes one province of the tax country, mode 1 the whole country, mode 2 every customer.
// While the customer's country is unknown, modes 0 and 1 give no tax.
float TaxRateFor(const TaxSettings& tax, std::optional<int16_t> customerCountryId, std::string_view province) {
    bool inTaxCountry = customerCountryId && *customerCountryId == tax.TaxCountryId;
    switch (tax.TaxMode) {
        case 0: return inTaxCountry && province == tax.TaxProvince ? tax.TaxRate : 0.0f;
        case 1: return inTaxCountry ? tax.TaxRate : 0.0f;
        case 2: return tax.TaxRate;
        default: return 0.0f;
    }
}

float RoundSalesTax(float taxableBase, float rate) {
    // The rate is a fraction, not a percentage: 49.95 at 0.0825 is about 412.09 cents, which
    // becomes 412 and then 4.12.
    long double cents = RoundHalfEven(static_cast<long double>(taxableBase) * rate * 100.0L);
    return static_cast<float>(cents * 0.01L);
}

OrderRow OrderRowOf(const TSalesItem& item, uint64_t modulesBoughtBefore) {
    return {TierPricesOf(item, modulesBoughtBefore), item.Taxable()};
}

OrderAmounts ComputeAmounts(const std::vector<OrderRow>& selectedRows, int quantity,
                            const QuantityTiers& tiers, float taxRate, const HandlingSettings& handling) {
    OrderAmounts a;
    float taxableBase = 0;
    for (const OrderRow& row : selectedRows) {
        // A quantity outside all tiers has no unit price and counts as 0, which leads to the early
        // return below.
        long double line = static_cast<long double>(quantity) * UnitPriceFor(row.TierPrices, tiers, quantity).value_or(0.0f);
        // The sums are single-precision amounts, so each addition is rounded to one; a wider
        // running sum could differ from the recorded amounts by a cent.
        a.ExtPrice = static_cast<float>(a.ExtPrice + line);
        if (row.Taxable) taxableBase = static_cast<float>(taxableBase + line);
    }
    // Nothing ordered (or nothing priced) costs nothing, handling included.
    if (a.ExtPrice == 0.0f) return a;
    // The base covers the first unit; only the units after it add handling. With base 6, 2 per
    // unit and a split of 0.5, quantity 5 gives Handling 6 + 4 * 1.5 = 12 and HandlingSplit 2.
    // TotalDue includes Handling but not the split.
    long double further = static_cast<long double>(quantity) - 1;
    a.SalesTax = RoundSalesTax(taxableBase, taxRate);
    a.Handling = static_cast<float>(handling.HandlingBase +
                                    further * (static_cast<long double>(handling.HandlingPerUnit) - handling.HandlingSplitPerUnit));
    a.HandlingSplit = static_cast<float>(further * handling.HandlingSplitPerUnit);
    a.TotalDue = static_cast<float>(static_cast<long double>(a.ExtPrice) + a.SalesTax + a.Handling);
    return a;
}

int QuantityFromText(std::string_view quantityText) {
    long parsed = 0;
    // Text that is not a whole number counts as quantity 1, without a warning.
    return TryStrToInt(quantityText, parsed) ? static_cast<int>(parsed) : 1;
}

OrderRecalculation RecalculateOrder(const OrderInput& input) {
    OrderRecalculation r;
    r.Quantity = QuantityFromText(input.QuantityText);
    int maxQuantity = MaxQuantity(input.Tiers);
    // This limit comes before the amounts, so that they are computed from the corrected quantity.
    // NewQuantityText is set only when the entered text has to be replaced.
    if (r.Quantity > maxQuantity) {
        r.Quantity = 1;
        r.NewQuantityText = "1";
        r.Warnings.push_back(Format(kQuantityLimitMessage, {static_cast<long long>(maxQuantity)}));
    }
    float rate = TaxRateFor(input.Tax, input.CustomerCountryId, input.CustomerProvince);
    r.Amounts = ComputeAmounts(input.SelectedRows, r.Quantity, input.Tiers, rate, input.Handling);
    // A total equal to the limit passes. Above it, the amounts are computed again for one unit so
    // that they match the new quantity; the tax rate can be reused because it does not depend on
    // quantity. Both warnings can appear together, when even one unit exceeds the total limit.
    if (r.Amounts.TotalDue > input.MaxTotalDue) {
        r.Quantity = 1;
        r.NewQuantityText = "1";
        r.Amounts = ComputeAmounts(input.SelectedRows, 1, input.Tiers, rate, input.Handling);
        r.Warnings.push_back(FillMoney(kTotalDueLimitMessage, input.MaxTotalDue));
    }
    return r;
}

}  // namespace kdw
