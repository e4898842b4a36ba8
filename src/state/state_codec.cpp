// Encoding and decoding of the wizard state body, field by field at the offsets of the layout.
#include "state/state_codec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "common/bytes.h"
#include "common/format.h"
#include "common/secure_wipe.h"
#include "state/state_messages.h"

namespace kdw {

namespace {

using namespace state_layout;

// Parallel to ContactTexts and kContactTextWidths: index i means the same text in all three, for
// encoding and decoding alike. The names serve only to tell in an error which text was wrong.
constexpr std::array<const char*, 8> kContactNames{
    "ServiceUSPhone", "ServiceEMail", "ServiceFax", "ServicePhone",
    "SupportEMail",   "SupportFax",   "SupportPhone", "RefundPage",
};

// Raises EStateDamaged rather than a plain EKDWError, because FileStateStore::readCopy catches
// that type to mark a copy as damaged and go on to the backup.
[[noreturn]] void outOfRange(std::string_view field) {
    throw EStateDamaged(Format(kStateFieldOutOfRange, {std::string(field)}));
}

// Writes fields at fixed offsets into a body that already has its full fixed size; nothing here
// makes it grow. It refers to the caller's vector, which must outlive it.
class BodyWriter {
public:
    explicit BodyWriter(std::vector<uint8_t>& body) : b_(body) {}

    // memcpy checks no bounds, so the caller must keep offset + count within the body.
    void Bytes(size_t offset, const uint8_t* data, size_t count) { std::memcpy(b_.data() + offset, data, count); }
    std::span<uint8_t> All() { return b_; }
    void U8(size_t offset, uint8_t v) { PutU8(b_.data(), b_.size(), offset, v); }
    void U16(size_t offset, uint16_t v) { PutU16(b_.data(), b_.size(), offset, v); }
    void U32(size_t offset, uint32_t v) { PutU32(b_.data(), b_.size(), offset, v); }
    void U64(size_t offset, uint64_t v) { PutU64(b_.data(), b_.size(), offset, v); }
    // The bit pattern is stored as a 64-bit integer, so the value comes back exactly, without
    // rounding.
    void Double(size_t offset, double v) { U64(offset, std::bit_cast<uint64_t>(v)); }
    void Single(size_t offset, float v) { PutSingle(b_.data(), b_.size(), offset, v); }
    template <size_t N>
    void Flags(size_t offset, const std::array<bool, N>& flags) {
        // One byte per flag, 0 or 1, which are the two values BodyReader::Flag accepts.
        for (size_t i = 0; i < N; ++i) U8(offset + i, flags[i] ? 1 : 0);
    }
    // A field takes 1 + width bytes, a length byte and then room for the text. A text that is too
    // long is refused before anything is written, since cutting it would change the customer's
    // data unnoticed.
    void Text(size_t offset, size_t width, const std::string& text, std::string_view name) {
        if (text.size() > width)
            throw EKDWError(Format(kStateTextTooLongTemplate, {std::string(name), (long long)width}));
        PutText(b_.data(), b_.size(), offset, width, text);
    }

private:
    std::vector<uint8_t>& b_;
};

// The counterpart of BodyWriter. The plain getters return whatever is stored; Double, Single, Flag
// and Text also check the value and raise EStateDamaged naming the field. The body must outlive
// the reader.
class BodyReader {
public:
    explicit BodyReader(const std::vector<uint8_t>& body) : b_(body) {}

    template <size_t N>
    void Bytes(size_t offset, std::array<uint8_t, N>& out) const { std::memcpy(out.data(), b_.data() + offset, N); }
    std::span<const uint8_t> All() const { return b_; }
    // Like Bytes, this relies on the caller having checked the body's size first.
    bool AllZero(size_t offset, size_t count) const {
        return std::all_of(b_.begin() + offset, b_.begin() + offset + count, [](uint8_t b) { return b == 0; });
    }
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
        // A byte such as 2 counts as damage instead of being read as true.
        if (v > 1) outOfRange(name);
        return v == 1;
    }
    template <size_t N>
    void Flags(size_t offset, std::array<bool, N>& out, std::string_view name) const {
        for (size_t i = 0; i < N; ++i) out[i] = Flag(offset + i, name);
    }
    // GetText would cut an overlong length quietly; stored texts must be exactly right.
    std::string Text(size_t offset, size_t width, std::string_view name) const {
        // The first byte is the stored length: with a width of 20, a length of 20 passes and 21 is
        // damage.
        if (U8(offset) > width) outOfRange(name);
        return GetText(b_.data(), b_.size(), offset, width);
    }

private:
    const std::vector<uint8_t>& b_;
};

// Amounts are finite numbers; anything else is damage, not a value.
void checkAmounts(const TPendingOrder& order) {
    const TPaymentInfo& p = order.Payment;
    for (float v : {p.ExtPrice, p.SalesTax, p.Handling, p.HandlingSplit})
        if (!std::isfinite(v)) outOfRange("the pending order");
    for (const TOrderLine& line : order.Lines)
        if (!std::isfinite(line.UnitPrice)) outOfRange("the pending order");
}

// The card details opened from their sealed copy; none when the copy cannot be opened or is not
// exactly one card record.
std::optional<TCardDetails> openCard(const std::vector<uint8_t>& blob, CardProtector& protector) {
    std::vector<uint8_t> card;
    try {
        // Only an EKDWError means "cannot be opened"; other exceptions, such as running out of
        // memory, pass through to the caller.
        card = protector.Unprotect(blob);
    } catch (const EKDWError&) {
        return std::nullopt;
    }
    std::optional<TCardDetails> details;
    // The size and form are checked before decoding, so a blob that opens to something else ends
    // like one that does not open at all: no details.
    if (IsExactCardDetailsRecord(card)) details = DecodeCardDetails(card, 0);
    // The opened bytes are card data in the clear, so they are wiped before the vector frees its
    // buffer.
    SecureWipe(card);
    return details;
}

// The payment record as format 1 stored it (packed); the card details come from the sealed copy.
TPaymentInfo DecodeFormat1Payment(std::span<const uint8_t> body, size_t at) {
    namespace f1 = v1::payment;
    // Each field is read at its own format 1 offset from `at`, since the current record decoder
    // expects a different layout. The Card member keeps its default value here, and
    // DecodeStateBody fills it in afterwards.
    const uint8_t* d = body.data();
    const size_t n = body.size();
    TPaymentInfo p;
    for (size_t i = 0; i < p.ItemIds.size(); ++i)
        p.ItemIds[i] = static_cast<int32_t>(GetU32(d, n, at + f1::kItemIds + 4 * i));
    p.Quantity = GetU8(d, n, at + f1::kQuantity);
    p.ExtPrice = GetSingle(d, n, at + f1::kExtPrice);
    p.SalesTax = GetSingle(d, n, at + f1::kSalesTax);
    p.Handling = GetSingle(d, n, at + f1::kHandling);
    p.HandlingSplit = GetSingle(d, n, at + f1::kHandlingSplit);
    p.PayTypeFlags = GetU8(d, n, at + f1::kPayTypeFlags);
    return p;
}

}  // namespace


// Builds the fixed part field by field and appends the sealed card details, if there are any. An
// offset or width changed here must change in DecodeStateBody too, and files already stored still
// follow the old layout.
std::vector<uint8_t> EncodeStateBody(const WizardState& s, CardProtector& protector) {
    // The vector starts zero-filled, so whatever is not written below, such as the order records
    // and key when no order is pending, is stored as zeros.
    std::vector<uint8_t> body(kFixedBodySize);
    BodyWriter w(body);
    EncodeCustomerRecord(s.Customer, w.All(), kCustomerRecord);
    w.Bytes(kCustomerExtra, s.CustomerExtra.data(), s.CustomerExtra.size());
    // The texts lie one behind another, each taking its length byte plus its width: a width of 40
    // moves the offset on by 41.
    for (size_t i = 0, offset = kContactTexts; i < s.ContactTexts.size(); offset += 1 + kContactTextWidths[i], ++i)
        w.Text(offset, kContactTextWidths[i], s.ContactTexts[i], kContactNames[i]);
    // Signed values are stored as their 32-bit pattern: -1 becomes 0xFFFFFFFF, and the cast in
    // DecodeStateBody turns it back into -1.
    for (size_t i = 0; i < s.NetStamp.size(); ++i) w.U32(kNetStamp + 4 * i, static_cast<uint32_t>(s.NetStamp[i]));
    for (size_t i = 0; i < s.UserBuckets.size(); ++i)
        w.U32(kUserBuckets + 4 * i, static_cast<uint32_t>(s.UserBuckets[i]));
    w.U16(kUserFlags, s.UserFlags);
    w.U32(kStateFlags, s.StateFlags);
    w.Bytes(kSurveyAnswers, s.Survey.Answers.data(), s.Survey.Answers.size());
    w.Flags(kApplicationTypes, s.Survey.ApplicationTypes);
    w.Flags(kSystemTypes, s.Survey.SystemTypes);
    w.U8(kSurveyDone, s.Survey.SurveyDone ? 1 : 0);
    TCardDetails card;
    if (s.PendingOrder) {
        // The payment record goes in without its card details; they travel sealed below.
        TPaymentInfo payment = s.PendingOrder->Payment;
        // `payment` is a copy, so taking the card out of it leaves the caller's state untouched
        // while the record encoder sees empty card details.
        card = std::exchange(payment.Card, TCardDetails{});
        EncodePaymentRecord(payment, w.All(), kPaymentRecord);
        EncodeOrderLines(s.PendingOrder->Lines, w.All(), kOrderLines);
    }
    w.U8(kPendingOrder, s.PendingOrder ? 1 : 0);
    w.Text(kPostDownloadMessage, kPostDownloadMessageMax, s.PostDownloadMessage, "PostDownloadMessage");
    if (s.PendingOrder) w.Bytes(kOrderKey, s.PendingOrder->Key.data(), s.PendingOrder->Key.size());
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

    // No card details, no sealing call.
    std::vector<uint8_t> blob;
    if (!card.Empty()) {
        std::vector<uint8_t> plain(kCardDetailsRecordSize);
        EncodeCardDetails(card, plain, 0);
        // `plain` now holds the details, so this copy is wiped before the sealing call, which may
        // fail.
        WipeCardDetails(card);
        try {
            blob = protector.Protect(plain);
        } catch (...) {
            // The clear bytes must go on failure as well; the exception then passes on unchanged
            // and no body is returned.
            SecureWipe(plain);
            throw;
        }
        SecureWipe(plain);
    }
    // DecodeStateBody applies the same limit, so without this check a save could write a file that
    // the next load calls damaged.
    if (blob.size() > kMaxCardBlobSize)
        throw EKDWError(Format("The sealed card details are %d bytes long; at most %d can be saved",
                               {(long long)blob.size(), (long long)kMaxCardBlobSize}));
    // A length of 0 records that there are no card details. The blob itself starts right behind
    // the fixed part, where the decoder looks for it.
    w.U32(kCardBlobLength, static_cast<uint32_t>(blob.size()));
    body.insert(body.end(), blob.begin(), blob.end());
    return body;
}

// Reads the fields common to all formats at the current offsets, then the parts that depend on the
// format, and last the pending order with its card. Moving one of the common offsets would
// therefore break the reading of older files too.
WizardState DecodeStateBody(const std::vector<uint8_t>& body, CardProtector& protector, bool* cardFieldsCleared,
                            uint16_t formatVersion) {
    // Cleared first, so that the caller's flag holds no earlier result, whichever way this call
    // ends.
    if (cardFieldsCleared) *cardFieldsCleared = false;
    const bool format1 = formatVersion == 1;
    const bool format2 = formatVersion == 2;
    const bool format3 = formatVersion == 3;
    // Formats 1 to 3 have their own fixed size and blob length position; any other version number
    // is read with the current layout.
    const size_t fixedSize = format1   ? v1::kFixedBodySize
                             : format2 ? v2::kFixedBodySize
                             : format3 ? v3::kFixedBodySize
                                       : kFixedBodySize;
    const size_t blobLengthAt = format1   ? v1::kCardBlobLength
                                : format2 ? v2::kCardBlobLength
                                : format3 ? v3::kCardBlobLength
                                          : kCardBlobLength;
    // This must come before the reader is used, because its Bytes and AllZero do not check bounds
    // themselves.
    if (body.size() < fixedSize) throw EStateDamaged(kStateTruncated);
    const BodyReader r(body);
    WizardState s;
    s.Customer = DecodeCustomerRecord(r.All(), kCustomerRecord);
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
    // For formats 1 and 2 the message keeps its default value; their fixed part is not read for
    // it.
    if (!format1 && !format2) s.PostDownloadMessage = r.Text(kPostDownloadMessage, kPostDownloadMessageMax, "PostDownloadMessage");

    const size_t blobSize = r.U32(blobLengthAt);
    // The length must account for the body exactly: with a fixed part of 1000 bytes and a blob of
    // 200, only 1200 bytes pass. Testing the limit first also keeps the sum from wrapping where
    // size_t has 32 bits.
    if (blobSize > kMaxCardBlobSize || body.size() != fixedSize + blobSize) outOfRange("the card details length");

    // Format 1 emptied both order records when an order was finished.
    const bool pending = format1 ? blobSize != 0 || !r.AllZero(kPaymentRecord, kPaymentRecordSize) ||
                                       !r.AllZero(kOrderLines, kOrderLinesRecordSize)
                                 : r.Flag(kPendingOrder, "the pending order mark");
    if (!pending) return s;
    TPendingOrder order{format1 ? DecodeFormat1Payment(r.All(), kPaymentRecord) : DecodePaymentRecord(r.All(), kPaymentRecord),
                        DecodeOrderLines(r.All(), kOrderLines)};
    checkAmounts(order);
    // Orders stored before format 4 have no key: they are sent without one.
    if (!format1 && !format2 && !format3) r.Bytes(kOrderKey, order.Key);
    // Whatever the body holds where the card details belong, only the sealed copy counts.
    order.Payment.Card = {};
    // No blob means the order was stored without card details. That is no failure, so the flag
    // stays false.
    if (blobSize != 0) {
        const std::vector<uint8_t> blob(body.begin() + static_cast<std::ptrdiff_t>(fixedSize), body.end());
        // A card that cannot be opened does not fail the load: the order is kept without it and
        // the flag reports the loss. FileStateStore::check relies on this, passing a protector
        // that refuses every blob, so that a set flag tells it the file holds a sealed card.
        if (std::optional<TCardDetails> card = openCard(blob, protector))
            order.Payment.Card = *card;
        else if (cardFieldsCleared)
            *cardFieldsCleared = true;
    }
    s.PendingOrder = std::move(order);
    return s;
}

std::vector<uint8_t> EncodeState(const WizardState& state, CardProtector& protector, uint64_t nonce) {
    // The body is complete, card sealed, before the envelope is made, so an encoding error
    // surfaces before there is anything to write.
    return SealStateEnvelope(EncodeStateBody(state, protector), nonce);
}

WizardState DecodeState(const std::vector<uint8_t>& file, CardProtector& protector, bool* cardFieldsCleared) {
    uint16_t formatVersion = 0;
    // The envelope yields the format version along with the body, and that version selects the
    // layout for decoding.
    std::vector<uint8_t> body = OpenStateEnvelope(file, &formatVersion);
    return DecodeStateBody(body, protector, cardFieldsCleared, formatVersion);
}

}  // namespace kdw
