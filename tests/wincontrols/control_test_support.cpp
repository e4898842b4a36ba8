// Test windows, posted keys, clipboard, beep counting, pop-up menu watch and window pictures.
#include "control_test_support.h"

#include <cstring>

#include "win/ui/kdw_edit.h"

namespace kdw::test {

namespace {

// Lets a test drive real Win32 windows and controls from its own thread. Input is posted to a
// control and then dispatched by Pump until the queue is empty. Window and dialog procedures find
// their object through a pointer stored in the window and add WM_COMMANDs to its list. A menu runs
// its own modal loop inside that dispatch, so a MenuWatch has to exist before the click that drops
// the menu. The beep counter and the watch keep their state outside the objects, which rules out
// two overlapping ones on a thread.
constexpr wchar_t kWindowClass[] = L"KdwControlTestWindow";

// Packs lParam as the system does: repeat count 1 in the low word, scan code from bit 16, Alt in
// bit 29, and for a release bits 30 and 31 (was down, going up). Enter, scan code 0x1C, gives
// 0x001C0001 down and 0xC01C0001 up.
LPARAM KeyData(UINT virtualKey, bool up, bool alt = false) {
    LPARAM data = 1 | (static_cast<LPARAM>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16);
    if (alt) data |= LPARAM{1} << 29;
    if (up) data |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return data;
}

// Changes the thread's own key state, which GetKeyState reads. SetKeyboardState replaces the whole
// table, so the other 255 entries are read first and written back.
void SetKeyHeld(UINT virtualKey, bool held) {
    BYTE state[256];
    GetKeyboardState(state);
    state[virtualKey] = held ? 0x80 : 0;
    SetKeyboardState(state);
}

// The key state changes at once while the message waits in the queue, so a caller must pump the
// key itself before it releases the modifier.
void PostModifier(HWND target, UINT virtualKey, bool down) {
    SetKeyHeld(virtualKey, down);
    PostMessageW(target, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, KeyData(virtualKey, !down));
}

int g_beeps = 0;
void CountBeep() { ++g_beeps; }
BeepFunction g_previousBeep = nullptr;

struct WatchState {
    std::vector<DroppedMenu> dropped;
    std::vector<UINT> keys;
    // The menu already dealt with, so later ticks do not record it or send its keys again.
    HWND seen = nullptr;
    int ticks = 0;
    UINT_PTR timer = 0;
};
// A timer callback gets no pointer of the caller's, so WatchTick finds its watch here. The timer
// fires on the thread that set it, hence one per thread.
thread_local WatchState* t_watch = nullptr;

constexpr UINT kWatchMilliseconds = 20;
constexpr int kWatchGiveUpTicks = 250;

void CALLBACK WatchTick(HWND, UINT, UINT_PTR, DWORD) {
    WatchState* watch = t_watch;
    // KillTimer leaves an already posted WM_TIMER in the queue, which can arrive after the watch
    // is gone.
    if (!watch) return;
    ++watch->ticks;
    HWND menu = VisiblePopupMenu();
    if (!menu) {
        // Forgotten once it closes, so a later menu counts as a new drop even if it gets the same
        // handle.
        watch->seen = nullptr;
    } else if (menu != watch->seen) {
        watch->seen = menu;
        watch->ticks = 0;
        RECT rect{};
        GetWindowRect(menu, &rect);
        watch->dropped.push_back({rect});
        if (watch->keys.empty()) {
            EndMenu();
        } else {
            // The menu's modal loop reads the keyboard messages of the whole thread.
            for (UINT key : watch->keys) {
                PostMessageW(menu, WM_KEYDOWN, key, KeyData(key, false));
                PostMessageW(menu, WM_KEYUP, key, KeyData(key, true));
            }
        }
        return;
    }
    // Reached with no menu visible or with one that its keys did not close. Past 250 ticks of 20
    // ms, about 5 s, the modal loop is ended so that the test can go on.
    if (watch->ticks > kWatchGiveUpTicks) EndMenu();
}

BOOL CALLBACK FindPopupMenu(HWND window, LPARAM param) {
    wchar_t cls[16] = {0};
    GetClassNameW(window, cls, 16);
    if (lstrcmpW(cls, L"#32768") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }
    return TRUE;
}

void PutWord(std::vector<WORD>& t, DWORD v) { t.push_back(static_cast<WORD>(v)); }
void PutDword(std::vector<WORD>& t, DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
}
void PutText(std::vector<WORD>& t, const wchar_t* text) {
    while (*text) t.push_back(static_cast<WORD>(*text++));
    t.push_back(0);
}

// One control of a dialog template (DWORD aligned), with a predefined class atom.
void PutItem(std::vector<WORD>& t, DWORD style, short x, short y, short cx, short cy, int id, WORD classAtom,
             const wchar_t* text) {
    // Items start on a DWORD boundary, an even count of WORDs: 37 WORDs get one of padding, 38
    // none.
    if (t.size() % 2) t.push_back(0);
    PutDword(t, style | WS_CHILD | WS_VISIBLE);
    PutDword(t, 0);
    for (short v : {x, y, cx, cy}) PutWord(t, static_cast<WORD>(v));
    PutWord(t, static_cast<WORD>(id));
    PutWord(t, 0xFFFF);
    PutWord(t, classAtom);
    PutText(t, text);
    PutWord(t, 0);  // no creation data
}

}  // namespace

TestWindow::TestWindow(int width, int height) {
    // A class name can be registered once per process, so the static makes later windows reuse the
    // first registration.
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kWindowClass;
        return RegisterClassW(&wc);
    }();
    (void)atom;
    font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    hwnd_ = CreateWindowExW(0, kWindowClass, L"Kdw32 controls", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                            40, 40, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
}

TestWindow::~TestWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
    Pump();
}

void TestWindow::Show() {
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd_);
    Pump();
}

LRESULT CALLBACK TestWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // The object passed to CreateWindowExW is stored with the first message that carries it;
        // earlier ones find null and go to DefWindowProcW.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) {
        switch (msg) {
            case WM_COMMAND:
                self->commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
                return 0;
            case WM_ENTERMENULOOP:
                ++self->menuLoops;
                break;
            case WM_GETFONT:
                return reinterpret_cast<LRESULT>(self->font_);
            case WM_NCDESTROY:
                // The last message a window gets; clearing the handle keeps the destructor from
                // destroying it twice.
                self->hwnd_ = nullptr;
                break;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TestDialog::TestDialog() {
    std::vector<WORD> t;
    PutDword(t, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME);
    PutDword(t, 0);
    // Must equal the number of PutItem calls below, as the template is read by this count.
    PutWord(t, 3);
    for (short v : {20, 20, 220, 90}) PutWord(t, static_cast<WORD>(v));
    PutWord(t, 0);  // no menu
    PutWord(t, 0);  // the dialog class
    PutText(t, L"Kdw32 control dialog");
    // Size and face name are present because DS_SETFONT is set; without that style they would be
    // read as the first item.
    PutWord(t, 8);
    PutText(t, L"MS Shell Dlg");
    PutItem(t, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 140, 14, kDialogEdit, 0x0081, L"Existing");
    PutItem(t, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 30, 140, 14, kDialogOther, 0x0081, L"");
    PutItem(t, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 55, 60, 16, kDialogButton, 0x0080, L"&Options");
    hwnd_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr,
                                       Proc, reinterpret_cast<LPARAM>(this));
}

TestDialog::~TestDialog() {
    if (hwnd_) DestroyWindow(hwnd_);
    Pump();
}

INT_PTR CALLBACK TestDialog::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        return FALSE;  // the tests set the focus themselves
    }
    auto* self = reinterpret_cast<TestDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (self && msg == WM_COMMAND) {
        self->commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        return TRUE;
    }
    if (self && msg == WM_NCDESTROY) self->hwnd_ = nullptr;
    return FALSE;
}

void Pump(HWND dialog) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // IsDialogMessageW dispatches what it accepts, so the message must not be dispatched
        // again. The dialog may have been destroyed by an earlier message.
        if (dialog && IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) continue;
        DispatchMessageW(&msg);
    }
}

void PressKey(HWND target, UINT virtualKey, wchar_t character, bool ctrl, bool shift, HWND dialog) {
    if (ctrl) PostModifier(target, VK_CONTROL, true);
    if (shift) PostModifier(target, VK_SHIFT, true);
    PostMessageW(target, WM_KEYDOWN, virtualKey, KeyData(virtualKey, false));
    Pump(dialog);
    // A dialog's loop makes the character itself (IsDialogMessage translates what it passes on).
    if (character && !dialog) PostMessageW(target, WM_CHAR, character, KeyData(virtualKey, false));
    PostMessageW(target, WM_KEYUP, virtualKey, KeyData(virtualKey, true));
    Pump(dialog);
    if (shift) PostModifier(target, VK_SHIFT, false);
    if (ctrl) PostModifier(target, VK_CONTROL, false);
    Pump(dialog);
}

void TypeText(HWND target, std::string_view text) {
    for (char c : text) {
        wchar_t wide = 0;
        MultiByteToWideChar(CP_ACP, 0, &c, 1, &wide, 1);
        const SHORT scan = VkKeyScanW(wide);
        // A character without a key of its own arrives as a packet, as input methods send it.
        const UINT virtualKey = scan == -1 ? VK_PACKET : LOBYTE(scan);
        // 'A' on a US layout scans as 0x0141: key 0x41 with the Shift bit. The -1 test is needed
        // because its high byte has that bit set too.
        const bool shift = scan != -1 && (HIBYTE(scan) & 1);
        PressKey(target, virtualKey, wide, false, shift);
    }
}

void PressAltKey(HWND target, char letter, HWND dialog) {
    // Letter keys have the code of the capital: 'o' becomes 111 - 97 + 65 = 79, 'O'.
    const UINT virtualKey = static_cast<UINT>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
    SetKeyHeld(VK_MENU, true);
    // IsDialogMessage translates the key into the WM_SYSCHAR that finds the access key.
    PostMessageW(target, WM_SYSKEYDOWN, virtualKey, KeyData(virtualKey, false, true));
    Pump(dialog);
    PostMessageW(target, WM_SYSKEYUP, virtualKey, KeyData(virtualKey, true, true));
    Pump(dialog);
    SetKeyHeld(VK_MENU, false);
}

std::string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), length + 1)));
    return text;
}

ClipboardLock::ClipboardLock() : mutex_(CreateMutexW(nullptr, FALSE, L"KdwControlTestsClipboard")) {
    // Also returns with ownership when the holder ended without releasing it. Without a mutex the
    // test runs unlocked.
    if (mutex_) WaitForSingleObject(mutex_, INFINITE);
}

ClipboardLock::~ClipboardLock() {
    if (mutex_) {
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
}

namespace {

bool OpenClipboardFor(HWND owner) {
    // Another program may have the clipboard open for a moment; 100 tries 20 ms apart wait about 2
    // s.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(20);
    }
    return false;
}

}  // namespace

bool PutOnClipboard(HWND owner, std::string_view text) {
    if (!OpenClipboardFor(owner)) return false;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    bool put = false;
    if (memory) {
        char* bytes = static_cast<char*>(GlobalLock(memory));
        std::memcpy(bytes, text.data(), text.size());
        bytes[text.size()] = '\0';
        GlobalUnlock(memory);
        put = SetClipboardData(CF_TEXT, memory) != nullptr;
        // After a successful SetClipboardData the system owns the memory; only a refused block is
        // still ours to free.
        if (!put) GlobalFree(memory);
    }
    CloseClipboard();
    return put;
}

// Returns an empty string as well when the clipboard stays busy or holds no text.
std::string ClipboardText(HWND owner) {
    if (!OpenClipboardFor(owner)) return {};
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
            text = bytes;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

BeepCounter::BeepCounter() {
    g_beeps = 0;
    g_previousBeep = SetEditBeep(CountBeep);
}

BeepCounter::~BeepCounter() { SetEditBeep(g_previousBeep); }

int BeepCounter::Count() const { return g_beeps; }

MenuWatch::MenuWatch(std::vector<UINT> closingKeys) {
    auto* state = new WatchState;
    state->keys = std::move(closingKeys);
    t_watch = state;
    state->timer = SetTimer(nullptr, 0, kWatchMilliseconds, WatchTick);
}

MenuWatch::~MenuWatch() {
    KillTimer(nullptr, t_watch->timer);
    delete t_watch;
    t_watch = nullptr;
}

const std::vector<DroppedMenu>& MenuWatch::Dropped() const { return t_watch->dropped; }

HWND VisiblePopupMenu() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindPopupMenu, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace kdw::test
