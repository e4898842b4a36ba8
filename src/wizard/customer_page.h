// The customer page of the ordering wizard without its window: field texts, the domestic and
// foreign layouts, the exit rewrites, the page check with its messages, and the customer record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "controls/edit_rules.h"
#include "core/customer_info.h"
#include "wizard/wizard_texts.h"

namespace kdw {

enum class CustomerField {
    FirstName, Initial, LastName, Company, Country, Address1, Address2, Address3, City, Province,
    PostalCode, EMailAddress, PhoneNumber, Extension, FaxNumber,
};
inline constexpr size_t kCustomerFieldCount = 15;

struct CustomerFieldInfo {
    CustomerField field;
    std::string_view name;        // the control's name
    std::string_view hint;        // also the field's name in messages
    uint8_t maxLength;            // 0 for the country list
    std::string_view validChars;  // empty: any character
    TCharCase charCase;
};

// Every field of the page, in the order of CustomerField.
std::span<const CustomerFieldInfo> CustomerFields();
const CustomerFieldInfo& InfoOf(CustomerField field);

// One entry of the country list: its shown name and the id it stands for.
struct CountryChoice {
    int16_t id = 0;
    std::string name;
};

// A failed page check: the warning to show and the field that takes the focus.
struct CustomerCheckFailure {
    CustomerField focus;
    std::string message;
    bool operator==(const CustomerCheckFailure&) const = default;
};

class CustomerPage {
public:
    // The countries are shown sorted by name whatever their order here.
    CustomerPage(std::vector<CountryChoice> countries, int16_t homeCountryId, bool eMailRequired,
                 std::string sampleEMail = std::string(wizard_text::kSampleEMailAddress));

    // The text of a field as the edit control holds it (for Country: the list's text).
    const std::string& Text(CustomerField field) const;
    void SetText(CustomerField field, std::string text);

    const std::vector<CountryChoice>& Countries() const { return countries_; }
    // Index into Countries() of the selection, if any.
    std::optional<size_t> SelectedCountry() const { return selected_; }
    // Selects the country with this id (and shows its name); false when the list has none.
    bool SelectCountryId(int16_t id);

    bool Domestic() const;
    bool Visible(CustomerField field) const;
    const std::string& ThirdRowLabel() const { return thirdRowLabel_; }
    // The field the third row's access key focuses.
    CustomerField ThirdRowTarget() const { return Domestic() ? CustomerField::City : CustomerField::Address3; }

    // Layout for the selected country, then the phone rewrite.
    void CountryChange();
    // Leaving the list: a typed name that matches an item selects it; the layout follows and
    // the fields of the hidden layout are emptied. The order recalculation is the caller's.
    void CountryExit();
    void PhoneNumberExit();
    void FaxNumberExit();

    // The page check; on failure nothing but the Address3 move-up and phone rewrites changed.
    std::optional<CustomerCheckFailure> CheckCustomer();

    // The record from the fields as they stand, each text cut to its record width.
    TCustomerInfo StoreCustomer() const;
    // Fills the fields from a stored record; a country id of 0 selects the home country.
    void LoadCustomer(const TCustomerInfo& info);

private:
    void ReformatPhone(CustomerField field);
    std::optional<CustomerCheckFailure> Required(CustomerField field) const;
    // The required-field message for the field.
    static CustomerCheckFailure Missing(CustomerField field);

    std::vector<CountryChoice> countries_;
    int16_t homeCountryId_;
    bool eMailRequired_;
    std::string sampleEMail_;
    std::string texts_[kCustomerFieldCount];
    std::optional<size_t> selected_;
    std::string thirdRowLabel_;
};

}  // namespace kdw
