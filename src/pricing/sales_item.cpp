// Turning a configured sales-item record into the wizard's sales item.
#include "pricing/sales_item.h"

namespace kdw {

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
    s.DefaultPrices = {r.discountPrice, r.reBuyPrice, r.price1, r.price2, r.price3, r.price4};
    return s;
}

}  // namespace kdw
