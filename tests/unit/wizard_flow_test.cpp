// The ordering wizard's page flow: paths through the pages with their result codes and state
// flags, page entry (titles, help, buttons, focus), the agreement page and the close rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/wizard_state.h"
#include "wizard/page_flow.h"
#include "wizard/wizard_texts.h"
#include "fake_page_hooks.h"

namespace kdw {
namespace {

using test::FakeHooks;

// Steps PageFlow through the wizard with FakeHooks standing in for the pages' checks and storing,
// and compares its view, result code and counters. MakeEntry turns a row's options into the entry
// the flow starts from, FormShow opens the first page, and Do carries out one act at a time. Where
// names the place reached, testing for closed before it looks at the page and splitting the order
// page into its sub-pages, so a whole path can be compared as a list of words. The tables cover
// paths, titles and button rules; the single tests cover notices, focus, failed checks and the
// agreement's scrolling.
std::string Where(const PageFlow& f) {
    if (f.Closed()) return "closed";
    switch (f.View().page) {
    case WizardPage::License: return "License";
    case WizardPage::UserInfo: return "UserInfo";
    case WizardPage::Survey1: return "Survey1";
    case WizardPage::Survey2: return "Survey2";
    case WizardPage::Order: return f.View().subPage == OrderSubPage::Modules ? "Modules" : "Payment";
    }
    return "?";
}

enum class Act { Next, Back, CancelYes, CancelNo, MaxScroll, SystemClose };

// Everything is off by default, so a row names only what it sets. Designated initialisers must
// follow the order of declaration, so moving a member here can break the rows that use it.
struct Options {
    bool agreementOnly = false, canReturn = false, infoOnly = false, cancelAllowed = false;
    bool accepted = false, surveyDone = false, s1 = false, s2 = false, testMode = false, mustComplete = false;
};

WizardEntry MakeEntry(const Options& o) {
    WizardEntry e;
    e.AgreementOnly = o.agreementOnly;
    e.CanReturn = o.canReturn;
    e.InfoOnly = o.infoOnly;
    e.CancelAllowed = o.cancelAllowed;
    e.AgreementAccepted = o.accepted;
    e.SurveyDone = o.surveyDone;
    e.SurveyPage1 = o.s1;
    e.SurveyPage2 = o.s2;
    e.TestMode = o.testMode;
    e.OrderMustComplete = o.mustComplete;
    // The decline test searches the notice for this name.
    e.ProductName = "Quillex Ledger";
    return e;
}

void Do(PageFlow& f, Act a) {
    switch (a) {
    case Act::Next: f.Next(); break;
    case Act::Back: f.Back(); break;
    case Act::CancelYes: f.Cancel(true); break;
    case Act::CancelNo: f.Cancel(false); break;
    case Act::MaxScroll: f.LicenseMemoMaxScroll(); break;
    case Act::SystemClose: f.RequestClose(); break;
    }
}

// One path from the opening of the form to its last act. The trail is one longer than the acts,
// since it starts with the page shown first.
struct PathCase {
    const char* name;
    Options options;
    bool fitsWhole;
    std::vector<Act> acts;
    std::vector<std::string> trail;  // where the form is after showing and after each act
    WizardResult result;
    StateFlagChange flags;
    int stored;  // customer details stored this often
};

using A = Act;
// Accepting and declining use the same two flags with their places exchanged. The marks are
// expected once the form has closed: a path that accepted the agreement but is still open has
// kNone, as has the read-only agreement.
const StateFlagChange kAccepted{sfAgreementShown, sfAgreementDeclined};
const StateFlagChange kDeclined{sfAgreementDeclined, sfAgreementShown};
const StateFlagChange kNone{};

// Customer details are stored on going forward from the customer page and on returning to the
// caller, but not on stepping back to the agreement: Next, Back, Back from a fresh agreement
// stores nothing without canReturn, and once with it, where the second Back closes the form. The
// order pages follow only if the entry is neither infoOnly nor canReturn; otherwise the form
// finishes after the customer page or the survey.
const PathCase kPaths[] = {
    {"AgreeAndOrder", {}, true, {A::Next, A::Next, A::Next, A::Next},
     {"License", "UserInfo", "Modules", "Payment", "closed"}, WizardResult::Finished, kAccepted, 1},
    {"Decline", {}, true, {A::Back}, {"License", "closed"}, WizardResult::Declined, kDeclined, 0},
    {"AcceptedAgreementCannotReturnWithoutCanReturn", {}, true, {A::Next, A::Back, A::Back},
     {"License", "UserInfo", "License", "License"}, WizardResult::None, kNone, 0},
    {"BackToCallerFromCustomerPage", {.canReturn = true, .accepted = true}, true, {A::Back},
     {"UserInfo", "closed"}, WizardResult::Returned, kAccepted, 1},
    {"BackToCallerFromAgreementAfterAccepting", {.canReturn = true}, true, {A::Next, A::Back, A::Back},
     {"License", "UserInfo", "License", "closed"}, WizardResult::Returned, kAccepted, 1},
    {"CancelThenNoKeepsThePage", {.accepted = true}, true, {A::Next, A::CancelNo},
     {"UserInfo", "Modules", "Modules"}, WizardResult::None, kNone, 1},
    {"CancelThenYes", {.accepted = true}, true, {A::Next, A::CancelNo, A::CancelYes},
     {"UserInfo", "Modules", "Modules", "closed"}, WizardResult::Cancelled, kAccepted, 1},
    {"CancelNotOfferedOnFreshAgreement", {}, true, {A::CancelYes}, {"License", "License"}, WizardResult::None,
     kNone, 0},
    {"SystemCloseOnlyBeeps", {.accepted = true}, true, {A::SystemClose}, {"UserInfo", "UserInfo"},
     WizardResult::None, kNone, 0},
    {"BothSurveyPages", {.accepted = true, .s1 = true, .s2 = true}, true, {A::Next, A::Next, A::Next, A::Next},
     {"UserInfo", "Survey1", "Survey2", "Modules", "Payment"}, WizardResult::None, kNone, 1},
    {"BackAfterSurveyDoneSkipsTheSurvey", {.accepted = true, .s1 = true, .s2 = true}, true,
     {A::Next, A::Next, A::Next, A::Back}, {"UserInfo", "Survey1", "Survey2", "Modules", "UserInfo"},
     WizardResult::None, kNone, 1},
    {"OnlySurveyPage1", {.accepted = true, .s1 = true}, true, {A::Next, A::Next, A::Back},
     {"UserInfo", "Survey1", "Modules", "UserInfo"}, WizardResult::None, kNone, 1},
    {"OnlySurveyPage2", {.accepted = true, .s2 = true}, true, {A::Next, A::Next},
     {"UserInfo", "Survey2", "Modules"}, WizardResult::None, kNone, 1},
    {"NoSurveyGoesStraightToOrder", {.accepted = true}, true, {A::Next, A::Back},
     {"UserInfo", "Modules", "UserInfo"}, WizardResult::None, kNone, 1},
    {"SurveyDoneEarlierSkipsBoth", {.accepted = true, .surveyDone = true, .s1 = true, .s2 = true}, true,
     {A::Next, A::Next, A::Back, A::Back}, {"UserInfo", "Modules", "Payment", "Modules", "UserInfo"},
     WizardResult::None, kNone, 1},
    {"SurveyBackWithinSurvey", {.accepted = true, .s1 = true, .s2 = true}, true,
     {A::Next, A::Next, A::Back, A::Back}, {"UserInfo", "Survey1", "Survey2", "Survey1", "UserInfo"},
     WizardResult::None, kNone, 1},
    // Reading the agreement read-only neither accepts nor declines it.
    {"AgreementOnlyFinishClosesAsCancelled", {.agreementOnly = true}, false, {A::Next},
     {"License", "closed"}, WizardResult::Cancelled, kNone, 0},
    {"AgreementOnlyOpensOnAgreementEvenWhenAccepted", {.agreementOnly = true, .accepted = true}, false,
     {A::Back, A::CancelYes, A::Next}, {"License", "License", "License", "closed"}, WizardResult::Cancelled,
     kNone, 0},
    {"InfoOnlyWithoutSurvey", {.infoOnly = true}, true, {A::Next, A::Next},
     {"License", "UserInfo", "closed"}, WizardResult::Finished, kAccepted, 1},
    {"InfoOnlyWithSurvey", {.infoOnly = true, .accepted = true, .s1 = true, .s2 = true}, true,
     {A::Next, A::Next, A::Next}, {"UserInfo", "Survey1", "Survey2", "closed"}, WizardResult::Finished,
     kAccepted, 1},
    {"CanReturnWithSurveyPage1Only", {.canReturn = true, .accepted = true, .s1 = true}, true,
     {A::Next, A::Next}, {"UserInfo", "Survey1", "closed"}, WizardResult::Finished, kAccepted, 1},
    {"InfoOnlySurveyDone", {.infoOnly = true, .accepted = true, .surveyDone = true, .s1 = true}, true,
     {A::Next}, {"UserInfo", "closed"}, WizardResult::Finished, kAccepted, 1},
    {"LongAgreementNeedsScrolling", {}, false, {A::Next, A::MaxScroll, A::Next},
     {"License", "License", "License", "UserInfo"}, WizardResult::None, kNone, 0},
    {"BackFromPaymentToModules", {.accepted = true}, true, {A::Next, A::Next, A::Back, A::Back},
     {"UserInfo", "Modules", "Payment", "Modules", "UserInfo"}, WizardResult::None, kNone, 1},
    {"BackDisabledWhenStartedOnCustomerPage", {.accepted = true}, true, {A::Back}, {"UserInfo", "UserInfo"},
     WizardResult::None, kNone, 0},
    {"InfoOnlyStartedOnCustomerPageCannotReturn", {.canReturn = true, .infoOnly = true, .accepted = true}, true,
     {A::Back, A::Next}, {"UserInfo", "UserInfo", "closed"}, WizardResult::Finished, kAccepted, 1},
};

class WizardPaths : public testing::TestWithParam<PathCase> {};

TEST_P(WizardPaths, EndWithTheirResultAndFlags) {
    const PathCase& c = GetParam();
    FakeHooks hooks;
    PageFlow flow(MakeEntry(c.options), hooks);
    // The argument says whether the agreement fits without scrolling. With false, Next does
    // nothing until MaxScroll, unless the agreement is read-only.
    flow.FormShow(c.fitsWhole);
    std::vector<std::string> trail{Where(flow)};
    for (Act a : c.acts) {
        Do(flow, a);
        trail.push_back(Where(flow));
    }
    EXPECT_EQ(trail, c.trail);
    EXPECT_EQ(flow.Result(), c.result);
    EXPECT_EQ(flow.AgreementMarks(), c.flags);
    EXPECT_EQ(hooks.stored, c.stored);
}

// The row's name becomes part of the test's name, so it must be unique and must not contain spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(PageFlow, WizardPaths, testing::ValuesIn(kPaths),
                         [](const testing::TestParamInfo<PathCase>& i) { return std::string(i.param.name); });

// The first ampersand marks the menu entry's own mnemonic; those in the product's name are
// doubled. An empty name is not replaced by another.
TEST(PageFlow, AboutMenuEntryNamesTheConfiguredProduct) {
    const struct {
        const char* product;
        const char* caption;
    } cases[] = {
        {"Ferngate Quillex", "&About Ferngate Quillex..."},
        {"Salt & Pepper", "&About Salt && Pepper..."},  // shown as "&", not as a mnemonic
        {"", "&About ..."},
    };
    for (const auto& c : cases) EXPECT_EQ(wizard_text::AboutMenuCaption(c.product), c.caption) << c.product;
}

// Pins the values, so that inserting or moving an enumerator is noticed here.
TEST(PageFlow, ResultCodesHaveTheirNumbers) {
    EXPECT_EQ(static_cast<int>(WizardResult::Finished), 1);
    EXPECT_EQ(static_cast<int>(WizardResult::Cancelled), 2);
    EXPECT_EQ(static_cast<int>(WizardResult::Declined), 3);
    EXPECT_EQ(static_cast<int>(WizardResult::Returned), 4);
}

TEST(PageFlow, DeclineShowsTheNoticeNamingTheProductTwice) {
    FakeHooks hooks;
    PageFlow flow(MakeEntry({}), hooks);
    flow.FormShow(true);
    // On this page the Back button carries the refusal, so the Back below declines and does not
    // step to an earlier page.
    EXPECT_EQ(flow.View().backCaption, "I &Decline");
    flow.Back();
    ASSERT_TRUE(flow.Message());
    const std::string& text = flow.Message()->text;
    const size_t first = text.find("Quillex Ledger");
    // Fatal because npos + 1 wraps round to 0: the second search would then start at the beginning
    // and prove nothing about a second mention.
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find("Quillex Ledger", first + 1), std::string::npos);
    EXPECT_FALSE(flow.View().formVisible);
}

TEST(PageFlow, CancelAsksTheQuestionAndNoBringsTheFormBackUnchanged) {
    FakeHooks hooks;
    PageFlow flow(MakeEntry({.accepted = true}), hooks);
    flow.FormShow(true);
    ASSERT_TRUE(flow.CancelQuestion());
    EXPECT_EQ(flow.CancelQuestion()->text,
              "Is it OK to CLOSE FERNGATE QUILLEX|without completing the registration process?");
    EXPECT_EQ(flow.CancelQuestion()->kind, WizardMessage::Kind::Question);
    // A copy, not a reference, so that Cancel cannot change what the view is compared with
    // afterwards.
    const FlowView before = flow.View();
    flow.Cancel(false);
    EXPECT_FALSE(flow.Closed());
    EXPECT_TRUE(flow.View().formVisible);
    EXPECT_EQ(flow.View().title, before.title);
    EXPECT_EQ(flow.View().nextCaption, before.nextCaption);
}

TEST(PageFlow, ReadOnlyAgreementAsksNoQuestion) {
    FakeHooks hooks;
    PageFlow flow(MakeEntry({.agreementOnly = true}), hooks);
    // Asked before FormShow, so the answer comes from the entry's mode and not from a page being
    // shown.
    EXPECT_FALSE(flow.CancelQuestion());
}

// Two tries give two beeps: unlike the beep at the end of the agreement's text, this one is not
// limited to once per form.
TEST(PageFlow, SystemCloseBeepsAndRefuses) {
    FakeHooks hooks;
    PageFlow flow(MakeEntry({.accepted = true}), hooks);
    flow.FormShow(true);
    EXPECT_FALSE(flow.RequestClose());
    EXPECT_FALSE(flow.RequestClose());
    EXPECT_EQ(flow.BeepCount(), 2);
    EXPECT_FALSE(flow.Closed());
}

struct TitleCase {
    Options options;
    std::vector<Act> acts;  // from the customer page
    std::string title;
    int help;
    std::string focus;
};

class WizardPageTitles : public testing::TestWithParam<TitleCase> {};

TEST_P(WizardPageTitles, TitleHelpAndFocus) {
    const TitleCase& c = GetParam();
    FakeHooks hooks;
    PageFlow flow(MakeEntry(c.options), hooks);
    flow.FormShow(true);
    for (Act a : c.acts) Do(flow, a);
    EXPECT_EQ(flow.View().title, c.title);
    EXPECT_EQ(flow.View().helpContext, c.help);
    EXPECT_EQ(flow.View().focus, c.focus);
}

// A survey title has a page count only when both survey pages are used. The help number follows
// the page and not its position, so the second page on its own is titled SURVEY but keeps 380.
INSTANTIATE_TEST_SUITE_P(PageFlow, WizardPageTitles,
    testing::Values(
        TitleCase{{}, {}, "LICENSE AGREEMENT", 330, "LicenseMemo"},
        TitleCase{{.accepted = true}, {}, "USER INFORMATION", 340, "FirstName"},
        TitleCase{{.accepted = true, .s1 = true, .s2 = true}, {A::Next}, "SURVEY (Page 1 of 2)", 370, "SurveyCombo1"},
        TitleCase{{.accepted = true, .s1 = true}, {A::Next}, "SURVEY", 370, "SurveyCombo1"},
        TitleCase{{.accepted = true, .s1 = true, .s2 = true}, {A::Next, A::Next}, "SURVEY (Page 2 of 2)", 380,
                  "AppType01"},
        TitleCase{{.accepted = true, .s2 = true}, {A::Next}, "SURVEY", 380, "AppType01"},
        TitleCase{{.accepted = true}, {A::Next}, "ORDER DETAILS (Page 1 of 2)", 400, "PriceBox"},
        TitleCase{{.accepted = true}, {A::Next, A::Next}, "ORDER DETAILS (Page 2 of 2)", 410, "PaymentFirstField"}));

// The empty string means that the flow names no control, so a first name already filled in does
// not draw the focus.
TEST(PageFlow, FirstNameTakesTheFocusOnlyWhenEmpty) {
    FakeHooks hooks;
    hooks.firstNameEmpty = false;
    PageFlow flow(MakeEntry({.accepted = true}), hooks);
    flow.FormShow(true);
    EXPECT_EQ(flow.View().focus, "");
}

TEST(PageFlow, HelpContextsBySubPage) {
    EXPECT_EQ(HelpContextOf(WizardPage::Order, OrderSubPage::Modules), 400);
    EXPECT_EQ(HelpContextOf(WizardPage::Order, OrderSubPage::Payment), 410);
}

// Cancel is off only when the order must complete, cancelling is not allowed and test mode is off.
// If one of the three is otherwise, it is on.
struct CancelRuleCase {
    bool testMode, mustComplete, cancelAllowed, enabled;
};

class WizardCancelRule : public testing::TestWithParam<CancelRuleCase> {};

TEST_P(WizardCancelRule, OnTheCustomerPageAndTheAcceptedAgreement) {
    const CancelRuleCase& c = GetParam();
    const Options o{.canReturn = true, .cancelAllowed = c.cancelAllowed, .accepted = true, .testMode = c.testMode,
                    .mustComplete = c.mustComplete};
    FakeHooks hooks;
    PageFlow customer(MakeEntry(o), hooks);
    customer.FormShow(true);
    EXPECT_EQ(customer.View().cancelEnabled, c.enabled);
    // Back to the accepted agreement from a form that opened on it.
    Options fromStart = o;
    // With the agreement not yet accepted the form opens on it; the Next and Back below accept it
    // and return to it.
    fromStart.accepted = false;
    PageFlow agreement(MakeEntry(fromStart), hooks);
    agreement.FormShow(true);
    EXPECT_FALSE(agreement.View().cancelEnabled);  // the unaccepted agreement leaves it as created
    agreement.Next();
    agreement.Back();
    // Fatal, since on the customer page the check below would only repeat the first one.
    ASSERT_EQ(agreement.View().page, WizardPage::License);
    EXPECT_EQ(agreement.View().cancelEnabled, c.enabled);
}

// The second row alone expects Cancel off. The third and fourth each change one value in it,
// cancelAllowed and testMode, and so show that either is enough to bring Cancel back.
INSTANTIATE_TEST_SUITE_P(PageFlow, WizardCancelRule,
    testing::Values(CancelRuleCase{false, false, false, true}, CancelRuleCase{false, true, false, false},
                    CancelRuleCase{false, true, true, true}, CancelRuleCase{true, true, false, true},
                    CancelRuleCase{true, false, false, true}));

// Next reads Finish when the customer page is the last one: the entry can return or is info only,
// and no survey is left to do. Back works when the form opened on the agreement, or when it can
// return and is not info only.
struct CustomerEntryCase {
    const char* name;
    Options options;
    std::string nextCaption;
    bool backEnabled;
};

class WizardCustomerEntry : public testing::TestWithParam<CustomerEntryCase> {};

TEST_P(WizardCustomerEntry, NextCaptionAndBack) {
    const CustomerEntryCase& c = GetParam();
    FakeHooks hooks;
    PageFlow flow(MakeEntry(c.options), hooks);
    flow.FormShow(true);
    // Rows that have not accepted open on the agreement; one Next accepts it and leads to the page
    // under test.
    if (flow.View().page == WizardPage::License) flow.Next();
    ASSERT_EQ(flow.View().page, WizardPage::UserInfo);
    EXPECT_EQ(flow.View().nextCaption, c.nextCaption);
    EXPECT_EQ(flow.View().backEnabled, c.backEnabled);
    EXPECT_TRUE(flow.View().nextEnabled);
}

// The last two rows differ in surveyDone alone: with s2 set, an open survey gives Next and a
// finished one gives Finish.
INSTANTIATE_TEST_SUITE_P(PageFlow, WizardCustomerEntry,
    testing::Values(
        CustomerEntryCase{"Plain", {}, "&Next ->", true},
        CustomerEntryCase{"StartedHere", {.accepted = true}, "&Next ->", false},
        CustomerEntryCase{"StartedHereCanReturn", {.canReturn = true, .accepted = true}, "&Finish", true},
        CustomerEntryCase{"StartedHereInfoOnly", {.canReturn = true, .infoOnly = true, .accepted = true},
                          "&Finish", false},
        CustomerEntryCase{"CanReturnWithSurvey", {.canReturn = true, .s2 = true}, "&Next ->", true},
        CustomerEntryCase{"CanReturnSurveyDone", {.canReturn = true, .surveyDone = true, .s2 = true}, "&Finish",
                          true}),
    [](const testing::TestParamInfo<CustomerEntryCase>& i) { return std::string(i.param.name); });

TEST(PageFlow, CustomerNextStoresAndRecalculatesOnlyWhenTheOrderFollows) {
    for (bool canReturn : {false, true}) {
        FakeHooks hooks;
        // The survey page is on in both rounds, so Next leads to Survey1 either way. Recalculation
        // thus depends on whether the order comes later, not on its being the next page.
        PageFlow flow(MakeEntry({.canReturn = canReturn, .accepted = true, .s1 = true}), hooks);
        flow.FormShow(true);
        flow.Next();
        EXPECT_EQ(hooks.stored, 1);
        EXPECT_EQ(hooks.recalculated, canReturn ? 0 : 1);
        EXPECT_EQ(flow.RecalculatesOnCustomerChange(), !canReturn);
    }
}

TEST(PageFlow, FailedChecksKeepThePage) {
    // The count of nexts includes the failing one: for Survey2 the first two lead through UserInfo
    // and Survey1, and the third is refused.
    struct Case { Options o; int nexts; void (*fail)(FakeHooks&); WizardPage page; };
    const Case cases[] = {
        {{.accepted = true}, 1, [](FakeHooks& h) { h.customerOk = false; }, WizardPage::UserInfo},
        {{.accepted = true, .s1 = true, .s2 = true}, 2, [](FakeHooks& h) { h.survey1Ok = false; }, WizardPage::Survey1},
        {{.accepted = true, .s1 = true, .s2 = true}, 3, [](FakeHooks& h) { h.survey2Ok = false; }, WizardPage::Survey2},
        {{.accepted = true}, 2, [](FakeHooks& h) { h.modules = {PageCheck::Failed}; }, WizardPage::Order},
    };
    for (const Case& c : cases) {
        FakeHooks hooks;
        c.fail(hooks);
        PageFlow flow(MakeEntry(c.o), hooks);
        flow.FormShow(true);
        for (int i = 0; i < c.nexts; ++i) flow.Next();
        EXPECT_EQ(flow.View().page, c.page);
        EXPECT_FALSE(flow.Closed());
        // Failing the second survey page leaves the whole survey undone. The last row reaches the
        // order without any survey page, which does not mark it done either.
        EXPECT_FALSE(flow.SurveyDone());
    }
}

TEST(PageFlow, FailedCustomerCheckStoresNothing) {
    FakeHooks hooks;
    hooks.customerOk = false;
    PageFlow flow(MakeEntry({.accepted = true}), hooks);
    flow.FormShow(true);
    flow.Next();
    // Shows that Next did reach the customer check, so it is the failed check that kept the
    // details from being stored.
    EXPECT_EQ(hooks.customerChecks, 1);
    EXPECT_EQ(hooks.stored, 0);
}

TEST(PageFlow, PaymentCheckCanSendTheCustomerBack) {
    FakeHooks hooks;
    // One result is used for each Next on the payment page, in this order: back to the customer
    // page, back to the modules, then through to the end.
    hooks.payment = {PageCheck::ToCustomerPage, PageCheck::ToModules, PageCheck::Passed};
    PageFlow flow(MakeEntry({.accepted = true}), hooks);
    flow.FormShow(true);
    flow.Next();
    flow.Next();
    ASSERT_EQ(Where(flow), "Payment");
    EXPECT_EQ(flow.View().nextCaption, "&Finish");
    flow.Next();
    EXPECT_EQ(Where(flow), "UserInfo");
    EXPECT_EQ(flow.View().nextCaption, "&Next ->");
    // The focus goes to the e-mail field, although opening the form on this page with the same
    // hooks chooses FirstName.
    EXPECT_EQ(flow.View().focus, "EMailAddress");
    // Three steps: to the modules, to the payment, and the refused Finish that ends on the modules
    // again.
    flow.Next();
    flow.Next();
    flow.Next();
    EXPECT_EQ(Where(flow), "Modules");
    flow.Next();
    flow.Next();
    EXPECT_EQ(flow.Result(), WizardResult::Finished);
}

// An agreement that fits counts as read at once, so neither the scroll notice nor its timer is
// used.
TEST(PageFlow, ShortAgreementIsAgreeableAtOnce) {
    FakeHooks hooks;
    PageFlow flow(MakeEntry({}), hooks);
    flow.FormShow(true);
    const FlowView& v = flow.View();
    EXPECT_EQ(v.nextCaption, "I &Agree");
    EXPECT_EQ(v.backCaption, "I &Decline");
    EXPECT_TRUE(v.nextEnabled);
    EXPECT_FALSE(v.scrollInfoVisible);
    EXPECT_TRUE(v.memoShortened);
    EXPECT_FALSE(v.timerRunning);
}

TEST(PageFlow, LongAgreementWaitsForTheLastLineAndBeepsOncePerForm) {
    FakeHooks hooks;
    PageFlow flow(MakeEntry({}), hooks);
    flow.FormShow(false);
    EXPECT_FALSE(flow.View().nextEnabled);
    EXPECT_TRUE(flow.View().timerRunning);
    EXPECT_TRUE(flow.View().scrollInfoVisible);
    EXPECT_EQ(flow.View().scrollInfoColour, ScrollInfoColour::Red);
    // Each tick swaps the notice between red and black. Two ticks leave it red, so the black seen
    // after the scrolling must come from the scrolling itself.
    flow.TimerTick();
    EXPECT_EQ(flow.View().scrollInfoColour, ScrollInfoColour::Black);
    flow.TimerTick();
    EXPECT_EQ(flow.View().scrollInfoColour, ScrollInfoColour::Red);
    // A call to Next is ignored too while the button is disabled, so the rule does not rest on the
    // button's state alone.
    flow.Next();
    EXPECT_EQ(flow.View().page, WizardPage::License);
    // Reaching the last line unlocks Next, stops the blinking and moves the focus to the button in
    // one event.
    flow.LicenseMemoMaxScroll();
    EXPECT_EQ(flow.BeepCount(), 1);
    EXPECT_TRUE(flow.View().nextEnabled);
    EXPECT_FALSE(flow.View().timerRunning);
    EXPECT_FALSE(flow.View().scrollInfoEnabled);
    EXPECT_EQ(flow.View().scrollInfoColour, ScrollInfoColour::Black);
    EXPECT_EQ(flow.View().focus, "NextButton");
    flow.LicenseMemoMaxScroll();
    EXPECT_EQ(flow.BeepCount(), 1);
    flow.Next();
    EXPECT_TRUE(flow.AgreementAccepted());
    flow.Back();
    EXPECT_EQ(flow.View().page, WizardPage::License);
    // The page now shows the accepted agreement. Its end stays silent, since the single beep
    // belongs to the form and not to a visit to the page.
    flow.LicenseMemoMaxScroll();
    EXPECT_EQ(flow.BeepCount(), 1);
}

// The text does not fit in these rows, yet the read-only ones hide the scroll notice and leave
// Next as Finish. Test mode also takes printing away.
TEST(PageFlow, AgreementPageModes) {
    struct Case { Options o; const char* next; const char* back; bool backEnabled, cancelEnabled, print, info; };
    const Case cases[] = {
        {{.agreementOnly = true}, "&Finish", "<- &Back", false, false, true, false},
        {{.agreementOnly = true, .testMode = true}, "&Finish", "<- &Back", false, false, false, false},
        {{}, "I &Agree", "I &Decline", true, false, true, true},
    };
    for (const Case& c : cases) {
        FakeHooks hooks;
        PageFlow flow(MakeEntry(c.o), hooks);
        flow.FormShow(false);
        const FlowView& v = flow.View();
        EXPECT_EQ(v.nextCaption, c.next);
        EXPECT_EQ(v.backCaption, c.back);
        EXPECT_EQ(v.backEnabled, c.backEnabled);
        EXPECT_EQ(v.cancelEnabled, c.cancelEnabled);
        EXPECT_EQ(v.printEnabled, c.print);
        EXPECT_EQ(v.scrollInfoVisible, c.info);
    }
}

TEST(PageFlow, AcceptedAgreementBackNeedsCanReturnWithoutInfoOnly) {
    struct Case { bool canReturn, infoOnly, back; };
    // Going back to the caller takes canReturn without infoOnly, which holds for the second row
    // alone.
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
        FakeHooks hooks;
        PageFlow flow(MakeEntry({.canReturn = c.canReturn, .infoOnly = c.infoOnly}), hooks);
        flow.FormShow(true);
        // Next accepts and Back returns, so the page is seen in its accepted form, where the Back
        // button no longer declines.
        flow.Next();
        flow.Back();
        ASSERT_EQ(flow.View().page, WizardPage::License);
        EXPECT_EQ(flow.View().backEnabled, c.back);
        EXPECT_EQ(flow.View().backCaption, "<- &Back");
        EXPECT_EQ(flow.View().nextCaption, "&Next ->");
        EXPECT_FALSE(flow.View().scrollInfoVisible);
    }
}

TEST(PageFlow, PayOptionsGiveTheSurveyPagesAndTestMode) {
    WizardEntry e;
    e.ApplyPayOptions(0x00007F08);
    EXPECT_TRUE(e.SurveyPage1);
    EXPECT_TRUE(e.SurveyPage2);
    EXPECT_FALSE(e.TestMode);
    // Applied to the same entry, so SurveyPage1 has to be cleared again: new options replace the
    // earlier settings and do not add to them.
    e.ApplyPayOptions(0x00200200);
    EXPECT_FALSE(e.SurveyPage1);
    EXPECT_TRUE(e.SurveyPage2);
    EXPECT_TRUE(e.TestMode);
}

}  // namespace
}  // namespace kdw
