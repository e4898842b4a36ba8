// A sales item as the wizard holds it: the configured record, its current prices and the
// configured defaults they can be reset to.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/sales_item_record.h"

namespace kdw {

// ItemFlags bits; the other bits are reserved and must survive every change.
enum : uint8_t {
    ifTaxable = 0x01,
    ifUseDiscount = 0x08,
};

// The price selector of the price exports.
enum : uint8_t {
    ptPrice1 = 0,
    ptPrice2 = 1,
    ptPrice3 = 2,
    ptPrice4 = 3,
    ptDiscountPrice = 4,
    ptReBuyPrice = 5,
};
inline constexpr int kPriceTypeCount = 6;

struct TSalesItem {
    int32_t ItemId = 0;
    std::string ItemName;
    std::string ItemDescription;
    int16_t PriceClass = -1;
    float DiscountPrice = 0, ReBuyPrice = 0, Price1 = 0, Price2 = 0, Price3 = 0, Price4 = 0;
    uint8_t ItemFlags = 0;
    uint8_t UpgradeRule = 0;
    uint64_t ModuleSet = 0;
    uint16_t ExcludedItems = 0;
    // DiscountPrice, ReBuyPrice, Price1..Price4 as loaded.
    std::array<float, 6> DefaultPrices{};

    // Current prices and defaults both take the configured values; PriceClass starts at -1.
    static TSalesItem FromRecord(const SalesItemRecord& r);

    // The current price a price type selects, or nullptr for a type above ptReBuyPrice.
    float* PriceOf(int priceType);
    const float* PriceOf(int priceType) const;
    // The loaded value of a price type (0..5); DefaultPrices is kept in record order, which
    // differs from the price-type order.
    float DefaultPriceOf(int priceType) const;
    // True when all six current prices equal their loaded values.
    bool PricesAtDefaults() const;

    bool Taxable() const { return (ItemFlags & ifTaxable) != 0; }
    bool UseDiscount() const { return (ItemFlags & ifUseDiscount) != 0; }
    void SetUseDiscount(bool on);

    bool operator==(const TSalesItem&) const = default;
};

}  // namespace kdw
