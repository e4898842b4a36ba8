// Survey building from the survey text, the survey page checks with their messages and focus,
// and the stored answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/kdw_error.h"
#include "wizard/survey.h"

namespace kdw {
namespace {

// A survey text in the style of the vendor example: eight questions, then the application-type
// and system-type groups, then a trailing group that is never read.
std::vector<std::string> VendorStyleText(size_t pageOneGroups = 8) {
    std::vector<std::string> lines;
    for (size_t q = 1; q <= pageOneGroups; ++q) {
        lines.push_back("Question " + std::to_string(q) + "?");
        // The answer count varies with q: question 1 has four answers, question 2 five and
        // question 3 three. Tests rely on there being at least three.
        for (size_t a = 1; a <= 3 + q % 3; ++a) lines.push_back("Q" + std::to_string(q) + " answer " + std::to_string(a));
        lines.push_back("----");
    }
    // These groups follow page 1's directly, so with fewer than eight page 1 groups they move up
    // into the places of the missing questions.
    lines.push_back("What will you use it for?");
    for (int a = 1; a <= 20; ++a) lines.push_back("Use " + std::to_string(a));
    lines.push_back("----");
    lines.push_back("Which system do you run?");
    for (int a = 1; a <= 8; ++a) lines.push_back("System " + std::to_string(a));
    lines.push_back("----");
    lines.push_back("Extra question");
    lines.push_back("Extra answer");
    lines.push_back("----");
    // No separator closes this line, so it must not show up as a group.
    lines.push_back("Dangling line after the last separator");
    return lines;
}

// Only the first n groups of the vendor-style text.
std::vector<std::string> FirstGroups(size_t n) {
    std::vector<std::string> lines;
    size_t closed = 0;
    for (const std::string& line : VendorStyleText()) {
        // Tested before the line is added, so the separator closing group n is still copied and n
        // = 0 gives an empty text.
        if (closed == n) break;
        lines.push_back(line);
        if (line == "----") ++closed;
    }
    return lines;
}

// A trailing space or a fifth dash makes a line an ordinary answer. Q3 has no closing separator,
// so it is left out and only two groups come back.
TEST(SurveyGroups, EachGroupEndsAtAnExactSeparator) {
    const std::vector<std::string> lines{"Q1", "A", "B", "----", "Q2", "---- ", "-----", "C", "----", "Q3", "D"};
    const auto groups = SurveyGroups(lines);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], (SurveyGroup{"Q1", {"A", "B"}}));
    EXPECT_EQ(groups[1], (SurveyGroup{"Q2", {"---- ", "-----", "C"}}));
}

// A separator with nothing before it still counts as a group. If it were skipped, Q2 would move
// into the first place and later questions would land in the wrong lists.
TEST(SurveyGroups, EmptyGroupsKeepTheirPlace) {
    const auto groups = SurveyGroups({"----", "Q2", "----"});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], SurveyGroup{});
    EXPECT_EQ(groups[1].question, "Q2");
}

// Groups 1 to 8 become the questions, group 9 the application types and group 10 the system types.
// The eleventh group has no place in the layout.
TEST(SurveyBuild, BothPagesFromTheVendorStyleText) {
    const SurveyLayout layout = BuildSurvey(VendorStyleText(), true, true);
    for (size_t q = 0; q < 8; ++q) {
        EXPECT_EQ(layout.questions[q].question, "Question " + std::to_string(q + 1) + "?");
        // q counts from 0 here but from 1 in the text builder, hence q + 1 in the formula.
        EXPECT_EQ(layout.questions[q].answers.size(), 3 + (q + 1) % 3);
        EXPECT_EQ(layout.questions[q].answers[0], "Q" + std::to_string(q + 1) + " answer 1");
    }
    EXPECT_EQ(layout.appTypeQuestion, "What will you use it for?");
    EXPECT_EQ(layout.appTypes[0], "Use 1");
    EXPECT_EQ(layout.appTypes[19], "Use 20");
    EXPECT_EQ(layout.sysTypeQuestion, "Which system do you run?");
    EXPECT_EQ(layout.sysTypes[7], "System 8");
}

TEST(SurveyBuild, PageOneOnlyStopsAfterEightGroups) {
    const SurveyLayout layout = BuildSurvey(VendorStyleText(), true, false);
    EXPECT_EQ(layout.questions[7].question, "Question 8?");
    EXPECT_EQ(layout.appTypeQuestion, "");
    EXPECT_EQ(layout.sysTypes[0], "");
}

// Groups are handed out in reading order, not by content. With page 1 off, the first group becomes
// the application types although its text is that of a page 1 question.
TEST(SurveyBuild, PageTwoOnlyTakesTheFirstTwoGroups) {
    const SurveyLayout layout = BuildSurvey(VendorStyleText(), false, true);
    EXPECT_EQ(layout.questions[0], SurveyGroup{});
    EXPECT_EQ(layout.appTypeQuestion, "Question 1?");
    EXPECT_EQ(layout.appTypes[0], "Q1 answer 1");
    EXPECT_EQ(layout.appTypes[4], "");  // question 1 has four answers
    EXPECT_EQ(layout.sysTypeQuestion, "Question 2?");
}

TEST(SurveyBuild, NoPageBuildsNothing) {
    EXPECT_EQ(BuildSurvey(VendorStyleText(), false, false), SurveyLayout{});
}

// A short text is no error: what is there fills the layout from the front, and the remaining
// places keep their empty defaults.
TEST(SurveyBuild, FewerGroupsLeaveTheRestEmpty) {
    const SurveyLayout layout = BuildSurvey(FirstGroups(5), true, true);
    EXPECT_EQ(layout.questions[4].question, "Question 5?");
    for (size_t q = 5; q < 8; ++q) EXPECT_EQ(layout.questions[q], SurveyGroup{});
    EXPECT_EQ(layout.appTypeQuestion, "");

    // Short of the check-box groups, page 1's groups are read in their place.
    const SurveyLayout shifted = BuildSurvey(VendorStyleText(5), true, true);
    EXPECT_EQ(shifted.questions[5].question, "What will you use it for?");
    EXPECT_EQ(shifted.questions[7].question, "Extra question");
}

// The system group offers ten answers for eight places, so S8 must be in the last place and S9 and
// S10 are lost. Before that, a text with only one group checks that the system question stays
// empty.
TEST(SurveyBuild, ExtraAnswersAreDropped) {
    std::vector<std::string> text{"Sys?"};
    for (int i = 1; i <= 10; ++i) text.push_back("S" + std::to_string(i));
    text.push_back("----");
    const SurveyLayout layout = BuildSurvey(std::vector<std::string>{"App?", "A1", "----"}, false, true);
    EXPECT_EQ(layout.appTypes[0], "A1");
    EXPECT_EQ(layout.sysTypeQuestion, "");
    std::vector<std::string> both{"App?", "A1", "----"};
    both.insert(both.end(), text.begin(), text.end());
    EXPECT_EQ(BuildSurvey(both, false, true).sysTypes[7], "S8");
}

// Collects what the page checks save, so a test can see both the contents and the number of saves.
// The sink holds a pointer to this object, so the recorder must stay in place while the pages can
// still call it.
struct Recorder {
    std::vector<SurveyAnswers> saved;
    std::function<void(const SurveyAnswers&)> Sink() {
        return [this](const SurveyAnswers& a) { saved.push_back(a); };
    }
};

// Lists count from 1 and answers from 0. The remainder gives indexes 0 to 2, which are valid for
// every question because the shortest has three answers. List 3 gets index 0, so the first answer
// is covered too.
void AnswerAll(SurveyPages& pages) {
    for (size_t list = 1; list <= 8; ++list) pages.Select(list, list % 3);
}

TEST(SurveyPage1, EveryUnansweredListIsFoundInOrder) {
    for (size_t missing = 1; missing <= 8; ++missing) {
        Recorder rec;
        SurveyPages pages(BuildSurvey(VendorStyleText(), true, true), {}, true, rec.Sink());
        AnswerAll(pages);
        // An empty optional clears the selection again, leaving exactly this list unanswered up to
        // this point.
        pages.Select(missing, std::nullopt);
        if (missing < 8) pages.Select(8, std::nullopt);  // a later gap does not matter
        const auto failure = pages.CheckSurvey1();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, "Please answer all of the questions!");
        EXPECT_EQ(failure->focus, "SurveyCombo" + std::to_string(missing));
        // A failed check must neither save nor mark the survey as done.
        EXPECT_TRUE(rec.saved.empty());
        EXPECT_FALSE(pages.Answers().SurveyDone);
    }
}

TEST(SurveyPage1, AnswersAreStoredOneBased) {
    // Page 1 completes the survey only when no page 2 follows, so done is the opposite of page2.
    struct Case { bool page2; bool done; };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        Recorder rec;
        SurveyPages pages(BuildSurvey(VendorStyleText(), true, c.page2), {}, c.page2, rec.Sink());
        AnswerAll(pages);
        EXPECT_EQ(pages.CheckSurvey1(), std::nullopt);
        ASSERT_EQ(rec.saved.size(), 1u);
        // List i + 1 was given index (i + 1) % 3, and the stored number is one higher: list 3 has
        // index 0 and is stored as 1.
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(rec.saved[0].Answers[i], (i + 1) % 3 + 1);
        EXPECT_EQ(rec.saved[0].SurveyDone, c.done);
    }
}

// Lists 6 to 8 have no answers, so index 0 is already out of range for them and nothing can be
// selected. The check then stops at list 6, the first one left open.
TEST(SurveyPage1, MissingQuestionsCannotBePassed) {
    SurveyPages pages(BuildSurvey(FirstGroups(5), true, false), {}, false, nullptr);
    for (size_t list = 1; list <= 5; ++list) pages.Select(list, 0);
    EXPECT_THROW(pages.Select(8, 0), EKDWError);
    const auto failure = pages.CheckSurvey1();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->focus, "SurveyCombo6");
}

TEST(SurveyPage1, SelectionsOutsideTheListAreRefused) {
    SurveyPages pages(BuildSurvey(VendorStyleText(), true, false), {}, false, nullptr);
    EXPECT_THROW(pages.Select(0, 0), EKDWError);
    EXPECT_THROW(pages.Select(9, 0), EKDWError);
    EXPECT_THROW(pages.Select(1, 5), EKDWError);  // question 1 has four answers
    // Index 3 is the last of question 1's four answers, since answers count from 0.
    EXPECT_NO_THROW(pages.Select(1, 3));
}

TEST(SurveyPage1, ConfirmedAnswersComeBackOnEntry) {
    SurveyPages pages(BuildSurvey(VendorStyleText(), true, true), {}, true, nullptr);
    AnswerAll(pages);
    pages.EnterSurvey1();  // nothing confirmed yet: the selections stay
    EXPECT_EQ(pages.Selection(2), 2u);
    // The sink is null here, so a check that passes must store the answers without calling it.
    ASSERT_EQ(pages.CheckSurvey1(), std::nullopt);
    // This change is not confirmed by a check, so entering the page again replaces it with the
    // stored answer.
    pages.Select(2, 0);
    pages.EnterSurvey1();
    EXPECT_EQ(pages.Selection(2), 2u);
    // List 3 was stored as 1 and must come back as index 0, which shows that the step to one-based
    // numbers is undone.
    EXPECT_EQ(pages.Selection(3), 0u);
}

// One set of ticks for page 2. Applications and systems are numbered from 1, as the setters take
// them, while the stored arrays count from 0.
struct Survey2Case {
    const char* name;
    std::vector<size_t> apps, systems;
    std::string focus;  // empty: passes
};

class SurveyPage2 : public testing::TestWithParam<Survey2Case> {};

// The application group is checked before the system group, so when both are empty the focus goes
// to the first application box.
TEST_P(SurveyPage2, NeedsOneOfEach) {
    const Survey2Case& c = GetParam();
    Recorder rec;
    SurveyPages pages(BuildSurvey(VendorStyleText(), true, true), {}, true, rec.Sink());
    for (size_t a : c.apps) pages.SetAppType(a, true);
    for (size_t s : c.systems) pages.SetSysType(s, true);
    const auto failure = pages.CheckSurvey2();
    if (c.focus.empty()) {
        EXPECT_EQ(failure, std::nullopt);
        ASSERT_EQ(rec.saved.size(), 1u);
        EXPECT_TRUE(rec.saved[0].SurveyDone);
        for (size_t a : c.apps) EXPECT_TRUE(rec.saved[0].ApplicationTypes[a - 1]);
        for (size_t s : c.systems) EXPECT_TRUE(rec.saved[0].SystemTypes[s - 1]);
        // Counting the ticks also catches boxes set by mistake, which the loops above would miss.
        // It needs the numbers in a case to be free of duplicates.
        EXPECT_EQ(std::count(rec.saved[0].ApplicationTypes.begin(), rec.saved[0].ApplicationTypes.end(), true),
                  static_cast<long>(c.apps.size()));
    } else {
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, "Please answer both of the questions!");
        EXPECT_EQ(failure->focus, c.focus);
        EXPECT_TRUE(rec.saved.empty());
    }
}

// The passing cases include the first and last application, 1 and 20, and the last system, 8.
// GoogleTest builds test names from the case names, so these must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Survey, SurveyPage2,
    testing::Values(Survey2Case{"Nothing", {}, {}, "AppType01"},
                    Survey2Case{"OnlySystem", {}, {3}, "AppType01"},
                    Survey2Case{"OnlyApplication", {20}, {}, "SysType1"},
                    Survey2Case{"OneOfEach", {1}, {8}, ""},
                    Survey2Case{"Several", {2, 7, 20}, {1, 2}, ""}),
    [](const testing::TestParamInfo<Survey2Case>& i) { return std::string(i.param.name); });

// Only the sent bit may go: the agreement and approval bits share the same word and have to
// survive.
TEST(SurveyAnswers, ClearingSurveyDoneForgetsTheAnswersAndTheSentFlag) {
    SurveyAnswers a;
    a.Answers = {1, 2, 3, 4, 1, 2, 3, 4};
    a.ApplicationTypes[5] = true;
    a.SystemTypes[2] = true;
    a.SurveyDone = true;
    uint32_t flags = sfSurveySent | sfAgreementShown | sfApprovalPending;
    ClearSurveyDone(a, flags);
    EXPECT_EQ(a, SurveyAnswers{});
    EXPECT_EQ(flags, sfAgreementShown | sfApprovalPending);
}

}  // namespace
}  // namespace kdw
