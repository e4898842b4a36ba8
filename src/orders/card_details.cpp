// The card details record, field by field.
#include "orders/card_details.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/secure_wipe.h"
#include "orders/record_codec.h"

namespace kdw {

namespace {

// Converts card details to and from a fixed-size record of length-prefixed texts. Encoding,
// decoding and the exactness check walk the same layout table, each moving one length byte plus
// the field's width per entry, so their offsets agree. Wiping works on the struct's texts and
// names them itself.
struct Field {
    std::string TCardDetails::*text;
    size_t width;
};

// The order and widths are the record format: the fields start at 0, 33 and 54 and end at 59.
// Changing them makes stored records unreadable.
constexpr std::array<Field, 3> kLayout{{
    {&TCardDetails::CardHolder, kCardHolderMax},
    {&TCardDetails::CardNumber, kCardNumberMax},
    {&TCardDetails::CardExpires, kCardExpiresMax},
}};

}  // namespace

void EncodeCardDetails(const TCardDetails& card, std::span<uint8_t> bytes, size_t offset) {
    const std::span<uint8_t> r = record_codec::At(bytes, offset, kCardDetailsRecordSize);
    // Cleared first so that earlier buffer contents do not remain behind texts shorter than their
    // fields.
    std::fill(r.begin(), r.end(), uint8_t{0});
    size_t at = 0;
    for (const Field& f : kLayout) {
        PutText(r.data(), r.size(), at, f.width, std::string_view(card.*f.text).substr(0, f.width));
        at += 1 + f.width;
    }
}

TCardDetails DecodeCardDetails(std::span<const uint8_t> bytes, size_t offset) {
    const std::span<const uint8_t> r = record_codec::At(bytes, offset, kCardDetailsRecordSize);
    TCardDetails card;
    size_t at = 0;
    for (const Field& f : kLayout) {
        card.*f.text = GetText(r.data(), r.size(), at, f.width);
        at += 1 + f.width;
    }
    return card;
}

bool IsExactCardDetailsRecord(std::span<const uint8_t> bytes) {
    if (bytes.size() != kCardDetailsRecordSize) return false;
    size_t at = 0;
    for (const Field& f : kLayout) {
        // Only the length bytes are judged, not the characters; DecodeCardDetails would cut such a
        // length instead of refusing it.
        if (bytes[at] > f.width) return false;
        at += 1 + f.width;
    }
    return true;
}

// Does not use kLayout, so a field added there must be added here too.
void WipeCardDetails(TCardDetails& card) {
    SecureWipe(card.CardHolder);
    SecureWipe(card.CardNumber);
    SecureWipe(card.CardExpires);
}

}  // namespace kdw
