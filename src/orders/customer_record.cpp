// The customer record's stored layout, field by field.
#include "orders/customer_record.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "orders/record_codec.h"

namespace kdw {

namespace {

// One table of fields, walked in stored order, drives encoding, decoding and cutting, so the three
// cannot disagree on order or width. Encoding and decoding each advance a running offset by the
// field's stored bytes, which means that inserting, resizing or moving a row shifts the fields
// after it. Texts are reached through member pointers, while the single character and the 16-bit
// number are named directly in the switches.
enum FieldKind { fkText, fkChar, fkInt16 };

// One field of the record, in stored order.
struct Field {
    FieldKind kind;
    // Null for the non-text kinds, so kind must be tested before this is dereferenced.
    std::string TCustomerInfo::*text;
    size_t width;  // characters of a text; bytes otherwise

    // A text takes one extra byte for its length: FirstName fills bytes 0..14, which puts Initial
    // at 15 and LastName at 16.
    constexpr size_t Bytes() const { return kind == fkText ? width + 1 : width; }
};

constexpr std::array<Field, 15> kLayout{{
    {fkText, &TCustomerInfo::FirstName, 14},
    {fkChar, nullptr, 1},  // Initial
    {fkText, &TCustomerInfo::LastName, 18},
    {fkText, &TCustomerInfo::Company, 32},
    {fkInt16, nullptr, 2},  // CountryId
    {fkText, &TCustomerInfo::Address1, 32},
    {fkText, &TCustomerInfo::Address2, 32},
    {fkText, &TCustomerInfo::Address3, 32},
    {fkText, &TCustomerInfo::City, 18},
    {fkText, &TCustomerInfo::Province, 2},
    {fkText, &TCustomerInfo::PostalCode, 10},
    {fkText, &TCustomerInfo::EMailAddress, 48},
    {fkText, &TCustomerInfo::PhoneNumber, 16},
    {fkText, &TCustomerInfo::Extension, 5},
    {fkText, &TCustomerInfo::FaxNumber, 16},
}};

constexpr size_t LayoutBytes() {
    size_t total = 0;
    for (const Field& f : kLayout) total += f.Bytes();
    return total;
}
static_assert(LayoutBytes() == kCustomerRecordSize, "customer fields must fill the record exactly");

}  // namespace

void CutToRecordWidths(TCustomerInfo& info) {
    for (const Field& f : kLayout)
        if (f.kind == fkText && (info.*f.text).size() > f.width) (info.*f.text).resize(f.width);
}

void EncodeCustomerRecord(const TCustomerInfo& info, std::span<uint8_t> bytes, size_t offset) {
    const std::span<uint8_t> r = record_codec::At(bytes, offset, kCustomerRecordSize);
    // Clears what the buffer held before, so that no older content can remain behind a shorter
    // text.
    std::fill(r.begin(), r.end(), uint8_t{0});
    size_t at = 0;
    for (const Field& f : kLayout) {
        switch (f.kind) {
        case fkText:
            PutText(r.data(), r.size(), at, f.width, std::string_view(info.*f.text).substr(0, f.width));
            break;
        case fkChar: PutU8(r.data(), r.size(), at, static_cast<uint8_t>(info.Initial)); break;
        case fkInt16: PutU16(r.data(), r.size(), at, static_cast<uint16_t>(info.CountryId)); break;
        }
        at += f.Bytes();
    }
}

TCustomerInfo DecodeCustomerRecord(std::span<const uint8_t> bytes, size_t offset) {
    const std::span<const uint8_t> r = record_codec::At(bytes, offset, kCustomerRecordSize);
    TCustomerInfo info;
    size_t at = 0;
    for (const Field& f : kLayout) {
        switch (f.kind) {
        case fkText: info.*f.text = GetText(r.data(), r.size(), at, f.width); break;
        case fkChar: info.Initial = static_cast<char>(GetU8(r.data(), r.size(), at)); break;
        // Going through int16_t brings back the sign that the unsigned cast in encoding carried as
        // plain bits.
        case fkInt16: info.CountryId = static_cast<int16_t>(GetU16(r.data(), r.size(), at)); break;
        }
        at += f.Bytes();
    }
    return info;
}

}  // namespace kdw
