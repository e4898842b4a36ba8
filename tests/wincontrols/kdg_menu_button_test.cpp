// TKDGMenuButton in a real window and dialog: every click drops the menu, no command fires.
#include <gtest/gtest.h>

#include <functional>

#include "control_test_support.h"
#include "win/ui/kdg_menu_button.h"

namespace kdw {
namespace {

using test::PressKey;
using test::Pump;

// Runs a menu button in a real window and a real dialog, drops its menu through several ways of
// clicking, and checks where the menu appeared and which commands the parent received. A dropped
// menu blocks in its modal loop, so the watch is set up before a click that may drop one; its
// timer records the menu and closes it, which lets the click return. The parent's list of commands
// and its count of menu loops are then compared, after being cleared where a test clicks several
// times.
constexpr int kButtonId = 40;
constexpr UINT kFirstItem = 501;

// The caller destroys the menu; it is attached to no window that would free it.
HMENU MakeMenu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kFirstItem, "&First");
    AppendMenuA(menu, MF_STRING, kFirstItem + 1, "&Second");
    return menu;
}

// Edit fields report focus changes as commands too, so tests look for the button's handle instead
// of expecting an empty list. A chosen menu item has a null control and does not match.
bool CommandFrom(const std::vector<test::Command>& commands, HWND control) {
    for (const test::Command& c : commands)
        if (c.control == control) return true;
    return false;
}

// Checks one drop: a single menu whose window's top-left corner is the button's lower-left one.
void ExpectDroppedBelow(const test::MenuWatch& watch, HWND button, const char* how) {
    RECT rect{};
    GetWindowRect(button, &rect);
    // Guards the index below. A failed ASSERT leaves only this helper, and the calling test goes
    // on.
    ASSERT_EQ(watch.Dropped().size(), 1u) << how;
    EXPECT_EQ(watch.Dropped()[0].rect.left, rect.left) << how;
    EXPECT_EQ(watch.Dropped()[0].rect.top, rect.bottom) << how;
}

// Members are destroyed in reverse order, so the button object goes before the window that is its
// parent. The menu is made with the fixture and destroyed in TearDown, while the button still
// exists.
class ControlMenuButton : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(button.Create(window.Handle(), kButtonId, "&Options", 20, 30, 100, 28));
        // Somewhere else for the focus to be, so that the access key is tried while the button
        // does not have it.
        focusHolder = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 140, 30, 100, 24,
                                      window.Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
        button.SetPopupMenu(menu);
    }
    void TearDown() override { DestroyMenu(menu); }

    test::TestWindow window;
    TKDGMenuButton button;
    HWND focusHolder = nullptr;
    HMENU menu = MakeMenu();
};

TEST_F(ControlMenuButton, EveryClickDropsTheMenuBelowTheButton) {
    struct Way {
        const char* name;
        std::function<void()> click;
    } ways[] = {
        {"BM_CLICK",
         [&] {
             PostMessageW(button.Handle(), BM_CLICK, 0, 0);
             Pump();
         }},
        {"mouse",
         [&] {
             PostMessageW(button.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
             PostMessageW(button.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
             Pump();
         }},
        {"Space",
         [&] {
             SetFocus(button.Handle());
             PressKey(button.Handle(), VK_SPACE, L' ');
         }},
        {"access key",
         [&] {
             SetFocus(focusHolder);
             // IsDialogMessage accepts a plain window with controls as well, which gives this
             // window the access keys of a dialog.
             test::PressAltKey(focusHolder, 'o', window.Handle());
         }},
        {"Drop routine", [&] { button.Click(); }},
    };
    for (const Way& way : ways) {
        window.commands.clear();
        window.menuLoops = 0;
        test::MenuWatch watch;
        way.click();
        ExpectDroppedBelow(watch, button.Handle(), way.name);
        EXPECT_EQ(window.menuLoops, 1) << way.name;
        EXPECT_FALSE(CommandFrom(window.commands, button.Handle())) << way.name << ": the button fires no command";
        EXPECT_EQ(test::VisiblePopupMenu(), nullptr) << way.name;
    }
}

TEST_F(ControlMenuButton, OnPopupDecidesWhetherTheMenuDrops) {
    struct Case {
        const char* name;
        bool handler;
        bool answer;
        // Expected number of menus and, since a dropped menu enters one loop, of menu loops.
        std::size_t drops;
    } cases[] = {{"no handler", false, false, 1}, {"handler says yes", true, true, 1}, {"handler says no", true, false, 0}};
    for (const Case& c : cases) {
        int calls = 0;
        // A handler from the round before refers to a counter that no longer exists, so it is
        // removed before anything is clicked.
        button.OnPopup = nullptr;
        if (c.handler) {
            button.OnPopup = [&](TKDGMenuButton& sender, bool& allow) {
                EXPECT_EQ(&sender, &button);
                EXPECT_TRUE(allow) << "the answer starts as yes";
                ++calls;
                allow = c.answer;
            };
        }
        window.commands.clear();
        window.menuLoops = 0;
        test::MenuWatch watch;
        PostMessageW(button.Handle(), BM_CLICK, 0, 0);
        Pump();
        EXPECT_EQ(watch.Dropped().size(), c.drops) << c.name;
        EXPECT_EQ(window.menuLoops, static_cast<int>(c.drops)) << c.name;
        EXPECT_EQ(calls, c.handler ? 1 : 0) << c.name;
        EXPECT_FALSE(CommandFrom(window.commands, button.Handle())) << c.name;
    }
}

TEST_F(ControlMenuButton, WithoutAMenuNothingHappens) {
    // Takes away the menu given in SetUp. The handler must not even be asked, by mouse or by
    // Click.
    button.SetPopupMenu(nullptr);
    int calls = 0;
    button.OnPopup = [&](TKDGMenuButton&, bool&) { ++calls; };
    test::MenuWatch watch;
    PostMessageW(button.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(button.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
    button.Click();
    EXPECT_TRUE(watch.Dropped().empty());
    EXPECT_EQ(window.menuLoops, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(CommandFrom(window.commands, button.Handle()));
}

TEST_F(ControlMenuButton, AChosenItemReachesTheParent) {
    // Down highlights the first item and Enter chooses it, so item 501 arrives as the single
    // command; EndMenu would close the menu without a choice.
    test::MenuWatch watch({VK_DOWN, VK_RETURN});
    PostMessageW(button.Handle(), BM_CLICK, 0, 0);
    Pump();
    ASSERT_EQ(watch.Dropped().size(), 1u);
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].id, static_cast<int>(kFirstItem));
    EXPECT_EQ(window.commands[0].control, nullptr);
}

TEST_F(ControlMenuButton, GivenBackItIsAPlainButtonAgain) {
    HWND hwnd = button.Handle();
    button.Detach();
    EXPECT_EQ(button.Handle(), nullptr);
    test::MenuWatch watch;
    // Detach leaves the window alive, so the same click is now reported to the parent as
    // BN_CLICKED.
    PostMessageW(hwnd, BM_CLICK, 0, 0);
    Pump();
    EXPECT_TRUE(watch.Dropped().empty());
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].code, BN_CLICKED);
    EXPECT_EQ(window.commands[0].control, hwnd);
    EXPECT_TRUE(button.Attach(hwnd));
}

TEST_F(ControlMenuButton, CreatedButtonsGoWithTheirObject) {
    HWND hwnd = nullptr;
    {
        TKDGMenuButton temporary;
        ASSERT_TRUE(temporary.Create(window.Handle(), 41, "&Temporary", 20, 80, 100, 28));
        hwnd = temporary.Handle();
        EXPECT_EQ(test::WindowText(hwnd), "&Temporary");
    }
    // The destructor at the end of the block destroyed the window it had created.
    EXPECT_FALSE(IsWindow(hwnd));
    // The parent's own procedure is unaffected by the removed button.
    HWND plain = CreateWindowExA(0, "BUTTON", "Plain", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 120, 100, 28,
                                 window.Handle(), reinterpret_cast<HMENU>(42), GetModuleHandleA(nullptr), nullptr);
    PostMessageW(plain, BM_CLICK, 0, 0);
    Pump();
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].id, 42);
}

TEST(ControlMenuButtonDialog, TheDialogsWaysOfClickingDropTheMenu) {
    test::TestDialog dialog;
    ASSERT_TRUE(dialog.Handle());
    TKDGMenuButton button;
    ASSERT_TRUE(button.Attach(dialog.Item(test::kDialogButton)));
    HMENU menu = MakeMenu();
    button.SetPopupMenu(menu);
    HWND other = dialog.Item(test::kDialogOther);
    struct Way {
        const char* name;
        std::function<void()> click;
    } ways[] = {
        // Enter goes to the default button: the dialog manager reports the click to the dialog
        // without the button seeing a message.
        {"Enter", [&] { PressKey(other, VK_RETURN, L'\r', false, false, dialog.Handle()); }},
        {"access key", [&] { test::PressAltKey(other, 'o', dialog.Handle()); }},
        {"Space",
         [&] {
             SetFocus(button.Handle());
             PressKey(button.Handle(), VK_SPACE, L' ', false, false, dialog.Handle());
         }},
    };
    for (const Way& way : ways) {
        // Enter and the access key must work from another control; the button itself does not have
        // the focus then.
        SetFocus(other);
        dialog.commands.clear();
        test::MenuWatch watch;
        way.click();
        ExpectDroppedBelow(watch, button.Handle(), way.name);
        EXPECT_FALSE(CommandFrom(dialog.commands, button.Handle())) << way.name;
        // IDOK is what the dialog manager sends for Enter when it finds no default button.
        for (const test::Command& c : dialog.commands) EXPECT_NE(c.id, IDOK) << way.name;
    }
    DestroyMenu(menu);
}

}  // namespace
}  // namespace kdw
