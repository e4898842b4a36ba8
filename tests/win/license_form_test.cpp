// KDW_RW_ShowLicense on a real display: the agreement dialog with its memo, Print and Close.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/library_version.h"
#include "config_beside.h"
#include "kdw32_loader.h"
#include "own_windows.h"
#include "report/report_messages.h"
#include "sample_config.h"
#include "state_reading.h"
#include "window_picture.h"

#define EXPORT(name) lib.Get(&name, #name)

namespace kdw {
namespace {

// The dialog's controls, as the form numbers them.
constexpr int kGroupId = 101, kMemoId = 102, kPrintId = 103, kCloseId = IDCANCEL;

const std::vector<std::string> kAgreement = {"MARSHWREN ATLAS END USER AGREEMENT", "",
                                             "1.\tYou may install the program on one computer.",
                                             "2.\tYou may not sell copies of it.", "Thank you."};

std::string WindowText(HWND window) {
    char text[4096] = {0};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The licence dialog is the one with the Print button (the printer's abort dialog shares the
// caption); a message box has neither the memo nor the Print button.
bool IsLicenceDialog(HWND dialog) { return WindowText(GetDlgItem(dialog, kPrintId)) == "&Print"; }
bool IsMessageBox(HWND dialog) {
    return GetDlgItem(dialog, kMemoId) == nullptr && GetDlgItem(dialog, kPrintId) == nullptr;
}

// Waits up to about thirty seconds for this process's licence dialog, or else for a message box.
HWND WaitForDialog(bool licenceDialog) {
    return test::WaitForOwnDialog(WizardCaption(), licenceDialog ? IsLicenceDialog : IsMessageBox);
}

class LicenseForm : public ::testing::Test {
protected:
    void Initialise() {
        ConfigFile c = test::SampleConfig();
        c.SetText(ConfigField::ProductName, product_);
        std::string block;
        for (const std::string& line : kAgreement) block += line + "\r\n";
        c.Block(TextBlock::LicenseText) = block;
        test::WriteConfig(c, "LICFORM");
        ASSERT_EQ(lib.Initialize("LICFORM", "open-sesame"), 1) << lib.LastError();
    }
    const std::string product_ = test::OwnProductName("Marshwren Atlas");
    test::StateFolderRemoval stateFolder_{product_};  // after the library below has let go
    test::Kdw32Library lib;
};

TEST_F(LicenseForm, BeforeInitialisationFailsAndOpensNothing) {
    ASSERT_TRUE(lib.Loaded());
    auto show = EXPORT(KDW_RW_ShowLicense);
    ASSERT_NE(show, nullptr);
    // Should a dialog open after all, this closes it, so that the failure is reported, not a hang.
    bool opened = false;
    std::atomic<bool> done{false};
    std::thread watch([&] {
        while (!done) {
            if (HWND found = test::FindOwnDialog(WizardCaption(), IsLicenceDialog)) {
                opened = true;
                PostMessageA(found, WM_COMMAND, IDCANCEL, 0);
            }
            Sleep(20);
        }
    });
    EXPECT_EQ(show(), -1);
    done = true;
    watch.join();
    EXPECT_FALSE(opened);
    EXPECT_EQ(lib.LastError(),
              "The KDW_APP_Initialize function must called before you can call any other function.");
}

struct Seen {
    bool found = false;
    std::string memo, group, print, close;
    RECT client{};
    LONG_PTR memoStyle = 0;
};

Seen ReadAndClose(bool byEscape) {
    Seen seen;
    HWND dialog = WaitForDialog(true);
    if (!dialog) return seen;
    seen.found = true;
    seen.memo = WindowText(GetDlgItem(dialog, kMemoId));
    seen.group = WindowText(GetDlgItem(dialog, kGroupId));
    seen.print = WindowText(GetDlgItem(dialog, kPrintId));
    seen.close = WindowText(GetDlgItem(dialog, kCloseId));
    seen.memoStyle = GetWindowLongPtrA(GetDlgItem(dialog, kMemoId), GWL_STYLE);
    GetClientRect(dialog, &seen.client);
    if (byEscape) {
        // Through the dialog's own keyboard handling, as a key press arrives.
        HWND close = GetDlgItem(dialog, kCloseId);
        PostMessageA(close, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageA(close, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    } else {
        test::SaveWindowPicture(dialog, test::ArtifactFolder() + "\\license-form.png");
        PostMessageA(GetDlgItem(dialog, kCloseId), BM_CLICK, 0, 0);
    }
    return seen;
}

TEST_F(LicenseForm, ShowsTheAgreementAndCloses) {
    ASSERT_TRUE(lib.Loaded());
    Initialise();
    auto show = EXPORT(KDW_RW_ShowLicense);
    ASSERT_NE(show, nullptr);

    Seen seen;
    std::thread helper([&] { seen = ReadAndClose(false); });
    EXPECT_EQ(show(), 1) << lib.LastError();
    helper.join();
    ASSERT_TRUE(seen.found) << "no licence dialog titled with the wizard caption appeared";

    std::string expected;
    for (size_t i = 0; i < kAgreement.size(); ++i) expected += (i ? "\r\n" : "") + kAgreement[i];
    EXPECT_EQ(seen.memo, expected);
    EXPECT_EQ(seen.group, "LICENSE AGREEMENT");
    EXPECT_EQ(seen.print, "&Print");
    EXPECT_EQ(seen.close, "&Close");
    EXPECT_EQ(seen.client.right - seen.client.left, 429);
    EXPECT_EQ(seen.client.bottom - seen.client.top, 260);
    EXPECT_TRUE(seen.memoStyle & ES_READONLY);
    EXPECT_TRUE(seen.memoStyle & WS_VSCROLL);
    EXPECT_TRUE(seen.memoStyle & ES_AUTOHSCROLL) << "the agreement must not be word-wrapped";
    EXPECT_EQ(lib.LastError(), "");
}

TEST_F(LicenseForm, EscapeClosesIt) {
    ASSERT_TRUE(lib.Loaded());
    Initialise();
    auto show = EXPORT(KDW_RW_ShowLicense);
    ASSERT_NE(show, nullptr);

    Seen seen;
    std::thread helper([&] { seen = ReadAndClose(true); });
    EXPECT_EQ(show(), 1) << lib.LastError();
    helper.join();
    ASSERT_TRUE(seen.found);
}

// Wine without a configured printer has none: Print then warns, and the dialog comes back. Runs
// through no_printer.sh, in a Wine prefix of its own that reaches no print server.
TEST_F(LicenseForm, PrintWithoutAPrinterWarnsAndKeepsTheDialog) {
    if (!GetEnvironmentVariableA("KDW_EXPECT_NO_PRINTER", nullptr, 0)) GTEST_SKIP() << "needs a Wine prefix without printers";
    char name[256];
    DWORD size = sizeof name;
    using GetDefaultPrinterFn = BOOL(WINAPI*)(char*, DWORD*);
    HMODULE spooler = LoadLibraryA("winspool.drv");
    auto getDefault = spooler ? reinterpret_cast<GetDefaultPrinterFn>(
                                    reinterpret_cast<void*>(GetProcAddress(spooler, "GetDefaultPrinterA")))
                              : nullptr;
    const bool hasPrinter = getDefault && getDefault(name, &size);
    if (spooler) FreeLibrary(spooler);
    ASSERT_FALSE(hasPrinter) << "the prefix of this case must have no printer, but has " << name;

    ASSERT_TRUE(lib.Loaded());
    Initialise();
    auto show = EXPORT(KDW_RW_ShowLicense);
    ASSERT_NE(show, nullptr);

    std::string warning;
    bool warned = false, back = false;
    std::thread helper([&] {
        HWND dialog = WaitForDialog(true);
        if (!dialog) return;
        PostMessageA(GetDlgItem(dialog, kPrintId), BM_CLICK, 0, 0);
        HWND box = WaitForDialog(false);
        if (box) {
            warned = true;
            warning = test::MessageBoxText(box);
            back = IsWindowVisible(dialog) != FALSE;
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
        // The licence dialog is still open after the warning: close it.
        HWND again = WaitForDialog(true);
        if (again) PostMessageA(GetDlgItem(again, kCloseId), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(show(), 1) << lib.LastError();
    helper.join();
    ASSERT_TRUE(warned) << "no warning box appeared";
    EXPECT_EQ(warning, kNoPrinterMessage);
    EXPECT_TRUE(back) << "the dialog must be shown again after printing";
}

}  // namespace
}  // namespace kdw
