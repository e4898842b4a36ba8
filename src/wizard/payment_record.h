// The records an order is handed over in: TPaymentInfo (272 bytes: items, quantity, amounts, pay
// type, card data) and the eight order lines (296 bytes), with their field-by-field encoding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/sales_item.h"  // kItemNameMax: order lines carry item names
#include "state/wizard_state.h"

namespace kdw {

// PayTypeFlags values.
enum : uint8_t {
    ptfCash = 0x01,
    ptfCheck = 0x02,
    ptfCardByInternet = 0x04,
    ptfCardByFax = 0x08,  // card data sent by fax, e-mail or mail on the printed form
    ptfMoneyOrder = 0x10,
    ptfPurchaseOrder = 0x20,
};

inline constexpr size_t kMaxOrderItems = 16;
inline constexpr size_t kOrderLineCount = 8;
inline constexpr size_t kCardHolderMax = 32;
inline constexpr size_t kCardNumberMax = 20;
inline constexpr size_t kCardExpiresMax = 4;

// Field offsets inside the 272-byte payment record. The first 33 bytes are reserved (zero);
// everything after CardExpires is zero as well.
namespace payment_offset {
inline constexpr size_t kItemIds = 33;  // 16 x 32-bit signed
inline constexpr size_t kQuantity = 97;
inline constexpr size_t kExtPrice = 98;
inline constexpr size_t kSalesTax = 102;
inline constexpr size_t kHandling = 106;
inline constexpr size_t kHandlingSplit = 110;
inline constexpr size_t kPayTypeFlags = 114;
inline constexpr size_t kCardHolder = 115;  // text, max 32
inline constexpr size_t kCardNumber = 148;  // text, max 20
inline constexpr size_t kCardExpires = 169; // text, max 4 (MMYY)
inline constexpr size_t kEnd = 174;
}  // namespace payment_offset
static_assert(payment_offset::kCardHolder == kCardFieldsOffset);
static_assert(payment_offset::kEnd - payment_offset::kCardHolder == kCardFieldsSize);
static_assert(payment_offset::kEnd <= kPaymentRecordSize);

struct TPaymentInfo {
    std::array<int32_t, kMaxOrderItems> ItemIds{};  // list order; empty slots 0
    uint8_t Quantity = 0;
    float ExtPrice = 0;
    float SalesTax = 0;
    float Handling = 0;
    float HandlingSplit = 0;
    uint8_t PayTypeFlags = 0;
    std::string CardHolder;   // max 32
    std::string CardNumber;   // max 20, digits only
    std::string CardExpires;  // max 4, MMYY

    // ExtPrice + SalesTax + Handling, summed as the order page sums them.
    float TotalDue() const;

    // Zero-filled first; texts longer than their field are cut to it.
    std::array<uint8_t, kPaymentRecordSize> Encode() const;
    // A length byte above its field's width is cut to the width.
    static TPaymentInfo Decode(const std::array<uint8_t, kPaymentRecordSize>& record);

    bool operator==(const TPaymentInfo&) const = default;
};

struct TOrderLine {
    std::string ItemName;  // max 32; empty ends the table
    float UnitPrice = 0;

    bool operator==(const TOrderLine&) const = default;
};

// Each line is a text of at most 32 characters (33 bytes) and a 32-bit float: 8 x 37 = 296.
using OrderLines = std::array<TOrderLine, kOrderLineCount>;
inline constexpr size_t kOrderLineSize = 1 + kItemNameMax + 4;
static_assert(kOrderLineCount * kOrderLineSize == kOrderItemBlockSize);

std::array<uint8_t, kOrderItemBlockSize> EncodeOrderLines(const OrderLines& lines);
OrderLines DecodeOrderLines(const std::array<uint8_t, kOrderItemBlockSize>& block);

// An item of the order: what its order line shows.
struct OrderedItem {
    std::string ItemName;
    float UnitPrice = 0;
};

// The order lines for the ordered items, in order.
//
// Up to 16 items can be ordered but only eight lines are kept, and the printed form and the
// receipt show nothing but these lines. So that no item and no money disappears from them,
// an order of more than eight items keeps its first seven items on lines 1 to 7 and puts the
// rest together on line 8: "Other items (n)", n being the number of those items, with the sum
// of their unit prices. Every line is multiplied by the order's one quantity, so the lines
// still add up to the order's Ext. Price. The item numbers of all items stay in ItemIds.
OrderLines BuildOrderLines(const std::vector<OrderedItem>& items);

}  // namespace kdw
