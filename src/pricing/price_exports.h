// The operations behind the seven KDW_SI_ exports: reading, overriding and resetting the
// prices of one sales item in the wizard's list. The export frame has already checked Num
// against 0..15; these check it against the list itself.
#pragma once

#include <cstdint>
#include <vector>

#include "config/sales_item.h"

namespace kdw {

inline constexpr const char* kNoActiveSalesItemMessage = "An active Sales-Item number must be specified";
inline constexpr const char* kInvalidNumParameterMessage = "%d is an invalid \"Num\" parameter";
inline constexpr const char* kPriceClassNegativeMessage = "The PriceClass parameter must be >= 0";
inline constexpr const char* kPriceNegativeMessage = "The Price parameter must be >= 0";
inline constexpr const char* kPriceAboveLimitMessage = "The Price parameter must be <= to %f";
inline constexpr const char* kNamedPriceNegativeMessage = "The %s parameter must be >= 0";
inline constexpr const char* kNamedPriceAboveMessage = "The %s parameter must be <= to the %s parameter";
inline constexpr const char* kListIndexMessage = "List index out of bounds (%d)";

// Writes PriceClass and the price of the type; a type above 5 leaves price as it was.
// Outputs are written only on success.
void SiGetPrice(const std::vector<TSalesItem>& items, int16_t num, uint8_t priceType,
                int16_t& priceClass, float& price);

void SiGetPrices(const std::vector<TSalesItem>& items, int16_t num, int16_t& priceClass,
                 float& price1, float& price2, float& price3, float& price4,
                 float& reBuyPrice, float& discountPrice);

// Overrides one price. Types 1..3 may only go down from their current value, types 4 and 5 may
// not exceed the current Price1, type 0 is free; a type above 5 stores only PriceClass (and
// admits no price above 0). The item is unchanged on failure.
void SiSetPrice(std::vector<TSalesItem>& items, int16_t num, int16_t priceClass, uint8_t priceType,
                float price);

// Overrides all six prices at once; each must be >= 0 and the tiers must not rise, the upgrade
// and discount prices must not exceed Price1. The item is unchanged on failure.
void SiSetPrices(std::vector<TSalesItem>& items, int16_t num, int16_t priceClass,
                 float price1, float price2, float price3, float price4,
                 float reBuyPrice, float discountPrice);

// Restores one price (types above 5 restore nothing); PriceClass returns to -1 once all six
// prices are back at their loaded values.
void SiResetPrice(std::vector<TSalesItem>& items, int16_t num, uint8_t priceType);

// Restores all six prices and PriceClass -1.
void SiResetPrices(std::vector<TSalesItem>& items, int16_t num);

// Sets (flag non-zero) or clears UseDiscount.
void SiUseDiscount(std::vector<TSalesItem>& items, int16_t num, uint8_t flag);

}  // namespace kdw
