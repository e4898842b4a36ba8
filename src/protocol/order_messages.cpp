// The order transaction's messages: one field list each, offset by offset.
#include "protocol/order_messages.h"

#include <string_view>

#include "protocol/payload_fields.h"

namespace kdw {

namespace {

// Converts the order transaction's messages to and from fixed-offset payloads. Except for the
// waiting notice, each message has one field list, which EncodeFields runs with a writer over a
// zeroed buffer and DecodeFields with a reader that refuses a payload shorter than the message's
// size. Both directions share the list, so moving an offset moves the field for writing and
// reading alike.
constexpr size_t kCustomerAt = 39;
constexpr size_t kSurveyFlagsAt = 394;
// Leaves 291 bytes for the customer record: 39 + 291 + 64 = 394. If either customer size changes,
// the build stops here instead of letting the extra bytes run into the survey flags.
static_assert(kCustomerAt + kCustomerRecordSize + kCustomerExtraSize == kSurveyFlagsAt);
constexpr std::string_view kCardSale = "S";

constexpr auto kOrderFields = [](auto& f, auto& m) {
    f.Number(0, m.NetStamp[0]);
    f.Number(4, m.NetStamp[1]);
    f.Number(8, m.SurveyNumber);
    // Takes byte 12 for the length and byte 13 for the letter. The reader skips both, so Decode
    // does not check them.
    f.Constant(12, 1, kCardSale);
    f.Customer(kCustomerAt, m.Customer);
    f.Bytes(kCustomerAt + kCustomerRecordSize, m.CustomerExtra);
    f.Number(kSurveyFlagsAt, m.SurveyFlags);
    f.Bytes(395, m.SurveyPage1);
    f.Bytes(403, m.SurveyPage2);
    f.Bytes(423, m.SurveyPage2More);
    f.Payment(431, m.Payment);
    f.Number(800, m.ProductNumber);
    f.Bytes(804, m.Key);
};

constexpr auto kStatusFields = [](auto& f, auto& m) {
    // Number takes its width from the member's type: this uint8_t fills one byte, the double
    // RequestTime eight, 52 to 59. Changing a member's type changes the payload even when the
    // offsets stay.
    f.Number(0, m.FirstRequest);
    // In the free bytes: lets the server find an order by its installation.
    f.Number(2, m.NetStamp[0]);
    f.Number(6, m.NetStamp[1]);
    f.Number(35, m.Reference1);
    f.Number(39, m.Reference2);
    f.Text(43, kReferenceTextMax, m.ReferenceText);
    f.Number(52, m.RequestTime);
    f.Number(60, m.ProductNumber);
    f.Bytes(64, m.Key);
};

constexpr auto kReceiptFields = [](auto& f, auto& m) {
    f.Number(0, m.NetStamp[0]);
    f.Number(4, m.NetStamp[1]);
    f.Number(8, m.Reference1);
    f.Number(12, m.Reference2);
    f.Number(16, m.Flags);
    // A text takes a length byte and its full width, so this one fills 33 to 41 and the next
    // starts at 42. The merchant number ends the message: 142 + 1 + 63 = 206.
    f.ServerText(33, kReferenceTextMax, m.ReferenceText);
    f.ServerText(42, kProofOfPurchaseMax, m.ProofOfPurchase);
    f.ServerText(142, kMerchantNumberMax, m.MerchantNumber);
};

constexpr auto kServerMessageFields = [](auto& f, auto& m) {
    f.ServerText(0, kMessageTextMax, m.Text);
    f.Number(256, m.Keep);
};

constexpr auto kErrorReportFields = [](auto& f, auto& m) {
    f.ServerText(0, kMessageTextMax, m.Problem);
    f.ServerText(256, kErrorDetailMax, m.Detail);
};

}  // namespace

std::vector<uint8_t> TOrderMessage::Encode() const { return EncodeFields(*this, kOrderMessageSize, kOrderFields); }

TOrderMessage TOrderMessage::Decode(std::span<const uint8_t> p) {
    return DecodeFields<TOrderMessage>(p, kOrderMessageSize, kOrderFields);
}

std::vector<uint8_t> TStatusRequest::Encode() const { return EncodeFields(*this, kStatusRequestSize, kStatusFields); }

TStatusRequest TStatusRequest::Decode(std::span<const uint8_t> p) {
    return DecodeFields<TStatusRequest>(p, kStatusRequestSize, kStatusFields);
}

std::vector<uint8_t> TReceiptData::Encode() const { return EncodeFields(*this, kReceiptDataSize, kReceiptFields); }

TReceiptData TReceiptData::Decode(std::span<const uint8_t> p) {
    return DecodeFields<TReceiptData>(p, kReceiptDataSize, kReceiptFields);
}

std::vector<uint8_t> TServerMessage::Encode() const { return EncodeFields(*this, kMessageSize, kServerMessageFields); }

TServerMessage TServerMessage::Decode(std::span<const uint8_t> p) {
    return DecodeFields<TServerMessage>(p, kMessageSize, kServerMessageFields);
}

std::vector<uint8_t> TErrorReport::Encode() const { return EncodeFields(*this, kErrorReportSize, kErrorReportFields); }

TErrorReport TErrorReport::Decode(std::span<const uint8_t> p) {
    return DecodeFields<TErrorReport>(p, kErrorReportSize, kErrorReportFields);
}

std::vector<uint8_t> EncodeWaitNotice() { return std::vector<uint8_t>(kWaitNoticeSize, 0); }

}  // namespace kdw
