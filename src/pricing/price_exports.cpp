// Price reading, overriding and resetting for the KDW_SI_ exports, with their checks.
#include "pricing/price_exports.h"

#include <string>

#include "common/format.h"
#include "common/kdw_error.h"

namespace kdw {

namespace {

bool IsItem(const std::vector<TSalesItem>& items, int16_t num) {
    return num >= 0 && static_cast<size_t>(num) < items.size();
}

const TSalesItem& ActiveItem(const std::vector<TSalesItem>& items, int16_t num) {
    if (!IsItem(items, num)) throw EKDWError(kNoActiveSalesItemMessage);
    return items[static_cast<size_t>(num)];
}

TSalesItem& ActiveItem(std::vector<TSalesItem>& items, int16_t num) {
    return const_cast<TSalesItem&>(ActiveItem(static_cast<const std::vector<TSalesItem>&>(items), num));
}

// The reset exports have no item check of their own; an index past the list still has to end
// in a clean failure rather than a read or write outside it.
TSalesItem& ListItem(std::vector<TSalesItem>& items, int16_t num) {
    if (!IsItem(items, num)) throw EKDWError(Format(kListIndexMessage, {static_cast<long long>(num)}));
    return items[static_cast<size_t>(num)];
}

void CheckPriceClass(int16_t priceClass) {
    if (priceClass < 0) throw EKDWError(kPriceClassNegativeMessage);
}

// Written as "not >= 0" and "not <= limit" so that a NaN, which compares false both ways,
// fails the check instead of slipping through into the prices.
bool NotNonNegative(float v) { return !(v >= 0.0f); }
bool Exceeds(float v, float limit) { return !(v <= limit); }

struct NamedPrice {
    const char* name;
    float value;
    int reference;  // index of the price it must not exceed, -1 for none
};

}  // namespace

void SiGetPrice(const std::vector<TSalesItem>& items, int16_t num, uint8_t priceType,
                int16_t& priceClass, float& price) {
    const TSalesItem& item = ActiveItem(items, num);
    priceClass = item.PriceClass;
    if (const float* p = item.PriceOf(priceType)) price = *p;
}

void SiGetPrices(const std::vector<TSalesItem>& items, int16_t num, int16_t& priceClass,
                 float& price1, float& price2, float& price3, float& price4,
                 float& reBuyPrice, float& discountPrice) {
    if (!IsItem(items, num))
        throw EKDWError(Format(kInvalidNumParameterMessage, {static_cast<long long>(num)}));
    const TSalesItem& item = items[static_cast<size_t>(num)];
    priceClass = item.PriceClass;
    price1 = item.Price1;
    price2 = item.Price2;
    price3 = item.Price3;
    price4 = item.Price4;
    reBuyPrice = item.ReBuyPrice;
    discountPrice = item.DiscountPrice;
}

void SiSetPrice(std::vector<TSalesItem>& items, int16_t num, int16_t priceClass, uint8_t priceType,
                float price) {
    TSalesItem& item = ActiveItem(items, num);
    CheckPriceClass(priceClass);
    if (NotNonNegative(price)) throw EKDWError(kPriceNegativeMessage);
    if (priceType != ptPrice1) {
        float limit = 0.0f;
        if (priceType == ptDiscountPrice || priceType == ptReBuyPrice) limit = item.Price1;
        else if (const float* current = item.PriceOf(priceType)) limit = *current;
        if (Exceeds(price, limit))
            throw EKDWError(Format(kPriceAboveLimitMessage, {static_cast<double>(limit)}));
    }
    item.PriceClass = priceClass;
    if (float* p = item.PriceOf(priceType)) *p = price;
}

void SiSetPrices(std::vector<TSalesItem>& items, int16_t num, int16_t priceClass,
                 float price1, float price2, float price3, float price4,
                 float reBuyPrice, float discountPrice) {
    TSalesItem& item = ActiveItem(items, num);
    CheckPriceClass(priceClass);
    // Checked in this order; each reference is a new value, not the item's current one.
    const NamedPrice prices[] = {
        {"Price1", price1, -1},         {"Price2", price2, 0}, {"Price3", price3, 1},
        {"Price4", price4, 2},          {"ReBuyPrice", reBuyPrice, 0},
        {"DiscountPrice", discountPrice, 0},
    };
    for (const NamedPrice& p : prices) {
        if (NotNonNegative(p.value)) throw EKDWError(Format(kNamedPriceNegativeMessage, {std::string(p.name)}));
        if (p.reference >= 0 && Exceeds(p.value, prices[p.reference].value))
            throw EKDWError(Format(kNamedPriceAboveMessage,
                                   {std::string(p.name), std::string(prices[p.reference].name)}));
    }
    item.PriceClass = priceClass;
    item.Price1 = price1;
    item.Price2 = price2;
    item.Price3 = price3;
    item.Price4 = price4;
    item.ReBuyPrice = reBuyPrice;
    item.DiscountPrice = discountPrice;
}

void SiResetPrice(std::vector<TSalesItem>& items, int16_t num, uint8_t priceType) {
    TSalesItem& item = ListItem(items, num);
    if (float* p = item.PriceOf(priceType)) *p = item.DefaultPriceOf(priceType);
    if (item.PricesAtDefaults()) item.PriceClass = -1;
}

void SiResetPrices(std::vector<TSalesItem>& items, int16_t num) {
    ListItem(items, num).ResetPrices();
}

void SiUseDiscount(std::vector<TSalesItem>& items, int16_t num, uint8_t flag) {
    ActiveItem(items, num).SetUseDiscount(flag != 0);
}

}  // namespace kdw
