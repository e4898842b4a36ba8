// The order lines record, line by line.
#include "orders/order_lines.h"

#include <string_view>

#include "orders/record_codec.h"

namespace kdw {

namespace {
// Stores the order lines as equal slots of 37 bytes, a length-prefixed name followed by a float,
// so line i starts at i * 37 in both directions. The whole record's range is checked before either
// loop, so a short buffer fails before a line is touched.
constexpr size_t kLineSize = 1 + kOrderLineNameMax + 4;
constexpr size_t kUnitPrice = 1 + kOrderLineNameMax;  // inside a line, after the name
}  // namespace

void EncodeOrderLines(const OrderLines& lines, std::span<uint8_t> bytes, size_t offset) {
    const std::span<uint8_t> r = record_codec::At(bytes, offset, kOrderLinesRecordSize);
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t at = i * kLineSize;
        PutText(r.data(), r.size(), at, kOrderLineNameMax,
                std::string_view(lines[i].ItemName).substr(0, kOrderLineNameMax));
        PutSingle(r.data(), r.size(), at + kUnitPrice, lines[i].UnitPrice);
    }
}

OrderLines DecodeOrderLines(std::span<const uint8_t> bytes, size_t offset) {
    const std::span<const uint8_t> r = record_codec::At(bytes, offset, kOrderLinesRecordSize);
    OrderLines lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t at = i * kLineSize;
        lines[i].ItemName = GetText(r.data(), r.size(), at, kOrderLineNameMax);
        lines[i].UnitPrice = GetSingle(r.data(), r.size(), at + kUnitPrice);
    }
    return lines;
}

}  // namespace kdw
