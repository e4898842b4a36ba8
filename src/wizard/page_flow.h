// The ordering wizard's page flow as a state machine: which page shows, its title, help context,
// buttons and focus, and how Next, Back, Cancel and closing move between pages or end the form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wizard/wizard_options.h"

namespace kdw {

enum class WizardPage : int { License = 0, UserInfo = 1, Survey1 = 2, Survey2 = 3, Order = 4 };
enum class OrderSubPage : int { Modules = 0, Payment = 1 };

// The code the form closes with; None while it is open.
enum class WizardResult : int { None = 0, Finished = 1, Cancelled = 2, Declined = 3, Returned = 4 };

// What a check of the order sub-pages asks the flow to do.
enum class PageCheck { Passed, Failed, ToCustomerPage, ToModules };

enum class ScrollInfoColour { Red, Black };

// The page routines the flow calls. Each check shows its own message and moves the focus itself
// when it fails; the flow then leaves the page as it is.
class PageHooks {
public:
    virtual ~PageHooks() = default;
    virtual bool CheckCustomer() = 0;
    virtual void StoreCustomer() = 0;
    virtual void RecalculateOrder() = 0;
    virtual bool CheckSurvey1() = 0;
    virtual bool CheckSurvey2() = 0;
    virtual PageCheck CheckModules() = 0;
    virtual PageCheck CheckPayment() = 0;
    virtual bool FirstNameEmpty() const = 0;
    // Run when a page has been entered (selections restored, order boxes filled ...).
    virtual void PageEntered(WizardPage, OrderSubPage) {}
};

// A message for the dialog to show in a box with the wizard's caption ('|' is a line break).
struct WizardMessage {
    enum class Kind { Warning, Question, Information } kind = Kind::Information;
    std::string text;
    bool operator==(const WizardMessage&) const = default;
};

// What the dialog shows; the flow changes it only through its inputs.
struct FlowView {
    WizardPage page = WizardPage::License;
    OrderSubPage subPage = OrderSubPage::Modules;
    std::string title;
    int helpContext = 0;
    std::string backCaption;
    std::string nextCaption;
    bool backEnabled = true;
    bool nextEnabled = false;    // Cancel and Next start disabled
    bool cancelEnabled = false;
    bool printEnabled = true;    // Options menu: print the agreement
    bool scrollInfoVisible = true;
    bool scrollInfoEnabled = true;
    ScrollInfoColour scrollInfoColour = ScrollInfoColour::Red;
    bool memoShortened = false;  // the memo takes the label's room (176 pixels high)
    bool timerRunning = false;
    bool formVisible = true;
    std::string focus;           // control name, empty to leave the focus where it is
};

// Help context of a page (the order page's by sub-page).
int HelpContextOf(WizardPage page, OrderSubPage subPage);

// The StateFlags bits the wizard core sets and clears once the form has closed with a result.
struct StateFlagChange {
    uint32_t set = 0;
    uint32_t clear = 0;
    bool operator==(const StateFlagChange&) const = default;
};

// How the form ended: its code and the agreement marks that the customer's choices call for.
struct WizardClose {
    WizardResult result = WizardResult::None;
    StateFlagChange agreementMarks;
};

class PageFlow {
public:
    // The form as created: page 0 selected, Cancel and Next disabled. Hooks must outlive it.
    PageFlow(WizardEntry entry, PageHooks& hooks);

    // First showing. agreementFitsWhole: the memo shows the whole agreement without scrolling.
    void FormShow(bool agreementFitsWhole);

    // Button presses. A press on a disabled button does nothing.
    void Next();
    void Back();
    // Cancel, with the customer's answer to CancelQuestion() (ignored when no question is asked).
    void Cancel(bool answeredYes);
    // The question Cancel asks first, or none for the read-only agreement.
    std::optional<WizardMessage> CancelQuestion() const;
    // A close the flow did not start (system menu, Alt+F4): beeps and refuses. Returns false.
    bool RequestClose();

    void TimerTick();
    // The agreement memo reports that its last line has come into view.
    void LicenseMemoMaxScroll();

    const FlowView& View() const { return view_; }
    WizardResult Result() const { return result_; }
    bool Closed() const { return result_ != WizardResult::None; }
    bool AgreementAccepted() const { return agreementAccepted_; }
    // Only the customer's choice on the agreement page marks it: I Agree accepts (and ends an
    // earlier decline), I Decline declines. The read-only agreement's Finish changes neither.
    StateFlagChange AgreementMarks() const;
    WizardClose Outcome() const { return {result_, AgreementMarks()}; }
    bool SurveyDone() const { return surveyDone_; }
    // Country and province changes recalculate the order only when the order pages can follow.
    bool RecalculatesOnCustomerChange() const { return !(entry_.CanReturn || entry_.InfoOnly); }
    // The message shown on the way out (the decline notice), if any.
    const std::optional<WizardMessage>& Message() const { return message_; }
    int BeepCount() const { return beeps_; }

private:
    void Select(WizardPage page, OrderSubPage sub = OrderSubPage::Modules);
    void EnterPage();
    void EnterLicense();
    void EnterUserInfo();
    void EnterSurvey(WizardPage page);
    void EnterOrder();
    void ApplyCancelRule();
    bool ValidateCurrent();  // false: stay (a redirect may already have moved the page)
    void CloseWith(WizardResult result);
    bool SkipSurvey1() const { return !entry_.SurveyPage1 || surveyDone_; }
    bool SkipSurvey2() const { return !entry_.SurveyPage2 || surveyDone_; }

    WizardEntry entry_;
    PageHooks& hooks_;
    FlowView view_;
    WizardResult result_ = WizardResult::None;
    std::optional<WizardMessage> message_;
    bool agreementAccepted_;
    bool surveyDone_;
    bool agreementFitsWhole_ = false;
    bool startedOnCustomerPage_ = false;
    bool shown_ = false;
    bool beepArmed_ = true;  // the end-of-agreement beep sounds once per form
    int beeps_ = 0;
};

}  // namespace kdw
