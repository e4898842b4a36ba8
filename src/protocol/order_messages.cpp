// Field-by-field payloads of the order transaction's messages.
#include "protocol/order_messages.h"

#include <algorithm>
#include <bit>

#include "common/bytes.h"
#include "protocol/payload_fields.h"
#include "protocol/net_token_messages.h"
#include "protocol/net_token.h"

namespace kdw {

using namespace payload;

namespace {

// Offsets inside the order message.
namespace order_at {
constexpr size_t kNetStamp = 0;
constexpr size_t kSurveyNumber = 8;
constexpr size_t kSaleKind = 12;  // text of length 1
constexpr size_t kCustomer = 39;
constexpr size_t kCustomerExtra = kCustomer + kCustomerRecordSize;
constexpr size_t kSurveyFlags = 394;
constexpr size_t kSurveyPage1 = 395;
constexpr size_t kSurveyPage2 = 403;
constexpr size_t kSurveyPage2More = 423;
constexpr size_t kPayment = 431;
constexpr size_t kProductNumber = 800;
}  // namespace order_at
static_assert(order_at::kCustomerExtra + kCustomerExtraSize == order_at::kSurveyFlags);
constexpr const char* kCardSale = "S";

namespace status_at {
constexpr size_t kFirstRequest = 0;
constexpr size_t kNetStamp = 2;  // in the free bytes: lets the server find an order by its installation
constexpr size_t kReference1 = 35;
constexpr size_t kReference2 = 39;
constexpr size_t kReferenceText = 43;
constexpr size_t kRequestTime = 52;
constexpr size_t kProductNumber = 60;
}  // namespace status_at

namespace receipt_at {
constexpr size_t kNetStamp = 0;
constexpr size_t kReference1 = 8;
constexpr size_t kReference2 = 12;
constexpr size_t kFlags = 16;
constexpr size_t kReferenceText = 33;
constexpr size_t kProofOfPurchase = 42;
constexpr size_t kMerchantNumber = 142;
}  // namespace receipt_at

constexpr size_t kMessageKeep = 256;
constexpr size_t kErrorDetail = 256;

}  // namespace

std::vector<uint8_t> TOrderMessage::Encode() const {
    namespace at = order_at;
    std::vector<uint8_t> r(kOrderMessageSize, 0);
    PutI32(r, at::kNetStamp, NetStamp[0]);
    PutI32(r, at::kNetStamp + 4, NetStamp[1]);
    PutI32(r, at::kSurveyNumber, SurveyNumber);
    PutString(r, at::kSaleKind, 1, kCardSale);
    EncodeCustomerRecord(Customer, r, at::kCustomer);
    PutBytes(r, at::kCustomerExtra, CustomerExtra);
    PutU8(r.data(), r.size(), at::kSurveyFlags, SurveyFlags);
    PutBytes(r, at::kSurveyPage1, SurveyPage1);
    PutBytes(r, at::kSurveyPage2, SurveyPage2);
    PutBytes(r, at::kSurveyPage2More, SurveyPage2More);
    EncodePaymentRecord(Payment, r, at::kPayment);
    PutI32(r, at::kProductNumber, ProductNumber);
    return r;
}

TOrderMessage TOrderMessage::Decode(std::span<const uint8_t> p) {
    namespace at = order_at;
    NeedFixedPart(p, kOrderMessageSize);
    TOrderMessage m;
    m.NetStamp = {GetI32(p, at::kNetStamp), GetI32(p, at::kNetStamp + 4)};
    m.SurveyNumber = GetI32(p, at::kSurveyNumber);
    m.Customer = DecodeCustomerRecord(p, at::kCustomer);
    GetBytes(p, at::kCustomerExtra, m.CustomerExtra);
    m.SurveyFlags = GetU8(p.data(), p.size(), at::kSurveyFlags);
    GetBytes(p, at::kSurveyPage1, m.SurveyPage1);
    GetBytes(p, at::kSurveyPage2, m.SurveyPage2);
    GetBytes(p, at::kSurveyPage2More, m.SurveyPage2More);
    m.Payment = DecodePaymentRecord(p, at::kPayment);
    m.ProductNumber = GetI32(p, at::kProductNumber);
    return m;
}

std::vector<uint8_t> TStatusRequest::Encode() const {
    namespace at = status_at;
    std::vector<uint8_t> r(kStatusRequestSize, 0);
    PutU8(r.data(), r.size(), at::kFirstRequest, FirstRequest);
    PutI32(r, at::kNetStamp, NetStamp[0]);
    PutI32(r, at::kNetStamp + 4, NetStamp[1]);
    PutI32(r, at::kReference1, Reference1);
    PutI32(r, at::kReference2, Reference2);
    PutString(r, at::kReferenceText, kReferenceTextMax, ReferenceText);
    PutU64(r.data(), r.size(), at::kRequestTime, std::bit_cast<uint64_t>(RequestTime));
    PutI32(r, at::kProductNumber, ProductNumber);
    return r;
}

TStatusRequest TStatusRequest::Decode(std::span<const uint8_t> p) {
    namespace at = status_at;
    NeedFixedPart(p, kStatusRequestSize);
    TStatusRequest s;
    s.FirstRequest = GetU8(p.data(), p.size(), at::kFirstRequest);
    s.NetStamp = {GetI32(p, at::kNetStamp), GetI32(p, at::kNetStamp + 4)};
    s.Reference1 = GetI32(p, at::kReference1);
    s.Reference2 = GetI32(p, at::kReference2);
    s.ReferenceText = GetString(p, at::kReferenceText, kReferenceTextMax);
    s.RequestTime = std::bit_cast<double>(GetU64(p.data(), p.size(), at::kRequestTime));
    s.ProductNumber = GetI32(p, at::kProductNumber);
    return s;
}

std::vector<uint8_t> TReceiptData::Encode() const {
    namespace at = receipt_at;
    std::vector<uint8_t> r(kReceiptDataSize, 0);
    PutI32(r, at::kNetStamp, NetStamp[0]);
    PutI32(r, at::kNetStamp + 4, NetStamp[1]);
    PutI32(r, at::kReference1, Reference1);
    PutI32(r, at::kReference2, Reference2);
    PutU8(r.data(), r.size(), at::kFlags, Flags);
    PutString(r, at::kReferenceText, kReferenceTextMax, ReferenceText);
    PutString(r, at::kProofOfPurchase, kProofOfPurchaseMax, ProofOfPurchase);
    PutString(r, at::kMerchantNumber, kMerchantNumberMax, MerchantNumber);
    return r;
}

TReceiptData TReceiptData::Decode(std::span<const uint8_t> p) {
    namespace at = receipt_at;
    NeedFixedPart(p, kReceiptDataSize);
    TReceiptData d;
    d.NetStamp = {GetI32(p, at::kNetStamp), GetI32(p, at::kNetStamp + 4)};
    d.Reference1 = GetI32(p, at::kReference1);
    d.Reference2 = GetI32(p, at::kReference2);
    d.Flags = GetU8(p.data(), p.size(), at::kFlags);
    d.ReferenceText = GetServerText(p, at::kReferenceText, kReferenceTextMax);
    d.ProofOfPurchase = GetServerText(p, at::kProofOfPurchase, kProofOfPurchaseMax);
    d.MerchantNumber = GetServerText(p, at::kMerchantNumber, kMerchantNumberMax);
    return d;
}

std::vector<uint8_t> TServerMessage::Encode() const {
    std::vector<uint8_t> r(kMessageSize, 0);
    PutString(r, 0, kMessageTextMax, Text);
    PutU8(r.data(), r.size(), kMessageKeep, Keep);
    return r;
}

TServerMessage TServerMessage::Decode(std::span<const uint8_t> p) {
    NeedFixedPart(p, kMessageSize);
    return {GetServerText(p, 0, kMessageTextMax), GetU8(p.data(), p.size(), kMessageKeep)};
}

std::vector<uint8_t> TErrorReport::Encode() const {
    std::vector<uint8_t> r(kErrorReportSize, 0);
    PutString(r, 0, kMessageTextMax, Problem);
    PutString(r, kErrorDetail, kErrorDetailMax, Detail);
    return r;
}

TErrorReport TErrorReport::Decode(std::span<const uint8_t> p) {
    NeedFixedPart(p, kErrorReportSize);
    return {GetServerText(p, 0, kMessageTextMax), GetServerText(p, kErrorDetail, kErrorDetailMax)};
}

std::vector<uint8_t> EncodeWaitNotice() { return std::vector<uint8_t>(kWaitNoticeSize, 0); }

}  // namespace kdw
