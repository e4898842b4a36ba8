// The ordering wizard's page flow: page entry, Next, Back, Cancel and the close rules.
#include "wizard/page_flow.h"

#include "common/format.h"
#include "state/wizard_state.h"
#include "wizard/wizard_texts.h"

namespace kdw {

namespace text = wizard_text;

// Moves the ordering wizard through its pages and keeps in view_ what the form should show: page,
// captions, enabled buttons, focus and help context. FormShow opens the first page; until then
// Next, Back and Cancel do nothing. Next validates the current page through the hooks and then
// either closes or selects the following page, while Back walks the same route in reverse. Each
// selection goes through EnterPage, which resets the captions and focus before the page's own
// method adjusts them. The captions are more than display: Next and Back compare them to decide
// whether a click finishes or declines.
int HelpContextOf(WizardPage page, OrderSubPage subPage) {
    switch (page) {
    case WizardPage::License: return 330;
    case WizardPage::UserInfo: return 340;
    case WizardPage::Survey1: return 370;
    case WizardPage::Survey2: return 380;
    case WizardPage::Order: return subPage == OrderSubPage::Modules ? 400 : 410;
    }
    return 0;
}

// The two flags are read from entry_ because entry has been moved from by then; entry_ must
// therefore stay declared ahead of them in the class.
PageFlow::PageFlow(WizardEntry entry, PageHooks& hooks)
    : entry_(std::move(entry)),
      hooks_(hooks),
      agreementAccepted_(entry_.AgreementAccepted),
      surveyDone_(entry_.SurveyDone) {
    view_.backCaption = text::kBack;
    view_.nextCaption = text::kNext;
}

void PageFlow::FormShow(bool agreementFitsWhole) {
    // A repeated show is ignored, so it cannot throw the customer back to the first page.
    if (shown_) return;
    shown_ = true;
    agreementFitsWhole_ = agreementFitsWhole;
    // The read-only agreement always opens on the agreement, even when it was accepted before:
    // the customer page has no place in that form.
    if (agreementAccepted_ && !entry_.AgreementOnly) {
        // Never reset: it later decides whether Back on the customer page leaves the wizard or
        // goes to the agreement.
        startedOnCustomerPage_ = true;
        Select(WizardPage::UserInfo);
    } else {
        Select(WizardPage::License);
    }
}

void PageFlow::Select(WizardPage page, OrderSubPage sub) {
    view_.page = page;
    view_.subPage = sub;
    EnterPage();
}

void PageFlow::EnterPage() {
    // Without this reset a Finish caption left by the previous page would make Next close the
    // wizard.
    view_.backCaption = text::kBack;
    view_.nextCaption = text::kNext;
    view_.focus.clear();
    view_.helpContext = HelpContextOf(view_.page, view_.subPage);
    switch (view_.page) {
    case WizardPage::License: EnterLicense(); break;
    case WizardPage::UserInfo: EnterUserInfo(); break;
    case WizardPage::Survey1:
    case WizardPage::Survey2: EnterSurvey(view_.page); break;
    case WizardPage::Order: EnterOrder(); break;
    }
    // Called last, when the view for the page is complete.
    hooks_.PageEntered(view_.page, view_.subPage);
}

void PageFlow::ApplyCancelRule() {
    // Cancel is disabled only when the order must complete and neither test mode nor CancelAllowed
    // lifts that.
    view_.cancelEnabled = entry_.TestMode || !entry_.OrderMustComplete || entry_.CancelAllowed;
}

void PageFlow::EnterLicense() {
    view_.title = text::kLicenseTitle;
    view_.printEnabled = !entry_.TestMode;
    view_.focus = "LicenseMemo";
    // Finish is the only way out of the read-only agreement; Next closes it with the result
    // Cancelled.
    if (entry_.AgreementOnly) {
        view_.scrollInfoVisible = false;
        view_.memoShortened = true;
        view_.cancelEnabled = false;
        view_.backEnabled = false;
        view_.nextEnabled = true;
        view_.nextCaption = text::kFinish;
    } else if (agreementAccepted_) {
        view_.scrollInfoVisible = false;
        view_.memoShortened = true;
        ApplyCancelRule();
        // With the agreement already accepted, Back means returning to the caller, so it needs
        // CanReturn.
        view_.backEnabled = entry_.CanReturn && !entry_.InfoOnly;
        view_.nextEnabled = true;
    } else {
        // Back() recognises a refusal by this caption, so the two must use the same text.
        view_.backCaption = text::kDecline;
        view_.nextCaption = text::kAgree;
        view_.backEnabled = true;
        if (agreementFitsWhole_) {
            view_.scrollInfoVisible = false;
            view_.memoShortened = true;
            view_.nextEnabled = true;
        } else {
            // Next stays disabled until LicenseMemoMaxScroll reports that the end of the text was
            // reached; meanwhile the timer blinks the hint.
            view_.timerRunning = true;
            view_.nextEnabled = false;
        }
    }
}

void PageFlow::EnterUserInfo() {
    view_.title = text::kUserInfoTitle;
    view_.backEnabled = true;
    view_.nextEnabled = true;
    // The wizard ends here if it stops before the order pages and has no survey left to ask. With
    // CanReturn set and an unanswered survey page, the caption stays Next.
    if ((entry_.CanReturn || entry_.InfoOnly) && (!entry_.AnySurveyPage() || surveyDone_))
        view_.nextCaption = text::kFinish;
    // When the form opened on this page, Back is useful only for returning to the caller, which
    // takes CanReturn without InfoOnly.
    if (startedOnCustomerPage_ && (!entry_.CanReturn || entry_.InfoOnly)) view_.backEnabled = false;
    ApplyCancelRule();
    if (hooks_.FirstNameEmpty()) view_.focus = "FirstName";
}

void PageFlow::EnterSurvey(WizardPage page) {
    const bool first = page == WizardPage::Survey1;
    view_.title = text::kSurveyTitle;
    // The page count is added only if the other survey page exists too; a lone page carries the
    // plain title.
    if (first && entry_.SurveyPage2) view_.title += std::string(" ") + std::string(text::kPage1Of2);
    if (!first && entry_.SurveyPage1) view_.title += std::string(" ") + std::string(text::kPage2Of2);
    view_.focus = first ? "SurveyCombo1" : "AppType01";
    // Back leads to the customer page or survey page 1, which are always there; the state the
    // customer page left (Back disabled when the form opened on it) must not carry over.
    view_.backEnabled = true;
    view_.nextEnabled = true;
    // A wizard that ends after the customer and survey pages ends on the last survey page: its
    // Next finishes instead of moving on to the order pages.
    const bool lastSurveyPage = !first || !entry_.SurveyPage2;
    if ((entry_.CanReturn || entry_.InfoOnly) && lastSurveyPage) view_.nextCaption = text::kFinish;
}

void PageFlow::EnterOrder() {
    view_.title = std::string(text::kOrderTitle) + " " +
                  std::string(view_.subPage == OrderSubPage::Modules ? text::kPage1Of2 : text::kPage2Of2);
    if (view_.subPage == OrderSubPage::Modules) {
        view_.backEnabled = true;
        view_.focus = "PriceBox";
    } else {
        // The caption makes Next close with Finished after the payment check has passed.
        view_.nextCaption = text::kFinish;
        view_.focus = "PaymentFirstField";
    }
}

bool PageFlow::ValidateCurrent() {
    switch (view_.page) {
    case WizardPage::License:
        // The read-only agreement's Finish only closes it; accepting is I Agree's alone.
        if (!entry_.AgreementOnly) agreementAccepted_ = true;
        view_.timerRunning = false;
        return true;
    case WizardPage::UserInfo:
        if (!hooks_.CheckCustomer()) return false;
        // Stored only after the check has passed, and before the recalculation, so that the hook
        // can work from the new record.
        hooks_.StoreCustomer();
        if (RecalculatesOnCustomerChange()) hooks_.RecalculateOrder();
        return true;
    case WizardPage::Survey1:
        if (!hooks_.CheckSurvey1()) return false;
        // Without a second page the survey is complete here; otherwise surveyDone_ waits for page
        // 2.
        if (!entry_.SurveyPage2) surveyDone_ = true;
        return true;
    case WizardPage::Survey2:
        if (!hooks_.CheckSurvey2()) return false;
        surveyDone_ = true;
        return true;
    case WizardPage::Order: {
        const PageCheck check =
            view_.subPage == OrderSubPage::Modules ? hooks_.CheckModules() : hooks_.CheckPayment();
        // Both redirects select their page right here and still end in false, so that Next() does
        // not move on from the new page.
        if (check == PageCheck::ToCustomerPage) {
            Select(WizardPage::UserInfo);
            // Must come after Select, which sets caption and focus itself. Entering the customer
            // page can choose Finish, and that would close the wizard instead of leading back to
            // the order.
            view_.nextCaption = text::kNext;
            view_.focus = "EMailAddress";
        } else if (check == PageCheck::ToModules) {
            Select(WizardPage::Order, OrderSubPage::Modules);
        }
        return check == PageCheck::Passed;
    }
    }
    return false;
}

void PageFlow::Next() {
    if (Closed() || !shown_ || !view_.nextEnabled) return;
    const WizardPage page = view_.page;
    if (!ValidateCurrent()) return;
    // Has to precede the caption test: the read-only agreement also shows Finish, but must not
    // report Finished.
    if (page == WizardPage::License && entry_.AgreementOnly) return CloseWith(WizardResult::Cancelled);
    if (view_.nextCaption == text::kFinish) return CloseWith(WizardResult::Finished);
    switch (page) {
    case WizardPage::License: return Select(WizardPage::UserInfo);
    case WizardPage::UserInfo:
        // A skipped survey page falls through to the next candidate; with both skipped, the
        // customer page leads straight to "Modules".
        if (!SkipSurvey1()) return Select(WizardPage::Survey1);
        [[fallthrough]];
    case WizardPage::Survey1:
        if (!SkipSurvey2()) return Select(WizardPage::Survey2);
        [[fallthrough]];
    case WizardPage::Survey2: return Select(WizardPage::Order, OrderSubPage::Modules);
    // Only "Modules" gets this far, since the Finish caption on "Payment" has closed the wizard
    // above.
    case WizardPage::Order: return Select(WizardPage::Order, OrderSubPage::Payment);
    }
}

void PageFlow::Back() {
    if (Closed() || !shown_ || !view_.backEnabled) return;
    switch (view_.page) {
    case WizardPage::License:
        view_.formVisible = false;
        if (view_.backCaption == text::kDecline) {
            message_ = WizardMessage{WizardMessage::Kind::Information,
                                     Format(text::kDeclineNotice, {entry_.ProductName, entry_.ProductName})};
            return CloseWith(WizardResult::Declined);
        }
        // Reached with an accepted agreement. The customer fields are stored without
        // CheckCustomer, so incomplete input is handed over as well.
        hooks_.StoreCustomer();
        return CloseWith(WizardResult::Returned);
    case WizardPage::UserInfo:
        // Returns to the caller only if the form opened on this page; a customer who came through
        // the agreement goes back to it.
        if (entry_.CanReturn && startedOnCustomerPage_) {
            view_.formVisible = false;
            hooks_.StoreCustomer();
            return CloseWith(WizardResult::Returned);
        }
        return Select(WizardPage::License);
    case WizardPage::Order:
        if (view_.subPage == OrderSubPage::Payment) return Select(WizardPage::Order, OrderSubPage::Modules);
        // The survey pages are tried in the opposite order to Next(): page 2, then page 1, then
        // the customer page.
        if (!SkipSurvey2()) return Select(WizardPage::Survey2);
        [[fallthrough]];
    case WizardPage::Survey2:
        if (!SkipSurvey1()) return Select(WizardPage::Survey1);
        [[fallthrough]];
    case WizardPage::Survey1: return Select(WizardPage::UserInfo);
    }
}

StateFlagChange PageFlow::AgreementMarks() const {
    if (result_ == WizardResult::Declined) return {sfAgreementDeclined, sfAgreementShown};
    // No marks while the wizard is open, for the read-only agreement, or if nothing was accepted.
    // Cancelling after acceptance still yields the marks below.
    if (result_ == WizardResult::None || entry_.AgreementOnly || !agreementAccepted_) return {};
    return {sfAgreementShown, sfAgreementDeclined};
}

std::optional<WizardMessage> PageFlow::CancelQuestion() const {
    if (entry_.AgreementOnly) return std::nullopt;
    return WizardMessage{WizardMessage::Kind::Question, std::string(text::kCancelQuestion)};
}

void PageFlow::Cancel(bool answeredYes) {
    if (Closed() || !shown_ || !view_.cancelEnabled) return;
    // The only close that asks first: the form hides while the question is up and comes back
    // unchanged on No.
    if (CancelQuestion() && !answeredYes) {
        view_.formVisible = true;
        return;
    }
    view_.formVisible = false;
    CloseWith(WizardResult::Cancelled);
}

bool PageFlow::RequestClose() {
    // The window may close once a result is set; before that each attempt is refused and counted
    // as a beep.
    if (Closed()) return true;
    ++beeps_;
    return false;
}

void PageFlow::CloseWith(WizardResult result) {
    view_.timerRunning = false;
    result_ = result;
}

void PageFlow::TimerTick() {
    // A tick that arrives after the timer was stopped must not recolour the hint.
    if (!view_.timerRunning) return;
    view_.scrollInfoColour =
        view_.scrollInfoColour == ScrollInfoColour::Red ? ScrollInfoColour::Black : ScrollInfoColour::Red;
}

void PageFlow::LicenseMemoMaxScroll() {
    if (Closed() || view_.page != WizardPage::License) return;
    // The beep comes once: reaching the end again finds beepArmed_ cleared.
    if (beepArmed_) {
        beepArmed_ = false;
        ++beeps_;
    }
    view_.timerRunning = false;
    view_.scrollInfoColour = ScrollInfoColour::Black;
    view_.scrollInfoEnabled = false;
    // Lifts the block set by EnterLicense, so I Agree can now be pressed.
    view_.nextEnabled = true;
    view_.focus = "NextButton";
}

}  // namespace kdw
