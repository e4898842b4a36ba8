// Encoding and decoding of the wizard state body, field by field at the offsets of the layout.
#include "state/state_codec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

#include "common/bytes.h"
#include "common/format.h"
#include "state/state_messages.h"

namespace kdw {

namespace {

using namespace state_layout;

constexpr std::array<const char*, 8> kContactNames{
    "ServiceUSPhone", "ServiceEMail", "ServiceFax", "ServicePhone",
    "SupportEMail",   "SupportFax",   "SupportPhone", "RefundPage",
};

// Widths of the three card texts inside the card fields: CardHolder, CardNumber, CardExpires.
constexpr std::array<size_t, 3> kCardTextWidths{32, 20, 4};

[[noreturn]] void outOfRange(std::string_view field) {
    throw EStateDamaged(Format(kStateFieldOutOfRange, {std::string(field)}));
}

class BodyWriter {
public:
    explicit BodyWriter(std::vector<uint8_t>& body) : b_(body) {}

    void Bytes(size_t offset, const uint8_t* data, size_t count) { std::memcpy(b_.data() + offset, data, count); }
    void U8(size_t offset, uint8_t v) { PutU8(b_.data(), b_.size(), offset, v); }
    void U16(size_t offset, uint16_t v) { PutU16(b_.data(), b_.size(), offset, v); }
    void U32(size_t offset, uint32_t v) { PutU32(b_.data(), b_.size(), offset, v); }
    void U64(size_t offset, uint64_t v) { PutU64(b_.data(), b_.size(), offset, v); }
    void Double(size_t offset, double v) { U64(offset, std::bit_cast<uint64_t>(v)); }
    void Single(size_t offset, float v) { PutSingle(b_.data(), b_.size(), offset, v); }
    template <size_t N>
    void Flags(size_t offset, const std::array<bool, N>& flags) {
        for (size_t i = 0; i < N; ++i) U8(offset + i, flags[i] ? 1 : 0);
    }
    void Text(size_t offset, size_t width, const std::string& text, std::string_view name) {
        if (text.size() > width)
            throw EKDWError(Format(kStateTextTooLongTemplate, {std::string(name), (long long)width}));
        PutText(b_.data(), b_.size(), offset, width, text);
    }

private:
    std::vector<uint8_t>& b_;
};

class BodyReader {
public:
    explicit BodyReader(const std::vector<uint8_t>& body) : b_(body) {}

    template <size_t N>
    void Bytes(size_t offset, std::array<uint8_t, N>& out) const { std::memcpy(out.data(), b_.data() + offset, N); }
    uint8_t U8(size_t offset) const { return GetU8(b_.data(), b_.size(), offset); }
    uint16_t U16(size_t offset) const { return GetU16(b_.data(), b_.size(), offset); }
    uint32_t U32(size_t offset) const { return GetU32(b_.data(), b_.size(), offset); }
    uint64_t U64(size_t offset) const { return GetU64(b_.data(), b_.size(), offset); }
    // Dates and versions are finite numbers; anything else is damage, not a value.
    double Double(size_t offset, std::string_view name) const {
        const double v = std::bit_cast<double>(U64(offset));
        if (!std::isfinite(v)) outOfRange(name);
        return v;
    }
    float Single(size_t offset, std::string_view name) const {
        const float v = GetSingle(b_.data(), b_.size(), offset);
        if (!std::isfinite(v)) outOfRange(name);
        return v;
    }
    bool Flag(size_t offset, std::string_view name) const {
        const uint8_t v = U8(offset);
        if (v > 1) outOfRange(name);
        return v == 1;
    }
    template <size_t N>
    void Flags(size_t offset, std::array<bool, N>& out, std::string_view name) const {
        for (size_t i = 0; i < N; ++i) out[i] = Flag(offset + i, name);
    }
    // GetText would cut an overlong length quietly; stored texts must be exactly right.
    std::string Text(size_t offset, size_t width, std::string_view name) const {
        if (U8(offset) > width) outOfRange(name);
        return GetText(b_.data(), b_.size(), offset, width);
    }

private:
    const std::vector<uint8_t>& b_;
};

std::vector<uint8_t> cardFieldsOf(const WizardState& state) {
    const auto* p = state.PaymentRecord.data() + kCardFieldsOffset;
    return std::vector<uint8_t>(p, p + kCardFieldsSize);
}

bool allZero(const std::vector<uint8_t>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// Opened card fields are used only when they have the right size and every text length fits.
bool cardFieldsWellFormed(const std::vector<uint8_t>& fields) {
    if (fields.size() != kCardFieldsSize) return false;
    size_t offset = 0;
    for (size_t width : kCardTextWidths) {
        if (fields[offset] > width) return false;
        offset += 1 + width;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeStateBody(const WizardState& s, CardProtector& protector) {
    std::vector<uint8_t> body(kFixedBodySize);
    BodyWriter w(body);
    w.Bytes(kCustomerRecord, s.CustomerRecord.data(), s.CustomerRecord.size());
    w.Bytes(kCustomerExtra, s.CustomerExtra.data(), s.CustomerExtra.size());
    for (size_t i = 0, offset = kContactTexts; i < s.ContactTexts.size(); offset += 1 + kContactTextWidths[i], ++i)
        w.Text(offset, kContactTextWidths[i], s.ContactTexts[i], kContactNames[i]);
    for (size_t i = 0; i < s.NetStamp.size(); ++i) w.U32(kNetStamp + 4 * i, static_cast<uint32_t>(s.NetStamp[i]));
    for (size_t i = 0; i < s.UserBuckets.size(); ++i)
        w.U32(kUserBuckets + 4 * i, static_cast<uint32_t>(s.UserBuckets[i]));
    w.U16(kUserFlags, s.UserFlags);
    w.U32(kStateFlags, s.StateFlags);
    w.Bytes(kSurveyAnswers, s.Survey.Answers.data(), s.Survey.Answers.size());
    w.Flags(kApplicationTypes, s.Survey.ApplicationTypes);
    w.Flags(kSystemTypes, s.Survey.SystemTypes);
    w.U8(kSurveyDone, s.Survey.SurveyDone ? 1 : 0);
    // The payment record goes in with its card fields zeroed; they travel sealed below.
    w.Bytes(kPaymentRecord, s.PaymentRecord.data(), s.PaymentRecord.size());
    std::memset(body.data() + kPaymentRecord + kCardFieldsOffset, 0, kCardFieldsSize);
    w.Bytes(kOrderItems, s.OrderItems.data(), s.OrderItems.size());
    w.Text(kLastServer, kLastServerMax, s.LastServer, "LastServer");
    w.U16(kConfirmRetries, s.ConfirmRetries);
    w.U16(kUploadRetries, s.UploadRetries);
    w.U32(kCompletedUploads, s.CompletedUploads);
    w.Double(kLastUploadAttempt, s.LastUploadAttempt);
    w.Double(kLastUploadSuccess, s.LastUploadSuccess);
    w.U32(kVersionUpgradeCount, s.VersionUpgradeCount);
    w.Double(kLastVersionUpgrade, s.LastVersionUpgrade);
    w.U32(kCheckCount, s.CheckCount);
    w.Double(kLastCheckDate, s.LastCheckDate);
    w.Single(kPublishedVersion, s.PublishedVersion);
    w.U64(kModulesOwned, s.ModulesOwned);
    w.U64(kModulesBoughtBefore, s.ModulesBoughtBefore);

    const std::vector<uint8_t> card = cardFieldsOf(s);
    std::vector<uint8_t> blob;
    if (!allZero(card)) blob = protector.Protect(card);
    if (blob.size() > kMaxCardBlobSize)
        throw EKDWError(Format("The sealed card details are %d bytes long; at most %d can be saved",
                               {(long long)blob.size(), (long long)kMaxCardBlobSize}));
    w.U32(kCardBlobLength, static_cast<uint32_t>(blob.size()));
    body.insert(body.end(), blob.begin(), blob.end());
    return body;
}

WizardState DecodeStateBody(const std::vector<uint8_t>& body, CardProtector& protector, bool* cardFieldsCleared) {
    if (cardFieldsCleared) *cardFieldsCleared = false;
    if (body.size() < kFixedBodySize) throw EStateDamaged(kStateTruncated);
    const BodyReader r(body);
    WizardState s;
    r.Bytes(kCustomerRecord, s.CustomerRecord);
    r.Bytes(kCustomerExtra, s.CustomerExtra);
    for (size_t i = 0, offset = kContactTexts; i < s.ContactTexts.size(); offset += 1 + kContactTextWidths[i], ++i)
        s.ContactTexts[i] = r.Text(offset, kContactTextWidths[i], kContactNames[i]);
    for (size_t i = 0; i < s.NetStamp.size(); ++i) s.NetStamp[i] = static_cast<int32_t>(r.U32(kNetStamp + 4 * i));
    for (size_t i = 0; i < s.UserBuckets.size(); ++i)
        s.UserBuckets[i] = static_cast<int32_t>(r.U32(kUserBuckets + 4 * i));
    s.UserFlags = r.U16(kUserFlags);
    s.StateFlags = r.U32(kStateFlags);
    r.Bytes(kSurveyAnswers, s.Survey.Answers);
    r.Flags(kApplicationTypes, s.Survey.ApplicationTypes, "ApplicationTypes");
    r.Flags(kSystemTypes, s.Survey.SystemTypes, "SystemTypes");
    s.Survey.SurveyDone = r.Flag(kSurveyDone, "SurveyDone");
    r.Bytes(kPaymentRecord, s.PaymentRecord);
    r.Bytes(kOrderItems, s.OrderItems);
    s.LastServer = r.Text(kLastServer, kLastServerMax, "LastServer");
    s.ConfirmRetries = r.U16(kConfirmRetries);
    s.UploadRetries = r.U16(kUploadRetries);
    s.CompletedUploads = r.U32(kCompletedUploads);
    s.LastUploadAttempt = r.Double(kLastUploadAttempt, "LastUploadAttempt");
    s.LastUploadSuccess = r.Double(kLastUploadSuccess, "LastUploadSuccess");
    s.VersionUpgradeCount = r.U32(kVersionUpgradeCount);
    s.LastVersionUpgrade = r.Double(kLastVersionUpgrade, "LastVersionUpgrade");
    s.CheckCount = r.U32(kCheckCount);
    s.LastCheckDate = r.Double(kLastCheckDate, "LastCheckDate");
    s.PublishedVersion = r.Single(kPublishedVersion, "PublishedVersion");
    s.ModulesOwned = r.U64(kModulesOwned);
    s.ModulesBoughtBefore = r.U64(kModulesBoughtBefore);

    const size_t blobSize = r.U32(kCardBlobLength);
    if (blobSize > kMaxCardBlobSize || body.size() != kFixedBodySize + blobSize) outOfRange("the card details length");

    // Whatever the body holds at the card fields, only the sealed copy counts.
    std::memset(s.PaymentRecord.data() + kCardFieldsOffset, 0, kCardFieldsSize);
    if (blobSize != 0) {
        const std::vector<uint8_t> blob(body.begin() + kFixedBodySize, body.end());
        std::vector<uint8_t> card;
        bool opened = true;
        try {
            card = protector.Unprotect(blob);
        } catch (const EKDWError&) {
            opened = false;
        }
        if (opened && cardFieldsWellFormed(card))
            std::memcpy(s.PaymentRecord.data() + kCardFieldsOffset, card.data(), kCardFieldsSize);
        else if (cardFieldsCleared)
            *cardFieldsCleared = true;
    }
    return s;
}

std::vector<uint8_t> EncodeState(const WizardState& state, CardProtector& protector, uint64_t nonce) {
    return SealStateEnvelope(EncodeStateBody(state, protector), nonce);
}

WizardState DecodeState(const std::vector<uint8_t>& file, CardProtector& protector, bool* cardFieldsCleared) {
    return DecodeStateBody(OpenStateEnvelope(file), protector, cardFieldsCleared);
}

}  // namespace kdw
