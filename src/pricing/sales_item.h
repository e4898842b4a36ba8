// A sales item as the wizard holds it: the configured record, its current prices and the
// configured defaults they can be reset to.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/sales_item_record.h"

namespace kdw {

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
};

}  // namespace kdw
