// Little-endian field encoding for records and streams.
#include "common/bytes.h"

#include <cstring>

namespace kdw {

namespace {

// Reads and writes numbers and length-prefixed texts as little-endian bytes, whatever the
// machine's own byte order. The fixed-offset calls and ByteReader pass one bounds check before
// they touch memory, so a range that does not fit raises EShortRecord with nothing read or
// written. Floats travel as their 32-bit patterns through the integer calls.
void need(size_t size, size_t offset, size_t count) {
    // Testing the offset first keeps size - offset from wrapping, where offset + count could
    // overflow. Size 10, offset 8, count 4 fails as 4 > 2.
    if (offset > size || count > size - offset) throw EShortRecord();
}

uint64_t getLE(const uint8_t* data, size_t size, size_t offset, size_t count) {
    need(size, offset, count);
    uint64_t v = 0;
    // Starts at the highest byte: 34 12 gives 0x12, then 0x1234.
    for (size_t i = count; i-- > 0;) v = (v << 8) | data[offset + i];
    return v;
}

void putLE(uint8_t* data, size_t size, size_t offset, size_t count, uint64_t v) {
    need(size, offset, count);
    for (size_t i = 0; i < count; ++i, v >>= 8) data[offset + i] = static_cast<uint8_t>(v);
}

}  // namespace

uint8_t GetU8(const uint8_t* d, size_t s, size_t o) { return static_cast<uint8_t>(getLE(d, s, o, 1)); }
uint16_t GetU16(const uint8_t* d, size_t s, size_t o) { return static_cast<uint16_t>(getLE(d, s, o, 2)); }
uint32_t GetU32(const uint8_t* d, size_t s, size_t o) { return static_cast<uint32_t>(getLE(d, s, o, 4)); }
uint64_t GetU64(const uint8_t* d, size_t s, size_t o) { return getLE(d, s, o, 8); }

float GetSingle(const uint8_t* d, size_t s, size_t o) {
    uint32_t bits = GetU32(d, s, o);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::string GetText(const uint8_t* d, size_t s, size_t o, size_t maxLength) {
    // The whole field must lie in range, even when the stored text is short.
    need(s, o, maxLength + 1);
    size_t len = d[o];
    if (len > maxLength) len = maxLength;
    return std::string(reinterpret_cast<const char*>(d + o + 1), len);
}

void PutU8(uint8_t* d, size_t s, size_t o, uint8_t v) { putLE(d, s, o, 1, v); }
void PutU16(uint8_t* d, size_t s, size_t o, uint16_t v) { putLE(d, s, o, 2, v); }
void PutU32(uint8_t* d, size_t s, size_t o, uint32_t v) { putLE(d, s, o, 4, v); }
void PutU64(uint8_t* d, size_t s, size_t o, uint64_t v) { putLE(d, s, o, 8, v); }

void PutSingle(uint8_t* d, size_t s, size_t o, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(d, s, o, bits);
}

void PutText(uint8_t* d, size_t s, size_t o, size_t maxLength, std::string_view text) {
    need(s, o, maxLength + 1);
    if (text.size() > maxLength || maxLength > 255) throw EShortRecord();
    d[o] = static_cast<uint8_t>(text.size());
    std::memcpy(d + o + 1, text.data(), text.size());
    // Clears what a longer earlier text left in the field.
    std::memset(d + o + 1 + text.size(), 0, maxLength - text.size());
}

// A failed check leaves the position unchanged; the returned pointer refers to the caller's bytes,
// not to a copy.
const uint8_t* ByteReader::Take(size_t count) {
    need(size_, pos_, count);
    const uint8_t* p = data_ + pos_;
    pos_ += count;
    return p;
}

std::string ByteReader::TakeString(size_t count) {
    const uint8_t* p = Take(count);
    return std::string(reinterpret_cast<const char*>(p), count);
}

}  // namespace kdw
