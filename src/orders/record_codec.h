// Helpers the order record codecs share: where a record starts inside a larger byte range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/bytes.h"

namespace kdw::record_codec {

// The bytes of one record of `size` bytes at `offset`; raises EShortRecord when they do not fit,
// so that no field of the record is ever written or read outside the range.
inline std::span<uint8_t> At(std::span<uint8_t> bytes, size_t offset, size_t size) {
    if (offset > bytes.size() || size > bytes.size() - offset) throw EShortRecord();
    return bytes.subspan(offset, size);
}
inline std::span<const uint8_t> At(std::span<const uint8_t> bytes, size_t offset, size_t size) {
    if (offset > bytes.size() || size > bytes.size() - offset) throw EShortRecord();
    return bytes.subspan(offset, size);
}

}  // namespace kdw::record_codec
