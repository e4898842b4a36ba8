// Explicit little-endian encoding of stored and transmitted records, field by field, with
// length-prefixed texts (one length byte, then at most the field's number of characters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kdw {

// Raised when a read runs past the end of the bytes; callers turn it into their own message.
class EShortRecord : public std::exception {
public:
    const char* what() const noexcept override { return "record too short"; }
};

// Field access at fixed offsets inside a byte range (a fixed record). Reads never leave the range.
uint8_t GetU8(const uint8_t* data, size_t size, size_t offset);
uint16_t GetU16(const uint8_t* data, size_t size, size_t offset);
uint32_t GetU32(const uint8_t* data, size_t size, size_t offset);
uint64_t GetU64(const uint8_t* data, size_t size, size_t offset);
float GetSingle(const uint8_t* data, size_t size, size_t offset);
// A length-prefixed text of at most maxLength characters; a length byte above maxLength is cut
// to maxLength, so a damaged length never reads into the next field.
std::string GetText(const uint8_t* data, size_t size, size_t offset, size_t maxLength);

void PutU8(uint8_t* data, size_t size, size_t offset, uint8_t value);
void PutU16(uint8_t* data, size_t size, size_t offset, uint16_t value);
void PutU32(uint8_t* data, size_t size, size_t offset, uint32_t value);
void PutU64(uint8_t* data, size_t size, size_t offset, uint64_t value);
void PutSingle(uint8_t* data, size_t size, size_t offset, float value);
// Writes the length byte, the characters and zero padding up to maxLength. The text must fit:
// callers check widths and report them in their own words; an overlong text raises EShortRecord.
void PutText(uint8_t* data, size_t size, size_t offset, size_t maxLength, std::string_view text);

// Sequential reading of a byte range, for variable parts and streams.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t Position() const { return pos_; }
    size_t Remaining() const { return size_ - pos_; }
    const uint8_t* Take(size_t count);  // advances; EShortRecord when fewer bytes remain
    std::string TakeString(size_t count);
    void Skip(size_t count) { Take(count); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace kdw
