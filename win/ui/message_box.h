// The library's two message boxes, titled with the wizard caption and centred over their
// owner: a warning (OK, warning sound) and a question (Yes/No; only Yes counts).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kdw {

// "|" in a message starts a new line.
std::string MessageBoxText(std::string_view message);

// The system box's type for each box: its buttons, its icon and, without an owner, task-modal.
// The icon brings the box's one sound (the warning sound for a warning); nothing else beeps.
UINT WarningBoxType(HWND owner);
UINT QuestionBoxType(HWND owner);

void WarningBox(HWND owner, std::string_view message);
bool QuestionBox(HWND owner, std::string_view message);

}  // namespace kdw
