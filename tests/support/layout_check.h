// The layout check of a dialog as a person sees it, or will once it shows: every control shown
// on its page lies inside the dialog, no two overlap (a group box frames those inside it), and
// every text fits its control, measured with the control's own font at the dialog's DPI.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kdw::test {

// The DPI of the screen: the display scale of the Wine prefix the test runs in.
int ScreenDpi();

// One line per problem, naming the control by its text and number; empty when the layout holds.
std::vector<std::string> LayoutProblems(HWND dialog);

// The problems joined into one text, for a test's failure message.
std::string JoinedProblems(const std::vector<std::string>& problems);

}  // namespace kdw::test
