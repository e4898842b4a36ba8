// The error report and the printer's abort dialog at the display scale of the Wine prefix the
// test runs in: every control inside its window, none overlapping, every text fitting.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "layout_check.h"
#include "win/forms/error_form.h"
#include "win/print/abort_form.h"
#include "window_picture.h"

namespace kdw {
namespace {

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// Shows the window without taking the focus, lets it paint, checks it and pictures it.
std::string Checked(HWND window, const std::string& name) {
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    test::SaveWindowPicture(window, test::ArtifactFolder() + "\\layout-" + std::to_string(ScreenDpi()) + "-" + name +
                                        ".png");
    return test::JoinedProblems(test::LayoutProblems(window));
}

TEST(FormLayout, ErrorReportAndAbortDialogFitAtThisDisplayScale) {
    ErrorReportFields fields;
    fields.Error = "The card was declined by the bank that issued it. Please use another card or pay by check.";
    fields.Vendor = "Harrow Lane Software (4711)";
    fields.Product = "Quillex Ledger (QXL)";
    fields.Handler = "card-authorisation";
    fields.Server = "orders1.example";
    fields.TechSupport = "Technical support: telephone 555-0100, e-mail help@harrow.example, fax 555-0101.";
    TErrorForm report(fields, "Quillex Ledger");
    ASSERT_TRUE(report.CreateModeless(nullptr));
    EXPECT_EQ(Checked(report.Handle(), "error-report"), "");

    TAbortForm abort(nullptr, [] {});
    ASSERT_TRUE(abort.Open());
    abort.Show("Printing", "Quillex Ledger order form", "Office printer on PDF:");
    EXPECT_EQ(Checked(abort.Handle(), "abort"), "");
}

}  // namespace
}  // namespace kdw
