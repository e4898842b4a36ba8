// The version check's messages: one field list each, offset by offset.
#include "protocol/version_messages.h"

#include "protocol/payload_fields.h"

namespace kdw {

namespace {

// Converts the version check's request and reply to and from their payloads, with one field list
// per message for both directions. The request has a fixed size. The reply has a fixed part,
// handled by its list, and an optional part behind it that Encode and Decode handle themselves,
// since a field list works within the fixed size.
constexpr size_t kWizardData3At = 90;
// WizardData3 fills 90 to 153; the 64 bytes after it, up to 218, belong to no field and are sent
// as zeros.
static_assert(kWizardData3At + 64 + 64 == kVersionRequestSize);
constexpr size_t kContactTextsAt = 331;
constexpr size_t kUpdateSignatureAt = 511;
static_assert(kUpdateSignatureAt + kUpdateSignatureSize == kVersionReplySize);

constexpr auto kRequestFields = [](auto& f, auto& m) {
    f.Number(0, m.NetStamp[0]);
    f.Number(4, m.NetStamp[1]);
    f.Number(8, m.ProductNumber);
    f.Number(12, m.PublishedVersion);
    f.Number(16, m.PublishedRelease);
    f.Bytes(18, m.WizardData1);
    f.Number(66, m.NewVersionsNoted);
    f.Bytes(70, m.WizardData2);
    f.Number(86, m.CheckCount);
    f.Bytes(kWizardData3At, m.WizardData3);
};

constexpr auto kReplyFields = [](auto& f, auto& m) {
    f.Number(0, m.NetStamp[0]);
    f.Number(4, m.NetStamp[1]);
    f.Number(8, m.UpdateStatus);
    f.ServerText(9, kDownloadUrlMax, m.DownloadUrl);
    f.ServerText(74, kPostDownloadMessageMax, m.PostDownloadMessage);
    // Each text takes a length byte and its width: the first starts at 331, the second at 331 + 1
    // + 12 = 344. The offset must advance before i does, as it needs the width of the text just
    // handled. The eight end at 511, where the signature starts.
    for (size_t i = 0, at = kContactTextsAt; i < m.ContactTexts.size(); at += 1 + kContactTextWidths[i], ++i)
        f.ServerText(at, kContactTextWidths[i], m.ContactTexts[i]);
    // All zero when the update is not signed.
    f.Bytes(kUpdateSignatureAt, m.UpdateSignature);
};

}  // namespace

std::vector<uint8_t> TVersionRequest::Encode() const { return EncodeFields(*this, kVersionRequestSize, kRequestFields); }

TVersionRequest TVersionRequest::Decode(std::span<const uint8_t> p) {
    return DecodeFields<TVersionRequest>(p, kVersionRequestSize, kRequestFields);
}

std::vector<uint8_t> TVersionReply::Encode() const {
    std::vector<uint8_t> payload = EncodeFields(*this, kVersionReplySize, kReplyFields);
    if (UpdateVersion) {
        // The buffer must grow first, to 581 bytes, because both writes are given its size as
        // their bound. The float goes to 575 and the release to 579.
        payload.resize(kVersionReplySize + kUpdateVersionPartSize);
        PutSingle(payload.data(), payload.size(), kVersionReplySize, UpdateVersion->Version);
        PutU16(payload.data(), payload.size(), kVersionReplySize + 4, UpdateVersion->Release);
    }
    return payload;
}

TVersionReply TVersionReply::Decode(std::span<const uint8_t> p) {
    // Throws below 575 bytes. From 575 to 580 the optional part is absent or incomplete, and
    // UpdateVersion stays empty.
    TVersionReply reply = DecodeFields<TVersionReply>(p, kVersionReplySize, kReplyFields);
    // Further bytes of a longer variable part belong to later formats and are not read.
    if (p.size() >= kVersionReplySize + kUpdateVersionPartSize)
        reply.UpdateVersion = TUpdateVersionPart{GetSingle(p.data(), p.size(), kVersionReplySize),
                                                 GetU16(p.data(), p.size(), kVersionReplySize + 4)};
    return reply;
}

}  // namespace kdw
