// Price access by type, and the return of a sales item to its configured prices.
#include "config/sales_item.h"

#include <cstddef>

namespace kdw {

namespace {

// Position of each price type inside DefaultPrices (DiscountPrice, ReBuyPrice, Price1..Price4).
constexpr std::array<size_t, kPriceTypeCount> kDefaultSlot{2, 3, 4, 5, 0, 1};

}  // namespace

// Price1 (type 0) goes to slot 2 and DiscountPrice (type 4) to slot 0. The loop stays within types
// 0 to 5, where PriceOf is not null.
void TSalesItem::TakePricesAsDefaults() {
    for (int t = 0; t < kPriceTypeCount; ++t) DefaultPrices[kDefaultSlot[static_cast<size_t>(t)]] = *PriceOf(t);
}

void TSalesItem::ResetPrices() {
    for (int t = 0; t < kPriceTypeCount; ++t) *PriceOf(t) = DefaultPriceOf(t);
    PriceClass = -1;
}

// Shares the const overload's switch; casting const away is allowed because this overload is
// called on a non-const item.
float* TSalesItem::PriceOf(int priceType) {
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

// A type outside 0 to 5 throws std::out_of_range, a negative one too, since it becomes a huge
// index.
float TSalesItem::DefaultPriceOf(int priceType) const {
    return DefaultPrices.at(kDefaultSlot.at(static_cast<size_t>(priceType)));
}

bool TSalesItem::PricesAtDefaults() const {
    for (int t = 0; t < kPriceTypeCount; ++t)
        if (*PriceOf(t) != DefaultPriceOf(t)) return false;
    return true;
}

// Touches bit 3 alone: switching off turns 0x89 into 0x81.
void TSalesItem::SetUseDiscount(bool on) {
    ItemFlags = static_cast<uint8_t>(on ? (ItemFlags | ifUseDiscount) : (ItemFlags & ~ifUseDiscount));
}

}  // namespace kdw
