// Windows error codes as text, through FormatMessageA.
#include "win/files/win_error_text.h"

namespace kdw {

// Starts with the number, then appends the system's wording, if there is one, without its trailing
// line breaks and spaces.
std::string WinErrorText(DWORD code) {
    std::string text = "error " + std::to_string(code);
    char buffer[512];
    // No arguments are passed, so placeholders such as %1 must stay unexpanded.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                             sizeof buffer, nullptr);
    while (n > 0 && (buffer[n - 1] == '\r' || buffer[n - 1] == '\n' || buffer[n - 1] == ' ')) --n;
    if (n > 0) text += ": " + std::string(buffer, n);
    return text;
}

}  // namespace kdw
