// Net tokens: building, sending in pieces and incremental receiving, the four refusals, and the
// payload layouts of the order transaction's messages.
#include <algorithm>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "protocol/net_token.h"
#include "protocol/order_messages.h"
#include "protocol/version_messages.h"
#include "sample_order.h"

namespace kdw {
namespace {

// Token() and the receivers must use the same password. The tests that use another one on either
// side do so on purpose.
constexpr const char* kPassword = "tr4nsact!on";
constexpr int32_t kProductCode = 7702;

// Builds the complete wire form: header, enciphered payload and authentication block.
// MakeNetTokenHeader sets the data length that belongs to the type, so the payload must have
// exactly that length. The password can be replaced to build tokens that a receiver keyed with
// kPassword should refuse.
std::vector<uint8_t> Token(uint8_t type, const std::vector<uint8_t>& payload, std::string_view password = kPassword) {
    return BuildNetToken(MakeNetTokenHeader(type, kProductCode), password, payload);
}

// Fills an order with values that can be recognised at single offsets. The array elements set here
// are mostly first or last ones, so a field shifted by one byte shows up in the offset test.
TOrderMessage SampleOrder() {
    TOrderMessage m;
    m.NetStamp = {1001, 987654};
    m.SurveyNumber = 12;
    m.Customer = test::SampleCustomer();
    m.CustomerExtra[0] = 0x5A;
    m.SurveyFlags = osfPage1Answers | osfPage2Answers;
    m.SurveyPage1[7] = 3;
    m.SurveyPage2[19] = 1;
    m.SurveyPage2More[0] = 1;
    m.Payment = test::SampleCardPayment();
    m.Payment.HandlingSplit = 1.5f;
    m.ProductNumber = 4711;
    // The sixteen key bytes run from 0xC0 to 0xCF; each differs from the others, so a swapped or
    // cut key is noticed.
    for (size_t i = 0; i < m.Key.size(); ++i) m.Key[i] = static_cast<uint8_t>(0xC0 + i);
    return m;
}

// Runs the call and returns the refusal's message. Only ENetTokenError counts as a refusal;
// another exception leaves the helper and fails the test.
template <typename Fn>
std::string Refusal(Fn&& fn) {
    try {
        fn();
    } catch (const ENetTokenError& e) {
        return e.what();
    }
    // This marker equals no refusal text, so an accepted token fails the comparison.
    return "<accepted>";
}

TEST(NetToken, OrderTokenHasHeaderPayloadAndBlockOnTheWire) {
    const std::vector<uint8_t> token = Token(ntOrder, SampleOrder().Encode());
    ASSERT_EQ(token.size(), 919u);  // 18 + 868 + 33
    // The header is decoded straight from the wire bytes without a password: only what follows it
    // is enciphered. A receiver needs that, since it learns the length and the Keyed flag from the
    // header.
    const TNetTokenHeader h = TNetTokenHeader::Decode(token.data());
    EXPECT_EQ(std::string(h.Signature, 2), "KD");
    // These four bytes are the version 2.0 as a little-endian single (0x40000000).
    EXPECT_EQ(std::vector<uint8_t>(token.begin() + 2, token.begin() + 6), (std::vector<uint8_t>{0, 0, 0, 0x40}));
    EXPECT_EQ(h.ProductCode, kProductCode);
    EXPECT_EQ(h.Type, ntOrder);
    EXPECT_EQ(h.DataLength, 868);
    EXPECT_EQ(h.ExtraLength, 0);
    EXPECT_EQ(h.Keyed, 1);
    // Type at offset 10 and Keyed at offset 16 take one byte each, and the byte after each of them
    // goes out as 0.
    EXPECT_EQ(token[11], 0);
    EXPECT_EQ(token[17], 0);
    // The body is enciphered: the customer's name is not readable in it.
    const std::string wire(token.begin(), token.end());
    EXPECT_EQ(wire.find("Walker"), std::string::npos);
    EXPECT_EQ(wire.find("4111111111111111"), std::string::npos);
}

// Follows the receiver's state through one token that arrives in arbitrary pieces. InToken is true
// from the first byte until the token is complete, HeaderReceived from the eighteenth byte until
// Take, and Complete from the last byte until Take.
TEST(NetToken, HeaderInPiecesOfFiveFiveEightBodyByteByByte) {
    const TReceiptData receipt{{1001, 77}, 5, 6, TReceiptData::kComplete, "AB12CD34", std::string(32, 'P'), "MERCHANT-9"};
    const std::vector<uint8_t> token = Token(ntReceipt, receipt.Encode());
    NetTokenReceiver r(kOrderReplyTypes, kPassword);
    EXPECT_FALSE(r.InToken());
    size_t at = 0;
    for (size_t piece : {5, 5, 8}) {
        EXPECT_FALSE(r.HeaderReceived()) << "before byte " << at;
        // Feed returns how many bytes it used; a piece that ends inside the header is used whole
        // and kept for the next call.
        EXPECT_EQ(r.Feed(std::span(token).subspan(at, piece)), piece);
        at += piece;
        EXPECT_FALSE(r.Complete());
        EXPECT_TRUE(r.InToken());
    }
    EXPECT_TRUE(r.HeaderReceived());
    // Wanted now counts the rest of the token, the 206 payload bytes and the 33 byte block, so 239
    // in all.
    EXPECT_EQ(r.Wanted(), 206u + 33u);  // the header was recognised with its eighteenth byte
    // Complete is checked before each byte, so finishing even one byte early would fail.
    for (; at < token.size(); ++at) {
        EXPECT_FALSE(r.Complete()) << "complete before byte " << at;
        EXPECT_TRUE(r.InToken()) << "before byte " << at;
        EXPECT_EQ(r.Feed(std::span(token).subspan(at, 1)), 1u);
    }
    ASSERT_TRUE(r.Complete());
    EXPECT_FALSE(r.InToken());
    // Take hands the token over and resets the receiver, which the checks at the end of this test
    // confirm.
    const TNetToken got = r.Take();
    EXPECT_EQ(got.Header.Type, ntReceipt);
    const TReceiptData back = TReceiptData::Decode(got.Payload);
    EXPECT_EQ(back.NetStamp, receipt.NetStamp);
    EXPECT_EQ(back.ProofOfPurchase, receipt.ProofOfPurchase);
    EXPECT_TRUE(back.IsComplete());
    EXPECT_FALSE(r.Complete());
    EXPECT_FALSE(r.HeaderReceived());
    EXPECT_FALSE(r.InToken());
    EXPECT_EQ(r.Wanted(), 18u);  // ready for the next header
}

TEST(NetToken, FeedStopsAtTheEndOfATokenSoTheNextStartsClean) {
    std::vector<uint8_t> stream = Token(ntWait, EncodeWaitNotice());
    const std::vector<uint8_t> second = Token(ntMessage, TServerMessage{"Call us", 1}.Encode());
    stream.insert(stream.end(), second.begin(), second.end());
    NetTokenReceiver r(kOrderReplyTypes, kPassword);
    // The stream holds two tokens, but Feed uses only the first 59 bytes: 8 of payload and 51 of
    // header and block. The caller has to take that token and feed the rest itself, starting at
    // the returned count.
    const size_t used = r.Feed(stream);
    EXPECT_EQ(used, 8u + 51u);
    EXPECT_EQ(r.Take().Header.Type, ntWait);
    EXPECT_EQ(r.Feed(std::span(stream).subspan(used)), second.size());
    const TServerMessage m = TServerMessage::Decode(r.Take().Payload);
    EXPECT_EQ(m.Text, "Call us");
    EXPECT_TRUE(m.KeepsOrder());
}

TEST(NetToken, RefusalsCarryTheirMessagesAndDropThePartialToken) {
    // The damaged tokens below are made from this one. Its header takes bytes 0 to 17, its payload
    // 18 to 223 and the block the last 33.
    const std::vector<uint8_t> good = Token(ntReceipt, TReceiptData{}.Encode());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        TNetTokenTypes accepted;
        const char* message;
    };
    // Flips the bits of the mask in one byte of a copy, so good stays usable for the later cases
    // and for the recovery check.
    auto changed = [&](size_t at, uint8_t mask) {
        std::vector<uint8_t> b = good;
        b[at] ^= mask;
        return b;
    };
    // Replaces the version, which lies at offset 2 of the header, and leaves the rest as it was.
    auto withVersion = [&](float version) {
        std::vector<uint8_t> b = good;
        PutSingle(b.data(), b.size(), 2, version);
        return b;
    };
    // The digest starts one byte into the block, so this is offset 225.
    const size_t digestStart = 18 + 206 + 1;
    // The case with a type above 31 sets bit 5 of the type byte, which adds 32 to the receipt's
    // number. In a set held as bits, a shift count that wraps at 32 would find the receipt's own
    // bit and accept the token.
    const std::vector<Case> cases = {
        {"version 2.5", withVersion(2.5f), kOrderReplyTypes, "Invalid Data Signature/Version"},
        {"signature KX", changed(1, 'D' ^ 'X'), kOrderReplyTypes, "Invalid Data Signature/Version"},
        {"type 3 to the order form", Token(ntOrder, SampleOrder().Encode()), kOrderReplyTypes, "Invalid Net-Token Received"},
        {"type above 31", changed(10, 0x20), NetTokenTypes({ntReceipt}), "Invalid Net-Token Received"},
        // The stream cipher maps a changed cipher byte to the same change in the plain body:
        // this turns one digest character into another.
        {"one digest character", changed(digestStart + 7, 0x01), kOrderReplyTypes,
         "An INVALID AUTHENTICATION BLOCK was received!"},
        {"one payload byte", changed(18 + 40, 0x80), kOrderReplyTypes, "An INVALID AUTHENTICATION BLOCK was received!"},
        {"another password", Token(ntReceipt, TReceiptData{}.Encode(), "other"), kOrderReplyTypes,
         "An INVALID AUTHENTICATION BLOCK was received!"},
    };
    for (const Case& c : cases) {
        NetTokenReceiver r(c.accepted, kPassword);
        EXPECT_EQ(Refusal([&] { r.Feed(c.bytes); }), c.message) << c.what;
        EXPECT_FALSE(r.Complete()) << c.what;
        EXPECT_FALSE(r.InToken()) << c.what;
        // Wanted is back at a full header, so nothing of the refused token is left to be mixed
        // with the next one.
        EXPECT_EQ(r.Wanted(), 18u) << c.what;
        // After a refusal a good token is received from its first byte on.
        r.Feed(good);
        EXPECT_TRUE(r.Complete()) << c.what;
    }
}

TEST(NetToken, UnkeyedTokenIsDecipheredWithTheEmptyPasswordKey) {
    std::vector<uint8_t> token = Token(ntMessage, TServerMessage{"plain key", 0}.Encode(), "");
    // Offset 16 is the header's Keyed flag, which MakeNetTokenHeader sets to 1. With 0 there the
    // receiver must leave its own password aside, although it was given one.
    token[16] = 0;
    NetTokenReceiver r(kOrderReplyTypes, kPassword);
    r.Feed(token);
    ASSERT_TRUE(r.Complete());
    EXPECT_EQ(TServerMessage::Decode(r.Take().Payload).Text, "plain key");
}

// The sender here uses 32 characters and the receiver is given 40. The token is accepted only if
// the receiver cuts its password to 32 before it makes the key.
TEST(NetToken, OnlyTheFirst32PasswordCharactersKeyAReceivedToken) {
    const std::string longPassword(40, 'k');
    const std::vector<uint8_t> token = Token(ntWait, EncodeWaitNotice(), longPassword.substr(0, 32));
    NetTokenReceiver r(kOrderReplyTypes, longPassword);
    r.Feed(token);
    EXPECT_TRUE(r.Complete());
}

// The chunks offered are 512, 512, 512 and 107 bytes, and 300, 0, 512 and 107 of them are taken,
// which adds up to 919.
TEST(NetToken, SenderHandsOutA919ByteOrderInPartsInOrder) {
    const std::vector<uint8_t> token = Token(ntOrder, SampleOrder().Encode());
    NetTokenSender s;
    s.Start(token);
    std::vector<uint8_t> wire;
    // What the socket takes on each write event: part, nothing (would block), part, the rest.
    for (size_t takes : {300u, 0u, 512u, 1000u}) {
        // NextChunk does not move on by itself; only Sent does. After a write that took nothing,
        // the same bytes are therefore offered again, and after 300 bytes the next chunk starts at
        // byte 300.
        const auto chunk = s.NextChunk(512);
        EXPECT_LE(chunk.size(), 512u);
        // The last step would take 1000 bytes but only 107 are left, and Sent must not be told
        // more than was offered.
        const size_t taken = std::min(takes, chunk.size());
        wire.insert(wire.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(taken));
        s.Sent(taken);
    }
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(wire, token);
    NetTokenReceiver r(NetTokenTypes({ntOrder}), kPassword);
    r.Feed(wire);
    ASSERT_TRUE(r.Complete());
    const TOrderMessage back = TOrderMessage::Decode(r.Take().Payload);
    EXPECT_EQ(back.Customer, SampleOrder().Customer);
    EXPECT_EQ(back.Payment, SampleOrder().Payment);
}

TEST(NetToken, LargePayloadSizesDoNotWrapAtSixteenBits) {
    // 65500 + 100 + 51 bytes would wrap to 115 in 16-bit arithmetic.
    TNetTokenHeader h = MakeNetTokenHeader(0, kProductCode);
    // Type 0 has no entry in the length table, so the data length has to be set by hand.
    h.DataLength = 65500;
    const std::vector<uint8_t> data(65500, 0xA5), extra(100, 0x5A);
    // The extra bytes follow the data in the same body. BuildNetToken writes their count into the
    // header, as h itself never had ExtraLength set here.
    const std::vector<uint8_t> token = BuildNetToken(h, kPassword, data, extra);
    EXPECT_EQ(token.size(), 18u + 65600u + 33u);
    EXPECT_EQ(TNetTokenHeader::Decode(token.data()).ExtraLength, 100);
    // The largest payload a header can announce goes through a receiver whole.
    h.DataLength = 65535;
    const std::vector<uint8_t> most(65535, 0x42);
    NetTokenReceiver r(NetTokenTypes({0}), kPassword);
    r.Feed(BuildNetToken(h, kPassword, most));
    ASSERT_TRUE(r.Complete());
    EXPECT_EQ(r.Take().Payload, most);
}

// Every message this system builds or reads fits its type's table entry: a token of it is built
// with the entry's length and comes back whole through a receiver. A wrong entry breaks the
// build of the token or what is received.
TEST(NetTokenTable, EveryMessageTravelsWithItsTypesLength) {
    const struct {
        uint8_t type;
        std::vector<uint8_t> payload;
    } cases[] = {
        {ntWait, EncodeWaitNotice()},
        {ntErrorReport, TErrorReport{"Card declined", "Code 51"}.Encode()},
        {ntOrder, SampleOrder().Encode()},
        {ntReceipt, TReceiptData{}.Encode()},
        {ntStatusRequest, TStatusRequest{}.Encode()},
        {ntVersionRequest, TVersionRequest{}.Encode()},
        {ntVersionReply, TVersionReply{}.Encode()},
        {ntMessage, TServerMessage{"Call us", 1}.Encode()},
    };
    // The accepted set is put together from the cases themselves, so a message added to the table
    // is accepted without a change here.
    TNetTokenTypes all = 0;
    for (const auto& c : cases) all |= NetTokenTypes({c.type});
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(NetTokenDataLength(c.type), c.payload.size());
        std::vector<uint8_t> token;
        // The token is declared outside the macro because a variable declared in the macro's
        // statement would end with it. The assertion is fatal, since the receiver below needs a
        // built token.
        ASSERT_NO_THROW(token = Token(c.type, c.payload));
        NetTokenReceiver r(all, kPassword);
        EXPECT_EQ(r.Feed(token), token.size());
        ASSERT_TRUE(r.Complete());
        EXPECT_EQ(r.Take().Payload, c.payload);
    }
    EXPECT_EQ(NetTokenDataLength(24), 720);  // a type of the protocol this system never exchanges
    // A number without an entry gives an empty result, which differs from a length of 0.
    for (uint8_t none : {0, 6, 25}) EXPECT_FALSE(NetTokenDataLength(none)) << static_cast<int>(none);
}

// --- payload layouts -----------------------------------------------------------------------

TEST(OrderMessages, OrderFieldsSitAtTheirWireOffsets) {
    const std::vector<uint8_t> p = SampleOrder().Encode();
    ASSERT_EQ(p.size(), 868u);
    const uint8_t* d = p.data();
    // The NetStamp's two numbers take four bytes each, so the second one starts at offset 4.
    EXPECT_EQ(GetU32(d, p.size(), 4), 987654u);
    EXPECT_EQ(GetText(d, p.size(), 12, 1), "S");
    EXPECT_EQ(GetText(d, p.size(), 39, 14), "Alice");
    EXPECT_EQ(d[39 + 291], 0x5A);  // the 64 bytes kept with the customer record
    // The survey part lies without gaps: the flags byte at 394, 8 bytes of page 1 from 395, 20 of
    // page 2 from 403 and 8 more from 423, which ends where the payment starts at 431. The value 3
    // is both page flags together.
    EXPECT_EQ(d[394], 3);
    EXPECT_EQ(d[395 + 7], 3);
    EXPECT_EQ(d[403 + 19], 1);
    EXPECT_EQ(d[423], 1);
    // The payment's offsets are relative to this start, so a field at pay + 148 is byte 579 of the
    // payload.
    constexpr size_t pay = 431;
    EXPECT_EQ(GetU32(d, p.size(), pay + 33 + 4), 205u);
    EXPECT_EQ(d[pay + 97], 2);
    EXPECT_FLOAT_EQ(GetSingle(d, p.size(), pay + 99), 31.0f);
    EXPECT_FLOAT_EQ(GetSingle(d, p.size(), pay + 103), 2.48f);
    EXPECT_FLOAT_EQ(GetSingle(d, p.size(), pay + 107), 5.0f);
    EXPECT_FLOAT_EQ(GetSingle(d, p.size(), pay + 111), 1.5f);
    EXPECT_EQ(d[pay + 148], ptfCardByInternet);
    EXPECT_EQ(GetText(d, p.size(), pay + 149, 32), "ALICE B WALKER");
    EXPECT_EQ(GetText(d, p.size(), pay + 182, 20), "4111111111111111");
    EXPECT_EQ(GetText(d, p.size(), pay + 203, 4), "0929");
    EXPECT_EQ(GetU32(d, p.size(), 800), 4711u);
    EXPECT_EQ(d[804], 0xC0) << "the order key rides in the free bytes";
    // The key takes bytes 804 to 819, and its last byte is 0xC0 + 15.
    EXPECT_EQ(d[819], 0xCF);
    // The 48 bytes after the key have no use in this layout and must go out as zeros.
    EXPECT_TRUE(std::all_of(d + 820, d + p.size(), [](uint8_t b) { return b == 0; }));
    const TOrderMessage back = TOrderMessage::Decode(p);
    EXPECT_EQ(back.Key, SampleOrder().Key);
    EXPECT_EQ(back.NetStamp, SampleOrder().NetStamp);
    EXPECT_EQ(back.SurveyPage2, SampleOrder().SurveyPage2);
    EXPECT_EQ(back.ProductNumber, 4711);
}

TEST(OrderMessages, StatusReceiptMessageAndErrorReportRoundTrip) {
    const TStatusRequest s{1, 17, -5, "AB12CD34", 46000.75, 4711, {1000001, -2}, {0x11, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0x16}};
    const std::vector<uint8_t> sp = s.Encode();
    ASSERT_EQ(sp.size(), 162u);
    EXPECT_EQ(sp[0], 1);
    EXPECT_EQ(sp[1], 0);
    EXPECT_EQ(GetU32(sp.data(), sp.size(), 2), 1000001u) << "the NetStamp rides in the free bytes";
    EXPECT_EQ(GetU32(sp.data(), sp.size(), 35), 17u);
    EXPECT_EQ(GetText(sp.data(), sp.size(), 43, 8), "AB12CD34");
    EXPECT_EQ(GetU32(sp.data(), sp.size(), 60), 4711u);
    EXPECT_EQ(sp[64], 0x11) << "the order key rides in the free bytes";
    EXPECT_EQ(sp[79], 0x16);
    // The key fills bytes 64 to 79; the remaining 82 bytes must be zero.
    EXPECT_TRUE(std::all_of(sp.begin() + 80, sp.end(), [](uint8_t b) { return b == 0; }));
    const TStatusRequest sb = TStatusRequest::Decode(sp);
    EXPECT_EQ(sb.Key, s.Key);
    EXPECT_EQ(sb.Reference2, -5);
    // Exact comparison works because 46000.75 has an exact binary form and travels as a double.
    EXPECT_EQ(sb.RequestTime, 46000.75);
    EXPECT_EQ(sb.NetStamp, s.NetStamp);

    // The proof of purchase and merchant number have their full lengths of 32 and 63 characters,
    // so a field cut one character short would show.
    const TReceiptData r{{3, 4}, 5, 6, TReceiptData::kComplete, "REFTEXT1", std::string(32, 'Q'), std::string(63, 'M')};
    const std::vector<uint8_t> rp = r.Encode();
    ASSERT_EQ(rp.size(), 206u);
    // The two halves of the NetStamp and the two numbers after it take 16 bytes, so the status
    // byte follows at offset 16; 2 is kComplete.
    EXPECT_EQ(rp[16], 2);
    EXPECT_EQ(GetText(rp.data(), rp.size(), 142, 63), std::string(63, 'M'));
    std::vector<uint8_t> withVariablePart = rp;
    // A received receipt may be longer than its fixed part. Decode reads the first 206 bytes and
    // must ignore the 54 bytes added here.
    withVariablePart.resize(260, 0xEE);
    const TReceiptData rb = TReceiptData::Decode(withVariablePart);
    EXPECT_EQ(rb.ReferenceText, "REFTEXT1");
    EXPECT_EQ(rb.MerchantNumber, std::string(63, 'M'));

    const std::vector<uint8_t> mp = TServerMessage{"Please call", 1}.Encode();
    ASSERT_EQ(mp.size(), 257u);
    EXPECT_EQ(mp[256], 1);
    // Of the two values tried, 1 keeps the order and 2 does not, so a nonzero byte alone is not
    // enough.
    EXPECT_FALSE(TServerMessage::Decode(TServerMessage{"x", 2}.Encode()).KeepsOrder());

    const std::vector<uint8_t> ep = TErrorReport{"Card declined", "Code 51"}.Encode();
    ASSERT_EQ(ep.size(), 305u);
    EXPECT_EQ(GetText(ep.data(), ep.size(), 256, 48), "Code 51");
    EXPECT_EQ(TErrorReport::Decode(ep).Problem, "Card declined");
}

// Texts the server wrote go into the confirmation mail, boxes, logs and printouts: a line
// break there could end a mail early and make the rest commands. The wire keeps its bytes; the
// decoded text keeps everything but the control characters, TAB included.
TEST(OrderMessages, ServerTextsAreDecodedWithoutControlCharacters) {
    using namespace std::string_literals;
    // The s suffix keeps the text whole: without it the string would end at the embedded NUL. The
    // text mixes line breaks, NUL, ESC and DEL with a TAB and the byte 0xE9, which has to survive.
    const std::string sent = "42\r\n.\r\nQUIT\0\x1B[2J\x7F\tend\xE9"s;
    // Only the ESC byte itself is dropped, so the printable "[2J" that followed it stays in the
    // text.
    const std::string kept = "42.QUIT[2J\tend\xE9";
    // Each case puts the bytes through Encode and then Decode of its own message type, as every
    // decoder has to do the filtering for its own fields.
    const struct {
        const char* field;
        std::string decoded;
        std::string expected;
    } cases[] = {
        {"merchant number", TReceiptData::Decode(TReceiptData{{}, 0, 0, 0, "", "", sent}.Encode()).MerchantNumber, kept},
        {"proof of purchase", TReceiptData::Decode(TReceiptData{{}, 0, 0, 0, "", sent, ""}.Encode()).ProofOfPurchase,
         kept},
        {"reference", TReceiptData::Decode(TReceiptData{{}, 0, 0, 0, "AB\r\nCD", "", ""}.Encode()).ReferenceText, "ABCD"},
        {"message", TServerMessage::Decode(TServerMessage{sent, 1}.Encode()).Text, kept},
        {"error problem", TErrorReport::Decode(TErrorReport{sent, ""}.Encode()).Problem, kept},
        {"error detail", TErrorReport::Decode(TErrorReport{"", sent}.Encode()).Detail, kept},
        {"download address",
         TVersionReply::Decode(TVersionReply{{}, 1, "host/setup\0.exe"s, "", {}, std::nullopt}.Encode()).DownloadUrl,
         "host/setup.exe"},
        {"post-download message", TVersionReply::Decode(TVersionReply{{}, 1, "", sent, {}, std::nullopt}.Encode())
                                      .PostDownloadMessage, kept},
        {"contact text",
         TVersionReply::Decode(TVersionReply{{}, 0, "", "", {"1\r\n2"}, std::nullopt}.Encode()).ContactTexts[0], "12"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.decoded, c.expected) << c.field;
    // What the client sends keeps its bytes: the wire format is the same.
    EXPECT_EQ(GetText(TServerMessage{sent, 1}.Encode().data(), kMessageSize, 0, 255), sent);
}

TEST(OrderMessages, PayloadShorterThanItsFixedPartIsRefused) {
    // 100 bytes are fewer than the fixed 206, 868 and 305 bytes, so each decoder must refuse
    // before it reads a field beyond the end.
    const std::vector<uint8_t> shortPayload(100, 0);
    EXPECT_EQ(Refusal([&] { TReceiptData::Decode(shortPayload); }), "Invalid Net-Token Received");
    EXPECT_EQ(Refusal([&] { TOrderMessage::Decode(shortPayload); }), "Invalid Net-Token Received");
    EXPECT_EQ(Refusal([&] { TErrorReport::Decode(shortPayload); }), "Invalid Net-Token Received");
}

}  // namespace
}  // namespace kdw
