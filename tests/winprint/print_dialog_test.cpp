// The abort dialog of a real print job: its texts while printing, its page caption, its place
// on the screen, and that the report closes it at the end.
#include <gtest/gtest.h>

#include "common/text.h"
#include "core/library_version.h"
#include "win/print/gdi_printer_canvas.h"
#include "win/print/win_report_windows.h"
#include "print_test_support.h"
#include "report/kdg_report.h"

namespace kdw {
namespace {

// Runs one two-page print job per title and reads the dialog's controls through its window handle
// while the job is still open. Each case pairs the title given to the report with the text the
// dialog must show for it and the file that takes the output. The checks follow the order of the
// job: BeginDoc must leave the dialog up on page 1, NewPage must move its caption to page 2, and
// EndDoc must destroy the window.
struct TitleCase {
    const char* name;
    const char* title;
    const char* shown;
    const char* file;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TitleCase; without it a failing case would be printed as raw bytes.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class PrintAbortDialog : public testing::TestWithParam<TitleCase> {};

TEST_P(PrintAbortDialog, ShowsDocumentPrinterAndPageWhilePrinting) {
    GdiPrinterCanvas canvas(PrintTarget{"", test::ArtifactPath(GetParam().file)});
    WinReportWindows windows(nullptr, canvas);
    TKDGReport report(nullptr, canvas, windows);
    report.SetTitle(GetParam().title);
    report.BeginDoc();

    HWND dialog = test::FindOwnAbortDialog();
    ASSERT_NE(dialog, nullptr) << "no abort dialog titled with the wizard caption";
    EXPECT_EQ(dialog, windows.AbortForm()->Handle());
    EXPECT_EQ(test::WindowText(dialog), WizardCaption());
    EXPECT_EQ(test::ControlText(dialog, TAbortForm::kFrameId), "PRINTING - Page 1");
    EXPECT_EQ(test::ControlText(dialog, TAbortForm::kDocumentLabelId), "Doc:");
    EXPECT_EQ(test::ControlText(dialog, TAbortForm::kDocumentId), GetParam().shown);
    EXPECT_EQ(test::ControlText(dialog, TAbortForm::kPrinterLabelId), "Printer:");
    EXPECT_EQ(test::ControlText(dialog, TAbortForm::kPrinterNameId),
              canvas.DeviceName() + " to " + UpperCase(canvas.PortName()));
    EXPECT_EQ(test::ControlText(dialog, TAbortForm::kAbortButtonId), "&Abort");
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(dialog, TAbortForm::kDocumentId), GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(dialog, TAbortForm::kPrinterNameId), GWL_STYLE) & ES_READONLY);

    RECT r;
    GetWindowRect(dialog, &r);
    // Halving whole pixels can lose one, hence the tolerance of 1: a 401-pixel dialog from 311 to
    // 712 on a 1024-pixel screen gives 511 against 512.
    EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1) << "centred on the screen";
    EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

    report.PrintLn("Page one");
    report.NewPage();
    EXPECT_EQ(test::ControlText(dialog, TAbortForm::kFrameId), "PRINTING - Page 2");
    report.PrintLn("Page two");
    report.EndDoc();
    EXPECT_FALSE(IsWindow(dialog)) << "EndDoc closes the dialog";
    EXPECT_EQ(report.PageCount(), 2);
}

// Each case names its own output file, so two cases running in parallel processes do not write
// over each other.
INSTANTIATE_TEST_SUITE_P(PrintTitles, PrintAbortDialog,
                         testing::Values(TitleCase{"Titled", "Order Form", "Order Form", "dialog-titled.ps"},
                                         TitleCase{"EmptyTitle", "", "Untitled", "dialog-untitled.ps"}),
                         [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kdw
