// The error report dialog on a real display: its fields from the wizard, its one beep, and
// its Print button printing through the real Windows printing path (captured as PostScript:
// artifacts/error-report.ps, which render_pages.sh turns into error-report-page-N.png).
#include <windows.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/kdw_wizard.h"
#include "core/library_version.h"
#include "win/forms/error_form.h"
#include "own_windows.h"
#include "print_test_support.h"
#include "report/print_abort.h"
#include "sample_config.h"
#include "state/state_store.h"
#include "window_picture.h"

namespace kdw {
namespace {

// Checks the modal error dialog from two threads. The test thread blocks inside the dialog while a
// helper thread, started beforehand, finds the window, reads its controls and posts the click or
// key that ends it. What the helper saw comes back through captured variables, which the test
// reads after joining it, except for the atomic beep counter. The capture test also goes through
// Print and leaves the PostScript job and a list of expected words behind.
const std::string kCaption = WizardCaption();
const std::string kErrorText =
    "Transaction 4471 was refused by the payment processor because the card verification service did not "
    "answer within the allowed time; no charge was made.";
constexpr const char* kHandler = "TOrderHandler.AuthoriseCard";

// A wizard with a loaded configuration, as the library holds it.
struct LoadedWizard {
    // The wizard is built on host and store, so it is declared after them and destroyed before
    // them.
    test::MemoryHost host;
    MemoryStateStore store;
    std::unique_ptr<TKDWizard> wizard;
    explicit LoadedWizard(const ConfigFile& config) {
        // The encoded file has to be in the host before LoadConfig looks for it.
        host.files[host.directory + "KDWIZARD.CFG"] = EncodeConfigFile(config, BuildConfigKey());
        wizard = std::make_unique<TKDWizard>(nullptr, host, store);
        wizard->LoadConfig();
        wizard->SetLastServer("orders2.example");
    }
};

// The numbers appear in brackets after the names, as in "Harrow Lane Software (77)" and "Quillex
// Ledger (1234)". With an empty vendor name the whole vendor field is expected to be empty,
// although number 77 is still set.
ConfigFile NumberedConfig(const char* vendorName) {
    ConfigFile c = test::SampleConfig();
    c.SetText(ConfigField::VendorName, vendorName);
    c.SetNumber(ConfigField::VendorNumber, 77);
    c.SetNumber(ConfigField::ProductCode, 1234);
    return c;
}

// This process's visible error dialog, waited for up to about thirty seconds.
HWND WaitForErrorForm() {
    // The frame's text is what tells the error form from other windows of this process.
    return test::WaitForOwnDialog(
        "", [](HWND d) { return test::ControlText(d, TErrorForm::kFrameId) == "APPLICATION ERROR"; });
}

// Waits until the dialog's thread has put the focus on the control (or about five seconds).
HWND WaitForFocus(HWND dialog, HWND control) {
    GUITHREADINFO info{};
    for (int i = 0; i < 100; ++i) {
        // Cleared each round, so a failed query leaves a null focus and not the handle of an
        // earlier round. The dialog belongs to another thread, whose focus GetFocus would not
        // report here.
        info = GUITHREADINFO{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
        if (info.hwndFocus == control) break;
        Sleep(50);
    }
    // On a timeout this is whatever had the focus last, possibly null, so callers compare it with
    // the control they wanted.
    return info.hwndFocus;
}

// Holds copies of everything the checks need, because the dialog is gone by the time they run. The
// defaults describe a dialog that was not found.
struct Seen {
    bool found = false;
    std::string caption, frame, error, vendor, product, handler, server, support, print, close;
    std::string labels[5];
    RECT client{};
    bool focusOnClose = false;
    bool supportFits = false;
    LONG_PTR errorStyle = 0;
};

// Runs on the helper thread. All reading, measuring and picture taking comes before the click that
// closes the dialog; a null picture skips the image.
Seen ReadAndClose(const char* picture) {
    Seen s;
    HWND d = WaitForErrorForm();
    if (!d) return s;
    s.found = true;
    s.caption = test::WindowText(d);
    s.frame = test::ControlText(d, TErrorForm::kFrameId);
    s.error = test::ControlText(d, TErrorForm::kErrorId);
    s.vendor = test::ControlText(d, TErrorForm::kVendorId);
    s.product = test::ControlText(d, TErrorForm::kProductId);
    s.handler = test::ControlText(d, TErrorForm::kHandlerId);
    s.server = test::ControlText(d, TErrorForm::kServerId);
    s.support = test::ControlText(d, TErrorForm::kTechSupportId);
    s.print = test::ControlText(d, TErrorForm::kPrintButtonId);
    s.close = test::ControlText(d, TErrorForm::kCloseButtonId);
    const int labelIds[] = {TErrorForm::kLabelErrorId, TErrorForm::kLabelVendorId, TErrorForm::kLabelProductId,
                            TErrorForm::kLabelHandlerId, TErrorForm::kLabelServerId};
    for (int i = 0; i < 5; ++i) s.labels[i] = test::ControlText(d, labelIds[i]);
    s.errorStyle = GetWindowLongPtrA(GetDlgItem(d, TErrorForm::kErrorId), GWL_STYLE);
    GetClientRect(d, &s.client);
    HWND close = GetDlgItem(d, TErrorForm::kCloseButtonId);
    s.focusOnClose = WaitForFocus(d, close) == close;

    // The support text wraps inside its label without losing a line at the bottom.
    HWND support = GetDlgItem(d, TErrorForm::kTechSupportId);
    RECT box;
    GetClientRect(support, &box);
    HDC dc = GetDC(support);
    // A fresh device context carries the system font, so the label's own font is selected for a
    // true measurement. The old one goes back before the context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(support, WM_GETFONT, 0, 0)));
    // DT_CALCRECT draws nothing: it keeps the given width for wrapping and sets the bottom to the
    // height needed. It widens the rectangle only for a word too long for a line, which is why the
    // right edge is compared too.
    RECT need = box;
    DrawTextA(dc, s.support.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(support, dc);
    s.supportFits = need.bottom <= box.bottom && need.right <= box.right;

    if (picture) test::SaveWindowPicture(d, test::ArtifactFolder() + "\\" + picture);
    // Posted, not sent, so the helper need not wait for the dialog to finish closing.
    PostMessageA(close, BM_CLICK, 0, 0);
    return s;
}

TEST(ErrorForm, ShowsTheServersReportWithTheWizardsDetails) {
    LoadedWizard loaded(NumberedConfig("Harrow Lane Software"));
    Seen seen;
    std::thread helper([&] { seen = ReadAndClose("error-form.png"); });
    const int result = ShowErrorForm(nullptr, *loaded.wizard, kErrorText, kHandler);
    // Joined before the first ASSERT: a failed one returns from the test, and destroying a thread
    // that is still joinable ends the process.
    helper.join();
    ASSERT_TRUE(seen.found) << "no error dialog appeared";
    // 2 is IDCANCEL, the same result the Escape test expects.
    EXPECT_EQ(result, 2) << "Close ends the dialog with Cancel";

    EXPECT_EQ(seen.caption, kCaption);
    EXPECT_EQ(seen.frame, "APPLICATION ERROR");
    EXPECT_EQ(seen.error, kErrorText);
    EXPECT_EQ(seen.vendor, "Harrow Lane Software (77)");
    EXPECT_EQ(seen.product, "Quillex Ledger (1234)");
    EXPECT_EQ(seen.handler, kHandler);
    EXPECT_EQ(seen.server, "orders2.example");
    EXPECT_EQ(seen.support,
              "To resolve this problem, please call Ferngate Technical Support at 555-0100, or send the above "
              "infomation (and a short narrative describing what you were doing when the error occured) via "
              "e-mail to help@harrow.example or fax to 555-0101.");
    EXPECT_EQ(seen.labels[0], "Error:");
    EXPECT_EQ(seen.labels[1], "Vendor:");
    EXPECT_EQ(seen.labels[2], "Product:");
    EXPECT_EQ(seen.labels[3], "Handler:");
    EXPECT_EQ(seen.labels[4], "Server:");
    EXPECT_EQ(seen.print, "&Print");
    EXPECT_EQ(seen.close, "&Close");
    EXPECT_TRUE(seen.errorStyle & ES_MULTILINE);
    EXPECT_TRUE(seen.errorStyle & ES_READONLY);
    EXPECT_FALSE(seen.errorStyle & ES_AUTOHSCROLL) << "the error text wraps";
    EXPECT_EQ(seen.client.right, TErrorForm::kClientWidth);
    EXPECT_EQ(seen.client.bottom, TErrorForm::kClientHeight);
    EXPECT_TRUE(seen.focusOnClose);
    EXPECT_TRUE(seen.supportFits) << "the support text is cut off";
}

TEST(ErrorForm, WithoutAVendorNameTheVendorFieldIsEmpty) {
    LoadedWizard loaded(NumberedConfig(""));
    Seen seen;
    std::thread helper([&] { seen = ReadAndClose(nullptr); });
    ShowErrorForm(nullptr, *loaded.wizard, "x", "y");
    helper.join();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.vendor, "");
    EXPECT_EQ(seen.product, "Quillex Ledger (1234)");
}

TEST(ErrorForm, EscapeClosesIt) {
    LoadedWizard loaded(NumberedConfig("V"));
    std::thread helper([] {
        HWND d = WaitForErrorForm();
        if (!d) return;
        HWND close = GetDlgItem(d, TErrorForm::kCloseButtonId);
        // Waiting for the focus makes sure the dialog has finished opening before the key arrives
        // at its button.
        WaitForFocus(d, close);
        PostMessageA(close, WM_KEYDOWN, VK_ESCAPE, 1);
        // Bits 30 and 31 mark a key that was down and is now released; the low word is a repeat
        // count of one.
        PostMessageA(close, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    });
    EXPECT_EQ(ShowErrorForm(nullptr, *loaded.wizard, "x", "y"), 2);
    helper.join();
}

// The words the printout must show, in reading order, for render_pages.sh to look for.
void WriteExpectedWords(const ErrorReportFields& f, const std::string& windowsPath) {
    // Binary mode keeps each line end a single newline character on Windows.
    std::ofstream out(windowsPath, std::ios::binary);
    out << kCaption << " Error Printout\n"
        << "Error: " << f.Error << "\n"
        << "Vendor: " << f.Vendor << "\n"
        << "Product " << f.Product << "\n"
        << "Handler: " << f.Handler << "\n"
        << "Server: " << f.Server << "\n"
        << f.TechSupport << "\n";
}

// Runs as its own test (it prints); render_pages.sh then checks the pages it leaves behind.
TEST(ErrorFormCapture, PrintPrintsTheReportAndBringsTheDialogBackWithoutBeepingAgain) {
    LoadedWizard loaded(NumberedConfig("Harrow Lane Software"));
    const ErrorReportFields fields = MakeErrorReportFields(*loaded.wizard, kErrorText, kHandler);
    const std::string output = test::ArtifactPath("error-report.ps");
    // A job left by an earlier run would otherwise satisfy the checks on the output file.
    DeleteFileA(output.c_str());
    WriteExpectedWords(fields, test::ArtifactPath("error-report.txt"));

    // Atomic because the dialog's thread counts up while the helper reads.
    std::atomic<int> beeps{0};
    TErrorForm form(fields, loaded.wizard->Caption(), PrintTarget{"", output}, [&] { ++beeps; });
    bool first = false, back = false, focusBack = false;
    int beepsBeforePrint = -1;
    std::thread helper([&] {
        HWND d = WaitForErrorForm();
        if (!d) return;
        first = true;
        // Taken before Print is clicked, so it counts the beeps of the first appearance alone.
        beepsBeforePrint = beeps;
        // Posted: the click runs the whole printout on the dialog's thread.
        PostMessageA(GetDlgItem(d, TErrorForm::kPrintButtonId), BM_CLICK, 0, 0);
        // Gives the dialog up to 12 seconds (600 times 20 ms) to hide. Without this wait the
        // search below could find it still visible from before the printout.
        for (int i = 0; i < 600 && IsWindowVisible(d); ++i) Sleep(20);  // hidden while printing
        HWND again = WaitForErrorForm();
        if (!again) return;
        // The same handle shows that the dialog was hidden and shown again, not built anew.
        back = again == d;
        HWND close = GetDlgItem(d, TErrorForm::kCloseButtonId);
        focusBack = WaitForFocus(d, close) == close;
        PostMessageA(close, BM_CLICK, 0, 0);
    });
    EXPECT_EQ(form.ShowModal(nullptr), 2);
    helper.join();
    ASSERT_TRUE(first) << "no error dialog appeared";
    EXPECT_EQ(beepsBeforePrint, 1) << "one beep as the dialog appears";
    EXPECT_TRUE(back) << "the dialog must come back after printing";
    EXPECT_TRUE(focusBack);
    // The total over both appearances, so still 1 and not 2.
    EXPECT_EQ(beeps, 1) << "no second beep after printing";
    EXPECT_FALSE(Aborted());

    ASSERT_TRUE(test::FileExists(output)) << output;
    const std::string job = test::ReadFile(output);
    // Searching backwards from position 0 can match only at the very start of the job.
    EXPECT_EQ(job.rfind("%!PS-Adobe", 0), 0u) << "a PostScript job";
    EXPECT_NE(job.find("Error PrintOut"), std::string::npos) << "the job's title";
    EXPECT_NE(job.find("%%EOF"), std::string::npos) << "the job is complete";
}

}  // namespace
}  // namespace kdw
