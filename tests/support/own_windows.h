// Finding this process's windows on a display that test programs running in parallel share.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kdw::test {

inline constexpr const char* kDialogClass = "#32770";  // dialogs and message boxes
inline constexpr const char* kMenuClass = "#32768";    // pop-up menus

// The visible top-level windows of this process with the window class, front to back.
std::vector<HWND> OwnWindows(const char* windowClass);

// The frontmost visible dialog of this process titled `caption` (any title when it is empty)
// that `accept` takes (every one when it is empty), or nullptr.
HWND FindOwnDialog(std::string_view caption, const std::function<bool(HWND)>& accept = nullptr);
// The same, looked for every 50 ms up to `tries` times (about thirty seconds by default).
HWND WaitForOwnDialog(std::string_view caption, const std::function<bool(HWND)>& accept = nullptr,
                      int tries = 600);

// A window's title, read without a message to its thread (which may be busy, printing say).
std::string TitleOf(HWND window);
// The message of a message box: its last non-empty static text.
std::string MessageBoxText(HWND box);

}  // namespace kdw::test
