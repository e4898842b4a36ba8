// The system's own wording of a Windows error code, for messages that name a file and the cause.
#pragma once

#include <windows.h>

#include <string>

namespace kdw {

// "error 5: Access is denied." (the number alone when the system has no text for it).
std::string WinErrorText(DWORD code);

}  // namespace kdw
