// The agreement printout: lines cleaned and joined into paragraphs, and the printed document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/agreement_printout.h"
#include "report/print_abort.h"
#include "report_fakes.h"

namespace kdw {
namespace {

using Lines = std::vector<std::string>;
using test::FakeCanvas;
using test::FakeWindows;

// Checks how raw agreement lines become paragraphs and how those paragraphs reach the printer. The
// table feeds short line lists straight to AgreementParagraphs and compares the whole result, so a
// wrong blank fails a case as surely as a wrong break. The printing tests run PrintAgreement
// against FakeCanvas and FakeWindows, which record texts, job events and window calls, and then
// read positions back from those records.
struct ParagraphCase {
    const char* name;
    Lines lines;
    Lines paragraphs;
};

void PrintTo(const ParagraphCase& c, std::ostream* os) { *os << c.name; }

class AgreementParagraphBuilding : public testing::TestWithParam<ParagraphCase> {};

TEST_P(AgreementParagraphBuilding, JoinsLinesUntilAnEmptyOne) {
    EXPECT_EQ(AgreementParagraphs(GetParam().lines), GetParam().paragraphs);
}

// Each empty line closes a paragraph and the end of the input closes the last one, so n empty
// lines give n + 1 paragraphs: no lines give one, and "a", "", "", "b" give three. The blanks put
// between joined lines depend on the character before them: a full stop or exclamation mark gets
// two, a question mark gets one, like a comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, AgreementParagraphBuilding,
    testing::Values(
        ParagraphCase{"NoLinesIsOneEmptyParagraph", {}, {""}},
        ParagraphCase{"LinesJoinWithOneBlank", {"one", "two", "three"}, {"one two three"}},
        ParagraphCase{"EmptyLineEndsAParagraph", {"first", "", "second"}, {"first", "second"}},
        ParagraphCase{"BlankOnlyLinesAreEmpty", {"first", "  \t ", "second"}, {"first", "second"}},
        ParagraphCase{"ConsecutiveEmptyLinesGiveEmptyParagraphs", {"a", "", "", "b"}, {"a", "", "b"}},
        ParagraphCase{"TrailingEmptyLineLeavesAnEmptyLastParagraph", {"a", ""}, {"a", ""}},
        ParagraphCase{"LinesAreTrimmed", {"   one  ", "\ttwo\t"}, {"one two"}},
        ParagraphCase{"FirstInnerTabBecomesABlankFurtherTabsGo", {"1.\tGRANT\tOF\tLICENSE"}, {"1. GRANTOFLICENSE"}},
        ParagraphCase{"TrimmedAgainAfterTheTabs", {"x\t\t"}, {"x"}},
        ParagraphCase{"TwoBlanksAfterASentence", {"It ends here.", "Next one!", "And on"}, {"It ends here.  Next one!  And on"}},
        ParagraphCase{"OneBlankAfterOtherPunctuation", {"a,", "b;", "c:", "d?", "e"}, {"a, b; c: d? e"}},
        ParagraphCase{"ControlCharactersAtTheEndsGo", {"\x01text\r"}, {"text"}},
        ParagraphCase{"ExampleOpening",
                      {"1. GRANT OF LICENSE.  Larchmont Softworks, Inc. (\"Larchmont\") grants you",
                       "a non-exclusive license.", "You may make one copy."},
                      {"1. GRANT OF LICENSE.  Larchmont Softworks, Inc. (\"Larchmont\") grants you a non-exclusive "
                       "license.  You may make one copy."}}),
    [](const testing::TestParamInfo<ParagraphCase>& info) { return std::string(info.param.name); });

TEST(AgreementParagraphLength, AParagraphBeyondAThousandCharactersIsKeptWhole) {
    Lines lines;
    std::string expected;
    for (int i = 0; i < 60; ++i) {
        std::string line = "clause " + std::to_string(i) + " of a very long single paragraph without breaks";
        expected += (expected.empty() ? "" : " ") + line;
        lines.push_back(line);
    }
    // Sixty lines of 55 or 56 characters and the 59 blanks between them make 3409. If the line
    // text is ever shortened too far, this stops the test before the comparison loses its point.
    ASSERT_GT(expected.size(), 2048u);
    EXPECT_EQ(AgreementParagraphs(lines), Lines{expected});
}

TEST(AgreementPrintout, PrintsTheParagraphsInArialTenWithAnEmptyLineBetween) {
    FakeCanvas canvas;
    FakeWindows windows;
    ASSERT_TRUE(PrintAgreement(nullptr, canvas, windows, {"Title line", "", "Body one.", "Body two", "", "End"}));
    EXPECT_EQ(canvas.events.front(), "start:Software License Agreement");
    EXPECT_EQ(canvas.events.back(), "end");
    ASSERT_EQ(windows.shown.size(), 1u);
    EXPECT_EQ(windows.shown[0].document, "Software License Agreement");
    EXPECT_EQ(windows.closed, 1);
    EXPECT_EQ(canvas.Texts(), (Lines{"Title line", "Body one.  Body two", "End"}));
    for (const test::DrawnText& d : canvas.drawn) {
        EXPECT_EQ(d.font, (ReportFont{"Arial", 10, 0}));
        EXPECT_EQ(d.x, 50);
    }
    const int32_t line = 44;  // Arial 10 on the test canvas: 40 pixels high
    EXPECT_EQ(canvas.drawn[0].y, 50);
    // A paragraph that fits on one line moves the next one down by two lines, its own and the
    // empty one: 50 + 88 = 138, then 226 for the third. The joined body is 19 characters, 190 of
    // the 700 pixels available.
    EXPECT_EQ(canvas.drawn[1].y, 50 + 2 * line);
    EXPECT_EQ(canvas.drawn[2].y, 50 + 4 * line);
    EXPECT_FALSE(Aborted());
}

TEST(AgreementPrintout, ALongAgreementRunsOverPages) {
    FakeCanvas canvas;
    FakeWindows windows;
    Lines lines;
    for (int i = 0; i < 40; ++i) {
        // With its number the clause has 96 or 97 characters and 70 fit between the margins, so it
        // wraps. Two lines and the empty one take 132 pixels, about 5280 for all forty clauses
        // against 950 on a page.
        lines.push_back(std::to_string(i) + ". A clause of the agreement that is long enough to need a second line on "
                                            "the page when printed.");
        lines.push_back("");
    }
    ASSERT_TRUE(PrintAgreement(nullptr, canvas, windows, lines));
    ASSERT_GE(windows.pageCaptions.size(), 2u);
    EXPECT_EQ(windows.pageCaptions[0], "PRINTING - Page 2");
    for (const test::DrawnText& d : canvas.drawn) EXPECT_LE(d.y + 40, 1000 + 44) << "at most one line past the bottom margin";
}

}  // namespace
}  // namespace kdw
