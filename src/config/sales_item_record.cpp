// Encoding of the 329-byte sales-item record.
#include "config/sales_item_record.h"

#include "common/bytes.h"
#include "common/format.h"
#include "common/kdw_error.h"

namespace kdw {

namespace {
// Converts a sales item to its fixed-size record and back. Encode checks both text lengths before
// it writes anything, then puts each field at a literal byte offset; Decode reads the same offsets
// with the matching getters and checks nothing itself. A change to an offset or width has to be
// made in both, or stored records come back with shifted fields.
constexpr size_t N = kSalesItemRecordSize;
}

std::array<uint8_t, kSalesItemRecordSize> SalesItemRecord::Encode() const {
    if (itemName.size() > kItemNameMax)
        throw EKDWError(Format("ItemName '%s' is longer than %d characters", {itemName, (long long)kItemNameMax}));
    if (itemDescription.size() > kItemDescriptionMax)
        throw EKDWError(Format("ItemDescription of '%s' is longer than %d characters",
                               {itemName, (long long)kItemDescriptionMax}));
    // Zero-filled, so a byte that no Put call writes has a fixed value.
    std::array<uint8_t, N> r{};
    uint8_t* d = r.data();
    PutU32(d, N, 0, static_cast<uint32_t>(itemId));
    PutText(d, N, 4, kItemNameMax, itemName);
    // The name's field spans 33 bytes, 4 to 36, one more than its 32 characters; the description's
    // spans 254, from 37 to 290.
    PutText(d, N, 37, kItemDescriptionMax, itemDescription);
    PutU16(d, N, 291, static_cast<uint16_t>(priceClass));
    PutSingle(d, N, 293, discountPrice);
    PutSingle(d, N, 297, reBuyPrice);
    PutSingle(d, N, 301, price1);
    PutSingle(d, N, 305, price2);
    PutSingle(d, N, 309, price3);
    PutSingle(d, N, 313, price4);
    PutU8(d, N, 317, itemFlags);
    PutU8(d, N, 318, upgradeRule);
    PutU64(d, N, 319, moduleSet);
    // Two bytes at 327 end exactly at 329, the record size.
    PutU16(d, N, 327, excludedItems);
    return r;
}

SalesItemRecord SalesItemRecord::Decode(const uint8_t* d) {
    SalesItemRecord s;
    s.itemId = static_cast<int32_t>(GetU32(d, N, 0));
    s.itemName = GetText(d, N, 4, kItemNameMax);
    s.itemDescription = GetText(d, N, 37, kItemDescriptionMax);
    // The signed class travels as unsigned bits: -1 is stored as 0xFFFF and this cast makes it -1
    // again.
    s.priceClass = static_cast<int16_t>(GetU16(d, N, 291));
    s.discountPrice = GetSingle(d, N, 293);
    s.reBuyPrice = GetSingle(d, N, 297);
    s.price1 = GetSingle(d, N, 301);
    s.price2 = GetSingle(d, N, 305);
    s.price3 = GetSingle(d, N, 309);
    s.price4 = GetSingle(d, N, 313);
    s.itemFlags = GetU8(d, N, 317);
    s.upgradeRule = GetU8(d, N, 318);
    s.moduleSet = GetU64(d, N, 319);
    s.excludedItems = GetU16(d, N, 327);
    return s;
}

}  // namespace kdw
