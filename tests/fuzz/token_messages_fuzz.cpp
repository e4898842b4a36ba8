// Fuzzes every message decoder of the token protocol, the first byte choosing the message: the
// order and status request (what the order server reads), the receipt data, server message and
// error report (what the client reads from the order server) and the version request and reply.
// A payload shorter than its message is refused; whatever decodes encodes to bytes that decode
// and encode to the same bytes again (a version reply with a signed update's version is longer by
// that part).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/bytes.h"
#include "fuzz_support.h"
#include "protocol/net_token.h"
#include "protocol/order_messages.h"
#include "protocol/version_messages.h"

namespace {

using namespace kdw;

// The bytes are compared, not the values: messages hold floats and doubles, and NaN is not
// equal to itself.
// The fixed size of a message, and for a version reply that carries the signed update's version
// the part after it.
template <typename Message>
size_t EncodedSize(const Message&, size_t messageSize) {
    return messageSize;
}
size_t EncodedSize(const TVersionReply& reply, size_t messageSize) {
    return messageSize + (reply.UpdateVersion ? kUpdateVersionPartSize : 0);
}

template <typename Message>
void CheckRoundTrip(std::span<const uint8_t> payload, size_t messageSize) {
    try {
        const Message decoded = Message::Decode(payload);
        const std::vector<uint8_t> first = decoded.Encode();
        KDW_FUZZ_CHECK(first.size() == EncodedSize(decoded, messageSize));
        KDW_FUZZ_CHECK(Message::Decode(first).Encode() == first);
    } catch (const ENetTokenError&) {
        KDW_FUZZ_CHECK(payload.size() < messageSize);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputReader in(data, size);
    const uint8_t which = in.Byte();
    const std::span<const uint8_t> payload = in.Rest();
    switch (which % 7) {
    case 0: CheckRoundTrip<TOrderMessage>(payload, kOrderMessageSize); break;
    case 1: CheckRoundTrip<TStatusRequest>(payload, kStatusRequestSize); break;
    case 2: CheckRoundTrip<TReceiptData>(payload, kReceiptDataSize); break;
    case 3: CheckRoundTrip<TServerMessage>(payload, kMessageSize); break;
    case 4: CheckRoundTrip<TErrorReport>(payload, kErrorReportSize); break;
    case 5: CheckRoundTrip<TVersionRequest>(payload, kVersionRequestSize); break;
    case 6: CheckRoundTrip<TVersionReply>(payload, kVersionReplySize); break;
    }
    return 0;
}
