// The stored state's format: every item round trips, card fields travel only sealed, and every
// kind of damage is recognised with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "common/bytes.h"
#include "state/state_codec.h"
#include "state/state_envelope.h"
#include "state/state_layout.h"
#include "state_format1_fixture.h"
#include "state_test_support.h"

namespace kdw {
namespace {

using namespace state_layout;
using test::FilledState;
using test::TestUserProtector;

// Checks the state codec from both ends: states go through EncodeState and DecodeState and must
// come back equal, while edited bytes must raise EStateDamaged with an exact reason. To reach the
// field checks behind the digest, tests open a file with OpenStateEnvelope, change the body and
// seal it again with SealStateEnvelope. Files of formats 1 to 3 are made by cutting newer fields
// out of a current body, and one stored format 1 body is read as it stands. Card sealing goes
// through a protector object, whose call counts show whether sealing took place. The fixed nonce
// keeps the encoded bytes repeatable.
constexpr uint64_t kNonce = 0x0123456789ABCDEFull;

// Decodes the file and hands back the reason of the damage, so a table of cases can compare plain
// strings. An exception of another type is not caught and fails the calling test.
std::string damageOf(const std::vector<uint8_t>& file) {
    TestUserProtector user;
    try {
        DecodeState(file, user);
    } catch (const EStateDamaged& e) {
        // The full message must wrap the bare reason, so each damage case checks the wording shown
        // to the user as well.
        EXPECT_EQ(std::string(e.what()), "The saved wizard state is damaged (" + e.Reason() + ")");
        return e.Reason();
    }
    // A file that decodes without complaint yields a text that matches no expected reason, so the
    // comparison fails visibly.
    return "(accepted)";
}

TEST(StateCodec, EveryItemRoundTrips) {
    for (int seed : {0, 1, 5}) {
        TestUserProtector user;
        const WizardState original = FilledState(seed);
        // Starts as true so that the decoder has to write false; a flag left untouched would fail
        // the check below.
        bool cleared = true;
        EXPECT_EQ(DecodeState(EncodeState(original, user, kNonce), user, &cleared), original) << seed;
        EXPECT_FALSE(cleared);
    }
}

TEST(StateCodec, EmptyStateNeedsNoSealing) {
    TestUserProtector user;
    const std::vector<uint8_t> file = EncodeState(WizardState{}, user, kNonce);
    EXPECT_EQ(DecodeState(file, user), WizardState{});
    EXPECT_EQ(user.protects, 0);
    EXPECT_EQ(user.unprotects, 0);
    // With no card fields the sealed blob takes no bytes at all, so the file is exactly header,
    // fixed body and digest.
    EXPECT_EQ(file.size(), kHeaderSize + kFixedBodySize + kDigestSize);
}

TEST(StateCodec, FieldsAreLittleEndianAtTheirOffsets) {
    TestUserProtector user;
    WizardState s;
    // Each byte of the value differs, so the order shows: 0x04030201 must be stored as 1, 2, 3, 4.
    s.StateFlags = 0x04030201;
    s.UserBuckets[15] = -2;
    s.ModulesOwned = 0x0807060504030201ull;
    s.ContactTexts[7] = "https://refund.example";
    s.LastServer = "orders.example";
    const std::vector<uint8_t> body = OpenStateEnvelope(EncodeState(s, user, kNonce));
    ASSERT_EQ(body.size(), kFixedBodySize);
    EXPECT_EQ(std::vector<uint8_t>(body.begin() + kStateFlags, body.begin() + kStateFlags + 4),
              (std::vector<uint8_t>{1, 2, 3, 4}));
    // Bucket 15 lies 15 * 4 = 60 bytes into the array, and -2 in two's complement is 0xFFFFFFFE.
    EXPECT_EQ(GetU32(body.data(), body.size(), kUserBuckets + 60), 0xFFFFFFFEu);
    EXPECT_EQ(GetU64(body.data(), body.size(), kModulesOwned), s.ModulesOwned);
    // The last contact text fills the final 65 bytes of the block: one length byte, then up to 64
    // characters.
    EXPECT_EQ(GetText(body.data(), body.size(), kContactTexts + kContactTextsSize - 65, 64), s.ContactTexts[7]);
    EXPECT_EQ(GetText(body.data(), body.size(), kLastServer, kLastServerMax), s.LastServer);
}

TEST(StateCodec, EverySaveEnciphersDifferently) {
    TestUserProtector user;
    const WizardState s = FilledState(2);
    const std::vector<uint8_t> a = EncodeState(s, user, 1), b = EncodeState(s, user, 2);
    // The comparison starts past the header, so a difference that sits in the header alone would
    // not satisfy it.
    EXPECT_NE(std::vector<uint8_t>(a.begin() + kHeaderSize, a.end()), std::vector<uint8_t>(b.begin() + kHeaderSize, b.end()));
    // Equal bytes also need the card blob to come out the same on each call, so a test protector
    // with random output would break this check.
    EXPECT_EQ(EncodeState(s, user, 1), a) << "the same nonce gives the same bytes";
    EXPECT_EQ(DecodeState(a, user), s);
    EXPECT_EQ(DecodeState(b, user), s);
    EXPECT_NE(EncodeState(s, user), EncodeState(s, user)) << "fresh nonces by default";
}

TEST(StateCodec, CardFieldsTravelOnlySealed) {
    TestUserProtector user;
    const WizardState s = FilledState(4);
    const std::vector<uint8_t> file = EncodeState(s, user, kNonce);
    // One call for the whole set of card fields, not one for each field.
    EXPECT_EQ(user.protects, 1);
    const std::vector<uint8_t> body = OpenStateEnvelope(file);
    // Both forms are searched because the enciphered file would hide a card number left readable
    // in the body; the opened body is where it would show.
    for (const std::vector<uint8_t>* bytes : {&file, &body}) {
        EXPECT_FALSE(test::Contains(*bytes, test::kTestCardNumber));
        EXPECT_FALSE(test::Contains(*bytes, "Card Holder 4"));
    }
    EXPECT_EQ(DecodePaymentRecord(body, kPaymentRecord).Card, TCardDetails{}) << "none inside the payment record";
    // A blob length above zero shows that the card was stored sealed and not just dropped, which
    // the searches above could not tell apart.
    EXPECT_GT(GetU32(body.data(), body.size(), kCardBlobLength), 0u);
    EXPECT_EQ(test::CardNumberOf(DecodeState(file, user)), test::kTestCardNumber);
}

TEST(StateCodec, CardFieldsThatCannotBeSealedStopTheSave) {
    // Stands for a system that cannot seal. The error has to reach the caller of EncodeState:
    // carrying on would mean losing the card silently or storing it readable.
    struct Refusing : CardProtector {
        std::vector<uint8_t> Protect(const std::vector<uint8_t>&) override { throw EKDWError("sealing refused"); }
        std::vector<uint8_t> Unprotect(const std::vector<uint8_t>&) override { throw EKDWError("no"); }
    } refusing;
    EXPECT_THROW(EncodeState(FilledState(1), refusing), EKDWError);
    // Passes because Protect is not called for a state without card fields, so a refusing
    // protector does not block such saves.
    EXPECT_NO_THROW(EncodeState(WizardState{}, refusing)) << "no card fields, nothing to seal";
}

// A blob that cannot be opened (another user) or opens to nonsense costs the card fields only.
TEST(StateCodec, UnreadableCardBlobClearsOnlyTheCardFields) {
    TestUserProtector owner(1);
    const WizardState s = FilledState(3);
    const std::vector<uint8_t> file = EncodeState(s, owner, kNonce);

    // Opens without an error but returns three bytes, which is not the size of a card record.
    struct Garbled : CardProtector {
        std::vector<uint8_t> Protect(const std::vector<uint8_t>& p) override { return p; }
        std::vector<uint8_t> Unprotect(const std::vector<uint8_t>&) override { return {200, 1, 2}; }
    } garbled;
    // Returns a record of the right size whose first byte, the holder's length, is one too large.
    // The size check lets it through, so the length check has to stop it.
    struct WrongLengths : CardProtector {
        std::vector<uint8_t> Protect(const std::vector<uint8_t>& p) override { return p; }
        std::vector<uint8_t> Unprotect(const std::vector<uint8_t>&) override {
            std::vector<uint8_t> card(kCardDetailsRecordSize);
            card[0] = kCardHolderMax + 1;  // a holder longer than its width
            return card;
        }
    } wrongLengths;
    // Returns zeros, so the holder's length is 0 and acceptable; the size, one byte past the
    // record, is what must be refused.
    struct OneByteMore : CardProtector {
        std::vector<uint8_t> Protect(const std::vector<uint8_t>& p) override { return p; }
        std::vector<uint8_t> Unprotect(const std::vector<uint8_t>&) override {
            return std::vector<uint8_t>(kCardDetailsRecordSize + 1);
        }
    } oneByteMore;
    // A protector made for user 2 must not open what the one for user 1 sealed.
    TestUserProtector otherUser(2);
    CardProtector* readers[] = {&otherUser, &garbled, &wrongLengths, &oneByteMore};

    // Everything but the three card texts is expected back, the rest of the pending order
    // included.
    WizardState expected = s;
    test::PutCard(expected, "", "", "");
    for (CardProtector* reader : readers) {
        // Starts as false, the opposite of the round trip tests, so the decoder has to set it.
        bool cleared = false;
        EXPECT_EQ(DecodeState(file, *reader, &cleared), expected);
        // The flag tells a refused blob from one that opened to empty card fields; the equality
        // above holds in both cases.
        EXPECT_TRUE(cleared);
    }
}

// Tries the lowest and the highest bit of each byte in the file, the card blob included. A blob
// that fails to open merely clears the card, so for those bytes the exception has to come from the
// envelope's own check, before the blob is used.
TEST(StateCodec, EveryChangedByteIsDetected) {
    TestUserProtector user;
    const std::vector<uint8_t> good = EncodeState(FilledState(1), user, kNonce);
    for (size_t i = 0; i < good.size(); ++i) {
        for (uint8_t flip : {0x01, 0x80}) {
            std::vector<uint8_t> bad = good;
            bad[i] ^= flip;
            // An assertion rather than an expectation, so the loop ends at the first byte missed
            // instead of reporting thousands.
            ASSERT_THROW(DecodeState(bad, user), EStateDamaged) << "byte " << i << " flip " << int(flip);
        }
    }
}

TEST(StateCodec, DamageIsNamed) {
    TestUserProtector user;
    const std::vector<uint8_t> good = EncodeState(FilledState(1), user, kNonce);
    const std::vector<uint8_t> body = OpenStateEnvelope(good);
    // Applies one edit to a copy of the good file, so the cases do not affect each other.
    auto edited = [&](std::function<void(std::vector<uint8_t>&)> edit) {
        std::vector<uint8_t> f = good;
        edit(f);
        return f;
    };
    // The reasons also fix the order of the checks. Three bytes that match the start of the magic
    // are a cut file, while "hello" is no state file although it is short too, so the magic is
    // compared on the bytes present. A length of 0x7FFFFFFF is reported as out of range and not as
    // a cut file, so the limit is tested before the length is compared with the file. A length one
    // too small leaves one byte over, hence "longer than its contents".
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::string reason;
    } cases[] = {
        {"empty", {}, "the file is cut short"},
        {"magic only", {'K', 'D', 'W'}, "the file is cut short"},
        {"other file", edited([](auto& f) { f[0] = 'X'; }), "it is not a wizard state file"},
        {"text file", {'h', 'e', 'l', 'l', 'o'}, "it is not a wizard state file"},
        {"newer format", SealStateEnvelope(body, kNonce, kFormatVersion + 1),
         "it was written in format " + std::to_string(kFormatVersion + 1) + ", which this version cannot read"},
        {"format 0", SealStateEnvelope(body, kNonce, 0), "it was written in format 0, which this version cannot read"},
        {"header cut", edited([](auto& f) { f.resize(kHeaderSize - 1); }), "the file is cut short"},
        {"half", edited([](auto& f) { f.resize(f.size() / 2); }), "the file is cut short"},
        {"last byte missing", edited([](auto& f) { f.pop_back(); }), "the file is cut short"},
        {"byte added", edited([](auto& f) { f.push_back(0); }), "the file is longer than its contents"},
        {"huge length", edited([](auto& f) { PutU32(f.data(), f.size(), kBodyLengthOffset, 0x7FFFFFFF); }),
         "the body length is out of range"},
        {"length one less", edited([](auto& f) { f[kBodyLengthOffset] -= 1; }), "the file is longer than its contents"},
        {"digest changed", edited([](auto& f) { f.back() ^= 0x10; }), "its contents do not match their digest"},
        {"nonce changed", edited([](auto& f) { f[kNonceOffset] ^= 0x01; }), "its contents do not match their digest"},
        {"body changed", edited([](auto& f) { f[kHeaderSize + 400] ^= 0x01; }), "its contents do not match their digest"},
    };
    for (const Case& c : cases) EXPECT_EQ(damageOf(c.file), c.reason) << c.name;
}

// A body that passes the digest (as one written by a faulty build would) is still checked field by field.
TEST(StateCodec, FieldsOutOfRangeAreDamage) {
    TestUserProtector user;
    const std::vector<uint8_t> body = OpenStateEnvelope(EncodeState(FilledState(1), user, kNonce));
    // The bit patterns are written straight into the body with PutU64, as the stored form of a
    // double.
    const uint64_t nan = std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN());
    const uint64_t inf = std::bit_cast<uint64_t>(std::numeric_limits<double>::infinity());
    // Values sit just past a limit where there is one: 65 for a text of at most 64, 2 for a flag
    // that may be 0 or 1. 0x7F800000 is infinity in single precision. The card length fails in
    // three ways: above its maximum, with one byte more behind it than it states, and with the
    // blob cut off while the length still counts it. One byte less than the fixed body is a cut
    // file instead.
    struct Case {
        const char* reason;
        std::function<void(std::vector<uint8_t>&)> edit;
    } cases[] = {
        {"ServiceUSPhone is out of range", [](auto& b) { b[kContactTexts] = 13; }},
        {"RefundPage is out of range", [](auto& b) { b[kContactTexts + kContactTextsSize - 65] = 65; }},
        {"LastServer is out of range", [](auto& b) { b[kLastServer] = kLastServerMax + 1; }},
        {"ApplicationTypes is out of range", [](auto& b) { b[kApplicationTypes + 19] = 2; }},
        {"SystemTypes is out of range", [](auto& b) { b[kSystemTypes] = 0xFF; }},
        {"SurveyDone is out of range", [](auto& b) { b[kSurveyDone] = 7; }},
        {"the pending order mark is out of range", [](auto& b) { b[kPendingOrder] = 2; }},
        {"LastUploadAttempt is out of range", [&](auto& b) { PutU64(b.data(), b.size(), kLastUploadAttempt, nan); }},
        {"LastVersionUpgrade is out of range", [&](auto& b) { PutU64(b.data(), b.size(), kLastVersionUpgrade, inf); }},
        {"LastCheckDate is out of range", [&](auto& b) { PutU64(b.data(), b.size(), kLastCheckDate, nan); }},
        {"PublishedVersion is out of range", [](auto& b) { PutU32(b.data(), b.size(), kPublishedVersion, 0x7F800000); }},
        {"the card details length is out of range",
         [](auto& b) { PutU32(b.data(), b.size(), kCardBlobLength, kMaxCardBlobSize + 1); }},
        {"the card details length is out of range", [](auto& b) { b.push_back(0); }},
        {"the card details length is out of range", [](auto& b) { b.resize(kFixedBodySize); }},
        {"the file is cut short", [](auto& b) { b.resize(kFixedBodySize - 1); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> edited = body;
        c.edit(edited);
        // Sealing the edited body gives it a matching digest, so the envelope accepts it and the
        // reason must come from the field checks.
        EXPECT_EQ(damageOf(SealStateEnvelope(edited, kNonce)), c.reason);
    }
}

// A body written by a faulty build can hold amounts that are no numbers: damage, not an order.
TEST(StateCodec, PendingOrderAmountsMustBeNumbers) {
    TestUserProtector user;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Covers two amounts in the payment and the price in a line, since they are stored in
    // different records.
    const std::function<void(TPendingOrder&)> edits[] = {
        [&](TPendingOrder& o) { o.Payment.ExtPrice = nan; },
        [&](TPendingOrder& o) { o.Payment.HandlingSplit = -inf; },
        [&](TPendingOrder& o) { o.Lines[7].UnitPrice = inf; },
    };
    for (const auto& edit : edits) {
        WizardState s = FilledState(1);
        edit(*s.PendingOrder);
        // EncodeState runs before damageOf is entered, so an exception while encoding would fail
        // the test. The amounts must be written as they are and refused on reading.
        EXPECT_EQ(damageOf(EncodeState(s, user, kNonce)), "the pending order is out of range");
    }
}

TEST(StateCodec, NoPendingOrderLeavesItsRecordsZero) {
    TestUserProtector user;
    WizardState s = FilledState(2);
    s.PendingOrder.reset();
    const std::vector<uint8_t> body = EncodeStateBody(s, user);
    EXPECT_EQ(user.protects, 0) << "no order, no card details to seal";
    EXPECT_EQ(body[kPendingOrder], 0);
    // The span from the payment record up to LastServer must be blank, so nothing of an order that
    // is gone stays in the file.
    EXPECT_TRUE(std::all_of(body.begin() + kPaymentRecord, body.begin() + kLastServer, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(DecodeStateBody(body, user), s);
    // An order of no amounts and no lines is an order all the same.
    s.PendingOrder.emplace();
    // The mark keeps an empty order apart from none; judging by records that are not zero, as
    // format 1 did, would lose it.
    EXPECT_EQ(DecodeStateBody(EncodeStateBody(s, user), user), s);
}

// Format 1, as the previous builds wrote it: the same fields without the pending-order mark, the
// payment record packed, the card blob's length right after the modules. An order was pending
// when its records were not zero.
std::vector<uint8_t> Format1File(const WizardState& s, CardProtector& protector) {
    // Starts from the current body, so the fields that did not change need no second writer here.
    std::vector<uint8_t> body = EncodeStateBody(s, protector);
    // The payment record is packed differently in format 1, so the current bytes must be wiped
    // first; any left over would be read as part of the old record. Without an order the zeros
    // stay, which is how format 1 says that none is pending.
    std::fill_n(body.begin() + kPaymentRecord, kPaymentRecordSize, uint8_t{0});
    if (s.PendingOrder) {
        namespace f1 = v1::payment;
        const TPaymentInfo& p = s.PendingOrder->Payment;
        uint8_t* d = body.data() + kPaymentRecord;
        for (size_t i = 0; i < p.ItemIds.size(); ++i)
            PutU32(d, kPaymentRecordSize, f1::kItemIds + 4 * i, static_cast<uint32_t>(p.ItemIds[i]));
        PutU8(d, kPaymentRecordSize, f1::kQuantity, p.Quantity);
        PutSingle(d, kPaymentRecordSize, f1::kExtPrice, p.ExtPrice);
        PutSingle(d, kPaymentRecordSize, f1::kSalesTax, p.SalesTax);
        PutSingle(d, kPaymentRecordSize, f1::kHandling, p.Handling);
        PutSingle(d, kPaymentRecordSize, f1::kHandlingSplit, p.HandlingSplit);
        PutU8(d, kPaymentRecordSize, f1::kPayTypeFlags, p.PayTypeFlags);
    }
    // One cut removes the mark, the post-download message and the order key, which lie in a row,
    // and brings the card blob's length to its format 1 place.
    body.erase(body.begin() + kPendingOrder, body.begin() + kCardBlobLength);
    // Checks the cut itself: the length now found at the old offset must equal the bytes behind
    // the old fixed part. A field added elsewhere in the layout would show up here.
    EXPECT_EQ(GetU32(body.data(), body.size(), v1::kCardBlobLength), body.size() - v1::kFixedBodySize);
    return SealStateEnvelope(body, kNonce, 1);
}

// Format 2, as the builds before the post-download message wrote it: the same fields, the card
// blob's length right after the pending-order mark.
std::vector<uint8_t> Format2File(const WizardState& s, CardProtector& protector) {
    std::vector<uint8_t> body = EncodeStateBody(s, protector);
    // The cut runs to the blob's length, so it takes the order key along with the message.
    body.erase(body.begin() + kPostDownloadMessage, body.begin() + kCardBlobLength);
    EXPECT_EQ(GetU32(body.data(), body.size(), v2::kCardBlobLength), body.size() - v2::kFixedBodySize);
    return SealStateEnvelope(body, kNonce, 2);
}

// What format 3 keeps of a state: all but the pending order's key.
WizardState WithoutKey(WizardState s) {
    // The order is optional, so it is tested before its key is reset; a state without an order
    // passes through unchanged.
    if (s.PendingOrder) s.PendingOrder->Key = {};
    return s;
}

// Format 3, as the builds before the order key wrote it: the card blob's length right after the
// post-download message.
std::vector<uint8_t> Format3File(const WizardState& s, CardProtector& protector) {
    std::vector<uint8_t> body = EncodeStateBody(s, protector);
    // The order key is the last field before the blob's length, so removing it alone gives the
    // format 3 layout.
    body.erase(body.begin() + kOrderKey, body.begin() + kCardBlobLength);
    EXPECT_EQ(GetU32(body.data(), body.size(), v3::kCardBlobLength), body.size() - v3::kFixedBodySize);
    return SealStateEnvelope(body, kNonce, 3);
}

// What formats before 3 keep of a state: all but the post-download message and the order key.
WizardState WithoutMessage(WizardState s) {
    s.PostDownloadMessage.clear();
    // The older formats lack the key as well, so the format 3 reduction is applied on top.
    return WithoutKey(s);
}

TEST(StateCodec, Format1StatesAreStillRead) {
    TestUserProtector user;
    const WizardState cardOrder = FilledState(1);
    WizardState paperOrder = FilledState(2);
    // An order paid by check with no card fields: it must be recognised as pending from its
    // records alone, with no blob to help.
    paperOrder.PendingOrder->Payment.PayTypeFlags = ptfCheck;
    paperOrder.PendingOrder->Payment.Card = {};
    // The third state has no order, so its records are zero and must not be read as an empty
    // order.
    WizardState noOrder = FilledState(3);
    noOrder.PendingOrder.reset();
    const WizardState* states[] = {&cardOrder, &paperOrder, &noOrder};
    for (const WizardState* s : states) {
        const std::vector<uint8_t> file = Format1File(*s, user);
        bool cleared = true;
        // The expected state has its message and key emptied, because the old file has no place
        // for them and the decoder must not invent any.
        EXPECT_EQ(DecodeState(file, user, &cleared), WithoutMessage(*s));
        EXPECT_FALSE(cleared);
    }
    // The next save is this build's format, with the same contents.
    const WizardState read = DecodeState(Format1File(cardOrder, user), user);
    const std::vector<uint8_t> saved = EncodeState(read, user, kNonce);
    // Reading an old file does not pin its format: the version in the header is the current one
    // after saving.
    EXPECT_EQ(GetU16(saved.data(), saved.size(), kVersionOffset), kFormatVersion);
    EXPECT_EQ(DecodeState(saved, user), WithoutMessage(cardOrder));
}

TEST(StateCodec, Format2StatesAreReadWhole) {
    TestUserProtector user;
    WizardState noOrder = FilledState(4);
    noOrder.PendingOrder.reset();
    // Covers both values of the pending-order mark, which format 2 already stores.
    for (const WizardState& s : {FilledState(1), noOrder}) {
        bool cleared = true;
        EXPECT_EQ(DecodeState(Format2File(s, user), user, &cleared), WithoutMessage(s));
        EXPECT_FALSE(cleared);
    }
    // A format 2 body read as format 3 is damage, not a misread state, and the other way round.
    const std::vector<uint8_t> body = OpenStateEnvelope(Format2File(FilledState(1), user));
    // Format 3 expects the message before the blob's length, so the shorter body puts that length
    // in the wrong place.
    EXPECT_THROW(DecodeState(SealStateEnvelope(body, kNonce, 3), user), EStateDamaged);
    // Here a current body is labelled format 2. It carries a message and a key that format 2 does
    // not expect, so the blob's length is looked for too early.
    EXPECT_THROW(DecodeState(SealStateEnvelope(EncodeStateBody(FilledState(1), user), kNonce, 2), user), EStateDamaged);
}

// An order stored before the order key came is read without one (and so sent without one); the
// next save keeps the format-4 layout with an empty key.
TEST(StateCodec, Format3StatesAreReadWithoutAKey) {
    TestUserProtector user;
    WizardState noOrder = FilledState(4);
    noOrder.PendingOrder.reset();
    for (const WizardState& s : {FilledState(1), noOrder}) {
        bool cleared = true;
        // The message must survive here, unlike in formats 1 and 2; the order key alone is
        // missing.
        EXPECT_EQ(DecodeState(Format3File(s, user), user, &cleared), WithoutKey(s));
        EXPECT_FALSE(cleared);
    }
    const std::vector<uint8_t> body = OpenStateEnvelope(Format3File(FilledState(1), user));
    // The format 3 body is shorter than format 4 by the key, so its fields after the message no
    // longer line up.
    EXPECT_THROW(DecodeState(SealStateEnvelope(body, kNonce, 4), user), EStateDamaged);
    EXPECT_THROW(DecodeState(SealStateEnvelope(EncodeStateBody(FilledState(1), user), kNonce, 3), user), EStateDamaged);
}

// The state the previous build's encoder wrote into kFormat1Body.
WizardState Format1FixtureState() {
    // Must agree field by field with the stored bytes, so a value changed here needs the same
    // change there. The post-download message and the order key stay empty because format 1 has
    // neither.
    WizardState s;
    s.Customer = {"Grace", 'B', "Hopper", "Navy", 7, "1 Harbour Rd", "Unit 9", "", "Arlington", "VA", "22201",
                  "grace@navy.example", "703-555-0100", "12", "703-555-0101"};
    // Each byte gets a value from its position, 0, 3, 6 and so on, so bytes that are shifted or
    // swapped do not compare equal.
    for (size_t i = 0; i < s.CustomerExtra.size(); ++i) s.CustomerExtra[i] = static_cast<uint8_t>(i * 3);
    s.ContactTexts[1] = "pay@service.example";
    s.ContactTexts[7] = "https://service.example/refund";
    s.NetStamp = {17, -23};
    s.UserBuckets[0] = 4242;
    // A negative value in the last bucket checks both the sign and the end of the array.
    s.UserBuckets[15] = -7;
    s.UserFlags = 0x8001;
    s.StateFlags = sfAgreementShown | sfApprovalPending;
    s.Survey.Answers[0] = 2;
    s.Survey.ApplicationTypes[3] = true;
    s.Survey.SystemTypes[7] = true;
    s.Survey.SurveyDone = true;
    TPendingOrder& o = s.PendingOrder.emplace();
    o.Payment.ItemIds[0] = 100;
    o.Payment.ItemIds[1] = 200;
    o.Payment.Quantity = 2;
    // Fits the order's lines: 2 * (49.95 + 19.95) = 139.80.
    o.Payment.ExtPrice = 139.8f;
    o.Payment.SalesTax = 11.53f;
    o.Payment.Handling = 7.5f;
    o.Payment.HandlingSplit = 0.5f;
    o.Payment.PayTypeFlags = ptfCardByInternet;
    o.Payment.Card = {"Grace B. Hopper", "4111111111111111", "1230"};
    o.Lines[0] = {"Quillex Ledger", 49.95f};
    o.Lines[1] = {"Quillex Charts", 19.95f};
    s.LastServer = "orders1.example";
    s.ConfirmRetries = 1;
    s.UploadRetries = 3;
    s.CompletedUploads = 5;
    // The fractions of the dates, such as .5, .25 and .125, are exact in binary, so the doubles
    // can be compared for equality.
    s.LastUploadAttempt = 46000.5;
    s.LastUploadSuccess = 45999.25;
    s.VersionUpgradeCount = 2;
    s.LastVersionUpgrade = 45900.75;
    s.CheckCount = 9;
    s.LastCheckDate = 45950.125;
    s.PublishedVersion = 3.5f;
    s.ModulesOwned = 0x18;
    s.ModulesBoughtBefore = 0x1C;
    return s;
}

TEST(StateCodec, AFileOfThePreviousBuildIsRead) {
    TestUserProtector user;
    const std::vector<uint8_t> body(std::begin(test::kFormat1Body), std::end(test::kFormat1Body));
    bool cleared = true;
    EXPECT_EQ(DecodeState(SealStateEnvelope(body, kNonce, 1), user, &cleared), Format1FixtureState());
    EXPECT_FALSE(cleared);
    // The blob must be opened exactly once, which shows that the card came out of the stored
    // bytes.
    EXPECT_EQ(user.unprotects, 1);
    // Read as this build's own format it is damage, not a misread state.
    EXPECT_THROW(DecodeState(SealStateEnvelope(body, kNonce, 2), user), EStateDamaged);
}

TEST(StateCodec, TextsLongerThanTheirWidthsAreRefused) {
    TestUserProtector user;
    // Each text is one character over its width: 25 for 24, 65 for 64 and 49 for 48. The save must
    // fail and name the field, because a shortened address or server name would be stored as if it
    // were right.
    struct Case {
        std::function<void(WizardState&)> edit;
        std::string message;
    } cases[] = {
        {[](WizardState& s) { s.ContactTexts[1] = std::string(25, 'e'); },
         "ServiceEMail is longer than 24 characters and cannot be saved"},
        {[](WizardState& s) { s.ContactTexts[7] = std::string(65, 'r'); },
         "RefundPage is longer than 64 characters and cannot be saved"},
        {[](WizardState& s) { s.LastServer = std::string(49, 's'); },
         "LastServer is longer than 48 characters and cannot be saved"},
    };
    for (const Case& c : cases) {
        WizardState s = FilledState(1);
        c.edit(s);
        try {
            EncodeState(s, user);
            // Reached when the save goes through; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const EKDWError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace kdw
