// TPaymentInfo: the payment record of an order (items, quantity, amounts, pay type, card
// details) and its 272-byte record as it is stored and sent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "orders/card_details.h"
#include "orders/pay_kinds.h"

namespace kdw {

inline constexpr size_t kMaxOrderItems = 16;

struct TPaymentInfo {
    std::array<int32_t, kMaxOrderItems> ItemIds{};  // list order; empty slots 0
    uint8_t Quantity = 0;
    float ExtPrice = 0;
    float SalesTax = 0;
    float Handling = 0;
    float HandlingSplit = 0;
    uint8_t PayTypeFlags = 0;  // one of the pay kinds
    TCardDetails Card;

    // ExtPrice + SalesTax + Handling, summed as the order page sums them.
    float TotalDue() const;

    bool operator==(const TPaymentInfo&) const = default;
};

inline constexpr size_t kPaymentRecordSize = 272;

// Writes the record at offset: zero-filled first (the reserved bytes and everything after the
// card details stay zero), texts cut to their fields. Raises EShortRecord when it does not fit.
void EncodePaymentRecord(const TPaymentInfo& payment, std::span<uint8_t> bytes, size_t offset);
// Reads the record at offset; a length byte above its field's width is cut to the width.
TPaymentInfo DecodePaymentRecord(std::span<const uint8_t> bytes, size_t offset);

}  // namespace kdw
