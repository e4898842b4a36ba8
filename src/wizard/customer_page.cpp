// The customer page model: layouts, exit rewrites, the ordered page check and the record.
#include "wizard/customer_page.h"

#include <algorithm>

#include "common/format.h"
#include "common/text.h"
#include "pricing/country_list.h"

namespace kdw {

namespace text = wizard_text;

namespace {

// Keeps the typed texts of an address form in one array indexed by field, and beside it the chosen
// country as a position in a sorted list. That choice decides the layout: Domestic() steers which
// fields show, whether phone numbers are rewritten and which checks apply. Typing a country drops
// the choice and CountryExit looks it up again by name, so it has to run before CheckCustomer,
// which refuses a page without one. StoreCustomer cuts the texts to the record's widths, and
// LoadCustomer fills the page from such a record.
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kPostalChars = "1234567890-";
constexpr std::string_view kEMailChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890@.-_";
constexpr std::string_view kPhoneChars = "1234567890()-. ";
constexpr std::string_view kDigits = "1234567890";

using F = CustomerField;
using C = TCharCase;
// InfoOf indexes this table by the enum's value, so the entries must stand in the enum's order.
// The assertion below checks only their number; two swapped entries would compile and give each
// field the other's hint, width and allowed characters.
constexpr CustomerFieldInfo kFields[] = {
    {F::FirstName, "FirstName", "First Name", 16, "", C::ecNormal},
    {F::Initial, "Initial", "Initial", 1, "", C::ecUpperCase},
    {F::LastName, "LastName", "Last Name", 20, "", C::ecNormal},
    {F::Company, "Company", "Company", 36, "", C::ecNormal},
    {F::Country, "Country", "Country", 0, "", C::ecNormal},
    {F::Address1, "Address1", "Address (Line #1)", 36, "", C::ecNormal},
    {F::Address2, "Address2", "Address (Line #2)", 36, "", C::ecNormal},
    {F::Address3, "Address3", "Address (Line #3)", 36, "", C::ecNormal},
    {F::City, "City", "City", 20, "", C::ecNormal},
    {F::Province, "Province", "State/Province", 2, kLetters, C::ecUpperCase},
    {F::PostalCode, "PostalCode", "Postal Code", 10, kPostalChars, C::ecNormal},
    {F::EMailAddress, "EMailAddress", "E-Mail Address", 48, kEMailChars, C::ecLowerCase},
    {F::PhoneNumber, "PhoneNumber", "Phone Number", 16, kPhoneChars, C::ecNormal},
    {F::Extension, "Extension", "Extension", 5, kDigits, C::ecNormal},
    {F::FaxNumber, "FaxNumber", "Fax Number", 16, kPhoneChars, C::ecNormal},
};
static_assert(std::size(kFields) == kCustomerFieldCount);

size_t Index(CustomerField field) { return static_cast<size_t>(field); }

std::string Cut(const std::string& text, size_t width) { return text.substr(0, std::min(text.size(), width)); }

}  // namespace

std::span<const CustomerFieldInfo> CustomerFields() { return kFields; }
const CustomerFieldInfo& InfoOf(CustomerField field) { return kFields[Index(field)]; }

CustomerPage::CustomerPage(std::vector<CountryChoice> countries, int16_t homeCountryId, bool eMailRequired,
                           std::string sampleEMail)
    : countries_(std::move(countries)),
      homeCountryId_(homeCountryId),
      eMailRequired_(eMailRequired),
      sampleEMail_(std::move(sampleEMail)) {
    // Sorting comes before any selection because selected_ is a position in this list; reordering
    // it later would silently switch the country. Entries that compare equal keep the order they
    // were given in.
    std::stable_sort(countries_.begin(), countries_.end(),
                     [](const CountryChoice& a, const CountryChoice& b) { return CountryNameBefore(a.name, b.name); });
    // Sets the third row's label, so that the page has one before the first country event.
    CountryChange();
}

const std::string& CustomerPage::Text(CustomerField field) const { return texts_[Index(field)]; }

void CustomerPage::SetText(CustomerField field, std::string text) {
    // Typing into the list does not select anything until the list is left.
    if (field == CustomerField::Country) selected_.reset();
    texts_[Index(field)] = std::move(text);
}

// An id that is not in the list leaves the earlier choice and text untouched, so a caller that
// wants neither must clear them first, as LoadCustomer does. The label and phone numbers are not
// updated here; that takes a call of CountryChange.
bool CustomerPage::SelectCountryId(int16_t id) {
    for (size_t i = 0; i < countries_.size(); ++i) {
        if (countries_[i].id == id) {
            selected_ = i;
            texts_[Index(CustomerField::Country)] = countries_[i].name;
            return true;
        }
    }
    return false;
}

// With no country chosen the page counts as foreign.
bool CustomerPage::Domestic() const { return selected_ && countries_[*selected_].id == homeCountryId_; }

// Address3 and the three domestic fields are never visible together; CountryExit empties the side
// that is hidden.
bool CustomerPage::Visible(CustomerField field) const {
    switch (field) {
    case CustomerField::City:
    case CustomerField::Province:
    case CustomerField::PostalCode: return Domestic();
    case CustomerField::Address3: return !Domestic();
    default: return true;
    }
}

// Both phone texts are rewritten here because a number typed under a foreign country was left
// alone until the home country was chosen.
void CustomerPage::CountryChange() {
    thirdRowLabel_ = Domestic() ? text::kDomesticThirdRow : text::kForeignThirdRow;
    ReformatPhone(CustomerField::PhoneNumber);
    ReformatPhone(CustomerField::FaxNumber);
}

void CustomerPage::CountryExit() {
    const std::string& typed = Text(CustomerField::Country);
    // The match is exact, letter case included, and the first of several equal names wins. Without
    // a match selected_ stays as it was, which after SetText on the country means empty.
    for (size_t i = 0; i < countries_.size(); ++i) {
        if (countries_[i].name == typed) {
            selected_ = i;
            break;
        }
    }
    // This has to follow the lookup, since the label and the phone rewrite both depend on the new
    // choice.
    CountryChange();
    // What the other layout held must not travel with the order.
    if (Domestic()) {
        texts_[Index(CustomerField::Address3)].clear();
    } else {
        // This branch also runs when no country is chosen, so leaving the list with an unlisted
        // name empties these three fields as well.
        texts_[Index(CustomerField::City)].clear();
        texts_[Index(CustomerField::Province)].clear();
        texts_[Index(CustomerField::PostalCode)].clear();
    }
}

// The verdict of FormatPhoneNumber is dropped here, so leaving a field reports nothing;
// CheckCustomer calls it again and turns a refusal into a message.
void CustomerPage::ReformatPhone(CustomerField field) {
    // Foreign numbers follow no common pattern and are kept as typed.
    if (Domestic()) FormatPhoneNumber(texts_[Index(field)]);
}

void CustomerPage::PhoneNumberExit() { ReformatPhone(CustomerField::PhoneNumber); }
void CustomerPage::FaxNumberExit() { ReformatPhone(CustomerField::FaxNumber); }

std::optional<CustomerCheckFailure> CustomerPage::Required(CustomerField field) const {
    // Text made of blanks alone counts as missing. The trimming serves this test only, and the
    // field keeps its text as typed.
    if (!TrimBlanksAndControls(Text(field)).empty()) return std::nullopt;
    return Missing(field);
}

CustomerCheckFailure CustomerPage::Missing(CustomerField field) {
    const std::string_view hint = InfoOf(field).hint;
    if (hint.empty()) return CustomerCheckFailure{field, std::string(text::kRequiredNoHint)};
    // The hint is put in capitals for the message: "First Name" becomes "FIRST NAME".
    return CustomerCheckFailure{field, Format(text::kFieldRequired, {UpperCase(hint)})};
}

// Stops at the first failure and names its field, so the order of the tests decides which message
// is shown. The page can change even when a check fails: an address line may move up and phone
// numbers may be rewritten, so displayed texts must be read again afterwards.
std::optional<CustomerCheckFailure> CustomerPage::CheckCustomer() {
    std::string& address2 = texts_[Index(F::Address2)];
    std::string& address3 = texts_[Index(F::Address3)];
    if (address2.empty() && !address3.empty()) {
        // A third line typed without a second moves up before the checks, so it can satisfy the
        // foreign layout's demand for Address2.
        address2 = std::move(address3);
        // A moved-from string has unspecified contents, hence the explicit clear.
        address3.clear();
    }
    if (auto f = Required(F::FirstName)) return f;
    if (auto f = Required(F::LastName)) return f;
    // The length is that of the untrimmed text: "J" is refused and "J." passes. When both names
    // are one character long, the first name is reported.
    if (Text(F::FirstName).size() == 1 || Text(F::LastName).size() == 1)
        return CustomerCheckFailure{Text(F::FirstName).size() == 1 ? F::FirstName : F::LastName,
                                    std::string(text::kFullName)};
    if (auto f = Required(F::Country)) return f;
    // A name that is no entry of the list is no country: no id, no tax, none on the order form.
    if (!selected_) return Missing(F::Country);
    if (auto f = Required(F::Address1)) return f;
    const bool domestic = Domestic();
    if (domestic) {
        if (auto f = Required(F::City)) return f;
        if (auto f = Required(F::Province)) return f;
        if (!IsValidStateCode(Text(F::Province))) return CustomerCheckFailure{F::Province, std::string(text::kBadProvince)};
        if (auto f = Required(F::PostalCode)) return f;
        if (!IsValidPostalCode(Text(F::PostalCode)))
            return CustomerCheckFailure{F::PostalCode, std::string(text::kBadPostalCode)};
    } else {
        // The city fields are hidden for a foreign address, so a second address line is required
        // instead.
        if (auto f = Required(F::Address2)) return f;
    }
    const std::string& eMail = Text(F::EMailAddress);
    // Tested before the optional case below, so the sample address is refused even where no e-mail
    // is required.
    if (eMail == sampleEMail_) return CustomerCheckFailure{F::EMailAddress, std::string(text::kOwnEMail)};
    if (!eMail.empty() || eMailRequired_) {
        // Only the first "@" is looked at, and it may be neither the first nor the last character:
        // "a@b" passes, "@b" and "a@" fail. An empty text gets this far only when an e-mail is
        // required, and fails with the same message.
        const size_t at = eMail.find('@');
        if (at == std::string::npos || at == 0 || at + 1 == eMail.size())
            return CustomerCheckFailure{F::EMailAddress, std::string(text::kBadEMailStart) + sampleEMail_ +
                                                             std::string(text::kBadEMailEnd)};
    }
    if (auto f = Required(F::PhoneNumber)) return f;
    if (domestic) {
        // The rewrite is the one leaving the field makes, so a passing number is stored formatted.
        if (!FormatPhoneNumber(texts_[Index(F::PhoneNumber)]))
            return CustomerCheckFailure{F::PhoneNumber, Format(text::kBadPhone, {std::string(text::kPhoneWord)})};
        // An empty fax number is skipped because, unlike the phone number, it is optional.
        if (!Text(F::FaxNumber).empty() && !FormatPhoneNumber(texts_[Index(F::FaxNumber)]))
            return CustomerCheckFailure{F::FaxNumber, Format(text::kBadPhone, {std::string(text::kFaxWord)})};
    }
    return std::nullopt;
}

// Several widths here are smaller than those in the field table: a first name may have 16
// characters on the page but 14 are stored, and a company 36 against 32. The rest is lost without
// a message.
TCustomerInfo CustomerPage::StoreCustomer() const {
    TCustomerInfo info;
    info.FirstName = Cut(Text(F::FirstName), 14);
    info.Initial = Text(F::Initial).empty() ? 0 : Text(F::Initial)[0];
    info.LastName = Cut(Text(F::LastName), 18);
    info.Company = Cut(Text(F::Company), 32);
    // An id of 0 records that no country was chosen; LoadCustomer answers it with the home
    // country.
    info.CountryId = selected_ ? countries_[*selected_].id : 0;
    info.Address1 = Cut(Text(F::Address1), 32);
    info.Address2 = Cut(Text(F::Address2), 32);
    info.Address3 = Cut(Text(F::Address3), 32);
    info.City = Cut(Text(F::City), 18);
    info.Province = Cut(Text(F::Province), 2);
    info.PostalCode = Cut(Text(F::PostalCode), 10);
    info.EMailAddress = Cut(Text(F::EMailAddress), 48);
    info.PhoneNumber = Cut(Text(F::PhoneNumber), 16);
    info.Extension = Cut(Text(F::Extension), 5);
    info.FaxNumber = Cut(Text(F::FaxNumber), 16);
    return info;
}

void CustomerPage::LoadCustomer(const TCustomerInfo& info) {
    texts_[Index(F::FirstName)] = info.FirstName;
    // A zero initial must become an empty text; a string of one zero character would not count as
    // empty.
    texts_[Index(F::Initial)] = info.Initial ? std::string(1, info.Initial) : std::string();
    texts_[Index(F::LastName)] = info.LastName;
    texts_[Index(F::Company)] = info.Company;
    texts_[Index(F::Address1)] = info.Address1;
    texts_[Index(F::Address2)] = info.Address2;
    texts_[Index(F::Address3)] = info.Address3;
    texts_[Index(F::City)] = info.City;
    texts_[Index(F::Province)] = info.Province;
    texts_[Index(F::PostalCode)] = info.PostalCode;
    texts_[Index(F::EMailAddress)] = info.EMailAddress;
    texts_[Index(F::PhoneNumber)] = info.PhoneNumber;
    texts_[Index(F::Extension)] = info.Extension;
    texts_[Index(F::FaxNumber)] = info.FaxNumber;
    // The old choice goes first because SelectCountryId keeps it when the id is unknown. A record
    // with an unlisted country thus leaves the field empty, and CheckCustomer asks for it.
    selected_.reset();
    texts_[Index(F::Country)].clear();
    SelectCountryId(info.CountryId != 0 ? info.CountryId : homeCountryId_);
    // Runs last, as it needs both the loaded phone texts and the new choice.
    CountryChange();
}

}  // namespace kdw
