// TKDWMemo in a real window: scroll bar, wheel and keys move it; its events report each move.
#include <gtest/gtest.h>

#include <string>

#include "control_test_support.h"
#include "win/ui/kdw_memo.h"

namespace kdw {
namespace {

using test::PressKey;
using test::Pump;

// Joins numbered lines with CR LF and drops the last pair, which an edit control would count as
// one more, empty line: Lines(100) gives exactly 100. The count must be at least 1, since two
// characters are always cut off.
std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
    text.resize(text.size() - 2);
    return text;
}

// Each test calls Make() first, as the memo has no window before that. The handlers only count, so
// a test drives the memo with messages and compares the two counters with the first visible line.
class ControlMemo : public ::testing::Test {
protected:
    // A memo of `height` pixels holding 100 lines, with counting handlers.
    void Make(int height, DWORD style = 0) {
        // With a style, a plain edit control is made and attached, which allows a memo without a
        // scroll bar; without one, the memo creates its own window.
        if (style) {
            HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 300, height,
                                        window.Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
            // The font decides how many lines fit, and the tests need fewer than 14 of them at 150
            // pixels.
            SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(window.Font()), FALSE);
            ASSERT_TRUE(memo.Attach(edit));
        } else {
            ASSERT_TRUE(memo.Create(window.Handle(), 30, 10, 10, 300, height));
        }
        // Filled before the handlers are assigned, so the counters start at 0 whatever the filling
        // causes.
        memo.SetText(Lines(100));
        memo.OnScroll = [this](TKDWMemo& sender) {
            EXPECT_EQ(&sender, &memo);
            ++scrolls;
        };
        memo.OnMaxScroll = [this](TKDWMemo& sender) {
            EXPECT_EQ(&sender, &memo);
            ++maxScrolls;
        };
    }
    void VScroll(int code) {
        PostMessageW(memo.Handle(), WM_VSCROLL, MAKEWPARAM(code, 0), 0);
        Pump();
    }
    int FirstVisibleLine() { return static_cast<int>(SendMessageA(memo.Handle(), EM_GETFIRSTVISIBLELINE, 0, 0)); }
    // Puts the first visible line at `line` without a message the memo reports.
    void ScrollTo(int line) {
        // The message takes a distance, not a target, hence the subtraction; going up gives a
        // negative number.
        SendMessageA(memo.Handle(), EM_LINESCROLL, 0, line - FirstVisibleLine());
        Pump();
        ASSERT_EQ(FirstVisibleLine(), line);
    }

    test::TestWindow window{520, 720};
    TKDWMemo memo;
    int scrolls = 0;
    int maxScrolls = 0;
};

TEST_F(ControlMemo, ScrollBarStateAgreesWithTheLineNumbers) {
    Make(150);
    const int lines = static_cast<int>(SendMessageA(memo.Handle(), EM_GETLINECOUNT, 0, 0));
    ASSERT_EQ(lines, 100);
    for (int code : {SB_LINEDOWN, SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_LINEUP, SB_PAGEUP, SB_TOP}) {
        VScroll(code);
        const VerticalScroll state = memo.ScrollState();
        EXPECT_EQ(state.position, FirstVisibleLine()) << "after scroll code " << code;
        // Lines are numbered from 0, so 100 lines give a maximum of 99.
        EXPECT_EQ(state.maximum, lines - 1) << "after scroll code " << code;
        EXPECT_GT(state.page, 0);
    }
    VScroll(SB_BOTTOM);
    const VerticalScroll bottom = memo.ScrollState();
    // Position plus page is the number of the line after the last one shown, here 100.
    EXPECT_EQ(bottom.position + bottom.page, lines) << "at the bottom the last line is the last one shown";
}

TEST_F(ControlMemo, ScrollingToTheLastLinesFiresOnMaxScroll) {
    Make(150);
    VScroll(SB_LINEDOWN);
    EXPECT_EQ(FirstVisibleLine(), 1);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(maxScrolls, 0);
    VScroll(SB_BOTTOM);
    EXPECT_EQ(scrolls, 2);
    EXPECT_EQ(maxScrolls, 1);
    VScroll(SB_TOP);
    EXPECT_EQ(scrolls, 3);
    EXPECT_EQ(maxScrolls, 1);
}

TEST_F(ControlMemo, ThirteenLinesShortOfTheEndCount) {
    Make(150);
    // With more lines in view, the page and not the fixed distance would decide.
    ASSERT_LT(memo.ScrollState().page, 14) << "this memo must show fewer than 14 lines";
    const int last = 100 - memo.ScrollState().page;  // the first visible line at the bottom
    struct Case { int firstLine; bool fires; } cases[] = {{85, false}, {86, true}, {0, false}, {last, true}};
    for (const Case& c : cases) {
        ScrollTo(c.firstLine);
        const int before = maxScrolls;
        VScroll(SB_ENDSCROLL);  // the scroll bar's closing message: no move
        EXPECT_EQ(maxScrolls - before, c.fires ? 1 : 0) << "first visible line " << c.firstLine;
    }
}

TEST_F(ControlMemo, ATallMemoFiresWhenItsLastLineIsShown) {
    Make(640);
    const int page = memo.ScrollState().page;
    ASSERT_GT(page, 14) << "this memo must show more than 14 lines";
    struct Case { int firstLine; bool fires; } cases[] = {{99 - page, false}, {100 - page, true}};
    for (const Case& c : cases) {
        ScrollTo(c.firstLine);
        const int before = maxScrolls;
        VScroll(SB_ENDSCROLL);
        EXPECT_EQ(maxScrolls - before, c.fires ? 1 : 0) << "first visible line " << c.firstLine << ", " << page << " shown";
    }
    VScroll(SB_TOP);
    VScroll(SB_BOTTOM);
    // One from the second row and one from SB_BOTTOM; the way to the top adds none.
    EXPECT_EQ(maxScrolls, 2);
}

// A key down is reported as a scroll even if nothing moves, so the letter and Shift both count.
// Scrolls: letter, SB_BOTTOM, letter, Shift, which makes 4; the last three find the end in view.
TEST_F(ControlMemo, EveryKeyDownWithTheLastLinesVisibleFiresAgain) {
    Make(150);
    PressKey(memo.Handle(), 'A', L'a');
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(maxScrolls, 0);
    VScroll(SB_BOTTOM);
    EXPECT_EQ(maxScrolls, 1);
    PressKey(memo.Handle(), 'A', L'a');
    PressKey(memo.Handle(), VK_SHIFT);
    EXPECT_EQ(maxScrolls, 3);
    EXPECT_EQ(scrolls, 4);
    EXPECT_EQ(memo.Text(), Lines(100)) << "read-only";
}

// Each report comes after the control has handled the key. Ctrl's is therefore judged at the old
// position and End's or Home's at the new one, so Home itself adds nothing to maxScrolls.
TEST_F(ControlMemo, KeysThatScrollAreReported) {
    Make(150);
    PressKey(memo.Handle(), VK_END, 0, true);  // Ctrl+End: to the last line
    EXPECT_GT(FirstVisibleLine(), 85);
    EXPECT_EQ(scrolls, 2) << "the key downs of Ctrl and End";
    EXPECT_EQ(maxScrolls, 1) << "End's";
    PressKey(memo.Handle(), VK_HOME, 0, true);
    EXPECT_EQ(FirstVisibleLine(), 0);
    EXPECT_EQ(scrolls, 4);
    EXPECT_EQ(maxScrolls, 2) << "Ctrl's, with the last lines still in view";
}

TEST_F(ControlMemo, TheMouseWheelIsReported) {
    Make(150);
    RECT rect{};
    GetWindowRect(memo.Handle(), &rect);
    // The wheel message carries screen coordinates, unlike other mouse messages, so the point is
    // taken from the window rectangle.
    const LPARAM at = MAKELPARAM(rect.left + 20, rect.top + 20);
    // A negative delta turns the wheel towards the user and scrolls down; the cast keeps its sign
    // bits within the high word.
    PostMessageW(memo.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), at);
    Pump();
    EXPECT_GT(FirstVisibleLine(), 0);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(maxScrolls, 0);
    // Lines per notch are a user setting, so the loop runs until the first report instead of a
    // fixed number of turns; 60 keeps it from running forever.
    for (int notch = 0; notch < 60 && maxScrolls == 0; ++notch) {
        PostMessageW(memo.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), at);
        Pump();
    }
    EXPECT_EQ(maxScrolls, 1);
    EXPECT_GT(FirstVisibleLine(), 85);
}

TEST_F(ControlMemo, WithoutAScrollBarTheLineNumbersCount) {
    // Without WS_VSCROLL there is no scroll bar to ask, so position, maximum and page have to come
    // from the text and the window's size.
    Make(150, ES_MULTILINE | ES_AUTOVSCROLL);
    EXPECT_TRUE(GetWindowLongPtrA(memo.Handle(), GWL_STYLE) & ES_READONLY) << "an attached memo is read-only";
    const VerticalScroll top = memo.ScrollState();
    EXPECT_EQ(top.position, 0);
    EXPECT_EQ(top.maximum, 99);
    EXPECT_GT(top.page, 0);
    EXPECT_LT(top.page, 14);
    VScroll(SB_LINEDOWN);
    EXPECT_EQ(memo.ScrollState().position, 1);
    EXPECT_EQ(maxScrolls, 0);
    VScroll(SB_BOTTOM);
    // The page read at the top still holds here, because neither the size nor the font has
    // changed.
    EXPECT_EQ(memo.ScrollState().position + top.page, 100);
    EXPECT_EQ(maxScrolls, 1);
    EXPECT_EQ(scrolls, 2);
}

TEST_F(ControlMemo, NoHandlersNoTrouble) {
    Make(150);
    // Both events may be empty; scrolling to the end and pressing a key would reach each of them.
    memo.OnScroll = nullptr;
    memo.OnMaxScroll = nullptr;
    VScroll(SB_BOTTOM);
    PressKey(memo.Handle(), VK_DOWN);
    // Kept in a variable because the memo's own handle becomes null once the window is destroyed.
    HWND hwnd = memo.Handle();
    DestroyWindow(hwnd);
    EXPECT_EQ(memo.Handle(), nullptr);
}

}  // namespace
}  // namespace kdw
