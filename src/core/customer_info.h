// TCustomerInfo: the customer's name, address and contact numbers, its 291-byte stored layout,
// and the rules a customer record must pass before the wizard keeps it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "state/wizard_state.h"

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

    // Texts longer than their field are cut to it, as filling the record always does.
    std::array<uint8_t, kCustomerRecordSize> Encode() const;
    // Reads kCustomerRecordSize bytes; a length byte above its field's width is cut to the width.
    static TCustomerInfo Decode(const uint8_t* record);

    bool operator==(const TCustomerInfo&) const = default;
};

// The customer details as the host hands them over, before trimming and checking.
struct CustomerInput {
    std::string FirstName;
    std::string Initial;  // only its first character is kept
    std::string LastName;
    std::string Company;
    int32_t CountryId = 0;  // only the low 16 bits are kept
    std::string Address1;
    std::string Address2;
    std::string Address3;
    std::string City;
    std::string Province;
    std::string PostalCode;
    std::string EMailAddress;
    std::string PhoneNumber;
    std::string Extension;
    std::string FaxNumber;
};

// One of the 57 upper-case two-letter state codes, compared exactly.
bool IsValidStateCode(const std::string& code);

// "#####" or "#####-####".
bool IsValidPostalCode(const std::string& code);

// Keeps only the digits; exactly ten are rewritten as "###-###-####" and give true. Any other
// count leaves the field as it was and gives false.
bool FormatPhoneNumber(std::string& field);

// Trims, cuts and checks the host's customer details and returns the record to store. The first
// rule that fails raises EKDWError with its message; nothing is returned then. Domestic rules
// apply when the country is homeCountryId; countryExists tells whether an id is in the list.
TCustomerInfo BuildCustomerInfo(const CustomerInput& in, int16_t homeCountryId,
                                const std::function<bool(int16_t)>& countryExists);

}  // namespace kdw
