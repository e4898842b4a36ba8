// Price-box rows: unit prices per quantity, name tags, exclusions, rows from the sales items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pricing/price_rows.h"

namespace kdw {
namespace {

// Both ends of a tier belong to it, so 9 is still priced by the second tier and 10 already by the
// third.
const QuantityTiers kTiers{{{1, 1}, {2, 9}, {10, 49}, {50, 99}}};

// Builds only the fields that pricing and tagging need. The other fields, UnitPrice among them,
// keep their defaults, so a test that depends on one must set it itself.
TPriceInfo Info(std::array<float, 4> prices, bool upgrade = false, bool discount = false) {
    TPriceInfo info;
    info.TierPrices = prices;
    info.IsUpgrade = upgrade;
    info.IsDiscount = discount;
    return info;
}

TEST(PriceRows, UnitPriceFollowsTheQuantityAndIsZeroOutsideEveryTier) {
    // A gap between tier 1 and tier 2 leaves 2 unpriced, as do 0 and anything past the last tier.
    const QuantityTiers gapped{{{1, 1}, {3, 9}, {10, 49}, {50, 99}}};
    // The tiers are held by pointer so that one table can run against both layouts. The unit
    // prices compare exactly as floats because 1234.5 and the whole numbers have exact binary
    // forms.
    struct Case { const QuantityTiers* tiers; int quantity; bool priced; float unit; const char* text; } cases[] = {
        {&kTiers, 1, true, 1234.5f, "$1,234.50"},
        {&kTiers, 2, true, 90, "$90.00"},
        {&kTiers, 9, true, 90, "$90.00"},
        {&kTiers, 10, true, 80, "$80.00"},
        {&kTiers, 99, true, 70, "$70.00"},
        {&kTiers, 0, false, 0, "Error"},
        {&kTiers, 100, false, 0, "Error"},
        {&gapped, 2, false, 0, "Error"},
    };
    for (const Case& c : cases) {
        TPriceInfo info = Info({1234.5f, 90, 80, 70});
        // Without this value an update that left the price alone for an unpriced quantity would go
        // unnoticed. For quantity 100 the 555 has to become 0, not stay.
        info.UnitPrice = 555;  // a stale price from the quantity before
        EXPECT_EQ(UpdateUnitPrice(info, *c.tiers, c.quantity), c.priced) << c.quantity;
        EXPECT_EQ(info.UnitPrice, c.unit) << c.quantity;
        EXPECT_EQ(RowPriceText(info, *c.tiers, c.quantity), c.text) << c.quantity;
    }
}

TEST(PriceRows, TagsShowOnlyAtQuantityOne) {
    // The rows with quantity 2 or 0 keep their flag set, so they show that the quantity alone
    // suppresses the tag.
    struct Case { bool upgrade, discount; int quantity; const char* caption; } cases[] = {
        {false, false, 1, "Atlas"},
        {true, false, 1, "Atlas *UPGRADE*"},
        {false, true, 1, "Atlas *DISCOUNT*"},
        {true, true, 1, "Atlas *DISCOUNT*"},  // the discount price is the one in force
        {true, false, 2, "Atlas"},
        {false, true, 2, "Atlas"},
        {false, true, 0, "Atlas"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowCaption("Atlas", Info({}, c.upgrade, c.discount), c.quantity), c.caption)
            << c.upgrade << c.discount << c.quantity;
}

// Two rules meet here: the discount replaces the first tier's price as a whole, while the tag
// depends on the quantity being exactly 1. With tiers starting at 1 to 5, a quantity of 2 costs
// 50, not Price1 (100) or Price2 (90), yet carries no tag.
TEST(PriceRows, TierOnePriceStaysTheEffectivePriceWhenItCoversMoreThanOne) {
    const QuantityTiers wide{{{1, 5}, {6, 9}, {10, 49}, {50, 99}}};
    TSalesItem item;
    item.ItemName = "Atlas";
    item.Price1 = 100;
    item.Price2 = 90;
    item.DiscountPrice = 50;
    item.SetUseDiscount(true);
    TPriceInfo info = PriceRowsOf({item}, 0, 0).Rows.at(0).Info;
    ASSERT_TRUE(UpdateUnitPrice(info, wide, 2));
    EXPECT_EQ(info.UnitPrice, 50);
    EXPECT_EQ(RowCaption("Atlas", info, 2), "Atlas");
}

TEST(PriceRows, ExclusionsApplyInOneDirectionOnly) {
    std::vector<TPriceInfo> rows(4);
    for (size_t r = 0; r < rows.size(); ++r) rows[r].ItemNumber = static_cast<int32_t>(r);
    // Bit n of the mask stands for item number n: 0b0110 has bits 1 and 2 set, which gives rows 1
    // and 2.
    rows[0].ExcludedItems = 0b0110;  // item 0 excludes items 1 and 2
    rows[3].ExcludedItems = 0b1001;  // item 3 names itself and item 0
    EXPECT_EQ(RowsExcludedBy(rows, 0), (std::vector<size_t>{1, 2}));
    EXPECT_TRUE(RowsExcludedBy(rows, 1).empty()) << "item 1 names nothing, so it leaves item 0 alone";
    EXPECT_EQ(RowsExcludedBy(rows, 3), (std::vector<size_t>{0})) << "a row never unticks itself";
    // Index 4 is one past the last of the four rows; it yields an empty list instead of an
    // out-of-range access.
    EXPECT_TRUE(RowsExcludedBy(rows, 4).empty());

    // Rows are matched by item number, not by position.
    std::vector<TPriceInfo> shown(2);
    // Bit 9 names item number 9, which sits at position 1. The result holds positions, so {1} is
    // expected, although no row has item number 1.
    shown[0].ItemNumber = 5;
    shown[0].ExcludedItems = 1u << 9;
    shown[1].ItemNumber = 9;
    EXPECT_EQ(RowsExcludedBy(shown, 0), (std::vector<size_t>{1}));
}

TEST(PriceRows, RowsFromTheSalesItems) {
    TSalesItem plain;
    plain.ItemId = 7001;
    plain.ItemName = "Atlas";
    plain.ItemDescription = "The atlas";
    plain.Price1 = 100;
    plain.Price2 = 90;
    plain.Price3 = 80;
    plain.Price4 = 70;
    plain.ReBuyPrice = 60;
    plain.ItemFlags = ifTaxable;
    plain.ModuleSet = 0b11;
    plain.ExcludedItems = 0b10;
    // The copy keeps the prices, so the 60 expected for the second row can only come from
    // ReBuyPrice, taken because its upgrade rule holds.
    TSalesItem upgrade = plain;
    upgrade.ItemId = 7002;
    upgrade.ItemFlags = 0;
    upgrade.UpgradeRule = 1;
    upgrade.ModuleSet = 0b100;

    // Module 2 was bought before, so the second item's upgrade rule holds; nothing is owned now.
    SalesRows filled = PriceRowsOf({plain, upgrade}, 0b01, 0b100);
    ASSERT_EQ(filled.Rows.size(), 2u);
    EXPECT_FALSE(filled.AnyWasBought);
    const TPriceInfo& a = filled.Rows[0].Info;
    EXPECT_EQ(filled.Rows[0].Name, "Atlas");
    EXPECT_EQ(a.ItemDescription, "The atlas");
    EXPECT_EQ(a.ItemId, 7001);
    // The item number is the item's place in the input list, not its ItemId. Exclusion masks refer
    // to this number.
    EXPECT_EQ(a.ItemNumber, 0);
    EXPECT_FALSE(a.IsUpgrade);
    EXPECT_FALSE(a.IsDiscount);
    // The second argument 0b01 covers bit 0 of the item's set 0b11 but not bit 1, and a partly
    // owned set does not count as bought.
    EXPECT_FALSE(a.WasBought) << "only one of its two modules is owned";
    EXPECT_EQ(a.UnitPrice, 100);
    EXPECT_EQ(a.TierPrices, (std::array<float, 4>{100, 90, 80, 70}));
    EXPECT_EQ(a.ModuleSet, 0b11u);
    EXPECT_EQ(a.ExcludedItems, 0b10u);
    EXPECT_TRUE(a.Taxable);
    const TPriceInfo& b = filled.Rows[1].Info;
    EXPECT_EQ(b.ItemNumber, 1);
    EXPECT_TRUE(b.IsUpgrade);
    EXPECT_EQ(b.UnitPrice, 60);
    EXPECT_EQ(b.TierPrices[0], 60);
    EXPECT_FALSE(b.Taxable);

    // With 0b11 the first item's set is fully covered. The second item needs bit 2 and is not, so
    // one bought row is enough to set the overall mark.
    EXPECT_TRUE(PriceRowsOf({plain, upgrade}, 0b11, 0).AnyWasBought);
    TSalesItem noModules = plain;
    // An empty set is contained in every set, so a plain subset test would call this item bought,
    // above all with every module bit set as below. It has to be handled as a case of its own.
    noModules.ModuleSet = 0;
    // A support item, say: it can be ordered alone, without the already-bought mark.
    const SalesRows support = PriceRowsOf({noModules}, ~0ull, 0);
    EXPECT_FALSE(support.Rows[0].Info.WasBought);
    EXPECT_FALSE(support.AnyWasBought);
}

// The counterpart of the wide-tier test: there the discount of 50 displaces Price1 in the row's
// tier prices, while this table keeps 100 in its first column.
TEST(PriceRows, QuantityTableShowsTheConfiguredPricesWhateverIsInForce) {
    TSalesItem item;
    item.ItemName = "Atlas";
    item.Price1 = 100;
    item.Price2 = 90;
    item.Price3 = 80;
    item.Price4 = 70;
    item.DiscountPrice = 50;
    item.SetUseDiscount(true);
    const std::vector<MultiPriceRow> rows = MultiPriceRowsOf({item});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, "Atlas");
    EXPECT_EQ(rows[0].Prices, (std::array<float, 4>{100, 90, 80, 70}));
}

TEST(PriceRows, TierCaptions) {
    EXPECT_EQ(TierCaptions(kTiers), (std::array<std::string, 4>{"One", "2 to 9", "10 to 49", "50 to 99"}));
    // Only the tier 1 to 1 is written as a word. A tier of one quantity elsewhere, such as 5 to 5,
    // still prints both bounds.
    const QuantityTiers noSingle{{{1, 4}, {5, 5}, {6, 250}, {251, 255}}};
    EXPECT_EQ(TierCaptions(noSingle), (std::array<std::string, 4>{"1 to 4", "5 to 5", "6 to 250", "251 to 255"}));
}

}  // namespace
}  // namespace kdw
