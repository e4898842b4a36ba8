// Survey building from the survey text, and the survey pages' selections, checks and answers.
#include "wizard/survey.h"

#include <algorithm>

#include "common/kdw_error.h"
#include "wizard/wizard_texts.h"

namespace kdw {

namespace text = wizard_text;

// Turns the survey text into captions and holds the customer's choices until a page check accepts
// them. SurveyGroups cuts the text at its end lines, BuildSurvey deals the groups out to the pages
// by position, and SurveyPages keeps live selections apart from the stored answers. A check that
// passes copies the selections into the answers and hands them to the save callback; one that
// fails leaves the answers alone and names the control to focus.
std::vector<SurveyGroup> SurveyGroups(const std::vector<std::string>& lines) {
    std::vector<SurveyGroup> groups;
    std::vector<std::string> open;
    for (const std::string& line : lines) {
        if (line != text::kSurveyGroupEnd) {
            open.push_back(line);
            continue;
        }
        SurveyGroup group;
        // An end line with nothing before it still adds an empty group, so the groups after it
        // keep their positions.
        if (!open.empty()) {
            group.question = open.front();
            group.answers.assign(open.begin() + 1, open.end());
        }
        groups.push_back(std::move(group));
        open.clear();
    }
    return groups;
}

namespace {

template <size_t N>
void Captions(const SurveyGroup& group, std::string& question, std::array<std::string, N>& boxes) {
    question = group.question;
    for (size_t i = 0; i < N && i < group.answers.size(); ++i) boxes[i] = group.answers[i];
}

}  // namespace

SurveyLayout BuildSurvey(const std::vector<std::string>& surveyText, bool page1, bool page2) {
    SurveyLayout layout;
    if (!page1 && !page2) return layout;
    const std::vector<SurveyGroup> groups = SurveyGroups(surveyText);
    // Without page 1 this stays 0 and page 2 takes groups 0 and 1; with page 1 it takes groups 8
    // and 9.
    size_t next = 0;
    if (page1) {
        for (; next < kSurveyQuestions && next < groups.size(); ++next) layout.questions[next] = groups[next];
        next = kSurveyQuestions;
    }
    if (page2) {
        if (next < groups.size()) Captions(groups[next], layout.appTypeQuestion, layout.appTypes);
        if (next + 1 < groups.size()) Captions(groups[next + 1], layout.sysTypeQuestion, layout.sysTypes);
    }
    return layout;
}

void ClearSurveyDone(SurveyAnswers& answers, uint32_t& stateFlags) {
    answers = SurveyAnswers{};
    stateFlags &= ~static_cast<uint32_t>(sfSurveySent);
}

SurveyPages::SurveyPages(SurveyLayout layout, SurveyAnswers stored, bool page2Enabled,
                         std::function<void(const SurveyAnswers&)> save)
    : layout_(std::move(layout)), answers_(stored), page2Enabled_(page2Enabled), save_(std::move(save)) {}

// List 0 wraps to a huge index, which at() rejects with std::out_of_range, not EKDWError.
std::optional<size_t> SurveyPages::Selection(size_t list) const { return selections_.at(list - 1); }

void SurveyPages::Select(size_t list, std::optional<size_t> position) {
    if (list < 1 || list > kSurveyQuestions) throw EKDWError("There is no survey list " + std::to_string(list));
    if (position && *position >= layout_.questions[list - 1].answers.size())
        throw EKDWError("Survey list " + std::to_string(list) + " has no item " + std::to_string(*position));
    selections_[list - 1] = position;
}

void SurveyPages::EnterSurvey1() {
    // Until page 1 has passed in this run, the lists keep what they show and stored answers are
    // not brought back.
    if (!confirmed_) return;
    for (size_t i = 0; i < kSurveyQuestions; ++i) {
        // Stored answers count from 1, with 0 for none: 3 selects position 2, and a number beyond
        // the list's answers clears the selection.
        const uint8_t stored = answers_.Answers[i];
        if (stored == 0 || stored > layout_.questions[i].answers.size()) selections_[i].reset();
        else selections_[i] = stored - 1u;
    }
}

std::optional<SurveyCheckFailure> SurveyPages::CheckSurvey1() {
    for (size_t i = 0; i < kSurveyQuestions; ++i)
        if (!selections_[i]) return SurveyCheckFailure{"SurveyCombo" + std::to_string(i + 1), std::string(text::kAnswerAll)};
    // Reached only when each list has a selection, so a failed check never stores a partly
    // answered page.
    for (size_t i = 0; i < kSurveyQuestions; ++i) answers_.Answers[i] = static_cast<uint8_t>(*selections_[i] + 1);
    confirmed_ = true;
    // With page 2 enabled, the survey counts as done only once CheckSurvey2 passes.
    if (!page2Enabled_) answers_.SurveyDone = true;
    if (save_) save_(answers_);
    return std::nullopt;
}

std::optional<SurveyCheckFailure> SurveyPages::CheckSurvey2() {
    const bool anyApp = std::find(appTypes_.begin(), appTypes_.end(), true) != appTypes_.end();
    const bool anySys = std::find(sysTypes_.begin(), sysTypes_.end(), true) != sysTypes_.end();
    // If both groups lack a tick, the focus goes to the application types first.
    if (!anyApp || !anySys)
        return SurveyCheckFailure{anyApp ? "SysType1" : "AppType01", std::string(text::kAnswerBoth)};
    answers_.ApplicationTypes = appTypes_;
    answers_.SystemTypes = sysTypes_;
    answers_.SurveyDone = true;
    if (save_) save_(answers_);
    return std::nullopt;
}

}  // namespace kdw
