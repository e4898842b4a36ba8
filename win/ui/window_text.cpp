// Reading a window's text whole, whatever its length.
#include "win/ui/window_text.h"

namespace kdw {

std::string WindowTextOf(HWND window) {
    if (!window) return {};
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), length + 1)));
    return text;
}

}  // namespace kdw
