// The order key: 16 random bytes made when an order is stored and sent with it and with every
// status request about it, so that an order server finds exactly that order again and stores a
// repeated upload once. All zero: no key (an order stored by an older build).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace kdw {

inline constexpr size_t kOrderKeySize = 16;
using OrderKey = std::array<uint8_t, kOrderKeySize>;

inline bool HasOrderKey(const OrderKey& key) {
    return std::any_of(key.begin(), key.end(), [](uint8_t b) { return b != 0; });
}

}  // namespace kdw
