// The text of a window or control as an 8-bit string.
#pragma once

#include <windows.h>

#include <string>

namespace kdw {

// Empty for a null handle.
std::string WindowTextOf(HWND window);

}  // namespace kdw
