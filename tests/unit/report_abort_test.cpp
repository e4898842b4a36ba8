// The user's abort of a printout: the Aborted flag, failures turning into a silent abort once
// it is set (and passing unchanged otherwise), and a report that ends in the middle of a job.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "report/agreement_printout.h"
#include "report/kdg_report.h"
#include "report/print_abort.h"
#include "report_fakes.h"

namespace kdw {
namespace {

using test::FakeCanvas;
using test::FakeWindows;

// What the abort dialog's button does: set the flag, abandon the job, close the dialog.
void PressAbort(FakeCanvas& canvas, FakeWindows& windows) {
    // The flag goes first, so that a failure that follows from abandoning the job already counts
    // as the user's abort.
    SetAborted(true);
    // The button may be pressed when no job is running any more, and then there is nothing to
    // abandon.
    if (canvas.Printing()) canvas.AbortDocument();
    windows.CloseProgress();
}

// The flag is kept outside the report and outlives it, so an abort in one printout would otherwise
// silence the failures of the next. The tests below rely on this reset too, as several leave the
// flag set.
TEST(ReportAbortFlag, IsClearedWhenAReportIsCreated) {
    SetAborted(true);
    FakeCanvas canvas;
    FakeWindows windows;
    TKDGReport report(nullptr, canvas, windows);
    EXPECT_FALSE(Aborted());
}

// The name becomes part of the test's name, so it has to be unique and limited to letters, digits
// and underscores, as GoogleTest requires.
struct Operation {
    const char* name;
    std::function<void(TKDGReport&)> run;
};

// GoogleTest finds this function through the argument's namespace and prints the name in place of
// the object's raw bytes. It has to stay in the same namespace as Operation.
void PrintTo(const Operation& o, std::ostream* os) { *os << o.name; }

// Each operation in the list runs through both tests below, once with the user's abort and once
// without, so a new printing operation needs just one more entry.
class ReportAfterAbort : public testing::TestWithParam<Operation> {};

TEST_P(ReportAfterAbort, AFailingOperationEndsSilently) {
    FakeCanvas canvas;
    FakeWindows windows;
    TKDGReport report(nullptr, canvas, windows);
    report.BeginDoc();
    // Gives PrintTab(1, ...) a tab to print at, so that its failure comes from the lost job and
    // not from a missing tab.
    report.AddTab(taLeft, 1.0f);
    PressAbort(canvas, windows);
    EXPECT_THROW(GetParam().run(report), ESilentAbort);
    EXPECT_TRUE(Aborted());
    EXPECT_TRUE(windows.warnings.empty()) << "no message for an abort";
}

TEST_P(ReportAfterAbort, WithoutAbortTheFailurePassesUnchanged) {
    FakeCanvas canvas;
    FakeWindows windows;
    TKDGReport report(nullptr, canvas, windows);
    report.BeginDoc();
    report.AddTab(taLeft, 1.0f);
    // Ends the job behind the report's back while the abort flag stays clear; that flag is the
    // only thing meant to tell this case from the one above.
    canvas.printing = false;  // the job broke down without the user
    try {
        GetParam().run(report);
        // Reached when the operation did not throw at all, which would otherwise let the test pass
        // without checking anything.
        FAIL() << "expected the printer's failure";
    } catch (const ESilentAbort&) {
        FAIL() << "only a user's abort is silent";
    } catch (const EKDWError& e) {
        EXPECT_STREQ(e.what(), "No document is being printed.");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ReportAfterAbort,
    testing::Values(Operation{"Print", [](TKDGReport& r) { r.Print("x"); }},
                    Operation{"PrintLn", [](TKDGReport& r) { r.PrintLn("x"); }},
                    Operation{"PrintCentered", [](TKDGReport& r) { r.PrintCentered("x"); }},
                    Operation{"PrintWrapped", [](TKDGReport& r) { r.PrintWrapped("some words to wrap", true); }},
                    Operation{"PrintTab", [](TKDGReport& r) { r.PrintTab(1, "x"); }},
                    Operation{"NewPage", [](TKDGReport& r) { r.NewPage(); }},
                    Operation{"EndDoc", [](TKDGReport& r) { r.EndDoc(); }}),
    [](const testing::TestParamInfo<Operation>& info) { return std::string(info.param.name); });

// Here the job is still running and the device itself fails. The flag alone decides: the text in
// failDrawing is dropped in favour of the silent abort.
TEST(ReportAbort, AFailureOfItsOwnWhileAbortedIsSilentToo) {
    FakeCanvas canvas;
    FakeWindows windows;
    TKDGReport report(nullptr, canvas, windows);
    report.BeginDoc();
    canvas.failDrawing = "The device is not ready.";
    SetAborted(true);
    EXPECT_THROW(report.Print("x"), ESilentAbort);
}

// The failure comes from starting the document, before any page exists. Creating the report has
// cleared the flag, so the printer's own message must reach the caller word for word.
TEST(ReportAbort, ABeginDocFailureIsNotSilentBeforeAnyAbort) {
    class RefusingCanvas : public FakeCanvas {
        void StartDocument(const std::string&) override { throw EKDWError("The printer \"PDF\" could not print the document."); }
    } canvas;
    FakeWindows windows;
    TKDGReport report(nullptr, canvas, windows);
    try {
        report.BeginDoc();
        FAIL();
    } catch (const ESilentAbort&) {
        FAIL() << "not aborted by the user";
    } catch (const EKDWError& e) {
        EXPECT_STREQ(e.what(), "The printer \"PDF\" could not print the document.");
    }
}

TEST(ReportAbort, AReportLeftInTheMiddleOfAJobAbandonsItAndClosesTheDialog) {
    FakeCanvas canvas;
    FakeWindows windows;
    {
        // The inner block ends the report's life without EndDoc, so its destructor has to do the
        // cleanup. Canvas and windows are declared outside because the destructor still uses them
        // and the checks read them afterwards.
        TKDGReport report(nullptr, canvas, windows);
        report.BeginDoc();
        report.PrintLn("half a document");
    }
    EXPECT_EQ(canvas.events.back(), "abort");
    EXPECT_FALSE(canvas.printing);
    EXPECT_FALSE(windows.open);
}

TEST(ReportAbort, AFinishedReportLeavesTheJobAlone) {
    FakeCanvas canvas;
    FakeWindows windows;
    {
        TKDGReport report(nullptr, canvas, windows);
        report.BeginDoc();
        report.EndDoc();
    }
    EXPECT_EQ(canvas.events.back(), "end");
    // EndDoc has closed the dialog already; the destructor must not close it a second time, nor
    // add an "abort" after the "end".
    EXPECT_EQ(windows.closed, 1);
}

// Returns two lines per paragraph, the text and a blank one, so a count of 60 gives 120 lines.
std::vector<std::string> ManyParagraphs(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back("Paragraph " + std::to_string(i) + " of an agreement long enough for several pages.");
        lines.push_back("");
    }
    return lines;
}

TEST(ReportAbort, AbortingTheAgreementPrintoutBetweenPagesEndsItQuietly) {
    FakeCanvas canvas;
    FakeWindows windows;
    // Stands in for a user pressing the button during the page change. The next operation of the
    // report then fails, turns into the silent abort, and PrintAgreement reports it as false
    // instead of throwing.
    windows.onPage = [&] { PressAbort(canvas, windows); };
    EXPECT_FALSE(PrintAgreement(nullptr, canvas, windows, ManyParagraphs(60)));
    EXPECT_TRUE(Aborted());
    EXPECT_TRUE(windows.warnings.empty());
    EXPECT_FALSE(windows.open);
    // Exactly one: the button has abandoned the job already, and the report's own cleanup must not
    // do it again.
    EXPECT_EQ(std::count(canvas.events.begin(), canvas.events.end(), "abort"), 1);
    EXPECT_EQ(std::count(canvas.events.begin(), canvas.events.end(), "end"), 0);
    EXPECT_EQ(std::count(canvas.events.begin(), canvas.events.end(), "page"), 0) << "the second page never started";
}

// The counterpart of the quiet ending above: with the flag clear, PrintAgreement lets the
// exception through to its caller, but the job and the dialog are still cleaned up on the way out.
TEST(ReportAbort, APrinterFailureInTheAgreementPrintoutIsPassedOn) {
    FakeCanvas canvas;
    canvas.failDrawing = "The printer \"PDF\" could not print the document.";
    FakeWindows windows;
    EXPECT_THROW(PrintAgreement(nullptr, canvas, windows, ManyParagraphs(2)), EKDWError);
    EXPECT_FALSE(Aborted());
    EXPECT_EQ(canvas.events.back(), "abort") << "the half job is abandoned";
    EXPECT_FALSE(windows.open);
}

}  // namespace
}  // namespace kdw
