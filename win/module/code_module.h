// The module (DLL or program) whose code is running: what window classes, dialogs and resources
// of the library are registered with and loaded from.
#pragma once

#include <windows.h>

namespace kdw {

HMODULE CodeModule();

}  // namespace kdw
