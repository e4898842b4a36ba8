// Item prices, quantity tiers and the order recalculation with its limits.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pricing/price_model.h"
#include "config/sales_item.h"

namespace kdw {
namespace {

// Both ends of a range belong to it. The ranges join without gaps from 1 to 99, so 0 and 100 fall
// outside all of them.
const QuantityTiers kTiers{{{1, 1}, {2, 9}, {10, 49}, {50, 99}}};

// The six prices differ, so a test can tell from the result which one was chosen.
TSalesItem Item(uint8_t flags, uint8_t upgradeRule, uint64_t modules) {
    TSalesItem s;
    s.Price1 = 100;
    s.Price2 = 90;
    s.Price3 = 80;
    s.Price4 = 70;
    s.ReBuyPrice = 60;
    s.DiscountPrice = 50;
    s.ItemFlags = flags;
    s.UpgradeRule = upgradeRule;
    s.ModuleSet = modules;
    return s;
}

// The same price in all four tiers, so the quantity's tier has no influence on the row.
OrderRow Row(float price1, bool taxable) { return {{price1, price1, price1, price1}, taxable}; }

// Rule 1 holds when the set and the bought modules share at least one bit, rule 2 when each bit of
// the set was bought. For the set 0110, buying 0100 satisfies rule 1 but not rule 2, and 1110
// satisfies both. Other rule numbers never hold. The cases with bit 63 fail if a mask is narrowed
// to 32 bits.
TEST(PriceModel, UpgradeRule) {
    struct Case { uint8_t rule; uint64_t set, bought; bool holds; } cases[] = {
        {1, 0b0110, 0b0100, true},
        {1, 0b0110, 0b1001, false},
        {1, 0, ~0ull, false},  // an empty set never has "some" module
        {2, 0b0110, 0b0100, false},
        {2, 0b0110, 0b1110, true},
        {2, 0, 0, true},  // ... but trivially has "every" module
        {2, 1ull << 63, 1ull << 63, true},
        {1, 1ull << 63, 1, false},
        {0, 0b1, 0b1, false},
        {3, 0b1, 0b1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpgradeRuleHolds(Item(0, c.rule, c.set), c.bought), c.holds)
            << int(c.rule) << " " << c.set << " " << c.bought;
}

TEST(PriceModel, AlreadyBoughtNeedsEveryModuleOwned) {
    EXPECT_TRUE(AlreadyBought(Item(0, 0, 0b101), 0b111));
    // Module bit 2 is missing from the owned ones, and owning a part is not enough.
    EXPECT_FALSE(AlreadyBought(Item(0, 0, 0b101), 0b001));
    // An item without modules (a support item) is never bought already, whatever is owned.
    EXPECT_FALSE(AlreadyBought(Item(0, 0, 0), 0));
    EXPECT_FALSE(AlreadyBought(Item(0, 0, 0), ~0ull));
    // All modules are owned except the one the item needs, in the topmost bit.
    EXPECT_FALSE(AlreadyBought(Item(0, 0, 1ull << 63), ~(1ull << 63)));
}

TEST(PriceModel, EffectiveBasePriceDiscountBeatsUpgrade) {
    struct Case { uint8_t flags; uint64_t bought; float price; } cases[] = {
        {ifUseDiscount, 0b1, 50},             // discount and upgrade both apply
        {ifUseDiscount, 0, 50},
        {ifTaxable, 0b1, 60},                 // upgrade only
        {ifTaxable, 0b10, 100},               // neither
        {static_cast<uint8_t>(~ifUseDiscount), 0, 100},  // other flag bits don't count as discount
    };
    for (const Case& c : cases) {
        // Rule 1 with the set 0b1: having bought 0b1 earns the ReBuy price of 60, while 0b10 earns
        // nothing and leaves Price1 at 100.
        TSalesItem item = Item(c.flags, 1, 0b1);
        EXPECT_EQ(EffectiveBasePrice(item, c.bought), c.price) << int(c.flags) << " " << c.bought;
        // Discount and upgrade replace only the price of the first tier. The other three stay at
        // Price2 to Price4 whatever the customer bought.
        EXPECT_EQ(TierPricesOf(item, c.bought), (std::array<float, 4>{c.price, 90, 80, 70}));
    }
}

TEST(TierModel, FirstMatchingTierPricesTheQuantity) {
    const std::array<float, 4> prices{55, 90, 80, 70};
    struct Case { int q; std::optional<int> tier; const char* text; } cases[] = {
        {0, std::nullopt, "Error"}, {1, 0, "$55.00"},  {2, 1, "$90.00"},  {9, 1, "$90.00"},
        {10, 2, "$80.00"},          {49, 2, "$80.00"}, {50, 3, "$70.00"}, {99, 3, "$70.00"},
        {100, std::nullopt, "Error"}, {-1, std::nullopt, "Error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TierOf(kTiers, c.q), c.tier) << c.q;
        // A quantity outside the tiers has no unit price, and the text for that is "Error", not a
        // price of zero.
        EXPECT_EQ(UnitPriceText(UnitPriceFor(prices, kTiers, c.q)), c.text) << c.q;
    }
    // Overlapping ranges: the earlier tier wins.
    const QuantityTiers overlapping{{{1, 10}, {5, 20}, {0, 0}, {0, 0}}};
    // 5 lies in both 1 to 10 and 5 to 20, and the search stops at the first match.
    EXPECT_EQ(TierOf(overlapping, 5), 0);
    EXPECT_EQ(TierOf(overlapping, 15), 1);
    // Zero is not refused as such: a tier that contains it prices it, here the one at index 2 with
    // 80.
    EXPECT_EQ(UnitPriceFor(prices, overlapping, 0), 80) << "tier 3 is 0 to 0";
}

TEST(TierModel, CaptionsAndMaxQuantity) {
    EXPECT_EQ(TierCaption(kTiers, 0), "One");
    EXPECT_EQ(TierCaption(kTiers, 1), "2 to 9");
    EXPECT_EQ(TierCaption(kTiers, 2), "10 to 49");
    EXPECT_EQ(TierCaption(kTiers, 3), "50 to 99");
    EXPECT_EQ(MaxQuantity(kTiers), 99);
    // "One" is used only for the range 1 to 1. A single quantity such as 2 to 2 is still written
    // as a range.
    const QuantityTiers odd{{{0, 1}, {2, 2}, {3, 255}, {1, 1}}};
    EXPECT_EQ(TierCaption(odd, 0), "0 to 1");
    EXPECT_EQ(TierCaption(odd, 1), "2 to 2");
    EXPECT_EQ(TierCaption(odd, 3), "One");
    // The maximum is the upper end of the last tier, not the largest one: the third tier reaches
    // 255, yet the result is 1.
    EXPECT_EQ(MaxQuantity(odd), 1);
}

// Mode 0 taxes a customer whose country and province both match the settings, mode 1 asks for the
// country alone, and mode 2 taxes everyone, even without a country. Any other mode gives a rate of
// 0. A missing country never matches in modes 0 and 1.
TEST(PriceModel, TaxRateByModeCountryAndProvince) {
    const int16_t us = 1, canada = 7;
    struct Case { uint8_t mode; std::optional<int16_t> country; const char* province; float rate; } cases[] = {
        {0, us, "NY", 0.0825f},
        {0, us, "NJ", 0},
        {0, us, "ny", 0},  // compared exactly
        {0, canada, "NY", 0},
        {0, std::nullopt, "NY", 0},
        {1, us, "NJ", 0.0825f},
        {1, canada, "NY", 0},
        {1, std::nullopt, "", 0},
        {2, canada, "", 0.0825f},
        {2, std::nullopt, "", 0.0825f},
        {3, us, "NY", 0},
        {255, us, "NY", 0},
    };
    for (const Case& c : cases) {
        TaxSettings tax{c.mode, us, "NY", 0.0825f};
        EXPECT_EQ(TaxRateFor(tax, c.country, c.province), c.rate) << int(c.mode) << " " << c.province;
    }
}

// The rate 0.25 is exact in binary, so these products land precisely on half a cent and really
// test the tie: 12.5 becomes 12, 37.5 becomes 38 and 62.5 becomes 62.
TEST(PriceModel, SalesTaxRoundsCentsHalfToEven) {
    struct Case { float base, rate, tax; } cases[] = {
        {19.95f, 0.0825f, 1.65f},  // 164.5875 cents
        {0.5f, 0.25f, 0.12f},      // 12.5 cents: down to even
        {1.5f, 0.25f, 0.38f},      // 37.5 cents: up to even
        {2.5f, 0.25f, 0.62f},      // 62.5 cents
        {100, 0.07f, 7.0f},
        {0, 0.0825f, 0},
        {19.95f, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundSalesTax(c.base, c.rate), c.tax) << c.base << " at " << c.rate;
}

TEST(PriceModel, AmountsForQuantity) {
    const HandlingSettings handling{5, 2, 0.5f};
    // Quantity 3 in tier 2: 3 x 10 taxable + 3 x 20 not taxable.
    std::vector<OrderRow> rows{{{99, 10, 99, 99}, true}, {{99, 20, 99, 99}, false}};
    OrderAmounts a = ComputeAmounts(rows, 3, kTiers, 0.1f, handling);
    // 3 x 10 + 3 x 20, both rows at their second tier price.
    EXPECT_EQ(a.ExtPrice, 90);
    EXPECT_EQ(a.SalesTax, 3) << "only the taxable row counts";
    EXPECT_EQ(a.Handling, 8);
    EXPECT_EQ(a.HandlingSplit, 1);
    // 90 + 3 + 8 makes 101, so the split of 1 is reported separately and not added to the total.
    EXPECT_EQ(a.TotalDue, 101);

    OrderAmounts one = ComputeAmounts(rows, 1, kTiers, 0.1f, handling);
    // Quantity 1 falls in the first tier, where both rows cost 99.
    EXPECT_EQ(one.ExtPrice, 198);
    EXPECT_EQ(one.Handling, 5);
    EXPECT_EQ(one.HandlingSplit, 0);

    // Nothing selected, or nothing priced: no tax and no handling either.
    for (const OrderAmounts& zero : {ComputeAmounts({}, 3, kTiers, 0.1f, handling),
                                     ComputeAmounts(rows, 0, kTiers, 0.1f, handling),
                                     ComputeAmounts(rows, 100, kTiers, 0.1f, handling)}) {
        // Quantities 0 and 100 lie outside the tiers, so the rows are selected but have no unit
        // price. The amount is then 0, and handling is not charged on it.
        EXPECT_EQ(zero.ExtPrice, 0);
        EXPECT_EQ(zero.SalesTax, 0);
        EXPECT_EQ(zero.Handling, 0);
        EXPECT_EQ(zero.HandlingSplit, 0);
        EXPECT_EQ(zero.TotalDue, 0);
    }
}

TEST(PriceModel, ExtPriceIsRoundedToSingleAfterEachRow) {
    // 2^24 + 1 is not a single; rounding after each addition loses both ones, a wider running
    // sum would keep them (2^24 + 2 is a single).
    std::vector<OrderRow> rows{Row(16777216.0f, true), Row(1, true), Row(1, true)};
    // With a tax rate of 0 and default handling nothing else enters the total, so it shows the
    // rounded sum unchanged.
    OrderAmounts a = ComputeAmounts(rows, 1, kTiers, 0, {});
    EXPECT_EQ(a.ExtPrice, 16777216.0f);
    EXPECT_EQ(a.TotalDue, 16777216.0f);
}

// Tax mode 0 with matching country and province, so the order is taxed until a test changes the
// province. The limit of 5000 is out of reach for these prices, whose highest amount is 99 x 16 =
// 1584; tests of the limit lower it.
OrderInput NewYorkOrder() {
    OrderInput in;
    in.Tiers = kTiers;
    in.Tax = {0, 1, "NY", 0.0825f};
    in.CustomerCountryId = 1;
    in.CustomerProvince = "NY";
    in.Handling = {5, 2, 0.5f};
    in.MaxTotalDue = 5000;
    in.SelectedRows = {{{19.95f, 18, 17, 16}, true}};
    return in;
}

TEST(PriceModel, RecalculateTaxedOrder) {
    OrderInput in = NewYorkOrder();
    in.QuantityText = "1";
    OrderRecalculation r = RecalculateOrder(in);
    EXPECT_EQ(r.Quantity, 1);
    EXPECT_EQ(r.Amounts.ExtPrice, 19.95f);
    EXPECT_EQ(r.Amounts.SalesTax, 1.65f);
    EXPECT_EQ(r.Amounts.Handling, 5);
    // 19.95 + 1.65 + 5.
    EXPECT_EQ(r.Amounts.TotalDue, 26.6f);
    // A value here is the text to put into the quantity field; without one the field keeps what
    // was typed.
    EXPECT_FALSE(r.NewQuantityText);
    EXPECT_TRUE(r.Warnings.empty());

    in.CustomerProvince = "NJ";
    EXPECT_EQ(RecalculateOrder(in).Amounts.SalesTax, 0);
}

// An empty text, "x" and "1.5" are not whole numbers and count as 1, without a warning and without
// a replacement text. "0" is a valid number and stays 0, which leaves nothing to pay. The others
// take their tier's price, such as 10 x 17 = 170.
TEST(PriceModel, RecalculateReadsTheQuantityText) {
    struct Case { const char* text; int quantity; float ext; } cases[] = {
        {"1", 1, 19.95f}, {"10", 10, 170}, {"99", 99, 1584}, {"", 1, 19.95f}, {"x", 1, 19.95f},
        {"1.5", 1, 19.95f}, {"0", 0, 0},
    };
    for (const Case& c : cases) {
        OrderInput in = NewYorkOrder();
        in.QuantityText = c.text;
        OrderRecalculation r = RecalculateOrder(in);
        EXPECT_EQ(r.Quantity, c.quantity) << c.text;
        EXPECT_EQ(r.Amounts.ExtPrice, c.ext) << c.text;
        EXPECT_FALSE(r.NewQuantityText) << c.text;
        EXPECT_TRUE(r.Warnings.empty()) << c.text;
    }
}

TEST(PriceModel, RecalculateResetsQuantityAboveMax) {
    OrderInput in = NewYorkOrder();
    in.QuantityText = "100";
    OrderRecalculation r = RecalculateOrder(in);
    EXPECT_EQ(r.Quantity, 1);
    EXPECT_EQ(r.NewQuantityText, "1");
    EXPECT_EQ(r.Warnings, std::vector<std::string>{"The QUANTITY field may not exceed 99!|The value was reset to 1."});
    // The amounts belong to the quantity after the reset, not to the 100 that was typed.
    EXPECT_EQ(r.Amounts.ExtPrice, 19.95f);
    EXPECT_EQ(r.Amounts.TotalDue, 26.6f);
}

TEST(PriceModel, RecalculateResetsQuantityAboveMaxTotalDue) {
    OrderInput in = NewYorkOrder();
    in.QuantityText = "10";
    in.MaxTotalDue = 150;  // 10 x 17 is over, 1 x 19.95 is not
    OrderRecalculation r = RecalculateOrder(in);
    EXPECT_EQ(r.Quantity, 1);
    EXPECT_EQ(r.NewQuantityText, "1");
    EXPECT_EQ(r.Warnings,
              std::vector<std::string>{"The TOTAL DUE amount may not exceed|$150.00!  The QUANTITY was reset to 1."});
    EXPECT_EQ(r.Amounts.ExtPrice, 19.95f);
    // Handling is back at the charge for a single piece, so all amounts were computed again after
    // the reset and not just the price.
    EXPECT_EQ(r.Amounts.Handling, 5);

    // Reaching the limit exactly is allowed.
    in.MaxTotalDue = 26.6f;
    in.QuantityText = "1";
    // The total equals the limit here, and only a higher total triggers the reset.
    r = RecalculateOrder(in);
    EXPECT_TRUE(r.Warnings.empty());
    EXPECT_FALSE(r.NewQuantityText);

    // Both limits: the quantity message first, then the total (still over at quantity 1).
    in.MaxTotalDue = 20;
    in.QuantityText = "250";
    // 250 is first reset to 1 because it exceeds 99. The total of 26.60 is then compared with 20
    // and adds the second warning, although the quantity is already 1.
    r = RecalculateOrder(in);
    ASSERT_EQ(r.Warnings.size(), 2u);
    EXPECT_EQ(r.Warnings[0], "The QUANTITY field may not exceed 99!|The value was reset to 1.");
    EXPECT_EQ(r.Warnings[1], "The TOTAL DUE amount may not exceed|$20.00!  The QUANTITY was reset to 1.");
    EXPECT_EQ(r.Quantity, 1);
    // The reset is the only remedy: the total stays above the limit, and a caller learns of it
    // from the warning alone.
    EXPECT_EQ(r.Amounts.TotalDue, 26.6f);
}

TEST(PriceModel, RecalculateWithNothingSelected) {
    OrderInput in = NewYorkOrder();
    in.SelectedRows.clear();
    in.QuantityText = "5";
    OrderRecalculation r = RecalculateOrder(in);
    // The quantity is kept although no row uses it.
    EXPECT_EQ(r.Quantity, 5);
    EXPECT_EQ(r.Amounts.ExtPrice, 0);
    EXPECT_EQ(r.Amounts.SalesTax, 0);
    EXPECT_EQ(r.Amounts.Handling, 0);
    EXPECT_EQ(r.Amounts.HandlingSplit, 0);
    EXPECT_EQ(r.Amounts.TotalDue, 0);
}

TEST(PriceModel, OrderRowFollowsTheItem) {
    TSalesItem item = Item(ifTaxable | ifUseDiscount, 2, 0b11);
    // Rule 2 with both modules bought would also allow the upgrade price of 60, but the discount
    // price of 50 takes precedence.
    OrderRow row = OrderRowOf(item, 0b11);
    EXPECT_EQ(row.TierPrices, (std::array<float, 4>{50, 90, 80, 70}));
    EXPECT_TRUE(row.Taxable);
    item.SetUseDiscount(false);
    item.ItemFlags &= static_cast<uint8_t>(~ifTaxable);
    // The row holds values taken when it was made, so it is built again after the flags change.
    // With one of the two modules bought, rule 2 fails and Price1 applies.
    row = OrderRowOf(item, 0b01);
    EXPECT_EQ(row.TierPrices[0], 100);
    EXPECT_FALSE(row.Taxable);
    // With the discount off and both modules bought, the upgrade price is used at last.
    EXPECT_EQ(OrderRowOf(item, 0b11).TierPrices[0], 60);
}

}  // namespace
}  // namespace kdw
