// Field-by-field payloads of the version check's messages.
#include "protocol/version_messages.h"

#include <algorithm>
#include <bit>

#include "common/bytes.h"
#include "protocol/payload_fields.h"
#include "protocol/net_token.h"
#include "protocol/net_token_messages.h"

namespace kdw {

using namespace payload;

namespace {

namespace request_at {
constexpr size_t kNetStamp = 0;
constexpr size_t kProductNumber = 8;
constexpr size_t kPublishedVersion = 12;
constexpr size_t kPublishedRelease = 16;
constexpr size_t kWizardData1 = 18;
constexpr size_t kNewVersionsNoted = 66;
constexpr size_t kWizardData2 = 70;
constexpr size_t kCheckCount = 86;
constexpr size_t kWizardData3 = 90;
}  // namespace request_at
static_assert(request_at::kWizardData3 + 64 + 64 == kVersionRequestSize);

namespace reply_at {
constexpr size_t kNetStamp = 0;
constexpr size_t kUpdateStatus = 8;
constexpr size_t kDownloadUrl = 9;
constexpr size_t kPostDownloadMessage = 74;
constexpr size_t kContactTexts = 331;
constexpr size_t kUpdateSignature = 511;
}  // namespace reply_at
static_assert(reply_at::kUpdateSignature + kUpdateSignatureSize == kVersionReplySize);

}  // namespace

std::vector<uint8_t> TVersionRequest::Encode() const {
    namespace at = request_at;
    std::vector<uint8_t> r(kVersionRequestSize, 0);
    PutI32(r, at::kNetStamp, NetStamp[0]);
    PutI32(r, at::kNetStamp + 4, NetStamp[1]);
    PutI32(r, at::kProductNumber, ProductNumber);
    PutSingle(r.data(), r.size(), at::kPublishedVersion, PublishedVersion);
    PutU16(r.data(), r.size(), at::kPublishedRelease, PublishedRelease);
    PutBytes(r, at::kWizardData1, WizardData1);
    PutU32(r.data(), r.size(), at::kNewVersionsNoted, NewVersionsNoted);
    PutBytes(r, at::kWizardData2, WizardData2);
    PutU32(r.data(), r.size(), at::kCheckCount, CheckCount);
    PutBytes(r, at::kWizardData3, WizardData3);
    return r;
}

TVersionRequest TVersionRequest::Decode(std::span<const uint8_t> p) {
    namespace at = request_at;
    NeedFixedPart(p, kVersionRequestSize);
    TVersionRequest m;
    m.NetStamp = {GetI32(p, at::kNetStamp), GetI32(p, at::kNetStamp + 4)};
    m.ProductNumber = GetI32(p, at::kProductNumber);
    m.PublishedVersion = GetSingle(p.data(), p.size(), at::kPublishedVersion);
    m.PublishedRelease = GetU16(p.data(), p.size(), at::kPublishedRelease);
    GetBytes(p, at::kWizardData1, m.WizardData1);
    m.NewVersionsNoted = GetU32(p.data(), p.size(), at::kNewVersionsNoted);
    GetBytes(p, at::kWizardData2, m.WizardData2);
    m.CheckCount = GetU32(p.data(), p.size(), at::kCheckCount);
    GetBytes(p, at::kWizardData3, m.WizardData3);
    return m;
}

std::vector<uint8_t> TVersionReply::Encode() const {
    namespace at = reply_at;
    std::vector<uint8_t> r(kVersionReplySize, 0);
    PutI32(r, at::kNetStamp, NetStamp[0]);
    PutI32(r, at::kNetStamp + 4, NetStamp[1]);
    PutU8(r.data(), r.size(), at::kUpdateStatus, UpdateStatus);
    PutString(r, at::kDownloadUrl, kDownloadUrlMax, DownloadUrl);
    PutString(r, at::kPostDownloadMessage, kPostDownloadMessageMax, PostDownloadMessage);
    for (size_t i = 0, offset = at::kContactTexts; i < ContactTexts.size(); offset += 1 + kContactTextWidths[i], ++i)
        PutString(r, offset, kContactTextWidths[i], ContactTexts[i]);
    if (UpdateSignature) PutBytes(r, at::kUpdateSignature, *UpdateSignature);
    return r;
}

TVersionReply TVersionReply::Decode(std::span<const uint8_t> p) {
    namespace at = reply_at;
    NeedFixedPart(p, kVersionReplySize);
    TVersionReply m;
    m.NetStamp = {GetI32(p, at::kNetStamp), GetI32(p, at::kNetStamp + 4)};
    m.UpdateStatus = GetU8(p.data(), p.size(), at::kUpdateStatus);
    m.DownloadUrl = GetServerText(p, at::kDownloadUrl, kDownloadUrlMax);
    m.PostDownloadMessage = GetServerText(p, at::kPostDownloadMessage, kPostDownloadMessageMax);
    for (size_t i = 0, offset = at::kContactTexts; i < m.ContactTexts.size(); offset += 1 + kContactTextWidths[i], ++i)
        m.ContactTexts[i] = GetServerText(p, offset, kContactTextWidths[i]);
    std::array<uint8_t, kUpdateSignatureSize> signature{};
    GetBytes(p, at::kUpdateSignature, signature);
    if (std::any_of(signature.begin(), signature.end(), [](uint8_t b) { return b != 0; })) m.UpdateSignature = signature;
    return m;
}

}  // namespace kdw
