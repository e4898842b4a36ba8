// The 329-byte sales-item record of the configuration file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kdw {

constexpr size_t kSalesItemRecordSize = 329;
constexpr size_t kItemNameMax = 32;
constexpr size_t kItemDescriptionMax = 253;

// Layout, little-endian: 0 ItemId (i32), 4 ItemName (text 32), 37 ItemDescription (text 253),
// 291 PriceClass (i16), 293 DiscountPrice, 297 ReBuyPrice, 301 Price1, 305 Price2, 309 Price3,
// 313 Price4 (singles), 317 ItemFlags (u8), 318 UpgradeRule (u8), 319 ModuleSet (u64, bit n =
// module n), 327 ExcludedItems (u16, bit n = item n).
struct SalesItemRecord {
    int32_t itemId = 0;
    std::string itemName;
    std::string itemDescription;
    int16_t priceClass = -1;
    float discountPrice = 0, reBuyPrice = 0, price1 = 0, price2 = 0, price3 = 0, price4 = 0;
    uint8_t itemFlags = 0;    // bit 0 Taxable, bit 3 UseDiscount, others reserved and kept
    uint8_t upgradeRule = 0;  // 1 any module bought before, 2 every module bought before
    uint64_t moduleSet = 0;
    uint16_t excludedItems = 0;

    // Raises EKDWError naming the field when a text is longer than its field.
    std::array<uint8_t, kSalesItemRecordSize> Encode() const;
    static SalesItemRecord Decode(const uint8_t* bytes);  // exactly kSalesItemRecordSize bytes
};

}  // namespace kdw
