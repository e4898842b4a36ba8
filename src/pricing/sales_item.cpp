// Turning a configured sales-item record into the wizard's sales item, and price access by type.
#include "pricing/sales_item.h"

#include <cstddef>

namespace kdw {

namespace {

// Position of each price type inside DefaultPrices (DiscountPrice, ReBuyPrice, Price1..Price4).
constexpr std::array<size_t, kPriceTypeCount> kDefaultSlot{2, 3, 4, 5, 0, 1};

}  // namespace

TSalesItem TSalesItem::FromRecord(const SalesItemRecord& r) {
    TSalesItem s;
    s.ItemId = r.itemId;
    s.ItemName = r.itemName;
    s.ItemDescription = r.itemDescription;
    s.PriceClass = -1;
    s.DiscountPrice = r.discountPrice;
    s.ReBuyPrice = r.reBuyPrice;
    s.Price1 = r.price1;
    s.Price2 = r.price2;
    s.Price3 = r.price3;
    s.Price4 = r.price4;
    s.ItemFlags = r.itemFlags;
    s.UpgradeRule = r.upgradeRule;
    s.ModuleSet = r.moduleSet;
    s.ExcludedItems = r.excludedItems;
    // The order here must match kDefaultSlot, which DefaultPriceOf uses to find a price type's
    // place.
    s.DefaultPrices = {r.discountPrice, r.reBuyPrice, r.price1, r.price2, r.price3, r.price4};
    return s;
}

float* TSalesItem::PriceOf(int priceType) {
    // Casting const away is valid because this overload runs only on a non-const item; the switch
    // stays in one place.
    return const_cast<float*>(static_cast<const TSalesItem*>(this)->PriceOf(priceType));
}

const float* TSalesItem::PriceOf(int priceType) const {
    switch (priceType) {
        case ptPrice1: return &Price1;
        case ptPrice2: return &Price2;
        case ptPrice3: return &Price3;
        case ptPrice4: return &Price4;
        case ptDiscountPrice: return &DiscountPrice;
        case ptReBuyPrice: return &ReBuyPrice;
        default: return nullptr;
    }
}

float TSalesItem::DefaultPriceOf(int priceType) const {
    // Type 0 maps to slot 2, Price1, and type 4 to slot 0, DiscountPrice. A type outside 0..5,
    // negative ones included, throws std::out_of_range, whereas PriceOf returns nullptr.
    return DefaultPrices.at(kDefaultSlot.at(static_cast<size_t>(priceType)));
}

bool TSalesItem::PricesAtDefaults() const {
    for (int t = 0; t < kPriceTypeCount; ++t)
        if (*PriceOf(t) != DefaultPriceOf(t)) return false;
    return true;
}

void TSalesItem::SetUseDiscount(bool on) {
    // Only bit 0x08 changes: flags 0x81 become 0x89 when switched on and 0x81 again when switched
    // off.
    ItemFlags = static_cast<uint8_t>(on ? (ItemFlags | ifUseDiscount) : (ItemFlags & ~ifUseDiscount));
}

}  // namespace kdw
