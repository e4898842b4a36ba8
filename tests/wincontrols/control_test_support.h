// Shared by the control tests: test windows, posted keys, clipboard, beeps, pop-up menu watch.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace kdw::test {

// A WM_COMMAND the test window's (or dialog's) own procedure received.
struct Command {
    int id;
    int code;
    HWND control;
};

// A top-level window of this thread for controls to live in. It stays hidden unless shown and is
// never activated, so windows of test processes running side by side on one display do not take
// its keyboard focus away in the middle of a test.
class TestWindow {
public:
    TestWindow(int width = 520, int height = 400);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return hwnd_; }
    HFONT Font() const { return font_; }
    // Shows the window without activating it.
    void Show();

    std::vector<Command> commands;
    int menuLoops = 0;  // WM_ENTERMENULOOP received

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
};

// A modeless dialog made from a template in memory, holding an EDIT (kDialogEdit, text
// "Existing"), a second EDIT (kDialogOther) and the default push button "&Options" (kDialogButton).
inline constexpr int kDialogEdit = 101;
inline constexpr int kDialogOther = 102;
inline constexpr int kDialogButton = 103;

class TestDialog {
public:
    TestDialog();
    ~TestDialog();
    TestDialog(const TestDialog&) = delete;
    TestDialog& operator=(const TestDialog&) = delete;

    HWND Handle() const { return hwnd_; }
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }

    std::vector<Command> commands;

private:
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
};

// Dispatches every message waiting for this thread. With `dialog`, messages first go through
// IsDialogMessage for that window, as a dialog's message loop does (access keys, Enter).
void Pump(HWND dialog = nullptr);

// Keys as a keyboard sends them, posted to `target` and pumped one by one: WM_KEYDOWN, WM_CHAR
// (when the key has a character), WM_KEYUP, with Ctrl and Shift held in the thread's key state
// (and their own key messages) for as long as a real key would be. Through a dialog's loop the
// character is left to the translation IsDialogMessage does, as with a real keyboard.
void PressKey(HWND target, UINT virtualKey, wchar_t character = 0, bool ctrl = false, bool shift = false,
              HWND dialog = nullptr);
// Each character of an ANSI text as its key (Shift where the keyboard needs it).
void TypeText(HWND target, std::string_view text);

// A letter with Alt held, through a dialog's loop: WM_SYSKEYDOWN (translated into WM_SYSCHAR),
// WM_SYSKEYUP.
void PressAltKey(HWND target, char letter, HWND dialog);

std::string WindowText(HWND hwnd);

// The clipboard is shared by every process of the session: tests that use it hold this lock.
class ClipboardLock {
public:
    ClipboardLock();
    ~ClipboardLock();
    ClipboardLock(const ClipboardLock&) = delete;
    ClipboardLock& operator=(const ClipboardLock&) = delete;

private:
    HANDLE mutex_;
};
bool PutOnClipboard(HWND owner, std::string_view text);
std::string ClipboardText(HWND owner);

// Counts the edit fields' beeps while it lives.
class BeepCounter {
public:
    BeepCounter();
    ~BeepCounter();
    int Count() const;
};

// A menu that dropped while the watch was active: where its window appeared.
struct DroppedMenu {
    RECT rect;
};

// Watches this thread for pop-up menu windows ("#32768") with a thread timer, which the menu's
// own modal loop dispatches. A menu that appears is recorded and then closed with EndMenu, or
// with the keys given (for instance Down, Enter to choose the first item). A menu that cannot be
// seen is closed after about five seconds anyway, so a test fails instead of hanging.
class MenuWatch {
public:
    explicit MenuWatch(std::vector<UINT> closingKeys = {});
    ~MenuWatch();
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;

    const std::vector<DroppedMenu>& Dropped() const;
};

// Any visible pop-up menu window of this thread.
HWND VisiblePopupMenu();


}  // namespace kdw::test
