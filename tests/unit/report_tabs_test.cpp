// Tab stops: where AddTab puts them, how PrintTab aligns text on them, the warning for a stop
// that does not exist, and BeginDoc clearing them.
#include <gtest/gtest.h>

#include "report/kdg_report.h"
#include "report_fakes.h"

namespace kdw {
namespace {

using test::FakeCanvas;
using test::FakeWindows;

class ReportTabsTest : public testing::Test {
protected:
    FakeCanvas canvas;  // 100 pixels per inch, left margin 50, 10 pixels a character
    FakeWindows windows;
    // Members are built in declaration order, so canvas and windows must stay above the report
    // that is constructed from them.
    TKDGReport report{nullptr, canvas, windows};

    void SetUp() override { report.BeginDoc(); }
};

// A stop is the left margin plus inches times resolution: 50 + 0.9 * 100 = 140 and 50 + 5.5 * 100
// = 600. A float holds 2.125 exactly, so its half pixel is genuine: rounding to even would give
// 262 instead of 263.
TEST_F(ReportTabsTest, AddTabPlacesStopsFromTheLeftMarginAndNumbersThemFromZero) {
    EXPECT_EQ(report.AddTab(taLeft, 0.9f), 0);
    EXPECT_EQ(report.AddTab(taRight, 5.5f), 1);
    EXPECT_EQ(report.AddTab(taCenter, 2.125f), 2);  // 212.5 pixels: halves round away from zero
    ASSERT_EQ(report.Tabs().size(), 3u);
    EXPECT_EQ(report.Tabs()[0].position, 140);
    EXPECT_EQ(report.Tabs()[0].alignment, taLeft);
    EXPECT_EQ(report.Tabs()[1].position, 600);
    EXPECT_EQ(report.Tabs()[1].alignment, taRight);
    EXPECT_EQ(report.Tabs()[2].position, 263);
    EXPECT_EQ(report.Tabs()[2].alignment, taCenter);
}

struct AlignCase {
    const char* name;
    TTabAlignment alignment;
    const char* text;
    int32_t x;  // where the text starts; the stop is at 400
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class ReportTabAlignment : public testing::TestWithParam<AlignCase> {};

// The stop lies at 50 + 3.5 * 100 = 400. Right alignment subtracts the whole text width and
// centring half of it: "$19.95" is 60 pixels wide and starts at 340, "Total" is 50 wide and starts
// at 375. Afterwards the current x is the end of the text.
TEST_P(ReportTabAlignment, PlacesTheTextAgainstTheStop) {
    const AlignCase& c = GetParam();
    FakeCanvas canvas;
    FakeWindows windows;
    TKDGReport report(nullptr, canvas, windows);
    report.BeginDoc();
    report.AddTab(c.alignment, 3.5f);
    report.SetPosition(70, 222);
    report.PrintTab(1, c.text);
    // Holds for the empty text too: it is still drawn once, exactly at the stop.
    ASSERT_EQ(canvas.drawn.size(), 1u);
    EXPECT_EQ(canvas.drawn[0].x, c.x);
    EXPECT_EQ(canvas.drawn[0].y, 222) << "tabs move across, never down";
    EXPECT_EQ(report.CurrentX(), c.x + 10 * static_cast<int32_t>(std::string(c.text).size()));
}

INSTANTIATE_TEST_SUITE_P(Alignments, ReportTabAlignment,
                         testing::Values(AlignCase{"Left", taLeft, "$19.95", 400},
                                         AlignCase{"Right", taRight, "$19.95", 340},
                                         AlignCase{"CentreEven", taCenter, "Qty!", 380},
                                         AlignCase{"CentreFive", taCenter, "Total", 375},
                                         AlignCase{"RightEmpty", taRight, "", 400}),
                         [](const testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

// "$899.00" then "$1,798.00" against stops 0.75 inch apart must not print as one run of text.
TEST_F(ReportTabsTest, AlignedTextNeverRunsIntoTheTextBeforeIt) {
    report.AddTab(taRight, 3.0f);  // 350
    report.AddTab(taRight, 3.5f);  // 400
    report.SetPosition(50, 100);
    report.PrintTab(1, "$899.00");    // 280..350
    report.PrintTab(2, "$1,798.00");  // would start at 310; starts one blank after 350
    // Right alignment alone would put "X" at 340. The text before it covers 360 to 450, so "X"
    // starts one blank later, at 460.
    report.PrintTab(1, "X");          // further left than the text so far: after it too
    ASSERT_EQ(canvas.drawn.size(), 3u);
    EXPECT_EQ(canvas.drawn[0].x, 280);
    EXPECT_EQ(canvas.drawn[1].x, 360);
    EXPECT_EQ(canvas.drawn[2].x, 460);
    // Nor does it start left of the margin.
    report.NewLine();
    // Forty characters are 400 pixels, so right alignment on 350 would start at -50; the start is
    // held at the margin, with no blank added because nothing precedes it on the line.
    report.PrintTab(1, "a rather long text of forty characters..");
    EXPECT_EQ(canvas.drawn.back().x, 50);
}

TEST_F(ReportTabsTest, StopsAreNumberedFromOneInPrintTab) {
    report.AddTab(taLeft, 1.0f);
    report.AddTab(taLeft, 2.0f);
    report.PrintTab(2, "second");
    // A left-aligned stop is taken as it is: the text goes back to 150 although "second" has
    // already been printed from 250, unlike the right-aligned texts above, which are pushed along.
    report.PrintTab(1, "first");
    ASSERT_EQ(canvas.drawn.size(), 2u);
    EXPECT_EQ(canvas.drawn[0].x, 250);
    EXPECT_EQ(canvas.drawn[1].x, 150);
}

class ReportMissingTab : public testing::TestWithParam<int> {};

TEST_P(ReportMissingTab, WarnsAndPrintsNothing) {
    FakeCanvas canvas;
    FakeWindows windows;
    TKDGReport report(nullptr, canvas, windows);
    report.BeginDoc();
    report.AddTab(taLeft, 1.0f);
    report.AddTab(taRight, 2.0f);
    // A position away from the margins and both stops, so any movement by the failed call would
    // show.
    report.SetPosition(123, 456);
    report.PrintTab(GetParam(), "lost");
    EXPECT_TRUE(canvas.drawn.empty());
    EXPECT_EQ(windows.warnings, std::vector<std::string>{"Tab does not exist!"});
    EXPECT_EQ(report.CurrentX(), 123) << "the position stays";
    EXPECT_EQ(report.CurrentY(), 456);
}

// With two stops the valid numbers are 1 and 2. Zero catches a mix-up with the zero-based result
// of AddTab, and 3 is the first number past the end.
INSTANTIATE_TEST_SUITE_P(Numbers, ReportMissingTab, testing::Values(0, 3, 4, 100, -1));

TEST_F(ReportTabsTest, NoStopsAtAllWarns) {
    report.PrintTab(1, "x");
    EXPECT_TRUE(canvas.drawn.empty());
    EXPECT_EQ(windows.warnings, std::vector<std::string>{"Tab does not exist!"});
}

TEST_F(ReportTabsTest, BeginDocClearsTheStops) {
    report.AddTab(taLeft, 1.0f);
    report.AddTab(taLeft, 2.0f);
    report.EndDoc();
    report.BeginDoc();
    EXPECT_TRUE(report.Tabs().empty());
    // Stop 1 existed in the previous document, so a leftover would print here instead of warning.
    report.PrintTab(1, "gone");
    EXPECT_TRUE(canvas.drawn.empty());
    EXPECT_EQ(windows.warnings.size(), 1u);
}

TEST(ReportTabsResolution, StopsFollowTheResolutionOfTheDocument) {
    FakeCanvas canvas;
    // The geometry is replaced before the report is built and begun. At 300 pixels per inch the
    // stop is 0.9 * 300 = 270 pixels past a left margin of 225.
    canvas.geometry = {2479, 3508, 0, 0, 300, 300};
    FakeWindows windows;
    TKDGReport report(nullptr, canvas, windows);
    report.BeginDoc();
    report.AddTab(taLeft, 0.9f);
    EXPECT_EQ(report.Tabs()[0].position, 225 + 270);
}

}  // namespace
}  // namespace kdw
