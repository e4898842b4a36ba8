// Finding this process's windows on a display that test programs running in parallel share.
#include "own_windows.h"

namespace kdw::test {

namespace {

// Passed by address through the enumeration's LPARAM: the class to look for, and the matches in
// the order they were met.
struct ClassSearch {
    const char* windowClass;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOwn(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ClassSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[32] = {0};
    GetClassNameA(window, cls, sizeof cls);
    // EnumWindows also reports other processes' windows, hence the process check.
    if (pid == GetCurrentProcessId() && lstrcmpA(cls, search->windowClass) == 0 && IsWindowVisible(window))
        search->found.push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectStatic(HWND child, LPARAM param) {
    char cls[32] = {0}, text[1024] = {0};
    GetClassNameA(child, cls, sizeof cls);
    GetWindowTextA(child, text, sizeof text);
    // Each match overwrites the one before, so the last stays; statics without text, such as an
    // icon's, leave it alone.
    if (lstrcmpiA(cls, "Static") == 0 && text[0]) *reinterpret_cast<std::string*>(param) = text;
    return TRUE;
}

}  // namespace

std::vector<HWND> OwnWindows(const char* windowClass) {
    ClassSearch search{windowClass, {}};
    EnumWindows(CollectOwn, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindOwnDialog(std::string_view caption, const std::function<bool(HWND)>& accept) {
    // The windows come front to back, so the first match is the frontmost. An empty `accept` is
    // never called.
    for (HWND dialog : OwnWindows(kDialogClass))
        if ((caption.empty() || TitleOf(dialog) == caption) && (!accept || accept(dialog))) return dialog;
    return nullptr;
}

HWND WaitForOwnDialog(std::string_view caption, const std::function<bool(HWND)>& accept, int tries) {
    for (int i = 0; i < tries; ++i) {
        if (HWND dialog = FindOwnDialog(caption, accept)) return dialog;
        // 600 tries of 50 ms make the thirty seconds.
        Sleep(50);
    }
    return nullptr;
}

std::string TitleOf(HWND window) {
    wchar_t title[512] = {0};
    const int length = InternalGetWindowText(window, title, 512);
    char text[1024] = {0};
    // The length leaves out the closing zero, so none is written; the zeroed buffer with its last
    // byte held back ends the text.
    WideCharToMultiByte(CP_ACP, 0, title, length, text, sizeof text - 1, nullptr, nullptr);
    return text;
}

std::string MessageBoxText(HWND box) {
    std::string text;
    EnumChildWindows(box, CollectStatic, reinterpret_cast<LPARAM>(&text));
    return text;
}

}  // namespace kdw::test
