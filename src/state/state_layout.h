// Byte layout of the stored state: the envelope header and the offsets of every body field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "orders/order_key.h"
#include "state/wizard_state.h"

namespace kdw::state_layout {

// Envelope: header in the clear, then the body and the digest of header and body, enciphered
// together. The nonce makes every save encipher under a different key stream.
inline constexpr char kMagic[4] = {'K', 'D', 'W', 'S'};
inline constexpr uint16_t kFormatVersion = 4;       // written by this build
inline constexpr uint16_t kOldestFormatVersion = 1;  // still read
inline constexpr size_t kMagicOffset = 0;
inline constexpr size_t kVersionOffset = 4;
inline constexpr size_t kNonceOffset = 6;
inline constexpr size_t kBodyLengthOffset = 14;
inline constexpr size_t kHeaderSize = 18;
inline constexpr size_t kDigestSize = 32;  // MD5 as hexadecimal digits
inline constexpr size_t kMaxBodySize = 65536;

// Body: fixed fields, then the protected card blob (32-bit length, then the bytes). Formats 1
// to 4 share every field up to the modules; format 2 adds the pending-order mark after them,
// format 3 the post-download message after the mark, format 4 the pending order's key after it.
inline constexpr size_t kCustomerRecord = 0;
inline constexpr size_t kCustomerExtra = kCustomerRecord + kCustomerRecordSize;
inline constexpr size_t kContactTexts = kCustomerExtra + kCustomerExtraSize;
inline constexpr size_t kContactTextsSize = 180;  // eight length-prefixed texts of their widths
inline constexpr size_t kNetStamp = kContactTexts + kContactTextsSize;
inline constexpr size_t kUserBuckets = kNetStamp + 2 * 4;
inline constexpr size_t kUserFlags = kUserBuckets + 16 * 4;
inline constexpr size_t kStateFlags = kUserFlags + 2;
inline constexpr size_t kSurveyAnswers = kStateFlags + 4;
inline constexpr size_t kApplicationTypes = kSurveyAnswers + 8;
inline constexpr size_t kSystemTypes = kApplicationTypes + 20;
inline constexpr size_t kSurveyDone = kSystemTypes + 8;
inline constexpr size_t kPaymentRecord = kSurveyDone + 1;
inline constexpr size_t kOrderLines = kPaymentRecord + kPaymentRecordSize;
inline constexpr size_t kLastServer = kOrderLines + kOrderLinesRecordSize;
inline constexpr size_t kConfirmRetries = kLastServer + 1 + kLastServerMax;
inline constexpr size_t kUploadRetries = kConfirmRetries + 2;
inline constexpr size_t kCompletedUploads = kUploadRetries + 2;
inline constexpr size_t kLastUploadAttempt = kCompletedUploads + 4;
inline constexpr size_t kLastUploadSuccess = kLastUploadAttempt + 8;
inline constexpr size_t kVersionUpgradeCount = kLastUploadSuccess + 8;
inline constexpr size_t kLastVersionUpgrade = kVersionUpgradeCount + 4;
inline constexpr size_t kCheckCount = kLastVersionUpgrade + 8;
inline constexpr size_t kLastCheckDate = kCheckCount + 4;
inline constexpr size_t kPublishedVersion = kLastCheckDate + 8;
inline constexpr size_t kModulesOwned = kPublishedVersion + 4;
inline constexpr size_t kModulesBoughtBefore = kModulesOwned + 8;
// 1 when an order is pending (its payment record and lines are the ones above), else 0 and the
// two records are zero. Format 1 had no mark: there an order was pending when its records were
// not all zero.
inline constexpr size_t kPendingOrder = kModulesBoughtBefore + 8;
inline constexpr size_t kPostDownloadMessage = kPendingOrder + 1;
inline constexpr size_t kOrderKey = kPostDownloadMessage + 1 + kPostDownloadMessageMax;
inline constexpr size_t kCardBlobLength = kOrderKey + kOrderKeySize;
inline constexpr size_t kFixedBodySize = kCardBlobLength + 4;
inline constexpr size_t kMaxCardBlobSize = 4096;

// Format 3: no order key; the card blob's length right after the post-download message.
namespace v3 {
inline constexpr size_t kCardBlobLength = kOrderKey;
inline constexpr size_t kFixedBodySize = kCardBlobLength + 4;
}  // namespace v3

// Format 2: no post-download message; the card blob's length right after the pending-order mark.
namespace v2 {
inline constexpr size_t kCardBlobLength = kPendingOrder + 1;
inline constexpr size_t kFixedBodySize = kCardBlobLength + 4;
}  // namespace v2

// Format 1, as the previous builds wrote it.
namespace v1 {
inline constexpr size_t kCardBlobLength = kModulesBoughtBefore + 8;
inline constexpr size_t kFixedBodySize = kCardBlobLength + 4;
// Format 1 kept the payment record packed, each field right after the one before: offsets
// inside the record. Its card details were never in it (only the sealed copy counts).
namespace payment {
inline constexpr size_t kItemIds = 33;
inline constexpr size_t kQuantity = 97;
inline constexpr size_t kExtPrice = 98;
inline constexpr size_t kSalesTax = 102;
inline constexpr size_t kHandling = 106;
inline constexpr size_t kHandlingSplit = 110;
inline constexpr size_t kPayTypeFlags = 114;
}  // namespace payment
}  // namespace v1

static_assert(v1::kFixedBodySize == 1339, "format 1 is fixed");
static_assert(v2::kFixedBodySize == 1340, "format 2 is fixed");
static_assert(v3::kFixedBodySize == 1596, "format 3 is fixed");
static_assert(kFixedBodySize == 1612, "format 4 is fixed: a change of layout needs a new format version");

}  // namespace kdw::state_layout
