// The rules a customer record (TCustomerInfo) must pass before the wizard keeps it, and the US
// address checks the customer page shares.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "orders/customer_record.h"

namespace kdw {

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
