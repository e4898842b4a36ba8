// A picture of a test window with the three controls, kept as artifacts/control-tests-window.png.
#include <gtest/gtest.h>

#include <set>

#include "control_test_support.h"
#include "window_picture.h"
#include "win/ui/kdg_menu_button.h"
#include "win/ui/kdw_edit.h"
#include "win/ui/kdw_memo.h"

namespace kdw {
namespace {

// Builds a window with two edits, a memo and a menu button, types into the edits while messages
// are pumped, and writes a picture of the window to the artifact folder. The typed text is
// compared before the picture is taken, so a wrong letter case or character filter fails on the
// text. The picture's content is not compared; only its size on disk is looked at.
TEST(ControlScreenshot, SavesTheTestWindow) {
    test::TestWindow window(440, 330);
    TKDWEdit name, phone;
    TKDWMemo memo;
    TKDGMenuButton options;
    ASSERT_TRUE(name.Create(window.Handle(), 1, 12, 12, 200, 24));
    ASSERT_TRUE(phone.Create(window.Handle(), 2, 222, 12, 190, 24));
    ASSERT_TRUE(memo.Create(window.Handle(), 3, 12, 46, 400, 200));
    ASSERT_TRUE(options.Create(window.Handle(), 4, "&Options", 12, 256, 100, 28));
    name.SetCharCase(TCharCase::ecProperCase);
    // The letter is outside this set, so "12a-3" typed below arrives as "12-3".
    phone.SetValidChars("1234567890-");
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "Agreement line " + std::to_string(i) + "\r\n";
    memo.SetText(text);

    SetFocus(name.Handle());
    test::Pump();
    test::TypeText(name.Handle(), "o'neil-smith jr.");
    SetFocus(phone.Handle());
    test::Pump();
    test::TypeText(phone.Handle(), "12a-3");
    PostMessageW(memo.Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    window.Show();
    ASSERT_EQ(name.Text(), "O'Neil-Smith Jr.");
    ASSERT_EQ(phone.Text(), "12-3");

    const std::string path = test::ArtifactFolder() + "\\control-tests-window.png";
    ASSERT_TRUE(test::SaveWindowPicture(window.Handle(), path)) << path;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const DWORD size = GetFileSize(file, nullptr);
    CloseHandle(file);
    EXPECT_GT(size, 1000u);
}

}  // namespace
}  // namespace kdw
