// The 329-byte sales-item record of the configuration file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "config/sales_item.h"

namespace kdw {

constexpr size_t kSalesItemRecordSize = 329;
constexpr size_t kItemDescriptionMax = 253;

// Raises EKDWError naming the field when a text is longer than its field.
std::array<uint8_t, kSalesItemRecordSize> EncodeSalesItem(const TSalesItem& item);
// Reads exactly kSalesItemRecordSize bytes. The item's defaults are the stored prices and its
// PriceClass is the stored one (the wizard resets it when it takes the item into its list).
TSalesItem DecodeSalesItem(const uint8_t* bytes);

}  // namespace kdw
