// The customer page model: layouts, exit rewrites, every check message with its focused field,
// and the record it stores and loads.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pricing/country_list.h"
#include "wizard/customer_page.h"

namespace kdw {
namespace {

using F = CustomerField;
// Both ids must match entries in the list that MakePage builds. kHome is also passed as the page's
// home country, so selecting it gives the domestic layout, while kCanada stands for a foreign
// country throughout these tests.
constexpr int16_t kHome = 1;
constexpr int16_t kCanada = 7;

// The entries are deliberately usable as a sort test too: United States, Canada, Korea is not name
// order, and CountriesAreSortedByName relies on that. The sample address is both quoted in the
// e-mail error message and refused when a customer enters it.
CustomerPage MakePage(bool eMailRequired = false) {
    return CustomerPage({{1, "United States"}, {7, "Canada"}, {44, "Korea, Republic of"}}, kHome, eMailRequired,
                        "jdoe@isp.example");
}

// A domestic customer that passes every check.
void FillDomestic(CustomerPage& p) {
    // The country is chosen and its change event replayed before the other fields are filled, so
    // the domestic layout is in force by the time City, Province and PostalCode get their text.
    p.SelectCountryId(kHome);
    p.CountryChange();
    p.SetText(F::FirstName, "Alice");
    p.SetText(F::LastName, "Walker");
    p.SetText(F::Address1, "12 Main Street");
    p.SetText(F::City, "Albany");
    p.SetText(F::Province, "NY");
    p.SetText(F::PostalCode, "12207");
    p.SetText(F::EMailAddress, "alice@example.com");
    p.SetText(F::PhoneNumber, "518-555-0100");
}

// City, Province and PostalCode stay empty here, since the foreign layout hides them and a foreign
// customer passes without them. Address2 takes their place as a required line. The phone number
// has a plus sign and eleven digits, which the domestic format would not accept.
void FillForeign(CustomerPage& p) {
    p.SelectCountryId(kCanada);
    p.CountryChange();
    p.SetText(F::FirstName, "Bruno");
    p.SetText(F::LastName, "Tremblay");
    p.SetText(F::Address1, "1 Rue Principale");
    p.SetText(F::Address2, "Montreal QC");
    p.SetText(F::EMailAddress, "bruno@example.ca");
    p.SetText(F::PhoneNumber, "+1 514 555 0100");
}

// Every row of kChecks starts from one of these two customers, so both must pass untouched.
// Otherwise a failure in the table could come from the base data instead of from the row's edits.
TEST(CustomerPage, CompleteCustomersPass) {
    CustomerPage domestic = MakePage();
    FillDomestic(domestic);
    EXPECT_EQ(domestic.CheckCustomer(), std::nullopt);
    CustomerPage foreign = MakePage();
    FillForeign(foreign);
    EXPECT_EQ(foreign.CheckCustomer(), std::nullopt);
}

// One failing customer: start from the domestic or the foreign base, apply the edits in order,
// then expect this focus and message. eMailRequired stands last with a default so that rows can
// leave it out.
struct CheckCase {
    const char* name;
    bool domestic;
    std::vector<std::pair<F, std::string>> edits;
    F focus;
    std::string message;
    bool eMailRequired = false;
};

const std::string kBadPhone = "A valid PHONE NUMBER (in ###-###-#### format) is required!";
const std::string kBadFax = "A valid FAX NUMBER (in ###-###-#### format) is required!";
// The address in this text is the sample passed by MakePage, so the two have to change together.
const std::string kBadEMail = "A valid EMAIL ADDRESS is required (ie. jdoe@isp.example)!";

// Rows with two bad fields fix the order of the checks, because only the first failure is
// reported. With first name "J" and last name "S" the focus goes to FirstName; with last name "S"
// and no country it goes to LastName, so names are checked before the country. The message
// constants must stay defined above this table: objects in one source file are initialised in
// order of definition, and the rows copy those strings.
const CheckCase kChecks[] = {
    {"FirstNameRequired", true, {{F::FirstName, ""}}, F::FirstName, "The FIRST NAME field is required!"},
    {"FirstNameBlanksOnly", true, {{F::FirstName, "  \t"}}, F::FirstName, "The FIRST NAME field is required!"},
    {"LastNameRequired", true, {{F::LastName, " "}}, F::LastName, "The LAST NAME field is required!"},
    {"FirstNameBeforeLastName", true, {{F::FirstName, ""}, {F::LastName, ""}}, F::FirstName,
     "The FIRST NAME field is required!"},
    {"OneLetterFirstName", true, {{F::FirstName, "J"}, {F::LastName, "Smith"}}, F::FirstName,
     "Please enter your FULL NAME, without abbreviations!"},
    {"OneLetterLastName", true, {{F::LastName, "S"}}, F::LastName,
     "Please enter your FULL NAME, without abbreviations!"},
    {"BothOneLetterFocusesFirst", true, {{F::FirstName, "J"}, {F::LastName, "S"}}, F::FirstName,
     "Please enter your FULL NAME, without abbreviations!"},
    {"NamesBeforeCountry", true, {{F::LastName, "S"}, {F::Country, ""}}, F::LastName,
     "Please enter your FULL NAME, without abbreviations!"},
    {"CountryRequired", true, {{F::Country, ""}}, F::Country, "The COUNTRY field is required!"},
    {"CountryNamingNoEntry", false, {{F::Country, "Atlantis"}}, F::Country, "The COUNTRY field is required!"},
    {"Address1Required", true, {{F::Address1, ""}}, F::Address1, "The ADDRESS (LINE #1) field is required!"},
    {"CityRequired", true, {{F::City, ""}}, F::City, "The CITY field is required!"},
    {"ProvinceRequired", true, {{F::Province, ""}}, F::Province, "The STATE/PROVINCE field is required!"},
    {"ProvinceUnknown", true, {{F::Province, "XX"}}, F::Province, "A valid STATE/PROVINCE is required!"},
    {"ProvinceLowerCase", true, {{F::Province, "ny"}}, F::Province, "A valid STATE/PROVINCE is required!"},
    {"PostalCodeRequired", true, {{F::PostalCode, ""}}, F::PostalCode, "The POSTAL CODE field is required!"},
    {"PostalCodeFourDigits", true, {{F::PostalCode, "1220"}}, F::PostalCode, "A valid POSTAL CODE is required!"},
    {"PostalCodeHyphenMisplaced", true, {{F::PostalCode, "1220-71234"}}, F::PostalCode,
     "A valid POSTAL CODE is required!"},
    {"ForeignAddress2Required", false, {{F::Address2, ""}}, F::Address2, "The ADDRESS (LINE #2) field is required!"},
    {"SampleEMail", true, {{F::EMailAddress, "jdoe@isp.example"}}, F::EMailAddress,
     "Please enter your own E-Mail Address!"},
    {"SampleEMailEvenWhenNotRequired", false, {{F::EMailAddress, "jdoe@isp.example"}}, F::EMailAddress,
     "Please enter your own E-Mail Address!"},
    {"EMailWithoutAt", true, {{F::EMailAddress, "alice.example.com"}}, F::EMailAddress, kBadEMail},
    {"EMailStartsWithAt", true, {{F::EMailAddress, "@example.com"}}, F::EMailAddress, kBadEMail},
    {"EMailEndsWithAt", true, {{F::EMailAddress, "alice@"}}, F::EMailAddress, kBadEMail},
    {"EMailEmptyButRequired", true, {{F::EMailAddress, ""}}, F::EMailAddress, kBadEMail, true},
    {"PhoneRequired", true, {{F::PhoneNumber, ""}}, F::PhoneNumber, "The PHONE NUMBER field is required!"},
    {"ForeignPhoneRequired", false, {{F::PhoneNumber, " "}}, F::PhoneNumber, "The PHONE NUMBER field is required!"},
    {"DomesticSevenDigitPhone", true, {{F::PhoneNumber, "555-1234"}}, F::PhoneNumber, kBadPhone},
    {"DomesticShortFax", true, {{F::FaxNumber, "555-1234"}}, F::FaxNumber, kBadFax},
};

// The fixture holds no state. Each row runs as its own test with a fresh page, so an edit in one
// row cannot leak into another.
class CustomerPageChecks : public testing::TestWithParam<CheckCase> {};

TEST_P(CustomerPageChecks, FailWithTheirMessageAndFocus) {
    const CheckCase& c = GetParam();
    CustomerPage page = MakePage(c.eMailRequired);
    // The base customer must go in before the edits, since filling sets the same fields and would
    // overwrite them.
    if (c.domestic) FillDomestic(page);
    else FillForeign(page);
    // Text is set directly, with no exit or change method called afterwards. CheckCustomer
    // therefore has to find the fault in the raw text: the lower-case "ny" stays as typed and is
    // refused, and a Country of "Atlantis" fails just like an empty one.
    for (const auto& [field, text] : c.edits) page.SetText(field, text);
    const auto failure = page.CheckCustomer();
    // ASSERT ends the test here when the check passes, because the next lines dereference the
    // optional.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->focus, c.focus);
    EXPECT_EQ(failure->message, c.message);
}

// The row's name becomes part of the test name, so it must be unique within the table and consist
// of letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(CustomerPage, CustomerPageChecks, testing::ValuesIn(kChecks),
                         [](const testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

// Each row sits just on the accepted side of a rule that kChecks tests from the other side. An
// empty e-mail passes here because MakePage leaves it optional, two letters suffice for a name
// where one does not, and a foreign phone number of "12" passes although a domestic "555-1234"
// fails.
TEST(CustomerPage, PassingEdgeCases) {
    struct Case { const char* name; bool domestic; std::vector<std::pair<F, std::string>> edits; };
    const Case cases[] = {
        {"EmptyEMailNotRequired", true, {{F::EMailAddress, ""}}},
        {"ShortestEMail", true, {{F::EMailAddress, "a@b"}}},
        {"ZipPlusFour", true, {{F::PostalCode, "12207-1234"}}},
        {"ForeignPhoneAsTyped", false, {{F::PhoneNumber, "12"}}},
        {"ForeignAddress3MovesUp", false, {{F::Address2, ""}, {F::Address3, "Montreal QC"}}},
        {"SixteenCharacterFirstName", true, {{F::FirstName, "Bartholomewsonny"}}},
        {"TwoLetterNames", true, {{F::FirstName, "Al"}, {F::LastName, "Wu"}}},
    };
    for (const Case& c : cases) {
        CustomerPage page = MakePage();
        if (c.domestic) FillDomestic(page);
        else FillForeign(page);
        for (const auto& [field, text] : c.edits) page.SetText(field, text);
        // EXPECT with the row's name lets the remaining rows run after a failure and tells which
        // one broke.
        EXPECT_EQ(page.CheckCustomer(), std::nullopt) << c.name;
    }
}

// CheckCustomer changes the page as well as judging it. An empty Address2 is filled from Address3
// before any check runs, so the move remains visible even when the check then fails on another
// field.
TEST(CustomerPage, Address3MovesUpBeforeTheChecks) {
    CustomerPage page = MakePage();
    FillForeign(page);
    page.SetText(F::Address2, "");
    page.SetText(F::Address3, "Montreal QC");
    page.SetText(F::FirstName, "");  // fails after the move
    ASSERT_TRUE(page.CheckCustomer());
    // Address3 must end up empty as well: the line is moved, not copied, or the address would show
    // the same text twice.
    EXPECT_EQ(page.Text(F::Address2), "Montreal QC");
    EXPECT_EQ(page.Text(F::Address3), "");
}

// Neither PhoneNumberExit nor FaxNumberExit is called, so the dashed form in the record cannot
// come from leaving the fields. It covers the customer who presses on without an exit event:
// "(212) 555.1234" holds ten digits and is stored as "212-555-1234".
TEST(CustomerPage, PassingDomesticCheckStoresFormattedNumbers) {
    CustomerPage page = MakePage();
    FillDomestic(page);
    page.SetText(F::PhoneNumber, "(212) 555.1234");
    page.SetText(F::FaxNumber, "212 555 9876");
    // The check has to come before StoreCustomer, since it is the passing check whose effect on
    // the numbers is tested.
    ASSERT_EQ(page.CheckCustomer(), std::nullopt);
    EXPECT_EQ(page.StoreCustomer().PhoneNumber, "212-555-1234");
    EXPECT_EQ(page.StoreCustomer().FaxNumber, "212-555-9876");
}

// The third row has two forms, City with Province and PostalCode, or Address3 alone. Label, focus
// target and visible fields have to switch together; otherwise the label would lead to a hidden
// field. The test goes from domestic to foreign on one page, so it also covers fields that were
// visible before.
TEST(CustomerPage, LayoutFollowsTheCountry) {
    CustomerPage page = MakePage();
    page.SelectCountryId(kHome);
    page.CountryChange();
    EXPECT_TRUE(page.Domestic());
    EXPECT_EQ(page.ThirdRowLabel(), "City/St/&Zip:");
    EXPECT_EQ(page.ThirdRowTarget(), F::City);
    for (F f : {F::City, F::Province, F::PostalCode}) EXPECT_TRUE(page.Visible(f));
    EXPECT_FALSE(page.Visible(F::Address3));
    page.SelectCountryId(kCanada);
    page.CountryChange();
    EXPECT_FALSE(page.Domestic());
    EXPECT_EQ(page.ThirdRowLabel(), "Address &3:");
    EXPECT_EQ(page.ThirdRowTarget(), F::Address3);
    for (F f : {F::City, F::Province, F::PostalCode}) EXPECT_FALSE(page.Visible(f));
    EXPECT_TRUE(page.Visible(F::Address3));
}

// Hidden fields are emptied in both directions, so text the user can no longer see does not
// linger. Going to Canada clears City, Province and PostalCode; coming back clears Address3.
TEST(CustomerPage, LeavingTheCountryEmptiesTheHiddenLayout) {
    CustomerPage page = MakePage();
    FillDomestic(page);
    page.SetText(F::Country, "Canada");  // typed into the list
    // CountryExit has to resolve the typed name to an entry itself, since no SelectCountryId call
    // precedes it. The layout turning foreign shows that "Canada" was found.
    page.CountryExit();
    EXPECT_FALSE(page.Domestic());
    EXPECT_EQ(page.Text(F::City), "");
    EXPECT_EQ(page.Text(F::Province), "");
    EXPECT_EQ(page.Text(F::PostalCode), "");
    page.SetText(F::Address3, "Suite 4");
    page.SelectCountryId(kHome);
    page.CountryExit();
    EXPECT_TRUE(page.Domestic());
    EXPECT_EQ(page.Text(F::Address3), "");
}

// A name outside the list must leave no selection at all, not the previous or the home country, so
// that the check can later report the country as missing.
TEST(CustomerPage, TypedCountryNameThatMatchesNothingSelectsNothing) {
    CustomerPage page = MakePage();
    page.SetText(F::Country, "Atlantis");
    page.CountryExit();
    EXPECT_FALSE(page.SelectedCountry());
}

// A number is rewritten when the country is domestic and the text holds ten digits: "2125551234"
// becomes "212-555-1234". Seven digits are left for the check to refuse, and foreign numbers stay
// as typed.
TEST(CustomerPage, PhoneRewriteOnExit) {
    struct Case { int16_t country; std::string typed; std::string after; };
    const Case cases[] = {
        {kHome, "(212) 555.1234", "212-555-1234"},
        {kHome, "555-1234", "555-1234"},
        {kHome, "2125551234", "212-555-1234"},
        {kCanada, "(212) 555.1234", "(212) 555.1234"},
    };
    for (const Case& c : cases) {
        CustomerPage page = MakePage();
        // CountryChange is not called, so the exit methods must go by the selected country alone.
        page.SelectCountryId(c.country);
        page.SetText(F::PhoneNumber, c.typed);
        page.PhoneNumberExit();
        EXPECT_EQ(page.Text(F::PhoneNumber), c.after) << c.typed;
        // The fax field takes the same text and must give the same result, which keeps the two
        // exit rules from drifting apart.
        page.SetText(F::FaxNumber, c.typed);
        page.FaxNumberExit();
        EXPECT_EQ(page.Text(F::FaxNumber), c.after) << c.typed;
    }
}

// The number is entered while the foreign rule leaves it alone, and no phone exit follows.
// CountryChange itself has to apply the domestic format, or the old text would stay on view.
TEST(CustomerPage, SwitchingToDomesticReformatsTheNumbers) {
    CustomerPage page = MakePage();
    page.SelectCountryId(kCanada);
    page.SetText(F::PhoneNumber, "(212) 555.1234");
    page.SelectCountryId(kHome);
    page.CountryChange();
    EXPECT_EQ(page.Text(F::PhoneNumber), "212-555-1234");
}

// Several fields accept more than the record holds: 16 characters against 14 for the first name,
// 20 against 18 for last name and city, 36 against 32 for company and address. Storing cuts the
// surplus from the end. The e-mail address has 48 in both places and survives whole.
TEST(CustomerPage, StoreCutsEachTextToItsRecordWidth) {
    CustomerPage page = MakePage();
    FillDomestic(page);
    page.SetText(F::FirstName, "Bartholomewsonny");  // 16, the field's limit
    page.SetText(F::Initial, "Q");
    page.SetText(F::LastName, std::string(20, 'L'));
    page.SetText(F::Company, std::string(36, 'C'));
    page.SetText(F::Address1, std::string(36, '1'));
    page.SetText(F::City, std::string(20, 'c'));
    page.SetText(F::EMailAddress, std::string(48, 'e'));
    page.SetText(F::Extension, "12345");
    // No check runs first, so a customer that would fail can still be stored; the e-mail text here
    // has no "@".
    const TCustomerInfo info = page.StoreCustomer();
    EXPECT_EQ(info.FirstName, "Bartholomewson");
    EXPECT_EQ(info.Initial, 'Q');
    EXPECT_EQ(info.LastName.size(), 18u);
    EXPECT_EQ(info.Company.size(), 32u);
    EXPECT_EQ(info.Address1.size(), 32u);
    EXPECT_EQ(info.City.size(), 18u);
    EXPECT_EQ(info.EMailAddress.size(), 48u);
    EXPECT_EQ(info.Extension, "12345");
    EXPECT_EQ(info.CountryId, kHome);
    EXPECT_EQ(info.Province, "NY");
}

// Storing does not trim, although the checks treat a name of blanks alone as empty. The initial is
// a single character in the record, so an empty field needs a value of its own and becomes zero.
TEST(CustomerPage, StoreKeepsBlanksAndAnEmptyInitialIsZero) {
    CustomerPage page = MakePage();
    FillDomestic(page);
    page.SetText(F::FirstName, " Alice ");
    const TCustomerInfo info = page.StoreCustomer();
    EXPECT_EQ(info.FirstName, " Alice ");
    EXPECT_EQ(info.Initial, 0);
}

TEST(CustomerPage, LoadFillsTheFieldsAndPicksTheCountry) {
    TCustomerInfo stored;
    stored.FirstName = "Bruno";
    stored.Initial = 'T';
    stored.LastName = "Tremblay";
    stored.CountryId = kCanada;
    stored.Address1 = "1 Rue Principale";
    // Address2 is left empty on purpose. The comparison with the stored record below then shows
    // that loading and storing do not move Address3 up; that belongs to CheckCustomer.
    stored.Address3 = "Montreal QC";
    stored.PhoneNumber = "5145550100";
    CustomerPage page = MakePage();
    page.LoadCustomer(stored);
    EXPECT_EQ(page.Text(F::Country), "Canada");
    EXPECT_FALSE(page.Domestic());
    EXPECT_EQ(page.Text(F::Initial), "T");
    EXPECT_EQ(page.Text(F::PhoneNumber), "5145550100");  // foreign: as stored
    // Comparing the whole record catches a field that is loaded but not stored, or the reverse,
    // without naming each one.
    EXPECT_EQ(page.StoreCustomer(), stored);

    // A record with no country set falls back to the home country. Its phone number is then
    // formatted on loading, unlike the Canadian one above, which keeps its ten bare digits.
    CustomerPage fresh = MakePage();
    TCustomerInfo empty;
    empty.PhoneNumber = "2125551234";
    fresh.LoadCustomer(empty);
    EXPECT_TRUE(fresh.Domestic());
    EXPECT_EQ(fresh.Text(F::Country), "United States");
    EXPECT_EQ(fresh.Text(F::PhoneNumber), "212-555-1234");
    EXPECT_EQ(fresh.Text(F::Initial), "");
}

TEST(CustomerPage, CountriesAreSortedByName) {
    CustomerPage page = MakePage();
    // ASSERT guards the indexing below, which would read past the end of a shorter list.
    ASSERT_EQ(page.Countries().size(), 3u);
    EXPECT_EQ(page.Countries()[0].name, "Canada");
    EXPECT_EQ(page.Countries()[1].name, "Korea, Republic of");
    EXPECT_EQ(page.Countries()[2].name, "United States");
}

// Names in the 8-bit code page: accented and lower-case names sort among their letters, not
// after "Z"; names that read the same keep one order whatever the configuration's order.
TEST(CustomerPage, CountriesSortAsAPersonReadsThem) {
    // An accented letter sorts as its plain form: \xC5land falls between Afghanistan and Albania,
    // as "Ala" comes before "Alb". The literal is split after \xE7 because a hex escape takes
    // every hex digit that follows and would swallow the "a".
    const std::vector<std::string> sorted = {
        "Afghanistan", "\xC5" "land Islands", "Albania", "algeria", "Costa Rica", "C\xF4te d'Ivoire", "Croatia",
        "CURACAO", "Cura\xE7" "ao", "\xD6sterreich", "Qatar", "r\xE9union", "Romania", "Zimbabwe",
    };
    // The accented form of Curacao stands before the capital one here but after it in the sorted
    // list, so a sort that merely kept the input order for equal names would fail.
    const std::vector<std::string> fileOrder = {
        "Zimbabwe", "r\xE9union", "Cura\xE7" "ao", "Croatia", "\xC5" "land Islands", "Romania", "algeria", "CURACAO",
        "Qatar", "C\xF4te d'Ivoire", "\xD6sterreich", "Albania", "Costa Rica", "Afghanistan",
    };
    std::vector<CountryChoice> choices;
    std::string block;
    // The same names go in by two routes, as choices for the page and as "id,name" lines for
    // CountryList, with ids counted from 1. Both must give the one expected order, so the page and
    // the list cannot sort differently.
    for (size_t i = 0; i < fileOrder.size(); ++i) {
        choices.push_back({static_cast<int16_t>(i + 1), fileOrder[i]});
        block += std::to_string(i + 1) + "," + fileOrder[i] + "\r\n";
    }
    CountryList list;
    list.LoadFromBlock(block);
    std::vector<std::string> listed, shown;
    for (const CountryEntry& e : list.SortedByName()) listed.push_back(e.name);
    const CustomerPage page(choices, 1, false);
    for (const CountryChoice& c : page.Countries()) shown.push_back(c.name);
    EXPECT_EQ(listed, sorted);
    EXPECT_EQ(shown, sorted);
}

TEST(CustomerPage, FieldTableHintsLimitsAndFilters) {
    struct Case { F field; const char* name; const char* hint; int max; const char* chars; TCharCase cc; };
    // The character sets are in upper case even for the lower-case e-mail field, because the
    // filter compares the upper-case form of each character. An empty set accepts everything. The
    // lengths are typing limits and may exceed the record widths tested above.
    const Case cases[] = {
        {F::FirstName, "FirstName", "First Name", 16, "", TCharCase::ecNormal},
        {F::Initial, "Initial", "Initial", 1, "", TCharCase::ecUpperCase},
        {F::LastName, "LastName", "Last Name", 20, "", TCharCase::ecNormal},
        {F::Company, "Company", "Company", 36, "", TCharCase::ecNormal},
        {F::Address3, "Address3", "Address (Line #3)", 36, "", TCharCase::ecNormal},
        {F::City, "City", "City", 20, "", TCharCase::ecNormal},
        {F::Province, "Province", "State/Province", 2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", TCharCase::ecUpperCase},
        {F::PostalCode, "PostalCode", "Postal Code", 10, "1234567890-", TCharCase::ecNormal},
        {F::EMailAddress, "EMailAddress", "E-Mail Address", 48, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890@.-_",
         TCharCase::ecLowerCase},
        {F::PhoneNumber, "PhoneNumber", "Phone Number", 16, "1234567890()-. ", TCharCase::ecNormal},
        {F::Extension, "Extension", "Extension", 5, "1234567890", TCharCase::ecNormal},
        {F::FaxNumber, "FaxNumber", "Fax Number", 16, "1234567890()-. ", TCharCase::ecNormal},
    };
    for (const Case& c : cases) {
        const CustomerFieldInfo& info = InfoOf(c.field);
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ(info.hint, c.hint);
        EXPECT_EQ(info.maxLength, c.max) << c.name;
        EXPECT_EQ(info.validChars, c.chars) << c.name;
        EXPECT_EQ(info.charCase, c.cc) << c.name;
    }
    // The rows above are a selection of the fields, so this count is what ties the table's size to
    // the constant.
    EXPECT_EQ(CustomerFields().size(), kCustomerFieldCount);
}

}  // namespace
}  // namespace kdw
