// A sales item: one purchasable item as configured, with its current prices (which the host
// may override at run time) and the configured defaults they can be reset to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kdw {

// Order lines carry item names too, so the width is the item's, not only the file's.
constexpr size_t kItemNameMax = 32;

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
    std::string ItemName;         // at most kItemNameMax characters
    std::string ItemDescription;
    int16_t PriceClass = -1;      // -1 while the prices are as configured
    float DiscountPrice = 0, ReBuyPrice = 0, Price1 = 0, Price2 = 0, Price3 = 0, Price4 = 0;
    uint8_t ItemFlags = 0;    // bit 0 Taxable, bit 3 UseDiscount, others reserved and kept
    uint8_t UpgradeRule = 0;  // 1 any module bought before, 2 every module bought before
    uint64_t ModuleSet = 0;   // bit n = module n
    uint16_t ExcludedItems = 0;  // bit n = item n
    // DiscountPrice, ReBuyPrice, Price1..Price4 as configured.
    std::array<float, 6> DefaultPrices{};

    // The six current prices become the configured defaults (what reading the configuration
    // does; the configuration file stores one set of prices).
    void TakePricesAsDefaults();
    // All six prices back to their defaults and PriceClass back to -1: the item as the wizard
    // starts with it.
    void ResetPrices();

    // The current price a price type selects, or nullptr for a type above ptReBuyPrice.
    float* PriceOf(int priceType);
    const float* PriceOf(int priceType) const;
    // The configured value of a price type (0..5); DefaultPrices is kept in record order, which
    // differs from the price-type order.
    float DefaultPriceOf(int priceType) const;
    // True when all six current prices equal their configured values.
    bool PricesAtDefaults() const;

    bool Taxable() const { return (ItemFlags & ifTaxable) != 0; }
    bool UseDiscount() const { return (ItemFlags & ifUseDiscount) != 0; }
    void SetUseDiscount(bool on);

    bool operator==(const TSalesItem&) const = default;
};

}  // namespace kdw
