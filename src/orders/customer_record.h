// TCustomerInfo: the customer's name, address and contact numbers, and its 291-byte record as it
// is stored and sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kdw {

struct TCustomerInfo {
    std::string FirstName;     // max 14
    char Initial = 0;          // 0 when none
    std::string LastName;      // max 18
    std::string Company;       // max 32, optional
    int16_t CountryId = 0;     // an id of the country list
    std::string Address1;      // max 32
    std::string Address2;      // max 32
    std::string Address3;      // max 32
    std::string City;          // max 18
    std::string Province;      // max 2
    std::string PostalCode;    // max 10
    std::string EMailAddress;  // max 48
    std::string PhoneNumber;   // max 16
    std::string Extension;     // max 5, optional
    std::string FaxNumber;     // max 16, optional

    bool operator==(const TCustomerInfo&) const = default;
};

inline constexpr size_t kCustomerRecordSize = 291;

// Cuts every text to its field's width, as filling the record always does.
void CutToRecordWidths(TCustomerInfo& info);

// Writes the record into bytes[offset, offset + 291); texts longer than their field are cut to it.
// Raises EShortRecord when the record does not fit.
void EncodeCustomerRecord(const TCustomerInfo& info, std::span<uint8_t> bytes, size_t offset);
// Reads the record at offset; a length byte above its field's width is cut to the width.
TCustomerInfo DecodeCustomerRecord(std::span<const uint8_t> bytes, size_t offset);

}  // namespace kdw
