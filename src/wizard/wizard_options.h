// The options the ordering wizard is opened with, and the configuration bits it reads.
#pragma once

#include <cstdint>
#include <string>

namespace kdw {

// Bits of the configuration's PayOptions word that the wizard's pages read.
inline constexpr uint32_t kPayCardDetails = 0x00000010;  // card details printed on the receipt
inline constexpr uint32_t kPaySurveyPage1 = 0x00000100;
inline constexpr uint32_t kPaySurveyPage2 = 0x00000200;
// Pay types offered besides a card over the Internet (second byte).
inline constexpr uint32_t kPayCash = 0x00000400;
inline constexpr uint32_t kPayCheck = 0x00000800;
inline constexpr uint32_t kPayCardByFax = 0x00001000;
inline constexpr uint32_t kPayPurchaseOrder = 0x00002000;
inline constexpr uint32_t kPayMoneyOrder = 0x00004000;
// Third byte (WizardOptions).
inline constexpr uint32_t kWizardEMailRequired = 0x00040000;
inline constexpr uint32_t kWizardPurchaseOrderNotice = 0x00080000;
inline constexpr uint32_t kWizardTestMode = 0x00200000;

// Everything the page flow is told before the form is shown.
struct WizardEntry {
    bool AgreementOnly = false;      // show the agreement read-only, with Finish
    bool CanReturn = false;          // Back from the first page shown returns to the caller
    bool InfoOnly = false;           // end after the customer and survey pages
    bool CancelAllowed = false;      // Cancel even when the order must be completed
    bool AgreementAccepted = false;  // StateFlags: the agreement was accepted before
    bool SurveyDone = false;         // the survey was completed in an earlier run
    bool SurveyPage1 = false;
    bool SurveyPage2 = false;
    bool TestMode = false;
    bool OrderMustComplete = false;  // the wizard core requires this order to be completed
    std::string ProductName;         // named in the decline notice

    // Takes the survey page bits and TestMode from the configuration's PayOptions word.
    void ApplyPayOptions(uint32_t payOptions) {
        SurveyPage1 = (payOptions & kPaySurveyPage1) != 0;
        SurveyPage2 = (payOptions & kPaySurveyPage2) != 0;
        TestMode = (payOptions & kWizardTestMode) != 0;
    }
    bool AnySurveyPage() const { return SurveyPage1 || SurveyPage2; }
};

}  // namespace kdw
