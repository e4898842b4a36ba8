// The two walkers of a message's field list: each message lists its fields once, offset by
// offset, and the same list encodes (PayloadWriter) and decodes (PayloadReader) it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.h"
#include "orders/customer_record.h"
#include "orders/payment_info.h"
#include "orders/record_codec.h"
#include "protocol/net_token.h"
#include "protocol/net_token_messages.h"

namespace kdw {

// A list is a function template over the walker and the message, called with a writer and a
// const message to encode, and with a reader and a message to fill to decode:
//
//   template <class Walker, class Message>
//   void Fields(Walker& w, Message& m) { w.Number(0, m.Count); w.Text(4, 32, m.Name); }
class PayloadWriter {
public:
    explicit PayloadWriter(size_t size) : bytes_(size, 0) {}

    void Number(size_t at, uint8_t v) { PutU8(bytes_.data(), bytes_.size(), at, v); }
    void Number(size_t at, uint16_t v) { PutU16(bytes_.data(), bytes_.size(), at, v); }
    void Number(size_t at, uint32_t v) { PutU32(bytes_.data(), bytes_.size(), at, v); }
    void Number(size_t at, int32_t v) { Number(at, static_cast<uint32_t>(v)); }
    void Number(size_t at, float v) { PutSingle(bytes_.data(), bytes_.size(), at, v); }
    void Number(size_t at, double v) { PutU64(bytes_.data(), bytes_.size(), at, std::bit_cast<uint64_t>(v)); }
    // A length-prefixed text of at most `width` characters; a longer one is cut.
    void Text(size_t at, size_t width, const std::string& text) {
        PutText(bytes_.data(), bytes_.size(), at, width, std::string_view(text).substr(0, width));
    }
    // A text the server writes: sent as any text.
    void ServerText(size_t at, size_t width, const std::string& text) { Text(at, width, text); }
    // A text this side always sends the same; the reader skips it.
    void Constant(size_t at, size_t width, std::string_view text) {
        PutText(bytes_.data(), bytes_.size(), at, width, text.substr(0, width));
    }
    template <size_t N>
    void Bytes(size_t at, const std::array<uint8_t, N>& bytes) {
        std::copy(bytes.begin(), bytes.end(), record_codec::At(std::span<uint8_t>(bytes_), at, N).begin());
    }
    // Bytes that are all zero when absent.
    template <size_t N>
    void Bytes(size_t at, const std::optional<std::array<uint8_t, N>>& bytes) {
        if (bytes) Bytes(at, *bytes);
    }
    void Customer(size_t at, const TCustomerInfo& customer) { EncodeCustomerRecord(customer, bytes_, at); }
    void Payment(size_t at, const TPaymentInfo& payment) { EncodePaymentRecord(payment, bytes_, at); }

    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

class PayloadReader {
public:
    // A payload shorter than its type's fixed part cannot be read: the token is refused.
    PayloadReader(std::span<const uint8_t> payload, size_t fixedPart) : p_(payload) {
        if (payload.size() < fixedPart) throw ENetTokenError(net_token_text::kInvalidNetToken);
    }

    void Number(size_t at, uint8_t& v) { v = GetU8(p_.data(), p_.size(), at); }
    void Number(size_t at, uint16_t& v) { v = GetU16(p_.data(), p_.size(), at); }
    void Number(size_t at, uint32_t& v) { v = GetU32(p_.data(), p_.size(), at); }
    void Number(size_t at, int32_t& v) { v = static_cast<int32_t>(GetU32(p_.data(), p_.size(), at)); }
    void Number(size_t at, float& v) { v = GetSingle(p_.data(), p_.size(), at); }
    void Number(size_t at, double& v) { v = std::bit_cast<double>(GetU64(p_.data(), p_.size(), at)); }
    void Text(size_t at, size_t width, std::string& text) { text = GetText(p_.data(), p_.size(), at, width); }
    // A text of a message the server wrote, without its control characters: the merchant number
    // goes into the confirmation mail, the message and error report into boxes, logs and
    // printouts, where a line break or a NUL could end a line, a command or a text early. TAB is
    // kept: it ends nothing anywhere these texts go, and a printed error report may align its
    // values with it.
    void ServerText(size_t at, size_t width, std::string& text) {
        Text(at, width, text);
        std::erase_if(text, [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F; });
    }
    void Constant(size_t, size_t, std::string_view) {}
    template <size_t N>
    void Bytes(size_t at, std::array<uint8_t, N>& bytes) {
        const std::span<const uint8_t> from = record_codec::At(p_, at, N);
        std::copy(from.begin(), from.end(), bytes.begin());
    }
    template <size_t N>
    void Bytes(size_t at, std::optional<std::array<uint8_t, N>>& bytes) {
        std::array<uint8_t, N> read{};
        Bytes(at, read);
        if (std::any_of(read.begin(), read.end(), [](uint8_t b) { return b != 0; })) bytes = read;
        else bytes.reset();
    }
    void Customer(size_t at, TCustomerInfo& customer) { customer = DecodeCustomerRecord(p_, at); }
    void Payment(size_t at, TPaymentInfo& payment) { payment = DecodePaymentRecord(p_, at); }

private:
    std::span<const uint8_t> p_;
};

// Encodes `message` with the field list `fields`, into a payload of `size` bytes.
template <class Message, class FieldList>
std::vector<uint8_t> EncodeFields(const Message& message, size_t size, FieldList fields) {
    PayloadWriter writer(size);
    fields(writer, message);
    return writer.Take();
}

// Decodes a payload that holds at least `size` bytes with the field list `fields`.
template <class Message, class FieldList>
Message DecodeFields(std::span<const uint8_t> payload, size_t size, FieldList fields) {
    PayloadReader reader(payload, size);
    Message message{};
    fields(reader, message);
    return message;
}

}  // namespace kdw
