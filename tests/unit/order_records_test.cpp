// The order records byte for byte: the customer record, the payment record with its card
// details, and the order lines, each at an offset inside a larger message.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "orders/card_details.h"
#include "orders/customer_record.h"
#include "orders/order_lines.h"
#include "orders/payment_info.h"

namespace kdw {
namespace {

// Records are placed at this offset inside a larger buffer: nothing outside them is touched.
constexpr size_t kAt = 7;

// Takes the length from the byte at offset and the characters right after it, so the bytes 3, 'A',
// 'n', 'n' give "Ann". The length is used uncut, so call this only on records whose length bytes
// are intact.
std::string TextAt(const std::vector<uint8_t>& b, size_t offset) {
    return std::string(reinterpret_cast<const char*>(&b[offset + 1]), b[offset]);
}

// Works only on a buffer that was filled with 0xEE before encoding. It checks the kAt bytes ahead
// of the record and everything behind it, so callers add 5 spare bytes to leave a tail to look at.
void ExpectUntouchedOutside(const std::vector<uint8_t>& b, size_t size) {
    for (size_t i = 0; i < kAt; ++i) EXPECT_EQ(b[i], 0xEE) << i;
    for (size_t i = kAt + size; i < b.size(); ++i) EXPECT_EQ(b[i], 0xEE) << i;
}

// Each text is exactly as long as its field allows, so the record has no padding left and a width
// that is off by one shows in the round trip.
TCustomerInfo FullWidthCustomer() {
    TCustomerInfo c;
    c.FirstName = std::string(14, 'F');
    // A value above 0x7F, which must come back as the same byte even where char is signed.
    c.Initial = static_cast<char>(0xC9);
    c.LastName = std::string(18, 'L');
    c.Company = std::string(32, 'C');
    c.CountryId = -2;
    c.Address1 = std::string(32, '1');
    c.Address2 = std::string(32, '2');
    c.Address3 = std::string(32, '3');
    c.City = std::string(18, 'T');
    c.Province = "PR";
    c.PostalCode = "00901-1234";
    // 47 letters and the "@" make 48 characters, which with the length byte fill offsets 202 to
    // 250, right up to the phone number at 251.
    c.EMailAddress = std::string(47, 'e') + "@";
    c.PhoneNumber = std::string(16, '7');
    c.Extension = "98765";
    c.FaxNumber = std::string(16, '9');
    return c;
}

TEST(CustomerRecord, FieldsSitAtTheirOffsets) {
    TCustomerInfo c{"Ann", 'B', "Carter", "Delta Ltd", 0x1234, "1 Elm St", "Suite 4", "Rear", "Dover", "DE",
                    "19901", "ann@example.com", "302-555-0100", "77", "302-555-0199"};
    std::vector<uint8_t> b(kAt + kCustomerRecordSize + 5, 0xEE);
    EncodeCustomerRecord(c, b, kAt);
    ExpectUntouchedOutside(b, kCustomerRecordSize);

    // Offsets count from the start of the record. Each text takes one length byte plus its full
    // width, however short the value is: LastName starts at 16 and is 18 wide, so Company starts
    // at 16 + 1 + 18 = 35.
    const std::pair<size_t, const char*> texts[] = {
        {0, "Ann"},     {16, "Carter"}, {35, "Delta Ltd"}, {70, "1 Elm St"}, {103, "Suite 4"},
        {136, "Rear"},  {169, "Dover"}, {188, "DE"},       {191, "19901"},   {202, "ann@example.com"},
        {251, "302-555-0100"},          {268, "77"},       {274, "302-555-0199"},
    };
    for (const auto& [offset, text] : texts) EXPECT_EQ(TextAt(b, kAt + offset), text) << offset;
    // The initial is a bare character without a length byte, in the one byte between FirstName (0
    // to 14) and LastName (from 16).
    EXPECT_EQ(b[kAt + 15], 'B');
    EXPECT_EQ(b[kAt + 68], 0x34);  // CountryId, little-endian
    EXPECT_EQ(b[kAt + 69], 0x12);
    EXPECT_EQ(DecodeCustomerRecord(b, kAt), c);
}

TEST(CustomerRecord, FullWidthRoundTripFillsTheRecord) {
    const TCustomerInfo full = FullWidthCustomer();
    std::vector<uint8_t> b(kAt + kCustomerRecordSize + 5, 0xEE);
    EncodeCustomerRecord(full, b, kAt);
    EXPECT_EQ(DecodeCustomerRecord(b, kAt), full);
    EXPECT_EQ(b[kAt + 68], 0xFE);  // a negative id keeps its 16 bits
    EXPECT_EQ(b[kAt + 69], 0xFF);
    // The length byte at 274 and 16 characters end at 290, which makes the record 291 bytes long.
    EXPECT_EQ(b[kAt + 274], 16);   // the last field fills the record to its final byte
    EXPECT_EQ(b[kAt + 290], '9');
    ExpectUntouchedOutside(b, kCustomerRecordSize);

    // This array has exactly the record's size, so encoding at offset 0 must fit without any spare
    // byte.
    std::array<uint8_t, kCustomerRecordSize> empty{};
    EncodeCustomerRecord(TCustomerInfo{}, empty, 0);
    EXPECT_EQ(DecodeCustomerRecord(empty, 0), TCustomerInfo{});
}

TEST(CustomerRecord, OverlongTextsNeverSpillIntoTheNextField) {
    TCustomerInfo c = FullWidthCustomer();
    // Six characters too many: written in full they would run over Initial at 15 and into
    // LastName, which is why Initial is checked below.
    c.FirstName = std::string(20, 'X');
    // Only two characters fit between the length byte at 188 and the postal code at 191.
    c.Province = "ILLINOIS";
    std::array<uint8_t, kCustomerRecordSize> r{};
    EncodeCustomerRecord(c, r, 0);
    const TCustomerInfo back = DecodeCustomerRecord(r, 0);
    EXPECT_EQ(back.FirstName, std::string(14, 'X'));
    EXPECT_EQ(back.Initial, static_cast<char>(0xC9));
    EXPECT_EQ(back.Province, "IL");
    EXPECT_EQ(back.PostalCode, "00901-1234");
    TCustomerInfo cut = c;
    CutToRecordWidths(cut);
    EXPECT_EQ(cut, back) << "cutting in memory gives what the record keeps";

    // A damaged length byte is cut to the field width on reading.
    EncodeCustomerRecord(FullWidthCustomer(), r, 0);
    // 200 stands in for a length of 14, and the characters behind it are intact. The reader must
    // therefore return all 14 letters and not run on into the following fields.
    r[0] = 200;
    r[188] = 255;
    const TCustomerInfo damaged = DecodeCustomerRecord(r, 0);
    EXPECT_EQ(damaged.FirstName, std::string(14, 'F'));
    EXPECT_EQ(damaged.Province, "PR");
    EXPECT_EQ(damaged.LastName, std::string(18, 'L'));
}

TEST(OrderRecords, ARecordThatDoesNotFitIsRefused) {
    // With a payment record of 272 bytes this buffer holds 275. That is too little for a customer
    // record (291) or the order lines (296) even at offset 0.
    std::vector<uint8_t> small(kPaymentRecordSize + 3);
    EXPECT_THROW(EncodePaymentRecord(TPaymentInfo{}, small, 4), EShortRecord);
    EXPECT_THROW(DecodeCustomerRecord(small, 0), EShortRecord);
    EXPECT_THROW(EncodeOrderLines(OrderLines{}, small, 0), EShortRecord);
    // One byte beyond the last offset at which the card details still fit.
    EXPECT_THROW(DecodeCardDetails(small, small.size() - kCardDetailsRecordSize + 1), EShortRecord);
    // Adding the record size to SIZE_MAX wraps around to a small number, so a bounds check built
    // on that sum would accept this offset.
    EXPECT_THROW(DecodeCardDetails(small, SIZE_MAX), EShortRecord);
    // 3 + 272 is exactly 275: a record that ends with the buffer is accepted.
    EXPECT_NO_THROW(EncodePaymentRecord(TPaymentInfo{}, small, 3));
}

TEST(PaymentRecord, FieldsAtTheirOffsets) {
    TPaymentInfo info;
    info.ItemIds[0] = 100;
    info.ItemIds[1] = -2;
    info.Quantity = 3;
    info.ExtPrice = 59.85f;
    info.SalesTax = 4.94f;
    info.Handling = 8.0f;
    info.HandlingSplit = 1.0f;
    info.PayTypeFlags = ptfCardByFax;
    info.Card = {"Alice Q. Walker", "4111111111111111", "1227"};
    std::vector<uint8_t> b(kAt + kPaymentRecordSize + 5, 0xEE);
    EncodePaymentRecord(info, b, kAt);
    ExpectUntouchedOutside(b, kPaymentRecordSize);
    const uint8_t* d = b.data() + kAt;

    // The buffer started as 0xEE, so zeros here prove that the encoder writes the reserved bytes
    // and doesn't skip them.
    for (size_t i = 0; i < 33; ++i) EXPECT_EQ(d[i], 0) << "reserved byte " << i;
    EXPECT_EQ(GetU32(d, 272, 33), 100u);
    EXPECT_EQ(static_cast<int32_t>(GetU32(d, 272, 37)), -2);
    // Sixteen ids of four bytes run from 33 to 96, directly up to the quantity at 97. Unset ids
    // are stored as 0.
    for (size_t slot = 2; slot < 16; ++slot) EXPECT_EQ(GetU32(d, 272, 33 + 4 * slot), 0u);
    EXPECT_EQ(d[97], 3);
    EXPECT_EQ(GetSingle(d, 272, 99), 59.85f);
    EXPECT_EQ(GetSingle(d, 272, 103), 4.94f);
    EXPECT_EQ(GetSingle(d, 272, 107), 8.0f);
    EXPECT_EQ(GetSingle(d, 272, 111), 1.0f);
    EXPECT_EQ(d[98], 0);
    for (size_t i = 115; i < 148; ++i) EXPECT_EQ(d[i], 0) << "reserved byte " << i;
    EXPECT_EQ(d[148], 8);
    // The card texts are 32, 20 and 4 characters wide, each behind a length byte: 149 + 33 = 182,
    // 182 + 21 = 203, and 203 + 5 = 208, where the unused tail begins.
    EXPECT_EQ(TextAt(b, kAt + 149), "Alice Q. Walker");
    EXPECT_EQ(TextAt(b, kAt + 182), "4111111111111111");
    EXPECT_EQ(TextAt(b, kAt + 203), "1227");
    for (size_t i = 208; i < 272; ++i) EXPECT_EQ(d[i], 0) << "unused byte " << i;

    EXPECT_EQ(DecodePaymentRecord(b, kAt), info);
}

// The card details are the payment record's bytes from 149 on, so that the sealed copy and the
// record carry them alike.
TEST(PaymentRecord, CardDetailsAreTheirOwnRecordInsideIt) {
    const TCardDetails card{std::string(32, 'H'), std::string(20, '4'), "0130"};
    TPaymentInfo info;
    info.Card = card;
    std::array<uint8_t, kPaymentRecordSize> pay{};
    EncodePaymentRecord(info, pay, 0);
    std::array<uint8_t, kCardDetailsRecordSize> own{};
    EncodeCardDetails(card, own, 0);
    EXPECT_TRUE(std::equal(own.begin(), own.end(), pay.begin() + 149));
    EXPECT_TRUE(IsExactCardDetailsRecord(own));
    EXPECT_EQ(DecodeCardDetails(own, 0), card);

    std::vector<uint8_t> bad(own.begin(), own.end());
    // The exact check rejects a length above the field width, whereas the customer record's reader
    // cuts such a length and carries on.
    bad[0] = kCardHolderMax + 1;
    EXPECT_FALSE(IsExactCardDetailsRecord(bad));
    // A wrong size gives false here; it does not throw as decoding a short record does.
    EXPECT_FALSE(IsExactCardDetailsRecord(std::vector<uint8_t>(kCardDetailsRecordSize - 1)));
    EXPECT_TRUE(TCardDetails{}.Empty());
    // A single filled field is enough to make the details count as present.
    EXPECT_FALSE((TCardDetails{"", "", "1"}).Empty());
}

TEST(OrderLinesRecord, Layout) {
    OrderLines lines;
    lines[0] = {"Ledger", 19.95f};
    lines[7] = {std::string(32, 'N'), 2.5f};
    std::vector<uint8_t> b(kAt + kOrderLinesRecordSize + 5, 0xEE);
    EncodeOrderLines(lines, b, kAt);
    ExpectUntouchedOutside(b, kOrderLinesRecordSize);
    const uint8_t* d = b.data() + kAt;
    // Eight lines of 37 bytes: a length byte, 32 characters of name and a four-byte price, which
    // puts the price at 33 within its line.
    EXPECT_EQ(kOrderLinesRecordSize, 296u);
    EXPECT_EQ(TextAt(b, kAt), "Ledger");
    EXPECT_EQ(GetSingle(d, 296, 33), 19.95f);
    for (size_t i = 37; i < 7 * 37; ++i) EXPECT_EQ(d[i], 0) << i;
    EXPECT_EQ(d[7 * 37], 32);
    EXPECT_EQ(GetSingle(d, 296, 7 * 37 + 33), 2.5f);
    EXPECT_EQ(DecodeOrderLines(b, kAt), lines);

    // A damaged length byte is cut to the field and never reads into the price.
    b[kAt] = 200;
    EXPECT_EQ(DecodeOrderLines(b, kAt)[0].ItemName.size(), 32u);
    EXPECT_EQ(DecodeOrderLines(b, kAt)[0].UnitPrice, 19.95f);
}

}  // namespace
}  // namespace kdw
