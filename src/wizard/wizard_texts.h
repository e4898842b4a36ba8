// Every caption, title and message the ordering wizard's pages show, kept together for review.
#pragma once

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

}  // namespace kdw::wizard_text
