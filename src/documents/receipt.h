// The receipt of a completed card sale as plain-text lines, in its file form (saved beside the
// host and offered for backup) and its mail form (the order confirmation), ending in the
// Anti-Tamper Code: the digest of the receipt's values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orders/customer_record.h"
#include "pricing/country_list.h"
#include "orders/order_lines.h"
#include "orders/payment_info.h"

namespace kdw {

// Everything the receipt shows; read only.
struct ReceiptInputs {
    // The local date and time, already in the system's short date and long time format.
    std::string DateTime;
    TCustomerInfo Customer;
    TPaymentInfo Payment;
    OrderLines Lines;
    std::array<int32_t, 2> NetStamp{};
    std::string ProofOfPurchase;
    std::string WizardCaption;
    std::string MerchantNumber;  // from the receipt data
    std::string ServerAddress;   // the order server that processed the sale

    // The vendor's details from the configuration.
    std::string ProductName;
    std::string VendorName;
    std::string VendorAddress1;
    std::string VendorAddress2;
    std::string VendorAddress3;
    std::string VendorCity;
    std::string VendorProvince;
    std::string VendorPostalCode;
    int16_t VendorCountryId = 0;
    CountryList Countries;
    std::string VendorPhoneNumber;
    std::string VendorExtension;
    std::string VendorFaxNumber;
    std::string VendorEMailAddress;
    std::string VendorWebSite;
    std::string RefundPage;
    std::string ServicePhone;
    std::string ServiceEMail;
    std::string ServiceFax;
    bool CardDetailsAllowed = false;  // PayOptions bit 0x10
};

enum class ReceiptForm { File, Mail };

struct Receipt {
    std::vector<std::string> Lines;
    std::string AntiTamperCode;
};

Receipt BuildReceipt(const ReceiptInputs& inputs, ReceiptForm form);

// The card type by the number's first digit: 3 American Express, 4 Visa, 5 MasterCard, any
// other first character "Fake Credit-Card".
std::string CardTypeName(std::string_view cardNumber);

// The number as card receipts print it: every character but the last four replaced.
std::string MaskCardNumber(std::string_view cardNumber);

}  // namespace kdw
