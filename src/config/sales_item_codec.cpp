// Encoding of the 329-byte sales-item record, field by field.
#include "config/sales_item_codec.h"

#include "common/bytes.h"
#include "common/format.h"
#include "common/kdw_error.h"

namespace kdw {

namespace {

// Converts a sales item to and from its fixed-size record, with both directions using one table of
// offsets. EncodeSalesItem checks the text lengths and then writes each field at its place;
// DecodeSalesItem reads them back and makes the prices it read the item's defaults. The defaults
// have no place in the record, so an item encoded with overridden prices comes back with those as
// its defaults.
constexpr size_t N = kSalesItemRecordSize;

// Layout, little-endian: ItemId (i32), ItemName (text 32), ItemDescription (text 253),
// PriceClass (i16), DiscountPrice, ReBuyPrice, Price1, Price2, Price3, Price4 (singles),
// ItemFlags (u8), UpgradeRule (u8), ModuleSet (u64), ExcludedItems (u16).
constexpr size_t kItemIdAt = 0, kItemNameAt = 4, kItemDescriptionAt = 37, kPriceClassAt = 291,
                 kDiscountPriceAt = 293, kReBuyPriceAt = 297, kPrice1At = 301, kPrice2At = 305,
                 kPrice3At = 309, kPrice4At = 313, kItemFlagsAt = 317, kUpgradeRuleAt = 318,
                 kModuleSetAt = 319, kExcludedItemsAt = 327;
// Ties the offsets to the record size: 327 + 2 = 329. A text takes one byte more than its maximum,
// so the name ends at 4 + 33 = 37 and the description at 37 + 254 = 291.
static_assert(kExcludedItemsAt + 2 == N);

}  // namespace

std::array<uint8_t, kSalesItemRecordSize> EncodeSalesItem(const TSalesItem& item) {
    if (item.ItemName.size() > kItemNameMax)
        throw EKDWError(Format("ItemName '%s' is longer than %d characters", {item.ItemName, (long long)kItemNameMax}));
    if (item.ItemDescription.size() > kItemDescriptionMax)
        throw EKDWError(Format("ItemDescription of '%s' is longer than %d characters",
                               {item.ItemName, (long long)kItemDescriptionMax}));
    std::array<uint8_t, N> r{};
    uint8_t* d = r.data();
    PutU32(d, N, kItemIdAt, static_cast<uint32_t>(item.ItemId));
    PutText(d, N, kItemNameAt, kItemNameMax, item.ItemName);
    PutText(d, N, kItemDescriptionAt, kItemDescriptionMax, item.ItemDescription);
    // A PriceClass of -1 is stored as 0xFFFF, and the cast in DecodeSalesItem restores it.
    PutU16(d, N, kPriceClassAt, static_cast<uint16_t>(item.PriceClass));
    PutSingle(d, N, kDiscountPriceAt, item.DiscountPrice);
    PutSingle(d, N, kReBuyPriceAt, item.ReBuyPrice);
    PutSingle(d, N, kPrice1At, item.Price1);
    PutSingle(d, N, kPrice2At, item.Price2);
    PutSingle(d, N, kPrice3At, item.Price3);
    PutSingle(d, N, kPrice4At, item.Price4);
    PutU8(d, N, kItemFlagsAt, item.ItemFlags);
    PutU8(d, N, kUpgradeRuleAt, item.UpgradeRule);
    PutU64(d, N, kModuleSetAt, item.ModuleSet);
    PutU16(d, N, kExcludedItemsAt, item.ExcludedItems);
    return r;
}

// The caller must supply kSalesItemRecordSize readable bytes, as no length comes with the pointer.
TSalesItem DecodeSalesItem(const uint8_t* d) {
    TSalesItem s;
    s.ItemId = static_cast<int32_t>(GetU32(d, N, kItemIdAt));
    s.ItemName = GetText(d, N, kItemNameAt, kItemNameMax);
    s.ItemDescription = GetText(d, N, kItemDescriptionAt, kItemDescriptionMax);
    s.PriceClass = static_cast<int16_t>(GetU16(d, N, kPriceClassAt));
    s.DiscountPrice = GetSingle(d, N, kDiscountPriceAt);
    s.ReBuyPrice = GetSingle(d, N, kReBuyPriceAt);
    s.Price1 = GetSingle(d, N, kPrice1At);
    s.Price2 = GetSingle(d, N, kPrice2At);
    s.Price3 = GetSingle(d, N, kPrice3At);
    s.Price4 = GetSingle(d, N, kPrice4At);
    s.ItemFlags = GetU8(d, N, kItemFlagsAt);
    s.UpgradeRule = GetU8(d, N, kUpgradeRuleAt);
    s.ModuleSet = GetU64(d, N, kModuleSetAt);
    s.ExcludedItems = GetU16(d, N, kExcludedItemsAt);
    // Must follow the six price reads, or the defaults would all be 0.
    s.TakePricesAsDefaults();
    return s;
}

}  // namespace kdw
