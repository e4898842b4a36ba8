// Every text the receipt prints, in one place for review.
#pragma once

#include <cstddef>

namespace kdw::receipt_text {

// The longest labels have 13 characters, which leaves at least five blanks before the value.
inline constexpr size_t kLabelWidth = 18;
// An item line is name, quantity, unit price and amount: 27 + 3 + 10 + 10 = 50 characters.
// kItemHeading and kItemRule are drawn by hand to these columns and must change with them.
inline constexpr size_t kItemNameWidth = 27;
inline constexpr size_t kQuantityWidth = 3;
inline constexpr size_t kMoneyWidth = 10;
// The sum of the name, quantity and price widths (27 + 3 + 10); change it with any of them or the
// totals leave the Amount column.
inline constexpr size_t kTotalLabelWidth = 40;

inline constexpr const char* kDateTime = "Date/Time:";
inline constexpr const char* kTransaction = "Transaction:";
// Printed as a value, not a label, so this wording is part of the digest and changing it changes
// the Anti-Tamper Code.
inline constexpr const char* kCreditCardSale = "Credit-Card Sale";
inline constexpr const char* kNameOnCard = "Name on Card:";
inline constexpr const char* kCardType = "Card Type:";
inline constexpr const char* kCardNumber = "Card Number:";
inline constexpr const char* kCardExpires = "Card Expires:";
// The card type names are digested as values in the file form; rewording one changes the code of
// those receipts.
inline constexpr const char* kAmericanExpress = "American Express";
inline constexpr const char* kVisa = "Visa";
inline constexpr const char* kMasterCard = "MasterCard";
inline constexpr const char* kFakeCard = "Fake Credit-Card";
inline constexpr char kCardMask = '*';
inline constexpr size_t kCardDigitsShown = 4;

inline constexpr const char* kSoldTo = "Sold To:";
// The customer's name, then the two halves of the net stamp.
inline constexpr const char* kSoldToTemplate = "%s (%d/%d)";
inline constexpr const char* kNameWithInitial = "%s %s. %s";
inline constexpr const char* kNameWithoutInitial = "%s %s";

inline constexpr const char* kProduct = "Product:";
inline constexpr const char* kCompany = "Company";  // no colon
inline constexpr const char* kAddress = "Address:";
// With kPostalJoin this builds "City, Province Postal" as a single address value.
inline constexpr const char* kCityJoin = ", ";
inline constexpr const char* kPostalJoin = " ";
inline constexpr const char* kCountry = "Country:";
inline constexpr const char* kPhone = "Phone:";
inline constexpr const char* kExtension = " x";
inline constexpr const char* kFacsimile = "Facimile:";
inline constexpr const char* kEMail = "E-Mail:";
inline constexpr const char* kWebSite = "Web-Site:";

inline constexpr const char* kItemHeading = "Item                       Qty     Price    Amount";
inline constexpr const char* kItemRule = "----                       ---     -----    ------";
// Never printed: it shapes the digest input for one item, so its order and number formats decide
// the code as much as the values do.
inline constexpr const char* kItemDigest = "%s%f%d";
inline constexpr const char* kSalesTax = "SalesTax";
inline constexpr const char* kHandling = "Handling";
inline constexpr const char* kTotal = "Total $US";
// Digest input only, filled with ExtPrice, SalesTax and Handling in that order.
inline constexpr const char* kAmountsDigest = "%f%f%f";

// The box is 36 characters wide inside. It is split in two arrays because the line between them
// has to be formatted, while these are printed as they stand.
inline constexpr const char* kProofBox[] = {
    "      +------------------------------------+",
    "      |                                    |",
    "      |         Proof-Of-Purchase:         |",
    "      |                                    |",
};
// Two blanks on each side leave 32 characters for the code; any other length pushes the right
// border out of line.
inline constexpr const char* kProofLine = "      |  %s  |";
inline constexpr const char* kProofBoxEnd[] = {
    "      |                                    |",
    "      +------------------------------------+",
};
// The last sentence runs on into kRefundPage, which must be printed directly after these lines.
inline constexpr const char* kGuarantee[] = {
    "30 DAY MONEY BACK GUARANTEE.  NO REFUNDS WILL BE",
    "GIVEN WITHOUT A VALID PROOF-OF-PURCHASE CODE.  To",
    "process an automated refund, go to the Ferngate",
};
inline constexpr const char* kRefundPage = "Refund Page at %s.";

inline constexpr const char* kMerchant = "Merchant #:";
inline constexpr const char* kPrintedBy = "Printed By:";
inline constexpr const char* kProcessedBy = "Processed By:";

inline constexpr const char* kQuestions1 = "For any questions regarding this credit-card ";  // trailing blank
inline constexpr const char* kQuestions2 = "charge, please call Ferngate Customer Service at";
// Completes the sentence of kQuestions2, so the phone number opens this line just as the e-mail
// address opens the next.
inline constexpr const char* kQuestions3 = "%s, or send your questions via e-mail to";
inline constexpr const char* kQuestions4 = "%s or fax to %s.";

// Printed after the digest is taken, since the code cannot be part of its own input.
inline constexpr const char* kAntiTamper = "Anti-Tamper Code: %s";
inline constexpr const char* kAntiTamperNote1 = "The Anti-Tamper code assures that this receipt is";
inline constexpr const char* kAntiTamperNote2 = "valid and that it has not been altered in any way!";

}  // namespace kdw::receipt_text
