// The US address checks and the rules for the host's customer details.
#include "core/customer_info.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "common/format.h"
#include "common/kdw_error.h"
#include "common/text.h"

namespace kdw {

namespace {

// The host's texts and the record's fields they fill.
struct TextField {
    // Member pointers let one loop in BuildCustomerInfo trim and copy the plain texts. Initial and
    // CountryId need their own conversions and so have no row in the table.
    std::string TCustomerInfo::*field;
    std::string CustomerInput::*input;
};

constexpr TextField kTextFields[] = {
    {&TCustomerInfo::FirstName, &CustomerInput::FirstName},
    {&TCustomerInfo::LastName, &CustomerInput::LastName},
    {&TCustomerInfo::Company, &CustomerInput::Company},
    {&TCustomerInfo::Address1, &CustomerInput::Address1},
    {&TCustomerInfo::Address2, &CustomerInput::Address2},
    {&TCustomerInfo::Address3, &CustomerInput::Address3},
    {&TCustomerInfo::City, &CustomerInput::City},
    {&TCustomerInfo::Province, &CustomerInput::Province},
    {&TCustomerInfo::PostalCode, &CustomerInput::PostalCode},
    {&TCustomerInfo::EMailAddress, &CustomerInput::EMailAddress},
    {&TCustomerInfo::PhoneNumber, &CustomerInput::PhoneNumber},
    {&TCustomerInfo::Extension, &CustomerInput::Extension},
    {&TCustomerInfo::FaxNumber, &CustomerInput::FaxNumber},
};

constexpr std::string_view kStateCodes[] = {
    "AK", "AL", "AR", "AS", "AZ", "CA", "CM", "CO", "CT", "DC", "DE", "FL", "GA", "GU", "HI",
    "IA", "ID", "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT",
    "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA", "PR", "RI", "SC",
    "SD", "TN", "TT", "TX", "UT", "VA", "VI", "VT", "WA", "WI", "WV", "WY",
};
// Stops the build when a code is added or dropped without the count being changed too.
static_assert(std::size(kStateCodes) == 57);

constexpr const char* kRequiredTemplate = "A valid \"%s\" value is required";
constexpr const char* kFullNameMessage = "Please enter your FULL NAME, without abbreviations!";

// Does not return, so the code after a failed check can rely on the rule having held.
[[noreturn]] void Fail(const char* fieldName) {
    throw EKDWError(Format(kRequiredTemplate, {std::string(fieldName)}));
}

void Require(const std::string& value, const char* fieldName) {
    if (value.empty()) Fail(fieldName);
}

// Compares character codes directly, so the result does not depend on the locale and characters
// outside ASCII are simply not digits.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsValidStateCode(const std::string& code) {
    return std::find(std::begin(kStateCodes), std::end(kStateCodes), code) != std::end(kStateCodes);
}

bool IsValidPostalCode(const std::string& code) {
    // With the length settled first, a five-character code never reaches the hyphen position, and
    // a ten-character one must have it.
    if (code.size() != 5 && code.size() != 10) return false;
    for (size_t i = 0; i < code.size(); ++i) {
        // The hyphen belongs at the sixth position of the long form and nowhere else.
        const bool hyphenPlace = i == 5;
        if (hyphenPlace ? code[i] != '-' : !IsDigit(code[i])) return false;
    }
    return true;
}

bool FormatPhoneNumber(std::string& field) {
    std::string digits;
    // "(555) 123-4567" leaves ten digits and becomes "555-123-4567"; with a leading 1 there are
    // eleven, and the number is refused.
    std::copy_if(field.begin(), field.end(), std::back_inserter(digits), IsDigit);
    if (digits.size() != 10) return false;
    field = digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6);
    return true;
}

// Fills the whole record first and checks it afterwards, so the rules see trimmed and cut values.
// The order of the checks decides which message the host gets when several fields are wrong.
// Rewritten phone numbers go into the returned record; the input stays as it was.
TCustomerInfo BuildCustomerInfo(const CustomerInput& in, int16_t homeCountryId,
                                const std::function<bool(int16_t)>& countryExists) {
    TCustomerInfo c;
    for (const TextField& f : kTextFields) c.*f.field = Trim(in.*f.input);
    // Cut after trimming, so that leading blanks do not use up a field's width.
    CutToRecordWidths(c);
    // Taken without trimming; an empty text is stored as 0.
    c.Initial = in.Initial.empty() ? 0 : in.Initial[0];
    // Reduced before the country checks, which therefore judge the id as stored: 65537 becomes 1.
    c.CountryId = static_cast<int16_t>(static_cast<uint16_t>(in.CountryId));

    // Done before the Address2 rule for foreign addresses, so a host that filled only Address3
    // passes it.
    if (c.Address2.empty() && !c.Address3.empty()) std::swap(c.Address2, c.Address3);

    Require(c.FirstName, "FirstName");
    Require(c.LastName, "LastName");
    // Empty names have already failed above, so this catches names of exactly one character.
    if (c.FirstName.size() == 1 || c.LastName.size() == 1) throw EKDWError(kFullNameMessage);
    if (!countryExists(c.CountryId)) Fail("CountryId");
    Require(c.Address1, "Address1");

    const bool domestic = c.CountryId == homeCountryId;
    if (domestic) {
        Require(c.City, "City");
        Require(c.Province, "Province");
        if (!IsValidStateCode(c.Province)) Fail("Province");
        Require(c.PostalCode, "PostalCode");
        if (!IsValidPostalCode(c.PostalCode)) Fail("PostalCode");
    } else {
        // Outside the home country the second address line is required instead, and city, province
        // and postal code may stay empty.
        Require(c.Address2, "Address2");
    }

    Require(c.EMailAddress, "EMailAddress");
    const size_t at = c.EMailAddress.find('@');
    // Needs at least one character on both sides of the first @: "a@b" passes, "@b" and "a@" fail.
    if (at == std::string::npos || at == 0 || at + 1 == c.EMailAddress.size()) Fail("EMailAddress");

    Require(c.PhoneNumber, "PhoneNumber");
    // Foreign numbers are kept as given, as the ten-digit form applies only at home.
    if (domestic) {
        if (!FormatPhoneNumber(c.PhoneNumber)) Fail("PhoneNumber");
        // The misspelt field name is the message the hosts have always received.
        if (!c.FaxNumber.empty() && !FormatPhoneNumber(c.FaxNumber)) Fail("FaxeNumber");
    }
    return c;
}

}  // namespace kdw
