// Reading, overriding and resetting sales-item prices through the KDW_SI_ operations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/kdw_error.h"
#include "pricing/price_exports.h"
#include "config/sales_item.h"

namespace kdw {
namespace {

// Distinct prices so that a swapped field shows: Price1..Price4 100/90/80/70, ReBuy 60,
// Discount 50. Flags carry Taxable and a reserved bit that must survive.
TSalesItem SampleItem(int32_t id) {
    TSalesItem r;
    r.ItemId = id;
    r.ItemName = "Item " + std::to_string(id);
    r.Price1 = 100;
    r.Price2 = 90;
    r.Price3 = 80;
    r.Price4 = 70;
    r.ReBuyPrice = 60;
    r.DiscountPrice = 50;
    r.ItemFlags = ifTaxable | 0x80;
    // Has to follow the price assignments, because it copies the current prices into the defaults
    // that the reset operations go back to.
    r.TakePricesAsDefaults();
    return r;
}

// Builds a fresh list on each call, so tests can also use it as the untouched state to compare
// with. The ids differ so that a change to the wrong item shows.
std::vector<TSalesItem> ThreeItems() { return {SampleItem(11), SampleItem(12), SampleItem(13)}; }

// Turns a refusal into its text and success into an empty string, which lets the case tables use
// "" for accepted. Only EKDWError is caught; any other exception escapes and fails the test.
std::string MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const EKDWError& e) {
        return e.what();
    }
    return "";
}

TEST(SalesItem, LoadedPricesAreAlsoTheDefaults) {
    TSalesItem item = SampleItem(7);
    // -1 is the class of an item whose prices were not overridden, and resetting leads back to it.
    EXPECT_EQ(item.PriceClass, -1);
    // The defaults are kept as Discount, ReBuy, Price1 to Price4. The type numbers run
    // differently: 0 to 3 are Price1 to Price4, 4 is Discount and 5 is ReBuy, so a type can't
    // index this array directly.
    EXPECT_EQ(item.DefaultPrices, (std::array<float, 6>{50, 60, 100, 90, 80, 70}));
    EXPECT_TRUE(item.PricesAtDefaults());
    EXPECT_TRUE(item.Taxable());
    EXPECT_FALSE(item.UseDiscount());
    // Types above 5 have no price, and the null pointer says so. The set test below relies on it
    // to expect no price change for type 6.
    EXPECT_EQ(item.PriceOf(6), nullptr);
    EXPECT_EQ(item.PriceOf(255), nullptr);
}

TEST(PriceExports, GetPriceSelectsByType) {
    std::vector<TSalesItem> items = ThreeItems();
    items[1].PriceClass = 4;
    const float expected[] = {100, 90, 80, 70, 50, 60};  // Price1..Price4, Discount, ReBuy
    for (uint8_t type = 0; type < 6; ++type) {
        // Start values that no item holds, so an output that was not written is noticed.
        int16_t priceClass = -7;
        float price = -1;
        SiGetPrice(items, 1, type, priceClass, price);
        EXPECT_EQ(priceClass, 4) << int(type);
        EXPECT_EQ(price, expected[type]) << int(type);
    }
    int16_t priceClass = -7;
    float price = -1;
    // The class is still delivered for an unknown type; only the price stays as the caller left
    // it.
    SiGetPrice(items, 1, 6, priceClass, price);
    EXPECT_EQ(priceClass, 4);
    EXPECT_EQ(price, -1) << "a type above 5 leaves the price alone";
}

TEST(PriceExports, GetFailsPastTheListWithoutWriting) {
    std::vector<TSalesItem> items = ThreeItems();
    int16_t priceClass = -7;
    float p[6] = {-1, -1, -1, -1, -1, -1};
    // 3 is the first number past a list of three. The parameter is signed, so -1 has to be refused
    // as well and not just the numbers that are too high.
    for (int16_t num : {int16_t(3), int16_t(15), int16_t(-1)}) {
        EXPECT_EQ(MessageOf([&] { SiGetPrice(items, num, 0, priceClass, p[0]); }),
                  "An active Sales-Item number must be specified");
    }
    // Reading all prices reports a bad number in other words than reading one price does, and
    // quotes the number itself.
    EXPECT_EQ(MessageOf([&] { SiGetPrices(items, 5, priceClass, p[0], p[1], p[2], p[3], p[4], p[5]); }),
              "5 is an invalid \"Num\" parameter");
    EXPECT_EQ(MessageOf([&] { SiGetPrices(items, 3, priceClass, p[0], p[1], p[2], p[3], p[4], p[5]); }),
              "3 is an invalid \"Num\" parameter");
    // Checked after all the failed calls: none of them may have touched an output before throwing.
    EXPECT_EQ(priceClass, -7);
    for (float v : p) EXPECT_EQ(v, -1);
}

TEST(PriceExports, GetPricesWritesEachSlot) {
    std::vector<TSalesItem> items = ThreeItems();
    items[2].PriceClass = 9;
    int16_t priceClass = 0;
    // Left uninitialised on purpose of the check below: each of the six must be written by the
    // call.
    float p1, p2, p3, p4, reBuy, discount;
    // ReBuy comes before Discount in this parameter list, the reverse of the type numbers. The
    // sample's 60 and 50 expose a mix-up.
    SiGetPrices(items, 2, priceClass, p1, p2, p3, p4, reBuy, discount);
    EXPECT_EQ(priceClass, 9);
    EXPECT_EQ(p1, 100);
    EXPECT_EQ(p2, 90);
    EXPECT_EQ(p3, 80);
    EXPECT_EQ(p4, 70);
    EXPECT_EQ(reBuy, 60);
    EXPECT_EQ(discount, 50);
}

// Price2 to Price4 may not rise above their own current value, while Discount and ReBuy are
// limited by the current Price1. With the sample item, 95 for Price2 is refused because it exceeds
// 90, yet 99 for ReBuy passes because Price1 is 100. NaN compares false with everything, so the
// lower check must be one that only a true "price >= 0" passes.
TEST(PriceExports, SetPriceChecksAndLimits) {
    struct Case {
        int16_t num;
        int16_t priceClass;
        uint8_t type;
        float price;
        const char* message;  // empty: accepted
    } cases[] = {
        {0, 2, ptPrice1, 150, ""},  // type 0 has no upper limit
        {0, 2, ptPrice1, 0, ""},
        {0, 2, ptPrice2, 95, "The Price parameter must be <= to 90.00"},  // below Price1, above Price2
        {0, 2, ptPrice2, 85, ""},
        {0, 2, ptPrice3, 80, ""},  // equal to the current value
        {0, 2, ptPrice3, 80.5f, "The Price parameter must be <= to 80.00"},
        {0, 2, ptPrice4, 71, "The Price parameter must be <= to 70.00"},
        {0, 2, ptDiscountPrice, 100, ""},  // limited by Price1, not by its own value
        {0, 2, ptDiscountPrice, 100.25f, "The Price parameter must be <= to 100.00"},
        {0, 2, ptReBuyPrice, 99, ""},
        {0, 2, ptReBuyPrice, 101, "The Price parameter must be <= to 100.00"},
        {0, 2, 6, 0, ""},  // stores only the class
        {0, 2, 6, 1, "The Price parameter must be <= to 0.00"},
        {0, 0, ptPrice1, -0.01f, "The Price parameter must be >= 0"},
        {0, 2, ptPrice1, NAN, "The Price parameter must be >= 0"},
        {0, 2, ptDiscountPrice, NAN, "The Price parameter must be >= 0"},
        {0, 2, ptReBuyPrice, INFINITY, "The Price parameter must be <= to 100.00"},
        {0, -1, ptPrice1, -5, "The PriceClass parameter must be >= 0"},  // class before price
        {3, -1, ptPrice1, -5, "An active Sales-Item number must be specified"},  // item first
        {-1, 2, ptPrice1, 5, "An active Sales-Item number must be specified"},
    };
    for (const Case& c : cases) {
        // A new list for each case, since an accepted price would lower or raise the limits of the
        // cases after it.
        std::vector<TSalesItem> items = ThreeItems();
        const std::vector<TSalesItem> before = items;
        std::string message = MessageOf([&] { SiSetPrice(items, c.num, c.priceClass, c.type, c.price); });
        EXPECT_EQ(message, c.message) << "type " << int(c.type) << " price " << c.price;
        std::vector<TSalesItem> expected = before;
        if (message.empty()) {
            expected[c.num].PriceClass = c.priceClass;
            // PriceOf gives null for type 6, so the expected item changes in its class alone.
            if (float* p = expected[c.num].PriceOf(c.type)) *p = c.price;
        }
        // Comparing whole lists also catches a write to a neighbouring item, and a refused call
        // must leave everything as it was.
        EXPECT_EQ(items, expected) << "type " << int(c.type) << " price " << c.price;
    }
}

// Each price is compared with another new price, not with the stored one: Price2 with Price1,
// Price3 with Price2, Price4 with Price3, and both ReBuy and Discount with Price1. That is why
// 200/150/120/110 is accepted although the stored Price1 is 100. A price's sign and limit are both
// checked before the next price is looked at, so 40, 41, -1 reports Price2.
TEST(PriceExports, SetPricesChecksInOrderAndStoresAllOrNothing) {
    struct Case {
        int16_t num;
        int16_t priceClass;
        float p1, p2, p3, p4, reBuy, discount;
        const char* message;
    } cases[] = {
        {1, 5, 40, 30, 20, 10, 35, 25, ""},
        {1, 0, 10, 10, 10, 10, 10, 10, ""},  // equal to the reference is allowed
        {1, 5, 200, 150, 120, 110, 190, 180, ""},  // references are the new values
        {1, 5, 40, 30, 35, 10, 35, 25, "The Price3 parameter must be <= to the Price2 parameter"},
        {1, 5, 40, 30, 20, 10, -1, 25, "The ReBuyPrice parameter must be >= 0"},
        {1, 5, -1, 30, 20, 10, 35, 25, "The Price1 parameter must be >= 0"},
        {1, 5, 40, 41, 20, 10, 35, 25, "The Price2 parameter must be <= to the Price1 parameter"},
        {1, 5, 40, 30, 20, 21, 35, 25, "The Price4 parameter must be <= to the Price3 parameter"},
        {1, 5, 40, 30, 20, 10, 41, 25, "The ReBuyPrice parameter must be <= to the Price1 parameter"},
        {1, 5, 40, 30, 20, 10, 35, 41, "The DiscountPrice parameter must be <= to the Price1 parameter"},
        {1, 5, 40, 30, 20, 10, 35, -2, "The DiscountPrice parameter must be >= 0"},
        {1, 5, 40, -1, 50, 10, 35, 25, "The Price2 parameter must be >= 0"},  // sign before a later limit
        {1, 5, 40, 41, -1, 10, 35, 25, "The Price2 parameter must be <= to the Price1 parameter"},
        {1, 5, NAN, 30, 20, 10, 35, 25, "The Price1 parameter must be >= 0"},
        {1, 5, 40, NAN, 20, 10, 35, 25, "The Price2 parameter must be >= 0"},
        {1, -1, -1, -1, -1, -1, -1, -1, "The PriceClass parameter must be >= 0"},
        {3, -1, -1, -1, -1, -1, -1, -1, "An active Sales-Item number must be specified"},
    };
    for (const Case& c : cases) {
        std::vector<TSalesItem> items = ThreeItems();
        const std::vector<TSalesItem> before = items;
        std::string message = MessageOf(
            [&] { SiSetPrices(items, c.num, c.priceClass, c.p1, c.p2, c.p3, c.p4, c.reBuy, c.discount); });
        EXPECT_EQ(message, c.message) << c.p1 << " " << c.p2 << " " << c.p3 << " " << c.p4;
        // After a refusal this stays equal to the starting list, so even the prices that passed
        // before the failing one must not have been stored.
        std::vector<TSalesItem> expected = before;
        if (message.empty()) {
            TSalesItem& e = expected[c.num];
            e.PriceClass = c.priceClass;
            e.Price1 = c.p1;
            e.Price2 = c.p2;
            e.Price3 = c.p3;
            e.Price4 = c.p4;
            e.ReBuyPrice = c.reBuy;
            e.DiscountPrice = c.discount;
        }
        EXPECT_EQ(items, expected) << c.message;
    }
}

TEST(PriceExports, ResetPriceRestoresTheSelectedDefault) {
    for (uint8_t type = 0; type < 6; ++type) {
        std::vector<TSalesItem> items = ThreeItems();
        // Written directly, past the limits of SiSetPrice. 1.5 equals none of the defaults, so
        // after one reset five prices are still overridden and the class has to stay at 3.
        for (int t = 0; t < 6; ++t) *items[0].PriceOf(t) = 1.5f;
        items[0].PriceClass = 3;
        SiResetPrice(items, 0, type);
        for (int t = 0; t < 6; ++t) {
            // Only the chosen type goes back to its default; the other five keep 1.5.
            float expected = t == type ? ThreeItems()[0].DefaultPriceOf(t) : 1.5f;
            EXPECT_EQ(*items[0].PriceOf(t), expected) << "reset " << int(type) << ", price " << t;
        }
        EXPECT_EQ(items[0].PriceClass, 3);
        EXPECT_EQ(items[1], ThreeItems()[1]);
    }
}

TEST(PriceExports, ResetPriceClearsClassOnlyWhenAllPricesAreBack) {
    std::vector<TSalesItem> items = ThreeItems();
    SiSetPrice(items, 0, 3, ptPrice2, 85);
    SiSetPrice(items, 0, 3, ptPrice3, 75);
    // Brings Price2 back from 85 to 90 while Price3 stays at 75, so the item as a whole is not at
    // its defaults yet.
    SiResetPrice(items, 0, ptPrice2);
    EXPECT_EQ(items[0].Price2, 90);
    EXPECT_EQ(items[0].PriceClass, 3) << "Price3 is still overridden";
    SiResetPrice(items, 0, ptPrice3);
    EXPECT_EQ(items[0].PriceClass, -1);
    EXPECT_EQ(items, ThreeItems());

    // A type above 5 copies nothing, yet still returns the class once the prices are defaults.
    SiSetPrice(items, 1, 8, 6, 0);
    // The prices of this item were never changed, only its class was set to 8, so the check for
    // defaults succeeds at once and clears the class.
    SiResetPrice(items, 1, 6);
    EXPECT_EQ(items[1].PriceClass, -1);
    SiSetPrice(items, 1, 8, ptPrice1, 120);
    // Here Price1 is 120 instead of 100, and type 9 restores nothing, so both the price and the
    // class remain.
    SiResetPrice(items, 1, 9);
    EXPECT_EQ(items[1].PriceClass, 8);
    EXPECT_EQ(items[1].Price1, 120);
}

TEST(PriceExports, ResetPricesRestoresEverything) {
    std::vector<TSalesItem> items = ThreeItems();
    SiSetPrices(items, 2, 6, 40, 30, 20, 10, 35, 25);
    SiUseDiscount(items, 2, 1);
    SiResetPrices(items, 2);
    // A fresh item carries class -1 and the default prices, so the comparison also requires class
    // 6 to be gone.
    TSalesItem expected = ThreeItems()[2];
    expected.SetUseDiscount(true);  // not a price: stays
    EXPECT_EQ(items[2], expected);
}

TEST(PriceExports, ResetPastTheListFailsCleanly) {
    std::vector<TSalesItem> items = ThreeItems();
    // The reset operations report a bad number as a list index error, unlike the set operations
    // with their Sales-Item message.
    EXPECT_EQ(MessageOf([&] { SiResetPrice(items, 3, ptPrice1); }), "List index out of bounds (3)");
    EXPECT_EQ(MessageOf([&] { SiResetPrices(items, 15); }), "List index out of bounds (15)");
    EXPECT_EQ(MessageOf([&] { SiResetPrices(items, -1); }), "List index out of bounds (-1)");
    // With an empty list even number 0 is out of bounds.
    std::vector<TSalesItem> none;
    EXPECT_EQ(MessageOf([&] { SiResetPrice(none, 0, ptPrice1); }), "List index out of bounds (0)");
    EXPECT_EQ(items, ThreeItems());
}

TEST(PriceExports, UseDiscountTogglesOnlyItsBit) {
    std::vector<TSalesItem> items = ThreeItems();
    // Any nonzero value switches the discount on, and the value itself is not merged into the
    // flags: 0x40 gives the same result as 1 below.
    SiUseDiscount(items, 1, 0x40);
    EXPECT_EQ(items[1].ItemFlags, ifTaxable | ifUseDiscount | 0x80);
    // Setting it a second time leaves it on; the operation sets the bit to a state and does not
    // flip it.
    SiUseDiscount(items, 1, 1);
    EXPECT_EQ(items[1].ItemFlags, ifTaxable | ifUseDiscount | 0x80);
    SiUseDiscount(items, 1, 0);
    EXPECT_EQ(items[1].ItemFlags, ifTaxable | 0x80);
    EXPECT_EQ(MessageOf([&] { SiUseDiscount(items, 3, 1); }), "An active Sales-Item number must be specified");
    EXPECT_EQ(items, ThreeItems());
}

}  // namespace
}  // namespace kdw
