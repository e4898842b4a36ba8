// Fuzzes the decoders of the order records (customer, payment, order lines, card details), the
// first byte choosing the record. Whatever decodes encodes to a record that decodes the same and
// encodes to the same bytes again: the stored and sent forms stay stable through any number of
// loads and saves.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/bytes.h"
#include "fuzz_support.h"
#include "orders/card_details.h"
#include "orders/customer_record.h"
#include "orders/order_lines.h"
#include "orders/payment_info.h"

namespace {

using namespace kdw;

// Decode, encode, decode, encode: the second record must equal the first byte for byte. Records
// hold floats (NaN is not equal to itself), so the bytes are compared, not the values.
// Returns the canonical record, or nothing when the input is too short for one.
template <typename Decode, typename Encode>
std::optional<std::vector<uint8_t>> CheckRoundTrip(std::span<const uint8_t> input, size_t recordSize, Decode decode, Encode encode) {
    try {
        const auto value = decode(input);
        std::vector<uint8_t> first(recordSize);
        encode(value, first);
        std::vector<uint8_t> second(recordSize);
        encode(decode(first), second);
        KDW_FUZZ_CHECK(first == second);
        return first;
    } catch (const EShortRecord&) {
        KDW_FUZZ_CHECK(input.size() < recordSize);
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputReader in(data, size);
    const uint8_t which = in.Byte();
    const std::span<const uint8_t> record = in.Rest();
    switch (which % 4) {
    case 0:
        CheckRoundTrip(record, kCustomerRecordSize, [](auto b) { return DecodeCustomerRecord(b, 0); },
                       [](const auto& v, std::vector<uint8_t>& out) { EncodeCustomerRecord(v, out, 0); });
        break;
    case 1:
        CheckRoundTrip(record, kPaymentRecordSize, [](auto b) { return DecodePaymentRecord(b, 0); },
                       [](const auto& v, std::vector<uint8_t>& out) { EncodePaymentRecord(v, out, 0); });
        break;
    case 2:
        CheckRoundTrip(record, kOrderLinesRecordSize, [](auto b) { return DecodeOrderLines(b, 0); },
                       [](const auto& v, std::vector<uint8_t>& out) { EncodeOrderLines(v, out, 0); });
        break;
    case 3: {
        const auto canonical = CheckRoundTrip(record, kCardDetailsRecordSize, [](auto b) { return DecodeCardDetails(b, 0); },
                       [](const auto& v, std::vector<uint8_t>& out) { EncodeCardDetails(v, out, 0); });
        // What the encoder writes is what an opened sealed copy must be to be believed.
        if (canonical) KDW_FUZZ_CHECK(IsExactCardDetailsRecord(*canonical));
        break;
    }
    }
    return 0;
}
