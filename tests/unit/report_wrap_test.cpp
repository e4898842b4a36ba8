// Paragraph wrapping: words with their trailing blanks, CR and LF, the first line's offset,
// indents, words too long for a line, and wrapped printing across pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/kdg_report.h"
#include "report/paragraph_wrap.h"
#include "report_fakes.h"

namespace kdw {
namespace {

using Lines = std::vector<std::string>;
using test::FakeCanvas;
using test::FakeWindows;

struct WrapCase {
    const char* name;
    std::string text;
    int32_t firstOffset;
    // When false, firstOffset is room already taken on the first line only; when true, it is an
    // indent that narrows every line.
    bool offsetEveryLine;
    Lines lines;
};

// One pixel per character, ten pixels between the margins.
WrapMeasure TenWide(int32_t offset, bool everyLine) {
    WrapMeasure m;
    m.lineWidth = 10;
    m.firstOffset = offset;
    m.offsetEveryLine = everyLine;
    // With one pixel per character, the widths in the table can be checked by counting characters.
    m.textWidth = [](std::string_view t) { return static_cast<int32_t>(t.size()); };
    return m;
}

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class ParagraphWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(ParagraphWrap, BreaksIntoLines) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(WrapParagraph(c.text, TenWide(c.firstOffset, c.offsetEveryLine)), c.lines);
}

// A word is measured with its trailing blank: after "aaaa " (5), "bbbbb " needs 6 and moves down,
// while "bbbbb" ends exactly at 10 and stays. An offset of 6 leaves 4, too few for "aaaa ", so the
// first line is empty and the next has the full width. On a fresh line the blank alone may
// overhang, as in "abcdefghij ". An indent of 12 leaves no room, yet each line still takes one
// character, so wrapping always advances.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParagraphWrap,
    testing::Values(
        WrapCase{"FitsOnOneLine", "aaaa bbbb", 0, false, {"aaaa bbbb"}},
        WrapCase{"LastWordEndsExactlyAtTheMargin", "aaaa bbbbb", 0, false, {"aaaa bbbbb"}},
        WrapCase{"TrailingBlankThatDoesNotFitMovesTheWord", "aaaa bbbbb ", 0, false, {"aaaa ", "bbbbb "}},
        WrapCase{"WordsMoveOnToFollowingLines", "aaaa bbbbb cc dddddd ee", 0, false, {"aaaa ", "bbbbb cc ", "dddddd ee"}},
        WrapCase{"BlanksStayWithTheirWords", "a  b", 0, false, {"a  b"}},
        WrapCase{"CarriageReturnEndsALine", "ab\r\ncd", 0, false, {"ab", "cd"}},
        WrapCase{"LineFeedAloneIsDropped", "ab\ncd", 0, false, {"abcd"}},
        WrapCase{"TwoCarriageReturnsLeaveAnEmptyLine", "ab\r\n\r\ncd", 0, false, {"ab", "", "cd"}},
        WrapCase{"FinalCarriageReturnEndsTheLastLine", "ab\r", 0, false, {"ab", ""}},
        WrapCase{"EmptyTextIsOneEmptyLine", "", 0, false, {""}},
        WrapCase{"FirstLineContinuesAfterEarlierText", "aaaa bbbb", 3, false, {"aaaa ", "bbbb"}},
        WrapCase{"NoRoomLeftAfterEarlierTextStartsBelow", "aaaa bbbb", 6, false, {"", "aaaa bbbb"}},
        WrapCase{"IndentNarrowsEveryLine", "aa bb cc dd", 4, true, {"aa bb ", "cc dd"}},
        WrapCase{"WordLongerThanALineIsSplitNotCut", "abcdefghijklmnopqrstuvwxy", 0, false,
                 {"abcdefghij", "klmnopqrst", "uvwxy"}},
        WrapCase{"LongWordAfterTextStartsOnItsOwnLine", "ab abcdefghijkl cd", 0, false, {"ab ", "abcdefghij", "kl cd"}},
        WrapCase{"OnlyTheBlankOverhangsAFreshLine", "abcdefghij x", 0, false, {"abcdefghij ", "x"}},
        WrapCase{"LongWordWithinAnIndent", "abcde", 8, true, {"ab", "cd", "e"}},
        WrapCase{"IndentBeyondTheLineStillMovesOn", "abc", 12, true, {"a", "b", "c"}},
        WrapCase{"LongWordAcrossACarriageReturn", "abcdefghijkl\r\nmn", 0, false, {"abcdefghij", "kl", "mn"}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(ParagraphWords, EndAfterABlankOrAtACarriageReturn) {
    // Each blank ends a word, so the second of two blanks becomes the word " " and no spacing is
    // lost. The carriage return ends "two" without a blank and sets breakAfter; the line feed
    // belongs to no word.
    const std::vector<ParagraphWord> words = SplitParagraphWords("one two\r\nthree  four");
    ASSERT_EQ(words.size(), 5u);
    EXPECT_EQ(words[0].text, "one ");
    EXPECT_FALSE(words[0].breakAfter);
    EXPECT_EQ(words[1].text, "two");
    EXPECT_TRUE(words[1].breakAfter);
    EXPECT_EQ(words[2].text, "three ");
    EXPECT_EQ(words[3].text, " ");
    EXPECT_EQ(words[4].text, "four");
}

TEST(ParagraphWords, HaveNoLengthLimit) {
    const std::string word(1000, 'w');
    const std::vector<ParagraphWord> words = SplitParagraphWords(word + " x");
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, word + " ");
}

// Whatever the widths, wrapping loses and adds nothing but the CR and LF characters.
TEST(ParagraphWrapText, LongWordsAndParagraphsAreKeptWhole) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
    text += std::string(300, 'L') + " tail " + std::string(255, 'M') + "\r\nlast";
    // Width 3 splits even the short words, 254 is one less than the run of 255 'M' characters, and
    // 400 holds the 300 'L' characters on one line.
    for (int32_t width : {3, 10, 77, 254, 400}) {
        WrapMeasure m = TenWide(0, false);
        m.lineWidth = width;
        std::string joined;
        for (const std::string& line : WrapParagraph(text, m)) {
            EXPECT_LE(static_cast<int32_t>(line.size()), width + 1) << "a line may overhang by its final blank only";
            joined += line;
        }
        // Only the CR and LF pair before "last" may vanish, so the expected text is everything up
        // to the CR with "last" joined on.
        EXPECT_EQ(joined, text.substr(0, text.find('\r')) + "last") << "width " << width;
    }
}

class ReportWrapTest : public testing::Test {
protected:
    FakeCanvas canvas;  // 70 characters between the margins
    FakeWindows windows;
    TKDGReport report{nullptr, canvas, windows};

    void SetUp() override { report.BeginDoc(); }
};

TEST_F(ReportWrapTest, AWordWhoseTrailingBlankDoesNotFitGoesToTheNextLine) {
    // The 'x' run and its blank take 650 pixels; "yyyyy " needs 60 more, and 710 exceeds the 700
    // between the margins.
    report.PrintWrapped(std::string(64, 'x') + " yyyyy ", true);
    ASSERT_EQ(canvas.Texts(), (Lines{std::string(64, 'x') + " ", "yyyyy "}));
    EXPECT_EQ(canvas.drawn[1].x, 50);
    EXPECT_EQ(canvas.drawn[1].y, 94);
}

TEST_F(ReportWrapTest, AWordEndingExactlyAtTheMarginStays) {
    // Without the trailing blank the line is 650 + 50 = 700 pixels, which still fits.
    report.PrintWrapped(std::string(64, 'x') + " yyyyy", true);
    EXPECT_EQ(canvas.Texts(), (Lines{std::string(64, 'x') + " yyyyy"}));
}

TEST_F(ReportWrapTest, FirstLineContinuesAtTheCurrentPositionLaterLinesAtTheMargin) {
    report.Print("Error: ");  // 70 pixels
    // After the label 630 pixels remain. "some " takes 50, and the long word with its blank needs
    // 610, so it moves to the next line.
    report.PrintWrapped("some " + std::string(60, 'a') + " bbb", false);
    EXPECT_EQ(canvas.Texts(), (Lines{"Error: ", "some ", std::string(60, 'a') + " bbb"}));
    EXPECT_EQ(canvas.drawn[1].x, 120);
    EXPECT_EQ(canvas.drawn[1].y, 50);
    EXPECT_EQ(canvas.drawn[2].x, 50);
    EXPECT_EQ(canvas.drawn[2].y, 94);
    EXPECT_EQ(report.CurrentX(), 50 + 64 * 10) << "without a final line break the position stays after the text";
    EXPECT_EQ(report.CurrentY(), 94);
}

TEST_F(ReportWrapTest, NoRoomAfterEarlierTextStartsOnTheNextLine) {
    report.Print("Error: ");
    report.PrintWrapped(std::string(65, 'a') + " bbb", true);  // 70 + 660 > 700
    // The first wrapped line is drawn as an empty text after the label, which is why the paragraph
    // itself is entry 2 and not entry 1.
    EXPECT_EQ(canvas.Texts(), (Lines{"Error: ", "", std::string(65, 'a') + " bbb"}));
    EXPECT_EQ(canvas.drawn[2].x, 50);
    EXPECT_EQ(canvas.drawn[2].y, 94);
}

TEST_F(ReportWrapTest, LineBreakAfterLastMovesToTheNextLine) {
    report.PrintWrapped("short", true);
    EXPECT_EQ(report.CurrentX(), 50);
    EXPECT_EQ(report.CurrentY(), 94);
}

TEST_F(ReportWrapTest, CarriageReturnSplitsLinesAndLineFeedIsDropped) {
    report.PrintWrapped("first\r\nsec\nond\r\n\r\nthird", true);
    // The empty line is drawn as well and takes its 44 pixels, so "third" is the fourth line, at
    // 50 + 3 * 44 = 182.
    EXPECT_EQ(canvas.Texts(), (Lines{"first", "second", "", "third"}));
    EXPECT_EQ(canvas.drawn[3].y, 50 + 3 * 44);
}

TEST_F(ReportWrapTest, EveryLineStartsAtTheIndent) {
    report.Print("Error:");
    report.SetIndent(0.9f);  // 90 pixels: 61 characters a line
    // The 'a' word takes 51 characters with its blank and the 'b' word 21: 72 is more than 61, so
    // the second word starts a new line at the same indent.
    report.PrintWrapped(std::string(50, 'a') + " " + std::string(20, 'b') + " c", true);
    ASSERT_EQ(canvas.drawn.size(), 3u);
    EXPECT_EQ(canvas.drawn[1].x, 140);
    EXPECT_EQ(canvas.drawn[1].y, 50) << "the first line is on the same line as the label";
    EXPECT_EQ(canvas.drawn[1].text, std::string(50, 'a') + " ");
    EXPECT_EQ(canvas.drawn[2].x, 140);
    EXPECT_EQ(canvas.drawn[2].y, 94);
    EXPECT_EQ(canvas.drawn[2].text, std::string(20, 'b') + " c");
}

TEST_F(ReportWrapTest, IndentIsKeptBetweenTheMargins) {
    // The indent is held at the right margin, 750, which leaves no width; the text still comes
    // out, one character a line.
    report.SetIndent(7.5f);  // 750 pixels from the left margin: beyond the right one
    report.PrintWrapped("ab", true);
    ASSERT_EQ(canvas.drawn.size(), 2u);
    EXPECT_EQ(canvas.drawn[0].x, 750);
    EXPECT_EQ(canvas.drawn[1].x, 750);
    EXPECT_EQ(canvas.Texts(), (Lines{"a", "b"}));
}

TEST_F(ReportWrapTest, AFullPageStartsANewOne) {
    report.SetPosition(50, 886);  // lines at 886 and 930 fit (930 + 40 <= 1000); 974 would not
    // Two 65-character words never share a 70-character line, so this makes exactly three lines.
    // The third would end at 974 + 40 = 1014, past 1000, and opens page 2 at the top margin.
    report.PrintWrapped(std::string(65, 'a') + " " + std::string(65, 'b') + " " + std::string(65, 'c'), true);
    ASSERT_EQ(canvas.drawn.size(), 3u);
    EXPECT_EQ(canvas.drawn[0].page, 1);
    EXPECT_EQ(canvas.drawn[1].page, 1);
    EXPECT_EQ(canvas.drawn[1].y, 930);
    EXPECT_EQ(canvas.drawn[2].page, 2);
    EXPECT_EQ(canvas.drawn[2].y, 50);
    EXPECT_EQ(report.PageNumber(), 2);
    // Only the page change sets a caption here; the first page adds none to the list.
    EXPECT_EQ(windows.pageCaptions, (Lines{"PRINTING - Page 2"}));
}

TEST_F(ReportWrapTest, AVeryLongParagraphIsPrintedWhole) {
    std::string text;
    while (text.size() < 6000) text += "The licensee may make one backup copy of the Software. ";
    // 600 characters without a blank cannot fit on a 70-character line, so the tail has to be
    // split.
    text += std::string(600, 'Z');
    report.PrintWrapped(text, true);
    std::string printed;
    for (const test::DrawnText& d : canvas.drawn) {
        // A final blank may hang over the right margin at 750, so it is left out of the width.
        EXPECT_LE(d.x + static_cast<int32_t>(d.text.size() - (d.text.ends_with(' ') ? 1 : 0)) * 10, 750);
        printed += d.text;
    }
    // The text has no CR or LF, so the drawn pieces joined in order must give it back exactly.
    EXPECT_EQ(printed, text);
    // At least 6600 characters make over 90 lines, while a page holds 21.
    EXPECT_GT(report.PageNumber(), 1);
}

}  // namespace
}  // namespace kdw
