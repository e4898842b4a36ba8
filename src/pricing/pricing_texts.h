// Texts of the price boxes and the two pricing dialogs, kept together for review.
#pragma once

namespace kdw {

// Name tags shown at quantity 1.
inline constexpr const char* kDiscountTag = " *DISCOUNT*";
inline constexpr const char* kUpgradeTag = " *UPGRADE*";
// The widest price a column must hold; its width in the list's font is a price column's width.
inline constexpr const char* kPriceColumnSample = " $9,999.99";
// Marks an item that is already bought, after its price.
inline constexpr const char* kWasBoughtMark = "*";

// The quantity-pricing dialog.
inline constexpr const char* kQuantityPricingGroup = "QUANTITY PRICING";
inline constexpr const char* kDescriptionHeader = "Description";
// The pricing dialog.
inline constexpr const char* kPricingGroup = "PRICING";
inline constexpr const char* kQuantityPricingButton = "&Quantity Pricing";
// Both dialogs.
inline constexpr const char* kOKButton = "&OK";

}  // namespace kdw
