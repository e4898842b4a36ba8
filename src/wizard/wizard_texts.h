// Every caption, title and message the ordering wizard's pages show, kept together for review.
#pragma once

#include <string>
#include <string_view>

#include "kdw_build_settings.h"

namespace kdw::wizard_text {

// Button captions; the flow compares Next's caption to decide whether Next finishes.
inline constexpr std::string_view kBack = "<- &Back";
inline constexpr std::string_view kNext = "&Next ->";
inline constexpr std::string_view kFinish = "&Finish";
inline constexpr std::string_view kDecline = "I &Decline";
inline constexpr std::string_view kAgree = "I &Agree";

// Titles of the frame; the page counts are appended after a blank.
inline constexpr std::string_view kLicenseTitle = "LICENSE AGREEMENT";
inline constexpr std::string_view kUserInfoTitle = "USER INFORMATION";
inline constexpr std::string_view kSurveyTitle = "SURVEY";
inline constexpr std::string_view kOrderTitle = "ORDER DETAILS";
inline constexpr std::string_view kPage1Of2 = "(Page 1 of 2)";
inline constexpr std::string_view kPage2Of2 = "(Page 2 of 2)";

inline constexpr std::string_view kScrollInfo =
    "Scroll to read the entire agreement, and activate the \"I Agree\" button";

inline constexpr std::string_view kCancelQuestion =
    "Is it OK to CLOSE FERNGATE QUILLEX|without completing the registration process?";
// Shown when the agreement is declined; both placeholders take the product name. The wording
// is ours: no text was given for this notice.
inline constexpr std::string_view kDeclineNotice =
    "You have declined the license agreement.|%s cannot be ordered or registered|"
    "until the %s license agreement is accepted.";

// Customer page.
inline constexpr std::string_view kFieldRequired = "The %s field is required!";
inline constexpr std::string_view kRequiredNoHint = "This is a required field!";
inline constexpr std::string_view kFullName = "Please enter your FULL NAME, without abbreviations!";
inline constexpr std::string_view kBadProvince = "A valid STATE/PROVINCE is required!";
inline constexpr std::string_view kBadPostalCode = "A valid POSTAL CODE is required!";
inline constexpr std::string_view kOwnEMail = "Please enter your own E-Mail Address!";
inline constexpr std::string_view kBadEMailStart = "A valid EMAIL ADDRESS is required (ie. ";
inline constexpr std::string_view kBadEMailEnd = ")!";
inline constexpr std::string_view kBadPhone = "A valid %s NUMBER (in ###-###-#### format) is required!";
inline constexpr std::string_view kPhoneWord = "PHONE";
inline constexpr std::string_view kFaxWord = "FAX";
inline constexpr std::string_view kDomesticThirdRow = "City/St/&Zip:";
inline constexpr std::string_view kForeignThirdRow = "Address &3:";
// The illustrative address the e-mail messages quote; a customer may not enter it as their own.
// A build setting (KDW_SAMPLE_EMAIL), so that a vendor can quote an address of its own.
inline constexpr std::string_view kSampleEMailAddress = KDW_SAMPLE_EMAIL;

// Survey pages.
inline constexpr std::string_view kSurveyGroupEnd = "----";
inline constexpr std::string_view kAnswerAll = "Please answer all of the questions!";
inline constexpr std::string_view kAnswerBoth = "Please answer both of the questions!";

// Order page: the "Modules" sub-page.
inline constexpr std::string_view kBadQuantity = "A valid QUANTITY is required!";
inline constexpr std::string_view kAlreadyPurchased = "One or more of the selected items were already purchased!";
inline constexpr std::string_view kSelectItems = "Please select one or more items!";
// The eighth order line when more items were ticked than the lines hold; %d is the number of
// items it stands for. The wording is ours: no text was given for it.
inline constexpr std::string_view kOtherItemsLine = "Other items (%d)";

// Order page: the "Payment" sub-page. Pay-type entries, in list order.
inline constexpr std::string_view kPayCardByInternet = "Credit Card (by Internet: BEST!!)";
inline constexpr std::string_view kPayCash = "Cash";
inline constexpr std::string_view kPayCheck = "Check";
inline constexpr std::string_view kPayMoneyOrder = "Money Order";
inline constexpr std::string_view kPayKindJoin = "/";
inline constexpr std::string_view kPayByMailSuffix = " (by Mail)";
inline constexpr std::string_view kPayCardByFax = "Credit Card (by Fax/E-Mail/Mail)";
inline constexpr std::string_view kPayPurchaseOrder = "Purchase Order (by Fax/E-Mail/Mail)";

// Names of the accepted cards, in the order the card message lists them (bits 1, 2, 4, 8).
inline constexpr std::string_view kCardAmex = "Amex";
inline constexpr std::string_view kCardDiscover = "Discover";
inline constexpr std::string_view kCardMasterCard = "MasterCard";
inline constexpr std::string_view kCardVisa = "Visa";
inline constexpr std::string_view kCardNameJoin = "/";

// Fixed card data shown in test mode; the record then carries today's "mmdd" and kTestCardTail.
inline constexpr std::string_view kTestCardNumber = "9999 9999 9999 9999";
inline constexpr std::string_view kTestCardExpires = "1299";
inline constexpr std::string_view kTestCardTail = "9999";

inline constexpr std::string_view kPurchaseOrderNotice =
    "Purchase orders (net 30 days) are only accepted from government, accredited educational "
    "institutions, and major corporations, provided that they are submitted on purchase order "
    "forms with a purchase order number.  ";
inline constexpr std::string_view kEMailOrFaxRequired = "A valid E-MAIL ADDRESS and/or FAX NUMBER is required!";
inline constexpr std::string_view kBadCardNumber = "A valid CREDIT CARD NUMBER is required|(%s only)!";
inline constexpr std::string_view kBadExpiry = "A valid EXPIRATION DATE (in MMYY format) is required!";
inline constexpr std::string_view kExpiryNotActive = "An active EXPIRATION DATE (in MMYY format) is required!";
inline constexpr std::string_view kConfirmCardCharge =
    "Your credit card is about to be charged %m, with an|UNCONDITIONAL 30-DAY MONEY-BACK GUARANTEE.|"
    "This amount will appear on your credit card statement as|a charge by Ferngate Ltd., Elmcrest NY.||"
    "Is it OK to complete this order?";
inline constexpr std::string_view kConfirmPrintForm = "Is it OK to print an Order Form?";

// After a finished order paid by card over the Internet, while this build cannot send orders
// online: the order is kept in the state for its upload. %s is the vendor's name. Our wording.
inline constexpr std::string_view kOrderKeptForUpload =
    "Your order has been saved.|It will be sent to %s when the online order service is available.";

// The Options menu's about entry names the configured product: "&About <product>...". An "&" of
// the name is doubled, so that it shows as itself instead of underlining the letter after it.
inline std::string AboutMenuCaption(std::string_view productName) {
    std::string caption = "&About ";
    for (const char c : productName) {
        if (c == '&') caption += '&';
        caption += c;
    }
    return caption + "...";
}

}  // namespace kdw::wizard_text
