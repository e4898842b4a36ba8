// The messages of the order transaction as typed records, each with its field-by-field payload
// codec: the order and the status request (client to server), the receipt data, the waiting
// notice, the message and the error report (server to client).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "orders/customer_record.h"
#include "orders/order_key.h"
#include "orders/payment_info.h"
#include "protocol/text_field_widths.h"

namespace kdw {

inline constexpr size_t kOrderMessageSize = 868;
inline constexpr size_t kStatusRequestSize = 162;
inline constexpr size_t kReceiptDataSize = 206;
inline constexpr size_t kWaitNoticeSize = 8;
inline constexpr size_t kMessageSize = 257;
inline constexpr size_t kErrorReportSize = 305;

inline constexpr size_t kReferenceTextMax = 8;
inline constexpr size_t kProofOfPurchaseMax = 32;
inline constexpr size_t kMerchantNumberMax = 63;
inline constexpr size_t kMessageTextMax = 255;
inline constexpr size_t kErrorDetailMax = 48;

// Survey flag bits of the order.
enum : uint8_t { osfPage1Answers = 0x01, osfPage2Answers = 0x02 };

struct TOrderMessage {
    std::array<int32_t, 2> NetStamp{};
    int32_t SurveyNumber = 0;  // only with survey answers
    TCustomerInfo Customer;
    std::array<uint8_t, kCustomerExtraSize> CustomerExtra{};
    uint8_t SurveyFlags = 0;
    std::array<uint8_t, 8> SurveyPage1{};
    std::array<uint8_t, 20> SurveyPage2{};
    std::array<uint8_t, 8> SurveyPage2More{};
    TPaymentInfo Payment;
    int32_t ProductNumber = 0;
    // In bytes the message otherwise leaves zero, so a server that does not know keys reads
    // nothing from it; all zero when the order has none.
    OrderKey Key{};

    std::vector<uint8_t> Encode() const;
    static TOrderMessage Decode(std::span<const uint8_t> payload);
};

struct TStatusRequest {
    uint8_t FirstRequest = 0;  // 1: first request after reconnecting to a pending approval
    int32_t Reference1 = 0;
    int32_t Reference2 = 0;
    std::string ReferenceText;  // max 8
    double RequestTime = 0;     // date-time value
    int32_t ProductNumber = 0;
    // The installation's NetStamp: a resumed request has no references of this connection yet,
    // so the server finds the order awaiting approval by its installation and product.
    std::array<int32_t, 2> NetStamp{};
    // The key of the order asked about, in bytes otherwise zero; all zero for none.
    OrderKey Key{};

    std::vector<uint8_t> Encode() const;
    static TStatusRequest Decode(std::span<const uint8_t> payload);
};

struct TReceiptData {
    std::array<int32_t, 2> NetStamp{};
    int32_t Reference1 = 0;
    int32_t Reference2 = 0;
    uint8_t Flags = 0;
    std::string ReferenceText;   // max 8
    std::string ProofOfPurchase; // max 32
    std::string MerchantNumber;  // max 63

    static constexpr uint8_t kComplete = 0x02;
    bool IsComplete() const { return (Flags & kComplete) != 0; }

    std::vector<uint8_t> Encode() const;
    // Reads the fixed part; a variable part after it is skipped.
    static TReceiptData Decode(std::span<const uint8_t> payload);
};

struct TServerMessage {
    std::string Text;  // max 255
    uint8_t Keep = 0;  // 1: the order stays stored; anything else: it is discarded

    bool KeepsOrder() const { return Keep == 1; }

    std::vector<uint8_t> Encode() const;
    static TServerMessage Decode(std::span<const uint8_t> payload);
};

struct TErrorReport {
    std::string Problem;  // max 255
    std::string Detail;   // max 48

    std::vector<uint8_t> Encode() const;
    static TErrorReport Decode(std::span<const uint8_t> payload);
};

// The waiting notice carries nothing the client reads: eight zero bytes.
std::vector<uint8_t> EncodeWaitNotice();

}  // namespace kdw
