// Every text the printed order form prints, its styles and its tab stops, in one place for review.
#pragma once

namespace kdw::order_form_text {

inline constexpr const char* kTitle = "Order Form";
// The leading blank separates it from the product name. Many texts here carry such blanks at
// either end, because the layout joins them without adding any; trimming one would run two words
// together.
inline constexpr const char* kTitleSuffix = " Order Form";  // after the product name

// Styles: all Arial.
inline constexpr const char* kFontName = "Arial";
// Also sets the height of the two line breaks after the title, which are made before the smaller
// font is chosen.
inline constexpr int kTitleSize = 18;
inline constexpr int kTextSize = 11;

// Introduction.
inline constexpr const char* kSubjectToAgreement = "All orders are subject to the %s License Agreement.";
inline constexpr const char* kCompletingHeading = "Completing Your Order: ";
// This or the international suffix fills the %s of kSendWithPayment directly after "US bank", so
// each brings its own comma. The domestic sentence reads "drawn on a US bank, to " and then the
// address.
inline constexpr const char* kDomesticSuffix = ",";
// Refers by name to the paragraph under kInternationalHeading, so the two wordings must agree.
inline constexpr const char* kInternationalSuffix = " (see: International Payment Policy),";
inline constexpr const char* kSendWithPayment =
    "Please verify that the below-listed information is correct, then sign and date this form and send it "
    "with full payment, in US dollars drawn on a US bank%s to ";
// Joins the vendor's name to the address, and the city to the province.
inline constexpr const char* kJoin = ", ";
inline constexpr const char* kFullStop = ".";
inline constexpr const char* kInternationalHeading = "International Payment Policy: ";
inline constexpr const char* kInternationalPolicy1 =
    "Payment must be in US dollars drawn on a US bank or a postal or international money order or a "
    "certified (or cashier's) check drawn on a US bank.  ";
inline constexpr const char* kInternationalPolicy2 =
    "Personal and/or company checks from non-US banks cannot be processed and will be returned.  If a check "
    "is drawn on a non-US bank, it will only be accepted if it is drawn on the US branch of a non-US bank.";
// Fills both kFaxIt and kOrSend, giving "fax it with your Purchase Order to " and " or send it
// with your Purchase Order to ". It ends without a blank because both templates add one.
inline constexpr const char* kPhraseWithPurchaseOrder = "it with your Purchase Order to";
inline constexpr const char* kPhrasePlain = "it to";
inline constexpr const char* kFaxIt =
    "Please verify that the below-listed information is correct, then sign and date this form and fax %s ";
// Starts with a blank because it follows the bold fax number on the same line.
inline constexpr const char* kOrSend = " or send %s ";
inline constexpr const char* kPurchaseOrderHeading = "Purchase Orders: ";
inline constexpr const char* kPurchaseOrderTerms =
    "Purchase orders (net 30 days) are only accepted from government, accredited educational institutions, "
    "and major corporations, provided that they are submitted on purchase order forms with a purchase order "
    "number.  ";
inline constexpr const char* kPurchaseOrderAdvice =
    "Due to the extra work involved in processing purchasing orders you are encouraged to pay by credit card, "
    "check, money order or cash when possible, particularly for small orders.";

// Order details: the left column.
inline constexpr const char* kDetailsHeading = "Order Details:";
inline constexpr const char* kInitialEnd = ". ";
inline constexpr const char* kProvinceGap = "  ";
inline constexpr const char* kExtension = " ext: ";
inline constexpr const char* kFaxSuffix = " (fax)";
inline constexpr const char* kVersionLabel = "Version:";
// Takes the vendor number, the product code and the product number, in that order.
inline constexpr const char* kVersionTemplate = "%d / %d / %d";
inline constexpr const char* kNetStampLabel = "NetStamp:";
inline constexpr const char* kNetStampTemplate = "%d / %d";
inline constexpr const char* kCardNameLabel = "Card Name:";
inline constexpr const char* kCardNumberLabel = "Number:";
inline constexpr const char* kCardExpiresLabel = "Expires:";

// Order details: the right column.
inline constexpr const char* kProductTemplate = "%s v%f.%2.2d";
inline constexpr const char* kItemHeader = "Module/Features";
inline constexpr const char* kQtyHeader = "Qty";
inline constexpr const char* kPriceHeader = "Price";
inline constexpr const char* kAmountHeader = "Amount";
inline constexpr const char* kSalesTax = "Sales Tax";
inline constexpr const char* kHandling = "Handling";
inline constexpr const char* kTotal = "Total $US";

// Closing.
inline constexpr const char* kQuestionsTo =
    "Any questions about the status of an order, registration options, product details, technical support, "
    "volume discounts, dealer pricing, site licenses, etc. must be directed to ";
// Takes name, address, phone, fax and e-mail. The phone argument already includes the extension,
// as in "555-0100 x12".
inline constexpr const char* kVendorContactTemplate = "%s, %s, %s, %s (fax), %s.";
inline constexpr const char* kPhoneExtension = " x";
inline constexpr const char* kThanks = "Thank you for your order!";
inline constexpr const char* kSignatureRule = "______________________________";
// Printed at the same stop as kDate one line below, so the word stands under its rule.
inline constexpr const char* kDateRule = "____________";
inline constexpr const char* kSignature = "Signature";
inline constexpr const char* kDate = "Date";

// Tab stops, inches from the left margin: labelled values, item names, quantity, unit price and
// total labels, amounts.
inline constexpr float kValueStop = 0.9f;
// Also limits the left column, which wraps one blank before it; moving it changes the room for the
// customer's address.
inline constexpr float kItemStop = 2.5f;
// This stop and the next two are right-aligned, so a text ends there. An item name has the 3
// inches from 2.5 to 5.5, less the width of the quantity.
inline constexpr float kQtyStop = 5.5f;
inline constexpr float kPriceStop = 6.25f;
// On paper 8.5 inches wide the default margins of 0.75 leave exactly 7.0, so amounts end at the
// right margin. An amount wider than the 0.75 inch after the price stop is pushed beyond it.
inline constexpr float kAmountStop = 7.0f;

}  // namespace kdw::order_form_text
