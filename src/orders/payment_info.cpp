// The payment record, field by field.
#include "orders/payment_info.h"

#include <algorithm>

#include "orders/record_codec.h"

namespace kdw {

namespace {

// Field offsets inside the record, as the order server reads it. The first 33 bytes are
// reserved, and so are the gaps after Quantity and after HandlingSplit.
constexpr size_t kItemIds = 33;  // 16 x 32-bit signed
// 33 + 4 * 16 = 97. Quantity is a single byte, which leaves byte 98 as the reserved gap.
constexpr size_t kQuantity = kItemIds + 4 * kMaxOrderItems;
// Written as a number because it does not follow directly from the field before it; the next three
// offsets build on it.
constexpr size_t kExtPrice = 99;
constexpr size_t kSalesTax = kExtPrice + 4;
constexpr size_t kHandling = kSalesTax + 4;
constexpr size_t kHandlingSplit = kHandling + 4;
constexpr size_t kPayTypeFlags = 148;
constexpr size_t kCard = kPayTypeFlags + 1;  // holder 149, number 182, expiry 203
// Ties the computed offsets to the fixed ones: a change to kMaxOrderItems would move Quantity and
// stop the build here instead of shifting the stored layout.
static_assert(kQuantity == 97 && kCard == 149 && kCard + kCardDetailsRecordSize <= kPaymentRecordSize);

}  // namespace

float TPaymentInfo::TotalDue() const {
    // Adds in long double and rounds to float once, at the end. ComputeAmounts forms its TotalDue
    // in the same way, so equal amounts give an equal total.
    return static_cast<float>(static_cast<long double>(ExtPrice) + SalesTax + Handling);
}

void EncodePaymentRecord(const TPaymentInfo& p, std::span<uint8_t> bytes, size_t offset) {
    const std::span<uint8_t> r = record_codec::At(bytes, offset, kPaymentRecordSize);
    std::fill(r.begin(), r.end(), uint8_t{0});
    uint8_t* d = r.data();
    const size_t n = r.size();
    // The cast keeps the bit pattern, so a negative id survives the round trip through decoding.
    // Slot 15 lies at 93..96, just before Quantity.
    for (size_t i = 0; i < p.ItemIds.size(); ++i) PutU32(d, n, kItemIds + 4 * i, static_cast<uint32_t>(p.ItemIds[i]));
    PutU8(d, n, kQuantity, p.Quantity);
    PutSingle(d, n, kExtPrice, p.ExtPrice);
    PutSingle(d, n, kSalesTax, p.SalesTax);
    PutSingle(d, n, kHandling, p.Handling);
    PutSingle(d, n, kHandlingSplit, p.HandlingSplit);
    PutU8(d, n, kPayTypeFlags, p.PayTypeFlags);
    // Passes the record's own span, not the caller's bytes, because kCard counts from the start of
    // the record.
    EncodeCardDetails(p.Card, r, kCard);
}

TPaymentInfo DecodePaymentRecord(std::span<const uint8_t> bytes, size_t offset) {
    const std::span<const uint8_t> r = record_codec::At(bytes, offset, kPaymentRecordSize);
    const uint8_t* d = r.data();
    const size_t n = r.size();
    TPaymentInfo p;
    for (size_t i = 0; i < p.ItemIds.size(); ++i) p.ItemIds[i] = static_cast<int32_t>(GetU32(d, n, kItemIds + 4 * i));
    p.Quantity = GetU8(d, n, kQuantity);
    p.ExtPrice = GetSingle(d, n, kExtPrice);
    p.SalesTax = GetSingle(d, n, kSalesTax);
    p.Handling = GetSingle(d, n, kHandling);
    p.HandlingSplit = GetSingle(d, n, kHandlingSplit);
    // Taken as stored; decoding does not test that it is one of the pay kinds.
    p.PayTypeFlags = GetU8(d, n, kPayTypeFlags);
    p.Card = DecodeCardDetails(r, kCard);
    return p;
}

}  // namespace kdw
