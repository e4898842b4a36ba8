// TCardDetails: the card holder, number and expiry of an order paid by card, and their 59-byte
// record. The record is a part of the payment record, and it is what the state hands to the card
// protector on its own, so that card data is never stored in the clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kdw {

inline constexpr size_t kCardHolderMax = 32;
inline constexpr size_t kCardNumberMax = 20;
inline constexpr size_t kCardExpiresMax = 4;

struct TCardDetails {
    std::string CardHolder;   // max 32
    std::string CardNumber;   // max 20, digits only
    std::string CardExpires;  // max 4, MMYY

    bool Empty() const { return CardHolder.empty() && CardNumber.empty() && CardExpires.empty(); }
    bool operator==(const TCardDetails&) const = default;
};

// Overwrites the three texts in memory and empties them: the order's card data is not left
// behind in freed memory.
void WipeCardDetails(TCardDetails& card);

// Three length-prefixed texts, one after the other.
inline constexpr size_t kCardDetailsRecordSize = (1 + kCardHolderMax) + (1 + kCardNumberMax) + (1 + kCardExpiresMax);

// Writes the record at offset, texts cut to their fields; raises EShortRecord when it does not fit.
void EncodeCardDetails(const TCardDetails& card, std::span<uint8_t> bytes, size_t offset);
// Reads the record at offset; a length byte above its field's width is cut to the width.
TCardDetails DecodeCardDetails(std::span<const uint8_t> bytes, size_t offset);
// True when the bytes are exactly one record and every length byte fits its field: what a sealed
// copy must be before it is believed.
bool IsExactCardDetailsRecord(std::span<const uint8_t> bytes);

}  // namespace kdw
