// Aborting a real print job from its abort dialog: the click is handled between pages, the
// job ends, and the printout ends silently (no message, the caller carries on).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "win/print/abort_form.h"
#include "win/print/gdi_printer_canvas.h"
#include "win/print/print_agreement.h"
#include "win/print/win_report_windows.h"
#include "own_windows.h"
#include "print_test_support.h"
#include "report/kdg_report.h"
#include "report/print_abort.h"

namespace kdw {
namespace {

// Presses this process's Abort button once its dialog shows; gives up after about thirty
// seconds. Uses no call that waits for the printing thread.
class AbortPresser {
public:
    AbortPresser()
        : thread_([this] {
              for (int i = 0; i < 600 && !stop_; ++i) {
                  if (HWND dialog = test::FindOwnAbortDialog()) {
                      PostMessageA(GetDlgItem(dialog, TAbortForm::kAbortButtonId), BM_CLICK, 0, 0);
                      pressed_ = true;
                      return;
                  }
                  Sleep(50);
              }
          }) {}
    ~AbortPresser() {
        stop_ = true;
        thread_.join();
    }
    bool Pressed() const { return pressed_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> pressed_{false};
    std::thread thread_;
};

// This process's dialogs and message boxes: none may appear for an abort.
int OwnDialogs() { return static_cast<int>(test::OwnWindows(test::kDialogClass).size()); }

// An abandoned job leaves no complete printout behind.
bool CompleteJobAt(const std::string& path) {
    return test::FileExists(path) && test::ReadFile(path).find("%%EOF") != std::string::npos;
}

TEST(PrintAbort, TheAbortButtonEndsTheJobBetweenPagesSilently) {
    const std::string output = test::ArtifactPath("aborted-report.ps");
    DeleteFileA(output.c_str());
    GdiPrinterCanvas canvas(PrintTarget{"", output});
    WinReportWindows windows(nullptr, canvas);
    TKDGReport report(nullptr, canvas, windows);
    report.SetTitle("Endless Report");
    report.BeginDoc();

    int pages = 0;
    bool silent = false;
    {
        AbortPresser presser;
        try {
            // Far more pages than it takes the click to arrive; each page gives it a chance.
            for (pages = 1; pages < 5000; ++pages) {
                report.PrintLn("Page " + std::to_string(pages));
                report.NewPage();
            }
        } catch (const ESilentAbort&) {
            silent = true;
        }
        EXPECT_TRUE(presser.Pressed());
    }
    ASSERT_TRUE(silent) << "the job ran to page " << pages << " without the abort taking effect";
    EXPECT_TRUE(Aborted());
    EXPECT_FALSE(canvas.Printing()) << "the job was abandoned";
    EXPECT_EQ(windows.AbortForm(), nullptr) << "the dialog closed";
    EXPECT_EQ(OwnDialogs(), 0) << "no message for an abort";
    EXPECT_FALSE(CompleteJobAt(output));
}

TEST(PrintAbort, AnAbortedAgreementPrintoutReturnsQuietly) {
    std::vector<std::string> lines;
    for (int i = 0; i < 20000; ++i) {
        lines.push_back(std::to_string(i) + ". The licensee shall read this clause with care.");
        lines.push_back("");
    }
    const std::string output = test::ArtifactPath("aborted-agreement.ps");
    DeleteFileA(output.c_str());
    bool printed = true;
    {
        AbortPresser presser;
        printed = PrintAgreement(nullptr, lines, PrintTarget{"", output});
        EXPECT_TRUE(presser.Pressed());
    }
    EXPECT_FALSE(printed) << "the printout was not aborted";
    EXPECT_TRUE(Aborted());
    EXPECT_EQ(test::FindOwnAbortDialog(), nullptr);
    EXPECT_EQ(OwnDialogs(), 0) << "no message for an abort";
    EXPECT_FALSE(CompleteJobAt(output));
}

}  // namespace
}  // namespace kdw
