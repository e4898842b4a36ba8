// The survey's texts given room: answers in columns as wide as they need, rows as tall as
// their questions.
#include <gtest/gtest.h>

#include "wizard/survey_fit.h"

namespace kdw {
namespace {

// Answers run down one column and then the next, with a gap of 4 between columns. The twenty long
// answers would need 104+128+130+140 plus three gaps, 514, in four columns of five, which is over
// the room of 392. Three columns of seven need 104+128+140 plus two gaps, 380, and fit.
TEST(SurveyFit, AnswersTakeTheFewestRowsWhoseColumnsFit) {
    const std::vector<int> short20(20, 60), long20 = {102, 80, 70, 98, 104, 50, 90, 118, 128, 50,
                                                     75, 112, 80, 90, 130, 100, 70, 88, 140, 40};
    const struct { const char* name; std::vector<int> widths; int room, maxColumns; AnswerColumns expected; } cases[] = {
        {"short answers: four columns of five", short20, 392, 4, {5, {0, 64, 128, 192}, {60, 60, 60, 60}}},
        {"long answers: three wider columns", long20, 392, 4, {7, {0, 108, 240}, {104, 128, 140}}},
        {"fewer answers than columns", {50, 60}, 392, 4, {1, {0, 54}, {50, 60}}},
        {"one answer wider than the room", {500, 40, 40}, 392, 4, {3, {0}, {392}}},
        {"one column when two never fit", {200, 200, 200}, 392, 4, {3, {0}, {200}}},
        {"no answers", {}, 392, 4, {}},
    };
    for (const auto& c : cases) {
        const AnswerColumns got = FitAnswerColumns(c.widths, c.room, 4, c.maxColumns);
        EXPECT_EQ(got.rows, c.expected.rows) << c.name;
        EXPECT_EQ(got.lefts, c.expected.lefts) << c.name;
        EXPECT_EQ(got.widths, c.expected.widths) << c.name;
        // With no answers both vectors are empty, and back() on an empty vector is undefined.
        if (!got.lefts.empty()) {
            EXPECT_LE(got.lefts.back() + got.widths.back(), c.room) << c.name;
        }
    }
}

// Heights run down the first column and then the second, so with 4 rows questions 1 and 5 share a
// row. A second-column height of 51 moves the next top from 72 to 72+51+9 = 132. The result has
// one entry more than there are rows, the last being where a further row would start.
TEST(SurveyFit, RowsAreAsTallAsTheirTallestQuestion) {
    const struct { const char* name; std::vector<int> heights; int rows; std::vector<int> expected; } cases[] = {
        {"one line each", {37, 37, 37, 37, 37, 37, 37, 37}, 4, {26, 72, 118, 164, 210}},
        {"a second line in the second column", {37, 37, 37, 37, 37, 51, 37, 37}, 4, {26, 72, 132, 178, 224}},
        {"three lines in the first row", {65, 37, 37, 37, 51, 37, 37, 37}, 4, {26, 100, 146, 192, 238}},
        {"no rows", {}, 0, {26}},
    };
    for (const auto& c : cases) EXPECT_EQ(RowTops(c.heights, c.rows, 26, 9), c.expected) << c.name;
}

}  // namespace
}  // namespace kdw
