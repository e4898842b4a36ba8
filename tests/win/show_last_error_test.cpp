// KDW_RW_ShowLastError on a real display: a warning box titled with the wizard caption whose
// text is the last error with "|" turned into line breaks.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/library_version.h"
#include "kdw32_loader.h"
#include "own_windows.h"

namespace kdw {
namespace {

struct FoundBox {
    std::string text;
    bool found = false;
};

// Waits for this process's box, reads it and presses OK; gives up after about thirty seconds.
FoundBox AnswerBox(const std::string& caption) {
    FoundBox box;
    if (HWND dialog = test::WaitForOwnDialog(caption)) {
        box.text = test::MessageBoxText(dialog);
        box.found = true;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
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
    std::thread answer([&] { box = AnswerBox(WizardCaption()); });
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
    std::thread answer([&] { box = AnswerBox(WizardCaption()); });
    EXPECT_EQ(lib.ShowLastError(), 1);
    answer.join();
    ASSERT_TRUE(box.found);
    EXPECT_NE(box.text.find("NO\nSUCH.CFG configuration file is missing!"), std::string::npos) << box.text;
}

}  // namespace
}  // namespace kdw
