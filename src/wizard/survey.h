// The survey pages without their windows: questions built from the configuration's survey text,
// the selections and check boxes, the page checks and the stored answers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/wizard_state.h"

namespace kdw {

inline constexpr size_t kSurveyQuestions = 8;
inline constexpr size_t kSurveyAppTypes = 20;
inline constexpr size_t kSurveySysTypes = 8;

// One group of the survey text: the question and its answers in order.
struct SurveyGroup {
    std::string question;
    std::vector<std::string> answers;
    bool operator==(const SurveyGroup&) const = default;
};

// The groups of a survey text: each closed by a line that is exactly "----"; lines after the
// last such line belong to no group.
std::vector<SurveyGroup> SurveyGroups(const std::vector<std::string>& lines);

// The captions and list items of both survey pages. Questions the text does not provide stay
// empty; answers beyond the check boxes there are are dropped, and missing ones leave empty
// captions.
struct SurveyLayout {
    std::array<SurveyGroup, kSurveyQuestions> questions;  // page 1: label and list of each number
    std::string appTypeQuestion;
    std::array<std::string, kSurveyAppTypes> appTypes;
    std::string sysTypeQuestion;
    std::array<std::string, kSurveySysTypes> sysTypes;
    bool operator==(const SurveyLayout&) const = default;
};

SurveyLayout BuildSurvey(const std::vector<std::string>& surveyText, bool page1, bool page2);

// A failed survey check: the warning and the control that takes the focus ("SurveyCombo3",
// "AppType01", "SysType1").
struct SurveyCheckFailure {
    std::string focus;
    std::string message;
    bool operator==(const SurveyCheckFailure&) const = default;
};

// Clearing SurveyDone forgets the answers and that they were sent.
void ClearSurveyDone(SurveyAnswers& answers, uint32_t& stateFlags);

class SurveyPages {
public:
    // save: writes the wizard state with the given answers; called after every passed check.
    SurveyPages(SurveyLayout layout, SurveyAnswers stored, bool page2Enabled,
                std::function<void(const SurveyAnswers&)> save);

    const SurveyLayout& Layout() const { return layout_; }

    // Selection of list 1..8 as a 0-based item position, or none.
    std::optional<size_t> Selection(size_t list) const;
    // Raises EKDWError for a position the list does not have.
    void Select(size_t list, std::optional<size_t> position);
    bool AppType(size_t box) const { return appTypes_.at(box - 1); }  // 1..20
    void SetAppType(size_t box, bool checked) { appTypes_.at(box - 1) = checked; }
    bool SysType(size_t box) const { return sysTypes_.at(box - 1); }  // 1..8
    void SetSysType(size_t box, bool checked) { sysTypes_.at(box - 1) = checked; }

    // Entering page 1: answers confirmed earlier in this run come back into the lists.
    void EnterSurvey1();
    std::optional<SurveyCheckFailure> CheckSurvey1();
    std::optional<SurveyCheckFailure> CheckSurvey2();

    const SurveyAnswers& Answers() const { return answers_; }

private:
    SurveyLayout layout_;
    SurveyAnswers answers_;
    bool page2Enabled_;
    std::function<void(const SurveyAnswers&)> save_;
    std::array<std::optional<size_t>, kSurveyQuestions> selections_;
    std::array<bool, kSurveyAppTypes> appTypes_{};
    std::array<bool, kSurveySysTypes> sysTypes_{};
    bool confirmed_ = false;  // page 1 passed during this run
};

}  // namespace kdw
