// KDW_RW_ShowLastError on a real display: a warning box titled with the wizard caption whose
// text is the last error with "|" turned into line breaks.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kdw32_loader.h"

namespace kdw {
namespace {

struct FoundBox {
    std::string text;
    bool found = false;
};

BOOL CALLBACK CollectStatic(HWND child, LPARAM param) {
    char cls[32] = {0}, text[512] = {0};
    GetClassNameA(child, cls, sizeof cls);
    GetWindowTextA(child, text, sizeof text);
    auto* box = reinterpret_cast<FoundBox*>(param);
    if (lstrcmpiA(cls, "Static") == 0 && text[0]) box->text = text;
    return TRUE;
}

struct Search {
    const char* caption;
    HWND found = nullptr;
};

// Tests run in parallel processes that show boxes with the same caption: only this process's
// box counts.
BOOL CALLBACK FindOwnBox(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[32] = {0}, title[128] = {0};
    GetClassNameA(window, cls, sizeof cls);
    GetWindowTextA(window, title, sizeof title);
    if (pid == GetCurrentProcessId() && lstrcmpA(cls, "#32770") == 0 && lstrcmpA(title, search->caption) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Waits for the box, reads it and presses OK; gives up after about thirty seconds.
FoundBox AnswerBox(const char* caption) {
    FoundBox box;
    for (int i = 0; i < 600 && !box.found; ++i) {
        Search search{caption};
        EnumWindows(FindOwnBox, reinterpret_cast<LPARAM>(&search));
        HWND dialog = search.found;
        if (dialog && IsWindowVisible(dialog)) {
            EnumChildWindows(dialog, CollectStatic, reinterpret_cast<LPARAM>(&box));
            box.found = true;
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        } else {
            Sleep(50);
        }
    }
    return box;
}

TEST(ShowLastError, ShowsTheTextInAWarningBoxBeforeInitialisation) {
    test::Kdw32Library lib;
    ASSERT_TRUE(lib.Loaded());
    short a, b;
    unsigned short c;
    ASSERT_EQ(lib.GetWizardVersion(&a, &b, &c), -1);  // leaves the readiness message

    FoundBox box;
    std::thread answer([&] { box = AnswerBox("Ferngate Quillex v2.36.00"); });
    EXPECT_EQ(lib.ShowLastError(), 1);
    answer.join();
    ASSERT_TRUE(box.found) << "no warning box titled with the wizard caption appeared";
    EXPECT_EQ(box.text, "The KDW_APP_Initialize function must called before you can call any other function.");
    EXPECT_EQ(lib.LastError(),
              "The KDW_APP_Initialize function must called before you can call any other function.")
        << "showing must not clear the text";
}

TEST(ShowLastError, BarsBecomeLineBreaks) {
    test::Kdw32Library lib;
    ASSERT_TRUE(lib.Loaded());
    ASSERT_EQ(lib.Initialize("NO|SUCH", "x"), -1);  // the file name carries a bar into the message

    FoundBox box;
    std::thread answer([&] { box = AnswerBox("Ferngate Quillex v2.36.00"); });
    EXPECT_EQ(lib.ShowLastError(), 1);
    answer.join();
    ASSERT_TRUE(box.found);
    EXPECT_NE(box.text.find("NO\nSUCH.CFG configuration file is missing!"), std::string::npos) << box.text;
}

}  // namespace
}  // namespace kdw
