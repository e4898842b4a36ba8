// The customer record: US address checks and the rules for host input.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/kdw_error.h"
#include "core/customer_info.h"

namespace kdw {
namespace {

// ---- shared address checks ----

TEST(CustomerInfo, StateCodes) {
    // Besides the states, the list has DC and territory codes such as GU, PR and VI.
    const char* valid[] = {"AK", "AL", "AR", "AS", "AZ", "CA", "CM", "CO", "CT", "DC", "DE", "FL", "GA", "GU", "HI",
                           "IA", "ID", "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT",
                           "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA", "PR", "RI", "SC",
                           "SD", "TN", "TT", "TX", "UT", "VA", "VI", "VT", "WA", "WI", "WV", "WY"};
    for (const char* code : valid) EXPECT_TRUE(IsValidStateCode(code)) << code;
    // The comparison is exact: lower case, a leading blank or a third letter makes a code invalid,
    // and well-formed pairs that are not in the list, such as "ON", are refused.
    for (const char* code : {"", "C", "ca", "Ca", "CAL", " CA", "XX", "UK", "ON", "BC", "AA", "ZZ"})
        EXPECT_FALSE(IsValidStateCode(code)) << code;
}

// Two shapes pass: five digits, or five digits, a hyphen and four digits. Only the shape is
// checked, so "00000-0000" is valid. Several refused codes have the right length of ten and fail
// on one position: "6270-51234" has its hyphen one place early, and "62704--234" has a second
// hyphen where a digit belongs.
TEST(CustomerInfo, PostalCodes) {
    struct Case {
        const char* code;
        bool valid;
    } const cases[] = {
        {"62704", true},       {"62704-1234", true},  {"00000-0000", true},  {"6270", false},
        {"627041234", false},  {"62704 1234", false}, {"6270-51234", false}, {"62704-123", false},
        {"62704-12345", false}, {"6270A", false},     {"-6270", false},      {"62704-", false},
        {"62704-12-4", false}, {"62704--234", false}, {"", false},           {"6270412345", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidPostalCode(c.code), c.valid) << c.code;
}

// Everything but the digits is ignored, and exactly ten of them are regrouped as 3-3-4. A leading
// 1 is not dropped, so "1 (217) 555-0142" has eleven digits and is refused.
TEST(CustomerInfo, PhoneNumbers) {
    struct Case {
        const char* in;
        bool ok;
        const char* out;
    } const cases[] = {
        {"(217) 555.0142", true, "217-555-0142"},
        {"2175550142", true, "217-555-0142"},
        {"217-555-0142", true, "217-555-0142"},
        {"tel 217/555 01 42", true, "217-555-0142"},
        {"555-0142", false, "555-0142"},
        {"1 (217) 555-0142", false, "1 (217) 555-0142"},
        {"", false, ""},
        {"no digits", false, "no digits"},
    };
    for (const Case& c : cases) {
        // FormatPhoneNumber rewrites its argument in place, so each case works on its own copy.
        std::string field = c.in;
        EXPECT_EQ(FormatPhoneNumber(field), c.ok) << c.in;
        // This is checked for refused numbers too: they must keep their text exactly as it was.
        EXPECT_EQ(field, c.out) << c.in;
    }
}

// ---- host input rules ----

constexpr int16_t kHome = 1;
// It is any id other than kHome that is in the country list; the rules for foreign addresses apply
// to it.
constexpr int16_t kKorea = 44;

// The home country has to be in the list as well, because domestic input passes the same check. 99
// is absent and serves as the unknown country.
bool InCountryList(int16_t id) { return std::set<int16_t>{kHome, kKorea, 49}.count(id) != 0; }

// A valid starting point that the cases change in one or two fields. The phone number is
// deliberately not in its stored form, so even the unchanged case shows the reformatting.
CustomerInput DomesticInput() {
    CustomerInput in;
    in.FirstName = "Jonathan";
    in.Initial = "Q";
    in.LastName = "Whitfield";
    in.Company = "Acme";
    in.CountryId = kHome;
    in.Address1 = "12 Elm Street";
    in.City = "Springfield";
    in.Province = "IL";
    in.PostalCode = "62704";
    in.EMailAddress = "jw@example.com";
    in.PhoneNumber = "(217) 555.0142";
    in.Extension = "12";
    return in;
}

// What DomesticInput must turn into: the initial becomes a single character and the phone number
// reads 217-555-0142. The other texts are already trimmed and short enough to stay as they are.
TCustomerInfo DomesticRecord() {
    TCustomerInfo c;
    c.FirstName = "Jonathan";
    c.Initial = 'Q';
    c.LastName = "Whitfield";
    c.Company = "Acme";
    c.CountryId = kHome;
    c.Address1 = "12 Elm Street";
    c.City = "Springfield";
    c.Province = "IL";
    c.PostalCode = "62704";
    c.EMailAddress = "jw@example.com";
    c.PhoneNumber = "217-555-0142";
    c.Extension = "12";
    return c;
}

// City, province and postal code are emptied because they are required only in the home country,
// while Address2 is filled because a foreign address needs it.
CustomerInput ForeignInput() {
    CustomerInput in = DomesticInput();
    in.CountryId = kKorea;
    in.Address1 = "3 Hill Road";
    in.Address2 = "Seoul";
    in.City = "";
    in.Province = "";
    in.PostalCode = "";
    in.PhoneNumber = "+82 (2) 555.0142";
    return in;
}

// The phone number stays as typed. It happens to have ten digits, so it would become 822-555-0142
// if the domestic formatting were applied to it by mistake.
TCustomerInfo ForeignRecord() {
    TCustomerInfo c = DomesticRecord();
    c.CountryId = kKorea;
    c.Address1 = "3 Hill Road";
    c.Address2 = "Seoul";
    c.City = "";
    c.Province = "";
    c.PostalCode = "";
    c.PhoneNumber = "+82 (2) 555.0142";
    return c;
}

// Fixes the home country and the country list for the tables, so a case becomes domestic or
// foreign through its CountryId alone.
TCustomerInfo Build(const CustomerInput& in) { return BuildCustomerInfo(in, kHome, InCountryList); }

// The field name is part of the message, so the expected text also tells which rule refused the
// input.
std::string Required(const char* field) { return std::string("A valid \"") + field + "\" value is required"; }
const std::string kFullName = "Please enter your FULL NAME, without abbreviations!";

// One refused input: the change is applied to a fresh valid input, and message is the full text
// that must result.
struct Refused {
    const char* what;
    bool domestic;
    std::function<void(CustomerInput&)> change;
    std::string message;
};

// The rules run in a fixed order and the first one broken supplies the message. Cases that break
// two rules pin that order: both names come before the full-name rule, the country before the
// address, and the province before the e-mail.
TEST(CustomerInfo, FirstFailingRuleGivesItsMessage) {
    // Values are trimmed before they are judged: "  J \t" counts as one letter and " jw@ " as
    // ending with the at-sign. Trimming also removes zero characters, so the blank first name is
    // built with an explicit length of 6; otherwise the text would end at its \0. An e-mail
    // address needs an at-sign with something on both sides. Phone and fax numbers are held to ten
    // digits only for domestic customers.
    const Refused cases[] = {
        {"empty first name", true, [](CustomerInput& i) { i.FirstName = ""; }, Required("FirstName")},
        {"blank first name", true, [](CustomerInput& i) { i.FirstName = std::string(" \t\r\n\0 ", 6); },
         Required("FirstName")},
        {"empty last name", false, [](CustomerInput& i) { i.LastName = ""; }, Required("LastName")},
        {"one-letter first name", true, [](CustomerInput& i) { i.FirstName = "J"; }, kFullName},
        {"one-letter last name", false, [](CustomerInput& i) { i.LastName = "W"; }, kFullName},
        {"one letter after trimming", true, [](CustomerInput& i) { i.FirstName = "  J \t"; }, kFullName},
        {"both names checked before the full name rule", true,
         [](CustomerInput& i) { i.FirstName = "J"; i.LastName = ""; }, Required("LastName")},
        {"unknown country", true, [](CustomerInput& i) { i.CountryId = 99; }, Required("CountryId")},
        {"country checked before the address", true,
         [](CustomerInput& i) { i.CountryId = 99; i.Address1 = ""; }, Required("CountryId")},
        {"empty address line 1", true, [](CustomerInput& i) { i.Address1 = " "; }, Required("Address1")},
        {"domestic empty city", true, [](CustomerInput& i) { i.City = ""; }, Required("City")},
        {"domestic empty province", true, [](CustomerInput& i) { i.Province = ""; }, Required("Province")},
        {"domestic lower-case province", true, [](CustomerInput& i) { i.Province = "il"; }, Required("Province")},
        {"domestic unknown province", true, [](CustomerInput& i) { i.Province = "XX"; }, Required("Province")},
        {"domestic one-letter province", true, [](CustomerInput& i) { i.Province = "I"; }, Required("Province")},
        {"domestic empty postal code", true, [](CustomerInput& i) { i.PostalCode = ""; }, Required("PostalCode")},
        {"four-digit postal code", true, [](CustomerInput& i) { i.PostalCode = "6270"; }, Required("PostalCode")},
        {"nine digits without hyphen", true, [](CustomerInput& i) { i.PostalCode = "627041234"; },
         Required("PostalCode")},
        {"blank in place of the hyphen", true, [](CustomerInput& i) { i.PostalCode = "62704 1234"; },
         Required("PostalCode")},
        {"hyphen at the fifth position", true, [](CustomerInput& i) { i.PostalCode = "6270-51234"; },
         Required("PostalCode")},
        {"province checked before e-mail", true,
         [](CustomerInput& i) { i.Province = "ZZ"; i.EMailAddress = ""; }, Required("Province")},
        {"foreign empty address line 2", false, [](CustomerInput& i) { i.Address2 = ""; }, Required("Address2")},
        {"empty e-mail", true, [](CustomerInput& i) { i.EMailAddress = ""; }, Required("EMailAddress")},
        {"e-mail without at-sign", false, [](CustomerInput& i) { i.EMailAddress = "jw.example.com"; },
         Required("EMailAddress")},
        {"e-mail starting with at-sign", true, [](CustomerInput& i) { i.EMailAddress = "@example.com"; },
         Required("EMailAddress")},
        {"e-mail ending with at-sign", true, [](CustomerInput& i) { i.EMailAddress = " jw@ "; },
         Required("EMailAddress")},
        {"domestic empty phone", true, [](CustomerInput& i) { i.PhoneNumber = ""; }, Required("PhoneNumber")},
        {"foreign empty phone", false, [](CustomerInput& i) { i.PhoneNumber = "\t"; }, Required("PhoneNumber")},
        {"domestic seven-digit phone", true, [](CustomerInput& i) { i.PhoneNumber = "555-0142"; },
         Required("PhoneNumber")},
        {"domestic eleven-digit phone", true, [](CustomerInput& i) { i.PhoneNumber = "1 217 555 0142"; },
         Required("PhoneNumber")},
        {"domestic bad fax", true, [](CustomerInput& i) { i.FaxNumber = "555-0199"; }, Required("FaxeNumber")},
    };
    for (const Refused& c : cases) {
        // Each case gets a new input, so no change carries over into the next one.
        CustomerInput in = c.domestic ? DomesticInput() : ForeignInput();
        c.change(in);
        // This stays in place if Build throws nothing, and the comparison then fails with the name
        // of the case.
        std::string message = "(accepted)";
        try {
            Build(in);
        } catch (const EKDWError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message) << c.what;
    }
}

// One accepted input, described by two changes: one to the input and one to the record expected
// from it. A case whose second function is empty must be stored like the unchanged input.
struct Accepted {
    const char* what;
    bool domestic;
    std::function<void(CustomerInput&)> change;
    std::function<void(TCustomerInfo&)> stored;  // the difference from the unchanged record
};

// Texts are trimmed first, then cut to the size of their field, and only then checked. So "ILL"
// passes as "IL" and "62704-12345" as "62704-1234", although IsValidPostalCode refuses the uncut
// code.
TEST(CustomerInfo, AcceptedInputIsStoredTrimmedCutAndFormatted) {
    const Accepted cases[] = {
        {"unchanged domestic", true, [](CustomerInput&) {}, [](TCustomerInfo&) {}},
        {"unchanged foreign", false, [](CustomerInput&) {}, [](TCustomerInfo&) {}},
        {"20-character first name cut to 14", true,
         [](CustomerInput& i) { i.FirstName = "Maximilianusjohannes"; },
         [](TCustomerInfo& c) { c.FirstName = "Maximilianusjo"; }},
        {"trimmed before cutting", true,
         [](CustomerInput& i) { i.FirstName = std::string("\0\t          Maximilian\r\n", 24); },
         [](TCustomerInfo& c) { c.FirstName = "Maximilian"; }},
        {"ANSI letters are not trimmed", true,
         [](CustomerInput& i) { i.FirstName = "\xC9mile"; i.LastName = "Dupr\xE9"; },
         [](TCustomerInfo& c) { c.FirstName = "\xC9mile"; c.LastName = "Dupr\xE9"; }},
        {"two-letter names", true, [](CustomerInput& i) { i.FirstName = "Al"; i.LastName = "Wu"; },
         [](TCustomerInfo& c) { c.FirstName = "Al"; c.LastName = "Wu"; }},
        {"no initial", true, [](CustomerInput& i) { i.Initial = ""; }, [](TCustomerInfo& c) { c.Initial = 0; }},
        {"initial is the first character, untrimmed", true, [](CustomerInput& i) { i.Initial = " R"; },
         [](TCustomerInfo& c) { c.Initial = ' '; }},
        {"initial from a longer text", true, [](CustomerInput& i) { i.Initial = "Robert"; },
         [](TCustomerInfo& c) { c.Initial = 'R'; }},
        {"country id uses the low 16 bits", true, [](CustomerInput& i) { i.CountryId = 0x10000 + kHome; },
         [](TCustomerInfo&) {}},
        {"foreign line 3 moves up to line 2", false,
         [](CustomerInput& i) { i.Address2 = " "; i.Address3 = "Gangnam-gu"; },
         [](TCustomerInfo& c) { c.Address2 = "Gangnam-gu"; }},
        {"domestic line 3 moves up as well", true, [](CustomerInput& i) { i.Address3 = "Apt 2"; },
         [](TCustomerInfo& c) { c.Address2 = "Apt 2"; }},
        {"both lines kept when line 2 is filled", false, [](CustomerInput& i) { i.Address3 = "Korea"; },
         [](TCustomerInfo& c) { c.Address3 = "Korea"; }},
        {"three-letter province cut to a code", true, [](CustomerInput& i) { i.Province = "ILL"; },
         [](TCustomerInfo&) {}},
        {"long postal code", true, [](CustomerInput& i) { i.PostalCode = "62704-1234"; },
         [](TCustomerInfo& c) { c.PostalCode = "62704-1234"; }},
        {"postal code cut to ten", true, [](CustomerInput& i) { i.PostalCode = "62704-12345"; },
         [](TCustomerInfo& c) { c.PostalCode = "62704-1234"; }},
        {"foreign address parts are not checked", false,
         [](CustomerInput& i) { i.City = "Seoul"; i.Province = "gyeonggi"; i.PostalCode = "06236"; },
         [](TCustomerInfo& c) { c.City = "Seoul"; c.Province = "gy"; c.PostalCode = "06236"; }},
        {"shortest e-mail", true, [](CustomerInput& i) { i.EMailAddress = "a@b"; },
         [](TCustomerInfo& c) { c.EMailAddress = "a@b"; }},
        {"domestic phone and fax reformatted", true,
         [](CustomerInput& i) { i.PhoneNumber = " 217.555.0100 "; i.FaxNumber = "(217) 555 0199"; },
         [](TCustomerInfo& c) { c.PhoneNumber = "217-555-0100"; c.FaxNumber = "217-555-0199"; }},
        {"foreign phone and fax as typed", false,
         [](CustomerInput& i) { i.FaxNumber = " 12 "; },
         [](TCustomerInfo& c) { c.FaxNumber = "12"; }},
        {"optional texts cut", true,
         [](CustomerInput& i) { i.Company = std::string(40, 'c'); i.Extension = "1234567"; },
         [](TCustomerInfo& c) { c.Company = std::string(32, 'c'); c.Extension = "12345"; }},
    };
    for (const Accepted& c : cases) {
        CustomerInput in = c.domestic ? DomesticInput() : ForeignInput();
        c.change(in);
        // The expected record starts from the same kind of customer as the input, so a case needs
        // to state only what differs.
        TCustomerInfo expected = c.domestic ? DomesticRecord() : ForeignRecord();
        c.stored(expected);
        TCustomerInfo got;
        try {
            got = Build(in);
        } catch (const EKDWError& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
            // Without a record there is nothing to compare. The refusal has been reported, and the
            // remaining cases still run.
            continue;
        }
        EXPECT_EQ(got, expected) << c.what;
        // The round trip through the fixed-size record shows that each stored text was cut short
        // enough for its field: the record read back must equal the one that was built.
        std::array<uint8_t, kCustomerRecordSize> record{};
        EncodeCustomerRecord(got, record, 0);
        EXPECT_EQ(DecodeCustomerRecord(record, 0), got) << c.what << ": fits its record";
    }
}

// The id is reduced to 16 bits before the list is asked, so the lookup and the stored record
// cannot disagree about the country.
TEST(CustomerInfo, CountryListIsAskedAboutTheStoredId) {
    std::vector<int16_t> asked;
    CustomerInput in = ForeignInput();
    in.CountryId = -65536 + kKorea;  // low 16 bits: 44
    // BuildCustomerInfo is called directly because the callback has to record the ids it is asked
    // about.
    const TCustomerInfo c = BuildCustomerInfo(in, kHome, [&](int16_t id) {
        asked.push_back(id);
        return InCountryList(id);
    });
    // The list is asked exactly once, and with 44 rather than the wide number from the input.
    EXPECT_EQ(asked, std::vector<int16_t>{kKorea});
    EXPECT_EQ(c.CountryId, kKorea);
}

}  // namespace
}  // namespace kdw
