// The report printer's page layout: margins from the printer's geometry, the current
// position, lines, centring, full pages, page numbers and the abort dialog's texts.
#include <gtest/gtest.h>

#include "report/kdg_report.h"
#include "report_fakes.h"

namespace kdw {
namespace {

using test::FakeCanvas;
using test::FakeWindows;

// Pins down the arithmetic of TKDGReport's page layout on a canvas whose character sizes are
// known. A report gets its geometry and font to the printer in BeginDoc, moves its position
// through the print and line calls, and settles its page count in EndDoc, so the tests follow that
// order. Margins, line heights, centring, page counts and dialog texts run as tables with a fresh
// report for each case. The remaining tests share a fixture and watch single steps through the
// recorded events.
struct MarginCase {
    const char* name;
    PageGeometry geometry;
    float margin;
    int32_t left, right, top, bottom;
};

void PrintTo(const MarginCase& c, std::ostream* os) { *os << c.name; }

class ReportMargins : public testing::TestWithParam<MarginCase> {};

TEST_P(ReportMargins, ComeFromPageSizeOffsetAndResolution) {
    const MarginCase& c = GetParam();
    FakeCanvas canvas;
    canvas.geometry = c.geometry;
    FakeWindows windows;
    TKDGReport report(nullptr, canvas, windows);
    // The margin is in inches and is set before BeginDoc, which places the position at the
    // resulting top left corner.
    report.SetMargin(c.margin);
    report.BeginDoc();
    EXPECT_EQ(report.LeftEdge(), c.left);
    EXPECT_EQ(report.RightEdge(), c.right);
    EXPECT_EQ(report.TopEdge(), c.top);
    EXPECT_EQ(report.BottomEdge(), c.bottom);
    EXPECT_EQ(report.CurrentX(), c.left) << "BeginDoc goes home";
    EXPECT_EQ(report.CurrentY(), c.top);
}

// Positions count from the printable area, so the offset is subtracted from every edge.
// Uneven600x300Dpi gives left 1.0 * 600 - 100 = 500, right 5100 - 600 - 100 = 4400, top 300 - 50 =
// 250 and bottom 3300 - 300 - 50 = 2950. In HalfPixelRoundsUp the margin is rounded before it is
// subtracted: right is 638 - 38 = 600. With no margin, left and top become negative, outside the
// printable area.
INSTANTIATE_TEST_SUITE_P(
    Geometries, ReportMargins,
    testing::Values(
        MarginCase{"Letter100DpiDefaultMargin", {850, 1100, 25, 25, 100, 100}, 0.75f, 50, 750, 50, 1000},
        // A4 at 300 dpi as a PostScript driver reports it, unprintable border 0.
        MarginCase{"A4At300DpiNoOffset", {2479, 3508, 0, 0, 300, 300}, 0.75f, 225, 2254, 225, 3283},
        // Different resolutions across and down, and offsets of their own.
        MarginCase{"Uneven600x300Dpi", {5100, 3300, 100, 50, 600, 300}, 1.0f, 500, 4400, 250, 2950},
        // 0.5 inch at 75 dpi is 37.5 pixels: halves round away from zero.
        MarginCase{"HalfPixelRoundsUp", {638, 825, 0, 0, 75, 75}, 0.5f, 38, 600, 38, 787},
        MarginCase{"NoMargin", {850, 1100, 25, 30, 100, 100}, 0.0f, -25, 825, -30, 1070}),
    [](const testing::TestParamInfo<MarginCase>& info) { return std::string(info.param.name); });

struct LineHeightCase {
    int32_t height;  // of "M"
    int32_t line;    // 110 %, rounded
};

void PrintTo(const LineHeightCase& c, std::ostream* os) { *os << "M " << c.height << " high"; }

class ReportLineHeight : public testing::TestWithParam<LineHeightCase> {};

TEST_P(ReportLineHeight, IsOneHundredTenPercentOfTheHeightOfM) {
    FakeCanvas canvas;
    canvas.height = GetParam().height;
    FakeWindows windows;
    TKDGReport report(nullptr, canvas, windows);
    report.BeginDoc();
    EXPECT_EQ(report.LineHeight(), GetParam().line);
    report.PrintLn("abc");
    EXPECT_EQ(report.CurrentY(), 50 + GetParam().line);
    EXPECT_EQ(report.CurrentX(), 50) << "a new line starts at the left margin";
}

// The heights probe the rounding: 42 gives 46.2 and so 46, 45 gives 49.5 and so 50, and 4 gives
// 4.4 and so 4, no taller than the text itself. A height of zero gives a line of zero, which
// leaves the position where it was.
INSTANTIATE_TEST_SUITE_P(Heights, ReportLineHeight,
                         testing::Values(LineHeightCase{40, 44}, LineHeightCase{42, 46}, LineHeightCase{44, 48},
                                         LineHeightCase{45, 50}, LineHeightCase{12, 13}, LineHeightCase{4, 4},
                                         LineHeightCase{0, 0}));

class ReportTest : public testing::Test {
protected:
    FakeCanvas canvas;
    FakeWindows windows;
    // Declared last because it is built from the canvas and the windows, which must exist before
    // it and outlive it.
    TKDGReport report{nullptr, canvas, windows};
};

TEST_F(ReportTest, StartsWithTheDefaults) {
    EXPECT_EQ(report.Title(), "");
    EXPECT_FLOAT_EQ(report.Margin(), 0.75f);
    EXPECT_FLOAT_EQ(report.Indent(), 0.0f);
    EXPECT_EQ(report.Font(), ReportFont{}) << "the system's default font";
    EXPECT_EQ(report.PageNumber(), 1);
    EXPECT_EQ(report.PageCount(), 1);
    EXPECT_FALSE(report.Printing());
    EXPECT_TRUE(report.Tabs().empty());
}

TEST_F(ReportTest, PrintDrawsAtThePositionAndMovesToTheEndOfTheText) {
    report.BeginDoc();
    report.SetPosition(120, 300);
    report.Print("Hello");
    report.Print(", world");
    ASSERT_EQ(canvas.drawn.size(), 2u);
    EXPECT_EQ(canvas.drawn[0].x, 120);
    EXPECT_EQ(canvas.drawn[0].y, 300);
    // "Hello" is 5 characters of 10 pixels, so the second text starts at 120 + 50 = 170; its 7
    // characters then move the position to 240. Printing leaves y alone.
    EXPECT_EQ(canvas.drawn[1].x, 170);
    EXPECT_EQ(canvas.drawn[1].y, 300);
    int32_t x = 0, y = 0;
    report.GetPosition(x, y);
    EXPECT_EQ(x, 240);
    EXPECT_EQ(y, 300);
}

TEST_F(ReportTest, HomeAndNewLine) {
    report.BeginDoc();
    // Away from the margin, so that the return to x = 50 is visible; y grows by one line, 400 +
    // 44.
    report.SetPosition(400, 400);
    report.NewLine();
    EXPECT_EQ(report.CurrentX(), 50);
    EXPECT_EQ(report.CurrentY(), 444);
    report.Home();
    EXPECT_EQ(report.CurrentX(), 50);
    EXPECT_EQ(report.CurrentY(), 50);
}

struct CentreCase {
    const char* text;
    int32_t x;  // left + (right - left - width) div 2
};

void PrintTo(const CentreCase& c, std::ostream* os) { *os << std::string(c.text).size() << " characters"; }

// The case keeps a bare pointer into this string, so it has to live as long as the tests do. Its
// 251 characters are 753 pixels wide at 3 pixels each, against a line of 700.
const std::string kWiderThanTheLine(251, 'W');

class ReportCentred : public testing::TestWithParam<CentreCase> {};

TEST_P(ReportCentred, StartsHalfTheFreeRoomFromTheLeftMargin) {
    FakeCanvas canvas;
    FakeWindows windows;
    TKDGReport report(nullptr, canvas, windows);
    report.BeginDoc();
    // Set after BeginDoc, which is early enough because a font change while printing reaches the
    // canvas at once.
    report.SetFont("Courier", 3, 0);  // 3 pixels a character: odd free room
    report.PrintCentered(GetParam().text);
    ASSERT_EQ(canvas.drawn.size(), 1u);
    EXPECT_EQ(canvas.drawn[0].x, GetParam().x);
}

// The halved room is added to the left margin of 50: 350 gives 400 for the empty text, which is
// still drawn, and -26 gives 24. A text wider than the line therefore starts left of the margin
// and is drawn in one piece, not wrapped.
INSTANTIATE_TEST_SUITE_P(Texts, ReportCentred,
                         testing::Values(CentreCase{"", 400}, CentreCase{"ab", 397},  // (700 - 6) / 2 = 347
                                         CentreCase{"abc", 395},                     // (700 - 9) / 2 = 345.5 -> 345
                                         // Wider than the line: (700 - 753) / 2 = -26.5 -> -26, toward zero.
                                         CentreCase{kWiderThanTheLine.c_str(), 24}));

TEST_F(ReportTest, PageIsFullWhenAnotherMWouldCrossTheBottomMargin) {
    report.BeginDoc();
    report.SetPosition(50, 960);  // 960 + 40 = 1000: still on the page
    EXPECT_FALSE(report.PageFull());
    // One pixel lower the text would end at 1001, past the bottom margin of 1000.
    report.SetPosition(50, 961);
    EXPECT_TRUE(report.PageFull());
}

TEST_F(ReportTest, NewPageGoesHomeCountsAndShowsThePage) {
    report.BeginDoc();
    report.SetPosition(300, 700);
    report.NewPage();
    EXPECT_EQ(report.PageNumber(), 2);
    EXPECT_EQ(report.CurrentX(), 50);
    EXPECT_EQ(report.CurrentY(), 50);
    EXPECT_EQ(canvas.page, 2);
    // Page 1 is missing here because its caption goes to the dialog when it opens, not through
    // ShowPage.
    EXPECT_EQ(windows.pageCaptions, std::vector<std::string>{"PRINTING - Page 2"});
}

struct PageCountCase {
    int newPages;
    int32_t count;
};

void PrintTo(const PageCountCase& c, std::ostream* os) { *os << c.newPages << " new pages"; }

class ReportPageCount : public testing::TestWithParam<PageCountCase> {};

TEST_P(ReportPageCount, IsTheLastPageNumberOfTheDocument) {
    FakeCanvas canvas;
    FakeWindows windows;
    TKDGReport report(nullptr, canvas, windows);
    report.BeginDoc();
    for (int i = 0; i < GetParam().newPages; ++i) report.NewPage();
    // While the document is open the count still has its initial value, although PageNumber has
    // moved on; EndDoc then takes over the last page number, so 9 new pages give 10.
    EXPECT_EQ(report.PageCount(), 1) << "set by EndDoc only";
    report.EndDoc();
    EXPECT_EQ(report.PageCount(), GetParam().count);
    EXPECT_FALSE(report.Printing());
}

INSTANTIATE_TEST_SUITE_P(Pages, ReportPageCount,
                         testing::Values(PageCountCase{0, 1}, PageCountCase{1, 2}, PageCountCase{2, 3},
                                         PageCountCase{9, 10}));

TEST_F(ReportTest, ASecondDocumentStartsAgainAtPageOne) {
    report.BeginDoc();
    report.NewPage();
    report.NewPage();
    report.EndDoc();
    report.BeginDoc();
    EXPECT_EQ(report.PageNumber(), 1);
    report.EndDoc();
    // The count describes the last finished document: it was 3 after the first and falls back to
    // 1.
    EXPECT_EQ(report.PageCount(), 1);
    // The font is sent once after each start and not again for a new page. The title and font name
    // are empty here, hence "start:" and "font:/0/0".
    EXPECT_EQ(canvas.events, (std::vector<std::string>{"start:", "font:/0/0", "page", "page", "end", "start:",
                                                        "font:/0/0", "end"}));
}

TEST_F(ReportTest, EndDocWithoutADocumentDoesNothing) {
    // The fake raises an error when a job is ended that was never started, so this also shows that
    // the canvas is not called.
    report.EndDoc();
    EXPECT_TRUE(canvas.events.empty());
    EXPECT_EQ(windows.closed, 0);
    EXPECT_EQ(report.PageCount(), 1);
}

TEST_F(ReportTest, EndDocClosesTheDialogAndEndsTheJob) {
    report.BeginDoc();
    report.EndDoc();
    EXPECT_EQ(windows.closed, 1);
    EXPECT_FALSE(windows.open);
    EXPECT_EQ(canvas.events.back(), "end");
    EXPECT_FALSE(canvas.printing);
}

// The first three members are the input, the last two the texts expected in the dialog.
struct DialogCase {
    const char* title;
    const char* device;
    const char* port;
    const char* document;  // as the dialog shows it
    const char* printer;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << "title \"" << c.title << "\""; }

class ReportAbortDialog : public testing::TestWithParam<DialogCase> {};

TEST_P(ReportAbortDialog, ShowsDocumentPrinterAndFirstPage) {
    const DialogCase& c = GetParam();
    FakeCanvas canvas;
    canvas.device = c.device;
    canvas.port = c.port;
    FakeWindows windows;
    TKDGReport report(nullptr, canvas, windows);
    report.SetTitle(c.title);
    report.BeginDoc();
    ASSERT_EQ(windows.shown.size(), 1u);
    EXPECT_EQ(windows.shown[0].frame, "PRINTING - Page 1");
    EXPECT_EQ(windows.shown[0].document, c.document);
    EXPECT_EQ(windows.shown[0].printer, c.printer);
    EXPECT_EQ(canvas.events.front(), std::string("start:") + c.title) << "the job is named after the title itself";
}

// The port is put in capitals while the device name keeps its case, and an empty port leaves "to "
// with nothing after it. "Untitled" stands in for an empty title in the dialog alone; the job
// itself starts with the empty one.
INSTANTIATE_TEST_SUITE_P(
    Titles, ReportAbortDialog,
    testing::Values(DialogCase{"Order Form", "Laser", "lpt1:", "Order Form", "Laser to LPT1:"},
                    DialogCase{"", "PDF", "cups:PDF", "Untitled", "PDF to CUPS:PDF"},
                    DialogCase{"Error PrintOut", "HP LaserJet", "", "Error PrintOut", "HP LaserJet to "}));

TEST_F(ReportTest, TheFontReachesThePrinterAtBeginDocAndAtOnceWhilePrinting) {
    report.SetFont("Arial", 18, fsBold);
    EXPECT_TRUE(canvas.events.empty()) << "nothing is printing yet";
    report.BeginDoc();
    EXPECT_EQ(canvas.events.back(), "font:Arial/18/1");
    // Styles are bits that combine: bold is 1, and underline with italic gives the 6 in the
    // recorded event.
    report.SetFont(ReportFont{"Arial", 11, fsUnderline | fsItalic});
    EXPECT_EQ(canvas.events.back(), "font:Arial/11/6");
    report.Print("x");
    EXPECT_EQ(canvas.drawn.back().font, (ReportFont{"Arial", 11, fsUnderline | fsItalic}));
    report.EndDoc();
    // With no job open the new font is stored in the report but not sent, so "end" stays the last
    // event.
    report.SetFont("Times", 9, 0);
    EXPECT_EQ(canvas.events.back(), "end");
    EXPECT_EQ(report.Font(), (ReportFont{"Times", 9, 0}));
}

TEST(ReportCaptions, DialogTexts) {
    EXPECT_EQ(PrintingPageCaption(1), "PRINTING - Page 1");
    EXPECT_EQ(PrintingPageCaption(123), "PRINTING - Page 123");
    EXPECT_EQ(DocumentCaption(""), "Untitled");
    EXPECT_EQ(DocumentCaption("Order Form"), "Order Form");
    EXPECT_EQ(PrinterCaption("PDF", "cups:pdf"), "PDF to CUPS:PDF");
}

}  // namespace
}  // namespace kdw
