// Field-by-field encoding of the payment record and the order lines, and the order lines of an order.
#include "wizard/payment_record.h"

#include <algorithm>

#include "common/bytes.h"
#include "common/format.h"
#include "core/kdw_wizard.h"
#include "wizard/wizard_texts.h"

namespace kdw {

static_assert(payment_offset::kPayTypeFlags == kPayTypeOffset);

namespace {

namespace at = payment_offset;
constexpr size_t kPay = kPaymentRecordSize;
constexpr size_t kLines = kOrderItemBlockSize;

std::string Cut(const std::string& text, size_t width) { return text.substr(0, std::min(text.size(), width)); }

}  // namespace

float TPaymentInfo::TotalDue() const {
    return static_cast<float>(static_cast<long double>(ExtPrice) + SalesTax + Handling);
}

std::array<uint8_t, kPaymentRecordSize> TPaymentInfo::Encode() const {
    std::array<uint8_t, kPay> r{};
    uint8_t* d = r.data();
    for (size_t i = 0; i < ItemIds.size(); ++i) PutU32(d, kPay, at::kItemIds + 4 * i, static_cast<uint32_t>(ItemIds[i]));
    PutU8(d, kPay, at::kQuantity, Quantity);
    PutSingle(d, kPay, at::kExtPrice, ExtPrice);
    PutSingle(d, kPay, at::kSalesTax, SalesTax);
    PutSingle(d, kPay, at::kHandling, Handling);
    PutSingle(d, kPay, at::kHandlingSplit, HandlingSplit);
    PutU8(d, kPay, at::kPayTypeFlags, PayTypeFlags);
    PutText(d, kPay, at::kCardHolder, kCardHolderMax, Cut(CardHolder, kCardHolderMax));
    PutText(d, kPay, at::kCardNumber, kCardNumberMax, Cut(CardNumber, kCardNumberMax));
    PutText(d, kPay, at::kCardExpires, kCardExpiresMax, Cut(CardExpires, kCardExpiresMax));
    return r;
}

TPaymentInfo TPaymentInfo::Decode(const std::array<uint8_t, kPaymentRecordSize>& record) {
    const uint8_t* d = record.data();
    TPaymentInfo p;
    for (size_t i = 0; i < p.ItemIds.size(); ++i)
        p.ItemIds[i] = static_cast<int32_t>(GetU32(d, kPay, at::kItemIds + 4 * i));
    p.Quantity = GetU8(d, kPay, at::kQuantity);
    p.ExtPrice = GetSingle(d, kPay, at::kExtPrice);
    p.SalesTax = GetSingle(d, kPay, at::kSalesTax);
    p.Handling = GetSingle(d, kPay, at::kHandling);
    p.HandlingSplit = GetSingle(d, kPay, at::kHandlingSplit);
    p.PayTypeFlags = GetU8(d, kPay, at::kPayTypeFlags);
    p.CardHolder = GetText(d, kPay, at::kCardHolder, kCardHolderMax);
    p.CardNumber = GetText(d, kPay, at::kCardNumber, kCardNumberMax);
    p.CardExpires = GetText(d, kPay, at::kCardExpires, kCardExpiresMax);
    return p;
}

std::array<uint8_t, kOrderItemBlockSize> EncodeOrderLines(const OrderLines& lines) {
    std::array<uint8_t, kLines> block{};
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t offset = i * kOrderLineSize;
        PutText(block.data(), kLines, offset, kItemNameMax, Cut(lines[i].ItemName, kItemNameMax));
        PutSingle(block.data(), kLines, offset + 1 + kItemNameMax, lines[i].UnitPrice);
    }
    return block;
}

OrderLines DecodeOrderLines(const std::array<uint8_t, kOrderItemBlockSize>& block) {
    OrderLines lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t offset = i * kOrderLineSize;
        lines[i].ItemName = GetText(block.data(), kLines, offset, kItemNameMax);
        lines[i].UnitPrice = GetSingle(block.data(), kLines, offset + 1 + kItemNameMax);
    }
    return lines;
}

OrderLines BuildOrderLines(const std::vector<OrderedItem>& items) {
    OrderLines lines;
    const bool folded = items.size() > kOrderLineCount;
    const size_t own = folded ? kOrderLineCount - 1 : items.size();
    for (size_t i = 0; i < own; ++i) lines[i] = {Cut(items[i].ItemName, kItemNameMax), items[i].UnitPrice};
    if (folded) {
        double sum = 0;
        for (size_t i = own; i < items.size(); ++i) sum += items[i].UnitPrice;
        lines[own] = {Format(wizard_text::kOtherItemsLine, {static_cast<long long>(items.size() - own)}),
                      static_cast<float>(sum)};
    }
    return lines;
}

}  // namespace kdw
