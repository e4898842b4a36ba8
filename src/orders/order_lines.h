// OrderLines: the eight lines of an order (item name and unit price) and their 296-byte record
// as it is stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kdw {

inline constexpr size_t kOrderLineCount = 8;
inline constexpr size_t kOrderLineNameMax = 32;  // a sales item's name

struct TOrderLine {
    std::string ItemName;  // max 32; empty ends the table
    float UnitPrice = 0;

    bool operator==(const TOrderLine&) const = default;
};

using OrderLines = std::array<TOrderLine, kOrderLineCount>;

// Each line is a text of at most 32 characters (33 bytes) and a 32-bit float: 8 x 37 = 296.
inline constexpr size_t kOrderLinesRecordSize = kOrderLineCount * (1 + kOrderLineNameMax + 4);

// Writes the record at offset, names cut to their field; raises EShortRecord when it does not fit.
void EncodeOrderLines(const OrderLines& lines, std::span<uint8_t> bytes, size_t offset);
// Reads the record at offset; a length byte above the name's width is cut to the width.
OrderLines DecodeOrderLines(std::span<const uint8_t> bytes, size_t offset);

}  // namespace kdw
